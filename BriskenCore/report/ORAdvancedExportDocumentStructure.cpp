/*
 * Derives the order, numbers and path items of a report from the lists given at construction.
 * Nothing derived is stored, so each call works its answer out again and follows the current names
 * and parents of the zones. Zones, buildings and snapshots are matched by pointer, except where
 * the ordered zone names are turned into exported zones. Numbers build on each other: a map's
 * string extends its snapshot's, which extends its zone's, and a zone's rests on the building
 * order. The static helpers can prepare the zone and building lists before an object is
 * constructed.
 */
#include "ORAdvancedExportDocumentStructure.h"

#include "BriskenLocalization.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"

namespace {

// Compares addresses, so two different zones with the same name both stay in a list. The scan is
// linear, and the order-building methods call it once per candidate.
template <class T>
bool containsPointer(const QList<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item)
{
    for (const auto& entry : list) {
        if (entry.get() == item.get())
            return true;
    }
    return false;
}

template <class T>
quint64 oneBasedIndex(const QList<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).get() == item.get())
            return static_cast<quint64>(i) + 1;
    }
    return ORAdvancedExportDocumentStructure::kNotFound;
}

}

// The lists hold shared pointers, so the objects in them stay alive as long as this one does.
// Entries of exportedZones must not be null, because later lookups dereference them unchecked.
ORAdvancedExportDocumentStructure::ORAdvancedExportDocumentStructure(const QString& projectName,
                                                                     const QStringList& orderedZones,
                                                                     const QList<ZonePtr>& exportedZones,
                                                                     const QList<BuildingPtr>& buildings,
                                                                     const QList<SnapshotPtr>& exportedSnapshots)
    : projectName_(projectName.isNull() ? QStringLiteral("") : projectName)
    , orderedZones_(orderedZones)
    , exportedZones_(exportedZones)
    , buildings_(buildings)
    , exportedSnapshots_(exportedSnapshots)
{
}

QList<ORAdvancedExportDocumentStructure::ZonePtr>
ORAdvancedExportDocumentStructure::exportedZonesForSnapshots(const QList<SnapshotPtr>& snapshots)
{
    QList<ZonePtr> zones;
    for (const SnapshotPtr& snapshot : snapshots) {
        // A null snapshot, or one without a parent zone, adds nothing, so the result holds no null
        // zones.
        ZonePtr zone = snapshot ? snapshot->parentZone() : nullptr;
        if (zone && !containsPointer(zones, zone))
            zones.append(zone);
    }
    return zones;
}

QList<ORAdvancedExportDocumentStructure::BuildingPtr>
ORAdvancedExportDocumentStructure::buildingsForZones(const QList<ZonePtr>& zones)
{
    QList<BuildingPtr> buildings;
    for (const ZonePtr& zone : zones) {
        // Zones must be non-null here, which the result of exportedZonesForSnapshots satisfies.
        BuildingPtr building = zone->parentBuilding();
        if (building && !containsPointer(buildings, building))
            buildings.append(building);
    }
    return buildings;
}

QString ORAdvancedExportDocumentStructure::otherAreasTitle()
{
    return localizedString(QStringLiteral("Report_OtherZones"), QStringLiteral("Other Areas"));
}

// A null zone, a zone without a building and a zone in the free-zones building all count as
// outside.
bool ORAdvancedExportDocumentStructure::isOutsideBuildings(const ZonePtr& zone)
{
    const BuildingPtr building = zone ? zone->parentBuilding() : nullptr;
    return !building || building->isFreeZones();
}

bool ORAdvancedExportDocumentStructure::shouldPresentZoneAsLevel(const ZonePtr& zone) const
{
    // With no buildings given, every zone takes a flat number, even one that has a parent
    // building.
    return !buildings_.isEmpty() && zone && !isOutsideBuildings(zone);
}

// The first match wins: when two exported zones share a name, the later one is not found here and
// reaches the ordered lists only through their second pass over exportedZones_.
ORAdvancedExportDocumentStructure::ZonePtr ORAdvancedExportDocumentStructure::exportedZoneWithName(const QString& name) const
{
    for (const ZonePtr& zone : exportedZones_) {
        if (zone->name() == name)
            return zone;
    }
    return nullptr;
}

