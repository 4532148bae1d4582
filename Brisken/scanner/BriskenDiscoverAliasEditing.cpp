/*
 * Connects in-place alias editing in the network table with the alias store and the table's owner.
 * The delegate's signal keeps edited_ current, so the owner can hold refreshes back while an
 * editor is open. A typed alias is reported by the table model's signal, whereas removal from the
 * menu writes to the store directly and calls the hooks itself.
 */
#include "BriskenDiscoverAliasEditing.h"

#include "BriskenAliasStore.h"
#include "BriskenDiscoverCellDelegate.h"
#include "BriskenDiscoverColumns.h"
#include "BriskenDiscoverTableModel.h"
#include "BriskenDiscoverTableSettings.h"
#include "BriskenLocalization.h"
#include "BriskenScannerModel.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QTimer>

BriskenDiscoverAliasEditing::BriskenDiscoverAliasEditing(QTableView* table, BriskenScannerModel& model,
                                                         BriskenDiscoverTableModel& tableModel,
                                                         BriskenDiscoverTableSettings& settings,
                                                         BriskenDiscoverCellDelegate* cells, Hooks hooks)
    : table_(table), model_(model), tableModel_(tableModel), settings_(settings), hooks_(std::move(hooks))
{
    connect(cells, &BriskenDiscoverCellDelegate::aliasEditingChanged, this, [this](bool editing) {
        edited_ = editing;
        // Deferred to the event loop, because the signal arrives while the view is still closing
        // its editor. With this object as context, the call is dropped if the object is destroyed
        // first.
        if (!editing)
            QTimer::singleShot(0, this, [this] { hooks_.refreshWhilePaused(); });
    });
    connect(&tableModel_, &BriskenDiscoverTableModel::aliasStored, this, [this] { hooks_.aliasesEdited(); });
}

void BriskenDiscoverAliasEditing::showColumn()
{
    settings_.showHiddenColumn(QStringLiteral("ALIAS"));
}

void BriskenDiscoverAliasEditing::startEditing(const QString& bssid)
{
    // The row is looked up at the moment of the call, since the list may have changed while the
    // menu was open.
    const qsizetype row = model_.listedIndexOfBSSID(bssid);
    if (row < 0)
        return;
    // Comes before edit(), as the editor needs a visible cell.
    showColumn();
    const QModelIndex index = tableModel_.index(int(row), BriskenDiscoverColumns::indexOf(QStringLiteral("ALIAS")));
    table_->setCurrentIndex(index);
    table_->edit(index);
}

void BriskenDiscoverAliasEditing::addMenuActions(QMenu* menu, const QString& bssid, bool hasNetwork)
{
    auto add = [&](const char* key, const char* text, auto handler) {
        QAction* action = menu->addAction(localizedString(QLatin1String(key), QString::fromUtf8(text)));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // A null alias means none is stored; an empty but non-null one would still count as an alias.
    const bool hasAlias = hasNetwork && !globalAliasesValueForKey(bssid).isNull();
    QAction* alias = hasAlias ? add("MENU_ITEM_EDIT_AP_ALIAS", "Edit AP alias", [this, bssid] { startEditing(bssid); })
                              : add("MENU_ITEM_ADD_ALIAS_TITLE", "Add AP alias", [this, bssid] { startEditing(bssid); });
    alias->setEnabled(hasNetwork);
    if (hasAlias) {
        add("Survey_MenuItem_RemoveAlias", "Remove AP alias", [this, bssid] {
            // The null string matches the isNull test above, so the menu next offers adding an
            // alias.
            globalAliasesSetValueForKey(QString(), bssid);
            hooks_.aliasesEdited();
            hooks_.refreshTable();
        });
    }
}
