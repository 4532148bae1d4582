/*
 * Chooses the value range a heat-map kind is drawn with and fits it to that kind's scale. The
 * stored selection decides whether the range comes from the kind's defaults, from the snapshot's
 * data or from a custom range; whichever it is then goes through the same normalization. A step
 * that yields nothing makes the whole result empty, so callers must be ready for no range.
 */
#include "ORAdvancedExportDataScale.h"

#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyProjectInterface.h"
#include "ORAdvancedExportScale.h"
#include "ORBriskenSignalValuesCalculator.h"

quint64 ORAdvancedExportDataScale::selectionForVisualizationType(int kind) const
{
    // The check must come before the cast: as a quint64, -1 would wrap to a huge kind number.
    if (kind < 0)
        return HeatmapDataScaleSelectionDefault;
    return static_cast<quint64>(ORBriskenSignalValuesCalculator::heatmapDataScaleSelectionForVisualizationType(quint64(kind)));
}

std::optional<std::pair<double, double>> ORAdvancedExportDataScale::normalizedValues(const QVariantMap& range, int kind)
{
    if (kind < 0)
        return std::nullopt;
    const auto normalized = ORBriskenSignalValuesCalculator::normalizedHeatmapScaleValues(range, quint64(kind));
    if (!normalized)
        return std::nullopt;
    return std::make_pair(normalized->value(ORBriskenSignalMinLevelValueKey).toDouble(),
                          normalized->value(ORBriskenSignalMaxLevelValueKey).toDouble());
}

std::optional<std::pair<double, double>> ORAdvancedExportDataScale::normalizedValues(double minimum, double maximum, int kind)
{
    return normalizedValues(QVariantMap{{ORBriskenSignalMinLevelValueKey, minimum}, {ORBriskenSignalMaxLevelValueKey, maximum}},
                            kind);
}

std::optional<std::pair<double, double>> ORAdvancedExportDataScale::valuesForSnapshot(
    const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, int kind, const std::optional<QStringList>& bssids,
    const std::shared_ptr<BriskenSurveyProjectInterface>& project) const
{
    if (kind < 0)
        return std::nullopt;
    // Stays empty when the kind has no metadata, the chosen source has no range, or the selection
    // is none of the three known ones.
    std::optional<QVariantMap> range;
    switch (selectionForVisualizationType(kind)) {
    case HeatmapDataScaleSelectionDefault:
        if (const auto meta = ORAdvancedExportScale::metadataForVisualizationType(kind))
            range = QVariantMap{{ORBriskenSignalMinLevelValueKey, meta->defaultMinimum},
                                {ORBriskenSignalMaxLevelValueKey, meta->defaultMaximum}};
        break;
    case HeatmapDataScaleSelectionSmart:
        range = dataValuesForSnapshot(snapshot, kind, bssids, project);
        break;
    case HeatmapDataScaleSelectionCustom:
        range = ORBriskenSignalValuesCalculator::customHeatmapDataScaleValuesForVisualizationType(quint64(kind));
        break;
    default:
        break;
    }
    return range ? normalizedValues(*range, kind) : std::nullopt;
}

std::optional<QVariantMap> ORAdvancedExportDataScale::dataValuesForSnapshot(
    const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, int kind, const std::optional<QStringList>& bssids,
    const std::shared_ptr<BriskenSurveyProjectInterface>& project) const
{
    if (!snapshot || kind < 0)
        return std::nullopt;
    ORBriskenSignalValuesCalculator calculator;
    // The snapshot's dynamic type picks the source. A prediction is computed with the project and
    // ignores the BSSID list; a survey is measured over the BSSIDs and ignores the project.
    if (std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot))
        return calculator.planningHeatmapSignalScaleValuesForSnapshot(snapshot, quint64(kind), project);
    return calculator.surveyHeatmapSignalScaleValuesForSnapshot(snapshot.get(), quint64(kind), bssids);
}
