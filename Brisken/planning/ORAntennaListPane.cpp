/*
 * Shows antennas in a searchable tree and carries out import, export, rename and removal on the
 * ORAntennaList behind it. The tree holds no state of its own: reload rebuilds it from the list's
 * rows, and the collapse flags and lastSelected_ carry the user's view across each rebuild. A
 * selection, whether made by the user or by code, runs through itemSelectionChanged to
 * updatePreview, which records it in lastSelected_. Import, rename and removal end in afterChange,
 * which rebuilds, brings the affected antenna forward and then emits antennasChanged. Questions
 * and effects on the project's access points go through std::function members that the host can
 * replace.
 */
#include "ORAntennaListPane.h"

#include "BriskenFormatting.h"
#include "BriskenAlert.h"
#include "BriskenLocalization.h"
#include "ORAntennaDiagramView.h"
#include "controls/ORSearchField.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <numbers>

namespace {

// Column 0 of an antenna row carries its model under this role. Title rows are given none, so
// reading the role from them yields a null pointer, which is how the handlers below tell the two
// apart.
constexpr int kAntennaRole = Qt::UserRole + 1;

QString gainText(const ORAntennaModelPtr& antenna)
{
    return localized("DBI_VALUE_TEMPLATE", "%1 dBi").arg(stringForDouble(antenna->gain()));
}

} // namespace

