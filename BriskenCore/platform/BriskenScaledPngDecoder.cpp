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
struct ScaledPngSource {
    const uchar* data = nullptr;
    size_t size = 0;
    size_t at = 0;
};

void readScaledPngBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<ScaledPngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->at)
        png_error(png, "the PNG data ends early");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

void quietScaledPngWarning(png_structp, png_const_charp) { }

// A damaged file is answered with none; the reason is no one's business on standard error.
[[noreturn]] void quietScaledPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Weights are whole numbers of 256ths of a source pixel (or row).
constexpr quint32 kScaledPngWhole = 256;

// How one target column gathers its source columns: a run of whole pixels between two partly
// covered ones, and the share of each (its weight over the weight of all of them).
struct ScaledPngSpan {
    int first = 0;
    int last = 0;
    float firstShare = 1.0f;
    float wholeShare = 1.0f;
    float lastShare = 1.0f;
};

quint32 scaledPngWeight(double share)
{
    return quint32(std::lround(std::clamp(share, 0.0, 1.0) * kScaledPngWhole));
}

std::vector<ScaledPngSpan> scaledPngSpans(int source, int target)
{
    std::vector<ScaledPngSpan> spans(static_cast<size_t>(target));
    const double step = double(source) / target;
    for (int x = 0; x < target; ++x) {
        const double from = x * step;
        const double to = x + 1 == target ? double(source) : std::min(double(source), (x + 1) * step);
        ScaledPngSpan& s = spans[size_t(x)];
        s.first = std::min(source - 1, int(std::floor(from)));
        s.last = std::max(s.first, std::min(source - 1, int(std::ceil(to)) - 1));
        const quint32 firstWeight = s.first == s.last ? std::max(1u, scaledPngWeight(to - from))
                                                      : scaledPngWeight(s.first + 1 - from);
        const quint32 lastWeight = s.first == s.last ? 0u : scaledPngWeight(to - s.last);
        const quint32 total = firstWeight + lastWeight + kScaledPngWhole * quint32(std::max(0, s.last - s.first - 1));
        // Shares of the weights actually given, so that one colour stays exactly that colour
        // however the shares rounded.
        const double inverse = 1.0 / std::max(1u, total);
        s.firstShare = float(firstWeight * inverse);
        s.wholeShare = float(kScaledPngWhole * inverse);
        s.lastShare = float(lastWeight * inverse);
    }
    return spans;
}

// The rows of the source, `channels` bytes a pixel (grey, grey and alpha, RGB or RGBA, as the
// file has them), are summed down into one row of whole numbers until a target row is complete;
// that row is then gathered across into the target. Summing down first leaves the uneven work
// across to once a target row rather than once a source row.
class ScaledPngRows {
public:
    ScaledPngRows(int width, int height, int channels, bool alpha, QImage& out)
        : width_(width)
        , height_(height)
        , channels_(channels)
        , alpha_(alpha)
        , out_(out)
        , spans_(scaledPngSpans(width, out.width()))
        , down_(size_t(width) * size_t(channels), 0u)
        , means_(down_.size())
        , rowStep_(double(height) / out.height())
        , rowEnd_(out.height() == 1 ? double(height) : rowStep_)
    {
    }

    // The largest vertical step whose sums stay within 32 bits: 255 x 256 x (rows + 1).
    static constexpr double kMaxRowStep = 65000.0;

    // The next source row, in the file's own order of channels; premultiplied here when it has
    // alpha, as the image that holds the result is.
    void addRow(uchar* row)
    {
        if (alpha_)
            premultiply(row);
        const size_t count = down_.size();
        quint32* __restrict sums = down_.data();
        const uchar* __restrict bytes = row;
        const double bottom = double(row_ + 1);
        if (bottom < rowEnd_ - 1e-9) {
            // Wholly inside the target row.
            for (size_t k = 0; k < count; ++k)
                sums[k] += quint32(bytes[k]) * kScaledPngWhole;
            weightDown_ += kScaledPngWhole;
        } else {
            // The part above the target row's end completes it; the rest starts the next.
            const quint32 inside = scaledPngWeight(rowEnd_ - row_);
            for (size_t k = 0; k < count; ++k)
                sums[k] += quint32(bytes[k]) * inside;
            weightDown_ += inside;
            finishTargetRow();
            const quint32 rest = kScaledPngWhole - inside;
            if (rest == 0) {
                std::fill(down_.begin(), down_.end(), 0u);
            } else {
                for (size_t k = 0; k < count; ++k)
                    sums[k] = quint32(bytes[k]) * rest;
            }
            weightDown_ = rest;
        }
        ++row_;
    }

