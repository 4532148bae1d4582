#include "BriskenWorkspaceCanvasTools.h"

#include "BriskenWorkspaceCanvas.h"

#include <QKeyEvent>

// A click on a survey in editing mode measures there.
class BriskenWorkspaceCanvasTools::Measure : public BriskenPlanPointerTool {
public:
    Measure(BriskenWorkspaceCanvas& canvas, BriskenCanvasClickDispatch& dispatch, StateSource state)
        : BriskenPlanPointerTool(canvas)
        , dispatch_(dispatch)
        , state_(std::move(state))
    {
    }

protected:
    bool clicked(const QPointF& mapPoint, bool) override { return dispatch_.measureClick(state_(), mapPoint); }

private:
    BriskenCanvasClickDispatch& dispatch_;
    StateSource state_;
};

// A click on a heat map shows what is known there.
class BriskenWorkspaceCanvasTools::Inspect : public BriskenPlanPointerTool {
public:
    Inspect(BriskenWorkspaceCanvas& canvas, BriskenCanvasClickDispatch& dispatch, StateSource state, AccessPointKeys keys)
        : BriskenPlanPointerTool(canvas)
        , workspaceCanvas_(canvas)
        , dispatch_(dispatch)
        , state_(std::move(state))
        , keys_(std::move(keys))
    {
    }

    // A plan's heat map still takes its undo and redo keys.
    bool key(QKeyEvent& event) override { return (keys_ && keys_(event)) || BriskenPlanPointerTool::key(event); }

protected:
    bool clicked(const QPointF& mapPoint, bool) override
    {
        // The marker drawn under the point, as the canvas last laid it out.
        return dispatch_.inspectClick(state_(), mapPoint, workspaceCanvas_.isAPMarkerAtPlanPoint(mapPoint));
    }

private:
    BriskenWorkspaceCanvas& workspaceCanvas_;
    BriskenCanvasClickDispatch& dispatch_;
    StateSource state_;
    AccessPointKeys keys_;
};

// Planned access points: markers are dragged and turned, a click opens the access-point menu.
class BriskenWorkspaceCanvasTools::Placement : public BriskenPlanPointerTool {
public:
    Placement(BriskenWorkspaceCanvas& canvas, BriskenCanvasClickDispatch& dispatch, AccessPointKeys keys)
        : BriskenPlanPointerTool(canvas)
        , dispatch_(dispatch)
        , keys_(std::move(keys))
    {
    }

    bool key(QKeyEvent& event) override { return (keys_ && keys_(event)) || BriskenPlanPointerTool::key(event); }

protected:
    bool clicked(const QPointF&, bool) override { return dispatch_.placementClick(); }

private:
    BriskenCanvasClickDispatch& dispatch_;
    AccessPointKeys keys_;
};

BriskenWorkspaceCanvasTools::BriskenWorkspaceCanvasTools(BriskenWorkspaceCanvas& canvas, BriskenCanvasClickDispatch& dispatch,
                                                         StateSource state, AccessPointKeys accessPointKeys)
    : canvas_(canvas)
    , measure_(std::make_unique<Measure>(canvas, dispatch, state))
    , inspect_(std::make_unique<Inspect>(canvas, dispatch, state, accessPointKeys))
    , placement_(std::make_unique<Placement>(canvas, dispatch, accessPointKeys))
{
}

BriskenWorkspaceCanvasTools::~BriskenWorkspaceCanvasTools()
{
    // The canvas outlives its owner's members: it goes back to a tool of its own.
    canvas_.setActiveTool(nullptr);
}

BriskenCanvasTool& BriskenWorkspaceCanvasTools::toolFor(BriskenCanvasToolKind kind)
{
    switch (kind) {
    case BriskenCanvasToolKind::Inspect: return *inspect_;
    case BriskenCanvasToolKind::Placement: return *placement_;
    case BriskenCanvasToolKind::ShapeEditing: return canvas_.shapeEditTool();
    case BriskenCanvasToolKind::CutoutEditing: return canvas_.cutoutEditTool();
    case BriskenCanvasToolKind::Measure: break;
    }
    return *measure_;
}
