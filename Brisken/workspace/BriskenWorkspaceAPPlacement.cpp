/*
 * Connects the canvas's access-point requests, keys and edit commands to the editing object.
 * Requests that change the plan first call sync(), which loads the document's current project,
 * zone and snapshot into the editing object. The editing object reports back through the hooks set
 * in the constructor, and changed routers go on to the click dispatch and a new canvas layout.
 * Undo and redo go through the footer's buttons, so keys, commands and mouse clicks share one
 * path.
 */
#include "BriskenWorkspaceAPPlacement.h"

#include "BriskenCanvasClickDispatch.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyZone.h"
#include "BriskenWorkspaceCanvas.h"
#include "BriskenWorkspaceDocument.h"
#include "BriskenWorkspaceHost.h"
#include "BriskenZoneInfoPanel.h"
#include "planning/ORPlanningRouterWindow.h"
#include "values/WSPointWithValue.h"

#include <QCursor>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace BPA = BriskenPlannedAccessPoints;

namespace {

// Collects a new state for each dispatch call, because the mode, the snapshot and a running drag
// can change between two events.
BriskenCanvasClickDispatch::State dispatchStateOf(BriskenWorkspaceHost& view)
{
    BriskenCanvasClickDispatch::State state;
    auto* canvas = view.canvas();
    state.canvasMode = BriskenCanvasMode(canvas->visualizationViewMode());
    state.snapshot = view.document().activeSnapshot();
    state.isScanning = view.document().isMeasuring();
    state.isRelocatingPoint = canvas->isRelocatingPoint();
    state.showPreviewHeatmap = canvas->showPreviewHeatmap();
    state.heatmapMakerExists = canvas->ownMaker() != nullptr;
    // A router name is set on the canvas while its direction is being turned, so a non-empty name
    // serves as the flag.
    state.isTurningDirection = !canvas->nameForRouterChangeDirection().isEmpty();
    return state;
}

} // namespace

// The hooks are built while `editing_` is being initialised. They capture only `this` and use
// `view_`, which is declared before `editing_` and so is already set. Moving `view_` below
// `editing_` in the class would break that order.
BriskenWorkspaceAPPlacement::BriskenWorkspaceAPPlacement(BriskenWorkspaceHost& view)
    : QObject(&view.workspaceWidget())
    , view_(view)
    , editing_([this] {
        BriskenPlannedAccessPointsEditing::Hooks hooks;
        hooks.saveUndoState = [this] {
            if (const auto snapshot = view_.document().activeSnapshot()) {
                snapshot->addUndoState();
                view_.document().editStateChanged();
            }
        };
        hooks.cancelHeatMapBuild = [this] {
            if (const auto maker = view_.canvas()->ownMaker())
                maker->cancelBuildingHeatmap();
        };
        hooks.markProjectChanged = [this] { view_.document().setIsSurveyHasChanges(true); };
        hooks.routersChanged = [this] { routersChanged(); };
        // After the current event, as the list that shows the radios has caught up by then.
        hooks.selectAccessPoint = [this](const QString& bssid) {
            // The BSSID is captured by value because the hook's reference may be gone when the
            // timer fires. With `this` as context, the call is dropped if this object is destroyed
            // first.
            QTimer::singleShot(0, this, [this, bssid] { view_.canvas()->setHighlightedBSSID(bssid); });
        };
        hooks.logEvent = [this](const QString& event, const QVariantMap& parameters) { view_.logAnalyticsEvent(event, parameters); };
        // A confirmed editor may have put an access point above the level's ceiling: the level's
        // panel shows its values again.
        hooks.updateZoneInfo = [this] {
            if (showZoneInfo)
                showZoneInfo();
        };
        // The popover of a deleted access point would describe radios that are gone.
        hooks.closeInfoPopup = [this] {
            if (closeInfoPopover)
                closeInfoPopover();
        };
        return hooks;
    }())
{
    auto* canvas = view_.canvas();
    // Kept in a QPointer, which becomes null when the canvas is destroyed, so the destructor can
    // tell whether there is still a delegate to clear.
    canvas_ = canvas;
    canvas->accessPointDelegate = this;
    // Undo and redo put other radios on the plan: the preview or heat map follows them. (The
    // footer's own handler has run by then.)
    for (QToolButton* button : {view_.widgets().scanUndoButton, view_.widgets().scanRedoButton}) {
        connect(button, &QToolButton::clicked, this, [this] {
            if (isPlanningSnapshotShown())
                routersChanged();
        });
    }
}

BriskenWorkspaceAPPlacement::~BriskenWorkspaceAPPlacement()
{
    // Gone with the view's children already, or left without its hooks into this object.
    if (BriskenWorkspaceCanvas* canvas = canvas_)
        canvas->accessPointDelegate = nullptr;
}

bool BriskenWorkspaceAPPlacement::isPlanningSnapshotShown() const
{
    const auto snapshot = view_.document().activeSnapshot();
    // The document and the canvas must hold the same snapshot. If they differ, marker actions
    // would read one snapshot's selection and change another.
    return snapshot && snapshot->isPredictive() && view_.canvas()->activeSnapshot() == snapshot;
}

