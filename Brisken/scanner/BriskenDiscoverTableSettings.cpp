/*
 * Keeps the network table's header, its context menu, the sort order and the stored settings in
 * step. buildHeader() comes first and needs the table's model in place, since a header has no
 * sections without one; load() then applies what is stored and unlocks save(). columnWidths_ holds
 * a width per logical column, also for hidden ones, and is what gets stored. applyingLayout_ marks
 * changes made by the code itself, so that the header's signals do not treat them as the user's. A
 * user's change goes from a header signal through the handlers here to save() and, for order and
 * sorting, to the hooks.
 */
#include "BriskenDiscoverTableSettings.h"

#include "BriskenDefaults.h"
#include "BriskenDiscoverTableModel.h"
#include "BriskenLocalization.h"
#include "BriskenScannerModel.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>

#include <cstdio>

BriskenDiscoverTableSettings::BriskenDiscoverTableSettings(QWidget* owner, QTableView* table, BriskenScannerModel& model,
                                                           BriskenDiscoverTableModel& tableModel, Hooks hooks)
    : owner_(owner), table_(table), model_(model), tableModel_(tableModel), hooks_(std::move(hooks))
{
}

// Meant to be called once: a second call would create another menu and connect the handlers again,
// so that a click would sort twice.
void BriskenDiscoverTableSettings::buildHeader()
{
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    // This turns on the arrow alone; the sorting itself is done through the scanner model in
    // sortByColumn(), not by the view.
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    // A stretched last section would be resized along with the window, and those sizes would be
    // saved as if chosen.
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(20);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const auto& columns = BriskenDiscoverColumns::columns();
    columnWidths_.clear();
    for (int i = 0; i < columns.size(); ++i) {
        columnWidths_ << columns[i].width;
        header->resizeSection(i, columns[i].width);
        header->setSectionHidden(i, !columns[i].shown);
    }

    headerMenu_ = new QMenu(owner_);
    QAction* autoSize = headerMenu_->addAction(
        localizedString(QStringLiteral("TABLE_COLUMN_AUTO_SIZE_ALL_COLUMNS"), QStringLiteral("Auto size all columns")));
    // Passing this object as the context ends the connection when it is destroyed, so the lambda
    // cannot run on a dead object.
    QObject::connect(autoSize, &QAction::triggered, this, [this] { autoSizeAllColumns(); });
    headerMenu_->addSeparator();
    for (int i = 0; i < columns.size(); ++i) {
        QAction* item = headerMenu_->addAction(columns[i].title());
        item->setCheckable(true);
        item->setChecked(columns[i].shown);
        // The logical index lets updateHeaderMenu() find the column again; the auto-size entry and
        // the separator carry no data and are skipped there.
        item->setData(i);
        // SSID and BSSID always show.
        if (i < BriskenDiscoverColumns::fixedColumnCount()) {
            item->setEnabled(false);
            continue;
        }
        QObject::connect(item, &QAction::toggled, this, [this, i](bool on) {
            // Shown first, then sized: the width kept from before is used unless the title needs
            // more, so 40 kept and 76 needed gives 76.
            table_->horizontalHeader()->setSectionHidden(i, !on);
            // A column shown never clips its title.
            if (on)
                table_->horizontalHeader()->resizeSection(i, std::max(columnWidths_.value(i), titleWidth(i)));
            save();
        });
    }
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(header, &QHeaderView::customContextMenuRequested, this,
                     [this, header](const QPoint& at) { headerMenu_->popup(header->mapToGlobal(at)); });

    QObject::connect(header, &QHeaderView::sectionClicked, this, [this](int logical) { sortByColumn(logical); });
    QObject::connect(header, &QHeaderView::sectionPressed, this, [this](int) {
        columnDragged_ = false;
        // A click on a header ends an alias edit (which stores it).
        table_->setFocus();
    });
    QObject::connect(header, &QHeaderView::sectionMoved, this, [this, header](int logical, int oldVisual, int newVisual) {
        if (applyingLayout_)
            return;
        const int fixed = BriskenDiscoverColumns::fixedColumnCount();
        // Either end of the move counts. With two fixed columns, dragging position 4 to 1 is
        // undone by moving 1 back to 4; the flag keeps the signal of that second move from landing
        // here again.
        if (oldVisual < fixed || newVisual < fixed) {
            // The first two columns stay where they are.
            applyingLayout_ = true;
            header->moveSection(newVisual, oldVisual);
            applyingLayout_ = false;
            return;
        }
        Q_UNUSED(logical);
        columnDragged_ = false;
        save();
        hooks_.refreshTable();
    });
    QObject::connect(header, &QHeaderView::sectionResized, this, [this, header](int logical, int, int size) {
        // A hidden section or a size of 0 must not overwrite the width kept for showing the column
        // again.
        if (applyingLayout_ || header->isSectionHidden(logical) || size <= 0)
            return;
        const BriskenDiscoverColumn& column = BriskenDiscoverColumns::columns().at(logical);
        // A drag beyond the limits is pulled back at once: 500 with a maximum of 300 becomes 300.
        // The inner resize signals again, which the flag stops, and the bounded value is what gets
        // stored.
        const int bounded = std::clamp(size, column.minWidth, column.maxWidth);
        if (bounded != size) {
            applyingLayout_ = true;
            header->resizeSection(logical, bounded);
            applyingLayout_ = false;
        }
        columnWidths_[logical] = bounded;
        save();
    });
}

