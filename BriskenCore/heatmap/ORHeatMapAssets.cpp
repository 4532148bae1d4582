#include "ORHeatMapAssets.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <mutex>

QImage ORHeatMapAssets::imageNamed(const QString& name)
{
    static std::mutex lock;
    static QHash<QString, QImage> cache;
    std::lock_guard<std::mutex> guard(lock);
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    QImage image;
    QSvgRenderer renderer(QStringLiteral(":/icons/heatmap/%1.svg").arg(name));
    if (renderer.isValid()) {
        image = QImage(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        renderer.render(&painter);
    }
    cache.insert(name, image);
    return image;
}

QColor ORHeatMapAssets::colorNamed(const QString& name)
{
    // Amber: stands out on the plan's greys and on every heat-map colour.
    if (name == QLatin1String("apMarkerNotificationMarkerColor"))
        return QColor(255, 196, 0);
    // Orange: a caution that still reads as body text on light and dark panels.
    if (name == QLatin1String("data_scale_actual_warning_label_color"))
        return QColor(230, 126, 34);
    return QColor();
}
