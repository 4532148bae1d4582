// Heat-map drawing: one kind-0 result of 100 levels drawn at scale 1 and 3 (per frame; target: a
// redraw at scale 1 under 16 ms), and the export image of a 4000 x 3000 map at scale 2. Floors:
// the same outlines filled with one colour and no clipping; the bare white-and-map composition.
// A redraw of an unchanged result lays down the picture kept from the previous one; the first
// redraw after a new result (and every drawing without the kept picture) fills every outline.

#include "../tests/model/SnapshotTestFixtures.h"

#include "BriskenMapImage.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenVisualization.h"
#include "ORBriskenHeatMapMaker.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <thread>

namespace {

struct Scene {
    BriskenSurveyZonePtr zone;
    BriskenSurveyZoneSnapshotPtr snapshot;
    std::shared_ptr<ORBriskenHeatMapMaker> maker;
};

// A zone of `width` x `height` map pixels (10 px per metre) with a survey over all of it, and a
// kind-0 result of 100 levels: each level a few blobs that shrink as the level rises.
Scene& scene(int width, int height)
{
    static std::map<int, Scene> cache;
    auto found = cache.find(width);
    if (found != cache.end())
        return found->second;
    Scene s;
    s.zone = BriskenSurveyZone::create();
    QImage plan(width, height, QImage::Format_ARGB32);
    plan.fill(QColor(220, 220, 220));
    s.zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
    s.zone->setScale(0.1);
    s.zone->setScanDiameterCm(200);
    s.snapshot = BriskenSurveyZoneSnapshot::create();
    s.zone->addSnapshot(s.snapshot);
    s.snapshot->setParentZone(s.zone);
    const double metresX = width / 10.0;
    const double metresY = height / 10.0;
    for (double x = 1; x < metresX; x += metresX / 15)
        for (double y = 1; y < metresY; y += metresY / 12)
            s.snapshot->addScanPointToPathWithNum(
                snapshot_test::makePoint(x, y, { { snapshot_test::bssidNumber(0), "a", -60 } }), 0, false);
    s.snapshot->setSelectedNetworksBSSIDs(QStringList { snapshot_test::bssidNumber(0) });

    std::mt19937 random(5);
    std::uniform_real_distribution<double> place(0, 1);
    std::vector<QPointF> centres;
    for (int b = 0; b < 6; ++b)
        centres.emplace_back(place(random) * width, place(random) * height);
    ORHeatMapResult result(1);
    for (int k = 0; k <= 100; ++k) {
        const double level = -96 + 0.86 * k;
        ORHeatMapOutlines outlines;
        for (const auto& c : centres) {
            const double r = (1.0 - k / 101.0) * width * 0.4;
            QPainterPath blob;
            blob.addEllipse(c, r, r * 0.7);
            outlines.append(blob);
        }
        result[0][level] = outlines;
    }
    s.maker = ORBriskenHeatMapMaker::create();
    s.maker->setSurveySnapshot(s.snapshot);
    s.maker->setVisualizationType(ORVisualizationTypeSignalLevel);
    s.maker->setMinValue(-96);
    s.maker->setMaxValue(-10);
    s.maker->setLegendGradient(*legendGradientForType(0, 1.0));
    s.maker->setResultDictionaryMerged(std::make_shared<const ORHeatMapResult>(std::move(result)));
    s.maker->setIsShowMap(true);
    s.maker->setIsShowPath(true);
    s.maker->setScanMarkerType(1);
    s.snapshot->surveyedAreaForPathWithNum(0, false);
    return cache.emplace(width, std::move(s)).first->second;
}

// Frames of the kind-0 scene at the benchmark's scale, each drawn on a cleared image.
void drawKind0Frames(benchmark::State& state, bool direct)
{
    auto& s = scene(1000, 750);
    const double scale = double(state.range(0));
    QImage frame(int(1000 * scale), int(750 * scale), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        if (direct)
            s.maker->drawHeatmapDirectlyWithScale(painter, scale);
        else
            s.maker->drawHeatmapWithScale(painter, scale);
    }
}

void BM_DrawKind0(benchmark::State& state)
{
    drawKind0Frames(state, false);
    state.SetLabel("1000x750 map, 101 levels; target < 16 ms at scale 1");
}

// The first redraw after the build thread published a result (the same outlines, a new result):
// the build thread draws the new result's picture ahead as the last redraw was drawn and
// publishes both, so the redraw only lays the picture down. The build thread's drawing is shown
// apart (build_thread_ms); it is what the redraw itself cost before.
void BM_DrawKind0NewResult(benchmark::State& state)
{
    auto& s = scene(1000, 750);
    const double scale = double(state.range(0));
    const auto result = s.maker->resultDictionaryMerged();
    QImage frame(int(1000 * scale), int(750 * scale), QImage::Format_ARGB32_Premultiplied);
    // One redraw at this scale first, as a canvas has drawn the previous result.
    {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        s.maker->drawHeatmapWithScale(painter, scale);
    }
    double buildThreadMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto started = std::chrono::steady_clock::now();
        std::thread build([&] { s.maker->setResultDictionaryMerged(std::make_shared<const ORHeatMapResult>(*result)); });
        build.join();
        buildThreadMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        frame.fill(Qt::transparent);
        state.ResumeTiming();
        QPainter painter(&frame);
        s.maker->drawHeatmapWithScale(painter, scale);
    }
    s.maker->setResultDictionaryMerged(result);
    state.counters["build_thread_ms"] = buildThreadMs / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetLabel("first redraw after a new result; target < 16 ms");
}