void BriskenDiscoverTableSettings::save()
{
    // Nothing is stored before the stored layout was applied, so that it is never overwritten.
    if (applyingLayout_ || !layoutLoaded_)
        return;
    BriskenDefaults& defaults = BriskenDefaults::standard();
    // Layout and sort are written together, whichever of them changed, so the stored pair
    // describes one state of the table.
    defaults.setValue(kBriskenDiscoverNewTableSettingsKey, BriskenDiscoverColumns::storedFromLayout(currentLayout()));
    defaults.setValue(kBriskenDiscoverNewSortKey, BriskenDiscoverColumns::storedFromSort(model_.sortDescriptors()));
    defaults.synchronize();
}

void BriskenDiscoverTableSettings::load()
{
    const BriskenDefaults& defaults = BriskenDefaults::standard();
    if (defaults.contains(kBriskenDiscoverNewTableSettingsKey)) {
        applyLayout(BriskenDiscoverColumns::layoutFromStored(defaults.value(kBriskenDiscoverNewTableSettingsKey)));
        // Stored widths win over automatic fitting, so the first-show fit is called off.
        fitColumnsPending_ = false;
    }
    if (defaults.contains(kBriskenDiscoverNewSortKey)) {
        const auto sort = BriskenDiscoverColumns::sortFromStored(defaults.value(kBriskenDiscoverNewSortKey));
        if (!sort)
            std::fprintf(stderr, "BriskenDiscoverView::loadTableSettings: the stored sort is unreadable\n");
        // An unreadable sort becomes an empty list, meaning no sort order; with no stored key the
        // model keeps the one it has.
        model_.setSortDescriptors(sort.value_or(QList<BriskenDiscoverSortDescriptor>()));
    }
    // From here on save() writes. Set any earlier, a signal raised during loading could store a
    // half-applied layout.
    layoutLoaded_ = true;
    updateSortIndicator();
    hooks_.resortAndReload();
}

QList<BriskenDiscoverColumnState> BriskenDiscoverTableSettings::currentLayout() const
{
    QHeaderView* header = table_->horizontalHeader();
    QList<BriskenDiscoverColumnState> layout;
    for (int visual = 0; visual < header->count(); ++visual) {
        // Walking visual positions makes the list's order the column order, which applyLayout()
        // relies on. Widths come from columnWidths_ because the header reports 0 for a hidden
        // section.
        const int logical = header->logicalIndex(visual);
        layout << BriskenDiscoverColumnState{BriskenDiscoverColumns::columns().at(logical).id(),
                                             header->isSectionHidden(logical), columnWidths_.value(logical)};
    }
    return layout;
}

