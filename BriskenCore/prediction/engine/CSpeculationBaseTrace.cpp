// The ray tracer of the engine context: straight rays, reflections, cones and cross-floor paths.
#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "CSpeculationBase.h"
#include "Log10Bound.h"

namespace {

float loadLoss(TSquare& cell) { return std::atomic_ref<float>(cell.loss).load(std::memory_order_relaxed); }

// The hook of a segment of a cross-floor path, which stores nothing in the cells passed: on the
// source floor the ray keeps its sums itself, on its own line and at its end; elsewhere a path
// needs nothing from the cells but their walls.
void leaveCellsAlone(CSpeculationBase*, CFloor&, int64_t, int64_t, TSquare&, int64_t, float, float, float, int32_t)
{
}

// The walls a ray is crossing at the moment; a wall class is counted once per crossing.
class WallsSeen {
public:
    bool add(int32_t id)
    {
        for (int32_t i = 0; i < size_; ++i)
            if (ids_[i] == id) return false;
        if (size_ < kInline) {
            ids_[size_++] = id;
        } else {
            more_.push_back(id);
            for (size_t i = 0; i + 1 < more_.size(); ++i)
                if (more_[i] == id) {
                    more_.pop_back();
                    return false;
                }
        }
        return true;
    }
    void clear()
    {
        size_ = 0;
        more_.clear();
    }

private:
    static constexpr int32_t kInline = 8;
    int32_t ids_[kInline];
    int32_t size_ = 0;
    std::vector<int32_t> more_;
};

} // namespace

void CSpeculationBase::stTraceCalc(CSpeculationBase* self, CFloor& floor, int64_t x, int64_t y, TSquare& cell,
                                   int64_t extra, float w, float f, float g, int32_t level)
{
    self->TraceCalc(floor, x, y, cell, extra, w, f, g, level);
}

void CSpeculationBase::stTraceCalcMulti(CSpeculationBase* self, CFloor& floor, int64_t x, int64_t y, TSquare& cell,
                                        int64_t extra, float w, float f, float g, int32_t level)
{
    self->TraceCalcMulti(floor, x, y, cell, extra, w, f, g, level);
}

void CSpeculationBase::stTraceSaveResist(CSpeculationBase* self, CFloor& floor, int64_t x, int64_t y,
                                         TSquare& cell, int64_t extra, float w, float f, float g, int32_t level)
{
    self->TraceSaveResist(floor, x, y, cell, extra, w, f, g, level);
}

void CSpeculationBase::TraceSaveResist(CFloor&, int64_t, int64_t, TSquare& cell, int64_t, float wallLoss, float,
                                       float, int32_t)
{
    std::atomic_ref<float>(cell.traceResist).store(wallLoss, std::memory_order_relaxed);
}

void CSpeculationBase::StoreLoss(TSquare& cell, float v, int32_t level) const
{
    // Reflected energy only improves open cells, and never with an implausibly small loss.
    if (level != levelReflect && !(v > 10.0f && cell.resist[0] == 0.0f)) return;
    std::atomic_ref<float> loss(cell.loss);
    float current = loss.load(std::memory_order_relaxed);
    while (current == 0.0f || current > v) {
        if (loss.compare_exchange_weak(current, v, std::memory_order_relaxed)) return;
    }
}

bool CSpeculationBase::TraceLine(TraceHook hook, CFloor& floor, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                                 float wallLoss, float reflectionLoss, int64_t extra, int32_t level, float pattern)
{
    return traceRay(hook, floor, x0, y0, x1, y1, wallLoss, reflectionLoss, extra, level, pattern, 0, nullptr);
}

bool CSpeculationBase::TraceCone(TraceHook hook, CFloor& floor, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                                 float wallLoss, float reflectionLoss, int64_t extra, int32_t level, float pattern)
{
    return traceRay(hook, floor, x0, y0, x1, y1, wallLoss, reflectionLoss, extra, level, pattern, ConeWidth(),
                    nullptr);
}

