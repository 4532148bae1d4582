/*
 * Presents zones, their groups and the networks in them as a tree with a names column and a values
 * column. setContent takes the zones and rebuildNodes flattens them into nodes_, whose entries
 * refer back into zones_ by position, so both must be replaced together inside a model reset.
 * Ticks and values are kept by BSSID rather than by row, which makes a network listed in several
 * places look the same in each. A tick set through setData is spread to the affected rows and then
 * written to the zone snapshots; renames, aliases and drops are passed on to callbacks.
 */
#include "BriskenNetworksOutlineModel.h"

#include "heatmapviews/ORBriskenPopupViewController.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "utilities/BriskenAliasStore.h"
#include "support/BriskenLocalDrag.h"
#include "utilities/BriskenLocalization.h"

#include <QApplication>
#include <QDataStream>
#include <QFont>
#include <QIODevice>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QSet>

#include <cmath>

const char* const BriskenNetworksOutlineModel::kDragMimeType = "application/x-brisken-network-bssids";

namespace {

const QString kZeroBSSID = QStringLiteral("00:00:00:00:00:00");

// A function rather than a constant, so the text is looked up at each use and not during static
// initialisation.
QString hiddenSsidText() { return localizedString(QStringLiteral("HIDDEN_NETWORK_SSID_STR"), QStringLiteral("[Hidden SSID]")); }

// Sums up the ticks of a group or zone. With three networks, none ticked gives Unchecked, two give
// PartiallyChecked and three give Checked. An empty list is Unchecked, because the zero test comes
// before the comparison with the size.
Qt::CheckState stateFor(const std::vector<WSNetworkPtr>& networks, const QHash<QString, bool>& ticks)
{
    qsizetype ticked = 0;
    for (const auto& network : networks) {
        if (ticks.value(network->bssid(), false))
            ++ticked;
    }
    if (ticked == 0)
        return Qt::Unchecked;
    return ticked == qsizetype(networks.size()) ? Qt::Checked : Qt::PartiallyChecked;
}

}

// What a drag carries: the BSSIDs and where they came from, and the process that started it, so a
// drop from another running copy of the program is refused.
struct BriskenNetworksOutlineModel::DropSource {
    // Position in zones_, not a lasting identifier; -1 stands for no zone.
    int zone = -1;
    QString group;
    QStringList bssids;
};

BriskenNetworksOutlineModel::BriskenNetworksOutlineModel(QObject* parent)
    : BriskenNodeTableModel(parent)
{
}

// Either function may be empty: without aliasFor no row shows an alias, and without setAlias an
// alias edit is refused.
void BriskenNetworksOutlineModel::setAliasFunctions(std::function<QString(const QString&)> aliasFor,
                                                    std::function<void(const QString&, const QString&)> setAlias)
{
    aliasFor_ = std::move(aliasFor);
    setAlias_ = std::move(setAlias);
}

// Replaces everything the rows depend on. The old ticks are dropped and taken anew from `ticked`,
// without writing to the snapshots, so loading a list does not count as a user change. Node
// pointers and indexes obtained earlier are invalid afterwards.
void BriskenNetworksOutlineModel::setContent(std::vector<BriskenZoneNetworkGroups> zones, bool flat,
                                             const QStringList& ticked, BriskenNetworkGroupType groupType)
{
    beginResetModel();
    zones_ = std::move(zones);
    flat_ = flat;
    groupType_ = groupType;
    ticks_.clear();
    for (const QString& bssid : ticked)
        ticks_.insert(bssid, true);
    rebuildNodes();
    endResetModel();
}

void BriskenNetworksOutlineModel::setValues(const QHash<QString, QVariant>& values, const QString& units)
{
    values_ = values;
    units_ = units;
    // One change per set of siblings rather than per row: a listener that redoes work on each
    // change (the info panels) would otherwise redo it for every network at every pointer move.
    const auto emitColumn = [this](const std::vector<int>& siblings) {
        if (!siblings.empty())
            emit dataChanged(indexOfNode(siblings.front(), kValuesColumn), indexOfNode(siblings.back(), kValuesColumn));
    };
    emitColumn(rootChildren_);
    for (const Node& node : nodes_)
        emitColumn(node.children);
}

