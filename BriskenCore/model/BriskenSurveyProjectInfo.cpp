/*
 * Adds up a project's figures over two separate sources: the level records inside the real
 * buildings and the project's own list of free zones. The sums are worked out at each call and
 * skip missing lists. A modification date goes to the building that lists the changed zone and
 * then to the project.
 */
#include "BriskenSurveyProjectInfo.h"

quint64 BriskenSurveyProjectInfo::buildingsCount() const
{
    const auto list = buildingsInfo();
    return list ? quint64(list->size()) : 0;
}

// Passes each non-null record to perZone and adds up the results; a zone listed both as a level
// and as a free zone would count twice.
template <typename Fn>
quint64 BriskenSurveyProjectInfo::sumOverZones(Fn perZone) const
{
    quint64 total = 0;
    if (const auto buildings = buildingsInfo()) {
        for (const auto& building : *buildings) {
            if (!building)
                continue;
            if (const auto zones = building->zonesInfo()) {
                for (const auto& zone : *zones) {
                    if (zone)
                        total += perZone(*zone);
                }
            }
        }
    }
    if (const auto zones = zonesInfo()) {
        for (const auto& zone : *zones) {
            if (zone)
                total += perZone(*zone);
        }
    }
    return total;
}

quint64 BriskenSurveyProjectInfo::zonesCount() const
{
    quint64 total = 0;
    if (const auto buildings = buildingsInfo()) {
        for (const auto& building : *buildings) {
            if (building)
                total += building->zonesCount();
        }
    }
    // The list size counts null records too, which sumOverZones skips.
    if (const auto zones = zonesInfo())
        total += quint64(zones->size());
    return total;
}

quint64 BriskenSurveyProjectInfo::snapshotsCount() const
{
    return sumOverZones([](const BriskenSurveyZoneInfo& zone) { return zone.snapshotsCount(); });
}

quint64 BriskenSurveyProjectInfo::samplingPointsCount() const
{
    return sumOverZones([](const BriskenSurveyZoneInfo& zone) { return zone.samplingPointsCount(); });
}

void BriskenSurveyProjectInfo::updateModifiedDateForParentOfZone(const QDateTime& date,
                                                                 const BriskenSurveyZoneInfoPtr& zone)
{
    BriskenSurveyBuildingInfoPtr owner;
    if (zone) {
        if (const auto buildings = buildingsInfo()) {
            for (const auto& building : *buildings) {
                if (!building)
                    continue;
                const auto zones = building->zonesInfo();
                // Compares shared pointers, so a different record with equal values is not a
                // match.
                if (zones && zones->contains(zone))
                    owner = building;
            }
        }
    }
    if (owner)
        owner->setTimeModified(date);
    setProjectModifiedDate(date);
}
