/*
 * Calls BriskenWallEditor directly, without a canvas, to check how it validates wall properties
 * and where it puts them. A setter can reach the selected walls, the per-type settings and the
 * stored defaults, and a real change also adds an undo state to the zone and tells the delegate.
 * The fixture resets the stored settings before it makes the editor, then selects one wall. The
 * last tests cover chains of joined walls, resize sides, bending and moving within the map.
 */
#include "MapCanvasTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <limits>

using namespace mapcanvas_test;

namespace {
// Keeps what the editor reports: the instruments in order, the latest selection, and counts of the
// selection and modification calls.
class RecordingDelegate : public BriskenZoneViewDrawWallDelegate {
public:
    void instrumentChanged(quint64 instrument) override { instruments.append(instrument); }
    void selectedWallsChanged(const QList<BriskenWallPtr>& walls) override { lastSelection = walls; ++selections; }
    void wallsModified() override { ++modified; }
    QList<quint64> instruments;
    QList<BriskenWallPtr> lastSelection;
    int selections = 0;
    int modified = 0;
};

// The zone holds a wall and a door, and the wall is selected. Since the delegate is declared
// before the editor, the editor is destroyed first and its plain pointer to the delegate stays
// valid throughout.
class WallSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshSettings();
        wall = makeWall(point(2, 4), point(5, 4), 0.3);
        door = makeWall(point(6, 4), point(7, 4), 0.05, BriskenWall::TypeDoor);
        zone = makeZone(10, 8, {wall, door});
        editor = std::make_unique<BriskenWallEditor>();
        // Set before the instrument and the selection, so both of those calls are already recorded
        // when a test begins; modified is still 0.
        editor->drawWallDelegate = &delegate;
        bindEditor(*editor, zone);
        editor->setWallInstrument(BriskenWallEditor::InstrumentSelect);
        editor->setCurrentEditedWall(wall);
    }
    RecordingDelegate delegate;
    BriskenWallPtr wall, door;
    std::shared_ptr<BriskenSurveyZone> zone;
    std::unique_ptr<BriskenWallEditor> editor;
};
}

TEST_F(WallSettings, WidthIsClampedAndAnUnchangedWidthRecordsNoUndoState)
{
    struct Row {
        double requested, stored;
    } rows[] = {{0, 0.01}, {25, 10}, {0.2, 0.2}};
    for (const auto& row : rows) {
        editor->setWallWidth(row.requested);
        EXPECT_DOUBLE_EQ(wall->startWidth(), row.stored) << row.requested;
        EXPECT_DOUBLE_EQ(wall->endWidth(), row.stored);
        // In the arrays of typeSettings index 0 is for walls, 1 for doors, 2 for windows and 3 for
        // racks.
        EXPECT_DOUBLE_EQ(editor->typeSettings().width[0], row.stored);
    }
    const qsizetype states = zone->undoStateCount();
    const int modified = delegate.modified;
    // The last row left the width at 0.2. A difference of 0.00005 is too small to count as a
    // change, so there is no undo state and no notification, yet the stored default takes the
    // exact new number.
    editor->setWallWidth(0.20005);
    EXPECT_EQ(zone->undoStateCount(), states);
    EXPECT_EQ(delegate.modified, modified);
    EXPECT_DOUBLE_EQ(BriskenDefaults::standard().doubleForKey(QStringLiteral("wallWidth")), 0.20005);
}

TEST_F(WallSettings, AbsorptionAndReflectionAreValidated)
{
    struct Row {
        double absorption, storedAbsorption, reflection, storedReflection;
    } rows[] = {{-3, 0, 0.12345, 0.123}, {20, 15, 2, 1}, {7.5, 7.5, -1, 0}};
    for (const auto& row : rows) {
        editor->setWallAbsorption(row.absorption);
        editor->setWallReflection(row.reflection);
        EXPECT_DOUBLE_EQ(editor->typeSettings().absorption[0], row.storedAbsorption) << row.absorption;
        EXPECT_DOUBLE_EQ(editor->typeSettings().reflection[0], row.storedReflection) << row.reflection;
    }
}

