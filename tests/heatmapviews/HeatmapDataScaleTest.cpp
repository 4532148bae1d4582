/*
 * Tests how a data scale is chosen, stored and applied for visualization kinds 0 to 22. Selections
 * and custom ranges go through the store into the user defaults; a controller moves ranges between
 * the store, the Smart cache and two settings records; the export classes read the outcome back.
 * User defaults outlive a single test, so the fixture empties both store keys around each one.
 * Tests that need a known Smart range plug in a cache whose answer they set, while one test runs
 * the real computation on a survey.
 */
#include "../heatmap/HeatMapTestSupport.h"

#include "heatmapviews/BriskenHeatmapDataScale.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "heatmap/ORAdvancedExportTroubleSettings.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"
#include "platform/BriskenDefaults.h"

#include <gtest/gtest.h>

namespace {

// Both keys hold a dictionary from a kind's decimal text to its entry, so kind 2 sits under "2".
// Tests also access them directly, to plant bad entries and to see what the store really saved.
const QString kSelections = QStringLiteral("BriskenHeatmapDataScaleSelections");
const QString kCustom = QStringLiteral("BriskenHeatmapCustomDataScaleValues");

struct DataScaleStoreTest : ::testing::Test {
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Static, so a test can also call it midway to start over with empty keys.
    static void clear()
    {
        BriskenDefaults::standard().remove(kSelections);
        BriskenDefaults::standard().remove(kCustom);
    }
};

using Store = BriskenHeatmapDataScaleSettingsStore;

// Counts the computations and answers a range the test sets.
struct CountingCache : BriskenActualSignalScaleValuesCache {
    // Counts cache misses: the base class decides whether a kept range still holds and calls the
    // override below when it needs a new one.
    int computed = 0;
    // The fractions make the normalising visible: -81.3 comes out as -82 and -40.2 as -40.
    QVariantMap answer = QVariantMap{{QStringLiteral("minRssi"), -81.3}, {QStringLiteral("rssi"), -40.2}};
    std::optional<QVariantMap> calculatedScaleValuesForSnapshot(const std::shared_ptr<BriskenSurveyZoneSnapshot>&, quint64,
                                                                const std::shared_ptr<BriskenSurveyProjectInterface>&) override
    {
        ++computed;
        return answer;
    }
};

// A controller built on these records writes through to them, so tests read the records' own
// getters after a controller call. Declare the records before the controller, so that they are
// destroyed after it.
struct Records {
    ORAdvancedExportVisualizationSettings visualization;
    ORAdvancedExportTroubleSettings trouble;
    Records()
    {
        visualization.resetSettings();
        trouble.resetSettings();
    }
};

TEST_F(DataScaleStoreTest, SelectionsReadDefaultWhenMissingOrOutOfRangeAndUnchangedOnesWriteNothing)
{
    for (quint64 kind = 0; kind <= 22; ++kind)
        EXPECT_EQ(Store::selectionForVisualizationType(kind), HeatmapDataScaleSelectionDefault) << kind;
    // Custom is stored as 2, so 3 and 7 are no valid selections. Writing the dictionary directly
    // gets them in without passing through setSelection.
    BriskenDefaults::standard().setValue(kSelections, QVariantMap{{QStringLiteral("3"), 3}, {QStringLiteral("5"), 7}});
    EXPECT_EQ(Store::selectionForVisualizationType(3), HeatmapDataScaleSelectionDefault);
    EXPECT_EQ(Store::selectionForVisualizationType(5), HeatmapDataScaleSelectionDefault);

    clear();
    // The result says whether the stored selection changed, hence true for the first call and
    // false for the identical second one.
    EXPECT_TRUE(Store::setSelection(HeatmapDataScaleSelectionCustom, 2));
    EXPECT_FALSE(Store::setSelection(HeatmapDataScaleSelectionCustom, 2));
    EXPECT_EQ(BriskenDefaults::standard().value(kSelections).toMap().value(QStringLiteral("2")).toInt(), 2);
    // Storing Default where nothing is stored is no change and leaves the dictionary alone.
    EXPECT_FALSE(Store::setSelection(HeatmapDataScaleSelectionDefault, 9));
    EXPECT_FALSE(BriskenDefaults::standard().value(kSelections).toMap().contains(QStringLiteral("9")));
}

TEST_F(DataScaleStoreTest, ApplyToAllReachesOnlyTheKindsThatChange)
{
    // The list names the kinds whose selection changed. Of the 23 kinds, 0 is the exception and
    // ten others do not take Smart, which leaves 12.
    const QList<quint64> smart = Store::applySelectionToAllVisualizationTypesExceptType(HeatmapDataScaleSelectionSmart, 0);
    EXPECT_EQ(smart, (QList<quint64>{1, 2, 3, 5, 8, 9, 10, 11, 12, 13, 14, 15}));
    for (quint64 kind : {4, 6, 7, 16, 17, 18, 19, 20, 21, 22})
        EXPECT_EQ(Store::selectionForVisualizationType(kind), HeatmapDataScaleSelectionDefault) << kind;
    EXPECT_EQ(Store::selectionForVisualizationType(0), HeatmapDataScaleSelectionDefault);

    // Again: nothing changes, nobody is told.
    EXPECT_TRUE(Store::applySelectionToAllVisualizationTypesExceptType(HeatmapDataScaleSelectionSmart, 0).isEmpty());

    // Custom has no such gaps. Twelve kinds move from Smart to Custom and ten from Default (0, 4,
    // 6 and 16 to 22), so 22 change and only the excepted kind 7 does not.
    const QList<quint64> custom = Store::applySelectionToAllVisualizationTypesExceptType(HeatmapDataScaleSelectionCustom, 7);
    EXPECT_EQ(custom.size(), 22);
    EXPECT_FALSE(custom.contains(7));
}

TEST_F(DataScaleStoreTest, CustomRangesAreKeptPerKindUnderTheirDecimalText)
{
    Store::setCustomScaleValues(BriskenDataScaleRange(-80, -45), 12);
    // Passing no range is ignored rather than treated as a removal: the -80 to -45 stored before
    // must still be there.
    Store::setCustomScaleValues(std::nullopt, 12);
    const QVariantMap stored = BriskenDefaults::standard().value(kCustom).toMap().value(QStringLiteral("12")).toMap();
    EXPECT_EQ(stored.value(QStringLiteral("minSignalValue")).toDouble(), -80);
    EXPECT_EQ(stored.value(QStringLiteral("maxSignalValue")).toDouble(), -45);
    ASSERT_TRUE(Store::customScaleValuesForVisualizationType(12));
    EXPECT_FALSE(Store::customScaleValuesForVisualizationType(13));
}

TEST_F(DataScaleStoreTest, RangesOfEveryKindRoundTripThroughTheRecords)
{
    Records r;
    for (quint64 kind = 0; kind <= 22; ++kind) {
        // A single-threshold kind keeps one number, the range's minimum, and reads it back as both
        // ends: -77 to -33 returns as -77 to -77.
        const bool single = Store::isSingleThresholdVisualizationType(kind);
        ASSERT_TRUE(BriskenSetDataScaleRange(r.visualization, r.trouble, BriskenDataScaleRange(-77, -33), kind)) << kind;
        double lo = 0, hi = 0;
        ASSERT_TRUE(BriskenCurrentDataScaleRange(r.visualization, r.trouble, kind, &lo, &hi)) << kind;
        EXPECT_EQ(lo, -77) << kind;
        EXPECT_EQ(hi, single ? -77 : -33) << kind;
    }
    // The noise pair stores its good value as the minimum.
    EXPECT_EQ(r.trouble.noiseGood(), -77);
    EXPECT_EQ(r.trouble.noiseCritical(), -33);
    // Kind 23 is one past the last kind, so both setting and reading must refuse it.
    EXPECT_FALSE(BriskenSetDataScaleRange(r.visualization, r.trouble, BriskenDataScaleRange(1, 2), 23));
    // A range needs both of its ends; a map without the maximum is refused even for a valid kind.
    EXPECT_FALSE(BriskenSetDataScaleRange(r.visualization, r.trouble, QVariantMap{{"minSignalValue", 1}}, 0));
    EXPECT_FALSE(BriskenCurrentDataScaleRange(r.visualization, r.trouble, 23, nullptr, nullptr));
}

TEST_F(DataScaleStoreTest, DefaultForKind17WritesItsPairAndSavesBothRecords)
{
    Records r;
    BriskenHeatmapDataScaleController controller(r.visualization, r.trouble);
    // Moves the pair away from -70 and -40, so finding those values afterwards shows that Default
    // was applied.
    controller.setSignalScaleValues(BriskenDataScaleRange(-90, -20), 17);
    // Changes the other record too. Kind 17 does not touch it, so its -60 read back below shows
    // that both records are saved.
    controller.setSignalScaleValues(BriskenDataScaleRange(-60, -50), 0);
    controller.applyDataScaleSelection(HeatmapDataScaleSelectionDefault, 17);
    EXPECT_EQ(r.trouble.rssiCritical(), -70);
    EXPECT_EQ(r.trouble.rssiGood(), -40);

    // Both records are in the user defaults: fresh records read what was saved.
    Records fresh;
    // Despite its name, applySettings loads here: it fills the record from the user defaults,
    // replacing the reset values.
    fresh.visualization.applySettings();
    fresh.trouble.applySettings();
    EXPECT_EQ(fresh.trouble.rssiCritical(), -70);
    EXPECT_EQ(fresh.visualization.minSignalValue(), -60);
}

TEST_F(DataScaleStoreTest, ACustomRangeSetThroughTheStoreReachesTheReport)
{
    Records r;
    BriskenHeatmapDataScaleController controller(r.visualization, r.trouble);
    controller.setSignalScaleValues(BriskenDataScaleRange(-82.4, -41), 0);
    // Copies the range now in the records into the store and switches the kind to Custom. The
    // report reads the store, not the records, so without this step it would not see the range.
    controller.saveManualDataScaleChangeAsCustomForVisualizationType(0);
    EXPECT_EQ(Store::selectionForVisualizationType(0), HeatmapDataScaleSelectionCustom);

    ORAdvancedExportDataScale report;
    // A custom range needs no survey, so a null snapshot and project are enough. The minimum is
    // rounded down to a whole number, -82.4 to -83, while -41 stays.
    const auto values = report.valuesForSnapshot(nullptr, 0, std::nullopt, nullptr);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->first, -83);
    EXPECT_EQ(values->second, -41);
}

