// The heat-map canvas's pointer: clicks, drags and the context menu over the plan, carrying a
// measurement point to a new place, and the cursor shown over each part of the plan.

#include "ORBriskenVisualizationMenus.h"
#include "ORBriskenVisualizationView.h"
#include "ORShapeEditor.h"

#include "mapcanvas/BriskenMapGeometry.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "utilities/BriskenNumericPolicy.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

bool ORBriskenVisualizationView::isClickDistance(const QPointF& press, const QPointF& release)
{
    return std::abs(release.x() - press.x()) < 1 && std::abs(release.y() - press.y()) < 1;
}

double ORBriskenVisualizationView::directionAngle(const QPointF& centre, const QPointF& pointer)
{
    double a = std::atan2(centre.y() - pointer.y(), centre.x() - pointer.x()) - M_PI / 2;
    if (a < 0)
        a += 2 * M_PI;
    return a;
}

void ORBriskenVisualizationView::startPointRelocation(qint64 index)
{
    relocatedScanPointId_ = index;
    if (activeSnapshot_) {
        const auto list = activeSnapshot_->dataPointsForPathWithNum(0);
        if (list && index >= 0 && size_t(index) < list->size() && (*list)[size_t(index)])
            relocatedPontNewLocation_ = activeSnapshot_->viewPointFromDataPoint(*(*list)[size_t(index)]);
    }
    if (delegate_)
        delegate_->scanPointStartRelocation();
    layout();
}

void ORBriskenVisualizationView::cancelPointRelocation()
{
    const bool running = relocatedScanPointId_ >= 0;
    relocatedScanPointId_ = -1;
    if (running && delegate_)
        delegate_->scanPointFinishRelocation();
    if (running)
        layout();
}

QMenu* ORBriskenVisualizationView::contextMenuForViewPoint(const QPointF& view)
{
    return ORBriskenVisualizationMenus(*this).menuForViewPoint(view);
}

QString ORBriskenVisualizationView::cursorNameForViewPoint(const QPointF& view)
{
    if (!activeSnapshot_ || !mapRect().contains(view))
        return QString();
    const QPointF p = planPointFromViewPoint(view);
    if (mode_ == ModeHeatmap)
        return activeSnapshot_->isPointInBounds(p, display_.isShowDataBeetweenSamples) ? QStringLiteral("mouseValue") : QString();
    if (activeSnapshot_->isPredictive())
        return QStringLiteral("mouseRouter");
    return activeSnapshot_->pointIndexForPointForPathNumHitRadius(p, 0, BriskenNumeric::kPointClickRadius) >= 0 ? QString() : QStringLiteral("mouseScan");
}

void ORBriskenVisualizationView::mousePressEvent(QMouseEvent* event)
{
    const QPointF view = viewPointFromViewport(event->position());
    setFocus(Qt::MouseFocusReason);
    if (shapeEditor_->isCropPathEditingInstrument() && event->button() == Qt::LeftButton) {
        if (shapeEditor_->mouseDownShapeEdit(view))
            event->accept();
        else
            ORBriskenZoneView::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton && isRelocatingPoint() && activeSnapshot_) {
        activeSnapshot_->movePointAtIndexForPathWithNumToPosition(relocatedScanPointId_, 0, relocatedPontNewLocation_);
        if (delegate_)
            delegate_->scanPointsChanged();
        cancelPointRelocation();
        event->accept();
        return;
    }
    mouseDownPoint_ = view;
    nameForRouterChangeDirection_.clear();
    if (event->button() == Qt::LeftButton && (pressOnAPMarker(view) || pressOnDirectionHandle(view))) {
        event->accept();
        return;
    }
    ORBriskenZoneView::mousePressEvent(event);
}

void ORBriskenVisualizationView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF view = viewPointFromViewport(event->position());
    if (shapeEditor_->isCropPathEditingInstrument()) {
        if (!(event->buttons() & Qt::LeftButton))
            shapeEditor_->mouseMoveShapeEdit(view);
        else if (shapeEditor_->mouseDraggedShapeEdit(view))
            return;
        ORBriskenZoneView::mouseMoveEvent(event);
        return;
    }
    if (event->buttons() == Qt::NoButton) {
        const bool onHandle = activeSnapshot_ && activeSnapshot_->isPredictive() && apMarkers_.directionHandleAtPoint(view);
        const QString cursor = isPointInAPMarker(view) || onHandle ? QStringLiteral("marker") : cursorNameForViewPoint(view);
        viewport()->setCursor(cursor == QLatin1String("mouseValue") ? Qt::CrossCursor
                                  : cursor.isEmpty()                 ? Qt::ArrowCursor
                                                                     : Qt::PointingHandCursor);
        if (isRelocatingPoint() && activeSnapshot_) {
            const QRectF map = mapRect();
            const QPointF clamped(std::clamp(view.x(), map.left(), map.right()), std::clamp(view.y(), map.top(), map.bottom()));
            const QPointF plan = planPointFromViewPoint(clamped);
            const qint64 other = activeSnapshot_->pointIndexForPointForPathNumHitRadius(plan, 0, BriskenNumeric::kPointClickRadius);
            if (other == -1 || other == relocatedScanPointId_)
                relocatedPontNewLocation_ = plan;
            layout();
            return;
        }
        if (delegate_)
            delegate_->mouseMovedToPoint(planPointFromViewPoint(view));
    } else if ((event->buttons() & Qt::LeftButton) && (dragAPMarker(view) || dragDirectionHandle(view))) {
        event->accept();
        return;
    }
    ORBriskenZoneView::mouseMoveEvent(event);
}

