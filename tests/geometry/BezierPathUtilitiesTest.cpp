/*
 * Checks the geometry library by building small outlines whose answers can be worked out by hand,
 * then comparing the results as element lists, numbers or pixels. Paths are mostly built with the
 * shared shape helpers, read back through BriskenBezierPath::elements, and compared by kind and by
 * point. Where many different outlines may describe the same area, both sides are rasterised and
 * their differing pixels counted. The tests share no state and can run in any order. Within a
 * test, an ASSERT on a size, kind list or result comes before the indexing or dereferencing that
 * relies on it.
 */
#include "BezierPathQuartzUtilities.h"
#include "GeometryTestShapes.h"
#include "ORCutoutContourMerger.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace geometry_test;
using Kind = BriskenBezierPathElementKind;

namespace {

// Reduces a path to its sequence of element kinds, so that structure can be compared in one
// expression without the coordinates.
std::vector<Kind> kinds(const QPainterPath& path)
{
    std::vector<Kind> out;
    for (const auto& e : BriskenBezierPath::elements(path))
        out.push_back(e.kind);
    return out;
}

TEST(BriskenBezierPath, ClosedSubpathsReadWithOneCloseElement)
{
    QPainterPath square = BriskenBezierPath::bezierPath();
    square.moveTo(0, 0);
    square.lineTo(0, 1);
    square.lineTo(1, 1);
    square.lineTo(1, 0);
    square.closeSubpath();
    const auto elements = BriskenBezierPath::elements(square);
    // QPainterPath has no close element of its own: closeSubpath stores a line back to the start.
    // Reading must turn that line into the ClosePath, so three drawn sides give three LineTo and
    // not four.
    ASSERT_EQ(kinds(square), (std::vector<Kind>{Kind::MoveTo, Kind::LineTo, Kind::LineTo, Kind::LineTo, Kind::ClosePath}));
    EXPECT_EQ(elements.back().points[0], QPointF(0, 0)) << "a close's point is its subpath's start";
    // The same square written back and read again.
    EXPECT_EQ(kinds(BriskenBezierPath::pathFromElements(elements)), kinds(square));

    // A closed curve keeps its last curve and gets a zero-length close; an open polyline none.
    EXPECT_EQ(kinds(circle({0, 0}, 5)), (std::vector<Kind>{Kind::MoveTo, Kind::CurveTo, Kind::CurveTo, Kind::CurveTo,
                                                           Kind::CurveTo, Kind::ClosePath}));
    EXPECT_EQ(kinds(polygon({{0, 0}, {5, 0}, {5, 5}}, false)),
              (std::vector<Kind>{Kind::MoveTo, Kind::LineTo, Kind::LineTo}));
    EXPECT_TRUE(BriskenBezierPath::elements(BriskenBezierPath::bezierPath()).empty());
    EXPECT_TRUE(BriskenBezierPath::elements(QPainterPath()).empty());
}

TEST(BriskenBezierPath, ArcsFollowCentreRadiusAnglesAndDirection)
{
    // Angles are in degrees and grow from the positive x axis towards positive y when clockwise is
    // false. One cubic covers a quarter turn in these cases, so 0 to 90 clockwise sweeps 270
    // degrees and needs 3 curves, while equal angles need none.
    struct Case {
        double start, end;
        bool clockwise;
        int curves;
        QPointF last;
    } cases[] = {
        {0, 90, false, 1, {0, 10}},
        {0, 90, true, 3, {0, 10}},     // the long way round
        {90, 0, true, 1, {10, 0}},
        {0, 360, false, 4, {10, 0}},   // a full circle
        {0, 360, true, 4, {10, 0}},
        {45, 45, false, 0, {7.0710678, 7.0710678}},
    };
    for (const Case& c : cases) {
        QPainterPath path = BriskenBezierPath::bezierPath();
        BriskenBezierPath::appendArc(path, {0, 0}, 10, c.start, c.end, c.clockwise);
        const auto elements = BriskenBezierPath::elements(path);
        int curves = 0;
        for (const auto& e : elements) {
            curves += e.kind == Kind::CurveTo;
            // Only the curve's end point is tested, since its control points lie off the circle.
            if (e.kind == Kind::CurveTo) {
                EXPECT_NEAR(std::hypot(e.points[2].x(), e.points[2].y()), 10, 1e-9);
            }
        }
        EXPECT_EQ(curves, c.curves) << c.start << " to " << c.end << " clockwise " << c.clockwise;
        // This also holds for the 45 to 45 case, where no curve follows and the move alone marks
        // the point at 45 degrees, 10 * cos 45 = 7.0710678.
        EXPECT_EQ(elements.front().kind, Kind::MoveTo) << "no current point: the arc starts with a move";
        const QPointF last = elements.back().endPoint();
        // The tolerance leaves room for the expected values in the table, which are rounded to
        // seven decimals.
        EXPECT_NEAR(last.x(), c.last.x(), 1e-6);
        EXPECT_NEAR(last.y(), c.last.y(), 1e-6);
    }
    // With a current point a line joins it to the arc's start; the mid-arc stays on the circle.
    QPainterPath pie = BriskenBezierPath::bezierPath();
    pie.moveTo(3, 3);
    // The current point is the centre, so the joining line is a radius: from (3, 3) to the arc's
    // start at angle 0, which is (3 + 4, 3) = (7, 3). That makes three elements: move, line,
    // curve.
    BriskenBezierPath::appendArc(pie, {3, 3}, 4, 0, 90, false);
    const auto elements = BriskenBezierPath::elements(pie);
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[1].kind, Kind::LineTo);
    EXPECT_EQ(elements[1].points[0], QPointF(7, 3));
    // A curve element holds two control points and an end point but not its start, so the start is
    // taken from the end of the line before it.
    const WFCubicCurve quarter = {QPointF(7, 3), elements[2].points[0], elements[2].points[1], elements[2].points[2]};
    const QPointF mid = WFGeometryEvaluateCubicCurve(quarter, 0.5);
    // A cubic can only approximate a quarter circle, so the radius of 4 may be off by 0.03
    // percent, or 0.0012.
    EXPECT_NEAR(std::hypot(mid.x() - 3, mid.y() - 3), 4, 4 * 3e-4);
}

