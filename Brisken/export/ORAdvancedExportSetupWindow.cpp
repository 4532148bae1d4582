/*
 * Runs the export dialog as four pages in one stack: what to export, which visualizations, view
 * options and report details. Next and Back change mode_ through setExportSetupMode, and
 * updateViewsToCurrentMode then redraws titles, buttons and the shown page for that mode. Each
 * page keeps its own state, and the first two announce edits with dataChanged, on which the dialog
 * decides again whether Next is enabled. The tree and the table are only pictures of selection_
 * and choice_: a click changes the model object first and the view is then redrawn from it, with
 * updating_ set so that the redraw is not taken for another click. A caller hands over the project
 * with setExportedProject and then calls reloadData, which is what fills the tree and the table.
 */
#include "ORAdvancedExportSetupWindow.h"

#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenVisualization.h"
#include "controls/ORNibContent.h"
#include "controls/ORTableViewWihContextMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Tree rows carry what they show: 1 building, 2 zone, 3 snapshot; and whether a snapshot row is
// one of a level's alternatives (drawn as a radio).
constexpr int kRowKindRole = Qt::UserRole + 1;
// Holds the object's address as a number. It serves as an identity to compare with and is not
// turned back into a pointer, so a row whose object has left the project matches nothing.
constexpr int kRowObjectRole = Qt::UserRole + 2;
// Set only on the snapshots of a level that has two or more of them, where one has to be picked.
constexpr int kRadioRole = Qt::UserRole + 3;

QString separatorText()
{
    return localized("MODES_SEPARATOR_SYMBOLS", " • ");
}

// Draws the radio of a level's snapshot where the view would draw a check box.
class RadioDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Rows without the role, such as buildings and zones, return an invalid QVariant, which
        // reads as false, and get the ordinary painting with a check box.
        if (!index.data(kRadioRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The indicator's place has to be asked for while the option still has its check
        // indicator; once the feature is cleared below, the style no longer reserves room for it.
        const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
        // A radio has no third look, so anything but Checked is drawn as off.
        const bool on = opt.checkState == Qt::Checked;
        // Without this the item's own drawing would paint a check box underneath the radio. It
        // also makes the style start the text further left, which the shift of the rectangle makes
        // up for.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        // Keep the text where the check box would have left it.
        opt.rect.setLeft(indicator.right() + 4);
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        QStyleOptionButton radio;
        radio.rect = indicator;
        radio.state = (on ? QStyle::State_On : QStyle::State_Off)
                      | (option.state & QStyle::State_Enabled ? QStyle::State_Enabled : QStyle::State_None);
        style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, painter, widget);
    }
};

// Translates the selection's state for a row with children: Mixed, where only a part is chosen,
// becomes the partial mark, and whatever is neither On nor Mixed becomes an empty box.
Qt::CheckState checkState(ORExportSnapshotSelection::State state)
{
    switch (state) {
    case ORExportSnapshotSelection::State::On: return Qt::Checked;
    case ORExportSnapshotSelection::State::Mixed: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
    }
}

// Each step fills itself with its content by its own name; the content is made with the step as
// its owner, which holds the controls it reads.
template <class Pane>
void loadPaneContent(Pane* pane, const QString& name, QWidget* (Pane::*make)())
{
    // The factory captures only the member pointer, not the pane, so one registration can serve
    // any instance: the pane is passed in as the owner on loading. An owner of another type gets a
    // null content instead of a bad cast.
    ORNibContent::registerContent(name, [make](QWidget* owner) -> QWidget* {
        auto* step = qobject_cast<Pane*>(owner);
        return step ? (step->*make)() : nullptr;
    });
    // The constructors of the panes touch controls created by their make method right after this
    // call, so the content must have been made by the time it returns.
    ORNibContent::loadContentFromNibNamed(pane, name);
}

// The content of a step that is one control, filling it.
QWidget* contentFilledBy(QWidget* control)
{
    // Created without a parent, for the loader to place. Adding the control to the layout moves it
    // from the pane to this widget, which then owns it.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
    return content;
}

}

// ---- zones and snapshots

ORAdvancedExportVewZonesSnapshots::ORAdvancedExportVewZonesSnapshots(QWidget* parent)
    : QWidget(parent), outline_(new QTreeWidget(this))
{
    // outline_ already exists here because it is made in the initializer list; makeContent only
    // wraps it, so it must not run before that.
    outline_->setObjectName(QStringLiteral("outlineViewZonesSnapshots"));
    outline_->setHeaderHidden(true);
    // The view does not take ownership of a delegate, so the tree is made its parent to have it
    // deleted along with the tree.
    outline_->setItemDelegate(new RadioDelegate(outline_));
    // Lets the tree measure one row and use that height for the rest, which holds since each row
    // is a single line of text.
    outline_->setUniformRowHeights(true);
    loadPaneContent(this, QStringLiteral("ORAdvancedExportVewZonesSnapshots"), &ORAdvancedExportVewZonesSnapshots::makeContent);
    connect(outline_, &QTreeWidget::itemChanged, this, &ORAdvancedExportVewZonesSnapshots::onItemChanged);
}

QWidget* ORAdvancedExportVewZonesSnapshots::makeContent()
{
    return contentFilledBy(outline_);
}

// Compares pointers, not contents: passing the same project again leaves rows and choice
// untouched. Zones added to that project in the meantime show up at the next selectAll, which
// rebuilds unconditionally.
void ORAdvancedExportVewZonesSnapshots::setExportedProject(std::shared_ptr<BriskenSurveyProjectData> project)
{
    if (selection_.project() == project)
        return;
    selection_.setProject(std::move(project));
    rebuild();
}

// Puts the choice back to the selection's default and shows it. The signal goes out last, when the
// selection and the rows agree, because the dialog answers it by reading the selected snapshots.
void ORAdvancedExportVewZonesSnapshots::selectAll()
{
    selection_.selectDefault();
    rebuild();
    outline_->expandAll();
    emit dataChanged();
}

