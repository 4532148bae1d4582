/*
 * Checks how scan points are merged into one record per network, first over a path and then over
 * several paths, and how a network's position is estimated from the points that hear it best.
 * Small hand-made paths go through mergedNetworksForPath(), whose lists are the input of
 * mergedNetworksForPaths(). The two steps count differently: the first counts points, the second
 * paths. Strongest values and best ratios must come through both, whatever the order of the paths.
 */
#include "BriskenSnapshotNetworkLists.h"
#include "SnapshotTestFixtures.h"
#include "WSMathNumber.h"

#include <gtest/gtest.h>

using namespace snapshot_test;

namespace {

// Keeps the order of the list, so that comparing the result checks the sorting as well.
QStringList ssidsOf(const BriskenNetworkList& list)
{
    QStringList result;
    for (const auto& n : list)
        result.append(n->ssid());
    return result;
}

// Compares the text exactly, without normalising, so the BSSID has to be written as the records
// hold it. Returns the list's own record, or null if there is none.
WSNetworkPtr find(const BriskenNetworkList& list, const QString& bssid)
{
    for (const auto& n : list)
        if (n->bssid() == bssid)
            return n;
    return nullptr;
}

TEST(SnapshotNetworkListTest, PathListCountsSightingsAndKeepsStrongestValues)
{
    const QString target = bssidNumber(1);
    const QString other = bssidNumber(2);
    BriskenScanPath path;
    // The target is heard at points 2, 5 and 7 with signals -60, -45 and -55 and noise -90, -95
    // and -80. The expected record therefore mixes its sources: signal from point 5, noise, speed,
    // name and channel from point 7.
    for (int i = 0; i < 10; ++i) {
        std::vector<Heard> heard {{other, "Beta", -70}};
        if (i == 2)
            heard.push_back({target, "old name", -60, -90, 1e6, 1});
        if (i == 5)
            heard.push_back({target, "old name", -45, -95, std::nullopt, 1});
        if (i == 7)
            heard.push_back({target, "alpha", -55, -80, 3e6, 11});
        path.push_back(makePoint(i, 0, heard));
    }
    const auto list = BriskenSnapshotNetworkLists::mergedNetworksForPath(path);
    ASSERT_TRUE(list);
    // Plain character order would put "Beta" before "alpha", as capitals come first. The target
    // also has to be sorted by its latest name, not by "old name".
    ASSERT_EQ(list->size(), 2u);
    // Sorted by SSID without regard to case.
    EXPECT_EQ(ssidsOf(*list), QStringList({"alpha", "Beta"}));
    const auto merged = find(*list, target);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->successCount(), 3u);
    EXPECT_EQ(merged->totalCount(), 10u);
    // Descriptive fields from the last point that heard it, values the strongest seen.
    EXPECT_EQ(merged->channel(), 11);
    EXPECT_DOUBLE_EQ(*merged->rssi(), -45);
    EXPECT_DOUBLE_EQ(*merged->noise(), -80);
    EXPECT_DOUBLE_EQ(*merged->downloadSpeed(), 3e6);
    // The ratio is the best of single points, here 30, 50 and 25. Taking it from the merged signal
    // and noise would give -45 - (-80) = 35.
    EXPECT_DOUBLE_EQ(*merged->maxSNR(), 50); // -45 - (-95)
    // No point measured an upload speed, so the merged value stays absent and does not become
    // zero.
    EXPECT_FALSE(merged->uploadSpeed().has_value());
    EXPECT_EQ(find(*list, other)->successCount(), 10u);
    // The stored records are left alone.
    EXPECT_EQ(std::dynamic_pointer_cast<WSWlanScanResult>(path[2]->value())->networkWithNormalizedBSSID(target)->successCount(), 0u);
}

