// Walls of a large planning zone: a grid of 3 m rooms with 5,000 walls (50 x 49 rooms and one
// door). Drawing the zone the first time (every joint and path computed) and again (all
// cached), the wall editor's hit test of every wall for one mouse move (meant to stay under
// 5 ms), and the memory that a full undo history of 1,001 states of those walls holds.

#include "BriskenBezierPath.h"
#include "BriskenSurveyZone.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <malloc.h>

namespace {

constexpr int kRows = 50;
constexpr int kColumns = 49;
constexpr double kRoom = 3.0;
constexpr double kScale = 10.0; // pixels per metre: the plan is about 1,500 pixels square

BriskenSurveyZonePtr gridZone()
{
    auto zone = BriskenSurveyZone::create();
    std::vector<std::vector<BriskenWallPointPtr>> points(kRows + 1);
    for (int r = 0; r <= kRows; ++r) {
        for (int c = 0; c <= kColumns; ++c)
            points[r].push_back(BriskenWallPoint::pointWithLocation(QPointF(c * kRoom, r * kRoom)));
    }
    BriskenSurveyZone::WallList walls;
    auto add = [&](const BriskenWallPointPtr& s, const BriskenWallPointPtr& e, quint64 type) {
        auto wall = BriskenWall::create();
        wall->setStart(s);
        wall->setEnd(e);
        wall->setStartWidth(type == BriskenWall::TypeDoor ? 0.1 : 0.2);
        wall->setEndWidth(wall->startWidth());
        wall->setType(type);
        wall->setColor(QStringLiteral("#FF5C5C5C"));
        wall->setName(QStringLiteral("Wall %1").arg(walls.size() + 1));
        walls.append(wall);
    };
    for (int r = 0; r <= kRows; ++r) {
        for (int c = 0; c < kColumns; ++c)
            add(points[r][c], points[r][c + 1], BriskenWall::TypeWall);
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c <= kColumns; ++c)
            add(points[r][c], points[r + 1][c], BriskenWall::TypeWall);
    }
    // A door across the middle of the first room.
    add(BriskenWallPoint::pointWithLocation(QPointF(1, 1.5)), BriskenWallPoint::pointWithLocation(QPointF(2, 1.5)),
        BriskenWall::TypeDoor);
    zone->setWalls(walls);
    return zone;
}

QImage canvas()
{
    const int side = int((kColumns + 2) * kRoom * kScale);
    QImage image(side, int((kRows + 2) * kRoom * kScale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The grid drawn once, so its joints and paths are cached.
BriskenSurveyZonePtr drawnGridZone(QImage& image)
{
    auto zone = gridZone();
    QPainter painter(&image);
    zone->drawWallsWithScale(painter, kScale);
    return zone;
}

void BM_DrawWallsFirstTime(benchmark::State& state)
{
    auto zone = gridZone();
    const auto walls = *zone->walls();
    QImage image = canvas();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& wall : walls)
            wall->rebuild();
        state.ResumeTiming();
        QPainter painter(&image);
        zone->drawWallsWithScale(painter, kScale);
    }
    state.counters["walls"] = double(walls.size());
}
BENCHMARK(BM_DrawWallsFirstTime)->Unit(benchmark::kMillisecond);

void BM_DrawWallsAgain(benchmark::State& state)
{
    QImage image = canvas();
    auto zone = drawnGridZone(image);
    for (auto _ : state) {
        QPainter painter(&image);
        zone->drawWallsWithScale(painter, kScale);
    }
}
BENCHMARK(BM_DrawWallsAgain)->Unit(benchmark::kMillisecond);

void BM_HitTestAllWallsForOneMouseMove(benchmark::State& state)
{
    QImage image = canvas();
    auto zone = drawnGridZone(image);
    const auto walls = *zone->walls();
    // The mouse sweeps across the plan; each step tests every wall.
    int step = 0;
    qint64 hits = 0;
    for (auto _ : state) {
        const QPointF mouse(0.37 * step, 0.05 + 0.29 * step);
        step = (step + 1) % 400;
        for (const auto& wall : walls) {
            if (wall->contourContainsPoint(mouse))
                ++hits;
        }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_HitTestAllWallsForOneMouseMove)->Unit(benchmark::kMillisecond);

// The floor of the same sweep: Qt's own fill test on the same prebuilt outlines.
void BM_HitTestFloorQtContains(benchmark::State& state)
{
    QImage image = canvas();
    auto zone = drawnGridZone(image);
    std::vector<QPainterPath> outlines;
    const auto walls = zone->walls().value_or(BriskenSurveyZone::WallList());
    for (const auto& wall : walls)
        outlines.push_back(wall->contourShape());
    int step = 0;
    qint64 hits = 0;
    for (auto _ : state) {
        const QPointF mouse(0.37 * step, 0.05 + 0.29 * step);
        step = (step + 1) % 400;
        for (const QPainterPath& outline : outlines) {
            if (outline.contains(mouse))
                ++hits;
        }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_HitTestFloorQtContains)->Unit(benchmark::kMillisecond);

void BM_UndoHistoryMemory(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto zone = gridZone();
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        for (int i = 0; i < 1001; ++i)
            zone->addUndoState();
        state.PauseTiming();
        const size_t after = mallinfo2().uordblks;
        state.counters["states"] = double(zone->undoStateCount());
        state.counters["MiB"] = double(after - before) / (1024.0 * 1024.0);
        state.counters["bytes_per_wall"] = double(after - before) / (1001.0 * double(zone->walls()->size()));
        zone.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoHistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
