#pragma once

#include "ORHeatMapRaster.h"
#include "WSMathProtocol.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class BriskenSurveyProjectInterface;
class BriskenSurveyZoneSnapshot;
class WSNetwork;

// Range dictionaries carry the minimum under "minRssi" and the maximum under "rssi", whatever
// the kind's unit.
inline const QString ORBriskenSignalMinLevelValueKey = QStringLiteral("minRssi");
inline const QString ORBriskenSignalMaxLevelValueKey = QStringLiteral("rssi");

// Fixed scale facts of one visualization kind.
struct ORHeatmapScaleMetadata {
    double lowerBound = 0;
    double upperBound = 0;
    double step = 0;
    double defaultMinimum = 0;
    double defaultMaximum = 0;
};

// How the user sets a kind's data scale.
enum HeatmapDataScaleSelection : int {
    HeatmapDataScaleSelectionDefault = 0,
    HeatmapDataScaleSelectionSmart = 1,
    HeatmapDataScaleSelectionCustom = 2,
};

// {"minRssi": minimum, "rssi": maximum}; none when `found` is false.
std::optional<QVariantMap> ORSignalValueRangeDictionary(double minimum, double maximum, bool found);

// One cached result of the per-access-point planning values.
struct ORPlanningSignalValuesCacheEntry {
    QHash<QString, QVariantMap> valuesByBSSID;
    bool hasMaxSignalLevelValues = false;
    bool hasSIRValues = false;
};
using ORPlanningSignalValuesCache = QHash<QString, ORPlanningSignalValuesCacheEntry>;

// The data scale of every heat-map kind (fixed bounds and steps, the user's choice and custom
// ranges in the user defaults, snapping), the actual value range of a survey or planning
// snapshot, and the predicted per-access-point values of a planning snapshot.
class ORBriskenSignalValuesCalculator {
public:
    // ---- scale facts and the user's choices (any thread)
    static bool heatmapScaleMetadataForVisualizationType(quint64 kind, ORHeatmapScaleMetadata* metadata);
    static QString heatmapDataScaleDefaultsKeyForVisualizationType(quint64 kind);
    static HeatmapDataScaleSelection heatmapDataScaleSelectionForVisualizationType(quint64 kind);
    // True when something was written.
    static bool setHeatmapDataScaleSelection(int selection, quint64 kind);
    static std::optional<QVariantMap> customHeatmapDataScaleValuesForVisualizationType(quint64 kind);
    static void setCustomHeatmapDataScaleValues(const std::optional<QVariantMap>& values, quint64 kind);
    // The range snapped outward to the kind's step (a value within a millionth of a step of a
    // multiple counts as that multiple) and clamped to its bounds; never empty.
    static std::optional<QVariantMap> normalizedHeatmapScaleValues(const QVariantMap& values, quint64 kind);

    // ---- survey snapshots
    std::optional<QVariantMap> surveyHeatmapSignalScaleValuesForSnapshot(
        BriskenSurveyZoneSnapshot* snapshot, quint64 kind, const std::optional<QStringList>& bssids = std::nullopt);
    static QStringList activeBSSIDsForSurveySnapshot(BriskenSurveyZoneSnapshot& snapshot);
    std::optional<QVariantMap> surveyHeatmapScaleValuesForSnapshot(BriskenSurveyZoneSnapshot& snapshot,
                                                                   const QStringList& bssids, WSValueSelector selector);
    std::optional<QVariantMap> secondarySurveyHeatmapSignalScaleValuesForSnapshot(BriskenSurveyZoneSnapshot& snapshot,
                                                                                  const QStringList& bssids);
    static double surveyMaxSignalLevelForNetwork(const WSNetwork& network);

    // ---- planning snapshots
    std::shared_ptr<BriskenSurveyProjectInterface> exportProject() const { return exportProject_; }
    void setExportProject(std::shared_ptr<BriskenSurveyProjectInterface> project) { exportProject_ = std::move(project); }

    std::optional<QVariantMap> planningHeatmapSignalScaleValuesForSnapshot(
        const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, quint64 kind,
        std::shared_ptr<BriskenSurveyProjectInterface> project);
    std::optional<QHash<QString, QVariantMap>> planningSignalValuesByBSSIDForSnapshot(
        const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, std::shared_ptr<BriskenSurveyProjectInterface> project,
        bool includeMaxSignalLevel, bool includeSIR, ORPlanningSignalValuesCache* cache);
    // The usable planned radios as plain data (the raster's own rule for power and channel).
    std::vector<ORHeatMapRasterSource> planningSignalRouterDataForSnapshot(const BriskenSurveyZoneSnapshot& snapshot,
                                                                            int& width, int& height) const;

    // Per-pixel values; none where no access point reaches the pixel (kinds outside 0, 2, 3, 4,
    // 6, 7, 17, 19, 20: none).
    static std::optional<double> planningHeatmapValueForRouterDataList(const std::vector<ORHeatMapRasterSource>& list,
                                                                       quint64 kind, size_t pixel);
    static std::optional<double> primaryHeatmapRSSIValueForRouterDataList(const std::vector<ORHeatMapRasterSource>& list,
                                                                          size_t pixel);
    static std::optional<double> secondaryHeatmapRSSIValueForRouterDataList(
        const std::vector<ORHeatMapRasterSource>& list, size_t pixel);
    static double maxInterferenceRSSIForRouterData(size_t index, const std::vector<ORHeatMapRasterSource>& list,
                                                   size_t pixel);
    static std::optional<QVariantMap> planningSignalLevelValuesForRouterData(const ORHeatMapRasterSource& data,
                                                                           size_t pixels);
    static std::optional<double> maxSIRValueForRouterData(size_t index, const std::vector<ORHeatMapRasterSource>& list,
                                                          size_t pixels);
    static QString planningSignalValuesCacheKeyForSnapshot(const BriskenSurveyZoneSnapshot* snapshot,
                                                           const BriskenSurveyProjectInterface* project);

private:
    std::shared_ptr<BriskenSurveyProjectInterface> exportProject_;
};
