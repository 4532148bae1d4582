/*
 * Checks that edits made in Get Info show up in the rest of the workspace: the outline, the zone
 * panel, the header pop-ups and the count of heat-map rebuilds. Each test builds a planning
 * project in memory, shows it in a workspace and opens Get Info through an opener that runs the
 * edit while the window exists. Afterwards it reads the workspace's own widgets. The second test
 * also goes through the question asked when a ceiling is lowered below an access point.
 */
#include "../model/PlanningTestSupport.h"
#include "TestSupport.h"
#include "WorkspaceTestSupport.h"

#include "BriskenAlert.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"
#include "BriskenSurveyBuilding.h"
#include "projects/BriskenGetInfoDetailViews.h"
#include "projects/BriskenGetInfoWindow.h"
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"
#include "workspace/BriskenZoneInfoPanel.h"
#include "workspace/BriskenZonePanelValues.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Selecting everything first makes the typed text replace the old value instead of joining it.
// Return then commits the edit.
void getInfoSidebarType(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

}

// Get Info of the open project edits through the same operations as the sidebar: what the
// sidebar, the zone panel and the header show follows, and a slab change makes the heat map again.
TEST(GetInfoThroughSidebar, EditsReachTheOutlineThePanelAndTheHeader)
{
    auto project = planning_test::makeProject();
    auto building = BriskenSurveyBuilding::create();
    building->setName(QStringLiteral("Main"));
    building->setParentProject(project);
    // The list is replaced as a whole, so the building the project came with is passed along
    // again; leaving it out would drop it from the project.
    project->setBuildings({ project->buildings().first(), building });
    for (const char* name : { "Ground", "First" }) {
        auto level = planning_test::makePlanningZone(QString::fromLatin1(name));
        auto slab = BriskenFloorOverlap::create();
        slab->setThickness(0.3);
        slab->setAbsorbtion(2.0);
        slab->setReflection(0.2);
        level->setFloor(slab);
        auto plan = BriskenPredictiveSnapshot::create();
        plan->setName(QString::fromLatin1(name) + QStringLiteral(" plan"));
        level->addSnapshot(plan);
        building->addZone(level);
    }
    const auto first = project->zoneWithName(QStringLiteral("First"));

    workspace_test::ShownWorkspace shown;
    BriskenSurveyMainVisualizationView& workspace = shown.view;
    workspace.setProjectData(project);
    // The level about to be edited must be the one shown, or the header and panel would have
    // nothing to follow.
    workspace.document().selectZoneWithName(QStringLiteral("First"));
    auto* sidebar = workspace.sidebarController()->sidebar();
    BriskenProjectSidebar* outline = sidebar->projectSidebar();
    BriskenZoneInfoPanel* panel = sidebar->zoneInfoPanel();
    // The slab row of the level shows the slab in the panel.
    const QModelIndex slabRow = outline->model().indexForSlab(first);
    QTest::mouseClick(outline->outline()->viewport(), Qt::LeftButton, {}, outline->outline()->visualRect(slabRow).center());
    // Without the slab in the panel, the later look at its absorption field would prove nothing.
    ASSERT_TRUE(panel->isShowingSlab());
    int rebuilds = 0;
    // The handler already installed is kept and called from the counting one. Replacing it
    // outright would cut the panel off from whatever was listening, and the test would no longer
    // run the real path.
    const auto rebuild = panel->heatmapInputChanged;
    panel->heatmapInputChanged = [&] {
        ++rebuilds;
        if (rebuild)
            rebuild();
    };

    // Installs a fresh opener for each edit and checks that it ran. The window is gone when this
    // returns, so what is checked afterwards is the workspace alone.
    auto open = [&](const BriskenOpenProjectObject& object, const std::function<void(BriskenGetInfoWindowController&)>& use) {
        bool opened = false;
        BriskenSurveyMainVisualizationView::setGetInfoOpener([&](const auto& info, const auto& selection, bool metric, bool editable, auto* delegate) {
            BriskenGetInfoWindowController window(info, selection, metric, editable);
            window.setDelegate(delegate);
            window.showWindow();
            QApplication::setActiveWindow(&window);
            use(window);
            opened = true;
        });
        workspace.showProjectInfoWindowSelectObject(object);
        EXPECT_TRUE(opened);
    };

    // The slab: the panel shows what the window stored, and the heat map is made again.
    open(first->floor(), [&](BriskenGetInfoWindowController& window) {
        auto* view = dynamic_cast<BriskenFloorOverlapDetailView*>(window.currentDetailView());
        ASSERT_NE(view, nullptr);
        getInfoSidebarType(view->absorptionField(), QStringLiteral("96"));
    });
    // The stored number is not fixed here, just that it moved away from 2.0. The panel's text is
    // then worked out from whatever the slab holds, with four significant digits, so the two must
    // agree.
    EXPECT_NE(first->floor()->absorbtion(), 2.0);
    EXPECT_EQ(panel->absorptionField()->text(),
              QString::number(BriskenZonePanelValues::absorptionForDisplay(first->floor()->absorbtion(), true), 'g', 4));
    // One edit makes one rebuild: zero would leave an old picture on screen, and two would mean
    // the change was announced twice.
    EXPECT_EQ(rebuilds, 1);

    // The level's name: the outline and the header follow.
    open(first, [&](BriskenGetInfoWindowController& window) { getInfoSidebarType(window.currentDetailView()->nameField(), QStringLiteral("Upper")); });
    EXPECT_EQ(first->name(), QStringLiteral("Upper"));
    // The outline may follow a little later, so events are turned until the new name has a row.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return outline->model().indexForZoneName(QStringLiteral("Upper")).isValid(); }));
    EXPECT_TRUE(workspace.popupHeaderZoneNames->text().contains(QStringLiteral("Upper")));

    // The shown snapshot's name: the header follows.
    open(first->snapshotWithName(QStringLiteral("First plan")), [&](BriskenGetInfoWindowController& window) {
        getInfoSidebarType(window.currentDetailView()->nameField(), QStringLiteral("Upper plan"));
    });
    EXPECT_TRUE(first->snapshotWithName(QStringLiteral("Upper plan")));
    EXPECT_EQ(workspace.popupHeaderSnapshots->text(), QStringLiteral("Upper plan"));
    EXPECT_TRUE(workspace.isSurveyHasChanges());

    // The opener is program-wide and refers to locals of this test, so it must not stay behind.
    BriskenSurveyMainVisualizationView::setGetInfoOpener({});
}

