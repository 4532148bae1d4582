/*
 * Checks how the value range of a heat map's colour scale is found: the fixed limits of each
 * visualization kind, the rounding of a range to whole steps, the stored choice and custom range,
 * and the ranges computed from a survey or from planned routers. The choices live in the
 * process-wide defaults, which the fixture clears around each test. The planning tests build
 * routers with one-row loss rasters and turn them into a list of router data, from which values
 * are read by pixel index. The same snapshots are then put through the calculator's range and
 * per-BSSID functions, whose results must match the numbers worked out by hand for the pixels.
 */
#include "HeatMapTestSupport.h"

#include "BriskenDefaults.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"
#include "ORAntennaModel.h"
#include "ORBriskenSignalValuesCalculator.h"
#include "ORHeatMapRaster.h"

#include <gtest/gtest.h>

using namespace heatmap_test;

namespace {

// Clearing before the test keeps entries left by an earlier run from deciding the result; clearing
// afterwards leaves nothing behind for other tests in the process.
struct DataScaleFixture : ::testing::Test {
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        BriskenDefaults::standard().remove(QStringLiteral("BriskenHeatmapDataScaleSelections"));
        BriskenDefaults::standard().remove(QStringLiteral("BriskenHeatmapCustomDataScaleValues"));
    }
};

// The high end goes under "rssi" and only the low end has a "min" key. Other key names can be
// passed because normalization also accepts the pair minSignalValue and maxSignalValue.
QVariantMap range(double low, double high, const QString& lowKey = "minRssi", const QString& highKey = "rssi")
{
    return QVariantMap { { lowKey, low }, { highKey, high } };
}

// Returns a value, so it cannot use ASSERT. An empty optional is recorded as a failure and gives
// NaN for both ends; the callers' comparisons then fail as well instead of reading through an
// empty optional.
std::pair<double, double> bounds(const std::optional<QVariantMap>& values)
{
    EXPECT_TRUE(values);
    if (!values)
        return { NAN, NAN };
    return { values->value("minRssi").toDouble(), values->value("rssi").toDouble() };
}

TEST_F(DataScaleFixture, MetadataOfEveryKind)
{
    const struct {
        quint64 kind;
        ORHeatmapScaleMetadata expected;
    } table[] = {
        { 0, { -96, -10, 1, -96, -10 } },   { 1, { 0, 86, 1, 0, 86 } },         { 4, { -96, -10, 1, -96, -10 } },
        { 8, { 0, 1e10, 1e6, 0, 1e8 } },    { 10, { 0, 10000, 1, 0, 1000 } },   { 15, { 0, 0.1, 0.001, 0, 0.03 } },
        { 16, { 0, 86, 1, 0, 86 } },        { 18, { -96, -10, 1, -96, -10 } }, { 22, { 0, 1e10, 1e6, 0, 1e8 } },
    };
    for (const auto& row : table) {
        ORHeatmapScaleMetadata m;
        ASSERT_TRUE(ORBriskenSignalValuesCalculator::heatmapScaleMetadataForVisualizationType(row.kind, &m));
        EXPECT_EQ(m.lowerBound, row.expected.lowerBound) << row.kind;
        EXPECT_EQ(m.upperBound, row.expected.upperBound) << row.kind;
        EXPECT_EQ(m.step, row.expected.step) << row.kind;
        EXPECT_EQ(m.defaultMaximum, row.expected.defaultMaximum) << row.kind;
        // The default range starts at the lower bound for each listed kind, while its top may stay
        // below the upper bound: kind 8 allows up to 1e10 but defaults to 1e8.
        EXPECT_EQ(m.defaultMinimum, m.lowerBound) << row.kind;
    }
    // Kinds 0 to 22 are known and 23 is the first that is not. The output pointer may be null when
    // only the answer whether a kind is known is wanted.
    for (quint64 kind = 0; kind < 23; ++kind)
        EXPECT_TRUE(ORBriskenSignalValuesCalculator::heatmapScaleMetadataForVisualizationType(kind, nullptr));
    EXPECT_FALSE(ORBriskenSignalValuesCalculator::heatmapScaleMetadataForVisualizationType(23, nullptr));
    EXPECT_FALSE(ORBriskenSignalValuesCalculator::normalizedHeatmapScaleValues(range(-80, -40), 23));
    EXPECT_EQ(ORBriskenSignalValuesCalculator::heatmapDataScaleDefaultsKeyForVisualizationType(8), "8");
}

