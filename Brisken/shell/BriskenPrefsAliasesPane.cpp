/*
 * Shows the program-wide alias store in a two-column table and turns cell edits, buttons and CSV
 * files into writes to that store. The pane holds only a sorted copy, rows_, and row i of the
 * table shows rows_[i]; the two are rebuilt together in reloadData(). Each method that writes to
 * the store ends in changed(), which rebuilds first and then calls aliasesChanged. Filling the
 * table fires the same signal as a user's edit, so reloading_ mutes the handler meanwhile, and
 * real edits are applied one event-loop turn later through editRow().
 */
#include "BriskenPrefsAliasesPane.h"

#include "BriskenAliasStore.h"
#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "ORAliasesCsv.h"
#include "WSNetwork.h"
#include "controls/ORStringFormatter.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {


// Typed, edited and imported BSSIDs all pass through here, so the pane writes new keys only in the
// form the parser returns. An empty result means the text is no BSSID; callers must test it before
// using the value.
std::optional<QString> normalized(const QString& text)
{
    return WSNetwork::normalizedBSSIDFromBSSID(text.trimmed());
}

// Alias cells are edited through a field that keeps to the 32-character limit.
class AliasCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Column 1 holds the alias; the BSSID column keeps the plain editor, since its text is
        // checked after the edit in editRow(). The cast yields null for an editor that is not a
        // line edit, which is then returned as it came.
        if (auto* field = qobject_cast<QLineEdit*>(editor); field && index.column() == 1) {
            auto formatter = std::make_shared<ORStringFormatter>();
            formatter->setLengthLimit(kBriskenAliasMaxLength);
            ORTextFormatter::attach(formatter, field);
        }
        return editor;
    }
};

}

