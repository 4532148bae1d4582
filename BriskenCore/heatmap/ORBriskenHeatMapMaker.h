#pragma once

#include "BriskenAtomicProperty.h"
#include "BriskenVisualization.h"
#include "WSMathProtocol.h"

#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QRect>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

class BriskenSurveyZoneSnapshot;
class ORHeatMapLayerCache;
struct ORHeatMapPreparedLayer;
struct ORHeatMapDrawInputs;
class ORPredictiveWrapper;
class QPainter;
class ORRouterModels;
class ORWallMaterials;
class WSNetwork;
class WSWlanScanResult;

// Key of one entry of a scan path's outline dictionary: a level value in the kind's unit
// (gradient kinds) or a PHY-mode code (kind 7) as a number, or a text (band coverage, the
// access-point count and the two troubleshooting thresholds). Numbers sort before texts.
using ORHeatMapKey = std::variant<double, QString>;
// Closed outlines in map-image coordinates (y down).
using ORHeatMapOutlines = QList<QPainterPath>;
using ORHeatMapPathDictionary = std::map<ORHeatMapKey, ORHeatMapOutlines>;
// One dictionary per scan path, element N for path N.
using ORHeatMapResult = std::vector<ORHeatMapPathDictionary>;
// A published result is never changed again; a new build publishes a new one.
using ORHeatMapResultPtr = std::shared_ptr<const ORHeatMapResult>;

// What a view hands one drawing instead of setting it on a maker that a build may be using: the
// display switches of the drawing and the published result to draw. A build that publishes a new
// result meanwhile does not change the picture drawn from these.
struct ORHeatMapDrawOptions {
    bool grayUnmeasured = false;
    bool betweenSamples = true;
    QGradientStops gradient;
    ORHeatMapResultPtr result;
};

// The fixed texts of the non-level keys; the application reads them as well.
inline const QString BriskenApsCountKey = QStringLiteral("BriskenApsCountKey");
inline const QString BriskenTroubleCriticalKey = QStringLiteral("BriskenTroubleCriticalKey");
inline const QString BriskenTroubleAcceptableKey = QStringLiteral("BriskenTroubleAcceptableKey");

// Told of the progress and the end of a heat-map build. Both calls come on the build thread (and,
// while a planning raster is filled, from its worker threads, one call at a time); a receiver that
// touches the user interface moves that work to the main thread itself.
class ORBriskenHeatMapMakerDelegate {
public:
    virtual ~ORBriskenHeatMapMakerDelegate() = default;
    // -1 when a build starts (no progress yet), then 0 to 100.
    virtual void progressChangedToValue(double value) = 0;
    // Sent exactly once for every started build, however it ended (finished, cancelled, failed,
    // nothing to build). After it the result accessors hold what that build left.
    virtual void heatMapDone() = 0;
};

using ORBriskenHeatMapMakerDelegatePtr = std::shared_ptr<ORBriskenHeatMapMakerDelegate>;

// Turns one snapshot of one zone and one visualization kind into a heat map: outline paths per
// scan path (survey snapshots, and planning snapshots for kinds planning does not offer) or a
// raster image the size of the zone's map image (planning kinds of planning snapshots).
//
// Create it through create(): a running build keeps the maker alive. One build runs at a time on
// a thread of its own; starting a new build, cancelling, changing the snapshot or the kind cancel
// the running one cooperatively (nothing waits for it). A build fills a result of its own and
// publishes it whole at its end, unless it was cancelled by then.
//
// Properties marked "safe" may be read and written from any thread at any time; the others are
// set by the caller before it starts a build.
class ORBriskenHeatMapMaker : public std::enable_shared_from_this<ORBriskenHeatMapMaker> {
public:
    ORBriskenHeatMapMaker();
    virtual ~ORBriskenHeatMapMaker();
    ORBriskenHeatMapMaker(const ORBriskenHeatMapMaker&) = delete;
    ORBriskenHeatMapMaker& operator=(const ORBriskenHeatMapMaker&) = delete;

    static std::shared_ptr<ORBriskenHeatMapMaker> create();

    // ---- build control
    // Cancels the running build and starts a new one; returns at once.
    virtual void startBuildingHeatmap();
    // Asks the running build (and its engine run) to stop; does not wait for it.
    virtual void cancelBuildingHeatmap();
    // The prediction bridge's progress (0 to 50 while it computes loss rasters), relayed to the
    // delegate as value * 0.5 + 1.
    void progressChanged(double value);
    // True while a build thread of this maker has not ended (also a cancelled one).
    bool isBuilding() const;

