/*
 * Checks how zones and snapshots are removed, duplicated and inspected, both by calling the
 * commands directly and by choosing entries from context menus. Control runs from a right click
 * through the chosen entry and, for a deletion, a confirmation that a scripted presenter answers;
 * the tests then read the result back from the project data, the shown workspace and the outline's
 * rows. The presenter is shared state, so the fixture installs it and takes it out again, and an
 * answer is queued before the entry that asks for it is chosen. The last test drives a sidebar
 * alone, without a workspace.
 */
#include "BriskenAlert.h"
#include "NavigationTestSupport.h"
#include "SidebarsTestSupport.h"
#include "TestSupport.h"

#include "storage/BriskenPredictiveProjectData.h"
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"
#include "workspace/BriskenZoneCommands.h"
#include "workspace/BriskenZoneMenus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Keeps a shown workspace window and its scripted alerts together for one test. Fields are
// destroyed in reverse order, so alerts outlives workspace.
struct ZoneCmdWorkspace {
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts = std::make_shared<BriskenScriptedAlertPresenter>();
    BriskenSurveyMainVisualizationView workspace;
    ZoneCmdWorkspace()
    {
        brisken_test::testHome();
        BriskenAlertPresenter::setShared(alerts);
        workspace.resize(1000, 700);
        workspace.initSurveyView({});
        workspace.show();
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns from the
        // function and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&workspace, brisken_test::eventCeilingMs()));
    }
    // The body runs before the fields are destroyed, so the scripted presenter is no longer the
    // shared one when the workspace is torn down.
    ~ZoneCmdWorkspace() { BriskenAlertPresenter::setShared(nullptr); }
    BriskenProjectSidebar* outline() const { return workspace.sidebarController()->sidebar()->projectSidebar(); }
    BriskenZoneMenus* menus() const { return workspace.sidebarController()->zoneMenus(); }
    // Looked up afresh on each call, since a plain QModelIndex must not be kept across changes to
    // the model. A name without a row gives an invalid index, which is how the tests see that a
    // level has left the outline.
    QModelIndex row(const QString& zone) const { return outline()->model().indexForZoneName(zone); }
};

}

TEST(ZoneCommands, ConfirmationListsTenNamesAndHowManyMore)
{
    QList<BriskenSurveyZonePtr> zones;
    for (int i = 1; i <= 12; ++i)
        zones << sidebars_test::zone(QStringLiteral("Zone %1").arg(i));
    const BriskenAlertRequest many = BriskenZoneCommands::removeZonesAlert(zones);
    const QStringList lines = many.informativeText.split(QLatin1Char('\n'));
    // Ten names and one closing line make 11, and the closing line counts 12 - 10 = 2. ASSERT
    // stops here on a shorter text, as lines[9] would then be out of range.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.first(), QStringLiteral("• Zone 1"));
    EXPECT_EQ(lines[9], QStringLiteral("• Zone 10"));
    EXPECT_EQ(lines.last(), QStringLiteral("and 2 more"));
    EXPECT_EQ(many.buttons, QStringList({ "Remove", "Cancel" }));
    EXPECT_EQ(BriskenZoneCommands::removeZonesAlert(zones.mid(0, 1)).informativeText, QStringLiteral("Zone with name \"Zone 1\" will be removed"));
    // Exactly ten zones is the edge: ten lines joined by nine breaks, with no counting line after
    // them.
    EXPECT_EQ(BriskenZoneCommands::removeZonesAlert(zones.mid(0, 10)).informativeText.count(QLatin1Char('\n')), 9);
    EXPECT_FALSE(BriskenZoneCommands::confirmRemoveZones({}));

    // Deleting every zone of a project is refused whole: the workspace always has a zone to show.
    auto project = BriskenSurveyProjectData::create();
    sidebars_test::addFreeZones(project, { QStringLiteral("A"), QStringLiteral("B") });
    EXPECT_FALSE(BriskenZoneCommands::deleteZones(project, project->allZones()));
    EXPECT_EQ(project->allZones().size(), 2);
    EXPECT_TRUE(BriskenZoneCommands::deleteZones(project, { project->zoneWithName(QStringLiteral("A")) }));
    EXPECT_EQ(project->zonesNames(), QStringList({ "B" }));
}

