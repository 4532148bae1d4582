// Planning databases of every older column set, and damaged ones, read back.
#include "PlanningStorageTestSupport.h"

#include "BriskenNames.h"

#include <gtest/gtest.h>

using namespace planningstorage;

namespace {

const char* const kProjectOld =
    "CREATE TABLE PredictiveData (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, Description text, "
    "Version integer, Author text, TimeCreated datetime, TimeModified datetime)";
const char* const kProjectRow =
    "INSERT INTO PredictiveData (Name, Version, TimeCreated, TimeModified) VALUES ('Old', 5, '2021-01-01 10:00:00', "
    "'2021-02-01 10:00:00')";
const char* const kSnapshotsCurrent = BriskenPredictiveDatabaseSchema::kSnapshots;
const char* const kSnapshotRow =
    "INSERT INTO Snapshots (ZoneId, Name, TimeCreated, TimeModified) VALUES (1, 'Plan', '2021-01-03 10:00:00', "
    "'2021-01-04 10:00:00')";
const char* const kRoutersCurrent = BriskenPredictiveDatabaseSchema::kRouters;

struct PlanningOlderReader : ::testing::Test {
    QTemporaryDir dir;
    int folders = 0;

    // Loads a folder made of the shared tables and `statements`; the document and the answer.
    // Tables a fixture does not create itself are added in their current form (walls with their
    // points only when the fixture has no Walls table of its own).
    std::pair<BriskenPredictiveProjectDataPtr, bool> load(const std::vector<const char*>& statements)
    {
        const auto creates = [&](const char* table) {
            const QString prefix = QStringLiteral("CREATE TABLE %1 ").arg(QLatin1String(table));
            return std::any_of(statements.begin(), statements.end(),
                               [&](const char* sql) { return QString::fromLatin1(sql).startsWith(prefix); });
        };
        std::vector<const char*> all = sharedPlanningTables() + statements;
        if (!creates("Walls")) {
            all.push_back(BriskenPredictiveDatabaseSchema::kWallsPoints);
            all.push_back(BriskenPredictiveDatabaseSchema::kWalls);
        }
        if (!creates("Routers"))
            all.push_back(kRoutersCurrent);
        const QString folder = dir.filePath(QStringLiteral("f%1").arg(folders++));
        EXPECT_TRUE(writePlanningFolder(folder, all));
        auto document = BriskenPredictiveProjectData::create();
        const bool ok = document->loadProjectFromPath(folder);
        return {document, ok};
    }
    BriskenPredictiveProjectDataPtr loaded(const std::vector<const char*>& statements)
    {
        auto [document, ok] = load(statements);
        EXPECT_TRUE(ok) << document->lastErrStr().toStdString();
        return document;
    }
};

TEST_F(PlanningOlderReader, EveryZonesColumnSet)
{
    struct Case {
        const char* what;
        const char* create;
        const char* insert;
        bool hasGuids;
        bool hasLevelColumns;
    };
    const std::vector<Case> cases = {
        {"current", BriskenPredictiveDatabaseSchema::kZones,
         "INSERT INTO Zones (Name, MapId, Scale, PredictiveId, ZoneGuid, MapGuid, BuildingId, Height, OverlapName, "
         "OverlapThickness, OverlapAbsorption, OverlapReflection, AlignOffsetX, AlignOffsetY, TimeCreated, TimeModified) "
         "VALUES ('Hall', 1, 2, 1, 'ZG', 'MG', NULL, 3.0, 'Slab', 0.3, 5, 0.5, 0, 0, '2021-01-02 10:00:00', "
         "'2021-01-09 10:00:00')",
         true, true},
        {"without times",
         "CREATE TABLE Zones (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, MapId integer, Scale real, "
         "Description text, PredictiveId integer, ZoneGuid text, MapGuid text, BuildingId integer, Height real, "
         "OverlapName text, OverlapThickness real, OverlapAbsorption real, OverlapReflection real, AlignOffsetX real, "
         "AlignOffsetY real)",
         "INSERT INTO Zones (Name, MapId, Scale, PredictiveId, ZoneGuid, MapGuid, BuildingId, Height, OverlapName, "
         "OverlapThickness, OverlapAbsorption, OverlapReflection, AlignOffsetX, AlignOffsetY) VALUES ('Hall', 1, 2, 1, "
         "'ZG', 'MG', NULL, 3.0, 'Slab', 0.3, 5, 0.5, 0, 0)",
         true, true},
        {"without levels",
         "CREATE TABLE Zones (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, MapId integer, Scale real, "
         "Description text, PredictiveId integer, ZoneGuid text, MapGuid text)",
         "INSERT INTO Zones (Name, MapId, Scale, PredictiveId, ZoneGuid, MapGuid) VALUES ('Hall', 1, 2, 1, 'ZG', 'MG')",
         true, false},
        {"without identifiers",
         "CREATE TABLE Zones (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, MapId integer, Scale real, "
         "Description text, PredictiveId integer)",
         "INSERT INTO Zones (Name, MapId, Scale, PredictiveId) VALUES ('Hall', 1, 2, 1)", false, false},
    };
    for (const Case& c : cases) {
        const auto document = loaded({kProjectOld, kProjectRow, c.create, c.insert, kSnapshotsCurrent, kSnapshotRow});
        const auto hall = document->zoneWithName(QStringLiteral("Hall"));
        ASSERT_TRUE(hall) << c.what;
        EXPECT_EQ(hall->parentBuilding(), document->buildings().first()) << c.what;
        EXPECT_DOUBLE_EQ(hall->scale(), 2.0) << c.what;
        EXPECT_EQ(hall->zoneGuid(), c.hasGuids ? QStringLiteral("ZG") : QString()) << c.what;
        EXPECT_EQ(hall->mapGuid() == QStringLiteral("MG"), c.hasGuids) << c.what;
        EXPECT_FALSE(hall->mapGuid().isEmpty()) << c.what;
        EXPECT_EQ(document->needResave(), !c.hasGuids) << c.what;
        EXPECT_DOUBLE_EQ(hall->height(), c.hasLevelColumns ? 3.0 : 2.5) << c.what;
        EXPECT_EQ(hall->floor()->name(), c.hasLevelColumns ? QStringLiteral("Slab") : QStringLiteral("Overlap")) << c.what;
        // Zone times come from the row when stored, else from the snapshots.
        const QDateTime expectedCreated = c.create == BriskenPredictiveDatabaseSchema::kZones ? utc(2021, 1, 2, 10, 0, 0)
                                                                                              : utc(2021, 1, 3, 10, 0, 0);
        EXPECT_EQ(hall->timeCreated(), expectedCreated) << c.what;
        EXPECT_EQ(document->timeModified(), utc(2021, 2, 1, 10, 0, 0)) << c.what;
        EXPECT_EQ(document->projectVersion(), 5u) << c.what;
    }
}

TEST_F(PlanningOlderReader, EveryRoutersColumnSet)
{
    struct Case {
        const char* what;
        const char* create;
        const char* insert;
        double power;
        quint64 band;
        quint64 width;
        double height;
    };
    const std::string all = "CREATE TABLE Routers (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, SnapId integer, Model integer, "
                            "Alias text, Description text, Channel integer, Mode text, x real, y real, IsChecked integer, "
                            "DirectionType integer, DirectionAngle real";
    static const std::string createUpToCenter = all + ", WiFiBand integer, BSSID text, SSID text, SecurityMode text, "
                                                      "TransmitPower real, ChannelWidth text, ChannelCenter integer)";
    static const std::string createUpToSecurity = all + ", WiFiBand integer, BSSID text, SSID text, SecurityMode text)";
    static const std::string createUpToBand = all + ", WiFiBand integer)";
    static const std::string createOldest = all + ")";
    const std::vector<Case> cases = {
        {"current", kRoutersCurrent,
         "INSERT INTO Routers (SnapId, Model, Alias, Channel, Mode, x, y, IsChecked, DirectionType, DirectionAngle, "
         "WiFiBand, BSSID, SSID, SecurityMode, TransmitPower, ChannelWidth, ChannelCenter, Height, VerticalAngle, "
         "AntennaId) VALUES (1, 99, 'AP', 36, 'n/ac', 1, 2, 1, 1, 0.5, 1, 'a:b:c:d:e:f', 'Net', '[WPA2 Personal]', 20, "
         "'MHZ_320', 42, 2.7, -0.1, NULL)",
         20, 1, 320, 2.7},
        {"through the centre channel", createUpToCenter.c_str(),
         "INSERT INTO Routers (SnapId, Model, Alias, Channel, Mode, x, y, IsChecked, DirectionType, DirectionAngle, "
         "WiFiBand, BSSID, SSID, SecurityMode, TransmitPower, ChannelWidth, ChannelCenter) VALUES (1, 99, 'AP', 36, "
         "'n/ac', 1, 2, 1, 1, 0.5, 1, 'a:b:c:d:e:f', 'Net', '[WPA2 Personal]', 20, 'MHZ_80_PLUS', 0)",
         15, 1, 80, 1.0},
        {"through the security mode", createUpToSecurity.c_str(),
         "INSERT INTO Routers (SnapId, Model, Alias, Channel, Mode, x, y, IsChecked, DirectionType, DirectionAngle, "
         "WiFiBand, BSSID, SSID, SecurityMode) VALUES (1, 99, 'AP', 36, 'n/ac', 1, 2, 1, 1, 0.5, 1, 'a:b:c:d:e:f', 'Net', "
         "'[WPA2 Personal]')",
         -101, 1, 20, 1.0},
        {"through the band", createUpToBand.c_str(),
         "INSERT INTO Routers (SnapId, Model, Alias, Channel, Mode, x, y, IsChecked, DirectionType, DirectionAngle, "
         "WiFiBand) VALUES (1, 99, 'AP', 36, 'n/ac', 1, 2, 1, 1, 0.5, 1)",
         -101, 1, 20, 1.0},
        {"oldest, 5 GHz by its channel", createOldest.c_str(),
         "INSERT INTO Routers (SnapId, Model, Alias, Channel, Mode, x, y, IsChecked, DirectionType, DirectionAngle) "
         "VALUES (1, 99, 'AP', 36, 'n/ac', 1, 2, 1, 1, 0.5)",
         -101, 1, 20, 1.0},
        {"oldest, 2.4 GHz by its channel", createOldest.c_str(),
         "INSERT INTO Routers (SnapId, Model, Alias, Channel, Mode, x, y, IsChecked, DirectionType, DirectionAngle) "
         "VALUES (1, 99, 'AP', 11, 'n/ac', 1, 2, 1, 1, 0.5)",
         -101, 0, 20, 1.0},
    };
    for (const Case& c : cases) {
        const auto document = loaded({kProjectOld, kProjectRow, BriskenPredictiveDatabaseSchema::kZones,
                                      "INSERT INTO Zones (Name, MapId, Scale, PredictiveId) VALUES ('Hall', 1, 2, 1)",
                                      kSnapshotsCurrent, kSnapshotRow, c.create, c.insert});
        const auto plan = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(
            document->zoneWithName(QStringLiteral("Hall"))->snapshotWithName(QStringLiteral("Plan")));
        ASSERT_TRUE(plan) << c.what;
        ASSERT_EQ(plan->routers().size(), 1) << c.what;
        const auto router = plan->routers().first();
        EXPECT_EQ(router->name(), QStringLiteral("AP")) << c.what;
        EXPECT_DOUBLE_EQ(router->power(), c.power) << c.what;
        EXPECT_EQ(router->band(), c.band) << c.what;
        EXPECT_EQ(router->channelWidth(), c.width) << c.what;
        EXPECT_DOUBLE_EQ(router->height(), c.height) << c.what;
        EXPECT_EQ(router->phyModes(), (QList<qint64> {4, 5})) << c.what;
        EXPECT_EQ(router->position(), QPointF(1, 2)) << c.what;
        // No AntennaId and direction type 1: the built-in directional antenna.
        EXPECT_EQ(router->antenna(), ORAntennaModel::defaultDirectionalAntenna()) << c.what;
        if (c.create == kRoutersCurrent) {
            EXPECT_EQ(router->bssid(), QStringLiteral("0A:0B:0C:0D:0E:0F"));
            EXPECT_EQ(router->ssid(), QStringLiteral("Net"));
            EXPECT_EQ(router->securityModes(), QList<qint64> {4});
            EXPECT_EQ(router->channelCenter(), 42u);
            EXPECT_DOUBLE_EQ(router->verticalAngle(), -0.1);
        } else {
            EXPECT_EQ(router->channelCenter(), router->channel()) << c.what;
        }
        EXPECT_EQ(plan->timeModified(), utc(2021, 1, 4, 10, 0, 0)) << c.what;
    }
}

TEST_F(PlanningOlderReader, AntennasAndValidation)
{
    const QByteArray horn = QJsonDocument(planning_test::makeAntenna("Horn", "Maker", 9, {1, 2}, {3, 4})->dataDictionary())
                                .toJson(QJsonDocument::Compact)
                                .toBase64();
    const std::string insertAntennas = "INSERT INTO Antennas (AntennaData) VALUES ('" + horn.toStdString()
        + "'), ('not base64 at all!'), (NULL), ('" + QByteArray("[1, 2]").toBase64().toStdString() + "')";
    const auto document = loaded(
        {kProjectOld, kProjectRow, BriskenPredictiveDatabaseSchema::kAntennas, insertAntennas.c_str(),
         BriskenPredictiveDatabaseSchema::kZones, "INSERT INTO Zones (Name, MapId, Scale, PredictiveId) VALUES ('Hall', 1, 2, 1)",
         kSnapshotsCurrent, kSnapshotRow, kRoutersCurrent,
         // A 2.4 GHz radio of the two-band model 2 on channel 13, with the horn; an omnidirectional one.
         "INSERT INTO Routers (SnapId, Model, Alias, Channel, x, y, IsChecked, DirectionType, WiFiBand, TransmitPower, "
         "ChannelWidth, ChannelCenter, Height, AntennaId) VALUES (1, 2, 'AP', 13, 1, 1, 1, 0, 0, 20, 'MHZ_20', 13, 2, 1), "
         "(1, 99, 'Other', 6, 1, 1, 1, 0, 0, 20, 'MHZ_20', 6, 2, 0)"});
    ASSERT_EQ(document->projectAntennas()->allModels().size(), 1);
    const auto plan = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(
        document->zoneWithName(QStringLiteral("Hall"))->snapshotWithName(QStringLiteral("Plan")));
    const auto radios = plan->routersWithName(QStringLiteral("AP")).value();
    // Validation ran: channel 13 moved to 11 and the 5 GHz radio was added.
    ASSERT_EQ(radios.size(), 2);
    EXPECT_EQ(radios[0]->channel(), 11u);
    EXPECT_EQ(radios[1]->band(), 1u);
    EXPECT_EQ(radios[0]->antenna(), document->projectAntennas()->allModels().first());
    EXPECT_EQ(plan->routersWithName(QStringLiteral("Other"))->first()->antenna(), ORAntennaModel::defaultOmnidirectionalAntenna());
    // The stored modification time survives the additions.
    EXPECT_EQ(plan->timeModified(), utc(2021, 1, 4, 10, 0, 0));
}

TEST_F(PlanningOlderReader, LevelsSlabsCutoutsAndSnapshots)
{
    const auto document = loaded(
        {kProjectOld, kProjectRow, BriskenPredictiveDatabaseSchema::kBuildings,
         "INSERT INTO Buildings (PredictiveId, Name, TimeModified) VALUES (1, 'Tower', '2021-01-20 10:00:00')",
         BriskenPredictiveDatabaseSchema::kZones,
         "INSERT INTO Zones (Name, MapId, Scale, PredictiveId, BuildingId, Height, OverlapName, OverlapThickness, "
         "OverlapAbsorption, OverlapReflection, AlignOffsetX, AlignOffsetY) VALUES "
         "('Free null', 1, 2, 1, NULL, 0, '   ', 0, NULL, 0.5, 1, NULL), "
         "('Free nine', 1, 2, 1, 9, 3, 'Slab', 0.3, 4, 0.2, NULL, NULL), "
         "('Free text', 1, 2, 1, 'NULL', 3, 'Slab', 0.3, 4, 0.2, NULL, NULL), "
         "('L0', 1, 2, 1, 1, 3, '0123456789012345678901234567890123456789', 0.3, 4, 0.2, 0, 0), "
         "('L1', 1, 2, 1, 1, 3, 'Slab', 0.3, 4, 0.2, 1.5, 2.5)",
         BriskenPredictiveDatabaseSchema::kCutoutsPoints,
         "INSERT INTO CutoutsPoints (X, Y, ZoneId, CutoutNum) VALUES (0, 0, 4, 0), (1, 0, 4, 0), (1, 1, 4, 0), "
         "(2, 2, 4, 2), (3, 2, 4, 2), (3, 3, 4, 2), (9, 9, 4, 9223372036854775807), (8, 8, 4, -1)",
         "INSERT INTO PathPoints (x, y, ZoneId, PathNum) VALUES (0, 0, 1, 4000000000), (0, 0, 1, 0), (1, 0, 1, 0), (1, 1, 1, 0)",
         kSnapshotsCurrent});
    const auto freeZones = document->buildings().first();
    for (const char* name : {"Free null", "Free nine", "Free text"})
        EXPECT_EQ(document->zoneWithName(QString::fromLatin1(name))->parentBuilding(), freeZones) << name;
    const auto tower = document->buildings().at(1);
    EXPECT_EQ(tower->zones()->size(), 2);
    EXPECT_EQ(tower->timeModified(), utc(2021, 1, 20, 10, 0, 0));

    const auto freeNull = document->zoneWithName(QStringLiteral("Free null"));
    EXPECT_DOUBLE_EQ(freeNull->height(), 2.5);
    EXPECT_DOUBLE_EQ(freeNull->floor()->thickness(), 0.2);
    EXPECT_EQ(freeNull->floor()->name(), QStringLiteral("Overlap"));
    // A missing absorption takes both values from material 12 of the catalogue.
    EXPECT_DOUBLE_EQ(freeNull->floor()->absorbtion(), 10.6);
    EXPECT_DOUBLE_EQ(freeNull->floor()->reflection(), 0.39);
    EXPECT_EQ(freeNull->cropPaths()->size(), 1);

    const auto ground = document->zoneWithName(QStringLiteral("L0"));
    EXPECT_EQ(ground->floor()->name(), QStringLiteral("01234567890123456789012345678901"));
    const auto cutouts = ground->floor()->cutouts();
    ASSERT_TRUE(cutouts);
    ASSERT_EQ(cutouts->size(), 2);
    EXPECT_EQ(cutouts->at(1)->pointsCount(), 3u);
    EXPECT_TRUE(cutouts->at(0)->isClosed());
    const auto upper = document->zoneWithName(QStringLiteral("L1"));
    EXPECT_TRUE(upper->isAligned());
    EXPECT_EQ(upper->alignPoint(), QPointF(1.5, 2.5));
    EXPECT_FALSE(document->zoneWithName(QStringLiteral("Free nine"))->isAligned());

    // A zone without snapshots gets one planning snapshot.
    const auto snapshots = freeNull->snapshots();
    ASSERT_EQ(snapshots.size(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshots.first()));
    EXPECT_TRUE(snapshots.first()->name().startsWith(QStringLiteral("#1 ")));
    EXPECT_EQ(document->timeModified(), utc(2021, 2, 1, 10, 0, 0));
}

TEST_F(PlanningOlderReader, OlderSnapshotsAndWallForms)
{
    const auto document = loaded(
        {kProjectOld, kProjectRow, BriskenPredictiveDatabaseSchema::kZones,
         "INSERT INTO Zones (Name, MapId, Scale, PredictiveId) VALUES ('Hall', 1, 2, 1)",
         "CREATE TABLE Snapshots (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ZoneId integer, Name text, "
         "Description text, Merged integer, Time datetime, TimeModified datetime)",
         "INSERT INTO Snapshots (ZoneId, Name, Time) VALUES (1, 'Timed', '2021-01-05 10:00:00')",
         // The oldest wall form: wall 1 hands its end to wall 2's start; wall 3 joins a wall no
         // row describes.
         "CREATE TABLE Walls (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ZoneId integer, Name text, Description text, "
         "Material integer, Type integer, OpenDirection integer, StartX real, StartY real, EndX real, EndY real, "
         "StartWidth real, EndWidth real, CurveAngle real, StartJointType integer, StartJointId integer, "
         "EndJointType integer, EndJointId integer)",
         "INSERT INTO Walls (ZoneId, Name, Material, Type, StartX, StartY, EndX, EndY, StartWidth, EndWidth, CurveAngle, "
         "StartJointType, StartJointId, EndJointType, EndJointId) VALUES "
         "(1, 'A', 0, 1, 0, 0, 3, 0, 0.2, 0.2, 0, 0, 0, 1, 2), "
         "(1, 'B', 0, 1, 3, 0, 3, 2, 0.2, 0.2, 0, 0, 0, 0, 0), "
         "(1, 'C', 0, 1, 5, 5, 6, 5, 0.2, 0.2, 0, 0, 0, 2, 77)"});
    const auto hall = document->zoneWithName(QStringLiteral("Hall"));
    const auto snapshot = hall->snapshotWithName(QStringLiteral("Timed"));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->date(), utc(2021, 1, 5, 10, 0, 0));
    const auto walls = hall->walls().value_or(BriskenSurveyZone::WallList());
    ASSERT_EQ(walls.size(), 3);
    for (const auto& wall : walls) {
        EXPECT_TRUE(wall->start() && wall->end());
        EXPECT_NE(wall->dbId(), 77);
    }
    EXPECT_EQ(walls[0]->end(), walls[1]->start());
}

