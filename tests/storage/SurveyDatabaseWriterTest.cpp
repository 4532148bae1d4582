// The database a save writes: its exact schema, the rows of awkward values, and that saving what
// was opened writes the same rows again.
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace storagetest;

namespace {

// Owns the temporary directory, so both paths are good only while this object lives. The folder
// stays empty when the save fails.
struct SavedProject {
    QTemporaryDir dir;
    QString container;
    QString folder;
    QString db() const { return folder + "/database.db3"; }
};

// Saves through the public container route and unpacks the result, so a test sees what really lies
// in the file and not what the project holds in memory.
std::unique_ptr<SavedProject> save(const BriskenSurveyProjectDataPtr& project, const QString& name = "p.brisku")
{
    auto saved = std::make_unique<SavedProject>();
    saved->container = saved->dir.filePath(name);
    if (!project->saveProjectToPath(saved->container)) {
        // ASSERT macros need a void function, so the failure is recorded and a usable object still
        // returned; callers dereference it without a check.
        ADD_FAILURE() << "save failed: " << project->lastErrStr().toStdString();
        return saved;
    }
    // Unpacked beside the container, so both vanish together with the temporary directory.
    saved->folder = unpack(saved->container, saved->dir.path());
    return saved;
}

// Picks one table's rows from a dump and strips the table name, which makes _id the first field.
QStringList rowsOf(const QStringList& rows, const QString& table)
{
    QStringList result;
    for (const QString& row : rows) {
        // The bar belongs to the match: without it "Groups" would also pick up the rows of
        // GroupsItems, and "ActiveScans" those of ActiveScansData.
        if (row.startsWith(table + "|"))
            result << row.mid(table.size() + 1);
    }
    return result;
}

} // namespace

