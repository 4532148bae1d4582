// A planning project of three office levels (40 x 25 m, walls, doors, slabs with a stairwell) and
// six access points, two a level, predicted end to end through the bridge from a fresh bridge:
// contexts built from the plan, the loss rasters of the middle level and its coverage outlines at
// five signal levels. By heat-map detail level 1 and 2. Reports the engine's own share (the same
// calculations made straight on the engine contexts), the rasters' and the outlines' own times and the
// process's peak memory.
#include <benchmark/benchmark.h>

#include "../tests/prediction/bridge/BridgeTestSupport.h"

#include <QFile>

#include <chrono>
#include <sys/resource.h>
#include <fstream>
#include <string>

namespace {

constexpr double kTargetSeconds = 3.0;
constexpr double kTargetMegabytes = 1024.0;

// Times the engine's calculations and reads, the part of the work the bridge cannot avoid.
class TimedEngine : public ORPredictionEngine {
public:
    void StartInvestigate(void* c, intptr_t t, intptr_t s, float x, float y, float z, float h, float f, float d) override
    {
        const auto start = std::chrono::steady_clock::now();
        ORPredictionEngine::StartInvestigate(c, t, s, x, y, z, h, f, d);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double seconds = 0.0;
};

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// CPU time of every thread of the process so far, seconds: the work itself, whatever else the
// machine is busy with.
double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

struct Office {
    explicit Office(int levels = 3)
    {
        building = BriskenSurveyBuilding::create();
        for (int level = 0; level < levels; ++level) {
            auto zone = bridgetest::makeZone(QStringLiteral("L%1").arg(level), 40.0, 25.0);
            building->addZone(zone);
            BriskenSurveyZone::WallList walls;
            auto wall = [&](double x1, double y1, double x2, double y2, double width, double absorption,
                            quint64 type = BriskenWall::TypeWall) {
                walls.append(bridgetest::makeWall({x1, y1}, {x2, y2}, width, absorption, 0.2, type));
            };
            wall(0.5, 0.5, 39.5, 0.5, 0.3, 2.0);
            wall(39.5, 0.5, 39.5, 24.5, 0.3, 2.0);
            wall(39.5, 24.5, 0.5, 24.5, 0.3, 2.0);
            wall(0.5, 24.5, 0.5, 0.5, 0.3, 2.0);
            for (int i = 0; i < 8; ++i) {
                const double x = 0.5 + i * 4.875;
                wall(x + 1.0, 10.0, x + 4.875, 10.0, 0.15, 1.0);
                wall(x + 1.0, 14.0, x + 4.875, 14.0, 0.15, 1.0);
                wall(x, 10.0, x + 1.0, 10.0, 0.9, 0.5, BriskenWall::TypeDoor);
            }
            for (int i = 0; i < 9; ++i) {
                const double x = 0.5 + (i + 1) * 3.9;
                wall(x, 0.5, x, 10.0, 0.15, 0.6);
                wall(x, 14.0, x, 24.5, 0.15, 0.6);
            }
            for (int i = 0; i < 6; ++i) wall(2.0 + i * 6.3, 3.0, 3.5 + i * 6.3, 3.0, 0.15, 0.3, BriskenWall::TypeWindow);
            zone->setWalls(walls);
            if (level > 0) {
                auto slab = zone->floor();
                slab->setThickness(0.25);
                slab->setAbsorbtion(12.0);
                slab->setCutouts(BriskenFloorOverlap::PathList {WSPath::pathWithPoints(
                    {std::make_shared<WSPoint>(18.0, 10.5), std::make_shared<WSPoint>(22.0, 10.5),
                     std::make_shared<WSPoint>(22.0, 13.5), std::make_shared<WSPoint>(18.0, 13.5)})});
            }
            const QList<BriskenRouterPtr> routers {bridgetest::makeRouter({8.0 + level * 3, 12.0}, 20.0, 0, 2.5),
                                                   bridgetest::makeRouter({30.0 - level * 2, 6.0}, 17.0, 1, 2.5)};
            snapshots.push_back(bridgetest::planOn(zone, routers));
            for (const auto& r : routers) this->routers.push_back(r);
        }
    }
    void forget()
    {
        for (const auto& r : routers) {
            r->setSignalLossData(QByteArray());
            r->setIsolines(std::nullopt);
            r->setNeedRebuildData(true);
        }
    }
    BriskenSurveyBuildingPtr building;
    std::vector<std::shared_ptr<BriskenPredictiveSnapshot>> snapshots;
    std::vector<BriskenRouterPtr> routers;
};

void BM_PlanningRastersAndOutlines(benchmark::State& state)
{
    const int detail = int(state.range(0));
    Office office;
    resetPeakMemory();
    double engineSeconds = 0.0;
    double cpuSeconds = 0.0;
    double rasterSeconds = 0.0;
    double outlineSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        office.forget();
        auto engine = std::make_shared<TimedEngine>();
        state.ResumeTiming();
        const double cpuBefore = processCpuSeconds();
        ORPredictiveWrapper bridge(engine);
        bridge.setSnapshot(office.snapshots[1]);
        bridge.setOptimizeStepMultiplier(detail);
        bridge.setIsolineWeights({-50, -60, -67, -75, -85});
        const auto start = std::chrono::steady_clock::now();
        const bool rastersMade = bridge.calculateDataPointsRaster();
        const auto rastersDone = std::chrono::steady_clock::now();
        const bool outlinesMade = rastersMade && bridge.calculateIsolines();
        rasterSeconds += std::chrono::duration<double>(rastersDone - start).count();
        outlineSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - rastersDone).count();
        if (!outlinesMade) state.SkipWithError("calculation failed");
        engineSeconds += engine->seconds;
        cpuSeconds += processCpuSeconds() - cpuBefore;
        state.counters["step_cm"] = bridge.step() * 100.0;
    }
    state.counters["engine_s"] = engineSeconds / double(state.iterations());
    state.counters["cpu_s"] = cpuSeconds / double(state.iterations());
    state.counters["rasters_s"] = rasterSeconds / double(state.iterations());
    state.counters["outlines_s"] = outlineSeconds / double(state.iterations());
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["target_s"] = kTargetSeconds;
    state.counters["target_MB"] = kTargetMegabytes;
}

BENCHMARK(BM_PlanningRastersAndOutlines)->Arg(1)->Arg(2)->ArgName("detail")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The same at the finest detail for buildings of 3, 6 and 10 such levels, the middle one active:
// the peak must stay under the target however many levels the building has.
void BM_PlanningLevelsPeakMemory(benchmark::State& state)
{
    const int levels = int(state.range(0));
    resetPeakMemory();
    const double before = peakMegabytes();
    Office office(levels);
    for (auto _ : state) {
        state.PauseTiming();
        office.forget();
        state.ResumeTiming();
        ORPredictiveWrapper bridge(std::make_shared<ORPredictionEngine>());
        bridge.setSnapshot(office.snapshots[size_t(levels / 2)]);
        bridge.setOptimizeStepMultiplier(1);
        bridge.setIsolineWeights({-50, -60, -67, -75, -85});
        if (!bridge.calculateDataPointsRaster() || !bridge.calculateIsolines())
            state.SkipWithError("calculation failed");
        state.counters["step_cm"] = bridge.step() * 100.0;
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["peak_before_MB"] = before;
    state.counters["target_MB"] = kTargetMegabytes;
}

BENCHMARK(BM_PlanningLevelsPeakMemory)->Arg(3)->Arg(6)->Arg(10)->ArgName("levels")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
