// The antenna pattern: the built-in chart, cuts loaded from samples, and Gain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CDirectChart.h"

namespace {

// A beam of the usual parabolic roll-off, 12 (angle / beamwidth)^2 dB, held at the front-to-back
// ratio; 8 dB of gain ahead, values one per degree with index 0 ahead.
std::vector<float> beamCut(double beamwidth, double frontToBack)
{
    std::vector<float> cut(360);
    for (int i = 0; i < 360; ++i) {
        const double off = std::min(i, 360 - i);
        cut[size_t(i)] = float(-8.0 + std::min(12.0 * (off / beamwidth) * (off / beamwidth), frontToBack));
    }
    return cut;
}

CDirectChart defaultChart(float scale = 1.0f)
{
    CDirectChart c;
    c.SetChart(0.0f, 0.0f, scale);
    c.Adjust();
    return c;
}

} // namespace

TEST(CDirectChart, StartsWithoutPattern)
{
    CDirectChart c;
    EXPECT_TRUE(c.noChart);
    EXPECT_EQ(c.horizontal.size(), 360u);
    EXPECT_EQ(c.vertical.size(), 360u);
    EXPECT_EQ(c.offset, 0.0);
}

TEST(CDirectChart, GainOfTheDefaultPattern)
{
    const CDirectChart c = defaultChart();
    EXPECT_DOUBLE_EQ(c.offset, 5.0);
    struct Case {
        int64_t dx, dy, dz;
        float expected;
    };
    // In the horizontal plane the horizontal cut's values, in the vertical plane ahead the vertical
    // cut's; behind, the back of the pattern (35.03 dB below the front, its deepest attenuation).
    // Off both planes the attenuations add: 8.33 dB across and 5 dB up from the front's -5.
    const Case cases[] = {
        {100, 0, 0, -5.0f},    {-100, 0, 0, 30.03f}, {0, 0, 0, -5.0f},    {0, 100, 0, 30.03f},
        {0, -100, 0, 30.03f},  {100, 100, 0, 3.33f}, {100, 0, 100, 3.33f}, {100, 0, -100, 3.33f},
        {0, 0, 100, 30.03f},   {-100, 0, 100, 30.03f}, {100, 100, 100, 8.33f},
    };
    for (const Case& k : cases)
        EXPECT_NEAR(c.Gain(k.dx, k.dy, k.dz), k.expected, 0.006) << k.dx << "," << k.dy << "," << k.dz;
}

TEST(CDirectChart, AzimuthTurnsTheMainLobe)
{
    CDirectChart c;
    c.SetChart(90.0f, 0.0f, 1.0f);
    c.Adjust();
    // The lobe now faces +y; along x the pattern's back side is seen.
    EXPECT_NEAR(c.Gain(0, 100, 0), -5.0f, 0.006);
    EXPECT_NEAR(c.Gain(100, 0, 0), 30.03f, 0.006);
}

TEST(CDirectChart, ScaleAppliesToTheVerticalCutOnly)
{
    const CDirectChart c = defaultChart(2.0f);
    EXPECT_DOUBLE_EQ(c.offset, 10.0);
    EXPECT_NEAR(c.vertical[0].value, -10.0, 1e-5);
    EXPECT_NEAR(c.horizontal[0].value, -5.0, 1e-5);
}

TEST(CDirectChart, AnglesOfAFullTurnAreIgnored)
{
    CDirectChart c;
    c.SetChart(360.0f, 0.0f, 1.0f);
    EXPECT_TRUE(c.noChart);
    c.SetChart(0.0f, 400.0f, 1.0f);
    EXPECT_TRUE(c.noChart);
    c.SetChart(-30.0f, -10.0f, 1.0f);
    EXPECT_FALSE(c.noChart);
    const CDirectChart before = defaultChart();
    CDirectChart after = defaultChart();
    after.SetChart(360.0f, 0.0f, 3.0f);
    EXPECT_EQ(after.vertical[100].value, before.vertical[100].value);
    EXPECT_EQ(after.azimuth, before.azimuth);
}

