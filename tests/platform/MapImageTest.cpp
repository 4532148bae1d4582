/*
 * Checks that a map image, made from a bitmap or from a page of a PDF, keeps its size in points
 * apart from its pixels while it is built, resized, drawn, written out and read back. The helpers
 * paint pictures with known colours and judge results from outside the class: pdfinfo measures PDF
 * pages, tiffTag reads raw TIFF bytes, and near compares sampled pixels. Each test builds its own
 * images, so none depends on another having run. Input that is refused comes back as a null
 * pointer, which is why many tests assert the pointer before using it.
 */
#include "BriskenMapImage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtEndian>

#include "TestSupport.h"

namespace {


// A bitmap with four coloured quarters, to see where pixels end up after scaling.
QImage quarters(int w, int h)
{
    // The new image's pixels are uninitialised, so the four rectangles must cover all of it.
    // Subtracting the half from the whole does that for odd sizes too: a width of 5 splits into 2
    // and 3 columns.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::black);
    return image;
}

// Page count and first page size as poppler's pdfinfo reads them: an outside reader checks
// the PDFs we write.
QSizeF pageSizeOf(const QByteArray& pdf, int* pageCount = nullptr)
{
    QTemporaryFile file(brisken_test::makeTempFolder("pdfinfo") + "/XXXXXX.pdf");
    if (!file.open())
        return QSizeF();
    file.write(pdf);
    // pdfinfo opens the file by name while it is still open here, so buffered bytes have to reach
    // the disk first. The file is removed when this object goes out of scope, after pdfinfo has
    // finished.
    file.flush();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file.fileName()});
    // This also fails when pdfinfo cannot be started. The caller then gets an invalid size and its
    // page count is left untouched, so the caller should set the count beforehand.
    if (!info.waitForFinished(brisken_test::eventCeilingMs()))
        return QSizeF();
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(text);
    if (pageCount)
        *pageCount = pages.hasMatch() ? pages.captured(1).toInt() : 0;
    return size.hasMatch() ? QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble()) : QSizeF();
}

// The value of a tag in the first directory of a little- or big-endian TIFF; -1 when absent.
int tiffTag(const QByteArray& tiff, quint16 wanted)
{
    if (tiff.size() < 8)
        return -1;
    const bool little = tiff.startsWith("II");
    const auto u16 = [&](qsizetype at) -> quint16 {
        const auto* p = reinterpret_cast<const uchar*>(tiff.constData() + at);
        return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    };
    const auto u32 = [&](qsizetype at) -> quint32 {
        const auto* p = reinterpret_cast<const uchar*>(tiff.constData() + at);
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    };
    const quint32 ifd = u32(4);
    if (ifd + 2 > quint32(tiff.size()))
        return -1;
    const quint16 count = u16(ifd);
    for (quint16 i = 0; i < count; ++i) {
        // A directory is a two-byte entry count followed by entries of 12 bytes: tag (2), type
        // (2), count (4) and value (4). With the directory at byte 8, entry 0 starts at 10 and
        // entry 1 at 22.
        const qsizetype entry = ifd + 2 + 12 * i;
        if (entry + 12 > tiff.size())
            return -1;
        // Type 3 is a 16-bit value held in the first two bytes of the value field. Reading all
        // four bytes of a big-endian 5 would give 327680. Other types return the raw 32 bits,
        // which are an offset when the value does not fit in the field.
        if (u16(entry) == wanted)
            return u16(entry + 2) == 3 ? u16(entry + 8) : int(u32(entry + 8));
    }
    return -1;
}

// Each channel may be off by up to 39, which leaves room for smoothing and colour rounding but
// still tells the test colours apart. Alpha is not compared.
bool near(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 && std::abs(qBlue(a) - b.blue()) < 40;
}

} // namespace

