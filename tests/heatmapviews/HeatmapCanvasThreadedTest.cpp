#include "HeatmapCanvasTestSupport.h"

#include "heatmap/ORAdvancedExportTroubleSettings.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "utilities/BriskenVisualization.h"
#include "values/WSPath.h"
#include "geometry/WSPoint.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace canvas_test;

namespace {

// Builds kind 0 of the survey with the canvas's own maker and waits for its prepared raster.
bool buildAndPrepare(ORBriskenVisualizationView& view)
{
    ORAdvancedExportVisualizationSettings vis;
    ORAdvancedExportTroubleSettings trouble;
    vis.resetSettings();
    trouble.resetSettings();
    view.setLegendGradient(legendGradientForType(0, 1).value_or(QGradientStops()));
    view.setVisualizeType(0);
    view.setVisualizationViewMode(ORBriskenVisualizationView::ModeHeatmap);
    bool prepared = false;
    auto connection = QObject::connect(&view, &ORBriskenVisualizationView::heatmapPrepared, [&] { prepared = true; });
    const bool started = view.rebuildVisualization(vis, trouble);
    const bool arrived = started && brisken_test::turnEventsUntil([&] { return prepared; });
    QObject::disconnect(connection);
    return arrived;
}

QImage paintLayers(const ORBriskenVisualizationView& view)
{
    const QRectF map = view.mapRect();
    QImage image(map.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-map.topLeft());
    view.layers().paint(painter);
    return image;
}

bool isGrey(QRgb pixel)
{
    return std::abs(qRed(pixel) - qGreen(pixel)) < 6 && std::abs(qGreen(pixel) - qBlue(pixel)) < 6;
}

} // namespace

TEST(HeatmapCanvasThreaded, ARealBuildIsPreparedOffTheGuiThreadAndColoursOnlyTheSurveyedArea)
{
    SmallSurvey survey;
    ORBriskenVisualizationView view;
    bind(view, survey);
    view.zoomToAbsoluteScale(0.5);
    ASSERT_TRUE(buildAndPrepare(view));
    EXPECT_EQ(view.heatmapImage().size(), QSize(2000, 1000));
    EXPECT_TRUE(view.progressLayer().hidden);
    // The heat map is clipped to the surveyed area; the rest of the map is greyed.
    const QImage picture = paintLayers(view);
    const double zoom = view.zoomScale();
    const auto first = survey.snapshot->viewPointFromDataPoint(*survey.snapshot->dataPointAtIndexForPathNum(2, 0));
    const QPoint inside = ((first + QPointF(40, 0)) * zoom).toPoint();
    const QPoint outside = (QPointF(1950, 50) * zoom).toPoint();
    EXPECT_FALSE(isGrey(picture.pixel(inside))) << std::hex << picture.pixel(inside);
    EXPECT_TRUE(isGrey(picture.pixel(outside))) << std::hex << picture.pixel(outside);
    EXPECT_LT(qRed(picture.pixel(outside)), 200);
}

TEST(HeatmapCanvasThreaded, AnOvertakenPreparationIsDropped)
{
    SmallSurvey survey;
    ORBriskenVisualizationView view;
    bind(view, survey);
    ASSERT_TRUE(buildAndPrepare(view));
    int prepared = 0, dropped = 0;
    QObject::connect(&view, &ORBriskenVisualizationView::heatmapPrepared, [&] { ++prepared; });
    QObject::connect(&view, &ORBriskenVisualizationView::heatmapPreparationDropped, [&] { ++dropped; });
    view.refreshHeatmap();
    view.refreshHeatmap();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return prepared + dropped == 2; }));
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(dropped, 1);
    EXPECT_FALSE(view.heatmapImage().isNull());
}

TEST(HeatmapCanvasThreaded, APreparationOvertakenByANewBindingLeavesNoRaster)
{
    SmallSurvey survey;
    ORBriskenVisualizationView view;
    bind(view, survey);
    ASSERT_TRUE(buildAndPrepare(view));
    int prepared = 0, dropped = 0;
    QObject::connect(&view, &ORBriskenVisualizationView::heatmapPrepared, [&] { ++prepared; });
    QObject::connect(&view, &ORBriskenVisualizationView::heatmapPreparationDropped, [&] { ++dropped; });
    view.refreshHeatmap();
    view.setActiveSnapshot(nullptr);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return dropped == 1; }));
    EXPECT_EQ(prepared, 0);
    EXPECT_TRUE(view.heatmapImage().isNull());
}

