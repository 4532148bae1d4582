#pragma once

#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <utility>

class BriskenSurveyProjectInterface;
class BriskenSurveyZoneSnapshot;

// The data scale of a kind as the user chose it: 0 the default range, 1 the range of the
// snapshot's data, 2 a custom range. The choice, the custom ranges, the range of the data and the
// snapping all come from the heat-map values calculator, so that a report scales its maps as the
// program's own views do.
class ORAdvancedExportDataScale {
public:
    virtual ~ORAdvancedExportDataScale() = default;

    virtual quint64 selectionForVisualizationType(int kind) const;
    // The pair fitted to the kind's scale (whole steps within its bounds), or none.
    virtual std::optional<std::pair<double, double>> valuesForSnapshot(
        const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, int kind, const std::optional<QStringList>& bssids,
        const std::shared_ptr<BriskenSurveyProjectInterface>& project) const;

    // A range dictionary ("minRssi"/"rssi", or "minSignalValue"/"maxSignalValue") snapped to whole
    // steps within the kind's bounds, its top above its bottom; none without metadata or numbers.
    static std::optional<std::pair<double, double>> normalizedValues(const QVariantMap& range, int kind);
    static std::optional<std::pair<double, double>> normalizedValues(double minimum, double maximum, int kind);

protected:
    // Selection 1: the range of the planning prediction or of the survey's measurements.
    virtual std::optional<QVariantMap> dataValuesForSnapshot(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot,
                                                             int kind, const std::optional<QStringList>& bssids,
                                                             const std::shared_ptr<BriskenSurveyProjectInterface>& project) const;
};

using ORAdvancedExportDataScalePtr = std::shared_ptr<ORAdvancedExportDataScale>;
