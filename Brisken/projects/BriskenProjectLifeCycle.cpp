/*
 * Keeps one project open at a time and shows it, the start list or the zone wizard as pages of one
 * stacked view. setSurveyMode switches between them, falling back from heat maps to the workspace
 * when nothing can be calculated. New and opened projects first pass through
 * closeSurveyWithCompletionHandler, then setProjectNow, then a mode, and only then are marked
 * changed. While the workspace shows the project, its document holds the change state and changed_
 * mirrors it; otherwise changed_ and the autosave timer here do the work. Saves run on the saver_
 * queue and report back on the GUI thread.
 */
#include "BriskenProjectLifeCycle.h"

#include "BriskenCatalogueReconciliation.h"
#include "BriskenNewZoneWizard.h"
#include "BriskenZoneSizing.h"
#include "ORBriskenAreaCreationWindow.h"
#include "OREmptyProjectMainView.h"
#include "ORSelectZonesWindow.h"
#include "workspace/BriskenWorkspaceDocument.h"
#include "workspace/BriskenWorkspaceSidebarController.h"
#include "controls/ORNameSheets.h"
#include "ORStartItems.h"
#include "ORStartItemsList.h"
#include "ORProjectBackups.h"

#include "BriskenAlert.h"
#include "BriskenLocalization.h"
#include "BriskenMapImage.h"
#include "BriskenNames.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenWorkQueue.h"

#include "controls/ORProgressSheet.h"
#include "controls/ORStringFormatter.h"
#include "controls/ORScrollableTextField.h"
#include "support/BriskenShellDelegate.h"
#include "workspace/BriskenSurveyChangeTracker.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "workspace/BriskenWorkspaceSidebarController.h"
#include "mapcanvas/ORBriskenMapView.h"
#include "mapcanvas/ORBriskenZoneView.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>
#include <optional>


namespace {

// 60 * 1000 ms is one minute, counted from the first change after the timer was last idle, because
// armAutosave leaves a running countdown alone.
constexpr int kAutosaveDelayMs = 60 * 1000;

// Indexes into stack_. They must match the order of the addWidget calls in buildViews: start page,
// wizard, project page.
enum Page { StartPage = 0, WizardPage = 1, ProjectPage = 2 };

// 1 for a planning project, 0 for a survey one and also for no project. The start items use these
// same numbers as the project type. They are not the shell's mode numbers, where planning is 2 and
// survey is 1.
int kindOf(const std::shared_ptr<BriskenSurveyProjectData>& project)
{
    return project && project->isPredictiveProject() ? 1 : 0;
}

// The autosave file goes through the program's one autosave writer, behind the writes asked
// for before, so a late write never brings it back; the GUI never waits for the disk.
void removeAutosaveInBackground()
{
    (void)BriskenSurveyProjectData::removeAutosaveFileInBackground();
}

} // namespace

BriskenProjectLifeCycle::BriskenProjectLifeCycle()
    : saver_(std::make_unique<BriskenWorkQueue>(1))
{
    metric_ = BriskenZoomMapView::defaultRulerUnitsAreMetric();
    // Single shot: after a write the timer stays idle until the next change arms it again through
    // armAutosave.
    autosave_.setSingleShot(true);
    autosave_.setInterval(kAutosaveDelayMs);
    connect(&autosave_, &QTimer::timeout, this, [this] {
        // Asked when the countdown ends, not when it starts: the workspace's changesChanged can
        // clear changed_ in between without stopping this timer, and then there is nothing to
        // write.
        if (project_ && changed_ && !isCurrentProjectSampleSurvey())
            project_->saveCurrentStateInBackground();
    });
    buildViews();
}

BriskenProjectLifeCycle::~BriskenProjectLifeCycle()
{
    // Must come first. A running save uses the start items list through a plain pointer, and that
    // list goes away with the views below. The result a save has posted to qApp finds its QPointer
    // empty afterwards and does nothing.
    saver_->waitUntilAllOperationsAreFinished();
    // A view that was put into a window belongs to that window, which deletes it; only a view
    // without a parent is deleted here.
    if (view_ && !view_->parent())
        delete view_.data();
}

// Runs once, from the constructor, before a shell or workspace is set. The callbacks connected
// here therefore look up shell_ and workspaceHost() at the time they run instead of capturing what
// is there now.
void BriskenProjectLifeCycle::buildViews()
{
    view_ = new QWidget;
    view_->setObjectName(QStringLiteral("surveyMainView"));
    auto* layout = new QVBoxLayout(view_);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(view_);
    layout->addWidget(stack_);

    startPage_ = new QWidget(stack_);
    auto* startColumn = new QVBoxLayout(startPage_);
    startColumn->setContentsMargins(0, 12, 0, 0);
    projectList_ = new ORBriskenProjectListView(startPage_);
    projectList_->setDelegate(this);
    projectList_->chooseExportPath = [this](const QString& name, const QString& extension) {
        return shell_.chooseSavePath ? shell_.chooseSavePath(name, extension)
                                     : ORBriskenProjectListView::askExportPath(parentWindow(), name, extension);
    };
    startColumn->addWidget(projectList_);
    stack_->addWidget(startPage_);

    wizard_ = new BriskenNewZoneWizard(stack_);
    wizard_->setMetric(metric_);
    wizard_->logEvent = [this](const QString& name, const QVariantMap& parameters, bool defaults) {
        logEvent(name, parameters, defaults);
    };
    stack_->addWidget(wizard_);
    // The step decides whether saving is possible: in the wizard modes canSaveSurvey accepts the
    // walls step alone. Menu and toolbar are refreshed on each step change so that they follow it.
    connect(wizard_, &BriskenNewZoneWizard::stepChanged, this, [this] {
        if (shell_.updateFileMenu)
            shell_.updateFileMenu();
        if (shell_.resetToolbarItemsToCurrentMode)
            shell_.resetToolbarItemsToCurrentMode();
    });
    // The sample is left out before the call, because setIsSurveyHasChanges turns true into false
    // for it, and false runs the clearing path that removes the autosave.
    connect(wizard_, &BriskenNewZoneWizard::zoneAddedToProject, this, [this] {
        if (!isCurrentProjectSampleSurvey())
            setIsSurveyHasChanges(true);
    });
    connect(wizard_, &BriskenNewZoneWizard::wallsEdited, this, [this] {
        if (shell_.setZoneWallsEdited)
            shell_.setZoneWallsEdited(true);
    });
    // The wizard is done with its zone. The order matters: the zone becomes active before
    // setSurveyMode, which shows the active zone, and the wizard is asked whether it was editing
    // before setSurveyMode makes it drop the zone.
    connect(wizard_, &BriskenNewZoneWizard::finished, this, [this](const QString& zoneName) {
        if (!project_)
            return;
        if (auto zone = project_->zoneWithName(zoneName))
            project_->setActiveZone(zone);
        // The walls of a zone are changed only through their undo history: edits taken back to
        // what was saved leave the project as it was.
        if (wizard_->isEditingExistingZone() && workspaceShowsProject() && !isCurrentProjectSampleSurvey())
            workspaceHost()->document().changeTracker().undoHistoryStepped();
        else
            setIsSurveyHasChanges(true);
        if (shell_.setToolbarTitle)
            shell_.setToolbarTitle(project_->projectName());
        // A request, not a certainty: a zone whose snapshot cannot be calculated yet ends up in
        // the workspace mode instead.
        setSurveyMode(ModeHeatMaps);
    });
    // Decoding ends some time after the sheet was accepted, so a failure counts only while the
    // new-zone mode is still on. Leaving that mode makes setSurveyMode drop the wizard's zone.
    connect(wizard_, &BriskenNewZoneWizard::mapReady, this, [this](bool ok) {
        if (!ok && surveyMode_ == ModeNewZone)
            setSurveyMode(ModeWorkspace);
    });

    // The open project: the empty-project screen, or its active zone.
    projectPage_ = new QStackedWidget(stack_);
    empty_ = new OREmptyProjectMainView(projectPage_);
    // A measurement in progress is cancelled first, so that the new zone does not start on top of
    // it.
    empty_->setOnAddZoneBlock([this] {
        if (workspaceHost())
            workspaceHost()->document().cancelMeasuring();
        addNewZone();
    });
    // A building is made through the workspace's create-building sheet, as from the sidebar card.
    empty_->setOnAddBuildingBlock([this] {
        if (!project_ || !workspaceHost())
            return;
        if (sidebars_)
            sidebars_->onMenuAddBuilding();
    });
    // The plain zone view serves a program without a workspace. Once setWorkspace has been given
    // one, showProjectContent shows the workspace's widget instead.
    zoneView_ = new ORBriskenZoneView(projectPage_);
    projectPage_->addWidget(empty_);
    projectPage_->addWidget(zoneView_);
    stack_->addWidget(projectPage_);
    stack_->setCurrentIndex(StartPage);
}

