/*
 * Checks the triangulation of a scan path and the helpers around it. Corner points and the merged
 * network list are worked out from the path first, then build takes all three and returns a
 * triangulation whose points are the path's followed by the four corners. Cancelling works through
 * the interruption flag of the calling thread, and a cancelled build gives null. The other tests
 * cover the work queue, the removal of opposite vectors, and value ranges in which a network that
 * a point did not hear counts with a floor value.
 */
#include "BriskenSnapshotTriangulation.h"
#include "BriskenWorkQueue.h"
#include "SnapshotTestFixtures.h"
#include "TestSupport.h"
#include "WSTriangle.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace snapshot_test;

namespace {

// Follows point, value and scan in turn and gives null as soon as one link fails, for a plain
// point or a value that is no scan result, so callers can test the result directly.
WSNetworkPtr networkAt(const WSPointPtr& point, const QString& bssid)
{
    auto valued = std::dynamic_pointer_cast<WSPointWithValue>(point);
    auto scan = valued ? std::dynamic_pointer_cast<WSWlanScanResult>(valued->value()) : nullptr;
    return scan ? scan->networkWithNormalizedBSSID(bssid) : nullptr;
}

TEST(SnapshotTriangulationTest, OnePointGetsCornersHalfTheScanDiameterAwayAndFivePoints)
{
    const BriskenScanPath path {makePoint(5, 4, {{bssidNumber(1), "a", -50}})};
    const auto corners = BriskenSnapshotTriangulation::cornerPoints(path, 200.0 / 200.0, 30, 20);
    ASSERT_EQ(corners.size(), 4u);
    // A distance of 1 round (5, 4) spans x from 4 to 6 and y from 3 to 5. The order is low-low,
    // low-high, high-high, high-low, and other checks index the corners by it.
    const QPointF expected[] = {{4, 3}, {4, 5}, {6, 5}, {6, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[size_t(i)]->point(), expected[i]) << i;
        EXPECT_FALSE(corners[size_t(i)]->value());
    }
    const auto triangulation = BriskenSnapshotTriangulation::build(path, corners, BriskenNetworkList {});
    ASSERT_TRUE(triangulation);
    EXPECT_EQ(triangulation->pointsArray()->size(), 5u);
    EXPECT_FALSE(triangulation->triangleArray().empty());

    // An empty path spans the whole zone and builds a triangulation without points.
    const auto whole = BriskenSnapshotTriangulation::cornerPoints({}, 1, 30, 20);
    // Index 2 is the corner with the largest x and y, here the zone size itself: the distance of 1
    // is not added to an empty path.
    EXPECT_EQ(whole[2]->point(), QPointF(30, 20));
    const auto empty = BriskenSnapshotTriangulation::build({}, whole, BriskenNetworkList {});
    ASSERT_TRUE(empty);
    // The corners are not listed either, unlike in the one-point case, where they make up four of
    // the five points.
    EXPECT_TRUE(empty->pointsArray()->empty());
}

TEST(SnapshotTriangulationTest, ScanPointOnACornerStandsInAndKeepsItsValue)
{
    const BriskenScanPath path {makePoint(0, 0, {{bssidNumber(1), "a", -50}}),
                                makePoint(4, 4, {{bssidNumber(1), "a", -60}})};
    // With distance 0 the corners are the path's own bounds, (0, 0) to (4, 4), so two of them
    // coincide with scan points. The checks compare pointers: the scan point itself must be
    // returned, not a new point at the same place.
    const auto corners = BriskenSnapshotTriangulation::cornerPoints(path, 0, 10, 10);
    EXPECT_EQ(corners[0], path[0]);
    EXPECT_EQ(corners[2], path[1]);
    const auto triangulation = BriskenSnapshotTriangulation::build(path, corners, BriskenNetworkList {});
    ASSERT_TRUE(triangulation);
    // The first scan point doubles as a corner, and corners carry no value, so build must not
    // clear the measured one.
    EXPECT_TRUE(path[0]->value());
    EXPECT_FALSE(corners[1]->value());
}

TEST(SnapshotTriangulationTest, CompletionFillsMissingNetworksOnWorkingCopiesOnly)
{
    const QString everywhere = bssidNumber(1);
    const QString partly = bssidNumber(2);
    const BriskenScanPath path {
        makePoint(1, 1, {{everywhere, "e", -50}, {partly, "p", -60, -90, 5e6}}),
        makePoint(5, 1, {{everywhere, "e", -55}}),
        makePoint(3, 4, {{everywhere, "e", -65}}),
    };
    const auto networks = BriskenSnapshotNetworkLists::mergedNetworksForPath(path);
    const auto corners = BriskenSnapshotTriangulation::cornerPoints(path, 1, 10, 10);
    const auto triangulation = BriskenSnapshotTriangulation::build(path, corners, networks);
    ASSERT_TRUE(triangulation);
    const auto points = *triangulation->pointsArray();
    // Three path points come first, then four corners. The loops below depend on that order.
    ASSERT_EQ(points.size(), 7u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // A different object at the same location shows that build works on a copy and can add
        // networks without touching the survey.
        EXPECT_NE(points[i], path[i]);
        EXPECT_EQ(points[i]->point(), path[i]->point());
        ASSERT_TRUE(networkAt(points[i], everywhere));
        ASSERT_TRUE(networkAt(points[i], partly));
    }
    // The second point did not hear this network. Its copy gets -96 for signal and noise and no
    // speed, while the name can only come from the first point, the one place where it was heard.
    const auto filled = networkAt(points[1], partly);
    EXPECT_DOUBLE_EQ(*filled->rssi(), -96);
    EXPECT_DOUBLE_EQ(*filled->noise(), -96);
    EXPECT_FALSE(filled->downloadSpeed());
    EXPECT_EQ(filled->ssid(), "p");
    EXPECT_DOUBLE_EQ(*networkAt(points[0], partly)->downloadSpeed(), 5e6);
    // The stored points still hold what was measured.
    EXPECT_FALSE(networkAt(path[1], partly));
    EXPECT_EQ(std::dynamic_pointer_cast<WSWlanScanResult>(path[1]->value())->scanResultArray().size(), 1u);
    for (size_t i = 3; i < 7; ++i)
        EXPECT_FALSE(std::dynamic_pointer_cast<WSPointWithValue>(points[i])->value()) << i;
}

TEST(SnapshotTriangulationTest, CancelledCallerGetsNoTriangulation)
{
    const auto path = randomSurvey(200, 10);
    const auto networks = BriskenSnapshotNetworkLists::mergedNetworksForPath(path);
    const auto corners = BriskenSnapshotTriangulation::cornerPoints(path, 1, 40, 30);
    // Starts non-null so that the null found after the run must have been assigned by build, and
    // cannot be a leftover from a thread that did nothing.
    std::shared_ptr<WSDelauney> built = std::make_shared<WSDelauney>();
    std::unique_ptr<QThread> caller(QThread::create([&] {
        built = BriskenSnapshotTriangulation::build(path, corners, networks);
    }));
    caller->start();
    // The request has to come after start(), because starting a QThread clears an earlier request.
    caller->requestInterruption();
    caller->wait();
    EXPECT_FALSE(built);

    // The same request from an uncancelled thread completes.
    std::unique_ptr<QThread> again(QThread::create([&] {
        built = BriskenSnapshotTriangulation::build(path, corners, networks);
    }));
    again->start();
    again->wait();
    ASSERT_TRUE(built);
    // 200 survey points plus 4 corners.
    EXPECT_EQ(built->pointsArray()->size(), 204u);
}

TEST(SnapshotTriangulationTest, WorkQueueCancelStopsWaitingAndSkipsUnstartedOperations)
{
    std::atomic<int> started {0};
    std::atomic<bool> sawCancel {false};
    // A plain bool is enough here: the caller thread writes it and this thread reads it only after
    // joining. It starts true, so false must come from the queue.
    bool waited = true;
    std::unique_ptr<QThread> caller(QThread::create([&] {
        BriskenWorkQueue queue(2);
        for (int i = 0; i < 50; ++i) {
            queue.addOperation([&] {
                ++started;
                // Holds the worker until the cancel arrives, so both workers stay busy and the
                // other operations remain queued. The interruption is requested on the caller
                // thread, so the queue has to pass it on to its workers for this to see it.
                if (brisken_test::waitUntil([] { return briskenCurrentWorkIsCancelled(); }))
                    sawCancel = true;
            });
        }
        waited = queue.waitUntilAllOperationsAreFinished(10);
    }));
    caller->start();
    // The cancel comes while an operation runs, however slowly the workers start.
    ASSERT_TRUE(brisken_test::waitUntil([&] { return started.load() > 0; }));
    caller->requestInterruption();
    ASSERT_TRUE(caller->wait(brisken_test::eventCeilingMs()));
    EXPECT_FALSE(waited);
    EXPECT_TRUE(sawCancel);
    // Two held workers account for two started operations; the limit leaves each room to take one
    // more while the cancel spreads. The rest of the 50 must not run.
    EXPECT_LE(started.load(), 4);

    BriskenWorkQueue queue;
    // The operations refer to this counter, which is destroyed before the queue, so the wait below
    // must see them all finished before the test returns.
    std::atomic<int> ran {0};
    for (int i = 0; i < 100; ++i)
        queue.addOperation([&] { ++ran; });
    EXPECT_TRUE(queue.waitUntilAllOperationsAreFinished());
    EXPECT_EQ(ran.load(), 100);
}

TEST(SnapshotTriangulationTest, CounterVectorsAndZeroLengthSegmentsDisappear)
{
    auto p = [](double x, double y) { return WSPoint::pointWithXY(x, y); };
    auto v = [](WSPointPtr a, WSPointPtr b) { return WSVector::vectorWithOrgDest(a, b); };
    const auto ab = v(p(0, 0), p(1, 0));
    const auto ba = v(p(1, 0), p(0, 0));
    const auto bc = v(p(1, 0), p(1, 1));
    // Its length is 1e-9, not exactly 0, so the removal has to work with a tolerance.
    const auto zero = v(p(2, 2), p(2, 2 + 1e-9));
    const auto ca = v(p(1, 1), p(0, 0));
    // ab and ba run along the same segment in opposite directions and cancel although other
    // vectors lie between them. What remains keeps its input order.
    const auto result = BriskenSnapshotTriangulation::removeCounterVectors({ab, bc, zero, ba, ca});
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0], bc);
    EXPECT_EQ(result[1], ca);
    // Rounding differences between two triangles' crossing points still pair up.
    const auto nearly = v(p(1 + 1e-12, 0), p(0, 1e-12));
    EXPECT_TRUE(BriskenSnapshotTriangulation::removeCounterVectors({ab, nearly}).empty());
}

