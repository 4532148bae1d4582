// A measurement added to a snapshot extends the path's network merge and takes over the completed
// values of the points that were there before. Both must give exactly what a rebuild from nothing
// gives: these tests compare them, record by record, with the whole-path merge and with values
// completed afresh.

#include "BriskenSnapshotNetworkLists.h"
#include "BriskenSnapshotTriangulation.h"
#include "ModelTestSupport.h"
#include "SnapshotTestFixtures.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "WSMathNumber.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include <random>
#include <typeinfo>

using namespace snapshot_test;

namespace {

// Every field a merged or completed record is made of, with the record's BSSID in failure texts.
void expectSameRecord(const WSNetwork& mine, const WSNetwork& expected, const char* where)
{
    SCOPED_TRACE(::testing::Message() << where << " " << qPrintable(expected.bssid()));
    EXPECT_EQ(mine.bssidValue(), expected.bssidValue());
    EXPECT_EQ(mine.ssidValue(), expected.ssidValue());
    EXPECT_EQ(mine.channel(), expected.channel());
    EXPECT_EQ(mine.centerChannel(), expected.centerChannel());
    EXPECT_EQ(mine.frequencyWidth(), expected.frequencyWidth());
    EXPECT_EQ(mine.wifiBand(), expected.wifiBand());
    // The measured values are compared with no tolerance, since taking over earlier work must give
    // the same numbers as redoing it. An optional value that is missing on one side and present on
    // the other fails too, so "not measured" cannot pass for some number.
    EXPECT_EQ(mine.rssi(), expected.rssi());
    EXPECT_EQ(mine.noise(), expected.noise());
    EXPECT_EQ(mine.downloadSpeed(), expected.downloadSpeed());
    EXPECT_EQ(mine.uploadSpeed(), expected.uploadSpeed());
    EXPECT_EQ(mine.txRate(), expected.txRate());
    EXPECT_EQ(mine.iperfUDPJitter(), expected.iperfUDPJitter());
    EXPECT_EQ(mine.maxInterferenceRSSI(), expected.maxInterferenceRSSI());
    EXPECT_EQ(mine.maxSNR(), expected.maxSNR());
    EXPECT_EQ(mine.maxSIR(), expected.maxSIR());
    EXPECT_EQ(mine.successCount(), expected.successCount());
    EXPECT_EQ(mine.totalCount(), expected.totalCount());
}

// Compares by position, so two lists with the same records in another order fail. The size is
// asserted first because the loop indexes both lists by the size of one. That assertion leaves
// this helper, not the calling test, which goes on with its next check.
void expectSameList(const BriskenNetworkList& mine, const BriskenNetworkList& expected, const char* where)
{
    ASSERT_EQ(mine.size(), expected.size()) << where;
    for (size_t i = 0; i < mine.size(); ++i)
        expectSameRecord(*mine[i], *expected[i], where);
}

// Points hearing random subsets of `networks` networks; some networks share an SSID (so the sort
// has ties), some records carry speeds, and every seventh scan hears one network twice.
BriskenScanPath randomPath(int count, int networks, std::mt19937& random, double x0 = 1)
{
    // The generator comes in by reference, so two calls with the same one give different points,
    // while the fixed seeds in the tests repeat the same data on each run.
    std::uniform_real_distribution<double> signal(-92, -35);
    std::bernoulli_distribution hears(0.6), speed(0.3);
    BriskenScanPath path;
    for (int i = 0; i < count; ++i) {
        std::vector<Heard> heard;
        for (int n = 0; n < networks; ++n) {
            if (!hears(random))
                continue;
            // The SSID repeats after four networks: with eight of them, numbers 1 and 5 are both
            // "net1" and differ in BSSID alone.
            Heard h {bssidNumber(n), QStringLiteral("net%1").arg(n % 4), signal(random)};
            // Shifts the signal range of -92 to -35 up by 100, which gives positive speeds from 8
            // to 65.
            if (speed(random))
                h.downloadSpeed = signal(random) + 100;
            heard.push_back(h);
        }
        // Hits indexes 3, 10, 17 and so on. A path of one point therefore has no repeated network,
        // while one of four points has it in its last scan, provided that scan heard anything.
        if (i % 7 == 3 && !heard.empty())
            heard.push_back({heard.front().bssid, heard.front().ssid, signal(random)});
        // Neighbours lie 0.5 apart in x, so no two points of a path coincide. Thirty points from
        // x0 = 1 end at x = 15.5, which lets the tests append points further right without meeting
        // an old one.
        path.push_back(makePoint(x0 + i * 0.5, 1 + (i % 5) * 0.7, heard));
    }
    return path;
}

} // namespace

