/*
 * Plays pointer gestures, key presses and pastes into BriskenWallGestures and checks what they
 * leave behind: walls in the zone, selection, undo steps, ruler and cursor. Test positions are in
 * map metres; the fixture turns them into view points before they reach the gestures. A zone has
 * to be bound with make() before anything is sent, which WallSelection already does in SetUp. The
 * clipboard tests without a fixture work on archived bytes alone. Results are read back from the
 * zone and from the public state of the editor that the gestures were built on.
 */
#include "MapCanvasTestSupport.h"

#include "mapcanvas/BriskenWallClipboard.h"

#include "mapcanvas/BriskenWallGestures.h"

#include <QLineF>
#include <QMimeData>

#include <cmath>
#include <limits>
#include <numbers>

using namespace mapcanvas_test;

namespace {

// The gestures object is constructed from the editor, so the editor must stay declared before it.
// Both live for the whole test, while the zone can be swapped by calling make() again.
class WallGestures : public ::testing::Test {
protected:
    void SetUp() override { freshSettings(); }
    // Builds a new 10 by 8 m zone and binds the same editor to it, so a test may call this
    // repeatedly to start over with other walls or another instrument. The instrument is set last,
    // once the editor has its zone.
    void make(const QList<BriskenWallPtr>& walls = {}, quint64 instrument = BriskenWallEditor::InstrumentSelect)
    {
        zone = makeZone(10, 8, walls);
        bindEditor(editor, zone);
        editor.setWallInstrument(instrument);
    }
    // Goes through the editor's own map-to-view conversion, so it is meant for use after make().
    // The tests below work out at 100 view points per metre: 0.05 m is 5 points.
    QPointF view(double x, double y) const { return viewOf(editor, QPointF(x, y)); }
    void send(BriskenPointerGesture::Kind kind, const QPointF& data, Qt::KeyboardModifiers modifiers = {}, int clicks = 1)
    {
        gestures.pointer({kind, view(data.x(), data.y()), modifiers, clicks});
    }
    // A press and release in place, after a move there (the drawing instruments follow moves).
    void click(double x, double y, Qt::KeyboardModifiers modifiers = {}, int clicks = 1)
    {
        send(BriskenPointerGesture::Move, {x, y}, modifiers);
        send(BriskenPointerGesture::Press, {x, y}, modifiers, clicks);
        send(BriskenPointerGesture::Release, {x, y}, modifiers, clicks);
    }
    // Sends evenly spaced drags, the last exactly on the target, then the release there. From (1,
    // 1) to (3, 3) in 10 steps the pointer advances 0.2 m on both axes per drag. Unlike click(),
    // no Move comes before the press.
    void dragFromTo(const QPointF& from, const QPointF& to, int steps = 10, Qt::KeyboardModifiers modifiers = {})
    {
        send(BriskenPointerGesture::Press, from, modifiers);
        for (int i = 1; i <= steps; ++i)
            send(BriskenPointerGesture::Drag, from + (to - from) * (double(i) / steps), modifiers);
        send(BriskenPointerGesture::Release, to, modifiers);
    }
    // Returns whether the gestures took the key, which the tests use to tell handled keys from
    // ignored ones. Pass repeat = true for the presses a held key generates.
    bool key(int code, Qt::KeyboardModifiers modifiers = {}, bool repeat = false)
    {
        return gestures.keyPress({code, modifiers, repeat});
    }
    // The zone's wall list is optional; an absent list is read as an empty one, so size checks
    // work either way.
    QList<BriskenWallPtr> walls() const { return zone->walls().value_or(QList<BriskenWallPtr>()); }

    std::shared_ptr<BriskenSurveyZone> zone;
    BriskenWallEditor editor;
    BriskenWallGestures gestures {editor};
};

} // namespace

// ---------------------------------------------------------------- drawing

