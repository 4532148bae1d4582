/*
 * Checks two ways of reading the pages of a PDF: a direct reader, which declines a layout it does
 * not know by returning null, and one through qpdf, which throws when it cannot open the file.
 * Files drawn by QPdfWriter go through both, and the answers must agree on object numbers, boxes,
 * annotations and dictionaries. Small PDFs assembled byte by byte then mark where the direct
 * reader gives up, either on opening or on reading pages, while qpdf still copes with most of
 * them. Last, a report written by the export document is read back and its link annotations are
 * matched with the links the document says it wrote.
 */
#include "ReportTestSupport.h"

#include "ORAdvancedExportDocument.h"
#include "ORAdvancedExportPdfPages.h"
#include "ORBriskenAdvancedExportPage.h"

#include "../common/TestSupport.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace pdfpages_test {

using Pages = ORAdvancedExportPdfPages;

// Five pages as QPdfWriter draws them: A4 portrait and landscape and A5, text, and on page 2 a
// link of QPdfWriter's own (a web address in rich text).
QString drawnFile(const QString& folder)
{
    const QString path = brisken_test::makeTempFolder(folder) + QStringLiteral("/drawn.pdf");
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one PDF point, the unit in which the boxes are
    // compared later.
    writer.setResolution(72);
    // Parentheses and the backslash have a meaning of their own in PDF strings, so this title puts
    // awkward characters into the document's information.
    writer.setTitle(QStringLiteral("Harbour (Office) \\ 2"));
    QPainter painter(&writer);
    const QList<QPageSize::PageSizeId> sizes{QPageSize::A4, QPageSize::A4, QPageSize::A5, QPageSize::A4, QPageSize::A5};
    for (int i = 0; i < sizes.size(); ++i) {
        // Size and orientation take effect at the next newPage(), so they are set before it. Page
        // 1 has already begun with the painter and is A4 portrait by QPdfWriter's default, which
        // is why the list must start with A4.
        writer.setPageSize(QPageSize(sizes.at(i)));
        writer.setPageOrientation(i == 3 ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (i > 0)
            writer.newPage();
        painter.drawText(QPointF(40, 60), QStringLiteral("Page %1 >> [not an array] (%)").arg(i + 1));
        if (i == 1) {
            QTextDocument text;
            text.setHtml(QStringLiteral("<a href=\"https://example.org/a\">a link</a>"));
            painter.translate(40, 100);
            text.drawContents(&painter);
            // Without this the shift by (40, 100) would carry over to the text of pages 3 to 5.
            painter.resetTransform();
        }
    }
    // Ending the painter completes the file; until then it has no usable cross-reference table to
    // read.
    painter.end();
    return path;
}

// Collapses each run of whitespace to one space and trims the ends, so that annotations differing
// only in line breaks or spacing compare equal. The order of the entries still has to match.
QByteArray spaced(QByteArray text)
{
    return text.simplified();
}

// A PDF of the given objects (numbered from 1) with a well-formed table of 20-byte entries.
QByteArray pdfOf(const QList<QByteArray>& objects, const QByteArray& trailerEntries)
{
    QByteArray file = "%PDF-1.4\n";
    QList<qint64> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object's header is appended, because the table must point
        // at the number in "1 0 obj". The first object starts at 9, the length of "%PDF-1.4\n",
        // and its entry becomes "0000000009 00000 n " plus a newline: 20 bytes.
        offsets.append(file.size());
        file += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qint64 xref = file.size();
    // Object 0, the head of the free list, takes the first entry, so the table and /Size count one
    // more than the objects: three objects give "0 4".
    file += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qint64 offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    file += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + ' ' + trailerEntries + " >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return file;
}

QString written(const QString& folder, const QByteArray& bytes)
{
    const QString path = brisken_test::makeTempFolder(folder) + QStringLiteral("/file.pdf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The file is closed when it goes out of scope here, so the bytes are flushed before a caller
    // opens the path.
    return path;
}

}

using namespace pdfpages_test;

TEST(ReportPdfPages, TheDirectReaderReadsQPdfWritersFileAsQpdfDoes)
{
    const QString path = drawnFile(QStringLiteral("pdfpages-drawn"));
    auto plain = Pages::openPlain(path);
    ASSERT_TRUE(plain) << "QPdfWriter's layout is not recognised";
    auto qpdf = Pages::openWithQpdf(path);
    ASSERT_EQ(plain->pageCount(), 5);
    EXPECT_EQ(plain->pageCount(), qpdf->pageCount());
    EXPECT_EQ(plain->firstFreeNumber(), qpdf->firstFreeNumber());
    EXPECT_EQ(plain->rootReference(), qpdf->rootReference());
    EXPECT_EQ(plain->infoReference(), qpdf->infoReference());
    // Two empty references would pass the comparison above; the title set while drawing ensures
    // that there is an information dictionary to find.
    EXPECT_FALSE(plain->infoReference().isEmpty());
    EXPECT_EQ(plain->rootNumber(), qpdf->rootNumber());
    // Batches of every size, the last one running past the end.
    for (size_t batch : {1u, 2u, 5u, 7u}) {
        SCOPED_TRACE(batch);
        std::vector<Pages::Page> fromPlain, fromQpdf;
        std::vector<Pages::Page> plainBatch, qpdfBatch;
        // Ranges are half open and may pass the end: batches of 2 ask for [0, 2), [2, 4) and [4,
        // 6), and the last must give page 5 alone. The batch vectors are reused, so readPages has
        // to replace their contents; if it appended, the total would be 2 + 4 + 5 = 11 instead of
        // 5.
        for (size_t from = 0; from < 5; from += batch) {
            ASSERT_TRUE(plain->readPages(from, from + batch, true, &plainBatch));
            ASSERT_TRUE(qpdf->readPages(from, from + batch, true, &qpdfBatch));
            fromPlain.insert(fromPlain.end(), plainBatch.begin(), plainBatch.end());
            fromQpdf.insert(fromQpdf.end(), qpdfBatch.begin(), qpdfBatch.end());
        }
        ASSERT_EQ(fromPlain.size(), 5u);
        ASSERT_EQ(fromQpdf.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(fromPlain[i].number, fromQpdf[i].number);
            EXPECT_EQ(fromPlain[i].generation, fromQpdf[i].generation);
            EXPECT_DOUBLE_EQ(fromPlain[i].left, fromQpdf[i].left);
            EXPECT_DOUBLE_EQ(fromPlain[i].top, fromQpdf[i].top);
            ASSERT_EQ(fromPlain[i].annotations.size(), fromQpdf[i].annotations.size());
            for (qsizetype k = 0; k < fromPlain[i].annotations.size(); ++k)
                EXPECT_EQ(spaced(fromPlain[i].annotations.at(k)), spaced(fromQpdf[i].annotations.at(k)));
            // The dictionary to write again: the page without its annotations, every other entry kept.
            for (const auto* page : {&fromPlain[i], &fromQpdf[i]}) {
                EXPECT_FALSE(page->dictionary.contains("/Annots"));
                for (const char* key : {"/Type", "/Parent", "/Contents", "/Resources", "/MediaBox"})
                    EXPECT_TRUE(page->dictionary.contains(key)) << key;
                EXPECT_TRUE(page->dictionary.trimmed().endsWith(">>"));
            }
        }
        // The page sizes as drawn: A4, A4 landscape (842 wide, 595 high) and A5 tops.
        EXPECT_NEAR(fromPlain[0].top, 842, 0.5);
        // An A5 page is 420 by 595 points, so its top equals that of the landscape A4 page. For
        // the latter, 595 instead of 842 shows that the box itself is turned.
        EXPECT_NEAR(fromPlain[2].top, 595, 0.5);
        EXPECT_NEAR(fromPlain[3].top, 595, 0.5);
        // QPdfWriter's own link is on page 2 only.
        EXPECT_EQ(fromPlain[1].annotations.size(), 1);
        EXPECT_TRUE(fromPlain[0].annotations.isEmpty());
    }
    // Without dictionaries only the numbers and boxes are read.
    std::vector<Pages::Page> bare;
    // The range [1, 2) is page 2, the one with a link, so empty annotations here come from the
    // false flag and not from a page that has none.
    ASSERT_TRUE(plain->readPages(1, 2, false, &bare));
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_TRUE(bare[0].dictionary.isEmpty());
    EXPECT_TRUE(bare[0].annotations.isEmpty());
    QByteArray plainRoot, qpdfRoot;
    // The list names the entries to leave out: /Type must be gone from the result, while /Pages,
    // which is not listed, must stay.
    ASSERT_TRUE(plain->rootDictionary({QByteArrayLiteral("/Type")}, &plainRoot));
    ASSERT_TRUE(qpdf->rootDictionary({QByteArrayLiteral("/Type")}, &qpdfRoot));
    for (const QByteArray& root : {plainRoot, qpdfRoot}) {
        EXPECT_FALSE(root.contains("/Type")) << root.constData();
        EXPECT_TRUE(root.contains("/Pages")) << root.constData();
    }
}

TEST(ReportPdfPages, FilesInAnotherLayoutAreLeftToQpdf)
{
    // Page 1 inherits its box from a middle node of the tree; page 2 has its own and a direct
    // annotation array.
    const QByteArray nested = pdfOf({"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R] /Count 2 >>",
                                     "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 /MediaBox [0 0 300 400] >>",
                                     "<< /Type /Page /Parent 3 0 R >>",
                                     "<< /Type /Page /Parent 3 0 R /MediaBox [10 20 200 250] /Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] >>] >>"},
                                    "/Root 1 0 R");
    const QByteArray flat = pdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>"},
                                  "/Root 1 0 R");
    QByteArray shortEntries = flat;
    // Dropping the space makes each in-use entry 19 bytes long. The table's start and the objects
    // lie before the change, so startxref and the offsets stay right and only the entry length is
    // unusual.
    shortEntries.replace(" n \n", " n\n");
    QByteArray updated = flat;
    // /Prev is how a trailer names an earlier table, the mark of an updated file. Its presence
    // must make the direct reader decline.
    updated.replace("/Root 1 0 R", "/Root 1 0 R /Prev 9");
    QByteArray pageIsATree = flat;
    // The pattern includes /Parent, so only object 3, the leaf, is changed and not the root of the
    // tree. The direct reader opens this file and must fail once it reads the kid's type.
    pageIsATree.replace("<< /Type /Page /Parent 2 0 R", "<< /Type /Pages /Parent 2 0 R");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool plainOpens; // and then fails on the pages
        qsizetype qpdfPages;
    };
    const std::vector<Case> cases{
        {"a nested tree", nested, false, 2},
        {"entries of 19 bytes", shortEntries, false, 1},
        {"an update", updated, false, 1},
        {"a kid that is not a page", pageIsATree, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = written(QStringLiteral("pdfpages-other"), c.bytes);
        auto plain = Pages::openPlain(path);
        std::vector<Pages::Page> pages;
        EXPECT_EQ(plain != nullptr, c.plainOpens);
        if (plain) {
            // One unsuitable kid must fail the whole call; running past the end, as 10 does here,
            // is allowed and cannot be the reason.
            EXPECT_FALSE(plain->readPages(0, 10, true, &pages));
        }
        // Zero means that qpdf is not asked about this file, not that it should find no pages.
        if (c.qpdfPages == 0)
            continue;
        auto qpdf = Pages::openWithQpdf(path);
        ASSERT_EQ(qpdf->pageCount(), c.qpdfPages);
        ASSERT_TRUE(qpdf->readPages(0, 10, true, &pages));
        ASSERT_EQ(pages.size(), static_cast<size_t>(c.qpdfPages));
        // Both sources give 400: the flat page has its own box of 300 by 400, and the nested page
        // 1 inherits the same box from object 3.
        EXPECT_DOUBLE_EQ(pages[0].top, 400);
    }
    // The nested tree's own annotation is kept, its inherited box read.
    auto qpdf = Pages::openWithQpdf(written(QStringLiteral("pdfpages-nested"), nested));
    std::vector<Pages::Page> pages;
    ASSERT_TRUE(qpdf->readPages(0, 2, true, &pages));
    ASSERT_EQ(pages.size(), 2u);
    // Page 2's own box [10 20 200 250] must win over the inherited one. Left is its first number
    // and top its last, since y grows upwards in PDF.
    EXPECT_DOUBLE_EQ(pages[1].left, 10);
    EXPECT_DOUBLE_EQ(pages[1].top, 250);
    ASSERT_EQ(pages[1].annotations.size(), 1);
    EXPECT_TRUE(pages[1].annotations.at(0).contains("/Link"));
    // Not a PDF at all: neither reader takes it, qpdf says why.
    const QString garbage = written(QStringLiteral("pdfpages-garbage"), QByteArray("%PDF-1.4\nxref\n0 2\nnonsense"));
    EXPECT_EQ(Pages::openPlain(garbage), nullptr);
    EXPECT_ANY_THROW(Pages::openWithQpdf(garbage));
}

