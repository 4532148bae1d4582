/*
 * Pins down the behaviour of a survey zone's snapshot: paths of measured points, undo, dates,
 * frames, interpolation, isolines, markers, network lists and archiving. The fixture gives each
 * test a fresh zone and a snapshot tied to it; the tests add points to numbered paths and then
 * read results derived from them. Points are given in metres and several queries in map pixels,
 * with view() converting between the two. Some tests compare pointers, because whether a cached
 * object is kept or replaced is part of what they check. Rebuilds and isolines also run on a
 * thread with a pending interruption request, where they must leave or return nothing.
 */
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenVisualization.h"
#include "ModelTestSupport.h"
#include "SnapshotTestFixtures.h"
#include "WSMathNumber.h"

#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace snapshot_test;

namespace {

// A 30 m x 20 m zone (300 x 200 map pixels at 0.1 pixel per cm) with a 2 m scan diameter.
struct SnapshotFixture : ::testing::Test {
    // At 0.1 pixel per centimetre one metre is 10 pixels, the factor view() uses; a test that
    // changes the zone's scale has to give pixel positions itself.
    BriskenSurveyZonePtr zone = model_test::makeZone(QStringLiteral("Floor"), 300, 200, 0.1);
    BriskenSurveyZoneSnapshotPtr snapshot = BriskenSurveyZoneSnapshot::create();

    void SetUp() override
    {
        // A 200 cm diameter is a 1 m radius, the margin by which a path's frame reaches past its
        // outermost points. The corners expected in the tests below depend on it.
        zone->setScanDiameterCm(200);
        zone->addSnapshot(snapshot);
        snapshot->setParentZone(zone);
    }

    // A view point of the zone's map for a data point in metres.
    static QPointF view(double x, double y) { return QPointF(x * 10, y * 10); }
};

WSNetworkPtr networkIn(const WSMathValue& value, const QString& bssid)
{
    auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(value);
    return scan ? scan->networkWithNormalizedBSSID(bssid) : nullptr;
}

TEST_F(SnapshotFixture, AddingCreatesPathsUpToTheNumberAndRefusesClosePoints)
{
    EXPECT_TRUE(snapshot->addScanPointToPathWithNum(makePoint(1, 1, {}), 0));
    EXPECT_FALSE(snapshot->isMerged());
    // Naming path 3 creates paths 1 and 2 as well, left empty. The point lies where path 0 already
    // has one and is still taken.
    EXPECT_TRUE(snapshot->addScanPointToPathWithNum(makePoint(1, 1, {}), 3, false));
    EXPECT_EQ(snapshot->pathsCount(), 4u);
    EXPECT_TRUE(snapshot->isMerged());
    EXPECT_TRUE(snapshot->dataPointsForPathWithNum(2)->empty());
    // The limit within a path is 1 cm: 1.0098 is 0.98 cm from the point at 1 and refused, 1.01 is
    // 1 cm away and taken.
    EXPECT_FALSE(snapshot->addScanPointToPathWithNum(makePoint(1.0098, 1, {}), 0));
    EXPECT_TRUE(snapshot->addScanPointToPathWithNum(makePoint(1.01, 1, {}), 0));
    EXPECT_EQ(snapshot->pointsCount(), 3u);
    EXPECT_FALSE(snapshot->dataPointAtIndexForPathNum(5, 0));
    EXPECT_FALSE(snapshot->dataPointsForPathWithNum(4));
}

TEST_F(SnapshotFixture, RefusedPointLeavesTheUndoHistoryAlone)
{
    ASSERT_TRUE(snapshot->addScanPointToPathWithNum(makePoint(1, 1, {}), 0));
    ASSERT_TRUE(snapshot->addScanPointToPathWithNum(makePoint(5, 5, {}), 0));
    snapshot->undo();
    ASSERT_TRUE(snapshot->canRedo());
    EXPECT_EQ(snapshot->pointsCount(), 1u);

    // The point is 0.5 cm from the one left at (1, 1), so it is refused while a redo step is
    // pending, which a recorded edit would have dropped.
    EXPECT_FALSE(snapshot->addScanPointToPathWithNum(makePoint(1.005, 1, {}), 0));
    // The refused click neither dropped the redo step nor added an empty undo step.
    EXPECT_TRUE(snapshot->canRedo());
    // This single undo has to take back the first point. An empty step from the refused click
    // would use it up and leave pointsCount at 1.
    snapshot->undo();
    EXPECT_EQ(snapshot->pointsCount(), 0u);
    EXPECT_FALSE(snapshot->canUndo());
    snapshot->redo();
    snapshot->redo();
    EXPECT_EQ(snapshot->pointsCount(), 2u);
}

TEST_F(SnapshotFixture, UndoAndRedoRestoreExactPathsAndRebuild)
{
    const QString bssid = bssidNumber(1);
    snapshot->addScanPointToPathWithNum(makePoint(2, 2, {{bssid, "a", -50}}), 0);
    snapshot->addScanPointToPathWithNum(makePoint(8, 2, {{bssid, "a", -60}}), 0);
    snapshot->addScanPointToPathWithNum(makePoint(5, 7, {{bssid, "a", -70}}), 0);
    snapshot->movePointAtIndexForPathWithNumToPosition(1, 0, view(9, 3));
    const auto before = *snapshot->dataPointsForPathWithNum(0);
    snapshot->undo();
    EXPECT_DOUBLE_EQ(snapshot->dataPointAtIndexForPathNum(1, 0)->x(), 8);
    snapshot->redo();
    const auto after = *snapshot->dataPointsForPathWithNum(0);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i]->point(), before[i]->point()) << i;
        // Values are compared as pointers: redo must bring back the same scan objects, not equal
        // copies.
        EXPECT_EQ(after[i]->value(), before[i]->value()) << i;
    }
    EXPECT_EQ(snapshot->fixedDataPointsForPathWithNum(0)->size(), 3u);
    snapshot->removePointAtIndexForPathWithNum(0, 0);
    EXPECT_EQ(snapshot->fixedDataPointsForPathWithNum(0)->size(), 2u);
}