    // ---- results (safe)
    // Survey result; nullptr before any build, after a cancelled build and when the snapshot
    // changed.
    virtual ORHeatMapResultPtr resultDictionaryMerged() const;
    virtual void setResultDictionaryMerged(ORHeatMapResultPtr value);
    // Planning raster (premultiplied RGBA, the size of the zone's map image); a null image when
    // there is none.
    virtual QImage heatmapImage() const;
    virtual void setHeatmapImage(const QImage& value);

    // ---- configuration
    ORBriskenHeatMapMakerDelegatePtr delagate() const { return delagate_.get(); }
    void setDelagate(ORBriskenHeatMapMakerDelegatePtr value) { delagate_.set(std::move(value)); }

    quint64 visualizationType() const { return visualizationType_.load(); }
    // Another kind cancels the build and clears the raster image; the outlines stay.
    virtual void setVisualizationType(quint64 kind);

    std::shared_ptr<BriskenSurveyZoneSnapshot> surveySnapshot() const { return surveySnapshot_.get(); }
    // Another snapshot cancels the build and clears both results; the same one changes nothing.
    virtual void setSurveySnapshot(std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot);

    double minValue() const { return minValue_.load(); }
    void setMinValue(double value) { minValue_.store(value); }
    double maxValue() const { return maxValue_.load(); }
    void setMaxValue(double value) { maxValue_.store(value); }
    double troubleCriticalValue() const { return troubleCriticalValue_.load(); }
    void setTroubleCriticalValue(double value) { troubleCriticalValue_.store(value); }
    double troubleAcceptableValue() const { return troubleAcceptableValue_.load(); }
    void setTroubleAcceptableValue(double value) { troubleAcceptableValue_.store(value); }
    quint64 numSteps() const { return numSteps_.load(); }
    void setNumSteps(quint64 value) { numSteps_.store(value); }

    // The BSSIDs whose values the heat map shows, computed on each call: the override (or the
    // snapshot's own selection) for the snapshot's zone, plus the active selections of the levels
    // up to two above and below it in a building.
    QStringList selectedBSSIDs() const;
    std::optional<QStringList> selectedBSSIDsOverride() const { return selectedBSSIDsOverride_.get(); }
    void setSelectedBSSIDsOverride(std::optional<QStringList> value) { selectedBSSIDsOverride_.set(std::move(value)); }

    double minRSSIFreqBandCoverage() const { return minRSSIFreqBandCoverage_.load(); }
    void setMinRSSIFreqBandCoverage(double value) { minRSSIFreqBandCoverage_.store(value); }
    double minRSSIModePHYCovarage() const { return minRSSIModePHYCovarage_.load(); }
    void setMinRSSIModePHYCovarage(double value) { minRSSIModePHYCovarage_.store(value); }
    double minRSSIAPsCountCovarage() const { return minRSSIAPsCountCovarage_.load(); }
    void setMinRSSIAPsCountCovarage(double value) { minRSSIAPsCountCovarage_.store(value); }

