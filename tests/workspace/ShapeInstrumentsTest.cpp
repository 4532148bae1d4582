/*
 * Exercises the editing of floor cutouts and crop areas in a real, shown workspace. Positions are
 * given in metres, turned into viewport pixels and sent as mouse events to the canvas, while tool
 * buttons and keys choose the tool, undo, redo, cancel or apply. Results are read back from the
 * zone itself, because the shapes being edited are already in its lists, including a rectangle
 * that has only been begun. Shapes drawn or dragged with the mouse are compared with a tolerance,
 * since positions are rounded to whole pixels.
 */
#include "WorkspaceTestSupport.h"

#include "model/BriskenFloorOverlap.h"
#include "workspace/BriskenShapeInstruments.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "heatmapviews/ORShapeEditor.h"
#include "values/WSPath.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A closed square with its corner of least x and y at (x, y), in metres; (4, 4, 3) has the
// bounding rectangle from 4 to 7 both ways.
WSPathPtr shapeInstrumentsSquare(double x, double y, double side)
{
    auto path = WSPath::pathWithPoints({ WSPoint::pointWithXY(x, y), WSPoint::pointWithXY(x + side, y),
                                         WSPoint::pointWithXY(x + side, y + side), WSPoint::pointWithXY(x, y + side) });
    path->closePath();
    return path;
}

// Gives each test a fresh workspace with a survey project loaded. canvas and instruments are plain
// pointers taken from the workspace and are good only while it lives; workspace is declared after
// made, so it is destroyed first.
class ShapeInstrumentsWorkspace : public ::testing::Test {
protected:
    void SetUp() override
    {
        brisken_test::testHome();
        workspace = BriskenSurveyMainVisualizationView::surveyMainVisualizationView();
        workspace->resize(1000, 700);
        workspace->show();
        // A fatal failure here makes GoogleTest skip the test body, so the pointers set below are
        // never used while null.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace.get(), brisken_test::eventCeilingMs()));
        made = workspace_test::makeSurveyProject(0.5);
        workspace->setProjectData(made.project);
        // Cleared after loading, so that a set flag later in a test comes from the test's own
        // edits.
        workspace->document().setIsSurveyHasChanges(false);
        canvas = workspace->visualizationView;
        instruments = workspace->shapeInstruments;
    }
    // Maps metres to content coordinates, takes off the scrolling and rounds to a pixel. The
    // result depends on the canvas's current size and scroll, so work it out just before use, not
    // ahead of a layout change.
    QPoint viewportPoint(QPointF metres)
    {
        return (canvas->shapeEditor().viewPointFromDataPoint(metres) - canvas->scrollOffset()).toPoint();
    }
    void clickAt(QPointF metres)
    {
        // Headers swap when editing starts; the canvas takes its new size before it is aimed at.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QTest::mouseMove(canvas->viewport(), viewportPoint(metres));
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, viewportPoint(metres));
    }
    // Chooses the item of the canvas's own menu at the plan's centre.
    void chooseCanvasMenuItem(const QString& title)
    {
        // The caller owns the returned menu; the action is triggered while the menu is still
        // alive.
        std::unique_ptr<QMenu> menu(canvas->contextMenuForViewPoint(canvas->mapRect().center()));
        ASSERT_TRUE(menu);
        for (QAction* action : menu->actions())
            if (action->text() == title) {
                action->trigger();
                return;
            }
        // Like the assertion above, this leaves only the helper and not the calling test, so
        // callers must check that the command took effect.
        FAIL() << "no item " << title.toStdString();
    }

    workspace_test::SurveyProject made;
    std::shared_ptr<BriskenSurveyMainVisualizationView> workspace;
    BriskenWorkspaceCanvas* canvas = nullptr;
    BriskenShapeInstruments* instruments = nullptr;
};

} // namespace

TEST_F(ShapeInstrumentsWorkspace, CutoutEditingFromTheCanvasMenuShowsOverlapCutoutAndCancelRestoresTheCutouts)
{
    made.zone->setFloor(BriskenFloorOverlap::create());
    made.zone->floor()->setCutouts(QList<WSPathPtr> { shapeInstrumentsSquare(4, 4, 3) });
    canvas->setShowFloorCutouts(true);
    chooseCanvasMenuItem(QStringLiteral("Cutout Editing"));
    ASSERT_TRUE(instruments->isShapeEditing());
    EXPECT_TRUE(instruments->header()->isVisible());
    EXPECT_FALSE(workspace->mainHeaderView->isVisible());
    EXPECT_EQ(instruments->labelShapeEdit->text(), QStringLiteral("Overlap Cutout"));
    // With a cutout already there, editing starts in select mode.
    EXPECT_TRUE(instruments->buttonCropSelect->isChecked());

    QTest::mouseClick(instruments->buttonCropRect, Qt::LeftButton);
    EXPECT_TRUE(instruments->buttonCropRect->isChecked());
    clickAt({ 12, 3 });
    clickAt({ 16, 8 });
    ASSERT_EQ(made.zone->floor()->cutouts()->size(), 3); // the square, the rectangle, the next one begun
    QTest::mouseClick(instruments->buttonCropCancel, Qt::LeftButton);
    EXPECT_FALSE(instruments->isShapeEditing());
    ASSERT_EQ(made.zone->floor()->cutouts()->size(), 1);
    // Compared without a pixel tolerance, as the square was set directly and Cancel must bring
    // back its own coordinates.
    EXPECT_EQ(made.zone->floor()->cutouts()->first()->boundingRect(), QRectF(4, 4, 3, 3));
    EXPECT_FALSE(instruments->header()->isVisible());
    EXPECT_TRUE(workspace->mainHeaderView->isVisible());
    // The change mark stays set even though the cutouts were restored.
    EXPECT_TRUE(workspace->isSurveyHasChanges());
}

