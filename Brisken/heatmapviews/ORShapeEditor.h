#pragma once

#include "geometry/BriskenMapToPixel.h"
#include "utilities/BriskenUndoHistory.h"
#include "values/WSPath.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QTimer>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class BriskenSurveyZone;
class ORBriskenZoneView;
class QMenu;
class QPainter;

// Data (metres) <-> plan (map-image pixels) for the zone whose shapes are edited. Every
// conversion of a shape's coordinates goes through here: a shape is a plain polygon in metres
// and never carries a transform of its own, so a shape that comes back from an undo state, a
// backup or the clipboard measures like any other.
struct ORShapeCoordinates {
    double pixelsPerMetre = 100.0;

    // The zone's scale x 100; a missing zone or a scale that is not positive reads as 100.
    static ORShapeCoordinates forZone(const BriskenSurveyZone* zone);
    QPointF planFromData(const QPointF& metres) const
    {
        return BriskenMapToPixel::fromPixelsPerMetre(pixelsPerMetre).metresToPixels(metres);
    }
    QPointF dataFromPlan(const QPointF& plan) const
    {
        return BriskenMapToPixel::fromPixelsPerMetre(pixelsPerMetre).pixelsToMetres(plan);
    }
};

// The polygon editor of the heat-map canvas: it edits the crop paths of the active zone (the
// heat-map area) or the cut-outs of the zone's floor slab. Pointer gestures arrive here from the
// canvas while an instrument is on; every edit lands in the zone at once.
//
// Instruments: 0 off, 1 select (move vertices, edges and whole shapes), 2 draw point by point,
// 3 rectangle. Hit tests are in view units, so their radii do not change with the zoom.
//
// Undo: a gesture captures a pending state when it begins and records it when it ends with a
// change; the history keeps at most 1001 states. A state is a list of new plain polygons that
// shares nothing with the live shapes.
class ORShapeEditor : public QObject, public BriskenUndoable {
    Q_OBJECT
public:
    using Shapes = QList<WSPathPtr>;
    using State = std::vector<WSPathPtr>;
    enum Instrument : quint64 { Off = 0, Select = 1, Draw = 2, Rectangle = 3 };
    enum class Target { None, CropPaths, FloorCutouts };

    // Hit radius of vertices and edges, view units.
    static constexpr double hitRadius = 5.0;
    static constexpr double snapRadius = 5.0;
    static constexpr size_t maxUndoStates = 1001;

    explicit ORShapeEditor(ORBriskenZoneView* view);
    ~ORShapeEditor() override;

    // ---- editing sessions
    quint64 shapeInstrument() const { return instrument_; }
    // Leaving 2 or 3 abandons a drawing in progress; leaving 0 empties the clipboard. Every switch
    // clears the active and hovered shape and point.
    void setShapeInstrument(quint64 instrument);
    bool isCropPathEditingInstrument() const { return instrument_ != Off; }
    // Edits the zone's crop paths (an empty list is given to a zone without one), with a fresh
    // history and backup; select when there are shapes, else rectangle.
    void beginCropPathEditing();
    // The same for the cut-outs of the zone's floor slab; no slab, no editing.
    void beginCutoutEditing();
    // Which model list is edited; the shapes are read from it. None drops them.
    void setEditedShapes(Target target);
    Target editedTarget() const { return target_; }
    const Shapes& editedShapes() const { return shapes_; }
    bool isEditingFloorCutouts() const { return target_ == Target::FloorCutouts; }
    bool isEditingCropHeatmapArea() const { return instrument_ != Off && target_ != Target::FloorCutouts; }
    // The edited shapes while an instrument is on, else the zone's crop paths.
    Shapes displayedCropPaths() const;

    // ---- backup, change test, undo
    void backupShape();
    void restoreBackupShape();
    bool editedShapesChanged() const;
    bool shapesChanged() const;
    void resetShapesUndoHistory();
    void addUndoShapeState();
    bool canUndoShape() const;
    bool canRedoShape() const;
    void undoShape();
    void redoShape();
    bool canUndo() const override { return canUndoShape(); }
    bool canRedo() const override { return canRedoShape(); }
    void undo() override { undoShape(); }
    void redo() override { redoShape(); }
    size_t undoStateCount() const { return history_.count(); }
    size_t undoPosition() const { return history_.position(); }
    State currentStateShapes() const;
    // Empties the edited list (an undoable step), as the Reset button does.
    void removeAllShapes();

    // Abandons the drawing in progress: the floating vertex goes; a shape left with 2 points or
    // fewer goes too (in the rectangle instrument the whole rectangle in progress goes).
    void cancelDrawShape();
    // Whether a shape, a vertex or an edge is held by the select instrument's gesture.
    bool isDraggingShape() const;
    // Esc or Undo in the middle of that gesture: the shapes go back to where it began, no undo step
    // is left, and the rest of the held gesture does nothing. False when nothing was held.
    bool cancelShapeDrag();

    // ---- clipboard
    void copyShape(const WSPathPtr& shape = nullptr);
    WSPathPtr shapeToCopy() const { return clipboard_; }
    // Centred on the pointer, or on a data point; kept inside the zone.
    void pasteShape();
    void pasteShapeAtPoint(const QPointF& dataPoint);
    void duplicateShape(const WSPathPtr& shape);
    void deleteShape(const WSPathPtr& shape);
    void deletePoint(const WSPointPtr& point);
    void removeCropPoint(const WSPointPtr& point);