// Builds the widgets, wires the signals, sets the default dialog hooks and fills the table last,
// because reloadData() uses the header and two of the buttons.
BriskenPrefsAliasesPane::BriskenPrefsAliasesPane(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("viewPrefsAliases"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 18);
    labelPrefsAliasTitle = new QLabel(localized("PREFS_ALISES_BRISKEN_WIDE_ALIASES_TITLE", "Brisken-wide AP aliases:"), this);
    labelPrefsAliasTitle->setTextFormat(Qt::PlainText);
    column->addWidget(labelPrefsAliasTitle);

    tableViewPrefsAliases = new QTableWidget(0, 2, this);
    tableViewPrefsAliases->setHorizontalHeaderLabels({localized("VP_COL_BSSID", "BSSID"), localized("AP_ALIAS_STR", "Alias")});
    tableViewPrefsAliases->horizontalHeader()->setStretchLastSection(true);
    tableViewPrefsAliases->verticalHeader()->hide();
    tableViewPrefsAliases->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableViewPrefsAliases->setSelectionMode(QAbstractItemView::SingleSelection);
    tableViewPrefsAliases->setColumnWidth(0, 170);
    // A view does not own its delegate, so the table is made the delegate's parent to have it
    // deleted along with the table.
    tableViewPrefsAliases->setItemDelegate(new AliasCellDelegate(tableViewPrefsAliases));
    tableViewPrefsAliases->setMinimumSize(460, 220);
    // A click on a column title sorts by it, a second one the other way round. The pane sorts its
    // own rows (the table's sorting would move the items away from their records).
    QHeaderView* header = tableViewPrefsAliases->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, Qt::AscendingOrder);
    // Connected only after the indicator has its starting value: a change signalled earlier would
    // run reloadData() while the Export and Forget all buttons it enables or disables are not yet
    // created.
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this] { reloadData(); });
    column->addWidget(tableViewPrefsAliases, 1);

    auto* buttons = new QHBoxLayout;
    buttonPrefsAliasesAdd = new QPushButton(QStringLiteral("+"), this);
    buttonPrefsAliasesRemove = new QPushButton(QStringLiteral("−"), this);
    for (QPushButton* b : {buttonPrefsAliasesAdd, buttonPrefsAliasesRemove})
        b->setFixedWidth(32);
    buttonPrefsAliasesImport = new QPushButton(localized("PREFS_ALIASES_IMPORT_BUTTON_TITLE", "Import..."), this);
    buttonPrefsAliasesExport = new QPushButton(localized("BUTTON_EXPORT_SETUP_EXPORT_TITLE", "Export..."), this);
    buttonPrefsAliasesForgetAll = new QPushButton(localized("PREFS_ALIASES_FORGET_BUTTON_TITLE", "Forget all"), this);
    buttons->addWidget(buttonPrefsAliasesAdd);
    buttons->addWidget(buttonPrefsAliasesRemove);
    buttons->addStretch(1);
    buttons->addWidget(buttonPrefsAliasesImport);
    buttons->addWidget(buttonPrefsAliasesExport);
    buttons->addWidget(buttonPrefsAliasesForgetAll);
    buttonPrefsAliasesHelp = new QPushButton(QStringLiteral("?"), this);
    buttonPrefsAliasesHelp->setObjectName(QStringLiteral("buttonPrefsAliasesHelp"));
    buttonPrefsAliasesHelp->setFixedWidth(32);
    buttonPrefsAliasesHelp->setToolTip(localized("PREFS_ALIASES_HELP_TOOLTIP", "How to rename access points"));
    buttons->addWidget(buttonPrefsAliasesHelp);
    column->addLayout(buttons);
    // Nothing is selected at first; the itemSelectionChanged handler below switches the button
    // from then on.
    buttonPrefsAliasesRemove->setEnabled(false);

    connect(buttonPrefsAliasesAdd, &QPushButton::clicked, this, &BriskenPrefsAliasesPane::onButtonPrefsAliasesAdd);
    connect(buttonPrefsAliasesRemove, &QPushButton::clicked, this, &BriskenPrefsAliasesPane::removeSelectedRow);
    connect(buttonPrefsAliasesImport, &QPushButton::clicked, this, &BriskenPrefsAliasesPane::onButtonPrefsAliasesImport);
    connect(buttonPrefsAliasesExport, &QPushButton::clicked, this, &BriskenPrefsAliasesPane::onButtonPrefsAliasesExport);
    connect(buttonPrefsAliasesForgetAll, &QPushButton::clicked, this, &BriskenPrefsAliasesPane::onButtonPrefsAliasesForgetAll);
    connect(buttonPrefsAliasesHelp, &QPushButton::clicked, this, &BriskenPrefsAliasesPane::onButtonPrefsAliasesHelp);
    buttonPrefsAliasesHelp->setVisible(aliasesHelpUrl().isValid());
    openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    connect(tableViewPrefsAliases, &QTableWidget::itemSelectionChanged, this,
            [this] { buttonPrefsAliasesRemove->setEnabled(!tableViewPrefsAliases->selectedItems().isEmpty()); });
    connect(tableViewPrefsAliases, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // reloadData() fills cells with setItem(), which fires this signal too. Without the guard
        // each filled cell would queue an editRow() call that finds nothing changed, answers false
        // and reloads again, without end.
        if (reloading_)
            return;
        // Row, column and text are copied out now, because a rebuild before the timer fires
        // deletes the item.
        const int row = item->row();
        const int col = item->column();
        const QString text = item->text();
        // Deferred: the table must not be rebuilt inside its own notification.
        QTimer::singleShot(0, this, [this, row, col, text] {
            // A refused edit leaves the user's text standing in the cell, so the reload puts the
            // stored value back. For example, an alias cleared to nothing is refused and the old
            // alias reappears. An accepted edit has already reloaded through changed().
            if (!editRow(row, col, text))
                reloadData();
        });
    });

    chooseImportFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("CSV (*.csv)"));
    };
    chooseExportFile = [this] {
        QFileDialog dialog(this, localized("EXPORT_ALIAS_PANEL_TITLE", "Export aliases to file..."));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.setLabelText(QFileDialog::Accept, localized("App_Button_Export", "Export"));
        // An empty string stands for a cancelled dialog; value(0) also gives one if the list of
        // files is empty, where indexing would fail.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    confirmForgetAll = [this] {
        QMessageBox box(QMessageBox::Warning, localized("FORDET_ALL_ALIASES_ALERT_TITLE", "Forget all AP aliases?"),
                        localized("FORDET_ALL_ALIASES_ALERT_TITLE", "Forget all AP aliases?"), QMessageBox::NoButton, this);
        box.setInformativeText(localized("FORGET_ALL_ALIAS_WARNING_MESSAGE", "This will clear the list of AP aliases used by Brisken, proceed?"));
        QPushButton* cancel = box.addButton(localized("Reporter_Button_Cancel", "Cancel"), QMessageBox::RejectRole);
        QPushButton* proceed = box.addButton(localized("CONTINUE_BUTTON_TITLE_STR", "Continue"), QMessageBox::AcceptRole);
        // Cancel is the default, so pressing Enter does not clear the list.
        box.setDefaultButton(cancel);
        box.exec();
        // Only a click on Continue answers true; closing the box in another way keeps the aliases.
        return box.clickedButton() == proceed;
    };
    showError = [this](const QString& title, const QString& text) {
        QMessageBox::critical(this, title, text);
    };
    reloadData();
}

