/*
 * Edits a zone's crop outlines or its floor's cutouts as polygons, by mouse and by menu. Vertices
 * are kept in metres, while pointer positions, hit tests and snapping work in view coordinates,
 * with the plan's pixels as the step between. beginEditing() binds a zone and loads its polygons
 * into a working list, which store() writes back. A gesture runs through press, drag and release:
 * the state before the first change is held as pending and goes into the undo history when the
 * gesture is committed. Undo, redo and rollback put fresh copies into the working list, so
 * pointers to shapes or vertices held across them are stale and the selection has to be cleared or
 * looked up again.
 */
#include "ORShapeEditor.h"

#include "mapcanvas/ORBriskenZoneView.h"
#include "model/BriskenFloorOverlap.h"
#include "model/BriskenSurveyZone.h"
#include "utilities/BriskenLocalization.h"
#include "values/WSVector.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPolygonF>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// A new closed polygon of new points at the same places; no transform, nothing shared.
WSPathPtr shapePlainCopy(const WSPath& shape)
{
    std::vector<WSPointPtr> points;
    points.reserve(size_t(shape.pointsCount()));
    // Null entries are dropped, so a copy can have fewer vertices than its source.
    if (shape.points())
        for (const auto& p : *shape.points())
            if (p)
                points.push_back(WSPoint::pointWithXY(p->x(), p->y()));
    auto copy = WSPath::pathWithPoints(points);
    copy->closePath();
    return copy;
}

WSPathPtr shapeNewEmpty()
{
    auto shape = std::make_shared<WSPath>();
    shape->closePath();
    return shape;
}

// Same vertices in the same order; polygons are always read as closed, so the flag plays no part.
bool shapeSamePoints(const WSPath& a, const WSPath& b)
{
    if (a.pointsCount() != b.pointsCount())
        return false;
    for (int i = 0; i < a.pointsCount(); ++i) {
        const auto p = a.pointAtIndex(i);
        const auto q = b.pointAtIndex(i);
        // Two null entries count as equal, a null against a point as different. The same outline
        // started at another vertex also counts as different.
        if (!p || !q ? p != q : !p->isEqual(*q))
            return false;
    }
    return true;
}

// Moves the point objects themselves, so whoever shares them sees the move. Callers pass either a
// fresh copy or the live shape being dragged.
void shapeMoveBy(const WSPath& shape, const QPointF& delta)
{
    if (shape.points())
        for (const auto& p : *shape.points())
            if (p)
                p->setPoint(p->point() + delta);
}

// Keeps a shape of bounds `r` moved by `d` inside [0, size] on one axis. `farFirst` orders the
// two clamps: the second one wins when the shape is larger than the zone.
double shapeClampAxis(double d, double min, double max, double size, bool farFirst)
{
    // With bounds 2 to 5 in a size of 10, a move by 8 is cut to 5. A shape from 0 to 12 does not
    // fit: with farFirst it ends at d = 0, its near edge at 0; without it at d = -2, its far edge
    // at 10.
    if (farFirst) {
        if (size < max + d)
            d = size - max;
        if (min + d < 0)
            d = -min;
    } else {
        if (min + d < 0)
            d = -min;
        if (size < max + d)
            d = size - max;
    }
    return d;
}

// The square is half open, so its left and top sides hit and its right and bottom sides do not:
// for v.x = 10 and r = 5, x = 5 hits and x = 15 misses.
bool shapeVertexSquareHit(const QPointF& v, const QPointF& at, double r)
{
    return at.x() >= v.x() - r && at.x() < v.x() + r && at.y() >= v.y() - r && at.y() < v.y() + r;
}

} // namespace

ORShapeCoordinates ORShapeCoordinates::forZone(const BriskenSurveyZone* zone)
{
    ORShapeCoordinates c;
    // Without a zone, or with a scale that is not valid, the default pixelsPerMetre stays in
    // place.
    if (const auto toPixel = zone ? zone->mapToPixel() : BriskenMapToPixel(); toPixel.isValid())
        c.pixelsPerMetre = toPixel.pixelsPerMetre();
    return c;
}

// The view is the QObject parent and deletes the editor with itself. The timer repeats a drag
// about 33 times a second while the pointer is held outside the viewport.
ORShapeEditor::ORShapeEditor(ORBriskenZoneView* view)
    : QObject(view)
    , view_(view)
{
    autoscroll_.setInterval(30);
    connect(&autoscroll_, &QTimer::timeout, this, &ORShapeEditor::autoscrollStep);
}

ORShapeEditor::~ORShapeEditor() = default;

// ---- binding

std::shared_ptr<BriskenSurveyZone> ORShapeEditor::zone() const
{
    // The bound zone wins over the view's active one, so an edit keeps its scale and size when the
    // view moves to another zone. The fallback serves when nothing is bound or the bound zone is
    // gone.
    if (auto bound = zone_.lock())
        return bound;
    return view_->activeZone();
}

ORShapeCoordinates ORShapeEditor::coordinates() const
{
    return ORShapeCoordinates::forZone(zone().get());
}

QPointF ORShapeEditor::viewPointFromDataPoint(const QPointF& metres) const
{
    return view_->viewPointFromPlanPoint(coordinates().planFromData(metres));
}

QPointF ORShapeEditor::dataPointFromViewPoint(const QPointF& view) const
{
    return coordinates().dataFromPlan(view_->planPointFromViewPoint(view));
}

// Callers must read target_ afterwards: it falls back to None when there is no active zone, or
// when cutouts are asked for and the zone has no floor. The working list is then empty and store()
// does nothing.
void ORShapeEditor::setEditedShapes(Target target)
{
    target_ = target;
    shapes_.clear();
    const auto z = target == Target::None ? nullptr : view_->activeZone();
    zone_ = z;
    if (!z) {
        target_ = Target::None;
        return;
    }
    if (target == Target::CropPaths) {
        // An absent list is first set to an empty one in the model, so editing starts from a list
        // that exists.
        if (!z->cropPaths())
            z->setCropPaths(BriskenSurveyZone::PathList());
        shapes_ = z->cropPaths().value_or(Shapes());
    } else {
        const auto slab = z->floor();
        if (!slab) {
            target_ = Target::None;
            zone_.reset();
            return;
        }
        if (!slab->cutouts())
            slab->setCutouts(BriskenFloorOverlap::PathList());
        shapes_ = slab->cutouts().value_or(Shapes());
    }
    shapes_.removeAll(nullptr);
}

