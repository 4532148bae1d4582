/*
 * Checks the layout and navigation of the exported report, from single numbers up to a finished
 * PDF. The early tests call static layout functions or small hand-made pages with a fixed-width
 * measurer, so expected positions and sizes can be worked out by hand. Table drawing is checked
 * through a subclass that records the rectangles it receives. The last two tests share one full
 * export, made by whichever asks first and then only read, and convert its PDF to XML to compare
 * outline and links with the page layout.
 */
#include "ReportExportSupport.h"
#include "TestSupport.h"

#include "ORAdvancedExportContents.h"
#include "ORAdvancedExportDocument.h"
#include "ORAdvancedExportHeatMapMakerAdapter.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORBriskenAdvancedExportContentsPage.h"
#include "ORBriskenAdvancedExportInfoGroupsPage.h"
#include "ORBriskenAdvancedExportOtherAreasInfoPage.h"
#include "ORBriskenAdvancedExportProjectInfoPage.h"
#include "ORBriskenAdvancedExportProjectTablePagePage.h"
#include "ORBriskenAdvancedExportSnapshotInfoPage.h"
#include "ORBriskenAdvancedExportTitlePage.h"
#include "ORBriskenAdvancedExportVisMapPage.h"
#include "ORBriskenAdvancedExportZoneInfoPage.h"
#include "OptionalInputs.h"

#include <QPainter>
#include <QPicture>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace report_test;

TEST(ReportPages, RowsThatFitAndContinuation)
{
    using Table = ORBriskenAdvancedExportTablePage;
    // Y grows upwards and the content area ends at 57. The space above 57 is divided into 36-point
    // rows and one is given up to the header: 72 points leave one row, 36 leave none, and from 785
    // the 728 points hold 20, so 19 rows.
    EXPECT_EQ(Table::numberOfRowsCanDrawWithFirstRowYPosition(57 + 72), 1u);
    EXPECT_EQ(Table::numberOfRowsCanDrawWithFirstRowYPosition(57 + 36), 0u);
    EXPECT_EQ(Table::numberOfRowsCanDrawWithFirstRowYPosition(785), 19u);
    EXPECT_EQ(Table::numberOfRowsCanDrawWithFirstRowYPosition(785, 25, 0), 19u);
    // With a row total and a first row, the result is the smaller of what fits and what remains:
    // 25 - 19 = 6. Starting at row 25 leaves nothing.
    EXPECT_EQ(Table::numberOfRowsCanDrawWithFirstRowYPosition(785, 25, 19), 6u);
    EXPECT_EQ(Table::numberOfRowsCanDrawWithFirstRowYPosition(785, 25, 25), 0u);
    // A page that holds only the zone table starts it at 749: 18 rows.
    ORBriskenAdvancedExportProjectTablePagePage zones;
    for (int i = 0; i < 30; ++i)
        zones.zones.append(makeZone(QStringLiteral("Z%1").arg(i)));
    // (749 - 57) / 36 gives 19 whole rows, less the header. The second page then has only the 30 -
    // 18 = 12 remaining zones.
    EXPECT_EQ(zones.numberOfRowfcanDraw(), 18u);
    zones.firstRowNumber = 18;
    EXPECT_EQ(zones.numberOfRowfcanDraw(), 12u);

    ORBriskenAdvancedExportContentsPage contents;
    contents.title = QStringLiteral("Contents");
    // The title takes space from the rows, so clearing it raises the capacity from 13 to 15.
    EXPECT_EQ(contents.numberOfRowfcanDraw(), 13u);
    EXPECT_EQ(contents.firstRowYPosition(), 705);
    contents.title = QString();
    EXPECT_EQ(contents.numberOfRowfcanDraw(), 15u);
}