TEST(SnapshotNetworkListTest, PathListIsNoneWithoutScanResults)
{
    EXPECT_FALSE(BriskenSnapshotNetworkLists::mergedNetworksForPath({}));
    // A point can carry a plain number instead of a scan result. A path made of such points gives
    // no list, which differs from an empty one.
    BriskenScanPath numbers {WSPointWithValue::pointWithXYValue(0, 0, WSMathNumber::numberWithDouble(3))};
    EXPECT_FALSE(BriskenSnapshotNetworkLists::mergedNetworksForPath(numbers));
}

TEST(SnapshotNetworkListTest, AllPathsListKeepsFirstAppearanceOrderAndCountsPaths)
{
    const BriskenScanPath first {makePoint(0, 0, {{bssidNumber(3), "zulu", -60}, {bssidNumber(1), "mike", -80}})};
    const BriskenScanPath second {makePoint(0, 0, {{bssidNumber(2), "alpha", -50}, {bssidNumber(1), "mike", -40}}),
                                  makePoint(1, 0, {{bssidNumber(2), "alpha", -52}})};
    const auto a = *BriskenSnapshotNetworkLists::mergedNetworksForPath(first);
    const auto b = *BriskenSnapshotNetworkLists::mergedNetworksForPath(second);
    const auto all = BriskenSnapshotNetworkLists::mergedNetworksForPaths({a, b});
    // The first list is sorted as mike, zulu; the second adds alpha at the end. The joined list is
    // not sorted again, or alpha would lead.
    EXPECT_EQ(ssidsOf(all), QStringList({"mike", "zulu", "alpha"}));
    const auto mike = find(all, bssidNumber(1));
    EXPECT_EQ(mike->successCount(), 2u);
    EXPECT_EQ(mike->totalCount(), 1u); // from the first path that holds it
    EXPECT_DOUBLE_EQ(*mike->rssi(), -40);
    // The second path has two points and alpha is heard at both, yet its success count is 1,
    // because here it counts the paths that hold the network.
    EXPECT_EQ(find(all, bssidNumber(2))->totalCount(), 2u);
    EXPECT_EQ(find(all, bssidNumber(2))->successCount(), 1u);
}

// A point hearing `bssid` with the given interference value, as the interference pass leaves it.
WSPointWithValuePtr pointWithInterference(double x, const QString& bssid, double rssi, double noise,
                                          double interference)
{
    // The interference is set on the point's own record after the point is made. The lookup result
    // is used unchecked, so the BSSID passed in must already be in normalised form.
    auto point = makePoint(x, 0, {{bssid, "n", rssi, noise}});
    std::dynamic_pointer_cast<WSWlanScanResult>(point->value())
        ->networkWithNormalizedBSSID(bssid)
        ->setMaxInterferenceRSSI(interference);
    return point;
}

TEST(SnapshotNetworkListTest, RatioMaximaAreTheBestOfThePointsAndOfThePaths)
{
    const QString bssid = bssidNumber(6);
    // SNR 42 and SIR 10 at the first point, SNR 10 and SIR 26 at the second. The strongest signal
    // and noise (-50, -80) would make neither ratio.
    const BriskenScanPath first {pointWithInterference(0, bssid, -50, -92, -60),
                                 pointWithInterference(1, bssid, -70, -80, -96)};
    const auto list = BriskenSnapshotNetworkLists::mergedNetworksForPath(first);
    ASSERT_TRUE(list);
    const auto merged = find(*list, bssid);
    ASSERT_TRUE(merged);
    EXPECT_DOUBLE_EQ(*merged->maxSNR(), 42);
    EXPECT_DOUBLE_EQ(*merged->maxSIR(), 26);

    // This path is worse on both ratios, with SNR 2 and SIR 6, so any merge that lets the later
    // path win shows up below.
    const BriskenScanPath second {pointWithInterference(0, bssid, -90, -92, -96)};
    const auto all = BriskenSnapshotNetworkLists::mergedNetworksForPaths(
        {*list, *BriskenSnapshotNetworkLists::mergedNetworksForPath(second)});
    const auto overall = find(all, bssid);
    ASSERT_TRUE(overall);
    EXPECT_EQ(overall->successCount(), 2u);
    EXPECT_DOUBLE_EQ(*overall->maxSNR(), 42);
    EXPECT_DOUBLE_EQ(*overall->maxSIR(), 26);
    // In the other order the first path's record is copied second and still counts.
    const auto reversed = BriskenSnapshotNetworkLists::mergedNetworksForPaths(
        {*BriskenSnapshotNetworkLists::mergedNetworksForPath(second), *list});
    EXPECT_DOUBLE_EQ(*find(reversed, bssid)->maxSNR(), 42);
    EXPECT_DOUBLE_EQ(*find(reversed, bssid)->maxSIR(), 26);
}

