/*
 * Calculates a floor on a coarse grid and then refines it beside walls, where wall outlines cross
 * and around chosen points. OptimazeMap and AddWallV must come before Calculation, since they
 * supply the stride, the points and the wall segments it reads. Calculation gives ranges of grid
 * columns to workers running CalculationSector, then handles segment ends, crossings and points
 * itself. A loss of 0 marks a cell not yet traced, which on a single floor avoids tracing it
 * twice. Lowering running ends the loops early.
 */
#include "CSpeculation2.h"

#include <algorithm>
#include <cmath>
#include <climits>

#include "CalculationSupport.h"
#include "EngineConversions.h"

namespace {

float loadLoss(const TSquare& cell)
{
    // atomic_ref needs a non-const object, hence the cast, though the cell is only read. The load
    // is atomic because other workers may be storing losses meanwhile.
    return std::atomic_ref<float>(const_cast<TSquare&>(cell).loss).load(std::memory_order_relaxed);
}

} // namespace

CSpeculation2::CSpeculation2(float width, float height, float cellSize) : CSpeculation(width, height, cellSize) {}

CSpeculation2::~CSpeculation2() = default;

void CSpeculation2::Clear() { CSpeculation::Clear(); }

// Here this only records settings for the next Calculation and thins nothing. The points are x, y
// pairs in one flat list and replace the earlier ones.
void CSpeculation2::OptimazeMap(float, float gap, const float* points, int32_t count)
{
    manualPoints.clear();
    if (points && count > 0) manualPoints.assign(points, points + count);
    const double q = std::trunc(double(gap) / double(step));
    // A gap of 100 with a step of 25 gives a stride of 4. Gaps under two cells, and the infinity
    // or not-a-number that a zero step yields, fall back to 1, so each cell is visited.
    gridStride = q >= 2.0 && q < 1e6 ? static_cast<int32_t>(q) : 1;
}

// Records the two long sides of the wall as segments for the later refinement, then lets the base
// class add the wall itself.
void CSpeculation2::AddWallV(CFloor& floor, float x1, float y1, float x2, float y2, float startWidth,
                             float endWidth, float curveAngle, float absorption, float reflection)
{
    auto cellsAcross = [&](float width) {
        const float n = std::round(std::max(width / step, 1.0f));
        // Capped before the cast, since converting a float too large for 32 bits is undefined.
        return n < 1.0e6f ? static_cast<int32_t>(n) : 1000000;
    };
    const int32_t ns = cellsAcross(startWidth), ne = cellsAcross(endWidth);
    const std::vector<float> a = CalcPoint(x1, y1, x2, y2, ns + 2);
    const std::vector<float> b = CalcPoint(x2, y2, x1, y1, ne + 2);
    // Gives index 1 for widths of 1 and 2 cells, and index 2 for 3 and 4.
    auto outerPositive = [](int32_t n) { return size_t(n % 2 == 1 ? (n + 2) / 2 : (n + 2) / 2 - 1); };
    const size_t as = outerPositive(ns), bs = outerPositive(ne);
    // For an empty list this wraps to a huge number, so the size tests in the condition below must
    // stay.
    const size_t al = a.size() / 2 - 1, bl = b.size() / 2 - 1;
    if (a.size() >= 4 && b.size() >= 4 && as <= al && bs <= bl) {
        // The points at the second end were computed with the ends swapped, so their order across
        // the wall is reversed. That is why each side joins the as or bs point of one end to the
        // last point of the other.
        addWallPoints(floor, a[2 * as], a[2 * as + 1], b[2 * bl], b[2 * bl + 1]);
        addWallPoints(floor, a[2 * al], a[2 * al + 1], b[2 * bs], b[2 * bs + 1]);
    }
    CSpeculation::AddWallV(floor, x1, y1, x2, y2, startWidth, endWidth, curveAngle, absorption, reflection);
}