TEST(BriskenBezierPath, ReversalKeepsShapeAndTurnsOrientation)
{
    // The corners run (0, 0), (0, 10), (10, 10), (10, 0). Turned round from the same start, the
    // next corner has to be the former last one, (10, 0).
    const QPainterPath square = rectangle(0, 0, 10, 10);
    const QPainterPath back = BriskenBezierPath::reversed(square);
    const auto elements = BriskenBezierPath::elements(back);
    ASSERT_EQ(kinds(back), kinds(square));
    EXPECT_EQ(elements[0].points[0], QPointF(0, 0)) << "a closed subpath keeps its start";
    EXPECT_EQ(elements[1].points[0], QPointF(10, 0));
    EXPECT_NE(ORCutoutContourMerger::isClockwiseBezierPath(square), ORCutoutContourMerger::isClockwiseBezierPath(back));
    // Reversing twice must give back the same path, start point included.
    EXPECT_EQ(BriskenBezierPath::reversed(back), square);

    const QPainterPath open = polygon({{0, 0}, {5, 0}, {5, 5}}, false);
    const auto openBack = BriskenBezierPath::elements(BriskenBezierPath::reversed(open));
    ASSERT_EQ(openBack.size(), 3u);
    EXPECT_EQ(openBack[0].points[0], QPointF(5, 5)) << "an open subpath starts at its former end";
    EXPECT_EQ(openBack[2].points[0], QPointF(0, 0));

    // Curves come back with their control points swapped and trace the same points.
    const QPainterPath round = circle({0, 0}, 10);
    const QPainterPath roundBack = BriskenBezierPath::reversed(round);
    // circle() runs clockwise in the merger's sense, so its reversal must not.
    EXPECT_FALSE(ORCutoutContourMerger::isClockwiseBezierPath(roundBack));
    const QRect area(-15, -15, 30, 30);
    // No differing pixel is tolerated here: the curves are whole on both sides, unlike the split
    // pieces a merge produces.
    EXPECT_EQ(pixelDifference(rasterise({round}, area), rasterise({roundBack}, area)).first, 0);
}

