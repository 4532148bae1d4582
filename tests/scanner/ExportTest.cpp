/*
 * Checks how the scan history becomes CSV text, file names and files on disk. The model is filled
 * with scans under a clock the test controls; snapshotOf then takes the model, a column list and a
 * format, and the text and file functions work from that snapshot. The selection decides which
 * networks get a file of their own, while all_networks.csv has a row even for a network that is
 * not selected. Expected texts are compared byte for byte, so row order, quoting and the missing
 * final newline are all part of the contract.
 */
#include "BriskenNetworkStatistic.h"
#include "ScannerTestSupport.h"
#include "TestSupport.h"
#include "scanner/BriskenDiscoverExport.h"
#include "scanner/BriskenScannerModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace scanner_test;
namespace ex = BriskenDiscoverExport;

namespace {

// The BSSIDs are also the keys of the map networkFiles returns. File names carry them with dashes
// in place of the colons.
const QString kA = QStringLiteral("AA:BB:CC:00:00:01");
const QString kHidden = QStringLiteral("AA:BB:CC:00:00:02");

// Everything that could vary between machines or runs is fixed here: time, time zone, locale and
// row order.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetScannerDefaults();
        // The UK locale puts the day first and UTC keeps the hour, so the first row reads
        // 06/12/2025, 05:46:40 on any machine.
        format.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        format.zone = QTimeZone::utc();
        // The callback reads t at the time of each call, so adding to t is all a test does to move
        // time on.
        model.setClock([this] { return t; });
        // Sorting by BSSID gives the table a fixed order: addresses ending in 01, 02, 03.
        model.setSortDescriptors({{QStringLiteral("bssid"), true}});
    }

    // Start, three scans (A missing from the middle one), pause, start, a scan without the
    // hidden network; B is never checked.
    void buildHistory()
    {
        auto a = [](int rssi) { return entry(kA, "Desk, \"north\"", rssi); };
        // Differs from the first network in channel, noise, security and modes, so a value taken
        // from the wrong network would show in the expected text.
        auto h = [](int rssi) { return entry(kHidden, "", rssi, 36, WSScanEntry::Band::GHz5, {4, 11}, {1, 4, 5}, 80, -95); };
        model.markStart();
        t += 10;
        model.setScanResult(QList<WSScanEntry>{a(-50), h(-70), entry("aa:bb:cc:00:00:03", "B", -60)});
        t += 10;
        // The first network is absent here, which puts a row of dashes at 05:47:00 in its file
        // instead of leaving a gap.
        model.setScanResult(QList<WSScanEntry>{h(-71)});
        t += 10;
        model.setScanResult(QList<WSScanEntry>{a(-52), h(-72)});
        t += 10;
        // No value at all, unlike a list without the network, is recorded as the stop: the
        // "Scanning Stopped" row at 05:47:20.
        model.setScanResult(std::nullopt);
        t += 10;
        model.markStart();
        t += 10;
        model.setScanResult(QList<WSScanEntry>{a(-53)});
        // Only these two get a file of their own; the third network appears in the table alone.
        model.setSelectedNetBSSIDS({kA, kHidden});
        model.filterScanResultArray({});
    }

    // In seconds. buildHistory adds 10 six times, so its last scan falls at 05:47:40.
    double t = 1'765'000'000.0;  // 6 December 2025, 05:46:40 UTC
    BriskenScannerModel model;
    ex::Format format;
};

// Each field is quoted and inner quotes are doubled; commas and line breaks stay as they are. A
// field that a spreadsheet could take for a formula gets a leading apostrophe. A plain negative
// number is the exception: -60 stays as it is, while -2+3 becomes '-2+3.
TEST_F(ExportTest, FieldsAreQuotedAndDefused)
{
    struct Case {
        QString in;
        QString out;
    };
    for (const Case& c : {Case{"plain", "\"plain\""}, Case{"say \"hi\"", "\"say \"\"hi\"\"\""}, Case{"a,b\nc", "\"a,b\nc\""},
                          Case{"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""}, Case{"+1+cmd", "\"'+1+cmd\""},
                          Case{"@SUM(A1)", "\"'@SUM(A1)\""}, Case{"-2+3", "\"'-2+3\""}, Case{"-60", "\"-60\""},
                          Case{"\tx", "\"'\tx\""}, Case{"", "\"\""}})
        EXPECT_EQ(ex::csvField(c.in), c.out) << qPrintable(c.in);
}

