// The raw measurements as CSV files, from a survey written to disk and read back.
#include "ExportTestSupport.h"

#include "BriskenSurveyBuilding.h"
#include "export/ORSurveyCsvExport.h"
#include "WSNetwork.h"
#include "WSWlanScanResult.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace report_test;

namespace csv_test {

// Builds a small survey, saves and reopens it, and checks the CSV text made from the copy read
// back. Each of the three selected networks gets a file, with a row for every point whether or not
// the network was heard there. filesForSnapshot makes names and texts in memory, which the first
// two tests compare in feet and in metres; writeFiles then puts them in a folder, which the last
// test inspects on disk.
const QString kHeardBssid = QStringLiteral("00:A0:B0:00:00:10");
const QString kHiddenBssid = QStringLiteral("00:11:22:33:44:55");
const QString kOddBssid = QStringLiteral("00:A0:B0:00:00:30");

// Three points: "Office" heard at 0 (speeds measured) and 2 (none), the hidden network at 1 only,
// and an SSID meant to climb out of the folder at 2 (the project file keeps it without its
// control character).
std::shared_ptr<BriskenSurveyProjectData> surveyProject()
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("Harbour"));
    auto freeZones = BriskenSurveyBuilding::create();
    freeZones->setParentProject(project);
    project->setBuildings({freeZones});
    auto zone = makeZone(QStringLiteral("Lobby"));
    freeZones->addZone(zone);
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(QStringLiteral("Morning"));
    zone->addSnapshot(snapshot);
    const Heard office{kHeardBssid, QStringLiteral("Office"), -48.5, 0};
    const Heard hidden{kHiddenBssid, QString(), -70, 0};
    const Heard odd{kOddBssid, QString::fromUtf8("../.x\x01"), -80, 0};
    auto first = point(10, 2.5, {office});
    auto network = std::dynamic_pointer_cast<WSWlanScanResult>(first->value())->scanResultArray().front();
    // Speeds are stored in bits per second and printed in Mbps: 2.5e6 becomes 2.50 and 54.6e6
    // becomes 54.60. The 1234 below is 0.001234 Mbps and prints as 0.00.
    network->setDownloadSpeed(2.5e6);
    network->setUploadSpeed(54.6e6);
    network->setIperfUDPUploadSpeed(1234);
    // Points are numbered from 0 in the order they are added, and the expected rows rely on that
    // order.
    snapshot->addScanPointToPathWithNum(first, 0, false);
    snapshot->addScanPointToPathWithNum(point(0, 0, {hidden}), 0, false);
    snapshot->addScanPointToPathWithNum(point(1, 1, {office, odd}), 0, false);
    snapshot->setSelectedNetworksBSSIDs(QStringList{kHeardBssid, kHiddenBssid, kOddBssid});
    return project;
}

// Gives null when the project can't be saved and reopened, so each test asserts the snapshot
// before using it.
BriskenSurveyZoneSnapshotPtr reopenedSnapshot()
{
    auto project = export_test::savedAndReopened(surveyProject());
    return project ? export_test::snapshotNamed(export_test::zoneNamed(project, QStringLiteral("Lobby")), QStringLiteral("Morning"))
                   : nullptr;
}

// A network without a file gives empty text, which then fails the caller's comparison.
QByteArray fileText(const QList<ORSurveyCsvExport::File>& files, const QString& bssid)
{
    for (const auto& f : files) {
        if (f.bssid == bssid)
            return f.text;
    }
    return QByteArray();
}

}

using namespace csv_test;

