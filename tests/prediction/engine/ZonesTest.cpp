// Radiant zones: interval selection, the ray walk, run merging and the zone outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "CSpeculationRotation2.h"
#include "EngineInterface.h"
#include "EngineTestSupport.h"

namespace {

// The engine runs and analyticRadius share this value, so the expected radii stay in step with the
// simulated ones when it changes.
constexpr float kFrequency = 2400.0f;

// Distance in metres at which the free-space loss reaches a level (source and plane at one height).
double analyticRadius(float level)
{
    // Inverts level = frequencyLoss + 20 * log10(d). At 2400 frequencyLoss is about 47.6, so a
    // level of 60 gives 10^(12.4 / 20), about 4.2 m, and 72 gives about 16.6 m.
    const double frequencyLoss = 20.0 * std::log10(double(kFrequency)) - 20.0;
    return std::pow(10.0, (double(level) - frequencyLoss) / 20.0);
}

// Averages the vertex distances, which evens out the stepping of outlines that run from cell to
// cell. Points are stored flat as x, y, x, y. An empty polygon yields NaN, which fails the near
// and greater-than checks made on the result.
double meanRadius(const FloatPolygon& p, double cx, double cy)
{
    double sum = 0.0;
    for (size_t i = 0; i + 1 < p.size(); i += 2) sum += std::hypot(double(p[i]) - cx, double(p[i + 1]) - cy);
    return sum / double(p.size() / 2);
}

// Holds an engine with one floor, its ray count and its levels set, ready for run(). The floor
// pointer leads into ctx->floors, so it is valid only while ctx lives.
struct ZoneRoom {
    ZoneRoom(float size, float cell, std::vector<float> levels, int rays)
        : ctx(std::make_unique<CSpeculationRotation2>(size, size, cell))
    {
        floor = &ctx->floors[size_t(ctx->AddFlr(3.0f))];
        ctx->SetRayCount(rays);
        ctx->SetZones(levels.data(), int32_t(levels.size()));
    }
    // Passes the same floor twice and equal values for the two heights, which is the one-height
    // case analyticRadius assumes.
    void run(float x, float y) { ctx->Calculation(*floor, *floor, x, y, 1.0f, 1.0f, kFrequency, 20.0f); }
    std::unique_ptr<CSpeculationRotation2> ctx;
    CFloor* floor = nullptr;
};

// Tests the vertices of inner, not its edges, and returns true for an inner polygon without
// points.
bool strictlyInside(const FloatPolygon& inner, const FloatPolygon& outer)
{
    for (size_t i = 0; i + 1 < inner.size(); i += 2)
        if (!PolygonMath::IsStrictlyInside(MathUtils::Vec2{inner[i], inner[i + 1]}, outer, 0.0)) return false;
    return true;
}

} // namespace

TEST(Zones, IntervalSelection)
{
    CSpeculationRotation2 ctx(10.0f, 10.0f, 0.5f);
    // The levels are given out of order: the intervals must come out sorted, so the middle one
    // runs from 60 to 70.
    const float levels[] = {80.0f, 60.0f, 70.0f};
    EXPECT_EQ(ctx.SetZones(levels, 3), 1);
    ASSERT_EQ(ctx.zoneIntervals.size(), 3u);
    EXPECT_EQ(ctx.zoneIntervals[1].low, 60.0f);
    EXPECT_EQ(ctx.zoneIntervals[1].high, 70.0f);
    // An upper bound belongs to its own zone: 60 is still zone 0, while 60.5 is zone 1. The first
    // zone also takes zero and negative values; anything above the last level, and NaN, gets -1.
    const struct {
        float v;
        int32_t zone;
    } cases[] = {{-5.0f, 0}, {0.0f, 0}, {60.0f, 0}, {60.5f, 1}, {70.0f, 1}, {80.0f, 2}, {80.01f, -1}, {NAN, -1}};
    for (const auto& c : cases) EXPECT_EQ(ctx.getIntervalIndex(c.v), c.zone) << c.v;

    // Defaults until set; no levels empties everything; Clear forgets the levels.
    CSpeculationRotation2 fresh(10.0f, 10.0f, 0.5f);
    EXPECT_EQ(fresh.zoneIntervals.size(), 5u);
    EXPECT_EQ(fresh.zoneIntervals.back().high, 90.0f);
    fresh.Clear();
    EXPECT_TRUE(fresh.zoneIntervals.empty());
    EXPECT_EQ(fresh.getIntervalIndex(10.0f), -1);
    // A null array empties the intervals even though the count says 3.
    ctx.SetZones(nullptr, 3);
    EXPECT_TRUE(ctx.zoneIntervals.empty());
}

