// Files written by earlier versions: each fixture is a database with one of the older column
// sets, built here from SQL, read field by field.
#include "StorageTestSupport.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <chrono>
#include <thread>

using namespace storagetest;

namespace {

// Owns the folder a fixture is written to. QTemporaryDir deletes the folder in its destructor, so
// the object has to stay alive for as long as a project may still read from it.
struct OldFile {
    QTemporaryDir dir;
    QString folder() const { return dir.path(); }
};

// Returns the folder by unique_ptr, so the directory moves to the test with its lifetime. A failed
// write is recorded with EXPECT rather than ASSERT, because ASSERT needs a function that returns
// void; the test then goes on and its own load shows the consequence.
std::unique_ptr<OldFile> oldFile(const std::vector<const char*>& statements)
{
    auto file = std::make_unique<OldFile>();
    EXPECT_TRUE(writeOldProjectFolder(file->folder(), statements));
    return file;
}

// The oldest project, zone and snapshot tables, then `statements`.
std::vector<const char*> withOldestTables(std::initializer_list<const char*> statements)
{
    // The tables come first because the statements run as one list and the caller's INSERT rows
    // need them. SurveyData here has no ProjectGuid, Zones no ZoneGuid or MapGuid, and Snapshots
    // no SnapshotGuid.
    std::vector<const char*> all = {
        "CREATE TABLE SurveyData (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, Description text, Version integer, "
        "Author text, OS text, AppVersion text, TimeCreated datetime, TimeModified datetime)",
        "CREATE TABLE Zones (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, MapId integer, Scale real, Description text, "
        "ScanDiameterCm real, SurveyId integer)",
        "CREATE TABLE Snapshots (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ZoneId integer, Name text, Description text, "
        "Merged integer, Time datetime)",
    };
    // Only pointers are appended, not text. String literals live for the whole program, but a
    // caller that builds its own text must keep it alive until oldFile has run.
    all.insert(all.end(), statements.begin(), statements.end());
    return all;
}


} // namespace

