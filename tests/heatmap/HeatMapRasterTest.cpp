/*
 * Checks how rasters of predicted signal loss become heat map pixels, from a single pixel per kind
 * up to a whole scaled image. The pixel tests build small sources by hand, run them through the
 * fill and compare the result with a legend gradient entry or a fixed colour. Signal is radiated
 * power minus loss, so with the default 20 dBm a loss of 80 gives -60. The remaining tests cover
 * the steps around the fill: the length check on a raster, the choice of routers that become
 * sources, progress reports and the final image.
 */
#include "BriskenRouter.h"
#include "BriskenVisualization.h"
#include "ORAntennaModel.h"
#include "ORHeatMapRaster.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// A source whose loss raster holds the given values (one per pixel).
ORHeatMapRasterSource source(std::vector<float> loss, double power = 20, int centre = 2412, int band = 0,
                             quint64 modes = 0)
{
    ORHeatMapRasterSource s;
    s.radiatedPower = power;
    // The length is in bytes, four per float. QByteArray copies them here, so the source stays
    // valid after the vector goes out of scope.
    s.loss = QByteArray(reinterpret_cast<const char*>(loss.data()), qsizetype(loss.size() * sizeof(float)));
    s.centreFrequency = centre;
    s.channelWidth = 20;
    s.band = band;
    s.phyModes = modes;
    return s;
}

// The range of -90 to -30 gives the gradient a span of 60 dB. Tests that need another threshold
// change their own copy.
ORHeatMapRasterParameters parameters(quint64 kind)
{
    ORHeatMapRasterParameters p;
    p.kind = kind;
    p.minValue = -90;
    p.maxValue = -30;
    p.troubleCriticalValue = -75;
    p.troubleAcceptableValue = -60;
    p.minRSSIAPsCountCovarage = -70;
    p.minRSSIModePHYCovarage = -70;
    p.minRSSIFreqBandCoverage = -70;
    p.legendGradient = *legendGradientForType(0, 1.0);
    p.colorCoverage24GHz = QColor(255, 0, 0);
    p.colorCoverage5GHz = QColor(0, 0, 255);
    p.colorCoverage6GHz = QColor(0, 255, 0);
    return p;
}

// The height is fixed at 1, so each source needs at least `width` losses or the fill is refused. A
// refusal is recorded as a failure and turned into an empty vector.
std::vector<ORHeatMapPixel> fill(int width, const std::vector<ORHeatMapRasterSource>& sources,
                                 const ORHeatMapRasterParameters& p)
{
    auto pixels = ORHeatMapRaster::fillPixels(width, 1, sources, p, 2);
    EXPECT_TRUE(pixels);
    return pixels.value_or(std::vector<ORHeatMapPixel>());
}

// Repeats the lookup the fill is expected to make. With the default range, -60 gives t = 0.5 and
// entry 1024, while -70 gives entry 682. Values outside the range clamp to entry 0 or 2047, so -10
// and -30 share a colour.
ORHeatMapPixel gradientAt(const ORHeatMapRasterParameters& p, double value)
{
    const auto table = ORHeatMapRaster::gradientTable(p.legendGradient);
    const double t = std::clamp((value - p.minValue) / (p.maxValue - p.minValue), 0.0, 1.0);
    return table[size_t(std::lround(t * 2047))];
}

const ORHeatMapPixel kGood = ORHeatMapPixelFromColor(QColor(99, 218, 56), 1);
const ORHeatMapPixel kFair = ORHeatMapPixelFromColor(QColor(255, 204, 0), 1);
const ORHeatMapPixel kBad = ORHeatMapPixelFromColor(QColor(255, 59, 48), 1);