TEST_F(DataScaleFixture, NormalizationSnapsOutwardWithTolerance)
{
    // The low end is rounded down and the high end up to a whole step, so -83.4 to -41.2 becomes
    // -84 to -41, and both are held within the kind's bounds. A range with equal ends on a step is
    // widened by one step downwards, so it never has zero width: 86 to 86 becomes 85 to 86, which
    // also stays within the upper bound.
    const struct {
        QVariantMap in;
        quint64 kind;
        double low, high;
    } table[] = {
        { range(-83.4, -41.2), 0, -84, -41 },
        { range(-120, 0, "minSignalValue", "maxSignalValue"), 0, -96, -10 },
        { range(12'300'000, 12'300'000), 8, 12'000'000, 13'000'000 },
        { range(-50, -50), 0, -51, -50 },
        { range(0.0123, 0.0456), 15, 0.012, 0.046 },
        // Whole steps in decimal that binary division misses by a hair stay where they are.
        { range(0.03, 0.07), 15, 0.03, 0.07 },
        { range(0.029, 0.057), 15, 0.029, 0.057 },
        { range(-96, -10), 0, -96, -10 },
        { range(-10, -10), 0, -11, -10 },
        { range(86, 86), 1, 85, 86 },
    };
    for (const auto& row : table) {
        const auto [low, high] = bounds(ORBriskenSignalValuesCalculator::normalizedHeatmapScaleValues(row.in, row.kind));
        EXPECT_NEAR(low, row.low, 1e-9) << row.kind << " " << row.in.value("minRssi").toDouble();
        EXPECT_NEAR(high, row.high, 1e-9) << row.kind << " " << row.in.value("rssi").toDouble();
    }
    // One end alone is not a range: with "rssi" missing the result is empty and no default is
    // filled in.
    EXPECT_FALSE(ORBriskenSignalValuesCalculator::normalizedHeatmapScaleValues({ { "minRssi", -80 } }, 0));
}

TEST_F(DataScaleFixture, ChoiceAndCustomRangeReadAndWrite)
{
    using C = ORBriskenSignalValuesCalculator;
    EXPECT_EQ(C::heatmapDataScaleSelectionForVisualizationType(0), HeatmapDataScaleSelectionDefault);
    EXPECT_TRUE(C::setHeatmapDataScaleSelection(1, 0));
    EXPECT_FALSE(C::setHeatmapDataScaleSelection(1, 0)) << "unchanged: nothing written";
    EXPECT_EQ(C::heatmapDataScaleSelectionForVisualizationType(0), HeatmapDataScaleSelectionSmart);
    // 7 is none of the known choices. Setting it still counts as a change from 1, but reading
    // gives the default, so callers never receive an unknown choice.
    EXPECT_TRUE(C::setHeatmapDataScaleSelection(7, 0));
    EXPECT_EQ(C::heatmapDataScaleSelectionForVisualizationType(0), HeatmapDataScaleSelectionDefault);
    EXPECT_TRUE(C::setHeatmapDataScaleSelection(2, 8));
    EXPECT_EQ(C::heatmapDataScaleSelectionForVisualizationType(8), HeatmapDataScaleSelectionCustom);
    // Choices are kept in one dictionary under the kind's number as text, so each kind has its own
    // entry and setting kind 8 leaves kind 0 alone.
    EXPECT_EQ(BriskenDefaults::standard().dictionaryForKey("BriskenHeatmapDataScaleSelections").value("8").toInt(), 2);

    EXPECT_FALSE(C::customHeatmapDataScaleValuesForVisualizationType(8));
    C::setCustomHeatmapDataScaleValues(range(1e6, 5e7), 8);
    // Passing no range leaves the stored one in place; it is not a way to delete it, as the next
    // check shows.
    C::setCustomHeatmapDataScaleValues(std::nullopt, 8);
    EXPECT_EQ(bounds(C::customHeatmapDataScaleValuesForVisualizationType(8)), std::make_pair(1e6, 5e7));
    EXPECT_FALSE(C::customHeatmapDataScaleValuesForVisualizationType(9));
}