TEST_F(WallGestures, ThreeClicksDrawTwoChainedWallsAndASecondClickOnOneSpotEndsTheChain)
{
    // The middle click both ends the first wall and starts the second, so three clicks give two
    // walls. A further press on the last spot closes the chain without leaving a zero-length third
    // wall.
    make({}, BriskenWallEditor::InstrumentWall);
    click(1, 1);
    click(4, 1);
    click(4, 3);
    // The second click on the spot, with no move between.
    send(BriskenPointerGesture::Press, {4, 3});
    send(BriskenPointerGesture::Release, {4, 3});
    const auto drawn = walls();
    ASSERT_EQ(drawn.size(), 2);
    // Compares the point objects, not their coordinates: chained walls must hold one common point,
    // or moving the corner later would pull them apart.
    EXPECT_EQ(drawn[0]->end(), drawn[1]->start());
    EXPECT_TRUE(wall_test::near(drawn[1]->end()->location(), {4, 3}, 1e-9));
    EXPECT_FALSE(editor.currentEditedWallPoint);
    EXPECT_TRUE(wallGraphIsClean(*zone));
    // Each wall was one undo step.
    gestures.undo();
    EXPECT_EQ(walls().size(), 1);
}

TEST_F(WallGestures, ADoorWindowOrRackEndsAtTheSecondClick)
{
    for (quint64 instrument : {BriskenWallEditor::InstrumentDoor, BriskenWallEditor::InstrumentWindow,
                               BriskenWallEditor::InstrumentRack}) {
        SCOPED_TRACE(instrument);
        // A fresh zone per instrument keeps the expected count at 1 on each round.
        make({}, instrument);
        click(1, 1);
        click(3, 1);
        ASSERT_EQ(walls().size(), 1);
        EXPECT_EQ(walls()[0]->type(), gestures.currentWallType());
        EXPECT_FALSE(editor.currentEditedWallPoint);
        // Had the chain gone on, this move would be stretching a second wall; the count staying at
        // 1 shows that nothing is pending.
        send(BriskenPointerGesture::Move, {3, 4});
        EXPECT_EQ(walls().size(), 1);
    }
}

TEST_F(WallGestures, StartingOnAPointSharesItAndEndingOnAWallBodyCutsIt)
{
    auto base = makeWall(point(1, 5), point(9, 5), 0.2);
    auto side = makeWall(point(1, 1), point(1, 4), 0.2);
    make({base, side}, BriskenWallEditor::InstrumentWall);
    const auto shared = side->end();
    // The first click lands on the end of side, the second places a free corner, and the third
    // hits the body of base at its middle. Base is then replaced by pieces meeting at (5, 5),
    // which is why it is no longer in the list.
    click(1, 4);
    click(5, 4.5);
    click(5, 5);
    EXPECT_TRUE(walls().contains(side));
    EXPECT_FALSE(walls().contains(base));
    // Counts wall ends that hold this very point object: the end of side and the start of the
    // first drawn wall make 2. A new point at the same coordinates would leave the count at 1.
    int atShared = 0;
    for (const auto& wall : walls())
        atShared += (wall->start() == shared) + (wall->end() == shared);
    EXPECT_EQ(atShared, 2);
    EXPECT_FALSE(editor.currentEditedWallPoint) << "ending on a wall ends the chain";
    EXPECT_TRUE(wallGraphIsClean(*zone));
}

TEST_F(WallGestures, ADrawnEndNeverComesCloserThanFiveCentimetres)
{
    make({}, BriskenWallEditor::InstrumentWall);
    click(2, 2);
    // The pointer is 0.01 m from the start, so the end is pushed out along the same direction
    // until the wall is 0.05 m long. Both positions have x = 2, which also switches on the
    // vertical alignment flag.
    send(BriskenPointerGesture::Move, {2.0, 2.01});
    const auto W = editor.currentEditedWall();
    ASSERT_TRUE(W);
    EXPECT_NEAR(QLineF(W->start()->location(), W->end()->location()).length(), 0.05, 1e-9);
    EXPECT_TRUE(editor.vertcalAlign);
}

TEST_F(WallGestures, ADragWithADrawingInstrumentPlacesNothing)
{
    make({}, BriskenWallEditor::InstrumentWall);
    // The release comes about 2.8 m away from the press, so it does not count as a click, and a
    // drawing instrument places points on clicks.
    dragFromTo({1, 1}, {3, 3});
    EXPECT_TRUE(walls().isEmpty());
}