// Rebuilds a compact description of each table from SQLite's own catalogue and compares the whole
// list, so an added, missing, renamed or moved column fails it.
TEST(SurveyDatabaseWriter, SchemaIsExactlyVersionSix)
{
    auto saved = save(trickyProject());
    BriskenSqliteDatabase db;
    ASSERT_TRUE(db.openReadOnly(saved->db()));

    // Tables and their columns, in creation order; other tools read these files.
    const QStringList expectedTables = {
        "SurveyData(_id integer,Name text,Description text,Version integer,Author text,OS text,AppVersion text,"
        "TimeCreated datetime=CURRENT_TIMESTAMP,TimeModified datetime=CURRENT_TIMESTAMP,ProjectGuid text)",
        "Maps(_id integer,OriginalName text,PngName text,Data blob)",
        "Zones(_id integer,Name text,MapId integer,Scale real,Description text,ScanDiameterCm real,SurveyId integer,"
        "ZoneGuid text,MapGuid text,TimeCreated datetime=CURRENT_TIMESTAMP,TimeModified datetime=CURRENT_TIMESTAMP)",
        "Snapshots(_id integer,ZoneId integer,Name text,Description text,Merged integer,TimeCreated datetime=CURRENT_TIMESTAMP,"
        "SnapshotGuid text,TimeModified datetime=CURRENT_TIMESTAMP)",
        "ScanPoints(_id integer,x real,y real,SnapId integer,SnapPathNum integer,Time datetime=CURRENT_TIMESTAMP)",
        "WlanNetworks(_id integer,ScanPointId integer,BSSID text,SSID text,RSSI real,Noise real,ChannelPrimary integer,"
        "ChannelCenter integer,ChannelWidth text,ieData blob,IBSS boolean,PHYModes text,SecurityMode text,WiFiBand integer)",
        "Aliases(_id integer,BSSID text,Alias text,SnapId integer)",
        "Groups(_id integer,GroupName text,SnapId integer)",
        "GroupsItems(_id integer,BSSID text,GroupId integer)",
        "SelectedNetworks(_id integer,BSSID text,SnapId integer)",
        "ActiveScans(_id integer,SSID text,SnapId integer)",
        "ActiveScansData(_id integer,ScanPointId integer,SSID text,BSSID text,DownloadSpeed real,UploadSpeed real,"
        "WirelessTransmitRate real,IperfTCPDownloadSpeed real,IperfTCPUploadSpeed real,IperfUDPDownloadSpeed real,"
        "IperfUDPUploadSpeed real,IperfUDPJitter real,IperfUDPDownloadRate real,IperfUDPUploadRate real)",
        "HiddenNetworks(_id integer,SnapId integer,SSID text)",
        "ManualAccessPointPosition(_id integer,BSSID text,x real,y real,maxRSSI real,SnapId integer)",
        "PathPoints(_id integer,x real,y real,ZoneId integer,PathNum integer)",
    };
    QStringList tables;
    // New entries of sqlite_master get rising rowids, so this order is the order in which the
    // tables were created.
    BriskenSqliteStatement master(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' ORDER BY rowid");
    while (master.step() == BriskenSqliteStatement::StepResult::Row) {
        const QString table = master.columnText(0);
        BriskenSqliteStatement info(db, "SELECT name, type, dflt_value, pk FROM pragma_table_info(?)");
        info.bindText(1, table);
        QStringList columns;
        while (info.step() == BriskenSqliteStatement::StepResult::Row) {
            // The type is lowered, which leaves its letter case out of the comparison; column
            // names must match exactly.
            QString column = info.columnText(0) + " " + info.columnText(1).toLower();
            // Only a column with a declared default gets the "=" part: "TimeCreated
            // datetime=CURRENT_TIMESTAMP" beside "Name text".
            if (!info.isNull(2))
                column += "=" + info.columnText(2);
            columns << column;
        }
        tables << table + "(" + columns.join(",") + ")";
    }
    EXPECT_EQ(tables, expectedTables);

    // The key column, the references with their cascade, and the two indexes.
    BriskenSqliteStatement sql(db, "SELECT sql FROM sqlite_master WHERE name = 'Zones'");
    // AUTOINCREMENT and the cascade do not show in the column list above, so they are looked for
    // in the stored CREATE text. That text is kept as written, so spacing counts as well.
    ASSERT_EQ(sql.step(), BriskenSqliteStatement::StepResult::Row);
    EXPECT_TRUE(sql.columnText(0).contains("_id integer PRIMARY KEY AUTOINCREMENT NOT NULL"));
    EXPECT_TRUE(sql.columnText(0).contains("MapId integer REFERENCES Maps(_id) ON DELETE CASCADE"));
    QStringList indexes;
    // Indexes that SQLite makes by itself for constraints have a NULL sql and are left out.
    BriskenSqliteStatement index(db, "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid");
    while (index.step() == BriskenSqliteStatement::StepResult::Row) {
        // The columns come in key order, which matters for the index on ScanPointId and BSSID: it
        // serves lookups by point, alone or with the BSSID.
        BriskenSqliteStatement columns(db, "SELECT name FROM pragma_index_info(?)");
        columns.bindText(1, index.columnText(0));
        QStringList names;
        while (columns.step() == BriskenSqliteStatement::StepResult::Row)
            names << columns.columnText(0);
        indexes << index.columnText(0) + " ON " + index.columnText(1) + "(" + names.join(",") + ")";
    }
    EXPECT_EQ(indexes, (QStringList { "WlanNetworksScanPoint ON WlanNetworks(ScanPointId)",
                                      "ActiveScansDataPointBSSID ON ActiveScansData(ScanPointId,BSSID)" }));
}

// Checks the rows that trickyProject() must turn into. The ids are spelled out, so adding or
// reordering anything in that fixture changes the expectations here.
TEST(SurveyDatabaseWriter, AwkwardValuesAreStoredAsTheFileFormatWantsThem)
{
    auto saved = save(trickyProject());
    const QStringList rows = dumpRows(saved->db());

    const QStringList project = rowsOf(rows, "SurveyData");
    ASSERT_EQ(project.size(), 1);
    // Field 0 is _id. The fields 5, 6 and 8 (OS, AppVersion and TimeModified) are not compared;
    // the last is stamped anew by each save.
    const QStringList fields = project.first().split('|');
    EXPECT_EQ(fields.value(1), "Office'North'");   // tab gone, one quote each
    EXPECT_EQ(fields.value(2), "two\nlines");      // line break kept
    EXPECT_EQ(fields.value(3), "6");
    EXPECT_EQ(fields.value(4), "Brisken for Mac");
    EXPECT_EQ(fields.value(7), "2024-03-01 08:00:00");
    EXPECT_EQ(fields.value(9), "PROJECT-GUID");

    // _id|Name|MapId|Scale|Description|ScanDiameterCm|SurveyId|ZoneGuid|MapGuid|TimeCreated|TimeModified
    EXPECT_EQ(rowsOf(rows, "Zones"),
              QStringList { "1|Ground|1|25.0||120.0|1|ZONE-Ground|MAP-Ground|2024-03-01 08:00:00|2024-03-01 11:00:00" });
    // _id|ZoneId|Name|Description|Merged|TimeCreated|SnapshotGuid|TimeModified: the creation
    // time is the snapshot's date, the modification time its own.
    EXPECT_EQ(rowsOf(rows, "Snapshots"),
              QStringList { "1|1|Walk|first 'walk'|0|2024-03-01 10:00:00|SNAP-1|2024-03-01 11:00:00" });
    // Aliases are set on the project and not on a snapshot, so SnapId stays NULL.
    EXPECT_EQ(rowsOf(rows, "Aliases"), QStringList { "1|AA:BB:CC:00:00:01|Lobby AP|<null>" });
    // Both names come from the zone's name. Data is NULL because the image lies as a file in the
    // Maps folder.
    EXPECT_EQ(rowsOf(rows, "Maps"), QStringList { "1|Ground.png|Ground.png|<null>" });
    // The empty crop path keeps its number: the outline is path 1.
    EXPECT_EQ(rowsOf(rows, "PathPoints"),
              (QStringList { "1|0.5|0.5|1|1", "2|2.0|0.5|1|1", "3|2.0|1.5|1|1" }));
    // Only the connected network is tested: a single row with no SSID.
    EXPECT_EQ(rowsOf(rows, "ActiveScans"), QStringList { "1|<null>|1" });
    EXPECT_EQ(rowsOf(rows, "SelectedNetworks"), QStringList { "1|AA:BB:CC:00:00:01|1" });
    EXPECT_EQ(rowsOf(rows, "Groups"), QStringList { "1|Mine|1" });
    // Both members refer to group 1, the id of "Mine" in the row checked before.
    EXPECT_EQ(rowsOf(rows, "GroupsItems"), (QStringList { "1|AA:BB:CC:00:00:01|1", "2|AA:BB:CC:00:00:02|1" }));
    // The -41.0 is the number carried by the point as its value; it lands in maxRSSI.
    EXPECT_EQ(rowsOf(rows, "ManualAccessPointPosition"), QStringList { "1|AA:BB:CC:00:00:01|1.0|1.25|-41.0|1" });
    EXPECT_EQ(rowsOf(rows, "HiddenNetworks"), QStringList());

    const QStringList networks = rowsOf(rows, "WlanNetworks");
    // Two networks at the first point and one at each of the other two. This stops the test before
    // the indexing below could run past the end.
    ASSERT_EQ(networks.size(), 4);
    // _id|point|BSSID|SSID|RSSI|Noise|primary|center|width|ie|IBSS|PHY|security|band
    EXPECT_EQ(networks[0], "1|1|AA:BB:CC:00:00:01|Tabbed|-48.0|-92.0|36|36|MHZ_320|<null>|0|ac/ax|[WPA2 Personal]|1");
    // The missing RSSI appears as -96.0, the width without a text as MHZ_20, and the ie bytes as
    // the hex they were built from.
    EXPECT_EQ(networks[1], "2|1|AA:BB:CC:00:00:02|Quote's|-96.0|-92.0|6|6|MHZ_20|dd0400112233|0|g/n|[WPA2 Personal]|0");
    // The bars on both sides make the whole field match, not just a part of a longer width text.
    EXPECT_TRUE(networks[2].contains("|MHZ_160|"));
    EXPECT_TRUE(networks[3].contains("|MHZ_40|"));

    // Download speed alone: one row, the nine other values NULL; no row for untested networks.
    EXPECT_EQ(rowsOf(rows, "ActiveScansData"),
              QStringList { "1|1|Tabbed|AA:BB:CC:00:00:01|12.5|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>" });

    const QStringList points = rowsOf(rows, "ScanPoints");
    EXPECT_EQ(points, (QStringList { "1|0.5|0.5|1|0|2024-03-01 10:00:00", "2|1.5|0.5|1|0|2024-03-01 10:01:00",
                                     "3|1.0|1.5|1|0|2024-03-01 10:02:00" }));
}

// A round trip: the rows of a project built in memory are compared with those of the same project
// after it was opened from its file and saved again.
TEST(SurveyDatabaseWriter, SaveOpenSaveWritesTheSameRows)
{
    auto project = trickyProject();
    // Reading drops empty crop paths (and so renumbers the rest): keep only the outline here.
    auto crop = project->zoneWithName("Ground")->cropPaths();
    project->zoneWithName("Ground")->setCropPaths(BriskenSurveyZone::PathList { crop->last() });
    auto first = save(project);
    auto reopened = BriskenSurveyProjectData::create();
    ASSERT_TRUE(reopened->loadProjectFromFileOnPath(first->container)) << reopened->lastErrStr().toStdString();
    // Saved from the reopened object into its own temporary directory, so the first result stays
    // in place for comparison.
    auto second = save(reopened);
    // The save stamps the project with the time of saving; everything else must survive.
    const QStringList skip { "SurveyData.TimeModified" };
    // Only the project's own time is left out; the modification times of zones and snapshots have
    // to come through unchanged.
    const QStringList before = dumpRows(first->db(), skip);
    const QStringList after = dumpRows(second->db(), skip);
    EXPECT_EQ(after, before);
    // The fixture yields 22 rows. The bound keeps two nearly empty dumps, such as a single error
    // row each, from passing as equal.
    EXPECT_GT(before.size(), 20);
    // Two missing or empty files would also be equal, so the first map has to have content before
    // the bytes are compared.
    EXPECT_EQ(readAll(first->folder + "/Maps/Ground.png").isEmpty(), false);
    EXPECT_EQ(readAll(second->folder + "/Maps/Ground.png"), readAll(first->folder + "/Maps/Ground.png"));
}

// With no zones there is nothing to hang maps, snapshots or points on, yet the alias must still be
// written because it belongs to the project.
TEST(SurveyDatabaseWriter, AProjectWithoutZonesWritesItsRowAndAliases)
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName("Empty");
    project->setAliasForBSSID("Desk", "00:11:22:33:44:55");
    auto saved = save(project);
    const QStringList rows = dumpRows(saved->db());
    EXPECT_EQ(rowsOf(rows, "SurveyData").size(), 1);
    EXPECT_EQ(rowsOf(rows, "Aliases"), QStringList { "1|00:11:22:33:44:55|Desk|<null>" });
    EXPECT_EQ(rowsOf(rows, "Zones"), QStringList());
    // Asked of the object in memory, not of the file: after a successful save the project reports
    // version 6 as well.
    EXPECT_EQ(project->projectVersion(), 6u);
}

