/*
 * Flattens a canvas into an ordered list of strings without changing it. of() starts at the root
 * layer, and describeLayer() walks the tree depth first, adding one line per layer to a list that
 * the whole recursion shares. The marker lines and then the title lines follow the tree, so a
 * line's position depends on the layers before it.
 */
#pragma once

#include "controls/ORMidAlignedTextLayer.h"
#include "heatmapviews/BriskenCanvasLayerTree.h"
#include "heatmapviews/ORBriskenAPMarkers.h"
#include "heatmapviews/ORBriskenVisualizationView.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

// The heat-map canvas's layout as lines of text, so that two layouts compare line by line: every
// layer with what shows, where and of what shape, then the access-point markers and their titles.
namespace canvas_layout_text {

inline QString rectText(const QRectF& rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x(), 0, 'f', 2)
        .arg(rect.y(), 0, 'f', 2)
        .arg(rect.width(), 0, 'f', 2)
        .arg(rect.height(), 0, 'f', 2);
}

inline void describeLayer(const BriskenCanvasLayer& layer, const QString& indent, QStringList& lines)
{
    const QTransform& t = layer.transform;
    QStringList cells {layer.name, QString::number(int(layer.kind)), QString::number(layer.z),
                       layer.hidden ? QStringLiteral("hidden") : QStringLiteral("shown"), QString::number(layer.opacity, 'f', 3),
                       rectText(layer.bounds)};
    cells << QStringLiteral("%1 %2 %3 %4").arg(t.m11(), 0, 'f', 4).arg(t.m22(), 0, 'f', 4).arg(t.dx(), 0, 'f', 2).arg(t.dy(), 0, 'f', 2);
    // HexArgb keeps the alpha. The path is reduced to its bounding box and element count, not its
    // points.
    cells << layer.background.name(QColor::HexArgb) << rectText(layer.path.boundingRect()) << QString::number(layer.path.elementCount());
    // A layer without a clip reads differently from one whose clip is empty, which prints a zero
    // rectangle.
    cells << (layer.clip ? rectText(layer.clip->boundingRect()) : QStringLiteral("no clip")) << QString::number(layer.discs.size());
    cells << QStringLiteral("%1x%2").arg(layer.image.width()).arg(layer.image.height()) << (layer.text ? layer.text->string() : QString());
    lines << indent + cells.join(QLatin1Char('|'));
    // Sublayers come in the order ordered() gives, two spaces deeper than their parent.
    for (const BriskenCanvasLayer* sublayer : layer.ordered())
        describeLayer(*sublayer, indent + QStringLiteral("  "), lines);
}

inline QStringList of(const ORBriskenVisualizationView& canvas)
{
    QStringList lines;
    describeLayer(canvas.layers().root(), QString(), lines);
    for (const ORBriskenAPMarkerLayer& marker : canvas.apMarkers().markers())
        lines << QStringLiteral("marker %1 %2 %3 %4").arg(rectText(marker.frame)).arg(marker.z).arg(marker.opacity).arg(marker.badgeText);
    for (const ORBriskenAPTitleLayer& title : canvas.apMarkers().titles())
        lines << QStringLiteral("title %1 %2 %3 %4").arg(rectText(title.frame), title.name, title.ssid).arg(title.opacity);
    return lines;
}

} // namespace canvas_layout_text
