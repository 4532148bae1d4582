// The shortcuts of the loss calculation against the plain formula, and the cross-floor fans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "CSpeculationRotation2.h"
#include "EngineTestSupport.h"
#include "Log10Bound.h"

namespace {

// Every ray works out its loss with the full formula and offers it to the cell: the calculation
// as it is without a bound or a remembered distance term.
class PlainLossSpeculation : public CSpeculation {
public:
    using CSpeculation::CSpeculation;
    // The grouping of the float additions is part of the result: float sums depend on their order,
    // and the rasters are compared bit for bit.
    void TraceCalc(CFloor& floor, int64_t x, int64_t y, TSquare& cell, int64_t extra, float wallLoss,
                   float reflectionLoss, float pattern, int32_t level) override
    {
        const float l = plainLoss(floor, x, y, cell, extra, wallLoss);
        StoreLoss(cell, pattern + ((reflectionLoss + l) - power), level);
    }
    void TraceCalcMulti(CFloor& floor, int64_t x, int64_t y, TSquare& cell, int64_t extra, float wallLoss,
                        float reflectionLoss, float pattern, int32_t level) override
    {
        const float l = plainLoss(floor, x, y, cell, extra, wallLoss);
        // At the level equal to levelReflect the pattern is worked out here, from the direction
        // between the ray's origin and the cell, and the power is taken off. At other levels the
        // pattern argument is added as handed in, with no power subtracted in this method.
        const float v = level == levelReflect
                            ? (reflectionLoss + l) + (ClacMult(cell.cx() - x, cell.cy() - y, trace.distance) - power)
                            : (reflectionLoss + l) + pattern;
        StoreLoss(cell, v, level);
    }

private:
    // Works in centimetres and turns to metres just before the logarithm. With dx = 300, dy = 400
    // and no height difference, d is 500 and the distance term is log10(5); an extra distance of
    // 250 makes it log10(7.5). The extra is added to the finished slant distance, not under the
    // root.
    float plainLoss(CFloor& floor, int64_t x, int64_t y, const TSquare& cell, int64_t extra, float wallLoss) const
    {
        const SInfoFloor* info = trace.GetInfoByFloor(floor.index);
        // A floor the current trace knows nothing about contributes no loss of its own; the
        // callers still add reflection, pattern and power.
        if (!info) return 0.0f;
        const double dx = double(x - cell.cx()), dy = double(y - cell.cy()), h = double(info->height);
        // At least 1 cm, so that a cell at the very origin of the ray gives log10(0.01) = -2 and
        // not the logarithm of zero.
        const double d = std::max(1.0, std::sqrt(dx * dx + dy * dy + h * h));
        // The terms are summed in double and rounded to float once, at the end. Rounding them one
        // by one could change the last bit and break the comparison with the engine.
        return static_cast<float>(double(WallLoss(wallLoss)) +
                                  double(distanceFactor) * std::log10((d + double(extra)) / 100.0) +
                                  double(frequencyLoss));
    }
};

// One set of settings, run through both the engine's context and the plain one so that the loss
// hooks are the one difference between the two.
struct ShortcutCase {
    int32_t reflections;
    int32_t model;
    bool chart;
    float sourceHeight; // 1 m is the plane predicted: the hook without the vertical pattern
    int threads;
};

// Runs four calculations on one context and returns a raster for each. Reusing the context
// matters: a fresh one per source could not show values carried over from an earlier calculation.
template <class Context>
std::vector<std::vector<float>> officeRasters(const ShortcutCase& k)
{
    Context ctx(40.0f, 25.0f, 0.25f);
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    enginetest::addOffice(ctx, f);
    ctx.SetLevelReflect(k.reflections);
    ctx.SetLf(k.model);
    if (k.chart) ctx.SetDefaltChart(30.0f, 10.0f, 1.0f);
    ctx.SetCountOfThread(k.threads);
    ctx.SetPower(3.0f);
    std::vector<std::vector<float>> out;
    // A second source, then the first again at another height, and one more run over what the
    // last one left: whatever the context remembers between calculations must not leak into
    // another's results.
    const float sources[][3] = {{12.3f, 11.7f, k.sourceHeight}, {31.0f, 4.2f, k.sourceHeight},
                                {12.3f, 11.7f, k.sourceHeight + 0.4f}};
    for (const auto& s : sources) {
        // The first three runs start from emptied floors, so their rasters hold nothing but their
        // own results.
        for (CFloor& floor : ctx.floors) floor.Clear();
        ctx.Calculation(f, f, s[0], s[1], s[2], 1.0f, 5000.0f, 20.0f);
        out.push_back(enginetest::losses(f));
    }
    // No Clear comes before this run, so its offers meet cells that already hold a loss. The
    // frequency changes too, from 5000 to 2400, which would expose a remembered term tied to the
    // old one.
    ctx.Calculation(f, f, 20.0f, 20.0f, k.sourceHeight, 1.0f, 2400.0f, 20.0f);
    out.push_back(enginetest::losses(f));
    return out;
}

} // namespace

