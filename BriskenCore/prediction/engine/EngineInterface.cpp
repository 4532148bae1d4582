/*
 * Adapts plain C calls to the methods of a CSpeculationBase that travels as an opaque pointer. The
 * create functions choose the concrete class, and the other entry points that use the context cast
 * it back to the base and forward to it. Floors travel as integer handles that are looked up again
 * in each call, so a handle that finds no floor ends the call early. The usual order is to create
 * a context, add floors and walls, apply settings, calculate, read and free. Map arrays are copies
 * made here with new[], which FreeMap releases.
 */
#include "EngineInterface.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "CSpeculation.h"
#include "CSpeculation2.h"
#include "CSpeculationRotation2.h"

namespace {

// The cast is valid only for a pointer that was a CSpeculationBase* when it became void*, which
// createContext ensures.
CSpeculationBase* ctx(void* context) { return static_cast<CSpeculationBase*>(context); }

// A null context and a handle for which floorAt finds nothing both come out as null, so callers
// need just one test.
CFloor* floorOf(void* context, intptr_t handle)
{
    return context ? ctx(context)->floorAt(static_cast<int64_t>(handle)) : nullptr;
}

// The raster that reads see: the target floor of the last calculation, else the field.
CFloor& readFloor(CSpeculationBase* c)
{
    CFloor* f = c->GetInvestigateFloor();
    return f ? *f : c->GetField();
}

// A context of one of the variants, or null when its grid cannot be laid out.
template <class Context>
void* createContext(const char* name, float width, float height, float cellSize)
{
    // An exception must not leave through the C interface, so running out of memory becomes a null
    // context. If the constructor itself throws, the new expression releases the storage, and the
    // handler has nothing to delete.
    try {
        auto* context = new Context(width, height, cellSize);
        // Construction can succeed with an unusable grid, so ready() is asked before the pointer
        // is handed out.
        if (!context->ready()) {
            std::fprintf(stderr, "%s: cannot lay out a %g x %g m plan at %g m cells\n", name, double(width),
                         double(height), double(cellSize));
            delete context;
            return nullptr;
        }
        // Convert to the base before the type is lost: ctx() casts the void* straight to
        // CSpeculationBase*, and a derived object's address need not equal that of its base part.
        return static_cast<CSpeculationBase*>(context);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", name);
        return nullptr;
    }
}

} // namespace

