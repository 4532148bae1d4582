/*
 * Turns the snapshots of the active zone, and in a building of the levels around it, into the tree
 * of networks the sidebar shows. The setters for zone, group type and sort only store a choice;
 * refreshNetGroupList() then runs each snapshot through grouping_, hands the result to model_ and
 * brings back the collapsed rows and the selection. Collapsed rows travel both ways: the outline's
 * signals save them to the snapshots and the building, and each rebuild reads them back, with
 * skipUpdateCollapsed_ keeping the two from feeding each other. The callbacks set on the model
 * tell the rest of the workspace about new ticks.
 */
#include "BriskenNetworksSidebar.h"

#include "BriskenNetworkInfoPanels.h"

#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "storage/BriskenSurveyProjectData.h"
#include "utilities/BriskenAliasStore.h"
#include "utilities/BriskenLocalization.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One entry of the "Group by" menu: the localization key and the text that goes with it as the
// fallback.
struct GroupTitle {
    BriskenNetworkGroupType type;
    const char* key;
    const char* text;
};

// The menu lists the entries in this order. The Router entry is left out unless the project is a
// planning one.
const GroupTitle kGroupTitles[] = {
    { BriskenNetworkGroupType::Router, "Predictive_AccessPointGroupType_ByRouter", "Router" },
    { BriskenNetworkGroupType::Ssid, "Discover_ComboBox_SortBySsid", "SSID (network name)" },
    { BriskenNetworkGroupType::Mode, "MENU_DISCOVER_FILTER_TYPE_MODE", "Mode" },
    { BriskenNetworkGroupType::Channel, "VP_COL_CHANNEL", "Channel" },
    { BriskenNetworkGroupType::Vendor, "VP_COL_VENDOR", "Vendor" },
    { BriskenNetworkGroupType::Security, "VP_COL_SECURITY", "Security" },
    { BriskenNetworkGroupType::Band, "App_FilterByBand", "Band" },
    { BriskenNetworkGroupType::Custom, "GROUP_BY_CUSTOM_ITEM_TITLE", "Custom" },
};

struct SortTitle {
    BriskenNetworkSortKey key;
    const char* stringKey;
    const char* text;
};

// Order of the sort menu. Unlike the group types, all of these are offered for every kind of
// project.
const SortTitle kSortTitles[] = {
    { BriskenNetworkSortKey::Ssid, "SSID_COLUMN_TITLE", "SSID" },
    { BriskenNetworkSortKey::Bssid, "VP_COL_BSSID", "BSSID" },
    { BriskenNetworkSortKey::Snr, "Survey_AccessPointSortType_BySnr", "Level (SNR)" },
    { BriskenNetworkSortKey::Vendor, "VP_COL_VENDOR", "Vendor" },
    { BriskenNetworkSortKey::Band, "App_FilterByBand", "Band" },
    { BriskenNetworkSortKey::Channel, "VP_COL_CHANNEL", "Channel" },
    { BriskenNetworkSortKey::ChannelWidth, "MENU_DISCOVER_FILTER_TYPE_CHANNEL_WIDTH", "Channel width" },
    { BriskenNetworkSortKey::Mode, "MENU_DISCOVER_FILTER_TYPE_MODE", "Mode" },
    { BriskenNetworkSortKey::Signal, "Discover_DataGridColumn_RecordRssi", "Signal" },
    { BriskenNetworkSortKey::Noise, "DISCOVER_TABULAR_DATA_AVERAGE_NOISE", "Noise" },
    { BriskenNetworkSortKey::Security, "VP_COL_SECURITY", "Security" },
};

// The key is read as Latin-1 and the fallback as UTF-8, so keys must stay plain ASCII while
// fallback texts may hold other characters.
QString networksText(const char* key, const char* fallback) { return localizedString(QString::fromLatin1(key), QString::fromUtf8(fallback)); }

// The alias field stops at the alias limit while typing.
class AliasDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The base class picks the editor from the type of the value, so anything other than a
        // line edit is passed through unchanged.
        if (auto* field = qobject_cast<QLineEdit*>(editor)) {
            field->setMaxLength(int(kBriskenAliasMaxLength));
            const QString bssid = index.data(BriskenNetworksOutlineModel::BssidRole).toString();
            // The template uses %@, which QString::arg() does not understand, so the BSSID is put
            // in with replace().
            field->setPlaceholderText(networksText("ADD_ALIAS_PLACEHOLDER_TEMPLATE", "AP alias for %@").replace(QStringLiteral("%@"), bssid));
        }
        return editor;
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // 22 is a minimum, not a fixed height: a hint of 17 grows to 22, one of 30 stays 30.
        size.setHeight(std::max(size.height(), 22));
        return size;
    }
};

}

