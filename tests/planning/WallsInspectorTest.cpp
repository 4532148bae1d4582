// The walls sidebar driven through its real controls against a real wall editor and zone.
#include "BriskenDefaults.h"
#include "BriskenMapImage.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenWallPoint.h"
#include "mapcanvas/BriskenWallEditor.h"
#include "WallTestSupport.h"
#include "planning/ORWallsInspector.h"
#include "PlanningEditorTestSupport.h"
#include "controls/ORButton.h"
#include "controls/ORProgressSheet.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using planning_wall_test::makeWall;

// Replaces the whole text as a user would. Without the selection the new digits would join the old
// ones, and Return is what ends the edit so that the value is applied.
void typeInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Joins a real zone, editor and inspector. Tests act on the inspector's controls or on the
// editor's selection, then read the result from the walls, the zone and the controls. Each test
// gets a fresh set, so walls, undo steps and presets do not carry over.
struct WallsInspector : ::testing::Test {
    void SetUp() override
    {
        // A zone of a planning project: catalogue materials give walls the project's values.
        project = BriskenPredictiveProjectData::create();
        // Loads the materials from the program's resource; tests that expect Brick under id 3
        // depend on its contents.
        project->setWallMaterials(ORWallMaterials::initWithContestOfFile(ORWallMaterials::kResourcePath));
        zone = BriskenSurveyZone::create();
        zone->setScale(1);
        zone->setName("Ground floor");
        QImage plan(1000, 600, QImage::Format_RGB32); // 10 x 6 m at a pixel per centimetre
        plan.fill(Qt::white);
        zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
        ASSERT_TRUE(project->addZone(zone));
        // The two walls share colour and material values and differ in width and place, so
        // selecting both blanks the width but keeps the colour.
        thin = makeWall({1, 1}, {4, 1}, 0.10);
        thick = makeWall({1, 3}, {4, 3}, 0.20);
        zone->setWalls(BriskenSurveyZone::WallList {thin, thick});
        editor.setActiveZone(zone);
        // Materials and presets are handed over before the wall editor is attached, so the
        // inspector has them when it first meets the walls.
        inspector.setProjectMaterials(project->wallMaterials(), project->wallMaterialCatalog());
        // Presets are saved in the temporary folder, which is removed together with the fixture.
        inspector.setPresets(ORMaterialPresets::create(), folder.filePath("WallMaterialPresets.json"));
        inspector.setWallEditor(&editor);
        inspector.resize(320, 640);
        // A child control reports itself visible only while its window is shown, and many checks
        // below ask for that.
        inspector.show();
    }
    QTemporaryDir folder;
    BriskenPredictiveProjectDataPtr project;
    BriskenSurveyZonePtr zone;
    BriskenWallPtr thin, thick;
    // The editor stands before the inspector because members are destroyed in reverse order: the
    // inspector, which holds a pointer to the editor, has to go first.
    BriskenWallEditor editor;
    ORWallsInspector inspector;
};

} // namespace

