/*
 * Tests the scanner model and its filter items by feeding them hand-made scans under a clock that
 * the tests move themselves. A scan updates one statistic per network and adds a history entry,
 * from which the model derives its list: filtering selects the rows, sorting orders them and
 * holding rows rearranges the result, so the calls are made in that order. Colours, checked boxes
 * and pins are looked up by BSSID, which lets them be tested apart from the statistics. The second
 * fixture builds on the first and starts from five networks already heard.
 */
#include "scanner/BriskenDiscoverFiltersController.h"
#include "BriskenNetworkStatistic.h"
#include "scanner/BriskenScannerModel.h"
#include "BriskenVisualization.h"
#include "ScannerTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace scanner_test;

namespace {

class ScannerModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetScannerDefaults();
        // The lambda reads t at each call, so changing t is enough to move the model's time.
        // Nothing here depends on how fast the machine runs.
        model.setClock([this] { return t; });
    }

    // Moves the clock before the result is delivered, so by default each scan gets an instant of
    // its own, 10 s after the last. History is keyed by time, and two events in one instant would
    // meet on the same key.
    void scan(QList<WSScanEntry> networks, double advance = 10, const QStringList& remembered = {})
    {
        t += advance;
        model.setScanResult(networks, remembered);
    }

    // The result tests false when the model keeps no statistic for the BSSID, which is how the
    // ageing test sees that a network is gone.
    BriskenScannerModel::StatisticPtr stat(const QString& bssid) { return model.statisticForBSSID(bssid); }

    // Seconds. Declared before the model and so destroyed after it, which keeps the value the
    // clock lambda reads alive as long as the model itself.
    double t = 1'700'000'000.0;
    BriskenScannerModel model;
};

TEST_F(ScannerModelTest, StatisticsFollowNewRepeatedAndMissingNetworks)
{
    scan({entry("aa:bb:cc:00:00:01", "One", -50), entry("AA:BB:CC:00:00:02", "Two", -70)});
    ASSERT_EQ(model.rawScanResultArray().size(), 2);
    // Lower-case BSSIDs are stored normalised and match later sightings in any case.
    EXPECT_EQ(model.rawScanResultArray()[0]->bssid(), QStringLiteral("AA:BB:CC:00:00:01"));

    // Both networks change case from the first scan, one from lower to upper and one the other
    // way, so matching is tried in both directions.
    scan({entry("AA:BB:CC:00:00:01", "One", -53), entry("aa:bb:cc:00:00:02", "Two", -71)});
    auto one = stat(QStringLiteral("AA:BB:CC:00:00:01"));
    auto two = stat(QStringLiteral("AA:BB:CC:00:00:02"));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(model.rawScanResultArray().size(), 2);
    // Counts the sightings. Had the change of case made a new network, this would be 1 and the
    // list would hold more than two rows.
    EXPECT_EQ(one->count(), 2u);
    // (-50 + -53) / 2 = -51.5, halves away from zero: -52.
    EXPECT_EQ(one->avgRSSI(), -52);
    EXPECT_EQ(one->maxRSSI(), -50);
    EXPECT_EQ(one->minRSSI(), -53);
    EXPECT_EQ(two->avgRSSI(), -71);  // -70.5 rounds to -71

    // Missing from a scan: -96 now, the rest unchanged, the row stays.
    scan({entry("AA:BB:CC:00:00:01", "One", -50)});
    EXPECT_EQ(two->rssi(), -96);
    EXPECT_EQ(two->noise(), -96);
    // The scan that missed the network adds no sighting, and its -96 enters neither the average
    // nor the minimum, which would otherwise be -96.
    EXPECT_EQ(two->count(), 2u);
    EXPECT_EQ(two->avgRSSI(), -71);
    EXPECT_EQ(two->minRSSI(), -71);
    // Signal and noise are both -96 now, which would subtract to 0 dB. The ratio has to be absent
    // instead, because sorting places a network without one below every real value.
    EXPECT_FALSE(two->snr().has_value());

    // Every scan is a history entry with its own records, newest first.
    ASSERT_EQ(model.historyDatesArray().size(), 3);
    // The dates are the keys of the dictionary, newest first. The third scan heard only the first
    // network, so its entry has one record: the missing network's -96 is not written into history.
    const auto& newest = model.historyDict()[model.historyDatesArray().first()];
    ASSERT_EQ(newest.records->size(), 1);
    EXPECT_EQ(newest.records->first().rssi, -50);
}