void ORShapeEditor::store()
{
    // Locks the bound zone rather than calling zone(): its fallback to the active zone could write
    // these shapes into a zone they do not belong to.
    const auto z = zone_.lock();
    if (!z)
        return;
    if (target_ == Target::CropPaths)
        z->setCropPaths(shapes_);
    else if (target_ == Target::FloorCutouts)
        if (const auto slab = z->floor())
            slab->setCutouts(shapes_);
}

void ORShapeEditor::beginEditing(Target target)
{
    setEditedShapes(target);
    if (target_ == Target::None)
        return;
    resetShapesUndoHistory();
    // The backup is taken right after loading, as it is the baseline for shapesChanged() and
    // restoreBackupShape().
    backupShape();
    // Has to come before setShapeInstrument(), which would otherwise see a leftover active vertex
    // and cancel a drawing in the newly loaded list.
    clearSelection();
    // With nothing to select yet, editing opens with the rectangle tool.
    setShapeInstrument(shapes_.isEmpty() ? Rectangle : Select);
}

void ORShapeEditor::beginCropPathEditing()
{
    beginEditing(Target::CropPaths);
}

void ORShapeEditor::beginCutoutEditing()
{
    beginEditing(Target::FloorCutouts);
}

ORShapeEditor::Shapes ORShapeEditor::displayedCropPaths() const
{
    // While editing, this is the working list, which can hold cutouts as well as crop paths.
    // Painting, vertex and edge hits and pathWithPoint() all read it, so they agree on what is on
    // screen.
    if (instrument_ != Off && target_ != Target::None)
        return shapes_;
    const auto z = view_->activeZone();
    return z ? z->cropPaths().value_or(Shapes()) : Shapes();
}

void ORShapeEditor::clearSelection()
{
    activeShape_.reset();
    hoveredShape_.reset();
    activePoint_.reset();
    hoverPoint_.reset();
}

void ORShapeEditor::setShapeInstrument(quint64 instrument)
{
    // Must run while instrument_ still holds the old tool, because cancelDrawShape() looks at it
    // to decide how much of the unfinished shape to remove.
    if ((instrument_ == Draw || instrument_ == Rectangle) && activePoint_)
        cancelDrawShape();
    // instrument_ is still the previous one here: the clipboard is emptied on a change out of Off,
    // and it survives switches between the tools of one session.
    if (instrument_ == Off)
        clipboard_.reset();
    clearSelection();
    alignX_ = alignY_ = -1;
    stopAutoscroll();
    instrument_ = instrument;
    if (instrument == Off) {
        // The edited list is the model's own: dropping it applies the edit.
        pending_.reset();
        setEditedShapes(Target::None);
        resetShapesUndoHistory();
    }
    Q_EMIT shapeInstrumentsChanged(instrument);
    Q_EMIT layoutNeeded();
}

// ---- states

ORShapeEditor::State ORShapeEditor::stateOf(const Shapes& shapes)
{
    // The states are deep copies, so dragging a live vertex later does not alter them.
    State state;
    state.reserve(size_t(shapes.size()));
    for (const auto& shape : shapes)
        if (shape)
            state.push_back(shapePlainCopy(*shape));
    return state;
}

ORShapeEditor::State ORShapeEditor::currentStateShapes() const
{
    return stateOf(shapes_);
}

void ORShapeEditor::fillFromState(const State& state)
{
    // Copies again, so that later edits of the live shapes never reach a recorded state.
    shapes_.clear();
    for (const auto& shape : state)
        shapes_.push_back(shapePlainCopy(*shape));
}

void ORShapeEditor::backupShape()
{
    backup_ = currentStateShapes();
}

void ORShapeEditor::restoreBackupShape()
{
    fillFromState(backup_);
    // The active and hovered pointers refer to shapes that fillFromState() has just replaced.
    clearSelection();
    resetShapesUndoHistory();
    // The model has to be given the new list, since its former path objects are no longer the ones
    // being edited.
    store();
    Q_EMIT layoutNeeded();
}

bool ORShapeEditor::editedShapesChanged() const
{
    return shapesChanged();
}

bool ORShapeEditor::shapesChanged() const
{
    // The comparison goes by position in the list, so the same shapes in another order count as a
    // change.
    if (shapes_.isEmpty() && backup_.empty())
        return false;
    if (size_t(shapes_.size()) != backup_.size())
        return true;
    for (size_t i = 0; i < backup_.size(); ++i)
        if (!shapes_[qsizetype(i)] || !shapeSamePoints(*shapes_[qsizetype(i)], *backup_[i]))
            return true;
    return false;
}

void ORShapeEditor::resetShapesUndoHistory()
{
    history_.clear();
}

void ORShapeEditor::addUndoShapeState()
{
    addUndoShapeState(currentStateShapes());
}

void ORShapeEditor::addUndoShapeState(State state)
{
    history_.push(std::move(state));
}

bool ORShapeEditor::canUndoShape() const
{
    return history_.canUndo();
}

bool ORShapeEditor::canRedoShape() const
{
    return history_.canRedo();
}

void ORShapeEditor::undoShape()
{
    if (!canUndoShape())
        return;
    {
        std::lock_guard lock(mutex_);
        // The lambda lets the history take the current shapes as it steps back. Dereferencing the
        // result relies on the canUndoShape() test above.
        fillFromState(*history_.undo([this] { return currentStateShapes(); }));
        clearSelection();
        // A state can have been recorded while a polygon was still being drawn; shapes of one or
        // two vertices are dropped so that undo does not bring back a fragment.
        shapes_.removeIf([](const WSPathPtr& shape) { return !shape || shape->pointsCount() <= 2; });
    }
    // The lock has ended by now, so the store and the slots behind the signal run without it.
    store();
    Q_EMIT layoutNeeded();
}

void ORShapeEditor::redoShape()
{
    if (!canRedoShape())
        return;
    {
        std::lock_guard lock(mutex_);
        fillFromState(*history_.redo());
        clearSelection();
    }
    store();
    Q_EMIT layoutNeeded();
}

// The first call of a gesture wins. Later calls from moveDrawnPoint() or the click handlers keep
// the earlier state, so undo goes back to before the whole gesture.
void ORShapeEditor::beginUndoShapeAction()
{
    if (!pending_)
        pending_ = currentStateShapes();
}

// What goes into the history is the state before the gesture, not the result. False means no
// gesture was pending, which lets the release handler skip its change signal.
bool ORShapeEditor::commitUndoShapeAction()
{
    if (!pending_)
        return false;
    addUndoShapeState(std::move(*pending_));
    pending_.reset();
    return true;
}

