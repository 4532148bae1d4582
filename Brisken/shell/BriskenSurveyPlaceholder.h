#pragma once

#include "projects/ORBriskenProjectListView.h"
#include "support/BriskenProjectsHost.h"
#include "support/BriskenSurveyWorkspaceHost.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"

#include <QPointer>

class QLabel;
class QStackedWidget;

// Stands in for the project life cycle until it lands. The start screen of the survey and
// planning modes is the real project list (cards of the listed projects, imports, pins, renames,
// duplicates, removals); creating a project explains what comes. With a workspace attached, an
// imported or opened project file opens in it (survey step 4) and closing goes back to the list;
// without one it stands in for the workspace too and no project is ever open.
class BriskenSurveyPlaceholder : public BriskenProjectsHost,
                                 public BriskenSurveyWorkspaceHost,
                                 public ORBriskenProjectListViewDelegate,
                                 public BriskenSurveyMainVisualizationViewDelegate {
public:
    BriskenSurveyPlaceholder();
    ~BriskenSurveyPlaceholder() override;

    // ---- projects
    void setShellDelegate(BriskenShellDelegate* delegate) override { shell_ = delegate; }
    // The workspace that opened projects show in (it stays its owner's).
    void setWorkspace(BriskenSurveyMainVisualizationView* workspace);
    BriskenSurveyMainVisualizationView* workspace() const { return workspaceView_; }
    // Reads the file and shows it in the workspace; false without a workspace. A file that
    // cannot be read is reported and answers true (it was dealt with).
    bool openProjectInWorkspace(const QString& path);
    QString openProjectPath() const { return openPath_; }

    // ---- the workspace's requests
    void projectEmptyStateChanged(bool empty) override;
    void viewModeChanged(quint64 mode) override;
    bool isSampleSurvey(const QString& path) override;

    quint64 surveyMode() const override { return step_; }
    void setSurveyMode(quint64) override {}
    void initSurvey() override {}
    void restoreAutosaveIfNeeded() override {}
    void closeSurveyWithCompletionHandler(std::function<void(bool)> completion) override;
    bool closeWizard() override { return true; }
    void cancelEditZone() override {}
    bool canSaveSurvey() const override { return false; }
    bool canExportSyrvey() const override { return false; }
    void saveCurrentProject() override {}
    void saveProjectWithPanel() override {}
    void startNewProject() override;
    void exportCurrentZoneMap() override {}
    bool isCurrentProjectSampleSurvey() const override { return step_ != 0 && BriskenSurveyProjectData::isSampleProjectPath(openPath_); }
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

    // ---- the project list's requests
    void openProjectAtPath(const QString& path) override;

    // ---- workspace
    void initPreferences(BriskenPreferencesWindow* window) override;
    void setScanSamplesCount(unsigned count) override;
    bool isProjectEmpty() const override { return true; }
    bool isSurveyHasChanges() const override { return false; }
    bool isScanning() const override { return false; }
    bool hasActiveZone() const override { return false; }
    void updateUndoRedoButtons() override {}
    void showProjectInfoWindowSelectObject(const BriskenOpenProjectObject&) override {}

    // What the start screen says (for tests and screenshots).
    QString titleText() const;
    QString noticeText() const;
    int refreshCount() const { return refreshCount_; }
    ORBriskenProjectListView* projectListView() const { return projectList_; }

private:
    static void fitWrappedLabel(QLabel* label);
    void showNotice(const QString& text);
    // On the start screen the notice shows there; from another mode it comes as an alert.
    void report(const QString& title, const QString& text);

    QPointer<QStackedWidget> stack_;
    QPointer<QWidget> view_;
    QPointer<BriskenSurveyMainVisualizationView> workspaceView_;
    BriskenShellDelegate* shell_ = nullptr;
    quint64 step_ = 0;
    QString openPath_;
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* notice_ = nullptr;
    ORBriskenProjectListView* projectList_ = nullptr;
    bool showSurvey_ = true;
    bool showPlanning_ = false;
    int refreshCount_ = 0;
};
