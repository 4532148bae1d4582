#pragma once

#include "BriskenPreviewJobRunner.h"
#include "BriskenPreviewPlan.h"
#include "BriskenWorkspaceModes.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class BriskenSurveyZone;
class BriskenSurveyZoneSnapshot;
class ORRouterModels;
class ORWallMaterials;

// The live coverage preview of planned access points: while the user edits a planning snapshot
// in editing mode, the outlines of the planned radios at the preview's signal levels are
// predicted in the background and drawn over the plan.
//
// Call updatePreviewHeatmap() (GUI thread) after every change that can move the outlines: a
// marker drag step, a change of the radios or walls, a mode, level or snapshot switch, the
// preview switch, the palette. Each call cancels the calculation before it, so a drag keeps one
// calculation running and one waiting. The calculation works on copies of the plan and the
// radios, and on its own hold of the catalogues (which never change once made); the live radios
// get their new outlines on the GUI thread, and only from the newest request, just before
// `previewReady`.
//
// The canvas reads the outlines from the radios (`isolines`) when it rebuilds its layers.
class BriskenLivePreview {
public:
    struct Handlers {
        // Shows or hides the preview controls; always called later from the GUI event loop.
        std::function<void(bool visible)> setPreviewControlsVisible;
        // The canvas's heat-map layers rebuilt and laid out again (no preview to draw, or the
        // old one to drop).
        std::function<void()> redrawCanvas;
        // The newest request's outlines are on the live radios: rebuild the canvas's layers.
        std::function<void()> previewReady;
    };

    // What the workspace shows at the time of the call.
    struct State {
        BriskenCanvasMode canvasMode = BriskenCanvasMode::Editing;
        bool showPreviewHeatmap = false; // the canvas's preview switch
        std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot; // the active snapshot
        bool isPlanningProject = false;
        std::shared_ptr<ORWallMaterials> wallMaterials;
        std::shared_ptr<ORRouterModels> routerModels;
    };

    enum class Outcome {
        NotPlanningEditing, // heat-map mode, a survey snapshot or none: preview hidden
        CannotCalculate, // no radio to predict, or a level not aligned: preview hidden
        PreviewOff, // controls shown, nothing calculated
        Started, // a calculation is on its way
    };

    explicit BriskenLivePreview(Handlers handlers);
    // Cancels the calculation and waits for it to stop.
    ~BriskenLivePreview();
    BriskenLivePreview(const BriskenLivePreview&) = delete;
    BriskenLivePreview& operator=(const BriskenLivePreview&) = delete;

    Outcome updatePreviewHeatmap(const State& state);
    // Stops the running calculation and drops its result.
    void cancel();

    // Nothing calculating, waiting or on its way to the GUI thread (outlines, control changes,
    // redraws).
    bool isIdle() const;
    // Plans copied so far: a new copy is made only when walls, slabs, levels or the material
    // catalogue changed since the last request.
    int planCopiesMade() const { return planCopies_; }
    const BriskenPreviewJobRunner& runner() const { return runner_; }

private:
    void deliver(quint64 generation, const std::weak_ptr<BriskenSurveyZone>& level,
                 QList<BriskenPreviewPlan::Radio> radios);

    Handlers handlers_;
    // Posts to the GUI thread; what it still holds is dropped with it.
    QObject context_;
    std::shared_ptr<BriskenPreviewPlan> plan_;
    // The level the live radios' outlines were calculated for, looking at it.
    std::weak_ptr<BriskenSurveyZone> outlinesLevel_;
    int planCopies_ = 0;
    std::atomic<int> deliveries_ { 0 };
    // Last member: stopped and joined first, while everything a job reaches still exists.
    BriskenPreviewJobRunner runner_;
};
