/*
 * Checks how validMapImageFromImage fits a map image into a budget of 12 million pixels, for
 * bitmaps and for PDF pages. The tests look at the returned image, at the scale reported through
 * the out pointer and at whether the very same object came back. Bitmaps are only ever made
 * smaller here, while a PDF page without a pixel size is also enlarged. The factor loosens the
 * point at which an image counts as too large, not the size it is then brought down to.
 */
#include "TestSupport.h"
#include "BriskenMapImageValidation.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPdfWriter>

namespace {


BriskenMapImage::Ptr bitmap(int w, int h, QSizeF points = QSizeF())
{
    QImage pixels(w, h, QImage::Format_RGB32);
    pixels.fill(Qt::gray);
    // A default QSizeF is invalid, so leaving out the points gives one point per pixel.
    return BriskenMapImage::imageWithBitmap(pixels, points.isValid() ? points : QSizeF(w, h));
}

} // namespace

TEST(MapImageValidation, BitmapsAreKeptWithinTheBudget)
{
    struct Case {
        const char* what;
        int w, h;
        QSizeF points;
        double factor;
        QSize pixels;
        double scale;
        bool sameObject;
    };
    // The limit is 12 million times the factor, but the target stays 12 million. 3700 x 3600 is
    // 13.32 million, over 13.2 million, so the scale is sqrt(12 / 13.32) = 0.949 and the sides
    // round to 3512 x 3417. 3600 x 3600 is 12.96 million and stays.
    const std::vector<Case> cases = {
        {"within budget", 4000, 3000, QSizeF(), 1.0, QSize(4000, 3000), 1.0, true},
        {"over budget", 4000, 4000, QSizeF(), 1.0, QSize(3464, 3464), 0.8660254037844386, false},
        {"over the 1.1 tolerance", 3700, 3600, QSizeF(), 1.1, QSize(3512, 3417), 0.949157995752499, false},
        {"within the 1.1 tolerance", 3600, 3600, QSizeF(), 1.1, QSize(3600, 3600), 1.0, true},
        {"points differ from pixels", 2000, 1000, QSizeF(1000, 500), 1.0, QSize(2000, 1000), 1.0, true},
        {"zero factor counts as 1", 4000, 4000, QSizeF(), 0.0, QSize(3464, 3464), 0.8660254037844386, false},
        {"negative factor counts as 1", 3600, 3600, QSizeF(), -5.0, QSize(3464, 3464), 0.9622504486493763, false},
    };
    for (const Case& c : cases) {
        auto image = bitmap(c.w, c.h, c.points);
        double scale = -1;
        auto result = validMapImageFromImage(image, &scale, c.factor);
        ASSERT_TRUE(result) << c.what;
        EXPECT_FALSE(result->isPdf()) << c.what;
        EXPECT_EQ(result->pixelSize(), c.pixels) << c.what;
        // The size in points becomes the pixel size even when the same object is returned: 1000 x
        // 500 points turn into 2000 x 1000.
        EXPECT_EQ(result->size(), QSizeF(c.pixels)) << c.what;
        EXPECT_DOUBLE_EQ(scale, c.scale) << c.what;
        EXPECT_EQ(result == image, c.sameObject) << c.what;
    }
}

TEST(MapImageValidation, NoImageGivesNoImageAndFactorOne)
{
    // A start value that is no valid answer shows that the scale is written even without an image.
    double scale = 7;
    EXPECT_EQ(validMapImageFromImage(nullptr, &scale, 1.1), nullptr);
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(validMapImageFromImage(nullptr, nullptr, -1), nullptr);
    // scaleOut is optional.
    EXPECT_EQ(validMapImageFromImage(bitmap(10, 10), nullptr, 1.0)->pixelSize(), QSize(10, 10));
}

