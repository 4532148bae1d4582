#pragma once

#include "BriskenCanvasCursors.h"
#include "BriskenMapCalibration.h"
#include "BriskenPlanDrawing.h"
#include "BriskenPointPreview.h"
#include "BriskenWallGestures.h"
#include "ORBriskenZoneView.h"

#include "support/BriskenEditCommands.h"

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QMimeData;
class ORBriskenMapView;

// Told when undo or redo of the plan drawing may have become possible or impossible (the set-up
// sheet refreshes its buttons).
class BriskenMapViewDrawUndoRedoDelegate {
public:
    virtual ~BriskenMapViewDrawUndoRedoDelegate() = default;
    virtual void mapViewDrawUndoRedoStateChanged(ORBriskenMapView* view) = 0;
};

// The canvas of the new-zone set-up: one view for every step of setting up a zone, switched by its
// mode: the map alone, drawing a simple plan, calibrating the scale by a line or rectangle, editing
// walls, and previewing the size of one measurement point. The Edit menu reaches it as an edit
// target; the pointer and keys go to the gesture controller of the current mode.
class ORBriskenMapView : public ORBriskenZoneView, public BriskenEditTarget {
    Q_OBJECT
public:
    enum ViewMode : quint64 { ModeMap = 0, ModeDraw = 1, ModeCalibration = 2, ModeWalls = 3, ModePointPreview = 4 };

    explicit ORBriskenMapView(QWidget* parent = nullptr);
    ~ORBriskenMapView() override;

    quint64 viewMode() const { return viewMode_; }
    void setViewMode(quint64 mode);

    BriskenWallGestures& gestures() { return gestures_; }
    BriskenMapCalibration& calibration() { return calibration_; }
    BriskenPlanDrawing& drawing() { return drawing_; }
    // Not owned; may be none.
    BriskenMapViewDrawUndoRedoDelegate* drawUndoRedoDelegate() const { return drawUndoRedoDelegate_; }
    void setDrawUndoRedoDelegate(BriskenMapViewDrawUndoRedoDelegate* delegate) { drawUndoRedoDelegate_ = delegate; }
    void setCalibrationType(BriskenMapCalibration::Type type);
    void resetCalibration();
    // Sets the scale from a typed length or area; see BriskenMapCalibration.
    bool setNewBaseLineLength(double value);

    double scanPointDiameter() const { return scanPointDiameter_; }
    void setScanPointDiameter(double metres);
    bool isActiveScanEnabled() const { return activeScan_; }
    void setIsActiveScanEnabled(bool enabled);
    BriskenPointPreview pointPreview() const;

    // A dropped map file: the path of the one local image file among the data, else none.
    static std::optional<QString> droppedImagePath(const QMimeData* data);
    // Takes a dropped image file; answers whether it was taken. Without it drops are refused.
    std::function<bool(const QString&)> dropHandler;
    // What a drop of `data` does: false when it offers no image file or nothing takes it.
    bool performDrop(const QMimeData* data);

    // The pointer images of the hit zones: the wall gestures' and the calibration's.
    static BriskenCanvasCursors::Kind cursorKind(BriskenWallGestures::Cursor cursor);
    static BriskenCanvasCursors::Kind cursorKind(BriskenMapCalibration::HitKind hit);
    // The image the canvas shows now; none before the pointer first moved in this mode.
    std::optional<BriskenCanvasCursors::Kind> shownCursor() const { return cursorKind_; }

    // The context menu at a view point in wall mode (none elsewhere); the caller owns it.
    QMenu* menuForViewPoint(const QPointF& viewPoint);

    // The Edit menu.
    bool canPerformEditCommand(BriskenEditCommand command) const override;
    void performEditCommand(BriskenEditCommand command) override;

protected:
    void paintContent(QPainter& painter, const QRectF& exposed) override;
    void paintBackground(QPainter& painter, const QRectF& exposed) override;
    void mapLayoutChanged() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const BriskenUndoable* undoOwner() const;
    BriskenUndoable* undoOwner();
    bool pointerGesture(BriskenPointerGesture::Kind kind, QMouseEvent* event, int clicks);
    void paintCalibration(QPainter& painter) const;
    // The cursor of the wall gestures' hit zone under the pointer.
    void updateCursor(const QPointF& view, Qt::KeyboardModifiers modifiers, bool buttonHeld);
    void showCursor(BriskenCanvasCursors::Kind kind);
    void syncHelpers();

    BriskenWallGestures gestures_;
    BriskenMapCalibration calibration_;
    BriskenPlanDrawing drawing_;
    BriskenMapViewDrawUndoRedoDelegate* drawUndoRedoDelegate_ = nullptr;
    std::optional<BriskenCanvasCursors::Kind> cursorKind_;
    quint64 viewMode_ = ModeMap;
    double scanPointDiameter_ = 3.0;
    bool activeScan_ = false;
    bool pressed_ = false;
    // A calibration press that hit no handle: where, to tell a click on release.
    std::optional<QPointF> calibrationPress_;
};
