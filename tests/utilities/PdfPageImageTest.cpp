/*
 * Checks that a chosen page of a PDF is loaded as an image. The test files are written on the spot
 * with a different width for each page, so the width of the result tells which page was read. Page
 * indices start at 0.
 */
#include "BriskenPdfPageImage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// A PDF whose page n is (200 + 100 n) points wide, so pages can be told apart by their size.
QString writePdf(int pages)
{
    const QString path = brisken_test::makeTempFolder(QStringLiteral("pdf")) + QStringLiteral("/plan.pdf");
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so the text position is in points as
    // well.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(200, 300), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) {
            // A new page size applies from the next page on, so it has to be set before newPage().
            // The first page gets its size before the painter starts.
            writer.setPageSize(QPageSize(QSizeF(200 + 100 * page, 300), QPageSize::Point));
            writer.newPage();
        }
        painter.drawText(QPointF(20, 40), QStringLiteral("Level %1").arg(page));
    }
    // Ending the painter completes the PDF, so the path that is returned names a finished file.
    painter.end();
    return path;
}

} // namespace

TEST(PdfPageImage, OnePageFilesIgnoreTheIndexAndOthersPickTheirPage)
{
    const QString single = writePdf(1);
    // Index 5 lies far beyond a one-page file and still yields its only page.
    for (quint64 index : {0ull, 5ull}) {
        const auto image = imageFromPdfWithPageNumber(single, index);
        ASSERT_TRUE(image) << index;
        EXPECT_TRUE(image->isPdf());
        EXPECT_NEAR(image->size().width(), 200, 1);
    }

    const QString three = writePdf(3);
    for (quint64 index : {0ull, 1ull, 2ull}) {
        const auto image = imageFromPdfWithPageNumber(three, index);
        ASSERT_TRUE(image) << index;
        EXPECT_TRUE(image->isPdf());
        // Widths of 200, 300 and 400 points lie far apart, so the tolerance of 1 allows for
        // rounding but not for a wrong page.
        EXPECT_NEAR(image->size().width(), 200 + 100 * double(index), 1) << index;
    }
    // With several pages the index does count: 3 is the first one past the end and gives no image.
    EXPECT_FALSE(imageFromPdfWithPageNumber(three, 3));
}

TEST(PdfPageImage, FilesThatAreNoPdfGiveNone)
{
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("notpdf"));
    QFile text(folder + QStringLiteral("/plan.pdf"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The name and the header look like a PDF but no document follows, so neither is enough for an
    // image.
    text.write("%PDF-1.4 but nothing after it");
    // Closing writes out the buffered bytes before the file is read by its path.
    text.close();
    EXPECT_FALSE(imageFromPdfWithPageNumber(text.fileName(), 0));
    EXPECT_FALSE(imageFromPdfWithPageNumber(folder + QStringLiteral("/missing.pdf"), 0));
}
