/*
 * Interpolates values over a mesh of triangles whose vertices are plan points, some carrying
 * values. Within one triangle a value comes from a vertex, an edge or a projection onto the
 * opposite edge, and is then clamped to the vertex values where these allow it. For a mesh vertex,
 * the static methods gather the surrounding triangles and average their answers by inverse
 * distance, or yield a marker that merely says a value can be found. Vertices are shared point
 * objects, so storing a result changes what later calls see. The mesh walks poll for thread
 * interruption and then give up with an empty result.
 */
#include "WSTriangle.h"

#include "WSMathNumber.h"
#include "WSPointWithValue.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

// Vertices match by position as well as by identity, so triangles that hold separate point objects
// at one place still count as touching.
bool sameVertex(const WSPoint& a, const WSPoint& b)
{
    return &a == &b || a.compare(b) == 0;
}

// Interruption is cooperative: a caller stops a long mesh walk with requestInterruption on the
// thread running it. The walks then return null or an empty list, which looks the same as finding
// nothing.
bool cancelled()
{
    QThread* thread = QThread::currentThread();
    return thread && thread->isInterruptionRequested();
}

// Exactly a valued point (not a derived kind) that carries a value.
std::shared_ptr<WSPointWithValue> exactValuedPoint(const WSPointPtr& point)
{
    // The typeid test is what makes the static cast below valid. The valuedVertex methods use a
    // dynamic cast instead and so also accept derived kinds and points without a value.
    if (!point || typeid(*point) != typeid(WSPointWithValue))
        return nullptr;
    auto valued = std::static_pointer_cast<WSPointWithValue>(point);
    return valued->value() ? valued : nullptr;
}

std::shared_ptr<WSPointWithValue> pointAt(const WSPoint& point)
{
    return WSPointWithValue::pointWithXY(point.x(), point.y());
}

// Stands for "a value can be found here" without holding one. Arithmetic on it gives null and it
// compares as equal to whatever it is given, so code that averages values has to filter it with
// isNullMarker first.
class WSMathNullMarker final : public WSMathProtocol {
public:
    QString description() const override { return QStringLiteral("<null>"); }
    // Copies are the one shared instance, so no further markers arise from copying.
    WSMathValue copyValue() const override { return WSTriangle::nullMarker(); }
    QString archiveClassName() const override { return QStringLiteral("NSNull"); }
    void encodeWithCoder(BriskenKeyedArchiver&) const override {}
    WSMathValue mathAdd(const WSMathValue&) const override { return nullptr; }
    WSMathValue mathDeduct(const WSMathValue&) const override { return nullptr; }
    WSMathValue mathMultiply(double) const override { return nullptr; }
    WSMathValue mathDivide(double) const override { return nullptr; }
    double mathDivideOnObject(const WSMathValue&) const override { return 0.0; }
    int mathCompare(const WSMathValue&) const override { return 0; }
    int mathCompareWithSelector(const WSMathValue&, WSValueSelector) const override { return 0; }
};

// The z component of the 2D cross product; zero means that the two vectors are parallel or that
// one has no length.
double cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

}  // namespace

WSTriangle::WSTriangle(WSPointPtr vertex1, WSPointPtr vertex2, WSPointPtr vertex3)
    : vertex1_(std::move(vertex1)), vertex2_(std::move(vertex2)), vertex3_(std::move(vertex3))
{
}

WSTrianglePtr WSTriangle::triangleWithVertexes(WSPointPtr vertex1, WSPointPtr vertex2, WSPointPtr vertex3)
{
    return std::make_shared<WSTriangle>(std::move(vertex1), std::move(vertex2), std::move(vertex3));
}

std::shared_ptr<WSPointWithValue> WSTriangle::valuedVertex1() const
{
    return std::dynamic_pointer_cast<WSPointWithValue>(vertex1_);
}

std::shared_ptr<WSPointWithValue> WSTriangle::valuedVertex2() const
{
    return std::dynamic_pointer_cast<WSPointWithValue>(vertex2_);
}

