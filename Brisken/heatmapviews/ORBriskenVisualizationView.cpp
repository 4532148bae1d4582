/*
 * Draws the heat map, measured points and access points of a zone's active snapshot over its plan,
 * and runs the builds behind the map. A build starts in rebuildVisualization; its end reaches
 * buildEnded, refreshHeatmap prepares a raster on the pool where the kind needs one, and
 * rebuildHeatmapLayers turns the result into layers for the next paint. Layers are looked up by
 * name and changed on the GUI thread; workers get copies and answer by queued calls. The counters
 * rasterGeneration_ and containerGeneration_ mark results that newer content has overtaken, so a
 * change of content has to raise the matching one.
 */
#include "ORBriskenVisualizationView.h"

#include "BriskenHeatmapBuildTable.h"
#include "ORBriskenVisualizationBuildRelay.h"
#include "ORShapeEditor.h"

#include "geometry/ORCutoutContourMerger.h"
#include "mapcanvas/BriskenMapGeometry.h"
#include "heatmap/ORCutoutHatchFillLayer.h"
#include "heatmap/ORHeatMapRaster.h"
#include "model/BriskenFloorOverlap.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "platform/BriskenMapImage.h"
#include "platform/BriskenWorkQueue.h"
#include "heatmap/ORAdvancedExportDataScale.h"
#include "scanning/WSWlanScanResult.h"
#include "utilities/BriskenLocalization.h"
#include "utilities/BriskenVisualization.h"
#include "values/WSPath.h"
#include "values/WSPointWithValue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

using VisualizationViewStore = ORBriskenVisualizationSettingsStore;

// Far above the other depths used here, which reach 1001, so the badge lies over the rest.
constexpr double kTopZ = std::numeric_limits<float>::max();

QPainterPath disc(const QPointF& centre, double diameter)
{
    QPainterPath path;
    path.addEllipse(centre, diameter / 2, diameter / 2);
    return path;
}

// Thousands of measured points, each a disc with a soft rim: drawn once from stamps into a picture
// of their extent at the device's resolution, which every paint after (pans, partial repaints, a
// new heat map under them) lays down. Any change of the discs (a point added, moved or taken away,
// another zoom or marker kind, another screen) drops the picture, so that what shows is never
// older than the points.
void setMarkerPath(BriskenCanvasLayer& layer, const QPainterPath& path, std::vector<BriskenCanvasLayer::Disc> discs,
                   double ratio, double mostPixels)
{
    // Whole view pixels, so that at the device's own resolution the picture goes down unscaled.
    const double margin = layer.shadowRadius + layer.stroke.widthF() + 2;
    // The rectangle is widened for the shadow and the stroke, then rounded outwards. With a margin
    // of 5, an extent from 10.3 to 20.6 becomes 5 to 26. An empty path gives empty bounds, which
    // also turns the picture off.
    const QRectF bounds = path.isEmpty() ? QRectF()
                                         : QRectF(path.controlPointRect().adjusted(-margin, -margin, margin, margin).toAlignedRect());
    // A picture past `mostPixels` (a deep zoom of a wide survey) would cost more memory, and more
    // time to make than the window may stand still, than the repaint it saves: the stamps are then
    // laid by every paint, over the exposed part only.
    const bool rasterize = !bounds.isEmpty() && bounds.width() * bounds.height() * ratio * ratio <= mostPixels;
    // Every input the picture depends on is compared here, so a new one has to be added to this
    // test or a stale picture would stay. The long lists of discs and path elements come last and
    // are compared only when the cheap values match.
    if (layer.rasterize == rasterize && layer.bounds == bounds && layer.cacheScale == ratio && layer.discs == discs &&
        layer.path == path)
        return;
    layer.path = path;
    layer.discs = std::move(discs);
    layer.bounds = bounds;
    layer.rasterize = rasterize;
    layer.cacheScale = ratio;
    layer.cache.reset();
}

// Tells whether the caller may touch the canvas directly or has to post to it.
bool onGuiThread(const QObject* object)
{
    return QThread::currentThread() == object->thread();
}

// Signed area of a polygon (y down): negative turns one way, positive the other.
double signedArea(const QPolygonF& polygon)
{
    double area = 0;
    // The modulo closes the polygon by pairing the last corner with the first. The square (0,0),
    // (1,0), (1,1), (0,1) sums to 2 and gives an area of 1; the same corners in reverse give -1.
    // An empty polygon gives 0.
    for (int i = 0, n = int(polygon.size()); i < n; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % n];
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area / 2;
}

// The access-point count raster comes as greys (white less a fifth per network); the canvas maps
// them to the count colours through a table of 256 entries, as a colour-map filter would.
QImage recolourAccessPointCount(const QImage& grey)
{
    // Built once, on the first call. This function runs on pool threads, and the language
    // guarantees that a local static is initialised by one thread while others wait. White (255)
    // looks up location 0 of the gradient, black looks up 1, and white less a fifth (204) looks up
    // 0.2.
    static const auto table = [] {
        std::array<QRgb, 256> t {};
        const auto stops = ORBriskenHeatMapMaker::apsTransformGradient();
        for (int l = 0; l < 256; ++l)
            t[size_t(l)] = ORHeatMapRaster::colorAtLocation(stops, 1.0 - l / 255.0).rgba();
        return t;
    }();
    if (grey.isNull())
        return grey;
    QImage in = grey.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(in.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < in.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < in.width(); ++x) {
            const int a = qAlpha(src[x]);
            // A fully transparent pixel has no grey to recover, and the division by alpha below
            // would be a division by zero.
            if (a == 0) {
                dst[x] = 0;
                continue;
            }
            // The pixels are premultiplied, so the grey is divided by the alpha before the lookup:
            // a stored 64 at alpha 128 stands for 127. The colour found is then multiplied by the
            // combined alpha, as the output format is premultiplied too.
            const int l = std::clamp(qGray(src[x]) * 255 / a, 0, 255);
            const QRgb c = table[size_t(l)];
            const int ca = qAlpha(c) * a / 255;
            dst[x] = qRgba(qRed(c) * ca / 255, qGreen(c) * ca / 255, qBlue(c) * ca / 255, ca);
        }
    }
    return out;
}

} // namespace

ORBriskenVisualizationView::ORBriskenVisualizationView(QWidget* parent)
    : ORBriskenZoneView(parent)
    , builds_(std::make_unique<ORBriskenVisualizationBuildDriver>(
          this, [this](double shown) { setWorkProgress(shown); }, [this](bool cancelled) { buildEnded(cancelled); }))
    , pool_(std::make_unique<BriskenWorkQueue>(2))
{
    // The layout methods find the layers made below by name and mostly use the result without a
    // null test, so a layer's name has to match there, and the layers must exist before the first
    // layout.
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    using K = BriskenCanvasLayer::Kind;
    BriskenCanvasLayer surveyed(QStringLiteral("surveyedArea"), K::Shape);
    surveyed.fill = scanPointCoverageColor();
    surveyed.opacity = 0.25;
    surveyed.hidden = true;
    layers_.add(surveyed);

    BriskenCanvasLayer container(QStringLiteral("heatmapUnmeasured"), K::Group);
    container.background = QColor(0, 0, 0);
    container.opacity = 0.7;
    container.hidden = true;
    BriskenCanvasLayer heatmap(QStringLiteral("heatmap"), K::Group);
    heatmap.hidden = true;
    // The heat map is a child of the unmeasured group, so the group's clip, opacity and cached
    // picture cover both.
    container.sublayers.push_back(heatmap);
    layers_.add(container);

    // The walk is stroked opaque in a group that carries the colour's alpha, so that crossings
    // do not darken and the long line is cheap to draw.
    BriskenCanvasLayer walk(QStringLiteral("scanPathGroup"), K::Group);
    walk.opacity = scanPathLineColor().alphaF();
    BriskenCanvasLayer path(QStringLiteral("scanPath"), K::Shape);
    QColor opaque = scanPathLineColor();
    opaque.setAlpha(255);
    path.stroke = QPen(opaque, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    walk.sublayers.push_back(path);
    layers_.add(walk);
    BriskenCanvasLayer line(QStringLiteral("scanPointLinePath"), K::Shape);
    line.stroke = QPen(scanPathLineColor(), 2, Qt::CustomDashLine, Qt::RoundCap);
    line.stroke.setDashPattern({ 0.5, 2 });
    line.hidden = true;
    layers_.add(line);
    BriskenCanvasLayer points(QStringLiteral("scanPoints"), K::Shape);
    points.fill = scanPointCoverageColor();
    points.shadowOpacity = 0.25;
    layers_.add(points);
    // The disc where a measurement is under way comes and goes with every click: kept apart, so
    // that the picture of the measured points is not drawn again for it.
    BriskenCanvasLayer pending(QStringLiteral("scanPointPending"), K::Shape);
    pending.fill = points.fill;
    pending.shadowOpacity = points.shadowOpacity;
    pending.hidden = true;
    layers_.add(pending);
    BriskenCanvasLayer inner(QStringLiteral("scanPointsInner"), K::Shape);
    inner.fill = scanPointColor();
    layers_.add(inner);
    BriskenCanvasLayer marker(QStringLiteral("scanMarker"), K::Image, 1000);
    marker.hidden = true;
    layers_.add(marker);
    BriskenCanvasLayer ring(QStringLiteral("scanMarkerRing"), K::Shape, 1001);
    ring.stroke = QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap);
    ring.hidden = true;
    layers_.add(ring);
    BriskenCanvasLayer crop(QStringLiteral("cropPath"), K::Shape);
    crop.stroke = QPen(QColor(255, 149, 0), 2);
    crop.hidden = true;
    layers_.add(crop);
    BriskenCanvasLayer cropSecond(QStringLiteral("cropPathSecondary"), K::Shape);
    cropSecond.stroke = QPen(Qt::black, 2);
    cropSecond.hidden = true;
    layers_.add(cropSecond);
    BriskenCanvasLayer cropPoints(QStringLiteral("cropPathPoints"), K::Shape);
    cropPoints.fill = QColor(255, 149, 0);
    cropPoints.shadowOpacity = 0.25;
    cropPoints.hidden = true;
    layers_.add(cropPoints);
    BriskenCanvasLayer badge(QStringLiteral("previewModeBackground"), K::Text, kTopZ);
    badge.background = QColor(40, 44, 52, 220);
    badge.cornerRadius = 6;
    badge.hidden = true;
    badge.text = std::make_shared<ORMidAlignedTextLayer>();
    badge.text->setForegroundColor(Qt::white);
    layers_.add(badge);

    // Kept outside layers_, because paintEvent draws it over the finished content in viewport
    // coordinates.
    progressLayer_ = BriskenCanvasLayer(QStringLiteral("heatmapProgress"), K::Shape, 100);
    progressLayer_.background = QColor(0, 0, 0, 38);
    progressLayer_.stroke = QPen(palette().color(QPalette::Highlight), 4, Qt::SolidLine, Qt::RoundCap);
    progressLayer_.hidden = true;

    // The pin advances every 40 ms, which is 25 steps a second.
    scanPinTimer_.setInterval(40);
    connect(&scanPinTimer_, &QTimer::timeout, this, [this] { advanceScanPin(); });
    connect(this, &BriskenZoomMapView::boundsChanged, this, [this] {
        layoutPreviewModeTitle();
        viewport()->update();
    });
    shapeEditor_ = new ORShapeEditor(this);
    // Only the editing of cut-outs changes a layer of this canvas. Other shapes are painted by the
    // editor itself, so a repaint is enough for them.
    connect(shapeEditor_, &ORShapeEditor::layoutNeeded, this, [this] {
        if (shapeEditor_->isEditingFloorCutouts())
            layoutFloorCutouts();
        viewport()->update();
    });
    connect(shapeEditor_, &ORShapeEditor::shapeInstrumentsChanged, this, [this] { layout(); });
    pointerTool_ = std::make_unique<BriskenPlanPointerTool>(*this);
    shapeEditTool_ = std::make_unique<BriskenShapeEditTool>(*this, *shapeEditor_);
    cutoutEditTool_ = std::make_unique<BriskenCutoutEditTool>(*this, *shapeEditor_);
    // Comes last, since the setters it goes through lay out the layers and ask for repaints, which
    // need everything made above.
    loadSettings();
}

