/*
 * Tests the walls a survey zone holds: how added walls get a name, colour and material, how
 * duplicates are found, how points are shared and copied, and how undo works. Walls are held by
 * pointer, so the tests keep two questions apart: whether walls are the same object, and whether
 * isEqual matches them. Undo moves a position along recorded states of the whole wall list, while
 * begin, commit, rollback and cancel handle one pending state beside that history. The last tests
 * compare adding in a batch with adding singly, and shown undo states with states recorded on the
 * way.
 */
#include "WallTestSupport.h"

#include "BriskenNames.h"
#include "BriskenSurveyZone.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>

using namespace wall_test;

namespace {

BriskenSurveyZonePtr emptyZone()
{
    return BriskenSurveyZone::create();
}

// A small catalogue: id -> (types, reflection, absorption), in catalogue order.
class TableCatalog : public BriskenWallMaterialCatalog {
public:
    explicit TableCatalog(QList<BriskenWallMaterialEntry> entries)
        : entries_(std::move(entries))
    {
    }
    // An unknown id gives an empty result, which the zone is expected to treat like a material
    // that does not suit the wall.
    std::optional<BriskenWallMaterialEntry> materialForId(qint64 id) const override
    {
        for (const auto& entry : entries_) {
            if (entry.materialId == id)
                return entry;
        }
        return std::nullopt;
    }
    // The order of the entries is kept because the zone falls back on the first suited one: for
    // doors in the test below that is 20, which comes before 21.
    QList<BriskenWallMaterialEntry> materialsForType(quint64 type) const override
    {
        QList<BriskenWallMaterialEntry> result;
        for (const auto& entry : entries_) {
            if (entry.types.contains(type))
                result.append(entry);
        }
        return result;
    }

private:
    QList<BriskenWallMaterialEntry> entries_;
};

QStringList namesOf(const BriskenSurveyZonePtr& zone)
{
    QStringList names;
    // A zone that has not been given walls has no list at all, so an empty one stands in for it.
    for (const auto& wall : zone->walls().value_or(BriskenSurveyZone::WallList()))
        names.append(wall->name());
    return names;
}

TEST(ZoneWalls, DefaultNamesSkipTakenNumbers)
{
    auto zone = emptyZone();
    EXPECT_EQ(zone->uniqueWallNameForType(BriskenWall::TypeDoor), QStringLiteral("Door 1"));
    // A type the zone does not know is named like a plain wall.
    EXPECT_EQ(zone->uniqueWallNameForType(99), QStringLiteral("Wall 1"));

    auto door1 = makeWall(point(0, 0), point(1, 0), 0.1, BriskenWall::TypeDoor);
    door1->setName(QStringLiteral("Door 1"));
    auto door2 = makeWall(point(0, 0), point(1, 0), 0.1, BriskenWall::TypeDoor);
    // Number 2 counts as taken although this name is in lower case and goes on after the number,
    // so the next free door is 3.
    door2->setName(QStringLiteral("door 2 copy"));
    zone->setWalls(BriskenSurveyZone::WallList {door1, door2});
    EXPECT_EQ(zone->uniqueWallNameForType(BriskenWall::TypeDoor), QStringLiteral("Door 3"));

    auto rack = makeWall(point(0, 0), point(1, 0), 0.1, BriskenWall::TypeRack);
    // addWall writes a name into an unnamed wall and puts the wall in the list, so the second rack
    // finds Rack 1 taken and becomes Rack 2.
    zone->addWall(rack);
    EXPECT_EQ(rack->name(), QStringLiteral("Rack 1"));
    auto rack2 = makeWall(point(0, 0), point(1, 0), 0.1, BriskenWall::TypeRack);
    zone->addWall(rack2);
    EXPECT_EQ(rack2->name(), QStringLiteral("Rack 2"));

    auto named = makeWall(point(0, 0), point(1, 0), 0.1);
    named->setName(QStringLiteral("Door 1"));
    zone->addWall(named);
    // The wall brings a name that is in use. The expected result comes from the naming function,
    // given the four names that were in the zone before this wall was added.
    EXPECT_EQ(named->name(), uniqueWallNameForNameWithNamesArray(QStringLiteral("Door 1"),
                                                                  {QStringLiteral("Door 1"), QStringLiteral("door 2 copy"),
                                                                   QStringLiteral("Rack 1"), QStringLiteral("Rack 2")}));
    EXPECT_NE(named->name(), QStringLiteral("Door 1"));
}

TEST(ZoneWalls, AddWallGivesColourAndModificationTime)
{
    auto zone = emptyZone();
    EXPECT_FALSE(zone->walls());
    // One second of slack, so a modification time kept without its fraction of a second would
    // still pass.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    auto plain = makeWall(point(0, 0), point(1, 0), 0.1);
    zone->addWall(plain);
    EXPECT_EQ(plain->color(), QStringLiteral("#FF5C5C5C"));
    auto red = makeWall(point(0, 0), point(1, 0), 0.1);
    red->setColor(QStringLiteral("#FFFF0000"));
    zone->addWall(red);
    EXPECT_EQ(red->color(), QStringLiteral("#FFFF0000"));
    ASSERT_TRUE(zone->walls());
    EXPECT_EQ(zone->walls()->size(), 2);
    EXPECT_GE(zone->timeModified(), before);
}

TEST(ZoneWalls, MaterialMatchingAgainstTheCatalogue)
{
    const TableCatalog catalog({{10, {BriskenWall::TypeWall}, 0.5, 8.0},
                                {20, {BriskenWall::TypeDoor}, 0.3, 4.0},
                                {21, {BriskenWall::TypeDoor, BriskenWall::TypeWall}, 0.2, 2.0}});
    struct Case {
        const char* what;
        quint64 type;
        qint64 material;
        double absorption;
        const TableCatalog* catalog;
        qint64 expectedMaterial;
        double expectedAbsorption;
        double expectedReflection;
    };
    // A material counts if the catalogue lists it for the wall's type, and its values then replace
    // the wall's own: 1.0 becomes 8.0. Otherwise a wall with its own attenuation becomes custom,
    // keeping that value with material 0, and a wall without one takes the first suited entry. A
    // door with material 10 and attenuation 0 thus ends with 20, 4.0 and 0.3, but with attenuation
    // 3 it ends with 0, 3 and 0. If nothing suits and there is no attenuation, zeros remain.
    const std::vector<Case> cases = {
        {"suited material takes its attenuation", BriskenWall::TypeWall, 10, 1.0, &catalog, 10, 8.0, 0.5},
        {"custom attenuation stays", BriskenWall::TypeWall, 0, 1.5, &catalog, 0, 1.5, 0},
        {"door with wall material, no attenuation", BriskenWall::TypeDoor, 10, 0, &catalog, 20, 4.0, 0.3},
        {"door with wall material, own attenuation", BriskenWall::TypeDoor, 10, 3, &catalog, 0, 3, 0},
        {"unknown id, no attenuation", BriskenWall::TypeWall, 77, 0, &catalog, 10, 8.0, 0.5},
        {"no catalogue, no attenuation", BriskenWall::TypeWall, 10, 0, nullptr, 0, 0, 0},
        {"no catalogue, own attenuation", BriskenWall::TypeWall, 10, 2, nullptr, 0, 2, 0},
        {"no suited material", BriskenWall::TypeWindow, 10, 0, &catalog, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto zone = emptyZone();
        auto wall = makeWall(point(0, 0), point(1, 0), 0.1, c.type);
        wall->setMaterial(c.material);
        wall->setAbsorption(c.absorption);
        zone->addWall(wall, c.catalog);
        EXPECT_EQ(wall->material(), c.expectedMaterial) << c.what;
        EXPECT_DOUBLE_EQ(wall->absorption(), c.expectedAbsorption) << c.what;
        EXPECT_DOUBLE_EQ(wall->reflection(), c.expectedReflection) << c.what;
    }
}

// The duplicates of a plan of many walls, some a hair apart across the tolerance in every
// direction, are the walls equal to any wall before them, as comparing every pair finds them.
TEST(ZoneWalls, DuplicatesAmongManyWallsAreTheOnesEveryPairFinds)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> spot(0, 40);
    // One step of 0.6e-7 is within the tolerance, but the two ends of the range are four steps or
    // 2.4e-7 apart, which is beyond it. This gives chains of walls in which neighbours are equal
    // while the outer ones differ.
    std::uniform_int_distribution<int> hair(-2, 2);
    BriskenSurveyZone::WallList walls;
    for (int i = 0; i < 1500; ++i) {
        // On a coarse grid, so that many walls share a start; shifted by whole and half tolerances.
        const QPointF start(spot(random) * 0.5 + hair(random) * 0.6e-7, spot(random) * 0.5 + hair(random) * 0.6e-7);
        // One wall in three runs along y and the others along x, so walls with a common start can
        // still differ in their end.
        const QPointF end = start + QPointF(i % 3 ? 1.0 : 0.0, i % 3 ? 0.0 : 1.0);
        walls.append(makeWall(point(start.x(), start.y()), point(end.x(), end.y()), 0.1));
    }
    walls.append(walls[7]); // the very same wall twice
    BriskenSurveyZone::WallList expected;
    // The slow reference compares a wall with all the walls before it, including those already
    // dropped, so a dropped wall can still mark a later one. The later wall is the one asked,
    // which matters once colours are involved.
    for (qsizetype j = 0; j < walls.size(); ++j) {
        bool equalsEarlier = false;
        for (qsizetype i = 0; i < j && !equalsEarlier; ++i)
            equalsEarlier = walls[j]->isEqual(walls[i].get());
        if (!equalsEarlier)
            expected.append(walls[j]);
    }
    // Without duplicates a removal that did nothing would pass, so more than 50 walls have to be
    // missing from the reference.
    ASSERT_LT(expected.size(), walls.size() - 50) << "the plan holds duplicates";
    auto zone = emptyZone();
    zone->setWalls(walls);
    zone->removeDuplicateWalls();
    // The lists hold pointers, so this compares which objects were kept and in what order, and an
    // equal wall in place of the expected one would fail.
    EXPECT_EQ(*zone->walls(), expected);
}

TEST(ZoneWalls, RemoveWallsByIdentityAndDuplicatesByEquality)
{
    auto zone = emptyZone();
    auto a = makeWall(point(0, 0), point(1, 0), 0.1);
    auto b = makeWall(point(0, 0), point(0, 1), 0.1);
    auto aAgain = makeWall(point(0, 0), point(1, 0), 0.1);
    // The name is the one difference from a, and equality leaves names out, so this wall goes as
    // well.
    aAgain->setName(QStringLiteral("other name"));
    auto aColoured = makeWall(point(0, 0), point(1, 0), 0.1);
    aColoured->setColor(QStringLiteral("#FF000000"));
    zone->setWalls(BriskenSurveyZone::WallList {a, b, aAgain, aColoured});
    zone->removeDuplicateWalls();
    ASSERT_TRUE(zone->walls());
    // A later wall is compared against the earlier one: aColoured's colour is not compared
    // with a, which has none, so it goes.
    EXPECT_EQ(*zone->walls(), (BriskenSurveyZone::WallList {a, b}));

    // The other way round both stay: a plain wall is not equal to a coloured one before it.
    auto order = emptyZone();
    order->setWalls(BriskenSurveyZone::WallList {aColoured, a});
    order->removeDuplicateWalls();
    EXPECT_EQ(*order->walls(), (BriskenSurveyZone::WallList {aColoured, a}));

    // Ends 0.8e-7 apart are the same point, 1.6e-7 apart are not: the middle wall equals both
    // neighbours, and marks the third although the first does not, so only the first stays.
    auto chain = emptyZone();
    auto first = makeWall(point(0, 0), point(1, 0), 0.1);
    auto middle = makeWall(point(0.8e-7, 0), point(1, 0), 0.1);
    auto last = makeWall(point(1.6e-7, 0), point(1, 0), 0.1);
    ASSERT_FALSE(last->isEqual(first.get()));
    chain->setWalls(BriskenSurveyZone::WallList {first, middle, last});
    chain->removeDuplicateWalls();
    EXPECT_EQ(*chain->walls(), (BriskenSurveyZone::WallList {first}));

    zone->removeWall(makeWall(point(0, 0), point(0, 1), 0.1));
    EXPECT_EQ(zone->walls()->size(), 2) << "an equal wall is not the wall";
    zone->removeWall(b);
    EXPECT_EQ(*zone->walls(), (BriskenSurveyZone::WallList {a}));
}

TEST(ZoneWalls, PointsAndTheirWallsByIdentity)
{
    auto zone = emptyZone();
    // Without a wall list the answer is an empty optional and not an empty list.
    EXPECT_FALSE(zone->wallsForWallPoint(point(0, 0)));
    // lookalike lies where q does but is an object of its own. The lookups go by pointer, so q
    // finds a and b while lookalike finds c.
    auto p = point(0, 0), q = point(1, 0), r = point(1, 1), lookalike = point(1, 0);
    auto a = makeWall(p, q, 0.1), b = makeWall(q, r, 0.1), c = makeWall(r, lookalike, 0.1);
    zone->setWalls(BriskenSurveyZone::WallList {a, b, c});
    // The points come in the order of their first use, and a shared one comes once: p and q from
    // a, r from b, lookalike from c.
    EXPECT_EQ(zone->allWallPoints(), (QList<BriskenWallPointPtr> {p, q, r, lookalike}));
    EXPECT_EQ(*zone->wallsForWallPoint(q), (BriskenSurveyZone::WallList {a, b}));
    EXPECT_EQ(*zone->wallsForWallPoint(lookalike), (BriskenSurveyZone::WallList {c}));
}

TEST(ZoneWalls, WallsCopyKeepsSharingWithinTheCopyOnly)
{
    auto shared = point(1, 0);
    auto a = makeWall(point(0, 0), shared, 0.1);
    auto b = makeWall(shared, point(1, 1), 0.1);
    a->setName(QStringLiteral("A"));
    a->setMaterial(4);
    a->setDbId(9);
    const auto copy = wallsCopy(BriskenSurveyZone::WallList {a, b});
    ASSERT_EQ(copy.size(), 2);
    // The two copies meet at one new point. Copying wall by wall with BriskenWall::copy would give
    // both their own corner, and the walls would come apart as soon as one of these was moved.
    EXPECT_EQ(copy[0]->end(), copy[1]->start());
    for (const auto& wall : copy) {
        // If an end of a copy were one of the three original points, editing the copy would move
        // the source walls too.
        for (const auto& original : {a->start(), a->end(), b->end()}) {
            EXPECT_NE(wall->start(), original);
            EXPECT_NE(wall->end(), original);
        }
    }
    EXPECT_TRUE(copy[0]->isEqual(a.get()));
    EXPECT_EQ(copy[0]->name(), QStringLiteral("A"));
    EXPECT_EQ(copy[0]->dbId(), 0);
}

TEST(ZoneWalls, ZoneCopyKeepsMaterialsAndSharedPoints)
{
    auto zone = emptyZone();
    const TableCatalog catalog({{10, {BriskenWall::TypeWall}, 0.5, 8.0}});
    auto shared = point(1, 0);
    auto a = makeWall(point(0, 0), shared, 0.1);
    a->setMaterial(10);
    auto b = makeWall(shared, point(1, 1), 0.1);
    b->setMaterial(10);
    zone->addWall(a, &catalog);
    zone->addWall(b, &catalog);
    ASSERT_EQ(a->material(), 10);
    const QStringList names = namesOf(zone);
    // A wall lying exactly on another (as older files can hold) is not copied twice.
    auto again = zone->walls()->first()->copy();
    // The added wall has its own points and the same settings, so it equals the first one. The
    // copy of the zone leaves it out, and three walls become two.
    zone->setWalls(*zone->walls() << again);
    ASSERT_EQ(zone->walls()->size(), 3);

    // No catalogue is passed here. The matching test shows that a wall added without one loses its
    // material, so 10 would become 0; copying a zone must keep material and attenuation as they
    // are.
    const auto copy = zone->copy();
    ASSERT_TRUE(copy->walls());
    const auto walls = *copy->walls();
    ASSERT_EQ(walls.size(), 2);
    for (const auto& wall : walls) {
        EXPECT_EQ(wall->material(), 10) << "a copied zone keeps its walls' materials";
        EXPECT_DOUBLE_EQ(wall->absorption(), 8.0);
    }
    EXPECT_EQ(walls[0]->end(), walls[1]->start());
    EXPECT_NE(walls[0]->end(), shared);
    // The names are taken over and not made anew, although the source also holds a duplicate
    // carrying the name of its first wall.
    EXPECT_EQ(namesOf(copy), names);
}

// --- undo

BriskenSurveyZonePtr zoneWithOneWall()
{
    // The tests start from an empty history, since adding the wall does not record a state by
    // itself.
    auto zone = emptyZone();
    zone->addWall(makeWall(point(0, 0), point(1, 0), 0.1));
    return zone;
}

// Goes through the zone on each call because undo can put other wall objects in the list. A wall
// pointer held across an undo may no longer belong to the zone.
double firstEndX(const BriskenSurveyZonePtr& zone)
{
    return zone->walls()->first()->end()->location().x();
}

// Changes the live point directly, and the zone records nothing. A state has to be recorded before
// the move if undo is to return to it.
void moveEnd(const BriskenSurveyZonePtr& zone, double x)
{
    zone->walls()->first()->end()->setLocation(QPointF(x, 0));
}

TEST(ZoneWallUndo, UndoAndRedoWalkTheRecordedStates)
{
    auto zone = zoneWithOneWall();
    EXPECT_FALSE(zone->canUndo());
    zone->addUndoState(); // S0: x = 1
    moveEnd(zone, 2);
    zone->addUndoState(); // S1: x = 2
    moveEnd(zone, 3);     // live: x = 3
    // The position is the number of states before the present: with S0 and S1 recorded it is 2,
    // one past the last state.
    EXPECT_EQ(zone->undoPosition(), 2);
    ASSERT_TRUE(zone->canUndo());
    EXPECT_FALSE(zone->canRedo());

    // The live walls at x = 3 are in no recorded state yet. Undo first appends them as S2, which
    // raises the count to 3, and then shows S1 with x = 2.
    zone->undo();
    EXPECT_EQ(zone->undoStateCount(), 3) << "the present was kept for redo";
    EXPECT_EQ(zone->undoPosition(), 1);
    EXPECT_EQ(firstEndX(zone), 2);
    zone->redo();
    EXPECT_EQ(firstEndX(zone), 3);
    EXPECT_FALSE(zone->canRedo());
    // Redo at the newest state changes nothing, and further down undo at the oldest state is just
    // as harmless.
    zone->redo();
    EXPECT_EQ(firstEndX(zone), 3);

    zone->undo();
    zone->undo();
    EXPECT_EQ(firstEndX(zone), 1);
    EXPECT_FALSE(zone->canUndo());
    zone->undo();
    EXPECT_EQ(firstEndX(zone), 1);

    // A new state after undo drops the redo tail.
    zone->addUndoState();
    // The position was 0, so S0, S1 and S2 were dropped before the new state was added, which
    // leaves a count of 1.
    EXPECT_EQ(zone->undoStateCount(), 1);
    EXPECT_FALSE(zone->canRedo());
}

TEST(ZoneWallUndo, StatesShareNothingWithTheLiveWalls)
{
    auto zone = zoneWithOneWall();
    zone->addUndoState();
    // If the recorded wall held the same end point as the live one, this move would change both
    // and undo would show x = 5.
    moveEnd(zone, 5);
    zone->undo();
    EXPECT_EQ(firstEndX(zone), 1) << "editing the live walls did not reach the recorded state";
}

TEST(ZoneWallUndo, BeginCommitRollbackAndCancel)
{
    auto zone = zoneWithOneWall();
    // Nothing has been begun, so commit returns false and leaves the history empty.
    EXPECT_FALSE(zone->commitUndoAction());
    EXPECT_EQ(zone->undoStateCount(), 0);

    zone->beginUndoAction();
    moveEnd(zone, 2);
    zone->beginUndoAction(); // keeps the state of the first begin
    moveEnd(zone, 3);
    // Commit records the state of the first begin, x = 1, as a single step. The value 2 in between
    // is not kept, so undo goes from 3 straight back to 1.
    EXPECT_TRUE(zone->commitUndoAction());
    EXPECT_EQ(zone->undoStateCount(), 1);
    zone->undo();
    EXPECT_EQ(firstEndX(zone), 1);
    zone->redo();
    EXPECT_EQ(firstEndX(zone), 3);

    zone->beginUndoAction();
    moveEnd(zone, 9);
    // Rollback returns the walls to the pending state with x = 3 and then forgets it, so a commit
    // after it has nothing to record.
    zone->rollbackUndoAction();
    EXPECT_EQ(firstEndX(zone), 3);
    EXPECT_FALSE(zone->commitUndoAction()) << "rollback forgot the pending state";

    zone->beginUndoAction();
    moveEnd(zone, 4);
    // Cancel forgets the pending state as well but leaves the walls as edited. The rollback after
    // it finds nothing to return to, and x stays 4.
    zone->cancelUndoAction();
    EXPECT_EQ(firstEndX(zone), 4);
    zone->rollbackUndoAction();
    EXPECT_EQ(firstEndX(zone), 4);
}

TEST(ZoneWallUndo, BackupAndRestore)
{
    auto zone = zoneWithOneWall();
    zone->backup();
    moveEnd(zone, 6);
    // The history is empty at this point, so the walls at x = 6 are recorded first. That makes the
    // restore a step that can itself be undone.
    zone->restoreBackup();
    EXPECT_EQ(firstEndX(zone), 1);
    EXPECT_EQ(zone->undoStateCount(), 1) << "the state before the restore was recorded";
    zone->undo();
    EXPECT_EQ(firstEndX(zone), 6);

    // A backup equal to a recorded state puts the position there.
    auto other = zoneWithOneWall();
    other->addUndoState(); // S0 x = 1
    other->backup();
    moveEnd(other, 2);
    other->addUndoState(); // S1 x = 2
    moveEnd(other, 3);
    // The live walls are at x = 3, but the backup equals S0. The position therefore goes to 0,
    // where undo has nothing older to show and redo is possible.
    other->restoreBackup();
    EXPECT_EQ(firstEndX(other), 1);
    EXPECT_EQ(other->undoPosition(), 0);
    EXPECT_TRUE(other->canRedo());
}

TEST(ZoneWallUndo, HistoryIsBoundedAtThousandAndOneStates)
{
    auto zone = zoneWithOneWall();
    // The thousand states hold x = 0 to x = 999, so a value of x tells which state is shown.
    for (int i = 0; i < 1000; ++i) {
        moveEnd(zone, i);
        zone->addUndoState();
    }
    EXPECT_EQ(zone->undoStateCount(), 1000);
    moveEnd(zone, 1000);
    zone->addUndoState();
    EXPECT_EQ(zone->undoStateCount(), 1001);
    moveEnd(zone, 1001);
    // The history is full with x = 0 to x = 1000. Adding x = 1001 pushes out x = 0, so the count
    // stays at 1001 and the position is again one past the last state.
    zone->addUndoState();
    EXPECT_EQ(zone->undoStateCount(), 1001) << "the oldest state went first";
    EXPECT_EQ(zone->undoPosition(), 1001);

    // The oldest kept state is now the second recorded one (x = 1).
    while (zone->canUndo())
        zone->undo();
    EXPECT_EQ(firstEndX(zone), 1);
}

} // namespace

