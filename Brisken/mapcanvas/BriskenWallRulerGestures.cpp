/*
 * Turns presses, drags, hovers and clicks, given in view points, into the two optional ruler
 * points kept in the editor. press() records in edited_ what was taken, drag() and move() then
 * place it through pointForPointer(), and release() ends the edit or, on a click with nothing
 * taken, starts a new ruler. press() has to come before the release of the same click, since
 * release() reads edited_ to tell a first click from a finishing one.
 */
#include "BriskenWallRulerGestures.h"

#include "BriskenWallEditor.h"
#include "BriskenWallEditorMath.h"

#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <numbers>

using wall_editor_math::distance;

BriskenWallRulerGestures::BriskenWallRulerGestures(BriskenWallEditor& editor)
    : editor_(editor)
{
}

QPointF BriskenWallRulerGestures::dataPoint(const QPointF& viewPoint) const
{
    return editor_.geometry.dataPointFromViewPoint(viewPoint);
}

void BriskenWallRulerGestures::changed()
{
    // A repaint: the ruler's points are read when the canvas paints.
    if (editor_.onChanged)
        editor_.onChanged();
}

void BriskenWallRulerGestures::cancel()
{
    // With another instrument on, nothing is touched, not even edited_.
    if (editor_.wallInstrument() != BriskenWallEditor::InstrumentRuler)
        return;
    // Both points go when one end is being placed, also when that end belongs to a finished ruler.
    // A whole-ruler drag just stops and leaves the ruler where it is.
    if (edited_ == End || edited_ == Start) {
        editor_.rullerStartPoint.reset();
        editor_.rullerEndPoint.reset();
    }
    edited_ = None;
    editor_.setSelectedWalls({});
    changed();
}

bool BriskenWallRulerGestures::onLine(const QPointF& p) const
{
    if (!editor_.rullerStartPoint || !editor_.rullerEndPoint)
        return false;
    // The ruler's line drawn 20 view points wide.
    QPainterPath line(editor_.geometry.viewPointFromDataPoint(*editor_.rullerStartPoint));
    line.lineTo(editor_.geometry.viewPointFromDataPoint(*editor_.rullerEndPoint));
    QPainterPathStroker stroker;
    // The width is in view points, 10 to each side of the line, so the line is equally easy to
    // take at any zoom.
    stroker.setWidth(20);
    return stroker.createStroke(line).contains(p);
}

bool BriskenWallRulerGestures::press(const QPointF& p)
{
    const QPointF s = editor_.geometry.viewPointFromDataPoint(editor_.rullerStartPoint.value_or(QPointF()));
    const QPointF e = editor_.geometry.viewPointFromDataPoint(editor_.rullerEndPoint.value_or(QPointF()));
    const double tolerance = BriskenWallEditor::pointerTolerance;
    if (distance(p, s) < tolerance) {
        // Where both ends lie under the pointer, End wins. Right after the first click the points
        // coincide, and the end must stay the one that moves.
        edited_ = distance(p, e) < tolerance ? End : Start;
        return true;
    }
    if (distance(p, e) < tolerance) {
        edited_ = End;
        return true;
    }
    if (onLine(p)) {
        edited_ = Whole;
        grab_ = dataPoint(p);
        return true;
    }
    return false;
}

QPointF BriskenWallRulerGestures::pointForPointer(const QPointF& p, Qt::KeyboardModifiers modifiers,
                                                  const std::optional<QPointF>& anchor) const
{
    const QSizeF Z = editor_.activeZone()->size();
    QPointF P = dataPoint(p);
    // The pointer is clamped before any snapping, so the length used below is measured to a point
    // inside the zone.
    P.setX(std::clamp(P.x(), 0.0, Z.width()));
    P.setY(std::clamp(P.y(), 0.0, Z.height()));
    if (!(modifiers & Qt::ShiftModifier) || !anchor)
        return P;
    const QPointF A = *anchor;
    const double quarter = std::numbers::pi / 4;
    // Rounds the direction to the nearest multiple of 45 degrees and keeps the length. From A (0,
    // 0), P (3, 2) is at 33.7 degrees, so it becomes 45 degrees at length 3.61, about (2.55,
    // 2.55).
    const double angle = std::round(std::atan2(P.y() - A.y(), P.x() - A.x()) / quarter) * quarter;
    const double length = distance(P, A);
    const QPointF direction(std::cos(angle), std::sin(angle));
    P = A + length * direction;
    // Back into the zone along the same line.
    auto alongX = [&](double x) {
        // Moves P along the ruler's direction until x is on the edge: with a height of 2.5,
        // alongY() brings (2.55, 2.55) to (2.5, 2.5). A direction with almost no x part is not
        // divided by; only the coordinate is set then.
        if (std::abs(direction.x()) > 1e-12)
            P = A + (x - A.x()) / direction.x() * direction;
        P.setX(x);
    };
    auto alongY = [&](double y) {
        if (std::abs(direction.y()) > 1e-12)
            P = A + (y - A.y()) / direction.y() * direction;
        P.setY(y);
    };
    if (P.x() < 0)
        alongX(0);
    if (P.y() < 0)
        alongY(0);
    if (P.x() > Z.width())
        alongX(Z.width());
    if (P.y() > Z.height())
        alongY(Z.height());
    return P;
}