ORBriskenVisualizationView::~ORBriskenVisualizationView()
{
    // Workers post to this canvas: stop and join them before anything else goes.
    rasterGeneration_.fetch_add(1);
    // The generation raised just before makes a running raster stop reporting progress and drop
    // its result, while this cancels the queued work.
    if (pool_)
        pool_->cancelAllOperations();
    pool_.reset();
    // The relay is detached before the build is cancelled, so the end of that build is not posted
    // to a canvas that is being destroyed.
    builds_->shutDown();
}

// ---- colours

QColor ORBriskenVisualizationView::scanPointColor() { return QColor(255, 255, 255); }
QColor ORBriskenVisualizationView::scanPointCoverageColor() { return QColor(10, 96, 255); }
QColor ORBriskenVisualizationView::scanPathLineColor() { return QColor::fromRgbF(0, 122 / 255.0, 1, 0.6); }
QColor ORBriskenVisualizationView::troubleRed() { return QColor(255, 59, 48); }
QColor ORBriskenVisualizationView::troubleYellow() { return QColor(255, 204, 0); }
QColor ORBriskenVisualizationView::troubleGreen() { return QColor(99, 218, 56); }

QColor ORBriskenVisualizationView::phyModeColor(int code)
{
    static const QColor colours[] = { QColor(255, 59, 48), QColor(255, 149, 0), QColor(255, 204, 0), QColor(21, 216, 28),
                                      QColor(2, 202, 202),  QColor(21, 151, 252), QColor(160, 1, 232) };
    // Codes run from 1 to 7, one more than the array index. Others give an invalid colour.
    if (code < 1 || code > 7)
        return QColor();
    return withAlpha(colours[code - 1], 0.7);
}

QColor ORBriskenVisualizationView::colorForPreviewIsolineLevel(quint64 level, quint64 paletteType)
{
    // Three palettes of five levels, weak to strong: warm to green, cool blues, and greys to teal
    // for printing.
    static const QColor palettes[3][5] = {
        { QColor(230, 57, 70), QColor(244, 132, 46), QColor(250, 204, 21), QColor(132, 204, 22), QColor(22, 163, 74) },
        { QColor(191, 219, 254), QColor(125, 178, 250), QColor(59, 130, 246), QColor(29, 78, 216), QColor(30, 27, 140) },
        { QColor(214, 211, 209), QColor(168, 162, 158), QColor(94, 234, 212), QColor(20, 184, 166), QColor(15, 118, 110) },
    };
    // The invalid colour tells rebuildPreviewLayers to stop adding levels.
    if (level > 4)
        return QColor();
    // An unknown palette falls back to the first one.
    return palettes[paletteType <= 2 ? paletteType : 0][level];
}

// ---- settings

void ORBriskenVisualizationView::loadSettings()
{
    VisualizationViewStore::readInto(display_);
    // The plan's own switches are the wall editor's; set only when they differ, so that reading
    // does not write them back.
    if (const bool walls = VisualizationViewStore::storedShowWalls(); walls != isShowWalls())
        setIsShowWalls(walls);
    if (const auto map = VisualizationViewStore::storedShowMap(isShowMap()); map && *map != isShowMap())
        setIsShowMap(*map);
    // The preview values go through their setters so that layers and delegate follow them at once.
    // A stored palette of 3 or more becomes 0 on the way.
    if (const auto preview = VisualizationViewStore::storedPreviewHeatmap(display_.showPreviewHeatmap))
        setShowPreviewHeatmap(*preview);
    if (const auto palette = VisualizationViewStore::storedPreviewPalette())
        setPreviewPaletteType(*palette);
}

// The setters in this group keep the value, store it and ask for a layout. Inside a LayoutBatch
// those layouts are put off and done as one.
void ORBriskenVisualizationView::setIsShowPath(bool value) { display_.isShowPath = value; VisualizationViewStore::write(VisualizationViewStore::ShowPath, value); layout(); }
// Stored as a signed 64-bit value because the settings store reads it back with toLongLong.
void ORBriskenVisualizationView::setScanMarkerType(quint64 value) { display_.scanMarkerType = value; VisualizationViewStore::write(VisualizationViewStore::ScanMarkerType, qint64(value)); layout(); }
void ORBriskenVisualizationView::setApMarkerType(quint64 value) { display_.apMarkerType = value; VisualizationViewStore::write(VisualizationViewStore::APMarkerType, qint64(value)); layout(); }
void ORBriskenVisualizationView::setIsMultifloorAPPlacement(bool value) { display_.isMultifloorAPPlacement = value; VisualizationViewStore::write(VisualizationViewStore::MultifloorAPPlacement, value); layout(); }
void ORBriskenVisualizationView::setIsShowAPTitles(bool value) { display_.isShowAPTitles = value; VisualizationViewStore::write(VisualizationViewStore::ShowAPTitles, value); layout(); }
void ORBriskenVisualizationView::setIsShowAPName(bool value) { display_.isShowAPName = value; VisualizationViewStore::write(VisualizationViewStore::ShowAPName, value); layout(); }
void ORBriskenVisualizationView::setIsShowAPIcon(bool value) { display_.isShowAPIcon = value; VisualizationViewStore::write(VisualizationViewStore::ShowAPIcon, value); layout(); }
void ORBriskenVisualizationView::setIsShowAPOtherLevelIcon(bool value) { display_.isShowAPOtherLevelIcon = value; VisualizationViewStore::write(VisualizationViewStore::ShowAPOtherLevelIcon, value); layout(); }
void ORBriskenVisualizationView::setShowAPmarkersOtherFloors(bool value) { display_.showAPmarkersOtherFloors = value; VisualizationViewStore::write(VisualizationViewStore::APMarkersOtherFloors, value); layout(); }
void ORBriskenVisualizationView::setShowAPmarkersCurrentFloor(bool value) { display_.showAPmarkersCurrentFloor = value; VisualizationViewStore::write(VisualizationViewStore::APMarkersCurrentFloor, value); layout(); }

void ORBriskenVisualizationView::setIsGrayUnmesured(bool value)
{
    display_.isGrayUnmesured = value;
    VisualizationViewStore::write(VisualizationViewStore::GrayUnmeasured, value);
    // The white ground behind the measured part is set when the heat layers are rebuilt, so a
    // layout alone would not be enough.
    rebuildHeatmapLayers();
    layout();
}

void ORBriskenVisualizationView::setIsShowDataBeetweenSamples(bool value)
{
    display_.isShowDataBeetweenSamples = value;
    VisualizationViewStore::write(VisualizationViewStore::DataBetweenSamples, value);
    // The surveyed area depends on this switch, and the heat map's clip is made from that area
    // during the rebuild.
    rebuildHeatmapLayers();
    layout();
}

void ORBriskenVisualizationView::setMinRSSIShowAP(double value)
{
    display_.minRSSIShowAP = value;
    VisualizationViewStore::write(VisualizationViewStore::MinRSSIShowAP, value);
    if (mode_ == ModeHeatmap)
        layout();
}

