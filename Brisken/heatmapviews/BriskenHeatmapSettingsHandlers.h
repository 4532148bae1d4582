#pragma once

#include "heatmap/ORAdvancedExportTroubleSettings.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class ORBriskenPreferencesVisualizationSettingsView;
class ORBriskenPrefsVisualizationLegendTypeSettingsView;
class ORBriskenVisualizationSettingsView;

// The settings every kind may share, as a bit set.
enum BriskenHeatmapCommonSettings : quint64 {
    BriskenHeatmapCommonSettingLegendType = 1,
    BriskenHeatmapCommonSettingDetailLevel = 2,
    BriskenHeatmapCommonSettingAPDetection = 4,
};

// Which common settings apply to a kind, and their defaults.
struct BriskenHeatmapSettingsPanelCoordinator {
    static quint64 visibleCommonSettingsForVisualizationType(quint64 kind, bool isPredictive);
    static void resetAllCommonSettings(ORAdvancedExportVisualizationSettings& settings);
    static void resetCommonSettings(ORAdvancedExportVisualizationSettings& settings, quint64 visibleSettings);
    static bool isDefaultCommonSettings(const ORAdvancedExportVisualizationSettings& settings, quint64 visibleSettings);
};

// One value row as both settings views show it. The Preferences row bears the panel row's name
// with "viewSettings" shortened to "settings".
struct BriskenHeatmapSettingsRowSpec {
    const char* panelProperty;
    const char* titleKey;
    const char* title;
    int minimum;
    int maximum;
    const char* unitKey; // null: no unit
    const char* unit;
    const char* handler;
    QString preferencesProperty() const;
};

// A kind's value rows: which record and fields they edit, in the order the rows are shown, and the
// factor from a row's number to the stored one (speeds: Mbps to bit/s; jitter: ms to s).
struct BriskenHeatmapKindSettingsSpec {
    quint64 kind = 0;
    int rowCount = 0; // 1: a coverage threshold; 2: a pair
    bool trouble = false;
    int firstField = -1; // ORAdvancedExportVisualizationSettings::DoubleField or ORAdvancedExportTroubleSettings::Field
    int secondField = -1;
    double factor = 1;
    // The first row holds the lower value of the pair; not so for the noise troubleshooting pair,
    // whose critical value (shown first) lies above the acceptable one.
    bool firstIsLower = true;
    // The two signal kinds bound their rows by the range rule of the signal pairs.
    bool signalRangeRule = false;
    int firstRow = -1; // index into BriskenHeatmapSettingsRowSpecs()
    int secondRow = -1;
};

// Every value row, common rows first (AP detection, then detail level).
const std::vector<BriskenHeatmapSettingsRowSpec>& BriskenHeatmapSettingsRowSpecs();
// The kind's rows; rowCount 0 for a kind without any.
BriskenHeatmapKindSettingsSpec BriskenHeatmapKindSettingsSpecFor(quint64 kind);
// max(ceil(value), -10): how far the signal sliders reach.
qint64 BriskenSignalScaleControlMaximumLimitForSignalValue(double value);

// The value handlers of the heat-map settings, shared by the side panel's rows and the Preferences
// rows. Each handler reads the records as stored, changes them, keeps the partner rows of both
// views one unit apart, makes the kind's data scale Custom, asks for a new legend and a rebuild and
// saves. The rows are made here once and handed to the views that show them.
class BriskenHeatmapSettingsHandlers {
public:
    enum class View { Panel, Preferences };

    struct Hooks {
        std::function<void(quint64 kind)> makeDataScaleCustom;
        std::function<void()> updateLegendImage;
        std::function<void()> rebuildVisualization;
        std::function<void(double minRSSIShowAP)> updateAPMarkers;
        // Every building drops its planning calculations.
        std::function<void()> resetBuildingCalculations;
        // A rebuild after a detail-level change is asked only for a planning heat map on screen.
        std::function<bool()> isPlanningHeatmapOnScreen;
        std::function<void(int legendType)> legendGradientChanged;
        // After every save: the panel shows the stored values again.
        std::function<void()> settingsSaved;
    };

