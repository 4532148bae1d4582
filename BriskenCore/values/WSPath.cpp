/*
 * Chains loose level-line segments into paths, closes open paths round a rectangle and turns the
 * result into painter paths to fill. pathsArrayFromVectorsArray builds the paths, and
 * bezierPathFromPaths then walks along the border with nearestPointFromPoints to join open ends.
 * Points stay in data coordinates until they are drawn, when the delegate, if set, maps them to
 * the view. The point list is optional, so a path without a list differs from one with an empty
 * list. Points are shared between paths and vectors; copy() is what duplicates them.
 */
#include "WSPath.h"

#include "BriskenNumericPolicy.h"
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <set>
#include <unordered_map>

namespace {

// Serves both as the distance for matching coordinates and as the cell size of PointBuckets, so
// the two change together.
constexpr double kPathPointTolerance = BriskenNumeric::kSamePlace;

bool near(double a, double b)
{
    return std::fabs(a - b) < kPathPointTolerance;
}

bool samePosition(const WSPoint& a, const WSPoint& b)
{
    // The identity test comes first, so a point matches itself without a comparison.
    return &a == &b || a.compare(b) == 0;
}

// The platform's signed-area term of one edge.
double edgeSignedArea(double x0, double y0, double x1, double y1)
{
    // The area between the edge and the x axis, signed by the direction in x: from (0,10) to
    // (10,10) it is 20 * 10 / 2 = 100, and the way back gives -100.
    return (y0 + y1) * (x1 - x0) / 2.0;
}

QString pointText(const WSPointPtr& point)
{
    return point ? point->description() : QStringLiteral("(null)");
}

// Looks points up by position within the point tolerance: positions are bucketed on a grid of
// the tolerance, and a query looks at its own cell and the eight around it.
class PointBuckets {
public:
    struct Key {
        qint64 x;
        qint64 y;
        bool operator==(const Key& other) const { return x == other.x && y == other.y; }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const
        {
            // x is multiplied before y is mixed in, so that (1,2) and (2,1) do not share a hash as
            // a matter of course.
            return std::hash<qint64>()(key.x) * 1000003u ^ std::hash<qint64>()(key.y);
        }
    };

    static Key keyOf(const WSPoint& p)
    {
        // Rounding down, not toward zero, keeps the cells around zero as wide as the others.
        // Coordinates must be finite and their quotient must fit in qint64, as the conversion is
        // undefined otherwise.
        return Key{qint64(std::floor(p.x() / kPathPointTolerance)), qint64(std::floor(p.y() / kPathPointTolerance))};
    }

