#include "BriskenCanvasClickDispatch.h"

#include "model/BriskenMeasurementRecorder.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"

#include <QDateTime>

BriskenCanvasClickDispatch::BriskenCanvasClickDispatch(Actions actions)
    : actions_(std::move(actions))
{
}

bool BriskenCanvasClickDispatch::isPlanning(const State& state)
{
    return state.snapshot && state.snapshot->isPredictive();
}

bool BriskenCanvasClickDispatch::measureClick(const State& state, QPointF point)
{
    if (actions_.makeFirstResponder)
        actions_.makeFirstResponder();
    if (!state.snapshot || isPlanning(state))
        return false;
    return scanOnPoint(state, point);
}

bool BriskenCanvasClickDispatch::inspectClick(const State& state, QPointF point, bool hitInMarker)
{
    if (actions_.makeFirstResponder)
        actions_.makeFirstResponder();
    // A click beside an open popover only closes it; the next click asks again.
    if (state.isInfoPopoverShown) {
        if (actions_.closeInfoPopover)
            actions_.closeInfoPopover();
    } else if (hitInMarker) {
        if (actions_.showAPsInfoOnPoint)
            actions_.showAPsInfoOnPoint(point);
    } else if (actions_.showNetworksInfoForPoint) {
        actions_.showNetworksInfoForPoint(point);
    }
    return true;
}

bool BriskenCanvasClickDispatch::placementClick()
{
    if (actions_.makeFirstResponder)
        actions_.makeFirstResponder();
    return false;
}

bool BriskenCanvasClickDispatch::scanOnPoint(const State& state, QPointF point)
{
    // A second click while measuring, or while a point is carried, must not start a second
    // measurement; it is swallowed.
    if (state.isScanning || state.isRelocatingPoint)
        return true;
    if (!state.snapshot)
        return false;
    scanPoint_ = point;
    // On an existing point the click belongs to that point's menu; no second point is stacked.
    const auto zone = state.snapshot->parentZone();
    if (BriskenMeasurementRecorder::isTooCloseToExistingPoint(*state.snapshot, point, zone ? zone->scale() : 0.0))
        return false;
    if (actions_.measureAtPoint)
        actions_.measureAtPoint(point);
    return true;
}

void BriskenCanvasClickDispatch::apPositionChanged(const State& state, const QString& draggedBSSID)
{
    // A marker being dragged (or a direction handle turned) changes the project once, when it is
    // let go, after the gesture's undo step is recorded: the change is then known to be one undo
    // can take back.
    if (draggedBSSID.isEmpty() && !state.isTurningDirection && actions_.markChanged)
        actions_.markChanged();
    if (!draggedBSSID.isEmpty()) {
        if (actions_.selectAccessPoint)
            actions_.selectAccessPoint(draggedBSSID);
        if (state.heatmapMakerExists && isPlanning(state) && actions_.cancelBuildingHeatmap)
            actions_.cancelBuildingHeatmap();
    }
    if (isPlanning(state) && state.canvasMode == BriskenCanvasMode::Editing && state.showPreviewHeatmap && actions_.updatePreviewHeatmap)
        actions_.updatePreviewHeatmap();
    if (actions_.updateUndoRedoButtons)
        actions_.updateUndoRedoButtons();
}

void BriskenCanvasClickDispatch::routersChanged(const State& state)
{
    if (state.snapshot)
        state.snapshot->setTimeModified(QDateTime::currentDateTime());
    if (isPlanning(state)) {
        if (state.canvasMode == BriskenCanvasMode::Heatmap) {
            if (actions_.rebuildVisualization)
                actions_.rebuildVisualization();
            if (!state.snapshot->canCalculate() && actions_.setCanvasMode)
                actions_.setCanvasMode(BriskenCanvasMode::Editing);
        } else if (state.canvasMode == BriskenCanvasMode::Editing && actions_.updatePreviewHeatmap) {
            actions_.updatePreviewHeatmap();
        }
    }
    if (actions_.refreshAfterRoutersChanged)
        actions_.refreshAfterRoutersChanged();
}
