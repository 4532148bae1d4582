#include "BriskenZoneMenus.h"

#include "BriskenBuildingCommands.h"
#include "BriskenProjectSidebar.h"
#include "BriskenWorkspaceCanvas.h"
#include "BriskenWorkspaceDocument.h"
#include "BriskenWorkspaceHost.h"
#include "BriskenWorkspaceSidebar.h"
#include "BriskenWorkspaceSidebarController.h"
#include "BriskenZoneCommands.h"

#include "model/BriskenFloorOverlap.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "storage/BriskenSurveyProjectData.h"
#include "utilities/BriskenLocalization.h"
#include "controls/ORNameSheets.h"
#include "controls/ORStringFormatter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>

#include <algorithm>

using MenusAction = ORZoneMenuAction;

BriskenZoneMenus::BriskenZoneMenus(BriskenWorkspaceHost& view, BriskenWorkspaceSidebar& sidebar, BriskenWorkspaceSidebarController& controller)
    : QObject(&sidebar)
    , view_(view)
    , sidebar_(sidebar)
    , controller_(controller)
{
}

void BriskenZoneMenus::markChanged() { view_.document().setIsSurveyHasChanges(true); }

QList<BriskenZoneMenus::ZonePtr> BriskenZoneMenus::selectedFreeZones() const
{
    BriskenProjectSidebar* outline = sidebar_.projectSidebar();
    QModelIndexList rows = outline->outline()->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [outline](const QModelIndex& a, const QModelIndex& b) {
        return outline->outline()->visualRect(a).top() < outline->outline()->visualRect(b).top();
    });
    QList<ZonePtr> zones;
    for (const QModelIndex& row : rows) {
        const auto zone = outline->model().zoneAt(row);
        const auto building = zone ? zone->parentBuilding() : nullptr;
        if (outline->model().kindOf(row) == BriskenProjectOutlineModel::RowKind::Zone && building && building->isFreeZones())
            zones << zone;
    }
    return zones;
}

ORZoneMenuContext BriskenZoneMenus::contextForZone(const ZonePtr& zone, bool table) const
{
    ORZoneMenuContext context;
    context.zone = zone;
    const auto selected = selectedFreeZones();
    if (selected.contains(zone))
        context.selectedZones = selected;
    context.projectData = view_.document().project();
    context.presentation = table ? ORZoneMenuContext::table : ORZoneMenuContext::infoButton;
    context.activeZone = view_.document().activeZone();
    context.editingDisabled = isEditingBlocked();
    context.hintHidden = zonesHintHidden && zonesHintHidden();
    return context;
}

QMenu* BriskenZoneMenus::menuForZone(const ZonePtr& zone, bool table)
{
    if (!view_.document().project())
        return nullptr;
    return ORZoneMenuBuilder(contextForZone(zone, table), this).buildMenu(&view_.workspaceWidget());
}

QMenu* BriskenZoneMenus::menuForZoneItem(const ZonePtr& zone)
{
    if (!zone || !view_.document().project())
        return nullptr;
    ORZoneMenuContext context = contextForZone(zone, false);
    context.presentation = ORZoneMenuContext::zonesPopup;
    return ORZoneMenuBuilder(context, this).buildMenu(&view_.workspaceWidget());
}

std::optional<QString> BriskenZoneMenus::askNewName(QWidget* parent, const QString& title, const QString& name)
{
    OREnterNameWindow sheet(parent);
    sheet.setWindowTitle(title);
    sheet.labelTitle()->setText(title);
    ORTextFormatter::attach(std::make_shared<ORNameFormatter>(), sheet.textFieldName());
    sheet.setName(name);
    sheet.buttonApply()->setText(localized("MENU_ITEM_RENAME_TITLE", "Rename"));
    sheet.buttonApply()->setEnabled(true);
    if (sheet.exec() != 1)
        return std::nullopt;
    return sheet.textFieldName()->text();
}

