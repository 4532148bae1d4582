// Maps read from PNG and TIFF bytes: the size and resolution come from the header as the decoder
// would report them, the pixels are decoded on first use (once, from any thread), damaged files
// are still refused where they are read, and the encoded forms are shared and written unchanged.
#include "BriskenMapImage.h"
#include "BriskenMapImageHeader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

namespace {

QByteArray encoded(const QImage& image, const char* format, int compression = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (compression >= 0)
        writer.setCompression(compression);
    writer.write(image);
    return bytes;
}

// A plan-like picture with enough structure that its compressed strips are not trivial.
QImage plan(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::darkGray, 2));
    for (int x = 0; x < w; x += 17)
        painter.drawLine(x, 0, w - x, h);
    painter.fillRect(w / 4, h / 4, w / 3, h / 5, QColor(200, 30, 60));
    painter.end();
    return image.convertToFormat(format);
}

QImage withDpm(QImage image, int x, int y)
{
    image.setDotsPerMeterX(x);
    image.setDotsPerMeterY(y);
    return image;
}

void appendBig32(QByteArray& out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

quint32 chunkCrc(const QByteArray& typeAndBody)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : typeAndBody) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& body)
{
    appendBig32(png, quint32(body.size()));
    const QByteArray typeAndBody = QByteArray(type, 4) + body;
    png += typeAndBody;
    appendBig32(png, chunkCrc(typeAndBody));
}

struct Phys {
    quint32 x = 0;
    quint32 y = 0;
    quint8 unit = 1;
};

// An 8-bit grey PNG made by hand, so that the resolution chunk can say what Qt's writer never does.
QByteArray handMadePng(int w, int h, std::optional<Phys> phys)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBig32(header, quint32(w));
    appendBig32(header, quint32(h));
    header.append(char(8)).append(char(0)).append(char(0)).append(char(0)).append(char(0));
    appendChunk(png, "IHDR", header);
    if (phys) {
        QByteArray body;
        appendBig32(body, phys->x);
        appendBig32(body, phys->y);
        body.append(char(phys->unit));
        appendChunk(png, "pHYs", body);
    }
    QByteArray rows;
    for (int y = 0; y < h; ++y) {
        rows.append(char(0));
        for (int x = 0; x < w; ++x)
            rows.append(char((x * 7 + y * 3) & 0xFF));
    }
    appendChunk(png, "IDAT", qCompress(rows).mid(4)); // qCompress puts the length before a zlib stream
    appendChunk(png, "IEND", QByteArray());
    return png;
}

struct Rational {
    quint32 numerator;
    quint32 denominator;
};

// An uncompressed 8-bit grey TIFF of one strip, made by hand in either byte order, with or
// without resolution tags.
QByteArray handMadeTiff(int w, int h, bool little, std::optional<Rational> x, std::optional<Rational> y,
                        std::optional<quint16> unit, quint16 orientation = 1)
{
    QByteArray out;
    const auto u16 = [&](quint16 v) {
        char b[2];
        little ? qToLittleEndian(v, b) : qToBigEndian(v, b);
        out.append(b, 2);
    };
    const auto u32 = [&](quint32 v) {
        char b[4];
        little ? qToLittleEndian(v, b) : qToBigEndian(v, b);
        out.append(b, 4);
    };
    out.append(little ? "II" : "MM", 2);
    u16(42);
    const quint32 pixelsAt = 8;
    const quint32 pixelBytes = quint32(w * h);
    const quint32 rationalsAt = pixelsAt + pixelBytes;
    const quint32 directoryAt = rationalsAt + 16;
    u32(directoryAt);
    for (int i = 0; i < w * h; ++i)
        out.append(char(i * 13));
    u32(x ? x->numerator : 0);
    u32(x ? x->denominator : 1);
    u32(y ? y->numerator : 0);
    u32(y ? y->denominator : 1);

    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    std::vector<Entry> entries = { { 256, 4, 1, quint32(w) }, { 257, 4, 1, quint32(h) }, { 258, 3, 1, 8 },
                                   { 259, 3, 1, 1 },          { 262, 3, 1, 1 },          { 273, 4, 1, pixelsAt },
                                   { 274, 3, 1, orientation }, { 277, 3, 1, 1 },         { 278, 4, 1, quint32(h) },
                                   { 279, 4, 1, pixelBytes } };
    if (x)
        entries.push_back({ 282, 5, 1, rationalsAt });
    if (y)
        entries.push_back({ 283, 5, 1, rationalsAt + 8 });
    if (unit)
        entries.push_back({ 296, 3, 1, *unit });
    u16(quint16(entries.size()));
    for (const Entry& e : entries) {
        u16(e.tag);
        u16(e.type);
        u32(e.count);
        if (e.type == 3 && e.count == 1) {
            u16(quint16(e.value)); // a short sits in the first two bytes of the field
            u16(0);
        } else {
            u32(e.value);
        }
    }
    u32(0);
    return out;
}