TEST(ZoneWalls, DefaultNamesCountOnlyExactOrContinuedNumbers)
{
    auto zone = emptyZone();
    BriskenSurveyZone::WallList walls;
    // A number is taken by the exact name, or by the name followed by a space and more text, in
    // upper or lower case. Wall 01 and Wall 3x do not fit this, and Walls 6 has another word
    // before its number.
    for (const char* name : {"Wall 1", "Wall 01", "wall 2", "Wall 3x", "WALL 4 north", "Wall 5", "Walls 6"}) {
        auto wall = makeWall(point(0, 0), point(1, 0), 0.1);
        wall->setName(QString::fromLatin1(name));
        walls.append(wall);
    }
    zone->setWalls(walls);
    // Taken: 1 (exact), 4 (continued, any case) and 5; not 2 (other case, not continued) nor 3.
    EXPECT_EQ(zone->uniqueWallNameForType(BriskenWall::TypeWall), QStringLiteral("Wall 2"));
    auto two = makeWall(point(0, 0), point(1, 0), 0.1);
    zone->addWall(two);
    EXPECT_EQ(two->name(), QStringLiteral("Wall 2"));
    auto three = makeWall(point(0, 0), point(1, 0), 0.1);
    zone->addWall(three);
    EXPECT_EQ(three->name(), QStringLiteral("Wall 3"));
    // The gaps are filled in turn, first 2 and then 3. With 4 and 5 taken the next wall gets 6,
    // which Walls 6 does not block.
    auto next = makeWall(point(0, 0), point(1, 0), 0.1);
    zone->addWall(next);
    EXPECT_EQ(next->name(), QStringLiteral("Wall 6"));
}