TEST_F(WallGestures, RectanglesWidenToFiveCentimetresAndRollBackWhenTooSmall)
{
    make({}, BriskenWallEditor::InstrumentWallRectangle);
    click(2, 2);
    // While a rectangle is being drawn, its four walls are the selection, and the start of wall 2
    // is the corner opposite the first click. A move of 0.01 m on both axes is widened to 0.05 m,
    // giving (2.05, 2.05).
    send(BriskenPointerGesture::Move, {2.01, 2.01});
    ASSERT_EQ(editor.selectedWalls().size(), 4);
    EXPECT_NEAR(editor.selectedWalls()[2]->start()->location().x(), 2.05, 1e-9);
    EXPECT_NEAR(editor.selectedWalls()[2]->start()->location().y(), 2.05, 1e-9);
    // Release at the widened size is kept; a rectangle forced under 0.045 m is rolled back.
    click(2.01, 2.01);
    EXPECT_EQ(walls().size(), 4);

    make({}, BriskenWallEditor::InstrumentWallRectangle);
    click(2, 2);
    click(5, 4);
    ASSERT_EQ(walls().size(), 4);
    EXPECT_TRUE(wallGraphIsClean(*zone));
    // The four walls are held as the selection during drawing; finishing the rectangle lets go of
    // them.
    EXPECT_TRUE(editor.selectedWalls().isEmpty());

    make({}, BriskenWallEditor::InstrumentWallRectangle);
    click(2, 2);
    // Moves the three corners away from (2, 2) by hand to form a square with 0.04 m sides, below
    // the 0.045 m limit. The pointer alone cannot produce this, since a move widens the sides to
    // 0.05 m.
    editor.selectedWalls()[2]->start()->setLocation({2.04, 2.04});
    editor.selectedWalls()[0]->end()->setLocation({2.04, 2});
    editor.selectedWalls()[2]->end()->setLocation({2, 2.04});
    // Press and release are sent directly because click() begins with a Move, which would widen
    // the square again and hide the rollback.
    send(BriskenPointerGesture::Press, {2.04, 2.04});
    send(BriskenPointerGesture::Release, {2.04, 2.04});
    EXPECT_TRUE(walls().isEmpty());
}

// ---------------------------------------------------------------- selection

class WallSelection : public WallGestures {
protected:
    // Lays out walls a and b as a chain through one common corner point at (2, 2), with lone
    // standing apart at x = 8. The zone order a, b, lone matters: tests read walls()[0] and
    // walls()[2] after an undo.
    void SetUp() override
    {
        WallGestures::SetUp();
        corner = point(2, 2);
        a = makeWall(point(2, 5), corner, 0.2);
        b = makeWall(corner, point(6, 2), 0.2);
        lone = makeWall(point(8, 4), point(8, 7), 0.2);
        make({a, b, lone});
    }
    BriskenWallPointPtr corner;
    BriskenWallPtr a, b, lone;
};

