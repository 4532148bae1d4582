#pragma once

#include "heatmap/ORBriskenSignalValuesCalculator.h"
#include "heatmap/ORAdvancedExportDataScale.h"
#include "heatmap/ORAdvancedExportTroubleSettings.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class BriskenSurveyProjectInterface;
class BriskenSurveyZoneSnapshot;

// The form in which a kind's range travels between the views: the minimum and maximum in the
// kind's stored units (dBm, dB, bit/s, seconds; Mbps for the transmit rate).
inline const QString BriskenActualSignalScaleMinValueKey = QStringLiteral("minSignalValue");
inline const QString BriskenActualSignalScaleMaxValueKey = QStringLiteral("maxSignalValue");

// Highest heat-map kind that has a range.
inline constexpr quint64 BriskenHeatmapLastVisualizationType = 22;

QVariantMap BriskenDataScaleRange(double minimum, double maximum);
// Both numbers of a range dictionary, or none when either is missing.
std::optional<std::pair<double, double>> BriskenDataScaleRangeValues(const QVariantMap& range);

// Both settings records as the user defaults hold them, over the values of a fresh installation.
struct BriskenStoredHeatmapSettings {
    ORAdvancedExportVisualizationSettings visualization;
    ORAdvancedExportTroubleSettings trouble;
    BriskenStoredHeatmapSettings()
    {
        visualization.resetSettings();
        visualization.applySettings();
        trouble.resetSettings();
        trouble.applySettings();
    }
};

// Told after a new data-scale selection has been stored (once per kind when several change).
class BriskenHeatmapDataScaleSelectionSubscriber {
public:
    virtual ~BriskenHeatmapDataScaleSelectionSubscriber() = default;
    virtual void heatmapDataScaleSelectionDidChangeForVisualizationType(quint64 kind, int selection) = 0;
};

// The user's per-kind choice of where a heat map's range comes from (Default, Smart, Custom) and
// the Custom ranges, shared program-wide through the user defaults. Every reader and writer in the
// views goes through here; the values calculator owns the keys.
class BriskenHeatmapDataScaleSettingsStore {
public:
    static int selectionForVisualizationType(quint64 kind);
    // True when the stored selection changed; an unchanged one writes nothing.
    static bool setSelection(int selection, quint64 kind);
    static std::optional<QVariantMap> customScaleValuesForVisualizationType(quint64 kind);
    // None is ignored.
    static void setCustomScaleValues(const std::optional<QVariantMap>& values, quint64 kind);
    // Stores the selection for every kind but `kind` (Smart only where Smart is offered) and
    // answers the kinds whose selection changed, ascending; the caller tells its subscriber.
    static QList<quint64> applySelectionToAllVisualizationTypesExceptType(int selection, quint64 kind);
    static bool isGradientVisualizationType(quint64 kind);
    static bool isSingleThresholdVisualizationType(quint64 kind);
};

// A view's data-scale choice for a kind: stored first, then the subscriber (may be null) is told,
// only when the stored selection changed. Answers whether it changed.
bool BriskenStoreDataScaleChoice(int selection, quint64 kind, BriskenHeatmapDataScaleSelectionSubscriber* subscriber);
// "Apply to all" from a view showing `kind`: the kind's own choice first, then every other kind
// that changed is told once, ascending.
void BriskenApplyDataScaleChoiceToAll(int selection, quint64 kind, BriskenHeatmapDataScaleSelectionSubscriber* subscriber);

// The current range of a kind as the two settings records hold it. The coverage kinds keep one
// threshold (minimum and maximum equal); the noise troubleshooting pair runs good→critical.
bool BriskenCurrentDataScaleRange(const ORAdvancedExportVisualizationSettings& visualization,
                                  const ORAdvancedExportTroubleSettings& trouble, quint64 kind, double* minimum,
                                  double* maximum);
// Writes a range dictionary into the records; false when a key is missing or the kind has none.
bool BriskenSetDataScaleRange(ORAdvancedExportVisualizationSettings& visualization,
                              ORAdvancedExportTroubleSettings& trouble, const QVariantMap& range, quint64 kind);
// The kind's default range: the scale's default pair, −70 dBm for the coverage kinds, the default
// thresholds of the troubleshooting kinds.
void BriskenResetDataScaleToDefault(ORAdvancedExportVisualizationSettings& visualization,
                                    ORAdvancedExportTroubleSettings& trouble, quint64 kind);