void ORShapeEditor::rollbackUndoShapeAction()
{
    if (!pending_)
        return;
    // Shapes come back as new objects, so the caller has to renew its selection, as
    // cancelShapeDrag() does.
    fillFromState(*pending_);
    pending_.reset();
    store();
}

void ORShapeEditor::removeAllShapes()
{
    // Recorded before the list is cleared, or undo would have nothing to bring back.
    addUndoShapeState();
    shapes_.clear();
    clearSelection();
    store();
    Q_EMIT layoutNeeded();
}

// ---- hit tests

WSPointPtr ORShapeEditor::nearestVertex(const Shapes& shapes, const QPointF& at, const WSPointPtr& skipped) const
{
    // On equal distance the first found (shape order, then vertex order) stays.
    WSPointPtr best;
    double bestDistance = 0;
    const auto c = coordinates();
    for (const auto& shape : shapes) {
        if (!shape || !shape->points())
            continue;
        for (const auto& p : *shape->points()) {
            if (!p || p == skipped)
                continue;
            const QPointF v = view_->viewPointFromPlanPoint(c.planFromData(p->point()));
            // Vertices are compared in view coordinates, so the reach on screen is the same at any
            // zoom. The square decides whether a vertex is in reach at all; the straight distance
            // then ranks those that are.
            if (!shapeVertexSquareHit(v, at, hitRadius))
                continue;
            const double d = std::hypot(v.x() - at.x(), v.y() - at.y());
            if (!best || d < bestDistance) {
                best = p;
                bestDistance = d;
            }
        }
    }
    return best;
}

// The active vertex is skipped, so mouseMoveShapeEdit() lets go of it first in order to find it
// again under the pointer.
WSPointPtr ORShapeEditor::shapesPathPointForLocation(const QPointF& at) const
{
    return nearestVertex(displayedCropPaths(), at, activePoint_);
}

WSPointPtr ORShapeEditor::shapePathPointForLocation(const QPointF& at) const
{
    const auto z = view_->activeZone();
    // Reads the active zone's own crop paths whether or not editing is on, and skips no vertex.
    return z ? nearestVertex(z->cropPaths().value_or(Shapes()), at, nullptr) : nullptr;
}

std::optional<ORShapeEditor::EdgeHit> ORShapeEditor::midPathPointForPath(const WSPathPtr& shape, const QPointF& at) const
{
    if (!shape || !shape->points() || shape->pointsCount() < 2)
        return std::nullopt;
    const auto c = coordinates();
    const auto& points = *shape->points();
    const int n = int(points.size());
    std::optional<EdgeHit> hit;
    // Starting at the reach makes the one comparison below do two jobs: an edge must be closer
    // than hitRadius and closer than the best so far.
    double best = hitRadius;
    for (int i = 0; i < n; ++i) {
        const auto& pa = points[size_t(i)];
        // The modulo adds the closing edge from the last vertex back to the first.
        const auto& pb = points[size_t((i + 1) % n)];
        if (!pa || !pb)
            continue;
        const QPointF a = view_->viewPointFromPlanPoint(c.planFromData(pa->point()));
        const QPointF b = view_->viewPointFromPlanPoint(c.planFromData(pb->point()));
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        // Two vertices at the same place give no direction and would divide by zero below.
        if (length <= 0)
            continue;
        const double d = std::abs(distanceFromPointToVector(at.x(), at.y(), a.x(), a.y(), b.x(), b.y()));
        if (!(d < best))
            continue;
        best = d;
        // The foot of the perpendicular from the pointer onto the edge's line.
        const double along = ((at.x() - a.x()) * (b.x() - a.x()) + (at.y() - a.y()) * (b.y() - a.y())) / length;
        // For an edge from (0, 0) to (10, 0) and a pointer at (4, 3), along is 4 and the foot is
        // (4, 0).
        const QPointF foot = a + (b - a) * (along / length);
        EdgeHit h;
        h.point = WSPoint::pointWithPoint(c.dataFromPlan(view_->planPointFromViewPoint(foot)));
        h.shape = shape;
        // The new vertex goes in front of the edge's end: with four vertices, edge 1 to 2 gives
        // index 2 and the closing edge 3 to 0 gives 0. The point is not part of the shape yet;
        // mouseDownShapeEdit() inserts it.
        h.insertIndex = i + 1 == n ? 0 : i + 1;
        hit = h;
    }
    return hit;
}

std::optional<ORShapeEditor::EdgeHit> ORShapeEditor::midPathsPointForLocation(const QPointF& at) const
{
    // The first shape in list order with an edge in reach wins, even over a nearer edge of a
    // later one: the later shape is drawn under it.
    for (const auto& shape : displayedCropPaths())
        if (auto hit = midPathPointForPath(shape, at))
            return hit;
    return std::nullopt;
}

// Works in metres, so the half-metre margin around an outline grows on screen with the zoom,
// unlike the fixed reach of vertices and edges.
bool ORShapeEditor::shapeContainsDataPoint(const WSPath& shape, const QPointF& d)
{
    if (!shape.points() || shape.points()->empty())
        return false;
    QPolygonF polygon;
    const WSPoint target(d);
    for (const auto& p : *shape.points()) {
        if (!p)
            continue;
        if (p->isEqual(target))
            return true;
        polygon << p->point();
    }
    // The winding rule counts an area that the outline circles twice in the same direction as
    // inside, which an odd-even test would leave as a hole.
    if (polygon.size() >= 3 && polygon.containsPoint(d, Qt::WindingFill))
        return true;
    // The outline drawn one metre wide: within half a metre of an edge counts.
    const int n = int(polygon.size());
    if (n == 1)
        return std::hypot(d.x() - polygon[0].x(), d.y() - polygon[0].y()) <= 0.5;
    for (int i = 0; i < n; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % n];
        if (distanceFromPointToVector(d.x(), d.y(), a.x(), a.y(), b.x(), b.y()) <= 0.5)
            return true;
    }
    return false;
}

WSPathPtr ORShapeEditor::shapeForLocation(const QPointF& at) const
{
    const QPointF d = dataPointFromViewPoint(at);
    // The selected shape is asked first, so it stays the answer where others overlap it.
    // selectClick() relies on this to notice a repeated click.
    if (activeShape_ && shapeContainsDataPoint(*activeShape_, d))
        return activeShape_;
    for (const auto& shape : shapes_)
        if (shape && shapeContainsDataPoint(*shape, d))
            return shape;
    return nullptr;
}