TEST_F(WallSelection, CtrlClickTogglesAndCtrlShiftClickRemovesTheChain)
{
    click(4, 2, Qt::ControlModifier);
    click(8, 5, Qt::ControlModifier);
    // The list follows the order of the clicks, b before lone.
    EXPECT_EQ(editor.selectedWalls(), (QList<BriskenWallPtr> {b, lone}));
    click(8, 5, Qt::ControlModifier);
    EXPECT_EQ(editor.selectedWalls(), QList<BriskenWallPtr> {b});
    // With a single wall left in the selection, that wall becomes the edited one.
    EXPECT_EQ(editor.currentEditedWall(), b);
    // This click hits a, whose chain is a and b. Since b is selected already, the result is 2
    // walls: adding a chain must not enter a wall twice.
    click(2, 4, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor.selectedWalls().size(), 2) << "an unselected wall adds its chain";
    click(4, 2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(editor.selectedWalls().isEmpty()) << "a selected wall removes its chain";
}

TEST_F(WallSelection, DoubleClickSelectsExactlyTheChain)
{
    editor.setSelectedWalls({lone});
    // A double click arrives as a normal click followed by a press with a click count of 2, so the
    // first click has already acted on the selection. The earlier selection of lone must not
    // survive.
    send(BriskenPointerGesture::Press, {4, 2}, {}, 1);
    send(BriskenPointerGesture::Release, {4, 2}, {}, 1);
    send(BriskenPointerGesture::Press, {4, 2}, {}, 2);
    send(BriskenPointerGesture::Release, {4, 2}, {}, 2);
    const auto selected = editor.selectedWalls();
    EXPECT_EQ(selected.size(), 2);
    EXPECT_TRUE(selected.contains(a) && selected.contains(b));
}

TEST_F(WallSelection, AFrameTogglesTheWallsWithAnEndInside)
{
    // The frame reaches from x = 1 to 7, so lone at x = 8 stays out of it. One end inside is
    // enough to toggle a wall; a still has its other end outside at y = 5.
    editor.setSelectedWalls({a});
    dragFromTo({1, 1}, {7, 3}, 5, Qt::ControlModifier);
    // a has its corner inside: toggled off; b has both ends inside: added.
    EXPECT_EQ(editor.selectedWalls(), QList<BriskenWallPtr> {b});
}

TEST_F(WallSelection, AClickInAGroupClearsItAndADragMovesIt)
{
    editor.setSelectedWalls({a, b});
    // The point (3, 3) lies on neither wall but inside the box around both, which is what counts
    // as a hit on a selected group.
    click(3, 3);
    EXPECT_TRUE(editor.selectedWalls().isEmpty());

    editor.setSelectedWalls({a, b});
    // The group shifts by the pointer's travel of (1, 0.5), taking the common corner from (2, 2)
    // to (3, 2.5).
    dragFromTo({3, 3}, {4, 3.5});
    EXPECT_TRUE(wall_test::near(corner->location(), {3, 2.5}, 1e-6));
    EXPECT_TRUE(wallGraphIsClean(*zone));
    gestures.undo();
    // Reads the wall from the zone again instead of through a or corner, so the check holds even
    // if undo puts other objects in place.
    EXPECT_TRUE(wall_test::near(walls()[0]->end()->location(), {2, 2}, 1e-9)) << "the drag was one undo step";
}

TEST_F(WallSelection, AnEndWithinTenViewPointsWinsOverTheWallUnderThePointer)
{
    auto crossing = makeWall(point(5.5, 1), point(5.5, 3), 0.4);
    zone->addWall(crossing);
    // The wall went straight into the zone after the editor was bound, so the shapes are rebuilt
    // before any hit is tested.
    editor.resetWallShapes();
    editor.setCurrentEditedWall(b);
    // (5.95, 2) is 5 view points from b's end and on the crossing wall's body.
    ASSERT_TRUE(crossing->contourContainsPoint({5.6, 2}));
    send(BriskenPointerGesture::Press, {5.95, 2});
    EXPECT_EQ(editor.currentEditedWall(), b);
    EXPECT_EQ(editor.currentEditedWallPoint, b->end());
    for (int i = 1; i <= 5; ++i)
        send(BriskenPointerGesture::Drag, {5.95 + 0.2 * i, 2 + 0.2 * i}, Qt::AltModifier);
    // The end lands on the pointer itself and not at the pointer plus the grab offset: it was
    // grabbed 0.05 m to the left of (6, 2) and finishes at (6.95, 3), not (7, 3).
    send(BriskenPointerGesture::Release, {6.95, 3}, Qt::AltModifier);
    EXPECT_TRUE(wall_test::near(b->end()->location(), {6.95, 3}, 1e-6));
    EXPECT_TRUE(wallGraphIsClean(*zone));
}

TEST_F(WallSelection, AnEndDraggedOutOfTheMapStopsAtTheEdge)
{
    editor.setCurrentEditedWall(lone);
    send(BriskenPointerGesture::Press, {8, 7});
    send(BriskenPointerGesture::Drag, {8, 7.5}, Qt::AltModifier);
    // The pointer goes 1 m below the map, whose bottom edge is y = 8. The end follows in x and is
    // held at y = 8, and the release outside must not push it further.
    send(BriskenPointerGesture::Drag, {8, 9}, Qt::AltModifier);
    EXPECT_TRUE(wall_test::near(lone->end()->location(), {8, 8}, 1e-6));
    send(BriskenPointerGesture::Release, {8, 9});
    EXPECT_TRUE(editor.isWallsInMapBounds(walls()));
}

// ---------------------------------------------------------------- keys and commands

TEST_F(WallSelection, TenHeldRightArrowRepeatsMoveTenCentimetresInOneUndoStep)
{
    editor.setSelectedWalls({lone});
    // One press moves the wall 0.01 m, so ten take x from 8.0 to 8.1.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(key(Qt::Key_Right, {}, i > 0));
        // A held key also sends releases marked as repeats between its presses. These must not
        // close the undo step; the unmarked release after the loop does.
        if (i < 9)
            gestures.keyRelease({Qt::Key_Right, {}, true});
    }
    gestures.keyRelease({Qt::Key_Right, {}, false});
    EXPECT_NEAR(lone->start()->location().x(), 8.1, 1e-9);
    gestures.undo();
    EXPECT_NEAR(walls()[2]->start()->location().x(), 8.0, 1e-9);
    // One undo brought back the starting position and nothing is left to undo, so ten presses made
    // a single step.
    EXPECT_FALSE(gestures.canUndo());
}

