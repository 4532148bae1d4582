// Raster cells, floor ownership and vertical paths.
#include <gtest/gtest.h>

#include <cmath>

#include "CFloor.h"
#include "CSpeculation.h"
#include "CTraceFloor.h"
#include "EngineInterface.h"

// With 0.5 m cells, column 2 spans 2 * 50 = 100 to 150 cm and row 1 spans 50 to 100 cm, so the
// centre is (125, 75). A fresh cell carries -1 for both ids and zero loss.
TEST(CFloor, CellGeometryFollowsTheCellSize)
{
    CFloor f(3, 2, 0.5f);
    ASSERT_EQ(f.count, 6);
    const TSquare* c = f.at(2, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->x0(), 100);
    EXPECT_EQ(c->x1(), 150);
    EXPECT_EQ(c->y0(), 50);
    EXPECT_EQ(c->y1(), 100);
    EXPECT_EQ(c->cx(), 125);
    EXPECT_EQ(c->cy(), 75);
    EXPECT_EQ(c->resistId, -1);
    EXPECT_EQ(c->wallId, -1);
    EXPECT_EQ(c->loss, 0.0f);
    // 0.3 m in single precision is 30.000001 cm, which floors to 30.
    CFloor g(2, 2, 0.3f);
    EXPECT_EQ(g.at(1, 1)->x0(), 30);
    EXPECT_EQ(g.cellSizeCm(), 30);
}

