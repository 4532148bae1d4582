/*
 * Builds the context menu for one table row and wires each entry to the scanner model, to a hook
 * of the caller or to the alias helper. Entries that change the checked networks call the model
 * first and checkedChanged after it, so the hook sees the new state. The handlers run after build
 * has returned, so they hold copies of the hooks and values they need, and a pointer to the model,
 * which must outlive the menu.
 */
#include "BriskenDiscoverRowMenu.h"

#include "BriskenDiscoverAliasEditing.h"
#include "BriskenLocalization.h"
#include "BriskenScannerModel.h"

#include <QAction>
#include <QMenu>

QMenu* BriskenDiscoverRowMenu::build(QWidget* parent, BriskenScannerModel& model, const QString& bssid, bool hasNetwork,
                                     bool rowChosen, BriskenDiscoverAliasEditing& alias, const Hooks& hooks)
{
    auto* menu = new QMenu(parent);
    // The menu is the connection's context object, so the handlers are dropped together with it.
    auto add = [&](const char* key, const char* text, auto handler) {
        QAction* action = menu->addAction(localizedString(QLatin1String(key), QString::fromUtf8(text)));
        QObject::connect(action, &QAction::triggered, menu, handler);
        return action;
    };
    BriskenScannerModel* scanner = &model;
    const std::function<void()> changed = hooks.checkedChanged;
    add("EXPORT_SELECT_ALL_MENU_ITEM_TITLE", "Select all", [scanner, changed] { scanner->selectAllListed(); changed(); });
    add("EXPORT_DESELECT_ALL_MENU_ITEM_TITLE", "Deselect all", [scanner, changed] { scanner->deselectAll(); changed(); });
    add("INVERT_SELECTION_MENU_ITEM_TITLE", "Invert selection", [scanner, changed] { scanner->invertSelection(); changed(); });
    add("SELECT_ALL_VISIBLE_MENU_ITEM_TITLE", "Select all filtered", [scanner, changed] { scanner->selectAllListed(); changed(); });
    const QList<BriskenScannerModel::BandChannel> channels = model.listedBandChannels();
    const QString ghz = localizedString(QStringLiteral("GHZ_DIM_STR"), QStringLiteral("GHz"));
    // The first pass makes the submenu whose entries pass addTo as false, the second the one that
    // passes true.
    for (const bool addTo : {false, true}) {
        QMenu* sub = menu->addMenu(addTo ? localizedString(QStringLiteral("Discover_MenuItem_AddByChannel"), QStringLiteral("Add to selection by channel"))
                                         : localizedString(QStringLiteral("Discover_MenuItem_SelectByChannel"), QStringLiteral("Select networks by channel")));
        // With no channels listed the submenu stays visible but cannot be opened.
        sub->setEnabled(!channels.isEmpty());
        for (const BriskenScannerModel::BandChannel& c : channels) {
            // "6 (2.4 GHz)": the same number names another channel in another band.
            QAction* item = sub->addAction(QStringLiteral("%1 (%2 %3)").arg(QString::number(c.channel), c.bandText, ghz));
            // The channel is captured by value because the list it comes from ends with this
            // function.
            QObject::connect(item, &QAction::triggered, menu, [scanner, changed, c, addTo] {
                scanner->selectByChannel(c.channel, addTo, c.band);
                changed();
            });
        }
    }
    menu->addSeparator();
    QAction* copy = add("MENU_ITEM_EDIT_COPY", "Copy", [copyRow = hooks.copyRow] { copyRow(); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(rowChosen);
    QAction* details = add("MENU_ITEM_DISCOVER_SHOW_DETAILS", "Show details",
                           [showDetails = hooks.showDetails, bssid] { showDetails(bssid); });
    details->setEnabled(hasNetwork);
    alias.addMenuActions(menu, bssid, hasNetwork);
    return menu;
}
