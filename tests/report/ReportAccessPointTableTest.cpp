#include "ReportTestSupport.h"

#include "ORBriskenAdvancedExportVisTablePage.h"

#include <gtest/gtest.h>

using namespace report_test;

namespace {

WSNetworkPtr network(const QString& bssid, const QString& ssid, double rssi)
{
    auto n = std::make_shared<WSNetwork>();
    n->setBssid(bssid);
    n->setSsid(ssid);
    n->setRssi(rssi);
    n->setChannel(6);
    return n;
}

QStringList rowTitles(const ORBriskenAdvancedExportVisTablePage& page)
{
    QStringList titles;
    for (const auto& row : page.displayRows()) {
        if (row.type == ORBriskenAdvancedExportVisTablePage::RowType::Network)
            titles.append(QStringLiteral("%1:%2").arg(row.networkNumber).arg(row.network->ssid()));
        else
            titles.append(row.title);
    }
    return titles;
}

// A planning project's catalogue names vendors by BSSID prefix; the table groups by them.
ORBriskenAdvancedExportVisTablePage vendorPage(quint64 style)
{
    ORBriskenAdvancedExportVisTablePage page;
    page.reportStyle = style;
    page.exportProject = std::make_shared<PlanningProject>();
    // An empty prefix would claim every BSSID; prefixes match without regard to case.
    page.catalogueVendors = {{QStringLiteral("Everyone"), QString(), false},
                             {QStringLiteral("Acme"), QStringLiteral("00:11:22"), false},
                             {QStringLiteral("Bolt"), QStringLiteral("66:77:88"), false}};
    return page;
}

}

TEST(ReportAccessPointTable, VendorGroupsKeepFirstAppearanceOrderAcrossPages)
{
    ORBriskenAdvancedExportVisTablePage page = vendorPage(0);
    FixedWidthMeasurer measurer;
    page.configureWithNetworks({network(QStringLiteral("00:11:22:00:00:01"), QStringLiteral("A"), -50),
                                network(QStringLiteral("66:77:88:00:00:02"), QStringLiteral("C"), -60),
                                network(QStringLiteral("00:11:22:00:00:03"), QStringLiteral("B"), -70)},
                               {}, true, measurer);
    EXPECT_EQ(rowTitles(page), (QStringList{"Acme", "1:A", "2:B", "Bolt", "3:C"}));

    // Lower-case BSSIDs match the same vendors.
    ORBriskenAdvancedExportVisTablePage lower = vendorPage(0);
    lower.configureWithNetworks({network(QStringLiteral("00:11:22:aa:00:01"), QStringLiteral("a"), -50),
                                 network(QStringLiteral("99:99:99:00:00:01"), QStringLiteral("z"), -50)},
                                {}, true, measurer);
    EXPECT_EQ(rowTitles(lower), (QStringList{"Acme", "1:a", "Unknown", "2:z"}));

    // 30 networks of two vendors: the first page takes what fits, the next continues the
    // numbering and the groups' order.
    std::vector<WSNetworkPtr> many;
    for (int i = 0; i < 30; ++i)
        many.push_back(network(QStringLiteral("%1:00:00:%2").arg(i % 3 ? "00:11:22" : "66:77:88").arg(i, 2, 10, QLatin1Char('0')),
                               QStringLiteral("n%1").arg(i), -50));
    ORBriskenAdvancedExportVisTablePage first = vendorPage(0);
    first.configureWithNetworks(many, {}, true, measurer);
    first.firstRowNumber = 1;
    const quint64 taken = first.numberOfRows();
    ASSERT_GT(taken, 0u);
    ASSERT_LT(taken, first.displayRows().size());
    // Rows are 40 high; the header 40; the room 728 - 40 - 40.
    EXPECT_EQ(taken, static_cast<quint64>((728 - 40 - 40) / 40));
    auto next = first.continuationPageFromRow(taken + 1);
    const auto& rows = next->displayRows();
    const auto& firstRowOfNext = rows.at(taken);
    ASSERT_EQ(firstRowOfNext.type, ORBriskenAdvancedExportVisTablePage::RowType::Network);
    EXPECT_EQ(firstRowOfNext.networkNumber, taken - 1); // one group row came before on page 1
    EXPECT_EQ(next->numberOfRows(), rows.size() - taken);
    first.firstRowNumber = 0;
    EXPECT_EQ(first.numberOfRows(), 0u);
}

