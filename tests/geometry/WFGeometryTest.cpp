#include "GeometryTestShapes.h"
#include "WFGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using geometry_test::expectNear;

// An S-shaped curve that crosses y = 0 at t = 0.1127, 0.5 and 0.8873.
const WFCubicCurve kBend = {QPointF(0, -10), QPointF(10, 30), QPointF(40, -30), QPointF(50, 10)};

TEST(WFGeometry, EdgeSignedAreaSumsToMinusTheArea)
{
    const QPointF square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    double forwards = 0, backwards = 0;
    for (int i = 0; i < 4; ++i) {
        forwards += WFGeometryEdgeSignedArea(square[i], square[(i + 1) % 4]);
        backwards += WFGeometryEdgeSignedArea(square[(4 - i) % 4], square[(3 - i + 4) % 4]);
    }
    EXPECT_DOUBLE_EQ(forwards, -1);
    EXPECT_DOUBLE_EQ(backwards, 1);
}

TEST(WFGeometry, DistanceFromPointToSegment)
{
    struct Case {
        QPointF p, a, b;
        double expected;
    } cases[] = {
        {{0, 1}, {0, 0}, {2, 0}, 1},       // above the start: foot on the segment
        {{3, 0}, {0, 0}, {2, 0}, 1},       // past the end: the end point
        {{1, -2}, {0, 0}, {2, 0}, 2},      // below the middle
        {{-3, 4}, {0, 0}, {2, 0}, 5},      // off the start diagonally
        {{4, 5}, {1, 1}, {1, 1}, 5},       // zero-length segment: its point
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(WFGeometryDistanceFromPointToLine(c.p, c.a, c.b), c.expected) << c.p.x() << "," << c.p.y();
}

TEST(WFGeometry, DistanceFromPointToCurveFindsTheNearestStretch)
{
    // Points on the curve are at (almost) zero distance; a point off the straight cubic is
    // measured perpendicular to it.
    for (double t : {0.0, 0.37, 0.8, 1.0})
        EXPECT_LT(WFGeometryDistanceFromPointToCurve(kBend, WFGeometryEvaluateCubicCurve(kBend, t)), 0.01);
    const WFCubicCurve straight = {QPointF(0, 0), QPointF(10, 0), QPointF(20, 0), QPointF(30, 0)};
    EXPECT_NEAR(WFGeometryDistanceFromPointToCurve(straight, {12.3, 4}), 4, 1e-6);
    // The fine pass is not clamped to [0, 1], so near an end it measures to a point a little
    // beyond it: slightly less than the 5 to the end point.
    const double beyondStart = WFGeometryDistanceFromPointToCurve(straight, {-3, -4});
    EXPECT_LT(beyondStart, 5);
    EXPECT_GT(beyondStart, 4.8);
}

TEST(WFGeometry, EvaluationDerivativeSplitAndBounds)
{
    WFCubicCurve left, right;
    WFGeometrySplitCubicCurve(kBend, 0.3, &left, &right);
    expectNear(left[3], WFGeometryEvaluateCubicCurve(kBend, 0.3));
    expectNear(right[0], left[3]);
    expectNear(WFGeometryEvaluateCubicCurve(left, 0.5), WFGeometryEvaluateCubicCurve(kBend, 0.15));
    expectNear(WFGeometryEvaluateCubicCurve(right, 0.5), WFGeometryEvaluateCubicCurve(kBend, 0.65));

    // The derivative against a central difference.
    const double h = 1e-6;
    const QPointF numeric = (WFGeometryEvaluateCubicCurve(kBend, 0.4 + h) - WFGeometryEvaluateCubicCurve(kBend, 0.4 - h)) / (2 * h);
    expectNear(WFGeometryCubicDerivativeAt(kBend, 0.4), numeric, 1e-4);

    // Tight bounds: the curve's own extremes, not the control points'.
    const QRectF box = WFGeometryCubicCurveBounds(kBend);
    double minY = 0, maxY = 0;
    for (int i = 0; i <= 10000; ++i) {
        const double y = WFGeometryEvaluateCubicCurve(kBend, i / 10000.0).y();
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    EXPECT_NEAR(box.top(), minY, 1e-6);
    EXPECT_NEAR(box.bottom(), maxY, 1e-6);
    EXPECT_DOUBLE_EQ(box.left(), 0);
    EXPECT_DOUBLE_EQ(box.right(), 50);
    EXPECT_LT(box.bottom(), 30) << "control point 1 lies outside the curve's box";
}

TEST(WFGeometry, RootsOfCubicCurve)
{
    double roots[3];
    // All above: none. A start exactly on 0 with the rest above: still none (same sign bits).
    EXPECT_EQ(WFGeometryFindRootsOfCubicCurve({QPointF(0, 1), QPointF(1, 2), QPointF(2, 3), QPointF(3, 1)}, roots, true), 0);
    EXPECT_EQ(WFGeometryFindRootsOfCubicCurve({QPointF(0, 0), QPointF(1, 2), QPointF(2, 3), QPointF(3, 1)}, roots, true), 0);

    // The bend crosses y = 0 three times; every root found lies on the axis.
    const int count = WFGeometryFindRootsOfCubicCurve(kBend, roots, false);
    ASSERT_EQ(count, 3);
    for (int i = 0; i < count; ++i) {
        EXPECT_GE(roots[i], 0);
        EXPECT_LE(roots[i], 1);
        EXPECT_NEAR(WFGeometryEvaluateCubicCurve(kBend, roots[i]).y(), 0, 1e-6);
    }

    // A line from (0,-1) to (3,2) as a cubic: one root at t = 1/3.
    const WFCubicCurve line = {QPointF(0, -1), QPointF(1, 0), QPointF(2, 1), QPointF(3, 2)};
    ASSERT_EQ(WFGeometryFindRootsOfCubicCurve(line, roots, false), 1);
    EXPECT_NEAR(roots[0], 1.0 / 3, 1e-9);

    double t = 0;
    ASSERT_TRUE(WFGeometryParameterForCubicCurvePoint(kBend, t, WFGeometryEvaluateCubicCurve(kBend, 0.62)));
    EXPECT_NEAR(t, 0.62, 1e-6);
    EXPECT_FALSE(WFGeometryParameterForCubicCurvePoint(kBend, t, {25, 100}));
}

TEST(WFGeometry, LineToLineIntersection)
{
    double tA = -1, tB = -1;
    ASSERT_TRUE(WFGeometryLineToLineIntersection(tA, tB, {0, 0}, {10, 10}, {0, 10}, {10, 0}));
    EXPECT_DOUBLE_EQ(tA, 0.5);
    EXPECT_DOUBLE_EQ(tB, 0.5);
    // Ends count.
    ASSERT_TRUE(WFGeometryLineToLineIntersection(tA, tB, {0, 0}, {10, 0}, {10, 0}, {10, 5}));
    EXPECT_DOUBLE_EQ(tA, 1);
    EXPECT_DOUBLE_EQ(tB, 0);
    EXPECT_FALSE(WFGeometryLineToLineIntersection(tA, tB, {0, 0}, {10, 0}, {5, 0}, {15, 0})) << "collinear overlap";
    EXPECT_FALSE(WFGeometryLineToLineIntersection(tA, tB, {0, 0}, {10, 0}, {0, 1}, {10, 1})) << "parallel";
    EXPECT_FALSE(WFGeometryLineToLineIntersection(tA, tB, {0, 0}, {10, 0}, {20, -5}, {20, 5})) << "beyond the end";
    EXPECT_FALSE(WFGeometryLineToLineIntersection(tA, tB, {3, 3}, {3, 3}, {0, 0}, {5, 5})) << "zero length";
}

TEST(WFGeometry, LineCurveIntersection)
{
    double lineT[3], curveT[3];
    // The bend against the x axis from 0 to 50: every crossing of the curve with y = 0.
    const int count = WFGeometryLineCurveIntersection(kBend, lineT, curveT, {0, 0}, {50, 0});
    ASSERT_EQ(count, 3);
    for (int i = 0; i < count; ++i) {
        const QPointF onCurve = WFGeometryEvaluateCubicCurve(kBend, curveT[i]);
        expectNear(onCurve, WFGeometryEvaluateLine(lineT[i], {0, 0}, {50, 0}), 1e-6);
    }

    // A cubic lying along the segment: root finding sees no sign change, but both ends are
    // reported.
    const WFCubicCurve along = {QPointF(2, 0), QPointF(4, 0), QPointF(6, 0), QPointF(8, 0)};
    ASSERT_EQ(WFGeometryLineCurveIntersection(along, lineT, curveT, {0, 0}, {10, 0}), 2);
    EXPECT_EQ(curveT[0], 0);
    EXPECT_DOUBLE_EQ(lineT[0], 0.2);
    EXPECT_EQ(curveT[1], 1);
    EXPECT_DOUBLE_EQ(lineT[1], 0.8);

    EXPECT_EQ(WFGeometryLineCurveIntersection(kBend, lineT, curveT, {1, 1}, {1, 1}), 0) << "zero-length line";
    EXPECT_EQ(WFGeometryLineCurveIntersection(kBend, lineT, curveT, {0, 50}, {50, 50}), 0);
}

TEST(WFGeometry, CurveCurveIntersection)
{
    double t1[6], t2[6];
    // Same curve, and the curve against its reverse.
    ASSERT_EQ(WFGeometryCurveCurveIntersection(kBend, kBend, t1, t2), 2);
    EXPECT_EQ(t1[0], 0);
    EXPECT_EQ(t2[0], 0);
    EXPECT_EQ(t1[1], 1);
    EXPECT_EQ(t2[1], 1);
    const WFCubicCurve reversed = {kBend[3], kBend[2], kBend[1], kBend[0]};
    ASSERT_EQ(WFGeometryCurveCurveIntersection(kBend, reversed, t1, t2), 2);
    EXPECT_EQ(t1[0], 0);
    EXPECT_EQ(t2[0], 1);
    EXPECT_EQ(t1[1], 1);
    EXPECT_EQ(t2[1], 0);

    // Two arcs crossing once in their middles.
    const WFCubicCurve up = {QPointF(0, 0), QPointF(10, 10), QPointF(20, 10), QPointF(30, 0)};
    const WFCubicCurve across = {QPointF(15, -10), QPointF(14, 0), QPointF(16, 10), QPointF(15, 20)};
    long recursions = 0;
    ASSERT_EQ(WFGeometryCurveCurveIntersection(up, across, t1, t2, &recursions), 1);
    expectNear(WFGeometryEvaluateCubicCurve(up, t1[0]), WFGeometryEvaluateCubicCurve(across, t2[0]), 1e-6);
    EXPECT_GT(recursions, 0);
    // Far apart: nothing, and the first box test ends the search.
    recursions = 0;
    const WFCubicCurve far = {QPointF(100, 100), QPointF(110, 110), QPointF(120, 110), QPointF(130, 100)};
    EXPECT_EQ(WFGeometryCurveCurveIntersection(up, far, t1, t2, &recursions), 0);
    EXPECT_EQ(recursions, 1);
}

TEST(WFGeometry, OverlappingCurvesReportTheEndsOfTheSharedStretch)
{
    // Two pieces of one curve sharing the stretch from 0.3 to 0.7.
    WFCubicCurve head, tail, first, second;
    WFGeometrySplitCubicCurve(kBend, 0.7, &head, nullptr);
    WFGeometrySplitCubicCurve(kBend, 0.3, nullptr, &tail);
    first = head;   // kBend from 0 to 0.7
    second = tail;  // kBend from 0.3 to 1
    double t1[6], t2[6];
    ASSERT_EQ(WFGeometryCurveCurveIntersection(first, second, t1, t2), 2);
    // first's end lies on second; second's start lies on first.
    EXPECT_EQ(t1[0], 1);
    expectNear(WFGeometryEvaluateCubicCurve(second, t2[0]), first[3], 1e-3);
    EXPECT_EQ(t2[1], 0);
    expectNear(WFGeometryEvaluateCubicCurve(first, t1[1]), second[0], 1e-3);
}

TEST(WFGeometry, VectorTests)
{
    EXPECT_TRUE(WFGeometryVectorsAdjacent4({1, 0}, {0, 1}, {0, 2}, {-1, 0}));
    EXPECT_FALSE(WFGeometryVectorsAdjacent4({1, 0}, {0, 1}, {-1, 0}, {0, -1}));
    EXPECT_FALSE(WFGeometryVectorsAdjacent4({0, 0}, {0, 0}, {0, 0}, {0, 0}));

    EXPECT_TRUE(WFGeometryVectorsCoincident({1, 0}, {-1, 0}, {0, 1}));
    EXPECT_TRUE(WFGeometryVectorsCoincident({1, 0}, {0, 1}, {3, 0}));
    EXPECT_FALSE(WFGeometryVectorsCoincident({1, 0}, {0, 1}, {1, 1}));
    EXPECT_FALSE(WFGeometryVectorsCoincident({0, 0}, {1, 0}, {1, 0}));

    EXPECT_TRUE(WFGeometryVectorsOnSameSideOfLine({1, 0}, {1, 1}, {-3, 2}));
    EXPECT_FALSE(WFGeometryVectorsOnSameSideOfLine({1, 0}, {1, 1}, {1, -1}));
    EXPECT_FALSE(WFGeometryVectorsOnSameSideOfLine({1, 0}, {1, 1}, {5, 0})) << "on the line is no side";

    // Corner from c = (1,0) turning to d = (0,1): a direction at 45 degrees lies inside.
    EXPECT_TRUE(WFGeometryVectorsCrossCorner({1, 1}, {-1, -5}, {1, 0}, {0, 1}));
    EXPECT_FALSE(WFGeometryVectorsCrossCorner({1, -1}, {0, -1}, {1, 0}, {0, 1}));
    EXPECT_TRUE(WFGeometryVectorsCrossCorner({1, -1}, {0, 5}, {1, 0}, {0, -1}));
    EXPECT_FALSE(WFGeometryVectorsCrossCorner({1, 1}, {0, 1}, {1, 0}, {-1, 0})) << "a straight corner";
    EXPECT_FALSE(WFGeometryVectorsCrossCorner({0, 0}, {0, 0}, {1, 0}, {0, 1}));

    QPointF v(3, 4);
    WFGeometryNormalizeVector(v);
    expectNear(v, {0.6, 0.8});
    QPointF zero(0, 0);
    WFGeometryNormalizeVector(zero);
    EXPECT_TRUE(std::isnan(zero.x()));
}

} // namespace