void BriskenZoneMenus::renameZoneInSheet(const ZonePtr& zone)
{
    BriskenProjectSidebar* outline = sidebar_.projectSidebar();
    if (!zone || !outline->model().renameZone)
        return;
    const QString before = zone->name();
    const auto typed = askNewName(&view_.workspaceWidget(), localized("RENAME_ZONE_TITLE", "Enter new zone name"), before);
    // The outline's own rename rules: trimmed, unique in the project, the change marked.
    if (typed && outline->model().renameZone(before, *typed) != before)
        outline->reloadZones();
}

QMenu* BriskenZoneMenus::menuForSlab(const ZonePtr& zone, bool table)
{
    if (!zone || !zone->floor())
        return nullptr;
    auto* menu = new QMenu(&view_.workspaceWidget());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(localized("GET_INFO_PROJECT_MENU_TITLE", "Get Info")), &QAction::triggered, this,
            [this, slab = zone->floor()] { view_.showProjectInfoWindowSelectObject(slab); });
    menu->addSeparator();
    if (table) {
        connect(menu->addAction(localized("MENU_ITEM_RENAME_TITLE", "Rename")), &QAction::triggered, this, [this, zone] {
            BriskenProjectSidebar* outline = sidebar_.projectSidebar();
            const QModelIndex row = outline->model().indexForSlab(zone);
            if (row.isValid())
                outline->outline()->edit(row);
        });
    }
    QAction* cutouts = menu->addAction(localized("MenuItem_WorkWithCutouts", "Cutout Editing"));
    cutouts->setEnabled(editCutouts && !isEditingBlocked());
    connect(cutouts, &QAction::triggered, this, [this, zone] {
        if (!editCutouts)
            return;
        if (zone != view_.document().activeZone())
            view_.document().selectZoneWithName(zone->name());
        sidebar_.projectSidebar()->selectSlab(zone);
        editCutouts(zone);
    });
    return menu;
}

QMenu* BriskenZoneMenus::menuForZoneTable()
{
    auto* menu = new QMenu(&view_.workspaceWidget());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(localized("App_MenuItem_FileOpenProjectDetails", "Project Info...")), &QAction::triggered, this,
            [this] { view_.showProjectInfoWindowSelectObject({}); });
    menu->addSeparator();
    connect(menu->addAction(localized("MENU_ITEM_ADD_ZONE_TITLE", "Add New Zone")), &QAction::triggered, this,
            [this] { controller_.onMenuAddZone(); });
    if (view_.isPlanningProject()) {
        connect(menu->addAction(localized("MenuItem_AddBuilding", "Add New Building")), &QAction::triggered, this,
                [this] { controller_.onMenuAddBuilding(); });
    }
    return menu;
}

QMenu* BriskenZoneMenus::menuForSnapshot(const SnapshotPtr& snapshot)
{
    if (!snapshot)
        return nullptr;
    const auto zone = snapshot->parentZone();
    const bool active = snapshot == view_.document().activeSnapshot();
    auto* menu = new QMenu(&view_.workspaceWidget());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* open = menu->addAction(localized("ACTIVATE_SNAPSHOT_MENU_TITLE", "Open"));
    open->setEnabled(!active);
    connect(open, &QAction::triggered, this, [this, name = snapshot->name()] { view_.document().selectSnapshotWithName(name); });
    menu->addSeparator();
    connect(menu->addAction(localized("GET_INFO_PROJECT_MENU_TITLE", "Get Info")), &QAction::triggered, this,
            [this, snapshot] { view_.showProjectInfoWindowSelectObject(snapshot); });
    connect(menu->addAction(localized("MENU_ITEM_RENAME_TITLE", "Rename")), &QAction::triggered, this, [this, snapshot, zone] {
        if (!zone)
            return;
        // The same sheet and name rules as a zone's rename.
        const auto typed = askNewName(&view_.workspaceWidget(), localized("RENAME_SNAPSHOT_TITLE", "Enter new snapshot name"), snapshot->name());
        if (!typed)
            return;
        bool changed = false;
        BriskenZoneCommands::renameSnapshot(zone, snapshot->name(), *typed, &changed);
        if (!changed)
            return;
        view_.document().namesChanged();
        markChanged();
    });
    connect(menu->addAction(localized("MENU_ITEM_DUPLICATE_TITLE", "Duplicate")), &QAction::triggered, this,
            [this, snapshot] { duplicateSnapshot(snapshot); });
    menu->addSeparator();
    QAction* edit = menu->addAction(localized("DISCOVER_FILTER_BUTTON_EDIT_TITLE", "Edit"));
    edit->setEnabled(!snapshot->isMerged() && !(active && controller_.visualizationViewMode() == 0));
    connect(edit, &QAction::triggered, this, [this, name = snapshot->name()] {
        view_.document().selectSnapshotWithName(name);
        controller_.onButtonEditSnapshot();
    });
    QAction* remove = menu->addAction(localized("MENU_ITEM_DELETE_TITLE", "Delete"));
    remove->setEnabled(zone && zone->snapshots().size() >= 2);
    connect(remove, &QAction::triggered, this, [this, snapshot] { removeSnapshot(snapshot); });
    return menu;
}

