#include "WallTestSupport.h"

#include "BriskenWallJoint.h"

#include <cmath>
#include <utility>

using namespace wall_test;

namespace {

struct Pair {
    BriskenWallPointPtr joint;
    BriskenWallPtr a;
    BriskenWallPtr b;
};

// A from J to (2, 0) and B from J at `degrees` with length 2, both `width` thick.
Pair angled(double degrees, double width = 0.2)
{
    auto j = point(0, 0);
    const double r = degrees * M_PI / 180;
    return {j, makeWall(j, point(2, 0), width), makeWall(j, point(2 * std::cos(r), 2 * std::sin(r)), width)};
}

void join(const Pair& pair)
{
    BriskenWall::joinWallsAtPoint({pair.a, pair.b}, pair.joint);
}

TEST(WallJoint, RightAngleMitresBothSides)
{
    auto pair = angled(90);
    join(pair);
    EXPECT_TRUE(near(pair.a->startDown(), QPointF(-0.1, -0.1)));
    EXPECT_TRUE(near(pair.b->startUp(), QPointF(-0.1, -0.1)));
    EXPECT_TRUE(near(pair.b->startDown(), QPointF(0.1, 0.1)));
    EXPECT_TRUE(near(pair.a->startUp(), QPointF(0.1, 0.1)));
    for (const auto& wall : {pair.a, pair.b}) {
        EXPECT_FALSE(wall->startUpAdd());
        EXPECT_FALSE(wall->startDownAdd());
    }
    EXPECT_TRUE(pair.joint->joined());
    EXPECT_TRUE(pair.joint->joinCalculated());
}

TEST(WallJoint, ThinWallButtsAgainstTheEndFaceOfAThickOne)
{
    auto j = point(0, 0);
    auto thick = makeWall(point(-2, 0), j, 0.4);
    auto thin = makeWall(j, point(2, 0), 0.2);
    BriskenWall::joinWallsAtPoint({thick, thin}, j);
    EXPECT_TRUE(near(thin->startDown(), QPointF(0, -0.1)));
    EXPECT_TRUE(near(thin->startUp(), QPointF(0, 0.1)));
    ASSERT_TRUE(thick->endDownAdd());
    ASSERT_TRUE(thick->endUpAdd());
    EXPECT_TRUE(near(*thick->endDownAdd(), QPointF(0, -0.1)));
    EXPECT_TRUE(near(*thick->endUpAdd(), QPointF(0, 0.1)));
    // The thick wall's end face stays where it was.
    EXPECT_TRUE(near(thick->endUp(), QPointF(0, 0.2)));
    EXPECT_TRUE(near(thick->endDown(), QPointF(0, -0.2)));
    EXPECT_FALSE(thin->startUpAdd());
    EXPECT_FALSE(thin->startDownAdd());
}

TEST(WallJoint, SharpAngleMitresInsideAndBevelsOutside)
{
    auto pair = angled(30);
    join(pair);
    EXPECT_TRUE(near(pair.b->startDown(), QPointF(0.3732, 0.1)));
    EXPECT_TRUE(near(pair.a->startUp(), QPointF(0.3732, 0.1)));
    // Outside: both corners stay, the bevel point goes into the add points.
    EXPECT_TRUE(near(pair.a->startDown(), QPointF(0, -0.1)));
    EXPECT_TRUE(near(pair.b->startUp(), QPointF(-0.05, 0.0866)));
    ASSERT_TRUE(pair.a->startDownAdd());
    ASSERT_TRUE(pair.b->startUpAdd());
    EXPECT_TRUE(near(*pair.a->startDownAdd(), QPointF(-0.025, -0.0067)));
    EXPECT_TRUE(near(*pair.b->startUpAdd(), QPointF(-0.025, -0.0067)));
}

TEST(WallJoint, BevelOnlyBelowSeventyDegrees)
{
    struct Case {
        double degrees;
        bool bevel;
    };
    for (const Case c : {Case {75, false}, Case {65, true}, Case {70.5, false}, Case {45, true}}) {
        auto pair = angled(c.degrees);
        const QPointF outerCornerA = QPointF(0, -0.1);
        join(pair);
        EXPECT_EQ(pair.a->startDownAdd().has_value(), c.bevel) << c.degrees;
        EXPECT_EQ(pair.b->startUpAdd().has_value(), c.bevel) << c.degrees;
        if (c.bevel) {
            EXPECT_TRUE(near(pair.a->startDown(), outerCornerA)) << c.degrees;
        } else {
            EXPECT_EQ(pair.a->startDown(), pair.b->startUp()) << c.degrees << ": outer mitre";
            EXPECT_LT(pair.a->startDown().x(), 0) << c.degrees;
        }
        EXPECT_EQ(pair.a->startUp(), pair.b->startDown()) << c.degrees << ": inner mitre";
    }
}

TEST(WallJoint, EqualWallsInLineCapEachOther)
{
    auto j = point(0, 0);
    auto left = makeWall(point(-2, 0), j, 0.2);
    auto right = makeWall(j, point(2, 0), 0.2);
    BriskenWall::joinWallsAtPoint({left, right}, j);
    EXPECT_TRUE(near(left->endUp(), QPointF(0, 0.1)));
    EXPECT_TRUE(near(left->endDown(), QPointF(0, -0.1)));
    EXPECT_TRUE(near(right->startUp(), QPointF(0, 0.1)));
    EXPECT_TRUE(near(right->startDown(), QPointF(0, -0.1)));
    // Each left add point is the matching corner of the other wall's end face.
    ASSERT_TRUE(left->endDownAdd());
    ASSERT_TRUE(right->startUpAdd());
    EXPECT_TRUE(near(*left->endDownAdd(), QPointF(0, -0.1)));
    EXPECT_TRUE(near(*right->startUpAdd(), QPointF(0, 0.1)));
}

TEST(WallJoint, ShortWallGetsAHubJoinAndOneWallIsNotJoined)
{
    auto j = point(0, 0);
    auto longWall = makeWall(j, point(2, 0), 0.2);
    auto stub = makeWall(j, point(0, 0.04), 0.2);
    BriskenWall::joinWallsAtPoint({longWall, stub}, j);
    EXPECT_TRUE(j->joined());
    for (const auto& add : {longWall->startUpAdd(), longWall->startDownAdd(), stub->startUpAdd(), stub->startDownAdd()}) {
        ASSERT_TRUE(add);
        EXPECT_EQ(*add, QPointF(0, 0));
    }
    EXPECT_TRUE(near(longWall->startUp(), QPointF(0, 0.1))) << "a hub join moves no corner";

    auto lone = point(5, 5);
    auto single = makeWall(lone, point(6, 5), 0.2);
    BriskenWall::joinWallsAtPoint({single}, lone);
    EXPECT_TRUE(lone->joinCalculated());
    EXPECT_FALSE(lone->joined());
}

TEST(WallJoint, SecondCallChangesNothingUntilAWallIsRebuilt)
{
    auto pair = angled(30);
    join(pair);
    const QPointF aUp = pair.a->startUp(), aDown = pair.a->startDown();
    const auto aAdd = pair.a->startDownAdd();
    // Even with the corners disturbed, a computed joint is not recomputed.
    join(pair);
    EXPECT_EQ(pair.a->startUp(), aUp);
    EXPECT_EQ(pair.a->startDown(), aDown);
    EXPECT_EQ(pair.a->startDownAdd(), aAdd);

    pair.b->end()->setLocation(QPointF(0, 2));
    pair.b->rebuild();
    EXPECT_FALSE(pair.joint->joinCalculated());
    pair.a->rebuild();
    join(pair);
    EXPECT_TRUE(near(pair.a->startDown(), QPointF(-0.1, -0.1))) << "now a right angle";
    EXPECT_FALSE(pair.a->startDownAdd());
}

TEST(WallJoint, FourWayCrossClosesEveryGap)
{
    auto j = point(0, 0);
    QList<BriskenWallPtr> walls = {makeWall(j, point(2, 0), 0.2), makeWall(j, point(0, 2), 0.2),
                                   makeWall(point(-2, 0), j, 0.2), makeWall(point(0, -2), j, 0.2)};
    BriskenWall::joinWallsAtPoint(walls, j);
    // Every inside corner of the cross meets at (+-0.1, +-0.1).
    EXPECT_TRUE(near(walls[0]->startUp(), QPointF(0.1, 0.1)));
    EXPECT_TRUE(near(walls[0]->startDown(), QPointF(0.1, -0.1)));
    EXPECT_TRUE(near(walls[1]->startUp(), QPointF(-0.1, 0.1)));
    EXPECT_TRUE(near(walls[1]->startDown(), QPointF(0.1, 0.1)));
    EXPECT_TRUE(near(walls[2]->endUp(), QPointF(-0.1, 0.1)));
    EXPECT_TRUE(near(walls[2]->endDown(), QPointF(-0.1, -0.1)));
    EXPECT_TRUE(near(walls[3]->endUp(), QPointF(-0.1, -0.1)));
    EXPECT_TRUE(near(walls[3]->endDown(), QPointF(0.1, -0.1)));
}

TEST(WallJoint, ArcRangeTest)
{
    using R = BriskenWallJoint::RangeTest;
    struct Case {
        double x, a, b;
        R expected;
    };
    const std::vector<Case> cases = {
        {0.5, 0, 1, R::Inside},
        {1.5, 0, 1, R::Outside},
        {1.0, 0, 1, R::Inside},                   // on the edge
        {-0.1, -0.5, 0.5, R::Inside},             // wraps through zero
        {M_PI, -0.5, 0.5, R::Outside},
        {1.0, 0, M_PI, R::Undecided},             // half turn
        {0.5 + 1e-9, 0.5, 4.0, R::Inside},        // within tolerance of an edge of a wide range
    };
    for (const auto& c : cases)
        EXPECT_EQ(BriskenWallJoint::directionInRange(c.x, c.a, c.b), c.expected) << c.x << " in " << c.a << ".." << c.b;
}

TEST(WallJoint, ArcMeetingAStraightWallMitresOnTheArcSide)
{
    // Quarter arc from (0, 0) to (2, 2), bulging outwards, joined at right angles by a straight
    // wall running on from its end.
    auto j = point(2, 2);
    auto arc = makeWall(point(0, 0), j, 0.2, BriskenWall::TypeWall, -90);
    auto straight = makeWall(j, point(2, 4), 0.2);
    BriskenWall::joinWallsAtPoint({arc, straight}, j);
    EXPECT_TRUE(j->joined());
    // The arc runs round (2, 0) with radius 2; its sides have radii 2.1 (outside) and 1.9.
    // Inside the right angle the straight wall's left side x = 1.9 meets the outer arc side; on
    // the reflex side its right side x = 2.1 meets the inner arc side below J.
    const double inner = std::sqrt(1.9 * 1.9 - 0.1 * 0.1);
    const double outer = std::sqrt(2.1 * 2.1 - 0.1 * 0.1);
    EXPECT_NEAR(arc->radius(), 2.0, 1e-9);
    EXPECT_TRUE(near(arc->bendCenter(), QPointF(2, 0)));
    EXPECT_TRUE(near(arc->endUp(), QPointF(1.9, outer)));
    EXPECT_TRUE(near(straight->startUp(), QPointF(1.9, outer)));
    EXPECT_TRUE(near(arc->endDown(), QPointF(2.1, inner)));
    EXPECT_TRUE(near(straight->startDown(), QPointF(2.1, inner)));
    for (const auto& add : {arc->endUpAdd(), arc->endDownAdd(), straight->startUpAdd(), straight->startDownAdd()})
        EXPECT_FALSE(add) << "both pairs are mitres";
    arc->calculateContour();
    straight->calculateContour();
    // Whatever joint was chosen, both outlines still cover the shared point and its
    // surroundings along each wall.
    for (const QPointF p : {QPointF(2, 2), QPointF(2, 2.05), QPointF(2.0, 2.3)})
        EXPECT_TRUE(BriskenBezierPath::containsPoint(arc->contourShape(), p, Qt::WindingFill)
                    || BriskenBezierPath::containsPoint(straight->contourShape(), p, Qt::WindingFill))
            << p.x() << "," << p.y();
}

} // namespace