TEST(BezierPathQuartzUtilities, HitTestsWorkAnywhereInThePlane)
{
    // Squares wholly at negative coordinates and far out: a bitmap from the origin could not
    // hold them.
    for (const QPointF offset : {QPointF(-130, -130), QPointF(-1e6, 5e5), QPointF(3, 3)}) {
        const QPainterPath square = rectangle(offset.x(), offset.y(), 20, 20);
        const QPointF centre = offset + QPointF(10, 10);
        // This point lies 0.5 beyond the right-hand edge. A stroke reaches half its width to each
        // side, so width 4 (reach 2) covers the point and width 0.5 (reach 0.25) does not.
        const QPointF nearEdge = offset + QPointF(20.5, 10);
        const QPointF outside = offset + QPointF(30, 10);
        using U = BezierPathQuartzUtilities;
        EXPECT_TRUE(U::pathContainsPointForModeForLineWidth(square, centre, BriskenPathDrawingModeFill, 1));
        EXPECT_FALSE(U::pathContainsPointForModeForLineWidth(square, nearEdge, BriskenPathDrawingModeFill, 1));
        // The centre is 10 away from all four edges, far beyond the stroke's reach of 2, and a
        // pure stroke mode must ignore the filled interior.
        EXPECT_FALSE(U::pathContainsPointForModeForLineWidth(square, centre, BriskenPathDrawingModeStroke, 4));
        EXPECT_TRUE(U::pathContainsPointForModeForLineWidth(square, nearEdge, BriskenPathDrawingModeStroke, 4));
        EXPECT_FALSE(U::pathContainsPointForModeForLineWidth(square, nearEdge, BriskenPathDrawingModeStroke, 0.5));
        EXPECT_TRUE(U::pathContainsPointForModeForLineWidth(square, nearEdge, BriskenPathDrawingModeFillStroke, 4));
        EXPECT_TRUE(U::pathContainsPointForModeForLineWidth(square, centre, BriskenPathDrawingModeFillStroke, 1));
        EXPECT_FALSE(U::pathContainsPointForModeForLineWidth(square, outside, BriskenPathDrawingModeFillStroke, 4));
        // The closing edge (back to the first corner) is stroked too.
        const QPointF nearClosingEdge = offset + QPointF(10, -0.5);
        // The point is 0.5 off the edge between the last corner and the first, within the reach of
        // 1 for width 2.
        EXPECT_TRUE(U::pathContainsPointForModeForLineWidth(square, nearClosingEdge, BriskenPathDrawingModeStroke, 2));
    }
}

TEST(BezierPathQuartzUtilities, FillRulesAndCurves)
{
    // A square with a smaller one inside, both the same way round: non-zero fills the middle,
    // even-odd leaves a hole.
    QPainterPath nested = rectangle(-50, -50, 100, 100);
    // The middle is now enclosed twice in the same direction: its winding number is 2, which is
    // non-zero but even. The ring around it, with (30, 30), has winding number 1 and is filled
    // under both rules.
    nested.addPath(rectangle(-10, -10, 20, 20));
    using U = BezierPathQuartzUtilities;
    EXPECT_TRUE(U::pathContainsPointForModeForLineWidth(nested, {0, 0}, BriskenPathDrawingModeFill, 1));
    EXPECT_FALSE(U::pathContainsPointForModeForLineWidth(nested, {0, 0}, BriskenPathDrawingModeEOFill, 1));
    // The fill leaves the hole open, but the inner square's edges are 10 from the centre and a
    // stroke of width 30 reaches 15, so the stroke part alone gives the hit.
    EXPECT_TRUE(U::pathContainsPointForModeForLineWidth(nested, {0, 0}, BriskenPathDrawingModeEOFillStroke, 30));
    EXPECT_TRUE(U::pathContainsPointForModeForLineWidth(nested, {30, 30}, BriskenPathDrawingModeEOFill, 1));
    EXPECT_FALSE(U::pathContainsPointForModeForLineWidth(nested, {0, 0}, 7, 1)) << "unknown mode";

    // Curves are solved, not flattened: a point a hair inside the circle of cubics counts.
    const QPainterPath round = circle({-200, -200}, 50);
    // The circle's extreme point: -200 + 50 = -150. The checks below bracket the boundary by a
    // millionth on either side, then put a point 0.9 outside, within the stroke's reach of 1.
    const QPointF rightmost(-150, -200);
    EXPECT_TRUE(U::pathContainsPointForModeForLineWidth(round, rightmost - QPointF(1e-6, 0), BriskenPathDrawingModeFill, 1));
    EXPECT_FALSE(U::pathContainsPointForModeForLineWidth(round, rightmost + QPointF(1e-6, 0), BriskenPathDrawingModeFill, 1));
    EXPECT_TRUE(U::pathContainsPointForModeForLineWidth(round, rightmost + QPointF(0.9, 0), BriskenPathDrawingModeStroke, 2));
}

