// The radial context and the map optimisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "CSpeculationRotation.h"
#include "EngineInterface.h"
#include "EngineTestSupport.h"

namespace {

using RecordingRotation = enginetest::SectorRecorder<CSpeculationRotation>;

// Offsets from the source, along the row to the east, whose cells were computed.
std::vector<int> computedEast(CFloor& f, int col, int row)
{
    // A loss of 0 means the cell was not computed. Offset 0 is the source's own cell, so the first
    // entry shows where the ray's samples begin.
    std::vector<int> out;
    for (int c = col; c < f.cols; ++c)
        if (f.at(c, row)->loss != 0.0f) out.push_back(c - col);
    return out;
}

} // namespace

TEST(Radial, RayCountLimits)
{
    CSpeculationRotation ctx(10.0f, 10.0f, 0.5f);
    EXPECT_EQ(ctx.rayCount, 32);
    // Values outside 4 to 360 are refused and leave the earlier count in place; both limits
    // themselves are accepted.
    EXPECT_FALSE(ctx.SetRayCount(3));
    EXPECT_FALSE(ctx.SetRayCount(361));
    EXPECT_EQ(ctx.rayCount, 32);
    EXPECT_TRUE(ctx.SetRayCount(4));
    EXPECT_TRUE(ctx.SetRayCount(360));
    EXPECT_EQ(ctx.rayCount, 360);

    void* plain = CreateMap(10.0f, 10.0f, 0.5f);
    void* radial = CreateMapRadiant(10.0f, 10.0f, 0.5f);
    ASSERT_NE(radial, nullptr);
    // A context without rays answers false to the same call that the radial one accepts.
    EXPECT_FALSE(SetRadiantResolution(plain, 64));
    EXPECT_TRUE(SetRadiantResolution(radial, 64));
    EXPECT_EQ(CreateMapRadiant(10.0f, 10.0f, 0.0f), nullptr);
    FreeContext(plain);
    FreeContext(radial);
}

TEST(Radial, WorkersShareTheRays)
{
    // Whole division decides the share and the last worker takes the rest: 32 rays over 3 threads
    // give 10 each, and the last gets 10 + 2, rays 20 to 31.
    for (const auto& [threads, rays, expected] :
         std::vector<std::tuple<int, int, std::vector<std::pair<int32_t, int32_t>>>>{
             {8, 32, {{0, 4}, {4, 8}, {8, 12}, {12, 16}, {16, 20}, {20, 24}, {24, 28}, {28, 32}}},
             {3, 32, {{0, 10}, {10, 20}, {20, 32}}},
         }) {
        RecordingRotation ctx(10.0f, 10.0f, 0.5f);
        ASSERT_TRUE(ctx.SetRayCount(rays));
        CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
        ctx.SetCountOfThread(threads);
        ctx.Calculation(f, f, 5.0f, 5.0f, 1.0f, 1.0f, 2400.0f, 20.0f);
        // The order in which workers record their shares is not fixed, so they are sorted before
        // comparing.
        std::sort(ctx.shares.begin(), ctx.shares.end());
        EXPECT_EQ(ctx.shares, expected) << threads << " threads";
    }
}

TEST(Radial, SamplingStrideAlongRays)
{
    // 1 m steps on 0.25 m cells: every fourth cell on axis rays, every third on diagonals.
    CSpeculationRotation ctx(20.0f, 20.0f, 0.25f);
    ctx.SetRayCount(8);
    // The step in cells depends on the direction. Along an axis it is 1.0 / 0.25 = 4; on a
    // diagonal one cell is about 0.354 m long, and 1.0 / 0.354 = 2.8 is rounded to 3.
    ctx.OptimazeMap(0.0f, 1.0f, nullptr, 0);
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    ctx.Calculation(f, f, 5.1f, 5.1f, 1.0f, 1.0f, 2400.0f, 20.0f);
    // The source at 5.1 m falls in column 20 and row 20, since 5.1 / 0.25 = 20.4.
    const std::vector<int> east = computedEast(f, 20, 20);
    ASSERT_GE(east.size(), 3u);
    // Sampling counts from the first cell beyond the source, hence 1, 5, 9 and not 0, 4, 8.
    EXPECT_EQ(east[0], 1);
    EXPECT_EQ(east[1], 5);
    EXPECT_EQ(east[2], 9);
    std::vector<int> diagonal;
    for (int k = 0; 20 + k < f.cols && 20 + k < f.rows; ++k)
        if (f.at(20 + k, 20 + k)->loss != 0.0f) diagonal.push_back(k);
    ASSERT_GE(diagonal.size(), 3u);
    // The distance between samples is compared, not their position, so the check does not depend
    // on where the diagonal starts.
    EXPECT_EQ(diagonal[1] - diagonal[0], 3);
    EXPECT_EQ(diagonal[2] - diagonal[1], 3);
    EXPECT_EQ(f.at(20, 20)->loss, 0.0f); // the source's own cell is index -1
}

