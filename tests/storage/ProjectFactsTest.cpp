// Facts of project files for the project list, the migration of older files, and edits made on
// the file without opening the project.
#include "StorageTestSupport.h"

#include "BriskenLocalization.h"
#include "BriskenSurveySnapshotInfo.h"
#include "BriskenSurveyZoneInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace storagetest;

namespace {

// Checks how BriskenSurveyProjectData reads the facts of a project container, brings older
// databases up to date and edits names and descriptions without a full load. A test builds a
// container in the temporary folder, either from SQL statements or by saving a project, calls the
// static functions on its path, then compares bytes or unpacks the database and looks at its rows.
// Unchanged bytes stand for "nothing was written", so the bytes are read before the call under
// test. The application bundle path is shared by the whole process, so TearDown clears it after
// each test.
struct FactsFixture : ::testing::Test {
    QTemporaryDir dir;

    // The path is static state that outlives the fixture. Left set, it would still decide in the
    // next test which files are exempt from migration.
    void TearDown() override { BriskenSurveyProjectData::setApplicationBundlePath(QString()); }

    // A container holding a database made from `statements` and Maps/Plan.png.
    QString containerFromSql(const QString& name, const std::vector<const char*>& statements)
    {
        // The statements insert into Maps and ScanPoints without creating them, so
        // writeOldProjectFolder must have those tables ready before it runs the list. The name
        // gives both the folder and the container, for example five-src and five.brisku, so it has
        // to be unique within a test.
        const QString folder = dir.filePath(name + "-src");
        EXPECT_TRUE(writeOldProjectFolder(folder, statements));
        const QString path = dir.filePath(name + ".brisku");
        BriskenError error;
        EXPECT_TRUE(BriskenZipArchive::zipFolder(folder, path, &error));
        // Only the container stays behind, so the code under test cannot pick up the loose
        // database by accident.
        QDir(folder).removeRecursively();
        return path;
    }

    // Works on an unpacked copy and deletes it again, so a container can be dumped between two
    // edits without changing it. Each row is one string: the table name, then the column values in
    // table order, joined by "|".
    QStringList rowsIn(const QString& container, const QStringList& skip = {})
    {
        const QString folder = unpack(container, dir.path());
        const QStringList rows = dumpRows(folder + "/database.db3", skip);
        QDir(folder).removeRecursively();
        return rows;
    }

    QString savedTricky()
    {
        const QString path = dir.filePath("tricky.brisku");
        auto project = trickyProject();
        // The added snapshot has no points and is dated 1 February, a month before the walk of 1
        // March. That makes the zone's earliest date come from a creation date and its latest from
        // a scan point.
        auto empty = BriskenSurveyZoneSnapshot::create();
        empty->setName("Empty");
        empty->setDate(utc(2024, 2, 1, 7, 0, 0));
        project->zoneWithName("Ground")->addSnapshot(empty);
        EXPECT_TRUE(project->saveProjectToPath(path)) << project->lastErrStr().toStdString();
        return path;
    }
};

// An older file: project Version 5, zones with identifiers but without dates, snapshots with
// the creation time in Time.
const std::vector<const char*> kVersionFive = {
    "CREATE TABLE SurveyData (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, Description text, Version integer, "
    "Author text, OS text, AppVersion text, TimeCreated datetime, TimeModified datetime, ProjectGuid text)",
    "CREATE TABLE Zones (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, MapId integer, Scale real, Description text, "
    "ScanDiameterCm real, SurveyId integer, ZoneGuid text, MapGuid text)",
    "CREATE TABLE Snapshots (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ZoneId integer, Name text, Description text, "
    "Merged integer, Time datetime, SnapshotGuid text)",
    "CREATE TABLE WlanNetworks (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ScanPointId integer, BSSID text, SSID text, "
    "RSSI real, Noise real, ChannelPrimary integer, ChannelCenter integer, ChannelWidth text, ieData blob, IBSS boolean, "
    "PHYModes text, SecurityMode text)",
    "INSERT INTO SurveyData (Name, Description, Version, TimeCreated, TimeModified) VALUES ('Five', NULL, 5, '2020-01-01 00:00:00', '2020-02-01 00:00:00')",
    "INSERT INTO Maps (OriginalName, PngName) VALUES ('Plan.png', 'Plan.png')",
    "INSERT INTO Zones (Name, MapId, Scale, ScanDiameterCm, SurveyId, ZoneGuid, MapGuid) VALUES ('Hall', 1, 2, 100, 1, 'ZG', 'MG')",
    "INSERT INTO Snapshots (ZoneId, Name, Merged, Time, SnapshotGuid) VALUES (1, 'Morning', 0, '2020-01-05 08:00:00', 'SG')",
    "INSERT INTO ScanPoints (x, y, SnapId, SnapPathNum, Time) VALUES (1, 1, 1, 0, '2020-01-05 08:10:00'), "
    "(2, 1, 1, 0, '2020-01-05 08:20:00'), (2, 2, 1, 0, '2020-01-05 08:30:00')",
};
// Positions in kVersionFive that the fixtures below replace or pick.
constexpr size_t kCreateSurveyData = 0, kCreateZones = 1, kInsertProject = 4, kInsertZone = 6;

} // namespace

