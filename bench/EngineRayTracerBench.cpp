// One access point on the 40 x 25 m office (60 walls, 2 arcs), one floor, by cell size, band,
// reflection depth and thread count. Reports cell visits per second and nanoseconds per visit, and
// the CPU time of all threads per calculation ("cpu_ms"): on a machine shared with other work the
// wall time of several threads says little, while CPU time that grows with the thread count is
// the cost the threads share (contended cache lines, allocation, waiting).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "../tests/prediction/engine/EngineTestSupport.h"

namespace {

// Counts the loss-formula calls of one calculation (either hook); run once, outside the timing.
class CountingSpeculation : public CSpeculation {
public:
    using CSpeculation::CSpeculation;
    void TraceCalc(CFloor& floor, int64_t x, int64_t y, TSquare& cell, int64_t extra, float w, float f, float g,
                   int32_t level) override
    {
        visits.fetch_add(1, std::memory_order_relaxed);
        CSpeculation::TraceCalc(floor, x, y, cell, extra, w, f, g, level);
    }
    void TraceCalcMulti(CFloor& floor, int64_t x, int64_t y, TSquare& cell, int64_t extra, float w, float f,
                        float g, int32_t level) override
    {
        visits.fetch_add(1, std::memory_order_relaxed);
        CSpeculation::TraceCalcMulti(floor, x, y, cell, extra, w, f, g, level);
    }
    std::atomic<int64_t> visits{0};
};

template <class Context>
CFloor& prepare(Context& ctx, int reflections, int threads)
{
    CFloor& f = ctx.floors[size_t(ctx.AddFlr(3.0f))];
    enginetest::addOffice(ctx, f);
    ctx.SetLevelReflect(reflections);
    ctx.SetCountOfThread(threads);
    return f;
}

constexpr float kSourceX = 12.3f, kSourceY = 11.7f;

double processCpuNs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

void BM_OfficeOneFloor(benchmark::State& state)
{
    const float cell = float(state.range(0)) / 100.0f;
    const float mhz = float(state.range(1));
    const int reflections = int(state.range(2));
    const int threads = int(state.range(3));

    CountingSpeculation counter(40.0f, 25.0f, cell);
    CFloor& cf = prepare(counter, reflections, 1);
    counter.Calculation(cf, cf, kSourceX, kSourceY, 2.5f, 1.0f, mhz, 20.0f);
    const int64_t visits = counter.visits.load();

    CSpeculation ctx(40.0f, 25.0f, cell);
    CFloor& f = prepare(ctx, reflections, threads);
    double elapsedNs = 0.0;
    double cpuNs = 0.0;
    for (auto _ : state) {
        f.Clear();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuNs();
        ctx.Calculation(f, f, kSourceX, kSourceY, 2.5f, 1.0f, mhz, 20.0f);
        cpuNs += processCpuNs() - cpuStart;
        elapsedNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        benchmark::ClobberMemory();
    }
    const double total = double(visits) * double(state.iterations());
    state.counters["visits"] = double(visits);
    state.counters["visits/s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
    state.counters["ns/visit"] = total > 0.0 ? elapsedNs / total : 0.0;
    state.counters["cpu_ms"] = cpuNs / 1e6 / double(state.iterations());
}

// Cell size in cm, MHz, reflection depth, threads.
BENCHMARK(BM_OfficeOneFloor)
    ->ArgsProduct({{5, 10, 20}, {2400, 5000}, {0, 1}, {1, 2, 4, 8}})
    ->ArgNames({"cell_cm", "MHz", "reflect", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