bool CSpeculationBase::traceRay(TraceHook hook, CFloor& floor, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                                float wallLoss, float reflectionLoss, int64_t extra, int32_t level, float pattern,
                                int32_t coneWidth, Segment* segment)
{
    if (stepCm <= 0) return true;
    const int64_t c0 = x0 / stepCm;
    const int64_t r0 = y0 / stepCm;
    const int64_t c1 = x1 / stepCm;
    const int64_t r1 = y1 / stepCm;

    // The investigation area, widened to reach the origin.
    const int64_t colLo = c0 < area.x ? c0 + 1 : area.x;
    const int64_t colHi = c0 >= int64_t(area.x) + area.width ? c0 + 1 : int64_t(area.x) + area.width;
    const int64_t rowLo = r0 < area.y ? r0 + 1 : area.y;
    const int64_t rowHi = r0 >= int64_t(area.y) + area.height ? r0 + 1 : int64_t(area.y) + area.height;
    auto inWindow = [&](int64_t c, int64_t r) { return c >= colLo && c < colHi && r >= rowLo && r < rowHi; };

    const int64_t n = std::max(std::llabs(c1 - c0), std::llabs(r1 - r0));
    if (n == 0) return true;
    const double sx = double(c1 - c0) / double(n);
    const double sy = double(r1 - r0) / double(n);
    double px = double(c0);
    double py = double(r0);

    const TSquare* const watch = segment ? segment->end : nullptr;
    const bool ceilingFromCells = !segment || segment->ceilingFromCells;
    const bool keepOnTheLine = segment && segment->keepOnTheLine;
    WallsSeen seen;
    TSquare* previous = floor.at(c0, r0);
    if ((coneWidth > 0 || (segment && segment->startCounted)) && previous && previous->resist[0] != 0.0f)
        seen.add(previous->resistId < 0 ? -2 : previous->resistId);
    float w = wallLoss;
    bool result = true;

    // A ray across the plan reaches a new row of cells, far from the last in memory, at nearly
    // every step; asking for the cells a few steps ahead keeps the walk from waiting on each.
    constexpr int64_t kAhead = 6;
    for (int64_t pass = 1; pass <= n + 1; ++pass, px += sx, py += sy) {
        if (!running.load(std::memory_order_relaxed)) break;
        if (pass + kAhead <= n + 1) {
            const double ax = px + double(kAhead) * sx, ay = py + double(kAhead) * sy;
            if (const TSquare* ahead = floor.at(static_cast<int64_t>(std::trunc(ax + 0.5)),
                                                static_cast<int64_t>(std::trunc(ay + 0.5))))
                __builtin_prefetch(&ahead->loss, 1);
        }
        const int64_t cc = static_cast<int64_t>(std::trunc(px + 0.5));
        const int64_t cr = static_cast<int64_t>(std::trunc(py + 0.5));
        TSquare* cell = floor.at(cc, cr);
        if (!cell) break;
        if (cell == previous) continue;
        if (!inWindow(cc, cr)) break;

        const float wallsBefore = w;
        if (cell->resist[0] == 0.0f) {
            seen.clear();
        } else if (seen.add(cell->resistId < 0 ? -2 : cell->resistId)) {
            w += cell->resist[0];
        }
        hook(this, floor, x0, y0, *cell, extra, w, reflectionLoss, pattern, level);
        if (cell == watch) segment->endWalls = w;

        if (coneWidth > 0 && pass >= 3) {
            const int64_t sides = std::min<int64_t>(coneWidth, (pass - 1) / 2);
            for (int64_t j = 1; j <= sides; ++j) {
                const int64_t sides2[2][2] = {
                    {static_cast<int64_t>(std::trunc(px + 0.5 + double(j) * sy)),
                     static_cast<int64_t>(std::trunc(py + 0.5 - double(j) * sx))},
                    {static_cast<int64_t>(std::trunc(px + 0.5 - double(j) * sy)),
                     static_cast<int64_t>(std::trunc(py + 0.5 + double(j) * sx))},
                };
                for (const auto& s : sides2) {
                    TSquare* side = floor.at(s[0], s[1]);
                    if (side && side != cell && inWindow(s[0], s[1]))
                        hook(this, floor, x0, y0, *side, extra, w, reflectionLoss, pattern, level);
                }
            }
        }

        if (!directRaysOnly && previous && level > 0 && cell->reflect > 0.0f && previous->reflect == 0.0f)
            Reflect(hook, floor, x0, y0, x1, y1, *previous, *cell, extra, level - 1, wallsBefore, reflectionLoss,
                    pattern);

        if (ceilingFromCells && loadLoss(*cell) > maxGood && (level == levelReflect || cell->resist[0] == 0.0f)) {
            result = false;
            break;
        }
        // Kept only once the cell has passed the ceiling test, as its own ray would have to. Cells
        // near the source lie on the lines of many paths, which all keep the same sum there: a
        // cell that holds it already is only read, so that its line can stay with every worker.
        if (keepOnTheLine && cell != watch && (cc - c0) * (r1 - r0) == (cr - r0) * (c1 - c0)) {
            std::atomic_ref<float> kept(cell->traceResist);
            if (kept.load(std::memory_order_relaxed) != w) kept.store(w, std::memory_order_relaxed);
        }
        previous = cell;
    }
    return result;
}