TEST(Log10BoundOracle, OnTheirSideOfTheLogarithmAndCloseToIt)
{
    std::vector<double> xs;
    // Every distance the engine asks for in whole centimetres over 0 to 2 km, as (d + extra) / 100.
    for (int64_t cm = 100; cm <= 200000; ++cm) xs.push_back(double(cm) / 100.0);
    // Slot and power-of-two edges, and their neighbours.
    for (int e = -30; e <= 30; ++e) {
        // The upper end is included: k = 1024 gives 1 + 1 = 2, the start of the next power of two,
        // while k = 512 with e = 0 gives 1.5.
        for (int k = 0; k <= 1024; k += 1) {
            const double x = std::ldexp(1.0 + double(k) / 1024.0, e);
            // A bound that looks its value up by slot changes right at an edge, so the closest
            // doubles below and above are tried as well.
            xs.insert(xs.end(), {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300)});
        }
    }
    // The fixed seed keeps the drawn values the same from run to run, so a failure can be
    // repeated.
    std::mt19937_64 random(21);
    std::uniform_real_distribution<double> exponent(-300.0, 300.0);
    for (int i = 0; i < 200000; ++i) xs.push_back(std::pow(10.0, exponent(random)));
    xs.push_back(std::numeric_limits<double>::max());
    // For a double, min is the smallest positive normal number, not the most negative one.
    xs.push_back(std::numeric_limits<double>::min());

    double widest = 0.0;
    for (double x : xs) {
        const double exact = std::log10(x);
        const double below = Log10Bound::below(x);
        const double above = Log10Bound::above(x);
        // Equality is allowed on both sides, since a bound may hit the logarithm exactly.
        ASSERT_LE(below, exact) << x;
        ASSERT_GE(above, exact) << x;
        // Gathers the largest gap on either side over the whole list, because bounds that are
        // correct but loose would make the shortcut useless.
        widest = std::max({widest, exact - below, above - exact});
    }
    // Multiplied by a distance factor of 20, for example, this gap stays below 0.01 dB.
    EXPECT_LT(widest, 5e-4);

    // Nothing to bound: the bounds are infinite, which never decides anything.
    for (double x : {0.0, -0.0, -1.0, std::numeric_limits<double>::denorm_min(),
                     std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(Log10Bound::below(x), -std::numeric_limits<double>::infinity()) << x;
        EXPECT_EQ(Log10Bound::above(x), std::numeric_limits<double>::infinity()) << x;
    }
}

