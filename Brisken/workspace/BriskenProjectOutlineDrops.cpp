/*
 * Turns dragged outline rows into a change of the project's buildings and zones. Rows become items
 * in itemsForRows, cross the drag as ids, and are judged by decide, whose Decision perform then
 * carries out. decide changes nothing, so it can run for each proposed position; its indexes fit
 * the lists of that moment, so the project must not change before perform. The arithmetic rests on
 * two layouts: the project's first building holds the free zones, and a real building's zone list
 * runs from the lowest level up while the outline shows the top level first.
 */
#include "BriskenProjectOutlineDrops.h"

#include "BriskenProjectOutlineModel.h"

#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "storage/BriskenSurveyProjectData.h"
#include "support/BriskenLocalDrag.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QMimeData>

#include <algorithm>

namespace BriskenProjectOutlineDrops {

namespace {

using Kind = BriskenProjectOutlineModel::RowKind;
using ZoneList = BriskenSurveyBuilding::ZoneList;

ZoneList dropLevelsOf(const BuildingPtr& building)
{
    return building ? building->zones().value_or(ZoneList()) : ZoneList();
}

// The dragged items as free zones, each once; none when any item is something else.
std::optional<QList<ZonePtr>> dropFreeZonesOf(const QList<Item>& items, const BuildingPtr& freeZones)
{
    QList<ZonePtr> zones;
    for (const Item& item : items) {
        if (!item.zone || item.zone->parentBuilding() != freeZones)
            return std::nullopt;
        if (!zones.contains(item.zone))
            zones << item.zone;
    }
    return zones;
}

// The decision comes in by value with item, childIndex and expand already set by the caller; those
// are kept and only the outcome is filled in.
Decision dropAccepted(Decision decision, Effect effect, QList<ZonePtr> zones, BuildingPtr building, int index)
{
    decision.accepted = true;
    decision.effect = effect;
    decision.zones = std::move(zones);
    decision.building = std::move(building);
    decision.index = index;
    return decision;
}

// A zone dropped on the line at child 2k of real building `target` (n levels): the line lies
// under level n - k and over level n - k - 1; the zone lands between them.
Decision dropBetweenLevels(Decision decision, const ZonePtr& zone, const BuildingPtr& target, int childIndex)
{
    const ZoneList levels = dropLevelsOf(target);
    const int n = int(levels.size());
    const int k = std::clamp(childIndex / 2, 0, n);
    // With levels A, B, C from the bottom up (n = 3), child index 2 gives k = 1 and upper = 2, the
    // line under C and over B. Larger indexes clamp to k = 3 and upper = 0, under the lowest
    // level.
    const int upper = n - k;
    const int own = zone->parentBuilding() == target ? int(levels.indexOf(zone)) : -1;
    // The lines directly over and under the zone itself would leave it where it is.
    if (own >= 0 && (own == upper || own == upper - 1))
        return decision;
    decision.childIndex = 2 * k;
    if (own < 0)
        decision.expand = target;
    // Taking the zone out shifts the levels above it down by one: moving A (own = 0) to upper = 2
    // gives index 1, and the order becomes B, A, C.
    return dropAccepted(decision, Effect::InsertZone, { zone }, target, own >= 0 && own < upper ? upper - 1 : upper);
}

// The free zones' row, or a line among its zone rows (child 0 is the frame's top row).
Decision dropOnFreeZones(Decision decision, const ZonePtr& zone, const BuildingPtr& freeZones, int childIndex)
{
    const ZoneList zones = dropLevelsOf(freeZones);
    const int count = int(zones.size());
    if (zone->parentBuilding() != freeZones) {
        decision.expand = freeZones;
        // Child 1 is the first zone, hence the minus one; a drop on the row itself appends.
        const int at = childIndex < 0 ? count : std::clamp(childIndex - 1, 0, count);
        return dropAccepted(decision, Effect::InsertZone, { zone }, freeZones, at);
    }
    if (childIndex < 0)
        return decision;
    const int line = std::clamp(childIndex - 1, 0, count);
    const int own = int(zones.indexOf(zone));
    if (line == own || line == own + 1)
        return decision;
    return dropAccepted(decision, Effect::InsertZone, { zone }, freeZones, own < line ? line - 1 : line);
}

}

QList<Item> itemsForRows(const BriskenProjectOutlineModel& model, const QModelIndexList& rows)
{
    if (rows.isEmpty())
        return {};
    const QModelIndex first = rows.first();
    const Kind kind = model.kindOf(first);
    const auto zone = model.zoneAt(first);
    const auto building = model.buildingAt(first);
    const bool freeZone = zone && building && building->isFreeZones();
    // Inside a real building the zone and slab rows stand for their level, so the other dragged
    // rows are left out here.
    if ((kind == Kind::Zone && !freeZone) || kind == Kind::Slab)
        return zone ? QList<Item> { Item { zone, nullptr } } : QList<Item>();
    const bool starts = (kind == Kind::Zone && freeZone) || kind == Kind::Level
                        || (kind == Kind::Building && building && !building->isFreeZones() && !building->name().isEmpty());
    if (!starts)
        return {};
    QList<Item> items;
    // The remaining rows may be of other kinds than the first. A level, its zone row and its slab
    // row give equal items, which the contains test folds into one.
    for (const QModelIndex& row : rows) {
        Item item;
        switch (model.kindOf(row)) {
        case Kind::Zone:
        case Kind::Level:
        case Kind::Slab: item.zone = model.zoneAt(row); break;
        case Kind::Building: item.building = model.buildingAt(row); break;
        default: continue;
        }
        if ((item.zone || item.building) && !items.contains(item))
            items << item;
    }
    return items;
}

QMimeData* mimeData(const QList<Item>& items)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The layout is a 32-bit count, then a bool and a 64-bit id per item. itemsFromMimeData reads
    // the same types in the same order, so both must change together. The id is the object's
    // address, which means something only inside this process.
    out << qint32(items.size());
    for (const Item& item : items)
        out << bool(item.building) << quint64(item.building ? quintptr(item.building.get()) : quintptr(item.zone.get()));
    return BriskenLocalDrag::mimeData(QString::fromLatin1(kMimeType), bytes);
}