TEST_F(WallsInspector, ToolsSelectionWidthColourAndUndo)
{
    inspector.toolButton(BriskenWallEditor::InstrumentSelect)->click();
    EXPECT_EQ(editor.wallInstrument(), quint64(BriskenWallEditor::InstrumentSelect));
    EXPECT_TRUE(inspector.emptyGroup()->isVisible());
    EXPECT_FALSE(inspector.inspectorGroup()->isVisible());

    // The wall tool shows the next wall's parameters: editable default width, bend shown but off.
    inspector.toolButton(BriskenWallEditor::InstrumentWall)->click();
    EXPECT_TRUE(inspector.inspectorGroup()->isVisible());
    EXPECT_EQ(inspector.titleLabel()->text(), "No selected objects");
    EXPECT_TRUE(inspector.widthField()->isEnabled());
    // The expected text is worked out from the editor's own width, so a change of the default does
    // not break this check.
    EXPECT_EQ(inspector.widthField()->text(), ORWallInspectorUnits(true).lengthText(editor.wallWidth()));
    EXPECT_TRUE(inspector.bendGroup()->isVisible());
    EXPECT_FALSE(inspector.bendGroup()->isEnabled());
    EXPECT_EQ(inspector.menuType(), quint64(BriskenWall::TypeWall));

    inspector.toolButton(BriskenWallEditor::InstrumentSelect)->click();
    // The selection is made in the editor, and the inspector has to follow without being told to
    // refresh.
    editor.setSelectedWalls({thin, thick});
    EXPECT_EQ(inspector.titleLabel()->text(), "Multiple selection");
    EXPECT_EQ(inspector.widthField()->text(), "");
    EXPECT_TRUE(inspector.colourButton(0)->isChecked());

    // 30 cm is typed once and reaches both walls as 0.30 m. The thin wall is checked at its start
    // and the thick one at its end.
    typeInto(inspector.widthField(), "30");
    EXPECT_DOUBLE_EQ(thin->startWidth(), 0.30);
    EXPECT_DOUBLE_EQ(thick->endWidth(), 0.30);
    EXPECT_EQ(inspector.widthField()->text(), "30.0");
    // Zero is raised to the smallest width, 0.01 m, and the field is corrected to match.
    typeInto(inspector.widthField(), "0");
    EXPECT_DOUBLE_EQ(thin->startWidth(), 0.01);
    EXPECT_EQ(inspector.widthField()->text(), "1.0");

    // The zone gets a plan id first, so that the colour change has something to clear.
    zone->setMapGuid("plan-1");
    inspector.colourButton(1)->click();
    EXPECT_TRUE(zone->mapGuid().isEmpty()); // other walls: no longer the plan it named
    EXPECT_EQ(thin->color(), "#FFFF3B30");
    EXPECT_EQ(thick->color(), "#FFFF3B30");
    EXPECT_TRUE(inspector.colourButton(1)->isChecked());
    EXPECT_FALSE(inspector.colourButton(0)->isChecked());

    ASSERT_TRUE(inspector.undoButton()->isEnabled());
    inspector.undoButton()->click();
    // The walls are read from the zone again and not through thin and thick, so the check holds
    // whether or not undo puts back the same objects.
    const auto walls = zone->walls().value_or(BriskenSurveyZone::WallList {});
    ASSERT_EQ(walls.size(), 2);
    EXPECT_EQ(walls[0]->color(), "#FF5C5C5C"); // the colour step is undone
    EXPECT_TRUE(inspector.redoButton()->isEnabled());
}

TEST_F(WallsInspector, ValuesMatchTheProjectCatalogueAndPresetsAreSaved)
{
    int edits = 0;
    // Counts edits across the whole test; later only a count above zero is asked for, not an exact
    // number.
    QObject::connect(&inspector, &ORWallsInspector::wallsEdited, [&] { ++edits; });
    inspector.toolButton(BriskenWallEditor::InstrumentSelect)->click();
    editor.setSelectedWalls({thin});
    EXPECT_EQ(inspector.absorptionField()->text(), "20.00");
    EXPECT_EQ(inspector.reflectionField()->text(), "30");
    EXPECT_EQ(inspector.chosenTag(), 0); // no material has these values: the custom entry
    EXPECT_TRUE(inspector.savePresetButton()->isVisible());

    // Brick's values (4.01, 0.32) pick Brick and hide Save preset.
    typeInto(inspector.absorptionField(), "32.08");
    // The fields apply one after the other: 32.08 / 8 = 4.01 is stored first, and only with 32
    // percent as 0.32 do both values belong to Brick.
    typeInto(inspector.reflectionField(), "32");
    EXPECT_EQ(inspector.chosenTag(), 3);
    EXPECT_EQ(thin->material(), 3);
    EXPECT_EQ(inspector.materialsButton()->text(), "Brick");
    EXPECT_FALSE(inspector.savePresetButton()->isVisible());
    EXPECT_GT(edits, 0);

    // Custom values saved as a preset: the proposal is "Custom material", the row is then chosen.
    typeInto(inspector.absorptionField(), "12");
    typeInto(inspector.reflectionField(), "55");
    // Values that no longer fit Brick take the wall back to material 0, and 12 is stored as 12 / 8
    // = 1.5.
    EXPECT_EQ(thin->material(), 0);
    EXPECT_DOUBLE_EQ(thin->absorption(), 1.5);
    ASSERT_TRUE(inspector.savePresetButton()->isVisible());
    QString proposed;
    // Stands in for the name dialog: it notes the proposal, puts another name in its place and
    // accepts by returning true.
    inspector.askPresetName = [&](const QString& proposal, QString& name) {
        proposed = proposal;
        name = "Thin partition";
        return true;
    };
    inspector.savePresetButton()->click();
    EXPECT_EQ(proposed, "Custom material");
    EXPECT_EQ(inspector.materialsButton()->text(), "Thin partition");
    EXPECT_FALSE(inspector.savePresetButton()->isVisible());
    // Saving writes the file at once, to the path given in the fixture.
    EXPECT_TRUE(QFile::exists(folder.filePath("WallMaterialPresets.json")));

    // The same values again are refused as a duplicate.
    QStringList asked;
    // Notes each question and answers 0, so no dialog stops the test.
    inspector.ask = [&](const QString& message, const QString&, const QStringList&) {
        asked.append(message);
        return 0;
    };
    // The button is hidden by now because the values match the saved preset. click() still reaches
    // an enabled button that is hidden, so the duplicate check runs.
    inspector.savePresetButton()->click();
    EXPECT_EQ(asked, QStringList {"Saving duplicate"});

    // A door preset never shows for walls.
    inspector.presets()->addPreset(ORMaterialPreset::create("Door only", BriskenWall::TypeDoor, 1, 0.1), BriskenWall::TypeDoor);
    inspector.toolButton(BriskenWallEditor::InstrumentWall)->click();
    QStringList titles;
    // The menu is read after the wall tool has been picked, so its entries are those for walls.
    for (QAction* a : inspector.materialsMenu()->actions())
        titles.append(a->text());
    EXPECT_TRUE(titles.contains("Thin partition"));
    EXPECT_FALSE(titles.contains("Door only"));
    EXPECT_TRUE(titles.contains("Custom wall"));
}

