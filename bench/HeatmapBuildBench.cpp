// Heat-map builds at survey and planning sizes.
//
// Survey: the outline build of kinds 0, 3, 4 and 16 for 300 and 1,000 points hearing 40
// networks, 100 levels (target: one kind under 250 ms at 1,000 points). Beside it the same build
// asking the snapshot for every level's outlines one query at a time, as it once did, and that
// query path's floor: the level outline queries sent straight to the snapshot on a work queue.
// The build's own floor: reading the plain value table and cutting every level's plain segments,
// without chaining them into outlines.
//
// Planning: the colour raster of 1000 x 800 cells for 10 and 40 access points on 1, 2 and 8
// threads (target: under 100 ms for 10 access points on 8 threads); floor: the strongest signal
// per cell in one plain loop. Smoothing to 4000 x 3200 apart; floor: Qt's smooth scaling alone.

#include "../tests/model/SnapshotTestFixtures.h"

#include "BriskenMapImage.h"
#include "BriskenSnapshotTriangulation.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenVisualization.h"
#include "BriskenWorkQueue.h"
#include "ORHeatMapPlainOutlines.h"
#include "ORHeatMapRaster.h"
#include "ORHeatMapSurveyBuild.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <map>
#include <random>

namespace {

// Both the random survey and the BSSID list in survey() are generated from this count, so the
// builds ask for the same networks the points were made with.
constexpr int kNetworks = 40;

// What survey() prepares and keeps for one survey size. Its benchmarks borrow it by reference and
// share it, so none of them should change the snapshot.
struct Survey {
    BriskenSurveyZonePtr zone;
    BriskenSurveyZoneSnapshotPtr snapshot;
    QStringList bssids;
};

// One prepared snapshot per size, triangulated before timing starts.
Survey& survey(int points)
{
    // A std::map leaves its elements in place when others are added, so a reference returned for
    // 300 points stays valid after the 1,000-point survey is built. The lookup takes no lock: call
    // it from the benchmark's own thread, not from queued operations.
    static std::map<int, Survey> cache;
    auto found = cache.find(points);
    if (found != cache.end())
        return found->second;
    Survey s;
    s.zone = BriskenSurveyZone::create();
    QImage image(400, 300, QImage::Format_ARGB32);
    // QImage allocates its pixels uninitialised, so they are filled before the image is used.
    image.fill(Qt::gray);
    s.zone->setMapImage(BriskenMapImage::imageWithBitmap(image));
    s.zone->setScale(0.1);
    s.zone->setScanDiameterCm(150);
    s.snapshot = BriskenSurveyZoneSnapshot::create();
    s.zone->addSnapshot(s.snapshot);
    s.snapshot->setParentZone(s.zone);
    // All points go to path number 0, the path whose outline frame BM_SurveyBuildOutlines asks
    // for.
    for (const auto& point : snapshot_test::randomSurvey(points, kNetworks, 3))
        s.snapshot->addScanPointToPathWithNum(point, 0, false);
    for (int n = 0; n < kNetworks; ++n)
        s.bssids.append(snapshot_test::bssidNumber(n));
    // Done before the entry reaches the cache. The benchmarks call survey() ahead of their timed
    // loops, so neither the triangulation nor the corner values count towards a build.
    s.snapshot->updateDelauney();
    s.snapshot->calculateCornerValue();
    // The local survey is moved from here, so the reference has to come from the map's element.
    return cache.emplace(points, std::move(s)).first->second;
}

// Sets the thresholds whatever the kind, so that one set of parameters serves all the kinds
// measured. The range of 66 dB in 100 steps puts the levels 0.66 dB apart.
ORHeatMapSurveyParameters surveyParameters(quint64 kind, const QStringList& bssids)
{
    ORHeatMapSurveyParameters p;
    p.kind = kind;
    p.bssids = bssids;
    p.minValue = -96;
    p.maxValue = -30;
    p.numSteps = 100;
    p.troubleCriticalValue = -75;
    p.troubleAcceptableValue = -65;
    p.minRSSIAPsCountCovarage = -70;
    p.minRSSIModePHYCovarage = -70;
    p.minRSSIFreqBandCoverage = -70;
    return p;
}

// Shared by both survey benchmarks, so that they differ only in the build function called. The
// first argument is the kind, the second the number of points.
void runSurveyBuild(benchmark::State& state, bool levelQueries)
{
    const auto kind = quint64(state.range(0));
    auto& s = survey(int(state.range(1)));
    const auto p = surveyParameters(kind, s.bssids);
    // Stays false throughout: the builds need a flag to watch, but none is cancelled part way.
    std::atomic<bool> cancelled { false };
    for (auto _ : state) {
        auto result = levelQueries ? ORHeatMapSurveyBuild::buildWithLevelQueries(*s.snapshot, p, cancelled, {})
                                   : ORHeatMapSurveyBuild::build(*s.snapshot, p, cancelled, {});
        benchmark::DoNotOptimize(result);
    }
}

void BM_SurveyBuild(benchmark::State& state)
{
    runSurveyBuild(state, false);
    state.SetLabel("target < 250 ms at 1000 points");
}

void BM_SurveyBuildLevelQueries(benchmark::State& state)
{
    runSurveyBuild(state, true);
}

// The levels of a kind-0 build.
std::vector<double> floorLevels(Survey& s)
{
    const auto p = surveyParameters(0, s.bssids);
    // Levels run only over values the survey holds, clipped to the parameters' range: from the
    // higher of this bound and -96 up to the lower of the survey's maximum and -30. With a bound
    // of -90 and a maximum of -40 they would span 50 dB instead of 66.
    const double low = *s.snapshot->maxOfMinValuesForNetworksWithBSSIDs(s.bssids, WSValueSelector::rssi, 0);
    const double top = std::min(p.maxValue, *s.snapshot->maxValueForNetworksWithBSSIDs(s.bssids, WSValueSelector::rssi, 0));
    // The step is (-30 + 96) / 100 = 0.66 dB, and 101 is the number of level values that 100 steps
    // have when both ends count.
    return ORHeatMapSurveyBuild::levelValues(std::max(low, p.minValue), top,
                                             (p.maxValue - p.minValue) / double(p.numSteps), 101);
}

// The plain level segments of a kind-0 build alone, from one value table per build.
void BM_SurveyBuildPlainFloor(benchmark::State& state)
{
    auto& s = survey(int(state.range(0)));
    const auto levels = floorLevels(s);
    for (auto _ : state) {
        const auto table = s.snapshot->isolineTableForValues(WSValueSelector::rssi, s.bssids, 0);
        // Created in each iteration, so setting up and tearing down the queue is part of the
        // measured time.
        BriskenWorkQueue queue;
        for (double level : levels)
            queue.addOperation([&, level] {
                // The level is captured by value because the loop variable is gone by the time a
                // queued operation may run. The table is captured by reference, which holds only
                // because the wait below comes before the end of its scope.
                benchmark::DoNotOptimize(BriskenSnapshotTriangulation::levelSegments(*table, level));
            });
        queue.waitUntilAllOperationsAreFinished();
    }
    state.counters["levels"] = double(levels.size());
}

// The outlines of a kind-0 build from segments cut beforehand, on one thread: what the build
// spends per line besides cutting.
void BM_SurveyBuildOutlines(benchmark::State& state)
{
    auto& s = survey(int(state.range(0)));
    const auto levels = floorLevels(s);
    const auto table = s.snapshot->isolineTableForValues(WSValueSelector::rssi, s.bssids, 0);
    const auto frame = s.snapshot->outlineFrameForPathNum(0);
    std::vector<std::vector<BriskenSnapshotTriangulation::LevelSegments>> lines;
    size_t pieces = 0;
    for (double level : levels) {
        // Copied out and kept, so that the timed loop reads finished segments and cuts none.
        lines.push_back(*BriskenSnapshotTriangulation::levelSegments(*table, level));
        for (const auto& line : lines.back())
            pieces += line.size();
    }
    // One workspace serves every outline of every iteration. That suits this loop because it runs
    // on a single thread.
    ORHeatMapPlainOutlines::Workspace workspace;
    for (auto _ : state) {
        for (const auto& level : lines)
            for (const auto& line : level)
                if (!line.empty())
                    benchmark::DoNotOptimize(ORHeatMapPlainOutlines::outline(line, *frame, workspace));
    }
    state.counters["pieces"] = double(pieces);
    // The rate is pieces * 1e-9 * iterations / seconds, and inverting it gives nanoseconds per
    // piece. For 20,000 pieces at 10 ms an iteration: 2e-5 / 0.01 = 0.002, inverted 500 ns.
    state.counters["ns/piece"] =
        benchmark::Counter(double(pieces) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The level queries of a kind-0 build alone.
void BM_SurveyBuildFloor(benchmark::State& state)
{
    auto& s = survey(int(state.range(0)));
    const auto levels = floorLevels(s);
    for (auto _ : state) {
        BriskenWorkQueue queue;
        for (double level : levels)
            queue.addOperation([&, level] {
                // Unlike the plain floor there is no shared value table here: each operation puts
                // its own query to the snapshot, passing the whole BSSID list.
                benchmark::DoNotOptimize(s.snapshot->bezierPathsArrayForValue(level, WSValueSelector::rssi, s.bssids, 0));
            });
        queue.waitUntilAllOperationsAreFinished();
    }
    state.counters["levels"] = double(levels.size());
}

// Makes synthetic access points at random places on the raster, each with a full loss map. The
// fixed seed gives the same places on every run, so timings can be compared.
std::vector<ORHeatMapRasterSource> rasterSources(int count, int width, int height)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(0, 1);
    std::vector<ORHeatMapRasterSource> sources;
    const int channels[] = { 2412, 2437, 2462, 5180, 5200, 5220, 5745 };
    for (int i = 0; i < count; ++i) {
        const double x0 = place(random) * width;
        const double y0 = place(random) * height;
        std::vector<float> loss(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Distance is in cells, and the added 1 keeps the logarithm away from zero. The
                // loss is 40 dB at the source itself and 40 + 20 * log10(100) = 80 dB at 99 cells,
                // a signal of -60 dBm from 20 dBm.
                const double d = std::hypot(x - x0, y - y0) + 1.0;
                loss[size_t(y) * width + x] = float(40 + 20 * std::log10(d));
            }
        ORHeatMapRasterSource s;
        s.radiatedPower = 20;
        // This constructor copies the bytes, so the array outlives the local vector. Rows follow
        // one another without gaps, y * width + x.
        s.loss = QByteArray(reinterpret_cast<const char*>(loss.data()), qsizetype(loss.size() * sizeof(float)));
        // Channels repeat after seven sources: among 10 access points the last three reuse 2412,
        // 2437 and 2462 MHz, so some pairs share a channel.
        s.centreFrequency = channels[i % 7];
        s.band = s.centreFrequency > 5000 ? 1 : 0;
        s.phyModes = (1u << 4) | (1u << 5);
        sources.push_back(std::move(s));
    }
    return sources;
}

const std::vector<ORHeatMapRasterSource>& cachedSources(int count)
{
    // Keyed by the count alone, which is enough while the raster is fixed at 1000 x 800. Each
    // source holds 800,000 floats, 3.2 MB, so 40 of them take 128 MB and are built once, outside
    // the timing.
    static std::map<int, std::vector<ORHeatMapRasterSource>> cache;
    auto found = cache.find(count);
    if (found == cache.end())
        found = cache.emplace(count, rasterSources(count, 1000, 800)).first;
    return found->second;
}

ORHeatMapRasterParameters rasterParameters(quint64 kind)
{
    ORHeatMapRasterParameters p;
    p.kind = kind;
    p.minValue = -96;
    p.maxValue = -30;
    p.troubleCriticalValue = -75;
    p.troubleAcceptableValue = -65;
    p.minRSSIAPsCountCovarage = -70;
    // The gradient is that of type 0 whatever kind is asked for.
    p.legendGradient = *legendGradientForType(0, 1.0);
    return p;
}

void BM_PlanningRaster(benchmark::State& state)
{
    const auto& sources = cachedSources(int(state.range(0)));
    const auto p = rasterParameters(ORVisualizationTypeSIR);
    for (auto _ : state) {
        // The second argument is the number of threads; the pixel buffer is made anew in each
        // iteration and belongs to the measured work.
        auto pixels = ORHeatMapRaster::fillPixels(1000, 800, sources, p, int(state.range(1)));
        benchmark::DoNotOptimize(pixels);
    }
    state.SetLabel("SIR; target < 100 ms for 10 APs on 8 threads");
}

void BM_PlanningRasterSignal(benchmark::State& state)
{
    const auto& sources = cachedSources(int(state.range(0)));
    const auto p = rasterParameters(ORVisualizationTypeSignalLevel);
    for (auto _ : state) {
        auto pixels = ORHeatMapRaster::fillPixels(1000, 800, sources, p, int(state.range(1)));
        benchmark::DoNotOptimize(pixels);
    }
    state.SetLabel("signal level");
}

// The strongest signal per cell, one thread: the least any raster kind must do.
void BM_PlanningRasterFloor(benchmark::State& state)
{
    const auto& sources = cachedSources(int(state.range(0)));
    std::vector<float> best(1000 * 800);
    for (auto _ : state) {
        // Starts from the lower end of the raster's value range, so a cell with no stronger signal
        // keeps -96. Refilled each time, or later iterations would find the maximum already there.
        std::fill(best.begin(), best.end(), -96.0f);
        for (const auto& s : sources) {
            const auto* loss = reinterpret_cast<const float*>(s.loss.constData());
            const float power = float(s.radiatedPower);
            // Every loss map must have as many values as there are cells here; cachedSources()
            // makes them for the same 1000 x 800.
            for (size_t i = 0; i < best.size(); ++i)
                best[i] = std::max(best[i], power - loss[i]);
        }
        benchmark::DoNotOptimize(best.data());
    }
    state.SetLabel("floor, 1 thread");
}

void BM_Smoothing(benchmark::State& state)
{
    // The raster is built once before the loop, so only the smoothing is timed. BM_SmoothingFloor
    // scales a raster made the same way.
    auto pixels = *ORHeatMapRaster::fillPixels(1000, 800, cachedSources(10), rasterParameters(0), 8);
    const QImage raster = ORHeatMapImageProcessing::imageWithPixelsData(std::move(pixels), 1000, 800);
    const bool gradient = state.range(0) == 0;
    // Reads the raster as one run of 800,000 pixels, which relies on rows without padding. It is
    // collected outside the loop, so gathering the colours is not part of the smoothing time.
    const auto palette = ORHeatMapCopyUsedColors(reinterpret_cast<const ORHeatMapPixel*>(raster.constBits()), 1000 * 800);
    for (auto _ : state) {
        // Argument 0 smooths as a gradient and needs no palette, hence the null pointer and zero
        // size; argument 1 turns the gradient off and passes the colours the raster uses.
        QImage smooth = gradient ? ORHeatMapImageProcessing::heatmapImageWithImage(raster, QSizeF(4000, 3200), true, true, nullptr, 0)
                                 : ORHeatMapImageProcessing::heatmapImageWithImage(raster, QSizeF(4000, 3200), false, true,
                                                                                   palette.data(), palette.size());
        benchmark::DoNotOptimize(smooth);
    }
    state.SetLabel(gradient ? "gradient + boundary to 4000x3200" : "boundary + palette to 4000x3200");
}

void BM_SmoothingFloor(benchmark::State& state)
{
    auto pixels = *ORHeatMapRaster::fillPixels(1000, 800, cachedSources(10), rasterParameters(0), 8);
    const QImage raster = ORHeatMapImageProcessing::imageWithPixelsData(std::move(pixels), 1000, 800);
    for (auto _ : state) {
        QImage scaled = raster.scaled(4000, 3200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled);
    }
    state.SetLabel("floor: smooth scaling alone");
}

} // namespace

// CPU: of every thread, so that the work's total shows beside the time the build takes.
BENCHMARK(BM_SurveyBuild)
    ->ArgsProduct({ { 0, 3, 4, 16 }, { 300, 1000 } })
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// Wall time decides the number of iterations: by default the library goes by the main thread's CPU
// time, which leaves out what other threads do.
BENCHMARK(BM_SurveyBuildLevelQueries)
    ->ArgsProduct({ { 0, 3 }, { 300, 1000 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SurveyBuildPlainFloor)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SurveyBuildOutlines)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SurveyBuildFloor)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlanningRaster)->ArgsProduct({ { 10, 40 }, { 1, 2, 8 } })->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlanningRasterSignal)->ArgsProduct({ { 10, 40 }, { 8 } })->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlanningRasterFloor)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Smoothing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmoothingFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