BriskenNetworksSidebar::BriskenNetworksSidebar(QWidget* parent)
    : QWidget(parent)
{
    groupBy_ = new QToolButton(this);
    groupBy_->setPopupMode(QToolButton::InstantPopup);
    groupBy_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    groupBy_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    groupByMenu_ = new QMenu(groupBy_);
    groupBy_->setMenu(groupByMenu_);
    sort_ = new QToolButton(this);
    sort_->setText(QStringLiteral("⇅"));
    sort_->setToolTip(networksText("SURVEY_SIDEBAR_SORT_TOOLTIP", "Sort"));
    sort_->setPopupMode(QToolButton::InstantPopup);
    sortMenu_ = new QMenu(sort_);
    sort_->setMenu(sortMenu_);
    // setSort() does not touch the menu, so its entries are built anew at each opening to show the
    // current key and direction ticked.
    connect(sortMenu_, &QMenu::aboutToShow, this, [this] { menuForFilterNetworks(); });

    outline_ = new OROutlineViewWithContextMenu(this);
    outline_->setObjectName(QStringLiteral("outlineViewSidebarNetworks"));
    // The model goes in before the header and selection code below: setModel() installs a new
    // selection model, and a section's resize mode can be set only once the header has that
    // section.
    outline_->setModel(&model_);
    outline_->setMenuDelegate(this);
    // A view does not own its delegate, so the outline is made its parent to have it deleted
    // along.
    outline_->setItemDelegate(new AliasDelegate(outline_));
    outline_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    outline_->setDragDropMode(QAbstractItemView::InternalMove);
    outline_->setDefaultDropAction(Qt::MoveAction);
    outline_->setHeaderHidden(true);
    outline_->setUniformRowHeights(true);
    outline_->header()->setStretchLastSection(false);
    outline_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    outline_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Opening or closing a single row saves the state of all rows anew; restoreExpansion() blocks
    // this while it works.
    connect(outline_, &QTreeView::expanded, this, [this] { updateCollapsedGroups(); });
    connect(outline_, &QTreeView::collapsed, this, [this] { updateCollapsedGroups(); });
    infoPanels_ = new BriskenNetworkInfoPanels(this);
    infoPanels_->vendorFor = [this](const QString& bssid) { return grouping_.vendorNameForBSSID(bssid); };
    // Moving to a row that has no network sends an empty BSSID, so listeners also learn that no
    // network is highlighted any more.
    connect(outline_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        const auto network = model_.networkAt(current);
        emit highlightedNetworkChanged(network ? network->bssid() : QString());
        infoPanels_->showInfoForRow(model_, current);
    });
    // A tick changes the group's count of selected networks. The values column (the map's value
    // under the pointer) is nothing the panels show, and it changes with every pointer move.
    connect(&model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        // Both corners are tested because a change that spans the two columns can include a tick
        // and must still refresh the panels.
        if (from.column() == BriskenNetworksOutlineModel::kValuesColumn && to.column() == BriskenNetworksOutlineModel::kValuesColumn)
            return;
        infoPanels_->showInfoForRow(model_, outline_->currentIndex());
    });

    // A network without a signal reading is judged as -1000. The comparison is strict, so a
    // network exactly at kSignalFloor counts as having no data and its row is greyed.
    model_.setHasDataFunction([](const WSNetwork& network) { return network.rssi().value_or(-1000) > WSNetwork::kSignalFloor; });

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    bar->addWidget(groupBy_, 1);
    bar->addWidget(sort_);
    bar->addWidget(infoPanels_->detailsSwitch());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(outline_, 1);
    layout->addWidget(infoPanels_);
    // No project is set yet, so this fills the menu for surveys, without Router; setProject()
    // fills it again.
    initGroupByMenu();
}

