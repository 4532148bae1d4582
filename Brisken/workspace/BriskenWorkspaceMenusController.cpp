/*
 * Connects the workspace's menu buttons, hint bar and value column to the document and the canvas.
 * The constructor adds the buttons and gives each a menu whose entries are built on opening from
 * the canvas and document state of that moment. Show commands come back to runShowCommand, which
 * changes the canvas or calls a hook. Selection commands each compute a complete tick map, and
 * applyTicks writes it to the covered snapshots and refreshes what depends on it. situationChanged
 * renews the hint and the value column together, and install calls it once after construction.
 */
#include "BriskenWorkspaceMenusController.h"

#include "BriskenWorkspaceDocument.h"
#include "BriskenWorkspaceHeatmapSettings.h"

#include "BriskenNetworksSidebar.h"
#include "BriskenWorkspaceCanvas.h"
#include "BriskenWorkspaceHost.h"
#include "BriskenWorkspaceSidebar.h"
#include "BriskenWorkspaceSidebarController.h"

#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "scanning/CWInterfaceWraper.h"
#include "storage/BriskenSurveyProjectData.h"
#include "utilities/BriskenAliasStore.h"
#include "utilities/BriskenLocalization.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QToolButton>

#include <algorithm>

namespace {

QString unitsText(const char* key, const char* text) { return localized(key, text); }

// The unit beside the values of the shown kind.
QString valueUnits(bool heatmapMode, bool previewShown, quint64 kind)
{
    // Outside heat-map mode the kind plays no part: the unit is empty while the preview shows and
    // dBm otherwise.
    if (!heatmapMode)
        return previewShown ? QString() : unitsText("DBM_STR", "dBm");
    // Has to come before the last return, which gives dBm to every kind not named below: 0, 3 to
    // 7, 17, 18 and 20.
    if (kind > 22)
        return QString();
    switch (kind) {
    case 1:
    case 2:
    case 16:
    case 19: return unitsText("DB_STR", "dB");
    case 15: return unitsText("MS_DIM_STR", "ms");
    default: break;
    }
    if ((kind >= 8 && kind <= 14) || kind == 21 || kind == 22)
        return unitsText("MBPS_STR", "Mbps");
    return unitsText("DBM_STR", "dBm");
}

// The footer's buttons show a drawn symbol: the look of the program's own buttons, no theme needed.
QIcon footerSymbol(bool eye)
{
    // 36 pixels at ratio 2 make a canvas of 18 by 18 units, the icon size footerButton sets. All
    // coordinates below are in these units, with the centre at 9, 9.
    QPixmap pixmap(36, 36);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x55, 0x5B, 0x66), 1.6));
    if (eye) {
        // Two curves between the corners at x 2 and x 16. Their control points at y 1 and y 17
        // pull the lids only half way, to y 5 and y 13.
        QPainterPath outline;
        outline.moveTo(2, 9);
        outline.quadTo(9, 1, 16, 9);
        outline.quadTo(9, 17, 2, 9);
        painter.drawPath(outline);
        painter.setBrush(QColor(0x55, 0x5B, 0x66));
        painter.drawEllipse(QPointF(9, 9), 2.5, 2.5);
    } else {
        painter.drawEllipse(QPointF(9, 9), 3, 3);
        // Eight teeth, 45 degrees apart, are the same short line from radius 5 to 7.5, drawn after
        // moving the origin to the centre. save and restore keep the turns from adding up.
        for (int i = 0; i < 8; ++i) {
            painter.save();
            painter.translate(9, 9);
            painter.rotate(i * 45);
            painter.drawLine(QPointF(0, 5), QPointF(0, 7.5));
            painter.restore();
        }
        painter.drawEllipse(QPointF(9, 9), 5.5, 5.5);
    }
    return QIcon(pixmap);
}

// The parent owns the button, but the caller still has to put it into a layout.
QToolButton* footerButton(QWidget* parent, const char* name, bool eye, const QString& toolTip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(footerSymbol(eye));
    button->setIconSize(QSize(18, 18));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    return button;
}

}

// The controller is a child of the workspace widget, which deletes it; the caller must not. The
// first refresh happens here, so hint and units are set before any change is reported.
BriskenWorkspaceMenusController* BriskenWorkspaceMenusController::install(BriskenWorkspaceHost& view,
                                                                          BriskenWorkspaceSidebarController* sidebars)
{
    auto* controller = new BriskenWorkspaceMenusController(view, sidebars);
    controller->situationChanged();
    return controller;
}