TEST_F(WallsInspector, PlanExportRunsBehindASheetAndReportsAFailedWrite)
{
    QImage plan(200, 100, QImage::Format_RGB32);
    plan.fill(Qt::lightGray);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
    // With a scale other than 1, the size check below shows that the export keeps the plan's 200 x
    // 100 pixels whatever the scale.
    zone->setScale(0.4);
    struct Case {
        QString path;
        bool ok;
    };
    // The second path lies in a folder that does not exist, so writing there has to fail.
    const Case cases[] = {
        {folder.filePath("plan.png"), true},
        {folder.filePath("no such folder/plan.png"), false},
    };
    for (const Case& c : cases) {
        // Created anew for each case, so an alert from one export is not counted for the next.
        planning_editor_test::ScriptedAlerts alerts;
        // ok starts as the opposite of what is expected, so it can only pass once the signal has
        // set it.
        bool done = false, ok = !c.ok;
        bool sheetGoneFirst = false;
        // Looks at the sheet at the very moment the signal arrives, since by the time the wait
        // returns it could have gone anyway. The connection is kept because the handler refers to
        // variables of this round and must not outlive it.
        const auto connection = QObject::connect(&inspector, &ORWallsInspector::exportFinished, &inspector, [&](bool success, const QString&) {
            done = true;
            ok = success;
            sheetGoneFirst = !inspector.exportProgressSheet() || !inspector.exportProgressSheet()->isVisible();
        });
        // Takes the place of the file dialog; the suggested name is the zone's name with .png
        // added.
        inspector.chooseExportPath = [&](const QString& suggested) {
            EXPECT_EQ(suggested, QStringLiteral("Ground floor.png"));
            return c.path;
        };
        QTest::mouseClick(inspector.exportButton(), Qt::LeftButton);
        // The sheet has to be there as soon as the click returns, while the export is still
        // unfinished.
        ORProgressSheet* sheet = inspector.exportProgressSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->labelTitle()->text(), QStringLiteral("Ground floor"));
        EXPECT_EQ(sheet->labelDescription()->text(), QStringLiteral("Saving Ground floor"));
        // isHidden tells that the button itself was hidden, whatever the state of the sheet around
        // it.
        EXPECT_TRUE(sheet->buttonCancel()->isHidden());
        // Runs the event loop until the export reports back and returns at once when it does; ten
        // minutes is only the upper limit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10 * 60 * 1000));
        QObject::disconnect(connection);
        EXPECT_TRUE(sheetGoneFirst);
        EXPECT_EQ(ok, c.ok) << c.path.toStdString();
        // A successful export is silent. A failed one raises a single alert, which has to name the
        // path.
        EXPECT_EQ(alerts->shownAlerts().size(), c.ok ? 0u : 1u);
        if (c.ok)
            EXPECT_EQ(QImage(c.path).size(), QSize(200, 100));
        else
            EXPECT_TRUE(alerts->shownAlerts().front().messageText.contains(c.path));
    }
}