TEST(SurveyCsvExport, RowsOfHeardAndUnheardPointsInFeet)
{
    auto snapshot = reopenedSnapshot();
    ASSERT_TRUE(snapshot);
    const auto files = ORSurveyCsvExport::filesForSnapshot(*snapshot, false);
    ASSERT_EQ(files.size(), 3);

    // The channel, PHY and security texts come from the program's own formatters, so the expected
    // rows fix the layout and not their wording. The sample has to describe the same network as
    // the points do.
    WSNetwork sample;
    sample.setChannel(6);
    sample.setWifiBand(0);
    sample.setFrequencyWidth(20);
    const QString channel = channelStringsForNetwork(sample);
    const QString phy = WSNetwork::stringForPHYModes(WSCodeList{4});
    const QString security = WSNetwork::stringForSecurityModes(WSCodeList{4});
    // In feet, 10 m is 32.81, 2.5 m is 8.20 and 1 m is 3.28. A point that did not hear the network
    // still has a row, with its number unquoted and every column after the position empty. Rows
    // are joined by line breaks and the last has none after it.
    const QString expected =
        QStringLiteral("\"Point #\",\"Point X (ft)\",\"Point Y (ft)\",\"Signal (dBm)\",\"Noise (dBm)\",\"Channel\",\"PHY Modes\","
                       "\"Security Modes\",\"Download Speed(Mbps)\",\"Upload Speed(Mbps)\",\"Iperf3 TCP Download Speed(Mbps)\","
                       "\"Iperf3 TCP Upload Speed(Mbps)\",\"Iperf3 UDP Download Speed(Mbps)\",\"Iperf3 UDP Upload Speed(Mbps)\"\n")
        + QStringLiteral("\"0\",\"32.81\",\"8.20\",\"-48.5\",\"-92\",\"%1\",\"%2\",\"%3\",\"2.50\",\"54.60\",\"0.00\",\"0.00\",\"0.00\",\"0.00\"\n")
              .arg(channel, phy, security)
        + QStringLiteral("1,\"0.00\",\"0.00\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n")
        + QStringLiteral("\"2\",\"3.28\",\"3.28\",\"-48.5\",\"-92\",\"%1\",\"%2\",\"%3\",\"0.00\",\"0.00\",\"0.00\",\"0.00\",\"0.00\",\"0.00\"")
              .arg(channel, phy, security);
    EXPECT_EQ(QString::fromUtf8(fileText(files, kHeardBssid)), expected);
    // The colons of the BSSID become spaces in the file name, and a network without an SSID gets a
    // label in its place.
    EXPECT_EQ(files[0].fileName, QStringLiteral("Office(00 A0 B0 00 00 10).csv"));
    EXPECT_EQ(files[1].fileName, QStringLiteral("[Hidden SSID](00 11 22 33 44 55).csv"));
}

TEST(SurveyCsvExport, MetresKeepTheStoredNumbers)
{
    auto snapshot = reopenedSnapshot();
    ASSERT_TRUE(snapshot);
    const QStringList lines = QString::fromUtf8(fileText(ORSurveyCsvExport::filesForSnapshot(*snapshot, true), kHiddenBssid))
                                  .split(QLatin1Char('\n'));
    // The header and three points make four lines; a line break at the end would add an empty
    // fifth.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\"Point X (m)\",\"Point Y (m)\"")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("0,\"10.00\",\"2.50\",\"\"")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("\"1\",\"0.00\",\"0.00\",\"-70\"")));
}

TEST(SurveyCsvExport, FilesLandInANewFolderOnlyAndAnOddSsidStaysInside)
{
    auto snapshot = reopenedSnapshot();
    ASSERT_TRUE(snapshot);
    const auto files = ORSurveyCsvExport::filesForSnapshot(*snapshot, true);
    const QString parent = brisken_test::makeTempFolder(QStringLiteral("csv"));
    const QString folder = parent + QStringLiteral("/Harbour-Lobby-Morning");
    BriskenError error;
    ASSERT_TRUE(ORSurveyCsvExport::writeFiles(files, folder, &error)) << error.message.toStdString();
    // Sorting by name puts the capital O before the bracket and the bracket before the small x, so
    // written[0] below is the Office file. Hidden files are included so that a name still starting
    // with a dot would show.
    const QStringList written = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(written, (QStringList{QStringLiteral("Office(00 A0 B0 00 00 10).csv"), QStringLiteral("[Hidden SSID](00 11 22 33 44 55).csv"),
                                    QStringLiteral("x(00 A0 B0 00 00 30).csv")}));
    // The parent holds the new folder and nothing else, so no file climbed out through the dots in
    // the SSID.
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Harbour-Lobby-Morning")});
    QFile office(QDir(folder).filePath(written[0]));
    ASSERT_TRUE(office.open(QIODevice::ReadOnly));
    const QByteArray bytes = office.readAll();
    EXPECT_EQ(bytes, fileText(files, kHeardBssid));
    EXPECT_FALSE(bytes.endsWith('\n'));
    // These three bytes are the UTF-8 byte order mark, which the files must not carry.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));

    // A second export to the same name replaces nothing.
    QFile mine(QDir(folder).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("keep me");
    mine.close();
    BriskenError refused;
    EXPECT_FALSE(ORSurveyCsvExport::writeFiles(files, folder, &refused));
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_EQ(brisken_test::readAll(QDir(folder).filePath(QStringLiteral("notes.txt"))), QByteArray("keep me"));
    // Three CSV files and the note: the refused export neither added nor removed a file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 4);
}