TEST(MapImage, BitmapKeepsPointSizeApartFromPixels)
{
    auto plain = BriskenMapImage::imageWithBitmap(quarters(40, 20));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->isPdf());
    EXPECT_EQ(plain->size(), QSizeF(40, 20));
    EXPECT_EQ(plain->pixelSize(), QSize(40, 20));
    plain->setSize(QSizeF(20, 10));
    plain->setPixelSize(QSize(1, 1)); // a bitmap's pixels are its own
    EXPECT_EQ(plain->size(), QSizeF(20, 10));
    EXPECT_EQ(plain->pixelSize(), QSize(40, 20));

    // A file at 144 dpi has half as many points as pixels.
    QImage hiDpi = quarters(200, 100);
    // 144 / 0.0254 rounds to 5669 dots per metre, which is about 143.993 dpi. Taken literally, 200
    // pixels would be 100.005 points, so the check for exactly 100 x 50 below also requires that
    // reading absorbs this rounding.
    hiDpi.setDotsPerMeterX(qRound(144 / 0.0254));
    hiDpi.setDotsPerMeterY(qRound(144 / 0.0254));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(hiDpi.save(&buffer, "png"));
    auto read = BriskenMapImage::imageWithData(png);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pixelSize(), QSize(200, 100));
    EXPECT_EQ(read->size(), QSizeF(100, 50));
    // A file without a recorded resolution has one point per pixel.
    QImage plainFile = quarters(30, 10);
    QByteArray bmp;
    QBuffer bmpBuffer(&bmp);
    bmpBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(plainFile.save(&bmpBuffer, "ppm")); // a format with no resolution field
    auto readPlain = BriskenMapImage::imageWithData(bmp);
    ASSERT_TRUE(readPlain);
    EXPECT_EQ(readPlain->size(), QSizeF(30, 10));

    // Each kind of unusable input must give a null pointer: an empty bitmap, bytes of no known
    // format, no bytes at all and a path with no file.
    EXPECT_FALSE(BriskenMapImage::imageWithBitmap(QImage()));
    EXPECT_FALSE(BriskenMapImage::imageWithData(QByteArray("not an image at all")));
    EXPECT_FALSE(BriskenMapImage::imageWithData(QByteArray()));
    EXPECT_FALSE(BriskenMapImage::imageWithContentsOfFile(brisken_test::makeTempFolder("map") + "/missing.png"));
}

TEST(MapImage, PdfPageHasPointSizeAndNoPixelsUntilSet)
{
    const QByteArray pdf = brisken_test::makeTestPdf(QSizeF(612, 792), {Qt::red});
    const QString path = brisken_test::makeTempFolder("pdf") + "/plan.pdf";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();

    auto image = BriskenMapImage::imageWithContentsOfFile(path);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isPdf());
    EXPECT_TRUE(image->isValid());
    EXPECT_EQ(image->size(), QSizeF(612, 792));
    // A PDF has no pixels of its own, so the size is 0 x 0 and not the invalid size of a default
    // QSize. setPixelSize, which a bitmap ignores, does take effect here.
    EXPECT_EQ(image->pixelSize(), QSize(0, 0));
    EXPECT_EQ(image->pdfData(), pdf);
    image->setPixelSize(QSize(306, 396));
    EXPECT_EQ(image->pixelSize(), QSize(306, 396));

    // The page is stretched to the requested size without keeping its proportions, so a 612 x 792
    // page fills the whole square. Pixel (10, 10) then shows the page near (61, 79) points from
    // the top left.
    const QImage rendered = image->renderedImage(QSize(100, 100));
    ASSERT_EQ(rendered.size(), QSize(100, 100));
    EXPECT_TRUE(near(rendered.pixel(10, 10), Qt::red));
    EXPECT_TRUE(near(rendered.pixel(90, 90), Qt::white));

    // Page indexes start at 0, so 1 is already past the end of a one-page document. The two checks
    // after these show that a PDF signature at the start is not enough for the data to be
    // accepted.
    EXPECT_FALSE(BriskenMapImage::imageWithPdfData(pdf, 1));
    EXPECT_FALSE(BriskenMapImage::imageWithPdfData(pdf, -1));
    EXPECT_FALSE(BriskenMapImage::imageWithPdfData(QByteArray("%PDF-1.4\nbroken")));
    EXPECT_FALSE(BriskenMapImage::imageWithData(pdf.left(pdf.size() / 3)));
}