TEST_F(WallsInspector, BendSliderDragIsOneUndoStep)
{
    inspector.toolButton(BriskenWallEditor::InstrumentSelect)->click();
    editor.setSelectedWalls({thin});
    // The wall is made the edited one as well as the selected one, which the bend controls work
    // on.
    editor.setCurrentEditedWall(thin);
    ASSERT_TRUE(inspector.bendGroup()->isVisible());
    const qint64 before = zone->undoPosition();
    QSlider* slider = inspector.bendSlider();
    // setSliderDown sends the same pressed and released signals as the mouse, so the values set in
    // between count as one drag.
    slider->setSliderDown(true);
    for (int v : {5, 12, 20, 30})
        slider->setValue(v);
    EXPECT_DOUBLE_EQ(thin->curveAngle(), 30); // bends while dragging
    slider->setSliderDown(false);             // the release closes the step
    // Four values went through the slider, yet the position moves by one, so a single undo takes
    // the wall from 30 back to 0.
    EXPECT_EQ(zone->undoPosition(), before + 1);
    EXPECT_EQ(inspector.lengthField()->isEnabled(), false); // a bent wall's length is not typed
    inspector.undoButton()->click();
    const auto walls = zone->walls().value_or(BriskenSurveyZone::WallList {});
    ASSERT_EQ(walls.size(), 2);
    EXPECT_DOUBLE_EQ(walls[0]->curveAngle(), 0);
}

TEST_F(WallsInspector, ABendThatLaysAWallOnAnotherMergesThemInTheSameUndoStep)
{
    // A second wall between the same two points, already bent the way the slider and the spin
    // box will bend the first: once they coincide only one of them may stay.
    const struct {
        const char* control;
        double twinAngle;
        // When set, the twin runs from the first wall's end to its start. Its bend then has the
        // opposite sign for the same curve.
        bool reversed;
    } cases[] = { { "slider", 30, false }, { "spin box", -45, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        auto twin = makeWall({0, 0}, {1, 0}, 0.10);
        // The twin is given the first wall's own ends, so only the bend keeps the two apart.
        twin->setStart(c.reversed ? thin->end() : thin->start());
        twin->setEnd(c.reversed ? thin->start() : thin->end());
        twin->setCurveAngle(c.twinAngle);
        // Straightens the wall again after the round before, so each case starts without a match.
        thin->setCurveAngle(0);
        zone->setWalls(BriskenSurveyZone::WallList {thin, thick, twin});
        inspector.toolButton(BriskenWallEditor::InstrumentSelect)->click();
        editor.setSelectedWalls({thin});
        editor.setCurrentEditedWall(thin);
        // Read after the setup, so that only the bend and the merge count towards the step.
        const qint64 before = zone->undoPosition();
        // For the reversed twin at -45 the first wall has to reach +45; for the one in the same
        // direction both are 30.
        const int target = int(c.reversed ? -c.twinAngle : c.twinAngle);
        if (std::string(c.control) == "slider") {
            QSlider* slider = inspector.bendSlider();
            slider->setFocus();
            slider->setSliderDown(true);
            slider->setValue(target);
            slider->setSliderDown(false);
        } else {
            // The field beside the slider, in the bend row.
            QSpinBox* spin = inspector.bendSlider()->parentWidget()->findChild<QSpinBox*>();
            ASSERT_NE(spin, nullptr);
            spin->setFocus();
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(target));
            QTest::keyClick(spin, Qt::Key_Return);
        }
        auto walls = zone->walls().value_or(BriskenSurveyZone::WallList {});
        EXPECT_EQ(walls.size(), 2);
        // The wall being edited is the one that stays, so the selection does not point to a wall
        // that has left the zone.
        EXPECT_TRUE(walls.contains(thin));
        EXPECT_FALSE(walls.contains(twin));
        EXPECT_DOUBLE_EQ(thin->curveAngle(), target);
        EXPECT_EQ(zone->undoPosition(), before + 1) << "bend and merge are one step";
        inspector.undoButton()->click();
        walls = zone->walls().value_or(BriskenSurveyZone::WallList {});
        // One undo brings back all three walls, so the merge was taken back along with the bend.
        EXPECT_EQ(walls.size(), 3);
        zone->setWalls(BriskenSurveyZone::WallList {thin, thick});
    }
}