bool BriskenWorkspaceAPPlacement::sync()
{
    // All three pointers are overwritten on each call. The casts give null for a survey's project
    // or snapshot, so nothing from an earlier planning snapshot stays behind.
    editing_.project = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(view_.document().project());
    editing_.zone = view_.document().activeZone();
    editing_.snapshot = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(view_.document().activeSnapshot());
    return editing_.snapshot != nullptr;
}

void BriskenWorkspaceAPPlacement::editRouters(const QList<BriskenRouterPtr>& routers, const QPointF& mapPoint)
{
    // Opening the editor also needs a predictive project, which sync() fills in but does not
    // report in its result.
    if (!sync() || !editing_.project)
        return;
    auto* canvas = view_.canvas();
    // The editor may be null, and then no signal is sent. `editor_` is a QPointer, so it clears
    // itself once the window is destroyed.
    editor_ = editing_.editRouters(&view_.workspaceWidget(), routers, mapPoint, canvas->pixelsPerMeter(), canvas->isMetrics());
    if (editor_)
        Q_EMIT editorOpened(editor_);
}

QPointF BriskenWorkspaceAPPlacement::freePlaceNear(const QPointF& viewPoint) const
{
    // A new access point must not hide one that is already there: while a marker would lie under
    // the new one, step down and right past it, staying in the visible part of the map.
    const auto& markers = view_.canvas()->apMarkers().markers();
    auto* canvas = view_.canvas();
    // Scroll offset plus viewport size gives the visible part in view coordinates, the same system
    // the marker frames are compared in.
    const QRectF visible(canvas->scrollOffset(), QSizeF(canvas->viewport()->size()));
    QPointF at = viewPoint;
    // A step goes right and down past the covering marker, and later steps only go further, so one
    // marker cannot cover the point twice. With two markers there are at most two moves, and the
    // third pass finds a free place.
    for (size_t step = 0; step <= markers.size(); ++step) {
        // Treats the new marker as the same size as the old one: they overlap when the centres are
        // less than one width and one height apart. For a 40 by 30 marker, a distance of (39, 29)
        // is covered and (40, 0) is free.
        const auto covered = std::find_if(markers.begin(), markers.end(), [&at](const ORBriskenAPMarkerLayer& marker) {
            const QPointF apart = at - marker.frame.center();
            return std::abs(apart.x()) < marker.frame.width() && std::abs(apart.y()) < marker.frame.height();
        });
        if (covered == markers.end())
            return at;
        // A quarter of a marker to spare, so that the two never touch.
        const QPointF next = covered->frame.center() + QPointF(covered->frame.width(), covered->frame.height()) * 1.25;
        // A 40 by 30 marker centred at (100, 100) sends the point to (150, 137.5). If that is out
        // of sight the search ends at the last visible place, even though a marker still overlaps
        // it.
        if (!visible.contains(next))
            return at;
        at = next;
    }
    return at;
}

void BriskenWorkspaceAPPlacement::addAccessPointAtVisibleCentre()
{
    auto* canvas = view_.canvas();
    // With a scroll offset of (200, 100) and an 800 by 600 viewport, the centre is (600, 400) in
    // view coordinates.
    const QPointF centre = canvas->scrollOffset() + QPointF(canvas->viewport()->width(), canvas->viewport()->height()) / 2;
    // The empty list stands for a new access point. The free place is searched in view
    // coordinates, where markers have their drawn size, and converted to a plan point only
    // afterwards.
    editRouters({}, canvas->planPointFromViewPoint(freePlaceNear(centre)));
}

void BriskenWorkspaceAPPlacement::addRoutersToPasteboard(const QList<BriskenRouterPtr>& routers)
{
    // An empty selection leaves the clipboard's earlier contents in place.
    if (!routers.isEmpty())
        editing_.copyToClipboard(routers);
}

void BriskenWorkspaceAPPlacement::removeRouters(const QList<BriskenRouterPtr>& routers)
{
    if (sync())
        editing_.removeRoutersWithUndo(routers);
}

void BriskenWorkspaceAPPlacement::addRoutersCopy(const QList<BriskenRouterPtr>& routers, const QPointF& position)
{
    if (sync())
        editing_.addRoutersCopy(routers, position);
}

QList<BriskenRouterPtr> BriskenWorkspaceAPPlacement::routersFromPasteboard()
{
    // Needs no sync(), unlike the requests that change the plan.
    return editing_.routersFromClipboard();
}

void BriskenWorkspaceAPPlacement::selectAPWithBSSID(const QString& bssid)
{
    view_.canvas()->setHighlightedBSSID(bssid);
}

void BriskenWorkspaceAPPlacement::apPositionChanged()
{
    view_.clickDispatch().apPositionChanged(dispatchStateOf(view_), view_.canvas()->draggedAPBSSID());
}

void BriskenWorkspaceAPPlacement::routersChanged()
{
    // The dispatch reacts first, then the canvas is laid out again to match the changed routers.
    view_.clickDispatch().routersChanged(dispatchStateOf(view_));
    view_.canvas()->layout();
}

