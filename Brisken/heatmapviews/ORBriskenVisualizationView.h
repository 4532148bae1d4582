#pragma once

#include "BriskenCanvasLayerTree.h"
#include "BriskenCanvasTools.h"
#include "ORBriskenAPMarkers.h"
#include "ORBriskenVisualizationSettingsStore.h"
#include "ORBriskenVisualizationViewDelegate.h"

#include "heatmap/ORBriskenHeatMapMaker.h"
#include "mapcanvas/ORBriskenZoneView.h"

#include <QColor>
#include <QGradientStops>
#include <QSet>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class BriskenSurveyProjectData;
class BriskenSurveyZoneSnapshot;
class BriskenWorkQueue;
class ORAdvancedExportDataScale;
class ORAdvancedExportTroubleSettings;
class ORAdvancedExportVisualizationSettings;
class ORBriskenVisualizationBuildDriver;
class ORShapeEditor;
class QMenu;
class WSPointWithValue;

// The heat-map canvas: the zone's plan (map and walls) with what a survey or planning snapshot
// adds on top: the heat map of the chosen kind, the measurement points and walk path, the scan
// pin, the surveyed area, the crop outline and the preview badge, and a progress line while a
// heat map is built and prepared.
//
// Everything it shows is a retained list of layers (layers()) that the layout pass reshapes and a
// paint only composes, so a paint never draws a heat map: the raster of a finished build is
// prepared once per result on a worker pool and laid down scaled.
//
// The canvas owns its heat-map maker and configures it only on the GUI thread before a start;
// the build's callbacks and the raster preparation reach the GUI thread by queued calls, and a
// result that a newer refresh has overtaken is dropped.
//
// Beside it: ORBriskenVisualizationBuildDriver starts the builds and hears their end,
// ORBriskenVisualizationSettingsStore keeps the display switches and ORBriskenVisualizationMenus
// builds the context menus.
class ORBriskenVisualizationView : public ORBriskenZoneView {
    Q_OBJECT
public:
    enum Mode : quint64 { ModeEdit = 0, ModeHeatmap = 1 };

    explicit ORBriskenVisualizationView(QWidget* parent = nullptr);
    ~ORBriskenVisualizationView() override;

    // ---- display settings, kept in the user defaults under their own keys
    void loadSettings();
    bool isShowPath() const { return display_.isShowPath; }
    void setIsShowPath(bool value);
    quint64 scanMarkerType() const { return display_.scanMarkerType; }
    void setScanMarkerType(quint64 value);
    quint64 apMarkerType() const { return display_.apMarkerType; }
    void setApMarkerType(quint64 value);
    bool isMultifloorAPPlacement() const { return display_.isMultifloorAPPlacement; }
    void setIsMultifloorAPPlacement(bool value);
    bool isGrayUnmesured() const { return display_.isGrayUnmesured; }
    void setIsGrayUnmesured(bool value);
    bool isShowDataBeetweenSamples() const { return display_.isShowDataBeetweenSamples; }
    void setIsShowDataBeetweenSamples(bool value);
    double minRSSIShowAP() const { return display_.minRSSIShowAP; }
    void setMinRSSIShowAP(double value);
    bool isShowAPTitles() const { return display_.isShowAPTitles; }
    void setIsShowAPTitles(bool value);
    bool isShowAPName() const { return display_.isShowAPName; }
    void setIsShowAPName(bool value);
    bool isShowAPIcon() const { return display_.isShowAPIcon; }
    void setIsShowAPIcon(bool value);
    bool isShowAPOtherLevelIcon() const { return display_.isShowAPOtherLevelIcon; }
    void setIsShowAPOtherLevelIcon(bool value);
    bool showAPmarkersOtherFloors() const { return display_.showAPmarkersOtherFloors; }
    void setShowAPmarkersOtherFloors(bool value);
    bool showAPmarkersCurrentFloor() const { return display_.showAPmarkersCurrentFloor; }
    void setShowAPmarkersCurrentFloor(bool value);
    // No unless the bound snapshot is a planning snapshot.
    bool showPreviewHeatmap() const;
    void setShowPreviewHeatmap(bool value);
    quint64 previewPaletteType() const { return display_.previewPaletteType; }
    // 3 and more read as 0; the palette already in use changes nothing.
    void setPreviewPaletteType(quint64 value);

