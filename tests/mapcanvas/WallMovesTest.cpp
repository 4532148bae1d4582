/*
 * Checks how dragging and resizing change wall coordinates: ends snap to nearby points, a group
 * stops at the map's edge, and a change that would leave a wall too short is refused as a whole.
 * Tests build their walls, pass them to make, then move or resize them and read the outcome from
 * the return value and from the points. Offsets and rectangles go in as metres; moves return view
 * units, 100 to the metre, while resizes return the resulting size in metres.
 */
#include "MapCanvasTestSupport.h"

using namespace mapcanvas_test;

namespace {
class WallMoves : public ::testing::Test {
protected:
    void SetUp() override { freshSettings(); }
    void make(const QList<BriskenWallPtr>& walls)
    {
        zone = makeZone(10, 8, walls);
        bindEditor(editor, zone);
    }
    std::shared_ptr<BriskenSurveyZone> zone;
    // Declared after the zone, so it is destroyed first, while the fixture still holds the zone.
    BriskenWallEditor editor;
};
}

TEST_F(WallMoves, AStartNearAPointMakesTheWholeWallJumpAndJoin)
{
    auto w1 = makeWall(point(2, 2), point(6, 2), 0.2);
    auto moved = makeWall(point(2, 5), point(2, 6.5), 0.2);
    make({w1, moved});
    editor.setCurrentEditedWall(moved);
    // The start would land at (2.05, 2.05), close enough to (2, 2) to snap. The correction applies
    // to the whole wall, so the move becomes exactly 3 m up and the wall keeps its length.
    const QSizeF applied = editor.moveWall(moved, QSizeF(0.05, -2.95));
    EXPECT_TRUE(wall_test::near(moved->start()->location(), {2, 2}, 1e-9));
    EXPECT_TRUE(wall_test::near(moved->end()->location(), {2, 3.5}, 1e-9));
    EXPECT_EQ(editor.joinWallPoint, w1->start());
    EXPECT_NEAR(applied.width(), 0, 1e-9);
    EXPECT_NEAR(applied.height(), -300, 1e-9);
}

TEST_F(WallMoves, WhenBothEndsCouldJoinTheCloserOneWins)
{
    auto w1 = makeWall(point(2, 2), point(6, 2), 0.2);
    auto moved = makeWall(point(2, 5), point(5.98, 5), 0.2);
    make({w1, moved});
    editor.setCurrentEditedWall(moved);
    // The start lands at (2.02, 2.03), about 0.036 m from its target, and the end at (6, 2.03),
    // only 0.03 m away.
    editor.moveWall(moved, QSizeF(0.02, -2.97));
    EXPECT_TRUE(wall_test::near(moved->end()->location(), {6, 2}, 1e-9));
    EXPECT_EQ(editor.joinWallPoint, w1->end());
}

TEST_F(WallMoves, OnATieBetweenBothEndsTheStartJoins)
{
    auto w1 = makeWall(point(2, 2), point(6, 2), 0.2);
    auto moved = makeWall(point(2, 5), point(6, 5), 0.2);
    make({w1, moved});
    editor.setCurrentEditedWall(moved);
    // Both ends land 0.03 m and 0.04 m off their targets, so each is 0.05 m away. Snapping the
    // start also puts the other end exactly on (6, 2), which is recorded as the second join.
    editor.moveWall(moved, QSizeF(0.03, -2.96));
    EXPECT_EQ(editor.joinWallPoint, w1->start());
    EXPECT_EQ(editor.joinWallPointSecond, w1->end());
    EXPECT_TRUE(wall_test::near(moved->start()->location(), {2, 2}, 1e-9));
}

TEST_F(WallMoves, AMoveSqueezingAConnectedWallIsRefusedAndTheNextStepTriesTheFullOffset)
{
    auto corner = point(2, 2);
    auto w1 = makeWall(corner, point(6, 2), 0.2);
    auto attached = makeWall(corner, point(2, 4), 0.2);
    make({w1, attached});
    editor.setCurrentEditedWall(w1);
    // The shared corner would go to y = 3.97 and leave the attached wall 0.03 m long, so nothing
    // moves and the applied offset is zero.
    EXPECT_EQ(editor.moveWall(w1, QSizeF(0, 1.97), false), QSizeF(0, 0));
    EXPECT_TRUE(wall_test::near(w1->start()->location(), {2, 2}));
    // The refused offset leaves no trace: 0.5 m from the original place gives y = 2.5.
    const QSizeF applied = editor.moveWall(w1, QSizeF(0, 0.5), false);
    EXPECT_NEAR(applied.height(), 50, 1e-9);
    EXPECT_TRUE(wall_test::near(w1->start()->location(), {2, 2.5}));
    EXPECT_TRUE(wallGraphIsClean(*zone));
}

