/*
 * Checks the access point tables of a report at three depths: table pages filled directly with
 * made-up networks, a map page series that writes its maps to a record file and makes the pages
 * again from it, and a whole report exported to PDF and read back as XML. The direct tests compare
 * rows through rowTitles, which turns group rows and numbered network rows into one list of
 * strings. The series test lays out the same tables with seriesOfSnapshot and expects equal rows
 * from the rebuilt pages. A table page must be configured with its networks first and then be
 * given a firstRowNumber of 1 or more, or it counts no rows.
 */
#include "ReportExportSupport.h"

#include "ORAdvancedExportDocument.h"
#include "ORAdvancedExportDocumentStructure.h"
#include "ORAdvancedExportMapPageSeries.h"
#include "ORAdvancedExportPageFactory.h"
#include "ORBriskenAdvancedExportVisMapPage.h"
#include "ORBriskenAdvancedExportVisTablePage.h"
#include "OptionalInputs.h"

#include <QRegularExpression>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace report_test;

namespace {

// The channel is always 6, so the networks differ in BSSID, SSID and level only. A test that needs
// more, such as a download speed, sets it afterwards.
WSNetworkPtr network(const QString& bssid, const QString& ssid, double rssi)
{
    auto n = std::make_shared<WSNetwork>();
    n->setBssid(bssid);
    n->setSsid(ssid);
    n->setRssi(rssi);
    n->setChannel(6);
    return n;
}

// A network row becomes its number and SSID, such as 1:A, and another row gives its title, so one
// comparison covers grouping, order and numbering. displayRows holds the rows of the whole table,
// not those of one page.
QStringList rowTitles(const ORBriskenAdvancedExportVisTablePage& page)
{
    QStringList titles;
    for (const auto& row : page.displayRows()) {
        // The number is filled in before the SSID, so a percent sign in an SSID is not taken for a
        // place marker.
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
    // The style is set apart from the project, so a test can ask for vendor groups under style 0
    // although the project is a planning one.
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
    // The two Acme networks stand on either side of the Bolt one. Grouping moves B up to A, and
    // numbers are given after grouping, so C is second in the input but ends as number 3.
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
    // No vendor prefix covers 99:99:99, so z falls into the Unknown group and not to Everyone. The
    // numbers run on across groups: z is 2, not 1.
    EXPECT_EQ(rowTitles(lower), (QStringList{"Acme", "1:a", "Unknown", "2:z"}));

    // 30 networks of two vendors: the first page takes what fits, the next continues the
    // numbering and the groups' order.
    std::vector<WSNetworkPtr> many;
    // Every third network, starting with n0, is Bolt's, so Bolt's group comes first. That makes 32
    // rows: Bolt's title and 10 networks, then Acme's title and 20 networks.
    for (int i = 0; i < 30; ++i)
        many.push_back(network(QStringLiteral("%1:00:00:%2").arg(i % 3 ? "00:11:22" : "66:77:88").arg(i, 2, 10, QLatin1Char('0')),
                               QStringLiteral("n%1").arg(i), -50));
    ORBriskenAdvancedExportVisTablePage first = vendorPage(0);
    first.configureWithNetworks(many, {}, true, measurer);
    first.firstRowNumber = 1;
    // Counts only the rows that fit on this page from firstRowNumber on, while displayRows still
    // has all 32.
    const quint64 taken = first.numberOfRows();
    ASSERT_GT(taken, 0u);
    ASSERT_LT(taken, first.displayRows().size());
    // Rows are 40 high; the header 40; the room 728 - 40 - 40.
    EXPECT_EQ(taken, static_cast<quint64>((728 - 40 - 40) / 40));
    // Row numbers start at 1 and indexes at 0: the continuation begins at row 17, which is index
    // 16 of the same full row list.
    auto next = first.continuationPageFromRow(taken + 1);
    const auto& rows = next->displayRows();
    const auto& firstRowOfNext = rows.at(taken);
    ASSERT_EQ(firstRowOfNext.type, ORBriskenAdvancedExportVisTablePage::RowType::Network);
    // The 16 rows of page 1 are Bolt's title, networks 1 to 10, Acme's title and networks 11 to
    // 14. The row at index 16 is therefore network 15, which is taken - 1.
    EXPECT_EQ(firstRowOfNext.networkNumber, taken - 1); // one group row came before on page 1
    // 32 - 16 leaves 16 rows, no more than a page holds, so the second page takes them all.
    EXPECT_EQ(next->numberOfRows(), rows.size() - taken);
    // 0 is no row number: a page without a first row counts no rows, even though its list is
    // filled.
    first.firstRowNumber = 0;
    EXPECT_EQ(first.numberOfRows(), 0u);
}

TEST(ReportAccessPointTable, ValueAndNameFormats)
{
    using Page = ORBriskenAdvancedExportVisTablePage;
    // The last argument decides the decimals: 8 and 15 give two, 0 gives none. 12.345678 becomes
    // 12.35, and -67.5 is rounded away from zero to -68.
    EXPECT_EQ(Page::formattedValueString(12345678 / 1000000.0, QStringLiteral("Mbps"), 8), QStringLiteral("12.35 Mbps"));
    EXPECT_EQ(Page::formattedValueString(-67.5, QStringLiteral("dBm"), 0), QStringLiteral("-68 dBm"));
    EXPECT_EQ(Page::formattedValueString(5.0, QStringLiteral("ms"), 15), QStringLiteral("5.00 ms"));
    ORAdvancedExportPlannedRadio radio;
    radio.power = 20;
    radio.antennaGain = 3;
    // Power and antenna gain are added: 20 + 3 = 23. Without a radio the cell shows a dash.
    EXPECT_EQ(Page::bandPowerStringForRouter(radio), QStringLiteral("23 dBm"));
    EXPECT_EQ(Page::bandPowerStringForRouter(std::nullopt), QStringLiteral("-"));

    Page survey;
    auto hidden = network(QString(), QString(), -50);
    EXPECT_EQ(survey.nameLinesForNetwork(*hidden, std::nullopt).first, QStringLiteral("[Hidden SSID]"));
    // The alias is found by BSSID and goes to the second line; the SSID keeps the first.
    survey.aliasDictionary = QVariantMap{{QStringLiteral("00:11:22:00:00:01"), QStringLiteral("Lobby AP")}};
    const auto aliased = survey.nameLinesForNetwork(*network(QStringLiteral("00:11:22:00:00:01"), QStringLiteral("Office"), -50), std::nullopt);
    EXPECT_EQ(aliased.first, QStringLiteral("Office"));
    EXPECT_EQ(aliased.second, QStringLiteral("Lobby AP"));
    // Texts from the air are plain text: markup stays as it is.
    const auto markup = survey.nameLinesForNetwork(*network(QStringLiteral("00:11:22:00:00:09"), QStringLiteral("<b>%1</b>"), -50), std::nullopt);
    // The %1 must survive as well: an SSID put into a text before a later arg call would have it
    // replaced.
    EXPECT_EQ(markup.first, QStringLiteral("<b>%1</b>"));

    Page planning;
    planning.reportStyle = 1;
    // A planned radio's own name has precedence on the first line. While it is empty the SSID
    // takes its place, so both lines read N.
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
    // The stored 12345678 is divided by 1000000 before it is formatted.
    EXPECT_EQ(speeds.valueStringForNetwork(*fast), QStringLiteral("12.35 Mbps"));
    Page predicted;
    predicted.visualizationType = 19;
    // Predicted values are found by BSSID and then by key. Kind 19 reads sir here and shows whole
    // numbers, so 17.4 becomes 17.
    predicted.predictiveValuesByBSSID.insert(fast->bssid(), QVariantMap{{QStringLiteral("sir"), 17.4}});
    EXPECT_EQ(predicted.valueStringForNetwork(*fast), QStringLiteral("17 dB"));
    EXPECT_EQ(Page().valueTableCaption(), QStringLiteral("Max Signal level"));
}

TEST(ReportAccessPointTable, PlanningSectionsAndEmptyLists)
{
    FixedWidthMeasurer measurer;
    ORBriskenAdvancedExportVisTablePage page = vendorPage(1);
    // A is passed as a network of the current level and C as one of the other levels. The false
    // leaves the current level out, so A is neither shown nor counted and C gets number 1 under
    // its section and vendor titles.
    page.configureWithNetworks({network(QStringLiteral("00:11:22:00:00:01"), QStringLiteral("A"), -50)},
                               {network(QStringLiteral("66:77:88:00:00:02"), QStringLiteral("C"), -60)}, false, measurer);
    EXPECT_EQ(rowTitles(page), (QStringList{"APs from other levels", "Bolt", "1:C"}));
    ORBriskenAdvancedExportVisTablePage empty = vendorPage(1);
    empty.configureWithNetworks({}, {}, true, measurer);
    // Without this the count would be 0 anyway; with it, the 0 below comes from the empty list.
    empty.firstRowNumber = 1;
    EXPECT_TRUE(empty.displayRows().empty());
    EXPECT_EQ(empty.numberOfRows(), 0u);
}

namespace {

// The pages of one table series of the snapshot's networks, laid out directly.
std::vector<std::shared_ptr<ORBriskenAdvancedExportVisTablePage>>
seriesOfSnapshot(const BriskenSurveyZoneSnapshotPtr& snapshot, const std::optional<QStringList>& bssids,
                 const ORAdvancedExportTextMeasurer& measurer)
{
    auto table = std::make_shared<ORBriskenAdvancedExportVisTablePage>();
    table->configureNetworksForSnapshot(snapshot, bssids, true, false, measurer);
    // Must be set before the series is split, since the page breaks are counted from the first
    // row.
    table->firstRowNumber = 1;
    return ORBriskenAdvancedExportVisTablePage::pagesOfSeries(table);
}

}

TEST(ReportAccessPointTable, MapSeriesMakesItsPagesAgainFromTheRecordsAsLaidOut)
{
    auto zone = makeZone(QStringLiteral("Lobby"));
    std::vector<Heard> heard;
    // Forty networks spread the table over at least three pages, which a check below requires, so
    // continuation pages are rebuilt too.
    for (int i = 0; i < 40; ++i)
        heard.push_back({bssid(i + 1), QStringLiteral("Net %1").arg(i % 3), -40.0 - i, quint64(i % 2)});
    const auto snapshot = addSnapshot(zone, QStringLiteral("S"), heard);
    const auto measurer = ORAdvancedExportTextMeasurer::standardMeasurer();

    auto records = std::make_shared<QTemporaryFile>();
    // The series writes to this file and reads from it, so it has to be open before the first map
    // is appended.
    ASSERT_TRUE(records->open());
    auto report = std::make_shared<ORAdvancedExportMapPageSeries::Report>();
    report->records = records;
    report->factory = std::make_shared<ORAdvancedExportPageFactory>();
    report->listsCurrentLevel = true;
    report->measurer = measurer;
    report->structure = std::make_shared<ORAdvancedExportDocumentStructure>(
        QStringLiteral("Harbour Office"), QStringList{QStringLiteral("Lobby")}, QList<BriskenSurveyZonePtr>{zone},
        QList<BriskenSurveyBuildingPtr>{}, QList<BriskenSurveyZoneSnapshotPtr>{snapshot});
    const QStringList path = report->structure->pagePathItemsForSnapshot(snapshot);
    const QString number = report->structure->numberStringForSnapshot(snapshot);
    ORAdvancedExportMapPageSeries series(report, snapshot, false);
    // The map's own item follows the snapshot's path, so path.size() is its index in the header
    // items checked below.
    EXPECT_EQ(series.mapPathLength(), path.size() + 1);

    // All networks (several table pages), then two of them (one page) with its image kept.
    ORAdvancedExportMapPageSeries::Map all;
    all.caption = QStringLiteral("Signal level");
    all.number = 1;
    all.imagePath = QStringLiteral("/report/images/Signal level.png");
    all.bssids = snapshot->selectedNetworksBSSIDs();
    all.minValue = -90;
    ORAdvancedExportMapPageSeries::Map two = all;
    two.caption = QStringLiteral("Signal level (5 GHz)");
    two.number = 2;
    // Without a path there is no file to refer to, so this map's picture has to come back from its
    // record.
    two.imagePath.clear();
    two.bssids = QStringList{bssid(2), bssid(4)};
    // Unequal sides would show up a width and height that were swapped on the way through the
    // record.
    QImage kept(4, 3, QImage::Format_RGB32);
    kept.fill(Qt::red);
    BriskenError error;
    ASSERT_TRUE(series.appendMap(all, QImage(), &error)) << error.message.toStdString();
    ASSERT_TRUE(series.appendMap(two, kept, &error)) << error.message.toStdString();

    const auto allTables = seriesOfSnapshot(snapshot, all.bssids, *measurer);
    const auto twoTables = seriesOfSnapshot(snapshot, two.bssids, *measurer);
    ASSERT_GE(allTables.size(), 3u);
    ASSERT_EQ(twoTables.size(), 1u);
    EXPECT_EQ(series.mapCount(), 2);
    // Each map adds one map page and its table pages: the 2 stands for the two map pages.
    EXPECT_EQ(series.seriesPageCount(), static_cast<qsizetype>(2 + allTables.size() + twoTables.size()));

    // Twice over, as the document draws and then the outline reads: the same groups each time.
    for (int pass = 0; pass < 2; ++pass) {
        // nextPageGroup moves on through the records, so each pass has to start with a rewind.
        ASSERT_TRUE(series.rewindSeries(&error));
        for (const auto* expected : {&allTables, &twoTables}) {
            const auto group = series.nextPageGroup(&error);
            // A group is the map page first and then its table pages in order.
            ASSERT_EQ(group.size(), 1 + expected->size()) << error.message.toStdString();
            const auto map = std::dynamic_pointer_cast<ORBriskenAdvancedExportVisMapPage>(group[0]);
            ASSERT_TRUE(map);
            EXPECT_EQ(map->colontitleItems.mid(0, path.size()), path);
            EXPECT_EQ(map->pathPage, map.get());
            EXPECT_EQ(map->pageForColontitleItemAtIndex(path.size()), map.get());
            for (size_t k = 0; k < expected->size(); ++k) {
                const auto table = std::dynamic_pointer_cast<ORBriskenAdvancedExportVisTablePage>(group[k + 1]);
                ASSERT_TRUE(table);
                EXPECT_EQ(rowTitles(*table), rowTitles(*expected->at(k)));
                EXPECT_EQ(table->numberOfRows(), expected->at(k)->numberOfRows());
                // The table's header links its caption to its own map.
                EXPECT_EQ(table->pageForColontitleItemAtIndex(path.size()), map.get());
            }
            if (expected == &allTables) {
                EXPECT_EQ(map->visualizationNumberString, number + QStringLiteral(".1"));
                EXPECT_EQ(map->visualizationImagePath, all.imagePath);
                EXPECT_TRUE(map->visualizationImage.isNull());
                EXPECT_EQ(map->minValue, -90);
            } else {
                EXPECT_EQ(map->visualizationName, two.caption);
                EXPECT_EQ(map->visualizationImage, kept);
            }
        }
        // An empty group is the end of the series; only the error message tells it from a failed
        // read, as the last check shows.
        EXPECT_TRUE(series.nextPageGroup(&error).empty());
    }
    std::vector<ORAdvancedExportPageSeries::OutlineEntry> entries;
    ASSERT_TRUE(series.outlineEntries(&entries, &error));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].label, QStringLiteral("Visualization #%1.1 Signal level").arg(number));
    EXPECT_EQ(entries[0].pageOffset, 0);
    EXPECT_EQ(entries[1].label, QStringLiteral("Visualization #%1.2 Signal level (5 GHz)").arg(number));
    // Offsets count pages from the start of the series. With three tables for the first map, the
    // second map would be at 1 + 3 = 4.
    EXPECT_EQ(entries[1].pageOffset, static_cast<qsizetype>(1 + allTables.size()));