    // ---- binding and state
    void setActiveZone(std::shared_ptr<BriskenSurveyZone> zone);
    std::shared_ptr<BriskenSurveyZoneSnapshot> activeSnapshot() const { return activeSnapshot_; }
    void setActiveSnapshot(std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot);
    quint64 visualizationViewMode() const { return mode_; }
    void setVisualizationViewMode(quint64 mode);
    quint64 visualizeType() const { return visualizeType_; }
    void setVisualizeType(quint64 kind) { visualizeType_ = kind; }
    // The maker whose result is shown (set when a build ends, cleared when a new one starts).
    ORBriskenHeatMapMakerPtr heatmapMaker() const;
    void setHeatmapMaker(ORBriskenHeatMapMakerPtr maker);
    QImage heatmapImage() const { return heatmapImage_; }
    void setHeatmapImage(const QImage& image) { heatmapImage_ = image; }
    QGradientStops legendGradient() const { return legendGradient_; }
    void setLegendGradient(const QGradientStops& gradient) { legendGradient_ = gradient; }
    void setColorCoverage(const QColor& c24, const QColor& c5, const QColor& c6);
    QColor colorCoverage24GHz() const { return color24_; }
    QColor colorCoverage5GHz() const { return color5_; }
    QColor colorCoverage6GHz() const { return color6_; }
    bool showHeatmap() const { return showHeatmap_; }
    void setShowHeatmap(bool value) { showHeatmap_ = value; }
    bool showFloorCutouts() const { return showFloorCutouts_; }
    void setShowFloorCutouts(bool value);
    void setDelegate(ORBriskenVisualizationViewDelegate* delegate) { delegate_ = delegate; }
    ORBriskenVisualizationViewDelegate* delegate() const { return delegate_; }

    // ---- layout
    // Lays the layers and markers out for what the canvas shows now; inside a LayoutBatch it only
    // notes that they are due.
    void layout();
    void rebuildHeatmapLayers();
    // An open or a level switch sets zone, snapshot, mode and zoom one after another, and each
    // asked for a whole layout: while a batch is held they are gathered into one, made when the
    // outermost batch ends, or earlier when anything reads, paints or hit-tests what the layout
    // makes, so nothing ever sees layers older than the state.
    class LayoutBatch {
    public:
        explicit LayoutBatch(ORBriskenVisualizationView* canvas);
        ~LayoutBatch();
        LayoutBatch(const LayoutBatch&) = delete;
        LayoutBatch& operator=(const LayoutBatch&) = delete;

    private:
        QPointer<ORBriskenVisualizationView> canvas_;
    };
    // How many whole layouts the canvas has made since it was created.
    quint64 layoutPasses() const { return layoutPasses_; }
    const BriskenCanvasLayerTree& layers() const
    {
        layOutIfDue();
        return layers_;
    }
    // The progress line over the scroll area (hidden, or its stroke end 0 to 1).
    const BriskenCanvasLayer& progressLayer() const { return progressLayer_; }
    static QColor scanPointColor();
    static QColor scanPointCoverageColor();
    static QColor scanPathLineColor();
    static QColor troubleRed();
    static QColor troubleYellow();
    static QColor troubleGreen();
    static QColor phyModeColor(int code);
    // The preview colour of a level (0 weakest to 4 strongest) in a palette; invalid above 4.
    static QColor colorForPreviewIsolineLevel(quint64 level, quint64 paletteType);

