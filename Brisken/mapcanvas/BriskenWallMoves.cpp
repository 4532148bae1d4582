/*
 * Shifts walls and stretches groups of them, with snapping to other points, the limits of the zone
 * and a minimum wall length. A move adds the offset to a running balance, snaps and limits the
 * shift, refuses it if a connected wall would get too short, then writes the points and takes them
 * back if a wall ends up outside the zone. A single wall gets the fuller snapping, which leaves
 * join and split proposals in editor fields for the merge on release. Resizing turns the dragged
 * frame into metres, tries it on copies and only then touches the real walls. Positions are in
 * metres, while moves report the shift in plan pixels.
 */
#include "BriskenWallEditor.h"
#include "BriskenWallEditorMath.h"

#include <algorithm>
#include <cmath>

using namespace wall_editor_math;

namespace {
QPointF asPoint(const QSizeF& s)
{
    return QPointF(s.width(), s.height());
}
QSizeF asSize(const QPointF& p)
{
    return QSizeF(p.x(), p.y());
}
} // namespace

// Forgetting the last wall and list as well makes the next move start from a zero balance, even if
// it concerns the same walls.
void BriskenWallEditor::resetMoveAccumulator()
{
    addMoveSize_ = QSizeF(0, 0);
    lastMovedWall_ = nullptr;
    lastMovedWalls_ = nullptr;
}

// Builds a lookup from each point to its walls, so that one drag step need not search the whole
// zone per point. Only the outermost scope builds it; an inner one finds it present and leaves it
// alone. Points may change place while it exists, as they are keyed by identity, but adding or
// removing walls or swapping their end points would make it stale.
BriskenWallEditor::PointIndexScope::PointIndexScope(const BriskenWallEditor& editor)
    : editor_(editor)
    , owner_(!editor.pointIndex_)
{
    if (!owner_)
        return;
    PointIndex index;
    const auto all = editor.walls();
    index.walls.reserve(all.size() + 1);
    index.points.reserve(all.size() + 1);
    for (const auto& wall : all) {
        const auto [start, end] = wall->ends();
        for (const auto& point : {start, end}) {
            auto& list = index.walls[point.get()];
            // A point's list starts empty exactly once: then it is new in zone order.
            if (list.isEmpty())
                index.points.append(point);
            // A wall whose two ends are the same point would reach this twice in a row; comparing
            // with the last entry keeps it listed once.
            if (list.isEmpty() || list.last() != wall)
                list.append(wall);
        }
    }
    editor.pointIndex_ = std::move(index);
}

// Only the scope that built the index drops it, so the end of an inner scope does not take it from
// the outer one.
BriskenWallEditor::PointIndexScope::~PointIndexScope()
{
    if (owner_)
        editor_.pointIndex_.reset();
}

QList<BriskenWallPtr> BriskenWallEditor::wallsAt(const BriskenWallPointPtr& point) const
{
    if (pointIndex_)
        return pointIndex_->walls.value(point.get());
    return zone_ ? zone_->wallsForWallPoint(point).value_or(QList<BriskenWallPtr>()) : QList<BriskenWallPtr>();
}

QList<BriskenWallPointPtr> BriskenWallEditor::zonePoints() const
{
    if (pointIndex_)
        return pointIndex_->points;
    // Without an index the zone lists its points (asking this function again would never end).
    return zone_ ? zone_->allWallPoints() : QList<BriskenWallPointPtr>();
}

