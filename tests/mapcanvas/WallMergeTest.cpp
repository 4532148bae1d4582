/*
 * Checks how the wall editor tidies a plan after an edit: walls lying under the edited one
 * disappear, walls that meet it are cut, and end points that meet become one shared point. The
 * tests bind an editor to a zone, then either call a merge step directly or set the drag state, by
 * hand or with moveWall, and call releaseMergeAndCut. Results are read from the zone's wall list,
 * where a cut wall gives way to new pieces, and from how many walls share a point. Walls are
 * connected by holding the same point object, not by equal coordinates.
 */
#include "MapCanvasTestSupport.h"

#include <random>

using namespace mapcanvas_test;

namespace {
// Puts the walls in a 10 by 8 m zone and binds the editor to it. The tests call it after building
// their walls and before the first editor call that depends on them.
std::shared_ptr<BriskenSurveyZone> zoneWith(BriskenWallEditor& editor, const QList<BriskenWallPtr>& walls)
{
    freshSettings();
    auto zone = makeZone(10, 8, walls);
    bindEditor(editor, zone);
    return zone;
}
}

TEST(WallMerge, WhatAnEditedWallSwallowsAndWhereItIsCut)
{
    // build sets the edited wall through its reference and returns all the walls of the zone, so a
    // neighbour can be made from the edited wall's own end points.
    struct Row {
        const char* name;
        std::function<QList<BriskenWallPtr>(BriskenWallPtr& edited)> build;
        int swallowed;
        QList<QPointF> joins;
    };
    const Row rows[] = {
        {"same points", [](BriskenWallPtr& w) {
             w = makeWall(point(2, 2), point(6, 2), 0.2);
             return QList<BriskenWallPtr> {w, makeWall(w->start(), w->end(), 0.2)};
         }, 1, {}},
        {"same points reversed", [](BriskenWallPtr& w) {
             w = makeWall(point(2, 2), point(6, 2), 0.2);
             // Start and end are swapped here: the direction a wall was drawn in must not hide a
             // duplicate.
             return QList<BriskenWallPtr> {w, makeWall(w->end(), w->start(), 0.2)};
         }, 1, {}},
        {"a shorter wall lying on it", [](BriskenWallPtr& w) {
             // Both ends of the neighbour, at x = 3 and x = 4, fall between 2 and 6, so it is
             // swallowed whole. The ends of a swallowed wall give no junction, which is why joins
             // stays empty.
             w = makeWall(point(2, 2), point(6, 2), 0.2);
             return QList<BriskenWallPtr> {w, makeWall(point(3, 2), point(4, 2), 0.2)};
         }, 1, {}},
        {"a longer wall partly on it: its end becomes a junction", [](BriskenWallPtr& w) {
             // The neighbour runs from x = 1 to 4 and the edited wall from 3 to 5. It sticks out
             // on the left, so it stays, and its end at 4 is where the edited wall is to be cut.
             w = makeWall(point(3, 2), point(5, 2), 0.2);
             return QList<BriskenWallPtr> {w, makeWall(point(1, 2), point(4, 2), 0.2)};
         }, 0, {{4, 2}}},
        {"an end 0.04 m from the start", [](BriskenWallPtr& w) {
             // This row and the next bracket the tolerance near an end: 0.04 m from the start
             // proposes no junction, while 0.06 m is far enough for one.
             w = makeWall(point(2, 2), point(6, 2), 0.2);
             return QList<BriskenWallPtr> {w, makeWall(point(2.04, 2), point(2.04, 3), 0.2)};
         }, 0, {}},
        {"an end 0.06 m from the start", [](BriskenWallPtr& w) {
             w = makeWall(point(2, 2), point(6, 2), 0.2);
             return QList<BriskenWallPtr> {w, makeWall(point(2.06, 2), point(2.06, 3), 0.2)};
         }, 0, {{2.06, 2}}},
        {"a bent edited wall", [](BriskenWallPtr& w) {
             // A straight wall would swallow the first neighbour and be cut by the second at x =
             // 4.5. With a curve angle of 60 neither happens.
             w = makeWall(point(2, 2), point(6, 2), 0.2, BriskenWall::TypeWall, 60);
             return QList<BriskenWallPtr> {w, makeWall(point(3, 2), point(4, 2), 0.2), makeWall(point(4.5, 2), point(4.5, 3), 0.2)};
         }, 0, {}},
        {"a rack as the edited wall", [](BriskenWallPtr& w) {
             w = makeWall(point(2, 2), point(6, 2), 0.4, BriskenWall::TypeRack);
             return QList<BriskenWallPtr> {w, makeWall(w->start(), w->end(), 0.2)};
         }, 0, {}},
    };
    for (const auto& row : rows) {
        BriskenWallEditor editor;
        BriskenWallPtr edited;
        auto walls = row.build(edited);
        zoneWith(editor, walls);
        // One call gives both results: it returns the swallowed walls and fills
        // proposedJoinPoints, so the joins can be read only after it.
        const auto swallowed = editor.wallsToRemoveForWall(edited);
        EXPECT_EQ(swallowed.size(), row.swallowed) << row.name;
        QList<QPointF> joins;
        for (const auto& p : editor.proposedJoinPoints)
            joins.append(p->location());
        EXPECT_EQ(joins, row.joins) << row.name;
    }
}

