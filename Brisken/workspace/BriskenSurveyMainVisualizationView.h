#pragma once

#include "BriskenSnapshotMerge.h"
#include "BriskenSurveyNavigation.h"
#include "BriskenVisualizationList.h"
#include "BriskenWorkspaceDocument.h"
#include "BriskenWorkspaceGetInfo.h"
#include "BriskenWorkspaceHost.h"
#include "controls/ORBackgroundView.h"
#include "support/BriskenEditCommands.h"
#include "support/BriskenGetInfoWindowDelegate.h"
#include "support/BriskenSurveyWorkspaceHost.h"

#include <QPointer>
#include <QToolButton>
#include <QVariantMap>
#include <QWidgetAction>

#include <functional>
#include <memory>

class BriskenActualSignalScaleValuesCache;
class BriskenHeatmapDataScaleSelectionSubscriber;
class BriskenPrefsHeatmapRows;
class BriskenVisualizationSettingsPanel;
class BriskenWorkspaceHeatmapSettings;
class QToolButton;
class QLabel;

class BriskenActiveScanPopup;
class BriskenInfoPopovers;
class BriskenWorkspaceMenusController;
class BriskenWorkspaceSidebarController;
class BriskenPlanningControls;
class BriskenLevelAlignmentMode;
class BriskenCanvasClickDispatch;
class BriskenWorkspaceCanvasTools;
class BriskenLivePreview;
class BriskenShapeInstruments;
class BriskenSurveyMeasurement;
class BriskenWorkspaceAPPlacement;
class BriskenWorkspaceCanvas;
class QAbstractButton;
class ORCustomDrawnSplitView;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

