/*
 * Holds the workspace's state and decides when the engine acts on it; an engine function that was
 * not handed over is skipped or replaced by a default answer. A change of place runs through the
 * navigation first, and only then do the signals go out and the canvas tool is worked out again
 * from shape editing, mode and snapshot. The measuring flag moves through setMeasuring alone:
 * measureAt and cancelMeasuring only ask the engine. Edits of what a map is made from come in
 * through heatmapInputsChanged, which depends on the order of its steps.
 */
#include "BriskenWorkspaceDocument.h"

#include "BriskenDefaults.h"

#include <algorithm>

BriskenWorkspaceDocument::BriskenWorkspaceDocument(QObject* parent)
    : QObject(parent)
{
    BriskenSurveyChangeTracker::Hooks tracking;
    // The hook reads engine_ when it is called, not now, so the engine may be set after
    // construction.
    tracking.isSampleSurvey = [this](const QString& path) {
        return engine_.isSampleSurvey ? engine_.isSampleSurvey(path) : BriskenSurveyProjectData::isSampleProjectPath(path);
    };
    tracking.setDocumentEdited = [this](bool edited) { Q_EMIT changesChanged(edited); };
    changes_ = std::make_unique<BriskenSurveyChangeTracker>(std::move(tracking));
    BriskenSurveyNavigation::Hooks hooks;
    hooks.canCloseCurrentZone = [this] { return canCloseCurrentZone(); };
    // What is measured belongs to the snapshot it started in.
    hooks.snapshotWillChange = [this] { cancelMeasuring(); };
    navigation_.setHooks(std::move(hooks));
}

void BriskenWorkspaceDocument::bindProject(const std::shared_ptr<BriskenSurveyProjectData>& project)
{
    // Compared before setProjectData replaces the project held. Binding the same project again
    // keeps the mode.
    if (project != navigation_.projectData())
        mode_ = BriskenCanvasMode::Editing;
    navigation_.setProjectData(project);
    setSlabSelected(false);
    Q_EMIT placeChanged();
    // Picks up the mode reset above: leaving Heatmap sends canvasToolChanged here although
    // modeChanged stays silent.
    updateCanvasTool();
}

BriskenSurveyNavigation::ZoneSelection BriskenWorkspaceDocument::selectZoneWithName(const QString& name)
{
    using ZoneSelection = BriskenSurveyNavigation::ZoneSelection;
    // Read before the navigation moves; afterwards the snapshot shown until now could no longer be
    // told to the listeners of zoneSelected.
    const auto before = activeSnapshot();
    const auto outcome = navigation_.selectZoneWithName(name);
    // Nothing moved, so nothing is announced.
    if (outcome == ZoneSelection::Refused || outcome == ZoneSelection::Unknown)
        return outcome;
    if (outcome == ZoneSelection::Activated || outcome == ZoneSelection::Cleared) {
        setSlabSelected(false);
        Q_EMIT placeChanged();
        updateCanvasTool();
    }
    // Sent last, when place, slab choice and tool have settled. Outcomes that did not move the
    // place arrive here too, without placeChanged.
    Q_EMIT zoneSelected(outcome, before);
    return outcome;
}

// Unlike a change of zone, this keeps the slab selection, which belongs to the zone and not to the
// snapshot.
bool BriskenWorkspaceDocument::selectSnapshotWithName(const QString& name)
{
    const auto before = activeSnapshot();
    if (!navigation_.selectSnapshotWithName(name))
        return false;
    Q_EMIT placeChanged();
    updateCanvasTool();
    Q_EMIT snapshotSelected(before);
    return true;
}

void BriskenWorkspaceDocument::activateBuilding(const BriskenSurveyBuildingPtr& building)
{
    if (!building)
        return;
    const auto zones = building->zones().value_or(BriskenSurveyNavigation::ZoneList());
    // A building is entered through a zone, so one without zones cannot become active.
    if (zones.isEmpty() || activeBuilding() == building)
        return;
    // May still be refused by an open editor; the building before it then stays active.
    selectZoneWithName(zones.first()->name());
}

