#pragma once

#include <QPointF>

#include <array>

// One element of an outline as the outline code walks it. The numbers are those the union's
// node records store, so they must not change.
enum class BriskenBezierPathElementKind : int {
    MoveTo = 0,
    LineTo = 1,
    CurveTo = 2,
    ClosePath = 3,
};

struct BriskenBezierPathElement {
    BriskenBezierPathElementKind kind = BriskenBezierPathElementKind::MoveTo;
    // MoveTo, LineTo: points[0] is the point. CurveTo: control 1, control 2, end point.
    // ClosePath: points[0] is the first point of its subpath (where the implicit line ends).
    std::array<QPointF, 3> points;

    QPointF endPoint() const { return kind == BriskenBezierPathElementKind::CurveTo ? points[2] : points[0]; }
};
