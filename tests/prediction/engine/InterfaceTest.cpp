// The procedural interface: null contexts, floor handles, settings and reading rasters.
#include <gtest/gtest.h>

#include <cmath>

#include "CSpeculation.h"
#include "EngineInterface.h"

namespace {

// The static cast from an untyped pointer adjusts nothing, so a handle must have been made from a
// CSpeculationBase pointer.
CSpeculationBase* impl(void* context) { return static_cast<CSpeculationBase*>(context); }

// Owns a context for the length of a test, so the handle is released even when a failed ASSERT
// leaves the test early. The default field of 10 x 6 m with 0.5 m cells gives a raster of 21 x 13.
struct Context {
    explicit Context(float w = 10.0f, float h = 6.0f, float cell = 0.5f) : handle(CreateMap(w, h, cell)) {}
    ~Context() { FreeContext(handle); }
    void* handle;
};

} // namespace

TEST(Interface, NullContextDoesNothing)
{
    // Sevens tell an output that was set to 0 from one that was left alone; both behaviours occur
    // below.
    int a = 7, b = 7;
    float v = 7.0f, r0 = 7, r1 = 7, r2 = 7, r3 = 7;
    EXPECT_EQ(AddFloor(nullptr, 3.0f), -1);
    EXPECT_FALSE(SetInvestigateArea(nullptr, 0, 0, 1, 1));
    EXPECT_FALSE(SetRadiantResolution(nullptr, 64));
    EXPECT_EQ(SetRadiantZones(nullptr, &v, 1), 0);
    EXPECT_EQ(GetMap(nullptr, &a, &b), nullptr);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // GetMap has just set both to 0, so they need a new mark before the next call can be judged.
    a = b = 7;
    EXPECT_EQ(GetMapArea(nullptr, 0, 0, 2, 2, &a, &b), nullptr);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    GetWallArea(nullptr, 1, 1, 0, 0, &v);
    EXPECT_EQ(v, 0.0f);
    // Unlike GetWallArea, which writes 0 for a null context, GetWall leaves its outputs as they
    // were.
    GetWall(nullptr, 0, 0, &r0, &r3, &r1, &r2);
    EXPECT_EQ(r0, 7.0f);
    EXPECT_EQ(GetRadiantZone(nullptr, -70.0f, &a), nullptr);
    EXPECT_EQ(GetRadiantZonePolygon(nullptr, -70.0f, false, 0, &a), nullptr);
    // From here on the calls have no result to compare; the test passes if they return.
    AddWall(nullptr, 0, 0, 0, 1, 1, 0.1f, 0.1f, 0, 1, 0);
    AddWallPolygon(nullptr, 0, &v, 1, 1, 0);
    SetReflactoinLevel(nullptr, 1);
    SetLfFunc(nullptr, 1);
    SetInvestigateThreads(nullptr, 4);
    SetNotification(nullptr, nullptr, 1);
    SetDirectionalChart(nullptr, true, 0, &v, 1);
    SetDefaultChart(nullptr, 0, 0, 1);
    SetPowerAp(nullptr, 20);
    SetMaxLevelOfSignal(nullptr, 100);
    SetWallOptimaze(nullptr, true);
    SetPointOptimaze(nullptr, 4, 3);
    StartInvestigate(nullptr, 0, 0, 1, 1, 1, 1, 2400, 20);
    CancelInvestigate(nullptr);
    OptimazeMapPredict(nullptr, 1, nullptr, 0);
    ClearMap(nullptr);
    FreeMap(nullptr, nullptr);
    FreeContext(nullptr);
}

TEST(Interface, EveryKindIsCreatedAndOnlyZoneKindsTakeZones)
{
    for (auto create : {&CreateMapFast, &CreateMapRadiant, &CreateMapRadiantZone}) {
        void* kind = create(10, 10, 0.5f);
        EXPECT_NE(kind, nullptr);
        // A cell size of 0 gives no context, so there is nothing to free for this call.
        EXPECT_EQ(create(10, 10, 0.0f), nullptr);
        FreeContext(kind);
    }
    Context c;
    EXPECT_FALSE(SetRadiantResolution(c.handle, 64));
    float level = -70.0f;
    EXPECT_EQ(SetRadiantZones(c.handle, &level, 1), 0);
    // Set to 3 beforehand so that the 0 written on refusal can be seen.
    int n = 3;
    EXPECT_EQ(GetRadiantZone(c.handle, level, &n), nullptr);
    EXPECT_EQ(n, 0);
}

TEST(Interface, FloorHandlesAndInvalidOnes)
{
    Context c;
    EXPECT_EQ(AddFloor(c.handle, 2.5f), 0);
    EXPECT_EQ(AddFloor(c.handle, 0.2f), 1);
    // Heights are kept in whole centimetres: 0.2 m becomes 20.
    EXPECT_EQ(impl(c.handle)->floors[1].floorHeight, 20);
    // The floors made above have handles 0 and 1. The next three calls use 5, -1 and 2, the last
    // being one past the end, and none of them may add a wall to an existing floor.
    AddWall(c.handle, 5, 1, 1, 4, 1, 0.1f, 0.1f, 0, 2, 0);
    AddWall(c.handle, -1, 1, 1, 4, 1, 0.1f, 0.1f, 0, 2, 0);
    const float square[] = {0, 0, 2, 0, 2, 2, 0, 2};
    AddWallPolygon(c.handle, 2, square, 8, 5, 0);
    for (const CFloor& f : impl(c.handle)->floors) EXPECT_TRUE(f.walls.empty());
    AddWall(c.handle, 0, 1, 1, 4, 1, 0.1f, 0.1f, 0, 2, 0.5f);
    float r0 = -1, r3 = -1, r1 = -1, r2 = -1;
    // Cells are numbered row by row, so this is row 2, column 4: 2 * 21 + 4 = 46. At 0.5 m a cell
    // that is 2 m, 1 m, a spot on the wall from 1 m to 4 m.
    GetWall(c.handle, 0, 2 * impl(c.handle)->fieldCols + 4, &r0, &r3, &r1, &r2);
    EXPECT_FLOAT_EQ(r0, 1.0f);
    EXPECT_FLOAT_EQ(r3, 1.0f);
    // An index far beyond the 273 cells of the raster overwrites the output with 0 instead of
    // keeping the old value.
    GetWall(c.handle, 0, 1 << 30, &r0, &r3, &r1, &r2);
    EXPECT_EQ(r0, 0.0f);
    // A calculation with an invalid handle leaves every floor untouched.
    StartInvestigate(c.handle, 3, 0, 2, 2, 1, 1, 2400, 20);
    EXPECT_TRUE(impl(c.handle)->trace.path.empty());
}