TEST_F(ExportTest, GoldenFilesOfAFixtureHistory)
{
    buildHistory();
    // The flags run parallel to the names, and true drops a column, here SECURITY. LEVEL and GRAPH
    // are dropped although their flags are false.
    const QStringList columns = ex::exportColumns({"SSID", "BSSID", "LEVEL", "GRAPH", "ALIAS", "SIGNAL", "SECURITY"},
                                                  {false, false, false, false, false, false, true});
    EXPECT_EQ(columns, (QStringList{"SSID", "BSSID", "ALIAS", "SIGNAL"}));
    globalAliasesSetValueForKey(QStringLiteral("=cmd|' /C calc'!A0"), kA);
    const ex::Snapshot snapshot = ex::snapshotOf(model, columns, format);
    const auto files = ex::networkFiles(snapshot, format);
    ASSERT_EQ(files.size(), 2);

    // Double quotes become dashes in the file name, but the comma stays.
    EXPECT_EQ(files[kA].fileName, QStringLiteral("Desk, -north- (AA-BB-CC-00-00-01).csv"));
    // Rows run from newest to oldest. The date is quoted because this locale puts a comma in it;
    // signal and noise are bare numbers. Start and stop rows have two fields only.
    EXPECT_EQ(files[kA].text.toUtf8(), QByteArray("Date,Signal(dBm),Noise(dBm),Channel,Security,Mode\n"
                                                  "\"06/12/2025, 05:47:40\",-53,-92,\"6\",\"WPA2-Personal\",\"g/n\"\n"
                                                  "\"06/12/2025, 05:47:30\",\"Start Scanning\"\n"
                                                  "\"06/12/2025, 05:47:20\",\"Scanning Stopped\"\n"
                                                  "\"06/12/2025, 05:47:10\",-52,-92,\"6\",\"WPA2-Personal\",\"g/n\"\n"
                                                  "\"06/12/2025, 05:47:00\",-,-,-,-,-\n"
                                                  "\"06/12/2025, 05:46:50\",-50,-92,\"6\",\"WPA2-Personal\",\"g/n\"\n"
                                                  "\"06/12/2025, 05:46:40\",\"Start Scanning\""));
    // An empty SSID is replaced by a readable label, both here and in the table.
    EXPECT_EQ(files[kHidden].fileName, QStringLiteral("[Hidden SSID] (AA-BB-CC-00-00-02).csv"));
    EXPECT_EQ(files[kHidden].text.toUtf8(),
              QByteArray("Date,Signal(dBm),Noise(dBm),Channel,Security,Mode\n"
                         "\"06/12/2025, 05:47:40\",-,-,-,-,-\n"
                         "\"06/12/2025, 05:47:30\",\"Start Scanning\"\n"
                         "\"06/12/2025, 05:47:20\",\"Scanning Stopped\"\n"
                         "\"06/12/2025, 05:47:10\",-72,-95,\"36\",\"WPA2/WPA3-Personal\",\"a/n/ac\"\n"
                         "\"06/12/2025, 05:47:00\",-71,-95,\"36\",\"WPA2/WPA3-Personal\",\"a/n/ac\"\n"
                         "\"06/12/2025, 05:46:50\",-70,-95,\"36\",\"WPA2/WPA3-Personal\",\"a/n/ac\"\n"
                         "\"06/12/2025, 05:46:40\",\"Start Scanning\""));
    // The table shows the state after the last scan. Only the first network was in it, so the
    // other two show -96 rather than their last readings of -72 and -60. Here signals are quoted
    // too, and the alias gets its apostrophe because it starts with an equals sign.
    EXPECT_EQ(ex::allNetworksText(snapshot).toUtf8(),
              QByteArray("\"SSID\",\"BSSID\",\"Alias\",\"Signal\"\n"
                         "\"Desk, \"\"north\"\"\",\"AA:BB:CC:00:00:01\",\"'=cmd|' /C calc'!A0\",\"-53\"\n"
                         "\"[Hidden SSID]\",\"AA:BB:CC:00:00:02\",\"\",\"-96\"\n"
                         "\"B\",\"AA:BB:CC:00:00:03\",\"\",\"-96\""));
}