namespace {

bool finite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

TEST(WallJoint, DegenerateWallsLeaveNoNaNCorners)
{
    // Walls drawn without thickness, and a wall whose ends coincide, still give finite corners
    // and outlines that can be drawn and hit-tested.
    auto j = point(1, 1);
    auto thinA = makeWall(j, point(3, 1), 0);
    auto thinB = makeWall(j, point(1, 3), 0);
    auto dot = makeWall(j, point(1, 1), 0.2);
    BriskenWall::joinWallsAtPoint({thinA, thinB, dot}, j);
    for (const auto& wall : {thinA, thinB, dot}) {
        for (const QPointF p : {wall->startUp(), wall->startDown(), wall->endUp(), wall->endDown()})
            EXPECT_TRUE(finite(p)) << wall->length();
        for (const auto& add : {wall->startUpAdd(), wall->startDownAdd(), wall->endUpAdd(), wall->endDownAdd()})
            EXPECT_TRUE(!add || finite(*add));
        const QRectF bounds = wall->contourShape().boundingRect();
        EXPECT_TRUE(std::isfinite(bounds.width()) && std::isfinite(bounds.height()));
    }
    EXPECT_TRUE(dot->contourShape().isEmpty());
}

} // namespace

TEST(WallJoint, HugeStoredCurveAnglesJoinAndDrawInBoundedWork)
{
    // An autosave or a clipboard can carry any double; bringing such an angle into range by
    // stepping 2 pi at a time never ends. The joint and the drawing must come back, with finite
    // corners and a bounded outline.
    for (double curve : {1e300, -1e300, 9223372036854775807.0, 1e17 + 0.25, 720.0}) {
        auto j = point(0, 0);
        auto arc = makeWall(j, point(2, 0), 0.2, BriskenWall::TypeWall, curve);
        auto straight = makeWall(j, point(0, 2), 0.2);
        BriskenWall::joinWallsAtPoint({arc, straight}, j);
        EXPECT_TRUE(j->joinCalculated()) << curve;
        const QPainterPath contour = arc->contourShape();
        for (const QPointF& corner : {arc->startUp(), arc->startDown(), arc->endUp(), arc->endDown()})
            EXPECT_TRUE(std::isfinite(corner.x()) && std::isfinite(corner.y())) << curve;
        EXPECT_LT(contour.elementCount(), 100) << curve;
    }
    // In range the angle is left exactly as it was.
    EXPECT_EQ(BriskenWallJoint::normalizedAngle(1.0), 1.0);
    EXPECT_NEAR(BriskenWallJoint::normalizedAngle(3 * M_PI / 2), -M_PI / 2, 1e-12);
    EXPECT_NEAR(BriskenWallJoint::normalizedAngle(1e300), std::remainder(1e300, 2 * M_PI), 0.0);
}

