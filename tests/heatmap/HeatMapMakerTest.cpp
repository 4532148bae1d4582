/*
 * Runs a heat map maker against a small survey and checks what it publishes and what it tells its
 * delegate. The setters supply the snapshot, kind and level range, a start sets off the build, and
 * the recording delegate collects progress values and completions. Because a build may still be
 * running when the start returns, tests wait for the expected number of completions before they
 * read the merged result or the image. Other tests check, without a build, the tables that map a
 * kind to a value selector or to a test for data, and the list of selected networks across the
 * levels of a building.
 */
#include "HeatMapTestSupport.h"

#include "ORBriskenHeatMapMaker.h"
#include "BriskenPredictiveSnapshot.h"
#include "WSNetwork.h"

#include <gtest/gtest.h>

using namespace heatmap_test;

namespace {

// Each test gets its own survey, maker and delegate, so completion counts start from zero. The
// result tests below expect one dictionary per walked path, and this survey gives one.
struct MakerFixture : ::testing::Test {
    SurveyFixture survey { 30, 2 };
    std::shared_ptr<ORBriskenHeatMapMaker> maker = ORBriskenHeatMapMaker::create();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    // Gives the maker a usable range of -90 to -30 in 100 steps, but no visualization type. A test
    // that sets none builds with the default kind 1. A kind has to be chosen before the start,
    // because changing it afterwards cancels the build.
    void SetUp() override
    {
        maker->setDelagate(delegate);
        maker->setSurveySnapshot(survey.snapshot);
        maker->setMinValue(-90);
        maker->setMaxValue(-30);
        maker->setNumSteps(100);
        maker->setTroubleCriticalValue(-75);
        maker->setTroubleAcceptableValue(-60);
    }
    // Runs before the fixture's members are destroyed, so a build still in progress finishes while
    // the survey and the delegate exist. It also covers tests that return early through a failed
    // ASSERT.
    void TearDown() override { EXPECT_TRUE(waitUntilIdle(*maker)); }
};

// Needs a second maker, because SetUp has already changed the range and the steps of the fixture's
// own. The zero steps and zero minimum checked here are the state in which
// BuildWithoutUsableLevelRangeAnswersAtOnceWithNothingDrawn starts its build.
TEST_F(MakerFixture, DefaultsAreThoseOfANewMaker)
{
    auto fresh = ORBriskenHeatMapMaker::create();
    EXPECT_EQ(fresh->visualizationType(), 1u);
    EXPECT_EQ(fresh->numSteps(), 0u);
    EXPECT_EQ(fresh->minValue(), 0.0);
    EXPECT_EQ(fresh->scanPointColor(), QColor::fromRgbF(1, 1, 1, 1));
    EXPECT_EQ(fresh->scanPointCoverageColor(), QColor::fromRgbF(10 / 255.0, 96 / 255.0, 1, 1));
    EXPECT_EQ(fresh->scanPathLineColor(), QColor::fromRgbF(0, 122 / 255.0, 1, 0.6));
    EXPECT_FALSE(fresh->resultDictionaryMerged());
    EXPECT_TRUE(fresh->heatmapImage().isNull());
}

// Compares the whole progress list, so an extra, lost or reordered step fails as well as a wrong
// value. The doubles can be compared exactly because 50.5 has an exact binary form.
TEST_F(MakerFixture, TroubleBuildSendsTheExactProgressSequenceAndOneCompletion)
{
    maker->setVisualizationType(ORVisualizationTypeTroubleSignalLevel);
    maker->startBuildingHeatmap();
    ASSERT_TRUE(delegate->waitForDone(1));
    ASSERT_TRUE(waitUntilIdle(*maker));
    EXPECT_EQ(delegate->progress(), (std::vector<double> { -1, 0, 1, 50.5, 100 }));
    EXPECT_EQ(delegate->done(), 1);
    const auto result = maker->resultDictionaryMerged();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 1u);
    // A trouble build files its outlines under two fixed keys, one per limit, where a level build
    // uses the levels as keys. Both must exist in the single dictionary of the survey's one path.
    EXPECT_TRUE(result->front().count(BriskenTroubleCriticalKey));
    EXPECT_TRUE(result->front().count(BriskenTroubleAcceptableKey));
}