// One database with every oldest column set, checked from the project down to single networks.
// Each expected value is either a stored one, a default for an absent or empty one, or a stored
// text brought into today's form.
TEST(OlderSchemaReader, OldestColumnSetsReadWithTheirDefaults)
{
    // The rows refer to each other by _id, which counts up from 1 in the order of insertion:
    // ZoneId 1 is the first Floor row, SnapId 2 the second Walk, GroupId 2 the group without a
    // name. Moving or inserting a row in the middle shifts these links and changes what the checks
    // below see.
    auto file = oldFile({
        // SurveyData without ProjectGuid, zones without identifiers or dates, snapshots with
        // Time only, networks without WiFiBand.
        "CREATE TABLE SurveyData (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, Description text, Version integer, "
        "Author text, OS text, AppVersion text, TimeCreated datetime, TimeModified datetime)",
        "CREATE TABLE Zones (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, MapId integer, Scale real, Description text, "
        "ScanDiameterCm real, SurveyId integer)",
        "CREATE TABLE Snapshots (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ZoneId integer, Name text, Description text, "
        "Merged integer, Time datetime)",
        "CREATE TABLE WlanNetworks (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ScanPointId integer, BSSID text, SSID text, "
        "RSSI real, Noise real, ChannelPrimary integer, ChannelCenter integer, ChannelWidth text, ieData blob, IBSS boolean, "
        "PHYModes text, SecurityMode text)",
        "INSERT INTO SurveyData (Name, Description, Version, Author, TimeCreated, TimeModified) "
        "VALUES ('Old', NULL, 3, 'x', '2019-05-01 10:00:00', '2019-06-01 12:00:00')",
        "INSERT INTO Maps (OriginalName, PngName) VALUES ('Plan.png', 'Plan.png')",
        "INSERT INTO Zones (Name, MapId, Scale, Description, ScanDiameterCm, SurveyId) VALUES ('Floor', 1, 10, 'd', 99.9, 1)",
        "INSERT INTO Zones (Name, MapId, Scale, Description, ScanDiameterCm, SurveyId) VALUES ('Floor', 1, 10, NULL, 50, 1)",
        "INSERT INTO Snapshots (ZoneId, Name, Description, Merged, Time) VALUES (1, 'Walk', NULL, 0, '2019-05-02 09:00:00')",
        "INSERT INTO Snapshots (ZoneId, Name, Description, Merged, Time) VALUES (1, 'Walk', 'two', 0, '2019-05-03 09:00:00')",
        "INSERT INTO Snapshots (ZoneId, Name, Description, Merged, Time) VALUES (1, 'Walk', NULL, 0, '')",
        "INSERT INTO ScanPoints (x, y, SnapId, SnapPathNum, Time) VALUES (1, 1, 1, 0, '2019-05-02 09:01:00')",
        "INSERT INTO ScanPoints (x, y, SnapId, SnapPathNum, Time) VALUES (2, 1, 1, 0, '2019-05-02 09:02:00')",
        "INSERT INTO WlanNetworks (ScanPointId, BSSID, SSID, RSSI, Noise, ChannelPrimary, ChannelCenter, ChannelWidth, IBSS, "
        "PHYModes, SecurityMode) VALUES (1, 'a:b:c:d:e:f', 'Five', -50, 0, 36, 38, 'MHZ_80_PLUS', 1, 'n/ac', '[WPA2 Personal][WPA3 Personal]')",
        "INSERT INTO WlanNetworks (ScanPointId, BSSID, SSID, RSSI, Noise, ChannelPrimary, ChannelCenter, ChannelWidth, IBSS, "
        "PHYModes, SecurityMode) VALUES (1, '00:11:22:33:44:55', 'Two', NULL, -90, 11, 11, NULL, 0, '', '[Open]')",
        "INSERT INTO WlanNetworks (ScanPointId, BSSID, SSID, RSSI, Noise, ChannelPrimary, ChannelCenter, ChannelWidth, IBSS, "
        "PHYModes, SecurityMode) VALUES (2, '00:11:22:33:44:55', 'Two', 0, -90, 11, 11, 'MHZ_40', 0, 'g', '')",
        // Earlier versions wrote the text NULL for speeds that were not measured.
        "INSERT INTO ActiveScansData (ScanPointId, SSID, BSSID, DownloadSpeed, UploadSpeed, WirelessTransmitRate, IperfUDPJitter) "
        "VALUES (1, 'Five', 'a:b:c:d:e:f', 12.5, 'NULL', 'NULL', 0.25)",
        "INSERT INTO ActiveScans (SSID, SnapId) VALUES (NULL, 1)",
        "INSERT INTO ActiveScans (SSID, SnapId) VALUES (NULL, 2)",
        "INSERT INTO ActiveScans (SSID, SnapId) VALUES ('Corp', 2)",
        "INSERT INTO SelectedNetworks (BSSID, SnapId) VALUES ('a:b:c:d:e:f', 1), ('not a bssid', 1)",
        "INSERT INTO Groups (GroupName, SnapId) VALUES ('G', 1)",
        "INSERT INTO GroupsItems (BSSID, GroupId) VALUES ('0A:0B:0C:0D:0E:0F', 1)",
        // A group without a name and a member without a BSSID: left out, as the planning reader does.
        "INSERT INTO Groups (GroupName, SnapId) VALUES (NULL, 1)",
        "INSERT INTO GroupsItems (BSSID, GroupId) VALUES ('11:22:33:44:55:66', 2), (NULL, 1)",
        "INSERT INTO ManualAccessPointPosition (BSSID, x, y, maxRSSI, SnapId) VALUES ('a:b:c:d:e:f', 3, 4, -40, 1)",
        "INSERT INTO PathPoints (x, y, ZoneId, PathNum) VALUES (0, 0, 1, 0), (1, 0, 1, 0), (1, 1, 1, 0), (5, 5, 1, 2), (6, 5, 1, 2), (6, 6, 1, 2)",
        "INSERT INTO Aliases (BSSID, Alias, SnapId) VALUES ('00:11:22:33:44:55', 'Hall', NULL), ('AA:AA:AA:AA:AA:AA', 'Snap', 1), (NULL, 'x', NULL)",
    });
    auto project = BriskenSurveyProjectData::create();
    // ASSERT, not EXPECT: everything after this line dereferences zones and snapshots that exist
    // only if the load worked.
    ASSERT_TRUE(project->loadProjectFromPath(file->folder())) << project->lastErrStr().toStdString();

    EXPECT_EQ(project->projectName(), "Old");
    // The Description column is NULL here and reads as an empty text.
    EXPECT_EQ(project->projectDescription(), "");
    EXPECT_EQ(project->projectVersion(), 3u);
    EXPECT_TRUE(project->projectGuid().isEmpty());
    // The stored times carry no zone and are read as UTC, so the result doesn't depend on the
    // machine's local time.
    EXPECT_EQ(project->timeCreated(), utc(2019, 5, 1, 10, 0, 0));
    EXPECT_EQ(project->timeModified(), utc(2019, 6, 1, 12, 0, 0));
    // Of the three Aliases rows only 'Hall' counts for the project: the second belongs to snapshot
    // 1 through its SnapId, and the third has no BSSID to be found by.
    EXPECT_EQ(project->aliasDictionary()->size(), 1);
    EXPECT_EQ(project->aliasForBSSID("00:11:22:33:44:55"), "Hall");

    // Two rows named Floor; both without a map identifier, which asks for a save.
    EXPECT_EQ(project->zonesNames(), (QStringList { "Floor", "Floor 2" }));
    EXPECT_TRUE(project->needResave());
    const auto floor = project->zoneWithName("Floor");
    EXPECT_FALSE(floor->mapGuid().isEmpty());
    // Both zones point at the same Maps row, yet each gets an identifier of its own.
    EXPECT_NE(floor->mapGuid(), project->zoneWithName("Floor 2")->mapGuid());
    // The stored 99.9 loses its fraction instead of being rounded, which would give 100.
    EXPECT_EQ(floor->scanDiameterCm(), 99.0);
    EXPECT_EQ(floor->description(), "d");

    // Crop paths 0 and 2: the missing path 1 leaves no empty path behind.
    ASSERT_TRUE(floor->cropPaths());
    ASSERT_EQ(floor->cropPaths()->size(), 2);
    // The rows hold three corners, (0,0), (1,0) and (1,1), and none repeats the first one; the
    // outline still has to come out closed.
    EXPECT_TRUE(floor->cropPaths()->at(0)->isClosed());
    // A position in the list is not the stored PathNum: index 1 holds path 2, which starts at
    // (5,5).
    EXPECT_EQ(floor->cropPaths()->at(1)->pointAtIndex(0)->x(), 5.0);

    // Snapshot names made distinct; the creation time comes from Time.
    ASSERT_EQ(floor->snapshots().size(), 3);
    EXPECT_EQ(floor->snapshots()[0]->name(), "Walk");
    EXPECT_EQ(floor->snapshots()[1]->name(), "Walk 2");
    EXPECT_EQ(floor->snapshots()[2]->name(), "Walk 3");
    // The second row's own Time, 3 May, shows that renaming the snapshots doesn't mix up their
    // rows.
    EXPECT_EQ(floor->snapshots()[1]->date(), utc(2019, 5, 3, 9, 0, 0));
    EXPECT_TRUE(floor->snapshots()[2]->date().isValid()); // an empty Time is "now"

    const auto walk = floor->snapshots()[0];
    // The only ActiveScans row of this snapshot has a NULL SSID, which is how "connected network
    // only" is stored.
    EXPECT_TRUE(walk->isActiveScanOnlyConnected());
    // Snapshot 2 has the same NULL row and also one for 'Corp'. The named network decides: the
    // mode is off and the list holds just that name, without an empty entry for the NULL.
    EXPECT_FALSE(floor->snapshots()[1]->isActiveScanOnlyConnected());
    EXPECT_EQ(floor->snapshots()[1]->activeScanningNetworksSSIDs(), QStringList { "Corp" });
    // BSSIDs are brought to two upper-case digits per part, so 'a:b:c:d:e:f' becomes
    // 0A:0B:0C:0D:0E:0F. The second row, 'not a bssid', can't be brought into that form and is
    // dropped.
    EXPECT_EQ(walk->selectedNetworksBSSIDs(), QStringList { "0A:0B:0C:0D:0E:0F" });
    EXPECT_EQ(walk->customGroupsDictionary()->value("G"), QStringList { "0A:0B:0C:0D:0E:0F" });
    EXPECT_EQ(walk->customGroupsDictionary()->keys(), QStringList { "G" });
    // The marker's key goes through the same conversion. Without it, the lookup by a network's
    // BSSID would miss markers stored in the short form.
    const auto marker = walk->apManualPositionDictionary()->value("0A:0B:0C:0D:0E:0F");
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->x(), 3.0);
    // The marker's value carries maxRSSI, the strongest signal stored with it.
    EXPECT_EQ(WSMathNumber::numberFromValue(marker->value()), -40.0);

    ASSERT_EQ(walk->pointsCount(), 2u);
    const auto points = *walk->dataPointsForPathWithNum(0);
    const auto& first = scanOf(points[0])->scanResultArray();
    ASSERT_EQ(first.size(), 2u);
    // The first WlanNetworks row of point 1. Results keep the order of insertion, so index 0 is
    // 'Five' and index 1 is 'Two'.
    const WSNetwork& five = *first[0];
    EXPECT_EQ(five.bssid(), "0A:0B:0C:0D:0E:0F");
    // This table has no WiFiBand column, so the band has to be worked out from the channel:
    // primary channel 36 gives 1 here, and channel 11 gives 0 for the second network.
    EXPECT_EQ(five.wifiBand(), 1u);
    // 'MHZ_80_PLUS' counts as plain 80; the suffix adds nothing to the width.
    EXPECT_EQ(five.frequencyWidth(), 80u);
    // A stored noise of 0 means that nothing was measured and is replaced by the floor of -96. The
    // same floor stands in for an RSSI that is NULL (network 'Two' at point 1) or 0 (point 2).
    EXPECT_EQ(five.noise(), -96.0);
    EXPECT_TRUE(five.isIBSS());
    EXPECT_EQ(five.centerChannel(), 38u);
    // 'n/ac' is split at the slash and each part gives one number. The empty text of the second
    // network gives the single entry 0, not an empty list.
    EXPECT_EQ(five.phyModes(), (QList<qint64> { 4, 5 }));
    // Each bracketed part of '[WPA2 Personal][WPA3 Personal]' is one mode.
    EXPECT_EQ(five.securityModes()->size(), 2);
    // Speeds are stored in millions and read in units: 12.5 * 1,000,000 = 12,500,000. The jitter
    // below is taken as it stands, without a factor.
    EXPECT_EQ(five.downloadSpeed(), 12500000.0);
    // The column holds the four letters NULL, not an SQL NULL. A plain conversion to a number
    // would give 0, a measured speed of nothing; the reader must give no value instead.
    EXPECT_EQ(five.uploadSpeed(), std::nullopt);
    EXPECT_EQ(five.txRate(), std::nullopt);
    EXPECT_EQ(five.iperfUDPJitter(), 0.25);
    const WSNetwork& two = *first[1];
    EXPECT_EQ(two.wifiBand(), 0u);
    EXPECT_EQ(two.rssi(), -96.0);
    // ChannelWidth is NULL in this row, and 20 is the width assumed then.
    EXPECT_EQ(two.frequencyWidth(), 20u);
    EXPECT_EQ(two.phyModes(), (QList<qint64> { 0 }));
    // ActiveScansData has a row for the other BSSID at this point only, so its speeds must not
    // spread to this network.
    EXPECT_EQ(two.downloadSpeed(), std::nullopt);
    EXPECT_EQ(scanOf(points[1])->scanResultArray()[0]->rssi(), -96.0);
    // Each point keeps its own Time, here one minute after the first point's.
    EXPECT_EQ(scanOf(points[1])->scanDate(), utc(2019, 5, 2, 9, 2, 0));

    // Zone dates come from the snapshots when the row has none.
    EXPECT_TRUE(floor->timeCreated().isValid());
}