TEST(Radial, CellsEitherSideOfAWallAreComputedBetweenSamples)
{
    CSpeculationRotation ctx(20.0f, 10.0f, 0.25f);
    ctx.SetRayCount(4);
    ctx.OptimazeMap(0.0f, 2.0f, nullptr, 0); // every eighth cell
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    // Fills column 26 over the full height, so the ray to the east has to cross the wall, 6 cells
    // from the source.
    for (int r = 0; r < f.rows; ++r) enginetest::paintWall(f, 26, r, 1.0f, 0);
    ctx.Calculation(f, f, 5.1f, 5.1f, 1.0f, 1.0f, 2400.0f, 20.0f);
    // Without the wall the offsets would be 1, 9, 17; the entries 5 and 7 are there because of the
    // crossing.
    const std::vector<int> east = computedEast(f, 20, 20);
    // Samples at 1, 9, 17, ...; the wall sits at offset 6: 5 before it and 7 after it.
    EXPECT_EQ(std::vector<int>(east.begin(), east.begin() + 4), (std::vector<int>{1, 5, 7, 9}));
}

TEST(Radial, SourceOutsideTheAreaStillWalksFromItsOwnCell)
{
    // The walk box takes in the source's cell, so a source left of or above the area reaches it.
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{1.0f, 10.0f}, {10.0f, 1.0f}}) {
        CSpeculationRotation ctx(20.0f, 20.0f, 0.5f);
        ctx.SetRayCount(64);
        CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
        // The area spans columns and rows 10 to 30 at 0.5 m a cell. The sources lie at 1 m, in
        // column 2 or row 2, so a ray has to cross cells outside the area before it gets there.
        ASSERT_TRUE(ctx.SetInvestigateAreaV(5.0f, 5.0f, 15.0f, 15.0f));
        ctx.Calculation(f, f, x, y, 1.0f, 1.0f, 2400.0f, 20.0f);
        int inArea = 0;
        for (int r = 10; r <= 30; ++r)
            for (int c = 10; c <= 30; ++c) inArea += f.at(c, r)->loss != 0.0f ? 1 : 0;
        // The area holds 21 * 21 = 441 cells. The limit of 20 asks for rays that really run
        // through it, not for a few cells on its border.
        EXPECT_GT(inArea, 20) << x << ", " << y;
    }
}

TEST(MapOptimisation, StepNotLargerThanTheCellDoesNothing)
{
    CSpeculation ctx(10.0f, 10.0f, 0.5f);
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    ctx.OptimazeMap(0.0f, 2.0f, nullptr, 0); // before any calculation: nothing either
    ctx.Calculation(f, f, 5.0f, 5.0f, 1.0f, 1.0f, 2400.0f, 20.0f);
    const std::vector<float> before = enginetest::losses(f);
    // A step of 0.5 m equals the cell size, so there is nothing to thin out and the raster must
    // come back unchanged.
    ctx.OptimazeMap(0.0f, 0.5f, nullptr, 0);
    EXPECT_EQ(enginetest::losses(f), before);
}

TEST(MapOptimisation, EdgesKeepEveryKthCellAndHideBands)
{
    // 20 x 10 cells of 0.5 m, optimisation step 2 m: k = 4, bands of one cell.
    CSpeculation ctx(9.5f, 4.5f, 0.5f);
    // One cell more than the division: 9.5 / 0.5 + 1 = 20 and 4.5 / 0.5 + 1 = 10. The floor below
    // is made by hand and has to match this area.
    ASSERT_EQ(ctx.area.width, 20);
    ASSERT_EQ(ctx.area.height, 10);
    CFloor f(20, 10, 0.5f);
    for (int64_t i = 0; i < f.count; ++i) f.squares[i].loss = 10.0f;
    // The two rasters have different roles. In f a loss turned negative is hidden but keeps its
    // value, 10 becoming -10; in f2 a loss of -1 marks a cell as settled.
    auto f2 = f.Clone();
    ctx.EdgeProcessing(f, *f2, 4);
    for (int c = 0; c < 20; ++c) {
        // Columns 0, 4, 8, 12 and 16 are kept, and so is the last one, 19, although it is just 3
        // cells on.
        const bool kept = c % 4 == 0 || c == 19;
        EXPECT_EQ(f2->at(c, 0)->loss == -1.0f, true) << c; // kept or hidden, all settled
        EXPECT_EQ(f.at(c, 0)->loss, kept ? 10.0f : -10.0f) << c;
        EXPECT_EQ(f.at(c, 9)->loss, kept ? 10.0f : -10.0f) << c;
    }
    // Side columns: 10 / 4 = 2 cells each, rows 0 and 4.
    for (int r = 1; r < 9; ++r) {
        // Row 8 is a multiple of 4 too but is hidden, because a side column keeps 10 / 4 = 2
        // cells, and those are rows 0 and 4.
        const bool kept = r == 4;
        EXPECT_EQ(f.at(0, r)->loss, kept ? 10.0f : -10.0f) << r;
        EXPECT_EQ(f.at(19, r)->loss, kept ? 10.0f : -10.0f) << r;
        EXPECT_EQ(f.at(10, r)->loss, 10.0f) << r; // inside the bands nothing changes
        EXPECT_NE(f2->at(10, r)->loss, -1.0f) << r;
    }
}

