// Calculations: perimeter order, work split, the cross-floor scan, progress and cancellation.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"

namespace {

// Records the share each worker was given.
class RecordingSpeculation : public CSpeculation {
public:
    using CSpeculation::CSpeculation;
    void CalculationOneFloorSector(CFloor& t, CFloor& s, TSquare& a, int32_t first, int32_t end,
                                   std::atomic<int32_t>& counter) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            shares.emplace_back(first, end);
        }
        CSpeculation::CalculationOneFloorSector(t, s, a, first, end, counter);
    }
    std::mutex mutex;
    std::vector<std::pair<int32_t, int32_t>> shares;
};

std::vector<std::pair<int32_t, int32_t>> sharesFor(float w, float h, int threads)
{
    RecordingSpeculation ctx(w, h, 1.0f);
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    ctx.SetCountOfThread(threads);
    ctx.Calculation(f, f, 1.0f, 1.0f, 1.0f, 1.0f, 2400.0f, 20.0f);
    std::sort(ctx.shares.begin(), ctx.shares.end());
    return ctx.shares;
}

std::mutex g_reportMutex;
std::vector<std::pair<int, int>> g_reports;
void recordProgress(int total, int done, float* data)
{
    EXPECT_EQ(data, nullptr);
    std::lock_guard<std::mutex> lock(g_reportMutex);
    g_reports.emplace_back(total, done);
}

} // namespace

TEST(Perimeter, PositionsAroundTheArea)
{
    CSpeculation ctx(20.0f, 20.0f, 1.0f);
    ctx.area = TInvestigateArea{3, 2, 10, 6};
    EXPECT_EQ(ctx.PerimeterTotal(), 28);
    struct Case {
        int32_t p;
        int64_t col, row;
    };
    const Case cases[] = {{0, 3, 2},  {9, 12, 2},  {10, 12, 3}, {13, 12, 6}, {14, 12, 7},
                          {23, 3, 7}, {24, 3, 6},  {27, 3, 3}};
    for (const Case& k : cases) {
        const auto c = ctx.PerimeterCell(k.p);
        EXPECT_EQ(c.col, k.col) << k.p;
        EXPECT_EQ(c.row, k.row) << k.p;
    }
    // Every edge cell appears exactly once.
    std::vector<std::pair<int64_t, int64_t>> all;
    for (int32_t p = 0; p < 28; ++p) all.emplace_back(ctx.PerimeterCell(p).col, ctx.PerimeterCell(p).row);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
}

TEST(Perimeter, WorkersShareEveryPositionExactlyOnceInSmallRuns)
{
    // Every edge position is traced exactly once, whatever the number of workers, in runs small
    // enough that a worker finishing early takes more instead of waiting for a slow one.
    struct Case {
        float w, h;
        int threads;
        int32_t total;
    };
    for (const Case& c : {Case{9.0f, 5.0f, 8, 28}, Case{3.0f, 3.0f, 3, 12}, Case{99.0f, 49.0f, 4, 296},
                          Case{99.0f, 49.0f, 1, 296}}) {
        const auto shares = sharesFor(c.w, c.h, c.threads);
        ASSERT_FALSE(shares.empty());
        int32_t expectedStart = 0;
        for (const auto& [first, end] : shares) {
            EXPECT_EQ(first, expectedStart) << c.threads;
            EXPECT_GT(end, first);
            EXPECT_LE(end - first, std::max(1, c.total / (c.threads * 16)));
            expectedStart = end;
        }
        EXPECT_EQ(expectedStart, c.total) << c.threads;
    }
    EXPECT_TRUE(sharesFor(3.0f, 3.0f, 0).empty());
}