TEST(ZoneCommands, SnapshotsFromTheHeaderMenu)
{
    ZoneCmdWorkspace w;
    auto project = BriskenSurveyProjectData::create();
    auto floor = navigation_test::mappedZone(QStringLiteral("Floor"));
    project->addZone(floor);
    navigation_test::addWalk(floor, QStringLiteral("First"), 3);
    navigation_test::addWalk(floor, QStringLiteral("Second"), 3);
    navigation_test::addWalk(floor, QStringLiteral("Third"), 3);
    w.workspace.setProjectData(project);
    // The middle snapshot is made active so that the later fallback is unambiguous: once it is
    // deleted First must show, not its other neighbour Third.
    w.workspace.document().selectSnapshotWithName(QStringLiteral("Second"));
    QToolButton* header = w.workspace.popupHeaderSnapshots;
    // Handed to chooseFromMenu as the step that opens the menu. sendEvent delivers at once and
    // does not take ownership, so the event can live on the stack.
    auto rightClickHeader = [header] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, header->rect().center(), header->mapToGlobal(header->rect().center()));
        QApplication::sendEvent(header, &event);
    };

    // Duplicating the active snapshot adds the copy and keeps the original shown.
    QStringList shown;
    ASSERT_TRUE(sidebars_test::chooseFromMenu(rightClickHeader, QStringLiteral("Duplicate"), &shown));
    // Parentheses mark a disabled entry; separators are not listed.
    EXPECT_EQ(shown, QStringList({ "(Open)", "Get Info", "Rename", "Duplicate", "(Edit)", "Delete" }));
    ASSERT_EQ(floor->snapshots().size(), 4);
    EXPECT_EQ(floor->snapshots().last()->name(), QStringLiteral("Second (copy)"));
    EXPECT_EQ(w.workspace.activeSnapshot()->name(), QStringLiteral("Second"));
    EXPECT_TRUE(w.workspace.isSurveyHasChanges());

    // Declined: nothing goes. Accepted: the active one goes and the zone's first one shows.
    w.alerts->pushAnswer(1);
    // The alert comes up while the entry is being carried out, hence the answer queued beforehand.
    // Answer 1 leaves all four snapshots and answer 0 below takes one away, matching the places of
    // Cancel and Remove in the zones' alert.
    ASSERT_TRUE(sidebars_test::chooseFromMenu(rightClickHeader, QStringLiteral("Delete")));
    EXPECT_EQ(floor->snapshots().size(), 4);
    w.alerts->pushAnswer(0);
    ASSERT_TRUE(sidebars_test::chooseFromMenu(rightClickHeader, QStringLiteral("Delete")));
    EXPECT_EQ(floor->snapshots().size(), 3);
    EXPECT_EQ(w.alerts->shownAlerts().back().informativeText, QStringLiteral("Snapshot \"Second\" will be removed"));
    EXPECT_EQ(w.workspace.activeSnapshot()->name(), QStringLiteral("First"));

    // Deleting another snapshot keeps the one shown; the last snapshot of a zone cannot go.
    EXPECT_TRUE(w.menus()->removeSnapshot(floor->snapshotWithName(QStringLiteral("Third"))));
    EXPECT_EQ(w.workspace.activeSnapshot()->name(), QStringLiteral("First"));
    // Of First, Third and the copy only First is left after this, which sets up the last-snapshot
    // check.
    EXPECT_TRUE(w.menus()->removeSnapshot(floor->snapshotWithName(QStringLiteral("Second (copy)"))));
    shown.clear();
    // A disabled entry cannot be chosen, so the helper returns false but still reports the labels
    // it saw.
    EXPECT_FALSE(sidebars_test::chooseFromMenu(rightClickHeader, QStringLiteral("Delete"), &shown));
    EXPECT_TRUE(shown.contains(QStringLiteral("(Delete)")));
    EXPECT_FALSE(w.menus()->removeSnapshot(nullptr));
    EXPECT_EQ(floor->snapshots().size(), 1);
}

