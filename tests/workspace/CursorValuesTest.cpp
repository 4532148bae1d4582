/*
 * Feeds small hand-made scans and planning outlines to the look-up behind the cursor's value label
 * and compares the dictionaries it returns. Most cases go through valuesFor, which wraps networks
 * into one scan and asks for one kind of value; the planning case asks previewLevels at single
 * points instead. The last case drives the tracker itself with a burst of mouse moves, turns
 * events until its look-up is done, and compares the outcome with a direct look-up at the final
 * point.
 */
#include "../heatmapviews/HeatmapCanvasTestSupport.h"

#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "geometry/WSPoint.h"
#include "values/WSPath.h"
#include "workspace/BriskenCursorValues.h"

#include <gtest/gtest.h>

using namespace canvas_test;

namespace {

// With no `selected`, all the networks passed in count as selected. A case about an empty
// selection therefore cannot use this helper and has to call valueDictionary itself.
QVariantMap valuesFor(quint64 kind, std::vector<WSNetworkPtr> networks, QStringList selected = {},
                      BriskenCursorValues::Thresholds thresholds = {})
{
    // Has to come before the scan is made: scanOf takes the networks by move, and the list may be
    // empty afterwards.
    if (selected.isEmpty())
        for (const auto& n : networks)
            selected << n->bssid();
    const auto scan = scanOf(std::move(networks));
    return BriskenCursorValues::valueDictionary(scan.get(), kind, selected, thresholds);
}

// Lists the corners in one order, asks the finished path for its direction and rebuilds it from
// the reversed corners when that is not the wanted one. The caller thus gets the direction WSPath
// itself reports, whichever way the y axis is taken to run.
WSPathPtr squarePath(double x, double y, double side, bool clockwise)
{
    std::vector<WSPointPtr> points { WSPoint::pointWithXY(x, y), WSPoint::pointWithXY(x + side, y),
                                     WSPoint::pointWithXY(x + side, y + side), WSPoint::pointWithXY(x, y + side) };
    auto path = WSPath::pathWithPoints(points);
    if (path->isClockwise() != clockwise) {
        std::reverse(points.begin(), points.end());
        path = WSPath::pathWithPoints(points);
    }
    return path;
}

} // namespace

// The rows put the second strongest level in the middle, at the end and in a tie. In the tie -50,
// -60, -50 the second -50 holds second place, so -50 is marked and not -60. Each network's own
// entry keeps its plain level whatever is marked.
TEST(CursorValues, SecondarySignalMarksTheSecondStrongest)
{
    struct Row {
        std::vector<double> rssi;
        double marked;
    };
    const std::vector<Row> rows { { { -50, -55, -60 }, -55 }, { { -60, -50, -55 }, -55 }, { { -50, -60, -50 }, -50 } };
    for (const auto& row : rows) {
        std::vector<WSNetworkPtr> networks;
        for (size_t i = 0; i < row.rssi.size(); ++i)
            networks.push_back(network(int(i), row.rssi[i], 0));
        const auto values = valuesFor(3, networks);
        EXPECT_DOUBLE_EQ(values.value(QStringLiteral("maxValue")).toDouble(), row.marked);
        EXPECT_EQ(values.value(bssid(0)).toDouble(), row.rssi[0]);
    }
}

// Of the three networks, -65 is selected and above -70, -72 is selected but too weak, and -50 is
// strong but not selected, which leaves a count of 1.
TEST(CursorValues, AccessPointCountCountsSelectedNetworksAboveTheThreshold)
{
    BriskenCursorValues::Thresholds thresholds;
    thresholds.apCount = -70;
    const auto values = valuesFor(4, { network(0, -65, 0), network(1, -72, 0), network(2, -50, 0) },
                                  { bssid(0), bssid(1) }, thresholds);
    EXPECT_EQ(values.value(QStringLiteral("netCount")).toLongLong(), 1);
    // Without a scan the count is -1, so "nothing measured here" stays distinct from a measured
    // count of 0, and no maxValue is entered.
    const auto left = BriskenCursorValues::valueDictionary(nullptr, 4, { bssid(0) }, thresholds);
    EXPECT_EQ(left.value(QStringLiteral("netCount")).toLongLong(), -1);
    EXPECT_FALSE(left.contains(QStringLiteral("maxValue")));
}

// Speeds go in as bits per second: 123'456'789 is shown as "123" and 12'345'678 as "12.35", so the
// smaller number keeps two decimals. A network without a speed gets no entry rather than a zero.
TEST(CursorValues, SpeedsAreTextsInMegabits)
{
    const auto values = valuesFor(8, { network(0, -50, 0, [](WSNetwork& n) { n.setDownloadSpeed(123'456'789); }),
                                       network(1, -50, 0, [](WSNetwork& n) { n.setDownloadSpeed(12'345'678); }),
                                       network(2, -50, 0, [](WSNetwork& n) { n.setDownloadSpeed(std::nullopt); }) });
    EXPECT_EQ(values.value(bssid(0)).toString(), QStringLiteral("123"));
    EXPECT_EQ(values.value(bssid(1)).toString(), QStringLiteral("12.35"));
    EXPECT_FALSE(values.contains(bssid(2)));
    EXPECT_EQ(values.value(QStringLiteral("maxValueStr")).toString(), QStringLiteral("123"));
}

