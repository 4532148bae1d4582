/*
 * Assembles the survey workspace view and keeps its canvas, header, footer, sidebars, menus and
 * measurement in step with one shared document object. Work enters as a canvas event, a button
 * click or a call on the document; the document then calls back through the Engine closures set
 * here, or emits signals whose slots refresh the widgets. The canvas mode travels both ways:
 * canvas changes are passed to the document, and document changes bring the canvas along. Heat-map
 * builds start in buildHeatmap and are concluded in heatMapDone, which may start one more build.
 * Construction order matters because later steps use objects made earlier, and initSurveyView
 * supplies toolbar items and menus later, so code that needs them checks for null.
 */
#include "BriskenSurveyMainVisualizationView.h"

#include "BriskenWorkspaceSidebarController.h"
#include "BriskenWorkspaceMenusController.h"
#include "BriskenInfoPopovers.h"

#include "BriskenBuildingCommands.h"
#include "BriskenCanvasClickDispatch.h"
#include "BriskenWorkspaceCanvasTools.h"
#include "BriskenLevelAlignmentMode.h"
#include "BriskenActiveScanPopup.h"
#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "BriskenLivePreview.h"
#include "BriskenPlanningControls.h"
#include "BriskenLocalization.h"
#include "BriskenNames.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenShapeInstruments.h"
#include "BriskenSnapshotMerge.h"
#include "BriskenSurveyChangeTracker.h"
#include "BriskenSurveyMeasurement.h"
#include "BriskenVisualization.h"
#include "BriskenWorkspaceCanvas.h"
#include "BriskenWorkspaceAPPlacement.h"
#include "heatmap/ORBriskenHeatMapMaker.h"
#include "heatmapviews/BriskenHeatmapDataScale.h"
#include "heatmapviews/BriskenHeatmapLegend.h"
#include "heatmapviews/BriskenPrefsHeatmapRows.h"
#include "heatmapviews/BriskenVisualizationSettingsPanel.h"
#include "heatmapviews/ORPreviewPaletteColorSelectionView.h"
#include "heatmapviews/ORShapeEditor.h"
#include "BriskenWorkspaceHeatmapSettings.h"
#include "BriskenWorkspaceHints.h"
#include "ORBriskenAlignLevelView.h"
#include "BriskenZoneMenus.h"
#include "BriskenProjectSidebar.h"
#include "BriskenSidebarHintView.h"
#include "BriskenWorkspaceSidebar.h"
#include "BriskenZoneInfoPanel.h"
#include "heatmap/ORAdvancedExportTroubleSettings.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"
#include "controls/ORSplitViewDelegate.h"
#include "support/BriskenShellDelegate.h"

#include <QEvent>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QSlider>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QIcon>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

QString ui(const char* key, const char* text)
{
    return localized(key, text);
}

// Returns the button and hands its menu back through the out parameter. The menu is a child of the
// button, so it dies with it and the caller must not delete it.
QToolButton* headerPopup(QWidget* parent, const char* name, QMenu** menu)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    // InstantPopup opens the menu on a plain press, so the button needs no clicked handler of its
    // own.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    *menu = new QMenu(button);
    button->setMenu(*menu);
    return button;
}

}

namespace {

// Tells its owner when the watched widget changed size.
class BriskenLegendCornerFollower : public QObject {
public:
    // The parent doubles as the widget to watch: eventFilter compares against parent(), so passing
    // any other object as parent would silence the callback. Being a child, the filter is also
    // destroyed together with that widget.
    BriskenLegendCornerFollower(QObject* parent, std::function<void()> resized)
        : QObject(parent)
        , resized_(std::move(resized))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == parent())
            resized_();
        // Returning false lets the widget go on to handle its own resize; returning true would
        // swallow the event.
        return false;
    }

private:
    std::function<void()> resized_;
};

} // namespace

// Runs the building steps in the order of their dependencies. The click dispatch and the views
// come first, the measurement's hooks use the canvas and the document, the canvas tools need the
// dispatch, the canvas and apPlacement_, and the document's engine comes last because its closures
// reach into all of these.
BriskenSurveyMainVisualizationView::BriskenSurveyMainVisualizationView(QWidget* parent)
    : ORBackgroundView(parent)
{
    setObjectName(QStringLiteral("surveyMainVisualizationView"));
    makeClickDispatch();
    buildViews();
    makeMeasurement();
    heatmapSettings_ = std::make_unique<BriskenWorkspaceHeatmapSettings>(*this);
    apPlacement_ = new BriskenWorkspaceAPPlacement(*this);
    // Both the sidebar and the zone are looked up at the time of the call, since the sidebar
    // controller may not exist yet when this closure is made.
    apPlacement_->showZoneInfo = [this] {
        if (auto* sidebars = sidebarController(); sidebars && activeZone())
            sidebars->sidebar()->zoneInfoPanel()->showZone(activeZone());
    };
    // Uses popovers_ directly rather than infoPopovers(), so a request to close does not create
    // the popovers just to close them.
    apPlacement_->closeInfoPopover = [this] {
        if (popovers_)
            popovers_->close();
    };
    // buildViews has made the planning controls by now, but apPlacement_ did not exist then, so
    // the link between the two is completed here.
    planningControls->setPlacement(apPlacement_);
    makeCanvasTools();
    // The canvas asks these two closures about edit commands. Both route by the same test for a
    // running shape edit, so a command that is offered goes to the same part that answered for it.
    visualizationView->canEdit = [this](BriskenEditCommand command) { return canPerformEditCommand(command); };
    visualizationView->performEdit = [this](BriskenEditCommand command) { performEditCommand(command); };
    makeDocumentEngine();
}

// Builds the tools that receive the canvas's events and ties the active one to the document. The
// state closure is evaluated afresh for each question, so a tool does not act on a mode or
// snapshot that has since changed.
void BriskenSurveyMainVisualizationView::makeCanvasTools()
{
    // The workspace at the moment of a click.
    auto state = [this] {
        BriskenCanvasClickDispatch::State state;
        state.canvasMode = document_->mode();
        state.snapshot = activeSnapshot();
        // A point being moved takes the click itself: no measurement starts under it.
        state.isScanning = document_->isMeasuring() || measurement_->isScanning() || visualizationView->isRelocatingPoint();
        // infoPopovers() creates the popovers if there are none yet, so the first time this state
        // is read can also be the moment they are made.
        state.isInfoPopoverShown = infoPopovers()->isShown();
        return state;
    };
    // Gives the access-point placement a chance at a key press; the result is true only when a
    // placement exists and reports the key as handled.
    auto accessPointKeys = [placement = apPlacement_](QKeyEvent& event) { return placement && placement->handleKey(&event); };
    canvasTools_ = std::make_unique<BriskenWorkspaceCanvasTools>(*visualizationView, *dispatch_, state, accessPointKeys);
    // The document decides which tool the canvas hands its events to.
    auto follow = [this](BriskenCanvasToolKind tool) { visualizationView->setActiveTool(&canvasTools_->toolFor(tool)); };
    connect(document_.get(), &BriskenWorkspaceDocument::canvasToolChanged, this, follow);
    // The signal reports later changes only, so the current tool is applied once by hand. Without
    // this call the canvas would have no tool from here until the document's first change.
    follow(document_->canvasTool());
}

// Fills in the closures through which the document acts on the view, then connects the document's
// signals. The document holds the rules about what may happen, and these closures carry it out on
// the canvas, the sidebars and the buttons.
void BriskenSurveyMainVisualizationView::makeDocumentEngine()
{
    BriskenWorkspaceDocument::Engine engine;
    engine.cancelBuild = [this] {
        if (const auto maker = visualizationView->ownMaker())
            maker->cancelBuildingHeatmap();
    };
    engine.build = [this] { buildHeatmap(); };
    engine.refreshPreview = [this] { updatePreviewHeatmap(); };
    engine.redrawPlan = [this] { visualizationView->layout(); };
    engine.refreshDataScale = [this] { refreshDataScale(); };
    // The undo buttons are refreshed even when there is no sidebar, because the state of the build
    // button is computed in the same place.
    engine.refreshNetworks = [this] {
        if (auto* sidebars = sidebarController())
            sidebars->pointsChanged();
        updateUndoRedoButtons();
    };
    // Goes through the stored clickHandler_, which makeMeasurement points at scanOnPoint. An empty
    // handler makes the request a no-op.
    engine.measureAt = [this](QPointF mapPoint) {
        if (clickHandler_)
            clickHandler_(mapPoint);
    };
    engine.cancelMeasuring = [this] { cancelScanning(); };
    // Undo picks the innermost thing in progress: first a point being moved, then a marker being
    // dragged, and only then a step of the snapshot's history. The early returns matter, since
    // without them one press would cancel the drag and also take back the previous edit.
    engine.undo = [this] {
        // While a point is moved the undo button takes the move back.
        if (visualizationView->isRelocatingPoint()) {
            visualizationView->cancelPointRelocation();
            return;
        }
        // Undo in the middle of a marker drag takes back that drag only.
        if (visualizationView->cancelAPMarkerDrag()) {
            updateUndoRedoButtons();
            return;
        }
        if (const auto snapshot = activeSnapshot(); snapshot && snapshot->canUndo()) {
            snapshot->undo();
            visualizationView->scanPointsChanged();
            if (auto* sidebars = sidebarController())
                sidebars->pointsChanged();
            // Reported only when a step was really taken, so pressing undo with an empty history
            // does not reach the change tracker.
            document_->changeTracker().undoHistoryStepped();
        }
        updateUndoRedoButtons();
    };
    engine.redo = [this] {
        // Redo is refused while a marker is dragged, because replaying a step would change the
        // access points under the drag. The buttons are still refreshed below in that case.
        if (const auto snapshot = activeSnapshot(); snapshot && snapshot->canRedo() && !visualizationView->isDraggingAPMarker()) {
            snapshot->redo();
            visualizationView->scanPointsChanged();
            if (auto* sidebars = sidebarController())
                sidebars->pointsChanged();
            document_->changeTracker().undoHistoryStepped();
        }
        updateUndoRedoButtons();
    };
    // shapeInstruments is checked before use, so a missing shape editor counts as no shape edit.
    engine.isShapeEditing = [this] { return shapeInstruments && shapeInstruments->isShapeEditing(); };
    engine.isAligning = [this] { return isAligning(); };
    engine.canCloseZone = [this] { return editorsLetZoneGo(); };
    // The application's delegate has the first word on what a sample is. Without a delegate the
    // project class judges by the path alone.
    engine.isSampleSurvey = [this](const QString& path) {
        return delegate_ ? delegate_->isSampleSurvey(path) : BriskenSurveyProjectData::isSampleProjectPath(path);
    };
    // This happens after buildViews has already bound the null project, so that first binding runs
    // without the engine and without the connections made below.
    document_->setEngine(std::move(engine));
    // What the document announces, the header, the footer and the window show.
    connect(document_.get(), &BriskenWorkspaceDocument::zoneSelected, this, &BriskenSurveyMainVisualizationView::zoneSelected);
    connect(document_.get(), &BriskenWorkspaceDocument::snapshotSelected, this, &BriskenSurveyMainVisualizationView::snapshotSelected);
    connect(document_.get(), &BriskenWorkspaceDocument::namesDidChange, this, [this] {
        updateZonesPopup();
        updateSnaphotsPopup();
    });
    connect(document_.get(), &BriskenWorkspaceDocument::changesChanged, this, &BriskenSurveyMainVisualizationView::showDocumentEdited);
    connect(document_.get(), &BriskenWorkspaceDocument::editStateDidChange, this, [this] {
        updateUndoRedoButtons();
        updateExportEnabled();
    });
    // The measurement keeps its own copies of these settings, so each change is pushed to it. The
    // slider belongs to the preferences window and is moved only when both the window and the
    // slider have been handed over.
    connect(document_.get(), &BriskenWorkspaceDocument::measuringSettingsChanged, this, [this] {
        measurement_->setScanSamplesCount(document_->scanSamplesCount());
        measurement_->setPlaySoundOnScan(document_->playSoundOnScan());
        if (windowPreferences && mapViewPane.sliderPrefsNumOfMeasurements)
            mapViewPane.sliderPrefsNumOfMeasurements->setValue(int(document_->scanSamplesCount()));
    });
    connect(document_.get(), &BriskenWorkspaceDocument::modeChanged, this, &BriskenSurveyMainVisualizationView::canvasModeDidChange);
    // The cutouts are shown only while a slab is selected, and the button for editing them follows
    // the same selection. The layout comes last, so that it already sees the new setting.
    connect(document_.get(), &BriskenWorkspaceDocument::slabSelectionChanged, this, [this](bool selected) {
        visualizationView->setShowFloorCutouts(selected);
        updateEditCutoutButton();
        visualizationView->layout();
    });
}

