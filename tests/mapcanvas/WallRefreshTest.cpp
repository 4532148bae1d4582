#include "MapCanvasTestSupport.h"

#include "mapcanvas/BriskenWallGestures.h"
#include "mapcanvas/ORBriskenMapView.h"
#include "shell/BriskenMainWindow.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace mapcanvas_test;

namespace {

// Everything a joint or a shape refresh gives a wall, with its drawn outline.
std::vector<QPointF> shapeOf(const BriskenWallPtr& wall)
{
    std::vector<QPointF> state {wall->start()->location(), wall->end()->location(), wall->startUp(), wall->startDown(),
                                wall->endUp(), wall->endDown()};
    for (const auto& add : {wall->startUpAdd(), wall->startDownAdd(), wall->endUpAdd(), wall->endDownAdd()})
        state.push_back(add.value_or(QPointF(-999, -999)));
    const auto outline = wall_test::elementPoints(wall->contourShape());
    state.insert(state.end(), outline.begin(), outline.end());
    return state;
}

std::vector<std::vector<QPointF>> shapesOf(const BriskenSurveyZone& zone)
{
    std::vector<std::vector<QPointF>> shapes;
    for (const auto& wall : zone.walls().value_or(QList<BriskenWallPtr>()))
        shapes.push_back(shapeOf(wall));
    return shapes;
}

// Shapes as the drag left them against the shapes of a full rebuild of the same plan.
::testing::AssertionResult sameAsFullRebuild(BriskenWallEditor& editor, const BriskenSurveyZone& zone)
{
    const auto partial = shapesOf(zone);
    editor.resetWallShapes();
    const auto full = shapesOf(zone);
    if (partial.size() != full.size())
        return ::testing::AssertionFailure() << "the plan changed size";
    for (size_t i = 0; i < full.size(); ++i) {
        const auto result = wall_test::pointsNear(partial[i], full[i], 1e-9);
        if (!result)
            return ::testing::AssertionFailure() << "wall " << i << ": " << result.message();
    }
    return ::testing::AssertionSuccess();
}

// Two rooms side by side with a free door in the right one: T, L and cross joints of walls of three
// widths.
QList<BriskenWallPtr> twoRooms()
{
    const auto p = [](double x, double y) { return point(x, y); };
    auto a = p(2, 2), b = p(5, 2), c = p(8, 2), d = p(2, 6), e = p(5, 6), f = p(8, 6), m = p(5, 4), g = p(5, 7.5);
    return {makeWall(a, b, 0.2), makeWall(b, c, 0.3),  makeWall(d, e, 0.2), makeWall(e, f, 0.1), makeWall(a, d, 0.2),
            makeWall(c, f, 0.2), makeWall(b, m, 0.1),  makeWall(m, e, 0.1), makeWall(e, g, 0.2),
            wall_test::makeWall(p(6, 4), p(7, 4), 0.05, BriskenWall::TypeDoor)};
}

class WallRefresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshSettings();
        zone = makeZone(10, 8, twoRooms());
        bindEditor(editor, zone);
        editor.setWallInstrument(BriskenWallEditor::InstrumentSelect);
    }
    void send(BriskenPointerGesture::Kind kind, const QPointF& data, Qt::KeyboardModifiers modifiers = {})
    {
        gestures.pointer({kind, viewOf(editor, data), modifiers, 1});
    }
    // The topmost wall there, as a click picks it.
    BriskenWallPtr wallAt(double x, double y) const
    {
        const auto walls = zone->walls().value_or(QList<BriskenWallPtr>());
        for (auto it = walls.rbegin(); it != walls.rend(); ++it)
            if ((*it)->contourContainsPoint(QPointF(x, y)))
                return *it;
        return nullptr;
    }

    std::shared_ptr<BriskenSurveyZone> zone;
    BriskenWallEditor editor;
    BriskenWallGestures gestures {editor};
};

// The two rooms in a canvas in wall editing, as the picture tests below show them.
void showWalls(ORBriskenMapView& view, const std::shared_ptr<BriskenSurveyZone>& zone)
{
    view.resize(700, 560);
    view.show();
    view.setActiveZone(zone);
    view.zoomToAbsoluteScale(0.6);
    view.setViewMode(ORBriskenMapView::ModeWalls);
    view.editor().setWallInstrument(BriskenWallEditor::InstrumentSelect);
}