ORAntennaListPane::ORAntennaListPane(QWidget* parent) : QWidget(parent)
{
    // Questions go through the program's alert presenter, which tests script.
    ask = [](const QString& message, const QString& info, const QStringList& buttons) {
        return runBriskenAlert(BriskenAlertRequest {message, info, buttons, BriskenAlertStyle::Warning});
    };
    // The references are written back after Apply alone; Cancel leaves the caller's vendor and
    // name as they were.
    askName = [this](const QStringList& vendors, QString& vendor, QString& name) {
        QDialog sheet(this);
        sheet.setWindowTitle(localized("ANTENNA_NAME_WINDOW_TITLE", "Edit Antenna Name"));
        auto* form = new QFormLayout(&sheet);
        auto* vendorBox = new QComboBox(&sheet);
        vendorBox->setEditable(true);
        vendorBox->addItems(vendors);
        vendorBox->setCurrentText(vendor);
        vendorBox->lineEdit()->setPlaceholderText(localized("ANTENNA_VENDOR_NAME_PLACEHOLDER", "Enter vendor name(Optional)"));
        vendorBox->lineEdit()->setMaxLength(ORAntennaModels::kMaxNameLength);
        auto* nameField = new QLineEdit(name, &sheet);
        nameField->setPlaceholderText(localized("ANTENNA_MODEL_NAME_PLACEHOLDER", "Enter model name(Required)"));
        nameField->setMaxLength(ORAntennaModels::kMaxNameLength);
        form->addRow(localized("ANTENNA_VENDOR_NAME_TITLE", "Vendor name:"), vendorBox);
        form->addRow(localized("ANTENNA_MODEL_NAME_TITLE", "Model name:"), nameField);
        auto* buttons = new QDialogButtonBox(&sheet);
        auto* apply = buttons->addButton(localized("APPLY_ANTENNA_MODEL_NAME_BUTTON_TITLE", "Apply"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QDialogButtonBox::Cancel);
        form->addRow(buttons);
        // Apply is disabled while the name is blank, spaces included. The call to update() below
        // sets the first state, as textChanged does not fire for text given to the constructor.
        auto update = [apply, nameField] { apply->setEnabled(!nameField->text().trimmed().isEmpty()); };
        connect(nameField, &QLineEdit::textChanged, &sheet, update);
        update();
        connect(buttons, &QDialogButtonBox::accepted, &sheet, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &sheet, &QDialog::reject);
        nameField->setFocus();
        if (sheet.exec() != QDialog::Accepted)
            return false;
        vendor = vendorBox->currentText();
        name = nameField->text();
        return true;
    };

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    search_ = new ORSearchField(this);
    search_->setPlaceholderText(localized("SEARCH_PLACEHOLDER", "Search"));
    sort_ = new QToolButton(this);
    sort_->setPopupMode(QToolButton::InstantPopup);
    auto* sortMenu = new QMenu(sort_);
    // The group is exclusive, so checking one direction unchecks the other. Recents stays outside
    // it and toggles on its own, combining with either direction.
    auto* order = new QActionGroup(sortMenu);
    QAction* az = sortMenu->addAction(localized("ROUTER_SETTINGS_SORT_AZ", "A - Z"));
    QAction* za = sortMenu->addAction(localized("ROUTER_SETTINGS_SORT_ZA", "Z - A"));
    az->setCheckable(true);
    za->setCheckable(true);
    order->addAction(az);
    order->addAction(za);
    sortMenu->addSeparator();
    QAction* recents = sortMenu->addAction(localized("ROUTER_SETTINGS_SORT_RECENTS", "Recents"));
    recents->setCheckable(true);
    recents->setChecked(ORAntennaList::recentsFirst());
    (ORAntennaList::reversedOrder() ? za : az)->setChecked(true);
    sort_->setMenu(sortMenu);
    auto title = [this, az] { sort_->setText(localized("ROUTER_SETTINGS_SORT_TEMPLATE", "Sort: %1").arg(ORAntennaList::reversedOrder() ? localized("ROUTER_SETTINGS_SORT_ZA", "Z - A") : az->text())); };
    title();
    // An action's check state has already changed when triggered fires, so recents->isChecked()
    // gives the new setting. The settings are static in ORAntennaList, not kept by this pane, and
    // must be stored before reload asks for the rows.
    connect(sortMenu, &QMenu::triggered, this, [this, za, recents, title](QAction* a) {
        if (a == recents)
            ORAntennaList::setRecentsFirst(recents->isChecked());
        else
            ORAntennaList::setReversedOrder(a == za);
        title();
        reload();
    });
    top->addWidget(search_, 1);
    top->addWidget(sort_);
    layout->addLayout(top);
    connect(search_, &QLineEdit::textChanged, this, [this] {
        // The flags have to be cleared before reload, which reads them to expand the groups.
        // Emptying the field is a text change too, so it also opens both.
        defaultsCollapsed_ = importedCollapsed_ = false; // a search opens both groups
        reload();
    });

    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(3);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    // With the last section not stretched, the name column takes the spare width and reload fits
    // the gain and use columns to their contents.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(tree_, 1);
    notFound_ = new QLabel(this);
    notFound_->setAlignment(Qt::AlignCenter);
    // The label repeats the user's search text, so plain text keeps something like "<b>" from
    // being taken as markup.
    notFound_->setTextFormat(Qt::PlainText);
    layout->addWidget(notFound_, 1);
    // This also runs when code selects a row, so a reload that restores the selection refreshes
    // the preview and emits selectionChanged again.
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] {
        const auto antenna = selectedAntenna();
        updatePreview(antenna);
        emit selectionChanged(antenna);
    });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (const auto antenna = item->data(0, kAntennaRole).value<ORAntennaModelPtr>())
            emit antennaActivated(antenna);
    });
    // The state is kept in the flags because clearing the tree discards which items were expanded.
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        (tree_->indexOfTopLevelItem(item) == 0 && item->text(0) == ORAntennaList::defaultGroupTitle() ? defaultsCollapsed_
                                                                                                   : importedCollapsed_) = true;
    });
    // The setExpanded calls in reload arrive here as well, but they merely write the false that
    // the flag already holds.
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        (item->text(0) == ORAntennaList::defaultGroupTitle() ? defaultsCollapsed_ : importedCollapsed_) = false;
    });
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QTreeWidgetItem* item = tree_->itemAt(pos);
        const auto antenna = item ? item->data(0, kAntennaRole).value<ORAntennaModelPtr>() : nullptr;
        // exec blocks until the menu closes, and a chosen action may rebuild the tree meanwhile.
        // The item pointer must therefore not be used after it.
        if (QMenu* menu = menuForAntenna(antenna)) {
            menu->exec(tree_->viewport()->mapToGlobal(pos));
            menu->deleteLater();
        }
    });

    auto* previews = new QHBoxLayout;
    previewHorizontal_ = new ORAntennaDiagramView(this);
    previewVertical_ = new ORAntennaDiagramView(this);
    // The vertical pattern covers half a turn, from 0 to pi, with the marker placed in the middle
    // at pi/2, which stands for level.
    previewVertical_->setAngleLimits(0, std::numbers::pi);
    previewVertical_->setAngle(std::numbers::pi / 2);
    previews->addWidget(previewHorizontal_);
    previews->addWidget(previewVertical_);
    layout->addLayout(previews);
    // The first fill comes last because reload uses the search field, the tree and the not-found
    // label.
    reload();
}

