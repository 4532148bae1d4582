#pragma once

#include <QPointF>

#include <cmath>

// Small helpers the wall editor's files share.
namespace wall_editor_math {
inline double distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}
// Half away from zero to whole centimetres, as the bounds tests compare.
inline double roundCentimetre(double value)
{
    return std::round(value * 100.0) / 100.0;
}
} // namespace wall_editor_math
