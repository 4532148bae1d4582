// The heat map as images: floor cut-outs over it, the current heat-map image and the composed
// export picture. The model is only read: outlines are closed and given their coordinate
// delegate on copies.

#include "ORBriskenHeatMapMaker.h"

#include "BriskenFloorOverlap.h"
#include "BriskenMapImage.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORCutoutContourMerger.h"
#include "ORCutoutHatchFillLayer.h"
#include "ORHeatMapAssets.h"
#include "WSPath.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>

namespace {

// The map-image outline of a stored path without touching it: a closed copy drawn through the
// zone's coordinates.
std::optional<QPainterPath> outlineOf(const WSPathPtr& stored, BriskenSurveyZone& zone, bool close)
{
    if (!stored)
        return std::nullopt;
    const auto& points = stored->points();
    if (!points || points->size() < 3)
        return std::nullopt;
    const WSPathPtr copy = stored->copy();
    if (!copy)
        return std::nullopt;
    if (close && !copy->isClosed())
        copy->closePath();
    copy->setDelegate(&zone);
    return copy->bezierPath();
}

QSizeF mapSize(const BriskenSurveyZone& zone)
{
    const auto map = zone.mapImage();
    return map ? map->size() : QSizeF();
}

} // namespace

// ---- floor cut-outs

bool ORBriskenHeatMapMaker::hasFloorCutouts() const
{
    const auto snapshot = surveySnapshot();
    const auto zone = snapshot ? snapshot->parentZone() : nullptr;
    const auto floor = zone ? zone->floor() : nullptr;
    const auto cutouts = floor ? floor->cutouts() : std::nullopt;
    return cutouts && !cutouts->isEmpty();
}

std::optional<QPainterPath> ORBriskenHeatMapMaker::floorCutoutsBezierPathWithScale(double scale, bool flipped) const
{
    const auto snapshot = surveySnapshot();
    const auto zone = snapshot ? snapshot->parentZone() : nullptr;
    const auto floor = zone ? zone->floor() : nullptr;
    const auto cutouts = floor ? floor->cutouts() : std::nullopt;
    if (!cutouts || cutouts->isEmpty())
        return std::nullopt;
    std::vector<QPainterPath> kept;
    for (const auto& cutout : *cutouts) {
        if (auto outline = outlineOf(cutout, *zone, true))
            kept.push_back(*outline);
    }
    if (kept.empty())
        return std::nullopt;
    auto merged = ORCutoutContourMerger::mergedOuterContoursForBezierPaths(kept);
    if (!merged || merged->isEmpty())
        return std::nullopt;
    QPainterPath path = *merged;
    if (scale != 1.0)
        path = QTransform::fromScale(scale, scale).map(path);
    if (flipped) {
        const double height = mapSize(*zone).height() * scale;
        path = QTransform(1, 0, 0, -1, 0, height).map(path);
    }
    return path;
}

void ORBriskenHeatMapMaker::drawHatchedFloorCutoutBackgroundForPath(QPainter& painter, const QPainterPath& path)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPainterPathStroker stroker;
    stroker.setWidth(5);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(10);
    // The inside less a band of 2.5 along the edge, plus the band just outside it: the hatch
    // meets the two-tone outline without running under it.
    QPainterPath clip = path;
    clip.addPath(stroker.createStroke(path));
    clip.setFillRule(Qt::OddEvenFill);
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(path.boundingRect(), ORCutoutHatchFillLayer::floorCutoutPatternColor());
    painter.restore();
}

void ORBriskenHeatMapMaker::drawFloorCutoutsWithScale(QPainter& painter, double scale, bool flipped) const
{
    const auto path = floorCutoutsBezierPathWithScale(scale, flipped);
    if (!path)
        return;
    drawHatchedFloorCutoutBackgroundForPath(painter, *path);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    QPen dark(QColor::fromRgbF(0, 0, 0, 0.7f), 4);
    dark.setJoinStyle(Qt::MiterJoin);
    painter.setPen(dark);
    painter.drawPath(*path);
    QPen core(ORHeatMapAssets::colorNamed(QStringLiteral("apMarkerNotificationMarkerColor")), 2);
    core.setJoinStyle(Qt::MiterJoin);
    painter.setPen(core);
    painter.drawPath(*path);
    painter.restore();
}

QImage ORBriskenHeatMapMaker::imageByDrawingFloorCutoutsOverImage(const QImage& image) const
{
    if (image.isNull() || !hasFloorCutouts())
        return image;
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    drawFloorCutoutsWithScale(painter, 1.0, false);
    return result;
}

