#include "MapCanvasTestSupport.h"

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

QPoint viewportPointOf(ORBriskenMapView& view, QPointF metres)
{
    const QPointF viewPoint = view.editor().geometry.viewPointFromDataPoint(metres);
    return (viewPoint - view.scrollOffset()).toPoint();
}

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
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return QApplication::focusWidget() == view; }));
    }
    void clickAt(QPointF metres)
    {
        const QPoint p = viewportPointOf(*view, metres);
        QTest::mouseMove(view->viewport(), p);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
    }

    BriskenMainWindow window;
    ORBriskenMapView* view = nullptr;
    std::shared_ptr<BriskenSurveyZone> zone;
};

} // namespace

TEST_F(MapView, WallsDrawnByClicksOnTheCanvasAreUndoneByCtrlZInTheMainWindow)
{
    QTest::keyClick(view, Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(view->editor().wallInstrument(), BriskenWallEditor::InstrumentWall);
    clickAt({1, 1});
    clickAt({4, 1});
    clickAt({4, 3});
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
    view->editor().resetWallShapes();
    clickAt({4, 2});
    ASSERT_EQ(view->editor().selectedWalls().size(), 1);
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
    window.updateEditMenu();
    EXPECT_FALSE(window.menuItemEditCopy->isEnabled());
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->editor().selectedWalls().size(), 1);
    window.updateEditMenu();
    EXPECT_TRUE(window.menuItemEditCopy->isEnabled());
    EXPECT_TRUE(window.menuItemEditDelete->isEnabled());
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(BriskenWallGestures::wallsFromMimeData(QApplication::clipboard()->mimeData()));
}

TEST_F(MapView, TheWallMenuListsItsCommands)
{
    auto wall = makeWall(point(2, 2), point(6, 2), 0.2);
    zone->addWall(wall);
    view->editor().setWallInstrument(BriskenWallEditor::InstrumentSelect);
    view->editor().resetWallShapes();
    std::unique_ptr<QMenu> onWall(view->menuForViewPoint(view->editor().geometry.viewPointFromDataPoint({4, 2})));
    ASSERT_TRUE(onWall);
    QStringList titles;
    for (auto* action : onWall->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList {"Disconnect", "Copy", "Duplicate", "Delete"}));
    EXPECT_FALSE(onWall->actions()[0]->isEnabled());
    std::unique_ptr<QMenu> onEmpty(view->menuForViewPoint(view->editor().geometry.viewPointFromDataPoint({4, 6})));
    ASSERT_TRUE(onEmpty);
    ASSERT_EQ(onEmpty->actions().size(), 1);
    EXPECT_EQ(onEmpty->actions()[0]->text(), QStringLiteral("Paste"));
    view->setViewMode(ORBriskenMapView::ModeMap);
    EXPECT_EQ(view->menuForViewPoint({10, 10}), nullptr);
}

TEST(MapViewDrop, OnlyOneLocalImageFileIsTaken)
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("plan.png"));
    QImage(20, 10, QImage::Format_RGB32).save(image);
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
    EXPECT_FALSE(view.performDrop(&one)) << "nothing takes it";
    view.dropHandler = [&](const QString& path) {
        taken = path;
        return true;
    };
    EXPECT_TRUE(view.performDrop(&one));
    EXPECT_EQ(taken, image);
    QMimeData two;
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
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(view->viewport(), viewportPointOf(*view, {6, 2 + 0.2 * i}));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, viewportPointOf(*view, {6, 4}));
    EXPECT_NEAR(wall->end()->location().y(), 4, 0.02);
    EXPECT_NEAR(wall->start()->location().y(), 2, 1e-9) << "the other end stays";
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(zone->walls()->first()->end()->location().y(), 2, 1e-9);
}

TEST_F(MapView, DraggingTheEndOfADrawnLineMovesItAndCtrlZInTheMainWindowPutsItBack)
{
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
    ASSERT_EQ(drawing.selected(), 0);

    const QPoint from = viewportPointOf(*view, {6, 2});
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(view->viewport(), viewportPointOf(*view, {6, 2 + 0.2 * i}));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, viewportPointOf(*view, {6, 4}));
    EXPECT_NEAR(drawing.elements()[0].secondPoint.y(), 400, 2);
    EXPECT_NEAR(drawing.elements()[0].basePoint.y(), 200, 1e-9) << "the other end stays";
    EXPECT_EQ(delegate.told, 2) << "the drag is one step";

    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(drawing.elements()[0].secondPoint.y(), 200, 1);
    EXPECT_EQ(delegate.told, 3);
    view->setDrawUndoRedoDelegate(nullptr);
}
