/*
 * Checks the rows and captions a popup shows for a clicked point and for an access point. The
 * point tests build networks in memory, wrap them in a scan result, and pass it with a context of
 * selected BSSIDs and limits to dataArrayForScanResult. The resulting page is mostly flattened to
 * strings, so that order, text and dimming are compared in one go. The access point test feeds one
 * heard network through three sets of flags and looks at which rows close each page.
 */
#include "workspace/BriskenPointInfoRows.h"

#include "SidebarsTestSupport.h"

#include "catalogues/ORRouterModel.h"
#include "model/BriskenRouter.h"
#include "scanning/WSWlanScanResult.h"
#include "utilities/BriskenVisualization.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using sidebars_test::network;

namespace {

// The limits sit between the test values on purpose: -70 and -75 dBm separate -50 from -80, and 5
// and 10 Mbps are also hit exactly, to pin down which side of a limit equality falls on.
BriskenPointInfoRows::NetworkContext pointInfoContext(int kind, const QStringList& selected)
{
    BriskenPointInfoRows::NetworkContext context;
    context.kind = kind;
    context.selectedBSSIDs = QSet<QString>(selected.begin(), selected.end());
    context.vis.setMinSignalValue(-70);
    context.vis.setMinDownloadSpeed(10'000'000);
    context.vis.setRssiForFreqCoverage(-75);
    context.trouble.setDownSpeedCritical(5'000'000);
    return context;
}

// Writes each row as "param=value", with " (dim)" added for the Secondary style. Tooltips and row
// kinds are left out, so tests that care about them read the row directly.
QStringList renderedRows(const ORBriskenPopupPage& rows)
{
    QStringList out;
    // The three-argument arg() fills all places in one pass, so a percent sign inside a network
    // name is not expanded again.
    for (const ORBriskenPopupRow& row : rows)
        out << QStringLiteral("%1=%2%3").arg(row.param, row.value,
                                             row.style == ORBriskenPopupRow::Style::Secondary ? QStringLiteral(" (dim)") : QString());
    return out;
}

const QString kInfoA = QStringLiteral("00:00:00:00:00:0A");
const QString kInfoB = QStringLiteral("00:00:00:00:00:0B");
const QString kInfoC = QStringLiteral("00:00:00:00:00:0C");

}

TEST(PointInfoRows, ValuesThresholdsAndDimmingByKind)
{
    auto a = network(QStringLiteral("Alpha"), kInfoA, -50);
    // The empty name is what makes the row read "[Hidden SSID]", and 36 puts this network in the 5
    // GHz band; the other two show up on channel 6.
    auto b = network(QStringLiteral(""), kInfoB, -80, 1, 36);
    auto c = network(QStringLiteral("Gamma"), kInfoC, -96);
    // Speeds rise as the signals fall, so the speed rows must come out in the reverse of the
    // signal order. They are in bits per second: 20'000'000 is shown as 20.00.
    a->setDownloadSpeed(5'000'000);
    b->setDownloadSpeed(10'000'000);
    c->setDownloadSpeed(20'000'000);
    // Given in neither signal order (a, b, c) nor speed order (c, b, a), so the expected sequences
    // cannot come from the input by chance.
    const auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray({b, c, a});
    struct Case {
        int kind;
        QStringList rows;
    };
    // In the band rows -50 clears both signal limits of the context, while -80 and -96 miss both
    // and are dimmed. Gamma appears there and in the speed rows, but not in the two signal kinds,
    // where -96 counts as nothing heard.
    const Case cases[] = {
        // Strongest first; the floor is no signal; -80 fails the -70 minimum.
        {ORVisualizationTypeSignalLevel, {"Alpha=-50", "[Hidden SSID]=-80 (dim)"}},
        // The strongest selected network is dimmed whatever its value.
        {ORVisualizationTypeSecondarySignalLevel, {"Alpha=-50 (dim)", "[Hidden SSID]=-80 (dim)"}},
        // Exactly the minimum passes; exactly the critical value fails.
        {ORVisualizationTypeDownloadSpeed, {"Gamma=20.00", "[Hidden SSID]=10.00", "Alpha=5.00 (dim)"}},
        {ORVisualizationTypeTroubleDownloadSpeed, {"Gamma=20.00", "[Hidden SSID]=10.00", "Alpha=5.00 (dim)"}},
        // The band text stands for the value; the floor network has one too (data decides, not text).
        {ORVisualizationTypeBandCoverage, {"Alpha=2.4 GHz (6)", "[Hidden SSID]=5 GHz (36) (dim)", "Gamma=2.4 GHz (6) (dim)"}},
    };
    for (const Case& c : cases) {
        // All three networks are selected in each case, so a row that is absent was dropped
        // because of its value, not the selection.
        const auto context = pointInfoContext(c.kind, {kInfoA, kInfoB, kInfoC});
        EXPECT_EQ(renderedRows(BriskenPointInfoRows::dataArrayForScanResult(scan.get(), context)), c.rows) << c.kind;
    }
    // Kind 21 at exactly the critical speed is dimmed, kind 8 at exactly its minimum is not.
    ORAdvancedExportVisualizationSettings vis;
    // Both limits get the same number, so the two opposite answers below for one and the same
    // speed can only come from the kind.
    vis.setMinDownloadSpeed(10'000'000);
    ORAdvancedExportTroubleSettings trouble;
    trouble.setDownSpeedCritical(10'000'000);
    EXPECT_TRUE(BriskenPointInfoRows::isDimmed(10'000'000, ORVisualizationTypeTroubleDownloadSpeed, vis, trouble));
    EXPECT_FALSE(BriskenPointInfoRows::isDimmed(10'000'000, ORVisualizationTypeDownloadSpeed, vis, trouble));
}

