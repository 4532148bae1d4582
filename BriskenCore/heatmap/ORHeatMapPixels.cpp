/*
 * Turns heat-map rasters into images fit for display: it converts colours to premultiplied pixel
 * words and back, blurs, hardens edges and snaps colours to a palette. heatmapImageWithImage
 * drives the work: it scales the input to the target size, blurs it with a radius taken from the
 * enlargement, then cuts the soft edge with a mask or pulls the colours back to the palette. The
 * free pixel functions work on flat arrays, so they serve an image's pixels as well as plain
 * vectors. They expect premultiplied input, with each colour channel no larger than alpha.
 * Failures are reported by a null image, an empty mask or the unchanged input.
 */
#include "ORHeatMapPixels.h"

#include <QPainter>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <unordered_set>

// The image format fixes the order of the bytes in memory, while the pixel functions handle whole
// words. The casts between the two keep the channels in place only on a little-endian machine.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "heat-map pixel words are read as R, G, B, A bytes");

namespace {

// Halves round away from zero and the result is forced into a byte: 127.5 gives 128, -3 gives 0
// and 300 gives 255.
int roundClamp(double value)
{
    const long rounded = std::lround(value);
    return int(std::clamp<long>(rounded, 0, 255));
}

// Runs body(first, last) over [0, count) split between a few threads; small jobs stay on the
// calling thread.
template <class Body>
void parallelRanges(int count, Body body)
{
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // thread.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    if (count < 64 || threads == 1) {
        body(0, count);
        return;
    }
    std::vector<std::thread> workers;
    // Rounded up so that the chunks cover the whole range. With count 100 and 8 threads the chunk
    // is 13: the workers start at 13, 26 and so on up to 91, and the last one is cut off at 100.
    const int chunk = (count + threads - 1) / threads;
    for (int start = chunk; start < count; start += chunk)
        workers.emplace_back([=] { body(start, std::min(count, start + chunk)); });
    // The calling thread takes the first chunk itself, then joins the workers. The joins must come
    // before returning, because the bodies passed in hold references to the caller's locals.
    // Bodies run at the same time, so each may write only inside its own range.
    body(0, std::min(count, chunk));
    for (auto& worker : workers)
        worker.join();
}

// Three box blurs approximate a Gaussian of standard deviation sigma (the sizes of the boxes
// after the usual ideal-average derivation); each pass clamps at the edges, which extends the
// edge pixels outward.
std::vector<int> boxSizesForGauss(double sigma, int n)
{
    // Width that n equal boxes would need to give the wanted variance. It is seldom an odd
    // integer, so the two nearest odd widths are mixed. For sigma 2 and n 3 it is sqrt(17), about
    // 4.12, which gives lower 3 and upper 5; mIdeal is 1.5, m rounds to 2, and the sizes are 3, 3,
    // 5.
    const double ideal = std::sqrt((12.0 * sigma * sigma / n) + 1.0);
    int lower = int(std::floor(ideal));
    // Boxes must be odd to have a centre pixel; an even width would shift the image by half a
    // pixel. The ideal is at least 1, so lower never drops below 1.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double mIdeal = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4.0);
    const int m = int(std::lround(mIdeal));
    std::vector<int> sizes;
    for (int i = 0; i < n; ++i)
        sizes.push_back(i < m ? lower : upper);
    return sizes;
}

