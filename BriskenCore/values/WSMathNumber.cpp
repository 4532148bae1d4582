/*
 * Does arithmetic on plain numbers and finds the straight piece of a level line inside a triangle
 * whose corners carry numbers, taking values as linear along each edge. The geometry sits in
 * static functions: levelSegment cuts and orients the piece on bare coordinates and doubles, while
 * segmentsForLevel unpacks valued points for it and wraps the answer as a vector. The virtual
 * members hand their arguments to these and drop the selector. A number is not changed after
 * construction, so one object can serve several points.
 */
#include "WSMathNumber.h"

#include "BriskenNumericPolicy.h"
#include "WSPointWithValue.h"
#include "WSTriangle.h"
#include "WSVector.h"

#include <cmath>

namespace {

// Ends closer than this in both x and y make a segment too short to have a direction.
constexpr double kPointTolerance = BriskenNumeric::kSamePlace;


// Which side of the level a value lies on: 0 at the level, 1 above, -1 below.
int sideOfLevel(double value, double level)
{
    // The tolerance comes first, so a value a hair above the level counts as at it. A NaN fails
    // both comparisons and comes out as -1.
    if (std::fabs(value - level) < kWSMathValueTolerance)
        return 0;
    return value > level ? 1 : -1;
}

// Where the level crosses the edge from a to b; none when it does not, or the values are equal.
std::optional<QPointF> levelCrossing(double level, const QPointF& a, double va, const QPointF& b, double vb)
{
    const int sa = sideOfLevel(va, level);
    const int sb = sideOfLevel(vb, level);
    // With both ends at the level the whole edge lies on it, and no single point can stand for it.
    if (sa == 0 && sb == 0)
        return std::nullopt;
    // One end at the level is let through; only two ends strictly on the same side are turned
    // away.
    if (sa != 0 && sb != 0 && sa == sb)
        return std::nullopt;
    // Keeps the division below away from a difference close to zero.
    if (std::fabs(vb - va) <= kWSMathValueTolerance)
        return std::nullopt;
    // Share of the way from a to b: values -70 and -60 with level -67 give t = 3 / 10 = 0.3, so an
    // edge from x = 0 to x = 10 is crossed at x = 3.
    const double t = (level - va) / (vb - va);
    const double x = a.x() + t * (b.x() - a.x());
    const double y = a.y() + t * (b.y() - a.y());
    // A NaN value gets past the side tests above and is stopped here.
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return QPointF(x, y);
}

}  // namespace

std::shared_ptr<WSMathNumber> WSMathNumber::numberWithDouble(double value)
{
    return std::make_shared<WSMathNumber>(value);
}

std::optional<double> WSMathNumber::numberFromValue(const WSMathValue& value)
{
    // The cast gives null both for an absent value and for one of another kind, so one test covers
    // the two.
    if (const auto* number = dynamic_cast<const WSMathNumber*>(value.get()))
        return number->value_;
    return std::nullopt;
}

QString WSMathNumber::description() const
{
    // 17 significant digits are enough to read the same double back.
    return QString::number(value_, 'g', 17);
}

WSMathValue WSMathNumber::copyValue() const
{
    return numberWithDouble(value_);
}

void WSMathNumber::encodeWithCoder(BriskenKeyedArchiver&) const {}

WSMathValue WSMathNumber::mathAdd(const WSMathValue& other) const
{
    // An operand of another kind counts as 0 just like an absent one, so the sum is then this
    // number unchanged.
    return numberWithDouble(value_ + numberFromValue(other).value_or(0.0));
}

WSMathValue WSMathNumber::mathDeduct(const WSMathValue& other) const
{
    return numberWithDouble(value_ - numberFromValue(other).value_or(0.0));
}

WSMathValue WSMathNumber::mathMultiply(double factor) const
{
    return numberWithDouble(value_ * factor);
}

WSMathValue WSMathNumber::mathDivide(double divisor) const
{
    const double quotient = value_ / divisor;
    // Only 0 / 0 and the like give nullptr; 5 / 0 is infinity, which is returned as a number.
    if (std::isnan(quotient))
        return nullptr;
    return numberWithDouble(quotient);
}

double WSMathNumber::mathDivideOnObject(const WSMathValue& other) const
{
    const double divisor = numberFromValue(other).value_or(0.0);
    // An absent divisor, one of another kind and a true zero all end here, so the ratio is 0 and
    // not infinity.
    if (divisor == 0.0)
        return 0.0;
    return value_ / divisor;
}