TEST(WallJoint, SeventyDegreesExactlyIsStillAMitre)
{
    // The second wall's direction is found to the last bit, so the angle between the walls is
    // exactly the 70-degree limit: from there on the sides meet in a mitre; a hair less bevels.
    const double limit = 70 * M_PI / 180;
    double x = 2 * std::cos(limit), y = 2 * std::sin(limit);
    for (int i = 0; i < 64 && std::atan2(y, x) != limit; ++i)
        y = std::nextafter(y, std::atan2(y, x) < limit ? 10.0 : 0.0);
    ASSERT_EQ(std::atan2(y, x), limit);
    double below = y;
    for (int i = 0; i < 64 && std::atan2(below, x) >= limit; ++i)
        below = std::nextafter(below, 0.0);
    ASSERT_LT(std::atan2(below, x), limit);

    struct Case {
        double y;
        bool bevel;
    };
    for (const Case c : {Case {y, false}, Case {below, true}}) {
        auto j = point(0, 0);
        Pair pair {j, makeWall(j, point(2, 0), 0.2), makeWall(j, point(x, c.y), 0.2)};
        join(pair);
        EXPECT_EQ(pair.a->startDownAdd().has_value(), c.bevel) << c.y;
        EXPECT_EQ(pair.b->startUpAdd().has_value(), c.bevel) << c.y;
        EXPECT_EQ(pair.a->startUp(), pair.b->startDown()) << c.y << ": inner mitre";
    }
}