// Pixels: 0 no prediction; 1 A -60, B -70; 2 A above the cap (power 20 - 5 = 15 dBm).
TEST(HeatMapRaster, OnePixelPerKind)
{
    // A loss of 0 marks a missing prediction, not a perfect signal; otherwise pixel 0 would come
    // out at the cap instead of at the bottom of the scale.
    const std::vector<ORHeatMapRasterSource> two { source({ 0, 80, 5 }, 20, 2412), source({ 0, 90, 0 }, 20, 2462, 1) };
    {
        const auto p = parameters(ORVisualizationTypeSignalLevel);
        const auto px = fill(3, two, p);
        EXPECT_EQ(px[0], gradientAt(p, -90)) << "no value: entry 0";
        EXPECT_EQ(px[1], gradientAt(p, -60));
        EXPECT_EQ(px[2], gradientAt(p, -10));
        // With hiding on, the pixel without a value must turn fully transparent instead of taking
        // the lowest gradient colour.
        auto hidden = p;
        hidden.hideAreasBelowMinimum = true;
        EXPECT_EQ(fill(3, two, hidden)[0], 0u);
    }
    {
        const auto px = fill(3, two, parameters(ORVisualizationTypeTroubleSignalLevel));
        // Pixel 1 is exactly at the acceptable value of -60 and still counts as good, so that
        // bound is inclusive.
        EXPECT_EQ(px, (std::vector<ORHeatMapPixel> { kBad, kGood, kGood }));
        auto p = parameters(ORVisualizationTypeTroubleSignalLevel);
        // Raising the bound to -55 leaves -60 between critical (-75) and acceptable, which is the
        // middle colour.
        p.troubleAcceptableValue = -55;
        EXPECT_EQ(fill(3, two, p)[1], kFair);
    }
    {
        // Channels 1 and 11 do not overlap: SIR is the stronger signal plus 96.
        const auto p = parameters(ORVisualizationTypeSIR);
        EXPECT_EQ(fill(3, two, p)[1], gradientAt(p, 36));
        // Channel 3 overlaps channel 1: the better ratio is -60 - (-70).
        const std::vector<ORHeatMapRasterSource> overlapping { source({ 0, 80, 5 }, 20, 2412), source({ 0, 90, 0 }, 20, 2422) };
        EXPECT_EQ(fill(3, overlapping, p)[1], gradientAt(p, 10));
        // Channels that only touch (2412 +/- 10 and 2432 +/- 10) do not interfere.
        const std::vector<ORHeatMapRasterSource> touching { source({ 0, 80, 5 }, 20, 2412), source({ 0, 90, 0 }, 20, 2432) };
        EXPECT_EQ(fill(3, touching, p)[1], gradientAt(p, 36));
    }
    {
        const auto p = parameters(ORVisualizationTypeSecondarySignalLevel);
        const auto px = fill(3, two, p);
        EXPECT_EQ(px[1], gradientAt(p, -70));
        EXPECT_EQ(px[2], gradientAt(p, -90)) << "one valid signal: no second value";
        // With a single source no pixel can have a second signal, so the whole map is grey, even
        // where the one source is heard. Two sources with one missing value give gradient entry 0
        // instead.
        const auto grey = ORHeatMapPixelFromColor(QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3), 1);
        EXPECT_EQ(fill(3, { two[0] }, p), (std::vector<ORHeatMapPixel> { grey, grey, grey }));
    }
    {
        // Count above -70: pixel 1 has A (-60) only; with a threshold of -5 the capped -10 does
        // not count, although 15 dBm would.
        auto p = parameters(ORVisualizationTypeAPsCount);
        const auto px = fill(3, two, p);
        EXPECT_EQ(px[0], 0u);
        EXPECT_EQ(px[1], ORHeatMapPixelFromColor(QColor(2, 202, 202), 1));
        // At -70, B's signal of exactly -70 was not counted, as the comparison is strict. At -75
        // both sources count and the colour changes.
        p.minRSSIAPsCountCovarage = -75;
        EXPECT_EQ(fill(3, two, p)[1], ORHeatMapPixelFromColor(QColor(21, 216, 28), 1));
        p.minRSSIAPsCountCovarage = -5;
        EXPECT_EQ(fill(3, two, p)[2], 0u) << "the -10 cap applies before the count";
        // Where there is no prediction the signal is -96, which a threshold below it counts.
        p.minRSSIAPsCountCovarage = -100;
        EXPECT_EQ(fill(3, two, p)[0], ORHeatMapPixelFromColor(QColor(21, 216, 28), 1));
    }
    {
        auto p = parameters(ORVisualizationTypeBandCoverage);
        p.minRSSIFreqBandCoverage = -75;
        const auto px = fill(3, two, p);
        const auto red = ORHeatMapPixelFromColor(QColor(255, 0, 0), 0.7);
        const auto blue = ORHeatMapPixelFromColor(QColor(0, 0, 255), 0.7);
        // Layers are blended in band order, blue over red. Source-over blending depends on order,
        // so swapping the two would give another pixel.
        EXPECT_EQ(px[1], ORHeatMapBlendPixelSourceOver(ORHeatMapBlendPixelSourceOver(0, red), blue));
        EXPECT_EQ(px[2], red);
    }
    {
        // Two sources carry three mode bits between them, and both signals (-60 and -70) pass the
        // -75 threshold. Three layers are expected: one per mode, not one per source.
        const std::vector<ORHeatMapRasterSource> modes { source({ 80 }, 20, 2412, 0, (1u << 3) | (1u << 4)),
                                                         source({ 90 }, 20, 5180, 1, 1u << 5) };
        auto p = parameters(ORVisualizationTypePHYModeCoverage);
        p.minRSSIModePHYCovarage = -75;
        ORHeatMapPixel expected = 0;
        for (const QColor& c : { QColor(255, 204, 0), QColor(21, 216, 28), QColor(2, 202, 202) })
            expected = ORHeatMapBlendPixelSourceOver(expected, ORHeatMapPixelFromColor(c, 0.7));
        EXPECT_EQ(fill(1, modes, p)[0], expected);
    }
}