// Seeded noise: LZW finds few repeats, so each strip fills the code table and clears it again.
QImage noise(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    quint32 state = 12345;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = state | 0xFF000000u;
        }
    }
    return image;
}

struct Case {
    const char* name;
    QByteArray bytes;
};

std::vector<Case> soundFiles()
{
    const QImage picture = plan(120, 90);
    return {
        { "Qt PNG at 72 dpi", encoded(withDpm(picture, 2835, 2835), "png") },
        { "Qt PNG at 144 x 300 dpi", encoded(withDpm(picture, 5669, 11811), "png") },
        { "Qt PNG, indexed", encoded(withDpm(picture.convertToFormat(QImage::Format_Indexed8), 3000, 3000), "png") },
        { "PNG without resolution", handMadePng(33, 21, std::nullopt) },
        { "PNG resolution per metre", handMadePng(33, 21, Phys { 3000, 6000, 1 }) },
        { "PNG aspect ratio only", handMadePng(33, 21, Phys { 3000, 6000, 0 }) },
        { "PNG zero resolution", handMadePng(33, 21, Phys { 0, 0, 1 }) },
        { "Qt TIFF, LZW, 72 dpi", encoded(withDpm(picture, 2835, 2835), "tiff", 1) },
        { "Qt TIFF, LZW, odd resolution", encoded(withDpm(picture, 4567, 3001), "tiff", 1) },
        { "Qt TIFF, LZW, with alpha", encoded(withDpm(plan(200, 150, QImage::Format_ARGB32), 2835, 2835), "tiff", 1) },
        { "Qt TIFF, LZW, grey", encoded(withDpm(plan(65, 40, QImage::Format_Grayscale8), 2835, 2835), "tiff", 1) },
        { "Qt TIFF, LZW, indexed", encoded(withDpm(picture.convertToFormat(QImage::Format_Indexed8), 2835, 2835), "tiff", 1) },
        { "Qt TIFF, LZW, noise over many strips", encoded(withDpm(noise(400, 300), 2835, 2835), "tiff", 1) },
        { "Qt TIFF, LZW, noise in long rows", encoded(withDpm(noise(5000, 3), 2835, 2835), "tiff", 1) },
        { "Qt TIFF, uncompressed", encoded(withDpm(picture, 3937, 3937), "tiff", 0) },
        { "TIFF per inch, little-endian", handMadeTiff(17, 9, true, Rational { 300, 1 }, Rational { 150, 1 }, quint16(2)) },
        { "TIFF per centimetre, big-endian", handMadeTiff(17, 9, false, Rational { 118, 1 }, Rational { 59, 1 }, quint16(3)) },
        { "TIFF without unit", handMadeTiff(17, 9, true, Rational { 72, 1 }, Rational { 72, 1 }, std::nullopt) },
        { "TIFF with no length unit", handMadeTiff(17, 9, false, Rational { 300, 1 }, Rational { 300, 1 }, quint16(1)) },
        { "TIFF with a fractional resolution", handMadeTiff(17, 9, true, Rational { 7200001, 100000 }, Rational { 1, 3 }, quint16(2)) },
        { "TIFF without resolution", handMadeTiff(17, 9, false, std::nullopt, std::nullopt, std::nullopt) },
    };
}

QByteArray soundFile(const char* name)
{
    for (const Case& c : soundFiles()) {
        if (qstrcmp(c.name, name) == 0)
            return c.bytes;
    }
    return QByteArray();
}

} // namespace