TEST_F(DataScaleFixture, SurveyRanges)
{
    SurveyFixture survey { 30, 3 };
    ORBriskenSignalValuesCalculator calculator;
    const auto [low, high] = bounds(calculator.surveyHeatmapSignalScaleValuesForSnapshot(survey.snapshot.get(), 0));
    EXPECT_GE(low, -90);
    EXPECT_LE(high, -30);
    EXPECT_LT(low, high);
    EXPECT_FALSE(calculator.surveyHeatmapSignalScaleValuesForSnapshot(survey.snapshot.get(), 8)) << "no speed tests";
    EXPECT_FALSE(calculator.surveyHeatmapSignalScaleValuesForSnapshot(survey.snapshot.get(), 23));
    // The secondary range needs a second network to be heard, so restricting it to one BSSID
    // leaves nothing to measure, while the same kind over the whole survey has a range.
    EXPECT_FALSE(calculator.surveyHeatmapSignalScaleValuesForSnapshot(survey.snapshot.get(), 3, QStringList { survey.bssids[0] }))
        << "secondary range of one network";
    EXPECT_TRUE(calculator.surveyHeatmapSignalScaleValuesForSnapshot(survey.snapshot.get(), 3));

    // The only network is heard at -97, under the lower bound of -96 for kind 0. Such a survey
    // must give no range at all, not one squeezed up to the bound. The alternating y of 4 and 9
    // keeps the six points off a single line.
    SurveyFixture silent { 0, 0 };
    for (int i = 0; i < 6; ++i)
        silent.snapshot->addScanPointToPathWithNum(snapshot_test::makePoint(3 + 5 * i, 4 + (i % 2) * 5, { { snapshot_test::bssidNumber(0), "a", -97 } }),
                                                   0, false);
    EXPECT_FALSE(calculator.surveyHeatmapSignalScaleValuesForSnapshot(silent.snapshot.get(), 0, QStringList { snapshot_test::bssidNumber(0) }));
}

// Makes a checked router that radiates 20 + 3 = 23 dBm. Its loss raster is one row high, so the
// index into loss is also the pixel index. Passing 0 as channelCenter leaves the centre to be
// derived from the channel.
BriskenRouterPtr plannedRouter(const QString& bssid, std::vector<float> loss, quint64 channelCenter, quint64 width)
{
    auto router = BriskenRouter::create();
    router->setBssid(bssid);
    router->setChecked(true);
    router->setPower(20);
    auto antenna = ORAntennaModel::create();
    antenna->setGain(3);
    router->setAntenna(antenna);
    router->setBand(1);
    router->setChannelCenter(channelCenter);
    router->setChannelWidth(width);
    // The raster is stored as raw 4-byte floats. This QByteArray constructor copies the bytes,
    // which matters because loss is gone when the function returns.
    router->setSignalLossData(QByteArray(reinterpret_cast<const char*>(loss.data()), qsizetype(loss.size() * 4)));
    router->setSignalLossDataWidth(int(loss.size()));
    router->setSignalLossDataHeight(1);
    return router;
}

