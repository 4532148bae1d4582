#pragma once

#include "ORZoneMenuBuilder.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class BriskenWorkspaceHost;
class BriskenSurveyZoneSnapshot;
class BriskenWorkspaceSidebar;
class BriskenWorkspaceSidebarController;
class QMenu;

// The workspace's menus of zones, levels, slabs and snapshots, and the commands behind them:
// open, get info, rename, duplicate, edit, delete, the level moves and the hint. Deletions ask
// first; what changes is marked and shown again.
class BriskenZoneMenus : public QObject, public ORZoneMenuTarget {
    Q_OBJECT
public:
    using ZonePtr = std::shared_ptr<BriskenSurveyZone>;
    using SnapshotPtr = std::shared_ptr<BriskenSurveyZoneSnapshot>;

    // The sidebar controller that makes the menus adds the zones, levels and buildings they offer.
    BriskenZoneMenus(BriskenWorkspaceHost& view, BriskenWorkspaceSidebar& sidebar, BriskenWorkspaceSidebarController& controller);

    // Hooks for what other parts of the workspace run: aligning `level` over or under `withLevel`
    // (the level above or below it), editing a slab's cut-outs, whether editing rests (levels aligned or a shape edited),
    // and the zones hint's visibility.
    std::function<void(const ZonePtr& level, const ZonePtr& withLevel)> alignLevels;
    std::function<void(const ZonePtr& zone)> editCutouts;
    std::function<bool()> editingBlocked;
    std::function<bool()> zonesHintHidden;
    std::function<void(bool hidden)> setZonesHintHidden;

    // `table`: the outline's context menu (else the zone panel's information button).
    QMenu* menuForZone(const ZonePtr& zone, bool table);
    // A zone of the header's zone pop-up: open, get info, rename, duplicate, edit, delete.
    QMenu* menuForZoneItem(const ZonePtr& zone);
    QMenu* menuForSlab(const ZonePtr& zone, bool table);
    // The empty part of the outline.
    QMenu* menuForZoneTable();
    QMenu* menuForSnapshot(const SnapshotPtr& snapshot);
    ORZoneMenuContext contextForZone(const ZonePtr& zone, bool table) const;
    // The rename sheet titled `title`, preset with `name`: what the user typed, or none when cancelled.
    static std::optional<QString> askNewName(QWidget* parent, const QString& title, const QString& name);

    // Commands (each answers whether anything changed, or what it made).
    bool deleteZones(const QList<ZonePtr>& zones);
    ZonePtr duplicateZone(const ZonePtr& zone, bool update = true);
    bool duplicateZones(const QList<ZonePtr>& zones);
    // None: the active snapshot.
    bool removeSnapshot(const SnapshotPtr& snapshot);
    SnapshotPtr duplicateSnapshot(const SnapshotPtr& snapshot);
    void showInfo(const ZonePtr& zone);

    bool answersZoneMenuAction(ORZoneMenuAction action) const override;
    void performZoneMenuItem(const ORZoneMenuItem& item) override;

private:
    QList<ZonePtr> selectedFreeZones() const;
    void markChanged();
    void addToBuilding(const QList<ZonePtr>& zones, const ORZoneMenuItem& item);
    void renameZoneInSheet(const ZonePtr& zone);
    bool isEditingBlocked() const { return editingBlocked && editingBlocked(); }

    BriskenWorkspaceHost& view_;
    BriskenWorkspaceSidebar& sidebar_;
    BriskenWorkspaceSidebarController& controller_;
};
