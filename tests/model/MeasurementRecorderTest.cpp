// The scans taken at one place becoming a stored point, with no display and no Wi-Fi: the samples
// merged, the point stored on path 0 in metres, a place refused as too close, and what the scans
// hand the project.
#include "BriskenAliasStore.h"
#include "BriskenMeasurementRecorder.h"
#include "BriskenSnapshotPaths.h"
#include "BriskenSurveyProjectInterface.h"
#include "ModelTestSupport.h"
#include "WSNetwork.h"

#include <gtest/gtest.h>

#include <QMap>

#include <limits>

namespace {

const QString kRecorderA = QStringLiteral("AA:00:00:00:00:0A");
const QString kRecorderB = QStringLiteral("AA:00:00:00:00:0B");
const QString kRecorderC = QStringLiteral("AA:00:00:00:00:0C");

WSScanEntry recorderEntry(const QString& ssid, const QString& bssid, int rssi, QList<qint64> security = {4})
{
    WSScanEntry entry;
    entry.ssid = ssid.toUtf8();
    entry.bssid = bssid;
    entry.channel = 6;
    entry.band = WSScanEntry::Band::GHz2;
    entry.channelWidthMHz = 20;
    entry.rssi = rssi;
    entry.noise = -92;
    entry.capability = WSScanEntry::kCapabilityESS | WSScanEntry::kCapabilityPrivacy;
    entry.securityModes = std::move(security);
    return entry;
}

double recorderSignal(const WSWlanScanResult& result, const QString& bssid)
{
    const WSNetworkPtr network = result.networkWithNormalizedBSSID(bssid);
    return network && network->rssi() ? *network->rssi() : std::numeric_limits<double>::quiet_NaN();
}

// A project that is only its names for access points.
class RecorderProject : public BriskenSurveyProjectInterface {
public:
    bool isPredictiveProject() const override { return false; }
    std::optional<std::pair<double, double>> wallMaterialAttenuation(quint64) const override { return std::nullopt; }
    std::shared_ptr<const BriskenWallMaterialCatalog> wallMaterialCatalog() const override { return nullptr; }
    QList<std::shared_ptr<BriskenSurveyBuilding>> buildings() const override { return {}; }
    void setTimeModified(const QDateTime&) override {}
    QString aliasForBSSID(const QString& bssid) const override { return aliases.value(bssid); }
    void setAliasForBSSID(const QString& alias, const QString& bssid) override { aliases.insert(bssid, alias); }

    QMap<QString, QString> aliases;
};

// A 30 m x 20 m survey zone at 0.1 map pixel per cm, its survey snapshot and a project.
struct RecorderFixture : ::testing::Test {
    BriskenSurveyZonePtr zone = model_test::makeZone(QStringLiteral("Floor"), 300, 200, 0.1);
    BriskenSurveyZoneSnapshotPtr snapshot = BriskenSurveyZoneSnapshot::create();
    std::shared_ptr<RecorderProject> project = std::make_shared<RecorderProject>();
    BriskenMeasurementRecorder recorder { snapshot, project };

    void SetUp() override
    {
        zone->addSnapshot(snapshot);
        snapshot->setParentZone(zone);
    }
};

TEST(MeasurementRecorderMerge, SamplesBecomeOneNetworkPerBSSIDWithTheMeanSignal)
{
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    // Three samples, one after the other: A in all, B in two, C in one, and a record the radio
    // gave no BSSID.
    const QList<WSScanEntry> records {
        recorderEntry("Office", kRecorderA, -50), recorderEntry("Lab", kRecorderB, -60), recorderEntry("Hidden", QString(), -40),
        recorderEntry("Office", kRecorderA, -54), recorderEntry("Guest", kRecorderC, -70),
        recorderEntry("Office", kRecorderA, -52), recorderEntry("Lab", kRecorderB, -64),
    };
    const WSWlanScanResultPtr merged = BriskenMeasurementRecorder::mergeSamples(records, when);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->scanResultArray().size(), 3u);
    EXPECT_DOUBLE_EQ(recorderSignal(*merged, kRecorderA), -52);
    EXPECT_DOUBLE_EQ(recorderSignal(*merged, kRecorderB), -62);
    EXPECT_DOUBLE_EQ(recorderSignal(*merged, kRecorderC), -70);
    EXPECT_EQ(merged->scanDate(), when);
}

TEST_F(RecorderFixture, ThePointIsStoredOnPathZeroInMetresAsAnUndoStep)
{
    const auto merged = BriskenMeasurementRecorder::mergeSamples({recorderEntry("Office", kRecorderA, -50)}, QDateTime());
    const auto data = BriskenMeasurementRecorder::dataPointFromMapPoint(QPointF(50, 30), zone->scale());
    ASSERT_TRUE(data);

    const WSPointWithValuePtr point = recorder.storePoint(*data, merged);
    ASSERT_TRUE(point);
    EXPECT_DOUBLE_EQ(point->x(), 5);
    EXPECT_DOUBLE_EQ(point->y(), 3);
    EXPECT_EQ(std::dynamic_pointer_cast<WSWlanScanResult>(point->value()), merged);
    ASSERT_EQ(snapshot->pathsCount(), 1u);
    EXPECT_EQ(snapshot->dataPointAtIndexForPathNum(0, 0), point);
    EXPECT_TRUE(snapshot->canUndo());
    snapshot->undo();
    EXPECT_EQ(snapshot->pointsCount(), 0u);
}

