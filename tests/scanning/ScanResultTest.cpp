/*
 * Exercises the scan result from building to drawing: filtering raw entries, merging repeated
 * sightings, working out interference, queries, archiving, arithmetic, interpolation and contour
 * segments. Small helpers make scan entries and turn them into network records, which are then
 * wrapped in a result and looked up by BSSID. A signal of -96 serves as the floor: it is what a
 * network counts as where it was not heard. Interference has to be worked out or set before it is
 * read, since merging alone leaves it absent.
 */
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "WSMathNumber.h"
#include "WSPointWithValue.h"
#include "WSTriangle.h"
#include "WSVector.h"
#include "WSWlanScanResult.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Each entry gets the same SSID and modes, so tests differ only in BSSID, channel, signal and
// noise. With the default noise of -90, a signal of -60 has a signal-to-noise ratio of 30.
WSScanEntry entry(const QString& bssid, int channel, int rssi, int noise = -90)
{
    WSScanEntry e;
    e.ssid = QByteArrayLiteral("Net");
    e.bssid = bssid;
    e.channel = channel;
    e.rssi = rssi;
    e.noise = noise;
    // The band follows from the channel number alone: 1 to 14 become 2.4 GHz, anything above
    // becomes 5 GHz. Channel 36 is therefore a 5 GHz channel here, and a 6 GHz entry cannot be
    // made with this helper.
    e.band = channel > 14 ? WSScanEntry::Band::GHz5 : WSScanEntry::Band::GHz2;
    e.securityModes = QList<qint64>{4};
    e.phyModes = QList<qint64>{4};
    return e;
}

// The signal passes through int, so a fraction would be cut off: -60.5 would become -60. Tests
// that need other fields set them on the record afterwards.
WSNetworkPtr record(const QString& bssid, qint64 channel, double rssi)
{
    return WSNetwork::networkWithNetwork(entry(bssid, int(channel), int(rssi)));
}

// X and Y share everything but the last hex digit, which makes them one device under the
// similarity mask. Z differs in every octet and so always counts as a separate device.
const QString kX = QStringLiteral("00:11:22:33:44:50");
const QString kY = QStringLiteral("00:11:22:33:44:5A");
const QString kZ = QStringLiteral("66:77:88:99:AA:BB");

}  // namespace

TEST(ScanResult, KeepsAudibleEntriesWithBSSID)
{
    // The entries sit on both sides of the filter: -95 is just audible, -96 is already dropped,
    // and the strong -30 entry is dropped because it has no BSSID.
    std::vector<WSScanEntry> entries{entry(kX, 1, -95), entry(kY, 1, -96), entry(kZ, 6, -40),
                                     entry(QString(), 6, -30)};
    auto result = WSWlanScanResult::wlanScanResultWithCWNetworkArray(entries);
    ASSERT_EQ(result->scanResultArray().size(), 2u);
    // The interference pass sorts strongest first.
    EXPECT_EQ(result->scanResultArray()[0]->bssid(), kZ);
    EXPECT_EQ(result->scanResultArray()[1]->bssid(), kX);
    EXPECT_FALSE(result->scanDate().isValid());
    EXPECT_EQ(result->networkWithNormalizedBSSID(kX), result->scanResultArray()[1]);
    // The look-up of a dropped entry gives a null pointer, so callers have to check before using
    // the record.
    EXPECT_EQ(result->networkWithNormalizedBSSID(kY), nullptr);
}

