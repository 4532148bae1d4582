/*
 * Pins down how a plain numeric value behaves, from null-tolerant arithmetic and comparison up to
 * the geometry of level lines. The tests build on each other in idea: a value is interpolated
 * linearly between two points, the inverse of that finds where a level crosses an edge, and the
 * crossings on a triangle's edges become one directed segment. Segment direction matters as much
 * as position, because higher values must lie on the left. The closing tests cover the selector
 * tables for names, default values and range floors. No state is shared, so the tests can run in
 * any order.
 */
#include "MathTestSupport.h"
#include "WSMathNumber.h"
#include "WSNetwork.h"
#include "WSPointWithValue.h"
#include "WSTriangle.h"
#include "WSVector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Callers dereference the result at once, even for NaN in the comparison table, so the factory has
// to return an object for NaN as well.
WSMathValue number(double value)
{
    return WSMathNumber::numberWithDouble(value);
}

using math_test::at;
using math_test::valueOf;

}  // namespace

TEST(MathNumber, Arithmetic)
{
    EXPECT_EQ(valueOf(number(5)->mathAdd(nullptr)), 5);
    EXPECT_EQ(valueOf(number(5)->mathDeduct(nullptr)), 5);
    EXPECT_EQ(valueOf(number(5)->mathAdd(number(2))), 7);
    EXPECT_EQ(valueOf(number(5)->mathDeduct(number(2))), 3);
    EXPECT_EQ(valueOf(number(5)->mathMultiply(-2)), -10);
    EXPECT_EQ(valueOf(number(5)->mathDivide(2)), 2.5);
    // Division by zero has two outcomes: 1/0 stays a value holding infinity, while 0/0, which has
    // no numeric result, gives a null pointer.
    const auto infinite = valueOf(number(1)->mathDivide(0));
    ASSERT_TRUE(infinite);
    EXPECT_TRUE(std::isinf(*infinite));
    EXPECT_EQ(number(0)->mathDivide(0), nullptr);
    // Dividing by another value object yields a bare number, and a zero or null divisor gives 0
    // instead of infinity.
    EXPECT_EQ(number(7)->mathDivideOnObject(number(0)), 0);
    EXPECT_EQ(number(7)->mathDivideOnObject(nullptr), 0);
    EXPECT_EQ(number(7)->mathDivideOnObject(number(2)), 3.5);
}