// Going through setValues with the present values repaints the whole values column, since every
// cell changes between text and dot.
void BriskenNetworksOutlineModel::setValuesAsPreviewDots(bool dots, std::function<QColor(int)> levelColor)
{
    valuesAsDots_ = dots;
    levelColor_ = std::move(levelColor);
    setValues(values_, units_);
}

QIcon BriskenNetworksOutlineModel::previewDot(const QColor& color)
{
    // No level reads as a light grey: black lightened most of the way to white.
    const QColor fill = color.isValid() ? color : QColor(217, 217, 217);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    return QIcon(pixmap);
}

// Lays the tree out as one vector. A node's position in it is its identity: parent and children
// are stored as such positions, and setData reads the position back from the index's internal id.
// Parents are added before their children, so a parent's position is known when a child needs it.
void BriskenNetworksOutlineModel::rebuildNodes()
{
    nodes_.clear();
    rootChildren_.clear();
    // Siblings are found again by the parent's index after each push, as the push may move them.
    auto add = [this](Node node) {
        std::vector<int>& siblings = node.parent < 0 ? rootChildren_ : nodes_[node.parent].children;
        // The row is the number of siblings so far, so it has to be read before the new node joins
        // them.
        node.row = int(siblings.size());
        const int at = int(nodes_.size());
        // Must come before the push into nodes_: that push may reallocate the vector and leave the
        // `siblings` reference dangling.
        siblings.push_back(at);
        nodes_.push_back(std::move(node));
        return at;
    };
    auto addGroups = [this, &add](int zone, int parent) {
        for (int g = 0; g < int(zones_[zone].groups.size()); ++g) {
            const int groupNode = add(Node { RowKind::Group, parent, 0, zone, g, 0, {} });
            for (int n = 0; n < int(zones_[zone].groups[g].networks.size()); ++n)
                add(Node { RowKind::Network, groupNode, 0, zone, g, n, {} });
        }
    };
    if (flat_) {
        // A flat list shows just the first zone, without a row for it; parent -1 makes its groups
        // the top level.
        if (!zones_.empty())
            addGroups(0, -1);
        return;
    }
    for (int z = 0; z < int(zones_.size()); ++z) {
        const int zoneNode = add(Node { RowKind::Zone, -1, 0, z, 0, 0, {} });
        addGroups(z, zoneNode);
    }
}

int BriskenNetworksOutlineModel::columnCount(const QModelIndex&) const { return 2; }

// An invalid index also reports Network, so a caller that may hold one has to check it first.
// networkAt returns null in that case.
BriskenNetworksOutlineModel::RowKind BriskenNetworksOutlineModel::kindOf(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    return node ? node->kind : RowKind::Network;
}

WSNetworkPtr BriskenNetworksOutlineModel::networkAt(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    if (!node || node->kind != RowKind::Network)
        return nullptr;
    return zones_[node->zone].groups[node->group].networks[node->network];
}

// The pointer leads into zones_ and holds until the next setContent. The same goes for groupOf.
const BriskenZoneNetworkGroups* BriskenNetworksOutlineModel::zoneEntryOf(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    return node ? &zones_[node->zone] : nullptr;
}

const BriskenNetworkGroup* BriskenNetworksOutlineModel::groupOf(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    if (!node || node->kind == RowKind::Zone)
        return nullptr;
    return &zones_[node->zone].groups[node->group];
}

// A zone answers with its own allNetworks list, not with the networks gathered from its groups, so
// a network present in several groups need not be repeated. The result is a copy, which stays
// valid while ticks are being changed.
std::vector<WSNetworkPtr> BriskenNetworksOutlineModel::networksUnder(const Node& node) const
{
    switch (node.kind) {
    case RowKind::Zone: return zones_[node.zone].allNetworks;
    case RowKind::Group: return zones_[node.zone].groups[node.group].networks;
    case RowKind::Network: return { zones_[node.zone].groups[node.group].networks[node.network] };
    }
    return {};
}

