/*
 * Takes a snapshot of prediction results before they are recomputed and puts them back on request.
 * Collection climbs from each exported snapshot to its zone and building, then goes down again
 * through that building's zones and planning snapshots to their routers. The records keep weak
 * references to their subjects, so restoring skips whatever has since been destroyed.
 */
#include "ORAdvancedExportCalculationState.h"

#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"

#include <QSet>

std::unique_ptr<ORAdvancedExportCalculationState> ORAdvancedExportCalculationState::preservedPredictiveCalculationState(
    const std::shared_ptr<BriskenSurveyProjectData>& project,
    const QList<std::shared_ptr<BriskenSurveyZoneSnapshot>>& exportedSnapshots)
{
    // A null project also gives a null state, so the caller must test the result before calling
    // restore.
    if (!project || !project->isPredictiveProject())
        return nullptr;
    auto state = std::make_unique<ORAdvancedExportCalculationState>();
    QSet<const void*> buildings;
    QSet<const void*> zones;
    QSet<const void*> routers;
    for (const auto& snapshot : exportedSnapshots) {
        const auto zone = snapshot ? snapshot->parentZone() : nullptr;
        const auto building = zone ? zone->parentBuilding() : nullptr;
        if (!building)
            continue;
        // Exported snapshots often share a building: three snapshots from two of its zones still
        // give one building record. The zones below are walked again for each of them, which is
        // why zones and routers have address sets of their own.
        if (!buildings.contains(building.get())) {
            buildings.insert(building.get());
            state->buildingStates_.append({building, building->buildingCalculator()});
        }
        for (const auto& member : building->zones().value_or(QList<std::shared_ptr<BriskenSurveyZone>>())) {
            if (!member)
                continue;
            if (building->isFreeZones() && !zones.contains(member.get())) {
                zones.insert(member.get());
                state->zoneStates_.append({member, member->dataCalculator()});
            }
            // Covers the planning snapshots of every zone in the building, including those that
            // were not chosen for export.
            for (const auto& candidate : member->snapshots()) {
                const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(candidate);
                if (!planning || !planning->isPredictive())
                    continue;
                for (const auto& router : planning->routers()) {
                    if (router && !routers.contains(router.get())) {
                        routers.insert(router.get());
                        state->routerStates_.append(calculationStateForRouter(router));
                    }
                }
            }
        }
    }
    return state;
}

// The router is dereferenced unchecked, so callers must pass a non-null one.
ORAdvancedExportCalculationState::RouterRecord ORAdvancedExportCalculationState::calculationStateForRouter(const BriskenRouterPtr& router)
{
    RouterRecord record;
    record.router = router;
    record.signalLossData = router->signalLossData();
    record.signalLossDataWidth = router->signalLossDataWidth();
    record.signalLossDataHeight = router->signalLossDataHeight();
    record.isolines = router->isolines();
    record.needRebuildData = router->needRebuildData();
    return record;
}

void ORAdvancedExportCalculationState::restore() const
{
    // Restoring leaves the records untouched, so it can be repeated with the same result.
    for (const RouterRecord& record : routerStates_) {
        if (const auto router = record.router.lock()) {
            router->setNeedRebuildData(record.needRebuildData);
            router->setSignalLossDataWidth(record.signalLossDataWidth);
            router->setSignalLossDataHeight(record.signalLossDataHeight);
            router->setIsolines(record.isolines);
            router->setSignalLossData(record.signalLossData);
        }
    }
    for (const BuildingRecord& record : buildingStates_) {
        if (const auto building = record.building.lock())
            building->setBuildingCalculator(record.buildingCalculator);
    }
    for (const ZoneRecord& record : zoneStates_) {
        if (const auto zone = record.zone.lock())
            zone->setDataCalculator(record.dataCalculator);
    }
}