TEST(MapImageHeader, ReadsSizeAndResolutionAsTheDecoderReportsThem)
{
    const QImage probe(1, 1, QImage::Format_ARGB32);
    for (const Case& c : soundFiles()) {
        SCOPED_TRACE(c.name);
        const QImage decoded = QImage::fromData(c.bytes);
        ASSERT_FALSE(decoded.isNull());
        const BriskenMapImageHeader header = BriskenMapImageHeader::read(c.bytes);
        EXPECT_TRUE(header.isWhole());
        EXPECT_EQ(header.pixelSize(), decoded.size());
        // Where the header finds no resolution, the decoder leaves its default.
        EXPECT_EQ(header.dotsPerMeterX() > 0 ? header.dotsPerMeterX() : probe.dotsPerMeterX(), decoded.dotsPerMeterX());
        EXPECT_EQ(header.dotsPerMeterY() > 0 ? header.dotsPerMeterY() : probe.dotsPerMeterY(), decoded.dotsPerMeterY());

        // The map read from these bytes has the pixels and size in points of the decoded
        // bitmap, without having decoded it.
        const quint64 decodes = BriskenMapImage::decodeCount();
        const auto map = BriskenMapImage::imageWithData(c.bytes);
        ASSERT_TRUE(map);
        EXPECT_EQ(BriskenMapImage::decodeCount(), decodes);
        EXPECT_FALSE(map->bitmapIsDecoded());
        EXPECT_TRUE(map->isValid());
        EXPECT_EQ(map->pixelSize(), decoded.size());
        EXPECT_EQ(map->bitmap(), decoded);
        EXPECT_EQ(BriskenMapImage::decodeCount(), decodes + 1);
        if (header.dotsPerMeterX() == 0 && header.dotsPerMeterY() == 0) {
            EXPECT_EQ(map->size(), QSizeF(decoded.size()));
        }
    }

    // Sizes in points by hand: 144 x 300 dpi halves and quarters-and-a-bit the pixels; 300 x 150
    // dots per inch; 118 x 59 dots per centimetre are 300 x 150 dots per inch.
    EXPECT_EQ(BriskenMapImage::imageWithData(soundFile("Qt PNG at 144 x 300 dpi"))->size(), QSizeF(60, 90 * 72.0 / 300));
    EXPECT_EQ(BriskenMapImage::imageWithData(soundFile("TIFF per inch, little-endian"))->size(), QSizeF(17 * 72.0 / 300, 9 * 72.0 / 150));
    EXPECT_EQ(BriskenMapImage::imageWithData(soundFile("TIFF per centimetre, big-endian"))->size(), QSizeF(17 * 72.0 / 300, 9 * 72.0 / 150));
    EXPECT_EQ(BriskenMapImage::imageWithData(soundFile("TIFF with no length unit"))->size(), QSizeF(17, 9));
}

TEST(MapImageHeader, DamagedFilesAreRefusedWhereTheyAreRead)
{
    const QByteArray png = encoded(plan(160, 120), "png");
    const QByteArray tiff = encoded(plan(160, 120), "tiff", 1);
    ASSERT_TRUE(BriskenMapImageHeader::read(png).isWhole());
    ASSERT_TRUE(BriskenMapImageHeader::read(tiff).isWhole());

    const auto damaged = [](QByteArray bytes, qsizetype at, qsizetype length, char value) {
        bytes.replace(at, length, QByteArray(length, value));
        return bytes;
    };
    // The TIFF's directory follows its strips; its first strip starts at byte 8.
    const qsizetype tiffDirectory = qFromLittleEndian<quint32>(tiff.constData() + 4);
    ASSERT_GT(tiffDirectory, tiff.size() / 2);
    const std::vector<Case> cases = {
        { "PNG cut in its image data", png.left(png.size() / 2) },
        { "PNG without its end", png.left(png.size() - 12) },
        { "PNG with image data overwritten", damaged(png, png.size() / 2, 24, '\x5a') },
        { "TIFF cut before its directory", tiff.left(tiffDirectory - 10) },
        { "TIFF cut inside its directory", tiff.left(tiffDirectory + 30) },
        { "TIFF whose strips are overwritten", damaged(tiff, 8, 64, '\xff') },
        { "TIFF whose directory lies past its end", damaged(tiff, 4, 4, '\x7f') },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(BriskenMapImageHeader::read(c.bytes).isWhole());
        // Bytes the header cannot vouch for are decoded at once, so what does not decode is
        // refused here rather than drawn as nothing later.
        const quint64 decodes = BriskenMapImage::decodeCount();
        const auto map = BriskenMapImage::imageWithData(c.bytes);
        EXPECT_EQ(BriskenMapImage::decodeCount(), decodes + 1);
        EXPECT_EQ(map == nullptr, QImage::fromData(c.bytes).isNull());
        if (map) {
            EXPECT_TRUE(map->bitmapIsDecoded());
        }
    }
    // Each damage of the strips is one the decoder refuses as well.
    EXPECT_FALSE(BriskenMapImage::imageWithData(cases[5].bytes));
    EXPECT_FALSE(BriskenMapImage::imageWithData(cases[3].bytes));
    EXPECT_FALSE(BriskenMapImage::imageWithData(cases[0].bytes));

    // Formats the header does not read are decoded at once, as before; so is a TIFF that says it
    // is turned, which comes back upright.
    const quint64 decodes = BriskenMapImage::decodeCount();
    const auto bmp = BriskenMapImage::imageWithData(encoded(plan(20, 10), "bmp"));
    ASSERT_TRUE(bmp);
    EXPECT_TRUE(bmp->bitmapIsDecoded());
    const QByteArray turned = handMadeTiff(17, 9, true, std::nullopt, std::nullopt, std::nullopt, 6);
    EXPECT_FALSE(BriskenMapImageHeader::read(turned).isWhole());
    const auto upright = BriskenMapImage::imageWithData(turned);
    ASSERT_TRUE(upright);
    EXPECT_TRUE(upright->bitmapIsDecoded());
    EXPECT_EQ(upright->pixelSize(), QSize(9, 17));
    EXPECT_EQ(BriskenMapImage::decodeCount(), decodes + 2);
}

