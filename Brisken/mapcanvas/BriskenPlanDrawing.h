#pragma once

#include "BriskenMapGeometry.h"

#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <Qt>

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
class BriskenPlanDrawing {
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
    void addElement(const BriskenDrawElement& element);
    void removeElement(qsizetype index);
    std::optional<qsizetype> selected() const { return selected_; }
    void cancel();
    bool hasDrawnElements() const { return !elements_.isEmpty(); }

    // --- events (view points)
    void move(const QPointF& view, Qt::KeyboardModifiers modifiers);
    void press(const QPointF& view);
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

    // --- undo
    bool canUndo() const { return position_ > 0; }
    bool canRedo() const { return position_ < history_.size() - 1; }
    void undo();
    void redo();

    // The drawing as a transparent RGBA bitmap of the map's size; none, with a message, when the
    // map is beyond the map pixel budget or empty.
    std::optional<QImage> drawnPlanImage(QString* error = nullptr) const;
    // Paints in view coordinates (the canvas's pass); the selected element in red.
    void paint(QPainter& painter) const;

private:
    void record();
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
    QList<QList<BriskenDrawElement>> history_ {QList<BriskenDrawElement>()};
    qsizetype position_ = 0;
};