TEST(HeatMapRaster, GradientEndsAndMissingInputs)
{
    auto p = parameters(ORVisualizationTypeSignalLevel);
    const auto table = ORHeatMapRaster::gradientTable(p.legendGradient);
    // The lookup index runs up to 2047, so a shorter table must stop the test before its last
    // entry is read below.
    ASSERT_EQ(table.size(), 2048u);
    // -90 exactly is entry 0, -30 and above entry 2047.
    EXPECT_EQ(fill(2, { source({ 110, 40 }) }, p), (std::vector<ORHeatMapPixel> { table[0], table[2047] }));
    p.legendGradient.clear();
    EXPECT_FALSE(ORHeatMapRaster::fillPixels(1, 1, { source({ 50 }) }, p));
    EXPECT_FALSE(ORHeatMapRaster::fillPixels(1, 1, {}, parameters(0)));
    EXPECT_FALSE(ORHeatMapRaster::fillPixels(2, 1, { source({ 50 }) }, parameters(0))) << "short loss raster";
    // Source and gradient are both usable here, so it is the kind itself that the fill refuses.
    EXPECT_FALSE(ORHeatMapRaster::fillPixels(1, 1, { source({ 50 }) }, parameters(ORVisualizationTypeSNR)));
}

TEST(HeatMapRaster, LossLengthIsCheckedWithoutOverflow)
{
    // Four pixels of four bytes need exactly 16.
    EXPECT_TRUE(ORHeatMapRaster::lossLengthFits(16, 2, 2));
    EXPECT_FALSE(ORHeatMapRaster::lossLengthFits(12, 2, 2));
    EXPECT_TRUE(ORHeatMapRaster::lossLengthFits(20, 2, 2)) << "spare bytes are never read";
    EXPECT_FALSE(ORHeatMapRaster::lossLengthFits(0, 0, 0));
    // The product of two negative sides is positive, 16 bytes here, so the signs have to be
    // checked separately from the length.
    EXPECT_FALSE(ORHeatMapRaster::lossLengthFits(16, -2, -2));
    EXPECT_FALSE(ORHeatMapRaster::lossLengthFits(16, INT_MAX, INT_MAX));
    // 2^31 x 2^31 x 4 wraps to 0 in 64 bits.
    EXPECT_FALSE(ORHeatMapRaster::lossLengthFits(16, qint64(1) << 31, qint64(1) << 31));
}