// Fills the callbacks that are still empty, so one set beforehand wins over the delegate. The
// callbacks hold the delegate by plain pointer, so it has to live as long as they can be called.
// Passing null clears shellDelegate_ and leaves the callbacks alone.
void BriskenProjectLifeCycle::setShellDelegate(BriskenShellDelegate* delegate)
{
    shellDelegate_ = delegate;
    if (!delegate)
        return;
    if (!shell_.resetToolbarItemsToCurrentMode)
        shell_.resetToolbarItemsToCurrentMode = [delegate] { delegate->resetToolbarItemsToCurrentMode(); };
    if (!shell_.updateFileMenu)
        shell_.updateFileMenu = [delegate] { delegate->updateFileMenu(); };
    if (!shell_.setToolbarTitle)
        shell_.setToolbarTitle = [delegate](const QString& title) { delegate->setToolbarTitle(title); };
    // Mode numbers become a flag: switchToMode(2) calls showProjectMode(true) for planning,
    // switchToMode(1) calls it with false for survey.
    if (!shell_.switchToMode)
        shell_.switchToMode = [delegate](quint64 mode) { delegate->showProjectMode(mode == 2); };
    if (!shell_.setZoneWallsEdited)
        shell_.setZoneWallsEdited = [delegate](bool edited) { delegate->setZoneWallsEdited(edited); };
    if (!shell_.updateApp)
        shell_.updateApp = [delegate] { delegate->checkForUpdates(); };
    if (!shell_.logEvent)
        shell_.logEvent = [delegate](const QString& name, const QVariantMap& parameters, bool defaults) {
            delegate->logAnalyticsEvent(name, parameters, defaults);
        };
    // Needs no delegate: the window is looked up at each call, since the view may be placed in a
    // window after this callback is set.
    if (!shell_.setDocumentEdited)
        shell_.setDocumentEdited = [this](bool edited) {
            if (QWidget* window = parentWindow())
                window->setWindowModified(edited);
        };
}

// Connects the workspace as the project page. It is to be called after buildViews, because the
// empty page changes its place here; null only forgets the pointers and leaves the pages as they
// are.
void BriskenProjectLifeCycle::setWorkspace(BriskenWorkspaceHost* workspace)
{
    workspaceHost_ = workspace;
    workspaceWidget_ = workspace ? &workspace->workspaceWidget() : nullptr;
    sidebars_ = nullptr;
    if (!workspace)
        return;
    projectPage_->addWidget(workspaceWidget_);
    // An empty project shows its add view inside the workspace, whose sidebar and toolbar stay.
    projectPage_->removeWidget(empty_);
    workspace->setEmptyProjectMainView(empty_);
    workspace->setVisualizationDelegate(this);
    // Keeps changed_ in step with the workspace's change tracker, for the autosave check and for
    // isSurveyHasChanges when the workspace does not show the project.
    connect(&workspace->document(), &BriskenWorkspaceDocument::changesChanged, this, [this](bool changed) { changed_ = changed; });
    // A building's "add zone" offers the project's free zones through the selection sheet.
    sidebars_ = &workspace->installSidebars();
    sidebars_->setZoneChooser(
        [](QWidget* parent, const QList<std::shared_ptr<BriskenSurveyZone>>& offered) {
            ORSelectZonesWindow sheet(parent ? parent->window() : nullptr);
            sheet.setZones(offered);
            sheet.updateData();
            // Any result but 1 counts as a cancel and gives an empty list, so no zone is added to
            // the building.
            if (sheet.exec() != 1)
                return QList<std::shared_ptr<BriskenSurveyZone>>();
            return sheet.selectedZones();
        });
}

// The workspace reports its view mode here: 0 is editing, 1 is heat maps, other values change
// nothing. While workspaceSwitching_ is set, setSurveyMode does not build the heat map, because
// the workspace has built it already as part of its own switch.
void BriskenProjectLifeCycle::viewModeChanged(quint64 mode)
{
    if (!project_)
        return;
    workspaceSwitching_ = true;
    if (mode == 0)
        setSurveyMode(ModeWorkspace);
    else if (mode == 1)
        setSurveyMode(ModeHeatMaps);
    workspaceSwitching_ = false;
}

bool BriskenProjectLifeCycle::isSampleSurvey(const QString& path)
{
    return BriskenSurveyProjectData::isSampleProjectPath(path);
}

void BriskenProjectLifeCycle::projectNameChanged(const QString& name)
{
    if (shell_.setToolbarTitle)
        shell_.setToolbarTitle(name);
}

// Called when the project gains its first zone or loses its last one. The toolbar follows at once,
// while the page is changed only when it shows the wrong thing.
void BriskenProjectLifeCycle::projectEmptyStateChanged(bool empty)
{
    if (shellDelegate_)
        shellDelegate_->setToolbarProjectActionsHidden(empty);
    // Only a change of page: showing the content tells the workspace to update, which reports its
    // state here again.
    const QWidget* page = projectPage_ ? projectPage_->currentWidget() : nullptr;
    // True when the page now visible stands for an empty project: the empty view itself, or the
    // workspace with nothing in it. Without a workspace, adding the first zone gives empty = false
    // while empty_ is still current, so showsEmpty is true, the two differ and the page is
    // changed.
    const bool showsEmpty = page && (page == empty_ || (page == workspaceWidget_ && workspaceHost()->isProjectEmpty()));
    if ((surveyMode_ == ModeWorkspace || surveyMode_ == ModeHeatMaps) && empty != showsEmpty)
        showProjectContent();
}

// Parent for sheets and alerts: the shell's window if it gives one, else the top-level window the
// view sits in. Null when neither exists.
QWidget* BriskenProjectLifeCycle::parentWindow() const
{
    if (shell_.window)
        if (QWidget* w = shell_.window())
            return w;
    return view_ ? view_->window() : nullptr;
}

// The shell's mode decides, 2 being planning. Without a shell the start list's filters do: showing
// planning projects alone means planning, while showing both kinds counts as survey.
bool BriskenProjectLifeCycle::planningMode() const
{
    return shell_.currentMode ? shell_.currentMode() == 2 : (showPlanning_ && !showSurvey_);
}

// ---------------------------------------------------------------- start screen

QWidget* BriskenProjectLifeCycle::surveyMainView()
{
    return view_;
}

QWidget* BriskenProjectLifeCycle::collectionViewStartScreen()
{
    return projectList_->collectionViewStartScreen();
}

void BriskenProjectLifeCycle::setShowSurveyProjects(bool show)
{
    showSurvey_ = show;
    projectList_->setShowSurveyProjects(show);
}

void BriskenProjectLifeCycle::setShowPredictiveProjects(bool show)
{
    showPlanning_ = show;
    projectList_->setShowPredictiveProjects(show);
}

