/*
 * Checks the ordering, equality, copying, text, classification and archiving of WSPoint and
 * WSPointWithValue, then the free functions that intersect lines and circles. The comparison and
 * classification tables are run through both a method and a free function, which must agree except
 * where their tolerances differ. The archive test sends points through the archiver and back under
 * an allow-list of class names. The geometry tests pass shapes with known crossings, and an empty
 * result stands for no crossing. Each test builds its own objects, so their order does not matter.
 */
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "GeometryTestShapes.h"
#include "WSMathNumber.h"
#include "WSPoint.h"
#include "WSPointWithValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using geometry_test::expectNear;

TEST(WSPoint, CompareOrdersByYThenXWithTolerance)
{
    // The sign runs against plain numeric order: the receiver with the smaller y, or at equal y
    // the smaller x, gets +1, so (0, 0) against (0, 1) gives +1.
    struct Case {
        QPointF r, o;
        int expected;
    } cases[] = {
        {{0, 0}, {0, 1}, +1},
        {{0, 1}, {0, 0}, -1},
        {{1, 5}, {2, 5}, +1},
        {{2, 5}, {1, 5}, -1},
        {{0, 0}, {0.00000005, -0.00000005}, 0},
        // y decides as soon as it differs by the tolerance, whatever x does.
        {{100, 0}, {-100, 1e-7}, +1},
        // x just below the tolerance, y equal: same point.
        {{3, 3}, {3 + 0.99e-7, 3}, 0},
    };
    for (const auto& c : cases) {
        // The method and the free function are held to the same table, so a change made to one of
        // them alone fails here.
        WSPoint r(c.r), o(c.o);
        EXPECT_EQ(r.compare(o), c.expected) << c.r.x() << "," << c.r.y() << " vs " << c.o.x() << "," << c.o.y();
        EXPECT_EQ(compare(r, o), c.expected);
    }
    WSPoint self(1, 1);
    EXPECT_EQ(self.compare(self), 0);
}

TEST(WSPoint, AscendingSortWithCompareGivesDecreasingYThenDecreasingX)
{
    // Neighbours in the sorted result differ by at least 1 on the axis that decides, so the
    // tolerance makes no two points equal and the sort has only one possible result.
    std::vector<WSPointPtr> points = {WSPoint::pointWithXY(0, 0), WSPoint::pointWithXY(5, 2),
                                      WSPoint::pointWithXY(1, 2), WSPoint::pointWithXY(3, -1)};
    // "Ascending" means a precedes b when a.compare(b) is negative.
    std::sort(points.begin(), points.end(), [](const WSPointPtr& a, const WSPointPtr& b) { return a->compare(*b) < 0; });
    const QPointF expected[] = {{5, 2}, {1, 2}, {0, 0}, {3, -1}};
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(points[i]->point(), expected[i]);
}

TEST(WSPoint, EqualityIgnoresValueAndCopiesKeepClass)
{
    WSPoint plain(2, 3);
    // The x is off by 5e-8, inside the tolerance, and the classes differ. Equality has to hold
    // from both sides, so neither class may refuse the other because of its type.
    auto valued = WSPointWithValue::pointWithXYValue(2 + 5e-8, 3, nullptr);
    EXPECT_TRUE(plain.isEqual(*valued));
    EXPECT_TRUE(valued->isEqual(plain));
    EXPECT_FALSE(plain.isEqual(WSPoint(2, 3.001)));
    EXPECT_FALSE(plain.isEqual(nullptr));

    auto copy = valued->copy();
    // The copy has to be of the object's own class: a copy made as a plain WSPoint would drop the
    // value and turn this cast into null.
    auto valuedCopy = std::dynamic_pointer_cast<WSPointWithValue>(copy);
    ASSERT_TRUE(valuedCopy);
    EXPECT_NE(copy.get(), valued.get());
    // Moving the copy must leave the original's x where it was, which fails if the two share their
    // coordinates.
    valuedCopy->setX(9);
    EXPECT_DOUBLE_EQ(valued->x(), 2 + 5e-8);

    EXPECT_FALSE(std::dynamic_pointer_cast<WSPointWithValue>(plain.copy()));
    EXPECT_EQ(valued->archiveClassName(), "WSPointWithValue");
    EXPECT_EQ(plain.archiveClassName(), "WSPoint");
}

