/*
 * Holds the SQL for the tables of an empty planning database as compile-time constants; it opens
 * and runs nothing itself. kPredictiveStatements pairs each table name with its statement, to be
 * run from front to back. Ownership runs down the foreign keys: a PredictiveData row owns
 * buildings and zones, a zone owns cut-outs, snapshots and walls, and a snapshot owns routers.
 * SQLite carries out the ON DELETE CASCADE rules only on connections that have foreign keys
 * switched on.
 */
#pragma once

#include "BriskenSurveyDatabaseSchema.h"

#include <array>

// The tables of a planning database, schema version 6, in creation order. Maps, Aliases, Groups,
// GroupsItems and PathPoints are those of the survey schema; the measurement tables and the
// indexes are not part of it. Other tools read these files: names, columns and their order must
// stay as they are.
class BriskenPredictiveDatabaseSchema {
public:
    using Statement = BriskenSurveyDatabaseSchema::Statement;
    static constexpr int kVersion = BriskenSurveyDatabaseSchema::kVersion;

    // The time defaults fill in the current UTC time when a row is inserted without them. A later
    // UPDATE does not touch TimeModified, so whoever changes a row has to write it.
    static constexpr const char* kPredictiveData =
        "CREATE TABLE IF NOT EXISTS PredictiveData (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, "
        "Description text, Version integer, Author text, OS text, AppVersion text, "
        "TimeCreated datetime DEFAULT CURRENT_TIMESTAMP, TimeModified datetime DEFAULT CURRENT_TIMESTAMP, ProjectGuid text)";
    static constexpr const char* kBuildings =
        "CREATE TABLE IF NOT EXISTS Buildings (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, "
        "PredictiveId integer REFERENCES PredictiveData(_id) ON DELETE CASCADE, Name text, Description text, "
        "TimeCreated datetime DEFAULT CURRENT_TIMESTAMP, TimeModified datetime DEFAULT CURRENT_TIMESTAMP)";
    // BuildingId is a plain number without REFERENCES, so deleting a building row leaves its zones
    // in place. Deleting the map row or the project row does take the zone with it.
    static constexpr const char* kZones =
        "CREATE TABLE IF NOT EXISTS Zones (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, "
        "MapId integer REFERENCES Maps(_id) ON DELETE CASCADE, Scale real, Description text, "
        "PredictiveId integer REFERENCES PredictiveData(_id) ON DELETE CASCADE, ZoneGuid text, MapGuid text, "
        "BuildingId integer, Height real, OverlapName text, OverlapThickness real, OverlapAbsorption real, "
        "OverlapReflection real, AlignOffsetX real, AlignOffsetY real, TimeCreated datetime DEFAULT CURRENT_TIMESTAMP, "
        "TimeModified datetime DEFAULT CURRENT_TIMESTAMP)";
    static constexpr const char* kCutoutsPoints =
        "CREATE TABLE IF NOT EXISTS CutoutsPoints (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, X real, Y real, "
        "ZoneId integer REFERENCES Zones(_id) ON DELETE CASCADE, CutoutNum integer)";
    static constexpr const char* kSnapshots =
        "CREATE TABLE IF NOT EXISTS Snapshots (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, "
        "ZoneId integer REFERENCES Zones(_id) ON DELETE CASCADE, Name text, Description text, Merged integer, "
        "TimeCreated datetime DEFAULT CURRENT_TIMESTAMP, TimeModified datetime DEFAULT CURRENT_TIMESTAMP, SnapshotGuid text)";
    static constexpr const char* kWallsPoints =
        "CREATE TABLE IF NOT EXISTS WallsPoints (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, "
        "ZoneId integer REFERENCES Zones(_id) ON DELETE CASCADE, X real, Y real)";
    // A wall stores the ids of its two end points, so walls that meet can share one WallsPoints
    // row. The points have to be inserted first to have ids, and deleting a point deletes the
    // walls that use it.
    static constexpr const char* kWalls =
        "CREATE TABLE IF NOT EXISTS Walls (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, "
        "ZoneId integer REFERENCES Zones(_id) ON DELETE CASCADE, Name text, Description text, Material integer, "
        "Type integer, OpenDirection integer, StartPointId integer REFERENCES WallsPoints(_id) ON DELETE CASCADE, "
        "EndPointId integer REFERENCES WallsPoints(_id) ON DELETE CASCADE, StartWidth real, EndWidth real, "
        "CurveAngle real, Absorption real, Reflection real, Color text)";
    // AntennaId refers to a table that is created after this one; SQLite accepts that, because it
    // looks for the parent table only when rows change. Deleting an antenna row deletes the
    // routers that refer to it, so they need another antenna first if they are to stay.
    static constexpr const char* kRouters =
        "CREATE TABLE IF NOT EXISTS Routers (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, "
        "SnapId integer REFERENCES Snapshots(_id) ON DELETE CASCADE, Model integer, Alias text, Description text, "
        "Channel integer, Mode text, x real, y real, IsChecked integer, DirectionType integer, DirectionAngle real, "
        "WiFiBand integer, BSSID text, SSID text, SecurityMode text, TransmitPower real, ChannelWidth text, "
        "ChannelCenter integer, Height real, VerticalAngle real, "
        "AntennaId integer REFERENCES Antennas(_id) ON DELETE CASCADE)";
    static constexpr const char* kAntennas =
        "CREATE TABLE IF NOT EXISTS Antennas (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, Vendor text, "
        "AntennaData text)";

    // Nine tables are defined here and five come from the survey schema. The array size is written
    // out and has to grow with a new table, since too many entries do not compile.
    static constexpr std::array<Statement, 14> kPredictiveStatements { {
        { "PredictiveData", kPredictiveData },
        { "Buildings", kBuildings },
        { "Maps", BriskenSurveyDatabaseSchema::kMaps },
        { "Zones", kZones },
        { "CutoutsPoints", kCutoutsPoints },
        { "Snapshots", kSnapshots },
        { "Aliases", BriskenSurveyDatabaseSchema::kAliases },
        { "Groups", BriskenSurveyDatabaseSchema::kGroups },
        { "GroupsItems", BriskenSurveyDatabaseSchema::kGroupsItems },
        { "WallsPoints", kWallsPoints },
        { "Walls", kWalls },
        { "Routers", kRouters },
        { "Antennas", kAntennas },
        { "PathPoints", BriskenSurveyDatabaseSchema::kPathPoints },
    } };
};