TEST(OlderSchemaReader, MiddleColumnSetsKeepTheirIdentifiers)
{
    auto file = oldFile({
        "CREATE TABLE SurveyData (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, Description text, Version integer, "
        "Author text, OS text, AppVersion text, TimeCreated datetime, TimeModified datetime, ProjectGuid text)",
        "CREATE TABLE Zones (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, MapId integer, Scale real, Description text, "
        "ScanDiameterCm real, SurveyId integer, ZoneGuid text, MapGuid text)",
        "CREATE TABLE Snapshots (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ZoneId integer, Name text, Description text, "
        "Merged integer, Time datetime, SnapshotGuid text)",
        "CREATE TABLE WlanNetworks (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ScanPointId integer, BSSID text, SSID text, "
        "RSSI real, Noise real, ChannelPrimary integer, ChannelCenter integer, ChannelWidth text, ieData blob, IBSS boolean, "
        "PHYModes text, SecurityMode text, WiFiBand INTEGER)",
        "INSERT INTO SurveyData (Name, Description, Version, TimeCreated, TimeModified, ProjectGuid) "
        "VALUES ('Mid', 'm', 5, '2021-01-01 00:00:00', '', 'PG')",
        "INSERT INTO Maps (OriginalName, PngName) VALUES ('Missing.pdf', 'Plan.png')",
        "INSERT INTO Zones (Name, MapId, Scale, ScanDiameterCm, SurveyId, ZoneGuid, MapGuid) VALUES ('Z', 1, 4, 100, 1, 'ZG', 'MG')",
        "INSERT INTO Snapshots (ZoneId, Name, Merged, Time, SnapshotGuid) VALUES (1, 'S', 1, '2021-01-02 00:00:00', 'SG')",
        "INSERT INTO ScanPoints (x, y, SnapId, SnapPathNum, Time) VALUES (1, 1, 1, 1, '2021-01-02 00:05:00')",
        "INSERT INTO WlanNetworks (ScanPointId, BSSID, SSID, RSSI, Noise, ChannelPrimary, ChannelCenter, ChannelWidth, IBSS, "
        "PHYModes, SecurityMode, WiFiBand) VALUES (1, '00:11:22:33:44:55', 'Six', -60, -95, 5, 7, 'MHZ_320', 0, 'ax', '', 2)",
    });
    auto project = BriskenSurveyProjectData::create();
    ASSERT_TRUE(project->loadProjectFromPath(file->folder())) << project->lastErrStr().toStdString();
    EXPECT_EQ(project->projectGuid(), "PG");
    // No modification time stored: the creation time stands in.
    EXPECT_EQ(project->timeModified(), utc(2021, 1, 1, 0, 0, 0));
    // MapGuid is stored, so no identifier has to be made up. In the oldest files it is absent, and
    // a save is asked for to keep the new one.
    EXPECT_FALSE(project->needResave());
    const auto zone = project->zoneWithName("Z");
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->zoneGuid(), "ZG");
    EXPECT_EQ(zone->mapGuid(), "MG");
    // The PDF named first is missing; the PNG stands in.
    EXPECT_EQ(zone->mapImage()->pixelSize(), QSize(50, 40));
    const auto snapshot = zone->snapshotWithName("S");
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->snapshotGuid(), "SG");
    EXPECT_EQ(snapshot->date(), utc(2021, 1, 2, 0, 0, 0));
    // The only point has SnapPathNum 1, so path 0 exists but is empty. Snapshot paths keep their
    // numbers as positions, unlike crop paths, where gaps are closed.
    EXPECT_EQ(snapshot->pathsCount(), 2u);
    const auto network = scanOf(snapshot->dataPointsForPathWithNum(1)->front())->scanResultArray().front();
    // The stored band wins over the channel: a low primary channel such as 5 doesn't tell this
    // band from the one that channel 11 gave above.
    EXPECT_EQ(network->wifiBand(), 2u);
    EXPECT_EQ(network->frequencyWidth(), 320u);
}