// Walks the whole tree for each call and gives null when the object has no row. refreshStates
// calls it for each building, zone and snapshot, so the cost of a refresh grows with the square of
// the number of rows.
QTreeWidgetItem* ORAdvancedExportVewZonesSnapshots::itemFor(const void* object) const
{
    for (QTreeWidgetItemIterator it(outline_); *it; ++it) {
        if ((*it)->data(0, kRowObjectRole).value<quintptr>() == reinterpret_cast<quintptr>(object))
            return *it;
    }
    return nullptr;
}

// Makes the rows anew with their texts and identities only. Check marks and enabled flags are left
// to refreshStates at the end, so the rules for them stand in one place.
void ORAdvancedExportVewZonesSnapshots::rebuild()
{
    // The items are already in the tree when setData is called, so each call emits itemChanged;
    // the flag keeps onItemChanged from reading these as clicks.
    updating_ = true;
    outline_->clear();
    const auto project = selection_.project();
    if (project) {
        const auto buildings = project->buildings();
        auto addZone = [&](QTreeWidgetItem* parent, const BriskenSurveyZonePtr& zone) {
            const bool level = ORExportSnapshotSelection::isLevel(zone);
            // A level titled "2" and named "Office" becomes "2 (Office)"; a free zone shows its
            // name alone. Giving both texts to one arg call replaces them in a single pass, so a
            // "%2" inside the title stays plain text.
            const QString text = level ? QStringLiteral("%1 (%2)").arg(zone->levelTitle(), zone->name()) : zone->name();
            // Without a parent the zone becomes a top-level row, as in a project with a single
            // building.
            auto* zoneItem = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(outline_, {text});
            zoneItem->setData(0, kRowKindRole, 2);
            zoneItem->setData(0, kRowObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(zone.get())));
            const auto snapshots = zone->snapshots();
            for (const auto& snapshot : snapshots) {
                auto* item = new QTreeWidgetItem(zoneItem, {snapshot->name()});
                item->setData(0, kRowKindRole, 3);
                item->setData(0, kRowObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(snapshot.get())));
                // A level with one snapshot leaves no alternative, so its row gets no radio here
                // and no check state in refreshStates.
                item->setData(0, kRadioRole, level && snapshots.size() >= 2);
            }
        };
        // The count includes the group of free zones. One real building plus an empty free group
        // makes two, so building rows are used, yet only the real building is listed.
        if (buildings.size() > 1) {
            // The buildings in project order, then the free zones under "Other zones" last, and
            // only when there are some: an empty group offers nothing to choose.
            QList<std::shared_ptr<BriskenSurveyBuilding>> rows;
            for (const auto& building : buildings)
                if (!building->isFreeZones())
                    rows.append(building);
            for (const auto& building : buildings)
                if (building->isFreeZones() && !building->zones().value_or(BriskenSurveyBuilding::ZoneList{}).isEmpty())
                    rows.append(building);
            for (const auto& building : rows) {
                const QString text = building->isFreeZones() ? localized("UNGROUPED_BUILDING_NAME", "Other zones") : building->name();
                auto* item = new QTreeWidgetItem(outline_, {text});
                item->setData(0, kRowKindRole, 1);
                item->setData(0, kRowObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(building.get())));
                // zones() may hold no list at all, which is treated as an empty one. The result is
                // a local copy, so reversing it leaves the building's own order alone: stored as
                // ground, first, second, it is shown as second, first, ground.
                auto zones = building->zones().value_or(BriskenSurveyBuilding::ZoneList{});
                // Levels read from the top down, as they stand in the building.
                if (!building->isFreeZones())
                    std::reverse(zones.begin(), zones.end());
                for (const auto& zone : zones)
                    addZone(item, zone);
            }
        } else if (!buildings.isEmpty()) {
            // With a single building no building row is made, and the zones stand at the top level
            // in their stored order, without the reversal used above.
            for (const auto& zone : buildings.first()->zones().value_or(BriskenSurveyBuilding::ZoneList{}))
                addZone(nullptr, zone);
        }
    }
    // Cleared before the call because refreshStates sets and clears the flag itself, and returns
    // without touching it when there is no project.
    updating_ = false;
    refreshStates();
}