TEST_F(WallSelection, AnArrowInFeetMovesOneInchAndShiftTen)
{
    gestures.metric = false;
    editor.setSelectedWalls({lone});
    key(Qt::Key_Down);
    gestures.keyRelease({Qt::Key_Down, {}, false});
    // One inch is 0.0254 m, and y grows downwards, so Down adds to it. With Shift the step is ten
    // times that, 0.254 m.
    EXPECT_NEAR(lone->start()->location().y(), 4 + 0.0254, 1e-6);
    key(Qt::Key_Left, Qt::ShiftModifier);
    gestures.keyRelease({Qt::Key_Left, {}, false});
    EXPECT_NEAR(lone->start()->location().x(), 8 - 0.254, 1e-6);
}

TEST_F(WallSelection, OnlyBackspaceAndDeleteDeleteAndUndoReselectsByName)
{
    editor.setSelectedWalls({lone});
    EXPECT_FALSE(key(Qt::Key_M));
    EXPECT_FALSE(key(Qt::Key_Period));
    EXPECT_EQ(walls().size(), 3) << "typing m deletes nothing";
    const QString name = lone->name();
    EXPECT_TRUE(key(Qt::Key_Backspace));
    EXPECT_EQ(walls().size(), 2);
    EXPECT_TRUE(editor.selectedWalls().isEmpty());
    // Selects a different wall than the deleted one, so the check after the undo can tell the
    // remembered selection from the wall that came back.
    editor.setSelectedWalls({a});
    gestures.undo();
    ASSERT_EQ(walls().size(), 3);
    // The selection remembered before the undo comes back by name.
    ASSERT_EQ(editor.selectedWalls().size(), 1);
    // Compares names because the restored walls need not be the same objects as before the undo.
    EXPECT_EQ(editor.selectedWalls()[0]->name(), a->name());
    // Deletes the reselected wall, which shows that the selection after an undo refers to walls of
    // the current zone. The first wall left is then no longer a.
    EXPECT_TRUE(key(Qt::Key_Delete));
    EXPECT_EQ(walls().size(), 2);
    EXPECT_NE(walls()[0]->name(), a->name());
    (void)name;
}

