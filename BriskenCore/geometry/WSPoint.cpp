/*
 * A point object with tolerant comparison and archiving, plus free functions that classify a point
 * against a directed segment and intersect lines and circles. Both classification forms rule out
 * the two ends by their own closeness test and then share one helper for the side and the order
 * along the line. The intersection functions return no value when there is no answer, and those
 * that choose one of two solutions do so by distance to points the caller supplies.
 */
#include "WSPoint.h"

#include "BriskenNumericPolicy.h"
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"

#include <cmath>

namespace {
constexpr double kSamePointTolerance = BriskenNumeric::kSamePlace;
constexpr double kCollinearCrossTolerance = BriskenNumeric::kNearZero;
// Compared with the cross product of unscaled directions, so it depends on segment lengths as well
// as angle: two perpendicular segments of length 0.005 give 0.000025 and count as parallel.
constexpr double kParallelDenominator = 0.0001;
constexpr double kVerticalLineTolerance = 0.001;
constexpr double kNearTieDistance = 0.1;

double length(const QPointF& v)
{
    return std::hypot(v.x(), v.y());
}

// Steps 3 to 5 of the classification, shared by both forms: the callers have already ruled out
// coincidence with either end.
WSPointClassification classifyOffEnds(const QPointF& p, const QPointF& d, double collinearTolerance)
{
    // Twice the signed area of the triangle on d and p, so the tolerance is an area and not a
    // distance. For d = (10, 0) and p = (5, 2) it is 20, which is Left.
    const double c = d.x() * p.y() - p.x() * d.y();
    if (std::fabs(c) > collinearTolerance)
        return c > 0 ? WSPointClassificationLeft : WSPointClassificationRight;
    // Must come before the length test: with d = (10, 0), p = (-30, 0) is also longer than d, yet
    // it lies behind the start.
    if (p.x() * d.x() < 0 || p.y() * d.y() < 0)
        return WSPointClassificationBehind;
    if (length(p) > length(d))
        return WSPointClassificationBeyond;
    return WSPointClassificationBetween;
}
} // namespace

WSPoint::WSPoint() = default;

WSPoint::WSPoint(double x, double y)
    : point_(x, y)
{
}

WSPoint::WSPoint(const QPointF& point)
    : point_(point)
{
}

std::shared_ptr<WSPoint> WSPoint::pointWithXY(double x, double y)
{
    return std::make_shared<WSPoint>(x, y);
}

std::shared_ptr<WSPoint> WSPoint::pointWithPoint(const QPointF& point)
{
    return std::make_shared<WSPoint>(point);
}

// A null other is measured as the origin, through the default in distanceBetwenPoints.
double WSPoint::distanceToPoint(const WSPoint* other) const
{
    return distanceBetwenPoints(point_, other ? std::optional<QPointF>(other->point_) : std::nullopt);
}

// Orders by y first and by x only when the y values agree within tolerance. The sign is 1 when
// this point is the lower-valued one: y 1 against y 2 gives 1.
int WSPoint::compare(const WSPoint& other) const
{
    if (&other == this)
        return 0;
    const double dx = other.x() - x();
    const double dy = other.y() - y();
    if (std::fabs(dx) < kSamePointTolerance && std::fabs(dy) < kSamePointTolerance)
        return 0;
    if (std::fabs(dy) >= kSamePointTolerance)
        return y() < other.y() ? 1 : -1;
    return x() < other.x() ? 1 : -1;
}

bool WSPoint::isEqual(const WSPoint* other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    return std::fabs(other->x() - x()) < kSamePointTolerance && std::fabs(other->y() - y()) < kSamePointTolerance;
}