// Moves a group as one rigid block and returns the shift made in plan pixels, or zero if refused.
// `offset` is the whole offset since the accumulation began, not the step since the last call;
// addMoveSize_ holds minus what was already applied. Only the edges of the group's bounding box
// snap, not its single points.
QSizeF BriskenWallEditor::moveWalls(const QList<BriskenWallPtr>& group, const QSizeF& offset, bool snap)
{
    if (!zone_ || group.isEmpty())
        return QSizeF(0, 0);
    // A single wall goes through moveWall, which can also join and split. It never clears the
    // second join point on its unsnapped path, so that is done here.
    if (group.size() == 1) {
        joinWallPointSecond.reset();
        return moveWall(group.first(), offset, snap);
    }
    const PointIndexScope index(*this);
    // A drag hands in the same list object every step; a new list starts a new accumulation.
    if (group.constData() != lastMovedWalls_)
        addMoveSize_ = QSizeF(0, 0);
    lastMovedWalls_ = group.constData();
    lastMovedWall_ = nullptr;

    const QRectF r = BriskenWall::boundingRectForWalls(group);
    const QSizeF Z = zoneSize();
    QPointF d = asPoint(offset) + asPoint(addMoveSize_);
    const auto moved = allPointsFromWalls(group);
    vertcalAlign = horizontalAlign = false;
    const BriskenMapToPixel toPixel = geometry.mapToPixel();
    double snapX = 0, snapY = 0;
    if (snap) {
        // Distances here are measured in plan pixels, so the tolerance is divided by the zoom to
        // feel the same on screen: 10 view pixels at zoom 2 are 5 plan pixels.
        double bestX = pointerTolerance / geometry.zoomScale, bestY = pointerTolerance / geometry.zoomScale;
        double coordX = 0, coordY = 0;
        for (const auto& point : zonePoints()) {
            // The group's own points travel with it, so snapping to them would tie the group to
            // its old place.
            if (moved.contains(point))
                continue;
            const QPointF o = point->location();
            const struct {
                double edge, target;
                bool x;
            } tests[] = {{r.left(), o.x(), true}, {r.top(), o.y(), false}, {r.right(), o.x(), true}, {r.bottom(), o.y(), false}};
            for (const auto& t : tests) {
                // Compares where the edge would land. With the left edge at 2.00, a shift of 0.97
                // and a point at 3.00, the edge lands at 2.97; if that is near enough, snapX
                // becomes 1.00. It is the full shift from the present place and later replaces d
                // instead of adding to it.
                const double edgeAfter = t.edge + (t.x ? d.x() : d.y());
                const double dist = toPixel.metresToPixels(std::abs(t.target - edgeAfter));
                double& best = t.x ? bestX : bestY;
                if (dist < best) {
                    best = dist;
                    (t.x ? vertcalAlign : horizontalAlign) = true;
                    (t.x ? coordX : coordY) = t.target;
                    (t.x ? snapX : snapY) = t.target - t.edge;
                }
            }
        }
        moveWallPoint = alignPoint = QPointF(vertcalAlign ? toPixel.metresToPixels(coordX) : 0,
                                                     horizontalAlign ? toPixel.metresToPixels(coordY) : 0);
    }
    // Each limit tests the shift before snapping. Overrunning one pins the box to that border and
    // drops the snap on that axis, so the snapped value cannot overwrite the limit. With the right
    // edge at 9.5 in a zone 10 wide, a shift of 0.8 becomes 0.5.
    if (r.left() + d.x() < 0) {
        d.setX(-r.left());
        vertcalAlign = false;
    }
    if (r.top() + d.y() < 0) {
        d.setY(-r.top());
        horizontalAlign = false;
    }
    if (r.right() + d.x() > Z.width()) {
        d.setX(Z.width() - r.right());
        vertcalAlign = false;
    }
    if (r.bottom() + d.y() > Z.height()) {
        d.setY(Z.height() - r.bottom());
        horizontalAlign = false;
    } else if (horizontalAlign) {
        d.setY(snapY);
    }
    if (vertcalAlign)
        d.setX(snapX);

    // One pass finds the walls at the moved points; the plan may be large.
    QSet<const BriskenWallPoint*> movedSet;
    for (const auto& point : moved)
        movedSet.insert(point.get());
    QList<BriskenWallPtr> touched;
    for (const auto& wall : walls()) {
        const auto start = wall->start(), end = wall->end();
        const bool atStart = movedSet.contains(start.get()), atEnd = movedSet.contains(end.get());
        if (!atStart && !atEnd)
            continue;
        touched.append(wall);
        // A wall with both ends in the group keeps its length, so only walls held at one end can
        // become too short.
        if (wall == currentEditedWall_ || (atStart && atEnd))
            continue;
        const auto& point = atStart ? start : end;
        const auto& far = atStart ? end : start;
        // One wall that would get too short refuses the whole move before a point has changed.
        // addMoveSize_ is left alone too, so the next step tries the full pending shift again.
        if (distance(far->location(), point->location() + d) < minWallLength) {
            vertcalAlign = horizontalAlign = false;
            joinWallPoint.reset();
            return QSizeF(0, 0);
        }
    }
    // Each point must occur once in `moved`, since a point listed twice would be shifted twice.
    for (const auto& point : moved)
        point->setLocation(point->location() + d);
    // Only walls ending at a moved point can have left the map.
    refreshWallsAt(moved);
    // The check needs shapes rebuilt at the new place, so the points are moved first and put back
    // on failure, with a second refresh to restore the shapes.
    if (!wallsInsideZone(touched)) {
        for (const auto& point : moved)
            point->setLocation(point->location() - d);
        refreshWallsAt(moved);
        vertcalAlign = horizontalAlign = false;
        joinWallPoint.reset();
        return QSizeF(0, 0);
    }
    // Keeps the balance of what was applied. Offsets of 1.0 and then 1.5 give shifts of 1.0 and
    // 0.5. If the first snapped to 1.2, the balance is -1.2 and an offset of 1.3 next adds only
    // 0.1, so snapping does not make the walls drift from the pointer.
    addMoveSize_ -= asSize(d);
    return asSize(toPixel.metresToPixels(d));
}