void BriskenProjectLifeCycle::updateStartScreenItems()
{
    projectList_->updateStartScreenItems();
}

void BriskenProjectLifeCycle::setFilterString(const QString& filter)
{
    projectList_->setFilterString(filter);
}

quint64 BriskenProjectLifeCycle::surveyProjectsCount() const
{
    return projectList_->surveyProjectsCount();
}

quint64 BriskenProjectLifeCycle::planningProjectsCount() const
{
    return projectList_->planningProjectsCount();
}

void BriskenProjectLifeCycle::importProjectFromPath(const QString& path)
{
    projectList_->importProjectFromPath(path);
}

void BriskenProjectLifeCycle::backupAllProjects()
{
    projectList_->backupAllProjects();
}

QString BriskenProjectLifeCycle::materialPresetsPath() const
{
    return QDir(appSupportPath()).filePath(ORMaterialPresets::kFileName);
}

// Called once the shell is ready. The list is loaded first because the start mode refreshes its
// cards and the backup works from it; the presets are set before the wizard can reach its walls
// step.
void BriskenProjectLifeCycle::initSurvey()
{
    projectList_->loadStartItemsList();
    // The user's wall-material presets; a missing or unreadable file starts an empty set.
    presets_ = ORMaterialPresets::initWithContestOfFile(materialPresetsPath());
    if (!presets_)
        presets_ = ORMaterialPresets::create();
    wizard_->setMaterialPresets(presets_, materialPresetsPath());
    setSurveyMode(ModeStart);
    // Backups missed while the program was not running (or switched off) are caught up quietly.
    projectList_->backupAllProjects();
}

// ---------------------------------------------------------------- modes

void BriskenProjectLifeCycle::setSurveyMode(quint64 mode)
{
    // Showing a project binds the canvas to its project, zone, snapshot, mode and zoom in turn:
    // the canvas is laid out once, for where it ends.
    const ORBriskenVisualizationView::LayoutBatch canvasLayout(workspaceHost() ? workspaceHost()->canvas() : nullptr);
    // Any way out of the wizard forgets its zone, before the pages below change. Asking for the
    // mode already on keeps the zone, so a repeated call does not lose the work in progress.
    if ((surveyMode_ == ModeNewZone || surveyMode_ == ModeEditZone) && mode != surveyMode_)
        wizard_->dropZone();
    switch (mode) {
    case ModeStart:
        // The heat-map settings belong to the project that was shown.
        if (workspaceHost())
            workspaceHost()->setVisualizationSettingsPanelVisible(false);
        stack_->setCurrentIndex(StartPage);
        break;
    case ModeNewZone:
        stack_->setCurrentIndex(WizardPage);
        break;
    case ModeEditZone:
        stack_->setCurrentIndex(WizardPage);
        if (wizard_->step() != BriskenNewZoneWizard::StepWalls)
            wizard_->setStep(BriskenNewZoneWizard::StepWalls);
        break;
    case ModeHeatMaps: {
        // Heat maps only when the active snapshot can make one.
        BriskenSurveyZoneSnapshotPtr snapshot;
        // The workspace's own selection counts when it shows this project. Before it is bound, as
        // during an open, the project's active zone supplies the snapshot.
        if (workspaceHost() && project_ && workspaceHost()->document().project() == project_)
            snapshot = workspaceHost()->document().activeSnapshot();
        else if (project_)
            if (auto zone = project_->activeZone())
                snapshot = zone->activeSnapshot();
        // Changes the local mode, so surveyMode_ below records what is really shown. A project
        // just created has no zone, snapshot stays null, and a request for heat maps ends as
        // ModeWorkspace.
        if (!snapshot || !snapshot->canCalculate())
            mode = ModeWorkspace;
        if (!contentJustShown_)
            showProjectContent();
        // Asked from outside the workspace (an open), the map is built for the project now shown;
        // the workspace's own switch has built it already. The switch to heat maps that this
        // build makes comes back here, with the content shown a moment ago.
        if (mode == ModeHeatMaps && !workspaceSwitching_ && workspaceShowsProject()) {
            // The flag covers the nested call: building makes the workspace switch to heat maps,
            // which arrives through viewModeChanged back in this method. With the flag on, that
            // inner call skips showProjectContent, and workspaceSwitching_ keeps it from building
            // a second time. The earlier value returns when the block ends.
            const QScopedValueRollback<bool> shown(contentJustShown_, true);
            workspaceHost()->document().buildIfCalculable();
        }
        stack_->setCurrentIndex(ProjectPage);
        break;
    }
    case ModeWorkspace:
        if (!contentJustShown_)
            showProjectContent();
        stack_->setCurrentIndex(ProjectPage);
        break;
    default:
        return;
    }
    // Stored before the shell is told, because the toolbar and the File menu ask canSaveSurvey and
    // others that read surveyMode_.
    surveyMode_ = mode;
    // Toolbar widgets may be touched on the GUI thread alone, so a call from another thread is
    // posted to this object's thread.
    if (shell_.resetToolbarItemsToCurrentMode) {
        if (QThread::currentThread() == thread())
            shell_.resetToolbarItemsToCurrentMode();
        else
            QMetaObject::invokeMethod(this, [this] { shell_.resetToolbarItemsToCurrentMode(); }, Qt::QueuedConnection);
    }
    if (shell_.updateFileMenu)
        shell_.updateFileMenu();
    // Comes last, when finishClose has already written the closed project's entry, so its card
    // shows the new state.
    if (mode == ModeStart)
        projectList_->updateStartScreenItems();
}

// Brings the project page in line with project_: binds the workspace when it still holds another
// project, picks a zone and selects the page. With a workspace its widget is the page even for an
// empty project; without one the page is the empty view or the plain zone view.
void BriskenProjectLifeCycle::showProjectContent()
{
    // Binding a project brings the workspace's lists, pop-ups and canvas up to date already.
    bool bound = false;
    if (workspaceHost() && project_ && workspaceHost()->document().project() != project_) {
        // Taking a project, the workspace falls back to its default zone; the zone the project
        // was closed on (or made active before) is asked for again.
        const auto wanted = project_->activeZone();
        workspaceHost()->setProjectData(project_);
        if (wanted)
            workspaceHost()->document().selectZoneWithName(wanted->name());
        bound = true;
    }
    empty_->setIsPlanning(kindOf(project_) == 1);
    // No project or no zones: the workspace carries the empty view inside itself since
    // setWorkspace. The plain zone view lets go of its zone so that it does not hold on to one of
    // an earlier project.
    if (workspaceHost() && (!project_ || project_->allZones().isEmpty())) {
        projectPage_->setCurrentWidget(workspaceWidget_);
        zoneView_->setActiveZone(nullptr);
        return;
    }
    // Reached without a workspace only, since the check above has returned for the other case.
    if (!project_ || project_->allZones().isEmpty()) {
        projectPage_->setCurrentWidget(empty_);
        zoneView_->setActiveZone(nullptr);
        return;
    }
    // The zone to show, in falling order: the active one, the default one, the first one. The list
    // was checked for being empty above, so first() has an entry to return.
    auto zone = project_->activeZone();
    if (!zone)
        zone = project_->zoneWithName(project_->defaultActiveZoneName());
    if (!zone)
        zone = project_->allZones().first();
    project_->setActiveZone(zone);
    if (workspaceHost()) {
        // Binding has filled the lists already; updating them again would do the same work twice.
        if (!bound)
            workspaceHost()->updateProjectData();
        // After a binding the zone is selected only if the workspace landed on another one.
        // Without a binding it is selected again in any case, so that the lists just updated and
        // the canvas agree on it.
        if (!bound || workspaceHost()->document().activeZone() != zone)
            workspaceHost()->document().selectZoneWithName(zone->name());
        projectPage_->setCurrentWidget(workspaceWidget_);
        return;
    }
    zoneView_->setRulerUnits(metric_);
    zoneView_->setActiveZone(zone);
    projectPage_->setCurrentWidget(zoneView_);
}