void ORAntennaListPane::setImportedAntennas(ORAntennaModelsPtr imported)
{
    // Replaces the whole list but keeps the collapse flags and lastSelected_. The old selection
    // comes back if the new rows contain that same antenna pointer.
    list_ = ORAntennaList(std::move(imported));
    reload();
}

// Rebuilds the tree from scratch. Rows come as a flat sequence in which a title opens a group and
// the antennas after it become its children: title, A, B, title, C gives two groups of two and
// one. A title has to come before the first antenna, or that item would have no parent in the
// tree.
void ORAntennaListPane::reload()
{
    const QString search = search_->text();
    const auto rows = list_.rows(search);
    tree_->clear();
    QTreeWidgetItem* group = nullptr;
    QTreeWidgetItem* selected = nullptr;
    for (const auto& row : rows) {
        if (row.isTitle()) {
            group = new QTreeWidgetItem(tree_, {row.title});
            // Enabled without being selectable: a title can be opened and closed but cannot become
            // the selected row.
            group->setFlags(Qt::ItemIsEnabled);
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
            group->setFirstColumnSpanned(true);
            continue;
        }
        auto* item = new QTreeWidgetItem(group, {row.antenna->uiName(), gainText(row.antenna)});
        // The host's counter is optional. Without it, or with a count of 0, the third column stays
        // blank.
        const quint64 used = countOfAps ? countOfAps(row.antenna) : 0;
        if (used > 0)
            item->setText(2, localized("USED_ANTENNAS_COUNT_TEMPLATE", "Used in %1 APs").arg(used));
        item->setData(0, kAntennaRole, QVariant::fromValue(row.antenna));
        // Matched by pointer, not by name, so a renamed antenna is still found. Should one antenna
        // fill several rows, the last one wins here, while showAntenna stops at the first.
        if (row.antenna == lastSelected_)
            selected = item;
    }
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = tree_->topLevelItem(i);
        // Groups are told apart by title text rather than position, so the right flag is used even
        // when a single group is listed.
        const bool collapsed = g->text(0) == ORAntennaList::defaultGroupTitle() ? defaultsCollapsed_ : importedCollapsed_;
        g->setExpanded(!collapsed);
    }
    tree_->resizeColumnToContents(1);
    tree_->resizeColumnToContents(2);
    // Tree and label share the same place in the layout, and exactly one of them is shown.
    const bool empty = rows.isEmpty();
    tree_->setVisible(!empty);
    notFound_->setVisible(empty);
    notFound_->setText(localized("ROUTER_SETTINGS_NOT_FOUND_PRESET_TEMPLATE", "No model were found for \"%1\".").arg(search));
    // Selecting the row fires itemSelectionChanged, so listeners hear of the selection after the
    // rebuild.
    if (selected) {
        tree_->setCurrentItem(selected);
        tree_->scrollToItem(selected);
    }
}

