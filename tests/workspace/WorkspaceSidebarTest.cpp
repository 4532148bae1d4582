/*
 * Drives the workspace sidebar and the zone panel as live widgets, using synthetic mouse and key
 * events, and checks what they show, which signals they emit and what reaches the project data. A
 * project is built first and handed over with setProject, and a later change to that project is
 * followed by updateProjectState before the widgets are checked. The tests share no state, as each
 * builds its own objects. Widgets are shown before their children are tested for visibility,
 * because Qt reports a child as not visible while its window is hidden.
 */
#include "SidebarsTestSupport.h"

#include "../model/SnapshotTestFixtures.h"
#include "controls/ORSegmentedControl.h"
#include "controls/ORSidebarWidgets.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "workspace/BriskenNetworksSidebar.h"
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenZoneInfoPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace sidebars_test;

TEST(WorkspaceSidebar, EmptyProjectsShowTheirPanelAndCards)
{
    BriskenWorkspaceSidebar sidebar;
    sidebar.resize(280, 600);
    sidebar.show();

    // No zone and only the free zones: the panel, no cards.
    auto planning = BriskenPredictiveProjectData::create();
    sidebar.setProject(planning);
    EXPECT_TRUE(sidebar.emptyProjectView()->isVisible());
    EXPECT_FALSE(sidebar.headerView()->isVisible());
    // A second building, even without zones, brings the cards back: building and zone side by side.
    addBuilding(planning, "Tower", {});
    // The building went into a project the sidebar already holds, so the view is refreshed here
    // without setting the project again.
    sidebar.updateProjectState();
    EXPECT_FALSE(sidebar.emptyProjectView()->isVisible());
    // This has to stop the test on null, since the pointer is dereferenced next; the survey case
    // below expects exactly that null.
    ASSERT_TRUE(sidebar.buildingCard());
    EXPECT_TRUE(sidebar.buildingCard()->isVisible());
    EXPECT_EQ(sidebar.zoneCard()->height(), 70);
    // A spy records only what is emitted after its construction, so both must exist before the
    // clicks.
    QSignalSpy buildings(&sidebar, &BriskenWorkspaceSidebar::addBuildingRequested);
    QSignalSpy zones(&sidebar, &BriskenWorkspaceSidebar::addZoneRequested);
    QTest::mouseClick(sidebar.buildingCard(), Qt::LeftButton, {}, sidebar.buildingCard()->rect().center());
    QTest::mouseClick(sidebar.zoneCard(), Qt::LeftButton, {}, sidebar.zoneCard()->rect().center());
    EXPECT_EQ(buildings.count(), 1);
    EXPECT_EQ(zones.count(), 1);

    // A survey with a zone: the zone card alone.
    auto survey = BriskenSurveyProjectData::create();
    addFreeZones(survey, { "Office" });
    sidebar.setProject(survey);
    EXPECT_FALSE(sidebar.buildingCard());
    // The zone card is 70 high beside a building card and 56 when it stands alone.
    EXPECT_EQ(sidebar.zoneCard()->height(), 56);
    EXPECT_EQ(sidebar.emptyProjectView()->descriptionString(), QStringLiteral("Add a zone using the buttons above."));
}

