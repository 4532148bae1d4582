/*
 * Turns a point diameter in metres into view-point sizes once, in make, and from then on derives
 * its shapes from those stored sizes. The path methods build geometry only, and paint layers them:
 * the dimmed surroundings first, then the disc, the dot and the grid.
 */
#include "BriskenPointPreview.h"

#include "BriskenMapToPixel.h"

#include <QPainter>

#include <cmath>

BriskenPointPreview BriskenPointPreview::make(const QRectF& area, double diameterMetres, double pixelsPerMeter, double zoom,
                                              bool metric)
{
    BriskenPointPreview preview;
    preview.area = area;
    preview.centre = area.center();
    // The map scale and the zoom are both applied here, so nothing later scales again: 4 m at 50
    // units per metre and zoom 0.5 gives a disc of 100, a window of 300 and a metric cell of about
    // 70.7.
    preview.disc = BriskenMapToPixel::fromPixelsPerMetre(pixelsPerMeter).metresToPixels(diameterMetres) * zoom;
    preview.window = 3 * preview.disc;
    preview.cell = preview.disc / std::sqrt(2.0);
    if (!metric)
        preview.cell /= 3.2808399;
    return preview;
}

namespace {
QPainterPath circle(const QPointF& centre, double diameter)
{
    QPainterPath path;
    path.addEllipse(centre, diameter / 2, diameter / 2);
    return path;
}
} // namespace

QPainterPath BriskenPointPreview::dotPath() const
{
    return circle(centre, dotDiameter);
}

QPainterPath BriskenPointPreview::discPath() const
{
    return circle(centre, disc);
}

QPainterPath BriskenPointPreview::darkPath() const
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(area);
    path.addPath(circle(centre, window));
    return path;
}

QPainterPath BriskenPointPreview::gridPath() const
{
    QPainterPath path;
    // A zero or NaN spacing would keep the loops below from ever ending, so such a cell gives an
    // empty grid.
    if (!(cell > 0) || !std::isfinite(cell))
        return path;
    const double reach = 1.5 * disc;
    // Starting one and a half cells out puts the centre in the middle of a cell: with a cell of
    // 70.7 and a reach of 150 the lines fall at about -106, -35, 35 and 106.
    for (double x = centre.x() - 1.5 * cell; x <= centre.x() + reach; x += cell) {
        path.moveTo(x, centre.y() + reach);
        path.lineTo(x, centre.y() - reach);
    }
    for (double y = centre.y() - 1.5 * cell; y <= centre.y() + reach; y += cell) {
        path.moveTo(centre.x() - reach, y);
        path.lineTo(centre.x() + reach, y);
    }
    return path;
}

QColor BriskenPointPreview::discColor(bool activeScan)
{
    return activeScan ? QColor::fromRgbF(1.0f, 58 / 255.0f, 115 / 255.0f, 0.75f) : QColor::fromRgbF(0.0f, 198 / 255.0f, 199 / 255.0f, 0.75f);
}

void BriskenPointPreview::paint(QPainter& painter, bool activeScan) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(0.5);
    painter.setBrush(QColor(Qt::darkGray));
    painter.drawPath(darkPath());
    painter.setOpacity(1);
    const QColor disc = discColor(activeScan);
    painter.setBrush(disc);
    painter.drawPath(discPath());
    painter.setBrush(QColor(216, 216, 216));
    painter.setPen(QPen(disc.darker(124), 3));
    painter.drawPath(dotPath());
    // The clip is set only after the dimming, which lies outside the window; restore drops it
    // again together with the opacity.
    painter.setClipPath(circle(centre, window));
    painter.setOpacity(0.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(Qt::lightGray), 1));
    painter.drawPath(gridPath());
    painter.restore();
}