// Characters that cannot stay in a file name become "-", so both names turn into "A-B" and the
// second one takes the suffix " 1".
TEST(SurveyDatabaseWriter, ZoneNamesBecomeDistinctMapFileNames)
{
    auto project = BriskenSurveyProjectData::create();
    // Names the editor refuses can still come from older files; the building takes them as they are.
    project->buildings().first()->addZone(zone("A/B"));
    project->buildings().first()->addZone(zone("A:B"));
    auto saved = save(project);
    const QStringList rows = dumpRows(saved->db());
    EXPECT_EQ(rowsOf(rows, "Maps"), (QStringList { "1|A-B.png|A-B.png|<null>", "2|A-B 1.png|A-B 1.png|<null>" }));
    // The rows alone would not prove it: a file has to exist under each name, or one map could
    // have overwritten the other.
    EXPECT_TRUE(QFileInfo(saved->folder + "/Maps/A-B.png").isFile());
    EXPECT_TRUE(QFileInfo(saved->folder + "/Maps/A-B 1.png").isFile());
}

TEST(SurveyDatabaseWriter, MapFilesAreNamedAsTheirRowsSayEvenForControlCharacters)
{
    // The Maps row stores its names without control characters; the files on disk must carry
    // exactly those names, or the project cannot find its maps when it is opened again.
    auto project = BriskenSurveyProjectData::create();
    // Once its tab is removed this name equals the next one, so the clash shows only after
    // cleaning: the first zone gets Tabbed.png and the second Tabbed 1.png.
    project->buildings().first()->addZone(zone("Tab\tbed"));
    project->buildings().first()->addZone(zone("Tabbed"));
    project->buildings().first()->addZone(zone(QStringLiteral("Bell\u0007")));
    // A vertical tab is kept by the cleaning as a line break, so it is replaced like one.
    project->buildings().first()->addZone(zone(QStringLiteral("Up\vDown")));
    auto saved = save(project);
    EXPECT_EQ(rowsOf(dumpRows(saved->db()), "Maps"),
              (QStringList { "1|Tabbed.png|Tabbed.png|<null>", "2|Tabbed 1.png|Tabbed 1.png|<null>", "3|Bell.png|Bell.png|<null>",
                             "4|Up-Down.png|Up-Down.png|<null>" }));
    // Listed by name and not in zone order. "Tabbed 1.png" comes before "Tabbed.png" because a
    // space sorts before a dot.
    EXPECT_EQ(QDir(saved->folder + "/Maps").entryList(QDir::Files, QDir::Name),
              (QStringList { "Bell.png", "Tabbed 1.png", "Tabbed.png", "Up-Down.png" }));

    auto reopened = BriskenSurveyProjectData::create();
    ASSERT_TRUE(reopened->loadProjectFromFileOnPath(saved->container)) << reopened->lastErrStr().toStdString();
    // Zone names are made distinct separately from file names: the second zone reopens as "Tabbed
    // 2" although its map is "Tabbed 1.png". The vertical tab survives in the zone name and is
    // replaced only in the file name.
    EXPECT_EQ(reopened->zonesNames(), (QStringList { "Tabbed", "Tabbed 2", "Bell", QStringLiteral("Up\vDown") }));
}

