/*
 * Builds the context menu of a networks-list row in two steps. itemsFor turns the row's context
 * and the caller's callbacks into a list of plain item descriptors, and menuFromItems turns such a
 * list into a QMenu. Nothing is executed while the list is built: each callback is copied into its
 * item and runs when the matching menu entry is triggered. An empty callback is the one way to say
 * "disabled", so availability is decided in itemsFor and merely drawn by fillMenu.
 */
#include "BriskenNetworkRowMenu.h"

#include "utilities/BriskenLocalization.h"

#include <QMenu>

namespace BriskenNetworkRowMenu {

namespace {

QString rowMenuText(const char* key, const char* fallback)
{
    return localizedString(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

Item rowMenuItem(const QString& title, std::function<void()> action)
{
    Item item;
    item.title = title;
    item.action = std::move(action);
    return item;
}

// Checks in a fixed order: separator, then submenu, then plain action, so an item with a submenu
// never has its own action connected. Submenus are filled by recursion. An item with neither
// submenu nor action, such as a move entry when there are no group names, becomes a disabled
// entry.
void fillMenu(QMenu* menu, const QList<Item>& items)
{
    for (const Item& item : items) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        if (!item.submenu.isEmpty()) {
            QMenu* sub = menu->addMenu(item.title);
            fillMenu(sub, item.submenu);
            continue;
        }
        QAction* action = menu->addAction(item.title);
        action->setEnabled(bool(item.action));
        if (item.action)
            QObject::connect(action, &QAction::triggered, menu, item.action);
    }
}

}

Item Item::separatorItem()
{
    Item item;
    item.separator = true;
    return item;
}

// The order of the blocks below is the order of the menu. Custom and Router are values of the same
// field, so the two sets of entries never mix.
QList<Item> itemsFor(const Context& context, const Actions& actions)
{
    QList<Item> items;
    const bool custom = context.groupType == BriskenNetworkGroupType::Custom;
    const bool routers = context.groupType == BriskenNetworkGroupType::Router;
    if (context.row == Row::Network) {
        if (!context.planningSnapshot) {
            items << rowMenuItem(context.hasAlias ? rowMenuText("MENU_ITEM_EDIT_AP_ALIAS", "Edit AP alias")
                                                  : rowMenuText("MENU_ITEM_ADD_ALIAS_TITLE", "Add AP alias"),
                                 actions.editAlias);
            if (context.hasAlias)
                items << rowMenuItem(rowMenuText("Survey_MenuItem_RemoveAlias", "Remove AP alias"), actions.removeAlias);
        } else if (context.zoneIsActive) {
            // A planned access point is renamed through the same callback that edits an alias
            // elsewhere, and just while its zone is active.
            items << rowMenuItem(rowMenuText("MENU_ITEM_RENAME_TITLE", "Rename"), actions.editAlias);
        }
        items << rowMenuItem(rowMenuText("MENU_ITEM_COPY_NET_NAME_AND_MAC", "Copy name and MAC-address"), actions.copy);
    }
    if (routers && context.row == Row::Group && context.zoneIsActive)
        items << rowMenuItem(rowMenuText("MENU_ITEM_RENAME_TITLE", "Rename"), actions.renameGroup);
    if (context.row == Row::Group)
        items << rowMenuItem(routers ? rowMenuText("MENU_ITEM_COPY_ROUTER_NAME", "Copy router name")
                                     : rowMenuText("MENU_ITEM_COPY_GROUP_NAME", "Copy group name"),
                             actions.copy);
    if (custom) {
        if (context.row == Row::Group) {
            if (!context.isUngroupedGroup) {
                items << rowMenuItem(rowMenuText("MENU_ITEM_RENAME_CUSTOM_GROUP_TITLE", "Rename custom group"), actions.renameGroup);
                items << rowMenuItem(rowMenuText("MENU_ITEM_REMOVE_CUSTOM_GROUP_TITLE", "Remove custom group"), actions.removeGroup);
            }
            items << rowMenuItem(rowMenuText("MENU_ITEM_MOVE_SELECTED_TO_THIS_GROUP_TITLE", "Move selected AP's to this group"),
                                 actions.moveSelectedToThisGroup);
        }
        // Each entry holds its own copy of the callback and of the group name, so the items stay
        // usable after the context and the actions are gone.
        auto groupItems = [&context](const std::function<void(const QString&)>& move) {
            QList<Item> list;
            for (const QString& name : context.groupNames)
                list << rowMenuItem(name, move ? std::function<void()>([move, name] { move(name); }) : std::function<void()>());
            return list;
        };
        if (context.row == Row::Network) {
            Item move = rowMenuItem(rowMenuText("Survey_MenuItem_MoveAccessPointToGroup", "Move to group"), {});
            move.submenu = groupItems(actions.moveNetworkToGroup);
            items << move;
        }
        // A zone row has added nothing by this point, so it gets no separator above the group
        // entries.
        if (!items.isEmpty())
            items << Item::separatorItem();
        items << rowMenuItem(rowMenuText("MENU_ITEM_SURVEY_ADD_GROUP", "Add custom group"), actions.addGroup);
        Item moveSelected = rowMenuItem(rowMenuText("MENU_ITEM_MOVE_SELECTED_TO_GROUP_TITLE", "Move selected AP's to group"), {});
        moveSelected.submenu = groupItems(actions.moveSelectedToGroup);
        items << moveSelected;
    }
    if (routers && context.row == Row::Group && context.zoneIsActive)
        items << rowMenuItem(rowMenuText("MENU_ITEM_EDIT_DELETE", "Delete"), actions.deleteAccessPoint);
    items << Item::separatorItem();
    items << rowMenuItem(rowMenuText("EXPAND_ALL_MENU_ITEM_TITLE", "Expand All"),
                         context.canExpandAll ? actions.expandAll : std::function<void()>());
    items << rowMenuItem(rowMenuText("COLLAPSE_ALL_MENU_ITEM_TITLE", "Collapse All"),
                         context.canCollapseAll ? actions.collapseAll : std::function<void()>());
    return items;
}

QMenu* menuFromItems(const QList<Item>& items, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The menu deletes itself on closing, so the caller must not keep the pointer or delete it
    // afterwards. Its submenus are its children and go with it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillMenu(menu, items);
    return menu;
}

}