// With no network selected there is nothing to outline, yet the result keeps its shape: one entry
// per path, each empty. A reader can therefore still index the result by path.
TEST_F(MakerFixture, EmptySelectionGivesOneEmptyDictionaryPerPathWithoutProgressBeyondZero)
{
    // Adds a point under path number 1, which gives the survey a second path beside the one it was
    // built with. That is why two dictionaries are expected further down instead of one.
    survey.snapshot->addScanPointToPathWithNum(snapshot_test::makePoint(5, 5, { { survey.bssids[0], "a", -50 } }), 1,
                                               false);
    survey.snapshot->setSelectedNetworksBSSIDs(QStringList());
    maker->startBuildingHeatmap();
    ASSERT_TRUE(delegate->waitForDone(1));
    ASSERT_TRUE(waitUntilIdle(*maker));
    // The list stops at 0 and never reaches 100, so a caller has to take the end of a build from
    // the completion and not from the progress.
    EXPECT_EQ(delegate->progress(), (std::vector<double> { -1, 0 }));
    const auto result = maker->resultDictionaryMerged();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 2u);
    EXPECT_TRUE(result->at(0).empty());
    EXPECT_TRUE(result->at(1).empty());
}

// Every way out signals completion, so that a caller waiting for it never hangs.
TEST_F(MakerFixture, BuildWithoutSnapshotStillCompletes)
{
    // Takes away the snapshot that SetUp installed; the other settings stay valid, so the missing
    // snapshot is the one thing that differs from a normal build.
    maker->setSurveySnapshot(nullptr);
    maker->startBuildingHeatmap();
    ASSERT_TRUE(delegate->waitForDone(1));
    EXPECT_FALSE(maker->resultDictionaryMerged());
}

// The maker's own defaults (no scale, no steps) must not loop: nothing is drawn, at once.
TEST_F(MakerFixture, BuildWithoutUsableLevelRangeAnswersAtOnceWithNothingDrawn)
{
    // A fresh maker keeps its minimum of 0 and its 0 steps, which SetUp has overwritten on the
    // fixture's maker. It reports to the fixture's delegate, which has counted nothing so far.
    auto fresh = ORBriskenHeatMapMaker::create();
    fresh->setDelagate(delegate);
    fresh->setSurveySnapshot(survey.snapshot);
    fresh->setVisualizationType(ORVisualizationTypeSignalLevel);
    fresh->startBuildingHeatmap();
    ASSERT_TRUE(delegate->waitForDone(1));
    ASSERT_TRUE(waitUntilIdle(*fresh));
    const auto result = fresh->resultDictionaryMerged();
    ASSERT_TRUE(result);
    // The path still gets its dictionary, but an empty one. Unlike the build with an empty
    // selection, this one does end its progress at 100.
    ASSERT_EQ(result->size(), 1u);
    EXPECT_TRUE(result->front().empty());
    EXPECT_EQ(delegate->progress().back(), 100);
}

// The second start comes while the first build may still be running. Both owe a completion, hence
// the wait for two, and the delegate must not have seen the two builds at the same time. The
// result read afterwards has to be there even though the first build was overtaken.
TEST_F(MakerFixture, TwoQuickStartsNeverOverlapAndTheSecondPublishes)
{
    maker->setVisualizationType(ORVisualizationTypeSignalLevel);
    maker->startBuildingHeatmap();
    maker->startBuildingHeatmap();
    ASSERT_TRUE(delegate->waitForDone(2));
    ASSERT_TRUE(waitUntilIdle(*maker));
    EXPECT_EQ(delegate->done(), 2);
    EXPECT_FALSE(delegate->overlapped());
    const auto result = maker->resultDictionaryMerged();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 1u);
    // Levels from the floor up, and the whole area at the low level.
    EXPECT_GT(result->front().size(), 2u);
}

// The cancel races with the build, so the result at that moment may be null or already finished,
// and the test accepts both. What it pins down is that the pointer read right after the cancel is
// still the same once the maker is idle.
TEST_F(MakerFixture, CancelLeavesNoResultAndStillCompletes)
{
    maker->setVisualizationType(ORVisualizationTypeSignalLevel);
    maker->startBuildingHeatmap();
    maker->cancelBuildingHeatmap();
    // Nothing is published once the cancel has returned (a build quicker than the call keeps
    // what it finished).
    const auto atCancel = maker->resultDictionaryMerged();
    ASSERT_TRUE(delegate->waitForDone(1));
    ASSERT_TRUE(waitUntilIdle(*maker));
    EXPECT_EQ(maker->resultDictionaryMerged(), atCancel);
}

