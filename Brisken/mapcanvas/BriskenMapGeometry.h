#pragma once

#include "BriskenMapToPixel.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The arithmetic of a zoomable map canvas, kept apart from any widget so that it can be checked
// on its own. Three coordinate systems meet here:
// - plan points: map-image units, (0, 0) the image's top-left corner, y downwards;
// - view points: the canvas document (the scrolled content), at the current zoom;
// - data points: metres; a plan point is a data point times pixelsPerMeter.
// The map is centred in the document, which is at least as large as the viewport.
struct BriskenMapGeometry {
    static constexpr double maxZoomScale = 10.0;
    // At the smallest zoom the map still spans this share of the viewport along the axis it fills
    // more; it bounds the share, not the scale.
    static constexpr double minImageShare = 0.5;
    static constexpr double feetPerMeter = 3.2808399;

    QSizeF imageSize;        // map image size in plan units; empty: no map
    QSizeF viewportSize;     // the visible area in view points (rulers excluded)
    double zoomScale = 1.0;  // view points per plan unit
    double pixelsPerMeter = 100.0;
    // The share the map keeps at the smallest zoom; a canvas that shows more than its map around
    // it (another level beside it) lowers it so that all of that can be seen.
    double minimumImageShare = minImageShare;

    bool hasMap() const { return imageSize.width() > 0 && imageSize.height() > 0; }
    // The scrolled content: the zoomed map, never smaller than the viewport.
    QSizeF documentSize() const;
    // Where the map lies in view points; empty without a map or viewport.
    QRectF mapRect() const;

    // The conversions below in one value: metres, plan points and view points.
    BriskenMapToPixel mapToPixel() const
    {
        return BriskenMapToPixel::fromPixelsPerMetre(pixelsPerMeter).withView(mapRect(), imageSize);
    }
    // Plan <-> view (zero without a map).
    QPointF planPointFromViewPoint(const QPointF& view) const;
    QPointF viewPointFromPlanPoint(const QPointF& plan) const;
    QRectF viewRectFromPlanRect(const QRectF& plan) const;
    QRectF planRectFromViewRect(const QRectF& view) const;
    // Data (metres) <-> view, through the plan.
    QPointF viewPointFromDataPoint(const QPointF& data) const { return mapToPixel().metresToView(data); }
    QPointF dataPointFromViewPoint(const QPointF& view) const;

    // The scale a zoom request ends at: at most maxZoomScale, and never so small that the map
    // takes less than minImageShare of the viewport along its dominant axis.
    double clampedZoomScale(double requested) const;
    // The largest scale at which the whole map fits the viewport (before the clamps).
    double showAllScale() const;
    // The factor a wheel step of deltaY zooms by: deltaY + 1 kept within 2/3 ... 1.5.
    static double wheelZoomFactor(double deltaY);
    // A two-finger double tap shows the whole map when the zoom is within 0.1 of 1, else returns
    // to 1.
    bool smartMagnifyShowsAll() const;

    // Where to scroll (the document point at the viewport's top-left) after a zoom from `before`
    // to this geometry so that the plan point under the pointer stays under it; when that point
    // would leave the map, or there is no pointer, the centre of the visible area stays instead.
    // The result is clamped into the scrollable range.
    QPointF scrollAfterZoom(const BriskenMapGeometry& before, const QPointF& scrollBefore,
                            std::optional<QPointF> pointerInViewport) const;
    QPointF clampedScroll(const QPointF& scroll) const;

    // View points per ruler unit: metres, or feet.
    double rulerPointsPerUnit(bool metric) const;
    // The spacing of labelled ruler marks, in units: 1 stepped up by x2, x5 (1, 2, 10, 20, 100 ...)
    // or down by x0.5, x0.2 (0.5, 0.1, 0.05 ...) until the marks are at least minSpacing apart
    // and not twice that.
    static double rulerLabelStep(double pointsPerUnit, double minSpacing = 60.0);
};