Qt::CheckState BriskenNetworksOutlineModel::checkStateOf(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    return node ? stateFor(networksUnder(*node), ticks_) : Qt::Unchecked;
}

// A missing channel and any number below 1 read "-". For wifiBand up to 2 the band and width are
// added: channel text "36", band "5" and width 80 give "36 (5 GHz, 80 MHz)". Other bands keep the
// bare channel text.
QString BriskenNetworksOutlineModel::channelTextFor(const WSNetwork& network)
{
    if (network.channel().value_or(0) < 1)
        return QStringLiteral("-");
    WSNetwork copy(network);
    QString channel = channelStringsForNetwork(copy);
    if (network.wifiBand() <= 2)
        channel = QStringLiteral("%1 (%2 %3, %4 %5)")
                      .arg(channel, network.frequencyBandString(),
                           localizedString(QStringLiteral("GHZ_DIM_STR"), QStringLiteral("GHz")))
                      .arg(network.frequencyWidth())
                      .arg(localizedString(QStringLiteral("MHZ_DIM_STR"), QStringLiteral("MHz")));
    return channel;
}

QString BriskenNetworksOutlineModel::tooltipFor(const WSNetwork& network) const
{
    const QString bssid = network.bssid();
    const bool zero = bssid == kZeroBSSID;
    const QString ssidLabel = localizedString(QStringLiteral("SURVEY_SIDEBAR_INFO_NETWORK_SSID"), QStringLiteral("SSID:"));
    // Without a real address there is nothing to look up or tell apart, so the tooltip is the SSID
    // line alone.
    if (zero)
        return QStringLiteral("%1 %2").arg(ssidLabel, network.ssid());
    const WSCodeList phy = network.phyModes().value_or(WSCodeList());
    QString security = WSNetwork::stringForSecurityModes(network.securityModes().value_or(WSCodeList()));
    // Unknown security is recognised by its translated text, so this key has to yield the same
    // wording that stringForSecurityModes returns, or the word would show instead of the dash.
    if (security == localizedString(QStringLiteral("FILTER_SECURITY_UNKNOWN"), QStringLiteral("Unknown")))
        security = QStringLiteral("-");
    const QString channel = channelTextFor(network);
    QStringList lines {
        QStringLiteral("%1 %2").arg(ssidLabel, network.ssid()),
        QStringLiteral("%1 %2").arg(localizedString(QStringLiteral("SURVEY_SIDEBAR_INFO_NETWORK_BSSID"), QStringLiteral("BSSID:")), bssid),
        QStringLiteral("%1 %2").arg(localizedString(QStringLiteral("SURVEY_SIDEBAR_INFO_NETWORK_PHY"), QStringLiteral("Mode PHY:")),
                                    phy.isEmpty() ? QStringLiteral("-") : WSNetwork::stringForPHYModes(phy)),
        QStringLiteral("%1 %2").arg(localizedString(QStringLiteral("SURVEY_SIDEBAR_INFO_NETWORK_SECURITY"), QStringLiteral("Security:")), security),
        QStringLiteral("%1 %2").arg(localizedString(QStringLiteral("SURVEY_SIDEBAR_INFO_NETWORK_CHANNEL"), QStringLiteral("Channel:")), channel),
    };
    // The alias line is left out when there is no alias, unlike the lines above, which fall back
    // to a dash or an empty value.
    const QString alias = aliasFor_ ? aliasFor_(bssid) : QString();
    if (!alias.isEmpty())
        lines << QStringLiteral("%1 %2").arg(localizedString(QStringLiteral("SURVEY_SIDEBAR_INFO_NETWORK_ALIAS"), QStringLiteral("Alias:")), alias);
    return lines.join(QLatin1Char('\n'));
}