TEST_F(SnapshotFixture, MeasuringKeepsTheModificationTimeButEditingStampsIt)
{
    const QDateTime earlier = QDateTime::currentDateTime().addDays(-3);
    snapshot->setTimeModified(earlier);
    snapshot->addScanPointToPathWithNum(makePoint(3, 3, {{bssidNumber(1), "a", -50}}), 0);
    EXPECT_EQ(snapshot->timeModified(), earlier);
    EXPECT_EQ(zone->timeModified(), earlier);
    snapshot->addScanPointToPathWithNum(makePoint(6, 3, {{bssidNumber(1), "a", -55}}), 0);
    snapshot->removePointAtIndexForPathWithNum(0, 0);
    EXPECT_GT(snapshot->timeModified(), earlier.addDays(2));
}

TEST_F(SnapshotFixture, DatesFollowTheScanDates)
{
    const QDateTime created = snapshot->date();
    const QDateTime t1 = created.addDays(-2);
    const QDateTime t2 = created.addDays(-1);
    snapshot->addScanPointToPathWithNum(makePoint(3, 3, {}, t2), 1, false);
    snapshot->addScanPointToPathWithNum(makePoint(4, 3, {}, t1), 1, false);
    // The first path is empty: the start is the creation date, moved back to the earliest scan.
    EXPECT_EQ(snapshot->date(), t1);
    EXPECT_EQ(snapshot->startDate(), snapshot->date());
    snapshot->addScanPointToPathWithNum(makePoint(3, 3, {}, t2), 0, false);
    // Path 0 holds just a scan from t2, so t1 shows that the start is not simply taken from the
    // first path once that path has points.
    EXPECT_EQ(snapshot->startDate(), t1);
    EXPECT_EQ(snapshot->finishDate(), t2);
    const auto info = snapshot->snapshotInfo();
    EXPECT_EQ(info->samplingPointsCount(), 3u);
    EXPECT_TRUE(info->isMerged());
}

TEST_F(SnapshotFixture, HitTestTakesTheNearestPointWithinRadiusOrOneCentimetre)
{
    // At 1 pixel per centimetre the points sit at pixels (100, 100) and (150, 100). With radius 0
    // the 1 cm minimum applies: 1 pixel away hits, 2 pixels miss. At (130, 100) with radius 40
    // both are in reach, 30 and 20 pixels away, and the nearer one wins.
    zone->setScale(1);
    snapshot->addScanPointToPathWithNum(makePoint(1, 1, {}), 0, false);
    snapshot->addScanPointToPathWithNum(makePoint(1.5, 1, {}), 0, false);
    EXPECT_EQ(snapshot->pointIndexForPointForPathNumHitRadius(QPointF(101, 100), 0, 0), 0);
    EXPECT_EQ(snapshot->pointIndexForPointForPathNumHitRadius(QPointF(102, 100), 0, 0), -1);
    EXPECT_EQ(snapshot->pointIndexForPointForPathNumHitRadius(QPointF(130, 100), 0, 40), 1);
    EXPECT_EQ(snapshot->pointIndexForPointForPathNumHitRadius(QPointF(101, 100), 7, 10), -1);
}

