/*
 * Resolves names to a zone and then a snapshot of the bound project, and derives the header's
 * lists, titles and icon names from that place. Zone selection ends in snapshot selection, and
 * choosing a building goes through zone selection, so the hooks and the cache resets apply on each
 * of these routes. The place is held in weak pointers: a zone or snapshot that has been destroyed
 * reads as none, and the active building is looked up from the zone instead of being stored.
 */
#include "BriskenSurveyNavigation.h"

#include "BriskenLocalization.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"

void BriskenSurveyNavigation::setProjectData(const ProjectPtr& project)
{
    if (project != project_)
        project_ = project;
    // Runs even when the same project is bound again, so rebinding also drops the current place.
    clearActive();
}

bool BriskenSurveyNavigation::isPlanningProject() const
{
    // With no project bound the cast yields null, so the answer is false.
    return bool(std::dynamic_pointer_cast<BriskenPredictiveProjectData>(project_));
}

void BriskenSurveyNavigation::clearActive()
{
    zone_.reset();
    snapshot_.reset();
}

BriskenSurveyBuildingPtr BriskenSurveyNavigation::activeBuilding() const
{
    const auto zone = activeZone();
    return zone ? zone->parentBuilding() : nullptr;
}

bool BriskenSurveyNavigation::isLevel(const BriskenSurveyZonePtr& zone)
{
    const auto building = zone ? zone->parentBuilding() : nullptr;
    return building && !building->isFreeZones();
}

BriskenSurveyNavigation::ZoneSelection BriskenSurveyNavigation::selectZoneWithName(const QString& requested)
{
    // The checks run before any state changes, so Unknown and Refused leave the current zone and
    // snapshot as they were.
    if (!project_) {
        clearActive();
        return ZoneSelection::Cleared;
    }
    QString name = requested;
    // Only a null name falls through to the defaults; an empty but non-null one is looked up as
    // typed.
    if (name.isNull() && activeZone())
        name = activeZone()->name();
    if (name.isNull())
        name = project_->defaultActiveZoneName();
    if (name.isNull()) {
        clearActive();
        return ZoneSelection::Cleared;
    }
    const auto zone = project_->zoneWithName(name);
    if (!zone)
        return ZoneSelection::Unknown;

    const auto current = activeZone();
    const bool sameZone = zone == current;
    if (current && !sameZone && hooks_.canCloseCurrentZone && !hooks_.canCloseCurrentZone())
        return ZoneSelection::Refused;

    // Must be set before the snapshot is selected, because selectSnapshotWithName searches the
    // active zone.
    zone_ = zone;
    project_->setActiveZone(zone);
    // The same zone keeps what it shows: a merged snapshot of the workspace's, else the zone's
    // own remembered one. Another zone shows its remembered or first snapshot.
    QString snapshotName;
    if (sameZone) {
        const auto shown = activeSnapshot();
        if (shown && shown->isMerged())
            snapshotName = shown->name();
        else if (const auto remembered = zone->activeSnapshot())
            snapshotName = remembered->name();
    }
    // Without the reset, a zone where no snapshot is found would leave the previous zone's
    // snapshot active.
    if (!selectSnapshotWithName(snapshotName))
        snapshot_.reset();
    return ZoneSelection::Activated;
}

bool BriskenSurveyNavigation::selectSnapshotWithName(const QString& requested)
{
    const auto zone = activeZone();
    if (!zone)
        return false;
    QString name = requested;
    if (name.isNull()) {
        if (const auto remembered = zone->activeSnapshot())
            name = remembered->name();
    }
    const auto snapshot = name.isNull() ? nullptr : zone->snapshotWithName(name);
    if (!snapshot)
        return false;
    // Read before snapshot_ is overwritten, since the old snapshot's building needs its reset too.
    // Selecting the snapshot already shown skips the hook and both resets.
    const auto old = activeSnapshot();
    if (snapshot != old) {
        if (hooks_.snapshotWillChange)
            hooks_.snapshotWillChange();
        // Heat maps of both buildings are computed again for the snapshot now shown.
        if (const auto building = zone->parentBuilding())
            building->resetCalculatedData();
        if (old) {
            if (const auto oldZone = old->parentZone())
                if (const auto oldBuilding = oldZone->parentBuilding())
                    oldBuilding->resetCalculatedData();
        }
    }
    // The zone remembers the snapshot as well, which is what a later call with a null name reads
    // back.
    snapshot_ = snapshot;
    zone->setActiveSnapshot(snapshot);
    return true;
}

