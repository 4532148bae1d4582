#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

#include <cstddef>
#include <cstdint>
#include <vector>

// Heat-map pixels: a 32-bit word with red in bits 0-7, green 8-15, blue 16-23 and alpha 24-31,
// colour premultiplied by alpha; 0 is fully transparent. In memory (little-endian) the bytes are
// R, G, B, A, which is QImage::Format_RGBA8888_Premultiplied, so buffers become images without a
// swap.
using ORHeatMapPixel = std::uint32_t;

inline constexpr int ORHeatMapPixelRed(ORHeatMapPixel p) { return int(p & 0xffu); }
inline constexpr int ORHeatMapPixelGreen(ORHeatMapPixel p) { return int((p >> 8) & 0xffu); }
inline constexpr int ORHeatMapPixelBlue(ORHeatMapPixel p) { return int((p >> 16) & 0xffu); }
inline constexpr int ORHeatMapPixelAlpha(ORHeatMapPixel p) { return int(p >> 24); }
inline constexpr ORHeatMapPixel ORHeatMapPixelMake(int r, int g, int b, int a)
{
    return ORHeatMapPixel(r) | (ORHeatMapPixel(g) << 8) | (ORHeatMapPixel(b) << 16) | (ORHeatMapPixel(a) << 24);
}

// The colour with its alpha times `alphaFactor` (clamped to 0..1), premultiplied and rounded
// (halves away from zero); 0 for an invalid colour.
ORHeatMapPixel ORHeatMapPixelFromColor(const QColor& color, double alphaFactor);
// Source-over compositing of a premultiplied source onto the destination.
ORHeatMapPixel ORHeatMapBlendPixelSourceOver(ORHeatMapPixel destination, ORHeatMapPixel source);
// c x 255 / alpha rounded and capped at 255 (0 for alpha 0).
int ORHeatMapUnpremultiply(int channel, int alpha);
// c x alpha / 255 rounded and clamped to 0..255.
int ORHeatMapPremultiply(int channel, int alpha);

// One byte per pixel, 255 where the alpha reaches half the largest alpha (1 when that is 1), 0
// elsewhere. Empty when there are no pixels or every alpha is 0.
std::vector<std::uint8_t> ORHeatMapCopyBoundaryAlphaMask(const ORHeatMapPixel* pixels, size_t count);
// Gives every pixel whose mask byte is at least 3 (and alpha at least 1) the mask byte as its
// alpha, keeping its colour; every other pixel becomes 0.
void ORHeatMapApplyAlphaMask(ORHeatMapPixel* pixels, size_t count, const std::uint8_t* mask);
// Replaces every pixel by the nearest palette colour (un-premultiplied RGB distance, the earlier
// entry on a tie). The gate is the mask byte, or the pixel's alpha without a mask; a gate below 3
// or alpha 0 makes the pixel 0. With a mask the pixel becomes exactly the palette entry, else the
// entry's colour with the pixel's own alpha.
void ORHeatMapSnapPixelsToPalette(ORHeatMapPixel* pixels, size_t count, const ORHeatMapPixel* palette,
                                  size_t paletteCount, const std::uint8_t* mask);
// The distinct non-zero pixels in order of first appearance.
std::vector<ORHeatMapPixel> ORHeatMapCopyUsedColors(const ORHeatMapPixel* pixels, size_t count);

// The image operations that scale the coarse planning raster to the map and smooth it.
class ORHeatMapImageProcessing {
public:
    // An image of width x height pixels that takes over the buffer (no copy). A null image when
    // the sizes do not fit the buffer.
    static QImage imageWithPixelsData(std::vector<ORHeatMapPixel>&& pixels, int width, int height);
    // The image redrawn without interpolation and given a hard edge at half its largest alpha.
    // A null or empty image comes back unchanged.
    static QImage heatmapImageBySnappingTransparentBoundary(const QImage& image);
    // A Gaussian blur of the image (edges extended outward) cropped to width x height; a null
    // image when the image is null or a size or the radius is not above 0.
    static QImage newBlurredHeatmapImage(const QImage& image, int width, int height, double blurRadius);
    // The raster scaled to the target size and smoothed (see the blur radius rules below); the
    // image itself when there is nothing to do.
    static QImage heatmapImageWithImage(const QImage& image, const QSizeF& targetSize, bool smoothGradientHeatmap,
                                        bool smoothBoundaryHeatmap, const ORHeatMapPixel* palette,
                                        size_t paletteCount);

    // max(target / image size) per axis, at least 1.
    static double smoothingScale(const QSizeF& imageSize, const QSizeF& targetSize);
    // 0.75 x scale within 2..10.
    static double gradientBlurRadius(double scale);
    // 0.6 x scale within 1.5..6.
    static double boundaryBlurRadius(double scale);

    // The pixel words of an image in the heat-map pixel format (converted when it is not).
    static QImage toPixelFormat(const QImage& image);
};
