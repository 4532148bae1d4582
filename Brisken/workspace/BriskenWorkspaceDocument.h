#pragma once

#include "BriskenSurveyNavigation.h"
#include "BriskenWorkspaceModes.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>

// The state of the survey and planning workspace, without widgets: the open project and where the
// user is in it, the canvas mode, whether a measurement runs, and whose undo is at work. The views
// observe it through its signals, and the edits that feed a map report to it, so that the map, the
// lists and the toolbar follow one state instead of each control repainting its own corner.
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
    BriskenSurveyNavigation::ZoneSelection selectZone(const QString& name);
    bool selectSnapshot(const QString& name);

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
    void setMeasuring(bool measuring);
    // Starts a measurement at a map-image point of the active survey snapshot.
    void measureAt(const QPointF& mapPoint);

    // ---- the heat map
    void build();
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

Q_SIGNALS:
    void modeChanged(BriskenCanvasMode mode);
    void measuringChanged(bool measuring);
    // After the map, the preview and the lists followed the change.
    void heatmapInputsDidChange(BriskenHeatmapInput input);
    // Another zone or snapshot became active (or none).
    void placeChanged();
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
    BriskenCanvasMode mode_ = BriskenCanvasMode::Editing;
    bool measuring_ = false;
    bool slabSelected_ = false;
    BriskenShapeEditing shapeEditing_ = BriskenShapeEditing::None;
    BriskenCanvasToolKind canvasTool_ = BriskenCanvasToolKind::Measure;
};