// Runs when the document changes mode, whichever control asked for it. The parts are refreshed in
// turn under one layout batch, and the delegate is told at the end, when the canvas and the
// controls have already been updated.
void BriskenSurveyMainVisualizationView::canvasModeDidChange(BriskenCanvasMode mode)
{
    const ORBriskenVisualizationView::LayoutBatch canvasLayout(visualizationView);
    // The document's mode is the one the rest follows: a canvas left behind is brought along.
    if (BriskenCanvasMode(visualizationView->visualizationViewMode()) != mode) {
        // The comparison above ends the circle. A canvas that changed mode by itself reports to
        // the document, the document's signal arrives here, and since both modes are now equal
        // nothing is built a second time.
        if (mode == BriskenCanvasMode::Heatmap)
            buildHeatmap();
        else
            editSnapshot();
    }
    if (planningControls)
        planningControls->updateForCanvasMode();
    // The preview belongs to editing: a request made before the mode changed (an open passes
    // through editing on its way to the map) would otherwise show its switch over the map.
    updatePreviewHeatmap();
    updateEditCutoutButton();
    // Whether a network has data depends on the kind shown, and editing shows none.
    if (auto* sidebars = sidebarController())
        sidebars->pointsChanged();
    if (auto* menus = menus_.data())
        menus->situationChanged();
    // The toolbar follows whichever road changed the mode.
    if (delegate_)
        delegate_->viewModeChanged(quint64(mode));
}

// Decides both whether the cutout button shows and where it sits. It is called from mode,
// selection, alignment and resize paths, so it works everything out afresh and can be called at
// any time.
void BriskenSurveyMainVisualizationView::updateEditCutoutButton()
{
    if (!buttonEditCutout)
        return;
    // Four conditions must hold together: a slab is selected, the mode is editing, no alignment
    // runs and no shape is being edited. Failing any one hides the button.
    buttonEditCutout->setVisible(document_->isSlabSelected() && document_->mode() == BriskenCanvasMode::Editing
                                 && !isAligning() && !(shapeInstruments && shapeInstruments->isShapeEditing()));
    buttonEditCutout->adjustSize();
    // Keeps a margin of 12 from the right edge. On a canvas 800 wide a button of 120 goes to x =
    // 800 - 120 - 12 = 668; on one only 100 wide the result would be -32, and max keeps it at 0.
    // The width must be settled by adjustSize first.
    buttonEditCutout->move(std::max(0, visualizationView->width() - buttonEditCutout->width() - 12), 12);
}

// Returns null until installSidebars has made the controller, so callers check the result before
// using it.
BriskenWorkspaceSidebarController* BriskenSurveyMainVisualizationView::sidebarController() const
{
    return sidebars_.data();
}

// Makes the sidebar controller on the first call and returns the same one afterwards. It may be
// called before initSurveyView, which calls it again itself.
BriskenWorkspaceSidebarController& BriskenSurveyMainVisualizationView::installSidebars()
{
    if (!sidebars_)
        sidebars_ = new BriskenWorkspaceSidebarController(*this);
    // Runs on each call and not just the first: a controller made early gets to connect again once
    // the toolbar items have been handed over.
    sidebars_->connectToolbar();
    return *sidebars_;
}

BriskenWorkspaceMenusController* BriskenSurveyMainVisualizationView::menusController() const
{
    return menus_.data();
}

// Creates the popovers on first use and returns the same object later. Code that only wants to
// close an existing popover without creating one tests popovers_ itself.
BriskenInfoPopovers* BriskenSurveyMainVisualizationView::infoPopovers()
{
    if (!popovers_) {
        popovers_ = new BriskenInfoPopovers(*this);
        // The sidebar is looked up on each call, so popovers made before the sidebar controller
        // find the networks list once it exists.
        popovers_->networksSidebar = [this]() -> BriskenNetworksSidebar* {
            auto* sidebars = sidebarController();
            return sidebars ? sidebars->sidebar()->networksSidebar() : nullptr;
        };
    }
    return popovers_.data();
}

// Order matters here: the focus is cleared first, so a pending edit can still commit through a
// complete view, and the measurement is stopped afterwards, before member and child destruction
// begins.
BriskenSurveyMainVisualizationView::~BriskenSurveyMainVisualizationView()
{
    // A field being edited in a part (a name in the sidebar) commits when it loses the focus. It
    // loses it here, while the parts can still ask this view, and not in the widget's own
    // destructor, when the host they hold is already gone.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // The measurement's thread reports to the canvas: it stops before the views go.
    measurement_.reset();
}

// Makes a view that can be held by a shared pointer and still be placed in a Qt widget tree. The
// two kinds of ownership can both delete it, and the custom deleter settles which one does.
std::shared_ptr<BriskenSurveyMainVisualizationView> BriskenSurveyMainVisualizationView::surveyMainVisualizationView()
{
    // The view may sit in a parent's widget tree: a parent that went first has deleted it.
    auto* view = new BriskenSurveyMainVisualizationView;
    QPointer<BriskenSurveyMainVisualizationView> guard(view);
    // The guard turns null when the widget is destroyed by its parent, so the deleter then does
    // nothing instead of deleting twice. The shared pointer itself does not notice this: a parent
    // that goes first leaves holders with a stale address.
    return std::shared_ptr<BriskenSurveyMainVisualizationView>(view, [guard](BriskenSurveyMainVisualizationView* v) {
        if (guard)
            delete v;
    });
}

