// The loss model and the ray tracer: formula, walls seen, reflections, cones, store rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EngineTestSupport.h"

using enginetest::paintWall;

namespace {

// What a recording hook saw: one entry per call.
struct Visit {
    int32_t col, row;
    float wallLoss, reflectionLoss;
    int32_t level;
    int64_t extra;
};
std::vector<Visit> g_visits;

void recordHook(CSpeculationBase*, CFloor&, int64_t, int64_t, TSquare& cell, int64_t extra, float w, float f, float,
                int32_t level)
{
    g_visits.push_back(Visit{cell.col, cell.row, w, f, level, extra});
}

// A context whose one storey is ready for direct TraceCalc calls at 2400 MHz, factor 20.
struct OneStorey {
    explicit OneStorey(float width = 12.0f, float height = 1.0f, float cell = 0.5f)
        : ctx(width, height, cell)
    {
        floor = &ctx.floors[size_t(ctx.AddFlr(3.0f))];
        ctx.trace.Init(0, 0, 100, 100);
        ctx.frequencyLoss = 20.0f * std::log10(2400.0f) - 20.0f;
    }
    CSpeculation ctx;
    CFloor* floor;
};

} // namespace

TEST(LossFormula, FreeSpaceAt2400MHz)
{
    OneStorey s;
    const TSquare& origin = *s.floor->at(0, 0);
    struct Case {
        int64_t col;
        int64_t originOffset;
        float expected;
    };
    // Cells 20, 2 and 1 columns away are 10 m, 1 m and 0.5 m from the origin's centre.
    const Case cases[] = {{20, 0, 67.604f}, {2, 0, 47.604f}, {1, 0, 41.584f}, {0, 0, 7.604f}, {0, 0, 7.604f}};
    for (const Case& k : cases) {
        s.floor->Clear();
        TSquare& cell = *s.floor->at(k.col, 0);
        s.ctx.TraceCalc(*s.floor, origin.cx() + k.originOffset, origin.cy(), cell, 0, 0.0f, 0.0f, 0.0f, 0);
        EXPECT_NEAR(cell.loss, k.expected, 0.001) << k.col;
    }
    // Closer than 1 cm counts as 1 cm.
    s.floor->Clear();
    TSquare& here = *s.floor->at(3, 0);
    s.ctx.TraceCalc(*s.floor, here.cx(), here.cy(), here, 0, 0.0f, 0.0f, 0.0f, 0);
    EXPECT_NEAR(here.loss, 7.604f, 0.001);
}

TEST(LossFormula, FrequencyTermIsSetByEachCalculation)
{
    CSpeculation ctx(2.0f, 2.0f, 0.5f);
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    const std::map<float, float> expected = {{2400.0f, 47.604f}, {5000.0f, 53.979f}, {6000.0f, 55.563f}};
    for (auto [mhz, loss] : expected) {
        ctx.Calculation(f, f, 1.0f, 1.0f, 1.0f, 1.0f, mhz, 20.0f);
        EXPECT_NEAR(ctx.frequencyLoss, loss, 0.001) << mhz;
    }
}

TEST(LossFormula, WallLossModels)
{
    CSpeculation ctx(2.0f, 2.0f, 0.5f);
    struct Case {
        int32_t lf;
        float w;
        float db;
    };
    const Case cases[] = {{0, 1.0f, 15.0f}, {1, 1.0f, 6.0f}, {2, 1.0f, 8.0f}, {0, 2.0f, 19.0f}, {1, 2.0f, 9.0f},
                          {2, 2.0f, 16.0f}, {0, 0.5f, 13.0f}, {7, 1.0f, 15.0f}, {0, 0.0f, 0.0f}, {1, -1.0f, 0.0f}};
    for (const Case& k : cases) {
        ctx.SetLf(k.lf);
        EXPECT_FLOAT_EQ(ctx.WallLoss(k.w), k.db) << "lf " << k.lf << " w " << k.w;
    }
}

