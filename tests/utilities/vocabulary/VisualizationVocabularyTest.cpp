// The heat-map kinds: names through the string tables, planning flags, legend gradients, preview
// levels and the network palette.
#include <gtest/gtest.h>

#include "BriskenLocalization.h"
#include "BriskenVisualization.h"
#include "TestSupport.h"
#include "VocabularyTestPrinting.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <limits>
#include <vector>

namespace {

// One expected heat-map kind: its enum value, the key its name is looked up under, the English
// default, and whether planning offers it.
struct Kind {
    int value;
    const char* key;
    const char* english;
    bool planning;
};

// The order matters, because one test requires each entry's index to equal its enum value. The
// keys are lookup text and must match the string tables letter for letter, so their spelling is
// not free to change here.
const std::vector<Kind> kKinds{
    {ORVisualizationTypeSignalLevel, "RSSI_NAME_STR", "Signal level", true},
    {ORVisualizationTypeSNR, "SNR_NAME_STR", "Signal-to-noise ratio", false},
    {ORVisualizationTypeSIR, "SIR_NAME_STR", "Signal-to-interference ratio", true},
    {ORVisualizationTypeSecondarySignalLevel, "RSSI_SECONDARY_NAME_STR", "Secondary signal level", true},
    {ORVisualizationTypeAPsCount, "APS_COUNT_STR", "Quantity of access points", true},
    {ORVisualizationTypeNoiseLevel, "NOISE_NAME_STR", "Noise level", false},
    {ORVisualizationTypeBandCoverage, "Survey_VisualizationType_BandCoverage", "Frequency band coverage", true},
    {ORVisualizationTypePHYModeCoverage, "MODE_PHY_COV_NAME_STR", "PHY mode (a/b/g/n/ac/ax) coverage", true},
    {ORVisualizationTypeDownloadSpeed, "DOWNLOAS_SPEED_STR", "Download speed", false},
    {ORVisualizationTypeUploadSpeed, "UPLOAD_SPEED_STR", "Upload speed", false},
    {ORVisualizationTypeTxRate, "TX_RATE_STR", "Wireless transmit rate", false},
    {ORVisualizationTypeIperfTCPDownloadSpeed, "IPERF_TCP_DOWNLOAS_SPEED_STR", "Iperf TCP download speed", false},
    {ORVisualizationTypeIperfTCPUploadSpeed, "IPERF_TCP_UPLOAD_SPEED_STR", "Iperf TCP upload speed", false},
    {ORVisualizationTypeIperfUDPDownloadSpeed, "IPERF_UDP_DOWNLOAS_SPEED_STR", "Iperf UDP download speed", false},
    {ORVisualizationTypeIperfUDPUploadSpeed, "IPERF_UDP_UPLOAD_SPEED_STR", "Iperf UDP upload speed", false},
    {ORVisualizationTypeIperfUDPJitter, "IPERF_UDP_JITTER_STR", "Iperf UDP jitter", false},
    {ORVisualizationTypeTroubleSNR, "TROUBLE_SNR_STR", "Issues with SNR", false},
    {ORVisualizationTypeTroubleSignalLevel, "TROUBLE_RSSI_STR", "Low signal level", true},
    {ORVisualizationTypeTroubleNoise, "TROUBLE_NOISE_STR", "High level of noise", false},
    {ORVisualizationTypeTroubleSIR, "TROUBLE_SIR_STR", "Overlapping channels (SIR)", true},
    {ORVisualizationTypeTroubleSecondarySignalLevel, "TROUBLE_RSSI_SECONDARY_STR", "Low secondary signal level", true},
    {ORVisualizationTypeTroubleDownloadSpeed, "TROUBLE_DOWN_SPEED_STR", "Low download rate", false},
    {ORVisualizationTypeTroubleUploadSpeed, "TROUBLE_UP_SPEED_STR", "Low upload rate", false},
};

// The kinds end at 22, so 23 is the first value outside. The largest quint64 would turn into -1 if
// it were narrowed to a signed int, which makes it a check on the lower bound too.
const std::vector<quint64> kBeyondLastKind{23, 24, 255, 1000, std::numeric_limits<quint64>::max()};

// Points the string tables at a folder holding one English table with the given entries, and
// back to the built-in tables when the test ends.
class VisualizationNames : public ::testing::Test {
protected:
    // ASSERT_TRUE returns from the function it stands in, so this helper has to return void, and a
    // failed open ends the helper but not the test that called it.
    void useEnglishTable(const QJsonObject& entries)
    {
        const QString folder = brisken_test::makeTempFolder(QStringLiteral("strings"));
        QFile file(QDir(folder).filePath(QStringLiteral("en.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(entries).toJson());
        // The file is closed before the folder is announced, so that buffered bytes are on disk by
        // the time the table is read.
        file.close();
        setStringTablesFolder(folder);
    }
    // Runs after a failed assertion too. The folder is state shared by the whole process, and
    // without this reset later tests would read this test's names.
    void TearDown() override { setStringTablesFolder(QString()); }
};

} // namespace

TEST(VisualizationKinds, ThereAreTwentyThreeNumberedInOrder)
{
    // A fatal check, since the loop below would prove little if an entry were missing from the
    // table.
    ASSERT_EQ(kKinds.size(), std::size_t(kORVisualizationTypeCount));
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        EXPECT_EQ(kKinds[i].value, int(i));
}

TEST_F(VisualizationNames, NamesFallBackToTheEnglishDefaultWithoutATranslation)
{
    useEnglishTable({});
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.key);
        EXPECT_EQ(visualizationNameByIndex(quint64(kind.value)), std::optional<QString>(QString::fromUtf8(kind.english)));
    }
    // A value outside the kinds has to give no name at all, which differs from an empty name.
    for (quint64 beyond : kBeyondLastKind)
        EXPECT_EQ(visualizationNameByIndex(beyond), std::nullopt) << beyond;
}

TEST_F(VisualizationNames, NamesAreLookedUpUnderEachKindsOwnKey)
{
    // A table that names every key differently shows that each kind asks for its own key.
    QJsonObject entries;
    // The enum value is part of each translation, so kind 4 must come back as "translated 4". If
    // two kinds shared or swapped a key, the number would give it away.
    for (const Kind& kind : kKinds)
        entries.insert(QString::fromLatin1(kind.key), QStringLiteral("translated %1").arg(kind.value));
    useEnglishTable(entries);

    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.key);
        EXPECT_EQ(visualizationNameByIndex(quint64(kind.value)),
                  std::optional<QString>(QStringLiteral("translated %1").arg(kind.value)));
    }
}