TEST_F(FactsFixture, FactsOfACurrentFile)
{
    const QString path = savedTricky();
    const QByteArray before = readAll(path);
    const auto info = BriskenSurveyProjectData::infoForProjectAtPath(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(readAll(path), before); // nothing to migrate
    EXPECT_EQ(info->projectFilePath(), path);
    EXPECT_EQ(info->projectName(), "Office'North'");
    EXPECT_EQ(info->projectDate(), utc(2024, 3, 1, 8, 0, 0));
    ASSERT_TRUE(info->zonesInfo());
    ASSERT_EQ(info->zonesInfo()->size(), 1);
    const auto zone = info->zonesInfo()->first();
    EXPECT_EQ(zone->name(), "Ground");
    EXPECT_DOUBLE_EQ(zone->scale(), 25.0);
    EXPECT_EQ(zone->mapImage().size(), QSize(64, 48));
    ASSERT_TRUE(zone->snapshotsInfo());
    ASSERT_EQ(zone->snapshotsInfo()->size(), 2);

    const auto walk = zone->snapshotsInfo()->at(0);
    EXPECT_EQ(walk->name(), "Walk");
    // The three points run from 10:00 to 10:02, and the start and finish dates below are the first
    // and last of them.
    EXPECT_EQ(walk->samplingPointsCount(), 3u);
    EXPECT_TRUE(walk->canCalculate());
    EXPECT_EQ(walk->startDate(), utc(2024, 3, 1, 10, 0, 0));
    EXPECT_EQ(walk->finishDate(), utc(2024, 3, 1, 10, 2, 0));

    // A snapshot without points: its dates are its creation date.
    const auto empty = zone->snapshotsInfo()->at(1);
    EXPECT_EQ(empty->samplingPointsCount(), 0u);
    // Only the two ends are fixed here: 0 points cannot be calculated, 3 can. Where the limit lies
    // between them is not tested.
    EXPECT_FALSE(empty->canCalculate());
    EXPECT_EQ(empty->startDate(), utc(2024, 2, 1, 7, 0, 0));
    EXPECT_EQ(empty->finishDate(), utc(2024, 2, 1, 7, 0, 0));
    // The zone spans the earliest creation and the latest point.
    EXPECT_EQ(zone->timeCreated(), utc(2024, 2, 1, 7, 0, 0));
    // This is a lower bound only: the last point is at 10:02:00, and any later modification time
    // passes as well.
    EXPECT_GE(zone->timeModified(), utc(2024, 3, 1, 10, 2, 0));
}

// Follows one Version 5 file through its first look: the facts returned, the rows written back, a
// full load, and a second look that must not write.
TEST_F(FactsFixture, MigrationAddsDateColumnsCarriesTimeAndMarksTheVersion)
{
    const QString path = containerFromSql("five", kVersionFive);
    const auto info = BriskenSurveyProjectData::infoForProjectAtPath(path);
    ASSERT_TRUE(info);
    const auto snapshot = info->zonesInfo()->first()->snapshotsInfo()->first();
    // The old Snapshots table has no TimeCreated, so 08:00 can only come from Time. The finish
    // date is the latest of the points at 08:10, 08:20 and 08:30.
    EXPECT_EQ(snapshot->timeCreated(), utc(2020, 1, 5, 8, 0, 0));
    EXPECT_EQ(snapshot->finishDate(), utc(2020, 1, 5, 8, 30, 0));

    // Version goes from 5 to 6 while the project's TimeModified stays at 2020-02-01, so a
    // migration does not count as an edit. In the snapshot row the last two values are the added
    // columns: the first is filled from Time, the second stays null.
    const QStringList rows = rowsIn(path);
    EXPECT_TRUE(rows.contains("SurveyData|1|Five|<null>|6|<null>|<null>|<null>|2020-01-01 00:00:00|2020-02-01 00:00:00|<null>"))
        << rows.join("\n").toStdString();
    // The creation time now also stands in TimeCreated, where a current reader looks first.
    EXPECT_TRUE(rows.contains("Snapshots|1|1|Morning|<null>|0|2020-01-05 08:00:00|SG|2020-01-05 08:00:00|<null>"))
        << rows.join("\n").toStdString();

    auto project = BriskenSurveyProjectData::create();
    ASSERT_TRUE(project->loadProjectFromFileOnPath(path)) << project->lastErrStr().toStdString();
    EXPECT_EQ(project->zoneWithName("Hall")->snapshotWithName("Morning")->date(), utc(2020, 1, 5, 8, 0, 0));

    // A second look finds nothing to migrate.
    const QByteArray migrated = readAll(path);
    // The version written by the first look is what has to stop this one. If migration ran on each
    // look, listing projects would keep rewriting the files.
    ASSERT_TRUE(BriskenSurveyProjectData::infoForProjectAtPath(path));
    EXPECT_EQ(readAll(path), migrated);
}

TEST_F(FactsFixture, OnlyTheSampleFolderItselfIsSpared)
{
    // The program's folder holds a user's project and a folder whose name starts like the
    // samples': both are ordinary projects and are brought up to date; only the samples are not.
    const QString program = dir.path();
    // The bundle path is the Samples folder and not its parent, so the three files differ only in
    // where they lie.
    BriskenSurveyProjectData::setApplicationBundlePath(program + QStringLiteral("/Samples"));
    // QFile::copy does not create folders, so both must exist before the copies are made.
    QDir(program).mkpath(QStringLiteral("Samples"));
    QDir(program).mkpath(QStringLiteral("Samples2"));
    const QString beside = containerFromSql("beside", kVersionFive);
    const QString lookalike = program + QStringLiteral("/Samples2/lookalike.brisku");
    const QString sample = program + QStringLiteral("/Samples/sample.brisku");
    ASSERT_TRUE(QFile::copy(beside, lookalike));
    ASSERT_TRUE(QFile::copy(beside, sample));
    for (const QString& path : {beside, lookalike, sample}) {
        const QByteArray before = readAll(path);
        ASSERT_TRUE(BriskenSurveyProjectData::infoForProjectAtPath(path)) << path.toStdString();
        // Compares two truth values: the bytes may be unchanged for the sample and must have
        // changed for the other two. A plain prefix test on the path would take Samples2 for
        // Samples and fail here for the lookalike.
        EXPECT_EQ(readAll(path) == before, path == sample) << path.toStdString();
    }
}

TEST_F(FactsFixture, NoMigrationInsideTheApplicationOrWhenItFails)
{
    const QString bundled = containerFromSql("bundled", kVersionFive);
    // Now the whole temporary folder counts as the application, which puts the container directly
    // inside it.
    BriskenSurveyProjectData::setApplicationBundlePath(dir.path());
    const QByteArray before = readAll(bundled);
    const auto info = BriskenSurveyProjectData::infoForProjectAtPath(bundled);
    ASSERT_TRUE(info);
    // The facts are complete even though nothing was migrated: the reader itself falls back to
    // Time when TimeCreated is absent.
    EXPECT_EQ(info->zonesInfo()->first()->snapshotsInfo()->first()->timeCreated(), utc(2020, 1, 5, 8, 0, 0));
    EXPECT_EQ(readAll(bundled), before);
    // Cleared so that the next container is held back by its view alone. With the path still set,
    // the file would stay unchanged for the wrong reason.
    BriskenSurveyProjectData::setApplicationBundlePath(QString());

    // Zones as a view: the columns cannot be added, so the file must not be marked as current.
    std::vector<const char*> statements = kVersionFive;
    // The table moves to another name with the same columns, and the view added below takes over
    // the name Zones. Reading works as before, but SQLite refuses to add a column to a view.
    statements[kCreateZones] = "CREATE TABLE ZonesData (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, MapId integer, "
                    "Scale real, Description text, ScanDiameterCm real, SurveyId integer, ZoneGuid text, MapGuid text)";
    // The insert has to name the table too, because SQLite views do not accept rows without a
    // trigger.
    statements[kInsertZone] = "INSERT INTO ZonesData (Name, MapId, Scale, ScanDiameterCm, SurveyId, ZoneGuid, MapGuid) "
                    "VALUES ('Hall', 1, 2, 100, 1, 'ZG', 'MG')";
    statements.push_back("CREATE VIEW Zones AS SELECT * FROM ZonesData");
    const QString stubborn = containerFromSql("stubborn", statements);
    const QByteArray original = readAll(stubborn);
    // A failed migration is not a failed look: the facts still come back, and the container keeps
    // its old bytes and therefore its old version.
    ASSERT_TRUE(BriskenSurveyProjectData::infoForProjectAtPath(stubborn));
    EXPECT_EQ(readAll(stubborn), original);
}

// Three ways to have no facts: no file, a file that is not an archive, and a sound container whose
// SurveyData table has no row.
TEST_F(FactsFixture, FactsOfDamagedFilesAreNothing)
{
    EXPECT_EQ(BriskenSurveyProjectData::infoForProjectAtPath(dir.filePath("missing.brisku")), nullptr);
    ASSERT_TRUE(writeAll(dir.filePath("junk.brisku"), "junk"));
    EXPECT_EQ(BriskenSurveyProjectData::infoForProjectAtPath(dir.filePath("junk.brisku")), nullptr);
    const QString noRow = containerFromSql("norow", { kVersionFive[kCreateSurveyData] });
    EXPECT_EQ(BriskenSurveyProjectData::infoForProjectAtPath(noRow), nullptr);
    // Failing looks must clean up after themselves too, so no folder may remain under
    // appSupportPath().
    EXPECT_EQ(QDir(appSupportPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(FactsFixture, EditsChangeTheRowsAndReportTheTimeUsed)
{
    const QString path = savedTricky();
    // The edit receives the error and the time to fill in. The prefix ends with "|" so that the
    // last value is compared whole: "Zones|1|Cellar|" does not match a longer name.
    struct Case {
        const char* label;
        std::function<bool(BriskenError*, QDateTime*)> edit;
        QString expectedRowPrefix;
    };
    // The order matters, since the cases edit the same file in turn: the zone description looks
    // for Cellar, which the case before it created, and the snapshot description looks for Run.
    // The first case also shows that a tab is dropped from a name, "New\tName" becoming "NewName",
    // and the second that apostrophes survive the SQL.
    const std::vector<Case> cases = {
        { "rename project", [&](auto e, auto d) { return BriskenSurveyProjectData::renameProjectOnPath(path, "New\tName", e, d); },
          "SurveyData|1|NewName|" },
        { "project description",
          [&](auto e, auto d) { return BriskenSurveyProjectData::changeDescriptionOfProjectOnPath(path, "About 'it'", e, d); },
          "SurveyData|1|NewName|About 'it'|" },
        { "rename zone",
          [&](auto e, auto d) { return BriskenSurveyProjectData::renameZoneInProjectOnPath(path, "Ground", "Cellar", e, d); },
          "Zones|1|Cellar|" },
        { "zone description",
          [&](auto e, auto d) { return BriskenSurveyProjectData::changeZoneDescriptionInProjectOnPath(path, "Cellar", "damp", e, d); },
          "Zones|1|Cellar|1|25.0|damp|" },
        { "rename snapshot",
          [&](auto e, auto d) { return BriskenSurveyProjectData::renameSnapshotInProjectOnPath(path, "Cellar", "Walk", "Run", e, d); },
          "Snapshots|1|1|Run|" },
        { "snapshot description",
          [&](auto e, auto d) {
              return BriskenSurveyProjectData::cahngeSnapshotDescriptionInProjectOnPath(path, "Cellar", "Run", "fast", e, d);
          },
          "Snapshots|1|1|Run|fast|" },
    };
    for (const Case& c : cases) {
        // Error and time are fresh in each round, so a time left over from the previous edit
        // cannot pass for this one. The ASSERTs end the whole test, as later cases could not find
        // their names after a failed one.
        BriskenError error;
        QDateTime when;
        ASSERT_TRUE(c.edit(&error, &when)) << c.label << ": " << error.message.toStdString();
        ASSERT_TRUE(when.isValid()) << c.label;
        const QStringList rows = rowsIn(path);
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const QString& r) { return r.startsWith(c.expectedRowPrefix); });
        ASSERT_NE(row, rows.end()) << c.label << "\n" << rows.join("\n").toStdString();
        // The project row carries the time handed back.
        const QString stamp = when.toUTC().toString("yyyy-MM-dd HH:mm:ss");
        // Edits of zones and snapshots must stamp the project row as well, in UTC and to the
        // second, with the same time the caller gets.
        EXPECT_TRUE(rows.filter(QRegularExpression("^SurveyData\\|")).first().contains(stamp)) << c.label;
    }
    // The rows were checked as text so far; this shows that the ordinary loader accepts the edited
    // file and finds the new names.
    auto project = BriskenSurveyProjectData::create();
    ASSERT_TRUE(project->loadProjectFromFileOnPath(path)) << project->lastErrStr().toStdString();
    EXPECT_EQ(project->projectName(), "NewName");
    ASSERT_TRUE(project->zoneWithName("Cellar"));
    EXPECT_EQ(project->zoneWithName("Cellar")->snapshotWithName("Run")->description(), "fast");
}

TEST_F(FactsFixture, EditsOfOlderFilesFallBackToTheirColumns)
{
    // The Version 5 tables for zones and snapshots have no modification time, so a statement that
    // sets one cannot work on them and the edit has to succeed without it.
    const QString path = containerFromSql("five", kVersionFive);
    BriskenError error;
    QDateTime when;
    ASSERT_TRUE(BriskenSurveyProjectData::renameZoneInProjectOnPath(path, "Hall", "Atrium", &error, &when))
        << error.message.toStdString();
    EXPECT_TRUE(when.isValid());
    // Looks up the zone by the name the previous edit gave it, so it also depends on that edit
    // having been saved.
    ASSERT_TRUE(BriskenSurveyProjectData::renameSnapshotInProjectOnPath(path, "Atrium", "Morning", "Dawn", &error, &when));
    const QStringList rows = rowsIn(path);
    // The bars are escaped because a bare "|" means "or" in a regular expression; the empty last
    // alternative would then match every row and the check could not fail.
    EXPECT_FALSE(rows.filter(QRegularExpression("^Zones\\|1\\|Atrium\\|")).isEmpty());
    EXPECT_FALSE(rows.filter(QRegularExpression("^Snapshots\\|1\\|1\\|Dawn\\|")).isEmpty());
}

TEST_F(FactsFixture, AFailingEditLeavesTheFileByteForByte)
{
    // No Snapshots table at all: both forms of the statements fail.
    const QString path = containerFromSql("broken", { kVersionFive[kCreateSurveyData], kVersionFive[kInsertProject] });
    const QByteArray before = readAll(path);
    BriskenError error;
    QDateTime when;
    EXPECT_FALSE(BriskenSurveyProjectData::renameSnapshotInProjectOnPath(path, "Z", "A", "B", &error, &when));
    EXPECT_EQ(error.domain, kBriskenErrorDomain);
    EXPECT_EQ(error.code, -55);
    EXPECT_TRUE(error.message.contains("Snapshots")) << error.message.toStdString();
    // The time is handed back even though the edit failed, so callers have to go by the return
    // value and not by a valid time.
    EXPECT_TRUE(when.isValid());
    EXPECT_EQ(readAll(path), before);
    // The leading dot makes such files hidden on Unix, and QDir leaves them out of the list unless
    // QDir::Hidden is given.
    EXPECT_EQ(QDir(dir.path()).entryList({ ".*.tmp" }, QDir::Files | QDir::Hidden), QStringList());

    // A missing file leaves the error as it was.
    BriskenError untouched;
    // Here false comes with a null error, so a caller cannot rely on a message being there. The
    // time still holds the value of the earlier call and is therefore not checked.
    EXPECT_FALSE(BriskenSurveyProjectData::renameProjectOnPath(dir.filePath("gone.brisku"), "x", &untouched, &when));
    EXPECT_TRUE(untouched.isNull());
}

TEST_F(FactsFixture, BuildingEditsDoNotApplyToSurveyFiles)
{
    const QString path = savedTricky();
    const QByteArray before = readAll(path);
    // One error and one time serve all four calls, because none of them may set either; the checks
    // at the end cover them together.
    BriskenError error;
    QDateTime when;
    EXPECT_FALSE(BriskenSurveyProjectData::renameBuildingInProjectOnPath(path, "A", "B", &error, &when));
    EXPECT_FALSE(BriskenSurveyProjectData::changeBuildingDescriptionInProjectOnPath(path, "A", "d", &error, &when));
    // Ground does exist in this file, so the refusal is not a zone that could not be found.
    EXPECT_FALSE(BriskenSurveyProjectData::changeZoneHeightInProjectOnPath(path, "Ground", 3, &error, &when));
    EXPECT_FALSE(BriskenSurveyProjectData::changeZoneOverlapInProjectOnPath(path, "Ground", 3, &error, &when));
    EXPECT_TRUE(error.isNull());
    EXPECT_FALSE(when.isValid());
    EXPECT_EQ(readAll(path), before);
}