    // A damaged record file is an error, not pages made from garbage.
    ASSERT_TRUE(records->resize(records->size() - 3));
    ASSERT_TRUE(series.rewindSeries(&error));
    EXPECT_EQ(series.nextPageGroup(&error).size(), 1 + allTables.size());
    // Cleared so that a message found below can only come from the next read.
    error = BriskenError();
    EXPECT_TRUE(series.nextPageGroup(&error).empty());
    EXPECT_FALSE(error.message.isEmpty());
}

TEST(ReportAccessPointTable, AReportOfManyMapsKeepsEveryOutlineEntryLinkAndTableRow)
{
    if (!hasTool(QStringLiteral("pdftohtml")))
        BRISKEN_SKIP_WITHOUT_INPUT("poppler's pdftohtml is not installed");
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
    // Cuts out the text between one page's opening tag and the next. The closing quote in the
    // pattern keeps page 1 from matching page 10, and a page that is not there gives an empty
    // string.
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
    // The page number of the latest map. Tables follow their map, so this is the page their header
    // has to link to.
    quint64 mapPage = 0;
    int tables = 0;
    // The result lists the pages in the order of the PDF, so index + 1 is the page number.
    for (qsizetype i = 0; i < result.pages.size(); ++i) {
        const quint64 number = static_cast<quint64>(i) + 1;
        if (result.pages.at(i).kind == ORAdvancedExportPageKind::VisMap) {
            // The map page shows the title its outline entry has.
            const QString text = pageXml(number);
            const auto title = QRegularExpression(QStringLiteral(">(Visualization #[0-9.]+)")).match(text);
            EXPECT_TRUE(title.hasMatch()) << "page " << number;
            maps.append(title.captured(1) + QLatin1Char('@') + QString::number(number));
            // Its caption, as the outline entry of its page names it.
            for (const QString& entry : outline) {
                // The @ before the number keeps page 1 from matching an entry of page 11.
                if (entry.endsWith(QLatin1Char('@') + QString::number(number))) {
                    const QString caption = entry.section(QLatin1Char(' '), 2).section(QLatin1Char('@'), 0, 0);
                    EXPECT_TRUE(text.contains(QLatin1Char('>') + caption + QLatin1Char('<'))) << caption.toStdString();
                }
            }
            mapPage = number;
        } else if (result.pages.at(i).kind == ORAdvancedExportPageKind::VisTable) {
            // Each table page lists every network of its map and its header links back to the map.
            ++tables;
            const QString text = pageXml(number);
            // This i counts networks and hides the page index of the outer loop; the page is known
            // here as number.
            for (int i = 1; i <= 3; ++i)
                EXPECT_TRUE(text.contains(bssid(i), Qt::CaseInsensitive)) << "page " << number << " network " << i;
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("<a href=\"[^\"]*#%1\">").arg(mapPage))))
                << "page " << number << " to map page " << mapPage;
        }
    }
    // Makes sure that the loop had maps to check, since two empty lists would also compare equal
    // at the end.
    EXPECT_GE(maps.size(), 10);
    EXPECT_EQ(tables, maps.size());
    QStringList outlineTitles;
    for (const QString& entry : outline)
        outlineTitles.append(entry.section(QLatin1Char(' '), 0, 1) + QLatin1Char('@') + entry.section(QLatin1Char('@'), -1));
    // Comparing the full lists also catches entries that are missing, doubled, out of order or at
    // a wrong page.
    EXPECT_EQ(outlineTitles, maps);
}