TEST(CFloor, LookUpOutsideTheRasterFindsNothing)
{
    CFloor f(3, 2, 0.5f);
    // Each coordinate needs its own bounds check. Whichever way the six cells are laid out, one of
    // (3, 0) and (0, 2) would give a linear index that still falls inside the raster and so return
    // a wrong cell.
    for (auto [c, r] : std::vector<std::pair<int64_t, int64_t>>{{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {3, 2}})
        EXPECT_EQ(f.at(c, r), nullptr) << c << "," << r;
    // Six cells have the indices 0 to 5, so 6 is the first one past the end.
    EXPECT_EQ(f.cellAt(6), nullptr);
    EXPECT_EQ(f.cellAt(-1), nullptr);
}

TEST(CFloor, GridsBeyondTheCapAreRefusedWithoutOverflow)
{
    // 100000 x 100000 cells would overflow a 32-bit count; the floor stays empty instead.
    CFloor f(100000, 100000, 0.01f);
    EXPECT_FALSE(f.hasCells());
    EXPECT_EQ(f.count, 0);
    EXPECT_EQ(f.at(0, 0), nullptr);
    // Just below the cap is computed in 64 bits all the same.
    EXPECT_EQ(int64_t(CFloor::kMaxCells), int64_t(1) << 26);
}

TEST(CFloor, WallIdByResistMergesCloseValues)
{
    CFloor f(2, 2, 0.5f);
    const int32_t a = f.wallIdByResist(2.0f);
    // A difference of 0.00005 shares the existing id, while 0.0002 below gets a new one. The
    // tolerance therefore lies between the two, and the list of resists grows only for the new id.
    EXPECT_EQ(f.wallIdByResist(2.00005f), a);
    const int32_t b = f.wallIdByResist(2.0002f);
    EXPECT_NE(b, a);
    EXPECT_EQ(f.resists.size(), 2u);
}

TEST(CFloor, CopyMovesTheCellsAndCloneIsFresh)
{
    CFloor f(4, 3, 0.5f);
    f.InitFloor(250, 2);
    f.walls.push_back(TVector{1, 2, 3, 4});
    f.resists.push_back(1.5f);
    f.at(1, 1)->loss = 7.0f;
    // The raw address is kept so that the test can tell a handover of the same cells from a copy
    // with equal contents.
    TSquare* cells = f.squares.get();

    // Copying changes its source: the cells pass to the copy and f is left without a raster, while
    // the walls are duplicated and remain in both.
    CFloor copy(f);
    EXPECT_FALSE(f.hasCells());
    EXPECT_EQ(f.at(1, 1), nullptr);
    EXPECT_EQ(copy.squares.get(), cells);
    EXPECT_EQ(copy.at(1, 1)->loss, 7.0f);
    EXPECT_EQ(copy.floorHeight, 250);
    EXPECT_EQ(copy.index, 2);
    EXPECT_EQ(copy.walls.size(), 1u);
    EXPECT_EQ(f.walls.size(), 1u);

    // A clone takes over the grid dimensions and cell size only. It allocates its own zeroed cells
    // and starts without height or walls; column 3 is centred at 3 * 50 + 25 = 175 cm.
    auto clone = copy.Clone();
    EXPECT_EQ(clone->cols, 4);
    EXPECT_EQ(clone->rows, 3);
    EXPECT_EQ(clone->floorHeight, 0);
    EXPECT_TRUE(clone->walls.empty());
    EXPECT_NE(clone->squares.get(), cells);
    EXPECT_EQ(clone->at(1, 1)->loss, 0.0f);
    EXPECT_EQ(clone->at(3, 2)->cx(), 175);
    // Both floors are destroyed at the end of the test; ASan reports a double release.
}

// Clearing resets the computed values, loss and traceResist, and leaves what the walls painted
// into the cell, so a floor can be calculated again without adding its walls anew.
TEST(CFloor, ClearKeepsWalls)
{
    CFloor f(2, 2, 0.5f);
    TSquare* s = f.at(1, 0);
    s->loss = 40.0f;
    s->traceResist = 2.0f;
    s->resist[0] = 3.0f;
    s->reflect = 0.5f;
    s->resistId = 1;
    s->wallId = 0;
    f.Clear();
    EXPECT_EQ(s->loss, 0.0f);
    EXPECT_EQ(s->traceResist, 0.0f);
    EXPECT_EQ(s->resist[0], 3.0f);
    EXPECT_EQ(s->reflect, 0.5f);
    EXPECT_EQ(s->resistId, 1);
    EXPECT_EQ(s->wallId, 0);
}

TEST(CSpeculation, HeightsOutOfRangeAreHeldToTheIntegerRange)
{
    CSpeculation ctx(5.0f, 5.0f, 0.5f);
    // Heights are given in metres and held in whole centimetres, so 1e12 m is far beyond 32 bits
    // and is clamped. NaN has no nearest bound and becomes 0.
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(1.0e12f))];
    EXPECT_EQ(f.floorHeight, INT32_MAX);
    CFloor& g = ctx.floors[size_t(ctx.AddFlr(std::nanf("")))];
    EXPECT_EQ(g.floorHeight, 0);
    ctx.SetHeightOfCalc(-1.0e30f);
    EXPECT_EQ(ctx.heightOfCalc, INT32_MIN);
    // A source "above" any storey computes nothing rather than wrapping around.
    CFloor& storey = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    ctx.Calculation(storey, storey, 1.0f, 1.0f, 1.0e30f, 1.0f, 2400.0f, 20.0f);
    EXPECT_EQ(ctx.sourceHeight, INT32_MAX);
    for (int64_t i = 0; i < storey.count; ++i) ASSERT_EQ(storey.squares[i].loss, 0.0f);
}