TEST(PointInfoRows, AliasesNamesTooltipsAndNothingHeard)
{
    // A name that looks like markup has to come through unchanged in both the param and the
    // tooltip.
    auto a = network(QStringLiteral("<img src=x>"), kInfoA, -50);
    auto b = network(QStringLiteral("Beta"), kInfoB, -60);
    const auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray({a, b});
    auto context = pointInfoContext(ORVisualizationTypeSignalLevel, {kInfoA, kInfoB});
    // An empty answer means no alias: kInfoA keeps its SSID, while kInfoB shows "Lobby" in place
    // of "Beta".
    context.aliasFor = [](const QString& bssid) { return bssid == kInfoB ? QStringLiteral("Lobby") : QString(); };
    context.tooltipFor = [](const WSNetwork& n) { return QStringLiteral("SSID: ") + n.ssid(); };
    const auto rows = BriskenPointInfoRows::dataArrayForScanResult(scan.get(), context);
    // Stops here on a wrong count, since the rows are indexed next.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].param, QStringLiteral("<img src=x>"));
    EXPECT_EQ(rows[0].tooltip, QStringLiteral("SSID: <img src=x>"));
    EXPECT_EQ(rows[1].param, QStringLiteral("Lobby"));

    // Unselected, without data, or no scan at all: the one dimmed "nothing" row.
    const QStringList nothing {QStringLiteral("No Wi-Fi networks detected= (dim)")};
    // This context still selects both networks, so the null scan alone empties the page.
    EXPECT_EQ(renderedRows(BriskenPointInfoRows::dataArrayForScanResult(nullptr, context)), nothing);
    EXPECT_EQ(renderedRows(BriskenPointInfoRows::dataArrayForScanResult(scan.get(), pointInfoContext(0, {}))), nothing);
    // The hook outranks the readings: -50 and -60 would both be listed, yet answering false
    // removes them.
    context.hasData = [](const WSNetwork&) { return false; };
    EXPECT_EQ(renderedRows(BriskenPointInfoRows::dataArrayForScanResult(scan.get(), context)), nothing);
}

