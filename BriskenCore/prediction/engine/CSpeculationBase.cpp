/*
 * Holds the shared state of a calculation context: the cell grid, the area to calculate, the
 * antenna and loss settings, and the geometry helpers. InitField must succeed before an area can
 * be chosen, because SetInvestigateAreaV checks its corners against the grid size set there.
 * Points come in as metres or centimetres and CalcSquareF or CalcSquareL turns them into cells,
 * which the wall and crossing helpers then look up on a floor. The setters mostly just store
 * values, without locking; only the running flag is written atomically here.
 */
#include "CSpeculationBase.h"

#include "EngineConversions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <system_error>
#include <thread>
#include <vector>

CSpeculationBase::CSpeculationBase(float cellSize) : field(0, 0, 0.0f), trace(this)
{
    // Rounds the cell size to whole centimetres, half a centimetre going up: 0.254 becomes 0.25
    // and 0.256 becomes 0.26. A size below 0.005 ends as 0, which InitField refuses.
    step = static_cast<float>(std::floor((double(cellSize) + 0.005) * 100.0) / 100.0);
    stepCm = clampedFloor<int64_t>(step * 100.0f);
}

CSpeculationBase::~CSpeculationBase() = default;

bool CSpeculationBase::InitField(float width, float height)
{
    // Emptied before the checks, so that after a refused size the column and row counts are 0 and
    // SetInvestigateAreaV rejects every area.
    fieldCols = 0;
    fieldRows = 0;
    area = TInvestigateArea{};
    // Written as a negated comparison so that a NaN step is refused too.
    if (!(step > 0.0f) || stepCm <= 0 || stepCm > CFloor::kMaxCellSizeCm) {
        std::fprintf(stderr, "CSpeculationBase::InitField: a cell size of %g m cannot be laid out\n", double(step));
        return false;
    }
    // The extra column and row take points lying exactly on the far edge: 10 m at 0.25 m gives 40
    // + 1 columns, and x = 10 falls in column 40.
    const float cols = std::ceil(width / step) + 1.0f;
    const float rows = std::ceil(height / step) + 1.0f;
    // Sizes beyond what a raster may hold are refused before they are converted to integers.
    if (!std::isfinite(cols) || !std::isfinite(rows) || cols < 1.0f || rows < 1.0f ||
        double(cols) * double(rows) > double(CFloor::kMaxCells)) {
        std::fprintf(stderr, "CSpeculationBase::InitField: a plan of %g x %g m at %g m cells is too large\n",
                     double(width), double(height), double(step));
        return false;
    }
    fieldCols = static_cast<int32_t>(cols);
    fieldRows = static_cast<int32_t>(rows);
    if (!field.Init(fieldCols, fieldRows, step)) return false;
    area = TInvestigateArea{0, 0, fieldCols, fieldRows};
    // The gap is the number of whole cells in 25 cm, but at least 3: a 0.02 m cell gives 12, a 0.1
    // m cell gives 2 and so 3. This replaces a gap set earlier through Set_PointOptimaze.
    const float gap = std::floor(0.25f / step);
    pointOptimazeGap = gap >= 4.0f ? static_cast<int32_t>(gap) : 3;
    return true;
}

void CSpeculationBase::SetHeightOfCalc(float heightMetres)
{
    chart.Adjust();
    // Held to 32 bits like floor heights, so sums along a vertical path cannot overflow.
    heightOfCalc = clampedFloor<int32_t>(heightMetres * 100.0f);
}

CFloor& CSpeculationBase::GetField() { return field; }

