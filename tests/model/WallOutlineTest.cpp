/*
 * Checks the painter paths a wall builds from its geometry: the contour, the stroke, the centre
 * line, and the decoration of doors, windows and racks. A test makes walls on point objects,
 * passes those that meet to joinWallsAtPoint, then reads a path element by element and compares it
 * with corners worked out by hand. In the junction tests the walls hold the same point object j,
 * which is also what the join is given. Paths are cached inside the wall, so a moved point shows
 * up in them after rebuild.
 */
#include "WallTestSupport.h"

#include <cmath>

using namespace wall_test;

namespace {

TEST(WallOutline, RightAngleContourRunsThroughTheMitreAndTheOpenEnd)
{
    auto j = point(0, 0);
    auto a = makeWall(j, point(2, 0), 0.2);
    auto b = makeWall(j, point(0, 2), 0.2);
    // The half widths are 0.1, so wall a has its sides on y = 0.1 and y = -0.1, and wall b on x =
    // 0.1 and x = -0.1. These lines cross at (0.1, 0.1) inside the corner and at (-0.1, -0.1)
    // outside it, and the join moves the start corners of a there.
    BriskenWall::joinWallsAtPoint({a, b}, j);
    BriskenWall::joinWallsAtPoint({a}, a->end());
    EXPECT_TRUE(pointsNear(elementPoints(a->contourShape()),
                           {{0.1, 0.1}, {2, 0.1}, {2, 0}, {2, -0.1}, {-0.1, -0.1}, {0, 0}, {0.1, 0.1}}));
    // The stroke of a plain wall leaves the junction open but closes the free end.
    EXPECT_TRUE(pointsNear(elementPoints(a->strokeShape()), {{0.1, 0.1}, {2, 0.1}, {2, 0}, {2, -0.1}, {-0.1, -0.1}}));
    EXPECT_TRUE(pointsNear(elementPoints(a->centerLine()), {{0, 0}, {2, 0}}));
    EXPECT_FALSE(a->decorationShape());
}

TEST(WallOutline, ThickWallAroundAThinOne)
{
    auto j = point(0, 0);
    auto thick = makeWall(point(-2, 0), j, 0.4);
    auto thin = makeWall(j, point(2, 0), 0.2);
    BriskenWall::joinWallsAtPoint({thick, thin}, j);
    EXPECT_TRUE(pointsNear(elementPoints(thick->contourShape()),
                           {{-2, 0.2}, {0, 0.2}, {0, 0.1}, {0, 0}, {0, -0.1}, {0, -0.2}, {-2, -0.2}, {-2, 0}, {-2, 0.2}}));
    // The stroke lifts the pen from (0, 0.1) to (0, -0.1): no line crosses the junction.
    const QPainterPath stroke = thick->strokeShape();
    // A subpath begins with a move, so the collected points tell where the pen is set down.
    // elementPoints cannot show this, because it treats moves and lines alike.
    std::vector<QPointF> moves;
    for (int i = 0; i < stroke.elementCount(); ++i) {
        if (stroke.elementAt(i).isMoveTo())
            moves.emplace_back(stroke.elementAt(i).x, stroke.elementAt(i).y);
    }
    EXPECT_TRUE(pointsNear(moves, {{-2, 0.2}, {0, -0.1}}));
    EXPECT_TRUE(pointsNear(elementPoints(stroke),
                           {{-2, 0.2}, {0, 0.2}, {0, 0.1}, {0, -0.1}, {0, -0.2}, {-2, -0.2}, {-2, 0}, {-2, 0.2}}));
}

TEST(WallOutline, DoorLinesAndSwingForEveryDirection)
{
    // Directions 0 and 2 hinge at the start of the door, 1 and 3 at its end; 0 and 1 swing towards
    // -y, 2 and 3 towards +y. The value 7 lies outside 0 to 3 and is expected to have the swing
    // start and hinge of 2.
    struct Case {
        quint64 direction;
        QPointF swingStart;
        QPointF hinge;
        QPointF midArc; // the arc's point halfway
    };
    const double h = std::sqrt(0.5);
    const std::vector<Case> cases = {
        {0, {1, 0}, {0, 0}, {h, -h}},
        {1, {0, 0}, {1, 0}, {1 - h, -h}},
        {2, {1, 0}, {0, 0}, {h, h}},
        {3, {0, 0}, {1, 0}, {1 - h, h}},
        {7, {1, 0}, {0, 0}, {h, h}},
    };
    for (const auto& c : cases) {
        auto door = makeWall(point(0, 0), point(1, 0), 0.2, BriskenWall::TypeDoor);
        door->setOpenDirection(c.direction);
        const auto decoration = door->decorationShape();
        ASSERT_TRUE(decoration);
        const auto points = elementPoints(*decoration);
        // Two lines give four points, then come the start of the swing, at least one curve end and
        // the hinge, which makes 7. Stopping here keeps the fixed indexes below in range.
        ASSERT_GE(points.size(), 7u);
        // The two lines run a sixth of the width to either side of the centre: 0.2 / 6 = 0.0333,
        // rounded well within the tolerance of 1e-4.
        EXPECT_TRUE(pointsNear({points.begin(), points.begin() + 4},
                               {{0, 0.0333}, {1, 0.0333}, {0, -0.0333}, {1, -0.0333}}))
            << c.direction;
        EXPECT_TRUE(near(points[4], c.swingStart)) << c.direction;
        EXPECT_TRUE(near(points.back(), c.hinge)) << c.direction << ": the open leaf ends at the hinge";
        if (c.direction > 3)
            continue; // an unknown direction draws from 0 to 90 degrees the long way round
        const QRectF bounds = decoration->boundingRect();
        // The bounds reach a full door length to the swing side but just 0.0333 to the other, so a
        // point 0.707 out lies inside them when the door opens to the expected side and outside
        // when it does not.
        EXPECT_TRUE(bounds.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(c.midArc)) << c.direction;
        EXPECT_NEAR(bounds.height(), 1.0 + 0.0333, 1e-3) << c.direction << ": the swing spans a quarter turn";
    }
}

TEST(WallOutline, DoorLinesAreCutAtTheJointFaces)
{
    // A door continuing a thicker wall: its lines start on the wall's end face at x = 0.
    auto j = point(0, 0);
    auto wall = makeWall(point(-2, 0), j, 0.4);
    auto door = makeWall(j, point(1, 0.5), 0.2, BriskenWall::TypeWindow);
    BriskenWall::joinWallsAtPoint({wall, door}, j);
    const auto decoration = door->decorationShape();
    ASSERT_TRUE(decoration);
    const auto points = elementPoints(*decoration);
    ASSERT_EQ(points.size(), 4u) << "a window has no swing";
    // Points 0 and 2 are the starts of the two lines. The opening runs at a slant, so ends cut
    // square to it would lie at x = -0.0149 and x = 0.0149; both have to sit on x = 0 instead.
    EXPECT_NEAR(points[0].x(), 0, 1e-9);
    EXPECT_NEAR(points[2].x(), 0, 1e-9);
}

TEST(WallOutline, RackHatchCounts)
{
    struct Case {
        double length, width;
        int lines;
    };
    // At the same length the wider rack gets more lines, 15 against 11. A length of 0.0005 yields
    // neither hatching nor a contour.
    for (const Case c : {Case {1, 0.2, 11}, Case {1, 0.5, 15}, Case {0.0005, 0.2, 0}}) {
        auto rack = makeWall(point(0, 0), point(c.length, 0), c.width, BriskenWall::TypeRack);
        const auto decoration = rack->decorationShape();
        if (c.lines == 0) {
            EXPECT_FALSE(decoration) << "too short to draw";
            EXPECT_TRUE(rack->contourShape().isEmpty());
            continue;
        }
        ASSERT_TRUE(decoration);
        // A hatch line starts with its own move, so counting the moves counts the lines.
        int moves = 0;
        for (int i = 0; i < decoration->elementCount(); ++i)
            moves += decoration->elementAt(i).isMoveTo() ? 1 : 0;
        EXPECT_EQ(moves, c.lines) << c.length << " x " << c.width;
    }
}

TEST(WallOutline, ScreenHatchOnlyForRacks)
{
    auto rack = makeWall(point(0, 0), point(2, 0), 0.3, BriskenWall::TypeRack);
    // The corners are computed before strokeWithScale is called, whereas decorationShape is called
    // above on freshly made walls.
    rack->calculateSimpleShape();
    const auto hatch = rack->strokeWithScale(100);
    ASSERT_TRUE(hatch);
    // 15 view points at 100 points per metre: 0.15 m apart, (2 + 0.3) / 0.15 + 1 lines.
    int moves = 0;
    std::vector<double> xs;
    for (int i = 0; i < hatch->elementCount(); ++i) {
        if (hatch->elementAt(i).isMoveTo()) {
            ++moves;
            xs.push_back(hatch->elementAt(i).x);
        }
    }
    // 2.3 / 0.15 is 15.33, cut down to 15 steps, and the line at the beginning makes 16.
    EXPECT_EQ(moves, 16);
    for (size_t i = 1; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i] - xs[i - 1], 0.15, 1e-9);

