#include "BriskenScaledPngDecoder.h"

#include <QImageReader>

#include <png.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

// The bytes libpng reads from, with how far it got.
struct PngSource {
    const uchar* data = nullptr;
    size_t size = 0;
    size_t at = 0;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->at)
        png_error(png, "the PNG data ends early");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

void quietPngWarning(png_structp, png_const_charp) { }

// A damaged file is answered with none; the reason is no one's business on standard error.
[[noreturn]] void quietPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// How one target column gathers its source columns: a run of whole pixels between two partly
// covered ones, with the share of each end (in the source's pixel units).
struct ScaledColumn {
    int first = 0;
    int last = 0;
    // The shares of the two ends in 256ths of a pixel (one end alone: its share).
    quint32 firstWeight = 256;
    quint32 lastWeight = 256;
};

std::vector<ScaledColumn> scaledColumns(int source, int target)
{
    std::vector<ScaledColumn> columns(static_cast<size_t>(target));
    const double step = double(source) / target;
    for (int x = 0; x < target; ++x) {
        const double from = x * step;
        const double to = std::min(double(source), (x + 1) * step);
        ScaledColumn& c = columns[size_t(x)];
        c.first = std::min(source - 1, int(std::floor(from)));
        c.last = std::max(c.first, std::min(source - 1, int(std::ceil(to)) - 1));
        const auto weight = [](double share) { return quint32(std::lround(std::clamp(share, 0.0, 1.0) * 256)); };
        if (c.first == c.last) {
            c.firstWeight = c.lastWeight = weight(to - from);
        } else {
            c.firstWeight = weight(c.first + 1 - from);
            c.lastWeight = weight(to - c.last);
        }
    }
    return columns;
}

// Everything the decoding keeps across the jump that libpng's errors take; plain data only, so
// that nothing needs destroying when it is taken.
struct PngScaling {
    int width = 0;
    int height = 0;
    int targetWidth = 0;
    int targetHeight = 0;
    bool alpha = false;
    const ScaledColumn* columns = nullptr;
    uchar* row = nullptr;        // one source row, B G R A per pixel
    float* across = nullptr;     // one source row averaged across, 4 per target pixel
    float* gathered = nullptr;   // the target row being gathered, 4 per target pixel
    QImage* out = nullptr;
};

void writeGatheredRow(const PngScaling& s, int y, float area)
{
    auto* line = reinterpret_cast<QRgb*>(s.out->scanLine(y));
    const float scale = 1.0f / area;
    for (int x = 0; x < s.targetWidth; ++x) {
        const float* p = s.gathered + 4 * x;
        const auto channel = [&](int c) { return std::clamp(int(p[c] * scale + 0.5f), 0, 255); };
        const int a = channel(3);
        line[x] = qRgba(std::min(channel(2), a), std::min(channel(1), a), std::min(channel(0), a), a);
    }
}

// The decoding proper; false when libpng reported an error. Runs where setjmp was called, so it
// holds no object with a destructor.
bool decodeScaledRows(png_structp png, PngScaling& s)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const double rowStep = double(s.height) / s.targetHeight;
    const float area = float(double(s.width) / s.targetWidth * rowStep);
    const size_t floats = size_t(s.targetWidth) * 4;
    std::fill(s.gathered, s.gathered + floats, 0.0f);
    int y = 0;
    double rowEnd = rowStep;
    for (int r = 0; r < s.height; ++r) {
        png_read_row(png, s.row, nullptr);
        if (s.alpha) {
            // Premultiplied before averaging, as the image that holds them is.
            for (int x = 0; x < s.width; ++x) {
                uchar* p = s.row + 4 * x;
                const int a = p[3];
                if (a != 255) {
                    p[0] = uchar((p[0] * a + 127) / 255);
                    p[1] = uchar((p[1] * a + 127) / 255);
                    p[2] = uchar((p[2] * a + 127) / 255);
                }
            }
        }
        // Across in whole numbers: blue and red, green and alpha each in two 32-bit lanes of one
        // 64-bit sum, every source pixel weighed in 256ths.
        const auto* pixels = reinterpret_cast<const quint32*>(s.row);
        for (int x = 0; x < s.targetWidth; ++x) {
            const ScaledColumn& c = s.columns[x];
            const auto blueAndRed = [](quint32 p) { return (quint64(p & 0xff0000u) << 16) | (p & 0xffu); };
            const auto greenAndAlpha = [](quint32 p) { return (quint64(p & 0xff000000u) << 8) | ((p >> 8) & 0xffu); };
            quint64 blueRed = 0, greenAlpha = 0;
            for (int i = c.first + 1; i < c.last; ++i) {
                blueRed += blueAndRed(pixels[i]);
                greenAlpha += greenAndAlpha(pixels[i]);
            }
            blueRed *= 256;
            greenAlpha *= 256;
            blueRed += blueAndRed(pixels[c.first]) * c.firstWeight;
            greenAlpha += greenAndAlpha(pixels[c.first]) * c.firstWeight;
            if (c.last > c.first) {
                blueRed += blueAndRed(pixels[c.last]) * c.lastWeight;
                greenAlpha += greenAndAlpha(pixels[c.last]) * c.lastWeight;
            }
            float* out = s.across + 4 * x;
            out[0] = float(blueRed & 0xffffffffu) * (1.0f / 256);
            out[1] = float(greenAlpha & 0xffffffffu) * (1.0f / 256);
            out[2] = float(blueRed >> 32) * (1.0f / 256);
            out[3] = float(greenAlpha >> 32) * (1.0f / 256);
        }
        // This source row covers [r, r + 1): what lies in the current target row goes there,
        // the rest (a row's step is at least one source row) starts the next.
        const double top = r, bottom = r + 1.0;
        const float inside = float(std::min(bottom, rowEnd) - top);
        for (size_t k = 0; k < floats; ++k)
            s.gathered[k] += s.across[k] * inside;
        if (bottom >= rowEnd - 1e-9 && y < s.targetHeight) {
            writeGatheredRow(s, y, area);
            ++y;
            rowEnd = std::min(double(s.height), (y + 1) * rowStep);
            const float rest = float(std::max(0.0, bottom - y * rowStep));
            for (size_t k = 0; k < floats; ++k)
                s.gathered[k] = s.across[k] * (y < s.targetHeight ? rest : 0.0f);
        }
    }
    while (y < s.targetHeight)
        writeGatheredRow(s, y++, area);
    return true;
}

