/*
 * Converts painter paths to a list of move, line, curve and close elements and back, and builds
 * arcs, reversal, flattening and inside tests on that list. elements() is the common entry: Qt
 * stores a close as plain geometry, and this step makes it explicit again. For the inside tests
 * fillPieces turns the list into closed outlines, whose crossings with a ray are summed into a
 * winding number, with a separate check for points on the outline itself. Curves are cut where a
 * coordinate turns, so that bisection finds a single solution on each stretch.
 */
#include "BriskenBezierPath.h"

#include "WFGeometry.h"

#include <algorithm>
#include <QtMath>

#include <cmath>
#include <functional>

namespace {
using Kind = BriskenBezierPathElementKind;

BriskenBezierPathElement makeElement(Kind kind, const QPointF& a, const QPointF& b = {}, const QPointF& c = {})
{
    BriskenBezierPathElement e;
    e.kind = kind;
    e.points = {a, b, c};
    return e;
}

// A straight or curved piece of a subpath for the winding count.
struct Piece {
    bool curve;
    WFCubicCurve points; // for a line: start, end in [0] and [3]
};

// Collects every subpath's pieces, each subpath closed by a line back to its start when it does
// not end there, as filling does.
std::vector<Piece> fillPieces(const std::vector<BriskenBezierPathElement>& elements)
{
    std::vector<Piece> pieces;
    QPointF start, current;
    bool open = false;
    const auto closeSubpath = [&]() {
        // A close that replaced a final line gets that edge back here. Clearing `open` keeps the
        // next move, or the call after the loop, from adding the edge a second time.
        if (open && current != start)
            pieces.push_back({false, {current, current, start, start}});
        open = false;
    };
    for (const auto& e : elements) {
        switch (e.kind) {
        case Kind::MoveTo:
            closeSubpath();
            start = current = e.points[0];
            open = true;
            break;
        case Kind::LineTo:
            pieces.push_back({false, {current, current, e.points[0], e.points[0]}});
            current = e.points[0];
            break;
        case Kind::CurveTo:
            pieces.push_back({true, {current, e.points[0], e.points[1], e.points[2]}});
            current = e.points[2];
            break;
        case Kind::ClosePath:
            closeSubpath();
            current = start;
            break;
        }
    }
    closeSubpath();
    return pieces;
}

// Adds the crossing of a y-monotone stretch with the ray from `point` towards +x. The half-open
// test on y makes a vertex shared by two stretches count once.
void addCrossing(double ya, double yb, const QPointF& point, const std::function<double(double)>& xAtY, int& winding)
{
    const double py = point.y();
    // With py = 10, a stretch from 0 to 10 does not count and its successor from 10 to 20 does. A
    // peak 0, 10, 0 counts neither, and a horizontal stretch is left out, so xAtY is never called
    // with equal ends.
    if ((ya <= py) == (yb <= py))
        return;
    // Only crossings strictly to the right count: +1 where y grows along the path, -1 where it
    // falls.
    if (xAtY(py) > point.x())
        winding += ya < yb ? 1 : -1;
}

void addCurveCrossings(const WFCubicCurve& c, const QPointF& point, int& winding)
{
    const double minY = std::min({c[0].y(), c[1].y(), c[2].y(), c[3].y()});
    const double maxY = std::max({c[0].y(), c[1].y(), c[2].y(), c[3].y()});
    // A Bezier curve stays within the hull of its control points, so a ray that misses their range
    // in y, or starts at or beyond their largest x, cannot cross it.
    if (point.y() < minY || point.y() > maxY)
        return;
    if (std::max({c[0].x(), c[1].x(), c[2].x(), c[3].x()}) <= point.x())
        return;
    // Split where y turns, so that each stretch crosses any level at most once.
    const double a = 3 * (-c[0].y() + 3 * c[1].y() - 3 * c[2].y() + c[3].y());
    const double b = 6 * (c[0].y() - 2 * c[1].y() + c[2].y());
    const double k = 3 * (c[1].y() - c[0].y());
    // a, b and k are the coefficients of the y derivative a*t^2 + b*t + k. Control heights 0, 10,
    // 10, 0 give a = 0, b = -60, k = 30, and so one cut at t = 0.5, the top of the arch.
    std::vector<double> cuts{0.0};
    // Without a square term the quadratic formula would divide by zero, so the linear root is
    // used; if b is zero as well, the slope is constant and there is no turn.
    if (std::fabs(a) < 1e-12) {
        if (b != 0)
            cuts.push_back(-k / b);
    } else {
        const double disc = b * b - 4 * a * k;
        // A discriminant of 0 adds the same root twice. The empty stretch between the two has
        // equal ends and counts no crossing.
        if (disc >= 0) {
            const double s = std::sqrt(disc);
            cuts.push_back((-b + s) / (2 * a));
            cuts.push_back((-b - s) / (2 * a));
        }
    }
    // Starts after the first entry so that the 0.0 put there survives. The negated test also drops
    // a root that is not a number.
    cuts.erase(std::remove_if(cuts.begin() + 1, cuts.end(), [](double t) { return !(t > 0 && t < 1); }), cuts.end());
    cuts.push_back(1.0);
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double t0 = cuts[i], t1 = cuts[i + 1];
        const double y0 = WFGeometryEvaluateCubicCurve(c, t0).y();
        const double y1 = WFGeometryEvaluateCubicCurve(c, t1).y();
        addCrossing(y0, y1, point,
                    [&](double py) {
                        double lo = t0, hi = t1;
                        const bool rising = y0 < y1;
                        // Each step halves a range no longer than 1, so 64 steps leave less than
                        // 1e-19.
                        for (int step = 0; step < 64; ++step) {
                            const double mid = (lo + hi) / 2;
                            const double y = WFGeometryEvaluateCubicCurve(c, mid).y();
                            // Handles both directions: on a rising stretch a y below the level
                            // moves the lower bound up, on a falling one a y at or above it does.
                            if ((y < py) == rising)
                                lo = mid;
                            else
                                hi = mid;
                        }
                        return WFGeometryEvaluateCubicCurve(c, (lo + hi) / 2).x();
                    },
                    winding);
    }
}