TEST(WallMerge, APointOnlySwallowedOrSplitWallsUseIsNoJunction)
{
    BriskenWallEditor editor;
    auto w = makeWall(point(2, 2), point(6, 2), 0.2);
    auto split = makeWall(point(3, 2), point(3, 4), 0.2);
    auto zone = zoneWith(editor, {w, split});
    // The start of split, at (3, 2), lies on w and would otherwise be a junction. Its only wall is
    // marked for splitting, so the call must leave it out of the joins and also drop it from
    // pointsToSplit.
    editor.wallsToSplit = {split};
    editor.pointsToSplit = {split->start()};
    editor.wallsToRemoveForWall(w);
    EXPECT_TRUE(editor.proposedJoinPoints.isEmpty());
    EXPECT_TRUE(editor.pointsToSplit.isEmpty());
}

TEST(WallMerge, SwallowingWhileTheModifiedWallIsSelectedEmptiesTheSelection)
{
    BriskenWallEditor editor;
    auto w = makeWall(point(2, 2), point(6, 2), 0.2);
    auto under = makeWall(w->start(), w->end(), 0.2);
    auto crossing = makeWall(point(4, 2), point(4, 5), 0.2);
    auto zone = zoneWith(editor, {w, under, crossing});
    editor.setCurrentEditedWall(w);
    editor.updateWallsForModifiedWall(w);
    // The edited wall is itself replaced by its pieces, so a selection that kept it would point at
    // a wall the zone no longer has.
    EXPECT_TRUE(editor.selectedWalls().isEmpty());
    // The swallowed wall is gone and the edited wall is cut at the crossing's end.
    EXPECT_EQ(zone->walls()->size(), 3);
    EXPECT_FALSE(zone->walls()->contains(under));
    EXPECT_FALSE(zone->walls()->contains(w));
    // The halves of w, from x = 2 to 4 and from 4 to 6, meet the crossing wall here, which makes
    // three.
    EXPECT_EQ(zone->wallsForWallPoint(crossing->start())->size(), 3);
    EXPECT_TRUE(wallGraphIsClean(*zone));
}