// Brings the check marks and enabled flags of the existing rows in line with selection_, without
// adding or removing rows. Run it after each change of the selection; it works from the inside
// out, counting usable snapshots first, as the zone's and the building's own flags depend on those
// counts.
void ORAdvancedExportVewZonesSnapshots::refreshStates()
{
    const auto project = selection_.project();
    if (!project)
        return;
    updating_ = true;
    for (const auto& building : project->buildings()) {
        const bool free = building->isFreeZones();
        // Counts the snapshots that can be calculated and have a non-empty list of selected
        // networks. At zero the building's check box is disabled, however many zones it has.
        int eligibleInBuilding = 0;
        for (const auto& zone : building->zones().value_or(BriskenSurveyBuilding::ZoneList{})) {
            // Here the building decides: zones of the free group choose their snapshots with check
            // boxes, zones of any other building are levels.
            const bool level = !free;
            int eligible = 0;
            const auto snapshots = zone->snapshots();
            // Both Mixed and On count as chosen.
            const bool anyChosen = selection_.zoneState(zone) != ORExportSnapshotSelection::State::Off;
            const auto active = zone->activeSnapshot();
            for (const auto& snapshot : snapshots) {
                const bool ok = ORExportSnapshotSelection::isEligible(zone, snapshot);
                eligible += ok ? 1 : 0;
                // Free-zone eligibility counts for the building (selected networks as well).
                eligibleInBuilding += snapshot->canCalculate() && snapshot->selectedNetworksBSSIDs()
                                              && !snapshot->selectedNetworksBSSIDs()->isEmpty() ? 1 : 0;
                QTreeWidgetItem* item = itemFor(snapshot.get());
                if (!item)
                    continue;
                // Snapshots of free zones have a check box even when there is just one. For a
                // level, two snapshots give two radios and one snapshot gives a plain row.
                const bool hasControl = !level || snapshots.size() >= 2;
                Qt::ItemFlags flags = Qt::ItemIsSelectable;
                bool dimmed = !ok;
                // A snapshot that is not eligible is shown unchecked, whatever the selection says
                // about it. For an unchosen level the next step replaces this value: with A active
                // and B beside it, A is marked and B is not.
                bool shown = ok && selection_.isChosen(zone, snapshot);
                if (level && !anyChosen) {
                    // An unchosen level shows which snapshot it would take.
                    shown = snapshot == active;
                    dimmed = true;
                }
                if (!dimmed)
                    flags |= Qt::ItemIsEnabled;
                // The view draws an indicator only for rows that have a check state, so leaving it
                // unset is what keeps a lone snapshot of a level free of one.
                if (hasControl) {
                    flags |= Qt::ItemIsUserCheckable;
                    item->setCheckState(0, shown ? Qt::Checked : Qt::Unchecked);
                }
                item->setFlags(flags | (level && hasControl ? Qt::ItemIsEnabled : Qt::NoItemFlags));
            }
            if (QTreeWidgetItem* item = itemFor(zone.get())) {
                if (level) {
                    // A level's row has no check box; being enabled is how it shows that it is
                    // chosen. QTreeWidgetItem passes a disabled state on to its children, so the
                    // snapshots below an unchosen level turn grey with it.
                    item->setFlags(anyChosen ? Qt::ItemIsEnabled : Qt::NoItemFlags);
                } else {
                    // A free zone can be ticked only if at least one of its snapshots is eligible;
                    // with none the box stays visible but disabled.
                    item->setFlags(Qt::ItemIsUserCheckable | (eligible > 0 ? Qt::ItemIsEnabled : Qt::NoItemFlags));
                    item->setCheckState(0, checkState(selection_.zoneState(zone)));
                }
            }
        }
        if (QTreeWidgetItem* item = itemFor(building.get())) {
            // A building without zones is drawn unchecked and disabled, and the selection is not
            // asked about its state.
            const bool hasZones = !building->zones().value_or(BriskenSurveyBuilding::ZoneList{}).isEmpty();
            item->setFlags(Qt::ItemIsUserCheckable | (hasZones && eligibleInBuilding > 0 ? Qt::ItemIsEnabled : Qt::NoItemFlags));
            item->setCheckState(0, hasZones ? checkState(selection_.buildingState(building)) : Qt::Unchecked);
        }
    }
    updating_ = false;
}

// Turns a click into a call on selection_. The item carries only a kind and an address, so the
// object is looked up by walking the project, which also yields the zone that clickSnapshot needs
// next to the snapshot.
void ORAdvancedExportVewZonesSnapshots::onItemChanged(QTreeWidgetItem* item, int)
{
    if (updating_ || !item)
        return;
    const auto project = selection_.project();
    if (!project)
        return;
    // Qt turns a click on a partly checked box into Checked, so clicking a Mixed row asks for the
    // whole of it. Clicking a radio that is already on arrives as off and is passed on as such;
    // the selection decides what that means.
    const bool on = item->checkState(0) != Qt::Unchecked;
    const quintptr object = item->data(0, kRowObjectRole).value<quintptr>();
    const int kind = item->data(0, kRowKindRole).toInt();
    for (const auto& building : project->buildings()) {
        if (kind == 1 && reinterpret_cast<quintptr>(building.get()) == object)
            selection_.clickBuilding(building, on);
        for (const auto& zone : building->zones().value_or(BriskenSurveyBuilding::ZoneList{})) {
            if (kind == 2 && reinterpret_cast<quintptr>(zone.get()) == object)
                selection_.clickZone(zone, on);
            for (const auto& snapshot : zone->snapshots()) {
                if (kind == 3 && reinterpret_cast<quintptr>(snapshot.get()) == object)
                    selection_.clickSnapshot(zone, snapshot, on);
            }
        }
    }
    // One click can change other rows too, such as the parent's mark or the other radios of a
    // level. Redrawing from the selection also undoes the mark Qt has just set if the selection
    // did not follow it.
    refreshStates();
    emit dataChanged();
}

// ---- visualizations

class ORAdvancedExportVisualizationsView::MenuDelegate : public ORTableViewWithContextMenuDelegate {
public:
    // Keeps a plain pointer to the view. The view holds this delegate in a unique_ptr, so the
    // pointer stays valid for the delegate's life.
    explicit MenuDelegate(ORAdvancedExportVisualizationsView* owner) : owner_(owner) { }
    QMenu* tableViewMenuForRow(ORTableViewWihContextMenu*, int, int column) override
    {
        // The table's columns and the Column values share their numbers, so the clicked column
        // says which setting the menu acts on. A column of -1, for a click outside the cells,
        // becomes 0, the export column.
        const auto c = static_cast<ORExportVisualizationChoice::Column>(std::clamp(column, 0, 2));
        auto* menu = new QMenu(owner_);
        // The menu deletes itself on closing, so a new one is made for each request and nobody has
        // to keep it.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(localized("EXPORT_SELECT_ALL_MENU_ITEM_TITLE", "Select all"), owner_, [this, c] {
            // Which visualizations are offered depends on planning_, as in rows(planning_), so
            // selecting all has to know it; deselecting does not.
            owner_->choice_.selectAll(c, owner_->planning_);
            owner_->choice_.save();
            // Refreshing at once is possible here because the call comes from the menu and not
            // from inside the model's itemChanged, unlike in onItemChanged.
            owner_->refresh();
            emit owner_->dataChanged();
        });
        menu->addAction(localized("EXPORT_DESELECT_ALL_MENU_ITEM_TITLE", "Deselect all"), owner_, [this, c] {
            owner_->choice_.deselectAll(c);
            owner_->choice_.save();
            owner_->refresh();
            emit owner_->dataChanged();
        });
        return menu;
    }

private:
    ORAdvancedExportVisualizationsView* owner_;
};