// A height typed in Get Info below a planned access point asks as the zone panel does: Cancel
// keeps the height (and the window shows it again), Set to ceiling height lowers the access point.
TEST(GetInfoThroughSidebar, LoweringAZoneBelowAnAccessPointAsksFirst)
{
    auto project = planning_test::makeProject();
    auto level = planning_test::makePlanningZone(QStringLiteral("Hall"));
    level->setHeight(3.0);
    auto plan = BriskenPredictiveSnapshot::create();
    plan->setName(QStringLiteral("Plan"));
    level->addSnapshot(plan);
    auto radio = BriskenRouter::create();
    radio->setName(QStringLiteral("AP"));
    // The access point hangs at 2.6 under a ceiling of 3.0. Typing 2 puts the ceiling below it,
    // which is what raises the question.
    radio->setHeight(2.6);
    plan->addRouter(radio);
    project->addZone(level);

    workspace_test::ShownWorkspace shown({}, 0);
    BriskenSurveyMainVisualizationView& workspace = shown.view;
    workspace.setProjectData(project);
    // Opens the window, types one height and returns what the field shows afterwards. That text is
    // read inside the opener, since the field is destroyed with the window. If the zone page is
    // not the current one, the result stays empty.
    auto typeHeight = [&](const QString& text) {
        QString shownAfter;
        BriskenSurveyMainVisualizationView::setGetInfoOpener([&](const auto& info, const auto& selection, bool metric, bool editable, auto* delegate) {
            BriskenGetInfoWindowController window(info, selection, metric, editable);
            window.setDelegate(delegate);
            window.showWindow();
            QApplication::setActiveWindow(&window);
            auto* view = dynamic_cast<BriskenZoneDetailView*>(window.currentDetailView());
            ASSERT_NE(view, nullptr);
            getInfoSidebarType(view->heightField(), text);
            shownAfter = view->heightField()->text();
        });
        workspace.showProjectInfoWindowSelectObject(level);
        BriskenSurveyMainVisualizationView::setGetInfoOpener({});
        return shownAfter;
    };

    // Answer 0 is Cancel. Neither height may change, and the field has to drop the typed 2 and
    // show the old 3 again.
    shown.alerts->pushAnswer(0);
    const QString afterCancel = typeHeight(QStringLiteral("2"));
    ASSERT_EQ(shown.alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(shown.alerts->shownAlerts().back().buttons.value(1), QStringLiteral("Set to ceiling height"));
    EXPECT_DOUBLE_EQ(level->height(), 3.0);
    EXPECT_DOUBLE_EQ(radio->height(), 2.6);
    // Compares just the first digit, so the way the field writes its decimals does not matter.
    EXPECT_TRUE(afterCancel.startsWith(QLatin1Char('3'))) << afterCancel.toStdString();

    // The same typing once more, now with button 1: ceiling and access point both end at 2.0.
    shown.alerts->pushAnswer(1);
    typeHeight(QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(level->height(), 2.0);
    // Read through the plan rather than through `radio`, so the check concerns the access point
    // the plan now holds, even if the edit put another object in its place.
    EXPECT_DOUBLE_EQ(plan->routers().first()->height(), 2.0);
    EXPECT_TRUE(workspace.isSurveyHasChanges());
}
