/*
 * Turns a wall's corners and add points into drawing paths: a closed contour, a centre line, a
 * stroke and, for some types, a decoration. calculateContour computes the simple shape when it is
 * absent but runs no joint, so the joints at both ends have to be done first for the outline to
 * meet its neighbours. It takes a straight or an arc branch and stores its results in the wall's
 * own geometry. The stroke helpers go in the order begin, cross, close, because each continues
 * from the pen position the one before left. rackHatchWithScale stands apart: it returns a hatch
 * for one zoom level and stores nothing.
 */
#include "BriskenWallOutline.h"

#include "BriskenBezierPath.h"
#include "BriskenWallJoint.h"
#include "WSPoint.h"

#include <cmath>

namespace {
constexpr double kShortestDrawnWall = 0.001;
// Distance along the wall between lines of the stored hatch, which knows no zoom level.
constexpr double kRackSpacing = 0.1;
constexpr double kRackScreenSpacing = 15.0;
// The hatch lines run at 45 degrees, so crossing the thickness takes width / cos 45.
constexpr double kCos45 = 0.7071067811865475;

// The arcs take their angles in degrees, while atan2 and incline give radians.
double degrees(double radians)
{
    return radians * 180.0 / M_PI;
}

void lineToIf(QPainterPath& path, const std::optional<QPointF>& point)
{
    if (point)
        path.lineTo(*point);
}

// The line turns 45 degrees from the wall's direction towards the down side, so it moves as far
// along the wall as across it. With width 0.5 and angle 0 it is 0.707 long and ends at from +
// (0.5, -0.5), level with the down side.
void addHatchLine(QPainterPath& path, const QPointF& from, double width, double angle)
{
    path.moveTo(from);
    path.lineTo(from + (width / kCos45) * QPointF(std::cos(angle - M_PI / 4), std::sin(angle - M_PI / 4)));
}


// An absent end point counts as not joined, so the stroke is closed across that end.
bool isJoined(const BriskenWallPointPtr& point)
{
    return point && point->joined();
}

// The stroke starts on the up side, at the start's up add point when there is one.
void beginStroke(QPainterPath& stroke, const std::optional<QPointF>& startUpAdd, const QPointF& startUp)
{
    if (startUpAdd) {
        stroke.moveTo(*startUpAdd);
        stroke.lineTo(startUp);
    } else {
        stroke.moveTo(startUp);
    }
}

// From the up side to the down side across the end. At a joined end the pen lifts: the
// neighbouring walls continue the outline there, and lines into the junction would show.
void crossEnd(QPainterPath& stroke, bool endJoined, const QPointF& end, const std::optional<QPointF>& endDownAdd,
              const QPointF& endDown)
{
    if (endJoined) {
        if (endDownAdd) {
            stroke.moveTo(*endDownAdd);
            stroke.lineTo(endDown);
        } else {
            stroke.moveTo(endDown);
        }
        return;
    }
    stroke.lineTo(end);
    lineToIf(stroke, endDownAdd);
    stroke.lineTo(endDown);
}

// Back to the beginning across a start that is not joined.
void closeStart(QPainterPath& stroke, bool startJoined, const QPointF& start, const std::optional<QPointF>& startUpAdd,
                const QPointF& startUp)
{
    // At a joined start the stroke simply stops on the down side, leaving the junction open.
    if (startJoined)
        return;
    stroke.lineTo(start);
    stroke.lineTo(startUpAdd.value_or(startUp));
}

// The corner may also be passed as one of the line's points: it is overwritten only after the
// crossing has been computed. Without a crossing it keeps its place.
void cutTo(QPointF& corner, const QPointF& a1, const QPointF& a2, const QPointF& b1, const QPointF& b2)
{
    if (const auto crossing = linesCross(a1, a2, b1, b2))
        corner = *crossing;
}
}