std::shared_ptr<WSPointWithValue> WSTriangle::valuedVertex3() const
{
    return std::dynamic_pointer_cast<WSPointWithValue>(vertex3_);
}

QString WSTriangle::description() const
{
    const auto text = [](const WSPointPtr& p) { return p ? p->description() : QStringLiteral("(null)"); };
    return QStringLiteral("WSTriangle (%1, %2, %3)").arg(text(vertex1_), text(vertex2_), text(vertex3_));
}

// A point passes when it is left of none of the three directed edges, so points on an edge count
// as inside. The test depends on the vertex order: with the order reversed, interior points fall
// on the left and are rejected.
bool WSTriangle::containsPoint(const WSPoint& point) const
{
    if (!vertex1_ || !vertex2_ || !vertex3_)
        return false;
    return point.classifyWithStartEnd(*vertex1_, *vertex2_) != WSPointClassificationLeft &&
           point.classifyWithStartEnd(*vertex2_, *vertex3_) != WSPointClassificationLeft &&
           point.classifyWithStartEnd(*vertex3_, *vertex1_) != WSPointClassificationLeft;
}

// Demands exactly the vertices that valueInPointInside needs; when this is false, that method
// returns null.
bool WSTriangle::allVertexHasValues() const
{
    return exactValuedPoint(vertex1_) && exactValuedPoint(vertex2_) && exactValuedPoint(vertex3_);
}

bool WSTriangle::hasVertex(const WSPoint& point) const
{
    for (const WSPointPtr* v : {&vertex1_, &vertex2_, &vertex3_}) {
        if (*v && sameVertex(**v, point))
            return true;
    }
    return false;
}

bool WSTriangle::hasCommonVertexesWithTriangle(const WSTriangle& other) const
{
    for (const WSPointPtr* v : {&vertex1_, &vertex2_, &vertex3_}) {
        if (*v && other.hasVertex(**v))
            return true;
    }
    return false;
}

// Two shared vertices make a common edge. A triangle with three vertices shares all of them with
// itself and so counts as its own neighbour.
bool WSTriangle::isNeighbor(const WSTriangle& other) const
{
    int shared = 0;
    for (const WSPointPtr* v : {&vertex1_, &vertex2_, &vertex3_}) {
        if (*v && other.hasVertex(**v))
            ++shared;
    }
    return shared >= 2;
}

double WSTriangle::distanceFromCenterToPoint(const WSPoint& point) const
{
    // Zero here also means a missing vertex. valueForPoint can still read it as "at the centre",
    // because it asks for the distance after getting a value, which needs all three vertices.
    if (!vertex1_ || !vertex2_ || !vertex3_)
        return 0.0;
    const double cx = (vertex1_->x() + vertex2_->x() + vertex3_->x()) / 3.0;
    const double cy = (vertex1_->y() + vertex2_->y() + vertex3_->y()) / 3.0;
    return std::hypot(point.x() - cx, point.y() - cy);
}

