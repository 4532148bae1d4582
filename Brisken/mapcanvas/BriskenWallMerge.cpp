/*
 * Works out how an edited wall merges with the walls around it and carries the merge out.
 * wallsToRemoveForWall finds the walls that the edited wall covers and the points where it must be
 * cut, and mergeModifiedWall applies that to the zone. When a drag ends, releaseMergeAndCut first
 * turns the standing snap proposal (join points and walls to split) into real joins and cuts, then
 * runs the same merge. previewWallsForProposedJoins plays the proposal through on copies, so the
 * zone stays as it is. The proposal lives in editor fields that the moving code fills and the
 * merge clears.
 */
#include "BriskenWallEditor.h"
#include "BriskenWallEditorMath.h"

#include "geometry/WSPoint.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace wall_editor_math;

namespace {
// The ends count as on the segment, so a wall that shares an end with the other one, or lies flush
// with it, still qualifies as covered.
bool onSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const int code = classifyPointToPoints(p, a, b);
    return code == WSPointClassificationBetween || code == WSPointClassificationAtStart || code == WSPointClassificationAtEnd;
}
// A copy of `source` running from `from` to `to`, rebuilt.
BriskenWallPtr pieceOf(const BriskenWallPtr& source, const BriskenWallPointPtr& from, const BriskenWallPointPtr& to)
{
    // The copy keeps the source's other properties, but takes the very point objects passed in.
    // Sharing those objects is what joins the piece to its neighbours; a point merely at the same
    // place would leave them separate.
    auto piece = source->copy();
    piece->setStart(from);
    piece->setEnd(to);
    piece->rebuild();
    return piece;
}
} // namespace

// Points are compared by identity here and the curve is not looked at, so a wall between the same
// two point objects blocks the piece in either direction and with whatever bend.
void BriskenWallEditor::addPiece(const BriskenWallPtr& source, const BriskenWallPointPtr& from, const BriskenWallPointPtr& to)
{
    // A wall already running between the two points covers the piece: the edited wall may have
    // been dropped so that a wall attached to it now lies along the cut wall.
    for (const auto& wall : walls())
        if ((wall->start() == from && wall->end() == to) || (wall->start() == to && wall->end() == from))
            return;
    zone_->addWall(pieceOf(source, from, to));
}

// Returns the walls that W makes redundant and, as a side effect, rewrites proposedJoinPoints and
// thins out pointsToSplit. For a straight W from (0,0) to (10,0), a straight wall from (2,0) to
// (5,0) is swallowed, while a wall from (4,0) to (4,3) stays and makes (4,0) a join, provided both
// ends of W are at least minWallLength away. Callers must read proposedJoinPoints after this call,
// not before.
QSet<BriskenWall*> BriskenWallEditor::wallsToRemoveForWall(const BriskenWallPtr& W)
{
    QSet<BriskenWall*> swallowed;
    if (!W || W->type() == BriskenWall::TypeRack || !zone_)
        return swallowed;
    QList<BriskenWallPointPtr> candidates;
    // Every wall's ends are read once: this runs on each step of a drag over the whole plan.
    const auto [ws, we] = W->ends();
    const QPointF a = ws->location(), b = we->location();
    const double wCurve = W->curveAngle();
    // A bent W can only swallow a wall on its own two points, since the tests further down treat W
    // as the straight line between its ends.
    const bool wBent = std::abs(wCurve) > 0.5;
    for (const auto& U : walls()) {
        if (U == W)
            continue;
        const auto [us, ue] = U->ends();
        if (us == ws && ue == we && std::abs(U->curveAngle() - wCurve) < 0.1) {
            swallowed.insert(U.get());
            continue;
        }
        // A wall running the opposite way has the opposite sign for the same bend, hence the sum:
        // 30 and -30 add up to 0 and count as the same wall, while 30 and 30 bulge to different
        // sides.
        if (ue == ws && us == we && std::abs(U->curveAngle() + wCurve) < 0.1) {
            swallowed.insert(U.get());
            continue;
        }
        if (wBent || U->type() == BriskenWall::TypeRack)
            continue;
        const bool startOn = onSegment(us->location(), a, b);
        const bool endOn = onSegment(ue->location(), a, b);
        // A bent wall with both ends on W is not covered by it and survives; its ends may still
        // become joins below.
        if (startOn && endOn && std::abs(U->curveAngle()) <= 0.5)
            swallowed.insert(U.get());
        // An end closer than minWallLength to either end of W is passed over, because cutting W
        // there would leave a piece below the minimum length.
        for (const auto& end : {us, ue}) {
            const bool on = end == us ? startOn : endOn;
            if (on && distance(end->location(), a) >= minWallLength && distance(end->location(), b) >= minWallLength
                && !candidates.contains(end))
                candidates.append(end);
        }
    }
    QList<BriskenWallPointPtr> joins;
    QList<BriskenWallPointPtr> splitPoints = pointsToSplit;
    for (const auto& P : candidates) {
        QList<BriskenWallPtr> left;
        // Swallowed walls are about to go and walls in wallsToSplit are handled by their own cut,
        // so neither is a reason to cut W. A join needs some other wall left at the point, and W
        // must not already end there.
        for (const auto& w : wallsAt(P))
            if (!swallowed.contains(w.get()) && !wallsToSplit.contains(w))
                left.append(w);
        if (!left.isEmpty() && !left.contains(W))
            joins.append(P);
        else
            splitPoints.removeAll(P);
    }
    pointsToSplit = splitPoints;
    // mergeModifiedWall chains its pieces from one join to the next, so the joins have to run in
    // order from W's start; unsorted joins would give overlapping pieces.
    std::stable_sort(joins.begin(), joins.end(), [&](const BriskenWallPointPtr& x, const BriskenWallPointPtr& y) {
        return distance(x->location(), a) < distance(y->location(), a);
    });
    proposedJoinPoints = joins;
    return swallowed;
}