// Runs after each write to the store. The rebuild comes first, so a listener that calls
// sortedAliases() already gets the new rows.
void BriskenPrefsAliasesPane::changed(bool showColumn)
{
    reloadData();
    if (aliasesChanged)
        aliasesChanged(showColumn);
}

// Copies the store into rows_, sorts that copy and writes the table from it. It also runs when a
// column title is clicked, when only the order differs.
void BriskenPrefsAliasesPane::reloadData()
{
    rows_.clear();
    if (const auto keys = globalAliasesKeys()) {
        for (const QString& bssid : *keys)
            rows_.append({bssid, globalAliasesValueForKey(bssid)});
    }
    const QHeaderView* header = tableViewPrefsAliases->horizontalHeader();
    // A sort section other than 1 counts as the BSSID column, so the sort has a valid key whatever
    // the header reports.
    const int by = header->sortIndicatorSection() == 1 ? 1 : 0;
    const bool descending = header->sortIndicatorOrder() == Qt::DescendingOrder;
    std::stable_sort(rows_.begin(), rows_.end(), [by, descending](const auto& a, const auto& b) {
        const QString& x = by == 1 ? a.second : a.first;
        const QString& y = by == 1 ? b.second : b.first;
        // Letter case aside first; equal aliases keep a fixed order, by BSSID.
        int order = x.compare(y, Qt::CaseInsensitive);
        if (order == 0)
            order = x.compare(y);
        if (order == 0)
            order = a.first.compare(b.first);
        // The direction applies to the tie-breaks as well: two rows with the alias "Lab" and
        // BSSIDs ending in 01 and 02 stand as 01, 02 ascending and as 02, 01 descending. Fully
        // equal rows give false both ways, as std::stable_sort requires of its comparison.
        return descending ? order > 0 : order < 0;
    });
    reloading_ = true;
    // The row count must be set before the cells: setItem() needs an existing row, and surplus
    // rows from the last fill go away here. The table owns the items and deletes those it
    // replaces.
    tableViewPrefsAliases->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        tableViewPrefsAliases->setItem(i, 0, new QTableWidgetItem(rows_[i].first));
        tableViewPrefsAliases->setItem(i, 1, new QTableWidgetItem(rows_[i].second));
    }
    reloading_ = false;
    QTimer::singleShot(0, this, &BriskenPrefsAliasesPane::checkAliasesAvailable);
    checkAliasesAvailable();
}

// Asks the store rather than rows_, so the answer holds even when the table has not been rebuilt
// yet.
void BriskenPrefsAliasesPane::checkAliasesAvailable()
{
    const bool any = globalAliasesCount() > 0;
    buttonPrefsAliasesExport->setEnabled(any);
    buttonPrefsAliasesForgetAll->setEnabled(any);
}

// Checks the BSSID first, so when both fields are wrong the caller hears BadBSSID. A BSSID that
// already has an alias is no error here, unlike in editRow().
BriskenPrefsAliasesPane::AddResult BriskenPrefsAliasesPane::addAlias(const QString& bssidText, const QString& alias)
{
    const auto bssid = normalized(bssidText);
    if (!bssid)
        return AddResult::BadBSSID;
    // An empty value is what this pane passes to the store to remove an alias, so it must not go
    // there as a new one.
    if (alias.isEmpty())
        return AddResult::EmptyAlias;
    globalAliasesSetValueForKey(alias, *bssid);
    changed(true);
    return AddResult::Added;
}