ORAdvancedExportVisualizationsView::ORAdvancedExportVisualizationsView(QWidget* parent)
    : QWidget(parent), table_(new ORTableViewWihContextMenu(this)), model_(new QStandardItemModel(this)),
      menuDelegate_(std::make_unique<MenuDelegate>(this))
{
    table_->setObjectName(QStringLiteral("tableView"));
    table_->setModel(model_);
    // The table gets a bare pointer; menuDelegate_ remains the owner.
    table_->setMenuDelegate(menuDelegate_.get());
    table_->verticalHeader()->hide();
    // The group rows carry the column captions.
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(26);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setShowGrid(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    // Turns off text editing only. Check boxes go on working, since clicks on them are handled by
    // the item delegate regardless of the edit triggers.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    loadPaneContent(this, QStringLiteral("ORAdvancedExportVisualizationsView"), &ORAdvancedExportVisualizationsView::makeContent);
    choice_.load();
    // itemChanged is emitted for any change of an item, including those made while filling the
    // table. updating_ filters out the latter, and the checkable test leaves out the group rows.
    connect(model_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (!updating_ && item->isCheckable())
            onItemChanged(item->row(), item->column(), item->checkState() == Qt::Checked);
    });
}

QWidget* ORAdvancedExportVisualizationsView::makeContent()
{
    return contentFilledBy(table_);
}

// Defined here because MenuDelegate is complete only in this source, and the unique_ptr needs the
// complete type to delete it.
ORAdvancedExportVisualizationsView::~ORAdvancedExportVisualizationsView() = default;

// Reads the stored choice again and works out the rows for the current planning_, so setPlanning
// has to come first; the dialog does that in its constructor. Until this has run, rows_ is empty.
void ORAdvancedExportVisualizationsView::initRows()
{
    choice_.load();
    rows_ = ORExportVisualizationChoice::rows(planning_);
    refresh();
}

// Fills the table from scratch out of rows_ and choice_. Model row n always stands for rows_[n],
// group titles included, and onItemChanged relies on this to find the visualization behind a
// click.
void ORAdvancedExportVisualizationsView::refresh()
{
    updating_ = true;
    // Spans belong to the table and not to the model, so clearing the model alone would leave an
    // old span on whatever row comes to stand there.
    table_->clearSpans();
    model_->clear();
    model_->setColumnCount(3);
    model_->setHorizontalHeaderLabels({localized("EXPORT_VISUALIZATION_TITLE", "Visualization"),
                                       localized("EXPORT_PER_APS_TITLE", "per AP"),
                                       localized("EXPORT_PER_FREQ_TITLE", "per Frequency")});
    const QColor groupColor = table_->palette().color(QPalette::Window);
    int banding = 0;
    for (int row = 0; row < rows_.size(); ++row) {
        const int id = rows_[row];
        QList<QStandardItem*> items;
        // Negative ids are group titles, the others are indexes of visualizations.
        if (id < 0) {
            auto* title = new QStandardItem(ORExportVisualizationChoice::groupTitle(id));
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
            title->setBackground(groupColor);
            // Replaces all flags, so title rows are not checkable and clicking them changes
            // nothing.
            title->setFlags(Qt::ItemIsEnabled);
            items.append(title);
            for (int c = 1; c < 3; ++c) {
                // The active group has no captions, as its title is stretched over all three
                // columns at the end.
                auto* caption = new QStandardItem(id == ORExportVisualizationChoice::kGroupActive ? QString()
                                                  : c == 1 ? localized("EXPORT_PER_APS_TITLE", "per AP")
                                                           : localized("EXPORT_PER_FREQ_TITLE", "per Frequency"));
                caption->setTextAlignment(Qt::AlignCenter);
                caption->setBackground(groupColor);
                caption->setFlags(Qt::ItemIsEnabled);
                items.append(caption);
            }
            // Starts the striping anew for each group: the first row below a title gets the Base
            // colour, the second AlternateBase, the third Base again.
            banding = 0;
        } else {
            const QBrush band = table_->palette().brush(banding++ % 2 ? QPalette::AlternateBase : QPalette::Base);
            auto* name = new QStandardItem(visualizationNameByIndex(id).value_or(QString()));
            name->setCheckable(true);
            name->setCheckState(choice_.isOn(id, ORExportVisualizationChoice::Export) ? Qt::Checked : Qt::Unchecked);
            name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            items.append(name);
            const bool exported = choice_.isOn(id, ORExportVisualizationChoice::Export);
            auto* perAP = new QStandardItem;
            perAP->setCheckable(true);
            perAP->setCheckState(choice_.isOn(id, ORExportVisualizationChoice::PerAPs) ? Qt::Checked : Qt::Unchecked);
            const bool allowsPerAP = ORExportVisualizationChoice::allowsPerAPs(id);
            // Needs both that the visualization is exported and that it allows the split by access
            // point. The flag does not touch the mark, so a disabled box still shows what choice_
            // reports.
            perAP->setFlags(Qt::ItemIsUserCheckable | (exported && allowsPerAP ? Qt::ItemIsEnabled : Qt::NoItemFlags));
            if (!allowsPerAP)
                perAP->setToolTip(localized("PER_AP_DISABLED_HINT", "This visualization requires multiple access points and is not available in Per AP mode."));
            items.append(perAP);
            auto* perBand = new QStandardItem;
            perBand->setCheckable(true);
            perBand->setCheckState(choice_.isOn(id, ORExportVisualizationChoice::PerFreqBand) ? Qt::Checked : Qt::Unchecked);
            // The split by frequency has no restriction of its own; it only needs the
            // visualization to be exported.
            perBand->setFlags(Qt::ItemIsUserCheckable | (exported ? Qt::ItemIsEnabled : Qt::NoItemFlags));
            items.append(perBand);
            for (auto* item : items)
                item->setBackground(band);
        }
        // The order of the items, name, per AP, per frequency, has to match the Column values 0, 1
        // and 2, since onItemChanged casts the column number to that type.
        model_->appendRow(items);
    }
    // Has to follow the filling: clearing the model removes the header's sections, and a resize
    // mode can be set only on a section that exists.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    for (int row = 0; row < rows_.size(); ++row) {
        if (rows_[row] == ORExportVisualizationChoice::kGroupActive)
            table_->setSpan(row, 0, 1, 3);
    }
    updating_ = false;
}