WSPointClassification WSPoint::classifyWithStartEnd(const WSPoint& start, const WSPoint& end) const
{
    // The :: is needed because the member compare hides the free function of that name. Start is
    // tested before end, so a segment whose ends coincide reports AtStart.
    if (::compare(*this, start) == 0)
        return WSPointClassificationAtStart;
    if (::compare(*this, end) == 0)
        return WSPointClassificationAtEnd;
    return classifyOffEnds(point_ - start.point_, end.point_ - start.point_, kCollinearCrossTolerance);
}

std::shared_ptr<WSPoint> WSPoint::copy() const
{
    return std::make_shared<WSPoint>(point_);
}

QString WSPoint::description() const
{
    return QString::asprintf("(%.2f, %.2f)", x(), y());
}

QString WSPoint::archiveClassName() const
{
    return QStringLiteral("WSPoint");
}

void WSPoint::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    // initWithCoder reads the same key; the two must change together or stored points no longer
    // load.
    coder.encodePoint(QStringLiteral("point"), point_);
}

std::shared_ptr<WSPoint> WSPoint::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    return std::make_shared<WSPoint>(coder.decodePoint(QStringLiteral("point")));
}

int compare(const WSPoint& a, const WSPoint& b)
{
    return a.compare(b);
}

double distanceBetwenPoints(std::optional<QPointF> a, std::optional<QPointF> b)
{
    // A missing point counts as (0, 0), so two missing points are 0 apart.
    return length(b.value_or(QPointF()) - a.value_or(QPointF()));
}

double incline(const QPointF& from, const QPointF& to)
{
    return std::atan2(to.y() - from.y(), to.x() - from.x());
}

WSPointClassification classifyPointToPoints(QPointF p, QPointF start, QPointF end)
{
    return classifyPointToPointsWithEpsilon(p, start, end, BriskenNumeric::kSamePlace);
}

WSPointClassification classifyPointToPointsWithEpsilon(QPointF p, QPointF start, QPointF end, double epsilon)
{
    // A length is never below either coordinate difference, so only a point within epsilon on
    // both axes needs the (slow) exact length; isoline cutting asks this for every segment.
    const auto within = [epsilon](const QPointF& d) {
        return std::fabs(d.x()) <= epsilon && std::fabs(d.y()) <= epsilon && length(d) <= epsilon;
    };
    if (within(p - start))
        return WSPointClassificationAtStart;
    if (within(p - end))
        return WSPointClassificationAtEnd;
    // epsilon now bounds the cross product, having served as a distance above; the member form
    // uses a separate constant here.
    return classifyOffEnds(p - start, end - start, epsilon);
}

std::optional<QPointF> linesCross(const QPointF& a1, const QPointF& a2, const QPointF& b1, const QPointF& b2)
{
    return linesCrossNotSegments(a1, a2, b1, b2, true);
}

// With lines true, t may be any number and the endless lines are crossed. Otherwise both
// parameters must lie strictly between 0 and 1, so segments that merely meet at an end give no
// value.
std::optional<QPointF> linesCrossNotSegments(const QPointF& a1, const QPointF& a2, const QPointF& b1,
                                             const QPointF& b2, bool lines)
{
    const QPointF d1 = a2 - a1;
    const QPointF d2 = b2 - b1;
    const double den = d1.x() * d2.y() - d2.x() * d1.y();
    if (std::fabs(den) < kParallelDenominator)
        return std::nullopt;
    const double ox = a1.x() - b1.x();
    const double oy = a1.y() - b1.y();
    const double t = (d2.x() * oy - d2.y() * ox) / den;
    if (!lines) {
        const double u = (d1.x() * oy - d1.y() * ox) / den;
        if (!(t > 0 && t < 1 && u > 0 && u < 1))
            return std::nullopt;
    }
    return a1 + t * d1;
}