// All needed tables are there but hold only the project row. That is a valid project, in contrast
// to the absent tables and rows of the next test.
TEST(OlderSchemaReader, DatabaseWithoutZonesIsAnEmptyProject)
{
    auto file = oldFile({
        "CREATE TABLE SurveyData (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, Description text, Version integer, "
        "Author text, OS text, AppVersion text, TimeCreated datetime, TimeModified datetime)",
        "CREATE TABLE Zones (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, MapId integer, Scale real, Description text, "
        "ScanDiameterCm real, SurveyId integer)",
        "CREATE TABLE Snapshots (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ZoneId integer, Name text, Description text, "
        "Merged integer, Time datetime)",
        "INSERT INTO SurveyData (Name, Version) VALUES ('Nothing', 6)",
    });
    auto project = BriskenSurveyProjectData::create();
    ASSERT_TRUE(project->loadProjectFromPath(file->folder())) << project->lastErrStr().toStdString();
    // A project has one building even when it has no zone to put in it.
    ASSERT_EQ(project->buildings().size(), 1);
    EXPECT_TRUE(project->allZones().isEmpty());
    // An absent creation time is "now".
    EXPECT_TRUE(project->timeCreated().isValid());
}

// Loads that have to return false and leave a message, from a database without its first table to
// a folder without a database.
TEST(OlderSchemaReader, MissingTablesAndRowsAreFailures)
{
    struct Case {
        const char* label;
        std::vector<const char*> statements;
        bool messageExpected;
    };
    // The cases go one step deeper each time: no SurveyData at all, then the table without a row,
    // then a zone whose MapId 42 matches no row in Maps.
    const std::vector<Case> cases = {
        { "no SurveyData table", {}, true },
        { "no project row",
          { "CREATE TABLE SurveyData (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, Description text, Version integer, "
            "Author text, TimeCreated datetime, TimeModified datetime)" },
          true },
        { "no Maps row",
          { "CREATE TABLE SurveyData (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, Description text, Version integer, "
            "Author text, TimeCreated datetime, TimeModified datetime)",
            "CREATE TABLE Zones (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, MapId integer, Scale real, "
            "Description text, ScanDiameterCm real, SurveyId integer)",
            "INSERT INTO SurveyData (Name, Version) VALUES ('P', 6)",
            "INSERT INTO Zones (Name, MapId, Scale, SurveyId) VALUES ('Z', 42, 1, 1)" },
          true },
    };
    for (const Case& c : cases) {
        auto file = oldFile(c.statements);
        // A new project for each case, so that a message left by one failure can't pass for the
        // next one's.
        auto project = BriskenSurveyProjectData::create();
        EXPECT_FALSE(project->loadProjectFromPath(file->folder())) << c.label;
        EXPECT_EQ(!project->lastErrStr().isEmpty(), c.messageExpected) << c.label;
    }
    auto project = BriskenSurveyProjectData::create();
    QTemporaryDir empty;
    // The folder exists but holds no database; the second call names a folder that doesn't exist.
    // Only its result is checked, as this object already carries a message from the first call.
    EXPECT_FALSE(project->loadProjectFromPath(empty.path()));
    EXPECT_FALSE(project->lastErrStr().isEmpty());
    EXPECT_FALSE(project->loadProjectFromPath(empty.filePath("none")));
}

