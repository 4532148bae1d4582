#pragma once

#include "heatmapviews/BriskenPrefsHeatmapRows.h"
#include "heatmapviews/BriskenVisualizationSettingsPanel.h"
#include "support/BriskenSurveyWorkspaceHost.h"

#include <QObject>
#include <QPointer>

#include <memory>

class BriskenHeatmapSettingsHandlers;
class BriskenWorkspaceHost;
class QWidget;

// The workspace's heat-map settings in both places the user edits them: the side panel beside the
// canvas and the Preferences heat-map pane, with one set of value handlers behind both; and the
// Map View pane's switches of the canvas. Everything is stored as it changes.
class BriskenWorkspaceHeatmapSettings : public QObject {
    Q_OBJECT
public:
    explicit BriskenWorkspaceHeatmapSettings(BriskenWorkspaceHost& view);
    ~BriskenWorkspaceHeatmapSettings() override;

    BriskenHeatmapSettingsHandlers& handlers() { return *handlers_; }
    BriskenVisualizationSettingsPanel* panel() const { return panel_; }
    BriskenPrefsHeatmapRows* preferencesPane() const { return preferences_; }

    // The side panel of the kind on screen; a click outside it closes it.
    bool isPanelVisible() const;
    void setPanelVisible(bool visible);
    void togglePanel();
    // Lays the panel over the canvas's right edge again (the canvas changed size).
    void updatePanelLayout();

    // Fills the Preferences heat-map pane's slot with the pane and its rows.
    void initPreferencesPane(QWidget* slot);
    // Connects the Map View pane's controls to the canvas and shows the values in force.
    void connectMapViewPane(const BriskenSurveyWorkspaceHost::MapViewPane& pane);
    // The pane's choices, texts and stored values (the placeholder fills its own pane the same way).
    static void fillMapViewPane(const BriskenSurveyWorkspaceHost::MapViewPane& pane);
    // Shows the values in force on the Map View pane.
    void updateSurveyPrefs();

    // A data-scale choice was stored by a view: the rows of both views follow.
    void dataScaleSelectionDidChange(quint64 kind, int selection);
    // Resets the settings of the kind on screen (the Preferences Reset button): its fields, its
    // data scale and the common settings it shows.
    void resetCurrentKind();

    // The resets and default tests of the heat-map settings, all stored at once. Kinds below 16
    // keep their fields in the visualization record, the troubleshooting kinds in the trouble one.
    void resetHeatmapSettingsToDefault();
    void resetHeatmapSettingsToDefaultForVisualizationType(quint64 kind);
    bool isDefaultHeatmapSettingsForVisualizationType(quint64 kind) const;
    // The common settings the kind on screen shows (BriskenHeatmapCommonSettings bits).
    quint64 visibleHeatmapCommonSettings() const;
    void resetCommonHeatmapSettingsToDefault();
    void resetVisibleCommonHeatmapSettingsToDefault();
    bool isDefaultCommonHeatmapSettings() const;
    // Whether a change of "Hide areas below minimum" changes the heat map on screen.
    bool shouldRebuildForHideAreasBelowMinimumChange() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    quint64 currentKind() const;
    bool isPredictiveSnapshot() const;
    void rebuildIfHeatmapShown();
    void showPreferencesKind(qint64 kind);
    void hideAreasChangedInPreferences(bool hide);
    // Both views show the stored values again after a reset.
    void showResetValues();

    BriskenWorkspaceHost& view_;
    std::unique_ptr<BriskenHeatmapSettingsHandlers> handlers_;
    QPointer<BriskenVisualizationSettingsPanel> panel_;
    QPointer<BriskenPrefsHeatmapRows> preferences_;
    BriskenSurveyWorkspaceHost::MapViewPane mapViewPane_;
    bool clickMonitor_ = false;
};
