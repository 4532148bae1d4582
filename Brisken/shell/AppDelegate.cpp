/*
 * Assembles the main window, the scanner, the project host and the survey workspace, and moves the
 * program between mode 0 (scanner), 1 (survey) and 2 (planning). awakeFromNib() must succeed
 * first, as it creates the objects and wires the controls; applicationDidFinishLaunching() then
 * sets running_, from which point a change to mode 0 starts scanning. currentMode_ together with
 * the project host's surveyMode() step decides toolbar, menus and tips panel, which
 * resetToolbarItemsToCurrentMode() brings into line. Menu changes of mode, file imports, closing
 * the window and termination first let the project host close its project and go on in its
 * completion handler.
 */
#include "AppDelegate.h"

#include "BriskenWebAddresses.h"

#include "BriskenAliasStore.h"
#include "BriskenDefaults.h"
#include "BriskenDiscoverScannerHost.h"
#include "BriskenLocalization.h"
#include "BriskenSleepWatcher.h"
#include "CWInterfaceWraper.h"
#include "ORBriskenAboutWindow.h"
#include "ORCatalogueInstaller.h"
#include "ORCrashReporter.h"
#include "ORFeedbackWindow.h"
#include "BriskenSlideView.h"
#include "projects/BriskenProjectLifeCycle.h"
#include "BriskenToolbarLayout.h"
#include "DeviceMacToVendorsTranslator.h"
#include "ORBriskenLocationManager.h"
#include "ORWelcomeWindow.h"
#include "controls/ORActionView.h"
#include "controls/ORSearchField.h"
#include "controls/ORSegmentedControl.h"
#include "export/ORSurveyExportActions.h"
#include "projects/BriskenGetInfoWindow.h"
#include "projects/ORMergeSnapshotsWindow.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "support/BriskenProjectsHost.h"
#include "support/BriskenScannerHost.h"
#include "support/BriskenSurveyWorkspaceHost.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QMessageBox>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QThread>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace L = BriskenToolbarLayout;

namespace {
const QString kLastStateKey = QStringLiteral("BriskenLastState");
// Stored the other way round from showDetails_: true means the tips panel is hidden. A missing key
// therefore reads as false and shows the panel.
const QString kShowDetailedNavigationKey = QStringLiteral("ShowDetailedNavigation");
const QString kEulaAcceptedDateKey = QStringLiteral("eulaAcceptedDate");
const QString kLaunchCountKey = QStringLiteral("launchCount");
const QString kLastRateCountKey = QStringLiteral("lastRateCount");

}

// Supplies the real services. The steps scheduleAfter, chooseProjectFile and confirmDiscardZone
// are not set here: the constructor fills the first, and the users of the other two fall back to a
// file dialog and a message box. awakeFromNib() calls makeScanner, makeProjects and makeWorkspace
// without testing them, so a caller who builds its own set must provide these three.
AppDelegateServices AppDelegateServices::programDefaults()
{
    AppDelegateServices services;
    services.makeScanner = [](QObject* delegate) -> std::unique_ptr<BriskenScannerHost> {
        return std::make_unique<BriskenDiscoverScannerHost>(delegate);
    };
    services.makeProjects = []() -> std::shared_ptr<BriskenProjectsHost> {
        return std::make_shared<BriskenProjectLifeCycle>();
    };
    // Takes the project host so that the two can be joined: the life cycle gets a plain pointer to
    // the workspace it will show projects in. A host of another type fails the cast and is simply
    // not joined.
    services.makeWorkspace =
        [](const std::shared_ptr<BriskenProjectsHost>& projects) -> std::shared_ptr<BriskenSurveyWorkspaceHost> {
        auto workspace = BriskenSurveyMainVisualizationView::surveyMainVisualizationView();
        workspace->setMergeSheetRunner(&ORMergeSnapshotsWindow::runMergeSheet);
        BriskenSurveyMainVisualizationView::setGetInfoOpener(
            [](const auto& info, const auto& selection, bool metric, bool editable, auto* delegate) {
                BriskenGetInfoWindowController::showInfoForProject(info, selection, metric, editable, delegate,
                                                                   QApplication::activeWindow());
            });
        // Opened projects show in the workspace inside the survey screens.
        if (auto lifeCycle = std::dynamic_pointer_cast<BriskenProjectLifeCycle>(projects))
            lifeCycle->setWorkspace(workspace.get());
        return workspace;
    };
    // The answer of exec() goes straight to awakeFromNib(), which takes 1 as acceptance and
    // anything else as a refusal. The window is application modal and is destroyed when this
    // function returns.
    services.runWelcomeWindow = [] {
        std::unique_ptr<ORWelcomeWindow> welcome(ORWelcomeWindow::welcomeWindow());
        welcome->setWindowModality(Qt::ApplicationModal);
        return welcome->exec();
    };
    services.analyticsPackage = std::make_shared<ORAnalyticsNullPackage>();
    services.requestLocationAuthorization = [] {
        ORBriskenLocationManager& manager = ORBriskenLocationManager::sharedManager();
        if (manager.authorizationStatus() != ORBriskenLocationManager::AuthorizedAlways)
            manager.requestAutorization();
    };
    services.openVendorTable = [] {
        return DeviceMacToVendorsTranslator::translatorWithFile(DeviceMacToVendorsTranslator::defaultTablePath());
    };
    services.makeCatalogues = [] { return std::make_unique<ORCatalogueInstaller>(); };
    // Blocks for as long as the interface takes to associate, so resumeScanningWhenConnected()
    // runs it on a thread of its own. Without an interface it returns at once.
    services.waitWhileAssociating = [] {
        if (auto wifi = CWInterfaceWraper::currentInterface())
            wifi->waitWhileAssociating();
    };
    services.installCrashHandlers = [] { ORCrashReporter::installCrashHandlers(); };
    services.checkReporterIsCrashed = [] { return ORCrashReporter::takeCrashOfPreviousRun(); };
    // The form has no owner here: it is shown without blocking and deletes itself when closed. The
    // flag is true after a crash and false when the user asked for the form.
    services.showFeedbackForm = [](bool crash) {
        auto* form = new ORFeedbackWindow(crash);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
    };
    return services;
}

AppDelegate::AppDelegate(AppDelegateServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    // A caller may bring its own scheduler, for example one that runs the step without waiting.
    // The default timer has this object as its context, so a step still pending when the delegate
    // is destroyed is dropped.
    if (!services_.scheduleAfter) {
        services_.scheduleAfter = [this](int ms, std::function<void()> step) {
            QTimer::singleShot(ms, this, std::move(step));
        };
    }
}

AppDelegate::~AppDelegate()
{
    // The mode views belong to their hosts; take them out of the window first. The scanner goes
    // before the window, since it still holds the window's toolbar controls.
    if (window_) {
        // Deleting a widget deletes its children, and these views are children of the window while
        // shown. Cutting the tie leaves their destruction to the hosts and prevents a double
        // delete.
        if (scanner_ && scanner_->view())
            scanner_->view()->setParent(nullptr);
        if (projects_ && projects_->surveyMainView())
            projects_->surveyMainView()->setParent(nullptr);
    }
    scanner_.reset();
    delete window_.data();
    workspace_.reset();
    projects_.reset();
    // The preferences window goes last because scanner and workspace were both handed pointers to
    // it. The analytics service is a member and outlives this body, so the scanner can still reach
    // it while being destroyed.
    delete windowPreferences_.data();
}

// Null until awakeFromNib() has made the catalogues, and for good when no makeCatalogues service
// is given, so callers have to check. The router models below follow the same rule.
std::shared_ptr<ORWallMaterials> AppDelegate::shellWallMaterials() const
{
    return catalogues_ ? catalogues_->wallMaterials() : nullptr;
}

std::shared_ptr<ORRouterModels> AppDelegate::shellRouterModels() const
{
    return catalogues_ ? catalogues_->routerModels() : nullptr;
}