bool ORBriskenVisualizationView::showPreviewHeatmap() const
{
    // The stored switch counts only for a predictive snapshot, so this can be false straight after
    // the setter was given true.
    return activeSnapshot_ && activeSnapshot_->isPredictive() && display_.showPreviewHeatmap;
}

void ORBriskenVisualizationView::setShowPreviewHeatmap(bool value)
{
    display_.showPreviewHeatmap = value;
    VisualizationViewStore::write(VisualizationViewStore::PreviewHeatmap, value);
    layoutHeatmap();
    viewport()->update();
    if (delegate_)
        delegate_->previewModeChanged();
}

void ORBriskenVisualizationView::setPreviewPaletteType(quint64 value)
{
    if (value >= 3)
        value = 0;
    // Checked after the range correction, so that an out-of-range value that ends up as the
    // current palette writes nothing and rebuilds nothing.
    if (value == display_.previewPaletteType)
        return;
    display_.previewPaletteType = value;
    VisualizationViewStore::write(VisualizationViewStore::PreviewPalette, qint64(value));
    // The palette is used only by the preview, which is rebuilt in edit mode. In other cases a
    // later rebuild picks the new value up.
    if (mode_ == ModeEdit && showPreviewHeatmap()) {
        rebuildHeatmapLayers();
        layout();
    }
}

// ---- binding

void ORBriskenVisualizationView::setActiveZone(std::shared_ptr<BriskenSurveyZone> zone)
{
    if (zone != activeZone()) {
        // The old snapshot is let go while its zone is still active, because setActiveSnapshot
        // saves the visible part of the plan, which has to be measured on the old zone's map.
        setActiveSnapshot(nullptr);
        // Shapes are edited in place: leaving the zone keeps what was done.
        if (shapeEditor_->isCropPathEditingInstrument())
            shapeEditor_->setShapeInstrument(ORShapeEditor::Off);
    }
    cancelPointRelocation();
    ORBriskenZoneView::setActiveZone(std::move(zone));
    zoomFitRect(QRectF());
}

void ORBriskenVisualizationView::setActiveSnapshot(std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot)
{
    // Runs before the snapshot is replaced, as it writes into the one that is still bound. It also
    // runs when the same snapshot is set again, so the zoom at the end returns to the part just
    // saved.
    saveSnapshotVisibleRect();
    if (snapshot != activeSnapshot_) {
        activeSnapshot_ = std::move(snapshot);
        // The next paint composes the large pictures on the pool instead of making the open wait
        // for them.
        firstPaintPending_ = activeSnapshot_ != nullptr;
        cancelPointRelocation();
        // The old raster goes before the rebuild, which would otherwise draw it for the new
        // snapshot, and the raised generation drops a raster still being prepared.
        heatmapImage_ = QImage();
        rasterGeneration_.fetch_add(1);
        rebuildHeatmapLayers();
        layout();
    }
    // With no snapshot the rectangle is empty, which shows the whole map.
    zoomFitRect(activeSnapshot_ ? activeSnapshot_->visibleRect() : QRectF());
}

void ORBriskenVisualizationView::setVisualizationViewMode(quint64 mode)
{
    // Set before the delegate is told, so that calls it makes back into the canvas already meet
    // the new mode.
    mode_ = mode;
    if (delegate_)
        delegate_->visualizationViewModeChanged(mode);
    cancelPointRelocation();
    layout();
}

ORBriskenHeatMapMakerPtr ORBriskenVisualizationView::heatmapMaker() const
{
    // A copy of the shared pointer is returned, so the caller's maker stays alive even if another
    // one is set meanwhile.
    std::lock_guard lock(makerMutex_);
    return heatmapMaker_;
}

void ORBriskenVisualizationView::setHeatmapMaker(ORBriskenHeatMapMakerPtr maker)
{
    std::lock_guard lock(makerMutex_);
    heatmapMaker_ = std::move(maker);
}

void ORBriskenVisualizationView::setColorCoverage(const QColor& c24, const QColor& c5, const QColor& c6)
{
    // The colours are only kept here. They show after the next rebuild of the heat layers or the
    // next build, as nothing is laid out.
    color24_ = c24;
    color5_ = c5;
    color6_ = c6;
}

void ORBriskenVisualizationView::setShowFloorCutouts(bool value)
{
    showFloorCutouts_ = value;
    layoutFloorCutouts();
    viewport()->update();
}

// ---- geometry helpers

QSizeF ORBriskenVisualizationView::mapSize() const
{
    const auto image = mapImage();
    return image ? image->size() : QSizeF();
}

QTransform ORBriskenVisualizationView::heatmapTransform() const
{
    const QRectF map = mapRect();
    // Qt applies the last operation first: a point is scaled, then moved. At zoom 2 with the map's
    // corner at (5, 5), map pixel (10, 20) lands at view point (25, 45).
    QTransform t;
    t.translate(map.x(), map.y());
    t.scale(zoomScale(), zoomScale());
    return t;
}

bool ORBriskenVisualizationView::canCalculate() const
{
    return activeSnapshot_ && activeSnapshot_->canCalculate();
}

QPainterPath ORBriskenVisualizationView::surveyedArea() const
{
    QPainterPath joined;
    // With winding fill, areas of several paths that overlap join. The default odd-even rule would
    // leave holes where two of them cross.
    joined.setFillRule(Qt::WindingFill);
    if (!activeSnapshot_)
        return joined;
    const quint64 n = activeSnapshot_->pathsCount();
    for (quint64 i = 0; i < n; ++i)
        if (auto area = activeSnapshot_->surveyedAreaForPathWithNum(i, display_.isShowDataBeetweenSamples))
            joined.addPath(*area);
    return joined;
}

bool ORBriskenVisualizationView::greyForMissingNetworks(const ORBriskenHeatMapMaker& maker) const
{
    const QStringList selected = maker.selectedBSSIDs();
    // The secondary signal needs a second network, as a map and as a troubleshooting map.
    const bool secondary = visualizeType_ == ORVisualizationTypeSecondarySignalLevel ||
        visualizeType_ == ORVisualizationTypeTroubleSecondarySignalLevel;
    // With one network selected, a signal map is drawn but a secondary-signal map is greyed; with
    // none selected, both are.
    return selected.isEmpty() || (secondary && selected.size() < 2);
}

// ---- layout

void ORBriskenVisualizationView::mapLayoutChanged()
{
    ORBriskenZoneView::mapLayoutChanged();
    layout();
}

void ORBriskenVisualizationView::layout()
{
    // Inside a batch the request is only noted. The end of the outermost batch, or a paint that
    // comes first, carries it out.
    if (layoutBatchDepth_ > 0) {
        layoutDue_ = true;
        return;
    }
    layOutNow();
}

ORBriskenVisualizationView::LayoutBatch::LayoutBatch(ORBriskenVisualizationView* canvas)
    : canvas_(canvas)
{
    if (canvas_)
        ++canvas_->layoutBatchDepth_;
}

ORBriskenVisualizationView::LayoutBatch::~LayoutBatch()
{
    // Batches can be nested. Each one lowers the depth, and only the one that brings it to 0 lays
    // out. A batch made without a canvas does nothing at either end.
    if (!canvas_ || --canvas_->layoutBatchDepth_ > 0)
        return;
    canvas_->layOutIfDue();
}

void ORBriskenVisualizationView::layOutNow()
{
    layoutDue_ = false;
    ++layoutPasses_;
    layoutHeatmap();
    layoutFloorCutouts();
    // The number of points laid is passed on to the access-point layout, so the points have to
    // come first.
    const int points = layoutDataPointsAndPath();
    layoutSurveyedArea();
    layoutApMarkers(points);
    layoutScanMarker();
    viewport()->update();
}

void ORBriskenVisualizationView::layoutHeatmap()
{
    auto* container = layers_.find(QStringLiteral("heatmapUnmeasured"));
    auto* heat = container->find(QStringLiteral("heatmap"));
    // What the composed heat map depends on, to keep it across layouts that change none of it.
    const auto before = std::make_tuple(container->hidden, container->background, container->clip, heat->background,
                                        container->bounds);
    // The map shows in heat-map mode, or as the preview of a predictive snapshot, but only when
    // there is enough data to calculate.
    const bool shown = (mode_ == ModeHeatmap || showPreviewHeatmap()) && showHeatmap_ && canCalculate();
    if (shown) {
        heat->background = QColor();
        // Also sets the container's clip, which is part of the comparison at the end of this
        // method.
        layoutCropPath();
        if (display_.isGrayUnmesured)
            heat->background = Qt::white;
        const auto maker = heatmapMaker();
        // Set after the white, so that the grey for missing networks wins.
        if (maker && mode_ == ModeHeatmap && greyForMissingNetworks(*maker))
            heat->background = QColor(211, 211, 211);
        container->hidden = false;
        // For a measured snapshot the ground is a translucent black, which darkens the part of the
        // plan that the heat map's own clip leaves free.
        container->background = display_.isGrayUnmesured && !activeSnapshot_->isPredictive() ? QColor(0, 0, 0, 143) : QColor(Qt::white);
        heat->hidden = false;
    } else {
        for (const char* name : { "cropPath", "cropPathSecondary", "cropPathPoints" })
            layers_.find(QString::fromLatin1(name))->hidden = true;
        container->hidden = true;
        heat->hidden = true;
    }
    // The container works in map pixels and is composed once per content at up to 12 million
    // pixels; the zoom only scales it.
    const QSizeF size = mapSize();
    container->bounds = heat->bounds = QRectF(QPointF(0, 0), size);
    container->transform = heatmapTransform();
    heat->transform = QTransform();
    container->rasterize = true;
    const double area = size.width() * size.height();
    // The factor applies to both sides, hence the root: a map of 6000 by 4000 has 24 million
    // pixels, so the scale is about 0.707 and the picture has 12 million.
    container->cacheScale = area > 12e6 ? std::sqrt(12e6 / area) : 1.0;
    if (before != std::make_tuple(container->hidden, container->background, container->clip, heat->background,
                                  container->bounds)) {
        // The picture and its generation change together. Dropping only the cache would let a
        // composition of the old content still arrive and be shown.
        container->cache.reset();
        containerGeneration_.fetch_add(1);
    }
    layoutPreviewModeTitle();
}