void BriskenWallRulerGestures::drag(const QPointF& p, Qt::KeyboardModifiers modifiers)
{
    if (edited_ == None)
        return;
    // An end is snapped around the opposite end. For Whole the anchor stays at the origin of the
    // metres, so Shift measures the pointer's direction from (0, 0).
    std::optional<QPointF> anchor = QPointF(0, 0);
    if (edited_ == Start)
        anchor = editor_.rullerEndPoint;
    else if (edited_ == End)
        anchor = editor_.rullerStartPoint;
    QPointF P = pointForPointer(p, modifiers, anchor);
    if (edited_ == Start) {
        editor_.rullerStartPoint = P;
    } else if (edited_ == End) {
        editor_.rullerEndPoint = P;
    } else if (editor_.rullerStartPoint && editor_.rullerEndPoint) {
        const QSizeF Z = editor_.activeZone()->size();
        const QPointF delta = P - grab_;
        QPointF s = *editor_.rullerStartPoint + delta, e = *editor_.rullerEndPoint + delta;
        auto shift = [&](const QPointF& by) {
            s += by;
            e += by;
            // P moves with the ruler so that grab_ stays on the same spot of it. With s.x 1,
            // grab_.x 2 and the pointer at 0, s.x becomes -1 and is shifted to 0, and P.x becomes
            // 1. Without this the ruler would slip under the pointer after touching an edge.
            P += by;
        };
        // Each test on what the previous ones left: the ruler keeps its length and direction.
        if (s.x() < 0)
            shift(QPointF(-s.x(), 0));
        if (e.x() < 0)
            shift(QPointF(-e.x(), 0));
        if (s.y() < 0)
            shift(QPointF(0, -s.y()));
        if (e.y() < 0)
            shift(QPointF(0, -e.y()));
        if (s.x() > Z.width())
            shift(QPointF(Z.width() - s.x(), 0));
        if (e.x() > Z.width())
            shift(QPointF(Z.width() - e.x(), 0));
        if (s.y() > Z.height())
            shift(QPointF(0, Z.height() - s.y()));
        if (e.y() > Z.height())
            shift(QPointF(0, Z.height() - e.y()));
        editor_.rullerStartPoint = s;
        editor_.rullerEndPoint = e;
        // The next delta is counted from here, as the stored points already include this one.
        grab_ = P;
    }
    editor_.setSelectedWalls({});
}

void BriskenWallRulerGestures::move(const QPointF& p, Qt::KeyboardModifiers modifiers)
{
    // Between the two clicks no button is held, so the end follows here and not through drag().
    if (edited_ != End)
        return;
    editor_.rullerEndPoint = pointForPointer(p, modifiers, editor_.rullerStartPoint);
    editor_.setSelectedWalls({});
}

bool BriskenWallRulerGestures::release(const QPointF& p, bool click)
{
    if (!click) {
        // A drag that took nothing leaves the ruler alone. Otherwise its release finishes the
        // edit, even for a ruler begun by a click.
        if (edited_ != None) {
            edited_ = None;
            changed();
        }
        return false;
    }
    // A click on a finished ruler does not get here with None, because press() has just set
    // edited_; it ends that edit and starts no new ruler.
    if (edited_ == None) {
        editor_.rullerStartPoint = dataPoint(p);
        editor_.rullerEndPoint = dataPoint(p);
        edited_ = End;
    } else {
        edited_ = None;
    }
    editor_.setSelectedWalls({});
    return true;
}

bool BriskenWallRulerGestures::canTakeAt(const QPointF& p) const
{
    // Tests the same targets as press() but changes nothing, and answers false while an edit is
    // under way.
    if (!editor_.rullerStartPoint || !editor_.rullerEndPoint || edited_ != None)
        return false;
    const QPointF s = editor_.geometry.viewPointFromDataPoint(*editor_.rullerStartPoint);
    const QPointF e = editor_.geometry.viewPointFromDataPoint(*editor_.rullerEndPoint);
    return distance(p, s) < BriskenWallEditor::pointerTolerance || distance(p, e) < BriskenWallEditor::pointerTolerance
        || onLine(p);
}