QPointF BriskenWorkspaceAPPlacement::pastePosition() const
{
    auto* canvas = view_.canvas();
    const QPointF inViewport = canvas->viewport()->mapFromGlobal(QCursor::pos());
    const auto snapshot = view_.document().activeSnapshot();
    // (-1, -1) marks a position outside the zone. It is returned without a snapshot, with the
    // pointer off the viewport, or when the point has no data position.
    if (!snapshot || !canvas->viewport()->rect().contains(inViewport.toPoint()))
        return QPointF(-1, -1);
    // The pointer goes from screen to viewport, then to view, plan and finally data coordinates.
    // Leaving out the view step would lose the scroll offset.
    const QPointF mapPoint = canvas->planPointFromViewPoint(canvas->viewPointFromViewport(inViewport));
    const auto place = snapshot->dataPointFromViewPoint(mapPoint);
    return place ? QPointF(place->x(), place->y()) : QPointF(-1, -1);
}

// True means the key is used up; false leaves it to the caller. The planning check comes before
// sync(), so `editing_.snapshot` is set for everything below.
bool BriskenWorkspaceAPPlacement::handleKey(QKeyEvent* event)
{
    if (!isPlanningSnapshotShown() || !sync())
        return false;
    auto* canvas = view_.canvas();
    // Esc and Undo during a marker drag put the marker back and end the drag.
    const bool undoKey = event->key() == Qt::Key_Z && event->modifiers() == Qt::ControlModifier;
    // The drag is cancelled only for these keys, as the call is the last operand. If it returns
    // false the key goes on to the normal handling, so Ctrl+Z can still become an undo.
    if ((event->key() == Qt::Key_Escape || undoKey) && canvas->cancelAPMarkerDrag()) {
        view_.document().editStateChanged();
        return true;
    }
    BPA::KeyState state;
    state.planning = true;
    state.heatMapMode = canvas->visualizationViewMode() == ORBriskenVisualizationView::ModeHeatmap;
    state.dragging = canvas->isDraggingAPMarker();
    state.shapeTool = int(canvas->shapeInstrument());
    state.accessPointSelected = !BPA::selectedRouters(*editing_.snapshot, canvas->highlightedBSSID()).isEmpty();
    switch (editing_.handleKey(state, event->key(), event->modifiers(), canvas->highlightedBSSID())) {
    case BPA::KeyAction::None:
        return false;
    case BPA::KeyAction::Undo:
        // Clicking the button runs the footer's handler and also the one connected in the
        // constructor, which refreshes the heat map. A disabled button ignores click(), but the
        // key still counts as used.
        view_.widgets().scanUndoButton->click();
        return true;
    case BPA::KeyAction::Redo:
        view_.widgets().scanRedoButton->click();
        return true;
    default:
        // Only undo and redo need a button from here; for other actions the key is simply reported
        // as used.
        return true;
    }
}

bool BriskenWorkspaceAPPlacement::canPerformEditCommand(BriskenEditCommand command)
{
    // Undo and redo are the footer's, for survey and planning snapshots alike.
    if (command == BriskenEditCommand::Undo)
        return !view_.document().isMeasuring() && view_.widgets().scanUndoButton->isEnabled();
    if (command == BriskenEditCommand::Redo)
        return view_.widgets().scanRedoButton->isEnabled();
    // The remaining commands need a planning snapshot on screen and no marker drag in progress. A
    // successful sync() also makes the dereference below valid.
    if (!isPlanningSnapshotShown() || !sync() || view_.canvas()->isDraggingAPMarker())
        return false;
    const bool selected = !BPA::selectedRouters(*editing_.snapshot, view_.canvas()->highlightedBSSID()).isEmpty();
    switch (command) {
    case BriskenEditCommand::Cut:
    case BriskenEditCommand::Copy:
    case BriskenEditCommand::Delete:
        return selected;
    case BriskenEditCommand::Paste:
        // The clipboard is read on each query, so the answer follows its current contents.
        return !editing_.routersFromClipboard().isEmpty();
    default:
        return false;
    }
}

void BriskenWorkspaceAPPlacement::performEditCommand(BriskenEditCommand command)
{
    // More than a repeated check: for cut, copy, paste and delete its sync() call points the
    // editing at the current snapshot, which the Delete case dereferences.
    if (!canPerformEditCommand(command))
        return;
    const QString highlighted = view_.canvas()->highlightedBSSID();
    switch (command) {
    case BriskenEditCommand::Undo:
        view_.widgets().scanUndoButton->click();
        break;
    case BriskenEditCommand::Redo:
        view_.widgets().scanRedoButton->click();
        break;
    case BriskenEditCommand::Copy:
        editing_.copySelection(highlighted);
        break;
    case BriskenEditCommand::Cut:
        editing_.cutSelection(highlighted);
        break;
    case BriskenEditCommand::Delete:
        editing_.removeRoutersWithUndo(BPA::selectedRouters(*editing_.snapshot, highlighted));
        break;
    case BriskenEditCommand::Paste:
        editing_.paste(pastePosition());
        break;
    default:
        break;
    }
}