namespace {

// A table of `rows` rows that records what it is asked to draw.
class RecordingTable : public ORBriskenAdvancedExportTablePage {
public:
    // The base class does the paging and positioning; these overrides only supply the row count
    // and store what they are handed. Nothing is painted, so a test sees exactly which rows were
    // asked for and where.
    explicit RecordingTable(quint64 rows) : rows_(rows) { }
    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::ZoneTable; }
    quint64 tableRowsCount() const override { return rows_; }
    void drawTableHeaderInRect(ORAdvancedExportPageCanvas&, const QRectF& rect) override { header = rect; }
    // Keeps the absolute row index, not the position on the page, so a continuation page can be
    // seen to start at row 19 instead of 0.
    void drawTableRowInRect(ORAdvancedExportPageCanvas&, const QRectF& rect, quint64 row) override { rows.append({row, rect.y()}); }
    void drawTableSeparatorAtY(ORAdvancedExportPageCanvas&, double y, double, double) override { separators.append(y); }

    QRectF header;
    QList<QPair<quint64, double>> rows;
    QList<double> separators;

private:
    quint64 rows_;
};

// Runs the base class's drawing over a throwaway picture. The canvas refers to the painter and
// measurer, so both are declared before it and outlive it; the results stay in the table passed
// in.
void drawTable(RecordingTable& table)
{
    QPicture picture;
    QPainter painter(&picture);
    FixedWidthMeasurer measurer;
    ORAdvancedExportPageCanvas canvas(painter, measurer, nullptr);
    table.drawTableWithBox(canvas);
}

}

TEST(ReportPages, TableSlicesHeaderRowsAndSeparators)
{
    // 25 rows from the top of the content area (785): 19 on the first page, 6 on the next, which
    // starts at row 19. One separator under the header and one under every row.
    RecordingTable first(25);
    drawTable(first);
    // The header covers 749 to 785, so the first row starts one row height lower, at 749 - 36 =
    // 713. The last separator falls at 785 - 20 * 36 = 65, still above the bottom edge at 57.
    EXPECT_EQ(first.header, QRectF(57, 749, 510, 36));
    ASSERT_EQ(first.rows.size(), 19);
    EXPECT_EQ(first.rows.first(), (QPair<quint64, double>(0, 713)));
    EXPECT_EQ(first.separators.size(), 20);
    EXPECT_EQ(first.separators.first(), 749);
    EXPECT_EQ(first.separators.last(), 785 - 20 * 36);
    RecordingTable second(25);
    second.firstRowNumber = 19;
    drawTable(second);
    ASSERT_EQ(second.rows.size(), 6);
    EXPECT_EQ(second.rows.first().first, 19u);
    EXPECT_EQ(second.rows.last().first, 24u);
    // An empty table, or a page past the end: the header and the one line under it.
    for (quint64 firstRow : {0, 25}) {
        // The first pass has no rows at all; the second has 25 rows but starts at 25, just past
        // the last index, 24.
        RecordingTable empty(firstRow == 0 ? 0 : 25);
        empty.firstRowNumber = firstRow;
        drawTable(empty);
        EXPECT_TRUE(empty.rows.isEmpty());
        EXPECT_EQ(empty.separators, QList<double>{749});
        EXPECT_FALSE(empty.header.isEmpty());
    }
}