TEST(MathNumber, Comparison)
{
    struct Case {
        double a;
        double b;
        int result;
    };
    // Differences around 5e-9 count as equal, while 1e-5 already orders the pair. NaN on either
    // side gives 1, so the comparison is not antisymmetric there and cannot serve as a sort order
    // for data containing NaN.
    const Case cases[] = {{-70, -70.000000005, 0}, {-70, -69.99999, -1}, {-69.99999, -70, 1},
                          {NAN, 1, 1},         {1, NAN, 1},         {0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(number(c.a)->mathCompare(number(c.b)), c.result) << c.a << " vs " << c.b;
        EXPECT_EQ(number(c.a)->mathCompareWithSelector(number(c.b), WSValueSelector::noise), c.result);
    }
    EXPECT_EQ(number(-1)->mathCompare(nullptr), -1);
}

TEST(MathNumber, InterpolationBetweenPoints)
{
    const auto a = at(0, 0, -80);
    const auto b = at(10, 0, -60);
    struct Case {
        double x;
        double value;
    };
    // The slope is 20 over 10 units, so x = 2.5 gives -80 + 5 = -75, and x = 15 extrapolates past
    // B to -50. At x = 0.00000005 the plain formula would be off by 1e-7, more than the 1e-9
    // allowed, so a point this close to A must take A's own value.
    for (const Case& c : {Case{2.5, -75}, Case{0.00000005, -80}, Case{15, -50}, Case{10, -60}}) {
        const auto value = valueOf(a->value()->valueInPointBetweenPoints(WSPointWithValue::pointWithXY(c.x, 0), a, b));
        ASSERT_TRUE(value) << c.x;
        EXPECT_NEAR(*value, c.value, 1e-9) << c.x;
    }
    // A record as A's value is not a number.
    auto record = WSPointWithValue::pointWithXYValue(0, 0, WSNetwork::nullNetwork());
    EXPECT_EQ(b->value()->valueInPointBetweenPoints(WSPointWithValue::pointWithXY(5, 0), record, b), nullptr);
}

TEST(MathNumber, CrossingPoints)
{
    const auto a = at(0, 0, -80);
    const auto b = at(10, 0, -60);
    // The level lies (-75 + 80) / 20 = 0.25 of the way from A to B, hence x = 2.5.
    const auto crossing = WSMathNumber::crossingPoint(-75, a, b);
    ASSERT_TRUE(crossing);
    EXPECT_TRUE(crossing->isEqual(WSPoint(2.5, 0)));
    EXPECT_EQ(valueOf(crossing->value()), -75);
    EXPECT_EQ(a->value()->pointsForValue(-75, WSValueSelector::Unknown, a, b).size(), 1u);
    // Both at the level, both on one side, or a level at one end only when the other is off it.
    EXPECT_EQ(WSMathNumber::crossingPoint(-80, a, at(5, 5, -80.000000005)), nullptr);
    EXPECT_EQ(WSMathNumber::crossingPoint(-90, a, b), nullptr);
    EXPECT_EQ(WSMathNumber::crossingPoint(-50, a, b), nullptr);
    const auto atEnd = WSMathNumber::crossingPoint(-80, a, b);
    ASSERT_TRUE(atEnd);
    EXPECT_TRUE(atEnd->isEqual(*a));
    EXPECT_EQ(WSMathNumber::crossingPoint(-75, a, nullptr), nullptr);
}

// The clockwise triangle (0,0), (0,10), (10,0) valued -80, -70, -60.
TEST(MathNumber, SegmentRule)
{
    const auto v1 = at(0, 0, -80);
    const auto v2 = at(0, 10, -70);
    const auto v3 = at(10, 0, -60);
    struct Case {
        double level;
        std::optional<QPointF> org;
        std::optional<QPointF> dest;
    };
    // At -75 the edge from v1 to v2 is crossed halfway, at (0,5), and the edge from v1 to v3 a
    // quarter along, at (2.5,0). At -70 the line starts in v2 itself. At -60 and -80 it touches a
    // single vertex with both others on one side, which yields no segment.
    const Case cases[] = {
        {-75, QPointF(0, 5), QPointF(2.5, 0)},
        {-70, QPointF(0, 10), QPointF(5, 0)},
        {-65, QPointF(5, 5), QPointF(7.5, 0)},
        {-60, std::nullopt, std::nullopt},
        {-80, std::nullopt, std::nullopt},
        {-90, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const WSVectorArray segments = WSMathNumber::segmentsForLevel(c.level, v1, v2, v3);
        if (!c.org) {
            EXPECT_TRUE(segments.empty());
            continue;
        }
        ASSERT_EQ(segments.size(), 1u);
        const auto& s = segments.front();
        EXPECT_TRUE(s->org()->isEqual(WSPoint(*c.org))) << s->description().toStdString();
        EXPECT_TRUE(s->dest()->isEqual(WSPoint(*c.dest))) << s->description().toStdString();
        // Higher values on the left of every segment.
        for (const auto& v : {v1, v2, v3}) {
            // Vertices within 1e-8 of the level are skipped by both checks, and one lying on the
            // segment's line passes, since only the wrong side is rejected.
            const double value = *valueOf(v->value());
            const auto side = classifyPointToPoints(v->point(), s->org()->point(), s->dest()->point());
            if (value > c.level + 1e-8) {
                EXPECT_NE(side, WSPointClassificationRight);
            }
            if (value < c.level - 1e-8) {
                EXPECT_NE(side, WSPointClassificationLeft);
            }
        }
    }
    // Two vertices at the level: their edge, oriented with the third vertex's side in mind.
    const WSVectorArray edge = WSMathNumber::segmentsForLevel(-70, v1, at(0, 10, -70), at(10, 0, -70));
    // Running from (0,10) to (10,0) leaves the lower vertex (0,0) on the right, as the rule
    // demands. A triangle entirely at the level has no such side and gives nothing.
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_TRUE(edge.front()->org()->isEqual(WSPoint(0, 10)));
    EXPECT_TRUE(WSMathNumber::segmentsForLevel(-70, at(0, 0, -70), at(0, 10, -70), at(10, 0, -70)).empty());
    // A vertex without a number: nothing.
    EXPECT_TRUE(WSMathNumber::segmentsForLevel(-75, v1, WSPointWithValue::pointWithXY(0, 10), v3).empty());
    const WSTriangle triangle(v1, v2, v3);
    // The member form takes its corners from the triangle and returns the same single segment; a
    // plain number puts nothing in the dictionary form.
    EXPECT_EQ(v1->value()->segmentsForValue(-75, WSValueSelector::rssi, triangle).size(), 1u);
    EXPECT_TRUE(v1->value()->segmentsDictionaryForValue(-75, WSValueSelector::rssi, triangle).isEmpty());
}

TEST(MathNumber, SelectorNames)
{
    // The cast relies on selectors being numbered without gaps from 1 to channel; one numbered
    // after channel would not be covered by this round trip.
    for (int i = 1; i <= int(WSValueSelector::channel); ++i) {
        const auto selector = WSValueSelector(i);
        EXPECT_EQ(WSValueSelectorFromName(WSValueSelectorName(selector)), selector);
    }
    EXPECT_EQ(WSValueSelectorFromName(QStringLiteral("bogus")), WSValueSelector::Unknown);
    EXPECT_EQ(WSValueSelectorDefaultValue(WSValueSelector::rssi), -96);
    EXPECT_EQ(WSValueSelectorDefaultValue(WSValueSelector::rssiToNoise), 0);
    EXPECT_EQ(WSValueSelectorDefaultValue(WSValueSelector::iperfUDPJitter), 0);
    EXPECT_EQ(WSValueSelectorDefaultValue(WSValueSelector::rssiToInterference), -96);
}

// What an absent field adds to a level line and how low a range of the field reaches differ for
// the signal-to-noise ratio only; every other selector has one number for both.
TEST(MathNumber, RangeFloorsAgreeWithDefaultsButForTheSignalToNoiseRatio)
{
    struct Row {
        WSValueSelector selector;
        double defaultValue;
        double rangeFloor;
    };
    const Row rows[] = {
        {WSValueSelector::rssi, -96, -96},
        {WSValueSelector::noise, -96, -96},
        {WSValueSelector::rssiToNoise, 0, -96},
        {WSValueSelector::rssiToInterference, -96, -96},
        {WSValueSelector::downloadSpeed, 0, 0},
        {WSValueSelector::txRate, 0, 0},
        {WSValueSelector::iperfUDPJitter, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(WSValueSelectorName(row.selector).toStdString());
        EXPECT_EQ(WSValueSelectorDefaultValue(row.selector), row.defaultValue);
        EXPECT_EQ(WSValueSelectorRangeFloor(row.selector), row.rangeFloor);
    }
}