void BriskenWorkspaceDocument::synchronizeActiveSnapshotWithZone()
{
    const auto zone = activeZone();
    if (!zone)
        return;
    // Another window chose the zone's snapshot (the report's level choice), or the shown one left
    // the zone: the workspace shows what the zone remembers, or its first snapshot.
    const auto shown = activeSnapshot();
    const auto remembered = zone->activeSnapshot();
    const bool shownInZone = shown && zone->snapshots().contains(shown);
    // The remembered snapshot counts only while the zone still holds it. With A and B in the zone,
    // A shown and B remembered, B is selected; with a removed C both shown and remembered, the
    // first one, A, is.
    if (remembered && remembered != shown && zone->snapshots().contains(remembered))
        selectSnapshotWithName(remembered->name());
    else if (!shownInZone && !zone->snapshots().isEmpty())
        selectSnapshotWithName(zone->snapshots().first()->name());
}

bool BriskenWorkspaceDocument::canCloseCurrentZone()
{
    return !engine_.canCloseZone || engine_.canCloseZone();
}

void BriskenWorkspaceDocument::setSlabSelected(bool selected)
{
    // Choosing the slab needs an active zone with a floor; otherwise the request turns into a
    // deselection.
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
    // Without a snapshot the answer is Measure, which is also the value canvasTool_ starts with.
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
    // canvasTool_ is only the tool last announced, kept for this comparison; canvasTool() works
    // out the current one on each call.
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

void BriskenWorkspaceDocument::setScanSamplesCount(unsigned count)
{
    // A measurement under way was planned with the old count.
    if (measuring_)
        cancelMeasuring();
    // 0 becomes 1 and 9 becomes 5.
    scanSamplesCount_ = std::clamp(count, 1u, 5u);
    BriskenDefaults::standard().setValue(QStringLiteral("scanSamplesCount"), scanSamplesCount_);
    BriskenDefaults::standard().setValue(QStringLiteral("playSoundOnScan"), playSoundOnScan_);
    Q_EMIT measuringSettingsChanged();
}

void BriskenWorkspaceDocument::setPlaySoundOnScan(bool play)
{
    playSoundOnScan_ = play;
    BriskenDefaults::standard().setValue(QStringLiteral("playSoundOnScan"), play);
    Q_EMIT measuringSettingsChanged();
}

void BriskenWorkspaceDocument::loadMeasuringSettings()
{
    BriskenDefaults& defaults = BriskenDefaults::standard();
    scanSamplesCount_ = 3;
    playSoundOnScan_ = true;
    // Clamped as a signed number before the cast: a stored -2 gives 1, where casting first would
    // give a huge count that ends up as 5.
    if (defaults.contains(QStringLiteral("scanSamplesCount")))
        scanSamplesCount_ = unsigned(std::clamp<qint64>(defaults.integerForKey(QStringLiteral("scanSamplesCount"), 3), 1, 5));
    if (defaults.contains(QStringLiteral("playSoundOnScan")))
        playSoundOnScan_ = defaults.boolForKey(QStringLiteral("playSoundOnScan"), true);
    Q_EMIT measuringSettingsChanged();
}

void BriskenWorkspaceDocument::measureAt(const QPointF& mapPoint)
{
    const auto snapshot = activeSnapshot();
    // Only an idle workspace in editing mode with a survey snapshot measures; a click in any other
    // state is dropped.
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

void BriskenWorkspaceDocument::buildIfCalculable()
{
    // A snapshot that cannot be calculated is explained by the sidebar instead (an unaligned
    // building goes to the alignment).
    if (const auto snapshot = activeSnapshot(); snapshot && snapshot->canCalculate())
        build();
}

void BriskenWorkspaceDocument::cancel()
{
    // A measurement goes first: the build is cancelled only when none runs.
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
    // Taken before the build or preview below, so that neither starts ahead of the new scale.
    call(engine_.refreshDataScale);
    if (mode_ == BriskenCanvasMode::Heatmap) {
        const auto snapshot = activeSnapshot();
        // A merged snapshot is built without asking canCalculate. When neither holds, setMode
        // leaves the heat map and announces the new mode and tool.
        if (snapshot && (snapshot->isMerged() || snapshot->canCalculate()))
            call(engine_.build);
        else
            setMode(BriskenCanvasMode::Editing);
    } else {
        call(engine_.refreshPreview);
        call(engine_.redrawPlan);
    }
    call(engine_.refreshNetworks);
    Q_EMIT heatmapInputsDidChange(input);
}

BriskenUndoOwner BriskenWorkspaceDocument::undoOwner() const
{
    // Shape editing wins over an alignment when both report themselves open; without either, the
    // snapshot's own history is used.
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
    // Redo does nothing during a measurement, whereas undo stops it.
    if (!measuring_)
        call(engine_.redo);
}
