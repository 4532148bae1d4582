// A three-storey building of the office plan with slabs between the storeys: one access point on
// the ground storey, the top storey computed. Reports computed cells per second.
#include <benchmark/benchmark.h>

#include "../tests/prediction/engine/EngineTestSupport.h"

namespace {

struct OfficeBuilding {
    OfficeBuilding(float cell, int threads) : ctx(40.0f, 25.0f, cell)
    {
        const float outline[] = {0.0f, 0.0f, 40.0f, 0.0f, 40.0f, 25.0f, 0.0f, 25.0f};
        const float stairwell[] = {18.0f, 10.5f, 22.0f, 10.5f, 22.0f, 13.5f, 18.0f, 13.5f};
        for (int level = 0; level < 3; ++level) {
            if (level > 0) {
                CFloor& slab = ctx.floors[size_t(ctx.AddFlr(0.25f))];
                ctx.AddWallPolygonV(slab, outline, 8, 12.0f, 0.1f);
                ctx.AddWallPolygonV(slab, stairwell, 8, 0.0f, 0.0f);
            }
            CFloor& storey = ctx.floors[size_t(ctx.AddFlr(3.0f))];
            enginetest::addOffice(ctx, storey);
            storeys[level] = &storey;
        }
        ctx.SetCountOfThread(threads);
    }
    CSpeculation ctx;
    CFloor* storeys[3] = {};
};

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
    ->ArgsProduct({{10, 20}, {1, 2, 8}})
    ->ArgNames({"cell_cm", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
