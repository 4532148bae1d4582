// Modes switched through the program's own main window: a reopened survey resumes scanning with
// the toolbar following the map; the project toolbar's buttons say what they do; Ctrl+Q quits
// from a planning project.
#include "SurveyShellFixture.h"
#include "../model/PlanningTestSupport.h"
#include "../report/ReportTestSupport.h"

#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"
#include "mapcanvas/ORBriskenMapView.h"
#include "planning/ORWallsInspector.h"
#include "projects/BriskenNewZoneWizard.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace shell_test;
using brisken_test::turnEventsUntil;

namespace {

class ZoneEditShell : public SurveyShellFixture {
protected:
    // Opens the file with File > Import Project... (Ctrl+O) and waits for the workspace.
    BriskenSurveyMainVisualizationView* openFile(const QString& file)
    {
        return openWithKeys(file, [this](BriskenSurveyMainVisualizationView* workspace) {
            return life()->surveyMode() >= 4 && workspace->isVisible() && workspace->activeSnapshot();
        });
    }
    // A planning project of one 30 x 20 m level, "Office", with one access point at (7.5, 10) m.
    QString writePlanningProject()
    {
        auto project = planning_test::makeProject();
        project->setProjectName(QStringLiteral("Office plan"));
        auto zone = mappedZone(QStringLiteral("Office"), {});
        project->addZone(zone);
        auto plan = BriskenPredictiveSnapshot::create();
        plan->setName(QStringLiteral("Plan"));
        zone->addSnapshot(plan);
        auto router = planning_test::makeRouter(1, QStringLiteral("AP 1"));
        router->setPosition(QPointF(7.5, 10));
        router->setHeight(2.5);
        plan->addRouter(router);
        // The project gives the radio its address; the heat map is of the radio chosen.
        plan->setSelectedNetworksBSSIDs(QStringList {plan->bssidForRouter(router)});
        EXPECT_TRUE(router->checked());
        const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("zone-edit"))).filePath(QStringLiteral("Office plan.briskp"));
        EXPECT_TRUE(project->saveProjectToPath(path)) << project->lastErrStr().toStdString();
        return path;
    }
};

// Opens the canvas's menu at its centre and chooses the item titled `title`.
bool zoneEditChooseFromCanvasMenu(BriskenWorkspaceCanvas* canvas, const QString& title)
{
    // The canvas pops its menu up without waiting, and only once the tool of the mode shown is in
    // place, which on a busy machine can be some turns after the mode changed: ask until it shows.
    const QPoint at = canvas->viewport()->rect().center();
    QMenu* menu = nullptr;
    const bool shown = turnEventsUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas->viewport()->mapToGlobal(at));
            QApplication::sendEvent(canvas->viewport(), &event);
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        }
        return menu != nullptr;
    });
    if (!shown)
        return false;
    for (QAction* action : menu->actions()) {
        if (action->text() == title && action->isEnabled()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    }
    menu->close();
    return false;
}

} // namespace

TEST_F(ZoneEditShell, AReopenedSurveyResumesScanningWithTheToolbarFollowing)
{
    start();
    report_test::Fixture f = report_test::makeFixture(false);
    const QString file = QDir(brisken_test::makeTempFolder(QStringLiteral("resume"))).filePath(QStringLiteral("Harbour Office.brisku"));
    ASSERT_TRUE(f.project->saveProjectToPath(file)) << f.project->lastErrStr().toStdString();
    BriskenSurveyMainVisualizationView* workspace = openFile(file);
    ASSERT_NE(workspace, nullptr);
    auto* canvas = workspace->visualizationView;
    // Opened with its heat map; the toolbar offers Resume scanning, not Heatmaps.
    ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() == 5u && window()->buttonToolbarEditSnapshot->isVisible(); }));
    EXPECT_EQ(canvas->visualizationViewMode(), ORBriskenVisualizationView::ModeHeatmap);
    EXPECT_FALSE(window()->toolbarContains(window()->toolbarItemButtonBuildHeatmap));
    EXPECT_EQ(window()->buttonToolbarEditSnapshot->text(), QStringLiteral("Resume scanning"));

    // Resume scanning: the map measures again and the toolbar offers Heatmaps, labelled.
    QTest::mouseClick(window()->buttonToolbarEditSnapshot, Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() == 4u; }));
    EXPECT_EQ(canvas->visualizationViewMode(), ORBriskenVisualizationView::ModeEdit);
    ASSERT_TRUE(turnEventsUntil([&] { return window()->buttonToolbarBuildHeatmap->isVisible(); }));
    EXPECT_EQ(window()->buttonToolbarBuildHeatmap->text(), QStringLiteral("Heatmaps"));
    EXPECT_EQ(window()->buttonToolbarBuildHeatmap->toolTip(), QStringLiteral("Generate heatmaps"));
    EXPECT_EQ(window()->buttonToolbarSurveyExport->text(), QStringLiteral("Export report..."));
    EXPECT_EQ(window()->buttonToolbarSurveyExport->toolTip(), QStringLiteral("Export project report"));

    // The canvas's own menu does the same both ways.
    ASSERT_TRUE(zoneEditChooseFromCanvasMenu(canvas, QStringLiteral("Heatmaps")));
    ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() == 5u; }));
    EXPECT_EQ(canvas->visualizationViewMode(), ORBriskenVisualizationView::ModeHeatmap);
    EXPECT_TRUE(window()->toolbarContains(window()->toolbarItemButtonEditSnapshot));
    ASSERT_TRUE(zoneEditChooseFromCanvasMenu(canvas, QStringLiteral("Resume scanning")));
    ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() == 4u; }));
    EXPECT_EQ(canvas->visualizationViewMode(), ORBriskenVisualizationView::ModeEdit);
    EXPECT_TRUE(window()->toolbarContains(window()->toolbarItemButtonBuildHeatmap));
}

TEST_F(ZoneEditShell, CtrlQQuitsFromAnOpenPlanningProject)
{
    start();
    BriskenSurveyMainVisualizationView* workspace = openFile(writePlanningProject());
    ASSERT_NE(workspace, nullptr);
    ASSERT_EQ(h.app->currentMode(), 2u);
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window(), brisken_test::eventCeilingMs()));
    // Where the focus is after opening (the header's zone pop-up), as a user would press it.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(turnEventsUntil([&] { return !window()->isVisible(); }));
}
