#include "SurveyShellFixture.h"
#include "../model/PlanningTestSupport.h"

#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyBuilding.h"
#include "heatmapviews/ORShapeEditor.h"
#include "workspace/BriskenLevelAlignmentMode.h"
#include "workspace/BriskenShapeInstruments.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "workspace/ORBriskenAlignLevelView.h"
#include "mapcanvas/ORBriskenMapView.h"
#include "mapcanvas/BriskenWallEditor.h"
#include "projects/BriskenNewZoneWizard.h"
#include "BriskenWall.h"

#include <QMenu>
#include <QScrollArea>
#include <QPushButton>
#include <QToolButton>

using namespace shell_test;
using brisken_test::turnEventsUntil;

namespace {

// The main window's Edit menu over an open project; a planning one has the building "Depot" of
// the levels "Ground" and "Upper" (30 x 20 m plans).
class WorkspaceEditMenu : public SurveyShellFixture {
protected:
    QString writeBuildingProject()
    {
        auto project = planning_test::makeProject();
        project->setProjectName(QStringLiteral("Depot"));
        auto building = BriskenSurveyBuilding::create();
        building->setName(QStringLiteral("Depot"));
        building->setParentProject(project);
        project->setBuildings({ project->buildings().first(), building });
        for (const QString& name : { QStringLiteral("Ground"), QStringLiteral("Upper") }) {
            BriskenPredictiveSnapshotPtr plan;
            auto zone = plannedZone(name, &plan);
            building->addZone(zone);
        }
        const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("editmenu"))).filePath(QStringLiteral("Depot.briskp"));
        EXPECT_TRUE(project->saveProjectToPath(path)) << project->lastErrStr().toStdString();
        return path;
    }
    BriskenSurveyMainVisualizationView* openWorkspace(const QString& file)
    {
        return openWithKeys(file, [this](BriskenSurveyMainVisualizationView* workspace) {
            return life()->surveyMode() == 4 && workspace->isVisible() && workspace->activeZone();
        });
    }
    // A planning project of one zone "Hall" whose plan has two walls along y = 5 m.
    QString writeWalledProject()
    {
        auto project = planning_test::makeProject();
        project->setProjectName(QStringLiteral("Walled"));
        BriskenPredictiveSnapshotPtr plan;
        auto zone = plannedZone(QStringLiteral("Hall"), &plan);
        for (const auto& [from, to] : { std::pair { 3.0, 9.0 }, std::pair { 14.0, 20.0 } }) {
            auto wall = BriskenWall::create();
            wall->setStart(BriskenWallPoint::pointWithLocation(QPointF(from, 5)));
            wall->setEnd(BriskenWallPoint::pointWithLocation(QPointF(to, 5)));
            wall->setStartWidth(0.3);
            wall->setEndWidth(0.3);
            wall->setType(BriskenWall::TypeWall);
            zone->addWall(wall);
        }
        project->addZone(zone);
        const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("editmenu-walls"))).filePath(QStringLiteral("Walled.briskp"));
        EXPECT_TRUE(project->saveProjectToPath(path)) << project->lastErrStr().toStdString();
        return path;
    }
    bool chooseEdit(QAction* item) { return chooseFromWindowMenu(window(), window()->menuMainEdit, item); }
    void clickPlan(BriskenWorkspaceCanvas* canvas, QPointF metres)
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QPoint at = (canvas->shapeEditor().viewPointFromDataPoint(metres) - canvas->scrollOffset()).toPoint();
        QTest::mouseMove(canvas->viewport(), at);
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, at);
    }
};

} // namespace