    // ---- refresh and progress
    // Callable on any thread; see the .cpp for the steps.
    void refreshHeatmap();
    // Callable on any thread; negative hides the line.
    void setWorkProgress(double percent);
    double workProgress() const { return workProgress_.load(); }
    // The measurement pin: shown from a start to an end.
    void setIsScanning(bool scanning, const QPointF& mapPoint = QPointF());
    bool isScanMarkerVisible() const { return isScanMarkerVisible_; }
    // The measurement's progress (0 to 100) as a ring in the pin's head; ignored without a pin.
    void setScanProgress(double percent);
    double scanProgress() const { return scanProgress_; }

    // ---- zoom memory (map rectangles with their origin at the map's bottom-left)
    void zoomFitRect(const QRectF& rect);
    void zoomFitSurveyed();
    void saveSnapshotVisibleRect();

    // ---- build driving
    // Starts a build of the shown kind for the bound snapshot from the settings records (heat-map
    // mode and a calculable snapshot only); answers whether one started.
    bool rebuildVisualization(const ORAdvancedExportVisualizationSettings& visualization,
                              const ORAdvancedExportTroubleSettings& trouble,
                              std::shared_ptr<BriskenSurveyProjectData> project = nullptr);
    // The maker of the canvas's builds (made by the factory at the first build).
    ORBriskenHeatMapMakerPtr ownMaker() const;
    // Whether the last build that ended ran to its end (a replaced or stopped one did not).
    bool lastBuildSucceeded() const;
    std::function<ORBriskenHeatMapMakerPtr()> makerFactory;
    std::shared_ptr<ORAdvancedExportDataScale> dataScale;

    // ---- shape editing of the crop area and the slab cut-outs (pointer gestures go there while
    // one of its instruments is on)
    ORShapeEditor& shapeEditor() const { return *shapeEditor_; }

    // ---- pointer and keys: every mouse and key event goes to the active tool. A canvas nobody
    // hands a tool takes the shape tool of what its shape editor edits, else the plan's pointer.
    BriskenCanvasTool& activeTool();
    // The tool that takes the events from now on (null: the canvas's own choice); the one before
    // is deactivated.
    void setActiveTool(BriskenCanvasTool* tool);
    BriskenShapeEditTool& shapeEditTool() { return *shapeEditTool_; }
    BriskenCutoutEditTool& cutoutEditTool() { return *cutoutEditTool_; }
    bool isRelocatingPoint() const { return relocatedScanPointId_ >= 0; }
    qint64 relocatedScanPointId() const { return relocatedScanPointId_; }
    QPointF relocatedPointLocation() const { return relocatedPontNewLocation_; }
    void startPointRelocation(qint64 index);
    void cancelPointRelocation();
    // The context menu at a view point, or none; the caller owns it.
    QMenu* contextMenuForViewPoint(const QPointF& viewPoint);
    // The hit radius of the point menu in view units (larger for detailed markers).
    double pointMenuHitRadius() const { return display_.scanMarkerType == 2 ? 32 : 16; }
    // The cursor image name for a view point ("mouseValue", "mouseScan", "mouseRouter", or empty).
    QString cursorNameForViewPoint(const QPointF& viewPoint);
    // Direction angle of a planned access point's handle held at `centre` and dragged to `pointer`
    // (view coordinates, y down): 0 straight up, pi/2 to the right.
    static double directionAngle(const QPointF& centre, const QPointF& pointer);
    // Whether a press and release this far apart make a click.
    static bool isClickDistance(const QPointF& press, const QPointF& release);

    // ---- shape instruments (0 none, 1 select, 2 point by point, 3 rectangle): Escape turns a
    // drawing instrument back into the select instrument.
    quint64 shapeInstrument() const { return shapeInstrument_; }
    void setShapeInstrument(quint64 instrument);

