/*
 * Drives the map canvas as a user would, with mouse and key events on a shown main window, and
 * reads the outcome from the zone, the wall editor, the plan drawing and the clipboard. Positions
 * are given in metres and turned into whole viewport pixels, so values set with the pointer are
 * compared with a tolerance. Walls put straight into the zone are followed by resetWallShapes
 * before the canvas is asked about them. Keys sent to the view test its own handling; keys sent to
 * the window test that its commands reach the focused view.
 */
#include "MapCanvasTestSupport.h"

#include "mapcanvas/BriskenWallClipboard.h"

#include "mapcanvas/ORBriskenMapView.h"
#include "shell/BriskenMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace mapcanvas_test;

namespace {

// The geometry answers in points of the scrolled content, so the scroll offset is taken off to get
// a point inside the viewport. toPoint rounds to a whole pixel, so a place reached with the mouse
// can be a fraction of a pixel away from the metres asked for.
QPoint viewportPointOf(ORBriskenMapView& view, QPointF metres)
{
    const QPointF viewPoint = view.editor().geometry.viewPointFromDataPoint(metres);
    return (viewPoint - view.scrollOffset()).toPoint();
}

// Each test gets a shown window with an empty 10 by 8 metre zone in wall mode. The window is the
// view's Qt parent and deletes it, which is why view is a plain pointer. As a member the window is
// built before SetUp resets the settings; the zone and the view are made after that.
class MapView : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshSettings();
        zone = makeZone(10, 8);
        view = new ORBriskenMapView(&window);
        view->setGeometry(0, 0, 900, 700);
        window.resize(1000, 800);
        window.show();
        view->show();
        view->setActiveZone(zone);
        view->zoomToAbsoluteScale(0.8);
        view->setViewMode(ORBriskenMapView::ModeWalls);
        view->setFocus();
        // Focus arrives through the event loop, so events are run until the view has it. Tests
        // that send Ctrl+Z, Ctrl+A or Ctrl+C to the window rely on the command finding this view.
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return QApplication::focusWidget() == view; }));
    }
    void clickAt(QPointF metres)
    {
        const QPoint p = viewportPointOf(*view, metres);
        // The pointer is moved first, so that the canvas has seen it at the spot before the button
        // goes down, as with a real mouse.
        QTest::mouseMove(view->viewport(), p);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
    }

    BriskenMainWindow window;
    ORBriskenMapView* view = nullptr;
    std::shared_ptr<BriskenSurveyZone> zone;
};

} // namespace

