// Survey snapshot mathematics at survey sizes: the triangulation of a path and the completion of
// its values (timed apart, then together as one rebuild) for 100, 1,000 and 5,000 points hearing
// 50 networks each, the isoline dictionary at 125, 500 and 2,000 points (x1, x4, x16; the snapshot
// unchanged between calls, as while a heat map cuts its levels, and its first call apart as
// "first_call_ms"), and one measurement click (add a point, rebuild) on a 2,000-point snapshot,
// also with a point that hears a network never heard before (which completes every point's value
// again). The rebuild, the dictionary and the click print their floor beside them, measured in the
// same run: for the dictionary one pass over the triangles with the 50 values of each corner from
// a dense table, for the rebuild and the click the Qhull triangulation of the same points and the
// filling of a dense points x networks table from their scan results.

#include "../tests/model/SnapshotTestFixtures.h"
#include "common/BenchClocks.h"

#include "BriskenMapImage.h"
#include "BriskenSnapshotTriangulation.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenWorkQueue.h"
#include "WSMathNumber.h"
#include "WSTriangle.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>

#include <chrono>
#include <thread>
#include <unordered_map>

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

using bench_clocks::Clocks;
using bench_clocks::timed;

// BSSID number -> column of the dense tables of the floors.
using PlainColumns = std::unordered_map<quint64, int>;

// The values of every point of a path as a dense table (points x networks), each record's column
// found by its BSSID's number: the plain form of what a snapshot reads from its scan results.
std::vector<double> plainTable(const std::vector<WSPointPtr>& points, const PlainColumns& columns)
{
    std::vector<double> table(points.size() * size_t(kNetworks), -96.0);
    for (size_t row = 0; row < points.size(); ++row) {
        const auto valued = std::dynamic_pointer_cast<WSPointWithValue>(points[row]);
        const auto* scan = valued ? dynamic_cast<const WSWlanScanResult*>(valued->value().get()) : nullptr;
        if (!scan)
            continue;
        for (const auto& network : scan->scanResultArray()) {
            const auto found = columns.find(WSNetwork::numberBSSIDFromString(network->bssid()));
            if (found != columns.end())
                table[row * size_t(kNetworks) + size_t(found->second)] = network->rssi().value_or(-96.0);
        }
    }
    return table;
}

PlainColumns plainColumns()
{
    PlainColumns columns;
    for (int n = 0; n < kNetworks; ++n)
        columns.emplace(WSNetwork::numberBSSIDFromString(snapshot_test::bssidNumber(n)), n);
    return columns;
}

// The floor of a rebuild: the Qhull triangulation of the path's points and corners, and the filling
// of a dense points x networks table from their scan results.
void plainRebuild(const std::vector<WSPointPtr>& all, const PlainColumns& columns)
{
    std::vector<float> coordinates;
    coordinates.reserve(all.size() * 2);
    for (const auto& p : all) {
        coordinates.push_back(float(p->x()));
        coordinates.push_back(float(p->y()));
    }
    benchmark::DoNotOptimize(WSDelauney::triangulatePoints(coordinates, 100, int(all.size()), 2, true));
    benchmark::DoNotOptimize(plainTable(all, columns));
}

std::vector<WSPointPtr> pathAndCorners(const BriskenSurveyZoneSnapshotPtr& snapshot)
{
    const auto path = *snapshot->dataPointsForPathWithNum(0);
    const auto corners = *snapshot->cornerPointsForPathNum(0);
    std::vector<WSPointPtr> all(path.begin(), path.end());
    all.insert(all.end(), corners.begin(), corners.end());
    return all;
}

// A rebuild after the caches of the path were dropped. The completed values of the last build
// are taken over (the points did not change), so this is the triangulation, the network merge
// and the copies; BM_Completion is the completion alone. Its floor is the click's.
void BM_UpdateDelauney(benchmark::State& state)
{
    auto zone = benchZone();
    auto snapshot = benchSnapshot(zone, int(state.range(0)));
    snapshot->updateDelauney();
    const PlainColumns columns = plainColumns();
    Clocks best, bestFloor;
    for (auto _ : state) {
        best.keepBest(timed([&] {
            snapshot->resetCacheForPathWithNum(0);
            snapshot->updateDelauney();
        }));
        state.PauseTiming();
        // Replaced caches are let go on a worker: let it finish, so neither clock counts it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto all = pathAndCorners(snapshot);
        bestFloor.keepBest(timed([&] { plainRebuild(all, columns); }));
        state.ResumeTiming();
    }
    state.counters["target_ratio"] = 5.0;
    bench_clocks::reportAgainstFloor(state, best, bestFloor);
}