// Stores a single click, written out at once. For example, ticking column 1 in the row of
// visualization 5 calls set(5, column 1, true). Rows out of range and group titles are ignored.
void ORAdvancedExportVisualizationsView::onItemChanged(int row, int column, bool on)
{
    if (row < 0 || row >= rows_.size() || rows_[row] < 0)
        return;
    choice_.set(rows_[row], static_cast<ORExportVisualizationChoice::Column>(column), on);
    choice_.save();
    // Rebuilding from inside the model's own signal would delete the item being changed.
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    // Goes out before the queued refresh runs. That is enough for listeners reading choice_, which
    // is already up to date; only the enabled state of the other boxes in the row follows later.
    emit dataChanged();
}

// ---- view options

ORAdvancedExportOptionsView::ORAdvancedExportOptionsView(QWidget* parent) : QWidget(parent)
{
    // Creates the check boxes and popups that initView fills in, so the two calls cannot be
    // swapped.
    loadPaneContent(this, QStringLiteral("ORAdvancedExportOptionsView"), &ORAdvancedExportOptionsView::makeContent);
    initView();
}

QWidget* ORAdvancedExportOptionsView::makeContent()
{
    auto box = [this](const char* key, const char* text) {
        auto* b = new QCheckBox(localized(key, text), this);
        return b;
    };
    checkBoxTittlePage = box("ADVANCED_EXPORT_OPTIONS_TITLE_PAGE_CHECKBOX", "Title page");
    checkBoxGeneralInfo = box("ADVANCED_EXPORT_PROJECT_TITLE", "General info");
    checkBoxContents = box("ADVANCED_EXPORT_CONTENTS_TITLE", "Contents");
    checkBoxAPsList = box("CheckBox_IsAccessPointListEnabledPredictive", "List Access Points for zones");
    checkBoxAPsListOtherLevels = box("CheckBox_ShowOtherFloorAccessPoints", "List Access Points from zones on other levels");
    checkBoxSurveyPath = box("PREFS_SURVEY_SHOW_PATH", "Survey path");
    checkBoxAPsTitles = box("CheckBox_IsAccessPointSsidsVisible", "AP SSID");
    checkBoxAPsMarkers = box("CheckBox_ShowAccessPointIcons", "AP markers for zones");
    checkBoxAPsMarkersOtherLevel = box("CheckBox_ShowOtherFloorAccessPointIcons", "AP markers from zones on other levels");
    popupButtonSamplingPointsType = new QComboBox(this);
    popupButtonAPsIndicatorsType = new QComboBox(this);

    auto* general = new QGroupBox(localized("Text_WhatIsInTheReport", "What's included in the report:"), this);
    auto* generalLayout = new QVBoxLayout(general);
    for (QWidget* w : {static_cast<QWidget*>(checkBoxTittlePage), static_cast<QWidget*>(checkBoxGeneralInfo),
                       static_cast<QWidget*>(checkBoxContents), static_cast<QWidget*>(checkBoxAPsList),
                       static_cast<QWidget*>(checkBoxAPsListOtherLevels)})
        generalLayout->addWidget(w);

    auto* heatmap = new QGroupBox(localized("Text_WhatsShownInHeatmap", "What's shown in heatmaps:"), this);
    auto* heatmapLayout = new QVBoxLayout(heatmap);
    heatmapLayout->addWidget(checkBoxSurveyPath);
    // A widget of its own around label and popup, kept as a member so that setPlanning can hide
    // the two together.
    viewSamplingPoints = new QWidget(heatmap);
    auto* samplingLayout = new QHBoxLayout(viewSamplingPoints);
    samplingLayout->setContentsMargins(0, 0, 0, 0);
    samplingLayout->addWidget(new QLabel(localized("PROJECT_INFO_WINDOW_SNAPSHOTS_POINTS_TITLE", "Sampling points:"), viewSamplingPoints));
    samplingLayout->addWidget(popupButtonSamplingPointsType, 1);
    heatmapLayout->addWidget(viewSamplingPoints);
    heatmapLayout->addWidget(checkBoxAPsMarkers);
    heatmapLayout->addWidget(checkBoxAPsMarkersOtherLevel);
    auto* markers = new QWidget(heatmap);
    auto* markersLayout = new QHBoxLayout(markers);
    markersLayout->setContentsMargins(0, 0, 0, 0);
    markersLayout->addWidget(new QLabel(localized("ADVANCED_EXPORT_OPTIONS_APS_INDICATOR", "APs markers:"), markers));
    markersLayout->addWidget(popupButtonAPsIndicatorsType, 1);
    heatmapLayout->addWidget(markers);
    heatmapLayout->addWidget(checkBoxAPsTitles);

    auto* content = new QWidget;
    auto* layout = new QHBoxLayout(content);
    layout->addWidget(general, 1, Qt::AlignTop);
    layout->addWidget(heatmap, 1, Qt::AlignTop);
    return content;
}

// Sets the starting values. The heatmap options come from the stored defaults, with a missing
// switch counting as on; the five boxes for the report's sections have no stored value and start
// ticked. Nothing is written back here.
void ORAdvancedExportOptionsView::initView()
{
    BriskenDefaults& d = BriskenDefaults::standard();
    auto flag = [&d](const char* key) { return d.boolForKey(QString::fromLatin1(key), true); };
    popupButtonSamplingPointsType->clear();
    popupButtonSamplingPointsType->addItems({localized("App_FilterNoValue", "None"),
                                             localized("MENU_ITEM_SURVEY_TOGGLE_SAMPLING_POINTS_SIMPLE", "Simple"),
                                             localized("MENU_ITEM_SURVEY_TOGGLE_SAMPLING_POINTS_DETAILED", "Detailed")});
    // The stored number is used as the popup's index: 0 None, 1 Simple, 2 Detailed, with Simple
    // when nothing is stored. The clamp keeps odd values within the list, so 7 becomes 2 and -3
    // becomes 0.
    popupButtonSamplingPointsType->setCurrentIndex(int(std::clamp<qint64>(d.integerForKey(QStringLiteral("samplePointsType"), 1), 0, 2)));
    popupButtonAPsIndicatorsType->clear();
    popupButtonAPsIndicatorsType->addItems({localized("Survey_AccessPointMarkerType_Small", "Small"),
                                            localized("Survey_AccessPointMarkerType_Medium", "Medium"),
                                            localized("Survey_AccessPointMarkerType_Large", "Large")});
    // Same scheme: 0 Small, 1 Medium, 2 Large, with Large when nothing is stored.
    popupButtonAPsIndicatorsType->setCurrentIndex(int(std::clamp<qint64>(d.integerForKey(QStringLiteral("apMarkersSize"), 2), 0, 2)));
    checkBoxSurveyPath->setChecked(flag("isDrawPath"));
    checkBoxAPsTitles->setChecked(flag("showAPsTitles"));
    checkBoxAPsMarkers->setChecked(flag("showAPmarkersCurrentFloor"));
    checkBoxAPsMarkersOtherLevel->setChecked(flag("showAPmarkersOtherFloors"));
    for (QCheckBox* b : {checkBoxContents, checkBoxTittlePage, checkBoxAPsList, checkBoxAPsListOtherLevels, checkBoxGeneralInfo})
        b->setChecked(true);
}