TEST(ZoneWalls, AddingManyWallsAtOnceNamesThemAsAddingThemOneByOne)
{
    // Named and unnamed walls of several types, into a plan whose names take some numbers; later
    // walls of the addition take numbers from the earlier ones.
    const auto plan = [] {
        BriskenSurveyZone::WallList walls;
        for (const char* name : {"Wall 1", "WALL 4 north", "Door 2", "Wall 5"}) {
            auto wall = makeWall(point(0, 0), point(1, 0), 0.1);
            wall->setName(QString::fromLatin1(name));
            walls.append(wall);
        }
        return walls;
    };
    const auto addition = [] {
        BriskenSurveyZone::WallList walls;
        // Unnamed walls are mixed with names already taken by the plan or by the batch itself. The
        // first unnamed wall takes Wall 2, for example, so the third entry, which asks for Wall 2,
        // finds it in use.
        const std::pair<const char*, quint64> specs[] = {
            {"", BriskenWall::TypeWall}, {"", BriskenWall::TypeDoor}, {"Wall 2", BriskenWall::TypeWall},
            {"", BriskenWall::TypeWall}, {"Door 1", BriskenWall::TypeDoor}, {"", BriskenWall::TypeDoor},
            {"", BriskenWall::TypeWall}, {"Wall 1", BriskenWall::TypeWall}, {"", BriskenWall::TypeRack}};
        for (const auto& [name, type] : specs) {
            auto wall = makeWall(point(0, 0), point(1, 0), 0.1, type);
            wall->setName(QString::fromLatin1(name));
            walls.append(wall);
        }
        return walls;
    };
    auto oneByOne = emptyZone();
    oneByOne->setWalls(plan());
    const auto single = addition();
    for (const auto& wall : single)
        oneByOne->addWall(wall);
    // The second zone gets walls made anew, because adding writes names into the wall objects.
    // Reusing the first lists would hand it walls that are already named.
    auto atOnce = emptyZone();
    atOnce->setWalls(plan());
    const auto many = addition();
    atOnce->addWalls(many);
    ASSERT_EQ(atOnce->walls()->size(), oneByOne->walls()->size());
    // single and many point at the same objects as the zones do, so the names given on adding can
    // be read from them.
    for (qsizetype i = 0; i < single.size(); ++i)
        EXPECT_EQ(many[i]->name(), single[i]->name()) << i;
    EXPECT_EQ(many[0]->name(), QStringLiteral("Wall 2"));
    // Walls 1, 4 and 5 come from the plan and Wall 2 from this batch, so 3 is the next gap.
    EXPECT_EQ(many[3]->name(), QStringLiteral("Wall 3"));
    EXPECT_FALSE(many[7]->color().isNull());
}