TEST(LossShortcuts, RastersEqualThePlainFormulaBitForBit)
{
    // In field order: reflections, model, chart, source height, threads. The 1.0 m case puts the
    // source at the height of the predicted plane, and the 4 and 8 thread cases repeat the
    // comparison with the work shared out.
    const ShortcutCase cases[] = {
        {1, 2, false, 2.5f, 1}, {2, 2, true, 2.5f, 1}, {1, 0, true, 1.0f, 1},
        {0, 1, false, 2.5f, 4}, {1, 2, true, 2.5f, 8},
    };
    for (const ShortcutCase& k : cases) {
        const auto fast = officeRasters<CSpeculation>(k);
        const auto plain = officeRasters<PlainLossSpeculation>(k);
        ASSERT_EQ(fast.size(), plain.size());
        for (size_t run = 0; run < fast.size(); ++run) {
            // Must hold before the loop below, which reads both rasters with one index.
            ASSERT_EQ(fast[run].size(), plain[run].size());
            // Differences are counted and reported once per run, rather than as one failure for
            // every cell.
            size_t computed = 0, different = 0;
            for (size_t i = 0; i < fast[run].size(); ++i) {
                // Bit for bit: the same float, not merely a close one.
                if (std::memcmp(&fast[run][i], &plain[run][i], sizeof(float)) != 0) ++different;
                if (plain[run][i] != 0.0f) ++computed;
            }
            EXPECT_EQ(different, 0u) << "reflections " << k.reflections << " model " << k.model << " chart "
                                     << k.chart << " height " << k.sourceHeight << " threads " << k.threads
                                     << " run " << run;
            // Two empty rasters would also be equal, so more than half of the cells must hold a
            // computed loss.
            EXPECT_GT(computed, fast[run].size() / 2) << run;
        }
    }
}

TEST(LossShortcuts, HookCalledAloneStillStoresTheFormula)
{
    // Straight calls from outside a calculation, also from the source of the last calculation
    // with an extra distance, where nothing is remembered for them.
    CSpeculation ctx(10.0f, 10.0f, 0.5f);
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    // Sets up the trace data, frequency and distance values that the hook reads; the floors are
    // then emptied so that the losses checked come from the straight calls.
    ctx.Calculation(f, f, 5.0f, 5.0f, 2.0f, 1.0f, 2400.0f, 20.0f);
    const auto a = ctx.CalcSquareF(5.0f, 5.0f);
    const TSquare& source = *f.at(a.col, a.row);
    for (CFloor& floor : ctx.floors) floor.Clear();
    struct Call {
        int64_t col, row, extra;
        float walls, reflection;
        int32_t level;
    };
    // The last call repeats the first cell with 40 cm of extra distance, so a distance term
    // remembered for the cell alone would give the wrong value.
    const Call calls[] = {{3, 4, 0, 0.0f, 0.0f, 0}, {15, 2, 250, 1.5f, 6.0f, 0}, {19, 19, 0, 3.0f, 0.0f, 0},
                          {3, 4, 40, 0.0f, 0.0f, 0}};
    for (const Call& c : calls) {
        TSquare& cell = *f.at(c.col, c.row);
        ctx.TraceCalcMulti(f, source.cx(), source.cy(), cell, c.extra, c.walls, c.reflection, 0.0f, c.level);
        // The height of 100 is the source's 2 m less the plane's 1 m, in centimetres. For column
        // 3, row 4, seen from the source in column 10, row 10, the offsets are 7 * 50 = 350 and 6
        // * 50 = 300. The additions are grouped as the hook groups them, since the comparison is
        // exact.
        const float expected =
            (c.reflection + ctx.PathLoss(double(source.cx() - cell.cx()), double(source.cy() - cell.cy()), 100.0, c.extra,
                                         c.walls)) +
            (ctx.ClacMult(cell.cx() - source.cx(), cell.cy() - source.cy(), ctx.trace.distance) - ctx.power);
        EXPECT_EQ(cell.loss, expected) << c.col << "," << c.row << " extra " << c.extra;
        // Back to the empty state, so the second call on this cell does not compete with the loss
        // stored by the first.
        cell.loss = 0.0f;
    }
}

namespace {

// Guards the list below, which the callback fills while workers are running.
std::mutex g_fanReportMutex;
std::vector<std::pair<int, int>> g_fanReports;
void recordFanProgress(int total, int done, float*)
{
    std::lock_guard<std::mutex> lock(g_fanReportMutex);
    g_fanReports.emplace_back(total, done);
}

} // namespace