TEST_F(ScannerModelTest, ColoursInFirstSeenOrderAndRememberedNetworksChecked)
{
    model.setLastCheckedNets({QStringLiteral("AA:BB:CC:00:00:03")});
    scan({entry("aa:bb:cc:00:00:01", "Home", -50), entry("aa:bb:cc:00:00:02", "Other", -60)}, 10, {QStringLiteral("Home")});
    // The new network stands ahead of the known one in this scan. Colours go by first sighting
    // over all scans, so it still gets index 2 and the known one keeps 0.
    scan({entry("aa:bb:cc:00:00:03", "Third", -60), entry("aa:bb:cc:00:00:01", "Home", -50)}, 10, {QStringLiteral("Home")});
    EXPECT_EQ(model.colorForBSSID(QStringLiteral("AA:BB:CC:00:00:01")), colorsForIndex(0));
    EXPECT_EQ(model.colorForBSSID(QStringLiteral("AA:BB:CC:00:00:02")), colorsForIndex(1));
    EXPECT_EQ(model.colorForBSSID(QStringLiteral("AA:BB:CC:00:00:03")), colorsForIndex(2));
    // Remembered SSID and last run's checked BSSID; the other network stays unchecked.
    EXPECT_EQ(model.selectedNetBSSIDS(), (QStringList{QStringLiteral("AA:BB:CC:00:00:01"), QStringLiteral("AA:BB:CC:00:00:03")}));
}

TEST_F(ScannerModelTest, MarkersAndTheSameInstantStartStop)
{
    model.markStart();
    model.setScanResult(std::nullopt);  // stop in the same instant: neither stays
    EXPECT_TRUE(model.historyDatesArray().isEmpty());
    model.markStart();
    t += 1;
    // One second after the start marker, the stop has a time of its own and both stay. They are
    // entries of history but not scan results, hence the false that follows.
    model.setScanResult(std::nullopt);
    EXPECT_EQ(model.historyDatesArray().size(), 2);
    EXPECT_FALSE(model.isScanResults());
    scan({});  // an empty scan is a result
    EXPECT_TRUE(model.isScanResults());
    // Each date must have exactly one entry in the dictionary, also after a start and stop that
    // removed each other.
    EXPECT_EQ(model.historyDict().size(), model.historyDatesArray().size());
}