TEST(LossFormula, StoreRuleForDirectAndReflectedRays)
{
    OneStorey s;
    s.ctx.SetLevelReflect(1);
    paintWall(*s.floor, 4, 0, 1.0f, 0);
    TSquare& wall = *s.floor->at(4, 0);
    TSquare& open = *s.floor->at(5, 0);
    const TSquare& o = *s.floor->at(0, 0);
    // A reflected ray (level below the depth) never stores into a wall cell...
    s.ctx.TraceCalc(*s.floor, o.cx(), o.cy(), wall, 0, 0.0f, 0.0f, 0.0f, 0);
    EXPECT_EQ(wall.loss, 0.0f);
    // ...but a direct one does.
    s.ctx.TraceCalc(*s.floor, o.cx(), o.cy(), wall, 0, 0.0f, 0.0f, 0.0f, 1);
    EXPECT_GT(wall.loss, 0.0f);
    // A reflected ray never stores 10 dB or less: at 1 cm the formula gives 7.6 dB.
    s.ctx.TraceCalc(*s.floor, open.cx(), open.cy(), open, 0, 0.0f, 0.0f, 0.0f, 0);
    EXPECT_EQ(open.loss, 0.0f);
    s.ctx.TraceCalc(*s.floor, open.cx(), open.cy(), open, 0, 0.0f, 3.0f, 0.0f, 0);
    EXPECT_NEAR(open.loss, 10.604f, 0.001);
    // The smaller value is kept, a larger one ignored.
    s.ctx.TraceCalc(*s.floor, o.cx(), o.cy(), open, 0, 0.0f, 0.0f, 0.0f, 1);
    EXPECT_NEAR(open.loss, 10.604f, 0.001);
    // Power is subtracted, and a direct ray may store any value.
    s.ctx.SetPower(50.0f);
    s.ctx.TraceCalc(*s.floor, o.cx(), o.cy(), open, 0, 0.0f, 0.0f, 0.0f, 1);
    EXPECT_NEAR(open.loss, 20.0f * std::log10(2.5f) + 47.604f - 50.0f, 0.001);
}

// Walls drawn by hand on a one-row floor: letters are wall cells, equal letters one resist class
// of value 1 (A) or 2 (B); the ray runs left to right from the first cell.
TEST(TraceLine, WallsSeenRule)
{
    struct Case {
        std::string row;
        float expected;
    };
    const Case cases[] = {
        {"...AAA....", 1.0f},   // a thick wall counts once
        {"...AB.....", 3.0f},   // touching walls of different classes both count
        {"...AA.....", 1.0f},   // same class touching: once
        {"...A.A....", 2.0f},   // same class with an open cell between: twice
        {"..A..B..A.", 4.0f},   // three crossings
        {"..........", 0.0f},
    };
    for (const Case& k : cases) {
        OneStorey s(float(k.row.size()) * 0.5f, 0.5f, 0.5f);
        for (size_t i = 0; i < k.row.size(); ++i) {
            if (k.row[i] == 'A') paintWall(*s.floor, int64_t(i), 0, 1.0f, 0);
            if (k.row[i] == 'B') paintWall(*s.floor, int64_t(i), 0, 2.0f, 1);
        }
        g_visits.clear();
        const TSquare& a = *s.floor->at(0, 0);
        const TSquare& b = *s.floor->at(int64_t(k.row.size()) - 1, 0);
        EXPECT_TRUE(s.ctx.TraceLine(recordHook, *s.floor, a.cx(), a.cy(), b.cx(), b.cy(), 0.0f, 0.0f, 0, 0, 0.0f));
        ASSERT_EQ(g_visits.size(), k.row.size() - 1) << k.row;  // the origin cell is never computed
        EXPECT_EQ(g_visits.front().col, 1);
        EXPECT_FLOAT_EQ(g_visits.back().wallLoss, k.expected) << k.row;
    }
}