TEST_F(RecorderFixture, APointCloserThanTheSpacingIsRefusedAndLeavesThePathAlone)
{
    const auto merged = BriskenMeasurementRecorder::mergeSamples({recorderEntry("Office", kRecorderA, -50)}, QDateTime());
    ASSERT_TRUE(recorder.storePoint(QPointF(5, 3), merged));
    // Half a centimetre away: measured meanwhile by another click, say.
    EXPECT_FALSE(recorder.storePoint(QPointF(5.005, 3), merged));
    EXPECT_EQ(snapshot->pointsCount(), 1u);
    snapshot->undo();
    EXPECT_FALSE(snapshot->canUndo());
    // A spacing away it is another place.
    EXPECT_TRUE(recorder.storePoint(QPointF(5.01, 3), merged));
}

TEST_F(RecorderFixture, AClickIsTooCloseWithinFivePixelsOrOneCentimetreOfAMeasuredPoint)
{
    struct Case {
        const char* name;
        double scale;     // map pixels per cm
        double offset;    // map pixels from the measured point
        bool tooClose;
    } cases[] = {
        {"4.9 px, 4.9 cm", 1, 4.9, true},
        {"5 px", 1, 5.0, true},
        {"5.1 px, 5.1 cm", 1, 5.1, false},
        {"5 px are 5 mm: 9.9 px", 10, 9.9, true},
        {"10 px are 1 cm", 10, 10.0, true},
        {"10.1 px", 10, 10.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zone->setScale(c.scale);
        const QPointF measured(400, 400);
        const BriskenScanPath path {WSPointWithValue::pointWithXY(4 / c.scale, 4 / c.scale)};
        const QPointF click = measured + QPointF(c.offset, 0);
        EXPECT_EQ(BriskenSnapshotPaths::isTooCloseToExistingPoint(path, click, c.scale), c.tooClose);

        // The same answer through the snapshot's path 0, as the workspace asks it.
        auto survey = BriskenSurveyZoneSnapshot::create();
        zone->addSnapshot(survey);
        survey->setParentZone(zone);
        survey->addScanPointToPathWithNum(path.front(), 0, false);
        EXPECT_EQ(BriskenMeasurementRecorder::isTooCloseToExistingPoint(*survey, click, c.scale), c.tooClose);
        // A click on another path's point is free: measurements walk path 0.
        auto other = BriskenSurveyZoneSnapshot::create();
        other->addScanPointToPathWithNum(WSPointWithValue::pointWithXY(4 / c.scale, 4 / c.scale), 1, false);
        EXPECT_FALSE(BriskenMeasurementRecorder::isTooCloseToExistingPoint(*other, click, c.scale));
    }
}

TEST_F(RecorderFixture, ProgramNamesFillOnlyTheProjectsGapsAndJoinableNetworksAreNamed)
{
    globalAliasesRemoveAllItems();
    globalAliasesSetValueForKey("Front desk", kRecorderA);
    globalAliasesSetValueForKey("Program name", kRecorderB);
    project->setAliasForBSSID("Lab bench", kRecorderB);
    const auto merged = BriskenMeasurementRecorder::mergeSamples(
        {recorderEntry("Open", kRecorderA, -50, {0}), recorderEntry("Home", kRecorderB, -55),
         recorderEntry("Neighbour", kRecorderC, -60)},
        QDateTime());

    recorder.adoptProgramAliases(*merged);
    EXPECT_EQ(project->aliasForBSSID(kRecorderA), "Front desk");
    EXPECT_EQ(project->aliasForBSSID(kRecorderB), "Lab bench");
    EXPECT_TRUE(project->aliasForBSSID(kRecorderC).isEmpty());
    // Without a project there is nothing to fill.
    BriskenMeasurementRecorder(snapshot, nullptr).adoptProgramAliases(*merged);
    globalAliasesRemoveAllItems();

    // Open, remembered by SSID, or with a profile; the neighbour is none of these.
    EXPECT_EQ(BriskenMeasurementRecorder::joinableNetworks(*merged, {"Home"}), (QStringList{kRecorderA, kRecorderB}));
    merged->networkWithNormalizedBSSID(kRecorderC)->setHasProfile(true);
    EXPECT_EQ(BriskenMeasurementRecorder::joinableNetworks(*merged, {}), (QStringList{kRecorderA, kRecorderC}));
}

} // namespace
