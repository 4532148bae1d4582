#include "BriskenWallJoint.h"

#include "BriskenNumericPolicy.h"
#include "WSPoint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Pairs with a wall shorter than this are only joined through the shared point.
constexpr double kShortWallLength = 0.05;
// From 70 degrees between the walls the facing sides always meet in a mitre.
constexpr double kMitreAngle = 1.2217304763960306;
constexpr double kWideTolerance = 0.001;
constexpr double kStraightLineTolerance = 0.1;
constexpr double kRangeTolerance = BriskenNumeric::kSamePlace;
constexpr double kCapTolerance = BriskenNumeric::kSamePlace;

}

// Which of a wall's fields face left and right of its outgoing direction depends on whether the
// wall starts or ends at the joint.
struct BriskenWallJoint::End {
    BriskenWall* wall = nullptr;
    bool startsHere = false;
    double theta = 0;

    QPointF& nearLeft() const { return startsHere ? wall->geometry().startUp_ : wall->geometry().endDown_; }
    QPointF& nearRight() const { return startsHere ? wall->geometry().startDown_ : wall->geometry().endUp_; }
    // The far corners as the wall's own shape has them: the joint at the far end may already have
    // moved them along the side, and reading that would make this joint depend on which of the
    // two was computed first.
    QPointF farLeft() const { return startsHere ? wall->geometry().baseEndUp_ : wall->geometry().baseStartDown_; }
    QPointF farRight() const { return startsHere ? wall->geometry().baseEndDown_ : wall->geometry().baseStartUp_; }
    QPointF baseNearLeft() const { return startsHere ? wall->geometry().baseStartUp_ : wall->geometry().baseEndDown_; }
    QPointF baseNearRight() const { return startsHere ? wall->geometry().baseStartDown_ : wall->geometry().baseEndUp_; }
    std::optional<QPointF>& leftAdd() const { return startsHere ? wall->geometry().startUpAdd_ : wall->geometry().endDownAdd_; }
    std::optional<QPointF>& rightAdd() const { return startsHere ? wall->geometry().startDownAdd_ : wall->geometry().endUpAdd_; }
    // Back to the wall's own corners at this end, without add points or drawn paths: a joint
    // computed again (a neighbour moved) starts from the same state as the first time.
    void resetNearEnd() const
    {
        nearLeft() = baseNearLeft();
        nearRight() = baseNearRight();
        leftAdd().reset();
        rightAdd().reset();
        wall->clearPaths();
    }
    QPointF jointEnd() const { return location(startsHere ? wall->start() : wall->end()); }
    QPointF farEnd() const { return location(startsHere ? wall->end() : wall->start()); }

    bool bent() const { return wall->geometry().bent_; }
    double halfThick() const { return wall->geometry().halfThick_; }
    QPointF centre() const { return wall->geometry().bendCenter_; }
    double upRadius() const { return wall->geometry().radius_ - wall->geometry().halfThick_ * sideSign(); }
    double downRadius() const { return wall->geometry().radius_ + wall->geometry().halfThick_ * sideSign(); }
    double leftRadius() const { return startsHere ? upRadius() : downRadius(); }
    double rightRadius() const { return startsHere ? downRadius() : upRadius(); }

    double direction(const QPointF& p) const { return incline(wall->geometry().bendCenter_, p); }
    // Whether a point's direction from the centre lies within the wall's arc.
    BriskenWallJoint::RangeTest inArc(const QPointF& p) const
    {
        return BriskenWallJoint::directionInRange(direction(p), direction(location(wall->start())),
                                                  direction(location(wall->end())));
    }

private:
    double sideSign() const { return wall->geometry().bend_ > 0 ? 1.0 : -1.0; }
    static QPointF location(const BriskenWallPointPtr& p) { return p ? p->location() : QPointF(); }
};