// Drops the event while there is no analytics service. An empty map is passed on as no parameters
// at all, not as an empty set.
void AppDelegate::logAnalyticsEvent(const QString& name, const QVariantMap& parameters, bool addDefaultParameters)
{
    if (analyticsService_)
        analyticsService_->logEvent(name, parameters.isEmpty() ? std::nullopt : std::optional<QVariantMap>(parameters),
                                    addDefaultParameters);
}

QWidget* AppDelegate::mainWindowView() const
{
    return window_;
}

// The step inside a project mode, as the project host reports it. It is separate from
// currentMode_, and 0 stands for the start screen without an open project; a missing host also
// gives 0.
quint64 AppDelegate::surveyMode() const
{
    return projects_ ? projects_->surveyMode() : 0;
}

bool AppDelegate::analyticsServiceIsCurrentProjectSampleSurvey() const
{
    return projects_ && projects_->isCurrentProjectSampleSurvey();
}

// ---------------------------------------------------------------------------------------------
// Start-up

bool AppDelegate::awakeFromNib()
{
    // Order matters from here on. The window comes first because its controls are handed to the
    // hosts; translator, analytics service and preferences window must exist before the handovers
    // that carry them; the project host must exist before the workspace made from it.
    window_ = new BriskenMainWindow;
    BriskenMainWindow* w = window_;
    // Closing in a project mode takes two passes. The first returns false and asks the project
    // host to close; if that succeeds, closeConfirmed_ is set and close() is called again, and
    // this time the first test lets it through. If the user keeps the project, the flag stays
    // false and the window stays open.
    w->shouldClose = [this] {
        if (closeConfirmed_ || (currentMode_ != 1 && currentMode_ != 2))
            return true;
        // A project is open: the window closes only once the project has been closed.
        QPointer<AppDelegate> self(this);
        projects_->closeSurveyWithCompletionHandler([self](bool closed) {
            if (!closed || !self || !self->window_)
                return;
            self->closeConfirmed_ = true;
            // Delayed to the next turn of the event loop, because the host may call this handler
            // while the first close is still being handled. The window is the timer's context, so
            // nothing fires once it is gone.
            QTimer::singleShot(0, self->window_, [self] {
                if (self && self->window_)
                    self->window_->close();
            });
        });
        return false;
    };
    w->willClose = [this] {
        if (windowPreferences_)
            windowPreferences_->hide();
    };
    w->sheetBegan = [this] { windowWillBeginSheet(); };
    w->sheetEnded = [this] { windowDidEndSheet(); };
    // The project's name in the toolbar takes the focus on a click; Escape there puts the name
    // back.
    w->labelToolbarTitle->setFocusPolicy(Qt::ClickFocus);
    w->labelToolbarTitle->installEventFilter(this);

    globalAliasesInit();
    if (services_.openVendorTable)
        vendorsTranslator_ = services_.openVendorTable();
    analyticsService_ = std::make_unique<ORAnalyticsService>(this, services_.analyticsPackage);

    scanner_ = services_.makeScanner(this);

    // The delegate and the analytics service are set before initPreferences(), so they are in
    // place for whatever it reads or reports.
    windowPreferences_ = BriskenPreferencesWindow::preferencesWindow();
    windowPreferences_->setPreferencesDelegate(this);
    windowPreferences_->setAnalyticsService(analyticsService_.get());
    windowPreferences_->initPreferences();

    projects_ = services_.makeProjects();
    workspace_ = services_.makeWorkspace(projects_);
    // The start screen's search field filters its cards as the user types.
    connect(w->searchFieldButtonSurveyStartScreen, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!projects_)
            return;
        projects_->setFilterString(text);
        projects_->updateStartScreenItems();
    });
    projects_->setShellDelegate(this);
    workspace_->setShellDelegate(this);
    // The workspace works directly on the main window's own actions and buttons through these
    // pointers. The destructor lets go of the workspace only after the window, so code run at that
    // point must not rely on them.
    BriskenSurveyWorkspaceHost::Handover surveyHandover;
    surveyHandover.menuItemExportReport = w->menuItemExportReport;
    surveyHandover.toolbarItemButtonBuildHeatmap = w->toolbarItemButtonBuildHeatmap;
    surveyHandover.toolbarItemButtonEditSnapshot = w->toolbarItemButtonEditSnapshot;
    surveyHandover.toolbarItemButtonEditZone = w->toolbarItemButtonEditZone;
    surveyHandover.toolbarItemButtonExport = w->toolbarItemButtonSurveyExport;
    surveyHandover.popupButtonToolbarSurveyAdd = w->popupButtonToolbarSurveyAdd;
    surveyHandover.toolbarButtonSidebarSwitch = w->toolbarButtonSidebarSwitch;
    surveyHandover.windowPreferences = windowPreferences_;
    surveyHandover.analyticsService = analyticsService_.get();
    // One road for usage events, whether the workspace or the life cycle sends them.
    surveyHandover.logAnalyticsEvent = [this](const QString& event, const QVariantMap& parameters) {
        logAnalyticsEvent(event, parameters, true);
    };
    surveyHandover.vendorsTranslator = vendorsTranslator_;
    surveyHandover.mapViewPane = windowPreferences_->mapViewPane();
    surveyHandover.heatmapRowsSlot = windowPreferences_->heatmapRowsSlot;
    workspace_->initSurveyView(surveyHandover);
    workspace_->initPreferences(windowPreferences_);
    // Report export needs the concrete view. With another kind of workspace the cast gives null,
    // exportActions_ stays empty and the rest of the start goes on.
    if (auto* view = dynamic_cast<BriskenSurveyMainVisualizationView*>(workspace_.get())) {
        exportActions_ = std::make_unique<ORSurveyExportActions>(view);
        exportActions_->attach();
        connect(exportActions_.get(), &ORSurveyExportActions::reportStarted, this, [this](const QString& type) {
            if (analyticsService_)
                analyticsService_->logEvent(QStringLiteral("report"), QVariantMap{{QStringLiteral("reportType"), type}});
        });
    }

    // The scanner gets its toolbar controls the same way. It keeps using them until it is
    // destroyed, which is why the destructor resets it before deleting the window.
    BriskenScannerHost::Handover handover;
    handover.windowPreferences = windowPreferences_;
    handover.popupScanInterval = windowPreferences_->popupButtonPrefsDiscoverScanInterval;
    handover.vendorTranslator = vendorsTranslator_;
    handover.analyticsService = analyticsService_.get();
    handover.searchFieldToolbarFilter = w->searchFieldToolbarFilter;
    handover.segmentedDiscoverModeControl = w->segmentedDiscoverModeControl;
    handover.buttonToolbarExport = w->buttonToolbarExport;
    handover.buttonToolbarDiscoverScan = w->buttonToolbarDiscoverScan;
    scanner_->initDiscover(handover);

    if (services_.installCrashHandlers)
        services_.installCrashHandlers();
    initStrings();
    BriskenDefaults::standard().remove(QStringLiteral("NSInitialToolTipDelay"));

    // Asked only while no acceptance date is stored. An answer other than 1 ends the start here
    // with false and stores nothing, so the next start asks again; the controls below are then not
    // wired and no mode is set. Without a welcome service the answer counts as acceptance.
    if (!BriskenDefaults::standard().contains(kEulaAcceptedDateKey)) {
        const int answer = services_.runWelcomeWindow ? services_.runWelcomeWindow() : 1;
        if (answer != 1)
            return false;
        BriskenDefaults::standard().setValue(kEulaAcceptedDateKey, QDateTime::currentDateTimeUtc());
        BriskenDefaults::standard().synchronize();
        // Waits for the event loop, so that the window comes forward after the modal welcome
        // window has gone. It stays back if another modal window is up by then, for instance the
        // feedback form after a crash.
        QTimer::singleShot(0, this, [this] {
            if (window_ && !QApplication::activeModalWidget()) {
                window_->raise();
                window_->activateWindow();
            }
        });
    }

    // Reached only with the agreement accepted, now or in an earlier run.
    analyticsService_->initAnalytics();
    showDetails_ = true;

    // Wiring of the main window's controls to the delegate's actions.
    w->actionViewDetailsDiscover->setAction([this](ORActionView* v) { onActionViewDetailsMode(v); });
    w->actionViewDetailsSurvey->setAction([this](ORActionView* v) { onActionViewDetailsMode(v); });
    w->actionViewDetailsPlanning->setAction([this](ORActionView* v) { onActionViewDetailsMode(v); });
    connect(w->segmentedControlMainNavigation, &ORSegmentedControl::selectionChanged, this,
            &AppDelegate::onSegmentedControlMainNavigation);
    connect(w->toolbarButtonShowDetails, &QToolButton::clicked, this, &AppDelegate::onToolbarButtonShowDetails);
    connect(w->buttonCloseDetailedSwitch, &QToolButton::clicked, this, &AppDelegate::onButtonCloseDetailedView);
    connect(w->menuItemMainViewInspector, &QAction::triggered, this, &AppDelegate::onMenuInspector);
    connect(w->menuItemMainViewSurvey, &QAction::triggered, this, &AppDelegate::onMenuSurvey);
    connect(w->menuItemMainViewPlanning, &QAction::triggered, this, &AppDelegate::onMenuPlanning);
    connect(w->menuItemShowHideDetailedSwitch, &QAction::triggered, this, &AppDelegate::onToolbarButtonShowDetails);
    connect(w->menuItemPrefereces, &QAction::triggered, this, &AppDelegate::onMainMenuPreferences);
    // Quit closes the window instead of ending the program directly, so it passes through
    // shouldClose and an open project gets its chance to be saved or kept.
    connect(w->menuItemQuitBrisken, &QAction::triggered, w, &QWidget::close);
    connect(w->menuItemFileClose, &QAction::triggered, this, &AppDelegate::onMainMenuFileClose);
    connect(w->menuItemFileOpen, &QAction::triggered, this, &AppDelegate::onMainMenuOpen);
    connect(w->menuItemFileNew, &QAction::triggered, this, &AppDelegate::onMainMenuFileNew);
    connect(w->menuItemFileSave, &QAction::triggered, this, &AppDelegate::onMainMenuFileSave);
    connect(w->menuItemFileSaveAs, &QAction::triggered, this, &AppDelegate::onMainMenuFileSaveAs);
    connect(w->buttonToolbarCancel, &QToolButton::clicked, this, &AppDelegate::onToolbarItemCancel);
    w->userInterrupted = [this] { cancelOperation(); };
    connect(w->menuItemExportMap, &QAction::triggered, this, [this] { projects_->exportCurrentZoneMap(); });
    connect(w->menuItemProjectInfo, &QAction::triggered, this,
            [this] { workspace_->showProjectInfoWindowSelectObject(); });
    connect(w->menuItemAboutBrisken, &QAction::triggered, this, &AppDelegate::showAboutWindow);
    connect(w->menuItemBriskenHelp, &QAction::triggered, this, &AppDelegate::showHelp);
    connect(w->menuItemCheckForUpdates, &QAction::triggered, this, &AppDelegate::onMenuCheckForUpdates);
    connect(w->buttonToolbarEndSurvey, &QToolButton::clicked, this, [this] {
        projects_->closeSurveyWithCompletionHandler([](bool) {});
    });

    // A value that matches no mode. It keeps setCurrentMode() from taking its shortcut for an
    // unchanged mode when loadSettings() asks for the stored one: stored 0 differs from this
    // value, so the scanner's view really is put into the window.
    currentMode_ = ~quint64(0);
    isMetric_ = true;

    if (services_.makeCatalogues) {
        catalogues_ = services_.makeCatalogues();
        if (catalogues_)
            catalogues_->initWallsAndRouters();
    }
    locationAutorization();
    initHelpMenu();
    w->setDragNDropDelegate(this);
    // The same three extensions stand in isProjectFile() and in the filter of openDocument().
    // Change them together, or a file will be accepted in one place and ignored in another.
    w->setAcceptedExtensions({QStringLiteral("briskd"), QStringLiteral("brisku"), QStringLiteral("briskp")});
    projects_->initSurvey();
    scanner_->setDiscoverMode(0);
    // Comes last because it switches the mode, which uses both hosts, the analytics service and
    // the toolbar. running_ is normally still false here, so the scanner is shown but does not
    // scan yet.
    loadSettings();
    return true;
}

