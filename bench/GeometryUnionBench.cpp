// Merging a level's floor cut-outs: 10, 50 and 200 outlines (rectangles, 8- to 20-gons and
// circles of four cubics) scattered over a 100 m plan at pixel scale, and the hardest single
// pair: two circles that only just overlap, where the curve intersection search goes deepest.

#include "BriskenBezierPath.h"
#include "ORCutoutContourMerger.h"
#include "WFBezierCombinatorics.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <cmath>
#include <vector>

namespace {

// 100 m at 50 pixels per metre.
constexpr double kPlanPixels = 5000;

QPainterPath clockwise(QPainterPath path)
{
    return ORCutoutContourMerger::isClockwiseBezierPath(path) ? path : BriskenBezierPath::reversed(path);
}

QPainterPath circleOutline(const QPointF& centre, double radius)
{
    QPainterPath path = BriskenBezierPath::bezierPath();
    BriskenBezierPath::appendArc(path, centre, radius, 0, 360, true);
    path.closeSubpath();
    return path;
}

std::vector<QPainterPath> cutouts(int count)
{
    QRandomGenerator random(quint32(1000 + count));
    std::vector<QPainterPath> paths;
    // Cut-outs cluster in a part of the plan sized so that about half of them overlap another.
    const double field = kPlanPixels * std::sqrt(count / 200.0) * 0.6;
    for (int i = 0; i < count; ++i) {
        const QPointF c(200 + random.bounded(field), 200 + random.bounded(field));
        const double size = 40 + random.bounded(160.0);
        QPainterPath path = BriskenBezierPath::bezierPath();
        switch (i % 3) {
        case 0:
            path.addRect(QRectF(c.x() - size / 2, c.y() - size / 3, size, size * 2 / 3));
            break;
        case 1: {
            const int corners = 8 + random.bounded(13);
            for (int k = 0; k < corners; ++k) {
                const double angle = 2 * M_PI * k / corners;
                const QPointF p = c + size / 2 * (0.7 + 0.3 * random.generateDouble()) * QPointF(std::cos(angle), std::sin(angle));
                k == 0 ? path.moveTo(p) : path.lineTo(p);
            }
            path.closeSubpath();
            break;
        }
        default:
            path = circleOutline(c, size / 2);
            break;
        }
        paths.push_back(clockwise(path));
    }
    return paths;
}

void BM_MergeCutouts(benchmark::State& state)
{
    const std::vector<QPainterPath> paths = cutouts(int(state.range(0)));
    WFUnionStatistics statistics;
    for (auto _ : state) {
        WFUnionStatistics once;
        auto merged = ORCutoutContourMerger::mergedOuterContoursForBezierPaths(paths, &once);
        benchmark::DoNotOptimize(merged);
        statistics = once;
    }
    state.counters["recursions"] = double(statistics.curveRecursions);
    state.counters["nodes"] = double(statistics.nodes);
}
BENCHMARK(BM_MergeCutouts)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_NearTangentCircles(benchmark::State& state)
{
    // Radius 400 px each, overlapping by a thousandth of a pixel.
    const QPainterPath a = clockwise(circleOutline({1000, 1000}, 400));
    const QPainterPath b = clockwise(circleOutline({1800 - 1e-3, 1000}, 400));
    WFUnionStatistics statistics;
    for (auto _ : state) {
        WFUnionStatistics once;
        auto united = WFBezierCombinatorics::WFUnionWithPath(a, b, &once);
        benchmark::DoNotOptimize(united);
        statistics = once;
    }
    state.counters["recursions"] = double(statistics.curveRecursions);
    state.counters["nodes"] = double(statistics.nodes);
}
BENCHMARK(BM_NearTangentCircles)->Unit(benchmark::kMillisecond);

} // namespace