// Switches the project for the panels, the aliases and the menu, but neither changes the active
// zone nor rebuilds the list. Call setActiveZone() and refreshNetGroupList() afterwards.
void BriskenNetworksSidebar::setProject(const std::shared_ptr<BriskenSurveyProjectData>& project)
{
    project_ = project;
    infoPanels_->setProject(project);
    // The alias functions live in the model and hold the project weakly, so they do not keep it
    // alive. Once it is gone, reading gives an empty alias and writing does nothing.
    std::weak_ptr<BriskenSurveyProjectData> weak = project;
    model_.setAliasFunctions(
        [weak](const QString& bssid) {
            auto project = weak.lock();
            return project ? project->aliasForBSSID(bssid) : QString();
        },
        [weak](const QString& alias, const QString& bssid) {
            if (auto project = weak.lock())
                project->setAliasForBSSID(alias, bssid);
        });
    // Whether Router is offered depends on the new project, and this also brings back the group
    // type last chosen for its kind.
    initGroupByMenu();
}

// The zone is kept here and in the model, and the two must agree. The list stays as it was until
// refreshNetGroupList(); a null zone then empties it.
void BriskenNetworksSidebar::setActiveZone(const std::shared_ptr<BriskenSurveyZone>& zone)
{
    activeZone_ = zone;
    model_.setActiveZone(zone);
}

void BriskenNetworksSidebar::initGroupByMenu()
{
    // clear() also deletes the actions the menu owns, and their connections go with them, so
    // repeated calls do not pile up handlers.
    groupByMenu_->clear();
    const bool planning = project_ && project_->isPredictiveProject();
    for (const GroupTitle& title : kGroupTitles) {
        if (title.type == BriskenNetworkGroupType::Router && !planning)
            continue;
        QAction* action = groupByMenu_->addAction(networksText(title.key, title.text));
        // setGroupType() finds the entry to tick by this number.
        action->setData(int(title.type));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, type = title.type] {
            setGroupType(type);
            refreshNetGroupList();
        });
    }
    // Runs after the loop because it ticks one of the new actions and takes the button's text from
    // it.
    setGroupType(planning ? planningGroupType_ : surveyGroupType_);
}

// Stores the type for the current kind of project only: choosing Channel in a planning project
// leaves the survey choice at SSID. Router outside a planning project becomes SSID. The list is
// not regrouped here; the caller does that with refreshNetGroupList().
void BriskenNetworksSidebar::setGroupType(BriskenNetworkGroupType type)
{
    const bool planning = project_ && project_->isPredictiveProject();
    if (type == BriskenNetworkGroupType::Router && !planning)
        type = BriskenNetworkGroupType::Ssid;
    (planning ? planningGroupType_ : surveyGroupType_) = type;
    grouping_.setGroupType(type);
    for (QAction* action : groupByMenu_->actions()) {
        // setChecked() does not emit triggered, so ticking an entry here does not call this method
        // again.
        action->setChecked(action->data().toInt() == int(type));
        // The template's "%@ %@" becomes "%1 %2", then both texts are filled in at once, giving
        // for example "Group by Band".
        if (action->isChecked())
            groupBy_->setText(networksText("SURVEY_NETWORKS_GROUP_BY_TEMPLATE", "%@ %@")
                                  .replace(QStringLiteral("%@ %@"), QStringLiteral("%1 %2"))
                                  .arg(networksText("SURVEY_NETWORKS_GROUP_BY", "Group by"), action->text()));
    }
}

// Only stores the order; the list shows it after the next refreshNetGroupList().
void BriskenNetworksSidebar::setSort(BriskenNetworkSortKey key, bool ascending)
{
    grouping_.setSortKey(key);
    grouping_.setAscending(ascending);
}

QMenu* BriskenNetworksSidebar::menuForFilterNetworks()
{
    sortMenu_->clear();
    for (const SortTitle& title : kSortTitles) {
        QAction* action = sortMenu_->addAction(networksText(title.stringKey, title.text));
        action->setCheckable(true);
        action->setChecked(grouping_.sortKey() == title.key);
        // Each entry changes one half of the order: a key keeps the current direction, and a
        // direction below keeps the current key.
        connect(action, &QAction::triggered, this, [this, key = title.key] {
            setSort(key, grouping_.isAscending());
            refreshNetGroupList();
        });
    }
    sortMenu_->addSeparator();
    for (bool ascending : { true, false }) {
        QAction* action = sortMenu_->addAction(ascending ? networksText("ASCENDING_MENU_ITEM", "Ascending") : networksText("DESCENDING_MENU_ITEM", "Descending"));
        action->setCheckable(true);
        action->setChecked(grouping_.isAscending() == ascending);
        connect(action, &QAction::triggered, this, [this, ascending] {
            setSort(grouping_.sortKey(), ascending);
            refreshNetGroupList();
        });
    }
    return sortMenu_;
}