TEST(Zones, EmptyRoomGivesOneFillPerZoneAtTheAnalyticRadius)
{
    // The radii for these levels are about 4.2, 6.6, 10.5 and 16.6 m. All are below the 20 m or so
    // from the source to the area's edge, so every outline can close as a circle.
    const std::vector<float> levels = {60.0f, 64.0f, 68.0f, 72.0f};
    for (const int rays : {32, 64}) {
        ZoneRoom room(40.0f, 0.2f, levels, rays);
        room.run(20.1f, 20.1f);
        ASSERT_EQ(room.ctx->zonePolygons.size(), levels.size());
        const double cx = 20.1, cy = 20.1; // centre of the source cell
        for (size_t k = 0; k < levels.size(); ++k) {
            const Poligons& zone = room.ctx->zonePolygons[k];
            ASSERT_EQ(zone.fill.size(), 1u) << "zone " << k;
            EXPECT_TRUE(zone.escape.empty()) << "zone " << k;
            // The fill is the outer boundary of a zone, hence the comparison with its upper level.
            // The tolerance is two cells of 0.2 m.
            EXPECT_NEAR(meanRadius(zone.fill[0], cx, cy), analyticRadius(levels[k]), 2 * 0.2)
                << "zone " << k << ", " << rays << " rays";
        }
        // Asked by their upper levels, as the bridge does.
        int32_t count = 0;
        // The returned count is in points, half the number of floats. The array belongs to the
        // caller, who releases it with delete[].
        float* p = room.ctx->GetZonePolygon(64.0f, false, 0, &count);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(size_t(count) * 2, room.ctx->zonePolygons[1].fill[0].size());
        delete[] p;
        // 72.5 lies above the top level, so there is no zone to return, and the count left by the
        // previous call must be reset to 0. The calls after it ask for an escape that does not
        // exist, an index past the single fill and a negative index.
        EXPECT_EQ(room.ctx->GetZonePolygon(72.5f, false, 0, &count), nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(room.ctx->GetZonePolygon(72.0f, true, 0, &count), nullptr);
        EXPECT_EQ(room.ctx->GetZonePolygon(72.0f, false, 1, &count), nullptr);
        EXPECT_EQ(room.ctx->GetZonePolygon(72.0f, false, -1, &count), nullptr);
    }
}

TEST(Zones, RingRoomOutlinesTheJumpedZonesAtTheWall)
{
    // A closed square wall 2.9 m around the source: the loss jumps from the second zone to the
    // fifth, so the third and fourth zones are empty runs at the wall and end there.
    ZoneRoom room(30.0f, 0.2f, {55.0f, 60.0f, 65.0f, 70.0f, 75.0f}, 64);
    // Each wall starts where the previous one ends, which closes the square. In free space the
    // loss at 2.9 m is about 56.9, inside the second zone (55 to 60), so it is the wall that lifts
    // it past 65 and 70.
    room.ctx->AddWallV(*room.floor, 12.0f, 12.0f, 18.0f, 12.0f, 0.2f, 0.2f, 0.0f, 3.0f, 0.0f);
    room.ctx->AddWallV(*room.floor, 18.0f, 12.0f, 18.0f, 18.0f, 0.2f, 0.2f, 0.0f, 3.0f, 0.0f);
    room.ctx->AddWallV(*room.floor, 18.0f, 18.0f, 12.0f, 18.0f, 0.2f, 0.2f, 0.0f, 3.0f, 0.0f);
    room.ctx->AddWallV(*room.floor, 12.0f, 18.0f, 12.0f, 12.0f, 0.2f, 0.2f, 0.0f, 3.0f, 0.0f);
    room.run(15.1f, 15.1f);
    for (const size_t k : {2u, 3u}) {
        const Poligons& zone = room.ctx->zonePolygons.at(k);
        ASSERT_EQ(zone.fill.size(), 1u);
        const FloatPolygon& p = zone.fill[0];
        for (size_t i = 0; i + 1 < p.size(); i += 2) {
            // The larger of the two axis distances is nearly constant along a square, here 2.9 to
            // 3.1 m from the off-centre source, whereas the straight-line distance would grow to
            // over 4 m at the corners.
            const double chebyshev = std::max(std::fabs(p[i] - 15.1), std::fabs(p[i + 1] - 15.1));
            ASSERT_NEAR(chebyshev, 3.0, 0.5) << "zone " << k;
        }
    }
    // The fifth zone reaches well beyond the wall.
    EXPECT_GT(meanRadius(room.ctx->zonePolygons[4].fill.at(0), 15.1, 15.1), 5.0);
}

TEST(Zones, ZoneEnteredAgainFurtherOutGetsAnEscapeInsideItsFill)
{
    // Runs as a ring room gives them when the loss falls back outside the ring: the middle zone is
    // left at the ring (step 14) and entered again at step 20.
    CSpeculationRotation2 ctx(30.0f, 30.0f, 0.2f);
    const float levels[] = {60.0f, 65.0f, 70.0f};
    ctx.SetZones(levels, 3);
    CFloor& f = ctx.GetField();
    const int rays = 32;
    ctx.rayCount = rays;
    // The runs are indexed by ray, then by zone, and written by hand here, so BuildPoligons is
    // tested without a Calculation. The inner size must match the three levels set above.
    ctx.rayRuns.assign(rays, std::vector<CellPolygon>(3));
    for (int i = 0; i < rays; ++i) {
        double dx = 0.0, dy = 0.0;
        ctx.rayDirection(i, dx, dy);
        // Finds the cell k steps along the ray from cell 75, whose centre is 15.1 m. Adding half a
        // cell away from zero before truncating rounds both directions alike: -2.6 becomes -3.1,
        // then -3.
        auto at = [&](int k) { return f.at(75 + int64_t(std::trunc(k * dx + 0.5 * (dx >= 0 ? 1 : -1))), 75 + int64_t(std::trunc(k * dy + 0.5 * (dy >= 0 ? 1 : -1)))); };
        ctx.rayRuns[size_t(i)][0] = {at(0), at(10)};
        // Cells come in pairs of entry and exit: this zone covers steps 10 to 14 and again 20 to
        // 30, and the next zone fills the gap between them.
        ctx.rayRuns[size_t(i)][1] = {at(10), at(14), at(20), at(30)};
        ctx.rayRuns[size_t(i)][2] = {at(14), at(20), at(30), at(40)};
    }
    ctx.BuildPoligons();
    const Poligons& middle = ctx.zonePolygons.at(1);
    ASSERT_EQ(middle.fill.size(), 1u);
    ASSERT_EQ(middle.escape.size(), 1u);
    EXPECT_TRUE(strictlyInside(middle.escape[0], middle.fill[0]));
    // Steps along a ray are 1 to 1.41 cells long.
    const double fillRadius = meanRadius(middle.fill[0], 15.1, 15.1);
    const double escapeRadius = meanRadius(middle.escape[0], 15.1, 15.1);
    EXPECT_TRUE(fillRadius > 30 * 0.2 * 0.95 && fillRadius < 30 * 0.2 * 1.42) << fillRadius;
    // The escape must lie where the zone is first left, at step 14, or 2.8 m at one cell per step.
    // The upper bound of about 3.98 m stays just under step 20 (4 m), so an outline drawn at the
    // second entry would not pass.
    EXPECT_TRUE(escapeRadius > 14 * 0.2 * 0.95 && escapeRadius < 14 * 0.2 * 1.42) << escapeRadius;
    // The outermost zone never has escapes; the innermost has its single run.
    EXPECT_TRUE(ctx.zonePolygons[2].escape.empty());
    EXPECT_EQ(ctx.zonePolygons[0].fill.size(), 1u);
    int32_t count = 0;
    float* e = ctx.GetZonePolygon(65.0f, true, 0, &count);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(size_t(count) * 2, middle.escape[0].size());
    delete[] e;
}

TEST(Zones, OuterZonesFollowTheAreaEdgeWithItsCorners)
{
    // Level 90 is reached at about 130 m in free space, far outside this area, so the second zone
    // can end only at the edge of the grid.
    ZoneRoom room(10.0f, 0.2f, {55.0f, 90.0f}, 32);
    room.run(5.1f, 5.1f);
    const FloatPolygon& outer = room.ctx->zonePolygons[1].fill.at(0);
    // Corner cells' centres: (0.1, 0.1) ... (10.1, 10.1).
    for (const auto& [cx, cy] : std::vector<std::pair<float, float>>{{0.1f, 0.1f}, {10.1f, 0.1f}, {0.1f, 10.1f}, {10.1f, 10.1f}}) {
        // The tolerance of 0.05 m is a quarter of a cell, so only a vertex at the corner cell's
        // own centre counts.
        bool found = false;
        for (size_t i = 0; i + 1 < outer.size(); i += 2)
            found = found || (std::fabs(outer[i] - cx) < 0.05f && std::fabs(outer[i + 1] - cy) < 0.05f);
        EXPECT_TRUE(found) << cx << ", " << cy;
    }
}

TEST(Zones, RayGoesOnPastTwentyMetres)
{
    // The loss passes the only level after about 1.3 m; the ray is still walked to just beyond 20 m.
    ZoneRoom room(60.0f, 0.5f, {50.0f}, 4);
    room.run(5.1f, 30.1f);
    // The source falls in this cell: 5.1 / 0.5 gives column 10 and 30.1 / 0.5 gives row 60. Forty
    // cells to the right are exactly 20 m, so the 41st is the first one beyond. A loss of 0 marks
    // a cell the ray did not reach.
    const int col = 10, row = 60;
    EXPECT_NE(room.floor->at(col + 41, row)->loss, 0.0f); // 20.5 m: walked, then the ray stops
    EXPECT_EQ(room.floor->at(col + 42, row)->loss, 0.0f);
}

TEST(Zones, RunsCloseBySideBySideMerge)
{
    // 0.1 m cells: the threshold is 2 squared cells.
    CSpeculationRotation2 ctx(5.0f, 5.0f, 0.1f);
    CFloor& f = ctx.GetField();
    // From (5, 1) to (6, 1) the squared gap is 1, below the threshold, so those runs join. From
    // (9, 1) to (10, 2) it is exactly 2 and the runs stay apart. The unpaired last cell must
    // survive the pass.
    ctx.rayRuns = {{
        {f.at(1, 1), f.at(5, 1), f.at(6, 1), f.at(9, 1), f.at(10, 2), f.at(14, 2), f.at(20, 2)},
    }};
    ctx.optimizeRaySegmentsByGapSinglePass();
    EXPECT_EQ(ctx.rayRuns[0][0], (CellPolygon{f.at(1, 1), f.at(9, 1), f.at(10, 2), f.at(14, 2), f.at(20, 2)}));
}

TEST(Zones, SmoothingKeepsShortPolygonsAndCornersOnce)
{
    CSpeculationRotation2 ctx(10.0f, 10.0f, 0.5f);
    const FloatPolygon two = {1.0f, 1.0f, 2.0f, 2.0f};
    EXPECT_EQ(ctx.chaikinSmoothing(two, 3), two);
    const FloatPolygon tri = {3.0f, 3.0f, 6.0f, 3.0f, 4.0f, 6.0f};
    // Each pass doubles the points: 3 points become 6 (12 floats) after one pass and 24 (48
    // floats) after three.
    EXPECT_EQ(ctx.chaikinSmoothing(tri, 1).size(), 12u);
    EXPECT_EQ(ctx.chaikinSmoothing(tri, 3).size(), 48u);

    CFloor& f = ctx.GetField();
    const int last = f.cols - 1;
    // One cell on each side of the grid, in order around it. A corner goes in wherever
    // neighbouring cells lie on different sides, including the step from the last cell back to the
    // first, which puts (0, 0) at the end. Using last for rows as well works because the area is
    // square.
    CellPolygon cells = {f.at(5, 0), f.at(last, 5), f.at(5, last), f.at(0, 5)};
    ctx.fillCorners(f, cells);
    EXPECT_EQ(cells, (CellPolygon{f.at(5, 0), f.at(last, 0), f.at(last, 5), f.at(last, last), f.at(5, last),
                                  f.at(0, last), f.at(0, 5), f.at(0, 0)}));
}

TEST(Zones, ExcessShortRunsAreRemovedAgainstNeighbours)
{
    CSpeculationRotation2 ctx(10.0f, 10.0f, 0.5f);
    const float level = 70.0f;
    ctx.SetZones(&level, 1);
    CFloor& f = ctx.GetField();
    auto run = [&](int a, int b) { return std::vector<TSquare*>{f.at(a, 0), f.at(b, 0)}; };
    ctx.rayRuns.assign(3, std::vector<CellPolygon>(1));
    ctx.rayRuns[0][0] = run(0, 2);
    ctx.rayRuns[2][0] = run(0, 2);
    // Ray 1 gets runs of 5, 1 and 3 cells plus an unpaired cell at 15, while the rays on either
    // side have one run each. Only the longest run and the unpaired cell are expected to remain.
    CellPolygon three = run(0, 5);
    for (auto r : {run(7, 8), run(10, 13)}) three.insert(three.end(), r.begin(), r.end());
    three.push_back(f.at(15, 0));
    ctx.rayRuns[1][0] = three;
    ctx.optimizeRayInclusionsSinglePass();
    CellPolygon expected = run(0, 5);
    expected.push_back(f.at(15, 0));
    EXPECT_EQ(ctx.rayRuns[1][0], expected);
}

TEST(Zones, ProceduralCalls)
{
    void* zone = CreateMapRadiantZone(20.0f, 20.0f, 0.25f);
    ASSERT_NE(zone, nullptr);
    const intptr_t floor = AddFloor(zone, 3.0f);
    EXPECT_TRUE(SetRadiantResolution(zone, 32));
    const float levels[] = {60.0f, 70.0f};
    EXPECT_EQ(SetRadiantZones(zone, levels, 2), 1);
    SetInvestigateThreads(zone, 8);
    StartInvestigate(zone, floor, floor, 10.0f, 10.0f, 2.0f, 1.0f, kFrequency, 20.0f);
    int count = 0;
    float* p = GetRadiantZonePolygon(zone, 60.0f, false, 0, &count);
    ASSERT_NE(p, nullptr);
    // The outline has more points than there are rays.
    EXPECT_GT(count, 32);
    FreeMap(zone, p);
    p = GetRadiantZone(zone, 70.0f, &count);
    EXPECT_NE(p, nullptr);
    FreeMap(zone, p);
    // The thread count of 8 requested above leaves this kind of context at 1.
    EXPECT_EQ(static_cast<CSpeculationBase*>(zone)->countOfThread, 1);
    ClearMap(zone);
    // Clearing drops the zones, so a level that was answered before now gives null.
    EXPECT_EQ(GetRadiantZone(zone, 60.0f, &count), nullptr);
    FreeContext(zone);

    // A context from CreateMap has no zones: the same calls report 0 and null instead of failing.
    void* plain = CreateMap(20.0f, 20.0f, 0.25f);
    EXPECT_EQ(SetRadiantZones(plain, levels, 2), 0);
    EXPECT_EQ(GetRadiantZonePolygon(plain, 60.0f, false, 0, &count), nullptr);
    FreeContext(plain);
}