// One box pass over rows (horizontal) of a 4-channel float plane, radius r, edges clamped.
void boxRows(const std::vector<float>& source, std::vector<float>& target, int width, int height, int radius)
{
    // A box of one pixel changes nothing, but the result must still land in target, because the
    // next pass reads from there.
    if (radius <= 0) {
        target = source;
        return;
    }
    const float scale = 1.0f / float(2 * radius + 1);
    parallelRanges(height, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const float* row = source.data() + size_t(y) * width * 4;
            float* out = target.data() + size_t(y) * width * 4;
            for (int c = 0; c < 4; ++c) {
                // Columns outside the row read the nearest edge pixel, so the window always holds
                // 2 * radius + 1 samples and a single scale fits them all.
                auto at = [&](int x) { return row[size_t(std::clamp(x, 0, width - 1)) * 4 + c]; };
                // Running sum: it is filled once for the window around x = 0, then each step adds
                // the sample entering on the right and drops the one leaving on the left. The cost
                // per pixel therefore doesn't grow with the radius.
                float sum = 0;
                for (int x = -radius; x <= radius; ++x)
                    sum += at(x);
                for (int x = 0; x < width; ++x) {
                    out[size_t(x) * 4 + c] = sum * scale;
                    sum += at(x + radius + 1) - at(x - radius);
                }
            }
        }
    });
}

// Vertical counterpart of boxRows. The work is split by columns, so each thread owns the running
// sums of its own columns and writes to separate elements of target.
void boxColumns(const std::vector<float>& source, std::vector<float>& target, int width, int height, int radius)
{
    if (radius <= 0) {
        target = source;
        return;
    }
    const float scale = 1.0f / float(2 * radius + 1);
    parallelRanges(width, [&](int first, int last) {
        // One sum per column and channel, indexed from this thread's first column. All of them
        // advance together, one row at a time.
        std::vector<float> sums(size_t(last - first) * 4);
        auto at = [&](int x, int y, int c) {
            return source[(size_t(std::clamp(y, 0, height - 1)) * width + x) * 4 + c];
        };
        for (int x = first; x < last; ++x)
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                for (int y = -radius; y <= radius; ++y)
                    sum += at(x, y, c);
                sums[size_t(x - first) * 4 + c] = sum;
            }
        // Row by row so that the reads stay within a few cache lines per step.
        for (int y = 0; y < height; ++y) {
            for (int x = first; x < last; ++x) {
                float* sum = &sums[size_t(x - first) * 4];
                float* out = &target[(size_t(y) * width + x) * 4];
                for (int c = 0; c < 4; ++c) {
                    // Written before the sum slides on, since at this point it still describes the
                    // window centred on y.
                    out[c] = sum[c] * scale;
                    sum[c] += at(x, y + radius + 1, c) - at(x, y - radius, c);
                }
            }
        }
    });
}

// The image drawn into a bitmap of `pixels` with the copy operation: Qt's own scaler, which is
// much quicker than a transformed blit through a painter.
QImage drawScaled(const QImage& image, const QSize& pixels, bool smooth)
{
    // With equal sizes there is no resampling, so the pixel values survive except for the format
    // conversion. A failed scale or conversion yields a null image, which callers test for.
    QImage scaled = image.size() == pixels
        ? image
        : image.scaled(pixels, Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    scaled = scaled.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // A private copy: callers write into the pixels.
    scaled.detach();
    return scaled;
}

ORHeatMapPixel* pixelsOf(QImage& image)
{
    // bits() detaches an image that shares its data, so writes don't reach other copies. Rows of
    // four-byte pixels need no padding, which lets callers treat the result as one flat array of
    // width * height words. The pointer is good only until the image is reassigned or destroyed.
    return reinterpret_cast<ORHeatMapPixel*>(image.bits());
}

} // namespace

// ---- pixel functions

int ORHeatMapUnpremultiply(int channel, int alpha)
{
    // A transparent pixel has no colour to recover, and this also avoids dividing by zero.
    // Otherwise channel 100 at alpha 200 gives 127.5, rounded to 128; the cap covers a channel
    // larger than its alpha.
    if (alpha <= 0)
        return 0;
    return std::min(255, int(std::lround(double(channel) * 255.0 / double(alpha))));
}

int ORHeatMapPremultiply(int channel, int alpha)
{
    return roundClamp(double(channel) * double(alpha) / 255.0);
}