    void insert(const WSPoint& p, int index) { cells_[keyOf(p)].insert(index); }
    void erase(const WSPoint& p, int index)
    {
        // The cell is worked out again from the position, so a point must not move between insert
        // and erase, or its index stays behind.
        auto found = cells_.find(keyOf(p));
        if (found != cells_.end())
            found->second.erase(index);
    }
    // Indices whose point lies at p's position, ascending, as told by `pointOf`.
    template <class PointOf>
    std::vector<int> matching(const WSPoint& p, PointOf&& pointOf) const
    {
        std::vector<int> result;
        const Key centre = keyOf(p);
        // Two points a tiny distance apart may fall on either side of a cell edge, so the own cell
        // alone is not enough. One ring suffices only while samePosition accepts no distance above
        // the cell size.
        for (qint64 dx = -1; dx <= 1; ++dx) {
            for (qint64 dy = -1; dy <= 1; ++dy) {
                auto found = cells_.find(Key{centre.x + dx, centre.y + dy});
                if (found == cells_.end())
                    continue;
                for (const int index : found->second) {
                    // Neighbouring cells also hold points that are too far away, so each one is
                    // still compared.
                    if (samePosition(*pointOf(index), p))
                        result.push_back(index);
                }
            }
        }
        // Cells are visited in grid order; sorting makes front() the earliest segment, which the
        // chaining relies on.
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    std::unordered_map<Key, std::set<int>, KeyHash> cells_;
};

bool finitePoint(const WSPointPtr& p)
{
    return p && std::isfinite(p->x()) && std::isfinite(p->y());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Points

WSPath::WSPath(const std::vector<WSPointPtr>& points) : points_(points) {}

WSPathPtr WSPath::pathWithPoints(const std::vector<WSPointPtr>& points)
{
    return std::make_shared<WSPath>(points);
}

WSPointPtr WSPath::pointAtIndex(int index) const
{
    if (!points_ || index < 0 || index >= int(points_->size()))
        return nullptr;
    return (*points_)[size_t(index)];
}

WSPointPtr WSPath::startPoint() const
{
    return points_ && !points_->empty() ? points_->front() : nullptr;
}

WSPointPtr WSPath::endPoint() const
{
    return points_ && !points_->empty() ? points_->back() : nullptr;
}

void WSPath::addPoint(const WSPointPtr& point)
{
    if (!points_)
        points_.emplace();
    points_->push_back(point);
}

void WSPath::insertPoint(const WSPointPtr& point, int index)
{
    if (!points_)
        points_.emplace();
    // An index equal to the size is refused as well, so this cannot append, nor fill an empty
    // list; addPoint does that.
    if (index < 0 || index >= int(points_->size()))
        return;
    points_->insert(points_->begin() + index, point);
}

void WSPath::removePoint(const WSPoint* point)
{
    if (!points_ || !point)
        return;
    // Compares addresses, not positions: each entry holding this very object goes, while another
    // point at the same place stays.
    points_->erase(std::remove_if(points_->begin(), points_->end(),
                                  [point](const WSPointPtr& p) { return p.get() == point; }),
                   points_->end());
}

void WSPath::addPath(const WSPath* path)
{
    if (!path || !path->points_ || path->points_->empty())
        return;
    if (!points_)
        points_.emplace();
    // The points are shared and the other path's closed flag is not looked at. The other path must
    // not be this one, since a vector cannot insert a range of itself.
    points_->insert(points_->end(), path->points_->begin(), path->points_->end());
}

void WSPath::reverse()
{
    if (points_ && points_->size() >= 2)
        std::reverse(points_->begin(), points_->end());
}

double WSPath::signedArea() const
{
    if (!points_ || points_->empty())
        return 0.0;
    const auto& pts = *points_;
    double area = 0.0;
    for (size_t i = 0; i < pts.size(); ++i) {
        // The first point is paired with the last, so an open path is measured as if it were
        // closed. With y upward a clockwise outline is positive: (0,0), (0,10), (10,10), (10,0)
        // gives 100.
        const WSPointPtr& prev = pts[i == 0 ? pts.size() - 1 : i - 1];
        const WSPointPtr& cur = pts[i];
        if (prev && cur)
            area += edgeSignedArea(prev->x(), prev->y(), cur->x(), cur->y());
    }
    return area;
}

QRectF WSPath::boundingRect() const
{
    if (!points_ || points_->empty())
        return QRectF();
    // The limits start crossed over, so the first point sets them; if they are still crossed after
    // the loop, the list held only null points.
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    for (const auto& p : *points_) {
        if (!p)
            continue;
        minX = std::min(minX, p->x());
        minY = std::min(minY, p->y());
        maxX = std::max(maxX, p->x());
        maxY = std::max(maxY, p->y());
    }
    if (minX > maxX)
        return QRectF();
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

QPointF WSPath::pointFromDataPoint(const WSPoint& point) const
{
    return delegate_ ? delegate_->viewPointFromDataPoint(point) : point.point();
}

std::optional<QPainterPath> WSPath::bezierPath() const
{
    if (!points_ || points_->empty())
        return std::nullopt;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    bool started = false;
    for (const auto& p : *points_) {
        // A null or non-finite point is left out and its neighbours are joined directly.
        if (!finitePoint(p))
            continue;
        if (!started) {
            path.moveTo(p->point());
            started = true;
        } else {
            path.lineTo(p->point());
        }
    }
    if (closed_ && started)
        path.closeSubpath();
    if (delegate_) {
        // One factor, the x of the mapped point (1,1), scales both axes. That fits a delegate that
        // scales x and y alike and adds no offset.
        const double k = pointFromDataPoint(WSPoint(1.0, 1.0)).x();
        QTransform scale;
        scale.scale(k, k);
        path = scale.map(path);
        path.setFillRule(Qt::WindingFill);
    }
    return path;
}

bool WSPath::containsPoint(const WSPoint& point) const
{
    if (!points_ || points_->empty())
        return false;
    // Tries the cheapest test first: a point of the path belongs to it, and no painter path has to
    // be built.
    for (const auto& p : *points_) {
        if (p && p->isEqual(point))
            return true;
    }
    const auto path = bezierPath();
    if (!path)
        return false;
    // From here on the work is in view coordinates, so the stroke margin is measured in view units
    // whatever the scale.
    const QPointF target = pointFromDataPoint(point);
    if (path->contains(target))
        return true;
    std::vector<QPointF> drawn;
    for (const auto& p : *points_) {
        if (finitePoint(p))
            drawn.push_back(pointFromDataPoint(*p));
    }
    // Catches points that are just outside the filled area but on the drawn line.
    return strokeHoldsPoint(drawn.data(), drawn.size(), closed_, target);
}

bool WSPath::strokeHoldsPoint(const QPointF* points, size_t count, bool closed, const QPointF& q)
{
    // Four points have four edges when closed and three when open. The zero case keeps count - 1
    // from wrapping round, as size_t has no negative values.
    const size_t edges = closed ? count : (count == 0 ? 0 : count - 1);
    for (size_t i = 0; i < edges; ++i) {
        const QPointF& a = points[i];
        // The remainder leads the last edge of a closed path back to point 0.
        const QPointF& b = points[(i + 1) % count];
        // Half a unit to either side, as for a line one unit wide.
        if (distanceFromPointToVector(q.x(), q.y(), a.x(), a.y(), b.x(), b.y()) <= 0.5)
            return true;
    }
    // A single point in an open path has no edge, so its own distance decides.
    if (count == 1)
        return std::hypot(q.x() - points[0].x(), q.y() - points[0].y()) <= 0.5;
    return false;
}

bool WSPath::containsPath(const WSPath& path) const
{
    // A path without a list, or with an empty one, counts as contained.
    if (!path.points_)
        return true;
    for (const auto& p : *path.points_) {
        // Only the points are tested, not the edges between them, so an edge may still leave the
        // area unnoticed.
        if (p && !containsPoint(*p))
            return false;
    }
    return true;
}

double WSPath::minDistanceToPathBorderFromPoint(const WSPoint& point) const
{
    if (!points_ || points_->empty())
        return 0.0;
    const auto& pts = *points_;
    // A lone point has no edge to measure, so its own distance is used; no points at all give 0.
    if (pts.size() == 1)
        return pts[0] ? point.distanceToPoint(*pts[0]) : 0.0;
    // Stays at the largest double when each pair has a null point in it.
    double best = std::numeric_limits<double>::max();
    const auto measure = [&](const WSPointPtr& a, const WSPointPtr& b) {
        if (a && b)
            best = std::min(best, distanceFromPointToVector(point.x(), point.y(), a->x(), a->y(), b->x(), b->y()));
    };
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        measure(pts[i], pts[i + 1]);
    // The closing edge is not in the list of neighbours and has to be measured apart.
    if (closed_)
        measure(pts.front(), pts.back());
    return best;
}

WSPathPtr WSPath::copy() const
{
    auto result = std::make_shared<WSPath>();
    if (points_) {
        // The list is created only if the source has one, which keeps "no list" and "empty list"
        // apart in the copy.
        result->points_.emplace();
        result->points_->reserve(points_->size());
        for (const auto& p : *points_)
            result->points_->push_back(p ? p->copy() : nullptr);
    }
    result->closed_ = closed_;
    result->delegate_ = delegate_;
    return result;
}

bool WSPath::isEqual(const WSPath& other) const
{
    // Two paths without points are equal even if only one is marked closed.
    if (pointsCount() == 0 && other.pointsCount() == 0)
        return true;
    if (pointsCount() != other.pointsCount() || closed_ != other.closed_)
        return false;
    // Both lists exist here, as the counts match and are not zero. The order matters: the same
    // outline begun at another point is not equal.
    for (size_t i = 0; i < points_->size(); ++i) {
        const auto& a = (*points_)[i];
        const auto& b = (*other.points_)[i];
        if (a == b)
            continue;
        if (!a || !b || !a->isEqual(*b))
            return false;
    }
    return true;
}

QString WSPath::description() const
{
    QStringList texts;
    if (points_) {
        for (const auto& p : *points_)
            texts.append(pointText(p));
    }
    return QStringLiteral("(%1)").arg(texts.join(QStringLiteral(", ")));
}

void WSPath::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    coder.encodeBool(QStringLiteral("isClosed"), closed_);
    // The key is left out when there is no list, and initWithCoder uses its presence to restore
    // that state. The delegate is not archived and has to be set again after reading.
    if (points_)
        coder.encodeArrayOfObjects(QStringLiteral("points"), *points_);
}

WSPathPtr WSPath::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto path = std::make_shared<WSPath>();
    path->closed_ = coder.decodeBool(QStringLiteral("isClosed"));
    if (coder.containsKey(QStringLiteral("points")))
        path->points_ = coder.decodeArrayOfObjectsOfClass<WSPoint>(QStringLiteral("points"));
    return path;
}

// ---------------------------------------------------------------------------------------------
// Chaining segments

std::vector<WSPathPtr> WSPath::pathsArrayFromVectorsArray(const std::vector<WSVectorPtr>& vectors)
{
    // Segments are taken in list order; at every step the chain grows by the first remaining
    // segment (in list order) that starts at its tail or ends at its head. Both ends are
    // indexed by position so that a step costs a hash look-up instead of a scan of the list.
    std::vector<WSVectorPtr> segments;
    segments.reserve(vectors.size());
    for (const auto& v : vectors) {
        // Non-finite ends are dropped because PointBuckets cannot give them a cell.
        if (v && finitePoint(v->org()) && finitePoint(v->dest()))
            segments.push_back(v);
    }
    if (segments.empty())
        return {};

    const int count = int(segments.size());
    std::vector<bool> removed(size_t(count), false);
    // Both indexes hold just the segments not yet used, so what a look-up returns is free to take.
    PointBuckets byOrg;
    PointBuckets byDest;
    for (int i = 0; i < count; ++i) {
        byOrg.insert(*segments[i]->org(), i);
        byDest.insert(*segments[i]->dest(), i);
    }
    const auto orgOf = [&](int i) { return segments[size_t(i)]->org(); };
    const auto destOf = [&](int i) { return segments[size_t(i)]->dest(); };
    const auto removeOne = [&](int i) {
        // removeEqual may reach the same segment twice, and the second time must do nothing.
        if (removed[size_t(i)])
            return;
        removed[size_t(i)] = true;
        byOrg.erase(*segments[size_t(i)]->org(), i);
        byDest.erase(*segments[size_t(i)]->dest(), i);
    };
    // Removes the segment and every segment equal to it (same start and same end).
    const auto removeEqual = [&](int i) {
        const WSVectorPtr segment = segments[size_t(i)];
        // matching returns a list of its own, so the buckets can be changed inside the loop. A
        // segment running the opposite way is not equal and stays.
        for (const int j : byOrg.matching(*segment->org(), orgOf)) {
            if (samePosition(*segments[size_t(j)]->dest(), *segment->dest()))
                removeOne(j);
        }
        removeOne(i);
    };

    std::vector<WSPathPtr> paths;
    int next = 0;
    while (true) {
        // Removed segments do not come back, so `next` only moves forward and the list is passed
        // once in total.
        while (next < count && removed[size_t(next)])
            ++next;
        if (next >= count)
            break;
        const WSVectorPtr first = segments[size_t(next)];
        // Taken out before the chain grows, so that the first segment cannot be found as its own
        // continuation.
        removeEqual(next);
        // A deque, because the chain grows at both ends.
        std::deque<WSPointPtr> chain{first->org(), first->dest()};
        bool closed = false;
        while (true) {
            const WSPointPtr tail = chain.back();
            const WSPointPtr head = chain.front();
            const std::vector<int> fromTail = byOrg.matching(*tail, orgOf);
            const std::vector<int> toHead = byDest.matching(*head, destOf);
            int g = -1;
            if (!fromTail.empty())
                g = fromTail.front();
            // The lower index wins, whichever end it fits: 7 at the tail and 4 at the head give g
            // = 4.
            if (!toHead.empty() && (g < 0 || toHead.front() < g))
                g = toHead.front();
            if (g < 0)
                break;
            const WSVectorPtr segment = segments[size_t(g)];
            const bool startsAtTail = samePosition(*segment->org(), *tail);
            // This segment leads from the tail back to the head, so both its points are already in
            // the chain and the closed flag stands for it. (0,0) to (1,0), (1,0) to (1,1) and
            // (1,1) to (0,0) make a closed path of three points.
            if (startsAtTail && samePosition(*segment->dest(), *head)) {
                removeEqual(g);
                closed = true;
                break;
            }
            // A segment that fits both ends without closing the chain cannot occur after the test
            // above, so one end is extended and the other stays.
            if (startsAtTail)
                chain.push_back(segment->dest());
            else
                chain.push_front(segment->org());
            // Equal segments go too, or a duplicate would be left to start a chain of its own.
            removeEqual(g);
        }
        auto path = pathWithPoints(std::vector<WSPointPtr>(chain.begin(), chain.end()));
        if (closed)
            path->closePath();
        paths.push_back(std::move(path));
    }
    return paths;
}

// ---------------------------------------------------------------------------------------------
// Walking along the border

int borderSideOfPointWithRect(const WSPoint* point, const QRectF& bounds)
{
    if (!point)
        return -1;
    // Sides are 0 left, 1 top, 2 right, 3 bottom, with y upward, and the first match wins: the
    // corner at left and top gives 0. Just one coordinate is checked, so a point beyond the
    // rectangle but in line with a side also counts as on it.
    if (near(point->x(), bounds.x()))
        return 0;
    if (near(point->y(), bounds.y() + bounds.height()))
        return 1;
    if (near(point->x(), bounds.x() + bounds.width()))
        return 2;
    if (near(point->y(), bounds.y()))
        return 3;
    return -1;
}

WSPointPtr WSPath::nearestPointFromPoints(const std::vector<WSPointPtr>& candidates, const QRectF& bounds,
                                          bool isClockwise) const
{
    // The walk starts at the end of the path and goes as far as the nearest candidate ahead on the
    // same side, or else to the corner that ends this side. Callers add the result to the path and
    // ask again for the next stretch.
    const WSPointPtr end = endPoint();
    if (!end)
        return nullptr;
    int side = borderSideOfPointWithRect(end.get(), bounds);
    if (side < 0)
        return nullptr;

    const double left = bounds.x();
    const double right = bounds.x() + bounds.width();
    const double bottom = bounds.y();
    const double top = bounds.y() + bounds.height();
    const QPointF corners[4] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};  // A B C D
    // An end in a corner belongs to two sides and must take the one that lies ahead. At corner B,
    // left and top, that is side 1 when clockwise and side 0 otherwise; staying on the side just
    // finished would stop the walk.
    for (int c = 0; c < 4; ++c) {
        if (near(end->x(), corners[c].x()) && near(end->y(), corners[c].y())) {
            side = isClockwise ? c : (c + 3) % 4;
            break;
        }
    }