// The host must already have its canvas and footer, as both are used at once. A footer without a
// box layout gets no buttons, and without a sidebar controller there is no networks gear and no
// value column to update.
BriskenWorkspaceMenusController::BriskenWorkspaceMenusController(BriskenWorkspaceHost& view, BriskenWorkspaceSidebarController* sidebars)
    : QObject(&view.workspaceWidget())
    , view_(view)
    , sidebars_(sidebars)
{
    // The Wi-Fi interface is asked each time the function runs, not once at start. With no
    // interface the list is empty.
    rememberedSSIDs = [] {
        const auto wifi = CWInterfaceWraper::currentInterface();
        return wifi ? wifi->rememberedNetworksSSIDs() : QStringList();
    };

    canvas_ = view.canvas();
    hintBar_ = new BriskenHintBar(view.canvas());
    // The hint bar lies over the canvas outside any layout, so nothing else would adapt it when
    // the canvas is resized.
    view.canvas()->installEventFilter(this);
    // Another hint may wrap into a different number of lines, so the bar is measured again
    // whenever one is shown.
    connect(hintBar_, &BriskenHintBar::hintShown, this, [this] { placeHintBar(); });

    if (auto* footer = qobject_cast<QBoxLayout*>(view.widgets().mainFooter->layout())) {
        showButton_ = footerButton(view.widgets().mainFooter, "popupButtonShow", true, localized("Survey_Button_Show", "Show"));
        gearButton_ = footerButton(view.widgets().mainFooter, "popupButtonSidebarGear", false,
                                   localized("Survey_ToolTip_SelectNetworks", "Select networks"));
        // Beside the zoom pop-up, before the stretch.
        footer->insertWidget(1, showButton_);
        // Index 2 counts on the Show button having just taken index 1; swapping the two calls
        // would change the order.
        footer->insertWidget(2, gearButton_);
        BriskenWorkspaceMenus::attachMenu(showButton_, [this] { return showMenuItems(); })->setObjectName(QStringLiteral("menuShow"));
        BriskenWorkspaceMenus::attachMenu(gearButton_, [this] { return gearMenuItems(); })->setObjectName(QStringLiteral("menuSidebarGear"));
    }

    if (auto* sidebars = sidebars_.data()) {
        BriskenNetworksSidebar* networks = sidebars->sidebar()->networksSidebar();
        // The networks side's bar is the first row of its layout: the gear joins the sort button.
        QLayoutItem* barItem = networks->layout() ? networks->layout()->itemAt(0) : nullptr;
        // itemAt gives null for an empty layout, and layout() gives null for an item that is no
        // layout. In both cases the gear is left out.
        if (auto* bar = barItem ? qobject_cast<QBoxLayout*>(barItem->layout()) : nullptr) {
            networksGearButton_ = footerButton(networks, "buttonNetworksSidebarContext", false,
                                               localized("Survey_ToolTip_NetworksMenu", "Networks"));
            bar->addWidget(networksGearButton_);
            BriskenWorkspaceMenus::attachMenu(networksGearButton_, [this] { return networksMenuItems(); })
                ->setObjectName(QStringLiteral("menuNetworksSidebar"));
        }
        // The signal's arguments are ignored: updateValueColumn reads the values from the tracker
        // again. A rebuilt list takes the same path below.
        connect(&view.canvas()->cursorValues(), &BriskenCursorValueTracker::valuesChanged, this,
                [this](const QVariantMap&, bool) { updateValueColumn(); });
        connect(networks, &BriskenNetworksSidebar::listRebuilt, this, [this] { updateValueColumn(); });
    }
}

// Only watches: the base class returns false, so the resize still reaches the canvas.
bool BriskenWorkspaceMenusController::eventFilter(QObject* watched, QEvent* event)
{
    // The canvas outlives nothing here: it may be going while the workspace is taken down.
    if (canvas_ && watched == canvas_ && event->type() == QEvent::Resize)
        placeHintBar();
    return QObject::eventFilter(watched, event);
}

