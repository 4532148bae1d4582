// Painting the result of the last heat-map build: gradient isolines, access-point counts, band
// and PHY-mode layers, troubleshooting colours, and the access-point-count colour map.

#include "ORBriskenHeatMapMaker.h"

#include "BriskenMapImage.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenWorkQueue.h"
#include "ORHeatMapLayerCache.h"
#include "ORHeatMapPixels.h"
#include "ORHeatMapRaster.h"
#include "ORHeatMapSurveyBuild.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

const QColor kRed(255, 59, 48);
const QColor kOrange(255, 149, 0);
const QColor kYellow(255, 204, 0);
const QColor kGreen(21, 216, 28);
const QColor kTeal(2, 202, 202);
const QColor kBlue(21, 151, 252);
const QColor kPurple(160, 1, 232);
const QColor kTroubleGreen(99, 218, 56);
const QColor kLightGrey = QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);

void fillCopy(QPainter& painter, const QPainterPath& path, const QColor& colour)
{
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillPath(path, colour);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

const ORHeatMapOutlines* outlinesFor(const ORHeatMapPathDictionary& dictionary, const ORHeatMapKey& key)
{
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : &found->second;
}

// Darkens `target` by `amount` (0..1) of white wherever the mask covers, as plus-darker
// compositing of a grey of 1 - amount does: each covering layer takes `amount` off the white.
void plusDarker(QImage& target, const QImage& mask, double amount)
{
    const int w = std::min(target.width(), mask.width());
    const int h = std::min(target.height(), mask.height());
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
        const uchar* cover = mask.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (!cover[x])
                continue;
            const double a = cover[x] / 255.0;
            const QRgb p = row[x];
            const double take = amount * 255.0 * a * qAlpha(p) / 255.0;
            const auto channel = [&](int c) { return int(std::lround(std::max(0.0, c - take))); };
            row[x] = qRgba(channel(qRed(p)), channel(qGreen(p)), channel(qBlue(p)), qAlpha(p));
        }
    }
}

// Whether a transform moves every point by whole device pixels only.
bool movesByWholePixels(const QTransform& t)
{
    return t.type() <= QTransform::TxTranslate && t.dx() == std::nearbyint(t.dx()) && t.dy() == std::nearbyint(t.dy());
}

// The format of a kept picture that, laid down through this painter, gives the very pixels the
// drawing itself would: a raster image of premultiplied pixels, reached through whole-pixel moves
// only, with nothing of the caller's (clip, opacity, blending) that the drawing would treat
// otherwise than one picture. None where that does not hold.
std::optional<QImage::Format> keptLayerFormatFor(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    const QPaintEngine* engine = painter.paintEngine();
    if (!device || !engine || device->devType() != QInternal::Image || engine->type() != QPaintEngine::Raster)
        return std::nullopt;
    const auto* target = static_cast<const QImage*>(device);
    if (target->devicePixelRatio() != 1.0 || painter.hasClipping() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        !movesByWholePixels(painter.combinedTransform()) || !movesByWholePixels(painter.deviceTransform()))
        return std::nullopt;
    switch (target->format()) {
    case QImage::Format_ARGB32_Premultiplied:
        return QImage::Format_ARGB32_Premultiplied;
    case QImage::Format_RGBA8888_Premultiplied:
        return QImage::Format_RGBA8888_Premultiplied;
    default:
        return std::nullopt;
    }
}