// A group copies its name and a network its SSID and BSSID. A zone row and an invalid index give
// an empty string.
QString BriskenNetworksOutlineModel::copyTextFor(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    if (!node)
        return QString();
    if (node->kind == RowKind::Group)
        return zones_[node->zone].groups[node->group].name;
    if (node->kind != RowKind::Network)
        return QString();
    const WSNetworkPtr network = networkAt(index);
    // A network that never had an SSID reads as hidden; an empty SSID stays empty.
    const QString ssid = network->ssidValue() ? network->ssid() : hiddenSsidText();
    return QStringLiteral("%1 %2").arg(ssid, network->bssid());
}

// The roles that identify a row are answered first and for both columns, so a caller may ask with
// whichever index it has. After that each kind of row handles its names and values columns
// separately.
QVariant BriskenNetworksOutlineModel::data(const QModelIndex& index, int role) const
{
    const Node* node = nodeOf(index);
    if (!node)
        return {};
    const BriskenZoneNetworkGroups& zone = zones_[node->zone];
    if (role == KindRole)
        return int(node->kind);
    if (role == GroupNameRole && node->kind != RowKind::Zone)
        return zone.groups[node->group].name;

    if (node->kind == RowKind::Network) {
        const WSNetwork& network = *zone.groups[node->group].networks[node->network];
        const QString bssid = network.bssid();
        const QString alias = aliasFor_ ? aliasFor_(bssid) : QString();
        if (role == BssidRole)
            return bssid;
        if (index.column() == kNamesColumn) {
            switch (role) {
            case Qt::DisplayRole:
                // The alias replaces the whole label. Otherwise it is "SSID / BSSID", cut to the
                // SSID for the all-zero address; a network with an empty SSID keeps the address,
                // as the hidden text alone would not tell two of them apart.
                if (!alias.isEmpty())
                    return alias;
                if (!network.ssid().isEmpty())
                    return bssid == kZeroBSSID ? network.ssid() : QStringLiteral("%1 / %2").arg(network.ssid(), bssid);
                return QStringLiteral("%1 / %2").arg(hiddenSsidText(), bssid);
            // The editor opens with the alias alone, not with the label shown, so accepting it
            // unchanged does not store "SSID / BSSID" as an alias.
            case Qt::EditRole: return alias;
            case Qt::CheckStateRole: return ticks_.value(bssid, false) ? Qt::Checked : Qt::Unchecked;
            case Qt::FontRole: {
                QFont font = QApplication::font();
                if (!alias.isEmpty())
                    font.setWeight(QFont::DemiBold);
                return font;
            }
            case Qt::ToolTipRole: return ORBriskenPopupViewController::plainToolTip(tooltipFor(network));
            default: return {};
            }
        }
        // As dots, the cell has a decoration and no text. A missing value or a string, even one
        // holding digits, leaves isNumber false and asks for the colour of level -1. Numbers are
        // truncated, so 2.9 counts as level 2.
        if (valuesAsDots_) {
            if (role != Qt::DecorationRole || !levelColor_)
                return {};
            const QVariant value = values_.value(bssid);
            bool isNumber = false;
            const double level = value.typeId() == QMetaType::QString ? 0 : value.toDouble(&isNumber);
            return previewDot(levelColor_(isNumber ? int(level) : -1));
        }
        // As text, a missing value reads "-" and a string is shown as it is. Numbers are rounded
        // to whole ones, halves away from zero: -64.5 becomes "-65". Anything that does not
        // convert leaves the cell empty.
        if (role == Qt::DisplayRole) {
            const QVariant value = values_.value(bssid);
            if (!value.isValid())
                return QStringLiteral("-");
            if (value.typeId() == QMetaType::QString)
                return value;
            bool ok = false;
            const double number = value.toDouble(&ok);
            return ok ? QVariant(QString::number(std::round(number), 'f', 0)) : QVariant();
        }
        return {};
    }

    if (node->kind == RowKind::Group) {
        // The group row serves as the heading of the values below it, so it shows their units;
        // dots have none.
        if (index.column() == kValuesColumn)
            return role == Qt::DisplayRole && !valuesAsDots_ ? QVariant(units_) : QVariant();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return zone.groups[node->group].name;
        case Qt::CheckStateRole: return stateFor(zone.groups[node->group].networks, ticks_);
        default: return {};
        }
    }

    if (index.column() == kValuesColumn)
        return {};
    switch (role) {
    case Qt::DisplayRole: return QStringLiteral("%1 (%2)").arg(zone.zone ? zone.zone->levelTitle() : QString(),
                                                              zone.zone ? zone.zone->name() : QString());
    case Qt::CheckStateRole: return stateFor(zone.allNetworks, ticks_);
    case Qt::FontRole: {
        QFont font = QApplication::font();
        // The null test matters: with no active zone, an entry without a zone would otherwise
        // compare equal and turn bold.
        font.setBold(zone.zone && zone.zone == activeZone_);
        return font;
    }
    default: return {};
    }
}