TEST(OlderSchemaReader, AQueryThatCannotBePreparedReportsItsOwnTable)
{
    // Each file lacks a table the load needs and, besides, a later table the reader can do
    // without: the message must name the table that stopped the load.
    const std::vector<const char*> base = withOldestTables({
        "INSERT INTO SurveyData (Name, Version) VALUES ('P', 6)",
        "INSERT INTO Maps (OriginalName, PngName) VALUES ('Plan.png', 'Plan.png')",
        "INSERT INTO Zones (Name, MapId, Scale, SurveyId) VALUES ('Z', 1, 1, 1)",
        "INSERT INTO Snapshots (ZoneId, Name, Merged, Time) VALUES (1, 'S', 0, '2020-01-01 00:00:00')",
        "INSERT INTO ScanPoints (x, y, SnapId, SnapPathNum, Time) VALUES (1, 1, 1, 0, '2020-01-01 00:00:00')",
    });
    struct Case {
        // The table whose absence has to end the load, and the name expected in the message.
        const char* missing;
        // Dropped as well, so that a later query fails too and could overwrite the first message
        // if the load went on.
        const char* alsoMissing;
    };
    const Case cases[] = {
        { "Maps", "ManualAccessPointPosition" },
        { "ScanPoints", "ActiveScansData" },
        { "SelectedNetworks", "GroupsItems" },
    };
    for (const Case& c : cases) {
        // Each case starts from its own copy; otherwise the DROP statements of one case would run
        // again in the next.
        std::vector<const char*> statements = base;
        // The list below holds bare pointers into these two arrays, so they are named variables
        // that last until oldFile has run the statements. A temporary would be gone by then.
        const QByteArray dropMissing = QByteArray("DROP TABLE ") + c.missing;
        const QByteArray dropAlso = QByteArray("DROP TABLE ") + c.alsoMissing;
        statements.push_back(dropMissing.constData());
        statements.push_back(dropAlso.constData());
        auto file = oldFile(statements);
        auto project = BriskenSurveyProjectData::create();
        EXPECT_FALSE(project->loadProjectFromPath(file->folder())) << c.missing;
        // The whole text is compared. For the first case it must be "no such table: Maps"; a
        // message fetched after a later query had failed would name ManualAccessPointPosition.
        EXPECT_EQ(project->lastErrStr(), QStringLiteral("no such table: %1").arg(QString::fromLatin1(c.missing))) << c.missing;
    }
}

