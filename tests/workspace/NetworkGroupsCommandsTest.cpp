/*
 * Exercises the commands that add, rename, fill and remove custom groups in the dictionary of a
 * survey zone snapshot. GroupsProbe supplies the three callbacks the commands take and records
 * their use, so a test can check the stored groups as well as how often the commands reported
 * back. The removal test then feeds the edited dictionary to BriskenNetworkGrouping, which ties
 * the stored data to the groups shown. The last test covers the text keys that join a zone name
 * and a group name.
 */
#include "workspace/BriskenNetworkGroupsCommands.h"
#include "workspace/BriskenNetworkGrouping.h"

#include "model/BriskenSurveyZoneSnapshot.h"

#include <gtest/gtest.h>

namespace {

// Holds a snapshot, the commands under test and a record of their callbacks. The lambdas capture
// this, so a probe must stay where it was built: a copy's commands would go on counting in the
// original.
struct GroupsProbe {
    BriskenSurveyZoneSnapshotPtr snapshot = BriskenSurveyZoneSnapshot::create();
    int marks = 0;
    int rebuilds = 0;
    QStringList proposals;
    // The answer given to a proposed name. The callback reads it when asked, so a test can set it
    // after the probe is built.
    bool accept = true;
    BriskenNetworkGroupsCommands commands {{[this] { ++marks; }, [this] { ++rebuilds; },
                                            [this](const QString& proposal) {
                                                proposals << proposal;
                                                return accept;
                                            }}};

    // Reads the dictionary afresh on each call, so a result taken before a command does not show
    // its effect. A snapshot without a dictionary counts as having no groups.
    BriskenSurveyZoneSnapshot::GroupsDictionary groups() const
    {
        return snapshot->customGroupsDictionary().value_or(BriskenSurveyZoneSnapshot::GroupsDictionary());
    }
};

const QString kGroupA = QStringLiteral("A");
const QString kGroupB = QStringLiteral("B");
const QString kNet1 = QStringLiteral("00:00:00:00:00:01");
const QString kNet2 = QStringLiteral("00:00:00:00:00:02");
const QString kNet3 = QStringLiteral("00:00:00:00:00:03");

}

// A new snapshot has no dictionary at all, and the first add creates it. The command returns the
// name it settled on: the plain one is taken at the second call, so numbering starts at 2.
TEST(NetworkGroupsCommands, NewGroupsGetNumberedNamesAndStayWhileEmpty)
{
    GroupsProbe probe;
    EXPECT_FALSE(probe.snapshot->customGroupsDictionary().has_value());
    EXPECT_EQ(probe.commands.addCustomGroup(*probe.snapshot), QStringLiteral("New group"));
    EXPECT_EQ(probe.commands.addCustomGroup(*probe.snapshot), QStringLiteral("New group 2"));
    EXPECT_EQ(probe.groups().keys(), (QStringList{QStringLiteral("New group"), QStringLiteral("New group 2")}));
    EXPECT_TRUE(probe.groups().value(QStringLiteral("New group")).isEmpty());
    EXPECT_EQ(probe.marks, 2);
    EXPECT_EQ(probe.rebuilds, 2);
}

// Typed names are trimmed first, so three blanks count as empty and " A " as the present name;
// both leave the group alone without a question. Taken names are compared without regard to letter
// case: lab clashes with Lab and leads to the proposal lab (2).
TEST(NetworkGroupsCommands, RenamesAvoidTakenNamesOnlyWhenTheUserAccepts)
{
    GroupsProbe probe;
    probe.snapshot->setCustomGroupsDictionary(BriskenSurveyZoneSnapshot::GroupsDictionary{{kGroupA, {kNet1}}, {QStringLiteral("Lab"), {}}});
    struct Case {
        QString typed;
        bool accept;
        QString result;
        QString proposal; // empty: no question asked
    };
    // This name is reserved: it counts as taken although the dictionary has no such entry.
    const QString ungrouped = BriskenNetworkGrouping::ungroupedName();
    const Case cases[] = {
        {QStringLiteral("   "), true, kGroupA, {}},
        {QStringLiteral(" A "), true, kGroupA, {}},
        {ungrouped, true, ungrouped + QStringLiteral(" (2)"), ungrouped + QStringLiteral(" (2)")},
        {QStringLiteral("lab"), false, kGroupA, QStringLiteral("lab (2)")},
        {QStringLiteral("LAB"), true, QStringLiteral("LAB (2)"), QStringLiteral("LAB (2)")},
        {QStringLiteral("Kitchen"), true, QStringLiteral("Kitchen"), {}},
    };
    // Each row works on its own probe filled from the first one, because an accepted rename
    // removes A, which the next row needs.
    for (const Case& c : cases) {
        GroupsProbe fresh;
        fresh.snapshot->setCustomGroupsDictionary(probe.groups());
        fresh.accept = c.accept;
        EXPECT_EQ(fresh.commands.renameCustomGroup(*fresh.snapshot, kGroupA, c.typed), c.result) << c.typed.toStdString();
        EXPECT_EQ(fresh.proposals, c.proposal.isEmpty() ? QStringList() : QStringList{c.proposal}) << c.typed.toStdString();
        // The members follow the name; a refused or empty rename changes nothing.
        EXPECT_EQ(fresh.groups().value(c.result), QStringList{kNet1}) << c.typed.toStdString();
        EXPECT_EQ(fresh.marks, c.result == kGroupA ? 0 : 1) << c.typed.toStdString();
    }
}

