/*
 * Renders SVG resources into pixmaps and gathers these into icons of several sizes.
 */
#include "BriskenScannerImages.h"

#include <QPainter>
#include <QSvgRenderer>

namespace BriskenScannerImages {

QPixmap pixmap(const QString& name, const QSize& size, qreal devicePixelRatio)
{
    QSvgRenderer renderer(QStringLiteral(":/icons/scanner/%1.svg").arg(name));
    if (!renderer.isValid() || size.isEmpty())
        return QPixmap();
    // The buffer is measured in device pixels: 16 by 16 at ratio 2 becomes 32 by 32. The ratio is
    // set only after painting has ended, so that the renderer fills the whole buffer.
    QPixmap picture(size * devicePixelRatio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

QIcon icon(const QString& name)
{
    QIcon result;
    // Toolbar sizes, sharp on ordinary and doubled screens.
    for (const int side : {16, 18, 24, 32}) {
        for (const qreal ratio : {1.0, 2.0}) {
            const QPixmap picture = pixmap(name, QSize(side, side), ratio);
            if (!picture.isNull())
                result.addPixmap(picture);
        }
    }
    return result;
}

}