ORHeatMapPixel ORHeatMapPixelFromColor(const QColor& color, double alphaFactor)
{
    // An invalid colour becomes the fully transparent word.
    if (!color.isValid())
        return 0;
    const QColor rgb = color.spec() == QColor::Rgb ? color : color.toRgb();
    // The factor multiplies the colour's own alpha. Channels are scaled by this unrounded value,
    // so rounding happens once: opaque white with factor 0.5 gives 128 in all four channels.
    const double a = std::clamp(alphaFactor * rgb.alphaF(), 0.0, 1.0);
    return ORHeatMapPixelMake(roundClamp(255.0 * rgb.redF() * a), roundClamp(255.0 * rgb.greenF() * a),
                              roundClamp(255.0 * rgb.blueF() * a), roundClamp(255.0 * a));
}

ORHeatMapPixel ORHeatMapBlendPixelSourceOver(ORHeatMapPixel destination, ORHeatMapPixel source)
{
    // The source is already premultiplied, so its channels are added as they are and only the
    // destination is scaled by what the source lets through. Red 100 at alpha 128 over opaque red
    // 200 gives 200 * 0.498 + 100, rounded to 200, with alpha 255.
    const double s = ORHeatMapPixelAlpha(source) / 255.0;
    const double keep = 1.0 - s;
    const int alpha = roundClamp((ORHeatMapPixelAlpha(destination) / 255.0 * keep + s) * 255.0);
    return ORHeatMapPixelMake(roundClamp(ORHeatMapPixelRed(destination) * keep + ORHeatMapPixelRed(source)),
                              roundClamp(ORHeatMapPixelGreen(destination) * keep + ORHeatMapPixelGreen(source)),
                              roundClamp(ORHeatMapPixelBlue(destination) * keep + ORHeatMapPixelBlue(source)), alpha);
}

// Builds a hard mask of 0 or 255 by cutting at half the largest alpha found, so a faint image
// still keeps a shape. An empty result means there is nothing to cover: no pixels, or all of them
// transparent.
std::vector<std::uint8_t> ORHeatMapCopyBoundaryAlphaMask(const ORHeatMapPixel* pixels, size_t count)
{
    if (!pixels || count == 0)
        return {};
    int largest = 0;
    for (size_t i = 0; i < count; ++i)
        largest = std::max(largest, ORHeatMapPixelAlpha(pixels[i]));
    if (largest == 0)
        return {};
    // With a largest alpha of 255 the threshold is 127. A largest alpha of 1 needs its own case,
    // as halving gives 0 and would mark even transparent pixels as covered.
    const int threshold = largest == 1 ? 1 : largest / 2;
    std::vector<std::uint8_t> mask(count);
    for (size_t i = 0; i < count; ++i)
        mask[i] = ORHeatMapPixelAlpha(pixels[i]) >= threshold ? 255 : 0;
    return mask;
}

namespace {
// Goes through the straight colour so that the hue survives the change of alpha: red 50 at alpha
// 100 is straight 128, and becomes 128 at alpha 255.
ORHeatMapPixel withAlpha(ORHeatMapPixel pixel, int alpha)
{
    const int a = ORHeatMapPixelAlpha(pixel);
    return ORHeatMapPixelMake(ORHeatMapPremultiply(ORHeatMapUnpremultiply(ORHeatMapPixelRed(pixel), a), alpha),
                              ORHeatMapPremultiply(ORHeatMapUnpremultiply(ORHeatMapPixelGreen(pixel), a), alpha),
                              ORHeatMapPremultiply(ORHeatMapUnpremultiply(ORHeatMapPixelBlue(pixel), a), alpha),
                              alpha);
}
} // namespace

