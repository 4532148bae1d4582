#include "BriskenMapImageHeader.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The CRC-32 of PNG chunks (polynomial 0xEDB88320, reflected), one table lookup per byte.
constexpr std::array<quint32, 256> makeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> kCrcTable = makeCrcTable();

quint32 crc32(const uchar* data, qint64 size)
{
    quint32 c = 0xFFFFFFFFu;
    for (qint64 i = 0; i < size; ++i)
        c = kCrcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

quint32 bigEndian32(const uchar* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

bool chunkIs(const uchar* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

// One directory entry of a TIFF: where its values lie in the file and how many there are.
struct TiffEntry {
    bool present = false;
    quint16 type = 0;
    quint32 count = 0;
    qint64 offset = 0; // of the first value
};

int tiffTypeSize(quint16 type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1; // BYTE, ASCII, SBYTE, UNDEFINED
    case 3: case 8: return 2;                 // SHORT, SSHORT
    case 4: case 9: case 11: return 4;        // LONG, SLONG, FLOAT
    case 5: case 10: case 12: return 8;       // RATIONAL, SRATIONAL, DOUBLE
    default: return 0;
    }
}

class TiffReader {
public:
    TiffReader(const uchar* data, qint64 size, bool little)
        : m_data(data), m_size(size), m_little(little)
    {
    }

    quint16 u16(qint64 at) const
    {
        const uchar* p = m_data + at;
        return m_little ? quint16(p[0] | (p[1] << 8)) : quint16((p[0] << 8) | p[1]);
    }
    quint32 u32(qint64 at) const
    {
        const uchar* p = m_data + at;
        return m_little ? (quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24))
                        : bigEndian32(p);
    }

    // The i-th value of a SHORT or LONG entry; the caller has checked the entry's bounds.
    quint32 integer(const TiffEntry& entry, quint32 i) const
    {
        return entry.type == 3 ? u16(entry.offset + 2 * qint64(i)) : u32(entry.offset + 4 * qint64(i));
    }

    // Reads the entry at `at`; false when its values would lie outside the file.
    bool entry(qint64 at, TiffEntry* out) const
    {
        out->present = true;
        out->type = u16(at + 2);
        out->count = u32(at + 4);
        const int unit = tiffTypeSize(out->type);
        if (unit == 0)
            return false;
        const qint64 bytes = qint64(out->count) * unit;
        out->offset = bytes <= 4 ? at + 8 : qint64(u32(at + 8));
        return out->offset >= 0 && bytes <= m_size && out->offset <= m_size - bytes;
    }

private:
    const uchar* m_data;
    qint64 m_size;
    bool m_little;
};

bool isInteger(const TiffEntry& entry)
{
    return entry.present && (entry.type == 3 || entry.type == 4) && entry.count >= 1;
}

quint64 piecesAcross(quint64 whole, quint64 piece)
{
    return piece == 0 ? 0 : (whole + piece - 1) / piece;
}

// Checks TIFF LZW streams (codes of 9 to 12 bits, most significant bit first, the width growing
// one code early) without decoding them: each code must name a string the table holds, and the
// stream must give at least the bytes of its rows before its end code. Only the lengths of the
// table's strings are kept, so no pixels are made; the table lives as long as the checker, so
// the thousands of one-row strips of some files do not each set it up again.
class LzwChecker {
public:
    LzwChecker()
    {
        // Single bytes are strings of one; every entry above them is written before it is read.
        std::fill(m_lengths.begin(), m_lengths.begin() + kClear + 2, 1u);
    }

    // A stream the decoder might still accept (one that runs on past its rows into damage, or
    // fills the table) counts as not holding, which only means it is decoded at once.
    bool holds(const uchar* data, qint64 size, quint64 expected)
    {
        // The old coding, with its bits the other way round, starts like this; left to the decoder.
        if (size >= 2 && data[0] == 0 && (data[1] & 0x1))
            return false;
        quint32* const lengths = m_lengths.data();
        const uchar* const end = data + size;
        quint64 buffer = 0; // the next bits, first at the top
        int held = 0;
        int width = 9;
        quint32 grow = (1u << width) - 1; // the width grows once `next` reaches this
        quint32 next = kFirstFree;
        quint32 previous = 0; // length of the previous string; 0 right after a clear code
        quint64 total = 0;
        for (;;) {
            if (held < 32) {
                if (end - data >= 4) {
                    buffer |= quint64(bigEndian32(data)) << (32 - held);
                    held += 32;
                    data += 4;
                } else {
                    while (held <= 56 && data < end) {
                        buffer |= quint64(*data++) << (56 - held);
                        held += 8;
                    }
                    if (held < width)
                        break;
                }
            }
            const quint32 code = quint32(buffer >> (64 - width));
            buffer <<= width;
            held -= width;
            if (code - kClear < 2) [[unlikely]] {
                if (code == kEnd)
                    break;
                width = 9;
                grow = (1u << width) - 1;
                next = kFirstFree;
                previous = 0;
                continue;
            }
            // A code names a string already in the table, or the one it adds itself, which needs
            // a string before it; that entry is one longer than the previous string.
            if (code > next - (previous == 0 ? 1 : 0))
                return false;
            lengths[next] = previous + 1;
            const quint32 length = lengths[code];
            if (previous != 0 && ++next >= grow) {
                if (width == 12)
                    return false; // a full table is left to the decoder
                ++width;
                grow = (1u << width) - 1;
            }
            previous = length;
            total += length;
        }
        return total >= expected;
    }

private:
    static constexpr quint32 kClear = 256;
    static constexpr quint32 kEnd = 257;
    static constexpr quint32 kFirstFree = 258;
    static constexpr quint32 kTableSize = 4096;
    std::array<quint32, kTableSize + 1> m_lengths;
};

} // namespace

