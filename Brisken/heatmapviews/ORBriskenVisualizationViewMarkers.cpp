// The heat-map canvas's access-point markers: the layout pass, hit tests, tooltips, marker drags
// and the keys the canvas takes itself.

#include "ORBriskenAPMarkerWalk.h"
#include "ORBriskenVisualizationView.h"

#include "geometry/BriskenMapToPixel.h"
#include "mapcanvas/BriskenMapGeometry.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "values/WSPointWithValue.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

#include <cmath>
#include <limits>

// Tells the delegate on every call, even when the instrument is the one already set. The new value
// is stored first, so a delegate that reads back from the canvas finds it in place.
void ORBriskenVisualizationView::setShapeInstrument(quint64 instrument)
{
    shapeInstrument_ = instrument;
    if (delegate_) {
        delegate_->shapeInstrumentsChanged(instrument);
        delegate_->shapeInstrumentsUndoStateChanged();
    }
}

void ORBriskenVisualizationView::setHighlightedBSSID(const QString& bssid)
{
    // Setting the BSSID already highlighted returns here without a layout pass; setAliasDictionary
    // makes no such comparison and lays out on each call.
    if (bssid == highlightedBSSID_)
        return;
    highlightedBSSID_ = bssid;
    layout();
}

void ORBriskenVisualizationView::setAliasDictionary(const QHash<QString, QString>& aliases)
{
    aliases_ = aliases;
    layout();
}

// Goes from metres to view coordinates with the current scale, zoom and map origin, the same three
// values layoutApMarkers hands to the walk. The hit squares built from it therefore line up with
// the markers that pass places.
QPointF ORBriskenVisualizationView::layoutPointFromPlanPoint(const QPointF& metres) const
{
    return BriskenMapToPixel::fromPixelsPerMetre(pixelsPerMeter())
        .withZoom(zoomScale(), mapRect().topLeft())
        .metresToView(metres);
}

// Refills apMarkers_ from the current display settings and drag state. The hit tests, tooltips and
// direction handles below read that result, which is why several of them call layOutIfDue() before
// looking anything up.
void ORBriskenVisualizationView::layoutApMarkers(double baseZ)
{
    const auto zone = activeZone();
    if (!zone || !activeSnapshot_ || zone->activeSnapshot() != activeSnapshot_) {
        // The walk reads the zone's active snapshot; a canvas showing another draws none.
        apMarkers_.clear();
        return;
    }
    ORBriskenAPMarkerWalk walk;
    walk.pixelsPerMeter = pixelsPerMeter();
    walk.zoomScale = zoomScale();
    walk.mapOrigin = mapRect().topLeft();
    walk.minRSSI = display_.minRSSIShowAP;
    walk.showCurrentLevel = display_.showAPmarkersCurrentFloor;
    walk.showOtherLevels = display_.showAPmarkersOtherFloors;
    ORBriskenAPMarkerSettings settings;
    settings.markerType = int(display_.apMarkerType);
    settings.showTitles = display_.isShowAPTitles;
    settings.showName = display_.isShowAPName;
    settings.highlightedBSSID = highlightedBSSID_;
    // The dragged BSSID is set from the press on, while dragging turns true once the pointer has
    // really moved, so the walk can tell a held marker from a moving one.
    settings.draggedBSSID = draggedAPBSSID_;
    settings.dragging = isDraggingAPMarker_;
    settings.currentZoomScale = zoomScale();
    settings.maxImageScale = BriskenMapGeometry::maxZoomScale;
    settings.aliases = aliases_;
    walk.layout(apMarkers_, mode_ == ModeHeatmap, zone, settings, mapRect(), baseZ);
}

// Outside heat-map mode, markers answer to the pointer on predictive snapshots alone. A true
// result also means activeSnapshot_ is set, which pressOnAPMarker relies on when it dereferences
// it without a further test.
bool ORBriskenVisualizationView::isPointInAPMarker(const QPointF& view) const
{
    layOutIfDue();
    if (!activeSnapshot_ || (mode_ != ModeHeatmap && !activeSnapshot_->isPredictive()))
        return false;
    return apMarkers_.markerAtPoint(view) != nullptr;
}