// Whether every pixel of `rect` (user coordinates of the painter, which moves by whole pixels)
// that lies on the painter's image is fully transparent. A picture flattened first and laid down
// after gives the drawing's own pixels only there: over anything else the fills' rounding, one
// by one, differs from the picture's by a unit or two at soft edges.
bool targetIsClearUnder(const QPainter& painter, const QRect& rect)
{
    const auto* target = static_cast<const QImage*>(painter.device());
    const QTransform t = painter.combinedTransform();
    const QRect onTarget =
        rect.translated(int(t.dx()), int(t.dy())).intersected(QRect(QPoint(0, 0), target->size()));
    for (int y = onTarget.top(); y <= onTarget.bottom(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(target->constScanLine(y)) + onTarget.left();
        quint32 any = 0;
        for (int x = 0; x < onTarget.width(); ++x)
            any |= row[x];
        if (any)
            return false;
    }
    return true;
}

// The gradient levels of a survey, each scan path's outlines inside that path's own surveyed area,
// higher levels over lower ones across paths. Setting a clip from an area of hundreds of
// overlapping discs costs the rasteriser most of a second at map size, and drawing level by level
// needs every path's clip again for every level; here each path is drawn once, all its levels,
// as level numbers (red channel, coverage in alpha) on a picture of its own, cut to its area by a
// mask filled disc by disc, and kept where its level is the higher (lighten); the numbers become
// colours at the end, edges between levels blended as the fills would blend them.
// False, with nothing drawn, where this does not apply (a painter on something other than an
// image, more levels than the numbers hold, translucent colours).
bool paintLevelsThroughMasks(QPainter& painter, const ORHeatMapDrawInputs& in,
                             const std::vector<std::optional<QPainterPath>>& areas, const std::vector<double>& values,
                             const QColor& bottomColour, const std::function<void(double)>& report)
{
    const QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || !painter.paintEngine() ||
        painter.paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const bool reversed = in.kind == ORVisualizationTypeNoiseLevel || in.kind == ORVisualizationTypeIperfUDPJitter;
    // Number 1 is the colour under every level, numbers from 2 the levels drawn, rising with the
    // value as the drawing order does. Paths level their own ranges, so together they may have
    // more levels than the numbers hold: then each number stands for a 252nd of the range, in its
    // colour there (closer than the colour channels tell apart).
    const auto locationOf = [&](double v) {
        return in.maxValue > in.minValue ? std::clamp((v - in.minValue) / (in.maxValue - in.minValue), 0.0, 1.0) : 0.0;
    };
    const auto shown = [&](double v) {
        return !(v < in.minValue || v > in.maxValue || (v == -96 && in.hideAreasBelowMinimum && in.minValue == -96));
    };
    std::vector<QRgb> colours { 0, bottomColour.rgba() };
    std::vector<int> numberOfValue(values.size(), 0);
    const auto drawn = size_t(std::count_if(values.begin(), values.end(), shown));
    constexpr int kShares = 252;
    if (drawn + 2 <= 256) {
        for (size_t k = 0; k < values.size(); ++k) {
            if (!shown(values[k]))
                continue;
            const double location = locationOf(values[k]);
            numberOfValue[k] = int(colours.size());
            colours.push_back(ORHeatMapRaster::colorAtLocation(in.gradient, reversed ? 1.0 - location : location).rgba());
        }
    } else {
        for (int share = 0; share <= kShares; ++share) {
            const double location = double(share) / kShares;
            colours.push_back(ORHeatMapRaster::colorAtLocation(in.gradient, reversed ? 1.0 - location : location).rgba());
        }
        for (size_t k = 0; k < values.size(); ++k)
            if (shown(values[k]))
                numberOfValue[k] = 2 + int(std::lround(locationOf(values[k]) * kShares));
    }
    const bool fillBottom = !in.hideAreasBelowMinimum && bottomColour.isValid();
    for (size_t c = fillBottom ? 1 : 2; c < colours.size(); ++c)
        if (qAlpha(colours[c]) != 255)
            return false;

    // Where anything can be drawn, in device pixels.
    const QTransform toDevice = painter.combinedTransform();
    const QTransform T = QTransform::fromScale(in.scale, in.scale);
    QRectF reach;
    for (const auto& area : areas)
        if (area)
            reach |= toDevice.mapRect(area->boundingRect());
    for (const auto& area : in.filledAreas)
        if (area)
            reach |= toDevice.mapRect(T.mapRect(area->boundingRect()));
    QRect region = reach.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(QRect(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        region &= toDevice.mapRect(painter.clipBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (region.isEmpty())
        return true;

    // Each path's outlines with their numbers, and its area as device polygons, made once.
    const ORHeatMapResult empty;
    const ORHeatMapResult& list = in.result ? *in.result : empty;
    struct PathLevels {
        std::vector<std::pair<int, QPainterPath>> fills;
        // The area the levels are cut to, and the one the bottom colour fills (none: the same).
        QList<QPolygonF> levelArea;
        std::optional<QList<QPolygonF>> bottomArea;
    };
    std::vector<PathLevels> paths;
    for (size_t i = 0; i < areas.size(); ++i) {
        if (!areas[i])
            continue;
        std::optional<QPainterPath> clip;
        if (in.clipSurveyed || in.betweenSamples)
            clip = areas[i];
        else if (i < in.filledAreas.size() && in.filledAreas[i])
            clip = T.map(*in.filledAreas[i]);
        PathLevels levels;
        if (clip) {
            levels.levelArea = clip->toSubpathPolygons(toDevice);
            if (i < list.size())
                for (size_t k = 0; k < values.size(); ++k)
                    if (numberOfValue[k])
                        if (const auto* outlines = outlinesFor(list[i], values[k]))
                            for (const auto& outline : *outlines)
                                levels.fills.emplace_back(numberOfValue[k], T.map(outline));
        }
        if (fillBottom && (!clip || *clip != *areas[i]))
            levels.bottomArea = areas[i]->toSubpathPolygons(toDevice);
        paths.push_back(std::move(levels));
    }
    if (paths.empty())
        return true;

    // In bands, so that the pictures stay small however large the device.
    const int bandHeight = std::max(1, std::min(region.height(), int(4'000'000 / std::max(1, region.width()))));
    const int bands = (region.height() + bandHeight - 1) / bandHeight;
    int step = 0;
    for (int top = region.top(); top <= region.bottom(); top += bandHeight) {
        const QRect band(region.left(), top, region.width(), std::min(bandHeight, region.bottom() + 1 - top));
        const QTransform toBand = toDevice * QTransform::fromTranslate(-band.left(), -band.top());
        QImage numbers(band.size(), QImage::Format_ARGB32_Premultiplied);
        QImage own(band.size(), QImage::Format_ARGB32_Premultiplied);
        QImage mask(band.size(), QImage::Format_Alpha8);
        if (numbers.isNull() || own.isNull() || mask.isNull())
            return false;
        numbers.fill(Qt::transparent);
        // Disc by disc: one winding fill of hundreds of overlapping discs is as slow as a clip
        // from them. The discs and outlines of an area all turn one way, so their union is what
        // the winding fill covers.
        const auto cutTo = [&](const QList<QPolygonF>& area) {
            mask.fill(0);
            {
                QPainter cover(&mask);
                cover.setRenderHint(QPainter::Antialiasing, true);
                cover.setPen(Qt::NoPen);
                cover.setBrush(Qt::black);
                cover.translate(-band.topLeft());
                for (const QPolygonF& polygon : area)
                    if (polygon.boundingRect().intersects(QRectF(band)))
                        cover.drawPolygon(polygon, Qt::WindingFill);
            }
            QPainter cut(&own);
            cut.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            cut.drawImage(0, 0, mask);
        };
        const auto keepHigher = [&] {
            QPainter higher(&numbers);
            higher.setCompositionMode(QPainter::CompositionMode_Lighten);
            higher.drawImage(0, 0, own);
        };
        for (const PathLevels& path : paths) {
            if (briskenCurrentWorkIsCancelled())
                return true;
            // The bottom colour lies under every level: where it fills the levels' own area it is
            // their background, else a picture of its own.
            own.fill(fillBottom && !path.bottomArea ? qRgba(1, 0, 0, 255) : 0u);
            if (!path.fills.empty()) {
                QPainter levels(&own);
                levels.setRenderHint(QPainter::Antialiasing, true);
                levels.setTransform(toBand);
                for (const auto& [number, outline] : path.fills)
                    levels.fillPath(outline, QColor(number, 0, 0));
            }
            cutTo(path.levelArea);
            keepHigher();
            if (path.bottomArea) {
                own.fill(qRgba(1, 0, 0, 255));
                cutTo(*path.bottomArea);
                keepHigher();
            }
            if (report)
                report(100.0 * double(++step) / double(paths.size() * size_t(bands)));
        }
        // Numbers to colours: a fractional number lies on the edge between two levels.
        const int last = int(colours.size()) - 1;
        for (int y = 0; y < numbers.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(numbers.scanLine(y));
            for (int x = 0; x < numbers.width(); ++x) {
                const int a = qAlpha(row[x]);
                if (!a)
                    continue;
                const double number = std::clamp(double(qRed(row[x])) * 255.0 / a, 1.0, double(last));
                const int low = int(number);
                const double f = number - low;
                const QRgb c0 = colours[size_t(low)], c1 = colours[size_t(std::min(low + 1, last))];
                const auto mix = [&](int p, int q) { return int(std::lround((p + (q - p) * f) * a / 255.0)); };
                row[x] = qRgba(mix(qRed(c0), qRed(c1)), mix(qGreen(c0), qGreen(c1)), mix(qBlue(c0), qBlue(c1)), a);
            }
        }
        painter.save();
        painter.resetTransform();
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity(1.0);
        painter.drawImage(band.topLeft(), numbers);
        painter.restore();
    }
    return true;
}

} // namespace

void ORBriskenHeatMapMaker::setColorForFreqType(int, QColor* color24, QColor* color5, QColor* color6)
{
    if (color24)
        *color24 = QColor(255, 59, 48);
    if (color5)
        *color5 = QColor(21, 216, 28);
    if (color6)
        *color6 = QColor(30, 52, 255);
}

ORHeatMapDrawInputs ORBriskenHeatMapMaker::heatmapDrawInputs(double scale, bool clipSurveyed, bool snap,
                                                             const ORHeatMapDrawOptions* options) const
{
    ORHeatMapDrawInputs in;
    in.snapshot = surveySnapshot();
    if (!in.snapshot)
        return in;
    in.scale = scale;
    in.clipSurveyed = clipSurveyed;
    in.snapTransparentBoundary = snap;
    in.kind = visualizationType();
    in.planning = in.snapshot->isPredictive();
    in.betweenSamples = options ? options->betweenSamples : isShowDataBeetweenSamples();
    in.hideAreasBelowMinimum = hideAreasBelowMinimum();
    in.grayUnmeasured = options ? options->grayUnmeasured : isGrayUnmesured();
    in.minValue = minValue();
    in.maxValue = maxValue();
    in.selected = selectedBSSIDs();
    in.gradient = options ? options->gradient : legendGradient();
    in.bandColours[0] = colorCoverage24GHz();
    in.bandColours[1] = colorCoverage5GHz();
    in.bandColours[2] = colorCoverage6GHz();
    const auto zone = in.snapshot->parentZone();
    const auto map = zone ? zone->mapImage() : nullptr;
    if (map)
        in.mapSize = map->size();
    const quint64 n = in.snapshot->pathsCount();
    in.areas.reserve(n);
    for (quint64 i = 0; i < n; ++i)
        in.areas.push_back(in.snapshot->surveyedAreaForPathWithNum(i, in.betweenSamples));
    if (!clipSurveyed && !in.betweenSamples) {
        in.filledAreas.reserve(n);
        for (quint64 i = 0; i < n; ++i)
            in.filledAreas.push_back(in.snapshot->surveyedAreaForPathWithNum(i, true));
    }
    if (in.planning)
        in.planningImage = heatmapImage();
    else
        in.result = options ? options->result : resultDictionaryMerged();
    return in;
}

ORHeatMapLayerCache& ORBriskenHeatMapMaker::layerCache() const
{
    std::call_once(layerCacheOnce_, [this] { layerCache_ = std::make_shared<ORHeatMapLayerCache>(); });
    return *layerCache_;
}

const ORHeatMapLayerCache& ORBriskenHeatMapMaker::heatmapLayerCache() const
{
    return layerCache();
}

void ORBriskenHeatMapMaker::drawHeatmapWithScale(QPainter& painter, double scale, bool clipSurveyed,
                                                 const ProgressHandler& progress, bool snap)
{
    const ORHeatMapDrawInputs in = heatmapDrawInputs(scale, clipSurveyed, snap);
    if (!in.snapshot)
        return;
    if (drawKeptHeatmapLayer(painter, in, progress))
        return;
    paintHeatmap(painter, in, progress);
}

void ORBriskenHeatMapMaker::drawHeatmapWithOptions(QPainter& painter, double scale, bool clipSurveyed,
                                                   const ORHeatMapDrawOptions& options, const ProgressHandler& progress)
{
    const ORHeatMapDrawInputs in = heatmapDrawInputs(scale, clipSurveyed, true, &options);
    if (!in.snapshot)
        return;
    if (drawKeptHeatmapLayer(painter, in, progress))
        return;
    paintHeatmap(painter, in, progress);
}

void ORBriskenHeatMapMaker::drawHeatmapDirectlyWithScale(QPainter& painter, double scale, bool clipSurveyed,
                                                         const ProgressHandler& progress, bool snap)
{
    const ORHeatMapDrawInputs in = heatmapDrawInputs(scale, clipSurveyed, snap);
    if (in.snapshot)
        paintHeatmap(painter, in, progress);
}

std::optional<QRect> ORBriskenHeatMapMaker::keptLayerRect(const ORHeatMapDrawInputs& in)
{
    // The planning raster is one image already, and the access-point count is drawn at the
    // device's own size: neither gains from a kept picture.
    if (in.planning || in.kind > 22 || in.kind == ORVisualizationTypeAPsCount || !std::isfinite(in.scale) ||
        !(in.scale > 0))
        return std::nullopt;
    // Everything the drawing touches lies in the surveyed areas (and the map, where soft edges are
    // snapped offscreen at the map's size).
    QRectF bounds;
    for (const auto* list : { &in.areas, &in.filledAreas })
        for (const auto& area : *list)
            if (area)
                bounds |= area->boundingRect();
    if (bounds.isEmpty())
        return std::nullopt;
    const QTransform T = QTransform::fromScale(in.scale, in.scale);
    // A margin for antialiased edges; the origin stays at or above (0, 0), so that a picture at
    // the usual place is the drawing itself, pixel for pixel.
    QRect rect = T.mapRect(bounds).toAlignedRect().adjusted(-2, -2, 2, 2);
    if (in.hideAreasBelowMinimum && in.snapTransparentBoundary && !in.mapSize.isEmpty())
        rect |= QRect(0, 0, int(std::ceil(in.mapSize.width() * in.scale)),
                      int(std::ceil(in.mapSize.height() * in.scale)));
    rect |= QRect(0, 0, 1, 1);
    if (rect.isEmpty() || qint64(rect.width()) * rect.height() > ORHeatMapLayerCache::kMaxPixels)
        return std::nullopt;
    return rect;
}

QImage ORBriskenHeatMapMaker::drawnLayer(const ORHeatMapDrawInputs& in, QImage::Format format, const QRect& rect,
                                         const ProgressHandler& progress)
{
    QImage image(rect.size(), format);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter inner(&image);
    inner.translate(-rect.topLeft());
    paintHeatmap(inner, in, progress);
    return image;
}

bool ORBriskenHeatMapMaker::drawKeptHeatmapLayer(QPainter& painter, const ORHeatMapDrawInputs& in,
                                                 const ProgressHandler& progress)
{
    const auto format = keptLayerFormatFor(painter);
    if (!format)
        return false;
    const std::optional<QRect> rect = keptLayerRect(in);
    if (!rect || !targetIsClearUnder(painter, *rect))
        return false;

    auto& cache = layerCache();
    std::optional<ORHeatMapLayerCache::Layer> layer = cache.find(in, *format);
    if (!layer) {
        const QImage image = drawnLayer(in, *format, *rect, progress);
        if (image.isNull())
            return false;
        layer = ORHeatMapLayerCache::Layer { image, rect->topLeft() };
        // A drawing stopped half-way is shown as far as it got, but never kept; nor is the picture
        // of a result replaced meanwhile, which would push out the one drawn ahead for the new.
        if (!briskenCurrentWorkIsCancelled() && in.result == resultDictionaryMerged())
            cache.store(in, *format, *layer);
    } else if (progress) {
        progress(100);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(layer->origin), layer->image);
    return true;
}

std::shared_ptr<const ORHeatMapPreparedLayer> ORBriskenHeatMapMaker::prepareKeptLayerForResult(const ORHeatMapResultPtr& result)
{
    // Drawn as the last kept picture was (scale, switches, gradient, target format), from the
    // snapshot and settings as they are now: when the next redraw asks for the same, it finds the
    // new result's picture ready instead of filling every outline itself.
    const auto kept = layerCache().keptInputs();
    if (!kept || !result)
        return nullptr;
    const ORHeatMapDrawInputs& was = kept->first;
    ORHeatMapDrawOptions options;
    options.grayUnmeasured = was.grayUnmeasured;
    options.betweenSamples = was.betweenSamples;
    options.gradient = was.gradient;
    options.result = result;
    auto prepared = std::make_shared<ORHeatMapPreparedLayer>();
    prepared->inputs = heatmapDrawInputs(was.scale, was.clipSurveyed, was.snapTransparentBoundary, &options);
    if (!prepared->inputs.snapshot || prepared->inputs.snapshot != was.snapshot)
        return nullptr;
    const std::optional<QRect> rect = keptLayerRect(prepared->inputs);
    if (!rect)
        return nullptr;
    const QImage image = drawnLayer(prepared->inputs, kept->second, *rect, {});
    if (image.isNull() || briskenCurrentWorkIsCancelled())
        return nullptr;
    prepared->format = kept->second;
    prepared->layer = ORHeatMapLayerCache::Layer { image, rect->topLeft() };
    return prepared;
}

void ORBriskenHeatMapMaker::paintHeatmap(QPainter& painter, const ORHeatMapDrawInputs& in,
                                         const ProgressHandler& progress)
{
    const QGradientStops& gradient = in.gradient;
    const quint64 kind = in.kind;
    const bool planning = in.planning;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // A soft edge below the minimum becomes a hard one: draw offscreen, snap, draw the copy.
    if (in.snapTransparentBoundary && !planning && in.hideAreasBelowMinimum && (kind == 0 || kind == 2 || kind == 3) &&
        !in.mapSize.isEmpty()) {
        const QSize size(int(std::ceil(in.mapSize.width() * in.scale)), int(std::ceil(in.mapSize.height() * in.scale)));
        if (size.width() > 0 && size.height() > 0) {
            QImage offscreen(size, QImage::Format_RGBA8888_Premultiplied);
            offscreen.fill(Qt::transparent);
            {
                QPainter inner(&offscreen);
                ORHeatMapDrawInputs unsnapped = in;
                unsnapped.snapTransparentBoundary = false;
                paintHeatmap(inner, unsnapped, progress);
            }
            const QImage snapped = ORHeatMapImageProcessing::heatmapImageBySnappingTransparentBoundary(offscreen);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setOpacity(1.0);
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), snapped);
            return;
        }
    }

    const QTransform T = QTransform::fromScale(in.scale, in.scale);
    const quint64 n = in.areas.size();
    const bool betweenSamples = in.betweenSamples;
    std::vector<std::optional<QPainterPath>> areas(n);
    QPainterPath unionArea;
    bool haveUnion = false;
    for (quint64 i = 0; i < n; ++i) {
        if (const auto& area = in.areas[i]) {
            areas[i] = T.map(*area);
            if (!haveUnion) {
                unionArea = *areas[i];
                haveUnion = true;
            } else {
                unionArea.addPath(*areas[i]);
            }
        }
    }
    const QStringList& selected = in.selected;
    for (const auto& area : areas) {
        if (!area)
            continue;
        if (in.grayUnmeasured)
            fillCopy(painter, *area, Qt::white);
        if (selected.isEmpty())
            fillCopy(painter, *area, kLightGrey);
    }

    if (planning) {
        const QImage& image = in.planningImage;
        if (!image.isNull()) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setOpacity(1.0);
            painter.drawImage(QRectF(0, 0, image.width() * in.scale, image.height() * in.scale), image);
        }
        return;
    }
    if (kind > 22)
        return;
    const ORHeatMapResultPtr& result = in.result;
    const ORHeatMapResult empty;
    const ORHeatMapResult& list = result ? *result : empty;
    const auto pathResult = [&](quint64 i, bool gradientLog) -> const ORHeatMapPathDictionary* {
        if (i < list.size())
            return &list[i];
        if (gradientLog)
            std::fprintf(stderr, "%s Out of range\n", "drawHeatmapWithScale");
        else
            std::fprintf(stderr, "%s Out of range %ld of %ld\n", "drawHeatmapWithScale", long(i), long(list.size()));
        return nullptr;
    };
    const auto report = [&](double value) {
        if (progress)
            progress(std::clamp(value, 0.0, 100.0));
    };

    if (ORHeatMapSurveyBuild::isGradientKind(kind)) {
        std::set<double> valueSet;
        for (quint64 i = 0; i < n; ++i) {
            if (const auto* d = pathResult(i, true))
                for (const auto& [key, outlines] : *d)
                    if (const double* v = std::get_if<double>(&key))
                        valueSet.insert(*v);
        }
        const std::vector<double> values(valueSet.begin(), valueSet.end());
        const bool reversed = kind == ORVisualizationTypeNoiseLevel || kind == ORVisualizationTypeIperfUDPJitter;
        const bool secondary = kind == ORVisualizationTypeSecondarySignalLevel;
        const double bottom = reversed ? 1.0 : 0.0;
        if (!selected.isEmpty() && !secondary &&
            paintLevelsThroughMasks(painter, in, areas, values, ORHeatMapRaster::colorAtLocation(gradient, bottom), report))
            return;
        for (quint64 i = 0; i < n; ++i) {
            if (briskenCurrentWorkIsCancelled())
                return;
            if (!areas[i])
                continue;
            QColor colour = ORHeatMapRaster::colorAtLocation(gradient, bottom);
            bool fill = !in.hideAreasBelowMinimum;
            if (selected.isEmpty() || (secondary && selected.size() < 2)) {
                colour = kLightGrey;
                fill = true;
            }
            if (fill && colour.isValid())
                painter.fillPath(*areas[i], colour);
        }
        if (selected.isEmpty() || (secondary && selected.size() == 1) || values.empty())
            return;
        const double minV = in.minValue;
        const double maxV = in.maxValue;
        const double share = 100.0 / double(values.size());
        double total = 0;
        // Setting a clip from a many-circled area is costly: keep it while the path is the same.
        std::optional<quint64> clippedPath;
        for (double v : values) {
            if (briskenCurrentWorkIsCancelled())
                return;
            if (v < minV || v > maxV || (v == -96 && in.hideAreasBelowMinimum && minV == -96)) {
                total += share;
                report(total);
                continue;
            }
            double location = maxV > minV ? std::clamp((v - minV) / (maxV - minV), 0.0, 1.0) : 0.0;
            if (reversed)
                location = 1.0 - location;
            const QColor colour = ORHeatMapRaster::colorAtLocation(gradient, location);
            size_t drawnPaths = 0;
            for (quint64 i = 0; i < n; ++i)
                if (const auto* d = i < list.size() ? &list[i] : nullptr)
                    if (const auto* outlines = outlinesFor(*d, v))
                        drawnPaths += size_t(outlines->size());
            const double piece = drawnPaths ? share / double(drawnPaths) : share;
            for (quint64 i = 0; i < n; ++i) {
                const auto* d = pathResult(i, true);
                if (!d)
                    continue;
                const auto* outlines = outlinesFor(*d, v);
                if (!outlines || outlines->isEmpty())
                    continue;
                std::optional<QPainterPath> clip;
                if (in.clipSurveyed) {
                    clip = areas[i];
                } else if (betweenSamples) {
                    clip = areas[i];
                } else if (i < in.filledAreas.size() && in.filledAreas[i]) {
                    clip = T.map(*in.filledAreas[i]);
                }
                if (!clip)
                    continue;
                if (clippedPath != i) {
                    painter.setClipPath(*clip, Qt::ReplaceClip);
                    clippedPath = i;
                }
                for (qsizetype k = 0; k < outlines->size(); ++k) {
                    if (briskenCurrentWorkIsCancelled())
                        return;
                    report(total);
                    total += piece;
                    const QPainterPath p = T.map(outlines->at(k));
                    if (p.isEmpty())
                        continue;
                    if (!secondary) {
                        painter.fillPath(p, colour);
                        continue;
                    }
                    // Only where a second network reaches the value too.
                    painter.save();
                    painter.setClipPath(p, Qt::IntersectClip);
                    QPainterPath others;
                    for (qsizetype m = k + 1; m < outlines->size(); ++m) {
                        const QPainterPath q = T.map(outlines->at(m));
                        if (&outlines->at(m) == &outlines->at(k) || q.isEmpty() ||
                            !q.boundingRect().intersects(p.boundingRect()))
                            continue;
                        others.addPath(q);
                    }
                    if (!others.isEmpty())
                        painter.fillPath(others, colour);
                    painter.restore();
                }
            }
            if (!drawnPaths)
                total += share;
        }
        painter.setClipping(false);
        return;
    }

    if (kind == ORVisualizationTypeAPsCount) {
        // Drawn offscreen in the painter's own pixels, where plus-darker can be done by hand,
        // then laid over the target: inside the union the result is opaque, so source-over gives
        // the same picture.
        const QPaintDevice* device = painter.device();
        if (!device || !haveUnion || selected.isEmpty())
            return;
        const QTransform world = painter.worldTransform();
        QImage grey(device->width(), device->height(), QImage::Format_ARGB32_Premultiplied);
        grey.fill(Qt::transparent);
        {
            QPainter p(&grey);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setTransform(world);
            p.fillPath(unionArea, Qt::white);
        }
        // Each network darkens once where it covers, however many paths heard it: the union of
        // its coverage over the paths, each clipped to its own path's area.
        std::vector<std::vector<std::pair<quint64, QPainterPath>>> layers;
        std::map<QString, size_t> layerOfNetwork;
        bool perNetwork = false;
        for (quint64 i = 0; i < n && i < list.size(); ++i) {
            for (const auto& [key, outlines] : list[i]) {
                const QString* text = std::get_if<QString>(&key);
                if (!text || !text->startsWith(BriskenApsCountKey + QLatin1Char('|')))
                    continue;
                perNetwork = true;
                auto [it, added] = layerOfNetwork.emplace(*text, layers.size());
                if (added)
                    layers.emplace_back();
                for (const auto& outline : outlines)
                    layers[it->second].emplace_back(i, outline);
            }
        }
        if (!perNetwork) {
            // A result without per-network keys: one layer per entry.
            for (quint64 i = 0; i < n; ++i) {
                const auto* d = pathResult(i, false);
                if (!d)
                    continue;
                if (const auto* outlines = outlinesFor(*d, BriskenApsCountKey))
                    for (const auto& outline : *outlines)
                        layers.push_back({ { i, outline } });
            }
        }
        size_t done = 0;
        for (const auto& layer : layers) {
            QImage mask(grey.size(), QImage::Format_Alpha8);
            mask.fill(0);
            {
                QPainter p(&mask);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setTransform(world);
                for (const auto& [i, outline] : layer) {
                    if (i >= areas.size() || !areas[i])
                        continue;
                    p.setClipPath(*areas[i], Qt::ReplaceClip);
                    p.fillPath(T.map(outline), Qt::black);
                }
            }
            plusDarker(grey, mask, 0.2);
            report(double(++done) * 100.0 / double(std::max<size_t>(1, layers.size())));
        }
        painter.save();
        painter.resetTransform();
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPointF(0, 0), grey);
        painter.restore();
        return;
    }

    if (kind == ORVisualizationTypeBandCoverage) {
        if (!haveUnion)
            return;
        painter.setClipPath(unionArea, Qt::ReplaceClip);
        QPainterPath bands[3];
        const QString names[3] = { QStringLiteral("2.4"), QStringLiteral("5"), QStringLiteral("6") };
        for (auto& band : bands)
            band.setFillRule(Qt::WindingFill);
        for (quint64 i = 0; i < n; ++i) {
            const auto* d = pathResult(i, false);
            if (!d)
                continue;
            for (int b = 0; b < 3; ++b)
                if (const auto* outlines = outlinesFor(*d, names[b]))
                    for (const auto& outline : *outlines)
                        bands[b].addPath(T.map(outline));
        }
        const QColor(&colours)[3] = in.bandColours;
        for (int b = 0; b < 3; ++b) {
            bands[b].setFillRule(Qt::WindingFill);
            if (colours[b].isValid())
                painter.fillPath(bands[b], withAlpha(colours[b], 0.7));
            report((b + 1) * 100.0 / 3.0);
        }
        // The clip was the drawing's own: what the caller draws next is not cut to the survey.
        painter.setClipping(false);
        return;
    }

    if (kind == ORVisualizationTypePHYModeCoverage) {
        if (!haveUnion)
            return;
        painter.setClipPath(unionArea, Qt::ReplaceClip);
        const QColor colours[7] = { kRed, kOrange, kYellow, kGreen, kTeal, kBlue, kPurple };
        for (int mode = 1; mode <= 7; ++mode) {
            QPainterPath all;
            for (quint64 i = 0; i < n; ++i) {
                const auto* d = pathResult(i, false);
                if (!d)
                    continue;
                if (const auto* outlines = outlinesFor(*d, double(mode)))
                    for (const auto& outline : *outlines)
                        all.addPath(T.map(outline));
            }
            all.setFillRule(Qt::WindingFill);
            painter.fillPath(all, withAlpha(colours[mode - 1], 0.7));
            report(mode * 100.0 / 7.0);
        }
        painter.setClipping(false);
        return;
    }

    // Troubleshooting kinds. Each path's outlines colour that path's own area only: in a merged
    // snapshot one path's isolines say nothing about the other path's ground.
    if (!haveUnion)
        return;
    painter.setClipPath(unionArea, Qt::ReplaceClip);
    const bool secondary = kind == ORVisualizationTypeTroubleSecondarySignalLevel;
    if (selected.isEmpty() || (secondary && selected.size() < 2)) {
        painter.fillPath(unionArea, kLightGrey);
        painter.setClipping(false);
        return;
    }
    const bool noise = kind == ORVisualizationTypeTroubleNoise;
    painter.fillPath(unionArea, noise ? kTroubleGreen : kRed);
    report(100.0 / 3.0);
    struct Layer {
        const QString* key;
        QColor colour;
    };
    const Layer layers[2] = { { noise ? &BriskenTroubleAcceptableKey : &BriskenTroubleCriticalKey, kYellow },
                              { noise ? &BriskenTroubleCriticalKey : &BriskenTroubleAcceptableKey,
                                noise ? kRed : kTroubleGreen } };
    for (int l = 0; l < 2; ++l) {
        for (quint64 i = 0; i < n; ++i) {
            const auto* d = pathResult(i, false);
            if (!d || !areas[i])
                continue;
            const auto* outlines = outlinesFor(*d, *layers[l].key);
            if (!outlines || outlines->isEmpty())
                continue;
            painter.setClipPath(*areas[i], Qt::ReplaceClip);
            if (!secondary) {
                QPainterPath all;
                for (const auto& outline : *outlines)
                    all.addPath(T.map(outline));
                all.setFillRule(Qt::WindingFill);
                painter.fillPath(all, layers[l].colour);
                continue;
            }
            // Only where two networks share the better side.
            const qsizetype m = outlines->size();
            for (qsizetype k = 0; k < m; ++k) {
                painter.save();
                painter.setClipPath(T.map(outlines->at(k)), Qt::IntersectClip);
                for (qsizetype j = k + 1; j < m; ++j)
                    painter.fillPath(T.map(outlines->at(j)), layers[l].colour);
                painter.restore();
                report(100.0 / 3.0 * (1 + l + double(k + 1) / double(m)));
            }
        }
        report(100.0 / 3.0 * (2 + l));
    }
    painter.setClipping(false);
}