TEST_F(DataScaleStoreTest, CustomWithoutAStoredRangeKeepsTheCurrentOne)
{
    Records r;
    BriskenHeatmapDataScaleController controller(r.visualization, r.trouble);
    controller.setSignalScaleValues(BriskenDataScaleRange(-5, 40), 1);
    // An entry that is text instead of a dictionary counts as no stored range.
    BriskenDefaults::standard().setValue(kCustom, QVariantMap{{QStringLiteral("1"), QStringLiteral("not a range")}});
    // Succeeds even so: the current range stays in the records and is also stored as the custom
    // one, replacing the unusable entry with -5 to 40.
    EXPECT_TRUE(controller.applyCustomDataScaleForVisualizationType(1));
    EXPECT_EQ(r.visualization.minSNRValue(), -5);
    const auto stored = Store::customScaleValuesForVisualizationType(1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(BriskenDataScaleRangeValues(*stored), std::make_pair(-5.0, 40.0));
}

TEST_F(DataScaleStoreTest, SmartRangeIsNormalisedAndCoverageKindsTakeItsMinimum)
{
    heatmap_test::SurveyFixture survey;
    Records r;
    BriskenHeatmapDataScaleController controller(r.visualization, r.trouble);
    // Shared with the controller, so the test can change the answer while the controller is using
    // the cache.
    auto cache = std::make_shared<CountingCache>();
    controller.setCache(cache);
    controller.setActiveSnapshot(survey.snapshot, nullptr);

    // The minimum is rounded down to -82, so the scale still includes the weakest value of -81.3.
    const auto signal = controller.actualSignalScaleValuesForVisualizationType(0);
    ASSERT_TRUE(signal);
    EXPECT_EQ(BriskenDataScaleRangeValues(*signal), std::make_pair(-82.0, -40.0));

    // The new answer takes effect because the cache keeps ranges per kind and kind 4 has not been
    // asked for yet. Kind 4 has a single threshold, so the minimum -81 becomes both ends.
    cache->answer = QVariantMap{{QStringLiteral("minRssi"), -81}, {QStringLiteral("rssi"), -40}};
    const auto threshold = controller.actualSignalScaleValuesForVisualizationType(4);
    ASSERT_TRUE(threshold);
    EXPECT_EQ(BriskenDataScaleRangeValues(*threshold), std::make_pair(-81.0, -81.0));
    EXPECT_TRUE(controller.applyActualSignalScaleForVisualizationType(4));
    EXPECT_EQ(r.visualization.rssiForAPCountCoverage(), -81);
    // Already applied: nothing more to apply.
    EXPECT_FALSE(controller.canApplyActualSignalScaleForVisualizationType(4));

    // A minimum meeting its maximum moves one step down.
    cache->answer = QVariantMap{{QStringLiteral("minRssi"), -50}, {QStringLiteral("rssi"), -50}};
    // Kind 3 is also asked for the first time. Lowering -50 to -51 keeps the range from having
    // zero width.
    const auto met = controller.actualSignalScaleValuesForVisualizationType(3);
    ASSERT_TRUE(met);
    EXPECT_EQ(BriskenDataScaleRangeValues(*met), std::make_pair(-51.0, -50.0));
}

TEST_F(DataScaleStoreTest, SmartCacheComputesOncePerSnapshotAndKindAndForgetsAfterAMeasurement)
{
    heatmap_test::SurveyFixture survey;
    heatmap_test::SurveyFixture other(10, 2, 9);
    CountingCache cache;
    ASSERT_TRUE(cache.actualSignalScaleValuesForSnapshot(survey.snapshot, 0, nullptr));
    // The same snapshot and kind again: answered from the cache, so the count stays at 1.
    cache.actualSignalScaleValuesForSnapshot(survey.snapshot, 0, nullptr);
    EXPECT_EQ(cache.computed, 1);
    cache.actualSignalScaleValuesForSnapshot(survey.snapshot, 1, nullptr);
    EXPECT_EQ(cache.computed, 2);

    // Switching snapshots costs two computations: one for the other snapshot, then one for kind 1
    // of the first, which had been cached before but was dropped by the switch.
    cache.actualSignalScaleValuesForSnapshot(other.snapshot, 0, nullptr);
    cache.actualSignalScaleValuesForSnapshot(survey.snapshot, 1, nullptr);
    EXPECT_EQ(cache.computed, 4) << "another snapshot drops every cached kind";

    // A measured point changes the snapshot's values though its modification time may not move.
    survey.snapshot->addScanPointToPathWithNum(
        snapshot_test::makePoint(3.3, 4.4, {{snapshot_test::bssidNumber(0), QStringLiteral("Net"), -44}}), 0, false);
    cache.actualSignalScaleValuesForSnapshot(survey.snapshot, 1, nullptr);
    EXPECT_EQ(cache.computed, 5);

    // An explicit invalidate forces a new computation even though the snapshot is unchanged.
    cache.invalidate();
    cache.actualSignalScaleValuesForSnapshot(survey.snapshot, 1, nullptr);
    EXPECT_EQ(cache.computed, 6);
    // Without a snapshot there is nothing to compute from, so no range is returned.
    EXPECT_FALSE(cache.actualSignalScaleValuesForSnapshot(nullptr, 1, nullptr));
}

TEST_F(DataScaleStoreTest, SmartOnARealSurveyScalesToItsValues)
{
    heatmap_test::SurveyFixture survey;
    BriskenActualSignalScaleValuesCache cache;
    // The real computation runs here, so the checks cover the range's form and rough limits
    // instead of exact values: a whole minimum, strictly below the maximum.
    const auto range = cache.actualSignalScaleValuesForSnapshot(survey.snapshot, 0, nullptr);
    ASSERT_TRUE(range);
    const auto pair = BriskenDataScaleRangeValues(*range);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->first, std::floor(pair->first));
    EXPECT_LT(pair->first, pair->second);
    EXPECT_GE(pair->first, -96);
    EXPECT_LE(pair->second, -10);
}