// Files go by BSSID, not by name: both scans land in one file, named after the later SSID. Its two
// line breaks separate a header and two rows; without markStart there is no start row.
TEST_F(ExportTest, OneFilePerBSSIDWhenAHiddenNameIsRevealed)
{
    model.setScanResult(QList<WSScanEntry>{entry(kHidden, "", -70)});
    t += 10;
    model.setScanResult(QList<WSScanEntry>{entry(kHidden, "Revealed", -71)});
    model.setSelectedNetBSSIDS({kHidden});
    model.filterScanResultArray({});
    const auto files = ex::networkFiles(ex::snapshotOf(model, {QStringLiteral("SSID")}, format), format);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().fileName, QStringLiteral("Revealed (AA-BB-CC-00-00-02).csv"));
    EXPECT_EQ(files.first().text.count(QLatin1Char('\n')), 2);
}

TEST_F(ExportTest, FileNamesStayOneSafeComponent)
{
    struct Case {
        QString ssid;
        QString expected;
    };
    // Slashes, control characters, a lone surrogate and the text direction override each become a
    // dash, and so does a leading dot. Thus ../../etc/passwd first gives ..-..-etc-passwd, then
    // -.-..-etc-passwd.
    for (const Case& c : {Case{"../../etc/passwd", "-.-..-etc-passwd (AA-BB-CC-00-00-01).csv"},
                          Case{"..", "-. (AA-BB-CC-00-00-01).csv"},
                          Case{"tab\there\x01\x7f", "tab-here-- (AA-BB-CC-00-00-01).csv"},
                          Case{QString(QChar(0xD800)) + "x", "-x (AA-BB-CC-00-00-01).csv"},
                          Case{"a\u202Eb", "a-b (AA-BB-CC-00-00-01).csv"}})
        EXPECT_EQ(ex::fileNameForNetwork(c.ssid, kA), c.expected) << qPrintable(c.ssid);
    // Long names are cut inside the SSID, never inside a character, and keep the BSSID.
    const QString name = ex::fileNameForNetwork(QString(200, QChar(0x00E9)), kA);
    // The limit counts UTF-8 bytes, not characters: 200 of these letters take 400 bytes. The
    // ending with the BSSID takes 24, which leaves at most 231 for the SSID.
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.endsWith(QStringLiteral(" (AA-BB-CC-00-00-01).csv")));
    const QString emoji = ex::fileNameForNetwork(QStringLiteral("\U0001F600").repeated(80), kA);
    EXPECT_LE(emoji.toUtf8().size(), 255);
    // The bytes are U+FFFD, the replacement character. Each emoji is two UTF-16 units in a
    // QString, so a cut counted in units could split one.
    EXPECT_FALSE(emoji.toUtf8().contains("\xef\xbf\xbd"));
    EXPECT_TRUE(emoji.startsWith(QStringLiteral("\U0001F600")));
}

TEST_F(ExportTest, WritesEveryFileOrReportsTheFailure)
{
    buildHistory();
    const ex::Snapshot snapshot = ex::snapshotOf(model, {QStringLiteral("SSID"), QStringLiteral("BSSID")}, format);
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("export"));
    const ex::Result result = ex::writeFiles(snapshot, folder, format);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    // Two files for the selected networks plus all_networks.csv.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
    QFile all(QDir(folder).filePath(QStringLiteral("all_networks.csv")));
    ASSERT_TRUE(all.open(QIODevice::ReadOnly));
    EXPECT_FALSE(all.readAll().endsWith('\n'));

    // all_networks.csv cannot be written (a folder stands in its place): the export is not a
    // success, says why, and the network files already written stay.
    const QString blocked = brisken_test::makeTempFolder(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir(blocked).mkdir(QStringLiteral("all_networks.csv")));
    const ex::Result failed = ex::writeFiles(snapshot, blocked, format);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("all_networks.csv"))) << qPrintable(failed.error);
    // The two network files are still listed as written, so a caller can tell a partial export
    // from one that wrote nothing.
    EXPECT_EQ(failed.written.size(), 2);
    // A target folder that does not exist is reported as a failure too.
    EXPECT_FALSE(ex::writeFiles(snapshot, folder + QStringLiteral("/missing"), format).ok);
}

TEST_F(ExportTest, NothingCheckedWritesTheTableAlone)
{
    buildHistory();
    // Clears the selection buildHistory made; the scans themselves stay in the model.
    model.setSelectedNetBSSIDS({});
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("export-none"));
    const ex::Result result = ex::writeFiles(ex::snapshotOf(model, {QStringLiteral("SSID")}, format), folder, format);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("all_networks.csv")});
    // Day, month and year with leading zeros, then the time with dots, since Windows does not
    // allow colons in file names.
    EXPECT_EQ(ex::defaultFolderName(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), QStringLiteral("Brisken-Export-02-01-2026 03.04.05"));
}

}