TEST(CTraceFloor, PathsAcrossStoreysAndSlabs)
{
    CSpeculation ctx(5.0f, 5.0f, 0.5f);
    ctx.AddFlr(2.5f);
    ctx.AddFlr(0.2f);
    ctx.AddFlr(2.5f);
    CTraceFloor up(&ctx);
    // The target plane is at 100 cm and the source at 200 cm within their storeys. Heights
    // accumulate along the path: 250 - 200 = 50 to the ceiling, plus 20 of slab is 70, plus 100 up
    // to the plane is 170.
    ASSERT_TRUE(up.Init(0, 2, 100, 200));
    ASSERT_EQ(up.path.size(), 3u);
    EXPECT_EQ(up.path[0].height, 50);
    EXPECT_EQ(up.path[1].height, 70);
    EXPECT_EQ(up.path[2].height, 170);
    EXPECT_EQ(up.distance, 170);

    CTraceFloor down(&ctx);
    ASSERT_TRUE(down.Init(2, 0, 100, 200));
    ASSERT_EQ(down.path.size(), 3u);
    EXPECT_EQ(down.path[0].floor->index, 2);
    EXPECT_EQ(down.path[1].floor->index, 1);
    EXPECT_EQ(down.path[2].floor->index, 0);
    // 200 down to the slab, the slab's 20, then 250 - 100 down to the plane.
    EXPECT_EQ(down.path[2].height, 370);
    // The sign of the distance gives the direction, negative when the plane lies below the source,
    // whereas the heights in the path stay positive.
    EXPECT_EQ(down.distance, -370);
    EXPECT_EQ(down.GetInfoByFloor(1), &down.path[1]);
    EXPECT_EQ(down.GetFloor(3), nullptr);
    EXPECT_EQ(down.GetInfo(3), nullptr);

    CTraceFloor same(&ctx);
    ASSERT_TRUE(same.Init(0, 0, 100, 200));
    ASSERT_EQ(same.path.size(), 1u);
    EXPECT_EQ(same.path[0].height, 100);
    EXPECT_EQ(same.distance, -100);
    EXPECT_FALSE(same.SkipOrCalc(-1.0));

    CTraceFloor missing(&ctx);
    // Only floors 0 to 2 exist. Init fails on reaching floor 3 but keeps the entries already
    // collected for floors 1 and 2, so the result has to be checked before the path is used.
    EXPECT_FALSE(missing.Init(1, 4, 100, 10));
    EXPECT_EQ(missing.path.size(), 2u);
}

TEST(CSpeculation, FieldLayoutAndStepRounding)
{
    CSpeculation ctx(20.25f, 10.0f, 0.5f);
    // The width is 40.5 cells, where the part cell counts as a whole one, and the field has one
    // more: 42. The height of exactly 20 cells gives 21.
    EXPECT_EQ(ctx.fieldCols, 42);
    EXPECT_EQ(ctx.fieldRows, 21);
    EXPECT_EQ(ctx.area.width, 42);
    EXPECT_EQ(ctx.area.height, 21);
    // The step is rounded to the nearest whole centimetre, so 10.4 cm becomes 10 and 10.6 cm
    // becomes 11.
    CSpeculation rounded(4.0f, 4.0f, 0.104f);
    EXPECT_FLOAT_EQ(rounded.step, 0.10f);
    EXPECT_EQ(rounded.stepCm, 10);
    CSpeculation up(4.0f, 4.0f, 0.106f);
    EXPECT_FLOAT_EQ(up.step, 0.11f);
}

TEST(CSpeculation, PlansTooLargeOrCellsTooSmallGiveNoContext)
{
    // This plan would need 2,000,000 cells per side, 4e12 in all, against a cap of 2^26, about 67
    // million.
    EXPECT_EQ(CreateMap(100000.0f, 100000.0f, 0.05f), nullptr);
    EXPECT_EQ(CreateMap(1.0e30f, 10.0f, 0.1f), nullptr);
    EXPECT_EQ(CreateMap(10.0f, 10.0f, 0.0f), nullptr);
    EXPECT_EQ(CreateMap(-5.0f, 10.0f, 0.1f), nullptr);
    // NaN compares false with everything, so a plain "less than or equal to zero" test would not
    // catch it.
    EXPECT_EQ(CreateMap(10.0f, 10.0f, std::nanf("")), nullptr);
    EXPECT_EQ(CreateMap(10.0f, 10.0f, 1.0e30f), nullptr);
    EXPECT_EQ(CreateMap(std::nanf(""), 10.0f, 0.1f), nullptr);
    void* ok = CreateMap(10.0f, 10.0f, 0.1f);
    EXPECT_NE(ok, nullptr);
    // The handle owns its context and has to be released through FreeContext; the refused calls
    // above returned null and leave nothing to release.
    FreeContext(ok);
}
