/*
 * Turns the user's stored choice for a kind into the minimum and maximum of its scale. The
 * selection picks the source of a raw pair, and each source's pair then passes through
 * normalizedValues, so the default, data and custom ranges obey the same steps and bounds. The
 * defaults are read again on each call, so a changed choice counts from the next one.
 */
#include "ORAdvancedExportDataScale.h"

#include "BriskenDefaults.h"
#include "ORAdvancedExportScale.h"

#include <QVariantMap>
#include <cmath>

quint64 ORAdvancedExportDataScale::selectionForVisualizationType(int kind) const
{
    const QVariantMap selections = BriskenDefaults::standard().dictionaryForKey(QStringLiteral("BriskenHeatmapDataScaleSelections"));
    bool ok = false;
    const qint64 value = selections.value(QString::number(kind)).toLongLong(&ok);
    // A missing, non-numeric or out-of-range entry, such as 3 or -1, falls back to 0, the default
    // range.
    return ok && value >= 0 && value < 3 ? static_cast<quint64>(value) : 0;
}

std::optional<std::pair<double, double>> ORAdvancedExportDataScale::normalizedValues(double minimum, double maximum, int kind)
{
    const auto meta = ORAdvancedExportScale::metadataForVisualizationType(kind);
    // Written as !(step > 0) so that a NaN step is refused along with zero, which would break the
    // division below.
    if (!meta || !std::isfinite(minimum) || !std::isfinite(maximum) || !(meta->step > 0))
        return std::nullopt;
    // A small tolerance keeps 0.03 / 0.001 from snapping a step short.
    auto snap = [&](double value, bool down) {
        const double steps = value / meta->step;
        // The ends round outwards so the range still covers its input: with step 5, -87 to -42
        // becomes -90 to -40, before clamping.
        const double snapped = down ? std::floor(steps + 1e-9) : std::ceil(steps - 1e-9);
        return std::clamp(snapped * meta->step, meta->lower, meta->upper);
    };
    return std::make_pair(snap(minimum, true), snap(maximum, false));
}

std::optional<std::pair<double, double>> ORAdvancedExportDataScale::valuesForSnapshot(
    const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, int kind, const std::optional<QStringList>& bssids,
    const std::shared_ptr<BriskenSurveyProjectData>& project) const
{
    switch (selectionForVisualizationType(kind)) {
    case 0: {
        const auto meta = ORAdvancedExportScale::metadataForVisualizationType(kind);
        if (!meta)
            return std::nullopt;
        return normalizedValues(meta->defaultMinimum, meta->defaultMaximum, kind);
    }
    case 1: {
        const auto values = dataValuesForSnapshot(snapshot, kind, bssids, project);
        return values ? normalizedValues(values->first, values->second, kind) : std::nullopt;
    }
    case 2: {
        const QVariantMap custom = BriskenDefaults::standard().dictionaryForKey(QStringLiteral("BriskenHeatmapCustomDataScaleValues"));
        const QVariantMap range = custom.value(QString::number(kind)).toMap();
        bool okMin = false, okMax = false;
        const double minimum = range.value(QStringLiteral("minRssi")).toDouble(&okMin);
        const double maximum = range.value(QStringLiteral("rssi")).toDouble(&okMax);
        // Half a custom range gives none; it does not fall back to the default range.
        if (!okMin || !okMax)
            return std::nullopt;
        return normalizedValues(minimum, maximum, kind);
    }
    // Reached only when an override of selectionForVisualizationType returns something other than
    // 0 to 2.
    default:
        return std::nullopt;
    }
}

// An override can return raw values, since the caller snaps and clamps them.
std::optional<std::pair<double, double>> ORAdvancedExportDataScale::dataValuesForSnapshot(
    const std::shared_ptr<BriskenSurveyZoneSnapshot>&, int, const std::optional<QStringList>&,
    const std::shared_ptr<BriskenSurveyProjectData>&) const
{
    return std::nullopt;
}
