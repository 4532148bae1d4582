// Radiant zones of one access point on the 40 x 25 m office (60 walls, 2 arcs): the live
// preview's work while an access point is dragged. 5 levels, 32 and 64 rays, by cell size.
// Each iteration is one access point: the ray walk, the outlines and reading every outline
// through the procedural calls. The floor beside it is the plain radial walk over the same rays
// (every cell of every ray traced, no zones, no outlines).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../tests/prediction/engine/EngineTestSupport.h"
#include "CSpeculationRotation2.h"
#include "EngineInterface.h"

namespace {

constexpr double kTargetMs = 16.0;
// Signal levels -50, -60, -67, -75 and -85 dBm of a 20 dBm access point, as loss thresholds.
constexpr float kThresholds[] = {70.0f, 80.0f, 87.0f, 95.0f, 105.0f};
// Access points are dragged over the plan: a few positions in turn.
constexpr float kPositions[][2] = {{6.3f, 5.1f}, {20.2f, 12.1f}, {33.7f, 19.4f}, {12.4f, 22.0f}};

template <class Context>
struct Office {
    explicit Office(float cell) : ctx(40.0f + cell, 25.0f + cell, cell)
    {
        floor = &ctx.floors[size_t(ctx.AddFlr(3.0f))];
        enginetest::addOffice(ctx, *floor);
        ctx.SetLevelReflect(1);
        ctx.SetLf(2);
    }
    Context ctx;
    CFloor* floor = nullptr;
};

void BM_RadiantZones(benchmark::State& state)
{
    const float cell = float(state.range(0)) / 100.0f;
    const int rays = int(state.range(1));
    Office<CSpeculationRotation2> office(cell);
    void* handle = static_cast<CSpeculationBase*>(&office.ctx);
    int64_t polygons = 0;
    size_t i = 0;
    for (auto _ : state) {
        const float* p = kPositions[i++ % 4];
        SetRadiantResolution(handle, rays);
        SetRadiantZones(handle, kThresholds, 5);
        SetInvestigateThreads(handle, 8);
        SetMaxLevelOfSignal(handle, 20.0f + 96.0f);
        StartInvestigate(handle, 0, 0, p[0] + cell / 2, p[1] + cell / 2, 2.5f, 1.0f, 5000.0f, 20.0f);
        for (const float level : kThresholds) {
            for (const bool escape : {false, true}) {
                for (int index = 0;; ++index) {
                    int count = 0;
                    float* outline = GetRadiantZonePolygon(handle, level, escape, index, &count);
                    if (!outline) break;
                    ++polygons;
                    FreeMap(handle, outline);
                }
            }
        }
        ClearMap(handle);
    }
    state.counters["outlines/AP"] = double(polygons) / double(state.iterations());
    state.counters["target_ms"] = kTargetMs;
}

void BM_RadialWalkFloor(benchmark::State& state)
{
    const float cell = float(state.range(0)) / 100.0f;
    Office<CSpeculationRotation> office(cell);
    office.ctx.SetRayCount(state.range(1));
    office.ctx.SetMaxGood(20.0f + 96.0f);
    size_t i = 0;
    for (auto _ : state) {
        const float* p = kPositions[i++ % 4];
        office.ctx.Calculation(*office.floor, *office.floor, p[0] + cell / 2, p[1] + cell / 2, 2.5f, 1.0f, 5000.0f,
                               20.0f);
        office.ctx.Clear();
    }
    state.counters["target_ms"] = kTargetMs;
}

// Cell size in cm, rays.
BENCHMARK(BM_RadiantZones)
    ->ArgsProduct({{10, 20}, {32, 64}})
    ->ArgNames({"cell_cm", "rays"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RadialWalkFloor)
    ->ArgsProduct({{10, 20}, {32, 64}})
    ->ArgNames({"cell_cm", "rays"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
