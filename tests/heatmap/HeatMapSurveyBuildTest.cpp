/*
 * Builds heat maps from small in-memory surveys and checks the dictionaries that come back, one
 * for each path, keyed by a level, a PHY code or a text and holding lists of outlines. A test
 * fills the snapshot of a SurveyFixture, takes parameters from parametersFor and runs the builder
 * on both. Several expected values are read back from the same snapshot, so the points have to be
 * in it first. The last test stops before the builder and checks the corner values the snapshot
 * computes.
 */
#include "HeatMapTestSupport.h"

#include "ORHeatMapSurveyBuild.h"
#include "WSNetwork.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace heatmap_test;
using snapshot_test::Heard;

namespace {

// The scale from -90 to -30 in 60 steps makes one step 60 / 60 = 1, which the signal level test
// relies on when it checks the distance between keys. The trouble limits suit signal strength;
// kinds measured in other units replace them.
ORHeatMapSurveyParameters parametersFor(quint64 kind, const QStringList& bssids)
{
    ORHeatMapSurveyParameters p;
    p.kind = kind;
    p.bssids = bssids;
    p.minValue = -90;
    p.maxValue = -30;
    p.numSteps = 60;
    p.troubleCriticalValue = -75;
    p.troubleAcceptableValue = -60;
    p.minRSSIAPsCountCovarage = -70;
    p.minRSSIModePHYCovarage = -70;
    p.minRSSIFreqBandCoverage = -70;
    return p;
}

// Runs a build that nobody cancels or observes. An empty result is passed on as it is, so callers
// assert on it before they dereference. Tests of cancelling and progress call the builder directly
// because they need their own flag or callback.
std::optional<ORHeatMapResult> build(BriskenSurveyZoneSnapshot& snapshot, const ORHeatMapSurveyParameters& p)
{
    std::atomic<bool> cancelled { false };
    return ORHeatMapSurveyBuild::build(snapshot, p, cancelled, {});
}

// Fits only kinds with numeric keys: std::get throws when the key holds a text, so a wrongly keyed
// result ends the test instead of comparing a made-up number.
double keyNumber(const ORHeatMapKey& key)
{
    return std::get<double>(key);
}

TEST(HeatMapLevels, LevelsAreComputedFromTheIndexAndAlwaysEnd)
{
    struct Case {
        double low, top, step;
        size_t maxCount;
        size_t expected;
    };
    // Both ends count: -90 to -30 by 1 gives 60 + 1 = 61 levels, and -80 to -30 would give 51
    // without the limit of 11.
    const Case cases[] = {
        { -90, -30, 0.6, 101, 101 }, // 0.6 does not add up exactly; the top level is still there
        { -90, -30, 1, 1000, 61 },
        { -80, -30, 1, 11, 11 },     // capped
        { -50, -50, 1, 10, 1 },
        { -50, -60, 1, 10, 0 },      // top below low
        { -50, -30, 0, 10, 1 },      // no step: one level
        { -50, -30, -1, 10, 1 },
        { -50, -30, std::nan(""), 10, 1 },
        { -50, -30, INFINITY, 10, 1 },
    };
    for (const auto& c : cases) {
        const auto levels = ORHeatMapSurveyBuild::levelValues(c.low, c.top, c.step, c.maxCount);
        ASSERT_EQ(levels.size(), c.expected) << c.low << " " << c.top << " " << c.step;
        // A top below the low gives no levels, and front() on an empty list is undefined.
        if (!levels.empty()) {
            EXPECT_EQ(levels.front(), c.low);
        }
    }
    // 60 / 0.6 is 100 steps, hence 101 levels. Level 50 must match the product -90 + 50 * 0.6; a
    // running sum would gather a rounding error with every addition.
    const auto fine = ORHeatMapSurveyBuild::levelValues(-90, -30, 0.6, 101);
    EXPECT_NEAR(fine.back(), -30, 1e-9);
    EXPECT_DOUBLE_EQ(fine[50], -90 + 50 * 0.6);

    EXPECT_TRUE(ORHeatMapSurveyBuild::hasUsableLevelRange(-90, -30, 100));
    EXPECT_FALSE(ORHeatMapSurveyBuild::hasUsableLevelRange(0, 0, 0));
    EXPECT_FALSE(ORHeatMapSurveyBuild::hasUsableLevelRange(-90, -30, 0));
    EXPECT_FALSE(ORHeatMapSurveyBuild::hasUsableLevelRange(-30, -90, 100));
    EXPECT_FALSE(ORHeatMapSurveyBuild::hasUsableLevelRange(-90, INFINITY, 100));
}

TEST(HeatMapSurveyBuild, SignalLevelsRunFromTheFloorToTheDataTop)
{
    SurveyFixture survey { 40, 3 };
    const auto p = parametersFor(ORVisualizationTypeSignalLevel, survey.bssids);
    const auto result = build(*survey.snapshot, p);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 1u);
    const auto& dictionary = result->front();
    // The bounds come from the survey itself, cut to the scale. A floor of -84.3 stays and gives
    // keys -84.3, -83.3 and so on, while a floor of -96 becomes -90.
    const double floor = *survey.snapshot->maxOfMinValuesForNetworksWithBSSIDs(survey.bssids, WSValueSelector::rssi, 0);
    const double top = std::min(-30.0, *survey.snapshot->maxValueForNetworksWithBSSIDs(survey.bssids, WSValueSelector::rssi, 0));
    ASSERT_FALSE(dictionary.empty());
    // Reading the lowest level from begin() relies on the dictionary being sorted by key.
    const double low = keyNumber(dictionary.begin()->first);
    EXPECT_DOUBLE_EQ(low, std::max(floor, -90.0));
    // The whole surveyed area at the low level.
    const auto area = survey.snapshot->surveyedAreaForPathWithNum(0, true);
    ASSERT_EQ(dictionary.begin()->second.size(), 1);
    EXPECT_EQ(dictionary.begin()->second.front().boundingRect(), area->boundingRect());
    for (const auto& [key, outlines] : dictionary) {
        const double level = keyNumber(key);
        EXPECT_LE(level, top + 1e-9);
        // std::remainder measures to the nearest multiple, so a level a hair under a whole step
        // gives a tiny negative number, where fmod would give almost 1.
        EXPECT_NEAR(std::remainder(level - low, 1.0), 0.0, 1e-9) << "levels are L + k x step";
        EXPECT_FALSE(outlines.isEmpty());
    }
    EXPECT_GT(dictionary.size(), 5u);
}