TEST_F(SnapshotFixture, OnePointIsFramedByCornersAndTheWholeZoneWhenEmpty)
{
    snapshot->addScanPointToPathWithNum(makePoint(5, 4, {{bssidNumber(1), "a", -50}}), 0, false);
    // This point's frame is x 19 to 21 and y 14 to 16 m. Joined with path 0's frame that makes x 4
    // to 21 and y 3 to 16 m. In pixels x runs from 40 to 210, and y, mirrored on the map height of
    // 200, from 200 - 160 = 40 to 200 - 30 = 170, which is the rectangle expected below.
    snapshot->addScanPointToPathWithNum(makePoint(20, 15, {{bssidNumber(1), "a", -50}}), 1, false);
    const auto corners = snapshot->cornerPointsForPathNum(0);
    ASSERT_TRUE(corners);
    // The single point (5, 4) widened by the 1 m radius gives x 4 to 6 and y 3 to 5. The order
    // starts at the smallest x and y and goes along y first.
    EXPECT_EQ((*corners)[0]->point(), QPointF(4, 3));
    EXPECT_EQ((*corners)[1]->point(), QPointF(4, 5));
    EXPECT_EQ((*corners)[2]->point(), QPointF(6, 5));
    EXPECT_EQ((*corners)[3]->point(), QPointF(6, 3));
    EXPECT_EQ(snapshot->fixedDataPointsForPathWithNum(0)->size(), 1u);

    // The merged frame covers both paths, in map pixels with y upwards; path 0's corners stay.
    EXPECT_EQ(snapshot->boundingDataRect(), QRectF(40, 40, 170, 130));
    EXPECT_EQ(snapshot->cornerPointsForPathNum(0)->at(0)->point(), QPointF(4, 3));

    snapshot->addPath({});
    // A path without points has nothing to frame, so it takes the whole zone: 300 x 200 pixels at
    // 10 pixels per metre is 30 x 20 m.
    EXPECT_EQ(snapshot->cornerPointsForPathNum(2)->at(0)->point(), QPointF(0, 0));
    EXPECT_EQ(snapshot->cornerPointsForPathNum(2)->at(2)->point(), QPointF(30, 20));
    EXPECT_TRUE(snapshot->fixedDataPointsForPathWithNum(2)->empty());
    EXPECT_FALSE(snapshot->cornerPointsForPathNum(3));
    // Frames reaching past the map are clipped to it.
    EXPECT_EQ(snapshot->boundingDataRect(), QRectF(0, 0, 300, 200));
}

TEST_F(SnapshotFixture, EmptyFirstPathCannotBeCalculated)
{
    snapshot->addPath({});
    EXPECT_FALSE(snapshot->canCalculate());
    snapshot->addScanPointToPathWithNum(makePoint(5, 5, {{bssidNumber(1), "a", -50}}), 0);
    snapshot->addScanPointToPathWithNum(makePoint(9, 5, {{bssidNumber(1), "a", -60}}), 0);
    snapshot->addScanPointToPathWithNum(makePoint(7, 9, {{bssidNumber(1), "a", -70}}), 0);
    EXPECT_TRUE(snapshot->canCalculate());
}

TEST_F(SnapshotFixture, ValuesInterpolateAndMergeAcrossPaths)
{
    const QString a = bssidNumber(1);
    const QString b = bssidNumber(2);
    // The two triangles have the same shape, shifted by 0.5 m, so (8, 6) lies in both. Equal
    // values at the three points of each make interpolation return the value itself: -50 and -80
    // for path 0, -70 and -40 for path 1.
    for (const auto& p : {QPointF(4, 4), QPointF(12, 4), QPointF(8, 12)})
        snapshot->addScanPointToPathWithNum(makePoint(p.x(), p.y(), {{a, "a", -50}, {b, "b", -80}}), 0);
    for (const auto& p : {QPointF(4.5, 4.5), QPointF(12.5, 4.5), QPointF(8.5, 12.5)})
        snapshot->addScanPointToPathWithNum(makePoint(p.x(), p.y(), {{a, "a", -70}, {b, "b", -40}}), 1);
    const WSMathValue single = snapshot->valueForPointForPathWithNum(view(8, 6), 0);
    ASSERT_TRUE(networkIn(single, a));
    EXPECT_NEAR(*networkIn(single, a)->rssi(), -50, 1e-6);
    // The merge takes the stronger signal per network, not per path: a is -50 from path 0 and b is
    // -40 from path 1.
    const WSMathValue merged = snapshot->valueForPoint(view(8, 6));
    ASSERT_TRUE(networkIn(merged, a));
    EXPECT_NEAR(*networkIn(merged, a)->rssi(), -50, 1e-6);
    EXPECT_NEAR(*networkIn(merged, b)->rssi(), -40, 1e-6);
    // A point where a vertex sits is answered with a copy: the merge must not touch it.
    snapshot->valueForPoint(view(4.5, 4.5));
    EXPECT_EQ(std::dynamic_pointer_cast<WSWlanScanResult>(
                  snapshot->fixedDataPointsForPathWithNum(1)->at(0)->value())->scanResultArray().size(), 2u);
    EXPECT_FALSE(snapshot->valueForPoint(view(28, 18)));
    // The two frames together span y 3 to 13.5 m, which in the mirrored pixels of boundingDataRect
    // is 65 to 170. The view's y of 60 is outside that range and its mirror image 140 is inside,
    // which matches the two answers.
    EXPECT_TRUE(snapshot->isPointInBounds(view(8, 6), true));
    EXPECT_FALSE(snapshot->isPointInBounds(view(8, 6), false));
}