void BriskenDiscoverTableSettings::applyLayout(const QList<BriskenDiscoverColumnState>& layout)
{
    // Keeps the moves and resizes below from being undone, clamped or saved by the header's
    // handlers.
    applyingLayout_ = true;
    QHeaderView* header = table_->horizontalHeader();
    for (int i = 0; i < layout.size(); ++i) {
        const int logical = BriskenDiscoverColumns::indexOf(layout[i].identifier);
        // Skips an identifier that is not among today's columns.
        if (logical < 0)
            continue;
        // Entries are placed from the front, so moving a later column to position i leaves those
        // already placed where they are. The visual index is looked up each time because earlier
        // moves shift it.
        header->moveSection(header->visualIndex(logical), i);
        header->setSectionHidden(logical, layout[i].hidden);
        // A width of 0 or less means none is known, and the column keeps its present one.
        if (layout[i].width > 0) {
            columnWidths_[logical] = layout[i].width;
            header->resizeSection(logical, layout[i].width);
        }
    }
    applyingLayout_ = false;
    updateHeaderMenu();
    updateSortIndicator();
}

void BriskenDiscoverTableSettings::showHiddenColumn(const QString& identifier)
{
    const int column = BriskenDiscoverColumns::indexOf(identifier);
    QHeaderView* header = table_->horizontalHeader();
    if (!header->isSectionHidden(column))
        return;
    header->setSectionHidden(column, false);
    // At least 40 wide, so that a column with a tiny or missing width is still visible once shown.
    header->resizeSection(column, std::max(40, columnWidths_.value(column)));
    // The menu is updated with its signals blocked, so the toggled handler does not run and the
    // save has to be made here.
    updateHeaderMenu();
    save();
}

void BriskenDiscoverTableSettings::updateHeaderMenu()
{
    if (!headerMenu_)
        return;
    for (QAction* action : headerMenu_->actions()) {
        const QVariant column = action->data();
        // setChecked() would emit toggled, whose handler resizes the column and saves; here the
        // menu merely follows the header.
        const QSignalBlocker quiet(action);
        if (column.isValid())
            action->setChecked(!table_->horizontalHeader()->isSectionHidden(column.toInt()));
    }
}

