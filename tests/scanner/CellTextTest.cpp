#include "BriskenNetworkStatistic.h"
#include "ScannerTestSupport.h"
#include "scanner/BriskenDiscoverCellText.h"
#include "scanner/BriskenScannerModel.h"
#include "wifi/BriskenReplayWiFiBackend.h"

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>

#include <gtest/gtest.h>

using namespace scanner_test;
namespace text = BriskenDiscoverCellText;

namespace {

class CellTextTest : public ::testing::Test {
protected:
    void SetUp() override { resetScannerDefaults(); }
};

TEST_F(CellTextTest, LastSeenTexts)
{
    const QDateTime seen = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const double t = 1'700'000'000.0;
    EXPECT_EQ(text::lastSeenFromDate(seen, t + 2.4), QStringLiteral("now"));
    EXPECT_EQ(text::lastSeenFromDate(seen, t + 2.6), QStringLiteral("3s ago"));
    EXPECT_EQ(text::lastSeenFromDate(seen, t + 3723), QStringLiteral("1h 2m 3s ago"));
    EXPECT_EQ(text::lastSeenFromDate(QDateTime(), t), QString());
    // Templates fill left to right; a filled value is never read as a placeholder.
    EXPECT_EQ(text::fillTemplate(QStringLiteral("%ld of %ld"), {QStringLiteral("%ld"), QStringLiteral("2")}), QStringLiteral("%ld of 2"));
    EXPECT_EQ(text::fillTemplate(QStringLiteral("vor %1"), {QStringLiteral("3s")}), QStringLiteral("vor 3s"));
}

TEST_F(CellTextTest, CellsAndTooltips)
{
    BriskenNetworkStatistic n(entry("aa:bb:cc:00:00:01", "", -60, 6, WSScanEntry::Band::GHz2, {4}, {3, 4}, 40));
    EXPECT_EQ(text::textForColumn(QStringLiteral("SSID"), n, 0), QStringLiteral("[Hidden SSID]"));
    EXPECT_TRUE(text::textForColumn(QStringLiteral("CHANNEL"), n, 0).startsWith(QStringLiteral("6, ")));
    EXPECT_EQ(text::textForColumn(QStringLiteral("SIGNAL_PERC"), n, 0), QStringLiteral("42%"));
    EXPECT_EQ(text::textForColumn(QStringLiteral("SNR"), n, 0), QStringLiteral("32"));
    EXPECT_EQ(text::textForColumn(QStringLiteral("UNKNOWN"), n, 0), QString());

    // The tooltip keeps the empty SSID; the channel line carries band and width.
    const QString tip = text::tooltipStringFromNetwork(&n, nullptr);
    const QStringList lines = tip.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("SSID: "));
    EXPECT_EQ(lines[2], QStringLiteral("Vendor: -"));
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral("(2.4 GHz, 40 MHz)"))) << qPrintable(lines[5]);

    globalAliasesSetValueForKey(QStringLiteral("Desk <3"), QStringLiteral("AA:BB:CC:00:00:01"));
    EXPECT_TRUE(text::tooltipStringFromNetwork(&n, nullptr).endsWith(QStringLiteral("\nAlias: Desk <3")));
    EXPECT_EQ(text::plainTextToolTip(QStringLiteral("a<b>\nc&d")), QStringLiteral("<p style='white-space:pre'>a&lt;b&gt;<br>c&amp;d</p>"));

    BriskenNetworkStatistic zero(entry("00:00:00:00:00:00", "Ghost", -60));
    EXPECT_EQ(text::tooltipStringFromNetwork(&zero, nullptr), QStringLiteral("SSID: Ghost"));
    EXPECT_EQ(text::tooltipStringFromNetwork(nullptr, nullptr), QString());
}

TEST_F(CellTextTest, LevelColoursAndPlaceholders)
{
    EXPECT_EQ(text::levelColorForSNR(std::nullopt), QColor(255, 89, 81));
    EXPECT_EQ(text::levelColorForSNR(20), QColor(255, 89, 81));
    EXPECT_EQ(text::levelColorForSNR(21), QColor(253, 138, 55));
    EXPECT_EQ(text::levelColorForSNR(41), QColor(23, 181, 95));
    EXPECT_EQ(text::placeholderSpaces(QStringLiteral("SSID"), 0), 43);
    EXPECT_EQ(text::placeholderSpaces(QStringLiteral("SSID"), 1), 37);
    EXPECT_EQ(text::placeholderSpaces(QStringLiteral("VENDOR"), 0), 26);
    EXPECT_EQ(text::placeholderSpaces(QStringLiteral("VENDOR"), 1), 20);
    EXPECT_EQ(text::placeholderSpaces(QStringLiteral("GRAPH"), 0), 0);
}