TEST_F(PlanningOlderReader, SharedWallPointsAndMissingOnes)
{
    const std::vector<const char*> base = {
        kProjectOld, kProjectRow, BriskenPredictiveDatabaseSchema::kZones,
        "INSERT INTO Zones (Name, MapId, Scale, PredictiveId) VALUES ('Hall', 1, 2, 1)", kSnapshotsCurrent,
        BriskenPredictiveDatabaseSchema::kWallsPoints,
        "INSERT INTO WallsPoints (ZoneId, X, Y) VALUES (1, 0, 0), (1, 3, 0), (1, 3, 2)",
        // The form without attenuation and colour.
        "CREATE TABLE Walls (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ZoneId integer, Name text, Description text, "
        "Material integer, Type integer, OpenDirection integer, StartPointId integer, EndPointId integer, StartWidth real, "
        "EndWidth real, CurveAngle real)",
    };
    const auto document = loaded(base + std::vector<const char*> {
        "INSERT INTO Walls (ZoneId, Name, Material, Type, StartPointId, EndPointId, StartWidth, EndWidth, CurveAngle) "
        "VALUES (1, 'A', 0, 1, 1, 2, 0.2, 0.2, 0), (1, 'B', 12, 1, 2, 3, 0.2, 0.2, 0)"});
    const auto walls = *document->zoneWithName(QStringLiteral("Hall"))->walls();
    ASSERT_EQ(walls.size(), 2);
    EXPECT_EQ(walls[0]->end(), walls[1]->start());
    EXPECT_EQ(walls[0]->absorption(), 0.0);
    // The zone fits a catalogue material's attenuation to the project's catalogue.
    EXPECT_DOUBLE_EQ(walls[1]->absorption(), 10.6);

    for (const auto& [row, message] : std::vector<std::pair<const char*, const char*>> {
             {"INSERT INTO Walls (ZoneId, Name, Material, Type, StartPointId, EndPointId) VALUES (1, 'A', 0, 1, 1, 99)",
              "Error load wall, no end point"},
             {"INSERT INTO Walls (ZoneId, Name, Material, Type, StartPointId, EndPointId) VALUES (1, 'A', 0, 1, 99, 1)",
              "Error load wall, no start point"}}) {
        auto [failed, ok] = load(base + std::vector<const char*> {row});
        EXPECT_FALSE(ok);
        EXPECT_EQ(failed->lastErrStr(), QString::fromLatin1(message));
    }
}

