/*
 * Covers the context menu of the networks list at two levels. The first test hands a described row
 * and a set of actions to BriskenNetworkRowMenu::itemsFor and compares the titles, with no window
 * involved. The second uses the real workspace: it adds a custom group, renames it, fills it and
 * removes it through menus, mouse and keyboard. Since the interface catches up through the event
 * loop, that test waits for each result before taking the next step.
 */
#include "BriskenAlert.h"
#include "ContextMenuTestSupport.h"
#include "NavigationTestSupport.h"
#include "WorkspaceTestSupport.h"

#include "workspace/BriskenNetworkRowMenu.h"
#include "workspace/BriskenNetworksSidebar.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"
#include "controls/ORSegmentedControl.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace {

// Turns a menu into plain strings: "--" for a separator, " >2" after an item whose submenu has two
// entries, and " (off)" after one with neither an action nor a submenu.
QStringList rowMenuTitles(const QList<BriskenNetworkRowMenu::Item>& items)
{
    QStringList titles;
    for (const auto& item : items) {
        if (item.separator)
            titles << QStringLiteral("--");
        else
            titles << item.title + (item.submenu.isEmpty() ? QString() : QStringLiteral(" >") + QString::number(item.submenu.size()))
                      + (item.action || !item.submenu.isEmpty() ? QString() : QStringLiteral(" (off)"));
    }
    return titles;
}

}

TEST(NetworkRowMenu, ItemsFollowTheRowTheGroupingAndTheSnapshot)
{
    using Row = BriskenNetworkRowMenu::Row;
    // A callback that does nothing is enough, because the titles depend on whether an action is
    // set and not on what it does. All actions are filled in, so an "(off)" in the expected lists
    // stems from the context.
    auto on = [] {};
    BriskenNetworkRowMenu::Actions actions;
    actions.editAlias = actions.removeAlias = actions.copy = actions.renameGroup = actions.removeGroup = on;
    actions.moveSelectedToThisGroup = actions.addGroup = actions.deleteAccessPoint = actions.expandAll = actions.collapseAll = on;
    actions.moveNetworkToGroup = actions.moveSelectedToGroup = [](const QString&) {};
    struct Case {
        const char* what;
        Row row;
        BriskenNetworkGroupType grouping;
        bool planning;
        bool hasAlias;
        bool ungrouped;
        QStringList titles;
    };
    // Two names, hence the ">2" on both of the submenus that move networks to a group.
    const QStringList groups {QStringLiteral("Kitchen"), QStringLiteral("UNGROUPED")};
    // The rows differ in what they leave out. Grouping by SSID has no items for custom groups, the
    // ungrouped group cannot be renamed or removed, and an existing alias turns Add into Edit and
    // brings in Remove. Under the Router grouping a group row stands for an access point, so it
    // offers Delete, which its radios do not.
    const Case cases[] = {
        {"survey network by SSID", Row::Network, BriskenNetworkGroupType::Ssid, false, false, false,
         {"Add AP alias", "Copy name and MAC-address", "--", "Expand All", "Collapse All (off)"}},
        {"network with alias in custom groups", Row::Network, BriskenNetworkGroupType::Custom, false, true, false,
         {"Edit AP alias", "Remove AP alias", "Copy name and MAC-address", "Move to group >2", "--", "Add custom group",
          "Move selected AP's to group >2", "--", "Expand All", "Collapse All (off)"}},
        {"the ungrouped group", Row::Group, BriskenNetworkGroupType::Custom, false, false, true,
         {"Copy group name", "Move selected AP's to this group", "--", "Add custom group", "Move selected AP's to group >2", "--",
          "Expand All", "Collapse All (off)"}},
        {"a custom group", Row::Group, BriskenNetworkGroupType::Custom, false, false, false,
         {"Copy group name", "Rename custom group", "Remove custom group", "Move selected AP's to this group", "--",
          "Add custom group", "Move selected AP's to group >2", "--", "Expand All", "Collapse All (off)"}},
        {"a planned access point", Row::Group, BriskenNetworkGroupType::Router, true, false, false,
         {"Rename", "Copy router name", "Delete", "--", "Expand All", "Collapse All (off)"}},
        {"a planned radio", Row::Network, BriskenNetworkGroupType::Router, true, false, false,
         {"Rename", "Copy name and MAC-address", "--", "Expand All", "Collapse All (off)"}},
    };
    for (const Case& c : cases) {
        BriskenNetworkRowMenu::Context context;
        context.row = c.row;
        context.groupType = c.grouping;
        context.planningSnapshot = c.planning;
        context.hasAlias = c.hasAlias;
        context.isUngroupedGroup = c.ungrouped;
        context.groupNames = groups;
        // Expanding is the one direction allowed here, which is why Collapse All is off in all six
        // lists although its action is set.
        context.canExpandAll = true;
        EXPECT_EQ(rowMenuTitles(BriskenNetworkRowMenu::itemsFor(context, actions)), c.titles) << c.what;
    }
}