TEST_F(WallMoves, AGroupStopsAtTheLeftEdgeWithoutAGuide)
{
    auto shared = point(2, 3);
    auto a = makeWall(point(1, 3), shared, 0.2), b = makeWall(shared, point(2, 4), 0.2);
    make({a, b, makeWall(point(7, 1), point(7, 2), 0.2)});
    const QList<BriskenWallPtr> group {a, b};
    const QSizeF applied = editor.moveWalls(group, QSizeF(-3, 0), true);
    // The leftmost point starts at x = 1, so only 1 m of the 3 m asked for is applied, to the
    // group as a whole.
    EXPECT_NEAR(applied.width(), -100, 1e-9);
    EXPECT_NEAR(a->start()->location().x(), 0, 1e-9);
    EXPECT_FALSE(editor.vertcalAlign);
}

TEST_F(WallMoves, DraggingTheRightSidePastTheLeftMirrorsTheGroup)
{
    auto corner = point(5, 3);
    auto a = makeWall(point(3, 3), corner, 0.2), b = makeWall(corner, point(5, 5), 0.2);
    make({a, b});
    editor.setSelectedWalls({a, b});
    quint64 side = BriskenWallEditor::SideMaxX;
    // side is updated by the call: once the pointer at x = 2.5 passes the fixed edge at x = 3, the
    // dragged edge is the left one, and a following step must go on from there.
    editor.resizeDragStep(editor.geometry.viewPointFromDataPoint({2.5, 4}), side, true);
    EXPECT_EQ(side, quint64(BriskenWallEditor::SideMinX));
    EXPECT_NEAR(corner->location().x(), 2.5, 1e-9);
    EXPECT_NEAR(a->start()->location().x(), 3, 1e-9);
    EXPECT_TRUE(wallGraphIsClean(*zone));
}

TEST_F(WallMoves, AResizeLeavingAShortWallOrLeavingTheMapChangesNothing)
{
    auto corner = point(5, 3);
    auto a = makeWall(point(3, 3), corner, 0.2), b = makeWall(corner, point(5, 5), 0.2);
    make({a, b});
    const QByteArray before = archived(*zone);
    struct Row {
        const char* name;
        QRectF target;
    } rows[] = {{"a wall under 0.05 m", {3, 3, 0.04, 2}}, {"out of the map", {8, 3, 4, 2}}};
    for (const auto& row : rows) {
        // A refused resize returns the size the group still has, 2 by 2. The second target fails
        // because its right edge would be at 8 + 4 = 12 on a map 10 m wide.
        EXPECT_EQ(editor.resizeWallsToDataRect({a, b}, row.target), QSizeF(2, 2)) << row.name;
        EXPECT_EQ(archived(*zone), before) << row.name;
    }
    EXPECT_EQ(editor.resizeWallsToDataRect({a, b}, {3, 3, 1, 1}), QSizeF(1, 1));
    EXPECT_TRUE(wall_test::near(corner->location(), {4, 3}));
}

TEST_F(WallMoves, FittingAPasteTestsThePastedWallsThemselves)
{
    auto kept = makeWall(point(1, 1), point(2, 1), 0.2);
    make({kept});
    // Pasted walls are not in the zone and carry no names.
    auto corner = point(5, 5);
    auto a = makeWall(point(4, 5), corner, 0.2), b = makeWall(corner, point(5, 7), 0.2);
    // At a width of 0.03 m the first pasted wall would be too short, so the old size of 1 by 2
    // comes back. A check that looked only at the zone's walls would miss this.
    EXPECT_EQ(editor.resizeWallsToDataRect({a, b}, {1, 1, 0.03, 1}), QSizeF(1, 2));
    EXPECT_TRUE(wall_test::near(corner->location(), {5, 5}));
    EXPECT_EQ(editor.resizeWallsToDataRect({a, b}, {6, 1, 2, 2}), QSizeF(2, 2));
    EXPECT_TRUE(wall_test::near(corner->location(), {8, 1}));
    EXPECT_EQ(zone->walls()->size(), 1);
}

TEST_F(WallMoves, ZoneWallsWithTheSameNameAreStillTestedOneByOne)
{
    auto corner = point(5, 3);
    auto a = makeWall(point(3, 3), corner, 0.2), b = makeWall(corner, point(5, 5), 0.2);
    make({a, b});
    // Names are not identities: two walls named alike must both be checked.
    a->setName(QString());
    b->setName(QString());
    // Only a would shrink to 0.04 m; b runs vertically and keeps its 2 m. A check that took equal
    // names for one wall could test b alone and let the resize through.
    EXPECT_EQ(editor.resizeWallsToDataRect({a, b}, {3, 3, 0.04, 2}), QSizeF(2, 2));
    EXPECT_TRUE(wall_test::near(corner->location(), {5, 3}));
}

TEST_F(WallMoves, AGroupWithABentWallOffersNoResize)
{
    auto corner = point(5, 3);
    auto a = makeWall(point(3, 3), corner, 0.2), b = makeWall(corner, point(5, 5), 0.2, BriskenWall::TypeWall, 40);
    make({a, b});
    EXPECT_FALSE(BriskenWallEditor::canResizeWallsGroup({a, b}));
    // A single wall is no group, even when it is straight.
    EXPECT_FALSE(BriskenWallEditor::canResizeWallsGroup({a}));
    b->setCurveAngle(0);
    b->rebuild();
    EXPECT_TRUE(BriskenWallEditor::canResizeWallsGroup({a, b}));
}
