#pragma once

class BriskenPreferencesWindow;

// What the shell needs of the survey workspace (the one document view of survey and planning
// projects). The workspace subsystem answers it; until it lands, BriskenSurveyPlaceholder does.
class BriskenSurveyWorkspaceHost {
public:
    virtual ~BriskenSurveyWorkspaceHost() = default;

    // Fills and connects the Preferences window's Map View pane.
    virtual void initPreferences(BriskenPreferencesWindow* window) = 0;
    virtual void setScanSamplesCount(unsigned count) = 0;
    virtual bool isProjectEmpty() const = 0;
    virtual bool isSurveyHasChanges() const = 0;
    virtual bool isScanning() const = 0;
    virtual bool hasActiveZone() const = 0;
    // Sets the enabled state of the workspace's toolbar buttons, the build-heat-map item included.
    virtual void updateUndoRedoButtons() = 0;
    virtual void showProjectInfoWindowSelectObject() = 0;
};