// Builds the widgets from top to bottom: header, split view with sidebar pane and canvas, footer.
// The shape editor's header and the alignment bar are slotted in beside the main header. Signals
// are connected once both ends exist, and the null project is bound at the very end.
void BriskenSurveyMainVisualizationView::buildViews()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    mainHeaderView = new QWidget(this);
    mainHeaderView->setObjectName(QStringLiteral("mainHeaderView"));
    auto* header = new QHBoxLayout(mainHeaderView);
    header->setContentsMargins(8, 4, 8, 4);
    header->setSpacing(4);
    viewHeaderBuildings = new QWidget(mainHeaderView);
    viewHeaderBuildings->setObjectName(QStringLiteral("viewHeaderBuildings"));
    auto* buildings = new QHBoxLayout(viewHeaderBuildings);
    buildings->setContentsMargins(12, 0, 0, 0);
    popupHeaderBuildings = headerPopup(viewHeaderBuildings, "popupHeaderBuildings", &menuBuildings_);
    buildings->addWidget(popupHeaderBuildings);
    auto* chevron = new QLabel(QStringLiteral("›"), viewHeaderBuildings);
    buildings->addWidget(chevron);
    header->addWidget(viewHeaderBuildings);
    popupHeaderZoneNames = headerPopup(mainHeaderView, "popupHeaderZoneNames", &menuZones_);
    popupHeaderZoneNames->setToolTip(ui("App_ToolTip_CurrentZone", "Current zone. Click to change"));
    header->addWidget(popupHeaderZoneNames);
    header->addWidget(new QLabel(QStringLiteral("›"), mainHeaderView));
    popupHeaderSnapshots = headerPopup(mainHeaderView, "popupHeaderSnapshots", &menuSnapshots_);
    popupHeaderSnapshots->setToolTip(ui("App_ToolTip_CurrentSnapshot", "Current snapshot. Click to change"));
    header->addWidget(popupHeaderSnapshots);
    header->addStretch(1);
    BriskenActiveScanPopup::Hooks activeScan;
    // Hands out the active snapshot only when it was measured. For a predictive snapshot the
    // pop-up gets null, the same as when no snapshot is active.
    activeScan.snapshot = [this]() -> BriskenSurveyZoneSnapshotPtr {
        const auto snapshot = activeSnapshot();
        return snapshot && !snapshot->isPredictive() ? snapshot : nullptr;
    };
    activeScan.markChanged = [this] { document_->setIsSurveyHasChanges(true); };
    popupButtonSurveyActiveScanSetup = new BriskenActiveScanPopup(std::move(activeScan), mainHeaderView);
    popupButtonSurveyActiveScanSetup->setObjectName(QStringLiteral("popupButtonSurveyActiveScanSetup"));
    header->addWidget(popupButtonSurveyActiveScanSetup);
    popupHeaderVisualizations = headerPopup(mainHeaderView, "popupHeaderVisualizations", &menuVisualizations_);
    popupHeaderVisualizations->setToolTip(ui("App_ToolTip_CurrentVisualization", "Current visualization. Click to change"));
    header->addWidget(popupHeaderVisualizations);
    outer->addWidget(mainHeaderView);

    splitView = new ORCustomDrawnSplitView(this);
    splitView->setObjectName(QStringLiteral("splitViewWorkspace"));
    // The sidebars (project outline and networks) are placed into this pane.
    sidebarBackgroundView = new QWidget(splitView);
    sidebarBackgroundView->setObjectName(QStringLiteral("sidebarBackgroundView"));
    // A minimum width of zero lets the splitter close the pane completely, which the starting
    // sizes and onSidebarSwitch depend on.
    sidebarBackgroundView->setMinimumWidth(0);
    // The layout installs itself on the pane passed as its parent, so no pointer to it needs to be
    // kept.
    new QVBoxLayout(sidebarBackgroundView);
    // Holds the pages that take turns in the main area: the canvas, the alignment view and the
    // notice for an empty project. Other methods find this stack through
    // visualizationView->parentWidget() and cast the result, so the canvas must stay a direct page
    // of it.
    auto* content = new QStackedWidget(splitView);
    content->setObjectName(QStringLiteral("mainVisualizationContentView"));
    visualizationView = new BriskenWorkspaceCanvas(content);
    content->addWidget(visualizationView);
    // The legend and the value under the pointer float at the canvas's lower left.
    // A click on the legend opens the settings of the kind it explains.
    imageViewHeatmapLegend = new QToolButton(visualizationView);
    imageViewHeatmapLegend->setObjectName(QStringLiteral("imageViewHeatmapLegend"));
    imageViewHeatmapLegend->setAutoRaise(true);
    imageViewHeatmapLegend->setIconSize(QSize(230, 22));
    imageViewHeatmapLegend->setCursor(Qt::PointingHandCursor);
    // Starts hidden; updateLegendImageHighlighting shows it once there is a map or a preview to
    // explain.
    imageViewHeatmapLegend->hide();
    connect(imageViewHeatmapLegend, &QToolButton::clicked, this, [this] { toggleVisualizationSettingsPanel(); });
    // The legend sits in the canvas's lower left corner, wherever a resize puts that corner.
    visualizationView->installEventFilter(new BriskenLegendCornerFollower(visualizationView, [this] { placeHeatmapLegend(); }));
    buttonEditCutout = new QToolButton(visualizationView);
    buttonEditCutout->setObjectName(QStringLiteral("buttonEditCutout"));
    buttonEditCutout->setText(ui("MenuItem_WorkWithCutouts", "Cutout Editing"));
    buttonEditCutout->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buttonEditCutout->hide();
    connect(buttonEditCutout, &QToolButton::clicked, this, [this] {
        if (shapeInstruments)
            shapeInstruments->editCutoutForFloor();
    });
    labelHetamapLegendValue = new QLabel(visualizationView);
    labelHetamapLegendValue->setObjectName(QStringLiteral("labelHetamapLegendValue"));
    // The label floats over the canvas, so mouse events must pass through it; otherwise moving
    // over it would interrupt the canvas's tracking of the pointer.
    labelHetamapLegendValue->setAttribute(Qt::WA_TransparentForMouseEvents);
    labelHetamapLegendValue->hide();
    // Each report of values under the pointer replaces the stored ones and redraws the legend with
    // its mark. Callers that pass false to updateLegendImageHighlighting leave the stored values
    // unused and draw the legend without one.
    connect(&visualizationView->cursorValues(), &BriskenCursorValueTracker::valuesChanged, this,
            [this](const QVariantMap& values, bool) {
                legendValues_ = values;
                updateLegendImageHighlighting(true);
            });
    labelEmptyProject = new QLabel(content);
    labelEmptyProject->setObjectName(QStringLiteral("labelEmptyProject"));
    labelEmptyProject->setAlignment(Qt::AlignCenter);
    labelEmptyProject->setWordWrap(true);
    labelEmptyProject->setText(ui("EMPTY_PROJECT_NO_ZONES", "This project has no zones yet."));
    content->addWidget(labelEmptyProject);
    splitView->addWidget(sidebarBackgroundView);
    splitView->addWidget(content);
    // Extra width from a window resize goes to the content, which is the second pane (index 1),
    // and the sidebar keeps its size.
    splitView->setStretchFactor(1, 1);
    // The workspace starts with the sidebar closed. The splitter shares its width out in the given
    // proportions, so 0 and 1 give everything to the content.
    splitView->setSizes({0, 1});
    outer->addWidget(splitView, 1);
    shapeInstruments = new BriskenShapeInstruments(*this);
    // The position is computed from the header's own index rather than written as a number, so the
    // bar stays directly below the header if something is later added above it.
    outer->insertWidget(outer->indexOf(mainHeaderView) + 1, shapeInstruments->header());

    mainFooterView = new QWidget(this);
    mainFooterView->setObjectName(QStringLiteral("mainFooterView"));
    auto* footer = new QHBoxLayout(mainFooterView);
    footer->setContentsMargins(8, 2, 8, 2);
    popupButtonZoom = new QComboBox(mainFooterView);
    popupButtonZoom->setObjectName(QStringLiteral("popupButtonZoom"));
    popupButtonZoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated fires for a choice made by the user and not when code changes the current entry,
    // so updating the shown zoom from code does not come back as a new zoom request.
    connect(popupButtonZoom, &QComboBox::activated, this, &BriskenSurveyMainVisualizationView::onZoomChosen);
    footer->addWidget(popupButtonZoom);
    footer->addStretch(1);
    buttonScanUndo = new QToolButton(mainFooterView);
    buttonScanUndo->setObjectName(QStringLiteral("buttonScanUndo"));
    buttonScanRedo = new QToolButton(mainFooterView);
    buttonScanRedo->setObjectName(QStringLiteral("buttonScanRedo"));
    buttonScanUndo->setText(QStringLiteral("↶"));
    buttonScanRedo->setText(QStringLiteral("↷"));
    buttonScanRedo->setEnabled(false);
    footer->addWidget(buttonScanUndo);
    footer->addWidget(buttonScanRedo);
    outer->addWidget(mainFooterView);
    // The alignment bar takes the header's place while levels are aligned.
    levelAlignment_ = new BriskenLevelAlignmentMode(*this, content, outer, outer->indexOf(mainHeaderView) + 1);
    // The zoom pop-up reads the zoom of whichever view the user zooms.
    connect(visualizationView, &BriskenZoomMapView::zoomScaleChanged, this, &BriskenSurveyMainVisualizationView::zoomScaleChanged);
    if (levelAlignment_->view())
        connect(levelAlignment_->view(), &BriskenZoomMapView::zoomScaleChanged, this, &BriskenSurveyMainVisualizationView::zoomScaleChanged);
    // Comes after both zoomable views and their connections exist, since the pop-up has to reflect
    // the zoom of the view in use.
    initZoomPopup();

    // While a measurement runs the undo button stops it.
    connect(buttonScanUndo, &QToolButton::clicked, document_.get(), &BriskenWorkspaceDocument::undo);
    connect(buttonScanRedo, &QToolButton::clicked, document_.get(), &BriskenWorkspaceDocument::redo);
    connectCanvasEdits();
    // The header layout and its present item count are passed along, so the position given to the
    // planning controls is the end of the header as it stands at this moment.
    planningControls = new BriskenPlanningControls(*this, header, header->count());

    initVisualizationsPopup();
    // Must stay last. Binding no project runs the whole empty-state path, which touches the
    // canvas, the headers, the footer and the alignment mode, so each of them has to exist by now.
    setProjectData(nullptr);
}

// Wires what the canvas reports to the document and to the view's own actions. It is called from
// buildViews once the canvas and the document's undo buttons are in place.
void BriskenSurveyMainVisualizationView::connectCanvasEdits()
{
    connect(visualizationView, &BriskenWorkspaceCanvas::pointsEdited, this, [this] {
        document_->setIsSurveyHasChanges(true);
        updateUndoRedoButtons();
        if (auto* sidebars = sidebarController())
            sidebars->pointsChanged();
        // The canvas is still inside its own event: it lays itself out once that is done.
        QMetaObject::invokeMethod(visualizationView, [canvas = QPointer<BriskenWorkspaceCanvas>(visualizationView)] {
            // The call is delayed to the event loop, and the canvas may be destroyed in the
            // meantime. The guarded pointer then turns null and the layout is skipped.
            if (canvas)
                canvas->layout();
        }, Qt::QueuedConnection);
    });
    connect(visualizationView, &BriskenWorkspaceCanvas::relocationChanged, this, [this](bool relocating) {
        updateUndoRedoButtons();
        // Escape and the undo button reach the move from here.
        if (relocating)
            setFocus(Qt::OtherFocusReason);
    });
    // This road calls scanOnPoint directly instead of document_->measureAt, so it makes its own
    // test that no measurement runs and no point is being moved.
    connect(visualizationView, &BriskenWorkspaceCanvas::measureRequested, this, [this](const QPointF& plan) {
        if (!document_->isMeasuring() && !visualizationView->isRelocatingPoint())
            scanOnPoint(plan);
    });
    connect(visualizationView, &BriskenWorkspaceCanvas::cancelScanRequested, this, &BriskenSurveyMainVisualizationView::cancelScanning);
    // The canvas menu's items do what the toolbar's buttons do: the map changes, and the
    // controller tells the application so that the toolbar follows.
    connect(visualizationView, &BriskenWorkspaceCanvas::buildHeatmapRequested, this, [this] {
        // Without a sidebar controller there is nobody to decide on alignment or to explain a
        // refusal, so the map is built directly.
        if (!sidebarController()) {
            buildHeatmap();
            return;
        }
        onBuildHeatmapButton();
    });
    connect(visualizationView, &BriskenWorkspaceCanvas::editSnapshotRequested, this, [this] {
        // The canvas changes mode first and the controller is told afterwards, so that whatever it
        // passes on to the toolbar matches what the canvas already shows.
        editSnapshot();
        if (auto* sidebars = sidebarController())
            sidebars->onButtonEditSnapshot();
    });
    connect(visualizationView, &BriskenWorkspaceCanvas::editZoneRequested, this, [this] { editZone(activeZone()); });
    // The canvas's own mode changes (its menu, a plan opened on its heat map) reach the document,
    // which the toolbar, the lists and the controls follow.
    connect(visualizationView, &BriskenWorkspaceCanvas::canvasModeChanged, this,
            [this](quint64 mode) { document_->setMode(BriskenCanvasMode(mode)); });
    connect(visualizationView, &BriskenWorkspaceCanvas::previewSwitched, this, &BriskenSurveyMainVisualizationView::previewModeChanged);
    connect(visualizationView, &ORBriskenVisualizationView::heatMapDone, this, &BriskenSurveyMainVisualizationView::heatMapDone);
}

