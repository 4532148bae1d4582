#pragma once

#include "BriskenMapGeometry.h"
#include "utilities/BriskenUndoHistory.h"

#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <Qt>

#include <functional>
#include <optional>

class QPainter;

// One element of a drawn floor plan, in plan units (map-image pixels).
struct BriskenDrawElement {
    enum Shape { Line = 0, Rectangle = 1, Text = 2 };
    int shape = Line;
    QPointF basePoint;   // line start, rectangle origin, text top-left
    QPointF secondPoint; // line end
    QSizeF size;         // rectangle; may be negative after a corner is dragged across
    int lineType = 1;    // 0 thin, 1 medium, 2 thick, 3 dashed
    QString text;
    double width = 22;   // text font size
    bool operator==(const BriskenDrawElement&) const = default;
};

// A simple floor plan drawn over a blank map: lines chained into polylines, rectangles and texts,
// in four line styles, with selection, snapping, deletion and undo, and the bitmap the new zone
// takes as its map. No widget: the canvas hands in view points and paints it.
class BriskenPlanDrawing : public BriskenUndoable {
public:
    enum Tool { Select = 0, LineTool = 1, RectangleTool = 2, TextTool = 3 };
    static constexpr int maxUndoStates = 1000;
    static constexpr double snapDistance = 10.0; // view points
    static double lineWidth(int lineType);
    static double fontSize(quint64 drawFontSize);

    // The canvas keeps this current.
    BriskenMapGeometry geometry;
    int lineType = 1;
    quint64 drawFontSize = 1;

    Tool tool() const { return tool_; }
    void setTool(Tool tool);
    const QList<BriskenDrawElement>& elements() const { return elements_; }
    // Each a change of its own, after any change still open.
    void addElement(const BriskenDrawElement& element);
    void removeElement(qsizetype index);
    // Removes every element in one change, then cancels.
    void resetDraw();
    std::optional<qsizetype> selected() const { return selected_; }
    void setSelected(std::optional<qsizetype> index);
    // Closes the change in progress and drops the selection, the start point and the typed text.
    void cancel();
    bool hasDrawnElements() const { return !elements_.isEmpty(); }

    // --- events (view points)
    void move(const QPointF& view, Qt::KeyboardModifiers modifiers);
    // True when the press took a handle of the selected element: a drag follows.
    bool press(const QPointF& view);
    // One step of a handle drag, the pointer already kept inside the map.
    void drag(const QPointF& view, Qt::KeyboardModifiers modifiers);
    bool isDragging() const { return !draggedPoints_.isEmpty(); }
    void release(const QPointF& view);
    // Key with its text; true when used.
    bool key(int key, const QString& text, Qt::KeyboardModifiers modifiers);

    // The element under a view point: the last line or rectangle whose outline is within 5 view
    // points, else the first text whose box holds it.
    std::optional<qsizetype> elementFromPoint(const QPointF& view) const;
    // Shift: onto the nearest of horizontal, vertical and 45 degrees from the start (plan units).
    QPointF normalizedPoint(const QPointF& plan) const;
    // Option: each axis onto the nearest edge point within 10 view points.
    QPointF snappedPoint(const QPointF& view);
    bool verticalGuide = false, horizontalGuide = false;
    QPointF pointer;                   // plan
    std::optional<QPointF> startPoint; // line start, rectangle corner or text anchor (plan)
    std::optional<QString> typedText;

    // The handles of an element under a view point (10 x 10 squares): a text's origin when its
    // box holds the point, a rectangle's corners (origin, lower left, upper right, lower right),
    // a line's ends; empty when none is there.
    QList<QPointF> draggedPointsOfElement(qsizetype index, const QPointF& view) const;

    // --- undo: every change of the elements runs in a group that becomes one step when it is
    // committed (a drag from press to release, the typing into a selected text)
    bool canUndo() const override;
    bool canRedo() const override { return history_.canRedo(); }
    void undo() override;
    void redo() override;
    void beginUndoGroupIfNeeded();
    void commitUndoGroup();
    // Forgets every step (a new drawing starts).
    void resetUndoHistory();
    // Told whenever undo or redo may have become possible or impossible.
    std::function<void()> undoRedoStateChanged;

    // The drawing as a transparent RGBA bitmap of the map's size; none, with a message, when the
    // map is beyond the map pixel budget or empty.
    std::optional<QImage> drawnPlanImage(QString* error = nullptr) const;
    // Paints in view coordinates (the canvas's pass); the selected element in red.
    void paint(QPainter& painter) const;

private:
    void notifyUndoRedoState() const;
    // Undo or redo: the current drawing is kept for the way back, the state stepped to comes back.
    void stepHistory(bool back);
    // Adds the typed text at its anchor (when there is any) and ends the typing.
    void finishTypedText();
    QPainterPath outline(const BriskenDrawElement& element, bool view) const;
    QRectF textBox(const BriskenDrawElement& element) const;
    QPointF planOf(const QPointF& view) const { return geometry.planPointFromViewPoint(view); }
    QPointF viewOf(const QPointF& plan) const { return geometry.viewPointFromPlanPoint(plan); }

    Tool tool_ = Select;
    QList<BriskenDrawElement> elements_;
    std::optional<qsizetype> selected_;
    QPointF pressPoint_; // view
    // The selected element's handles under the press (plan); the first is the one a drag moves.
    QList<QPointF> draggedPoints_;
    // For a line, which end is dragged.
    bool draggingLineStart_ = false;
    // For a rectangle, which corner: 0 origin, 1 upper right, 2 lower left, 3 lower right.
    int draggedCorner_ = -1;
    std::optional<QList<BriskenDrawElement>> pendingSnapshot_;
    BriskenUndoHistory<QList<BriskenDrawElement>> history_ {maxUndoStates};
};