    // ---- access-point markers (rebuilt by every layout pass)
    const ORBriskenAPMarkerLayout& apMarkers() const
    {
        layOutIfDue();
        return apMarkers_;
    }
    QString highlightedBSSID() const { return highlightedBSSID_; }
    void setHighlightedBSSID(const QString& bssid);
    // BSSID to the user's alias, shown over the SSID in survey titles.
    void setAliasDictionary(const QHash<QString, QString>& aliases);
    QString draggedAPBSSID() const { return draggedAPBSSID_; }
    // The planned access point whose direction handle is held, or empty.
    QString nameForRouterChangeDirection() const { return nameForRouterChangeDirection_; }
    bool isDraggingAPMarker() const { return isDraggingAPMarker_; }
    // Esc or Undo while a marker is dragged: the marker goes back to where the drag began and the
    // drag leaves no undo step. Answers whether a drag was under way.
    bool cancelAPMarkerDrag();
    // Metres to view points, as the markers are placed.
    QPointF layoutPointFromPlanPoint(const QPointF& metres) const;
    // Whether markers take the pointer now (heat-map mode, or editing a planning snapshot) and
    // one lies under the view point.
    bool isPointInAPMarker(const QPointF& viewPoint) const;
    // The planned access point whose marker lies under the map point (nearest centre wins); the
    // point moves onto that marker's centre. Empty for none.
    QList<BriskenRouterPtr> routersForPoint(QPointF& mapPoint) const;

    // ---- the measurement pin's frames: 4 measuring frames at 2 per second with a progress
    // ring, 12 speed-test frames at 8 per second.
    void setIsActiveScanning(bool active);
    bool isActiveScanning() const { return isActiveScanning_; }
    QImage imageForScanProgress(double percent) const;
    // The frame for a moment of the animation (seconds since the phase started).
    static QImage scanPinFrame(double seconds, double percent, bool activeScanning);

    // ---- the heat map's picture: composed at up to 12 million pixels once per content. Above
    // `pixels` (default 4 million) it is composed on a worker while the last picture of the same
    // snapshot and extent (or none) stands in, so that a large plan never holds up the window.
    void setHeatmapPictureAwayPixels(double pixels) { heatmapPictureAwayPixels_ = pixels; }
    // Whether a picture is being composed on a worker for what the canvas shows now.
    bool isHeatmapPictureComposing() const;
    // The first paint after a new snapshot is bound (an open, a level switch) composes none of the
    // canvas's large pictures (heat map, measured points, walk) itself: they are composed on a
    // worker, the plan showing alone until they arrive.
    // Whether such pictures are still on the way.
    bool isFirstPaintComposing() const { return firstPaintComposing_ > 0 || isHeatmapPictureComposing(); }
    // The access points' titles are stamped there too: a line whose stamp is not made yet is left
    // out until a worker made it. How many stamps were made so, for tests.
    int titleStampsMadeAway() const { return titleStampsMadeAway_; }

Q_SIGNALS:
    // The heat-map layers were rebuilt (after a refresh, a setting or a binding).
    void heatmapLayersRebuilt();
    // A prepared raster was taken (or none, for a result without one).
    void heatmapPrepared();
    // A raster preparation ended without being taken: a newer refresh, binding or build overtook
    // it, or its work was cancelled.
    void heatmapPreparationDropped();
    // A build of the canvas's maker ended (on the GUI thread).
    void heatMapDone();
    // A picture composed on a worker is shown.
    void heatmapPictureComposed();
    // The heat-map container's picture composed on a worker was taken and is on screen.
    void containerComposed();

protected:
    void paintContent(QPainter& painter, const QRectF& exposed) override;
    void paintEvent(QPaintEvent* event) override;
    void mapLayoutChanged() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    friend class ORBriskenVisualizationMenus;
    friend class BriskenPlanPointerTool;
    friend class BriskenShapeToolBase;

    struct Prepared;

    // The whole layout, made now.
    void layOutNow();
    // Makes a layout a batch has held back; logically const, as it only brings the layers up to
    // the state.
    void layOutIfDue() const
    {
        if (layoutDue_)
            const_cast<ORBriskenVisualizationView*>(this)->layOutNow();
    }
    int layoutBatchDepth_ = 0;
    bool layoutDue_ = false;
    quint64 layoutPasses_ = 0;

