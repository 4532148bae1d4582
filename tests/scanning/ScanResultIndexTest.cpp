// The BSSID index of a scan result is built on the first look-up. Whatever happened to the records
// before that look-up (later duplicates, additions, sorting, merging) must show in it, an index
// already handed out must never change, and many threads asking first at once must all get the
// same complete index.

#include "WSWlanScanResult.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

WSNetworkPtr record(const QString& bssid, double rssi)
{
    WSScanEntry e;
    e.ssid = QByteArrayLiteral("Net");
    e.bssid = bssid;
    e.channel = 6;
    e.rssi = int(rssi);
    e.noise = -90;
    e.band = WSScanEntry::Band::GHz2;
    return WSNetwork::networkWithNetwork(e);
}

QString bssid(int n)
{
    return QStringLiteral("00:11:22:33:%1:%2").arg(n / 256, 2, 16, QLatin1Char('0')).arg(n % 256, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

TEST(ScanResultIndex, FollowsTheRecordsWhateverHappenedBeforeTheFirstLookUp)
{
    const QString a = bssid(1), b = bssid(2), c = bssid(3);
    const auto first = record(a, -70), later = record(a, -50), other = record(b, -60), added = record(c, -40);

    // Later record of one BSSID wins, also when added after the array was set and never looked up.
    auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray({first, other, later});
    scan->addNetwork(added);
    EXPECT_EQ(scan->networkWithNormalizedBSSID(a), later);
    EXPECT_EQ(scan->networkWithNormalizedBSSID(c), added);
    EXPECT_EQ(scan->index()->size(), 3);

    // A record added after the first look-up extends a new index; the one handed out stays as it was.
    const auto before = scan->index();
    const auto replacement = record(b, -30);
    scan->addNetwork(replacement);
    EXPECT_EQ(before->value(b), other);
    EXPECT_EQ(scan->networkWithNormalizedBSSID(b), replacement);

    // Sorting and merging replace the records: the index follows the merged records.
    scan->calculateInterferenceValues();
    EXPECT_EQ(scan->scanResultArray().front()->rssi(), -30);
    scan->removeDublicateNetworksWithCalculatingMaxValue();
    ASSERT_EQ(scan->scanResultArray().size(), 3u);
    for (const auto& network : scan->scanResultArray())
        EXPECT_EQ(scan->networkWithNormalizedBSSID(network->bssid()), network) << qPrintable(network->bssid());
    EXPECT_EQ(*scan->networkWithNormalizedBSSID(a)->rssi(), -50);

    // No records: an empty index, and look-ups answer nothing.
    WSWlanScanResult empty;
    EXPECT_TRUE(empty.index()->isEmpty());
    EXPECT_FALSE(empty.networkWithNormalizedBSSID(a));
    empty.addNetwork(other);
    EXPECT_EQ(empty.networkWithNormalizedBSSID(b), other);
}

TEST(ScanResultIndex, ThreadedFirstLookUpsShareOneCompleteIndex)
{
    constexpr int kRecords = 200, kThreads = 8;
    for (int round = 0; round < 20; ++round) {
        std::vector<WSNetworkPtr> records;
        for (int n = 0; n < kRecords; ++n)
            records.push_back(record(bssid(n), -40 - n % 50));
        auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray(records);

        std::atomic<int> ready {0};
        std::vector<std::shared_ptr<const QHash<QString, WSNetworkPtr>>> seen(kThreads);
        std::vector<int> found(kThreads, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                while (ready.load() < kThreads) { }
                for (int n = t; n < kRecords; n += kThreads)
                    found[size_t(t)] += scan->networkWithNormalizedBSSID(bssid(n)) == records[size_t(n)];
                seen[size_t(t)] = scan->index();
            });
        }
        for (auto& thread : threads)
            thread.join();
        int total = 0;
        for (int t = 0; t < kThreads; ++t) {
            total += found[size_t(t)];
            EXPECT_EQ(seen[size_t(t)], seen[0]);
        }
        EXPECT_EQ(total, kRecords);
        EXPECT_EQ(seen[0]->size(), kRecords);
    }
}

// BSSID numbers are read and written without splitting texts; the results must be those of the
// octet-by-octet reading for every form a record can carry.
TEST(ScanResultIndex, BSSIDNumbersMatchTheOctetReading)
{
    struct Case {
        QString text;
        quint64 number;
    };
    const Case cases[] = {
        {QStringLiteral("00:11:22:33:44:5A"), 0x00112233445AULL},
        {QStringLiteral("aa:bb:cc:dd:ee:ff"), 0xAABBCCDDEEFFULL},
        {QStringLiteral("FF:FF:FF:FF:FF:FF"), 0xFFFFFFFFFFFFULL},
        {QStringLiteral("0:1:2:3:4:5"), 0x000102030405ULL},         // short octets
        {QStringLiteral("00:11:22:33:44:55:66"), 0x001122334455ULL}, // extra octet ignored
        {QStringLiteral("00-11-22-33-44-55"), 0},                     // not colon-separated
        {QStringLiteral("00:11:22:33:44"), 0},                        // too few octets
        {QStringLiteral("00:1G:22:33:44:55"), 0x000022334455ULL},     // a bad octet counts as 0
        {QString(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WSNetwork::numberBSSIDFromString(c.text), c.number) << qPrintable(c.text);

    for (const quint64 number : {0ULL, 0x00112233445AULL, 0xA0B1C2D3E4F5ULL, 0xFFFFFFFFFFFFULL}) {
        const QString text = WSNetwork::bssidStringFromNumber(number);
        EXPECT_EQ(WSNetwork::normalizedBSSIDFromBSSID(text), text);
        EXPECT_EQ(WSNetwork::numberBSSIDFromString(text), number);
    }
    EXPECT_EQ(WSNetwork::bssidStringFromNumber(0xA0B1C2D3E4F5ULL), QStringLiteral("A0:B1:C2:D3:E4:F5"));
}