ORAntennaModelPtr ORAntennaListPane::selectedAntenna() const
{
    const QTreeWidgetItem* item = tree_->currentItem();
    // The current item may be a row that has been deselected, so being current is not enough. A
    // null result means that no antenna is selected.
    return item && item->isSelected() ? item->data(0, kAntennaRole).value<ORAntennaModelPtr>() : nullptr;
}

void ORAntennaListPane::showAntenna(const ORAntennaModelPtr& antenna)
{
    const auto shown = antenna ? antenna : ORAntennaModel::defaultOmnidirectionalAntenna();
    QTreeWidgetItemIterator it(tree_);
    // The iterator visits titles as well as antennas; a title's null model cannot match. An
    // antenna that the search filters out is simply not found, and the tree keeps its selection.
    for (; *it; ++it) {
        if ((*it)->data(0, kAntennaRole).value<ORAntennaModelPtr>() == shown) {
            if ((*it)->parent())
                (*it)->parent()->setExpanded(true);
            tree_->setCurrentItem(*it);
            tree_->scrollToItem(*it);
            break;
        }
    }
    // Needed even after a match: the row may have been selected already, which fires no signal, or
    // may not be listed at all. It also sets lastSelected_, so a later reload that lists the
    // antenna selects it.
    updatePreview(shown);
}

void ORAntennaListPane::updatePreview(const ORAntennaModelPtr& antenna)
{
    const auto shown = antenna ? antenna : ORAntennaModel::defaultOmnidirectionalAntenna();
    // Null has become the default antenna by now, so after the selection is cleared the next
    // reload selects the default if it is listed.
    lastSelected_ = shown;
    double minDb = -20, maxDb = 10;
    // One dB range is worked out from the extremes of both patterns, so the two previews are drawn
    // to the same scale.
    ORAntennaDiagramGeometry::rangeForAntenna(shown->minHorizontal(), shown->maxHorizontal(), shown->minVertical(),
                                              shown->maxVertical(), minDb, maxDb);
    previewHorizontal_->setDbRange(minDb, maxDb);
    previewVertical_->setDbRange(minDb, maxDb);
    // A missing pattern is passed as an empty list; skipping the call would leave the previous
    // antenna's curve in place.
    previewHorizontal_->setPatternValues(shown->horizontalDiagramValues().value_or(QList<double>()));
    previewVertical_->setPatternValues(shown->verticalDiagramValues().value_or(QList<double>()));
}

void ORAntennaListPane::choose(const ORAntennaModelPtr& antenna)
{
    list_.addToRecent(antenna);
    // Without recents first, the new entry does not call for a rebuild, so the tree is left alone.
    if (ORAntennaList::recentsFirst())
        reload();
}

// Common ending of import, rename and removal. lastSelected_ is set before reload so that the
// rebuilt tree selects the antenna, and showAntenna then opens its group and updates the preview
// even if the search hides the row. The signal goes last, so listeners find the pane up to date.
// Removal passes null and brings no row forward.
void ORAntennaListPane::afterChange(const ORAntennaModelPtr& show)
{
    importedCollapsed_ = false;
    if (show)
        lastSelected_ = show;
    reload();
    if (show)
        showAntenna(show);
    emit antennasChanged();
}

bool ORAntennaListPane::importFile(const QString& path)
{
    QFile file(path);
    ORAntennaList::ImportResult result;
    if (file.open(QIODevice::ReadOnly)) {
        // The extension and the base name are passed apart: "/x/omni.v2.json" gives "json" and
        // "omni.v2". A file that cannot be opened skips this step, so a newly made ImportResult
        // must have ok false for the alert below to appear.
        const QFileInfo info(path);
        result = list_.importData(file.readAll(), info.suffix(), info.completeBaseName());
    }
    if (!result.ok) {
        ask(ORAntennaList::importErrorText(), QString(), {localized("Button_OK", "OK")});
        return false;
    }
    afterChange(result.last);
    return true;
}