// Follows three networks through four moves. After the first, B lists kNet2 ahead of kNet3, which
// was already there, so the expected order matters.
TEST(NetworkGroupsCommands, MovingTakesNetworksOutOfEveryOtherGroup)
{
    GroupsProbe probe;
    probe.snapshot->setCustomGroupsDictionary(BriskenSurveyZoneSnapshot::GroupsDictionary{{kGroupA, {kNet1, kNet2}}, {kGroupB, {kNet3}}});
    // A time far in the past makes the check for a later one independent of the clock's
    // resolution.
    probe.snapshot->setTimeModified(QDateTime::fromSecsSinceEpoch(0));

    probe.commands.moveNetworks({kNet2}, kGroupB, *probe.snapshot);
    EXPECT_EQ(probe.groups().value(kGroupA), QStringList{kNet1});
    EXPECT_EQ(probe.groups().value(kGroupB), (QStringList{kNet2, kNet3}));
    EXPECT_GT(probe.snapshot->timeModified(), QDateTime::fromSecsSinceEpoch(0));

    // To the ungrouped group, or to no group: only out of the custom groups, nothing created.
    probe.commands.moveNetworks({kNet3}, BriskenNetworkGrouping::ungroupedName(), *probe.snapshot);
    probe.commands.moveNetworks({kNet1}, QString(), *probe.snapshot);
    EXPECT_EQ(probe.groups().keys(), (QStringList{kGroupA, kGroupB}));
    EXPECT_TRUE(probe.groups().value(kGroupA).isEmpty());
    EXPECT_EQ(probe.groups().value(kGroupB), QStringList{kNet2});

    // A missing group is made; the ticked networks move together, in their order.
    probe.snapshot->setSelectedNetworksBSSIDs(QStringList{kNet3, kNet1});
    probe.commands.moveSelectedNetworks(QStringLiteral("C"), *probe.snapshot);
    EXPECT_EQ(probe.groups().value(QStringLiteral("C")), (QStringList{kNet3, kNet1}));
    // Four moves, four marks: the two that merely took a network out of its group are counted as
    // well.
    EXPECT_EQ(probe.marks, 4);
}

// The second removal finds no such group, returns false and adds no mark, so the count stays at 1.
TEST(NetworkGroupsCommands, RemovingAGroupUngroupsItsNetworks)
{
    GroupsProbe probe;
    probe.snapshot->setCustomGroupsDictionary(BriskenSurveyZoneSnapshot::GroupsDictionary{{kGroupA, {kNet1}}, {kGroupB, {}}});
    EXPECT_TRUE(probe.commands.removeCustomGroup(*probe.snapshot, kGroupA));
    EXPECT_FALSE(probe.commands.removeCustomGroup(*probe.snapshot, kGroupA));
    EXPECT_EQ(probe.groups().keys(), QStringList{kGroupB});
    EXPECT_EQ(probe.marks, 1);

    // The sidebar lists the removed group's network under the ungrouped group.
    BriskenNetworkGroupingInput input;
    auto net = std::make_shared<WSNetwork>();
    net->setBssid(kNet1);
    net->setSsid(QStringLiteral("one"));
    input.networks = {net};
    input.customGroups = probe.groups();
    BriskenNetworkGrouping grouping;
    grouping.setGroupType(BriskenNetworkGroupType::Custom);
    const auto groups = grouping.groupsFor(input);
    ASSERT_TRUE(groups);
    // The two groups are B, still listed though empty, and the ungrouped one, which comes last.
    ASSERT_EQ(groups->size(), 2u);
    EXPECT_TRUE(groups->back().isUngrouped);
    ASSERT_EQ(groups->back().networks.size(), 1u);
    EXPECT_EQ(groups->back().networks.front()->bssid(), kNet1);
}

// A key is the zone name, a line feed and the group name. Text without a line feed is read as a
// bare group name, so groupNameOfKey returns it whole.
TEST(NetworkGroupsCommands, GroupKeysSplitIntoZoneAndName)
{
    const QString key = BriskenNetworkGroupsCommands::groupKey(QStringLiteral("Floor 1"), QStringLiteral("Kitchen"));
    EXPECT_EQ(key, QStringLiteral("Floor 1\nKitchen"));
    EXPECT_EQ(BriskenNetworkGroupsCommands::zoneNameOfKey(key), QStringLiteral("Floor 1"));
    EXPECT_EQ(BriskenNetworkGroupsCommands::groupNameOfKey(key), QStringLiteral("Kitchen"));
    EXPECT_EQ(BriskenNetworkGroupsCommands::groupNameOfKey(QStringLiteral("Kitchen")), QStringLiteral("Kitchen"));
}