void AppDelegate::applicationDidFinishLaunching()
{
    running_ = true;
    // After a crash the log of that run is kept for the feedback form; after a normal end it is
    // moved aside and emptied.
    if (services_.checkReporterIsCrashed && services_.checkReporterIsCrashed()) {
        BriskenDefaults::standard().setValue(QStringLiteral("crashed"), true);
        if (services_.showFeedbackForm)
            services_.showFeedbackForm(true);
    } else {
        clearLog();
    }

    BriskenDefaults& defaults = BriskenDefaults::standard();
    // The rate counter goes up only where it already exists; here it is not created. The launch
    // counter is created on the first start and then holds 1.
    if (defaults.contains(kLastRateCountKey))
        defaults.setValue(kLastRateCountKey, defaults.integerForKey(kLastRateCountKey) + 1);
    const qint64 launchCount = defaults.integerForKey(kLaunchCountKey, 0) + 1;
    defaults.setValue(kLaunchCountKey, launchCount);

    // The second test keeps a repeated call from creating another watcher, which would stop and
    // resume the scan twice.
    if (services_.watchSleep && !sleepWatcher_) {
        sleepWatcher_ = new BriskenSleepWatcher(this);
        connect(sleepWatcher_, &BriskenSleepWatcher::willSleep, this, &AppDelegate::receiveSleepNote);
        connect(sleepWatcher_, &BriskenSleepWatcher::didWake, this, &AppDelegate::receiveWakeNote);
    }
    // An autosave is restored before the mode is looked at, so the scan below starts only if the
    // program is still in mode 0 afterwards.
    if (projects_)
        projects_->restoreAutosaveIfNeeded();
    if (currentMode_ == 0 && scanner_)
        scanner_->startScan();
    // Asking for the mode that is already set does not slide the view. It brings the three detail
    // views into line and, in a project mode, refreshes the start screen's cards, which a restored
    // autosave may have changed.
    if (window_)
        setCurrentMode(currentMode_);

    if (!analyticsService_)
        return;
    const quint64 s = projects_ ? projects_->surveyProjectsCount() : 0;
    const quint64 p = projects_ ? projects_->planningProjectsCount() : 0;
    const QString rs = L::projectsRangeText(s);
    const QString rp = L::projectsRangeText(p);
    analyticsService_->logEvent(QStringLiteral("startApp"),
                                QVariantMap{{QStringLiteral("startCount"), launchCount},
                                            {QStringLiteral("surveyProjects"), s},
                                            {QStringLiteral("planningProjects"), p},
                                            {QStringLiteral("surveyProjectsRange"), rs},
                                            {QStringLiteral("planningProjectsRange"), rp}});
    // The same figures again, but with the counts sent as text. The two events after it carry the
    // range in the event's name and go without the default parameters.
    analyticsService_->logEvent(QStringLiteral("startAppNew"),
                                QVariantMap{{QStringLiteral("startCount"), QString::number(launchCount)},
                                            {QStringLiteral("surveyProjects"), QString::number(s)},
                                            {QStringLiteral("planningProjects"), QString::number(p)},
                                            {QStringLiteral("surveyProjectsRange"), rs},
                                            {QStringLiteral("planningProjectsRange"), rp}});
    analyticsService_->logEvent(QStringLiteral("surveyProjectsRange") + rs, std::nullopt, false);
    analyticsService_->logEvent(QStringLiteral("planningProjectsRange") + rp, std::nullopt, false);
}