BriskenMapImageHeader BriskenMapImageHeader::read(const QByteArray& data, bool checkCodedData)
{
    BriskenMapImageHeader header;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qint64 size = data.size();
    if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0) {
        header.m_format = Format::Png;
        header.m_whole = header.readPng(bytes, size);
    } else if (size >= 8 && (std::memcmp(bytes, "II*\0", 4) == 0 || std::memcmp(bytes, "MM\0*", 4) == 0)) {
        header.m_format = Format::Tiff;
        header.m_whole = header.readTiff(bytes, size, checkCodedData);
    }
    if (!header.m_whole) {
        header.m_pixels = QSize();
        header.m_dpmX = header.m_dpmY = 0;
    }
    return header;
}

bool BriskenMapImageHeader::readPng(const uchar* data, qint64 size)
{
    bool sawHeader = false;
    bool sawImageData = false;
    bool sawResolution = false;
    qint64 at = 8;
    // Every chunk moves on by at least its 12 bytes of framing, so the walk ends within the file.
    for (;;) {
        if (size - at < 12)
            return false;
        const quint32 length = bigEndian32(data + at);
        if (length > 0x7FFFFFFFu || qint64(length) > size - at - 12)
            return false;
        const uchar* type = data + at + 4;
        const uchar* body = type + 4;
        if (crc32(type, qint64(length) + 4) != bigEndian32(body + length))
            return false;
        if (!sawHeader) {
            if (!chunkIs(type, "IHDR") || length != 13)
                return false;
            const quint32 width = bigEndian32(body);
            const quint32 height = bigEndian32(body + 4);
            if (width == 0 || height == 0 || width > quint32(INT_MAX) || height > quint32(INT_MAX))
                return false;
            m_pixels = QSize(int(width), int(height));
            sawHeader = true;
        } else if (chunkIs(type, "IHDR")) {
            return false;
        } else if (chunkIs(type, "pHYs")) {
            // Readers take the resolution only ahead of the image data, and only once.
            if (sawImageData || sawResolution || length != 9)
                return false;
            sawResolution = true;
            if (body[8] == 1) { // pixels per metre; the other unit gives only an aspect ratio
                const quint32 x = bigEndian32(body);
                const quint32 y = bigEndian32(body + 4);
                if (x > quint32(INT_MAX) || y > quint32(INT_MAX))
                    return false;
                m_dpmX = int(x);
                m_dpmY = int(y);
            }
        } else if (chunkIs(type, "eXIf")) {
            return false; // may turn the image; left to the decoder
        } else if (chunkIs(type, "IDAT")) {
            sawImageData = true;
        } else if (chunkIs(type, "IEND")) {
            return sawImageData;
        }
        at += 12 + qint64(length);
    }
}

