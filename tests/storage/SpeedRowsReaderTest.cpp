// Speed-test rows are read for a whole walk at once and matched to their networks by point and
// by the BSSID exactly as stored; the texts that repeat from row to row are parsed once and must
// still come back per row as they were stored.
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

using namespace storagetest;

namespace {


struct Loaded {
    QTemporaryDir dir;
    BriskenSurveyProjectDataPtr project;
};

std::unique_ptr<Loaded> loaded(std::initializer_list<const char*> rows)
{
    std::vector<const char*> statements = {
        "CREATE TABLE SurveyData (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, Description text, Version integer, "
        "Author text, OS text, AppVersion text, TimeCreated datetime, TimeModified datetime)",
        "CREATE TABLE Zones (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name text, MapId integer, Scale real, Description text, "
        "ScanDiameterCm real, SurveyId integer)",
        "CREATE TABLE Snapshots (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ZoneId integer, Name text, Description text, "
        "Merged integer, Time datetime)",
        "CREATE TABLE WlanNetworks (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ScanPointId integer, BSSID text, SSID text, "
        "RSSI real, Noise real, ChannelPrimary integer, ChannelCenter integer, ChannelWidth text, ieData blob, IBSS boolean, "
        "PHYModes text, SecurityMode text, WiFiBand integer)",
        "INSERT INTO SurveyData (Name, Version) VALUES ('P', 6)",
        "INSERT INTO Maps (OriginalName, PngName) VALUES ('Plan.png', 'Plan.png')",
        "INSERT INTO Zones (Name, MapId, Scale, SurveyId) VALUES ('Z', 1, 1, 1)",
        "INSERT INTO Snapshots (ZoneId, Name, Merged, Time) VALUES (1, 'A', 0, '2020-01-01 00:00:00')",
        "INSERT INTO Snapshots (ZoneId, Name, Merged, Time) VALUES (1, 'B', 0, '2020-01-01 00:00:00')",
        // Points 1 and 2 belong to walk A, point 3 to walk B.
        "INSERT INTO ScanPoints (x, y, SnapId, SnapPathNum, Time) VALUES (1, 1, 1, 0, '2020-01-01 00:00:01'), "
        "(2, 1, 1, 0, '2020-01-01 00:00:02'), (3, 1, 2, 0, '2020-01-01 00:00:03')",
    };
    statements.insert(statements.end(), rows.begin(), rows.end());
    auto result = std::make_unique<Loaded>();
    EXPECT_TRUE(writeOldProjectFolder(result->dir.path(), statements));
    result->project = BriskenSurveyProjectData::create();
    EXPECT_TRUE(result->project->loadProjectFromPath(result->dir.path())) << result->project->lastErrStr().toStdString();
    return result;
}

// The networks of the walk's points, in order.
std::vector<std::vector<WSNetworkPtr>> networksOf(const Loaded& file, const char* walk)
{
    std::vector<std::vector<WSNetworkPtr>> networks;
    const auto snapshot = file.project->zoneWithName("Z")->snapshotWithName(walk);
    const auto points = snapshot->dataPointsForPathWithNum(0);
    for (const auto& point : *points)
        networks.push_back(scanOf(point)->scanResultArray());
    return networks;
}

} // namespace

