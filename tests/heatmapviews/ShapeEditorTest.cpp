/*
 * Edits crop shapes and floor cutouts on a shown canvas view and checks hit tests, snapping,
 * gestures, drawing, undo, clipboard and autoscroll. ShapeCanvas builds a zone, gives it its
 * shapes, shows the view and makes the zone active; a test then starts an editing session before
 * it sends input, because the editor works on the shapes of that session. Positions are written in
 * metres and turned into view points by at(), while results are read back from the zone in metres,
 * so expected values do not depend on the zoom.
 */
#include "HeatmapCanvasTestSupport.h"

#include "heatmapviews/ORShapeEditor.h"
#include "model/BriskenFloorOverlap.h"
#include "values/WSPath.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Points are in metres. closePath adds the edge from the last vertex to the first without adding a
// vertex, so a triangle made here still has three points.
WSPathPtr shapeOf(std::initializer_list<QPointF> points)
{
    std::vector<WSPointPtr> list;
    for (const QPointF& p : points)
        list.push_back(WSPoint::pointWithPoint(p));
    auto path = WSPath::pathWithPoints(list);
    path->closePath();
    return path;
}

// Copies the coordinates out, so a list taken before an edit keeps the old positions. A null shape
// or one without a point list gives an empty vector.
std::vector<QPointF> shapePoints(const WSPathPtr& shape)
{
    std::vector<QPointF> out;
    if (shape && shape->points())
        for (const auto& p : *shape->points())
            out.push_back(p->point());
    return out;
}

// Compares the axes separately, so the tolerance is a square around b, not a circle.
bool shapeNear(QPointF a, QPointF b, double tolerance = 1e-6)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

// A 20 m x 10 m zone on a canvas of 900 x 600, with the given crop shapes (metres).
struct ShapeCanvas {
    ORBriskenVisualizationView view;
    BriskenSurveyZonePtr zone;

    // The scale goes into the pixel size as well as the map scale, so the zone stays 20 m x 10 m:
    // at 0.5 it is 1000 x 500 pixels with 50 pixels to the metre.
    explicit ShapeCanvas(QList<WSPathPtr> crops = {}, double scale = 1.0)
        : zone(model_test::makeZone(QStringLiteral("Floor"), int(2000 * scale), int(1000 * scale), scale))
    {
        // With no crops nothing is set, and the zone keeps the state makeZone gave it; the drawing
        // tests start from there.
        if (!crops.isEmpty())
            zone->setCropPaths(crops);
        view.resize(900, 600);
        view.show();
        brisken_test::turnEventsUntil([&] { return view.isVisible(); });
        // The zone goes in last, when the view is visible and has its final size.
        view.setActiveZone(zone);
    }
    ORShapeEditor& editor() { return view.shapeEditor(); }
    // The result is relative to the whole canvas, not to the visible part, which is why the
    // senders below subtract the scroll offset. It depends on the zoom, so take it again after
    // zooming.
    QPointF at(QPointF metres) { return editor().viewPointFromDataPoint(metres); }
    // Pointer events at view points, sent to the viewport as the window system would.
    void send(QEvent::Type type, QPointF viewPoint, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPointF local = viewPoint - view.scrollOffset();
        QMouseEvent event(type, local, view.viewport()->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }
    // In Qt, button names the one that caused the event and buttons those held after it. A move
    // therefore has NoButton first, and only the second value tells a hover from a drag; a release
    // passes NoButton second.
    void hover(QPointF v) { send(QEvent::MouseMove, v, Qt::NoButton, Qt::NoButton); }
    void press(QPointF v) { send(QEvent::MouseButtonPress, v, Qt::LeftButton, Qt::LeftButton); }
    void dragTo(QPointF v) { send(QEvent::MouseMove, v, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF v) { send(QEvent::MouseButtonRelease, v, Qt::LeftButton, Qt::NoButton); }
    void click(QPointF v)
    {
        // A real pointer arrives before it presses, so the editor sees a move at the point first.
        hover(v);
        press(v);
        release(v);
    }
    void drag(QPointF from, QPointF to)
    {
        hover(from);
        press(from);
        // Two moves, so the gesture passes through an intermediate position before it reaches the
        // target.
        dragTo((from + to) / 2);
        dragTo(to);
        release(to);
    }
    void secondaryClick(QPointF v)
    {
        // A context menu event takes whole pixels, so the point is rounded here, unlike in the
        // mouse events above.
        const QPoint local = (v - view.scrollOffset()).toPoint();
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, view.viewport()->mapToGlobal(local));
        QApplication::sendEvent(view.viewport(), &event);
    }
};

} // namespace