// Keeps one earlier log beside the current one. The current file is copied and emptied, not
// renamed, because standard error has it open: after a rename the output would go on into the old
// file.
void AppDelegate::clearLog()
{
    const QString logPath = logFilePath();
    if (logPath.isNull()) {
        std::fprintf(stderr, "AppDelegate::clearLog no application-support folder\n");
        return;
    }
    const QString previousPath = logPath + QStringLiteral(".old");

    // QFile::copy() does not overwrite, so an existing old log has to go first or the copy below
    // fails. Failures here and in the copy are reported but do not stop the log from being
    // emptied.
    if (QFileInfo::exists(previousPath)) {
        QFile previous(previousPath);
        if (!previous.remove())
            std::fprintf(stderr, "AppDelegate::clearLog cannot remove %s: %s\n", qUtf8Printable(previousPath),
                         qUtf8Printable(previous.errorString()));
    }

    QFile log(logPath);
    if (!log.copy(previousPath))
        std::fprintf(stderr, "AppDelegate::clearLog cannot copy %s to %s: %s\n", qUtf8Printable(logPath),
                     qUtf8Printable(previousPath), qUtf8Printable(log.errorString()));

    // Emptied through a separate handle; standard error writes in append mode and so follows
    // the new end of the file.
    QDir().mkpath(QFileInfo(logPath).absolutePath());
    if (std::FILE* truncated = std::fopen(QFile::encodeName(logPath).constData(), "w"))
        std::fclose(truncated);
    else
        std::fprintf(stderr, "AppDelegate::clearLog cannot empty %s: %s\n", qUtf8Printable(logPath),
                     std::strerror(errno));
}

void AppDelegate::locationAutorization()
{
    // Called from another thread, this posts itself to the delegate's own thread and returns at
    // once, so the request has not yet been made when that caller goes on.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { locationAutorization(); }, Qt::QueuedConnection);
        return;
    }
    if (services_.requestLocationAuthorization)
        services_.requestLocationAuthorization();
}

// ---------------------------------------------------------------------------------------------
// Modes

void AppDelegate::setCurrentMode(quint64 requested)
{
    BriskenMainWindow* w = window_;
    if (!w)
        return;
    // Works on the normalised mode, so a stored or passed number outside the known modes still
    // ends in one of them.
    const quint64 m = L::normalizedMode(requested);
    // Set before the test for an unchanged mode, so that a click on the detail view of the current
    // mode also leaves exactly one of the three marked.
    w->actionViewDetailsDiscover->setState(m == 0 ? 1 : 0);
    w->actionViewDetailsSurvey->setState(m == 1 ? 1 : 0);
    w->actionViewDetailsPlanning->setState(m == 2 ? 1 : 0);

    if (m == currentMode_) {
        if (requested != 0)
            projects_->updateStartScreenItems();
        return;
    }

    QWidget* content = nullptr;
    QWidget* focus = nullptr;
    if (m == 1 || m == 2) {
        content = projects_->surveyMainView();
        focus = projects_->collectionViewStartScreen();
        // The two project modes share one start screen; these flags choose whose projects it
        // lists. They are set before the items are updated, otherwise the cards of the other mode
        // would appear.
        projects_->setShowSurveyProjects(m == 1);
        projects_->setShowPredictiveProjects(m == 2);
        projects_->updateStartScreenItems();
    } else {
        content = scanner_->view();
        focus = scanner_->focusView();
    }

    if (requested != 0) {
        scanner_->stopScan();
        scanner_->startUpdateLastSeen(false);
    } else {
        // The scan itself waits until launching has finished. Before that only the last-seen times
        // are switched on, and applicationDidFinishLaunching() starts the scan.
        scanner_->startUpdateLastSeen(true);
        if (running_)
            scanner_->startScan();
    }

    w->segmentedControlMainNavigation->setSelectedSegment(int(m));
    // Written at each real change of mode and synchronised at once, so the next start opens in
    // this mode even if the program ends abruptly.
    BriskenDefaults::standard().setValue(kLastStateKey, m);
    BriskenDefaults::standard().synchronize();

    // The direction of the slide depends on the mode being left, so currentMode_ may change only
    // after this. The toolbar reset below reads the new mode and so has to come after the
    // assignment.
    const bool fromRight = L::slidesFromRight(m, currentMode_);
    w->viewMainContent->setView(content, fromRight, services_.slideDurationMs);
    currentMode_ = m;
    resetToolbarItemsToCurrentMode();
    // The focus is given only if the widget now really stands in the main window. A view still
    // without a place there would belong to a different window.
    if (focus && focus->window() == w)
        focus->setFocus(Qt::OtherFocusReason);
    analyticsService_->updateDefaultAnalyticsParams();
}

void AppDelegate::showProjectMode(bool planning)
{
    const quint64 mode = planning ? 2 : 1;
    if (currentMode_ != mode)
        setCurrentMode(mode);
}

void AppDelegate::setToolbarTitle(const QString& title)
{
    if (window_)
        window_->labelToolbarTitle->setText(title);
}

// Swaps the content at once, without a slide. currentMode_ is left alone, so toolbar and menus
// keep following the mode that was set before.
void AppDelegate::setMainViewTo(QWidget* view)
{
    if (window_)
        window_->viewMainContent->setView(view, true, 0);
}

void AppDelegate::loadSettings()
{
    const quint64 stored = quint64(BriskenDefaults::standard().integerForKey(kLastStateKey, 0));
    // Read before the mode is set, because setCurrentMode() resets the toolbar and that lays out
    // the tips panel from showDetails_.
    showDetails_ = !BriskenDefaults::standard().boolForKey(kShowDetailedNavigationKey, false);
    setCurrentMode(stored);
}

// In a project mode the switch waits for the host's answer: a project the user decides to keep
// leaves the mode as it is. The handler may run long after this returns, so it holds a guarded
// pointer and does nothing once the delegate is gone.
void AppDelegate::setModeAfterClosingProject(quint64 mode)
{
    if (currentMode_ == 1 || currentMode_ == 2) {
        QPointer<AppDelegate> self(this);
        projects_->closeSurveyWithCompletionHandler([self, mode](bool closed) {
            if (closed && self)
                self->setCurrentMode(mode);
        });
        return;
    }
    setCurrentMode(mode);
}

void AppDelegate::onMenuInspector()
{
    setModeAfterClosingProject(0);
}

void AppDelegate::onMenuSurvey()
{
    setModeAfterClosingProject(1);
}

void AppDelegate::onMenuPlanning()
{
    setModeAfterClosingProject(2);
}

// Segment numbers are the mode numbers. A cleared selection, reported as a negative number, counts
// as 0 so that it is not turned into a huge unsigned mode.
void AppDelegate::onSegmentedControlMainNavigation(int segment)
{
    setCurrentMode(segment < 0 ? 0 : quint64(segment));
}

void AppDelegate::onActionViewDetailsMode(ORActionView* sender)
{
    if (!window_)
        return;
    if (sender == window_->actionViewDetailsDiscover)
        setCurrentMode(0);
    else if (sender == window_->actionViewDetailsSurvey)
        setCurrentMode(1);
    else if (sender == window_->actionViewDetailsPlanning)
        setCurrentMode(2);
}

void AppDelegate::onToolbarButtonShowDetails()
{
    showDetails_ = !showDetails_;
    // Stores the inverse: hiding the panel sets showDetails_ to false and writes true. The toolbar
    // reset afterwards applies the choice to the panel and the menu text.
    BriskenDefaults::standard().setValue(kShowDetailedNavigationKey, !showDetails_);
    resetToolbarItemsToCurrentMode();
}

void AppDelegate::onButtonCloseDetailedView()
{
    // Sets the hidden state outright instead of toggling, so a second call changes nothing.
    showDetails_ = false;
    BriskenDefaults::standard().setValue(kShowDetailedNavigationKey, true);
    resetToolbarItemsToCurrentMode();
}

// ---------------------------------------------------------------------------------------------
// Toolbar and menus