bool BriskenSurveyNavigation::activateBuilding(const BriskenSurveyBuildingPtr& building)
{
    if (!building)
        return false;
    const auto zones = building->zones().value_or(ZoneList());
    // False also means the building is already active, so the user stays on the current level
    // instead of jumping to the first one.
    if (zones.isEmpty() || activeBuilding() == building)
        return false;
    return selectZoneWithName(zones.first()->name()) == ZoneSelection::Activated;
}

QList<BriskenSurveyBuildingPtr> BriskenSurveyNavigation::realBuildings() const
{
    QList<BriskenSurveyBuildingPtr> result;
    if (!project_)
        return result;
    const auto buildings = project_->buildings();
    // Index 0 is the free-zones building, so three stored buildings give a list of two; an empty
    // project never enters the loop.
    for (qsizetype i = 1; i < buildings.size(); ++i)
        result.append(buildings.at(i));
    return result;
}

bool BriskenSurveyNavigation::hasFreeZones() const
{
    if (!project_ || project_->buildings().isEmpty())
        return false;
    return !project_->buildings().first()->zones().value_or(ZoneList()).isEmpty();
}

BriskenSurveyNavigation::ZoneList BriskenSurveyNavigation::zonesOfActiveBuilding() const
{
    const auto building = activeBuilding();
    if (!building)
        return {};
    ZoneList zones = building->zones().value_or(ZoneList());
    // Levels are stored bottom first: Ground, First, Second is listed as Second, First, Ground.
    if (!building->isFreeZones())
        std::reverse(zones.begin(), zones.end());
    return zones;
}

QString BriskenSurveyNavigation::zoneTitle(const BriskenSurveyZonePtr& zone)
{
    if (!zone)
        return QString();
    if (!isLevel(zone))
        return zone->name();
    const auto levels = zone->parentBuilding()->zones().value_or(ZoneList());
    const qsizetype level = levels.indexOf(zone);
    // The format holds two object places in order; each is filled once, so a zone name that
    // itself holds "%@" stays as typed.
    const QString format = localizedString(QStringLiteral("MenuItem_ZoneHeaderFormat_Mac"), QStringLiteral("L%@. %@"));
    const QStringList parts = format.split(QStringLiteral("%@"));
    const QStringList values {QString::number(level + 1), zone->name()};
    QString title = parts.value(0);
    // "L%@. %@" splits into "L", ". " and an empty part, so the second level, named Office,
    // becomes "L2. Office". A translation with further places gets empty text there.
    for (qsizetype i = 1; i < parts.size(); ++i)
        title += values.value(i - 1) + parts.at(i);
    return title;
}

QString BriskenSurveyNavigation::buildingTitle() const
{
    const auto building = activeBuilding();
    // No active building gets the same title as the free zones.
    if (building && !building->isFreeZones())
        return building->name();
    return localizedString(QStringLiteral("UNGROUPED_BUILDING_NAME"), QStringLiteral("Other zones"));
}

QString BriskenSurveyNavigation::iconNameForSnapshot(const BriskenSurveyZoneSnapshotPtr& snapshot)
{
    if (!snapshot)
        return QString();
    const bool planning = bool(std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot));
    const QString prefix = planning ? QStringLiteral("predictiveSnapshot") : QStringLiteral("surveySnapshot");
    // Tested before canCalculate, so a merged snapshot keeps its merged icon even when it cannot
    // calculate.
    if (snapshot->isMerged())
        return prefix + QStringLiteral("Merged");
    if (snapshot->canCalculate())
        return prefix;
    return prefix + QStringLiteral("NoPoints");
}