// Stores a segment lengthened by one step at both ends. From (10, 10) to (20, 15) the step is (1,
// 0.5), and after rounding the cells (9, 10) and (21, 16) are kept. Each call adds four numbers,
// and setCrossWalls relies on that layout.
void CSpeculation2::addWallPoints(CFloor& floor, float x1, float y1, float x2, float y2)
{
    const CellPos p = CalcSquareF(x1, y1);
    const CellPos q = CalcSquareF(x2, y2);
    const double dc = double(q.col) - double(p.col), dr = double(q.row) - double(p.row);
    const double m = std::max(std::fabs(dc), std::fabs(dr));
    // Both ends in one cell give no direction, and the division below would be by zero.
    if (m == 0.0) return;
    const double ux = dc / m, uy = dr / m;
    auto cell = [](double v) { return clampedFloor<int64_t>(std::trunc(v + 0.5)); };
    std::vector<int64_t>& list = wallSegments[floor.index];
    list.push_back(cell(double(p.col) - ux));
    list.push_back(cell(double(p.row) - uy));
    list.push_back(cell(double(q.col) + ux));
    list.push_back(cell(double(q.row) + uy));
}

// Traces a cell unless it is wall. On a single floor it also skips cells that hold a loss already;
// between two floors that test is not made, so a cell may be traced again.
void CSpeculation2::traceOpen(CFloor& target, CFloor& source, const TSquare& a, TSquare& cell)
{
    if (cell.resist[0] != 0.0f) return;
    if (&target == &source) {
        const TSquare* own = target.at(cell.col, cell.row);
        if (!own || loadLoss(*own) != 0.0f) return;
    }
    TraceMultiFloor(target, source, a, cell);
}

void CSpeculation2::notify(int32_t total)
{
    // fetch_add returns the old count, so adding 1 gives each caller its own number, even when
    // several threads report at once.
    const int32_t done = counter_.fetch_add(1, std::memory_order_relaxed) + 1;
    SendNotification(total, done);
}

int32_t CSpeculation2::Calculation(CFloor& target, CFloor& source, float x, float y, float z, float calcHeight,
                                   float frequencyMHz, float distanceFactorDb)
{
    StartCalculationSettings(*this, z, calcHeight, frequencyMHz, distanceFactorDb);
    counter_.store(0, std::memory_order_relaxed);

    const std::vector<int64_t> segments = wallSegments[target.index];
    if (target.floorHeight < heightOfCalc || source.floorHeight < sourceHeight) return 0;
    const CellPos ap = CalcSquareF(x, y);
    trace.Init(source.index, target.index, heightOfCalc, sourceHeight);
    if (ap.col >= field.cols || ap.row >= field.rows) return 0;
    TSquare* a = field.at(ap.col, ap.row);
    if (!a) return 0;
    // Any value but 0 marks the source cell as filled, so the sweeps do not take it for an
    // untraced one.
    a->loss = 1.0f;

    const int64_t g = std::max(1, gridStride);
    const int64_t ws = area.width / g, hs = area.height / g;
    const int64_t p = int64_t(manualPoints.size()), l = int64_t(segments.size());
    // The expected number of progress steps, worked out in 64 bits and then clamped. An area of
    // 100 by 50 with stride 10, no points and no segments gives 11 * 7 + 5 + 1 = 83.
    const int64_t total64 = (ws + 1) * (hs + 2) + hs +
                            p * (1 + int64_t(pointOptimazeGap) * int64_t(pointOptimazeCount)) + l + 1;
    const int32_t total = int32_t(std::clamp<int64_t>(total64, 0, INT32_MAX));
    SendNotification(total, 0);

    const int64_t threads = std::max(1, countOfThread);
    const int64_t share = (ws + 1) / threads;
    RunWorkers("CSpeculation2::Calculation", threads, [&](int64_t i) {
        // With 11 columns and 4 workers the share is 2 and the inclusive ranges are 0 to 2, 2 to
        // 4, 4 to 6 and 6 to 11. Neighbours overlap in one column, and the last worker takes the
        // remainder plus the extra index that lands on the area's edge.
        const int32_t first = int32_t(i * share);
        const int32_t last = int32_t(i == threads - 1 ? ws + 1 : (i + 1) * share);
        CalculationSector(target, source, *a, first, last, counter_);
    });

    auto run = [&] { return running.load(std::memory_order_relaxed); };
    if (GetWallOptimaze()) {
        if (segments.size() > 1) {
            // A segment holds two end cells of two numbers each, so steps of 2 visit both ends.
            for (size_t i = 0; i + 1 < segments.size() && run(); i += 2) {
                TSquare* cell = target.at(segments[i], segments[i + 1]);
                if (!cell || cell->resist[0] != 0.0f) continue;
                traceOpen(target, source, *a, *cell);
                notify(total);
            }
        }
        setCrossWalls(target, source, *a);
    }
    if (manualPoints.size() >= 2) {
        for (size_t i = 0; i + 1 < manualPoints.size() && run(); i += 2) {
            ManualOptimaze(target, source, manualPoints[i], manualPoints[i + 1], *a, GetPointOptimazeCount());
            notify(total);
        }
    }
    return 0;
}