// Each click after the first ends one wall and starts the next, so three clicks give two walls:
// (1, 1) to (4, 1) and (4, 1) to (4, 3). Each wall is an undo step of its own: Ctrl+Z goes from 2
// walls to 1, and redo back to 2.
TEST_F(MapView, WallsDrawnByClicksOnTheCanvasAreUndoneByCtrlZInTheMainWindow)
{
    QTest::keyClick(view, Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(view->editor().wallInstrument(), BriskenWallEditor::InstrumentWall);
    clickAt({1, 1});
    clickAt({4, 1});
    clickAt({4, 3});
    // Escape ends the chain; the wall that would have started at (4, 3) is not stored.
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_EQ(zone->walls()->size(), 2);
    QTest::keyClick(view, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(view->editor().wallInstrument(), BriskenWallEditor::InstrumentSelect);

    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(zone->walls()->size(), 1);
    // Redo is Ctrl+Shift+Z or Ctrl+Y after the platform.
    const QKeyCombination redo = QKeySequence::keyBindings(QKeySequence::Redo).constFirst()[0];
    QTest::keyClick(&window, redo.key(), redo.keyboardModifiers());
    EXPECT_EQ(zone->walls()->size(), 2);
}

TEST_F(MapView, TheMKeyDeletesNothingAndBackspaceDeletesTheSelection)
{
    zone->addWall(makeWall(point(2, 2), point(6, 2), 0.2));
    view->editor().setWallInstrument(BriskenWallEditor::InstrumentSelect);
    // The wall went into the zone without the editor, so the editor's shapes are rebuilt before
    // the click on the wall's middle has to hit it.
    view->editor().resetWallShapes();
    clickAt({4, 2});
    ASSERT_EQ(view->editor().selectedWalls().size(), 1);
    // M is pressed while the wall is selected, so a delete bound to it would show in the count.
    QTest::keyClick(view, Qt::Key_M);
    EXPECT_EQ(zone->walls()->size(), 1);
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(zone->walls()->size(), 0);
}

TEST_F(MapView, TheEditMenuFollowsWhatTheCanvasCanDo)
{
    zone->addWall(makeWall(point(2, 2), point(6, 2), 0.2));
    view->editor().setWallInstrument(BriskenWallEditor::InstrumentSelect);
    view->editor().resetWallShapes();
    // The enabled states are read after an explicit updateEditMenu, here with nothing selected and
    // again once Ctrl+A has selected the wall.
    window.updateEditMenu();
    EXPECT_FALSE(window.menuItemEditCopy->isEnabled());
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->editor().selectedWalls().size(), 1);
    window.updateEditMenu();
    EXPECT_TRUE(window.menuItemEditCopy->isEnabled());
    EXPECT_TRUE(window.menuItemEditDelete->isEnabled());
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    // The copy is checked by reading the clipboard back through the wall format, not just by the
    // command having run.
    EXPECT_TRUE(BriskenWallClipboard::wallsFromMimeData(QApplication::clipboard()->mimeData()));
}

TEST_F(MapView, TheWallMenuListsItsCommands)
{
    auto wall = makeWall(point(2, 2), point(6, 2), 0.2);
    zone->addWall(wall);
    view->editor().setWallInstrument(BriskenWallEditor::InstrumentSelect);
    view->editor().resetWallShapes();
    // menuForViewPoint takes a view point, so the scroll offset is not subtracted here as it is
    // for mouse events. The caller owns the menu it returns.
    std::unique_ptr<QMenu> onWall(view->menuForViewPoint(view->editor().geometry.viewPointFromDataPoint({4, 2})));
    ASSERT_TRUE(onWall);
    QStringList titles;
    for (auto* action : onWall->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList {"Disconnect", "Copy", "Duplicate", "Delete"}));
    // Disconnect is listed but disabled, as this wall shares no end with another.
    EXPECT_FALSE(onWall->actions()[0]->isEnabled());
    std::unique_ptr<QMenu> onEmpty(view->menuForViewPoint(view->editor().geometry.viewPointFromDataPoint({4, 6})));
    ASSERT_TRUE(onEmpty);
    ASSERT_EQ(onEmpty->actions().size(), 1);
    EXPECT_EQ(onEmpty->actions()[0]->text(), QStringLiteral("Paste"));
    view->setViewMode(ORBriskenMapView::ModeMap);
    // Outside the wall mode there is no menu at all, which shows as a null pointer and not as an
    // empty menu.
    EXPECT_EQ(view->menuForViewPoint({10, 10}), nullptr);
}

TEST(MapViewDrop, OnlyOneLocalImageFileIsTaken)
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("plan.png"));
    QImage(20, 10, QImage::Format_RGB32).save(image);
    // Named like a picture but holding plain text, so a check of the file's suffix alone would
    // take it.
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    ORBriskenMapView view;
    QString taken;
    QMimeData none;
    EXPECT_FALSE(view.performDrop(&none)) << "no file URL: no drop";
    QMimeData one;
    one.setUrls({QUrl::fromLocalFile(image)});
    // A valid image is still refused while no dropHandler is set; the same data is accepted below
    // once there is one.
    EXPECT_FALSE(view.performDrop(&one)) << "nothing takes it";
    view.dropHandler = [&](const QString& path) {
        taken = path;
        return true;
    };
    EXPECT_TRUE(view.performDrop(&one));
    EXPECT_EQ(taken, image);
    QMimeData two;
    // The same good image twice: the number of URLs is what refuses the drop, not what they point
    // to.
    two.setUrls({QUrl::fromLocalFile(image), QUrl::fromLocalFile(image)});
    EXPECT_FALSE(view.performDrop(&two));
    QMimeData notImage;
    notImage.setUrls({QUrl::fromLocalFile(text)});
    EXPECT_FALSE(view.performDrop(&notImage));
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.invalid/plan.png"))});
    EXPECT_FALSE(view.performDrop(&remote));
}

TEST_F(MapView, DraggingAWallEndOnTheCanvasMovesItAsOneUndoStep)
{
    auto wall = makeWall(point(2, 2), point(6, 2), 0.2);
    zone->addWall(wall);
    view->editor().setWallInstrument(BriskenWallEditor::InstrumentSelect);
    view->editor().resetWallShapes();
    clickAt({4, 2});
    ASSERT_EQ(view->editor().currentEditedWall(), wall);
    const QPoint from = viewportPointOf(*view, {6, 2});
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    // Ten moves of 0.2 m take the end from y = 2 to y = 4, as a held drag does.
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(view->viewport(), viewportPointOf(*view, {6, 2 + 0.2 * i}));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, viewportPointOf(*view, {6, 4}));
    // The dragged end carries the rounding to whole pixels, hence 0.02 m; the end that was not
    // touched must match exactly but for floating point.
    EXPECT_NEAR(wall->end()->location().y(), 4, 0.02);
    EXPECT_NEAR(wall->start()->location().y(), 2, 1e-9) << "the other end stays";
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z takes back all ten moves. The wall is read again from the zone, so the check does
    // not depend on undo keeping the same object.
    EXPECT_NEAR(zone->walls()->first()->end()->location().y(), 2, 1e-9);
}