namespace {

// Storey, slab with an opening, storey with the walls; source below, target above.
struct Building {
    explicit Building(float cell = 0.25f) : ctx(12.0f, 8.0f, cell)
    {
        ground = &ctx.floors[size_t(ctx.AddFlr(2.5f))];
        slab = &ctx.floors[size_t(ctx.AddFlr(0.2f))];
        top = &ctx.floors[size_t(ctx.AddFlr(2.5f))];
        const float outline[] = {0.0f, 0.0f, 12.0f, 0.0f, 12.0f, 8.0f, 0.0f, 8.0f};
        ctx.AddWallPolygonV(*slab, outline, 8, 20.0f, 0.0f);
        const float opening[] = {7.0f, 2.0f, 9.0f, 2.0f, 9.0f, 5.0f, 7.0f, 5.0f};
        ctx.AddWallPolygonV(*slab, opening, 8, 0.0f, 0.0f);
        ctx.AddWallV(*top, 3.0f, 0.0f, 3.0f, 8.0f, 0.2f, 0.2f, 0.0f, 2.0f, 0.3f);
        ctx.AddWallV(*top, 0.0f, 5.0f, 12.0f, 5.0f, 0.1f, 0.1f, 0.0f, 1.0f, 0.3f);
        ctx.AddWallV(*top, 6.0f, 1.0f, 10.0f, 7.0f, 0.1f, 0.1f, 0.0f, 0.7f, 0.0f);
    }
    CSpeculation ctx;
    CFloor* ground;
    CFloor* slab;
    CFloor* top;
};

} // namespace

TEST(CrossFloor, TriangleScanEqualsEveryCellComputedAlone)
{
    const float xs[] = {0.0f, 6.1f, 12.0f};
    const float ys[] = {0.0f, 3.9f, 8.0f};
    for (int threads : {3, 8}) {
        for (float x : xs) {
            for (float y : ys) {
                Building b;
                b.ctx.SetCountOfThread(threads);
                b.ctx.Calculation(*b.top, *b.ground, x, y, 2.0f, 1.0f, 2400.0f, 20.0f);
                const std::vector<float> scanned = enginetest::losses(*b.top);

                for (CFloor& f : b.ctx.floors) f.Clear();
                const auto a = b.ctx.CalcSquareF(x, y);
                const TSquare& source = *b.ctx.field.at(a.col, a.row);
                for (int32_t r = 0; r < b.ctx.field.rows; ++r)
                    for (int32_t c = 0; c < b.ctx.field.cols; ++c)
                        b.ctx.TraceMultiFloor(*b.top, *b.ground, source, *b.ctx.field.at(c, r));
                const std::vector<float> alone = enginetest::losses(*b.top);

                size_t holes = 0, different = 0;
                for (size_t i = 0; i < alone.size(); ++i) {
                    if (scanned[i] == 0.0f && alone[i] != 0.0f) ++holes;
                    else if (scanned[i] != alone[i]) ++different;
                }
                EXPECT_EQ(holes, 0u) << "source " << x << "," << y << " threads " << threads;
                EXPECT_EQ(different, 0u) << "source " << x << "," << y << " threads " << threads;
            }
        }
    }
}

TEST(CrossFloor, SlabLossCarriesToTheTargetFloor)
{
    Building b;
    b.ctx.Calculation(*b.top, *b.ground, 1.0f, 1.0f, 2.0f, 1.0f, 2400.0f, 20.0f);
    ASSERT_EQ(b.ctx.trace.distance, 170);
    // Straight above the source the path still passes through the slab: its segment has no length
    // in plan, yet the slab (20 x 0.2 = 4, 27 dB) counts once, as it does everywhere else.
    EXPECT_EQ(b.top->at(4, 4)->loss, b.ctx.PathLoss(0.0, 0.0, 170.0, 0, 4.0f));
    // One metre aside the path crosses the slab (20 x 0.2 = 4, 27 dB) and no wall above it; the
    // slab's share stays in the sum on the floor above.
    EXPECT_EQ(b.top->at(8, 4)->loss, b.ctx.PathLoss(100.0, 0.0, 170.0, 0, 4.0f));
    // Through the opening in the slab there is no slab loss.
    Building o;
    o.ctx.Calculation(*o.top, *o.ground, 8.0f, 3.5f, 2.0f, 1.0f, 2400.0f, 20.0f);
    EXPECT_EQ(o.top->at(34, 14)->loss, o.ctx.PathLoss(50.0, 0.0, 170.0, 0, 0.0f));
}