TEST_F(PlanningOlderReader, Refusals)
{
    const char* const zones = BriskenPredictiveDatabaseSchema::kZones;
    struct Case {
        const char* what;
        std::vector<const char*> statements;
        const char* message; // a part of the last error text; null: unchanged
    };
    const std::vector<Case> cases = {
        {"a newer version",
         {kProjectOld, "INSERT INTO PredictiveData (Name, Version) VALUES ('New', 7)", zones, kSnapshotsCurrent},
         "Unsupported project version"},
        {"scale 0",
         {kProjectOld, kProjectRow, zones, "INSERT INTO Zones (Name, MapId, Scale, PredictiveId) VALUES ('Hall', 1, 0, 1)"},
         "scale"},
        {"a negative scale",
         {kProjectOld, kProjectRow, zones, "INSERT INTO Zones (Name, MapId, Scale, PredictiveId) VALUES ('Hall', 1, -2, 1)"},
         "scale"},
        {"a scale that is a text",
         {kProjectOld, kProjectRow, zones, "INSERT INTO Zones (Name, MapId, Scale, PredictiveId) VALUES ('Hall', 1, 'x', 1)"},
         "scale"},
        {"a map row that is missing",
         {kProjectOld, kProjectRow, zones, "INSERT INTO Zones (Name, MapId, Scale, PredictiveId) VALUES ('Hall', 7, 2, 1)"},
         "Hall"},
        {"no Zones table", {kProjectOld, kProjectRow}, "Zones"},
        {"no project row", {kProjectOld, zones}, nullptr},
        {"no project table", {zones}, "PredictiveData"},
        {"no Snapshots table",
         {kProjectOld, kProjectRow, zones, "INSERT INTO Zones (Name, MapId, Scale, PredictiveId) VALUES ('Hall', 1, 2, 1)"},
         "Snapshots"},
    };
    for (const Case& c : cases) {
        auto [document, ok] = load(c.statements);
        EXPECT_FALSE(ok) << c.what;
        if (c.message)
            EXPECT_TRUE(document->lastErrStr().contains(QString::fromLatin1(c.message))) << c.what << ": "
                                                                                      << document->lastErrStr().toStdString();
        else
            EXPECT_TRUE(document->lastErrStr().isEmpty()) << c.what;
    }
    auto [newer, ok] = load(cases.front().statements);
    EXPECT_EQ(newer->projectVersion(), 7u);
    EXPECT_FALSE(BriskenPredictiveProjectData::create()->loadProjectFromPath(dir.filePath("missing")));
}

}