    // Drawing switches, read by the drawing of the result.
    QGradientStops legendGradient() const { return legendGradient_.get(); }
    void setLegendGradient(const QGradientStops& value) { legendGradient_.set(value); }
    QColor colorCoverage24GHz() const { return colorCoverage24GHz_.get(); }
    void setColorCoverage24GHz(const QColor& value) { colorCoverage24GHz_.set(value); }
    QColor colorCoverage5GHz() const { return colorCoverage5GHz_.get(); }
    void setColorCoverage5GHz(const QColor& value) { colorCoverage5GHz_.set(value); }
    QColor colorCoverage6GHz() const { return colorCoverage6GHz_.get(); }
    void setColorCoverage6GHz(const QColor& value) { colorCoverage6GHz_.set(value); }
    bool isShowPath() const { return isShowPath_.load(); }
    void setIsShowPath(bool value) { isShowPath_.store(value); }
    bool isShowMap() const { return isShowMap_.load(); }
    void setIsShowMap(bool value) { isShowMap_.store(value); }
    bool isShowWalls() const { return isShowWalls_.load(); }
    void setIsShowWalls(bool value) { isShowWalls_.store(value); }
    bool isGrayUnmesured() const { return isGrayUnmesured_.load(); }
    void setIsGrayUnmesured(bool value) { isGrayUnmesured_.store(value); }
    bool hideAreasBelowMinimum() const { return hideAreasBelowMinimum_.load(); }
    void setHideAreasBelowMinimum(bool value) { hideAreasBelowMinimum_.store(value); }
    quint64 scanMarkerType() const { return scanMarkerType_.load(); }
    void setScanMarkerType(quint64 value) { scanMarkerType_.store(value); }
    quint64 apMarkerType() const { return apMarkerType_.load(); }
    void setApMarkerType(quint64 value) { apMarkerType_.store(value); }
    bool isShowAPTitles() const { return isShowAPTitles_.load(); }
    void setIsShowAPTitles(bool value) { isShowAPTitles_.store(value); }
    bool isShowAPName() const { return isShowAPName_.load(); }
    void setIsShowAPName(bool value) { isShowAPName_.store(value); }
    // How many times larger than on screen the export image draws its overlays (survey path,
    // measurement markers, access-point markers and titles): 1 for page-sized pictures; a picture
    // at a large map's own resolution takes `overlayScaleForImageSize` so that its labels read
    // as they do on screen.
    double overlayScale() const { return overlayScale_.load(); }
    void setOverlayScale(double value) { overlayScale_.store(value > 0 && std::isfinite(value) ? value : 1.0); }
    // 1 up to 1000 pixels on the longer side, growing with it beyond: a screen shows about that
    // much of a map at once, with its legend and labels at their own size.
    static double overlayScaleForImageSize(const QSizeF& size);
    bool groupsAPMarkers() const { return groupsAPMarkers_.load(); }
    void setGroupsAPMarkers(bool value) { groupsAPMarkers_.store(value); }
    bool isShowDataBeetweenSamples() const { return isShowDataBeetweenSamples_.load(); }
    void setIsShowDataBeetweenSamples(bool value) { isShowDataBeetweenSamples_.store(value); }
    QMap<QString, QString> aliasDictionary() const { return aliasDictionary_.get(); }
    void setAliasDictionary(const QMap<QString, QString>& value) { aliasDictionary_.set(value); }
    double minRSSIShowAP() const { return minRSSIShowAP_.load(); }
    void setMinRSSIShowAP(double value) { minRSSIShowAP_.store(value); }
    QColor scanPointColor() const { return scanPointColor_.get(); }
    void setScanPointColor(const QColor& value) { scanPointColor_.set(value); }
    QColor scanPointCoverageColor() const { return scanPointCoverageColor_.get(); }
    void setScanPointCoverageColor(const QColor& value) { scanPointCoverageColor_.set(value); }
    QColor scanPathLineColor() const { return scanPathLineColor_.get(); }
    void setScanPathLineColor(const QColor& value) { scanPathLineColor_.set(value); }
    bool showAPmarkersOtherFloors() const { return showAPmarkersOtherFloors_.load(); }
    void setShowAPmarkersOtherFloors(bool value) { showAPmarkersOtherFloors_.store(value); }
    bool showAPmarkersCurrentFloor() const { return showAPmarkersCurrentFloor_.load(); }
    void setShowAPmarkersCurrentFloor(bool value) { showAPmarkersCurrentFloor_.store(value); }

    // Planning (safe).
    std::shared_ptr<ORWallMaterials> wallMaterials() const { return wallMaterials_.get(); }
    void setWallMaterials(std::shared_ptr<ORWallMaterials> value) { wallMaterials_.set(std::move(value)); }
    std::shared_ptr<ORRouterModels> routerModels() const { return routerModels_.get(); }
    void setRouterModels(std::shared_ptr<ORRouterModels> value) { routerModels_.set(std::move(value)); }
    // The prediction bridge while a planning build computes loss rasters, so that a cancel can
    // stop the engine; none otherwise.
    std::shared_ptr<ORPredictiveWrapper> predictiveWrapper() const { return predictiveWrapper_.get(); }
    void setPredictiveWrapper(std::shared_ptr<ORPredictiveWrapper> value) { predictiveWrapper_.set(std::move(value)); }
    quint64 heatmapDetailsLevel() const { return heatmapDetailsLevel_.load(); }
    void setHeatmapDetailsLevel(quint64 value) { heatmapDetailsLevel_.store(value); }

    // ---- value selectors and data tests
    // The value of a network record that a kind maps (kinds above 22 map the signal).
    static WSValueSelector selectorForVisaualizationType(quint64 kind);

