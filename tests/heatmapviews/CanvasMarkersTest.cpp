#include "../common/TestSupport.h"

#include "BriskenMapImage.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyZone.h"
#include "heatmapviews/ORBriskenVisualizationView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// A planning level of 4 m x 3 m (100 map pixels a metre, 2.5 m high) with two access points
// 10 cm apart, the first one higher than the level.
struct CanvasMarkersPlan {
    std::shared_ptr<BriskenPredictiveProjectData> project = BriskenPredictiveProjectData::create();
    BriskenSurveyZonePtr zone = BriskenSurveyZone::create();
    std::shared_ptr<BriskenPredictiveSnapshot> snapshot = BriskenPredictiveSnapshot::create();

    CanvasMarkersPlan()
    {
        zone->setName(QStringLiteral("Ground"));
        QImage map(400, 300, QImage::Format_ARGB32);
        map.fill(Qt::white);
        zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
        zone->setScale(1.0);
        zone->setHeight(2.5);
        project->addZone(zone);
        zone->addSnapshot(snapshot);
        zone->setActiveSnapshot(snapshot);
        add(QStringLiteral("Hall"), QPointF(1.5, 2), 3.0);
        add(QStringLiteral("Lobby"), QPointF(1.6, 2), 2.0);
    }
    BriskenRouterPtr add(const QString& name, QPointF at, double height)
    {
        auto radio = BriskenRouter::create();
        radio->setName(name);
        radio->setBand(0);
        radio->setChannel(1);
        radio->setChannelWidth(20);
        radio->setChannelCenter(1);
        radio->setPower(17);
        radio->setChecked(true);
        radio->setSsid(name);
        radio->setPosition(at);
        radio->setHeight(height);
        snapshot->addRouter(radio);
        return radio;
    }
};

struct CanvasMarkersDelegate : ORBriskenVisualizationViewDelegate {
    int positionChanges = 0;
    int routerChanges = 0;
    int clicks = 0;
    void apPositionChanged() override { ++positionChanges; }
    void routersChanged() override { ++routerChanges; }
    bool pointClickedHitInMarker(const QPointF&, bool) override
    {
        ++clicks;
        return true;
    }
};

void canvasMarkersBind(ORBriskenVisualizationView& view, const CanvasMarkersPlan& plan)
{
    view.resize(900, 600);
    view.show();
    brisken_test::turnEventsUntil([&] { return view.isVisible(); });
    view.setActiveZone(plan.zone);
    view.setActiveSnapshot(plan.snapshot);
}

QPoint canvasMarkersViewport(const ORBriskenVisualizationView& view, const QPointF& viewPoint)
{
    return (viewPoint - view.scrollOffset()).toPoint();
}

void canvasMarkersDragTo(ORBriskenVisualizationView& view, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), view.viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
}

QString canvasMarkersToolTipAt(ORBriskenVisualizationView& view, const QPointF& viewPoint)
{
    QToolTip::hideText();
    const QPoint at = canvasMarkersViewport(view, viewPoint);
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    help.ignore();
    QApplication::sendEvent(view.viewport(), &help);
    // Where no marker warns the canvas leaves the event to the widget, which shows nothing.
    return help.isAccepted() ? QToolTip::text() : QString();
}

} // namespace