// Values at the edge of what the columns can hold: path numbers far beyond any real count, and a
// marker with no signal stored.
TEST(OlderSchemaReader, AbsurdCropPathNumbersAndAMarkerWithoutSignal)
{
    // The three numbers fail in different ways if handled carelessly. A list sized by 2147483647
    // would need billions of entries; 4294967296 is 2^32 and becomes 0 when cut to 32 bits;
    // 9223372036854775807 is the largest 64-bit value, so adding one to it overflows.
    auto file = oldFile(withOldestTables({
        "INSERT INTO SurveyData (Name, Version) VALUES ('P', 6)",
        "INSERT INTO Maps (OriginalName, PngName) VALUES ('Plan.png', 'Plan.png')",
        "INSERT INTO Zones (Name, MapId, Scale, SurveyId) VALUES ('Z', 1, 1, 1)",
        "INSERT INTO Snapshots (ZoneId, Name, Merged, Time) VALUES (1, 'S', 0, '2020-01-01 00:00:00')",
        // One real outline and three rows whose numbers no file of this size can hold.
        "INSERT INTO PathPoints (x, y, ZoneId, PathNum) VALUES (0, 0, 1, 0), (4, 0, 1, 0), (4, 4, 1, 0), "
        "(7, 7, 1, 2147483647), (8, 8, 1, 4294967296), (9, 9, 1, 9223372036854775807)",
        // Markers placed by hand: one with its strongest signal, one without (NULL).
        "INSERT INTO ManualAccessPointPosition (BSSID, x, y, maxRSSI, SnapId) VALUES "
        "('00:11:22:33:44:55', 1, 2, -40, 1), ('00:11:22:33:44:66', 3, 4, NULL, 1)",
    }));
    auto project = BriskenSurveyProjectData::create();
    ASSERT_TRUE(project->loadProjectFromPath(file->folder())) << project->lastErrStr().toStdString();
    const auto zone = project->zoneWithName("Z");
    ASSERT_TRUE(zone);
    ASSERT_TRUE(zone->cropPaths());
    ASSERT_EQ(zone->cropPaths()->size(), 1);
    // Still three points: had 4294967296 been cut to 0, the point (8,8) would have joined this
    // outline as a fourth.
    EXPECT_EQ(zone->cropPaths()->at(0)->pointsCount(), 3);

    const auto markers = zone->snapshotWithName("S")->apManualPositionDictionary();
    ASSERT_TRUE(markers);
    const auto measured = markers->value("00:11:22:33:44:55");
    const auto unmeasured = markers->value("00:11:22:33:44:66");
    ASSERT_TRUE(measured && unmeasured);
    EXPECT_EQ(WSMathNumber::numberFromValue(measured->value()), -40.0);
    // No signal was ever measured there: the marker stays a marker, not a 0 dBm reading.
    EXPECT_EQ(unmeasured->x(), 3.0);
    // This differs from a network's RSSI, where NULL becomes -96: a marker without a signal gives
    // no value at all.
    EXPECT_EQ(WSMathNumber::numberFromValue(unmeasured->value()), std::nullopt);
}

