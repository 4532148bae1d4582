#pragma once

#include "ORBriskenProjectListView.h"

#include "ORMaterialPresets.h"
#include "controls/ORProgressSheet.h"

#include "support/BriskenProjectsHost.h"
#include "workspace/BriskenWorkspaceHost.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class BriskenNewZoneWizard;
class BriskenSurveyMainVisualizationView;
class BriskenSurveyProjectData;
class BriskenSurveyZone;
class BriskenWorkspaceSidebarController;
class BriskenWorkQueue;
class ORBriskenZoneView;
class OREmptyProjectMainView;

#include "controls/ORNameSheets.h"
class QLabel;
class QStackedWidget;

// The owner of the one open project of the survey and planning modes: new, open, save, close
// with the unsaved-data question, the autosave offered at launch, and the survey screen's modes
// (start screen, new zone, zone editing, the project, its heat maps) as pages of one stack.
class BriskenProjectLifeCycle : public QObject,
                                public BriskenProjectsHost,
                                public ORBriskenProjectListViewDelegate,
                                public BriskenSurveyMainVisualizationViewDelegate {
    Q_OBJECT
public:
    enum Mode : quint64 { ModeStart = 0, ModeNewZone = 2, ModeEditZone = 3, ModeWorkspace = 4, ModeHeatMaps = 5 };

    // What the life cycle asks of the program around it; any may be left empty.
    struct Shell {
        std::function<void()> resetToolbarItemsToCurrentMode;
        std::function<void()> updateFileMenu;
        std::function<void(bool)> setDocumentEdited;
        // 1 survey, 2 planning.
        std::function<quint64()> currentMode;
        std::function<void(quint64)> switchToMode;
        std::function<void(const QString&)> setToolbarTitle;
        std::function<void(bool)> setZoneWallsEdited;
        // The window sheets open on.
        std::function<QWidget*()> window;
        // Where Save As and map exports write; empty when the user cancels.
        std::function<QString(const QString& suggestedName, const QString& extension)> chooseSavePath;
        // A usage event (name, parameters, whether the service adds its default parameters).
        std::function<void(const QString&, const QVariantMap&, bool)> logEvent;
        // Offers a newer version of the program (after a project of a newer version was refused).
        std::function<void()> updateApp;
    };

    BriskenProjectLifeCycle();
    ~BriskenProjectLifeCycle() override;
    void setShell(Shell shell) { shell_ = std::move(shell); }
    // The application delegate's way back: fills what setShell left empty.
    void setShellDelegate(BriskenShellDelegate* delegate) override;
    // The workspace that open projects show in (it stays its owner's).
    void setWorkspace(BriskenWorkspaceHost* workspace);
    // The workspace as the caller knows it: the program that composes it names its concrete view
    // (this folder includes only the host), none once it is gone.
    template <typename View = BriskenSurveyMainVisualizationView>
    View* workspace() const
    {
        return qobject_cast<View*>(workspaceWidget_.data());
    }

    // ---- BriskenProjectsHost
    quint64 surveyMode() const override { return surveyMode_; }
    void setSurveyMode(quint64 mode) override;
    void initSurvey() override;
    void restoreAutosaveIfNeeded() override;
    void closeSurveyWithCompletionHandler(std::function<void(bool)> completion) override;
    bool closeWizard() override;
    void cancelEditZone() override;
    bool canSaveSurvey() const override;
    bool canExportSyrvey() const override;
    void saveCurrentProject() override;
    void saveProjectWithPanel() override;
    void startNewProject() override;
    void exportCurrentZoneMap() override;
    bool isCurrentProjectSampleSurvey() const override;
    QWidget* surveyMainView() override;
    QWidget* collectionViewStartScreen() override;
    void setShowSurveyProjects(bool show) override;
    void setShowPredictiveProjects(bool show) override;
    void updateStartScreenItems() override;
    void setFilterString(const QString& filter) override;
    quint64 surveyProjectsCount() const override;
    quint64 planningProjectsCount() const override;
    void importProjectFromPath(const QString& path) override;
    void backupAllProjects() override;

    // ---- the start screen's requests
    void openProjectAtPath(const QString& path) override;
    void updateApp() override;
    void logStartScreenEvent(const QString& name, const QVariantMap& parameters) override { logEvent(name, parameters); }
    std::shared_ptr<ORWallMaterials> programWallMaterials() const override;
    std::shared_ptr<ORRouterModels> programRouterModels() const override;

    // ---- the workspace's requests
    void viewModeChanged(quint64 mode) override;
    void editZone(const BriskenSurveyZonePtr& zone) override;
    void addNewZoneToBuilding(const BriskenSurveyBuildingPtr& building) override;
    bool isSampleSurvey(const QString& path) override;
    QString uniqeProjectNameForName(const QString& name, const QString& savedName) override;
    void projectNameChanged(const QString& name) override;
    // The toolbar title's edit was abandoned: the name as typed (not trimmed; empty keeps the
    // current name), made unique with the current name as the old one.
    QString newProjectNameForName(const QString& name) override;
    void projectEmptyStateChanged(bool empty) override;

    // ---- the open project
    std::shared_ptr<BriskenSurveyProjectData> currentProject() const { return project_; }
    // Closes what is open, then shows an already loaded project; the completion says whether it
    // is shown.
    void openProject(std::shared_ptr<BriskenSurveyProjectData> project, std::function<void(bool)> done = {});
    // The workspace keeps the flag (and its autosave) while it shows the project.
    bool isSurveyHasChanges() const;
    void setIsSurveyHasChanges(bool changed);
    // Opens the zone sheet and, once accepted, the wizard (the zone then joins the building).
    void addNewZone(const BriskenSurveyBuildingPtr& building = nullptr);
    bool isMetric() const { return metric_; }
    // The user's wall-material presets, read from their file when the survey side starts.
    ORMaterialPresetsPtr materialPresets() const { return presets_; }
    QString materialPresetsPath() const;
    void setMetric(bool metric);

    // ---- for tests and pictures
    BriskenNewZoneWizard* wizard() const { return wizard_; }
    ORBriskenProjectListView* projectListView() const { return projectList_; }
    OREmptyProjectMainView* emptyProjectView() const { return empty_; }
    QStackedWidget* screens() const { return stack_; }
    ORNameDescriptionWindow* nameSheet() const { return nameSheet_; }
    bool isSaving() const { return saving_; }
    // The sheet shown while a save runs (none otherwise).
    ORProgressSheet* saveProgressSheet() const { return saveSheet_; }
    // How many closes are waiting for a save to report.
    size_t pendingCloses() const { return waiters_.size(); }
    // Zone sheet factory hook: tests answer it without a window.
    std::function<bool(class ORBriskenAreaCreationWindow*)> runZoneSheet;

Q_SIGNALS:
    void projectOpened();
    void projectClosed();
    void saveFinished(bool ok);

private:
    enum class CloseState { Idle, Saving };
    void buildViews();
    void showProjectContent();
    void finishClose();
    void completeWaiters(bool closed);
    // Saves at the project's path (or a new one); `done` on the main thread.
    void saveProject(std::function<void(bool)> done);
    // Saves at `path` behind the progress sheet; an empty path is the project's own (or a fresh
    // one). Another path becomes the project's file, listed in place of the old one. A failure
    // is shown in an alert before `done` hears it.
    void saveProjectToPath(const QString& path, std::function<void(bool)> done);
    // Saves the open project as File > Save does, at `path` when given (which then becomes its file).
    void saveCurrentProjectToPath(const QString& path);
    // Where Save As proposes to write: the project's name made a file name, beside its own file
    // when the user chose that place, else in Documents.
    QString suggestedSavePath() const;
    QString renameProject(const QString& name, const QString& oldName);
    void logEvent(const QString& name, const QVariantMap& parameters = {}, bool addDefaultParameters = true);
    void updateLastOpenedSurveyProject();
    void setProjectNow(std::shared_ptr<BriskenSurveyProjectData> project);
    QWidget* parentWindow() const;
    bool planningMode() const;
    bool workspaceShowsProject() const;
    void armAutosave();
    // The workspace shows its canvas's view mode again (editing or heat maps), which brings the
    // survey screen to mode 4 or 5.
    void reapplyViewMode();
    // What a change of the flag sets off: the modified date, the window's mark, the autosave.
    void applyChanges(bool changed);
    bool exportZoneMap(const std::shared_ptr<BriskenSurveyZone>& zone, bool withWalls);

    Shell shell_;
    std::shared_ptr<BriskenSurveyProjectData> project_;
    // The workspace while its widget lives.
    BriskenWorkspaceHost* workspaceHost() const { return workspaceWidget_ ? workspaceHost_ : nullptr; }
    QPointer<QWidget> workspaceWidget_;
    // The workspace's sidebar controller, whose create-building sheet the empty project offers.
    QPointer<BriskenWorkspaceSidebarController> sidebars_;
    BriskenWorkspaceHost* workspaceHost_ = nullptr;
    BriskenShellDelegate* shellDelegate_ = nullptr;
    quint64 surveyMode_ = ModeStart;
    bool changed_ = false;
    bool metric_ = true;
    bool saving_ = false;
    CloseState closeState_ = CloseState::Idle;
    std::vector<std::function<void(bool)>> waiters_;
    std::unique_ptr<BriskenWorkQueue> saver_;
    QTimer autosave_;

    QPointer<QWidget> view_;
    QStackedWidget* stack_ = nullptr;
    QWidget* startPage_ = nullptr;
    ORBriskenProjectListView* projectList_ = nullptr;
    BriskenNewZoneWizard* wizard_ = nullptr;
    QStackedWidget* projectPage_ = nullptr;
    OREmptyProjectMainView* empty_ = nullptr;
    ORBriskenZoneView* zoneView_ = nullptr;
    QPointer<ORNameDescriptionWindow> nameSheet_;
    QPointer<ORProgressSheet> saveSheet_;
    ORMaterialPresetsPtr presets_;
    bool showSurvey_ = true;
    bool showPlanning_ = false;
    // The workspace is reporting a switch it made itself.
    bool workspaceSwitching_ = false;
    // Set while a heat map is built right after the content was shown: the mode switch it makes
    // need not show the content again.
    bool contentJustShown_ = false;
    // The project's mode (editing or heat maps) when the new-zone wizard took over.
    quint64 modeBeforeWizard_ = ModeWorkspace;
};