TEST(CanvasMarkers, ABadgeClickZoomsUntilTheClusterBreaksAndWarningsShowTheirTooltip)
{
    CanvasMarkersPlan plan;
    ORBriskenVisualizationView view;
    canvasMarkersBind(view, plan);
    view.setVisualizationViewMode(ORBriskenVisualizationView::ModeHeatmap);

    // 10 cm apart at the fitted zoom: one cluster marker with a "2 AP" badge, and no warning
    // while the high access point is hidden in it.
    ASSERT_EQ(view.apMarkers().clusters().size(), 1u);
    EXPECT_TRUE(view.apMarkers().clusters()[0].isClustered());
    ASSERT_EQ(view.apMarkers().markers().size(), 1u);
    const ORBriskenAPMarkerLayer cluster = view.apMarkers().markers()[0];
    EXPECT_EQ(cluster.badgeText, QStringLiteral("2 AP"));
    EXPECT_TRUE(canvasMarkersToolTipAt(view, cluster.frame.center()).isEmpty());

    const double before = view.zoomScale();
    const QPointF badge = cluster.frame.topLeft() + cluster.badgeRect.center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, canvasMarkersViewport(view, badge));
    EXPECT_GT(view.zoomScale(), before);
    ASSERT_EQ(view.apMarkers().clusters().size(), 2u);
    for (const auto& single : view.apMarkers().clusters())
        EXPECT_FALSE(single.isClustered());

    // Now apart, the high access point carries the warning dot and its tooltip; the other none.
    const ORBriskenAPMarkerLayer* warned = nullptr;
    const ORBriskenAPMarkerLayer* plain = nullptr;
    for (const auto& layer : view.apMarkers().markers())
        (layer.warningRect.isEmpty() ? plain : warned) = &layer;
    ASSERT_TRUE(warned && plain);
    const QString tip = canvasMarkersToolTipAt(view, warned->frame.center());
    EXPECT_TRUE(tip.contains(QStringLiteral("3")) && tip.contains(QStringLiteral("2"))) << tip.toStdString();
    EXPECT_TRUE(canvasMarkersToolTipAt(view, plain->frame.center()).isEmpty());
}

TEST(CanvasMarkers, DraggingAPlannedMarkerMovesTheAccessPointInOneUndoStep)
{
    CanvasMarkersPlan plan;
    // Apart, so each has its own marker.
    plan.snapshot->routersWithName(QStringLiteral("Lobby"))->first()->setPosition(QPointF(3, 1));
    ORBriskenVisualizationView view;
    CanvasMarkersDelegate delegate;
    view.setDelegate(&delegate);
    canvasMarkersBind(view, plan);
    view.layout();
    ASSERT_EQ(view.apMarkers().markers().size(), 2u);
    const BriskenRouterPtr hall = plan.snapshot->routersWithName(QStringLiteral("Hall"))->first();
    const QPoint start = canvasMarkersViewport(view, view.layoutPointFromPlanPoint(QPointF(1.5, 2)));

    // A press and release on the marker without moving is a click: nothing moves.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, start);
    EXPECT_EQ(delegate.routerChanges, 0);
    EXPECT_EQ(delegate.clicks, 1);
    EXPECT_EQ(hall->position(), QPointF(1.5, 2));

    // A move of one view unit is not a drag yet; further, the marker follows with its offset.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, start + QPoint(3, 2));
    canvasMarkersDragTo(view, start + QPoint(4, 2));
    EXPECT_FALSE(view.isDraggingAPMarker());
    canvasMarkersDragTo(view, start + QPoint(23, 2));
    canvasMarkersDragTo(view, start + QPoint(43, 22));
    EXPECT_TRUE(view.isDraggingAPMarker());
    EXPECT_EQ(view.draggedAPBSSID(), hall->bssid());
    // A step that would take the marker off the map leaves it where it was.
    const QPointF inside = hall->position();
    canvasMarkersDragTo(view, canvasMarkersViewport(view, view.mapRect().bottomRight() + QPointF(50, 50)));
    EXPECT_EQ(hall->position(), inside);
    canvasMarkersDragTo(view, start + QPoint(43, 22));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, start + QPoint(43, 22));
    const double perMetre = view.pixelsPerMeter() * view.zoomScale();
    EXPECT_NEAR(hall->position().x(), 1.5 + 40 / perMetre, 0.02);
    EXPECT_NEAR(hall->position().y(), 2 + 20 / perMetre, 0.02);
    EXPECT_EQ(delegate.routerChanges, 1);
    EXPECT_GE(delegate.positionChanges, 2);
    EXPECT_FALSE(view.isDraggingAPMarker());
    EXPECT_TRUE(view.draggedAPBSSID().isEmpty());

    // The whole drag was one step back.
    ASSERT_TRUE(plan.snapshot->canUndo());
    plan.snapshot->undo();
    EXPECT_EQ(plan.snapshot->routersWithName(QStringLiteral("Hall"))->first()->position(), QPointF(1.5, 2));
    view.setDelegate(nullptr);
}

