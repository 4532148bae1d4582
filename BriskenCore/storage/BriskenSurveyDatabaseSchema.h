/*
 * Holds the SQL that builds a survey database: one string per table or index, and a list that
 * pairs each string with a name so a caller can run them in order. The tables form a tree: survey
 * data and maps own zones, zones own snapshots and path points, snapshots own scan points and
 * several lists, and scan points own the measured networks and active scan results. The cascades
 * along these links work only on a connection where SQLite's foreign key enforcement is switched
 * on. Every statement says IF NOT EXISTS, so running the list on an existing file adds missing
 * tables but leaves the columns of present ones alone.
 */
#pragma once

#include <array>

// The tables of a survey database, schema version 6, in creation order. Other tools read these
// files: names, columns and their order must stay as they are. The planning schema shares some
// of these definitions.
class BriskenSurveyDatabaseSchema {
public:
    struct Statement {
        const char* name; // table name, or the index's name in log lines
        const char* sql;
    };
    static constexpr int kVersion = 6;

    // CURRENT_TIMESTAMP is UTC text and fills a date only when the insert leaves the column out;
    // an explicit NULL stays NULL.
    static constexpr const char* kSurveyData =
        "CREATE TABLE IF NOT EXISTS SurveyData (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, "
        "Description text, Version integer, Author text, OS text, AppVersion text, "
        "TimeCreated datetime DEFAULT CURRENT_TIMESTAMP, TimeModified datetime DEFAULT CURRENT_TIMESTAMP, ProjectGuid text)";
    static constexpr const char* kMaps =
        "CREATE TABLE IF NOT EXISTS Maps (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, OriginalName text, "
        "PngName text, Data blob)";
    // A zone has two parents, its map and its survey row. Deleting either one removes the zone
    // and, through the cascades below, its snapshots, scan points and path points.
    static constexpr const char* kZones =
        "CREATE TABLE IF NOT EXISTS Zones (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, "
        "MapId integer REFERENCES Maps(_id) ON DELETE CASCADE, Scale real, Description text, ScanDiameterCm real, "
        "SurveyId integer REFERENCES SurveyData(_id) ON DELETE CASCADE, ZoneGuid text, MapGuid text, "
        "TimeCreated datetime DEFAULT CURRENT_TIMESTAMP, TimeModified datetime DEFAULT CURRENT_TIMESTAMP)";
    static constexpr const char* kSnapshots =
        "CREATE TABLE IF NOT EXISTS Snapshots (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, "
        "ZoneId integer REFERENCES Zones(_id) ON DELETE CASCADE, Name text, Description text, Merged integer, "
        "TimeCreated datetime DEFAULT CURRENT_TIMESTAMP, SnapshotGuid text, TimeModified datetime DEFAULT CURRENT_TIMESTAMP)";
    // No constraint bounds SnapPathNum, so code that reads it has to limit the number itself
    // before allocating by it.
    static constexpr const char* kScanPoints =
        "CREATE TABLE IF NOT EXISTS ScanPoints (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, x real, y real, "
        "SnapId integer REFERENCES Snapshots(_id) ON DELETE CASCADE, SnapPathNum integer, "
        "Time datetime DEFAULT CURRENT_TIMESTAMP)";
    static constexpr const char* kWlanNetworks =
        "CREATE TABLE IF NOT EXISTS WlanNetworks (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, "
        "ScanPointId integer REFERENCES ScanPoints(_id) ON DELETE CASCADE, BSSID text, SSID text, RSSI real, "
        "Noise real, ChannelPrimary integer, ChannelCenter integer, ChannelWidth text, ieData blob, IBSS boolean, "
        "PHYModes text, SecurityMode text, WiFiBand INTEGER)";
    // SQLite makes no index for a referencing column by itself. Without this one, reading the
    // networks of one scan point, or cascading its deletion, would scan the whole WlanNetworks
    // table.
    static constexpr const char* kWlanNetworksIndex =
        "CREATE INDEX IF NOT EXISTS WlanNetworksScanPoint ON WlanNetworks (ScanPointId)";
    // Aliases belong to a snapshot here, and nothing makes a BSSID unique, so the same BSSID can
    // appear once for each snapshot or more often.
    static constexpr const char* kAliases =
        "CREATE TABLE IF NOT EXISTS Aliases (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, BSSID text, Alias text, "
        "SnapId integer REFERENCES Snapshots(_id) ON DELETE CASCADE)";
    static constexpr const char* kGroups =
        "CREATE TABLE IF NOT EXISTS Groups (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, GroupName text, "
        "SnapId integer REFERENCES Snapshots(_id) ON DELETE CASCADE)";
    // GroupId is a plain integer without a REFERENCES clause, so the cascade from Snapshots ends
    // at Groups and does not reach these rows.
    static constexpr const char* kGroupsItems =
        "CREATE TABLE IF NOT EXISTS GroupsItems (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, BSSID text, GroupId integer)";
    static constexpr const char* kSelectedNetworks =
        "CREATE TABLE IF NOT EXISTS SelectedNetworks (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, BSSID text, "
        "SnapId integer REFERENCES Snapshots(_id) ON DELETE CASCADE)";
    static constexpr const char* kActiveScans =
        "CREATE TABLE IF NOT EXISTS ActiveScans (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, SSID text, "
        "SnapId integer REFERENCES Snapshots(_id) ON DELETE CASCADE)";
    static constexpr const char* kActiveScansData =
        "CREATE TABLE IF NOT EXISTS ActiveScansData (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, "
        "ScanPointId integer REFERENCES ScanPoints(_id) ON DELETE CASCADE, SSID text, BSSID text, DownloadSpeed real, "
        "UploadSpeed real, WirelessTransmitRate real, IperfTCPDownloadSpeed real, IperfTCPUploadSpeed real, "
        "IperfUDPDownloadSpeed real, IperfUDPUploadSpeed real, IperfUDPJitter real, IperfUDPDownloadRate real, "
        "IperfUDPUploadRate real)";
    // The column order lets the index serve a lookup by ScanPointId alone or by ScanPointId with
    // BSSID, but not by BSSID alone.
    static constexpr const char* kActiveScansDataIndex =
        "CREATE INDEX IF NOT EXISTS ActiveScansDataPointBSSID ON ActiveScansData (ScanPointId, BSSID)";
    static constexpr const char* kHiddenNetworks =
        "CREATE TABLE IF NOT EXISTS HiddenNetworks (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, "
        "SnapId integer REFERENCES Snapshots(_id) ON DELETE CASCADE, SSID text)";
    static constexpr const char* kManualAccessPointPosition =
        "CREATE TABLE IF NOT EXISTS ManualAccessPointPosition (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, "
        "BSSID text, x real, y real, maxRSSI real, SnapId integer REFERENCES Snapshots(_id) ON DELETE CASCADE)";
    // These points hang on the zone, not on a snapshot, so they outlive the deletion of snapshots.
    // No column gives a point's place in its path; the growing _id is the only record of insertion
    // order.
    static constexpr const char* kPathPoints =
        "CREATE TABLE IF NOT EXISTS PathPoints (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, x real, y real, "
        "ZoneId integer REFERENCES Zones(_id) ON DELETE CASCADE, PathNum integer)";

    // An index has to come after its table, or its statement fails. The size is written out: a
    // surplus entry does not compile, but a missing one leaves a last element with null name and
    // sql, so change 17 together with the list.
    static constexpr std::array<Statement, 17> kSurveyStatements { {
        { "SurveyData", kSurveyData },
        { "Maps", kMaps },
        { "Zones", kZones },
        { "Snapshots", kSnapshots },
        { "ScanPoints", kScanPoints },
        { "WlanNetworks", kWlanNetworks },
        { "WlanNetworksIndex", kWlanNetworksIndex },
        { "Aliases", kAliases },
        { "Groups", kGroups },
        { "GroupsItems", kGroupsItems },
        { "SelectedNetworks", kSelectedNetworks },
        { "ActiveScans", kActiveScans },
        { "ActiveScansData", kActiveScansData },
        { "ActiveScansDataIndex", kActiveScansDataIndex },
        { "HiddenNetworks", kHiddenNetworks },
        { "ManualAccessPointPosition", kManualAccessPointPosition },
        { "PathPoints", kPathPoints },
    } };
};