int WSMathNumber::compareNumbers(double a, double b)
{
    // Because of the tolerance, a can equal b and b equal c while a and c differ, so this does not
    // give a strict order for sorting.
    if (std::fabs(a - b) < kWSMathValueTolerance)
        return 0;
    if (a < b)
        return -1;
    return 1;
}

int WSMathNumber::mathCompare(const WSMathValue& other) const
{
    return compareNumbers(value_, numberFromValue(other).value_or(0.0));
}

int WSMathNumber::mathCompareWithSelector(const WSMathValue& other, WSValueSelector) const
{
    return mathCompare(other);
}

std::shared_ptr<WSPointWithValue> WSMathNumber::crossingPoint(double level, const std::shared_ptr<WSPointWithValue>& a,
                                                              const std::shared_ptr<WSPointWithValue>& b)
{
    if (!a || !b)
        return nullptr;
    const auto va = numberFromValue(a->value());
    const auto vb = numberFromValue(b->value());
    if (!va || !vb)
        return nullptr;
    const auto at = levelCrossing(level, a->point(), *va, b->point(), *vb);
    if (!at)
        return nullptr;
    // The new point carries the level itself, not a value interpolated again, so rounding in t
    // does not reach it.
    return WSPointWithValue::pointWithXYValue(at->x(), at->y(), numberWithDouble(level));
}

std::vector<std::shared_ptr<WSPointWithValue>> WSMathNumber::pointsForValue(double level, WSValueSelector selector,
                                                                            const std::shared_ptr<WSPointWithValue>& a,
                                                                            const std::shared_ptr<WSPointWithValue>& b) const
{
    if (auto point = pointForValue(level, selector, a, b))
        return {point};
    return {};
}

std::shared_ptr<WSPointWithValue> WSMathNumber::pointForValue(double level, WSValueSelector,
                                                              const std::shared_ptr<WSPointWithValue>& a,
                                                              const std::shared_ptr<WSPointWithValue>& b) const
{
    return crossingPoint(level, a, b);
}

WSMathValue WSMathNumber::valueInPointBetweenPoints(const std::shared_ptr<WSPointWithValue>& p,
                                                    const std::shared_ptr<WSPointWithValue>& a,
                                                    const std::shared_ptr<WSPointWithValue>& b) const
{
    // With both end values known to be numbers, the arithmetic below stays within this class and
    // its first two steps cannot return nullptr.
    if (!p || !a || !b || !numberFromValue(a->value()) || !numberFromValue(b->value()))
        return nullptr;
    if (p->isEqual(*a))
        return a->value();
    if (p->isEqual(*b))
        return b->value();
    // Distances have no sign, so p has to lie between a and b. With value 10 at (0,0), 20 at
    // (10,0) and p at (3,0), the step is 10 * 3 / 10 = 3 and the result 13.
    const double d = a->distanceToPoint(*b);
    const double t = a->distanceToPoint(*p);
    const WSMathValue step = b->value()->mathDeduct(a->value())->mathMultiply(t)->mathDivide(d);
    // A step of nullptr, from 0 / 0, counts as 0 in mathAdd and leaves the value of a.
    return a->value()->mathAdd(step);
}


