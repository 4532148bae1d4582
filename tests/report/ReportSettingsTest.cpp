/*
 * Tests how two records of report settings move between memory and the shared BriskenDefaults
 * store. The fixture empties the store around each test, because the records read and write the
 * same global keys. Tests then put values in the store, directly or by saving a record, load a new
 * record and compare. They cover defaults, the round trip, the repair of bad values on load, and
 * the resets and default checks per visualization kind.
 */
#include "BriskenDefaults.h"
#include "ORAdvancedExportTroubleSettings.h"
#include "ORAdvancedExportVisualizationSettings.h"

#include <gtest/gtest.h>

namespace {

using Vis = ORAdvancedExportVisualizationSettings;
using Trouble = ORAdvancedExportTroubleSettings;

// Every test starts and ends with none of the settings keys stored.
class ReportSettings : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        // The loops follow the field enums, so a new field there is cleared without a change here.
        // The three keys listed by name belong to settings outside those enums, and another one of
        // that sort has to be added by hand.
        BriskenDefaults& d = BriskenDefaults::standard();
        for (int f = 0; f < Vis::DoubleFieldCount; ++f)
            d.remove(Vis::keyForField(static_cast<Vis::DoubleField>(f)));
        for (int f = 0; f < Trouble::FieldCount; ++f)
            d.remove(Trouble::keyForField(static_cast<Trouble::Field>(f)));
        for (const char* key : {"legendGradientType", "heatmapDetailsLevel", "hideAreasBelowMinimum"})
            d.remove(QString::fromLatin1(key));
    }
    // The order matters: reset fills in the defaults, then apply lays the stored values over them,
    // so a missing key keeps its default. The other way round, the reset would wipe out what was
    // just loaded.
    static Vis freshVisualization()
    {
        Vis v;
        v.resetSettings();
        v.applySettings();
        return v;
    }
};

TEST_F(ReportSettings, EmptyStoreGivesTheDefaultsOfBothRecords)
{
    Vis v = freshVisualization();
    EXPECT_TRUE(v.isDefaultSettings());
    EXPECT_EQ(v.maxSignalValue(), -10);
    EXPECT_EQ(v.minSignalValue(), -96);
    EXPECT_EQ(v.maxSNRValue(), 86);
    EXPECT_EQ(v.rssiForAPCountCoverage(), -70);
    EXPECT_EQ(v.minRSSIShowAP(), -50);
    EXPECT_EQ(v.maxDownloadSpeed(), 100000000);
    EXPECT_EQ(v.maxTxRate(), 1000);
    EXPECT_EQ(v.maxIperfUDPJitter(), 0.03);
    EXPECT_EQ(v.heatmapDetailsLevel(), 1u);
    EXPECT_EQ(v.legendGradientType(), 0u);
    EXPECT_FALSE(v.hideAreasBelowMinimum());

    Trouble t;
    EXPECT_EQ(t.snrGood(), 0); // nothing stored and no reset yet
    t.resetSettings();
    t.applySettings();
    EXPECT_TRUE(t.isDefaultSettings());
    EXPECT_EQ(t.noiseGood(), -90);
    EXPECT_EQ(t.noiseCritical(), -50);
    EXPECT_EQ(t.downSpeedGood(), 10000000);
    EXPECT_EQ(t.upSpeedGood(), 5000000);
}

TEST_F(ReportSettings, SaveWritesAllThirtyDoublesAndReadsThemBack)
{
    Vis v = freshVisualization();
    // Each field gets a value of its own, such as 1003 for field 3, so a mix-up between two fields
    // shows when they are read back.
    for (int f = 0; f < Vis::DoubleFieldCount; ++f)
        v.setValue(static_cast<Vis::DoubleField>(f), 1000 + f);
    // The repairs of SIR and jitter would change these on load; keep them in range.
    v.setMinSIRValue(3);
    v.setMaxSIRValue(40);
    v.setMaxIperfUDPJitter(0.05);
    v.setLegendGradientType(2);
    v.setHeatmapDetailsLevel(3);
    v.setHideAreasBelowMinimum(true);
    v.saveSettings();

    // The count proves that each field has its key in the store and pins the number of fields at
    // 30. Two fields sharing a key would still both be counted, but the comparison below would
    // fail, as one value would have overwritten the other.
    int stored = 0;
    for (int f = 0; f < Vis::DoubleFieldCount; ++f)
        stored += BriskenDefaults::standard().contains(Vis::keyForField(static_cast<Vis::DoubleField>(f))) ? 1 : 0;
    EXPECT_EQ(stored, 30);

    // The new record starts from defaults, so values equal to those of v can have come only from
    // the store.
    Vis loaded = freshVisualization();
    for (int f = 0; f < Vis::DoubleFieldCount; ++f) {
        SCOPED_TRACE(Vis::keyForField(static_cast<Vis::DoubleField>(f)).toStdString());
        EXPECT_EQ(loaded.value(static_cast<Vis::DoubleField>(f)), v.value(static_cast<Vis::DoubleField>(f)));
    }
    EXPECT_EQ(loaded.legendGradientType(), 2u);
    EXPECT_EQ(loaded.heatmapDetailsLevel(), 3u);
    EXPECT_TRUE(loaded.hideAreasBelowMinimum());
}