bool BriskenPrefsAliasesPane::editRow(int row, int column, const QString& text)
{
    // The table's edits arrive one event-loop turn late, when rows_ may have been rebuilt with
    // fewer entries, so the index is checked before use.
    if (row < 0 || row >= rows_.size() || (column != 0 && column != 1))
        return false;
    const auto [bssid, alias] = rows_[row];
    if (column == 1) {
        // Emptying the cell does not delete the alias; that is left to the Remove button.
        // Unchanged text is refused too, which spares a write and a notification.
        if (text.isEmpty() || text == alias)
            return false;
        globalAliasesSetValueForKey(text, bssid);
    } else {
        const auto fresh = normalized(text);
        // Three cases are refused: text that is no BSSID, the same BSSID in another spelling, and
        // a BSSID that already has an alias, which the move would otherwise replace. A null value
        // from the store is taken to mean that the BSSID is free.
        if (!fresh || *fresh == bssid || !globalAliasesValueForKey(*fresh).isNull())
            return false;
        // The BSSID is the key, so changing it means moving the entry: the old key is removed by
        // writing a null string, then the same alias is stored under the new key.
        globalAliasesSetValueForKey(QString(), bssid);
        globalAliasesSetValueForKey(alias, *fresh);
    }
    changed(false);
    return true;
}

void BriskenPrefsAliasesPane::removeSelectedRow()
{
    const QList<QTableWidgetItem*> selected = tableViewPrefsAliases->selectedItems();
    if (!selected.isEmpty()) {
        // Selection is by whole rows and one at a time, so the selected cells share a row and the
        // first one is enough to find it.
        const int row = selected.first()->row();
        if (row >= 0 && row < rows_.size())
            globalAliasesSetValueForKey(QString(), rows_[row].first);
    }
    changed(false);
}

// Reads the whole file before the first write, which is what leaves the store unchanged on
// failure. The records are then written over the present store; it is not cleared first.
bool BriskenPrefsAliasesPane::importAliasesFromFile(const QString& path)
{
    QFile file(path);
    std::optional<QList<QStringList>> records;
    // Alias files are small; anything far larger is not one.
    if (file.open(QIODevice::ReadOnly) && file.size() <= 16 * 1024 * 1024)
        records = ORAliasesCsv::read(file.readAll());
    // A file that cannot be opened, is too large or is refused by the reader ends here alike, with
    // one alert.
    if (!records) {
        if (showError)
            showError(localized("MsgBox_Title_ImportAliasesFailed", "Couldn't import aliases"),
                      localized("MsgBox_Text_AliasImportFail", "Unable to import aliases for the specified file."));
        return false;
    }
    for (const QStringList& record : *records) {
        // Records with fewer than two fields are skipped, which keeps record[1] in range; fields
        // after the second are ignored.
        if (record.size() < 2)
            continue;
        // A first field that is no BSSID drops just that record. When a BSSID occurs twice, the
        // later record is written last.
        if (const auto bssid = normalized(record[0]))
            globalAliasesSetValueForKey(record[1], *bssid);
    }
    // Called once after the loop, so the table is rebuilt and the listener told a single time
    // however many records there were.
    changed(true);
    return true;
}

// Takes the aliases straight from the store, in the order of its keys, so the sorting chosen in
// the table does not affect the file.
bool BriskenPrefsAliasesPane::exportAliasesToFile(const QString& path)
{
    QList<QPair<QString, QString>> records;
    if (const auto keys = globalAliasesKeys()) {
        for (const QString& bssid : *keys)
            records.append({bssid, globalAliasesValueForKey(bssid)});
    }
    // QSaveFile writes to a temporary file and puts it in place only in commit(), so a failed
    // export leaves an existing file at this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ORAliasesCsv::write(records)) < 0 || !file.commit()) {
        if (showError)
            showError(localized("MsgBox_Title_ExportAliasesFailed", "Couldn't export aliases"),
                      localized("MsgBox_Text_AliasExportFail", "Unable to export aliases for the specified file."));
        return false;
    }
    return true;
}

// Clears the store without asking; the question belongs to onButtonPrefsAliasesForgetAll().
void BriskenPrefsAliasesPane::forgetAll()
{
    globalAliasesRemoveAllItems();
    changed(false);
}