TEST_F(DataScaleFixture, PlanningValuesPowerOverlapAndCache)
{
    // 20 dBm + 3 dBi - 73 dB = -50 dBm; a loss of 0 gives no signal.
    auto a = plannedRouter("02:00:00:00:00:01", { 73, 0, 43 }, 36, 20);
    auto b = plannedRouter("02:00:00:00:00:02", { 83, 83, 0 }, 40, 20);
    auto snapshot = BriskenPredictiveSnapshot::create();
    snapshot->addRouter(a);
    snapshot->addRouter(b);
    ORBriskenSignalValuesCalculator calculator;
    int width = 0;
    int height = 0;
    auto list = calculator.planningSignalRouterDataForSnapshot(*snapshot, width, height);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(list[0].radiatedPower, 23);
    using C = ORBriskenSignalValuesCalculator;
    EXPECT_EQ(C::primaryHeatmapRSSIValueForRouterDataList(list, 0), -50);
    EXPECT_EQ(C::primaryHeatmapRSSIValueForRouterDataList(list, 2), -20) << "no cap in the data range";
    // The secondary value is the second strongest signal at the pixel: -60 after -50. At pixel 1
    // only the second router is heard, so there is none.
    EXPECT_EQ(C::secondaryHeatmapRSSIValueForRouterDataList(list, 0), -60);
    EXPECT_FALSE(C::secondaryHeatmapRSSIValueForRouterDataList(list, 1)) << "one access point reaches it";
    // 36 and 40 at 20 MHz (5180, 5200) do not interfere: SIR is the signal + 96.
    EXPECT_EQ(C::planningHeatmapValueForRouterDataList(list, 2, 0), 46);
    EXPECT_EQ(C::planningHeatmapValueForRouterDataList(list, 2, 1), 36);
    // 36 (20 MHz) against 38 at 40 MHz (5190) do.
    list[1].centreFrequency = 5190;
    // Only the copied list entry is changed; the routers in the snapshot keep their channels. The
    // 40 MHz block now spans 5170 to 5210 and covers the first router's 5170 to 5190, so the ratio
    // at pixel 0 is -50 - (-60) = 10.
    list[1].channelWidth = 40;
    EXPECT_EQ(C::planningHeatmapValueForRouterDataList(list, 19, 0), 10);
    EXPECT_FALSE(C::planningHeatmapValueForRouterDataList(list, 1, 0));

    // The strongest signals by pixel are -50, -60 and -20, so the range runs from pixel 1 to pixel
    // 2. The weaker -60 at pixel 0 plays no part in it.
    const auto [low, high] = bounds(calculator.planningHeatmapSignalScaleValuesForSnapshot(snapshot, 0, nullptr));
    EXPECT_EQ(low, -60);
    EXPECT_EQ(high, -20);

    ORPlanningSignalValuesCache cache;
    const auto values = calculator.planningSignalValuesByBSSIDForSnapshot(snapshot, nullptr, true, false, &cache);
    ASSERT_TRUE(values);
    // Per router the range covers only pixels with a signal: -50 at pixel 0 and -20 at pixel 2,
    // with pixel 1 skipped because its loss is 0.
    EXPECT_EQ(values->value("02:00:00:00:00:01").value("minRssi").toDouble(), -50);
    EXPECT_EQ(values->value("02:00:00:00:00:01").value("rssi").toDouble(), -20);
    EXPECT_FALSE(values->value("02:00:00:00:00:01").contains("sir"));
    // The cached entry answers again even when the rasters change underneath.
    a->setSignalLossData(QByteArray());
    EXPECT_EQ(*calculator.planningSignalValuesByBSSIDForSnapshot(snapshot, nullptr, true, false, &cache), *values);
    // The raster has to be put back before the next request, which computes anew and would
    // otherwise find no data for this router. The helper router serves only to build the bytes.
    a->setSignalLossData(plannedRouter("x", { 73, 0, 43 }, 36, 20)->signalLossData());
    // Asking for SIR values recomputes and replaces the entry with SIR values only.
    const auto sir = calculator.planningSignalValuesByBSSIDForSnapshot(snapshot, nullptr, false, true, &cache);
    ASSERT_TRUE(sir);
    EXPECT_EQ(sir->value("02:00:00:00:00:01").value("sir").toDouble(), 76)
        << "best ratio: -20 dBm at pixel 2 with no interferer there";
    // The entry for the same snapshot is replaced, not joined by a second one, so its flags
    // describe just the last computation and signal levels would have to be computed again.
    EXPECT_EQ(cache.size(), 1);
    EXPECT_FALSE(cache.begin()->hasMaxSignalLevelValues);
    EXPECT_TRUE(cache.begin()->hasSIRValues);

    a->setChecked(false);
    b->setChecked(false);
    // A new calculator and a null cache make sure that no earlier result can answer. With both
    // routers unchecked, nothing contributes and both functions return empty.
    ORBriskenSignalValuesCalculator fresh;
    EXPECT_FALSE(fresh.planningHeatmapSignalScaleValuesForSnapshot(snapshot, 0, nullptr));
    EXPECT_FALSE(fresh.planningSignalValuesByBSSIDForSnapshot(snapshot, nullptr, true, true, nullptr));
}

