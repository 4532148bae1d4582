// How the engine's calculation scales with its workers: the same prediction made with 1, 2, 4 and
// 8 of them, on the 40 x 25 m office as the planning computes it (10 cm cells, 5 GHz, loss model 2,
// one reflection), with the access point at 2.5 m: on its own storey, on the ground storey with the
// top storey computed through two slabs, and on the middle storey with the ground storey computed.
// The own storey once more with its raster already holding the losses the calculation ends with:
// the rays go the same way and read the same cells, but no loss is better than the one held, so
// nothing is stored. The difference in time between the two cases is what working out and storing
// the better losses costs, and the difference in their speed-ups what the workers lose to each
// other's stores (a store takes the cell's cache line from every other core that holds it, which
// then waits for it again at its next read of that cell).
//
// Counters, per calculation: wall and process CPU time (all threads), the speed-up of the wall time
// over one worker ("speedup") beside the goal for that count ("goal"), and the CPU time relative to
// one worker's ("cpu_ratio"): what grows there is the cost the workers share (cache lines written
// by several of them, allocation, spinning). A speed-up short of the count with a CPU ratio near 1
// is time lost to an uneven split instead, or to a machine busy with other work. Ratios are of the
// medians of calculations paired with one-worker calculations made beside them.
//
// Beside them the same counters for work that shares nothing at all (each thread a fixed run of
// arithmetic in its own registers): the speed-up this machine gives at that count at the moment,
// which the engine's cannot exceed.
//
// That arithmetic never leaves its core, while a calculation spends most of its time waiting for
// cells from the caches and memory, which the cores share. How much of those a core gets depends
// on what runs beside it, here or on the other cores of the host, and can differ between two cores
// and from one minute to the next. So the same counters once more for the engine's own work with
// nothing shared: as many threads as workers, each making the same storey's calculation with one
// worker in a context of its own. Against the speed-up there the engine's tells what its workers
// lose to each other, rather than to the machine.
//
// Run it pinned to as many idle cores as the largest count, e.g.
//   taskset -c 0-7 bench_EngineThreadScalingBench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "../tests/prediction/engine/EngineTestSupport.h"

namespace {

enum Case : int { kSameStorey = 0, kTopFromGround = 1, kGroundFromMiddle = 2, kSameStoreyNothingStored = 3 };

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
        if (which == kSameStoreyNothingStored) {
            run(1);
            held = enginetest::losses(*building.storeys[0]);
        }
    }
    struct Times {
        double wallNs = 0.0;
        double cpuNs = 0.0;
    };
    Times run(int threads)
    {
        for (CFloor& f : building.ctx.floors) f.Clear();
        if (!held.empty()) {
            CFloor& storey = *building.storeys[0];
            for (int64_t i = 0; i < storey.count; ++i) storey.squares[i].loss = held[size_t(i)];
        }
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
    // What the own storey's calculation ends with, for the case that stores nothing.
    std::vector<float> held;
};

// The medians of the paired runs: with one worker and with the count asked.
struct Pairs {
    std::vector<double> wallOne, cpuOne, wall, cpu;
    void report(benchmark::State& state, int threads) const
    {
        const double one = median(wallOne), many = median(wall);
        state.counters["threads"] = threads;
        state.counters["wall_ms"] = many / 1e6;
        state.counters["cpu_ms"] = median(cpu) / 1e6;
        state.counters["wall_one_ms"] = one / 1e6;
        state.counters["speedup"] = many > 0.0 ? one / many : 0.0;
        state.counters["goal"] = goalFor(threads);
        const double cpuOfOne = median(cpuOne);
        state.counters["cpu_ratio"] = cpuOfOne > 0.0 ? median(cpu) / cpuOfOne : 0.0;
    }
};

void BM_ThreadScaling(benchmark::State& state)
{
    const Case which = Case(state.range(0));
    const int threads = int(state.range(1));
    Prediction prediction(which);
    Pairs pairs;
    bool oneFirst = true;
    for (auto _ : state) {
        // Each timed calculation is paired with one by a single worker, made just before or just
        // after it in turn: on a machine whose other work comes and goes the two see the same
        // conditions, and the ratio of their medians holds where either time alone drifts. Only
        // the calculation with the count asked is timed (manual time).
        if (oneFirst) {
            const Prediction::Times o = prediction.run(1);
            pairs.wallOne.push_back(o.wallNs);
            pairs.cpuOne.push_back(o.cpuNs);
        }
        const Prediction::Times t = prediction.run(threads);
        state.SetIterationTime(t.wallNs / 1e9);
        pairs.wall.push_back(t.wallNs);
        pairs.cpu.push_back(t.cpuNs);
        if (!oneFirst) {
            const Prediction::Times o = prediction.run(1);
            pairs.wallOne.push_back(o.wallNs);
            pairs.cpuOne.push_back(o.cpuNs);
        }
        oneFirst = !oneFirst;
    }
    pairs.report(state, threads);
}