// Moves one wall without changing its length or direction; connected walls follow at the shared
// points. With `snap`, both ends are tested, one decides the shift, and the final places are
// tested again to record joins, splits and guides. `offset` and the balance work as in moveWalls,
// and a refused move returns zero.
QSizeF BriskenWallEditor::moveWall(const BriskenWallPtr& wall, const QSizeF& offset, bool snap)
{
    if (!zone_ || !wall)
        return QSizeF(0, 0);
    const PointIndexScope index(*this);
    if (wall.get() != lastMovedWall_)
        addMoveSize_ = QSizeF(0, 0);
    wallSplitEnd.reset();
    wallSplitStart.reset();
    lastMovedWall_ = wall.get();
    lastMovedWalls_ = nullptr;

    const BriskenMapToPixel toPixel = geometry.mapToPixel();
    QPointF d = asPoint(offset) + asPoint(addMoveSize_);
    const QPointF start0 = wall->start()->location(), end0 = wall->end()->location();
    QPointF S = start0 + d, E = end0 + d;
    auto viewOfData = [&](const QPointF& data) { return geometry.viewPointFromDataPoint(data); };

    if (snap) {
        currentEditedWall_ = wall;
        QList<BriskenWallPtr> splitWalls;
        QList<BriskenWallPointPtr> cutPoints;
        struct Proposal {
            QPointF R;
            double delta = 0;
            bool h = false, v = false;
            QPointF anchor;
            BriskenWallPointPtr join;
            BriskenWallPtr split;
        };
        // proposedPointForPoint reports through editor fields such as joinWallPoint and the
        // alignment flags, so the answer is copied out before the call for the other end
        // overwrites it. `delta` is how far, in view pixels, the end would have to jump.
        auto propose = [&](const BriskenWallPointPtr& end, const QPointF& at) {
            currentEditedWallPoint = end;
            Proposal pr;
            const QPointF view = viewOfData(at);
            pr.R = proposedPointForPoint(view, false);
            pr.delta = distance(view, geometry.viewPointFromPlanPoint(pr.R));
            pr.h = horizontalAlign;
            pr.v = vertcalAlign;
            pr.anchor = alignPoint;
            pr.join = joinWallPoint;
            pr.split = wallsToSplit.isEmpty() ? nullptr : wallsToSplit.first();
            currentEditedWallPoint.reset();
            return pr;
        };
        const Proposal pe = propose(wall->end(), E);
        const Proposal ps = propose(wall->start(), S);
        const bool fullS = ps.h && ps.v, fullE = pe.h && pe.v;
        enum { SnapStart, SnapEnd, Guides } choice = Guides;
        // A join outranks splits and guides. If both ends offer one, the shorter jump wins and a
        // tie goes to the start: 3 pixels at the start against 5 at the end snaps the start.
        if (ps.join || pe.join) {
            choice = ps.join && (!pe.join || pe.delta >= ps.delta) ? SnapStart : SnapEnd;
        } else {
            // A split counts only if that wall is not already attached at the opposite end of the
            // moved one.
            const bool A = ps.split && !wallsAt(wall->end()).contains(ps.split);
            const bool B = pe.split && !wallsAt(wall->start()).contains(pe.split);
            // Between two splits the shorter jump wins, but an end held by guides on both axes
            // goes first, the start before the end. With only one countable split, losing the
            // comparison leads to the plain guides and not to the other end.
            if (A && B)
                choice = fullS || (ps.delta <= pe.delta && !fullE) ? SnapStart : SnapEnd;
            else if (A)
                choice = !pe.split || (pe.delta >= ps.delta && !fullE) || fullS ? SnapStart : Guides;
            else if (B)
                choice = ps.split && (ps.delta <= pe.delta || fullS) && !fullE ? Guides : SnapEnd;
        }
        if (choice != Guides) {
            const bool isStart = choice == SnapStart;
            const Proposal& pr = isStart ? ps : pe;
            moveWallPoint = pr.R;
            // Both ends take the correction of the chosen one, which keeps the wall rigid.
            const QPointF shift = toPixel.pixelsToMetres(pr.R) - (isStart ? S : E);
            d += shift;
            S += shift;
            E += shift;
            if (pr.split) {
                splitWalls.append(pr.split);
                cutPoints.append(isStart ? wall->start() : wall->end());
                (isStart ? wallSplitStart : wallSplitEnd) = pr.split;
            }
            const auto other = isStart ? wall->end() : wall->start();
            const QPointF otherAt = isStart ? E : S;
            // The shift is now settled, so the other end may not pull the wall any further. Its
            // split is accepted only if its own proposal lies within 0.001 m of where it already
            // is.
            const Proposal again = propose(other, otherAt);
            if (distance(toPixel.pixelsToMetres(again.R), otherAt) < 0.001 && again.split) {
                splitWalls.append(again.split);
                cutPoints.append(other);
                (isStart ? wallSplitEnd : wallSplitStart) = again.split;
            }
        } else {
            if (ps.v || pe.v) {
                const double dxS = ps.v ? toPixel.pixelsToMetres(ps.R.x()) - S.x() : 0,
                             dxE = pe.v ? toPixel.pixelsToMetres(pe.R.x()) - E.x() : 0;
                // Each axis is corrected on its own, by whichever end needs the smaller change.
                // With 0.03 at the start and -0.02 at the end, both ends move by -0.02.
                const double dx = ps.v && (!pe.v || std::abs(dxS) <= std::abs(dxE)) ? dxS : dxE;
                d.rx() += dx;
                S.rx() += dx;
                E.rx() += dx;
            }
            if (ps.h || pe.h) {
                const double dyS = ps.h ? toPixel.pixelsToMetres(ps.R.y()) - S.y() : 0,
                             dyE = pe.h ? toPixel.pixelsToMetres(pe.R.y()) - E.y() : 0;
                const double dy = ps.h && (!pe.h || std::abs(dyS) <= std::abs(dyE)) ? dyS : dyE;
                d.ry() += dy;
                S.ry() += dy;
                E.ry() += dy;
            }
        }
        // Final snap state at the ends' final places.
        alignPointAdd = QPointF(-1, -1);
        struct Final {
            bool h = false, v = false;
            QPointF anchor {-1, -1};
            BriskenWallPointPtr join;
        };
        // Asks again for an end at its final place and believes the answer only if it agrees with
        // that place to 0.001 m; otherwise the other end decided the shift and this one's join or
        // guide no longer holds. The second try, with the last argument false, can still record a
        // split but no guide or join.
        auto examine = [&](const BriskenWallPointPtr& end, const QPointF& at, bool isStart) {
            Final f;
            currentEditedWallPoint = end;
            const QPointF view = viewOfData(at);
            const QPointF R = proposedPointForPoint(view, false);
            auto record = [&]() {
                if (wallsToSplit.isEmpty())
                    return;
                (isStart ? wallSplitStart : wallSplitEnd) = wallsToSplit.first();
                splitWalls.append(wallsToSplit);
                cutPoints.append(end);
            };
            if (distance(toPixel.pixelsToMetres(R), at) < 0.001) {
                f.h = horizontalAlign;
                f.v = vertcalAlign;
                f.anchor = alignPoint;
                f.join = joinWallPoint;
                record();
            } else {
                const QPointF R2 = proposedPointForPoint(view, false, false);
                if (distance(toPixel.pixelsToMetres(R2), at) < 0.001)
                    record();
            }
            currentEditedWallPoint.reset();
            return f;
        };
        const Final fs = examine(wall->start(), S, true);
        const Final fe = examine(wall->end(), E, false);
        horizontalAlign = fs.h || fe.h;
        vertcalAlign = fs.v || fe.v;
        // The start's guide is preferred and the end's goes into alignPointAdd when both ends
        // align on that axis; -1 there stands for no second guide. A start aligned at x = 40 and
        // an end at x = 90 give 40 in alignPoint and 90 in alignPointAdd.
        alignPoint = QPointF(fs.v ? fs.anchor.x() : fe.anchor.x(), fs.h ? fs.anchor.y() : fe.anchor.y());
        if (fs.h && fe.h)
            alignPointAdd.setY(fe.anchor.y());
        if (fs.v && fe.v)
            alignPointAdd.setX(fe.anchor.x());
        // The second join is set only together with a first one, which releaseMergeAndCut relies
        // on: it looks at the second only when the first exists.
        joinWallPoint = fs.join ? fs.join : fe.join;
        joinWallPointSecond = fs.join && fe.join ? fe.join : nullptr;
        currentEditedWallPoint.reset();
        wallsToSplit = splitWalls;
        pointsToSplit = cutPoints;
    }

    // Zone bounds.
    const QSizeF Z = zoneSize();
    const QRectF r = BriskenWall::boundingRectForWalls({wall});
    const QPointF before = d;
    // A wall spanning 2 to 6 in a zone 10 wide may shift by -2 to 4. The inner max keeps the upper
    // bound from falling below the lower one when the wall is wider than the zone, a case
    // std::clamp does not allow.
    d.setX(std::clamp(d.x(), -r.left(), std::max(-r.left(), Z.width() - r.right())));
    d.setY(std::clamp(d.y(), -r.top(), std::max(-r.top(), Z.height() - r.bottom())));
    if (d != before) {
        if (d.x() != before.x()) {
            vertcalAlign = false;
            alignPointAdd.setX(-1);
        }
        if (d.y() != before.y()) {
            horizontalAlign = false;
            alignPointAdd.setY(-1);
        }
        // The limited shift no longer reaches the snapped place, so the end positions are worked
        // out again from the saved ones and the join and split proposals made for the old shift
        // are dropped.
        S = start0 + d;
        E = end0 + d;
        joinWallPoint.reset();
        wallsToSplit.clear();
        wallSplitStart.reset();
        wallSplitEnd.reset();
        pointsToSplit.clear();
    }

    // Refusal: a connecting wall would become too short.
    auto refuses = [&](const BriskenWallPointPtr& end, const QPointF& at) {
        for (const auto& other : wallsAt(end)) {
            // The moved wall keeps its length and needs no test; for the others the far end is
            // taken as staying put.
            if (other == currentEditedWall_ || other == wall)
                continue;
            const auto far = other->start() == end ? other->end() : other->start();
            if (distance(far->location(), at) < minWallLength)
                return true;
        }
        return false;
    };
    if (refuses(wall->start(), S) || refuses(wall->end(), E)) {
        vertcalAlign = horizontalAlign = false;
        joinWallPoint.reset();
        return QSizeF(0, 0);
    }
    wall->start()->setLocation(S);
    wall->end()->setLocation(E);
    QList<BriskenWallPtr> touched = wallsAt(wall->start());
    for (const auto& w : wallsAt(wall->end()))
        if (!touched.contains(w))
            touched.append(w);
    if (!touched.contains(wall))
        touched.append(wall);
    refreshWallsAt({wall->start(), wall->end()});
    // The zone check uses the refreshed shapes, so it can only come after the move. On failure the
    // saved positions are written back exactly and the proposals cleared, so that a release does
    // not cut walls for a move that did not happen.
    if (!wallsInsideZone(touched)) {
        wallsToSplit.clear();
        pointsToSplit.clear();
        wallSplitStart.reset();
        wallSplitEnd.reset();
        wall->start()->setLocation(start0);
        wall->end()->setLocation(end0);
        refreshWallsAt({wall->start(), wall->end()});
        vertcalAlign = horizontalAlign = false;
        joinWallPoint.reset();
        return QSizeF(0, 0);
    }
    // This must follow both the move and the setting of wallsToSplit: wallsToRemoveForWall reads
    // the wall's new ends, ignores walls already due for a split, and updates the join and split
    // points for the preview and the release.
    if (snap)
        wallsToRemove = wallsToRemoveForWall(wall);
    addMoveSize_ -= asSize(d);
    return asSize(toPixel.metresToPixels(d));
}

