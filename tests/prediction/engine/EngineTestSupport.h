#pragma once
// Small builders shared by the engine tests.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "CSpeculation.h"

namespace enginetest {

// A context over width x height metres, checked to have a field.
inline std::unique_ptr<CSpeculation> makeContext(float width, float height, float cell)
{
    auto c = std::make_unique<CSpeculation>(width, height, cell);
    return c;
}

// A context of the given kind that records the (first, end) of every share its workers take.
template <class Context>
class SectorRecorder : public Context {
public:
    using Context::Context;
    void CalculationSector(CFloor& t, CFloor& s, TSquare& a, int32_t first, int32_t end,
                           std::atomic<int32_t>& counter) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            shares.emplace_back(first, end);
        }
        Context::CalculationSector(t, s, a, first, end, counter);
    }
    std::mutex mutex;
    std::vector<std::pair<int32_t, int32_t>> shares;
};

inline std::vector<float> losses(const CFloor& f)
{
    std::vector<float> out;
    out.reserve(size_t(f.count));
    for (int64_t i = 0; i < f.count; ++i) out.push_back(f.squares[i].loss);
    return out;
}

// Puts a wall of resist value v, class id and reflection r into cell (c, r) of a floor by hand.
inline void paintWall(CFloor& f, int64_t col, int64_t row, float v, int32_t id, float reflect = 0.0f,
                      int32_t wallId = -1)
{
    TSquare* s = f.at(col, row);
    for (float& x : s->resist) x = v;
    s->resistId = id;
    s->reflect = reflect;
    s->wallId = wallId;
}

// The office used by the tests and benchmarks: 40 x 25 m, an outer shell, a corridor, rooms on
// both sides, a few diagonal partitions and two curved walls: 60 straight walls and 2 arcs.
inline void addOffice(CSpeculationBase& ctx, CFloor& floor)
{
    auto wall = [&](float x1, float y1, float x2, float y2, float width, float absorption, float reflection,
                    float angle = 0.0f) {
        ctx.AddWallV(floor, x1, y1, x2, y2, width, width, angle, absorption, reflection);
    };
    // Shell (4).
    wall(0.5f, 0.5f, 39.5f, 0.5f, 0.3f, 2.0f, 0.3f);
    wall(39.5f, 0.5f, 39.5f, 24.5f, 0.3f, 2.0f, 0.3f);
    wall(39.5f, 24.5f, 0.5f, 24.5f, 0.3f, 2.0f, 0.3f);
    wall(0.5f, 24.5f, 0.5f, 0.5f, 0.3f, 2.0f, 0.3f);
    // Corridor walls with door gaps (2 x 8 = 16).
    for (int i = 0; i < 8; ++i) {
        const float x = 0.5f + float(i) * 4.875f;
        wall(x + 1.0f, 10.0f, x + 4.875f, 10.0f, 0.15f, 1.0f, 0.2f);
        wall(x + 1.0f, 14.0f, x + 4.875f, 14.0f, 0.15f, 1.0f, 0.2f);
    }
    // Room partitions (2 x 9 = 18).
    for (int i = 0; i < 9; ++i) {
        const float x = 0.5f + float(i + 1) * 3.9f;
        wall(x, 0.5f, x, 10.0f, 0.1f, 0.6f, 0.1f);
        wall(x, 14.0f, x, 24.5f, 0.1f, 0.6f, 0.1f);
    }
    // Glass fronts and cabinets (12).
    for (int i = 0; i < 6; ++i) {
        const float x = 2.0f + float(i) * 6.3f;
        wall(x, 3.0f, x + 1.5f, 3.0f, 0.05f, 0.3f, 0.6f);
        wall(x, 21.0f, x + 1.5f, 21.0f, 0.4f, 1.5f, 0.0f);
    }
    // Diagonal partitions (10).
    for (int i = 0; i < 5; ++i) {
        const float x = 3.0f + float(i) * 7.5f;
        wall(x, 5.0f, x + 2.0f, 8.0f, 0.1f, 0.8f, 0.2f);
        wall(x + 2.0f, 16.0f, x, 19.0f, 0.1f, 0.8f, 0.2f);
    }
    // Two curved walls.
    wall(15.0f, 11.0f, 19.0f, 11.0f, 0.1f, 0.8f, 0.3f, 60.0f);
    wall(25.0f, 13.0f, 29.0f, 13.0f, 0.1f, 0.8f, 0.3f, -90.0f);
}

// Three storeys of the office with slabs between them (12 dB, with a stairwell left open), as
// the building benchmark computes it: floors 0, 2 and 4 are the storeys, 1 and 3 the slabs.
struct OfficeBuilding {
    explicit OfficeBuilding(float cell, int threads = 1) : ctx(40.0f, 25.0f, cell)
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
            addOffice(ctx, storey);
            storeys[level] = &storey;
        }
        ctx.SetCountOfThread(threads);
    }
    CSpeculation ctx;
    CFloor* storeys[3] = {};
};

} // namespace enginetest