// The drawing itself, without the kept picture.
void BM_DrawKind0Direct(benchmark::State& state)
{
    drawKind0Frames(state, true);
    state.SetLabel("every outline filled (no kept picture)");
}

// The same outlines filled in their colours without clipping or anything else.
void BM_DrawKind0Floor(benchmark::State& state)
{
    auto& s = scene(1000, 750);
    const double scale = double(state.range(0));
    const auto result = s.maker->resultDictionaryMerged();
    QImage frame(int(1000 * scale), int(750 * scale), QImage::Format_ARGB32_Premultiplied);
    const QTransform t = QTransform::fromScale(scale, scale);
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing, true);
        int k = 0;
        for (const auto& [key, outlines] : result->front()) {
            const QColor colour = QColor::fromHsv((k++ * 3) % 360, 200, 230);
            for (const auto& outline : outlines)
                painter.fillPath(t.map(outline), colour);
        }
    }
    state.SetLabel("floor: plain fills");
}

void BM_ExportImage(benchmark::State& state)
{
    auto& s = scene(4000, 3000);
    for (auto _ : state) {
        QImage image = s.maker->exportImageWithScale(2, false);
        benchmark::DoNotOptimize(image);
    }
    state.SetLabel("4000x3000 map at scale 2");
}

void BM_ExportImageFloor(benchmark::State& state)
{
    auto& s = scene(4000, 3000);
    const auto map = s.zone->mapImage();
    for (auto _ : state) {
        QImage image(8000, 6000, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        map->drawInRect(painter, QRectF(0, 0, 8000, 6000));
        benchmark::DoNotOptimize(image);
    }
    state.SetLabel("floor: white and map only");
}

} // namespace

BENCHMARK(BM_DrawKind0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawKind0Floor)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawKind0NewResult)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawKind0Direct)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ExportImageFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

namespace {
void BM_CurrentImage(benchmark::State& state)
{
    auto& s = scene(4000, 3000);
    for (auto _ : state) {
        QImage image = s.maker->currentHetmapImage();
        benchmark::DoNotOptimize(image);
    }
    state.SetLabel("4000x3000 heat map alone");
}
} // namespace
BENCHMARK(BM_CurrentImage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
