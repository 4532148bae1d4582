#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

// Whole units from caller-supplied floating-point values. A value outside the integer's range
// (or not a number) would make the plain conversion undefined, so it is held to the range.
template <class Int>
Int clampedFloor(double value)
{
    if (std::isnan(value)) return 0;
    const double f = std::floor(value);
    if (f <= double(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (f >= double(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(f);
}