// Leaves 12 pixels free at the left, top and right: a canvas 500 wide gives a bar of 476. The
// width never falls below 120, which is reached at a canvas width of 144.
void BriskenWorkspaceMenusController::placeHintBar()
{
    QWidget* canvas = canvas_;
    if (!canvas)
        return;
    const int width = std::max(120, canvas->width() - 24);
    // A wrapped hint is as tall as its lines at this width, no taller.
    QLayout* layout = hintBar_->layout();
    // sizeHint is the fallback when the layout cannot tell its height for a given width.
    const int height = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : hintBar_->sizeHint().height();
    hintBar_->setFixedSize(width, height);
    hintBar_->move(12, 12);
    // Puts the bar above siblings that were added to the canvas after it.
    hintBar_->raise();
}

// Both parts read the document and canvas afresh, so this is to be called after the change has
// been made, not before.
void BriskenWorkspaceMenusController::situationChanged()
{
    showHint();
    updateValueColumn();
}

void BriskenWorkspaceMenusController::showHint()
{
    BriskenHintSituation situation;
    situation.projectEmpty = view_.isProjectEmpty();
    const auto snapshot = view_.document().activeSnapshot();
    situation.planningSnapshot = snapshot && snapshot->isPredictive();
    situation.heatmapMode = view_.canvas()->visualizationViewMode() == ORBriskenVisualizationView::ModeHeatmap;
    // A negative type is treated as kind 0.
    situation.kind = std::max(0, view_.document().visualizeType());
    // The heat map is built from the maker's selection when one was made, else the snapshot's.
    const auto maker = view_.canvas()->heatmapMaker();
    // A maker wins even with an empty selection: the count is then 0, whatever the snapshot has
    // stored.
    const QStringList selected = maker ? maker->selectedBSSIDs()
                                       : (snapshot ? snapshot->selectedNetworksBSSIDs().value_or(QStringList()) : QStringList());
    situation.selectedCount = int(selected.size());
    // Without an active snapshot there is nothing to give hints about, so the project counts as
    // empty whatever the host answered.
    if (!snapshot)
        situation.projectEmpty = true;
    hintBar_->showHintWithText(BriskenWorkspaceHints::hintFor(situation));
}

void BriskenWorkspaceMenusController::updateValueColumn()
{
    auto* sidebars = sidebars_.data();
    if (!sidebars)
        return;
    BriskenWorkspaceCanvas* canvas = view_.canvas();
    const bool heatmap = canvas->visualizationViewMode() == ORBriskenVisualizationView::ModeHeatmap;
    const auto snapshot = view_.document().activeSnapshot();
    // The preview needs all of this at once: no heat map, the preview switched on, and an active
    // snapshot that can be calculated. The null test must stay ahead of canCalculate.
    const bool preview = !heatmap && canvas->showPreviewHeatmap() && snapshot && snapshot->canCalculate();
    BriskenNetworksOutlineModel& model = sidebars->sidebar()->networksSidebar()->model();
    QHash<QString, QVariant> values;
    const QVariantMap dictionary = canvas->cursorValues().valueDictionary();
    // The tracker hands out a map and the model takes a hash, so the entries are copied over.
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        values.insert(it.key(), it.value());
    model.setValues(values, valueUnits(heatmap, preview, canvas->visualizeType()));
    // Stays empty without a preview, which tells the model that there is no colour for the dots.
    std::function<QColor(int)> levelColor;
    if (preview) {
        const quint64 palette = canvas->previewPaletteType();
        // The palette is captured by value, so a changed palette shows only after the next update.
        // The sign test precedes the cast, which would turn -1 into a huge unsigned level.
        levelColor = [palette](int level) {
            return level < 0 ? QColor() : ORBriskenVisualizationView::colorForPreviewIsolineLevel(quint64(level), palette);
        };
    }
    // Outside heat-map mode there is no value to read: survey snapshots show nothing, planning
    // snapshots their preview colour while the preview shows.
    model.setValuesAsPreviewDots(!heatmap, levelColor);
}

// ---- Show menu

