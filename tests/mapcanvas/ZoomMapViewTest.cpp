/*
 * Sends synthetic Qt events to real, shown map and zone views and checks the zoom, the scroll
 * position, the rulers, the cached map picture and the wall outlines. ShownView sets up a map view
 * at scale 1, so that expected zoom factors can be written as plain numbers. Positions pass
 * through three systems: viewport points plus the scroll offset give view points, and those
 * convert to plan points. Renders and outlines are counted as the views paint, so the tests grab
 * the viewport, which paints at once, before they read a counter.
 */
#include "MapCanvasTestSupport.h"

#include "mapcanvas/BriskenZoomMapView.h"
#include "mapcanvas/ORBriskenZoneView.h"
#include "controls/ORSplitViewDelegate.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

using namespace mapcanvas_test;

namespace {
std::shared_ptr<BriskenMapImage> plainMap(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return BriskenMapImage::imageWithBitmap(image);
}

struct ShownView {
    explicit ShownView(std::shared_ptr<BriskenMapImage> map, QSize size = {822, 622})
    {
        view.resize(size);
        view.setMapImage(std::move(map));
        view.show();
        // Gives the tests a known scale to count from. The view still applies its own lower limit,
        // so the 200 by 100 map ends up larger than 1:1.
        view.zoomToAbsoluteScale(1.0);
    }
    void wheel(int angle, QPointF at = {300, 200}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The pixel delta is left empty and only the angle is filled in, as for a wheel with
        // notches rather than a touchpad. A scroll area receives wheel and mouse events through
        // its viewport, so that is where they are sent.
        QWheelEvent event(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &event);
    }
    bool key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // Keys go to the view itself, not to the viewport. sendEvent returns after the event was
        // handled, so the accepted flag of this local event then tells whether the view consumed
        // the key.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&view, &event);
        return event.isAccepted();
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        // Qt wants no button as the cause of a move, and the buttons argument must list what is
        // held after the event: a drag passes the left button, a release passes none.
        QMouseEvent event(type, at, at, view.viewport()->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }
    BriskenZoomMapView view;
};
}

TEST(ZoomMapView, ASmallMapIsCentredWithRulersReadingZeroAtItsCorner)
{
    ShownView shown(plainMap(200, 100));
    const QRectF map = shown.view.mapRect();
    const QSize viewport = shown.view.viewport()->size();
    EXPECT_NEAR(map.center().x(), viewport.width() / 2.0, 1.0);
    EXPECT_NEAR(map.center().y(), viewport.height() / 2.0, 1.0);
    // The smallest zoom still lets the map span half the viewport along its longer share.
    EXPECT_NEAR(map.width() / viewport.width(), 0.5, 1e-9);
    const auto labels = shown.view.horizontalRuler()->labels();
    const auto zero = std::find_if(labels.begin(), labels.end(), [](const auto& l) { return l.second == QLatin1String("0"); });
    // Stops the test before the end iterator would be read below.
    ASSERT_NE(zero, labels.end());
    // Labels are placed in viewport points while mapRect() is in view points, so the scroll offset
    // has to come off.
    EXPECT_NEAR(zero->first, map.x() - shown.view.scrollOffset().x(), 1e-9);
    EXPECT_TRUE(shown.view.horizontalRuler()->isVisible());
}

TEST(ZoomMapView, WithoutAMapTheRulersHideAndZoomDoesNothing)
{
    BriskenZoomMapView view;
    view.resize(400, 300);
    view.show();
    view.zoomIn();
    EXPECT_DOUBLE_EQ(view.zoomScale(), 1.0);
    EXPECT_FALSE(view.horizontalRuler()->isVisible());
    // Without a map the conversion gives (0, 0), which is also the real corner of a plan, so a
    // caller has to find out by other means whether there is a map.
    EXPECT_EQ(view.planPointFromViewPoint({10, 10}), QPointF());
}