// The mask value becomes the new alpha rather than multiplying the old one, so a 255 entry makes a
// half-transparent pixel opaque. Pixels with a mask below 3, or with no alpha of their own, are
// cleared. The mask must hold count entries.
void ORHeatMapApplyAlphaMask(ORHeatMapPixel* pixels, size_t count, const std::uint8_t* mask)
{
    if (!pixels || !mask || count == 0)
        return;
    for (size_t i = 0; i < count; ++i) {
        if (mask[i] >= 3 && ORHeatMapPixelAlpha(pixels[i]) >= 1)
            pixels[i] = withAlpha(pixels[i], mask[i]);
        else
            pixels[i] = 0;
    }
}

void ORHeatMapSnapPixelsToPalette(ORHeatMapPixel* pixels, size_t count, const ORHeatMapPixel* palette,
                                  size_t paletteCount, const std::uint8_t* mask)
{
    // Without a palette the pixels stay as they are. That differs from a palette holding only
    // transparent entries, which clears them all further down.
    if (!pixels || count == 0 || !palette || paletteCount == 0)
        return;
    // Palette colour in straight form, so that distances compare hue and brightness without the
    // influence of alpha.
    struct Entry {
        int r, g, b, a;
        ORHeatMapPixel pixel;
    };
    std::vector<Entry> entries;
    for (size_t k = 0; k < paletteCount; ++k) {
        const ORHeatMapPixel p = palette[k];
        const int a = ORHeatMapPixelAlpha(p);
        if (a >= 1)
            entries.push_back({ ORHeatMapUnpremultiply(ORHeatMapPixelRed(p), a),
                                ORHeatMapUnpremultiply(ORHeatMapPixelGreen(p), a),
                                ORHeatMapUnpremultiply(ORHeatMapPixelBlue(p), a), a, p });
    }
    ORHeatMapPixel lastIn = 0;
    ORHeatMapPixel lastOut = 0;
    bool haveLast = false;
    for (size_t i = 0; i < count; ++i) {
        const ORHeatMapPixel p = pixels[i];
        const int alpha = ORHeatMapPixelAlpha(p);
        // With a mask, the mask alone decides coverage and the palette entry supplies the alpha.
        // Without one, the pixel's own alpha does both jobs.
        const int gate = mask ? mask[i] : alpha;
        if (gate < 3 || alpha == 0 || entries.empty()) {
            pixels[i] = 0;
            continue;
        }
        // Neighbouring pixels repeat; the answer depends only on the pixel and the gate.
        const ORHeatMapPixel key = p;
        // Tested after the gate, so a stored result is reused only for pixels that are to be kept.
        if (haveLast && key == lastIn) {
            pixels[i] = lastOut;
            continue;
        }
        const int r = ORHeatMapUnpremultiply(ORHeatMapPixelRed(p), alpha);
        const int g = ORHeatMapUnpremultiply(ORHeatMapPixelGreen(p), alpha);
        const int b = ORHeatMapUnpremultiply(ORHeatMapPixelBlue(p), alpha);
        const Entry* best = nullptr;
        long bestDistance = std::numeric_limits<long>::max();
        for (const auto& entry : entries) {
            const long d = long(r - entry.r) * (r - entry.r) + long(g - entry.g) * (g - entry.g) +
                           long(b - entry.b) * (b - entry.b);
            // Strictly smaller, so the earlier palette entry wins a tie. Entries isn't empty here,
            // so best is always set.
            if (d < bestDistance) {
                bestDistance = d;
                best = &entry;
            }
        }
        const int newAlpha = mask ? best->a : alpha;
        const ORHeatMapPixel out = ORHeatMapPixelMake(ORHeatMapPremultiply(best->r, newAlpha),
                                                      ORHeatMapPremultiply(best->g, newAlpha),
                                                      ORHeatMapPremultiply(best->b, newAlpha), newAlpha);
        pixels[i] = out;
        lastIn = key;
        lastOut = out;
        haveLast = true;
    }
}

