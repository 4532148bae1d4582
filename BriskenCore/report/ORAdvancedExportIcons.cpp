#include "ORAdvancedExportIcons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <mutex>

namespace ORAdvancedExportIcons {

namespace {

QImage renderIcon(const QString& name, const QSizeF& pointSize)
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

QImage iconImage(const QString& name, const QSizeF& pointSize)
{
    // One image per icon and size for the life of the program: the PDF writer embeds an image
    // once per document and refers to it again wherever the same image is drawn, so a report of
    // a hundred pages holds each icon once instead of on every page.
    static std::mutex lock;
    static QHash<QString, QImage> rendered;
    const QString key = QStringLiteral("%1@%2x%3").arg(name).arg(pointSize.width()).arg(pointSize.height());
    std::lock_guard guard(lock);
    const auto found = rendered.constFind(key);
    if (found != rendered.constEnd())
        return *found;
    const QImage image = renderIcon(name, pointSize);
    rendered.insert(key, image);
    return image;
}

}
