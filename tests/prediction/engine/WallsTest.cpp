// Burning walls and slab polygons into rasters.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "EngineTestSupport.h"

namespace {

using Cells = std::set<std::pair<int64_t, int64_t>>;

// Collects the (column, row) pairs whose first resist value is not zero, so a cell cleared back to
// 0 drops out of the set. The cut-out test counts on this.
Cells wallCells(const CFloor& f)
{
    Cells out;
    for (int32_t r = 0; r < f.rows; ++r)
        for (int32_t c = 0; c < f.cols; ++c)
            if (f.at(c, r)->resist[0] != 0.0f) out.insert({c, r});
    return out;
}

// One storey on its own raster. The slab tests pass a small floorHeight because it serves as the
// slab's thickness there: absorption 10 on a 0.2 m floor gives 2.0.
struct Plan {
    Plan(float w, float h, float cell, float floorHeight = 3.0f) : ctx(w, h, cell)
    {
        // AddFlr returns the new floor's index. The pointer leads into ctx.floors, so a copied
        // Plan would still point at the floor of the one it was copied from.
        floor = &ctx.floors[size_t(ctx.AddFlr(floorHeight))];
    }
    CSpeculation ctx;
    CFloor* floor;
};

} // namespace

TEST(Walls, StraightWallNarrowerThanACell)
{
    Plan p(10.0f, 5.0f, 0.5f);
    p.ctx.AddWallV(*p.floor, 1.0f, 1.0f, 4.0f, 1.0f, 0.1f, 0.1f, 0.0f, 3.0f, 0.4f);
    Cells expected;
    // 1.0 m / 0.5 is column 2 and 4.0 m / 0.5 is column 8. Both end cells belong to the wall,
    // which makes seven.
    for (int64_t c = 2; c <= 8; ++c) expected.insert({c, 2});
    EXPECT_EQ(wallCells(*p.floor), expected);
    const TSquare& s = *p.floor->at(5, 2);
    for (float v : s.resist) EXPECT_FLOAT_EQ(v, 1.5f);  // absorption x the cell size
    EXPECT_FLOAT_EQ(s.reflect, 0.4f);
    EXPECT_EQ(s.resistId, 0);
    EXPECT_EQ(s.wallId, 0);
    ASSERT_EQ(p.floor->walls.size(), 1u);
    // The reference line joins cell centres, in cm, not the given ends: column 2 is 2 x 50 + 25 =
    // 125, column 8 is 425.
    EXPECT_EQ(p.floor->walls[0].x0, 125);
    EXPECT_EQ(p.floor->walls[0].x1, 425);
}

TEST(Walls, DiagonalStepsAlsoMarkTheCellBelow)
{
    Plan p(3.0f, 3.0f, 0.5f);
    p.ctx.AddWallV(*p.floor, 0.1f, 0.1f, 1.6f, 1.6f, 0.1f, 0.1f, 0.0f, 1.0f, 0.0f);
    // Each diagonal step adds the old column's cell in the new row, such as (0, 1) between (0, 0)
    // and (1, 1). Without it, neighbouring cells would touch only at their corners.
    const Cells expected = {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}};
    EXPECT_EQ(wallCells(*p.floor), expected);
}

TEST(Walls, WideWallIsLaidAsSeveralLines)
{
    Plan p(5.0f, 5.0f, 0.1f);
    p.ctx.AddWallV(*p.floor, 1.0f, 2.0f, 4.0f, 2.0f, 0.3f, 0.3f, 0.0f, 2.0f, 0.0f);
    // Three samples across each end: 1.95, 2.0 and 2.05 m give rows 19, 20 and 20 (2.05/0.1 truncates
    // to 20 in single precision), so the wall is two to three cells thick with value 2 x 0.3.
    std::set<int64_t> rows;
    for (auto [c, r] : wallCells(*p.floor)) rows.insert(r);
    EXPECT_GE(rows.size(), 2u);
    EXPECT_LE(rows.size(), 3u);
    // At 0.3 m the wall is wider than a 0.1 m cell, so its own width is the factor here; the
    // narrow wall above takes the cell size instead.
    EXPECT_FLOAT_EQ(p.floor->at(25, 20)->resist[0], 0.6f);
    EXPECT_EQ(p.ctx.CalcPoint(1.0f, 2.0f, 4.0f, 2.0f, 3).size(), 6u);
    // The points come as x, y pairs: an odd count starts on the centre line, then goes 0.05 m to
    // either side.
    const auto pts = p.ctx.CalcPoint(1.0f, 2.0f, 4.0f, 2.0f, 3);
    EXPECT_FLOAT_EQ(pts[1], 2.0f);
    EXPECT_NEAR(pts[3], 2.05f, 1e-6);
    EXPECT_NEAR(pts[5], 1.95f, 1e-6);
    // An even count has no centre sample, so the first pair already lies off the line.
    const auto even = p.ctx.CalcPoint(1.0f, 2.0f, 4.0f, 2.0f, 2);
    EXPECT_NEAR(even[1], 2.05f, 1e-6);
    EXPECT_NEAR(even[3], 1.95f, 1e-6);
}