// ---- access-point-count colour map

QGradientStops ORBriskenHeatMapMaker::apsTransformGradient()
{
    return { { 0.0, QColor(0, 0, 0, 0) },   { 0.3, QColor(2, 202, 202) },  { 0.59, QColor(21, 216, 28) },
             { 0.79, QColor(255, 204, 0) }, { 0.94, QColor(255, 149, 0) }, { 0.97, QColor(255, 59, 48) },
             { 1.0, QColor(255, 59, 48) } };
}

QImage ORBriskenHeatMapMaker::colorMapImage()
{
    static const QImage image = [] {
        QImage map(100, 10, QImage::Format_ARGB32_Premultiplied);
        const auto stops = apsTransformGradient();
        for (int x = 0; x < 100; ++x) {
            // Location 1 at the left edge, 0 at the right.
            const QColor colour = ORHeatMapRaster::colorAtLocation(stops, 1.0 - (x + 0.5) / 100.0);
            for (int y = 0; y < 10; ++y)
                map.setPixelColor(x, y, colour);
        }
        return map;
    }();
    return image;
}

QImage ORBriskenHeatMapMaker::coloredImageWithImage(const QImage& greyImage)
{
    if (greyImage.isNull())
        return greyImage;
    const QImage grey = greyImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(grey.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(isGrayUnmesured() ? Qt::black : Qt::transparent);

    // The colour map by hand: a grey of luminance L takes the gradient's colour at 1 - L (white,
    // no access point, is transparent; black, five or more, is red).
    const auto stops = apsTransformGradient();
    QRgb table[256];
    for (int l = 0; l < 256; ++l)
        table[l] = ORHeatMapRaster::colorAtLocation(stops, 1.0 - l / 255.0).rgba();
    QImage mapped(grey.size(), QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(grey.constScanLine(y));
        auto* o = reinterpret_cast<QRgb*>(mapped.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = in[x];
            const int a = qAlpha(p);
            if (a == 0) {
                o[x] = 0;
                continue;
            }
            const double luminance = (0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p)) * 255.0 / a / 255.0;
            o[x] = table[std::clamp(int(std::lround(luminance * 255.0)), 0, 255)];
        }
    }

    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const auto snapshot = surveySnapshot();
    const auto result = resultDictionaryMerged();
    QPainterPath clip;
    clip.setFillRule(Qt::WindingFill);
    if (snapshot && result) {
        for (quint64 i = 0; i < result->size(); ++i)
            if (auto area = snapshot->surveyedAreaForPathWithNum(i, isShowDataBeetweenSamples()))
                clip.addPath(*area);
    }
    painter.setClipPath(clip);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), mapped);
    painter.end();
    return out;
}