TEST(CDirectChart, CutsFromSamplesUseTheirSectors)
{
    CDirectChart c;
    const float samples[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    ASSERT_TRUE(c.CalcRadian(true, 45.0f, samples, 4));
    EXPECT_FALSE(c.noChart);
    for (int i = 0; i <= 88; ++i) EXPECT_EQ(c.horizontal[i].value, 1.0) << i;
    EXPECT_EQ(c.horizontal[89].value, 2.0);
    EXPECT_EQ(c.horizontal[359].value, 4.0);
    EXPECT_NEAR(c.azimuth, 0.785398f, 1e-6);
    // The vertical cut is untouched by a horizontal load.
    EXPECT_EQ(c.vertical[10].value, 0.0);
    EXPECT_NEAR(c.horizontal[0].angle, 3.14159265358979 / 180.0, 1e-12);

    const float one[1] = {7.0f};
    ASSERT_TRUE(c.CalcRadian(false, -10.0f, one, 1));
    for (const TSectorChart& e : c.vertical) EXPECT_EQ(e.value, 7.0);
    EXPECT_NEAR(c.tilt, -0.174533f, 1e-6);
}

TEST(CDirectChart, SampleCountBelowOneIsRejected)
{
    CDirectChart c;
    const float samples[2] = {5.0f, 6.0f};
    EXPECT_FALSE(c.CalcRadian(true, 0.0f, samples, 0));
    EXPECT_FALSE(c.CalcRadian(true, 0.0f, samples, -3));
    EXPECT_TRUE(c.noChart);
    EXPECT_EQ(c.horizontal[0].value, 0.0);
}

TEST(CDirectChart, AdjustTakesTheMostNegativeValueOfBothCuts)
{
    CDirectChart c;
    const float h[2] = {-3.0f, 4.0f};
    const float v[2] = {-7.5f, 2.0f};
    c.CalcRadian(true, 0.0f, h, 2);
    c.CalcRadian(false, 0.0f, v, 2);
    c.Adjust();
    EXPECT_DOUBLE_EQ(c.offset, 7.5);
    c.Clear();
    EXPECT_TRUE(c.noChart);
    EXPECT_EQ(c.horizontal[0].value, -3.0);
    EXPECT_EQ(CDirectChart::Inc(c.horizontal, 359), 0u);
    EXPECT_EQ(CDirectChart::Dec(c.horizontal, 0), 359u);
}

// A directional pattern keeps its back: in the horizontal plane front and back differ by the
// front-to-back ratio, towards any azimuth. Above and below the horizon the back stays at that
// floor while the front loses what the vertical cut says.
TEST(CDirectChart, FrontToBackSurvivesEveryAzimuthAndElevation)
{
    const std::vector<float> h = beamCut(70.0, 25.0);
    const std::vector<float> v = beamCut(60.0, 25.0);
    for (float azimuth : {0.0f, 90.0f, 215.0f}) {
        CDirectChart c;
        c.CalcRadian(true, azimuth, h.data(), 360);
        c.CalcRadian(false, 0.0f, v.data(), 360);
        c.Adjust();
        EXPECT_NEAR(c.limit, 25.0, 0.01);
        const double a = double(azimuth) * 3.14159265358979 / 180.0;
        const int64_t fx = std::llround(1000.0 * std::cos(a)), fy = std::llround(1000.0 * std::sin(a));
        struct Case {
            int64_t dz;
            float front, back;
        };
        // 10 m out, level and 3.8 m below or above: 20.8 degrees, where the vertical cut holds
        // 12 (21/60)^2 = 1.47 dB.
        const Case cases[] = {{0, -8.0f, 17.0f}, {-380, -8.0f + 1.47f, 17.0f}, {380, -8.0f + 1.47f, 17.0f}};
        for (const Case& k : cases) {
            EXPECT_NEAR(c.Gain(fx, fy, k.dz), k.front, 0.01) << azimuth << " dz " << k.dz;
            EXPECT_NEAR(c.Gain(-fx, -fy, k.dz), k.back, 0.01) << azimuth << " dz " << k.dz;
        }
        // Straight up the vertical cut alone speaks, whatever the bearing.
        EXPECT_NEAR(c.Gain(0, 0, 500), 17.0f, 0.01);
    }
}

// Where the two cuts agree their values stay as loaded along the main axes.
TEST(CDirectChart, CutsThatAgreeKeepTheirValuesOnTheAxes)
{
    const std::vector<float> cut = beamCut(40.0, 30.0);
    CDirectChart c;
    c.CalcRadian(true, 0.0f, cut.data(), 360);
    c.CalcRadian(false, 0.0f, cut.data(), 360);
    c.Adjust();
    // Looked up one degree on: ahead, 30.96 degrees aside or below, and 84.29 degrees to the
    // other side.
    EXPECT_NEAR(c.Gain(1000, 0, 0), cut[1], 1e-4);
    EXPECT_NEAR(c.Gain(1000, -600, 0), cut[31], 1e-4);
    EXPECT_NEAR(c.Gain(1000, 0, -600), cut[31], 1e-4);
    EXPECT_NEAR(c.Gain(100, 1000, 0), cut[276], 1e-4);
}