// `rect` is in view pixels counted from the corner of the map, so the map's corner is added first,
// then the zoom and the pixel scale are taken out. The returned size is in metres.
QSizeF BriskenWallEditor::resizeWallsToRect(const QList<BriskenWallPtr>& group, const QRectF& rect)
{
    const QRectF view = rect.translated(geometry.mapRect().topLeft());
    const QRectF plan = geometry.planRectFromViewRect(view);
    const BriskenMapToPixel toPixel = geometry.mapToPixel();
    return resizeWallsToDataRect(group,
                                 QRectF(toPixel.pixelsToMetres(plan.topLeft()), toPixel.pixelsToMetres(plan.size())));
}

namespace {
// Maps a point linearly from one rectangle to another. With x from 2 and width 4 onto x from 10
// and width 8, 3 goes to 12. A negative target width mirrors: with width -4 the same 3 goes to 9.
// An axis without extent is only shifted, which avoids dividing by zero for a group that is one
// straight horizontal or vertical wall.
QPointF mapped(const QPointF& p, const QRectF& from, const QRectF& to)
{
    const double x = from.width() > 0 ? to.x() + to.width() / from.width() * (p.x() - from.x()) : to.x() + (p.x() - from.x());
    const double y = from.height() > 0 ? to.y() + to.height() / from.height() * (p.y() - from.y()) : to.y() + (p.y() - from.y());
    return QPointF(x, y);
}
} // namespace