TEST(ReportAccessPointTable, ValueAndNameFormats)
{
    using Page = ORBriskenAdvancedExportVisTablePage;
    EXPECT_EQ(Page::formattedValueString(12345678 / 1000000.0, QStringLiteral("Mbps"), 8), QStringLiteral("12.35 Mbps"));
    EXPECT_EQ(Page::formattedValueString(-67.5, QStringLiteral("dBm"), 0), QStringLiteral("-68 dBm"));
    EXPECT_EQ(Page::formattedValueString(5.0, QStringLiteral("ms"), 15), QStringLiteral("5.00 ms"));
    ORAdvancedExportPlannedRadio radio;
    radio.power = 20;
    radio.antennaGain = 3;
    EXPECT_EQ(Page::bandPowerStringForRouter(radio), QStringLiteral("23 dBm"));
    EXPECT_EQ(Page::bandPowerStringForRouter(std::nullopt), QStringLiteral("-"));

    Page survey;
    auto hidden = network(QString(), QString(), -50);
    EXPECT_EQ(survey.nameLinesForNetwork(*hidden, std::nullopt).first, QStringLiteral("[Hidden SSID]"));
    survey.aliasDictionary = QVariantMap{{QStringLiteral("00:11:22:00:00:01"), QStringLiteral("Lobby AP")}};
    const auto aliased = survey.nameLinesForNetwork(*network(QStringLiteral("00:11:22:00:00:01"), QStringLiteral("Office"), -50), std::nullopt);
    EXPECT_EQ(aliased.first, QStringLiteral("Office"));
    EXPECT_EQ(aliased.second, QStringLiteral("Lobby AP"));
    // Texts from the air are plain text: markup stays as it is.
    const auto markup = survey.nameLinesForNetwork(*network(QStringLiteral("00:11:22:00:00:09"), QStringLiteral("<b>%1</b>"), -50), std::nullopt);
    EXPECT_EQ(markup.first, QStringLiteral("<b>%1</b>"));

    Page planning;
    planning.reportStyle = 1;
    ORAdvancedExportPlannedRadio unnamed;
    const auto named = planning.nameLinesForNetwork(*network(QStringLiteral("00:11:22:00:00:01"), QStringLiteral("N"), -50), unnamed);
    EXPECT_EQ(named.first, QStringLiteral("N"));
    EXPECT_EQ(named.second, QStringLiteral("N"));
    unnamed.name = QStringLiteral("AP-1");
    EXPECT_EQ(planning.nameLinesForNetwork(*network(QStringLiteral("00:11:22:00:00:01"), QStringLiteral("N"), -50), unnamed).first,
              QStringLiteral("AP-1"));

    // Values by kind: speeds in Mbps with two decimals, predicted values first.
    Page speeds;
    speeds.visualizationType = 8;
    auto fast = network(QStringLiteral("00:11:22:00:00:01"), QStringLiteral("N"), -50);
    fast->setDownloadSpeed(12345678);
    EXPECT_EQ(speeds.valueStringForNetwork(*fast), QStringLiteral("12.35 Mbps"));
    Page predicted;
    predicted.visualizationType = 19;
    predicted.predictiveValuesByBSSID.insert(fast->bssid(), QVariantMap{{QStringLiteral("sir"), 17.4}});
    EXPECT_EQ(predicted.valueStringForNetwork(*fast), QStringLiteral("17 dB"));
    EXPECT_EQ(Page().valueTableCaption(), QStringLiteral("Max Signal level"));
}

TEST(ReportAccessPointTable, PlanningSectionsAndEmptyLists)
{
    FixedWidthMeasurer measurer;
    ORBriskenAdvancedExportVisTablePage page = vendorPage(1);
    page.configureWithNetworks({network(QStringLiteral("00:11:22:00:00:01"), QStringLiteral("A"), -50)},
                               {network(QStringLiteral("66:77:88:00:00:02"), QStringLiteral("C"), -60)}, false, measurer);
    EXPECT_EQ(rowTitles(page), (QStringList{"APs from other levels", "Bolt", "1:C"}));
    ORBriskenAdvancedExportVisTablePage empty = vendorPage(1);
    empty.configureWithNetworks({}, {}, true, measurer);
    empty.firstRowNumber = 1;
    EXPECT_TRUE(empty.displayRows().empty());
    EXPECT_EQ(empty.numberOfRows(), 0u);
}