// Makes the dispatcher for canvas clicks and the live preview. It runs before buildViews, so the
// closures capture this view and read the canvas pointer when called; a copy of the pointer taken
// here would stay unusable.
void BriskenSurveyMainVisualizationView::makeClickDispatch()
{
    BriskenCanvasClickDispatch::Actions actions;
    actions.makeFirstResponder = [this] {
        if (visualizationView)
            visualizationView->setFocus(Qt::MouseFocusReason);
    };
    // The document measures when its state allows it.
    actions.measureAtPoint = [this](QPointF plan) { document_->measureAt(plan); };
    actions.markChanged = [this] { document_->setIsSurveyHasChanges(true); };
    actions.showNetworksInfoForPoint = [this](QPointF plan) { infoPopovers()->showNetworksInfoForPoint(plan); };
    actions.showAPsInfoOnPoint = [this](QPointF plan) { infoPopovers()->showAPsInfoOnPoint(plan); };
    actions.closeInfoPopover = [this] { infoPopovers()->close(); };
    actions.updatePreviewHeatmap = [this] { updatePreviewHeatmap(); };
    // The document is told that the access points changed instead of building here, so the
    // decision whether and when a new map is due stays with it.
    actions.rebuildVisualization = [this] { document_->heatmapInputsChanged(BriskenHeatmapInput::AccessPoints); };
    actions.updateUndoRedoButtons = [this] { updateUndoRedoButtons(); };
    actions.refreshAfterRoutersChanged = [this] {
        updateUndoRedoButtons();
        // The networks list and its count, and the levels' rows, show the access points as they are now.
        if (auto* sidebars = sidebarController()) {
            sidebars->pointsChanged();
            sidebars->sidebar()->projectSidebar()->outline()->viewport()->update();
        }
        // The preview legend comes and goes with whether the plan can be predicted.
        updateLegendImageHighlighting(false);
        if (visualizationView)
            visualizationView->viewport()->update();
    };
    actions.selectAccessPoint = [this](const QString& bssid) {
        // The list is rebuilt to reveal the network, so only when the selection moves: a drag
        // reports every step.
        if (!visualizationView || visualizationView->highlightedBSSID() == bssid)
            return;
        // Set before the list is asked to reveal the network, so that repeated reports for the
        // same BSSID end at the comparison above and do not rebuild the list.
        visualizationView->setHighlightedBSSID(bssid);
        infoPopovers()->showNetworkInListWithBSSID(bssid);
    };
    // Cancelling needs both a canvas and a maker of its own; with either missing there is no build
    // to stop and nothing happens.
    actions.cancelBuildingHeatmap = [this] {
        if (const auto maker = visualizationView ? visualizationView->ownMaker() : nullptr)
            maker->cancelBuildingHeatmap();
    };
    actions.setCanvasMode = [this](BriskenCanvasMode mode) { document_->setMode(mode); };
    dispatch_ = std::make_unique<BriskenCanvasClickDispatch>(std::move(actions));

    // The preview reports two different things. redrawCanvas only repaints what is already laid
    // out, while previewReady also replaces the layers and lays them out, which is the costlier
    // step.
    BriskenLivePreview::Handlers handlers;
    // The heat-map canvas draws the outlines; this canvas repaints its plan.
    handlers.redrawCanvas = [this] {
        if (visualizationView)
            visualizationView->viewport()->update();
    };
    // New outlines are new preview layers.
    handlers.previewReady = [this] {
        if (visualizationView) {
            visualizationView->rebuildHeatmapLayers();
            visualizationView->layout();
        }
    };
    handlers.setPreviewControlsVisible = [this](bool visible) {
        if (planningControls)
            planningControls->setPreviewControlsVisible(visible);
    };
    preview_ = std::make_unique<BriskenLivePreview>(std::move(handlers));
}

// Connects the measurement to the canvas, the document and the sidebars, and copies the current
// settings into it. Must run after buildViews, because the hooks use the canvas and the pop-up of
// the active scan without checking them.
void BriskenSurveyMainVisualizationView::makeMeasurement()
{
    BriskenSurveyMeasurement::Hooks hooks;
    // The canvas gets the marker with its point, and setIsScanning brings the document, the
    // buttons and the File menu to the same state.
    hooks.setScanMarker = [this](bool scanning, const QPointF& mapPoint) {
        visualizationView->setIsScanning(scanning, mapPoint);
        setIsScanning(scanning);
    };
    hooks.setScanProgress = [this](double percent) { visualizationView->setScanProgress(percent); };
    hooks.setActiveScanning = [this](bool active) { visualizationView->setIsActiveScanning(active); };
    // From the measurement's thread: the tracker takes it from any thread.
    hooks.markChanged = [tracker = &document_->changeTracker()] { tracker->setIsSurveyHasChanges(true); };
    hooks.updateActiveScanSettings = [this] { popupButtonSurveyActiveScanSetup->updateActiveScanSettings(); };
    hooks.tickHeardNetworks = [this](const QStringList& bssids) {
        if (auto* sidebars = sidebarController())
            sidebars->tickHeardNetworks(bssids);
    };
    // The measuring state is cleared first, so that the lists and buttons refreshed below see an
    // idle document. The notice comes last, when the workspace around it already shows the
    // outcome.
    hooks.measurementEnded = [this](const BriskenSurveyMeasurement::Outcome& outcome) {
        setIsScanning(false);
        visualizationView->scanPointsChanged();
        if (auto* sidebars = sidebarController())
            sidebars->pointsChanged();
        updateSnaphotsPopup();
        refreshVisualizationsPoup();
        updateUndoRedoButtons();
        // A message is shown only for a measurement that was not stored and brought a text. Other
        // endings, and one without a text, pass in silence.
        if (outcome.ending == BriskenSurveyMeasurement::Ending::NotStored && !outcome.message.isEmpty()) {
            BriskenAlertRequest notice;
            notice.messageText = outcome.message;
            notice.style = BriskenAlertStyle::Informational;
            runBriskenAlert(notice);
        }
    };
    measurement_ = std::make_unique<BriskenSurveyMeasurement>(std::move(hooks));
    // Copies the values the document holds now. Later changes arrive through the
    // measuringSettingsChanged connection in makeDocumentEngine.
    measurement_->setScanSamplesCount(document_->scanSamplesCount());
    measurement_->setPlaySoundOnScan(document_->playSoundOnScan());
    clickHandler_ = [this](const QPointF& mapPoint) { scanOnPoint(mapPoint); };
    cancelScanning_ = [this] { measurement_->cancelScanning(); };
}

// Starts a measurement at a point of the map. Nothing happens without a zone or a snapshot, or
// when the snapshot is predictive, since measured values have no place there.
void BriskenSurveyMainVisualizationView::scanOnPoint(const QPointF& mapPoint)
{
    const auto zone = activeZone();
    const auto snapshot = activeSnapshot();
    if (!zone || !snapshot || snapshot->isPredictive())
        return;
    BriskenSurveyMeasurement::Target target;
    target.project = projectData();
    target.snapshot = snapshot;
    target.scale = zone->scale();
    target.mapPoint = mapPoint;
    // The workspace enters the measuring state only when the measurement accepted the target.
    // After a refusal there would be no measurementEnded call to leave that state again, and the
    // buttons would stay on "Stop scanning".
    if (measurement_->scan(target) == BriskenSurveyMeasurement::Refusal::None)
        setIsScanning(true);
}

// Collects what the preview depends on and leaves the decision to the preview object, so it can be
// called after any change without testing the mode first.
void BriskenSurveyMainVisualizationView::updatePreviewHeatmap()
{
    BriskenLivePreview::State state;
    state.canvasMode = document_->mode();
    state.showPreviewHeatmap = visualizationView->showPreviewHeatmap();
    state.snapshot = activeSnapshot();
    state.isPlanningProject = isPlanningProject();
    // Wall materials and router models exist only on a planning project. For other projects the
    // cast gives null and both stay at their defaults.
    if (auto planning = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(projectData())) {
        state.wallMaterials = planning->wallMaterials();
        state.routerModels = planning->routerModels();
    }
    preview_->updatePreviewHeatmap(state);
}