BriskenWorkspaceMenus::ShowMenuState BriskenWorkspaceMenusController::showMenuState() const
{
    BriskenWorkspaceCanvas* canvas = view_.canvas();
    BriskenWorkspaceMenus::ShowMenuState s;
    const auto snapshot = view_.document().activeSnapshot();
    const auto zone = view_.document().activeZone();
    s.planningSnapshot = snapshot && snapshot->isPredictive();
    s.heatmapMode = canvas->visualizationViewMode() == ORBriskenVisualizationView::ModeHeatmap;
    const auto building = zone ? zone->parentBuilding() : nullptr;
    // No active zone, or a zone without a building, counts as free, and the menu then offers no
    // other levels.
    s.freeZone = !building || building->isFreeZones();
    const auto maker = canvas->heatmapMaker();
    // A maker alone is not enough; its merged result must exist before there is an area to edit.
    s.heatmapAreaEditable = maker && maker->resultDictionaryMerged() != nullptr;
    s.showMap = canvas->isShowMap();
    s.showPath = canvas->isShowPath();
    s.showWalls = canvas->isShowWalls();
    s.scanMarkerType = canvas->scanMarkerType();
    s.grayUnmeasured = canvas->isGrayUnmesured();
    s.showDataBetweenPoints = canvas->isShowDataBeetweenSamples();
    s.showApTitles = canvas->isShowAPTitles();
    s.showApName = canvas->isShowAPName();
    s.apMarkerType = canvas->apMarkerType();
    s.apMarkersCurrentLevel = canvas->showAPmarkersCurrentFloor();
    s.apMarkersOtherLevels = canvas->showAPmarkersOtherFloors();
    s.hintHidden = hintBar_->isHintHidden();
    s.addRouterButtonHidden = addRouterButtonHidden_;
    return s;
}

// The state is a local copy, so the flag cleared below affects this one menu and not the canvas.
QList<BriskenMenuItem> BriskenWorkspaceMenusController::showMenuItems()
{
    auto state = showMenuState();
    // The crop editor belongs to the canvas's tools; without it the item stays disabled.
    if (!beginCropPathEditingHook)
        state.heatmapAreaEditable = false;
    return BriskenWorkspaceMenus::showMenu(state, [this](BriskenWorkspaceMenus::ShowCommand command, int tag) { runShowCommand(command, tag); });
}

// The toggles start from the canvas's present value and not from the tick the menu showed. Cases
// that break go on to the repaint and the preferences at the end; cases that return skip both, so
// a new command has to choose the right exit.
void BriskenWorkspaceMenusController::runShowCommand(BriskenWorkspaceMenus::ShowCommand command, int tag)
{
    using C = BriskenWorkspaceMenus::ShowCommand;
    BriskenWorkspaceCanvas* canvas = view_.canvas();
    switch (command) {
    case C::Map: canvas->setIsShowMap(!canvas->isShowMap()); break;
    case C::Path: canvas->setIsShowPath(!canvas->isShowPath()); break;
    case C::Walls: canvas->setIsShowWalls(!canvas->isShowWalls()); break;
    // Sets a value instead of toggling. The tag is clamped before the cast: 5 becomes 2, and -1
    // becomes 0 instead of a huge unsigned number.
    case C::DataPointsIndicator: canvas->setScanMarkerType(quint64(std::clamp(tag, 0, 2))); break;
    case C::GreyUnmeasured: canvas->setIsGrayUnmesured(!canvas->isGrayUnmesured()); break;
    case C::FillGaps: canvas->setIsShowDataBeetweenSamples(!canvas->isShowDataBeetweenSamples()); break;
    case C::ApIconsCurrentLevel: canvas->setShowAPmarkersCurrentFloor(!canvas->showAPmarkersCurrentFloor()); break;
    case C::ApIconsOtherLevels: canvas->setShowAPmarkersOtherFloors(!canvas->showAPmarkersOtherFloors()); break;
    case C::ApMarkerSize: canvas->setApMarkerType(quint64(std::clamp(tag, 0, 2))); break;
    case C::ApTitles: canvas->setIsShowAPTitles(!canvas->isShowAPTitles()); break;
    // The snapshot is checked again when the command runs. For a survey snapshot the command does
    // nothing, in line with showMenu, which leaves its item unticked.
    case C::ApName: {
        const auto snapshot = view_.document().activeSnapshot();
        if (!snapshot || !snapshot->isPredictive())
            return;
        canvas->setIsShowAPName(!canvas->isShowAPName());
        break;
    }
    // The hook does all the work and no canvas setting changes here, so there is nothing to
    // repaint or store.
    case C::EditHeatmapArea:
        if (beginCropPathEditingHook)
            beginCropPathEditingHook();
        return;
    // The toggle comes first, so the hint is then chosen and shown under the new visibility.
    case C::Hint:
        hintBar_->toggleCurrentHint();
        showHint();
        return;
    // This flag lives in the controller and not in the canvas. The callback, if set, receives the
    // new value, and the next Show menu takes its title from the flag.
    case C::AddRouterButton:
        addRouterButtonHidden_ = !addRouterButtonHidden_;
        if (addRouterButtonHiddenChanged)
            addRouterButtonHiddenChanged(addRouterButtonHidden_);
        return;
    }
    // A scroll area paints its content in the viewport, so the update has to go there and not to
    // the canvas widget itself.
    canvas->viewport()->update();
    updateSurveyPrefs();
}