TEST(MapImage, PageOfMultiPageDocumentIsCutOut)
{
    const QByteArray pdf = brisken_test::makeTestPdf(QSizeF(300, 200), {Qt::red, Qt::blue, Qt::green});
    auto image = BriskenMapImage::imageWithPdfData(pdf, 1);
    ASSERT_TRUE(image);
    int pages = 0;
    EXPECT_EQ(pageSizeOf(image->pdfData(), &pages), QSizeF(300, 200));
    EXPECT_EQ(pages, 1);
    // The stored document now holds just the chosen page, so its index is 0 although page 1 was
    // asked for. The blue pixel below proves that the second page was kept and not the first.
    EXPECT_EQ(image->pdfPageIndex(), 0);
    EXPECT_TRUE(near(image->renderedImage(QSize(60, 40)).pixel(5, 5), Qt::blue));
}

TEST(MapImage, ResizedBitmapHasExactlyTheRequestedPixels)
{
    // The source has 400 x 200 pixels but only 100 x 50 points, so a resize that mixed up the two
    // units would show in the results.
    auto image = BriskenMapImage::imageWithBitmap(quarters(400, 200), QSizeF(100, 50));
    struct Case {
        QSizeF request;
        QSize pixels;
    };
    // Fractions are cut off, not rounded: 33.9 x 17.2 gives 33 x 17. The last case doubles the
    // width and halves the height, so the proportions of the source are not kept.
    for (const Case& c : {Case{QSizeF(200, 100), QSize(200, 100)}, Case{QSizeF(33.9, 17.2), QSize(33, 17)},
                          Case{QSizeF(800, 100), QSize(800, 100)}}) {
        auto resized = image->resizedToPixelDimensions(c.request);
        ASSERT_TRUE(resized);
        EXPECT_NE(resized, image);
        EXPECT_FALSE(resized->isPdf());
        EXPECT_EQ(resized->pixelSize(), c.pixels);
        EXPECT_EQ(resized->size(), QSizeF(c.pixels));
        const QImage bitmap = resized->bitmap();
        const int w = c.pixels.width();
        const int h = c.pixels.height();
        // The samples sit near the centre of each quarter, away from blended edges. For 33 x 17
        // they are columns 8 and 24 and rows 4 and 12, on either side of the middle at 16.5 and
        // 8.5.
        EXPECT_TRUE(near(bitmap.pixel(w / 4, h / 4), Qt::red));
        EXPECT_TRUE(near(bitmap.pixel(3 * w / 4, h / 4), Qt::green));
        EXPECT_TRUE(near(bitmap.pixel(w / 4, 3 * h / 4), Qt::blue));
        EXPECT_TRUE(near(bitmap.pixel(3 * w / 4, 3 * h / 4), Qt::black));
    }
    EXPECT_EQ(image->pixelSize(), QSize(400, 200)); // the source is left alone
    // Half a pixel is cut to 0, which is no image. NaN needs its own check because it compares
    // false with every number, so a plain "less than one" test would let it through.
    EXPECT_FALSE(image->resizedToPixelDimensions(QSizeF(0.5, 10)));
    EXPECT_FALSE(image->resizedToPixelDimensions(QSizeF(-10, 10)));
    EXPECT_FALSE(image->resizedToPixelDimensions(QSizeF(qQNaN(), 10)));
    EXPECT_FALSE(BriskenMapImage().resizedToPixelDimensions(QSizeF(10, 10)));
}