TEST(ZoomMapView, MouseWheelStepsZoomByTwoThirdsOneAndOneAndAHalfKeepingThePointUnderThePointer)
{
    // Wheel angles are in eighths of a degree, with 120 for a usual notch, so 600 is five notches
    // in one event and still gives a factor of 1.5. The step down is its reciprocal, so one step
    // up and one down lead back to the same scale.
    struct Row {
        int angle;
        double factor;
    } rows[] = {{-600, 2.0 / 3.0}, {0, 1.0}, {600, 1.5}};
    for (const auto& row : rows) {
        ShownView shown(plainMap(2000, 1500));
        // Starting from the centre leaves room to scroll in every direction. Near an edge the
        // scroll range would end first and the point could not stay under the pointer.
        shown.view.scrollPointToCentre(shown.view.viewPointFromPlanPoint({1000, 750}));
        const QPointF at(300, 200);
        const QPointF planBefore = shown.view.planPointFromViewPoint(shown.view.viewPointFromViewport(at));
        shown.wheel(row.angle, at);
        EXPECT_NEAR(shown.view.zoomScale(), row.factor, 1e-9) << row.angle;
        const QPointF planAfter = shown.view.planPointFromViewPoint(shown.view.viewPointFromViewport(at));
        // One view point of rounding is allowed, expressed in plan points: at scale 1.5 that is
        // about 0.67.
        EXPECT_NEAR(planAfter.x(), planBefore.x(), 1.0 / shown.view.zoomScale()) << row.angle;
        EXPECT_NEAR(planAfter.y(), planBefore.y(), 1.0 / shown.view.zoomScale()) << row.angle;
    }
}

TEST(ZoomMapView, ZoomKeysAreConsumedAndZoom)
{
    ShownView shown(plainMap(2000, 1500));
    shown.view.setFocus();
    // Qt asks with a ShortcutOverride before it treats a key as a shortcut. Accepting it makes the
    // key arrive as a normal key press, so a menu shortcut with the same keys does not take it
    // away.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Equal, Qt::ControlModifier);
    QApplication::sendEvent(&shown.view, &override);
    EXPECT_TRUE(override.isAccepted());
    EXPECT_TRUE(shown.key(Qt::Key_Equal));
    EXPECT_NEAR(shown.view.zoomScale(), 1.5, 1e-9);
    EXPECT_TRUE(shown.key(Qt::Key_Minus));
    EXPECT_NEAR(shown.view.zoomScale(), 1.0, 1e-9);
    EXPECT_TRUE(shown.key(Qt::Key_0));
    const QSize viewport = shown.view.viewport()->size();
    // Both sides must fit, since the key shows the whole map; the small addition only absorbs
    // rounding.
    EXPECT_LE(shown.view.mapRect().width(), viewport.width() + 1e-9);
    EXPECT_LE(shown.view.mapRect().height(), viewport.height() + 1e-9);
    // Zooming in repeatedly stops at 10.
    for (int i = 0; i < 12; ++i)
        shown.key(Qt::Key_Equal);
    // Twelve steps of 1.5 multiply the scale by about 130. The whole map is shown at about 0.4, so
    // without the limit the scale would pass 50. The exact comparison shows that the zoom stops on
    // the limit itself and not on the last full step below it.
    EXPECT_DOUBLE_EQ(shown.view.zoomScale(), 10.0);
}

