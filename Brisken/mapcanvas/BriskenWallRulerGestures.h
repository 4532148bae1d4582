#pragma once

#include <QPointF>
#include <Qt>

#include <optional>

class BriskenWallEditor;

// The ruler instrument's pointer handling over the wall editor's two ruler points (metres): a
// click starts a ruler whose end follows the pointer until the next click, and a finished ruler
// can be taken by either end or by its line and dragged, Shift keeping it to steps of 45 degrees.
// Both points stay inside the zone.
class BriskenWallRulerGestures {
public:
    explicit BriskenWallRulerGestures(BriskenWallEditor& editor);

    // Takes an end or the line under the view point; true when one was taken (a drag begins).
    bool press(const QPointF& viewPoint);
    void drag(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers);
    void move(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers);
    // The end of a press; `click` when the pointer did not move. True when the click started or
    // finished a ruler.
    bool release(const QPointF& viewPoint, bool click);
    // Drops a ruler still being drawn (with the ruler instrument on).
    void cancel();
    // Whether an end or the whole ruler is being placed now.
    bool isEditing() const { return edited_ != None; }
    // Whether a finished ruler can be taken at the view point.
    bool canTakeAt(const QPointF& viewPoint) const;

private:
    enum Edit { None, Start, End, Whole };

    bool onLine(const QPointF& viewPoint) const;
    QPointF pointForPointer(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers,
                            const std::optional<QPointF>& anchor) const;
    QPointF dataPoint(const QPointF& viewPoint) const;
    void changed();

    BriskenWallEditor& editor_;
    Edit edited_ = None;
    QPointF grab_; // metres, for a whole-ruler drag
};
