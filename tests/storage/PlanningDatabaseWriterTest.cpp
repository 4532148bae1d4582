// The database a planning save writes: its exact schema, the rows of each kind of object, and
// that what was saved opens again as it was.
#include "PlanningStorageTestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace planningstorage;
using planning_test::makeAntenna;
using planning_test::makeRouter;

namespace {

// googletest builds a new fixture object for each test, so a test may change the project, its
// antenna or its levels without touching the others. SetUp only builds the project in memory; a
// test then saves it and looks at the raw rows through rows(), or at a second project object
// through reopened().
struct PlanningSave : ::testing::Test {
    QTemporaryDir dir;
    BriskenPredictiveProjectDataPtr project;
    BriskenPredictiveSnapshotPtr lobbyPlan;
    BriskenSurveyZonePtr lobby;
    BriskenSurveyZonePtr ground;
    BriskenSurveyZonePtr upper;
    ORAntennaModelPtr horn;

    // The tests address rows by position, so the order in which things are added here is part of
    // what they expect: zones come out as Lobby, L0, L1 and radios as Dir, Omni, Horn AP.
    void SetUp() override
    {
        project = planning_test::makeProject();
        project->setProjectName(QStringLiteral("Office"));
        project->setTimeCreated(utc(2024, 3, 1, 8, 0, 0));
        project->setProjectGuid(QStringLiteral("PG"));

        // A free zone whose map is a PDF, with two walls sharing a corner and a crop outline.
        lobby = zone(QStringLiteral("Lobby"), BriskenMapImage::imageWithPdfData(brisken_test::makeTestPdf(QSizeF(200, 150))), 2.0);
        project->addZone(lobby);
        auto a = BriskenWallPoint::pointWithLocation(QPointF(0, 0));
        // Both walls get this same point object, which is what lets the save write three points
        // for two walls and not four.
        auto corner = BriskenWallPoint::pointWithLocation(QPointF(3, 0));
        auto c = BriskenWallPoint::pointWithLocation(QPointF(3, 2));
        lobby->addWall(wallBetween(a, corner));
        lobby->addWall(wallBetween(corner, c, 12));
        auto crop = WSPath::pathWithPoints({WSPoint::pointWithXY(0, 0), WSPoint::pointWithXY(1, 0), WSPoint::pointWithXY(1, 1)});
        crop->closePath();
        lobby->setCropPaths(BriskenSurveyZone::PathList {crop});
        lobbyPlan = BriskenPredictiveSnapshot::create();
        lobbyPlan->setName(QStringLiteral("Plan A"));
        lobbyPlan->setCustomGroupsDictionary(BriskenSurveyZoneSnapshot::GroupsDictionary {
            {QStringLiteral("Upstairs"), {QStringLiteral("0A:BB:CC:00:00:09")}}});
        lobby->addSnapshot(lobbyPlan);

        horn = makeAntenna("Horn", "Maker", 9, {1, 2, 3}, {4, 5, 6});
        // Models whose bands the radios already cover (or the custom model), so that opening the
        // file again adds no radio.
        auto directional = makeRouter(3, QStringLiteral("Dir"), 0);
        directional->setAntenna(ORAntennaModel::defaultDirectionalAntenna());
        // The default directional antenna gets no row in Antennas. The file keeps it as direction
        // type 1 with a NULL AntennaId, so the type is set along with the antenna.
        directional->setDirectionType(1);
        directional->setChannelWidth(320);
        auto omni = makeRouter(1, QStringLiteral("Omni"), 1);
        // The file has no text for this width: it is written as MHZ_20 and opens as 20, so the
        // reopened radio differs from this one in that value.
        omni->setChannelWidth(30);
        omni->setSecurityModes(QList<qint64> {4});
        omni->setPhyModes(QList<qint64> {4, 5});
        omni->setHeight(2.75);
        omni->setVerticalAngle(-0.25);
        auto withHorn = makeRouter(1, QStringLiteral("Horn AP"), 2);
        withHorn->setAntenna(horn);
        withHorn->setPosition(QPointF(1.5, 2.5));
        for (const auto& router : {directional, omni, withHorn}) {
            // Stored empty security and PHY texts read back as open and as the unknown mode, so
            // every radio names its modes.
            router->setSecurityModes(QList<qint64> {4});
            if (!router->phyModes())
                router->setPhyModes(QList<qint64> {6});
            lobbyPlan->addRouter(router);
        }

        // A building of two levels: the upper one not aligned; the ground slab with cut-outs.
        auto building = BriskenSurveyBuilding::create();
        building->setName(QStringLiteral("Tower"));
        building->setParentProject(project);
        // The list is a copy, so the new building reaches the project through setBuildings and not
        // through append. The project already has one building in front, which is why the tests
        // find Tower at index 1.
        auto list = project->buildings();
        list.append(building);
        project->setBuildings(list);
        ground = addLevel(building, QStringLiteral("L0"));
        upper = addLevel(building, QStringLiteral("L1"));
        // An unaligned level stores NULL in both offset columns, while an aligned one at (0, 0)
        // stores 0.0, so the two cases stay distinct in the file.
        upper->setIsAligned(false);
        auto slab = ground->floor();
        auto cutoutA = WSPath::pathWithPoints({WSPoint::pointWithXY(1, 1), WSPoint::pointWithXY(2, 1), WSPoint::pointWithXY(2, 2)});
        auto cutoutB = WSPath::pathWithPoints({WSPoint::pointWithXY(4, 4), WSPoint::pointWithXY(5, 4), WSPoint::pointWithXY(5, 5)});
        // The empty path in front has no points and so no rows, and it uses up no number. After
        // opening, the slab has two cut-outs and not three.
        slab->setCutouts(BriskenFloorOverlap::PathList {std::make_shared<WSPath>(), cutoutA, cutoutB});
    }