TEST(CrossFloor, SlabCountsOnceWhereverThePathCrossesItInPlan)
{
    // Near the access point a path to the floor above stays within a cell or two while it passes
    // the slab; the slab's loss must count there just as it does farther out, and only once.
    for (float cell : {0.1f, 0.25f, 0.5f}) {
        Building b(cell);
        b.ctx.Calculation(*b.top, *b.ground, 1.0f, 1.0f, 2.0f, 1.0f, 2400.0f, 20.0f);
        const auto a = b.ctx.CalcSquareF(1.0f, 1.0f);
        const TSquare& source = *b.ctx.field.at(a.col, a.row);
        size_t checked = 0;
        for (int32_t r = 0; r < b.top->rows; ++r) {
            for (int32_t c = 0; c < b.top->cols; ++c) {
                const TSquare& t = *b.top->at(c, r);
                const double dx = double(t.cx() - source.cx()), dy = double(t.cy() - source.cy());
                // Within 1.5 m no wall of the floor above and no opening of the slab lies in the way.
                if (dx * dx + dy * dy > 150.0 * 150.0) continue;
                EXPECT_EQ(t.loss, b.ctx.PathLoss(dx, dy, 170.0, 0, 4.0f)) << "cell " << cell << " at " << c << "," << r;
                ++checked;
            }
        }
        EXPECT_GT(checked, 8u) << cell;
    }
}

TEST(CrossFloor, PathsBeyondTheCeilingStoreTheCeiling)
{
    Building b;
    b.ctx.SetMaxGood(85.0f);
    b.ctx.SetCountOfThread(4);
    b.ctx.Calculation(*b.top, *b.ground, 1.0f, 1.0f, 2.0f, 1.0f, 2400.0f, 20.0f);
    // Straight above the source the loss, slab included, stays below the ceiling and keeps its value.
    EXPECT_EQ(b.top->at(4, 4)->loss, b.ctx.PathLoss(0.0, 0.0, 170.0, 0, 4.0f));
    EXPECT_LT(b.top->at(4, 4)->loss, 85.0f);
    size_t capped = 0;
    for (float v : enginetest::losses(*b.top)) {
        EXPECT_GT(v, 0.0f);
        EXPECT_LE(v, 85.0f);
        if (v == 85.0f) ++capped;
    }
    // The far corner lies beyond 85 dB and ends its path at the ceiling.
    EXPECT_EQ(b.top->at(47, 31)->loss, 85.0f);
    EXPECT_GT(capped, enginetest::losses(*b.top).size() / 2);
}

TEST(CrossFloor, DownwardPathsComputeEveryCell)
{
    Building b;
    b.ctx.SetCountOfThread(4);
    b.ctx.Calculation(*b.ground, *b.top, 6.0f, 4.0f, 1.0f, 1.0f, 2400.0f, 20.0f);
    EXPECT_LT(b.ctx.trace.distance, 0);
    for (float v : enginetest::losses(*b.ground)) EXPECT_GT(v, 0.0f);
}

TEST(Progress, StartsAtZeroComesFromTheSidesAndIsCapped)
{
    {
        std::lock_guard<std::mutex> lock(g_reportMutex);
        g_reports.clear();
    }
    // 40 columns: the side columns start at a multiple of the rate, so their reports pass the rule.
    CSpeculation ctx(9.75f, 5.0f, 0.25f);
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    ctx.SetProgressFunc(recordProgress, 10);
    ctx.Calculation(f, f, 2.0f, 2.0f, 1.0f, 1.0f, 2400.0f, 20.0f);
    const int total = ctx.PerimeterTotal();
    const int w = ctx.area.width, h = ctx.area.height;
    ASSERT_GE(g_reports.size(), 2u);
    EXPECT_EQ(g_reports.front(), std::make_pair(total, 0));
    for (size_t i = 1; i < g_reports.size(); ++i) {
        const auto [t, done] = g_reports[i];
        EXPECT_EQ(t, total);
        EXPECT_LE(done, total);
        EXPECT_TRUE(done % 10 == 0 || done > total - 3) << done;
        // One worker: the counter names the position just traced, which lies on a side column.
        const int p = done - 1;
        EXPECT_TRUE((p >= w && p < w + h - 2) || p >= 2 * w + h - 2) << p;
    }

    // The rule itself: rate below 1 counts as 1, the count is capped at the total.
    g_reports.clear();
    ctx.SetProgressFunc(recordProgress, 0);
    ctx.SendNotification(28, 40);
    ctx.SendNotification(28, 7);
    ctx.SendNotification(0, 5);
    const std::vector<std::pair<int, int>> expected = {{28, 28}, {28, 7}};
    EXPECT_EQ(g_reports, expected);
    ctx.SetProgressFunc(recordProgress, 10);
    g_reports.clear();
    ctx.SendNotification(28, 7);
    ctx.SendNotification(28, 26);
    EXPECT_EQ(g_reports, (std::vector<std::pair<int, int>>{{28, 26}}));
}