TEST(ReportPages, AdaptiveColumnsAndTiles)
{
    using Page = ORBriskenAdvancedExportProjectTablePagePage;
    FixedWidthMeasurer m(6, 12);
    ORAdvancedExportTextStyle style;
    // A column is as wide as its title plus 10 points, held between the minimum and the maximum.
    // Seven characters of 6 points give 52. The 24-character title would need 154 and is cut to
    // 95, while an empty title needs 10 and is raised to 40.
    EXPECT_EQ(Page::tableColumnWidthForTitle(m, QStringLiteral("Created"), style, 40, 95), 7 * 6 + 10);
    EXPECT_EQ(Page::tableColumnWidthForTitle(m, QStringLiteral("A very long column title"), style, 40, 95), 95);
    EXPECT_EQ(Page::tableColumnWidthForTitle(m, QString(), style, 40, 95), 40);
    // The title needs only 16 points, so the minimum of 40 decides even with a maximum of 0.
    EXPECT_EQ(Page::tableColumnWidthForTitle(m, QStringLiteral("x"), style, 40, 0), 40);
    // Column 1 is the flexible one: it gets what is left after 6 points of padding at each side,
    // 12 points of gaps and the other two columns. "When" needs 34 points and is raised to its
    // minimum of 50, which leaves 412 for "Name".
    const auto rects = Page::adaptiveTableRectsForRect(m, QRectF(57, 0, 510, 36), {"#", "Name", "When"}, {24, 100, 50},
                                                       {24, 0, 80}, 1, style);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0].x(), 63);
    EXPECT_EQ(rects[2].width(), 50);
    EXPECT_EQ(rects[1].width(), 510 - 12 - 12 - 24 - 50);
    EXPECT_EQ(rects[2].x() + rects[2].width(), 57 + 510 - 6);
    // Too narrow: the flexible column keeps its minimum.
    EXPECT_EQ(Page::adaptiveTableRectsForRect(m, QRectF(0, 0, 100, 36), {"#", "Name", "When"}, {24, 100, 50}, {24, 0, 80}, 1, style)[1].width(),
              100);
    // One title against two minimum widths: lists of unequal length give no rectangles instead of
    // a partial layout.
    EXPECT_TRUE(Page::adaptiveTableRectsForRect(m, QRectF(0, 0, 100, 36), {"#"}, {24, 1}, {24}, 0, style).empty());

    const QRectF c = ORBriskenAdvancedExportPage::contentDrawRectForBox();
    using Groups = ORBriskenAdvancedExportInfoGroupsPage;
    EXPECT_EQ(Groups::projectInfoGroupRectInContentRect(c, 100, 0, 1), QRectF(57, 100, 170, 60));
    // Three groups share the width after two 12-point gaps, 162 points each. A lone group does not
    // stretch to the full 510 but stays at 170, and a count of zero yields an empty rectangle.
    EXPECT_NEAR(Groups::projectInfoGroupRectInContentRect(c, 100, 2, 3).width(), (510 - 24) / 3.0, 1e-9);
    EXPECT_TRUE(Groups::projectInfoGroupRectInContentRect(c, 100, 0, 0).isEmpty());
}

TEST(ReportPages, TitlePageLogoFitting)
{
    // Both images come out at half size with their proportions kept. A zero width gives an empty
    // size, so there is nothing to scale.
    EXPECT_EQ(ORBriskenAdvancedExportTitlePage::logoSizeForImageSize(QSizeF(300, 100)), QSizeF(150, 50));
    EXPECT_EQ(ORBriskenAdvancedExportTitlePage::logoSizeForImageSize(QSizeF(100, 256)), QSizeF(50, 128));
    EXPECT_TRUE(ORBriskenAdvancedExportTitlePage::logoSizeForImageSize(QSizeF(0, 10)).isEmpty());
}

TEST(ReportPages, TitlePageNameWrapsAtWordsOrCharacters)
{
    // 75 characters to the 450-point line, lines 50 high; the fake measurer fills lines by characters.
    FixedWidthMeasurer m(6, 50);
    struct Case {
        const char* what;
        QString name;
        bool atCharacters;
        double height;
    };
    // Breaking at characters is chosen only when a single word exceeds the line: the 100-character
    // word does, the 40-character words do not. The second name has 122 characters, which the
    // measurer counts as two lines; real word wrapping would need three, since two words and a
    // space take 81.
    const Case cases[] = {
        {"fits on one line", QString(75, 'n'), false, 50},
        {"wraps at words", (QString(40, 'n') + ' ').repeated(3).trimmed(), false, 100},
        {"one word longer than the line", QStringLiteral("Head ") + QString(100, 'n'), true, 100},
        {"empty", QString(), false, 0},
    };
    for (const Case& c : cases) {
        const auto layout = ORBriskenAdvancedExportTitlePage::projectNameLayout(m, c.name);
        EXPECT_EQ(layout.style.breakAtCharacters, c.atCharacters) << c.what;
        EXPECT_EQ(layout.height, c.height) << c.what;
        EXPECT_EQ(layout.style.pointSize, 40) << c.what;
    }
}