    // A failed save is reported but does not end the test, because googletest's fatal assertions
    // need a function that returns void. The path comes back either way.
    QString save(const QString& name = QStringLiteral("office.briskp"))
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(project->saveProjectToPath(path)) << project->lastErrStr().toStdString();
        return path;
    }

    // Gives the rows of one table as text, read from the saved file and not from the project. A
    // row starts with the table name, followed by its columns, all separated by bars. After a
    // split, column n counted from zero is therefore at index n + 1: in a Maps row the id is at 1
    // and PngName, column 2, at 3.
    QStringList rows(const QString& container, const QString& table)
    {
        const QString folder = unpack(container, dir.path());
        QStringList result;
        for (const QString& row : dumpRows(folder + "/database.db3")) {
            // The bar belongs to the prefix: without it, asking for Walls would also give the
            // WallsPoints rows, and Groups the GroupsItems rows.
            if (row.startsWith(table + QLatin1Char('|')))
                result << row;
        }
        QDir(folder).removeRecursively();
        return result;
    }

    BriskenPredictiveProjectDataPtr reopened(const QString& path)
    {
        auto back = BriskenPredictiveProjectData::create();
        EXPECT_TRUE(back->loadProjectFromFileOnPath(path)) << back->lastErrStr().toStdString();
        return back;
    }
};

