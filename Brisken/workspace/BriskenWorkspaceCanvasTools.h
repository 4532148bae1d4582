#pragma once

#include "BriskenCanvasClickDispatch.h"
#include "BriskenWorkspaceModes.h"
#include "heatmapviews/BriskenCanvasTools.h"

#include <functional>

class BriskenWorkspaceCanvas;

// The workspace's tools on its canvas. Each answers a click by the rule of its own (the click
// dispatch) over the workspace's state at that moment; the gestures on markers and handles are
// the plan pointer's.
class BriskenWorkspaceCanvasTools {
public:
    using StateSource = std::function<BriskenCanvasClickDispatch::State()>;
    // Delete, duplicate, undo and redo of planned access points while the canvas has the focus.
    using AccessPointKeys = std::function<bool(QKeyEvent& event)>;

    BriskenWorkspaceCanvasTools(BriskenWorkspaceCanvas& canvas, BriskenCanvasClickDispatch& dispatch, StateSource state,
                                AccessPointKeys accessPointKeys);
    ~BriskenWorkspaceCanvasTools();

    BriskenCanvasTool& toolFor(BriskenCanvasToolKind kind);

private:
    class Measure;
    class Inspect;
    class Placement;

    BriskenWorkspaceCanvas& canvas_;
    std::unique_ptr<Measure> measure_;
    std::unique_ptr<Inspect> inspect_;
    std::unique_ptr<Placement> placement_;
};
