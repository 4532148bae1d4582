#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "ORAdvancedExportDocument.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORBriskenAdvancedExportPage.h"
#include "ORBriskenAdvancedExportVisMapPage.h"
#include "ORBriskenAdvancedExportVisTablePage.h"
#include "BriskenVisualization.h"
#include "OptionalInputs.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace report_test;

namespace {

// A page of the base class alone: chrome and header.
// The links pdftohtml finds: page of the link, target page and target top.
struct FoundLink {
    int page;
    int target;
};

}

TEST(ReportPdf, LinkRoundTripToTheTopLeftOfTheTargetPage)
{
    if (!hasTool(QStringLiteral("pdftohtml")))
        BRISKEN_SKIP_WITHOUT_INPUT("poppler's pdftohtml is not installed");
    ORAdvancedExportDocument document;
    auto map = std::make_shared<ORAdvancedExportPageMap>();
    const auto pages = headerPages(3, map, false);
    for (const auto& page : pages)
        document.appendPage(page);
    const QString path = brisken_test::makeTempFolder(QStringLiteral("links")) + QStringLiteral("/links.pdf");
    BriskenError error;
    ASSERT_TRUE(document.writeToFile(path, &error)) << error.message.toStdString();
    // Page 3 links its first header item to page 1; its second item has no page and no link.
    ASSERT_EQ(document.writtenLinks().size(), 3u);
    ASSERT_EQ(document.writtenLinks()[2].size(), 1u);
    const auto link = document.writtenLinks()[2][0];
    EXPECT_EQ(link.targetIndex, 0);
    // On line 0 of the header, in PDF coordinates (y upwards): the rectangle lies in the top band.
    EXPECT_NEAR(link.rect.x(), 57, 0.01);
    EXPECT_GT(link.rect.y(), 780);
    EXPECT_LT(link.rect.y() + link.rect.height(), 805);
    // Read back: poppler sees the link on page 3 (and the ones of pages 1 and 2) jump to page 1,
    // and the file holds the rectangle and the top-left destination in PDF coordinates.
    const QString xml = pdfToXml(path);
    const QStringList pageXml = xml.split(QStringLiteral("<page number="));
    ASSERT_EQ(pageXml.size(), 4);
    EXPECT_TRUE(pageXml.at(3).contains(QStringLiteral("links.html#1\"><b>Harbour")));
    EXPECT_FALSE(pageXml.at(3).contains(QStringLiteral("#1\"><b>Part 2")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString raw = QString::fromLatin1(file.readAll());
    EXPECT_TRUE(raw.contains(QRegularExpression(QStringLiteral("/XYZ\\s+0(\\.0+)?\\s+842(\\.0+)?\\s+null"))));
    const QRegularExpression rect(QStringLiteral("/Rect\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"));
    const auto match = rect.match(raw);
    ASSERT_TRUE(match.hasMatch());
    EXPECT_NEAR(match.captured(1).toDouble(), link.rect.left(), 0.01);
    EXPECT_NEAR(match.captured(2).toDouble(), link.rect.top(), 0.01);
    EXPECT_NEAR(match.captured(4).toDouble(), link.rect.bottom(), 0.01);
}

TEST(ReportPdf, PagesReadInSmallBatchesGiveTheSameLinksAndOutline)
{
    if (!hasTool(QStringLiteral("pdftohtml")))
        BRISKEN_SKIP_WITHOUT_INPUT("poppler's pdftohtml is not installed");
    // Seven pages whose headers link to the first page and to themselves, and an outline with a
    // nested item: read two pages at a time, links and destinations cross every batch boundary.
    auto map = std::make_shared<ORAdvancedExportPageMap>();
    const auto pages = headerPages(7, map);
    ORAdvancedExportDocument::OutlineNode root;
    for (int i = 0; i < 7; ++i)
        root.children.push_back({QStringLiteral("Part %1").arg(i), pages.at(i).get(), true, {}, nullptr});
    root.children[5].children.push_back({QStringLiteral("Inside part 5"), pages.at(6).get(), true, {}, nullptr});
    auto write = [&](qsizetype batch, const QString& folder, std::vector<std::vector<ORAdvancedExportDocument::WrittenLink>>* links) {
        ORAdvancedExportDocument document;
        for (const auto& page : pages)
            document.appendPage(page);
        document.setOutlineRoot(root);
        if (batch > 0)
            document.setPagesPerPdfBatch(batch);
        const QString path = brisken_test::makeTempFolder(folder) + QStringLiteral("/batches.pdf");
        BriskenError error;
        EXPECT_TRUE(document.writeToFile(path, &error)) << error.message.toStdString();
        *links = document.writtenLinks();
        return pdfToXml(path);
    };
    std::vector<std::vector<ORAdvancedExportDocument::WrittenLink>> whole, batched;
    const QString wholeXml = write(0, QStringLiteral("whole"), &whole);
    const QString batchedXml = write(2, QStringLiteral("batched"), &batched);
    ASSERT_EQ(batched.size(), 7u);
    ASSERT_EQ(batched.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        ASSERT_EQ(batched[i].size(), whole[i].size()) << "page " << i;
        for (size_t k = 0; k < whole[i].size(); ++k) {
            EXPECT_EQ(batched[i][k].targetIndex, whole[i][k].targetIndex);
            EXPECT_EQ(batched[i][k].rect, whole[i][k].rect);
        }
    }
    EXPECT_EQ(batched[6].back().targetIndex, 6);
    // Poppler reads the same links and outline from both files, the nested item included.
    ASSERT_FALSE(batchedXml.isEmpty());
    EXPECT_EQ(batchedXml, wholeXml);
    EXPECT_TRUE(batchedXml.contains(QStringLiteral("<item page=\"7\">Inside part 5</item>")));
    EXPECT_TRUE(batchedXml.contains(QStringLiteral("<item page=\"4\">Part 3</item>")));
    EXPECT_TRUE(batchedXml.split(QStringLiteral("<page number=")).at(7).contains(QStringLiteral("batches.html#1\"><b>Harbour")));
}

namespace {

// Draws the running header of items with the fixed-width measurer; every item has a page, so
// every drawn item leaves a link rectangle.
std::vector<ORAdvancedExportLink> headerLinks(const QStringList& items)
{
    PlainPage page;
    page.colontitleItems = items;
    auto map = std::make_shared<ORAdvancedExportPageMap>();
    for (qsizetype i = 0; i < items.size(); ++i)
        map->insert(items.mid(0, i + 1), &page);
    page.pagesByPagePathItems = map;
    QImage image(595, 842, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    FixedWidthMeasurer measurer(6, 12);
    std::vector<ORAdvancedExportLink> links;
    ORAdvancedExportPageCanvas canvas(painter, measurer, &links);
    page.drawColontitleInRect(canvas, ORBriskenAdvancedExportPage::colontitleRectForBox());
    return links;
}

int lineOf(const ORAdvancedExportLink& link)
{
    return link.rect.y() > 780 ? 0 : 1;
}

}

TEST(ReportPdf, RunningHeaderWrapsOverTwoLines)
{
    // All items fit: everything on line 0, 4 + 5 + 4 points between items.
    auto links = headerLinks({"Project", "A", "F3"});
    ASSERT_EQ(links.size(), 3u);
    for (const auto& l : links)
        EXPECT_EQ(lineOf(l), 0);
    EXPECT_NEAR(links[1].rect.x(), 57 + 43 + 13, 0.01);

    // The second item does not fit on line 0: it starts line 1 at the left edge.
    links = headerLinks({QString(45, 'x'), QString(45, 'y'), QStringLiteral("z")});
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(lineOf(links[0]), 0);
    EXPECT_EQ(lineOf(links[1]), 1);
    EXPECT_NEAR(links[1].rect.x(), 57, 0.01);
    EXPECT_EQ(lineOf(links[2]), 1);

    // A first item wider than the line is drawn in the line's width, alone.
    links = headerLinks({QString(100, 'w'), QStringLiteral("next")});
    ASSERT_EQ(links.size(), 1u);
    EXPECT_NEAR(links[0].rect.width(), 510, 0.01);
    EXPECT_EQ(lineOf(links[0]), 0);

    // On line 1, a separator that does not fit ends the header.
    links = headerLinks({QString(45, 'x'), QString(83, 'y'), QStringLiteral("never")});
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(lineOf(links[1]), 1);

    // On line 1, an item wider than the room left is drawn in that room and ends the header.
    links = headerLinks({QString(45, 'x'), QString(45, 'y'), QString(38, 'z'), QStringLiteral("never")});
    ASSERT_EQ(links.size(), 3u);
    EXPECT_NEAR(links[2].rect.x() + links[2].rect.width(), 567, 0.01);
}

TEST(ReportPdf, MapPageLayout)
{
    const QRectF r = ORBriskenAdvancedExportVisMapPage::mapRectForImageSize(QSizeF(1000, 500));
    EXPECT_NEAR(r.width() / r.height(), 2.0, 1e-9);
    EXPECT_NEAR(r.y() + r.height(), 749 - 48 - 73, 1e-9); // top-aligned under a two-line caption
    EXPECT_NEAR(r.x(), 73, 1e-9);
    EXPECT_NEAR(r.width(), 478, 1e-9);

    FixedWidthMeasurer measurer(6, 12);
    ORBriskenAdvancedExportVisMapPage page;
    page.visualizationName = QStringLiteral("Signal level");
    page.visualizationNumberString = QStringLiteral("1.3.1.1");
    const auto plain = page.layoutForImageSize(QSizeF(400, 800), measurer);
    page.perAPsFolder = QStringLiteral("/images/F3/S/Signal level");
    const auto withNote = page.layoutForImageSize(QSizeF(400, 800), measurer);
    // The note takes 60 points at the bottom of the map's room.
    EXPECT_NEAR(plain.mapImageRect.height() - withNote.mapImageRect.height(), 60, 1e-9);
    EXPECT_NEAR(withNote.mapBorderRect.y(), withNote.mapImageRect.y() - 40, 1e-9);

    // A caption of three lines gets two lines and 2 points; the frame starts 25 below it.
    page.visualizationName = QString(300, 'n');
    const auto capped = page.layoutForImageSize(QSizeF(400, 300), measurer);
    EXPECT_NEAR(capped.titleRect.height(), 2 * 12 + 2, 1e-9);
    EXPECT_NEAR(capped.titleRect.y() - (capped.mapBorderRect.y() + capped.mapBorderRect.height()), 25, 1e-9);
}

TEST(ReportPdf, MapPageValueLineAndLegendPerKind)
{
    using Page = ORBriskenAdvancedExportVisMapPage;
    std::optional<QString> minCaption, maxCaption;
    Page::getMinValueString(4, &minCaption, &maxCaption);
    EXPECT_EQ(minCaption.value_or(QString()), QStringLiteral("Min signal level for AP"));
    EXPECT_FALSE(maxCaption.has_value());
    Page::getMinValueString(16, &minCaption, &maxCaption);
    EXPECT_EQ(maxCaption.value_or(QString()), QStringLiteral("Acceptable signal-to-noise ratio"));
    Page::getMinValueString(23, &minCaption, &maxCaption);
    EXPECT_FALSE(minCaption.has_value());
    struct Icons {
        int kind;
        const char* left;
        const char* right;
    };
    for (const Icons& i : {Icons{4, "pdfExportGood", "pdfExportBad"}, Icons{5, "pdfExportGood", "pdfExportBad"},
                           Icons{0, "pdfExportBad", "pdfExportGood"}, Icons{16, "pdfExportBad", "pdfExportGood"}}) {
        EXPECT_EQ(Page::leftIconNameForVisualizationType(i.kind), QString::fromLatin1(i.left)) << i.kind;
        EXPECT_EQ(Page::rightIconNameForVisualizationType(i.kind), QString::fromLatin1(i.right)) << i.kind;
    }
    EXPECT_EQ(Page::legendKindForVisualizationType(5), Page::LegendKind::ReversedGradient);
    EXPECT_EQ(Page::legendKindForVisualizationType(15), Page::LegendKind::ReversedGradient);
    EXPECT_EQ(Page::legendKindForVisualizationType(8), Page::LegendKind::Gradient);
    EXPECT_EQ(Page::legendKindForVisualizationType(4), Page::LegendKind::AccessPointCount);
    EXPECT_EQ(Page::legendKindForVisualizationType(6), Page::LegendKind::Bands);
    EXPECT_EQ(Page::legendKindForVisualizationType(7), Page::LegendKind::PHYModes);
    EXPECT_EQ(Page::legendKindForVisualizationType(20), Page::LegendKind::Troubleshooting);
    EXPECT_EQ(Page::legendKindForVisualizationType(23), Page::LegendKind::None);
    EXPECT_EQ(ORBriskenAdvancedExportPage::unitStringForVisualizationType(4), QString());
    EXPECT_EQ(ORBriskenAdvancedExportPage::unitStringForVisualizationType(15), QStringLiteral("ms"));

    // Span of the gradient bar: the full bar for the whole scale; a narrow span widened to half.
    auto [offset, width] = Page::gradientSpanForBarWidth(100, 0, 86, 0, 86);
    EXPECT_NEAR(offset, 0, 1e-9);
    EXPECT_NEAR(width, 100, 1e-9);
    std::tie(offset, width) = Page::gradientSpanForBarWidth(100, -80, -40, -96, -10);
    EXPECT_NEAR(width, 50, 1e-9);
    EXPECT_NEAR(offset, 50.0 * 16 / 46, 1e-9);
    std::tie(offset, width) = Page::gradientSpanForBarWidth(100, -96, -96, -96, -10);
    EXPECT_NEAR(offset, 0, 1e-9);

    // End fills: the gradient's first colour at the left end, its last at the right; reversed for
    // noise. The bar of a 16-point strip has 14-point symbols.
    Page page;
    page.legendGradient = legendGradientForType(0, 1).value();
    page.minValue = -70;
    page.maxValue = -30;
    page.minVisValue = -96;
    page.maxVisValue = -10;
    const QColor c0 = page.legendGradient.first().second;
    const QColor c1 = page.legendGradient.last().second;
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 30;
    };
    for (int kind : {0, 5}) {
        page.visualizationType = static_cast<quint64>(kind);
        const QImage legend = page.legendImageForSize(QSize(400, 16), 1);
        const QColor left = legend.pixelColor(14 + 5 + 3, 8);
        const QColor right = legend.pixelColor(400 - 14 - 5 - 3, 8);
        EXPECT_TRUE(near(left, kind == 5 ? c1 : c0)) << kind << " " << left.name().toStdString();
        EXPECT_TRUE(near(right, kind == 5 ? c0 : c1)) << kind << " " << right.name().toStdString();
    }
}


namespace {

// A series of plain pages under "Harbour Office": each group is a page opening "Part n" and the
// page after it, whose header links its last item back to the first of the group. It makes
// `made` pages while it counts `announced`.
class PartSeries : public ORAdvancedExportPageSeries {
public:
    PartSeries(qsizetype announced, qsizetype made, std::shared_ptr<ORAdvancedExportPageMap> map)
        : announced_(announced), made_(made), map_(std::move(map)) { }
    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::VisMap; }
    qsizetype seriesPageCount() const override { return announced_; }
    bool rewindSeries(BriskenError*) override
    {
        next_ = 0;
        return true;
    }
    std::vector<ORAdvancedExportDocumentPagePtr> nextPageGroup(BriskenError*) override
    {
        std::vector<ORAdvancedExportDocumentPagePtr> group;
        for (int k = 0; k < 2 && next_ < made_; ++k, ++next_) {
            auto page = std::make_shared<PlainPage>();
            page->colontitleItems = QStringList{"Harbour Office", QStringLiteral("Part %1").arg(next_ / 2 + 1)};
            page->pagesByPagePathItems = map_;
            page->pathPage = group.empty() ? page.get() : static_cast<ORBriskenAdvancedExportPage*>(group.front().get());
            group.push_back(page);
        }
        return group;
    }
    bool outlineEntries(std::vector<OutlineEntry>* entries, BriskenError*) override
    {
        entries->clear();
        for (qsizetype i = 0; i < made_; i += 2)
            entries->push_back({QStringLiteral("Part %1").arg(i / 2 + 1), i});
        return true;
    }

private:
    qsizetype announced_;
    qsizetype made_;
    qsizetype next_ = 0;
    std::shared_ptr<ORAdvancedExportPageMap> map_;
};

}

TEST(ReportPdf, SeriesPagesAreNumberedLinkedAndOutlinedAsCountedAndAShortSeriesFailsTheWrite)
{
    if (!hasTool(QStringLiteral("pdftohtml")))
        BRISKEN_SKIP_WITHOUT_INPUT("poppler's pdftohtml is not installed");
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("series"));
    for (const qsizetype made : {4, 3}) {
        SCOPED_TRACE(made);
        auto map = std::make_shared<ORAdvancedExportPageMap>();
        const auto pages = headerPages(2, map, false);
        auto series = std::make_shared<PartSeries>(4, made, map);
        ORAdvancedExportDocument document;
        document.appendPage(pages[0]);
        document.appendPage(pages[1]);
        document.insertPage(series, 1);
        EXPECT_EQ(document.pageCount(), 6);
        EXPECT_EQ(document.indexForPage(series.get()), 1);
        EXPECT_EQ(document.indexForPage(pages[1].get()), 5);
        ORAdvancedExportDocument::OutlineNode root;
        root.children.push_back({QStringLiteral("Start"), pages[0].get(), true, {}, nullptr});
        root.children.push_back({QString(), nullptr, true, {}, series});
        root.children.push_back({QStringLiteral("End"), pages[1].get(), true, {}, nullptr});
        document.setOutlineRoot(root);
        const QString path = folder + QStringLiteral("/series-%1.pdf").arg(made);
        BriskenError error;
        const bool written = document.writeToFile(path, &error);
        if (made != 4) {
            // Fewer pages than counted would put every later page number wrong: nothing is written.
            EXPECT_FALSE(written);
            EXPECT_FALSE(error.message.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(path));
            continue;
        }
        ASSERT_TRUE(written) << error.message.toStdString();
        using K = ORAdvancedExportPageKind;
        EXPECT_EQ(document.writtenPageKinds(), (std::vector<K>{K::ZoneTable, K::ZoneTable, K::ZoneTable, K::ZoneTable, K::ZoneTable, K::ZoneTable}));
        // Each series page links "Harbour Office" to page 1 and its part to the group's first page.
        const auto links = document.writtenLinks();
        ASSERT_EQ(links.size(), 6u);
        for (const auto& [page, part] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 3}, std::pair{4, 3}}) {
            ASSERT_EQ(links[page].size(), 2u) << page;
            EXPECT_EQ(links[page][0].targetIndex, 0) << page;
            EXPECT_EQ(links[page][1].targetIndex, part) << page;
        }
        const QString xml = pdfToXml(path);
        for (const char* entry : {"<item page=\"1\">Start</item>", "<item page=\"2\">Part 1</item>", "<item page=\"4\">Part 2</item>",
                                  "<item page=\"6\">End</item>"})
            EXPECT_TRUE(xml.contains(QString::fromLatin1(entry))) << entry;
    }
}
