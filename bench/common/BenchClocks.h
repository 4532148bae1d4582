#pragma once

// Wall and process CPU clocks for benchmarks that print a floor (the same work done plainly with
// the same libraries) beside the project's figure, both measured in the same run. CPU time is the
// whole process's, so work handed to worker threads counts; on a loaded machine it is the fairer
// figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace bench_clocks {

struct Clocks {
    double wallMs = 1e300;
    double cpuMs = 1e300;

    // Keeps the best of each clock.
    void keepBest(const Clocks& other)
    {
        wallMs = std::min(wallMs, other.wallMs);
        cpuMs = std::min(cpuMs, other.cpuMs);
    }
};

inline double processCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <typename Work>
Clocks timed(Work work)
{
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = processCpuMs();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count(),
            processCpuMs() - cpu};
}

// The project's figure, the floor's and their ratios as counters of the benchmark's row.
inline void reportAgainstFloor(benchmark::State& state, const Clocks& project, const Clocks& floor)
{
    state.counters["floor_ms"] = floor.wallMs;
    state.counters["floor_cpu_ms"] = floor.cpuMs;
    state.counters["project_ms"] = project.wallMs;
    state.counters["project_cpu_ms"] = project.cpuMs;
    state.counters["ratio"] = floor.wallMs > 0 ? project.wallMs / floor.wallMs : 0;
    state.counters["cpu_ratio"] = floor.cpuMs > 0 ? project.cpuMs / floor.cpuMs : 0;
}

} // namespace bench_clocks