TEST_F(SnapshotFixture, RangesCountMissingNetworksAtTheFloor)
{
    const QString a = bssidNumber(1);
    const QString b = bssidNumber(2);
    // After the BSSID and name the figures are signal, noise and download speed. Network b is
    // heard at this point alone.
    snapshot->addScanPointToPathWithNum(makePoint(4, 4, {{a, "a", -50, -90, 2e6}, {b, "b", -60}}), 0);
    snapshot->addScanPointToPathWithNum(makePoint(12, 4, {{a, "a", -55, -90, 3e6}}), 0);
    snapshot->addScanPointToPathWithNum(makePoint(8, 12, {{a, "a", -65, -90, 1e6}}), 0);
    const auto minima = snapshot->minValuesForNetworksWithBSSIDs({a, b}, WSValueSelector::rssi, 0, false);
    // b was measured at -60, but the two points that miss it count as -96, so its minimum is the
    // floor. For download speed the floor is 0.
    EXPECT_DOUBLE_EQ(minima->value(b), -96);
    EXPECT_DOUBLE_EQ(minima->value(a), -65);
    EXPECT_DOUBLE_EQ(snapshot->minValuesForNetworksWithBSSIDs({b}, WSValueSelector::downloadSpeed, 0)->value(b), 0);
    EXPECT_DOUBLE_EQ(*snapshot->maxValueForNetworksWithBSSIDs({a, b}, WSValueSelector::rssi, 0), -50);
    EXPECT_DOUBLE_EQ(*snapshot->maxOfMinValuesForNetworksWithBSSIDs({a, b}, WSValueSelector::rssi, 0, false), -65);
    // Corners whose values are not computed yet hear nothing.
    EXPECT_DOUBLE_EQ(*snapshot->maxOfMinValuesForNetworksWithBSSIDs({a}, WSValueSelector::rssi, 0, true), -96);
    EXPECT_FALSE(snapshot->maxValueForNetworksWithBSSIDs({a}, WSValueSelector::rssi, 4));
}

TEST_F(SnapshotFixture, IsolinesOutlineTheSurveyAndStopForACancelledCaller)
{
    for (const auto& point : randomSurvey(60, 3))
        snapshot->addScanPointToPathWithNum(point, 0, false);
    snapshot->calculateCornerValue();
    const auto dictionary = snapshot->calcIsolineDictionaryForValue(-60, WSValueSelector::rssi, std::nullopt, 0);
    ASSERT_TRUE(dictionary);
    EXPECT_FALSE(dictionary->isEmpty());
    const auto outlines = snapshot->bezierPathsArrayForValue(-60, WSValueSelector::rssi, QStringList {bssidNumber(0)}, 0);
    ASSERT_TRUE(outlines);
    EXPECT_EQ(outlines->size(), 1u);
    EXPECT_FALSE(snapshot->calcIsolineDictionaryForValue(-60, WSValueSelector::rssi, std::nullopt, 1));

    // Starts out holding an empty dictionary, so the final check passes only if the call really
    // returned nothing. A default optional would pass even if the calculation had never run.
    std::optional<WSSegmentsDictionary> cancelled = WSSegmentsDictionary();
    std::unique_ptr<QThread> caller(QThread::create([&] {
        // Requested from inside the running thread, so the request is already pending when the
        // calculation starts and the outcome does not depend on timing.
        QThread::currentThread()->requestInterruption();
        cancelled = snapshot->calcIsolineDictionaryForValue(-60, WSValueSelector::rssi, std::nullopt, 0);
    }));
    caller->start();
    caller->wait();
    EXPECT_FALSE(cancelled);
}

