#pragma once

#include <QString>

#include <functional>

class QMenu;
class QWidget;
class BriskenDiscoverAliasEditing;
class BriskenScannerModel;

// The network table's row menu: checking networks (all, none, the inverse, the listed ones, by
// channel), copying the row, the network's details and its alias.
class BriskenDiscoverRowMenu {
public:
    struct Hooks {
        // The checked networks changed: the table, the counts and the graphs follow.
        std::function<void()> checkedChanged;
        std::function<void()> copyRow;
        std::function<void(const QString& bssid)> showDetails;
    };

    // A new menu owned by parent. bssid names the row's network, when hasNetwork; rowChosen
    // tells whether a row was chosen at all, which Copy needs.
    static QMenu* build(QWidget* parent, BriskenScannerModel& model, const QString& bssid, bool hasNetwork, bool rowChosen,
                        BriskenDiscoverAliasEditing& alias, const Hooks& hooks);
};