TEST(BezierPathQuartzUtilities, DistanceMeasuresEveryEdgeIncludingTheClosingOne)
{
    // A closed triangle whose closing edge runs from (0, 10) back to (0, 0).
    const QPainterPath triangle = polygon({{0, 0}, {10, 0}, {0, 10}});
    EXPECT_DOUBLE_EQ(BezierPathQuartzUtilities::distanceToPoint(triangle, {-1, 5}), 1);
    EXPECT_DOUBLE_EQ(BezierPathQuartzUtilities::distanceToPoint(triangle, {5, -2}), 2);
    // Left open, the same point has no closing edge to be near: the diagonal is nearest.
    const QPainterPath open = polygon({{0, 0}, {10, 0}, {0, 10}}, false);
    // The nearest point on the diagonal x + y = 10 is (2, 8), at |-1 + 5 - 10| / sqrt(2), about
    // 4.24. The corner (0, 0) is farther away, at sqrt(26), about 5.10.
    EXPECT_NEAR(BezierPathQuartzUtilities::distanceToPoint(open, {-1, 5}), 6 / std::sqrt(2.0), 1e-12);

    // With no edge to measure, the result is the largest double, so a search for the nearest path
    // cannot prefer an empty one over a path at an ordinary distance.
    EXPECT_EQ(BezierPathQuartzUtilities::distanceToPoint(BriskenBezierPath::bezierPath(), {1, 1}),
              std::numeric_limits<double>::max());
    EXPECT_EQ(BezierPathQuartzUtilities::distanceToPoint(QPainterPath(), {1, 1}), 1.7976931348623157e308);
    // Distance to a curve is held to a hundredth only, while the straight edges above are checked
    // to rounding error.
    EXPECT_NEAR(BezierPathQuartzUtilities::distanceToPoint(circle({0, 0}, 10), {0, 13}), 3, 0.01);
}

TEST(BezierPathQuartzUtilities, GraphicsPathAndBitmap)
{
    // An empty path yields no object at all rather than an empty copy, so callers have to test the
    // result before dereferencing it.
    EXPECT_FALSE(BezierPathQuartzUtilities::allocQuartzPath(BriskenBezierPath::bezierPath()));
    const auto copy = BezierPathQuartzUtilities::allocQuartzPath(circle({0, 0}, 3));
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, circle({0, 0}, 3));

    // A zero or negative dimension gives no image.
    EXPECT_FALSE(BezierPathQuartzUtilities::allocImageContextPixelsHeight(0, 10));
    EXPECT_FALSE(BezierPathQuartzUtilities::allocImageContextPixelsHeight(10, -1));
    const auto image = BezierPathQuartzUtilities::allocImageContextPixelsHeight(7, 3);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(7, 3));
    EXPECT_FALSE(image->hasAlphaChannel());
}

