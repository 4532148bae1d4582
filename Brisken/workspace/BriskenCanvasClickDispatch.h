#pragma once

#include "BriskenWorkspaceModes.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

class BriskenSurveyZoneSnapshot;

// What a click of the canvas's tools and a dragged access-point marker do in the workspace, as
// plain rules over the workspace's state and a set of actions the view provides. All calls on
// the GUI thread.
//
// A click answers whether it was handled; a click that is not handled (false) lets the canvas
// open its context menu at that place: the access-point menu on a planning snapshot, the point
// menu on an existing measurement point.
class BriskenCanvasClickDispatch {
public:
    // The workspace at the time of the event.
    struct State {
        BriskenCanvasMode canvasMode = BriskenCanvasMode::Editing;
        std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot; // the active snapshot, or none
        bool isScanning = false; // a measurement runs
        bool isRelocatingPoint = false; // the canvas is moving a measurement point
        bool isInfoPopoverShown = false;
        bool showPreviewHeatmap = false; // the canvas's preview switch
        bool heatmapMakerExists = false; // a heat map of the snapshot is being made or kept
        bool isTurningDirection = false; // an access point's direction handle is held
    };

    // The view's answers; an empty one is skipped.
    struct Actions {
        std::function<void()> makeFirstResponder;
        std::function<void()> closeInfoPopover;
        // Heat-map mode: the access points of a hit marker, or the networks heard at the point.
        std::function<void(QPointF mapPoint)> showAPsInfoOnPoint;
        std::function<void(QPointF mapPoint)> showNetworksInfoForPoint;
        // Measures at the point (map-image pixels), which scanPoint() also holds.
        std::function<void(QPointF mapPoint)> measureAtPoint;
        // A dragged marker: the project is changed, the access point selected in the lists.
        std::function<void()> markChanged;
        std::function<void(const QString& bssid)> selectAccessPoint;
        // Stops a planning heat map being made: the radios it reads are moving.
        std::function<void()> cancelBuildingHeatmap;
        std::function<void()> updatePreviewHeatmap;
        std::function<void()> updateUndoRedoButtons;
        // Planned radios changed in heat-map mode: the heat map is made again, and the canvas
        // goes back to editing mode when the plan can no longer be predicted.
        std::function<void()> rebuildVisualization;
        std::function<void(BriskenCanvasMode mode)> setCanvasMode;
        // After any change of planned radios: the zone items, the undo buttons, the network
        // groups and the values under the cursor refreshed, then the canvas laid out.
        std::function<void()> refreshAfterRoutersChanged;
    };

    explicit BriskenCanvasClickDispatch(Actions actions);

    // A click of each canvas tool at a map-image point (all take the keyboard focus first):
    // measuring, on a survey snapshot in editing mode, measures unless the click falls on a
    // measured point (its menu opens then);
    bool measureClick(const State& state, QPointF point);
    // inspecting the heat map shows what is known at the point, or of the access points of a hit
    // marker, and a click beside an open pop-up only closes it;
    bool inspectClick(const State& state, QPointF point, bool hitInMarker);
    // placing access points leaves every click to the canvas's own menu (add, edit, copy, paste).
    bool placementClick();
    // A measurement at a map-image point, from a click or the canvas menu: true when the click
    // was consumed (a measurement started, or one already runs).
    bool scanOnPoint(const State& state, QPointF point);
    // A marker drag step (the canvas reports each one); `draggedBSSID` is empty when no marker
    // is being dragged.
    void apPositionChanged(const State& state, const QString& draggedBSSID);

    // The planned radios of the active snapshot changed (a finished marker drag, an edit, undo
    // or redo): the snapshot is stamped modified, then the heat map or the preview follows.
    void routersChanged(const State& state);

    // Where the last measurement was asked for, in map-image pixels.
    QPointF scanPoint() const { return scanPoint_; }

private:
    static bool isPlanning(const State& state);

    Actions actions_;
    QPointF scanPoint_;
};