// With inside false the containment test is skipped, so the vertex order does not matter and
// points outside are extrapolated, then clamped. Returns null unless all three vertices are plain
// valued points with a value.
WSMathValue WSTriangle::valueInPointInside(const WSPoint& point, bool inside) const
{
    if (inside && !containsPoint(point))
        return nullptr;
    const std::shared_ptr<WSPointWithValue> v[3] = {exactValuedPoint(vertex1_), exactValuedPoint(vertex2_),
                                                   exactValuedPoint(vertex3_)};
    if (!v[0] || !v[1] || !v[2])
        return nullptr;
    // A vertex answers with its own value, unclamped. This must come before the projection, where
    // a point lying on the starting vertex would give a zero direction.
    for (const auto& vertex : v) {
        if (sameVertex(*vertex, point))
            return vertex->value();
    }

    // On an edge: interpolate along it (the last such edge wins).
    int edge = -1;
    for (int i = 0; i < 3; ++i) {
        if (point.classifyWithStartEnd(*v[i], *v[(i + 1) % 3]) == WSPointClassificationBetween)
            edge = i;
    }
    if (edge >= 0) {
        const WSMathValue value = valueInPointBetweenPoints(point, v[edge], v[(edge + 1) % 3]);
        return WSTriangleValueByClampingToVertexValues(value, vertex1_, vertex2_, vertex3_);
    }

    // Project from a vertex through the point onto the opposite edge.
    for (int i = 0; i < 3; ++i) {
        // The line from this vertex through the point meets the line of the opposite edge at from
        // + t * p. Taking the cross product of both sides with the edge vector removes the
        // position along the edge and leaves t. For vertices (0,0), (4,0), (0,4) and point (1,1),
        // the denominator is 8 and the numerator 16, so t is 2 and q is (2,2), the middle of the
        // edge.
        const auto& from = v[i];
        const auto& e1 = v[(i + 1) % 3];
        const auto& e2 = v[(i + 2) % 3];
        const double ex = e2->x() - e1->x();
        const double ey = e2->y() - e1->y();
        const double px = point.x() - from->x();
        const double py = point.y() - from->y();
        const double denominator = cross(px, py, ex, ey);
        // The line runs parallel to the opposite edge and does not meet it, so the next vertex is
        // tried. If all three fail, the method returns null.
        if (std::fabs(denominator) <= kWSMathValueTolerance)
            continue;
        const double t = cross(e1->x() - from->x(), e1->y() - from->y(), ex, ey) / denominator;
        const WSPoint q(from->x() + t * px, from->y() + t * py);
        WSMathValue atQ;
        // For a point outside the triangle, q can fall past either end of the edge, and the end it
        // has passed must be the second one handed to the interpolation.
        switch (q.classifyWithStartEnd(*e1, *e2)) {
        case WSPointClassificationBehind:
            atQ = valueInPointBehindPoints(q, e1, e2);
            break;
        case WSPointClassificationBeyond:
            atQ = valueInPointBeyondPoints(q, e1, e2);
            break;
        default:
            atQ = valueInPointBetweenPoints(q, e1, e2);
            break;
        }
        // The second step interpolates along the line from the vertex to q, with the value just
        // found at q as its far end.
        auto qPoint = WSPointWithValue::pointWithXYValue(q.x(), q.y(), atQ);
        const WSMathValue value = valueInPointBetweenPoints(point, from, qPoint);
        return WSTriangleValueByClampingToVertexValues(value, vertex1_, vertex2_, vertex3_);
    }
    return nullptr;
}

WSMathValue WSTriangle::valueInPointBetweenPoints(const WSPoint& p, const std::shared_ptr<WSPointWithValue>& a,
                                                  const std::shared_ptr<WSPointWithValue>& b)
{
    if (!a || !b)
        return nullptr;
    // An end point answers with its own value, even a null one, before any interpolation is tried.
    if (sameVertex(p, *a))
        return a->value();
    if (sameVertex(p, *b))
        return b->value();
    if (!a->value())
        return nullptr;
    // The value at a does the interpolation, so its type decides how. The point is rebuilt without
    // a value because the call takes shared pointers and p is a plain reference.
    return a->value()->valueInPointBetweenPoints(pointAt(p), a, b);
}

WSMathValue WSTriangle::valueInPointBeyondPoints(const WSPoint& p, const std::shared_ptr<WSPointWithValue>& a,
                                                 const std::shared_ptr<WSPointWithValue>& b)
{
    return valueInPointBetweenPoints(p, a, b);
}

WSMathValue WSTriangle::valueInPointBehindPoints(const WSPoint& p, const std::shared_ptr<WSPointWithValue>& a,
                                                 const std::shared_ptr<WSPointWithValue>& b)
{
    // Swapping the ends puts p past the second point, the same layout as in the beyond case.
    return valueInPointBetweenPoints(p, b, a);
}