void CSpeculationBase::Clear()
{
    chart.Clear();
    // Clearing touches every cell of every floor and waits on memory all the way; on a large plan
    // the calculation's workers share it. Shares whose worker cannot start are done here.
    int64_t cells = 0;
    for (const CFloor& f : floors) cells += f.count;
    // A kind of context that traces on one worker only still clears with the workers it was given.
    const int64_t n =
        cells >= kCellsPerClearWorker ? std::clamp<int64_t>(std::max(countOfThread, threadsAsked), 1, 64) : 1;
    // Share i takes the same fraction of every floor. Neighbouring shares use the same bound, so
    // they neither overlap nor leave a gap: 10 cells in 4 shares split at 0, 2, 5, 7 and 10.
    auto clearShare = [this, n](int64_t i) {
        for (CFloor& f : floors) f.ClearCells(f.count * i / n, f.count * (i + 1) / n);
    };
    std::vector<std::thread> workers;
    std::vector<int64_t> leftOver;
    for (int64_t i = 1; i < n; ++i) {
        try {
            workers.emplace_back(clearShare, i);
        } catch (const std::system_error&) {
            leftOver.push_back(i);
        }
    }
    // The calling thread does share 0 itself, so with n = 1 no thread is started. The joins must
    // stay last, since the workers write to the floors until they end.
    clearShare(0);
    for (int64_t i : leftOver) clearShare(i);
    for (std::thread& t : workers) t.join();
}

// The outputs are in the order 0, 3, 1, 2, not by index. They are zeroed first, so an unknown cell
// number reads as no wall.
void CSpeculationBase::GetWallResist(CFloor& floor, int64_t cellNumber, float& r0, float& r3, float& r1, float& r2)
{
    r0 = r3 = r1 = r2 = 0.0f;
    TSquare* cell = floor.cellAt(cellNumber);
    if (!cell) return;
    r0 = cell->resist[0];
    r3 = cell->resist[3];
    r1 = cell->resist[1];
    r2 = cell->resist[2];
}

void CSpeculationBase::SetLevelReflect(int32_t level) { levelReflect = level; }

void CSpeculationBase::SetProgressFunc(SpeculationProgressFunc func, int32_t rate)
{
    progressFunc = func;
    progressStep = rate;
}

void CSpeculationBase::OptimazeMap(float, float, const float*, int32_t) {}

void CSpeculationBase::SetDirectChart(bool horizontal, float angleDegrees, const float* values, int32_t count)
{
    if (!chart.CalcRadian(horizontal, angleDegrees, values, count))
        std::fprintf(stderr, "CSpeculationBase::SetDirectChart: a pattern cut needs at least one sample\n");
}

void CSpeculationBase::SetDefaltChart(float azimuthDegrees, float tiltDegrees, float scale)
{
    chart.SetChart(azimuthDegrees, tiltDegrees, scale);
}

void CSpeculationBase::SetLf(int32_t model) { lf = model; }
void CSpeculationBase::Set_WallOptimaze(bool on) { wallOptimaze = on; }
bool CSpeculationBase::GetWallOptimaze() { return wallOptimaze; }

void CSpeculationBase::Set_PointOptimaze(int32_t count, int32_t gap)
{
    pointOptimazeCount = count;
    pointOptimazeGap = gap;
}

int32_t CSpeculationBase::GetPointOptimazeCount() { return pointOptimazeCount; }
int32_t CSpeculationBase::GetPointOptimazeGap() { return pointOptimazeGap; }

// For a cell with a wall in it or next to it, flips the sign of its loss in f and writes -1 to the
// same cell of f2. A second call on that cell would flip the loss back.
void CSpeculationBase::DisableWallsUnion(CFloor& f, int32_t col, int32_t row, CFloor& f2)
{
    TSquare* cell = f.at(col, row);
    TSquare* work = f2.at(col, row);
    if (!cell || !work) return;
    if (cell->resist[0] != 0.0f || CheckWallClose(f, *cell)) {
        cell->loss = -cell->loss;
        work->loss = -1.0f;
    }
}

// Only lowers the flag and returns at once; it does not wait for workers to stop.
void CSpeculationBase::Cancel() { running.store(false, std::memory_order_relaxed); }

// The corners may come in either order and both their cells belong to the area: columns 4 and 9
// give x = 4 and width 6. A refusal, also for corners sharing a column or row, leaves the previous
// area in force.
bool CSpeculationBase::SetInvestigateAreaV(float x1, float y1, float x2, float y2)
{
    const CellPos a = CalcSquareF(x1, y1);
    const CellPos b = CalcSquareF(x2, y2);
    if (a.col >= fieldCols || b.col >= fieldCols || a.row >= fieldRows || b.row >= fieldRows) return false;
    if (a.col == b.col || a.row == b.row) return false;
    area.x = static_cast<int32_t>(std::min(a.col, b.col));
    area.y = static_cast<int32_t>(std::min(a.row, b.row));
    area.width = static_cast<int32_t>(std::llabs(a.col - b.col) + 1);
    area.height = static_cast<int32_t>(std::llabs(a.row - b.row) + 1);
    return true;
}

