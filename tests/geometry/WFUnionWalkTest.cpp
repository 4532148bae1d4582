#include "GeometryTestShapes.h"
#include "ORCutoutContourMerger.h"
#include "WFBezierCombinatorics.h"

#include <gtest/gtest.h>

using namespace geometry_test;

namespace {

// The contours of a path as lists of their points (move-to first), read straight from the
// QPainterPath, so that nothing of the element walk's close reading is involved.
std::vector<std::vector<QPointF>> contours(const QPainterPath& path)
{
    std::vector<std::vector<QPointF>> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo())
            out.emplace_back();
        if (e.type != QPainterPath::CurveToDataElement || (i + 1 == path.elementCount())
            || path.elementAt(i + 1).type != QPainterPath::CurveToDataElement)
            out.back().push_back(e);
    }
    return out;
}

void expectSameArea(const QPainterPath& united, const std::vector<QPainterPath>& inputs)
{
    const QRect area(-20, -20, 240, 240);
    const auto [differ, set] = pixelDifference(rasterise({united}, area), rasterise(inputs, area));
    EXPECT_LE(differ, 0.005 * set) << differ << " of " << set << " pixels differ";
}

TEST(WFUnionWalk, NestedOutlinesGiveTheOuterOne)
{
    const QPainterPath big = rectangle(0, 0, 100, 100);
    const QPainterPath small = rectangle(20, 20, 10, 10);
    const std::vector<QPointF> outline = {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}};

    const auto bInsideA = WFBezierCombinatorics::WFUnionWithPath(big, small);
    ASSERT_TRUE(bInsideA);
    ASSERT_EQ(contours(*bInsideA).size(), 1u);
    EXPECT_EQ(contours(*bInsideA)[0], outline) << "A's outline from A's first vertex";

    const auto aInsideB = WFBezierCombinatorics::WFUnionWithPath(small, big);
    ASSERT_TRUE(aInsideB);
    ASSERT_EQ(contours(*aInsideB).size(), 1u);
    EXPECT_EQ(contours(*aInsideB)[0], outline) << "B's outline from B's first vertex outside A";
}

TEST(WFUnionWalk, DisjointAndCornerTouchingOutlinesStaySeparate)
{
    struct Case {
        const char* name;
        QPainterPath a, b;
    } cases[] = {
        {"disjoint", rectangle(0, 0, 10, 10), rectangle(20, 20, 10, 10)},
        {"touching corners", rectangle(0, 0, 10, 10), rectangle(10, 10, 10, 10)},
    };
    for (const Case& c : cases) {
        const auto united = WFBezierCombinatorics::WFUnionWithPath(c.a, c.b);
        ASSERT_TRUE(united) << c.name;
        const auto found = contours(*united);
        ASSERT_EQ(found.size(), 2u) << c.name;
        EXPECT_EQ(found[0].front(), QPointF(0, 0)) << c.name << ": A's contour first";
        EXPECT_EQ(found[0].size(), 5u) << c.name;
        EXPECT_EQ(found[1].size(), 5u) << c.name;
        expectSameArea(*united, {c.a, c.b});
    }
}

TEST(WFUnionWalk, PlusSignIsOneContourOfTwelvePieces)
{
    const QPainterPath a = rectangle(0, 40, 100, 20);
    const QPainterPath b = rectangle(40, 0, 20, 100);
    const auto united = WFBezierCombinatorics::WFUnionWithPath(a, b);
    ASSERT_TRUE(united);
    const auto found = contours(*united);
    ASSERT_EQ(found.size(), 1u);
    // Twelve line pieces after the move, starting at A's first vertex outside B.
    ASSERT_EQ(found[0].size(), 13u);
    EXPECT_EQ(found[0].front(), QPointF(0, 40));
    for (int i = 0; i < united->elementCount(); ++i)
        EXPECT_NE(united->elementAt(i).type, QPainterPath::CurveToElement);
    expectSameArea(*united, {a, b});
}

TEST(WFUnionWalk, EveryContourEndsOnItsFirstPoint)
{
    const std::pair<QPainterPath, QPainterPath> pairs[] = {
        {rectangle(0, 40, 100, 20), rectangle(40, 0, 20, 100)},
        {rectangle(0, 0, 10, 10), rectangle(20, 20, 10, 10)},
        {circle({50, 50}, 30), circle({80, 50}, 30)},
        {circle({50, 50}, 30), rectangle(40, 0, 20, 100)},
        {rectangle(0, 0, 10, 10), rectangle(10, 0, 10, 10)},
    };
    for (const auto& [a, b] : pairs) {
        const auto united = WFBezierCombinatorics::WFUnionWithPath(a, b);
        ASSERT_TRUE(united);
        for (const auto& contour : contours(*united))
            EXPECT_EQ(contour.back(), contour.front());
        expectSameArea(*united, {a, b});
    }
}

