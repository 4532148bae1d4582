#pragma once

#include "ORBriskenHeatMapMaker.h"

#include <QGradientStops>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QSizeF>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class BriskenSurveyZoneSnapshot;

// Everything one drawing of a heat map depends on, read once when the drawing starts. The drawing
// uses only these values, so a picture and the description it is cached under always agree, even
// when a build thread publishes a new result or the user flips a switch meanwhile.
struct ORHeatMapDrawInputs {
    std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot;
    ORHeatMapResultPtr result;
    quint64 kind = 0;
    double scale = 1;
    bool clipSurveyed = true;
    bool snapTransparentBoundary = true;
    bool planning = false;
    bool betweenSamples = false;
    bool hideAreasBelowMinimum = false;
    bool grayUnmeasured = false;
    double minValue = 0;
    double maxValue = 0;
    QStringList selected;
    QGradientStops gradient;
    QColor bandColours[3];
    // The zone's map size in map pixels; empty without a map.
    QSizeF mapSize;
    // The surveyed area of each scan path in map coordinates, as the snapshot gives it: `areas`
    // with the drawing's own choice of the space between samples, `filledAreas` with that space
    // filled (read only where the drawing uses them: not clipped to the survey and not between
    // samples). One element per scan path; nullopt where a path has no area.
    std::vector<std::optional<QPainterPath>> areas;
    std::vector<std::optional<QPainterPath>> filledAreas;
    // Planning snapshots: the raster the build made.
    QImage planningImage;

    // True when the two describe the same picture (the snapshot and the result by identity).
    bool drawsTheSameAs(const ORHeatMapDrawInputs& other) const;
};

// The last survey heat map drawn, as a picture in device pixels, with what it was drawn from.
// Filling a hundred nested outlines through a many-circled clip is what a redraw costs; laying
// down the picture of the previous redraw is a single copy. The picture is kept only while every
// input is unchanged: another result (by identity), scale, kind, option, selection, gradient or
// surveyed area draws anew. Safe to use from several threads.
class ORHeatMapLayerCache {
public:
    struct Layer {
        QImage image;
        // Where the picture's top-left pixel goes, in the drawing's user coordinates.
        QPoint origin;
    };

    // Larger pictures are drawn every time rather than kept (64 MB at four bytes a pixel).
    static constexpr qint64 kMaxPixels = qint64(16) * 1024 * 1024;

    std::optional<Layer> find(const ORHeatMapDrawInputs& inputs, QImage::Format format) const;
    // What the kept picture was drawn from (with its snapshot, while that lives) and its format;
    // none without a kept picture. A new result is drawn ahead from these, off the thread that
    // redraws.
    std::optional<std::pair<ORHeatMapDrawInputs, QImage::Format>> keptInputs() const;
    void store(const ORHeatMapDrawInputs& inputs, QImage::Format format, Layer layer);
    void clear();
    // How many pictures were stored so far; tests use it to see whether a redraw drew anew.
    quint64 layersMade() const { return layersMade_.load(); }

private:
    struct Entry {
        // Held weakly: a kept picture must not keep an old result or snapshot alive, and a weak
        // reference still tells an object from a later one at the same address.
        std::weak_ptr<const void> snapshot;
        std::weak_ptr<const void> result;
        ORHeatMapDrawInputs inputs; // without the two pointers
        QImage::Format format = QImage::Format_Invalid;
        Layer layer;
    };
    mutable std::mutex mutex_;
    std::optional<Entry> entry_;
    std::atomic<quint64> layersMade_ { 0 };
};

// A picture drawn ahead for a result before it is published, with what it was drawn from.
struct ORHeatMapPreparedLayer {
    ORHeatMapDrawInputs inputs;
    QImage::Format format = QImage::Format_Invalid;
    ORHeatMapLayerCache::Layer layer;
};