    // ---- menus (the caller owns them)
    QMenu* menuForEditShapes(const QPointF& viewPoint, QWidget* parent);
    QMenu* menuForCropSelect(const QPointF& viewPoint, QWidget* parent);

    // ---- hit tests (view coordinates)
    WSPointPtr shapesPathPointForLocation(const QPointF& view) const;
    WSPointPtr shapePathPointForLocation(const QPointF& view) const;
    struct EdgeHit {
        WSPointPtr point; // a new data point on the edge
        WSPathPtr shape;
        int insertIndex = 0;
    };
    std::optional<EdgeHit> midPathsPointForLocation(const QPointF& view) const;
    std::optional<EdgeHit> midPathPointForPath(const WSPathPtr& shape, const QPointF& view) const;
    WSPathPtr shapeForLocation(const QPointF& view) const;
    Shapes shapesForLocation(const QPointF& view) const;
    // A vertex, a point inside, or a point within half a metre of the outline (data coordinates).
    static bool shapeContainsDataPoint(const WSPath& shape, const QPointF& metres);
    WSPathPtr pathWithPoint(const WSPointPtr& point) const;
    QPointF proposedShapePointForPoint(const QPointF& view);
    // Whether a plan point lies outside every displayed shape of 3 points or more (no when there
    // is none).
    bool isPointOutsideDisplayedCropPaths(const QPointF& plan) const;

    // ---- gestures; each answers whether it handled the event (else the canvas pans)
    bool mouseDownShapeEdit(const QPointF& view);
    bool mouseDraggedShapeEdit(const QPointF& view);
    bool mouseUpShapeEdit(const QPointF& view);
    void mouseMoveShapeEdit(const QPointF& view);
    // A secondary click: closes the polygon being drawn (a second one returns to select), or
    // answers the shape menu in the select instrument.
    QMenu* secondaryClick(const QPointF& view, QWidget* parent);

    // ---- autoscroll while a vertex or shape is dragged beyond the visible area
    bool isAutoscrolling() const { return autoscroll_.isActive(); }
    // One scroll step towards the pointer, and the drag continued there (the timer's work).
    void autoscrollStep();

    // ---- state for drawing and tests
    WSPathPtr activeShape() const { return activeShape_; }
    void setActiveShape(const WSPathPtr& shape) { activeShape_ = shape; }
    WSPathPtr hoveredShape() const { return hoveredShape_; }
    WSPointPtr shapeActivePoint() const { return activePoint_; }
    void setShapeActivePoint(const WSPointPtr& point) { activePoint_ = point; }
    WSPointPtr shapeHoverPoint() const { return hoverPoint_; }
    double alignShapeX() const { return alignX_; }
    double alignShapeY() const { return alignY_; }
    ORShapeCoordinates coordinates() const;
    QPointF viewPointFromDataPoint(const QPointF& metres) const;
    QPointF dataPointFromViewPoint(const QPointF& view) const;

    // Draws the edited shapes, their vertices and the guides (painter in view coordinates).
    void paint(QPainter& painter) const;

Q_SIGNALS:
    void shapeChanged();
    void shapeInstrumentsUndoStateChanged();
    void shapeInstrumentsChanged(quint64 instrument);
    // The canvas should lay out and repaint.
    void layoutNeeded();

private:
    std::shared_ptr<BriskenSurveyZone> zone() const;
    WSPointPtr nearestVertex(const Shapes& shapes, const QPointF& at, const WSPointPtr& skipped) const;
    void store();
    void beginEditing(Target target);
    void clearSelection();
    void beginUndoShapeAction();
    bool commitUndoShapeAction();
    void cancelUndoShapeAction() { pending_.reset(); }
    void rollbackUndoShapeAction();
    void addUndoShapeState(State state);
    void fillFromState(const State& state);
    static State stateOf(const Shapes& shapes);
    // Appends a new empty shape when none is active; it becomes the active one.
    WSPathPtr activeOrNewShape();
    void moveDrawnPoint(const QPointF& view);
    void dropFloatingPoint();
    void finishDrawClick(const QPointF& view);
    void finishRectangleClick(const QPointF& view);
    // Makes `point` the corner opposite the shape's first vertex (or its first vertex).
    void spanRectangleTo(const WSPathPtr& shape, const WSPointPtr& point);
    void selectClick(const QPointF& view);
    void addOffsetCopy(WSPathPtr copy);
    QRectF visibleRect() const;
    void autoscrollWith(const QPointF& view);
    void stopAutoscroll();

    ORBriskenZoneView* view_;
    quint64 instrument_ = Off;
    Target target_ = Target::None;
    std::weak_ptr<BriskenSurveyZone> zone_;
    Shapes shapes_;
    State backup_;
    WSPathPtr activeShape_;
    WSPathPtr hoveredShape_;
    WSPointPtr activePoint_;
    WSPointPtr hoverPoint_;
    WSPathPtr clipboard_;
    std::optional<State> pending_;
    BriskenUndoHistory<State> history_ {maxUndoStates};
    bool pointDragged_ = false;
    bool shapeDragCancelled_ = false;
    QPointF dragedShapePosition_;
    double alignX_ = -1;
    double alignY_ = -1;
    std::optional<QPointF> downPoint_;
    QTimer autoscroll_;
    QPointF autoscrollViewport_;
    mutable std::mutex mutex_;
};