bool BriskenZoneMenus::removeSnapshot(const SnapshotPtr& requested)
{
    const SnapshotPtr snapshot = requested ? requested : view_.document().activeSnapshot();
    const auto zone = snapshot ? snapshot->parentZone() : nullptr;
    if (!zone || zone->snapshots().size() < 2 || view_.document().isMeasuring())
        return false;
    if (!BriskenZoneCommands::confirmRemoveSurvey(snapshot->name()))
        return false;
    const auto active = view_.document().activeSnapshot();
    const bool wasActive = active == snapshot;
    if (!BriskenZoneCommands::removeSnapshot(zone, snapshot))
        return false;
    markChanged();
    // The zone forgot the removed one, so a null name takes its first snapshot.
    if (zone == view_.document().activeZone())
        view_.document().selectSnapshotWithName(wasActive ? QString() : active->name());
    view_.document().namesChanged();
    return true;
}

BriskenZoneMenus::SnapshotPtr BriskenZoneMenus::duplicateSnapshot(const SnapshotPtr& snapshot)
{
    const auto zone = snapshot ? snapshot->parentZone() : nullptr;
    auto copy = BriskenZoneCommands::duplicateSnapshot(zone, snapshot);
    if (!copy)
        return nullptr;
    markChanged();
    view_.document().namesChanged();
    return copy;
}

BriskenZoneMenus::ZonePtr BriskenZoneMenus::duplicateZone(const ZonePtr& zone, bool update)
{
    if (!view_.document().canCloseCurrentZone())
        return nullptr;
    auto copy = BriskenZoneCommands::duplicateZone(view_.document().project(), zone);
    if (!copy)
        return nullptr;
    markChanged();
    if (update)
        view_.updateProjectData();
    return copy;
}

bool BriskenZoneMenus::duplicateZones(const QList<ZonePtr>& zones)
{
    bool made = false;
    for (const auto& zone : QList<ZonePtr>(zones)) {
        if (!duplicateZone(zone, false))
            break;
        made = true;
    }
    if (made)
        view_.updateProjectData();
    return made;
}

bool BriskenZoneMenus::deleteZones(const QList<ZonePtr>& requested)
{
    const QList<ZonePtr> zones = requested;
    const auto project = view_.document().project();
    if (!project || !BriskenZoneCommands::confirmRemoveZones(zones))
        return false;
    const auto active = view_.document().activeZone();
    const bool activeRemoved = zones.contains(active);
    // The canvas lets go of a building whose stack changes.
    if (!BriskenZoneCommands::deleteZones(project, zones))
        return false;
    markChanged();
    view_.document().selectZoneWithName(activeRemoved ? project->defaultActiveZoneName() : active ? active->name() : QString());
    view_.updateProjectData();
    return true;
}

void BriskenZoneMenus::showInfo(const ZonePtr& zone)
{
    if (zone)
        view_.showProjectInfoWindowSelectObject(zone);
    else
        view_.showProjectInfoWindowSelectObject({});
}