TEST(ScanResult, MeanMergeOfThreeSamples)
{
    // Three scans: X heard at -60, -70 and -80, Z at -50 in the first scan only, and a weak
    // repeat of Z at -96 that is dropped without being averaged in.
    std::vector<WSScanEntry> entries{entry(kX, 1, -60, -90), entry(kZ, 11, -50, -92),
                                     entry(kX, 1, -70, -94), entry(kX, 1, -80, -98),
                                     entry(kZ, 11, -96, -60)};
    auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray({});
    std::vector<WSNetworkPtr> records;
    for (const auto& e : entries)
        records.push_back(WSNetwork::networkWithNetwork(e));
    // The records are set on an existing result, with duplicates still in the list; nothing is
    // merged until the next call.
    result->setScanResultArray(records);
    result->removeDublicateNetworksWithCalculatingMidValue(true);
    ASSERT_EQ(result->scanResultArray().size(), 2u);
    const auto x = result->scanResultArray()[0];
    EXPECT_EQ(x->bssid(), kX);
    // X averages to (-60 - 70 - 80) / 3 = -70 for the signal and (-90 - 94 - 98) / 3 = -94 for the
    // noise.
    EXPECT_DOUBLE_EQ(*x->rssi(), -70);
    EXPECT_DOUBLE_EQ(*x->noise(), -94);
    // The success count is the number of sightings averaged in. The total count is the length of
    // the whole list before merging, here 5, including the other network's records and the dropped
    // weak repeat.
    EXPECT_EQ(x->successCount(), 3u);
    EXPECT_EQ(x->totalCount(), 5u);
    EXPECT_EQ(x->maxInterferenceRSSI(), std::nullopt);
    const auto z = result->scanResultArray()[1];
    // Had the weak repeat been averaged in, the signal would be -73 and the noise -76.
    EXPECT_DOUBLE_EQ(*z->rssi(), -50);
    EXPECT_DOUBLE_EQ(*z->noise(), -92);
    EXPECT_EQ(z->successCount(), 1u);
    EXPECT_EQ(z->totalCount(), 5u);
    EXPECT_EQ(result->networkWithNormalizedBSSID(kX), x);

    // The first sighting counts even when it is that weak.
    auto weakFirst = WSWlanScanResult::wlanScanResultWithWSNetworkArray(
        {record(kX, 1, -96), record(kX, 1, -60)});
    // The mean is (-96 - 60) / 2 = -78, so the floor check applies to repeats and not to the
    // record that opens a group.
    weakFirst->removeDublicateNetworksWithCalculatingMidValue(true);
    EXPECT_DOUBLE_EQ(*weakFirst->scanResultArray()[0]->rssi(), -78);

    // Without means the first sighting is kept as it was.
    auto plain = WSWlanScanResult::wlanScanResultWithWSNetworkArray(records);
    // The same record objects are used again. Getting -60 here and not -70 also shows that the
    // averaging above did not write its means into them.
    plain->removeDublicateNetworksWithCalculatingMidValue(false);
    ASSERT_EQ(plain->scanResultArray().size(), 2u);
    EXPECT_DOUBLE_EQ(*plain->scanResultArray()[0]->rssi(), -60);
    EXPECT_EQ(plain->scanResultArray()[0]->successCount(), 1u);
    EXPECT_NE(plain->scanResultArray()[0], records[0]);  // a copy
}

// The maximum is taken field by field, so the merged record can combine values from different
// sightings. Repeats below the floor add nothing, and a field is only raised when the first
// sighting had it.
TEST(ScanResult, MaxMerge)
{
    auto a = record(kX, 1, -70);
    a->setDownloadSpeed(5e6);
    auto b = record(kX, 1, -60);
    b->setDownloadSpeed(3e6);
    b->setUploadSpeed(1e6);  // the first sighting had none: stays absent
    b->setNoise(std::nullopt);
    auto weak = record(kX, 1, -97);
    weak->setDownloadSpeed(9e6);
    auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray({a, record(kZ, 6, -50), b, weak});
    result->removeDublicateNetworksWithCalculatingMaxValue();
    ASSERT_EQ(result->scanResultArray().size(), 2u);
    const auto x = result->scanResultArray()[0];
    EXPECT_DOUBLE_EQ(*x->rssi(), -60);
    // This is the larger of 5e6 and 3e6. The 9e6 belongs to the sighting at -97, which is left out
    // although its speed is the highest.
    EXPECT_DOUBLE_EQ(*x->downloadSpeed(), 5e6);
    EXPECT_EQ(x->uploadSpeed(), std::nullopt);
    EXPECT_DOUBLE_EQ(*x->noise(), -90);  // an absent later noise does not wipe the measured one
    // Unlike the mean merge, this one does not count the sightings it took in: two contributed,
    // yet the success count stays 1, while the total is still the list length.
    EXPECT_EQ(x->successCount(), 1u);
    EXPECT_EQ(x->totalCount(), 4u);
}