TEST(SnapshotIncremental, ExtendedNetworkMergeEqualsTheWholePathMerge)
{
    std::mt19937 random(5);
    const BriskenScanPath base = randomPath(30, 8, random);

    struct Case {
        const char* name;
        BriskenScanPath appended;
    };
    std::mt19937 more(9);
    // The initialisers run from top to bottom, so the first two cases draw different points from
    // the same generator. Network 20 is outside the base range of 0 to 7 and needs a record that
    // still counts the thirty points that missed it. The renamed network 2 arrives at -95, weaker
    // than any base signal: its name and channel must change, and with the name its place in the
    // sort, while the strongest signal stays the old one.
    const Case cases[] = {
        {"one point", randomPath(1, 8, more, 40)},
        {"several points", randomPath(4, 8, more, 40)},
        {"a network never heard before", {makePoint(40, 2, {{bssidNumber(20), QStringLiteral("new"), -50}})}},
        {"a point hearing nothing", {makePoint(40, 2, {})}},
        {"a point without a scan result", {WSPointWithValue::pointWithXY(40, 2)}},
        {"a renamed network heard last",
         {makePoint(40, 2, {{bssidNumber(2), QStringLiteral("renamed"), -95, -60, 300.0, 11}})}},
    };
    // One earlier merge serves all the cases. If extending it changed its records, the next case
    // would start from wrong counts, which is why they are checked again at the end of each round.
    const auto previous = BriskenSnapshotNetworkLists::mergePath(base);
    ASSERT_TRUE(previous);
    for (const Case& c : cases) {
        // Copying the path copies pointers, so the longer path begins with the very point objects
        // that were merged before.
        BriskenScanPath path = base;
        path.insert(path.end(), c.appended.begin(), c.appended.end());
        const auto extended = BriskenSnapshotNetworkLists::mergeExtendedPath(previous, path);
        const auto whole = BriskenSnapshotNetworkLists::mergePath(path);
        ASSERT_TRUE(extended && whole) << c.name;
        // Both orders have to match: the one sorted by SSID, including the order among equal
        // names, and the one in which the networks were first heard.
        expectSameList(extended->sorted, whole->sorted, c.name);
        expectSameList(extended->firstSeen, whole->firstSeen, c.name);
        // The lists handed out before are not touched.
        for (const auto& record : previous->sorted)
            EXPECT_EQ(record->totalCount(), base.size()) << c.name;
    }

    // A path that does not begin with the merged points is merged whole.
    BriskenScanPath shorter(base.begin() + 1, base.end());
    // Dropping the first point and adding another gives thirty points again, as many as were
    // merged before. The length alone therefore cannot show that this is not an extension.
    shorter.push_back(makePoint(40, 2, {{bssidNumber(1), QStringLiteral("net1"), -40}}));
    const auto fallback = BriskenSnapshotNetworkLists::mergeExtendedPath(previous, shorter);
    ASSERT_TRUE(fallback);
    expectSameList(fallback->sorted, BriskenSnapshotNetworkLists::mergePath(shorter)->sorted, "not an extension");
    // An empty path gives no result at all, even though an earlier merge is passed in.
    EXPECT_FALSE(BriskenSnapshotNetworkLists::mergeExtendedPath(previous, {}));
}

