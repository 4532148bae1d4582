// The wall-crossing grid engine.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <vector>

#include "CSpeculation2.h"
#include "EngineInterface.h"
#include "EngineTestSupport.h"

namespace {

// Held while a report is appended, so record may be called from several threads at once. The tests
// clear the list before Calculation starts and read it after Calculation has returned, without
// taking the lock.
std::mutex g_mutex;
std::vector<std::pair<int, int>> g_gridReports;
void record(int total, int done, float*)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_gridReports.emplace_back(total, done);
}

} // namespace

TEST(GridEngine, StrideOneEqualsTheBaseEngineWithoutWalls)
{
    CSpeculation base(12.0f, 8.0f, 0.25f);
    CSpeculation2 grid(12.0f, 8.0f, 0.25f);
    CFloor& bf = base.floors[size_t(base.AddFlr(3.0f))];
    CFloor& gf = grid.floors[size_t(grid.AddFlr(3.0f))];
    base.SetCountOfThread(4);
    grid.SetCountOfThread(4);
    base.Calculation(bf, bf, 4.1f, 3.3f, 2.0f, 1.0f, 5200.0f, 20.0f);
    grid.Calculation(gf, gf, 4.1f, 3.3f, 2.0f, 1.0f, 5200.0f, 20.0f);
    const auto src = base.CalcSquareF(4.1f, 3.3f);
    int compared = 0;
    for (int r = 0; r < bf.rows; ++r)
        for (int c = 0; c < bf.cols; ++c) {
            // The source's own cell is left out, which is why the final count is one short of the
            // raster size.
            if (c == src.col && r == src.row) continue;
            // A loss of 0 marks a cell that was not computed. Without this check two untouched
            // cells would pass as equal.
            ASSERT_NE(gf.at(c, r)->loss, 0.0f) << c << ", " << r;
            EXPECT_NEAR(gf.at(c, r)->loss, bf.at(c, r)->loss, 1e-3f) << c << ", " << r;
            ++compared;
        }
    EXPECT_EQ(compared, bf.cols * bf.rows - 1);
}