void CSpeculationBase::Reflect(TraceHook hook, CFloor& floor, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                               const TSquare&, const TSquare& wallCell, int64_t extra, int32_t level, float wallLoss,
                               float reflectionLoss, float pattern)
{
    if (wallCell.wallId < 0 || size_t(wallCell.wallId) >= floor.walls.size()) return;
    const TVector& line = floor.walls[size_t(wallCell.wallId)];
    const double nx = double(line.y0 - line.y1);
    const double ny = double(line.x1 - line.x0);
    const double nn = nx * nx + ny * ny;
    // A reference line whose two ends share one cell has no direction to mirror in.
    if (nn == 0.0) return;
    const double dx = double(x1 - x0);
    const double dy = double(y1 - y0);
    const double t = -2.0 * (dx * nx + dy * ny) / nn;
    const int64_t rdx = static_cast<int64_t>(std::trunc(dx + nx * t + 0.5));
    const int64_t rdy = static_cast<int64_t>(std::trunc(dy + ny * t + 0.5));

    const int64_t sx = wallCell.cx();
    const int64_t sy = wallCell.cy();
    int64_t ex;
    int64_t ey;
    if (rdx != 0) {
        const float k = std::trunc(std::fabs(float(fieldCols) * 100.0f / float(rdx)));
        ex = sx + static_cast<int64_t>(k) * rdx;
        ey = sy + static_cast<int64_t>(k) * rdy;
    } else {
        // Straight along y: reach past the raster's far edge.
        if (rdy == 0) return;
        ex = sx;
        ey = sy + (rdy > 0 ? 1 : -1) * int64_t(fieldRows) * 100;
    }
    const float bounce = std::trunc(10.0f * std::log10(1.0f / wallCell.reflect));
    // The reflected ray measures its distances from the wall, so it carries the way the energy has
    // come so far: to this wall, not on along the incident ray to wherever that ray would end. The
    // two legs together are the distance from the source's mirror image.
    const double legX = double(sx - x0);
    const double legY = double(sy - y0);
    const int64_t travelled = extra + static_cast<int64_t>(std::trunc(std::sqrt(legX * legX + legY * legY)));
    traceRay(hook, floor, sx, sy, ex, ey, wallLoss, reflectionLoss + bounce, travelled, level, pattern, ConeWidth(),
             nullptr);
}