// ---- current heat-map image and export image

QImage ORBriskenHeatMapMaker::currentHetmapImage()
{
    const auto snapshot = surveySnapshot();
    const auto zone = snapshot ? snapshot->parentZone() : nullptr;
    if (!zone)
        return QImage();
    QImage image = heatmapImage();
    if (image.isNull()) {
        if (!resultDictionaryMerged())
            return QImage();
        const QSizeF size = mapSize(*zone);
        image = QImage(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))),
                       QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return QImage();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.save();
        if (isGrayUnmesured())
            painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgbF(0, 0, 0, 0.56f));
        drawHeatmapWithScale(painter, 1.0);
        painter.restore();
    }
    if (visualizationType() == ORVisualizationTypeAPsCount && !snapshot->isPredictive() &&
        !snapshot->selectedNetworksBSSIDs().value_or(QStringList()).isEmpty())
        image = coloredImageWithImage(image);
    return imageByDrawingFloorCutoutsOverImage(image);
}

double ORBriskenHeatMapMaker::overlayScaleForImageSize(const QSizeF& size)
{
    const double longer = std::max(size.width(), size.height());
    return std::isfinite(longer) ? std::max(1.0, longer / 1000.0) : 1.0;
}

QImage ORBriskenHeatMapMaker::exportImageWithScale(double scale, bool clipSurveyed)
{
    const auto snapshot = surveySnapshot();
    const auto zone = snapshot ? snapshot->parentZone() : nullptr;
    const auto map = zone ? zone->mapImage() : nullptr;
    if (!map || !(scale > 0))
        return QImage();
    const double width = map->size().width() * scale;
    const double height = map->size().height() * scale;
    QImage image(QSize(int(std::ceil(width)), int(std::ceil(height))), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // Qt draws y down, as the overlay data are: the overlays need no mirroring here.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.fillRect(QRectF(0, 0, width, height), Qt::white);
    if (isShowMap()) {
        // Rendered at the output size first (a PDF page is drawn that finely; a bitmap goes
        // through the fast smooth scaler), then laid down untransformed.
        const QImage rendered = map->renderedImage(image.size());
        if (!rendered.isNull())
            painter.drawImage(QPointF(0, 0), rendered);
        else
            map->drawInRect(painter, QRectF(0, 0, width, height));
    }
    if (isShowWalls()) {
        painter.save();
        zone->drawWallsWithScale(painter, zone->mapToPixel().scaledBy(scale).pixelsPerMetre(), false);
        painter.restore();
    }
    const QImage heatmap = currentHetmapImage();
    painter.save();
    QPainterPath crop;
    crop.setFillRule(Qt::WindingFill);
    for (const auto& path : zone->cropPaths().value_or(BriskenSurveyZone::PathList())) {
        if (auto outline = outlineOf(path, *zone, false))
            crop.addPath(*outline);
    }
    if (!crop.isEmpty())
        painter.setClipPath(QTransform::fromScale(scale, scale).map(crop));
    if (!heatmap.isNull()) {
        // Scaling first and then drawing untransformed takes Qt's fast smooth scaler instead of
        // a transformed, filtered blit of the whole picture.
        const QSize target(image.size());
        const QImage fitted = heatmap.size() == target
            ? heatmap
            : heatmap.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.setOpacity(0.7);
        painter.drawImage(QPointF(0, 0), fitted);
        painter.setOpacity(1.0);
    }
    painter.restore();
    // The overlays are laid out at 1/k of the picture and drawn k times larger: their places
    // stay where the map puts them, their icons, lines and letters grow with the picture.
    const double k = overlayScale();
    painter.save();
    painter.scale(k, k);
    drawPathAndMarkersImageWithScale(painter, scale / k, false);
    drawAccessPointsMarkersWithScale(painter, scale / k, false);
    painter.restore();
    painter.end();

    if (!clipSurveyed)
        return image;
    // The bounding rectangle is kept y up from the map's bottom left; this image is y down.
    const QRectF bounds = snapshot->boundingDataRect();
    if (bounds.isEmpty())
        return QImage();
    const QRectF down(bounds.x() * scale, (map->size().height() - bounds.y() - bounds.height()) * scale,
                      bounds.width() * scale, bounds.height() * scale);
    QImage cropped(down.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    if (cropped.isNull())
        return QImage();
    cropped.fill(Qt::transparent);
    QPainter copy(&cropped);
    copy.setCompositionMode(QPainter::CompositionMode_Source);
    copy.drawImage(QRectF(QPointF(0, 0), down.size()), image, down);
    return cropped;
}