    // The corner that ends the current side in the walking direction.
    const int endCorner = isClockwise ? (side + 1) % 4 : side;
    // bestAt starts at the corner and moves closer with each candidate taken, which narrows the
    // stretch the next one must lie in. Clockwise on the left side from y = 2 to 10, candidates at
    // 8, 5 and 1 leave 5: the first two are taken in turn and 1 is behind.
    WSPointPtr best;
    QPointF bestAt = corners[endCorner];
    const bool vertical = side == 0 || side == 2;
    const double from = vertical ? end->y() : end->x();
    for (const auto& candidate : candidates) {
        // A candidate in a corner has one side number only. When the walk comes along the other
        // side, the corner returns as a new point, which is why callers compare the start by
        // position too.
        if (!candidate || borderSideOfPointWithRect(candidate.get(), bounds) != side)
            continue;
        const double at = vertical ? candidate->y() : candidate->x();
        const double limit = vertical ? bestAt.y() : bestAt.x();
        const double low = std::min(from, limit);
        const double high = std::max(from, limit);
        // The limits are included, so a candidate exactly where the path ends is taken without
        // passing a corner.
        if (at >= low && at <= high) {
            best = candidate;
            bestAt = candidate->point();
        }
    }
    if (best)
        return best;
    // A new object, so a caller can tell a corner from a candidate by its address.
    return WSPoint::pointWithXY(bestAt.x(), bestAt.y());
}

std::optional<std::vector<WSPointPtr>> WSPath::pointsToClosePathWithBounds(const QRectF& bounds, bool isClockwise) const
{
    // No value means the path cannot be closed; an empty list means that no corner lies between
    // end and start.
    if (closed_ || pointsCount() < 2)
        return std::nullopt;
    const WSPointPtr start = startPoint();
    // Corners are added to this working path, so the walk moves on while the path itself stays
    // unchanged.
    WSPath working(*points_);
    std::vector<WSPointPtr> corners;
    // A start on the border is met again after at most four corners; one more allows for a
    // start on the same side just behind the end.
    constexpr size_t kMaxCorners = 5;
    WSPointPtr next = working.nearestPointFromPoints({start}, bounds, isClockwise);
    // An end that lies on no side gives nullptr, and the corners found so far are returned. In
    // bounds from 0 to 10, a clockwise walk from (0,6) to a start at (10,4) collects (0,10) and
    // (10,10), then meets the start on the right side.
    while (next && next != start && !samePosition(*next, *start)) {
        if (corners.size() >= kMaxCorners) {
            std::fprintf(stderr, "WSPath pointsToClosePathWithBounds: the start %s lies on no side, path dropped\n",
                         qPrintable(pointText(start)));
            return std::nullopt;
        }
        corners.push_back(next);
        working.addPoint(next);
        next = working.nearestPointFromPoints({start}, bounds, isClockwise);
    }
    return corners;
}

QPainterPath WSPath::bezierPathCloseWithBounds(const QRectF& bounds, bool isClockwise) const
{
    QPainterPath path = bezierPath().value_or(QPainterPath());
    path.setFillRule(Qt::WindingFill);
    if (!closed_) {
        if (const auto corners = pointsToClosePathWithBounds(bounds, isClockwise)) {
            // Corners are in data coordinates, while the path has already been scaled for the
            // view.
            for (const auto& corner : *corners)
                path.lineTo(pointFromDataPoint(*corner));
        }
    }
    // Closes the outline even if no corners were found, with a straight line from the last point
    // to the first.
    path.closeSubpath();
    return path;
}

QPainterPath WSPath::borderPathWithBounds(const QRectF& bounds, bool isClockwise, const WSPath* dataTransformPath)
{
    const double left = bounds.x();
    const double right = bounds.x() + bounds.width();
    const double bottom = bounds.y();
    const double top = bounds.y() + bounds.height();
    const WSPoint a(left, bottom), b(left, top), c(right, top), d(right, bottom);
    // The path passed in only lends its mapping, not its points; without one the border stays in
    // data coordinates.
    const auto convert = [dataTransformPath](const WSPoint& p) {
        return dataTransformPath ? dataTransformPath->pointFromDataPoint(p) : p.point();
    };
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(convert(a));
    // The direction counts under winding fill: an outline turning against the border cuts a hole
    // in it, and one turning the same way does not.
    if (isClockwise) {
        path.lineTo(convert(b));
        path.lineTo(convert(c));
        path.lineTo(convert(d));
    } else {
        path.lineTo(convert(d));
        path.lineTo(convert(c));
        path.lineTo(convert(b));
    }
    path.closeSubpath();
    return path;
}

std::optional<QPainterPath> WSPath::bezierPathFromPaths(const std::vector<WSPathPtr>& paths, const QRectF& bounds,
                                                        bool isClockwise)
{
    if (paths.empty())
        return std::nullopt;
    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    std::vector<WSPathPtr> closedOutlines;
    std::vector<WSPathPtr> open;
    for (const auto& path : paths) {
        if (!path)
            continue;
        // Closed paths go straight into the result, open ones wait for the walk along the border,
        // and an open path with an end off the border is left out.
        if (path->isClosed()) {
            const auto bezier = path->bezierPath();
            // An outline without area has nothing to fill, nor a direction to judge as a hole.
            if (path->pointsCount() >= 2 && path->signedArea() != 0.0 && bezier) {
                result.addPath(*bezier);
                closedOutlines.push_back(path);
            }
        } else if (path->pointsCount() < 2) {
            std::fprintf(stderr, "2. %s - %s\n", qPrintable(pointText(path->startPoint())),
                         qPrintable(pointText(path->endPoint())));
        } else if (borderSideOfPointWithRect(path->startPoint().get(), bounds) >= 0 &&
                   borderSideOfPointWithRect(path->endPoint().get(), bounds) >= 0) {
            open.push_back(path);
        }
    }

    if (!open.empty()) {
        while (!open.empty()) {
            // Work on a copy so the caller's paths keep their points.
            const WSPathPtr original = open.front();
            const WSPathPtr p = std::make_shared<WSPath>(*original->points_);
            // The constructor takes only points, so the mapping has to be carried over for
            // drawing.
            p->delegate_ = original->delegate_;
            // Equal paths are removed as well, or the walk would run along the same line twice.
            open.erase(std::remove_if(open.begin(), open.end(),
                                      [&](const WSPathPtr& q) { return q == original || q->isEqual(*original); }),
                       open.end());
            const WSPointPtr start = p->startPoint();
            // Each step either joins another open path or passes a corner; more corners in a row
            // than one turn round the border means the walk cannot come back.
            int cornersInARow = 0;
            bool dropped = false;
            while (true) {
                // The path's own start is among the candidates, so the walk ends there if it comes
                // before the start of another path.
                std::vector<WSPointPtr> candidates{start};
                for (const auto& q : open)
                    candidates.push_back(q->startPoint());
                const WSPointPtr next = p->nearestPointFromPoints(candidates, bounds, isClockwise);
                if (!next || next == start || samePosition(*next, *start))
                    break;
                // Compared by address: a match is the start of an open path, and otherwise `next`
                // is a new corner.
                auto joined = std::find_if(open.begin(), open.end(),
                                           [&](const WSPathPtr& q) { return q->startPoint() == next; });
                if (joined != open.end()) {
                    const WSPathPtr q = *joined;
                    // The end of p is now the end of q, and the walk goes on from there. Open
                    // paths are followed from start to end, so their direction must agree with the
                    // walk.
                    p->addPath(q.get());
                    // A joined path leaves the list, so it cannot be joined again and the walk is
                    // bound to end.
                    open.erase(std::remove_if(open.begin(), open.end(),
                                              [&](const WSPathPtr& r) { return r == q || r->isEqual(*q); }),
                               open.end());
                    cornersInARow = 0;
                } else {
                    // The count starts afresh after each join, as a long outline may rightly pass
                    // many corners in total.
                    if (++cornersInARow > 5) {
                        std::fprintf(stderr, "WSPath bezierPathFromPaths: the walk from %s does not close, path dropped\n",
                                     qPrintable(pointText(start)));
                        dropped = true;
                        break;
                    }
                    p->addPoint(next);
                }
            }
            if (dropped)
                continue;
            // A last check that the start can be reached from the final end; failing that, the
            // outline is not drawn.
            if (!p->pointsToClosePathWithBounds(bounds, isClockwise))
                continue;
            result.addPath(p->bezierPathCloseWithBounds(bounds, isClockwise));
            p->closePath();
            // This changes the caller's object: the path the walk began with is marked closed,
            // though its points stay as they were. Paths joined on the way are not marked.
            original->closePath();
        }
        // With open paths the function ends here, so the border is not added for holes.
        return result;
    }

    bool borderNeeded = false;
    // An outline turning against the fill direction is a hole. If no outline in the fill direction
    // surrounds it, the filled area reaches the border on all sides, and the border must be its
    // outer edge.
    for (const auto& hole : closedOutlines) {
        if (hole->isClockwise() == isClockwise)
            continue;
        bool inside = false;
        for (const auto& outline : closedOutlines) {
            if (outline != hole && outline->isClockwise() == isClockwise && outline->containsPath(*hole)) {
                inside = true;
                break;
            }
        }
        if (!inside) {
            borderNeeded = true;
            break;
        }
    }
    if (!borderNeeded)
        return result;
    // closedOutlines cannot be empty here, as a hole was found in it. The last one lends its
    // mapping, so the outlines should share one delegate.
    QPainterPath withBorder = borderPathWithBounds(bounds, isClockwise, closedOutlines.back().get());
    withBorder.setFillRule(Qt::WindingFill);
    // Border and hole turn opposite ways, so their windings cancel to 0 inside the hole, which
    // stays unfilled.
    withBorder.addPath(result);
    return withBorder;
}

std::vector<double> isolineLevelsFromLowToTop(double low, double top, double minValue, double maxValue,
                                              unsigned numSteps)
{
    std::vector<double> levels;
    if (!std::isfinite(low) || !std::isfinite(top) || low > top)
        return levels;
    // The spacing comes from the full value range, not from low and top, so levels keep the same
    // distance when the shown part is narrower.
    const double step = numSteps > 0 ? (maxValue - minValue) / double(numSteps) : 0.0;
    // No steps, an empty or reversed range, or non-finite limits leave the low level alone.
    if (!std::isfinite(step) || step <= 0.0) {
        levels.push_back(low);
        return levels;
    }
    for (unsigned k = 0; k <= numSteps; ++k) {
        // Multiplying instead of adding up keeps rounding errors from growing. Low -80, top -50
        // and a range of -90 to -40 in 5 steps give a step of 10 and the levels -80, -70, -60 and
        // -50.
        const double level = low + double(k) * step;
        if (level > top)
            break;
        levels.push_back(level);
    }
    return levels;
}