// Sorts the triangle by how many vertices are at the level, picks the two ends accordingly, then
// turns the segment. For (0,0), (10,0), (0,10) with values 0, 10, 0 and level 5, vertex 1 is alone
// above, and its two edges are crossed at (5,0) and (5,5).
std::optional<WSMathNumber::LevelSegment> WSMathNumber::levelSegment(double level, const QPointF (&p)[3],
                                                                    const double (&values)[3])
{
    int side[3];
    for (int i = 0; i < 3; ++i)
        side[i] = sideOfLevel(values[i], level);
    const int atLevel = (side[0] == 0) + (side[1] == 0) + (side[2] == 0);
    // A flat triangle at the level has no line in it, only an area.
    if (atLevel == 3)
        return std::nullopt;

    LevelSegment segment;
    if (atLevel == 2) {
        // The edge between the two vertices at the level.
        const int off = side[0] != 0 ? 0 : (side[1] != 0 ? 1 : 2);
        // i and j are the two vertices other than `off`, in index order: off = 1 gives 0 and 2.
        const int i = off == 0 ? 1 : 0;
        const int j = off == 2 ? 1 : 2;
        segment = LevelSegment{p[i], p[j], i, j};
    } else if (atLevel == 1) {
        const int on = side[0] == 0 ? 0 : (side[1] == 0 ? 1 : 2);
        const int i = on == 0 ? 1 : 0;
        const int j = on == 2 ? 1 : 2;
        // The level touches the triangle in this one vertex and does not enter it.
        if (side[i] == side[j])
            return std::nullopt;
        const auto crossing = levelCrossing(level, p[i], values[i], p[j], values[j]);
        if (!crossing)
            return std::nullopt;
        segment = LevelSegment{p[on], *crossing, on, -1};
    } else {
        if (side[0] == side[1] && side[1] == side[2])
            return std::nullopt;
        // The vertex alone on its side.
        int lone;
        // No vertex is at the level and the sides are not all equal, so exactly one differs: sides
        // 1, -1, -1 give lone = 0.
        if (side[1] == side[2])
            lone = 0;
        else if (side[0] == side[1])
            lone = 2;
        else
            lone = 1;
        const int first = lone == 0 ? 1 : 0;
        const int second = lone == 2 ? 1 : 2;
        // Both edges leaving the lone vertex change side, and the third edge does not, so these
        // two crossings are the ends.
        const auto a = levelCrossing(level, p[lone], values[lone], p[first], values[first]);
        const auto b = levelCrossing(level, p[lone], values[lone], p[second], values[second]);
        if (!a || !b)
            return std::nullopt;
        segment = LevelSegment{*a, *b, -1, -1};
    }
    // Without a clear direction the left and right test below would mean nothing.
    if (std::fabs(segment.start.x() - segment.end.x()) < kPointTolerance
        && std::fabs(segment.start.y() - segment.end.y()) < kPointTolerance)
        return std::nullopt;
    for (int i = 0; i < 3; ++i) {
        // A vertex at the level lies on the line and cannot tell the sides apart.
        if (side[i] == 0)
            continue;
        // The first vertex that is clearly left or right settles the direction; one in line with
        // the segment is passed over.
        const auto where = classifyPointToPoints(p[i], segment.start, segment.end);
        if (where != WSPointClassificationLeft && where != WSPointClassificationRight)
            continue;
        const bool left = where == WSPointClassificationLeft;
        if ((side[i] > 0 && !left) || (side[i] < 0 && left)) {
            std::swap(segment.start, segment.end);
            // The vertex indices have to move with their ends, or segmentsForLevel would put a
            // vertex point at the wrong end.
            std::swap(segment.startVertex, segment.endVertex);
        }
        return segment;
    }
    // Reached when the off-level vertices are in line with the segment, as in a triangle without
    // area.
    return std::nullopt;
}

WSVectorArray WSMathNumber::segmentsForLevel(double level, const std::shared_ptr<WSPointWithValue>& vertex1,
                                             const std::shared_ptr<WSPointWithValue>& vertex2,
                                             const std::shared_ptr<WSPointWithValue>& vertex3)
{
    const std::shared_ptr<WSPointWithValue> v[3] = {vertex1, vertex2, vertex3};
    QPointF points[3];
    double values[3];
    for (int i = 0; i < 3; ++i) {
        // One missing vertex, or one whose value is not a number, leaves the whole triangle
        // without a segment.
        if (!v[i])
            return {};
        const auto number = numberFromValue(v[i]->value());
        if (!number)
            return {};
        values[i] = *number;
        points[i] = v[i]->point();
    }
    const auto segment = levelSegment(level, points, values);
    if (!segment)
        return {};
    // Ends that are vertices are those very points; crossings carry the level as their value.
    auto end = [&](int vertex, const QPointF& at) -> WSPointPtr {
        if (vertex >= 0)
            return v[vertex];
        return WSPointWithValue::pointWithXYValue(at.x(), at.y(), numberWithDouble(level));
    };
    // The result holds at most one vector, since a linear field crosses a triangle in one straight
    // piece.
    return {WSVector::vectorWithOrgDest(end(segment->startVertex, segment->start),
                                        end(segment->endVertex, segment->end))};
}

WSVectorArray WSMathNumber::segmentsForValueForTriangleWithVertex(double level, WSValueSelector,
                                                                  const std::shared_ptr<WSPointWithValue>& vertex1,
                                                                  const std::shared_ptr<WSPointWithValue>& vertex2,
                                                                  const std::shared_ptr<WSPointWithValue>& vertex3) const
{
    return segmentsForLevel(level, vertex1, vertex2, vertex3);
}

WSVectorArray WSMathNumber::segmentsForValue(double level, WSValueSelector, const WSTriangle& triangle) const
{
    return segmentsForLevel(level, triangle.valuedVertex1(), triangle.valuedVertex2(), triangle.valuedVertex3());
}