void BriskenWorkspaceMenusController::updateSurveyPrefs()
{
    view_.heatmapSettings().updateSurveyPrefs();
}

// ---- selection

std::vector<std::shared_ptr<WSNetwork>> BriskenWorkspaceMenusController::activeNetworks() const
{
    // No active snapshot gives an empty list, which spares the callers a null test.
    const auto snapshot = view_.document().activeSnapshot();
    return snapshot ? snapshot->allNetsList() : std::vector<std::shared_ptr<WSNetwork>>();
}

// Decides which snapshots a selection command reads and writes. On a level of a building these are
// the active snapshots of all its levels, otherwise only the document's active one. Levels without
// an active snapshot are skipped: three levels with one lacking give two snapshots.
QList<std::shared_ptr<BriskenSurveyZoneSnapshot>> BriskenWorkspaceMenusController::coveredSnapshots() const
{
    QList<std::shared_ptr<BriskenSurveyZoneSnapshot>> snapshots;
    const auto zone = view_.document().activeZone();
    const auto building = zone ? zone->parentBuilding() : nullptr;
    if (building && !building->isFreeZones()) {
        for (const auto& level : building->zones().value_or(BriskenSurveyBuilding::ZoneList())) {
            if (const auto snapshot = level->activeSnapshot())
                snapshots << snapshot;
        }
    } else if (const auto snapshot = view_.document().activeSnapshot()) {
        snapshots << snapshot;
    }
    return snapshots;
}

// The lists are simply joined, so a BSSID heard on two levels appears twice; the tick map made
// from them merges the two.
std::vector<std::shared_ptr<WSNetwork>> BriskenWorkspaceMenusController::coveredNetworks() const
{
    std::vector<std::shared_ptr<WSNetwork>> networks;
    for (const auto& snapshot : coveredSnapshots()) {
        const auto list = snapshot->allNetsList();
        networks.insert(networks.end(), list.begin(), list.end());
    }
    return networks;
}

// The union of the stored selections of all covered snapshots. addChannel starts from it because
// applyTicks replaces each stored list, and ticks left out would be lost.
BriskenNetworkSelection::Ticks BriskenWorkspaceMenusController::currentTicks() const
{
    BriskenNetworkSelection::Ticks ticks;
    for (const auto& snapshot : coveredSnapshots()) {
        for (const QString& bssid : snapshot->selectedNetworksBSSIDs().value_or(QStringList()))
            ticks.insert(bssid, true);
    }
    return ticks;
}

// The selection commands all end here. `ticks` is the whole new selection and not a change to the
// old one: a BSSID missing from it becomes unselected. Each snapshot keeps only the ticked BSSIDs
// among its own networks, which lets one map serve several levels.
void BriskenWorkspaceMenusController::applyTicks(const BriskenNetworkSelection::Ticks& ticks)
{
    bool changed = false;
    for (const auto& snapshot : coveredSnapshots()) {
        const QStringList selected = BriskenNetworkSelection::tickedBSSIDs(snapshot->allNetsList(), ticks);
        const QStringList stored = snapshot->selectedNetworksBSSIDs().value_or(QStringList());
        // Compared as sets, so order and repeats do not count as a change: stored B, A against
        // selected A, B leaves the snapshot alone.
        if (QSet<QString>(stored.begin(), stored.end()) == QSet<QString>(selected.begin(), selected.end()))
            continue;
        snapshot->setSelectedNetworksBSSIDs(selected);
        changed = true;
    }
    // Runs before the early return, so the sidebar is refreshed even when the selection stayed the
    // same.
    if (sidebars_)
        sidebars_->pointsChanged();
    if (!changed)
        return;
    view_.document().setIsSurveyHasChanges(true);
    // The heat map depends on the selection, so it is built again, but only while it is on view.
    if (view_.canvas()->visualizationViewMode() == ORBriskenVisualizationView::ModeHeatmap)
        view_.document().build();
    // The number of selected networks helps to pick the hint, so the hint is chosen again.
    showHint();
}