TEST(ReportPages, OutlineAttachesDeeperEntriesToTheNearestShallowerOne)
{
    // The items are built from raw page pointers, so the shared pointers in the list keep the
    // pages alive until the outline has been checked.
    ORAdvancedExportDocument document;
    std::vector<ORAdvancedExportContentsItem> items;
    QList<std::shared_ptr<ORBriskenAdvancedExportSnapshotInfoPage>> pages;
    for (int level : {0, 3, 1, 2, 0, 1}) {
        auto page = std::make_shared<ORBriskenAdvancedExportSnapshotInfoPage>();
        document.appendPage(page);
        pages.append(page);
        items.push_back(ORAdvancedExportContentsItem::itemWithType(5, level, QStringLiteral("L%1").arg(level), QString(), page.get()));
    }
    // If kept, this entry would become a second child of the last level 0 entry. The single child
    // expected there at the end shows that entries without a label are dropped.
    items.push_back(ORAdvancedExportContentsItem::itemWithType(5, 1, QString(), QString(), pages.first().get())); // empty label
    const auto root = ORAdvancedExportContents::outlineForDocument(document, items);
    ASSERT_EQ(root.children.size(), 2u);
    const auto& first = root.children[0];
    EXPECT_EQ(first.label, QStringLiteral("L0"));
    ASSERT_EQ(first.children.size(), 2u);
    EXPECT_EQ(first.children[0].label, QStringLiteral("L3")); // level 3 right after level 0
    EXPECT_EQ(first.children[1].label, QStringLiteral("L1"));
    ASSERT_EQ(first.children[1].children.size(), 1u);
    EXPECT_EQ(first.children[1].children[0].label, QStringLiteral("L2"));
    EXPECT_EQ(root.children[1].children.size(), 1u);
}

namespace {

ORAdvancedExportResult exportFull(const Fixture& f, const QString& folder)
{
    ORAdvancedExportDocumentSettings settings;
    settings.isTitlePage = true;
    settings.isContentsPage = true;
    settings.isGeneralInfoPage = true;
    ORAdvancedExportReportInfo info;
    info.projectName = QStringLiteral("Harbour Office");
    return exportReport(settings, info, f.project, f.snapshots, visualizations({0, 2}), folder);
}

// The full report of the numbering example, exported once for the tests that only read it.
struct SharedFullExport {
    // Initialised before the export runs, because the lambda below passes this fixture to it.
    Fixture fixture = makeFixture();
    ORAdvancedExportResult result;
};

// Kept to the end of the program and never destroyed: after main the application object that its
// images and fonts belong to is gone.
const SharedFullExport& sharedFullExport()
{
    // The static initialiser runs once, on the first call. It does not check for success, so each
    // test that uses the result must assert that itself.
    static const SharedFullExport* made = [] {
        auto* e = new SharedFullExport;
        e->result = exportFull(e->fixture, brisken_test::makeRunFolder(QStringLiteral("full")) + QStringLiteral("/R"));
        return e;
    }();
    return *made;
}

}