TEST(BezierPathQuartzUtilities, CatmullRomThroughThePoints)
{
    // Fewer than two points make no segment, and asking for a closed curve does not change that.
    EXPECT_FALSE(BezierPathQuartzUtilities::interpolateCGPointsWithHermiteClosed({}, false));
    EXPECT_FALSE(BezierPathQuartzUtilities::interpolateCGPointsWithHermiteClosed({{1, 1}}, true));

    const QPointF p0(0, 0), p1(6, 12);
    // With one neighbour the tangent is half the difference to it, (6, 12) / 2 = (3, 6). A control
    // point sits a third of the tangent from its end: (0, 0) + (1, 2) and (6, 12) - (1, 2) = (5,
    // 10).
    const auto open = BezierPathQuartzUtilities::interpolateCGPointsWithHermiteClosed({p0, p1}, false);
    ASSERT_TRUE(open);
    const auto openElements = BriskenBezierPath::elements(*open);
    ASSERT_EQ(openElements.size(), 2u);
    EXPECT_EQ(openElements[1].kind, Kind::CurveTo);
    EXPECT_EQ(openElements[1].points[0], QPointF(1, 2)) << "control point 1 at 1/6 of the line";
    EXPECT_EQ(openElements[1].points[1], QPointF(5, 10)) << "control point 2 at 5/6";

    // Closed, each of the two points has the other as both its previous and its next neighbour.
    // The tangent follows the difference between those neighbours, which is zero here.
    const auto closed = BezierPathQuartzUtilities::interpolateCGPointsWithHermiteClosed({p0, p1}, true);
    ASSERT_TRUE(closed);
    const auto closedElements = BriskenBezierPath::elements(*closed);
    ASSERT_EQ(kinds(*closed), (std::vector<Kind>{Kind::MoveTo, Kind::CurveTo, Kind::CurveTo, Kind::ClosePath}));
    // All tangents are zero: both segments are straight, with their controls on the end points.
    EXPECT_EQ(closedElements[1].points[0], p0);
    EXPECT_EQ(closedElements[1].points[1], p1);
    EXPECT_EQ(closedElements[2].points[2], p0);

    // Through four points, closed: every point is a segment end and the curve is smooth there
    // (the controls either side of a point are mirrored).
    const std::vector<QPointF> points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const auto loop = BezierPathQuartzUtilities::interpolateCGPointsWithHermiteClosed(points, true);
    ASSERT_TRUE(loop);
    const auto loopElements = BriskenBezierPath::elements(*loop);
    // A move, four curves and a close. The fourth curve returns to the first point, which is why
    // the index below wraps with i % 4.
    ASSERT_EQ(loopElements.size(), 6u);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(loopElements[size_t(i)].points[2], points[size_t(i % 4)]);
    // At (10, 0) the neighbours (0, 0) and (10, 10) give a control offset of (10, 10) / 6, so the
    // two controls add up to (20, 0), twice the point. The loop stops at 3 because element 5 is
    // the close and has no outgoing control.
    for (int i = 1; i < 4; ++i) {
        const QPointF incoming = loopElements[size_t(i)].points[1];
        const QPointF outgoing = loopElements[size_t(i + 1)].points[0];
        EXPECT_EQ(incoming + outgoing, 2 * points[size_t(i)]);
    }
    // Open through three points: one-sided end tangents.
    const auto arc = BezierPathQuartzUtilities::interpolateCGPointsWithHermiteClosed({{0, 0}, {6, 6}, {12, 0}}, false);
    ASSERT_TRUE(arc);
    const auto arcElements = BriskenBezierPath::elements(*arc);
    ASSERT_EQ(arcElements.size(), 3u);
    // The first tangent is (6, 6) / 2, and a third of it is (1, 1). The last is (6, -6) / 2, so
    // its control is (12, 0) - (1, -1) = (11, 1).
    EXPECT_EQ(arcElements[1].points[0], QPointF(1, 1));
    EXPECT_EQ(arcElements[2].points[1], QPointF(11, 1));
}

TEST(ORCutoutContourMerger, OrientationOfOutlines)
{
    // Clockwise is meant with y pointing up: up the left side, across, then down. On a y-down
    // screen the same outline appears to run the other way.
    EXPECT_TRUE(ORCutoutContourMerger::isClockwiseBezierPath(polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}})));
    EXPECT_FALSE(ORCutoutContourMerger::isClockwiseBezierPath(polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}})));
    // Unclosed subpaths count as closed.
    EXPECT_TRUE(ORCutoutContourMerger::isClockwiseBezierPath(polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, false)));
    // Outlines that enclose nothing have no orientation and report false, so a false result does
    // not by itself mean anticlockwise.
    EXPECT_FALSE(ORCutoutContourMerger::isClockwiseBezierPath(BriskenBezierPath::bezierPath()));
    EXPECT_FALSE(ORCutoutContourMerger::isClockwiseBezierPath(polygon({{0, 0}, {1, 1}, {2, 2}}))) << "no area";
    // The position must not affect the sign, even with all coordinates negative.
    EXPECT_TRUE(ORCutoutContourMerger::isClockwiseBezierPath(circle({-40, -40}, 3)));
    EXPECT_FALSE(ORCutoutContourMerger::isClockwiseBezierPath(BriskenBezierPath::reversed(circle({-40, -40}, 3))));
}