    // ---- drawing of the last result (the caller's thread, after heatMapDone). Coordinates are
    // map-image units times `scale`, y down as Qt draws; `flipped` mirrors y about the map's
    // height for painters whose y axis points up. Nothing here changes the model.
    using ProgressHandler = std::function<void(double)>;
    void drawHeatmapWithScale(QPainter& painter, double scale, bool clipSurveyed = true,
                              const ProgressHandler& progressHandler = {}, bool snapTransparentGradientBoundary = true);
    // The same drawing without the kept picture of the last redraw: every outline filled anew.
    // drawHeatmapWithScale lays down a kept picture when nothing it depends on has changed and
    // the painter maps it pixel for pixel onto a raster image; this is what that picture holds.
    void drawHeatmapDirectlyWithScale(QPainter& painter, double scale, bool clipSurveyed = true,
                                      const ProgressHandler& progressHandler = {},
                                      bool snapTransparentGradientBoundary = true);
    // The same drawing with the switches and the result given, not read from the maker; safe on
    // any thread while the maker is configured elsewhere.
    void drawHeatmapWithOptions(QPainter& painter, double scale, bool clipSurveyed, const ORHeatMapDrawOptions& options,
                                const ProgressHandler& progressHandler = {});
    // The kept picture of the last redraw.
    const ORHeatMapLayerCache& heatmapLayerCache() const;
    // The default band colours (the same for every scheme).
    static void setColorForFreqType(int scheme, QColor* color24, QColor* color5, QColor* color6);

    // Access-point count colour map: coverage greys (white less 0.2 per network) to colours.
    static QGradientStops apsTransformGradient();
    // 100 x 10, location 0 at the right edge and 1 at the left.
    static QImage colorMapImage();
    QImage coloredImageWithImage(const QImage& greyImage);

    // Floor cut-outs of the snapshot's zone: hatched and outlined over the heat map.
    bool hasFloorCutouts() const;
    std::optional<QPainterPath> floorCutoutsBezierPathWithScale(double scale, bool flipped) const;
    static void drawHatchedFloorCutoutBackgroundForPath(QPainter& painter, const QPainterPath& path);
    void drawFloorCutoutsWithScale(QPainter& painter, double scale, bool flipped) const;
    QImage imageByDrawingFloorCutoutsOverImage(const QImage& image) const;

    // The heat map alone at the map's size, and the composed export picture.
    QImage currentHetmapImage();
    QImage exportImageWithScale(double scale, bool clipSurveyed);

    // Overlays: the survey path with its measurement markers, and the access-point markers with
    // their titles.
    void drawPathAndMarkersImageWithScale(QPainter& painter, double scale, bool flipped);
    // The value label of a measurement point for a kind: whole numbers (speeds in Mbit/s,
    // jitter in ms), "-" without a value.
    static QString scanPointLabelText(const WSWlanScanResult& scan, quint64 kind, const QStringList& selectedBSSIDs);
    void drawAccessPointsMarkersWithScale(QPainter& painter, double scale, bool flipped);

protected:
    // The build itself, run on the build thread; `cancelled` is that build's own cancel request.
    virtual void heatmapBuildingFunc(const std::shared_ptr<std::atomic<bool>>& cancelled);

private:
    struct BuildThread;
    struct Build;

    void sendProgress(double value);
    void sendDone();
    // Publish a finished build's result unless that build was cancelled meanwhile.
    bool publishResult(const std::atomic<bool>& cancelled, ORHeatMapResultPtr result);
    bool publishImage(const std::atomic<bool>& cancelled, const QImage& image);
    // Steps of a build after the build lock has been taken.
    void runBuild(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, const std::atomic<bool>& cancelled);
    static void cancelPredictiveWrapper(ORPredictiveWrapper& bridge);
    // The planning branch: loss rasters through the prediction bridge, then the raster image.
    void runPlanningBuild(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, const QStringList& bssids,
                          const std::atomic<bool>& cancelled);
    // The raster of a planning snapshot whose loss rasters are computed; a null image when it
    // cannot be made.
    QImage generateRasterHeatmap(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, const QStringList& bssids);

    // Drawing: the inputs read once, the drawing from them, and the kept picture.
    ORHeatMapDrawInputs heatmapDrawInputs(double scale, bool clipSurveyed, bool snap,
                                          const ORHeatMapDrawOptions* options = nullptr) const;
    void paintHeatmap(QPainter& painter, const ORHeatMapDrawInputs& in, const ProgressHandler& progress);
    bool drawKeptHeatmapLayer(QPainter& painter, const ORHeatMapDrawInputs& in, const ProgressHandler& progress);
    // Where a kept picture of the drawing lies in its user coordinates; none where the drawing is
    // not kept as a picture.
    static std::optional<QRect> keptLayerRect(const ORHeatMapDrawInputs& in);
    // The drawing alone on a clear picture of `rect`; a null image when none can be made.
    QImage drawnLayer(const ORHeatMapDrawInputs& in, QImage::Format format, const QRect& rect,
                      const ProgressHandler& progress);
    // The picture of a result about to be published, drawn on the publishing thread as the last
    // kept picture was; published with the result, so the first redraw after it only lays it down.
    std::shared_ptr<const ORHeatMapPreparedLayer> prepareKeptLayerForResult(const ORHeatMapResultPtr& result);
    // Makes `result` the published one with its prepared picture (the kept picture is dropped
    // without one), unless `cancelled` is given and raised.
    bool publishResultWithLayer(ORHeatMapResultPtr result, const std::shared_ptr<const ORHeatMapPreparedLayer>& prepared,
                                const std::atomic<bool>* cancelled);
    ORHeatMapLayerCache& layerCache() const;
    mutable std::once_flag layerCacheOnce_;
    mutable std::shared_ptr<ORHeatMapLayerCache> layerCache_;

