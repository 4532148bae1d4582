// Survey snapshot mathematics at survey sizes: the triangulation of a path and the completion of
// its values (timed apart, then together as one rebuild) for 100, 1,000 and 5,000 points hearing
// 50 networks each, one isoline dictionary at 2,000 points, and one measurement click (add a
// point, rebuild) on a 2,000-point snapshot, which should stay under 200 ms.

#include "../tests/model/SnapshotTestFixtures.h"

#include "BriskenMapImage.h"
#include "BriskenSnapshotTriangulation.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenWorkQueue.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>

namespace {

constexpr int kNetworks = 50;

BriskenSurveyZonePtr benchZone()
{
    auto zone = BriskenSurveyZone::create();
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(image));
    zone->setScale(0.1); // 40 m x 30 m
    zone->setScanDiameterCm(150);
    return zone;
}

BriskenSurveyZoneSnapshotPtr benchSnapshot(const BriskenSurveyZonePtr& zone, int points)
{
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    zone->addSnapshot(snapshot);
    snapshot->setParentZone(zone);
    for (const auto& point : snapshot_test::randomSurvey(points, kNetworks, 3))
        snapshot->addScanPointToPathWithNum(point, 0, false);
    return snapshot;
}

void BM_Triangulation(benchmark::State& state)
{
    auto zone = benchZone();
    auto snapshot = benchSnapshot(zone, int(state.range(0)));
    const auto path = *snapshot->dataPointsForPathWithNum(0);
    const auto corners = *snapshot->cornerPointsForPathNum(0);
    for (auto _ : state) {
        WSDelauney triangulation;
        std::vector<WSPointPtr> copies;
        for (const auto& point : path)
            copies.push_back(point->copy());
        triangulation.setPointsFromArray(copies);
        triangulation.addPointsFromAray(std::vector<WSPointPtr>(corners.begin(), corners.end()));
        triangulation.triangulate();
        benchmark::DoNotOptimize(triangulation.triangleArray().size());
    }
}

void BM_Completion(benchmark::State& state)
{
    auto zone = benchZone();
    auto snapshot = benchSnapshot(zone, int(state.range(0)));
    const auto path = *snapshot->dataPointsForPathWithNum(0);
    const auto networks = *snapshot->allNetsListForPathWithNum(0);
    for (auto _ : state) {
        BriskenWorkQueue queue;
        for (const auto& point : path) {
            auto copy = std::static_pointer_cast<WSPointWithValue>(point->copy());
            queue.addOperation([copy, &networks] {
                copy->setValue(BriskenSnapshotTriangulation::completedValue(copy->value(), networks));
            });
        }
        queue.waitUntilAllOperationsAreFinished();
    }
}

void BM_UpdateDelauney(benchmark::State& state)
{
    auto zone = benchZone();
    auto snapshot = benchSnapshot(zone, int(state.range(0)));
    for (auto _ : state) {
        snapshot->resetCacheForPathWithNum(0);
        snapshot->updateDelauney();
    }
}

void BM_IsolineDictionary(benchmark::State& state)
{
    auto zone = benchZone();
    auto snapshot = benchSnapshot(zone, 2000);
    snapshot->calculateCornerValue();
    size_t segments = 0;
    for (auto _ : state) {
        auto dictionary = snapshot->calcIsolineDictionaryForValue(-65, WSValueSelector::rssi, std::nullopt, 0);
        segments = 0;
        for (const auto& lines : *dictionary)
            segments += lines.size();
        benchmark::DoNotOptimize(dictionary);
    }
    state.counters["segments"] = double(segments);
}

void BM_MeasurementClick(benchmark::State& state)
{
    auto zone = benchZone();
    auto snapshot = benchSnapshot(zone, 2000);
    snapshot->updateDelauney();
    const auto extra = snapshot_test::randomSurvey(int(state.max_iterations) + 8, kNetworks, 99);
    size_t next = 0;
    for (auto _ : state) {
        // Off the grid of the fixture, so the spacing rule never refuses the click.
        const auto& source = extra[next++ % extra.size()];
        auto point = WSPointWithValue::pointWithXYValue(source->x() + 0.37, source->y() + 0.29, source->value());
        std::lock_guard<std::recursive_mutex> lock(snapshot->snapshotLock());
        snapshot->addScanPointToPathWithNum(point, 0);
    }
}

} // namespace

BENCHMARK(BM_Triangulation)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Completion)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateDelauney)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsolineDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasurementClick)->Unit(benchmark::kMillisecond)->Iterations(10);