TEST(WallJoint, ParallelHelperLinesGiveAHubJoinOnBothSidesOfASharpAngle)
{
    // Walls 4 mm thick: the line from their sides' crossing through the joint is so short that
    // it counts as parallel to the line between the facing corners, on the inside of the sharp
    // angle as on the outside. Both pairs round the point are then joined through the point
    // itself, so all four add points lie on it.
    for (double degrees : {45.0, -45.0}) {
        auto j = point(5, 5);
        const double r = degrees * M_PI / 180;
        Pair pair {j, makeWall(j, point(7, 5), 0.004),
                   makeWall(j, point(5 + 2 * std::cos(r), 5 + 2 * std::sin(r)), 0.004)};
        join(pair);
        EXPECT_TRUE(j->joined()) << degrees;
        int hubAdds = 0;
        for (const auto& add : {pair.a->startUpAdd(), pair.a->startDownAdd(), pair.b->startUpAdd(), pair.b->startDownAdd()})
            hubAdds += add && *add == QPointF(5, 5);
        EXPECT_EQ(hubAdds, 4) << degrees;
    }
}

namespace {
// Every corner and add point a joint can move, for comparing two computations of one plan.
std::vector<QPointF> jointState(const BriskenWallPtr& wall)
{
    std::vector<QPointF> state {wall->startUp(), wall->startDown(), wall->endUp(), wall->endDown()};
    for (const auto& add : {wall->startUpAdd(), wall->startDownAdd(), wall->endUpAdd(), wall->endDownAdd()})
        state.push_back(add.value_or(QPointF(-999, -999)));
    return state;
}
} // namespace