// Loads the stored settings, brings the scale up to date, switches the canvas to heat-map mode and
// starts the build. The legend and menus are refreshed right away, while the result is taken up in
// heatMapDone. During a measurement the call does nothing.
void BriskenSurveyMainVisualizationView::buildHeatmap()
{
    if (document_->isMeasuring())
        return;
    // The records as stored, over the values of a fresh installation.
    BriskenStoredHeatmapSettings stored;
    auto& visualization = stored.visualization;
    auto& trouble = stored.trouble;
    QColor c24, c5, c6;
    ORBriskenHeatMapMaker::setColorForFreqType(0, &c24, &c5, &c6);
    visualizationView->setColorCoverage(c24, c5, c6);
    // A gradient type that is not known yields no value, and the canvas then gets an empty list of
    // stops instead of a failure.
    visualizationView->setLegendGradient(
        legendGradientForType(int(visualization.legendGradientType()), 1).value_or(QGradientStops()));
    // A negative kind becomes 0 before the cast. Without max, -1 would turn into
    // 18446744073709551615 as an unsigned 64-bit number.
    const quint64 kind = quint64(std::max(0, document_->visualizeType()));
    // A Smart range follows the snapshot's values, so it is taken again for every build; Default
    // and Custom ranges were written into the records when they were chosen.
    if (!dataScaleCache_)
        dataScaleCache_ = std::make_shared<BriskenActualSignalScaleValuesCache>();
    // The controller lives only for this call, but the cache it is given belongs to the view, so
    // values worked out for one build can serve the next one and the other methods that share the
    // cache.
    BriskenHeatmapDataScaleController dataScale(visualization, trouble);
    dataScale.setCache(dataScaleCache_);
    dataScale.setActiveSnapshot(activeSnapshot(), projectData());
    // The records are written only when the refresh reports a change, so an ordinary rebuild does
    // not save the settings again.
    if (dataScale.refreshActualSignalScaleSettingsForVisualizationType(kind))
        visualization.saveSettings();
    visualizationView->setVisualizeType(kind);
    visualizationView->setVisualizationViewMode(ORBriskenVisualizationView::ModeHeatmap);
    // Each build starts as an ordinary one. heatMapDone raises the flag after calling this method,
    // so clearing it here does not undo that.
    buildIsForSmartRange_ = false;
    visualizationView->rebuildVisualization(visualization, trouble, projectData());
    updateExportEnabled();
    updateLegendImageHighlighting(false);
    if (auto* menus = menus_.data())
        menus->situationChanged();
}

namespace {

// Adapts the subscriber interface to a plain function, so the view can receive changes of the data
// scale without inheriting from that interface itself.
class DataScaleSubscriber : public BriskenHeatmapDataScaleSelectionSubscriber {
public:
    explicit DataScaleSubscriber(std::function<void(quint64, int)> told)
        : told_(std::move(told))
    {
    }
    void heatmapDataScaleSelectionDidChangeForVisualizationType(quint64 kind, int selection) override
    {
        told_(kind, selection);
    }

private:
    std::function<void(quint64, int)> told_;
};

} // namespace

// Made on the first request and owned by this view. Callers get a bare pointer that is valid only
// as long as the view, so a subscription must not outlast it.
BriskenHeatmapDataScaleSelectionSubscriber* BriskenSurveyMainVisualizationView::dataScaleSubscriber()
{
    if (!dataScaleSubscriber_)
        dataScaleSubscriber_ = std::make_unique<DataScaleSubscriber>(
            [this](quint64 kind, int selection) { heatmapDataScaleSelectionDidChange(kind, selection); });
    return dataScaleSubscriber_.get();
}

// True for the legend button itself and for anything inside it. A null widget, or a view whose
// legend does not exist yet, gives false.
bool BriskenSurveyMainVisualizationView::isLegendButton(const QWidget* widget) const
{
    return widget && imageViewHeatmapLegend && (widget == imageViewHeatmapLegend || imageViewHeatmapLegend->isAncestorOf(widget));
}

void BriskenSurveyMainVisualizationView::initPrefsHeatmapRows(QWidget* slot)
{
    heatmapSettings_->initPreferencesPane(slot);
}

// Applies a new choice of scale to one kind of visualization and compares the range before and
// after. The map is rebuilt only when the kind is on screen and its range really moved; otherwise
// at most the legend is redrawn.
void BriskenSurveyMainVisualizationView::heatmapDataScaleSelectionDidChange(quint64 kind, int selection)
{
    BriskenStoredHeatmapSettings stored;
    auto& visualization = stored.visualization;
    auto& trouble = stored.trouble;
    if (!dataScaleCache_)
        dataScaleCache_ = std::make_shared<BriskenActualSignalScaleValuesCache>();
    BriskenHeatmapDataScaleController dataScale(visualization, trouble);
    dataScale.setCache(dataScaleCache_);
    dataScale.setActiveSnapshot(activeSnapshot(), projectData());
    // Must be read before the selection is applied: the controller works on these same records, so
    // afterwards the old range would be gone.
    const auto before = dataScale.currentDataScaleValuesForVisualizationType(kind);
    dataScale.applyDataScaleSelection(selection, kind);
    // The settings controls are told even when the kind is not on screen, because they can show a
    // scale that the canvas does not.
    heatmapSettings_->dataScaleSelectionDidChange(kind, selection);
    const auto after = dataScale.currentDataScaleValuesForVisualizationType(kind);
    const bool onScreen = visualizationView && kind == quint64(std::max(0, document_->visualizeType()))
                          && visualizationView->visualizationViewMode() == ORBriskenVisualizationView::ModeHeatmap;
    if (!onScreen || !before || !after)
        return;
    // For example, a choice that turns -90 to -30 into -80 to -40 needs a new build, while one
    // that arrives at the same two limits changes only how the legend is drawn.
    if (*before != *after)
        buildHeatmap();
    else
        updateLegendImageHighlighting(false);
}

// Takes the Smart range again after the snapshot's values changed. It updates the records and the
// legend but starts no build, so a caller that wants a new map has to ask for it.
void BriskenSurveyMainVisualizationView::refreshDataScale()
{
    const auto snapshot = activeSnapshot();
    if (!snapshot)
        return;
    BriskenStoredHeatmapSettings stored;
    if (!dataScaleCache_)
        dataScaleCache_ = std::make_shared<BriskenActualSignalScaleValuesCache>();
    // The values changed under the cache: it is read afresh.
    dataScaleCache_->invalidate();
    BriskenHeatmapDataScaleController dataScale(stored.visualization, stored.trouble);
    dataScale.setCache(dataScaleCache_);
    dataScale.setActiveSnapshot(snapshot, projectData());
    if (dataScale.refreshActualSignalScaleSettingsForVisualizationType(quint64(std::max(0, document_->visualizeType()))))
        stored.visualization.saveSettings();
    updateLegendImageHighlighting(false);
}

void BriskenSurveyMainVisualizationView::toggleVisualizationSettingsPanel()
{
    // Outside heat-map mode the legend is the preview's: it offers the preview palettes.
    if (visualizationView->visualizationViewMode() == ORBriskenVisualizationView::ModeHeatmap)
        heatmapSettings_->togglePanel();
    else if (planningControls)
        planningControls->togglePreviewPalette();
}

void BriskenSurveyMainVisualizationView::setVisualizationSettingsPanelVisible(bool visible)
{
    heatmapSettings_->setPanelVisible(visible);
}

// Draws the legend for the current mode: the preview's small level legend outside heat-map mode,
// the long one of the shown kind inside it. With highlight set, the last values under the pointer
// are marked and named; without it they are ignored.
void BriskenSurveyMainVisualizationView::updateLegendImageHighlighting(bool highlight)
{
    if (!imageViewHeatmapLegend || !visualizationView)
        return;
    if (visualizationView->visualizationViewMode() != ORBriskenVisualizationView::ModeHeatmap) {
        // The settings panel belongs to the finished heat map, so it is closed as soon as the
        // canvas is in another mode.
        heatmapSettings_->setPanelVisible(false);
        const auto snapshot = activeSnapshot();
        // The preview legend needs three things: the preview switched on, a snapshot, and one that
        // can be calculated. If one is missing, both the legend and its label go.
        if (!visualizationView->showPreviewHeatmap() || !snapshot || !snapshot->canCalculate()) {
            imageViewHeatmapLegend->hide();
            labelHetamapLegendValue->hide();
            return;
        }
        // The preview's five levels, the one under the pointer marked and named.
        int level = -1;
        // The level stays at -1, meaning none is marked, when no highlight is asked for or the
        // pointer is over a place without a level.
        if (highlight && legendValues_.contains(QStringLiteral("maxLevel")))
            level = legendValues_.value(QStringLiteral("maxLevel")).toInt();
        const QString text = BriskenPreviewLevelDescription(level);
        labelHetamapLegendValue->setText(text);
        labelHetamapLegendValue->adjustSize();
        labelHetamapLegendValue->setVisible(!text.isEmpty());
        const QImage legend = BriskenPreviewPaletteLegendImageRenderer::legendImageWithSize(
            QSize(38, 22), level, visualizationView->previewPaletteType());
        imageViewHeatmapLegend->setIcon(QIcon(QPixmap::fromImage(legend)));
        // The button is 6 larger than its image in both directions: 38 by 22 becomes 44 by 28. The
        // heat-map legend below follows the same rule, with 230 by 22 becoming 236 by 28.
        imageViewHeatmapLegend->resize(44, 28);
        imageViewHeatmapLegend->show();
        placeHeatmapLegend();
        return;
    }
    BriskenStoredHeatmapSettings stored;
    auto& visualization = stored.visualization;
    auto& trouble = stored.trouble;
    const quint64 kind = quint64(std::max(0, document_->visualizeType()));
    std::optional<double> current;
    // Kind 4 takes its value from the "netCount" entry and the other kinds from "maxValue". If the
    // entry is absent, current stays empty and the legend is drawn without a mark.
    const QString valueKey = kind == 4 ? QStringLiteral("netCount") : QStringLiteral("maxValue");
    if (highlight && legendValues_.contains(valueKey))
        current = legendValues_.value(valueKey).toDouble();
    const auto snapshot = activeSnapshot();
    // A missing list of selected networks and an empty one both count as nothing selected.
    const bool anySelected = snapshot && snapshot->selectedNetworksBSSIDs() && !snapshot->selectedNetworksBSSIDs()->isEmpty();
    const QImage legend = BriskenLegendImageForVisualizationType(kind, visualization, trouble, QSize(230, 22), current, anySelected);
    imageViewHeatmapLegend->setIcon(QIcon(QPixmap::fromImage(legend)));
    imageViewHeatmapLegend->resize(236, 28);
    imageViewHeatmapLegend->setVisible(!legend.isNull());
    QString text;
    // A value is written out only for kinds whose legend is a colour bar; for other shapes the
    // text stays empty and the label is hidden.
    if (current && BriskenLegendKindForVisualizationType(kind).shape == BriskenLegendKind::ColourBar)
        text = BriskenLegendValueText(kind, *current);
    labelHetamapLegendValue->setText(text);
    labelHetamapLegendValue->adjustSize();
    labelHetamapLegendValue->setVisible(!text.isEmpty() && anySelected);
    // Comes after the resize, because the label's position is worked out from the legend's width.
    placeHeatmapLegend();
}