// Setting the same snapshot and the same kind again during a build must leave it running, so
// callers may reapply their settings freely. The second half changes each of the two in turn and
// checks what is dropped.
TEST_F(MakerFixture, SettersCancelOnlyWhenSnapshotOrKindChange)
{
    maker->setVisualizationType(ORVisualizationTypeSignalLevel);
    maker->startBuildingHeatmap();
    maker->setSurveySnapshot(survey.snapshot);
    maker->setVisualizationType(ORVisualizationTypeSignalLevel);
    ASSERT_TRUE(delegate->waitForDone(1));
    ASSERT_TRUE(waitUntilIdle(*maker));
    EXPECT_TRUE(maker->resultDictionaryMerged()) << "an unchanged setter cancelled the build";

    // Another kind clears the image and keeps the outlines; another snapshot clears both.
    maker->setHeatmapImage(QImage(2, 2, QImage::Format_RGBA8888_Premultiplied));
    // The image set just before makes the null check meaningful, since this maker had not been
    // given one until then.
    maker->setVisualizationType(ORVisualizationTypeSNR);
    EXPECT_TRUE(maker->heatmapImage().isNull());
    EXPECT_TRUE(maker->resultDictionaryMerged());
    maker->setSurveySnapshot(BriskenSurveyZoneSnapshot::create());
    EXPECT_FALSE(maker->resultDictionaryMerged());
}

// Calls the relay directly, without a build: 0 becomes 0 / 2 + 1 = 1 and 50 becomes 50 / 2 + 1 =
// 26. There is no wait, so the delegate must have been told by the time each call returns.
TEST_F(MakerFixture, BridgeProgressIsRelayedAtHalfPlusOne)
{
    maker->progressChanged(0);
    maker->progressChanged(50);
    EXPECT_EQ(delegate->progress(), (std::vector<double> { 1, 26 }));
}

// Several kinds share a selector; 5 and 18, for example, both read noise. Kind 40 lies outside the
// run from 0 to 22 and must fall back to rssi, so an unknown number still gives a usable selector.
TEST(HeatMapSelectors, SelectorPerKind)
{
    const std::vector<std::pair<quint64, WSValueSelector>> table {
        { 0, WSValueSelector::rssi },
        { 1, WSValueSelector::rssiToNoise },
        { 2, WSValueSelector::rssiToInterference },
        { 3, WSValueSelector::rssi },
        { 4, WSValueSelector::rssi },
        { 5, WSValueSelector::noise },
        { 6, WSValueSelector::rssi },
        { 7, WSValueSelector::rssi },
        { 8, WSValueSelector::downloadSpeed },
        { 9, WSValueSelector::uploadSpeed },
        { 10, WSValueSelector::txRate },
        { 11, WSValueSelector::iperfTCPDownloadSpeed },
        { 12, WSValueSelector::iperfTCPUploadSpeed },
        { 13, WSValueSelector::iperfUDPDownloadSpeed },
        { 14, WSValueSelector::iperfUDPUploadSpeed },
        { 15, WSValueSelector::iperfUDPJitter },
        { 16, WSValueSelector::rssiToNoise },
        { 17, WSValueSelector::rssi },
        { 18, WSValueSelector::noise },
        { 19, WSValueSelector::rssiToInterference },
        { 20, WSValueSelector::rssi },
        { 21, WSValueSelector::downloadSpeed },
        { 22, WSValueSelector::uploadSpeed },
        { 40, WSValueSelector::rssi },
    };
    // The kind is streamed into the message because the loop would otherwise not show which row
    // failed.
    for (const auto& [kind, selector] : table)
        EXPECT_EQ(ORBriskenHeatMapMaker::selectorForVisaualizationType(kind), selector) << kind;
}

// The selector alone does not decide whether there is data. Kinds 5 and 18 both read noise, yet a
// noise of -100 counts for 5 and not for 18.
TEST(HeatMapSelectors, DataTestPerKind)
{
    WSNetwork noisy;
    noisy.setRssi(-70);
    noisy.setNoise(-100);
    EXPECT_TRUE(hasDataForNetworkAndVisulizeType(noisy, 5));
    EXPECT_FALSE(hasDataForNetworkAndVisulizeType(noisy, 18));
    EXPECT_TRUE(hasDataForNetworkAndVisulizeType(noisy, 0));
    EXPECT_FALSE(hasDataForNetworkAndVisulizeType(noisy, 7)) << "no PHY modes";
    EXPECT_FALSE(hasDataForNetworkAndVisulizeType(noisy, 8));

    WSNetwork silent;
    EXPECT_TRUE(hasDataForNetworkAndVisulizeType(silent, 0)) << "a record without signal reads 0 dBm";
    EXPECT_FALSE(hasDataForNetworkAndVisulizeType(silent, 5));
    // Kind 17 reads rssi just as kind 0 does, but rejects a signal as weak as -96.
    silent.setRssi(-96);
    EXPECT_FALSE(hasDataForNetworkAndVisulizeType(silent, 17));
    silent.setRssi(-50);
    silent.setPhyModes(WSCodeList { 4, 5 });
    silent.setDownloadSpeed(1e6);
    silent.setIperfUDPJitter(0.002);
    EXPECT_TRUE(hasDataForNetworkAndVisulizeType(silent, 7));
    EXPECT_TRUE(hasDataForNetworkAndVisulizeType(silent, 21));
    EXPECT_TRUE(hasDataForNetworkAndVisulizeType(silent, 15));
    // Only the download speed was set, so the upload kind 22 still has no data while its
    // counterpart 21 has.
    EXPECT_FALSE(hasDataForNetworkAndVisulizeType(silent, 22));
    // Kind 23 is not in the selector table. Here an unlisted kind means no data, even with an rssi
    // of -50 present, whereas the selector lookup falls back to rssi.
    EXPECT_FALSE(hasDataForNetworkAndVisulizeType(silent, 23));
}