// ---- hit tests

TEST(ShapeEditorHits, VertexSquareIncludesItsLowerEdgesAndExcludesItsUpperOnes)
{
    ShapeCanvas canvas({ shapeOf({ { 5, 2 }, { 10, 2 }, { 8, 6 } }) });
    canvas.editor().beginCropPathEditing();
    // The vertex object itself is kept, so the checks below compare identity and not just
    // coordinates.
    const auto vertex = canvas.zone->cropPaths()->first()->pointAtIndex(0);
    const QPointF v = canvas.at(vertex->point());
    // Offsets are in view units. −5 hits and +5 does not, so the square is half open. (4.9, 4.9)
    // is about 6.9 units away and still hits, which a circle of radius 5 would miss.
    const struct {
        QPointF offset;
        bool hit;
    } rows[] = {
        { { -5, 0 }, true }, { { 5, 0 }, false }, { { 0, -5 }, true }, { { 0, 5 }, false }, { { 4.9, 4.9 }, true },
    };
    for (const auto& row : rows)
        EXPECT_EQ(canvas.editor().shapesPathPointForLocation(v + row.offset) == vertex, row.hit)
            << row.offset.x() << "," << row.offset.y();
}

TEST(ShapeEditorHits, PressNearTheClosingEdgeInsertsBetweenTheLastAndTheFirstVertex)
{
    ShapeCanvas canvas({ shapeOf({ { 4, 2 }, { 12, 2 }, { 12, 8 } }) });
    canvas.editor().beginCropPathEditing();
    const auto triangle = canvas.zone->cropPaths()->first();
    // The closing edge runs from (12, 8) back to (4, 2); step 4.9 units off its middle.
    const QPointF a = canvas.at({ 12, 8 }), b = canvas.at({ 4, 2 });
    const QPointF mid = (a + b) / 2;
    // Unit vector along the edge; swapping its parts and negating one turns it by 90 degrees, so
    // the probe leaves the edge at a right angle and its distance is exactly the factor. 4.9 must
    // hit and 5.01 must miss.
    const QPointF along = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
    const QPointF probe = mid + QPointF(-along.y(), along.x()) * 4.9;
    EXPECT_FALSE(canvas.editor().midPathsPointForLocation(mid + QPointF(-along.y(), along.x()) * 5.01));
    const auto hit = canvas.editor().midPathsPointForLocation(probe);
    ASSERT_TRUE(hit);
    // An insertion on the closing edge goes to the front of the list, not to the end.
    EXPECT_EQ(hit->insertIndex, 0);
    EXPECT_EQ(hit->shape, triangle);
    // The hit gives a point on the edge, not the one under the pointer: (12, 8) and (4, 2) have
    // their middle at (8, 5).
    EXPECT_TRUE(shapeNear(hit->point->point(), { 8, 5 }, 1e-6));

    canvas.hover(probe);
    canvas.press(probe);
    canvas.release(probe);
    const auto points = shapePoints(triangle);
    ASSERT_EQ(points.size(), 4u);
    // The new vertex takes index 0 and pushes the old last vertex, (12, 8), from index 2 to 3.
    EXPECT_TRUE(shapeNear(points[0], { 8, 5 }, 1e-6));
    EXPECT_TRUE(shapeNear(points[3], { 12, 8 }));
}