TEST(WallMerge, DroppingAnEndOnAPointMergesThePoints)
{
    BriskenWallEditor editor;
    auto w1 = makeWall(point(2, 2), point(6, 2), 0.2);
    auto moved = makeWall(point(2, 5), point(4, 5), 0.2);
    auto zone = zoneWith(editor, {w1, moved});
    editor.setCurrentEditedWall(moved);
    // Kept aside because the merge gives moved another end point, and the loop below must show
    // that no wall still holds the old one.
    const auto dragged = moved->end();
    editor.currentEditedWallPoint = dragged;
    dragged->setLocation({6, 2});
    editor.joinWallPoint = w1->end();
    editor.releaseMergeAndCut(true);
    EXPECT_EQ(moved->end(), w1->end());
    const auto walls = *zone->walls();
    for (const auto& wall : walls)
        EXPECT_TRUE(wall->start() != dragged && wall->end() != dragged);
    EXPECT_TRUE(wallGraphIsClean(*zone));
}

TEST(WallMerge, AWallMovedOntoTheBodyOfALongWallReplacesItsMiddle)
{
    BriskenWallEditor editor;
    auto longWall = makeWall(point(1, 2), point(7, 2), 0.2);
    auto moved = makeWall(point(3, 4), point(5, 4), 0.2);
    auto zone = zoneWith(editor, {longWall, moved});
    editor.setCurrentEditedWall(moved);
    // The offset takes the wall from y = 4 to y = 2, so both ends land inside the long wall, and
    // the move itself records that wall as the one to cut at each end.
    editor.moveWall(moved, QSizeF(0, -2));
    EXPECT_EQ(editor.wallSplitStart, longWall);
    EXPECT_EQ(editor.wallSplitEnd, longWall);
    editor.releaseMergeAndCut(true);
    const auto walls = *zone->walls();
    // The pieces are x = 1 to 3, the moved wall from 3 to 5, and 5 to 7.
    ASSERT_EQ(walls.size(), 3);
    EXPECT_FALSE(walls.contains(longWall));
    EXPECT_TRUE(walls.contains(moved));
    EXPECT_EQ(zone->wallsForWallPoint(moved->start())->size(), 2);
    EXPECT_EQ(zone->wallsForWallPoint(moved->end())->size(), 2);
    EXPECT_TRUE(wallGraphIsClean(*zone));
}

TEST(WallMerge, OneEndOnAPointAndTheOtherOnAWallCutsThatWall)
{
    BriskenWallEditor editor;
    auto w1 = makeWall(point(2, 2), point(2, 6), 0.2);
    auto body = makeWall(point(5, 1), point(5, 7), 0.2);
    auto moved = makeWall(point(2.5, 7), point(5.5, 7.5), 0.2);
    auto zone = zoneWith(editor, {w1, body, moved});
    editor.setCurrentEditedWall(moved);
    moved->start()->setLocation({2, 4});
    moved->end()->setLocation({5, 4});
    editor.joinWallPoint = w1->start();
    editor.joinWallPoint = nullptr;
    // The start lands on the point (2, 4) that no wall has; use the body split instead.
    editor.wallSplitEnd = body;
    editor.joinWallPoint = BriskenWallPoint::pointWithLocation({2, 4});
    // Tells the release which end takes joinWallPoint: here the start, while the other end cuts
    // the body.
    editor.currentEditedWallPoint = moved->start();
    editor.releaseMergeAndCut(true);
    EXPECT_FALSE(zone->walls()->contains(body));
    // The cut at (5, 4) leaves pieces from y = 1 to 4 and from 4 to 7, which with the moved wall
    // make three.
    EXPECT_EQ(zone->wallsForWallPoint(moved->end())->size(), 3);
    EXPECT_TRUE(wallGraphIsClean(*zone));
}