QPoint viewportPoint(ORBriskenMapView& view, QPointF metres)
{
    return (view.editor().geometry.viewPointFromDataPoint(metres) - view.scrollOffset()).toPoint();
}

qsizetype differingPixels(const QImage& a, const QImage& b)
{
    qsizetype differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

} // namespace

// A drag refreshes only the walls at the moved end on each step, and the release only what its
// merge touched; at every step the plan must look exactly as a rebuild of every wall makes it.
TEST_F(WallRefresh, EveryStepOfAnEndDragAndItsReleaseAgreeWithAFullRebuild)
{
    struct Case {
        const char* name;
        QPointF wallBody, end;
        std::vector<QPointF> path;
        Qt::KeyboardModifiers modifiers;
        size_t wallsAfter;
    };
    const std::vector<Case> cases = {
        {"a T joint swings round its corner", {5, 3}, {5, 4}, {{5.6, 4.2}, {6.4, 3.1}, {4.1, 3.3}, {3.2, 4.9}}, Qt::AltModifier, 10},
        {"an end joins another point", {3.5, 6}, {2, 6}, {{2.3, 5.2}, {2.2, 4.1}, {5, 4}}, {}, 9},
        {"a door's end cuts a wall body", {6.5, 4}, {7, 4}, {{7.3, 4.1}, {7.7, 4.3}, {8, 4.5}}, {}, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const auto wall = wallAt(c.wallBody.x(), c.wallBody.y());
        ASSERT_TRUE(wall);
        send(BriskenPointerGesture::Move, c.wallBody);
        send(BriskenPointerGesture::Press, c.wallBody);
        send(BriskenPointerGesture::Release, c.wallBody);
        ASSERT_EQ(editor.currentEditedWall(), wall);
        send(BriskenPointerGesture::Move, c.end);
        send(BriskenPointerGesture::Press, c.end, c.modifiers);
        for (const auto& to : c.path) {
            send(BriskenPointerGesture::Drag, to, c.modifiers);
            ASSERT_TRUE(sameAsFullRebuild(editor, *zone)) << "dragged to " << to.x() << ", " << to.y();
        }
        send(BriskenPointerGesture::Release, c.path.back(), c.modifiers);
        EXPECT_EQ(zone->walls()->size(), qsizetype(c.wallsAfter));
        EXPECT_TRUE(wallGraphIsClean(*zone));
        EXPECT_TRUE(sameAsFullRebuild(editor, *zone)) << "after the release";
    }
}

// Undo and redo keep the walls an edit did not change and refresh only where walls came, went or
// moved: after each step the plan looks exactly as a rebuild of every wall makes it, and the walls
// the edit did not touch are the same objects.
TEST_F(WallRefresh, UndoAndRedoOfAnEditAgreeWithAFullRebuild)
{
    struct Case {
        const char* name;
        QPointF wallBody, grab; // grab == wallBody: the whole wall is dragged
        std::vector<QPointF> path;
        qsizetype mostReplaced;
    };
    const std::vector<Case> cases = {
        {"a wall moved", {3.5, 6}, {3.5, 6}, {{3.5, 6.4}, {3.5, 6.8}}, 5},
        {"a door moved across a wall", {6.5, 4}, {6.5, 4}, {{6.5, 4.6}, {6.5, 5.4}, {6.5, 6.6}}, 3},
        {"an end joined to another point", {3.5, 6}, {2, 6}, {{2.3, 5.2}, {2.2, 4.1}, {5, 4}}, 6},
        {"a door's end cuts a wall body", {6.5, 4}, {7, 4}, {{7.3, 4.1}, {7.7, 4.3}, {8, 4.5}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        send(BriskenPointerGesture::Move, c.wallBody);
        send(BriskenPointerGesture::Press, c.wallBody);
        send(BriskenPointerGesture::Release, c.wallBody);
        ASSERT_TRUE(editor.currentEditedWall());
        send(BriskenPointerGesture::Move, c.grab);
        send(BriskenPointerGesture::Press, c.grab);
        for (const auto& to : c.path)
            send(BriskenPointerGesture::Drag, to);
        send(BriskenPointerGesture::Release, c.path.back());
        ASSERT_TRUE(gestures.canUndo());
        const QList<BriskenWallPtr> edited = *zone->walls();
        gestures.undo();
        const QList<BriskenWallPtr> undone = *zone->walls();
        EXPECT_TRUE(wallGraphIsClean(*zone));
        EXPECT_TRUE(sameAsFullRebuild(editor, *zone)) << "after the undo";
        const auto replaced = std::count_if(undone.begin(), undone.end(), [&](const BriskenWallPtr& w) { return !edited.contains(w); });
        EXPECT_GT(replaced, 0);
        EXPECT_LE(replaced, c.mostReplaced) << "walls the edit did not touch were replaced";
        gestures.redo();
        EXPECT_TRUE(wallGraphIsClean(*zone));
        EXPECT_TRUE(sameAsFullRebuild(editor, *zone)) << "after the redo";
        EXPECT_EQ(zone->walls()->size(), edited.size());
    }
}

// The canvas keeps a picture of the map and the wall bodies while it holds still and redraws only
// around the walls that changed: after a drag it shows what a fresh canvas shows.
TEST(WallCanvasLayer, AfterADragTheKeptPictureEqualsAFreshPaint)
{
    freshSettings();
    auto zone = makeZone(10, 8, twoRooms());
    const auto shown = [&](ORBriskenMapView& view) { showWalls(view, zone); };
    const auto at = viewportPoint;
    ORBriskenMapView dragged;
    shown(dragged);
    QWidget* viewport = dragged.viewport();
    viewport->grab();
    QTest::mouseMove(viewport, at(dragged, {5, 3}));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(dragged, {5, 3}));
    QTest::mousePress(viewport, Qt::LeftButton, {}, at(dragged, {5, 4}));
    // Over the door's body (its split is previewed) and on into the free room.
    const QPointF path[] = {{5.4, 4}, {5.8, 4}, {6.2, 4}, {6.5, 4}, {6.7, 3.7}, {6.9, 3.4}, {7, 3.2}};
    int i = 0;
    for (const QPointF& to : path) {
        ++i;
        QTest::mouseMove(viewport, at(dragged, to));
        if (to == QPointF(6.5, 4)) {
            EXPECT_FALSE(dragged.editor().wallsToSplit.isEmpty()) << "the door would be cut here";
        }
        viewport->grab();
        EXPECT_TRUE(dragged.keptPictureUsed()) << "step " << i;
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(dragged, {7, 3.2}));
    const auto points = zone->allWallPoints();
    ASSERT_TRUE(std::none_of(points.begin(), points.end(), [](const BriskenWallPointPtr& p) {
        return wall_test::near(p->location(), {5, 4}, 0.01);
    })) << "the end moved";
    // No selection or hover marks: the map and the walls alone are compared (the rulers, which
    // mark the pointer, are outside the viewport).
    dragged.editor().setCurrentEditedWall(nullptr);
    dragged.editor().hoveredWall.reset();
    dragged.editor().hoveredWallPoint.reset();
    viewport->grab();
    const QImage kept = viewport->grab().toImage();
    ASSERT_TRUE(dragged.keptPictureUsed());

    ORBriskenMapView fresh;
    shown(fresh);
    const QImage painted = fresh.viewport()->grab().toImage();
    ASSERT_FALSE(fresh.keptPictureUsed()) << "a first paint draws everything";
    ASSERT_EQ(kept.size(), painted.size());
    EXPECT_EQ(differingPixels(kept, painted), 0);
}

// After Ctrl+Z in the main window the canvas redraws only around the walls the undo gave back, and
// shows what a fresh canvas of the same plan shows.
TEST(WallCanvasLayer, AfterAnUndoTheKeptPictureEqualsAFreshPaint)
{
    freshSettings();
    auto zone = makeZone(10, 8, twoRooms());
    const auto prepare = [&](ORBriskenMapView& view) { showWalls(view, zone); };
    const auto at = viewportPoint;
    BriskenMainWindow window;
    window.resize(900, 700);
    auto* edited = new ORBriskenMapView(&window);
    edited->move(0, 0);
    window.show();
    prepare(*edited);
    edited->setFocus();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return QApplication::focusWidget() == edited; }));
    QWidget* viewport = edited->viewport();
    viewport->grab();
    // The door dragged across the wall between the rooms.
    QTest::mouseMove(viewport, at(*edited, {6.5, 4}));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(*edited, {6.5, 4}));
    QTest::mousePress(viewport, Qt::LeftButton, {}, at(*edited, {6.5, 4}));
    for (const QPointF to : {QPointF(6.5, 4.6), QPointF(6.5, 5.4), QPointF(6.5, 6.6)}) {
        QTest::mouseMove(viewport, at(*edited, to));
        viewport->grab();
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(*edited, {6.5, 6.6}));
    viewport->grab();
    const auto movedWalls = *zone->walls();
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_NE(*zone->walls(), movedWalls) << "the undo took place";
    edited->editor().setSelectedWalls({});
    edited->editor().setCurrentEditedWall(nullptr);
    edited->editor().hoveredWall.reset();
    edited->editor().hoveredWallPoint.reset();
    viewport->grab();
    const QImage kept = viewport->grab().toImage();
    ASSERT_TRUE(edited->keptPictureUsed());

    ORBriskenMapView fresh;
    prepare(fresh);
    const QImage painted = fresh.viewport()->grab().toImage();
    ASSERT_EQ(kept.size(), painted.size());
    EXPECT_EQ(differingPixels(kept, painted), 0);
}