TEST_F(WorkspaceEditMenu, UndoAndRedoReachTheShapesBeingEdited)
{
    start();
    BriskenSurveyMainVisualizationView* workspace = openWorkspace(writeSurvey());
    ASSERT_NE(workspace, nullptr);
    // No toolbar button of another mode stands alone as a window of its own.
    EXPECT_EQ(QApplication::activeWindow(), window());
    const auto zone = workspace->activeZone();
    BriskenShapeInstruments* shapes = workspace->shapeInstruments;
    shapes->beginCropPathEditing();
    ASSERT_TRUE(shapes->isShapeEditing());
    // The shapes take the keyboard, and with it the Edit menu.
    EXPECT_EQ(QApplication::focusWidget(), workspace->visualizationView);
    EXPECT_FALSE(window()->menuItemEditUndo->isEnabled());

    clickPlan(workspace->visualizationView, { 2, 2 });
    clickPlan(workspace->visualizationView, { 10, 8 });
    ASSERT_EQ(zone->cropPaths()->size(), 2); // the rectangle, and the next one begun
    // Drawn, so undoable: the item follows without the menu being opened.
    EXPECT_TRUE(window()->menuItemEditUndo->isEnabled());

    ASSERT_TRUE(chooseEdit(window()->menuItemEditUndo));
    EXPECT_TRUE(zone->cropPaths()->isEmpty());
    EXPECT_TRUE(shapes->isShapeEditing());
    EXPECT_TRUE(shapes->buttonCropRedo->isEnabled());
    ASSERT_TRUE(chooseEdit(window()->menuItemEditRedo));
    ASSERT_EQ(zone->cropPaths()->size(), 1);
    EXPECT_FALSE(chooseEdit(window()->menuItemEditRedo));

    // Copy and Paste act on the shape selected.
    QTest::mouseClick(shapes->buttonCropSelect, Qt::LeftButton);
    clickPlan(workspace->visualizationView, { 5, 5 });
    ASSERT_TRUE(workspace->visualizationView->shapeEditor().activeShape());
    ASSERT_TRUE(chooseEdit(window()->menuItemEditCopy));
    ASSERT_TRUE(chooseEdit(window()->menuItemEditPaste));
    EXPECT_EQ(zone->cropPaths()->size(), 2);

    // Applied: the shapes' history is gone, and Undo is the snapshot's again (it has none).
    QTest::mouseClick(shapes->buttonCropApply, Qt::LeftButton);
    EXPECT_FALSE(shapes->isShapeEditing());
    EXPECT_FALSE(chooseEdit(window()->menuItemEditUndo));
    EXPECT_EQ(zone->cropPaths()->size(), 2);
}

TEST_F(WorkspaceEditMenu, UndoAndRedoReachTheAlignmentOfALevel)
{
    start();
    BriskenSurveyMainVisualizationView* workspace = openWorkspace(writeBuildingProject());
    ASSERT_NE(workspace, nullptr);
    const auto upper = workspace->projectData()->zoneWithName(QStringLiteral("Upper"));
    BriskenLevelAlignmentMode& mode = workspace->levelAlignment();
    mode.alignLevel(upper);
    ASSERT_TRUE(workspace->isAligning());
    ORBriskenAlignLevelView* view = mode.view();
    ASSERT_TRUE(turnEventsUntil([&] { return QApplication::focusWidget() == view; }));
    const QPointF start = view->alignPoint();
    EXPECT_FALSE(window()->menuItemEditUndo->isEnabled());

    // Two moved steps, taken back and forth through the menu.
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(view->undoStepCount(), 2);
    EXPECT_TRUE(window()->menuItemEditUndo->isEnabled());
    ASSERT_TRUE(chooseEdit(window()->menuItemEditUndo));
    EXPECT_NEAR(view->alignPoint().x(), start.x() + 0.5, 1e-9);
    EXPECT_NEAR(view->alignPoint().y(), start.y(), 1e-9);
    EXPECT_TRUE(mode.buttonAlignLevelsRedo->isEnabled());
    ASSERT_TRUE(chooseEdit(window()->menuItemEditUndo));
    EXPECT_EQ(view->alignPoint(), start);
    EXPECT_FALSE(chooseEdit(window()->menuItemEditUndo));
    ASSERT_TRUE(chooseEdit(window()->menuItemEditRedo));
    EXPECT_NEAR(view->alignPoint().x(), start.x() + 0.5, 1e-9);
    // Nothing to copy or paste while aligning.
    EXPECT_FALSE(chooseEdit(window()->menuItemEditCopy));

    QTest::mouseClick(mode.buttonAlignLevelsApply, Qt::LeftButton);
    EXPECT_FALSE(workspace->isAligning());
    EXPECT_NEAR(upper->alignPoint().x(), start.x() + 0.5, 1e-9);
}

