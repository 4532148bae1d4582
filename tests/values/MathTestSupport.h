#pragma once

#include "WSMathNumber.h"
#include "WSPointWithValue.h"

#include <optional>

// Small builders for the value-mathematics tests: a point carrying a plain number, and the number
// back out of a value.
namespace math_test {

inline std::optional<double> valueOf(const WSMathValue& value)
{
    return WSMathNumber::numberFromValue(value);
}

inline WSPointWithValuePtr at(double x, double y, double value)
{
    return WSPointWithValue::pointWithXYValue(x, y, WSMathNumber::numberWithDouble(value));
}

} // namespace math_test