void CSpeculation2::CalculationSector(CFloor& target, CFloor& source, TSquare& a, int32_t first, int32_t last,
                                      std::atomic<int32_t>& counter)
{
    const int64_t x0 = area.x, y0 = area.y, w = area.width, h = area.height;
    const int64_t g = std::max(1, gridStride);
    const int64_t ws = w / g, hs = h / g;
    const int32_t gridTotal = int32_t(std::clamp<int64_t>((ws + 1) * (hs + 1), 0, INT32_MAX));
    const bool oneFloor = &target == &source;
    auto run = [&] { return running.load(std::memory_order_relaxed); };
    // Indexes past the area are held to its last column, so the edge is reached even if the stride
    // does not divide the width: width 25 with stride 10 gives offsets 0, 10, 20 and 24. Rows work
    // the same way.
    auto column = [&](int64_t i) { return std::min(x0 + g * i, x0 + w - 1); };
    auto row = [&](int64_t j) { return std::min(y0 + g * j, y0 + h - 1); };

    for (int64_t i = first; i <= last && run(); ++i) {
        for (int64_t j = 0; j <= hs + 1 && run(); ++j) {
            if (TSquare* cell = target.at(column(i), row(j))) {
                if (!oneFloor || loadLoss(*cell) == 0.0f) TraceMultiFloor(target, source, a, *cell);
            }
            const int32_t done = counter.fetch_add(1, std::memory_order_relaxed) + 1;
            SendNotification(gridTotal, done);
        }
    }
    if (!GetWallOptimaze()) return;

    // Three neighbouring cells in a row, with the newest last. Grid columns are walked cell by
    // cell, so walls lying between the coarse grid rows are found too.
    TSquare* window[3] = {nullptr, nullptr, nullptr};
    auto push = [&](TSquare* cell) {
        window[0] = window[1];
        window[1] = window[2];
        window[2] = cell;
        CheckWallAndSetPoint(target, source, a, window[0], window[1], window[2]);
    };
    for (int64_t i = first; i <= last && run(); ++i) {
        const int64_t c = column(i);
        // Cleared for each column so that the end of the previous one is not taken for a neighbour
        // of the new start.
        window[0] = window[1] = window[2] = nullptr;
        for (int64_t r = y0; r <= y0 + h - 1 && run(); ++r) push(target.at(c, r));
        // Pushes the last cell once more, which moves it to the middle, where it is tested as a
        // wall.
        if (run()) push(target.at(c, y0 + h - 1));
    }
    for (int64_t j = 0; j <= hs && run(); ++j) {
        const int64_t r = row(j);
        window[0] = window[1] = window[2] = nullptr;
        for (int64_t c = column(first); c <= column(last) && run(); ++c) push(target.at(c, r));
    }
}

void CSpeculation2::CheckWallAndSetPoint(CFloor& target, CFloor& source, const TSquare& a, TSquare* before,
                                         TSquare* wall, TSquare* after)
{
    // Acts only when the middle cell is wall, and then traces the open cells on either side of it.
    if (!wall || wall->resist[0] == 0.0f) return;
    if (before && before->resist[0] == 0.0f) traceOpen(target, source, a, *before);
    if (after && after->resist[0] == 0.0f) traceOpen(target, source, a, *after);
}