TEST(Walls, CrossingCellKeepsTheStrongerWall)
{
    Plan p(5.0f, 5.0f, 0.5f);
    p.ctx.AddWallV(*p.floor, 0.2f, 2.2f, 4.2f, 2.2f, 0.1f, 0.1f, 0.0f, 1.0f, 0.1f);
    p.ctx.AddWallV(*p.floor, 2.2f, 0.2f, 2.2f, 4.2f, 0.1f, 0.1f, 0.0f, 4.0f, 0.7f);
    const TSquare& crossing = *p.floor->at(4, 4);
    // The walls burn 1.0 x 0.5 = 0.5 and 4.0 x 0.5 = 2.0. The larger value wins, and reflection,
    // class and wall id come from that same wall, never mixed.
    EXPECT_FLOAT_EQ(crossing.resist[0], 2.0f);
    EXPECT_FLOAT_EQ(crossing.reflect, 0.7f);
    EXPECT_EQ(crossing.resistId, 1);
    EXPECT_EQ(crossing.wallId, 1);
    EXPECT_FLOAT_EQ(p.floor->at(1, 4)->resist[0], 0.5f);
    // Walls whose values differ by less than 0.0001 share one class.
    p.ctx.AddWallV(*p.floor, 0.2f, 0.2f, 1.0f, 0.2f, 1.0f, 1.0f, 0.0f, 2.0f, 0.0f);
    p.ctx.AddWallV(*p.floor, 0.2f, 4.2f, 1.0f, 4.2f, 1.0f, 1.0f, 0.0f, 2.00005f, 0.0f);
    EXPECT_EQ(p.floor->at(0, 0)->resistId, p.floor->at(0, 8)->resistId);
}

TEST(Walls, EndsBeyondThePlanAreClamped)
{
    Plan p(5.0f, 5.0f, 0.5f);
    p.ctx.AddWallV(*p.floor, -3.0f, 1.2f, 30.0f, 1.2f, 0.1f, 0.1f, 0.0f, 1.0f, 0.0f);
    const Cells cells = wallCells(*p.floor);
    EXPECT_EQ(cells.size(), size_t(p.floor->cols));
    EXPECT_TRUE(cells.count({0, 2}));
    EXPECT_TRUE(cells.count({p.floor->cols - 1, 2}));
}

TEST(Walls, ArcGeometry)
{
    float cx, cy, r;
    // 90 degrees is computed as 90.1: with half the chord 5, the radius is 5 / sin(45.05) = 7.065
    // and the centre lies 5 / tan(45.05) = 4.991 from the chord.
    CSpeculationBase::ArcCircle(0.0f, 0.0f, 10.0f, 0.0f, 90.0f, cx, cy, r);
    EXPECT_NEAR(cx, 5.0f, 1e-4);
    EXPECT_NEAR(cy, 4.991f, 1e-3);
    EXPECT_NEAR(r, 7.065f, 1e-3);
    float cx2, cy2, r2;
    CSpeculationBase::ArcCircle(0.0f, 0.0f, 10.0f, 0.0f, 90.1f, cx2, cy2, r2);
    EXPECT_FLOAT_EQ(cx, cx2);
    EXPECT_FLOAT_EQ(cy, cy2);
    EXPECT_FLOAT_EQ(r, r2);
    EXPECT_NEAR(cy - r, -2.074f, 1e-3);
}

TEST(Walls, ArcIsDrawnThroughItsLowestPoint)
{
    Plan p(12.0f, 12.0f, 0.1f);
    p.ctx.AddWallV(*p.floor, 1.0f, 6.0f, 11.0f, 6.0f, 0.1f, 0.1f, 90.0f, 1.0f, 0.0f);
    // Shifted by (1, 6) the lowest point lies at y = 6 - 2.074 = 3.926: row 39 of column 60.
    int64_t topRow = -1;
    // Stops at the first wall cell from row 0 on. If the column holds none, topRow stays -1 and
    // the check below fails.
    for (int64_t r = 0; r < p.floor->rows && topRow < 0; ++r)
        if (p.floor->at(60, r)->resist[0] != 0.0f) topRow = r;
    EXPECT_NEAR(double(topRow), 39.0, 1.0);
    EXPECT_NE(p.floor->at(10, 60)->resist[0], 0.0f);
    EXPECT_NE(p.floor->at(110, 60)->resist[0], 0.0f);
    // Nothing below the chord: the arc bulges one way only.
    for (int64_t c = 20; c <= 100; ++c) EXPECT_EQ(p.floor->at(c, 65)->resist[0], 0.0f) << c;
    // A curve angle of 0 is a straight wall.
    Plan s(12.0f, 12.0f, 0.1f);
    s.ctx.AddWallV(*s.floor, 1.0f, 6.0f, 11.0f, 6.0f, 0.1f, 0.1f, 0.0f, 1.0f, 0.0f);
    // Columns 10 to 110, both ends included, in a single row.
    EXPECT_EQ(wallCells(*s.floor).size(), 101u);
}