TEST_F(WallSelection, CtrlDDuplicatesAndCtrlASelectsAll)
{
    editor.setSelectedWalls({a, b});
    EXPECT_TRUE(key(Qt::Key_D, Qt::ControlModifier));
    ASSERT_EQ(walls().size(), 5);
    const auto copies = editor.selectedWalls();
    ASSERT_EQ(copies.size(), 2);
    // The corner is copied once for both walls. The copies are offset by 0.1 m on both axes, so
    // (2, 2) becomes (2.1, 2.1), and they replace the originals as the selection.
    EXPECT_EQ(copies[0]->end(), copies[1]->start()) << "the copy of the shared corner is shared";
    EXPECT_NE(copies[0]->end(), corner);
    EXPECT_TRUE(wall_test::near(copies[0]->end()->location(), {2.1, 2.1}, 1e-6));
    EXPECT_TRUE(wallGraphIsClean(*zone));
    EXPECT_TRUE(key(Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(editor.selectedWalls().size(), 5);
}

TEST_F(WallSelection, EscapeDropsTheEditedWallAndThenTheInstrument)
{
    editor.setWallInstrument(BriskenWallEditor::InstrumentWall);
    click(1, 7);
    click(3, 7);
    // Makes sure a segment is still pending after the second click; otherwise the first Escape
    // would already drop the instrument.
    ASSERT_TRUE(editor.currentEditedWallPoint);
    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_EQ(walls().size(), 4) << "the segment being drawn is rolled back, the finished one stays";
    EXPECT_FALSE(editor.currentEditedWallPoint);
    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_EQ(editor.wallInstrument(), BriskenWallEditor::InstrumentSelect);
}

TEST(WallGestureKeys, CtrlDigitsPickTheInstruments)
{
    // Digits and instrument numbers do not run in parallel: instrument 2 sits on key 7, which
    // shifts keys 2 to 6 up by one. A digit past the table gives no instrument.
    const std::vector<std::pair<int, quint64>> table {{Qt::Key_1, 1}, {Qt::Key_2, 3}, {Qt::Key_3, 4}, {Qt::Key_4, 5},
                                                      {Qt::Key_5, 6}, {Qt::Key_6, 7}, {Qt::Key_7, 2}};
    for (const auto& [key, instrument] : table)
        EXPECT_EQ(BriskenWallGestures::instrumentForShortcutKey(key), instrument);
    EXPECT_FALSE(BriskenWallGestures::instrumentForShortcutKey(Qt::Key_8));
}

TEST_F(WallSelection, UnjoinDetachesAGroupAndAPoint)
{
    // Joined means sharing a point with a wall outside the given group. Alone, a shares its corner
    // with b; taken together, a and b have no outside neighbour.
    EXPECT_TRUE(gestures.hasJoinedWalls({a}));
    EXPECT_FALSE(gestures.hasJoinedWalls({a, b}));
    gestures.unjoinWalls({a});
    EXPECT_NE(a->end(), b->start());
    EXPECT_FALSE(gestures.hasJoinedWalls({a}));
    make({a, b});
    // The first half left the walls with separate points, so the corner is joined again before the
    // detach by point is tried.
    b->setStart(a->end());
    gestures.unjoinWallsOnPoint(a->end());
    EXPECT_NE(a->end(), b->start());
}

// ---------------------------------------------------------------- clipboard

TEST_F(WallSelection, PastingTwoWallsSharingACornerMakesANewSharedCorner)
{
    // The caller owns the returned data object, hence the unique_ptr. Pasted walls come from bytes
    // and so share no objects with a and b, yet their common corner must come back as one point.
    std::unique_ptr<QMimeData> data(BriskenWallClipboard::mimeDataForWalls({a, b}));
    EXPECT_EQ(data->formats(), QStringList {QStringLiteral("BriskenWallPasteboardType")});
    const auto pasted = BriskenWallClipboard::wallsFromMimeData(data.get());
    ASSERT_TRUE(pasted);
    ASSERT_TRUE(gestures.addWallsCopy(*pasted, {5, 5}));
    const auto copies = editor.selectedWalls();
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[0]->end(), copies[1]->start());
    EXPECT_FALSE(copies[0]->name().isEmpty());
    // The paste position is the centre of the box around the pasted walls, not the location of the
    // first wall or of a corner.
    EXPECT_TRUE(wall_test::near(BriskenWall::boundingRectForWalls(copies).center(), {5, 5}, 1e-6));
    EXPECT_TRUE(wallGraphIsClean(*zone));
}

TEST_F(WallGestures, APasteOverNinetyEightPercentOfTheZoneShrinks)
{
    make();
    // A 20 m wall cannot fit a 10 m wide zone, so it is scaled down to at most 9.8 m. Centred on x
    // = 5, a box that wide spans 0.1 to 9.9 and stays inside.
    auto wide = makeWall(point(0, 1), point(20, 1), 0.2);
    ASSERT_TRUE(gestures.addWallsCopy({wide}, {5, 4}));
    const QRectF box = BriskenWall::boundingRectForWalls(editor.selectedWalls());
    EXPECT_LE(box.width(), 0.98 * 10 + 1e-6);
    EXPECT_GE(box.left(), 0);
    EXPECT_LE(box.right(), 10);
}

TEST(WallClipboard, HostilePayloadsAreRefusedWhole)
{
    // Archives an intact wall followed by one altered by the callback. The intact wall comes first
    // so that a reader which kept what it had read up to the bad wall would fail these checks.
    auto good = [](auto change) {
        auto wall = makeWall(point(1, 1), point(2, 1), 0.2);
        auto other = makeWall(point(3, 1), point(4, 1), 0.2);
        change(*wall);
        return BriskenWall::pasteboardDataForWalls({other, wall});
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The control case: the same payload without a change is accepted, so the refusals below come
    // from the change made.
    EXPECT_TRUE(BriskenWallClipboard::wallsFromPayload(good([](BriskenWall&) {})));
    EXPECT_FALSE(BriskenWallClipboard::wallsFromPayload(good([&](BriskenWall& w) { w.start()->setLocation({nan, 1}); })));
    EXPECT_FALSE(BriskenWallClipboard::wallsFromPayload(good([&](BriskenWall& w) { w.end()->setLocation({1, 1e300}); })));
    EXPECT_FALSE(BriskenWallClipboard::wallsFromPayload(good([&](BriskenWall& w) { w.setStartWidth(nan); })));
    EXPECT_FALSE(BriskenWallClipboard::wallsFromPayload(good([&](BriskenWall& w) { w.setType(9); })));
    // Both ends are the same point object, which makes a wall without length.
    EXPECT_FALSE(BriskenWallClipboard::wallsFromPayload(good([&](BriskenWall& w) { w.setEnd(w.start()); })));
    const QByteArray whole = good([](BriskenWall&) {});
    EXPECT_FALSE(BriskenWallClipboard::wallsFromPayload(whole.left(whole.size() / 2))) << "truncated";
    EXPECT_FALSE(BriskenWallClipboard::wallsFromPayload(QByteArray("not an archive")));
    // A well-formed archive with no walls in it is refused as well.
    EXPECT_FALSE(BriskenWallClipboard::wallsFromPayload(BriskenWall::pasteboardDataForWalls({})));
    QMimeData wrongType;
    // The bytes are the valid ones from above; the refusal rests on the format name alone.
    wrongType.setData(QStringLiteral("text/plain"), whole);
    EXPECT_FALSE(BriskenWallClipboard::wallsFromMimeData(&wrongType));
    QList<BriskenWallPtr> many;
    for (int i = 0; i < 11; ++i)
        many.append(makeWall(point(1, i), point(2, i), 0.1));
    const QByteArray manyData = BriskenWall::pasteboardDataForWalls(many);
    // The cap is inclusive: 11 walls pass with a cap of 11 and fail with 10, and the list is
    // refused, not shortened.
    EXPECT_TRUE(BriskenWallClipboard::wallsFromPayload(manyData, 11));
    EXPECT_FALSE(BriskenWallClipboard::wallsFromPayload(manyData, 10)) << "more walls than the cap";
}

TEST_F(WallGestures, PastingNeedsAPlanningProject)
{
    make();
    // The wall itself is fine, so the refusal comes from the zone. The check sits in wallsToPaste;
    // addWallsCopy accepts walls into the same kind of zone in the tests above.
    std::unique_ptr<QMimeData> data(BriskenWallClipboard::mimeDataForWalls({makeWall(point(1, 1), point(2, 1), 0.2)}));
    EXPECT_FALSE(gestures.wallsToPaste(data.get())) << "a zone outside any planning project takes no walls";
}

// ---------------------------------------------------------------- ruler

TEST_F(WallGestures, ARulerStartsAtAClickFollowsThePointerAndIsFixedByTheSecondClick)
{
    make({}, BriskenWallEditor::InstrumentRuler);
    click(2, 2);
    ASSERT_TRUE(editor.rullerStartPoint && editor.rullerEndPoint);
    send(BriskenPointerGesture::Move, {5, 6});
    EXPECT_TRUE(wall_test::near(*editor.rullerEndPoint, {5, 6}, 1e-9));
    click(5, 6);
    // The second click has fixed the ruler, so this move must leave its end at (5, 6).
    send(BriskenPointerGesture::Move, {7, 7});
    EXPECT_TRUE(wall_test::near(*editor.rullerEndPoint, {5, 6}, 1e-9));
    // Cancelling a fixed ruler keeps it; cancelling while measuring clears it.
    gestures.cancelRuller();
    EXPECT_TRUE(editor.rullerStartPoint);
    // A click away from the fixed ruler starts a new one, which is still being measured when the
    // cancel comes.
    click(1, 1);
    gestures.cancelRuller();
    EXPECT_FALSE(editor.rullerStartPoint);
}

TEST_F(WallGestures, ShiftStepsTheRulerBy45DegreesKeepingTheDistanceAndStopsAtTheEdge)
{
    make({}, BriskenWallEditor::InstrumentRuler);
    click(2, 2);
    // The offset (3, 0.5) points about 9.5 degrees off the horizontal, which rounds to 0. The
    // distance of about 3.04 m is kept, so the end lies at x = 5.04 and not under the pointer at x
    // = 5.
    send(BriskenPointerGesture::Move, {5, 2.5}, Qt::ShiftModifier);
    EXPECT_NEAR(editor.rullerEndPoint->y(), 2, 1e-9);
    EXPECT_NEAR(editor.rullerEndPoint->x(), 2 + std::hypot(3, 0.5), 1e-9);
    // The offset (7.9, 5.9) is about 9.86 m long at 37 degrees and turns to 45. At full length the
    // end would be near (8.97, 8.97), outside the zone, so here the ruler is shortened along its
    // direction.
    send(BriskenPointerGesture::Move, {9.9, 7.9}, Qt::ShiftModifier);
    // 45 degrees from (2, 2) meets the bottom edge (y = 8) at x = 8.
    EXPECT_TRUE(wall_test::near(*editor.rullerEndPoint, {8, 8}, 1e-9));
}

TEST_F(WallGestures, ARulerDraggedWholeStopsAtTheEdgeKeepingLengthAndDirection)
{
    make({}, BriskenWallEditor::InstrumentRuler);
    click(2, 2);
    click(4, 3);
    // Grabs the ruler at its middle and pulls it 6.5 m to the right, which would put its end at x
    // = 10.5. The shift is cut to 6 m for both points, so length and slope stay as they were.
    dragFromTo({3, 2.5}, {9.5, 2.5}, 5);
    EXPECT_TRUE(wall_test::near(*editor.rullerStartPoint, {8, 2}, 1e-9));
    EXPECT_TRUE(wall_test::near(*editor.rullerEndPoint, {10, 3}, 1e-9));
}

TEST_F(WallSelection, TheCursorFollowsTheHitZones)
{
    using Cursor = BriskenWallGestures::Cursor;
    EXPECT_EQ(gestures.cursorAt(view(4, 2), {}, false), Cursor::PointingHand);
    EXPECT_EQ(gestures.cursorAt(view(4, 6), {}, false), Cursor::Default);
    EXPECT_EQ(gestures.cursorAt(view(11, 6), {}, false), Cursor::Default) << "off the map";
    editor.setSelectedWalls({a, b});
    EXPECT_EQ(gestures.cursorAt(view(3, 3), {}, false), Cursor::OpenHand);
    // The last argument tells whether the button is held, which turns the open hand into a closed
    // one.
    EXPECT_EQ(gestures.cursorAt(view(3, 3), {}, true), Cursor::ClosedHand);
    // Control takes the hand away over a selected group.
    EXPECT_EQ(gestures.cursorAt(view(3, 3), Qt::ControlModifier, false), Cursor::Default);
    editor.setWallInstrument(BriskenWallEditor::InstrumentDoor);
    EXPECT_EQ(gestures.cursorAt(view(3, 3), {}, false), Cursor::Door);
    editor.setWallInstrument(BriskenWallEditor::InstrumentRuler);
    EXPECT_EQ(gestures.cursorAt(view(3, 3), {}, false), Cursor::Ruler);
    click(1, 1);
    click(5, 1);
    // The pointer is 0.05 m, or 5 view points, off the ruler line at y = 1 and still counts as on
    // it.
    EXPECT_EQ(gestures.cursorAt(view(3, 1.05), {}, false), Cursor::PointingHand);
}
