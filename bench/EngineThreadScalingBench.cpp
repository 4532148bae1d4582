// How the engine's calculation scales with its workers: the same prediction made with 1, 2, 4 and
// 8 of them, on the 40 x 25 m office as the planning computes it (10 cm cells, 5 GHz, loss model 2,
// one reflection), with the access point at 2.5 m: on its own storey, on the ground storey with the
// top storey computed through two slabs, and on the middle storey with the ground storey computed.
//
// Counters, per calculation: wall and process CPU time (all threads), the speed-up of the wall time
// over one worker ("speedup") beside the goal for that count ("goal"), and the CPU time relative to
// one worker's ("cpu_ratio"): what grows there is the cost the workers share (cache lines written
// by several of them, allocation, waiting) or lose to an uneven split. The one-worker figures are
// the medians of that case's run with one worker, made first in the same process; when a filter
// leaves that run out, they are measured before the timing starts.
//
// Run it pinned to as many idle cores as the largest count, e.g.
//   taskset -c 0-7 bench_EngineThreadScalingBench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <vector>

#include "../tests/prediction/engine/EngineTestSupport.h"

namespace {

enum Case : int { kSameStorey = 0, kTopFromGround = 1, kGroundFromMiddle = 2 };

constexpr float kCell = 0.1f;
constexpr float kMHz = 5000.0f;

double goalFor(int threads)
{
    switch (threads) {
    case 1: return 1.0;
    case 2: return 1.8;
    case 4: return 3.4;
    case 8: return 6.0;
    default: return 0.0;
    }
}

double processCpuNs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

// The three storeys of the office; every case clears all floors and computes one of them.
struct Prediction {
    explicit Prediction(Case which) : building(kCell), which(which)
    {
        building.ctx.SetLevelReflect(1);
        building.ctx.SetLf(2);
    }
    struct Times {
        double wallNs = 0.0;
        double cpuNs = 0.0;
    };
    Times run(int threads)
    {
        for (CFloor& f : building.ctx.floors) f.Clear();
        building.ctx.SetCountOfThread(threads);
        CFloor* target = building.storeys[0];
        CFloor* source = building.storeys[0];
        if (which == kTopFromGround) target = building.storeys[2];
        if (which == kGroundFromMiddle) source = building.storeys[1];
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuNs();
        building.ctx.Calculation(*target, *source, 12.3f, 11.7f, 2.5f, 1.0f, kMHz, 20.0f);
        Times t;
        t.cpuNs = processCpuNs() - cpuStart;
        t.wallNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        benchmark::ClobberMemory();
        return t;
    }
    enginetest::OfficeBuilding building;
    Case which;
};

std::map<int, Prediction::Times>& oneWorker()
{
    static std::map<int, Prediction::Times> reference;
    return reference;
}

void BM_ThreadScaling(benchmark::State& state)
{
    const Case which = Case(state.range(0));
    const int threads = int(state.range(1));
    Prediction prediction(which);

    auto found = oneWorker().find(which);
    if (threads != 1 && found == oneWorker().end()) {
        std::vector<double> wall, cpu;
        for (int i = 0; i < 5; ++i) {
            const Prediction::Times t = prediction.run(1);
            wall.push_back(t.wallNs);
            cpu.push_back(t.cpuNs);
        }
        found = oneWorker().insert_or_assign(which, Prediction::Times {median(wall), median(cpu)}).first;
    }

    std::vector<double> wall, cpu;
    for (auto _ : state) {
        const Prediction::Times t = prediction.run(threads);
        state.SetIterationTime(t.wallNs / 1e9);
        wall.push_back(t.wallNs);
        cpu.push_back(t.cpuNs);
    }
    const Prediction::Times here {median(wall), median(cpu)};
    if (threads == 1) found = oneWorker().insert_or_assign(which, here).first;

    state.counters["threads"] = threads;
    state.counters["wall_ms"] = here.wallNs / 1e6;
    state.counters["cpu_ms"] = here.cpuNs / 1e6;
    state.counters["speedup"] = here.wallNs > 0.0 ? found->second.wallNs / here.wallNs : 0.0;
    state.counters["goal"] = goalFor(threads);
    state.counters["cpu_ratio"] = found->second.cpuNs > 0.0 ? here.cpuNs / found->second.cpuNs : 0.0;
}

// Case (0 the access point's own storey, 1 the top storey from the ground, 2 the ground storey from
// the middle), threads. One worker
// first in each case, so that the others compare with it.
BENCHMARK(BM_ThreadScaling)
    ->ArgsProduct({{kSameStorey, kTopFromGround, kGroundFromMiddle}, {1, 2, 4, 8}})
    ->ArgNames({"case", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1.0);

} // namespace
