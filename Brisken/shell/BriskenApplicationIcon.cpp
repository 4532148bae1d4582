/*
 * Renders the SVG resource into transparent square pixmaps and collects several sizes in one icon.
 */
#include "BriskenApplicationIcon.h"

#include <QPainter>
#include <QSvgRenderer>

QPixmap BriskenApplicationIcon::pixmap(int size, qreal devicePixelRatio)
{
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QPixmap picture(pixels, pixels);
    picture.fill(Qt::transparent);
    QSvgRenderer renderer(QString::fromLatin1(kResourcePath));
    if (renderer.isValid()) {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    }
    // Set after painting: a ratio set earlier would make the painter scale the rectangle, which is
    // already in physical pixels (16 at 1.5 gives 24).
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

QIcon BriskenApplicationIcon::icon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(pixmap(size));
    return icon;
}