bool ORAntennaListPane::exportAntenna(const ORAntennaModelPtr& antenna, const QString& path)
{
    auto single = ORAntennaModels::create();
    // The antenna is wrapped in a temporary list of one to get the list's JSON form. A copy goes
    // in, so the project's own object is not put into a second list. The antenna must not be null.
    single->addModel(antenna->copy());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed open or
    // write leaves an existing file at that path untouched.
    if (file.open(QIODevice::WriteOnly) && file.write(single->jsonData()) >= 0 && file.commit())
        return true;
    ask(localized("EXPORT_ANTENNA_ERROR", "Couldn't export the antenna"), file.errorString(), {localized("Button_OK", "OK")});
    return false;
}

// Use has two sources: the access points the host counts and the radios open in the editor, whose
// choice the host's count may not include. Radios are compared by antenna pointer, and null radios
// are skipped.
bool ORAntennaListPane::isUsed(const ORAntennaModelPtr& antenna) const
{
    if (countOfAps && countOfAps(antenna) > 0)
        return true;
    for (const auto& radio : radios_) {
        if (radio && radio->antenna() == antenna)
            return true;
    }
    return false;
}

void ORAntennaListPane::renameAntenna(const ORAntennaModelPtr& antenna)
{
    if (!antenna || antenna->isDefaultAntenna())
        return;
    // Taken before anything changes, since rename alters the antenna in place. The old values
    // serve to undo it and to find its entry among the recents.
    const QString oldName = antenna->name(), oldVendor = antenna->vendor(), oldUi = antenna->uiName();
    QStringList vendors;
    for (const QString& v : list_.imported()->allVendors()) {
        if (!v.isEmpty())
            vendors.append(v);
    }
    QString vendor = oldVendor, name = oldName;
    // Asks again as long as the trimmed name is empty, and the sheet reopens with the vendor
    // already entered. "  Omni 5 " becomes "Omni 5"; if that and the vendor match the old values,
    // the method ends without touching the list.
    for (;;) {
        if (!askName(vendors, vendor, name))
            return;
        vendor = vendor.trimmed();
        name = name.trimmed();
        if (vendor == oldVendor && name == oldName)
            return;
        if (!name.isEmpty())
            break;
    }
    const QString unique = list_.uniqueNameForRename(antenna, vendor, name);
    if (unique != name) {
        // Index 0 is the first button, the one that agrees. Any other answer, including -1 for
        // none, gives up the rename, as in the questions below.
        if (ask(localized("ALERT_NAME_IS_TAKEN_TEMPLATE", "This name is already taken. Would you like to use \"%1\" instead?").arg(unique), QString(),
                {localized("DgBox_NameAlreadyExistsError_Confirm", "Use suggested"), localized("DgBox_NameAlreadyExistsError_Ignore", "No, thanks")}) != 0)
            return;
        name = unique;
    }
    // The last point at which the user can back out with nothing to undo: the list has not been
    // changed yet.
    if (isUsed(antenna)
        && ask(localized("RENAME_USED_ANTENNA_ALERT_TITLE", "You are attempting to rename an antenna that is currently in use in the project\u2019s access points."),
               localized("RENAME_USED_ANTENNA_ALERT_DESCRIPTION", "After renaming, the antenna will be updated with the new name in all access points where it is used."),
               {localized("MENU_ITEM_RENAME_TITLE", "Rename"), localized("Button_Cancel", "Cancel")}) != 0)
        return;
    // Three outcomes follow: an equal antenna is already listed, the rename held, or neither.
    const auto result = list_.rename(antenna, vendor, name);
    if (result.equal) {
        if (ask(localized("SAME_ANTENNA_EXIST_TITLE", "Same antenna is already exist"), localized("SAME_ANTENNA_EXIST_DESRIPTION", "Would you like to remove this one?"),
                {localized("REMOVE_SURVEY_ALERT_BUTTON_STR", "Remove"), localized("Button_Cancel", "Cancel")}) == 0) {
            // The renamed antenna gives way to the equal one, first in the list and the editor's
            // radios, then through the host in the project's access points. The surviving antenna
            // is the one shown.
            list_.dropRenamed(antenna, result.equal, oldUi, radios_);
            if (replaceAntennaModel)
                replaceAntennaModel(antenna, result.equal);
            afterChange(result.equal);
        } else {
            // Declining the merge puts the old vendor and name back, because rename has already
            // applied the new ones.
            list_.restoreRenamed(antenna, oldVendor, oldName);
            afterChange(antenna);
        }
        return;
    }
    // Recents are looked up by UI name, so the entry has to follow the new name. afterChange runs
    // after a restore too, so antennasChanged is emitted in both cases.
    if (result.renamed)
        list_.renameRecent(oldUi, antenna->uiName());
    else
        list_.restoreRenamed(antenna, oldVendor, oldName);
    afterChange(antenna);
}