void CSpeculationBase::SetCountOfThread(int32_t count)
{
    // Both are set here, but countOfThread may later be lowered for tracing; Clear uses the larger
    // of the two.
    countOfThread = count;
    threadsAsked = count;
}
void CSpeculationBase::SetPower(float db) { power = db; }
void CSpeculationBase::SetMaxGood(float db) { maxGood = db; }
float CSpeculationBase::GetMaxGood() { return maxGood; }
int32_t CSpeculationBase::SetZones(const float*, int32_t) { return 0; }
// The count is not written, so a caller must test the pointer before reading it.
float* CSpeculationBase::GetZone(float, int32_t*) { return nullptr; }
float* CSpeculationBase::GetZonePolygon(float, bool, int32_t, int32_t*) { return nullptr; }
bool CSpeculationBase::SetRayCount(int64_t) { return false; }

// The floors are in a deque, so the pointer stays valid when more are appended at the end.
CFloor* CSpeculationBase::floorAt(int64_t i)
{
    if (i < 0 || i >= static_cast<int64_t>(floors.size())) return nullptr;
    return &floors[static_cast<size_t>(i)];
}

CFloor* CSpeculationBase::GetInvestigateFloor()
{
    if (trace.path.empty()) return nullptr;
    return trace.path.back().floor;
}

CSpeculationBase::CellPos CSpeculationBase::CalcSquareF(float x, float y) const
{
    // Truncation of a huge quotient would overflow; such points lie beyond any raster anyway.
    auto toCell = [](float q) -> int64_t {
        // Negative and NaN quotients land in cell 0, so a point left of or above the plan counts
        // as being on its edge.
        if (!(q > 0.0f)) return 0;
        if (q >= 9.0e18f) return INT64_MAX;
        return static_cast<int64_t>(std::trunc(q));
    };
    return CellPos{toCell(x / step), toCell(y / step)};
}

// Needs a nonzero stepCm. Division truncates towards zero, so -10 at 25 cm would give cell 0;
// GetPointCross therefore rejects negative positions first.
CSpeculationBase::CellPos CSpeculationBase::CalcSquareL(int64_t x, int64_t y) const
{
    return CellPos{x / stepCm, y / stepCm};
}

int64_t CSpeculationBase::CalcLength(const TSquare& a, const TSquare& b)
{
    // Squared as doubles, so long distances cannot overflow an integer. The result is cut to whole
    // units: 25 by 25 gives 35.
    const double dx = double(a.cx() - b.cx());
    const double dy = double(a.cy() - b.cy());
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

namespace {

bool within(double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); }

} // namespace

// Touching at an end counts as meeting. The outputs are written only for a single crossing, so
// overlapping collinear segments return true and leave them unchanged. For (0,0)-(4,4) and
// (0,4)-(4,0), d is -32 and the crossing is (2,2).
bool CSpeculationBase::CrossLine(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                 double y4, double* outX, double* outY)
{
    const double d = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    if (d != 0.0) {
        const double a = x1 * y2 - y1 * x2;
        const double b = x3 * y4 - y3 * x4;
        const double X = (a * (x3 - x4) - (x1 - x2) * b) / d;
        const double Y = (a * (y3 - y4) - (y1 - y2) * b) / d;
        if (!(within(X, x1, x2) && within(Y, y1, y2) && within(X, x3, x4) && within(Y, y3, y4))) return false;
        if (outX && outY) {
            *outX = X;
            *outY = Y;
        }
        return true;
    }
    // Parallel: only collinear segments can meet, and then only where their ranges overlap.
    const double cross = (x3 - x1) * (y2 - y1) - (y3 - y1) * (x2 - x1);
    const double cross2 = (x4 - x1) * (y2 - y1) - (y4 - y1) * (x2 - x1);
    if (cross != 0.0 || cross2 != 0.0) return false;
    auto inFirst = [&](double px, double py) { return within(px, x1, x2) && within(py, y1, y2); };
    auto inSecond = [&](double px, double py) { return within(px, x3, x4) && within(py, y3, y4); };
    return inFirst(x3, y3) || inFirst(x4, y4) || inSecond(x1, y1) || inSecond(x2, y2);
}