TEST_F(SnapshotFixture, IsolineTableIsKeptWhileTheSnapshotIsUnchangedAndReadAgainAfterAChange)
{
    for (const auto& point : randomSurvey(60, 3))
        snapshot->addScanPointToPathWithNum(point, 0, false);
    const auto first = snapshot->isolineTableForValues(WSValueSelector::rssi, std::nullopt, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(snapshot->isolineTableForValues(WSValueSelector::rssi, std::nullopt, 0), first);
    // Another selector or other networks are tables of their own.
    const auto noise = snapshot->isolineTableForValues(WSValueSelector::noise, std::nullopt, 0);
    const auto one = snapshot->isolineTableForValues(WSValueSelector::rssi, QStringList {bssidNumber(1)}, 0);
    ASSERT_TRUE(noise && one);
    EXPECT_NE(noise, first);
    EXPECT_NE(noise->values, first->values);
    EXPECT_EQ(one->width(), 1u);
    // Asking for the noise table and the one-network table must not have pushed this one out.
    EXPECT_EQ(snapshot->isolineTableForValues(WSValueSelector::rssi, std::nullopt, 0), first);

    // Corner values computed later: the triangles at the corners now carry values and are read.
    snapshot->calculateCornerValue();
    const auto withCorners = snapshot->isolineTableForValues(WSValueSelector::rssi, std::nullopt, 0);
    ASSERT_TRUE(withCorners);
    EXPECT_GT(withCorners->rows.size(), first->rows.size());
    EXPECT_EQ(snapshot->isolineTableForValues(WSValueSelector::rssi, std::nullopt, 0), withCorners);

    // A new measurement, the only one that hears the first network above -30.2 dBm: its place is
    // among the table's rows, and the line at that level is cut around it alone.
    const auto lineAtTheTop = [&] {
        return snapshot->calcIsolineDictionaryForValue(-30.2, WSValueSelector::rssi, QStringList {bssidNumber(0)}, 0);
    };
    // Asked before the new point exists: a dictionary is returned, but no place reaches -30.2, so
    // the network's entry is empty.
    ASSERT_TRUE(lineAtTheTop());
    EXPECT_TRUE(lineAtTheTop()->value(bssidNumber(0)).empty());
    const QPointF added(12.34, 5.67);
    ASSERT_TRUE(snapshot->addScanPointToPathWithNum(
        makePoint(added.x(), added.y(), {{bssidNumber(0), QStringLiteral("net0"), -30}}), 0));
    snapshot->calculateCornerValue();
    const auto afterPoint = snapshot->isolineTableForValues(WSValueSelector::rssi, std::nullopt, 0);
    ASSERT_TRUE(afterPoint);
    EXPECT_NE(afterPoint, withCorners);
    EXPECT_NE(std::find(afterPoint->places.begin(), afterPoint->places.end(), added), afterPoint->places.end());
    const auto dictionary = lineAtTheTop();
    ASSERT_TRUE(dictionary);
    // A closed ring needs at least three segments. The level lies 0.2 dB below the new peak of
    // -30, so the line has to run close to the added point.
    const WSVectorArray& ring = dictionary->value(bssidNumber(0));
    EXPECT_GE(ring.size(), 3u);
    for (const auto& segment : ring)
        EXPECT_LT(QLineF(segment->org()->point(), added).length(), 0.5);
}

TEST_F(SnapshotFixture, CancelledRebuildLeavesNoTriangulation)
{
    for (const auto& point : randomSurvey(80, 5))
        snapshot->addScanPointToPathWithNum(point, 0, false);
    std::unique_ptr<QThread> caller(QThread::create([&] {
        QThread::currentThread()->requestInterruption();
        snapshot->updateDelauney();
    }));
    caller->start();
    caller->wait();
    // Nothing half-built was stored: no interpolation until an uncancelled rebuild.
    EXPECT_FALSE(snapshot->valueForPointForPathWithNum(view(20, 15), 0));
    // The same call on the test's own thread, with no interruption requested, shows that the
    // missing value came from the cancel and not from a survey that cannot answer at (20, 15).
    snapshot->updateDelauney();
    EXPECT_TRUE(snapshot->valueForPointForPathWithNum(view(20, 15), 0));
}

// The frame's corners take values worked out from the measured points alone: from the triangles
// of measured points near them, or, where none reaches them (points on one line), from the
// nearest points; each value's records carry their interference. The figures are those the
// corners took when the values were worked out under the exclusive lock all along.
TEST_F(SnapshotFixture, CornerValuesComeFromTheMeasuredPointsWhetherTrianglesReachThemOrNot)
{
    // Interference is the strongest signal among the other networks. At the first corner of the
    // triangle case networks 0, 1 and 2 have -63.95, -64.20 and -61.88, so network 2 gets -63.95
    // and the other two get -61.88.
    struct CornerRecord {
        double rssi, interference;
    };
    struct Case {
        const char* name;
        std::vector<WSPointWithValuePtr> points;
        std::vector<QPointF> corners;
        std::vector<std::vector<CornerRecord>> heard; // per corner, per network
    };
    // Five points at x 2, 6, 10, 14 and 18 on y = 2: network 0 falls from -40 to -60 while network
    // 1 rises from -80 to -56. They form no triangle, but the 1 m radius still gives the frame an
    // area, x 1 to 19 and y 1 to 3. Corners with the same x get equal values because they are
    // equally far from each point.
    std::vector<WSPointWithValuePtr> line;
    for (int i = 0; i < 5; ++i)
        line.push_back(makePoint(2 + 4 * i, 2, {{bssidNumber(0), QStringLiteral("net0"), -40.0 - 5 * i}, {bssidNumber(1), QStringLiteral("net1"), -80.0 + 6 * i}}));
    const std::vector<Case> cases {
        {"triangles", randomSurvey(60, 3, 3),
         {{-0.18999, -0.183748}, {-0.18999, 30.19}, {35.4203, 30.19}, {35.4203, -0.183748}},
         {{{-63.94972322, -61.87680401}, {-64.2021943, -61.87680401}, {-61.87680401, -63.94972322}},
          {{-61.84746913, -54.19925383}, {-54.19925383, -55.85749118}, {-55.85749118, -54.19925383}},
          {{-75.12537876, -43.41777347}, {-65.42759007, -43.41777347}, {-43.41777347, -65.42759007}},
          {{-51.39648012, -62.05604124}, {-62.05604124, -51.39648012}, {-64.08167028, -51.39648012}}}},
        {"one line", line,
         {{1, 1}, {1, 3}, {19, 3}, {19, 1}},
         {{{-42.05681132, -77.53182641}, {-77.53182641, -42.05681132}},
          {{-42.05681132, -77.53182641}, {-77.53182641, -42.05681132}},
          {{-57.94318868, -58.46817359}, {-58.46817359, -57.94318868}},
          {{-57.94318868, -58.46817359}, {-58.46817359, -57.94318868}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto survey = BriskenSurveyZoneSnapshot::create();
        zone->addSnapshot(survey);
        survey->setParentZone(zone);
        for (const auto& point : c.points)
            survey->addScanPointToPathWithNum(point, 0, false);
        survey->calculateCornerValue();
        // These corners are not cut to the map, unlike boundingDataRect: the triangle case reaches
        // from just below 0 to 35.42 by 30.19 m in a zone of 30 x 20 m.
        const auto corners = survey->cornerPointsForPathNum(0);
        ASSERT_TRUE(corners);
        ASSERT_EQ(corners->size(), c.corners.size());
        for (size_t i = 0; i < c.corners.size(); ++i) {
            const auto& corner = (*corners)[i];
            EXPECT_NEAR(corner->x(), c.corners[i].x(), 1e-4);
            EXPECT_NEAR(corner->y(), c.corners[i].y(), 1e-4);
            for (size_t n = 0; n < c.heard[i].size(); ++n) {
                const auto network = networkIn(corner->value(), bssidNumber(int(n)));
                ASSERT_TRUE(network && network->rssi() && network->maxInterferenceRSSI()) << "corner " << i << " network " << n;
                EXPECT_NEAR(*network->rssi(), c.heard[i][n].rssi, 1e-6) << "corner " << i << " network " << n;
                EXPECT_NEAR(*network->maxInterferenceRSSI(), c.heard[i][n].interference, 1e-6) << "corner " << i << " network " << n;
            }
        }
        // A second pass finds every corner valued and leaves the values as they are.
        const WSMathValue first = (*corners)[0]->value();
        survey->calculateCornerValue();
        EXPECT_EQ(survey->cornerPointsForPathNum(0)->front()->value(), first);
    }
}

struct DataCase {
    const char* name;
    std::vector<Heard> heard;
    QList<qint64> phyModes;
    // Expected answer for kinds 0 to 22.
    const char* expected;
};

// With no networks several kinds still answer yes. A network whose noise is at the -96 floor turns
// kinds 5 and 18 off; noise of -90 turns them on again, and the download speed and PHY mode given
// with it add kinds 7, 8 and 21. With signal and noise both at -96 no kind has data, even though a
// PHY mode is set.
TEST_F(SnapshotFixture, DataTestPerVisualizationKind)
{
    //                     kind: 0         1         2
    //                           01234567890123456789012
    const DataCase cases[] = {
        {"no networks", {}, {}, "11111110000000001111100"},
        {"signal, noise at the floor", {{bssidNumber(1), "a", -60, -96}}, {}, "11111010000000001101100"},
        {"signal, noise, download, PHY modes", {{bssidNumber(1), "a", -60, -90, 1e6}}, {4}, "11111111100000001111110"},
        {"never heard", {{bssidNumber(1), "a", -96, -96}}, {4}, "00000000000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = BriskenSurveyZoneSnapshot::create();
        s->setParentZone(zone);
        if (!c.heard.empty()) {
            auto point = makePoint(1, 1, c.heard);
            // The modes are set through the network pointers of the point's own scan, before the
            // point is added, so the snapshot finds them from the start.
            for (const auto& n : std::dynamic_pointer_cast<WSWlanScanResult>(point->value())->scanResultArray())
                n->setPhyModes(c.phyModes);
            s->addScanPointToPathWithNum(point, 0, false);
        }
        QString answers;
        for (int kind = 0; kind < kORVisualizationTypeCount; ++kind)
            answers.append(s->hasDataForVisualization(kind) ? '1' : '0');
        // Comparing whole strings also checks the number of kinds: a count other than 23 would
        // change the length.
        EXPECT_EQ(answers, QString::fromLatin1(c.expected));
        EXPECT_FALSE(s->hasDataForVisualization(23));
    }
}

TEST_F(SnapshotFixture, MarkersAndEstimatesFollowTheDisplayRules)
{
    const QString strong = bssidNumber(1);
    const QString floor = bssidNumber(2);
    // Equal signals at (2, 2) and (6, 2) put the estimate halfway between them, at (4, 2).
    snapshot->addScanPointToPathWithNum(makePoint(2, 2, {{strong, "s", -50}, {floor, "f", -96}}), 0, false);
    snapshot->addScanPointToPathWithNum(makePoint(6, 2, {{strong, "s", -50}, {floor, "f", -96}}), 0, false);

    auto shown = snapshot->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(strong, -90, 0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->point(), QPointF(4, 2));
    EXPECT_FALSE(snapshot->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(strong, -40, 0));
    // A network at the -96 floor is not shown even though -96 is above the minimum of -100 asked
    // for next; the call without a minimum still returns its point.
    EXPECT_TRUE(snapshot->briskenPointForNetworkWithBSSIDForPathNum(floor, 0));
    EXPECT_FALSE(snapshot->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(floor, -100, 0));

    // A marker placed by hand wins and keeps the estimated signal.
    snapshot->setAPViewPositionForNetworkWithBSSID(view(10, 10), strong);
    shown = snapshot->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(strong, -90, 0);
    EXPECT_EQ(shown->point(), QPointF(10, 10));
    EXPECT_EQ(WSMathNumber::numberFromValue(shown->value()), -50.0);

    // A marker for a network never heard has no value.
    snapshot->setAPViewPositionForNetworkWithBSSID(view(1, 1), bssidNumber(9));
    EXPECT_FALSE(snapshot->apManualPositionDictionary()->value(bssidNumber(9))->value());

    // Merged snapshots always show estimates.
    snapshot->addPath({makePoint(20, 10, {{strong, "s", -45}})});
    shown = snapshot->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(strong, -90, 0);
    // The marker placed at (10, 10) no longer wins once there is a second path. The estimate comes
    // from path 0 alone: the -45 point on path 1 does not pull it away from (4, 2).
    EXPECT_EQ(shown->point(), QPointF(4, 2));
}

TEST_F(SnapshotFixture, NetworkListsAreCachedUntilTheirPathChanges)
{
    snapshot->addScanPointToPathWithNum(makePoint(2, 2, {{bssidNumber(1), "Beta", -50}}), 0, false);
    snapshot->addScanPointToPathWithNum(makePoint(2, 2, {{bssidNumber(2), "alpha", -50}}), 1, false);
    const auto first = snapshot->allNetsList();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->ssid(), "Beta");
    EXPECT_EQ(snapshot->allNetsList()[0], first[0]);
    snapshot->addScanPointToPathWithNum(makePoint(3, 2, {{bssidNumber(1), "Beta", -40}}), 0, false);
    const auto second = snapshot->allNetsList();
    EXPECT_NE(second[0], first[0]);
    // The merged list gives 1 for this network where path 0's own list counts both of its points,
    // so the two counts are not interchangeable.
    EXPECT_EQ(second[0]->successCount(), 1u);
    EXPECT_EQ(snapshot->allNetsListForPathWithNum(0)->at(0)->successCount(), 2u);
    EXPECT_FALSE(snapshot->allNetsListForPathWithNum(5));
}

BriskenKeyedUnarchiver::AllowList snapshotAllowList()
{
    // The classes nested in a snapshot are listed along with it, since a path holds points, a
    // point holds a scan and a scan holds its networks.
    BriskenKeyedUnarchiver::AllowList allow;
    allow.allow<BriskenSurveyZoneSnapshot>(QStringLiteral("BriskenSurveyZoneSnapshot"))
        .allow<WSPointWithValue>(QStringLiteral("WSPointWithValue"))
        .allow<WSWlanScanResult>(QStringLiteral("WSWlanScanResult"))
        .allow<WSNetwork>(QStringLiteral("WSNetwork"));
    return allow;
}

TEST_F(SnapshotFixture, ArchiveAndCopyKeepPathsAndChoices)
{
    snapshot->setName(QStringLiteral("Ground"));
    snapshot->setDescription(QStringLiteral("first walk"));
    snapshot->setSelectedNetworksBSSIDs(QStringList {bssidNumber(1)});
    snapshot->setCustomGroupsDictionary(BriskenSurveyZoneSnapshot::GroupsDictionary {{"office", {bssidNumber(1)}}});
    snapshot->setActiveScanningNetworksSSIDs(QStringList {"s"});
    snapshot->setIsActiveScanOnlyConnected(true);
    snapshot->setSnapshotGuid(QStringLiteral("guid"));
    snapshot->addScanPointToPathWithNum(makePoint(2, 2, {{bssidNumber(1), "s", -50}}), 0);
    // Path 1 is created empty by this call; the count of three checked below shows that the
    // archive keeps empty paths.
    snapshot->addScanPointToPathWithNum(makePoint(3, 2, {{bssidNumber(1), "s", -55}}), 2, false);
    snapshot->setAPViewPositionForNetworkWithBSSID(view(5, 5), bssidNumber(1));

    const QByteArray bytes = BriskenKeyedArchiver::archivedDataWithRootObject(snapshot);
    BriskenError error;
    const auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<BriskenSurveyZoneSnapshot>(
        bytes, snapshotAllowList(), &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_EQ(back->name(), "Ground");
    EXPECT_EQ(back->description(), "first walk");
    EXPECT_EQ(back->selectedNetworksBSSIDs(), snapshot->selectedNetworksBSSIDs());
    EXPECT_EQ(back->customGroupsDictionary(), snapshot->customGroupsDictionary());
    EXPECT_EQ(back->activeScanningNetworksSSIDs(), snapshot->activeScanningNetworksSSIDs());
    EXPECT_TRUE(back->isActiveScanOnlyConnected());
    // The GUID stays with the original snapshot: neither the unarchived one nor the copy below
    // takes it over.
    EXPECT_TRUE(back->snapshotGuid().isEmpty());
    EXPECT_EQ(back->pathsCount(), 3u);
    EXPECT_EQ(back->dataPointAtIndexForPathNum(0, 2)->point(), QPointF(3, 2));
    EXPECT_DOUBLE_EQ(*networkIn(back->valueForPointAtIndexForPathNum(0, 0), bssidNumber(1))->rssi(), -50);
    // The marker is kept in metres: view(5, 5) is pixel (50, 50), and the restored snapshot
    // answers (5, 5) although the test gave it no parent zone.
    EXPECT_EQ(back->apManualPositionDictionary()->value(bssidNumber(1))->point(), QPointF(5, 5));
    EXPECT_FALSE(back->canUndo());

    const auto copy = snapshot->copy();
    EXPECT_EQ(copy->pointsCount(), 2u);
    EXPECT_EQ(copy->parentZone(), zone);
    EXPECT_TRUE(copy->snapshotGuid().isEmpty());
    // The copy has its own points but shares the scans: moving its point leaves the original at
    // (2, 2), while both still return the same value object. A scan changed in place would
    // therefore change in both.
    copy->movePointAtIndexForPathWithNumToPosition(0, 0, view(9, 9));
    EXPECT_EQ(snapshot->dataPointAtIndexForPathNum(0, 0)->point(), QPointF(2, 2));
    EXPECT_EQ(copy->valueForPointAtIndexForPathNum(0, 0), snapshot->valueForPointAtIndexForPathNum(0, 0));
}

} // namespace