TEST(GridEngine, GapSetsTheStride)
{
    CSpeculation2 ctx(10.0f, 10.0f, 0.25f);
    const struct {
        float gap;
        // The stride is the gap in whole cells, rounded down and at least 1: with 0.25 m cells,
        // 0.4 / 0.25 = 1.6 gives 1 and 1.0 / 0.25 gives 4. Zero, negative and NaN gaps fall back
        // to 1, a grid without skipped cells.
        int32_t stride;
    } cases[] = {{0.0f, 1}, {0.4f, 1}, {0.5f, 2}, {1.0f, 4}, {-3.0f, 1}, {NAN, 1}};
    for (const auto& c : cases) {
        ctx.OptimazeMap(7.0f, c.gap, nullptr, 0);
        EXPECT_EQ(ctx.gridStride, c.stride) << c.gap;
    }
    const float points[] = {1.0f, 2.0f, 3.0f, 4.0f};
    // The count is in floats, not in points: 4 stands for two x, y pairs. The gap of 2.0 m over
    // 0.25 m cells gives the stride of 8 checked below.
    OptimazeMapPredict(&static_cast<CSpeculationBase&>(ctx), 2.0f, points, 4);
    EXPECT_EQ(ctx.manualPoints, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(ctx.gridStride, 8);
    // A count of 0 empties the remembered points even though the pointer itself is not null.
    ctx.OptimazeMap(0.0f, 2.0f, points, 0);
    EXPECT_TRUE(ctx.manualPoints.empty());
}

TEST(GridEngine, WallEdgesAreRecordedAndSurviveClear)
{
    CSpeculation2 ctx(10.0f, 10.0f, 0.5f);
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    ctx.AddWallV(f, 2.0f, 5.0f, 8.0f, 5.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    // Taken as a copy, because the same wall is added again below and the context's own list then
    // grows.
    const std::vector<int64_t> once = ctx.wallSegments[f.index];
    // Two edges of four numbers, column and row of both ends. The wall runs from 2 m to 8 m, which
    // is column 4 to 16 at 0.5 m a cell; one cell more at both ends gives 3 and 17. Equal rows
    // within an edge and different rows between the edges show two parallel lines.
    ASSERT_EQ(once.size(), 8u);
    // Two edges along the wall, one on each side, each grown by one cell at both ends.
    EXPECT_EQ(once[0], 3);
    EXPECT_EQ(once[2], 17);
    EXPECT_EQ(once[1], once[3]);
    EXPECT_EQ(once[5], once[7]);
    EXPECT_NE(once[1], once[5]);

    ctx.Calculation(f, f, 5.0f, 2.0f, 1.0f, 1.0f, 2400.0f, 20.0f);
    const std::vector<float> first = enginetest::losses(f);
    ctx.Clear();
    EXPECT_EQ(ctx.wallSegments[f.index], once);
    // Adding the same wall twice doubles the recorded edges from 8 to 16 numbers, yet must not
    // change a single loss.
    ctx.AddWallV(f, 2.0f, 5.0f, 8.0f, 5.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(ctx.wallSegments[f.index].size(), 16u);
    ctx.Calculation(f, f, 5.0f, 2.0f, 1.0f, 1.0f, 2400.0f, 20.0f);
    EXPECT_EQ(enginetest::losses(f), first);
}

TEST(GridEngine, CoarseGridTracesAroundWallsAndManualPoints)
{
    CSpeculation2 ctx(20.0f, 20.0f, 0.25f);
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    // Two crossing walls.
    ctx.AddWallV(f, 2.0f, 10.0f, 18.0f, 10.0f, 0.25f, 0.25f, 0.0f, 1.0f, 0.0f);
    ctx.AddWallV(f, 13.0f, 3.0f, 13.0f, 17.0f, 0.25f, 0.25f, 0.0f, 1.0f, 0.0f);
    // The second point lies far outside the 20 m field and must be tolerated.
    const float points[] = {5.0f, 15.0f, 500.0f, 500.0f};
    ctx.OptimazeMap(0.0f, 2.0f, points, 4); // a grid every 8 cells
    ctx.SetProgressFunc(&record, 1);
    g_gridReports.clear();
    ctx.Calculation(f, f, 5.0f, 5.0f, 1.0f, 1.0f, 2400.0f, 20.0f);

    // A cell off the grid, right beside the wall, is traced; one in the open far from it is not.
    const auto wallRow = ctx.CalcSquareF(0.0f, 10.0f).row;
    bool besideWall = false;
    // One computed cell anywhere along the row is enough, so the test does not depend on where
    // along the wall the engine places its traces.
    for (int c = 9; c < 70; ++c) besideWall = besideWall || f.at(c, wallRow - 1)->loss != 0.0f;
    EXPECT_TRUE(besideWall);
    EXPECT_EQ(f.at(3, 3)->loss, 0.0f);
    // The star around the manual point: its first ring.
    EXPECT_NE(f.at(21, 60)->loss, 0.0f);
    EXPECT_NE(f.at(20, 61)->loss, 0.0f);
    // Both manual points count one step; the last report is the calculation's own total.
    ASSERT_FALSE(g_gridReports.empty());
    EXPECT_EQ(g_gridReports.front().second, 0);
    const int total = g_gridReports.front().first;
    int lastOfTotal = -1;
    // Reports may carry other totals too, so those matching the first report's total are picked
    // out. The starting value of -1 fails the check if none is found.
    for (const auto& [t, d] : g_gridReports)
        if (t == total) lastOfTotal = d;
    EXPECT_GT(lastOfTotal, 0);
}

TEST(GridEngine, NothingRunsWhenTheSourceCannotBePlaced)
{
    CSpeculation2 ctx(10.0f, 10.0f, 0.5f);
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    ctx.SetProgressFunc(&record, 1);
    g_gridReports.clear();
    ctx.Calculation(f, f, 50.0f, 5.0f, 1.0f, 1.0f, 2400.0f, 20.0f); // beyond the field
    ctx.Calculation(f, f, 5.0f, 5.0f, 1.0f, 4.0f, 2400.0f, 20.0f);  // plane above the storey
    ctx.Calculation(f, f, 5.0f, 5.0f, 4.0f, 1.0f, 2400.0f, 20.0f);  // source above the storey
    // Even a first report with 0 done would show up here, so a rejected source has to be noticed
    // before any progress is announced.
    EXPECT_TRUE(g_gridReports.empty());
    for (float v : enginetest::losses(f)) ASSERT_EQ(v, 0.0f);

    void* fast = CreateMapFast(10.0f, 10.0f, 0.5f);
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(CreateMapFast(10.0f, 10.0f, -1.0f), nullptr);
    FreeContext(fast);
}
