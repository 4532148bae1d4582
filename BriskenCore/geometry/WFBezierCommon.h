#pragma once

#include "BriskenNumericPolicy.h"
#include "BriskenBezierPath.h"

#include <QPointF>

#include <cmath>

// Small shared pieces of the outline union code: the tolerance under which two positions coincide,
// the element kind of a curve, and two numeric helpers.
namespace wf_common {

inline constexpr double kCoincide = BriskenNumeric::kNearZero;
inline constexpr int kCurve = int(BriskenBezierPathElementKind::CurveTo);

// The fractional part of a parameter: a position along a closed outline's elements.
inline double fraction(double value)
{
    return value - std::floor(value);
}

inline double distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace wf_common
