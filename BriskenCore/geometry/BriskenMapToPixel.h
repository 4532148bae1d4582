#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <limits>

// The one place where map metres, map pixels and view points turn into each other.
//
// - metres: a zone's data coordinates, origin at the map's top-left corner, y downwards;
// - map pixels: the map image's own units; a map pixel is metres times pixelsPerMetre();
// - view points: where a canvas shows the map; optional, set with withView() or withZoom().
//
// A zone stores its scale as map pixels per centimetre, hence fromScale() multiplies by 100.
// A scale that is zero, negative or not finite makes the value invalid: metres still turn into
// pixels by plain multiplication (callers that drew with such a scale drew nothing useful either),
// but pixels turn into 0 metres rather than dividing by it. Small enough to pass by value.
class BriskenMapToPixel {
public:
    static constexpr double kCentimetresPerMetre = 100.0;

    // Invalid: 0 pixels per metre, no view.
    constexpr BriskenMapToPixel() = default;

    // From a zone's scale (map pixels per centimetre).
    static constexpr BriskenMapToPixel fromScale(double pixelsPerCentimetre)
    {
        return BriskenMapToPixel(pixelsPerCentimetre * kCentimetresPerMetre);
    }
    static constexpr BriskenMapToPixel fromPixelsPerMetre(double pixelsPerMetre)
    {
        return BriskenMapToPixel(pixelsPerMetre);
    }

    // The same map drawn `factor` times larger (a thumbnail, an exported image at another size).
    constexpr BriskenMapToPixel scaledBy(double factor) const
    {
        BriskenMapToPixel result = *this;
        result.pixelsPerMetre_ = pixelsPerMetre_ * factor;
        return result;
    }

    // A view showing the map's `mapPixels` extent over `mapInView` (both axes stretch on their own).
    constexpr BriskenMapToPixel withView(const QRectF& mapInView, const QSizeF& mapPixels) const
    {
        BriskenMapToPixel result = *this;
        result.viewOrigin_ = mapInView.topLeft();
        result.viewExtent_ = mapInView.size();
        result.mapExtent_ = mapPixels;
        return result;
    }
    // A view `zoom` points per map pixel, map pixel (0, 0) at `origin`.
    constexpr BriskenMapToPixel withZoom(double zoom, const QPointF& origin = QPointF()) const
    {
        return withView(QRectF(origin, QSizeF(zoom, zoom)), QSizeF(1, 1));
    }

    constexpr double pixelsPerMetre() const { return pixelsPerMetre_; }
    // Back to a zone's scale: map pixels per centimetre.
    constexpr double scale() const { return pixelsPerMetre_ / kCentimetresPerMetre; }
    // A positive, finite number of pixels per metre (NaN fails the first comparison).
    constexpr bool isValid() const
    {
        return pixelsPerMetre_ > 0 && pixelsPerMetre_ < std::numeric_limits<double>::infinity();
    }

    // Metres -> map pixels (metres x pixels per metre, in that order).
    constexpr double metresToPixels(double metres) const { return metres * pixelsPerMetre_; }
    constexpr QPointF metresToPixels(const QPointF& metres) const
    {
        return QPointF(metres.x() * pixelsPerMetre_, metres.y() * pixelsPerMetre_);
    }
    constexpr QSizeF metresToPixels(const QSizeF& metres) const
    {
        return QSizeF(metres.width() * pixelsPerMetre_, metres.height() * pixelsPerMetre_);
    }
    constexpr QRectF metresToPixels(const QRectF& metres) const
    {
        return QRectF(metresToPixels(metres.topLeft()), metresToPixels(metres.size()));
    }

    // Map pixels -> metres; 0 when the value is invalid.
    constexpr double pixelsToMetres(double pixels) const { return isValid() ? pixels / pixelsPerMetre_ : 0.0; }
    constexpr QPointF pixelsToMetres(const QPointF& pixels) const
    {
        return isValid() ? QPointF(pixels.x() / pixelsPerMetre_, pixels.y() / pixelsPerMetre_) : QPointF(0, 0);
    }
    constexpr QSizeF pixelsToMetres(const QSizeF& pixels) const
    {
        return isValid() ? QSizeF(pixels.width() / pixelsPerMetre_, pixels.height() / pixelsPerMetre_) : QSizeF(0, 0);
    }

    // Whether a view is set and both of its extents are non-empty.
    constexpr bool hasView() const
    {
        return viewExtent_.width() > 0 && viewExtent_.height() > 0 && mapExtent_.width() > 0
            && mapExtent_.height() > 0;
    }

    // Map pixels <-> view points; the origin (0, 0) without a view.
    constexpr QPointF mapToView(const QPointF& pixels) const
    {
        if (!hasView())
            return QPointF();
        return QPointF(viewExtent_.width() * (pixels.x() / mapExtent_.width()) + viewOrigin_.x(),
                       viewExtent_.height() * (pixels.y() / mapExtent_.height()) + viewOrigin_.y());
    }
    constexpr QPointF viewToMap(const QPointF& view) const
    {
        if (!hasView())
            return QPointF();
        return QPointF((view.x() - viewOrigin_.x()) / viewExtent_.width() * mapExtent_.width(),
                       (view.y() - viewOrigin_.y()) / viewExtent_.height() * mapExtent_.height());
    }
    constexpr QRectF mapToView(const QRectF& pixels) const
    {
        if (!hasView())
            return QRectF();
        return QRectF(mapToView(pixels.topLeft()),
                      QSizeF(viewExtent_.width() * pixels.width() / mapExtent_.width(),
                             viewExtent_.height() * pixels.height() / mapExtent_.height()));
    }
    constexpr QRectF viewToMap(const QRectF& view) const
    {
        if (!hasView())
            return QRectF();
        return QRectF(viewToMap(view.topLeft()), QSizeF(mapExtent_.width() * view.width() / viewExtent_.width(),
                                                        mapExtent_.height() * view.height() / viewExtent_.height()));
    }

    // Metres <-> view points, through the map.
    constexpr QPointF metresToView(const QPointF& metres) const { return mapToView(metresToPixels(metres)); }
    constexpr QPointF viewToMetres(const QPointF& view) const { return pixelsToMetres(viewToMap(view)); }

private:
    constexpr explicit BriskenMapToPixel(double pixelsPerMetre)
        : pixelsPerMetre_(pixelsPerMetre)
    {
    }

    double pixelsPerMetre_ = 0.0;
    QPointF viewOrigin_;
    QSizeF viewExtent_;
    QSizeF mapExtent_;
};