// The flag is compared for every kind, both ways, and values past the last kind must be refused
// rather than offered.
TEST(VisualizationKinds, PlanningOffersOnlyTheKindsAPlanCanPredict)
{
    for (const Kind& kind : kKinds)
        EXPECT_EQ(visualizationEnabledInPredictive(quint64(kind.value)), kind.planning) << kind.key;
    for (quint64 beyond : kBeyondLastKind)
        EXPECT_FALSE(visualizationEnabledInPredictive(beyond)) << beyond;
}

TEST(LegendGradients, SchemesAreEvenlySpacedColoursWithTheCallersAlpha)
{
    struct Scheme {
        int type;
        std::vector<QColor> colours;
    };
    // The expected colours run from the first stop to the last, so reversing a scheme fails even
    // though its set of colours stays the same.
    const std::vector<Scheme> schemes{
        {0,
         {QColor(30, 52, 255), QColor(21, 151, 252), QColor(2, 202, 202), QColor(21, 216, 28), QColor(255, 204, 0),
          QColor(255, 149, 0), QColor(255, 59, 48)}},
        {1, {QColor(255, 59, 48), QColor(255, 204, 0), QColor(21, 216, 28)}},
        {2, {QColor(30, 52, 255), QColor(21, 151, 252), QColor(255, 59, 48)}},
    };
    for (const Scheme& scheme : schemes) {
        for (double alpha : {1.0, 0.5, 0.0}) {
            SCOPED_TRACE(testing::Message() << "scheme " << scheme.type << " alpha " << alpha);
            const std::optional<QGradientStops> stops = legendGradientForType(scheme.type, alpha);
            ASSERT_TRUE(stops.has_value());
            // Fatal, because the loop below indexes the expected colours by stop and would run
            // past their end if there were more stops.
            ASSERT_EQ(stops->size(), qsizetype(scheme.colours.size()));
            for (qsizetype i = 0; i < stops->size(); ++i) {
                const auto& [position, colour] = stops->at(i);
                // The stops run from 0 to 1 inclusive, so the divisor is one less than their
                // number: seven colours lie 1/6 apart, and three lie at 0, 0.5 and 1.
                EXPECT_DOUBLE_EQ(position, double(i) / double(stops->size() - 1));
                // QColor::rgb() always reports full opacity, so this compares red, green and blue
                // only, and alpha needs its own check.
                EXPECT_EQ(colour.rgb(), scheme.colours[std::size_t(i)].rgb()) << "stop " << i;
                // Alpha may be held in whole steps of 1/255, where 0.5 has no exact value: 128/255
                // is about 0.502. One step of tolerance covers that.
                EXPECT_NEAR(colour.alphaF(), alpha, 1.0 / 255.0) << "stop " << i;
            }
        }
    }
}

