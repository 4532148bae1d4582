/*
 * Works out where lines and cubic curves meet, how far points lie from them and how direction
 * vectors sit to each other. To meet a line with a curve, the frame is turned until the line is
 * the x axis and a root finder looks for y = 0; finding a point's parameter shifts the curve and
 * uses the same finder. Two curves meet by halving both and dropping pairs of pieces whose boxes
 * are apart. A search that overflows falls back on looking up the curves' end points on each
 * other.
 */
#include "WFGeometry.h"
#include "BriskenNumericPolicy.h"
#include "WFBezierCommon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
using wf_common::kCoincide;
// Shared by the y left over at an accepted root, the box side below which halving stops and the
// distance at which a curve's end counts as on a segment, so a change moves them together.
constexpr double kRootTolerance = 2.5e-9;
constexpr double kMaxDouble = std::numeric_limits<double>::max();

double dot(const QPointF& a, const QPointF& b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// For unit vectors this is the sine of the turn from a to b, which the direction tests below rely
// on; swapping the arguments flips the sign.
double cross(const QPointF& a, const QPointF& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double squaredLength(const QPointF& v)
{
    return dot(v, v);
}

QPointF normalized(QPointF v)
{
    WFGeometryNormalizeVector(v);
    return v;
}

bool within(const QPointF& a, const QPointF& b, double tolerance)
{
    return std::fabs(a.x() - b.x()) <= tolerance && std::fabs(a.y() - b.y()) <= tolerance;
}

// The y coordinate of the curve and of its derivative, the only axis the root finder needs.
double cubicY(const WFCubicCurve& c, double t)
{
    const double mt = 1 - t;
    return mt * mt * mt * c[0].y() + 3 * mt * mt * t * c[1].y() + 3 * mt * t * t * c[2].y() + t * t * t * c[3].y();
}

double cubicYDerivative(const WFCubicCurve& c, double t)
{
    const double mt = 1 - t;
    return 3 * (c[1].y() - c[0].y()) * mt * mt + 6 * (c[2].y() - c[1].y()) * mt * t + 3 * (c[3].y() - c[2].y()) * t * t;
}

// Extends [lo, hi] by the curve's extreme values along one axis.
void extendByExtrema(double p0, double p1, double p2, double p3, double& lo, double& hi)
{
    // Coefficients of the derivative a t^2 + b t + c; the curve's extremes between its ends sit at
    // the roots of this.
    const double a = 3 * (-p0 + 3 * p1 - 3 * p2 + p3);
    const double b = 6 * (p0 - 2 * p1 + p2);
    const double c = 3 * (p1 - p0);
    double roots[2];
    int count = 0;
    if (std::fabs(a) < 1e-10) {
        roots[count++] = -c / b;
    } else {
        const double disc = b * b - 4 * a * c;
        if (disc >= 0) {
            const double s = std::sqrt(disc);
            roots[count++] = (-b + s) / (2 * a);
            roots[count++] = (-b - s) / (2 * a);
        }
    }
    for (int i = 0; i < count; ++i) {
        const double t = roots[i];
        // The negated range test also skips not-a-number and infinity, which -c / b yields above
        // when b is 0.
        if (!(t >= 0 && t <= 1))
            continue;
        const double mt = 1 - t;
        const double v = mt * mt * mt * p0 + 3 * mt * mt * t * p1 + 3 * mt * t * t * p2 + t * t * t * p3;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

// Boxes that touch, overlap or contain one another; zero-size boxes count like any other.
bool boxesMeet(const QRectF& a, const QRectF& b)
{
    // The comparisons are inclusive because the halves of a split curve share a point and a
    // horizontal line has a box of height 0; strict ones would lose crossings on a box edge.
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// State of one whole curve-curve search. found1 and found2 are the caller's arrays, filled in
// step: entry i of both describes the same intersection.
struct CurveSearch {
    double* found1;
    double* found2;
    int count = 0;
    bool overflow = false;
    long recursions = 0;
};

// centre1 and centre2 are the parameters, on the full curves, at the middle of the pieces c1 and
// c2. The first call has depth 1 and centres 0.5; one level down h is 2^-2 = 0.25, so the halves
// are centred on 0.25 and 0.75. A reported parameter is thus the middle of its last piece.
int curveCurveRecursive(const WFCubicCurve& c1, const WFCubicCurve& c2, int depth, double centre1, double centre2,
                        CurveSearch& search)
{
    ++search.recursions;
    // Once the overflow flag is up, pending calls unwind without splitting further.
    if (search.overflow)
        return 0;
    const QRectF box1 = WFGeometryCubicCurveBounds(c1);
    const QRectF box2 = WFGeometryCubicCurveBounds(c2);
    if (!boxesMeet(box1, box2))
        return 0;
    // Both boxes must be below the tolerance in width and height before a hit is recorded, so a
    // tiny piece against a larger one is still split.
    if (box1.width() >= kRootTolerance || box1.height() >= kRootTolerance || box2.width() >= kRootTolerance
        || box2.height() >= kRootTolerance) {
        ++depth;
        const double h = std::ldexp(1.0, -depth);
        WFCubicCurve l1, r1, l2, r2;
        WFGeometrySplitCubicCurve(c1, 0.5, &l1, &r1);
        WFGeometrySplitCubicCurve(c2, 0.5, &l2, &r2);
        int sum = curveCurveRecursive(l1, l2, depth, centre1 - h, centre2 - h, search);
        sum += curveCurveRecursive(r1, l2, depth, centre1 + h, centre2 - h, search);
        sum += curveCurveRecursive(l1, r2, depth, centre1 - h, centre2 + h, search);
        sum += curveCurveRecursive(r1, r2, depth, centre1 + h, centre2 + h, search);
        return sum;
    }
    // Six is the size of the caller's arrays. A further hit sets the flag that makes the caller
    // bound a shared stretch instead.
    if (search.count >= 6) {
        search.overflow = true;
        return 0;
    }
    // Neighbouring pieces touch where they were split, so one crossing can arrive from several
    // branches; a hit matching a held one in either parameter is dropped.
    for (int i = 0; i < search.count; ++i) {
        if (std::fabs(search.found1[i] - centre1) < kCoincide || std::fabs(search.found2[i] - centre2) < kCoincide)
            return 0;
    }
    search.found1[search.count] = centre1;
    search.found2[search.count] = centre2;
    ++search.count;
    return 1;
}
} // namespace

QPointF WFGeometryEvaluateCubicCurve(const WFCubicCurve& c, double t)
{
    const double mt = 1 - t;
    const double a = mt * mt * mt, b = 3 * mt * mt * t, d = 3 * mt * t * t, e = t * t * t;
    return QPointF(a * c[0].x() + b * c[1].x() + d * c[2].x() + e * c[3].x(),
                   a * c[0].y() + b * c[1].y() + d * c[2].y() + e * c[3].y());
}

QPointF WFGeometryEvaluateQuadraticCurve(const WFQuadraticCurve& q, double t)
{
    const double mt = 1 - t;
    const double a = mt * mt, b = 2 * mt * t, d = t * t;
    return QPointF(a * q[0].x() + b * q[1].x() + d * q[2].x(), a * q[0].y() + b * q[1].y() + d * q[2].y());
}

QPointF WFGeometryEvaluateLine(double t, const QPointF& s, const QPointF& e)
{
    return QPointF(s.x() + t * (e.x() - s.x()), s.y() + t * (e.y() - s.y()));
}

void WFGeometryBezierDerivative(const WFCubicCurve& c, WFQuadraticCurve& d)
{
    d[0] = 3 * (c[1] - c[0]);
    d[1] = 3 * (c[2] - c[1]);
    d[2] = 3 * (c[3] - c[2]);
}

QPointF WFGeometryCubicDerivativeAt(const WFCubicCurve& curve, double t)
{
    WFQuadraticCurve d;
    WFGeometryBezierDerivative(curve, d);
    return WFGeometryEvaluateQuadraticCurve(d, t);
}

// Three rounds of interpolation lead to mid, which ends left and starts right, so the pieces join
// exactly. c must not be the same object as *left when right is wanted too, because c[3] is read
// after *left is written.
void WFGeometrySplitCubicCurve(const WFCubicCurve& c, double t, WFCubicCurve* left, WFCubicCurve* right)
{
    const QPointF p01 = WFGeometryEvaluateLine(t, c[0], c[1]);
    const QPointF p12 = WFGeometryEvaluateLine(t, c[1], c[2]);
    const QPointF p23 = WFGeometryEvaluateLine(t, c[2], c[3]);
    const QPointF p012 = WFGeometryEvaluateLine(t, p01, p12);
    const QPointF p123 = WFGeometryEvaluateLine(t, p12, p23);
    const QPointF mid = WFGeometryEvaluateLine(t, p012, p123);
    if (left)
        *left = {c[0], p01, p012, mid};
    if (right)
        *right = {mid, p123, p23, c[3]};
}

void WFGeometryNormalizeVector(QPointF& v)
{
    const double length = std::sqrt(squaredLength(v));
    v = QPointF(v.x() / length, v.y() / length);
}

double WFGeometryEdgeSignedArea(const QPointF& a, const QPointF& b)
{
    return (b.x() - a.x()) * (a.y() + b.y()) / 2;
}

bool WFGeometryVectorsOnSameSideOfLine(const QPointF& l, const QPointF& a, const QPointF& b)
{
    const double ca = a.x() * l.y() - a.y() * l.x();
    const double cb = b.x() * l.y() - b.y() * l.x();
    return (ca > 0 && cb > 0) || (ca < 0 && cb < 0);
}

bool WFGeometryVectorsCoincident(const QPointF& a, const QPointF& b, const QPointF& c)
{
    const QPointF na = normalized(a);
    return std::fabs(cross(na, normalized(b))) < BriskenNumeric::kSamePlace || std::fabs(cross(na, normalized(c))) < BriskenNumeric::kSamePlace;
}

bool WFGeometryVectorsAdjacent4(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d)
{
    // This cosine allows about 0.00045 radians between two directions. Opposite vectors give -1
    // and do not count.
    constexpr double kSameDirection = 0.9999999;
    const QPointF na = normalized(a), nb = normalized(b), nc = normalized(c), nd = normalized(d);
    return dot(na, nc) >= kSameDirection || dot(na, nd) >= kSameDirection || dot(nb, nc) >= kSameDirection
        || dot(nb, nd) >= kSameDirection;
}

// The sign of sd tells which way the corner turns, and a or b needs a sine between 0 and sd. With
// c = (1, 0), d = (0, 1) and a = (1, 1), sd is 1 and sa about 0.707, so the answer is true. An sd
// of 0 leaves no corner to cross.
bool WFGeometryVectorsCrossCorner(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d)
{
    const QPointF nc = normalized(c);
    const auto sine = [&nc](const QPointF& v) { return cross(nc, normalized(v)); };
    const double sa = sine(a), sb = sine(b), sd = sine(d);
    if (sd > 0)
        return (sa > 0 && sa < sd) || (sb > 0 && sb < sd);
    if (sd < 0)
        return (sa < 0 && sa > sd) || (sb < 0 && sb > sd);
    return false;
}

// Distance to the segment, not to the endless line. With a = (0, 0) and b = (10, 0), p = (3, 4)
// gives da = -30 and db = 70: the signs differ, the foot of the perpendicular is on the segment
// and the result is 4. For p = (13, 4) both are negative, so the nearer end decides: 5. A
// zero-length segment also uses its ends.
double WFGeometryDistanceFromPointToLine(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF d = b - a;
    const double length = std::sqrt(squaredLength(d));
    double perpendicular = kMaxDouble;
    if (length > 0) {
        const double da = dot(a - p, d);
        const double db = dot(b - p, d);
        if (!((da > 0 && db > 0) || (da < 0 && db < 0)))
            perpendicular = std::fabs(cross(d / length, a - p));
    }
    return std::min({perpendicular, std::sqrt(squaredLength(p - a)), std::sqrt(squaredLength(p - b))});
}

double WFGeometryDistanceFromPointToCurve(const WFCubicCurve& curve, const QPointF& p)
{
    double best = kMaxDouble;
    double bestT = 0;
    // The steps are summed rather than multiplied, as the fine pass centres on the sample found.
    for (double t = 0; t <= 1; t += 0.005) {
        const double d = squaredLength(WFGeometryEvaluateCubicCurve(curve, t) - p);
        if (d < best) {
            best = d;
            bestT = t;
        }
    }
    // The nearest point can lie on either side of the best coarse sample, so the fine pass covers
    // one coarse step both ways.
    const double end = bestT + 0.005;
    for (double t = bestT - 0.005; t <= end; t += 0.0005)
        best = std::min(best, squaredLength(WFGeometryEvaluateCubicCurve(curve, t) - p));
    return std::sqrt(best);
}

QRectF WFGeometryCubicCurveBounds(const WFCubicCurve& c)
{
    // The end points seed the box and only extremes within [0, 1] widen it, so control points may
    // lie outside.
    double minX = std::min(c[0].x(), c[3].x()), maxX = std::max(c[0].x(), c[3].x());
    double minY = std::min(c[0].y(), c[3].y()), maxY = std::max(c[0].y(), c[3].y());
    extendByExtrema(c[0].y(), c[1].y(), c[2].y(), c[3].y(), minY, maxY);
    extendByExtrema(c[0].x(), c[1].x(), c[2].x(), c[3].x(), minX, maxX);
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

// Finds one root by iteration and gets the rest from the quadratic left after dividing it out. For
// y values -1, 2, -2, 1 the first start reaches about 0.173; then A = 14, V is about -18.58 and W
// about 5.79, which gives 0.827 and 0.5. The roots therefore come out unsorted.
int WFGeometryFindRootsOfCubicCurve(const WFCubicCurve& c, double roots[3], bool grow)
{
    // A curve stays within the hull of its control points, so equal signs mean no crossing.
    // signbit takes +0 as positive: y values 0, 1, 1, 0 return no roots although both ends are on
    // the axis.
    const bool sign = std::signbit(c[0].y());
    if (std::signbit(c[1].y()) == sign && std::signbit(c[2].y()) == sign && std::signbit(c[3].y()) == sign)
        return 0;
    const QRectF box = WFGeometryCubicCurveBounds(c);
    // For a y range of -1e-9 to 5, narrowing makes low positive and ends the search, while growing
    // keeps it negative and lets the search go on.
    const double inset = grow ? -kRootTolerance : kRootTolerance;
    const double low = box.top() + inset;
    const double high = box.bottom() - inset;
    if (std::signbit(low) == std::signbit(high))
        return 0;

    double root = 0;
    bool found = false;
    // Newton's method runs from starts 0.01 apart until one lands within the tolerance; a start
    // that stalls on a flat spot is given up for the next.
    for (double t0 = 0; t0 < 1 && !found; t0 += 0.01) {
        double t = t0;
        double y = cubicY(c, t);
        if (y != 0) {
            for (int step = 0; step < 50; ++step) {
                const double slope = cubicYDerivative(c, t);
                if (slope == 0)
                    break;
                // A small slope could throw t far off the curve, so the step is held to [0, 1].
                t = std::clamp(t - y / slope, 0.0, 1.0);
                y = cubicY(c, t);
                if (y == 0)
                    break;
            }
        }
        if (std::fabs(y) <= kRootTolerance) {
            root = t;
            found = true;
        }
    }
    if (!found)
        return 0;

    int count = 0;
    roots[count++] = root;
    // Divide y(t) by (t - root): A t^2 + V t + W is what remains.
    const double p0 = c[0].y(), p1 = c[1].y(), p2 = c[2].y(), p3 = c[3].y();
    const double A = p3 - 3 * p2 + 3 * p1 - p0;
    const double V = root * A + (3 * p0 - 6 * p1 + 3 * p2);
    const double W = root * V + (3 * p1 - 3 * p0);
    double further[2];
    int furtherCount = 0;
    if (std::fabs(A) < 1e-10) {
        // If V is 0 as well, the quotient is not finite and fails the range test below.
        further[furtherCount++] = -W / V;
    } else {
        const double disc = V * V - 4 * A * W;
        if (disc >= 0) {
            const double s = std::sqrt(disc);
            further[furtherCount++] = (s - V) / (2 * A);
            further[furtherCount++] = (-V - s) / (2 * A);
        }
    }
    for (int i = 0; i < furtherCount && count < 3; ++i) {
        if (further[i] >= 0 && further[i] <= 1)
            roots[count++] = further[i];
    }
    return count;
}

// Moves the point's y to 0, solves for that height, then accepts the first root whose curve point
// is close in both axes. The bound applies to the squared distance, and t is left alone on
// failure.
bool WFGeometryParameterForCubicCurvePoint(const WFCubicCurve& curve, double& t, const QPointF& point)
{
    WFCubicCurve shifted = curve;
    for (QPointF& p : shifted)
        p.ry() -= point.y();
    double roots[3];
    const int count = WFGeometryFindRootsOfCubicCurve(shifted, roots, true);
    for (int i = 0; i < count; ++i) {
        if (squaredLength(WFGeometryEvaluateCubicCurve(curve, roots[i]) - point) < BriskenNumeric::kSamePlace) {
            t = roots[i];
            return true;
        }
    }
    return false;
}

// Ends count as part of both segments, and tA and tB are written only on success. For (0, 0)-(4,
// 0) and (1, -1)-(1, 3), D is 16 and both parameters are 0.25, the point (1, 0).
bool WFGeometryLineToLineIntersection(double& tA, double& tB, const QPointF& a0, const QPointF& a1,
                                      const QPointF& b0, const QPointF& b1)
{
    const QPointF dA = a1 - a0;
    const QPointF dB = b1 - b0;
    const double D = dA.x() * dB.y() - dA.y() * dB.x();
    // D is the cross product of the unscaled directions, so this also catches zero-length segments
    // and keeps the divisions below from dividing by 0.
    if (std::fabs(D) < BriskenNumeric::kSamePlace)
        return false;
    const double ox = a0.x() - b0.x();
    const double oy = a0.y() - b0.y();
    const double ta = (dB.x() * oy - dB.y() * ox) / D;
    const double tb = (dA.x() * oy - dA.y() * ox) / D;
    if (ta < 0 || ta > 1 || tb < 0 || tb > 1)
        return false;
    tA = ta;
    tB = tb;
    return true;
}

int WFGeometryLineCurveIntersection(const WFCubicCurve& curve, double lineParameters[3], double curveParameters[3],
                                    const QPointF& s, const QPointF& e)
{
    const double theta = std::atan2(e.y() - s.y(), e.x() - s.x());
    const double cs = std::cos(theta), sn = std::sin(theta);
    const double length = (e.x() - s.x()) * cs + (e.y() - s.y()) * sn;
    if (length < BriskenNumeric::kNearZero)
        return 0;
    // In this frame s is the origin and e lies on the positive x axis: y = 0 means on the line,
    // and x / length is the line parameter.
    WFCubicCurve rotated;
    for (int i = 0; i < 4; ++i) {
        const double dx = curve[i].x() - s.x();
        const double dy = curve[i].y() - s.y();
        rotated[i] = QPointF(dx * cs + dy * sn, -dx * sn + dy * cs);
    }
    double roots[3];
    const int rootCount = WFGeometryFindRootsOfCubicCurve(rotated, roots, false);
    int count = 0;
    for (int i = 0; i < rootCount; ++i) {
        const double u = WFGeometryEvaluateCubicCurve(rotated, roots[i]).x() / length;
        if (u >= 0 && u <= 1) {
            lineParameters[count] = u;
            curveParameters[count] = roots[i];
            ++count;
        }
    }
    // End points lying on the segment are reported even when root finding, which only sees
    // sign changes, missed them: a curve running along the segment touches it there.
    // atStart: the held intersection with the smallest curve parameter below 2e-8 takes the
    // start; otherwise the one with the largest above 0.99999998 takes the end.
    const auto snap = [&](bool atStart) {
        const int end = atStart ? 0 : 3;
        if (WFGeometryDistanceFromPointToLine(curve[size_t(end)], s, e) >= kRootTolerance)
            return;
        int pick = -1;
        for (int i = 0; i < count; ++i) {
            const double t = curveParameters[i];
            const bool near = atStart ? t < 2e-8 : t > 0.99999998;
            const bool better = pick < 0 || (atStart ? t < curveParameters[pick] : t > curveParameters[pick]);
            if (near && better)
                pick = i;
        }
        // u is not clamped: an end within tolerance of the segment may sit slightly past s or e.
        const double u = rotated[size_t(end)].x() / length;
        if (pick < 0) {
            if (count >= 3)
                return;
            pick = count++;
        }
        curveParameters[pick] = atStart ? 0 : 1;
        lineParameters[pick] = u;
    };
    // The start goes first, so it gets the last free entry when just one is left.
    snap(true);
    snap(false);
    return count;
}

int WFGeometryCurveCurveIntersection(const WFCubicCurve& c1, const WFCubicCurve& c2, double parameters1[6],
                                     double parameters2[6], long* recursions)
{
    // Curves with matching control points meet everywhere, which would flood the search. Their two
    // ends are returned instead, with the second curve's parameters swapped when it runs
    // backwards.
    bool same = true, reversed = true;
    for (int i = 0; i < 4; ++i) {
        same = same && within(c1[i], c2[i], kCoincide);
        reversed = reversed && within(c1[i], c2[3 - i], kCoincide);
    }
    if (same) {
        parameters1[0] = 0, parameters2[0] = 0;
        parameters1[1] = 1, parameters2[1] = 1;
        return 2;
    }
    if (reversed) {
        parameters1[0] = 0, parameters2[0] = 1;
        parameters1[1] = 1, parameters2[1] = 0;
        return 2;
    }

    CurveSearch search{parameters1, parameters2};
    curveCurveRecursive(c1, c2, 1, 0.5, 0.5, search);
    if (recursions)
        *recursions += search.recursions;
    if (!search.overflow)
        return search.count;

    // More than six hits: the curves run along each other. Their shared stretch is bounded by
    // whichever end points lie on the other curve.
    double u1 = 0, u2 = 0, w1 = 0, w2 = 0;
    // u values are places on c2 where c1's ends lie, w values places on c1 where c2's ends lie.
    const bool hasU1 = WFGeometryParameterForCubicCurvePoint(c2, u1, c1[0]);
    const bool hasU2 = WFGeometryParameterForCubicCurvePoint(c2, u2, c1[3]);
    const bool hasW1 = WFGeometryParameterForCubicCurvePoint(c1, w1, c2[0]);
    const bool hasW2 = WFGeometryParameterForCubicCurvePoint(c1, w2, c2[3]);
    if (hasU1 && hasU2) {
        parameters1[0] = 0, parameters2[0] = u1;
        parameters1[1] = 1, parameters2[1] = u2;
    } else if (hasU1) {
        parameters1[0] = 0, parameters2[0] = u1;
    } else if (hasU2) {
        parameters1[0] = 1, parameters2[0] = u2;
    }
    // A lone end of c1 took entry 0, so a lone end of c2 takes entry 1. If c1's end is at 0.3 on
    // c2 and c2's start at 0.7 on c1, the stretch runs from (1, 0.3) to (0.7, 0).
    if (hasW1 && hasW2) {
        parameters1[0] = w1, parameters2[0] = 0;
        parameters1[1] = w2, parameters2[1] = 1;
    } else if (hasW1) {
        parameters1[1] = w1, parameters2[1] = 0;
    } else if (hasW2) {
        parameters1[1] = w2, parameters2[1] = 1;
    }
    if (hasU1 || hasU2 || hasW1 || hasW2)
        return 2;
    // With no end on the other curve, the six hits already held stand.
    return search.count;
}