TEST(MapImage, ResizedPdfStaysAPdfWhosePageHasTheNewSize)
{
    auto image = BriskenMapImage::imageWithPdfData(brisken_test::makeTestPdf(QSizeF(612, 792), {Qt::red}));
    ASSERT_TRUE(image);
    // The half point separates the two sizes: the pixel size drops it and becomes 1224, while the
    // size in points keeps 1224.5.
    auto resized = image->resizedToPixelDimensions(QSizeF(1224.5, 1584));
    ASSERT_TRUE(resized);
    EXPECT_TRUE(resized->isPdf());
    EXPECT_EQ(resized->pixelSize(), QSize(1224, 1584));
    EXPECT_EQ(resized->size(), QSizeF(1224.5, 1584));
    // The stored PDF itself has the new page size, so reading it back needs no rescaling.
    const QSizeF page = pageSizeOf(resized->pdfData());
    EXPECT_NEAR(page.width(), 1224.5, 0.01);
    EXPECT_NEAR(page.height(), 1584, 0.01);
    const QImage rendered = resized->renderedImage(QSize(200, 200));
    // The samples lie just either side of the page's middle at 100. If only the page had grown and
    // not its content, the red would end near pixel 50 and this check would fail.
    EXPECT_TRUE(near(rendered.pixel(90, 90), Qt::red));
    EXPECT_TRUE(near(rendered.pixel(110, 110), Qt::white));
}

TEST(MapImage, DrawsIntoPainterRectangle)
{
    const std::vector<BriskenMapImage::Ptr> images = {
        BriskenMapImage::imageWithBitmap(quarters(50, 50)),
        BriskenMapImage::imageWithPdfData(brisken_test::makeTestPdf(QSizeF(100, 100), {Qt::red})),
    };
    for (const auto& image : images) {
        ASSERT_TRUE(image);
        QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::yellow);
        QPainter painter(&canvas);
        // The translation is set before the scale, so it is not doubled: x lands on 50 + 2x, and
        // the rectangle's far edge at 50 lands on 150.
        painter.translate(50, 50);
        painter.scale(2, 2);
        image->drawInRect(painter, QRectF(0, 0, 50, 50)); // lands on (50, 50)-(150, 150)
        painter.end();
        EXPECT_TRUE(near(canvas.pixel(20, 20), Qt::yellow)) << image->isPdf();
        EXPECT_TRUE(near(canvas.pixel(70, 70), Qt::red)) << image->isPdf();
        EXPECT_TRUE(near(canvas.pixel(170, 170), Qt::yellow)) << image->isPdf();
        // Pixel (130, 130) maps back to (40, 40) in the rectangle, where the bitmap is black and
        // the PDF page is blank. The two share no colour there, so the check only asks that the
        // yellow canvas is covered.
        EXPECT_FALSE(near(canvas.pixel(130, 130), Qt::yellow)) << image->isPdf();
    }
}

TEST(MapImage, DataFormsReadBack)
{
    const QImage source = quarters(64, 48);
    auto bitmap = BriskenMapImage::imageWithBitmap(source);
    const QByteArray tiff = bitmap->tiffData();
    ASSERT_FALSE(tiff.isEmpty());
    EXPECT_TRUE(tiff.startsWith("II*") || tiff.startsWith("MM"));
    EXPECT_EQ(tiffTag(tiff, 259), 5) << "compression should be LZW";
    const QImage fromTiff = QImage::fromData(tiff, "tiff");
    ASSERT_EQ(fromTiff.size(), source.size());
    // QImage equality fails when formats differ, and the decoder picks its own, so the pixels are
    // converted to the source's format before comparing.
    EXPECT_EQ(fromTiff.convertToFormat(QImage::Format_ARGB32_Premultiplied), source);

    const QByteArray png = bitmap->pngData();
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    auto fromPng = BriskenMapImage::imageWithData(png);
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->size(), QSizeF(64, 48)); // what we write reads back one point per pixel
    auto fromTiffImage = BriskenMapImage::imageWithData(tiff);
    ASSERT_TRUE(fromTiffImage);
    EXPECT_EQ(fromTiffImage->size(), QSizeF(64, 48));
    EXPECT_EQ(fromPng->bitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied), source);

    // A PDF map's PNG is drawn at its size in points.
    auto pdf = BriskenMapImage::imageWithPdfData(brisken_test::makeTestPdf(QSizeF(120, 80), {Qt::red}));
    ASSERT_TRUE(pdf);
    const QImage pdfPng = QImage::fromData(pdf->pngData(), "png");
    ASSERT_EQ(pdfPng.size(), QSize(120, 80));
    EXPECT_TRUE(near(pdfPng.pixel(10, 10), Qt::red));
    EXPECT_TRUE(near(pdfPng.pixel(110, 70), Qt::white));
    pdf->setPixelSize(QSize(60, 40));
    // Once a pixel size is set, it decides how large the PDF is drawn for encoding, in place of
    // the 120 x 80 points used above.
    EXPECT_EQ(QImage::fromData(pdf->tiffData(), "tiff").size(), QSize(60, 40));

    // The TIFF keeps a size in points apart from the pixels; the PNG does not.
    auto dense = BriskenMapImage::imageWithBitmap(source, QSizeF(32, 24));
    auto denseTiff = BriskenMapImage::imageWithData(dense->tiffData());
    ASSERT_TRUE(denseTiff);
    EXPECT_EQ(denseTiff->pixelSize(), QSize(64, 48));
    EXPECT_EQ(denseTiff->size(), QSizeF(32, 24));
    EXPECT_EQ(BriskenMapImage::imageWithData(dense->pngData())->size(), QSizeF(64, 48));
}

