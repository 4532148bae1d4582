#include "ORAdvancedExportCalculationState.h"

#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"

#include <QSet>

std::unique_ptr<ORAdvancedExportCalculationState> ORAdvancedExportCalculationState::preservedPredictiveCalculationState(
    const std::shared_ptr<BriskenSurveyProjectData>& project,
    const QList<std::shared_ptr<BriskenSurveyZoneSnapshot>>& exportedSnapshots)
{
    if (!project || !project->isPredictiveProject())
        return nullptr;
    auto state = std::make_unique<ORAdvancedExportCalculationState>();
    QSet<const void*> buildings;
    QSet<const void*> zones;
    for (const auto& snapshot : exportedSnapshots) {
        const auto zone = snapshot ? snapshot->parentZone() : nullptr;
        const auto building = zone ? zone->parentBuilding() : nullptr;
        if (!building)
            continue;
        if (!buildings.contains(building.get())) {
            buildings.insert(building.get());
            state->buildingStates_.append({building, building->buildingCalculator()});
        }
        if (!building->isFreeZones())
            continue;
        for (const auto& member : building->zones().value_or(QList<std::shared_ptr<BriskenSurveyZone>>())) {
            if (member && !zones.contains(member.get())) {
                zones.insert(member.get());
                state->zoneStates_.append({member, member->dataCalculator()});
            }
        }
    }
    return state;
}

void ORAdvancedExportCalculationState::restore() const
{
    for (const BuildingRecord& record : buildingStates_) {
        if (const auto building = record.building.lock())
            building->setBuildingCalculator(record.buildingCalculator);
    }
    for (const ZoneRecord& record : zoneStates_) {
        if (const auto zone = record.zone.lock())
            zone->setDataCalculator(record.dataCalculator);
    }
}