// A PDF map takes two files: OriginalName names the source and PngName the rendered picture, while
// a bitmap map has the same name in both columns.
TEST(SurveyDatabaseWriter, APdfMapKeepsItsSourceBesideThePng)
{
    auto project = BriskenSurveyProjectData::create();
    project->addZone(zone("Plan", BriskenMapImage::imageWithPdfData(brisken_test::makeTestPdf(QSizeF(200, 150)))));
    auto saved = save(project);
    EXPECT_EQ(rowsOf(dumpRows(saved->db()), "Maps"), QStringList { "1|Plan.pdf|Plan.png|<null>" });
    EXPECT_TRUE(readAll(saved->folder + "/Maps/Plan.pdf").startsWith("%PDF"));
    // QImage is null when the file is missing or cannot be decoded, so this proves a readable
    // picture and not just a file of that name.
    EXPECT_FALSE(QImage(saved->folder + "/Maps/Plan.png").isNull());

    auto reopened = BriskenSurveyProjectData::create();
    ASSERT_TRUE(reopened->loadProjectFromFileOnPath(saved->container)) << reopened->lastErrStr().toStdString();
    ASSERT_TRUE(reopened->zoneWithName("Plan"));
    // The reopened map has to come from the PDF; loading the PNG beside it would lose the source
    // at the next save.
    EXPECT_TRUE(reopened->zoneWithName("Plan")->mapImage()->isPdf());
}