void ORBriskenVisualizationView::rebuildHeatmapLayers()
{
    auto* container = layers_.find(QStringLiteral("heatmapUnmeasured"));
    auto* heat = container->find(QStringLiteral("heatmap"));
    // Held before the cache is dropped, so that the old preview can stay on screen while the new
    // one is composed.
    const std::shared_ptr<const QImage> shown = container->cache;
    container->cache.reset();
    containerGeneration_.fetch_add(1);
    heat->bounds = QRectF(QPointF(0, 0), mapSize());
    heat->sublayers.clear();
    const QPainterPath surveyed = surveyedArea();
    // Limits the heat map to the surveyed area. Both are in map pixels, so a zoom does not need a
    // new clip.
    heat->clip = surveyed;
    heat->background = display_.isGrayUnmesured ? QColor(Qt::white) : QColor();
    // Every return below goes through this, so the signal is also sent when there was nothing to
    // draw.
    auto done = [this] {
        viewport()->update();
        Q_EMIT heatmapLayersRebuilt();
    };
    if (mode_ == ModeEdit) {
        // In edit mode only the planning preview is drawn and the maker's results are left out.
        // The composition has to follow the new sublayers, because it works on a copy of the
        // container.
        rebuildPreviewLayers(*heat);
        composeContainerInBackground(shown);
        return done();
    }
    const auto maker = heatmapMaker();
    if (!maker)
        return done();
    // A maker set up for another kind holds results that cannot be read as this one, so the map
    // stays empty until the matching build ends.
    if (maker->visualizationType() != visualizeType_) {
        qWarning("%s", Q_FUNC_INFO);
        return done();
    }
    // Results of another snapshot would lie in the wrong places on this plan.
    if (maker->surveySnapshot() != activeSnapshot_)
        return done();
    if (greyForMissingNetworks(*maker)) {
        heat->background = QColor(211, 211, 211);
        return done();
    }
    // For a predictive snapshot the maker's finished image is drawn whatever the kind is. Without
    // one, the kind's own layers are built below.
    if (activeSnapshot_->isPredictive() && !heatmapImage_.isNull()) {
        BriskenCanvasLayer image(QStringLiteral("heatmapRaster"), BriskenCanvasLayer::Kind::Image);
        image.bounds = heat->bounds;
        image.image = heatmapImage_;
        heat->sublayers.push_back(std::move(image));
        return done();
    }
    addKindLayers(*heat, *maker, surveyed);
    done();
}

void ORBriskenVisualizationView::addKindLayers(BriskenCanvasLayer& heat, const ORBriskenHeatMapMaker& maker,
                                               const QPainterPath& surveyed)
{
    using K = BriskenCanvasLayer::Kind;
    const quint64 kind = visualizeType_;
    if (kind > 22)
        return;
    if (BriskenHeatmapBuildTable::isRasterKind(kind)) {
        BriskenCanvasLayer image(QStringLiteral("heatmapRaster"), K::Image);
        image.bounds = heat.bounds;
        image.image = heatmapImage_;
        heat.sublayers.push_back(std::move(image));
        return;
    }
    const ORHeatMapResultPtr result = maker.resultDictionaryMerged();
    const quint64 paths = activeSnapshot_ ? activeSnapshot_->pathsCount() : 0;
    const size_t count = result ? result->size() : 0;
    // Joins the outlines stored under one key over all paths of the snapshot. The result holds one
    // entry per path. A path beyond its end is logged and skipped, and as a missing result counts
    // 0 entries, it is not dereferenced.
    auto gather = [&](const ORHeatMapKey& key) {
        QPainterPath joined;
        joined.setFillRule(Qt::WindingFill);
        for (quint64 i = 0; i < paths; ++i) {
            if (i >= count) {
                qWarning("%s Out of range %ld of %ld", Q_FUNC_INFO, long(i), long(count));
                continue;
            }
            const auto it = (*result)[i].find(key);
            if (it != (*result)[i].end())
                for (const auto& outline : it->second)
                    joined.addPath(outline);
        }
        return joined;
    };
    auto addShape = [&](const QString& name, const QPainterPath& path, const QColor& colour) {
        BriskenCanvasLayer shape(name, K::Shape);
        shape.bounds = heat.bounds;
        shape.path = path;
        shape.fill = colour;
        heat.sublayers.push_back(std::move(shape));
    };
    if (kind == ORVisualizationTypeBandCoverage) {
        const QColor colours[] = { color24_, color5_, color6_ };
        const QString keys[] = { QStringLiteral("2.4"), QStringLiteral("5"), QStringLiteral("6") };
        for (int b = 0; b < 3; ++b)
            addShape(QStringLiteral("band ") + keys[b], gather(keys[b]), withAlpha(colours[b], 0.7));
        return;
    }
    if (kind == ORVisualizationTypePHYModeCoverage) {
        // The results of this kind are keyed by the code as a number, while the bands above are
        // keyed by text.
        for (int code = 1; code <= 7; ++code)
            addShape(QStringLiteral("mode %1").arg(code), gather(double(code)), phyModeColor(code));
        return;
    }
    // The remaining kinds below 16 have no outlines to draw. From here on the kind is a
    // troubleshooting map.
    if (kind < 16)
        return;
    const QPainterPath critical = gather(BriskenTroubleCriticalKey);
    const QPainterPath acceptable = gather(BriskenTroubleAcceptableKey);
    if (kind == ORVisualizationTypeTroubleNoise) {
        // Lower noise is better: green everywhere, worse levels on top.
        addShape(QStringLiteral("trouble base"), surveyed, troubleGreen());
        if (!acceptable.isEmpty())
            addShape(QStringLiteral("trouble acceptable"), acceptable, troubleYellow());
        if (!critical.isEmpty())
            addShape(QStringLiteral("trouble critical"), critical, troubleRed());
        return;
    }
    // For the other troubleshooting kinds a higher level is better, so the order is turned round:
    // red over the whole surveyed area, yellow where the critical level is reached and green on
    // top where the acceptable one is. Changing the order would let yellow hide the green.
    addShape(QStringLiteral("trouble base"), surveyed, troubleRed());
    if (!critical.isEmpty())
        addShape(QStringLiteral("trouble critical"), critical, troubleYellow());
    if (!acceptable.isEmpty())
        addShape(QStringLiteral("trouble acceptable"), acceptable, troubleGreen());
}

void ORBriskenVisualizationView::rebuildPreviewLayers(BriskenCanvasLayer& heat)
{
    const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(activeSnapshot_);
    if (!planning || !showPreviewHeatmap())
        return;
    // Level i takes colour i of the palette and entry i of each router's isolines, so the three
    // have to stay in the same order. Levels are added from the first to the last, so the later
    // ones cover the earlier.
    const QList<double> levels = previewIsolineValues();
    const auto routers = planning->effectiveRouters();
    const auto zone = activeZone();
    for (int i = 0; i < levels.size(); ++i) {
        const QColor colour = colorForPreviewIsolineLevel(quint64(i), display_.previewPaletteType);
        // There are five colours, so a sixth level ends the loop.
        if (!colour.isValid()) {
            qWarning("nil color %s", Q_FUNC_INFO);
            break;
        }
        QPainterPath level;
        // The outlines of all checked routers for a level go into one path, so overlapping
        // coverage is filled once.
        level.setFillRule(Qt::WindingFill);
        for (const auto& router : routers) {
            if (!router || !router->checked())
                continue;
            const auto isolines = router->isolines();
            // A router without isolines, or with fewer levels than asked for, adds nothing to this
            // level.
            if (!isolines || isolines->size() <= size_t(i))
                continue;
            for (const auto& outline : (*isolines)[size_t(i)]) {
                if (!outline)
                    continue;
                // The zone is set before the path is asked for, because the outline may come from
                // a router that has not been bound to this zone yet.
                outline->setDelegate(zone.get());
                if (auto path = outline->bezierPath())
                    level.addPath(*path);
            }
        }
        BriskenCanvasLayer shape(QStringLiteral("preview %1").arg(i), BriskenCanvasLayer::Kind::Shape);
        shape.bounds = heat.bounds;
        shape.path = level;
        shape.fill = colour;
        heat.sublayers.push_back(std::move(shape));
    }
}

void ORBriskenVisualizationView::composeContainerInBackground(std::shared_ptr<const QImage> shown)
{
    // Filling the preview's outlines of a large plan takes a few hundred milliseconds, new ones
    // come several times a second while a marker is dragged, and every drag step repaints: the
    // picture on screen stays until the new one is ready. Without one on screen the paint composes
    // it at once, as before.
    const auto* container = layers_.find(QStringLiteral("heatmapUnmeasured"));
    if (!shown || !container || container->hidden || !container->rasterize || container->holdsText())
        return;
    // The hints of the last paint are used, as this is called outside a paint and the picture
    // should look like the one it replaces.
    composeContainerAway(std::move(shown), layerHints_, ContainerComposition::Preview);
}