TEST(WallMerge, AWallJoinedAtOneEndOfALongWallAndLyingOnItReplacesThatStretch)
{
    // The dragged start joins the long wall's own end, the other end lands on its body; the long
    // wall must not stay whole underneath the moved one.
    const struct {
        const char* name;
        bool joinAtStart; // join onto the long wall's start (else its end)
        QPointF free;     // where the other end lands
    } cases[] = {
        { "joined at the start", true, { 4, 2 } },
        { "joined at the end", false, { 4, 2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BriskenWallEditor editor;
        auto longWall = makeWall(point(1, 2), point(7, 2), 0.2);
        auto moved = makeWall(point(2, 5), point(4, 5), 0.2);
        auto zone = zoneWith(editor, {longWall, moved});
        editor.setCurrentEditedWall(moved);
        const auto target = c.joinAtStart ? longWall->start() : longWall->end();
        moved->start()->setLocation(target->location());
        moved->end()->setLocation(c.free);
        editor.currentEditedWallPoint = moved->start();
        editor.joinWallPoint = target;
        // Both ends name the long wall, though only the free end falls inside it and makes a real
        // cut.
        editor.wallSplitStart = longWall;
        editor.wallSplitEnd = longWall;
        editor.releaseMergeAndCut(true);
        const auto walls = *zone->walls();
        EXPECT_FALSE(walls.contains(longWall));
        ASSERT_EQ(walls.size(), 2);
        // Joined at the start, the moved wall covers x = 1 to 4 and the remaining piece 4 to 7;
        // joined at the end, they swap sides. Either way 3 + 3 = 6, whereas a long wall left whole
        // would bring the sum to 9.
        double length = 0;
        for (const auto& wall : walls)
            length += QLineF(wall->start()->location(), wall->end()->location()).length();
        EXPECT_DOUBLE_EQ(length, 6) << "the pieces cover the long wall once";
        EXPECT_EQ(moved->start(), target);
        EXPECT_EQ(zone->wallsForWallPoint(moved->end())->size(), 2);
        EXPECT_TRUE(wallGraphIsClean(*zone));
    }
}

TEST(WallMerge, ASeededRandomEditSequenceKeepsTheGraphAndUndoRedoRestoresIt)
{
    BriskenWallEditor editor;
    // Two rows of rooms with shared corners.
    QList<BriskenWallPtr> walls;
    QHash<int, BriskenWallPointPtr> corners;
    // Makes each grid corner on first use and then returns the same object, so neighbouring rooms
    // really share it. The key y * 100 + x stays unique because x does not go above 3.
    auto corner = [&](int x, int y) {
        auto& p = corners[y * 100 + x];
        if (!p)
            p = point(1 + 2.0 * x, 1 + 2.5 * y);
        return p;
    };
    for (int y = 0; y <= 2; ++y)
        for (int x = 0; x < 3; ++x)
            walls.append(makeWall(corner(x, y), corner(x + 1, y), 0.2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x <= 3; ++x)
            walls.append(makeWall(corner(x, y), corner(x, y + 1), 0.2, y == 1 && x == 2 ? BriskenWall::TypeDoor : BriskenWall::TypeWall));
    auto zone = zoneWith(editor, walls);
    editor.setWallInstrument(BriskenWallEditor::InstrumentSelect);
    // Starting from a clean graph means that a failure in the loop comes from an edit.
    ASSERT_TRUE(wallGraphIsClean(*zone));

    // The fixed seed repeats the sequence on each run with the same standard library, so a failing
    // step can be replayed.
    std::mt19937 random(20260417);
    std::uniform_real_distribution<double> offset(-1.2, 1.2);
    for (int step = 0; step < 100; ++step) {
        // Read again on each step, since a release may replace walls and one from an older list
        // might have left the zone.
        const auto current = *zone->walls();
        const auto wall = current[int(random() % current.size())];
        editor.setCurrentEditedWall(wall);
        // The moves and the merging at release lie between begin and commit, so they form one undo
        // action.
        zone->beginUndoAction();
        // A drag of three steps with the total offset from the press, then the release.
        const QSizeF total(offset(random), offset(random));
        for (double share : {0.3, 0.7, 1.0})
            editor.moveWall(wall, total * share);
        editor.releaseMergeAndCut(true);
        editor.resetMoveAccumulator();
        zone->commitUndoAction();
        ASSERT_TRUE(wallGraphIsClean(*zone)) << "step " << step;
    }
    const QByteArray after = archived(*zone);
    zone->undo();
    zone->redo();
    EXPECT_EQ(archived(*zone), after);
}