TEST_F(ScannerModelTest, NetworkAgeingAfterSixtySecondsKeepsTheColour)
{
    model.setAutoclearOldNetsInterval(60);
    scan({entry("aa:bb:cc:00:00:01", "Stay", -50), entry("aa:bb:cc:00:00:02", "Go", -60)});
    const QColor goColour = model.colorForBSSID(QStringLiteral("AA:BB:CC:00:00:02"));
    // The box is cleared before the network ages out, so the last expectation can tell that its
    // return does not tick it.
    model.setChecked(QStringLiteral("AA:BB:CC:00:00:02"), false);
    // Eight scans of 10 s each bring the clock 80 s past the only sighting of the second network,
    // over the limit of 60. The first network is heard in each scan and never comes near it.
    for (int i = 0; i < 8; ++i)
        scan({entry("aa:bb:cc:00:00:01", "Stay", -50)}, 10);
    // 80 s later and ageing ran at least once more: the unseen network and its records are gone.
    EXPECT_FALSE(stat(QStringLiteral("AA:BB:CC:00:00:02")));
    // Only the first scan recorded the network, so its entry is the one that could still hold it.
    // Looking through all entries avoids depending on which of them remain.
    for (const QString& key : model.historyDatesArray()) {
        const auto& v = model.historyDict()[key];
        if (!v.isMarker()) {
            EXPECT_EQ(v.recordForBSSID(QStringLiteral("AA:BB:CC:00:00:02")), nullptr);
        }
    }
    // It comes back with a fresh statistic and its old colour, not checked again.
    scan({entry("aa:bb:cc:00:00:02", "Go", -61)});
    auto back = stat(QStringLiteral("AA:BB:CC:00:00:02"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->count(), 1u);
    EXPECT_EQ(model.colorForBSSID(QStringLiteral("AA:BB:CC:00:00:02")), goColour);
    EXPECT_FALSE(model.isChecked(QStringLiteral("AA:BB:CC:00:00:02")));
}

TEST_F(ScannerModelTest, NeverAgeingKeepsEverythingAndHistoryAgesAtTwelveHours)
{
    // -1 turns ageing off, for networks here and for history in the next line. The jump of 50,000
    // s below would exceed either limit.
    model.setAutoclearOldNetsInterval(-1);
    model.setEraseOldDataTimeout(-1);
    scan({entry("aa:bb:cc:00:00:01", "Old", -50)});
    scan({}, 50'000);
    EXPECT_TRUE(stat(QStringLiteral("AA:BB:CC:00:00:01")));
    EXPECT_EQ(model.historyDatesArray().size(), 2);

    model.setEraseOldDataTimeout(43200);
    scan({}, 1);  // the first entry is now more than 43,200 s old
    // Two again, but not the same two: the first entry is 50,001 s old and goes, the second is 1 s
    // old and stays, and this scan adds its own.
    EXPECT_EQ(model.historyDatesArray().size(), 2);
    EXPECT_TRUE(stat(QStringLiteral("AA:BB:CC:00:00:01")));  // statistics are not history
    // A history key is the time in seconds written as text, so it converts back to a number. The
    // newest comes first, which makes the last the oldest.
    const double oldest = model.historyDatesArray().last().toDouble();
    EXPECT_LE(t - oldest, 43200.0);
}

TEST_F(ScannerModelTest, SortingPutsPinnedFirstAndMissingValuesFirst)
{
    scan({entry("aa:bb:cc:00:00:01", "Bravo", -40), entry("aa:bb:cc:00:00:02", "alpha", -80),
          entry("aa:bb:cc:00:00:03", "Charlie", -60), entry("aa:bb:cc:00:00:04", "Delta", -70)});
    // Network 4 is missing from the next scan: no SNR.
    scan({entry("aa:bb:cc:00:00:01", "Bravo", -40), entry("aa:bb:cc:00:00:02", "alpha", -80),
          entry("aa:bb:cc:00:00:03", "Charlie", -60)});
    auto order = [&] {
        QStringList ssids;
        for (const auto& n : model.scanResultArray())
            ssids << n->ssid();
        return ssids;
    };
    // Empty criteria list every network heard. This call also sorts, while the later calls to
    // sortScanResultArray reorder the rows already listed without filtering again.
    model.filterScanResultArray({});
    // Default: SNR, largest first; the network without SNR sorts as the smallest.
    EXPECT_EQ(order(), (QStringList{"Bravo", "Charlie", "alpha", "Delta"}));

    // Pinned networks form a group of their own on top, ordered by the same key: alpha with 12 dB
    // stands before Delta, which has no ratio, and both before Bravo with 52.
    model.togglePinned(QStringLiteral("AA:BB:CC:00:00:02"));
    model.togglePinned(QStringLiteral("AA:BB:CC:00:00:04"));
    model.sortScanResultArray();
    EXPECT_EQ(order(), (QStringList{"alpha", "Delta", "Bravo", "Charlie"}));

    // Ascending turns the order round inside each group but leaves the pinned group on top: Delta
    // without a ratio, alpha 12, then Charlie 32 and Bravo 52.
    model.setSortDescriptors({{QStringLiteral("snr"), true}});
    model.sortScanResultArray();
    EXPECT_EQ(order(), (QStringList{"Delta", "alpha", "Charlie", "Bravo"}));

    // A second toggle takes each pin off again, so the BSSIDs alone decide the order that follows.
    model.togglePinned(QStringLiteral("AA:BB:CC:00:00:02"));
    model.togglePinned(QStringLiteral("AA:BB:CC:00:00:04"));
    model.setSortDescriptors({{QStringLiteral("bssid"), false}});
    model.sortScanResultArray();
    EXPECT_EQ(order(), (QStringList{"Delta", "Charlie", "alpha", "Bravo"}));
}

TEST_F(ScannerModelTest, HeldRowsStayInPlaceWithPinnedNetworksOnTop)
{
    // Signals fall from A to F, so the default order by ratio reads as the alphabet, and the
    // one-letter names let a whole list be compared as one string.
    scan({entry("aa:bb:cc:00:00:0a", "A", -40), entry("aa:bb:cc:00:00:0b", "B", -50), entry("aa:bb:cc:00:00:0c", "C", -60),
          entry("aa:bb:cc:00:00:0d", "D", -70), entry("aa:bb:cc:00:00:0e", "E", -80), entry("aa:bb:cc:00:00:0f", "F", -85)});
    auto id = [](const char* letter) { return QStringLiteral("AA:BB:CC:00:00:0") + QLatin1String(letter); };
    struct Case {
        const char* name;
        QStringList pinned;
        // Pairs of a BSSID and the row it should keep, counted from 0 in the finished list.
        QList<BriskenScannerModel::HeldRow> held;
        QString order;
    };
    // Held rows are taken out and put back from the lowest row number up, whatever order they are
    // given in. With A for row 4 and D for row 0, B C E F remains, D goes in first and then A,
    // giving DBCEAF. Putting A in first would let D push it on to row 5. A row number is also kept
    // within the network's own group, pinned or unpinned.
    const Case cases[] = {
        {"nothing held", {}, {}, "ABCDEF"},
        {"one row", {}, {{id("E"), 1}}, "AEBCDF"},
        {"two rows, the lower one first", {}, {{id("A"), 4}, {id("D"), 0}}, "DBCEAF"},
        {"past the end", {}, {{id("B"), 99}}, "ACDEFB"},
        {"not listed", {}, {{QStringLiteral("AA:BB:CC:00:00:99"), 0}}, "ABCDEF"},
        // The pointer and the selection on one network: its first row counts.
        {"held twice", {}, {{id("C"), 5}, {id("C"), 0}}, "ABDEFC"},
        {"an unpinned row below the pinned", {id("F")}, {{id("C"), 0}}, "FCABDE"},
        {"a pinned row above the unpinned", {id("F")}, {{id("F"), 3}}, "FABCDE"},
    };
    for (const Case& c : cases) {
        model.setPinnedBSSIDs(c.pinned);
        // Rebuilds the sorted list for each case, so rows held by the case before leave no trace.
        // Holding must come afterwards, because it rearranges the list that sorting produced.
        model.filterScanResultArray({});
        model.holdRowsInPlace(c.held);
        QString order;
        for (const auto& n : model.scanResultArray())
            order += n->ssid();
        EXPECT_EQ(order, c.order) << c.name;
    }
}

TEST_F(ScannerModelTest, SortingByChannelKeepsTheBandsApart)
{
    scan({entry("aa:bb:cc:00:00:01", "Six", -50, 6), entry("aa:bb:cc:00:00:02", "SixGHzFive", -50, 5, WSScanEntry::Band::GHz6),
          entry("aa:bb:cc:00:00:03", "Three", -50, 3), entry("aa:bb:cc:00:00:04", "FiveGHz36", -50, 36, WSScanEntry::Band::GHz5),
          entry("aa:bb:cc:00:00:05", "SixGHz1", -50, 1, WSScanEntry::Band::GHz6)});
    for (const bool ascending : {true, false}) {
        model.setSortDescriptors({{QStringLiteral("channel"), ascending}});
        model.filterScanResultArray({});
        QStringList order;
        for (const auto& n : model.scanResultArray())
            order << n->ssid();
        // The band is compared before the channel number, so channel 36 of 5 GHz comes before
        // channel 1 of 6 GHz. No two networks are equal on both, which makes the descending order
        // an exact reverse.
        QStringList expected{"Three", "Six", "FiveGHz36", "SixGHz1", "SixGHzFive"};
        if (!ascending)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(order, expected) << (ascending ? "ascending" : "descending");
    }
    // Selecting by channel: the menu offers each band's channels, and 5 of 6 GHz is not 5 of 2.4.
    scan({entry("aa:bb:cc:00:00:06", "FiveOfTwo", -50, 5), entry("aa:bb:cc:00:00:02", "SixGHzFive", -50, 5, WSScanEntry::Band::GHz6)});
    model.filterScanResultArray({});
    QStringList offered;
    // Channels 3, 6, 36 and 1 come from the first scan: networks missing from the latest one stay
    // listed, and so do their channels.
    for (const auto& c : model.listedBandChannels())
        offered << QStringLiteral("%1 (%2)").arg(c.channel).arg(c.bandText);
    EXPECT_EQ(offered, (QStringList{"3 (2.4)", "5 (2.4)", "6 (2.4)", "36 (5)", "1 (6)", "5 (6)"}));
    // The band is taken from the 6 GHz network, so the 2.4 GHz network on the same channel number
    // stays unchecked.
    model.selectByChannel(5, false, model.statisticForBSSID(QStringLiteral("AA:BB:CC:00:00:02"))->wifiBand());
    EXPECT_EQ(model.selectedNetBSSIDS(), QStringList{QStringLiteral("AA:BB:CC:00:00:02")});
}

TEST_F(ScannerModelTest, LastSeenDescendingListsTheLongestUnseenFirst)
{
    scan({entry("aa:bb:cc:00:00:01", "Early", -40)});
    scan({entry("aa:bb:cc:00:00:02", "Late", -40)});
    // The key compares the time since the last sighting, not its date: Early was heard 10 s ago
    // and Late just now, so the larger value, and with it Early, leads in descending order.
    model.setSortDescriptors({{QStringLiteral("lastSeen"), false}});
    model.filterScanResultArray({});
    EXPECT_EQ(model.scanResultArray().first()->ssid(), QStringLiteral("Early"));
    model.setSortDescriptors({{QStringLiteral("lastSeen"), true}});
    model.sortScanResultArray();
    EXPECT_EQ(model.scanResultArray().first()->ssid(), QStringLiteral("Late"));
}

// ---- filters and search

struct FilterCase {
    const char* name;
    // A network must pass each item of the list, while within one item a single matching value is
    // enough.
    QList<BriskenDiscoverFilterItem> filters;
    QString search;
    QStringList expected;  // SSIDs listed, in stored order
};

TEST_F(ScannerModelTest, FilterAndSearchTable)
{
    // Without a sort key the list keeps the order of the first sighting, which the expected lists
    // below rely on.
    model.setSortDescriptors({});
    // The five signals fall into the five signal levels, one network each. The security modes,
    // modes of operation and widths differ as well, so a case that reads the wrong property gives
    // a different list.
    scan({entry("aa:bb:cc:00:00:01", "Strong24", -55, 1),
          entry("aa:bb:cc:00:00:02", "Good5", -67, 36, WSScanEntry::Band::GHz5, {4, 11}, {1, 4, 5}, 80),
          entry("aa:bb:cc:00:00:03", "Average6", -78, 5, WSScanEntry::Band::GHz6, {11}, {6, 7}, 160),
          entry("de:ad:be:ef:00:04", "Poor", -89, 11, WSScanEntry::Band::GHz2, {0}, {2, 3}, 40),
          entry("aa:bb:cc:00:00:05", "", -90, 6, WSScanEntry::Band::GHz2, {9}, {7}, 20)});
    globalAliasesSetValueForKey(QStringLiteral("Reception desk"), QStringLiteral("AA:BB:CC:00:00:03"));
    using F = BriskenDiscoverFilterItem;
    const QString hidden = QStringLiteral("[Hidden SSID]");
    // Signal values 2 and 4 together leave out level 3: the values are a set, not a range. In the
    // case for mode 7, a network with modes 6 and 7 passes through its 6, while the one with 7
    // alone is refused. The search text is tried against the BSSID with and without colons,
    // against the text shown for a hidden name and against the alias.
    const QList<FilterCase> cases = {
        {"nothing", {}, {}, {"Strong24", "Good5", "Average6", "Poor", ""}},
        {"empty filter restricts nothing", {F(BriskenDiscoverFilterTypeBand, {})}, {}, {"Strong24", "Good5", "Average6", "Poor", ""}},
        {"signal strong (boundary)", {F(BriskenDiscoverFilterTypeSignalStrength, {1})}, {}, {"Strong24"}},
        {"signal good+poor", {F(BriskenDiscoverFilterTypeSignalStrength, {2, 4})}, {}, {"Good5", "Poor"}},
        {"signal average", {F(BriskenDiscoverFilterTypeSignalStrength, {3})}, {}, {"Average6"}},
        {"signal weak", {F(BriskenDiscoverFilterTypeSignalStrength, {5})}, {}, {""}},
        {"WPA2+WPA3 passes WPA3-only", {F(BriskenDiscoverFilterTypeSecurity, {5})}, {}, {"Good5", "Average6"}},
        {"open", {F(BriskenDiscoverFilterTypeSecurity, {1})}, {}, {"Poor"}},
        {"mode 7 never passes", {F(BriskenDiscoverFilterTypePHYMode, {6})}, {}, {"Average6"}},
        {"width 40", {F(BriskenDiscoverFilterTypeChannelWidth, {2})}, {}, {"Poor"}},
        {"band 2.4 and channel", {F(BriskenDiscoverFilterTypeBand, {1}), F(BriskenDiscoverFilterTypeChannel, {1, 6})}, {}, {"Strong24", ""}},
        {"BSSID without colons, lower case", {}, QStringLiteral("deadbe"), {"Poor"}},
        {"BSSID with colon", {}, QStringLiteral("DE:AD"), {"Poor"}},
        {"hidden text", {}, QStringLiteral("[Hidden"), {""}},
        {"alias", {}, QStringLiteral("reception"), {"Average6"}},
        {"search and filter", {F(BriskenDiscoverFilterTypeBand, {2})}, QStringLiteral("aa:bb"), {"Good5"}},
    };
    Q_UNUSED(hidden);
    for (const FilterCase& c : cases) {
        // -1 sets no limit on the band. The last call of this test passes 1 instead, which leaves
        // only the 5 GHz network.
        model.filterScanResultArray({c.search, -1, c.filters});
        QStringList listed;
        for (const auto& n : model.scanResultArray())
            listed << n->ssid();
        EXPECT_EQ(listed, c.expected) << c.name;
        // An item without values still counts as a filter here, although it lets every network
        // through.
        EXPECT_EQ(BriskenScannerModel::hasFilter({c.search, -1, c.filters}), !c.filters.isEmpty() || !c.search.isEmpty())
            << c.name;
    }
    // Removing the alias hides the network from that search at the next refilter.
    globalAliasesSetValueForKey(QString(), QStringLiteral("AA:BB:CC:00:00:03"));
    model.filterScanResultArray({QStringLiteral("reception"), -1, {}});
    EXPECT_TRUE(model.scanResultArray().isEmpty());
    // A channel graph lists its band only.
    model.filterScanResultArray({QString(), 1, {}});
    ASSERT_EQ(model.scanResultArray().size(), 1);
    EXPECT_EQ(model.scanResultArray().first()->ssid(), QStringLiteral("Good5"));
}

TEST_F(ScannerModelTest, SignalLevelBoundaries)
{
    struct Case {
        double rssi;
        int level;
    };
    for (const Case& c : {Case{-5, 1}, Case{-55, 1}, Case{-55.5, 2}, Case{-67, 2}, Case{-78, 3}, Case{-89, 4},
                          Case{-89.5, 5}, Case{-96, 5}}) {
        // Tries all five levels on each signal, so exactly one must accept it: no gap and no
        // overlap. The lower limits belong to the stronger level, -55 being level 1 and -55.5
        // level 2, and the -96 of a missing network falls into level 5.
        for (int level = 1; level <= 5; ++level)
            EXPECT_EQ(BriskenDiscoverFilterItem::signalLevelAccepts(level, c.rssi), level == c.level) << c.rssi << " " << level;
    }
}

TEST_F(ScannerModelTest, FilterLabelTexts)
{
    using F = BriskenDiscoverFilterItem;
    using C = BriskenDiscoverFiltersController;
    EXPECT_EQ(C::labelStringForFilters({}), QString());
    EXPECT_EQ(C::labelStringForFilters({F(BriskenDiscoverFilterTypeBand, {})}), QString());
    // One filter with one value is named by that value, and with several values by its type. Two
    // or more filters give a count, which includes an item without values, although such an item
    // alone gives no text.
    EXPECT_EQ(C::labelStringForFilters({F(BriskenDiscoverFilterTypeSignalStrength, {2})}), QStringLiteral("Good"));
    EXPECT_EQ(C::labelStringForFilters({F(BriskenDiscoverFilterTypeSignalStrength, {4, 2})}), QStringLiteral("Signal strength"));
    EXPECT_EQ(C::labelStringForFilters({F(BriskenDiscoverFilterTypeBand, {}), F(BriskenDiscoverFilterTypeVendor, {"X"})}),
              QStringLiteral("2 filters"));
    // The values appear in their sorted order, so 2 and 1 read as 2.4 GHz before 5 GHz.
    EXPECT_EQ(C::filterStringFromFilters({F(BriskenDiscoverFilterTypeBand, {2, 1}), F(BriskenDiscoverFilterTypeSearchText, {"lobby"})}),
              QStringLiteral("2.4 GHz \u2022 5 GHz \u2022 lobby"));
    // Values stay sorted and equality ignores their order.
    EXPECT_EQ(F(BriskenDiscoverFilterTypeChannel, {11, 1, 6}).values(), (QVariantList{1, 6, 11}));
    EXPECT_TRUE(F(BriskenDiscoverFilterTypeChannel, {1, 6}) == F(BriskenDiscoverFilterTypeChannel, {6, 1}));
    EXPECT_FALSE(F(BriskenDiscoverFilterTypeChannel, {1, 6}) == F(BriskenDiscoverFilterTypeBand, {6, 1}));
}

TEST_F(ScannerModelTest, StoredFiltersAcceptOnlyKnownTypesAndValueKinds)
{
    const BriskenDiscoverFilterItem vendors(BriskenDiscoverFilterTypeVendor, {QStringLiteral("b"), QStringLiteral("A")});
    const auto back = BriskenDiscoverFilterItem::fromJson(vendors.toJson());
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == vendors);
    // The first five have no type, a type number that is not known, or text or a fraction as the
    // type. The last three have values of the wrong kind: text under type 1, a number under type
    // 7, and an object in place of the array.
    const QList<QJsonObject> refused = {
        {},
        {{"DISCOVER_FILTER_TYPE", 9}, {"DISCOVER_FILTER_VALUES", QJsonArray{1}}},
        {{"DISCOVER_FILTER_TYPE", 0}},
        {{"DISCOVER_FILTER_TYPE", "1"}},
        {{"DISCOVER_FILTER_TYPE", 1.5}},
        {{"DISCOVER_FILTER_TYPE", 1}, {"DISCOVER_FILTER_VALUES", QJsonArray{"two"}}},
        {{"DISCOVER_FILTER_TYPE", 7}, {"DISCOVER_FILTER_VALUES", QJsonArray{7}}},
        {{"DISCOVER_FILTER_TYPE", 5}, {"DISCOVER_FILTER_VALUES", QJsonObject{}}},
    };
    for (const QJsonObject& o : refused)
        EXPECT_FALSE(BriskenDiscoverFilterItem::fromJson(o)) << QJsonDocument(o).toJson().constData();
}

TEST_F(ScannerModelTest, ChannelAndVendorLists)
{
    scan({entry("aa:bb:cc:00:00:01", "A", -50, 11), entry("aa:bb:cc:00:00:02", "B", -50, 1),
          entry("aa:bb:cc:00:00:03", "C", -50, 11)});
    QList<qint64> channels;
    // A null pointer leaves out the list that is not wanted. Channel 11 is used by two networks
    // but appears once, and the channels come in ascending order.
    model.channelsAndVendors(&channels, nullptr);
    EXPECT_EQ(channels, (QList<qint64>{1, 11}));
}

TEST_F(ScannerModelTest, CountsTextAndSelectAllWithAFilter)
{
    scan({entry("aa:bb:cc:00:00:01", "A", -50, 1), entry("aa:bb:cc:00:00:02", "B", -50, 6),
          entry("aa:bb:cc:00:00:03", "C", -50, 11)});
    model.filterScanResultArray({QString(), -1, {BriskenDiscoverFilterItem(BriskenDiscoverFilterTypeChannel, {1, 6})}});
    EXPECT_FALSE(model.allListedChecked());
    // Checks the two listed networks only. The one on channel 11 is filtered out and stays
    // unchecked, hence 2 of 3 in the text below.
    model.setAllListedChecked(true);
    // Every listed network is checked now, so the button can deselect them: it is not stuck.
    EXPECT_TRUE(model.allListedChecked());
    EXPECT_EQ(model.selectedString(true, false), QStringLiteral("2 of 3 networks selected, 2 of 3 networks filtered"));
    model.setAllListedChecked(false);
    EXPECT_EQ(model.selectedString(false, false), QStringLiteral("0 of 3 networks selected"));
    EXPECT_EQ(model.selectedString(false, true), QStringLiteral("Searching networks..."));
    model.filterScanResultArray({QStringLiteral("nothing matches"), -1, {}});
    EXPECT_TRUE(model.allListedChecked());  // no networks: "Deselect all"
}

}

