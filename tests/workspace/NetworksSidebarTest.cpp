/*
 * Drives the networks sidebar with real clicks and key presses on a small survey project and
 * checks what reaches the model, the snapshot and the clipboard. A test sets the project first,
 * then the active zone, and calls refreshNetGroupList to build the list. Ticks and collapsed
 * groups are kept in the zone's active snapshot, so they outlive a rebuild of the list or a change
 * of grouping. The last test needs no project and reads the sort menu alone.
 */
#include "SidebarsTestSupport.h"

#include "../model/SnapshotTestFixtures.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "workspace/BriskenNetworksSidebar.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace sidebars_test;

namespace {

// A survey whose only zone heard "Office" twice and "Guest" once.
std::shared_ptr<BriskenSurveyProjectData> surveyProject()
{
    auto project = BriskenSurveyProjectData::create();
    addFreeZones(project, { "Office" });
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName("#1");
    // The same three networks are heard at each point of the path, so the list holds three
    // networks however many points there are.
    const std::vector<snapshot_test::Heard> heard {
        { "00:11:22:00:00:01", "Office", -50 }, { "00:11:22:00:00:02", "Office", -60 }, { "00:11:22:00:00:03", "Guest", -70 } };
    BriskenScanPath path;
    for (int i = 0; i < 3; ++i)
        path.push_back(snapshot_test::makePoint(i, i % 2, heard));
    // The path goes into the snapshot before the snapshot is added to the zone, so the zone gets
    // it with its measurements in place.
    snapshot->addPath(path);
    project->zoneWithName("Office")->addSnapshot(snapshot);
    return project;
}

QString rowText(const QAbstractItemModel& model, int row, const QModelIndex& parent = {})
{
    return model.data(model.index(row, 0, parent)).toString();
}

}

TEST(NetworksSidebar, GroupsTicksAndCopiesThroughTheRealControls)
{
    auto project = surveyProject();
    BriskenNetworksSidebar sidebar;
    sidebar.resize(300, 400);
    sidebar.setProject(project);
    sidebar.setActiveZone(project->zoneWithName("Office"));
    sidebar.show();
    QSignalSpy rebuilt(&sidebar, &BriskenNetworksSidebar::listRebuilt);
    sidebar.refreshNetGroupList();
    ASSERT_EQ(rebuilt.count(), 1);
    // The signal's argument is the number of networks, 3, and not the number of groups, 2.
    EXPECT_EQ(rebuilt.first().at(0).toInt(), 3);
    EXPECT_TRUE(sidebar.groupByButton()->text().endsWith(QStringLiteral("SSID (network name)")));

    const auto& model = sidebar.model();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(rowText(model, 0), QStringLiteral("Office"));
    // "Office" has two networks and gets a group of its own; the single "Guest" network is put
    // under "UNGROUPED".
    EXPECT_EQ(rowText(model, 1), QStringLiteral("UNGROUPED"));

    int rebuilds = 0;
    int cancels = 0;
    // The callbacks are replaced after the list has been built, so they count the click below and
    // nothing before it.
    sidebar.model().rebuildVisualization = [&rebuilds] { ++rebuilds; };
    sidebar.model().cancelHeatmapBuild = [&cancels] { ++cancels; };
    QSignalSpy resets(&sidebar.model(), &QAbstractItemModel::modelReset);
    clickCheckBox(sidebar.outline(), model.index(0, 0));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(rebuilds, 1);
    auto snapshot = project->zoneWithName("Office")->activeSnapshot();
    EXPECT_EQ(snapshot->selectedNetworksBSSIDs().value_or(QStringList()),
              QStringList({ "00:11:22:00:00:02", "00:11:22:00:00:01" })); // in the listed order: larger BSSID first
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

    // Copy from the keyboard puts "SSID BSSID".
    sidebar.outline()->setFocus();
    // Row 0 below "Office" is the BSSID ending in 02, because the larger one is listed first.
    sidebar.outline()->setCurrentIndex(model.index(0, 0, model.index(0, 0)));
    QTest::keyClick(sidebar.outline(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Office 00:11:22:00:00:02"));

    // Grouping by band from the pop-up's menu.
    QAction* band = nullptr;
    for (QAction* action : sidebar.groupByMenu()->actions())
        if (action->text() == QLatin1String("Band"))
            band = action;
    ASSERT_TRUE(band);
    // All three networks fall into one band, so a single group is left. Two of its three networks
    // are ticked, which is why its box is mixed below.
    band->trigger();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(rowText(model, 0), QStringLiteral("2.4 GHz"));
    // The ticks survive the regrouping: they come back from the snapshot.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::PartiallyChecked);
}

TEST(NetworksSidebar, CollapsedGroupsAreStoredAndRestored)
{
    auto project = surveyProject();
    BriskenNetworksSidebar sidebar;
    sidebar.setProject(project);
    sidebar.setActiveZone(project->zoneWithName("Office"));
    sidebar.show();
    sidebar.refreshNetGroupList();
    sidebar.outline()->collapse(sidebar.model().index(0, 0));
    auto snapshot = project->zoneWithName("Office")->activeSnapshot();
    // Asserted first because index 1 is read on the next line; that entry holds the collapsed
    // group titles for the grouping in use here.
    ASSERT_GE(snapshot->collapsedGroups().size(), 2);
    EXPECT_EQ(snapshot->collapsedGroups()[1], QStringList({ "Office" }));
    sidebar.refreshNetGroupList();
    // The rebuild makes new rows, so the collapsed state can come back only through the stored
    // title. The second group was left open and must stay open.
    EXPECT_FALSE(sidebar.outline()->isExpanded(sidebar.model().index(0, 0)));
    EXPECT_TRUE(sidebar.outline()->isExpanded(sidebar.model().index(1, 0)));
}

TEST(NetworksSidebar, SortMenuListsKeysAndDirections)
{
    BriskenNetworksSidebar sidebar;
    QMenu* menu = sidebar.menuForFilterNetworks();
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isChecked() ? "*" : ""));
    // A star marks a checked entry and a dash a separator. Two stars are expected: one sort key
    // and one direction are active at a time.
    EXPECT_EQ(titles, QStringList({ "SSID*", "BSSID", "Level (SNR)", "Vendor", "Band", "Channel", "Channel width", "Mode",
                                    "Signal", "Noise", "Security", "-", "Ascending", "Descending*" }));
}
