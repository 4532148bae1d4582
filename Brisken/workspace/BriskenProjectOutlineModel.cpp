/*
 * Presents a project's buildings and zones as a one-column tree. reload flattens the project into
 * nodes_, a vector whose entries refer to each other by position, and data, flags and the index
 * lookups work from those nodes, so a change in the project's structure shows up only after
 * another reload. With two or more buildings each one takes three root rows, a spacer, the
 * building row and a bottom row, and the free zones come last although they are first in the
 * project. With a single building its zones are plain root rows. Renames leave through callbacks.
 */
#include "BriskenProjectOutlineModel.h"

#include "model/BriskenFloorOverlap.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "storage/BriskenSurveyProjectData.h"
#include "utilities/BriskenLocalization.h"

#include <QSize>

#include <algorithm>

BriskenProjectOutlineModel::BriskenProjectOutlineModel(QObject* parent)
    : BriskenNodeTableModel(parent)
{
}

void BriskenProjectOutlineModel::setProject(const std::shared_ptr<BriskenSurveyProjectData>& project)
{
    project_ = project;
    // Emptied before reload, which reads expanded_ when it picks the kind of each bottom row.
    expanded_.clear();
    reload();
}

bool BriskenProjectOutlineModel::hasManyBuildings() const
{
    // The free zones' building counts too, so two means at least one real building.
    return project_ && project_->buildings().size() >= 2;
}

std::shared_ptr<BriskenSurveyBuilding> BriskenProjectOutlineModel::rootBuilding(int rootRow) const
{
    if (!project_ || rootRow < 0)
        return nullptr;
    const auto buildings = project_->buildings();
    // For a project with free zones, A and B, rows 0 to 2 give A, 3 to 5 give B and 6 to 8 the
    // free zones. A row past these gives null, which is what ends the loop in reload.
    const qsizetype at = rootRow / 3 + 1;
    if (at < buildings.size())
        return buildings[at];
    // The free-zones building's triple comes after the real ones, and only while it has zones.
    if (at == buildings.size() && !buildings.isEmpty() && !buildings.first()->zones().value_or(BriskenSurveyBuilding::ZoneList()).isEmpty())
        return buildings.first();
    return nullptr;
}

int BriskenProjectOutlineModel::bottomRowOfBuilding(const std::shared_ptr<BriskenSurveyBuilding>& building) const
{
    if (!project_ || !building)
        return -1;
    const auto buildings = project_->buildings();
    const qsizetype at = buildings.indexOf(building);
    if (at < 0)
        return -1;
    // The inverse of rootBuilding for the last row of a triple: with free zones, A and B, A gives
    // 2, B gives 5 and the free zones, counted as last, 8. That last row does not exist while
    // there are no free zones, so the caller checks the range.
    const qsizetype i = at == 0 ? buildings.size() : at;
    return int(3 * i - 1);
}

bool BriskenProjectOutlineModel::isBuildingExpanded(const std::shared_ptr<BriskenSurveyBuilding>& building) const
{
    // Entries of deleted buildings lock to null and would match a null argument, so callers test
    // the building first.
    return std::any_of(expanded_.begin(), expanded_.end(), [&building](const auto& weak) { return weak.lock() == building; });
}

bool BriskenProjectOutlineModel::shouldShowAddLevel(int rootRow) const
{
    // Only the bottom row of a real building can turn into the button, and only in a predictive
    // project while that building is open.
    if (rootPosition(rootRow) != 2 || !project_ || !project_->isPredictiveProject())
        return false;
    const auto building = rootBuilding(rootRow);
    return building && !building->isFreeZones() && isBuildingExpanded(building);
}