// The list is put together level by level in building order, with the maker's own level in its
// place among the others. An override stands in for that level's part alone.
TEST(HeatMapSelection, OverrideReplacesOnlyTheOwnZoneAndLevelsAddTheirActiveSelections)
{
    auto project = model_test::PlanningDocumentDouble::create();
    auto building = model_test::addRealBuilding(project, QStringLiteral("Office"));
    std::vector<BriskenSurveyZonePtr> zones;
    for (int level = 0; level < 4; ++level) {
        zones.push_back(model_test::makeZone(QStringLiteral("L%1").arg(level), 100, 100, 1));
        building->addZone(zones.back());
        auto snapshot = BriskenSurveyZoneSnapshot::create();
        zones.back()->addSnapshot(snapshot);
        // The link back to the zone is what lets a maker that knows only a snapshot reach the
        // other levels; the loose snapshot at the end has none and yields an empty list.
        snapshot->setParentZone(zones.back());
        snapshot->setSelectedNetworksBSSIDs(QStringList { QStringLiteral("00:00:00:00:00:0%1").arg(level) });
    }
    // Level 1 also selects the network of level 0.
    auto own = zones[1]->activeSnapshot();
    own->setSelectedNetworksBSSIDs(QStringList { "00:00:00:00:00:01", "00:00:00:00:00:00" });
    auto maker = ORBriskenHeatMapMaker::create();
    maker->setSurveySnapshot(own);
    // Level 0 gives :00, level 1 gives :01 and :00, then come :02 and :03. The address ending in
    // :00 appears twice because duplicates between levels are kept.
    EXPECT_EQ(maker->selectedBSSIDs(), (QStringList { "00:00:00:00:00:00", "00:00:00:00:00:01", "00:00:00:00:00:00",
                                                      "00:00:00:00:00:02", "00:00:00:00:00:03" }));
    maker->setSelectedBSSIDsOverride(QStringList { "AA:AA:AA:AA:AA:AA" });
    // The single override address takes the place of both entries of level 1, so five entries
    // become four. The remaining :00 is the one from level 0.
    EXPECT_EQ(maker->selectedBSSIDs(), (QStringList { "00:00:00:00:00:00", "AA:AA:AA:AA:AA:AA", "00:00:00:00:00:02",
                                                      "00:00:00:00:00:03" }));

    auto loose = ORBriskenHeatMapMaker::create();
    loose->setSurveySnapshot(BriskenSurveyZoneSnapshot::create());
    EXPECT_TRUE(loose->selectedBSSIDs().isEmpty()) << "a snapshot without zone";
}

} // namespace

namespace {

// A planning build that cannot make a raster (no planned access point) must not leave the old
// picture standing as this build's.
TEST(HeatMapPlanningBuild, FailedBuildClearsTheImageAndCompletes)
{
    auto zone = model_test::makeZone(QStringLiteral("Plan"), 200, 100, 1);
    auto planning = BriskenPredictiveSnapshot::create();
    zone->addSnapshot(planning);
    planning->setParentZone(zone);
    // Selects an address although no access point was planned, so the build does not end merely
    // because the selection is empty.
    planning->setSelectedNetworksBSSIDs(QStringList { "02:00:00:00:00:01" });
    auto maker = ORBriskenHeatMapMaker::create();
    auto delegate = std::make_shared<RecordingDelegate>();
    maker->setDelagate(delegate);
    maker->setSurveySnapshot(planning);
    maker->setVisualizationType(ORVisualizationTypeSignalLevel);
    maker->setLegendGradient(*legendGradientForType(0, 1.0));
    QImage stale(200, 100, QImage::Format_RGBA8888_Premultiplied);
    stale.fill(Qt::red);
    // Has to come after the snapshot and the kind are set, because changing either one clears the
    // image. Set earlier, it would be gone before the build and the null check below would prove
    // nothing.
    maker->setHeatmapImage(stale);
    maker->startBuildingHeatmap();
    ASSERT_TRUE(delegate->waitForDone(1));
    ASSERT_TRUE(waitUntilIdle(*maker));
    EXPECT_EQ(delegate->done(), 1);
    EXPECT_TRUE(maker->heatmapImage().isNull());
    EXPECT_FALSE(maker->resultDictionaryMerged());
}

} // namespace