TEST(ShapeEditorHits, FirstShapeInListOrderWinsAnEdgeHitOverANearerEdgeOfTheSecond)
{
    // Two squares whose left edges lie 2 units apart at the canvas's zoom.
    ShapeCanvas canvas({ shapeOf({ { 2, 2 }, { 6, 2 }, { 6, 6 }, { 2, 6 } }), shapeOf({ { 2.03, 3 }, { 7, 3 }, { 7, 7 }, { 2.03, 7 } }) });
    canvas.editor().beginCropPathEditing();
    const auto shapes = *canvas.zone->cropPaths();
    // One unit to the right of the second square's left edge, so the first square's edge is
    // farther away. At y = 4.5 both edges are present, and both lie within reach.
    const QPointF nearSecond = canvas.at({ 2.03, 4.5 }) + QPointF(1, 0);
    const auto hit = canvas.editor().midPathsPointForLocation(nearSecond);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, shapes[0]);
}

TEST(ShapeEditorHits, ShapeUnderThePointerReachesHalfAMetreBeyondTheOutline)
{
    ShapeCanvas canvas({ shapeOf({ { 4, 2 }, { 10, 2 }, { 10, 8 }, { 4, 8 } }) });
    canvas.editor().beginCropPathEditing();
    const auto square = canvas.zone->cropPaths()->first();
    // Makes sure that 0.3 m is more than the hit radius at this zoom. Otherwise the hit at 10.3
    // could come from the radius in view units and would prove nothing about the half metre.
    ASSERT_GT(canvas.at({ 10.3, 5 }).x() - canvas.at({ 10, 5 }).x(), ORShapeEditor::hitRadius);
    EXPECT_EQ(canvas.editor().shapeForLocation(canvas.at({ 7, 5 })), square);
    EXPECT_EQ(canvas.editor().shapeForLocation(canvas.at({ 10.3, 5 })), square);
    EXPECT_EQ(canvas.editor().shapeForLocation(canvas.at({ 10.6, 5 })), nullptr);
}

// ---- snapping

TEST(ShapeEditorSnapping, DraggedVertexSnapsEachAxisOnItsOwn)
{
    ShapeCanvas canvas({ shapeOf({ { 4, 2 }, { 10, 2 }, { 10, 8 }, { 4, 8 } }), shapeOf({ { 14, 3 }, { 18, 3 }, { 16, 6 } }) });
    canvas.editor().beginCropPathEditing();
    // The grabbed vertex belongs to the second shape, and x = 10 to the first: a vertex aligns
    // with those of other shapes.
    const auto moved = canvas.zone->cropPaths()->at(1)->pointAtIndex(2); // (16, 6)
    const QPointF target = canvas.at({ 10, 6 }) + QPointF(4, 40); // 4 units right of x = 10, y free
    canvas.hover(canvas.at(moved->point()));
    canvas.press(canvas.at(moved->point()));
    canvas.dragTo(target);
    EXPECT_DOUBLE_EQ(moved->x(), 10.0);
    // The guide positions are in view units; −1 on an axis means nothing is aligned there.
    EXPECT_DOUBLE_EQ(canvas.editor().alignShapeX(), canvas.at({ 10, 0 }).x());
    EXPECT_EQ(canvas.editor().alignShapeY(), -1);
    // The free axis follows the pointer without rounding.
    EXPECT_NEAR(moved->y(), canvas.editor().dataPointFromViewPoint(target).y(), 1e-9);
    // Now near y = 8 (4 units above) and far from any x.
    canvas.dragTo(QPointF(canvas.at({ 12, 0 }).x(), canvas.at({ 0, 8 }).y() - 4));
    EXPECT_DOUBLE_EQ(moved->y(), 8.0);
    EXPECT_EQ(canvas.editor().alignShapeX(), -1);
    // Released where the last move ended, so the release adds no movement of its own; the finished
    // drag can then be undone.
    canvas.release(QPointF(canvas.at({ 12, 0 }).x(), canvas.at({ 0, 8 }).y() - 4));
    EXPECT_TRUE(canvas.editor().canUndoShape());
}