namespace {

using WallList = BriskenSurveyZone::WallList;

// Each end point as the number of its first appearance: two lists share their points alike when
// the numbers agree.
std::vector<int> sharingOf(const WallList& walls)
{
    QHash<const BriskenWallPoint*, int> numbers;
    std::vector<int> result;
    for (const auto& wall : walls)
        for (const auto& end : {wall->start(), wall->end()})
            result.push_back(end ? int(numbers.insert(end.get(), int(numbers.size())).value()) : -1);
    return result;
}

// `shown` stands for `state` exactly (settings, end locations and shared points), and holds no
// object of `state`, so later edits of the live walls never reach the history.
::testing::AssertionResult standsFor(const WallList& shown, const WallList& state)
{
    // The sizes are compared first because the loop below reads both lists with one index.
    if (shown.size() != state.size())
        return ::testing::AssertionFailure() << shown.size() << " walls for " << state.size();
    // Walls and points go into one set by address, so a point of one recorded wall that turns up
    // in a different shown wall is found as well.
    QSet<const void*> recorded;
    for (const auto& wall : state)
        recorded << wall.get() << wall->start().get() << wall->end().get();
    for (qsizetype i = 0; i < state.size(); ++i) {
        if (!shown[i]->hasSameSettings(*state[i]) || shown[i]->start()->location() != state[i]->start()->location()
            || shown[i]->end()->location() != state[i]->end()->location())
            return ::testing::AssertionFailure() << "wall " << i << " differs";
        if (recorded.contains(shown[i].get()) || recorded.contains(shown[i]->start().get()) || recorded.contains(shown[i]->end().get()))
            return ::testing::AssertionFailure() << "wall " << i << " shares an object with the recorded state";
    }
    if (sharingOf(shown) != sharingOf(state))
        return ::testing::AssertionFailure() << "the walls share their points otherwise";
    return ::testing::AssertionSuccess();
}

qsizetype keptOf(const WallList& shown, const WallList& live)
{
    // contains compares pointers, so a copy that merely equals a live wall is not counted as kept.
    return std::count_if(shown.begin(), shown.end(), [&](const BriskenWallPtr& wall) { return live.contains(wall); });
}

// A room a-b-c-d with a partition from the middle of a-b and a free door.
WallList roomWithPartition()
{
    // Point m belongs to three walls and the corners a, b, c and d to two each, while the far end
    // of the partition and both ends of the door are free. Moving one of them therefore affects a
    // known number of walls.
    auto a = point(0, 0), b = point(4, 0), c = point(4, 3), d = point(0, 3), m = point(2, 0);
    // By index, 0 and 1 are the halves of a-b, 2 to 4 the other sides, 5 the partition and 6 the
    // door. The cases below address the walls by these numbers, so the order matters.
    WallList walls {makeWall(a, m, 0.2), makeWall(m, b, 0.2), makeWall(b, c, 0.2), makeWall(c, d, 0.2), makeWall(d, a, 0.2),
                    makeWall(m, point(2, 2), 0.1), makeWall(point(3, 2), point(3.8, 2), 0.05, BriskenWall::TypeDoor)};
    for (qsizetype i = 0; i < walls.size(); ++i)
        walls[i]->setName(QStringLiteral("W%1").arg(i));
    return walls;
}

} // namespace