TEST_F(WallSettings, InstrumentsDecideWhichTypeDefaultsAreStored)
{
    // The rectangle instrument draws walls, so the width goes into the wall's settings at index 0.
    editor->setWallInstrument(BriskenWallEditor::InstrumentWallRectangle);
    editor->setWallWidth(0.7);
    EXPECT_DOUBLE_EQ(editor->typeSettings().width[0], 0.7);
    EXPECT_DOUBLE_EQ(editor->wallWidth(), 0.7);

    // The ruler draws nothing: no type setting changes, but a selected wall still does.
    editor->setWallInstrument(BriskenWallEditor::InstrumentRuler);
    editor->setSelectedWalls({door});
    editor->setWallWidth(0.09);
    EXPECT_DOUBLE_EQ(editor->typeSettings().width[0], 0.7);
    EXPECT_DOUBLE_EQ(editor->typeSettings().width[1], 0.09); // the selected door's type
    EXPECT_DOUBLE_EQ(door->startWidth(), 0.09);
    EXPECT_EQ(delegate.instruments.last(), quint64(BriskenWallEditor::InstrumentRuler));
}

TEST_F(WallSettings, CustomMaterialOnADoorTakesTheDoorsCustomValues)
{
    editor->setSelectedWalls({door});
    // Material 0 is the custom one: the door takes the absorption and reflection kept for custom
    // doors, not those of a wall.
    editor->setWallMaterialId(0);
    EXPECT_EQ(door->material(), 0);
    EXPECT_DOUBLE_EQ(door->absorption(), 0.5);
    EXPECT_DOUBLE_EQ(door->reflection(), 0.31);
    EXPECT_EQ(BriskenDefaults::standard().integerForKey(QStringLiteral("doorMaterial")), 0);
    // The wall's own key keeps its lower-case m.
    EXPECT_TRUE(BriskenDefaults::standard().contains(QStringLiteral("wallmaterial")));
}

TEST_F(WallSettings, AnAngleEditEndingUnderTheMinimumLengthRollsBackAndKeepsTheWallSelected)
{
    auto nearEdge = makeWall(point(0.02, 2), point(3, 2), 0.2);
    zone->addWall(nearEdge);
    editor->resetWallShapes();
    editor->setCurrentEditedWall(nearEdge);
    // Counted after the wall is added, so only the angle edit could change it.
    const qsizetype states = zone->undoStateCount();
    // The start stays at x = 0.02 while the 2.98 m wall turns to the left, so the map's edge
    // leaves just 0.02 m of it.
    editor->setWallAngle(M_PI); // points left: clipped at x = 0 to 0.02 m
    ASSERT_TRUE(editor->currentEditedWall());
    EXPECT_NEAR(editor->currentEditedWall()->end()->location().x(), 3.0, 1e-9);
    EXPECT_EQ(editor->selectedWalls().size(), 1);
    // After the rollback the selected wall must be one that the zone really holds, not a leftover
    // of the failed edit.
    EXPECT_TRUE(zone->walls()->contains(editor->currentEditedWall()));
    EXPECT_EQ(zone->undoStateCount(), states);
}

TEST_F(WallSettings, ALengthPastTheRightEdgeEndsOnTheEdge)
{
    // From x = 2 a length of 50 would end at 52. The end stops at the map's width of 10 with y
    // unchanged, and this still counts as one modification.
    editor->setWallLength(50);
    EXPECT_NEAR(wall->end()->location().x(), 10.0, 1e-9);
    EXPECT_NEAR(wall->end()->location().y(), 4.0, 1e-9);
    EXPECT_EQ(delegate.modified, 1);
}

