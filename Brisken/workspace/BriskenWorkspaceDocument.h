#pragma once

#include "BriskenSurveyChangeTracker.h"
#include "BriskenSurveyNavigation.h"
#include "BriskenWorkspaceModes.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>

// The state of the survey and planning workspace, without widgets: the open project and where the
// user is in it, the canvas mode and the kind shown, whether a measurement runs and how it measures,
// the unsaved changes, and whose undo is at work. The views observe it through its signals, and the
// edits that feed a map report to it, so that the map, the lists and the toolbar follow one state
// instead of each control repainting its own corner.
//
// What needs the views (the canvas holds the heat-map maker and the preview) is done through the
// engine the workspace view hands over; the document decides when.
class BriskenWorkspaceDocument : public QObject {
    Q_OBJECT
public:
    struct Engine {
        // A running heat-map build stops; nothing waits for it.
        std::function<void()> cancelBuild;
        // The heat map of the kind shown is made again for the active snapshot.
        std::function<void()> build;
        // The live preview of the active planning snapshot follows its state.
        std::function<void()> refreshPreview;
        // The plan is laid out again (walls, slabs and levels are drawn on it too).
        std::function<void()> redrawPlan;
        // The Smart data scale of the kind shown is taken again from the active snapshot.
        std::function<void()> refreshDataScale;
        // The networks list and its counts follow the snapshot's networks.
        std::function<void()> refreshNetworks;
        // A measurement starts at a map-image point; a running one stops.
        std::function<void(QPointF mapPoint)> measureAt;
        std::function<void()> cancelMeasuring;
        // The history of the undo owner steps back or forward.
        std::function<void()> undo;
        std::function<void()> redo;
        // The editors that take the history over while they are open.
        std::function<bool()> isShapeEditing;
        std::function<bool()> isAligning;
        // Open editors (a level alignment, a shape editor) are asked before the zone is left; they
        // may keep it.
        std::function<bool()> canCloseZone;
        // Whether a file is one of the program's sample surveys (whose changes are not kept).
        std::function<bool(const QString& path)> isSampleSurvey;
    };

    explicit BriskenWorkspaceDocument(QObject* parent = nullptr);

    void setEngine(Engine engine) { engine_ = std::move(engine); }

    // ---- the project and the place in it
    BriskenSurveyNavigation& navigation() { return navigation_; }
    const BriskenSurveyNavigation& navigation() const { return navigation_; }
    std::shared_ptr<BriskenSurveyProjectData> project() const { return navigation_.projectData(); }
    BriskenSurveyBuildingPtr activeBuilding() const { return navigation_.activeBuilding(); }
    BriskenSurveyZonePtr activeZone() const { return navigation_.activeZone(); }
    BriskenSurveyZoneSnapshotPtr activeSnapshot() const { return navigation_.activeSnapshot(); }
    // Binds a project (or none). Another project starts in editing mode; whoever opens it decides
    // whether its heat map is built, so the mode is reset without being announced.
    void bindProject(const std::shared_ptr<BriskenSurveyProjectData>& project);
    // Each announced (zoneSelected, snapshotSelected) once the place moved, so that the views follow.
    BriskenSurveyNavigation::ZoneSelection selectZoneWithName(const QString& name);
    bool selectSnapshotWithName(const QString& name);
    // The building's first zone, unless the building is already the active one.
    void activateBuilding(const BriskenSurveyBuildingPtr& building);
    // Shows the active zone's remembered snapshot when another window chose it, or another one of
    // the zone when the shown snapshot left it.
    void synchronizeActiveSnapshotWithZone();
    // Leaving a zone: open editors are asked first.
    bool canCloseCurrentZone();
    // A building, zone or snapshot was added, removed or renamed: the lists naming them follow.
    void namesChanged() { Q_EMIT namesDidChange(); }

    // Whether the active zone's floor slab is the item chosen (the canvas then shows the slab's
    // cut-outs); choosing a zone clears it.
    bool isSlabSelected() const { return slabSelected_; }
    void setSlabSelected(bool selected);

    // ---- the canvas mode
    BriskenCanvasMode mode() const { return mode_; }
    // Announced (modeChanged) only when it changes.
    void setMode(BriskenCanvasMode mode);

