/*
 * Remembers which snapshots go into a report and turns clicks on buildings, zones and snapshots
 * into changes of that choice. selectDefault fills the table for a whole project, the click
 * methods rewrite parts of it, and the state methods and selectedSnapshots read it back. Stored
 * flags are filtered through isEligible on reading, so a flag may be on while its snapshot is not
 * reported. Free zones and levels of a real building follow different rules, and isLevel decides
 * which apply.
 */
#include "ORExportSnapshotSelection.h"

#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"

namespace {

// A null building or a null zone list gives an empty list, which lets buildingState take a null
// building.
QList<ORExportSnapshotSelection::ZonePtr> zonesOf(const ORExportSnapshotSelection::BuildingPtr& building)
{
    QList<ORExportSnapshotSelection::ZonePtr> zones;
    if (building) {
        if (auto list = building->zones()) {
            for (const auto& zone : *list)
                zones.append(zone);
        }
    }
    return zones;
}

}

// Neither pointer is checked here, so callers must pass both. Zone "Lobby" with snapshot "Day"
// gives "Lobby\nDay"; after a rename the old entry no longer matches and the snapshot reads as not
// chosen.
QString ORExportSnapshotSelection::key(const ZonePtr& zone, const SnapshotPtr& snapshot)
{
    return zone->name() + QLatin1Char('\n') + snapshot->name();
}

void ORExportSnapshotSelection::set(const ZonePtr& zone, const SnapshotPtr& snapshot, bool chosen)
{
    chosen_.insert(key(zone, snapshot), chosen);
}

bool ORExportSnapshotSelection::isChosen(const ZonePtr& zone, const SnapshotPtr& snapshot) const
{
    return zone && snapshot && chosen_.value(key(zone, snapshot), false);
}

bool ORExportSnapshotSelection::isLevel(const ZonePtr& zone)
{
    const auto building = zone ? zone->parentBuilding() : nullptr;
    return building && !building->isFreeZones();
}

// A null zone is not a level, so it falls under the stricter rule that asks for selected networks.
bool ORExportSnapshotSelection::isEligible(const ZonePtr& zone, const SnapshotPtr& snapshot)
{
    if (!snapshot || !snapshot->canCalculate())
        return false;
    if (isLevel(zone))
        return true;
    const auto selected = snapshot->selectedNetworksBSSIDs();
    return selected && !selected->isEmpty();
}

// Writes a flag for every snapshot of the building, so switching on also clears the inactive
// snapshots of a level. The building must not be null.
void ORExportSnapshotSelection::chooseBuilding(const BuildingPtr& building, bool on)
{
    const bool free = building->isFreeZones();
    for (const ZonePtr& zone : zonesOf(building)) {
        const auto active = zone->activeSnapshot();
        for (const SnapshotPtr& snapshot : zone->snapshots()) {
            // Eligibility is part of the choice itself, not only of its display: a snapshot the
            // user never saw must not slip into the report without networks.
            const bool chosen = on && (free ? isEligible(zone, snapshot) : snapshot == active && isEligible(zone, snapshot));
            set(zone, snapshot, chosen);
        }
    }
}

void ORExportSnapshotSelection::selectDefault()
{
    chosen_.clear();
    if (!project_)
        return;
    for (const BuildingPtr& building : project_->buildings())
        chooseBuilding(building, true);
}

// Eligibility is tested again because clickSnapshot stores a level's choice without testing it.
QList<ORExportSnapshotSelection::SnapshotPtr> ORExportSnapshotSelection::selectedSnapshots() const
{
    QList<SnapshotPtr> result;
    if (!project_)
        return result;
    for (const QString& name : project_->zonesNames()) {
        const ZonePtr zone = project_->zoneWithName(name);
        if (!zone)
            continue;
        for (const SnapshotPtr& snapshot : zone->snapshots()) {
            if (isChosen(zone, snapshot) && isEligible(zone, snapshot))
                result.append(snapshot);
        }
    }
    return result;
}

int ORExportSnapshotSelection::chosenCount(const ZonePtr& zone) const
{
    int n = 0;
    for (const SnapshotPtr& snapshot : zone->snapshots())
        n += isChosen(zone, snapshot) && isEligible(zone, snapshot) ? 1 : 0;
    return n;
}

int ORExportSnapshotSelection::eligibleCount(const ZonePtr& zone) const
{
    int e = 0;
    for (const SnapshotPtr& snapshot : zone->snapshots())
        e += isEligible(zone, snapshot) ? 1 : 0;
    return e;
}

// A level normally has one chosen snapshot, so comparing counts would mislead: four levels of
// three eligible snapshots give 4 of 12, yet the building is On. Only free zones can be Mixed. A
// null building has no zones and returns Off before it is dereferenced.
ORExportSnapshotSelection::State ORExportSnapshotSelection::buildingState(const BuildingPtr& building) const
{
    int n = 0, e = 0;
    for (const ZonePtr& zone : zonesOf(building)) {
        n += chosenCount(zone);
        e += eligibleCount(zone);
    }
    if (n == 0)
        return State::Off;
    if (!building->isFreeZones())
        return State::On;
    return n == e ? State::On : State::Mixed;
}

// Testing for zero first makes a zone without eligible snapshots Off, although 0 equals 0.
ORExportSnapshotSelection::State ORExportSnapshotSelection::zoneState(const ZonePtr& zone) const
{
    const int n = chosenCount(zone);
    if (n == 0)
        return State::Off;
    return n == eligibleCount(zone) ? State::On : State::Mixed;
}

void ORExportSnapshotSelection::clickBuilding(const BuildingPtr& building, bool on)
{
    if (building)
        chooseBuilding(building, on);
}

// Levels are ignored, since they are switched together through their building.
void ORExportSnapshotSelection::clickZone(const ZonePtr& zone, bool on)
{
    if (!zone || isLevel(zone))
        return;
    for (const SnapshotPtr& snapshot : zone->snapshots())
        set(zone, snapshot, on && isEligible(zone, snapshot));
}

void ORExportSnapshotSelection::clickSnapshot(const ZonePtr& zone, const SnapshotPtr& snapshot, bool on)
{
    if (!zone || !snapshot)
        return;
    if (isLevel(zone)) {
        const auto snapshots = zone->snapshots();
        // A level keeps one snapshot, so a click can move the choice but not take it away, and
        // with a single snapshot there is nothing to move.
        if (snapshots.size() < 2 || !on)
            return;
        zone->setActiveSnapshot(snapshot);
        const auto building = zone->parentBuilding();
        // Must be read before the flags below are set, as they could already turn the building On
        // and its other levels would then not be brought in.
        const bool anythingChosen = buildingState(building) != State::Off;
        for (const SnapshotPtr& other : snapshots)
            set(zone, other, other == snapshot);
        if (!anythingChosen) {
            // Choosing a level of an unchosen building brings the building in, as its box would.
            for (const ZonePtr& level : zonesOf(building)) {
                if (level == zone)
                    continue;
                const auto active = level->activeSnapshot();
                for (const SnapshotPtr& s : level->snapshots())
                    set(level, s, s == active);
            }
        }
        return;
    }
    set(zone, snapshot, on && isEligible(zone, snapshot));
}
