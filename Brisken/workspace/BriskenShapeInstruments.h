#pragma once

#include "support/BriskenEditCommands.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class BriskenWorkspaceHost;
class ORShapeEditor;
class QKeyEvent;
class QLabel;
class QToolButton;

// The workspace's side of shape editing: the crop header that replaces the main header while
// the heat-map area or the cut-outs of a floor slab are edited on the canvas, with the
// instrument buttons and Apply, Reset, Cancel, Undo and Redo, and the state of the toolbar while
// an instrument is on.
class BriskenShapeInstruments : public QObject {
    Q_OBJECT
public:
    explicit BriskenShapeInstruments(BriskenWorkspaceHost& workspace);
    ~BriskenShapeInstruments() override;

    // The crop header, to be placed under the main header (hidden until editing starts).
    QWidget* header() const { return viewHeaderCrop; }
    bool isShapeEditing() const;

    // Starts editing the active zone's heat-map area, or the cut-outs of its floor slab.
    void beginCropPathEditing();
    void editCutoutForFloor();

    void onButtonShapeInstrumentSelect();
    void onButtonShapeInstrumentDraw();
    void onButtonShapeInstrumentRect();
    void onButtonShapeInstrumentApply();
    void onButtonShapeInstrumentReset();
    void onButtonShapeInstrumentCancel();
    void onButtonShapeInstrumentUndo();
    void onButtonShapeInstrumentRedo();
    // The Edit menu while a shape is edited: Undo and Redo step through the shapes' history, Copy
    // takes the selected shape and Paste puts it under the pointer; nothing else acts.
    bool canPerformEditCommand(BriskenEditCommand command) const;
    void performEditCommand(BriskenEditCommand command);

    // Leaving the zone while editing: a changed edit is applied or discarded as the user chooses,
    // or kept together with the zone (false); an unchanged one simply ends.
    bool canCloseCurrentZone();
    // The keys of shape editing (Escape, undo, redo, copy, paste, duplicate); true when taken.
    bool handleKey(QKeyEvent& event);
    // Leaves editing without asking (the workspace is bound to another project); the shapes stay
    // as they are.
    void end();

    QPointer<QWidget> viewHeaderCrop;
    QPointer<QToolButton> buttonCropSelect;
    QPointer<QToolButton> buttonCropDraw;
    QPointer<QToolButton> buttonCropRect;
    QPointer<QToolButton> buttonCropApply;
    QPointer<QToolButton> buttonCropReset;
    QPointer<QToolButton> buttonCropCancel;
    QPointer<QToolButton> buttonCropUndo;
    QPointer<QToolButton> buttonCropRedo;
    QPointer<QLabel> labelShapeEdit;

private:
    ORShapeEditor& editor() const;
    void shapeInstrumentsChanged(quint64 instrument);
    void shapeChanged();
    void updateCropUndoRedoButtons();
    void showCropHeader(bool shown);

    BriskenWorkspaceHost& workspace_;
};
