#pragma once

#include "BriskenMainWindow.h"
#include "BriskenPreferencesWindow.h"
#include "ORAnalyticsService.h"
#include "support/BriskenShellDelegate.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class BriskenProjectsHost;
class BriskenScannerHost;
class BriskenSurveyWorkspaceHost;
class DeviceMacToVendorsTranslator;
class ORActionView;
class ORCatalogueInstaller;
class BriskenSleepWatcher;

// What the application delegate is built from. The program's defaults make the real scanner, the
// project life cycle with the workspace and the welcome window; tests put recording fakes in their place.
struct AppDelegateServices {
    std::function<std::unique_ptr<BriskenScannerHost>(QObject* discoverDelegate)> makeScanner;
    // The survey side: one object may answer both interfaces; the delegate keeps the owner.
    std::function<std::shared_ptr<BriskenProjectsHost>()> makeProjects;
    std::function<std::shared_ptr<BriskenSurveyWorkspaceHost>(const std::shared_ptr<BriskenProjectsHost>&)> makeWorkspace;
    // Runs the welcome window modally; 1 means Start.
    std::function<int()> runWelcomeWindow;
    std::shared_ptr<ORAnalyticsPackage> analyticsPackage;
    std::function<void()> requestLocationAuthorization;
    std::function<std::shared_ptr<DeviceMacToVendorsTranslator>()> openVendorTable;
    // The catalogues (none: the run has no planning catalogues, as in most tests).
    std::function<std::unique_ptr<ORCatalogueInstaller>()> makeCatalogues;
    // Runs `step` on the main thread after `ms` milliseconds (tests run it when they like).
    std::function<void(int ms, std::function<void()> step)> scheduleAfter;
    // Blocks until the Wi-Fi interface has an address or its own limit passes; runs on a worker.
    std::function<void()> waitWhileAssociating;
    std::function<void()> installCrashHandlers;
    // Whether the previous run crashed (the crash flag is taken away), and how its report shows.
    std::function<bool()> checkReporterIsCrashed;
    std::function<void(bool crash)> showFeedbackForm;
    // The open panel for project files (empty: cancelled).
    std::function<QString()> chooseProjectFile;
    // The "unsaved progress" question when leaving the zone editor; true means Close.
    std::function<bool()> confirmDiscardZone;
    // Watches logind for sleep and wake (none: nothing is watched).
    bool watchSleep = true;
    // The push between modes (0: no animation).
    int slideDurationMs = 250;

    static AppDelegateServices programDefaults();
};