void AppDelegate::applyTipsPanel(bool projectStepShown)
{
    BriskenMainWindow* w = window_;
    // With a project step on screen the panel and its menu item disappear, but showDetails_ is not
    // touched. Back on the start screen the panel therefore returns just as the user had left it.
    if (projectStepShown) {
        tipsPanelShown_ = false;
        w->viewDetales->setVisible(false);
        w->menuItemShowHideDetailedSwitch->setVisible(false);
        w->menuItemShowHideDetailedSwitch->setEnabled(false);
        return;
    }
    tipsPanelShown_ = showDetails_;
    w->viewDetales->setVisible(showDetails_);
    w->menuItemShowHideDetailedSwitch->setVisible(true);
    w->menuItemShowHideDetailedSwitch->setEnabled(true);
    w->menuItemShowHideDetailedSwitch->setText(
        showDetails_ ? localized("HIDE_DETAILED_SWITCH_MENU_ITEM", "Hide Tips Panel")
                     : localized("SHOW_DETAILED_SWITCH_MENU_ITEM", "Show Tips Panel"));
    w->toolbarButtonShowDetails->setChecked(showDetails_);
    w->toolbarButtonShowDetails->setObjectName(showDetails_ ? QStringLiteral("surveyDetailsOn")
                                                            : QStringLiteral("surveyDetailsOff"));
}

// Brings toolbar, menus and tips panel into line with currentMode_ and the project step. It may be
// called as often as wanted: the items are laid out again only when the list differs, while texts
// and enabled states are refreshed regardless.
void AppDelegate::resetToolbarItemsToCurrentMode()
{
    BriskenMainWindow* w = window_;
    if (!w)
        return;
    const quint64 step = surveyMode();
    // An open asks for the toolbar several times over; items already standing in the order asked
    // for are left as they are rather than taken off and laid out again.
    const bool projectEmpty = workspace_ && workspace_->isProjectEmpty();
    // The list as it should stand in the end, without identifiers the window does not know and
    // without the heat map and zone items of an empty project. If the mode has no list at all,
    // this stays empty and the toolbar is cleared.
    QStringList wanted;
    if (const auto identifiers = L::toolbarItemsIdentefiersForMode(currentMode_, step)) {
        for (const QString& identifier : *identifiers) {
            QWidgetAction* item = w->toolbarItem(identifier);
            const bool hidden = projectEmpty && item && (item == w->toolbarItemButtonBuildHeatmap || item == w->toolbarItemButtonEditZone);
            if (identifier == L::kFlexibleSpace || (item && !hidden))
                wanted << identifier;
        }
    }
    if (w->toolbarIdentifiers() != wanted) {
        // Painting is held back during the rebuild so that the half-filled toolbar does not show.
        // The whole list is appended first and the two items of an empty project are taken out
        // again, which leaves exactly what wanted holds, so the next call finds nothing to do.
        w->toolbar->setUpdatesEnabled(false);
        w->removeAllToolbarItems();
        if (const auto identifiers = L::toolbarItemsIdentefiersForMode(currentMode_, step)) {
            for (const QString& identifier : *identifiers)
                w->appendToolbarItem(identifier);
        }
        w->toolbar->setUpdatesEnabled(true);
        if (projectEmpty)
            setToolbarProjectActionsHidden(true);
    }
    w->labelToolbarTitle->setEnabled(true);
    updateFileMenu();
    // With a sheet open the mode items must stay off, even though a toolbar reset can come in the
    // middle of it.
    activateModesMenu(w->openSheetCount() == 0);

    const bool projectMode = currentMode_ == 1 || currentMode_ == 2;
    applyTipsPanel(projectMode && step != 0);

    const QString projects = localized("NUM_PROJECTS_MENU_TITLE_PART", "Projects");
    const QString backTip = localized("App_ToolTip_BackToProjects", "Go to all projects");
    if (projectMode) {
        w->buttonToolbarEndSurvey->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        w->buttonToolbarEndSurvey->setText(projects);
        w->buttonToolbarEndSurvey->setIcon(w->style()->standardIcon(QStyle::SP_ArrowBack));
        w->buttonToolbarEndSurvey->setToolTip(backTip);
    }
    if (currentMode_ == 1) {
        w->buttonToolbarEditSnapshot->setText(localized("Survey_Button_EditSnapshot", "Resume scanning"));
        w->buttonToolbarEditSnapshot->setToolTip(
            localized("Survey_ToolTip_EditSnapshot", "Resume scanning to add or edit existing data points"));
    } else if (currentMode_ == 2) {
        w->buttonToolbarEditSnapshot->setText(localized("Planning_Button_EditSnapshot", "Edit"));
        w->buttonToolbarEditSnapshot->setToolTip(
            localized("Predictive_ToolTip_EditSnapshot", "Add, rearrange, or remove access points"));
        w->buttonToolbarEditZone->setToolTip(
            localized("Predictive_ToolTip_EditZone", "Add, rearrange, or remove objects on your zone map"));
    }
    // In step 1 the Cancel button is labelled as the way back to the projects, matching
    // onToolbarItemCancel(), which returns from step 1 to step 0. In the other steps the icon is
    // cleared again, since the same button is reused.
    if (step == 1) {
        w->buttonToolbarCancel->setText(projects);
        w->buttonToolbarCancel->setToolTip(backTip);
        w->buttonToolbarCancel->setIcon(w->style()->standardIcon(QStyle::SP_ArrowBack));
    } else {
        const QString cancel = localized("Reporter_Button_Cancel", "Cancel");
        w->buttonToolbarCancel->setText(cancel);
        w->buttonToolbarCancel->setToolTip(cancel);
        w->buttonToolbarCancel->setIcon(QIcon());
    }

    // Items are enabled in general, except the heat map and export items, whose state belongs to
    // the workspace. Enabling those two here would overrule what it knows about the running scan
    // or the unfinished map.
    for (QAction* item : w->toolbar->actions()) {
        if (item == w->toolbarItemButtonBuildHeatmap) {
            if (workspace_)
                workspace_->updateUndoRedoButtons();
        } else if (item == w->toolbarItemButtonSurveyExport && workspace_) {
            // Export waits for a finished heat map.
            workspace_->updateExportEnabled();
        } else {
            item->setEnabled(true);
        }
    }
}

// Hiding takes the two items off the toolbar; showing puts them back through a full reset, so that
// they land in their proper places. The workspace must no longer report an empty project before it
// asks to show them, because the reset leaves them out while isProjectEmpty() is true. The reset
// calls back here only to hide, which returns early, so the two do not call each other without
// end.
void AppDelegate::setToolbarProjectActionsHidden(bool hidden)
{
    BriskenMainWindow* w = window_;
    if (!w)
        return;
    if (hidden) {
        w->removeToolbarItem(w->toolbarItemButtonBuildHeatmap);
        w->removeToolbarItem(w->toolbarItemButtonEditZone);
        return;
    }
    // A removed item's button has no parent: shown, it would become a window of its own (and take
    // the activation from the main window).
    if (w->toolbarContains(w->toolbarItemButtonBuildHeatmap))
        w->buttonToolbarBuildHeatmap->setVisible(true);
    if (w->toolbarContains(w->toolbarItemButtonEditZone))
        w->buttonToolbarEditZone->setVisible(true);
    // The heat map item is expected in both project modes, the zone item only in planning. A
    // survey toolbar without the zone item is therefore complete and needs no reset.
    if (!w->toolbarContains(w->toolbarItemButtonBuildHeatmap)
        || (currentMode_ == 2 && !w->toolbarContains(w->toolbarItemButtonEditZone)))
        resetToolbarItemsToCurrentMode();
}

void AppDelegate::updateEditMenu()
{
    if (BriskenMainWindow* w = window_)
        w->updateEditMenu();
}