    // A view without a usable scale gets no hatching rather than NaN lines or an endless loop.
    for (double scale : {0.0, -5.0, 1e12, std::nan("")})
        EXPECT_FALSE(rack->strokeWithScale(scale)) << scale;

    // Length, width and scale are those that gave the rack its 16 lines, so the missing hatching
    // is due to the type.
    for (quint64 type : {quint64(BriskenWall::TypeWall), quint64(BriskenWall::TypeDoor), quint64(BriskenWall::TypeWindow)}) {
        auto other = makeWall(point(0, 0), point(2, 0), 0.3, type);
        other->calculateSimpleShape();
        EXPECT_FALSE(other->strokeWithScale(100)) << type;
    }
}

TEST(WallOutline, StrokeOfOpeningsAndRacksIsTheWholeContour)
{
    for (quint64 type : {quint64(BriskenWall::TypeDoor), quint64(BriskenWall::TypeWindow), quint64(BriskenWall::TypeRack)}) {
        auto j = point(0, 0);
        auto a = makeWall(j, point(2, 0), 0.2, type);
        auto b = makeWall(j, point(0, 2), 0.2);
        BriskenWall::joinWallsAtPoint({a, b}, j);
        // Wall a is joined at j as in the corner test, yet its stroke is not opened there: for
        // these types it keeps the closing part of the contour that a plain wall leaves out.
        EXPECT_EQ(a->strokeShape(), a->contourShape()) << type;
    }
}