// Places the legend, its value, the preview palette and the cutout button. It runs after each
// canvas resize and after each legend change, since both move these corners.
void BriskenSurveyMainVisualizationView::placeHeatmapLegend()
{
    if (!imageViewHeatmapLegend || !visualizationView)
        return;
    // The 28 is the height given to the button in both modes and the 9 is the margin. On a canvas
    // 600 high the top edge lies at 600 - 28 - 9 = 563.
    imageViewHeatmapLegend->move(9, visualizationView->height() - 28 - 9);
    // The value sits right of the legend, whichever legend (heat map or preview) shows.
    labelHetamapLegendValue->move(9 + imageViewHeatmapLegend->width() + 8, visualizationView->height() - 22 - 12);
    // The label lands at x = 9 + 236 + 8 = 253 beside the heat-map legend and at 9 + 44 + 8 = 61
    // beside the preview's. The palette opens from the legend, so it is moved along with it.
    if (planningControls)
        planningControls->placePreviewPalette();
    updateEditCutoutButton();
}

void BriskenSurveyMainVisualizationView::onBuildHeatmapButton()
{
    // The sidebar controller decides: build, go to the alignment, or say why nothing can be built.
    if (auto* sidebars = sidebarController())
        sidebars->onButtonBuildHeatmap();
    else
        document_->buildIfCalculable();
}

// Puts the canvas into editing mode. The document is not told here; it hears of the change through
// the canvas's canvasModeChanged signal.
void BriskenSurveyMainVisualizationView::editSnapshot()
{
    visualizationView->setVisualizationViewMode(ORBriskenVisualizationView::ModeEdit);
    // The legend reads the canvas's mode to choose its form, so it is updated only after the mode
    // has been set.
    updateLegendImageHighlighting(false);
    visualizationView->rebuildHeatmapLayers();
    visualizationView->layout();
    if (auto* menus = menus_.data())
        menus->situationChanged();
}

// Hands a zone to the zone editor. The open editors are asked first, so that a refusal leaves a
// running measurement and the current mode untouched.
void BriskenSurveyMainVisualizationView::editZone(const BriskenSurveyZonePtr& zone)
{
    // A running alignment or shape edit asks first (and may keep the zone).
    if (!zone || !document_->canCloseCurrentZone())
        return;
    if (document_->isMeasuring())
        cancelScanning();
    // The zone editor hands back to the workspace in editing mode (or builds the map once the
    // walls are applied): the canvas goes there first, so that a cancelled edit leaves the
    // toolbar and the map in one mode.
    document_->setMode(BriskenCanvasMode::Editing);
    if (delegate_)
        delegate_->editZone(zone);
}

// Follows the switch of the live preview. The controls and the legend take on the new state first,
// and updatePreviewHeatmap then decides whether there is a preview to compute.
void BriskenSurveyMainVisualizationView::previewModeChanged()
{
    if (planningControls)
        planningControls->previewModeChanged();
    updateLegendImageHighlighting(false);
    visualizationView->refreshHeatmap();
    updatePreviewHeatmap();
    if (auto* menus = menus_.data())
        menus->situationChanged();
}

// Export needs a finished, merged result and a canvas that is neither aligning levels nor held by
// a shape instrument. The toolbar item and the menu item share one answer, so they cannot
// disagree.
void BriskenSurveyMainVisualizationView::updateExportEnabled()
{
    const auto maker = visualizationView->heatmapMaker();
    const bool enabled = maker && maker->resultDictionaryMerged() && !isAligning()
        && visualizationView->shapeEditor().shapeInstrument() == ORShapeEditor::Off;
    if (toolbarItemButtonExport)
        toolbarItemButtonExport->setEnabled(enabled);
    if (menuItemExportReport)
        menuItemExportReport->setEnabled(enabled);
    // The shape editor and the alignment take the canvas over: the cut-out button goes meanwhile.
    updateEditCutoutButton();
}

// Called when a build ends, whether or not it gave a result. It refreshes the export controls in
// every case and then decides whether the new prediction calls for one more build on a moved Smart
// range.
void BriskenSurveyMainVisualizationView::heatMapDone()
{
    // The canvas holds the maker again from here to the next build.
    const auto maker = visualizationView->heatmapMaker();
    const bool result = maker && maker->resultDictionaryMerged();
    if (result)
        if (const auto project = projectData())
            project->setIsHeatmapShown(true);
    updateExportEnabled();
    // The flag is read and cleared before any return below, so a failed or interrupted build
    // cannot leave it raised for the next one.
    const bool forSmartRange = buildIsForSmartRange_;
    buildIsForSmartRange_ = false;
    if (!result || !visualizationView->lastBuildSucceeded() || forSmartRange
        || visualizationView->visualizationViewMode() != ORBriskenVisualizationView::ModeHeatmap)
        return;
    // A planning heat map's Smart range comes from the prediction the build just made: when it
    // moved, the map is built once more on the new range (and that build does not ask again).
    BriskenStoredHeatmapSettings stored;
    if (!dataScaleCache_)
        dataScaleCache_ = std::make_shared<BriskenActualSignalScaleValuesCache>();
    BriskenHeatmapDataScaleController dataScale(stored.visualization, stored.trouble);
    dataScale.setCache(dataScaleCache_);
    dataScale.setActiveSnapshot(activeSnapshot(), projectData());
    const quint64 kind = quint64(std::max(0, document_->visualizeType()));
    // False means the range did not move, and the map just built stands as it is.
    if (!dataScale.refreshActualDataScaleAfterHeatmapBuildIfNeeded(kind))
        return;
    stored.visualization.saveSettings();
    stored.trouble.saveSettings();
    // The settings controls hear of the new range before the second build, so they and the coming
    // map show the same limits.
    heatmapSettings_->dataScaleSelectionDidChange(kind, HeatmapDataScaleSelectionSmart);
    buildHeatmap();
    // Must follow buildHeatmap, which clears the flag at its start. The sequence is: the first
    // build ends with the flag down, the range moves, the second build runs with the flag up, and
    // its end returns early. Raised before the call, the flag would be lost and each build could
    // ask for another.
    buildIsForSmartRange_ = true;
}

// ---- host

void BriskenSurveyMainVisualizationView::initSurveyView(const Handover& handover)
{
    // This part runs on each call, so a second handover can replace the controls. What follows the
    // initialised_ test runs only once in the life of the view.
    menuItemExportReport = handover.menuItemExportReport;
    toolbarItemButtonBuildHeatmap = handover.toolbarItemButtonBuildHeatmap;
    toolbarItemButtonEditSnapshot = handover.toolbarItemButtonEditSnapshot;
    toolbarItemButtonEditZone = handover.toolbarItemButtonEditZone;
    toolbarItemButtonExport = handover.toolbarItemButtonExport;
    popupButtonToolbarSurveyAdd = handover.popupButtonToolbarSurveyAdd;
    toolbarButtonSidebarSwitch = handover.toolbarButtonSidebarSwitch;
    windowPreferences = handover.windowPreferences;
    mapViewPane = handover.mapViewPane;
    initPrefsHeatmapRows(handover.heatmapRowsSlot);
    analyticsService_ = handover.analyticsService;
    logAnalyticsEvent_ = handover.logAnalyticsEvent;
    vendorsTranslator_ = handover.vendorsTranslator;
    // The toolbar's heat-map and edit buttons, each connected once.
    auto connectButton = [this](QWidgetAction* item, QPointer<QAbstractButton>& connected, void (BriskenSurveyMainVisualizationView::*action)()) {
        auto* button = item ? qobject_cast<QAbstractButton*>(item->defaultWidget()) : nullptr;
        // A button already connected is left alone, because a second connection would run the
        // action twice per click. A new button in the same item is connected and remembered in its
        // place.
        if (!button || button == connected)
            return;
        connected = button;
        connect(button, &QAbstractButton::clicked, this, [this, action] { (this->*action)(); });
    };
    connectButton(toolbarItemButtonBuildHeatmap, connectedBuildButton_, &BriskenSurveyMainVisualizationView::onBuildHeatmapButton);
    connectButton(toolbarItemButtonEditSnapshot, connectedEditButton_, &BriskenSurveyMainVisualizationView::editSnapshot);
    connectButton(toolbarItemButtonEditZone, connectedEditZoneButton_, &BriskenSurveyMainVisualizationView::editActiveZone);
    // A repeated call stops here; going further would start the autosave again and add second
    // connections and hooks to the same objects.
    if (initialised_)
        return;
    initialised_ = true;
    document_->loadMeasuringSettings();
    document_->changeTracker().startAutosaveTimer();
    if (toolbarButtonSidebarSwitch) {
        toolbarButtonSidebarSwitch->setToolTip(ui("App_ToolTip_SidePanel", "Show/hide side panel"));
        connect(toolbarButtonSidebarSwitch, &QToolButton::clicked, this, &BriskenSurveyMainVisualizationView::onSidebarSwitch);
    }
    // Brings the buttons, the canvas marker and the File menu to the idle state before the first
    // project is shown.
    setIsScanning(false);
    // The sidebar controller may have been made by whoever opens projects in this view.
    auto* sidebars = &installSidebars();
    levelAlignment_->setSidebar(sidebars->sidebar());
    auto* menus = BriskenWorkspaceMenusController::install(*this, sidebars);
    // Stored before the hooks below are set, so that code reached through menus_ already finds the
    // controller.
    menus_ = menus;
    planningControls->setMenus(menus);
    menus->addRouterButtonHiddenChanged = [this](bool) {
        if (planningControls)
            planningControls->updateForCanvasMode();
    };
    // What one part's menus offer and another part does.
    if (shapeInstruments)
        menus->beginCropPathEditingHook = [this] { shapeInstruments->beginCropPathEditing(); };
    if (auto* sidebar = sidebarController()) {
        menus->exportProjectAliasesHook = [this, sidebar] { sidebar->aliasesTransfer().exportProjectAliases(this); };
        menus->importProjectAliasesHook = [this, sidebar] { sidebar->aliasesTransfer().importProjectAliases(this); };
        menus->applyProgramAliasesHook = [sidebar] { sidebar->aliasesTransfer().applyGlobalAliasesToCurrentProject(); };
    }
    // The popover's "Change configuration" opens the access-point editor on the clicked radio.
    if (apPlacement_) {
        // The popovers can hold this closure longer than the placement exists, so it keeps a
        // guarded pointer and does nothing once the placement is gone.
        QPointer<BriskenWorkspaceAPPlacement> guard(apPlacement_);
        infoPopovers()->editRouters = [guard](const QList<std::shared_ptr<BriskenRouter>>& radios,
                                                                    const std::shared_ptr<BriskenRouter>& clicked,
                                                                    const QPointF& mapPoint) {
            if (!guard)
                return;
            // Puts the clicked radio first, because the editor opens on the first one. With radios
            // A, B, C and a click on B the list is B, A, C; without a clicked radio it stays A, B,
            // C. Null entries are dropped and the clicked radio is not added twice.
            QList<std::shared_ptr<BriskenRouter>> ordered;
            if (clicked)
                ordered << clicked;
            for (const auto& radio : radios)
                if (radio && radio != clicked)
                    ordered << radio;
            guard->editRouters(ordered, mapPoint);
        };
    }
    // The zone menu's Show/Hide Hint item is about the zones card over the outline, not the map's hint.
    if (auto* sidebar = sidebarController(); sidebar && sidebar->zoneMenus() && sidebar->sidebar()) {
        QPointer<BriskenSidebarHintView> hint = sidebar->sidebar()->zonesHintView();
        // A hint view that no longer exists is reported as hidden, and setting its state below is
        // then ignored.
        sidebar->zoneMenus()->zonesHintHidden = [hint] { return !hint || hint->isClosedByUser(); };
        sidebar->zoneMenus()->setZonesHintHidden = [hint](bool hidden) {
            if (hint)
                hint->setClosedByUser(hidden);
        };
    }
}

