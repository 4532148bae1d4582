// A PNG decoded straight to a smaller size: every kind of pixel the format stores, each target
// pixel the mean of the source area it covers, damaged and unsuitable files left to the usual
// decoding, and a map file over the pixel budget read at the budget's size.
#include "BriskenMapImage.h"
#include "BriskenScaledPngDecoder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <png.h>

#include <csetjmp>
#include <vector>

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

// A PNG written by libpng itself, so that every colour type and depth the format has can be
// made (the image writer makes only some of them).
struct PngKind {
    const char* name;
    int colourType;
    int depth;
    bool transparentEntry; // a tRNS chunk: one grey or colour value, or palette alphas
    bool interlaced;
};

constexpr int kKindWidth = 80;
constexpr int kKindHeight = 60;

// Smooth ramps and a few sharp stripes, alpha falling across the picture.
int kindRed(int x, int) { return x * 255 / (kKindWidth - 1); }
int kindGreen(int, int y) { return y * 255 / (kKindHeight - 1); }
int kindBlue(int x, int y) { return (x / 5 + y / 3) % 2 ? 230 : 20; }
int kindAlpha(int x, int y) { return 255 - x * y * 220 / ((kKindWidth - 1) * (kKindHeight - 1)); }
int kindGrey(int x, int y) { return (kindRed(x, y) + kindBlue(x, y)) / 2; }
int kindIndex(int x, int y) { return (x / 4 + y / 3) % 16; }

