#pragma once
#include <cstdint>

// One raster cell. Lengths are whole centimetres, losses dB.
// `loss` and `traceResist` are shared between worker threads during a calculation and are
// then only touched through std::atomic_ref; every other field is read-only while tracing.
//
// A context holds a grid of these per storey and per slab, millions of cells at fine steps, so a
// cell keeps only its place and side; its corners and centre follow from them.
struct TSquare {
    int32_t col = 0;
    int32_t row = 0;
    int32_t size = 0;
    float loss = 0.0f;
    float resist[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float reflect = 0.0f;
    float traceResist = 0.0f;
    int32_t resistId = -1;
    int32_t wallId = -1;

    int64_t x0() const { return int64_t(col) * size; }
    int64_t x1() const { return x0() + size; }
    int64_t y0() const { return int64_t(row) * size; }
    int64_t y1() const { return y0() + size; }
    int64_t cx() const { return x0() + size / 2; }
    int64_t cy() const { return y0() + size / 2; }
};
