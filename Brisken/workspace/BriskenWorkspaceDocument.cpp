#include "BriskenWorkspaceDocument.h"

BriskenWorkspaceDocument::BriskenWorkspaceDocument(QObject* parent)
    : QObject(parent)
{
}

void BriskenWorkspaceDocument::bindProject(const std::shared_ptr<BriskenSurveyProjectData>& project)
{
    if (project != navigation_.projectData())
        mode_ = BriskenCanvasMode::Editing;
    navigation_.setProjectData(project);
    setSlabSelected(false);
    Q_EMIT placeChanged();
    updateCanvasTool();
}

BriskenSurveyNavigation::ZoneSelection BriskenWorkspaceDocument::selectZone(const QString& name)
{
    const auto outcome = navigation_.selectZoneWithName(name);
    if (outcome == BriskenSurveyNavigation::ZoneSelection::Activated || outcome == BriskenSurveyNavigation::ZoneSelection::Cleared) {
        setSlabSelected(false);
        Q_EMIT placeChanged();
        updateCanvasTool();
    }
    return outcome;
}

bool BriskenWorkspaceDocument::selectSnapshot(const QString& name)
{
    if (!navigation_.selectSnapshotWithName(name))
        return false;
    Q_EMIT placeChanged();
    updateCanvasTool();
    return true;
}

void BriskenWorkspaceDocument::setSlabSelected(bool selected)
{
    selected = selected && activeZone() && activeZone()->floor();
    if (slabSelected_ == selected)
        return;
    slabSelected_ = selected;
    Q_EMIT slabSelectionChanged(selected);
}

void BriskenWorkspaceDocument::setMode(BriskenCanvasMode mode)
{
    if (mode_ == mode)
        return;
    mode_ = mode;
    Q_EMIT modeChanged(mode);
    updateCanvasTool();
}

BriskenCanvasToolKind BriskenWorkspaceDocument::canvasTool() const
{
    // A shape being edited takes the pointer whatever the mode: its header replaces the toolbar's.
    if (shapeEditing_ == BriskenShapeEditing::HeatmapArea)
        return BriskenCanvasToolKind::ShapeEditing;
    if (shapeEditing_ == BriskenShapeEditing::Cutouts)
        return BriskenCanvasToolKind::CutoutEditing;
    if (mode_ == BriskenCanvasMode::Heatmap)
        return BriskenCanvasToolKind::Inspect;
    const auto snapshot = activeSnapshot();
    return snapshot && snapshot->isPredictive() ? BriskenCanvasToolKind::Placement : BriskenCanvasToolKind::Measure;
}

void BriskenWorkspaceDocument::setShapeEditing(BriskenShapeEditing editing)
{
    if (shapeEditing_ == editing)
        return;
    shapeEditing_ = editing;
    updateCanvasTool();
}

void BriskenWorkspaceDocument::updateCanvasTool()
{
    const BriskenCanvasToolKind tool = canvasTool();
    if (tool == canvasTool_)
        return;
    canvasTool_ = tool;
    Q_EMIT canvasToolChanged(tool);
}

void BriskenWorkspaceDocument::setMeasuring(bool measuring)
{
    if (measuring_ == measuring)
        return;
    measuring_ = measuring;
    Q_EMIT measuringChanged(measuring);
}

void BriskenWorkspaceDocument::measureAt(const QPointF& mapPoint)
{
    const auto snapshot = activeSnapshot();
    if (measuring_ || !snapshot || snapshot->isPredictive() || mode_ != BriskenCanvasMode::Editing)
        return;
    if (engine_.measureAt)
        engine_.measureAt(mapPoint);
}

void BriskenWorkspaceDocument::build()
{
    if (measuring_)
        return;
    call(engine_.build);
}

void BriskenWorkspaceDocument::cancel()
{
    if (measuring_)
        call(engine_.cancelMeasuring);
    else
        call(engine_.cancelBuild);
}

void BriskenWorkspaceDocument::heatmapInputsChanged(BriskenHeatmapInput input)
{
    if (!project())
        return;
    // The build under way reads what just changed.
    call(engine_.cancelBuild);
    call(engine_.refreshDataScale);
    if (mode_ == BriskenCanvasMode::Heatmap) {
        const auto snapshot = activeSnapshot();
        if (snapshot && (snapshot->isMerged() || snapshot->canCalculate()))
            call(engine_.build);
        else
            setMode(BriskenCanvasMode::Editing);
    } else {
        call(engine_.refreshPreview);
    }
    call(engine_.refreshNetworks);
    Q_EMIT heatmapInputsDidChange(input);
}

BriskenUndoOwner BriskenWorkspaceDocument::undoOwner() const
{
    if (engine_.isShapeEditing && engine_.isShapeEditing())
        return BriskenUndoOwner::Shapes;
    if (engine_.isAligning && engine_.isAligning())
        return BriskenUndoOwner::Alignment;
    return BriskenUndoOwner::Snapshot;
}

void BriskenWorkspaceDocument::undo()
{
    // While measuring the undo button stops the measurement.
    if (measuring_) {
        call(engine_.cancelMeasuring);
        return;
    }
    call(engine_.undo);
}

void BriskenWorkspaceDocument::redo()
{
    if (!measuring_)
        call(engine_.redo);
}
