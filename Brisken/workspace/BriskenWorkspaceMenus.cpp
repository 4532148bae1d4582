/*
 * Builds the workspace's menus as plain lists of entries and turns such a list into a QMenu each
 * time the menu is about to open. The builders for the Show, gear, networks and sidebar menus read
 * a state struct and put callbacks into the entries, so order, ticks and disabled items are
 * settled without a widget. attachMenu ties a builder to a button, and fillMenu does the
 * conversion, calling itself for submenus. The zoom functions turn a scale into titles and a
 * chosen title back into a scale or a fit request. The last part works out which BSSIDs a
 * selection command ticks.
 */
#include "BriskenWorkspaceMenus.h"

#include "utilities/BriskenLocalization.h"

#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QToolButton>

#include <algorithm>

// Title and action stay empty; fillMenu tests the kind first and reads only the hidden flag of
// such an entry.
BriskenMenuItem BriskenMenuItem::separator()
{
    BriskenMenuItem item;
    item.kind = Kind::Separator;
    return item;
}

// An empty action is accepted: callers pass nullptr or an empty function to get a greyed entry
// without touching the enabled flag.
BriskenMenuItem BriskenMenuItem::item(const QString& title, std::function<void()> action)
{
    BriskenMenuItem item;
    item.title = title;
    item.action = std::move(action);
    return item;
}

namespace {

// zoomChoiceForTitle recognises a fit choice by comparing text, so the titles offered and the
// titles compared must come from these same two functions.
QString zoomFitTitle() { return localized("ZOOM_POPUP_FIT", "Fit to View"); }
QString zoomFitSurveyedTitle() { return localized("App_MenuItem_FitMeasuredRegionToView", "Fit to surveyed area"); }

}