TEST(LegendGradients, OtherSchemesHaveNoGradientAndAlphaStaysInRange)
{
    for (int type : {3, -1, 100})
        EXPECT_EQ(legendGradientForType(type, 1.0), std::nullopt) << type;

    // NaN needs its own row because it compares false with both bounds, so a plain clamp would let
    // it through; it has to end up as 0.
    const struct {
        double given;
        double kept;
    } alphas[] = {{2.0, 1.0}, {-0.5, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0}};
    for (const auto& a : alphas) {
        const auto stops = legendGradientForType(0, a.given);
        ASSERT_TRUE(stops.has_value());
        for (const auto& stop : *stops) {
            EXPECT_TRUE(stop.second.isValid());
            EXPECT_DOUBLE_EQ(stop.second.alphaF(), a.kept) << a.given;
        }
    }
}

TEST(PreviewIsolines, FiveLevelsStartingAboveTheNotHeardFloor)
{
    // The inner parentheses keep the macro from splitting the braced list at its commas. The gaps
    // are 6, 11, 11 and 12, so the values cannot be derived from a single step.
    EXPECT_EQ(previewIsolineValues(), (QList<double>{-95.0, -89.0, -78.0, -67.0, -55.0}));
}

TEST(NetworkPalette, ColoursAreOpaqueDistinctAndWrapAfter104)
{
    const QColor first = colorsForIndex(0);
    EXPECT_EQ(first.red(), 27);
    EXPECT_EQ(first.green(), 253);
    EXPECT_EQ(first.blue(), 255);
    EXPECT_EQ(colorsForIndex(104), first);
    // The mask removes the alpha byte, which rgb() sets to 255, so that the literal can be written
    // as plain red, green and blue.
    EXPECT_EQ(colorsForIndex(103).rgb() & 0xFFFFFFu, 0x0288D1u);
    EXPECT_EQ(colorsForIndex(52).rgb() & 0xFFFFFFu, 0x27C5DAu);

    QSet<QRgb> seen;
    // Each colour is looked up before it is inserted, so a repeat is reported at the later of the
    // two indexes.
    for (quint64 i = 0; i < 104; ++i) {
        const QColor colour = colorsForIndex(i);
        EXPECT_EQ(colour.alpha(), 255) << i;
        EXPECT_EQ(colour.spec(), QColor::Rgb) << i;
        EXPECT_FALSE(seen.contains(colour.rgb())) << "colour " << i << " repeats";
        seen.insert(colour.rgb());
        // 104 * 1000 is a whole number of palette lengths, so the same colour has to come back.
        EXPECT_EQ(colorsForIndex(i + 104 * 1000), colour) << i;
    }
    const quint64 last = std::numeric_limits<quint64>::max();
    // The largest index leaves remainder 15. An index cut down to a signed int on the way would
    // become -1 and miss that entry.
    EXPECT_EQ(colorsForIndex(last), colorsForIndex(last % 104));
}