TEST(MapImageDecoding, ReadMapsKeepTheirBytesAndDecodeOnceOnFirstUse)
{
    const QImage source = plan(300, 200);
    const QByteArray tiff = BriskenMapImage::imageWithBitmap(source)->tiffData();
    const quint64 decodes = BriskenMapImage::decodeCount();
    const quint64 encodes = BriskenMapImage::encodeCount();

    const auto map = BriskenMapImage::imageWithData(tiff);
    ASSERT_TRUE(map);
    const auto copy = map->copy();
    EXPECT_EQ(map->tiffData().constData(), tiff.constData());
    EXPECT_EQ(copy->tiffData().constData(), tiff.constData());
    // Setting the size in points to what it is, or normalising it, decodes nothing.
    map->setSize(QSizeF(300, 200));
    EXPECT_EQ(map->size(), QSizeF(300, 200));
    EXPECT_EQ(BriskenMapImage::decodeCount(), decodes);
    EXPECT_FALSE(copy->bitmapIsDecoded());

    // Drawing decodes, once for the image and all its copies.
    QImage canvas(150, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    copy->drawInRect(painter, QRectF(0, 0, 150, 100));
    painter.end();
    EXPECT_EQ(canvas.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(BriskenMapImage::decodeCount(), decodes + 1);
    EXPECT_TRUE(map->bitmapIsDecoded());
    EXPECT_EQ(map->bitmap(), source.convertToFormat(map->bitmap().format()));
    EXPECT_EQ(map->bitmap().constBits(), copy->bitmap().constBits());
    EXPECT_EQ(map->renderedImage(QSize(300, 200)).pixel(120, 60), source.pixel(120, 60));
    EXPECT_EQ(BriskenMapImage::decodeCount(), decodes + 1);

    // A new size in points is a new TIFF, made from the decoded pixels without touching them.
    const uchar* pixels = map->bitmap().constBits();
    map->setSize(QSizeF(150, 100));
    EXPECT_EQ(BriskenMapImage::imageWithData(map->tiffData())->size(), QSizeF(150, 100));
    EXPECT_EQ(map->bitmap().constBits(), pixels);
    EXPECT_EQ(copy->tiffData().constData(), tiff.constData());
    EXPECT_EQ(BriskenMapImage::encodeCount(), encodes + 1);
}

TEST(MapImageDecoding, ThreadedFirstUseDecodesOnceAndEveryThreadSeesThePixels)
{
    // Written pixel by pixel and under 65536 pixels, so that Qt paints, converts and scales on
    // the calling threads alone, where the thread checker sees every step.
    QImage source(240, 200, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            line[x] = qRgb(x, y, (x * y) & 0xFF);
    }
    const QByteArray png = encoded(source, "png");
    for (int round = 0; round < 4; ++round) {
        const auto map = BriskenMapImage::imageWithData(png);
        ASSERT_TRUE(map);
        const quint64 decodes = BriskenMapImage::decodeCount();
        const quint64 encodes = BriskenMapImage::encodeCount();
        constexpr int kThreads = 6;
        std::vector<QImage> seen(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                // Workers draw (heat maps, reports), take the bitmap, or ask for an encoded form.
                const auto mine = (i % 2) ? map : map->copy();
                if (i % 3 == 0) {
                    QImage canvas(100, 75, QImage::Format_ARGB32_Premultiplied);
                    QPainter painter(&canvas);
                    mine->drawInRect(painter, QRectF(0, 0, 100, 75));
                } else if (i % 3 == 1) {
                    mine->tiffData();
                }
                seen[size_t(i)] = mine->bitmap();
            });
        }
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(BriskenMapImage::decodeCount(), decodes + 1);
        EXPECT_EQ(BriskenMapImage::encodeCount(), encodes + 1); // two threads asked for the TIFF
        for (const QImage& image : seen) {
            EXPECT_EQ(image.constBits(), seen.front().constBits());
            EXPECT_EQ(image.pixel(120, 100), source.pixel(120, 100));
        }
    }
}