void BriskenProjectOutlineModel::setBuildingExpanded(const std::shared_ptr<BriskenSurveyBuilding>& building, bool expanded)
{
    if (!building || isBuildingExpanded(building) == expanded)
        return;
    // Entries of deleted buildings are dropped on the way. The list has to be up to date before
    // shouldShowAddLevel reads it below.
    std::erase_if(expanded_, [&building](const auto& weak) { return weak.expired() || weak.lock() == building; });
    if (expanded)
        expanded_.push_back(building);
    // The bottom row changes kind and height in place; the tree keeps its shape.
    const int bottom = bottomRowOfBuilding(building);
    if (bottom >= 0 && bottom < int(rootChildren_.size())) {
        Node& node = nodes_[rootChildren_[bottom]];
        node.kind = shouldShowAddLevel(bottom) ? RowKind::AddLevel : RowKind::RootSpacer;
        const QModelIndex at = indexOfNode(rootChildren_[bottom]);
        emit dataChanged(at, at);
    }
}

int BriskenProjectOutlineModel::add(Node node)
{
    // siblings may refer into nodes_, and push_back on nodes_ can move its storage, so the child
    // is entered there before the node is stored. A parent must be added before its children.
    std::vector<int>& siblings = node.parent < 0 ? rootChildren_ : nodes_[node.parent].children;
    node.row = int(siblings.size());
    const int at = int(nodes_.size());
    siblings.push_back(at);
    nodes_.push_back(std::move(node));
    return at;
}

void BriskenProjectOutlineModel::reload()
{
    beginResetModel();
    nodes_.clear();
    rootChildren_.clear();
    if (project_) {
        const auto buildings = project_->buildings();
        if (buildings.size() < 2) {
            if (!buildings.isEmpty()) {
                for (const auto& zone : buildings.first()->zones().value_or(BriskenSurveyBuilding::ZoneList()))
                    add(Node { RowKind::Zone, -1, 0, -1, buildings.first(), zone, {} });
            }
        } else {
            for (int rootRow = 0;; ++rootRow) {
                const auto building = rootBuilding(rootRow);
                if (!building)
                    break;
                const int position = rootPosition(rootRow);
                if (position != 1) {
                    const RowKind kind = shouldShowAddLevel(rootRow) ? RowKind::AddLevel : RowKind::RootSpacer;
                    add(Node { kind, -1, 0, rootRow, building, nullptr, {} });
                    continue;
                }
                const int buildingNode = add(Node { RowKind::Building, -1, 0, rootRow, building, nullptr, {} });
                // Takes child 0 in each building; BriskenProjectOutlineDrops counts on it when it
                // turns child indexes into levels.
                add(Node { RowKind::BuildingFrameTop, buildingNode, 0, -1, building, nullptr, {} });
                const auto zones = building->zones().value_or(BriskenSurveyBuilding::ZoneList());
                if (building->isFreeZones()) {
                    for (const auto& zone : zones)
                        add(Node { RowKind::Zone, buildingNode, 0, -1, building, zone, {} });
                    continue;
                }
                // Top level first; between two levels, the align row carries the upper one.
                for (qsizetype k = 1; k < 2 * zones.size(); ++k) {
                    // k equals the child index, odd for levels and even for align rows. With three
                    // zones k = 1 and 2 both give zones[2], 3 and 4 give zones[1], and 5 gives
                    // zones[0], so no align row follows the lowest level.
                    const auto& level = zones[zones.size() - 1 - (k - 1) / 2];
                    if (k % 2 == 0) {
                        add(Node { RowKind::AlignButton, buildingNode, 0, -1, building, level, {} });
                        continue;
                    }
                    const int levelNode = add(Node { RowKind::Level, buildingNode, 0, -1, building, level, {} });
                    // The zone row comes first under its level: selectionForProposal takes the
                    // front child, and the drop rules treat child 1 as the slab.
                    add(Node { RowKind::Zone, levelNode, 0, -1, building, level, {} });
                    if (!building->name().isEmpty())
                        add(Node { RowKind::Slab, levelNode, 0, -1, building, level, {} });
                }
            }
        }
    }
    endResetModel();
}