// Takes one custom group through its whole life on a survey with a single walk that hears one
// network.
TEST(NetworkRowMenu, CustomGroupsAreMadeFilledAndRemovedFromTheListMenu)
{
    workspace_test::ShownWorkspace shown;
    BriskenSurveyMainVisualizationView& workspace = shown.view;
    workspace_test::ScriptedAlerts& alerts = shown.alerts;
    auto project = BriskenSurveyProjectData::create();
    auto zone = navigation_test::mappedZone(QStringLiteral("Floor"));
    project->addZone(zone);
    const QString office = snapshot_test::bssidNumber(0);
    auto snapshot = navigation_test::addWalk(zone, QStringLiteral("Walk"), 4, 2.0, {office});
    project->setActiveZone(zone);
    workspace.setProjectData(project);
    // The list is the Networks side of the sidebar: the user turns to it first.
    BriskenWorkspaceSidebar* sidebar = workspace.sidebarController()->sidebar();
    QTest::mouseClick(sidebar->projectNetworksSwitch()->segmentButton(1), Qt::LeftButton);
    BriskenNetworksSidebar* networks = sidebar->networksSidebar();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return networks->outline()->isVisible(); }));
    ASSERT_TRUE(sidebars_test::chooseFromMenu([networks] { QTest::mouseClick(networks->groupByButton(), Qt::LeftButton); },
                                              QStringLiteral("Custom")));
    ASSERT_EQ(networks->grouping().groupType(), BriskenNetworkGroupType::Custom);
    BriskenNetworksOutlineModel& model = networks->model();
    // No custom group exists yet, so the ungrouped row is the place from which the first one can
    // be added.
    const QModelIndex ungrouped = model.indexForGroup(zone.get(), BriskenNetworkGrouping::ungroupedName());
    ASSERT_TRUE(ungrouped.isValid());

    ASSERT_TRUE(context_menu_test::chooseFromContextMenu(networks->outline(), ungrouped, QStringLiteral("Add custom group")));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return model.indexForGroup(zone.get(), QStringLiteral("New group")).isValid(); }));
    EXPECT_TRUE(workspace.isSurveyHasChanges());
    // Its name field opens at once; a taken name (letter case aside) is offered a number.
    QLineEdit* field = nullptr;
    // The editor is created when the name field opens, so each try searches the viewport again and
    // stores what it finds for use after the wait.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] {
        field = networks->outline()->viewport()->findChild<QLineEdit*>();
        return field && field->isVisible();
    }));
    // The answer is queued before Return is pressed, because the alert comes up while the name is
    // being committed. Answer 0 accepts the proposal, as the renamed row shows.
    alerts->pushAnswer(0);
    // Selecting the whole text makes the typing replace "New group" instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, BriskenNetworkGrouping::ungroupedName().toLower());
    QTest::keyClick(field, Qt::Key_Return);
    // The lower-case name clashes with the reserved one, and the number is added to the text as
    // typed, so the letter case stays that of the user.
    const QString renamed = BriskenNetworkGrouping::ungroupedName().toLower() + QStringLiteral(" (2)");
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return model.indexForGroup(zone.get(), renamed).isValid(); }));
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    // The ticked network goes into it from the group's own menu.
    ASSERT_TRUE(context_menu_test::chooseFromContextMenu(networks->outline(), model.indexForGroup(zone.get(), renamed),
                                                         QStringLiteral("Move selected AP's to this group")));
    // Waits on the stored dictionary and not on the list, as the snapshot is where the move must
    // end up.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] {
        return snapshot->customGroupsDictionary().value_or(BriskenSurveyZoneSnapshot::GroupsDictionary()).value(renamed)
            == QStringList{office};
    }));
    // The list may be rebuilt after the move, so the row is looked up again by name before its
    // menu is opened; an index kept from before could be stale.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return model.indexForGroup(zone.get(), renamed).isValid(); }));
    ASSERT_TRUE(context_menu_test::chooseFromContextMenu(networks->outline(), model.indexForGroup(zone.get(), renamed),
                                                         QStringLiteral("Remove custom group")));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !model.indexForGroup(zone.get(), renamed).isValid(); }));
    // A missing dictionary and an empty one both pass, since either means that no custom groups
    // are left.
    EXPECT_TRUE(snapshot->customGroupsDictionary().value_or(BriskenSurveyZoneSnapshot::GroupsDictionary()).isEmpty());
    // The presenter is shared by the whole process, so it is cleared here to keep it from reaching
    // later tests.
    BriskenAlertPresenter::setShared(nullptr);
}