TEST(WFUnionWalk, CurvesStayCurves)
{
    const QPainterPath a = circle({50, 50}, 30);
    const QPainterPath b = circle({80, 50}, 30);
    const auto united = WFBezierCombinatorics::WFUnionWithPath(a, b);
    ASSERT_TRUE(united);
    int curves = 0, lines = 0;
    for (int i = 0; i < united->elementCount(); ++i) {
        curves += united->elementAt(i).type == QPainterPath::CurveToElement;
        lines += united->elementAt(i).type == QPainterPath::LineToElement;
    }
    // Each circle keeps the three quarter arcs outside the other, the crossed quarters are cut
    // at the crossings: eight curve pieces and no line.
    EXPECT_EQ(curves, 8);
    EXPECT_EQ(lines, 0);
    // The cut pieces end at the circles' crossings (the cubics stray from the true circle by
    // under 0.03 % of the radius).
    const double y = std::sqrt(30.0 * 30.0 - 15.0 * 15.0);
    bool upper = false, lower = false;
    for (int i = 0; i < united->elementCount(); ++i) {
        const QPointF p = united->elementAt(i);
        upper = upper || (std::fabs(p.x() - 65) < 0.01 && std::fabs(p.y() - (50 - y)) < 0.01);
        lower = lower || (std::fabs(p.x() - 65) < 0.01 && std::fabs(p.y() - (50 + y)) < 0.01);
    }
    EXPECT_TRUE(upper);
    EXPECT_TRUE(lower);
    expectSameArea(*united, {a, b});
}

TEST(WFUnionWalk, RefusesWhatItCannotWalk)
{
    QPainterPath evenOdd = rectangle(0, 0, 10, 10);
    evenOdd.setFillRule(Qt::OddEvenFill);
    EXPECT_FALSE(WFBezierCombinatorics::WFUnionWithPath(evenOdd, rectangle(5, 5, 10, 10)));
    EXPECT_FALSE(WFBezierCombinatorics::WFUnionWithPath(rectangle(5, 5, 10, 10), evenOdd));

    // A circle resting on the square's edge in one point of tangency: the walk would have to
    // pass that point twice, so no union is made rather than a wrong one, and the merger keeps
    // both outlines.
    const QPainterPath square = rectangle(10, 30, 30, 40);
    const QPainterPath touching = circle({50, 50}, 10);
    EXPECT_FALSE(WFBezierCombinatorics::WFUnionWithPath(square, touching));
    const auto merged = ORCutoutContourMerger::mergedOuterContoursForBezierPaths({square, touching});
    ASSERT_TRUE(merged);
    EXPECT_EQ(contours(*merged).size(), 2u);
    expectSameArea(*merged, {square, touching});
}

TEST(WFUnionWalk, CoincidingEdgesCornersAndOutlines)
{
    struct Case {
        const char* name;
        QPainterPath a, b;
        bool united;
    } cases[] = {
        {"identical squares", rectangle(0, 0, 10, 10), rectangle(0, 0, 10, 10), true},
        {"identical circles", circle({50, 50}, 20), circle({50, 50}, 20), true},
        {"part of an edge shared", rectangle(0, 0, 10, 10), rectangle(10, 5, 10, 10), true},
        {"nested, sharing a corner", rectangle(0, 0, 20, 20), rectangle(0, 0, 10, 10), true},
        {"nested, sharing an edge", rectangle(0, 0, 20, 20), rectangle(5, 0, 10, 10), true},
        {"T junction", rectangle(0, 0, 30, 10), rectangle(10, 10, 10, 20), true},
        {"circle shifted a little", circle({50, 50}, 20), circle({50.5, 50}, 20), true},
        {"circle touching inside", circle({50, 50}, 20), circle({60, 50}, 10), false},
    };
    for (const Case& c : cases) {
        const auto united = WFBezierCombinatorics::WFUnionWithPath(c.a, c.b);
        EXPECT_EQ(united.has_value(), c.united) << c.name;
        if (united) {
            EXPECT_EQ(contours(*united).size(), 1u) << c.name;
            expectSameArea(*united, {c.a, c.b});
        }
        const auto merged = ORCutoutContourMerger::mergedOuterContoursForBezierPaths({c.a, c.b});
        ASSERT_TRUE(merged) << c.name;
        expectSameArea(*merged, {c.a, c.b});
    }
}

TEST(WFUnionWalk, AngularSweepSumsTheCoveredAngles)
{
    // Two quarter-plane corners at the origin: A covers the sector from 0 to 90 degrees, B the
    // one from 45 to 180 degrees (y up in angle terms: atan2 of the vectors).
    const QPainterPath a = polygon({{0, 0}, {0, 50}, {50, 50}, {50, 0}});
    const QPainterPath b = polygon({{0, 0}, {-50, 0}, {-50, 50}, {50, 50}});
    WFBezierVectorAngle vectors[4];
    vectors[0].vector = {0, 1};   // A forward (to (0, 50))
    vectors[1].vector = {1, 0};   // A backward (from (50, 0))
    vectors[2].vector = {-1, 0};  // B forward
    vectors[3].vector = {1, 1};   // B backward
    const WFAngularEnclosure sums = WFBezierCombinatorics::WFAngularEnclosureAtVertex({0, 0}, a, b, vectors);
    EXPECT_NEAR(sums.orAngle, M_PI, 1e-9);
    EXPECT_NEAR(sums.andAngle, M_PI / 4, 1e-9);
    EXPECT_NEAR(sums.xorAngle, 3 * M_PI / 4, 1e-9);
    EXPECT_NEAR(sums.aOnlyAngle, M_PI / 4, 1e-9);
}

} // namespace