// ---- gestures of the select instrument

TEST(ShapeEditorSelect, ClickOnAVertexRecordsAStateAndAPressOnNothingChangesNothing)
{
    ShapeCanvas canvas({ shapeOf({ { 4, 2 }, { 10, 2 }, { 10, 8 }, { 4, 8 } }) });
    auto& editor = canvas.editor();
    editor.beginCropPathEditing();
    QSignalSpy changed(&editor, &ORShapeEditor::shapeChanged);
    canvas.click(canvas.at({ 10, 8 }));
    // Nothing moved, yet a press and release on a vertex counts as an edit and records one state.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(editor.undoStateCount(), 1u);

    const auto before = editor.currentStateShapes();
    // (15, 5) lies 5 m to the right of the square, far beyond the half metre that still counts as
    // on the shape, so the drag grabs nothing and both counts stay at 1.
    canvas.drag(canvas.at({ 15, 5 }), canvas.at({ 17, 7 }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(editor.undoStateCount(), 1u);
    EXPECT_FALSE(editor.shapesChanged());
}

TEST(ShapeEditorSelect, WholeShapeDragStopsAtTheZoneBorders)
{
    ShapeCanvas canvas({ shapeOf({ { 2, 2 }, { 6, 2 }, { 6, 5 }, { 2, 5 } }), shapeOf({ { 1, 6 }, { 25, 6 }, { 25, 9 }, { 1, 9 } }) });
    auto& editor = canvas.editor();
    editor.beginCropPathEditing();
    const auto square = canvas.zone->cropPaths()->at(0);
    // The middle of the square is away from its vertices and edges, so the press takes the whole
    // shape. Moving up and left by 300 units would carry it out of the zone on both axes, and each
    // stops at 0.
    canvas.drag(canvas.at({ 4, 3.5 }), canvas.at({ 4, 3.5 }) + QPointF(-300, -300));
    EXPECT_DOUBLE_EQ(square->boundingRect().left(), 0.0);
    EXPECT_DOUBLE_EQ(square->boundingRect().top(), 0.0);
    // Wider than the zone: it ends aligned to the far border.
    const auto wide = canvas.zone->cropPaths()->at(1);
    // The shape is 24 m wide in a 20 m zone, so both sides cannot be inside. Its right side ends
    // at 20 and its left side at −4.
    canvas.drag(canvas.at({ 12, 7.5 }), canvas.at({ 12, 7.5 }) + QPointF(-50, 0));
    EXPECT_DOUBLE_EQ(wide->boundingRect().right(), 20.0);
    EXPECT_EQ(editor.undoStateCount(), 2u);
}

TEST(ShapeEditorSelect, ShapeMenuOffersNoVertexRemovalOnATriangle)
{
    ShapeCanvas canvas({ shapeOf({ { 4, 2 }, { 10, 2 }, { 10, 8 } }), shapeOf({ { 12, 2 }, { 16, 2 }, { 16, 6 }, { 12, 6 } }) });
    canvas.editor().beginCropPathEditing();
    // Maps each title to its enabled state and skips separators, so comparing two maps checks the
    // exact set of entries but not their order.
    const auto titlesOf = [](QMenu& menu) {
        QMap<QString, bool> enabled;
        for (QAction* action : menu.actions())
            if (!action->isSeparator())
                enabled[action->text()] = action->isEnabled();
        return enabled;
    };
    // The unique_ptr is declared after the canvas, so the menu is deleted before the view it was
    // given.
    std::unique_ptr<QMenu> triangle(canvas.editor().menuForEditShapes(canvas.at({ 10, 8 }), &canvas.view));
    // The entry is listed but disabled: a triangle less one vertex would no longer enclose an
    // area.
    EXPECT_EQ(titlesOf(*triangle), (QMap<QString, bool> { { "Copy", true }, { "Duplicate", true }, { "Remove object", true }, { "Remove point", false } }));
    std::unique_ptr<QMenu> square(canvas.editor().menuForEditShapes(canvas.at({ 16, 6 }), &canvas.view));
    EXPECT_TRUE(titlesOf(*square)["Remove point"]);
    std::unique_ptr<QMenu> empty(canvas.editor().menuForEditShapes(canvas.at({ 18, 9 }), &canvas.view));
    // Away from the shapes only Paste is offered, and it is disabled because nothing has been
    // copied here.
    EXPECT_EQ(titlesOf(*empty), (QMap<QString, bool> { { "Paste", false } }));
}

// ---- drawing

TEST(ShapeEditorDraw, RectangleClicksStoreCornersInOrderAndASecondaryClickEndsDrawing)
{
    ShapeCanvas canvas;
    auto& editor = canvas.editor();
    editor.beginCropPathEditing();
    // A session on a zone without shapes begins with the rectangle instrument.
    ASSERT_EQ(editor.shapeInstrument(), ORShapeEditor::Rectangle);
    const QPointF c = canvas.at({ 3, 2 }), p = canvas.at({ 9, 7 });
    canvas.click(c);
    canvas.hover(p);
    canvas.click(p);
    const auto shapes = *canvas.zone->cropPaths();
    // The second click finishes one rectangle and at once begins the next, which so far has only
    // the one vertex checked below.
    ASSERT_EQ(shapes.size(), 2);
    const auto corners = shapePoints(shapes[0]);
    // Expected corners go through the same conversion as the clicks, so the small tolerance does
    // not have to cover a difference between metres and view points.
    const QPointF dc = editor.dataPointFromViewPoint(c), dp = editor.dataPointFromViewPoint(p);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_TRUE(shapeNear(corners[0], dc));
    EXPECT_TRUE(shapeNear(corners[1], { dp.x(), dc.y() }));
    EXPECT_TRUE(shapeNear(corners[2], dp));
    EXPECT_TRUE(shapeNear(corners[3], { dc.x(), dp.y() }));
    EXPECT_EQ(shapes[1]->pointsCount(), 1);

    canvas.secondaryClick(p);
    // The secondary click drops the one-vertex beginning and keeps the finished rectangle; a
    // single undo then empties the zone.
    EXPECT_EQ(canvas.zone->cropPaths()->size(), 1);
    EXPECT_EQ(editor.shapeInstrument(), ORShapeEditor::Select);
    editor.undoShape();
    EXPECT_TRUE(canvas.zone->cropPaths()->isEmpty());
}

TEST(ShapeEditorDraw, SecondaryClickKeepsATriangleAndDropsATwoVertexShape)
{
    for (const int clicks : { 3, 2 }) {
        ShapeCanvas canvas;
        auto& editor = canvas.editor();
        editor.beginCropPathEditing();
        editor.setShapeInstrument(ORShapeEditor::Draw);
        const QPointF corners[] = { canvas.at({ 3, 2 }), canvas.at({ 9, 2 }), canvas.at({ 6, 7 }) };
        for (int i = 0; i < clicks; ++i)
            canvas.click(corners[i]);
        // The pointer rests at (14, 8), which must not become a vertex: the kept shape has just
        // the three clicked ones.
        canvas.hover(canvas.at({ 14, 8 }));
        canvas.secondaryClick(canvas.at({ 14, 8 }));
        // The zone may hold no list at all when nothing was kept, so that case is read as an empty
        // one.
        const auto shapes = canvas.zone->cropPaths().value_or(QList<WSPathPtr>());
        if (clicks == 3) {
            ASSERT_EQ(shapes.size(), 1);
            EXPECT_EQ(shapes[0]->pointsCount(), 3);
            // Unlike with the rectangle above, the instrument stays on, ready for another shape.
            EXPECT_EQ(editor.shapeInstrument(), ORShapeEditor::Draw);
        } else {
            EXPECT_TRUE(shapes.isEmpty());
        }
    }
}

// ---- undo

TEST(ShapeEditorUndo, UndoAtTheNewestStateThenRedoReturnsToIt)
{
    ShapeCanvas canvas({ shapeOf({ { 4, 2 }, { 10, 2 }, { 10, 8 }, { 4, 8 } }) });
    auto& editor = canvas.editor();
    editor.beginCropPathEditing();
    canvas.drag(canvas.at({ 10, 8 }), canvas.at({ 12, 9 }));
    const auto newest = shapePoints(canvas.zone->cropPaths()->first());
    ASSERT_TRUE(editor.canUndoShape());
    EXPECT_FALSE(editor.canRedoShape());
    editor.undoShape();
    // The shape is fetched from the zone again after each step, since an undo may put other
    // objects in the list. Index 2 is the dragged vertex.
    EXPECT_TRUE(shapeNear(shapePoints(canvas.zone->cropPaths()->first())[2], { 10, 8 }));
    ASSERT_TRUE(editor.canRedoShape());
    editor.redoShape();
    // Compared exactly, without a tolerance: redo must bring back the very coordinates, not
    // recomputed ones.
    EXPECT_EQ(shapePoints(canvas.zone->cropPaths()->first()), newest);
    EXPECT_FALSE(editor.canRedoShape());

    // A new edit after an undo ends the redo.
    editor.undoShape();
    canvas.drag(canvas.at({ 4, 2 }), canvas.at({ 3, 1 }));
    EXPECT_FALSE(editor.canRedoShape());
}

TEST(ShapeEditorUndo, HistoryKeepsAtMost1001StatesDroppingTheOldest)
{
    ShapeCanvas canvas({ shapeOf({ { 4, 2 }, { 10, 2 }, { 10, 8 } }) });
    auto& editor = canvas.editor();
    editor.beginCropPathEditing();
    const auto vertex = canvas.zone->cropPaths()->first()->pointAtIndex(0);
    // x serves as a label for the state: round i records i / 1000. 1002 records against a limit of
    // 1001 push out exactly one.
    for (int i = 0; i < 1002; ++i) {
        vertex->setX(i * 0.001);
        editor.addUndoShapeState();
    }
    EXPECT_EQ(editor.undoStateCount(), 1001u);
    // Without an undo so far the position stands after the newest state, equal to the count.
    EXPECT_EQ(editor.undoPosition(), 1001u);
    while (editor.canUndoShape())
        editor.undoShape();
    // The first recorded state (x = 0) went; the oldest left is x = 0.001.
    EXPECT_NEAR(canvas.zone->cropPaths()->first()->pointAtIndex(0)->x(), 0.001, 1e-12);
}

TEST(ShapeEditorUndo, UndoDropsShapesOfTwoVerticesOrFewer)
{
    ShapeCanvas canvas({ shapeOf({ { 4, 2 }, { 10, 2 }, { 10, 8 } }) });
    auto& editor = canvas.editor();
    editor.beginCropPathEditing();
    // The vertex is taken out of the model directly, past the editor, to get a two-vertex shape
    // into a recorded state. Undo then returns to that state but leaves the shape out.
    canvas.zone->cropPaths()->first()->removePoint(canvas.zone->cropPaths()->first()->pointAtIndex(2).get());
    editor.addUndoShapeState();
    editor.removeAllShapes();
    editor.undoShape();
    EXPECT_TRUE(canvas.zone->cropPaths()->isEmpty());
}

// Shapes that come back from an undo state, the backup or the clipboard carry no transform of
// their own; measuring them must not depend on one. At a scale of 0.5 a metre is 50 map pixels.
TEST(ShapeEditorUndo, CutoutRestoredByUndoOnAHalfScaleZoneTestsInsideAndOutsideAsBefore)
{
    ShapeCanvas canvas({}, 0.5);
    canvas.zone->setFloor(BriskenFloorOverlap::create());
    canvas.zone->floor()->setCutouts(QList<WSPathPtr> { shapeOf({ { 4, 2 }, { 8, 2 }, { 8, 6 }, { 4, 6 } }) });
    // Cutouts are made visible before the session starts; the assertion below makes sure it really
    // began.
    canvas.view.setShowFloorCutouts(true);
    auto& editor = canvas.editor();
    editor.beginCutoutEditing();
    ASSERT_TRUE(editor.isEditingFloorCutouts());
    const QPointF insidePlan(300, 200), outsidePlan(100, 50); // (6, 4) m and (2, 1) m
    // Both answers in one pair, so that each later state can be compared with the first in one
    // check.
    const auto probe = [&] {
        return std::make_pair(editor.isPointOutsideDisplayedCropPaths(insidePlan), editor.isPointOutsideDisplayedCropPaths(outsidePlan));
    };
    const auto before = probe();
    ASSERT_EQ(before, std::make_pair(false, true));
    // Half a view unit is enough to record an undo state, and too little to move the cutout across
    // either probe point.
    canvas.drag(canvas.at({ 6, 4 }), canvas.at({ 6, 4 }) + QPointF(0, 0.5));
    editor.removeAllShapes();
    editor.undoShape();
    ASSERT_EQ(canvas.zone->floor()->cutouts()->size(), 1);
    EXPECT_EQ(probe(), before);
    // Hit testing must find the restored object itself, so it is compared with the one now in the
    // floor's list.
    EXPECT_EQ(editor.shapeForLocation(canvas.at({ 6, 4 })), canvas.zone->floor()->cutouts()->first());
    EXPECT_EQ(editor.shapeForLocation(canvas.at({ 2, 1 })), nullptr);
    // Cancel puts the backup back the same way.
    editor.removeAllShapes();
    editor.restoreBackupShape();
    EXPECT_EQ(probe(), before);
    // Ending the session must leave the restored cutout on the floor.
    editor.setShapeInstrument(ORShapeEditor::Off);
    EXPECT_EQ(canvas.zone->floor()->cutouts()->size(), 1);
}

TEST(ShapeEditorUndo, CancelRestoresTheShapesOfTheStartAndTheChangeTestSeesEdits)
{
    ShapeCanvas canvas({ shapeOf({ { 4, 2 }, { 10, 2 }, { 10, 8 }, { 4, 8 } }) });
    auto& editor = canvas.editor();
    editor.beginCropPathEditing();
    EXPECT_FALSE(editor.editedShapesChanged());
    canvas.drag(canvas.at({ 10, 8 }), canvas.at({ 12, 9 }));
    EXPECT_TRUE(editor.editedShapesChanged());
    editor.restoreBackupShape();
    EXPECT_FALSE(editor.editedShapesChanged());
    EXPECT_TRUE(shapeNear(shapePoints(canvas.zone->cropPaths()->first())[2], { 10, 8 }));
    // Restoring the backup also leaves nothing to undo, so the cancelled edit cannot come back
    // that way.
    EXPECT_FALSE(editor.canUndoShape());
}

// ---- clipboard

TEST(ShapeEditorClipboard, PasteAndDuplicateStayInsideTheZone)
{
    ShapeCanvas canvas({ shapeOf({ { 10, 2 }, { 14, 2 }, { 14, 4 }, { 10, 4 } }), shapeOf({ { 15, 6 }, { 19.95, 6 }, { 19.95, 8 }, { 15, 8 } }) });
    auto& editor = canvas.editor();
    editor.beginCropPathEditing();
    const auto source = canvas.zone->cropPaths()->at(0);
    editor.copyShape(source);
    ASSERT_TRUE(editor.shapeToCopy());
    // The copy has no delegate, so it is tied to no owner while it waits to be pasted.
    EXPECT_EQ(editor.shapeToCopy()->delegate(), nullptr);
    // The source is 4 m wide and is centred on the paste point, then pushed back inside: at x = 1
    // it would span −1 to 3 and becomes 0 to 4; at 19.5, 17.5 to 21.5 becomes 16 to 20; at 8 it
    // fits as 6 to 10.
    const struct {
        QPointF at;
        double left, right;
    } rows[] = { { { 1, 3 }, 0, 4 }, { { 19.5, 3 }, 16, 20 }, { { 8, 3 }, 6, 10 } };
    for (const auto& row : rows) {
        editor.pasteShapeAtPoint(row.at);
        const QRectF r = canvas.zone->cropPaths()->last()->boundingRect();
        EXPECT_DOUBLE_EQ(r.left(), row.left) << row.at.x();
        EXPECT_DOUBLE_EQ(r.right(), row.right) << row.at.x();
    }
    const auto nearEdge = canvas.zone->cropPaths()->at(1);
    editor.duplicateShape(nearEdge);
    const QRectF moved = canvas.zone->cropPaths()->last()->boundingRect();
    // A duplicate moves by 0.1 m on each axis, but the right side at 19.95 leaves only 0.05 before
    // the border at 20; y has room for the full step.
    EXPECT_NEAR(moved.left() - 15, 0.05, 1e-9);
    EXPECT_NEAR(moved.top() - 6, 0.1, 1e-9);
    // Two shapes at the start, three pastes and one duplicate.
    EXPECT_EQ(canvas.zone->cropPaths()->size(), 6);
    // Each paste and duplicate is one undo step.
    editor.undoShape();
    EXPECT_EQ(canvas.zone->cropPaths()->size(), 5);
}

// ---- autoscroll

TEST(ShapeEditorAutoscroll, DraggingAVertexPastTheViewportScrollsAndTheVertexFollows)
{
    ShapeCanvas canvas({ shapeOf({ { 4, 2 }, { 10, 2 }, { 10, 8 }, { 4, 8 } }) });
    // Zooming comes before any call to at(), as it changes the view points; it also gives the view
    // something to scroll.
    canvas.view.zoomToAbsoluteScale(2.0);
    auto& editor = canvas.editor();
    editor.beginCropPathEditing();
    const auto vertex = canvas.zone->cropPaths()->first()->pointAtIndex(1);
    // Centred first, so that the press lands inside the viewport.
    canvas.view.scrollPointToCentre(canvas.at(vertex->point()));
    const QPointF start = canvas.at(vertex->point());
    canvas.hover(start);
    canvas.press(start);
    // 30 units past the right side of the visible part; the scroll offset is added because send()
    // takes it off again.
    const QPointF beyond = canvas.view.scrollOffset() + QPointF(canvas.view.viewport()->width() + 30, canvas.view.viewport()->height() / 2.0);
    canvas.dragTo(beyond);
    ASSERT_TRUE(editor.isAutoscrolling());
    const double scrollBefore = canvas.view.horizontalScrollBar()->value();
    const double xBefore = vertex->x();
    // The step is called by hand instead of waiting for a timer, so exactly one step of 20 falls
    // between the two readings.
    editor.autoscrollStep();
    EXPECT_EQ(canvas.view.horizontalScrollBar()->value(), scrollBefore + 20);
    // No move event was sent: the pointer stays put while the canvas slides under it, and the
    // vertex must follow.
    EXPECT_GT(vertex->x(), xBefore);
    canvas.release(canvas.view.scrollOffset() + QPointF(canvas.view.viewport()->width() / 2.0, 10));
    EXPECT_FALSE(editor.isAutoscrolling());
    EXPECT_TRUE(editor.canUndoShape());
}