TEST(CrossFloorFans, WorkersTakeSmallFansOnceEachAndProgressEndsAtTheTotal)
{
    for (int threads : {1, 3, 8}) {
        for (const auto& source : {std::pair{1.0f, 1.0f}, std::pair{9.5f, 6.0f}}) {
            // Records the stretch of perimeter positions given to a worker as a pair of first and
            // end, where the end itself no longer belongs to the stretch.
            enginetest::SectorRecorder<CSpeculation> ctx(12.0f, 8.0f, 0.25f);
            CFloor& ground = ctx.floors[size_t(ctx.AddFlr(2.5f))];
            CFloor& top = ctx.floors[size_t(ctx.AddFlr(2.5f))];
            ctx.AddWallV(top, 3.0f, 0.0f, 3.0f, 8.0f, 0.2f, 0.2f, 0.0f, 2.0f, 0.3f);
            ctx.SetCountOfThread(threads);
            {
                std::lock_guard<std::mutex> lock(g_fanReportMutex);
                g_fanReports.clear();
            }
            ctx.SetProgressFunc(recordFanProgress, 7);
            ctx.Calculation(top, ground, source.first, source.second, 2.0f, 1.0f, 2400.0f, 20.0f);
            // The callback is taken off before its reports are read.
            ctx.SetProgressFunc(nullptr, 0);

            const int32_t total = ctx.PerimeterTotal();
            // Workers may take their stretches in any order. Once sorted, each must begin where
            // the one before ended, which rules out both gaps and overlaps up to the total.
            std::sort(ctx.shares.begin(), ctx.shares.end());
            int32_t expectedStart = 0;
            for (const auto& [first, end] : ctx.shares) {
                EXPECT_EQ(first, expectedStart) << threads;
                EXPECT_GT(end, first);
                expectedStart = end;
            }
            EXPECT_EQ(expectedStart, total) << threads;
            // A single worker gets the whole perimeter in one stretch. With more workers there are
            // kFansPerWorker stretches for each, so 8 threads give 8 times that number.
            EXPECT_EQ(ctx.shares.size(), size_t(threads * (threads == 1 ? 1 : CSpeculationBase::kFansPerWorker)));
            for (float v : enginetest::losses(top)) EXPECT_GT(v, 0.0f);

            ASSERT_FALSE(g_fanReports.empty()) << threads;
            int last = -1;
            for (const auto& [t, done] : g_fanReports) {
                EXPECT_EQ(t, total);
                EXPECT_GE(done, 0);
                EXPECT_LE(done, total);
                // The reporting step is 7, so reports fall on its multiples, apart from those
                // within the last few positions before the total.
                EXPECT_TRUE(done % 7 == 0 || done > total - 3) << done;
                // With several workers, reports can reach the list out of order, so rising values
                // are asked for with one thread only.
                if (threads == 1) {
                    EXPECT_GE(done, last);
                }
                // The highest value is kept, not the latest one, for the same reason: the report
                // with the total need not be the last to arrive.
                last = std::max(last, done);
            }
            EXPECT_EQ(last, total) << threads;
        }
    }
}

TEST(CrossFloorFans, FansAreCutToEqualCostNotEqualLength)
{
    // From a source near the top left corner, the cells lie mostly towards the far sides: fans
    // there must be narrow and the ones along the near sides wide, or one worker does most of it.
    CSpeculation ctx(40.0f, 20.0f, 0.25f);
    const auto a = ctx.CalcSquareF(1.0f, 1.0f);
    const TSquare& source = *ctx.field.at(a.col, a.row);
    const int32_t total = ctx.PerimeterTotal();
    const std::vector<int32_t> ends = ctx.FanBounds(source, 8);
    // Eight fans need nine bounds, the start of the first and the end of each.
    ASSERT_EQ(ends.size(), 9u);
    EXPECT_EQ(ends.front(), 0);
    EXPECT_EQ(ends.back(), total);
    // Strictly rising bounds mean that no fan is empty.
    for (size_t i = 1; i < ends.size(); ++i) EXPECT_GT(ends[i], ends[i - 1]) << i;
    auto fanLength = [&](int32_t position) {
        // Finds the first bound greater than the position, which ends its fan; the bound before it
        // is the start. A position on a bound belongs to the fan starting there. The position must
        // be below the total, or there would be no such bound.
        const auto it = std::upper_bound(ends.begin(), ends.end(), position);
        return *it - *(it - 1);
    };
    // Here w is 161 and h is 81. The top and right sides take 161 + 81 - 2 = 240 positions, and 80
    // more reach the middle of the bottom side at 320.
    const int32_t w = ctx.area.width, h = ctx.area.height;
    // Position 0 starts the near top side; w + h - 2 + w / 2 lies in the middle of the far bottom.
    EXPECT_GT(fanLength(0), 3 * fanLength(w + h - 2 + w / 2));

    // Fewer positions than fans, and no perimeter at all: equal stretches as before.
    const std::vector<int32_t> many = ctx.FanBounds(source, total + 5);
    // Asking for total + 5 fans gives total + 6 bounds. There are more fans than positions, so
    // some are empty and the bounds may repeat, which is why the order is checked without
    // demanding a strict rise.
    EXPECT_EQ(many.size(), size_t(total) + 6);
    EXPECT_EQ(many.back(), total);
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
}