void CSpeculationBase::TraceMultiFloor(CFloor& target, CFloor& source, const TSquare& a, const TSquare& c)
{
    const float g = ClacMult(c.cx() - a.cx(), c.cy() - a.cy(), trace.distance);
    const bool fx = a.cx() > c.cx();
    const bool fy = a.cy() > c.cy();
    // A value that no wall sum can equal marks "no wall crossed yet" and still counts as traced.
    const float kUntouched = FLT_MIN;
    float seed = kUntouched;
    int64_t startX = a.cx();
    int64_t startY = a.cy();
    TSquare* targetCell = target.at(c.col, c.row);

    for (const SInfoFloor& entry : trace.path) {
        if (!running.load(std::memory_order_relaxed)) break;
        CFloor& fi = *entry.floor;
        const float t = trace.distance != 0 ? float(entry.height) / float(trace.distance) : 1.0f;
        TSquare* p = GetPointCross(fi, a, c, fx, fy, t);
        if (!p) continue;
        // A floor between the source's and the target's is passed through its whole thickness, so
        // its material where the path enters counts even when the segment has no length in plan
        // (straight above or below the access point). The trace then takes that wall as seen, and
        // a slab crossed once counts once.
        const bool crossedWhole = &fi != &source && &fi != &target;
        float entered = seed;
        bool entryCounted = false;
        if (crossedWhole) {
            const CellPos in = CalcSquareL(startX, startY);
            const TSquare* inCell = fi.at(in.col, in.row);
            if (inCell && inCell->resist[0] != 0.0f) {
                entered = seed + inCell->resist[0];
                entryCounted = true;
            }
        }

        float w;
        const bool onSource = &fi == &source;
        const float stored =
            onSource ? std::atomic_ref<float>(p->traceResist).load(std::memory_order_relaxed) : 0.0f;
        if (!onSource || stored == 0.0f) {
            // Each path keeps the wall sum its own trace produced, and leaves the cells of the floors
            // other than the source's as they are: every path from the source starts among the same
            // few cells there, so anything written into them would pass from worker to worker at
            // every path. On the source floor every segment starts at the source, and the sum at p
            // is kept there for every later path that ends its segment at p. It has to be the sum of
            // the ray to p itself: a longer ray passing p mostly steps through other cells on its
            // way (its line has another slope), so the sum it holds at p can differ, and which ray
            // passed first depends on which worker came first. Such a ray keeps its sum only in the
            // cells on its own line, and the sum at p is published once p's own trace is done.
            // The ceiling test of a ray reads the losses already in the cells it passes. On a target
            // floor above or below the source those are the results of other paths of this very
            // calculation, there or not yet depending on timing, and with an antenna pattern they
            // can lie above the ceiling while this path's own loss does not: the segment there goes
            // by the path's own loss alone. (On the source's own floor a radial walk passes the
            // cells it has just computed itself, in order, and keeps the test.)
            Segment segment;
            segment.end = p;
            segment.endWalls = entered;
            segment.startCounted = entryCounted;
            segment.ceilingFromCells = &fi != &target || &target == &source;
            segment.keepOnTheLine = onSource;
            const bool reached =
                traceRay(&leaveCellsAlone, fi, startX, startY, p->cx(), p->cy(), entered, 0.0f, 0, 0, g, 0, &segment);
            w = segment.endWalls;
            if (!reached) {
                if (targetCell) std::atomic_ref<float>(targetCell->loss).store(maxGood, std::memory_order_relaxed);
                return;
            }
            if (onSource) std::atomic_ref<float>(p->traceResist).store(w, std::memory_order_relaxed);
        } else {
            w = stored;
        }

        const float walls = w == kUntouched ? 0.0f : w;
        const double ddx = double(a.cx() - p->cx());
        const double ddy = double(a.cy() - p->cy());
        const double h = double(entry.height);
        const double d = std::max(1.0, std::sqrt(ddx * ddx + ddy * ddy + h * h));
        auto lossWith = [&](double log10Distance) {
            return static_cast<float>(double(WallLoss(walls)) + double(distanceFactor) * log10Distance +
                                      double(frequencyLoss)) -
                   power;
        };
        float v = 0.0f;
        bool beyond;
        if (&fi != &target && distanceFactor > 0.0f) {
            // Short of the target only whether the path is beyond the ceiling counts; the loss
            // grows with the logarithm, so its two bounds mostly answer that without it.
            if (lossWith(Log10Bound::below(d / 100.0)) > maxGood)
                beyond = true;
            else if (!(lossWith(Log10Bound::above(d / 100.0)) > maxGood))
                beyond = false;
            else
                beyond = lossWith(std::log10(d / 100.0)) > maxGood;
        } else {
            v = lossWith(std::log10(d / 100.0));
            beyond = v > maxGood;
        }
        if (beyond) {
            if (targetCell) std::atomic_ref<float>(targetCell->loss).store(maxGood, std::memory_order_relaxed);
            return;
        }
        seed = w;
        if (&fi == &target) std::atomic_ref<float>(p->loss).store(v + g, std::memory_order_relaxed);
        startX = p->cx();
        startY = p->cy();
    }
}
