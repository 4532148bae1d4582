/*
 * Checks where a pointer position ends up after the wall editor has snapped it, and what the same
 * call leaves behind in the editor: the two align flags, a point to join and the walls to split.
 * Walls are built in metres and pointers are given in view points, which grow with the zoom, while
 * results come back in plan points. The results stay in public fields of the editor, so the table
 * test builds a new plan and editor for each row. The last test does no snapping and checks how
 * points shared by several walls are collected.
 */
#include "MapCanvasTestSupport.h"

#include <functional>

using namespace mapcanvas_test;

namespace {
// A plan to snap against: a horizontal wall, a rack, two walls whose points tie on x, and a bent
// wall; 100 view points per metre at zoom 1.
struct SnapPlan {
    BriskenWallPtr w1 = makeWall(point(2, 2), point(6, 2), 0.2);
    BriskenWallPtr rack = makeWall(point(8, 6), point(9, 6), 0.4, BriskenWall::TypeRack);
    BriskenWallPtr p1 = makeWall(point(3, 6), point(3, 7), 0.2);
    // The start at 3.16 m is x 316 at zoom 1, so a pointer at x 308 is 8 away from it and 8 away
    // from p1 at x 300.
    BriskenWallPtr t = makeWall(point(3.16, 7.5), point(4.5, 7.5), 0.2);
    // A 90 degree arc over this 2 m chord rises 0.414 m, so the two bent rows of the table put the
    // pointer 41.4 to either side of y 400.
    BriskenWallPtr bent = makeWall(point(5, 4), point(7, 4), 0.2, BriskenWall::TypeWall, 90);
    std::shared_ptr<BriskenSurveyZone> zone = makeZone(10, 8, {w1, rack, p1, t, bent});
};

struct SnapRow {
    const char* name;
    QPointF pointer;
    double zoom = 1;
    bool noSnap = false;
    QPointF expected;    // plan point
    bool vertical = false, horizontal = false;
    // Functions, because the plan of a row does not exist yet when the table is written. An empty
    // one means that the row expects no join or no split, and that is checked too.
    std::function<BriskenWallPointPtr(const SnapPlan&)> join;
    std::function<BriskenWallPtr(const SnapPlan&)> split;
};
}