void AppDelegate::updateFileMenu()
{
    BriskenMainWindow* w = window_;
    if (!w)
        return;
    // Gathers the facts and leaves the decision to fileMenuState(). A missing host counts as
    // nothing to save, export or scan.
    L::FileMenuInputs inputs;
    inputs.mode = currentMode_;
    inputs.surveyStep = surveyMode();
    inputs.hasActiveZone = workspace_ && workspace_->hasActiveZone();
    inputs.canSaveSurvey = projects_ && projects_->canSaveSurvey();
    inputs.canExportSurvey = projects_ && projects_->canExportSyrvey();
    inputs.isScanning = workspace_ && workspace_->isScanning();
    const L::FileMenuState state = L::fileMenuState(inputs);
    w->menuItemExportReport->setVisible(state.exportReportVisible);
    w->menuItemProjectInfo->setVisible(state.projectInfoVisible);
    w->menuItemExportMap->setVisible(state.exportMapVisible);
    w->menuItemFileNew->setEnabled(state.newEnabled);
    // A greyed New says why: projects belong to the two project modes.
    const QString newHint = state.newEnabled ? QString()
                                             : localized("MENU_ITEM_NEW_PROJECT_MODES_HINT",
                                                         "Switch to Survey or Planning to create a project");
    w->menuItemFileNew->setToolTip(newHint);
    w->menuItemFileNew->setStatusTip(newHint);
    // Menus do not show the tooltips of their actions unless told to, and the hint for a greyed
    // New would stay unseen.
    w->menuMainFile->setToolTipsVisible(true);
    w->menuItemFileSave->setEnabled(state.saveEnabled);
    w->menuItemFileSaveAs->setEnabled(state.saveAsEnabled);
}

void AppDelegate::activateModesMenu(bool active)
{
    BriskenMainWindow* w = window_;
    if (!w)
        return;
    // The argument is only one condition; mode and project step are weighed too. Passing true
    // therefore does not by itself enable the three items.
    const bool enabled = L::modesMenuEnabled(currentMode_, surveyMode(), active);
    w->menuItemMainViewInspector->setEnabled(enabled);
    w->menuItemMainViewSurvey->setEnabled(enabled);
    w->menuItemMainViewPlanning->setEnabled(enabled);
}

QString AppDelegate::modeDescription(quint64 mode) const
{
    switch (mode) {
    case 0:
        return localized("Main_RadioButton_DiscoverDescription",
                   "Inspector mode lists every Wi-Fi network in range with its signal, channel and security, live.");
    case 1:
        return localized("Main_RadioButton_SurveyDescription", "In Survey mode you measure an existing network on its "
                                                         "floor plan and turn the measurements into heat maps.");
    // Planning is also the answer for numbers beyond 2.
    default:
        return localized("Main_RadioButton_PlanningDescription",
                   "Use Planning mode to draw walls, place access points and predict the coverage of a network "
                   "before it is built.");
    }
}

void AppDelegate::initStrings()
{
    BriskenMainWindow* w = window_;
    // The index is the mode number and the segment number at once, and labels below follows the
    // same order. A new mode has to be added at the same place in both arrays.
    const QString names[3] = {localized("App_Discover", "Discover"), localized("App_Survey", "Survey"),
                              localized("MODE_NAME_PLANNING", "Planning")};
    for (int i = 0; i < 3; ++i)
        w->segmentedControlMainNavigation->setLabel(i, names[i]);

    QLabel* labels[3] = {w->labelDetailsDiscover, w->labelDetailsSurvey, w->labelDetailsPlanning};
    for (int i = 0; i < 3; ++i) {
        const QString description = modeDescription(quint64(i));
        QString html = description.toHtmlEscaped();
        // The mode's name is set in bold where the description mentions it. It is looked up in the
        // plain text, and the parts before, inside and after are escaped separately, so that
        // positions fit and a translation cannot break the markup. In the survey text the name is
        // found at index 3, after "In ". If the name does not occur, the text stays plain.
        const qsizetype at = description.indexOf(names[i]);
        if (at >= 0) {
            html = description.left(at).toHtmlEscaped() + QStringLiteral("<b>") + names[i].toHtmlEscaped()
                + QStringLiteral("</b>") + description.mid(at + names[i].size()).toHtmlEscaped();
        }
        labels[i]->setText(html);
        w->segmentedControlMainNavigation->setToolTip(i, description);
    }

    const QString search = localized("SEARCH_PLACEHOLDER", "Search");
    w->searchFieldToolbarFilter->setPlaceholderText(search);
    w->searchFieldButtonSurveyStartScreen->setPlaceholderText(search);

    w->menuItemCheckForUpdates->setText(localized("App_MenuItem_CheckForUpdates", "Check for updates"));
    w->menuItemMainViewInspector->setText(names[0]);
    w->menuItemMainViewSurvey->setText(names[1]);
    w->menuItemMainViewPlanning->setText(names[2]);
    w->menuMainView->setTitle(localized("MENU_ITEM_SURVEY_VIEW", "&View"));
    w->menuMainEdit->setTitle(localized("MENU_ITEM_EDIT", "&Edit"));
    w->menuMainFile->setTitle(localized("App_MenuItem_File", "&File"));
    w->menuMainWindow->setTitle(localized("MENU_ITEM_WINDOW", "&Window"));
    w->menuMainHelp->setTitle(localized("MENU_ITEM_HELP", "&Help"));
    w->menuItemFileNew->setText(localized("MENU_ITEM_SURVEY_NEW", "New"));
    w->menuItemFileClose->setText(localized("MENU_ITEM_WINDOW_CLOSE", "Close"));
    w->menuItemFileSave->setText(localized("MENU_ITEM_SURVEY_SAVE", "Save"));
    w->menuItemFileSaveAs->setText(localized("MENU_PROJECT_EXPORT_TITLE", "Export Project..."));
    w->menuItemFileOpen->setText(localized("MENU_PROJECT_IMPORT_TITLE", "Import Project..."));
    w->menuItemExportReport->setText(localized("EXPORT_REPORT_TITLE", "Export Report..."));
    w->menuItemExportMap->setText(localized("App_MenuItem_FileExportMap", "Export Map..."));
    w->menuItemAboutBrisken->setText(localized("MENU_ITEM_ABOUT", "About Brisken"));
    w->menuItemQuitBrisken->setText(localized("MENU_ITEM_QUIT", "Quit Brisken"));
    w->menuItemPrefereces->setText(localized("MENU_ITEM_PREFS", "Preferences…"));
    w->menuItemBriskenHelp->setText(localized("MENU_ITEM_BRISKEN_HELP", "Brisken Help"));
    w->menuItemWindowMinimize->setText(localized("MENU_ITEM_WINDOW_MINMIZE", "Minimize"));
    w->menuItemWindowZoom->setText(localized("MENU_ITEM_WINDOW_ZOOM", "Zoom"));
    w->menuItemWindowBringAllFront->setText(localized("MENU_ITEM_WINDOW_BRING_ALL_FRONT", "Bring All to Front"));
    w->menuItemEditUndo->setText(localized("MENU_ITEM_EDIT_UNDO", "Undo"));
    w->menuItemEditRedo->setText(localized("MENU_ITEM_EDIT_REDO", "Redo"));
    w->menuItemEditCut->setText(localized("MENU_ITEM_EDIT_CUT", "Cut"));
    w->menuItemEditCopy->setText(localized("MENU_ITEM_EDIT_COPY", "Copy"));
    w->menuItemEditPaste->setText(localized("MENU_ITEM_EDIT_PASTE", "Paste"));
    w->menuItemEditDelete->setText(localized("MENU_ITEM_EDIT_DELETE", "Delete"));
    w->menuItemEditSelectAll->setText(localized("MENU_ITEM_EDIT_SELECT_ALL", "Select All"));
    w->menuItemEditFind->setText(localized("MENU_ITEM_EDIT_FIND", "Find"));

    w->toolbarButtonShowDetails->setToolTip(localized("App_ToolTip_HintPanel", "Show/hide the hint panel"));
    w->segmentedDiscoverModeControl->setToolTip(0, localized("Discover_ToolTip_TabularData", "Networks around you and their data"));
    w->segmentedDiscoverModeControl->setToolTip(1, localized("Discover_ToolTip_Graphs", "Signal level and noise graphs"));
    w->buttonToolbarDiscoverScan->setToolTip(localized("Discover_ToolTip_StartStopScan",
                                                 "Start/stop collecting real-time data about surrounding Wi-Fi networks"));
    w->buttonToolbarExport->setToolTip(localized("Discover_ToolTip_Export", "Download network data files"));
    // The project toolbar's buttons say what they do; their icons alone do not.
    w->buttonToolbarBuildHeatmap->setText(localized("BUILD_HEATMAP_TOOLBAR_BUTTON_TITLE", "Heatmaps"));
    w->buttonToolbarBuildHeatmap->setToolTip(localized("App_ToolTip_NextToHeatmaps", "Generate heatmaps"));
    w->buttonToolbarSurveyExport->setText(localized("BUTTON_EXPORT_REPORT_TITLE", "Export report..."));
    w->buttonToolbarSurveyExport->setToolTip(localized("App_ToolTip_ExportReport", "Export project report"));
    w->buttonToolbarEditZone->setText(localized("EDIT_ZONE_BUTTON_TITLE", "Edit zone"));
    w->buttonCloseDetailedSwitch->setToolTip(localized("HIDE_DETAILED_SWITCH_MENU_ITEM", "Hide Tips Panel"));
    w->menuItemProjectInfo->setText(localized("App_MenuItem_FileOpenProjectDetails", "Project Info..."));
    activateModesMenu(true);
}

