// One calculation: preparing the context and sharing the work among worker threads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "CSpeculationBase.h"
#include "EngineConversions.h"

namespace {

// A stretch of the work, perimeter positions or fans, that workers take pieces of from its own
// counter, on a cache line of its own.
struct alignas(64) Stretch {
    std::atomic<int32_t> next{0};
    int32_t end = 0;
};

} // namespace

int32_t CSpeculationBase::PerimeterTotal() const
{
    return 2 * (area.width + area.height) - 4;
}

CSpeculationBase::CellPos CSpeculationBase::PerimeterCell(int32_t p) const
{
    const int64_t x = area.x, y = area.y, w = area.width, h = area.height;
    if (p < w) return CellPos{x + p, y};
    if (p < w + h - 2) return CellPos{x + w - 1, y + (p - w + 1)};
    if (p < 2 * w + h - 2) return CellPos{x + w - 1 - (p - (w + h - 2)), y + h - 1};
    return CellPos{x, y + h - 2 - (p - (2 * w + h - 2))};
}

void CSpeculationBase::SendNotification(int32_t total, int32_t done)
{
    if (total == 0 || !progressFunc) return;
    const int32_t every = std::max(1, progressStep);
    if (done % every == 0 || done > total - 3) progressFunc(total, std::min(done, total), nullptr);
}

int32_t CSpeculationBase::Calculation(CFloor& target, CFloor& source, float x, float y, float z, float calcHeight,
                                      float frequencyMHz, float distanceFactorDb)
{
    frequency = frequencyMHz;
    distanceFactor = distanceFactorDb;
    frequencyLoss = 20.0f * std::log10(frequency) - 20.0f;
    sourceHeight = clampedFloor<int32_t>(z * 100.0f);
    SetHeightOfCalc(calcHeight);
    running.store(true, std::memory_order_relaxed);
    progress.done.store(0, std::memory_order_relaxed);

    if (heightOfCalc > target.floorHeight || sourceHeight > source.floorHeight) return 0;

    const CellPos a = CalcSquareF(x, y);
    if (a.col >= field.cols || a.row >= field.rows) return 0;
    TSquare* sourceCell = field.at(a.col, a.row);
    if (!sourceCell) return 0;
    sourceCell->loss = 1.0f;

    trace.Init(source.index, target.index, heightOfCalc, sourceHeight);
    BeforeTracing(target, *sourceCell);

    const int32_t total = PerimeterTotal();
    if (total != 0 && progressFunc) SendNotification(total, 0);

    const int32_t n = countOfThread;
    if (n <= 0) return 0;
    const bool oneFloor = &target == &source;
    // On one floor, rays towards different parts of the perimeter cost very different amounts
    // (walls, reflections), so workers take small runs of the perimeter until none is left,
    // instead of one fixed share each that leaves the others idle at the end.
    // Across floors a piece of work is a fan of scan lines from a stretch of the perimeter to the
    // source. Equal stretches make very unequal fans: a fan's cells number by the source's distance
    // to that side and cost by their own distance to the source, so fans are cut to equal estimated
    // cost instead, a few per worker, so that an estimate that misses or a worker the system holds
    // back leaves the others something to take. Cells on the common edge of two fans are worked out
    // by both, to the same value: the only thing a path takes from others is a wall sum kept on the
    // source floor, which is the same whoever works it out, so the raster does not depend on how
    // the fans fall to the workers. One worker keeps the whole perimeter as one fan.
    //
    // Each worker starts on a stretch of its own, a worker's share of the perimeter or of the fans,
    // and takes the next piece of it from that stretch's counter; a worker done with its stretch
    // helps with the following ones. Workers that took neighbouring pieces would trace side by side
    // the whole time, their reflections falling on the same cells at the same moment, and every
    // store of one would take those cells' cache lines from the others; working far apart, they
    // share little besides the cells around the source, which every ray passes and few change.
    //
    // On one storey the direct rays all go first, and the rays with their reflections follow. A
    // reflected ray mostly reaches cells that a direct ray reaches with less loss: once those hold
    // it, the reflection's loss is seen to be no better and nothing is stored, where tracing both
    // together stores the reflection's first and then the direct ray's over it. Every such store
    // takes the cell away from the other workers, which read it at their next ray through it; the
    // direct pass costs about a twentieth of the calculation and saves more than that even with
    // one worker. The result is the least loss per cell either way. Under a ceiling, where a ray
    // stops at a cell already holding more than it, the order decides what a ray reaches: with
    // the direct losses in place before any reflection goes, a reflection no longer stops at a
    // cell that only lacks its direct loss yet, so which worker came first matters far less.
    const int32_t chunk = oneFloor ? std::clamp(total / (n * 16), int32_t(1), int32_t(64)) : 1;
    const std::vector<int32_t> fanEnds =
        oneFloor || n == 1 ? std::vector<int32_t>{0, total} : FanBounds(*sourceCell, n * kFansPerWorker);
    const int32_t items = oneFloor ? total : int32_t(fanEnds.size()) - 1;
    std::vector<Stretch> stretches(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) stretches[size_t(i)].end = int32_t(int64_t(items) * (i + 1) / n);
    // The direct pass counts its positions apart: progress goes once over the perimeter.
    std::atomic<int32_t> directPassDone{0};
    auto piece = [this, &target, &source, sourceCell, &fanEnds, oneFloor, &directPassDone](int32_t first,
                                                                                          int32_t end) {
        if (oneFloor) {
            CalculationOneFloorSector(target, source, *sourceCell, first, end,
                                      directRaysOnly ? directPassDone : progress.done);
            return;
        }
        for (int32_t fan = first; fan < end; ++fan)
            CalculationSector(target, source, *sourceCell, fanEnds[size_t(fan)], fanEnds[size_t(fan) + 1],
                              progress.done);
    };
    auto work = [this, &stretches, &piece, n, chunk](int32_t worker) {
        for (int32_t k = 0; k < n; ++k) {
            Stretch& stretch = stretches[size_t((worker + k) % n)];
            for (;;) {
                if (!running.load(std::memory_order_relaxed)) return;
                const int32_t first = stretch.next.fetch_add(chunk, std::memory_order_relaxed);
                if (first >= stretch.end) break;
                piece(first, std::min(stretch.end, first + chunk));
            }
        }
    };
    auto runWorkers = [&] {
        for (int32_t i = 0; i < n; ++i)
            stretches[size_t(i)].next.store(int32_t(int64_t(items) * i / n), std::memory_order_relaxed);
        std::vector<std::thread> workers;
        workers.reserve(size_t(n));
        try {
            for (int32_t i = 0; i < n; ++i) workers.emplace_back(work, i);
        } catch (const std::system_error& e) {
            // The workers that did start take every stretch between them; only a single worker that
            // could not start leaves everything uncomputed (0).
            std::fprintf(stderr, "CSpeculationBase::Calculation: cannot start a worker thread: %s\n", e.what());
        }
        for (std::thread& t : workers) t.join();
    };
    if (oneFloor && levelReflect > 0) {
        directRaysOnly = true;
        runWorkers();
        directRaysOnly = false;
    }
    runWorkers();
    return 0;
}