namespace {

class SelectionTest : public ScannerModelTest {
protected:
    void SetUp() override
    {
        // The base has to come first: it resets the settings and installs the clock that the scan
        // below depends on.
        ScannerModelTest::SetUp();
        model.setSortDescriptors({{QStringLiteral("bssid"), true}});
        scan({entry("aa:bb:cc:00:00:01", "A", -50, 1), entry("aa:bb:cc:00:00:02", "B", -50, 6),
              entry("aa:bb:cc:00:00:03", "C", -50, 6), entry("aa:bb:cc:00:00:04", "D", -50, 11),
              entry("aa:bb:cc:00:00:05", "E", -50, 11)});
    }
    // The normalised BSSID of network i. One digit is appended as it is, so i must stay between 0
    // and 9.
    static QString b(int i) { return QStringLiteral("AA:BB:CC:00:00:0%1").arg(i); }
};

TEST_F(SelectionTest, SelectionTable)
{
    // A search hides D; B and D are checked.
    model.setSelectedNetBSSIDS({b(2), b(4)});
    model.filterScanResultArray({QStringLiteral("0:0"), -1, {}});  // everything
    model.filterScanResultArray({QString(), -1, {BriskenDiscoverFilterItem(BriskenDiscoverFilterTypeChannel, {1, 6})}});
    // Checked networks count even when the filter hides them: D is on channel 11 and not listed,
    // yet B and D make two.
    EXPECT_EQ(model.checkedStatisticsCount(), 2);
    EXPECT_EQ(model.selectedString(true, false), QStringLiteral("2 of 5 networks selected, 3 of 5 networks filtered"));

    model.invertSelection();  // listed A, B, C: B was checked; D (hidden) is dropped
    EXPECT_EQ(model.selectedNetBSSIDS(), (QStringList{b(1), b(3)}));
    model.selectAllListed();
    EXPECT_EQ(model.selectedNetBSSIDS(), (QStringList{b(1), b(2), b(3)}));
    model.deselectAll();
    EXPECT_TRUE(model.selectedNetBSSIDS().isEmpty());

    model.filterScanResultArray({});
    // With false the selection is replaced, with true in the call below it is extended. The
    // networks added then come before those already checked, which gives 4, 5, 2, 3.
    model.selectByChannel(6, false);
    EXPECT_EQ(model.selectedNetBSSIDS(), (QStringList{b(2), b(3)}));
    model.selectByChannel(11, true);
    EXPECT_EQ(model.selectedNetBSSIDS(), (QStringList{b(4), b(5), b(2), b(3)}));
    EXPECT_EQ(model.listedChannels(), (QList<qint64>{1, 6, 11}));

    // Checking every network heard reaches those a search hides.
    model.deselectAll();
    model.filterScanResultArray({QStringLiteral("nothing"), -1, {}});
    model.checkAllSeen();
    EXPECT_EQ(model.checkedStatisticsCount(), 5);
}

TEST_F(SelectionTest, DetailsAveragesAndNoRecord)
{
    // Signals -50 and -85 average -67.5 → -68; noise -92 and -91 → -91.5 → -92; SNR 24.
    scan({entry("aa:bb:cc:00:00:01", "A", -85, 1, WSScanEntry::Band::GHz2, {0}, {3}, 20, -91)});
    const BriskenDiscoverDetails details = model.detailsForBSSID(b(1));
    EXPECT_EQ(details.averageSignal, QStringLiteral("-68  "));
    EXPECT_EQ(details.averageNoise, QStringLiteral("-92  "));
    EXPECT_EQ(details.averageSNR, QStringLiteral("24"));
    EXPECT_TRUE(details.secured);  // the oldest record decides: WPA2 then, open in the newest
    // No record of a network: "-" everywhere instead of a division by zero.
    const BriskenDiscoverDetails none = model.detailsForBSSID(QStringLiteral("AA:BB:CC:99:99:99"));
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.averageSignal, QStringLiteral("-"));
    EXPECT_EQ(none.averageSNR, QStringLiteral("-"));
}

}
