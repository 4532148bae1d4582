#pragma once

#include <QList>
#include <QModelIndex>

#include <memory>
#include <optional>

class BriskenProjectOutlineModel;
class BriskenSurveyBuilding;
class BriskenSurveyProjectData;
class BriskenSurveyZone;
class QMimeData;

// Dragging rows of the project outline: free zones and levels between buildings and the free
// zones, levels within a building, and buildings among each other. The rules are plain functions
// of what is dragged and where it would land, so they are tested without a view.
namespace BriskenProjectOutlineDrops {

using ZonePtr = std::shared_ptr<BriskenSurveyZone>;
using BuildingPtr = std::shared_ptr<BriskenSurveyBuilding>;

// A dragged zone (free zone or level) or building.
struct Item {
    ZonePtr zone;
    BuildingPtr building;
    bool operator==(const Item&) const = default;
};

inline constexpr const char* kMimeType = "application/x-brisken-project-zones";

// What a drag of these rows carries: the first row decides. A free zone, a level or a named
// building carries every dragged row; a level's zone or slab row carries that level alone;
// anything else starts no drag (an empty list).
QList<Item> itemsForRows(const BriskenProjectOutlineModel& model, const QModelIndexList& rows);
// The drag's data: the objects are named by ids that only this process reads back, and only
// against the project it has open (none when any of them has left that project).
QMimeData* mimeData(const QList<Item>& items);
std::optional<QList<Item>> itemsFromMimeData(const QMimeData* data, const std::shared_ptr<BriskenSurveyProjectData>& project);

// What an accepted drop does to the project.
enum class Effect {
    None,
    // `zones` added in order to `building` as new top levels (or to the end of the free zones).
    AddZones,
    // `zones.first()` put at `index` of `building`'s zone list (the index after taking it out).
    InsertZone,
    // `building` moved to `index` of the project's buildings (the index after taking it out).
    MoveBuilding,
};

struct Decision {
    bool accepted = false;
    // Where the drop lands after the rules moved it: the row (invalid: the outline's root) and
    // the child index (-1: onto the row).
    QModelIndex item;
    int childIndex = -1;
    Effect effect = Effect::None;
    QList<ZonePtr> zones;
    BuildingPtr building;
    int index = 0;
    // The building to open after the drop.
    BuildingPtr expand;
};

// The decision for dropping `items` onto `proposed` (invalid: the root) at `childIndex` (-1: onto
// the row itself, else the line before that child).
Decision decide(const BriskenProjectOutlineModel& model, const QList<Item>& items, const QModelIndex& proposed, int childIndex);

// Carries out an accepted decision; false when there was nothing to do.
bool perform(const std::shared_ptr<BriskenSurveyProjectData>& project, const Decision& decision);

}