TEST(TraceLine, DirectRayStopsAboveTheCeiling)
{
    OneStorey s(20.0f, 0.5f, 0.5f);
    s.ctx.SetMaxGood(50.0f);
    const TSquare& a = *s.floor->at(0, 0);
    const TSquare& b = *s.floor->at(s.floor->cols - 1, 0);
    EXPECT_FALSE(s.ctx.TraceLine(CSpeculationBase::stTraceCalc, *s.floor, a.cx(), a.cy(), b.cx(), b.cy(), 0.0f, 0.0f, 0, 0,
                                 0.0f));
    // 20 log10(d) + 47.6 passes 50 dB beyond 1.32 m: the cell at 1.5 m is the last one stored.
    EXPECT_GT(s.floor->at(3, 0)->loss, 50.0f);
    EXPECT_LT(s.floor->at(2, 0)->loss, 50.0f);
    for (int64_t c = 4; c < s.floor->cols; ++c) EXPECT_EQ(s.floor->at(c, 0)->loss, 0.0f) << c;
}

TEST(TraceCone, WidthFollowsTheCellSize)
{
    const std::map<float, int32_t> cases = {{0.40f, 1}, {0.41f, 0}, {0.10f, 2}, {0.08f, 3}, {0.05f, 4}};
    for (auto [cell, width] : cases) {
        CSpeculation ctx(4.0f, 4.0f, cell);
        EXPECT_EQ(ctx.ConeWidth(), width) << cell;
    }
}

TEST(TraceCone, WidensByOneCellEachSideEveryTwoSteps)
{
    OneStorey s(4.0f, 2.0f, 0.1f);  // cone width 2
    g_visits.clear();
    const TSquare& a = *s.floor->at(0, 10);
    const TSquare& b = *s.floor->at(30, 10);
    s.ctx.TraceCone(recordHook, *s.floor, a.cx(), a.cy(), b.cx(), b.cy(), 0.0f, 0.0f, 0, 0, 0.0f);
    std::map<int32_t, int> perColumn;
    for (const Visit& v : g_visits) ++perColumn[v.col];
    EXPECT_EQ(perColumn[1], 1);
    EXPECT_EQ(perColumn[2], 3);
    EXPECT_EQ(perColumn[3], 3);
    EXPECT_EQ(perColumn[4], 5);
    EXPECT_EQ(perColumn[20], 5);
    // A cone's start cell wall is not counted again.
    OneStorey w(4.0f, 2.0f, 0.1f);
    paintWall(*w.floor, 0, 10, 1.0f, 0);
    paintWall(*w.floor, 1, 10, 1.0f, 0);
    g_visits.clear();
    w.ctx.TraceCone(recordHook, *w.floor, a.cx(), a.cy(), b.cx(), b.cy(), 0.0f, 0.0f, 0, 0, 0.0f);
    EXPECT_EQ(g_visits.front().wallLoss, 0.0f);
}

TEST(Reflect, LossPerCoefficient)
{
    // Whole dB, cut short: 0.32 (brick) is 4.95 dB and costs 4.
    const std::map<float, float> cases = {{0.5f, 3.0f}, {0.3f, 5.0f}, {0.1f, 10.0f}, {0.9f, 0.0f}, {1.0f, 0.0f},
                                          {0.32f, 4.0f}};
    for (auto [coefficient, db] : cases) {
        OneStorey s(6.0f, 6.0f, 0.5f);
        s.floor->walls.push_back(TVector{25, 275, 575, 275});
        for (int64_t c = 0; c < s.floor->cols; ++c) paintWall(*s.floor, c, 5, 1.0f, 0, coefficient, 0);
        g_visits.clear();
        const TSquare& prev = *s.floor->at(3, 4);
        const TSquare& wall = *s.floor->at(4, 5);
        s.ctx.Reflect(recordHook, *s.floor, 25, 25, 475, 475, prev, wall, 636, 0, 0.0f, 2.0f, 0.0f);
        ASSERT_FALSE(g_visits.empty()) << coefficient;
        for (const Visit& v : g_visits) {
            EXPECT_FLOAT_EQ(v.reflectionLoss, 2.0f + db) << coefficient;
            // The way so far (636 cm) and on to the wall cell's centre (225, 275): 320 cm.
            EXPECT_EQ(v.extra, 636 + 320);
            EXPECT_LE(v.row, 5) << "the mirrored ray goes back up";
        }
    }
}