// Distinct non-zero words in order of first appearance: A, A, B, 0, A gives A, B. Comparing with
// the previous word spares a set lookup for runs of one colour.
std::vector<ORHeatMapPixel> ORHeatMapCopyUsedColors(const ORHeatMapPixel* pixels, size_t count)
{
    std::vector<ORHeatMapPixel> used;
    if (!pixels)
        return used;
    std::unordered_set<ORHeatMapPixel> seen;
    ORHeatMapPixel last = 0;
    for (size_t i = 0; i < count; ++i) {
        const ORHeatMapPixel p = pixels[i];
        if (p == 0 || p == last)
            continue;
        last = p;
        if (seen.insert(p).second)
            used.push_back(p);
    }
    return used;
}

// ---- image operations

QImage ORHeatMapImageProcessing::imageWithPixelsData(std::vector<ORHeatMapPixel>&& pixels, int width, int height)
{
    // Checked before the move, so on a size mismatch the caller's vector keeps its contents.
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height))
        return QImage();
    // The image uses the vector's memory directly instead of copying it. The vector lives on the
    // heap until the cleanup function deletes it, when the last image sharing the buffer lets go.
    auto* owned = new std::vector<ORHeatMapPixel>(std::move(pixels));
    return QImage(reinterpret_cast<uchar*>(owned->data()), width, height, width * 4,
                  QImage::Format_RGBA8888_Premultiplied,
                  [](void* data) { delete static_cast<std::vector<ORHeatMapPixel>*>(data); }, owned);
}

QImage ORHeatMapImageProcessing::toPixelFormat(const QImage& image)
{
    if (image.format() == QImage::Format_RGBA8888_Premultiplied)
        return image;
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

QImage ORHeatMapImageProcessing::heatmapImageBySnappingTransparentBoundary(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return image;
    QImage canvas = drawScaled(image, image.size(), false);
    if (canvas.isNull())
        return image;
    const size_t count = size_t(canvas.width()) * canvas.height();
    const auto mask = ORHeatMapCopyBoundaryAlphaMask(pixelsOf(canvas), count);
    // A wholly transparent image has no boundary to cut, so the converted copy goes back as it is.
    if (mask.empty())
        return canvas;
    ORHeatMapApplyAlphaMask(pixelsOf(canvas), count, mask.data());
    return canvas;
}

QImage ORHeatMapImageProcessing::newBlurredHeatmapImage(const QImage& image, int width, int height, double blurRadius)
{
    // Written as a negation so that a NaN radius is refused too.
    if (image.isNull() || width <= 0 || height <= 0 || !(blurRadius > 0))
        return QImage();
    QImage source = toPixelFormat(image);
    if (source.size() != QSize(width, height))
        source = drawScaled(source, QSize(width, height), true);
    const int w = width;
    const int h = height;
    // Floats carry the fractions through all the passes, so rounding to bytes happens once at the
    // end. Blurring premultiplied values keeps transparent pixels from tinting their neighbours,
    // as they add no colour.
    std::vector<float> plane(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const uchar* row = source.constScanLine(y);
        float* out = plane.data() + size_t(y) * w * 4;
        for (int i = 0; i < w * 4; ++i)
            out[i] = row[i];
    }
    std::vector<float> scratch(plane.size());
    // The radius serves as the Gaussian's standard deviation. Each round goes from plane to
    // scratch and back, so the result is always in plane.
    for (int box : boxSizesForGauss(blurRadius, 3)) {
        const int radius = (box - 1) / 2;
        boxRows(plane, scratch, w, h, radius);
        boxColumns(scratch, plane, w, h, radius);
    }
    QImage result(w, h, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < h; ++y) {
        uchar* row = result.scanLine(y);
        const float* in = plane.data() + size_t(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            const int a = roundClamp(in[x * 4 + 3]);
            // Keep the premultiplied invariant after rounding.
            for (int c = 0; c < 3; ++c)
                row[x * 4 + c] = uchar(std::min(a, roundClamp(in[x * 4 + c])));
            row[x * 4 + 3] = uchar(a);
        }
    }
    return result;
}

double ORHeatMapImageProcessing::smoothingScale(const QSizeF& imageSize, const QSizeF& targetSize)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return 1.0;
    // The larger of the two enlargements, never below 1: 100x50 shown at 400x100 gives 4, and
    // shrinking gives 1.
    return std::max({ targetSize.width() / imageSize.width(), targetSize.height() / imageSize.height(), 1.0 });
}