TEST(ZoomMapView, TheScrollBarsAreOverlayKnobsShownOnlyWhileTheMapDoesNotFit)
{
    ShownView shown(plainMap(2000, 1500));
    ASSERT_NE(qobject_cast<OROverlayScroller*>(shown.view.horizontalScrollBar()), nullptr);
    ASSERT_NE(qobject_cast<OROverlayScroller*>(shown.view.verticalScrollBar()), nullptr);
    // At 1:1 the map is larger than the view; shown whole it fits.
    EXPECT_TRUE(shown.view.horizontalScrollBar()->isVisible());
    EXPECT_TRUE(shown.view.verticalScrollBar()->isVisible());
    EXPECT_TRUE(shown.key(Qt::Key_0));
    EXPECT_FALSE(shown.view.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(shown.view.verticalScrollBar()->isVisible());
    // The map and the view have nearly the same proportions, so the whole map almost fills the
    // viewport and a single step of 1.5 makes it too wide again.
    EXPECT_TRUE(shown.key(Qt::Key_Equal));
    EXPECT_TRUE(shown.view.horizontalScrollBar()->isVisible());
}

TEST(ZoomMapView, PinchZoomsAndATwoFingerDoubleTapTogglesBetweenOneAndShowAll)
{
    ShownView shown(plainMap(2000, 1500));
    auto gesture = [&](Qt::NativeGestureType type, double value) {
        const QPointF at(300, 200);
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at,
                                  shown.view.viewport()->mapToGlobal(at), value, QPointF());
        QApplication::sendEvent(shown.view.viewport(), &event);
    };
    // The value of a pinch is a change relative to the present scale: 1 * (1 + 0.5) = 1.5.
    gesture(Qt::ZoomNativeGesture, 0.5);
    EXPECT_NEAR(shown.view.zoomScale(), 1.5, 1e-9);
    // Away from 1: back to 1.
    shown.view.zoomToAbsoluteScale(1.2);
    gesture(Qt::SmartZoomNativeGesture, 1);
    EXPECT_NEAR(shown.view.zoomScale(), 1.0, 1e-9);
    // Near 1: the whole map.
    shown.view.zoomToAbsoluteScale(1.05);
    gesture(Qt::SmartZoomNativeGesture, 1);
    // The view is 822 wide and the map 2000, so the whole map needs a scale of at most about 0.41.
    // The start at 1.05 shows that a scale near 1 counts as 1, while 1.2 above did not.
    EXPECT_LT(shown.view.zoomScale(), 0.5);
}

TEST(ZoomMapView, FeetRulersAndTheUnitsSignal)
{
    ShownView shown(plainMap(1000, 800));
    shown.view.setRulerUnits(true);
    QString told;
    // Connected after the call that chose metres, so the name caught here can only come from the
    // switch to feet.
    QObject::connect(&shown.view, &BriskenZoomMapView::unitsChanged, [&](const QString& name) { told = name; });
    const auto metres = shown.view.horizontalRuler()->labels();
    shown.view.setRulerUnits(false);
    EXPECT_EQ(told, QStringLiteral("Feet"));
    EXPECT_FALSE(shown.view.isMetrics());
    // A foot is shorter than a metre, so it gets fewer points on the ruler: 100 points per metre
    // would be about 30.48 per foot.
    EXPECT_NEAR(shown.view.mapGeometry().rulerPointsPerUnit(false),
                shown.view.mapGeometry().rulerPointsPerUnit(true) / 3.2808399, 1e-9);
    EXPECT_NE(shown.view.horizontalRuler()->labels(), metres);
}

TEST(ZoomMapView, DraggingEitherWaySetsScrolledAndPans)
{
    for (double dx : {10.0, -10.0}) {
        ShownView shown(plainMap(3000, 2000));
        // From the middle of the map there is room to pan both ways, so neither direction is cut
        // short by the scroll range.
        shown.view.scrollPointToCentre(shown.view.viewPointFromPlanPoint({1500, 1000}));
        const QPointF scrollBefore = shown.view.scrollOffset();
        shown.mouse(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton);
        // A press alone is not yet a drag; the flag may only change with the move that follows.
        EXPECT_FALSE(shown.view.isScrolled());
        shown.mouse(QEvent::MouseMove, {300 + dx, 300}, Qt::LeftButton);
        EXPECT_TRUE(shown.view.isScrolled()) << dx;
        // The map follows the pointer, so the offset moves the other way: dragging right by 10
        // lowers it by 10.
        EXPECT_NEAR(shown.view.scrollOffset().x(), scrollBefore.x() - dx, 1e-9) << dx;
        shown.mouse(QEvent::MouseButtonRelease, {300 + dx, 300}, Qt::NoButton);
    }
}

TEST(ZoomMapView, LeavingTheViewRemovesTheRulerMarks)
{
    ShownView shown(plainMap(1000, 800));
    shown.mouse(QEvent::MouseMove, {120, 80}, Qt::NoButton);
    EXPECT_DOUBLE_EQ(shown.view.horizontalRuler()->mark(), 120);
    EXPECT_DOUBLE_EQ(shown.view.verticalRuler()->mark(), 80);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(shown.view.viewport(), &leave);
    // Positions in the viewport start at 0, so -1 can stand for no mark.
    EXPECT_DOUBLE_EQ(shown.view.horizontalRuler()->mark(), -1);
    EXPECT_DOUBLE_EQ(shown.view.verticalRuler()->mark(), -1);
}