// Undo shows a recorded state by keeping the live walls that equal its walls and copying only the
// others: whatever the edit, the walls shown are the recorded ones, sharing their points alike.
TEST(ZoneWallUndo, AShownStateKeepsTheUnchangedLiveWallsOnly)
{
    struct Case {
        const char* name;
        std::function<void(WallList&)> edit; // turns a copy of the live walls into the state to show
        qsizetype kept;
    };
    // The number is how many live walls are expected again. Moving the end of wall 1 moves corner
    // b, which wall 2 also uses, so 7 - 2 = 5 stay. Parting b costs the same two walls although no
    // location changes, because the live walls still share one point. Joining the door to the
    // partition moves the partition's end to the door's start at (3, 2), so the partition is
    // replaced while the door is kept, which gives 6. Removing, adding or reordering walls leaves
    // the untouched ones in use.
    const std::vector<Case> cases = {
        {"nothing changed", [](WallList&) {}, 7},
        {"a shared corner moved", [](WallList& s) { s[1]->end()->setLocation({5, 0}); }, 5},
        {"a wall moved across another", [](WallList& s) {
             auto moved = s[5]->copyBetween(point(1, 1), point(3, 1));
             s[5] = moved;
         }, 6},
        {"a wall renamed", [](WallList& s) { s[6]->setName(QStringLiteral("Door")); }, 6},
        {"an empty colour where there was none", [](WallList& s) { s[2]->setColor(QStringLiteral("")); }, 6},
        {"a wall removed", [](WallList& s) { s.removeAt(2); }, 6},
        {"a wall added at a corner", [](WallList& s) { s.append(makeWall(s[2]->end(), point(2, 3), 0.1)); }, 7},
        {"a shared corner parted into two points at one place", [](WallList& s) { s[2]->setStart(s[2]->start()->copy()); }, 5},
        {"two free ends joined", [](WallList& s) { s[6]->setStart(s[5]->end()); s[5]->end()->setLocation({3, 2}); }, 6},
        {"the same walls in another order", [](WallList& s) { std::reverse(s.begin(), s.end()); }, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WallList live = roomWithPartition();
        // The state is a copy with its own points, so the edit leaves the live walls alone. Walls
        // to reuse then have to be found by their content, because no pointer is common to both
        // lists.
        WallList state = BriskenSurveyZone::wallsCopy(live);
        c.edit(state);
        const WallList shown = BriskenSurveyZone::wallsReusing(live, state);
        EXPECT_TRUE(standsFor(shown, state));
        EXPECT_EQ(keptOf(shown, live), c.kept);
    }
}

// Seeded random histories of moves, partings, joins, renames, removals and additions: every undo
// and redo step shows exactly the recorded state.
TEST(ZoneWallUndo, RandomHistoriesAreShownExactly)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // The seed appears in a failure message, so a failing history can be run again by itself.
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto zone = emptyZone();
        zone->setWalls(roomWithPartition());
        std::vector<WallList> recorded;
        for (int step = 0; step < 12; ++step) {
            zone->beginUndoAction();
            // The reference is taken right after begin and before the edit, so it matches the
            // state that commit adds to the history.
            recorded.push_back(zone->currentState());
            // The list is a copy, but its pointers lead to the live walls. Moves, partings, joins
            // and renames therefore act at once, while removals and additions take effect with
            // setWalls below.
            WallList walls = *zone->walls();
            // The modulus needs at least one wall in the list. Removal stops at two walls, so it
            // does not become zero.
            const auto pick = [&] { return walls[qsizetype(random() % quint32(walls.size()))]; };
            switch (random() % 6) {
            case 0:
                pick()->start()->setLocation(QPointF(random() % 5, random() % 4));
                break;
            case 1: {
                // The end gets a point of its own at the same place, which parts a shared corner
                // without moving anything.
                const auto wall = pick();
                wall->setEnd(wall->end()->copy());
                break;
            }
            case 2:
                // The two picks are independent and can hit the same wall, whose start and end are
                // then one point.
                pick()->setStart(pick()->end());
                break;
            case 3:
                pick()->setName(QStringLiteral("R%1").arg(step));
                break;
            case 4:
                if (walls.size() > 2)
                    walls.removeAt(qsizetype(random() % quint32(walls.size())));
                break;
            default:
                walls.append(makeWall(pick()->end(), point(random() % 5, random() % 4), 0.1));
            }
            zone->setWalls(walls);
            ASSERT_TRUE(zone->commitUndoAction());
        }
        // The twelfth edit is in the live walls but in no committed state. With it there are 13
        // references, and redo can reach the last one because the first undo keeps the present.
        recorded.push_back(zone->currentState());
        // Starts one before the present, at 11 of the indexes 0 to 12. The index is signed so that
        // the test against 0 can end the loop; an unsigned one would wrap round.
        for (qsizetype at = qsizetype(recorded.size()) - 2; at >= 0; --at) {
            zone->undo();
            ASSERT_TRUE(standsFor(*zone->walls(), recorded[size_t(at)])) << "undo to " << at;
        }
        // Undo has ended at state 0, so redo begins at 1 and goes up to 12. A step starts from the
        // walls shown by the one before, so a fault in sharing would carry on into the later
        // checks.
        for (size_t at = 1; at < recorded.size(); ++at) {
            zone->redo();
            ASSERT_TRUE(standsFor(*zone->walls(), recorded[at])) << "redo to " << at;
        }
    }
}