std::vector<int32_t> CSpeculationBase::FanBounds(const TSquare& sourceCell, int32_t fans) const
{
    const int32_t total = PerimeterTotal();
    if (total <= 0 || fans <= 1 || fans > total) {
        // As many equal stretches as asked, the last taking what is left.
        const int32_t count = std::max(fans, int32_t(1));
        std::vector<int32_t> ends(size_t(count) + 1, 0);
        const int32_t share = total > 0 ? total / count : 0;
        for (int32_t i = 1; i < count; ++i) ends[size_t(i)] = i * share;
        ends.back() = std::max(total, 0);
        return ends;
    }
    // A thin fan to the perimeter cell at distance R on a side the source lies h cells from holds
    // cells in proportion to h and costs, cell by cell, their distance: in all about h x R.
    const int64_t w = area.width, h = area.height;
    const double sc = double(sourceCell.col), sr = double(sourceCell.row);
    const double top = sr - double(area.y), bottom = double(area.y + h - 1) - sr;
    const double left = sc - double(area.x), right = double(area.x + w - 1) - sc;
    std::vector<double> cumulative(size_t(total) + 1, 0.0);
    for (int32_t p = 0; p < total; ++p) {
        const CellPos e = PerimeterCell(p);
        const double side = p < w ? top : p < w + h - 2 ? right : p < 2 * w + h - 2 ? bottom : left;
        const double dx = double(e.col) - sc, dy = double(e.row) - sr;
        cumulative[size_t(p) + 1] = cumulative[size_t(p)] + 1.0 + std::max(0.0, side) * std::sqrt(dx * dx + dy * dy);
    }
    std::vector<int32_t> ends(size_t(fans) + 1, 0);
    ends.back() = total;
    int32_t p = 0;
    for (int32_t i = 1; i < fans; ++i) {
        const double goal = cumulative.back() * double(i) / double(fans);
        while (p < total && cumulative[size_t(p) + 1] < goal) ++p;
        // Every fan keeps at least one position, and leaves one for each fan after it.
        ends[size_t(i)] = std::clamp(p + 1, ends[size_t(i) - 1] + 1, total - (fans - i));
        p = ends[size_t(i)];
    }
    return ends;
}