// Meant to be called once. The toolbar's menu is cleared first, but a second call would add
// another feedback item to the Help menu and connect the menus again.
void AppDelegate::initHelpMenu()
{
    BriskenMainWindow* w = window_;
    QMenu* pulldown = w->popupButtonToolbarHelp->menu();
    pulldown->clear();
    const QString feedback = localized("TOOLBAR_HELP_MENU_ITEM_SEND_FEEDBACK", "Send feedback");
    QAction* help = pulldown->addAction(localized("MENU_ITEM_BRISKEN_HELP", "Brisken Help"));
    // The toolbar's help item triggers the menu's item, so both end in showHelp() through one
    // connection.
    connect(help, &QAction::triggered, w->menuItemBriskenHelp, &QAction::trigger);
    // The address may be set while the program runs: each menu looks again as it opens.
    const auto showHelpItems = [w, help] {
        const bool set = !BriskenWebAddresses::configured(BriskenWebAddresses::kHelpKey).isEmpty();
        w->menuItemBriskenHelp->setVisible(set);
        help->setVisible(set);
    };
    showHelpItems();
    connect(pulldown, &QMenu::aboutToShow, this, showHelpItems);
    connect(w->menuMainHelp, &QMenu::aboutToShow, this, showHelpItems);
    QAction* toolbarFeedback = pulldown->addAction(feedback);
    toolbarFeedback->setObjectName(QStringLiteral("toolbarItemSendFeedback"));
    connect(toolbarFeedback, &QAction::triggered, this, &AppDelegate::onMenuItemSendFeedback);
    // The Help menu is the parent and deletes the action with itself. It is a second action beside
    // the toolbar's, so each can carry an object name of its own.
    QAction* menuFeedback = new QAction(feedback, w->menuMainHelp);
    menuFeedback->setObjectName(QStringLiteral("menuItemSendFeedback"));
    connect(menuFeedback, &QAction::triggered, this, &AppDelegate::onMenuItemSendFeedback);
    w->menuMainHelp->insertAction(w->menuItemCheckForUpdates, menuFeedback);
}

void AppDelegate::onMainMenuPreferences()
{
    if (!windowPreferences_)
        return;
    windowPreferences_->showOver(window_);
}

// ---------------------------------------------------------------------------------------------
// Delegate answers

void AppDelegate::scanSamplesCountChanged(int count)
{
    // Kept at 1 or more before the cast: a count of 0 or -3 becomes 1, while -3 cast directly
    // would turn into a number above four thousand million.
    if (workspace_)
        workspace_->setScanSamplesCount(unsigned(std::max(count, 1)));
}

void AppDelegate::aliasChangedNeedShowColumn(bool showColumn)
{
    if (scanner_)
        scanner_->aliasChangedNeedShowColumn(showColumn);
}

void AppDelegate::backupProjects()
{
    if (projects_)
        projects_->backupAllProjects();
}

void AppDelegate::mainWindowDidReceiveFile(const QString& path)
{
    loadProjectFromPath(path);
}

// ---------------------------------------------------------------------------------------------
// File actions and window commands

namespace {
// Looks at the last extension only and ignores case, so "Plan.v2.BRISKU" passes and
// "plan.brisku.zip" does not. The file's content is not examined.
bool isProjectFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("brisku") || suffix == QLatin1String("briskp") || suffix == QLatin1String("briskd");
}
}

// Covers both kinds of interruption: sheets counted by the window itself and modal windows
// anywhere in the program.
bool AppDelegate::isMainWindowBusy() const
{
    return (window_ && window_->openSheetCount() > 0) || QApplication::activeModalWidget() != nullptr;
}

void AppDelegate::onMainMenuFileNew()
{
    if (currentMode_ == 1 || currentMode_ == 2)
        projects_->startNewProject();
}

void AppDelegate::onMainMenuOpen()
{
    if (window_ && window_->openSheetCount() == 0)
        openDocument();
}

void AppDelegate::openDocument()
{
    QString path;
    // A given service replaces the system's dialog, so the rest can run without one. An empty path
    // means the user cancelled, from either source.
    if (services_.chooseProjectFile) {
        path = services_.chooseProjectFile();
    } else {
        const QString caption = currentMode_ == 2 ? localized("LOAD_PLANNING_PROJECT_PANEL_CAPTION", "Open saved planning project file")
                                                  : localized("LOAD_PROJECT_PANEL_CAPTION", "Open saved survey file");
        path = QFileDialog::getOpenFileName(window_, caption, QString(),
                                            localized("OPEN_PROJECT_FILE_FILTER", "Brisken projects (*.brisku *.briskp *.briskd)"));
    }
    if (!path.isEmpty())
        loadProjectFromPath(path);
}

// False means the window was busy and the file was not taken. True means only that the request was
// accepted: in a project mode the import waits for the open project to close and does not happen
// if the user keeps it, and a path with another extension is not imported.
bool AppDelegate::loadProjectFromPath(const QString& path)
{
    if (isMainWindowBusy()) {
        if (window_)
            window_->raise();
        return false;
    }
    if (currentMode_ == 1 || currentMode_ == 2) {
        QPointer<AppDelegate> self(this);
        projects_->closeSurveyWithCompletionHandler([self, path](bool closed) {
            if (closed && self && isProjectFile(path))
                self->projects_->importProjectFromPath(path);
        });
    } else if (isProjectFile(path) && projects_) {
        projects_->importProjectFromPath(path);
    }
    return true;
}

void AppDelegate::openFiles(const QStringList& paths)
{
    // One project is open at a time, so of several files only the last is loaded.
    if (!paths.isEmpty())
        loadProjectFromPath(paths.last());
}

void AppDelegate::onMainMenuFileClose()
{
    // Closes the innermost thing first: another active window, then the open project, then the
    // main window. In a project mode at step 0 no project stands in the way, and the request goes
    // to the window, whose shouldClose still asks the host.
    QWidget* key = QApplication::activeWindow();
    if (key && key != window_) {
        key->close();
        return;
    }
    if (!window_ || window_->openSheetCount() > 0)
        return;
    if ((currentMode_ == 1 || currentMode_ == 2) && surveyMode() != 0) {
        projects_->closeSurveyWithCompletionHandler(nullptr);
        return;
    }
    window_->close();
}

