#pragma once

#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "support/BriskenGetInfoObject.h"
#include "support/BriskenSurveyWorkspaceHost.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class BriskenCanvasClickDispatch;
class BriskenWorkspaceDocument;
class BriskenHeatmapDataScaleSelectionSubscriber;
class BriskenLevelAlignmentMode;
class BriskenShapeInstruments;
class BriskenWorkspaceCanvas;
class BriskenWorkspaceHeatmapSettings;
class BriskenWorkspaceSidebarController;
class DeviceMacToVendorsTranslator;
class ORCustomDrawnSplitView;
class QAction;
class QToolButton;
class QWidget;
class QWidgetAction;

// What the workspace asks of the survey side of the application that opened the project.
class BriskenSurveyMainVisualizationViewDelegate {
public:
    virtual ~BriskenSurveyMainVisualizationViewDelegate() = default;
    virtual void viewModeChanged(quint64) {}
    virtual void editZone(const BriskenSurveyZonePtr&) {}
    virtual void addNewZoneToBuilding(const BriskenSurveyBuildingPtr&) {}
    virtual bool isSampleSurvey(const QString&) { return false; }
    virtual QString uniqeProjectNameForName(const QString& name, const QString&) { return name; }
    virtual void projectNameChanged(const QString&) {}
    virtual void projectEmptyStateChanged(bool) {}
};

// The document view of survey and planning projects as its parts see it: the sidebars, menus,
// pop-overs, shape instruments and modes that plug into the view, and the project and export
// sides that bind projects to it and read what it shows. Each part is handed the host and knows
// nothing else of the view, so the view can include its parts without their including it back.
class BriskenWorkspaceHost {
public:
    virtual ~BriskenWorkspaceHost() = default;

    // The view itself: the parent of the parts' objects, menus and sheets, and where the parts
    // find each other (each one is a direct child).
    virtual QWidget& workspaceWidget() = 0;
    virtual const QWidget& workspaceWidget() const = 0;

    // ---- the project and where the user is in it
    // The state the views follow and the commands that change it: the project, the active zone
    // and snapshot, measuring, the unsaved changes, the kind shown and building the map. Every
    // edit of a heat map's inputs is reported there.
    virtual BriskenWorkspaceDocument& document() = 0;
    virtual void setProjectData(const std::shared_ptr<BriskenSurveyProjectData>& project) = 0;
    // The project changed under the view (zones added, removed or renamed): everything shown follows.
    virtual void updateProjectData() = 0;
    virtual bool isPlanningProject() const = 0;
    virtual bool isProjectEmpty() const = 0;
    // The zone's map and walls in the zone wizard, once the open editors let the zone go.
    virtual void editZone(const BriskenSurveyZonePtr& zone) = 0;
    virtual void showProjectInfoWindowSelectObject(const BriskenOpenProjectObject& object) = 0;
    // The view shown in place of the map while the project has no zone.
    virtual void setEmptyProjectMainView(QWidget* view) = 0;

    // ---- the canvas
    // Where the canvas's clicks and access-point edits are turned into actions.
    virtual BriskenCanvasClickDispatch& clickDispatch() = 0;

    // ---- the heat map and its legend
    virtual void updateLegendImageHighlighting(bool highlight) = 0;
    virtual bool isLegendButton(const QWidget* widget) const = 0;
    virtual void setVisualizationSettingsPanelVisible(bool visible) = 0;
    virtual BriskenWorkspaceHeatmapSettings& heatmapSettings() = 0;
    virtual BriskenHeatmapDataScaleSelectionSubscriber* dataScaleSubscriber() = 0;

    // ---- the modes that take the canvas over
    virtual bool isAligning() const = 0;
    virtual BriskenLevelAlignmentMode& levelAlignment() const = 0;
    // None until the view has made its views.
    virtual BriskenShapeInstruments* shapeTools() const = 0;

    // ---- the sidebars
    // The sidebars' controller, made on the first call by whichever comes first, whoever opens
    // projects in the view or the view's own set-up; every call also wires the toolbar controls
    // handed over by then.
    virtual BriskenWorkspaceSidebarController& installSidebars() = 0;

    // ---- the program around the view
    virtual BriskenSurveyMainVisualizationViewDelegate* visualizationDelegate() const = 0;
    virtual void setVisualizationDelegate(BriskenSurveyMainVisualizationViewDelegate* delegate) = 0;
    virtual void logAnalyticsEvent(const QString& event, const QVariantMap& parameters = {}) const = 0;
    virtual std::shared_ptr<DeviceMacToVendorsTranslator> vendorsTranslator() const = 0;

    // ---- the view's own widgets
    virtual BriskenWorkspaceCanvas* canvas() const = 0;
    // The rows, panes and buttons the parts place themselves in or drive.
    struct Widgets {
        QWidget* mainHeader = nullptr;
        QWidget* mainFooter = nullptr;
        // The pane the sidebars go into, and the split view that holds it beside the canvas.
        QWidget* sidebarPane = nullptr;
        ORCustomDrawnSplitView* sidebarSplit = nullptr;
        QToolButton* buildingsHeaderButton = nullptr;
        QToolButton* zonesHeaderButton = nullptr;
        QToolButton* snapshotsHeaderButton = nullptr;
        QToolButton* scanUndoButton = nullptr;
        QToolButton* scanRedoButton = nullptr;
    };
    virtual Widgets widgets() const = 0;

    // ---- the main window's controls handed over (each none before the hand-over or once it went)
    struct HandedControls {
        QWidgetAction* buildHeatmapItem = nullptr;
        QWidgetAction* editSnapshotItem = nullptr;
        QWidgetAction* editZoneItem = nullptr;
        QWidgetAction* exportItem = nullptr;
        QAction* exportReportMenuItem = nullptr;
        QToolButton* surveyAddButton = nullptr;
        QWidget* preferencesWindow = nullptr;
        // The Preferences window's Map View pane (its controls none before the hand-over).
        const BriskenSurveyWorkspaceHost::MapViewPane* preferencesMapViewPane = nullptr;
    };
    virtual HandedControls handedControls() const = 0;
};
