#pragma once

#include "BriskenDiscoverColumns.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QMenu;
class QTableView;
class QWidget;
class BriskenDiscoverTableModel;
class BriskenScannerModel;

// The network table's header: which columns show, in what order and how wide, the sort the
// header clicks choose, the header's menu, and keeping all of that in the user defaults.
class BriskenDiscoverTableSettings : public QObject {
public:
    struct Hooks {
        // Sorts the listed networks anew and reloads the table, keeping its selection.
        std::function<void()> resortAndReload;
        // A column moved: the table refreshes unless an edit is under way.
        std::function<void()> refreshTable;
    };

    // owner parents the header menu.
    BriskenDiscoverTableSettings(QWidget* owner, QTableView* table, BriskenScannerModel& model,
                                 BriskenDiscoverTableModel& tableModel, Hooks hooks);

    // Sets the header up with the default columns and its menu.
    void buildHeader();

    // Stores the column layout and sort; nothing before the stored ones were applied.
    void save();
    // Applies the stored layout and sort and re-sorts the table.
    void load();

    // The columns in their shown order, with visibility and last width.
    QList<BriskenDiscoverColumnState> currentLayout() const;
    // Shows a hidden column (at least 40 wide) and stores the layout; nothing when it shows.
    void showHiddenColumn(const QString& identifier);

    // Without a stored layout the columns grow to their titles and, once rows are in, their
    // contents: when first shown, and at the first listed networks (the model's lock held).
    void fitColumnsWhenFirstShown();
    void fitColumnsForFirstRows();

    bool isColumnDragged() const { return columnDragged_; }

private:
    void fitColumnsToTitlesAndContents();
    int titleWidth(int logical) const;
    void applyLayout(const QList<BriskenDiscoverColumnState>& layout);
    void updateHeaderMenu();
    void updateSortIndicator();
    void updateSortIndicatorTo(int logical);
    void sortByColumn(int logical);
    void autoSizeAllColumns();

    QWidget* owner_;
    QTableView* table_;
    BriskenScannerModel& model_;
    BriskenDiscoverTableModel& tableModel_;
    Hooks hooks_;
    QMenu* headerMenu_ = nullptr;
    QList<int> columnWidths_;  // last width of every column, hidden ones included
    bool columnDragged_ = false;
    bool applyingLayout_ = false;
    bool layoutLoaded_ = false;
    bool fitColumnsPending_ = true;
};