void BriskenNetworksSidebar::refreshNetGroupList()
{
    std::vector<BriskenZoneNetworkGroups> zones;
    QStringList ticked;
    networkCount_ = 0;
    hasGroups_ = false;
    // Without a zone, without a building or with free zones the list is flat: groups at the root
    // and no zone rows.
    const auto building = activeZone_ ? activeZone_->parentBuilding() : nullptr;
    const bool flat = !building || building->isFreeZones();
    BriskenSurveyBuilding::ZoneList levels;
    if (flat) {
        if (activeZone_)
            levels << activeZone_;
    } else {
        // A missing answer counts as no levels, which leaves the list empty.
        levels = building->effectiveZonesForZone(activeZone_).value_or(BriskenSurveyBuilding::ZoneList());
        std::reverse(levels.begin(), levels.end()); // the top level first
    }
    for (const auto& zone : levels) {
        const auto snapshot = zone->activeSnapshot();
        if (!snapshot)
            continue;
        const auto input = BriskenNetworkGroupingInput::fromSnapshot(*snapshot);
        ticked << snapshot->selectedNetworksBSSIDs().value_or(QStringList());
        // Counted per snapshot and before grouping, so a network found on two levels counts twice,
        // and the count can be above zero while no groups exist.
        networkCount_ += int(input.networks.size());
        // No value means the snapshot cannot be grouped this way. In a building such a zone still
        // gets its row, with no groups below it; in a flat list it is left out.
        auto groups = grouping_.groupsFor(input);
        if (groups)
            hasGroups_ = true;
        else if (flat)
            continue;
        zones.push_back({ zone, snapshot, groups.value_or(std::vector<BriskenNetworkGroup>()), input.networks });
    }
    // Zone rows are worth showing only when at least one level has groups, so otherwise the
    // outline is emptied.
    if (!hasGroups_)
        zones.clear();

    // Read before setContent(), which rebuilds the tree. The BSSID finds the same network again in
    // the new one; if it is no longer listed, the first row is selected.
    const QString selected = model_.data(outline_->currentIndex(), BriskenNetworksOutlineModel::BssidRole).toString();
    model_.setContent(std::move(zones), flat, ticked, grouping_.groupType());
    restoreExpansion();
    const QModelIndex again = selected.isEmpty() ? QModelIndex() : model_.indexForNetwork(selected);
    outline_->setCurrentIndex(again.isValid() ? again : model_.index(0, 0));
    emit listRebuilt(networkCount_, hasGroups_);
}

void BriskenNetworksSidebar::tickHeardNetworks(const QStringList& bssids)
{
    const auto snapshot = activeZone_ ? activeZone_->activeSnapshot() : nullptr;
    if (!snapshot || bssids.isEmpty())
        return;
    // What the list showed of this snapshot before the point came: the outline is rebuilt only
    // after the measurement has ended, so these are the networks of the earlier points.
    QSet<QString> listedBefore;
    // In a building the outline also lists other levels. Those are skipped, since a network seen
    // only there is still new to this snapshot.
    for (const auto& entry : model_.zones()) {
        if (entry.snapshot != snapshot)
            continue;
        for (const auto& network : entry.allNetworks)
            listedBefore.insert(network->bssid());
    }
    const QStringList stored = snapshot->selectedNetworksBSSIDs().value_or(QStringList());
    QStringList selected = stored;
    // Example: A and B were listed with only A ticked, and B and C are heard. B stays unticked and
    // C is added, so the selection becomes A, C. A BSSID heard twice is added once.
    for (const QString& bssid : bssids) {
        if (!listedBefore.contains(bssid) && !selected.contains(bssid))
            selected << bssid;
    }
    // Networks are only ever appended, so an equal size means nothing changed and a running
    // heat-map build need not be cancelled.
    if (selected.size() == stored.size())
        return;
    // The order matters: stop the build before its input changes, write the selection, refresh the
    // list so its ticks match the snapshot, and only then rebuild the map and mark the change.
    if (model_.cancelHeatmapBuild)
        model_.cancelHeatmapBuild();
    snapshot->setSelectedNetworksBSSIDs(selected);
    refreshNetGroupList();
    if (model_.rebuildVisualization)
        model_.rebuildVisualization();
    if (model_.markChanged)
        model_.markChanged();
}