void BriskenWallEditor::updateWallsForModifiedWall(const BriskenWallPtr& W)
{
    if (!zone_ || !W)
        return;
    // The snapshot has to precede the merge, as the refresh afterwards works from the difference
    // between the two states.
    const auto before = wallSetSnapshot();
    mergeModifiedWall(W);
    refreshWallsChangedSince(before);
}

// Removes the swallowed walls, then replaces W by pieces if it has joins. With joins J1 and J2 the
// zone gets start to J1, J1 to J2 and J2 to end, and W itself leaves. A caller must therefore not
// count on W still being in the zone afterwards.
void BriskenWallEditor::mergeModifiedWall(const BriskenWallPtr& W)
{
    const auto swallowed = wallsToRemoveForWall(W);
    auto leave = [&](const BriskenWallPtr& wall) {
        if (wall == currentEditedWall_)
            setCurrentEditedWall(nullptr);
        if (selected_.contains(W))
            setSelectedWalls({});
        zone_->removeWall(wall);
    };
    const auto joins = proposedJoinPoints;
    for (const auto& R : walls())
        if (swallowed.contains(R.get()))
            leave(R);
    if (!joins.isEmpty()) {
        auto s = W->start();
        for (const auto& J : joins) {
            addPiece(W, s, J);
            s = J;
        }
        addPiece(W, s, W->end());
        leave(W);
    }
    // The proposal is dropped even when nothing was merged: it describes this one edit, and
    // leftovers would be applied to the next wall.
    wallsToSplit.clear();
    pointsToSplit.clear();
    wallSplitEnd.reset();
    wallSplitStart.reset();
    wallsToRemove.clear();
    proposedJoinPoints.clear();
    joinWallPoint.reset();
    joinWallPointSecond.reset();
}