TEST_F(DataScaleStoreTest, PlanningSmartRebuildChainStops)
{
    auto planning = BriskenPredictiveSnapshot::create();
    Records r;
    BriskenHeatmapDataScaleController controller(r.visualization, r.trouble);
    auto cache = std::make_shared<CountingCache>();
    controller.setCache(cache);
    controller.setActiveSnapshot(planning, nullptr);
    // The refresh after a build acts on a kind set to Smart; the default selection would leave it
    // nothing to do.
    Store::setSelection(HeatmapDataScaleSelectionSmart, 0);

    // Allows one Smart rebuild. A true result from the refresh asks for a rebuild, which ends in
    // another refresh, so without this limit a range that keeps moving would rebuild forever.
    controller.userBuildStarted();
    EXPECT_TRUE(controller.refreshActualDataScaleAfterHeatmapBuildIfNeeded(0)) << "the first Smart range differs";
    // The rebuild's predictions differ only in the last bit: the snapped range is the same.
    cache->answer = QVariantMap{{QStringLiteral("minRssi"), -81.3 + 1e-12}, {QStringLiteral("rssi"), -40.2 - 1e-12}};
    EXPECT_FALSE(controller.refreshActualDataScaleAfterHeatmapBuildIfNeeded(0));
    // Even a range that moves again after the Smart rebuild waits for the user's next build.
    cache->answer = QVariantMap{{QStringLiteral("minRssi"), -70}, {QStringLiteral("rssi"), -30}};
    EXPECT_FALSE(controller.refreshActualDataScaleAfterHeatmapBuildIfNeeded(0));
    // A new user build allows one rebuild again, and the -70 to -30 range that had to wait is now
    // applied.
    controller.userBuildStarted();
    EXPECT_TRUE(controller.refreshActualDataScaleAfterHeatmapBuildIfNeeded(0));

    // A survey snapshot never rebuilds for Smart after a build.
    heatmap_test::SurveyFixture survey;
    controller.setActiveSnapshot(survey.snapshot, nullptr);
    controller.userBuildStarted();
    EXPECT_FALSE(controller.refreshActualDataScaleAfterHeatmapBuildIfNeeded(0));
}

TEST_F(DataScaleStoreTest, ExportScaleAnswersSmartFromTheCache)
{
    heatmap_test::SurveyFixture survey;
    auto cache = std::make_shared<CountingCache>();
    Store::setSelection(HeatmapDataScaleSelectionSmart, 0);
    BriskenCachedExportDataScale scale(cache);
    const auto first = scale.valuesForSnapshot(survey.snapshot, 0, std::nullopt, nullptr);
    // Naming the snapshot's own selected networks means the same as naming none, so this call
    // shares the cached range and the count stays at 1.
    const auto second = scale.valuesForSnapshot(survey.snapshot, 0, survey.snapshot->selectedNetworksBSSIDs(), nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, std::make_pair(-82.0, -40.0));
    EXPECT_EQ(second, first);
    EXPECT_EQ(cache->computed, 1);
}

} // namespace