// Runs the Add sheet, which stays open until addAlias() accepts the input or the user cancels.
void BriskenPrefsAliasesPane::onButtonPrefsAliasesAdd()
{
    QDialog sheet(this);
    sheet.setWindowTitle(localized("BUTTON_ADD_ALIAS_APPLY", "Add alias"));
    sheet.setWindowModality(Qt::WindowModal);
    auto* form = new QFormLayout(&sheet);
    auto* bssidField = new QLineEdit(&sheet);
    bssidField->setPlaceholderText(QStringLiteral("00:11:22:33:44:55"));
    auto* aliasField = new QLineEdit(&sheet);
    auto formatter = std::make_shared<ORStringFormatter>();
    formatter->setLengthLimit(kBriskenAliasMaxLength);
    ORTextFormatter::attach(formatter, aliasField);
    form->addRow(localized("VP_COL_BSSID", "BSSID"), bssidField);
    form->addRow(localized("AP_ALIAS_STR", "Alias"), aliasField);
    auto* buttons = new QDialogButtonBox(&sheet);
    QPushButton* add = buttons->addButton(localized("BUTTON_ADD_ALIAS_APPLY", "Add alias"), QDialogButtonBox::AcceptRole);
    buttons->addButton(localized("Reporter_Button_Cancel", "Cancel"), QDialogButtonBox::RejectRole);
    add->setDefault(true);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::rejected, &sheet, &QDialog::reject);
    // The button's click is handled instead of the box's accepted signal, so that wrong input can
    // keep the sheet open with the cursor in the field to correct. Capturing the locals by
    // reference holds because exec() below does not return before the sheet closes.
    connect(add, &QPushButton::clicked, &sheet, [&] {
        switch (addAlias(bssidField->text(), aliasField->text())) {
        case AddResult::BadBSSID:
            bssidField->setFocus();
            bssidField->selectAll();
            break;
        case AddResult::EmptyAlias:
            aliasField->setFocus();
            break;
        case AddResult::Added:
            sheet.accept();
            break;
        }
    });
    sheet.exec();
    checkAliasesAvailable();
}

void BriskenPrefsAliasesPane::onButtonPrefsAliasesImport()
{
    // An unset hook counts as a cancelled dialog, and an empty path ends the import without an
    // alert.
    const QString path = chooseImportFile ? chooseImportFile() : QString();
    if (!path.isEmpty())
        importAliasesFromFile(path);
}

void BriskenPrefsAliasesPane::onButtonPrefsAliasesExport()
{
    const QString path = chooseExportFile ? chooseExportFile() : QString();
    if (!path.isEmpty())
        exportAliasesToFile(path);
}

QUrl BriskenPrefsAliasesPane::aliasesHelpUrl()
{
    const QString base = BriskenDefaults::standard().stringForKey(QStringLiteral("BriskenHelpURL")).trimmed();
    if (base.isEmpty())
        return QUrl();
    // The closing slash matters to resolved(), which replaces whatever follows the last slash: a
    // path of /help would become /renaming-access-points, while /help/ becomes
    // /help/renaming-access-points. Strict parsing makes a malformed setting invalid instead of
    // repairing it.
    QUrl url(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'), QUrl::StrictMode);
    // Only a web page is opened from here.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) || url.host().isEmpty())
        return QUrl();
    return url.resolved(QUrl(QStringLiteral("renaming-access-points")));
}

void BriskenPrefsAliasesPane::onButtonPrefsAliasesHelp()
{
    // Read anew at the click, since the setting may have changed after the button was last shown
    // or hidden.
    const QUrl url = aliasesHelpUrl();
    if (url.isValid() && openUrl)
        openUrl(url);
}

void BriskenPrefsAliasesPane::showEvent(QShowEvent* event)
{
    // The setting may have been made since the pane was built.
    buttonPrefsAliasesHelp->setVisible(aliasesHelpUrl().isValid());
    QWidget::showEvent(event);
}

void BriskenPrefsAliasesPane::onButtonPrefsAliasesForgetAll()
{
    // Without a hook to ask the question nothing is cleared.
    if (confirmForgetAll && confirmForgetAll())
        forgetAll();
}
