/*
 * Turns mouse and key events on the canvas into marker drags, point relocation, cluster zooms,
 * clicks and polygon edits. The plan pointer keeps its gesture state in the canvas: a press
 * records where it began, moves update the drag, and the release decides whether it was a click, a
 * drag or neither, then clears that state. A release without a recorded press is therefore never a
 * click. The shape tools hold no state of their own; they pass gestures to the shape editor while
 * it works on their target, and otherwise let events through.
 */
#include "BriskenCanvasTools.h"

#include "ORBriskenVisualizationMenus.h"
#include "ORBriskenVisualizationView.h"

#include "mapcanvas/BriskenMapGeometry.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "utilities/BriskenNumericPolicy.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

// ---- the plan's pointer

void BriskenPlanPointerTool::deactivate()
{
    // A marker held while the tool changes goes back to where its drag began.
    canvas_.cancelAPMarkerDrag();
}

// Writes the carried point's last accepted location into the snapshot and tells the delegate. The
// relocation is ended last because the id and location are read from its state. Answers false,
// changing nothing, when no point is carried or there is no snapshot.
bool BriskenPlanPointerTool::dropRelocatedPoint()
{
    auto& snapshot = canvas_.activeSnapshot_;
    if (!canvas_.isRelocatingPoint() || !snapshot)
        return false;
    snapshot->movePointAtIndexForPathWithNumToPosition(canvas_.relocatedScanPointId_, 0, canvas_.relocatedPontNewLocation_);
    if (canvas_.delegate_)
        canvas_.delegate_->scanPointsChanged();
    canvas_.cancelPointRelocation();
    return true;
}

// A press that lands a carried point returns before the press position is stored, so the release
// after it cannot count as a click. Otherwise the position is stored for any button, but only a
// left press can be taken, and a marker is tried before a direction handle.
bool BriskenPlanPointerTool::press(QMouseEvent& event, const QPointF& view)
{
    const bool left = event.button() == Qt::LeftButton;
    if (left && dropRelocatedPoint())
        return true;
    canvas_.mouseDownPoint_ = view;
    canvas_.nameForRouterChangeDirection_.clear();
    return left && (canvas_.pressOnAPMarker(view) || canvas_.pressOnDirectionHandle(view));
}

// Only predictive snapshots offer direction handles. Being over a marker or handle overrides the
// canvas's own name for the spot; an empty name gives the arrow, and any name but "mouseValue"
// gives the hand.
std::optional<Qt::CursorShape> BriskenPlanPointerTool::cursor(const QPointF& view) const
{
    const auto& snapshot = canvas_.activeSnapshot_;
    const bool onHandle = snapshot && snapshot->isPredictive() && canvas_.apMarkers_.directionHandleAtPoint(view);
    const QString name = canvas_.isPointInAPMarker(view) || onHandle ? QStringLiteral("marker") : canvas_.cursorNameForViewPoint(view);
    if (name == QLatin1String("mouseValue"))
        return Qt::CrossCursor;
    return name.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor;
}

bool BriskenPlanPointerTool::move(QMouseEvent& event, const QPointF& view)
{
    if (event.buttons() == Qt::NoButton) {
        if (canvas_.isRelocatingPoint() && canvas_.activeSnapshot_) {
            // The carried point follows the pointer inside the map, and never onto another point.
            const QRectF map = canvas_.mapRect();
            const QPointF clamped(std::clamp(view.x(), map.left(), map.right()), std::clamp(view.y(), map.top(), map.bottom()));
            const QPointF plan = canvas_.planPointFromViewPoint(clamped);
            const qint64 other = canvas_.activeSnapshot_->pointIndexForPointForPathNumHitRadius(plan, 0, BriskenNumeric::kPointClickRadius);
            // The snapshot still has the carried point at its old place, so hitting itself must
            // not block the move. With point 7 carried, a hit on 7 or on nothing (-1) accepts the
            // position; a hit on 9 keeps the last accepted one.
            if (other == -1 || other == canvas_.relocatedScanPointId_)
                canvas_.relocatedPontNewLocation_ = plan;
            canvas_.layout();
            return true;
        }
        if (canvas_.delegate_)
            canvas_.delegate_->mouseMovedToPoint(canvas_.planPointFromViewPoint(view));
        // Hovering is reported to the delegate but not taken, so the plan still gets the event.
        return false;
    }
    return (event.buttons() & Qt::LeftButton) && (canvas_.dragAPMarker(view) || canvas_.dragDirectionHandle(view));
}