TEST(SpeedRowsReader, RowsFindTheirOwnNetworkAtTheirOwnPointOnly)
{
    const auto file = loaded({
        "INSERT INTO WlanNetworks (ScanPointId, BSSID, SSID, RSSI, ChannelPrimary, SecurityMode) VALUES "
        "(1, 'a:b:c:d:e:f', 'Lab', -50, 36, '[WPA2 Personal]'), (1, '00:11:22:33:44:55', 'Hall', -60, 6, '[Open]'), "
        "(2, 'a:b:c:d:e:f', 'Lab', -51, 36, '[WPA2 Personal]'), (2, NULL, 'Hidden', -70, 6, '[WPA2 Personal]'), "
        "(3, 'a:b:c:d:e:f', 'Lab', -52, 36, '[WPA2 Personal][WPA3 Personal]')",
        // Point 1 of the lab network: two rows, the later one overriding the download.
        "INSERT INTO ActiveScansData (ScanPointId, SSID, BSSID, DownloadSpeed, UploadSpeed) VALUES (1, 'Lab', 'a:b:c:d:e:f', 10, 2)",
        "INSERT INTO ActiveScansData (ScanPointId, SSID, BSSID, DownloadSpeed, IperfUDPJitter) VALUES (1, 'Lab', 'a:b:c:d:e:f', 30, 0.5)",
        // The same BSSID written another way never matched the stored text.
        "INSERT INTO ActiveScansData (ScanPointId, SSID, BSSID, DownloadSpeed) VALUES (2, 'Lab', '0A:0B:0C:0D:0E:0F', 99)",
        // NULL never equals a BSSID, not even a missing one.
        "INSERT INTO ActiveScansData (ScanPointId, SSID, BSSID, DownloadSpeed) VALUES (2, 'Hidden', NULL, 98)",
        // The hall network at a point of the other walk, and the lab network of walk B.
        "INSERT INTO ActiveScansData (ScanPointId, SSID, BSSID, DownloadSpeed) VALUES (3, 'Hall', '00:11:22:33:44:55', 97)",
        "INSERT INTO ActiveScansData (ScanPointId, SSID, BSSID, WirelessTransmitRate) VALUES (3, 'Lab', 'a:b:c:d:e:f', 866)",
    });
    const auto a = networksOf(*file, "A");
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(a[0].size(), 2u);
    ASSERT_EQ(a[1].size(), 2u);
    const auto b = networksOf(*file, "B");
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(b[0].size(), 1u);

    struct Case {
        const char* what;
        WSNetworkPtr network;
        std::optional<double> download, upload, txRate, jitter;
    };
    const Case cases[] = {
        { "lab at point 1", a[0][0], 30e6, 2e6, std::nullopt, 0.5 },
        { "hall at point 1", a[0][1], std::nullopt, std::nullopt, std::nullopt, std::nullopt },
        { "lab at point 2", a[1][0], std::nullopt, std::nullopt, std::nullopt, std::nullopt },
        { "hidden at point 2", a[1][1], std::nullopt, std::nullopt, std::nullopt, std::nullopt },
        { "lab at point 3", b[0][0], std::nullopt, std::nullopt, 866.0, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.network->downloadSpeed(), c.download);
        EXPECT_EQ(c.network->uploadSpeed(), c.upload);
        EXPECT_EQ(c.network->txRate(), c.txRate);
        EXPECT_EQ(c.network->iperfUDPJitter(), c.jitter);
    }
}

TEST(SpeedRowsReader, RepeatedTextsStillComeBackPerRow)
{
    // The same texts at every point, and rows that differ only in one text: a text parsed once
    // must never lend its result to another.
    const auto file = loaded({
        "INSERT INTO WlanNetworks (ScanPointId, BSSID, SSID, RSSI, ChannelPrimary, ChannelWidth, PHYModes, SecurityMode) VALUES "
        "(1, 'a:b:c:d:e:f', 'Lab', -50, 36, 'MHZ_80', 'n/ac', '[WPA2 Personal]'), "
        "(1, 'A:B:C:D:E:F', '', -50, 36, 'MHZ_40', '', '[Open]'), "
        "(1, 'not a bssid', NULL, -50, 36, NULL, NULL, NULL), "
        "(2, 'a:b:c:d:e:f', 'Lab', -51, 36, 'MHZ_80', 'n/ac', '[WPA2 Personal]'), "
        "(2, 'A:B:C:D:E:F', 'Lab', -51, 36, 'MHZ_80_PLUS', 'ac', '[WPA2 Personal][WPA3 Personal]'), "
        "(2, 'not a bssid', 'Lab', -51, 36, 'MHZ_320', 'n/ac', '[WPA2 Personal]')",
    });
    const auto a = networksOf(*file, "A");
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(a[0].size(), 3u);
    ASSERT_EQ(a[1].size(), 3u);
    struct Case {
        const char* what;
        WSNetworkPtr network;
        QString bssid;
        std::optional<QString> ssid;
        quint64 width;
        QList<qint64> phy;
        qsizetype securityModes;
    };
    const QList<qint64> nac = { 4, 5 };
    const Case cases[] = {
        { "lower-case BSSID", a[0][0], "0A:0B:0C:0D:0E:0F", QString("Lab"), 80, nac, 1 },
        { "empty texts", a[0][1], "0A:0B:0C:0D:0E:0F", QString(""), 40, { 0 }, 1 },
        { "NULL texts", a[0][2], "not a bssid", std::nullopt, 20, { 0 }, 1 },
        { "same texts again", a[1][0], "0A:0B:0C:0D:0E:0F", QString("Lab"), 80, nac, 1 },
        { "other modes", a[1][1], "0A:0B:0C:0D:0E:0F", QString("Lab"), 80, { 5 }, 2 },
        { "widest channel", a[1][2], "not a bssid", QString("Lab"), 320, nac, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.network->bssid(), c.bssid);
        EXPECT_EQ(c.network->ssidValue(), c.ssid);
        EXPECT_EQ(c.network->frequencyWidth(), c.width);
        EXPECT_EQ(c.network->phyModes(), c.phy);
        ASSERT_TRUE(c.network->securityModes());
        EXPECT_EQ(c.network->securityModes()->size(), c.securityModes);
    }
    // Modes of one text parsed once are equal, not merely alike in size.
    EXPECT_EQ(a[0][0]->securityModes(), a[1][0]->securityModes());
    EXPECT_NE(a[0][0]->securityModes(), a[0][1]->securityModes());
}