TEST_F(WallsInspector, TheValuesHelpButtonShowsOnlyWithAWebAddressSet)
{
    // These settings are shared beyond the fixture, which is why the key is removed again at the
    // end.
    auto& defaults = BriskenDefaults::standard();
    const struct {
        const char* address; // nullptr: no setting
        bool shown;
    } cases[] = {
        { nullptr, false },
        { "", false },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { "https://help.example.org/walls", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address ? c.address : "(none)");
        if (c.address)
            defaults.setValue(ORWallsInspector::kHelpAddressKey, QString::fromLatin1(c.address));
        else
            defaults.remove(ORWallsInspector::kHelpAddressKey);
        // From the second round on the wall tool is already in use. Going through the select tool
        // makes picking it a real change, so the inspector takes in the new setting.
        inspector.toolButton(BriskenWallEditor::InstrumentSelect)->click();
        inspector.toolButton(BriskenWallEditor::InstrumentWall)->click();
        // A button inside a hidden group is never visible, so without this the cases that expect
        // no button would prove nothing.
        ASSERT_TRUE(inspector.inspectorGroup()->isVisible());
        EXPECT_EQ(inspector.valuesHelpButton()->isVisible(), c.shown);
    }
    defaults.remove(ORWallsInspector::kHelpAddressKey);
}

TEST_F(WallsInspector, ToolTipsNameEachToolWithTheKeysThatPickItOnThePlan)
{
    struct Case {
        quint64 instrument;
        const char* tip;
    };
    // The expected text holds the tool's name and its key together, so changing either one in the
    // interface means changing it here.
    const Case cases[] = {
        {BriskenWallEditor::InstrumentSelect, "Manage objects (Ctrl+1)"},
        {BriskenWallEditor::InstrumentWall, "Walls (Ctrl+2)"},
        {BriskenWallEditor::InstrumentWallRectangle, "Wall rect (Ctrl+3)"},
        {BriskenWallEditor::InstrumentWindow, "Windows (Ctrl+4)"},
        {BriskenWallEditor::InstrumentDoor, "Doors (Ctrl+5)"},
        {BriskenWallEditor::InstrumentRack, "Rack (Ctrl+6)"},
        {BriskenWallEditor::InstrumentRuler, "Ruller (Ctrl+7)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inspector.toolButton(c.instrument)->toolTip(), QString::fromUtf8(c.tip)) << c.instrument;
    EXPECT_EQ(inspector.undoButton()->toolTip(), QStringLiteral("Undo (Ctrl+Z)"));
    EXPECT_EQ(inspector.exportButton()->toolTip(), QStringLiteral("Export"));
}

// The tools are flat buttons: no bezel, the tool in use filled in the selection colour.
TEST_F(WallsInspector, TheToolInUseIsFilledAndTheOthersStayFlat)
{
    // The window has to be on screen before its buttons are clicked and their pictures compared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
    auto* wall = qobject_cast<ORFlatButton*>(inspector.toolButton(BriskenWallEditor::InstrumentWall));
    auto* door = qobject_cast<ORFlatButton*>(inspector.toolButton(BriskenWallEditor::InstrumentDoor));
    // The cast gives null for any other kind of button, and both pointers are used from here on.
    ASSERT_TRUE(wall && door);
    QTest::mouseClick(wall, Qt::LeftButton);
    ASSERT_TRUE(wall->isChecked());
    ASSERT_FALSE(door->isChecked());
    // Beside the icon, inside the rounded corners.
    const QPoint edge(3, wall->height() / 2);
    const QImage chosen = wall->grab().toImage();
    const QImage other = door->grab().toImage();
    // Both pictures are read at the same point, so the difference comes from the fill and not from
    // the place.
    EXPECT_NE(chosen.pixelColor(edge), other.pixelColor(edge));
    // The second argument says whether the tool is in use: true gives the pressed colour, false a
    // colour with alpha 0.
    EXPECT_EQ(wall->fillFor(false, true), wall->pressedBackgroundColor);
    EXPECT_EQ(door->fillFor(false, false).alpha(), 0) << "a tool not in use is drawn without a fill";
}