// Case (0 the access point's own storey, 1 the top storey from the ground, 2 the ground storey from
// the middle, 3 the own storey storing nothing), threads. With one worker the pair shows how far two
// runs of the same work differ.
BENCHMARK(BM_ThreadScaling)
    ->ArgsProduct({{kSameStorey, kTopFromGround, kGroundFromMiddle, kSameStoreyNothingStored}, {1, 2, 4, 8}})
    ->ArgNames({"case", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1.0);

// Runs job(i) on each of the threads at once; wall and process CPU time per thread.
template <class Job>
Prediction::Times perThread(int threads, Job job)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuNs();
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) workers.emplace_back(job, i);
    for (std::thread& t : workers) t.join();
    Prediction::Times t;
    t.cpuNs = (processCpuNs() - cpuStart) / threads;
    t.wallNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / threads;
    return t;
}

// Work that shares nothing: each of the threads runs the same fixed arithmetic.
Prediction::Times independentWork(int threads)
{
    std::vector<double> results(size_t(threads) * 8, 0.0);
    const Prediction::Times t = perThread(threads, [&results](int i) {
        double x = 1.0 + i;
        for (int k = 0; k < 2000000; ++k) x = std::log10(x * 1.0000001 + 3.0) + 1.0;
        results[size_t(i) * 8] = x;
    });
    benchmark::DoNotOptimize(results.data());
    return t;
}

void BM_SharingNothing(benchmark::State& state)
{
    const int threads = int(state.range(0));
    Pairs pairs;
    for (auto _ : state) {
        // Times per unit of work, so that the speed-up reads as the engine's does. Only the
        // calculation is timed (manual time); its one-worker partner is not.
        const Prediction::Times o = independentWork(1);
        pairs.wallOne.push_back(o.wallNs);
        pairs.cpuOne.push_back(o.cpuNs);
        const Prediction::Times t = independentWork(threads);
        state.SetIterationTime(t.wallNs / 1e9);
        pairs.wall.push_back(t.wallNs);
        pairs.cpu.push_back(t.cpuNs);
    }
    pairs.report(state, threads);
}

BENCHMARK(BM_SharingNothing)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.5);

// One storey of the office in a context of its own: the same walls, source and settings as the
// building's own-storey case, so the same rays and the same cells.
struct OwnStorey {
    OwnStorey() : ctx(40.0f, 25.0f, kCell), storey(&ctx.floors[size_t(ctx.AddFlr(3.0f))])
    {
        enginetest::addOffice(ctx, *storey);
        ctx.SetLevelReflect(1);
        ctx.SetLf(2);
        ctx.SetCountOfThread(1);
    }
    void run()
    {
        storey->Clear();
        ctx.Calculation(*storey, *storey, 12.3f, 11.7f, 2.5f, 1.0f, kMHz, 20.0f);
    }
    CSpeculation ctx;
    CFloor* storey;
};

// Each of the threads makes its own context's calculation with one worker.
Prediction::Times independentCalculations(std::vector<std::unique_ptr<OwnStorey>>& contexts, int threads)
{
    return perThread(threads, [&contexts](int i) { contexts[size_t(i)]->run(); });
}

void BM_IndependentCalculations(benchmark::State& state)
{
    const int threads = int(state.range(0));
    std::vector<std::unique_ptr<OwnStorey>> contexts;
    for (int i = 0; i < threads; ++i) contexts.push_back(std::make_unique<OwnStorey>());
    Pairs pairs;
    bool oneFirst = true;
    for (auto _ : state) {
        // Times per calculation, paired with one calculation alone as the engine's are.
        if (oneFirst) {
            const Prediction::Times o = independentCalculations(contexts, 1);
            pairs.wallOne.push_back(o.wallNs);
            pairs.cpuOne.push_back(o.cpuNs);
        }
        const Prediction::Times t = independentCalculations(contexts, threads);
        state.SetIterationTime(t.wallNs / 1e9);
        pairs.wall.push_back(t.wallNs);
        pairs.cpu.push_back(t.cpuNs);
        if (!oneFirst) {
            const Prediction::Times o = independentCalculations(contexts, 1);
            pairs.wallOne.push_back(o.wallNs);
            pairs.cpuOne.push_back(o.cpuNs);
        }
        oneFirst = !oneFirst;
    }
    pairs.report(state, threads);
}

BENCHMARK(BM_IndependentCalculations)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1.0);

} // namespace