void BriskenWallOutline::calculateContour(BriskenWall& w)
{
    BriskenWall::Geometry& g = w.geometry();
    if (!g.shapeCalculated_)
        w.calculateSimpleShape();

    QPainterPath contour = BriskenBezierPath::bezierPath();
    QPainterPath centre = BriskenBezierPath::bezierPath();
    QPainterPath stroke = BriskenBezierPath::bezierPath();
    std::optional<QPainterPath> decoration;

    const QPointF s = wallPointLocation(w.start());
    const QPointF e = wallPointLocation(w.end());
    const bool startJoined = isJoined(w.start());
    const bool endJoined = isJoined(w.end());

    // A wall below the shortest length enters neither branch; its paths are still stored, with
    // nothing drawn into them.
    if (g.length_ >= kShortestDrawnWall && !g.bent_) {
        centre.moveTo(s);
        centre.lineTo(e);

        // Once round by way of both end points, so that the filled outlines of joined walls meet
        // at the shared point. The last line returns to the first corner.
        contour.moveTo(g.startUp_);
        contour.lineTo(g.endUp_);
        lineToIf(contour, g.endUpAdd_);
        contour.lineTo(e);
        lineToIf(contour, g.endDownAdd_);
        contour.lineTo(g.endDown_);
        contour.lineTo(g.startDown_);
        lineToIf(contour, g.startDownAdd_);
        contour.lineTo(s);
        lineToIf(contour, g.startUpAdd_);
        contour.lineTo(g.startUp_);

        beginStroke(stroke, g.startUpAdd_, g.startUp_);
        stroke.lineTo(g.endUp_);
        lineToIf(stroke, g.endUpAdd_);
        crossEnd(stroke, endJoined, e, g.endDownAdd_, g.endDown_);
        stroke.lineTo(g.startDown_);
        lineToIf(stroke, g.startDownAdd_);
        closeStart(stroke, startJoined, s, g.startUpAdd_, g.startUp_);

        const quint64 type = w.type();
        if (type == BriskenWall::TypeRack) {
            const double width = w.startWidth();
            const QPointF u(std::cos(g.angle_), std::sin(g.angle_));
            // A length of 2 and a width of 0.5 give 25 lines. The lower bound of 0 keeps a
            // negative value out of the unsigned conversion.
            const auto count = quint64(std::max(0.0, (g.length_ + width) / kRackSpacing));
            QPainterPath hatch = BriskenBezierPath::bezierPath();
            // Starts one width before the corner, because a line moves one width along the wall on
            // its way across; starting at the corner would leave a bare triangle at the start.
            QPointF p = g.startUp_ - width * u;
            for (quint64 i = 0; i < count; ++i) {
                p += kRackSpacing * u;
                addHatchLine(hatch, p, width, g.angle_);
            }
            decoration = hatch;
        } else if (type == BriskenWall::TypeDoor || type == BriskenWall::TypeWindow) {
            // The two lines end where the joint faces cut across them.
            const QPointF q0 = g.startUpAdd_.value_or(g.startDownAdd_.value_or(g.startDown_));
            // Each corner prefers the add point of its own side, then that of the other side. With
            // neither, the cut runs to the opposite corner, straight across the wall's end.
            const QPointF q1 = g.startDownAdd_.value_or(g.startUpAdd_.value_or(g.startUp_));
            const QPointF q2 = g.endUpAdd_.value_or(g.endDownAdd_.value_or(g.endDown_));
            const QPointF q3 = g.endDownAdd_.value_or(g.endUpAdd_.value_or(g.endUp_));
            cutTo(g.decorStartUp_, g.decorStartUp_, g.decorEndUp_, g.startUp_, q0);
            cutTo(g.decorStartDown_, g.decorStartDown_, g.decorEndDown_, q1, g.startDown_);
            // The start corner used here is already cut, but it only moved along its own line, so
            // the line is still the same.
            cutTo(g.decorEndUp_, g.decorStartUp_, g.decorEndUp_, g.endUp_, q2);
            cutTo(g.decorEndDown_, g.decorStartDown_, g.decorEndDown_, q3, g.endDown_);
            QPainterPath lines = BriskenBezierPath::bezierPath();
            lines.moveTo(g.decorStartUp_);
            lines.lineTo(g.decorEndUp_);
            lines.moveTo(g.decorStartDown_);
            lines.lineTo(g.decorEndDown_);
            if (type == BriskenWall::TypeDoor) {
                const double theta = degrees(std::atan2(e.y() - s.y(), e.x() - s.x()));
                const double thetaBack = degrees(std::atan2(s.y() - e.y(), s.x() - e.x()));
                QPointF hinge = s;
                QPointF swingStart = e;
                double from = 0, to = 90;
                bool clockwise = true;
                // Directions 0 and 2 hinge at the start, 1 and 3 at the end; 0 and 1 open to one
                // side, 2 and 3 to the other. For a wall along the x axis, 0 sweeps from 0 to -90
                // degrees and 1 from 180 to 270, which point the same way.
                switch (w.openDirection()) {
                case 0: from = theta; to = theta - 90; clockwise = true; break;
                case 1: hinge = e; swingStart = s; from = thetaBack; to = thetaBack + 90; clockwise = false; break;
                case 2: from = theta; to = theta + 90; clockwise = false; break;
                case 3: hinge = e; swingStart = s; from = thetaBack; to = thetaBack - 90; clockwise = true; break;
                default: break;
                }
                lines.moveTo(swingStart);
                BriskenBezierPath::appendArc(lines, hinge, g.length_, from, to, clockwise);
                lines.lineTo(hinge);
            }
            decoration = lines;
        }
    } else if (g.length_ >= kShortestDrawnWall) {
        // Arc walls get no decoration, whatever their type.
        const QPointF c = g.bendCenter_;
        const auto dir = [&](const QPointF& p) { return incline(c, p); };
        const double aS = dir(s), aE = dir(e);
        const double aSU = dir(g.startUp_), aEU = dir(g.endUp_);
        const double aSD = dir(g.startDown_), aED = dir(g.endDown_);
        const bool cw = w.curveAngle() < 0;
        const double sign = g.bend_ > 0 ? 1.0 : -1.0;
        // With a positive bend the centre lies on the up side, which makes the up arc the smaller
        // one: radius 3 and half thickness 0.1 give 2.9 up and 3.1 down. A negative bend swaps
        // them.
        const double rUp = g.radius_ - sign * g.halfThick_;
        const double rDown = g.radius_ + sign * g.halfThick_;
        // Whether the side arc runs the same way round as the centre line: a joint may have
        // moved a corner past the end direction.
        const bool fu = BriskenWallJoint::directionInRange(aSU, aE, aEU) != BriskenWallJoint::RangeTest::Outside
            ? !cw : cw;
        // Example: the centre line runs from 0 to 90 degrees and a joint has pulled the end corner
        // back to 10, behind the start corner at 20. Then 20 lies between 10 and 90, and the side
        // has to run backwards. An undecided range counts as reversed too.
        const bool fd = BriskenWallJoint::directionInRange(aSD, aE, aED) != BriskenWallJoint::RangeTest::Outside
            ? !cw : cw;

        centre.moveTo(s);
        BriskenBezierPath::appendArc(centre, c, g.radius_, degrees(aS), degrees(aE), cw);

        contour.moveTo(g.startDown_);
        BriskenBezierPath::appendArc(contour, c, rDown, degrees(aSD), degrees(aED), fd);
        lineToIf(contour, g.endDownAdd_);
        contour.lineTo(e);
        lineToIf(contour, g.endUpAdd_);
        contour.lineTo(g.endUp_);
        // This side is walked from end to start, so its direction is the opposite of the one the
        // stroke uses.
        BriskenBezierPath::appendArc(contour, c, rUp, degrees(aEU), degrees(aSU), !fu);
        lineToIf(contour, g.startUpAdd_);
        contour.lineTo(s);
        lineToIf(contour, g.startDownAdd_);
        contour.lineTo(g.startDown_);

        beginStroke(stroke, g.startUpAdd_, g.startUp_);
        BriskenBezierPath::appendArc(stroke, c, rUp, degrees(aSU), degrees(aEU), fu);
        lineToIf(stroke, g.endUpAdd_);
        crossEnd(stroke, endJoined, e, g.endDownAdd_, g.endDown_);
        BriskenBezierPath::appendArc(stroke, c, rDown, degrees(aED), degrees(aSD), !fd);
        lineToIf(stroke, g.startDownAdd_);
        closeStart(stroke, startJoined, s, g.startUpAdd_, g.startUp_);
    }

    // Only plain walls leave their junctions open; other types are stroked all round.
    g.strokePath_ = w.type() == BriskenWall::TypeWall ? stroke : contour;
    g.contourPath_ = contour;
    g.centerLine_ = centre;
    g.decorationPath_ = decoration;
}

