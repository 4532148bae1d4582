/*
 * Checks the geometry, editing, copying and archiving of paths, and of the segments between two
 * points. Many of the tests share one unit square, used either open or closed, since some results
 * depend on whether the closing edge is there. Empty paths, out-of-range indexes and shapes shrunk
 * to one point are tried beside the ordinary ones. Archiving is checked twice: by reading a path
 * back, and by looking at the key names in the raw data.
 */
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "WSMathNumber.h"
#include "WSPath.h"
#include "WSPointWithValue.h"
#include "WSVector.h"

#include <gtest/gtest.h>

namespace {

// Listed up the left side and down the right, so clockwise with y pointing up. signedArea() counts
// this order as positive, giving +1 for the 1 by 1 shape; changing the order would turn the signs
// expected below.
std::vector<WSPointPtr> square()
{
    return {WSPoint::pointWithXY(0, 0), WSPoint::pointWithXY(0, 1), WSPoint::pointWithXY(1, 1),
            WSPoint::pointWithXY(1, 0)};
}

WSPathPtr closedSquare()
{
    auto path = WSPath::pathWithPoints(square());
    path->closePath();
    return path;
}

// The factor is far from 1 so that a skipped conversion shows: (0.5, 0.25) must be drawn at (50,
// 25).
class ScaleBy100 : public WSDataToViewTransformDelegate {
public:
    WSPointPtr dataPointFromViewPoint(const QPointF& p) const override { return WSPoint::pointWithXY(p.x() / 100, p.y() / 100); }
    QPointF viewPointFromDataPoint(const WSPoint& p) const override { return {p.x() * 100, p.y() * 100}; }
    double viewLenFromDataLen(double length) const override { return length * 100; }
    double dataLenFromViewLen(double length) const override { return length / 100; }
};

}  // namespace