// Finds the access point nearest to mapPoint and returns its radios, moving mapPoint to that
// access point's centre. On a miss the list is empty and mapPoint stays as it was, which lets
// mapPointForAPMarkerAtPoint ignore the result and use the point alone.
QList<BriskenRouterPtr> ORBriskenVisualizationView::routersForPoint(QPointF& mapPoint) const
{
    layOutIfDue();
    const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(activeSnapshot_);
    if (!planning)
        return {};
    // Marker frames and distances are in view units, so the comparison is made there and not in
    // metres.
    const QPointF view = viewPointFromPlanPoint(mapPoint);
    const ORBriskenAPMarkerLayer* marker = apMarkers_.markerAtPoint(view);
    if (!marker)
        return {};
    // Markers of one image size: the frame's own size is the square a centre must hold.
    const QSizeF side = marker->frame.size();
    QString winner;
    QPointF winnerCentre;
    double best = std::numeric_limits<double>::infinity();
    for (const QString& name : planning->allRoutersNames()) {
        const auto radios = planning->routersWithName(name);
        // An access point is placed by its first radio. Skipping those without one also guarantees
        // callers that the first radio of a returned list is not null.
        if (!radios || radios->isEmpty() || !radios->first())
            continue;
        const QPointF centre = layoutPointFromPlanPoint(radios->first()->position());
        const QRectF square(centre.x() - side.width() / 2, centre.y() - side.height() / 2, side.width(), side.height());
        if (!square.contains(view))
            continue;
        const double distance = std::hypot(centre.x() - view.x(), centre.y() - view.y());
        // Where squares overlap, the nearest centre wins. With 40 by 40 frames and centres at
        // (100, 100) and (110, 100), a click at (107, 100) lies in both squares; the distances are
        // 7 and 3, so the second is taken. On an exact tie the earlier name stays.
        if (distance < best) {
            best = distance;
            winner = name;
            winnerCentre = centre;
        }
    }
    if (winner.isNull())
        return {};
    mapPoint = planPointFromViewPoint(winnerCentre);
    return planning->routersWithName(winner).value_or(QList<BriskenRouterPtr>());
}

QPointF ORBriskenVisualizationView::mapPointForAPMarkerAtPoint(const QPointF& view) const
{
    layOutIfDue();
    QPointF point = planPointFromViewPoint(view);
    // In edit mode on a planning snapshot the point snaps to the single access point under the
    // pointer; in the other cases it snaps to the place of the whole cluster, or stays where it
    // was when nothing is hit.
    if (activeSnapshot_ && activeSnapshot_->isPredictive() && mode_ == ModeEdit) {
        routersForPoint(point);
        return point;
    }
    if (const ORBriskenAPMarkerCluster* cluster = apMarkers_.clusterAtPoint(view))
        return planPointFromViewPoint(cluster->viewPoint);
    return point;
}

// Starts a possible drag: it picks the BSSID to move and remembers where on the marker it was
// grabbed. Nothing moves until dragAPMarker. False means that no marker was taken, and the state
// of an earlier drag has been cleared either way.
bool ORBriskenVisualizationView::pressOnAPMarker(const QPointF& view)
{
    draggedAPBSSID_.clear();
    isDraggingAPMarker_ = false;
    dragStart_ = false;
    if (!isPointInAPMarker(view))
        return false;
    // A press on the badge of a clustered marker is left to the caller, so it does not begin a
    // drag.
    if (const ORBriskenAPMarkerCluster* cluster = apMarkers_.clusterAtPoint(view);
        cluster && cluster->isClustered() && apMarkers_.isPointInBadge(*cluster, view))
        return false;
    if (const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(activeSnapshot_);
        planning && mode_ == ModeEdit) {
        QPointF mapPoint = planPointFromViewPoint(view);
        const QList<BriskenRouterPtr> radios = routersForPoint(mapPoint);
        if (radios.isEmpty())
            return false;
        // The first radio stands for the access point unless another is checked; the first checked
        // one then takes its place.
        BriskenRouterPtr chosen = radios.first();
        for (const BriskenRouterPtr& radio : radios) {
            if (radio && radio->checked()) {
                chosen = radio;
                break;
            }
        }
        draggedAPBSSID_ = chosen->bssid();
        // routersForPoint has moved mapPoint to the marker's centre, so this is the offset from
        // centre to pointer. Pressed at (107, 103) on a marker centred at (100, 100), it is (7,
        // 3); a later move to (150, 150) puts the centre at (143, 147), and the marker does not
        // jump under the pointer.
        draggedAPMouseIndent_ = view - viewPointFromPlanPoint(mapPoint);
    } else {
        // Survey markers move only where the user placed them before (a manual position); the
        // estimated ones follow the measurements.
        const auto manual = activeSnapshot_->apManualPositionDictionary();
        if (!manual)
            return false;
        QStringList candidates;
        if (const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(activeSnapshot_)) {
            for (const QString& name : planning->allRoutersNames()) {
                const auto radios = planning->routersWithName(name).value_or(QList<BriskenRouterPtr>());
                BriskenRouterPtr chosen = radios.isEmpty() ? nullptr : radios.first();
                for (const BriskenRouterPtr& radio : radios)
                    if (radio && radio->checked()) {
                        chosen = radio;
                        break;
                    }
                // An empty BSSID is left out because an empty draggedAPBSSID_ stands for no drag.
                if (chosen && !chosen->bssid().isEmpty())
                    candidates << chosen->bssid();
            }
        } else {
            candidates = activeSnapshot_->selectedNetworksBSSIDs().value_or(QStringList());
        }
        const QSizeF side = ORBriskenAPMarkerImages::forMarkerType(int(display_.apMarkerType)).icon.deviceIndependentSize();
        for (const QString& bssid : candidates) {
            if (!manual->contains(bssid))
                continue;
            // Uses the same signal threshold as layoutApMarkers; a network that yields no point
            // under it cannot be grabbed.
            const auto at = activeSnapshot_->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(bssid, display_.minRSSIShowAP, 0);
            if (!at)
                continue;
            const QPointF centre = layoutPointFromPlanPoint(QPointF(at->x(), at->y()));
            const QRectF square(centre.x() - side.width() / 2, centre.y() - side.height() / 2, side.width(), side.height());
            // The first candidate whose square holds the pointer is taken, in list order, without
            // comparing distances as routersForPoint does.
            if (square.contains(view)) {
                draggedAPBSSID_ = bssid;
                draggedAPMouseIndent_ = view - centre;
                break;
            }
        }
        if (draggedAPBSSID_.isEmpty())
            return false;
    }
    // Marks that the first real move is still to come. Marker drags and direction turns share this
    // flag, and both use it to record the state before the move just once.
    dragStart_ = true;
    layout();
    return true;
}

