#pragma once
#include <cstdint>

// One raster cell. Lengths are whole centimetres, losses dB.
// `loss` and `traceResist` are shared between worker threads during a calculation and are
// then only touched through std::atomic_ref; every other field is read-only while tracing.
struct TSquare {
    int32_t col = 0;
    int32_t row = 0;
    int64_t x0 = 0;
    int64_t x1 = 0;
    int64_t y0 = 0;
    int64_t y1 = 0;
    int64_t cx = 0;
    int64_t cy = 0;
    float loss = 0.0f;
    float resist[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float reflect = 0.0f;
    float traceResist = 0.0f;
    int32_t resistId = -1;
    int32_t wallId = -1;
};