extern "C" {

void* CreateMap(float width, float height, float cellSize)
{
    return createContext<CSpeculation>("CreateMap", width, height, cellSize);
}

void* CreateMapFast(float width, float height, float cellSize)
{
    return createContext<CSpeculation2>("CreateMapFast", width, height, cellSize);
}

void* CreateMapRadiant(float width, float height, float cellSize)
{
    return createContext<CSpeculationRotation>("CreateMapRadiant", width, height, cellSize);
}

void* CreateMapRadiantZone(float width, float height, float cellSize)
{
    return createContext<CSpeculationRotation2>("CreateMapRadiantZone", width, height, cellSize);
}

void FreeContext(void* context) { delete ctx(context); }

// The context is not used, so a map array can still be released after its context has been freed.
void FreeMap(void*, float* map) { delete[] map; }

void ClearMap(void* context)
{
    if (context) ctx(context)->Clear();
}

intptr_t AddFloor(void* context, float height)
{
    if (!context) return -1;
    return static_cast<intptr_t>(ctx(context)->AddFlr(height));
}

void AddWall(void* context, intptr_t floor, float x1, float y1, float x2, float y2, float startWidth,
             float endWidth, float curveAngle, float absorption, float reflection)
{
    // floorOf gives null for a null context too, so this one test also covers the ctx(context)
    // call below.
    if (CFloor* f = floorOf(context, floor))
        ctx(context)->AddWallV(*f, x1, y1, x2, y2, startWidth, endWidth, curveAngle, absorption, reflection);
}

void AddWallPolygon(void* context, intptr_t floor, const float* points, int count, float absorption,
                    float reflection)
{
    if (CFloor* f = floorOf(context, floor)) ctx(context)->AddWallPolygonV(*f, points, count, absorption, reflection);
}

void SetReflactoinLevel(void* context, int level)
{
    if (context) ctx(context)->SetLevelReflect(level);
}

void SetLfFunc(void* context, int model)
{
    if (context) ctx(context)->SetLf(model);
}

void SetInvestigateThreads(void* context, int threads)
{
    // A count outside 1 to 100 becomes a single thread, not the nearest limit: 100 stays 100, but
    // 101 and 0 both give 1.
    if (context) ctx(context)->SetCountOfThread(threads >= 1 && threads <= 100 ? threads : 1);
}

void SetNotification(void* context, EngineProgressFunc func, int rate)
{
    if (context) ctx(context)->SetProgressFunc(func, rate);
}

void SetDirectionalChart(void* context, bool horizontal, int angle, const float* values, int count)
{
    if (context) ctx(context)->SetDirectChart(horizontal, float(angle), values, count);
}

void SetDefaultChart(void* context, int azimuth, int tilt, float scale)
{
    if (context) ctx(context)->SetDefaltChart(float(azimuth), float(tilt), scale);
}

bool SetInvestigateArea(void* context, float x1, float y1, float x2, float y2)
{
    return context ? ctx(context)->SetInvestigateAreaV(x1, y1, x2, y2) : false;
}

void SetPowerAp(void* context, float power)
{
    if (context) ctx(context)->SetPower(power);
}

void SetMaxLevelOfSignal(void* context, float level)
{
    if (context) ctx(context)->SetMaxGood(level);
}

void SetWallOptimaze(void* context, bool on)
{
    if (context) ctx(context)->Set_WallOptimaze(on);
}

void SetPointOptimaze(void* context, int count, int gap)
{
    if (context) ctx(context)->Set_PointOptimaze(count, gap);
}

bool SetRadiantResolution(void* context, int rays)
{
    return context ? ctx(context)->SetRayCount(rays) : false;
}

int SetRadiantZones(void* context, const float* levels, int count)
{
    return context ? ctx(context)->SetZones(levels, count) : 0;
}

void StartInvestigate(void* context, intptr_t targetFloor, intptr_t sourceFloor, float x, float y, float z,
                      float calcHeight, float frequency, float distanceFactor)
{
    CFloor* target = floorOf(context, targetFloor);
    CFloor* source = floorOf(context, sourceFloor);
    // A null context has made both pointers null by now, so it stops here as well.
    if (!target || !source) return;
    ctx(context)->Calculation(*target, *source, x, y, z, calcHeight, frequency, distanceFactor);
}

void CancelInvestigate(void* context)
{
    if (context) ctx(context)->Cancel();
}

float* GetMap(void* context, int* columns, int* rows)
{
    // The sizes are zeroed first and set only after the copy, so each early return leaves 0 by 0
    // beside the null result.
    if (columns) *columns = 0;
    if (rows) *rows = 0;
    if (!context) return nullptr;
    CFloor& f = readFloor(ctx(context));
    if (!f.hasCells()) return nullptr;
    // The nothrow form reports a failed allocation as null instead of throwing through the C
    // interface.
    float* out = new (std::nothrow) float[static_cast<size_t>(f.count)];
    if (!out) return nullptr;
    for (int64_t i = 0; i < f.count; ++i) out[i] = f.squares[i].loss;
    if (columns) *columns = f.cols;
    if (rows) *rows = f.rows;
    return out;
}

float* GetMapArea(void* context, float x1, float y1, float x2, float y2, int* width, int* height)
{
    if (width) *width = 0;
    if (height) *height = 0;
    if (!context) return nullptr;
    CSpeculationBase* c = ctx(context);
    CFloor& f = readFloor(c);
    const auto a = c->CalcSquareF(x1, y1);
    const auto b = c->CalcSquareF(x2, y2);
    // A corner past the last column or row refuses the whole area instead of cutting it down.
    if (a.col >= f.cols || b.col >= f.cols || a.row >= f.rows || b.row >= f.rows) return nullptr;
    // Both corners in one column or one row also give null, so a returned area is at least 2 by 2
    // cells.
    if (a.col == b.col || a.row == b.row) return nullptr;
    // The corners may come in either order, and both corner cells are included: columns 7 and 4
    // give c0 = 4 and w = 7 - 4 + 1 = 4.
    const int64_t c0 = std::min(a.col, b.col), r0 = std::min(a.row, b.row);
    const int64_t w = std::max(a.col, b.col) - c0 + 1, h = std::max(a.row, b.row) - r0 + 1;
    float* out = new (std::nothrow) float[static_cast<size_t>(w * h)];
    if (!out) return nullptr;
    for (int64_t r = 0; r < h; ++r) {
        for (int64_t col = 0; col < w; ++col) {
            const TSquare* s = f.at(c0 + col, r0 + r);
            // A position without a cell reads as 0, which keeps the array a full rectangle stored
            // row by row.
            out[r * w + col] = s ? s->loss : 0.0f;
        }
    }
    if (width) *width = static_cast<int>(w);
    if (height) *height = static_cast<int>(h);
    return out;
}

void GetWall(void* context, intptr_t floor, int cellNumber, float* r0, float* r3, float* r1, float* r2)
{
    CFloor* f = floorOf(context, floor);
    if (!f) return;
    // Locals take the results so that the caller may pass null for values it does not want. They
    // arrive in the order r0, r3, r1, r2, the same as in the parameter list. Without a floor the
    // outputs keep their old contents.
    float a = 0, b = 0, c = 0, d = 0;
    ctx(context)->GetWallResist(*f, cellNumber, a, b, c, d);
    if (r0) *r0 = a;
    if (r3) *r3 = b;
    if (r1) *r1 = c;
    if (r2) *r2 = d;
}

void GetWallArea(void* context, float x, float y, int columnOffset, int rowOffset, float* value)
{
    if (value) *value = 0.0f;
    if (!context || !value) return;
    CSpeculationBase* c = ctx(context);
    CFloor& f = readFloor(c);
    const auto p = c->CalcSquareF(x, y);
    // The starting point must itself lie on a cell. If it does not, the value stays 0 even where
    // the offsets would lead back onto the raster.
    if (!f.at(p.col, p.row)) return;
    if (const TSquare* s = f.at(p.col + columnOffset, p.row + rowOffset)) *value = s->resist[0];
}

void OptimazeMapPredict(void* context, float optimisationStep, const float* points, int count)
{
    if (context) ctx(context)->OptimazeMap(0.0f, optimisationStep, points, count);
}

float* GetRadiantZone(void* context, float level, int* count)
{
    // Cleared here so that a null context also leaves a count of 0.
    if (count) *count = 0;
    return context ? ctx(context)->GetZone(level, count) : nullptr;
}

float* GetRadiantZonePolygon(void* context, float level, bool escape, int index, int* count)
{
    if (count) *count = 0;
    return context ? ctx(context)->GetZonePolygon(level, escape, index, count) : nullptr;
}

} // extern "C"
