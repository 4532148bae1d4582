// A PNG decoded straight to a smaller size: every kind of pixel the format stores, each target
// pixel the mean of the source area it covers, damaged and unsuitable files left to the usual
// decoding, and a map file over the pixel budget read at the budget's size.
#include "BriskenMapImage.h"
#include "BriskenScaledPngDecoder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>

namespace scaled_png_test {

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return bytes;
}

// 2 x 2 blocks of one colour each, colours varying from block to block (with alpha where the
// format has it): halved, every target pixel is exactly its block's colour.
QImage blocks(int w, int h, QImage::Format format)
{
    if (format == QImage::Format_Indexed8) {
        // Sixteen colours, some translucent, one per block in turn.
        QImage indexed(w, h, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int c = 0; c < 16; ++c)
            table.append(qRgba(c * 16, 255 - c * 9, (c * 71) % 256, c % 4 ? 255 : 90));
        indexed.setColorTable(table);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                indexed.setPixel(x, y, uint((x / 2 * 5 + y / 2 * 3) % 16));
        return indexed;
    }
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int bx = x / 2, by = y / 2;
            image.setPixel(x, y, qRgba((bx * 37) % 256, (by * 53) % 256, ((bx + by) * 11) % 256, 255 - (bx * 7 + by * 3) % 200));
        }
    return image.convertToFormat(format);
}

TEST(ScaledPngDecoder, HalvingBlocksGivesEachBlocksColourForEveryKindOfPixel)
{
    struct Case {
        const char* name;
        QImage::Format format;
    };
    const Case cases[] = {
        { "RGB", QImage::Format_RGB32 },
        { "RGBA", QImage::Format_ARGB32 },
        { "grey", QImage::Format_Grayscale8 },
        { "16-bit RGBA", QImage::Format_RGBA64 },
        { "palette", QImage::Format_Indexed8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage source = blocks(64, 48, c.format);
        const QByteArray png = pngOf(source);
        ASSERT_EQ(BriskenScaledPngDecoder::pixelSize(png), QSize(64, 48));
        const auto decoded = BriskenScaledPngDecoder::decodedAtSize(png, QSize(32, 24));
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->size(), QSize(32, 24));
        ASSERT_EQ(decoded->format(), QImage::Format_ARGB32_Premultiplied);
        // What Qt reads from the same file, premultiplied: the colour of each block.
        const QImage read = QImage::fromData(png, "png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        int largest = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb want = read.pixel(2 * x, 2 * y), got = decoded->pixel(x, y);
                largest = std::max({ largest, std::abs(qRed(want) - qRed(got)), std::abs(qGreen(want) - qGreen(got)),
                                     std::abs(qBlue(want) - qBlue(got)), std::abs(qAlpha(want) - qAlpha(got)) });
            }
        EXPECT_LE(largest, 1);
    }
}

// At a factor that is no whole number each target pixel mixes parts of source pixels by the area
// they cover: a ramp stays a ramp, and its mean is kept.
TEST(ScaledPngDecoder, AFractionalFactorAveragesByCoveredArea)
{
    QImage ramp(300, 90, QImage::Format_RGB32);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 300; ++x)
            ramp.setPixel(x, y, qRgb(x * 255 / 299, 128, 255 - x * 255 / 299));
    const auto decoded = BriskenScaledPngDecoder::decodedAtSize(pngOf(ramp), QSize(111, 37));
    ASSERT_TRUE(decoded);
    for (int x = 0; x < 111; ++x) {
        // The mean of the source columns from x * 300 / 111 to (x + 1) * 300 / 111.
        const double from = x * 300.0 / 111, to = (x + 1) * 300.0 / 111;
        const double want = ((from + to) / 2 - 0.5) * 255.0 / 299;
        EXPECT_NEAR(qRed(decoded->pixel(x, 18)), want, 1.5) << x;
        EXPECT_EQ(qGreen(decoded->pixel(x, 18)), 128);
        EXPECT_EQ(qAlpha(decoded->pixel(x, 0)), 255);
        EXPECT_EQ(decoded->pixel(x, 0), decoded->pixel(x, 36)) << "every row alike";
    }
}

TEST(ScaledPngDecoder, WhatItCannotReadExactlyIsLeftToTheUsualDecoding)
{
    const QByteArray png = pngOf(blocks(64, 48, QImage::Format_RGB32));
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize size;
    };
    const Case cases[] = {
        { "no PNG", QByteArray("GIF89a and then some"), QSize(8, 8) },
        { "cut short", png.left(png.size() / 2), QSize(32, 24) },
        { "damaged image data", [&] {
              QByteArray damaged = png;
              for (qsizetype i = damaged.indexOf("IDAT") + 8; i < damaged.size() - 20; i += 7)
                  damaged[i] = char(damaged[i] ^ 0x5a);
              return damaged;
          }(), QSize(32, 24) },
        { "larger than the source", png, QSize(65, 48) },
        { "empty target", png, QSize(0, 24) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(BriskenScaledPngDecoder::decodedAtSize(c.bytes, c.size));
    }
}

TEST(ScaledPngDecoder, AMapFileOverThePixelBudgetIsReadAtTheBudgetsSize)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.png"));
    ASSERT_TRUE(blocks(400, 300, QImage::Format_RGB32).save(path, "png"));
    // 120,000 pixels: a budget of 30,000 halves each side; one above them reads them all.
    const auto halved = BriskenMapImage::imageWithContentsOfFile(path, 30000);
    ASSERT_TRUE(halved && halved->isValid());
    EXPECT_EQ(halved->pixelSize(), QSize(200, 150));
    EXPECT_EQ(halved->size(), QSizeF(200, 150));
    const auto whole = BriskenMapImage::imageWithContentsOfFile(path, 120000);
    ASSERT_TRUE(whole && whole->isValid());
    EXPECT_EQ(whole->pixelSize(), QSize(400, 300));
    EXPECT_EQ(whole->bitmap().pixel(10, 10), BriskenMapImage::imageWithContentsOfFile(path)->bitmap().pixel(10, 10));
    // A budget that rounds: 45,000 gives sides of 400 and 300 times the root of 0.375.
    const auto rounded = BriskenMapImage::imageWithContentsOfFile(path, 45000);
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->pixelSize(), QSize(245, 184));
    EXPECT_FALSE(BriskenMapImage::imageWithContentsOfFile(folder.filePath(QStringLiteral("none.png")), 30000));
}

} // namespace scaled_png_test
