/*
 * Picks which snapshots and levels a count covers and adds up their points, keeping no state
 * between calls. Whether a snapshot is counted by its enabled access points or by its plain points
 * is settled in one helper, asPlanning. Null snapshots add nothing to a sum.
 */
#include "ORAdvancedExportCounts.h"

#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"

namespace ORAdvancedExportCounts {

namespace {

const BriskenPredictiveSnapshot* asPlanning(const BriskenSurveyZoneSnapshot& snapshot)
{
    // Both the flag and the class must agree; otherwise the result is null and the snapshot is
    // handled as a survey one.
    return snapshot.isPredictive() ? dynamic_cast<const BriskenPredictiveSnapshot*>(&snapshot) : nullptr;
}

}

quint64 accessPointsCountForSnapshot(const BriskenSurveyZoneSnapshot& snapshot)
{
    if (const auto* planning = asPlanning(snapshot))
        return planning->activeAPsCount();
    return snapshot.pointsCount();
}

quint64 activeAccessPointsCountForZone(const BriskenSurveyZone& zone)
{
    quint64 count = 0;
    for (const auto& snapshot : zone.snapshots()) {
        if (const auto* planning = snapshot ? asPlanning(*snapshot) : nullptr)
            count += planning->activeAPsCount();
    }
    return count;
}

quint64 dataPointsCountForZone(const BriskenSurveyZone& zone)
{
    return pointsCountForSnapshots(zone.snapshots());
}

quint64 pointsCountForSnapshots(const SnapshotList& snapshots)
{
    quint64 count = 0;
    for (const auto& snapshot : snapshots)
        count += snapshot ? snapshot->pointsCount() : 0;
    return count;
}

SnapshotList reportedSnapshotsOfZones(const ZoneList& zones, const SnapshotList& reported)
{
    SnapshotList result;
    // An empty list means no filter, while a non-empty list that matches no zone gives an empty
    // result.
    if (reported.isEmpty()) {
        for (const auto& zone : zones)
            if (zone)
                result.append(zone->snapshots());
        return result;
    }
    for (const auto& snapshot : reported) {
        const auto zone = snapshot ? snapshot->parentZone() : nullptr;
        // The shared pointers are compared, so a zone matches by identity, not by equal content.
        if (zone && zones.contains(zone))
            result.append(snapshot);
    }
    return result;
}

bool isLevelOfBuilding(const BriskenSurveyZone& zone)
{
    const auto building = zone.parentBuilding();
    return building && !building->isFreeZones();
}

ZoneList nearbyLevelsForZone(const std::shared_ptr<BriskenSurveyZone>& zone)
{
    if (!zone || !isLevelOfBuilding(*zone))
        return {};
    // No answer from the building becomes an empty list.
    ZoneList levels = zone->parentBuilding()->effectiveZonesForZone(zone).value_or(ZoneList());
    levels.removeAll(zone);
    return levels;
}

}
