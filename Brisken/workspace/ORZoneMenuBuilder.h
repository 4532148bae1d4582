#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class BriskenSurveyBuilding;
class BriskenSurveyProjectData;
class BriskenSurveyZone;
class QMenu;
class QWidget;

// What a zone's menu depends on: the zone (may be none), the free zones selected together with it,
// the open project, where the menu shows, whether editing rests and whether the zones hint is hidden.
struct ORZoneMenuContext {
    // Where the menu shows.
    static constexpr unsigned infoButton = 0;  // the zone panel's information button
    static constexpr unsigned table = 1;       // the outline's context menu
    static constexpr unsigned zonesPopup = 2;  // a zone of the header's zone pop-up

    std::shared_ptr<BriskenSurveyZone> zone;
    QList<std::shared_ptr<BriskenSurveyZone>> selectedZones;
    std::shared_ptr<BriskenSurveyProjectData> projectData;
    // The zone the workspace shows (the pop-up's Open has nothing to do for it).
    std::shared_ptr<BriskenSurveyZone> activeZone;
    unsigned presentation = infoButton;
    // Levels are being aligned or a shape is edited.
    bool editingDisabled = false;
    bool hintHidden = false;

    // A level of a real building (the project's first building holds the free zones).
    bool isLevel() const;
    bool isPredictive() const;
    bool hasMultipleZones() const { return selectedZones.size() > 1; }
};

// The commands a zone menu item names; the target decides which ones it answers.
enum class ORZoneMenuAction {
    None,
    Open,
    GetInfo,
    AlignWithLevelAbove,
    AlignWithLevelBelow,
    // In place in the outline, or in a sheet where the menu has no row to edit (the pop-up).
    Rename,
    RenameInSheet,
    Duplicate,
    Edit,
    DetachLevel,
    Delete,
    MoveLevelUp,
    MoveLevelDown,
    AddToBuilding,
    AddZone,
    ShowHint,
    HideHint,
    SelectedZonesDuplicate,
    SelectedZonesDelete,
    SelectedZonesAddToBuilding,
};

// One entry of a zone menu as built, before it becomes a QMenu entry: the enabling is decided here,
// the target only adds that it must answer the action.
struct ORZoneMenuItem {
    bool separator = false;
    QString title;
    ORZoneMenuAction action = ORZoneMenuAction::None;
    bool enabled = false;
    // What the item acts on: a zone, the selected free zones, or a building to add to (none with
    // `newBuilding` set: a building made for the purpose).
    std::shared_ptr<BriskenSurveyZone> zone;
    QList<std::shared_ptr<BriskenSurveyZone>> zones;
    std::shared_ptr<BriskenSurveyBuilding> building;
    bool newBuilding = false;
    QList<ORZoneMenuItem> submenu;
};

// Runs what a zone menu's items name.
class ORZoneMenuTarget {
public:
    virtual ~ORZoneMenuTarget() = default;
    virtual bool answersZoneMenuAction(ORZoneMenuAction action) const = 0;
    virtual void performZoneMenuItem(const ORZoneMenuItem& item) = 0;
};

// Builds one zone menu from its context: the single-zone menu, the menu of several selected free
// zones, or the short menu of a zone in the header's pop-up. A context and a builder serve one menu
// request and are dropped afterwards.
class ORZoneMenuBuilder {
public:
    ORZoneMenuBuilder(ORZoneMenuContext context, ORZoneMenuTarget* target);

    QList<ORZoneMenuItem> items() const;
    // The items as a menu; an item is enabled only when built enabled and the target answers its
    // action. The menu deletes itself when closed.
    QMenu* buildMenu(QWidget* parent) const;
    // Any item list as a menu that sends its items to `target`.
    static QMenu* menuFromItems(const QList<ORZoneMenuItem>& items, ORZoneMenuTarget* target, QWidget* parent);

private:
    QList<ORZoneMenuItem> singleZoneItems() const;
    QList<ORZoneMenuItem> multipleZonesItems() const;
    QList<ORZoneMenuItem> zonesPopupItems() const;
    QList<ORZoneMenuItem> buildingSubmenu(ORZoneMenuAction action) const;
    ORZoneMenuItem item(const QString& title, ORZoneMenuAction action, bool enabled) const;
    ORZoneMenuItem deleteItem(bool editing) const;
    QList<ORZoneMenuItem> hintSection() const;

    ORZoneMenuContext context_;
    ORZoneMenuTarget* target_ = nullptr;
};