    explicit BriskenHeatmapSettingsHandlers(Hooks hooks);
    ~BriskenHeatmapSettingsHandlers();
    BriskenHeatmapSettingsHandlers(const BriskenHeatmapSettingsHandlers&) = delete;
    BriskenHeatmapSettingsHandlers& operator=(const BriskenHeatmapSettingsHandlers&) = delete;

    // The records as the user defaults hold them now.
    const ORAdvancedExportVisualizationSettings& visualizationSettings() const { return visualization_; }
    const ORAdvancedExportTroubleSettings& troubleSettings() const { return trouble_; }
    void reload();

    // Rows by the names the views give them ("viewSettingsMinSNRValue", "settingsMinSNRValue").
    ORBriskenPreferencesVisualizationSettingsView* row(View view, int specIndex) const;
    ORBriskenPreferencesVisualizationSettingsView* rowNamed(const QString& property) const;
    ORBriskenPreferencesVisualizationSettingsView* apDetectionRow(View view) const;
    ORBriskenVisualizationSettingsView* detailLevelRow(View view) const;
    ORBriskenPrefsVisualizationLegendTypeSettingsView* legendRow(View view) const;
    // The kind's value rows in the order shown (empty for a kind without rows).
    QList<ORBriskenPreferencesVisualizationSettingsView*> kindRows(View view, quint64 kind) const;

    // The panel's rows for a kind with bounds and values filled in: AP detection or legend, detail
    // level, then the kind's rows.
    QList<QWidget*> visualizeSettingsViews(quint64 kind, bool isPredictive);
    // Bounds and values of a kind's rows in one view, from the records.
    void refreshKindRows(View view, quint64 kind);
    // The common rows of both views show the stored values.
    void refreshCommonRows();

    // What a row's report does; public so the views' tests can name them.
    void valueRowChanged(ORBriskenPreferencesVisualizationSettingsView* sender);
    void legendTypeChanged(ORBriskenPrefsVisualizationLegendTypeSettingsView* sender);

    // Reset of the current kind: its fields, its data scale (Default) and the common settings the
    // kind shows.
    void resetHeatmapSettingsForVisualizationType(quint64 kind, bool isPredictive);
    // Every field of both records back to its default, stored; the rows and the legend follow.
    void resetAllSettings();
    // Only the kind's own fields (below 16 in the visualization record, else the trouble one).
    void resetSettingsForVisualizationType(quint64 kind);
    // The common settings whose bits are set (BriskenHeatmapCommonSettings), stored.
    void resetCommonSettings(quint64 commonSettings);
    // Whether the stored records hold the defaults.
    static bool isDefaultSettingsForVisualizationType(quint64 kind);
    static bool isDefaultCommonSettings(quint64 commonSettings);

private:
    void makeRows();
    void save();
    // After a reset: the records are stored, both views show them (the rows of `kinds` too), the
    // legend and the markers follow, and the heat map on screen is built again.
    void finishReset(const QList<quint64>& kinds);
    // The kind's own fields: below 16 in the visualization record, else in the trouble one.
    void resetKindRecord(quint64 kind);
    void pairChanged(const BriskenHeatmapKindSettingsSpec& spec, int shownIndex, View from,
                     ORBriskenPreferencesVisualizationSettingsView* sender);
    void thresholdChanged(const BriskenHeatmapKindSettingsSpec& spec, View from,
                          ORBriskenPreferencesVisualizationSettingsView* sender);
    void minRSSIShowAPChanged(View from, ORBriskenPreferencesVisualizationSettingsView* sender);
    void detailLevelChanged(View from, ORBriskenPreferencesVisualizationSettingsView* sender);
    double storedValue(const BriskenHeatmapKindSettingsSpec& spec, int field) const;
    void setStoredValue(const BriskenHeatmapKindSettingsSpec& spec, int field, double value);

    Hooks hooks_;
    ORAdvancedExportVisualizationSettings visualization_;
    ORAdvancedExportTroubleSettings trouble_;
    // Per view, per spec index.
    std::vector<QPointer<ORBriskenPreferencesVisualizationSettingsView>> panelRows_;
    std::vector<QPointer<ORBriskenPreferencesVisualizationSettingsView>> preferencesRows_;
    QPointer<ORBriskenPrefsVisualizationLegendTypeSettingsView> panelLegend_;
    QPointer<ORBriskenPrefsVisualizationLegendTypeSettingsView> preferencesLegend_;
};