TEST(MapImage, BlankBitmapOfPixelDimensions)
{
    auto blank = BriskenMapImage::createImageWithPixelDimensions(QSizeF(10.9, 3.2));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->pixelSize(), QSize(10, 3));
    EXPECT_EQ(blank->size(), QSizeF(10, 3));
    EXPECT_TRUE(blank->bitmap().hasAlphaChannel());
    EXPECT_FALSE(BriskenMapImage::createImageWithPixelDimensions(QSizeF(0, 5)));
    // Each side fits in an int, but the product is 10^12 pixels, about 4 TB at four bytes each.
    // The request must end in a null pointer.
    EXPECT_FALSE(BriskenMapImage::createImageWithPixelDimensions(QSizeF(1e6, 1e6)));
}

TEST(MapImageEncodedForms, AreMadeOnceKeptFromTheFileAndRemadeWhenTheSizeChanges)
{
    QImage pixels(40, 30, QImage::Format_RGB32);
    pixels.fill(Qt::darkCyan);
    auto image = BriskenMapImage::imageWithBitmap(pixels, QSizeF(20, 15));
    // Comparing data addresses below shows that the bytes are shared and not merely equal. Holding
    // this array keeps its buffer alive, so a fresh encoding could not land on the same address by
    // chance.
    const QByteArray tiff = image->tiffData();
    ASSERT_FALSE(tiff.isEmpty());
    // The second request hands out the very bytes of the first (no new encoding).
    EXPECT_EQ(image->tiffData().constData(), tiff.constData());

    // An image read from TIFF keeps the bytes it was read from, and reads back at its size.
    auto reread = BriskenMapImage::imageWithData(tiff);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->size(), QSizeF(20, 15));
    EXPECT_EQ(reread->tiffData().constData(), tiff.constData());

    // A new size in points is recorded by a new encoding.
    reread->setSize(QSizeF(40, 30));
    const QByteArray resized = reread->tiffData();
    EXPECT_NE(resized, tiff);
    EXPECT_EQ(BriskenMapImage::imageWithData(resized)->size(), QSizeF(40, 30));

    // A PNG whose points are not its pixels is not the project's map file: that one is made anew
    // at one point per pixel, so reopening a project never changes its map's size.
    QImage dense = pixels;
    dense.setDotsPerMeterX(qRound(144 / 0.0254));
    dense.setDotsPerMeterY(qRound(144 / 0.0254));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(dense.save(&buffer, "PNG"));
    auto fromPng = BriskenMapImage::imageWithData(png);
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->size(), QSizeF(20, 15));
    // This compares contents, not addresses. The file read in says 40 x 30 pixels are 20 x 15
    // points, so handing its bytes back would reopen at that size and not at the 40 x 30 points
    // checked next.
    EXPECT_NE(fromPng->pngData(), png);
    EXPECT_EQ(BriskenMapImage::imageWithData(fromPng->pngData())->size(), QSizeF(40, 30));
}
