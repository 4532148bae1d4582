// A three-storey building of the office plan with slabs between the storeys: one access point on
// the ground storey, the top storey computed; and one high on the middle storey, the ground storey
// computed. Reports computed cells per second.
#include <benchmark/benchmark.h>

#include "../tests/prediction/engine/EngineTestSupport.h"

namespace {

using enginetest::OfficeBuilding;

void BM_BuildingOtherLevel(benchmark::State& state)
{
    const float cell = float(state.range(0)) / 100.0f;
    const int threads = int(state.range(1));
    OfficeBuilding b(cell, threads);
    CFloor& target = *b.storeys[2];
    for (auto _ : state) {
        for (CFloor& f : b.ctx.floors) f.Clear();
        b.ctx.Calculation(target, *b.storeys[0], 12.3f, 11.7f, 2.5f, 1.0f, 5000.0f, 20.0f);
        benchmark::ClobberMemory();
    }
    const double cells = double(b.ctx.area.width) * double(b.ctx.area.height);
    state.counters["cells"] = cells;
    state.counters["cells/s"] = benchmark::Counter(cells * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Cell size in cm, threads.
BENCHMARK(BM_BuildingOtherLevel)
    ->ArgsProduct({{10, 20}, {1, 2, 4, 8}})
    ->ArgNames({"cell_cm", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The access point high on the middle storey, the storey below computed: about half of every path
// runs on the source storey, so the wall sums kept there carry much of the work.
void BM_BuildingStoreyBelow(benchmark::State& state)
{
    const float cell = float(state.range(0)) / 100.0f;
    const int threads = int(state.range(1));
    OfficeBuilding b(cell, threads);
    for (auto _ : state) {
        for (CFloor& f : b.ctx.floors) f.Clear();
        b.ctx.Calculation(*b.storeys[0], *b.storeys[1], 12.3f, 11.7f, 2.5f, 1.0f, 5000.0f, 20.0f);
        benchmark::ClobberMemory();
    }
    const double cells = double(b.ctx.area.width) * double(b.ctx.area.height);
    state.counters["cells"] = cells;
    state.counters["cells/s"] = benchmark::Counter(cells * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_BuildingStoreyBelow)
    ->ArgsProduct({{10, 20}, {1, 2, 4, 8}})
    ->ArgNames({"cell_cm", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