void ORAntennaListPane::removeAntenna(const ORAntennaModelPtr& antenna)
{
    if (!antenna || antenna->isDefaultAntenna())
        return;
    // Worked out before the removal, which is handed the editor's radios and can change their
    // antenna; asking afterwards could give a different answer.
    const bool used = isUsed(antenna);
    const int answer = used
        ? ask(localized("REMOVE_USED_ANTENNA_ALERT_TITLE", "Are you sure you want to remove the antenna used in the project's access points?"),
              localized("REMOVE_USED_ANTENNA_ALERT_DESCRIPTION",
                        "After deleting this antenna, it will be automatically replaced with the default "
                        "omnidirectional antenna in all access points where it is used."),
              {localized("REMOVE_SURVEY_ALERT_BUTTON_STR", "Remove"), localized("Button_Cancel", "Cancel")})
        : ask(localized("REMOVE_ANTENNA_ALERT_TITLE", "Are you sure you want to remove this antenna?"), QString(),
              {localized("REMOVE_SURVEY_ALERT_BUTTON_STR", "Remove"), localized("Button_Cancel", "Cancel")});
    // The list is touched only after answer 0. If it refuses the removal, neither the host nor the
    // listeners are told.
    if (answer != 0 || !list_.remove(antenna, radios_))
        return;
    // An antenna used by an editor radio alone also counts as used, so the host may be called when
    // none of its access points has it.
    if (used && replaceAntennaModel)
        replaceAntennaModel(antenna, ORAntennaModel::defaultOmnidirectionalAntenna());
    afterChange(nullptr);
}

// The menu is a child of the pane, but the caller should delete it after use, as the context menu
// handler does; otherwise menus pile up until the pane goes. The actions hold their own copy of
// the antenna pointer, so they do not depend on the row.
QMenu* ORAntennaListPane::menuForAntenna(const ORAntennaModelPtr& antenna)
{
    if (!antenna || antenna->isDefaultAntenna())
        return nullptr;
    auto* menu = new QMenu(this);
    menu->addAction(localized("MENU_ITEM_RENAME_TITLE", "Rename"), this, [this, antenna] { renameAntenna(antenna); });
    menu->addAction(localized("REMOVE_SURVEY_ALERT_BUTTON_STR", "Remove"), this, [this, antenna] { removeAntenna(antenna); });
    menu->addAction(localized("BUTTON_EXPORT_SETUP_EXPORT_TITLE", "Export..."), this, [this, antenna] {
        const QString path = QFileDialog::getSaveFileName(this, QString(), antenna->uiName() + QStringLiteral(".json"),
                                                          QStringLiteral("JSON (*.json)"));
        // An empty path means the dialog was cancelled. The result of exportAntenna can be ignored
        // because it shows its own alert on failure.
        if (!path.isEmpty())
            exportAntenna(antenna, path);
    });
    return menu;
}