// Rows and chunks made, written in a function that holds nothing to destroy, as libpng's
// errors jump out of it.
bool writeKindRows(png_structp png, png_infop info, const PngKind& kind, png_bytep* rows, const png_color* palette,
                   const png_byte* paletteAlpha, const png_color_16* transparent)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, kKindWidth, kKindHeight, kind.depth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette, 16);
        if (kind.transparentEntry)
            png_set_tRNS(png, info, paletteAlpha, 16, nullptr);
    } else if (kind.transparentEntry) {
        png_set_tRNS(png, info, nullptr, 0, transparent);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

void appendKindBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

QByteArray pngOfKind(const PngKind& kind)
{
    const bool alpha = kind.colourType & PNG_COLOR_MASK_ALPHA;
    const bool colour = kind.colourType & PNG_COLOR_MASK_COLOR;
    const int samples = kind.colourType == PNG_COLOR_TYPE_PALETTE ? 1 : (colour ? 3 : 1) + (alpha ? 1 : 0);
    std::vector<std::vector<png_byte>> rows(kKindHeight, std::vector<png_byte>(size_t(kKindWidth * samples * 2), 0));
    for (int y = 0; y < kKindHeight; ++y) {
        std::vector<png_byte>& row = rows[size_t(y)];
        for (int x = 0; x < kKindWidth; ++x) {
            std::vector<int> values;
            if (kind.colourType == PNG_COLOR_TYPE_PALETTE)
                values = { kindIndex(x, y) };
            else if (colour)
                values = { kindRed(x, y), kindGreen(x, y), kindBlue(x, y) };
            else
                values = { kind.depth == 1 ? (kindBlue(x, y) > 128 ? 1 : 0) : kindGrey(x, y) };
            if (alpha)
                values.push_back(kindAlpha(x, y));
            for (int i = 0; i < samples; ++i) {
                const int v = values[size_t(i)];
                if (kind.depth == 16) {
                    // The high byte repeated: the same 8-bit value however the reader narrows it.
                    row[size_t((x * samples + i) * 2)] = png_byte(v);
                    row[size_t((x * samples + i) * 2 + 1)] = png_byte(v);
                } else if (kind.depth == 8) {
                    row[size_t(x * samples + i)] = png_byte(v);
                } else {
                    // Packed, the leftmost pixel in the high bits.
                    const int perByte = 8 / kind.depth;
                    const int shift = 8 - kind.depth * (x % perByte + 1);
                    row[size_t(x / perByte)] = png_byte(row[size_t(x / perByte)] | (v << shift));
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_color palette[16];
    png_byte paletteAlpha[16];
    for (int i = 0; i < 16; ++i) {
        palette[i] = { png_byte(i * 16), png_byte(255 - i * 9), png_byte((i * 71) % 256) };
        paletteAlpha[i] = png_byte(i % 4 ? 255 : 60 + i);
    }
    // The value of the darker stripes (grey of the left edge's dark stripe, or its colour).
    png_color_16 transparent {};
    transparent.gray = png_uint_16(kindGrey(0, 0));
    transparent.red = png_uint_16(kindRed(0, 0));
    transparent.green = png_uint_16(kindGreen(0, 0));
    transparent.blue = png_uint_16(kindBlue(0, 0));
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, appendKindBytes, nullptr);
    const bool written = writeKindRows(png, info, kind, pointers.data(), palette, paletteAlpha, &transparent);
    png_destroy_write_struct(&png, &info);
    return written ? bytes : QByteArray();
}

// Each target pixel against the mean, over the source area it covers, of the pixels Qt reads
// from the same file, premultiplied in full precision: the largest difference of any channel.
double largestDifferenceFromAreaMean(const QImage& decoded, const QByteArray& png)
{
    const QImage read = QImage::fromData(png, "png").convertToFormat(QImage::Format_ARGB32);
    const double stepX = double(read.width()) / decoded.width(), stepY = double(read.height()) / decoded.height();
    const auto overlap = [](int pixel, double from, double to) {
        return std::max(0.0, std::min(pixel + 1.0, to) - std::max(double(pixel), from));
    };
    double largest = 0;
    for (int ty = 0; ty < decoded.height(); ++ty)
        for (int tx = 0; tx < decoded.width(); ++tx) {
            double sum[4] = {};
            for (int y = int(ty * stepY); y < std::min(read.height(), int(std::ceil((ty + 1) * stepY))); ++y)
                for (int x = int(tx * stepX); x < std::min(read.width(), int(std::ceil((tx + 1) * stepX))); ++x) {
                    const double w = overlap(x, tx * stepX, (tx + 1) * stepX) * overlap(y, ty * stepY, (ty + 1) * stepY);
                    const QRgb p = read.pixel(x, y);
                    const double a = qAlpha(p);
                    sum[0] += w * qRed(p) * a / 255;
                    sum[1] += w * qGreen(p) * a / 255;
                    sum[2] += w * qBlue(p) * a / 255;
                    sum[3] += w * a;
                }
            const QRgb got = decoded.pixel(tx, ty);
            const int channels[4] = { qRed(got), qGreen(got), qBlue(got), qAlpha(got) };
            for (int c = 0; c < 4; ++c)
                largest = std::max(largest, std::abs(channels[c] - sum[c] / (stepX * stepY)));
        }
    return largest;
}

// Every colour type and depth, with and without transparency, at a factor of 1.25 (whose
// fractional shares are exact, so that only the rounding of 8-bit values is left between the
// two). An interlaced file is not one this reads: it is left to the usual decoding.
TEST(ScaledPngDecoder, EveryKindOfPngIsTheAreaMeanOfWhatTheUsualDecodingReads)
{
    const PngKind kinds[] = {
        { "grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, false, false },
        { "grey", PNG_COLOR_TYPE_GRAY, 8, false, false },
        { "grey with a transparent value", PNG_COLOR_TYPE_GRAY, 8, true, false },
        { "grey 16-bit", PNG_COLOR_TYPE_GRAY, 16, false, false },
        { "grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false },
        { "grey and alpha 16-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false },
        { "RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, true, false },
        { "RGB 16-bit", PNG_COLOR_TYPE_RGB, 16, false, false },
        { "RGBA", PNG_COLOR_TYPE_RGBA, 8, false, false },
        { "palette 4-bit", PNG_COLOR_TYPE_PALETTE, 4, false, false },
        { "palette with alpha", PNG_COLOR_TYPE_PALETTE, 8, true, false },
    };
    const QSize target(64, 48);
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QByteArray png = pngOfKind(kind);
        ASSERT_FALSE(png.isEmpty());
        ASSERT_EQ(BriskenScaledPngDecoder::pixelSize(png), QSize(kKindWidth, kKindHeight));
        const auto decoded = BriskenScaledPngDecoder::decodedAtSize(png, target);
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->size(), target);
        EXPECT_LT(largestDifferenceFromAreaMean(*decoded, png), 1.01);
    }
    const QByteArray interlaced = pngOfKind({ "interlaced", PNG_COLOR_TYPE_RGB, 8, false, true });
    ASSERT_FALSE(QImage::fromData(interlaced, "png").isNull());
    EXPECT_FALSE(BriskenScaledPngDecoder::pixelSize(interlaced));
    EXPECT_FALSE(BriskenScaledPngDecoder::decodedAtSize(interlaced, target));
}

// A map file cut short is no map, over the budget as under it, rather than the part that was
// there; an interlaced one is read all the same.
TEST(ScaledPngDecoder, AMapFileCutShortIsNoMapAndAnInterlacedOneIsRead)
{
    QTemporaryDir folder;
    const auto saved = [&](const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const QByteArray png = pngOfKind({ "RGB", PNG_COLOR_TYPE_RGB, 8, false, false });
    const QString cut = saved(QStringLiteral("cut.png"), png.left(png.size() * 2 / 3));
    EXPECT_FALSE(BriskenMapImage::imageWithContentsOfFile(cut, 1200));
    EXPECT_FALSE(BriskenMapImage::imageWithContentsOfFile(cut, 1e9));
    const QString interlaced = saved(QStringLiteral("interlaced.png"),
                                     pngOfKind({ "interlaced", PNG_COLOR_TYPE_RGB, 8, false, true }));
    const auto map = BriskenMapImage::imageWithContentsOfFile(interlaced, 1200);
    ASSERT_TRUE(map && map->isValid());
    EXPECT_EQ(map->bitmap().pixel(7, 5), QImage(interlaced).pixel(7, 5));
}

} // namespace scaled_png_test