ORShapeEditor::Shapes ORShapeEditor::shapesForLocation(const QPointF& at) const
{
    const QPointF d = dataPointFromViewPoint(at);
    Shapes found;
    for (const auto& shape : shapes_)
        if (shape && shapeContainsDataPoint(*shape, d))
            found.push_back(shape);
    return found;
}

WSPathPtr ORShapeEditor::pathWithPoint(const WSPointPtr& point) const
{
    if (!point)
        return nullptr;
    // The vertex is matched by identity, not by position, so two shapes with corners at the same
    // place are told apart.
    for (const auto& shape : displayedCropPaths())
        if (shape && shape->points() && std::find(shape->points()->begin(), shape->points()->end(), point) != shape->points()->end())
            return shape;
    return nullptr;
}

QPointF ORShapeEditor::proposedShapePointForPoint(const QPointF& at)
{
    const QRectF map = view_->mapRect();
    // Keeps the vertex on the map. The inner max keeps the upper bound from falling below the
    // lower one, which std::clamp does not allow.
    const QPointF p(std::clamp(at.x(), map.left(), std::max(map.left(), map.right())),
                    std::clamp(at.y(), map.top(), std::max(map.top(), map.bottom())));
    std::optional<double> sx, sy;
    double bestX = snapRadius, bestY = snapRadius;
    const auto c = coordinates();
    for (const auto& shape : shapes_) {
        // A rectangle being drawn is skipped because its corners follow the pointer, and it would
        // snap to itself.
        if (!shape || !shape->points() || (instrument_ == Rectangle && shape == activeShape_))
            continue;
        for (const auto& vertex : *shape->points()) {
            if (!vertex || vertex == activePoint_)
                continue;
            const QPointF v = view_->viewPointFromPlanPoint(c.planFromData(vertex->point()));
            const double dx = std::abs(v.x() - p.x());
            const double dy = std::abs(v.y() - p.y());
            // The axes are searched apart, so x and y can come from different vertices. With
            // vertices at (103, 200) and (300, 48) and a radius above 3, a pointer at (100, 50)
            // lands on (103, 48).
            if (dx < bestX) {
                bestX = dx;
                sx = v.x();
            }
            if (dy < bestY) {
                bestY = dy;
                sy = v.y();
            }
        }
    }
    // A value of -1 means that the axis did not snap; paint() draws a guide for values from 0 up.
    alignX_ = sx.value_or(-1);
    alignY_ = sy.value_or(-1);
    return QPointF(sx.value_or(p.x()), sy.value_or(p.y()));
}

bool ORShapeEditor::isPointOutsideDisplayedCropPaths(const QPointF& plan) const
{
    const auto c = coordinates();
    bool tested = false;
    for (const auto& shape : displayedCropPaths()) {
        // Shapes of up to two vertices enclose nothing and do not count as tested. With no usable
        // outline the answer is false, so no point is taken as cropped away.
        if (!shape || !shape->points() || shape->pointsCount() <= 2)
            continue;
        QPolygonF outline;
        for (const auto& p : *shape->points())
            if (p)
                outline << c.planFromData(p->point());
        tested = true;
        if (outline.containsPoint(plan, Qt::WindingFill))
            return false;
    }
    return tested;
}

// ---- gestures

QRectF ORShapeEditor::visibleRect() const
{
    // The scroll offset is the viewport's top left corner in view coordinates, the system the
    // pointer positions here are given in.
    return QRectF(view_->scrollOffset(), QSizeF(view_->viewport()->size()));
}

WSPathPtr ORShapeEditor::activeOrNewShape()
{
    // An active shape is reused only while it is still in the list. Callers take the pending state
    // first, so it does not yet contain a shape created here.
    if (activeShape_ && shapes_.contains(activeShape_))
        return activeShape_;
    auto shape = shapeNewEmpty();
    shapes_.push_back(shape);
    activeShape_ = shape;
    return shape;
}

void ORShapeEditor::mouseMoveShapeEdit(const QPointF& at)
{
    if (instrument_ == Draw || instrument_ == Rectangle) {
        // Once the pointer leaves the visible part, the vertex that follows it is taken out again
        // rather than left at the border.
        if (visibleRect().contains(at))
            moveDrawnPoint(at);
        else if (activePoint_)
            dropFloatingPoint();
        view_->viewport()->setCursor(Qt::CrossCursor);
        return;
    }
    if (instrument_ != Select)
        return;
    // The hover tests run from vertex to edge to body, so the smallest target wins. The active
    // vertex must go first, or shapesPathPointForLocation() would pass over it.
    activePoint_.reset();
    if (const auto vertex = shapesPathPointForLocation(at)) {
        view_->viewport()->setCursor(Qt::PointingHandCursor);
        if (hoveredShape_) {
            hoveredShape_.reset();
            hoverPoint_ = vertex;
            Q_EMIT layoutNeeded();
            return;
        }
        if (hoverPoint_ != vertex) {
            hoverPoint_ = vertex;
            Q_EMIT layoutNeeded();
        }
        return;
    }
    if (const auto edge = midPathsPointForLocation(at)) {
        view_->viewport()->setCursor(Qt::PointingHandCursor);
        // The marker is a new point at the foot on the edge and follows each move, so the layout
        // is asked for every time.
        hoverPoint_ = edge->point;
        hoveredShape_.reset();
        Q_EMIT layoutNeeded();
        return;
    }
    const auto shape = shapeForLocation(at);
    view_->viewport()->setCursor(shape ? Qt::OpenHandCursor : Qt::ArrowCursor);
    // Clearing the hover point in here also keeps the next test from asking for a second layout.
    if (shape != hoveredShape_) {
        hoveredShape_ = shape;
        hoverPoint_.reset();
        Q_EMIT layoutNeeded();
    }
    if (hoverPoint_) {
        hoverPoint_.reset();
        Q_EMIT layoutNeeded();
    }
}