QIcon BriskenWorkspaceMenus::drawnSymbol(const std::function<void(QPainter& painter)>& draw)
{
    QPixmap pixmap(36, 36);
    pixmap.setDevicePixelRatio(2);
    // A new QPixmap has undefined content, so without this fill the symbol would be drawn over
    // garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x55, 0x5B, 0x66), 1.6, Qt::SolidLine, Qt::RoundCap));
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

// Rounding to whole percents loses precision: a scale of 0.333 reads "33%", and choosing that
// title gives back 0.33.
QString BriskenWorkspaceMenus::zoomTitleForScale(double zoomScale)
{
    return QString::asprintf("%.0f%%", zoomScale * 100);
}

// A scale of 0.75 on a survey snapshot gives 75%, 25%, 50%, 100%, 150%, 200%, the empty title and
// both fit titles. The current zoom is not merged with an equal step, so a scale of 1 lists 100%
// twice.
QStringList BriskenWorkspaceMenus::zoomPopupTitles(double zoomScale, bool planningSnapshot)
{
    QStringList titles { zoomTitleForScale(zoomScale) };
    for (int percent : { 25, 50, 100, 150, 200 })
        titles << QStringLiteral("%1%").arg(percent);
    titles << QString() << zoomFitTitle();
    if (!planningSnapshot)
        titles << zoomFitSurveyedTitle();
    return titles;
}

// Fit titles are compared first; the rest is read as a number with an optional percent sign and
// spaces around it. " 150 % " is trimmed to "150 %", loses its sign and becomes the scale 1.5. The
// separator's empty title is no number and gives no choice.
std::optional<BriskenWorkspaceMenus::ZoomChoice> BriskenWorkspaceMenus::zoomChoiceForTitle(const QString& title)
{
    ZoomChoice choice;
    if (title == zoomFitTitle()) {
        choice.kind = ZoomChoice::Kind::FitToView;
        return choice;
    }
    if (title == zoomFitSurveyedTitle()) {
        choice.kind = ZoomChoice::Kind::FitSurveyed;
        return choice;
    }
    QString number = title.trimmed();
    if (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    bool ok = false;
    // The test below is !(percent > 0) and not percent <= 0, so a NaN is refused as well.
    const double percent = number.trimmed().toDouble(&ok);
    // A zero or negative scale would leave no map to see.
    if (!ok || !(percent > 0))
        return std::nullopt;
    choice.scale = percent / 100;
    return choice;
}

// The entries are read only during the call: the actions take copies of title, tag and callback,
// so the list may be a temporary.
void BriskenWorkspaceMenus::fillMenu(QMenu* menu, const QList<BriskenMenuItem>& items)
{
    // Submenus of an earlier fill are children of the menu: they go with its actions.
    for (QMenu* old : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    // clear() deletes the actions the menu owns, but a submenu's action belongs to the submenu.
    // Without the loop above, each opening would leave another set of child menus behind.
    menu->clear();
    for (const BriskenMenuItem& entry : items) {
        if (entry.isSeparator()) {
            menu->addSeparator()->setVisible(!entry.hidden);
            continue;
        }
        QAction* action = nullptr;
        // An optional holding an empty list still counts as a submenu. When both are set the
        // submenu wins, and the entry's action is not connected further down.
        if (entry.submenu) {
            auto* sub = new QMenu(entry.title, menu);
            fillMenu(sub, *entry.submenu);
            // addMenu returns the submenu's own action, so the text, tag, icon and enabled state
            // set below apply to it as to a plain item.
            action = menu->addMenu(sub);
        } else {
            action = menu->addAction(entry.title);
        }
        // Titles are plain text: an ampersand in a network name is no shortcut.
        action->setText(QString(entry.title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setData(entry.tag);
        if (!entry.iconName.isEmpty())
            action->setIcon(QIcon::fromTheme(entry.iconName));
        // An unset optional leaves a plain item, while false gives a checkable one without a tick.
        // Qt flips the tick on a click, but the next fill takes it from the state again.
        if (entry.checked) {
            action->setCheckable(true);
            action->setChecked(*entry.checked);
        }
        action->setEnabled(entry.isChoosable());
        action->setVisible(!entry.hidden);
        // The callback is copied into the connection and so outlives the entry list; the wrapper
        // drops the checked flag that triggered sends.
        if (entry.action && !entry.submenu)
            QObject::connect(action, &QAction::triggered, menu, [run = entry.action] { run(); });
    }
}

// The menu belongs to the button and stays empty until it first opens. Whatever `build` captures
// must therefore live as long as the button can be pressed.
QMenu* BriskenWorkspaceMenus::attachMenu(QToolButton* button, std::function<QList<BriskenMenuItem>()> build)
{
    auto* menu = new QMenu(button);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, build = std::move(build)] { fillMenu(menu, build()); });
    return menu;
}

// ---- Show menu

namespace {

QString menuText(const char* key, const char* text) { return localized(key, text); }

// The entry carries its command and tag to the runner: choosing "Detailed" calls
// run(DataPointsIndicator, 2). The tick is only a copy of the state, so the runner has to change
// the setting itself.
BriskenMenuItem showItem(const QString& title, bool checked, const BriskenWorkspaceMenus::ShowRunner& run,
                         BriskenWorkspaceMenus::ShowCommand command, int tag = 0)
{
    BriskenMenuItem item = BriskenMenuItem::item(title, [run, command, tag] { run(command, tag); });
    item.checked = checked;
    item.tag = tag;
    return item;
}

}

QList<BriskenMenuItem> BriskenWorkspaceMenus::showMenu(const ShowMenuState& s, const ShowRunner& run)
{
    QList<BriskenMenuItem> items;
    items << showItem(menuText("PREFS_SURVEY_SHOW_MAP", "Map background"), s.showMap, run, ShowCommand::Map);
    // Walls are offered for a planning snapshot; path, data points and unmeasured area concern
    // surveyed data and take their place otherwise.
    if (s.planningSnapshot) {
        items << showItem(menuText("Predictive_MenuItem_ShowWalls", "Walls"), s.showWalls, run, ShowCommand::Walls);
    } else {
        items << showItem(menuText("MENU_ITEM_SURVEY_TOGGLE_PATH", "Path between data points"), s.showPath, run, ShowCommand::Path);
        BriskenMenuItem points;
        points.title = menuText("MENU_ITEM_DATAPOINTS_INDICATOR", "Data points indicator");
        // These work as a radio group by comparison: with scanMarkerType 2 only "Detailed" is
        // ticked. Each tag must equal the number compared beside it, because the tag is what gets
        // stored.
        points.submenu = QList<BriskenMenuItem> {
            showItem(menuText("MENU_ITEM_SURVEY_TOGGLE_SAMPLING_POINTS_SIMPLE", "Simple"), s.scanMarkerType == 1, run,
                     ShowCommand::DataPointsIndicator, 1),
            showItem(menuText("MENU_ITEM_SURVEY_TOGGLE_SAMPLING_POINTS_DETAILED", "Detailed"), s.scanMarkerType == 2, run,
                     ShowCommand::DataPointsIndicator, 2),
            showItem(menuText("App_FilterNoValue", "None"), s.scanMarkerType == 0, run, ShowCommand::DataPointsIndicator, 0),
        };
        items << points;
        items << showItem(menuText("PREFS_SURVEY_GREY_UNMESURED", "Grey out unmeasured area"), s.grayUnmeasured, run,
                          ShowCommand::GreyUnmeasured);
        items << showItem(menuText("Survey_MenuItem_IsInterpolatedRegionVisible", "Fill gaps between data points"),
                          s.showDataBetweenPoints, run, ShowCommand::FillGaps);
    }
    // Separators are added without checking what follows. Outside heat-map mode this one meets the
    // one before the hint item, and QMenu by default collapses such neighbours into one.
    items << BriskenMenuItem::separator();
    if (s.heatmapMode && !s.aligningLevels) {
        // With the current level's icons off and the other levels' on, this is true on a level of
        // a building but false in a free zone.
        const bool markers = s.isShownApMarkers();
        const QString apIcon = menuText("MenuItem_DisplayApIcon", "Display AP Icon");
        // A free zone has no other levels to choose from, so one tickable item replaces the
        // submenu.
        if (s.freeZone) {
            items << showItem(apIcon, s.apMarkersCurrentLevel, run, ShowCommand::ApIconsCurrentLevel);
        } else {
            BriskenMenuItem icons;
            icons.title = apIcon;
            icons.submenu = QList<BriskenMenuItem> {
                showItem(menuText("MenuItem_DisplayApFromCurrentLevel", "From current level"), s.apMarkersCurrentLevel, run,
                         ShowCommand::ApIconsCurrentLevel),
                showItem(menuText("MenuItem_DisplayApFromOtherLevels", "From other levels"), s.apMarkersOtherLevels, run,
                         ShowCommand::ApIconsOtherLevels),
            };
            items << icons;
        }
        BriskenMenuItem size;
        size.title = menuText("Predictive_MenuItem_ShowAccessPointMarkerTypes", "AP marker size");
        size.enabled = markers;
        size.submenu = QList<BriskenMenuItem> {
            showItem(menuText("Survey_AccessPointMarkerType_Large", "Large"), s.apMarkerType == 2, run, ShowCommand::ApMarkerSize, 2),
            showItem(menuText("Survey_AccessPointMarkerType_Medium", "Medium"), s.apMarkerType == 1, run, ShowCommand::ApMarkerSize, 1),
            showItem(menuText("Survey_AccessPointMarkerType_Small", "Small"), s.apMarkerType == 0, run, ShowCommand::ApMarkerSize, 0),
        };
        // fillMenu looks at each entry's own flag and does not pass the parent's down, so the
        // children are disabled one by one.
        for (BriskenMenuItem& entry : *size.submenu)
            entry.enabled = markers;
        items << size;
        BriskenMenuItem titles;
        titles.title = menuText("MENU_ITEM_SHOW_AP_TITLES", "AP titles");
        titles.enabled = markers;
        titles.submenu = QList<BriskenMenuItem> {
            showItem(menuText("PREFS_SURVEY_SHOW_AP_TITLES_", "Display AP SSID"), s.showApTitles, run, ShowCommand::ApTitles),
            // A survey snapshot has no access-point names to show.
            showItem(menuText("PREFS_SURVEY_DISPLAY_AP_NAMES", "Display AP name"), s.planningSnapshot && s.showApName, run,
                     ShowCommand::ApName),
        };
        for (BriskenMenuItem& entry : *titles.submenu)
            entry.enabled = markers;
        items << titles;
    }
    if (s.heatmapMode) {
        items << BriskenMenuItem::separator();
        // Created without an action, the item is visible but greyed until the condition below
        // attaches the command.
        BriskenMenuItem crop = BriskenMenuItem::item(menuText("MENU_ITEM_SURVEY_TOGGLE_EDIT_CROP_AREA", "Edit Heatmap Area"), nullptr);
        if (s.heatmapAreaEditable && !s.aligningLevels)
            crop.action = [run] { run(ShowCommand::EditHeatmapArea, 0); };
        items << crop;
    }
    items << BriskenMenuItem::separator();
    // Both wordings send the same command, since the runner toggles the hint.
    items << BriskenMenuItem::item(s.hintHidden ? menuText("MENU_ITEM_SHOW_HINT", "Show hint") : menuText("MENU_ITEM_HIDE_HINT", "Hide hint"),
                                   [run] { run(ShowCommand::Hint, 0); });
    if (!s.aligningLevels && !s.editingShapes) {
        BriskenMenuItem button = BriskenMenuItem::item(
            s.addRouterButtonHidden ? menuText("PREDICTIVE_SHOW_ADD_ROUTER_BUTTON_MENU_TITLE", "Show Add Access Point Button")
                                    : menuText("PREDICTIVE_HIDE_ADD_ROUTER_BUTTON_MENU_TITLE", "Hide Add Access Point Button"),
            [run] { run(ShowCommand::AddRouterButton, 0); });
        // Shown only for a planning snapshot outside heat-map mode. Otherwise the entry stays in
        // the list as a hidden one, unlike during level alignment or shape editing, when it is
        // left out.
        button.hidden = !(s.planningSnapshot && !s.heatmapMode);
        items << button;
    }
    return items;
}

// ---- selecting networks

namespace {

// Common head of the gear, networks and sidebar menus. With no networks the three select items
// remain in place, greyed.
QList<BriskenMenuItem> selectItems(const BriskenWorkspaceMenus::SelectMenuState& s, const BriskenWorkspaceMenus::SelectActions& a)
{
    // Turns a condition into a missing action, which is enough for isChoosable to refuse the
    // entry.
    auto when = [](bool enabled, const std::function<void()>& action) { return enabled ? action : std::function<void()>(); };
    QList<BriskenMenuItem> items;
    BriskenMenuItem available = BriskenMenuItem::item(menuText("Survey_MenuItem_SelectAvailableNetworks", "Select available networks"),
                                                      when(s.hasNetworks, a.selectAvailable));
    // Planned access points are never joined, so "available" means nothing for them.
    available.hidden = s.planningSnapshot;
    items << available;
    items << BriskenMenuItem::item(menuText("Survey_MenuItem_SelectAllNetworks", "Select all networks"), when(s.hasNetworks, a.selectAll));
    items << BriskenMenuItem::item(menuText("EXPORT_DESELECT_ALL_MENU_ITEM_TITLE", "Deselect all"), when(s.hasNetworks, a.deselectAll));
    items << BriskenMenuItem::separator();
    BriskenMenuItem byChannel;
    byChannel.title = menuText("Discover_MenuItem_SelectByChannel", "Select networks by channel");
    // The list must exist before the loop appends through the optional; dereferencing an unset one
    // is undefined.
    byChannel.submenu = QList<BriskenMenuItem>();
    BriskenMenuItem addChannel;
    addChannel.title = menuText("Discover_MenuItem_AddByChannel", "Add to selection by channel");
    addChannel.submenu = QList<BriskenMenuItem>();
    for (qint64 channel : s.channels) {
        // The wrapper itself is never empty, so a missing callback does not grey the item and has
        // to be checked when the item is chosen.
        BriskenMenuItem pick = BriskenMenuItem::item(QString::number(channel), [run = a.selectChannel, channel] {
            if (run)
                run(channel);
        });
        // The tag is narrowed to int, while the callback keeps the full 64-bit channel.
        pick.tag = int(channel);
        *byChannel.submenu << pick;
        BriskenMenuItem add = BriskenMenuItem::item(QString::number(channel), [run = a.addChannel, channel] {
            if (run)
                run(channel);
        });
        add.tag = int(channel);
        *addChannel.submenu << add;
    }
    // An empty submenu would still pass isChoosable, so the flag has to be cleared when there are
    // no channels.
    byChannel.enabled = addChannel.enabled = !s.channels.isEmpty();
    items << byChannel << addChannel;
    return items;
}

// Starts with its own separator, so it can be appended straight after another list.
QList<BriskenMenuItem> aliasItems(const BriskenWorkspaceMenus::AliasCommands& aliases)
{
    QList<BriskenMenuItem> items;
    items << BriskenMenuItem::separator();
    items << BriskenMenuItem::item(menuText("EXPORT_PROJECT_ALIASES_MENU_STR", "Export project aliases to CSV..."),
                                   aliases.hasProjectAliases ? aliases.exportProjectAliases : nullptr);
    // Import has no flag beside it: a project without aliases can still receive some.
    items << BriskenMenuItem::item(menuText("IMPORT_PROJECT_ALIASES_MENU_STR", "Import project aliases from CSV..."),
                                   aliases.importProjectAliases);
    items << BriskenMenuItem::separator();
    items << BriskenMenuItem::item(menuText("MENU_ITEM_SURVEY_PROJECT_APPLY_ALIASES", "Apply Brisken-wide aliases"),
                                   aliases.hasProgramAliases ? aliases.applyProgramAliases : nullptr);
    return items;
}

}

QList<BriskenMenuItem> BriskenWorkspaceMenus::gearMenu(const SelectMenuState& state, const SelectActions& actions)
{
    return selectItems(state, actions);
}

QList<BriskenMenuItem> BriskenWorkspaceMenus::networksMenu(bool surveyProject, const SelectMenuState& state, const SelectActions& actions,
                                                           const AliasCommands& aliases)
{
    QList<BriskenMenuItem> items = selectItems(state, actions);
    if (surveyProject)
        items << aliasItems(aliases);
    // QMenu by default hides a separator at the very end, so this one is seen only when something
    // follows it.
    items << BriskenMenuItem::separator();
    return items;
}

// The two add callbacks are used on the project side alone; an empty one shows its item greyed.
QList<BriskenMenuItem> BriskenWorkspaceMenus::sidebarMenu(bool networksSide, bool surveyProject, const SelectMenuState& state,
                                                          const SelectActions& actions, std::function<void()> addSnapshot,
                                                          std::function<void()> addZone, const AliasCommands& aliases)
{
    QList<BriskenMenuItem> items;
    if (networksSide) {
        items = selectItems(state, actions);
    } else {
        items << BriskenMenuItem::item(menuText("MENU_ITEM_ADD_SNAPHOT_TITLE", "Add New Snapshot"), std::move(addSnapshot));
        items << BriskenMenuItem::separator();
        items << BriskenMenuItem::item(menuText("MENU_ITEM_ADD_ZONE_TITLE", "Add New Zone"), std::move(addZone));
    }
    if (surveyProject)
        items << aliasItems(aliases);
    return items;
}

// ---- selection rules

bool BriskenNetworkSelection::isAvailable(const WSNetwork& network, const QStringList& rememberedSSIDs)
{
    // Missing security modes count as an empty list, so a network of unknown security must qualify
    // by its profile or SSID.
    if (network.securityModes().value_or(WSCodeList()).contains(0))
        return true;
    if (network.hasProfile())
        return true;
    // Without the first test, an empty string among the remembered names would match every network
    // that has no SSID.
    return !network.ssid().isEmpty() && rememberedSSIDs.contains(network.ssid());
}

// Unticked BSSIDs are stored too, with false, so readers must look at the value and not at the
// presence of a key. The list must hold no null pointers, here and in the functions below.
BriskenNetworkSelection::Ticks BriskenNetworkSelection::available(const std::vector<WSNetworkPtr>& networks, const QStringList& rememberedSSIDs)
{
    Ticks ticks;
    for (const auto& network : networks) {
        // A BSSID heard twice counts as available when any of its records is.
        bool& tick = ticks[network->bssid()];
        // A new key starts as false, so the result can only rise from unticked to ticked, whatever
        // the order of the records.
        tick = tick || isAvailable(*network, rememberedSSIDs);
    }
    return ticks;
}

BriskenNetworkSelection::Ticks BriskenNetworkSelection::all(const std::vector<WSNetworkPtr>& networks)
{
    Ticks ticks;
    ticks.reserve(qsizetype(networks.size()));
    for (const auto& network : networks)
        ticks.insert(network->bssid(), true);
    return ticks;
}

BriskenNetworkSelection::Ticks BriskenNetworkSelection::onChannel(const std::vector<WSNetworkPtr>& networks, qint64 channel)
{
    return addChannel(Ticks(), networks, channel);
}

// `current` is the function's own copy, so the caller's map is unchanged. With A ticked, B on
// channel 6 and C on 11, adding 6 gives A and B. A network without a channel never matches.
BriskenNetworkSelection::Ticks BriskenNetworkSelection::addChannel(Ticks current, const std::vector<WSNetworkPtr>& networks, qint64 channel)
{
    for (const auto& network : networks) {
        if (network->channel() && *network->channel() == channel)
            current.insert(network->bssid(), true);
    }
    return current;
}

// The set drops duplicates but has no useful order, hence the sort: 11, 1, 6, 6 becomes 1, 6, 11.
QList<qint64> BriskenNetworkSelection::channels(const std::vector<WSNetworkPtr>& networks)
{
    QSet<qint64> seen;
    for (const auto& network : networks) {
        if (network->channel())
            seen.insert(*network->channel());
    }
    QList<qint64> list(seen.begin(), seen.end());
    std::sort(list.begin(), list.end());
    return list;
}

// Ticks for BSSIDs that are not among the networks drop out, so one map can be applied to several
// snapshots. Networks A, B, A, C with A and C ticked give A, C.
QStringList BriskenNetworkSelection::tickedBSSIDs(const std::vector<WSNetworkPtr>& networks, const Ticks& ticks)
{
    QStringList selected;
    QSet<QString> seen;
    for (const auto& network : networks) {
        const QString bssid = network->bssid();
        if (ticks.value(bssid, false) && !seen.contains(bssid)) {
            seen.insert(bssid);
            selected << bssid;
        }
    }
    return selected;
}