TEST(ScanResult, InterferenceOfSimilarBSSIDsAndChannels)
{
    // X and Y differ only in the last digit: one device when the mask is on.
    for (const bool similarAsOne : {true, false}) {
        auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray({record(kX, 6, -50), record(kY, 6, -60)});
        result->calculateInterferenceValuesSimilarBSSIDsAsOneDevice(similarAsOne);
        // With the mask on, the only neighbour is the network's own device, so the floor of -96 is
        // left. With it off, each one sees the other's signal.
        const double expectedForX = similarAsOne ? -96 : -60;
        const double expectedForY = similarAsOne ? -96 : -50;
        EXPECT_EQ(result->networkWithNormalizedBSSID(kX)->maxInterferenceRSSI(), expectedForX);
        EXPECT_EQ(result->networkWithNormalizedBSSID(kY)->maxInterferenceRSSI(), expectedForY);
    }

    struct Case {
        qint64 other;
        double interference;
    };
    // Channel 1 spans 2402-2422 MHz: channel 5 (2422-2442) only touches it, channel 4 overlaps.
    for (const Case& c : {Case{5, -96}, Case{4, -70}, Case{1, -70}, Case{13, -96}}) {
        // Z is a different device under the mask too, so only the channels decide. Channel 4 spans
        // 2417-2437 MHz and shares 2417-2422 with channel 1; channel 13 is far away.
        auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray({record(kX, 1, -50), record(kZ, c.other, -70)});
        result->calculateInterferenceValues();
        EXPECT_EQ(result->networkWithNormalizedBSSID(kX)->maxInterferenceRSSI(), c.interference) << c.other;
    }

    // The strongest overlapping neighbour wins; a 40 MHz neighbour reaches further.
    auto wide = record(QStringLiteral("10:00:00:00:00:01"), 36, -80);
    // At 20 MHz, channels 36 and 40 would only touch at 5190 MHz and not count as overlapping. The
    // 40 MHz width is what makes this record and those on channel 40 interfere.
    wide->setFrequencyWidth(40);
    auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray(
        {record(kX, 40, -40), record(kZ, 40, -75), record(QStringLiteral("20:00:00:00:00:01"), 40, -70), wide});
    result->calculateInterferenceValues();
    // X has neighbours at -75, -70 and -80 and takes the maximum; the signals are not added up.
    // The wide record in turn gets X's -40.
    EXPECT_EQ(result->networkWithNormalizedBSSID(kX)->maxInterferenceRSSI(), -70);
    EXPECT_EQ(result->networkWithNormalizedBSSID(QStringLiteral("10:00:00:00:00:01"))->maxInterferenceRSSI(), -40);
    EXPECT_DOUBLE_EQ(*result->scanResultArray().front()->rssi(), -40);
    EXPECT_DOUBLE_EQ(*result->scanResultArray().back()->rssi(), -80);
}