TEST_F(ShapeInstrumentsWorkspace, ACropAreaDrawnUndoneRedoneAndAppliedStaysOnTheZoneAndMarksTheChange)
{
    instruments->beginCropPathEditing();
    ASSERT_TRUE(instruments->isShapeEditing());
    EXPECT_EQ(instruments->labelShapeEdit->text(), QStringLiteral("Crop heatmap area"));
    EXPECT_TRUE(instruments->buttonCropRect->isChecked()); // an empty area starts drawing rectangles
    EXPECT_FALSE(instruments->buttonCropUndo->isEnabled());
    clickAt({ 2, 2 });
    clickAt({ 10, 8 });
    EXPECT_TRUE(workspace->isSurveyHasChanges());
    ASSERT_TRUE(instruments->buttonCropUndo->isEnabled());
    QTest::mouseClick(instruments->buttonCropUndo, Qt::LeftButton);
    // Undo takes away the finished rectangle and leaves no begun one behind either.
    EXPECT_TRUE(made.zone->cropPaths()->isEmpty());
    ASSERT_TRUE(instruments->buttonCropRedo->isEnabled());
    QTest::mouseClick(instruments->buttonCropRedo, Qt::LeftButton);
    ASSERT_EQ(made.zone->cropPaths()->size(), 1);
    QTest::mouseClick(instruments->buttonCropApply, Qt::LeftButton);
    EXPECT_FALSE(instruments->isShapeEditing());
    ASSERT_EQ(made.zone->cropPaths()->size(), 1);
    const QRectF area = made.zone->cropPaths()->first()->boundingRect();
    EXPECT_NEAR(area.left(), 2, 0.05);
    // y grows downwards, so bottom is the larger y: the clicks at y 2 and 8 give 8. The tolerance
    // covers the rounding of the clicks to pixels.
    EXPECT_NEAR(area.bottom(), 8, 0.05);
}