    void layoutHeatmap();
    // Before a paint: hands the heat map's picture to a worker when it is due and large.
    void composeHeatmapPictureAway(QPainter::RenderHints hints);
    // In the first paint after a binding: hands every large picture still to be composed to a worker.
    void composeFirstPaintAway(QPainter::RenderHints hints);
    // One root layer's picture on a worker; an empty stand-in shows until it arrives, and a change
    // of the layer meanwhile (its picture dropped) drops the result.
    void composeLayerAway(const QString& name, QPainter::RenderHints hints);
    // Runs `make` on the pool for the first paint and hands its result (empty when the work was
    // cancelled) to `answer` on this thread; counted in isFirstPaintComposing() until answered.
    template <class Make, class Answer>
    void makeForFirstPaint(Make make, Answer answer);
    // The title stamps a first paint found missing, made on a worker; the canvas paints again when
    // they are kept.
    void makeTitleStampsAway(std::vector<ORBriskenAPTitleStampRequest> requests);
    // The map's tiles a first paint left out, made on a worker.
    void makeMapTilesAway(std::vector<BriskenMapTileCache::TileJob> jobs) override;
    // The one scheduler of the container's picture on a worker: `standIn` stays on screen until the
    // picture of the content as it is now arrives; one of an older content is dropped. `kind` says
    // which signal announces it.
    enum class ContainerComposition { LargeMap, Preview };
    void composeContainerAway(std::shared_ptr<const QImage> standIn, QPainter::RenderHints hints, ContainerComposition kind);
    void takeContainerPicture(quint64 generation, const std::shared_ptr<const QImage>& standIn,
                              const std::shared_ptr<const QImage>& picture, ContainerComposition kind);
    int layoutDataPointsAndPath();
    void layoutSurveyedArea();
    void layoutCropPath();
    void layoutFloorCutouts();
    void layoutPreviewModeTitle();
    void rebuildPreviewLayers(BriskenCanvasLayer& heatmap);
    // The picture of the heat-map container composed on a worker while `shown` stays on screen.
    void composeContainerInBackground(std::shared_ptr<const QImage> shown);
    void addKindLayers(BriskenCanvasLayer& heatmap, const ORBriskenHeatMapMaker& maker, const QPainterPath& surveyed);
    QPainterPath surveyedArea() const;
    bool greyForMissingNetworks(const ORBriskenHeatMapMaker& maker) const;
    QTransform heatmapTransform() const;
    QSizeF mapSize() const;
    bool canCalculate() const;
    void buildEnded(bool cancelled);
    void applyProgress();
    void layoutApMarkers(double baseZ);
    void layoutScanMarker();
    void advanceScanPin();
    bool pressOnAPMarker(const QPointF& view);
    bool dragAPMarker(const QPointF& view);
    // The direction handle of a planned access point: held by a press, turned by the drag.
    bool pressOnDirectionHandle(const QPointF& view);
    bool dragDirectionHandle(const QPointF& view);
    // Lets go of a held handle; true when one was held.
    bool releaseDirectionHandle();
    // The map point a click on a marker stands for.
    QPointF mapPointForAPMarkerAtPoint(const QPointF& view) const;

    BriskenCanvasLayerTree layers_;
    double heatmapPictureAwayPixels_ = 4e6;
    bool firstPaintPending_ = false;
    int firstPaintComposing_ = 0;
    // From a binding's first paint until its title stamps arrived: paints leave out the titles
    // whose stamps are not made and ask a worker for them.
    bool titleStampsAway_ = false;
    QSet<QString> titleStampsOnTheWay_;
    int titleStampsMadeAway_ = 0;
    // What the container shows while its newest picture is composed, and the content's generation
    // it was started for; the last composed picture with the snapshot and extent it shows.
    std::shared_ptr<const QImage> composingStandIn_;
    quint64 composingGeneration_ = 0;
    std::shared_ptr<const QImage> heatmapPictureLast_;
    const void* heatmapPictureLastSnapshot_ = nullptr;
    QRectF heatmapPictureLastBounds_;
    BriskenCanvasLayer progressLayer_;
    std::shared_ptr<BriskenSurveyZoneSnapshot> activeSnapshot_;
    quint64 mode_ = ModeEdit;
    quint64 visualizeType_ = 0;
    mutable std::mutex makerMutex_;
    ORBriskenHeatMapMakerPtr heatmapMaker_;
    std::unique_ptr<ORBriskenVisualizationBuildDriver> builds_;
    QImage heatmapImage_;
    QGradientStops legendGradient_;
    QColor color24_, color5_, color6_;
    bool showHeatmap_ = true;
    bool showFloorCutouts_ = false;
    ORBriskenVisualizationViewDelegate* delegate_ = nullptr;