    // Rows the source did not reach (none for a whole file) are written from what there is.
    void finish()
    {
        while (target_ < out_.height())
            finishTargetRow();
    }

private:
    void premultiply(uchar* row) const
    {
        const int a = channels_ - 1;
        for (int x = 0; x < width_; ++x) {
            uchar* p = row + x * channels_;
            const int alpha = p[a];
            if (alpha == 255)
                continue;
            for (int c = 0; c < a; ++c)
                p[c] = uchar((p[c] * alpha + 127) / 255);
        }
    }

    void finishTargetRow()
    {
        if (target_ >= out_.height())
            return;
        // The sums down, as the mean of the rows they gathered.
        const float down = 1.0f / float(std::max(1u, weightDown_));
        const size_t count = down_.size();
        const quint32* __restrict sums = down_.data();
        float* __restrict means = means_.data();
        for (size_t k = 0; k < count; ++k)
            means[k] = float(sums[k]) * down;
        auto* line = reinterpret_cast<QRgb*>(out_.scanLine(target_));
        switch (channels_) {
        case 1: gatherAcross<1>(line); break;
        case 2: gatherAcross<2>(line); break;
        case 3: gatherAcross<3>(line); break;
        default: gatherAcross<4>(line); break;
        }
        ++target_;
        rowEnd_ = target_ + 1 >= out_.height() ? double(height_) : (target_ + 1) * rowStep_;
    }

    template <int C>
    void gatherAcross(QRgb* line) const
    {
        const float* means = means_.data();
        const int targetWidth = out_.width();
        for (int x = 0; x < targetWidth; ++x) {
            const ScaledPngSpan& s = spans_[size_t(x)];
            float across[C];
            for (int c = 0; c < C; ++c)
                across[c] = means[s.first * C + c] * s.firstShare;
            if (s.last > s.first) {
                float whole[C] = {};
                for (int i = s.first + 1; i < s.last; ++i)
                    for (int c = 0; c < C; ++c)
                        whole[c] += means[i * C + c];
                for (int c = 0; c < C; ++c)
                    across[c] += whole[c] * s.wholeShare + means[s.last * C + c] * s.lastShare;
            }
            // Shares that add up to one keep the mean within 0..255 but for rounding.
            int v[C];
            for (int c = 0; c < C; ++c)
                v[c] = std::min(int(across[c] + 0.5f), 255);
            if constexpr (C == 1) {
                line[x] = qRgb(v[0], v[0], v[0]);
            } else if constexpr (C == 2) {
                const int grey = std::min(v[0], v[1]);
                line[x] = qRgba(grey, grey, grey, v[1]);
            } else if constexpr (C == 3) {
                line[x] = qRgb(v[0], v[1], v[2]);
            } else {
                line[x] = qRgba(std::min(v[0], v[3]), std::min(v[1], v[3]), std::min(v[2], v[3]), v[3]);
            }
        }
    }

    const int width_;
    const int height_;
    const int channels_;
    const bool alpha_;
    QImage& out_;
    const std::vector<ScaledPngSpan> spans_;
    std::vector<quint32> down_;
    std::vector<float> means_;
    quint32 weightDown_ = 0;
    const double rowStep_;
    double rowEnd_;
    int row_ = 0;
    int target_ = 0;
};

// Rows libpng inflates at a time: few enough to stay in the cache, many enough that the jump
// buffer is set once in a while rather than for every row.
constexpr int kScaledPngBatchRows = 16;

// Reads `count` rows into `rows` (one after another, `rowBytes` apart); false when libpng
// reported an error. Runs where setjmp is called, so it holds no object with a destructor.
bool readScaledPngRows(png_structp png, uchar* rows, size_t rowBytes, int count)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (int i = 0; i < count; ++i)
        png_read_row(png, rows + size_t(i) * rowBytes, nullptr);
    return true;
}

// The header of a PNG this reads (see the class): its size, its channels once palettes and
// small depths are expanded, whether it has transparency, and whether it is one to decode here.
struct ScaledPngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int channels = 0;
    bool alpha = false;
    bool readable = false;
};