void BM_IsolineDictionary(benchmark::State& state)
{
    auto zone = benchZone();
    auto snapshot = benchSnapshot(zone, int(state.range(0)));
    snapshot->calculateCornerValue();
    const Clocks firstCall = timed([&] {
        benchmark::DoNotOptimize(snapshot->calcIsolineDictionaryForValue(-65, WSValueSelector::rssi, std::nullopt, 0));
    });

    // The floor's input: the corners of every triangle as rows of a dense table of its values.
    std::vector<WSPointPtr> rows;
    std::unordered_map<const WSPoint*, int> rowOf;
    std::vector<std::array<int, 3>> triangles;
    WSDelauney plain;
    const auto fixed = *snapshot->fixedDataPointsForPathWithNum(0);
    const auto corners = *snapshot->cornerPointsForPathNum(0);
    std::vector<WSPointPtr> all(fixed.begin(), fixed.end());
    all.insert(all.end(), corners.begin(), corners.end());
    plain.setPointsFromArray(all);
    for (const auto& triangle : plain.triangleArray()) {
        std::array<int, 3> corner {};
        int i = 0;
        for (const auto& vertex : {triangle->vertex1(), triangle->vertex2(), triangle->vertex3()}) {
            const auto [found, added] = rowOf.try_emplace(vertex.get(), int(rows.size()));
            if (added)
                rows.push_back(vertex);
            corner[size_t(i++)] = found->second;
        }
        triangles.push_back(corner);
    }
    const std::vector<double> table = plainTable(rows, plainColumns());

    size_t segments = 0, floorSegments = 0;
    Clocks best, bestFloor;
    for (auto _ : state) {
        std::optional<WSSegmentsDictionary> dictionary;
        best.keepBest(timed([&] {
            dictionary = snapshot->calcIsolineDictionaryForValue(-65, WSValueSelector::rssi, std::nullopt, 0);
        }));
        state.PauseTiming();
        segments = 0;
        for (const auto& lines : *dictionary)
            segments += lines.size();
        dictionary.reset();
        std::vector<std::vector<std::pair<QPointF, QPointF>>> lines(kNetworks);
        bestFloor.keepBest(timed([&] {
            for (const auto& corner : triangles) {
                const QPointF points[3] = {rows[size_t(corner[0])]->point(), rows[size_t(corner[1])]->point(),
                                           rows[size_t(corner[2])]->point()};
                for (size_t column = 0; column < size_t(kNetworks); ++column) {
                    const double values[3] = {table[size_t(corner[0]) * kNetworks + column],
                                              table[size_t(corner[1]) * kNetworks + column],
                                              table[size_t(corner[2]) * kNetworks + column]};
                    if (const auto segment = WSMathNumber::levelSegment(-65, points, values))
                        lines[column].emplace_back(segment->start, segment->end);
                }
            }
        }));
        floorSegments = 0;
        for (const auto& line : lines)
            floorSegments += line.size();
        state.ResumeTiming();
    }
    state.counters["segments"] = double(segments);
    state.counters["floor_segments"] = double(floorSegments);
    state.counters["first_call_ms"] = firstCall.wallMs;
    state.counters["target_ratio"] = 5.0;
    bench_clocks::reportAgainstFloor(state, best, bestFloor);
}

void BM_MeasurementClick(benchmark::State& state)
{
    auto zone = benchZone();
    auto snapshot = benchSnapshot(zone, 2000);
    snapshot->updateDelauney();
    const auto extra = snapshot_test::randomSurvey(int(state.max_iterations) + 8, kNetworks, 99);
    const PlainColumns columns = plainColumns();
    size_t next = 0;
    Clocks best, bestFloor;
    for (auto _ : state) {
        // Off the grid of the fixture, so the spacing rule never refuses the click.
        const auto& source = extra[next++ % extra.size()];
        WSMathValue value = source->value();
        if (state.range(0) == 1) {
            // A network never heard before: every point's value is completed again.
            auto scan = std::static_pointer_cast<WSWlanScanResult>(value->copyValue());
            scan->addNetwork(snapshot_test::makeNetwork(
                {snapshot_test::bssidNumber(kNetworks + int(next)), QStringLiteral("new"), -50}));
            value = scan;
        }
        auto point = WSPointWithValue::pointWithXYValue(source->x() + 0.37, source->y() + 0.29, value);
        best.keepBest(timed([&] {
            std::lock_guard<std::recursive_mutex> lock(snapshot->snapshotLock());
            snapshot->addScanPointToPathWithNum(point, 0);
        }));
        state.PauseTiming();
        // Replaced caches are let go on a worker: let it finish, so neither clock counts it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto all = pathAndCorners(snapshot);
        bestFloor.keepBest(timed([&] { plainRebuild(all, columns); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        state.ResumeTiming();
    }
    state.counters["points"] = double(snapshot->pointsCount());
    bench_clocks::reportAgainstFloor(state, best, bestFloor);
}

} // namespace

BENCHMARK(BM_Triangulation)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Completion)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateDelauney)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_IsolineDictionary)->Arg(125)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(10);
// 0: a point hearing the networks heard before; 1: a point that also hears a new network.
BENCHMARK(BM_MeasurementClick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