void ORBriskenVisualizationView::composeContainerAway(std::shared_ptr<const QImage> standIn, QPainter::RenderHints hints,
                                                      ContainerComposition kind)
{
    auto* container = layers_.find(QStringLiteral("heatmapUnmeasured"));
    if (!standIn || !pool_ || !container)
        return;
    container->cache = standIn;
    BriskenCanvasLayer copy = container->detachedCopy();
    copy.cache.reset();
    // Every change of the container's content counts a new generation: a composition of an older
    // one (a large map overtaken by a preview, a preview by the next drag step) is never shown.
    const quint64 generation = containerGeneration_.load();
    composingStandIn_ = standIn;
    composingGeneration_ = generation;
    pool_->addOperation([this, copy = std::move(copy), hints, generation, standIn, kind] {
        // Work overtaken while it waited in the queue is dropped before the costly part, and the
        // test after it saves posting a picture that would be refused.
        if (containerGeneration_.load() != generation)
            return;
        auto picture = std::make_shared<const QImage>(copy.composePicture(hints));
        if (briskenCurrentWorkIsCancelled() || containerGeneration_.load() != generation)
            return;
        // The layers belong to the GUI thread, so the picture is handed over there, where the
        // generation is tested once more.
        QMetaObject::invokeMethod(
            this, [this, generation, standIn, picture, kind] { takeContainerPicture(generation, standIn, picture, kind); },
            Qt::QueuedConnection);
    });
}

void ORBriskenVisualizationView::takeContainerPicture(quint64 generation, const std::shared_ptr<const QImage>& standIn,
                                                      const std::shared_ptr<const QImage>& picture, ContainerComposition kind)
{
    auto* container = layers_.find(QStringLiteral("heatmapUnmeasured"));
    // Overtaken: the content changed since (its own composition is on the way, or the next paint
    // asks for one), or something else is on screen now.
    if (!container || containerGeneration_.load() != generation || container->cache != standIn)
        return;
    container->cache = picture;
    composingStandIn_.reset();
    heatmapPictureLast_ = picture;
    heatmapPictureLastSnapshot_ = activeSnapshot_.get();
    heatmapPictureLastBounds_ = container->bounds;
    viewport()->update();
    if (kind == ContainerComposition::Preview)
        Q_EMIT containerComposed();
    else
        Q_EMIT heatmapPictureComposed();
}

bool ORBriskenVisualizationView::isHeatmapPictureComposing() const
{
    const auto* container = layers_.find(QStringLiteral("heatmapUnmeasured"));
    return composingStandIn_ && container && container->cache == composingStandIn_
        && composingGeneration_ == containerGeneration_.load();
}

int ORBriskenVisualizationView::layoutDataPointsAndPath()
{
    auto* pathLayer = layers_.find(QStringLiteral("scanPath"));
    auto* points = layers_.find(QStringLiteral("scanPoints"));
    auto* inner = layers_.find(QStringLiteral("scanPointsInner"));
    auto* line = layers_.find(QStringLiteral("scanPointLinePath"));
    const auto zone = activeZone();
    // A predictive snapshot has no measured points to show. The labels are removed as well as
    // hidden, and the count is 0.
    if (!activeSnapshot_ || !zone || activeSnapshot_->isPredictive()) {
        pathLayer->hidden = points->hidden = inner->hidden = line->hidden = true;
        layers_.find(QStringLiteral("scanPointPending"))->hidden = true;
        layers_.find(QStringLiteral("scanPathGroup"))->hidden = true;
        layers_.removeWithPrefix(QStringLiteral("valueLabel"));
        markerValueLabels_.clear();
        return 0;
    }
    // Outside heat-map mode the labels are made for kind 0, whatever kind is chosen.
    const quint64 kind = mode_ == ModeHeatmap ? visualizeType_ : 0;
    const QStringList selected = activeSnapshot_->selectedNetworksBSSIDs().value_or(QStringList());
    const bool detailed = display_.scanMarkerType == 2;
    std::vector<std::tuple<QPointF, QString, bool>> labels;
    const double zoom = zoomScale();
    const QPointF origin = mapRect().topLeft();
    std::optional<QPointF> last;
    // Counts the points over all paths, skipping null ones, and is compared with the index of the
    // point being moved. For path 0 it equals the point's place among the points that are not
    // null.
    qint64 g = 0;
    LaidPoints laid;
    laid.markerType = display_.scanMarkerType;
    laid.ratio = devicePixelRatioF();
    const quint64 paths = activeSnapshot_->pathsCount();
    for (quint64 p = 0; p < paths; ++p) {
        const auto list = activeSnapshot_->fixedDataPointsForPathWithNum(p);
        if (!list)
            continue;
        bool first = true;
        for (const auto& point : *list) {
            if (!point)
                continue;
            // A point being moved is placed by the pointer's map position instead of its stored
            // data. With the map's corner at (20, 10) and a zoom of 2, map position (100, 50)
            // gives view point (220, 110).
            const bool moving = g == relocatedScanPointId_;
            const QPointF v = moving ? origin + relocatedPontNewLocation_ * zoom
                                     : viewPointFromPlanPoint(zone->viewPointFromDataPoint(*point));
            // The first point of each path is marked, so that the walk starts a new line there and
            // separate paths are not joined.
            laid.places.push_back({ v, moving, first });
            first = false;
            last = v;
            if (detailed) {
                const auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(point->value());
                labels.emplace_back(v, scan ? ORBriskenHeatMapMaker::scanPointLabelText(*scan, kind, selected)
                                            : QStringLiteral("-"),
                                    moving);
            }
            ++g;
        }
    }
    // The dashed line joins the last point laid to the place being measured, so it needs both of
    // them and the path switch.
    line->hidden = !last || !isScanMarkerVisible_ || !display_.isShowPath;
    if (last && isScanMarkerVisible_) {
        QPainterPath dash;
        dash.moveTo(*last);
        dash.lineTo(viewPointFromPlanPoint(scanPoint_));
        line->path = dash;
    }
    auto* pending = layers_.find(QStringLiteral("scanPointPending"));
    pending->hidden = !isScanMarkerVisible_;
    pending->path = isScanMarkerVisible_ ? disc(viewPointFromPlanPoint(scanPoint_), 6) : QPainterPath();

    auto* walkGroup = layers_.find(QStringLiteral("scanPathGroup"));
    // The window lays the canvas out many times over (a zoom, a resize, a mode, a measurement's
    // marker) while the points stay where they are: the walk and the discs of thousands of points
    // are made again only when a point, the zoom, the marker kind or the screen changed.
    if (laid != laidPoints_) {
        QPainterPath discs, dots, walk;
        std::vector<BriskenCanvasLayer::Disc> discStamps, dotStamps;
        discs.setFillRule(Qt::WindingFill);
        for (const LaidPoint& place : laid.places) {
            const QPointF& v = place.at;
            if (place.startsPath)
                walk.moveTo(v);
            else
                walk.lineTo(v);
            // Marker kind 1 draws discs and dots. For the other kinds both paths stay empty, while
            // the walk is made for each kind.
            if (laid.markerType == 1) {
                // Added in place, the same elements as a disc's own path added, without making and
                // copying a path per point (thousands, at every zoom of an open).
                const double discRadius = place.moving ? 9 : 8, dotRadius = place.moving ? 4 : 3;
                discs.addEllipse(v, discRadius, discRadius);
                dots.addEllipse(v, dotRadius, dotRadius);
                discStamps.push_back({ v, place.moving ? 9.0 : 8.0 });
                dotStamps.push_back({ v, place.moving ? 4.0 : 3.0 });
            }
        }
        // The walk is stroked once into a picture that every paint after lays down (the progress
        // of a measurement repaints many times a second).
        const double ratio = laid.ratio;
        const QRectF walkBounds =
            walk.isEmpty() ? QRectF() : QRectF(walk.controlPointRect().adjusted(-3, -3, 3, 3).toAlignedRect());
        constexpr double kMostWalkPixels = 8e6;
        pathLayer->path = walk;
        walkGroup->bounds = walkBounds;
        // The limit counts device pixels: at a ratio of 2, a walk over 2000 by 1000 view pixels
        // has exactly 8 million and still gets a picture. A larger one is stroked by each paint.
        walkGroup->rasterize = !walkBounds.isEmpty() && walkBounds.width() * walkBounds.height() * ratio * ratio <= kMostWalkPixels;
        walkGroup->cacheScale = ratio;
        walkGroup->cache.reset();
        // Pictures of at most twice the screen's pixels (and never above 8 million): one far larger
        // than the view takes longer to make than the stamps take to lay.
        const double screenPixels = double(viewport()->width()) * viewport()->height() * ratio * ratio;
        // A window of 1200 by 800 at ratio 1 has 960,000 pixels; twice that is below the floor, so
        // the limit is 2 million. At ratio 2 it has 3.84 million and the limit is 7.68 million.
        const double mostPixels = std::min(8e6, std::max(2e6, 2 * screenPixels));
        setMarkerPath(*points, discs, std::move(discStamps), ratio, mostPixels);
        setMarkerPath(*inner, dots, std::move(dotStamps), ratio, mostPixels);
        // Moved last, since the ratio and the places are read from it above. From now on it is
        // what the next layout is compared with.
        laidPoints_ = std::move(laid);
    }
    pathLayer->hidden = !display_.isShowPath;
    // Visibility is set on every pass, outside the comparison above, because the path switch can
    // change while the points stay.
    walkGroup->hidden = pathLayer->path.isEmpty() || !display_.isShowPath;
    points->hidden = display_.scanMarkerType != 1;
    inner->hidden = display_.scanMarkerType != 1;
    // Value labels: one disc with a number per point, reused while their number stays.
    // (Added last: adding root layers moves the ones found above.)
    std::vector<BriskenCanvasLayer> labelLayers;
    // A different number of labels drops them all, as they are matched to the points by index
    // alone.
    if (!detailed || markerValueLabels_.size() != labels.size())
        markerValueLabels_.clear();
    QFont big;
    big.setBold(true);
    big.setPointSizeF(12);
    QFont small = big;
    small.setPointSizeF(8);
    for (size_t i = 0; i < labels.size(); ++i) {
        const auto& [v, text, moving] = labels[i];
        if (markerValueLabels_.size() <= i)
            markerValueLabels_.push_back(std::make_shared<ORMidAlignedTextLayer>());
        auto& label = markerValueLabels_[i];
        const double size = moving ? 36 : 32;
        // Text and font are set only for a new string. A text wider than its disc at 12 points is
        // set at 8 instead.
        if (label->string() != text) {
            label->setFont(QFontMetricsF(big).horizontalAdvance(text) > size ? small : big);
            label->setString(text);
            label->setForegroundColor(Qt::white);
        }
        // Labels are stacked by index and the one being moved goes above them all: of 10 labels
        // the others have depths from 0 to 9, and the moved one has 10.
        BriskenCanvasLayer layer(QStringLiteral("valueLabel%1").arg(i), BriskenCanvasLayer::Kind::Text,
                                 moving ? double(labels.size()) : double(i));
        layer.text = label;
        layer.bounds = QRectF(v.x() - size / 2, v.y() - size / 2, size, size);
        layer.background = scanPointCoverageColor();
        layer.cornerRadius = size / 2;
        layer.shadowOpacity = 0.25;
        layer.shadowRadius = moving ? 5 : 3;
        layer.rasterize = true;
        layer.cacheScale = devicePixelRatioF();
        labelLayers.push_back(std::move(layer));
    }
    // Labels of the previous layout are removed before the new ones are added, so a smaller number
    // of points leaves none behind.
    layers_.removeWithPrefix(QStringLiteral("valueLabel"));
    for (auto& layer : labelLayers)
        layers_.add(std::move(layer));
    return int(g);
}