TEST(ZoomMapView, APdfMapIsRenderedOncePerZoomStep)
{
    auto map = BriskenMapImage::imageWithPdfData(brisken_test::makeTestPdf(QSizeF(1190, 842)));
    ASSERT_TRUE(map);
    ShownView shown(map);
    // The page is rendered as part of painting, so the count means nothing before the first grab.
    shown.view.viewport()->grab();
    EXPECT_EQ(shown.view.tileCache().renderCount(), 1);
    // Scrolling at an unchanged scale must be served from the picture already rendered; only the
    // zoom step below asks for a second one.
    shown.view.scrollPointToCentre(shown.view.viewPointFromPlanPoint({900, 600}));
    shown.view.viewport()->grab();
    EXPECT_EQ(shown.view.tileCache().renderCount(), 1);
    shown.view.zoomIn();
    shown.view.viewport()->grab();
    EXPECT_EQ(shown.view.tileCache().renderCount(), 2);
    // The page's top-left quarter is red in the picture.
    const QImage picture = shown.view.viewport()->grab().toImage();
    const QPointF redPlan(100, 100);
    const QPointF at = shown.view.viewPointFromPlanPoint(redPlan) - shown.view.scrollOffset();
    if (QRectF(picture.rect()).contains(at)) {
        const QColor colour = picture.pixelColor(at.toPoint() * picture.devicePixelRatio());
        EXPECT_GT(colour.red(), 200);
        EXPECT_LT(colour.green(), 80);
    }
}