// Decides what the view offers; setData and canDropMimeData check again, as they can be called
// without asking here.
Qt::ItemFlags BriskenNetworksOutlineModel::flags(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    // The empty area accepts drops as far as the flags go, but canDropMimeData refuses them, since
    // it needs a group as the target.
    if (!node)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() != kNamesColumn)
        return flags;
    switch (node->kind) {
    case RowKind::Network: {
        const WSNetwork& network = *networkAt(index);
        // A network without data is returned without the enabled flag, so it shows greyed out and
        // can be neither ticked, edited nor dragged.
        if (!hasData(network))
            return Qt::ItemIsSelectable;
        flags |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
        if (groupType_ == BriskenNetworkGroupType::Custom)
            flags |= Qt::ItemIsDragEnabled;
        return flags;
    }
    case RowKind::Group:
        flags |= Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate;
        if (groupType_ == BriskenNetworkGroupType::Custom)
            flags |= Qt::ItemIsDropEnabled;
        // The ungrouped group cannot be renamed, nor can any group while no rename hook is set.
        if (groupType_ == BriskenNetworkGroupType::Custom && renameCustomGroup
            && !zones_[node->zone].groups[node->group].isUngrouped)
            flags |= Qt::ItemIsEditable;
        return flags;
    case RowKind::Zone:
        // A zone without groups has no rows to tick, so its box does not react to the user.
        if (!zones_[node->zone].groups.empty())
            flags |= Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate;
        return flags;
    }
    return flags;
}

void BriskenNetworksOutlineModel::emitRowChanged(int node)
{
    const QModelIndex at = indexOfNode(node);
    if (at.isValid())
        emit dataChanged(at, at, { Qt::CheckStateRole });
}

