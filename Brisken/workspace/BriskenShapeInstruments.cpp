/*
 * Runs an editing session for the heat-map area or the floor cut-outs: the header row of tools,
 * the keys, undo and redo, and the ways a session ends. The canvas's shape editor owns the shapes
 * and the current instrument, and an instrument other than Off is what counts as an open session.
 * Buttons, canvas handlers and keys call into the editor, which answers with signals. The
 * instrument signal then brings the header, the document's editing state, the heat map and the
 * outside controls into line, while the shape signal marks the survey changed. Code that ends a
 * session therefore reads what it needs from the editor before switching the instrument Off.
 */
#include "BriskenShapeInstruments.h"

#include "BriskenWorkspaceDocument.h"

#include "BriskenWorkspaceCanvas.h"
#include "BriskenWorkspaceHost.h"
#include "BriskenZoneCommands.h"
#include "controls/ORButton.h"
#include "heatmapviews/ORShapeEditor.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "utilities/BriskenLocalization.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// The button belongs to `parent` through Qt's ownership. `name` becomes its object name and is
// read as Latin-1, whereas `text` may hold any character, such as the undo and redo arrows.
QToolButton* shapeHeaderButton(QWidget* parent, const char* name, const QString& text, bool checkable)
{
    auto* button = new ORFlatButton(parent);
    button->setToolGroupColours();
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setCheckable(checkable);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

// The canvas must already exist, because its editor and tools are wired up here. Both this object
// and the header are children of the workspace widget, which deletes them. `workspace_` is a
// reference, so the host has to outlive every call made here.
BriskenShapeInstruments::BriskenShapeInstruments(BriskenWorkspaceHost& workspace)
    : QObject(&workspace.workspaceWidget())
    , workspace_(workspace)
{
    viewHeaderCrop = new QWidget(&workspace.workspaceWidget());
    viewHeaderCrop->setObjectName(QStringLiteral("viewHeaderCrop"));
    auto* row = new QHBoxLayout(viewHeaderCrop);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    labelShapeEdit = new QLabel(viewHeaderCrop);
    labelShapeEdit->setObjectName(QStringLiteral("labelShapeEdit"));
    QFont bold = labelShapeEdit->font();
    bold.setBold(true);
    labelShapeEdit->setFont(bold);
    row->addWidget(labelShapeEdit);
    row->addSpacing(12);
    // The three instrument buttons are checkable. Their checked state is written from the editor's
    // instrument in shapeInstrumentsChanged, so a tool switched by code shows as well as one that
    // was clicked.
    buttonCropSelect = shapeHeaderButton(viewHeaderCrop, "buttonCropSelect", localized("Button_ShapeSelect", "Select"), true);
    buttonCropDraw = shapeHeaderButton(viewHeaderCrop, "buttonCropDraw", localized("Button_ShapeDraw", "Draw"), true);
    buttonCropRect = shapeHeaderButton(viewHeaderCrop, "buttonCropRect", localized("Button_ShapeRectangle", "Rectangle"), true);
    row->addWidget(buttonCropSelect);
    row->addWidget(buttonCropDraw);
    row->addWidget(buttonCropRect);
    row->addSpacing(12);
    buttonCropUndo = shapeHeaderButton(viewHeaderCrop, "buttonCropUndo", QStringLiteral("↶"), false);
    buttonCropRedo = shapeHeaderButton(viewHeaderCrop, "buttonCropRedo", QStringLiteral("↷"), false);
    buttonCropSelect->setToolTip(localized("ToolTip_MoveArea", "Move"));
    buttonCropDraw->setToolTip(localized("ToolTip_DrawCustomArea", "Draw custom area"));
    buttonCropRect->setToolTip(localized("ToolTip_DrawRectangularArea", "Draw rectangular area"));
    buttonCropUndo->setToolTip(localized("MENU_ITEM_UNDO", "Undo"));
    buttonCropRedo->setToolTip(localized("MENU_ITEM_REDO", "Redo"));
    row->addWidget(buttonCropUndo);
    row->addWidget(buttonCropRedo);
    row->addStretch(1);
    buttonCropReset = shapeHeaderButton(viewHeaderCrop, "buttonCropReset", localized("Predictive_Button_ResetEditingLayout", "Reset"), false);
    buttonCropCancel = shapeHeaderButton(viewHeaderCrop, "buttonCropCancel", localized("Reporter_Button_Cancel", "Cancel"), false);
    buttonCropApply = shapeHeaderButton(viewHeaderCrop, "buttonCropApply", localized("CROP_AREA_APPLY_BUTTON_TITLE", "Apply"), false);
    row->addWidget(buttonCropReset);
    row->addWidget(buttonCropCancel);
    row->addWidget(buttonCropApply);
    // Hidden until an instrument other than Off is announced; showCropHeader then swaps it with
    // the main header.
    viewHeaderCrop->hide();

    connect(buttonCropSelect, &QToolButton::clicked, this, &BriskenShapeInstruments::onButtonShapeInstrumentSelect);
    connect(buttonCropDraw, &QToolButton::clicked, this, &BriskenShapeInstruments::onButtonShapeInstrumentDraw);
    connect(buttonCropRect, &QToolButton::clicked, this, &BriskenShapeInstruments::onButtonShapeInstrumentRect);
    connect(buttonCropApply, &QToolButton::clicked, this, &BriskenShapeInstruments::onButtonShapeInstrumentApply);
    connect(buttonCropReset, &QToolButton::clicked, this, &BriskenShapeInstruments::onButtonShapeInstrumentReset);
    connect(buttonCropCancel, &QToolButton::clicked, this, &BriskenShapeInstruments::onButtonShapeInstrumentCancel);
    connect(buttonCropUndo, &QToolButton::clicked, this, &BriskenShapeInstruments::onButtonShapeInstrumentUndo);
    connect(buttonCropRedo, &QToolButton::clicked, this, &BriskenShapeInstruments::onButtonShapeInstrumentRedo);

    ORShapeEditor& shapes = editor();
    connect(&shapes, &ORShapeEditor::shapeInstrumentsChanged, this, &BriskenShapeInstruments::shapeInstrumentsChanged);
    connect(&shapes, &ORShapeEditor::shapeChanged, this, &BriskenShapeInstruments::shapeChanged);
    // Goes straight to the buttons and not through shapeChanged: a change of the undo state alone
    // does not mark the survey changed.
    connect(&shapes, &ORShapeEditor::shapeInstrumentsUndoStateChanged, this, &BriskenShapeInstruments::updateCropUndoRedoButtons);
    // The shape tools hand their keys here.
    auto keys = [this](QKeyEvent& event) { return handleKey(event); };
    // Both edit tools share one handler, so the keys act alike for the area and the cut-outs. The
    // handlers capture `this`, so they are valid only as long as this object lives.
    workspace_.canvas()->shapeEditTool().keys = keys;
    workspace_.canvas()->cutoutEditTool().keys = keys;
    workspace_.canvas()->beginCropPathEditingHandler = [this] { beginCropPathEditing(); };
    workspace_.canvas()->editCutoutHandler = [this] { editCutoutForFloor(); };
}

BriskenShapeInstruments::~BriskenShapeInstruments() = default;

ORShapeEditor& BriskenShapeInstruments::editor() const
{
    return workspace_.canvas()->shapeEditor();
}

bool BriskenShapeInstruments::isShapeEditing() const
{
    return editor().shapeInstrument() != ORShapeEditor::Off;
}

void BriskenShapeInstruments::beginCropPathEditing()
{
    // A second start during a session is ignored, so the shapes being edited and their backup are
    // left alone.
    if (!workspace_.document().activeZone() || isShapeEditing())
        return;
    // The plan shows through while its area is drawn.
    workspace_.canvas()->setShowHeatmap(false);
    editor().beginCropPathEditing();
    // The editor may decline to start. The heat map is then shown again here; after a real start
    // it returns when shapeInstrumentsChanged sees Off.
    if (!isShapeEditing())
        workspace_.canvas()->setShowHeatmap(true);
}

void BriskenShapeInstruments::editCutoutForFloor()
{
    const auto zone = workspace_.document().activeZone();
    // Cut-outs belong to a floor, so a zone without one has nothing to edit.
    if (!zone || !zone->floor() || isShapeEditing())
        return;
    // The build under way reads the cut-outs about to be edited.
    workspace_.document().cancel();
    // The slab is the item worked on: its cut-outs show until another item is chosen.
    workspace_.document().setSlabSelected(true);
    workspace_.canvas()->setShowHeatmap(false);
    editor().beginCutoutEditing();
    if (!isShapeEditing())
        workspace_.canvas()->setShowHeatmap(true);
}

void BriskenShapeInstruments::onButtonShapeInstrumentSelect() { editor().setShapeInstrument(ORShapeEditor::Select); }
void BriskenShapeInstruments::onButtonShapeInstrumentDraw() { editor().setShapeInstrument(ORShapeEditor::Draw); }
void BriskenShapeInstruments::onButtonShapeInstrumentRect() { editor().setShapeInstrument(ORShapeEditor::Rectangle); }

void BriskenShapeInstruments::onButtonShapeInstrumentApply()
{
    // Read before the switch to Off, after which isShapeEditing() is false and the work below
    // would be skipped.
    const bool wasEditing = isShapeEditing();
    editor().setShapeInstrument(ORShapeEditor::Off);
    if (!wasEditing)
        return;
    // A planning heat map was computed for the old area and slabs.
    const auto snapshot = workspace_.document().activeSnapshot();
    // The stale calculations are dropped before the document hears of the new inputs, so nothing
    // that answers the news works from them. Snapshots that are not predictive skip the reset but
    // are still announced.
    if (snapshot && snapshot->isPredictive())
        if (const auto zone = snapshot->parentZone())
            if (const auto building = zone->parentBuilding())
                building->resetBuildingCalculations();
    workspace_.document().heatmapInputsChanged(BriskenHeatmapInput::Cutouts);
}

void BriskenShapeInstruments::onButtonShapeInstrumentReset()
{
    // During a session Reset empties the shape list but keeps the editor open with Select, so the
    // result can still be applied or cancelled.
    if (isShapeEditing()) {
        editor().cancelDrawShape();
        editor().removeAllShapes();
        editor().setShapeInstrument(ORShapeEditor::Select);
    } else if (const auto zone = workspace_.document().activeZone()) {
        // Without an editor open the whole map becomes the heat-map area again.
        zone->setCropPaths(std::nullopt);
        workspace_.canvas()->layout();
    }
    shapeChanged();
}

void BriskenShapeInstruments::onButtonShapeInstrumentCancel()
{
    const bool wasEditing = isShapeEditing();
    // The unfinished polygon goes first, so that it plays no part in the comparison that follows.
    // The comparison in turn must come before the backup is restored, since afterwards there is no
    // difference left to find.
    editor().cancelDrawShape();
    // Only a real change back marks the project changed.
    const bool changed = editor().editedShapesChanged();
    editor().restoreBackupShape();
    editor().setShapeInstrument(ORShapeEditor::Off);
    if (wasEditing && changed)
        shapeChanged();
}

void BriskenShapeInstruments::onButtonShapeInstrumentUndo()
{
    if (!isShapeEditing())
        return;
    // Undo in the middle of a drag takes back that drag only.
    if (editor().cancelShapeDrag()) {
        updateCropUndoRedoButtons();
        return;
    }
    editor().cancelDrawShape();
    editor().undoShape();
    shapeChanged();
}

void BriskenShapeInstruments::onButtonShapeInstrumentRedo()
{
    // Redo waits for the drag to end, the same condition canPerformEditCommand uses.
    if (!isShapeEditing() || editor().isDraggingShape())
        return;
    editor().cancelDrawShape();
    editor().redoShape();
    shapeChanged();
}

bool BriskenShapeInstruments::canPerformEditCommand(BriskenEditCommand command) const
{
    if (!isShapeEditing())
        return false;
    switch (command) {
    // A drag can be undone even with an empty history: false || true enables Undo. Once the drag
    // is cancelled both sides are false and the button goes grey.
    case BriskenEditCommand::Undo: return editor().canUndoShape() || editor().isDraggingShape();
    case BriskenEditCommand::Redo: return editor().canRedoShape() && !editor().isDraggingShape();
    case BriskenEditCommand::Copy: return bool(editor().activeShape());
    case BriskenEditCommand::Paste: return bool(editor().shapeToCopy());
    default: return false;
    }
}

void BriskenShapeInstruments::performEditCommand(BriskenEditCommand command)
{
    // Asked again here, so a command sent from a menu whose state is out of date does nothing.
    if (!canPerformEditCommand(command))
        return;
    switch (command) {
    case BriskenEditCommand::Undo: onButtonShapeInstrumentUndo(); break;
    case BriskenEditCommand::Redo: onButtonShapeInstrumentRedo(); break;
    case BriskenEditCommand::Copy: editor().copyShape(); break;
    case BriskenEditCommand::Paste: editor().pasteShape(); break;
    default: break;
    }
}

// True lets the caller leave the zone, with the session closed; false means the user chose to stay
// and the session remains open. The question appears only when the shapes differ from those at the
// start.
bool BriskenShapeInstruments::canCloseCurrentZone()
{
    if (!isShapeEditing())
        return true;
    // A polygon left half drawn is no part of the edit.
    editor().cancelDrawShape();
    if (editor().editedShapesChanged()) {
        const QString message = editor().isEditingFloorCutouts()
                                    ? localized("Alert_ExitFloorCutouts", "Do you want to apply changes to the Cutout Editing?")
                                    : localized("CLOSE_CROP_AREA_ALERT_TITLE", "Do you want to apply changes to the Heatmap Area?");
        using Answer = BriskenZoneCommands::LeaveEditAnswer;
        switch (BriskenZoneCommands::askApplyLeftEdit(message)) {
        case Answer::Apply: onButtonShapeInstrumentApply(); return true;
        case Answer::Discard: onButtonShapeInstrumentCancel(); return true;
        // The session stays as it was, except that a half-drawn polygon has already been dropped.
        case Answer::Cancel: return false;
        }
    }
    // Nothing changed: the editor closes, and the heat map made for these shapes stays valid.
    editor().setShapeInstrument(ORShapeEditor::Off);
    return true;
}

// Closes the session without a question. Unlike Cancel it restores no backup, and unlike Apply it
// does not reset calculations or announce new heat-map inputs.
void BriskenShapeInstruments::end()
{
    if (isShapeEditing())
        editor().setShapeInstrument(ORShapeEditor::Off);
}

void BriskenShapeInstruments::shapeChanged()
{
    // Set on each edit, so the survey counts as changed while the session is still open, before
    // Apply.
    workspace_.document().setIsSurveyHasChanges(true);
    updateCropUndoRedoButtons();
}

void BriskenShapeInstruments::updateCropUndoRedoButtons()
{
    // Uses the same test as performEditCommand, so a button is enabled exactly when its command
    // would run. Outside a session both are disabled.
    buttonCropUndo->setEnabled(canPerformEditCommand(BriskenEditCommand::Undo));
    buttonCropRedo->setEnabled(canPerformEditCommand(BriskenEditCommand::Redo));
    workspace_.document().editStateChanged();
}

// The two headers take turns in one place. With a project, `shown` true gives the crop header and
// false the main one; with an empty project both are hidden.
void BriskenShapeInstruments::showCropHeader(bool shown)
{
    viewHeaderCrop->setVisible(shown && !workspace_.isProjectEmpty());
    workspace_.widgets().mainHeader->setVisible(!shown && !workspace_.isProjectEmpty());
}

void BriskenShapeInstruments::shapeInstrumentsChanged(quint64 instrument)
{
    const bool off = instrument == ORShapeEditor::Off;
    // The canvas hands its pointer to the shape tool while a shape list is edited.
    const bool cutouts = editor().editedTarget() == ORShapeEditor::Target::FloorCutouts;
    // Off is tested first, so a closed session reports None whatever target the editor still
    // names.
    workspace_.document().setShapeEditing(off       ? BriskenShapeEditing::None
                                          : cutouts ? BriskenShapeEditing::Cutouts
                                                    : BriskenShapeEditing::HeatmapArea);
    // These controls are handed over by the host and may be null. They rest while shapes are
    // edited and come back with Off.
    for (const auto& item : { workspace_.handedControls().editSnapshotItem, workspace_.handedControls().buildHeatmapItem,
                              workspace_.handedControls().editZoneItem })
        if (item)
            item->setEnabled(off);
    // Export also needs a finished heat map.
    workspace_.document().editStateChanged();
    if (off) {
        workspace_.canvas()->setShowHeatmap(true);
        workspace_.canvas()->layout();
    }
    // setChecked does not emit clicked, the signal the buttons are connected to, so this cannot
    // loop back into the editor. With Off, all three end up unchecked.
    buttonCropSelect->setChecked(instrument == ORShapeEditor::Select);
    buttonCropDraw->setChecked(instrument == ORShapeEditor::Draw);
    buttonCropRect->setChecked(instrument == ORShapeEditor::Rectangle);
    labelShapeEdit->setText(editor().isEditingFloorCutouts() ? localized("Text_OverlapCutout", "Overlap Cutout")
                                                             : localized("CROP_HEATMAP_MODE_TITLE", "Crop heatmap area"));
    showCropHeader(!off);
    // The keys and the Edit menu act on the focused view: the shapes take the focus while edited.
    if (!off && workspace_.canvas()->isVisible())
        workspace_.canvas()->setFocus(Qt::OtherFocusReason);
    updateCropUndoRedoButtons();
}

// Returns true when the key was used up. Outside a session every key is declined and left to the
// caller.
bool BriskenShapeInstruments::handleKey(QKeyEvent& event)
{
    if (!isShapeEditing())
        return false;
    auto* key = &event;
    // Escape puts back a shape being dragged, else abandons the polygon being drawn, as a
    // secondary click closes it.
    if (key->key() == Qt::Key_Escape) {
        if (editor().cancelShapeDrag())
            updateCropUndoRedoButtons();
        else
            editor().cancelDrawShape();
        // Escape is used up even when there was nothing to abandon, and it never closes the
        // session.
        return true;
    }
    if (key->matches(QKeySequence::Undo)) {
        onButtonShapeInstrumentUndo();
        // Used up even when no step is left to undo.
        return true;
    }
    if (key->matches(QKeySequence::Redo)) {
        onButtonShapeInstrumentRedo();
        return true;
    }
    if (key->matches(QKeySequence::Copy)) {
        editor().copyShape();
        return true;
    }
    if (key->matches(QKeySequence::Paste)) {
        editor().pasteShape();
        return true;
    }
    // The modifiers must be exactly Control, so Ctrl+Shift+D is not taken. Qt reports the Command
    // key as Control on macOS.
    if (key->key() == Qt::Key_D && key->modifiers() == Qt::ControlModifier) {
        editor().duplicateShape(editor().activeShape());
        return true;
    }
    return false;
}