TEST(CanvasMarkers, EscapeProgressLineOnResizeAndThePinFrames)
{
    CanvasMarkersPlan plan;
    ORBriskenVisualizationView view;
    canvasMarkersBind(view, plan);

    // Escape turns a drawing instrument into the select instrument, which it keeps.
    view.setShapeInstrument(2);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(view.shapeInstrument(), 1u);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(view.shapeInstrument(), 1u);

    // The progress line spans the new width at the progress it showed.
    view.setWorkProgress(50);
    view.resize(600, 500);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return view.viewport()->width() < 600; }));
    EXPECT_NEAR(view.progressLayer().path.boundingRect().right(), view.viewport()->width() / 2.0, 0.5);
    view.setWorkProgress(-1);

    // Measuring frames: two a second, four in turn; the ring covers the progress from nine
    // o'clock clockwise. Speed-test frames: eight a second, twelve in turn, never a ring.
    const auto white = [](const QImage& frame, QPointF at) {
        const QColor c = frame.pixelColor((at * frame.devicePixelRatio()).toPoint());
        return c.red() > 200 && c.green() > 200 && c.blue() > 200;
    };
    const QImage half = ORBriskenVisualizationView::scanPinFrame(0, 50, false);
    const QImage full = ORBriskenVisualizationView::scanPinFrame(0, 100, false);
    EXPECT_TRUE(white(half, QPointF(14, 9))) << "twelve o'clock at 50 %";
    EXPECT_FALSE(white(half, QPointF(14, 21))) << "six o'clock at 50 %";
    EXPECT_TRUE(white(full, QPointF(14, 21)));
    EXPECT_FALSE(white(ORBriskenVisualizationView::scanPinFrame(0, 0, false), QPointF(14, 9)));
    EXPECT_NE(ORBriskenVisualizationView::scanPinFrame(0, 0, false), ORBriskenVisualizationView::scanPinFrame(0.5, 0, false));
    EXPECT_EQ(ORBriskenVisualizationView::scanPinFrame(0, 0, false), ORBriskenVisualizationView::scanPinFrame(2.0, 0, false));
    EXPECT_NE(ORBriskenVisualizationView::scanPinFrame(0, 0, true), ORBriskenVisualizationView::scanPinFrame(0.125, 0, true));
    EXPECT_EQ(ORBriskenVisualizationView::scanPinFrame(0, 0, true), ORBriskenVisualizationView::scanPinFrame(1.5, 100, true));

    // The pin grows out of its point, shows the speed-test frames in that phase, and shrinks
    // back into the point at the end.
    view.setIsScanning(true, QPointF(200, 100));
    const auto* pin = view.layers().find(QStringLiteral("scanMarker"));
    ASSERT_TRUE(pin);
    EXPECT_LT(pin->bounds.height(), 44);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return pin->bounds.height() >= 44; }));
    const QPointF tip = view.viewPointFromPlanPoint(QPointF(200, 100));
    EXPECT_NEAR(pin->bounds.bottom(), tip.y(), 1e-6);
    EXPECT_NEAR(pin->bounds.center().x(), tip.x(), 1e-6);
    view.setIsActiveScanning(true);
    view.setScanProgress(40);
    EXPECT_TRUE(view.layers().find(QStringLiteral("scanMarkerRing"))->hidden);
    view.setIsActiveScanning(false);
    view.setScanProgress(40);
    EXPECT_FALSE(view.layers().find(QStringLiteral("scanMarkerRing"))->hidden);
    view.setIsScanning(false);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return view.layers().find(QStringLiteral("scanMarker"))->hidden; }));
}