TEST(WorkspaceSidebar, NetworksSideCountsAndFollowsItsGroups)
{
    auto project = BriskenSurveyProjectData::create();
    addFreeZones(project, { "Office", "Hall" });
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName("#1");
    BriskenScanPath path;
    // Three points repeat the same two addresses under one name. The expected label count of 2
    // therefore tells distinct addresses apart from names (1) and from readings (6).
    for (int i = 0; i < 3; ++i)
        path.push_back(snapshot_test::makePoint(i, i % 2, { { "00:11:22:00:00:01", "Office", -50 }, { "00:11:22:00:00:02", "Office", -60 } }));
    snapshot->addPath(path);
    // Only Office gets a snapshot; Hall stays without one for the second half of the test.
    project->zoneWithName("Office")->addSnapshot(snapshot);
    project->setActiveZone(project->zoneWithName("Office"));

    BriskenWorkspaceSidebar sidebar;
    sidebar.resize(280, 600);
    sidebar.show();
    sidebar.setProject(project);
    ORSegmentedControl* sides = sidebar.projectNetworksSwitch();
    EXPECT_EQ(sides->label(1), QStringLiteral("Networks (2)"));
    // Moving to the networks side first gives the later check for segment 0 its meaning, as the
    // switch then has to move back by itself.
    QTest::mouseClick(sides->segmentButton(1), Qt::LeftButton);
    EXPECT_TRUE(sidebar.networksSidebar()->isVisible());

    // Choosing a zone that heard nothing disables the networks side and goes back to the project.
    sidebar.setActiveZone(project->zoneWithName("Hall"));
    EXPECT_EQ(sides->label(1), QStringLiteral("Networks"));
    EXPECT_FALSE(sides->segmentButton(1)->isEnabled());
    EXPECT_EQ(sides->selectedSegment(), 0);
    EXPECT_TRUE(sidebar.projectSidebar()->isVisible());
}

TEST(WorkspaceSidebar, AddMenuOffersBuildingsInPlanningOnly)
{
    QMenu menu;
    QObject receiver;
    int snapshots = 0;
    BriskenWorkspaceSidebar::fillAddMenu(&menu, false, &receiver, [&snapshots] { ++snapshots; }, {}, {});
    QStringList titles;
    // Separators are written as "-", so one list comparison covers their position as well as the
    // action titles.
    for (QAction* action : menu.actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, QStringList({ "Add New Snapshot", "-", "Add New Zone" }));
    menu.actions().first()->trigger();
    EXPECT_EQ(snapshots, 1);
    // The same menu is filled again, and only its last action is checked, so the result doesn't
    // depend on whether the earlier entries remain.
    BriskenWorkspaceSidebar::fillAddMenu(&menu, true, &receiver, {}, {}, {});
    EXPECT_EQ(menu.actions().last()->text(), QStringLiteral("Add New Building"));
}

TEST(WorkspaceSidebar, ZonePanelStoresClampedValuesAndFollowsTyping)
{
    auto project = BriskenPredictiveProjectData::create();
    auto tower = addBuilding(project, "Tower", { "L0" });
    auto level = tower->zones()->first();
    BriskenZoneInfoPanel panel;
    panel.setPresets({ { 7, 2.5, 0.2 } }, { "Concrete" });
    int marks = 0;
    panel.markChanged = [&marks] { ++marks; };
    panel.showZone(level);
    panel.show();
    EXPECT_EQ(panel.heightTitle()->text(), QStringLiteral("Height, m:"));
    panel.heightField()->setFocus();
    // Selecting the old text lets the typed digits replace it instead of being inserted into it.
    panel.heightField()->selectAll();
    QTest::keyClicks(panel.heightField(), "5000");
    // Return commits the entry: 5000 is limited to 1000 in both the zone and the field, and the
    // change is reported once.
    QTest::keyClick(panel.heightField(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(level->height(), 1000);
    EXPECT_EQ(panel.heightField()->text(), QStringLiteral("1000"));
    EXPECT_EQ(marks, 1);

    panel.showSlab(level);
    const double absorptionBefore = level->floor()->absorbtion();
    panel.absorptionField()->setFocus();
    panel.absorptionField()->selectAll();
    QTest::keyClicks(panel.absorptionField(), "20");
    panel.reflectionField()->selectAll();
    panel.reflectionField()->setFocus();
    QTest::keyClicks(panel.reflectionField(), "20");
    // Typing only moves the material choice: the slab keeps its values until a field is left.
    EXPECT_EQ(panel.materialPopup()->currentData().toInt(), 7);
    EXPECT_DOUBLE_EQ(level->floor()->absorbtion(), absorptionBefore);
}