namespace {
std::atomic<bool> g_started{false};
std::atomic<bool> g_cancelled{false};
std::atomic<int> g_reportsAfterCancel{0};
void startedProgress(int, int done, float*)
{
    if (done > 0) g_started.store(true);
    if (g_cancelled.load()) g_reportsAfterCancel.fetch_add(1);
}
} // namespace

// Without reflections a cancel leaves the cells no ray has reached yet untouched. With them, every
// cell has its direct ray's loss before the rays with reflections go, which the cancel then cuts
// short: some cells keep a loss that a reflection would have bettered.
TEST(Cancel, FromAnotherThreadEndsPromptlyAndLeavesTheRestUndone)
{
    for (const int32_t reflections : {0, 1}) {
        SCOPED_TRACE(reflections);
        auto build = [reflections](CSpeculation& ctx) -> CFloor& {
            CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
            enginetest::addOffice(ctx, f);
            ctx.SetLevelReflect(reflections);
            return f;
        };
        CSpeculation full(40.0f, 25.0f, 0.1f);
        CFloor& ff = build(full);
        full.SetCountOfThread(4);
        full.Calculation(ff, ff, 20.0f, 12.0f, 2.0f, 1.0f, 2400.0f, 20.0f);
        const std::vector<float> complete = enginetest::losses(ff);

        CSpeculation ctx(40.0f, 25.0f, 0.1f);
        CFloor& f = build(ctx);
        ctx.SetCountOfThread(1);
        ctx.SetProgressFunc(startedProgress, 1);
        g_started = false;
        g_cancelled = false;
        g_reportsAfterCancel = 0;
        std::atomic<bool> finished{false};
        std::thread worker([&] {
            ctx.Calculation(f, f, 20.0f, 12.0f, 2.0f, 1.0f, 2400.0f, 20.0f);
            finished = true;
        });
        while (!g_started.load() && !finished.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_FALSE(finished.load()) << "the calculation ended before it could be cancelled";
        ctx.Cancel();
        g_cancelled = true;
        worker.join();
        // Promptly, counted in work rather than time: past the cancel at most the ray in flight is
        // finished, so at most one more report arrives (each ray to a side column reports at this rate).
        EXPECT_LE(g_reportsAfterCancel.load(), 1);

        const std::vector<float> partial = enginetest::losses(f);
        size_t untouched = 0;
        size_t bettered = 0;
        for (size_t i = 0; i < partial.size(); ++i) {
            if (partial[i] == 0.0f) {
                if (complete[i] != 0.0f) ++untouched;
                continue;
            }
            // Whatever was computed is a value some ray of the full run offered too.
            EXPECT_GE(partial[i], complete[i]) << i;
            if (partial[i] > complete[i]) ++bettered;
        }
        if (reflections == 0)
            EXPECT_GT(untouched, 0u);
        else
            EXPECT_GT(untouched + bettered, 0u);
        // The context stays stopped until the next calculation restarts it.
        EXPECT_FALSE(ctx.running.load());
        ctx.SetProgressFunc(nullptr, 0);
        ctx.Calculation(f, f, 20.0f, 12.0f, 2.0f, 1.0f, 2400.0f, 20.0f);
        EXPECT_EQ(enginetest::losses(f), complete);
    }
}

namespace {

// How many cells of two rasters differ, and by how much at most.
struct RasterDifference {
    size_t cells = 0;
    float largestDb = 0.0f;
};

RasterDifference rasterDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    RasterDifference d;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] == b[i]) continue;
        ++d.cells;
        d.largestDb = std::max(d.largestDb, std::abs(a[i] - b[i]));
    }
    d.cells += std::max(a.size(), b.size()) - std::min(a.size(), b.size());
    return d;
}

} // namespace

