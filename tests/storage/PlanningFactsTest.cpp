// Facts of planning files for the project list, the migration of older files, and the edits
// made on a closed file.
#include "PlanningStorageTestSupport.h"

#include "BriskenStorageSupport.h"
#include "BriskenSurveyBuildingInfo.h"
#include "BriskenSurveySnapshotInfo.h"
#include "BriskenSurveyZoneInfo.h"

#include <gtest/gtest.h>

using namespace planningstorage;
using planning_test::makeRouter;

namespace {

// Each test writes its own file in dir and then reads facts from it or edits it on disk, without
// opening it as a project first. savedProject() gives a file in the current layout, while
// kOlderFile holds the statements for an older one.
struct PlanningFacts : ::testing::Test {
    QTemporaryDir dir;

    // The bundle path is static and outlives the fixture. It is reset here and not in the test
    // that sets it, because TearDown also runs after a failed ASSERT.
    void TearDown() override { BriskenSurveyProjectData::setApplicationBundlePath(QString()); }

    // A saved project: free zone Lobby (plan with radios A, A, B and an empty plan), building
    // Tower with levels L0 and L1, and a building without a name holding level Annex.
    QString savedProject()
    {
        auto project = planning_test::makeProject();
        project->setProjectName(QStringLiteral("Office"));
        auto lobby = zone(QStringLiteral("Lobby"));
        project->addZone(lobby);
        auto plan = BriskenPredictiveSnapshot::create();
        plan->setName(QStringLiteral("Plan"));
        lobby->addSnapshot(plan);
        // Two radios share the alias A. The facts count distinct aliases and not rows, so these
        // three radios give a count of 2.
        plan->addRouter(makeRouter(1, QStringLiteral("A"), 0));
        plan->addRouter(makeRouter(1, QStringLiteral("A"), 1));
        plan->addRouter(makeRouter(1, QStringLiteral("B"), 0));
        auto empty = BriskenPredictiveSnapshot::create();
        empty->setName(QStringLiteral("Empty"));
        lobby->addSnapshot(empty);
        lobby->addWall(wallBetween(BriskenWallPoint::pointWithLocation(QPointF(0, 0)),
                                   BriskenWallPoint::pointWithLocation(QPointF(1, 1))));
        // The building without a name gets a row like Tower, but its level is listed among the
        // free zones when the facts are read.
        for (const QString& name : {QStringLiteral("Tower"), QString("")}) {
            auto building = BriskenSurveyBuilding::create();
            building->setName(name);
            building->setParentProject(project);
            auto list = project->buildings();
            list.append(building);
            project->setBuildings(list);
            if (name.isEmpty()) {
                addLevel(building, QStringLiteral("Annex"));
            } else {
                // This differs from the 2.5 that a zone without a stored height gets, so a height
                // that was really read can be told from the default.
                addLevel(building, QStringLiteral("L0"))->setHeight(3.5);
                addLevel(building, QStringLiteral("L1"));
            }
            // Stored times from long ago, so that an edit's stamp always differs from them.
            building->setTimeModified(utc(2020, 5, 1, 12, 0, 0));
            for (const auto& level : building->zones().value_or(BriskenSurveyBuilding::ZoneList()))
                level->setTimeModified(utc(2020, 5, 1, 12, 0, 0));
        }
        const QString path = dir.filePath(QStringLiteral("office.briskp"));
        EXPECT_TRUE(project->saveProjectToPath(path)) << project->lastErrStr().toStdString();
        return path;
    }

    // Reads the table from the file on disk. In each text row index 0 is the table name, so column
    // n counted from zero is at index n + 1 after a split at the bars.
    QStringList rows(const QString& container, const QString& table)
    {
        const QString folder = unpack(container, dir.path());
        QStringList result;
        for (const QString& row : dumpRows(folder + "/database.db3")) {
            if (row.startsWith(table + QLatin1Char('|')))
                result << row;
        }
        QDir(folder).removeRecursively();
        return result;
    }