// The one place that changes the unit: the wizard and the zone view follow, and metric_ is what
// the next zone sheet starts with.
void BriskenProjectLifeCycle::setMetric(bool metric)
{
    metric_ = metric;
    wizard_->setMetric(metric);
    zoneView_->setRulerUnits(metric);
}

// ---------------------------------------------------------------- changes and autosave

bool BriskenProjectLifeCycle::workspaceShowsProject() const
{
    return workspaceHost() && project_ && workspaceHost()->document().project() == project_;
}

// The document's tracker is the authority while it holds this project; changed_ answers for the
// rest of the time, such as without a workspace.
bool BriskenProjectLifeCycle::isSurveyHasChanges() const
{
    return workspaceShowsProject() ? workspaceHost()->document().isSurveyHasChanges() : changed_;
}

// Entry point for marking the project changed or unchanged. Callers that open a project call it
// after setSurveyMode, because only then does the workspace hold the project and take the mark in
// its tracker.
void BriskenProjectLifeCycle::setIsSurveyHasChanges(bool changed)
{
    // The sample project and the absence of a project are never dirty, so closing them asks
    // nothing. Note that true then takes the clearing path.
    if (changed && (!project_ || isCurrentProjectSampleSurvey()))
        changed = false;
    if (workspaceShowsProject()) {
        // Its change tracker stamps the project, marks the window and writes the autosave.
        workspaceHost()->document().setIsSurveyHasChanges(changed);
        // Read back instead of copied from the argument, since the tracker has the last word on
        // whether there are changes.
        changed_ = workspaceHost()->document().isSurveyHasChanges();
        return;
    }
    applyChanges(changed);
}

// The change handling for when the workspace does not show the project. True stamps the project,
// marks the window and arms the autosave; false undoes the mark, stops the countdown and has the
// autosave file removed.
void BriskenProjectLifeCycle::applyChanges(bool changed)
{
    if (changed && (!project_ || isCurrentProjectSampleSurvey()))
        changed = false;
    changed_ = changed;
    if (changed) {
        // project_ is set here: the check above has turned true into false when there is no
        // project.
        project_->setTimeModified(QDateTime::currentDateTimeUtc());
        if (shell_.setDocumentEdited)
            shell_.setDocumentEdited(true);
        armAutosave();
    } else {
        if (project_)
            project_->markUndoClean();
        autosave_.stop();
        if (shell_.setDocumentEdited)
            shell_.setDocumentEdited(false);
        removeAutosaveInBackground();
    }
}

// Changes at 0 s and at 50 s give one write at 60 s holding both. Restarting the countdown on each
// change would put the write off for as long as the user keeps working.
void BriskenProjectLifeCycle::armAutosave()
{
    // One write per change at most: a running countdown is not restarted.
    if (!autosave_.isActive())
        autosave_.start();
}

bool BriskenProjectLifeCycle::isCurrentProjectSampleSurvey() const
{
    return project_ && BriskenSurveyProjectData::isSampleProjectPath(project_->projectPath());
}

// ---------------------------------------------------------------- new and open

