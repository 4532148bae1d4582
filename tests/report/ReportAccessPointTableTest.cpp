#include "ReportExportSupport.h"

#include "ORAdvancedExportDocument.h"
#include "ORBriskenAdvancedExportVisMapPage.h"
#include "ORBriskenAdvancedExportVisTablePage.h"

#include <QRegularExpression>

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

namespace {

// The pages of one table series of the snapshot's networks, laid out as the builder lays them out;
// with `release` every page lets its rows go once all are laid out.
std::vector<std::shared_ptr<ORBriskenAdvancedExportVisTablePage>>
seriesOfSnapshot(const BriskenSurveyZoneSnapshotPtr& snapshot, const ORAdvancedExportTextMeasurer& measurer, bool release)
{
    auto table = std::make_shared<ORBriskenAdvancedExportVisTablePage>();
    table->colontitleItems = QStringList{QStringLiteral("Harbour Office")};
    table->configureNetworksForSnapshot(snapshot, snapshot->selectedNetworksBSSIDs(), true, false, measurer);
    table->firstRowNumber = 1;
    std::vector<std::shared_ptr<ORBriskenAdvancedExportVisTablePage>> pages;
    quint64 placed = 0;
    while (const quint64 rows = table->numberOfRows()) {
        pages.push_back(table);
        placed += rows;
        table = table->continuationPageFromRow(placed + 1);
    }
    if (release) {
        for (const auto& page : pages)
            page->releaseRowsUntilDrawn();
    }
    return pages;
}

}

TEST(ReportAccessPointTable, RowsLetGoAfterLayoutAreChosenAgainAndDrawTheSameTable)
{
    if (!hasTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "poppler's pdftotext is not installed";
    auto zone = makeZone(QStringLiteral("Lobby"));
    std::vector<Heard> heard;
    for (int i = 0; i < 40; ++i)
        heard.push_back({bssid(i + 1), QStringLiteral("Net %1").arg(i % 3), -40.0 - i, quint64(i % 2)});
    const auto snapshot = addSnapshot(zone, QStringLiteral("S"), heard);
    const auto measurer = ORAdvancedExportTextMeasurer::standardMeasurer();

    const auto kept = seriesOfSnapshot(snapshot, *measurer, false);
    const auto released = seriesOfSnapshot(snapshot, *measurer, true);
    ASSERT_GE(kept.size(), 3u);
    ASSERT_EQ(released.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_TRUE(kept[i]->holdsRows());
        EXPECT_FALSE(released[i]->holdsRows()) << "page " << i;
        EXPECT_EQ(released[i]->numberOfRows(), kept[i]->numberOfRows()) << "page " << i;
    }

    // Both series written as reports read back as the same text, every network listed once.
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("rows"));
    auto textOf = [&](const std::vector<std::shared_ptr<ORBriskenAdvancedExportVisTablePage>>& pages, const QString& name) {
        ORAdvancedExportDocument document;
        document.setTextMeasurer(measurer);
        for (const auto& page : pages)
            document.appendPage(page);
        BriskenError error;
        EXPECT_TRUE(document.writeToFile(folder + QLatin1Char('/') + name, &error)) << error.message.toStdString();
        return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), folder + QLatin1Char('/') + name, QStringLiteral("-")});
    };
    const QString keptText = textOf(kept, QStringLiteral("kept.pdf"));
    const QString releasedText = textOf(released, QStringLiteral("released.pdf"));
    ASSERT_FALSE(keptText.isEmpty());
    EXPECT_EQ(releasedText, keptText);
    for (const Heard& h : heard)
        EXPECT_EQ(releasedText.count(h.bssid, Qt::CaseInsensitive), 1) << h.bssid.toStdString();
    // Drawn, the pages let their rows go again.
    for (const auto& page : released)
        EXPECT_FALSE(page->holdsRows());
}

TEST(ReportAccessPointTable, AReportOfManyMapsKeepsEveryOutlineEntryLinkAndTableRow)
{
    if (!hasTool(QStringLiteral("pdftohtml")))
        GTEST_SKIP() << "poppler's pdftohtml is not installed";
    const Fixture f = makeFixture();
    ORAdvancedExportDocumentSettings settings;
    settings.isTitlePage = true;
    settings.isContentsPage = true;
    settings.isGeneralInfoPage = true;
    settings.isAPList = true;
    ORAdvancedExportReportInfo info;
    info.projectName = QStringLiteral("Harbour Office");
    const auto result = exportReport(settings, info, f.project, f.snapshots, visualizations({0, 1, 2}),
                                     brisken_test::makeTempFolder(QStringLiteral("many")) + QStringLiteral("/R"));
    ASSERT_TRUE(result.succeeded) << result.errorMessage.toStdString();
    const QString xml = pdfToXml(result.pdfPath);
    ASSERT_FALSE(xml.isEmpty());
    auto pageXml = [&](quint64 number) {
        return xml.section(QStringLiteral("<page number=\"%1\"").arg(number), 1, 1).section(QStringLiteral("<page number="), 0, 0);
    };

    // Every map has its outline entry at its page.
    const QRegularExpression item(QStringLiteral("<item page=\"(\\d+)\">(Visualization #[^<]*)</item>"));
    QStringList outline;
    for (auto it = item.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        outline.append(m.captured(2) + QLatin1Char('@') + m.captured(1));
    }
    QStringList maps;
    quint64 mapPage = 0;
    int tables = 0;
    for (const auto& page : result.pages) {
        if (page->pageKind() == ORAdvancedExportPageKind::VisMap) {
            const auto* map = static_cast<const ORBriskenAdvancedExportVisMapPage*>(page.get());
            maps.append(QStringLiteral("Visualization #%1 %2@%3").arg(map->visualizationNumberString, map->visualizationName).arg(page->pageNumber()));
            mapPage = page->pageNumber();
        } else if (page->pageKind() == ORAdvancedExportPageKind::VisTable) {
            // Each table page lists every network of its map and its header links back to the map.
            ++tables;
            const QString text = pageXml(page->pageNumber());
            for (int i = 1; i <= 3; ++i)
                EXPECT_TRUE(text.contains(bssid(i), Qt::CaseInsensitive)) << "page " << page->pageNumber() << " network " << i;
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("<a href=\"[^\"]*#%1\">").arg(mapPage))))
                << "page " << page->pageNumber() << " to map page " << mapPage;
        }
    }
    EXPECT_GE(maps.size(), 10);
    EXPECT_EQ(tables, maps.size());
    EXPECT_EQ(outline, maps);
}