// Fits the group into `target`, whose width or height may be negative to mirror it. Success
// returns the target size with its signs; refusal returns the present size, which is not negative,
// so resizeDragStep flips its handle only after a real change.
QSizeF BriskenWallEditor::resizeWallsToDataRect(const QList<BriskenWallPtr>& group, const QRectF& target)
{
    const QRectF r1 = BriskenWall::boundingRectForWalls(group);
    if (group.isEmpty())
        return QSizeF(0, 0);
    // The trial runs on copies of the zone's walls together with any walls of the group that are
    // not in the zone yet (a paste being fitted), matched by their place in that list.
    // Only the group and the walls sharing its points can change; the rest stay as they are.
    QSet<const BriskenWallPoint*> groupPoints;
    for (const auto& point : allPointsFromWalls(group))
        groupPoints.insert(point.get());
    QList<BriskenWallPtr> all;
    for (const auto& wall : walls())
        if (groupPoints.contains(wall->start().get()) || groupPoints.contains(wall->end().get()))
            all.append(wall);
    for (const auto& wall : group)
        if (!all.contains(wall))
            all.append(wall);
    const auto copies = BriskenSurveyZone::wallsCopy(all);
    QList<BriskenWallPtr> groupCopies;
    for (const auto& wall : group)
        groupCopies.append(copies[all.indexOf(wall)]);
    const QRectF r0 = BriskenWall::boundingRectForWalls(groupCopies);
    for (const auto& point : allPointsFromWalls(groupCopies))
        point->setLocation(mapped(point->location(), r0, target));
    for (const auto& wall : copies)
        wall->rebuild();
    const QRectF box = BriskenWall::boundingRectForWalls(copies);
    const QSizeF Z = zoneSize();
    // The box is rounded before the comparison so that tiny arithmetic errors at the border of the
    // zone do not refuse a fit that exactly fills it.
    const double x = roundCentimetre(box.x()), y = roundCentimetre(box.y());
    bool valid = x >= 0 && y >= 0 && x + roundCentimetre(box.width()) <= Z.width()
        && y + roundCentimetre(box.height()) <= Z.height();
    // The slack of 1e-4 serves the same purpose for lengths: a wall short of the minimum by no
    // more than that still passes.
    for (const auto& wall : copies)
        if (wall->length() < minWallLength && minWallLength - wall->length() > 1e-4)
            valid = false;
    if (!valid) {
        vertcalAlign = horizontalAlign = false;
        return r0.size();
    }
    // The points are mapped from r1, the box taken before anything moved. Measuring it again
    // inside the loop would give each point a different scale.
    const auto points = allPointsFromWalls(group);
    for (const auto& point : points)
        point->setLocation(mapped(point->location(), r1, target));
    for (const auto& wall : group)
        wall->rebuild();
    refreshWallsAt(points);
    return target.size();
}