namespace {
using RangeTest = BriskenWallJoint::RangeTest;
using WallEnd = BriskenWallJoint::End;

void hubJoin(const WallEnd& w, const WallEnd& v, const QPointF& joint)
{
    v.leftAdd() = joint;
    w.rightAdd() = joint;
}

// Where a straight cap face A-B meets the arc side of `arc`, or none when the crossing is off
// the arc or off the face.
std::optional<QPointF> capOnArc(const WallEnd& arc, double sideRadius, const QPointF& a, const QPointF& b,
                                double gap)
{
    const auto r = lineArkIntersect(a, b, arc.centre(), sideRadius);
    if (!r)
        return std::nullopt;
    if (gap <= M_PI) {
        if (arc.inArc(*r) == RangeTest::Outside)
            return std::nullopt;
    } else {
        const RangeTest test = BriskenWallJoint::directionInRange(arc.direction(arc.jointEnd()), arc.direction(*r),
                                                                  arc.direction(arc.farEnd()));
        if (test == RangeTest::Outside)
            return std::nullopt;
    }
    if (std::fabs(distanceBetwenPoints(a, *r) + distanceBetwenPoints(b, *r) - distanceBetwenPoints(a, b))
        >= kCapTolerance)
        return std::nullopt;
    return r;
}

// The thinner W ends on the end face of V.
void capJoinOfW(const WallEnd& w, const WallEnd& v, const QPointF& joint, double gap)
{
    const QPointF a = v.baseNearLeft();
    const QPointF b = v.baseNearRight();
    std::optional<QPointF> r;
    if (!w.bent())
        r = linesCross(w.farRight(), w.nearRight(), a, b);
    else
        r = capOnArc(w, w.rightRadius(), a, b, gap);
    if (!r) {
        hubJoin(w, v, joint);
        return;
    }
    w.nearRight() = *r;
    v.leftAdd() = *r;
}

// The thinner V ends on the end face of W.
void capJoinOfV(const WallEnd& w, const WallEnd& v, const QPointF& joint, double gap)
{
    const QPointF a = w.baseNearLeft();
    const QPointF b = w.baseNearRight();
    std::optional<QPointF> l;
    if (!v.bent())
        l = linesCross(b, a, v.nearLeft(), v.farLeft());
    else
        l = capOnArc(v, v.leftRadius(), a, b, gap);
    if (!l) {
        hubJoin(w, v, joint);
        return;
    }
    v.nearLeft() = *l;
    w.rightAdd() = *l;
}

// Whether, seen from `centre`, the side circle of radius `radius` is met between X and the joint
// point: then X lies beyond the other side of that wall and is no crossing of the facing sides.
bool sideCrossedBetween(const QPointF& x, const QPointF& joint, const QPointF& centre, double radius)
{
    const auto q = lineArkIntersect(x, joint, centre, radius);
    if (!q)
        return false;
    return BriskenWallJoint::directionInRange(incline(centre, *q), incline(centre, x), incline(centre, joint))
        != RangeTest::Outside;
}

std::optional<QPointF> facingSidesCross(const WallEnd& w, const WallEnd& v, const QPointF& joint, double gap)
{
    const bool reflex = gap > M_PI;
    if (!w.bent() && !v.bent())
        return linesCrossNotSegments(w.farRight(), w.nearRight(), v.nearLeft(), v.farLeft(), reflex);
    if (w.bent() && !v.bent()) {
        auto x = lineArkIntersect(v.nearLeft(), v.farLeft(), w.centre(), w.rightRadius());
        if (x && !reflex && w.inArc(*x) == RangeTest::Outside)
            return std::nullopt;
        return x;
    }
    if (!w.bent() && v.bent()) {
        auto x = lineArkIntersect(w.nearRight(), w.farRight(), v.centre(), v.leftRadius());
        if (x && !reflex && v.inArc(*x) == RangeTest::Outside)
            return std::nullopt;
        return x;
    }
    auto x = arkArkIntersect(w.centre(), v.centre(), v.nearLeft(), w.rightRadius(), v.leftRadius());
    if (x && !reflex) {
        if (sideCrossedBetween(*x, joint, w.centre(), w.leftRadius())
            || sideCrossedBetween(*x, joint, v.centre(), v.rightRadius()) || w.inArc(*x) == RangeTest::Outside
            || v.inArc(*x) == RangeTest::Outside)
            return std::nullopt;
    }
    return x;
}

void sideJoin(const WallEnd& w, const WallEnd& v, const QPointF& joint, double delta, double gap)
{
    const auto x = facingSidesCross(w, v, joint, gap);
    if (!x) {
        hubJoin(w, v, joint);
        return;
    }
    const auto mitre = [&]() {
        w.nearRight() = *x;
        v.nearLeft() = *x;
    };
    if (std::fabs(delta) >= kMitreAngle) {
        mitre();
        return;
    }
    if (x->x() == 0.0 && x->y() == 0.0) {
        hubJoin(w, v, joint);
        return;
    }
    if (delta < 0) {
        // The outside of a sharp angle: cut the point off where the line from the crossing
        // through the joint meets the line between the two facing corners.
        const auto z = linesCross(*x, joint, w.nearRight(), v.nearLeft());
        if (!z) {
            hubJoin(w, v, joint);
            return;
        }
        w.rightAdd() = *z;
        v.leftAdd() = *z;
        return;
    }
    if (!linesCross(*x, joint, w.nearLeft(), v.nearRight())) {
        hubJoin(w, v, joint);
        return;
    }
    mitre();
}

void pairJoin(const WallEnd& w, const WallEnd& v, const QPointF& joint)
{
    if (w.wall->length() < kShortWallLength || v.wall->length() < kShortWallLength) {
        hubJoin(w, v, joint);
        return;
    }
    const double delta = BriskenWallJoint::normalizedAngle(w.theta - v.theta);
    const double gap = delta < 0 ? delta + 2 * M_PI : delta;
    const double hw = w.halfThick();
    const double hv = v.halfThick();
    const double thicker = std::max(hw, hv);
    // Walls without thickness count as equally thick rather than dividing zero by zero.
    const double ratio = thicker > 0 ? std::min(hw, hv) / thicker : 1.0;
    const double lambda = M_PI / 2 + std::asin(ratio);
    const double spread = std::fabs(delta);
    const bool wide = spread > lambda || std::fabs(spread - lambda) < kWideTolerance
        || std::fabs(std::fabs(spread - lambda) - M_PI) < kWideTolerance;
    if (wide && hw < hv)
        capJoinOfW(w, v, joint, gap);
    else if (wide && hw == hv
             && (spread < kStraightLineTolerance || std::fabs(spread - M_PI) < kStraightLineTolerance))
        capJoinOfW(w, v, joint, gap);
    else if (wide && hw > hv)
        capJoinOfV(w, v, joint, gap);
    else
        sideJoin(w, v, joint, delta, gap);
}
}