// Canvases of one zone share its walls (the zone editor's and the workspace's): an edit made in
// one canvas shows in the other, which keeps the outlines of every wall the edit left alone, also
// when its map then moves by whole view units, as a bar shown above the canvas moves it.
TEST(WallCanvasLayer, ACanvasKeepsItsOutlinesThroughAnotherCanvassEditAndAMovedMap)
{
    freshSettings();
    auto zone = makeZone(10, 8, twoRooms());
    ORBriskenMapView kept;
    showWalls(kept, zone);
    kept.viewport()->grab();
    const int builds = kept.outlineBuilds();
    const int made = kept.wallOutlinesMade();

    // Opening the zone in another canvas computes every shape afresh, to the same shapes.
    ORBriskenMapView edited;
    showWalls(edited, zone);
    kept.viewport()->update();
    kept.viewport()->grab();
    EXPECT_EQ(kept.wallOutlinesMade(), made) << "outlines made again for shapes that stayed the same";

    // An end dragged in the other canvas with the mouse, over the door and on into the free room.
    QWidget* viewport = edited.viewport();
    const auto at = viewportPoint;
    QTest::mouseMove(viewport, at(edited, {5, 3}));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(edited, {5, 3}));
    QTest::mousePress(viewport, Qt::LeftButton, {}, at(edited, {5, 4}));
    for (const QPointF to : {QPointF(5.8, 4), QPointF(6.5, 4), QPointF(7, 3.2)}) {
        QTest::mouseMove(viewport, at(edited, to));
        viewport->grab();
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(edited, {7, 3.2}));
    const auto points = zone->allWallPoints();
    ASSERT_TRUE(std::none_of(points.begin(), points.end(), [](const BriskenWallPointPtr& p) {
        return wall_test::near(p->location(), {5, 4}, 0.01);
    })) << "the end moved";

    // The kept canvas grows by 4 units: its map moves by 2.
    const QRectF before = kept.mapRect();
    kept.resize(kept.width(), kept.height() + 4);
    ASSERT_EQ(kept.mapRect().size(), before.size());
    ASSERT_EQ(kept.mapRect().topLeft() - before.topLeft(), QPointF(0, 2));
    kept.viewport()->grab();
    const QImage shown = kept.viewport()->grab().toImage();
    EXPECT_EQ(kept.outlineBuilds(), builds) << "every outline was made again";
    EXPECT_LT(kept.wallOutlinesMade() - made, zone->walls()->size()) << "every outline was made again";

    ORBriskenMapView fresh;
    showWalls(fresh, zone);
    fresh.resize(kept.size());
    const QImage painted = fresh.viewport()->grab().toImage();
    ASSERT_EQ(shown.size(), painted.size());
    EXPECT_EQ(differingPixels(shown, painted), 0);
    const auto walls = zone->walls().value_or(QList<BriskenWallPtr>());
    for (const auto& wall : walls)
        EXPECT_EQ(kept.drawnBounds(wall), fresh.drawnBounds(wall));
}