void BriskenZoneMenus::addToBuilding(const QList<ZonePtr>& zones, const ORZoneMenuItem& item)
{
    const auto project = view_.document().project();
    if (!project || zones.isEmpty())
        return;
    if (item.newBuilding) {
        // The create-building sheet, as everywhere else a building is made (it asks to close editors itself).
        controller_.addNewBuildingWithZones(zones);
        return;
    }
    if (!view_.document().canCloseCurrentZone())
        return;
    if (!item.building || !BriskenBuildingCommands::addZonesToBuilding(item.building, zones))
        return;
    markChanged();
    view_.updateProjectData();
}

bool BriskenZoneMenus::answersZoneMenuAction(ORZoneMenuAction action) const
{
    switch (action) {
    case MenusAction::AlignWithLevelAbove:
    case MenusAction::AlignWithLevelBelow: return bool(alignLevels);
    case MenusAction::ShowHint:
    case MenusAction::HideHint: return bool(setZonesHintHidden);
    case MenusAction::None: return true;
    default: return true;
    }
}

void BriskenZoneMenus::performZoneMenuItem(const ORZoneMenuItem& item)
{
    const ZonePtr& zone = item.zone;
    const auto levels = zone && zone->parentBuilding() ? zone->parentBuilding()->zones().value_or(BriskenSurveyBuilding::ZoneList())
                                                       : BriskenSurveyBuilding::ZoneList();
    const qsizetype at = levels.indexOf(zone);
    auto moveLevel = [this, &zone](int steps) {
        if (BriskenBuildingCommands::moveLevel(zone, steps)) {
            markChanged();
            view_.updateProjectData();
        }
    };
    switch (item.action) {
    case MenusAction::Open:
        if (zone)
            view_.document().selectZoneWithName(zone->name());
        break;
    case MenusAction::GetInfo: showInfo(zone); break;
    case MenusAction::AlignWithLevelAbove:
        if (alignLevels && at >= 0 && at + 1 < levels.size())
            alignLevels(zone, levels[at + 1]);
        break;
    case MenusAction::AlignWithLevelBelow:
        if (alignLevels && at > 0)
            alignLevels(zone, levels[at - 1]);
        break;
    case MenusAction::Rename: {
        BriskenProjectSidebar* outline = sidebar_.projectSidebar();
        const QModelIndex row = outline->model().indexForZoneName(zone ? zone->name() : QString());
        if (row.isValid())
            outline->outline()->edit(row);
        break;
    }
    case MenusAction::RenameInSheet: renameZoneInSheet(zone); break;
    case MenusAction::Duplicate: duplicateZone(zone); break;
    case MenusAction::Edit:
        view_.editZone(zone);
        break;
    case MenusAction::DetachLevel:
        BriskenBuildingCommands::detachLevel(view_.document().project(), zone);
        markChanged();
        view_.updateProjectData();
        break;
    case MenusAction::Delete: deleteZones({ zone }); break;
    case MenusAction::MoveLevelUp: moveLevel(1); break;
    case MenusAction::MoveLevelDown: moveLevel(-1); break;
    case MenusAction::AddToBuilding: addToBuilding({ zone }, item); break;
    case MenusAction::AddZone:
        if (const auto building = zone ? zone->parentBuilding() : nullptr; building && !building->isFreeZones())
            controller_.addLevelToBuilding(building);
        else
            controller_.onMenuAddZone();
        break;
    case MenusAction::ShowHint:
    case MenusAction::HideHint:
        if (setZonesHintHidden)
            setZonesHintHidden(item.action == MenusAction::HideHint);
        break;
    case MenusAction::SelectedZonesDuplicate: duplicateZones(item.zones); break;
    case MenusAction::SelectedZonesDelete: deleteZones(item.zones); break;
    case MenusAction::SelectedZonesAddToBuilding: addToBuilding(item.zones, item); break;
    case MenusAction::None: break;
    }
}