TEST(CrossFloor, AnyNumberOfWorkersGivesTheOneWorkerRasterBitForBit)
{
    // Walls on every storey, so the wall sums on the source storey and on the target differ from
    // path to path; where asked, an antenna pattern and a ceiling, as the application sets them,
    // that some paths reach on the way and some only on the target. Rerun several times, since
    // which worker comes first changes from run to run.
    struct Case {
        const char* name;
        int source, target;
        float x, y, z;
        float ceiling;
        bool pattern;
    };
    const Case cases[] = {
        {"a storey down from high up", 1, 0, 12.3f, 11.7f, 2.5f, 2000000.0f, false},
        {"a storey up from low down, pattern and ceiling", 0, 1, 23.9f, 17.2f, 1.5f, 112.0f, true},
        {"a storey up from high up, pattern and ceiling", 0, 1, 12.3f, 11.7f, 2.5f, 106.0f, true},
    };
    for (const Case& k : cases) {
        enginetest::OfficeBuilding b(0.25f);
        CFloor& target = *b.storeys[k.target];
        CFloor& source = *b.storeys[k.source];
        b.ctx.SetMaxGood(k.ceiling);
        if (k.pattern) b.ctx.SetDefaltChart(30.0f, 10.0f, 1.0f);
        auto run = [&](int threads) {
            for (CFloor& f : b.ctx.floors) f.Clear();
            b.ctx.SetCountOfThread(threads);
            b.ctx.Calculation(target, source, k.x, k.y, k.z, 1.0f, 5000.0f, 20.0f);
            return enginetest::losses(target);
        };
        const std::vector<float> one = run(1);
        ASSERT_EQ(std::count(one.begin(), one.end(), 0.0f), 0) << k.name;
        if (k.ceiling < 1000.0f) {
            const auto capped = std::count(one.begin(), one.end(), k.ceiling);
            EXPECT_GT(capped, 0) << k.name;
            EXPECT_LT(size_t(capped), one.size() / 2) << k.name;
        }
        for (int round = 0; round < 3; ++round) {
            for (int threads : {2, 3, 4, 8, 16}) {
                const RasterDifference d = rasterDifference(one, run(threads));
                EXPECT_EQ(d.cells, 0u) << k.name << ", " << threads << " workers, round " << round
                                       << ": up to " << d.largestDb << " dB apart";
            }
        }
    }
}

TEST(CrossFloor, WallSumsKeptOnTheSourceFloorAreThoseOfTheRayToEachCell)
{
    // High on the middle storey, the storey below computed: half of every path runs on the source
    // storey through its walls, and paths to many cells share the sum kept where they leave it.
    // Each kept sum must be what the straight ray from the source to that very cell collects, not
    // what some longer ray held as it passed.
    enginetest::OfficeBuilding b(0.25f, 8);
    CFloor& source = *b.storeys[1];
    b.ctx.Calculation(*b.storeys[0], source, 12.3f, 11.7f, 2.5f, 1.0f, 5000.0f, 20.0f);
    const auto a = b.ctx.CalcSquareF(12.3f, 11.7f);
    const TSquare& origin = *b.ctx.field.at(a.col, a.row);

    std::vector<std::pair<TSquare*, float>> kept;
    for (int64_t i = 0; i < source.count; ++i)
        if (source.squares[i].traceResist != 0.0f) kept.emplace_back(&source.squares[i], source.squares[i].traceResist);
    ASSERT_GT(kept.size(), size_t(source.count / 8));
    size_t throughWalls = 0, wrong = 0;
    for (const auto& [cell, sum] : kept) {
        // A plain ray stores its sum in every cell it passes, the last one being its end.
        b.ctx.TraceLine(&CSpeculationBase::stTraceSaveResist, source, origin.cx(), origin.cy(), cell->cx(), cell->cy(),
                        FLT_MIN, 0.0f, 0, 0, 0.0f);
        if (cell->traceResist != sum && ++wrong <= 5)
            ADD_FAILURE() << "cell " << cell->col << "," << cell->row << " kept " << sum << ", its ray gives "
                          << cell->traceResist;
        if (sum != FLT_MIN) ++throughWalls;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(throughWalls, kept.size() / 4) << kept.size();
}