TEST(ScanResult, InterferenceWithGivenBSSIDNumbersMatchesTheRecordsOwn)
{
    // Weakest first, so the sort turns the list round; X and Y are one device under the mask, so
    // X's interference is Z's signal only when each number stays with its record. The numbers
    // come in the records' order before the sort; a list of the wrong length is not used.
    const auto make = [] {
        // Every call makes new records, so the two results compared below share none and
        // interference written for one cannot show up in the other.
        return std::vector<WSNetworkPtr>{record(kZ, 6, -70), record(kY, 6, -60), record(kX, 6, -50)};
    };
    for (const bool similarAsOne : {true, false}) {
        for (const bool wrongLength : {false, true}) {
            auto own = WSWlanScanResult::wlanScanResultWithWSNetworkArray(make());
            own->calculateInterferenceValuesSimilarBSSIDsAsOneDevice(similarAsOne);
            auto given = WSWlanScanResult::wlanScanResultWithWSNetworkArray(make());
            std::vector<quint64> numbers;
            for (const auto& network : given->scanResultArray())
                numbers.push_back(WSNetwork::numberBSSIDFromString(network->bssid()));
            // With two numbers for three records the results must still be the same, so the pass
            // has to fall back on the BSSIDs of the records themselves.
            if (wrongLength)
                numbers.pop_back();
            given->calculateInterferenceValuesWithBSSIDNumbers(numbers, similarAsOne);
            // If the numbers stayed in place while the records were sorted, X would carry Z's
            // number, Y would look like a stranger, and the masked case would give -60 instead of
            // -70.
            EXPECT_EQ(given->networkWithNormalizedBSSID(kX)->maxInterferenceRSSI(), similarAsOne ? -70 : -60);
            ASSERT_EQ(given->scanResultArray().size(), own->scanResultArray().size());
            for (size_t i = 0; i < own->scanResultArray().size(); ++i) {
                const auto& a = *given->scanResultArray()[i];
                const auto& b = *own->scanResultArray()[i];
                EXPECT_EQ(a.bssid(), b.bssid()) << similarAsOne << wrongLength << i;
                EXPECT_EQ(a.maxInterferenceRSSI(), b.maxInterferenceRSSI()) << similarAsOne << wrongLength << i;
            }
        }
    }
}

TEST(ScanResult, QueriesCountAnAbsentSignalAsTheFloor)
{
    auto silent = record(kZ, 6, -50);
    silent->setRssi(std::nullopt);
    auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray({record(kX, 1, -60), record(kY, 1, -80), silent});
    const QStringList all{kX, kY, kZ};
    EXPECT_EQ(result->networkCountWithMinRSSI(-70, all), 1);
    // The limit is inclusive: the silent record counts as -96 and just meets it.
    EXPECT_EQ(result->networkCountWithMinRSSI(-96, all), 3);
    // An absent signal is no signal: it must not count as 0 dBm, the strongest there is.
    EXPECT_EQ(result->networkCountWithMinRSSI(-10, all), 0);
    // Only the BSSIDs passed in are counted, so an empty list gives 0 whatever the result holds.
    EXPECT_EQ(result->networkCountWithMinRSSI(-70, {}), 0);
    // X has -60 - (-90) = 30 and passes, Y has only 10. The silent record must not pass either,
    // although its noise is present.
    EXPECT_EQ(result->networkCountWithMinSNR(20, all), 1);

    EXPECT_EQ(result->maxForValueForSelector(WSValueSelector::rssi, {kX, kY}), -60);
    // No record has a speed, and the answer is then absent rather than 0. An unknown selector and
    // an empty BSSID list are answered the same way.
    EXPECT_EQ(result->maxForValueForSelector(WSValueSelector::downloadSpeed, all), std::nullopt);
    EXPECT_EQ(result->maxForValueForSelector(WSValueSelector::Unknown, {kY}), std::nullopt);
    EXPECT_EQ(result->maxForValueForSelector(WSValueSelector::rssi, {}), std::nullopt);
    EXPECT_EQ(result->description(), QStringLiteral("Net -60"));
}