// While the walls of a zone are edited, the Edit menu acts on them as their keys do: Select All,
// Copy, Paste, Cut, Delete, Undo and Redo, each chosen from the open menu.
TEST_F(WorkspaceEditMenu, EveryItemActsOnTheWallsBeingEdited)
{
    start();
    BriskenSurveyMainVisualizationView* workspace = openWorkspace(writeWalledProject());
    ASSERT_NE(workspace, nullptr);
    ASSERT_TRUE(turnEventsUntil([&] { return window()->buttonToolbarEditZone->isVisible() && window()->buttonToolbarEditZone->isEnabled(); }));
    QTest::mouseClick(window()->buttonToolbarEditZone, Qt::LeftButton);
    BriskenNewZoneWizard* wizard = window()->findChild<BriskenNewZoneWizard*>();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(turnEventsUntil([&] {
        return life()->surveyMode() == 3 && wizard->isVisible() && wizard->step() == BriskenNewZoneWizard::StepWalls;
    }));
    ORBriskenMapView* map = wizard->mapView();
    const auto zone = wizard->zone();
    ASSERT_TRUE(zone);
    ASSERT_EQ(zone->walls()->size(), 2);
    const auto wallCount = [&] { return zone->walls()->size(); };

    // A click on a wall selects it and gives the map the keyboard.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const auto viewportPoint = [&](QPointF metres) {
        return (map->editor().geometry.viewPointFromDataPoint(metres) - map->scrollOffset()).toPoint();
    };
    QTest::mouseMove(map->viewport(), viewportPoint({ 6, 5 }));
    QTest::mouseClick(map->viewport(), Qt::LeftButton, {}, viewportPoint({ 6, 5 }));
    ASSERT_EQ(map->editor().selectedWalls().size(), 1);

    // A click on the walls sidebar's free area takes the keyboard from the map; the menu still
    // acts on the walls.
    auto* sidebar = wizard->findChild<QScrollArea*>(QStringLiteral("wallsInspectorScroll"));
    ASSERT_NE(sidebar, nullptr);
    QWidget* sidebarFree = sidebar->viewport()->childAt(sidebar->viewport()->rect().bottomLeft() + QPoint(2, -2));
    if (!sidebarFree)
        sidebarFree = sidebar->viewport();
    QTest::mouseClick(sidebarFree, Qt::LeftButton, {}, sidebarFree->mapFrom(sidebar->viewport(), sidebar->viewport()->rect().bottomLeft() + QPoint(2, -2)));
    ASSERT_TRUE(turnEventsUntil([&] { return QApplication::focusWidget() == sidebar; }));
    EXPECT_EQ(map->editor().selectedWalls().size(), 1);
    ASSERT_TRUE(chooseEdit(window()->menuItemEditSelectAll));
    EXPECT_EQ(map->editor().selectedWalls().size(), 2);
    ASSERT_TRUE(chooseEdit(window()->menuItemEditCopy));
    ASSERT_TRUE(chooseEdit(window()->menuItemEditPaste));
    EXPECT_EQ(wallCount(), 4);
    ASSERT_TRUE(chooseEdit(window()->menuItemEditUndo));
    EXPECT_EQ(wallCount(), 2);
    ASSERT_TRUE(chooseEdit(window()->menuItemEditRedo));
    EXPECT_EQ(wallCount(), 4);

    ASSERT_TRUE(chooseEdit(window()->menuItemEditSelectAll));
    ASSERT_TRUE(chooseEdit(window()->menuItemEditCut));
    EXPECT_EQ(wallCount(), 0);
    ASSERT_TRUE(chooseEdit(window()->menuItemEditPaste));
    EXPECT_EQ(wallCount(), 4);
    ASSERT_TRUE(chooseEdit(window()->menuItemEditDelete));
    EXPECT_EQ(wallCount(), 0);
    // Nothing left to select, cut or delete.
    EXPECT_FALSE(chooseEdit(window()->menuItemEditSelectAll));
    EXPECT_FALSE(chooseEdit(window()->menuItemEditDelete));
    ASSERT_TRUE(chooseEdit(window()->menuItemEditUndo));
    EXPECT_EQ(wallCount(), 4);
}