// Only hides the controls that concern a walked survey. Their values stay as they are, so a hidden
// box still reports its last checked state.
void ORAdvancedExportOptionsView::setPlanning(bool planning)
{
    viewSamplingPoints->setVisible(!planning);
    checkBoxSurveyPath->setVisible(!planning);
}

// Changes visibility only, like setPlanning; both check states survive being hidden and shown
// again.
void ORAdvancedExportOptionsView::setOtherLevelsVisible(bool visible)
{
    checkBoxAPsListOtherLevels->setVisible(visible);
    checkBoxAPsMarkersOtherLevel->setVisible(visible);
}

// ---- titles

ORAdvancedExportTitlesView::ORAdvancedExportTitlesView(QWidget* parent) : QWidget(parent)
{
    // Must come first: the date field, the logo labels and the button used below are created by
    // makeContent.
    loadPaneContent(this, QStringLiteral("ORAdvancedExportTitlesView"), &ORAdvancedExportTitlesView::makeContent);
    // Today's date in the long form of the user's locale, put in once when the page is made. From
    // then on it is ordinary text the user may edit.
    textFieldDate->setText(QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
    clearLogo();
    connect(buttonAddLogo, &QPushButton::clicked, this, [this] {
        // One button does both jobs, and logo_ decides which: with a logo set it removes it,
        // without one it opens the file dialog.
        if (!logo_.isNull()) {
            clearLogo();
            return;
        }
        const QString path = QFileDialog::getOpenFileName(this, localized("ADVANCED_EXPORT_WINDOW_TITLES_LOGO", "Logo:"),
                                                          QString(), QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.svg)"));
        // The path is empty when the dialog is cancelled, and the page then stays as it was.
        if (!path.isEmpty())
            setLogoFromFile(path);
    });
}

QWidget* ORAdvancedExportTitlesView::makeContent()
{
    auto field = [this](const char* name) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        return f;
    };
    textFieldProjectTitle = field("textFieldProjectTitle");
    textFieldDate = field("textFieldDate");
    textFieldLocation = field("textFieldLocation");
    textFieldDesription = field("textFieldDesription");
    textFieldCompany = field("textFieldCompany");
    textFieldCustomer = field("textFieldCustomer");
    textFieldSurveyor = field("textFieldSurveyor");
    labelLogoName = new QLabel(this);
    logoPreview_ = new QLabel(this);
    logoPreview_->setFixedSize(48, 48);
    logoPreview_->setFrameShape(QFrame::StyledPanel);
    logoPreview_->setAlignment(Qt::AlignCenter);
    buttonAddLogo = new QPushButton(this);
    buttonAddLogo->setObjectName(QStringLiteral("buttonAddLogo"));
    auto* logoRow = new QWidget(this);
    auto* logoLayout = new QHBoxLayout(logoRow);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    logoLayout->addWidget(logoPreview_);
    logoLayout->addWidget(labelLogoName, 1);
    logoLayout->addWidget(buttonAddLogo);

    auto* content = new QWidget;
    auto* form = new QFormLayout(content);
    // These two labels are made by hand, unlike those addRow creates from a text, because
    // setDocumentWithTitle needs pointers to hide them with their fields.
    auto* dateLabel = new QLabel(localized("ADVANCED_EXPORT_WINDOW_TITLES_DATE", "Date:"), this);
    auto* logoLabel = new QLabel(localized("ADVANCED_EXPORT_WINDOW_TITLES_LOGO", "Logo:"), this);
    form->addRow(localized("Survey_Text_ProjectName", "Project name:"), textFieldProjectTitle);
    form->addRow(dateLabel, textFieldDate);
    form->addRow(localized("PROJECT_INFO_WINDOW_DETAILS_PROJECT_LOCATION_TITLE", "Location:"), textFieldLocation);
    form->addRow(localized("SurveyExport_Text_Description", "Description:"), textFieldDesription);
    form->addRow(localized("ADVANCED_EXPORT_WINDOW_TITLES_COMPANY", "Company:"), textFieldCompany);
    form->addRow(localized("Predictive_Export_Label_Customer", "Customer:"), textFieldCustomer);
    form->addRow(localized("GP_SURVEYOR", "Surveyor:"), textFieldSurveyor);
    form->addRow(logoLabel, logoRow);
    // Label and field are listed separately: hiding a field alone would leave its label standing
    // in the form.
    titleOnly_ = {dateLabel, textFieldDate, logoLabel, logoRow};
    return content;
}

void ORAdvancedExportTitlesView::setDocumentWithTitle(bool withTitle)
{
    documentWithTitle_ = withTitle;
    for (QWidget* w : titleOnly_)
        w->setVisible(withTitle);
}

// Returns to the state without a logo. A null logo_ is what marks that state, and the click
// handler tests it, so image, texts and button sign have to change together.
void ORAdvancedExportTitlesView::clearLogo()
{
    logo_ = QImage();
    labelLogoName->setText(localized("App_Text_NoSelection", "No selection"));
    labelLogoName->setForegroundRole(QPalette::PlaceholderText);
    logoPreview_->setPixmap(QPixmap());
    buttonAddLogo->setText(QStringLiteral("+"));
}