// Handles three edits in the names column: a group rename, a network alias and a tick on any kind
// of row. Returning false tells the view that nothing was accepted.
bool BriskenNetworksOutlineModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const Node* node = nodeOf(index);
    if (!node || index.column() != kNamesColumn)
        return false;
    // Taken from the index now, because the tick code below works with node positions rather than
    // pointers.
    const int nodeIndex = int(index.internalId());

    if (role == Qt::EditRole && node->kind == RowKind::Group) {
        const BriskenZoneNetworkGroups& zone = zones_[node->zone];
        if (groupType_ != BriskenNetworkGroupType::Custom || !renameCustomGroup || zone.groups[node->group].isUngrouped)
            return false;
        // The hook stores the name and rebuilds the list, which replaces this row.
        renameCustomGroup(zone.groups[node->group].name, value.toString(), zone.snapshot);
        return true;
    }
    if (role == Qt::EditRole) {
        if (node->kind != RowKind::Network || !setAlias_)
            return false;
        // The field already stops at the limit; a pasted or programmatic text is cut the same way.
        QString alias = value.toString().trimmed().left(kBriskenAliasMaxLength);
        // An emptied field reaches the hook as an empty string.
        setAlias_(alias, networkAt(index)->bssid());
        emit dataChanged(index, index);
        return true;
    }
    if (role != Qt::CheckStateRole)
        return false;

    // Anything but off ticks: a partially ticked group box clicked becomes fully ticked.
    const bool ticked = value.value<Qt::CheckState>() != Qt::Unchecked;
    const std::vector<WSNetworkPtr> networks = networksUnder(*node);
    QSet<QString> changed;
    // For a group or zone row this sets every network below it to the same state, whatever each
    // one had before.
    for (const auto& network : networks) {
        ticks_.insert(network->bssid(), ticked);
        changed.insert(network->bssid());
    }
    // The same BSSID may be listed in several groups and zones: every row of it shows the tick, and
    // so does every group and zone that holds one.
    QSet<int> rows;
    // Searches all nodes rather than the clicked branch. If BSSID A is in two groups of one zone,
    // ticking it in the first marks both network rows, both groups and the zone row once each,
    // because `rows` is a set.
    for (int i = 0; i < int(nodes_.size()); ++i) {
        const Node& candidate = nodes_[i];
        if (candidate.kind != RowKind::Network)
            continue;
        const WSNetworkPtr& network = zones_[candidate.zone].groups[candidate.group].networks[candidate.network];
        if (!changed.contains(network->bssid()))
            continue;
        rows.insert(i);
        rows.insert(candidate.parent);
        // In a flat list the groups have parent -1, so there is no zone row to refresh.
        if (nodes_[candidate.parent].parent >= 0)
            rows.insert(nodes_[candidate.parent].parent);
    }
    // The clicked row is refreshed even if no network row matched, as with an empty group, so the
    // view reads its true state again.
    rows.insert(nodeIndex);
    for (int row : std::as_const(rows))
        emitRowChanged(row);
    writeTicksToSnapshots();
    return true;
}

// Brings each snapshot's stored selection in line with the ticks and returns whether any was
// changed. The hooks for rebuilding and for marking the change run once at the end, however many
// zones differ. Zones without a snapshot are skipped.
bool BriskenNetworksOutlineModel::writeTicksToSnapshots()
{
    bool cancelled = false;
    bool anyChanged = false;
    for (const auto& zone : zones_) {
        if (!zone.snapshot)
            continue;
        QStringList selected;
        QSet<QString> seen;
        for (const auto& group : zone.groups) {
            for (const auto& network : group.networks) {
                const QString bssid = network->bssid();
                // A BSSID found in several groups is stored once, at the place of its first
                // appearance in the list.
                if (ticks_.value(bssid, false) && !seen.contains(bssid)) {
                    seen.insert(bssid);
                    selected << bssid;
                }
            }
        }
        const QStringList stored = zone.snapshot->selectedNetworksBSSIDs().value_or(QStringList());
        // Compared as sets, so order does not matter: stored B, A against ticked A, B is no
        // change. A snapshot with no stored list counts as an empty selection. Without this test
        // every call would start a rebuild.
        if (QSet<QString>(stored.begin(), stored.end()) == seen)
            continue;
        // A running build is stopped before the first selection is replaced, so it does not go on
        // while its input changes; the flag keeps this to one call for all zones.
        if (!cancelled && cancelHeatmapBuild)
            cancelHeatmapBuild();
        cancelled = true;
        zone.snapshot->setSelectedNetworksBSSIDs(selected);
        anyChanged = true;
    }
    if (anyChanged) {
        if (rebuildVisualization)
            rebuildVisualization();
        if (markChanged)
            markChanged();
    }
    return anyChanged;
}

// Returns the first row in list order; the same BSSID may have further rows in other groups or
// zones.
QModelIndex BriskenNetworksOutlineModel::indexForNetwork(const QString& bssid) const
{
    for (int i = 0; i < int(nodes_.size()); ++i) {
        const Node& node = nodes_[i];
        if (node.kind == RowKind::Network && zones_[node.zone].groups[node.group].networks[node.network]->bssid() == bssid)
            return indexOfNode(i);
    }
    return {};
}

// A flat list has no zone rows, so the result there is always an invalid index.
QModelIndex BriskenNetworksOutlineModel::indexForZone(const std::shared_ptr<BriskenSurveyZone>& zone) const
{
    for (int i = 0; i < int(nodes_.size()); ++i) {
        if (nodes_[i].kind == RowKind::Zone && zones_[nodes_[i].zone].zone == zone)
            return indexOfNode(i);
    }
    return {};
}

