/*
 * Copies, rounds, hit-tests and builds painter paths, and allocates bitmaps. The path copy and the
 * distance measure both work on the element list from BriskenBezierPath::elements, in which closes
 * are explicit, and not on Qt's raw elements. A hit test joins two answers: the fill part comes
 * from BriskenBezierPath::containsPoint, the stroke part from distanceToPoint.
 */
#include "BezierPathQuartzUtilities.h"

#include <cmath>

#include "BriskenBezierPath.h"
#include "WFGeometry.h"

#include <algorithm>
#include <limits>

std::optional<QPainterPath> BezierPathQuartzUtilities::allocQuartzPath(const QPainterPath& path)
{
    const auto elements = BriskenBezierPath::elements(path);
    if (elements.empty())
        return std::nullopt;
    return BriskenBezierPath::pathFromElements(elements, path.fillRule());
}

std::optional<QImage> BezierPathQuartzUtilities::allocImageContextPixelsHeight(int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    // QImage does not initialise the pixels of a new image, so the caller has to fill it before
    // reading or blending.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    return image;
}

bool BezierPathQuartzUtilities::pathContainsPointForModeForLineWidth(const QPainterPath& path, const QPointF& point,
                                                                     int mode, double lineWidth)
{
    // A lambda, so the walk over the whole outline runs only in modes that stroke, and in the
    // combined modes only when the fill test fails. A width of 4 accepts points up to 2 away.
    const auto stroked = [&]() { return distanceToPoint(path, point) <= lineWidth / 2; };
    switch (mode) {
    case BriskenPathDrawingModeFill:
        return BriskenBezierPath::containsPoint(path, point, Qt::WindingFill);
    case BriskenPathDrawingModeEOFill:
        return BriskenBezierPath::containsPoint(path, point, Qt::OddEvenFill);
    case BriskenPathDrawingModeStroke:
        return stroked();
    case BriskenPathDrawingModeFillStroke:
        return BriskenBezierPath::containsPoint(path, point, Qt::WindingFill) || stroked();
    case BriskenPathDrawingModeEOFillStroke:
        return BriskenBezierPath::containsPoint(path, point, Qt::OddEvenFill) || stroked();
    default:
        return false;
    }
}

double BezierPathQuartzUtilities::distanceToPoint(const QPainterPath& path, const QPointF& point)
{
    double best = std::numeric_limits<double>::max();
    QPointF current(0, 0);
    QPointF subpathStart(0, 0);
    for (const BriskenBezierPathElement& e : BriskenBezierPath::elements(path)) {
        switch (e.kind) {
        // A move draws nothing and so adds no distance; a path of moves alone keeps the starting
        // maximum.
        case BriskenBezierPathElementKind::MoveTo:
            current = subpathStart = e.points[0];
            break;
        case BriskenBezierPathElementKind::LineTo:
            best = std::min(best, WFGeometryDistanceFromPointToLine(point, current, e.points[0]));
            current = e.points[0];
            break;
        case BriskenBezierPathElementKind::CurveTo:
            best = std::min(best, WFGeometryDistanceFromPointToCurve({current, e.points[0], e.points[1], e.points[2]},
                                                                     point));
            current = e.points[2];
            break;
        // elements() folds a final line back to the start into the close, so a rectangle's fourth
        // side is measured only here.
        case BriskenBezierPathElementKind::ClosePath:
            // The closing segment is part of the outline like any other edge.
            best = std::min(best, WFGeometryDistanceFromPointToLine(point, current, subpathStart));
            current = subpathStart;
            break;
        }
    }
    return best;
}

std::optional<QPainterPath> BezierPathQuartzUtilities::interpolateCGPointsWithHermiteClosed(
    const std::vector<QPointF>& points, bool closed)
{
    const int n = int(points.size());
    if (n < 2)
        return std::nullopt;
    // Wraps an index round the list; the added n is needed because % keeps the sign in C++. With n
    // = 4, index -1 gives (-1 + 4) % 4 = 3, the last point.
    const auto at = [&](int i) { return points[size_t(((i % n) + n) % n)]; };
    std::vector<QPointF> tangents(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        tangents[size_t(i)] = (at(i + 1) - at(i - 1)) / 2;
    // An open curve has no neighbour beyond its ends, so the wrapped tangents computed above are
    // replaced by one-sided ones.
    if (!closed) {
        tangents.front() = (points[1] - points[0]) / 2;
        tangents.back() = (points[size_t(n - 1)] - points[size_t(n - 2)]) / 2;
    }
    QPainterPath path = BriskenBezierPath::bezierPath();
    path.moveTo(points[0]);
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % n;
        // A Hermite tangent becomes a Bezier control point at a third of its length. For the open
        // points (0,0), (3,0), (6,0) the first two tangents are (1.5,0) and (3,0), so the first
        // segment has controls (0.5,0) and (2,0).
        path.cubicTo(points[size_t(i)] + tangents[size_t(i)] / 3, points[size_t(j)] - tangents[size_t(j)] / 3,
                     points[size_t(j)]);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

QPainterPath BezierPathQuartzUtilities::roundedPath(const QPainterPath& path)
{
    QPainterPath result = path;
    // The control points of curves are elements too, so they are rounded along with the end
    // points.
    for (int i = 0; i < result.elementCount(); ++i) {
        const auto element = result.elementAt(i);
        result.setElementPositionAt(i, std::round(element.x), std::round(element.y));
    }
    return result;
}