TEST(ReportPdfPages, AFinishedReportReadsBackWithItsLinksAfterQPdfWritersOwn)
{
    // Four pages whose headers link to the first: the finished file, update and all, read by
    // qpdf, holds one link annotation per header link, each pointing at page 1's object.
    auto map = std::make_shared<ORAdvancedExportPageMap>();
    ORAdvancedExportDocument document;
    const auto pages = report_test::headerPages(4, map);
    for (const auto& page : pages)
        document.appendPage(page);
    // Four pages in batches of three leave a last batch of one page, so the links back to page 1
    // also cross a batch boundary.
    document.setPagesPerPdfBatch(3);
    const QString path = brisken_test::makeTempFolder(QStringLiteral("pdfpages-report")) + QStringLiteral("/report.pdf");
    BriskenError error;
    ASSERT_TRUE(document.writeToFile(path, &error)) << error.message.toStdString();
    const auto links = document.writtenLinks();
    auto qpdf = Pages::openWithQpdf(path);
    ASSERT_EQ(qpdf->pageCount(), 4);
    std::vector<Pages::Page> read;
    ASSERT_TRUE(qpdf->readPages(0, 4, true, &read));
    ASSERT_EQ(read.size(), 4u);
    // Builds an indirect reference as PDF writes it, for instance "5 0 R" for object 5 of
    // generation 0.
    const QByteArray firstPage = QByteArray::number(read[0].number) + " " + QByteArray::number(read[0].generation) + " R";
    qsizetype toFirst = 0;
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(static_cast<size_t>(read[i].annotations.size()), links[i].size()) << "page " << i;
        for (const auto& link : links[i])
            toFirst += link.targetIndex == 0 ? 1 : 0;
    }
    EXPECT_EQ(toFirst, 4);
    // The annotations are references; the file's text holds their destinations.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The search is on raw bytes, so it relies on the writer leaving link annotations uncompressed
    // and with exactly this spacing. The opening bracket keeps a reference such as "5 0 R" from
    // also matching "15 0 R".
    EXPECT_EQ(file.readAll().count("/Dest [" + firstPage + " /XYZ"), toFirst);
}