TEST(ZoneCommands, LevelsAndZonesFromTheOutlineMenu)
{
    ZoneCmdWorkspace w;
    auto project = BriskenPredictiveProjectData::create();
    // The building starts without levels because the loop below adds its own, each with a map and
    // a walk.
    auto tower = sidebars_test::addBuilding(project, QStringLiteral("Tower"), {});
    for (const QString& name : { QStringLiteral("L0"), QStringLiteral("L1") }) {
        auto level = navigation_test::mappedZone(name);
        navigation_test::addWalk(level, QStringLiteral("Walk"), 3);
        tower->addZone(level);
    }
    tower->zones()->at(1)->setIsAligned(true);
    // Eleven rooms beside the two levels make 13 zones; the count matters for the last alert of
    // this test.
    for (int i = 1; i <= 11; ++i) {
        auto zone = navigation_test::mappedZone(QStringLiteral("Room %1").arg(i));
        navigation_test::addWalk(zone, QStringLiteral("Walk"), 3);
        project->addZone(zone);
    }
    w.workspace.setProjectData(project);
    w.workspace.document().selectZoneWithName(QStringLiteral("L1"));

    // Get Info of a level and of its slab opens on that object.
    QString opened;
    // The opener is set on the class, not on this workspace, and records in opened which object
    // Get Info was asked for.
    BriskenSurveyMainVisualizationView::setGetInfoOpener([&](const auto&, const auto& selection, bool, bool, auto*) {
        // Two checks are needed: get_if gives null when the selection holds another type, and the
        // pointer it holds may itself be empty.
        if (const auto* record = std::get_if<BriskenSurveyZoneInfoPtr>(&selection); record && *record)
            opened = (*record)->name();
        if (const auto* slab = std::get_if<BriskenFloorOverlapPtr>(&selection); slab && *slab)
            opened = QStringLiteral("slab of ") + (*slab)->parentZone()->name();
    });
    ASSERT_TRUE(sidebars_test::chooseFromMenu(sidebars_test::rightClick(w.outline()->outline(), w.row(QStringLiteral("L0"))), QStringLiteral("Get Info")));
    EXPECT_EQ(opened, QStringLiteral("L0"));
    // A slab has a row of its own, found through its level. The text expected below differs from a
    // level's, so a selection carrying the level instead would be noticed.
    const QModelIndex slab = w.outline()->model().indexForSlab(tower->zones()->at(1));
    ASSERT_TRUE(sidebars_test::chooseFromMenu(sidebars_test::rightClick(w.outline()->outline(), slab), QStringLiteral("Get Info")));
    EXPECT_EQ(opened, QStringLiteral("slab of L1"));
    // The opener refers to the local variable opened, so it has to be taken out before the test
    // returns.
    BriskenSurveyMainVisualizationView::setGetInfoOpener({});

    // A duplicated level lands on top of its building, not aligned.
    ASSERT_TRUE(sidebars_test::chooseFromMenu(sidebars_test::rightClick(w.outline()->outline(), w.row(QStringLiteral("L0"))), QStringLiteral("Duplicate")));
    // Levels run from bottom to top, so last() is the top one: L0, L1 and then the copy.
    ASSERT_EQ(tower->zones()->size(), 3);
    EXPECT_EQ(tower->zones()->last()->name(), QStringLiteral("L0 (copy)"));
    EXPECT_FALSE(tower->zones()->last()->isAligned());
    EXPECT_TRUE(w.row(QStringLiteral("L0 (copy)")).isValid());

    // Deleting the active level's sibling keeps the active level shown.
    w.alerts->pushAnswer(0);
    ASSERT_TRUE(sidebars_test::chooseFromMenu(sidebars_test::rightClick(w.outline()->outline(), w.row(QStringLiteral("L0 (copy)"))), QStringLiteral("Delete")));
    EXPECT_EQ(tower->zones()->size(), 2);
    EXPECT_EQ(w.workspace.activeZone()->name(), QStringLiteral("L1"));

    // Deleting the active level shows the project's default zone.
    w.alerts->pushAnswer(0);
    ASSERT_TRUE(sidebars_test::chooseFromMenu(sidebars_test::rightClick(w.outline()->outline(), w.row(QStringLiteral("L1"))), QStringLiteral("Delete")));
    // Checked first because the next line reads the name through this pointer.
    ASSERT_TRUE(w.workspace.activeZone());
    EXPECT_EQ(w.workspace.activeZone()->name(), QStringLiteral("L0"));
    EXPECT_FALSE(w.row(QStringLiteral("L1")).isValid());

    // Twelve free zones at once: ten names and the rest counted.
    auto rooms = project->buildings().first()->zones().value();
    // The list is the test's own copy, so L0 joins it without leaving its building: 11 rooms and
    // L0 make 12, of which the alert names ten.
    rooms << w.workspace.projectData()->zoneWithName(QStringLiteral("L0"));
    w.alerts->pushAnswer(1);
    EXPECT_FALSE(w.menus()->deleteZones(rooms));
    EXPECT_TRUE(w.alerts->shownAlerts().back().informativeText.endsWith(QStringLiteral("\nand 2 more")));
    // 13 zones at the start, one copy added and removed again, and L1 deleted leave 12.
    EXPECT_EQ(project->allZones().size(), 12);
}

TEST(ZoneCommands, ARowInAClosedBuildingIsShownBeforeItIsSelected)
{
    auto project = BriskenPredictiveProjectData::create();
    auto tower = sidebars_test::addBuilding(project, QStringLiteral("Tower"), { QStringLiteral("T0"), QStringLiteral("T1") });
    sidebars_test::addBuilding(project, QStringLiteral("Annexe"), { QStringLiteral("A0") });
    BriskenProjectSidebar sidebar;
    sidebar.resize(300, 700);
    sidebar.setProject(project);
    sidebar.show();
    const QModelIndex towerRow = sidebar.model().indexForBuilding(tower);
    sidebar.outline()->collapse(towerRow);
    // Without this check the test could pass on a building that had been open all along.
    ASSERT_FALSE(sidebar.outline()->isExpanded(towerRow));
    sidebar.setActiveZone(project->zoneWithName(QStringLiteral("T1")));
    EXPECT_TRUE(sidebar.outline()->isExpanded(towerRow));
    EXPECT_EQ(sidebar.outline()->currentIndex(), sidebar.model().indexForZoneName(QStringLiteral("T1")));

    // Closed again because the first half opened it; selecting a slab is a separate call and has
    // to open the building by itself.
    sidebar.outline()->collapse(towerRow);
    sidebar.selectSlab(project->zoneWithName(QStringLiteral("T0")));
    EXPECT_TRUE(sidebar.outline()->isExpanded(towerRow));
    EXPECT_EQ(sidebar.outline()->currentIndex(), sidebar.model().indexForSlab(project->zoneWithName(QStringLiteral("T0"))));
}