bool BriskenMapImageHeader::readTiff(const uchar* data, qint64 size, bool checkCodedData)
{
    const bool little = data[0] == 'I';
    const TiffReader tiff(data, size, little);
    const qint64 directory = tiff.u32(4);
    if (directory < 8 || directory > size - 2)
        return false;
    const quint16 count = tiff.u16(directory);
    if (count == 0 || directory + 2 + 12 * qint64(count) > size)
        return false;

    TiffEntry width, height, bitsPerSample, compression, fillOrder, samples, rowsPerStrip, stripOffsets, stripCounts,
        planar, tileWidth, tileLength, tileOffsets, tileCounts, resolutionX, resolutionY, resolutionUnit, orientation;
    for (quint16 i = 0; i < count; ++i) {
        const qint64 at = directory + 2 + 12 * qint64(i);
        TiffEntry* wanted = nullptr;
        switch (tiff.u16(at)) {
        case 256: wanted = &width; break;
        case 257: wanted = &height; break;
        case 258: wanted = &bitsPerSample; break;
        case 259: wanted = &compression; break;
        case 266: wanted = &fillOrder; break;
        case 273: wanted = &stripOffsets; break;
        case 274: wanted = &orientation; break;
        case 277: wanted = &samples; break;
        case 278: wanted = &rowsPerStrip; break;
        case 279: wanted = &stripCounts; break;
        case 282: wanted = &resolutionX; break;
        case 283: wanted = &resolutionY; break;
        case 284: wanted = &planar; break;
        case 296: wanted = &resolutionUnit; break;
        case 322: wanted = &tileWidth; break;
        case 323: wanted = &tileLength; break;
        case 324: wanted = &tileOffsets; break;
        case 325: wanted = &tileCounts; break;
        default: break;
        }
        // A tag named twice leaves readers to choose; such a file is not one to trust.
        if (wanted && (wanted->present || !tiff.entry(at, wanted)))
            return false;
    }

    if (!isInteger(width) || !isInteger(height))
        return false;
    const quint32 w = tiff.integer(width, 0);
    const quint32 h = tiff.integer(height, 0);
    if (w == 0 || h == 0 || w > quint32(INT_MAX) || h > quint32(INT_MAX))
        return false;
    m_pixels = QSize(int(w), int(h));

    const auto integerOr = [&](const TiffEntry& entry, quint32 fallback, quint32* value) {
        if (!entry.present) {
            *value = fallback;
            return true;
        }
        if (!isInteger(entry))
            return false;
        *value = tiff.integer(entry, 0);
        return true;
    };
    quint32 samplesPerPixel = 1;
    quint32 planarConfig = 1;
    quint32 coding = 1;
    quint32 bitOrder = 1;
    quint32 sampleBits = 1;
    quint32 rowsPerPiece = h;
    quint32 turn = 1;
    if (integerOr(compression, 1, &coding))
        m_tiffCompression = int(coding);
    if (!integerOr(orientation, 1, &turn) || turn != 1)
        return false; // a turned image is left to the decoder, which turns it
    if (!integerOr(samples, 1, &samplesPerPixel) || !integerOr(planar, 1, &planarConfig)
        || !integerOr(compression, 1, &coding) || !integerOr(fillOrder, 1, &bitOrder)
        || !integerOr(bitsPerSample, 1, &sampleBits) || !integerOr(rowsPerStrip, h, &rowsPerPiece))
        return false;
    // Samples of differing sizes, tiles, the reversed bit order and codings other than none and
    // LZW are left to the decoder.
    if (bitsPerSample.present) {
        for (quint32 i = 1; i < bitsPerSample.count; ++i) {
            if (tiff.integer(bitsPerSample, i) != sampleBits)
                return false;
        }
    }
    if (tileOffsets.present || tileCounts.present || tileWidth.present || tileLength.present)
        return false;
    if (bitOrder != 1 || (coding != 1 && coding != 5) || samplesPerPixel == 0 || sampleBits == 0
        || (planarConfig != 1 && planarConfig != 2))
        return false;

    // The image data: strips, each inside the file, as many as the image needs, each holding
    // (or, with LZW, coding for) at least its rows.
    const quint64 planes = planarConfig == 2 ? samplesPerPixel : 1;
    const quint64 rows = std::clamp<quint64>(rowsPerPiece, 1, h);
    const quint64 stripsPerPlane = piecesAcross(h, rows);
    const quint64 rowBytes = piecesAcross(quint64(w) * sampleBits * (planarConfig == 2 ? 1 : samplesPerPixel), 8);
    if (!isInteger(stripOffsets) || !isInteger(stripCounts) || stripOffsets.count != stripCounts.count
        || stripOffsets.count < stripsPerPlane * planes)
        return false;
    LzwChecker lzw;
    for (quint32 i = 0; i < stripOffsets.count; ++i) {
        const quint64 start = tiff.integer(stripOffsets, i);
        const quint64 bytes = tiff.integer(stripCounts, i);
        if (bytes == 0 || start > quint64(size) || bytes > quint64(size) - start)
            return false;
        if (i >= stripsPerPlane * planes)
            continue; // strips past the image are never read
        const quint64 first = (i % stripsPerPlane) * rows;
        const quint64 expected = std::min<quint64>(rows, h - first) * rowBytes;
        if (coding == 1 ? bytes < expected : checkCodedData && !lzw.holds(data + start, qint64(bytes), expected))
            return false;
    }

    // The resolution as image readers report it: the rationals as single-precision numbers, per
    // inch unless the file says centimetres; no unit (1) records only an aspect ratio.
    if (resolutionX.present != resolutionY.present)
        return false;
    if (resolutionX.present) {
        if (resolutionX.type != 5 || resolutionY.type != 5 || resolutionX.count < 1 || resolutionY.count < 1)
            return false;
        quint32 unit = 2;
        if (resolutionUnit.present) {
            if (!isInteger(resolutionUnit))
                return false;
            unit = tiff.integer(resolutionUnit, 0);
        }
        const auto rational = [&](const TiffEntry& entry, float* value) {
            const quint32 numerator = tiff.u32(entry.offset);
            const quint32 denominator = tiff.u32(entry.offset + 4);
            if (denominator == 0)
                return false;
            *value = float(double(numerator) / double(denominator));
            return true;
        };
        float x = 0;
        float y = 0;
        if (!rational(resolutionX, &x) || !rational(resolutionY, &y))
            return false;
        double factor = 0;
        if (unit == 2)
            factor = 100 / 2.54;
        else if (unit == 3)
            factor = 100;
        if (factor > 0) {
            const double dpmX = x * factor;
            const double dpmY = y * factor;
            if (!(dpmX < INT_MAX / 2) || !(dpmY < INT_MAX / 2))
                return false;
            m_dpmX = qRound(dpmX);
            m_dpmY = qRound(dpmY);
        }
    }
    return true;
}
