#pragma once

#include "BriskenProjectOutlineDrops.h"
#include "BriskenWorkspaceGetInfo.h"
#include "BriskenNetworkGroupsCommands.h"
#include "BriskenProjectAliasesTransfer.h"

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class BriskenSurveyBuilding;
class BriskenWorkspaceHost;
class BriskenSurveyZone;
class BriskenWorkspaceSidebar;
class BriskenZoneMenus;
class QAction;
class QMenu;
class QToolButton;
class QWidget;

// Puts the sidebars into the workspace's left pane and runs what they and the handed-over toolbar
// controls ask for: zone and slab selection, the Add menu, Build heat map and Edit snapshot, the
// building and level commands. It lives as a child of the workspace and keeps nothing of the
// project beyond what the workspace holds.
class BriskenWorkspaceSidebarController : public QObject {
    Q_OBJECT
public:
    // One per view, made by the view (BriskenWorkspaceHost::installSidebars).
    explicit BriskenWorkspaceSidebarController(BriskenWorkspaceHost& view);
    // Wires the toolbar controls handed over by now (the Add menu, Edit snapshot) and the
    // networks' vendor names; again after a later hand-over.
    void connectToolbar();

    BriskenWorkspaceSidebar* sidebar() const { return sidebar_; }
    // The menus of zones, levels, slabs and snapshots, with their commands and hooks.
    BriskenZoneMenus* zoneMenus() const { return zoneMenus_; }

    // The workspace bound another project, or the active zone changed.
    void projectChanged();
    void activeZoneChanged();
    // Points were measured, undone or redone: the networks heard changed.
    void pointsChanged();
    // A measurement heard networks a person can join: those new to the snapshot are ticked.
    void tickHeardNetworks(const QStringList& bssids);

    // Another snapshot of the zone is shown: its networks and access-point counts.
    void activeSnapshotChanged();

    // 0 editing, 1 heat map: the workspace document's mode, which Build heat map and Edit
    // snapshot switch (the toolbar follows the document).
    int visualizationViewMode() const;
    void onButtonBuildHeatmap();
    void onButtonEditSnapshot();
    void onMenuAddSnapshot();
    void onMenuAddZone();
    void onMenuAddBuilding();
    // The create-building sheet; the zones, when any, become the new building's levels in order.
    void addNewBuildingWithZones(const QList<std::shared_ptr<BriskenSurveyZone>>& zones);
    // The rename-building sheet.
    void onMenuRenameBuilding(const std::shared_ptr<BriskenSurveyBuilding>& building);
    void addLevelToBuilding(const std::shared_ptr<BriskenSurveyBuilding>& building);
    // What Get Info of the open project edits through: the outline's renames and the zone
    // panel's height and slab operations.
    BriskenWorkspaceGetInfo::Operations getInfoOperations();
    // The context menu of a project outline row: a building's commands, or a level's moves.
    QMenu* menuForProjectRow(const QModelIndex& index);
    // A building's commands (Get Info, rename, duplicate, separate, delete, add level); the header's
    // buildings pop-up puts Open on top.
    QMenu* menuForBuildingItem(const std::shared_ptr<BriskenSurveyBuilding>& building);
    QMenu* menuForBuildingPopover(const std::shared_ptr<BriskenSurveyBuilding>& building);

    // The sheet that picks free zones for a building (answers the ticked zones in order, or none).
    using ZoneChooser = std::function<QList<std::shared_ptr<BriskenSurveyZone>>(
        QWidget* parent, const QList<std::shared_ptr<BriskenSurveyZone>>& offered)>;
    void setZoneChooser(ZoneChooser chooser) { chooseZones_ = std::move(chooser); }
    // Custom groups and project aliases of the networks list, and its row menu.
    BriskenNetworkGroupsCommands& groupsCommands() { return groups_; }
    BriskenProjectAliasesTransfer& aliasesTransfer() { return aliases_; }
    QMenu* menuForNetworkRow(const QModelIndex& index);

    // The message shown when Build heat map cannot build (replaceable for tests).
    std::function<void(const QString& message)> showMessage;

private:
    // The zone menus of the header's zone pop-up and the zone panel's buttons.
    void wireZoneMenuButtons();
    // A right click on an item of a header pop-up opens that item's menu.
    void wirePopupItemMenus(QToolButton* header, std::function<QMenu*(const QAction* item)> menuFor);
    void setMode(int mode);
    void markChanged();
    void projectRowsDropped(const BriskenProjectOutlineDrops::Decision& decision);

    BriskenWorkspaceHost& view_;
    BriskenWorkspaceSidebar* sidebar_ = nullptr;
    BriskenZoneMenus* zoneMenus_ = nullptr;
    QPointer<QMenu> addMenu_;
    ZoneChooser chooseZones_;
    bool toolbarConnected_ = false;
    BriskenNetworkGroupsCommands groups_;
    BriskenProjectAliasesTransfer aliases_;
};