void ORBriskenVisualizationView::layoutSurveyedArea()
{
    auto* layer = layers_.find(QStringLiteral("surveyedArea"));
    // In heat-map mode the heat map itself shows what was measured, so the plain blue area is
    // hidden.
    if (!activeSnapshot_ || activeSnapshot_->isPredictive() || mode_ == ModeHeatmap) {
        layer->hidden = true;
        return;
    }
    layer->hidden = false;
    QPainterPath area;
    area.setFillRule(Qt::WindingFill);
    // The stored area is in map pixels and this layer is drawn in view coordinates, so it is
    // mapped here on every layout. Only path 0 is taken.
    if (auto own = activeSnapshot_->surveyedAreaForPathWithNum(0, display_.isShowDataBeetweenSamples))
        area = heatmapTransform().map(*own);
    // The place being measured adds a disc 16 wide, so the area grows as soon as the scan starts.
    if (isScanMarkerVisible_)
        area.addPath(disc(viewPointFromPlanPoint(scanPoint_), 16));
    layer->path = area;
}

void ORBriskenVisualizationView::layoutCropPath()
{
    auto* container = layers_.find(QStringLiteral("heatmapUnmeasured"));
    auto* crop = layers_.find(QStringLiteral("cropPath"));
    auto* second = layers_.find(QStringLiteral("cropPathSecondary"));
    auto* points = layers_.find(QStringLiteral("cropPathPoints"));
    const auto zone = activeZone();
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    bool clips = false;
    if (mode_ == ModeHeatmap && zone) {
        for (const auto& path : zone->cropPaths().value_or(BriskenSurveyZone::PathList())) {
            // Fewer than three points enclose no area.
            if (!path || !path->points() || path->points()->size() < 3)
                continue;
            QPolygonF polygon;
            for (const auto& point : *path->points())
                if (point)
                    polygon << zone->viewPointFromDataPoint(*point);
            // All polygons are turned the same way, because under winding fill two that overlap in
            // opposite directions would cancel out and cut a hole in the clip.
            if (signedArea(polygon) < 0)
                std::reverse(polygon.begin(), polygon.end());
            outline.addPolygon(polygon);
            outline.closeSubpath();
            clips = true;
        }
    }
    second->hidden = true;
    points->hidden = true;
    // Without a crop area the clip has to be removed, or the map would stay cut to an earlier one.
    if (outline.isEmpty()) {
        container->clip.reset();
        crop->hidden = true;
        return;
    }
    const QPainterPath view = heatmapTransform().map(outline);
    // The clip stays in map pixels like the container it belongs to, while the visible line is
    // drawn in view coordinates.
    if (clips)
        container->clip = outline;
    else
        container->clip.reset();
    crop->hidden = false;
    crop->path = view;
}