bool readScaledPngHeader(png_structp png, png_infop info, ScaledPngHeader& header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &header.width, &header.height, &depth, &colour, &interlace, nullptr, nullptr);
    // Rows of an interlaced file come whole only in the last pass; an orientation chunk turns
    // the picture.
    header.readable = interlace == PNG_INTERLACE_NONE && !png_get_valid(png, info, PNG_INFO_eXIf);
    if (!header.readable)
        return true;
    // Every kind of pixel becomes 8 bits a channel, in the channels the file has (a palette
    // becomes RGB, with alpha where it has transparency); grey stays grey, as widening it to
    // colour for every source pixel would cost more than the decoding.
    png_set_expand(png);
    png_set_strip_16(png);
    png_read_update_info(png, info);
    header.channels = png_get_channels(png, info);
    header.alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0;
    return header.channels >= 1 && header.channels <= 4 && png_get_bit_depth(png, info) == 8 &&
           png_get_rowbytes(png, info) == size_t(header.width) * size_t(header.channels);
}

// The reading of one PNG: libpng's structures, freed however the reading ends.
class ScaledPngReading {
public:
    explicit ScaledPngReading(const QByteArray& bytes)
    {
        source_.data = reinterpret_cast<const uchar*>(bytes.constData());
        source_.size = size_t(bytes.size());
        if (bytes.size() < 8 || png_sig_cmp(source_.data, 0, 8) != 0)
            return;
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietScaledPngError, quietScaledPngWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
        if (!info_)
            return;
        // Every chunk's CRC is checked, and covers each byte of the image data, so the second
        // checksum zlib keeps over the same bytes adds nothing but its cost (a tenth of the
        // decoding).
        png_set_option(png_, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        png_set_read_fn(png_, &source_, readScaledPngBytes);
        ok_ = readScaledPngHeader(png_, info_, header_) && header_.readable && header_.width > 0 && header_.height > 0;
    }
    ~ScaledPngReading() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    ScaledPngReading(const ScaledPngReading&) = delete;
    ScaledPngReading& operator=(const ScaledPngReading&) = delete;

    bool ok() const { return ok_; }
    const ScaledPngHeader& header() const { return header_; }
    png_structp png() const { return png_; }

private:
    ScaledPngSource source_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    ScaledPngHeader header_;
    bool ok_ = false;
};

} // namespace

std::optional<QSize> BriskenScaledPngDecoder::pixelSize(const QByteArray& png)
{
    const ScaledPngReading reading(png);
    if (!reading.ok() || reading.header().width > INT_MAX || reading.header().height > INT_MAX)
        return std::nullopt;
    return QSize(int(reading.header().width), int(reading.header().height));
}

std::optional<QImage> BriskenScaledPngDecoder::decodedAtSize(const QByteArray& png, const QSize& size)
{
    const ScaledPngReading reading(png);
    if (!reading.ok() || size.isEmpty())
        return std::nullopt;
    const ScaledPngHeader& header = reading.header();
    if (header.width > INT_MAX || header.height > INT_MAX || qint64(size.width()) > qint64(header.width) ||
        qint64(size.height()) > qint64(header.height))
        return std::nullopt;
    if (double(header.height) / size.height() > ScaledPngRows::kMaxRowStep)
        return std::nullopt;
    // The same ceiling the image reader keeps for a whole decoding: the time a file can ask for
    // stays bounded by what would be refused anyway.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limit > 0 && qint64(header.width) * qint64(header.height) * 4 > limit)
        return std::nullopt;
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return std::nullopt;
    const int height = int(header.height);
    const size_t rowBytes = size_t(header.width) * size_t(header.channels);
    std::vector<uchar> batch(rowBytes * kScaledPngBatchRows);
    ScaledPngRows rows(int(header.width), height, header.channels, header.alpha, out);
    for (int r = 0; r < height; r += kScaledPngBatchRows) {
        const int count = std::min(kScaledPngBatchRows, height - r);
        if (!readScaledPngRows(reading.png(), batch.data(), rowBytes, count))
            return std::nullopt;
        for (int i = 0; i < count; ++i)
            rows.addRow(batch.data() + size_t(i) * rowBytes);
    }
    rows.finish();
    return out;
}