// Keeps the order of the mesh, so the last entry is the same triangle that valueForPoint remembers
// as its last.
WSTriangleArray WSTriangle::trianglesWithVertex(const WSPoint& point, const WSTriangleArray& triangles)
{
    WSTriangleArray found;
    for (const auto& triangle : triangles) {
        if (triangle && triangle->hasVertex(point))
            found.push_back(triangle);
    }
    return found;
}

// Collects the mesh triangles that share an edge, or with the flag a single vertex, with one of
// the given triangles. The given triangles are themselves included when they are in the mesh,
// because each shares its vertices with itself.
WSTriangleArray WSTriangle::neighborTrianglesForTriangleArray(const WSTriangleArray& around,
                                                              const WSTriangleArray& triangles,
                                                              bool useOneCommonVertexNeighbor)
{
    WSTriangleArray found;
    for (const auto& candidate : triangles) {
        if (cancelled())
            return {};
        if (!candidate)
            continue;
        for (const auto& inner : around) {
            if (!inner)
                continue;
            if (inner->isNeighbor(*candidate) ||
                (useOneCommonVertexNeighbor && inner->hasCommonVertexesWithTriangle(*candidate))) {
                found.push_back(candidate);
                // One match is enough; going on would add the same candidate again for each
                // further triangle it touches.
                break;
            }
        }
    }
    return found;
}

// Works in two passes. The first collects the vertices of the triangles that meet at the point;
// the second averages over the triangles touching those vertices, so it reaches one ring further
// out. Returns null when the point is no vertex of the mesh or no triangle yields a value.
WSMathValue WSTriangle::valueForPoint(const WSPoint& point, const WSTriangleArray& triangles,
                                      const std::vector<WSPointPtr>& notUsePoints, bool setValue)
{
    std::vector<WSPointPtr> neighbourhood;
    WSTrianglePtr last;
    for (const auto& triangle : triangles) {
        if (cancelled())
            return nullptr;
        if (!triangle || !triangle->hasVertex(point))
            continue;
        WSTriangleAddUniquePoint(neighbourhood, triangle->vertex1_);
        WSTriangleAddUniquePoint(neighbourhood, triangle->vertex2_);
        WSTriangleAddUniquePoint(neighbourhood, triangle->vertex3_);
        last = triangle;
    }
    if (!last)
        return nullptr;

    WSMathValue sum;
    double weights = 0.0;
    WSMathValue result;
    for (const auto& triangle : triangles) {
        if (cancelled())
            return nullptr;
        if (!triangle ||
            !WSTriangleVertexesContainPointFromArray(triangle->vertex1_, triangle->vertex2_, triangle->vertex3_,
                                                     neighbourhood))
            continue;
        // Triangles with an excluded vertex are left out, so the values at those points do not
        // feed the result directly.
        if (!notUsePoints.empty() &&
            WSTriangleVertexesContainPointFromArray(triangle->vertex1_, triangle->vertex2_, triangle->vertex3_,
                                                    notUsePoints))
            continue;
        // The point usually lies outside these triangles, so containment is not required. A
        // triangle that has the point as a vertex still without a value yields null and drops out.
        const WSMathValue value = triangle->valueInPointInside(point, false);
        if (!value || isNullMarker(value))
            continue;
        const double distance = triangle->distanceFromCenterToPoint(point);
        // At a triangle's centre the weight 1 / distance would blow up, so that triangle's value
        // is taken alone and whatever was summed so far is dropped.
        if (distance <= kWSMathValueTolerance) {
            result = value->mathDivide(1.0);
            break;
        }
        // Values 10 and 40 at distances 1 and 2 add up to 10 + 20 = 30 with weights 1 + 0.5 = 1.5,
        // which gives 20.
        const WSMathValue term = value->mathMultiply(1.0 / distance);
        sum = sum ? sum->mathAdd(term) : term;
        weights += 1.0 / distance;
    }
    if (!result && sum && weights > 0.0)
        result = sum->mathDivide(weights);
    // Stores the result in one point object, the matching vertex of the last triangle found. Other
    // point objects at the same position keep their values, and a null result leaves the vertex as
    // it was.
    if (setValue && result) {
        for (const WSPointPtr* v : {&last->vertex1_, &last->vertex2_, &last->vertex3_}) {
            if (*v && sameVertex(**v, point)) {
                if (auto valued = std::dynamic_pointer_cast<WSPointWithValue>(*v))
                    valued->setValue(result);
                break;
            }
        }
    }
    return result;
}

