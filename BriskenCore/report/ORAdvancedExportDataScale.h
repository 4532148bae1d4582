#pragma once

#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

class BriskenSurveyProjectData;
class BriskenSurveyZoneSnapshot;

// The data scale of a kind as the user chose it: 0 the default range, 1 the range of the
// snapshot's data, 2 a custom range. The choice and the custom ranges live in the user defaults
// ("BriskenHeatmapDataScaleSelections", "BriskenHeatmapCustomDataScaleValues", keyed by the kind
// as decimal text). The range of the data needs the heat-map values calculator; the program sets
// a source that asks it, and the default source knows none.
class ORAdvancedExportDataScale {
public:
    virtual ~ORAdvancedExportDataScale() = default;

    virtual quint64 selectionForVisualizationType(int kind) const;
    // The pair fitted to the kind's scale (whole steps within its bounds), or none.
    virtual std::optional<std::pair<double, double>> valuesForSnapshot(
        const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, int kind, const std::optional<QStringList>& bssids,
        const std::shared_ptr<BriskenSurveyProjectData>& project) const;

    // The pair snapped to whole steps within the kind's bounds; none without metadata.
    static std::optional<std::pair<double, double>> normalizedValues(double minimum, double maximum, int kind);

protected:
    // Selection 1; none here.
    virtual std::optional<std::pair<double, double>> dataValuesForSnapshot(
        const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, int kind, const std::optional<QStringList>& bssids,
        const std::shared_ptr<BriskenSurveyProjectData>& project) const;
};

using ORAdvancedExportDataScalePtr = std::shared_ptr<ORAdvancedExportDataScale>;