    QStringList columnsOf(const QString& container, const QString& table)
    {
        const QString folder = unpack(container, dir.path());
        QStringList names;
        {
            // The inner block ends the statement and then the connection before the folder is
            // removed, since some platforms refuse to delete a file that is still open.
            BriskenSqliteDatabase db;
            EXPECT_TRUE(db.openReadOnly(folder + "/database.db3"));
            BriskenSqliteStatement columns(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
            columns.bindText(1, table);
            while (columns.step() == BriskenSqliteStatement::StepResult::Row)
                names << columns.columnText(0);
        }
        QDir(folder).removeRecursively();
        return names;
    }
};

// An older file: no Buildings table, the oldest Zones columns, snapshots with Time.
const std::vector<const char*> kOlderFile = {
    "CREATE TABLE PredictiveData (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, Description text, "
    "Version integer, Author text, TimeCreated datetime, TimeModified datetime)",
    "INSERT INTO PredictiveData (Name, Version, TimeCreated, TimeModified) VALUES ('Old', 4, '2021-01-01 10:00:00', "
    "'2021-01-02 10:00:00')",
    "CREATE TABLE Zones (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, MapId integer, Scale real, "
    "Description text, PredictiveId integer)",
    "INSERT INTO Zones (Name, MapId, Scale, PredictiveId) VALUES ('Hall', 1, 2, 1)",
    "CREATE TABLE Snapshots (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ZoneId integer, Name text, "
    "Description text, Merged integer, Time datetime, TimeModified datetime)",
    "INSERT INTO Snapshots (ZoneId, Name, Time, TimeModified) VALUES (1, 'Early', '2021-01-03 10:00:00', "
    "'2021-01-04 10:00:00'), (1, 'Late', '2021-01-05 10:00:00', '2021-01-07 10:00:00')",
    BriskenPredictiveDatabaseSchema::kWallsPoints,
    BriskenPredictiveDatabaseSchema::kWalls,
    BriskenPredictiveDatabaseSchema::kRouters,
    "INSERT INTO Routers (SnapId, Alias) VALUES (2, 'A'), (2, 'A'), (2, 'B')",
};

TEST_F(PlanningFacts, FactsOfACurrentFile)
{
    const QString path = savedProject();
    const QByteArray before = readAll(path);
    const auto info = BriskenPredictiveProjectData::infoForProjectAtPath(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(readAll(path), before);
    EXPECT_TRUE(info->isPredictive());
    EXPECT_EQ(info->projectType(), 1);
    EXPECT_EQ(info->projectName(), QStringLiteral("Office"));
    EXPECT_EQ(info->projectFilePath(), path);
    ASSERT_TRUE(info->wallMaterials());
    EXPECT_TRUE(info->wallMaterials()->materialForId(12));

    // Lobby and the level of the building without a name are free zones.
    const auto freeZones = info->zonesInfo();
    ASSERT_TRUE(freeZones);
    QStringList freeNames;
    for (const auto& zoneInfo : *freeZones)
        freeNames << zoneInfo->name();
    // Annex is here because its building has no name. That building still counts in buildingsInfo
    // below, where it and Tower make two.
    EXPECT_EQ(freeNames, (QStringList {"Lobby", "Annex"}));
    ASSERT_TRUE(info->buildingsInfo());
    ASSERT_EQ(info->buildingsInfo()->size(), 2);
    const auto tower = info->buildingsInfo()->first();
    EXPECT_EQ(tower->name(), QStringLiteral("Tower"));
    const auto levels = tower->zonesInfo();
    ASSERT_TRUE(levels);
    ASSERT_EQ(levels->size(), 2);
    EXPECT_DOUBLE_EQ(levels->first()->height(), 3.5);
    EXPECT_EQ(levels->first()->floor()->name(), QStringLiteral("Overlap"));

    const auto lobby = freeZones->first();
    EXPECT_TRUE(lobby->isPredictive());
    EXPECT_FALSE(lobby->mapImage().isNull());
    EXPECT_EQ(lobby->mapImage().size(), QSize(64, 48));
    const auto snapshots = lobby->snapshotsInfo().value();
    ASSERT_EQ(snapshots.size(), 2);
    EXPECT_EQ(snapshots[0]->samplingPointsCount(), 2u);
    EXPECT_TRUE(snapshots[0]->canCalculate());
    EXPECT_EQ(snapshots[1]->samplingPointsCount(), 0u);
    EXPECT_FALSE(snapshots[1]->canCalculate());

    // A missing file and a file that is no archive both give no facts at all, so a caller has to
    // check the result before using it.
    EXPECT_FALSE(BriskenPredictiveProjectData::infoForProjectAtPath(dir.filePath("missing.briskp")));
    const QString junk = dir.filePath("junk.briskp");
    ASSERT_TRUE(writeAll(junk, "not a zip"));
    EXPECT_FALSE(BriskenPredictiveProjectData::infoForProjectAtPath(junk));
}

TEST_F(PlanningFacts, AnOlderFileIsMigratedOnceAndItsZoneTimesComeFromItsSnapshots)
{
    const QString path = dir.filePath("old.briskp");
    ASSERT_TRUE(writePlanningContainer(path, sharedPlanningTables() + kOlderFile));
    const auto info = BriskenPredictiveProjectData::infoForProjectAtPath(path);
    ASSERT_TRUE(info);
    const auto hall = info->zonesInfo()->first();
    // The Zones table of this file has no times. The zone counts as created at the earliest Time
    // of its snapshots, 3 January out of 3 and 5, and as modified at their latest TimeModified, 7
    // January out of 4 and 7.
    EXPECT_EQ(hall->timeCreated(), utc(2021, 1, 3, 10, 0, 0));
    EXPECT_EQ(hall->timeModified(), utc(2021, 1, 7, 10, 0, 0));
    // The old table has no Height column either; the zone gets 2.5.
    EXPECT_DOUBLE_EQ(hall->height(), 2.5);
    const auto hallSnapshots = hall->snapshotsInfo();
    ASSERT_TRUE(hallSnapshots);
    // Index 1 is the snapshot Late with id 2, the one the three Routers rows refer to. Their
    // aliases A, A and B count as 2.
    EXPECT_EQ(hallSnapshots->at(1)->samplingPointsCount(), 2u);

    // The file now has the current columns and version.
    EXPECT_TRUE(columnsOf(path, "Buildings").contains(QStringLiteral("PredictiveId")));
    EXPECT_TRUE(columnsOf(path, "Zones").contains(QStringLiteral("AlignOffsetY")));
    EXPECT_TRUE(columnsOf(path, "Snapshots").contains(QStringLiteral("TimeCreated")));
    // Version is column 3; kOlderFile inserts 4 there and the migration raises it to 6.
    EXPECT_EQ(rows(path, "PredictiveData").first().split('|')[4], QStringLiteral("6"));

    // A second reading has nothing to migrate and leaves the file as it is.
    const QByteArray migrated = readAll(path);
    ASSERT_TRUE(BriskenPredictiveProjectData::infoForProjectAtPath(path));
    EXPECT_EQ(readAll(path), migrated);
    // And the migrated file opens.
    auto document = BriskenPredictiveProjectData::create();
    EXPECT_TRUE(document->loadProjectFromFileOnPath(path)) << document->lastErrStr().toStdString();
}

TEST_F(PlanningFacts, TheProgramsOwnFilesAreNeverRewritten)
{
    const QString bundle = dir.filePath("bundle");
    ASSERT_TRUE(QDir().mkpath(bundle));
    // From here on a file in this folder counts as one of the program's own, so the path has to be
    // set before the facts are read.
    BriskenSurveyProjectData::setApplicationBundlePath(bundle);
    const QString path = bundle + "/sample.briskp";
    ASSERT_TRUE(writePlanningContainer(path, sharedPlanningTables() + kOlderFile));
    const QByteArray before = readAll(path);
    const auto info = BriskenPredictiveProjectData::infoForProjectAtPath(path);
    ASSERT_TRUE(info);
    // The old layout is still understood and its zone found, though nothing of the migration is
    // written back to the file.
    EXPECT_EQ(info->zonesInfo()->size(), 1);
    EXPECT_EQ(readAll(path), before);
}

TEST_F(PlanningFacts, EditsChangeTheirRowsAndReportTheTimeUsed)
{
    using Edit = std::function<bool(const QString&, BriskenError*, QDateTime*)>;
    using P = BriskenPredictiveProjectData;
    // The row counts from zero in the order of rows(), the column from zero in the schema. In the
    // height case, column 9 of Zones is read at index 10 of the split row. The two flags speak of
    // level L0 and of Tower alone, whatever object the edit changes.
    struct Case {
        const char* what;
        Edit edit;
        const char* table;
        int row;
        int column;
        QString value;
        bool zoneStamped;
        bool buildingStamped;
    };
    auto slab = BriskenFloorOverlap::create();
    slab->setName(QStringLiteral("Thick\tslab"));
    slab->setThickness(0.4);
    slab->setAbsorbtion(12);
    slab->setReflection(0.3);
    // The flags show how far an edit's time spreads. A new name for L0 stamps the level and its
    // building, a new height the building but not the level. A snapshot edit stamps neither, since
    // its snapshot lies in Lobby. Names lose their tabs before they are stored, so the project
    // name becomes Newname and the slab Thickslab.
    const std::vector<Case> cases = {
        {"project name", [](auto p, auto e, auto d) { return P::renameProjectOnPath(p, "New\tname", e, d); },
         "PredictiveData", 0, 1, "Newname", false, false},
        {"project description", [](auto p, auto e, auto d) { return P::changeDescriptionOfProjectOnPath(p, "About", e, d); },
         "PredictiveData", 0, 2, "About", false, false},
        {"zone name", [](auto p, auto e, auto d) { return P::renameZoneInProjectOnPath(p, "L0", "Ground", e, d); },
         "Zones", 1, 1, "Ground", true, true},
        {"zone description",
         [](auto p, auto e, auto d) { return P::changeZoneDescriptionInProjectOnPath(p, "L0", "Entrance", e, d); },
         "Zones", 1, 4, "Entrance", true, true},
        {"snapshot name",
         [](auto p, auto e, auto d) { return P::renameSnapshotInProjectOnPath(p, "Lobby", "Plan", "Final", e, d); },
         "Snapshots", 0, 2, "Final", false, false},
        {"snapshot description",
         [](auto p, auto e, auto d) {
             return P::cahngeSnapshotDescriptionInProjectOnPath(p, "Lobby", "Plan", "Notes", e, d);
         },
         "Snapshots", 0, 3, "Notes", false, false},
        {"building name", [](auto p, auto e, auto d) { return P::renameBuildingInProjectOnPath(p, "Tower", "Main", e, d); },
         "Buildings", 0, 2, "Main", false, true},
        {"building description",
         [](auto p, auto e, auto d) { return P::changeBuildingDescriptionInProjectOnPath(p, "Tower", "Tall", e, d); },
         "Buildings", 0, 3, "Tall", false, true},
        {"zone height", [](auto p, auto e, auto d) { return P::changeZoneHeightInProjectOnPath(p, "L0", 4.25, e, d); },
         "Zones", 1, 9, "4.25", false, true},
        {"zone slab", [slab](auto p, auto e, auto d) { return P::changeZoneOverlapInProjectOnPath(p, "L0", slab, e, d); },
         "Zones", 1, 10, "Thickslab", true, true},
    };
    const QString original = savedProject();
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("edit.briskp"));
        // QFile::copy does not overwrite, so the copy from the case before has to go first. Each
        // case then starts from the unedited file.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(original, path));
        const QStringList zonesBefore = rows(path, "Zones");
        BriskenError error;
        QDateTime when;
        ASSERT_TRUE(c.edit(path, &error, &when)) << c.what << ": " << error.message.toStdString();
        const QString stamp = BriskenStorageSupport::dateText(when);
        const QStringList changed = rows(path, c.table);
        EXPECT_EQ(changed[c.row].split('|')[c.column + 1], c.value) << c.what;
        // The project is stamped with the time handed back.
        EXPECT_EQ(rows(path, "PredictiveData").first().split('|')[9], stamp) << c.what;
        const QString l0Modified = rows(path, "Zones")[1].split('|').last();
        // The comparison is itself compared with the flag, so an unexpected stamp fails just as a
        // missing one does. This works because savedProject stored times from 2020, which no edit
        // made now can repeat.
        EXPECT_EQ(l0Modified == stamp, c.zoneStamped) << c.what;
        // A time that differs from the stamp is not enough: the old one must still be there,
        // neither cleared nor replaced by another.
        if (!c.zoneStamped) {
            EXPECT_EQ(l0Modified, zonesBefore[1].split('|').last()) << c.what;
        }
        EXPECT_EQ(rows(path, "Buildings")[0].split('|').last() == stamp, c.buildingStamped) << c.what;
    }
}

TEST_F(PlanningFacts, AFailedEditLeavesTheFileByteForByte)
{
    const QString path = dir.filePath("old.briskp");
    // The file keeps its old layout: the edit does not migrate it first, and so it meets a table
    // without the column it needs.
    ASSERT_TRUE(writePlanningContainer(path, sharedPlanningTables() + kOlderFile));
    const QByteArray before = readAll(path);
    BriskenError error;
    QDateTime when;
    // The oldest Zones table has no TimeModified column.
    EXPECT_FALSE(BriskenPredictiveProjectData::renameZoneInProjectOnPath(path, "Hall", "Lobby", &error, &when));
    EXPECT_EQ(error.code, -55);
    EXPECT_FALSE(error.message.isEmpty());
    // The time is handed back even though the edit failed, so a valid time is no sign of success;
    // the return value is.
    EXPECT_TRUE(when.isValid());
    EXPECT_EQ(readAll(path), before);
    EXPECT_FALSE(BriskenPredictiveProjectData::changeZoneOverlapInProjectOnPath(path, "Hall", nullptr, &error, &when));
    EXPECT_EQ(readAll(path), before);
}

}