// Smart ranges of one snapshot, per kind. The snapshot is held weakly and recognised by its id, its
// modification time and its point count, so a measurement that adds points drops the values and a
// new snapshot at a reused address never reads another's.
class BriskenActualSignalScaleValuesCache {
public:
    std::optional<QVariantMap> actualSignalScaleValuesForSnapshot(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot,
                                                                  quint64 kind,
                                                                  const std::shared_ptr<BriskenSurveyProjectInterface>& project);
    // The raw range of the snapshot's values (tests count these calls).
    virtual std::optional<QVariantMap> calculatedScaleValuesForSnapshot(
        const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, quint64 kind,
        const std::shared_ptr<BriskenSurveyProjectInterface>& project);
    // Snapped outward to the kind's step inside its bounds, re-keyed to the range keys.
    static std::optional<QVariantMap> normalizedScaleValues(const QVariantMap& values, quint64 kind);
    void invalidate();
    virtual ~BriskenActualSignalScaleValuesCache() = default;

private:
    struct Stamp {
        QString id;
        QDateTime modified;
        quint64 points = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const BriskenSurveyZoneSnapshot& snapshot);

    std::weak_ptr<BriskenSurveyZoneSnapshot> cachedSnapshot_;
    std::optional<Stamp> stamp_;
    QHash<quint64, QVariantMap> scaleValuesByVisualizationType_;
};

// Applies data-scale selections to a pair of settings records: Default, Smart from the active
// snapshot, Custom from the store. Used by the survey workspace, which owns the records and the
// snapshot, and by the settings views through it.
class BriskenHeatmapDataScaleController {
public:
    BriskenHeatmapDataScaleController(ORAdvancedExportVisualizationSettings& visualization,
                                      ORAdvancedExportTroubleSettings& trouble);

    void setActiveSnapshot(std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot,
                           std::shared_ptr<BriskenSurveyProjectInterface> project);
    const std::shared_ptr<BriskenActualSignalScaleValuesCache>& cache() const { return cache_; }
    void setCache(std::shared_ptr<BriskenActualSignalScaleValuesCache> cache) { cache_ = std::move(cache); }

    std::optional<QVariantMap> currentDataScaleValuesForVisualizationType(quint64 kind) const;
    bool setSignalScaleValues(const QVariantMap& range, quint64 kind);

    bool isActualSignalScaleModeEnabledForVisualizationType(quint64 kind) const;
    void setActualSignalScaleModeEnabled(bool enabled, quint64 kind);
    std::optional<QVariantMap> actualSignalScaleValuesForVisualizationType(quint64 kind);
    bool isActualSignalScaleValuesApplied(const QVariantMap& range, quint64 kind) const;
    bool canApplyActualSignalScaleForVisualizationType(quint64 kind);
    bool applyActualSignalScaleForVisualizationType(quint64 kind);
    bool refreshActualSignalScaleSettingsForVisualizationType(quint64 kind);
    bool applyCustomDataScaleForVisualizationType(quint64 kind);
    void saveCurrentDataScaleAsCustomForVisualizationType(quint64 kind);
    // A value row changed the range by hand: the kind becomes Custom with that range.
    void saveManualDataScaleChangeAsCustomForVisualizationType(quint64 kind);
    // Applies the selection and saves both records.
    void applyDataScaleSelection(int selection, quint64 kind);
    void applyStoredDataScaleForVisualizationType(quint64 kind);

    // A build the user asked for is starting: it may be followed by one Smart-caused rebuild.
    void userBuildStarted() { smartRebuildAllowed_ = true; }
    // After a successful build of `kind`: on a planning snapshot with Smart chosen, the range is
    // recomputed; true when it differs from the applied one after snapping and the caller should
    // rebuild. Only one such rebuild follows each build the user started, so predictions that
    // differ in the last bit cannot chain builds without end.
    bool refreshActualDataScaleAfterHeatmapBuildIfNeeded(quint64 kind);

private:
    ORAdvancedExportVisualizationSettings& visualization_;
    ORAdvancedExportTroubleSettings& trouble_;
    std::shared_ptr<BriskenActualSignalScaleValuesCache> cache_;
    std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot_;
    std::shared_ptr<BriskenSurveyProjectInterface> project_;
    bool smartRebuildAllowed_ = true;
};

// The report's data scale answering Smart ranges from the workspace's cache, so an export of the
// map on screen is scaled as the screen is without computing the range again. A report of other
// networks than the snapshot's selection computes its own.
class BriskenCachedExportDataScale : public ORAdvancedExportDataScale {
public:
    explicit BriskenCachedExportDataScale(std::shared_ptr<BriskenActualSignalScaleValuesCache> cache)
        : cache_(std::move(cache))
    {
    }

protected:
    std::optional<QVariantMap> dataValuesForSnapshot(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, int kind,
                                                     const std::optional<QStringList>& bssids,
                                                     const std::shared_ptr<BriskenSurveyProjectInterface>& project) const override;

private:
    std::shared_ptr<BriskenActualSignalScaleValuesCache> cache_;
};
