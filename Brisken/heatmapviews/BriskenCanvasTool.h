#pragma once

#include <QPointF>
#include <Qt>

#include <optional>

class QKeyEvent;
class QMenu;
class QMouseEvent;

// What the pointer and the keys do on the heat-map canvas at a time: measuring, inspecting the
// heat map, placing access points, editing a shape. The canvas hands each mouse and key event to
// its one active tool and nothing else; an event the tool does not take goes on to the plan
// (panning, zooming, scrolling).
//
// Points are view points (the canvas's content coordinates, zoom applied). A tool may hand an
// event to the plan itself before it finishes with it (a click ends the plan's drag first).
class BriskenCanvasTool {
public:
    virtual ~BriskenCanvasTool() = default;

    // The tool becomes the active one, or stops being it (a gesture under way is abandoned).
    virtual void activate() {}
    virtual void deactivate() {}

    // Each answers whether the tool took the event.
    virtual bool press(QMouseEvent& event, const QPointF& view) = 0;
    virtual bool move(QMouseEvent& event, const QPointF& view) = 0;
    virtual bool release(QMouseEvent& event, const QPointF& view) = 0;
    virtual bool doubleClick(QMouseEvent& /*event*/, const QPointF& /*view*/) { return false; }
    virtual bool key(QKeyEvent& /*event*/) { return false; }

    // The pointer's shape over a view point while no button is held; none when the tool sets
    // the shape itself.
    virtual std::optional<Qt::CursorShape> cursor(const QPointF& /*view*/) const { return std::nullopt; }
    // The menu of a secondary click at a view point, or none; the caller owns it.
    virtual QMenu* contextMenu(const QPointF& view) = 0;
};