void ORShapeEditor::moveDrawnPoint(const QPointF& at)
{
    const QPointF r = dataPointFromViewPoint(proposedShapePointForPoint(at));
    hoverPoint_.reset();
    if (activePoint_) {
        activePoint_->setPoint(r);
        // Vertex 0 is the fixed corner and the active one sits opposite at index 2. With vertex 0
        // at (1, 1) and the pointer at (4, 3), vertex 1 becomes (4, 1) and vertex 3 (1, 3).
        if (instrument_ == Rectangle && activeShape_ && activeShape_->pointsCount() == 4) {
            const auto c = activeShape_->pointAtIndex(0);
            if (const auto v1 = activeShape_->pointAtIndex(1))
                v1->setPoint(QPointF(r.x(), c ? c->y() : r.y()));
            if (const auto v3 = activeShape_->pointAtIndex(3))
                v3->setPoint(QPointF(c ? c->x() : r.x(), r.y()));
        }
        Q_EMIT layoutNeeded();
        return;
    }
    // Taken before the shape or vertex is added, so that undo removes it.
    beginUndoShapeAction();
    const auto shape = activeOrNewShape();
    const auto point = WSPoint::pointWithPoint(r);
    if (instrument_ == Rectangle)
        spanRectangleTo(shape, point);
    else
        shape->addPoint(point);
    activePoint_ = point;
    activeShape_ = shape;
    store();
    Q_EMIT layoutNeeded();
}

void ORShapeEditor::dropFloatingPoint()
{
    cancelUndoShapeAction();
    if (activeShape_) {
        activeShape_->removePoint(activePoint_.get());
        // A shape that held nothing but the floating vertex goes as well, so no empty polygon
        // stays in the model. One with placed vertices remains active.
        if (activeShape_->pointsCount() == 0) {
            shapes_.removeAll(activeShape_);
            activeShape_.reset();
            store();
        }
    }
    activePoint_.reset();
    Q_EMIT layoutNeeded();
}

bool ORShapeEditor::isDraggingShape() const
{
    // A press on empty ground begins no pending state, so it does not count as a drag.
    return instrument_ == Select && downPoint_ && pending_ && !shapeDragCancelled_ && (activePoint_ || activeShape_);
}

bool ORShapeEditor::cancelShapeDrag()
{
    if (!isDraggingShape())
        return false;
    stopAutoscroll();
    // The shapes come back as copies: the one held is selected again by its place in the list.
    const qsizetype held = shapes_.indexOf(activeShape_);
    rollbackUndoShapeAction();
    clearSelection();
    if (held >= 0 && held < shapes_.size())
        activeShape_ = shapes_[held];
    pointDragged_ = false;
    // The button is still down: with this flag set, further drag events are swallowed and the
    // release only clears it.
    shapeDragCancelled_ = true;
    Q_EMIT shapeInstrumentsUndoStateChanged();
    Q_EMIT layoutNeeded();
    return true;
}

bool ORShapeEditor::mouseDownShapeEdit(const QPointF& at)
{
    downPoint_ = at;
    shapeDragCancelled_ = false;
    // The drawing tools do their work on moves and on release, so for them a press is merely
    // remembered.
    if (instrument_ != Select)
        return false;
    // Vertices are tested before edges, because a pointer on a corner is also within reach of the
    // edges that meet there.
    activePoint_ = shapesPathPointForLocation(at);
    if (activePoint_) {
        activeShape_ = pathWithPoint(activePoint_);
        pointDragged_ = false;
        beginUndoShapeAction();
    } else if (const auto edge = midPathsPointForLocation(at)) {
        // Putting a vertex on the edge already changes the shape, so the release has to record it
        // even if the pointer does not move.
        pointDragged_ = true;
        // The state must be taken before the insertion below, or undo would keep the new vertex.
        beginUndoShapeAction();
        activePoint_ = hoverPoint_ = edge->point;
        activeShape_ = edge->shape;
        if (edge->insertIndex < edge->shape->pointsCount())
            edge->shape->insertPoint(edge->point, edge->insertIndex);
        else
            edge->shape->addPoint(edge->point);
        store();
        Q_EMIT shapeChanged();
        view_->viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        activeShape_ = shapeForLocation(at);
        if (activeShape_) {
            beginUndoShapeAction();
            dragedShapePosition_ = at;
        }
    }
    Q_EMIT layoutNeeded();
    return activePoint_ || activeShape_;
}

bool ORShapeEditor::mouseDraggedShapeEdit(const QPointF& at)
{
    if (instrument_ == Off)
        return false;
    // Still reported as handled, so the rest of a cancelled drag does not reach another handler.
    if (shapeDragCancelled_)
        return true;
    if (activePoint_) {
        pointDragged_ = true;
        if (instrument_ == Rectangle) {
            moveDrawnPoint(at);
        } else {
            activePoint_->setPoint(dataPointFromViewPoint(proposedShapePointForPoint(at)));
        }
        Q_EMIT shapeChanged();
        Q_EMIT layoutNeeded();
        autoscrollWith(at);
        return true;
    }
    if (instrument_ == Select && activeShape_ && downPoint_) {
        const auto c = coordinates();
        // View pixels per metre: at a zoom of 2 and 50 plan pixels per metre this is 100, so a
        // move of 30 pixels shifts the shape by 0.3 m.
        const double perMetre = view_->zoomScale() * c.pixelsPerMetre;
        // Written as a negation so that a scale that is not a number is turned away along with
        // zero and negative ones.
        if (!(perMetre > 0))
            return true;
        QPointF delta = (at - dragedShapePosition_) / perMetre;
        const QRectF r = activeShape_->boundingRect();
        const auto z = zone();
        const QSizeF size = z ? z->size() : QSizeF();
        // The whole shape is held inside the zone by its bounds; cutting the move short, rather
        // than single vertices, keeps its form.
        delta.setX(shapeClampAxis(delta.x(), r.left(), r.right(), size.width(), false));
        delta.setY(shapeClampAxis(delta.y(), r.top(), r.bottom(), size.height(), false));
        shapeMoveBy(*activeShape_, delta);
        pointDragged_ = true;
        // Each event moves the shape by the step since the last one, so the reference point has to
        // follow.
        dragedShapePosition_ = at;
        Q_EMIT shapeChanged();
        Q_EMIT layoutNeeded();
        autoscrollWith(at);
        return true;
    }
    return false;
}