TEST(Segment, DistanceFromPoint)
{
    struct Case {
        double px, py, ax, ay, bx, by, distance;
    };
    // The distance is to the segment, not to the endless line through it. Beside the segment it is
    // the perpendicular, 3 for (5, 3); past an end it runs to that end, so (13, 4) is 3 across and
    // 4 up from (10, 0), giving 5. A segment with equal ends acts as a point: (4, 5) to (1, 1) is
    // again 5.
    const Case cases[] = {
        {5, 3, 0, 0, 10, 0, 3}, {5, -3, 0, 0, 10, 0, 3}, {-4, 3, 0, 0, 10, 0, 5},
        {13, 4, 0, 0, 10, 0, 5}, {4, 5, 1, 1, 1, 1, 5},   {0, 0, 0, 0, 10, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(distanceFromPointToVector(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.distance);
}

TEST(Segment, FlipAndEquality)
{
    auto a = WSVector::vectorWithOrgDest(WSPoint::pointWithXY(0, 0), WSPoint::pointWithXY(1, 2));
    // Coordinates are compared with a tolerance: a difference of 5e-8 still counts as equal.
    // Direction matters too, so one flip breaks the equality and a second restores it.
    auto b = WSVector::vectorWithOrgDest(WSPoint::pointWithXY(0.00000005, 0), WSPoint::pointWithXY(1, 2.00000005));
    EXPECT_TRUE(a->isEqual(*b));
    b->flip();
    EXPECT_FALSE(a->isEqual(*b));
    b->flip();
    EXPECT_TRUE(a->isEqual(*b));
    const auto point = WSPoint::pointWithXY(3, 3);
    // With both ends on one point a flip changes nothing that can be compared.
    WSVector degenerate(point, point);
    WSVector flipped = degenerate;
    flipped.flip();
    EXPECT_TRUE(degenerate.isEqual(flipped));
    EXPECT_FALSE(a->isEqual(WSVector(nullptr, point)));
}

TEST(Path, AreaAndOrientation)
{
    auto path = closedSquare();
    EXPECT_DOUBLE_EQ(path->signedArea(), 1);
    EXPECT_TRUE(path->isClockwise());
    // The area takes the last point as joined to the first, so leaving the path open does not
    // change it.
    auto open = WSPath::pathWithPoints(square());
    EXPECT_DOUBLE_EQ(open->signedArea(), 1);
    path->reverse();
    EXPECT_DOUBLE_EQ(path->signedArea(), -1);
    EXPECT_FALSE(path->isClockwise());
    EXPECT_DOUBLE_EQ(WSPath().signedArea(), 0);
    EXPECT_EQ(open->boundingRect(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(WSPath().boundingRect(), QRectF());
}

TEST(Path, EditingPoints)
{
    auto path = WSPath::pathWithPoints(square());
    // An index must be below the count, so 4 on a path of four points is ignored rather than
    // appended.
    path->insertPoint(WSPoint::pointWithXY(5, 5), 4);
    EXPECT_EQ(path->pointsCount(), 4);
    path->insertPoint(WSPoint::pointWithXY(5, 5), 1);
    EXPECT_EQ(path->pointsCount(), 5);
    EXPECT_TRUE(path->pointAtIndex(1)->isEqual(WSPoint(5, 5)));
    // Removal goes by object identity: a separate point with the same coordinates removes nothing,
    // while the pointer held by the path does.
    const WSPoint equal(5, 5);
    path->removePoint(&equal);
    EXPECT_EQ(path->pointsCount(), 5);
    path->removePoint(path->pointAtIndex(1).get());
    EXPECT_EQ(path->pointsCount(), 4);
    EXPECT_EQ(path->pointAtIndex(4), nullptr);
    EXPECT_EQ(path->pointAtIndex(-1), nullptr);

    WSPath empty;
    EXPECT_EQ(empty.startPoint(), nullptr);
    EXPECT_EQ(empty.bezierPath(), std::nullopt);
    // Index 0 is already out of range on an empty path, so no point is stored, yet points() then
    // holds an empty list rather than no list.
    empty.insertPoint(WSPoint::pointWithXY(1, 1), 0);
    EXPECT_EQ(empty.pointsCount(), 0);
    EXPECT_TRUE(empty.points().has_value());
    // The added points are the same objects, not copies, as the equal start pointers show.
    empty.addPath(path.get());
    EXPECT_EQ(empty.pointsCount(), 4);
    EXPECT_EQ(empty.startPoint(), path->startPoint());
}

TEST(Path, BezierPathAndHitTest)
{
    // Declared before the path that is given its address, so it is destroyed after that variable.
    ScaleBy100 scale;
    auto path = WSPath::pathWithPoints({WSPoint::pointWithXY(0.5, 0.25), WSPoint::pointWithXY(1, 1),
                                        WSPoint::pointWithXY(std::nan(""), 1), WSPoint::pointWithXY(0, 1)});
    path->setDelegate(&scale);
    const auto bezier = path->bezierPath();
    ASSERT_TRUE(bezier);
    // The first drawn element is the start point in view units: 0.5 * 100 and 0.25 * 100.
    EXPECT_EQ(bezier->elementAt(0), QPointF(50, 25));
    EXPECT_EQ(bezier->elementCount(), 3);  // the point that is not a number is skipped

    auto open = WSPath::pathWithPoints(square());
    EXPECT_TRUE(open->containsPoint(WSPoint(1, 1)));
    EXPECT_TRUE(open->containsPoint(WSPoint(0.5, 0.5)));  // the fill closes it
    EXPECT_FALSE(open->containsPoint(WSPoint(3, 3)));
    // Within half a unit of the drawn edge counts as a hit.
    EXPECT_TRUE(open->containsPoint(WSPoint(-0.4, 0.5)));
    // The left edge is at x = 0, so this point is 0.6 away, just past the margin that let -0.4
    // through.
    EXPECT_FALSE(open->containsPoint(WSPoint(-0.6, 0.5)));
    auto big = WSPath::pathWithPoints({WSPoint::pointWithXY(-10, -10), WSPoint::pointWithXY(-10, 10),
                                       WSPoint::pointWithXY(10, 10), WSPoint::pointWithXY(10, -10)});
    big->closePath();
    EXPECT_TRUE(big->containsPath(*open));
    EXPECT_FALSE(open->containsPath(*big));
    // A path without points counts as contained.
    EXPECT_TRUE(open->containsPath(WSPath()));
}

TEST(Path, DistanceToBorder)
{
    EXPECT_DOUBLE_EQ(closedSquare()->minDistanceToPathBorderFromPoint(WSPoint(0.5, 2)), 1);
    // The open square lacks its bottom edge, so the nearest border points are the corners (0, 0)
    // and (1, 0): the square root of 0.5² + 1² is 1.118034. Closing the path adds that edge and
    // brings the distance down to 1.
    EXPECT_NEAR(WSPath::pathWithPoints(square())->minDistanceToPathBorderFromPoint(WSPoint(0.5, -1)), 1.118034, 1e-6);
    EXPECT_DOUBLE_EQ(closedSquare()->minDistanceToPathBorderFromPoint(WSPoint(0.5, -1)), 1);
    // Without points the answer is 0, so a caller cannot tell an empty path from a point on the
    // border.
    EXPECT_DOUBLE_EQ(WSPath().minDistanceToPathBorderFromPoint(WSPoint(3, 4)), 0);
    EXPECT_DOUBLE_EQ(WSPath::pathWithPoints({WSPoint::pointWithXY(0, 0)})->minDistanceToPathBorderFromPoint(WSPoint(3, 4)), 5);
}

TEST(Path, CopyAndEquality)
{
    const auto value = WSMathNumber::numberWithDouble(7);
    auto path = WSPath::pathWithPoints({WSPointWithValue::pointWithXYValue(1, 2, value), WSPoint::pointWithXY(3, 4)});
    path->closePath();
    const auto copy = path->copy();
    EXPECT_TRUE(copy->isEqual(*path));
    // The copy has point objects of its own, but they refer to the same value object.
    EXPECT_NE(copy->startPoint(), path->startPoint());
    EXPECT_EQ(std::dynamic_pointer_cast<WSPointWithValue>(copy->startPoint())->value(), value);
    EXPECT_TRUE(copy->isClosed());

    auto open = WSPath::pathWithPoints({WSPoint::pointWithXY(1, 2), WSPoint::pointWithXY(3, 4)});
    EXPECT_FALSE(open->isEqual(*path));
    WSPath emptyClosed;
    emptyClosed.closePath();
    // The closed flag makes no difference between two paths without points.
    EXPECT_TRUE(WSPath().isEqual(emptyClosed));
}

TEST(Path, ArchiveRoundTrip)
{
    const auto path = closedSquare();
    const QByteArray bytes = BriskenKeyedArchiver::archivedDataWithRootObject(path);
    BriskenKeyedUnarchiver::AllowList allow;
    // The points are archived as objects of their own, so their class must be allowed beside the
    // path's.
    allow.allow<WSPath>(QStringLiteral("WSPath"));
    allow.allow<WSPoint>(QStringLiteral("WSPoint"));
    BriskenError error;
    const auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<WSPath>(bytes, allow, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_TRUE(back->isEqual(*path));
    EXPECT_TRUE(back->isClosed());

    const auto empty = std::make_shared<WSPath>();
    const auto emptyBack = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<WSPath>(
        BriskenKeyedArchiver::archivedDataWithRootObject(empty), allow, &error);
    ASSERT_TRUE(emptyBack);
    // A path that never had points comes back with no list at all, not with an empty one.
    EXPECT_FALSE(emptyBack->points().has_value());
}

// Zones and projects store paths under these keys; files written by earlier versions must keep
// reading, so the names are checked in the raw archive rather than only by a round trip.
TEST(Path, ArchiveKeys)
{
    // Follows the archive's own links: the root entry under $top holds an index into $objects, and
    // that object's keys are the stored names. $class is dropped because it belongs to the archive
    // format. Unreadable data gives an empty list, which fails both comparisons.
    const auto rootKeys = [](const WSPathPtr& path) {
        const auto plist = BriskenKeyedUnarchiver::variantFromBinaryPropertyList(
            BriskenKeyedArchiver::archivedDataWithRootObject(path), nullptr);
        if (!plist)
            return QStringList();
        const QVariantMap top = plist->toMap();
        const qint64 root = top.value(QStringLiteral("$top")).toMap().value(QStringLiteral("root")).toMap()
                                .value(QStringLiteral("CF$UID")).toLongLong();
        QStringList keys = top.value(QStringLiteral("$objects")).toList().value(int(root)).toMap().keys();
        keys.removeAll(QStringLiteral("$class"));
        keys.sort();
        return keys;
    };
    EXPECT_EQ(rootKeys(closedSquare()), (QStringList{QStringLiteral("isClosed"), QStringLiteral("points")}));
    // The points key is left out when there is no list, which is how reading can tell that case
    // apart.
    EXPECT_EQ(rootKeys(std::make_shared<WSPath>()), QStringList{QStringLiteral("isClosed")});
}