// Commits the snap proposal for the edited wall. With a join point, the dragged end is fused to it
// and the wall under the other end is cut if needed. Without one, the walls under the ends are
// cut, but only for a single selected wall after a real drag, so a plain click cuts nothing. If
// neither case holds, the zone and the proposal are left alone.
void BriskenWallEditor::releaseMergeAndCut(bool realDrag)
{
    const auto W = currentEditedWall_;
    if (!zone_ || !W)
        return;
    // Only the walls the merge touches get new shapes: a release on a large plan costs what it
    // changed.
    const auto before = wallSetSnapshot();
    // Makes every wall that ended at `from` end at `to`, then clears up the duplicates this
    // creates. If A is fused to B and both had a wall to C, two walls now run from B to C: the one
    // met first stays, unless the later one is W, which then takes its place. W is never removed
    // here, even if it has folded up.
    auto replacePoint = [&](const BriskenWallPointPtr& from, const BriskenWallPointPtr& to) {
        if (!from || from == to)
            return;
        for (const auto& wall : walls()) {
            if (wall->start() == from)
                wall->setStart(to);
            if (wall->end() == from)
                wall->setEnd(to);
        }
        // Merging two points can fold a wall onto itself (it ran between them) or lay two walls
        // on one pair of points (both points had a wall to the same third point): such walls go,
        // the edited wall staying where it is one of a pair.
        QList<BriskenWallPtr> kept;
        for (const auto& wall : wallsAt(to)) {
            const bool folded = wall->start() == wall->end();
            BriskenWallPtr twin;
            for (const auto& other : kept)
                if ((other->start() == wall->start() && other->end() == wall->end())
                    || (other->start() == wall->end() && other->end() == wall->start()))
                    twin = other;
            if (!folded && !twin) {
                kept.append(wall);
                continue;
            }
            BriskenWallPtr gone = wall;
            if (twin && wall == W) {
                gone = twin;
                kept.replace(kept.indexOf(twin), wall);
            }
            if (gone == W)
                continue;
            if (selected_.contains(gone))
                selected_.removeAll(gone);
            zone_->removeWall(gone);
        }
    };
    // P must not be an end of X, otherwise one piece would start and end at the same point. The
    // callers check this before cutting.
    auto cut = [&](const BriskenWallPtr& X, const BriskenWallPointPtr& P) {
        addPiece(X, X->start(), P);
        addPiece(X, P, X->end());
        zone_->removeWall(X);
    };
    if (joinWallPoint) {
        BriskenWallPointPtr dragged = currentEditedWallPoint;
        // No dragged point means the wall was moved as a whole, so the end to fuse is the one that
        // matches the join point. If neither matches, `dragged` stays null and replacePoint does
        // nothing.
        if (!dragged) {
            if (joinWallPoint->isEqual(W->end().get()))
                dragged = W->end();
            else if (joinWallPoint->isEqual(W->start().get()))
                dragged = W->start();
        }
        replacePoint(dragged, joinWallPoint);
        if (joinWallPointSecond) {
            BriskenWallPointPtr second = dragged;
            if (joinWallPointSecond->isEqual(W->start().get()))
                second = W->start();
            else if (joinWallPointSecond->isEqual(W->end().get()))
                second = W->end();
            replacePoint(second, joinWallPointSecond);
        } else {
            // Only one end was joined, so the other may still rest on a wall that needs a cut. The
            // comparison by identity works because replacePoint has already put joinWallPoint into
            // W: if it is now W's start, the free end is W's end.
            BriskenWallPtr X = wallSplitStart;
            BriskenWallPointPtr P = W->start();
            if (joinWallPoint == W->start()) {
                X = wallSplitEnd;
                P = W->end();
            }
            const bool same = X && wallSplitStart == wallSplitEnd;
            // replacePoint may just have removed X as a duplicate, and cutting it then would bring
            // its pieces back into the zone.
            const bool present = X && zone_->walls().value_or(QList<BriskenWallPtr>()).contains(X);
            if (same && present) {
                // Both ends lie on X: W replaces the stretch between them, so X keeps only what
                // lies outside W on either side. Cutting at one end alone leaves X under W when
                // the joined end is one of X's own ends.
                const QPointF xs = X->start()->location();
                // Orders W's ends along X. If X runs from 0 to 10 and W from 7 to 3, the near end
                // is 3 and the far end 7, so X leaves the pieces 0 to 3 and 7 to 10. If W instead
                // covers 0 to 7 using X's own start, only 7 to 10 is added.
                auto nearEnd = W->start(), farEnd = W->end();
                if (distance(farEnd->location(), xs) < distance(nearEnd->location(), xs))
                    std::swap(nearEnd, farEnd);
                const bool cutNear = nearEnd != X->start() && nearEnd != X->end();
                const bool cutFar = farEnd != X->start() && farEnd != X->end();
                if (cutNear)
                    addPiece(X, X->start(), nearEnd);
                if (cutFar)
                    addPiece(X, farEnd, X->end());
                if (cutNear || cutFar)
                    zone_->removeWall(X);
            } else if (present && P != X->start() && P != X->end()) {
                cut(X, P);
            }
        }
        currentEditedWallPoint.reset();
        mergeModifiedWall(W);
        refreshWallsChangedSince(before);
        return;
    }
    if (selected_.size() == 1 && realDrag) {
        const auto Ss = wallSplitStart, Se = wallSplitEnd;
        const bool same = Ss && Ss == Se;
        BriskenWallPointPtr P, Q;
        // When both ends lie on one wall, P is the end of W nearer that wall's start and Q the end
        // nearer its end, whichever way W was drawn. The inner stretch is then left out of both
        // cuts; with two different walls each is cut into its full two pieces.
        if (Ss) {
            P = W->start();
            if (same && distance(W->end()->location(), Ss->start()->location())
                    < distance(W->start()->location(), Ss->start()->location()))
                P = W->end();
            if (P != Ss->start() && P != Ss->end()) {
                addPiece(Ss, Ss->start(), P);
                if (!same)
                    addPiece(Ss, P, Ss->end());
            }
        }
        if (Se) {
            Q = W->end();
            if (same && distance(W->start()->location(), Se->end()->location())
                    < distance(W->end()->location(), Se->end()->location()))
                Q = W->start();
            if (Q != Se->start() && Q != Se->end()) {
                if (!same)
                    addPiece(Se, Se->start(), Q);
                addPiece(Se, Q, Se->end());
            }
        }
        // If W is in the zone and runs between P and Q, addPiece finds it there and adds nothing,
        // so W itself fills the stretch.
        if (same && P && Q)
            addPiece(Ss, P, Q);
        if (Ss && P != Ss->start() && P != Ss->end())
            zone_->removeWall(Ss);
        if (Se && !same && Q != Se->start() && Q != Se->end())
            zone_->removeWall(Se);
        currentEditedWallPoint.reset();
        mergeModifiedWall(W);
        refreshWallsChangedSince(before);
    }
}

