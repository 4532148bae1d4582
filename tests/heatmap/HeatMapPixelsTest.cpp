/*
 * Checks the pixel arithmetic behind heat map images, from single values up to whole pictures.
 * Pixels are packed with premultiplied colour, so a channel has to be scaled again whenever its
 * alpha changes, and the tables pin down the rounding of that step. The mask and palette functions
 * work on plain pixel buffers and change them in place, while the smoothing functions take an
 * image and return one. The expected values are worked out by hand, so a change in rounding or in
 * a threshold shows up as a failure.
 */
#include "ORHeatMapPixels.h"

#include <gtest/gtest.h>

namespace {

// Packs the four values as they are, so callers pass channels already multiplied by alpha:
// half-transparent red is (128, 0, 0, 128), not (255, 0, 0, 128).
constexpr ORHeatMapPixel rgba(int r, int g, int b, int a)
{
    return ORHeatMapPixelMake(r, g, b, a);
}

// Scaling 255 by 0.5 gives 127.5, which becomes 128. With 0.7 the channels 255, 59 and 48 give
// 178.5, 41.3 and 33.6, hence 179, 41 and 34.
TEST(HeatMapPixels, ColourToPixelRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(ORHeatMapPixelFromColor(QColor(255, 0, 0), 1), rgba(255, 0, 0, 255));
    EXPECT_EQ(ORHeatMapPixelFromColor(QColor(255, 0, 0), 0.5), rgba(128, 0, 0, 128));
    EXPECT_EQ(ORHeatMapPixelFromColor(QColor(255, 59, 48), 0.7), rgba(179, 41, 34, 179));
    EXPECT_EQ(ORHeatMapPixelFromColor(QColor(255, 255, 255), 2.0), rgba(255, 255, 255, 255)) << "alpha clamped";
    // A default-constructed QColor is invalid and must give a fully clear pixel, not opaque black.
    EXPECT_EQ(ORHeatMapPixelFromColor(QColor(), 1), 0u);
    // Memory order is R, G, B, A.
    const ORHeatMapPixel p = rgba(1, 2, 3, 4);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&p);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);
}

// Each row goes to premultiplied and back. 100 at alpha 51 gives 100 * 51 / 255 = 20 and returns
// to 100, but small values lose precision: 1 at alpha 128 rounds up to 1 and comes back as 255 /
// 128, rounded to 2. At alpha 0 the way back must give 0 instead of dividing by zero.
TEST(HeatMapPixels, PremultiplyTable)
{
    struct Case {
        int channel, alpha, premultiplied, back;
    };
    const Case cases[] = { { 255, 255, 255, 255 }, { 255, 128, 128, 255 }, { 100, 51, 20, 100 },
                           { 1, 127, 0, 0 },       { 1, 128, 1, 2 },     { 200, 0, 0, 0 } };
    for (const auto& c : cases) {
        EXPECT_EQ(ORHeatMapPremultiply(c.channel, c.alpha), c.premultiplied) << c.channel << "/" << c.alpha;
        EXPECT_EQ(ORHeatMapUnpremultiply(c.premultiplied, c.alpha), c.back) << c.channel << "/" << c.alpha;
    }
    // 200 * 255 / 100 would be 510, which does not fit a channel. Such input arises when a channel
    // is larger than its alpha.
    EXPECT_EQ(ORHeatMapUnpremultiply(200, 100), 255) << "capped";
}

// The first argument is the pixel underneath, the second the one painted over it. In the last case
// blue keeps 255 * (255 - 128) / 255 = 127, and alpha adds up to 128 + 127 = 255.
TEST(HeatMapPixels, SourceOverBlend)
{
    const ORHeatMapPixel opaque = rgba(10, 20, 30, 255);
    EXPECT_EQ(ORHeatMapBlendPixelSourceOver(rgba(200, 100, 0, 255), opaque), opaque);
    EXPECT_EQ(ORHeatMapBlendPixelSourceOver(0, rgba(50, 0, 0, 128)), rgba(50, 0, 0, 128));
    // Half red over opaque blue: blue keeps half of itself.
    EXPECT_EQ(ORHeatMapBlendPixelSourceOver(rgba(0, 0, 255, 255), rgba(128, 0, 0, 128)), rgba(128, 0, 127, 255));
}