// The sparkline's points, in the y-down rectangle (0, 0, 102, 88): plot x 1..101, baseline 87,
// a level v at 87 - v (86 points for 86 dB).
TEST_F(CellTextTest, SparklineGeometry)
{
    double t = 1000;
    BriskenScannerModel model;
    model.setClock([&t] { return t; });
    const QString bssid = QStringLiteral("AA:BB:CC:00:00:01");
    auto heard = [&](int rssi) { model.setScanResult(QList<WSScanEntry>{entry(bssid, "A", rssi)}); };
    auto missed = [&] { model.setScanResult(QList<WSScanEntry>{entry("aa:bb:cc:00:00:09", "B", -50)}); };
    // Oldest to newest, 10 s apart: heard -46, marker, heard -56, missed, heard -10.
    heard(-46);
    t += 10;
    model.setScanResult(std::nullopt);
    t += 10;
    heard(-56);
    t += 10;
    missed();
    t += 10;
    heard(-10);
    const QRectF bounds(0, 0, 102, 88);
    const QPainterPath path = text::sparklinePath(model.historyDatesArray(), model.historyDict(), bssid, bounds, 100);
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points << QPointF(path.elementAt(i).x, path.elementAt(i).y);
    // x of a key: (t - (t0 - 100)) + 1; t0 = 1040.
    const QList<QPointF> expected = {
        {101, 87}, {101, 1},  // newest: from the baseline up to -10 dBm (the top)
        {101, 87}, {91, 87},  // missed: drop at the newer key, baseline across
        {81, 87}, {81, 47},   // heard -56 again: rise at its key
        {81, 87}, {71, 87},   // the marker reads as absent
        {61, 87}, {61, 37},   // -46 at the oldest key
        {61, 87}, {1, 87},    // close along the baseline to the left edge
    };
    EXPECT_EQ(points, expected);

    // A network absent from the newest scan starts on the baseline at the right edge.
    const QPainterPath other =
        text::sparklinePath(model.historyDatesArray(), model.historyDict(), QStringLiteral("AA:BB:CC:00:00:09"), bounds, 100);
    EXPECT_EQ(QPointF(other.elementAt(0).x, other.elementAt(0).y), QPointF(101, 87));
    EXPECT_EQ(QPointF(other.elementAt(1).x, other.elementAt(1).y), QPointF(91, 87));
    EXPECT_TRUE(text::sparklinePath({}, {}, bssid, bounds, 100).isEmpty());
}

TEST_F(CellTextTest, ReplayRecordingFormat)
{
    const QJsonObject recording{
        {"networks", QJsonObject{{"a", QJsonObject{{"ssid", "Alpha"}, {"bssid", "aa:bb:cc:00:00:01"}, {"channel", 36},
                                                   {"band", 1}, {"width", 80}, {"security", QJsonArray{4, 11}}}}}},
        {"scans", QJsonArray{QJsonArray{QJsonObject{{"ref", "a"}, {"rssi", -51}}},
                             QJsonObject{{"error", QJsonObject{{"code", -3931}, {"message", "busy"}}}},
                             QJsonObject{{"networks", QJsonArray{QJsonObject{{"ref", "a"}, {"rssi", -60}, {"ssid", "Renamed"}}}}},
                             QJsonObject{{"power", false}, {"seconds", 0.3}}}}};
    BriskenReplayWiFiBackend replay(recording);
    // The radio's time off is counted on a clock the test moves.
    auto now = std::chrono::steady_clock::now();
    replay.setClock([&now] { return now; });
    BriskenError error;
    auto first = replay.scan(std::nullopt, true, &error);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 1);
    EXPECT_EQ(first->first().ssid, QByteArray("Alpha"));
    EXPECT_EQ(first->first().channelWidthMHz, 80);
    EXPECT_EQ(first->first().rssi, -51);
    EXPECT_EQ(first->first().securityModes, (QList<qint64>{4, 11}));

    EXPECT_FALSE(replay.scan(std::nullopt, true, &error));
    EXPECT_EQ(error.code, -3931);
    EXPECT_EQ(error.message, QStringLiteral("busy"));

    error = {};
    auto third = replay.scan(std::nullopt, true, &error);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->first().ssid, QByteArray("Renamed"));
    EXPECT_TRUE(replay.powerOn());

    // The radio goes off for 0.3 s, then the recording starts over.
    EXPECT_FALSE(replay.scan(std::nullopt, true, &error));
    EXPECT_EQ(error.code, kBriskenWiFiErrorNotPermitted);
    EXPECT_FALSE(replay.powerOn());
    now += std::chrono::milliseconds(299);
    EXPECT_FALSE(replay.scan(std::nullopt, true, &error));
    now += std::chrono::milliseconds(1);
    EXPECT_TRUE(replay.powerOn());
    error = {};
    auto again = replay.scan(std::nullopt, true, &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->first().rssi, -51);
}

}