TEST(Interface, ThreadCountIsClamped)
{
    Context c;
    // Counts from 1 to 100 are taken as they are. Anything else becomes 1 and not the nearest
    // limit, so 101 ends as 1, not as 100.
    const std::pair<int, int> cases[] = {{0, 1}, {-5, 1}, {101, 1}, {100, 100}, {1, 1}, {8, 8}};
    for (auto [asked, set] : cases) {
        SetInvestigateThreads(c.handle, asked);
        EXPECT_EQ(impl(c.handle)->countOfThread, set) << asked;
    }
}

TEST(Interface, ReadingAreasOfTheRaster)
{
    Context c;
    int w = -1, h = -1;
    // Both border cells belong to the area: 0 to 2 m at 0.5 m a cell covers columns 0 to 4, which
    // makes 5, and 0 to 1 m covers rows 0 to 2, which makes 3.
    float* area = GetMapArea(c.handle, 0, 0, 2, 1, &w, &h);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    FreeMap(c.handle, area);
    // Both x values fall between the cell borders at 1.0 m and 1.5 m, so the area has no width;
    // the result is null and the sizes are set to 0.
    EXPECT_EQ(GetMapArea(c.handle, 1.1f, 0, 1.4f, 2, &w, &h), nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(GetMapArea(c.handle, 0, 0, 40, 2, &w, &h), nullptr);
    // Before any calculation reads see the field.
    float* map = GetMap(c.handle, &w, &h);
    ASSERT_NE(map, nullptr);
    // One cell more than the plain division: 10 / 0.5 + 1 = 21 and 6 / 0.5 + 1 = 13.
    EXPECT_EQ(w, 21);
    EXPECT_EQ(h, 13);
    FreeMap(c.handle, map);
}

TEST(Interface, OneFloorCalculationWithReflections)
{
    Context c(10.0f, 6.0f, 0.25f);
    const intptr_t f = AddFloor(c.handle, 3.0f);
    AddWall(c.handle, f, 5, 0, 5, 6, 0.2f, 0.2f, 0, 2, 0.5f);
    SetReflactoinLevel(c.handle, 1);
    SetInvestigateThreads(c.handle, 8);
    SetMaxLevelOfSignal(c.handle, 20 + 96);
    ASSERT_TRUE(SetInvestigateArea(c.handle, 0, 0, 10, 6));
    StartInvestigate(c.handle, f, f, 2.0f, 3.0f, 1.0f, 1.0f, 2400, 20);
    int w = 0, h = 0;
    float* area = GetMapArea(c.handle, 0, 0, 10, 6, &w, &h);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(w, 41);
    EXPECT_EQ(h, 25);
    // The source is in column 8, row 12, so this cell is 4 cells or 1 m away at the same height.
    // The distance term log10(1) is 0 there, and the expected value equals 20 * log10(2400) =
    // 67.604 less 20.
    EXPECT_NEAR(area[12 * w + 12], 47.604f, 0.001);  // 1 m to the right
    EXPECT_GT(area[12 * w + 30], area[12 * w + 16]); // behind the wall
    FreeMap(c.handle, area);
    float resist = -1.0f;
    GetWallArea(c.handle, 5.0f, 3.0f, 0, 0, &resist);
    EXPECT_FLOAT_EQ(resist, 0.5f);
    // A negative size gives 0, overwriting the 0.5 read just before.
    GetWallArea(c.handle, 5.0f, 3.0f, -5, 0, &resist);
    EXPECT_EQ(resist, 0.0f);
    ClearMap(c.handle);
    float* cleared = GetMap(c.handle, &w, &h);
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(cleared[i], 0.0f);
    FreeMap(c.handle, cleared);
}

TEST(Interface, DefaultChartMakesTheBackSideWeaker)
{
    Context c(10.0f, 10.0f, 0.25f);
    const intptr_t f = AddFloor(c.handle, 3.0f);
    SetDefaultChart(c.handle, 0, 0, 1.0f);
    StartInvestigate(c.handle, f, f, 5.0f, 5.0f, 1.0f, 1.0f, 2400, 20);
    int w = 0, h = 0;
    float* map = GetMap(c.handle, &w, &h);
    ASSERT_NE(map, nullptr);
    // 2 m along +x (the lobe) versus 2 m along +y (the side): about 35 dB apart (a neighbouring
    // ray's direction a few degrees off the axis may offer slightly less).
    const float lobe = map[20 * w + 28];
    // Source cell is column 20, row 20; both readings lie 8 cells or 2 m from it. The distance
    // term is the same for both and cancels out, so the difference comes from the chart alone.
    const float side = map[28 * w + 20];
    EXPECT_NEAR(side - lobe, 35.0f, 0.1);
    FreeMap(c.handle, map);
}