TEST(SnapshotNetworkListTest, NetworkLookUpNormalisesTheBSSID)
{
    // The short form must be padded and put into capitals to match: "a:b:c:d:e:f" becomes
    // "0A:0B:0C:0D:0E:0F". A missing list is accepted and finds nothing.
    const BriskenNetworkList list {makeNetwork({"0A:0B:0C:0D:0E:0F", "x", -50})};
    EXPECT_TRUE(BriskenSnapshotNetworkLists::networkWithBSSID("a:b:c:d:e:f", list));
    EXPECT_FALSE(BriskenSnapshotNetworkLists::networkWithBSSID("a:b:c:d:e:1", list));
    EXPECT_FALSE(BriskenSnapshotNetworkLists::networkWithBSSID("a:b:c:d:e:f", std::nullopt));
}

struct EstimateCase {
    const char* name;
    std::vector<QPointF> strongest;
    QPointF expected;
};

// With three points the midpoint of each side counts by the side's length, which gives (24/12,
// 18/12) = (2, 1.5). A plain average of the corners would give y = 4/3, so the weighting is really
// tested.
TEST(SnapshotNetworkListTest, EstimateIsTheLengthWeightedCentreOfTheStrongestPoints)
{
    const QString bssid = bssidNumber(4);
    const EstimateCase cases[] = {
        {"one point", {{2, 3}}, {2, 3}},
        {"two points: the midpoint", {{0, 0}, {4, 2}}, {2, 1}},
        // Edges 3, 4, 5: (3*(1.5,0) + 4*(3,2) + 5*(1.5,2)) / 12.
        {"three points", {{0, 0}, {3, 0}, {3, 4}}, {(4.5 + 12 + 7.5) / 12, (8 + 10) / 12.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two points must not pull the estimate: this one hears the network, but at -80 instead of
        // -40, and the one added last hears a different network at -30.
        BriskenScanPath path {makePoint(10, 10, {{bssid, "n", -80}})};
        for (const auto& p : c.strongest)
            path.push_back(makePoint(p.x(), p.y(), {{bssid, "n", -40}}));
        path.push_back(makePoint(20, 20, {{bssidNumber(5), "m", -30}}));
        const auto estimate = BriskenSnapshotNetworkLists::estimatedPosition(bssid, path);
        ASSERT_TRUE(estimate);
        EXPECT_NEAR(estimate->x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(estimate->y(), c.expected.y(), 1e-9);
        // The estimate also carries the strongest signal as its value.
        EXPECT_EQ(WSMathNumber::numberFromValue(estimate->value()), -40.0);
    }
    EXPECT_FALSE(BriskenSnapshotNetworkLists::estimatedPosition(bssidNumber(9), {makePoint(0, 0, {})}));
    // Equal maxima are all returned, in path order. The silent point in the middle is left out but
    // still takes up index 1.
    const auto indexes = BriskenSnapshotNetworkLists::maxValuePointIndexes(
        bssid, {makePoint(0, 0, {{bssid, "n", -40}}), makePoint(1, 0, {}), makePoint(2, 0, {{bssid, "n", -40}})});
    EXPECT_EQ(*indexes, std::vector<int>({0, 2}));
}

} // namespace
