/*
 * Works one snapshot from several threads at once and checks that nothing is lost or half stored.
 * In the first test a writer adds points while two readers and an archiver loop until it sets an
 * atomic flag; in the second a rebuild is cancelled after a growing delay and whatever it left is
 * inspected. The closing assertions come after the threads are joined, so they see a snapshot at
 * rest.
 */
#include "BriskenKeyedArchiver.h"
#include "BriskenWorkQueue.h"
#include "ModelTestSupport.h"
#include "SnapshotTestFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace snapshot_test;

namespace {

constexpr int kNetworks = 6;

BriskenSurveyZonePtr makeStressZone()
{
    auto zone = model_test::makeZone(QStringLiteral("Stress"), 400, 300, 0.1);
    zone->setScanDiameterCm(150);
    return zone;
}

// The measurement thread adds points holding the snapshot's lock, as the survey workspace does,
// while views read values, ranges and isolines and autosave archives the snapshot.
TEST(SnapshotStressTest, MeasuringWhileOthersReadAndArchive)
{
    auto zone = makeStressZone();
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    zone->addSnapshot(snapshot);
    snapshot->setParentZone(zone);
    const auto points = randomSurvey(45, kNetworks, 11);
    QStringList bssids;
    for (int n = 0; n < kNetworks; ++n)
        bssids.append(bssidNumber(n));

    std::atomic<bool> done {false};
    // Never raised: the threads run to their end, but carry a cancel request like real callers.
    const std::atomic<bool> keepGoing {false};
    std::atomic<int> reads {0};
    std::atomic<int> archives {0};
    std::thread measuring([&] {
        BriskenCancellationScope scope(keepGoing);
        for (const auto& point : points) {
            // The mutex is recursive, so the call inside may take it again on this thread, where a
            // plain mutex would deadlock. It is released between points, which lets the other
            // threads in.
            std::lock_guard<std::recursive_mutex> lock(snapshot->snapshotLock());
            snapshot->addScanPointToPathWithNum(point, 0);
        }
        done = true;
    });
    auto reader = [&](int seed) {
        BriskenCancellationScope scope(keepGoing);
        int i = seed;
        while (!done) {
            // Wanders over x 40 to 359 and y 30 to 269, inside the 400 x 300 map: i = 9 gives 40 +
            // 333 % 320 = 53 and 30 + 477 % 240 = 267.
            const QPointF where(40 + (i * 37) % 320, 30 + (i * 53) % 240);
            snapshot->valueForPointForPathWithNum(where, 0);
            snapshot->maxValueForNetworksWithBSSIDs(bssids, WSValueSelector::rssi, 0);
            snapshot->minValuesForNetworksWithBSSIDs(bssids, WSValueSelector::rssi, 0);
            snapshot->calcIsolineDictionaryForValue(-60, WSValueSelector::rssi, std::nullopt, 0);
            snapshot->allNetsList();
            snapshot->isPointInBounds(where, true);
            snapshot->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(bssids[i % kNetworks], -95, 0);
            // Corner values are filled into the snapshot, so every third step makes this reader a
            // writer that competes with the measuring thread.
            if (i % 3 == 0)
                snapshot->calculateCornerValue();
            ++reads;
            ++i;
        }
    };
    std::thread readerA(reader, 1);
    std::thread readerB(reader, 2);
    std::thread archiving([&] {
        BriskenCancellationScope scope(keepGoing);
        while (!done) {
            const QByteArray bytes = BriskenKeyedArchiver::archivedDataWithRootObject(snapshot);
            EXPECT_FALSE(bytes.isEmpty());
            ++archives;
        }
    });
    measuring.join();
    readerA.join();
    readerB.join();
    archiving.join();

    EXPECT_EQ(snapshot->pointsCount(), points.size());
    EXPECT_GT(reads.load(), 0);
    EXPECT_GT(archives.load(), 0);
    // Whatever the readers cached in between, the lists now describe every point.
    const auto networks = snapshot->allNetsList();
    ASSERT_EQ(networks.size(), size_t(kNetworks));
    for (const auto& network : networks)
        EXPECT_EQ(network->totalCount(), points.size());
    EXPECT_EQ(snapshot->fixedDataPointsForPathWithNum(0)->size(), points.size());
}

// Rebuilds cancelled at random moments either store a complete triangulation or none.
TEST(SnapshotStressTest, CancelledRebuildsNeverPublishHalfCompletedValues)
{
    auto zone = makeStressZone();
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    zone->addSnapshot(snapshot);
    snapshot->setParentZone(zone);
    // Each point hears only some networks, so an uncompleted copy would lack records.
    const auto survey = randomSurvey(300, kNetworks, 5);
    for (size_t i = 0; i < survey.size(); ++i) {
        auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(survey[i]->value());
        auto list = scan->scanResultArray();
        // The list is a copy, so the survey's own scan keeps its six networks. Point 0 loses the
        // first network and point 7 the second, leaving five each.
        list.erase(list.begin() + long(i % kNetworks));
        snapshot->addScanPointToPathWithNum(
            WSPointWithValue::pointWithXYValue(survey[i]->x(), survey[i]->y(),
                                               WSWlanScanResult::wlanScanResultWithWSNetworkArray(list)),
            0, false);
    }
    int published = 0;
    for (int round = 0; round < 12; ++round) {
        // Without the reset a triangulation from an earlier round could answer the query below and
        // hide what this round stored.
        snapshot->resetCacheForPathWithNum(0);
        std::atomic<bool> cancel {false};
        std::thread rebuilding([&] {
            BriskenCancellationScope scope(cancel);
            snapshot->updateDelauney();
        });
        // The delay grows from 0 to 5.5 ms (500 us x 11), so the cancel arrives at different times
        // in the rebuild.
        std::this_thread::sleep_for(std::chrono::microseconds(500 * round));
        cancel = true;
        rebuilding.join();

        const auto value = snapshot->valueForPointForPathWithNum(QPointF(200, 150), 0);
        // No value means the cancelled rebuild stored nothing, which is a correct outcome. How
        // many rounds get through depends on timing, so the number is recorded below and not
        // asserted.
        if (!value)
            continue;
        ++published;
        auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(value);
        ASSERT_TRUE(scan);
        EXPECT_EQ(scan->scanResultArray().size(), size_t(kNetworks)) << "round " << round;
    }
    const std::atomic<bool> keepGoing {false};
    BriskenCancellationScope scope(keepGoing);
    snapshot->updateDelauney();
    EXPECT_TRUE(snapshot->valueForPointForPathWithNum(QPointF(200, 150), 0));
    RecordProperty("published", published);
}

} // namespace
