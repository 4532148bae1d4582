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

namespace {

WSPathPtr shapeInstrumentsSquare(double x, double y, double side)
{
    auto path = WSPath::pathWithPoints({ WSPoint::pointWithXY(x, y), WSPoint::pointWithXY(x + side, y),
                                         WSPoint::pointWithXY(x + side, y + side), WSPoint::pointWithXY(x, y + side) });
    path->closePath();
    return path;
}

class ShapeInstrumentsWorkspace : public ::testing::Test {
protected:
    void SetUp() override
    {
        brisken_test::testHome();
        workspace = BriskenSurveyMainVisualizationView::surveyMainVisualizationView();
        workspace->resize(1000, 700);
        workspace->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace.get(), brisken_test::eventCeilingMs()));
        made = workspace_test::makeSurveyProject(0.5);
        workspace->setProjectData(made.project);
        workspace->setIsSurveyHasChanges(false);
        canvas = workspace->visualizationView;
        instruments = workspace->shapeInstruments;
    }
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
        std::unique_ptr<QMenu> menu(canvas->contextMenuForViewPoint(canvas->mapRect().center()));
        ASSERT_TRUE(menu);
        for (QAction* action : menu->actions())
            if (action->text() == title) {
                action->trigger();
                return;
            }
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
    EXPECT_TRUE(instruments->buttonCropSelect->isChecked());

    QTest::mouseClick(instruments->buttonCropRect, Qt::LeftButton);
    EXPECT_TRUE(instruments->buttonCropRect->isChecked());
    clickAt({ 12, 3 });
    clickAt({ 16, 8 });
    ASSERT_EQ(made.zone->floor()->cutouts()->size(), 3); // the square, the rectangle, the next one begun
    QTest::mouseClick(instruments->buttonCropCancel, Qt::LeftButton);
    EXPECT_FALSE(instruments->isShapeEditing());
    ASSERT_EQ(made.zone->floor()->cutouts()->size(), 1);
    EXPECT_EQ(made.zone->floor()->cutouts()->first()->boundingRect(), QRectF(4, 4, 3, 3));
    EXPECT_FALSE(instruments->header()->isVisible());
    EXPECT_TRUE(workspace->mainHeaderView->isVisible());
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
    EXPECT_TRUE(made.zone->cropPaths()->isEmpty());
    ASSERT_TRUE(instruments->buttonCropRedo->isEnabled());
    QTest::mouseClick(instruments->buttonCropRedo, Qt::LeftButton);
    ASSERT_EQ(made.zone->cropPaths()->size(), 1);
    QTest::mouseClick(instruments->buttonCropApply, Qt::LeftButton);
    EXPECT_FALSE(instruments->isShapeEditing());
    ASSERT_EQ(made.zone->cropPaths()->size(), 1);
    const QRectF area = made.zone->cropPaths()->first()->boundingRect();
    EXPECT_NEAR(area.left(), 2, 0.05);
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
    QTest::mouseClick(instruments->buttonCropUndo, Qt::LeftButton);
    EXPECT_EQ(made.zone->cropPaths()->size(), 1);

    QTest::mouseClick(instruments->buttonCropRect, Qt::LeftButton);
    clickAt({ 12, 3 });
    EXPECT_EQ(made.zone->cropPaths()->size(), 2);
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_EQ(made.zone->cropPaths()->size(), 1);

    // The selected shape duplicated by its key, and the duplicate undone by Undo's key.
    QTest::mouseClick(instruments->buttonCropSelect, Qt::LeftButton);
    clickAt({ 4, 4 });
    ASSERT_EQ(canvas->shapeEditor().activeShape(), made.zone->cropPaths()->first());
    QTest::keyClick(canvas, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(made.zone->cropPaths()->size(), 2);
    EXPECT_NEAR(made.zone->cropPaths()->last()->boundingRect().left(), 2.1, 1e-9);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(made.zone->cropPaths()->size(), 1);
}