TEST_F(PlanningSave, TheSchemaIsExactlyThePlanningSchema)
{
    const QString folder = unpack(save(), dir.path());
    BriskenSqliteDatabase db;
    ASSERT_TRUE(db.openReadOnly(folder + "/database.db3"));
    QStringList layout;
    // The rowid order follows the creation of the tables, so that order is checked too. An index,
    // view or trigger would also be listed and fail the comparison. sqlite_sequence is left out
    // because SQLite makes it by itself for AUTOINCREMENT ids.
    BriskenSqliteStatement master(db, "SELECT name, type FROM sqlite_master WHERE name <> 'sqlite_sequence' ORDER BY rowid");
    while (master.step() == BriskenSqliteStatement::StepResult::Row) {
        BriskenSqliteStatement columns(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
        columns.bindText(1, master.columnText(0));
        QStringList names;
        while (columns.step() == BriskenSqliteStatement::StepResult::Row)
            names << columns.columnText(0) + QLatin1Char(' ') + columns.columnText(1).toLower();
        layout << master.columnText(1) + QLatin1Char(' ') + master.columnText(0) + QStringLiteral(": ") + names.join(", ");
    }
    // The column order matters beyond this test, since the tests below pick columns by position.
    // BuildingId, for example, is column 8 of Zones and is read at index 9; a column added before
    // it would shift that index.
    const QStringList expected = {
        "table PredictiveData: _id integer, Name text, Description text, Version integer, Author text, OS text, AppVersion text, "
        "TimeCreated datetime, TimeModified datetime, ProjectGuid text",
        "table Buildings: _id integer, PredictiveId integer, Name text, Description text, TimeCreated datetime, TimeModified datetime",
        "table Maps: _id integer, OriginalName text, PngName text, Data blob",
        "table Zones: _id integer, Name text, MapId integer, Scale real, Description text, PredictiveId integer, ZoneGuid text, "
        "MapGuid text, BuildingId integer, Height real, OverlapName text, OverlapThickness real, OverlapAbsorption real, "
        "OverlapReflection real, AlignOffsetX real, AlignOffsetY real, TimeCreated datetime, TimeModified datetime",
        "table CutoutsPoints: _id integer, X real, Y real, ZoneId integer, CutoutNum integer",
        "table Snapshots: _id integer, ZoneId integer, Name text, Description text, Merged integer, TimeCreated datetime, "
        "TimeModified datetime, SnapshotGuid text",
        "table Aliases: _id integer, BSSID text, Alias text, SnapId integer",
        "table Groups: _id integer, GroupName text, SnapId integer",
        "table GroupsItems: _id integer, BSSID text, GroupId integer",
        "table WallsPoints: _id integer, ZoneId integer, X real, Y real",
        "table Walls: _id integer, ZoneId integer, Name text, Description text, Material integer, Type integer, OpenDirection "
        "integer, StartPointId integer, EndPointId integer, StartWidth real, EndWidth real, CurveAngle real, Absorption real, "
        "Reflection real, Color text",
        "table Routers: _id integer, SnapId integer, Model integer, Alias text, Description text, Channel integer, Mode text, "
        "x real, y real, IsChecked integer, DirectionType integer, DirectionAngle real, WiFiBand integer, BSSID text, SSID text, "
        "SecurityMode text, TransmitPower real, ChannelWidth text, ChannelCenter integer, Height real, VerticalAngle real, "
        "AntennaId integer",
        "table Antennas: _id integer, Name text, Vendor text, AntennaData text",
        "table PathPoints: _id integer, x real, y real, ZoneId integer, PathNum integer",
    };
    EXPECT_EQ(layout, expected);
    QDir(folder).removeRecursively();
}

TEST_F(PlanningSave, RowsOfEachKindOfObject)
{
    const QString path = save();
    // The free zone has no building row; its zone row has BuildingId NULL; levels name theirs.
    EXPECT_EQ(rows(path, "Buildings").size(), 1);
    const QStringList zones = rows(path, "Zones");
    ASSERT_EQ(zones.size(), 3);
    EXPECT_EQ(zones[0].split('|')[9], QStringLiteral("<null>"));
    EXPECT_EQ(zones[1].split('|')[9], QStringLiteral("1"));
    // The bottom level is aligned at (0, 0); the upper one is not: NULL offsets.
    EXPECT_EQ(zones[1].split('|').mid(15, 2), (QStringList {"0.0", "0.0"}));
    EXPECT_EQ(zones[2].split('|').mid(15, 2), (QStringList {"<null>", "<null>"}));

    // Two walls sharing a corner: three points, the corner referred to by both.
    EXPECT_EQ(rows(path, "WallsPoints").size(), 3);
    const QStringList walls = rows(path, "Walls");
    ASSERT_EQ(walls.size(), 2);
    // Index 9 is EndPointId and index 8 is StartPointId: the first wall ends in the row where the
    // second begins.
    EXPECT_EQ(walls[0].split('|')[9], walls[1].split('|')[8]);
    // The wall of material 12 stores the catalogue's values, the other its own.
    EXPECT_EQ(walls[0].split('|').mid(13, 2), (QStringList {"1.5", "0.25"}));
    EXPECT_EQ(walls[1].split('|').mid(13, 2), (QStringList {"10.6", "0.39"}));

    // Cut-outs [empty, A, B]: A numbered 0, B 1.
    QStringList numbers;
    for (const QString& row : rows(path, "CutoutsPoints"))
        numbers << row.split('|').last();
    EXPECT_EQ(numbers, (QStringList {"0", "0", "0", "1", "1", "1"}));

    // The PDF map gives two files; the Maps row names both.
    EXPECT_EQ(rows(path, "Maps").first(), QStringLiteral("Maps|1|Lobby.pdf|Lobby.png|<null>"));

    // Radios: default directional (1, NULL), default omnidirectional (0, 0), project antenna.
    const QStringList routers = rows(path, "Routers");
    ASSERT_EQ(routers.size(), 3);
    // Takes the column number as in the schema and steps over the table name in front, so 10 is
    // DirectionType, 17 ChannelWidth and 21 AntennaId.
    const auto column = [&](int row, int c) { return routers[row].split('|')[c + 1]; };
    EXPECT_EQ(column(0, 10), QStringLiteral("1"));
    EXPECT_EQ(column(0, 21), QStringLiteral("<null>"));
    EXPECT_EQ(column(0, 17), QStringLiteral("MHZ_320"));
    EXPECT_EQ(column(1, 10), QStringLiteral("0"));
    EXPECT_EQ(column(1, 21), QStringLiteral("0"));
    EXPECT_EQ(column(1, 17), QStringLiteral("MHZ_20"));
    EXPECT_EQ(column(1, 6), QStringLiteral("n/ac"));
    EXPECT_EQ(column(1, 15), QStringLiteral("[WPA2 Personal]"));
    const QStringList antennas = rows(path, "Antennas");
    ASSERT_EQ(antennas.size(), 1);
    EXPECT_EQ(column(2, 21), antennas[0].split('|')[1]);
    // AntennaData is JSON in Base64, which has no bar character, so splitting the row leaves it
    // whole. The decoded models are compared and not the texts, which keeps the order of the JSON
    // keys out of the test.
    const QJsonObject stored = QJsonDocument::fromJson(QByteArray::fromBase64(antennas[0].split('|')[4].toLatin1())).object();
    EXPECT_TRUE(ORAntennaModel::antennaModelWithDataDictionary(stored)->isEqual(horn));

    EXPECT_EQ(rows(path, "Groups").size(), 1);
    EXPECT_EQ(rows(path, "GroupsItems").size(), 1);
    EXPECT_EQ(rows(path, "PathPoints").size(), 3);
    EXPECT_TRUE(rows(path, "Aliases").isEmpty());
    EXPECT_EQ(rows(path, "PredictiveData").first().split('|')[4], QStringLiteral("6"));
}

TEST_F(PlanningSave, WhatWasSavedOpensAsItWas)
{
    const QDateTime modifiedBefore = project->timeModified();
    const QString path = save();
    auto back = reopened(path);
    EXPECT_EQ(back->projectName(), QStringLiteral("Office"));
    // Compared in whole seconds, so a fraction of a second lost in the stored text makes no
    // difference.
    EXPECT_EQ(back->timeModified().toSecsSinceEpoch(), project->timeModified().toSecsSinceEpoch());
    EXPECT_GE(project->timeModified(), modifiedBefore);
    ASSERT_TRUE(back->routerModels());
    ASSERT_TRUE(back->wallMaterials());
    EXPECT_EQ(back->wallMaterials()->originalData(), project->wallMaterials()->originalData());

    // The single Buildings row opens as two buildings: Tower is second, behind one for which the
    // file has no row.
    ASSERT_EQ(back->buildings().size(), 2);
    EXPECT_EQ(back->buildings()[1]->name(), QStringLiteral("Tower"));
    const auto lobbyBack = back->zoneWithName(QStringLiteral("Lobby"));
    ASSERT_TRUE(lobbyBack);
    EXPECT_TRUE(lobbyBack->mapImage()->isPdf());
    const auto walls = *lobbyBack->walls();
    ASSERT_EQ(walls.size(), 2);
    // A wall row stores point ids and no coordinates, so the corner has to be joined again from
    // the one row both walls refer to.
    EXPECT_EQ(walls[0]->end(), walls[1]->start());
    EXPECT_EQ(lobbyBack->cropPaths()->size(), 1);

    const auto groundBack = back->zoneWithName(QStringLiteral("L0"));
    ASSERT_EQ(groundBack->floor()->cutouts()->size(), 2);
    EXPECT_FALSE(back->zoneWithName(QStringLiteral("L1"))->isAligned());

    const auto plan = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(lobbyBack->snapshotWithName(QStringLiteral("Plan A")));
    ASSERT_TRUE(plan);
    const auto original = lobbyPlan->routers();
    const auto restored = plan->routers();
    ASSERT_EQ(restored.size(), original.size());
    for (qsizetype i = 0; i < original.size(); ++i) {
        // Widths without a stored text come back as 20.
        auto expected = original[i]->copy();
        // The copy is adjusted and the fixture's radio left alone. Omni was given 30 and is
        // expected with 20, while Dir must come back with its 320.
        if (expected->channelWidth() == 30)
            expected->setChannelWidth(20);
        EXPECT_TRUE(restored[i]->isEqual(expected)) << i;
        EXPECT_EQ(restored[i]->position(), original[i]->position());
    }
    EXPECT_EQ(restored[0]->antenna(), ORAntennaModel::defaultDirectionalAntenna());
    EXPECT_EQ(restored[1]->antenna(), ORAntennaModel::defaultOmnidirectionalAntenna());
    // The third radio must use the entry in the reopened project's own list; horn belongs to the
    // project that was saved.
    EXPECT_EQ(restored[2]->antenna(), back->projectAntennas()->allModels().first());
    EXPECT_EQ(plan->customGroupsDictionary()->value(QStringLiteral("Upstairs")), QStringList {"0A:BB:CC:00:00:09"});

    // Saving what was opened writes the same rows again.
    const QString again = dir.filePath("again.briskp");
    ASSERT_TRUE(back->saveProjectToPath(again)) << back->lastErrStr().toStdString();
    // Whole rows are compared, ids and the building's times included, so the second save has to
    // number everything alike. Omni holds 20 by now instead of 30, yet both saves write MHZ_20.
    for (const char* table : {"Routers", "Walls", "WallsPoints", "CutoutsPoints", "Antennas", "Buildings"}) {
        QStringList first = rows(path, table);
        QStringList second = rows(again, table);
        EXPECT_EQ(first, second) << table;
    }
}

// The project's identity survives a save and an open; every later save writes the same project row.
TEST_F(PlanningSave, TheProjectKeepsItsGuid)
{
    const QString path = save();
    auto back = reopened(path);
    EXPECT_EQ(back->projectGuid(), QStringLiteral("PG"));

    // This save starts from the opened project, so a GUID made anew while opening or saving would
    // show here.
    const QString again = dir.filePath("again.briskp");
    ASSERT_TRUE(back->saveProjectToPath(again)) << back->lastErrStr().toStdString();
    EXPECT_EQ(reopened(again)->projectGuid(), QStringLiteral("PG"));
}

TEST_F(PlanningSave, MapFilesAreNamedFromTheCleanedZoneName)
{
    auto building = project->buildings()[1];
    // The name holds a slash, a colon and a tab. For the map file the tab is dropped and the other
    // two each become a hyphen, giving Hall-2-East. The zone's own name loses just the tab and
    // opens as Hall/2:East.
    addLevel(building, QStringLiteral("Hall/2:\tEast"));
    const QString path = save();
    QStringList names;
    for (const QString& row : rows(path, "Maps"))
        names << row.split('|')[3];
    EXPECT_TRUE(names.contains(QStringLiteral("Hall-2-East.png"))) << names.join(", ").toStdString();
    auto back = reopened(path);
    EXPECT_TRUE(back->zoneWithName(QStringLiteral("Hall/2:East")));
}

TEST_F(PlanningSave, AnAntennaThatCannotBeStoredFailsTheSave)
{
    // JSON has no number for NaN, so this gain could not be read back as it was. The save has to
    // fail and name the antenna, and leave no file behind.
    horn->setGain(std::numeric_limits<double>::quiet_NaN());
    const QString path = dir.filePath("nan.briskp");
    EXPECT_FALSE(project->saveProjectToPath(path));
    EXPECT_TRUE(project->lastErrStr().contains(QStringLiteral("Horn")));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(PlanningSave, ASaveWithoutCataloguesSaysWhy)
{
    const QString path = dir.filePath("bare.briskp");
    for (int missing = 0; missing < 2; ++missing) {
        // A new project in each round, so that one catalogue is missing at a time: the wall
        // materials in round 0, the router models in round 1.
        auto partial = planning_test::makeProject();
        planning_test::addPlanningZone(partial, QStringLiteral("Z"));
        if (missing == 0)
            partial->setWallMaterials(nullptr);
        else
            partial->setRouterModels(nullptr);
        EXPECT_FALSE(partial->saveProjectToPath(path));
        EXPECT_TRUE(partial->lastErrStr().contains(QStringLiteral("catalogue"))) << partial->lastErrStr().toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST_F(PlanningSave, AFailedWriteLeavesNoRows)
{
    // The database is created and filled in two separate calls here, which leaves room to damage
    // the schema in between.
    const QString folder = dir.filePath("work");
    ASSERT_TRUE(QDir().mkpath(folder + "/Maps"));
    const QString db = folder + "/database.db3";
    ASSERT_TRUE(project->createDBAtPath(db));
    // A Routers table that refuses every row fails the write after zones, walls and snapshots.
    {
        // This handle lives in a block of its own, so it is gone before the writer opens the same
        // database and cannot hold a lock on it.
        BriskenSqliteDatabase handle;
        ASSERT_TRUE(handle.open(db));
        ASSERT_TRUE(handle.exec("DROP TABLE Routers"));
    }
    EXPECT_FALSE(project->saveProjectDataToDatabaseAtPath(db, folder + "/Maps"));
    EXPECT_FALSE(project->lastErrStr().isEmpty());
    // Rows written before the failure would show up in this dump. None may stay: the write takes
    // effect as a whole or not at all.
    const QStringList left = dumpRows(db);
    EXPECT_TRUE(left.isEmpty()) << left.join("\n").toStdString();
}

}

namespace {

TEST_F(PlanningSave, AnAutosavedPlanningProjectIsRestored)
{
    project->saveCurrentState();
    const auto restored = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(BriskenSurveyProjectData::restoreTempProject());
    // Removed before the assertions, because a failed ASSERT leaves the test at once and the
    // autosaved state could then be met by later tests.
    BriskenSurveyProjectData::removeAutosaveFile();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->projectName(), QStringLiteral("Office"));
    ASSERT_TRUE(restored->routerModels());
    const auto plan = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(
        restored->zoneWithName(QStringLiteral("Lobby"))->snapshotWithName(QStringLiteral("Plan A")));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->routers().size(), 3);
    EXPECT_EQ(restored->projectAntennas()->allModels().size(), 1);
}

}