WSPointPtr WSTriangle::vertexAtPoint(const WSPoint& point, const WSTriangleArray& triangles)
{
    // Searches from the back so that it finds the same point object that valueForPoint and
    // dummyValueForPoint write to.
    for (auto it = triangles.rbegin(); it != triangles.rend(); ++it) {
        if (!*it)
            continue;
        for (const WSPointPtr* v : {&(*it)->vertex1_, &(*it)->vertex2_, &(*it)->vertex3_}) {
            if (*v && sameVertex(**v, point))
                return *v;
        }
    }
    return nullptr;
}

// Needs no triangles: averages up to three of the nearest measured points by inverse distance.
// Points without a value and those holding the null marker are skipped, and null comes back when
// none are left.
WSMathValue WSTriangle::valueFromNearestPoints(const WSPoint& point, const std::vector<WSPointPtr>& measured)
{
    std::vector<std::pair<double, WSMathValue>> nearest;
    for (const auto& candidate : measured) {
        const auto valued = std::dynamic_pointer_cast<WSPointWithValue>(candidate);
        if (!valued || !valued->value() || isNullMarker(valued->value()))
            continue;
        nearest.emplace_back(point.distanceToPoint(*candidate), valued->value());
    }
    if (nearest.empty())
        return nullptr;
    // With fewer than three usable points, all of them are used; the cap also keeps the sort range
    // inside the list.
    const size_t count = std::min<size_t>(3, nearest.size());
    std::partial_sort(nearest.begin(), nearest.begin() + count, nearest.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    // The list is sorted by distance here, so checking the first entry keeps all the divisions
    // below away from zero. A point on a measured position takes that value alone.
    if (nearest.front().first <= kWSMathValueTolerance)
        return nearest.front().second->mathDivide(1.0);
    WSMathValue sum;
    double weights = 0.0;
    for (size_t i = 0; i < count; ++i) {
        // Values 10, 20 and 40 at distances 1, 2 and 4 give 30 over weights of 1.75, about 17.1.
        const auto& [distance, value] = nearest[i];
        const WSMathValue term = value->mathMultiply(1.0 / distance);
        sum = sum ? sum->mathAdd(term) : term;
        weights += 1.0 / distance;
    }
    return sum && weights > 0.0 ? sum->mathDivide(weights) : nullptr;
}

// Tells whether a value could be found for the point without averaging one: the first nearby
// triangle that yields a value settles it, and the marker is returned in place of a number.
WSMathValue WSTriangle::dummyValueForPoint(const WSPoint& point, const WSTriangleArray& triangles,
                                           const std::vector<WSPointPtr>& notUsePoints, bool setValue)
{
    const WSTriangleArray around = trianglesWithVertex(point, triangles);
    if (around.empty())
        return nullptr;
    // A single common vertex suffices, which reaches the same ring of triangles as the second pass
    // of valueForPoint.
    const WSTriangleArray nearby = neighborTrianglesForTriangleArray(around, triangles, true);
    if (nearby.empty())
        return nullptr;
    WSMathValue marker;
    for (const auto& triangle : nearby) {
        if (cancelled())
            return nullptr;
        if (!notUsePoints.empty() && std::any_of(notUsePoints.begin(), notUsePoints.end(), [&](const WSPointPtr& p) {
                return p && triangle->hasVertex(*p);
            }))
            continue;
        if (triangle->valueInPointInside(point, false)) {
            marker = nullMarker();
            break;
        }
    }
    // Unlike valueForPoint, this also writes a null result, which clears the value the vertex
    // held. The earlier returns, interruption included, leave the vertex untouched.
    if (setValue) {
        const auto& last = around.back();
        for (const WSPointPtr* v : {&last->vertex1_, &last->vertex2_, &last->vertex3_}) {
            if (*v && sameVertex(**v, point)) {
                if (auto valued = std::dynamic_pointer_cast<WSPointWithValue>(*v))
                    valued->setValue(marker);
                break;
            }
        }
    }
    return marker;
}

WSMathValue WSTriangle::nullMarker()
{
    // Built on first use; C++ makes the initialisation of a local static run once even when
    // several threads arrive together.
    static const WSMathValue marker = std::make_shared<WSMathNullMarker>();
    return marker;
}

bool WSTriangle::isNullMarker(const WSMathValue& value)
{
    return value && dynamic_cast<const WSMathNullMarker*>(value.get()) != nullptr;
}

// A missing bound is replaced by the fallback, which then widens or narrows the range like a real
// one. With bounds 3, 7 and none and a fallback of 0, the range is 0 to 7, so 12 becomes 7 and 5
// stays. A missing number stays missing, and NaN passes through because both comparisons are
// false.
std::optional<double> WSTriangleNumberByClampingToValues(std::optional<double> number, std::optional<double> bound1,
                                                         std::optional<double> bound2, std::optional<double> bound3,
                                                         double fallback)
{
    if (!number)
        return std::nullopt;
    const double b1 = bound1.value_or(fallback);
    const double b2 = bound2.value_or(fallback);
    const double b3 = bound3.value_or(fallback);
    const double low = std::min({b1, b2, b3});
    const double high = std::max({b1, b2, b3});
    if (*number < low)
        return low;
    if (*number > high)
        return high;
    return number;
}

// Keeps an interpolated or extrapolated value within the span of the three vertex values, where
// they can be compared with it.
WSMathValue WSTriangleValueByClampingToVertexValues(const WSMathValue& value, const WSPointPtr& vertex1,
                                                    const WSPointPtr& vertex2, const WSPointPtr& vertex3)
{
    if (!value)
        return nullptr;
    const auto valueOf = [](const WSPointPtr& p) -> WSMathValue {
        auto valued = std::dynamic_pointer_cast<WSPointWithValue>(p);
        return valued ? valued->value() : nullptr;
    };
    const WSMathValue bounds[3] = {valueOf(vertex1), valueOf(vertex2), valueOf(vertex3)};

    if (const auto number = WSMathNumber::numberFromValue(value)) {
        std::optional<double> b[3];
        for (int i = 0; i < 3; ++i) {
            b[i] = WSMathNumber::numberFromValue(bounds[i]);
            // One vertex without a number makes the range unknown, so the value is returned as it
            // is. The fallback of 0 passed below therefore never takes effect.
            if (!b[i])
                return value;
        }
        const auto clamped = WSTriangleNumberByClampingToValues(number, b[0], b[1], b[2], 0.0);
        return clamped ? WSMathNumber::numberWithDouble(*clamped) : nullptr;
    }
    // Records and scan results clamp themselves, field by field.
    if (auto clamped = value->valueByClampingToValues(bounds[0], bounds[1], bounds[2]))
        return clamped;
    return value;
}

// The first object at a position stays in the list, and later ones at the same place are dropped.
// The search is linear, which suits the small sets of vertices around a point.
void WSTriangleAddUniquePoint(std::vector<WSPointPtr>& points, const WSPointPtr& point)
{
    if (!point)
        return;
    for (const auto& existing : points) {
        if (existing && sameVertex(*existing, *point))
            return;
    }
    points.push_back(point);
}

// True as soon as one vertex matches one listed point; null entries on either side are skipped,
// and an empty list gives false.
bool WSTriangleVertexesContainPointFromArray(const WSPointPtr& vertex1, const WSPointPtr& vertex2,
                                             const WSPointPtr& vertex3, const std::vector<WSPointPtr>& points)
{
    for (const auto& point : points) {
        if (!point)
            continue;
        for (const WSPointPtr* v : {&vertex1, &vertex2, &vertex3}) {
            if (*v && sameVertex(**v, *point))
                return true;
        }
    }
    return false;
}
