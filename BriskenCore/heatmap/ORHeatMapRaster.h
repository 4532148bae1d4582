#pragma once

#include "ORHeatMapPixels.h"

#include <QByteArray>
#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QImage>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BriskenRouter;
class ORRouterModels;

// One planned access point as the planning raster reads it: plain numbers gathered once before
// the rows are filled.
struct ORHeatMapRasterSource {
    QString bssid;
    double radiatedPower = 20;   // transmit power plus antenna gain, dBm
    QByteArray loss;             // width x height floats, dB; 0 or less: no prediction there
    int centreFrequency = 0;     // MHz, 0 unknown
    int channelWidth = 20;       // MHz
    int band = 0;                // 0 2.4, 1 5, 2 6 GHz
    quint64 phyModes = 0;        // bit m for PHY-mode code m
};

// What the raster reads of the maker.
struct ORHeatMapRasterParameters {
    quint64 kind = 0;
    double minValue = 0;
    double maxValue = 0;
    bool hideAreasBelowMinimum = false;
    double troubleCriticalValue = 0;
    double troubleAcceptableValue = 0;
    double minRSSIAPsCountCovarage = 0;
    double minRSSIModePHYCovarage = 0;
    double minRSSIFreqBandCoverage = 0;
    QGradientStops legendGradient;
    QColor colorCoverage24GHz;
    QColor colorCoverage5GHz;
    QColor colorCoverage6GHz;
};

// The planning heat map: the loss rasters of the contributing access points combined pixel by
// pixel into colours (rows in parallel), then scaled and smoothed to the map image's size.
class ORHeatMapRaster {
public:
    using Progress = std::function<void(double)>;

    // The centre frequency (MHz) of a planned radio: its centre channel, or the block centre of
    // its primary channel and width. Where a 2.4 GHz 40 MHz primary can pair either way, the
    // raster takes the upper candidate; the planning signal values (interference, SIR ranges)
    // ask for the lower one (`preferLower`) whenever a primary channel is set.
    static int centreFrequency(quint64 band, quint64 channel, quint64 channelCenter, quint64 channelWidth,
                               bool preferLower = false);
    // Transmit power (20 dBm; the catalogue model's; the radio's own when above -96) plus gain.
    static double radiatedPower(const BriskenRouter& router, const ORRouterModels* models);
    // The contributing access points of a planning snapshot's radios, in order: active, with a
    // loss raster whose length fits its size, selected (an empty selection takes all), and of the
    // first one's size (others are skipped with a diagnostic). Width and height come back
    // through the out parameters (0 when none contributes). `needBSSID` also leaves out radios
    // without a BSSID; `preferLowerCentre` is handed to `centreFrequency`.
    static std::vector<ORHeatMapRasterSource> sourcesFromRouters(
        const QList<std::shared_ptr<BriskenRouter>>& routers, const QStringList& selection,
        const ORRouterModels* models, int& width, int& height, bool needBSSID = false,
        bool preferLowerCentre = false);
    // Whether a loss raster of that many bytes holds width x height floats (sizes that would
    // overflow fail).
    static bool lossLengthFits(qsizetype bytes, qint64 width, qint64 height);

    // Both centre frequencies known and the open channel intervals centre +/- width / 2
    // intersect: channels that only touch do not interfere.
    static bool canInterfere(const ORHeatMapRasterSource& a, const ORHeatMapRasterSource& b);
    // Kinds the raster draws (the ones planning offers).
    static bool isRasterKind(quint64 kind);
    // The 2048 premultiplied colours of the gradient at k / 2047; empty without a gradient.
    static std::vector<ORHeatMapPixel> gradientTable(const QGradientStops& stops);
    // The colour of a gradient at a position (0..1), stops interpolated linearly.
    static QColor colorAtLocation(const QGradientStops& stops, double location);

    // The W x H pixel words; none when there is nothing to draw (no source, a bad size, a
    // gradient kind without a gradient, or a source whose loss raster does not fit). Rows run
    // on up to `threads` threads (0: one per processor); progress 50 + 45 x rows done / H about
    // a hundred times, one call at a time.
    static std::optional<std::vector<ORHeatMapPixel>> fillPixels(int width, int height,
                                                                 const std::vector<ORHeatMapRasterSource>& sources,
                                                                 const ORHeatMapRasterParameters& parameters,
                                                                 int threads = 0, const Progress& progress = {});
    // The filled raster as an image, scaled and smoothed to the target size; a null image when
    // nothing can be drawn.
    static QImage generate(int width, int height, const std::vector<ORHeatMapRasterSource>& sources,
                           const ORHeatMapRasterParameters& parameters, const QSizeF& targetSize, int threads = 0,
                           const Progress& progress = {});
    // Smoothing of a filled raster by kind: gradient and boundary smoothing for the gradient
    // kinds, palette snapping for the others.
    static QImage smoothForKind(const QImage& raster, quint64 kind, const QSizeF& targetSize);
};
