#pragma once

#include "BriskenGetInfoObject.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class BriskenPreferencesWindow;
class BriskenShellDelegate;
class DeviceMacToVendorsTranslator;
class ORAnalyticsService;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QToolButton;
class QWidget;
class QWidgetAction;

// What the shell needs of the survey workspace (the one document view of survey and planning
// projects). The workspace subsystem answers it.
class BriskenSurveyWorkspaceHost {
public:
    // The Preferences window's Map View pane, which the workspace fills and reads.
    struct MapViewPane {
        QSlider* sliderPrefsNumOfMeasurements = nullptr;
        QLabel* labelPrefsNumOfMesurements = nullptr;
        QComboBox* popupButtonPrefsSamplePointsIndicator = nullptr;
        QLabel* labelPrefsSamplePoinysIndicator = nullptr;
        QComboBox* popupButtonPrefsSurveyApMarkersSize = nullptr;
        QLabel* labelPrefsSurveyApMarkerSize = nullptr;
        QCheckBox* checkBoxPrefsSound = nullptr;
        QCheckBox* checkBoxPrefsSurveyUnderlyingMap = nullptr;
        QCheckBox* checkBoxPrefsSurveyShowPath = nullptr;
        QCheckBox* checkBoxPrefsSurveyGreyUnmeasured = nullptr;
        QCheckBox* checkBoxPrefsSurveyShowDataBetweenSamples = nullptr;
        QCheckBox* checkBoxPrefsSurveyShowApTitles = nullptr;
        QCheckBox* checkBoxPrefsSurveyMultyFloorApPlacement = nullptr;
        QCheckBox* checkBoxPrefsDisplayAPName = nullptr;
    };

    // The controls of the main window and the Preferences window handed to the workspace at
    // start-up, before initSurveyView.
    struct Handover {
        QAction* menuItemExportReport = nullptr;
        QWidgetAction* toolbarItemButtonBuildHeatmap = nullptr;
        QWidgetAction* toolbarItemButtonEditSnapshot = nullptr;
        QWidgetAction* toolbarItemButtonEditZone = nullptr;
        // The main window's survey export item.
        QWidgetAction* toolbarItemButtonExport = nullptr;
        QToolButton* popupButtonToolbarSurveyAdd = nullptr;
        QToolButton* toolbarButtonSidebarSwitch = nullptr;
        QWidget* windowPreferences = nullptr;
        MapViewPane mapViewPane;
        // The Preferences heat-map pane's place for the rows the workspace owns.
        QWidget* heatmapRowsSlot = nullptr;
        ORAnalyticsService* analyticsService = nullptr;
        std::shared_ptr<DeviceMacToVendorsTranslator> vendorsTranslator;
        // Sends a usage event through the shell's analytics service, which the workspace cannot
        // reach itself (none: events are dropped).
        std::function<void(const QString& event, const QVariantMap& parameters)> logAnalyticsEvent;
    };

    virtual ~BriskenSurveyWorkspaceHost() = default;

    // Takes the controls over and sets the workspace up once.
    virtual void initSurveyView(const Handover&) {}
    // The way back to the application delegate (kept for the run; may be none).
    virtual void setShellDelegate(BriskenShellDelegate*) {}
    // Fills and connects the Preferences window's Map View pane.
    virtual void initPreferences(BriskenPreferencesWindow* window) = 0;
    virtual void setScanSamplesCount(unsigned count) = 0;
    virtual bool isProjectEmpty() const = 0;
    virtual bool isSurveyHasChanges() const = 0;
    virtual bool isScanning() const = 0;
    virtual bool hasActiveZone() const = 0;
    // Sets the enabled state of the workspace's toolbar buttons, the build-heat-map item included.
    virtual void updateUndoRedoButtons() = 0;
    // Sets the enabled state of the survey export item from what the workspace shows.
    virtual void updateExportEnabled() {}
    // Get Info of the open project, with `object` (one of its buildings, zones, snapshots or slabs) selected.
    virtual void showProjectInfoWindowSelectObject(const BriskenOpenProjectObject& object = {}) = 0;
};