void BriskenProjectLifeCycle::startNewProject()
{
    QWidget* window = parentWindow();
    // A second request is ignored while the name sheet is up, or while another dialog of the
    // window is visible, as two sheets would compete for the same window.
    if (nameSheet_ && nameSheet_->isVisible())
        return;
    if (window) {
        for (QDialog* dialog : window->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
            if (dialog->isVisible())
                return;
    }
    const bool planning = planningMode();
    const int kind = planning ? 1 : 0;
    const QString defaultName = ORStartItem::uniqueDefaultProjectName(projectList_->startItems()->items(), kind);
    auto* sheet = new ORNameDescriptionWindow(window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(localized("SurveyProjectCreation_Caption", "Create new project"));
    sheet->labelTitle()->setText(localized("SurveyProjectCreation_Caption", "Create new project"));
    sheet->labelName()->setText(localized("Survey_Text_ProjectName", "Project name:"));
    sheet->labelDescription()->setText(localized("SurveyExport_Text_Description", "Description:"));
    sheet->textFieldName()->setPlaceholderText(localized("ProjectCreation_TextBoxPlaceholder_ProjectName", "Project name"));
    sheet->textFieldDescription()->setPlaceholderString(
        localized("SURVEY_DESCRIPTION_PLACEHOLDER_OPTIONAL", "Add a description (optional)"));
    sheet->buttonApply()->setText(localized("Button_Create", "Create"));
    // A name is also the start of a file name: characters a path would read otherwise are refused.
    ORTextFormatter::attach(std::make_shared<ORNameFormatter>(), sheet->textFieldName());
    sheet->textFieldName()->setText(defaultName);
    sheet->setDefaultName(defaultName);
    nameSheet_ = sheet;
    logEvent(QStringLiteral("wizardNewProject"));
    // The kind of project was captured when the sheet opened, so switching the program's mode
    // meanwhile does not change what Create makes. The sheet answers 1 for Create.
    connect(sheet, &QDialog::finished, this, [this, sheet, planning, kind, defaultName](int code) {
        if (code != 1)
            return;
        const QString typed = sheet->textFieldName()->text().trimmed();
        const QString unique = ORStartItem::uniqueProjectName(projectList_->startItems()->items(), typed, QString(), kind);
        // A taken name is a question to the user. If "Office" is in use, unique differs from typed
        // and the alert offers the new form; declining creates nothing. An empty field takes the
        // unique name without asking.
        if (!typed.isEmpty() && unique != typed && !showNameIsTakenAlertChangeWithName(unique))
            return;
        std::shared_ptr<BriskenSurveyProjectData> document;
        if (planning)
            document = BriskenPredictiveProjectData::create();
        else
            document = BriskenSurveyProjectData::create();
        document->setProjectName(unique);
        const QString description = sheet->textFieldDescription()->stringValue();
        document->setProjectDescription(description.isEmpty() ? QString() : description);
        document->setIsDefaultName(unique == defaultName);
        // The new project exists only in memory until the open one has been closed. If the user
        // cancels that close, the document is dropped and the current project stays as it was.
        closeSurveyWithCompletionHandler([this, document, planning](bool closed) {
            if (!closed)
                return;
            if (planning) {
                if (auto plan = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(document))
                    plan->setNeedShowHintPlanningAddBand(true);
            }
            if (shell_.switchToMode)
                shell_.switchToMode(planning ? 2 : 1);
            document->setIsNew(true);
            document->setLastOpenedDate(QDateTime::currentDateTime());
            // The order is fixed: setSurveyMode shows project_, so it has to be set first, and the
            // change mark goes to the workspace's tracker only once the workspace holds the
            // project. Being marked changed at once, a new project is not closed without the
            // question about saving.
            setProjectNow(document);
            setSurveyMode(ModeWorkspace);
            setIsSurveyHasChanges(true);
            Q_EMIT projectOpened();
        });
    });
    sheet->open();
}

// Swaps the project and tells the wizard and the toolbar. It neither closes the old one nor
// changes the page: callers come from a finished close and follow with setSurveyMode.
void BriskenProjectLifeCycle::setProjectNow(std::shared_ptr<BriskenSurveyProjectData> project)
{
    project_ = std::move(project);
    wizard_->setProject(project_);
    if (shell_.setToolbarTitle)
        shell_.setToolbarTitle(project_ ? project_->projectName() : QString());
}

void BriskenProjectLifeCycle::openProjectAtPath(const QString& path)
{
    // Read on the list's worker behind its sheet, so a large project neither freezes the window
    // nor keeps the user from cancelling.
    QVariantMap item;
    // A listed project brings its full entry. For another file a small one is made up from the
    // path: the name is the file name without its last extension, so "Home.v2.brisku" gives
    // "Home.v2", and the extension decides the type.
    if (const auto listed = projectList_->startItems()->itemForPath(path)) {
        item = *listed;
    } else {
        const bool planning = QFileInfo(path).suffix().compare(BriskenPredictiveProjectData::kFileExtension, Qt::CaseInsensitive) == 0;
        item.insert(ORStartItem::kProjectPath, path);
        item.insert(ORStartItem::kProjectName, QFileInfo(path).completeBaseName());
        item.insert(ORStartItem::kProjectType, qint64(planning ? 1 : 0));
    }
    projectList_->openProjectFromProjectItemData(item, [this](std::shared_ptr<BriskenSurveyProjectData> document) {
        openProject(document, [this, document](bool shown) {
            auto plan = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(document);
            // A version of 0 means there is no answer to remember. The same goes for a survey
            // project or an open that did not come through.
            if (!shown || !plan || plan->skipUpdateWallsVersion() == 0)
                return;
            // "Don't change" is remembered for the project, so the question is not asked again.
            if (const auto current = projectList_->startItems()->itemForPath(plan->projectPath()))
                projectList_->startItems()->setSkipUpdateVersion(*current, qint64(plan->skipUpdateWallsVersion()));
        });
    });
}

std::shared_ptr<ORWallMaterials> BriskenProjectLifeCycle::programWallMaterials() const
{
    return shellDelegate_ ? shellDelegate_->shellWallMaterials() : nullptr;
}

std::shared_ptr<ORRouterModels> BriskenProjectLifeCycle::programRouterModels() const
{
    return shellDelegate_ ? shellDelegate_->shellRouterModels() : nullptr;
}

void BriskenProjectLifeCycle::updateApp()
{
    // The program is updated the way it was installed; the shell says how.
    if (shell_.updateApp)
        shell_.updateApp();
    else
        std::fprintf(stderr, "BriskenProjectLifeCycle::updateApp: no shell to say how the program is updated\n");
}

// Takes over a project that is already read. done gets false for a null project or a cancelled
// close, and true once the project is on screen. The lambda holds the project, which may have to
// wait until the old one has been saved.
void BriskenProjectLifeCycle::openProject(std::shared_ptr<BriskenSurveyProjectData> project, std::function<void(bool)> done)
{
    if (!project) {
        if (done)
            done(false);
        return;
    }
    closeSurveyWithCompletionHandler([this, project, done](bool closed) {
        if (!closed) {
            if (done)
                done(false);
            return;
        }
        // Everything the open changes on the canvas, the window's answers to it included (the
        // page's widgets laid out and the canvas fitted to its size), is laid out once.
        std::optional<ORBriskenVisualizationView::LayoutBatch> canvasLayout;
        // Held in an optional so that it can end before projectOpened is sent, while this function
        // is still running. With no workspace it is given a null canvas.
        canvasLayout.emplace(workspaceHost() ? workspaceHost()->canvas() : nullptr);
        bool markChanged = false;
        // Planning projects carry wall materials and router models, which are matched with the
        // program's own catalogue. A change made by that is kept in markChanged, because the
        // project cannot be marked before it is shown.
        if (auto plan = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(project)) {
            markChanged = BriskenCatalogueReconciliation::reconcile(
                *plan, shellDelegate_ ? shellDelegate_->shellWallMaterials() : nullptr,
                shellDelegate_ ? shellDelegate_->shellRouterModels() : nullptr,
                &BriskenCatalogueReconciliation::askUpdateWallMaterials);
        }
        // The shell changes to the project's mode before the project appears, so that toolbar and
        // menus are set up for the right kind.
        if (shell_.switchToMode)
            shell_.switchToMode(project->isPredictiveProject() ? 2 : 1);
        project->setLastOpenedDate(QDateTime::currentDateTime());
        // The zone and snapshots shown when the project was last closed.
        projectList_->startItems()->restoreLastActiveStateForProject(*project);
        setProjectNow(project);
        // Covers a project the list has no last state for. The zone has to be settled here, as
        // setSurveyMode reads the active zone's snapshot to choose between heat maps and
        // workspace.
        if (!project->activeZone()) {
            if (auto zone = project->zoneWithName(project->defaultActiveZoneName()))
                project->setActiveZone(zone);
        }
        setSurveyMode(ModeHeatMaps);
        // A project without a file has not been saved anywhere yet, so it counts as changed even
        // when the catalogue left it alone.
        if (markChanged || project->projectPath().isEmpty())
            setIsSurveyHasChanges(true);
        if (isCurrentProjectSampleSurvey())
            logEvent(QStringLiteral("openSampleProject"), {{QStringLiteral("projectName"), project->projectName()}});
        else
            logEvent(QStringLiteral("openProject"));
        // Those who hear of the open find the canvas laid out for the project.
        canvasLayout.reset();
        Q_EMIT projectOpened();
        if (done)
            done(true);
    });
}

// ---------------------------------------------------------------- close

void BriskenProjectLifeCycle::closeSurveyWithCompletionHandler(std::function<void(bool)> completion)
{
    // A close already waiting for its save: this caller hears the same answer, once.
    if (closeState_ == CloseState::Saving) {
        waiters_.push_back(std::move(completion));
        return;
    }
    // Without a project there is nothing to ask: the caller hears true before this method returns,
    // so code after the call cannot assume that the answer comes later.
    if (!project_) {
        // Nothing open; a leftover autosave still goes.
        removeAutosaveInBackground();
        if (completion)
            completion(true);
        return;
    }
    // A zone that cannot be left refuses the close before any question is put. The caller is
    // answered directly because it has not joined waiters_ yet.
    if (workspaceHost()) {
        workspaceHost()->document().cancelMeasuring();
        if (!workspaceHost()->document().canCloseCurrentZone()) {
            if (completion)
                completion(false);
            return;
        }
    }
    // From here on the answer goes out through completeWaiters, which every path below reaches,
    // directly or by way of finishClose.
    waiters_.push_back(std::move(completion));
    // Nothing unsaved in the project, but a zone may be half made in the wizard; closeWizard asks
    // about that and can still stop the close.
    if (!isSurveyHasChanges()) {
        if (!closeWizard()) {
            completeWaiters(false);
            return;
        }
        finishClose();
        return;
    }
    BriskenAlertRequest request;
    request.messageText = project_->isPredictiveProject()
        ? localized("UNSAVED_PLANNING_DATA_STR", "The project has unsaved data. Would you like to save it now?")
        : localized("UNSAVED_DATA_STR", "The survey has unsaved data. Would you like to save it now?");
    request.informativeText = localized("LOSE_UNSAVED_DATA_DESCR", "Unsaved data will be lost");
    const QString save = localized("msg019", "Save");
    request.buttons = {project_->projectPath().isEmpty() ? save + QStringLiteral("...") : save,
                       localized("DONT_SAVE_ALERT_BUTTON_STR", "Don't save"), localized("Reporter_Button_Cancel", "Cancel")};
    // The answer is the index in request.buttons: 0 saves, 1 closes without saving, anything else
    // cancels. Reordering the buttons means changing the checks below.
    const int answer = runBriskenAlert(request);
    if (answer == 1) {
        finishClose();
        return;
    }
    if (answer != 0) {
        completeWaiters(false);
        return;
    }
    // Set before saveProject, which can answer before it returns. Set afterwards, it would
    // overwrite the Idle from the callback, and later closes would wait for a save that is already
    // over.
    closeState_ = CloseState::Saving;
    saveProject([this](bool ok) {
        closeState_ = CloseState::Idle;
        if (ok)
            finishClose();
        else
            completeWaiters(false);
    });
}

// The list is emptied before the calls, because a waiter may open a project and so start another
// close that adds to waiters_. Without this the loop would walk a list that changes under it.
void BriskenProjectLifeCycle::completeWaiters(bool closed)
{
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto& waiter : waiters)
        if (waiter)
            waiter(closed);
}

// Tears the project down. The last state is recorded first, while project_ and the workspace still
// have it; then wizard, views and workspace let go, the start page comes up, and the waiters hear
// of it at the end.
void BriskenProjectLifeCycle::finishClose()
{
    updateLastOpenedSurveyProject();
    wizard_->dropZone();
    wizard_->setProject(nullptr);
    zoneView_->setActiveZone(nullptr);
    project_.reset();
    // The workspace gives up the project before its change state is cleared, so the clearing
    // applies to an empty workspace and not to the project just closed.
    if (workspaceHost()) {
        workspaceHost()->setProjectData(nullptr);
        workspaceHost()->document().setIsSurveyHasChanges(false);
    }
    changed_ = false;
    autosave_.stop();
    QMetaObject::invokeMethod(this, [this] {
        if (shell_.setDocumentEdited)
            shell_.setDocumentEdited(false);
    }, Qt::QueuedConnection);
    if (shell_.setToolbarTitle)
        shell_.setToolbarTitle(QString());
    setSurveyMode(ModeStart);
    // The changes were either saved or given up by now, so the autosave must not be offered at the
    // next start.
    removeAutosaveInBackground();
    Q_EMIT projectClosed();
    // Has to stay last: a waiter from openProject puts its own project into project_, which the
    // reset above would throw away if it came later.
    completeWaiters(true);
}

// Notes the zone and the time of the last use in the start items list, from where
// restoreLastActiveStateForProject brings them back at the next open. A project without a file, or
// the sample, gets no such entry.
void BriskenProjectLifeCycle::updateLastOpenedSurveyProject()
{
    if (!project_)
        return;
    // The user picks zones in the workspace, so its selection is copied to the project before it
    // is recorded.
    if (workspaceHost() && workspaceHost()->document().project() == project_ && workspaceHost()->document().activeZone())
        project_->setActiveZone(workspaceHost()->document().activeZone());
    project_->setLastOpenedDate(QDateTime::currentDateTime());
    const QString path = project_->projectPath();
    if (path.isEmpty() || isCurrentProjectSampleSurvey())
        return;
    projectList_->startItems()->updateLastOpenedProject(*project_);
}

// Asks before a half-made zone is given up. True means the close may go on, which is also the
// answer outside the new-zone mode; false means the user stays in the wizard.
bool BriskenProjectLifeCycle::closeWizard()
{
    if (surveyMode_ != ModeNewZone)
        return true;
    BriskenAlertRequest request;
    request.messageText = localized("AppMessageBox_Caption_UnsavedFirstZone", "You have some unsaved progress");
    request.informativeText = localized("AppMessageBox_Text_UnsavedFirstZone",
                                        "If you close now, the unsaved changes will be lost.\nHow would you like to proceed?");
    request.buttons = {localized("App_MenuItem_FileClose", "Close"), localized("Reporter_Button_Cancel", "Cancel")};
    if (runBriskenAlert(request) != 0)
        return false;
    // The zone was added to the project as soon as the sheet was accepted, so giving up takes it
    // out again. The workspace is updated afterwards, so that its lists no longer show it.
    wizard_->removeZoneFromProject();
    if (workspaceHost())
        workspaceHost()->updateProjectData();
    // Back to the project the zone was meant for, as its map still shows it: editing or its heat
    // maps; the map's mode is then applied again so that the workspace shows what goes with it.
    quint64 back = modeBeforeWizard_ == ModeHeatMaps ? ModeHeatMaps : ModeWorkspace;
    // What the canvas shows beats the remembered mode. If the wizard was started from heat maps
    // but the canvas is in edit mode, back becomes ModeWorkspace.
    if (workspaceShowsProject())
        if (auto* canvas = workspaceHost()->canvas())
            back = canvas->visualizationViewMode() == ORBriskenVisualizationView::ModeEdit ? ModeWorkspace : ModeHeatMaps;
    setSurveyMode(back);
    reapplyViewMode();
    return true;
}

void BriskenProjectLifeCycle::reapplyViewMode()
{
    if (!workspaceShowsProject())
        return;
    // Setting the canvas's mode again makes the workspace show it again and report it here.
    if (auto* canvas = workspaceHost()->canvas())
        canvas->setVisualizationViewMode(canvas->visualizationViewMode());
}

// Puts the walls back to the zone's backup and leaves the editor. The restore comes first, as
// dropZone makes the wizard forget the zone. A save during the edit takes a new backup, so
// cancelling returns to the last save and not to the start.
void BriskenProjectLifeCycle::cancelEditZone()
{
    auto zone = wizard_->zone();
    if (zone && wizard_->isEditingExistingZone())
        zone->restoreBackup();
    wizard_->dropZone();
    if (project_ && surveyMode_ == ModeEditZone) {
        setSurveyMode(ModeWorkspace);
        reapplyViewMode();
    }
}

void BriskenProjectLifeCycle::addNewZoneToBuilding(const BriskenSurveyBuildingPtr& building)
{
    addNewZone(building);
}

// Shows the zone sheet and, once accepted, starts the wizard with its answers. Does nothing
// without a project or while the current zone cannot be left. The building may be null; otherwise
// the new zone is put in it.
void BriskenProjectLifeCycle::addNewZone(const BriskenSurveyBuildingPtr& building)
{
    if (!project_)
        return;
    if (workspaceHost() && !workspaceHost()->document().canCloseCurrentZone())
        return;
    const QStringList names = project_->zonesNames();
    const QString defaultName = uniqueNameForNameWithNamesArray(localized("DEFAULT_ZONE_NAME", "Zone"), names, true, false);
    // Turns what the user typed into a usable name: empty gives the default, a used name gets a
    // unique variant, and a free one passes unchanged. It works on the names as they were when the
    // sheet was opened.
    auto validator = [names, defaultName](const QString& name) {
        if (name.isEmpty())
            return defaultName;
        return isNameUsed(name, names, true) ? uniqueNameForNameWithNamesArray(name, names, true, true) : name;
    };
    const bool planning = kindOf(project_) == 1;
    auto* sheet = ORBriskenAreaCreationWindow::areaCreationSheetWindow(isNameUsed(defaultName, names, true) ? validator(defaultName) : defaultName,
                                                                      metric_, planning, validator, parentWindow());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    logEvent(QStringLiteral("wizardNewZone"));
    auto accepted = [this, sheet, building] {
        BriskenNewZoneRequest request;
        request.name = sheet->areaName();
        request.description = sheet->areaDescription();
        request.mapType = sheet->selectedMapType();
        // The unit is recognised by its translated title, so this key must stay the same as the
        // one the sheet labels its unit with.
        request.feet = sheet->selectedUnitTitle() == localized("FEETS_UNIT_NAME", "Feet");
        request.width = sheet->areaWidth();
        request.length = sheet->areaLength();
        request.height = sheet->areaHeight();
        request.mapFilePath = sheet->mapFilePath();
        wizard_->setProject(project_);
        // Kept for closeWizard, which returns to this mode; it has to be read before setSurveyMode
        // below replaces it.
        modeBeforeWizard_ = surveyMode_;
        // False means no zone could be started: nothing is added to the project and the mode stays
        // as it is.
        if (wizard_->startZone(request)) {
            // The zone belongs to the project from the sheet on, a file map's too while its picture
            // is still being read; abandoning the wizard (or a picture that cannot be read) removes it.
            if (request.mapType == 1)
                setMetric(!request.feet);
            wizard_->addCurrentZoneToProject();
            setSurveyMode(ModeNewZone);
        }
        if (building)
            if (auto zone = wizard_->zone())
                building->addZone(zone);
    };
    // When runZoneSheet is set it answers the sheet in place of the user. accepted() reads the
    // sheet's fields, so it runs before the sheet is closed, which deletes it.
    if (runZoneSheet) {
        if (runZoneSheet(sheet))
            accepted();
        sheet->close();
        return;
    }
    connect(sheet, &QDialog::finished, this, [accepted](int code) {
        if (code == 1)
            accepted();
    });
    sheet->open();
}

// Opens the walls of an existing zone. The shell's edited flag is cleared first, so that Cancel
// does not ask about changes from an earlier edit.
void BriskenProjectLifeCycle::editZone(const BriskenSurveyZonePtr& zone)
{
    if (!zone)
        return;
    if (shell_.setZoneWallsEdited)
        shell_.setZoneWallsEdited(false);
    wizard_->editZone(zone);
    setSurveyMode(ModeEditZone);
}

// ---------------------------------------------------------------- save

bool BriskenProjectLifeCycle::canSaveSurvey() const
{
    if (!project_ || isCurrentProjectSampleSurvey())
        return false;
    // Which screens allow a save: the workspace unless a measurement is running, heat maps, and
    // the wizard in its walls step. During calibration or drawing, for example, the answer is
    // false, and so it is on the start page.
    switch (surveyMode_) {
    case ModeWorkspace:
        return !(workspaceHost() && workspaceHost()->document().isMeasuring());
    case ModeHeatMaps:
        return true;
    case ModeNewZone:
    case ModeEditZone:
        return wizard_->step() == BriskenNewZoneWizard::StepWalls;
    default:
        return false;
    }
}

bool BriskenProjectLifeCycle::canExportSyrvey() const
{
    // Export has the same conditions as saving, and needs at least one zone besides.
    return project_ && !project_->allZones().isEmpty() && canSaveSurvey();
}

void BriskenProjectLifeCycle::saveProject(std::function<void(bool)> done)
{
    if (!project_) {
        done(false);
        return;
    }
    // The sample is not written, yet success is reported, so that a close waiting for the answer
    // goes on.
    if (isCurrentProjectSampleSurvey()) {
        done(true);
        return;
    }
    saveProjectToPath(QString(), std::move(done));
}

// Writes the project on the saver_ queue behind a progress sheet. The answer arrives later on the
// GUI thread, through saveFinished and then done. A project must be open; the local pointer keeps
// it alive for the worker even if project_ changes meanwhile.
void BriskenProjectLifeCycle::saveProjectToPath(const QString& chosenPath, std::function<void(bool)> done)
{
    auto project = project_;
    const QString ownPath = project->projectPath();
    // The chosen path comes first, then the project's own file, then a fresh path in the program's
    // folder for a first save. With a project at /a/P.brisku and /b/P.brisku chosen, moved is
    // true; for a first save it is false, as there is no old card to replace.
    QString path = chosenPath.isEmpty() ? ownPath : chosenPath;
    if (path.isEmpty())
        path = project->isPredictiveProject() ? BriskenPredictiveProjectData::uniqueProjectPath()
                                              : BriskenSurveyProjectData::uniqueProjectPath();
    // A file chosen elsewhere becomes the project's file: later saves go there and its card
    // takes the place of the old one.
    const bool moved = !ownPath.isEmpty() && ORStartItem::realPath(path) != ORStartItem::realPath(ownPath);
    // Holds back a second save from saveCurrentProjectToPath or saveProjectWithPanel until the
    // answer is in.
    saving_ = true;
    auto* sheet = new ORProgressSheet(parentWindow());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setTitle(localized("SAVE_PROJECT_SHEET_TEMPLATE", "Saving %1").arg(project->projectName()));
    sheet->setCancelVisible(false);
    saveSheet_ = sheet;
    connect(sheet, &QDialog::finished, this, [this] {
        // The window takes the keyboard again (not every platform hands it back after a sheet).
        if (QWidget* window = parentWindow(); window && window->isVisible() && !QApplication::activeWindow())
            window->activateWindow();
    });
    sheet->begin();
    QPointer<BriskenProjectLifeCycle> self(this);
    // The list outlives the queue: the destructor waits for the queue first.
    ORStartItemsList* list = projectList_->startItems();
    saver_->addOperation([self, list, project, path, ownPath, moved, done] {
        const bool ok = !path.isEmpty() && project->saveProjectToPath(path);
        // Read right after the write, on the same thread, so that the text belongs to this
        // attempt.
        const QString error = project->lastErrStr();
        // Listing reads the file back and backs it up: work for this thread, not the window's.
        if (ok)
            (void)(moved ? list->moveProjectFile(ownPath, path) : list->addProjectFile(path));
        // Posted to qApp, which outlives this object. self is tested on the GUI thread, where the
        // object is destroyed, so it cannot disappear between the test and its use.
        QMetaObject::invokeMethod(qApp, [self, project, path, ok, error, done] {
            if (!self)
                return;
            // Cleared before the callbacks, which may ask for another save.
            self->saving_ = false;
            if (self->saveSheet_)
                self->saveSheet_->done(ok ? 1 : 0);
            if (ok) {
                // The path is set before done runs: a waiting close records the project in the
                // start list, and that is skipped for a project without a path.
                project->setProjectPath(path);
            } else {
                BriskenAlertRequest request;
                request.messageText = localized("ERROR_SAVING_PROJECT_ALERT_TITLE_TEMPLATE", "Error saving file to path: %1").arg(path);
                request.informativeText = error.isEmpty() ? localized("UNKNOWN_ERROR_SAVING_PROJECT", "Unknown error") : error;
                request.style = BriskenAlertStyle::Critical;
                runBriskenAlert(request);
            }
            Q_EMIT self->saveFinished(ok);
            if (done)
                done(ok);
        }, Qt::QueuedConnection);
    });
}

void BriskenProjectLifeCycle::saveCurrentProject()
{
    saveCurrentProjectToPath(QString());
}

// File > Save for the open project; an empty path means its own file. Nothing happens while
// another save is running or while the current zone cannot be left.
void BriskenProjectLifeCycle::saveCurrentProjectToPath(const QString& path)
{
    if (!project_ || saving_)
        return;
    if (workspaceHost() && !workspaceHost()->document().canCloseCurrentZone())
        return;
    // The predictions of a zone whose walls changed are stale from now on.
    if ((surveyMode_ == ModeEditZone || surveyMode_ == ModeNewZone) && wizard_->zoneWallsEdited())
        if (auto zone = wizard_->zone())
            zone->setTimeModified(QDateTime::currentDateTimeUtc());
    // Runs when the file is written. A failed save leaves the change mark in place, so the project
    // still counts as unsaved.
    auto saved = [this](bool ok) {
        if (!ok || !project_)
            return;
        // The saved walls become the new starting point: the backup is taken again and the shell's
        // edited flag cleared, so that a later cancelEditZone goes back to this save.
        if (surveyMode_ == ModeEditZone && project_->isPredictiveProject()) {
            if (auto zone = wizard_->zone())
                zone->backup();
            if (shell_.setZoneWallsEdited)
                shell_.setZoneWallsEdited(false);
        }
        setIsSurveyHasChanges(false);
    };
    if (path.isEmpty())
        saveProject(saved);
    else
        saveProjectToPath(path, saved);
}

// Proposes a file for the save panel. It needs an open project, since it reads the kind, name and
// path without a check.
QString BriskenProjectLifeCycle::suggestedSavePath() const
{
    const QString extension = project_->isPredictiveProject() ? QStringLiteral("briskp") : QStringLiteral("brisku");
    // A name is never a path: a slash or colon in it must not turn into folders.
    QString base = ORProjectBackups::cleanedName(project_->projectName()).trimmed();
    // An empty name would leave just the extension, and "." or ".." stand for folders; all three
    // are replaced by the default name.
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = localized("DEFAULT_PROJECT_NAME", "Project");
    const QString own = project_->projectPath();
    // Next to the project's own file when the user chose where it lives, else in Documents.
    const QString programFolder = project_->isPredictiveProject() ? BriskenPredictiveProjectData::surveyProjectsFolder()
                                                                  : BriskenSurveyProjectData::surveyProjectsFolder();
    // A project kept at /home/u/Work/A.brisku, outside the program's folder, is offered
    // /home/u/Work again. One inside the program's folder, or without a file, is offered
    // Documents.
    const QString folder = !own.isEmpty() && !ORStartItem::isInsideFolder(own, programFolder)
                               ? QFileInfo(own).absolutePath()
                               : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder).filePath(base + QLatin1Char('.') + extension);
}