TEST_F(MapView, DraggingTheEndOfADrawnLineMovesItAndCtrlZInTheMainWindowPutsItBack)
{
    // Counts the notifications and remembers which view sent the last one. The total goes to 1
    // when the line is drawn, 2 after the drag and 3 after the undo.
    struct Counter : BriskenMapViewDrawUndoRedoDelegate {
        int told = 0;
        ORBriskenMapView* from = nullptr;
        void mapViewDrawUndoRedoStateChanged(ORBriskenMapView* v) override
        {
            ++told;
            from = v;
        }
    } delegate;
    view->setDrawUndoRedoDelegate(&delegate);
    view->setViewMode(ORBriskenMapView::ModeDraw);
    auto& drawing = view->drawing();
    drawing.setTool(BriskenPlanDrawing::LineTool);
    // Plan points are map pixels, 100 a metre.
    clickAt({2, 2});
    clickAt({6, 2});
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_EQ(drawing.elements().size(), 1);
    EXPECT_EQ(delegate.told, 1);
    EXPECT_EQ(delegate.from, view);
    drawing.setTool(BriskenPlanDrawing::Select);
    clickAt({4, 2});
    // selected() is an index into elements(), so 0 is the line just drawn.
    ASSERT_EQ(drawing.selected(), 0);

    const QPoint from = viewportPointOf(*view, {6, 2});
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(view->viewport(), viewportPointOf(*view, {6, 2 + 0.2 * i}));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, viewportPointOf(*view, {6, 4}));
    // 4 m at 100 pixels a metre is 400; the tolerance of 2 covers the rounding of the pointer.
    EXPECT_NEAR(drawing.elements()[0].secondPoint.y(), 400, 2);
    EXPECT_NEAR(drawing.elements()[0].basePoint.y(), 200, 1e-9) << "the other end stays";
    EXPECT_EQ(delegate.told, 2) << "the drag is one step";

    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(drawing.elements()[0].secondPoint.y(), 200, 1);
    EXPECT_EQ(delegate.told, 3);
    // The delegate is local to this test while the view lives until the fixture is torn down, so
    // it must be detached before it goes out of scope.
    view->setDrawUndoRedoDelegate(nullptr);
}

namespace {
// QImage compares unequal when the pixel formats differ, and a trip through a pixmap can change
// the format. Both sides are brought to one format so that only the pixels count.
QImage comparable(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}
} // namespace

// The pointer images are the canvas's own, chosen on each move from the zone under the pointer.
TEST_F(MapView, ThePointerShowsTheImageOfTheHitZoneUnderIt)
{
    using Kind = BriskenCanvasCursors::Kind;
    zone->addWall(makeWall(point(2, 2), point(6, 2), 0.2));
    view->editor().resetWallShapes();
    QWidget* viewport = view->viewport();
    struct Case {
        const char* name;
        int instrumentKey; // Ctrl + this digit first, 0 for none
        QPointF at;
        Kind expected;
    };
    // The rows run in order on one view and the instrument carries over: the second row has no key
    // and still uses the select tool set by the first.
    const Case cases[] = {
        {"a wall under the select tool", Qt::Key_1, {4, 2}, Kind::PointingHand},
        {"the empty map", 0, {4, 5}, Kind::Arrow},
        {"the door instrument", Qt::Key_5, {4, 5}, Kind::Door},
        {"the wall instrument", Qt::Key_2, {4, 5}, Kind::Wall},
        {"the ruler", Qt::Key_7, {4, 5}, Kind::Ruler},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.instrumentKey)
            QTest::keyClick(view, Qt::Key(c.instrumentKey), Qt::ControlModifier);
        // A move only where the pointer is not already.
        QTest::mouseMove(viewport, viewportPointOf(*view, {9, 7}));
        QTest::mouseMove(viewport, viewportPointOf(*view, c.at));
        ASSERT_EQ(view->shownCursor(), c.expected);
        // The arrow is the system's cursor shape and has no image to compare; the other kinds must
        // be bitmap cursors with exactly the pixels of their own image.
        if (c.expected == Kind::Arrow) {
            EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
        } else {
            EXPECT_EQ(viewport->cursor().shape(), Qt::BitmapCursor);
            EXPECT_EQ(comparable(viewport->cursor().pixmap().toImage()), comparable(BriskenCanvasCursors::image(c.expected)));
        }
    }

    // A calibration line's end is a handle.
    view->setViewMode(ORBriskenMapView::ModeCalibration);
    view->setCalibrationType(BriskenMapCalibration::Line);
    // Two clicks place the line from (2, 5) to (7, 5). The pointer then leaves and returns to its
    // end, so that a real move is what chooses the cursor.
    clickAt({2, 5});
    clickAt({7, 5});
    QTest::mouseMove(viewport, viewportPointOf(*view, {9, 7}));
    QTest::mouseMove(viewport, viewportPointOf(*view, {7, 5}));
    EXPECT_EQ(view->shownCursor(), Kind::Handle);
    QTest::mouseMove(viewport, viewportPointOf(*view, {4, 7}));
    EXPECT_EQ(view->shownCursor(), Kind::Arrow);
}

