/*
 * Joins several projects into a new one. The constructor sorts the sources' zones into a group per
 * building and one group for all free zones; the setters change ticks or folding and recompute
 * every new name through generateNewNames; mergedProject builds the result from those names.
 * Inside a group, zones sit in lists under a key of name and map GUID, which is how identical ones
 * are found and folded. mergedProject renames and hands over the sources' own buildings and zones,
 * not copies, so the sources are altered once it has run.
 */
#include "ORProjectMerge.h"

#include "BriskenLocalization.h"
#include "BriskenNames.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"

#include <QPainter>

#include <cmath>

namespace {

// "N", else "N (2)", "N (3)", ... against the names used so far (ignoring case).
QString uniqueAgainst(const QString& name, const QStringList& used)
{
    if (!isNameUsed(name, used, true))
        return name;
    for (qint64 n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
        if (!isNameUsed(candidate, used, true))
            return candidate;
    }
}

QString validZoneName(QString name)
{
    for (QChar& c : name)
        if (QStringView(u"/\\?*|\"<>:\r\n").contains(c))
            c = QLatin1Char('-');
    // Only a blank name gets the default; any other keeps its outer spaces.
    return name.trimmed().isEmpty() ? localized("DEFAULT_ZONE_NAME", "Zone") : name;
}

} // namespace

ORProjectMerge::ORProjectMerge(QList<BriskenSurveyProjectDataPtr> sources)
    : sources_(std::move(sources))
{
    // Collects free zones across all sources and is appended last, so zones in buildings get their
    // names before free ones do.
    BuildingItem free;
    for (const auto& source : sources_) {
        if (!source)
            continue;
        for (const auto& building : source->buildings()) {
            if (!building)
                continue;
            BuildingItem* group = &free;
            if (!building->isFreeZones()) {
                BuildingItem named;
                named.building = building;
                named.projectName = source->projectName();
                named.name = building->name().isNull() ? QStringLiteral("") : building->name();
                named.checked = true;
                items_.append(named);
                // Points into items_ and holds only until the next append, which may move the
                // elements; the next building sets it anew.
                group = &items_.last();
                hasBuildings_ = true;
            }
            for (const auto& zone : building->zones().value_or(BriskenSurveyBuilding::ZoneList())) {
                if (!zone)
                    continue;
                ZoneItem item;
                item.zone = zone;
                item.projectName = source->projectName();
                // Zones count as identical when both name and map GUID agree; with an empty GUID
                // the name alone decides.
                item.key = zone->name() + zone->mapGuid();
                // orderedKeys keeps the order in which the zones were met. The test has to come
                // before the [] below, which creates the entry.
                if (!group->zoneItems.contains(item.key))
                    group->orderedKeys.append(item.key);
                group->zoneItems[item.key].append(item);
                // Only free zones count as identical, since a ticked building is carried over
                // whole.
                if (group == &free && group->zoneItems[item.key].size() >= 2)
                    identical_ = true;
            }
        }
    }
    // Appended even when empty, so items_ has this group in every case.
    items_.append(free);
    fold_ = identical_;
    generateNewNames();
}

void ORProjectMerge::setFoldIdenticalZones(bool fold)
{
    fold_ = fold;
    generateNewNames();
}

void ORProjectMerge::setBuildingChecked(int building, bool checked)
{
    BuildingItem& group = items_[building];
    // The group of free zones never becomes ticked itself; only its zones take the tick.
    group.checked = checked && !group.isFreeZones();
    for (auto& list : group.zoneItems)
        for (ZoneItem& zone : list)
            zone.checked = checked;
    generateNewNames();
}

// The key and index must belong to an existing zone: [] would insert an empty list for an unknown
// key, and the index would then be out of range.
void ORProjectMerge::setZoneChecked(int building, const QString& key, int index, bool checked)
{
    items_[building].zoneItems[key][index].checked = checked;
    generateNewNames();
}

// Starts from nothing on each call, and unticked entries reserve no name. With two different zones
// called "Hall" the second becomes "Hall (2)"; untick the first and the second is "Hall" again.
// Zone names are unique across the whole result, not per building.
void ORProjectMerge::generateNewNames()
{
    QStringList buildingNames;
    QStringList zoneNames;
    QMap<QString, QString> namesByKey;
    QStringList foldedKeys;
    for (BuildingItem& group : items_) {
        if (!group.isFreeZones() && group.checked) {
            group.fixedName = uniqueAgainst(group.name, buildingNames);
            buildingNames << group.fixedName;
        }
        for (const QString& key : group.orderedKeys) {
            for (ZoneItem& item : group.zoneItems[key]) {
                if (!item.checked)
                    continue;
                // Three free "Hall" zones on one map all become "Hall" when folded, otherwise
                // "Hall", "Hall (2)" and "Hall (3)". If a building already holds a "Hall", the
                // first free one becomes "Hall (2)" and the folded ones follow it, because insert
                // below replaces the name stored for the key.
                if (fold_ && foldedKeys.contains(key)) {
                    item.fixedName = namesByKey.value(key, item.zone->name());
                    continue;
                }
                item.fixedName = uniqueAgainst(validZoneName(item.zone->name()), zoneNames);
                if (group.isFreeZones())
                    foldedKeys << key;
                namesByKey.insert(key, item.fixedName);
                zoneNames << item.fixedName;
            }
        }
    }
}