TEST_F(DataScaleFixture, PlanningValuesPairAFortyMegahertzPrimaryWithTheLowerBlock)
{
    // Channel 6 at 40 MHz without a centre: the planning values pair it downwards (centre 4,
    // 2427 MHz, 2407-2447), so it overlaps channel 1 (2402-2422); the upper block (centre 8,
    // 2447 MHz) would not.
    auto one = plannedRouter("02:00:00:00:00:01", { 73 }, 0, 20);
    auto six = plannedRouter("02:00:00:00:00:02", { 83 }, 0, 40);
    // The helper sets band 1, so the band is overwritten here together with the channel. With a
    // centre of 0, the frequency then has to come from the channel and the width.
    for (const auto& [router, channel] : { std::pair { one, 1 }, std::pair { six, 6 } }) {
        router->setBand(0);
        router->setChannel(quint64(channel));
    }
    auto snapshot = BriskenPredictiveSnapshot::create();
    snapshot->addRouter(one);
    snapshot->addRouter(six);
    ORBriskenSignalValuesCalculator calculator;
    int width = 0;
    int height = 0;
    const auto list = calculator.planningSignalRouterDataForSnapshot(*snapshot, width, height);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].centreFrequency, 2412);
    EXPECT_EQ(list[1].centreFrequency, 2427);
    EXPECT_TRUE(ORHeatMapRaster::canInterfere(list[0], list[1]));

    // -50 dBm against an interferer at -60 dBm.
    const auto sir = calculator.planningSignalValuesByBSSIDForSnapshot(snapshot, nullptr, false, true, nullptr);
    ASSERT_TRUE(sir);
    // The 10 depends on the lower pairing: with the upper block the two would not overlap, and the
    // ratio would be measured against the floor, -50 + 96 = 46.
    EXPECT_EQ(sir->value("02:00:00:00:00:01").value("sir").toDouble(), 10);
    EXPECT_EQ(ORBriskenSignalValuesCalculator::planningHeatmapValueForRouterDataList(list, 2, 0), 10);

    // The channel rule itself, for both users of it.
    const struct {
        // The preference applies only where both blocks fit. Channel 2 cannot pair downwards, so
        // it gives 2427 despite preferLower, and channel 10 cannot pair upwards, so it gives 2447.
        // A given centre overrides the preference (centre 3 is 2422), and a width of 0 leaves the
        // channel's own frequency. At 80 MHz, channel 36 belongs to a fixed block centred on 5210.
        quint64 band, channel, centre, width;
        bool preferLower;
        int expected;
    } table[] = {
        { 0, 6, 0, 40, true, 2427 },  { 0, 6, 0, 40, false, 2447 }, { 0, 2, 0, 40, true, 2427 },
        { 0, 10, 0, 40, false, 2447 }, { 0, 6, 3, 40, true, 2422 },  { 0, 6, 0, 0, true, 2437 },
        { 1, 36, 0, 80, true, 5210 },
    };
    for (const auto& row : table)
        EXPECT_EQ(ORHeatMapRaster::centreFrequency(row.band, row.channel, row.centre, row.width, row.preferLower),
                  row.expected)
            << row.band << " " << row.channel << " " << row.centre << " " << row.width << " " << row.preferLower;
}

} // namespace