TEST(WallJoint, AJointComputedAgainAfterANeighbourMovedEqualsAFreshOne)
{
    // A T of three widths; the stem swings off the perpendicular and only it gets a new shape:
    // the two walls that did not move must not keep what the first joint gave them.
    struct T {
        BriskenWallPointPtr j = point(0, 0), stemEnd = point(0, 2);
        BriskenWallPtr left = makeWall(point(-3, 0), j, 0.2);
        BriskenWallPtr right = makeWall(j, point(3, 0), 0.3);
        BriskenWallPtr stem = makeWall(j, stemEnd, 0.1);
        void join() const { BriskenWall::joinWallsAtPoint({left, right, stem}, j); }
    };
    T moved;
    moved.join();
    moved.stemEnd->setLocation(QPointF(0.6, 2.2));
    moved.stem->rebuild();
    moved.join();

    T fresh;
    fresh.stemEnd->setLocation(QPointF(0.6, 2.2));
    fresh.join();
    for (const auto& [a, b] : {std::pair {moved.left, fresh.left}, std::pair {moved.right, fresh.right},
                               std::pair {moved.stem, fresh.stem}}) {
        EXPECT_TRUE(pointsNear(jointState(a), jointState(b), 1e-12));
        EXPECT_TRUE(pointsNear(elementPoints(a->contourShape()), elementPoints(b->contourShape()), 1e-12))
            << "the drawn outline follows the new joint";
    }
}

TEST(WallJoint, TheJointsAtBothEndsOfAWallDoNotDependOnWhichCameFirst)
{
    // A zigzag of three walls of different widths: the middle wall is joined at both its ends.
    struct Plan {
        BriskenWallPointPtr q = point(2, 0), r = point(3, 1.7);
        BriskenWallPtr a = makeWall(point(0, 0.3), q, 0.3);
        BriskenWallPtr b = makeWall(q, r, 0.2);
        BriskenWallPtr c = makeWall(r, point(5.5, 1.1), 0.1);
    };
    Plan first, second;
    BriskenWall::joinWallsAtPoint({first.a, first.b}, first.q);
    BriskenWall::joinWallsAtPoint({first.b, first.c}, first.r);
    BriskenWall::joinWallsAtPoint({second.b, second.c}, second.r);
    BriskenWall::joinWallsAtPoint({second.a, second.b}, second.q);
    EXPECT_TRUE(pointsNear(jointState(first.a), jointState(second.a), 1e-12));
    EXPECT_TRUE(pointsNear(jointState(first.b), jointState(second.b), 1e-12));
    EXPECT_TRUE(pointsNear(jointState(first.c), jointState(second.c), 1e-12));
}
