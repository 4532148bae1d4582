// File names, scale numbers and placements of the exports, as plain values.
#include "ORAdvancedExportTroubleSettings.h"
#include "ORAdvancedExportVisualizationSettings.h"
#include "export/ORExportNames.h"

#include <QDir>

#include <gtest/gtest.h>

// Checks the plain helpers of ORExportNames, which turn names, settings and sizes into file names,
// scale numbers and a legend position. Most tests walk a table of inputs with the expected result
// beside each and print what is needed to find a failing row. They open no window, load no project
// and write no file; the folder in the CSV test is only a path string. The tests share no state,
// so they can run in any order.
TEST(ExportValues, ReportFileNamesAreLowerCaseWithReservedCharactersAsSpaces)
{
    struct Case {
        QString project, zone, snapshot;
        quint64 kind;
        QString expected;
    };
    // Each reserved character becomes one space, and runs are neither merged nor trimmed: the six
    // characters after "q" leave six spaces, and the final "\r" leaves one before the bracket.
    const Case cases[] = {
        {"Office", "Floor 1", "Survey 1", 7, "[office][floor 1][survey 1][phy mode (a b g n ac ax) coverage]"},
        {"Office", "Floor 1", "Survey 1", 0, "[office][floor 1][survey 1][signal level]"},
        // An unknown kind is named as the signal map the view falls back to.
        {"Office", "Floor 1", "Survey 1", 99, "[office][floor 1][survey 1][signal level]"},
        {"A:B", "x/y\\z", "q?*|\"<>", 15, "[a b][x y z][q      ][iperf udp jitter]"},
        {"Two\nLines\r", "Z", "S", 1, "[two lines ][z][s][signal-to-noise ratio]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ORExportNames::reportFileName(c.project, c.zone, c.snapshot, c.kind), c.expected) << c.expected.toStdString();
}

TEST(ExportValues, QuickReportScaleNumbersAreRoundedHalfAwayFromZero)
{
    ORAdvancedExportVisualizationSettings vis;
    ORAdvancedExportTroubleSettings trouble;
    // Settings are in seconds and bits per second, while the scale shows thousandths and millions:
    // 0.0123 becomes 12 and 54.6e6 becomes 55. The halves fix the rounding direction: -72.5 gives
    // -73, 2.5 gives 3.
    vis.setMinIperfUDPJitter(0.0123);
    vis.setMaxIperfUDPJitter(0.0456);
    vis.setMinDownloadSpeed(2.5e6);
    vis.setMaxDownloadSpeed(54.6e6);
    vis.setMinSignalValue(-72.5);
    vis.setMaxSignalValue(-30.4);
    vis.setRssiForModeCoverage(-67.5);
    trouble.setDownSpeedCritical(1.5e6);
    trouble.setDownSpeedGood(9.49e6);
    struct Case {
        int kind;
        ORExportScaleValues expected;
    };
    // Kind 21 takes its ends from the trouble settings, so 1.5e6 and 9.49e6 give 2 and 9. Kind 7
    // has just a lower value, and kinds 23 and -1 give all zeros.
    const Case cases[] = {
        {15, {12, 46, 0, 100}},
        {8, {3, 55, 0, 10000}},
        {0, {-73, -30, -96, -10}},
        {7, {-68, 0, 0, 0}},
        {21, {2, 9, 0, 0}},
        {23, {0, 0, 0, 0}},
        {-1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const ORExportScaleValues v = ORExportNames::scaleValues(c.kind, vis, trouble);
        EXPECT_EQ(v, c.expected) << "kind " << c.kind << ": " << v.minValue << " " << v.maxValue << " " << v.minVisValue << " "
                                 << v.maxVisValue;
    }
}

TEST(ExportValues, LegendSitsTwentyFromTheRightAndLowerEdges)
{
    const QRect legend = ORExportNames::legendRect(QSize(1000, 800), QSize(192, 30));
    // 1000 wide less the legend's 192 and the margin of 20 leaves 788.
    EXPECT_EQ(legend.x(), 788);
    // 20 above the lower edge, in the image's top-down coordinates.
    EXPECT_EQ(800 - (legend.y() + legend.height()), 20);
    EXPECT_EQ(legend.size(), QSize(192, 30));
}

TEST(ExportValues, CsvFileNamesStayOneHarmlessFileInTheFolder)
{
    struct Case {
        QString ssid, bssid, expected;
    };
    // Unlike report names, these keep their case. Leading dots and slashes vanish, control
    // characters and U+FFFD become spaces, and a character outside the basic plane survives whole.
    const Case cases[] = {
        {"[Hidden SSID]", "00:11:22:33:44:55", "[Hidden SSID](00 11 22 33 44 55).csv"},
        {"Office", "aa:bb:cc:dd:ee:ff", "Office(aa bb cc dd ee ff).csv"},
        {QString::fromUtf8("../.x\x01"), "00:11:22:33:44:55", "x (00 11 22 33 44 55).csv"},
        {QStringLiteral("..") , "00:00:00:00:00:01", "(00 00 00 00 00 01).csv"},
        {QStringLiteral("caf\uFFFD\u0007"), "00:00:00:00:00:02", "caf  (00 00 00 00 00 02).csv"},
        {QStringLiteral("a\nb\tc"), "00:00:00:00:00:03", "a b c(00 00 00 00 00 03).csv"},
        {QStringLiteral("\U0001F4F6 net"), "00:00:00:00:00:04", QStringLiteral("\U0001F4F6 net(00 00 00 00 00 04).csv")},
    };
    const QDir folder(QStringLiteral("/tmp/folder"));
    for (const Case& c : cases) {
        const QString name = ORExportNames::csvFileName(c.ssid, c.bssid);
        EXPECT_EQ(name, c.expected) << c.expected.toStdString();
        EXPECT_FALSE(name.contains(QLatin1Char('/')));
        // cleanPath resolves any "..", and dropping the last section must then give the folder
        // itself. A name that climbed out or added a level would leave another path.
        EXPECT_EQ(QDir::cleanPath(folder.filePath(name)).section(QLatin1Char('/'), 0, -2), folder.path());
    }
}

TEST(ExportValues, AnalyticsNamesOfTheKinds)
{
    EXPECT_EQ(ORExportNames::analyticsName(0), "Advanced");
    EXPECT_EQ(ORExportNames::analyticsName(1), "Quick");
    EXPECT_EQ(ORExportNames::analyticsName(2), "Heatmap");
    EXPECT_EQ(ORExportNames::analyticsName(3), "CSV");
    // A number past the last named kind gives an empty text.
    EXPECT_EQ(ORExportNames::analyticsName(4), "");
}
