/*
 * Drives BriskenNetworkGrouping with small hand-made network lists and compares the groups it
 * returns. Group type, sort key and direction are set on the grouping object, while the networks
 * and the stored custom groups travel together in one BriskenNetworkGroupingInput. The answer is
 * optional, so the tests assert that it holds a value before reading it. Two helpers flatten
 * groups and networks into string lists, which lets one comparison cover both content and order.
 */
#include "SidebarsTestSupport.h"

#include "workspace/BriskenNetworkGrouping.h"

#include <gtest/gtest.h>

using sidebars_test::network;

namespace {

// Renders a group as name:count, with a star for the ungrouped one, so one list comparison checks
// names, sizes, order and the isUngrouped flag. The star tells an ordinary group that happens to
// be called UNGROUPED (UNGROUPED:2) from the real one (UNGROUPED:1*).
QStringList names(const std::vector<BriskenNetworkGroup>& groups)
{
    QStringList out;
    for (const auto& group : groups)
        out << QStringLiteral("%1:%2%3").arg(group.name).arg(group.networks.size()).arg(group.isUngrouped ? "*" : "");
    return out;
}

// Keeps the input order, since order is what the sorting tests compare. Each pointer is
// dereferenced, so the list must not hold null.
QStringList bssids(const std::vector<WSNetworkPtr>& networks)
{
    QStringList out;
    for (const auto& net : networks)
        out << net->bssid();
    return out;
}

}

// An SSID shared by two networks becomes a group, while SSIDs with a single network are pooled: a,
// b and c once each give UNGROUPED:3*. When nothing is left over, as in the line feed and hidden
// rows, no ungrouped group is returned.
TEST(NetworkGrouping, SsidGroupsTable)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> networks;
        QStringList expected;
    };
    const Case cases[] = {
        { "singletons", { { "a", "00:00:00:00:00:01" }, { "b", "00:00:00:00:00:02" }, { "c", "00:00:00:00:00:03" } },
          { "UNGROUPED:3*" } },
        { "two and one", { { "a", "00:00:00:00:00:01" }, { "a", "00:00:00:00:00:02" }, { "b", "00:00:00:00:00:03" } },
          { "a:2", "UNGROUPED:1*" } },
        // An SSID named like the ungrouped group, or holding a line feed, keeps a group of its own.
        { "named UNGROUPED", { { "UNGROUPED", "00:00:00:00:00:01" }, { "UNGROUPED", "00:00:00:00:00:02" }, { "x", "00:00:00:00:00:03" } },
          { "UNGROUPED:2", "UNGROUPED:1*" } },
        { "line feed", { { "Lab\nEast", "00:00:00:00:00:01" }, { "Lab\nEast", "00:00:00:00:00:02" }, { "East", "00:00:00:00:00:03" }, { "East", "00:00:00:00:00:04" } },
          { "Lab\nEast:2", "East:2" } },
        { "hidden", { { "", "00:00:00:00:00:01" }, { "", "00:00:00:00:00:02" } }, { "[Hidden SSID]:2" } },
    };
    for (const Case& c : cases) {
        BriskenNetworkGroupingInput input;
        for (const auto& [ssid, bssid] : c.networks)
            input.networks.push_back(network(ssid, bssid));
        // A new object per row starts from the default settings. Direction is left alone here, and
        // Lab coming before East shows that the default runs from Z to A.
        BriskenNetworkGrouping grouping;
        grouping.setGroupType(BriskenNetworkGroupType::Ssid);
        const auto groups = grouping.groupsFor(input);
        ASSERT_TRUE(groups.has_value()) << c.name;
        EXPECT_EQ(names(*groups), c.expected) << c.name;
    }
}

// With no networks the default group type answers with no value, even though custom groups are
// stored. Custom grouping still lists them, so that an empty group stays available. Attic holds an
// address that no network in the input has, hence its count of 0.
TEST(NetworkGrouping, NoNetworksGivesNoGroupsExceptCustom)
{
    BriskenNetworkGrouping grouping;
    BriskenNetworkGroupingInput input;
    input.customGroups.insert(QStringLiteral("Kitchen"), {});
    input.customGroups.insert(QStringLiteral("Attic"), { QStringLiteral("00:00:00:00:00:09") });
    EXPECT_FALSE(grouping.groupsFor(input).has_value());
    grouping.setGroupType(BriskenNetworkGroupType::Custom);
    grouping.setAscending(true);
    const auto groups = grouping.groupsFor(input);
    ASSERT_TRUE(groups.has_value());
    EXPECT_EQ(names(*groups), QStringList({ "Attic:0", "Kitchen:0" }));
}

// Membership may overlap: network 1 is in One and Two, network 2 in Two and in the custom group
// called UNGROUPED. Three networks therefore fill five places, and network 3, which no group
// names, is alone in the starred group.
TEST(NetworkGrouping, CustomGroupsShareBssidAndLeaveTheRestUngrouped)
{
    BriskenNetworkGroupingInput input;
    input.networks = { network("a", "00:00:00:00:00:01"), network("b", "00:00:00:00:00:02"), network("c", "00:00:00:00:00:03") };
    // A stored text without leading zeros still names the network.
    input.customGroups.insert(QStringLiteral("One"), { QStringLiteral("0:0:0:0:0:1") });
    input.customGroups.insert(QStringLiteral("Two"), { QStringLiteral("00:00:00:00:00:01"), QStringLiteral("00:00:00:00:00:02") });
    input.customGroups.insert(QStringLiteral("UNGROUPED"), { QStringLiteral("00:00:00:00:00:02") });
    BriskenNetworkGrouping grouping;
    grouping.setGroupType(BriskenNetworkGroupType::Custom);
    grouping.setAscending(true);
    const auto groups = grouping.groupsFor(input);
    ASSERT_TRUE(groups.has_value());
    EXPECT_EQ(names(*groups), QStringList({ "One:1", "Two:2", "UNGROUPED:1", "UNGROUPED:1*" }));
    EXPECT_EQ(bssids(groups->back().networks), QStringList({ "00:00:00:00:00:03" }));
}