// Puts y = m x + b into the circle's equation and solves for x, treating the line as endless and
// the circle as whole. For a line along the x axis and radius 5 round the origin, D is 100 and the
// points are (5, 0) and (-5, 0).
std::optional<std::array<QPointF, 2>> lineArkIntersect2(const QPointF& p1, const QPointF& p2,
                                                         const QPointF& centre, double radius)
{
    if (std::fabs(p1.x() - p2.x()) < kVerticalLineTolerance) {
        if (std::fabs(p1.y() - p2.y()) < kVerticalLineTolerance)
            return std::nullopt;
        // A (near) vertical line has no slope: solve with the axes exchanged.
        const auto swapped = lineArkIntersect2(QPointF(p1.y(), p1.x()), QPointF(p2.y(), p2.x()),
                                               QPointF(centre.y(), centre.x()), radius);
        if (!swapped)
            return std::nullopt;
        return std::array<QPointF, 2>{QPointF((*swapped)[0].y(), (*swapped)[0].x()),
                                      QPointF((*swapped)[1].y(), (*swapped)[1].x())};
    }
    const double m = (p2.y() - p1.y()) / (p2.x() - p1.x());
    const double b = p1.y() - m * p1.x();
    const double A = 1 + m * m;
    const double B = 2 * (m * b - m * centre.y() - centre.x());
    const double K = centre.x() * centre.x() + (b - centre.y()) * (b - centre.y()) - radius * radius;
    const double D = B * B - 4 * A * K;
    // A line that only touches the circle has D = 0 and gives no value.
    if (!(D > 0))
        return std::nullopt;
    const double root = std::sqrt(D);
    const double x1 = (-B + root) / (2 * A);
    const double x2 = (-B - root) / (2 * A);
    return std::array<QPointF, 2>{QPointF(x1, m * x1 + b), QPointF(x2, m * x2 + b)};
}

std::optional<QPointF> lineArkIntersect(const QPointF& p1, const QPointF& p2, const QPointF& centre, double radius)
{
    const auto both = lineArkIntersect2(p1, p2, centre, radius);
    if (!both)
        return std::nullopt;
    const QPointF& q1 = (*both)[0];
    const QPointF& q2 = (*both)[1];
    const double d1 = length(p1 - q1);
    const double d2 = length(p1 - q2);
    // When p1 is about equally far from both, as at the circle's centre, p2 decides. With p1 = (0,
    // 0), p2 = (1, 0) and hits at x = 5 and -5, the distances from p2 are 4 and 6, so (5, 0) is
    // returned.
    if (std::fabs(d1 - d2) < kNearTieDistance)
        return length(p2 - q2) > length(p2 - q1) ? q1 : q2;
    return d2 > d1 ? q1 : q2;
}

std::optional<QPointF> arkArkIntersect(const QPointF& centre1, const QPointF& centre2,
                                       std::optional<QPointF> reference, double radius1, double radius2)
{
    const double dx = centre2.x() - centre1.x();
    const double dy = centre2.y() - centre1.y();
    const double s = dx * dx + dy * dy;
    if (s == 0)
        return std::nullopt;
    const double d = std::sqrt(s);
    // a is the distance from centre1 to the common chord and h2 the square of half that chord.
    // Centres (0, 0) and (6, 0) with radii 5 give a = 3 and h2 = 16, hence (3, 4) and (3, -4).
    const double a = (s + radius1 * radius1 - radius2 * radius2) / (2 * d);
    const double h2 = radius1 * radius1 - a * a;
    // Negative when the circles are too far apart or one lies inside the other. Touching circles
    // give 0 and still return their point.
    if (h2 < 0 || std::isnan(h2))
        return std::nullopt;
    const double k = std::sqrt(h2) / d;
    const QPointF p = centre1 + (a / d) * QPointF(dx, dy);
    const QPointF q1(p.x() - k * dy, p.y() + k * dx);
    const QPointF q2(p.x() + k * dy, p.y() - k * dx);
    // Without a reference the solution nearer the origin is chosen; a tie gives q1.
    const QPointF ref = reference.value_or(QPointF());
    return length(q1 - ref) > length(q2 - ref) ? q2 : q1;
}
