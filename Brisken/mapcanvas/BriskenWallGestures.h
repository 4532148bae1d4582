#pragma once

#include "BriskenWallClipboard.h"
#include "BriskenWallEditor.h"
#include "BriskenWallRulerGestures.h"
#include "utilities/BriskenUndoHistory.h"

#include <QByteArray>
#include <functional>
#include <QList>
#include <QPointF>
#include <QString>
#include <Qt>

#include <optional>

class QMimeData;

// One pointer event as the wall editor sees it: the widget turns its mouse events into these, and
// tests script them. Points are view points (the canvas document at the current zoom).
struct BriskenPointerGesture {
    enum Kind { Press, Drag, Move, Release };
    Kind kind = Move;
    QPointF point;
    Qt::KeyboardModifiers modifiers;
    // 2 or more: a double click.
    int clickCount = 1;
};

// One key event: a Qt::Key, the modifiers, and whether the platform repeats a held key.
struct BriskenKeyGesture {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat = false;
};

// The pointer and keyboard editing of walls over a BriskenWallEditor: selecting, frames, end and
// group drags, drawing walls, openings, racks and rectangles, keyboard moves, deletion,
// duplication, pasting and undo; the ruler instrument is handed to BriskenWallRulerGestures and
// the clipboard payload is BriskenWallClipboard's. No widget: the canvas hands events in and
// repaints on the editor's onChanged.
class BriskenWallGestures : public BriskenUndoable {
public:
    explicit BriskenWallGestures(BriskenWallEditor& editor);

    BriskenWallEditor& editor() { return editor_; }
    // The modifier that turns snapping off while held (a setting: Alt or Meta).
    Qt::KeyboardModifier noSnapModifier = Qt::AltModifier;
    // Whether the rulers show metres (keyboard steps are centimetres, else inches).
    bool metric = true;

    // --- events
    void pointer(const BriskenPointerGesture& event);
    // True when the key was used.
    bool keyPress(const BriskenKeyGesture& event);
    // Esc or Ctrl+Z while walls are dragged with the select instrument: they go back to where the
    // drag began, no undo step is left, and the rest of the held gesture does nothing.
    bool cancelDrag();
    void keyRelease(const BriskenKeyGesture& event);
    // The instrument a Ctrl+digit picks in wall mode (1 select, 2 wall, 3 rectangle, 4 window,
    // 5 door, 6 rack, 7 ruler), or none.
    static std::optional<quint64> instrumentForShortcutKey(int key);
    bool isDragged() const { return isDragged_; }

    // --- the segment being drawn
    void cancelDrawWall();
    // Type the current instrument draws; 0 for the instruments that draw nothing.
    quint64 currentWallType() const;

    // --- commands
    void saveUndoState();
    void applyUndoState();
    void finishWallChanging();
    void deleteWalls(const QList<BriskenWallPtr>& walls);
    void deleteCurrentWall();
    void duplicateWalls(const QList<BriskenWallPtr>& walls);
    // Inserts copies of the walls centred on `target` (metres), shrunk into the zone when they
    // would not fit; false when nothing was inserted.
    bool addWallsCopy(const QList<BriskenWallPtr>& walls, const QPointF& target);
    void selectAll();
    bool hasJoinedWalls(const QList<BriskenWallPtr>& walls) const;
    void unjoinWalls(const QList<BriskenWallPtr>& walls);
    void unjoinWallsOnPoint(const BriskenWallPointPtr& point);
    // The active zone's wall history; nothing while walls are dragged.
    bool canUndo() const override;
    bool canRedo() const override;
    void undo() override;
    void redo() override;

    // --- pasting (the payload itself is BriskenWallClipboard's); only a planning project's zone takes walls.
    std::optional<QList<BriskenWallPtr>> wallsToPaste(const QMimeData* data) const;

    // --- the ruler (metres); nothing is measured without a start
    bool rulerEndEdited() const { return ruler_.isEditing(); }
    void cancelRuller();

    // The cursor over a view point, from the same hit zones the pointer acts on.
    enum class Cursor { Default, ResizeNorthWestSouthEast, ResizeNorthEastSouthWest, ResizeEastWest, ResizeNorthSouth,
                        OpenHand, ClosedHand, PointingHand, Ruler, Wall, WallRectangle, Window, Door, Rack };
    Cursor cursorAt(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers, bool buttonHeld) const;

    // The wall under a view point: near a wall point the walls there win, else the topmost.
    BriskenWallPtr hitWallForPoint(const QPointF& viewPoint) const;

private:
    void press(const BriskenPointerGesture& event);
    void drag(const BriskenPointerGesture& event);
    void move(const BriskenPointerGesture& event);
    void release(const BriskenPointerGesture& event);
    void selectPress(const BriskenPointerGesture& event);
    void selectDrag(const BriskenPointerGesture& event);
    void selectRelease(const BriskenPointerGesture& event);
    void hover(const QPointF& p);
    void endDragStep(const QPointF& p, bool noSnap);
    void drawMove(const QPointF& p, bool noSnap);
    void drawRelease(const QPointF& p, bool noSnap);
    void rectangleMove(const QPointF& p, bool noSnap);
    void rectangleRelease(const QPointF& p, bool noSnap);
    bool isClickRelease(const QPointF& p) const;
    bool near(const QPointF& viewPoint, const BriskenWallPointPtr& point) const;
    QPointF dataPoint(const QPointF& viewPoint) const;
    BriskenWallPtr newSegment(const BriskenWallPointPtr& from, const BriskenWallPointPtr& to) const;
    void cutWallsAt(const QList<BriskenWallPtr>& walls, const BriskenWallPointPtr& point);
    void updateFramedWalls();
    QList<BriskenWallPtr> selectedPlusFramed() const;
    void layout();
    // Replaces the zone's walls (undo, redo, a cancelled drag) and selects the same walls again by name.
    void replaceWallsKeepingSelection(const std::function<void()>& replace);
    void stepHistory(bool back);

    BriskenWallEditor& editor_;
    bool isDragged_ = false;
    bool dragCancelled_ = false;
    quint64 resizeSide_ = 0;
    QPointF downWallPoint_;        // plan units
    QPointF downViewPoint_;
    BriskenWallPointPtr lastWallPoint_;
    bool selectionStarted_ = false;
    bool keyMoveOpen_ = false;
    BriskenWallRulerGestures ruler_;
};