TEST(ZoneView, OutlinesAreRebuiltPerChangeNotPerPointerMove)
{
    freshSettings();
    auto wall = makeWall(point(2, 2), point(6, 2), 0.3);
    auto zone = makeZone(10, 8, {wall, makeWall(wall->end(), point(6, 5), 0.3), makeWall(point(1, 7), point(4, 7), 0.3)});
    ORBriskenZoneView view;
    view.resize(822, 622);
    view.show();
    view.setActiveZone(zone);
    view.editor().setWallInstrument(BriskenWallEditor::InstrumentSelect);
    view.viewport()->grab();
    // Read after the first grab, because the first paint has to build the outlines anyway. The
    // loop then makes fifteen pointer moves, each with a paint of its own.
    const int builds = view.outlineBuilds();
    const int made = view.wallOutlinesMade();
    for (int x = 100; x < 400; x += 20) {
        const QPointF at(x, 150);
        QMouseEvent move(QEvent::MouseMove, at, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        view.viewport()->grab();
    }
    EXPECT_EQ(view.outlineBuilds(), builds);
    EXPECT_EQ(view.wallOutlinesMade(), made);
    // Moving one wall remakes its outline and its neighbour's (they share a corner), nothing else.
    const QRectF before = view.drawnBounds(wall);
    view.editor().setCurrentEditedWall(wall);
    view.editor().moveWall(wall, QSizeF(0, 0.5), false);
    view.viewport()->grab();
    EXPECT_EQ(view.outlineBuilds(), builds);
    // The third wall is the control: it touches neither of the others, so remaking all outlines
    // would give made + 3. A corner is drawn from both walls that meet there, which is why the
    // neighbour cannot keep its old outline.
    EXPECT_EQ(view.wallOutlinesMade(), made + 2);
    // Half a metre is 50 plan points at 100 per metre, then scaled by the zoom.
    EXPECT_NEAR(view.drawnBounds(wall).center().y() - before.center().y(), 0.5 * 100 * view.zoomScale(), 1.0);
}

TEST(ZoneView, AnUndoThatReplacesTheWallsIsDrawn)
{
    freshSettings();
    auto wall = makeWall(point(2, 2), point(6, 2), 0.3);
    auto zone = makeZone(10, 8, {wall});
    ORBriskenZoneView view;
    view.resize(822, 622);
    view.show();
    view.setActiveZone(zone);
    // The begin and commit pair turns the move into one undo step; undo() below takes back exactly
    // this.
    zone->beginUndoAction();
    view.editor().moveWall(wall, QSizeF(0, 3), false);
    zone->commitUndoAction();
    // Painting here makes the view hold an outline for the moved wall, which it must not go on
    // using after the undo.
    view.viewport()->grab();
    const QRectF moved = view.drawnBounds(wall);
    zone->undo();
    view.viewport()->grab();
    const auto restored = zone->walls()->first();
    // Undo puts new wall objects into the zone, so the old pointer no longer names a wall of the
    // plan. Code that keeps walls across an undo has to fetch them from the zone again.
    ASSERT_NE(restored, wall);
    // The move was 3 m, or 300 plan points, so the restored wall must be drawn that much higher.
    EXPECT_NEAR(view.drawnBounds(restored).center().y(), moved.center().y() - 300 * view.zoomScale(), 1.0);
}

TEST(ZoneView, HoveringAWallMarksIt)
{
    freshSettings();
    auto wall = makeWall(point(2, 2), point(6, 2), 0.3);
    auto zone = makeZone(10, 8, {wall});
    ORBriskenZoneView view;
    view.resize(822, 622);
    view.show();
    view.setActiveZone(zone);
    view.editor().setWallInstrument(BriskenWallEditor::InstrumentSelect);
    // (4, 2) is in metres, halfway along the wall. The conversion gives a view point, and taking
    // off the scroll offset makes it the viewport point that a mouse event needs.
    const QPointF at = view.editor().geometry.viewPointFromDataPoint({4, 2}) - view.scrollOffset();
    QMouseEvent move(QEvent::MouseMove, at, at, view.viewport()->mapToGlobal(at.toPoint()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    EXPECT_EQ(view.editor().hoveredWall, wall);
}

TEST(ZoneView, AWallEditorCanvasLeavesTheClipboardAlone)
{
    // The text is set before the view exists, so both construction and showing are covered.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    ORBriskenZoneView view;
    view.show();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST(ZoomMapView, ABitmapMapIsPaintedFromItsTiles)
{
    QImage image(3000, 2000, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved; an image should not be read
        // while a painter is still active on it.
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, 1500, 1000), Qt::black);
    }
    // The picture is encoded first so that the map is made from file data with imageWithData(),
    // not from a ready bitmap.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ShownView shown(BriskenMapImage::imageWithData(png));
    // With the whole map in view, both sample points below are sure to lie inside the picture.
    shown.view.zoomShowAll();
    const QImage picture = shown.view.viewport()->grab().toImage();
    const auto colourAt = [&](QPointF plan) {
        const QPointF at = shown.view.viewPointFromPlanPoint(plan) - shown.view.scrollOffset();
        // On a dense screen the grabbed picture has more pixels than the viewport has points, so
        // the position is scaled before the lookup.
        return picture.pixelColor((at * picture.devicePixelRatio()).toPoint());
    };
    // (700, 500) lies inside the black 1500 by 1000 corner and (2200, 1500) in the white rest. The
    // limits leave room for smoothing when the picture is scaled down.
    EXPECT_LT(colourAt({700, 500}).lightness(), 40);
    EXPECT_GT(colourAt({2200, 1500}).lightness(), 220);
    EXPECT_GT(shown.view.tileCache().tileCount(), 0);
}

TEST(ZoneView, TheNoSnapModifierIsASetting)
{
    freshSettings();
    {
        // This view is destroyed before the next one is built, so the modifier can reach the
        // second view only through the stored settings.
        ORBriskenZoneView view;
        EXPECT_EQ(view.noSnapModifier(), Qt::AltModifier);
        view.setNoSnapModifier(Qt::MetaModifier);
    }
    ORBriskenZoneView again;
    EXPECT_EQ(again.noSnapModifier(), Qt::MetaModifier);
    // Nothing but Alt or Meta is taken.
    again.setNoSnapModifier(Qt::ShiftModifier);
    // The refused Shift does not leave the earlier Meta in place; the setting falls back to Alt.
    EXPECT_EQ(again.noSnapModifier(), Qt::AltModifier);
}