TEST(Reflect, ReferenceLineInOneCellDoesNotReflect)
{
    OneStorey s(6.0f, 6.0f, 0.5f);
    // Both ends of the wall's reference line are the same cell centre: no direction to mirror in.
    s.floor->walls.push_back(TVector{275, 275, 275, 275});
    paintWall(*s.floor, 5, 5, 1.0f, 0, 0.5f, 0);
    g_visits.clear();
    s.ctx.Reflect(recordHook, *s.floor, 25, 25, 525, 525, *s.floor->at(4, 4), *s.floor->at(5, 5), 700, 0, 0.0f,
                  0.0f, 0.0f);
    EXPECT_TRUE(g_visits.empty());
    // Nor does a cell whose wall id is beyond the list.
    s.floor->at(5, 5)->wallId = 3;
    s.ctx.Reflect(recordHook, *s.floor, 25, 25, 525, 525, *s.floor->at(4, 4), *s.floor->at(5, 5), 700, 0, 0.0f,
                  0.0f, 0.0f);
    EXPECT_TRUE(g_visits.empty());
}

TEST(Reflect, StraightBackAlongYRunsToTheRasterEdge)
{
    OneStorey s(4.0f, 8.0f, 0.5f);
    // A horizontal wall on row 12; the incident ray comes straight down column 3.
    s.floor->walls.push_back(TVector{25, 625, 375, 625});
    for (int64_t c = 0; c < s.floor->cols; ++c) paintWall(*s.floor, c, 12, 1.0f, 0, 0.5f, 0);
    g_visits.clear();
    const TSquare& wall = *s.floor->at(3, 12);
    s.ctx.Reflect(recordHook, *s.floor, wall.cx(), 25, wall.cx(), wall.cy(), *s.floor->at(3, 11), wall, 600, 0, 0.0f, 0.0f,
                  0.0f);
    std::vector<int32_t> centreRows;
    for (const Visit& v : g_visits)
        if (v.col == 3) centreRows.push_back(v.row);
    ASSERT_FALSE(centreRows.empty());
    EXPECT_EQ(centreRows.front(), 11);
    EXPECT_EQ(centreRows.back(), 0);
    EXPECT_EQ(centreRows.size(), 12u);
}

// Two facing mirrors (coefficient 0.5, 3 dB a bounce) on a 0.5 m raster, so reflected rays are
// plain lines: a ray may bounce as often as the depth it starts with allows, and no more.
TEST(Reflect, DepthLimitsTheNumberOfBounces)
{
    struct Case {
        int32_t level;
        std::set<float> bounceLosses;
    };
    const Case cases[] = {{0, {0.0f}}, {1, {0.0f, 3.0f}}, {2, {0.0f, 3.0f, 6.0f}}};
    for (const Case& k : cases) {
        OneStorey s(12.0f, 6.0f, 0.5f);
        ASSERT_EQ(s.ctx.ConeWidth(), 0);
        s.floor->walls.push_back(TVector{125, 25, 125, 575});
        s.floor->walls.push_back(TVector{2025, 25, 2025, 575});
        for (int64_t r = 0; r < s.floor->rows; ++r) {
            paintWall(*s.floor, 2, r, 1.0f, 0, 0.5f, 0);
            paintWall(*s.floor, 20, r, 1.0f, 0, 0.5f, 1);
        }
        g_visits.clear();
        const TSquare& a = *s.floor->at(10, 2);
        const TSquare& b = *s.floor->at(23, 5);
        s.ctx.TraceLine(recordHook, *s.floor, a.cx(), a.cy(), b.cx(), b.cy(), 0.0f, 0.0f, 0, k.level, 0.0f);
        std::set<float> seen;
        for (const Visit& v : g_visits) seen.insert(v.reflectionLoss);
        EXPECT_EQ(seen, k.bounceLosses) << "depth " << k.level;
    }
}

