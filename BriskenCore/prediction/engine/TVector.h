#pragma once
#include <cstdint>

// A wall's reference line for reflections: the centres of the cells holding its two ends, in cm.
struct TVector {
    int64_t x0 = 0;
    int64_t y0 = 0;
    int64_t x1 = 0;
    int64_t y1 = 0;
};