// Only the active snapshot's networks are judged, but the result goes to every covered level.
// Without a source of remembered names, a network must be open or have a profile.
void BriskenWorkspaceMenusController::selectAvailable()
{
    applyTicks(BriskenNetworkSelection::available(activeNetworks(), rememberedSSIDs ? rememberedSSIDs() : QStringList()));
}

void BriskenWorkspaceMenusController::selectAll()
{
    // On a level every level's networks are ticked, not only the shown level's.
    applyTicks(BriskenNetworkSelection::all(coveredNetworks()));
}

// An empty map ticks nothing, so each covered snapshot that still has a selection gets an empty
// one.
void BriskenWorkspaceMenusController::deselectAll() { applyTicks({}); }

// Starts from nothing, so networks on other channels lose their ticks.
void BriskenWorkspaceMenusController::selectChannel(qint64 channel)
{
    applyTicks(BriskenNetworkSelection::onChannel(activeNetworks(), channel));
}

void BriskenWorkspaceMenusController::addChannel(qint64 channel)
{
    applyTicks(BriskenNetworkSelection::addChannel(currentTicks(), activeNetworks(), channel));
}

// Describes the active snapshot alone, even on a level, where selectAll reaches further than the
// channels listed here.
BriskenWorkspaceMenus::SelectMenuState BriskenWorkspaceMenusController::selectMenuState() const
{
    BriskenWorkspaceMenus::SelectMenuState state;
    const auto snapshot = view_.document().activeSnapshot();
    state.planningSnapshot = snapshot && snapshot->isPredictive();
    const auto networks = activeNetworks();
    state.hasNetworks = !networks.empty();
    state.channels = BriskenNetworkSelection::channels(networks);
    return state;
}

// The callbacks hold a bare `this`, so an entry built from them must not be run once the
// controller is gone.
BriskenWorkspaceMenus::SelectActions BriskenWorkspaceMenusController::selectActions()
{
    BriskenWorkspaceMenus::SelectActions actions;
    actions.selectAvailable = [this] { selectAvailable(); };
    actions.selectAll = [this] { selectAll(); };
    actions.deselectAll = [this] { deselectAll(); };
    actions.selectChannel = [this](qint64 channel) { selectChannel(channel); };
    actions.addChannel = [this](qint64 channel) { addChannel(channel); };
    return actions;
}

// The hooks are copied on each call, so one that is set later works from the next opening of the
// menu; an unset one leaves its item greyed. No project counts as having no aliases.
BriskenWorkspaceMenus::AliasCommands BriskenWorkspaceMenusController::aliasCommands() const
{
    BriskenWorkspaceMenus::AliasCommands aliases;
    const auto project = view_.document().project();
    aliases.hasProjectAliases = project && !project->aliasDictionary().value_or(QVariantMap()).isEmpty();
    aliases.hasProgramAliases = !globalAliasesKeys().value_or(QStringList()).isEmpty();
    aliases.exportProjectAliases = exportProjectAliasesHook;
    aliases.importProjectAliases = importProjectAliasesHook;
    aliases.applyProgramAliases = applyProgramAliasesHook;
    return aliases;
}

QList<BriskenMenuItem> BriskenWorkspaceMenusController::gearMenuItems()
{
    return BriskenWorkspaceMenus::gearMenu(selectMenuState(), selectActions());
}

// Every project that is not a planning project gets the alias commands.
QList<BriskenMenuItem> BriskenWorkspaceMenusController::networksMenuItems()
{
    return BriskenWorkspaceMenus::networksMenu(!view_.isPlanningProject(), selectMenuState(), selectActions(), aliasCommands());
}

QList<BriskenMenuItem> BriskenWorkspaceMenusController::sidebarMenuItems(bool networksSide)
{
    auto* sidebars = sidebars_.data();
    std::function<void()> addSnapshot, addZone;
    // Without the sidebar controller both functions stay empty and their items show greyed. The
    // lambdas keep the plain pointer taken here, so the returned list must not be used after that
    // controller is gone.
    if (sidebars) {
        addSnapshot = [sidebars] { sidebars->onMenuAddSnapshot(); };
        addZone = [sidebars] { sidebars->onMenuAddZone(); };
    }
    return BriskenWorkspaceMenus::sidebarMenu(networksSide, !view_.isPlanningProject(), selectMenuState(), selectActions(),
                                              addSnapshot, addZone, aliasCommands());
}