int BriskenProjectOutlineModel::columnCount(const QModelIndex&) const { return 1; }

bool BriskenProjectOutlineModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return !rootChildren_.empty();
    const Node* node = nodeOf(parent);
    return node && !node->children.empty();
}

BriskenProjectOutlineModel::RowKind BriskenProjectOutlineModel::kindOf(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    // An index without a node reads as a spacer, a kind that starts no drag and takes no edit.
    return node ? node->kind : RowKind::RootSpacer;
}

std::shared_ptr<BriskenSurveyBuilding> BriskenProjectOutlineModel::buildingAt(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    return node ? node->building : nullptr;
}

std::shared_ptr<BriskenSurveyZone> BriskenProjectOutlineModel::zoneAt(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    return node ? node->zone : nullptr;
}

int BriskenProjectOutlineModel::rowHeight(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    if (!node)
        return 0;
    switch (node->kind) {
    case RowKind::BuildingFrameTop: return 5;
    case RowKind::Building: return 16;
    case RowKind::Zone:
    case RowKind::Level:
    case RowKind::Slab: return 32;
    case RowKind::AddLevel: return 52;
    // The space over the first building is twice as high as the other spacers.
    case RowKind::RootSpacer: return node->rootRow == 0 ? 20 : 10;
    case RowKind::AlignButton: return 10;
    }
    return 10;
}

quint64 BriskenProjectOutlineModel::alignIdFor(const std::shared_ptr<BriskenSurveyZone>& level) const
{
    // Entries are weak and keyed by level, not by row, so a level keeps its id across reloads. Ids
    // come from a running counter, so a deleted level's id does not pass to another.
    std::erase_if(alignIds_, [](const auto& entry) { return entry.first.expired(); });
    for (const auto& [weak, id] : alignIds_) {
        if (weak.lock() == level)
            return id;
    }
    alignIds_.emplace_back(level, nextAlignId_);
    return nextAlignId_++;
}

int BriskenProjectOutlineModel::frameFlags(const Node& node) const
{
    int flags = 0;
    const bool many = hasManyBuildings();
    // The flags are built up and then cut back, so the order counts: IsLevel starts on everything
    // but the building row and is taken off again for free zones, single-building lists, frame
    // tops, align rows, spacers and the button.
    if (node.kind != RowKind::Building)
        flags |= IsLevel;
    if (node.kind == RowKind::Level)
        flags |= IsFirstRowInLevel;
    const bool hasSlab = node.building && !node.building->name().isEmpty();
    // The level's frame closes at its slab. In a building without a name there is no slab row, and
    // the zone row under the level closes it instead.
    if (node.kind == RowKind::Slab || (node.kind == RowKind::Zone && node.parent >= 0 && nodes_[node.parent].kind == RowKind::Level && !hasSlab))
        flags |= IsLastRowInLevel;
    const bool inFreeZones = node.building && node.building->isFreeZones();
    if (inFreeZones || !many)
        flags &= ~IsLevel;
    if (many)
        flags |= IsBuilding;
    if (node.kind == RowKind::BuildingFrameTop || node.kind == RowKind::AlignButton)
        flags &= ~IsLevel;
    if (node.kind == RowKind::RootSpacer || node.kind == RowKind::AddLevel) {
        flags &= ~IsLevel;
        // The spacer above opens the building's frame; the bottom row, spacer or button, closes
        // it.
        if (rootPosition(node.rootRow) == 0)
            flags |= IsFirstRowInBuilding;
        if (rootPosition(node.rootRow) == 2)
            flags |= IsLastRowInBuilding;
    }
    return flags;
}