TEST_F(WallSettings, StoredDefaultsAreValidatedOnLoad)
{
    auto& defaults = BriskenDefaults::standard();
    defaults.setValue(QStringLiteral("wallWidth"), 0.0);
    defaults.setValue(QStringLiteral("doorWidth"), 0.01);
    // NaN compares false with every number, so it can slip through a plain range check; it needs
    // its own row.
    defaults.setValue(QStringLiteral("windowWidth"), std::numeric_limits<double>::quiet_NaN());
    defaults.setValue(QStringLiteral("rackWidth"), 99.0);
    defaults.setValue(QStringLiteral("doorColor"), QStringLiteral("not a colour"));
    defaults.setValue(QStringLiteral("windowColor"), QStringLiteral("#ff112233"));
    defaults.setValue(QStringLiteral("wallAbsorption"), 40.0);
    defaults.setValue(QStringLiteral("doorReflection"), 0.12345);
    defaults.setValue(QStringLiteral("wallmaterial"), -4);
    defaults.setValue(QStringLiteral("windowMaterial"), QStringLiteral("seven"));
    BriskenWallTypeSettings settings;
    settings.load();
    // Widths the editor cannot have stored keep the built-in ones; the smallest it accepts stays.
    EXPECT_DOUBLE_EQ(settings.width[0], 0.32);
    EXPECT_DOUBLE_EQ(settings.width[1], 0.01);
    EXPECT_DOUBLE_EQ(settings.width[2], 0.05);
    EXPECT_DOUBLE_EQ(settings.width[3], 0.48);
    // Just under the minimum, negative, just over the maximum and infinite: each falls back to the
    // built-in width and is not moved to the nearest limit.
    for (const double bad : {0.009, -1.0, 10.5, std::numeric_limits<double>::infinity()}) {
        defaults.setValue(QStringLiteral("wallWidth"), bad);
        settings.load();
        EXPECT_DOUBLE_EQ(settings.width[0], 0.32) << bad;
    }
    EXPECT_EQ(settings.color[1], QStringLiteral("#FF5C5C5C"));
    // A valid colour is kept but written in upper case.
    EXPECT_EQ(settings.color[2], QStringLiteral("#FF112233"));
    // Unlike a width, a stored absorption out of range is brought to the nearest limit, from 40 to
    // 15.
    EXPECT_DOUBLE_EQ(settings.absorption[0], 15.0);
    EXPECT_DOUBLE_EQ(settings.reflection[1], 0.123);
    EXPECT_EQ(settings.material[0], 0);
    // A material that is not a number gives the window's built-in one, while the negative number
    // above gives 0.
    EXPECT_EQ(settings.material[2], 5);
}

TEST_F(WallSettings, AMalformedColourGivesTheDefault)
{
    editor->setWallColor(QStringLiteral("#12"));
    EXPECT_EQ(wall->color(), QStringLiteral("#FF5C5C5C"));
    // Eight digits with the alpha first; a valid colour reaches both the wall and the stored
    // default as written.
    editor->setWallColor(QStringLiteral("#80FF0000"));
    EXPECT_EQ(wall->color(), QStringLiteral("#80FF0000"));
    EXPECT_EQ(BriskenDefaults::standard().stringForKey(QStringLiteral("wallColor")), QStringLiteral("#80FF0000"));
}

TEST_F(WallSettings, MakingAnEditorLeavesTheClipboardAlone)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's text"));
    BriskenWallEditor another;
    bindEditor(another, zone);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's text"));
}

TEST_F(WallSettings, SelectionRulesForTheCurrentEditedWall)
{
    editor->setSelectedWalls({wall, door});
    // The first wall of the list becomes the current one, and an empty list clears it.
    EXPECT_EQ(editor->currentEditedWall(), wall);
    editor->setSelectedWalls({});
    EXPECT_FALSE(editor->currentEditedWall());
    EXPECT_TRUE(delegate.lastSelection.isEmpty());
}

