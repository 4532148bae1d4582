/*
 * Tests the geometry and the data side of a wall: the simple shape worked out from its points,
 * widths and sweep, then equality, copying, archiving and the bounding rectangle. The shape tests
 * run calculateSimpleShape before reading corners, radius or lengths, and again after changing a
 * width. isEqual leaves out some fields and looks at colour in one direction, so the tests of
 * copying and archiving check names, row ids or a missing colour separately. The archive tests
 * send walls through the pasteboard methods and look at values as well as at the identity of
 * shared points.
 */
#include "WallTestSupport.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"

#include <cmath>

using namespace wall_test;

namespace {

TEST(WallSimpleShape, StraightUpToHalfADegreeArcBeyond)
{
    struct Case {
        double curve;
        bool bent;
    };
    // The limit itself belongs to the straight side and the sign makes no difference: 0.5 and -0.5
    // stay straight, 0.6 and -0.6 become arcs.
    for (const Case c : {Case {0.5, false}, Case {-0.5, false}, Case {0.6, true}, Case {-0.6, true}, Case {0, false}}) {
        auto wall = makeWall(point(0, 0), point(2, 0), 0.2, BriskenWall::TypeWall, c.curve);
        wall->calculateSimpleShape();
        EXPECT_EQ(wall->bent(), c.bent) << c.curve;
    }
}

TEST(WallSimpleShape, StraightCornersFollowBothWidths)
{
    auto wall = makeWall(point(0, 0), point(0, 2), 0.2);
    // makeWall gives both ends one width, so the end is widened afterwards. Half of 0.2 puts the
    // start corners 0.1 off the axis and half of 0.4 puts the end corners 0.2 off it, which makes
    // the wall a wedge.
    wall->setEndWidth(0.4);
    wall->calculateSimpleShape();
    EXPECT_DOUBLE_EQ(wall->length(), 2);
    EXPECT_DOUBLE_EQ(wall->angle(), M_PI / 2);
    // Up is +90 degrees from the direction, so for a wall heading +y it is -x.
    EXPECT_TRUE(near(wall->startUp(), QPointF(-0.1, 0)));
    EXPECT_TRUE(near(wall->startDown(), QPointF(0.1, 0)));
    EXPECT_TRUE(near(wall->endUp(), QPointF(-0.2, 2)));
    EXPECT_TRUE(near(wall->endDown(), QPointF(0.2, 2)));
    // For a straight wall the curved length is the plain length, so it can be read without asking
    // bent first.
    EXPECT_DOUBLE_EQ(wall->curvedLength(), 2);
}

TEST(WallSimpleShape, TooTightArcOpensToItsHalfThicknessAndStaysThere)
{
    // A chord of 1 bent by 120 degrees has a radius of 0.5 / sin(60) = 0.577, less than the half
    // thickness of 1.5, so the inner side would pass beyond the centre. The radius is raised to
    // 1.5, and the sweep becomes 2 * asin(0.5 / 1.5) = 38.94 degrees, stored as 39.
    auto wall = makeWall(point(0, 0), point(1, 0), 3, BriskenWall::TypeWall, 120);
    wall->calculateSimpleShape();
    EXPECT_TRUE(wall->bent());
    EXPECT_EQ(wall->curveAngle(), 39);
    EXPECT_NEAR(wall->radius(), 1.5, 1e-9);
    // The length comes from the exact sweep of 0.6797 radians and not from the rounded one: 1.5 *
    // 0.6797 = 1.0195, against 1.0210 for 39 degrees.
    EXPECT_NEAR(wall->curvedLength(), 1.5 * 2 * std::asin(1.0 / 3.0), 1e-9);

    // The stored whole-degree sweep is itself still slightly too tight; recomputing must not
    // drift away from 39.
    for (int i = 0; i < 3; ++i) {
        // A sweep of 39 degrees gives a radius of 0.5 / sin(19.5) = 1.498, just under 1.5, so the
        // correction applies again in each pass. It arrives at the same 38.94 degrees and rounds
        // back to 39.
        wall->calculateSimpleShape();
        EXPECT_EQ(wall->curveAngle(), 39);
        EXPECT_NEAR(wall->radius(), 1.5, 1e-9);
    }

    auto negative = makeWall(point(0, 0), point(1, 0), 3, BriskenWall::TypeWall, -120);
    negative->calculateSimpleShape();
    // The correction works on the size of the sweep and keeps its sign, so the wall goes on
    // bending to the same side.
    EXPECT_EQ(negative->curveAngle(), -39);
}

TEST(WallSimpleShape, ArcIgnoresEndWidthAndBulgesAwayFromItsCentre)
{
    auto wall = makeWall(point(0, 0), point(2, 0), 0.2, BriskenWall::TypeWall, 90);
    wall->calculateSimpleShape();
    const QPointF up = wall->startUp(), down = wall->startDown(), endUp = wall->endUp(), endDown = wall->endDown();
    // On a straight wall an end width of 1.5 would put the end corners 0.75 off the axis. On the
    // arc the corners at both ends stay where the start width of 0.2 put them.
    wall->setEndWidth(1.5);
    wall->calculateSimpleShape();
    EXPECT_EQ(wall->startUp(), up);
    EXPECT_EQ(wall->startDown(), down);
    EXPECT_EQ(wall->endUp(), endUp);
    EXPECT_EQ(wall->endDown(), endDown);
    // Positive sweep: centre on the up side (+y) of the chord.
    EXPECT_TRUE(near(wall->bendCenter(), QPointF(1, 1)));
    // Half the chord is 1 and half the sweep is 45 degrees, so the radius is 1 / sin(45) = 1.414
    // and the centre lies 1 / tan(45) = 1 away from the chord.
    EXPECT_NEAR(wall->radius(), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(wall->curvedLength(), M_PI / 2 * std::sqrt(2.0), 1e-12);
}

TEST(WallSimpleShape, ResetsTheJointFlagsOfBothPoints)
{
    auto a = point(0, 0), b = point(1, 0);
    // The flags are set by hand as if a join had been done. Computing the simple shape clears
    // them, so a join made before it no longer counts for these points.
    a->setJoinCalculated(true);
    a->setJoined(true);
    b->setJoinCalculated(true);
    auto wall = makeWall(a, b, 0.1);
    wall->calculateSimpleShape();
    EXPECT_FALSE(a->joinCalculated());
    EXPECT_FALSE(a->joined());
    EXPECT_FALSE(b->joinCalculated());
}

TEST(WallEquality, ComparesSettingsButNotNamesAndColourOnlyOneWay)
{
    // A call makes new point objects at the same places, so the equal results below rest on
    // locations and not on shared points.
    auto base = [] {
        auto wall = makeWall(point(1, 1), point(3, 1), 0.2);
        wall->setMaterial(7);
        wall->setAbsorption(3);
        wall->setReflection(0.4);
        return wall;
    };
    auto a = base();

    auto renamed = base();
    renamed->setName(QStringLiteral("Other"));
    renamed->setWallDescription(QStringLiteral("text"));
    // Name, description and row id are the fields equality leaves out; two walls that differ in
    // these alone still count as the same wall.
    renamed->setDbId(99);
    EXPECT_TRUE(a->isEqual(renamed.get()));

    struct Case {
        const char* what;
        std::function<void(BriskenWall&)> change;
        bool equal;
    };
    // The first cases bracket the tolerance for coordinates, which lies between 5e-8 and 2e-7. A
    // case changes one setting of a fresh wall, so a failure points at a single field.
    const std::vector<Case> cases = {
        {"start 5e-8 away", [](BriskenWall& w) { w.setStart(point(1 + 5e-8, 1)); }, true},
        {"start 2e-7 away", [](BriskenWall& w) { w.setStart(point(1 + 2e-7, 1)); }, false},
        {"width 5e-8 more", [](BriskenWall& w) { w.setStartWidth(0.2 + 5e-8); }, true},
        {"end width", [](BriskenWall& w) { w.setEndWidth(0.3); }, false},
        {"curve", [](BriskenWall& w) { w.setCurveAngle(10); }, false},
        {"type", [](BriskenWall& w) { w.setType(BriskenWall::TypeDoor); }, false},
        {"material", [](BriskenWall& w) { w.setMaterial(8); }, false},
        {"door direction", [](BriskenWall& w) { w.setOpenDirection(2); }, false},
        {"absorption", [](BriskenWall& w) { w.setAbsorption(3.001); }, false},
        {"reflection", [](BriskenWall& w) { w.setReflection(0.5); }, false},
    };
    for (const auto& c : cases) {
        auto other = base();
        c.change(*other);
        EXPECT_EQ(a->isEqual(other.get()), c.equal) << c.what;
    }

    auto coloured = base();
    coloured->setColor(QStringLiteral("#FF5C5C5C"));
    // The colour is compared when the wall passed in has one. Swapping the two walls can therefore
    // change the answer, and code that looks for duplicates has to mind which wall it asks.
    EXPECT_TRUE(coloured->isEqual(a.get())) << "the other wall has no colour";
    EXPECT_FALSE(a->isEqual(coloured.get())) << "the other wall has a colour this one lacks";
    auto red = base();
    red->setColor(QStringLiteral("#FFFF0000"));
    EXPECT_FALSE(coloured->isEqual(red.get()));
    EXPECT_FALSE(a->isEqual(nullptr));
}

TEST(WallCopy, HasItsOwnPointsAndNoRowId)
{
    auto wall = makeWall(point(0, 0), point(2, 0), 0.2, BriskenWall::TypeDoor, 20);
    wall->setName(QStringLiteral("Door 1"));
    wall->setColor(QStringLiteral("#FF112233"));
    wall->setDbId(5);
    wall->start()->setDbId(4);
    auto copy = wall->copy();
    // The original has a colour, so asking the copy compares it. The question the other way round
    // would not notice a copy that had lost its colour.
    EXPECT_TRUE(copy->isEqual(wall.get()));
    EXPECT_TRUE(wall->isEqual(copy.get()));
    EXPECT_EQ(copy->name(), wall->name());
    // The row ids go back to 0 in the wall and in its point, so the copy does not pass for the
    // wall with id 5 or the point with id 4.
    EXPECT_EQ(copy->dbId(), 0);
    EXPECT_EQ(copy->start()->dbId(), 0u);
    EXPECT_NE(copy->start(), wall->start());
    copy->start()->setLocation(QPointF(5, 5));
    EXPECT_EQ(wall->start()->location(), QPointF(0, 0));
}

TEST(WallArchive, RoundTripKeepsSettingsAndSharedPoints)
{
    // One point object is the end of the first wall and the start of the second. The round trip
    // has to restore that link, or moving the corner afterwards would move one wall and leave the
    // other behind.
    auto shared = point(1, 1);
    auto first = makeWall(point(0, 0), shared, 0.25, BriskenWall::TypeWindow, 15);
    first->setName(QStringLiteral("Window 1"));
    first->setWallDescription(QStringLiteral("south"));
    first->setMaterial(12);
    first->setAbsorption(2.5);
    first->setReflection(0.3);
    first->setOpenDirection(3);
    first->setColor(QStringLiteral("#FF00FF00"));
    auto second = makeWall(shared, point(3, 1), 0.1);

    const QByteArray data = BriskenWall::pasteboardDataForWalls({first, second});
    BriskenError error;
    const auto walls = BriskenWall::wallsFromPasteboardData(data, &error);
    ASSERT_TRUE(walls) << error.message.toStdString();
    ASSERT_EQ(walls->size(), 2);
    const auto& a = walls->at(0);
    const auto& b = walls->at(1);
    EXPECT_TRUE(a->isEqual(first.get()));
    EXPECT_TRUE(b->isEqual(second.get()));
    EXPECT_EQ(a->name(), QStringLiteral("Window 1"));
    EXPECT_EQ(a->wallDescription(), QStringLiteral("south"));
    EXPECT_EQ(a->color(), QStringLiteral("#FF00FF00"));
    // second has no colour, so isEqual skipped the colour of b above and it has to be looked at by
    // itself.
    EXPECT_TRUE(b->color().isNull()) << "a wall without colour stays without one";
    EXPECT_EQ(a->end(), b->start()) << "the shared point is one object again";
    EXPECT_NE(a->end(), shared);
}

TEST(WallPasteboard, SingleWallFormAndRefusedPayloads)
{
    auto shared = point(1, 1);
    auto wall = makeWall(point(0, 0), shared, 0.2);
    EXPECT_EQ(BriskenWall::writableTypesForPasteboard(), QStringList {QStringLiteral("BriskenWallPasteboardType")});
    EXPECT_EQ(BriskenWall::readableTypesForPasteboard(), QStringList {QStringLiteral("BriskenWallPasteboardType")});
    EXPECT_FALSE(wall->pasteboardPropertyListForType(QStringLiteral("public.text")));
    const auto data = wall->pasteboardPropertyListForType(BriskenWall::kPasteboardType);
    ASSERT_TRUE(data);

    BriskenError error;
    // This form holds one wall and is read back under the same type name. Asking with another type
    // yields no wall, even though the data is the same.
    auto back = BriskenWall::initWithPasteboardPropertyList(*data, BriskenWall::kPasteboardType, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_TRUE(back->isEqual(wall.get()));
    EXPECT_NE(back->end(), shared);
    EXPECT_FALSE(BriskenWall::initWithPasteboardPropertyList(*data, QStringLiteral("other"), &error));

    // A single wall is not a selection: its root is not a list, so it pastes nothing.
    EXPECT_FALSE(BriskenWall::wallsFromPasteboardData(*data, &error));
    EXPECT_FALSE(error.message.isEmpty());

    // Clipboard bytes come from any program: a class outside the allow-list is refused.
    class Foreign : public BriskenCoding {
    public:
        QString archiveClassName() const override { return QStringLiteral("NSTask"); }
        void encodeWithCoder(BriskenKeyedArchiver& coder) const override
        {
            coder.encodeString(QStringLiteral("launchPath"), QStringLiteral("/bin/sh"));
        }
    };
    // The foreign object is put in a list because a list is the root that wallsFromPasteboardData
    // expects. The refusal then comes from the class name and not from the form of the data.
    const QByteArray hostile = BriskenKeyedArchiver::archivedDataWithRootObject(
        BriskenArchiveValue::arrayOfObjects(std::vector<BriskenCodingPtr> {std::make_shared<Foreign>()}));
    BriskenError refused;
    EXPECT_FALSE(BriskenWall::wallsFromPasteboardData(hostile, &refused));
    EXPECT_EQ(refused.code, BriskenKeyedUnarchiver::kErrorClassNotAllowed);

    // Bytes that are no archive at all have to end in an empty result with a message, which is
    // different from a valid list without walls.
    BriskenError garbage;
    EXPECT_FALSE(BriskenWall::wallsFromPasteboardData(QByteArray("not an archive"), &garbage));
    EXPECT_FALSE(garbage.message.isEmpty());
}

TEST(WallBoundingRect, CoversStraightAndArcWallsAnywhereOnThePlane)
{
    // No walls give a null rectangle. For one straight wall the rectangle spans its two points,
    // from (1, 2) to (4, 6), and the width of 0.2 adds nothing.
    EXPECT_EQ(BriskenWall::boundingRectForWalls({}), QRectF());
    EXPECT_EQ(BriskenWall::boundingRectForWalls({makeWall(point(1, 2), point(4, 6), 0.2)}), QRectF(1, 2, 3, 4));

    // A plan wholly at negative coordinates must not be stretched to the origin.
    const QRectF negative = BriskenWall::boundingRectForWalls(
        {makeWall(point(-10, -8), point(-4, -6), 0.2), makeWall(point(-5, -9), point(-7, -3), 0.2)});
    // The smallest x and y are -10 and -9 and the largest are -4 and -3, so the size is 6 by 6. A
    // search for the largest values that started from 0 would give 10 by 9.
    EXPECT_EQ(negative, QRectF(-10, -9, 6, 6));

    // A half circle from (0, 0) to (2, 0) bulging to -y reaches y = -1.
    const QRectF arc = BriskenWall::boundingRectForWalls({makeWall(point(0, 0), point(2, 0), 0.2, 1, 180)});
    // The centre is (1, 0) and the radius is 1. The two end points alone would give a height of 0,
    // so the bulge has to be measured on the curve.
    EXPECT_NEAR(arc.left(), 0, 1e-6);
    EXPECT_NEAR(arc.right(), 2, 1e-6);
    EXPECT_NEAR(arc.top(), -1, 1e-6);
    EXPECT_NEAR(arc.bottom(), 0, 1e-6);
}

} // namespace
