/*
 * Computes where a map image lies in a scrollable view, how far it may be zoomed and scrolled, and
 * how its rulers are divided. The document is the scrollable area; mapRect centres the map in it,
 * and point conversions go through mapToPixel. Results are computed anew from the current sizes
 * and zoom, so a change is handled by comparing two objects, as scrollAfterZoom does.
 */
#include "BriskenMapGeometry.h"

#include <algorithm>
#include <cmath>

QSizeF BriskenMapGeometry::documentSize() const
{
    if (!hasMap())
        return viewportSize;
    return QSizeF(std::max(viewportSize.width(), imageSize.width() * zoomScale),
                  std::max(viewportSize.height(), imageSize.height() * zoomScale));
}

QRectF BriskenMapGeometry::mapRect() const
{
    const QSizeF document = documentSize();
    if (!hasMap() || document.isEmpty())
        return QRectF();
    // A 420 x 280 map at zoom 1 in a 900 x 640 viewport starts at (240, 180). On an axis where the
    // map is larger than the viewport the margin is 0.
    const QSizeF onScreen = imageSize * zoomScale;
    return QRectF(QPointF((document.width() - onScreen.width()) * 0.5, (document.height() - onScreen.height()) * 0.5),
                  onScreen);
}

QPointF BriskenMapGeometry::planPointFromViewPoint(const QPointF& view) const
{
    return mapToPixel().viewToMap(view);
}

QPointF BriskenMapGeometry::viewPointFromPlanPoint(const QPointF& plan) const
{
    return mapToPixel().mapToView(plan);
}

QRectF BriskenMapGeometry::viewRectFromPlanRect(const QRectF& plan) const
{
    return mapToPixel().mapToView(plan);
}

QRectF BriskenMapGeometry::planRectFromViewRect(const QRectF& view) const
{
    return mapToPixel().viewToMap(view);
}

QPointF BriskenMapGeometry::dataPointFromViewPoint(const QPointF& view) const
{
    return mapToPixel().viewToMetres(view);
}

double BriskenMapGeometry::clampedZoomScale(double requested) const
{
    double scale = std::min(maxZoomScale, requested);
    if (!hasMap() || viewportSize.isEmpty())
        return scale;
    const double w = viewportSize.width(), h = viewportSize.height();
    const double W = imageSize.width(), H = imageSize.height();
    const double fx = scale * W / w, fy = scale * H / h;
    // The larger share counts, so it is enough for the map to fill minimumImageShare on one axis.
    // This lower limit comes last and wins over maxZoomScale.
    if (minimumImageShare > std::max(fx, fy))
        scale = fx > fy ? w * minimumImageShare / W : h * minimumImageShare / H;
    return scale;
}

double BriskenMapGeometry::showAllScale() const
{
    if (!hasMap() || viewportSize.isEmpty())
        return zoomScale;
    const double w = viewportSize.width(), h = viewportSize.height();
    const double W = imageSize.width(), H = imageSize.height();
    // The tighter axis decides: a 1000 x 500 map in a 900 x 640 viewport gives 0.9.
    return W / H < w / h ? h / H : w / W;
}

double BriskenMapGeometry::wheelZoomFactor(double deltaY)
{
    // The limits are each other's inverse, so one full step out undoes one full step in.
    return std::clamp(deltaY + 1.0, 2.0 / 3.0, 1.5);
}

bool BriskenMapGeometry::smartMagnifyShowsAll() const
{
    return !(std::abs(zoomScale - 1.0) > 0.1);
}

QPointF BriskenMapGeometry::clampedScroll(const QPointF& scroll) const
{
    const QSizeF document = documentSize();
    const double maxX = std::max(0.0, document.width() - viewportSize.width());
    const double maxY = std::max(0.0, document.height() - viewportSize.height());
    return QPointF(std::clamp(scroll.x(), 0.0, maxX), std::clamp(scroll.y(), 0.0, maxY));
}

QPointF BriskenMapGeometry::scrollAfterZoom(const BriskenMapGeometry& before, const QPointF& scrollBefore,
                                            std::optional<QPointF> pointerInViewport) const
{
    // Keeps the plan point under the pointer in place; if that point is off the map, the centre of
    // the view is kept instead.
    if (pointerInViewport) {
        const QPointF plan = before.planPointFromViewPoint(scrollBefore + *pointerInViewport);
        const QPointF view = viewPointFromPlanPoint(plan);
        if (mapRect().contains(view))
            return clampedScroll(view - *pointerInViewport);
    }
    const QPointF half(before.viewportSize.width() / 2, before.viewportSize.height() / 2);
    const QPointF plan = before.planPointFromViewPoint(scrollBefore + half);
    return clampedScroll(viewPointFromPlanPoint(plan) - QPointF(viewportSize.width() / 2, viewportSize.height() / 2));
}

double BriskenMapGeometry::rulerPointsPerUnit(bool metric) const
{
    const double perMetre = zoomScale * pixelsPerMeter;
    return metric ? perMetre : perMetre / feetPerMeter;
}

double BriskenMapGeometry::rulerLabelStep(double pointsPerUnit, double minSpacing)
{
    if (!(pointsPerUnit > 0) || !std::isfinite(pointsPerUnit))
        return 1.0;
    double step = 1.0;
    static constexpr double up[] = {2.0, 5.0};
    static constexpr double down[] = {0.5, 0.2};
    int i = 0;
    // This loop can overshoot, so the next one steps back. At 12 points per unit and a spacing of
    // 50 the step goes 1, 2, 10 and then back to 5, where labels are 60 points apart.
    while (step * pointsPerUnit < minSpacing && step < 1e9)
        step *= up[i++ % 2];
    i = 0;
    while (step * down[i % 2] * pointsPerUnit >= minSpacing && step > 1e-9)
        step *= down[i++ % 2];
    return step;
}