// The floor lies at -96, and -95.6 is already treated as no signal, as is -97 beyond it. The
// maximum comes from the one network left, at -70.
TEST(CursorValues, TheNoSignalFloorGivesNoEntry)
{
    const auto values = valuesFor(0, { network(0, -96, 0), network(1, -95.6, 0), network(2, -97, 0), network(3, -70, 0) });
    EXPECT_FALSE(values.contains(bssid(0)));
    EXPECT_FALSE(values.contains(bssid(1)));
    EXPECT_FALSE(values.contains(bssid(2)));
    EXPECT_DOUBLE_EQ(values.value(bssid(3)).toDouble(), -70);
    EXPECT_DOUBLE_EQ(values.value(QStringLiteral("maxValue")).toDouble(), -70);
}

// No selection is given, so all three networks take part and the threshold of -70 alone drops the
// third, at -80. The bands of the other two are listed as texts.
TEST(CursorValues, BandCoverageGathersTheBandsOfCoveringNetworks)
{
    BriskenCursorValues::Thresholds thresholds;
    thresholds.frequencyBand = -70;
    const auto values = valuesFor(6, { network(0, -60, 0), network(1, -65, 1), network(2, -80, 2) }, {}, thresholds);
    EXPECT_EQ(values.value(QStringLiteral("freqBandsArray")).toList(), (QVariantList { QStringLiteral("2.4"), QStringLiteral("5") }));
}

TEST(CursorValues, PlanningPlacesTakeTheStrongestLevelThatHoldsThem)
{
    auto zone = model_test::makeZone(QStringLiteral("Plan"), 2000, 1000, 1.0);
    auto planning = BriskenPredictiveSnapshot::create();
    zone->addSnapshot(planning);
    planning->setParentZone(zone);
    auto router = BriskenRouter::create();
    router->setBssid(bssid(0));
    router->setChecked(true);
    // Nested squares, one per level: level 0 spans 0 to 11 on both axes, level 3 spans 3 to 8 and
    // level 4 spans 4 to 7. The hole cut into level 4 runs from 5.5 to 6.5 and is told apart by
    // its opposite direction. So (4.6, 4.6) gives 4, (6, 6) falls through the hole to 3, and (19,
    // 9) lies outside them all and gives -1.
    BriskenRouter::IsolineList levels(5);
    for (int i = 0; i < 5; ++i)
        levels[size_t(i)].push_back(squarePath(5 - (5 - i), 5 - (5 - i), 2 * (5 - i) + 1, true));
    // A hole in the strongest level (outlines without a zone count half a unit around their edges
    // as inside, so the places are kept a metre apart).
    levels[4].push_back(squarePath(5.5, 5.5, 1, false));
    router->setIsolines(levels);
    planning->addRouter(router);
    const auto inside = BriskenCursorValues::previewLevels(*planning, QPointF(4.6, 4.6));
    EXPECT_EQ(inside.value(bssid(0)).toInt(), 4);
    EXPECT_EQ(inside.value(QStringLiteral("maxLevel")).toInt(), 4);
    const auto hole = BriskenCursorValues::previewLevels(*planning, QPointF(6, 6));
    EXPECT_EQ(hole.value(bssid(0)).toInt(), 3);
    const auto outside = BriskenCursorValues::previewLevels(*planning, QPointF(19, 9));
    EXPECT_FALSE(outside.contains(bssid(0)));
    EXPECT_EQ(outside.value(QStringLiteral("maxLevel")).toInt(), -1);
}

TEST(CursorValues, ThreadedFastMovesAreCoalescedToTheLatestPoint)
{
    SmallSurvey survey;
    ORBriskenVisualizationView view;
    bind(view, survey);
    view.setVisualizeType(0);
    view.setVisualizationViewMode(ORBriskenVisualizationView::ModeHeatmap);
    BriskenCursorValueTracker tracker(&view);
    std::vector<QVariantMap> shown;
    QObject::connect(&tracker, &BriskenCursorValueTracker::valuesChanged, [&](const QVariantMap& values, bool) { shown.push_back(values); });
    // From inside the first triangle of the walk to inside a later one.
    const auto a = survey.snapshot->viewPointFromDataPoint(WSPoint(4.2, 5));
    const auto b = survey.snapshot->viewPointFromDataPoint(WSPoint(10.8, 4));
    // The 201 moves are sent without turning events in between, so they pile up behind the first
    // look-up.
    for (int i = 0; i <= 200; ++i)
        tracker.mouseMovedToPoint(a + (b - a) * (i / 200.0));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !tracker.isLookupInFlight(); }));
    // One look-up ran while the moves came in, and the latest point was looked up after it.
    EXPECT_EQ(tracker.lookupsStarted(), 2);
    // Two look-ups but one showing: the result for the overtaken first point never reaches the
    // label.
    ASSERT_EQ(shown.size(), 1u);
    const auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(survey.snapshot->valueForPoint(b));
    ASSERT_TRUE(scan);
    const auto expected = BriskenCursorValues::valueDictionary(scan.get(), 0, survey.bssids, {});
    EXPECT_EQ(shown.back().value(QStringLiteral("maxValue")), expected.value(QStringLiteral("maxValue")));
    tracker.mouseExitedFromView();
    EXPECT_FALSE(tracker.isValueLabelShown());
    EXPECT_FALSE(tracker.valueDictionary().contains(bssid(0)));
}