void AppDelegate::onMainMenuFileSave()
{
    // A shortcut can arrive while a sheet is open, so the sheet count is tested here as well as
    // the mode.
    if (window_ && window_->openSheetCount() == 0 && (currentMode_ == 1 || currentMode_ == 2))
        projects_->saveCurrentProject();
}

void AppDelegate::onMainMenuFileSaveAs()
{
    if (window_ && window_->openSheetCount() == 0 && (currentMode_ == 1 || currentMode_ == 2))
        projects_->saveProjectWithPanel();
}

// Chooses among three ways out. In step 3, planning with edited walls asks before giving them up,
// and unedited walls are left without a question. Everything else goes to closeWizard(), and a
// refusal there stops the cancel.
void AppDelegate::onToolbarItemCancel()
{
    const quint64 step = surveyMode();
    // Walls edited in the zone editor are unsaved work of their own: the workspace counts them only
    // once the editor hands the zone back, so the edit alone is reason to ask.
    if (currentMode_ == 2 && step == 3 && zoneWallsEdited_) {
        const bool close = services_.confirmDiscardZone ? services_.confirmDiscardZone() : [this] {
            QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                            localized("AppMessageBox_Caption_UnsavedFirstZone", "You have some unsaved progress"),
                            QMessageBox::NoButton, window_);
            box.setInformativeText(localized("AppMessageBox_Text_UnsavedFirstZone",
                                       "If you close now, the unsaved changes will be lost.\nHow would you like to proceed?"));
            QPushButton* closeButton = box.addButton(localized("App_MenuItem_FileClose", "Close"), QMessageBox::DestructiveRole);
            box.addButton(localized("Reporter_Button_Cancel", "Cancel"), QMessageBox::RejectRole);
            box.exec();
            // Only a click on Close discards the edit. Escape or closing the box gives another
            // button or none, so the walls are kept.
            return box.clickedButton() == closeButton;
        }();
        if (!close)
            return;
        projects_->cancelEditZone();
        return;
    }
    if ((currentMode_ == 1 || currentMode_ == 2) && step == 3 && !zoneWallsEdited_) {
        // Nothing to lose: Cancel leaves the zone's editing for the project it came from.
        projects_->cancelEditZone();
        return;
    }
    if (!projects_->closeWizard())
        return;
    // The step is asked for again because closeWizard() may have changed it; the value read at the
    // top could be out of date.
    if ((currentMode_ == 1 || currentMode_ == 2) && surveyMode() == 1)
        projects_->setSurveyMode(0);
}

void AppDelegate::cancelOperation()
{
    ORSearchField* field = window_ ? window_->searchFieldToolbarFilter : nullptr;
    // Only the search field gives up its focus, and only if it has it, so an interruption
    // elsewhere in the window changes nothing here.
    if (field && field->isVisible() && field->hasFocus())
        field->clearFocus();
}

// ---------------------------------------------------------------------------------------------
// Termination, sleep and wake, sheets

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate(std::function<void(bool)> decided)
{
    // In a project mode the answer is Later, and decided receives the outcome once the project
    // host knows it: true if the project was closed, false if the user kept it. If the host
    // answers at once, decided runs before this returns. With Now it is not called at all.
    if (currentMode_ == 1 || currentMode_ == 2) {
        projects_->closeSurveyWithCompletionHandler([decided = std::move(decided)](bool closed) {
            if (decided)
                decided(closed);
        });
        return TerminateReply::Later;
    }
    return TerminateReply::Now;
}

void AppDelegate::receiveSleepNote()
{
    // Only the scanner's own mode is affected; a survey in a project mode is not stopped from
    // here.
    if (currentMode_ == 0 && scanner_)
        scanner_->stopScan();
}

void AppDelegate::receiveWakeNote()
{
    QPointer<AppDelegate> self(this);
    // Gives the system five seconds after waking before it asks about the Wi-Fi connection. The
    // catalogue update below does not wait for that.
    services_.scheduleAfter(5000, [self] {
        if (self)
            self->resumeScanningWhenConnected();
    });
    if (catalogues_)
        catalogues_->tryUpdateJSONs();
}

void AppDelegate::resumeScanningWhenConnected()
{
    QPointer<AppDelegate> self(this);
    // Copied before the thread starts, so that the thread does not reach into services_ of a
    // delegate that may have been destroyed meanwhile.
    std::function<void()> wait = services_.waitWhileAssociating;
    std::thread([self, wait] {
        if (wait)
            wait();
        // The result goes back to the application's thread, where widgets may be touched and the
        // guarded pointer can be tested. The mode is checked only now, because the user may have
        // left the scanner during the wait.
        QMetaObject::invokeMethod(qApp, [self] {
            if (self && self->currentMode_ == 0 && self->scanner_)
                self->scanner_->startScan();
        }, Qt::QueuedConnection);
    }).detach();
}

void AppDelegate::windowWillBeginSheet()
{
    if (window_)
        window_->sheetWillBegin();
    activateModesMenu(false);
}

void AppDelegate::windowDidEndSheet()
{
    // The window lowers its count first, so that the test below sees the sheets still open. With
    // an alert over a sheet, the end of the alert leaves one open and the mode items stay off.
    if (window_)
        window_->sheetDidEnd();
    // An alert over a sheet ends first; the modes wait for the last sheet.
    activateModesMenu(!window_ || window_->openSheetCount() == 0);
}

// Qt sends a ShortcutOverride before the KeyPress. Accepting the first makes the key arrive as an
// ordinary press instead of firing a shortcut, and the second then does the work. Without the
// first part a window shortcut on Escape would win.
bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Keys only: the label also hears its window going, when the window is no longer whole.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    if (window_ && watched == window_->labelToolbarTitle && event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape belongs to the title while it has the focus, not to a shortcut of the window.
        event->accept();
        return true;
    }
    if (window_ && watched == window_->labelToolbarTitle && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Without an open project there is no name to put back, so the key is swallowed and the
        // title keeps its focus.
        if ((currentMode_ == 1 || currentMode_ == 2) && projects_ && projects_->surveyMode() != 0) {
            QLabel* title = window_->labelToolbarTitle;
            title->setText(projects_->newProjectNameForName(QString()));
            // The focus goes on to the next control that takes it.
            QWidget* next = title->nextInFocusChain();
            // The focus chain is a ring, so the search ends when it comes back to the title.
            // Hidden and disabled widgets, and those not reachable by Tab, are passed over; if
            // none is left, the title just loses the focus.
            while (next && next != title && !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)))
                next = next->nextInFocusChain();
            if (next && next != title)
                next->setFocus(Qt::TabFocusReason);
            else
                title->clearFocus();
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::onMenuCheckForUpdates()
{
    // The program does not install itself: updates come with the system's packages.
    QMessageBox::information(window_, QCoreApplication::applicationName(),
                             localized("UPDATES_FROM_PACKAGES",
                                 "Brisken %1 is installed. New versions arrive through your system's software "
                                 "updates or package manager.")
                                 .arg(QCoreApplication::applicationVersion()));
}

// ---------------------------------------------------------------------------------------------
// About, help and feedback

void AppDelegate::showAboutWindow()
{
    // An about window still open from before is closed first, so two do not stand side by side.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* about = qobject_cast<ORBriskenAboutWindow*>(top))
            about->close();
    }
    ORBriskenAboutWindow* about = ORBriskenAboutWindow::aboutWindow();
    about->show();
    about->raise();
    about->activateWindow();
}

void AppDelegate::showHelp()
{
    // No help address is built in; the items are hidden while none is set, and the key opens
    // nothing then either.
    const QUrl help = BriskenWebAddresses::configured(BriskenWebAddresses::kHelpKey);
    if (!help.isEmpty())
        QDesktopServices::openUrl(help);
}

void AppDelegate::onMenuItemSendFeedback()
{
    // False marks a form the user asked for; the start passes true after a crash.
    if (services_.showFeedbackForm)
        services_.showFeedbackForm(false);
}