TEST(WallSnapping, PointerRulesAsOneTable)
{
    freshSettings();
    // Each axis is judged by itself: (609, 211) is 9 off the wall end (600, 200) in x and 11 off
    // in y, so only x snaps. In the row that splits, y 205 is only 5 from both ends of w1, yet
    // both flags stay false. In the row at zoom 4 a metre is 400 view points, so the pointer stops
    // 0.04 m or 16 view points short of the end.
    const SnapRow rows[] = {
        {"no-snap modifier clamps only", {-50, 300}, 1, true, {0, 300}, false, false, nullptr, nullptr},
        {"9/9 snaps onto the point", {609, 209}, 1, false, {600, 200}, true, true,
         [](const SnapPlan& p) { return p.w1->end(); }, nullptr},
        {"9/11 aligns one axis only", {609, 211}, 1, false, {600, 211}, true, false, nullptr, nullptr},
        {"rack end: position, never a join target", {805, 605}, 1, false, {800, 600}, true, true, nullptr, nullptr},
        {"the middle of a wall: perpendicular foot, split", {400, 205}, 1, false, {400, 200}, false, false, nullptr,
         [](const SnapPlan& p) { return p.w1; }},
        {"within 0.05 m of an end: the end joins, no split", {5.96 * 400, 2.0 * 400 + 3}, 4, false, {600, 200}, true, true,
         [](const SnapPlan& p) { return p.w1->end(); }, nullptr},
        {"bent walls are never projected onto (outer side)", {600, 441.4}, 1, false, {600, 441.4}, true, false, nullptr, nullptr},
        {"bent walls are never projected onto (inner side)", {600, 358.6}, 1, false, {600, 358.6}, true, false, nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SnapPlan plan;
        BriskenWallEditor editor;
        bindEditor(editor, plan.zone, row.zoom);
        const QPointF result = editor.proposedPointForPoint(row.pointer, true, true, row.noSnap);
        EXPECT_TRUE(wall_test::near(result, row.expected, 1e-6)) << row.name;
        EXPECT_EQ(editor.vertcalAlign, row.vertical) << row.name;
        EXPECT_EQ(editor.horizontalAlign, row.horizontal) << row.name;
        EXPECT_EQ(editor.joinWallPoint, row.join ? row.join(plan) : nullptr) << row.name;
        const QList<BriskenWallPtr> split = row.split ? QList<BriskenWallPtr> {row.split(plan)} : QList<BriskenWallPtr>();
        EXPECT_EQ(editor.wallsToSplit, split) << row.name;
    }
}

TEST(WallSnapping, OnATieTheEarlierPointGivesTheGuide)
{
    freshSettings();
    SnapPlan plan;
    BriskenWallEditor editor;
    bindEditor(editor, plan.zone);
    // Only a strictly nearer point may replace the one already found, so the order of the walls in
    // the zone decides here: p1 stands before t.
    editor.proposedPointForPoint({308, 450});
    EXPECT_TRUE(editor.vertcalAlign);
    EXPECT_DOUBLE_EQ(editor.alignPoint.x(), 300);
}

TEST(WallSnapping, RackAndRectangleInstrumentsNeverJoinOrSplit)
{
    freshSettings();
    for (quint64 instrument : {BriskenWallEditor::InstrumentRack, BriskenWallEditor::InstrumentWallRectangle}) {
        SnapPlan plan;
        BriskenWallEditor editor;
        bindEditor(editor, plan.zone);
        editor.setWallInstrument(instrument);
        // The position still snaps onto the wall end with these instruments; only the links to
        // other walls are held back.
        EXPECT_TRUE(wall_test::near(editor.proposedPointForPoint({609, 209}), {600, 200}));
        EXPECT_FALSE(editor.joinWallPoint) << instrument;
        // The default instrument splits w1 at this same pointer in the table above.
        editor.proposedPointForPoint({400, 205});
        EXPECT_TRUE(editor.wallsToSplit.isEmpty()) << instrument;
    }
}

TEST(WallSnapping, DirectionSnapsTo45DegreesAndOntoAnAdjoiningLine)
{
    freshSettings();
    // The fixed end is at (100, 100). The pointer (405, 398) lies at about 44.3 degrees from it
    // and keeps its x. The adjoining line runs at 26.6 degrees: (500, 305) lies at 27.1 and is
    // pulled onto it, (500, 330) lies at 29.9 and stays.
    struct Row {
        const char* name;
        QPointF adjoiningEnd; // the far end of a wall sharing the fixed end; none when negative
        QPointF pointer, expected;
    } rows[] = {
        {"about 45 degrees becomes exactly 45", {-1, -1}, {405, 398}, {405, 405}},
        {"within a degree of an adjoining wall's line becomes collinear", {3, 2}, {500, 305}, {500, 300}},
        {"more than a degree off stays", {3, 2}, {500, 330}, {500, 330}},
    };
    for (const auto& row : rows) {
        // Both walls receive this one point object; a corner is a shared point, not two points
        // with equal coordinates.
        auto fixed = point(1, 1);
        auto edited = makeWall(fixed, point(1.5, 1.7), 0.2);
        QList<BriskenWallPtr> walls {edited};
        if (row.adjoiningEnd.x() >= 0)
            walls.append(makeWall(fixed, point(row.adjoiningEnd.x(), row.adjoiningEnd.y()), 0.2));
        auto zone = makeZone(10, 8, walls);
        BriskenWallEditor editor;
        bindEditor(editor, zone);
        editor.setCurrentEditedWall(edited);
        editor.currentEditedWallPoint = edited->end();
        EXPECT_TRUE(wall_test::near(editor.proposedPointForPoint(row.pointer), row.expected, 1e-6)) << row.name;
    }
}

TEST(WallSnapping, WithoutAlignOtherAnEarlierJoinTargetStays)
{
    freshSettings();
    SnapPlan plan;
    BriskenWallEditor editor;
    bindEditor(editor, plan.zone);
    editor.joinWallPoint = plan.w1->start();
    // With both flags off the call does not reset the target, so a caller must not read
    // joinWallPoint as a finding of this call.
    editor.proposedPointForPoint({50, 50}, false, false);
    EXPECT_EQ(editor.joinWallPoint, plan.w1->start());
    // The no-snap modifier drops it.
    editor.proposedPointForPoint({50, 50}, false, false, true);
    EXPECT_FALSE(editor.joinWallPoint);
}

TEST(WallSnapping, AllPointsFromWallsKeepsFirstAppearance)
{
    auto a = point(0, 0), b = point(1, 0), c = point(1, 1);
    // The closed triangle has six wall ends but three point objects; each is listed once, where it
    // is first met.
    const auto points = BriskenWallEditor::allPointsFromWalls({makeWall(a, b, 0.1), makeWall(b, c, 0.1), makeWall(c, a, 0.1)});
    EXPECT_EQ(points, (QList<BriskenWallPointPtr> {a, b, c}));
    EXPECT_TRUE(BriskenWallEditor::allPointsFromWalls({}).isEmpty());
}
