#include "ORAdvancedExportIcons.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace ORAdvancedExportIcons {

QImage iconImage(const QString& name, const QSizeF& pointSize)
{
    const QString path = QStringLiteral(":/report/") + name + QStringLiteral(".svg");
    if (!QFile::exists(path) || pointSize.isEmpty())
        return QImage();
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QImage();
    const QSize pixels(static_cast<int>(std::ceil(pointSize.width() * 4)), static_cast<int>(std::ceil(pointSize.height() * 4)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    renderer.render(&painter);
    painter.end();
    return image;
}

}