QVariant BriskenProjectOutlineModel::data(const QModelIndex& index, int role) const
{
    const Node* node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case KindRole: return int(node->kind);
    case FrameFlagsRole: return frameFlags(*node);
    case Qt::SizeHintRole: return QSize(-1, rowHeight(index));
    case AlignRowIdRole:
        return node->kind == RowKind::AlignButton ? QVariant(alignIdFor(node->zone)) : QVariant();
    case LevelIndexRole:
        return node->kind == RowKind::Level ? QVariant(qint64(node->zone->levelNumber())) : QVariant();
    case LevelCountRole:
        return node->kind == RowKind::Level ? QVariant(qint64(node->building->zones().value_or(BriskenSurveyBuilding::ZoneList()).size())) : QVariant();
    case AccessPointsRole: {
        if (node->kind != RowKind::Zone || !node->zone)
            return {};
        // A zone row whose active snapshot is not predictive gives an empty string, while other
        // rows give an invalid variant.
        auto* planning = dynamic_cast<BriskenPredictiveSnapshot*>(node->zone->activeSnapshot().get());
        if (!planning || !planning->isPredictive())
            return QString();
        // Qt does not fill in %@, so it is replaced by hand: 5 active access points give "5 AP(s)"
        // with the fallback text.
        return localizedString(QStringLiteral("Text_AccessPointCount_Mac"), QStringLiteral("%@ AP(s)"))
            .replace(QStringLiteral("%@"), QString::number(planning->activeAPsCount()));
    }
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (node->kind) {
        case RowKind::Zone: return node->zone->name();
        case RowKind::Level: return node->zone->levelTitle();
        case RowKind::Slab: return node->zone->floor() ? node->zone->floor()->name() : QString();
        case RowKind::Building:
            if (node->building->isFreeZones() || node->building->name().isEmpty())
                return localizedString(QStringLiteral("UNGROUPED_BUILDING_NAME"), QStringLiteral("Other zones"));
            return node->building->name();
        case RowKind::AddLevel: return localizedString(QStringLiteral("Button_AddLevel"), QStringLiteral("Add level"));
        default: return {};
        }
    case Qt::ToolTipRole:
        if (node->kind == RowKind::AddLevel)
            return localizedString(QStringLiteral("TOOLTIP_BUTTON_BUILDING_ADD_LEVEL"),
                                   localized("SIDEBAR_BUILDING_ADD_ZONE_TOOLTIP", "Add an existing zone or create a new one for this building"));
        if (node->kind == RowKind::AlignButton)
            return localizedString(QStringLiteral("ToolTip_Align_Levels"), QStringLiteral("Align floors with each other"));
        return {};
    default: return {};
    }
}