QList<ORAdvancedExportDocumentStructure::ZonePtr>
ORAdvancedExportDocumentStructure::orderedZonesForBuilding(const BuildingPtr& building) const
{
    QList<ZonePtr> result;
    if (!building)
        return result;
    // Names come first, then the leftovers: with names B, A and exported zones A, B, C of this
    // building, the result is B, A, C. Names that match no exported zone are skipped.
    for (const QString& name : orderedZones_) {
        ZonePtr zone = exportedZoneWithName(name);
        if (zone && zone->parentBuilding().get() == building.get() && !containsPointer(result, zone))
            result.append(zone);
    }
    for (const ZonePtr& zone : exportedZones_) {
        if (zone->parentBuilding().get() == building.get() && !containsPointer(result, zone))
            result.append(zone);
    }
    return result;
}

QList<ORAdvancedExportDocumentStructure::BuildingPtr> ORAdvancedExportDocumentStructure::orderedBuildings() const
{
    QList<BuildingPtr> result;
    for (const BuildingPtr& building : buildings_) {
        if (!building || building->isFreeZones() || containsPointer(result, building))
            continue;
        // Dropping a building without exported zones keeps the numbers free of gaps: if the second
        // of three has none, the third becomes number 2.
        if (!orderedZonesForBuilding(building).isEmpty())
            result.append(building);
    }
    return result;
}

QList<ORAdvancedExportDocumentStructure::ZonePtr> ORAdvancedExportDocumentStructure::orderedOtherZones() const
{
    QList<ZonePtr> result;
    for (const QString& name : orderedZones_) {
        ZonePtr zone = exportedZoneWithName(name);
        if (zone && isOutsideBuildings(zone) && !containsPointer(result, zone))
            result.append(zone);
    }
    for (const ZonePtr& zone : exportedZones_) {
        if (isOutsideBuildings(zone) && !containsPointer(result, zone))
            result.append(zone);
    }
    return result;
}

QList<ORAdvancedExportDocumentStructure::ZonePtr> ORAdvancedExportDocumentStructure::orderedExportedZones() const
{
    QList<ZonePtr> result;
    // A zone inside a building appears only if that building is in buildings_; the list made by
    // buildingsForZones from the same zones ensures this.
    for (const BuildingPtr& building : orderedBuildings())
        result.append(orderedZonesForBuilding(building));
    result.append(orderedOtherZones());
    return result;
}

quint64 ORAdvancedExportDocumentStructure::buildingNumberForBuilding(const BuildingPtr& building) const
{
    if (!building)
        return kNotFound;
    return oneBasedIndex(orderedBuildings(), building);
}

// Gives kNotFound for a zone of the free-zones building, since orderedBuildings leaves that
// building out.
quint64 ORAdvancedExportDocumentStructure::buildingNumberForZone(const ZonePtr& zone) const
{
    return zone ? buildingNumberForBuilding(zone->parentBuilding()) : kNotFound;
}

quint64 ORAdvancedExportDocumentStructure::levelNumberForZone(const ZonePtr& zone) const
{
    const BuildingPtr building = zone ? zone->parentBuilding() : nullptr;
    if (!building)
        return kNotFound;
    // Counts in the building's own zone order, not that of orderedZones_, so exporting only the
    // third zone still gives 3. A building without a zone list gives kNotFound.
    return oneBasedIndex(building->zones().value_or(QList<ZonePtr>()), zone);
}

// Counts zones inside buildings too. With names A, X, B and only A and B exported, X is skipped
// and B gets 2. A zone that the names don't reach gets its place in exportedZones_ instead.
quint64 ORAdvancedExportDocumentStructure::flatNumberForZone(const ZonePtr& zone) const
{
    quint64 count = 0;
    QList<ZonePtr> met;
    for (const QString& name : orderedZones_) {
        ZonePtr exported = exportedZoneWithName(name);
        // A name listed twice must not advance the count twice.
        if (!exported || containsPointer(met, exported))
            continue;
        met.append(exported);
        ++count;
        if (exported.get() == zone.get())
            return count;
    }
    return oneBasedIndex(exportedZones_, zone);
}