void BriskenDiscoverTableSettings::updateSortIndicator()
{
    QHeaderView* header = table_->horizontalHeader();
    const auto& sort = model_.sortDescriptors();
    if (sort.isEmpty()) {
        header->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    const auto& columns = BriskenDiscoverColumns::columns();
    int best = -1;
    for (int i = 0; i < columns.size(); ++i) {
        // Several columns can share a sort key. The first match is taken, and a shown one replaces
        // a hidden one: with column 2 hidden and 5 and 7 shown, best goes from 2 to 5 and stays
        // there. Without a match it remains -1, which clears the arrow.
        if (QLatin1String(columns[i].sortKey) == sort.constFirst().key
            && (best < 0 || (header->isSectionHidden(best) && !header->isSectionHidden(i))))
            best = i;
    }
    header->setSortIndicator(best, sort.constFirst().ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void BriskenDiscoverTableSettings::updateSortIndicatorTo(int logical)
{
    // Used after a click, where the arrow belongs on the clicked column even if
    // updateSortIndicator() would pick another with the same key.
    const auto& sort = model_.sortDescriptors();
    table_->horizontalHeader()->setSortIndicator(
        logical, !sort.isEmpty() && sort.constFirst().ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void BriskenDiscoverTableSettings::sortByColumn(int logical)
{
    const BriskenDiscoverColumn& column = BriskenDiscoverColumns::columns().at(logical);
    QList<BriskenDiscoverSortDescriptor> sort = model_.sortDescriptors();
    // A column starts in its own default direction and flips only when it already leads the sort.
    // From A, B, C a click on D gives D, A, B; a second click reverses D; a click on B then gives
    // B, D, A, with B back in its default direction.
    BriskenDiscoverSortDescriptor first = column.sortPrototype();
    if (!sort.isEmpty() && sort.constFirst().key == first.key)
        first.ascending = !sort.constFirst().ascending;
    // The old entry for this key goes before the new one is put in front, so a key appears once
    // and the earlier choices remain as tie-breakers.
    sort.removeIf([&](const BriskenDiscoverSortDescriptor& d) { return d.key == first.key; });
    sort.prepend(first);
    while (sort.size() > 3)
        sort.removeLast();
    model_.setSortDescriptors(sort);
    hooks_.resortAndReload();
    updateSortIndicatorTo(logical);
    save();
}

void BriskenDiscoverTableSettings::autoSizeAllColumns()
{
    QHeaderView* header = table_->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        if (!header->isSectionHidden(i))
            table_->resizeColumnToContents(i);
    }
}

void BriskenDiscoverTableSettings::fitColumnsWhenFirstShown()
{
    if (!fitColumnsPending_)
        return;
    // Held across both the fit and the check, so the list cannot change between them for code that
    // takes the same lock.
    std::lock_guard guard(model_.lock());
    fitColumnsToTitlesAndContents();
    // With no networks yet the fit covered titles only, so it stays pending for
    // fitColumnsForFirstRows().
    fitColumnsPending_ = model_.scanResultArray().isEmpty();
}

void BriskenDiscoverTableSettings::fitColumnsForFirstRows()
{
    // Does its work once, for the first non-empty list; later scans leave the widths alone. It
    // takes no lock itself, unlike fitColumnsWhenFirstShown().
    if (fitColumnsPending_ && !model_.scanResultArray().isEmpty()) {
        // The first networks are in: the columns grow to what they show.
        fitColumnsPending_ = false;
        fitColumnsToTitlesAndContents();
    }
}

// A title fits when its section is as wide as the header asks for it (text, margins and the
// sort arrow); contents count too once rows are in. The stored layout is never touched.
void BriskenDiscoverTableSettings::fitColumnsToTitlesAndContents()
{
    QHeaderView* header = table_->horizontalHeader();
    const auto& columns = BriskenDiscoverColumns::columns();
    // Silences the resize handler during the loop, so the widths are saved once at the end instead
    // of per column.
    applyingLayout_ = true;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i)) {
            // A hidden column gets its title's room too, for when the header menu shows it.
            columnWidths_[i] = std::max(columnWidths_[i], titleWidth(i));
            // For a hidden section this just sets the size it will have when shown.
            header->resizeSection(i, columnWidths_[i]);
            continue;
        }
        int wanted = std::max(header->sectionSize(i), header->sectionSizeHint(i));
        // Placeholder rows are not measured, since their bars say nothing about the width real
        // contents need.
        if (!tableModel_.awaitingFirstScan() && tableModel_.rowCount() > 0) {
            table_->resizeColumnToContents(i);
            // The call above resizes the section at once, perhaps to less than before, so the
            // result is read back and the larger kept. Size 80, title 95 and contents 120 give
            // 120, or 110 if that is the column's maximum.
            wanted = std::max(wanted, header->sectionSize(i));
        }
        // std::clamp() needs an upper bound no lower than the lower one, hence the inner max:
        // minimum 60 with maximum 0 fixes the width at 60.
        wanted = std::clamp(wanted, columns[i].minWidth, std::max(columns[i].minWidth, columns[i].maxWidth));
        columnWidths_[i] = wanted;
        header->resizeSection(i, wanted);
    }
    applyingLayout_ = false;
    // The flag is down again by now; otherwise save() would return without storing anything.
    save();
}

// What a column's title needs (text, margins and the sort arrow), within the column's limits.
int BriskenDiscoverTableSettings::titleWidth(int logical) const
{
    QHeaderView* header = table_->horizontalHeader();
    const BriskenDiscoverColumn& column = BriskenDiscoverColumns::columns().at(logical);
    int hint = header->sectionSizeHint(logical);
    if (header->isSectionHidden(logical)) {
        // The header measures shown sections only.
        const QFontMetrics metrics(header->font());
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int arrow = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
        // With a 50 px title, a margin of 4 and an arrow of 10 this gives 50 + 16 + 10 = 76, which
        // a minimum of 80 then raises to 80.
        hint = metrics.horizontalAdvance(column.title()) + 4 * margin + arrow;
    }
    return std::clamp(hint, column.minWidth, std::max(column.minWidth, column.maxWidth));
}