// Handles one step of dragging a handle of the selection's frame. `side` is a set of edge flags,
// two at a corner, and is changed in place when the frame turns over, so the caller must pass the
// same variable through the whole drag.
void BriskenWallEditor::resizeDragStep(const QPointF& pointer, quint64& side, bool noSnap)
{
    if (!zone_ || side == 0)
        return;
    const PointIndexScope index(*this);
    QRectF R = rectForWalls(selected_);
    const QRectF map = geometry.mapRect();
    QPointF q = pointer - map.topLeft();
    q.setX(std::clamp(q.x(), 0.0, map.width()));
    q.setY(std::clamp(q.y(), 0.0, map.height()));
    vertcalAlign = horizontalAlign = false;
    if (!noSnap) {
        const auto own = allPointsFromWalls(selected_);
        // Distances are in view pixels here, so the tolerance applies without the zoom. Only the
        // axes that the handle moves can snap, each to its nearest point outside the selection.
        double bestX = pointerTolerance, bestY = pointerTolerance;
        for (const auto& point : zonePoints()) {
            if (own.contains(point))
                continue;
            const QPointF v = geometry.viewPointFromDataPoint(point->location()) - map.topLeft();
            const double dx = std::abs(v.x() - q.x()), dy = std::abs(v.y() - q.y());
            if (dx < bestX && (side & (SideMinX | SideMaxX))) {
                bestX = dx;
                vertcalAlign = true;
                q.setX(v.x());
            }
            if (dy < bestY && (side & (SideMinY | SideMaxY))) {
                bestY = dy;
                horizontalAlign = true;
                q.setY(v.y());
            }
        }
        moveWallPoint = alignPoint = geometry.planPointFromViewPoint(q + map.topLeft());
    }
    // The edge opposite the handle stays fixed. If a left handle of a frame at x 100 and width 50
    // is pulled to 170, the width becomes 100 + 50 - 170 = -20 and x becomes 170: the pointer has
    // passed the right edge and the walls are mirrored.
    double x = R.x(), y = R.y(), w = R.width(), h = R.height();
    if (side & SideMaxX)
        w = q.x() - x;
    if (side & SideMaxY)
        h = q.y() - y;
    if (side & SideMinX) {
        w = x + w - q.x();
        x = q.x();
    }
    if (side & SideMinY) {
        h = y + h - q.y();
        y = q.y();
    }
    zone_->beginUndoAction();
    const QSizeF result = resizeWallsToRect(selected_, QRectF(x, y, w, h));
    // After the mirroring above, the walls span 150 to 170 and the pointer holds what is now their
    // right edge, so the flag changes from SideMinX to SideMaxX. Without the swap the next step
    // would pull the wrong edge. Height works the same way.
    if (result.width() < 0) {
        if (side & SideMinX)
            side = (side & ~quint64(SideMinX)) | SideMaxX;
        else if (side & SideMaxX)
            side = (side & ~quint64(SideMaxX)) | SideMinX;
    }
    if (result.height() < 0) {
        if (side & SideMinY)
            side = (side & ~quint64(SideMinY)) | SideMaxY;
        else if (side & SideMaxY)
            side = (side & ~quint64(SideMaxY)) | SideMinY;
    }
    if (drawWallDelegate)
        drawWallDelegate->selectedWallsChanged(selected_);
}