std::optional<QList<Item>> itemsFromMimeData(const QMimeData* data, const std::shared_ptr<BriskenSurveyProjectData>& project)
{
    auto bytes = BriskenLocalDrag::payload(data, QString::fromLatin1(kMimeType));
    if (!bytes || !project)
        return std::nullopt;
    QDataStream in(&*bytes, QIODevice::ReadOnly);
    qint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count <= 0)
        return std::nullopt;
    const auto buildings = project->buildings();
    const auto zones = project->allZones();
    QList<Item> items;
    for (qint32 i = 0; i < count; ++i) {
        bool isBuilding = false;
        quint64 id = 0;
        in >> isBuilding >> id;
        // A count larger than the data ends here at the first short read, and one bad entry voids
        // the whole drop.
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        // The id is only compared with the open project's objects, never followed.
        Item item;
        if (isBuilding) {
            const auto found = std::find_if(buildings.begin(), buildings.end(), [id](const BuildingPtr& b) { return quint64(quintptr(b.get())) == id; });
            if (found == buildings.end())
                return std::nullopt;
            item.building = *found;
        } else {
            const auto found = std::find_if(zones.begin(), zones.end(), [id](const ZonePtr& z) { return quint64(quintptr(z.get())) == id; });
            if (found == zones.end())
                return std::nullopt;
            item.zone = *found;
        }
        items << item;
    }
    return items;
}