// A ticked building is enough, even one without zones.
bool ORProjectMerge::canMerge() const
{
    for (const BuildingItem& group : items_) {
        if (!group.isFreeZones() && group.checked)
            return true;
        for (const auto& list : group.zoneItems)
            for (const ZoneItem& zone : list)
                if (zone.checked)
                    return true;
    }
    return false;
}

BriskenSurveyProjectDataPtr ORProjectMerge::mergedProject(const QString& name)
{
    if (sources_.isEmpty() || !canMerge())
        return nullptr;
    // The first source alone decides which kind of project results.
    const bool planning = sources_.first() && sources_.first()->isPredictiveProject();
    BriskenSurveyProjectDataPtr result;
    if (planning)
        result = BriskenPredictiveProjectData::create();
    else
        result = BriskenSurveyProjectData::create();
    result->setProjectName(name);
    result->setTimeCreated(QDateTime::currentDateTimeUtc());

    for (const BuildingItem& group : items_) {
        if (!group.isFreeZones() && group.checked) {
            for (const auto& list : group.zoneItems)
                for (const ZoneItem& item : list)
                    item.zone->setName(item.fixedName);
            group.building->setName(group.fixedName);
            BriskenSurveyProjectData::BuildingList buildings = result->buildings();
            buildings.append(group.building);
            result->setBuildings(buildings);
            continue;
        }
        // Reached by free zones and by ticked zones of an unticked building; the latter leave
        // their building and are added singly.
        for (const QString& key : group.orderedKeys) {
            for (const ZoneItem& item : group.zoneItems.value(key)) {
                if (!item.checked)
                    continue;
                const BriskenSurveyZonePtr existing = result->zoneWithName(item.fixedName);
                // Folded zones share a name, so the first one added is found by it, and the GUID
                // confirms the map. Empty GUIDs never match here, so such zones go on to addZone
                // as zones of their own.
                if (fold_ && existing && !existing->mapGuid().isEmpty() && existing->mapGuid() == item.zone->mapGuid()) {
                    for (const auto& snapshot : item.zone->snapshots()) {
                        // Collected anew for each snapshot, because those just added take up names
                        // too.
                        QStringList used;
                        for (const auto& s : existing->snapshots())
                            used << s->name();
                        snapshot->setName(uniqueNameForNameWithNamesArrayStartWithMaxLen(snapshot->name(), used, false, true, 2, 0));
                        existing->addSnapshot(snapshot);
                    }
                    continue;
                }
                item.zone->setName(item.fixedName);
                // The zone must leave its building before the parent is cleared, as the parent is
                // what leads to that building.
                if (const auto parent = item.zone->parentBuilding())
                    parent->removeZone(item.zone);
                item.zone->setParentBuilding({});
                // The names were made unique and valid above; a refusal still must not lose the
                // zone, so it gets the next free name.
                for (int tries = 0; !result->addZone(item.zone) && tries < 3; ++tries)
                    item.zone->setName(uniqueAgainst(validZoneName(item.fixedName), result->zonesNames()));
            }
        }
    }
    return result;
}

QSize ORProjectMerge::previewSize(QSizeF map, QSize target)
{
    if (map.width() <= 0 || map.height() <= 0 || target.isEmpty())
        return target;
    // The smaller ratio makes the preview cover the target, with one side fitting and the other
    // running over. A 4000 x 3000 map for 100 x 100 gives r = min(40, 30) = 30 and a preview of
    // 133 x 100.
    const double r = std::min(map.width() / target.width(), map.height() / target.height());
    return QSize(int(std::lround(map.width() / r)), int(std::lround(map.height() / r)));
}

QImage ORProjectMerge::previewImageForZone(const BriskenSurveyZonePtr& zone, QSize target)
{
    const auto map = zone ? zone->mapImage() : nullptr;
    const QSize size = previewSize(map ? map->size() : QSizeF(), target);
    // An empty size would make a null image, which cannot be painted on, so one pixel stands in.
    QImage preview(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::white);
    if (!map)
        return preview;
    QPainter painter(&preview);
    map->drawInRect(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // Map pixels per preview pixel. With 4000 pixels shown in 133, r is about 30, so walls at 60
    // pixels per metre are drawn at about 2.
    const double r = map->size().width() / double(size.width());
    zone->drawWallsWithScale(painter, zone->mapToPixel().pixelsPerMetre() / r, true, 0.25);
    return preview;
}
