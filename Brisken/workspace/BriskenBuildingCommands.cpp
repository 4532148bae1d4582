/*
 * Carries out the workspace's edits of buildings, levels, zones and snapshots directly on the
 * project model. The commands check their arguments and settle names before they change anything,
 * and a refusal comes back as null, false or the old name. Changes to the set of buildings go
 * through a copy of the project's list that is edited and set again. The first building in that
 * list is taken as the home of the free zones, where detached and separated levels go.
 * heatmapDecision() only reads the model and tells the caller what to do next.
 */
#include "BriskenBuildingCommands.h"

#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "storage/BriskenSurveyProjectData.h"
#include "utilities/BriskenLocalization.h"
#include "utilities/BriskenNames.h"

namespace BriskenBuildingCommands {

namespace {

// Names are trimmed of spaces and tabs only; other white space is the user's.
QString trimmed(const QString& text)
{
    // Both ends move inward and stop when they meet, so a text of blanks only gives an empty
    // string, which the callers take as no name.
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Names that a new name must not clash with. The free zones' building and nameless ones do not
// count; `except` leaves out the building being renamed, so that its own name is no clash.
QStringList buildingNames(const ProjectPtr& project, const BuildingPtr& except = nullptr)
{
    QStringList names;
    for (const auto& building : project->buildings()) {
        if (building == except || building->isFreeZones() || building->name().isEmpty())
            continue;
        names << building->name();
    }
    return names;
}

// Returns the levels by value, and an empty list for a null building or one without zones. Callers
// rely on the copy: they move or remove levels while looping over it.
BriskenSurveyBuilding::ZoneList levelsOf(const BuildingPtr& building)
{
    return building ? building->zones().value_or(BriskenSurveyBuilding::ZoneList()) : BriskenSurveyBuilding::ZoneList();
}

BuildingPtr freeZonesBuilding(const ProjectPtr& project)
{
    const auto buildings = project->buildings();
    return buildings.isEmpty() ? nullptr : buildings.first();
}

}

bool askToUseProposedName(const QString& proposal)
{
    return showNameIsTakenAlertChangeWithName(proposal);
}

QString defaultBuildingName(const ProjectPtr& project)
{
    return uniqueNameForNameWithNamesArray(localizedString(QStringLiteral("BuildingDefaultName"), QStringLiteral("Building")),
                                           buildingNames(project), false, false);
}

BuildingPtr createBuilding(const ProjectPtr& project, const QString& typedName, const QString& description,
                           const QList<ZonePtr>& zones, const Confirm& confirm)
{
    if (!project)
        return nullptr;
    const QString name = trimmed(typedName);
    if (name.isEmpty())
        return nullptr;
    const QString unique = uniqueNameForNameWithNamesArray(name, buildingNames(project), false, false);
    // An unset confirm counts as a refusal. Nothing has been created yet, so declining leaves the
    // project as it was.
    if (unique != name && !(confirm && confirm(unique)))
        return nullptr;
    auto building = BriskenSurveyBuilding::create();
    building->setName(unique);
    building->setBuildingDescription(description);
    auto buildings = project->buildings();
    buildings.append(building);
    project->setBuildings(buildings);
    building->setParentProject(project);
    // Zones are added in the given order, which is what puts the first one at the bottom.
    for (const auto& zone : zones)
        building->addZone(zone);
    return building;
}

QString renameBuilding(const ProjectPtr& project, const BuildingPtr& building, const QString& text, bool* changed,
                       const Confirm& confirm)
{
    if (changed)
        *changed = false;
    // The free zones' building is returned with its name unchanged; a null building gives an empty
    // string.
    if (!project || !building || building->isFreeZones())
        return building ? building->name() : QString();
    const QString current = building->name();
    const QString name = trimmed(text);
    if (name.isEmpty())
        return current;
    // The two true flags make this comparison ignore case, unlike the one for new buildings. With
    // the building itself left out, "Lab" can become "lab" without a proposal.
    const QString unique = uniqueNameForNameWithNamesArray(name, buildingNames(project, building), true, true);
    if (unique != name && !(confirm && confirm(unique)))
        return current;
    // Typing the same name again ends here, so neither the modification time nor `changed` is
    // touched.
    if (unique == current)
        return current;
    building->setName(unique);
    building->setTimeModified(QDateTime::currentDateTime());
    if (changed)
        *changed = true;
    return unique;
}

BuildingPtr duplicateBuilding(const ProjectPtr& project, const BuildingPtr& building)
{
    if (!project || !building || building->isFreeZones())
        return nullptr;
    // The source's own name is in this list too, so the copy cannot end up with the same name.
    QStringList used;
    for (const auto& other : project->buildings()) {
        if (!other->name().isEmpty())
            used << other->name();
    }
    auto copy = BriskenSurveyBuilding::create();
    copy->setName(duplicateNameForNameWithUsedNames(building->name(), used));
    copy->setBuildingDescription(building->buildingDescription());
    // The copy joins the project before its levels are made, because the loop below asks the
    // project for the zone names in use, including those of copies already added.
    auto buildings = project->buildings();
    buildings.append(copy);
    project->setBuildings(buildings);
    copy->setParentProject(project);
    for (const auto& level : levelsOf(building)) {
        auto zone = level->copy();
        // Read the names again for every level, so that the copies never share one.
        zone->setName(duplicateNameForNameWithUsedNames(level->name(), project->zonesNames()));
        copy->addZone(zone);
        // Alignment is written after addZone() so that the source's values are the last ones set
        // on the copy.
        zone->setAlignPoint(level->alignPoint());
        zone->setIsAligned(level->isAligned());
    }
    return copy;
}

bool canDeleteBuilding(const ProjectPtr& project, const BuildingPtr& building)
{
    if (!project || !building || building->isFreeZones())
        return false;
    for (const auto& other : project->buildings()) {
        // Zones in the free zones' building count as well. A project with one building of two
        // levels and no free zones refuses; one free zone is enough to allow it.
        if (other != building && !levelsOf(other).isEmpty())
            return true;
    }
    return false;
}

bool deleteBuilding(const ProjectPtr& project, const BuildingPtr& building)
{
    if (!canDeleteBuilding(project, building))
        return false;
    for (const auto& level : levelsOf(building)) {
        // The active zone is cleared before its level is removed, so the project never points to a
        // zone it no longer holds.
        if (project->activeZone() == level)
            project->setActiveZone(nullptr);
        project->removeZone(level);
    }
    // The list is read only now, after the levels are gone, so that an older copy does not
    // overwrite what their removal may have changed.
    auto buildings = project->buildings();
    buildings.removeAll(building);
    project->setBuildings(buildings);
    return true;
}

bool separateBuilding(const ProjectPtr& project, const BuildingPtr& building)
{
    const BuildingPtr free = project ? freeZonesBuilding(project) : nullptr;
    // The free zones' building cannot be separated: its levels would be added to itself and the
    // building then dropped from the project.
    if (!free || !building || building == free)
        return false;
    // Done while the building still holds its levels; after the loop they belong to the free
    // zones.
    building->resetBuildingCalculations();
    for (const auto& level : levelsOf(building))
        free->addZone(level);
    auto buildings = project->buildings();
    buildings.removeAll(building);
    project->setBuildings(buildings);
    return true;
}

QString renameZone(const ProjectPtr& project, const QString& oldName, const QString& text, bool* changed,
                   const Confirm& confirm)
{
    if (changed)
        *changed = false;
    if (!project)
        return oldName;
    QString name = trimmed(text);
    if (!name.isEmpty()) {
        QStringList names = project->zonesNames();
        // The zone's own name is taken out, otherwise keeping it or changing only its case would
        // count as a clash.
        names.removeAll(oldName);
        const QString unique = uniqueNameForNameWithNamesArray(name, names, true, true);
        // A declined proposal empties the name and so leaves by the same exit as a blank text: the
        // old name stays.
        if (unique != name)
            name = (confirm && confirm(unique)) ? unique : QString();
    }
    if (name.isEmpty() || name == oldName)
        return oldName;
    // Names that differ by more than case must pass the project's check, and so must a proposal
    // the user accepted. "Hall" to "hall" goes straight to the rename.
    if (name.compare(oldName, Qt::CaseInsensitive) != 0 && !project->isValidNewZoneName(name))
        return oldName;
    const bool renamed = project->renameZoneFromNameToName(oldName, name);
    if (changed)
        *changed = renamed;
    // The project may still refuse the rename; the old name is then returned and `changed` stays
    // false.
    return renamed ? name : oldName;
}

QString newSnapshotName(const ZonePtr& zone, const QDateTime& date)
{
    // The count alone is not enough once snapshots were deleted. If #1, #3 and #4 are left, the
    // search starts at 4, and if that name with the same date is taken it goes on to 5. `zone`
    // must not be null.
    quint64 number = quint64(zone->snapshots().size()) + 1;
    QString name = nameForSurveyWithNumberAndDate(number, date);
    while (zone->snapshotWithName(name))
        name = nameForSurveyWithNumberAndDate(++number, date);
    return name;
}

std::shared_ptr<BriskenSurveyZoneSnapshot> addSnapshot(const ProjectPtr& project, const ZonePtr& zone, const QDateTime& date)
{
    if (!project || !zone)
        return nullptr;
    project->setTimeModified(date);
    std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot;
    // The type matters later: heatmapDecision() offers to align levels only for a
    // BriskenPredictiveSnapshot.
    if (project->isPredictiveProject())
        snapshot = BriskenPredictiveSnapshot::create();
    else
        snapshot = BriskenSurveyZoneSnapshot::create();
    // Named before it is added, so that the new snapshot is not counted in its own number.
    snapshot->setName(newSnapshotName(zone, date));
    zone->addSnapshot(snapshot);
    return snapshot;
}

void detachLevel(const ProjectPtr& project, const ZonePtr& level)
{
    const BuildingPtr free = project ? freeZonesBuilding(project) : nullptr;
    // A level that is already a free zone is left alone and keeps its place in the list.
    if (free && level && level->parentBuilding() != free)
        free->addZone(level);
}

bool moveLevel(const ZonePtr& level, int steps)
{
    const BuildingPtr building = level ? level->parentBuilding() : nullptr;
    if (!building || building->isFreeZones())
        return false;
    const qint64 index = levelsOf(building).indexOf(level);
    // Positive steps go up, as the bottom level has index 0. The sum is signed so that a move
    // below the bottom shows as negative before the cast to quint64. With three levels, index 0
    // and -1 step gives -1, and index 2 and +1 gives 3; both are refused, as are zero steps.
    const qint64 target = index + steps;
    if (index < 0 || target < 0 || target >= levelsOf(building).size() || target == index)
        return false;
    building->insertZoneAtIndex(level, quint64(target));
    return true;
}

bool addZonesToBuilding(const BuildingPtr& building, const QList<ZonePtr>& zones)
{
    if (!building)
        return false;
    bool moved = false;
    for (const auto& zone : zones) {
        // Zones already in the building keep their position and do not count as moved.
        if (!zone || zone->parentBuilding() == building)
            continue;
        building->addZone(zone);
        moved = true;
    }
    return moved;
}

HeatmapDecision heatmapDecision(const ZonePtr& zone, const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot)
{
    // The default decision is CannotCalculate without a level.
    if (!snapshot)
        return {};
    // Being able to calculate comes first, so levels that are not aligned do not hold back a
    // snapshot that is ready.
    if (snapshot->canCalculate())
        return { HeatmapStep::Build, nullptr };
    const BuildingPtr building = zone ? zone->parentBuilding() : nullptr;
    if (dynamic_cast<BriskenPredictiveSnapshot*>(snapshot.get()) && building && !building->isFreeZones()) {
        // Read through the accessor: the bottom level is aligned by its position alone.
        for (const auto& level : levelsOf(building)) {
            // Levels run from the bottom up, so the first one found is the lowest that needs
            // aligning. The caller gets one level at a time and has to ask again after aligning
            // it.
            if (!level->isAligned())
                return { HeatmapStep::AlignLevel, level };
        }
    }
    // Reached by snapshots that are not predictive, by zones outside a real building, and when
    // every level is aligned but the snapshot still cannot calculate.
    return { HeatmapStep::CannotCalculate, nullptr };
}

}