void ORBriskenVisualizationView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF view = viewPointFromViewport(event->position());
    if (shapeEditor_->isCropPathEditingInstrument() && event->button() == Qt::LeftButton) {
        shapeEditor_->mouseUpShapeEdit(view);
        mouseDownPoint_.reset();
        ORBriskenZoneView::mouseReleaseEvent(event);
        return;
    }
    const bool left = event->button() == Qt::LeftButton;
    const bool click = left && mouseDownPoint_ && !isScrolled() && isClickDistance(*mouseDownPoint_, view);
    const std::optional<QPointF> pressedAt = mouseDownPoint_;
    mouseDownPoint_.reset();
    if (left && releaseDirectionHandle()) {
        event->accept();
        return;
    }
    if (left && !click && !draggedAPBSSID_.isEmpty()) {
        // The end of a marker drag: a planned access point that really moved has new radios.
        const bool moved = isDraggingAPMarker_ && pressedAt && !isScrolled();
        if (moved && dragOrigin_ && activeSnapshot_ && activeSnapshot_->isPredictive()) {
            // The undo step holds the places before the drag; the drop is put back over it.
            const APMarkerPlaces dropped = apMarkerPlaces();
            restoreAPMarkerPlaces(*dragOrigin_);
            activeSnapshot_->addUndoState();
            restoreAPMarkerPlaces(dropped);
        }
        dragOrigin_.reset();
        draggedAPBSSID_.clear();
        isDraggingAPMarker_ = false;
        dragStart_ = false;
        // Dropped: nothing is dragged any more, and the move is a change of the project.
        if (moved && delegate_)
            delegate_->apPositionChanged();
        if (moved && activeSnapshot_ && activeSnapshot_->isPredictive() && delegate_)
            delegate_->routersChanged();
        layout();
        event->accept();
        return;
    }
    if (click) {
        const QSizeF markerSize = ORBriskenAPMarkerImages::forMarkerType(int(display_.apMarkerType)).icon.deviceIndependentSize();
        if (const auto zoom = apMarkers_.zoomToBreakClusterAtPoint(view, zoomScale(), BriskenMapGeometry::maxZoomScale,
                                                                   markerSize);
            zoom && isPointInAPMarker(view) && mapRect().contains(zoom->cluster->viewPoint)) {
            // A click on a cluster's badge zooms in until the cluster falls apart round its point.
            const QPointF plan = planPointFromViewPoint(zoom->cluster->viewPoint);
            draggedAPBSSID_.clear();
            isDraggingAPMarker_ = false;
            ORBriskenZoneView::mouseReleaseEvent(event);
            zoomToAbsoluteScale(zoom->scale);
            scrollPointToCentre(viewPointFromPlanPoint(plan));
            layout();
            return;
        }
    }
    draggedAPBSSID_.clear();
    isDraggingAPMarker_ = false;
    dragStart_ = false;
    ORBriskenZoneView::mouseReleaseEvent(event);
    if (!click)
        return;
    const bool hit = isPointInAPMarker(view);
    if (!hit && !mapRect().contains(view))
        return;
    const QPointF plan = hit ? mapPointForAPMarkerAtPoint(view) : planPointFromViewPoint(view);
    if (hit && apMarkerClicked_ && apMarkerClicked_(view, plan)) {
        layout();
        return;
    }
    const bool handled = delegate_ && delegate_->pointClickedHitInMarker(plan, hit);
    if (!handled && !isRelocatingPoint()) {
        if (QMenu* menu = contextMenuForViewPoint(view)) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(viewport()->mapToGlobal(event->position().toPoint()));
        }
    }
    layout();
}

void ORBriskenVisualizationView::leaveEvent(QEvent* event)
{
    if (delegate_)
        delegate_->mouseExitedFromView();
    ORBriskenZoneView::leaveEvent(event);
}

void ORBriskenVisualizationView::contextMenuEvent(QContextMenuEvent* event)
{
    const QPointF view = viewPointFromViewport(QPointF(event->pos()));
    if (shapeEditor_->isCropPathEditingInstrument()) {
        if (QMenu* menu = shapeEditor_->secondaryClick(view, this)) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(event->globalPos());
        }
        event->accept();
        return;
    }
    if (QMenu* menu = contextMenuForViewPoint(view)) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        event->accept();
    }
}