bool ORBriskenVisualizationView::dragAPMarker(const QPointF& view)
{
    if (draggedAPBSSID_.isEmpty() || !activeSnapshot_ || !mouseDownPoint_)
        return false;
    // Movement of up to one unit on both axes still counts as a click: after a press at (50, 50),
    // (51, 49) moves nothing and (52, 50) starts the drag. True is returned because the gesture
    // belongs to the marker all the same.
    if (std::abs(view.x() - mouseDownPoint_->x()) <= 1 && std::abs(view.y() - mouseDownPoint_->y()) <= 1)
        return true;
    isDraggingAPMarker_ = true;
    // The whole drag is one undo step, recorded from where it began once it ends.
    if (dragStart_)
        dragOrigin_ = apMarkerPlaces();
    const QPointF centre = view - draggedAPMouseIndent_;
    // A centre outside the map is ignored, so the marker waits at its last accepted place until
    // the pointer brings it back inside.
    if (mapRect().contains(centre)) {
        activeSnapshot_->setAPViewPositionForNetworkWithBSSID(planPointFromViewPoint(centre), draggedAPBSSID_);
        if (delegate_)
            delegate_->apPositionChanged();
    }
    layout();
    dragStart_ = false;
    return true;
}

// Records what a drag can change: the manual positions, and on a planning snapshot the position of
// every radio that shares the dragged one's name. The radios are held by pointer and their
// positions by value, so restoring writes to the same objects.
ORBriskenVisualizationView::APMarkerPlaces ORBriskenVisualizationView::apMarkerPlaces() const
{
    APMarkerPlaces places;
    if (!activeSnapshot_)
        return places;
    places.manual = activeSnapshot_->apManualPositionDictionary();
    if (const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(activeSnapshot_)) {
        const BriskenRouterPtr dragged = planning->routerWithBSSID(draggedAPBSSID_);
        for (const BriskenRouterPtr& radio : dragged ? planning->routersWithName(dragged->name()).value_or(QList<BriskenRouterPtr>())
                                                     : QList<BriskenRouterPtr>())
            places.radios.append({ radio, radio->position() });
    }
    return places;
}

void ORBriskenVisualizationView::restoreAPMarkerPlaces(const APMarkerPlaces& places)
{
    if (!activeSnapshot_)
        return;
    for (const auto& [radio, position] : places.radios) {
        radio->setPosition(position);
        // Data built for the dragged position no longer fits once the radio is back, so it is
        // flagged for rebuilding.
        radio->setNeedRebuildData(true);
    }
    activeSnapshot_->setApManualPositionDictionary(places.manual);
    // Cleared last, after radios and manual positions are both back, so that points cached during
    // the drag do not outlive it.
    activeSnapshot_->clearPointsCache();
}

// Returns true whenever a marker was held, even if it had not moved. Places are restored and the
// delegate told only after a real move; a plain press just drops its state.
bool ORBriskenVisualizationView::cancelAPMarkerDrag()
{
    if (draggedAPBSSID_.isEmpty())
        return false;
    const bool moved = isDraggingAPMarker_ && dragOrigin_;
    if (moved)
        restoreAPMarkerPlaces(*dragOrigin_);
    // The button is still held: the rest of the gesture moves nothing.
    draggedAPBSSID_.clear();
    isDraggingAPMarker_ = false;
    dragStart_ = false;
    dragOrigin_.reset();
    if (moved && delegate_)
        delegate_->apPositionChanged();
    layout();
    return true;
}

