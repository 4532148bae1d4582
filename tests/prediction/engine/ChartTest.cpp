// The antenna pattern: the built-in chart, cuts loaded from samples, and Gain.
#include <gtest/gtest.h>

#include "CDirectChart.h"

namespace {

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
    const Case cases[] = {
        {100, 0, 0, -5.0f},    {-100, 0, 0, -5.0f},  {0, 0, 0, -5.0f},    {0, 100, 0, 30.03f},
        {0, -100, 0, 30.03f},  {100, 100, 0, 0.89f}, {100, 0, 100, 0.89f}, {100, 0, -100, 0.89f},
        {0, 0, 100, 44.54f},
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
