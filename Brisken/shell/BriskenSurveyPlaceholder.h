#pragma once

#include "projects/ORBriskenProjectListView.h"
#include "support/BriskenProjectsHost.h"
#include "support/BriskenSurveyWorkspaceHost.h"

#include <QPointer>

class QLabel;

// Stands in for the survey workspace and the project life cycle until they land. The start
// screen of the survey and planning modes is the real project list (cards of the listed
// projects, imports, pins, renames, duplicates, removals); creating and opening a project
// explain what comes. No project is ever open, so the survey step stays 0.
class BriskenSurveyPlaceholder : public BriskenProjectsHost,
                                 public BriskenSurveyWorkspaceHost,
                                 public ORBriskenProjectListViewDelegate {
public:
    BriskenSurveyPlaceholder();
    ~BriskenSurveyPlaceholder() override;

    // ---- projects
    quint64 surveyMode() const override { return 0; }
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
    bool isCurrentProjectSampleSurvey() const override { return false; }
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
    void showProjectInfoWindowSelectObject() override {}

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

    QPointer<QWidget> view_;
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* notice_ = nullptr;
    ORBriskenProjectListView* projectList_ = nullptr;
    bool showSurvey_ = true;
    bool showPlanning_ = false;
    int refreshCount_ = 0;
};
