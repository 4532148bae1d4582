#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMenu;
class QTableView;
class BriskenDiscoverCellDelegate;
class BriskenDiscoverTableModel;
class BriskenDiscoverTableSettings;
class BriskenScannerModel;

// Editing a network's alias in place in the network table: the Alias column shown for it, the
// editor opened on the network's cell, the row menu's alias items, and the table held still
// while an alias is being typed.
class BriskenDiscoverAliasEditing : public QObject {
public:
    struct Hooks {
        // The table refreshes unless something holds it (after an edit ends).
        std::function<void()> refreshWhilePaused;
        // The table reloads with the aliases as stored now.
        std::function<void()> refreshTable;
        // An alias was stored or removed here; the alias list elsewhere should reload.
        std::function<void()> aliasesEdited;
    };

    BriskenDiscoverAliasEditing(QTableView* table, BriskenScannerModel& model, BriskenDiscoverTableModel& tableModel,
                                BriskenDiscoverTableSettings& settings, BriskenDiscoverCellDelegate* cells, Hooks hooks);

    // An alias editor is open in the table.
    bool isEdited() const { return edited_; }
    // Shows the Alias column (storing the layout) when it is hidden.
    void showColumn();
    // Opens the editor on a listed network's alias cell; nothing for a network not listed.
    void startEditing(const QString& bssid);
    // The row menu's items: add or edit the alias, and remove it when there is one. Disabled
    // without a network.
    void addMenuActions(QMenu* menu, const QString& bssid, bool hasNetwork);

private:
    QTableView* table_;
    BriskenScannerModel& model_;
    BriskenDiscoverTableModel& tableModel_;
    BriskenDiscoverTableSettings& settings_;
    Hooks hooks_;
    bool edited_ = false;
};
