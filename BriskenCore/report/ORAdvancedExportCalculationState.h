#pragma once

#include "ORPredictiveWrapper.h"

#include <QList>
#include <memory>

class BriskenSurveyBuilding;
class BriskenSurveyProjectData;
class BriskenSurveyZone;
class BriskenSurveyZoneSnapshot;

// The planning calculation state of the buildings a report draws from: the prediction bridge of
// each building and of each free zone. A report rebuilds predictions freely; restoring this state
// afterwards leaves the program's own planning heat maps as they were. Records refer to the
// buildings and zones without owning them (the project outlives the export) and hold the bridges.
class ORAdvancedExportCalculationState {
public:
    // The state for a planning project; none for a survey project.
    static std::unique_ptr<ORAdvancedExportCalculationState> preservedPredictiveCalculationState(
        const std::shared_ptr<BriskenSurveyProjectData>& project,
        const QList<std::shared_ptr<BriskenSurveyZoneSnapshot>>& exportedSnapshots);

    void restore() const;

    struct BuildingRecord {
        std::weak_ptr<BriskenSurveyBuilding> building;
        ORPredictiveWrapperPtr buildingCalculator;
    };
    struct ZoneRecord {
        std::weak_ptr<BriskenSurveyZone> zone;
        ORPredictiveWrapperPtr dataCalculator;
    };
    const QList<BuildingRecord>& buildingStates() const { return buildingStates_; }
    const QList<ZoneRecord>& zoneStates() const { return zoneStates_; }

private:
    QList<BuildingRecord> buildingStates_;
    QList<ZoneRecord> zoneStates_;
};