// Traces the cells where outlines of different walls meet. AddWallV adds its segments in pairs, so
// segments 2k and 2k + 1 are the two long sides of one wall, and at least two segments, eight
// numbers, are needed.
void CSpeculation2::setCrossWalls(CFloor& target, CFloor& source, const TSquare& a)
{
    const std::vector<int64_t> segments = wallSegments[target.index];
    const size_t count = segments.size() / 4;
    if (segments.size() < 8) return;
    auto seg = [&](size_t s, size_t v) { return double(segments[4 * s + v]); };
    auto cross = [&](double x1, double y1, double x2, double y2, size_t s) {
        const double x3 = seg(s, 0), y3 = seg(s, 1), x4 = seg(s, 2), y4 = seg(s, 3);
        // Parallel segments give no single point, overlapping or not.
        if ((x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4) == 0.0) return;
        double X = 0.0, Y = 0.0;
        if (!CrossLine(x1, y1, x2, y2, x3, y3, x4, y4, &X, &Y)) return;
        if (TSquare* cell = target.at(static_cast<int64_t>(std::trunc(X + 0.5)), static_cast<int64_t>(std::trunc(Y + 0.5))))
            traceOpen(target, source, a, *cell);
    };
    for (size_t k = 0; 2 * k + 1 < count && running.load(std::memory_order_relaxed); ++k) {
        const size_t e0 = 2 * k, e1 = 2 * k + 1;
        for (const size_t e : {e0, e1})
            for (size_t s = 2 * k + 2; s < count; ++s) cross(seg(e, 0), seg(e, 1), seg(e, 2), seg(e, 3), s);
        // The short ends are not in the list, so they are formed here by joining the first ends
        // and the second ends of the two sides. For that reason they are tested against earlier
        // segments as well as later ones.
        for (size_t s = 0; s < count; ++s) {
            if (s == e0 || s == e1) continue;
            cross(seg(e0, 0), seg(e0, 1), seg(e1, 0), seg(e1, 1), s);
            cross(seg(e0, 2), seg(e0, 3), seg(e1, 2), seg(e1, 3), s);
        }
    }
}

// Traces eight cells per ring around the point, but not the point's own cell. A point outside the
// area, or a ring count of 0 or less, does nothing.
void CSpeculation2::ManualOptimaze(CFloor& target, CFloor& source, float x, float y, const TSquare& a, int32_t rings)
{
    const CellPos p = CalcSquareF(x, y);
    if (p.col < area.x || p.col >= int64_t(area.x) + area.width || p.row < area.y ||
        p.row >= int64_t(area.y) + area.height || !target.at(p.col, p.row) || rings <= 0)
        return;
    const bool oneFloor = &target == &source;
    int64_t d = 1;
    for (int32_t ring = 0; ring < rings && running.load(std::memory_order_relaxed); ++ring) {
        // Places the diagonal cells at about 0.7 of the radius, so the eight lie roughly on a
        // circle: a radius of 4 gives (3, 3). With a gap of 3 the radii run 1, 4, 7.
        const int64_t e = static_cast<int64_t>(std::trunc(0.7 * double(d) + 0.5));
        const int64_t offsets[8][2] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {e, e}, {-e, e}, {-e, -e}, {e, -e}};
        for (const auto& o : offsets) {
            TSquare* cell = target.at(p.col + o[0], p.row + o[1]);
            if (cell && (!oneFloor || loadLoss(*cell) == 0.0f)) TraceMultiFloor(target, source, a, *cell);
        }
        d += GetPointOptimazeGap();
    }
}

// False as soon as one of the eight neighbours is open and holds a positive loss. Neighbours
// outside the floor, walls, and losses of 0 or below do not count, so a cell with no usable
// neighbour gives true.
bool CSpeculation2::WallNeedTrace(CFloor& floor, const TSquare& cell)
{
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            if (dr == 0 && dc == 0) continue;
            const TSquare* n = floor.at(int64_t(cell.col) + dc, int64_t(cell.row) + dr);
            if (n && n->resist[0] == 0.0f && loadLoss(*n) > 0.0f) return false;
        }
    return true;
}

// Traces a single cell by position when it lies close to a wall and no open neighbour has a value
// yet; traceOpen still applies its own tests afterwards.
void CSpeculation2::CheckWallAndSetPoint(CFloor& target, CFloor& source, const TSquare& a, int64_t col, int64_t row)
{
    TSquare* cell = target.at(col, row);
    if (!cell || !CheckWallClose(target, *cell) || !WallNeedTrace(target, *cell)) return;
    traceOpen(target, source, a, *cell);
}
