#pragma once

#include "BriskenBezierPathElement.h"

#include <QPainterPath>

#include <vector>

// What outlines need beyond QPainterPath: an element walk with an explicit close-path element,
// arcs given by centre, radius and angles in degrees, reversal, flattening and an exact fill
// test.
//
// How closes are represented. QPainterPath has no close element: closeSubpath() appends a line
// back to the subpath's start (nothing when the last point is already there). The walk in
// elements() therefore reads a subpath whose last point equals its first (QPointF equality) as
// closed: a final line-to back to the start is reported as the ClosePath element itself, a
// final curve ending at the start is reported followed by a zero-length ClosePath. Going the
// other way, a ClosePath element becomes closeSubpath(). So "move, line, line, close" survives
// a round trip exactly; a subpath that ends on its start is always treated as closed, which
// fills and strokes the same.
//
// Empty paths. QPainterPath gives a path whose fill rule was set a lone move-to (0, 0) of its
// own. A path that holds nothing else counts as empty: no elements, no current point.
//
// The fill rule. Outlines for the union must use the non-zero rule (Qt::WindingFill), while a
// default-constructed QPainterPath is even-odd; bezierPath() answers a path set up right.
class BriskenBezierPath {
public:
    // An empty path with the non-zero winding rule.
    static QPainterPath bezierPath();

    static std::vector<BriskenBezierPathElement> elements(const QPainterPath& path);
    static bool hasCurrentPoint(const QPainterPath& path);
    static QPainterPath pathFromElements(const std::vector<BriskenBezierPathElement>& elements,
                                         Qt::FillRule fillRule = Qt::WindingFill);
    static int elementCount(const QPainterPath& path) { return int(elements(path).size()); }
    // Appends every element of `from` to `to`, closes included; `to` keeps its fill rule.
    static void appendPath(QPainterPath& to, const QPainterPath& from);

    // Appends an arc of the circle round `centre`. Angles in degrees, measured from the +x axis
    // towards +y. `clockwise` false sweeps towards growing angles, true towards falling ones; an
    // end angle on the wrong side of the start goes the long way round, angles 360 degrees or
    // more apart give one full circle and equal angles no arc at all. When the
    // path has a current point a straight line joins it to the arc's start; otherwise the arc
    // begins with a move. Arcs are written as cubic curves of at most 90 degrees each.
    static void appendArc(QPainterPath& path, const QPointF& centre, double radius, double startAngle,
                          double endAngle, bool clockwise);

    // Every subpath traced backwards. A closed subpath keeps its first point as its start and
    // stays closed; an open one starts at its former end.
    static QPainterPath reversed(const QPainterPath& path);

    // The same outline with curves replaced by line segments no farther than `flatness` from
    // the curve (adaptive subdivision). Close-path elements are kept.
    static std::vector<BriskenBezierPathElement> flattenedElements(const QPainterPath& path, double flatness = 0.01);

    // Exact fill test by winding number: every subpath counts as closed, curves are solved for
    // their crossings of the test ray rather than flattened. `fillRule` picks non-zero or
    // even-odd; it ignores the path's own rule. A point on the outline itself (within
    // kOutlineTolerance) counts as contained, so two outlines sharing an edge each contain it.
    static bool containsPoint(const QPainterPath& path, const QPointF& point, Qt::FillRule fillRule);
    static constexpr double kOutlineTolerance = 1e-9;
    // On a line or curve of the path, the implicit closing lines of subpaths included.
    static bool isOnOutline(const QPainterPath& path, const QPointF& point, double tolerance);
    static int windingNumber(const QPainterPath& path, const QPointF& point);
};