// Ends a marker drag and answers whether there was one. A click is left to the later steps of the
// release even though the press picked a marker. A drag that never really moved is still cleared
// and taken, but adds no undo step and notifies nobody.
bool BriskenPlanPointerTool::finishMarkerDrag(bool click, bool pressed)
{
    if (click || canvas_.draggedAPBSSID_.isEmpty())
        return false;
    auto& snapshot = canvas_.activeSnapshot_;
    // The end of a marker drag: a planned access point that really moved has new radios.
    const bool moved = canvas_.isDraggingAPMarker_ && pressed && !canvas_.isScrolled();
    if (moved && canvas_.dragOrigin_ && snapshot && snapshot->isPredictive()) {
        // The undo step holds the places before the drag; the drop is put back over it.
        const auto dropped = canvas_.apMarkerPlaces();
        // The undo state is recorded from the snapshot as it stands, so the old places must be
        // back in it at that moment; without the swap, undo would return to the dropped position.
        canvas_.restoreAPMarkerPlaces(*canvas_.dragOrigin_);
        snapshot->addUndoState();
        canvas_.restoreAPMarkerPlaces(dropped);
    }
    canvas_.dragOrigin_.reset();
    canvas_.draggedAPBSSID_.clear();
    canvas_.isDraggingAPMarker_ = false;
    canvas_.dragStart_ = false;
    // Dropped: nothing is dragged any more, and the move is a change of the project.
    if (moved && canvas_.delegate_)
        canvas_.delegate_->apPositionChanged();
    if (moved && snapshot && snapshot->isPredictive() && canvas_.delegate_)
        canvas_.delegate_->routersChanged();
    canvas_.layout();
    return true;
}

bool BriskenPlanPointerTool::zoomIntoCluster(QMouseEvent& event, const QPointF& view)
{
    const QSizeF markerSize = ORBriskenAPMarkerImages::forMarkerType(int(canvas_.display_.apMarkerType)).icon.deviceIndependentSize();
    const auto zoom = canvas_.apMarkers_.zoomToBreakClusterAtPoint(view, canvas_.zoomScale(), BriskenMapGeometry::maxZoomScale, markerSize);
    // The badge's centre must lie inside the map as well, otherwise the click is answered as an
    // ordinary one.
    if (!zoom || !canvas_.isPointInAPMarker(view) || !canvas_.mapRect().contains(zoom->cluster->viewPoint))
        return false;
    // A click on a cluster's badge zooms in until the cluster falls apart round its point.
    const QPointF plan = canvas_.planPointFromViewPoint(zoom->cluster->viewPoint);
    // The press state and the plan's drag are ended before the view zooms and scrolls under them.
    // The centre was kept as a plan point because view points shift with the scale; it is mapped
    // back only after zooming.
    canvas_.draggedAPBSSID_.clear();
    canvas_.isDraggingAPMarker_ = false;
    canvas_.releaseOnPlan(&event);
    canvas_.zoomToAbsoluteScale(zoom->scale);
    canvas_.scrollPointToCentre(canvas_.viewPointFromPlanPoint(plan));
    canvas_.layout();
    return true;
}

// A click off the map counts only if it hits a marker, which then supplies its own map point. The
// menu opens when nobody took the click, but not while a point is being carried.
void BriskenPlanPointerTool::answerClick(QMouseEvent& event, const QPointF& view)
{
    const bool onMarker = canvas_.isPointInAPMarker(view);
    if (!onMarker && !canvas_.mapRect().contains(view))
        return;
    const QPointF plan = onMarker ? canvas_.mapPointForAPMarkerAtPoint(view) : canvas_.planPointFromViewPoint(view);
    if (!clicked(plan, onMarker) && !canvas_.isRelocatingPoint()) {
        if (QMenu* menu = contextMenu(view)) {
            // popup returns at once, so the menu has to delete itself when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(canvas_.viewport()->mapToGlobal(event.position().toPoint()));
        }
    }
    canvas_.layout();
}