TEST(MapImageEncodedForms, CopiesShareTheirFormsUntilOneChangesSize)
{
    auto original = BriskenMapImage::imageWithBitmap(plan(120, 80));
    const auto copy = original->copy(); // taken before anything was encoded, as an autosave does
    const quint64 encodes = BriskenMapImage::encodeCount();
    const QByteArray tiff = copy->tiffData();
    EXPECT_EQ(original->tiffData().constData(), tiff.constData());
    EXPECT_EQ(original->pngData().constData(), copy->pngData().constData());
    EXPECT_EQ(BriskenMapImage::encodeCount(), encodes + 2);

    copy->setSize(QSizeF(60, 40));
    EXPECT_NE(copy->tiffData(), tiff);
    EXPECT_EQ(original->tiffData().constData(), tiff.constData());
    EXPECT_EQ(BriskenMapImage::imageWithData(original->tiffData())->size(), QSizeF(120, 80));
    EXPECT_EQ(BriskenMapImage::imageWithData(copy->tiffData())->size(), QSizeF(60, 40));
}

TEST(MapImageEncodedForms, WriteTheBytesOfTheBitmapMarkedWithItsResolution)
{
    // What the forms must be byte for byte: the bitmap itself, resolution set, through Qt's writer.
    QImage described = plan(90, 70, QImage::Format_ARGB32);
    described.setText(QStringLiteral("Title"), QStringLiteral("Ground floor"));
    described.setColorSpace(QColorSpace::SRgb);
    // Qt's TIFF writer leaves the unused entries of a short palette as they happen to be in
    // memory, so only a full palette has one right set of bytes.
    QImage indexed = plan(90, 70).convertToFormat(QImage::Format_Indexed8);
    QList<QRgb> palette = indexed.colorTable();
    while (palette.size() < 256)
        palette.append(qRgb(int(palette.size()), int(palette.size()), 128));
    indexed.setColorTable(palette);
    const std::vector<std::pair<const char*, QImage>> bitmaps = {
        { "RGB32", plan(90, 70) },
        { "ARGB32 with text and colour space", described },
        { "premultiplied", plan(90, 70, QImage::Format_ARGB32_Premultiplied) },
        { "indexed", indexed },
        { "grey", plan(90, 70, QImage::Format_Grayscale8) },
    };
    for (const auto& [name, bitmap] : bitmaps) {
        SCOPED_TRACE(name);
        for (const QSizeF& points : { QSizeF(90, 70), QSizeF(45, 70), QSizeF(30.5, 12.25) }) {
            const auto map = BriskenMapImage::imageWithBitmap(bitmap, points);
            QImage marked = bitmap.copy();
            marked.setDotsPerMeterX(std::clamp(qRound(72 / 0.0254 * 90 / points.width()), 1, 1000000));
            marked.setDotsPerMeterY(std::clamp(qRound(72 / 0.0254 * 70 / points.height()), 1, 1000000));
            EXPECT_EQ(map->tiffData(), encoded(marked, "tiff", 1));
            marked.setDotsPerMeterX(2835);
            marked.setDotsPerMeterY(2835);
            EXPECT_EQ(map->pngData(), encoded(marked, "png"));
            EXPECT_EQ(map->bitmap().constBits(), bitmap.constBits());
        }
    }
}