TEST_F(ReportSettings, LoadRepairsOutOfRangeValues)
{
    BriskenDefaults& d = BriskenDefaults::standard();
    struct Case {
        double jitter;
        double expected;
    };
    // A jitter of 0 or 0.5 falls back to the default 0.03, while 0.05 is accepted as it is.
    for (const Case c : {Case{0, 0.03}, Case{0.5, 0.03}, Case{0.05, 0.05}}) {
        d.setValue(QStringLiteral("maxIperfUDPJitter"), c.jitter);
        EXPECT_EQ(freshVisualization().maxIperfUDPJitter(), c.expected) << c.jitter;
        // The jitter repair is not written back.
        EXPECT_EQ(d.doubleForKey(QStringLiteral("maxIperfUDPJitter")), c.jitter);
    }
    struct Level {
        qint64 stored;
        quint64 expected;
    };
    // Levels 0 and 5 both fall back to 1 and are not clamped to the nearest level; 4 is still
    // accepted.
    for (const Level l : {Level{0, 1}, Level{5, 1}, Level{4, 4}}) {
        d.setValue(QStringLiteral("heatmapDetailsLevel"), l.stored);
        EXPECT_EQ(freshVisualization().heatmapDetailsLevel(), l.expected) << l.stored;
    }
}

TEST_F(ReportSettings, NegativeSIRIsRepairedAndWrittenBackOnlyWhenChanged)
{
    BriskenDefaults& d = BriskenDefaults::standard();
    // Only the minimum is stored, yet the repair sets and stores both ends of the range: -5
    // becomes 0, and 86 appears under the maximum's key.
    d.setValue(QStringLiteral("minSIRValue"), -5.0);
    Vis v = freshVisualization();
    EXPECT_EQ(v.minSIRValue(), 0);
    EXPECT_EQ(v.maxSIRValue(), 86);
    EXPECT_EQ(d.doubleForKey(QStringLiteral("minSIRValue")), 0);
    EXPECT_EQ(d.doubleForKey(QStringLiteral("maxSIRValue")), 86);

    // Values in range are left alone: no key appears that was not saved.
    d.remove(QStringLiteral("minSIRValue"));
    // The repair above left both keys behind. Without removing this one, the check that it does
    // not appear would fail.
    d.remove(QStringLiteral("maxSIRValue"));
    d.setValue(QStringLiteral("minSIRValue"), 5.0);
    // Called for its effect on the store; the returned record is not needed.
    freshVisualization();
    EXPECT_FALSE(d.contains(QStringLiteral("maxSIRValue")));
    EXPECT_EQ(d.doubleForKey(QStringLiteral("minSIRValue")), 5);
}

TEST_F(ReportSettings, PerKindResetAndDefaultTests)
{
    Vis v = freshVisualization();
    v.setRssiForFreqCoverage(-80);
    v.setRssiForModeCoverage(-75);
    v.setMaxSignalValue(-20);
    // Kind 7 is off its default through the mode coverage of -75, kind 0 through the maximum
    // signal of -20.
    EXPECT_FALSE(v.isDefaultSettingsForVisualizationType(7));
    EXPECT_FALSE(v.isDefaultSettingsForVisualizationType(0));
    v.resetSettingsForVisualizationType(6);
    EXPECT_EQ(v.rssiForFreqCoverage(), -70);
    EXPECT_EQ(v.rssiForModeCoverage(), -75); // only kind 6 was reset
    const Vis before = v;
    v.resetSettingsForVisualizationType(16);  // not a kind of this record
    EXPECT_EQ(v.maxSignalValue(), before.maxSignalValue());
    // The return value tells whether the kind has a heat map scale to reset: kind 4 has none,
    // while kind 0 has one, and its maximum of -20 is put back to the default.
    EXPECT_FALSE(v.setDefaultHeatmapScaleForVisualizationType(4));
    EXPECT_TRUE(v.setDefaultHeatmapScaleForVisualizationType(0));
    EXPECT_TRUE(v.isDefaultSettingsForVisualizationType(0));
    // A kind the record does not hold counts as default, just as resetting it changes nothing.
    EXPECT_TRUE(v.isDefaultSettingsForVisualizationType(16));

    Trouble t;
    t.resetSettings();
    t.setNoiseGood(-85);
    EXPECT_FALSE(t.isDefaultSettingsForVisualizationType(18));
    EXPECT_TRUE(t.isDefaultSettingsForVisualizationType(17));
    t.resetSettingsForVisualizationType(18);
    EXPECT_TRUE(t.isDefaultSettingsForVisualizationType(18));
    EXPECT_TRUE(t.isDefaultSettingsForVisualizationType(3));
}

TEST_F(ReportSettings, TroubleThresholdsRoundTripThroughTheirOwnKeys)
{
    Trouble t;
    // The reset has to come before the save, because a new record on an empty store holds zeros.
    // The download and upload thresholds not set below are then saved with their defaults.
    t.resetSettings();
    t.setSirCritical(12);
    t.setUpSpeedGood(7000000);
    t.saveSettings();
    EXPECT_EQ(BriskenDefaults::standard().doubleForKey(QStringLiteral("troubleSIRCritical")), 12);
    Trouble loaded;
    double critical = 0, good = 0;
    // No reset or apply is called on loaded, so a new record already picks up the stored values.
    // Kind 22 mixes both sources: 1000000 is the default saved after the reset, 7000000 the value
    // set above.
    ASSERT_TRUE(loaded.thresholdsForVisualizationType(22, &critical, &good));
    EXPECT_EQ(critical, 1000000);
    EXPECT_EQ(good, 7000000);
    ASSERT_TRUE(loaded.thresholdsForVisualizationType(19, &critical, &good));
    EXPECT_EQ(critical, 12);
    // False means that the record has no thresholds for this kind.
    EXPECT_FALSE(loaded.thresholdsForVisualizationType(5, &critical, &good));
}

}