TEST(HeatMapSurveyBuild, PathAboveTheScaleHoldsTheWholeAreaAtTheTop)
{
    SurveyFixture survey { 0, 0 };
    std::mt19937 random(3);
    std::uniform_real_distribution<double> signal(-25, -10);
    // A grid of 4 by 3 points, 8 apart: i = 5 lands at (10, 10). Every reading is at least -25,
    // above the scale's top of -30.
    for (int i = 0; i < 12; ++i) {
        survey.snapshot->addScanPointToPathWithNum(
            snapshot_test::makePoint(2 + (i % 4) * 8, 2 + (i / 4) * 8, { { snapshot_test::bssidNumber(0), "a", signal(random) } }),
            0, false);
    }
    const QStringList bssids { snapshot_test::bssidNumber(0) };
    const auto result = build(*survey.snapshot, parametersFor(ORVisualizationTypeSignalLevel, bssids));
    ASSERT_TRUE(result);
    const auto& dictionary = result->front();
    // The low end is cut to -30 and meets the top there, which leaves a single level.
    ASSERT_EQ(dictionary.size(), 1u);
    EXPECT_DOUBLE_EQ(keyNumber(dictionary.begin()->first), -30.0);
    EXPECT_EQ(dictionary.begin()->second.size(), 1);
}

// Kinds 4, 6, 7 and the troubleshooting kinds use fixed keys.
TEST(HeatMapSurveyBuild, CoverageAndTroubleKindsUseTheirKeys)
{
    SurveyFixture survey { 0, 0 };
    std::mt19937 random(5);
    std::uniform_real_distribution<double> signal(-85, -40);
    // No point hears the third network. It must add neither a key nor an outline, although it is
    // selected.
    const QStringList bssids { snapshot_test::bssidNumber(0), snapshot_test::bssidNumber(1), snapshot_test::bssidNumber(9) };
    // Six points to a row, with odd rows shifted by 1: i = 8 lands at (15, 8).
    for (int i = 0; i < 30; ++i) {
        std::vector<WSNetworkPtr> networks;
        for (int n = 0; n < 2; ++n) {
            auto network = snapshot_test::makeNetwork({ bssids[n], QStringLiteral("n%1").arg(n), signal(random) });
            // Band 0 comes back as the key "2.4" and band 1 as "5". The two networks carry three
            // different PHY codes between them, so the mode map has more keys than there are
            // networks.
            network->setWifiBand(quint64(n));
            network->setPhyModes(n == 0 ? WSCodeList { 3, 4 } : WSCodeList { 5 });
            networks.push_back(network);
        }
        auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(networks));
        scan->setScanDate(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        survey.snapshot->addScanPointToPathWithNum(
            WSPointWithValue::pointWithXYValue(2 + (i % 6) * 6 + (i / 6) % 2, 2 + (i / 6) * 6, scan), 0, false);
    }

    const auto count = build(*survey.snapshot, parametersFor(ORVisualizationTypeAPsCount, bssids));
    ASSERT_TRUE(count);
    ASSERT_EQ(count->front().size(), 3u) << "the list and one key per covering network";
    ASSERT_TRUE(count->front().count(BriskenApsCountKey));
    EXPECT_TRUE(count->front().count(ORHeatMapSurveyBuild::apsCountKeyForBSSID(bssids[1])));
    EXPECT_EQ(count->front().at(BriskenApsCountKey).size(), 2) << "one entry per heard covering network";

    const auto bands = build(*survey.snapshot, parametersFor(ORVisualizationTypeBandCoverage, bssids));
    ASSERT_TRUE(bands);
    EXPECT_EQ(bands->front().size(), 2u);
    EXPECT_TRUE(bands->front().count(QStringLiteral("2.4")));
    EXPECT_TRUE(bands->front().count(QStringLiteral("5")));

    const auto modes = build(*survey.snapshot, parametersFor(ORVisualizationTypePHYModeCoverage, bssids));
    ASSERT_TRUE(modes);
    std::vector<double> codes;
    for (const auto& [key, outlines] : modes->front())
        codes.push_back(keyNumber(key));
    EXPECT_EQ(codes, (std::vector<double> { 3, 4, 5 }));

    for (quint64 kind = 16; kind <= 22; ++kind) {
        auto p = parametersFor(kind, bssids);
        // Speeds and signal ratios are not in dBm, so the limits of -75 and -60 do not suit them.
        if (kind == ORVisualizationTypeTroubleDownloadSpeed || kind == ORVisualizationTypeTroubleUploadSpeed ||
            kind == ORVisualizationTypeTroubleSNR || kind == ORVisualizationTypeTroubleSIR) {
            p.troubleCriticalValue = 5;
            p.troubleAcceptableValue = 20;
        }
        const auto trouble = build(*survey.snapshot, p);
        ASSERT_TRUE(trouble) << kind;
        for (const auto& [key, outlines] : trouble->front()) {
            const QString text = std::get<QString>(key);
            EXPECT_TRUE(text == BriskenTroubleCriticalKey || text == BriskenTroubleAcceptableKey) << kind;
        }
        // The critical key is required for each kind; the acceptable one may be missing.
        EXPECT_TRUE(trouble->front().count(BriskenTroubleCriticalKey)) << kind;
    }
}