void BriskenSurveyMainVisualizationView::showProjectInfoWindowSelectObject(const BriskenOpenProjectObject& object)
{
    BriskenWorkspaceGetInfo::openForWorkspace(*this, sidebarController(), object);
}

// Opens or closes the sidebar by moving the divider, while the total width stays the same.
void BriskenSurveyMainVisualizationView::onSidebarSwitch()
{
    QList<int> sizes = splitView->sizes();
    if (sizes.size() != 2)
        return;
    const int total = sizes[0] + sizes[1];
    // An open sidebar closes to 0. A closed one takes a third of the width but no more than 260: a
    // total of 1200 gives 260 and 940, and a total of 600 gives 200 and 400.
    const int sidebar = sizes[0] > 0 ? 0 : std::min(260, total / 3);
    splitView->setSizes({sidebar, total - sidebar});
}

void BriskenSurveyMainVisualizationView::initPreferences(BriskenPreferencesWindow*)
{
    // The window passed in is not used; the one stored by initSurveyView decides. Called before
    // that handover, the method does nothing.
    if (windowPreferences)
        heatmapSettings_->connectMapViewPane(mapViewPane);
}

BriskenWorkspaceHost::Widgets BriskenSurveyMainVisualizationView::widgets() const
{
    Widgets result;
    result.mainHeader = mainHeader();
    result.mainFooter = mainFooter();
    result.sidebarPane = sidebarPane();
    result.sidebarSplit = sidebarSplit();
    result.buildingsHeaderButton = buildingsHeaderButton();
    result.zonesHeaderButton = zonesHeaderButton();
    result.snapshotsHeaderButton = snapshotsHeaderButton();
    result.scanUndoButton = scanUndoButton();
    result.scanRedoButton = scanRedoButton();
    return result;
}

BriskenWorkspaceHost::HandedControls BriskenSurveyMainVisualizationView::handedControls() const
{
    HandedControls result;
    result.buildHeatmapItem = toolbarBuildHeatmapItem();
    result.editSnapshotItem = toolbarEditSnapshotItem();
    result.editZoneItem = toolbarEditZoneItem();
    result.exportItem = toolbarExportItem();
    result.exportReportMenuItem = exportReportMenuItem();
    result.surveyAddButton = toolbarSurveyAddButton();
    result.preferencesWindow = preferencesWindow();
    result.preferencesMapViewPane = &preferencesMapViewPane();
    return result;
}

// Having no project counts as empty too. Where the difference matters, as in
// updateProjectEmptyState, projectData() is tested separately.
bool BriskenSurveyMainVisualizationView::isProjectEmpty() const
{
    const auto project = projectData();
    return !project || project->allZones().isEmpty();
}

// Works out the states of the undo, redo, active-scan and build controls from the document, the
// canvas and the snapshot. It keeps no state of its own, so it can be called after any change; the
// method ends by having the Edit menu refreshed.
void BriskenSurveyMainVisualizationView::updateUndoRedoButtons()
{
    const auto snapshot = activeSnapshot();
    popupButtonSurveyActiveScanSetup->setEnabled(!document_->isMeasuring() && snapshot && !snapshot->isPredictive());
    // A point being moved counts as a measurement under way: the undo button stops it.
    const bool busy = document_->isMeasuring() || visualizationView->isRelocatingPoint();
    if (busy) {
        buttonScanUndo->setText(QStringLiteral("⊘"));
        buttonScanUndo->setToolTip(ui("Survey_ToolTip_CancelScan", "Stop scanning"));
        // Enabled whatever the history holds, since the button now means stop and not undo. Redo
        // is off until the measurement or move is over.
        buttonScanUndo->setEnabled(true);
        buttonScanRedo->setEnabled(false);
    } else {
        buttonScanUndo->setText(QStringLiteral("↶"));
        buttonScanUndo->setToolTip(ui("Predictive_ToolTip_Undo", "Undo"));
        buttonScanRedo->setToolTip(ui("Predictive_ToolTip_Redo", "Redo"));
        // A marker being dragged can always be taken back; nothing is redone under it.
        const bool dragging = visualizationView->isDraggingAPMarker();
        // A drag allows undo even with an empty history, because taking back the drag does not
        // need a stored step. This matches the order in which the engine's undo closure tries
        // things.
        buttonScanUndo->setEnabled(dragging || (snapshot && snapshot->canUndo()));
        buttonScanRedo->setEnabled(!dragging && snapshot && snapshot->canRedo());
    }
    // A building whose levels are not all aligned keeps the button: it leads to the alignment.
    const bool buildable = snapshot
                           && (snapshot->canCalculate()
                               || BriskenBuildingCommands::heatmapDecision(activeZone(), snapshot).step
                                      == BriskenBuildingCommands::HeatmapStep::AlignLevel);
    // The item can exist without a widget, so both are checked. Building is blocked while a
    // measurement, a point move or an alignment is under way.
    if (toolbarItemButtonBuildHeatmap && toolbarItemButtonBuildHeatmap->defaultWidget())
        toolbarItemButtonBuildHeatmap->defaultWidget()->setEnabled(!busy && !isAligning() && buildable);
    editStateChanged();
}

void BriskenSurveyMainVisualizationView::setScanSamplesCount(unsigned count)
{
    document_->setScanSamplesCount(count);
}

// ---- binding and navigation

void BriskenSurveyMainVisualizationView::setProjectData(const std::shared_ptr<BriskenSurveyProjectData>& project)
{
    // Binds a project, or none when the argument is null. The order is: fill in missing
    // catalogues, end the editors of the former project, bind the document, clear the canvas, and
    // then let updateProjectData show what is now current.
    const ORBriskenVisualizationView::LayoutBatch canvasLayout(visualizationView);
    if (project && project != projectData()) {
        // A planning project without catalogues of its own takes the program's.
        if (auto planning = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(project); planning && shell_) {
            // Only a missing catalogue is filled in, so one that came with the project is kept.
            // Without a shell there is no source for them and they stay missing.
            if (!planning->wallMaterials())
                planning->setWallMaterials(shell_->shellWallMaterials());
            if (!planning->routerModels())
                planning->setRouterModels(shell_->shellRouterModels());
        }
    }
    if (project != projectData()) {
        document_->changeTracker().setProject(project);
        // Alignment and shape editing are ended while the document still holds the former project,
        // so they do not carry their state over into the new one. Binding the same project again
        // leaves both running.
        levelAlignment_->end();
        shapeInstruments->end();
    }
    document_->bindProject(project);
    // Another project starts in editing mode; whoever opened it builds its map.
    if (BriskenCanvasMode(visualizationView->visualizationViewMode()) != document_->mode()) {
        visualizationView->setVisualizationViewMode(quint64(document_->mode()));
        updateLegendImageHighlighting(false);
        if (planningControls)
            planningControls->updateForCanvasMode();
    }
    // The canvas lets go of the former snapshot and zone, so nothing of the old project stays on
    // it if the new one has no zone to show.
    visualizationView->setActiveSnapshot(nullptr);
    visualizationView->setActiveZone(nullptr);
    updateProjectData();
}

// Brings the canvas, the selection, the sidebars and the menus in line with the document's
// project. It also suits a project whose zones changed, since it reads everything again.
void BriskenSurveyMainVisualizationView::updateProjectData()
{
    const ORBriskenVisualizationView::LayoutBatch canvasLayout(visualizationView);
    if (visualizationView->activeZone() != activeZone())
        visualizationView->setActiveZone(activeZone());
    // The current zone is selected again by its name; with no active zone an empty name is passed.
    document_->selectZoneWithName(activeZone() ? activeZone()->name() : QString());
    updateProjectEmptyState();
    if (auto* sidebars = sidebarController())
        sidebars->projectChanged();
    if (auto* menus = menus_.data())
        menus->situationChanged();
}

// Chooses the page and the bars for three situations. Without a project the canvas page stays with
// header and footer hidden, a project without zones shows the empty view, and one with zones shows
// the canvas or, while aligning, the alignment view with its own header in place of the main one.
void BriskenSurveyMainVisualizationView::updateProjectEmptyState()
{
    const bool empty = isProjectEmpty();
    auto* content = static_cast<QStackedWidget*>(visualizationView->parentWidget());
    QWidget* main = isAligning() ? static_cast<QWidget*>(levelAlignment_->view()) : visualizationView;
    // A view set through setEmptyProjectMainView takes precedence over the built-in label.
    QWidget* emptyView = emptyProjectMainView_ ? emptyProjectMainView_.data() : static_cast<QWidget*>(labelEmptyProject);
    content->setCurrentWidget(empty && projectData() ? emptyView : main);
    mainHeaderView->setVisible(!empty && !isAligning());
    levelAlignment_->header()->setVisible(!empty && isAligning());
    mainFooterView->setVisible(!empty);
    if (delegate_)
        delegate_->projectEmptyStateChanged(empty);
}