TEST(MapOptimisation, SmallBlocksDropAndLargerOnesKeepARepresentative)
{
    CSpeculation ctx(9.0f, 9.0f, 1.0f);
    CFloor f(10, 10, 1.0f);
    auto f2 = f.Clone();
    // With everything marked as settled, the search for a connected block can spread only over
    // cells set back to 0 below.
    for (int64_t i = 0; i < f2->count; ++i) f2->squares[i].loss = -1.0f;
    // Three free cells in a row: dropped.
    for (int c = 3; c <= 5; ++c) {
        f.at(c, 2)->loss = 10.0f;
        f2->at(c, 2)->loss = 0.0f;
    }
    ctx.StartAnalyzeUnion(f, 3, 2, *f2, 4, 0.0f);
    // Three cells are fewer than the limit of 4 passed in. They are dropped to 0, unlike hidden
    // cells, whose negative loss still holds the value.
    for (int c = 3; c <= 5; ++c) EXPECT_EQ(f.at(c, 2)->loss, 0.0f);

    // A 2 x 2 block: hidden, its centre carries the running average.
    const float v[2][2] = {{10.0f, 20.0f}, {30.0f, 40.0f}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            f.at(3 + c, 5 + r)->loss = v[r][c];
            f2->at(3 + c, 5 + r)->loss = 0.0f;
        }
    // The block has exactly 4 cells, which is enough to be kept.
    ctx.StartAnalyzeUnion(f, 3, 5, *f2, 4, 0.0f);
    EXPECT_EQ(f.at(3, 5)->loss, -10.0f);
    EXPECT_EQ(f.at(4, 5)->loss, -20.0f);
    EXPECT_EQ(f.at(3, 6)->loss, -30.0f);
    // Each new loss is averaged with the result so far: 10 and 20 give 15, with 30 that is 22.5,
    // and with 40 it is 31.25. The plain mean would be 25, so later cells weigh more and the order
    // of the visit matters.
    EXPECT_FLOAT_EQ(f.at(4, 6)->loss, 31.25f);
    // The whole block counts as settled afterwards, the representative included, so it is not
    // picked up a second time.
    for (int r = 5; r <= 6; ++r)
        for (int c = 3; c <= 4; ++c) EXPECT_EQ(f2->at(c, r)->loss, -1.0f);
}

TEST(MapOptimisation, WholeRasterThinsAndKeepsTheGivenPoints)
{
    CSpeculation ctx(20.0f, 20.0f, 0.25f);
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    ctx.AddWallV(f, 10.0f, 2.0f, 10.0f, 18.0f, 0.2f, 0.2f, 0.0f, 1.0f, 0.0f);
    ctx.Calculation(f, f, 5.0f, 5.0f, 1.0f, 1.0f, 2400.0f, 20.0f);
    // Three x, y pairs, given as 6 floats; the last pair lies outside the 20 m field and must do
    // no harm.
    const float points[] = {15.0f, 15.0f, 3.0f, 12.0f, 500.0f, 500.0f};
    OptimazeMapPredict(&static_cast<CSpeculationBase&>(ctx), 2.0f, points, 6);
    int64_t kept = 0, hidden = 0;
    for (int64_t i = 0; i < f.count; ++i) {
        // Positive losses are kept cells and negative ones are hidden; cells at 0 count as
        // neither, so the two sums need not add up to the raster size.
        kept += f.squares[i].loss > 0.0f ? 1 : 0;
        hidden += f.squares[i].loss < 0.0f ? 1 : 0;
    }
    EXPECT_GT(hidden, f.count / 2);
    EXPECT_LT(kept, f.count / 4);
    // The given points at 15 m, 15 m and 3 m, 12 m fall in these cells at 0.25 m each: 15 / 0.25 =
    // 60, 3 / 0.25 = 12 and 12 / 0.25 = 48.
    EXPECT_GT(f.at(60, 60)->loss, 0.0f);
    EXPECT_GT(f.at(12, 48)->loss, 0.0f);
    // Wall cells are hidden.
    EXPECT_LT(f.at(40, 40)->loss, 0.0f);
}