// The object that holds the application together for the whole run: it builds the main window,
// the mode views and the Preferences window, runs the start-up and the launch step, switches the
// modes and keeps the toolbar and menus in line with what can be done.
class AppDelegate : public QObject,
                    public ORAnalyticsServiceContextProvider,
                    public BriskenPreferencesWindowDelegate,
                    public ORBriskenMainWindowDragNDropDelegate,
                    public BriskenShellDelegate {
    Q_OBJECT
public:
    explicit AppDelegate(AppDelegateServices services = AppDelegateServices::programDefaults(), QObject* parent = nullptr);
    ~AppDelegate() override;

    // The start-up, run once: builds and wires everything, runs the welcome window at a first
    // launch and enters the stored mode. False when the user declined the welcome window: the
    // program then ends with status 0.
    bool awakeFromNib();
    // What happens once the run loop is up: log rotation, launch counts, autosave, scanning in
    // inspector mode, the launch events.
    void applicationDidFinishLaunching();
    bool isApplicationRunning() const { return running_; }

    // Keeps the previous run's output as "Brisken.log.old" and empties "Brisken.log". Standard
    // error stays open in append mode on the log, so later lines land at the new end. Failures
    // are logged and never stop the rotation.
    void clearLog();

    // ---- modes
    quint64 currentMode() const { return currentMode_; }
    void setCurrentMode(quint64 mode);
    void setMainViewTo(QWidget* view);
    void loadSettings();
    void onMenuInspector();
    void onMenuSurvey();
    void onMenuPlanning();
    void onSegmentedControlMainNavigation(int segment);
    void onActionViewDetailsMode(ORActionView* sender);
    void onToolbarButtonShowDetails();
    void onButtonCloseDetailedView();
    bool showDetails() const { return showDetails_; }

    // ---- toolbar and menus
    void resetToolbarItemsToCurrentMode() override;
    void setToolbarProjectActionsHidden(bool hidden) override;
    void updateFileMenu() override;
    void checkForUpdates() override { onMenuCheckForUpdates(); }
    void updateEditMenu() override;
    void showProjectMode(bool planning) override;
    void setToolbarTitle(const QString& title) override;
    std::shared_ptr<ORWallMaterials> shellWallMaterials() const override;
    std::shared_ptr<ORRouterModels> shellRouterModels() const override;
    void logAnalyticsEvent(const QString& name, const QVariantMap& parameters, bool addDefaultParameters) override;
    void activateModesMenu(bool active);
    void initStrings();
    void initHelpMenu();
    void onMainMenuPreferences();
    void locationAutorization();

    // ---- analytics context
    quint64 analyticsServiceCurrentMode() const override { return currentMode_; }
    bool analyticsServiceIsCurrentProjectSampleSurvey() const override;

    // ---- Preferences window delegate
    void scanSamplesCountChanged(int count) override;
    void aliasChangedNeedShowColumn(bool showColumn) override;
    void backupProjects() override;

    // ---- main-window drop
    void mainWindowDidReceiveFile(const QString& path) override;

    // ---- file actions and window commands
    void onMainMenuFileNew();
    void onMainMenuOpen();
    void openDocument();
    void onMainMenuFileClose();
    void onMainMenuFileSave();
    void onMainMenuFileSaveAs();
    // Opens a project file (by its path as given); false when the main window is busy.
    bool loadProjectFromPath(const QString& path);
    // The system's (or the command line's) request to open files: only the last is opened.
    void openFiles(const QStringList& paths);
    void onToolbarItemCancel();
    // Ends editing in the toolbar search field (clicks, moves and resizes of the main window).
    void cancelOperation();
    bool isMainWindowBusy() const;
    void setZoneWallsEdited(bool edited) override { zoneWallsEdited_ = edited; }

    // ---- termination, sleep and wake, sheets
    enum class TerminateReply { Cancel, Now, Later };
    // In a project mode the project is closed first and `decided` gets the late answer.
    TerminateReply applicationShouldTerminate(std::function<void(bool terminate)> decided);
    void receiveSleepNote();
    void receiveWakeNote();
    void resumeScanningWhenConnected();
    void windowWillBeginSheet();
    void windowDidEndSheet();
    void onMenuCheckForUpdates();

    // ---- About, help and feedback
    void showAboutWindow();
    void showHelp();
    void onMenuItemSendFeedback();

    ORCatalogueInstaller* catalogues() const { return catalogues_.get(); }

    BriskenMainWindow* window() const { return window_; }
    BriskenPreferencesWindow* windowPreferences() const { return windowPreferences_; }
    ORAnalyticsService* analyticsService() const { return analyticsService_.get(); }
    BriskenScannerHost* discoverMainView() const { return scanner_.get(); }
    BriskenProjectsHost* projects() const { return projects_.get(); }
    // The survey workspace's export actions (none before awakeFromNib or without the workspace).
    class ORSurveyExportActions* exportActions() const { return exportActions_.get(); }
    BriskenProjectsHost* projectsHost() const { return projects_.get(); }
    QWidget* mainWindowView() const;
    BriskenSurveyWorkspaceHost* viewSurveyMainVisualization() const { return workspace_.get(); }
    std::shared_ptr<DeviceMacToVendorsTranslator> vendorsTranslator() const { return vendorsTranslator_; }
    quint64 surveyMode() const;

    // The tips panel as the last rebuild left it (the animator's target, not its current frame).
    bool tipsPanelShown() const { return tipsPanelShown_; }

protected:
    // Escape in the toolbar's project name.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTipsPanel(bool projectStepShown);
    void setModeAfterClosingProject(quint64 mode);
    QString modeDescription(quint64 mode) const;

    AppDelegateServices services_;
    quint64 currentMode_ = ~quint64(0);
    bool showDetails_ = true;
    bool isMetric_ = true;
    bool zoneWallsEdited_ = false;
    bool running_ = false;
    bool closeConfirmed_ = false;
    bool tipsPanelShown_ = false;
    QPointer<BriskenMainWindow> window_;
    QPointer<BriskenPreferencesWindow> windowPreferences_;
    std::unique_ptr<ORAnalyticsService> analyticsService_;
    std::unique_ptr<BriskenScannerHost> scanner_;
    std::shared_ptr<BriskenProjectsHost> projects_;
    std::shared_ptr<BriskenSurveyWorkspaceHost> workspace_;
    // The survey window's export button and report menu item.
    std::unique_ptr<class ORSurveyExportActions> exportActions_;
    std::shared_ptr<DeviceMacToVendorsTranslator> vendorsTranslator_;
    std::unique_ptr<ORCatalogueInstaller> catalogues_;
    QPointer<BriskenSleepWatcher> sleepWatcher_;
};