// Replaces the page shown for a project without zones; null brings the built-in label back. The
// former view is taken out of the stack but not deleted, so its disposal is up to whoever supplied
// it. The new one becomes a child of the stack.
void BriskenSurveyMainVisualizationView::setEmptyProjectMainView(QWidget* view)
{
    auto* content = static_cast<QStackedWidget*>(visualizationView->parentWidget());
    if (emptyProjectMainView_)
        content->removeWidget(emptyProjectMainView_);
    emptyProjectMainView_ = view;
    if (view)
        content->addWidget(view);
    updateProjectEmptyState();
}

// Puts the document's zone and snapshot on the canvas and adjusts the controls that depend on the
// kind of project.
void BriskenSurveyMainVisualizationView::showActiveZoneOnCanvas()
{
    const auto zone = activeZone();
    if (visualizationView->activeZone() != zone) {
        visualizationView->setActiveZone(zone);
        // The whole map is shown only when the zone differs. Changing between snapshots of one
        // zone keeps the user's zoom and position, which makes them easy to compare.
        visualizationView->showWholeMap();
    }
    visualizationView->setActiveSnapshot(activeSnapshot());
    // A planning snapshot has no measured area to fit.
    initZoomPopup();
    // Speed tests belong to survey measurements.
    popupButtonSurveyActiveScanSetup->setVisible(!isPlanningProject());
    popupButtonSurveyActiveScanSetup->updateActiveScanSettings();
    if (planningControls)
        planningControls->updateForCanvasMode();
}

void BriskenSurveyMainVisualizationView::showHeatmapOfShownSnapshot(const BriskenSurveyZoneSnapshotPtr& before)
{
    // A heat map is of the snapshot it was built for, and a level of a building reads its own
    // values: another snapshot of the open project shown in heat-map mode gets its own heat map,
    // or the editing mode when it has nothing to calculate. A project just bound (nothing shown
    // before) is built by whoever opened it.
    const auto snapshot = activeSnapshot();
    if (!before || !snapshot || snapshot == before
        || visualizationView->visualizationViewMode() != ORBriskenVisualizationView::ModeHeatmap)
        return;
    // A merged snapshot is built without asking canCalculate; other snapshots have to pass that
    // test or the canvas goes to editing.
    if (snapshot->isMerged() || snapshot->canCalculate())
        buildHeatmap();
    else
        editSnapshot();
}

void BriskenSurveyMainVisualizationView::zoneSelected(BriskenSurveyNavigation::ZoneSelection outcome,
                                                      const BriskenSurveyZoneSnapshotPtr& before)
{
    // Zone, snapshot, zoom and, in heat-map mode, the new build each change the canvas: it is
    // laid out once for all of them.
    const ORBriskenVisualizationView::LayoutBatch canvasLayout(visualizationView);
    showActiveZoneOnCanvas();
    updateSnaphotsPopup();
    updateZonesPopup();
    refreshVisualizationsPoup();
    updateUndoRedoButtons();
    updatePreviewHeatmap();
    // Losing the last zone changes which page is shown, so the empty state is worked out again for
    // that outcome.
    if (outcome == BriskenSurveyNavigation::ZoneSelection::Cleared)
        updateProjectEmptyState();
    if (auto* sidebars = sidebarController())
        sidebars->activeZoneChanged();
    // Must follow showActiveZoneOnCanvas, because a build started here reads the snapshot that
    // call has just put on the canvas.
    showHeatmapOfShownSnapshot(before);
    if (auto* menus = menus_.data())
        menus->situationChanged();
}

// Does what zoneSelected does for a change of snapshot within the workspace, but leaves out the
// zone list and the empty state, which a snapshot does not affect.
void BriskenSurveyMainVisualizationView::snapshotSelected(const BriskenSurveyZoneSnapshotPtr& before)
{
    const ORBriskenVisualizationView::LayoutBatch canvasLayout(visualizationView);
    showActiveZoneOnCanvas();
    // The networks list, its count and the levels' access-point counts are of the snapshot shown.
    if (auto* sidebars = sidebarController())
        sidebars->activeSnapshotChanged();
    updateSnaphotsPopup();
    refreshVisualizationsPoup();
    updateUndoRedoButtons();
    updatePreviewHeatmap();
    showHeatmapOfShownSnapshot(before);
    if (auto* menus = menus_.data())
        menus->situationChanged();
}

// Answers whether the current zone may be left. The alignment is asked first, and if it refuses
// the shape editor is not asked, so the user does not get a second question after having decided
// to stay.
bool BriskenSurveyMainVisualizationView::editorsLetZoneGo()
{
    // A running alignment is applied or discarded first, or keeps the zone; an open shape editor
    // is asked too. Several selected free zones are a sidebar state that a zone switch ends.
    if (activeZone() && !levelAlignment_->canClose())
        return false;
    if (shapeInstruments && !shapeInstruments->canCloseCurrentZone())
        return false;
    return true;
}

// While a shape is edited the shape editor alone answers; otherwise the access-point placement
// does. performEditCommand uses the same order, and the two have to be changed together.
bool BriskenSurveyMainVisualizationView::canPerformEditCommand(BriskenEditCommand command) const
{
    if (shapeInstruments && shapeInstruments->isShapeEditing())
        return shapeInstruments->canPerformEditCommand(command);
    return apPlacement_ && apPlacement_->canPerformEditCommand(command);
}

void BriskenSurveyMainVisualizationView::performEditCommand(BriskenEditCommand command)
{
    if (shapeInstruments && shapeInstruments->isShapeEditing())
        shapeInstruments->performEditCommand(command);
    else if (apPlacement_)
        apPlacement_->performEditCommand(command);
}

void BriskenSurveyMainVisualizationView::editStateChanged()
{
    if (shell_)
        shell_->updateEditMenu();
}

// Gives false while levelAlignment_ is not there. It is made late in buildViews, after widgets
// whose updates ask this question.
bool BriskenSurveyMainVisualizationView::isAligning() const
{
    return levelAlignment_ && levelAlignment_->isAligning();
}

// ---- merging

QString BriskenSurveyMainVisualizationView::defaultMergeSnapshotName() const
{
    return BriskenSnapshotMerge::defaultMergeSnapshotName(activeZone());
}

QString BriskenSurveyMainVisualizationView::mergeSnapshotsWindowValidNameForName(const QString& typed)
{
    // The closure is passed in so that the merge code can have a name that is taken changed by the
    // user without knowing about alerts itself.
    return BriskenSnapshotMerge::validNameForName(activeZone(), typed, [](const QString& proposal) {
        return showNameIsTakenAlertChangeWithName(proposal);
    });
}

// Lets the user choose snapshots to merge. Nothing happens without a zone, for a planning project,
// when an open editor keeps the zone, or when no sheet runner has been set. The editors are asked
// before the sheet opens, so a choice made there is not lost to their refusal.
void BriskenSurveyMainVisualizationView::onMenuMergeSnaphots()
{
    const auto zone = activeZone();
    if (!zone || isPlanningProject() || !document_->canCloseCurrentZone() || !mergeSheetRunner_)
        return;
    const auto choice = mergeSheetRunner_(this, zone->snapshots(), defaultMergeSnapshotName(), this);
    // An empty choice means the sheet gave no result, and the zone is left as it was.
    if (choice)
        addMergedSnaphotFromSnapshots(choice->snapshots, choice->name);
}

// Merges the given snapshots into a new one, adds it to the active zone and selects it. It makes
// its own checks, so it can also be called without going through the menu.
void BriskenSurveyMainVisualizationView::addMergedSnaphotFromSnapshots(const QList<BriskenSurveyZoneSnapshotPtr>& snapshots,
                                                                       const QString& name)
{
    const auto zone = activeZone();
    const auto active = activeSnapshot();
    // The active snapshot must belong to the active zone; otherwise the merged one would be added
    // to a zone that is not the one being shown.
    if (!zone || !active || active->parentZone() != zone || !document_->canCloseCurrentZone())
        return;
    const QString validName = mergeSnapshotsWindowValidNameForName(name);
    const auto merged = BriskenSnapshotMerge::mergedSnapshot(snapshots, validName);
    // Nothing has been added to the zone at this point, so a failed merge leaves the project
    // unchanged and unmarked.
    if (!merged) {
        qWarning("%s nil mergedSnapshot", Q_FUNC_INFO);
        return;
    }
    // Has to come before the selection, which looks the snapshot up by name. The project is marked
    // as changed once the new snapshot is in place.
    zone->addSnapshot(merged);
    updateSnaphotsPopup();
    document_->selectSnapshotWithName(merged->name());
    document_->setIsSurveyHasChanges(true);
}

// ---- changes and scanning

void BriskenSurveyMainVisualizationView::showDocumentEdited(bool edited)
{
    // The window shows the mark where its title has the place for it.
    if (window() && window()->windowTitle().contains(QLatin1String("[*]")))
        window()->setWindowModified(edited);
    if (shell_)
        shell_->updateFileMenu();
}

// The one place where the measuring state is switched for the document, the canvas and the buttons
// together. It is safe to repeat with the same value, as happens at the end of a measurement.
void BriskenSurveyMainVisualizationView::setIsScanning(bool scanning)
{
    // Set first, because updateUndoRedoButtons reads the document's state to choose between "stop"
    // and "undo".
    document_->setMeasuring(scanning);
    if (!scanning)
        visualizationView->setIsScanning(false, QPointF());
    updateUndoRedoButtons();
    if (shell_)
        shell_->updateFileMenu();
}

// Only asks the measurement to stop. The buttons and the marker change when it reports back
// through the hooks set in makeMeasurement, so the workspace may still count as measuring when
// this call returns.
void BriskenSurveyMainVisualizationView::cancelScanning()
{
    if (cancelScanning_)
        cancelScanning_();
}