std::optional<QPainterPath> BriskenWallOutline::rackHatchWithScale(const BriskenWall& w, double scale)
{
    const BriskenWall::Geometry& g = w.geometryOrEmpty();
    // Written as a negation so that a length that is not a number is refused as well.
    if (!(g.length_ >= kShortestDrawnWall) || w.type() != BriskenWall::TypeRack)
        return std::nullopt;
    if (!(scale > 0) || !std::isfinite(scale))
        return std::nullopt;
    const double spacing = kRackScreenSpacing / scale;
    const double width = w.startWidth();
    const QPointF u(std::cos(g.angle_), std::sin(g.angle_));
    const double count = (g.length_ + width) / spacing + 1;
    // A scale so small that the count overflows would only hang the caller.
    if (!(count < 1e7))
        return std::nullopt;
    const auto frac = [](double v) { return v - std::floor(v); };
    // Chosen so that one line always passes through the middle of the wall and zooming spreads the
    // hatch from there. With length 2, width 0.5 and spacing 0.3 the sum is 0.833 + 0.333, reduced
    // to 0.167. The first line then starts 0.45 before the corner and the fifth at 0.75, crossing
    // the wall's middle at 1.
    double phase = frac(width / (2 * spacing)) + frac((g.length_ / 2) / spacing);
    if (phase > 1)
        phase -= 1;
    QPainterPath hatch = BriskenBezierPath::bezierPath();
    // One spacing further back than the first line, because the loop steps before it draws.
    QPointF p = g.startUp_ - width * u - (1 - phase) * spacing * u;
    for (quint64 i = 0, n = quint64(count); i < n; ++i) {
        p += spacing * u;
        addHatchLine(hatch, p, width, g.angle_);
    }
    return hatch;
}
