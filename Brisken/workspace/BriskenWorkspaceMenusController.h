#pragma once

#include "BriskenWorkspaceHints.h"
#include "BriskenWorkspaceMenus.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class BriskenWorkspaceHost;
class BriskenWorkspaceSidebarController;
class BriskenSurveyZoneSnapshot;
#include <QToolButton>

// The workspace's display and selection commands around the map: the hint bar over the canvas,
// the footer's Show menu and gear menu, the networks side's gear menu, and the networks list's
// value column (the value under the pointer in heat-map mode, the preview colour while editing a
// planning snapshot). It lives as a child of the workspace and holds no project state of its own.
class BriskenWorkspaceMenusController : public QObject {
    Q_OBJECT
public:
    // Made once by the view, after the sidebars whose networks bar takes the gear button and
    // whose commands the menus offer.
    static BriskenWorkspaceMenusController* install(BriskenWorkspaceHost& view, BriskenWorkspaceSidebarController* sidebars);

    BriskenHintBar* hintBar() const { return hintBar_; }
    QToolButton* showButton() const { return showButton_; }
    QToolButton* gearButton() const { return gearButton_; }
    QToolButton* networksGearButton() const { return networksGearButton_; }

    // The project, the snapshot, the mode or the kind changed: the hint and the value column follow.
    void situationChanged();
    // Chooses the hint of the moment and shows it (unless the user closed it for good).
    void showHint();

    // ---- menus, as they are built when they open
    BriskenWorkspaceMenus::ShowMenuState showMenuState() const;
    QList<BriskenMenuItem> showMenuItems();
    QList<BriskenMenuItem> gearMenuItems();
    QList<BriskenMenuItem> networksMenuItems();
    // The sidebar's own context menu: networks side or project side.
    QList<BriskenMenuItem> sidebarMenuItems(bool networksSide);
    void runShowCommand(BriskenWorkspaceMenus::ShowCommand command, int tag);
    // Copies the display state into the Preferences window's Map View pane.
    void updateSurveyPrefs();

    // ---- selection commands: each writes the ticks into the snapshots and reloads the list
    void selectAvailable();
    void selectAll();
    void deselectAll();
    void selectChannel(qint64 channel);
    void addChannel(qint64 channel);

    // The networks of the active snapshot (what the channel items list).
    std::vector<std::shared_ptr<WSNetwork>> activeNetworks() const;

    // The SSIDs the Wi-Fi interface remembers (the current interface's unless replaced).
    std::function<QStringList()> rememberedSSIDs;
    // Commands that belong to other parts of the workspace; an empty one leaves its item disabled.
    // The project alias commands of the custom groups and aliases code.
    std::function<void()> exportProjectAliasesHook;
    std::function<void()> importProjectAliasesHook;
    std::function<void()> applyProgramAliasesHook;
    // The crop-outline editor of the heat-map canvas.
    std::function<void()> beginCropPathEditingHook;
    // Whether the planning snapshot's add-access-point button is hidden (kept for the run).
    bool isAddRouterButtonHidden() const { return addRouterButtonHidden_; }
    std::function<void(bool hidden)> addRouterButtonHiddenChanged;

private:
    BriskenWorkspaceMenusController(BriskenWorkspaceHost& view, BriskenWorkspaceSidebarController* sidebars);
    BriskenWorkspaceMenus::SelectMenuState selectMenuState() const;
    BriskenWorkspaceMenus::SelectActions selectActions();
    BriskenWorkspaceMenus::AliasCommands aliasCommands() const;
    // The snapshots whose selections the ticks cover: every level's active snapshot in a building,
    // the active zone's alone otherwise.
    QList<std::shared_ptr<BriskenSurveyZoneSnapshot>> coveredSnapshots() const;
    std::vector<std::shared_ptr<WSNetwork>> coveredNetworks() const;
    BriskenNetworkSelection::Ticks currentTicks() const;
    void applyTicks(const BriskenNetworkSelection::Ticks& ticks);
    void updateValueColumn();
    void placeHintBar();
    bool eventFilter(QObject* watched, QEvent* event) override;

    BriskenWorkspaceHost& view_;
    QPointer<BriskenWorkspaceSidebarController> sidebars_;
    QPointer<QWidget> canvas_;
    BriskenHintBar* hintBar_ = nullptr;
    QToolButton* showButton_ = nullptr;
    QToolButton* gearButton_ = nullptr;
    QPointer<QToolButton> networksGearButton_;
    bool addRouterButtonHidden_ = false;
};