TEST(WallChains, ChainsFollowSharedPoints)
{
    auto a = point(1, 1), b = point(3, 1), c = point(3, 3), d = point(1, 3);
    // Neighbouring walls get the same point objects, which is what joins them. The ring closes on
    // itself, so the search must stop at walls it has already met; the set below shows that none
    // is listed twice.
    const QList<BriskenWallPtr> ring {makeWall(a, b, 0.2), makeWall(b, c, 0.2), makeWall(c, d, 0.2), makeWall(d, a, 0.2)};
    const auto chain = BriskenWallEditor::wallsChainForPoint(a, ring);
    EXPECT_EQ(chain.size(), 4);
    EXPECT_EQ(QSet<BriskenWallPtr>(chain.begin(), chain.end()).size(), 4);
    EXPECT_TRUE(BriskenWallEditor::wallsChainForPoint(point(5, 5), ring).isEmpty());
    // A wall that shares no point with the ring must not get into the chain.
    const auto lone = makeWall(point(6, 6), point(7, 6), 0.2);
    EXPECT_EQ(BriskenWallEditor::wallsChainForPoint(a, ring + QList<BriskenWallPtr> {lone}).size(), 4);
}

TEST(WallResizeSides, AStraightHorizontalGroupNeverReportsTopOrBottom)
{
    freshSettings();
    auto a = point(2, 3), b = point(4, 3), c = point(6, 3);
    auto w1 = makeWall(a, b, 0.2), w2 = makeWall(b, c, 0.2);
    auto zone = makeZone(10, 8, {w1, w2});
    BriskenWallEditor editor;
    bindEditor(editor, zone);
    editor.setSelectedWalls({w1, w2});
    for (const QPointF p : {QPointF(200, 300), QPointF(600, 300), QPointF(400, 300), QPointF(600, 305)})
        EXPECT_EQ(editor.resizeSidesForPoint(p) & 12u, 0u) << p.x() << "," << p.y();
    EXPECT_EQ(editor.resizeSidesForPoint(QPointF(200, 300)), 1u);
    EXPECT_EQ(editor.resizeSidesForPoint(QPointF(600, 290)), 2u);
}

TEST_F(WallSettings, ABendThatWouldLeaveTheMapIsReducedUntilItFits)
{
    // The wall runs 0.3 m from the map's top edge, so a full bend has room on one side only.
    auto top = makeWall(point(3, 0.3), point(7, 0.3), 0.2);
    zone->addWall(top);
    editor->resetWallShapes();
    editor->setCurrentEditedWall(top);
    for (double bend : {90.0, -90.0}) {
        editor->setWallBend(bend);
        EXPECT_TRUE(editor->isWallsInMapBounds({top})) << bend;
        EXPECT_LE(std::abs(top->curveAngle()), 90.0);
        // The editor reports the bend the wall really got, not the one asked for.
        EXPECT_DOUBLE_EQ(editor->wallBend(), top->curveAngle());
    }
    // One way bulges out of the map and is cut back; the other way fits whole.
    editor->setWallBend(90);
    const double first = top->curveAngle();
    editor->setWallBend(-90);
    const double second = top->curveAngle();
    // Either sign may be the one that bulges outwards; what matters is that exactly one of them is
    // cut back.
    EXPECT_TRUE((std::abs(first) < 90 && std::abs(second) == 90) || (std::abs(first) == 90 && std::abs(second) < 90))
        << first << " " << second;
    // Doors keep their shape.
    editor->setSelectedWalls({door});
    editor->setWallBend(45);
    EXPECT_DOUBLE_EQ(door->curveAngle(), 0);
}

TEST_F(WallSettings, SettingTheCentreMovesTheSelectionAsOneUndoStep)
{
    const qsizetype states = zone->undoStateCount();
    editor->setWallCenter({5, 6});
    // The wall is 3 m long, so a centre at x = 5 puts its ends at 3.5 and 6.5. Both coordinates
    // change in a single undo step.
    EXPECT_TRUE(wall_test::near(wall->start()->location(), {3.5, 6}));
    EXPECT_TRUE(wall_test::near(wall->end()->location(), {6.5, 6}));
    EXPECT_EQ(zone->undoStateCount(), states + 1);
    EXPECT_EQ(delegate.modified, 1);
    // Already there: nothing moves and nothing is recorded.
    editor->setWallCenter({5, 6.0004});
    EXPECT_EQ(zone->undoStateCount(), states + 1);
}