TEST(ReportPages, ContentsLevelsWithAndWithoutBuildings)
{
    struct Case {
        bool buildings;
        QList<QPair<int, int>> typeAndLevel;
    };
    // Expected contents entries in page order, as type and level. Without buildings everything
    // moves up one level. The 12 entries of the first case are also the 12 lines counted on the
    // printed contents page in the last test.
    const Case cases[] = {
        {true, {{0, 0}, {1, 0}, {4, 1}, {5, 2}, {4, 1}, {5, 2}, {1, 0}, {4, 1}, {5, 2}, {2, 0}, {3, 1}, {5, 2}}},
        {false, {{0, 0}, {3, 0}, {5, 1}, {3, 0}, {5, 1}}},
    };
    for (const Case& c : cases) {
        // The shared export brings its own fixture, so this one stays empty in that case.
        // Otherwise it is declared before the result and so outlives it.
        const Fixture own = c.buildings ? Fixture() : makeFixture(false);
        const auto result = c.buildings ? sharedFullExport().result
                                        : exportFull(own, brisken_test::makeTempFolder(QStringLiteral("contents")) + QStringLiteral("/R"));
        ASSERT_TRUE(result.succeeded);
        // The pages laid out before drawing; the maps are read from the written outline below.
        ORAdvancedExportDocument document;
        for (const auto& page : result.pages)
            document.appendPage(page.page);
        QList<QPair<int, int>> actual;
        for (const auto& item : ORAdvancedExportContents::contentsItemsForDocument(document, false))
            actual.append({item.type, item.level});
        EXPECT_EQ(actual, c.typeAndLevel) << c.buildings;
        // Visualizations sit one level below their snapshot in a building, beside it in Other Areas.
        QList<int> mapLevels;
        if (!hasTool(QStringLiteral("pdftohtml"))) {
            // A missing tool is a failure only where every input is declared installed. Elsewhere
            // just the outline part is passed over; the level checks above have already run.
            EXPECT_FALSE(brisken_test::everyInputInstalled()) << "poppler's pdftohtml is not installed";
            continue;
        }
        const QString xml = pdfToXml(result.pdfPath);
        // Starts at -1 so that entries of the outermost outline have depth 0, the same scale as
        // the contents levels. The expression matches openings, closings and visualization entries
        // in document order, so the depth is right whenever an entry is met.
        int depth = -1;
        const QRegularExpression token(QStringLiteral("<outline>|</outline>|<item [^>]*>Visualization #"));
        for (auto it = token.globalMatch(xml); it.hasNext();) {
            const QString t = it.next().captured(0);
            if (t == QStringLiteral("<outline>"))
                ++depth;
            else if (t == QStringLiteral("</outline>"))
                --depth;
            else
                mapLevels.append(depth);
        }
        ASSERT_FALSE(mapLevels.isEmpty()) << c.buildings;
        // In a building the snapshot is at level 2 and its map at 3. Without buildings the
        // snapshot is at 1 and the map at 2.
        EXPECT_EQ(mapLevels.first(), c.buildings ? 3 : 2);
        EXPECT_EQ(mapLevels.last(), c.buildings ? 2 : 2);
    }
}

TEST(ReportPages, FullReportOutlineAndContentsLinksReadBack)
{
    if (!hasTool(QStringLiteral("pdftohtml")))
        BRISKEN_SKIP_WITHOUT_INPUT("poppler's pdftohtml is not installed");
    const auto& result = sharedFullExport().result;
    ASSERT_TRUE(result.succeeded) << result.errorMessage.toStdString();
    const QString xml = pdfToXml(result.pdfPath);
    ASSERT_FALSE(xml.isEmpty());
    // The outline: Contents, General info, then the buildings with their levels, snapshots and maps.
    const QRegularExpression item(QStringLiteral("<item page=\"(\\d+)\">([^<]*)</item>"));
    QStringList outline;
    for (auto it = item.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        // Joins label and target page, so one string comparison checks both. The title page has no
        // entry, which is why the list begins with Contents on page 2.
        outline.append(m.captured(2) + QLatin1Char('@') + m.captured(1));
    }
    ASSERT_GE(outline.size(), 6);
    EXPECT_EQ(outline.mid(0, 4), (QStringList{"Contents@2", "General info Harbour Office@3", "Building #1 A@4", "Level #1.1 F1@5"}));
    EXPECT_TRUE(outline.contains(QStringLiteral("Visualization #1.1.1.2 Signal-to-interference ratio@8")));
    EXPECT_TRUE(outline.contains(QStringLiteral("Other Areas@18")));
    // Every contents line links to the page whose number it prints.
    const QString contentsPage = xml.section(QStringLiteral("<page number=\"2\""), 1, 1).section(QStringLiteral("<page number="), 0, 0);
    // Matches only links whose whole text is a number, so linked titles are ignored. The first
    // capture is the target page, the second the printed number.
    const QRegularExpression number(QStringLiteral("<a href=\"[^\"]*#(\\d+)\">(\\d+)</a>"));
    int lines = 0;
    for (auto it = number.globalMatch(contentsPage); it.hasNext();) {
        const auto m = it.next();
        EXPECT_EQ(m.captured(1), m.captured(2));
        ++lines;
    }
    // Guards against an empty pass: with no matching links the loop above would compare nothing
    // and still succeed.
    EXPECT_EQ(lines, 12);
}