TEST(PointInfoRows, CaptionsOfTroubleKindsFollowTheirMeasures)
{
    EXPECT_EQ(BriskenPointInfoRows::popoverCaptionStringForVisType(ORVisualizationTypeTroubleDownloadSpeed), QStringLiteral("Download speed (Mbps)"));
    EXPECT_EQ(BriskenPointInfoRows::popoverCaptionStringForVisType(ORVisualizationTypeTroubleUploadSpeed), QStringLiteral("Upload speed (Mbps)"));
    EXPECT_EQ(BriskenPointInfoRows::popoverCaptionStringForVisType(ORVisualizationTypeIperfUDPJitter), QStringLiteral("Iperf UDP jitter (ms)"));
    // A number without a caption of its own falls back to signal strength rather than an empty
    // caption.
    EXPECT_EQ(BriskenPointInfoRows::popoverCaptionStringForVisType(99), QStringLiteral("Signal strength (dBm)"));
}

TEST(PointInfoRows, AccessPointPagesBySnapshotKind)
{
    auto heardAP = network(QStringLiteral("Office"), kInfoA, -50);
    // Channel 0 means no known channel and is shown as "-" below.
    heardAP->setChannel(0);
    auto radio = BriskenRouter::create();
    radio->setName(QStringLiteral("AP-1"));
    // A half value, to fix the rounding: 17.5 is shown as 18 dBm.
    radio->setPower(17.5);
    // The page shows this model as "Custom", not by its own name.
    auto custom = ORRouterModel::initWithDictionary(QJsonObject{{"Id", 1}, {"Name", "Own model"}});

    BriskenPointInfoRows::AccessPointInput planned;
    planned.network = heardAP;
    planned.planning = true;
    planned.activeSnapshot = true;
    planned.router = radio;
    planned.model = custom;
    const auto plannedPage = BriskenPointInfoRows::accessPointPage(planned);
    QStringList params;
    // The captions carry their own colon, so joining param and value gives "AP name:AP-1". The
    // checks on this list do not depend on row order.
    for (const auto& row : plannedPage)
        params << row.param + row.value;
    EXPECT_TRUE(params.contains(QStringLiteral("AP name:AP-1")));
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(params.contains(QStringLiteral("Model:Custom")));
    EXPECT_TRUE(params.contains(QStringLiteral("Channel:-")));
    EXPECT_TRUE(params.contains(QStringLiteral("Power:18 dBm")));
    EXPECT_TRUE(params.contains(QStringLiteral("Vendor:-")));
    // Guards the index size() - 2 below. The last row is the bookkeeping one that carries the
    // BSSID, so the configuration row comes just before it.
    ASSERT_GE(plannedPage.size(), 2);
    EXPECT_EQ(plannedPage[plannedPage.size() - 2].kind, ORBriskenPopupRow::Kind::ChangeConfiguration);
    EXPECT_EQ(plannedPage.last(), ORBriskenPopupRow::bookkeeping(kInfoA));

    // The planning flag, router and model stay at their defaults, which gives the survey page. No
    // alias is supplied either, hence "Alias:-".
    BriskenPointInfoRows::AccessPointInput measured;
    measured.network = heardAP;
    measured.manualPosition = true;
    measured.vendor = QStringLiteral("Acme");
    const auto surveyPage = BriskenPointInfoRows::accessPointPage(measured);
    // Seven information rows at 0 to 6, then the separator at 7 and the check box at 8, ticked
    // because manualPosition is true.
    ASSERT_EQ(surveyPage.size(), 9);
    EXPECT_EQ(surveyPage[2].param + surveyPage[2].value, QStringLiteral("Alias:-"));
    EXPECT_EQ(surveyPage[3].value, QStringLiteral("Acme"));
    EXPECT_EQ(surveyPage[7].kind, ORBriskenPopupRow::Kind::Separator);
    EXPECT_EQ(surveyPage[8], ORBriskenPopupRow::checkState(true, kInfoA));

    // A merged snapshot has no manual positions: no separator, no check box.
    measured.merged = true;
    // The same seven information rows remain, and one bookkeeping row takes the place of the
    // separator and check box: 9 - 2 + 1 = 8.
    const auto mergedPage = BriskenPointInfoRows::accessPointPage(measured);
    ASSERT_EQ(mergedPage.size(), 8);
    EXPECT_EQ(mergedPage.last(), ORBriskenPopupRow::bookkeeping(kInfoA));
}
