#pragma once

#include "BriskenNetworkGrouping.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QWidget;

// The context menu of a networks-list row as item descriptors, turned into a QMenu when asked.
// A row is a network, a group or a zone; what it offers depends on the grouping and on whether
// the zone's snapshot is a planning one.
namespace BriskenNetworkRowMenu {

struct Item {
    QString title;
    // No action: the item is shown disabled.
    std::function<void()> action;
    QList<Item> submenu;
    bool separator = false;

    static Item separatorItem();
};

enum class Row { Network, Group, Zone };

struct Context {
    Row row = Row::Zone;
    BriskenNetworkGroupType groupType = BriskenNetworkGroupType::Ssid;
    bool planningSnapshot = false;
    bool zoneIsActive = true;
    // Network rows.
    bool hasAlias = false;
    // Group rows.
    bool isUngroupedGroup = false;
    // The zone's group names in list order, the ungrouped name last.
    QStringList groupNames;
    bool canExpandAll = false;
    bool canCollapseAll = false;
};

struct Actions {
    std::function<void()> editAlias;
    std::function<void()> removeAlias;
    std::function<void()> copy;
    std::function<void()> renameGroup;
    std::function<void()> removeGroup;
    std::function<void()> moveSelectedToThisGroup;
    std::function<void(const QString& group)> moveNetworkToGroup;
    std::function<void()> addGroup;
    std::function<void(const QString& group)> moveSelectedToGroup;
    std::function<void()> deleteAccessPoint;
    std::function<void()> expandAll;
    std::function<void()> collapseAll;
};

QList<Item> itemsFor(const Context& context, const Actions& actions);
// A menu of the items (deleted when closed).
QMenu* menuFromItems(const QList<Item>& items, QWidget* parent);

}