double BriskenWallJoint::normalizedAngle(double angle)
{
    if (!std::isfinite(angle))
        return angle;
    // One exact step, whatever the size: stored curve angles can be any double, and stepping
    // 2 pi at a time never ends for 1e300. Angles already in range are returned unchanged.
    if (angle > M_PI || angle < -M_PI)
        angle = std::remainder(angle, 2 * M_PI);
    return angle;
}

BriskenWallJoint::RangeTest BriskenWallJoint::directionInRange(double x, double a, double b)
{
    const auto positive = [](double v) { return v < 0 ? v + 2 * M_PI : v; };
    x = positive(x);
    a = positive(a);
    b = positive(b);
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    const double span = hi - lo;
    if (std::fabs(span - M_PI) < kRangeTolerance)
        return RangeTest::Undecided;
    const bool nearLo = std::fabs(x - lo) < kRangeTolerance;
    const bool nearHi = std::fabs(x - hi) < kRangeTolerance;
    bool inside = (x >= lo || nearLo) && (x <= hi || nearHi);
    if (span > M_PI && !nearLo && !nearHi)
        inside = !inside;
    return inside ? RangeTest::Inside : RangeTest::Outside;
}

void BriskenWallJoint::joinWallsAtPoint(const QList<BriskenWallPtr>& walls, const BriskenWallPointPtr& point)
{
    if (!point || point->joinCalculated())
        return;
    for (const auto& wall : walls) {
        if (wall && !wall->geometry().shapeCalculated_)
            wall->calculateSimpleShape();
    }

    std::vector<WallEnd> ends;
    ends.reserve(size_t(walls.size()));
    for (const auto& wall : walls) {
        if (!wall)
            continue;
        WallEnd end;
        end.wall = wall.get();
        end.startsHere = wall->start() == point;
        if (end.startsHere) {
            end.theta = wall->geometry().angle_ - wall->geometry().bend_ / 2;
        } else {
            end.theta = normalizedAngle(wall->geometry().angle_ + M_PI) + wall->geometry().bend_ / 2;
        }
        end.resetNearEnd();
        ends.push_back(end);
    }

    if (ends.size() < 2) {
        point->setJoined(false);
        point->setJoinCalculated(true);
        return;
    }

    // Clockwise round the point: by outgoing direction in [0, 2pi), largest first.
    const auto key = [](double theta) {
        if (theta < 0)
            return theta + 2 * M_PI;
        if (theta >= 2 * M_PI)
            return theta - 2 * M_PI;
        return theta;
    };
    std::stable_sort(ends.begin(), ends.end(),
                     [&](const WallEnd& a, const WallEnd& b) { return key(a.theta) > key(b.theta); });

    const QPointF joint = point->location();
    pairJoin(ends.back(), ends.front(), joint);
    for (size_t i = 0; i + 1 < ends.size(); ++i)
        pairJoin(ends[i], ends[i + 1], joint);

    point->setJoined(true);
    point->setJoinCalculated(true);
}