    // The running build's thread record; replaced by every start, dropped by every cancel.
    mutable std::mutex threadMutex_;
    std::shared_ptr<BuildThread> heatmapCalculationThread_;
    std::shared_ptr<std::atomic<int>> runningBuilds_ = std::make_shared<std::atomic<int>>(0);
    // A whole build runs under this lock, so a new build waits for a cancelled one to end.
    std::mutex heatmapBuildSync_;
    // Serialises delegate calls coming from several raster workers.
    std::mutex delegateSync_;

    BriskenAtomicProperty<ORHeatMapResultPtr> resultDictionaryMerged_;
    BriskenAtomicProperty<QImage> heatmapImage_;
    BriskenAtomicProperty<ORBriskenHeatMapMakerDelegatePtr> delagate_;
    std::atomic<quint64> visualizationType_ { 1 };
    BriskenAtomicProperty<std::shared_ptr<BriskenSurveyZoneSnapshot>> surveySnapshot_;
    std::atomic<double> minValue_ { 0 };
    std::atomic<double> maxValue_ { 0 };
    std::atomic<double> troubleCriticalValue_ { 0 };
    std::atomic<double> troubleAcceptableValue_ { 0 };
    std::atomic<quint64> numSteps_ { 0 };
    BriskenAtomicProperty<std::optional<QStringList>> selectedBSSIDsOverride_;
    std::atomic<double> minRSSIFreqBandCoverage_ { 0 };
    std::atomic<double> minRSSIModePHYCovarage_ { 0 };
    std::atomic<double> minRSSIAPsCountCovarage_ { 0 };
    BriskenAtomicProperty<QGradientStops> legendGradient_;
    BriskenAtomicProperty<QColor> colorCoverage24GHz_;
    BriskenAtomicProperty<QColor> colorCoverage5GHz_;
    BriskenAtomicProperty<QColor> colorCoverage6GHz_;
    std::atomic<bool> isShowPath_ { false };
    std::atomic<bool> isShowMap_ { false };
    std::atomic<bool> isShowWalls_ { false };
    std::atomic<bool> isGrayUnmesured_ { false };
    std::atomic<bool> hideAreasBelowMinimum_ { false };
    std::atomic<quint64> scanMarkerType_ { 0 };
    std::atomic<quint64> apMarkerType_ { 0 };
    std::atomic<bool> isShowAPTitles_ { false };
    std::atomic<bool> isShowAPName_ { false };
    std::atomic<double> overlayScale_ { 1.0 };
    std::atomic<bool> groupsAPMarkers_ { false };
    std::atomic<bool> isShowDataBeetweenSamples_ { false };
    BriskenAtomicProperty<QMap<QString, QString>> aliasDictionary_;
    std::atomic<double> minRSSIShowAP_ { 0 };
    BriskenAtomicProperty<QColor> scanPointColor_ { QColor::fromRgbF(1, 1, 1, 1) };
    BriskenAtomicProperty<QColor> scanPointCoverageColor_ { QColor::fromRgbF(10 / 255.0, 96 / 255.0, 1, 1) };
    BriskenAtomicProperty<QColor> scanPathLineColor_ { QColor::fromRgbF(0, 122 / 255.0, 1, 0.6) };
    std::atomic<bool> showAPmarkersOtherFloors_ { false };
    std::atomic<bool> showAPmarkersCurrentFloor_ { false };
    BriskenAtomicProperty<std::shared_ptr<ORWallMaterials>> wallMaterials_;
    BriskenAtomicProperty<std::shared_ptr<ORRouterModels>> routerModels_;
    BriskenAtomicProperty<std::shared_ptr<ORPredictiveWrapper>> predictiveWrapper_;
    std::atomic<quint64> heatmapDetailsLevel_ { 0 };
};

using ORBriskenHeatMapMakerPtr = std::shared_ptr<ORBriskenHeatMapMaker>;

// Whether one network record holds data for the kind (0 to 22); false above 22.
bool hasDataForNetworkAndVisulizeType(const WSNetwork& network, quint64 kind);