TEST(Calculation, FreeSpaceEveryCellEqualsTheFormula)
{
    for (float calcHeight : {1.0f, 2.2f}) {
        CSpeculation ctx(10.0f, 6.0f, 0.25f);
        CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
        ctx.SetCountOfThread(4);
        ctx.Calculation(f, f, 3.1f, 2.6f, 1.0f, calcHeight, 2400.0f, 20.0f);
        const TSquare& a = *ctx.field.at(12, 10);
        EXPECT_EQ(a.loss, 1.0f);
        const double h = double(ctx.trace.path[0].height);
        for (int32_t r = 0; r < f.rows; ++r) {
            for (int32_t c = 0; c < f.cols; ++c) {
                const TSquare& cell = *f.at(c, r);
                if (c == 12 && r == 10) {
                    EXPECT_EQ(cell.loss, 0.0f);
                    continue;
                }
                const float expected = ctx.PathLoss(double(a.cx() - cell.cx()), double(a.cy() - cell.cy()), h, 0, 0.0f);
                ASSERT_EQ(cell.loss, expected) << c << "," << r << " at " << calcHeight;
            }
        }
    }
}

TEST(Calculation, ReflectionDepthZeroNeverReflects)
{
    std::vector<float> without, with;
    for (int level : {0, 1}) {
        CSpeculation ctx(12.0f, 8.0f, 0.1f);
        CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
        ctx.AddWallV(f, 1.0f, 6.0f, 11.0f, 6.0f, 0.2f, 0.2f, 0.0f, 2.0f, 0.9f);
        ctx.AddWallV(f, 6.0f, 1.0f, 6.0f, 5.0f, 0.1f, 0.1f, 0.0f, 3.0f, 0.0f);
        ctx.SetLevelReflect(level);
        ctx.Calculation(f, f, 3.0f, 3.0f, 1.0f, 1.0f, 2400.0f, 20.0f);
        (level == 0 ? without : with) = enginetest::losses(f);
    }
    int improved = 0;
    for (size_t i = 0; i < without.size(); ++i) {
        if (without[i] == 0.0f) continue;
        EXPECT_LE(with[i], without[i]) << i;
        if (with[i] < without[i]) ++improved;
    }
    EXPECT_GT(improved, 0);
}

TEST(Calculation, AnyNumberOfWorkersGivesTheOneWorkerRasterBitForBit)
{
    // Workers take the perimeter in runs and meet in the cells their rays and reflections share;
    // whoever comes first, every cell must end as one worker leaves it. Counts below, at and above
    // the cores a machine has, odd ones that split the perimeter unevenly, and a rerun, since which
    // worker comes first changes from run to run.
    struct Case {
        const char* name;
        float cell;
        float mhz;
        int reflections;
        int lossModel;
        bool pattern;
    };
    const Case cases[] = {
        {"20 cm, 5 GHz, two reflections, pattern", 0.2f, 5000.0f, 2, 0, true},
        {"15 cm, 5 GHz, one reflection, the planning's loss model", 0.15f, 5000.0f, 1, 2, false},
        {"35 cm, 2.4 GHz, no reflection, pattern", 0.35f, 2400.0f, 0, 1, true},
    };
    for (const Case& k : cases) {
        CSpeculation ctx(40.0f, 25.0f, k.cell);
        CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
        enginetest::addOffice(ctx, f);
        ctx.SetLevelReflect(k.reflections);
        ctx.SetLf(k.lossModel);
        if (k.pattern) ctx.SetDefaltChart(30.0f, 10.0f, 1.0f);
        auto run = [&](int threads) {
            f.Clear();
            ctx.SetCountOfThread(threads);
            ctx.Calculation(f, f, 12.3f, 11.7f, 2.5f, 1.0f, k.mhz, 20.0f);
            return enginetest::losses(f);
        };
        const std::vector<float> one = run(1);
        const size_t computed = size_t(std::count_if(one.begin(), one.end(), [](float v) { return v != 0.0f; }));
        EXPECT_GT(computed, one.size() * 9 / 10) << k.name;
        for (int threads : {2, 3, 4, 7, 8, 16, 8}) {
            const std::vector<float> many = run(threads);
            ASSERT_EQ(many.size(), one.size());
            size_t different = 0;
            for (size_t i = 0; i < one.size(); ++i) different += many[i] != one[i];
            EXPECT_EQ(different, 0u) << k.name << ", " << threads << " workers";
        }
    }
}