// The threshold follows the largest alpha in the buffer and not a fixed number. With a largest
// alpha of 200 it lies at 100, so 99 is out and 100 is in.
TEST(HeatMapPixels, BoundaryMaskThreshold)
{
    const ORHeatMapPixel pixels[] = { rgba(0, 0, 0, 10), rgba(0, 0, 0, 200), rgba(0, 0, 0, 99), rgba(0, 0, 0, 100) };
    EXPECT_EQ(ORHeatMapCopyBoundaryAlphaMask(pixels, 4), (std::vector<std::uint8_t> { 0, 255, 0, 255 }));
    const ORHeatMapPixel faint[] = { rgba(1, 0, 0, 1), 0, rgba(0, 1, 0, 1) };
    EXPECT_EQ(ORHeatMapCopyBoundaryAlphaMask(faint, 3), (std::vector<std::uint8_t> { 255, 0, 255 }))
        << "largest alpha 1: threshold 1";
    const ORHeatMapPixel clear[] = { 0, 0 };
    // With nothing to outline the function returns an empty vector, not a mask of zeros, so
    // callers must check for that before they index it. A null buffer gives the same answer.
    EXPECT_TRUE(ORHeatMapCopyBoundaryAlphaMask(clear, 2).empty());
    EXPECT_TRUE(ORHeatMapCopyBoundaryAlphaMask(nullptr, 2).empty());

    ORHeatMapPixel masked[] = { rgba(50, 0, 0, 100), rgba(50, 0, 0, 100), 0, rgba(1, 0, 0, 1) };
    const std::uint8_t mask[] = { 255, 2, 255, 3 };
    // The mask byte becomes the new alpha and the colour is rescaled to it. Red 50 at alpha 100 is
    // 127.5 unpremultiplied, so it turns into 128 at alpha 255; red 1 at alpha 1 is full red and
    // becomes 3 at alpha 3.
    ORHeatMapApplyAlphaMask(masked, 4, mask);
    EXPECT_EQ(masked[0], rgba(128, 0, 0, 255)) << "opaque in its own colour";
    EXPECT_EQ(masked[1], 0u) << "mask byte 2 clears";
    EXPECT_EQ(masked[2], 0u) << "alpha 0 stays clear";
    EXPECT_EQ(masked[3], rgba(3, 0, 0, 3)) << "mask byte 3 keeps a colour";
}

// Entries without alpha are no candidates for a match, which is why the palette can begin with a
// clear one.
TEST(HeatMapPixels, PaletteSnap)
{
    const ORHeatMapPixel palette[] = { rgba(0, 0, 0, 0), rgba(255, 0, 0, 255), rgba(0, 0, 255, 255) };
    // Equally near red and blue: the earlier entry wins.
    ORHeatMapPixel tie[] = { rgba(128, 0, 128, 255) };
    // Red and blue are both 127 away in one channel and 128 in the other, so only the order of the
    // palette decides.
    ORHeatMapSnapPixelsToPalette(tie, 1, palette, 3, nullptr);
    EXPECT_EQ(tie[0], rgba(255, 0, 0, 255));
    // Without mask the pixel keeps its alpha; with a mask it becomes the entry exactly.
    ORHeatMapPixel soft[] = { rgba(10, 0, 90, 100), rgba(10, 0, 90, 100), rgba(10, 0, 90, 2) };
    ORHeatMapSnapPixelsToPalette(soft, 3, palette, 3, nullptr);
    // Blue is the nearer entry, and at the pixel's own alpha of 100 it is stored premultiplied as
    // (0, 0, 100, 100).
    EXPECT_EQ(soft[0], rgba(0, 0, 100, 100));
    EXPECT_EQ(soft[2], 0u) << "gate below 3";
    ORHeatMapPixel gated[] = { rgba(10, 0, 90, 100), rgba(10, 0, 90, 100) };
    const std::uint8_t mask[] = { 255, 2 };
    ORHeatMapSnapPixelsToPalette(gated, 2, palette, 3, mask);
    EXPECT_EQ(gated[0], rgba(0, 0, 255, 255));
    EXPECT_EQ(gated[1], 0u);
    // A palette without any alpha clears everything.
    ORHeatMapPixel lonely[] = { rgba(10, 0, 90, 100) };
    // A count of 1 passes just the clear first entry, so there is no colour left to snap to.
    ORHeatMapSnapPixelsToPalette(lonely, 1, palette, 1, nullptr);
    EXPECT_EQ(lonely[0], 0u);
}

// Zero pixels are skipped. 7 first appears at index 1, 3 at index 3 and 5 at index 6, which gives
// the order 7, 3, 5; repeats add nothing.
TEST(HeatMapPixels, UsedColoursInOrderOfFirstAppearance)
{
    const ORHeatMapPixel pixels[] = { 0, 7, 7, 3, 0, 7, 5, 3 };
    EXPECT_EQ(ORHeatMapCopyUsedColors(pixels, 8), (std::vector<ORHeatMapPixel> { 7, 3, 5 }));
    EXPECT_TRUE(ORHeatMapCopyUsedColors(pixels, 1).empty());
}