TEST(SurveyDatabaseWriter, AnyRefusedInsertFailsTheWholeSaveAndLeavesNoRows)
{
    // Each table in turn refuses its inserts; the writer must fail with the database's message
    // and leave not one row of the attempt behind (aliases included: losing them is data loss).
    const char* tables[] = { "SurveyData", "Aliases", "Maps", "Zones", "PathPoints", "Snapshots", "SelectedNetworks",
                             "Groups", "GroupsItems", "ActiveScans", "ManualAccessPointPosition", "ScanPoints",
                             "WlanNetworks", "ActiveScansData" };
    // The fixture must put at least one row into each table listed, or its trigger never fires and
    // the save succeeds. HiddenNetworks is absent because the fixture writes nothing there.
    for (const char* table : tables) {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Maps");
        const QString db = dir.filePath("database.db3");
        auto project = trickyProject();
        // The schema is created as a separate step, which leaves room to add the trigger before
        // the first row is written.
        ASSERT_TRUE(project->createDBAtPath(db));
        {
            // The inner scope ends this connection before the project opens the same file for its
            // save.
            BriskenSqliteDatabase connection;
            ASSERT_TRUE(connection.open(db));
            // One arg() call fills both %1 markers. RAISE(ABORT) makes the insert fail with the
            // given text as the database's error message, for example "refused by Maps".
            const QString trigger = QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused by %1'); END")
                                        .arg(QString::fromLatin1(table));
            ASSERT_TRUE(connection.exec(trigger.toUtf8().constData()));
        }
        // A version other than 6 shows whether the failed save touched the project: it must still
        // be 5 afterwards.
        project->setProjectVersion(5);
        EXPECT_FALSE(project->saveProjectDataToDatabaseAtPath(db, dir.filePath("Maps"))) << table;
        // The exact text proves that the save failed at the intended table and that the database's
        // message reached the caller unchanged.
        EXPECT_EQ(project->lastErrStr(), QStringLiteral("refused by %1").arg(QString::fromLatin1(table))) << table;
        EXPECT_EQ(project->projectVersion(), 5u) << table;
        // For a late table such as ActiveScansData many rows were already inserted before the
        // refusal, and they must be gone too. A database that cannot be opened fails here as well,
        // since its dump has one row.
        EXPECT_EQ(dumpRows(db), QStringList()) << table;
    }
}