// The one document view of survey and planning projects: the header pop-ups (building, zone,
// snapshot, visualization), the canvas beside the sidebar, and the footer with zoom, undo and
// redo. The application creates it once and keeps it for the run; projects are bound to it with
// setProjectData.
class BriskenSurveyMainVisualizationView : public ORBackgroundView,
                                           public BriskenSurveyWorkspaceHost,
                                           public BriskenWorkspaceHost,
                                           public ORBriskenMergeSnapshotsWindowDelagate {
    Q_OBJECT
public:
    using MergeChoice = BriskenSnapshotMergeChoice;
    using MergeSheetRunner = BriskenSnapshotMergeSheetRunner;

    explicit BriskenSurveyMainVisualizationView(QWidget* parent = nullptr);
    ~BriskenSurveyMainVisualizationView() override;
    static std::shared_ptr<BriskenSurveyMainVisualizationView> surveyMainVisualizationView();

    // ---- host
    void initSurveyView(const Handover& handover) override;
    void setShellDelegate(BriskenShellDelegate* delegate) override { shell_ = delegate; }
    // Fills the Map View pane handed over with initSurveyView.
    void initPreferences(BriskenPreferencesWindow* window) override;
    void setScanSamplesCount(unsigned count) override;
    bool isProjectEmpty() const override;
    bool isSurveyHasChanges() const override { return document_->isSurveyHasChanges(); }
    bool isScanning() const override { return document_->isMeasuring(); }
    bool hasActiveZone() const override { return bool(activeZone()); }
    void updateUndoRedoButtons() override;
    // Export needs a finished heat map: off while one is built, while levels are aligned and
    // while a shape is edited.
    void updateExportEnabled() override;
    void showProjectInfoWindowSelectObject(const BriskenOpenProjectObject& object) override;
    // Opens the Get Info window (the projects side sets it; the workspace cannot make the window).
    using GetInfoOpener = BriskenWorkspaceGetInfo::Opener;
    static void setGetInfoOpener(GetInfoOpener opener) { BriskenWorkspaceGetInfo::setOpener(std::move(opener)); }

    BriskenShellDelegate* shellDelegate() const { return shell_; }
    BriskenSurveyMainVisualizationViewDelegate* visualizationDelegate() const override { return delegate_; }
    void setVisualizationDelegate(BriskenSurveyMainVisualizationViewDelegate* delegate) override { delegate_ = delegate; }
    void setMergeSheetRunner(MergeSheetRunner runner) { mergeSheetRunner_ = std::move(runner); }

    // ---- binding and navigation
    BriskenSurveyNavigation& navigation() { return document_->navigation(); }
    // The workspace's state: the project, the place in it, the canvas mode and measuring.
    BriskenWorkspaceDocument& document() override { return *document_; }
    std::shared_ptr<BriskenSurveyProjectData> projectData() const { return document_->project(); }
    void setProjectData(const std::shared_ptr<BriskenSurveyProjectData>& project) override;
    void updateProjectData() override;
    bool isPlanningProject() const override { return document_->navigation().isPlanningProject(); }
    BriskenSurveyZonePtr activeZone() const { return document_->activeZone(); }
    BriskenSurveyZoneSnapshotPtr activeSnapshot() const { return document_->activeSnapshot(); }
    // The level alignment mode (its view, its bar, starting and ending it).
    BriskenLevelAlignmentMode& levelAlignment() const override { return *levelAlignment_; }
    bool isAligning() const override;
    void refreshVisualizationsPoup();
    // Refills the header's visualization list and selects the shown kind in both lists.
    void initVisualizationsPopup();
    // Refills the footer's zoom pop-up for the active snapshot; its first item is the current zoom.
    void initZoomPopup();

    // ---- the Edit menu
    // What the menu does on the canvas: the shape editor's undo, redo, copy and paste while a
    // shape is edited, else the snapshot's undo and the planned access points' commands. (The
    // alignment view answers for its own offsets.)
    bool canPerformEditCommand(BriskenEditCommand command) const;
    void performEditCommand(BriskenEditCommand command);

    // ---- merging snapshots
    void onMenuMergeSnaphots();
    QString defaultMergeSnapshotName() const;
    QString mergeSnapshotsWindowValidNameForName(const QString& typed) override;
    void addMergedSnaphotFromSnapshots(const QList<BriskenSurveyZoneSnapshotPtr>& snapshots, const QString& name);

    // ---- changes and scanning state
    void setIsScanning(bool scanning);
    // The heat-map settings panel, the Preferences heat-map rows and the Map View switches.
    BriskenWorkspaceHeatmapSettings& heatmapSettings() override { return *heatmapSettings_; }
    BriskenHeatmapDataScaleSelectionSubscriber* dataScaleSubscriber() override;
    bool isLegendButton(const QWidget* widget) const override;

    // Seams for the parts that plug in: where a click on the plan that the click rules turn into
    // a measurement goes (map-image point), and how a running measurement is stopped.
    void setPointClickHandler(std::function<void(const QPointF&)> handler) { clickHandler_ = std::move(handler); }
    BriskenCanvasClickDispatch& clickDispatch() override { return *dispatch_; }
    BriskenSurveyMeasurement& measurement() { return *measurement_; }
    // Measures at a map-image point of the active snapshot (what a click on the plan starts).
    void scanOnPoint(const QPointF& mapPoint);
    BriskenLivePreview& livePreview() { return *preview_; }
    // What the toolbar's Build heat map and the canvas menu's Heatmaps do.
    void onBuildHeatmapButton();
    // Shows or hides the heat-map settings panel.
    void setVisualizationSettingsPanelVisible(bool visible) override;
    // Puts the legend and its value in the canvas's lower left corner.
    void placeHeatmapLegend();
    // Back to measuring or editing.
    void editSnapshot();
    // The zone's map and walls in the zone wizard, once the open editors let the zone go (the
    // toolbar's Edit zone, the canvas menu and the zone menus).
    void editZone(const BriskenSurveyZonePtr& zone) override;
    void editActiveZone() { editZone(activeZone()); }
    void setCancelScanningHandler(std::function<void()> handler) { cancelScanning_ = std::move(handler); }

    // ---- the parts the view makes: the sidebars' and the menus' controllers once it is handed the
    // window's controls (none before), and the click pop-over on first use
    BriskenWorkspaceSidebarController* sidebarController() const;
    BriskenWorkspaceMenusController* menusController() const;
    BriskenInfoPopovers* infoPopovers();

    // ---- views (public like outlets, for the parts that plug in and for tests)
    BriskenWorkspaceCanvas* visualizationView = nullptr;
    ORCustomDrawnSplitView* splitView = nullptr;
    // The sidebars go here.
    QWidget* sidebarBackgroundView = nullptr;
    QWidget* mainHeaderView = nullptr;
    QWidget* viewHeaderBuildings = nullptr;
    QToolButton* popupHeaderBuildings = nullptr;
    QToolButton* popupHeaderZoneNames = nullptr;
    QToolButton* popupHeaderSnapshots = nullptr;
    QToolButton* popupHeaderVisualizations = nullptr;
    // The speed-test choice of a survey snapshot.
    BriskenActiveScanPopup* popupButtonSurveyActiveScanSetup = nullptr;
    QLabel* iconHeaderBuildings = nullptr;
    QLabel* iconHeaderZones = nullptr;
    QLabel* iconHeaderSnapshots = nullptr;
    QLabel* labelEmptyProject = nullptr;
    // The view that offers to add a building or a zone, shown in place of the map while the
    // project has no zone (the label above when none was handed over).
    void setEmptyProjectMainView(QWidget* view) override;
    QWidget* emptyProjectMainView() const { return emptyProjectMainView_; }
    QWidget* mainFooterView = nullptr;
    QComboBox* popupButtonZoom = nullptr;
    QToolButton* buttonScanUndo = nullptr;
    QToolButton* buttonScanRedo = nullptr;
    QAction* menuItemMergeSnapshots = nullptr;
    // The crop header and the shape instruments of the canvas.
    BriskenShapeInstruments* shapeInstruments = nullptr;
    // Starts editing the cut-outs of the chosen floor slab; shown in editing mode while the slab is
    // the item chosen in the sidebar.
    QToolButton* buttonEditCutout = nullptr;
    // The preview switch, the add-access-point button and the preview palette of planning.
    BriskenPlanningControls* planningControls = nullptr;

    // The handed-over controls of the main window (they belong to it).
    QPointer<QAction> menuItemExportReport;
    QPointer<QWidgetAction> toolbarItemButtonBuildHeatmap;
    QPointer<QWidgetAction> toolbarItemButtonEditSnapshot;
    QPointer<QAbstractButton> connectedBuildButton_, connectedEditButton_, connectedEditZoneButton_;
    QPointer<QWidgetAction> toolbarItemButtonEditZone;
    QPointer<QWidgetAction> toolbarItemButtonExport;
    QPointer<QToolButton> popupButtonToolbarSurveyAdd;
    QPointer<QToolButton> toolbarButtonSidebarSwitch;
    QPointer<QWidget> windowPreferences;
    MapViewPane mapViewPane;
    ORAnalyticsService* analyticsService() const { return analyticsService_; }
    // Logs a usage event through the shell (handed over with initSurveyView; none drops it).
    void logAnalyticsEvent(const QString& event, const QVariantMap& parameters = {}) const override
    {
        if (logAnalyticsEvent_)
            logAnalyticsEvent_(event, parameters);
    }
    std::shared_ptr<DeviceMacToVendorsTranslator> vendorsTranslator() const override { return vendorsTranslator_; }

    // ---- the rest of the host the parts are handed
    QWidget& workspaceWidget() override { return *this; }
    const QWidget& workspaceWidget() const override { return *this; }
    BriskenShapeInstruments* shapeTools() const override { return shapeInstruments; }
    BriskenWorkspaceSidebarController& installSidebars() override;
    // Redraws the legend under the canvas for the kind shown, marking the value under the pointer
    // when `highlight` is set.
    void updateLegendImageHighlighting(bool highlight) override;
    BriskenWorkspaceCanvas* canvas() const override { return visualizationView; }
    QWidget* mainHeader() const { return mainHeaderView; }
    QWidget* mainFooter() const { return mainFooterView; }
    QWidget* sidebarPane() const { return sidebarBackgroundView; }
    ORCustomDrawnSplitView* sidebarSplit() const { return splitView; }
    QToolButton* buildingsHeaderButton() const { return popupHeaderBuildings; }
    QToolButton* zonesHeaderButton() const { return popupHeaderZoneNames; }
    QToolButton* snapshotsHeaderButton() const { return popupHeaderSnapshots; }
    QToolButton* scanUndoButton() const { return buttonScanUndo; }
    QToolButton* scanRedoButton() const { return buttonScanRedo; }
    QWidgetAction* toolbarBuildHeatmapItem() const { return toolbarItemButtonBuildHeatmap; }
    QWidgetAction* toolbarEditSnapshotItem() const { return toolbarItemButtonEditSnapshot; }
    QWidgetAction* toolbarEditZoneItem() const { return toolbarItemButtonEditZone; }
    QWidgetAction* toolbarExportItem() const { return toolbarItemButtonExport; }
    QAction* exportReportMenuItem() const { return menuItemExportReport; }
    QToolButton* toolbarSurveyAddButton() const { return popupButtonToolbarSurveyAdd; }
    QWidget* preferencesWindow() const { return windowPreferences; }
    const MapViewPane& preferencesMapViewPane() const { return mapViewPane; }
    Widgets widgets() const override;
    HandedControls handedControls() const override;

private:
    void buildViews();
    // The live coverage preview of a planning snapshot follows the current state.
    void updatePreviewHeatmap();
    // Shows the heat map of the chosen kind: the canvas switches to it and builds it from the
    // stored visualization settings (a snapshot without enough data shows none).
    void buildHeatmap();
    // The header's pop-ups, refilled when the place or the names in the project changed.
    void updateZonesPopup();
    void updateBuildingsPopup();
    void updateSnaphotsPopup();
    // Another zone (or the same one again) or snapshot was chosen: what shows it follows.
    void zoneSelected(BriskenSurveyNavigation::ZoneSelection outcome, const BriskenSurveyZoneSnapshotPtr& before);
    void snapshotSelected(const BriskenSurveyZoneSnapshotPtr& before);
    // Leaving a zone: a running level alignment and an open shape editor are asked first.
    bool editorsLetZoneGo();
    void cancelScanning();
    // The undo at work (shapes, alignment, the snapshot's) moved on: the shell's Edit menu follows.
    void editStateChanged();
    void showActiveZoneOnCanvas();
    // After another zone or snapshot came on screen, `before` the one shown until then.
    void showHeatmapOfShownSnapshot(const BriskenSurveyZoneSnapshotPtr& before);
    void updateProjectEmptyState();
    void onZoomChosen(int index);
    void zoomScaleChanged(double scale);
    void onSidebarSwitch();
    void makeClickDispatch();
    void connectCanvasEdits();
    void makeMeasurement();
    void showDocumentEdited(bool edited);
    // The canvas's build ended (finished or cancelled).
    void heatMapDone();
    // The canvas's preview switch changed: the switch, the legend and the preview follow.
    void previewModeChanged();
    // The Smart range of the kind shown taken again from the active snapshot's values.
    void refreshDataScale();

    // Made first: every part made after it reads the place and the mode from it.
    std::unique_ptr<BriskenWorkspaceDocument> document_ = std::make_unique<BriskenWorkspaceDocument>();
    void makeDocumentEngine();
    // The canvas tools, and the canvas following the document's choice of them.
    void makeCanvasTools();
    // The one mode changed: the canvas, the planning controls, the menus and the toolbar follow.
    void canvasModeDidChange(BriskenCanvasMode mode);
    void updateEditCutoutButton();
    // A child of this view, made with the views.
    BriskenLevelAlignmentMode* levelAlignment_ = nullptr;
    QPointer<BriskenWorkspaceAPPlacement> apPlacement_;
    // Made by installSidebars, a child of this view.
    QPointer<BriskenWorkspaceSidebarController> sidebars_;
    QPointer<BriskenWorkspaceMenusController> menus_;
    QPointer<BriskenInfoPopovers> popovers_;
    QPointer<QWidget> emptyProjectMainView_;
    // Fills the Preferences heat-map pane's slot with the rows this workspace answers.
    void initPrefsHeatmapRows(QWidget* slot);
    // A data-scale choice stored by a settings view: applied to the records, and the heat map on
    // screen rebuilt when the kind is shown and its range moved.
    void heatmapDataScaleSelectionDidChange(quint64 kind, int selection);

    std::shared_ptr<BriskenActualSignalScaleValuesCache> dataScaleCache_;
    std::unique_ptr<BriskenHeatmapDataScaleSelectionSubscriber> dataScaleSubscriber_;
    std::unique_ptr<BriskenWorkspaceHeatmapSettings> heatmapSettings_;
    QVariantMap legendValues_;
    QPointer<QToolButton> imageViewHeatmapLegend;
    // Opens or closes the settings panel of the kind on screen beside the canvas's right edge.
    void toggleVisualizationSettingsPanel();
    QPointer<QLabel> labelHetamapLegendValue;
    std::unique_ptr<BriskenCanvasClickDispatch> dispatch_;
    std::unique_ptr<BriskenWorkspaceCanvasTools> canvasTools_;
    std::unique_ptr<BriskenLivePreview> preview_;
    std::unique_ptr<BriskenSurveyMeasurement> measurement_;
    BriskenSurveyMainVisualizationViewDelegate* delegate_ = nullptr;
    BriskenShellDelegate* shell_ = nullptr;
    ORAnalyticsService* analyticsService_ = nullptr;
    std::function<void(const QString&, const QVariantMap&)> logAnalyticsEvent_;
    std::shared_ptr<DeviceMacToVendorsTranslator> vendorsTranslator_;
    MergeSheetRunner mergeSheetRunner_;
    std::function<void(const QPointF&)> clickHandler_;
    std::function<void()> cancelScanning_;
    QMenu* menuBuildings_ = nullptr;
    QMenu* menuZones_ = nullptr;
    QMenu* menuSnapshots_ = nullptr;
    QMenu* menuVisualizations_ = nullptr;
    bool initialised_ = false;
    // The build under way was started because a Smart range moved after the previous one: its
    // end does not look at the range again.
    bool buildIsForSmartRange_ = false;
};
