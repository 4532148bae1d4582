// Speed of the survey mathematics: triangulation, the interference pass and the chaining of
// isoline segments into outlines (which must stay close to linear in the number of segments).
#include "WSDelauney.h"
#include "WSMathNumber.h"
#include "WSPath.h"
#include "WSPointWithValue.h"
#include "WSVector.h"
#include "WSWlanScanResult.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

void BM_Triangulate(benchmark::State& state)
{
    // A fixed seed gives repeated runs the same points, so their times can be compared.
    std::mt19937 random(1);
    std::uniform_real_distribution<double> coordinate(0.0, 300.0);
    std::vector<WSPointPtr> points;
    for (int64_t i = 0; i < state.range(0); ++i)
        points.push_back(WSPointWithValue::pointWithXYValue(coordinate(random), coordinate(random),
                                                            WSMathNumber::numberWithDouble(double(i))));
    for (auto _ : state) {
        // A new object for each pass keeps triangles from being carried over. There is no separate
        // triangulate() call, so the work is timed whether setting the points or reading the
        // triangles sets it off.
        WSDelauney delauney;
        delauney.setPointsFromArray(points);
        benchmark::DoNotOptimize(delauney.triangleArray().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Triangulate)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_InterferencePass(benchmark::State& state)
{
    std::mt19937 random(2);
    const int channels2[] = {1, 6, 11, 3, 9};
    const int channels5[] = {36, 40, 44, 48, 100, 104, 149, 153};
    std::vector<std::vector<WSNetworkPtr>> results;
    for (int r = 0; r < 1000; ++r) {
        std::vector<WSNetworkPtr> networks;
        for (int n = 0; n < state.range(0); ++n) {
            WSScanEntry entry;
            entry.bssid = WSNetwork::bssidStringFromNumber(0x001122000000ULL + quint64(n) * 7);
            // Two networks in three are on 5 GHz: of 150, 100 share eight channels and 50 share
            // five, so many overlap.
            const bool five = n % 3 != 0;
            entry.channel = five ? channels5[random() % 8] : channels2[random() % 5];
            entry.band = five ? WSScanEntry::Band::GHz5 : WSScanEntry::Band::GHz2;
            entry.channelWidthMHz = five ? 80 : 20;
            // Ranges from -30 down to -95, so the weakest networks lie below the noise of -92.
            entry.rssi = -30 - int(random() % 66);
            entry.noise = -92;
            entry.securityModes = QList<qint64>{4};
            entry.phyModes = QList<qint64>{4, 5};
            networks.push_back(WSNetwork::networkWithNetwork(entry));
        }
        results.push_back(std::move(networks));
    }
    for (auto _ : state) {
        for (const auto& networks : results) {
            // The result is built anew inside the timed loop, so its construction counts along
            // with the interference pass.
            auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray(networks);
            result->calculateInterferenceValues();
            // front() needs at least one network in the scan, so the benchmark's argument must not
            // be 0.
            benchmark::DoNotOptimize(result->scanResultArray().front()->maxInterferenceRSSI());
        }
    }
    // Counts scans, not networks; the 1000 must match the number of results built above.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InterferencePass)->Arg(150)->Unit(benchmark::kMillisecond);

// Outlines of many small rings and a few long open lines across the bounds, cut into segments
// and shuffled, as the triangles of a large survey give them.
void BM_ChainSegments(benchmark::State& state)
{
    std::mt19937 random(3);
    const int total = int(state.range(0));
    const int perRing = 40;
    std::vector<WSVectorPtr> segments;
    int ring = 0;
    while (int(segments.size()) < total) {
        // Rings stand 200 to a row, 10 apart with radius 3, so neighbours keep a gap of 4 and
        // share no corner. Ring 200 starts the second row at (5, 15).
        const double cx = 5.0 + (ring % 200) * 10.0;
        const double cy = 5.0 + (ring / 200) * 10.0;
        std::vector<WSPointPtr> corners;
        for (int k = 0; k < perRing; ++k) {
            const double angle = 2 * M_PI * k / perRing;
            // Separate point objects at each end, as neighbouring triangles make them.
            corners.push_back(WSPoint::pointWithXY(cx + 3 * std::cos(angle), cy + 3 * std::sin(angle)));
        }
        // The second condition stops at exactly the requested total. A total that is not a
        // multiple of 40 leaves the last ring open: 50 would give one closed ring and an open line
        // of 10 segments.
        for (int k = 0; k < perRing && int(segments.size()) < total; ++k) {
            const auto& from = corners[size_t(k)];
            // For k = 39 this wraps to corner 0 itself instead of computing the angle 2 * pi, so
            // the ring closes on exactly equal coordinates.
            const auto& to = corners[size_t((k + 1) % perRing)];
            segments.push_back(WSVector::vectorWithOrgDest(from->copy(), to->copy()));
        }
        ++ring;
    }
    // Without the shuffle, consecutive segments would already follow each other around a ring and
    // chaining would need little searching.
    std::shuffle(segments.begin(), segments.end(), random);
    for (auto _ : state) {
        const auto paths = WSPath::pathsArrayFromVectorsArray(segments);
        benchmark::DoNotOptimize(paths.size());
    }
    state.SetItemsProcessed(state.iterations() * total);
}
// Each size is four times the one before, so with linear chaining the time grows about fourfold
// and the items per second stay level.
BENCHMARK(BM_ChainSegments)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace
