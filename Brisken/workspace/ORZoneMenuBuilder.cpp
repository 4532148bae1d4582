/*
 * Builds zone context menus in two stages: an ORZoneMenuContext is turned into a list of
 * ORZoneMenuItem values, and menuFromItems() turns such a list into a QMenu. items() picks one of
 * three layouts, and these share the helpers for the delete entry, the hint section and the
 * building submenu. Whether an entry may be used is settled from the context while the list is
 * built; the target can only narrow that when the QMenu is made. Nothing is changed in the project
 * here: a chosen entry is handed to the target, which does the work.
 */
#include "ORZoneMenuBuilder.h"

#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "storage/BriskenSurveyProjectData.h"
#include "utilities/BriskenLocalization.h"

#include <QMenu>

namespace {

using BuilderAction = ORZoneMenuAction;

// Only the flag is set; the title, zone and other fields keep their defaults, since
// menuFromItems() looks at the flag first and ignores the rest.
ORZoneMenuItem zoneMenuSeparator()
{
    ORZoneMenuItem item;
    item.separator = true;
    return item;
}

// Gives an empty list for no zone, for a zone without a building and for a building whose zones()
// holds no value, so callers need only one emptiness test.
BriskenSurveyBuilding::ZoneList zoneMenuLevelsOf(const std::shared_ptr<BriskenSurveyZone>& zone)
{
    const auto building = zone ? zone->parentBuilding() : nullptr;
    return building ? building->zones().value_or(BriskenSurveyBuilding::ZoneList()) : BriskenSurveyBuilding::ZoneList();
}

}

bool ORZoneMenuContext::isLevel() const
{
    if (!zone || !projectData)
        return false;
    // The emptiness test must come before first(), which needs a non-empty list. Buildings are
    // compared by pointer, so a zone of the first building is not a level.
    const auto building = zone->parentBuilding();
    const auto buildings = projectData->buildings();
    return building && !buildings.isEmpty() && building != buildings.first();
}

bool ORZoneMenuContext::isPredictive() const { return projectData && projectData->isPredictiveProject(); }

// The target is kept as a plain pointer and not owned. It may be null: items() does not use it,
// and the menu then shows its plain entries disabled.
ORZoneMenuBuilder::ORZoneMenuBuilder(ORZoneMenuContext context, ORZoneMenuTarget* target)
    : context_(std::move(context))
    , target_(target)
{
}

// Every item starts out acting on the context's zone. Callers that build an entry for a selection
// or for no zone have to clear that field afterwards.
ORZoneMenuItem ORZoneMenuBuilder::item(const QString& title, ORZoneMenuAction action, bool enabled) const
{
    ORZoneMenuItem made;
    made.title = title;
    made.action = action;
    made.enabled = enabled;
    made.zone = context_.zone;
    return made;
}

QList<ORZoneMenuItem> ORZoneMenuBuilder::items() const
{
    // The pop-up wins over any selection. Otherwise two or more selected zones give the selection
    // menu, while a selection of one still gets the single-zone menu.
    if (context_.presentation == ORZoneMenuContext::zonesPopup)
        return zonesPopupItems();
    return context_.hasMultipleZones() ? multipleZonesItems() : singleZoneItems();
}

// The result holds at least the new-building entry and a separator, even without a project. It is
// therefore not empty, and menuFromItems() shows its owner as a submenu.
QList<ORZoneMenuItem> ORZoneMenuBuilder::buildingSubmenu(ORZoneMenuAction action) const
{
    QList<ORZoneMenuItem> submenu;
    const bool open = !context_.editingDisabled;
    ORZoneMenuItem added = item(localized("MenuItem_AddBuilding", "Add New Building"), action, open);
    added.newBuilding = true;
    submenu << added << zoneMenuSeparator();
    const auto buildings = context_.projectData ? context_.projectData->buildings() : BriskenSurveyProjectData::BuildingList();
    // Starts at 1 because the first building holds the free zones and is no place to add to. With
    // buildings F, B1 and B2 the submenu lists the new-building entry, a separator, B1 and B2.
    for (qsizetype i = 1; i < buildings.size(); ++i) {
        ORZoneMenuItem entry = item(buildings[i]->name(), action, open);
        entry.building = buildings[i];
        submenu << entry;
    }
    return submenu;
}

QList<ORZoneMenuItem> ORZoneMenuBuilder::hintSection() const
{
    QList<ORZoneMenuItem> section { zoneMenuSeparator() };
    if (context_.hintHidden)
        section << item(localized("SIDEBAR_ZONES_HINT_SOW_MENU_ITEM_TITLE", "Show Hint"), BuilderAction::ShowHint, true);
    else
        section << item(localized("SIDEBAR_ZONES_HINT_HIDE_MENU_ITEM_TITLE", "Hide Hint"), BuilderAction::HideHint, true);
    // The hint item acts on no zone.
    section.last().zone.reset();
    return section;
}

QList<ORZoneMenuItem> ORZoneMenuBuilder::singleZoneItems() const
{
    QList<ORZoneMenuItem> menu;
    const auto& zone = context_.zone;
    const bool table = context_.presentation == ORZoneMenuContext::table;
    const bool open = !context_.editingDisabled;
    // Entries that change the zone need both a zone and editing not at rest; those that need no
    // zone test only `open`.
    const bool editing = zone && open;
    const bool level = context_.isLevel();
    const auto levels = zoneMenuLevelsOf(zone);
    // Levels run from bottom to top, so in A, B, C the last one, C, is the top and A the bottom.
    // In a building with a single level both flags are true, which disables both align entries and
    // both move entries.
    const bool isTop = level && !levels.isEmpty() && levels.last() == zone;
    const bool isBottom = level && !levels.isEmpty() && levels.first() == zone;

    if (table) {
        menu << item(zone ? localized("GET_INFO_PROJECT_MENU_TITLE", "Get Info")
                          : localized("App_MenuItem_FileOpenProjectDetails", "Project Info..."),
                     BuilderAction::GetInfo, true)
             << zoneMenuSeparator();
    }
    if (level) {
        menu << item(localized("MenuItem_AlignWithUpperFloor", "Align with level above"), BuilderAction::AlignWithLevelAbove, !isTop && open)
             << item(localized("MenuItem_AlignWithLowerFloor", "Align with level below"), BuilderAction::AlignWithLevelBelow, !isBottom && open)
             << zoneMenuSeparator();
    }
    // Rename depends on the zone alone, so it stays enabled while editing rests.
    if (table)
        menu << item(localized("MENU_ITEM_RENAME_TITLE", "Rename"), BuilderAction::Rename, bool(zone));
    menu << item(localized("MENU_ITEM_DUPLICATE_TITLE", "Duplicate"), BuilderAction::Duplicate, editing);
    if (context_.isPredictive())
        menu << item(localized("Predictive_MenuItem_ZoneEdit", "Edit"), BuilderAction::Edit, editing);
    if (level)
        menu << item(localized("MenuItem_DetachLevel", "Detach level"), BuilderAction::DetachLevel, open);
    menu << deleteItem(editing);
    if (level) {
        menu << zoneMenuSeparator()
             << item(localized("MenuItem_UpLevelInBuilding", "Move level up"), BuilderAction::MoveLevelUp, !isTop && open)
             << item(localized("MenuItem_DownLevelInBuilding", "Move level down"), BuilderAction::MoveLevelDown, !isBottom && open);
    }
    // Only free zones of a predictive project get this entry; a level has to be detached first.
    // The entry itself is built enabled and names no action, because the submenu's own entries
    // carry the editing check.
    if (context_.isPredictive() && !level) {
        ORZoneMenuItem add = item(localized("MenuItem_MoveZoneToBuilding", "Add to Building"), BuilderAction::None, true);
        add.submenu = buildingSubmenu(BuilderAction::AddToBuilding);
        menu << zoneMenuSeparator() << add;
    }
    if (table) {
        menu << zoneMenuSeparator()
             << item(level ? localized("MenuItem_AddLevel", "Add new level") : localized("MENU_ITEM_ADD_ZONE_TITLE", "Add New Zone"),
                     BuilderAction::AddZone, open);
    }
    menu << hintSection();
    return menu;
}

ORZoneMenuItem ORZoneMenuBuilder::deleteItem(bool editing) const
{
    // The project keeps at least one zone.
    const qsizetype zoneNames = context_.projectData ? context_.projectData->zonesNames().size() : 0;
    // The same rule serves the single-zone menu and the pop-up: with one zone name Delete is
    // disabled, with two it follows `editing`. Without a project the count is 0 and Delete is
    // disabled.
    return item(localized("MENU_ITEM_DELETE_TITLE", "Delete"), BuilderAction::Delete, editing && zoneNames > 1);
}

QList<ORZoneMenuItem> ORZoneMenuBuilder::zonesPopupItems() const
{
    const auto& zone = context_.zone;
    // Without a zone the list is empty, and buildMenu() then returns a menu with no entries.
    if (!zone)
        return {};
    const bool editing = !context_.editingDisabled;
    QList<ORZoneMenuItem> menu;
    menu << item(localized("ACTIVATE_SNAPSHOT_MENU_TITLE", "Open"), BuilderAction::Open, zone != context_.activeZone)
         << zoneMenuSeparator() << item(localized("GET_INFO_PROJECT_MENU_TITLE", "Get Info"), BuilderAction::GetInfo, true)
         << zoneMenuSeparator() << item(localized("MENU_ITEM_RENAME_TITLE", "Rename"), BuilderAction::RenameInSheet, true)
         << item(localized("MENU_ITEM_DUPLICATE_TITLE", "Duplicate"), BuilderAction::Duplicate, editing);
    if (context_.isPredictive())
        menu << item(localized("Predictive_MenuItem_ZoneEdit", "Edit"), BuilderAction::Edit, editing);
    menu << deleteItem(editing);
    return menu;
}

QList<ORZoneMenuItem> ORZoneMenuBuilder::multipleZonesItems() const
{
    QList<ORZoneMenuItem> menu;
    const bool open = !context_.editingDisabled;
    const qsizetype zoneNames = context_.projectData ? context_.projectData->zonesNames().size() : 0;
    // Moves an item from the context's zone to the whole selection. The zone is cleared so that
    // the target finds only `zones` filled.
    auto forSelection = [this](ORZoneMenuItem made) {
        made.zone.reset();
        made.zones = context_.selectedZones;
        return made;
    };
    // Delete must leave a zone over: with 4 zone names, 3 selected zones can be deleted but 4
    // cannot.
    menu << forSelection(item(localized("MENU_ITEM_DUPLICATE_TITLE", "Duplicate"), BuilderAction::SelectedZonesDuplicate, open))
         << forSelection(item(localized("MENU_ITEM_DELETE_TITLE", "Delete"), BuilderAction::SelectedZonesDelete,
                              open && context_.selectedZones.size() < zoneNames));
    if (context_.isPredictive()) {
        ORZoneMenuItem add = forSelection(item(localized("MenuItem_MoveZoneToBuilding", "Add to Building"), BuilderAction::None, true));
        // Reuses the single-zone submenu and retargets each entry, keeping its building or
        // new-building flag. Separators are passed on untouched, as they act on nothing.
        for (ORZoneMenuItem entry : buildingSubmenu(BuilderAction::SelectedZonesAddToBuilding))
            add.submenu << (entry.separator ? entry : forSelection(entry));
        menu << zoneMenuSeparator() << add;
    }
    ORZoneMenuItem addZone = item(localized("MENU_ITEM_ADD_ZONE_TITLE", "Add New Zone"), BuilderAction::AddZone, open);
    addZone.zone.reset();
    menu << zoneMenuSeparator() << addZone << hintSection();
    return menu;
}

QMenu* ORZoneMenuBuilder::buildMenu(QWidget* parent) const { return menuFromItems(items(), target_, parent); }

QMenu* ORZoneMenuBuilder::menuFromItems(const QList<ORZoneMenuItem>& items, ORZoneMenuTarget* target, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The menu frees itself on closing, so a caller must not keep the pointer beyond that or
    // delete the menu again.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ORZoneMenuItem& entry : items) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        // Tested before the action is looked at, so an entry with a submenu is neither offered to
        // the target nor disabled; its own `action` and `enabled` have no effect.
        if (!entry.submenu.isEmpty()) {
            QMenu* sub = menuFromItems(entry.submenu, target, menu);
            // The recursive call has switched deletion on close on. A submenu must survive being
            // closed, since the user can open it again while the parent menu is still up; it is
            // freed with the parent, which owns it.
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
            sub->setTitle(entry.title);
            menu->addMenu(sub);
            continue;
        }
        QAction* action = menu->addAction(entry.title);
        // The target is asked once, while the menu is built. A later change of its answer does not
        // reach a menu already made.
        const bool answered = target && target->answersZoneMenuAction(entry.action);
        action->setEnabled(entry.enabled && answered);
        if (!action->isEnabled())
            continue;
        // The entry is captured by value because the item list may be gone by the time the user
        // chooses. The target is captured as a pointer and must outlive the menu; using the menu
        // as context object ends the connection with it.
        QObject::connect(action, &QAction::triggered, menu, [target, entry] { target->performZoneMenuItem(entry); });
    }
    return menu;
}