TEST(Calculation, HeightsBeyondTheFloorComputeNothing)
{
    CSpeculation ctx(5.0f, 5.0f, 0.5f);
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(1.5f))];
    ctx.Calculation(f, f, 2.0f, 2.0f, 2.0f, 1.0f, 2400.0f, 20.0f);
    for (float v : enginetest::losses(f)) EXPECT_EQ(v, 0.0f);
    ctx.Calculation(f, f, 2.0f, 2.0f, 1.0f, 1.6f, 2400.0f, 20.0f);
    for (float v : enginetest::losses(f)) EXPECT_EQ(v, 0.0f);
    // A source beyond the field likewise.
    ctx.Calculation(f, f, 50.0f, 2.0f, 1.0f, 1.0f, 2400.0f, 20.0f);
    for (float v : enginetest::losses(f)) EXPECT_EQ(v, 0.0f);
    // The plane at 0 under a source at 1 m: the per-cell pattern hook with a distance of -100.
    ctx.Calculation(f, f, 2.0f, 2.0f, 1.0f, 0.0f, 2400.0f, 20.0f);
    EXPECT_EQ(ctx.trace.distance, -100);
    EXPECT_GT(f.at(0, 0)->loss, 0.0f);
}

TEST(CSpeculationBase, InvestigationArea)
{
    CSpeculation ctx(10.0f, 10.0f, 0.5f);
    const TInvestigateArea whole = ctx.area;
    EXPECT_FALSE(ctx.SetInvestigateAreaV(1.0f, 1.0f, 1.2f, 5.0f));  // one column
    EXPECT_FALSE(ctx.SetInvestigateAreaV(1.0f, 1.0f, 5.0f, 1.3f));  // one row
    EXPECT_FALSE(ctx.SetInvestigateAreaV(1.0f, 1.0f, 50.0f, 5.0f)); // beyond the field
    EXPECT_EQ(ctx.area.width, whole.width);
    EXPECT_TRUE(ctx.SetInvestigateAreaV(4.0f, 3.0f, 1.0f, 1.0f));
    EXPECT_EQ(ctx.area.x, 2);
    EXPECT_EQ(ctx.area.y, 2);
    EXPECT_EQ(ctx.area.width, 7);
    EXPECT_EQ(ctx.area.height, 5);
}

TEST(CSpeculationBase, CrossLineCases)
{
    double x = -1, y = -1;
    EXPECT_TRUE(CSpeculationBase::CrossLine(0, 0, 10, 10, 0, 10, 10, 0, &x, &y));
    EXPECT_DOUBLE_EQ(x, 5.0);
    EXPECT_DOUBLE_EQ(y, 5.0);
    x = y = -1;
    EXPECT_FALSE(CSpeculationBase::CrossLine(0, 0, 4, 4, 0, 10, 10, 9, &x, &y));
    EXPECT_EQ(x, -1.0);
    EXPECT_TRUE(CSpeculationBase::CrossLine(0, 0, 10, 0, 5, 0, 20, 0, &x, &y));  // collinear, overlapping
    EXPECT_EQ(x, -1.0);
    EXPECT_FALSE(CSpeculationBase::CrossLine(0, 0, 10, 0, 11, 0, 20, 0, &x, &y));
    EXPECT_FALSE(CSpeculationBase::CrossLine(0, 0, 10, 0, 0, 1, 10, 1, &x, &y));  // parallel apart
}