double ORHeatMapImageProcessing::gradientBlurRadius(double scale)
{
    // Stronger enlargement makes larger blocks, which need a wider blur: scale 4 gives 3, while
    // scale 1 is lifted to the minimum of 2.
    return std::clamp(0.75 * scale, 2.0, 10.0);
}

double ORHeatMapImageProcessing::boundaryBlurRadius(double scale)
{
    // Narrower than the gradient blur at every scale, since here only the outline is to be
    // rounded: scale 4 gives 2.4.
    return std::clamp(0.6 * scale, 1.5, 6.0);
}

QImage ORHeatMapImageProcessing::heatmapImageWithImage(const QImage& image, const QSizeF& targetSize,
                                                       bool smoothGradientHeatmap, bool smoothBoundaryHeatmap,
                                                       const ORHeatMapPixel* palette, size_t paletteCount)
{
    if (image.isNull() || !(targetSize.width() > 0) || !(targetSize.height() > 0) || image.width() <= 0 ||
        image.height() <= 0)
        return image;
    // With no smoothing and a size already within half a pixel, the input is returned without
    // copying or converting.
    if (!smoothGradientHeatmap && !smoothBoundaryHeatmap && std::abs(image.width() - targetSize.width()) <= 0.5 &&
        std::abs(image.height() - targetSize.height()) <= 0.5)
        return image;
    // Rounded up so that the bitmap covers a fractional target: a width of 100.2 gives 101 pixels.
    const QSize pixels(int(std::ceil(targetSize.width())), int(std::ceil(targetSize.height())));
    const bool smooth = smoothGradientHeatmap || smoothBoundaryHeatmap;
    QImage bitmap = drawScaled(toPixelFormat(image), pixels, smooth);
    if (bitmap.isNull())
        return image;
    const double scale = smoothingScale(QSizeF(image.size()), targetSize);
    const size_t count = size_t(pixels.width()) * pixels.height();

    if (smoothGradientHeatmap) {
        const QImage blurred = newBlurredHeatmapImage(bitmap, pixels.width(), pixels.height(), gradientBlurRadius(scale));
        if (!blurred.isNull())
            bitmap = blurred;
        if (smoothBoundaryHeatmap) {
            // The blur has softened the edge, so the mask is taken from the blurred alpha. The
            // covered area becomes opaque with a rounded outline, and the rest is cleared.
            const auto mask = ORHeatMapCopyBoundaryAlphaMask(pixelsOf(bitmap), count);
            if (!mask.empty())
                ORHeatMapApplyAlphaMask(pixelsOf(bitmap), count, mask.data());
        } else {
            // The blurred colours stay only where the input covers, with its alpha.
            QPainter painter(&bitmap);
            // Keeps the destination only in proportion to the alpha of what is drawn. Smoothing is
            // off so that the enlarged input keeps hard cell edges as the stencil.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), image);
        }
    } else if (smoothBoundaryHeatmap) {
        const QImage blurred = newBlurredHeatmapImage(bitmap, pixels.width(), pixels.height(), boundaryBlurRadius(scale));
        if (!blurred.isNull())
            bitmap = blurred;
        const auto mask = ORHeatMapCopyBoundaryAlphaMask(pixelsOf(bitmap), count);
        // The blur mixes colours that aren't in the palette; snapping brings back the flat steps,
        // while the blurred mask leaves the outline rounded. With an empty palette the blurred
        // bitmap is returned as it is.
        ORHeatMapSnapPixelsToPalette(pixelsOf(bitmap), count, palette, paletteCount, mask.empty() ? nullptr : mask.data());
    }
    return bitmap;
}