TEST(SnapshotIncremental, ValuesTakenOverFromTheLastBuildEqualValuesCompletedAfresh)
{
    auto zone = model_test::makeZone(QStringLiteral("Floor"), 300, 200, 0.1);
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    zone->setScanDiameterCm(100);
    zone->addSnapshot(snapshot);
    snapshot->setParentZone(zone);
    std::mt19937 random(3);
    // The starting points go in with false as last argument, and one updateDelauney() follows for
    // all of them. The clicks further down leave that argument out and are checked straight after
    // the call.
    for (const auto& point : randomPath(40, 6, random))
        snapshot->addScanPointToPathWithNum(point, 0, false);
    snapshot->updateDelauney();

    // Each check compares every working copy with its own point's value completed afresh
    // against the current list.
    auto expectFreshValues = [&](const char* step) {
        // The list is the merge over the path, the data points are what was measured, and the
        // fixed points are the working copies that carry completed values. The last two must run
        // in parallel, because the loop below pairs them by index.
        const auto networks = snapshot->allNetsListForPathWithNum(0);
        const auto path = snapshot->dataPointsForPathWithNum(0);
        const auto fixed = snapshot->fixedDataPointsForPathWithNum(0);
        ASSERT_TRUE(networks && path && fixed) << step;
        ASSERT_EQ(fixed->size(), path->size()) << step;
        // Checked before the values, because the fresh values are completed against this same
        // list. An error in the list could otherwise show up on both sides and go unnoticed.
        expectSameList(*networks, *BriskenSnapshotNetworkLists::mergedNetworksForPath(*path), step);
        for (size_t i = 0; i < path->size(); ++i) {
            const auto fresh = std::dynamic_pointer_cast<WSWlanScanResult>(
                BriskenSnapshotTriangulation::completedValue((*path)[i]->value(), *networks));
            const auto mine = std::dynamic_pointer_cast<WSWlanScanResult>((*fixed)[i]->value());
            ASSERT_TRUE(fresh && mine) << step;
            expectSameList(mine->scanResultArray(), fresh->scanResultArray(), step);
        }
    };
    expectFreshValues("built");

    struct Click {
        const char* name;
        WSPointWithValuePtr point;
    };
    std::mt19937 more(4);
    // The order matters, as each click builds on the one before. Network 9 is new to all the
    // points measured so far, and the renamed network 1 changes a record that their completed
    // values were already made with. The x positions 25 to 28 lie beyond the starting points,
    // which end at 20.5, so none is refused for being too close.
    const Click clicks[] = {
        {"a point like the others", randomPath(1, 6, more, 25).front()},
        {"a network never heard before", makePoint(26, 3, {{bssidNumber(9), QStringLiteral("new"), -45}})},
        {"a network heard last under another name",
         makePoint(27, 3, {{bssidNumber(1), QStringLiteral("renamed"), -50, -80, std::nullopt, 11}})},
        {"another point like the others", randomPath(1, 6, more, 28).front()},
    };
    for (const Click& click : clicks) {
        ASSERT_TRUE(snapshot->addScanPointToPathWithNum(click.point, 0)) << click.name;
        expectFreshValues(click.name);
    }
    // Takes back the last two clicks, the second of which had renamed network 1. Values completed
    // under the new name must not survive here; the redo below then brings the renaming back.
    snapshot->undo();
    snapshot->undo();
    expectFreshValues("after two undos");
    snapshot->redo();
    expectFreshValues("after a redo");
}