void BriskenProjectLifeCycle::saveProjectWithPanel()
{
    if (!project_ || saving_)
        return;
    const QString extension = project_->isPredictiveProject() ? QStringLiteral("briskp") : QStringLiteral("brisku");
    const QString suggested = suggestedSavePath();
    QString path;
    if (shell_.chooseSavePath) {
        // The shell's panel gets the bare name and the extension; the folder part of the
        // suggestion serves the dialog below.
        path = shell_.chooseSavePath(QFileInfo(suggested).completeBaseName(), extension);
    } else {
        QFileDialog dialog(parentWindow(), localized("EXPORT_PROJECT_PANEL_CAPTION", "Export project"));
        dialog.setObjectName(QStringLiteral("saveProjectPanel"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QStringLiteral("%1 (*.%2)").arg(localized("PROJECT_FILE_TYPE", "Project"), extension));
        dialog.setDefaultSuffix(extension);
        dialog.setDirectory(QFileInfo(suggested).absolutePath());
        dialog.selectFile(QFileInfo(suggested).fileName());
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    // Checked a second time: the modal panel runs its own event loop, and a save may have begun or
    // the project may have been closed while it was up.
    if (path.isEmpty() || saving_ || !project_)
        return;
    // "Plan.v2" becomes "Plan.v2.brisku" for a survey project, while "Plan.BRISKU" stays as typed
    // because the comparison ignores case.
    if (!path.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        path += QLatin1Char('.') + extension;
    // The chosen file becomes the project's own: saved like File > Save, then listed there.
    saveCurrentProjectToPath(path);
}

// Offers the autosaved project of a session that ended without saving. Returns quietly when there
// is none; declining opens nothing and leaves the file where it is.
void BriskenProjectLifeCycle::restoreAutosaveIfNeeded()
{
    auto restored = BriskenSurveyProjectData::restoreTempProject();
    if (!restored)
        return;
    BriskenAlertRequest request;
    request.messageText = localized("RESTORE_AUTOSAVE_ALERT_CAPTION", "Restore auto-saved project");
    request.informativeText = localized("RESTORE_AUTOSAVE_ALERT_DESCRIPTION",
                                        "Last session was terminated without saving. There's a project file that was "
                                        "automatically saved in the background and which is newer than the saved copy. "
                                        "Would you like to load it now?");
    request.buttons = {localized("RESTORE_ALERT_BUTTON_STR", "Restore"), localized("Reporter_Button_Cancel", "Cancel")};
    if (runBriskenAlert(request) != 0)
        return;
    if (restored->projectVersion() > restored->supportedVersion()) {
        // The same offer as for any file of a newer version; the autosave stays until a close.
        projectList_->showUnsupportedProjectVersionAlert();
        return;
    }
    // Opening goes through the close step, which removes the autosave file even when no project is
    // open. From then on the restored work exists in memory alone, so it is marked changed, which
    // leads to a new autosave and to the question about saving at close.
    openProject(restored, [this](bool shown) {
        if (shown)
            setIsSurveyHasChanges(true);
    });
}

QString BriskenProjectLifeCycle::uniqeProjectNameForName(const QString& name, const QString& savedName)
{
    if (!project_)
        return QString();
    const QString trimmed = name.trimmed();
    // An unchanged name returns early, so leaving the name field without an edit does not mark the
    // project changed.
    if (trimmed == project_->projectName())
        return trimmed;
    return renameProject(trimmed, savedName);
}

QString BriskenProjectLifeCycle::newProjectNameForName(const QString& name)
{
    if (!project_)
        return QString();
    return renameProject(name, project_->projectName());
}

// Gives the project a free name and returns the name now in effect. If the proposed variant is
// declined, that is the old name, and nothing is marked changed; callers put the result back into
// their field.
QString BriskenProjectLifeCycle::renameProject(const QString& name, const QString& oldName)
{
    const QString unique = ORStartItem::uniqueProjectName(projectList_->startItems()->items(), name, oldName, kindOf(project_));
    // The unique form is only a proposal until the user takes it.
    if (!name.isEmpty() && unique != name && !showNameIsTakenAlertChangeWithName(unique))
        return project_->projectName();
    project_->setProjectName(unique);
    setIsSurveyHasChanges(true);
    if (shell_.setToolbarTitle)
        shell_.setToolbarTitle(unique);
    return unique;
}

void BriskenProjectLifeCycle::logEvent(const QString& name, const QVariantMap& parameters, bool addDefaultParameters)
{
    if (shell_.logEvent)
        shell_.logEvent(name, parameters, addDefaultParameters);
}

// ---------------------------------------------------------------- map export

bool BriskenProjectLifeCycle::exportZoneMap(const std::shared_ptr<BriskenSurveyZone>& zone, bool withWalls)
{
    // Without a zone or a map picture there is nothing to draw, so callers may pass a null zone. A
    // cancelled panel gives false too.
    if (!zone || !zone->mapImage())
        return false;
    QString path = shell_.chooseSavePath ? shell_.chooseSavePath(zone->name(), QStringLiteral("png"))
                                         : QFileDialog::getSaveFileName(parentWindow(), QString(), zone->name() + QStringLiteral(".png"),
                                                                        QStringLiteral("(*.png)"));
    if (path.isEmpty())
        return false;
    // The picture is exported at its full pixel size; its nominal size steps in when no pixel size
    // is known.
    const QSize pixels = zone->mapImage()->pixelSize().isEmpty() ? zone->mapImage()->size().toSize() : zone->mapImage()->pixelSize();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and a map with transparent parts would show them. White
    // gives it a plain background.
    image.fill(Qt::white);
    QPainter painter(&image);
    zone->mapImage()->drawInRect(painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    // The picture fills the image one pixel to one, so the map's own pixels per metre is the scale
    // that puts the walls in their place on it.
    if (withWalls && zone->walls())
        zone->drawWallsWithScale(painter, zone->mapToPixel().pixelsPerMetre());
    // The painter is finished before the image is saved, so that all drawing is in it.
    painter.end();
    return image.save(path, "PNG");
}

void BriskenProjectLifeCycle::exportCurrentZoneMap()
{
    // With the start page or a project shown, the workspace's selected zone is exported, or the
    // project's active zone when the workspace has none. With no project the zone is null and
    // exportZoneMap does nothing.
    if (surveyMode_ == ModeStart || surveyMode_ == ModeWorkspace || surveyMode_ == ModeHeatMaps) {
        auto zone = workspaceHost() && workspaceHost()->document().activeZone() ? workspaceHost()->document().activeZone() : (project_ ? project_->activeZone() : nullptr);
        exportZoneMap(zone, true);
        return;
    }
    // A blank canvas in the drawing step has its plan in the wizard's drawing, so the wizard
    // writes it. The other wizard steps fall through to the zone's map below.
    if (wizard_->step() == BriskenNewZoneWizard::StepDraw && wizard_->mapType() == 1) {
        const QString name = wizard_->zone() ? wizard_->zone()->name() : QString();
        const QString path = shell_.chooseSavePath ? shell_.chooseSavePath(name, QStringLiteral("png"))
                                                   : QFileDialog::getSaveFileName(parentWindow(), QString(), name + QStringLiteral(".png"),
                                                                                  QStringLiteral("(*.png)"));
        wizard_->exportDrawnPlan(path);
        return;
    }
    exportZoneMap(wizard_->zone(), true);
}