bool BriskenProjectOutlineModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const Node* node = nodeOf(index);
    // Nothing is written to the project here: the matching callback does the renaming, and an
    // unset one makes the edit fail. A zone is named to its callback by its present name, a slab
    // by its zone and a building by the object.
    if (!node || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    switch (node->kind) {
    case RowKind::Zone:
        if (!renameZone)
            return false;
        renameZone(node->zone->name(), text);
        break;
    case RowKind::Slab:
        if (!renameSlab)
            return false;
        renameSlab(node->zone, text);
        break;
    case RowKind::Building:
        if (!renameBuilding || node->building->isFreeZones())
            return false;
        renameBuilding(node->building, text);
        break;
    default: return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags BriskenProjectOutlineModel::flags(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    // Zones, levels and named buildings may be dragged; where they may land the outline decides.
    switch (node->kind) {
    case RowKind::Zone:
    case RowKind::Slab: return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    case RowKind::Building:
        // The free zones' row can be selected but neither renamed nor dragged, in line with
        // setData and itemsForRows.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable
               | (node->building->isFreeZones() ? Qt::NoItemFlags : Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    case RowKind::Level: return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    default: return Qt::ItemIsEnabled;
    }
}

QModelIndex BriskenProjectOutlineModel::indexForZoneName(const QString& name) const
{
    // Where several zones share a name the first in row order wins, which puts real buildings
    // ahead of the free zones.
    for (int i = 0; i < int(nodes_.size()); ++i) {
        if (nodes_[i].kind == RowKind::Zone && nodes_[i].zone->name() == name)
            return indexOfNode(i);
    }
    return {};
}

QModelIndex BriskenProjectOutlineModel::indexForBuilding(const std::shared_ptr<BriskenSurveyBuilding>& building) const
{
    for (int i = 0; i < int(nodes_.size()); ++i) {
        // The kind is tested as well, because spacers and child rows hold the same building. With
        // fewer than two buildings there is no such row and the index is invalid.
        if (nodes_[i].kind == RowKind::Building && nodes_[i].building == building)
            return indexOfNode(i);
    }
    return {};
}

QModelIndex BriskenProjectOutlineModel::indexForSlab(const std::shared_ptr<BriskenSurveyZone>& zone) const
{
    for (int i = 0; i < int(nodes_.size()); ++i) {
        if (nodes_[i].kind == RowKind::Slab && nodes_[i].zone == zone)
            return indexOfNode(i);
    }
    return {};
}

QModelIndex BriskenProjectOutlineModel::alignRowForLevel(const std::shared_ptr<BriskenSurveyZone>& level) const
{
    for (int i = 0; i < int(nodes_.size()); ++i) {
        // The row belongs to the upper of its two levels, so the lowest level gives an invalid
        // index.
        if (nodes_[i].kind == RowKind::AlignButton && nodes_[i].zone == level)
            return indexOfNode(i);
    }
    return {};
}

// Turns the rows a view wants to select into zone and slab rows. Each proposed row is mapped to
// one of these or dropped, duplicates fall out, and several stay together only when all are free
// zones. When nothing maps, current is returned, so a click on a spacer keeps the selection.
QModelIndexList BriskenProjectOutlineModel::selectionForProposal(const QModelIndexList& proposed, const QModelIndex& clicked,
                                                                 const QModelIndexList& current,
                                                                 const std::function<void(const QModelIndex&)>& expand) const
{
    if (proposed.isEmpty() && !clicked.isValid())
        return current;
    QModelIndexList mapped;
    for (const QModelIndex& index : proposed) {
        const Node* node = nodeOf(index);
        if (!node)
            continue;
        QModelIndex result;
        switch (node->kind) {
        case RowKind::Building:
            // node points into nodes_ and is used again below, so expand must not reload the
            // model; setBuildingExpanded fits, as it changes a node in place.
            if (expand)
                expand(index);
            // A real building is represented by the zone row of its top level, the free zones by
            // their first zone; the frame top at child 0 matches neither. A building without zones
            // gives no result.
            for (int child : node->children) {
                if (nodes_[child].kind == RowKind::Level) {
                    result = indexOfNode(nodes_[child].children.empty() ? -1 : nodes_[child].children.front());
                    break;
                }
                if (nodes_[child].kind == RowKind::Zone) {
                    result = indexOfNode(child);
                    break;
                }
            }
            break;
        case RowKind::Level:
            result = indexOfNode(node->children.empty() ? -1 : node->children.front());
            break;
        case RowKind::Zone:
        case RowKind::Slab: result = index; break;
        default: break;
        }
        // A level row and its zone row map to the same index, so picking both counts as one.
        if (result.isValid() && !mapped.contains(result))
            mapped << result;
    }
    if (mapped.isEmpty())
        return current;
    if (mapped.size() == 1)
        return mapped;
    const bool allFree = std::all_of(mapped.begin(), mapped.end(), [this](const QModelIndex& index) {
        const Node* node = nodeOf(index);
        return node->kind == RowKind::Zone && node->building && node->building->isFreeZones();
    });
    if (allFree)
        return mapped;
    // Of several rows the clicked one wins if it is among the mapped ones. A clicked level row is
    // not, since it became its zone row, so the first mapped row is taken.
    if (clicked.isValid() && mapped.contains(clicked))
        return { clicked };
    return { mapped.first() };
}
