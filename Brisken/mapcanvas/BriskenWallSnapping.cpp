/*
 * Works out where a wall point lands for a pointer given in view points, and returns it in plan
 * points. The clamped pointer p stays fixed while q collects the corrections, and a hit on a wall
 * returns early with its own result. Besides the returned point, the outcome is left in the
 * editor's members: the point to join, the wall to split, and the align flags with alignPoint.
 * Later stages depend on earlier ones, since a joined point turns off both the wall and the
 * direction snapping.
 */
#include "BriskenWallEditor.h"

#include <algorithm>
#include <cmath>

// Snapping of a point placed or moved under the pointer: clamp into the map, align with other
// wall points, snap onto a point, project onto a wall (which that wall will be split at), and
// snap the direction from the fixed end to 45 degrees or onto an adjoining wall's line.
QPointF BriskenWallEditor::proposedPointForPoint(const QPointF& pointer, bool selfAlign, bool alignOther, bool noSnap)
{
    // Cleared before any return, so that a wall marked for an earlier pointer position is not
    // split for this one.
    wallsToSplit.clear();
    pointsToSplit.clear();
    wallsToRemove.clear();
    alignPointAdd = QPointF(-1, -1);

    const QRectF map = geometry.mapRect();
    QPointF p = pointer;
    // std::clamp needs its upper bound not below the lower one; std::max ensures that, and a map
    // rectangle with right below left pins x to the left edge.
    p.setX(std::clamp(p.x(), map.left(), std::max(map.left(), map.right())));
    p.setY(std::clamp(p.y(), map.top(), std::max(map.top(), map.bottom())));

    // Only the clamping applies here, and joins and align flags from an earlier call are dropped.
    if (noSnap || !zone_) {
        vertcalAlign = horizontalAlign = false;
        joinWallPoint.reset();
        joinWallPointSecond.reset();
        return geometry.planPointFromViewPoint(p);
    }

    const PointIndexScope index(*this);
    const auto points = zonePoints();
    const auto wall = currentEditedWall_;
    const BriskenMapToPixel toPixel = geometry.mapToPixel();
    auto viewOf = [&](const BriskenWallPointPtr& point) { return geometry.viewPointFromDataPoint(point->location()); };
    vertcalAlign = horizontalAlign = false;
    QPointF q = p;

    if (alignOther) {
        QList<BriskenWallPointPtr> excluded;
        if (instrument_ == InstrumentWallRectangle)
            excluded = allPointsFromWalls(selected_);
        excluded.append(currentEditedWallPoint);
        // Without selfAlign the edited wall's own ends give no alignment either, so the far end
        // does not pull the moving one level with it.
        if (!selfAlign && wall) {
            excluded.append(wall->start());
            excluded.append(wall->end());
        }
        // x and y are searched apart, so each may come from a different point: the pointer (100,
        // 50) with points at (103, 200) and (300, 48) gives q (103, 48) if the tolerance is above
        // 3. Distances are taken from p, not q, so one correction does not affect the search for
        // the next.
        double bestX = pointerTolerance, bestY = pointerTolerance;
        for (const auto& point : points) {
            if (excluded.contains(point))
                continue;
            const QPointF v = viewOf(point);
            const double dx = std::abs(v.x() - p.x()), dy = std::abs(v.y() - p.y());
            if (dx < bestX) {
                bestX = dx;
                vertcalAlign = true;
                alignPoint.setX(v.x());
                q.setX(v.x());
            }
            if (dy < bestY) {
                bestY = dy;
                horizontalAlign = true;
                alignPoint.setY(v.y());
                q.setY(v.y());
            }
        }

        joinWallPoint.reset();
        for (const auto& point : points) {
            // The edited wall's ends are passed over whatever selfAlign says, or the wall could
            // join to itself.
            if (point == currentEditedWallPoint || (wall && (point == wall->start() || point == wall->end())))
                continue;
            const QPointF v = viewOf(point);
            // Compared with q, which already holds the alignment. The loop does not stop at a
            // match: q moves onto the point, and a later point close to it replaces the join.
            if (!(std::abs(v.x() - q.x()) < pointerTolerance && std::abs(v.y() - q.y()) < pointerTolerance))
                continue;
            BriskenWallPointPtr target = point;
            const auto atPoint = wallsAt(point);
            for (const auto& w : atPoint) {
                // A point where a rack ends still attracts q, but it is not offered as a join.
                if (w->type() == BriskenWall::TypeRack) {
                    target.reset();
                    break;
                }
                const auto far = w->start() == point ? w->end() : w->start();
                bool closes = false;
                if (currentEditedWallPoint) {
                    for (const auto& w2 : wallsAt(far))
                        if (w2 != w && (w2->start() == currentEditedWallPoint || w2->end() == currentEditedWallPoint))
                            closes = true;
                }
                if (closes)
                    break;
            }
            joinWallPoint = target;
            alignPoint = v;
            q = v;
        }
    }

    // The pointer itself decides which wall is hit, not the aligned q, which may have been pulled
    // away from it.
    const QPointF d = geometry.dataPointFromViewPoint(p);
    const bool rackEdited = wall && wall->type() == BriskenWall::TypeRack;
    if (!joinWallPoint && selected_.size() <= 1 && instrument_ != InstrumentWallRectangle && instrument_ != InstrumentRack
        && !rackEdited) {
        // 20 pixels expressed in metres at the current zoom, so the reach around a wall stays the
        // same on screen.
        const double band = toPixel.pixelsToMetres(20.0) / geometry.zoomScale;
        for (const auto& w : walls()) {
            // A wall ending at the edited point moves along with it and so cannot be split by it.
            if (w == wall || w->hasEnd(currentEditedWallPoint.get()))
                continue;
            if (w->bent() || w->type() == BriskenWall::TypeRack)
                continue;
            const auto [ws, we] = w->ends();
            bool hit = w->contourContainsPoint(d);
            if (!hit) {
                // The outline of the wall on its own at the band's width: the rectangle within
                // half the band of the centre line, between the ends.
                const QPointF a = ws->location(), ab = we->location() - a;
                const double lengthSquared = QPointF::dotProduct(ab, ab);
                // A wall of no length has no direction, and t and across would divide by zero.
                if (lengthSquared > 0) {
                    // t is the position along the wall, 0 at a and 1 at b, and across is the
                    // distance from its centre line. For a (0, 0), b (4, 0) and d (1, 0.1), t is
                    // 0.25 and across is 0.1.
                    const double t = QPointF::dotProduct(d - a, ab) / lengthSquared;
                    const double across = std::abs(ab.x() * (d.y() - a.y()) - ab.y() * (d.x() - a.x())) / std::sqrt(lengthSquared);
                    hit = t >= 0 && t <= 1 && across <= band / 2;
                }
            }
            if (!hit)
                continue;
            const QPointF a = ws->location(), b = we->location();
            const QPointF e = geometry.dataPointFromViewPoint(q);
            std::optional<QPointF> r;
            // Keeps the aligned y and finds where the wall crosses it: a (0, 0), b (4, 2) and e.y
            // 1 give x 2. The 0.01 limits keep out level walls, where the division would fail, and
            // crossings level with an end.
            if (horizontalAlign && std::abs(b.y() - a.y()) > 0.01 && std::abs(e.y() - a.y()) > 0.01
                && std::abs(b.y() - e.y()) > 0.01) {
                const double x = a.x() + (b.x() - a.x()) * (e.y() - a.y()) / (b.y() - a.y());
                if (w->contourContainsPoint(QPointF(x, e.y()))) {
                    r = QPointF(x, e.y());
                    // The crossing has left the aligned x, so that alignment no longer holds. On
                    // an upright wall it is set again below, as the point then shares x with both
                    // ends.
                    if (std::abs(e.x() - x) > 0.01)
                        vertcalAlign = false;
                    if (std::abs(a.x() - b.x()) < 0.01)
                        vertcalAlign = true;
                }
            } else if (vertcalAlign && std::abs(b.x() - a.x()) > 0.01 && std::abs(e.x() - a.x()) > 0.01
                       && std::abs(b.x() - e.x()) > 0.01) {
                const double y = a.y() + (b.y() - a.y()) * (e.x() - a.x()) / (b.x() - a.x());
                if (w->contourContainsPoint(QPointF(e.x(), y))) {
                    r = QPointF(e.x(), y);
                    if (std::abs(e.y() - y) > 0.01)
                        horizontalAlign = false;
                    if (std::abs(a.y() - b.y()) < 0.01)
                        horizontalAlign = true;
                }
            }
            // (A further rule compared a metre coordinate with a view coordinate and so never
            // applied; it is left out.)
            if (!r) {
                const QPointF ab = b - a;
                // The foot of the perpendicular from the pointer: a (0, 0), b (4, 0) and d (1,
                // 0.1) give (1, 0). It need not line up with any other point, so both flags are
                // dropped.
                const float t = float(QPointF::dotProduct(d - a, ab)) / float(QPointF::dotProduct(ab, ab));
                r = a + double(t) * ab;
                vertcalAlign = horizontalAlign = false;
            }
            // A split this near an end would leave a piece shorter than minWallLength, so the end
            // itself is joined. If that end is the start of the edited wall, this wall is passed
            // over and the search goes on.
            if (std::hypot(r->x() - a.x(), r->y() - a.y()) < minWallLength) {
                if (wall && w->start() == wall->start())
                    continue;
                r = a;
                joinWallPoint = w->start();
                vertcalAlign = horizontalAlign = true;
            }
            if (std::hypot(r->x() - b.x(), r->y() - b.y()) < minWallLength) {
                if (wall && w->end() == wall->start())
                    continue;
                r = b;
                joinWallPoint = w->end();
                vertcalAlign = horizontalAlign = true;
            }
            // A join at an end needs no split, so a wall is marked only when the point falls
            // between its ends.
            if (!joinWallPoint)
                wallsToSplit = {w};
            const QPointF result = geometry.planPointFromViewPoint(geometry.viewPointFromDataPoint(*r));
            if (vertcalAlign)
                alignPoint.setX(result.x());
            if (horizontalAlign)
                alignPoint.setY(result.y());
            return result;
        }
    }

    // Racks and rectangles keep the alignment found above but neither join points nor split walls.
    if ((selected_.size() == 1 && rackEdited) || instrument_ == InstrumentRack || instrument_ == InstrumentWallRectangle) {
        joinWallPoint.reset();
        joinWallPointSecond.reset();
        wallsToSplit.clear();
        pointsToSplit.clear();
    }

    if (!joinWallPoint && wall && currentEditedWallPoint) {
        const auto fixed = currentEditedWallPoint == wall->start() ? wall->end() : wall->start();
        const QPointF ov = viewOf(fixed);
        const double ex = q.x() - ov.x(), ey = q.y() - ov.y();
        auto sign = [](double v) { return v > 0 ? 1.0 : -1.0; };
        // The legs from the fixed end are nearly equal, so the wall is close to a diagonal. An
        // aligned y is kept and x adjusted; otherwise y is adjusted. With the fixed end at (0, 0)
        // and a tolerance above 3, (100, 97) becomes (100, 100), or (97, 97) when y is aligned.
        if (std::abs(std::abs(ex) - std::abs(ey)) < pointerTolerance) {
            // Close to the fixed end nearly equal legs say little about direction, so q is left
            // alone there.
            if (std::abs(ex) > pointerTolerance && std::abs(ey) > pointerTolerance) {
                if (horizontalAlign)
                    q.setX(ov.x() + std::abs(ey) * sign(ex));
                else
                    q.setY(ov.y() + std::abs(ex) * sign(ey));
            }
        } else if (!vertcalAlign && !horizontalAlign) {
            const double theta0 = std::atan(ex / ey);
            std::optional<double> bestK;
            // One degree in radians, the widest difference accepted. The first wall may match it
            // exactly; after that only a closer one replaces it.
            double best = 0.017453292519943295;
            bool found = false;
            for (const auto& w : wallsAt(fixed)) {
                if (w == wall)
                    continue;
                const auto far = w->start() == fixed ? w->end() : w->start();
                const QPointF fv = viewOf(far);
                // x over y, as in theta0. The ratio is the same for opposite directions, so a wall
                // can also be continued straight through the fixed end.
                const double k = (fv.x() - ov.x()) / (fv.y() - ov.y());
                const double diff = std::abs(std::atan(k) - theta0);
                if ((!found && diff <= best) || (found && diff < best)) {
                    best = diff;
                    bestK = k;
                    found = true;
                }
            }
            // x is kept and y put on the adjoining wall's line: with the fixed end at (0, 0) and k
            // 0.5, (51, 100) becomes (51, 102). A k of 0, an upright wall, cannot be divided by,
            // so y stays the pointer's.
            if (bestK)
                q.setY(*bestK != 0 ? ov.y() + ex / *bestK : p.y());
        }
    }

    const QPointF result = geometry.planPointFromViewPoint(q);
    // alignPoint was collected in view points; the aligned coordinates are replaced by those of
    // the returned plan point so that both agree.
    if (vertcalAlign)
        alignPoint.setX(result.x());
    if (horizontalAlign)
        alignPoint.setY(result.y());
    return result;
}