TEST(HeatMapRaster, RoutersBecomeSourcesWithPowerChannelAndSizeRules)
{
    // The size and the number of floats are given separately so that a raster can disagree with
    // its stated size. A power of -96 stands for no power of its own.
    auto router = [](const QString& bssid, int w, int h, qsizetype floats) {
        auto r = BriskenRouter::create();
        r->setBssid(bssid);
        r->setChecked(true);
        r->setSignalLossData(QByteArray(floats * qsizetype(sizeof(float)), 0));
        r->setSignalLossDataWidth(w);
        r->setSignalLossDataHeight(h);
        r->setChannel(6);
        r->setBand(0);
        r->setPower(-96);
        return r;
    };
    auto a = router("AA:00:00:00:00:01", 2, 2, 4);
    auto antenna = ORAntennaModel::create();
    antenna->setGain(3);
    a->setAntenna(antenna);
    auto b = router("AA:00:00:00:00:02", 2, 2, 3); // short raster: skipped
    // Six floats do fill 3 x 2, so only the difference in size from the others rules this router
    // out.
    auto c = router("AA:00:00:00:00:03", 3, 2, 6); // another size: skipped
    auto d = router("AA:00:00:00:00:04", 2, 2, 4);
    d->setPower(17);
    // The centre channel takes precedence over channel 6: 2407 + 5 x 11 = 2462 MHz. A width of 0
    // falls back to 20 MHz.
    d->setChannelCenter(11);
    d->setChannelWidth(0);
    auto e = router("AA:00:00:00:00:05", 2, 2, 4);
    e->setChecked(false);
    int width = 0;
    int height = 0;
    // An empty BSSID list means no restriction. The unchecked router is left out as well, so only
    // a and d remain.
    const auto sources = ORHeatMapRaster::sourcesFromRouters({ a, b, c, d, e }, {}, nullptr, width, height);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(sources[0].radiatedPower, 23) << "20 dBm without own power or model, plus the gain";
    EXPECT_EQ(sources[0].centreFrequency, 2437);
    EXPECT_EQ(sources[1].radiatedPower, 17);
    EXPECT_EQ(sources[1].centreFrequency, 2462);
    EXPECT_EQ(sources[1].channelWidth, 20);

    const auto selected = ORHeatMapRaster::sourcesFromRouters({ a, d }, { "AA:00:00:00:00:04" }, nullptr, width, height);
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_TRUE(ORHeatMapRaster::sourcesFromRouters({ a, d }, { "BB:00:00:00:00:00" }, nullptr, width, height).empty());
    // The size is reset when no router qualifies, rather than keeping the 2 from the first call.
    EXPECT_EQ(width, 0);
}

TEST(HeatMapRaster, ProgressRunsFromFiftyToNinetyFive)
{
    std::vector<float> loss(300 * 250, 70.0f);
    std::vector<double> progress;
    ORHeatMapRaster::fillPixels(300, 250, { source(loss) }, parameters(0), 4,
                                [&](double value) { progress.push_back(value); });
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.size(), 125u) << "every second row of 250 (step H / 100)";
    // Taking the largest and smallest values keeps these checks independent of the order in which
    // rows report.
    EXPECT_DOUBLE_EQ(*std::max_element(progress.begin(), progress.end()), 95.0);
    EXPECT_GT(*std::min_element(progress.begin(), progress.end()), 50.0);
}

TEST(HeatMapRaster, GeneratedImageHasTheMapSize)
{
    std::vector<float> loss(20 * 16, 70.0f);
    // Rows are stored one after another from the top, so the first 160 values are the upper eight
    // rows.
    for (int i = 0; i < 20 * 8; ++i)
        loss[size_t(i)] = 0;
    const QImage image = ORHeatMapRaster::generate(20, 16, { source(loss) }, parameters(ORVisualizationTypeTroubleSignalLevel),
                                                   QSizeF(200, 160));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(200, 160));
    // Top half no prediction (bad), bottom half good; palette snapping keeps exact colours.
    const auto probe = [&](int x, int y) { return reinterpret_cast<const ORHeatMapPixel*>(image.constScanLine(y))[x]; };
    // Each raster cell covers 10 x 10 image pixels and the halves meet at y = 80. Both probes lie
    // 60 pixels from that edge, clear of any blending by the scaling. The lower half is 20 - 70 =
    // -50, above the acceptable -60.
    EXPECT_EQ(probe(100, 20), kBad);
    EXPECT_EQ(probe(100, 140), kGood);
}

} // namespace