TEST(WallOutline, ArcWallsHaveNoDecorationAndACurvedContour)
{
    for (quint64 type : {quint64(BriskenWall::TypeDoor), quint64(BriskenWall::TypeWindow), quint64(BriskenWall::TypeRack)}) {
        auto arc = makeWall(point(0, 0), point(2, 0), 0.2, type, 180);
        // The same types do have a decoration when they are straight, so the sweep is what
        // suppresses it.
        EXPECT_FALSE(arc->decorationShape()) << type;
    }
    auto arc = makeWall(point(0, 0), point(2, 0), 0.2, BriskenWall::TypeWall, 180);
    const QPainterPath contour = arc->contourShape();
    // A half ring round (1, 0) between radii 0.9 and 1.1 on the -y side.
    EXPECT_TRUE(BriskenBezierPath::containsPoint(contour, QPointF(1, -1), Qt::WindingFill));
    // With a chord of 2 and a sweep of 180 degrees the centre line has radius 1. This point is 0.5
    // from the centre, in the hollow of the ring, and would count as inside if the contour
    // followed the outer arc alone.
    EXPECT_FALSE(BriskenBezierPath::containsPoint(contour, QPointF(1, -0.5), Qt::WindingFill));
    EXPECT_FALSE(BriskenBezierPath::containsPoint(contour, QPointF(1, 1), Qt::WindingFill));
    EXPECT_NEAR(contour.boundingRect().top(), -1.1, 1e-3);
}

TEST(WallOutline, PathsAreCachedUntilClearedAndHandedOutAsCopies)
{
    auto wall = makeWall(point(0, 0), point(2, 0), 0.2);
    QPainterPath first = wall->contourShape();
    first.translate(100, 100);
    EXPECT_NE(wall->contourShape(), first) << "changing a copy leaves the cache alone";

    wall->end()->setLocation(QPointF(3, 0));
    EXPECT_TRUE(pointsNear({elementPoints(wall->centerLine()).back()}, {{2, 0}})) << "still the cached path";
    // Moving a point does not reach the cached paths of the wall that uses it, so the wall has to
    // be rebuilt before its paths are read again.
    wall->rebuild();
    EXPECT_TRUE(pointsNear({elementPoints(wall->centerLine()).back()}, {{3, 0}}));
}

} // namespace