TEST(ORCutoutContourMerger, MergesCutoutsIntoOuterContours)
{
    EXPECT_FALSE(ORCutoutContourMerger::mergedOuterContoursForBezierPaths({}));
    QPainterPath lone = BriskenBezierPath::bezierPath();
    lone.moveTo(5, 5);
    // Three kinds of degenerate input: a lone move, a closed line there and back, and a rectangle
    // of height 0. Nothing usable remains, so the result is empty, just as for an empty list.
    EXPECT_FALSE(ORCutoutContourMerger::mergedOuterContoursForBezierPaths(
        {lone, polygon({{0, 0}, {10, 0}}), rectangle(0, 0, 10, 0)}))
        << "single elements and zero areas are skipped";

    // Two disjoint squares: both outlines, the first square's first.
    const auto disjoint = ORCutoutContourMerger::mergedOuterContoursForBezierPaths(
        {rectangle(0, 0, 10, 10), rectangle(20, 0, 10, 10)});
    ASSERT_TRUE(disjoint);
    EXPECT_EQ(disjoint->fillRule(), Qt::WindingFill);
    const auto disjointElements = BriskenBezierPath::elements(*disjoint);
    // Each square contributes five elements (move, three lines, close), so the second outline
    // starts at index 5.
    ASSERT_EQ(disjointElements.size(), 10u);
    EXPECT_EQ(disjointElements[0].points[0], QPointF(0, 0));
    EXPECT_EQ(disjointElements[5].points[0], QPointF(20, 0));

    // Overlapping squares drawn opposite ways: the second is turned, then they unite into one
    // outer contour.
    const QPainterPath first = rectangle(0, 0, 10, 10);
    const QPainterPath second = polygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    const auto merged = ORCutoutContourMerger::mergedOuterContoursForBezierPaths({first, second});
    ASSERT_TRUE(merged);
    const auto elements = BriskenBezierPath::elements(*merged);
    EXPECT_EQ(std::count_if(elements.begin(), elements.end(), [](const auto& e) { return e.kind == Kind::MoveTo; }), 1);
    // The union has eight corners: the three outer ones of each square plus the crossings at (5,
    // 10) and (10, 5). That reads as one move, seven lines and a close.
    EXPECT_EQ(elements.size(), 9u);
    const QRect area(-5, -5, 30, 30);
    // The right-hand image draws both squares separately in white, which gives the expected union
    // without using the merger.
    EXPECT_EQ(pixelDifference(rasterise({*merged}, area), rasterise({first, second}, area)).first, 0);

    // An outline the union refuses is appended; the area stays that of all cut-outs.
    QPainterPath evenOdd = rectangle(8, 8, 10, 10);
    // The square overlaps the first one between 8 and 10, yet its even-odd rule keeps it out of
    // the union. Both outlines stay whole, giving 5 + 5 = 10 elements, where a union like the one
    // above would have 9.
    evenOdd.setFillRule(Qt::OddEvenFill);
    const auto appended = ORCutoutContourMerger::mergedOuterContoursForBezierPaths({first, evenOdd});
    ASSERT_TRUE(appended);
    EXPECT_EQ(BriskenBezierPath::elements(*appended).size(), 10u);
}

TEST(ORCutoutContourMerger, ManyRandomCutoutsCoverTheirArea)
{
    // The fixed seed produces the same cut-outs on each run, so a failure can be repeated.
    QRandomGenerator random(4242);
    std::vector<QPainterPath> cutouts;
    for (int i = 0; i < 25; ++i) {
        // Centres lie from 10 up to 190. The farthest shapes then reach from -15 (radius 25) to
        // 215 (a side of 35 starting at 180), which keeps them inside the area rasterised below.
        const QPointF c(10 + random.bounded(180.0), 10 + random.bounded(180.0));
        switch (random.bounded(3)) {
        case 0:
            cutouts.push_back(rectangle(c.x() - 10, c.y() - 10, 5 + random.bounded(30.0), 5 + random.bounded(30.0)));
            break;
        case 1: {
            std::vector<QPointF> points;
            const int corners = 8 + random.bounded(13);
            for (int k = 0; k < corners; ++k) {
                const double angle = 2 * M_PI * k / corners;
                // The radius varies from 8 to 20 while the angle only grows, so the outline is
                // jagged but does not cross itself. Growing angles also run opposite to
                // rectangle() and circle(), so these cut-outs have to be turned before merging.
                points.push_back(c + (8 + random.bounded(12.0)) * QPointF(std::cos(angle), std::sin(angle)));
            }
            cutouts.push_back(polygon(points));
            break;
        }
        default:
            cutouts.push_back(circle(c, 5 + random.bounded(20.0)));
            break;
        }
    }
    const auto merged = ORCutoutContourMerger::mergedOuterContoursForBezierPaths(cutouts);
    ASSERT_TRUE(merged);
    const QRect area(-20, -20, 240, 240);
    // The second count refers to the second image, so the separately drawn cut-outs go there and
    // serve as the reference for the tolerance.
    const auto [differ, set] = pixelDifference(rasterise({*merged}, area), rasterise(cutouts, area));
    // Merging may split curves, and split pieces flatten slightly differently from whole ones, so
    // some edge pixels may flip. The limit is 0.5 percent of the reference: 1000 pixels if 200000
    // are set.
    EXPECT_LE(differ, 0.005 * set) << differ << " of " << set;
}

} // namespace