void ORBriskenVisualizationView::layoutFloorCutouts()
{
    // The old layers go before the early returns below, so cut-outs disappear when the switch is
    // turned off or the last one is deleted.
    layers_.removeWithPrefix(QStringLiteral("cutout"));
    const auto zone = activeZone();
    const auto slab = zone ? zone->floor() : nullptr;
    if (!showFloorCutouts_ || !slab)
        return;
    // Cut-out points are in metres. At 50 pixels per metre and a zoom of 0.5, a point 4 metres
    // from the corner lies 100 view pixels from it. A zoom of practically zero is left out of the
    // product, so the outlines do not collapse to a point.
    double scale = pixelsPerMeter() * zoomScale();
    if (zoomScale() <= 1e-4)
        scale = pixelsPerMeter();
    const QPointF origin = mapRect().topLeft();
    std::vector<QPainterPath> outlines;
    QPainterPath fill;
    fill.setFillRule(Qt::WindingFill);
    for (const auto& cutout : slab->cutouts().value_or(BriskenFloorOverlap::PathList())) {
        if (!cutout || !cutout->points() || cutout->points()->size() < 3)
            continue;
        QPolygonF polygon;
        for (const auto& point : *cutout->points())
            if (point)
                polygon << origin + QPointF(point->x(), point->y()) * scale;
        // One turning direction for all, so that overlaps fill once.
        if (signedArea(polygon) < 0)
            std::reverse(polygon.begin(), polygon.end());
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addPolygon(polygon);
        path.closeSubpath();
        outlines.push_back(path);
        fill.addPath(path);
    }
    if (outlines.empty())
        return;
    // Overlapping cut-outs show one rim round their union.
    const QPainterPath rim = ORCutoutContourMerger::mergedOuterContoursForBezierPaths(outlines).value_or(fill);
    BriskenCanvasLayer container(QStringLiteral("cutouts"), BriskenCanvasLayer::Kind::Group);
    container.bounds = mapRect();
    container.opacity = 0.5;
    BriskenCanvasLayer under(QStringLiteral("cutout rim under"), BriskenCanvasLayer::Kind::Shape);
    under.path = rim;
    under.stroke = QPen(QColor::fromRgbF(0, 0, 0, 0.7), 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    BriskenCanvasLayer over(QStringLiteral("cutout rim"), BriskenCanvasLayer::Kind::Shape);
    over.path = rim;
    over.stroke = QPen(QColor(255, 69, 58), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    BriskenCanvasLayer hatch(QStringLiteral("cutout hatch"), BriskenCanvasLayer::Kind::Shape);
    hatch.path = fill;
    hatch.fill = ORCutoutHatchFillLayer::floorCutoutPatternColor();
    // The dark line is 4 wide and the red one over it 2, which leaves a dark edge of 1 on either
    // side. The hatch comes last.
    container.sublayers = { under, over, hatch };
    layers_.add(std::move(container));
}

void ORBriskenVisualizationView::layoutPreviewModeTitle()
{
    auto* badge = layers_.find(QStringLiteral("previewModeBackground"));
    // The visible part in content coordinates. As the badge is pinned to its corner, it has to be
    // placed again whenever the bounds change, which the constructor connects.
    const QRectF visible(scrollOffset(), QSizeF(viewport()->size()));
    const bool shown = mode_ == ModeEdit && activeSnapshot_ && activeSnapshot_->isPredictive() && showPreviewHeatmap() &&
        showHeatmap_ && canCalculate() && !visible.isEmpty();
    badge->hidden = !shown;
    if (!shown)
        return;
    QFont font;
    font.setPointSizeF(9);
    font.setWeight(QFont::Medium);
    const QString text = localized("Text_PreviewMode", "PREVIEW MODE");
    badge->text->setFont(font);
    badge->text->setString(text);
    // The text gets 8 pixels of room on each side.
    const double width = std::ceil(QFontMetricsF(font).horizontalAdvance(text) + 16);
    badge->bounds = QRectF(visible.topLeft() + QPointF(8, 8), QSizeF(width, 20));
}

// ---- paint

void ORBriskenVisualizationView::paintContent(QPainter& painter, const QRectF& exposed)
{
    ORBriskenZoneView::paintContent(painter, exposed);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(exposed, Qt::IntersectClip);
    // Kept for compositions that start outside a paint.
    layerHints_ = painter.renderHints();
    if (firstPaintPending_) {
        firstPaintPending_ = false;
        composeFirstPaintAway(painter.renderHints());
        titleStampsAway_ = pool_ != nullptr;
    }
    composeHeatmapPictureAway(painter.renderHints());
    layers_.paint(painter);
    std::vector<ORBriskenAPTitleStampRequest> missingStamps;
    // While title lines are being made on the pool, the markers get a list to fill with those they
    // lack. The flag goes down when a paint finds none missing and none is on the way.
    apMarkers_.paint(painter, titleStampsAway_ ? &missingStamps : nullptr);
    if (!missingStamps.empty())
        makeTitleStampsAway(std::move(missingStamps));
    else if (titleStampsOnTheWay_.isEmpty())
        titleStampsAway_ = false;
    shapeEditor_->paint(painter);
    painter.restore();
}

void ORBriskenVisualizationView::composeHeatmapPictureAway(QPainter::RenderHints hints)
{
    const auto* container = layers_.find(QStringLiteral("heatmapUnmeasured"));
    if (!container || container->hidden || !container->rasterize || container->cache || container->bounds.isEmpty())
        return;
    const QSize pixels = container->picturePixels();
    // Small pictures are composed in the paint, as before; text is only drawn on this thread.
    if (double(pixels.width()) * pixels.height() <= heatmapPictureAwayPixels_ || container->holdsText())
        return;
    // The stand-in: the last picture when it shows the same snapshot over the same extent (a kind
    // or setting changed), else nothing until the new one is ready.
    const bool same = heatmapPictureLast_ && heatmapPictureLastSnapshot_ == activeSnapshot_.get()
                   && heatmapPictureLastBounds_ == container->bounds;
    // A new object is made even for an empty image, because the finished picture is accepted only
    // while the container still holds this very pointer.
    composeContainerAway(std::make_shared<const QImage>(same ? *heatmapPictureLast_ : QImage()), hints,
                         ContainerComposition::LargeMap);
}

void ORBriskenVisualizationView::composeFirstPaintAway(QPainter::RenderHints hints)
{
    // The first paint of a freshly bound canvas falls in the same turn of the event loop as the
    // open or switch that bound it; composing its pictures there (tens of millions of freshly
    // touched bytes for a wide survey) doubled that stall. Small pictures stay in the paint: the
    // heat map's below a sixteenth of its own limit, the points' and the walk's below half a
    // million pixels (about a third of a small window).
    auto due = [](const BriskenCanvasLayer* layer, double most) {
        // Only a visible layer that wants a picture and has none is due. Text is excluded, since
        // it is drawn on the GUI thread only.
        if (!layer || layer->hidden || !layer->rasterize || layer->cache || !layer->bounds.isValid() || layer->bounds.isEmpty()
            || layer->holdsText())
            return false;
        const QSize pixels = layer->picturePixels();
        return double(pixels.width()) * pixels.height() > most;
    };
    if (due(layers_.find(QStringLiteral("heatmapUnmeasured")), heatmapPictureAwayPixels_ / 16))
        composeContainerAway(std::make_shared<const QImage>(), hints, ContainerComposition::LargeMap);
    constexpr double kMostMarkerPixelsInFirstPaint = 5e5;
    for (const char* name : { "scanPathGroup", "scanPoints", "scanPointsInner" })
        if (due(layers_.find(QString::fromLatin1(name)), kMostMarkerPixelsInFirstPaint))
            composeLayerAway(QString::fromLatin1(name), hints);
}

template <class Make, class Answer>
void ORBriskenVisualizationView::makeForFirstPaint(Make make, Answer answer)
{
    // Raised here and lowered in the queued answer, both on the GUI thread, so the counter needs
    // no lock. The pool is used without a test: callers make sure that it exists.
    ++firstPaintComposing_;
    pool_->addOperation([this, make = std::move(make), answer = std::move(answer)] {
        using Result = decltype(make());
        // Cancelled work answers with a default-made result, so the answer has to treat a null
        // picture, a null image or false as not made.
        Result result = briskenCurrentWorkIsCancelled() ? Result() : make();
        // Answered even when cancelled, so that the count of pictures on the way comes down.
        QMetaObject::invokeMethod(
            this,
            [this, answer, result] {
                --firstPaintComposing_;
                answer(result);
            },
            Qt::QueuedConnection);
    });
}

void ORBriskenVisualizationView::composeLayerAway(const QString& name, QPainter::RenderHints hints)
{
    auto* layer = layers_.find(name);
    if (!layer || !pool_)
        return;
    // Its address identifies this request. Being empty, it leaves the layer blank until the
    // picture arrives.
    const auto standIn = std::make_shared<const QImage>();
    layer->cache = standIn;
    // Copied on the GUI thread, so that the worker shares no layer with it.
    BriskenCanvasLayer copy = layer->detachedCopy();
    copy.cache.reset();
    makeForFirstPaint([copy = std::move(copy), hints] { return std::make_shared<const QImage>(copy.composePicture(hints)); },
                      [this, name, standIn](std::shared_ptr<const QImage> picture) {
                          auto* layer = layers_.find(name);
                          // Any change of the layer since dropped the stand-in; its next paint composes it.
                          if (!picture || !layer || layer->cache != standIn)
                              return;
                          layer->cache = std::move(picture);
                          viewport()->update();
                      });
}

void ORBriskenVisualizationView::makeTitleStampsAway(std::vector<ORBriskenAPTitleStampRequest> requests)
{
    // A line asked for twice (a title shown twice, a paint before the first answer) is made once.
    std::vector<ORBriskenAPTitleStampRequest> due;
    QStringList keys;
    for (ORBriskenAPTitleStampRequest& request : requests) {
        // The key stays in the set until the answer comes, which also covers requests repeated
        // within one list.
        if (titleStampsOnTheWay_.contains(request.key))
            continue;
        titleStampsOnTheWay_.insert(request.key);
        keys << request.key;
        due.push_back(std::move(request));
    }
    if (due.empty())
        return;
    // Lines not made (the work was cancelled) are made by the next paint.
    makeForFirstPaint(
        [due = std::move(due)] {
            makeAPTitleStamps(due);
            // The stamps themselves are not returned. True only tells them apart from cancelled
            // work, which answers false.
            return true;
        },
        [this, keys](bool made) {
            if (made)
                titleStampsMadeAway_ += int(keys.size());
            // The keys are removed in both cases, so that the repaint can ask again for lines that
            // were not made.
            for (const QString& key : keys)
                titleStampsOnTheWay_.remove(key);
            if (titleStampsOnTheWay_.isEmpty())
                titleStampsAway_ = false;
            viewport()->update();
        });
}

void ORBriskenVisualizationView::makeMapTilesAway(std::vector<BriskenMapTileCache::TileJob> jobs)
{
    // Without a pool the base class makes the tiles in its own way.
    if (!pool_) {
        ORBriskenZoneView::makeMapTilesAway(std::move(jobs));
        return;
    }
    // One tile an operation: the pool's threads share them. A tile not made (the work was
    // cancelled) is made by the next paint.
    for (auto& job : jobs)
        makeForFirstPaint([job] { return BriskenMapTileCache::makeTile(job); },
                          [this, job](QImage tile) { keepMapTile(job, tile); });
}

void ORBriskenVisualizationView::paintEvent(QPaintEvent* event)
{
    // Layouts put off by a batch that is still open are done now, so the paint does not show old
    // positions.
    layOutIfDue();
    // The map is scaled to the zoom on a worker too; its place stays white meanwhile.
    if (firstPaintPending_ && pool_)
        leaveMapTilesAway();
    ORBriskenZoneView::paintEvent(event);
    // The dimming and the progress line are painted after the content and in viewport coordinates,
    // so they stay in place while the map is scrolled.
    if (progressLayer_.hidden)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(viewport()->rect(), progressLayer_.background);
    painter.setPen(progressLayer_.stroke);
    painter.drawPath(progressLayer_.path);
}

// ---- refresh and progress

void ORBriskenVisualizationView::setWorkProgress(double percent)
{
    // May be called from a worker. The value is atomic and is stored before the update is posted,
    // so several queued updates all draw the newest one.
    workProgress_.store(percent);
    if (onGuiThread(this)) {
        applyProgress();
        return;
    }
    QMetaObject::invokeMethod(this, [this] { applyProgress(); }, Qt::QueuedConnection);
}

void ORBriskenVisualizationView::applyProgress()
{
    // The line follows the latest report, whichever thread sent it last.
    const double value = workProgress_.load();
    // After a resize the stored bounds differ from the viewport, so the line does not count as
    // shown and everything is repainted.
    const bool wasShown = !progressLayer_.hidden && progressLayer_.bounds == QRectF(viewport()->rect());
    // A negative value ends the line. An open canvas menu is closed with it, as its items were
    // enabled for the state during the build.
    if (value < 0) {
        progressLayer_.hidden = true;
        progressLayer_.path = QPainterPath();
        if (auto* menu = findChild<QMenu*>(QStringLiteral("heatmapCanvasMenu")))
            menu->close();
    } else {
        const double width = viewport()->width();
        QPainterPath line;
        line.moveTo(0, 2);
        line.lineTo(width * std::min(value, 100.0) / 100.0, 2);
        progressLayer_.hidden = false;
        progressLayer_.bounds = viewport()->rect();
        progressLayer_.path = line;
    }
    // While the line stays up only its strip changes; repainting the whole map (thousands of
    // measured points) for each report of a build would keep the window from answering.
    if (wasShown && !progressLayer_.hidden)
        viewport()->update(QRect(0, 0, viewport()->width(), 8));
    else
        viewport()->update();
}

void ORBriskenVisualizationView::refreshHeatmap()
{
    if (!onGuiThread(this)) {
        QMetaObject::invokeMethod(this, [this] { refreshHeatmap(); }, Qt::QueuedConnection);
        return;
    }
    // fetch_add returns the old number, so 1 is added to get the one this request owns. Each later
    // request raises the counter and so makes this one stale.
    const quint64 generation = rasterGeneration_.fetch_add(1) + 1;
    // Ends a request that needs no worker: it sets the image, rebuilds the layers from it and
    // takes the progress line away.
    auto finish = [this](const QImage& image) {
        heatmapImage_ = image;
        rebuildHeatmapLayers();
        layout();
        setWorkProgress(-1);
        Q_EMIT heatmapPrepared();
    };
    if (mode_ == ModeEdit) {
        rebuildHeatmapLayers();
        layout();
        return;
    }
    const auto maker = heatmapMaker();
    // A planning map needs no raster here, as its maker already holds the finished image.
    if (activeSnapshot_ && activeSnapshot_->isPredictive())
        return finish(maker ? maker->heatmapImage() : QImage());
    if (!maker || maker->selectedBSSIDs().isEmpty() || !canCalculate())
        return finish(QImage());
    ORHeatMapDrawOptions options;
    options.result = maker->resultDictionaryMerged();
    if (!options.result) {
        // The build is still running or was cleared: its own progress stays on the line.
        heatmapImage_ = QImage();
        rebuildHeatmapLayers();
        layout();
        return;
    }
    const quint64 kind = visualizeType_;
    const QSize size = mapSize().toSize();
    // Kinds drawn as outlines need no raster. The rebuild in finish reads their shapes from the
    // maker.
    if (!BriskenHeatmapBuildTable::isRasterKind(kind) || size.isEmpty())
        return finish(QImage());
    // The unmeasured part is coloured by the container, not by the raster.
    options.grayUnmeasured = false;
    options.betweenSamples = display_.isShowDataBeetweenSamples;
    // The settings are copied into the options on the GUI thread, so the worker does not read
    // members that may change while it draws.
    options.gradient = legendGradient_;
    auto dropped = [this] { QMetaObject::invokeMethod(this, [this] { Q_EMIT heatmapPreparationDropped(); }, Qt::QueuedConnection); };
    pool_->addOperation([this, maker, options, size, generation, kind, dropped] {
        // A newer request may have come while this one waited. The drop is still announced, so
        // that a listener does not wait in vain.
        if (rasterGeneration_.load() != generation)
            return dropped();
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            maker->drawHeatmapWithOptions(painter, 1.0, false, options, [this, generation](double p) {
                // Drawing the raster fills the last tenth of the line: 50 percent of it shows as
                // 95. Overtaken work keeps quiet, so it does not pull back the line of a newer
                // build.
                if (rasterGeneration_.load() == generation)
                    setWorkProgress(90 + p / 10);
            });
        }
        if (kind == ORVisualizationTypeAPsCount)
            image = recolourAccessPointCount(image);
        if (briskenCurrentWorkIsCancelled() || rasterGeneration_.load() != generation)
            return dropped();
        QMetaObject::invokeMethod(
            this,
            [this, image, generation] {
                // Tested again on the GUI thread, because a newer request can come between posting
                // this answer and running it.
                if (rasterGeneration_.load() != generation) {
                    Q_EMIT heatmapPreparationDropped();
                    return;
                }
                heatmapImage_ = image;
                rebuildHeatmapLayers();
                layout();
                setWorkProgress(-1);
                Q_EMIT heatmapPrepared();
            },
            Qt::QueuedConnection);
    });
}

void ORBriskenVisualizationView::setScanProgress(double percent)
{
    // A report that comes after the scan has ended is ignored.
    if (!isScanMarkerVisible_)
        return;
    scanProgress_ = std::clamp(percent, 0.0, 100.0);
    layoutScanMarker();
    viewport()->update();
}

void ORBriskenVisualizationView::setIsScanning(bool scanning, const QPointF& mapPoint)
{
    scanProgress_ = 0;
    // The animation starts only when the state changes. A repeated start resets the progress and
    // moves the point without growing the pin again.
    if (scanning != isScanMarkerVisible_) {
        // The pin grows out of its point and shrinks back into it.
        scanPinGrowing_ = scanning;
        scanPinScaleStartMs_ = QDateTime::currentMSecsSinceEpoch();
        if (scanning) {
            scanPinScale_ = 0;
            isActiveScanning_ = false;
            scanPhaseStartMs_ = scanPinScaleStartMs_;
        }
        scanPinTimer_.start();
    }
    // When a scan ends, the point is kept, so that the pin shrinks where it stood. An open menu is
    // closed, because its items were chosen for a running scan.
    if (scanning)
        scanPoint_ = mapPoint;
    else if (auto* menu = findChild<QMenu*>(QStringLiteral("heatmapCanvasMenu")))
        menu->close();
    isScanMarkerVisible_ = scanning;
    layout();
}

// ---- build driving

bool ORBriskenVisualizationView::rebuildVisualization(const ORAdvancedExportVisualizationSettings& visualization,
                                                      const ORAdvancedExportTroubleSettings& trouble,
                                                      std::shared_ptr<BriskenSurveyProjectData> project)
{
    // The result is true only when a build was started. In edit mode the preview layers are
    // renewed and the maker is left alone.
    if (mode_ != ModeHeatmap) {
        rebuildHeatmapLayers();
        layout();
        return false;
    }
    if (!canCalculate()) {
        // Without enough data the refresh clears the old map, which is all there is to do.
        refreshHeatmap();
        return false;
    }
    builds_->ensureMaker(makerFactory);
    // Whatever a previous build or preparation would still deliver is stale now.
    rasterGeneration_.fetch_add(1);
    // The maker is withdrawn until buildEnded sets it again, so paints and refreshes do not read
    // results that are being rebuilt.
    setHeatmapMaker(nullptr);
    heatmapImage_ = QImage();
    rebuildHeatmapLayers();
    layout();

    // The two settings are passed by address, so they have to live at least until start returns.
    BriskenHeatmapBuildTable::Inputs in;
    in.kind = visualizeType_;
    in.snapshot = activeSnapshot_;
    in.project = std::move(project);
    in.visualization = &visualization;
    in.trouble = &trouble;
    in.legendGradient = legendGradient_;
    in.colorCoverage24GHz = color24_;
    in.colorCoverage5GHz = color5_;
    in.colorCoverage6GHz = color6_;
    // Made on first need and kept for later builds.
    if (!dataScale)
        dataScale = std::make_shared<ORAdvancedExportDataScale>();
    builds_->start(in, *dataScale);
    return true;
}

ORBriskenHeatMapMakerPtr ORBriskenVisualizationView::ownMaker() const
{
    return builds_->maker();
}

bool ORBriskenVisualizationView::lastBuildSucceeded() const
{
    return builds_->lastBuildSucceeded();
}

void ORBriskenVisualizationView::buildEnded(bool cancelled)
{
    // The maker is given back after a cancelled build too, but only a completed one leads to a
    // refresh.
    setHeatmapMaker(builds_->maker());
    builds_->ended(cancelled);
    if (!cancelled) {
        refreshHeatmap();
        // A raster still being prepared ends the line itself.
        const auto maker = heatmapMaker();
        // The same conditions under which refreshHeatmap hands a raster to the pool, so a change
        // there has to be repeated here. If they drifted apart, the line would vanish too early or
        // stay up.
        const bool preparing = mode_ == ModeHeatmap && maker && maker->resultDictionaryMerged() &&
            BriskenHeatmapBuildTable::isRasterKind(visualizeType_) && activeSnapshot_ && !activeSnapshot_->isPredictive();
        if (!preparing)
            setWorkProgress(-1);
    } else {
        setWorkProgress(-1);
    }
    // Sent for cancelled builds as well. lastBuildSucceeded, set above, tells the two apart.
    Q_EMIT heatMapDone();
}

// ---- zoom memory

void ORBriskenVisualizationView::zoomFitRect(const QRectF& r)
{
    // An empty rectangle is what an unbound canvas or a snapshot without a saved view passes. It
    // shows the whole map and also avoids dividing by zero below.
    if (r.isEmpty() || !mapImage()) {
        zoomShowAll();
        return;
    }
    const QSizeF clip = QSizeF(viewport()->size());
    const double W = clip.width(), Hc = clip.height();
    if (W <= 0 || Hc <= 0) {
        zoomShowAll();
        return;
    }
    // Takes the smaller of the two ratios, so that the whole rectangle fits. For 200 by 100 in a
    // window of 800 by 600 the width decides: the scale is 4, and the height needs 400 of the 600.
    const double scale = r.width() / r.height() < W / Hc ? Hc / r.height() : W / r.width();
    zoomToAbsoluteScale(scale);
    const double H = mapSize().height();
    // The rectangle counts y upwards while the plan counts it downwards, so its centre is
    // mirrored. On a map 1000 high, y 100 with height 200 has its centre at plan y 800.
    scrollPointToCentre(viewPointFromPlanPoint(QPointF(r.x() + r.width() / 2, H - (r.y() + r.height() / 2))));
    layout();
}

void ORBriskenVisualizationView::zoomFitSurveyed()
{
    // Without points there is no extent to fit, so the whole map is shown.
    if (!activeSnapshot_ || activeSnapshot_->pointsCount() == 0)
        zoomShowAll();
    else
        zoomFitRect(activeSnapshot_->boundingDataRect());
}

void ORBriskenVisualizationView::saveSnapshotVisibleRect()
{
    // Without a map image there is no height to mirror with, and the snapshot keeps the view it
    // had.
    if (!activeSnapshot_ || !mapImage())
        return;
    const QRectF visible(scrollOffset(), QSizeF(viewport()->size()));
    const QRectF r = planRectFromViewRect(visible);
    const double H = mapSize().height();
    // The reverse of the mirroring in zoomFitRect: on a map 1000 high, a visible part from plan y
    // 700 to 900 is stored with y 100 and height 200.
    activeSnapshot_->setVisibleRect(QRectF(r.x(), H - r.y() - r.height(), r.width(), r.height()));
}