TEST(ScanResult, ArchiveDropsRecordsWithoutBSSIDAndRecomputesInterference)
{
    auto empty = record(kZ, 1, -40);
    empty->setBssid(QString());
    auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray({record(kX, 1, -50), empty, record(kY, 1, -60)});
    result->setScanDate(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
    const QByteArray bytes = BriskenKeyedArchiver::archivedDataWithRootObject(result);
    BriskenKeyedUnarchiver::AllowList allow;
    // Both classes must be allowed, because the archived scan result contains network records as
    // objects of their own.
    allow.allow<WSWlanScanResult>(QStringLiteral("WSWlanScanResult")).allow<WSNetwork>(QStringLiteral("WSNetwork"));
    BriskenError error;
    auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<WSWlanScanResult>(bytes, allow, &error);
    // Stops the test on a failed read, before the null result is used, and prints the reader's
    // message.
    ASSERT_TRUE(back) << error.message.toStdString();
    ASSERT_EQ(back->scanResultArray().size(), 2u);
    EXPECT_EQ(back->scanDate(), result->scanDate());
    // X and Y count as one device, so neither interferes with the other.
    EXPECT_EQ(back->networkWithNormalizedBSSID(kX)->maxInterferenceRSSI(), -96);
    EXPECT_EQ(back->networkWithNormalizedBSSID(kY)->rssi(), -60);
}

// Arithmetic pairs the records by BSSID and covers those found on either side, with -96 standing
// in for the missing partner. The result is a new object: the operands are reused below with their
// signals unchanged.
TEST(ScanResult, ArithmeticPerBSSID)
{
    auto onlyX = WSWlanScanResult::wlanScanResultWithWSNetworkArray({record(kX, 1, -60)});
    auto onlyY = WSWlanScanResult::wlanScanResultWithWSNetworkArray({record(kY, 1, -70)});
    auto sum = std::dynamic_pointer_cast<WSWlanScanResult>(onlyX->mathAdd(onlyY));
    ASSERT_TRUE(sum);
    ASSERT_EQ(sum->scanResultArray().size(), 2u);
    // X is missing on the right: -60 + (-96) = -156. Y is missing on the left: -70 + (-96) = -166.
    EXPECT_EQ(sum->networkWithNormalizedBSSID(kX)->rssi(), -156);
    EXPECT_EQ(sum->networkWithNormalizedBSSID(kY)->rssi(), -166);

    auto both = WSWlanScanResult::wlanScanResultWithWSNetworkArray({record(kX, 1, -50), record(kY, 1, -80)});
    auto difference = std::dynamic_pointer_cast<WSWlanScanResult>(both->mathDeduct(onlyX));
    EXPECT_EQ(difference->networkWithNormalizedBSSID(kX)->rssi(), 10);
    EXPECT_EQ(difference->networkWithNormalizedBSSID(kY)->rssi(), 16);  // -80 - (-96)

    auto scaled = std::dynamic_pointer_cast<WSWlanScanResult>(both->mathMultiply(2)->mathDivide(4));
    EXPECT_EQ(scaled->networkWithNormalizedBSSID(kX)->rssi(), -25);
    // These two hold different records and signals and still compare as equal, so the comparison
    // cannot be used to tell scan results apart.
    EXPECT_EQ(both->mathCompare(onlyX), 0);
}

TEST(ScanResult, InterpolationPerBSSID)
{
    auto a = WSWlanScanResult::wlanScanResultWithWSNetworkArray({record(kX, 1, -60), record(kY, 1, -70)});
    auto b = WSWlanScanResult::wlanScanResultWithWSNetworkArray({record(kX, 1, -80)});
    // The look-up hands out the result's own record, so setting a value here changes what the
    // interpolation reads.
    a->networkWithNormalizedBSSID(kX)->setMaxInterferenceRSSI(-70);
    b->networkWithNormalizedBSSID(kX)->setMaxInterferenceRSSI(-50);
    auto pa = WSPointWithValue::pointWithXYValue(0, 0, a);
    auto pb = WSPointWithValue::pointWithXYValue(8, 0, b);

    auto quarter = std::dynamic_pointer_cast<WSWlanScanResult>(
        a->valueInPointBetweenPoints(WSPointWithValue::pointWithXY(2, 0), pa, pb));
    ASSERT_TRUE(quarter);
    // The point is 2 of 8 along the way: -60 + (-20) / 4 = -65 for X, and -70 + (-26) / 4 = -76.5
    // for Y, which the far end does not have.
    EXPECT_DOUBLE_EQ(*quarter->networkWithNormalizedBSSID(kX)->rssi(), -65);
    EXPECT_DOUBLE_EQ(*quarter->networkWithNormalizedBSSID(kY)->rssi(), -76.5);  // towards -96
    // The interference value is carried through the scaling like the signal, not reset to the
    // floor by the copy the scaling starts from.
    EXPECT_DOUBLE_EQ(*quarter->networkWithNormalizedBSSID(kX)->maxInterferenceRSSI(), -65);

    auto behind = std::dynamic_pointer_cast<WSWlanScanResult>(
        a->valueInPointBetweenPoints(WSPointWithValue::pointWithXY(-4, 0), pa, pb));
    // The point lies half a length before the start, so the line is extended backwards: -60 + 20 /
    // 2 = -50. The side matters, not just the distance.
    EXPECT_DOUBLE_EQ(*behind->networkWithNormalizedBSSID(kX)->rssi(), -50);

    // At an end point the stored result itself comes back, not a copy, so changing it would change
    // the end point's value too.
    EXPECT_EQ(a->valueInPointBetweenPoints(WSPointWithValue::pointWithXY(8, 0), pa, pb).get(), b.get());
    auto samePlace = WSPointWithValue::pointWithXYValue(0, 0, b);
    // Both ends lie at the same place, so there is no length to take a fraction of; the object the
    // method is called on is returned.
    EXPECT_EQ(a->valueInPointBetweenPoints(WSPointWithValue::pointWithXY(3, 3), pa, samePlace).get(), a.get());
}

TEST(ScanResult, SegmentsPerBSSID)
{
    // X is heard at one vertex only: the others count as -96 (0 for the speed fields).
    auto heard = record(kX, 1, -60);
    heard->setDownloadSpeed(10);
    auto v1 = WSPointWithValue::pointWithXYValue(0, 0, WSWlanScanResult::wlanScanResultWithWSNetworkArray({heard}));
    auto v2 = WSPointWithValue::pointWithXYValue(0, 10, WSWlanScanResult::wlanScanResultWithWSNetworkArray({record(kY, 1, -70)}));
    auto v3 = WSPointWithValue::pointWithXYValue(10, 0, WSWlanScanResult::wlanScanResultWithWSNetworkArray({}));
    const WSTriangle triangle(v1, v2, v3);

    const auto segments = WSWlanScanResult::segmentsDictionaryForValueBssidArray(-78, WSValueSelector::rssi, triangle,
                                                                                 std::nullopt);
    // Without a BSSID list all networks heard at the vertices are used: X, and Y, whose signal
    // falls from -70 to -96 and so crosses -78 as well.
    ASSERT_EQ(segments.size(), 2);
    ASSERT_EQ(segments.value(kX).size(), 1u);
    const WSVectorPtr x = segments.value(kX).front();
    // -78 is halfway between -60 and -96 on both edges from v1; v1 is above, so on the left.
    EXPECT_TRUE(x->org()->isEqual(WSPoint(5, 0)));
    EXPECT_TRUE(x->dest()->isEqual(WSPoint(0, 5)));

    const auto speed = WSWlanScanResult::segmentsDictionaryForValueBssidArray(5, WSValueSelector::downloadSpeed,
                                                                              triangle, QStringList{kX, kZ});
    // Z is asked for but heard nowhere, so it is 0 at each vertex, never crosses 5 and gets no
    // key. Y is heard but not asked for.
    ASSERT_EQ(speed.size(), 1);
    const WSVectorPtr fast = speed.value(kX).front();
    // The speed falls from 10 to 0, so 5 lies halfway. With -96 as the missing value the crossing
    // would be at about 0.47 instead.
    EXPECT_TRUE(fast->org()->isEqual(WSPoint(5, 0)));

    // A vertex whose value is not a scan result: nothing.
    auto number = WSPointWithValue::pointWithXYValue(10, 0, WSMathNumber::numberWithDouble(1));
    EXPECT_TRUE(WSWlanScanResult::segmentsDictionaryForValueBssidArray(-78, WSValueSelector::rssi,
                                                                       WSTriangle(v1, v2, number), std::nullopt)
                    .isEmpty());
    // The plain segment query gives nothing for a scan result, even on the triangle that gave
    // segments above: the values exist per BSSID, so the dictionary call is the one to use.
    EXPECT_TRUE(v1->value()->segmentsForValue(-78, WSValueSelector::rssi, triangle).empty());
}