// The zone is part of the key because groups in different zones may share a name.
QModelIndex BriskenNetworksOutlineModel::indexForGroup(const BriskenSurveyZone* zone, const QString& name) const
{
    for (int i = 0; i < int(nodes_.size()); ++i) {
        const Node& node = nodes_[i];
        if (node.kind == RowKind::Group && zones_[node.zone].zone.get() == zone && zones_[node.zone].groups[node.group].name == name)
            return indexOfNode(i);
    }
    return {};
}

QStringList BriskenNetworksOutlineModel::mimeTypes() const { return { QString::fromLatin1(kDragMimeType) }; }

QMimeData* BriskenNetworksOutlineModel::mimeData(const QModelIndexList& indexes) const
{
    if (groupType_ != BriskenNetworkGroupType::Custom)
        return nullptr;
    DropSource source;
    for (const QModelIndex& index : indexes) {
        // A selected row may supply an index for each column; counting just the names column keeps
        // a BSSID from being listed twice.
        if (index.column() != kNamesColumn)
            continue;
        const Node* node = nodeOf(index);
        // One group or zone row in the selection cancels the whole drag: the view starts none when
        // it gets null.
        if (!node || node->kind != RowKind::Network)
            return nullptr;
        source.bssids << networkAt(index)->bssid();
        source.zone = node->zone;
        source.group = zones_[node->zone].groups[node->group].name;
    }
    if (source.bssids.isEmpty())
        return nullptr;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // dropSource reads these fields back in the same order and types, so the two must be changed
    // together. The fixed-width qint32 keeps the written size explicit.
    out << qint32(source.zone) << source.group << source.bssids;
    return BriskenLocalDrag::mimeData(QString::fromLatin1(kDragMimeType), bytes);
}

std::optional<BriskenNetworksOutlineModel::DropSource> BriskenNetworksOutlineModel::dropSource(const QMimeData* data) const
{
    // Only a drag this process wrote: another program's bytes under our type are never read.
    auto bytes = BriskenLocalDrag::payload(data, QString::fromLatin1(kDragMimeType));
    if (!bytes)
        return std::nullopt;
    QDataStream in(&*bytes, QIODevice::ReadOnly);
    DropSource source;
    qint32 zone = -1;
    in >> zone >> source.group >> source.bssids;
    source.zone = zone;
    // Tested before the fields are used: a payload that ends early leaves some of them unset or
    // incomplete.
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    // The zone number is a position in the list as it was when the drag began. It is checked
    // against the present list, which may have become shorter since.
    if (source.zone < 0 || source.zone >= int(zones_.size()) || source.bssids.isEmpty())
        return std::nullopt;
    return source;
}

// Accepts a move onto another group of the same zone. The row and column are ignored, so a drop
// between two networks of a group counts as a drop on that group.
bool BriskenNetworksOutlineModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                                  const QModelIndex& parent) const
{
    if (action != Qt::MoveAction || groupType_ != BriskenNetworkGroupType::Custom)
        return false;
    const Node* target = nodeOf(parent);
    if (!target || target->kind != RowKind::Group)
        return false;
    const auto source = dropSource(data);
    if (!source || source->zone != target->zone)
        return false;
    return zones_[target->zone].groups[target->group].name != source->group;
}

bool BriskenNetworksOutlineModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                               const QModelIndex& parent)
{
    // Repeating the full check guarantees that `target` and `source` below hold a value before
    // they are dereferenced.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const Node* target = nodeOf(parent);
    const auto source = dropSource(data);
    // The model does not move any rows itself; the hook receives the BSSIDs, the target group's
    // name and the zone's snapshot. The hook may replace the content, so `target` must not be used
    // after this call.
    if (moveNetworks)
        moveNetworks(source->bssids, zones_[target->zone].groups[target->group].name, zones_[target->zone].snapshot);
    return true;
}