TEST(WSPoint, DescriptionsAndDistances)
{
    EXPECT_EQ(WSPoint(1.234, -5.678).description(), "(1.23, -5.68)");
    EXPECT_EQ(WSPointWithValue(1, 2, nullptr).description(), "(1.00, 2.00, (null))");
    EXPECT_EQ(WSPoint().point(), QPointF(0, 0));

    WSPoint p(3, 4);
    // A missing point stands for the origin, so the distance is sqrt(9 + 16) = 5. The free
    // function treats an empty argument on either side the same way, and two empty ones are 0
    // apart.
    EXPECT_DOUBLE_EQ(p.distanceToPoint(nullptr), 5);
    EXPECT_DOUBLE_EQ(p.distanceToPoint(WSPoint(6, 8)), 5);
    EXPECT_DOUBLE_EQ(distanceBetwenPoints(std::nullopt, QPointF(3, 4)), 5);
    EXPECT_DOUBLE_EQ(distanceBetwenPoints(QPointF(1, 1), std::nullopt), std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(distanceBetwenPoints(std::nullopt, std::nullopt), 0);
    // The angle is that of the vector from the first point to the second, in radians: (0, 2) is a
    // quarter turn and (-1, 0) a half turn.
    EXPECT_DOUBLE_EQ(incline(QPointF(1, 1), QPointF(1, 3)), M_PI / 2);
    EXPECT_DOUBLE_EQ(incline(QPointF(1, 1), QPointF(0, 1)), M_PI);
}

TEST(WSPoint, ClassificationAgainstSegment)
{
    struct Case {
        QPointF p;
        WSPointClassification expected;
    } cases[] = {
        {{0, 0}, WSPointClassificationAtStart}, {{10, 0}, WSPointClassificationAtEnd},
        {{5, 0}, WSPointClassificationBetween}, {{15, 0}, WSPointClassificationBeyond},
        {{-5, 0}, WSPointClassificationBehind}, {{5, 1}, WSPointClassificationLeft},
        {{5, -1}, WSPointClassificationRight},
    };
    // The segment runs along +x, so positive y is on its left. The points lie exactly on a
    // boundary or whole units away from it, which keeps the differing tolerances out of this
    // table.
    const QPointF s(0, 0), e(10, 0);
    for (const auto& c : cases) {
        EXPECT_EQ(classifyPointToPoints(c.p, s, e), c.expected) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(WSPoint(c.p).classifyWithStartEnd(WSPoint(s), WSPoint(e)), c.expected);
    }
    // The numbers themselves are what callers store.
    EXPECT_EQ(int(classifyPointToPoints({5, 1}, s, e)), 0);
    EXPECT_EQ(int(classifyPointToPoints({0, 0}, s, e)), 5);
}

TEST(WSPoint, ClassificationTolerancesDiffer)
{
    const QPointF s(0, 0), e(10, 0);
    // The cross product is not normalised: 5e-9 off a length-10 segment gives 5e-8, collinear
    // for the C function (1e-7), left for the method (1e-8).
    EXPECT_EQ(classifyPointToPoints({5, 5e-9}, s, e), WSPointClassificationBetween);
    EXPECT_EQ(WSPoint(5, 5e-9).classifyWithStartEnd(WSPoint(s), WSPoint(e)), WSPointClassificationLeft);
    EXPECT_EQ(classifyPointToPoints({5, 2e-8}, s, e), WSPointClassificationLeft);
    // A wide epsilon swallows the start and the side.
    EXPECT_EQ(classifyPointToPointsWithEpsilon({0.4, 0.3}, s, e, 0.5), WSPointClassificationAtStart);
    // The cross product is 10 * 0.04 = 0.4, under the epsilon, so the point counts as on the line.
    // At (0.4, 0.3) the product is 3, which alone would mean left, so closeness to the start has
    // to win over the side.
    EXPECT_EQ(classifyPointToPointsWithEpsilon({5, 0.04}, s, e, 0.5), WSPointClassificationBetween);
    // Diagonal segment: behind is judged per axis sign.
    EXPECT_EQ(classifyPointToPoints({-1, -1}, {0, 0}, {2, 2}), WSPointClassificationBehind);
    EXPECT_EQ(classifyPointToPoints({3, 3}, {0, 0}, {2, 2}), WSPointClassificationBeyond);
}

TEST(WSPoint, ValuesAreSharedByCopies)
{
    const WSMathValue value = WSMathNumber::numberWithDouble(-61.5);
    const auto point = WSPointWithValue::pointWithXYValue(1, 2, value);
    const auto copy = std::dynamic_pointer_cast<WSPointWithValue>(point->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->value(), value);
    // The expected text is put together from the value's own description, so this does not depend
    // on how a number is printed.
    EXPECT_EQ(point->description(), "(1.00, 2.00, " + value->description() + ")");
}

TEST(WSPoint, KeyedArchiveRoundTrip)
{
    BriskenKeyedUnarchiver::AllowList allow;
    // The names are the ones archiveClassName() returns for the two classes; a name that differs
    // from the archived one would not admit the object.
    allow.allow<WSPoint>(QStringLiteral("WSPoint")).allow<WSPointWithValue>(QStringLiteral("WSPointWithValue"));

    // Both coordinates are exact in binary, so the round trip can be compared for equality without
    // a tolerance.
    const auto plain = WSPoint::pointWithXY(-3.25, 1e6);
    BriskenError error;
    const auto plainBack = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<WSPoint>(
        BriskenKeyedArchiver::archivedDataWithRootObject(plain), allow, &error);
    ASSERT_TRUE(plainBack) << error.message.toStdString();
    EXPECT_EQ(plainBack->point(), plain->point());
    EXPECT_FALSE(std::dynamic_pointer_cast<WSPointWithValue>(plainBack));

    // A number value, and no value at all.
    struct Case {
        WSMathValue value;
        std::optional<double> expected;
    } cases[] = {{WSMathNumber::numberWithDouble(-72.25), -72.25}, {nullptr, std::nullopt}};
    for (const Case& c : cases) {
        const auto valued = WSPointWithValue::pointWithXYValue(4.5, -0.125, c.value);
        const auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<WSPointWithValue>(
            BriskenKeyedArchiver::archivedDataWithRootObject(valued), allow, &error);
        ASSERT_TRUE(back) << error.message.toStdString();
        EXPECT_EQ(back->point(), QPointF(4.5, -0.125));
        // An absent value has to come back as absent, not as 0: numberFromValue then gives an
        // empty optional, which equals the expected nullopt.
        EXPECT_EQ(WSMathNumber::numberFromValue(back->value()), c.expected);
    }

    // Without the classes on the allow-list nothing is made.
    BriskenKeyedUnarchiver::AllowList none;
    EXPECT_FALSE(BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<WSPoint>(
        BriskenKeyedArchiver::archivedDataWithRootObject(plain), none, &error));
}

TEST(WSPointGeometry, LinesCross)
{
    // The first line is given by x from 0 to 1 only, and the crossing at x = 5 lies past its end.
    // linesCross extends both lines without limit and finds it; the segment variant must refuse
    // it.
    auto unbounded = linesCross({0, 0}, {1, 0}, {5, -1}, {5, 1});
    ASSERT_TRUE(unbounded);
    expectNear(*unbounded, {5, 0});
    EXPECT_FALSE(linesCrossNotSegments({0, 0}, {1, 0}, {5, -1}, {5, 1}, false));

    auto inside = linesCrossNotSegments({0, 0}, {10, 10}, {0, 10}, {10, 0}, false);
    ASSERT_TRUE(inside);
    expectNear(*inside, {5, 5});

    // Segments meeting at an end point.
    EXPECT_FALSE(linesCrossNotSegments({0, 0}, {10, 0}, {10, 0}, {10, 10}, false));
    EXPECT_FALSE(linesCrossNotSegments({0, 0}, {10, 0}, {5, 0}, {5, 10}, false)) << "T-touch at an end of b";
    // Parallel, and nearly parallel below 0.0001 of cross product.
    EXPECT_FALSE(linesCross({0, 0}, {1, 0}, {0, 1}, {1, 1}));
    EXPECT_FALSE(linesCross({0, 0}, {1, 0}, {0, 1}, {1, 1.00009}));
    // The directions (1, 0) and (1, 0.0002) have a cross product of 0.0002, just over the limit,
    // so a crossing is reported although it lies far away, at x = -5000.
    EXPECT_TRUE(linesCross({0, 0}, {1, 0}, {0, 1}, {1, 1.0002}));
}

TEST(WSPointGeometry, LineAndCircle)
{
    // At x = 3 a radius of 5 leaves y = 4 and y = -4. The second lies outside the given stretch
    // from y = 0 to 10, so the line is taken as unbounded. Here and below, the point farther along
    // from p1 towards p2 comes first.
    auto vertical = lineArkIntersect2({3, 0}, {3, 10}, {0, 0}, 5);
    ASSERT_TRUE(vertical);
    expectNear((*vertical)[0], {3, 4});
    expectNear((*vertical)[1], {3, -4});

    auto horizontal = lineArkIntersect2({-10, 0}, {10, 0}, {0, 0}, 5);
    ASSERT_TRUE(horizontal);
    expectNear((*horizontal)[0], {5, 0});
    expectNear((*horizontal)[1], {-5, 0});

    // Of the two crossings the one nearer to p1 is returned: (-5, 0) is 5 away from (-10, 0) and
    // (5, 0) is 15 away. Swapping the ends therefore swaps the answer.
    auto nearer = lineArkIntersect({-10, 0}, {10, 0}, {0, 0}, 5);
    ASSERT_TRUE(nearer);
    expectNear(*nearer, {-5, 0});
    auto fromOtherSide = lineArkIntersect({10, 0}, {-10, 0}, {0, 0}, 5);
    ASSERT_TRUE(fromOtherSide);
    expectNear(*fromOtherSide, {5, 0});
    // p1 at the centre: a tie, decided by p2.
    auto tie = lineArkIntersect({0, 0}, {-10, 0}, {0, 0}, 5);
    ASSERT_TRUE(tie);
    expectNear(*tie, {-5, 0});

    EXPECT_FALSE(lineArkIntersect2({-10, 5}, {10, 5}, {0, 0}, 5)) << "a tangent misses";
    EXPECT_FALSE(lineArkIntersect({-10, 7}, {10, 7}, {0, 0}, 5));
    // The ends are 0.0005 apart on each axis, far more than the 1e-7 of compare(), and still count
    // as one point that gives the line no direction.
    EXPECT_FALSE(lineArkIntersect2({1, 1}, {1.0005, 1.0005}, {0, 0}, 5)) << "both ends the same point";

    // Off-centre circle and sloped line: both points lie on both shapes.
    auto sloped = lineArkIntersect2({0, 1}, {4, 3}, {2, 1}, 3);
    ASSERT_TRUE(sloped);
    for (const QPointF& q : *sloped) {
        EXPECT_NEAR(std::hypot(q.x() - 2, q.y() - 1), 3, 1e-9);
        // The line through (0, 1) and (4, 3) rises 2 over 4, hence y = 1 + 0.5 x.
        EXPECT_NEAR(q.y(), 1 + 0.5 * q.x(), 1e-9);
    }
}

TEST(WSPointGeometry, CircleAndCircle)
{
    // The radii add up to the distance of 10, so there is one common point and no hint is needed.
    // Unlike a tangent line, touching circles do count as meeting.
    auto touching = arkArkIntersect({0, 0}, {10, 0}, std::nullopt, 5, 5);
    ASSERT_TRUE(touching);
    expectNear(*touching, {5, 0});

    // Half the distance is 4 and sqrt(25 - 16) = 3, so the circles cross at (4, 3) and (4, -3).
    // The third argument picks the crossing on its own side.
    auto upper = arkArkIntersect({0, 0}, {8, 0}, QPointF(4, 10), 5, 5);
    ASSERT_TRUE(upper);
    expectNear(*upper, {4, 3});
    auto lower = arkArkIntersect({0, 0}, {8, 0}, QPointF(4, -10), 5, 5);
    ASSERT_TRUE(lower);
    expectNear(*lower, {4, -3});

    EXPECT_FALSE(arkArkIntersect({1, 1}, {1, 1}, std::nullopt, 5, 3)) << "concentric";
    EXPECT_FALSE(arkArkIntersect({0, 0}, {20, 0}, std::nullopt, 5, 5)) << "too far apart";
    // The centres are 1 apart, less than the difference of the radii, 10 - 2 = 8, so the outlines
    // never meet.
    EXPECT_FALSE(arkArkIntersect({0, 0}, {1, 0}, std::nullopt, 10, 2)) << "one inside the other";
}

} // namespace