Decision decide(const BriskenProjectOutlineModel& model, const QList<Item>& items, const QModelIndex& proposed, int childIndex)
{
    // The starting point of the branches below: it keeps the proposed position, and accepted stays
    // false unless dropAccepted sets it.
    Decision refused;
    refused.item = proposed;
    refused.childIndex = childIndex;
    const auto project = model.project();
    if (!project || items.isEmpty() || project->buildings().isEmpty())
        return refused;
    const auto buildings = project->buildings();
    const BuildingPtr freeZones = buildings.first();
    const Kind kind = proposed.isValid() ? model.kindOf(proposed) : Kind::RootSpacer;

    // Several free zones go onto a real building together.
    if (const auto several = dropFreeZonesOf(items, freeZones); several && several->size() >= 2) {
        const auto target = model.buildingAt(proposed);
        if (childIndex != -1 || kind != Kind::Building || !target || target->isFreeZones())
            return refused;
        Decision decision = dropAccepted(refused, Effect::AddZones, *several, target, 0);
        decision.expand = target;
        return decision;
    }

    const Item& first = items.first();
    if (first.building) {
        const BuildingPtr& moved = first.building;
        const int from = int(buildings.indexOf(moved));
        // from is 0 for the free zones and -1 for a building that is not in the project; neither
        // may move.
        if (from < 1 || moved->name().isEmpty() || proposed.isValid() || childIndex < 0)
            return refused;
        // The number of building triples above the line.
        const int slot = (childIndex + 1) / 3;
        // Building `from` has from - 1 triples above it, so the slots from - 1 and from are the
        // lines around itself. A slot equal to the list's size would lie below the free zones'
        // triple.
        if (from == slot || from == slot + 1 || slot >= int(buildings.size()))
            return refused;
        Decision decision = refused;
        decision.item = QModelIndex();
        decision.childIndex = 3 * slot;
        // With free zones, A, B and C, dropping A (from = 1) at child index 5 gives slot 2 and
        // index 2, between B and C. Dropping C (from = 3) at child index 0 gives slot 0 and index
        // 1, ahead of A.
        return dropAccepted(decision, Effect::MoveBuilding, {}, moved, from > slot ? slot + 1 : slot);
    }

    // From here on only the first item counts, and its zone must belong to a building of the open
    // project.
    const ZonePtr zone = first.zone;
    const BuildingPtr own = zone ? zone->parentBuilding() : nullptr;
    if (!zone || !own || !buildings.contains(own))
        return refused;

    // One building: a flat list of free zones, reordered between its rows.
    if (buildings.size() < 2) {
        if (proposed.isValid())
            return refused;
        // The rows sit directly under the root here, without a frame row, so child indexes equal
        // list indexes.
        const ZoneList zones = dropLevelsOf(freeZones);
        const int at = int(zones.indexOf(zone));
        if (at < 0)
            return refused;
        // The index is the one after removal, so the last place is size - 1.
        if (childIndex < 0)
            return dropAccepted(refused, Effect::InsertZone, { zone }, freeZones, int(zones.size()) - 1);
        if (childIndex == at || childIndex == at + 1)
            return refused;
        return dropAccepted(refused, Effect::InsertZone, { zone }, freeZones, at < childIndex ? childIndex - 1 : childIndex);
    }

    // The background: a level leaves its building for the free zones.
    if (!proposed.isValid()) {
        if (childIndex != -1 || own->isFreeZones())
            return refused;
        Decision decision = dropAccepted(refused, Effect::AddZones, { zone }, freeZones, 0);
        decision.expand = freeZones;
        return decision;
    }

    switch (kind) {
    case Kind::Building: {
        const auto target = model.buildingAt(proposed);
        if (!target)
            return refused;
        if (target->isFreeZones())
            return dropOnFreeZones(refused, zone, target, childIndex);
        if (childIndex < 0) {
            if (target == own)
                return refused;
            Decision decision = dropAccepted(refused, Effect::AddZones, { zone }, target, 0);
            decision.expand = target;
            return decision;
        }
        // Odd children are level rows; even ones, after the frame top at 0, are the align rows
        // between them.
        if (childIndex % 2 == 1) {
            // Just over a level's header: the line under that level is meant.
            if (target == own)
                return refused;
            return dropBetweenLevels(refused, zone, target, childIndex + 1);
        }
        return dropBetweenLevels(refused, zone, target, childIndex);
    }
    case Kind::Level: {
        const auto level = model.zoneAt(proposed);
        const auto target = level ? level->parentBuilding() : nullptr;
        if (!target)
            return refused;
        const ZoneList levels = dropLevelsOf(target);
        const int n = int(levels.size());
        // With n = 3 and the middle level l = 1, the line is 2 above it or 4 below it. Child 0 is
        // the zone row and child 1 the slab, so -1, 0 and 1 mean above.
        const int l = int(levels.indexOf(level));
        // Over the slab: the line over the level; under it: the line under the level.
        const int line = childIndex < 2 ? 2 * (n - l - 1) : 2 * (n - l);
        Decision retargeted = refused;
        // dropBetweenLevels counts in children of the building row, so the position moves from the
        // level to its building.
        retargeted.item = model.indexForBuilding(target);
        retargeted.childIndex = line;
        return dropBetweenLevels(retargeted, zone, target, line);
    }
    case Kind::RootSpacer:
    case Kind::AddLevel: {
        // Root row 0 is the space over the first building and takes no drop.
        if (proposed.parent().isValid() || proposed.row() == 0)
            return refused;
        const auto target = model.buildingAt(proposed);
        if (!target)
            return refused;
        Decision retargeted = refused;
        retargeted.item = model.indexForBuilding(target);
        retargeted.childIndex = model.rowCount(retargeted.item);
        const ZoneList zones = dropLevelsOf(target);
        if (target->isFreeZones()) {
            // The end of the free zones; the last one is there already.
            if (own == target && !zones.isEmpty() && zones.last() == zone)
                return refused;
            retargeted.expand = own == target ? nullptr : target;
            return dropAccepted(retargeted, Effect::AddZones, { zone }, target, 0);
        }
        // List index 0 is the lowest level, so a zone already there has nowhere lower to go.
        if (own == target && !zones.isEmpty() && zones.first() == zone)
            return refused;
        retargeted.expand = own == target ? nullptr : target;
        return dropAccepted(retargeted, Effect::InsertZone, { zone }, target, 0);
    }
    default: return refused;
    }
}