// The header of a PNG this reads (see the class): its size, whether it has transparency, and
// whether it is one to decode here at all.
struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool alpha = false;
    bool readable = false;
};

bool readPngHeader(png_structp png, png_infop info, PngHeader& header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &header.width, &header.height, &depth, &colour, &interlace, nullptr, nullptr);
    header.alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // Rows of an interlaced file come whole only in the last pass; an orientation chunk turns
    // the picture.
    header.readable = interlace == PNG_INTERLACE_NONE && !png_get_valid(png, info, PNG_INFO_eXIf);
    if (!header.readable)
        return true;
    // Every kind of pixel becomes 8-bit B G R A.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t(header.width) * 4;
}

// The reading of one PNG: libpng's structures, freed however the reading ends.
class PngReading {
public:
    explicit PngReading(const QByteArray& bytes)
    {
        source_.data = reinterpret_cast<const uchar*>(bytes.constData());
        source_.size = size_t(bytes.size());
        if (bytes.size() < 8 || png_sig_cmp(source_.data, 0, 8) != 0)
            return;
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietPngError, quietPngWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
        if (!info_)
            return;
        png_set_read_fn(png_, &source_, readPngBytes);
        ok_ = readPngHeader(png_, info_, header_) && header_.readable && header_.width > 0 && header_.height > 0;
    }
    ~PngReading() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    PngReading(const PngReading&) = delete;
    PngReading& operator=(const PngReading&) = delete;

    bool ok() const { return ok_; }
    const PngHeader& header() const { return header_; }
    png_structp png() const { return png_; }

private:
    PngSource source_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    PngHeader header_;
    bool ok_ = false;
};

} // namespace

std::optional<QSize> BriskenScaledPngDecoder::pixelSize(const QByteArray& png)
{
    const PngReading reading(png);
    if (!reading.ok() || reading.header().width > INT_MAX || reading.header().height > INT_MAX)
        return std::nullopt;
    return QSize(int(reading.header().width), int(reading.header().height));
}

std::optional<QImage> BriskenScaledPngDecoder::decodedAtSize(const QByteArray& png, const QSize& size)
{
    const PngReading reading(png);
    if (!reading.ok() || size.isEmpty())
        return std::nullopt;
    const PngHeader& header = reading.header();
    if (header.width > INT_MAX || header.height > INT_MAX || qint64(size.width()) > qint64(header.width) ||
        qint64(size.height()) > qint64(header.height))
        return std::nullopt;
    // The same ceiling the image reader keeps for a whole decoding: the time a file can ask for
    // stays bounded by what would be refused anyway.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limit > 0 && qint64(header.width) * qint64(header.height) * 4 > limit)
        return std::nullopt;
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return std::nullopt;
    const std::vector<ScaledColumn> columns = scaledColumns(int(header.width), size.width());
    std::vector<uchar> row(size_t(header.width) * 4);
    std::vector<float> across(size_t(size.width()) * 4), gathered(size_t(size.width()) * 4);
    PngScaling scaling;
    scaling.width = int(header.width);
    scaling.height = int(header.height);
    scaling.targetWidth = size.width();
    scaling.targetHeight = size.height();
    scaling.alpha = header.alpha;
    scaling.columns = columns.data();
    scaling.row = row.data();
    scaling.across = across.data();
    scaling.gathered = gathered.data();
    scaling.out = &out;
    if (!decodeScaledRows(reading.png(), scaling))
        return std::nullopt;
    return out;
}