// Tries the possible endings in order: direction handle, marker drag, cluster zoom, plain click.
// The press position is copied and then reset first, so no early return leaves it behind. The
// event is always reported as taken, since the plan's own release is called from here where it is
// needed.
bool BriskenPlanPointerTool::release(QMouseEvent& event, const QPointF& view)
{
    const bool left = event.button() == Qt::LeftButton;
    const auto pressedAt = canvas_.mouseDownPoint_;
    const bool click = left && pressedAt && !canvas_.isScrolled() && ORBriskenVisualizationView::isClickDistance(*pressedAt, view);
    canvas_.mouseDownPoint_.reset();
    if (left && canvas_.releaseDirectionHandle())
        return true;
    if (left && finishMarkerDrag(click, pressedAt.has_value()))
        return true;
    if (click && zoomIntoCluster(event, view))
        return true;
    canvas_.draggedAPBSSID_.clear();
    canvas_.isDraggingAPMarker_ = false;
    canvas_.dragStart_ = false;
    // The plan's own drag ends before the click is answered.
    canvas_.releaseOnPlan(&event);
    if (click)
        answerClick(event, view);
    return true;
}

// Without a delegate the click stays unanswered, which opens the menu.
bool BriskenPlanPointerTool::clicked(const QPointF& mapPoint, bool onMarker)
{
    return canvas_.delegate_ && canvas_.delegate_->pointClickedHitInMarker(mapPoint, onMarker);
}

// One Escape undoes one thing at most: a marker drag first, then a drawing instrument, then a
// carried point.
bool BriskenPlanPointerTool::key(QKeyEvent& event)
{
    if (event.key() != Qt::Key_Escape)
        return false;
    if (canvas_.cancelAPMarkerDrag())
        return true;
    // A drawing instrument gives way to the select instrument; a carried point is put back.
    if (canvas_.shapeInstrument_ != 0) {
        canvas_.setShapeInstrument(1);
        return true;
    }
    if (canvas_.isRelocatingPoint()) {
        canvas_.cancelPointRelocation();
        return true;
    }
    return false;
}

QMenu* BriskenPlanPointerTool::contextMenu(const QPointF& view)
{
    return ORBriskenVisualizationMenus(canvas_).menuForViewPoint(view);
}

// ---- shapes

bool BriskenShapeToolBase::isEditing() const
{
    // The target check keeps a tool from acting on a polygon that belongs to another tool's list,
    // also when it is deactivated.
    return editor_.isCropPathEditingInstrument() && editor_.editedTarget() == target();
}

void BriskenShapeToolBase::deactivate()
{
    // A polygon half drawn is no shape; the editor keeps what was finished.
    if (isEditing())
        editor_.cancelDrawShape();
}

bool BriskenShapeToolBase::press(QMouseEvent& event, const QPointF& view)
{
    return isEditing() && event.button() == Qt::LeftButton && editor_.mouseDownShapeEdit(view);
}

bool BriskenShapeToolBase::move(QMouseEvent& event, const QPointF& view)
{
    if (!isEditing())
        return false;
    // Hovering shows where the next point would go; a held button drags.
    if (!(event.buttons() & Qt::LeftButton)) {
        editor_.mouseMoveShapeEdit(view);
        // Not taken, so the plan still sees the hover.
        return false;
    }
    return editor_.mouseDraggedShapeEdit(view);
}

bool BriskenShapeToolBase::release(QMouseEvent& event, const QPointF& view)
{
    if (isEditing() && event.button() == Qt::LeftButton) {
        editor_.mouseUpShapeEdit(view);
        // Forgets the press position so that it cannot be matched with a later release as a click.
        canvas_.mouseDownPoint_.reset();
    }
    // The plan's own drag ends too.
    return false;
}

bool BriskenShapeToolBase::key(QKeyEvent& event)
{
    // An unset std::function throws when called, so it is tested first.
    return isEditing() && keys && keys(event);
}

QMenu* BriskenShapeToolBase::contextMenu(const QPointF& view)
{
    return isEditing() ? editor_.secondaryClick(view, &canvas_) : nullptr;
}
