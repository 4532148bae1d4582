/*
 * Paints a stripe tile once, wraps it in a texture brush, and fills a caller's path with such a
 * brush on a transparent image the size of a frame. The path filler takes its hatch image as an
 * argument, so it does not depend on the shared tile.
 */
#include "ORCutoutHatchFillLayer.h"

#include <QPainter>
#include <QPolygonF>

QImage ORCutoutHatchFillLayer::floorCutoutPatternImage()
{
    static const QImage tile = [] {
        QImage image(180, 180, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The stripes are laid out y up, mirrored left to right.
        painter.translate(0, 180);
        painter.scale(1, -1);
        painter.translate(180, 0);
        painter.scale(-1, 1);
        painter.setClipRect(QRectF(0, 0, 180, 180));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.3f));
        // Corners are in units of 15, so 12 units span the tile. Each quad covers a band of x + y,
        // the first from 30 to 60; bands repeat every 60, which divides 180, so stripes meet
        // across tile edges.
        const int quads[6][8] = { { 2, 0, 0, 2, 0, 4, 4, 0 },       { 6, 0, 0, 6, 0, 8, 8, 0 },
                                  { 10, 0, 0, 10, 0, 12, 12, 0 },   { 14, 0, 0, 14, 0, 16, 16, 0 },
                                  { 18, 0, 4, 14, 4, 16, 20, 0 },   { 22, 0, 8, 14, 8, 16, 24, 0 } };
        for (const auto& q : quads) {
            QPolygonF polygon;
            for (int i = 0; i < 8; i += 2)
                polygon << QPointF(q[i] * 15.0, q[i + 1] * 15.0);
            painter.drawPolygon(polygon);
        }
        return image;
    }();
    return tile;
}

QBrush ORCutoutHatchFillLayer::newPatternColorWithImage(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return QBrush(Qt::NoBrush);
    return QBrush(image);
}

QBrush ORCutoutHatchFillLayer::floorCutoutPatternColor()
{
    const QImage tile = floorCutoutPatternImage();
    if (tile.isNull())
        return QBrush(QColor::fromRgbF(0, 0, 0, 0.3f));
    return newPatternColorWithImage(tile);
}

QImage ORCutoutHatchFillLayer::fillLayerForBezierPath(const QPainterPath& path, const QRectF& frame,
                                                      const QImage& hatchImage)
{
    // The size is rounded to whole pixels, and an empty frame gives a null image.
    QImage layer(frame.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return layer;
    layer.fill(Qt::transparent);
    QPainterPath closed = path;
    closed.closeSubpath();
    const QBrush brush = newPatternColorWithImage(hatchImage);
    // An unusable hatch still yields a full-size transparent layer, not a null one.
    if (brush.style() == Qt::NoBrush)
        return layer;
    QPainter painter(&layer);
    // This moves the brush origin along with the path, so the hatch stays anchored to the path's
    // coordinates: a frame starting at x = 200 begins 20 pixels into the tile.
    painter.translate(-frame.topLeft());
    painter.fillPath(closed, brush);
    return layer;
}