bool ORBriskenVisualizationView::pressOnDirectionHandle(const QPointF& view)
{
    if (!activeSnapshot_ || !activeSnapshot_->isPredictive())
        return false;
    const ORBriskenAPDirectionHandle* handle = apMarkers_.directionHandleAtPoint(view);
    if (!handle)
        return false;
    // The name is kept rather than the handle, since the handle belongs to apMarkers_, which the
    // layout below may refill. The name also lets each move look the radios up afresh.
    nameForRouterChangeDirection_ = handle->name;
    directionTurned_ = false;
    dragStart_ = true;
    layout();
    return true;
}

bool ORBriskenVisualizationView::dragDirectionHandle(const QPointF& view)
{
    if (nameForRouterChangeDirection_.isEmpty())
        return false;
    const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(activeSnapshot_);
    const QList<BriskenRouterPtr> radios =
        planning ? planning->routersWithName(nameForRouterChangeDirection_).value_or(QList<BriskenRouterPtr>()) : QList<BriskenRouterPtr>();
    if (radios.isEmpty() || !radios.first()) {
        // The access point went (an undo, a delete) while its handle was held.
        nameForRouterChangeDirection_.clear();
        return false;
    }
    // The whole turn is one undo step: the state before its first move.
    if (dragStart_)
        planning->addUndoState();
    dragStart_ = false;
    // Measured from the access point's centre to the pointer, so the angle follows the pointer
    // itself and no grab offset is needed. All radios of that name get the same angle.
    const double angle = directionAngle(layoutPointFromPlanPoint(radios.first()->position()), view);
    // The undo state holds copies: the radios turned are the snapshot's own, looked up again.
    for (const BriskenRouterPtr& radio : planning->routersWithName(nameForRouterChangeDirection_).value_or(radios))
        if (radio) {
            radio->setDirectionAngle(angle);
            // Its outlines were predicted for the old direction.
            radio->setNeedRebuildData(true);
        }
    directionTurned_ = true;
    if (delegate_)
        delegate_->apPositionChanged();
    planning->clearPointsCache();
    layout();
    return true;
}

bool ORBriskenVisualizationView::releaseDirectionHandle()
{
    if (nameForRouterChangeDirection_.isEmpty())
        return false;
    // Copied before the reset, so the held state is already gone when the delegate is called. A
    // handle pressed and released without a move returns true but triggers no rebuild.
    const bool turned = directionTurned_;
    nameForRouterChangeDirection_.clear();
    directionTurned_ = false;
    dragStart_ = false;
    // A turned antenna changes the project and the prediction as a moved marker does: the heat
    // map on screen or the preview is made again.
    if (turned && delegate_) {
        delegate_->apPositionChanged();
        delegate_->routersChanged();
    }
    layout();
    return true;
}

void ORBriskenVisualizationView::keyPressEvent(QKeyEvent* event)
{
    // Keys and pointer events act on the markers and layers as they are drawn.
    layOutIfDue();
    // The active tool sees the key first; what it declines goes on to the base view.
    if (activeTool().key(*event)) {
        event->accept();
        return;
    }
    ORBriskenZoneView::keyPressEvent(event);
}

void ORBriskenVisualizationView::resizeEvent(QResizeEvent* event)
{
    ORBriskenZoneView::resizeEvent(event);
    // The line spans the new width at the progress it last showed.
    if (!progressLayer_.hidden)
        applyProgress();
}

bool ORBriskenVisualizationView::viewportEvent(QEvent* event)
{
    // What is painted, pointed at or asked about is the layout of the state as it is now; the
    // viewport's other events (shown, resized, polished while an open builds the page) are not
    // worth a layout of their own.
    switch (event->type()) {
    // Painting, tooltip and drag-and-drop events are listed by name because Qt does not count them
    // as input events, so the isInputEvent() test below would miss them.
    case QEvent::Paint:
    case QEvent::ToolTip:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        layOutIfDue();
        break;
    default:
        if (event->isInputEvent())
            layOutIfDue();
        break;
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto zone = activeZone();
        // The help position is relative to the viewport and is converted to view coordinates, in
        // which the markers are laid out. Without a zone the text is empty and a tooltip still
        // showing is hidden.
        const QString text = zone ? apMarkers_.toolTipAtPoint(viewPointFromViewport(QPointF(help->pos())), zone->height(), isMetrics())
                                  : QString();
        if (!text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text, viewport());
            help->accept();
            return true;
        }
        QToolTip::hideText();
    }
    return ORBriskenZoneView::viewportEvent(event);
}