// The scale is the larger of the two side ratios: 1 x 1 to 100 x 80 gives 100, not 80. Both radii
// grow much more slowly than the scale; the gradient radius goes from 2 at scale 1 to 6 at 8 and
// 10 at 100.
TEST(HeatMapSmoothing, RadiusRules)
{
    EXPECT_EQ(ORHeatMapImageProcessing::smoothingScale(QSizeF(1, 1), QSizeF(100, 80)), 100);
    EXPECT_EQ(ORHeatMapImageProcessing::gradientBlurRadius(100), 10);
    EXPECT_EQ(ORHeatMapImageProcessing::boundaryBlurRadius(100), 6);
    EXPECT_EQ(ORHeatMapImageProcessing::smoothingScale(QSizeF(200, 100), QSizeF(100, 50)), 1) << "never below 1";
    EXPECT_EQ(ORHeatMapImageProcessing::gradientBlurRadius(1), 2);
    EXPECT_EQ(ORHeatMapImageProcessing::boundaryBlurRadius(1), 1.5);
    EXPECT_DOUBLE_EQ(ORHeatMapImageProcessing::gradientBlurRadius(8), 6);
    EXPECT_DOUBLE_EQ(ORHeatMapImageProcessing::boundaryBlurRadius(5), 3);
}

TEST(HeatMapSmoothing, ImagesKeepSizeAndColours)
{
    QImage same(10, 8, QImage::Format_RGBA8888_Premultiplied);
    same.fill(Qt::red);
    // A width of 10.3 still means 10 pixels, so no scaling is due. Equal cache keys show that the
    // very same image data comes back and not an equal copy.
    const QImage back = ORHeatMapImageProcessing::heatmapImageWithImage(same, QSizeF(10.3, 8), false, false, nullptr, 0);
    EXPECT_EQ(back.cacheKey(), same.cacheKey()) << "nothing to do: the same image";
    // A blur radius of 0 yields a null image, so a caller cannot use the return value without
    // checking it.
    EXPECT_TRUE(ORHeatMapImageProcessing::newBlurredHeatmapImage(same, 10, 8, 0).isNull());

    // A 1 x 1 raster smoothed to 100 x 80 stays one colour and covers the target.
    std::vector<ORHeatMapPixel> one { rgba(0, 0, 255, 255) };
    const QImage raster = ORHeatMapImageProcessing::imageWithPixelsData(std::move(one), 1, 1);
    ASSERT_FALSE(raster.isNull());
    const QImage smooth = ORHeatMapImageProcessing::heatmapImageWithImage(raster, QSizeF(100, 80), true, true, nullptr, 0);
    ASSERT_EQ(smooth.size(), QSize(100, 80));
    // Opposite corners are checked because a blur that mixed in clear pixels from beyond the edge
    // would fade there first.
    EXPECT_EQ(smooth.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(smooth.pixelColor(99, 79), QColor(0, 0, 255));

    // Half a raster covered: the boundary stays hard and colours snap to the palette.
    QImage half(4, 4, QImage::Format_RGBA8888_Premultiplied);
    // A new QImage has uninitialised memory, so the right half must be cleared explicitly before
    // the left half is painted.
    half.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            half.setPixelColor(x, y, QColor(255, 0, 0));
    const ORHeatMapPixel palette[] = { rgba(255, 0, 0, 255) };
    const QImage snapped = ORHeatMapImageProcessing::heatmapImageWithImage(half, QSizeF(40, 40), false, true, palette, 1);
    EXPECT_EQ(snapped.pixelColor(5, 20), QColor(255, 0, 0));
    EXPECT_EQ(snapped.pixelColor(35, 20).alpha(), 0);
    // The two samples above lie well inside each half. This scan of the whole row finds
    // half-transparent pixels at the edge, wherever smoothing has placed it.
    for (int x = 0; x < 40; ++x) {
        const int alpha = snapped.pixelColor(x, 20).alpha();
        EXPECT_TRUE(alpha == 0 || alpha == 255) << "hard edge at " << x;
    }

    QImage soft(4, 1, QImage::Format_RGBA8888_Premultiplied);
    soft.fill(Qt::transparent);
    soft.setPixelColor(0, 0, QColor(0, 255, 0, 200));
    soft.setPixelColor(1, 0, QColor(0, 255, 0, 60));
    // The largest alpha is 200, so by the rule in BoundaryMaskThreshold the cut lies at 100: 200
    // becomes fully opaque and 60 is cleared.
    const QImage hard = ORHeatMapImageProcessing::heatmapImageBySnappingTransparentBoundary(soft);
    EXPECT_EQ(hard.pixelColor(0, 0).alpha(), 255);
    EXPECT_EQ(hard.pixelColor(1, 0).alpha(), 0);
    EXPECT_TRUE(ORHeatMapImageProcessing::heatmapImageBySnappingTransparentBoundary(QImage()).isNull());
}

} // namespace