bool ORShapeEditor::mouseUpShapeEdit(const QPointF& at)
{
    stopAutoscroll();
    // Needs the press position, hence the reset after it. A view that has scrolled makes the
    // release count as a drag even when the pointer ends where it began.
    const bool click = downPoint_ && !view_->isScrolled() && std::abs(at.x() - downPoint_->x()) < 1 &&
        std::abs(at.y() - downPoint_->y()) < 1;
    downPoint_.reset();
    if (instrument_ == Off)
        return false;
    if (shapeDragCancelled_) {
        // The release of a cancelled gesture: nothing is selected, moved or recorded by it.
        shapeDragCancelled_ = false;
        Q_EMIT layoutNeeded();
        return true;
    }
    if (click && instrument_ == Select) {
        selectClick(at);
        return true;
    }
    if (click) {
        if (!view_->mapRect().contains(at))
            return false;
        if (instrument_ == Draw)
            finishDrawClick(at);
        else
            finishRectangleClick(at);
        return true;
    }
    // The drawing tools record on any release that was a drag; Select does so only when something
    // moved or a vertex was inserted.
    if (instrument_ != Select || pointDragged_) {
        if (commitUndoShapeAction())
            Q_EMIT shapeChanged();
    } else {
        cancelUndoShapeAction();
    }
    pointDragged_ = false;
    activePoint_.reset();
    // A complete rectangle is let go, so the next one starts a shape of its own.
    if (instrument_ == Rectangle && activeShape_ && activeShape_->pointsCount() == 4)
        activeShape_.reset();
    Q_EMIT shapeInstrumentsUndoStateChanged();
    Q_EMIT layoutNeeded();
    return true;
}

void ORShapeEditor::selectClick(const QPointF& at)
{
    if (activePoint_) {
        commitUndoShapeAction();
        Q_EMIT shapeChanged();
    } else {
        // A press on a shape's body that did not move it changed nothing; a state left pending
        // would later be recorded for some other gesture.
        cancelUndoShapeAction();
    }
    pointDragged_ = false;
    auto shape = shapeForLocation(at);
    if (shape && shape == activeShape_) {
        // Clicking the selected shape again walks through the shapes stacked there.
        const auto stacked = shapesForLocation(at);
        const auto index = stacked.indexOf(shape);
        // Wraps round: of three stacked shapes, index 2 is followed by 0, and a single shape
        // follows itself.
        if (!stacked.isEmpty())
            shape = stacked[(index + 1) % stacked.size()];
    }
    activeShape_ = shape;
    // Refreshes cursor and hover mark for the new selection. It also lets go of the active vertex,
    // so after a click just the shape stays selected.
    mouseMoveShapeEdit(at);
    Q_EMIT shapeInstrumentsUndoStateChanged();
    Q_EMIT layoutNeeded();
}

// The vertex that followed the pointer stays where it is, and a new one starts on top of it to
// follow the next moves. Nothing is recorded until the shape has three vertices, so the first undo
// step takes away the whole triangle; from then on each click is a step of its own.
void ORShapeEditor::finishDrawClick(const QPointF& at)
{
    if (activePoint_ && activeShape_ && activeShape_->pointsCount() >= 3) {
        commitUndoShapeAction();
        Q_EMIT shapeChanged();
    }
    const auto point = WSPoint::pointWithPoint(dataPointFromViewPoint(at));
    beginUndoShapeAction();
    const auto shape = activeOrNewShape();
    shape->addPoint(point);
    activePoint_ = point;
    activeShape_ = shape;
    store();
    Q_EMIT shapeInstrumentsUndoStateChanged();
    Q_EMIT layoutNeeded();
}

void ORShapeEditor::spanRectangleTo(const WSPathPtr& shape, const WSPointPtr& point)
{
    // An empty shape gets just the starting corner. Later, with c = (1, 1) and p = (4, 3), the
    // vertices become (1, 1), (4, 1), (4, 3), (1, 3).
    if (shape->pointsCount() == 0) {
        shape->addPoint(point);
        return;
    }
    // The first vertex stays where the rectangle was started; the rest is rebuilt around the
    // opposite corner so the vertices run c, (p.x, c.y), p, (c.x, p.y).
    const auto c = shape->pointAtIndex(0);
    // Index 1 is removed repeatedly because the later vertices move down into it.
    while (shape->pointsCount() > 1)
        shape->removePoint(shape->pointAtIndex(1).get());
    shape->addPoint(WSPoint::pointWithXY(point->x(), c->y()));
    shape->addPoint(point);
    shape->addPoint(WSPoint::pointWithXY(c->x(), point->y()));
}

// Clicks alternate: the first fixes the starting corner and spans four vertices, with the opposite
// one following the pointer. The second records the rectangle and starts the next shape with one
// floating corner.
void ORShapeEditor::finishRectangleClick(const QPointF& at)
{
    if (activePoint_ && activeShape_ && activeShape_->pointsCount() == 4) {
        commitUndoShapeAction();
        Q_EMIT shapeChanged();
    }
    const QPointF p = dataPointFromViewPoint(at);
    const auto point = WSPoint::pointWithPoint(p);
    // The finished rectangle must be released here, or activeOrNewShape() would return it and the
    // span would be rebuilt over it.
    if (activeShape_ && activeShape_->pointsCount() == 4)
        activeShape_.reset();
    beginUndoShapeAction();
    const auto shape = activeOrNewShape();
    spanRectangleTo(shape, point);
    activePoint_ = point;
    activeShape_ = shape;
    store();
    Q_EMIT shapeInstrumentsUndoStateChanged();
    Q_EMIT layoutNeeded();
}

void ORShapeEditor::cancelDrawShape()
{
    if (!activePoint_ || (instrument_ != Draw && instrument_ != Rectangle))
        return;
    cancelUndoShapeAction();
    if (instrument_ == Draw) {
        if (activeShape_) {
            // The floating vertex was not placed by a click. If three or more remain, they stay as
            // a finished polygon; one or two are no area and go.
            activeShape_->removePoint(activePoint_.get());
            if (activeShape_->pointsCount() <= 2)
                shapes_.removeAll(activeShape_);
        }
    } else {
        // Completed rectangles have already been released from activeShape_, so this takes away
        // just the one in progress.
        shapes_.removeAll(activeShape_);
    }
    activePoint_.reset();
    activeShape_.reset();
    store();
    Q_EMIT layoutNeeded();
}

QMenu* ORShapeEditor::secondaryClick(const QPointF& at, QWidget* parent)
{
    if (instrument_ == Draw || instrument_ == Rectangle) {
        // Counted before cancelling, which clears the active shape. With placed vertices the first
        // secondary click ends the shape and keeps the tool; with no more than the floating one it
        // goes back to Select.
        const int count = activeShape_ ? activeShape_->pointsCount() : 0;
        cancelDrawShape();
        if (count < 2)
            setShapeInstrument(Select);
        return nullptr;
    }
    if (instrument_ == Select)
        return menuForEditShapes(at, parent);
    return nullptr;
}