TEST(ContextClear, WorkersClearEveryCellOfEveryFloorAndKeepTheWalls)
{
    // Large enough to be cleared by several workers, with shares that do not divide evenly.
    for (int threads : {1, 3, 8}) {
        CSpeculation ctx(40.1f, 40.3f, 0.1f);
        CFloor& a = ctx.floors[size_t(ctx.AddFlr(3.0f))];
        CFloor& b = ctx.floors[size_t(ctx.AddFlr(3.0f))];
        // Makes sure the raster reaches the size at which clearing is shared out; a smaller one
        // would leave the workers untested without any failure.
        ASSERT_GE(a.count + b.count, CSpeculationBase::kCellsPerClearWorker);
        ctx.AddWallV(a, 1.0f, 1.0f, 30.0f, 20.0f, 0.2f, 0.2f, 0.0f, 2.0f, 0.3f);
        // The resistances are copied now, since the cells themselves are what Clear goes over.
        const std::vector<float> wallsBefore = [&] {
            std::vector<float> out;
            for (int64_t i = 0; i < a.count; ++i) out.push_back(a.squares[i].resist[0]);
            return out;
        }();
        for (CFloor* f : {&a, &b})
            for (int64_t i = 0; i < f->count; ++i) f->squares[i].loss = f->squares[i].traceResist = float(i % 7 + 1);
        ctx.SetCountOfThread(threads);
        ctx.Clear();
        size_t left = 0;
        for (CFloor* f : {&a, &b})
            for (int64_t i = 0; i < f->count; ++i)
                left += f->squares[i].loss != 0.0f || f->squares[i].traceResist != 0.0f;
        EXPECT_EQ(left, 0u) << threads;
        for (int64_t i = 0; i < a.count; ++i) ASSERT_EQ(a.squares[i].resist[0], wallsBefore[size_t(i)]) << i;
    }
}

TEST(ContextClear, AnOutlineContextTracingOnOneWorkerStillClearsEverything)
{
    CSpeculationRotation2 ctx(40.1f, 40.3f, 0.1f);
    CFloor& a = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    CFloor& b = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    // Asks for eight threads, but the calculation brings the count down to one, as checked below.
    // Clear therefore runs with a different count than the one requested and must still reach both
    // floors.
    ctx.SetCountOfThread(8);
    ctx.Calculation(b, a, 5.0f, 5.0f, 2.0f, 1.0f, 2400.0f, 20.0f);
    ASSERT_EQ(ctx.countOfThread, 1);
    for (CFloor* f : {&a, &b})
        for (int64_t i = 0; i < f->count; ++i) f->squares[i].loss = f->squares[i].traceResist = 1.5f;
    ctx.Clear();
    size_t left = 0;
    for (CFloor* f : {&a, &b})
        for (int64_t i = 0; i < f->count; ++i) left += f->squares[i].loss != 0.0f || f->squares[i].traceResist != 0.0f;
    EXPECT_EQ(left, 0u);
}