    // ---- the canvas tool: what the pointer and the keys do on the canvas
    BriskenCanvasToolKind canvasTool() const;
    // The shape editor started or stopped working on one of the active zone's shape lists.
    void setShapeEditing(BriskenShapeEditing editing);

    // ---- measuring
    bool isMeasuring() const { return measuring_; }
    void setMeasuring(bool measuring);
    // Starts a measurement at a map-image point of the active survey snapshot.
    void measureAt(const QPointF& mapPoint);
    // Stops a measurement under way (nothing happens when none runs).
    void cancelMeasuring() { call(engine_.cancelMeasuring); }
    // How a measurement is taken: scans per point (1 to 5) and the sound at its end. Both are kept
    // in the settings; changing the count stops a measurement under way.
    unsigned scanSamplesCount() const { return scanSamplesCount_; }
    void setScanSamplesCount(unsigned count);
    bool playSoundOnScan() const { return playSoundOnScan_; }
    void setPlaySoundOnScan(bool play);
    // Takes both from the settings (the defaults where none are stored).
    void loadMeasuringSettings();

    // ---- unsaved changes (announced by changesChanged)
    BriskenSurveyChangeTracker& changeTracker() { return *changes_; }
    bool isSurveyHasChanges() const { return changes_->isSurveyHasChanges(); }
    void setIsSurveyHasChanges(bool changed) { changes_->setIsSurveyHasChanges(changed); }

    // ---- the heat map
    // The kind shown (the header's visualization list).
    int visualizeType() const { return visualizeType_; }
    void setVisualizeType(int kind) { visualizeType_ = kind; }
    void build();
    // Builds only what can be calculated (the toolbar's Build heat map).
    void buildIfCalculable();
    // The live preview of the active planning snapshot follows its state.
    void refreshPreview() { call(engine_.refreshPreview); }
    // Stops a running build, or else a running measurement.
    void cancel();
    // Stops a running build alone (a measurement under way goes on).
    void cancelBuild() { call(engine_.cancelBuild); }
    // One road for every edit of what a map is made from: the running build stops; a shown map is
    // made again (or the canvas goes back to editing when the snapshot can no longer make one),
    // in editing mode the preview follows; the data scale and the networks list follow too.
    void heatmapInputsChanged(BriskenHeatmapInput input);

    // ---- undo
    BriskenUndoOwner undoOwner() const;
    void undo();
    void redo();
    // The history of the undo owner moved, or another owner took over (an editor opened or
    // closed): the undo buttons, Export and the Edit menu follow.
    void editStateChanged() { Q_EMIT editStateDidChange(); }

Q_SIGNALS:
    void modeChanged(BriskenCanvasMode mode);
    void measuringChanged(bool measuring);
    // After the map, the preview and the lists followed the change.
    void heatmapInputsDidChange(BriskenHeatmapInput input);
    // Another zone or snapshot became active (or none).
    void placeChanged();
    // A zone was chosen (the active one again too); `before` is the snapshot shown until then.
    void zoneSelected(BriskenSurveyNavigation::ZoneSelection outcome, const BriskenSurveyZoneSnapshotPtr& before);
    void snapshotSelected(const BriskenSurveyZoneSnapshotPtr& before);
    void namesDidChange();
    void measuringSettingsChanged();
    // The unsaved-changes flag as shown changed.
    void changesChanged(bool changed);
    void editStateDidChange();
    void slabSelectionChanged(bool selected);
    // Another tool takes the canvas's pointer and keys.
    void canvasToolChanged(BriskenCanvasToolKind tool);

private:
    static void call(const std::function<void()>& action)
    {
        if (action)
            action();
    }

    // Announces the canvas tool when the mode, the place or the shape editing changed it.
    void updateCanvasTool();

    BriskenSurveyNavigation navigation_;
    Engine engine_;
    std::unique_ptr<BriskenSurveyChangeTracker> changes_;
    unsigned scanSamplesCount_ = 3;
    bool playSoundOnScan_ = true;
    int visualizeType_ = 0;
    BriskenCanvasMode mode_ = BriskenCanvasMode::Editing;
    bool measuring_ = false;
    bool slabSelected_ = false;
    BriskenShapeEditing shapeEditing_ = BriskenShapeEditing::None;
    BriskenCanvasToolKind canvasTool_ = BriskenCanvasToolKind::Measure;
};
