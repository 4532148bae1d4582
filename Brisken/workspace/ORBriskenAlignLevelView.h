#pragma once

#include "mapcanvas/BriskenMapTileCache.h"
#include "mapcanvas/ORBriskenZoneView.h"
#include "model/BriskenAtomicProperty.h"
#include "support/BriskenEditCommands.h"
#include "utilities/BriskenUndoHistory.h"

#include <QPointF>
#include <QRectF>

#include <memory>

class BriskenSurveyZone;
class ORBriskenAlignLevelView;

// Told whenever undo or redo of the alignment view may have become possible or impossible.
class ORBriskenAlignLevelViewDelegate {
public:
    virtual ~ORBriskenAlignLevelViewDelegate() = default;
    virtual void alignLevelViewUndoRedoStateChanged(ORBriskenAlignLevelView* view) = 0;
};

// The canvas on which one level of a building (the aligning level) is moved over the level below
// it (the base level, this canvas's active zone) until the two plans line up. The offset is where
// the aligning level's top-left corner lies on the base level, in metres, y downwards; the two
// maps always overlap by at least a metre. Drags, arrow keys and the align commands each end in
// one recorded step of the view's own history (at most 1000 steps).
//
// Both maps are painted from pixmaps scaled to the zoom and kept until it changes: the base map
// by the canvas, the aligning one (with its walls drawn in) by a tile cache of its own, painted
// translucent at the offset. A drag step therefore copies pixmaps and nothing is rendered again.
class ORBriskenAlignLevelView : public ORBriskenZoneView, public BriskenEditTarget, public BriskenUndoable {
    Q_OBJECT
public:
    static constexpr double arrowStep = 0.05;       // metres
    static constexpr double shiftArrowStep = 0.5;   // metres
    static constexpr double minimumOverlap = 1.0;   // metres
    static constexpr int undoLimit = 1000;

    explicit ORBriskenAlignLevelView(QWidget* parent = nullptr);
    ~ORBriskenAlignLevelView() override;

    std::shared_ptr<BriskenSurveyZone> aligningZone() const { return aligningZone_; }
    void setAligningZone(std::shared_ptr<BriskenSurveyZone> zone);

    // The offset, read or set without clamping or history: the owner sets the stored offset
    // before the user starts and reads the result on Apply.
    QPointF alignPoint() const { return alignPoint_.get(); }
    void setAlignPoint(const QPointF& metres);

    // The canvas's switches; both also refresh the aligning level's picture.
    void setIsShowMap(bool show);
    void setIsShowWalls(bool show);

    void setAlignUndoRedoDelegate(ORBriskenAlignLevelViewDelegate* delegate) { delegate_ = delegate; }

    // Ends an arrow-key movement without recording it and starts an empty history. Before the
    // first reset there is no history: moves are not recorded and undo is unavailable.
    void resetAlignUndoHistory();
    bool canUndoAlign() const { return history_.canUndo(); }
    bool canRedoAlign() const { return history_.canRedo(); }
    int undoStepCount() const { return int(history_.position()); }
    void undoAlign();
    void redoAlign();
    bool canUndo() const override { return canUndoAlign(); }
    bool canRedo() const override { return canRedoAlign(); }
    void undo() override { undoAlign(); }
    void redo() override { redoAlign(); }
    // The Edit menu's Undo and Redo step through the offsets; nothing else acts here.
    bool canPerformEditCommand(BriskenEditCommand command) const override;
    void performEditCommand(BriskenEditCommand command) override;

    // One recorded step each; the other coordinate stays.
    void alignLeft();
    void alignRight();
    void alignTop();
    void alignBottom();
    void alignHorizontally();
    void alignVertically();

    // The recorded move every user action ends in (both offsets are clamped first; equal ones
    // record nothing).
    void moveAlignPointToPoint(const QPointF& to, const QPointF& from);
    // Keeps at least minimumOverlap of the two maps on each axis; when the bounds cross, the
    // upper one wins.
    QPointF validatedPointFromPoint(const QPointF& metres) const;

    // Fits both levels in the view.
    void zoomShowAll() override;

    // Where the aligning map lies, and the two level titles, in view points; empty when hidden.
    QRectF aligningMapFrame() const;
    QRectF baseLabelFrame() const;
    QRectF aligningLabelFrame() const;
    bool isDragging() const { return dragging_; }
    bool isKeyboardAligning() const { return keyboardAligning_; }
    const BriskenMapTileCache& aligningTiles() const { return aligningTiles_; }

protected:
    void paintContent(QPainter& painter, const QRectF& exposed) override;
    bool drawsMapImage() const override { return isShowMap(); }
    void mapLayoutChanged() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QSizeF baseSize() const;
    QSizeF aligningSize() const;
    // Sets a clamped offset without recording it; nothing when it is the current one.
    void applyAlignPoint(const QPointF& metres);
    // Restores an offset from the history (back: undo), recording the current one for the way back.
    void restoreAlignPoint(bool back);
    void finishKeyboardMovement();
    void relayout();
    void refreshAlignedPicture();
    void tellDelegate();
    QRectF labelFrame(const QString& title, const QRectF& anchor) const;
    void paintLabel(QPainter& painter, const QRectF& frame, const QString& title) const;

    std::shared_ptr<BriskenSurveyZone> aligningZone_;
    BriskenAtomicProperty<QPointF> alignPoint_;
    ORBriskenAlignLevelViewDelegate* delegate_ = nullptr;
    BriskenMapTileCache aligningTiles_;
    bool dragging_ = false;
    QPointF lastMousePoint_;
    QPointF dragStartOffset_;
    bool keyboardAligning_ = false;
    QPointF keyboardStartOffset_;
    bool historyActive_ = false;
    BriskenUndoHistory<QPointF> history_ {undoLimit};
};