TEST(MapImageValidation, LetterPdfPageIsSizedToTheBudget)
{
    auto image = BriskenMapImage::imageWithPdfData(brisken_test::makeTestPdf(QSizeF(612, 792)));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelSize(), QSize(0, 0));
    double scale = -1;
    auto result = validMapImageFromImage(image, &scale, 1.0);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isPdf());
    EXPECT_EQ(result->pixelSize(), QSize(3045, 3941));
    EXPECT_EQ(result->size(), QSizeF(3045, 3941));
    // sqrt(12000000 / (612 * 792)) = 4.9757, which takes 612 to 3045.1 and 792 to 3940.7 before
    // rounding.
    EXPECT_DOUBLE_EQ(scale, 4.975678616887768);
    // The PDF that a project stores has the new page size, so when the project is read back
    // and the map validated again, nothing changes.
    auto reread = BriskenMapImage::imageWithPdfData(result->pdfData());
    ASSERT_TRUE(reread);
    EXPECT_NEAR(reread->size().width(), 3045, 0.01);
    EXPECT_NEAR(reread->size().height(), 3941, 0.01);
    double again = -1;
    auto second = validMapImageFromImage(reread, &again, 1.1);
    EXPECT_EQ(second, reread);
    EXPECT_EQ(second->pixelSize(), QSize(3045, 3941));
    EXPECT_DOUBLE_EQ(again, 1.0);

    // And an image already validated passes unchanged.
    EXPECT_EQ(validMapImageFromImage(result, &again, 1.0), result);
    // 3045 x 3941 is 12000345 pixels, a little over the budget because of rounding. It must still
    // pass at factor 1, or each validation would change the page again.
    EXPECT_DOUBLE_EQ(again, 1.0);
}

TEST(MapImageValidation, PdfPageNearTheBudgetKeepsItsPage)
{
    const QByteArray pdf = brisken_test::makeTestPdf(QSizeF(2900, 4000)); // 11.6 million square points, s = 1.017
    auto image = BriskenMapImage::imageWithPdfData(pdf);
    ASSERT_TRUE(image);
    double scale = -1;
    auto result = validMapImageFromImage(image, &scale, 1.0);
    EXPECT_EQ(result, image);
    EXPECT_EQ(result->pdfData(), pdf);
    // Scaling by 1.017 would gain next to nothing, so the PDF bytes stay and the page size in
    // points becomes the pixel size of the same object.
    EXPECT_EQ(result->pixelSize(), QSize(2900, 4000));
    EXPECT_EQ(result->size(), QSizeF(2900, 4000));
    EXPECT_DOUBLE_EQ(scale, 1.0);
}

TEST(MapImageValidation, PdfWithPixelSizeTakesItAsItsSize)
{
    auto image = BriskenMapImage::imageWithPdfData(brisken_test::makeTestPdf(QSizeF(612, 792)));
    ASSERT_TRUE(image);
    image->setPixelSize(QSize(1224, 1584));
    double scale = -1;
    auto result = validMapImageFromImage(image, &scale, 1.0);
    EXPECT_EQ(result, image);
    // 1224 x 1584 is far below the budget, yet it isn't enlarged: a pixel size already set is
    // respected, unlike a bare page.
    EXPECT_EQ(result->size(), QSizeF(1224, 1584));
    EXPECT_DOUBLE_EQ(scale, 1.0);

    // A pixel size over the budget is brought down to it, and the PDF stays a PDF.
    auto big = BriskenMapImage::imageWithPdfData(brisken_test::makeTestPdf(QSizeF(612, 792)));
    big->setPixelSize(QSize(6120, 7920));
    auto shrunk = validMapImageFromImage(big, &scale, 1.1);
    ASSERT_TRUE(shrunk);
    EXPECT_TRUE(shrunk->isPdf());
    EXPECT_EQ(shrunk->pixelSize(), QSize(3045, 3941));
    EXPECT_DOUBLE_EQ(scale, std::sqrt(12000000.0 / (6120.0 * 7920.0)));
}