void CSpeculationBase::CalculationOneFloorSector(CFloor& target, CFloor& source, TSquare& a, int32_t first,
                                                 int32_t end, std::atomic<int32_t>& counter)
{
    const int32_t total = PerimeterTotal();
    if (&target != &source || first > total || end > total) return;
    const int64_t dz = trace.distance;
    const TraceHook hook = dz != 0 ? &CSpeculationBase::stTraceCalcMulti : &CSpeculationBase::stTraceCalc;
    const int32_t every = std::max(1, progressStep);
    const int32_t w = area.width, h = area.height;
    for (int32_t p = first; p < end; ++p) {
        if (!running.load(std::memory_order_relaxed)) return;
        const CellPos e = PerimeterCell(p);
        if (TSquare* edge = target.at(e.col, e.row)) {
            const float g = chart.noChart ? 0.0f : chart.Gain(edge->cx() - a.cx(), edge->cy() - a.cy(), dz);
            TraceLine(hook, target, a.cx(), a.cy(), edge->cx(), edge->cy(), 0.0f, 0.0f, 0, levelReflect, g);
        }
        const int32_t done = counter.fetch_add(1, std::memory_order_relaxed) + 1;
        // Reports come from the side columns, every `every` positions of the shared count, so
        // that they keep their pace however the perimeter is handed out to the workers.
        const bool sideColumn = (p >= w && p < w + h - 2) || p >= 2 * w + h - 2;
        if (!directRaysOnly && sideColumn && (done % every == 0 || done > total - 3))
            SendNotification(total, done);
    }
}

namespace {

// Where a scan line meets a triangle's boundary line, in cell units along the scan line.
// When the boundary runs along the scan line itself the answer is the base end that lies on it;
// nothing when the two do not meet.
std::optional<double> crossing(bool scanRow, double line, double length, double bx, double by, double ax,
                               double ay)
{
    double X = 0.0, Y = 0.0;
    const double x1 = scanRow ? 0.0 : line, y1 = scanRow ? line : 0.0;
    const double x2 = scanRow ? length : line, y2 = scanRow ? line : length;
    const double d = (x1 - x2) * (ay - by) - (y1 - y2) * (ax - bx);
    if (!CSpeculationBase::CrossLine(x1, y1, x2, y2, bx, by, ax, ay, &X, &Y)) return std::nullopt;
    if (d == 0.0) return scanRow ? bx : by;
    return scanRow ? X : Y;
}

} // namespace