// Builds the walls as they would stand if the proposal were accepted. The result is empty when the
// edited wall is not in the zone or nothing is proposed, and `sources` is then not written.
// Otherwise `sources` runs parallel to the result and names the zone wall behind each entry, so a
// wall cut in three appears there three times.
QList<BriskenWallPtr> BriskenWallEditor::previewWallsForProposedJoins(QList<BriskenWallPtr>* sources) const
{
    const auto zoneWalls = walls();
    const auto W = currentEditedWall_;
    if (!W || !zoneWalls.contains(W))
        return {};
    QList<BriskenWallPtr> splitWalls = wallsToSplit;
    for (const auto& extra : {wallSplitStart, wallSplitEnd})
        if (extra && !splitWalls.contains(extra))
            splitWalls.append(extra);
    QList<BriskenWallPointPtr> splitPoints = pointsToSplit;
    auto addPoint = [&](const BriskenWallPointPtr& p) {
        if (p && !splitPoints.contains(p))
            splitPoints.append(p);
    };
    // The point only counts while it is still an end of W, so one left over from another wall
    // cannot cause a cut.
    if (currentEditedWallPoint && (currentEditedWallPoint == W->start() || currentEditedWallPoint == W->end()))
        addPoint(currentEditedWallPoint);
    if (wallSplitStart)
        addPoint(W->start());
    if (wallSplitEnd)
        addPoint(W->end());
    const bool somethingToSplit = !splitWalls.isEmpty() && !splitPoints.isEmpty();
    if (proposedJoinPoints.isEmpty() && !joinWallPoint && !joinWallPointSecond && !somethingToSplit && wallsToRemove.isEmpty())
        return {};

    // Only walls meeting the edit's points are copied (with copies of those points); every other
    // wall stands for itself, so a step of a drag on a large plan copies a handful of walls.
    QSet<const BriskenWallPoint*> editPoints;
    auto involve = [&](const BriskenWallPointPtr& p) {
        if (p)
            editPoints.insert(p.get());
    };
    for (const auto& p : {W->start(), W->end(), currentEditedWallPoint, joinWallPoint, joinWallPointSecond})
        involve(p);
    for (const auto& p : splitPoints + proposedJoinPoints)
        involve(p);
    for (const auto& X : splitWalls) {
        involve(X->start());
        involve(X->end());
    }
    QHash<BriskenWallPoint*, BriskenWallPointPtr> pointCopies;
    // Each edit point is copied once and the copy reused, so walls that share a point in the zone
    // share its copy in the preview too. Moving one wall onto a join then carries the connected
    // ones along.
    auto copyOf = [&](const BriskenWallPointPtr& p) {
        if (!editPoints.contains(p.get()))
            return p;
        auto& slot = pointCopies[p.get()];
        if (!slot)
            slot = p->copy();
        return slot;
    };
    QList<BriskenWallPtr> preview, from;
    for (const auto& wall : zoneWalls) {
        if (wall != W && wallsToRemove.contains(wall.get()))
            continue;
        if (wall != W && !editPoints.contains(wall->start().get()) && !editPoints.contains(wall->end().get())) {
            preview.append(wall);
            from.append(wall);
            continue;
        }
        auto c = wall->copy();
        c->setStart(copyOf(wall->start()));
        c->setEnd(copyOf(wall->end()));
        preview.append(c);
        from.append(wall);
    }
    const int joinCount = (joinWallPoint ? 1 : 0) + (joinWallPointSecond ? 1 : 0);
    for (const auto& P : {joinWallPoint, joinWallPointSecond}) {
        if (!P)
            continue;
        // With two joins, each has to find its end of W by place. The dragged point stands in only
        // when there is a single join, since otherwise it could be matched to the wrong one.
        BriskenWallPointPtr E;
        if (W->start()->location() == P->location())
            E = W->start();
        else if (W->end()->location() == P->location())
            E = W->end();
        else if (joinCount == 1)
            E = currentEditedWallPoint;
        if (!E || E == P)
            continue;
        const auto target = copyOf(P);
        const auto old = copyOf(E);
        for (const auto& c : preview) {
            if (c->start() == old)
                c->setStart(target);
            if (c->end() == old)
                c->setEnd(target);
        }
        // From here on, copyOf for the old end yields the joined point, so the cuts below land on
        // the join rather than on a loose copy.
        pointCopies[E.get()] = target;
    }
    // Replaces one preview wall by its pieces, n points giving n + 1 pieces, and changes `from` at
    // the same positions so both lists stay aligned. Sorting is skipped for proposedJoinPoints,
    // which already run from W's start.
    auto cutCopy = [&](qsizetype index, QList<BriskenWallPointPtr> points, bool sortByStart) {
        const auto c = preview[index];
        const QPointF a = c->start()->location();
        if (sortByStart)
            std::stable_sort(points.begin(), points.end(), [&](const BriskenWallPointPtr& x, const BriskenWallPointPtr& y) {
                return distance(x->location(), a) < distance(y->location(), a);
            });
        QList<BriskenWallPtr> pieces;
        auto s = c->start();
        for (const auto& p : points) {
            const auto pc = copyOf(p);
            pieces.append(pieceOf(c, s, pc));
            s = pc;
        }
        pieces.append(pieceOf(c, s, c->end()));
        const auto source = from[index];
        preview.removeAt(index);
        from.removeAt(index);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            preview.insert(index + i, pieces[i]);
            from.insert(index + i, source);
        }
    };
    if (somethingToSplit) {
        for (const auto& X : splitWalls) {
            if (X == W)
                continue;
            // The index is looked up afresh for each wall because earlier cuts shift the entries
            // behind them. It is negative when the wall was left out as one to be removed.
            const qsizetype index = from.indexOf(X);
            if (index < 0)
                continue;
            const QPointF a = X->start()->location(), b = X->end()->location();
            QList<BriskenWallPointPtr> on;
            for (const auto& p : splitPoints) {
                const QPointF l = p->location();
                if (onSegment(l, a, b) && distance(l, a) >= minWallLength && distance(l, b) >= minWallLength)
                    on.append(p);
            }
            if (!on.isEmpty())
                cutCopy(index, on, true);
        }
    }
    if (!proposedJoinPoints.isEmpty()) {
        const qsizetype index = from.indexOf(W);
        if (index >= 0)
            cutCopy(index, proposedJoinPoints, false);
    }
    // An entry that is its own source is a live zone wall and is not touched; only the copies need
    // their shape rebuilt for the new ends.
    for (qsizetype i = 0; i < preview.size(); ++i)
        if (preview[i] != from[i])
            preview[i]->rebuild();
    if (sources)
        *sources = from;
    return preview;
}
