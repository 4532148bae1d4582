#include "BriskenWallOutline.h"

#include "BriskenBezierPath.h"
#include "BriskenWallJoint.h"
#include "WSPoint.h"

#include <cmath>

namespace {
constexpr double kShortestDrawnWall = 0.001;
constexpr double kRackSpacing = 0.1;
constexpr double kRackScreenSpacing = 15.0;
// The hatch lines run at 45 degrees, so crossing the thickness takes width / cos 45.
constexpr double kCos45 = 0.7071067811865475;

double degrees(double radians)
{
    return radians * 180.0 / M_PI;
}

void lineToIf(QPainterPath& path, const std::optional<QPointF>& point)
{
    if (point)
        path.lineTo(*point);
}

void addHatchLine(QPainterPath& path, const QPointF& from, double width, double angle)
{
    path.moveTo(from);
    path.lineTo(from + (width / kCos45) * QPointF(std::cos(angle - M_PI / 4), std::sin(angle - M_PI / 4)));
}

QPointF locationOf(const BriskenWallPointPtr& point)
{
    return point ? point->location() : QPointF();
}

bool isJoined(const BriskenWallPointPtr& point)
{
    return point && point->joined();
}

void cutTo(QPointF& corner, const QPointF& a1, const QPointF& a2, const QPointF& b1, const QPointF& b2)
{
    if (const auto crossing = linesCross(a1, a2, b1, b2))
        corner = *crossing;
}
}