TEST(HeatmapCanvasThreaded, ANewBuildReplacesTheRunningOneAndEndsTheProgressLine)
{
    SmallSurvey survey;
    ORBriskenVisualizationView view;
    bind(view, survey);
    ORAdvancedExportVisualizationSettings vis;
    ORAdvancedExportTroubleSettings trouble;
    vis.resetSettings();
    trouble.resetSettings();
    view.setVisualizeType(6);
    view.setVisualizationViewMode(ORBriskenVisualizationView::ModeHeatmap);
    int done = 0;
    QObject::connect(&view, &ORBriskenVisualizationView::heatMapDone, [&] { ++done; });
    ASSERT_TRUE(view.rebuildVisualization(vis, trouble));
    ASSERT_TRUE(view.rebuildVisualization(vis, trouble));
    // Every started build ends once, the replaced one too.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return done == 2 && view.progressLayer().hidden; }));
    EXPECT_EQ(view.layers().find(QStringLiteral("heatmap"))->sublayers.size(), 3u);
}

// A large survey of overlapping walks (three walks of 150 points across a 40 m x 30 m floor, each
// a little shifted): its heat map is prepared and shows on each walk. Drawn level by level through
// each walk's clip, this took minutes, and the map stayed grey.
TEST(HeatmapCanvasThreaded, ALargeSurveyOfOverlappingWalksIsPrepared)
{
    SmallSurvey survey;
    survey.zone = model_test::makeZone(QStringLiteral("Hall"), 4000, 3000, 1.0);
    survey.zone->setScanDiameterCm(250);
    survey.snapshot = BriskenSurveyZoneSnapshot::create();
    survey.zone->addSnapshot(survey.snapshot);
    survey.snapshot->setParentZone(survey.zone);
    for (quint64 walk = 0; walk < 3; ++walk)
        for (int i = 0; i < 150; ++i) {
            const int row = i / 15, column = row % 2 ? 14 - i % 15 : i % 15;
            const QPointF at(1.5 + column * 2.5 + walk * 0.6, 1.5 + row * 2.7 + walk * 0.4);
            survey.add(walk, at, -40 - std::hypot(at.x() - 20, at.y() - 15) * 1.5);
        }
    survey.snapshot->setSelectedNetworksBSSIDs(survey.bssids);
    ORBriskenVisualizationView view;
    bind(view, survey);
    ASSERT_TRUE(buildAndPrepare(view));
    const QImage raster = view.heatmapImage();
    ASSERT_EQ(raster.size(), QSize(4000, 3000));
    for (quint64 walk = 0; walk < 3; ++walk) {
        const auto point = survey.snapshot->dataPointAtIndexForPathNum(70, walk);
        const QPoint on = survey.snapshot->viewPointFromDataPoint(*point).toPoint();
        EXPECT_EQ(qAlpha(raster.pixel(on)), 255) << "walk " << walk;
    }
    EXPECT_EQ(qAlpha(raster.pixel(3990, 2990)), 0) << "outside every walk";
}

// A heat map's picture above the canvas's limit is composed on a worker, not in the paint that
// asks for it; once it arrives the canvas shows exactly what a canvas composing it in the paint
// shows, for the first heat map and for another kind after it.
TEST(HeatmapCanvasThreaded, APictureComposedOnAWorkerShowsWhatTheGuiThreadComposes)
{
    SmallSurvey survey;
    ORBriskenVisualizationView inPaint;
    ORBriskenVisualizationView away;
    inPaint.setHeatmapPictureAwayPixels(1e12);
    away.setHeatmapPictureAwayPixels(0);
    QSignalSpy composedInPaint(&inPaint, &ORBriskenVisualizationView::heatmapPictureComposed);
    QSignalSpy composed(&away, &ORBriskenVisualizationView::heatmapPictureComposed);
    // A paint asks for the picture of what the canvas holds now; then it is awaited.
    auto settled = [&] {
        away.grab();
        return brisken_test::turnEventsUntil([&] { return !away.isHeatmapPictureComposing(); });
    };
    for (ORBriskenVisualizationView* view : {&inPaint, &away}) {
        bind(*view, survey);
        view->zoomToAbsoluteScale(0.4);
        ASSERT_TRUE(buildAndPrepare(*view));
    }
    ASSERT_TRUE(settled());
    EXPECT_GE(composed.count(), 1);
    EXPECT_EQ(away.grab().toImage(), inPaint.grab().toImage());

    const int before = int(composed.count());
    for (ORBriskenVisualizationView* view : {&inPaint, &away}) {
        ORAdvancedExportVisualizationSettings vis;
        ORAdvancedExportTroubleSettings trouble;
        vis.resetSettings();
        trouble.resetSettings();
        view->setVisualizeType(6);
        bool prepared = false;
        auto connection = QObject::connect(view, &ORBriskenVisualizationView::heatmapPrepared, [&] { prepared = true; });
        ASSERT_TRUE(view->rebuildVisualization(vis, trouble));
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return prepared; }));
        QObject::disconnect(connection);
    }
    ASSERT_TRUE(settled());
    EXPECT_GT(composed.count(), before);
    EXPECT_EQ(away.grab().toImage(), inPaint.grab().toImage());
    EXPECT_EQ(composedInPaint.count(), 0);
}