bool perform(const std::shared_ptr<BriskenSurveyProjectData>& project, const Decision& decision)
{
    if (!project || !decision.accepted || !decision.building)
        return false;
    switch (decision.effect) {
    case Effect::AddZones:
        // Order matters: on a real building each added zone becomes the new top level, so the last
        // one ends up highest.
        for (const auto& zone : decision.zones)
            decision.building->addZone(zone);
        return !decision.zones.isEmpty();
    case Effect::InsertZone: {
        if (decision.zones.isEmpty())
            return false;
        const ZonePtr& zone = decision.zones.first();
        // A zone that becomes a level gets its slab the way a new level does.
        if (!decision.building->isFreeZones() && !zone->floor())
            decision.building->addZone(zone);
        // A zone just added above is already in this building, and this call moves it to its
        // place.
        decision.building->insertZoneAtIndex(zone, quint64(std::max(0, decision.index)));
        return true;
    }
    case Effect::MoveBuilding: {
        auto list = project->buildings();
        const qsizetype from = list.indexOf(decision.building);
        if (from < 1)
            return false;
        list.removeAt(from);
        // The lower bound of 1 keeps the free zones first, which decide and the outline model rely
        // on. The size is read after the removal, so the upper bound is the end of the shortened
        // list.
        list.insert(std::clamp<qsizetype>(decision.index, 1, list.size()), decision.building);
        project->setBuildings(list);
        project->setTimeModified(QDateTime::currentDateTime());
        return true;
    }
    case Effect::None: break;
    }
    return false;
}

}