// A project that counts how often its read asks whether it was cancelled: the read's own clock.
// At the look numbered `pauseAt` the read waits until another thread has cancelled it.
class CountedReadProject : public BriskenSurveyProjectData {
public:
    // Made as BriskenSurveyProjectData::create makes a project.
    static std::shared_ptr<CountedReadProject> create()
    {
        // The base class's create makes a base object, whose isCanceled wouldn't count. The
        // building is added here because the constructor alone doesn't do it.
        auto project = std::make_shared<CountedReadProject>();
        project->addInitialBuilding();
        return project;
    }
    bool isCanceled() const override
    {
        // The count is raised first, so looks are numbered from 1 and a pauseAt of 0 never
        // matches: such a project only counts.
        const int look = ++looks;
        if (look == pauseAt) {
            // Set before the wait, since the other thread cancels only once it sees this flag. The
            // other way round, each thread would wait for the other.
            paused = true;
            // The base version is named outright; a plain call would come back to this override
            // and count looks of its own.
            brisken_test::waitUntil([this] { return BriskenSurveyProjectData::isCanceled(); });
        }
        // Asked again after the wait, so the very look that paused already reports the cancel to
        // the read.
        return BriskenSurveyProjectData::isCanceled();
    }
    // Mutable because isCanceled is const, atomic because the test's thread reads it while the
    // read runs on another.
    mutable std::atomic<int> looks{0};
    mutable std::atomic<bool> paused{false};
    // A plain int is enough: it is set before the reading thread starts and not changed
    // afterwards.
    int pauseAt = 0;
};