namespace {

// A ring of `count` points round (x, y) in metres: one coverage outline of the preview.
std::shared_ptr<WSPath> previewRing(double x, double y, double radius, int count = 180)
{
    std::vector<WSPointPtr> points;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * M_PI * i / count;
        // A wavy edge, as walls bend a real outline.
        const double r = radius * (1 + 0.08 * std::sin(7 * angle));
        points.push_back(WSPoint::pointWithXY(x + r * std::cos(angle), y + r * std::sin(angle)));
    }
    return WSPath::pathWithPoints(points);
}

BriskenRouter::IsolineList previewOutlines(double x, double y)
{
    BriskenRouter::IsolineList levels(5);
    for (int i = 0; i < 5; ++i)
        levels[size_t(i)].push_back(previewRing(x, y, 12.0 - 2.0 * i));
    return levels;
}

} // namespace

// While a marker is dragged the preview's picture is composed on a worker, the one on screen
// staying until then; the picture taken is the one a paint composes of the newest outlines, and
// one overtaken on the way is never shown.
TEST(HeatmapCanvasThreaded, APreviewPictureComposedOnAWorkerIsTheOneThePaintComposes)
{
    auto zone = model_test::makeZone(QStringLiteral("Office"), 3000, 2000, 0.01);
    auto plan = BriskenPredictiveSnapshot::create();
    zone->addSnapshot(plan);
    plan->setParentZone(zone);
    auto radio = BriskenRouter::create();
    radio->setBssid(bssid(0));
    radio->setChecked(true);
    radio->setPosition(QPointF(10, 10));
    plan->addRouter(radio);
    radio->setIsolines(previewOutlines(10, 10));

    ORBriskenVisualizationView view;
    view.resize(800, 600);
    view.setActiveZone(zone);
    view.setActiveSnapshot(plan);
    view.setVisualizationViewMode(ORBriskenVisualizationView::ModeEdit);
    view.setShowPreviewHeatmap(true);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, brisken_test::eventCeilingMs()));
    view.rebuildHeatmapLayers();
    view.viewport()->repaint();
    const BriskenCanvasLayer* container = view.layers().find(QStringLiteral("heatmapUnmeasured"));
    ASSERT_NE(container, nullptr);
    ASSERT_FALSE(container->hidden);
    const auto first = container->cache;
    ASSERT_TRUE(first) << "the first picture is composed by the paint";

    int composed = 0;
    QObject::connect(&view, &ORBriskenVisualizationView::containerComposed, [&] { ++composed; });
    radio->setIsolines(previewOutlines(14, 11));
    view.rebuildHeatmapLayers();
    radio->setIsolines(previewOutlines(18, 12));
    view.rebuildHeatmapLayers();
    view.viewport()->repaint();
    EXPECT_EQ(container->cache, first) << "the paint keeps the picture on screen";
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return composed > 0; }));
    ASSERT_TRUE(container->cache);
    EXPECT_NE(container->cache, first);

    // The same layer composed by a paint, as before the worker took it over.
    BriskenCanvasLayer synchronous = *container;
    synchronous.cache.reset();
    QImage target(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing, true);
    synchronous.paint(painter);
    painter.end();
    ASSERT_TRUE(synchronous.cache);
    EXPECT_EQ(*synchronous.cache, *container->cache);
    EXPECT_EQ(composed, 1) << "the overtaken picture is dropped";
}

namespace {

// A rasterized group as the preview's container is: a clip, and sublayers of filled outlines.
BriskenCanvasLayer outlinedGroup()
{
    BriskenCanvasLayer group(QStringLiteral("group"), BriskenCanvasLayer::Kind::Group);
    group.bounds = QRectF(0, 0, 200, 120);
    group.rasterize = true;
    QPainterPath clip;
    clip.addEllipse(QRectF(10, 10, 180, 100));
    group.clip = clip;
    for (int i = 0; i < 3; ++i) {
        BriskenCanvasLayer shape(QStringLiteral("shape %1").arg(i), BriskenCanvasLayer::Kind::Shape);
        shape.path.addEllipse(QPointF(40.0 + 60 * i, 60), 30, 25);
        shape.fill = QColor::fromHsv(100 * i, 200, 220);
        group.sublayers.push_back(shape);
    }
    return group;
}

} // namespace