// Goes the given fraction of the distance from a to b, but the direction comes from the flags
// alone: with b 100 to the left and fraction 0.5, flagX must be true to reach a.cx() - 50.
TSquare* CSpeculationBase::GetPointCross(CFloor& floor, const TSquare& a, const TSquare& b, bool flagX, bool flagY,
                                         float fraction) const
{
    const int64_t ox = std::llabs(static_cast<int64_t>(std::trunc(double(b.cx() - a.cx()) * double(fraction))));
    const int64_t oy = std::llabs(static_cast<int64_t>(std::trunc(double(b.cy() - a.cy()) * double(fraction))));
    const int64_t px = a.cx() + (flagX ? -ox : ox);
    const int64_t py = a.cy() + (flagY ? -oy : oy);
    if (px < 0 || py < 0) return nullptr;
    const CellPos c = CalcSquareL(px, py);
    return floor.at(c.col, c.row);
}

float CSpeculationBase::ClacMult(int64_t dx, int64_t dy, int64_t dz) const
{
    if (chart.noChart) return 0.0f;
    return chart.Gain(dx, dy, dz);
}

// Removes twice the part of d that lies along the normal n. Dividing by nn makes the length of n
// irrelevant: n = (0,2) and d = (3,-4) give t = 4 and the result (3,4). A zero normal returns d
// unchanged.
void CSpeculationBase::CalcReflact(int64_t nx, int64_t ny, int64_t dx, int64_t dy, int64_t& outX, int64_t& outY)
{
    const double nn = double(nx) * double(nx) + double(ny) * double(ny);
    if (nn == 0.0) {
        outX = dx;
        outY = dy;
        return;
    }
    const double t = -2.0 * (double(dx) * double(nx) + double(dy) * double(ny)) / nn;
    outX = static_cast<int64_t>(std::trunc(double(dx) + double(nx) * t + 0.5));
    outY = static_cast<int64_t>(std::trunc(double(dy) + double(ny) * t + 0.5));
}

float CSpeculationBase::AngleToRadian2(float degrees)
{
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    // Stops 0.001 rad short of a right angle, where the tangent has no finite value.
    const float lo = -std::numbers::pi_v<float> / 2.0f + 0.001f;
    const float hi = std::numbers::pi_v<float> / 2.0f - 0.001f;
    return std::clamp(r, lo, hi);
}

// Looks at the 3 by 3 block around the cell, its own position included; neighbours for which the
// floor gives no cell are skipped.
bool CSpeculationBase::CheckWallClose(CFloor& floor, const TSquare& cell)
{
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            const TSquare* n = floor.at(int64_t(cell.col) + dc, int64_t(cell.row) + dr);
            if (n && n->resist[0] != 0.0f) return true;
        }
    }
    return false;
}

// Models 0 and 1 jump at the first wall and then rise linearly: sums of 1 and 2 give 15 and 19 dB
// by default, 6 and 9 dB for model 1. Model 2 is proportional, giving 8 and 16 dB.
float CSpeculationBase::WallLoss(float w) const
{
    if (w <= 0.0f) return 0.0f;
    if (lf == 2) return 8.0f * w;
    if (lf == 1) return 3.0f * (w - 1.0f) + 6.0f;
    return 4.0f * (w - 1.0f) + 15.0f;
}

int32_t CSpeculationBase::ConeWidth() const
{
    if (stepCm <= 0) return 0;
    // Rounds 20 cm to the nearest number of cells: 10 cm cells give 2, 25 cm cells give 1, and 50
    // cm cells give 0.
    return static_cast<int32_t>(std::floor(20.0f / float(stepCm) + 0.5f));
}