// A measured point is worked in before it is published (network list, triangulation, the frame's
// estimated values, surveyed areas and access-point positions). What a reader then finds must be
// exactly what a snapshot holding the same points builds from nothing.
TEST(SnapshotIncremental, MeasuredPointPublishedWithItsWorkEqualsABuildFromNothing)
{
    auto zone = model_test::makeZone(QStringLiteral("Floor"), 300, 200, 0.1);
    zone->setScanDiameterCm(100);
    auto measured = BriskenSurveyZoneSnapshot::create();
    zone->addSnapshot(measured);
    measured->setParentZone(zone);
    // Networks 0 and 3 are among the starting ones, but 9 is first heard at the second click.
    // After the first click the comparison thus covers a selected network that no point has heard.
    const QStringList shown {bssidNumber(0), bssidNumber(3), bssidNumber(9)};
    measured->setSelectedNetworksBSSIDs(shown);
    std::mt19937 random(11);
    for (const auto& point : randomPath(25, 6, random))
        measured->addScanPointToPathWithNum(point, 0, false);
    measured->updateDelauney();
    ASSERT_TRUE(measured->canCalculate());
    // Set after the starting points are in, so that a change seen in the loop can come from a
    // click alone. Adding a measured point is expected to leave this time as it is.
    const QDateTime kept = QDateTime::fromSecsSinceEpoch(1'750'000'000);
    measured->setTimeModified(kept);

    std::mt19937 more(12);
    struct Click {
        const char* name;
        WSPointWithValuePtr point;
    };
    // The starting points span x from 1 to 13 and y from 1 to 3.8. The third click lies outside
    // that on both axes, and the place of the second, (15, 4), is used again at the end for the
    // refused point.
    const Click clicks[] = {
        {"a point like the others", randomPath(1, 6, more, 14).front()},
        {"a network never heard before", makePoint(15, 4, {{bssidNumber(9), QStringLiteral("new"), -45}})},
        {"a point outside the frame", makePoint(-3, 9, {{bssidNumber(0), QStringLiteral("net0"), -70}})},
        {"a point hearing nothing", makePoint(16, 0.5, {})},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.name);
        ASSERT_TRUE(measured->addScanPointToPathWithNum(click.point, 0));
        EXPECT_TRUE(measured->canUndo());
        EXPECT_EQ(measured->timeModified(), kept);
        ASSERT_TRUE(measured->canCalculate());
        const auto corners = measured->cornerPointsForPathNum(0);
        ASSERT_TRUE(corners);
        // Read directly after the click, with no updateDelauney() in between: the corner values
        // have to be there already when the point is.
        for (const auto& corner : *corners)
            EXPECT_TRUE(corner->value());

        // Gets the same parent and the same selection as the measured snapshot, but is not added
        // to the zone. Its points are taken over in path order, because the last point to hear a
        // network decides its name and channel.
        auto fresh = BriskenSurveyZoneSnapshot::create();
        fresh->setParentZone(zone);
        fresh->setSelectedNetworksBSSIDs(shown);
        const auto points = measured->dataPointsForPathWithNum(0);
        ASSERT_TRUE(points);
        for (const auto& point : *points)
            fresh->addScanPointToPathWithNum(point, 0, false);
        fresh->updateDelauney();
        ASSERT_TRUE(fresh->canCalculate());

        expectSameList(measured->allNetsList(), fresh->allNetsList(), "networks");
        const auto freshCorners = fresh->cornerPointsForPathNum(0);
        ASSERT_TRUE(freshCorners);
        ASSERT_EQ(corners->size(), freshCorners->size());
        for (size_t i = 0; i < corners->size(); ++i) {
            EXPECT_EQ((*corners)[i]->point(), (*freshCorners)[i]->point());
            const WSMathValue mine = (*corners)[i]->value();
            const WSMathValue expected = (*freshCorners)[i]->value();
            // Both values must exist before they are dereferenced for the type check. The dynamic
            // types are compared as well as the texts, so two kinds of value that print alike
            // still count as different.
            ASSERT_TRUE(mine && expected);
            EXPECT_EQ(typeid(*mine), typeid(*expected));
            EXPECT_EQ(mine->description(), expected->description());
        }
        // The triangles and every value at their corners, as level lines read them.
        for (const WSValueSelector selector : {WSValueSelector::rssi, WSValueSelector::rssiToNoise}) {
            const auto mine = measured->isolineTableForValues(selector, std::nullopt, 0);
            const auto expected = fresh->isolineTableForValues(selector, std::nullopt, 0);
            ASSERT_TRUE(mine && expected);
            EXPECT_EQ(mine->columns, expected->columns);
            EXPECT_EQ(mine->places, expected->places);
            EXPECT_EQ(mine->rows, expected->rows);
            EXPECT_EQ(mine->values, expected->values);
            EXPECT_EQ(mine->heard, expected->heard);
        }
        for (const bool filled : {true, false})
            EXPECT_EQ(measured->surveyedAreaForPathWithNum(0, filled), fresh->surveyedAreaForPathWithNum(0, filled));
        for (const QString& bssid : shown) {
            // The minimum of -200 lies below any signal measured here, the weakest of which is
            // about -92, so it excludes no point.
            const auto mine = measured->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(bssid, -200, 0);
            const auto expected = fresh->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(bssid, -200, 0);
            // Having no position is a valid answer, provided both snapshots give it; the places
            // and values are compared when there is one.
            ASSERT_EQ(bool(mine), bool(expected)) << qPrintable(bssid);
            if (mine) {
                EXPECT_EQ(mine->point(), expected->point());
                EXPECT_EQ(WSMathNumber::numberFromValue(mine->value()), WSMathNumber::numberFromValue(expected->value()));
            }
        }
    }
    // A point on one already measured is refused and leaves the snapshot as it was.
    const quint64 before = measured->pointsCount();
    EXPECT_FALSE(measured->addScanPointToPathWithNum(makePoint(15, 4, {}), 0));
    EXPECT_EQ(measured->pointsCount(), before);
    // Undo takes the last measured point away again.
    measured->undo();
    // One undo is enough to lose a point, so the refused one has left no undo state of its own.
    EXPECT_EQ(measured->pointsCount(), before - 1);
}