void ORAdvancedExportTitlesView::setLogoFromFile(const QString& path)
{
    QImage image(path);
    // A file Qt cannot read as an image is ignored, and a logo chosen earlier stays in place.
    if (image.isNull())
        return;
    // The image is kept in full size; only the preview is scaled. In the 48 by 48 frame a logo of
    // 400 by 200 is shown as 48 by 24.
    logo_ = image;
    labelLogoName->setText(QFileInfo(path).fileName());
    labelLogoName->setForegroundRole(QPalette::WindowText);
    logoPreview_->setPixmap(QPixmap::fromImage(image.scaled(logoPreview_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    buttonAddLogo->setText(QStringLiteral("×"));
}

// ---- the wizard

ORAdvancedExportSetupWindow::ORAdvancedExportSetupWindow(int exportType, QWidget* parent)
    : QDialog(parent), exportType_(exportType)
{
    setObjectName(QStringLiteral("ORAdvancedExportSetupWindow"));
    setWindowTitle(localized("EXPORT_ADVANCED_TOP_DESCRIPTION", "Advanced report"));
    viewZonesAndSnapshots = new ORAdvancedExportVewZonesSnapshots(this);
    viewVisualizations = new ORAdvancedExportVisualizationsView(this);
    // Type 1 is treated as planning throughout the dialog. It has to be set before initRows, which
    // chooses the rows by it.
    viewVisualizations->setPlanning(exportType == 1);
    viewExportOptions = new ORAdvancedExportOptionsView(this);
    viewTitles = new ORAdvancedExportTitlesView(this);
    labelModesNavigation = new QLabel(this);
    labelModesNavigation->setTextFormat(Qt::RichText);
    labelAdvancedExportTitle = new QLabel(this);
    QFont titleFont = labelAdvancedExportTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    labelAdvancedExportTitle->setFont(titleFont);
    buttonNext = new QPushButton(this);
    buttonNext->setObjectName(QStringLiteral("buttonNext"));
    buttonNext->setDefault(true);
    buttonPrev = new QPushButton(this);
    buttonPrev->setObjectName(QStringLiteral("buttonPrev"));
    stack_ = new QStackedWidget(this);
    // The order here gives the pages the indexes 0 to 3, the same numbers mode_ uses, so a new
    // page means changing the switches over mode_ as well.
    for (QWidget* step : {static_cast<QWidget*>(viewZonesAndSnapshots), static_cast<QWidget*>(viewVisualizations),
                          static_cast<QWidget*>(viewExportOptions), static_cast<QWidget*>(viewTitles)})
        stack_->addWidget(step);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labelModesNavigation);
    layout->addWidget(labelAdvancedExportTitle);
    layout->addWidget(stack_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(buttonPrev);
    buttons->addWidget(buttonNext);
    layout->addLayout(buttons);
    resize(640, 520);

    connect(buttonNext, &QPushButton::clicked, this, &ORAdvancedExportSetupWindow::onButtonNext);
    connect(buttonPrev, &QPushButton::clicked, this, &ORAdvancedExportSetupWindow::onButtonPrev);
    connect(viewZonesAndSnapshots, &ORAdvancedExportVewZonesSnapshots::dataChanged, this,
            [this] { dataChangedOnView(viewZonesAndSnapshots); });
    connect(viewVisualizations, &ORAdvancedExportVisualizationsView::dataChanged, this,
            [this] { dataChangedOnView(viewVisualizations); });
    // An empty project name blocks the export. The test of mode_ is needed because the same button
    // serves the other steps, which have their own conditions for it.
    connect(viewTitles->textFieldProjectTitle, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (mode_ == 3)
            buttonNext->setEnabled(!text.isEmpty());
    });
    // Comes last, as it touches the labels, both buttons, the stack and the pages made above.
    updateViewsToCurrentMode();
}

// Only keeps the project. The tree does not show it before reloadData passes it on.
void ORAdvancedExportSetupWindow::setExportedProject(std::shared_ptr<BriskenSurveyProjectData> project)
{
    project_ = std::move(project);
}

// Starts the dialog afresh for the current project. The step goes back to 0 first, so that the
// dataChanged sent by selectAll arrives while the first page is current and sets the Next button
// from the new selection. initRows reads the stored visualization choice again.
void ORAdvancedExportSetupWindow::reloadData()
{
    setExportSetupMode(0);
    viewZonesAndSnapshots->setExportedProject(project_);
    viewZonesAndSnapshots->selectAll();
    viewVisualizations->initRows();
}

// Decides the wording only. It applies to planning projects with more than one building in the
// list, where the tree has building rows as well.
bool ORAdvancedExportSetupWindow::hasBuildings() const
{
    return exportType_ == 1 && project_ && project_->buildings().size() > 1;
}

// True as soon as one selected snapshot belongs to a level. The options page uses it to offer the
// settings about other levels, which would mean nothing for free zones alone.
bool ORAdvancedExportSetupWindow::hasSelectedBuildingsForExport() const
{
    if (exportType_ != 1)
        return false;
    for (const auto& snapshot : selectedSnapshots()) {
        const auto zone = snapshot->parentZone();
        if (ORExportSnapshotSelection::isLevel(zone))
            return true;
    }
    return false;
}

// The navigation line as plain text, without the colours and the emphasis on the current step; it
// becomes the label's accessible name, as the label itself holds markup.
QString ORAdvancedExportSetupWindow::modeString() const
{
    const QString first = hasBuildings() ? localized("BUILDINGS_ZONES_AND_SNAPSHOT_MODE_NAME", "Buildings, zones & Snapshots")
                                         : localized("ZONES_AND_SNAPSHOT_MODE_NAME", "Zones & Snapshots");
    const QString sep = separatorText();
    return QStringList{first, sep, localized("VISUALIZATIONS_MODE_NAME", "Visualizations"), sep,
                       localized("VIEW_OPTIONS_MODE_NAME", "View options"), sep, localized("TITLES_MODE_NAME", "Titles")}
        .join(QLatin1Char(' '));
}

// Steps outside the range go to the nearest end, so 9 opens the last page. Setting the current
// step again is allowed and redraws it, which reloadData uses.
void ORAdvancedExportSetupWindow::setExportSetupMode(int mode)
{
    mode_ = std::clamp(mode, 0, 3);
    updateViewsToCurrentMode();
}

// Redraws everything that depends on mode_ and is run on each change of step. Work done here
// happens on every visit to a page, in both directions, so it must bear being repeated.
void ORAdvancedExportSetupWindow::updateViewsToCurrentMode()
{
    // The navigation line: every step's name dimmed but the current one.
    const QString first = hasBuildings() ? localized("BUILDINGS_ZONES_AND_SNAPSHOT_MODE_NAME", "Buildings, zones & Snapshots")
                                         : localized("ZONES_AND_SNAPSHOT_MODE_NAME", "Zones & Snapshots");
    const QStringList names{first, localized("VISUALIZATIONS_MODE_NAME", "Visualizations"),
                            localized("VIEW_OPTIONS_MODE_NAME", "View options"), localized("TITLES_MODE_NAME", "Titles")};
    const QString dim = palette().color(QPalette::PlaceholderText).name();
    const QString text = palette().color(QPalette::WindowText).name();
    QStringList parts;
    // The names are escaped because the label shows rich text and names such as "Zones &
    // Snapshots" contain an ampersand.
    for (int i = 0; i < names.size(); ++i)
        parts.append(i == mode_ ? QStringLiteral("<b style=\"color:%1\">%2</b>").arg(text, names[i].toHtmlEscaped())
                                : QStringLiteral("<span style=\"color:%1\">%2</span>").arg(dim, names[i].toHtmlEscaped()));
    labelModesNavigation->setText(parts.join(QStringLiteral("<span style=\"color:%1\">%2</span>")
                                                 .arg(dim, separatorText().toHtmlEscaped())));
    labelModesNavigation->setAccessibleName(modeString());

    // Undoes a block left by the step before. The steps with a condition set the button again
    // further down; the options step has none and stays enabled.
    buttonNext->setEnabled(true);
    if (mode_ == 3) {
        buttonPrev->setText(localized("App_Button_Back", "Back"));
        buttonNext->setText(localized("BUTTON_EXPORT_SETUP_EXPORT_TITLE", "Export..."));
    } else {
        buttonNext->setText(localized("App_Button_Next", "Next"));
        buttonPrev->setText(mode_ == 0 ? localized("Reporter_Button_Cancel", "Cancel") : localized("App_Button_Back", "Back"));
    }
    switch (mode_) {
    case 0:
        labelAdvancedExportTitle->setText(hasBuildings() ? localized("Text_BuildingsZonesSnapshotsHeader", "Choose buildings, zones & snapshots")
                                                         : localized("EXPORT_ADVANCED_ZONES_AND_SNAPSHOTS_TITLE", "Choose Zones & Snapshots"));
        break;
    case 1:
        labelAdvancedExportTitle->setText(localized("EXPORT_ADVANCED_VISUALIZATIONS_TITLE", "Choose Visualizations"));
        break;
    case 2:
        labelAdvancedExportTitle->setText(localized("EXPORT_ADVANCED_VIEW_OPTIONS_TITLE", "Choose View Options"));
        // Worked out on each visit, because going back and choosing other snapshots can change
        // whether any level is included.
        viewExportOptions->setPlanning(exportType_ == 1);
        viewExportOptions->setOtherLevelsVisible(hasSelectedBuildingsForExport());
        break;
    case 3:
        labelAdvancedExportTitle->setText(localized("EXPORT_ADVANCED_TITLES_TITLE", "Fill in the report details"));
        // Each visit starts from the project's own title and description.
        viewTitles->textFieldProjectTitle->setText(project_ ? project_->projectName() : QString());
        // Name and description typed earlier are replaced when the page is entered again, while
        // the other fields keep their text. Without a project both are empty.
        viewTitles->textFieldDesription->setText(project_ ? project_->projectDescription() : QString());
        // Date and logo are asked for only if the title page was ticked on the options page.
        viewTitles->setDocumentWithTitle(viewExportOptions->checkBoxTittlePage->isChecked());
        // Needed besides the textChanged handler, as setText sends no signal when the text stays
        // the same, for example when it was empty and remains empty.
        buttonNext->setEnabled(!viewTitles->textFieldProjectTitle->text().isEmpty());
        break;
    }
    // The page is shown once its contents are ready. The first two steps then go through the same
    // handler as their dataChanged signal, so Next is right on entry and not only after a click.
    stack_->setCurrentIndex(mode_);
    if (mode_ == 0)
        dataChangedOnView(viewZonesAndSnapshots);
    else if (mode_ == 1)
        dataChangedOnView(viewVisualizations);
}

// Sets Next for the first two steps: at least one snapshot selected, or at least one visualization
// exported. A signal from a page that is not the current one is ignored, so it cannot switch the
// button of another step.
void ORAdvancedExportSetupWindow::dataChangedOnView(QWidget* view)
{
    if (mode_ == 0 && view == viewZonesAndSnapshots)
        buttonNext->setEnabled(!selectedSnapshots().isEmpty());
    else if (mode_ == 1 && view == viewVisualizations)
        buttonNext->setEnabled(viewVisualizations->choice().anyExported());
}

// Checks each step's condition once more before leaving it, so moving on does not depend on the
// button's enabled state alone. On the last step accept closes the dialog, or the cursor goes to
// the empty name field.
void ORAdvancedExportSetupWindow::onButtonNext()
{
    switch (mode_) {
    case 0:
        if (!selectedSnapshots().isEmpty())
            setExportSetupMode(1);
        break;
    case 1:
        if (viewVisualizations->choice().anyExported())
            setExportSetupMode(2);
        break;
    case 2:
        setExportSetupMode(3);
        break;
    case 3:
        if (!viewTitles->textFieldProjectTitle->text().isEmpty())
            accept();
        else
            viewTitles->textFieldProjectTitle->setFocus();
        break;
    }
}

// On the first step the button reads Cancel and rejects the dialog. Later it goes back one step;
// the pages are kept alive, so the choices made on them are still there.
void ORAdvancedExportSetupWindow::onButtonPrev()
{
    if (mode_ == 0)
        reject();
    else
        setExportSetupMode(mode_ - 1);
}