TEST(OlderSchemaReader, ACancelInTheMiddleOfALongLoopStopsTheRead)
{
    // Each file spends nearly all of its reading time in one loop: the networks of one point,
    // the points of one snapshot, or the zones of the project. A cancel that comes while that loop
    // runs must end the read there, with no message, instead of after the loop (when nothing
    // would check any more and the read would report success).
    const std::vector<const char*> base = withOldestTables({
        "CREATE TABLE WlanNetworks (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ScanPointId integer, BSSID text, SSID text, "
        "RSSI real, Noise real, ChannelPrimary integer, ChannelCenter integer, ChannelWidth text, ieData blob, IBSS boolean, "
        "PHYModes text, SecurityMode text, WiFiBand integer)",
        "INSERT INTO SurveyData (Name, Version) VALUES ('Long', 6)",
        "INSERT INTO Maps (OriginalName, PngName) VALUES ('Plan.png', 'Plan.png')",
    });
    struct Case {
        const char* loop;
        std::vector<const char*> statements;
    };
    // Recursive queries make the rows inside SQLite: 20000 networks, 6000 points or 400 zones. The
    // networks need distinct BSSIDs, so i is spread over the last four parts: i = 300 gives 300 /
    // 256 = 1 and 300 % 256 = 44, hence 00:11:00:00:01:2C. The points fill a grid of 50 by 40
    // positions, which repeats after 2000 rows.
    const std::vector<Case> cases = {
        { "networks",
          { "INSERT INTO Zones (Name, MapId, Scale, SurveyId) VALUES ('Z', 1, 1, 1)",
            "INSERT INTO Snapshots (ZoneId, Name, Merged, Time) VALUES (1, 'S', 0, '2020-01-01 00:00:00')",
            "INSERT INTO ScanPoints (x, y, SnapId, SnapPathNum, Time) VALUES (1, 1, 1, 0, '2020-01-01 00:00:00')",
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO WlanNetworks (ScanPointId, BSSID, SSID, RSSI, Noise, ChannelPrimary, ChannelCenter, ChannelWidth, IBSS, "
            "PHYModes, SecurityMode, WiFiBand) SELECT 1, printf('00:11:%02X:%02X:%02X:%02X', i / 16777216 % 256, i / 65536 % 256, "
            "i / 256 % 256, i % 256), 'Net', -60, -95, 6, 6, 'MHZ_20', 0, 'n', '[Open]', 0 FROM n" } },
        { "points",
          { "INSERT INTO Zones (Name, MapId, Scale, SurveyId) VALUES ('Z', 1, 1, 1)",
            "INSERT INTO Snapshots (ZoneId, Name, Merged, Time) VALUES (1, 'S', 0, '2020-01-01 00:00:00')",
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
            "INSERT INTO ScanPoints (x, y, SnapId, SnapPathNum, Time) SELECT i % 50, i / 50 % 40, 1, 0, '2020-01-01 00:00:00' FROM n" } },
        { "zones",
          { "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
            "INSERT INTO Zones (Name, MapId, Scale, SurveyId) SELECT 'Zone ' || i, 1, 1, 1 FROM n" } },
    };
    for (const Case& c : cases) {
        std::vector<const char*> statements = base;
        statements.insert(statements.end(), c.statements.begin(), c.statements.end());
        auto file = oldFile(statements);

        // A first read without a pause proves that the file loads and measures how many looks a
        // whole read takes. The pause of the second read is derived from that number, so it needs
        // no fixed count or timing.
        auto whole = CountedReadProject::create();
        ASSERT_TRUE(whole->loadProjectFromPath(file->folder())) << c.loop << ": " << whole->lastErrStr().toStdString();
        const int full = whole->looks.load();
        // The loop looks at every step: hundreds of times at least.
        EXPECT_GT(full, 300) << c.loop;

        auto project = CountedReadProject::create();
        // Halfway through the read: well inside the loop, which takes nearly all of its steps.
        project->pauseAt = full / 2;
        // The cancelled load has to clear this text. On a new project the message would be null
        // anyway, and the check below would prove nothing.
        project->setLastErrStr(QStringLiteral("stale"));
        bool loaded = true;
        // The read pauses inside isCanceled, so it needs a thread of its own while this one
        // cancels. It writes `loaded` through a reference; the value may be read only after join.
        std::thread reading([&] { loaded = project->loadProjectFromPath(file->folder()); });
        // Kept for later instead of asserted at once: leaving the test before join would destroy a
        // running std::thread, which ends the whole program. The cancel below is sent in either
        // case, so that the read can finish.
        const bool paused = brisken_test::waitUntil([&] { return project->paused.load(); });
        project->cancelLoadProject();
        reading.join();
        ASSERT_TRUE(paused) << c.loop;
        EXPECT_FALSE(loaded) << c.loop << " (a whole read looks " << full << " times)";
        // Null, not merely empty: a cancel is no error and leaves no message behind.
        EXPECT_TRUE(project->lastErrStr().isNull()) << c.loop;
        // The read ends where the cancel came, not after the loop.
        EXPECT_LT(project->looks.load(), project->pauseAt + 10) << c.loop << " (a whole read looks " << full << " times)";
    }
}