// The copy a worker composes has outlines of its own, equal to the layer's, fill rules included.
TEST(HeatmapCanvasThreaded, ALayerCopyForAWorkerHasEqualOutlinesAndComposesTheSamePicture)
{
    BriskenCanvasLayer original = outlinedGroup();
    original.sublayers[1].path.setFillRule(Qt::WindingFill);
    const BriskenCanvasLayer copy = original.detachedCopy();
    ASSERT_TRUE(copy.clip.has_value());
    EXPECT_EQ(*copy.clip, *original.clip);
    ASSERT_EQ(copy.sublayers.size(), original.sublayers.size());
    for (size_t i = 0; i < copy.sublayers.size(); ++i) {
        EXPECT_EQ(copy.sublayers[i].path, original.sublayers[i].path) << i;
        EXPECT_EQ(copy.sublayers[i].path.fillRule(), original.sublayers[i].path.fillRule()) << i;
    }
    EXPECT_EQ(copy.composePicture(QPainter::Antialiasing), original.composePicture(QPainter::Antialiasing));
}

// The window paints the layer while a worker composes its copy, as a drag over a large plan does.
TEST(HeatmapCanvasThreaded, ALayerCopyIsComposedOnAWorkerWhileTheOriginalIsPainted)
{
    const BriskenCanvasLayer original = outlinedGroup();
    const QImage expected = original.composePicture(QPainter::Antialiasing);
    // The window's own paint fills the outlines every time, not a kept picture.
    BriskenCanvasLayer live = original;
    live.rasterize = false;
    std::vector<QImage> composedOnWorker;
    std::atomic<bool> done { false };
    std::thread worker([copy = original.detachedCopy(), &composedOnWorker, &done] {
        for (int i = 0; i < 40; ++i)
            composedOnWorker.push_back(copy.composePicture(QPainter::Antialiasing));
        done.store(true);
    });
    int painted = 0;
    while (!done.load() || painted == 0) {
        QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        live.paint(painter);
        ++painted;
    }
    worker.join();
    ASSERT_EQ(composedOnWorker.size(), 40u);
    for (const QImage& image : composedOnWorker)
        EXPECT_EQ(image, expected);
}

// The first paint after a binding (an open, a level switch) falls in the turn of the binding:
// the measured points', the walk's and the heat map's pictures of a wide survey are then composed
// on a worker, the plan alone showing meanwhile, and once they arrive the canvas shows exactly
// what a canvas composing them in its paint shows. A point added while they are on the way drops
// the older picture of the points.
TEST(HeatmapCanvasThreaded, TheFirstPaintAfterABindingComposesItsLargePicturesOnAWorker)
{
    for (const bool pointAddedMeanwhile : { false, true }) {
        SCOPED_TRACE(pointAddedMeanwhile ? "a point added while composing" : "as bound");
        SmallSurvey survey(true);
        ORBriskenVisualizationView inPaint;
        ORBriskenVisualizationView away;
        inPaint.setHeatmapPictureAwayPixels(1e12);
        // The reference spends its first paint at a zoom whose pictures are small, so that every
        // later picture is composed in its paint.
        bind(inPaint, survey);
        inPaint.zoomToAbsoluteScale(0.2);
        inPaint.grab();
        ASSERT_FALSE(inPaint.isFirstPaintComposing());
        inPaint.zoomToAbsoluteScale(1.0);

        bind(away, survey);
        away.zoomToAbsoluteScale(1.0);
        away.grab();
        // Found anew each time: a layout may move the canvas's layers.
        auto layer = [&](const char* name) { return away.layers().find(QString::fromLatin1(name)); };
        const auto* points = layer("scanPoints");
        const auto* walk = layer("scanPathGroup");
        ASSERT_TRUE(points && walk);
        ASSERT_TRUE(points->rasterize && walk->rasterize);
        // Nothing large was composed in that paint: stand-ins hold the places.
        ASSERT_TRUE(away.isFirstPaintComposing());
        ASSERT_TRUE(points->cache && walk->cache);
        EXPECT_TRUE(points->cache->isNull());
        EXPECT_TRUE(walk->cache->isNull());

        if (pointAddedMeanwhile) {
            ASSERT_TRUE(survey.snapshot->addScanPointToPathWithNum(
                WSPointWithValue::pointWithXYValue(18, 2, scanOf({ network(0, -50, 0) })), 0));
            away.layout();
            inPaint.layout();
        }
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !away.isFirstPaintComposing(); }));
        points = layer("scanPoints");
        ASSERT_TRUE(points);
        EXPECT_FALSE(points->cache && points->cache->isNull());
        EXPECT_EQ(away.grab().toImage(), inPaint.grab().toImage());
    }
}