// The t in [t0, t1] where a monotone coordinate of the curve reaches `level`.
double solveMonotone(const WFCubicCurve& c, bool alongY, double t0, double t1, double level)
{
    const auto coordinate = [&](double t) {
        const QPointF p = WFGeometryEvaluateCubicCurve(c, t);
        return alongY ? p.y() : p.x();
    };
    const bool rising = coordinate(t0) < coordinate(t1);
    double lo = t0, hi = t1;
    // A level slightly beyond the stretch's values drives the bisection to the nearer end instead
    // of failing; pointOnCurve relies on this for levels within its tolerance.
    for (int step = 0; step < 64; ++step) {
        const double mid = (lo + hi) / 2;
        if ((coordinate(mid) < level) == rising)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

// Parameters where one coordinate of the curve turns, with 0 and 1, sorted.
std::vector<double> monotoneCuts(const WFCubicCurve& c, bool alongY)
{
    const auto v = [&](int i) { return alongY ? c[size_t(i)].y() : c[size_t(i)].x(); };
    const double a = 3 * (-v(0) + 3 * v(1) - 3 * v(2) + v(3));
    const double b = 6 * (v(0) - 2 * v(1) + v(2));
    const double k = 3 * (v(1) - v(0));
    std::vector<double> cuts{0.0, 1.0};
    // Roots at or outside the ends are dropped, since 0 and 1 are already in the list.
    const auto add = [&](double t) {
        if (t > 0 && t < 1)
            cuts.push_back(t);
    };
    if (std::fabs(a) < 1e-12) {
        if (b != 0)
            add(-k / b);
    } else {
        const double disc = b * b - 4 * a * k;
        if (disc >= 0) {
            add((-b + std::sqrt(disc)) / (2 * a));
            add((-b - std::sqrt(disc)) / (2 * a));
        }
    }
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

// Whether the point lies on the curve within `tolerance`, found by solving for it along both
// axes: one of them is monotone wherever the curve is not at a cusp.
bool pointOnCurve(const WFCubicCurve& c, const QPointF& point, double tolerance)
{
    for (bool alongY : {true, false}) {
        const double level = alongY ? point.y() : point.x();
        const double across = alongY ? point.x() : point.y();
        const std::vector<double> cuts = monotoneCuts(c, alongY);
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const QPointF p0 = WFGeometryEvaluateCubicCurve(c, cuts[i]);
            const QPointF p1 = WFGeometryEvaluateCubicCurve(c, cuts[i + 1]);
            const double v0 = alongY ? p0.y() : p0.x();
            const double v1 = alongY ? p1.y() : p1.x();
            // The range is widened by the tolerance so that a point just past an end or a turn is
            // still tried.
            if (level < std::min(v0, v1) - tolerance || level > std::max(v0, v1) + tolerance)
                continue;
            // A stretch with equal end values has no level to solve for, so its start is tested. A
            // horizontal curve is therefore found in the second pass, which solves along x.
            const double t = v0 == v1 ? cuts[i] : solveMonotone(c, alongY, cuts[i], cuts[i + 1], level);
            const QPointF hit = WFGeometryEvaluateCubicCurve(c, t);
            // Both axes are compared, because the solved t may be the end of the stretch and not
            // an exact match for the level. The tolerance applies to each axis separately.
            if (std::fabs((alongY ? hit.x() : hit.y()) - across) <= tolerance
                && std::fabs((alongY ? hit.y() : hit.x()) - level) <= tolerance)
                return true;
        }
    }
    return false;
}

// Appends lines that follow the curve, halving it until both inner control points are within
// `flatness` of the chord. Only end points are written, so the caller must already have reached
// c[0], and the left half has to come first to keep the order.
void flattenCurve(const WFCubicCurve& c, double flatness, int depth, std::vector<BriskenBezierPathElement>& out)
{
    const double d1 = WFGeometryDistanceFromPointToLine(c[1], c[0], c[3]);
    const double d2 = WFGeometryDistanceFromPointToLine(c[2], c[0], c[3]);
    // The depth limit ends the recursion even for a flatness of 0 and caps one curve at 2^16 =
    // 65536 lines.
    if (depth >= 16 || std::max(d1, d2) <= flatness) {
        out.push_back(makeElement(Kind::LineTo, c[3]));
        return;
    }
    WFCubicCurve left, right;
    WFGeometrySplitCubicCurve(c, 0.5, &left, &right);
    flattenCurve(left, flatness, depth + 1, out);
    flattenCurve(right, flatness, depth + 1, out);
}

QPointF onCircle(const QPointF& centre, double radius, double radians)
{
    return centre + radius * QPointF(std::cos(radians), std::sin(radians));
}
} // namespace

QPainterPath BriskenBezierPath::bezierPath()
{
    QPainterPath path;
    // A new QPainterPath fills by the odd-even rule, so the non-zero rule has to be set
    // explicitly.
    path.setFillRule(Qt::WindingFill);
    return path;
}

bool BriskenBezierPath::hasCurrentPoint(const QPainterPath& path)
{
    if (path.elementCount() == 0)
        return false;
    if (path.elementCount() > 1)
        return true;
    const QPainterPath::Element e = path.elementAt(0);
    // Qt puts a move to the origin into a path as soon as it allocates its data, for instance when
    // the fill rule is set. A lone move there is therefore taken as nothing drawn, even if a
    // caller made it on purpose.
    return !(e.isMoveTo() && e.x == 0 && e.y == 0);
}

std::vector<BriskenBezierPathElement> BriskenBezierPath::elements(const QPainterPath& path)
{
    std::vector<BriskenBezierPathElement> out;
    if (!hasCurrentPoint(path))
        return out;
    out.reserve(size_t(path.elementCount()) + 4);
    size_t subpathStart = 0;
    bool inSubpath = false;
    // Finds closes from geometry alone: a move to (0,0) with lines to (4,0), (4,3) and (0,0) comes
    // out as move, line, line, close. An open subpath that happens to end on its start is also
    // reported as closed, while a lone move is not.
    const auto finishSubpath = [&]() {
        if (!inSubpath || out.size() - subpathStart < 2)
            return;
        // Copied by value, since the push_back below may reallocate the list.
        const QPointF first = out[subpathStart].points[0];
        BriskenBezierPathElement& last = out.back();
        if (last.endPoint() != first)
            return;
        // Ends on its start: closed. A final line back is the close's own implicit line.
        if (last.kind == Kind::LineTo)
            last = makeElement(Kind::ClosePath, first);
        else
            out.push_back(makeElement(Kind::ClosePath, first));
    };
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            finishSubpath();
            subpathStart = out.size();
            inSubpath = true;
            out.push_back(makeElement(Kind::MoveTo, e));
            break;
        case QPainterPath::LineToElement:
            out.push_back(makeElement(Kind::LineTo, e));
            break;
        case QPainterPath::CurveToElement:
            // Qt stores one cubic as three consecutive elements: the first control point, the
            // second, and the end point. Both followers are consumed here, so the loop does not
            // meet them again.
            if (i + 2 < count) {
                out.push_back(makeElement(Kind::CurveTo, e, path.elementAt(i + 1), path.elementAt(i + 2)));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    finishSubpath();
    return out;
}

void BriskenBezierPath::appendPath(QPainterPath& to, const QPainterPath& from)
{
    // Rebuilding `from` turns the closes that elements() found into real closeSubpath calls, and
    // the copy takes the fill rule of `to`.
    to.addPath(pathFromElements(elements(from), to.fillRule()));
}

QPainterPath BriskenBezierPath::pathFromElements(const std::vector<BriskenBezierPathElement>& elements,
                                                 Qt::FillRule fillRule)
{
    QPainterPath path;
    path.setFillRule(fillRule);
    for (const auto& e : elements) {
        switch (e.kind) {
        case Kind::MoveTo:
            path.moveTo(e.points[0]);
            break;
        case Kind::LineTo:
            path.lineTo(e.points[0]);
            break;
        case Kind::CurveTo:
            path.cubicTo(e.points[0], e.points[1], e.points[2]);
            break;
        case Kind::ClosePath:
            // closeSubpath draws the line back to the start when the subpath does not end there,
            // which restores the line that elements() folded into the close.
            path.closeSubpath();
            break;
        }
    }
    return path;
}

void BriskenBezierPath::appendArc(QPainterPath& path, const QPointF& centre, double radius, double startAngle,
                                  double endAngle, bool clockwise)
{
    // Angles are in degrees. Counter-clockwise from 350 to 10 gives -340, corrected to 20;
    // clockwise from 10 to 350 gives 340, corrected to -20. One correction is enough because
    // differences of 360 or more have already become a single full turn.
    double sweep = endAngle - startAngle;
    if (std::fabs(sweep) >= 360)
        sweep = clockwise ? -360 : 360;
    else if (!clockwise && sweep < 0)
        sweep += 360;
    else if (clockwise && sweep > 0)
        sweep -= 360;
    const double start = qDegreesToRadians(startAngle);
    const QPointF first = onCircle(centre, radius, start);
    // An arc added to a path already begun is joined to it by a straight line. With equal angles
    // this line or move is all that is added.
    if (hasCurrentPoint(path))
        path.lineTo(first);
    else
        path.moveTo(first);
    // No segment spans more than 90 degrees: a sweep of 100 gives two of 50. The small subtraction
    // keeps rounding noise just above a multiple of 90 from adding a sliver segment.
    const int segments = int(std::ceil(std::fabs(sweep) / 90.0 - 1e-12));
    if (segments <= 0)
        return;
    const double step = qDegreesToRadians(sweep) / segments;
    // Control distance of a cubic that best matches a circular arc of angle `step`.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    // For a clockwise sweep `step` and therefore k are negative, which turns the tangents round
    // without a separate case. A quarter turn has k of about 0.5523.
    double a = start;
    for (int i = 0; i < segments; ++i) {
        // The last end is computed from the whole sweep, so rounding from the repeated additions
        // does not shift it.
        const double b = (i + 1 == segments) ? qDegreesToRadians(startAngle + sweep) : a + step;
        const QPointF p0 = onCircle(centre, radius, a);
        const QPointF p3 = onCircle(centre, radius, b);
        const QPointF c1 = p0 + k * radius * QPointF(-std::sin(a), std::cos(a));
        const QPointF c2 = p3 - k * radius * QPointF(-std::sin(b), std::cos(b));
        path.cubicTo(c1, c2, p3);
        a = b;
    }
}

QPainterPath BriskenBezierPath::reversed(const QPainterPath& path)
{
    const auto in = elements(path);
    std::vector<BriskenBezierPathElement> out;
    out.reserve(in.size() + 4);
    size_t i = 0;
    while (i < in.size()) {
        if (in[i].kind != Kind::MoveTo) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < in.size() && in[end].kind != Kind::MoveTo)
            ++end;
        // Elements [i, end) form one subpath.
        const bool closed = in[end - 1].kind == Kind::ClosePath;
        // A close has no geometry of its own to reverse, so the last drawn element is the one
        // before it. For a subpath of just a move and a close this is the move itself, and the
        // loop below does nothing.
        const size_t lastDrawn = closed ? end - 2 : end - 1;
        const QPointF first = in[i].points[0];
        const QPointF lastPoint = in[lastDrawn].endPoint();
        // A closed subpath keeps its start: A, B, C, close becomes A, C, B, A, close. The line to
        // C is the former closing edge, not needed when a curve already ended on A. An open A, B,
        // C starts from its end and becomes C, B, A.
        if (closed) {
            out.push_back(makeElement(Kind::MoveTo, first));
            if (lastPoint != first)
                out.push_back(makeElement(Kind::LineTo, lastPoint));
        } else {
            out.push_back(makeElement(Kind::MoveTo, lastPoint));
        }
        for (size_t k = lastDrawn; k > i; --k) {
            const QPointF target = in[k - 1].endPoint();
            // Run backwards, a curve keeps its shape if its two control points change places.
            if (in[k].kind == Kind::CurveTo)
                out.push_back(makeElement(Kind::CurveTo, in[k].points[1], in[k].points[0], target));
            else
                out.push_back(makeElement(Kind::LineTo, target));
        }
        if (closed)
            out.push_back(makeElement(Kind::ClosePath, first));
        i = end;
    }
    return pathFromElements(out, path.fillRule());
}

std::vector<BriskenBezierPathElement> BriskenBezierPath::flattenedElements(const QPainterPath& path, double flatness)
{
    std::vector<BriskenBezierPathElement> out;
    QPointF current;
    for (const auto& e : elements(path)) {
        if (e.kind == Kind::CurveTo)
            flattenCurve({current, e.points[0], e.points[1], e.points[2]}, flatness, 0, out);
        else
            out.push_back(e);
        // flattenCurve receives only the curve, so the position is tracked from the original
        // elements, not from the lines written to `out`.
        current = e.endPoint();
    }
    return out;
}

int BriskenBezierPath::windingNumber(const QPainterPath& path, const QPointF& point)
{
    int winding = 0;
    for (const Piece& piece : fillPieces(elements(path))) {
        const WFCubicCurve& c = piece.points;
        if (piece.curve) {
            addCurveCrossings(c, point, winding);
            continue;
        }
        const QPointF& a = c[0];
        const QPointF& b = c[3];
        // The division cannot meet equal heights, as addCrossing returns before calling this for a
        // horizontal edge. For the square (0,0), (10,0), (10,10), (0,10) and the point (5,5), only
        // the edge at x = 10 lies to the right, giving 1.
        addCrossing(a.y(), b.y(), point,
                    [&](double py) { return a.x() + (py - a.y()) / (b.y() - a.y()) * (b.x() - a.x()); }, winding);
    }
    return winding;
}

bool BriskenBezierPath::containsPoint(const QPainterPath& path, const QPointF& point, Qt::FillRule fillRule)
{
    // Every point of the outline lies within its control points' rectangle, so a point outside it
    // (by more than the outline tolerance) is outside without walking the elements. Qt keeps that
    // rectangle with the path's shared data, so repeated tests of one outline pay for it once.
    const QRectF bounds = path.controlPointRect().adjusted(-kOutlineTolerance, -kOutlineTolerance,
                                                           kOutlineTolerance, kOutlineTolerance);
    if (path.elementCount() == 0 || !bounds.contains(point))
        return false;
    const int winding = windingNumber(path, point);
    // Testing the remainder against 0 and not 1 matters for negative windings, since -1 % 2 is -1.
    // A winding of 2 is inside by the non-zero rule and outside by the odd-even one.
    if (fillRule == Qt::WindingFill ? winding != 0 : (winding % 2) != 0)
        return true;
    // The ray test treats edges unequally: in a square from 0 to 10, (0,5) has winding 1 but
    // (10,5) has 0. Checking the outline makes points on either edge count as inside.
    return isOnOutline(path, point, kOutlineTolerance);
}

bool BriskenBezierPath::isOnOutline(const QPainterPath& path, const QPointF& point, double tolerance)
{
    // Uses the closed pieces, so the implied edge that closes an open subpath for filling also
    // counts as outline here.
    for (const Piece& piece : fillPieces(elements(path))) {
        const WFCubicCurve& c = piece.points;
        if (piece.curve ? pointOnCurve(c, point, tolerance)
                        : WFGeometryDistanceFromPointToLine(point, c[0], c[3]) <= tolerance)
            return true;
    }
    return false;
}
