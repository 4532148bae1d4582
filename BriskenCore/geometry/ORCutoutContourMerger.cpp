/*
 * Joins outlines one after another into a single path, reversing each one that does not turn
 * clockwise so that the union gets them all in the same direction. The direction is the sign of an
 * area summed over the flattened outline. What the union refuses is appended as extra subpaths,
 * and the next outline is united with everything gathered so far.
 */
#include "ORCutoutContourMerger.h"

#include "BriskenBezierPath.h"
#include "WFGeometry.h"

bool ORCutoutContourMerger::isClockwiseBezierPath(const QPainterPath& path)
{
    double sum = 0;
    QPointF start(0, 0), current(0, 0);
    for (const BriskenBezierPathElement& e : BriskenBezierPath::flattenedElements(path)) {
        switch (e.kind) {
        case BriskenBezierPathElementKind::MoveTo:
            // A new move closes the subpath before it; on the first move both points are still (0,
            // 0) and add nothing.
            sum += WFGeometryEdgeSignedArea(current, start);
            start = current = e.points[0];
            break;
        case BriskenBezierPathElementKind::ClosePath:
            sum += WFGeometryEdgeSignedArea(current, start);
            current = start;
            break;
        default:
            sum += WFGeometryEdgeSignedArea(current, e.endPoint());
            current = e.endPoint();
            break;
        }
    }
    sum += WFGeometryEdgeSignedArea(current, start);
    return sum > 0;
}

std::optional<QPainterPath> ORCutoutContourMerger::mergedOuterContoursForBezierPaths(
    const std::vector<QPainterPath>& paths, WFUnionStatistics* statistics)
{
    std::optional<QPainterPath> result;
    for (const QPainterPath& candidate : paths) {
        if (BriskenBezierPath::elementCount(candidate) < 2)
            continue;
        const QRectF bounds = candidate.boundingRect();
        if (bounds.width() == 0 || bounds.height() == 0)
            continue;
        const QPainterPath path = isClockwiseBezierPath(candidate) ? candidate : BriskenBezierPath::reversed(candidate);
        if (!result) {
            // Appending to a fresh path gives the result the non-zero rule, whatever rule the
            // first outline carries.
            result = BriskenBezierPath::bezierPath();
            BriskenBezierPath::appendPath(*result, path);
            continue;
        }
        if (auto united = WFBezierCombinatorics::WFUnionWithPath(*result, path, statistics))
            result = std::move(*united);
        else
            BriskenBezierPath::appendPath(*result, path);
    }
    return result;
}
