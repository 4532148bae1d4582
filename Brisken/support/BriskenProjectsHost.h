#pragma once

#include <QString>

#include <functional>

class BriskenShellDelegate;
class QWidget;

// What the shell needs of the survey and planning side (the project list and the project life
// cycle): the survey step, closing the open project, what can be saved, and the start screen's
// project list. The projects subsystem answers it.
class BriskenProjectsHost {
public:
    virtual ~BriskenProjectsHost() = default;

    // The way back to the application delegate (kept for the run; may be none).
    virtual void setShellDelegate(BriskenShellDelegate*) {}

    // The survey step: 0 project list, 1 to 3 the wizards, 4 the open project, 5 its heat maps.
    virtual quint64 surveyMode() const = 0;
    virtual void setSurveyMode(quint64 step) = 0;
    virtual void initSurvey() = 0;
    virtual void restoreAutosaveIfNeeded() = 0;
    // Cancels a measurement, asks about unsaved changes, closes the project; the completion gets
    // true when the project was closed and false when the user cancelled.
    virtual void closeSurveyWithCompletionHandler(std::function<void(bool)> completion) = 0;
    virtual bool closeWizard() = 0;
    virtual void cancelEditZone() = 0;
    virtual bool canSaveSurvey() const = 0;
    virtual bool canExportSyrvey() const = 0;
    virtual void saveCurrentProject() = 0;
    virtual void saveProjectWithPanel() = 0;
    virtual void startNewProject() = 0;
    virtual void exportCurrentZoneMap() = 0;
    virtual bool isCurrentProjectSampleSurvey() const = 0;
    // The open project's name after an edit of the toolbar's title was abandoned (an empty name
    // keeps the current one); the project counts as changed.
    virtual QString newProjectNameForName(const QString& /*name*/) { return QString(); }

    // ---- the start screen's project list
    // The container of the survey and planning modes (its first screen is the project list).
    virtual QWidget* surveyMainView() = 0;
    // The project list's collection view, which takes the keyboard focus.
    virtual QWidget* collectionViewStartScreen() = 0;
    virtual void setShowSurveyProjects(bool show) = 0;
    virtual void setShowPredictiveProjects(bool show) = 0;
    virtual void updateStartScreenItems() = 0;
    // The start screen's search text (the toolbar's search field): cards whose project, zone or
    // building names hold it, ignoring case.
    virtual void setFilterString(const QString& filter) = 0;
    virtual quint64 surveyProjectsCount() const = 0;
    virtual quint64 planningProjectsCount() const = 0;
    virtual void importProjectFromPath(const QString& path) = 0;
    virtual void backupAllProjects() = 0;
};