void BriskenWallOutline::calculateContour(BriskenWall& w)
{
    if (!w.shapeCalculated_)
        w.calculateSimpleShape();

    QPainterPath contour = BriskenBezierPath::bezierPath();
    QPainterPath centre = BriskenBezierPath::bezierPath();
    QPainterPath stroke = BriskenBezierPath::bezierPath();
    std::optional<QPainterPath> decoration;

    const QPointF s = locationOf(w.start());
    const QPointF e = locationOf(w.end());
    const bool startJoined = isJoined(w.start());
    const bool endJoined = isJoined(w.end());

    if (w.length_ >= kShortestDrawnWall && !w.bent_) {
        centre.moveTo(s);
        centre.lineTo(e);

        contour.moveTo(w.startUp_);
        contour.lineTo(w.endUp_);
        lineToIf(contour, w.endUpAdd_);
        contour.lineTo(e);
        lineToIf(contour, w.endDownAdd_);
        contour.lineTo(w.endDown_);
        contour.lineTo(w.startDown_);
        lineToIf(contour, w.startDownAdd_);
        contour.lineTo(s);
        lineToIf(contour, w.startUpAdd_);
        contour.lineTo(w.startUp_);

        if (w.startUpAdd_) {
            stroke.moveTo(*w.startUpAdd_);
            stroke.lineTo(w.startUp_);
        } else {
            stroke.moveTo(w.startUp_);
        }
        stroke.lineTo(w.endUp_);
        lineToIf(stroke, w.endUpAdd_);
        if (endJoined) {
            // No lines into the junction: the neighbouring walls continue the outline there.
            if (w.endDownAdd_) {
                stroke.moveTo(*w.endDownAdd_);
                stroke.lineTo(w.endDown_);
            } else {
                stroke.moveTo(w.endDown_);
            }
        } else {
            stroke.lineTo(e);
            lineToIf(stroke, w.endDownAdd_);
            stroke.lineTo(w.endDown_);
        }
        stroke.lineTo(w.startDown_);
        lineToIf(stroke, w.startDownAdd_);
        if (!startJoined) {
            stroke.lineTo(s);
            stroke.lineTo(w.startUpAdd_.value_or(w.startUp_));
        }

        const quint64 type = w.type();
        if (type == BriskenWall::TypeRack) {
            const double width = w.startWidth();
            const QPointF u(std::cos(w.angle_), std::sin(w.angle_));
            const auto count = quint64(std::max(0.0, (w.length_ + width) / kRackSpacing));
            QPainterPath hatch = BriskenBezierPath::bezierPath();
            QPointF p = w.startUp_ - width * u;
            for (quint64 i = 0; i < count; ++i) {
                p += kRackSpacing * u;
                addHatchLine(hatch, p, width, w.angle_);
            }
            decoration = hatch;
        } else if (type == BriskenWall::TypeDoor || type == BriskenWall::TypeWindow) {
            // The two lines end where the joint faces cut across them.
            const QPointF q0 = w.startUpAdd_.value_or(w.startDownAdd_.value_or(w.startDown_));
            const QPointF q1 = w.startDownAdd_.value_or(w.startUpAdd_.value_or(w.startUp_));
            const QPointF q2 = w.endUpAdd_.value_or(w.endDownAdd_.value_or(w.endDown_));
            const QPointF q3 = w.endDownAdd_.value_or(w.endUpAdd_.value_or(w.endUp_));
            cutTo(w.decorStartUp_, w.decorStartUp_, w.decorEndUp_, w.startUp_, q0);
            cutTo(w.decorStartDown_, w.decorStartDown_, w.decorEndDown_, q1, w.startDown_);
            cutTo(w.decorEndUp_, w.decorStartUp_, w.decorEndUp_, w.endUp_, q2);
            cutTo(w.decorEndDown_, w.decorStartDown_, w.decorEndDown_, q3, w.endDown_);
            QPainterPath lines = BriskenBezierPath::bezierPath();
            lines.moveTo(w.decorStartUp_);
            lines.lineTo(w.decorEndUp_);
            lines.moveTo(w.decorStartDown_);
            lines.lineTo(w.decorEndDown_);
            if (type == BriskenWall::TypeDoor) {
                const double theta = degrees(std::atan2(e.y() - s.y(), e.x() - s.x()));
                const double thetaBack = degrees(std::atan2(s.y() - e.y(), s.x() - e.x()));
                QPointF hinge = s;
                QPointF swingStart = e;
                double from = 0, to = 90;
                bool clockwise = true;
                switch (w.openDirection()) {
                case 0: from = theta; to = theta - 90; clockwise = true; break;
                case 1: hinge = e; swingStart = s; from = thetaBack; to = thetaBack + 90; clockwise = false; break;
                case 2: from = theta; to = theta + 90; clockwise = false; break;
                case 3: hinge = e; swingStart = s; from = thetaBack; to = thetaBack - 90; clockwise = true; break;
                default: break;
                }
                lines.moveTo(swingStart);
                BriskenBezierPath::appendArc(lines, hinge, w.length_, from, to, clockwise);
                lines.lineTo(hinge);
            }
            decoration = lines;
        }
    } else if (w.length_ >= kShortestDrawnWall) {
        const QPointF c = w.bendCenter_;
        const auto dir = [&](const QPointF& p) { return incline(c, p); };
        const double aS = dir(s), aE = dir(e);
        const double aSU = dir(w.startUp_), aEU = dir(w.endUp_);
        const double aSD = dir(w.startDown_), aED = dir(w.endDown_);
        const bool cw = w.curveAngle() < 0;
        const double sign = w.bend_ > 0 ? 1.0 : -1.0;
        const double rUp = w.radius_ - sign * w.halfThick_;
        const double rDown = w.radius_ + sign * w.halfThick_;
        // Whether the side arc runs the same way round as the centre line: a joint may have
        // moved a corner past the end direction.
        const bool fu = BriskenWallJoint::directionInRange(aSU, aE, aEU) != BriskenWallJoint::RangeTest::Outside
            ? !cw : cw;
        const bool fd = BriskenWallJoint::directionInRange(aSD, aE, aED) != BriskenWallJoint::RangeTest::Outside
            ? !cw : cw;

        centre.moveTo(s);
        BriskenBezierPath::appendArc(centre, c, w.radius_, degrees(aS), degrees(aE), cw);

        contour.moveTo(w.startDown_);
        BriskenBezierPath::appendArc(contour, c, rDown, degrees(aSD), degrees(aED), fd);
        lineToIf(contour, w.endDownAdd_);
        contour.lineTo(e);
        lineToIf(contour, w.endUpAdd_);
        contour.lineTo(w.endUp_);
        BriskenBezierPath::appendArc(contour, c, rUp, degrees(aEU), degrees(aSU), !fu);
        lineToIf(contour, w.startUpAdd_);
        contour.lineTo(s);
        lineToIf(contour, w.startDownAdd_);
        contour.lineTo(w.startDown_);

        if (w.startUpAdd_) {
            stroke.moveTo(*w.startUpAdd_);
            stroke.lineTo(w.startUp_);
        } else {
            stroke.moveTo(w.startUp_);
        }
        BriskenBezierPath::appendArc(stroke, c, rUp, degrees(aSU), degrees(aEU), fu);
        lineToIf(stroke, w.endUpAdd_);
        if (endJoined) {
            if (w.endDownAdd_) {
                stroke.moveTo(*w.endDownAdd_);
                stroke.lineTo(w.endDown_);
            } else {
                stroke.moveTo(w.endDown_);
            }
        } else {
            stroke.lineTo(e);
            lineToIf(stroke, w.endDownAdd_);
            stroke.lineTo(w.endDown_);
        }
        BriskenBezierPath::appendArc(stroke, c, rDown, degrees(aED), degrees(aSD), !fd);
        lineToIf(stroke, w.startDownAdd_);
        if (!startJoined) {
            stroke.lineTo(s);
            stroke.lineTo(w.startUpAdd_.value_or(w.startUp_));
        }
    }

    w.strokePath_ = w.type() == BriskenWall::TypeWall ? stroke : contour;
    w.contourPath_ = contour;
    w.centerLine_ = centre;
    w.decorationPath_ = decoration;
}

std::optional<QPainterPath> BriskenWallOutline::rackHatchWithScale(const BriskenWall& w, double scale)
{
    if (!(w.length_ >= kShortestDrawnWall) || w.type() != BriskenWall::TypeRack)
        return std::nullopt;
    if (!(scale > 0) || !std::isfinite(scale))
        return std::nullopt;
    const double spacing = kRackScreenSpacing / scale;
    const double width = w.startWidth();
    const QPointF u(std::cos(w.angle_), std::sin(w.angle_));
    const double count = (w.length_ + width) / spacing + 1;
    // A scale so small that the count overflows would only hang the caller.
    if (!(count < 1e7))
        return std::nullopt;
    const auto frac = [](double v) { return v - std::floor(v); };
    double phase = frac(width / (2 * spacing)) + frac((w.length_ / 2) / spacing);
    if (phase > 1)
        phase -= 1;
    QPainterPath hatch = BriskenBezierPath::bezierPath();
    QPointF p = w.startUp_ - width * u - (1 - phase) * spacing * u;
    for (quint64 i = 0, n = quint64(count); i < n; ++i) {
        p += spacing * u;
        addHatchLine(hatch, p, width, w.angle_);
    }
    return hatch;
}