void BriskenNetworksSidebar::restoreExpansion()
{
    // collapse() sends the signal that updateCollapsedGroups() listens to. Unguarded, the first
    // collapse would save a half-restored state over the stored one.
    skipUpdateCollapsed_ = true;
    outline_->expandAll();
    const auto building = activeZone_ ? activeZone_->parentBuilding() : nullptr;
    const QVariantList collapsedZones = building ? building->collapsedZoneGroups() : QVariantList();
    const int groupType = int(grouping_.groupType());
    auto restoreGroups = [&](const QModelIndex& parent, const BriskenZoneNetworkGroups& entry) {
        const QList<QStringList> collapsed = entry.snapshot ? entry.snapshot->collapsedGroups() : QList<QStringList>();
        // The snapshot keeps one list of names per group type, indexed by the type's number. A
        // list too short to reach it means nothing was collapsed for that type.
        const QStringList names = groupType < collapsed.size() ? collapsed[groupType] : QStringList();
        for (int row = 0; row < model_.rowCount(parent); ++row) {
            const QModelIndex group = model_.index(row, 0, parent);
            // Groups are matched by name, so a stored name that no longer occurs is simply passed
            // over.
            if (names.contains(model_.data(group, BriskenNetworksOutlineModel::GroupNameRole).toString()))
                outline_->collapse(group);
        }
    };
    if (model_.isFlat()) {
        if (!model_.zones().empty())
            restoreGroups(QModelIndex(), model_.zones().front());
    } else {
        for (int row = 0; row < model_.rowCount(); ++row) {
            const QModelIndex zoneRow = model_.index(row, 0);
            // Root rows and model_.zones() run in the same order, so the row number also picks the
            // zone's entry.
            const auto& entry = model_.zones()[std::size_t(row)];
            // The groups are restored even under a zone that is collapsed next, so they look right
            // when the user opens it.
            restoreGroups(zoneRow, entry);
            if (entry.zone && collapsedZones.contains(QVariant(entry.zone->name())))
                outline_->collapse(zoneRow);
        }
    }
    skipUpdateCollapsed_ = false;
}

void BriskenNetworksSidebar::updateCollapsedGroups()
{
    if (skipUpdateCollapsed_ || !activeZone_)
        return;
    const auto building = activeZone_->parentBuilding();
    QVariantList collapsedZones;
    const int groupType = int(grouping_.groupType());
    auto store = [&](const QModelIndex& parent, const BriskenZoneNetworkGroups& entry) {
        if (!entry.snapshot)
            return;
        QStringList names;
        for (int row = 0; row < model_.rowCount(parent); ++row) {
            const QModelIndex group = model_.index(row, 0, parent);
            // A snapshot's stored names are replaced by what the outline shows now, so reopening a
            // group drops its name.
            if (!outline_->isExpanded(group))
                names << model_.data(group, BriskenNetworksOutlineModel::GroupNameRole).toString();
        }
        QList<QStringList> collapsed = entry.snapshot->collapsedGroups();
        // Padding to eight lists lets collapsed[groupType] be written even when nothing was stored
        // before. With type 3 and an empty store, the fourth list gets the names and the other
        // seven stay empty.
        while (collapsed.size() < 8)
            collapsed << QStringList();
        collapsed[groupType] = names;
        entry.snapshot->setCollapsedGroups(collapsed);
    };
    if (model_.isFlat()) {
        if (!model_.zones().empty())
            store(QModelIndex(), model_.zones().front());
        // A flat list has no zone rows, so the building's collapsed zones are left as they are.
        return;
    }
    for (int row = 0; row < model_.rowCount(); ++row) {
        const QModelIndex zoneRow = model_.index(row, 0);
        const auto& entry = model_.zones()[std::size_t(row)];
        store(zoneRow, entry);
        if (!outline_->isExpanded(zoneRow) && entry.zone)
            collapsedZones << entry.zone->name();
    }
    if (building)
        building->setCollapsedZoneGroups(collapsedZones);
}

QMenu* BriskenNetworksSidebar::outlineViewMenuForRow(OROutlineViewWithContextMenu*, const QModelIndex& index)
{
    // The menu comes from whoever set the provider; without one there is no menu for the row.
    return contextMenuProvider ? contextMenuProvider(index) : nullptr;
}

void BriskenNetworksSidebar::outlineViewCopy(OROutlineViewWithContextMenu*)
{
    const QString copied = model_.copyTextFor(outline_->currentIndex());
    // A row with nothing to copy leaves the clipboard's present content in place.
    if (!copied.isEmpty())
        QApplication::clipboard()->setText(copied);
}
