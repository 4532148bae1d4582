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

bool ORBriskenHeatMapMaker::drawKeptHeatmapLayer(QPainter& painter, const ORHeatMapDrawInputs& in,
                                                 const ProgressHandler& progress)
{
    // The planning raster is one image already, and the access-point count is drawn at the
    // device's own size: neither gains from a kept picture.
    if (in.planning || in.kind > 22 || in.kind == ORVisualizationTypeAPsCount || !std::isfinite(in.scale) ||
        !(in.scale > 0))
        return false;
    const auto format = keptLayerFormatFor(painter);
    if (!format)
        return false;

    // Everything the drawing touches lies in the surveyed areas (and the map, where soft edges are
    // snapped offscreen at the map's size).
    QRectF bounds;
    for (const auto* list : { &in.areas, &in.filledAreas })
        for (const auto& area : *list)
            if (area)
                bounds |= area->boundingRect();
    if (bounds.isEmpty())
        return false;
    const QTransform T = QTransform::fromScale(in.scale, in.scale);
    // A margin for antialiased edges; the origin stays at or above (0, 0), so that a picture at
    // the usual place is the drawing itself, pixel for pixel.
    QRect rect = T.mapRect(bounds).toAlignedRect().adjusted(-2, -2, 2, 2);
    if (in.hideAreasBelowMinimum && in.snapTransparentBoundary && !in.mapSize.isEmpty())
        rect |= QRect(0, 0, int(std::ceil(in.mapSize.width() * in.scale)),
                      int(std::ceil(in.mapSize.height() * in.scale)));
    rect |= QRect(0, 0, 1, 1);
    if (rect.isEmpty() || qint64(rect.width()) * rect.height() > ORHeatMapLayerCache::kMaxPixels ||
        !targetIsClearUnder(painter, rect))
        return false;

    auto& cache = layerCache();
    std::optional<ORHeatMapLayerCache::Layer> layer = cache.find(in, *format);
    if (!layer) {
        QImage image(rect.size(), *format);
        if (image.isNull())
            return false;
        image.fill(Qt::transparent);
        {
            QPainter inner(&image);
            inner.translate(-rect.topLeft());
            paintHeatmap(inner, in, progress);
        }
        layer = ORHeatMapLayerCache::Layer { image, rect.topLeft() };
        // A drawing stopped half-way is shown as far as it got, but never kept.
        if (!briskenCurrentWorkIsCancelled())
            cache.store(in, *format, *layer);
    } else if (progress) {
        progress(100);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(layer->origin), layer->image);
    return true;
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