// A mirror (reflection 1, no loss) above a wall that blocks the direct way: behind the wall every
// cell a reflected ray reaches holds the free-space loss over the distance from the source's
// mirror image. With plain rays (0.5 m cells) some cells are missed and keep the blocked direct
// value, far above.
TEST(Reflect, MirrorWallGivesTheImageSourceDistance)
{
    CSpeculation ctx(12.0f, 7.0f, 0.5f);
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    // Mirror along y = 6.25 m, the centres of row 12; the blocker across x = 5 m up to y = 3.5 m.
    ctx.AddWallV(f, 0.0f, 6.25f, 12.0f, 6.25f, 0.3f, 0.3f, 0.0f, 15.0f, 1.0f);
    ctx.AddWallV(f, 5.0f, 0.0f, 5.0f, 3.5f, 0.5f, 0.5f, 0.0f, 15.0f, 0.0f);
    ctx.SetLevelReflect(1);
    ctx.Calculation(f, f, 2.25f, 2.25f, 1.0f, 1.0f, 2400.0f, 20.0f);
    const TSquare& a = *ctx.field.at(4, 4);
    const double imageY = 2.0 * 625.0 - double(a.cy());
    int reached = 0, cells = 0;
    for (int64_t r = 2; r <= 6; ++r) {
        for (int64_t c = 16; c <= 22; ++c) {
            const TSquare& cell = *f.at(c, r);
            const float image = ctx.PathLoss(double(cell.cx() - a.cx()), double(cell.cy()) - imageY, 0.0, 0, 0.0f);
            ++cells;
            if (std::fabs(cell.loss - image) <= 0.02f)
                ++reached;
            else
                EXPECT_GT(cell.loss, image + 20.0f) << c << "," << r;
        }
    }
    EXPECT_GE(reached * 2, cells) << reached << " of " << cells;
}

// A directional antenna at the height of the plane: 5 m ahead and 5 m behind differ by the
// pattern's front-to-back ratio (25 dB), whichever hook traces them.
TEST(Calculation, DirectionalAntennaKeepsItsBack)
{
    std::vector<float> h(360), v(360);
    for (int i = 0; i < 360; ++i) {
        const double off = std::min(i, 360 - i);
        h[size_t(i)] = float(-8.0 + std::min(12.0 * (off / 70.0) * (off / 70.0), 25.0));
        v[size_t(i)] = float(-8.0 + std::min(12.0 * (off / 60.0) * (off / 60.0), 25.0));
    }
    for (float sourceHeight : {1.0f, 2.0f}) {
        CSpeculation ctx(12.0f, 1.0f, 0.5f);
        CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
        ctx.SetDirectChart(true, 0.0f, h.data(), 360);
        ctx.SetDirectChart(false, 0.0f, v.data(), 360);
        ctx.Calculation(f, f, 6.25f, 0.25f, sourceHeight, 1.0f, 2400.0f, 20.0f);
        const float front = f.at(22, 0)->loss;
        const float back = f.at(2, 0)->loss;
        // Level, the full ratio; 1 m above the plane the back stays at its floor while the front
        // loses the vertical cut's 12 (12/60)^2 = 0.48 dB at 11.3 degrees down (one degree on).
        const float ratio = sourceHeight == 1.0f ? 25.0f : 25.0f - 0.48f;
        EXPECT_NEAR(back - front, ratio, 0.05f) << sourceHeight;
    }
}