// Five networks with deliberate ties: three share -55 dBm, two share the SSID z, and two bands
// hold two networks each. The last argument is the band, where 2 sorts as 6 GHz, 1 as 5 GHz and 0
// as 2.4 GHz. Within a band the SSID decides, not the signal: z at -55 comes before a at -40.
TEST(NetworkGrouping, SortOrderTable)
{
    const std::vector<WSNetworkPtr> networks = {
        network("m", "00:00:00:00:00:01", -70, 0),
        network("a", "00:00:00:00:00:02", -40, 1),
        network("z", "00:00:00:00:00:03", -55, 2),
        network("z", "00:00:00:00:00:04", -55, 1),
        network("b", "00:00:00:00:00:05", -55, 0),
    };
    struct Case {
        BriskenNetworkSortKey key;
        bool ascending;
        QStringList expected;
    };
    const Case cases[] = {
        // Descending by signal: strongest first; equal signal by SSID from Z to A, then larger BSSID.
        { BriskenNetworkSortKey::Signal, false, { "00:00:00:00:00:02", "00:00:00:00:00:04", "00:00:00:00:00:03", "00:00:00:00:00:05", "00:00:00:00:00:01" } },
        // Ascending is the exact reverse, tie-breaks included.
        { BriskenNetworkSortKey::Signal, true, { "00:00:00:00:00:01", "00:00:00:00:00:05", "00:00:00:00:00:03", "00:00:00:00:00:04", "00:00:00:00:00:02" } },
        // 6 GHz before 5 GHz before 2.4 GHz.
        { BriskenNetworkSortKey::Band, false, { "00:00:00:00:00:03", "00:00:00:00:00:04", "00:00:00:00:00:02", "00:00:00:00:00:01", "00:00:00:00:00:05" } },
        { BriskenNetworkSortKey::Ssid, false, { "00:00:00:00:00:04", "00:00:00:00:00:03", "00:00:00:00:00:01", "00:00:00:00:00:05", "00:00:00:00:00:02" } },
        { BriskenNetworkSortKey::Bssid, true, { "00:00:00:00:00:01", "00:00:00:00:00:02", "00:00:00:00:00:03", "00:00:00:00:00:04", "00:00:00:00:00:05" } },
    };
    for (const Case& c : cases) {
        BriskenNetworkGrouping grouping;
        grouping.setSortKey(c.key);
        grouping.setAscending(c.ascending);
        EXPECT_EQ(bssids(grouping.sortedNetworks(networks)), c.expected) << int(c.key) << c.ascending;
    }
}

// Sorting and grouping both need the vendor here, so a lookup per comparison would push the
// counter far above the number of networks. Three endings times four copies make 12 distinct
// addresses, hence 12 lookups.
TEST(NetworkGrouping, VendorNamesAreLookedUpOncePerBssid)
{
    int lookups = 0;
    BriskenNetworkGrouping grouping;
    grouping.setVendorLookup([&lookups](const QString& bssid) -> std::optional<QString> {
        ++lookups;
        if (bssid.endsWith(QLatin1String("1")))
            return QStringLiteral("Vendor 10");
        if (bssid.endsWith(QLatin1String("2")))
            return QStringLiteral("Vendor 9");
        return std::nullopt;
    });
    grouping.setSortKey(BriskenNetworkSortKey::Vendor);
    grouping.setAscending(true);
    grouping.setGroupType(BriskenNetworkGroupType::Vendor);
    BriskenNetworkGroupingInput input;
    for (int i = 1; i <= 3; ++i)
        for (int copy = 0; copy < 4; ++copy)
            input.networks.push_back(network(QStringLiteral("n%1").arg(copy), QStringLiteral("00:00:00:00:0%1:0%2").arg(copy).arg(i)));
    const auto groups = grouping.groupsFor(input);
    ASSERT_TRUE(groups.has_value());
    // Numbers in names sort as numbers; "-" stands for no vendor when sorting, "Unknown" names its group.
    EXPECT_EQ(names(*groups), QStringList({ "Unknown:4", "Vendor 9:4", "Vendor 10:4" }));
    EXPECT_EQ(lookups, 12);
    // The repeat adds no lookups, so answers are kept between calls. That includes the four
    // addresses ending in 3, for which the lookup found no vendor.
    grouping.groupsFor(input);
    EXPECT_EQ(lookups, 12);
}

// Sorted by name alone, the ungrouped group would come first in one of the two directions. Its
// place at the end must therefore be independent of the direction, which swaps just a and b.
TEST(NetworkGrouping, UngroupedSortsLastInBothDirections)
{
    BriskenNetworkGroupingInput input;
    input.networks = { network("b", "00:00:00:00:00:01"), network("b", "00:00:00:00:00:02"), network("a", "00:00:00:00:00:03"),
                       network("a", "00:00:00:00:00:04"), network("c", "00:00:00:00:00:05") };
    for (bool ascending : { true, false }) {
        BriskenNetworkGrouping grouping;
        grouping.setAscending(ascending);
        const auto groups = grouping.groupsFor(input);
        ASSERT_TRUE(groups.has_value());
        EXPECT_EQ(names(*groups), ascending ? QStringList({ "a:2", "b:2", "UNGROUPED:1*" }) : QStringList({ "b:2", "a:2", "UNGROUPED:1*" }));
    }
}
