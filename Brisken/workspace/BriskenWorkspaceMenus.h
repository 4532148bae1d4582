#pragma once

#include "scanning/WSNetwork.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QIcon;
class QMenu;
class QPainter;
class QToolButton;

// One entry of a menu as the workspace decides it; a QMenu is made from a list of these each time
// the menu opens, so the menu always shows the state of that moment. An entry without an action and
// without a submenu is shown disabled.
struct BriskenMenuItem {
    enum class Kind { Action, Separator };
    Kind kind = Kind::Action;
    QString title;
    bool enabled = true;
    std::optional<bool> checked;
    bool hidden = false;
    int tag = 0;
    QString iconName;
    std::function<void()> action;
    std::optional<QList<BriskenMenuItem>> submenu;

    static BriskenMenuItem separator();
    static BriskenMenuItem item(const QString& title, std::function<void()> action);
    bool isSeparator() const { return kind == Kind::Separator; }
    // Whether a QMenu made from this entry lets the user choose it.
    bool isChoosable() const { return !isSeparator() && enabled && (action || submenu); }
};

namespace BriskenWorkspaceMenus {

// Replaces the menu's items with the entries.
void fillMenu(QMenu* menu, const QList<BriskenMenuItem>& items);
// Gives the button a menu that is rebuilt from `build` every time it is about to show.
QMenu* attachMenu(QToolButton* button, std::function<QList<BriskenMenuItem>()> build);

// A symbol of the workspace's small buttons, 18 points square at twice the pixels, drawn by
// `draw` with the buttons' grey ink already set as pen, so the workspace needs no image files.
QIcon drawnSymbol(const std::function<void(QPainter& painter)>& draw);

// ---- zoom pop-up

// The footer's zoom choices: the current zoom (its first item, "%.0f%%" of the scale), the fixed
// steps, a separator (an empty title) and the fit items; a planning snapshot has no measured area.
QStringList zoomPopupTitles(double zoomScale, bool planningSnapshot);
QString zoomTitleForScale(double zoomScale);
// What a chosen title asks for: fit the view, fit the measured area, or a scale (the title's
// number / 100). None for a title that is none of these (the current-zoom item reads as its scale).
struct ZoomChoice {
    enum class Kind { FitToView, FitSurveyed, Scale };
    Kind kind = Kind::Scale;
    double scale = 1;
};
std::optional<ZoomChoice> zoomChoiceForTitle(const QString& title);

// ---- Show menu

struct ShowMenuState {
    bool planningSnapshot = false;
    bool heatmapMode = false;
    bool aligningLevels = false;
    bool freeZone = true;
    // The crop outline can be edited: no shape tool is active and a merged heat map exists.
    bool heatmapAreaEditable = false;
    bool editingShapes = false;
    bool showMap = true;
    bool showPath = true;
    bool showWalls = true;
    quint64 scanMarkerType = 1;
    bool grayUnmeasured = true;
    bool showDataBetweenPoints = true;
    bool showApTitles = true;
    bool showApName = true;
    quint64 apMarkerType = 1;
    bool apMarkersCurrentLevel = true;
    bool apMarkersOtherLevels = true;
    bool hintHidden = true;
    bool addRouterButtonHidden = false;
    bool isShownApMarkers() const { return apMarkersCurrentLevel || (!freeZone && apMarkersOtherLevels); }
};

enum class ShowCommand {
    Map,
    Path,
    Walls,
    DataPointsIndicator, // tag: 0 none, 1 simple, 2 detailed
    GreyUnmeasured,
    FillGaps,
    ApIconsCurrentLevel,
    ApIconsOtherLevels,
    ApMarkerSize, // tag: 0 small, 1 medium, 2 large
    ApTitles,
    ApName,
    EditHeatmapArea,
    Hint,
    AddRouterButton,
};
using ShowRunner = std::function<void(ShowCommand command, int tag)>;

QList<BriskenMenuItem> showMenu(const ShowMenuState& state, const ShowRunner& run);

// ---- selecting networks

struct SelectMenuState {
    bool planningSnapshot = false;
    // The channels of the active snapshot's networks, ascending and distinct.
    QList<qint64> channels;
    bool hasNetworks = false;
};

struct SelectActions {
    std::function<void()> selectAvailable;
    std::function<void()> selectAll;
    std::function<void()> deselectAll;
    std::function<void(qint64)> selectChannel;
    std::function<void(qint64)> addChannel;
};

// The gear menu: select available, all, none, then the two channel submenus.
QList<BriskenMenuItem> gearMenu(const SelectMenuState& state, const SelectActions& actions);

// The alias commands of a survey project's menus. They belong to the custom groups and aliases
// code; a command left empty shows disabled.
struct AliasCommands {
    bool hasProjectAliases = false;
    bool hasProgramAliases = false;
    std::function<void()> exportProjectAliases;
    std::function<void()> importProjectAliases;
    std::function<void()> applyProgramAliases;
};

// The networks side's gear: the gear menu, then for a survey project the alias commands; it ends
// with a separator in every case.
QList<BriskenMenuItem> networksMenu(bool surveyProject, const SelectMenuState& state, const SelectActions& actions,
                                    const AliasCommands& aliases);

// The sidebar's context button: the gear menu on the networks side, the add commands on the project
// side; the alias commands follow for a survey project.
QList<BriskenMenuItem> sidebarMenu(bool networksSide, bool surveyProject, const SelectMenuState& state,
                                   const SelectActions& actions, std::function<void()> addSnapshot,
                                   std::function<void()> addZone, const AliasCommands& aliases);

}

// Which networks the selection commands tick. A tick map holds true for a ticked BSSID; a BSSID
// that is missing or false is not ticked.
namespace BriskenNetworkSelection {

using Ticks = QHash<QString, bool>;

// Open, or known to the system, or remembered by the Wi-Fi interface.
bool isAvailable(const WSNetwork& network, const QStringList& rememberedSSIDs);
Ticks available(const std::vector<WSNetworkPtr>& networks, const QStringList& rememberedSSIDs);
Ticks all(const std::vector<WSNetworkPtr>& networks);
Ticks onChannel(const std::vector<WSNetworkPtr>& networks, qint64 channel);
Ticks addChannel(Ticks current, const std::vector<WSNetworkPtr>& networks, qint64 channel);
QList<qint64> channels(const std::vector<WSNetworkPtr>& networks);
// The ticked BSSIDs among the networks, once each, in the networks' order.
QStringList tickedBSSIDs(const std::vector<WSNetworkPtr>& networks, const Ticks& ticks);

}