// Counting restarts in each zone and skips snapshots that are not exported: of S1, S2, S3 with S1
// and S3 exported, S3 is number 2. The place among all exported snapshots is used only when the
// zone gives no answer.
quint64 ORAdvancedExportDocumentStructure::snapshotNumberForSnapshot(const SnapshotPtr& snapshot) const
{
    const ZonePtr zone = snapshot ? snapshot->parentZone() : nullptr;
    if (zone) {
        quint64 count = 0;
        for (const SnapshotPtr& candidate : zone->snapshots()) {
            if (!containsPointer(exportedSnapshots_, candidate))
                continue;
            ++count;
            if (candidate.get() == snapshot.get())
                return count;
        }
    }
    return oneBasedIndex(exportedSnapshots_, snapshot);
}

QString ORAdvancedExportDocumentStructure::numberStringForZone(const ZonePtr& zone) const
{
    if (shouldPresentZoneAsLevel(zone)) {
        const quint64 building = buildingNumberForZone(zone);
        const quint64 level = levelNumberForZone(zone);
        // Both parts must be known, or kNotFound would be printed as a huge number; otherwise the
        // flat number is used. The third level of the second building gives "2.3".
        if (building != kNotFound && level != kNotFound)
            return QStringLiteral("%1.%2").arg(building).arg(level);
    }
    return QString::number(flatNumberForZone(zone));
}

QString ORAdvancedExportDocumentStructure::numberStringForBuilding(const BuildingPtr& building) const
{
    const quint64 number = buildingNumberForBuilding(building);
    // A building without a number, such as the free-zones one, gets a null string.
    return number == kNotFound ? QString() : QString::number(number);
}

QString ORAdvancedExportDocumentStructure::numberStringForSnapshot(const SnapshotPtr& snapshot) const
{
    // Chaining arg works because the zone string holds only digits and dots, so it brings in no
    // new place marker. Zone "2.3" with its second snapshot gives "2.3.2".
    return QStringLiteral("%1.%2")
        .arg(numberStringForZone(snapshot ? snapshot->parentZone() : nullptr))
        .arg(snapshotNumberForSnapshot(snapshot));
}

QString ORAdvancedExportDocumentStructure::numberStringForVisualizationInSnapshot(const SnapshotPtr& snapshot,
                                                                                  quint64 visualizationNumber) const
{
    return QStringLiteral("%1.%2").arg(numberStringForSnapshot(snapshot)).arg(visualizationNumber);
}

QStringList ORAdvancedExportDocumentStructure::pagePathItemsForZone(const ZonePtr& zone, bool includeZone) const
{
    QStringList items{projectName_};
    // The parent building can be dereferenced because shouldPresentZoneAsLevel is true only for a
    // zone that has one. A zone outside buildings gets no middle item, not even the Other Areas
    // title.
    if (shouldPresentZoneAsLevel(zone))
        items.append(zone->parentBuilding()->name().isNull() ? QStringLiteral("") : zone->parentBuilding()->name());
    // A missing zone or name still adds an empty item, so the path's length does not depend on
    // names being set.
    if (includeZone)
        items.append(zone && !zone->name().isNull() ? zone->name() : QStringLiteral(""));
    return items;
}

QStringList ORAdvancedExportDocumentStructure::pagePathItemsForBuilding(const BuildingPtr& building) const
{
    if (!building || building->isFreeZones())
        return pagePathItemsForOtherAreas();
    return {projectName_, building->name().isNull() ? QStringLiteral("") : building->name()};
}

QStringList ORAdvancedExportDocumentStructure::pagePathItemsForOtherAreas() const
{
    return {projectName_, otherAreasTitle()};
}

QStringList ORAdvancedExportDocumentStructure::pagePathItemsForSnapshot(const SnapshotPtr& snapshot) const
{
    // The one-argument overload includes the zone, so the path has four items for a level and
    // three for a zone outside buildings.
    QStringList items = pagePathItemsForZone(snapshot ? snapshot->parentZone() : nullptr);
    items.append(snapshot && !snapshot->name().isNull() ? snapshot->name() : QStringLiteral(""));
    return items;
}

QStringList ORAdvancedExportDocumentStructure::pagePathItemsForVisualizationInSnapshot(const SnapshotPtr& snapshot,
                                                                                       const QString& caption) const
{
    QStringList items = pagePathItemsForSnapshot(snapshot);
    items.append(caption.isNull() ? QStringLiteral("") : caption);
    return items;
}