    ORBriskenVisualizationDisplaySettings display_;

    std::atomic<double> workProgress_ { -1 };
    std::atomic<bool> progressQueued_ { false };
    bool isScanMarkerVisible_ = false;
    double scanProgress_ = 0;
    QPointF scanPoint_;
    qint64 relocatedScanPointId_ = -1;
    QPointF relocatedPontNewLocation_;
    std::optional<QPointF> mouseDownPoint_;
    std::vector<std::shared_ptr<ORMidAlignedTextLayer>> markerValueLabels_;
    // Where the measured points were last laid, in view coordinates, with what they were laid for.
    struct LaidPoint {
        QPointF at;
        bool moving = false;
        bool startsPath = false;
        bool operator==(const LaidPoint&) const = default;
    };
    struct LaidPoints {
        std::vector<LaidPoint> places;
        quint64 markerType = ~quint64(0);
        double ratio = 0;
        bool operator==(const LaidPoints&) const = default;
    };
    LaidPoints laidPoints_;

    quint64 shapeInstrument_ = 0;
    ORBriskenAPMarkerLayout apMarkers_;
    QString highlightedBSSID_;
    QHash<QString, QString> aliases_;
    QString draggedAPBSSID_;
    bool isDraggingAPMarker_ = false;
    bool dragStart_ = false;
    QPointF draggedAPMouseIndent_;
    // Where the dragged marker's radios and the manual marker positions stood: a cancelled drag
    // goes back there, a finished one is recorded from there as its one undo step.
    struct APMarkerPlaces {
        std::optional<QMap<QString, std::shared_ptr<WSPointWithValue>>> manual;
        QList<QPair<BriskenRouterPtr, QPointF>> radios;
    };
    APMarkerPlaces apMarkerPlaces() const;
    void restoreAPMarkerPlaces(const APMarkerPlaces& places);
    std::optional<APMarkerPlaces> dragOrigin_;
    QString nameForRouterChangeDirection_;
    bool directionTurned_ = false;

    bool isActiveScanning_ = false;
    qint64 scanPhaseStartMs_ = 0;
    QImage scanPinImage_;
    // The pin grows out of its point when shown and shrinks into it when hidden (0 to 1).
    double scanPinScale_ = 0;
    qint64 scanPinScaleStartMs_ = 0;
    bool scanPinGrowing_ = false;
    QTimer scanPinTimer_;

    // Raster preparation: each refresh takes a new generation; a worker's result is taken only
    // while its generation is still the latest.
    std::atomic<quint64> rasterGeneration_ { 0 };
    std::unique_ptr<BriskenWorkQueue> pool_;
    // The same for the container's picture composed on a worker: every change of its content takes
    // a new generation.
    std::atomic<quint64> containerGeneration_ { 0 };
    // The painter's hints where the layers are laid down, which a picture composed away from the
    // paint uses too.
    QPainter::RenderHints layerHints_ = QPainter::Antialiasing | QPainter::TextAntialiasing;
    ORShapeEditor* shapeEditor_ = nullptr;

    // The tools' hand-back: the plan's own release (its drag ends).
    void releaseOnPlan(QMouseEvent* event);
    std::unique_ptr<BriskenPlanPointerTool> pointerTool_;
    std::unique_ptr<BriskenShapeEditTool> shapeEditTool_;
    std::unique_ptr<BriskenCutoutEditTool> cutoutEditTool_;
    BriskenCanvasTool* tool_ = nullptr;
};