TEST_F(ShapeInstrumentsWorkspace, ResetLeavesNoShapesWithSelectOnAndEscapeDropsTheRectangleBegun)
{
    made.zone->setCropPaths(QList<WSPathPtr> { shapeInstrumentsSquare(2, 2, 4) });
    instruments->beginCropPathEditing();
    QTest::mouseClick(instruments->buttonCropReset, Qt::LeftButton);
    EXPECT_TRUE(made.zone->cropPaths()->isEmpty());
    EXPECT_TRUE(instruments->buttonCropSelect->isChecked());
    EXPECT_TRUE(workspace->isSurveyHasChanges());
    // Reset is itself an undoable step, so the square comes back.
    QTest::mouseClick(instruments->buttonCropUndo, Qt::LeftButton);
    EXPECT_EQ(made.zone->cropPaths()->size(), 1);

    QTest::mouseClick(instruments->buttonCropRect, Qt::LeftButton);
    clickAt({ 12, 3 });
    // One click is enough to put a begun rectangle in the zone's list, next to the square.
    EXPECT_EQ(made.zone->cropPaths()->size(), 2);
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_EQ(made.zone->cropPaths()->size(), 1);

    // The selected shape duplicated by its key, and the duplicate undone by Undo's key.
    QTest::mouseClick(instruments->buttonCropSelect, Qt::LeftButton);
    // Inside the square, which spans 2 to 6 both ways.
    clickAt({ 4, 4 });
    ASSERT_EQ(canvas->shapeEditor().activeShape(), made.zone->cropPaths()->first());
    QTest::keyClick(canvas, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(made.zone->cropPaths()->size(), 2);
    // The duplicate is shifted by 0.1 from the original's left edge at 2. No mouse position is
    // involved, so the tolerance is tiny.
    EXPECT_NEAR(made.zone->cropPaths()->last()->boundingRect().left(), 2.1, 1e-9);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(made.zone->cropPaths()->size(), 1);
}

// Esc, Ctrl+Z and the Undo button in the middle of dragging a shape, a vertex or an edge put the
// shapes back as they were before the press: nothing is stored, the history is as it was, and the
// rest of the held gesture moves nothing. A finished drag is one undo step.
TEST_F(ShapeInstrumentsWorkspace, EscOrUndoDuringAShapeDragPutsItBackWithoutAnUndoStep)
{
    made.zone->setCropPaths(QList<WSPathPtr> { shapeInstrumentsSquare(2, 2, 4) });
    instruments->beginCropPathEditing();
    ASSERT_TRUE(instruments->buttonCropSelect->isChecked());
    auto& shapes = canvas->shapeEditor();
    // Presses without releasing, so that a test can act in the middle of the gesture. Pending
    // events go first, because a layout change would move the pixel aimed at.
    const auto press = [&](QPointF metres) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, viewportPoint(metres));
    };
    // Moves in four equal steps and leaves the button down: from (4, 4) by (1, 0) it passes x =
    // 4.25, 4.5, 4.75 and 5. The divisor must stay 4.0, since integer division would give 0 for
    // the first three steps.
    const auto dragThrough = [&](QPointF from, QPointF by) {
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(canvas->viewport(), viewportPoint(from + by * (i / 4.0)));
    };
    // Reads the zone's list anew on each call, so it stays right even if an undo or cancel puts
    // another path object there.
    const auto outline = [&] { return made.zone->cropPaths()->first()->boundingRect(); };
    const auto pointCount = [&] { return made.zone->cropPaths()->first()->pointsCount(); };

    // One finished drag of the body first, so that there is a history to keep intact.
    press({ 4, 4 });
    dragThrough({ 4, 4 }, { 1, 0 });
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, viewportPoint({ 5, 4 }));
    // The square now spans x 3 to 7 and y 2 to 6; the grab points below are chosen on that
    // outline.
    ASSERT_NEAR(outline().left(), 3, 0.05);
    ASSERT_EQ(shapes.undoPosition(), 1u);
    const QRectF before = outline();

    struct Cancel {
        const char* what;
        std::function<void()> act;
    };
    // Each acts while the left button is still held on the canvas.
    const std::vector<Cancel> cancels = {
        { "Esc", [&] { QTest::keyClick(canvas, Qt::Key_Escape); } },
        { "Ctrl+Z", [&] { QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier); } },
        { "the Undo button", [&] { QTest::mouseClick(instruments->buttonCropUndo, Qt::LeftButton); } },
    };
    struct Held {
        const char* what;
        QPointF at;
        QPointF by; // outwards, so the outline grows or moves
    };
    // On the moved square, (5, 4) is inside, (7, 6) is the corner of greatest x and y, and (5, 2)
    // is the middle of the edge with the least y.
    const std::vector<Held> helds = { { "the body", { 5, 4 }, { 1.5, 1.5 } },
                                      { "a vertex", { 7, 6 }, { 1.5, 1.5 } },
                                      { "an edge", { 5, 2 }, { 0.5, -1.5 } } };
    // Nine combinations share one starting outline, so each must restore it fully or the next
    // round grabs at the wrong place.
    for (const Held& held : helds) {
        for (const Cancel& cancel : cancels) {
            SCOPED_TRACE(std::string(held.what) + ", " + cancel.what);
            canvas->setFocus();
            press(held.at);
            dragThrough(held.at, held.by);
            // Proves the drag really changed the shape; otherwise the comparison after the cancel
            // would pass without testing anything.
            ASSERT_NE(outline(), before);
            EXPECT_TRUE(instruments->buttonCropUndo->isEnabled());
            EXPECT_FALSE(instruments->buttonCropRedo->isEnabled());
            cancel.act();
            EXPECT_EQ(outline(), before);
            // The bounding rectangle alone would not reveal an extra point left lying on an edge.
            EXPECT_EQ(pointCount(), 4);
            // Continues the gesture from where it was cancelled. For the body that is (6.5, 5.5)
            // on to (7.25, 6.25), where the button is released; neither the moves nor the release
            // may touch the shape.
            dragThrough(held.at + held.by, held.by / 2);
            QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, viewportPoint(held.at + held.by * 1.5));
            EXPECT_EQ(outline(), before);
            EXPECT_EQ(pointCount(), 4);
            // Still 1: the cancel must use up the undo command, not also take back the finished
            // drag made at the start, and the release must not add a step.
            EXPECT_EQ(shapes.undoPosition(), 1u);
            EXPECT_EQ(shapes.undoStateCount(), 1u);
            EXPECT_TRUE(instruments->buttonCropUndo->isEnabled());
            EXPECT_FALSE(instruments->buttonCropRedo->isEnabled());
        }
    }

    // A vertex drag after the cancelled ones is one step: Undo goes to before it, Redo to the drop.
    press({ 7, 6 });
    dragThrough({ 7, 6 }, { 1, 1 });
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, viewportPoint({ 8, 7 }));
    // The dropped outline is kept as measured, so that Redo is held to the very same rectangle and
    // not just to the aimed corner (8, 7).
    const QRectF dropped = outline();
    ASSERT_NEAR(dropped.right(), 8, 0.05);
    QTest::mouseClick(instruments->buttonCropUndo, Qt::LeftButton);
    EXPECT_EQ(outline(), before);
    ASSERT_TRUE(instruments->buttonCropRedo->isEnabled());
    QTest::mouseClick(instruments->buttonCropRedo, Qt::LeftButton);
    EXPECT_EQ(outline(), dropped);
}