void CSpeculationBase::CalculationSector(CFloor& target, CFloor& source, TSquare& a, int32_t first, int32_t end,
                                         std::atomic<int32_t>& counter)
{
    const int32_t total = PerimeterTotal();
    const int64_t x = area.x, y = area.y, w = area.width, h = area.height;
    const int64_t ac = a.col, ar = a.row;
    const double cols = double(target.cols), rows = double(target.rows);
    const int32_t every = std::max(1, progressStep);

    // Progress counts perimeter positions, whatever the number of fans: this fan's positions are
    // passed on in step with the scan lines it has done, so that all fans together end at the total.
    const bool topScan = first < w && y <= ar;
    const bool rightScan = first < w + h - 2 && end > w && x + w - 1 >= ac;
    const bool bottomScan = first < 2 * w + h - 2 && end > w + h - 2 && y + h - 1 >= ar;
    const bool leftScan = end > 2 * w + h - 2 && x <= ac;
    const int64_t lines = (topScan ? ar - y + 1 : 0) + (rightScan ? x + w - ac : 0) +
                          (bottomScan ? y + h - ar : 0) + (leftScan ? ac - x + 1 : 0);
    const int64_t positions = std::max<int64_t>(0, int64_t(end) - first);
    int64_t linesDone = 0;
    int64_t passedOn = 0;
    auto passOn = [&](int64_t upTo) {
        if (upTo <= passedOn) return;
        const int32_t added = int32_t(upTo - passedOn);
        passedOn = upTo;
        const int32_t done = counter.fetch_add(added, std::memory_order_relaxed) + added;
        // Reports fall on multiples of the rate; a step of several positions names the last one passed.
        if ((done - added) / every != done / every) SendNotification(total, done / every * every);
        else if (done > total - 3) SendNotification(total, done);
    };
    auto lineDone = [&] { passOn(positions * ++linesDone / std::max<int64_t>(lines, 1)); };
    auto compute = [&](int64_t c, int64_t r) {
        if (const TSquare* cell = field.at(c, r)) TraceMultiFloor(target, source, a, *cell);
    };
    auto run = [&]() { return running.load(std::memory_order_relaxed); };

    // Top: base on row y, scanned row by row down to the source.
    if (topScan) {
        const double b1 = double(x + first), b2 = double(x + std::min<int64_t>(end, w) - 1);
        for (int64_t i = y; i <= ar && run(); ++i) {
            const auto X1 = crossing(true, double(i), cols, b1, double(y), double(ac), double(ar));
            const auto X2 = crossing(true, double(i), cols, b2, double(y), double(ac), double(ar));
            if (X1 && X2) {
                const int64_t lo = int64_t(std::trunc(*X1)), hi = int64_t(std::trunc(*X2));
                for (int64_t c = std::min(lo, hi); c <= std::max(lo, hi) && run(); ++c) compute(c, i);
            }
            lineDone();
        }
    }
    // Right: base on column x + w - 1, scanned column by column left to the source.
    if (rightScan) {
        const int64_t firstRight = std::max<int64_t>(first, w);
        const double e1 = double(y + (firstRight - w + 1));
        const double e2 = double(y + std::min<int64_t>(end - w, h - 2));
        const double bx = double(x + w - 1);
        for (int64_t c = x + w - 1; c >= ac && run(); --c) {
            const auto Y1 = crossing(false, double(c), rows, bx, e1, double(ac), double(ar));
            const auto Y2 = crossing(false, double(c), rows, bx, e2, double(ac), double(ar));
            if (Y1 && Y2) {
                const int64_t lo = int64_t(std::trunc(*Y1)), hi = int64_t(std::trunc(*Y2)) + 1;
                for (int64_t r = std::min(lo, hi); r <= std::max(lo, hi) && run(); ++r) compute(c, r);
            }
            lineDone();
        }
    }
    // Bottom: base on row y + h - 1, scanned row by row up to the source.
    if (bottomScan) {
        const double b1 = double(x + w - 1 - std::max<int64_t>(0, first - (w + h - 2)));
        const double b2 = double(x + w - std::min<int64_t>(end - (w + h - 2), w));
        const double by = double(y + h - 1);
        for (int64_t i = y + h - 1; i >= ar && run(); --i) {
            const auto X1 = crossing(true, double(i), cols, b1, by, double(ac), double(ar));
            const auto X2 = crossing(true, double(i), cols, b2, by, double(ac), double(ar));
            if (X1 && X2) {
                const int64_t lo = int64_t(std::trunc(*X2)), hi = int64_t(std::trunc(*X1));
                for (int64_t c = std::max(lo, hi); c >= std::min(lo, hi) && run(); --c) compute(c, i);
            }
            lineDone();
        }
    }
    // Left: base on column x, scanned column by column right to the source.
    if (leftScan) {
        const double e1 = double(y + h - 2 - std::max<int64_t>(0, first - (2 * w + h - 2)));
        const double e2 = double(y + h - 1 - (end - (2 * w + h - 2)));
        const double bx = double(x);
        for (int64_t c = x; c <= ac && run(); ++c) {
            const auto Y1 = crossing(false, double(c), rows, bx, e1, double(ac), double(ar));
            const auto Y2 = crossing(false, double(c), rows, bx, e2, double(ac), double(ar));
            if (Y1 && Y2) {
                const int64_t hi = int64_t(std::trunc(*Y1)) + 1, lo = int64_t(std::trunc(*Y2));
                for (int64_t r = std::max(lo, hi); r >= std::min(lo, hi) && run(); --r) compute(c, r);
            }
            lineDone();
        }
    }
    // A fan whose source lies beyond all of its sides scans no line and is done at once.
    if (run()) passOn(positions);
}