// ---- clipboard and menu commands

void ORShapeEditor::copyShape(const WSPathPtr& shape)
{
    // A null argument stands for the selected shape; if there is none either, the clipboard is
    // emptied.
    const auto source = shape ? shape : activeShape_;
    // A plain copy: the clipboard may outlive the zone it came from.
    clipboard_ = source ? shapePlainCopy(*source) : nullptr;
}

// Expects a copy that is already in its final place and not shared with the list. The state is
// recorded first, so a single undo takes the copy away, and the copy becomes the selection.
void ORShapeEditor::addOffsetCopy(WSPathPtr copy)
{
    addUndoShapeState();
    shapes_.push_back(copy);
    activeShape_ = std::move(copy);
    hoveredShape_.reset();
    hoverPoint_.reset();
    activePoint_.reset();
    store();
    Q_EMIT layoutNeeded();
    Q_EMIT shapeChanged();
    Q_EMIT shapeInstrumentsUndoStateChanged();
}

void ORShapeEditor::pasteShapeAtPoint(const QPointF& q)
{
    if (!clipboard_ || clipboard_->pointsCount() == 0 || target_ == Target::None)
        return;
    auto copy = shapePlainCopy(*clipboard_);
    const QRectF r = copy->boundingRect();
    const auto z = zone();
    const QSizeF size = z ? z->size() : QSizeF();
    QPointF delta = q - r.center();
    // Centres the copy on the point, then pushes it back into the zone: a shape 4 wide pasted at x
    // = 9 in a zone 10 wide ends at 6 to 10. Clamping the far side first keeps the left and top
    // edges of an oversized shape at 0.
    delta.setX(shapeClampAxis(delta.x(), r.left(), r.right(), size.width(), true));
    delta.setY(shapeClampAxis(delta.y(), r.top(), r.bottom(), size.height(), true));
    shapeMoveBy(*copy, delta);
    addOffsetCopy(std::move(copy));
}

void ORShapeEditor::pasteShape()
{
    const QPointF viewport = view_->viewport()->mapFromGlobal(QCursor::pos());
    // The cursor goes from screen to viewport, then through the scroll offset to the view, and
    // last to metres, which pasteShapeAtPoint() expects.
    pasteShapeAtPoint(dataPointFromViewPoint(view_->viewPointFromViewport(viewport)));
}

void ORShapeEditor::duplicateShape(const WSPathPtr& shape)
{
    if (!shape || target_ == Target::None)
        return;
    auto copy = shapePlainCopy(*shape);
    const QRectF r = copy->boundingRect();
    const auto z = zone();
    const QSizeF size = z ? z->size() : QSizeF();
    // The copy is shifted by 0.1 m so that it shows beside the source, or by less at the far edge:
    // in an extent of 10, a shape ending at 9.95 moves by 0.05 and one ending at 10 stays put on
    // that axis.
    const auto offset = [](double max, double extent) { return extent < max + 0.1 ? extent - max : 0.1; };
    shapeMoveBy(*copy, QPointF(offset(r.right(), size.width()), offset(r.bottom(), size.height())));
    addOffsetCopy(std::move(copy));
}

void ORShapeEditor::deleteShape(const WSPathPtr& shape)
{
    // A menu can hold a shape that an undo has since replaced with a copy; it is then no longer in
    // the list and nothing happens.
    if (!shape || !shapes_.contains(shape))
        return;
    addUndoShapeState();
    shapes_.removeAll(shape);
    clearSelection();
    store();
    Q_EMIT layoutNeeded();
    Q_EMIT shapeChanged();
    Q_EMIT shapeInstrumentsUndoStateChanged();
}

void ORShapeEditor::deletePoint(const WSPointPtr& point)
{
    // The shape that holds the vertex, which need not be the selected one any more.
    const auto shape = pathWithPoint(point);
    // Removing one of three vertices would leave no area. The menu entry is disabled under the
    // same condition, but the count can change while the menu is open.
    if (!shape || shape->pointsCount() <= 3)
        return;
    addUndoShapeState();
    shape->removePoint(point.get());
    hoverPoint_.reset();
    activePoint_.reset();
    Q_EMIT layoutNeeded();
    Q_EMIT shapeChanged();
    Q_EMIT shapeInstrumentsUndoStateChanged();
}

void ORShapeEditor::removeCropPoint(const WSPointPtr& point)
{
    const auto shape = pathWithPoint(point);
    if (!shape)
        return;
    if (activePoint_ == point)
        activePoint_.reset();
    hoverPoint_.reset();
    addUndoShapeState();
    shape->removePoint(point.get());
    Q_EMIT layoutNeeded();
    Q_EMIT shapeChanged();
    Q_EMIT shapeInstrumentsUndoStateChanged();
}

QMenu* ORShapeEditor::menuForEditShapes(const QPointF& at, QWidget* parent)
{
    const auto vertex = shapesPathPointForLocation(at);
    const auto shape = vertex ? pathWithPoint(vertex) : shapeForLocation(at);
    // The secondary click also selects what it hit, so the highlighted shape is the one the
    // commands act on. The actions capture shared pointers, which keep shape and vertex alive for
    // as long as the menu exists.
    activeShape_ = shape;
    activePoint_ = vertex;
    Q_EMIT layoutNeeded();
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("shapeEditMenu"));
    if (shape) {
        QAction* copy = menu->addAction(localized("MENU_ITEM_EDIT_COPY", "Copy"), this, [this, shape] { copyShape(shape); });
        copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
        QAction* duplicate = menu->addAction(localized("MENU_ITEM_DUPLICATE_TITLE", "Duplicate"), this,
                                             [this, shape] { duplicateShape(shape); });
        duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
        menu->addSeparator();
        menu->addAction(localized("MenuItem_RemoveObject", "Remove object"), this, [this, shape] { deleteShape(shape); });
        if (vertex) {
            QAction* remove = menu->addAction(localized("REMOVE_POINT_ITEM_TITLE", "Remove point"), this,
                                              [this, vertex] { deletePoint(vertex); });
            // A polygon keeps at least three vertices.
            remove->setEnabled(shape->pointsCount() > 3);
        }
    } else {
        // Kept in metres, so the paste lands on the same spot of the plan even if the view is
        // scrolled before the entry is chosen.
        const QPointF d = dataPointFromViewPoint(at);
        QAction* paste = menu->addAction(localized("MENU_ITEM_EDIT_PASTE", "Paste"), this, [this, d] { pasteShapeAtPoint(d); });
        paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
        paste->setEnabled(bool(clipboard_));
    }
    return menu;
}