TEST(SnapshotTriangulationTest, ValueRangesUseFloorsForMissingNetworks)
{
    const QString a = bssidNumber(1);
    const QString b = bssidNumber(2);
    // The second point lacks b, and the third holds a marker instead of a scan. The marker must be
    // skipped, not counted as hearing nothing: otherwise the minimum of a would be -96 and not
    // -60.
    const std::vector<WSPointPtr> points {
        makePoint(0, 0, {{a, "a", -50, -90, 4e6}, {b, "b", -70}}),
        makePoint(1, 0, {{a, "a", -60, -90, 2e6}}),
        WSPointWithValue::pointWithXYValue(2, 0, WSTriangle::nullMarker()),
    };
    const QStringList both {a.toLower(), b};
    const auto minima = BriskenSnapshotTriangulation::minValues(points, both, WSValueSelector::rssi);
    ASSERT_TRUE(minima);
    EXPECT_DOUBLE_EQ(minima->value(a), -60);
    // The floor for the second point undercuts the -70 measured at the first.
    EXPECT_DOUBLE_EQ(minima->value(b), -96);
    const auto speedMinima = BriskenSnapshotTriangulation::minValues(points, both, WSValueSelector::downloadSpeed);
    // Speed has the floor 0 where signal and noise have -96, and b has no speed at either scan
    // point.
    EXPECT_DOUBLE_EQ(speedMinima->value(b), 0);
    EXPECT_DOUBLE_EQ(speedMinima->value(a), 2e6);
    EXPECT_DOUBLE_EQ(*BriskenSnapshotTriangulation::maxValue(points, both, WSValueSelector::rssi), -50);
    // The minima are -60 for a and -96 for b, and the larger one counts.
    EXPECT_DOUBLE_EQ(*BriskenSnapshotTriangulation::maxOfMinValues(points, both, WSValueSelector::rssi), -60);
    EXPECT_DOUBLE_EQ(*BriskenSnapshotTriangulation::minHeatmapValue(points, both, WSValueSelector::rssi), -60);
    // With no networks selected there is no value at all, which differs from selecting one that
    // was not heard.
    EXPECT_FALSE(BriskenSnapshotTriangulation::minHeatmapValue(points, {}, WSValueSelector::rssi));
    // Nothing heard anywhere still reads as the floor.
    EXPECT_DOUBLE_EQ(*BriskenSnapshotTriangulation::maxValue(points, {bssidNumber(7)}, WSValueSelector::noise), -96);
}

} // namespace