TEST(HeatMapSurveyBuild, CancelledBuildLeavesNothing)
{
    SurveyFixture survey { 40, 3 };
    // The flag is set before the build starts. Kind 0 and the fixed-key kind 4 must both answer
    // with no result at all, not with an empty dictionary.
    std::atomic<bool> cancelled { true };
    EXPECT_FALSE(ORHeatMapSurveyBuild::build(*survey.snapshot, parametersFor(0, survey.bssids), cancelled, {}));
    EXPECT_FALSE(ORHeatMapSurveyBuild::build(*survey.snapshot, parametersFor(4, survey.bssids), cancelled, {}));
}

TEST(HeatMapSurveyBuild, ProgressEndsAtOneHundredAndNeverFalls)
{
    SurveyFixture survey { 40, 3 };
    // A second path makes progress span two dictionaries. Starting again from a low value for path
    // 1 would break the sorted check below; repeated values pass it.
    survey.snapshot->addScanPointToPathWithNum(snapshot_test::makePoint(5, 5, { { survey.bssids[0], "a", -50 } }), 1, false);
    survey.snapshot->addScanPointToPathWithNum(snapshot_test::makePoint(9, 5, { { survey.bssids[0], "a", -60 } }), 1, false);
    std::vector<double> progress;
    std::atomic<bool> cancelled { false };
    const auto result = ORHeatMapSurveyBuild::build(*survey.snapshot, parametersFor(0, survey.bssids), cancelled,
                                                    [&](double value) { progress.push_back(value); });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), 2u);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// A path of points on one line has no triangle of measured points: its corners must take the
// measured values near them rather than read as the signal floor.
TEST(HeatMapSurveyBuild, CollinearPathCornersTakeNearbyMeasuredValues)
{
    // Points stand 4 apart on y = 15 and weaken by 1 each: three points read -50, -51 and -52.
    for (int points : { 1, 2, 3, 5 }) {
        SurveyFixture survey { 0, 0 };
        const QString bssid = snapshot_test::bssidNumber(0);
        for (int i = 0; i < points; ++i)
            survey.snapshot->addScanPointToPathWithNum(snapshot_test::makePoint(10 + 4 * i, 15, { { bssid, "a", -50.0 - i } }),
                                                       0, false);
        // Works from the points added so far, so it comes after the loop.
        survey.snapshot->calculateCornerValue();
        const auto corners = survey.snapshot->cornerPointsForPathNum(0);
        ASSERT_TRUE(corners);
        for (const auto& corner : *corners) {
            auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(corner->value());
            ASSERT_TRUE(scan) << points << " points: a corner without value";
            auto network = scan->networkWithNormalizedBSSID(bssid);
            ASSERT_TRUE(network);
            // The lower bound lies 1 under the weakest reading: five points end at -54 and the
            // bound is -55. The small margin on the upper bound absorbs rounding.
            EXPECT_GE(*network->rssi(), -50.0 - points) << points;
            EXPECT_LE(*network->rssi(), -50.0 + 1e-6) << points;
        }
        const auto minimum = survey.snapshot->minValuesForNetworksWithBSSIDs({ bssid }, WSValueSelector::rssi, 0);
        ASSERT_TRUE(minimum);
        EXPECT_GT(minimum->value(bssid), -60) << "no corner reads as the floor";
    }
}

} // namespace
