#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>

#include <optional>
#include <vector>

// How a path is drawn, for hit tests; the numbers are the drawing modes callers pass.
enum BriskenPathDrawingMode : int {
    BriskenPathDrawingModeFill = 0,
    BriskenPathDrawingModeEOFill = 1,
    BriskenPathDrawingModeStroke = 2,
    BriskenPathDrawingModeFillStroke = 3,
    BriskenPathDrawingModeEOFillStroke = 4,
};

// Path helpers the canvases, the heat-map maker and the planning views share.
class BezierPathQuartzUtilities {
public:
    // The path as canvas layers draw it: move, line, cubic and close elements. None for a path
    // without elements.
    static std::optional<QPainterPath> allocQuartzPath(const QPainterPath& path);

    // Every coordinate to the nearest whole unit, halves away from zero, so outlines land on the
    // same pixels however often they are drawn.
    static QPainterPath roundedPath(const QPainterPath& path);

    // A width x height RGB bitmap without alpha, or none for a size of 0 or less or when the
    // memory cannot be had.
    static std::optional<QImage> allocImageContextPixelsHeight(int width, int height);

    // Whether `point` lies inside the path as it would be drawn in `mode`: filled (non-zero or
    // even-odd winding number) and/or stroked with `lineWidth` (within half the width of the
    // path). Computed from the geometry, so it holds anywhere in the plane, negative
    // coordinates included, and costs no bitmap.
    static bool pathContainsPointForModeForLineWidth(const QPainterPath& path, const QPointF& point, int mode,
                                                     double lineWidth);

    // Smallest distance from `point` to the path's lines and curves, the closing segment of
    // each closed subpath included; the largest finite double for an empty path.
    static double distanceToPoint(const QPainterPath& path, const QPointF& point);

    // A Catmull-Rom curve through the points written as cubic Bezier segments; closed, it runs
    // back to the first point and is closed. None for fewer than 2 points.
    static std::optional<QPainterPath> interpolateCGPointsWithHermiteClosed(const std::vector<QPointF>& points,
                                                                            bool closed);
};