TEST(CanvasCursors, EveryImageIsItsOwnDrawnOnAWhiteRimWithItsHotSpotInside)
{
    using Kind = BriskenCanvasCursors::Kind;
    std::vector<QImage> seen;
    for (int k = Kind::ResizeNorthWestSouthEast; k < BriskenCanvasCursors::kindCount; ++k) {
        SCOPED_TRACE(k);
        const QImage image = comparable(BriskenCanvasCursors::image(Kind(k)));
        ASSERT_EQ(image.size(), QSize(64, 64)) << "32 points at twice the resolution";
        int black = 0, white = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Adds 1 for each fully opaque dark pixel, and the next line does so for light
                // ones; half transparent edge pixels count for neither.
                black += qAlpha(p) == 255 && qGray(p) < 40;
                white += qAlpha(p) == 255 && qGray(p) > 215;
            }
        }
        EXPECT_GT(black, 40);
        EXPECT_GT(white, 40);
        // The hot spot is in points, not pixels, so it must lie within 32 by 32 although the image
        // is 64 by 64.
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(BriskenCanvasCursors::hotSpot(Kind(k))));
        // Each image is compared with all earlier ones, so by the end every pair has been checked.
        for (const auto& other : seen)
            EXPECT_NE(image, other);
        seen.push_back(image);
    }
    EXPECT_TRUE(BriskenCanvasCursors::image(Kind::Arrow).isNull()) << "the plain pointer is the system's";
}

// Esc or Ctrl+Z in the middle of dragging a wall's end puts it back and leaves no undo step; the
// rest of the held drag moves nothing.
TEST_F(MapView, EscOrCtrlZDuringAWallDragPutsTheWallBack)
{
    auto wall = makeWall(point(2, 2), point(6, 2), 0.2);
    zone->addWall(wall);
    view->editor().setWallInstrument(BriskenWallEditor::InstrumentSelect);
    view->editor().resetWallShapes();
    clickAt({4, 2});
    ASSERT_EQ(view->editor().currentEditedWall(), wall);
    const QPoint from = viewportPointOf(*view, {6, 2});
    // The first pass sends plain Escape, the second Ctrl+Z. The press point computed above serves
    // both, since a cancelled drag puts the wall's end back there.
    for (const auto modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        const Qt::Key key = modifiers ? Qt::Key_Z : Qt::Key_Escape;
        SCOPED_TRACE(modifiers ? "Ctrl+Z" : "Esc");
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(view->viewport(), viewportPointOf(*view, {6, 2 + 0.2 * i}));
        // Five moves bring the end to about y = 3, which proves that the drag was under way before
        // it is cancelled.
        ASSERT_GT(zone->walls()->first()->end()->location().y(), 2.5);
        QTest::keyClick(view, key, modifiers);
        // The walls before the drag come back as they were.
        const auto back = [&] { return zone->walls()->first(); };
        EXPECT_NEAR(back()->end()->location().y(), 2, 1e-9);
        // The selection must name the wall that is in the zone now, not one left over from the
        // drag.
        EXPECT_EQ(view->editor().currentEditedWall(), back());
        // The button is still down: neither this move nor the release may take the cancelled drag
        // up again.
        QTest::mouseMove(view->viewport(), viewportPointOf(*view, {6, 4}));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, viewportPointOf(*view, {6, 4}));
        EXPECT_NEAR(back()->end()->location().y(), 2, 1e-9);
        EXPECT_NEAR(back()->start()->location().y(), 2, 1e-9);
        EXPECT_FALSE(zone->canUndo());
    }
    // A drag after a cancelled one works again.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(view->viewport(), viewportPointOf(*view, {6, 2 + 0.2 * i}));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, viewportPointOf(*view, {6, 4}));
    EXPECT_NEAR(zone->walls()->first()->end()->location().y(), 4, 0.02);
    EXPECT_TRUE(zone->canUndo());
}