QMenu* ORShapeEditor::menuForCropSelect(const QPointF& at, QWidget* parent)
{
    // The vertex is marked as hovered so that the user sees which one the entry will remove. Null
    // tells the caller that there is no menu here.
    hoverPoint_ = shapePathPointForLocation(at);
    if (!hoverPoint_)
        return nullptr;
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("cropSelectMenu"));
    menu->addAction(localized("REMOVE_POINT_ITEM_TITLE", "Remove point"), this,
                    [this, point = hoverPoint_] { removeCropPoint(point); });
    return menu;
}

// ---- autoscroll

void ORShapeEditor::autoscrollWith(const QPointF& at)
{
    const QPointF inViewport = at - view_->scrollOffset();
    if (QRectF(QPointF(0, 0), QSizeF(view_->viewport()->size())).contains(inViewport)) {
        stopAutoscroll();
        return;
    }
    // Stored relative to the viewport, because a pointer held still outside it keeps that position
    // while the content scrolls beneath.
    autoscrollViewport_ = inViewport;
    if (!autoscroll_.isActive())
        autoscroll_.start();
}

void ORShapeEditor::stopAutoscroll()
{
    autoscroll_.stop();
}

void ORShapeEditor::autoscrollStep()
{
    // The gesture can end while the timer is still running; there is then nothing left to drag.
    if (!downPoint_ || (!activePoint_ && !activeShape_)) {
        stopAutoscroll();
        return;
    }
    const QSizeF size(view_->viewport()->size());
    const auto overshoot = [](double at, double extent) {
        // The further out the pointer, the faster the scroll, up to 20 a step: in a width of 800,
        // x = 815 scrolls by 15 and x = -50 by -20.
        const double beyond = at < 0 ? at : (at > extent ? at - extent : 0.0);
        return std::clamp(beyond, -20.0, 20.0);
    };
    const double dx = overshoot(autoscrollViewport_.x(), size.width());
    const double dy = overshoot(autoscrollViewport_.y(), size.height());
    view_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->value() + int(std::round(dx)));
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->value() + int(std::round(dy)));
    // The plan has moved under a still pointer, so the drag is repeated at the new view position.
    // That call passes through autoscrollWith() again, which keeps the timer going or stops it.
    mouseDraggedShapeEdit(autoscrollViewport_ + view_->scrollOffset());
}

// ---- drawing

void ORShapeEditor::paint(QPainter& painter) const
{
    if (instrument_ == Off)
        return;
    const auto c = coordinates();
    const bool cutouts = target_ == Target::FloorCutouts;
    const QColor tint = cutouts ? QColor(255, 69, 58) : QColor(255, 149, 0);
    // Without a clip the bounding rectangle is empty and would reject every vertex square, so the
    // whole map is used.
    const QRectF exposed = painter.clipBoundingRect().isEmpty() ? QRectF(view_->mapRect()) : painter.clipBoundingRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QVector<QRectF> vertices;
    // Hairline pens take the rasterizer's fast path: a 2-point dashed outline of ten thousand
    // vertices costs several times a frame, a hairline a fraction of one.
    QPen solid(tint, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    solid.setCosmetic(true);
    QPen dashes(Qt::black, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths count in pen widths, here 4 pixels drawn and 4 left open, where the tint
    // underneath shows.
    dashes.setDashPattern({ 4, 4 });
    dashes.setCosmetic(true);
    const Shapes shapes = displayedCropPaths();
    for (const auto& shape : shapes) {
        if (!shape || !shape->points() || shape->points()->empty())
            continue;
        QPolygonF polygon;
        polygon.reserve(qsizetype(shape->points()->size()));
        for (const auto& p : *shape->points())
            if (p)
                polygon << view_->viewPointFromPlanPoint(c.planFromData(p->point()));
        if (shape == hoveredShape_ || shape == activeShape_) {
            QColor fill = tint;
            // The selected shape is filled more strongly than the hovered one, and wins when it is
            // both.
            fill.setAlpha(shape == activeShape_ ? 70 : 40);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawPolygon(polygon, Qt::WindingFill);
        }
        // Two colours in turn, so the outline shows on light and dark plans alike: black dashes
        // over a solid line of the tint.
        painter.setBrush(Qt::NoBrush);
        for (const QPen& pen : { solid, dashes }) {
            painter.setPen(pen);
            // Fewer than three vertices are an unfinished drawing and get an open line without a
            // closing edge.
            if (polygon.size() >= 3)
                painter.drawPolygon(polygon);
            else
                painter.drawPolyline(polygon);
        }
        // The squares are gathered across all shapes and drawn in one call afterwards, so no later
        // outline covers them; those outside the exposed part are left out.
        for (const QPointF& v : polygon)
            if (exposed.contains(v))
                vertices.push_back(QRectF(v.x() - 3.5, v.y() - 3.5, 7, 7));
    }
    // Axis-aligned squares need no smoothing, and ten thousand of them go much faster without.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(tint.darker(130), 1));
    painter.setBrush(Qt::white);
    painter.drawRects(vertices);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (activePoint_) {
        const QPointF v = view_->viewPointFromPlanPoint(c.planFromData(activePoint_->point()));
        painter.setBrush(tint);
        painter.drawRect(QRectF(v.x() - 4.5, v.y() - 4.5, 9, 9));
    }
    // The active vertex already has its larger filled square, so it gets no ring as well.
    if (hoverPoint_ && hoverPoint_ != activePoint_) {
        const QPointF v = view_->viewPointFromPlanPoint(c.planFromData(hoverPoint_->point()));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(tint, 2));
        painter.drawEllipse(v, 6, 6);
    }
    // Guides of the axes the last placed vertex snapped to.
    const QRectF map = view_->mapRect();
    QPen guide(QColor(10, 132, 255), 1, Qt::DashLine);
    painter.setPen(guide);
    // The guides need an active vertex, as the alignment values can outlast the gesture that set
    // them.
    if (alignX_ >= 0 && activePoint_)
        painter.drawLine(QPointF(alignX_, map.top()), QPointF(alignX_, map.bottom()));
    if (alignY_ >= 0 && activePoint_)
        painter.drawLine(QPointF(map.left(), alignY_), QPointF(map.right(), alignY_));
    painter.restore();
}