TEST(Walls, ArcThroughTheCircleSideIsConnected)
{
    // A 200 degree arc passes the leftmost or rightmost point of its circle.
    Plan p(12.0f, 12.0f, 0.1f);
    p.ctx.AddWallV(*p.floor, 4.0f, 4.0f, 4.0f, 8.0f, 0.1f, 0.1f, 200.0f, 1.0f, 0.0f);
    const Cells cells = wallCells(*p.floor);
    // The radius is 2 / sin(100) = 2.03 m, so the arc is about 7.1 m long. The straight chord
    // would take only 41 cells, and gaps at the steep side would pull the count down.
    EXPECT_GT(cells.size(), 60u);
    EXPECT_TRUE(cells.count({40, 40}));
    EXPECT_TRUE(cells.count({40, 80}));
}

TEST(Slabs, SquareSlabAndCutOut)
{
    Plan p(6.0f, 6.0f, 0.5f, 0.2f);
    const float slab[] = {0.1f, 0.1f, 4.9f, 0.1f, 4.9f, 4.9f, 0.1f, 4.9f};
    p.ctx.AddWallPolygonV(*p.floor, slab, 8, 10.0f, 0.25f);
    const Cells cells = wallCells(*p.floor);
    // 0.1 m falls in cell 0 and 4.9 m in cell 9, so the slab is 10 x 10 cells.
    EXPECT_EQ(cells.size(), 100u);
    for (auto [c, r] : cells) {
        EXPECT_LE(c, 9);
        EXPECT_LE(r, 9);
        const TSquare& s = *p.floor->at(c, r);
        for (float v : s.resist) EXPECT_FLOAT_EQ(v, 2.0f);  // absorption x 0.2 m
        EXPECT_FLOAT_EQ(s.reflect, 0.25f);
        EXPECT_EQ(s.resistId, 0);
    }
    const float hole[] = {1.6f, 1.6f, 3.4f, 1.6f, 3.4f, 3.4f, 1.6f, 3.4f};
    // A later polygon replaces what it covers even with 0, unlike crossing walls, where the
    // stronger stays. The hole spans cells 3 to 6 both ways: 100 - 16 = 84.
    p.ctx.AddWallPolygonV(*p.floor, hole, 8, 0.0f, 0.0f);
    EXPECT_EQ(wallCells(*p.floor).size(), 84u);
    for (int64_t r = 3; r <= 6; ++r)
        for (int64_t c = 3; c <= 6; ++c) EXPECT_EQ(p.floor->at(c, r)->resist[0], 0.0f) << c << "," << r;
}

TEST(Slabs, TriangleFillsItsInterior)
{
    Plan p(6.0f, 6.0f, 0.25f, 0.3f);
    const float tri[] = {0.1f, 0.1f, 5.0f, 0.1f, 0.1f, 5.0f};
    p.ctx.AddWallPolygonV(*p.floor, tri, 6, 1.0f, 0.0f);
    // Every cell strictly under the hypotenuse is filled, none beyond it.
    for (int64_t r = 0; r <= 20; ++r) {
        for (int64_t c = 0; c <= 20; ++c) {
            // The hypotenuse x + y = 5.1 m lies at 20.4 cells. Sums of 20 and 21 are left
            // unchecked, as the edge itself runs there.
            const bool inside = c + r <= 19;
            const bool outside = c + r >= 22;
            if (inside) {
                EXPECT_NE(p.floor->at(c, r)->resist[0], 0.0f) << c << "," << r;
            }
            if (outside) {
                EXPECT_EQ(p.floor->at(c, r)->resist[0], 0.0f) << c << "," << r;
            }
        }
    }
}

TEST(Slabs, DegeneratePolygons)
{
    Plan p(4.0f, 4.0f, 0.5f, 0.2f);
    // All three corners fall in cell (2, 2), since 1.1 / 0.5 = 2.2 and 1.4 / 0.5 = 2.8. The
    // polygon still marks that one cell, with 5.0 x 0.2 = 1.0.
    const float point[] = {1.1f, 1.1f, 1.2f, 1.3f, 1.4f, 1.1f};
    p.ctx.AddWallPolygonV(*p.floor, point, 6, 5.0f, 0.5f);
    const Cells cells = wallCells(*p.floor);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(*cells.begin(), std::make_pair(int64_t(2), int64_t(2)));
    const TSquare& s = *p.floor->at(2, 2);
    for (float v : s.resist) EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_FLOAT_EQ(s.reflect, 0.5f);
    // Fewer than two points change nothing.
    Plan q(4.0f, 4.0f, 0.5f, 0.2f);
    // The count is in floats, not points: three make one point and a leftover x.
    const float one[] = {1.0f, 1.0f, 2.0f};
    q.ctx.AddWallPolygonV(*q.floor, one, 3, 5.0f, 0.0f);
    q.ctx.AddWallPolygonV(*q.floor, nullptr, 8, 5.0f, 0.0f);
    EXPECT_TRUE(wallCells(*q.floor).empty());
}
