/*
 * Builds the workspace's sidebar, a header with add cards and a two-way switch above a stack of
 * two pages, and keeps it in step with the open project. A new project goes to both lists first,
 * then the cards, hints and empty state are worked out from it, and its active zone is selected
 * last. Choices in the project list come back through signals and move the networks list and the
 * zone panel along. The networks list reports its rebuilds, which retitle or disable its switch
 * segment. Later side changes go through showSide, which sets switch and stack together. The add
 * cards only emit requests and change no project themselves.
 */
#include "BriskenWorkspaceSidebar.h"

#include "BriskenNetworksSidebar.h"
#include "BriskenProjectSidebar.h"
#include "BriskenSidebarHintView.h"
#include "BriskenWorkspaceEmptyState.h"
#include "BriskenZoneInfoPanel.h"

#include "controls/ORSegmentedControl.h"
#include "controls/ORSidebarWidgets.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "storage/BriskenSurveyProjectData.h"
#include "utilities/BriskenLocalization.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QSvgRenderer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The key is read as Latin-1 and the fallback as UTF-8, so only the fallback may hold characters
// outside Latin-1.
QString sidebarText(const char* key, const char* fallback) { return localizedString(QString::fromLatin1(key), QString::fromUtf8(fallback)); }

// The cards' icons, drawn here so the sidebar needs no image files.
// The add cards' pictures, drawn from the workspace's named images.
QPixmap cardIcon(const QString& name)
{
    QPixmap pixmap(40, 40);
    // A new pixmap's contents are undefined until filled. The transparent ground also shows
    // wherever the image draws nothing, or everywhere if it cannot be loaded.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/icons/workspace/%1.svg").arg(name));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, 40, 40));
    return pixmap;
}

// The hint card sits inset from the sidebar's edges; the holder hides with the card so that a
// closed hint leaves no empty band.
QWidget* hintMargin(BriskenSidebarHintView* hint, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(8, 6, 8, 4);
    // Adding the hint to the layout makes the holder its parent, so hiding the holder hides the
    // card and its margins together.
    layout->addWidget(hint);
    // The signal below reports later changes only, so a hint closed earlier has to be read here.
    holder->setVisible(!hint->isClosedByUser());
    QObject::connect(hint, &BriskenSidebarHintView::closedChanged, holder, [holder](bool closed) { holder->setVisible(!closed); });
    return holder;
}

}

BriskenWorkspaceSidebar::BriskenWorkspaceSidebar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("workspaceSidebar"));
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("sidebarHeaderView"));
    switch_ = new ORSegmentedControl(2, header_);
    switch_->setObjectName(QStringLiteral("segmentedSidebarProjectNetworks"));
    switch_->setLabel(0, sidebarText("ProjectDetails_RadioButton_Project", "Project"));
    switch_->setLabel(1, sidebarText("SURVEY_SIDEBAR_SWITCH_BUTTON_NETWORKS_TITLE", "Networks"));
    switch_->setToolTip(0, sidebarText("App_ToolTip_ZoneAndSnapshots", "Manage project zones and snapshots"));
    switch_->setToolTip(1, sidebarText("App_ToolTip_Networks", "Manage networks in selected snapshot"));
    // Set before selectionChanged is connected, because showSide uses sides_, which does not exist
    // yet. Segment 0 matches the page the stack starts on.
    switch_->setSelectedSegment(0);
    auto* headerLayout = new QVBoxLayout(header_);
    headerLayout->setContentsMargins(8, 12, 8, 6);
    headerLayout->setSpacing(10);
    cards_ = new QWidget(header_);
    auto* cardsLayout = new QHBoxLayout(cards_);
    cardsLayout->setContentsMargins(0, 0, 0, 0);
    cardsLayout->setSpacing(8);
    headerLayout->addWidget(cards_);
    headerLayout->addWidget(switch_, 0, Qt::AlignHCenter);

    projectSidebar_ = new BriskenProjectSidebar(this);
    emptyView_ = new ORSidebarEmptyProjectActionsView(this);
    emptyView_->setBackgroundColor(std::nullopt);
    // The zone list and the empty-project view share one place; updateProjectState picks which of
    // them shows.
    projectTables_ = new QStackedWidget(this);
    projectTables_->addWidget(projectSidebar_);
    projectTables_->addWidget(emptyView_);
    zonePanel_ = new BriskenZoneInfoPanel(this);
    zonesHint_ = new BriskenSidebarHintView(QStringLiteral("viewZonesHint"), QStringLiteral("BriskenSidebarZonesHintClosed"), this);
    auto* projectPage = new QWidget(this);
    auto* projectLayout = new QVBoxLayout(projectPage);
    projectLayout->setContentsMargins(0, 0, 0, 0);
    projectLayout->setSpacing(0);
    projectLayout->addWidget(hintMargin(zonesHint_, projectPage));
    // The stretch of 1 gives the tables the spare height, so the zone panel stays below them at
    // the page's bottom.
    projectLayout->addWidget(projectTables_, 1);
    projectLayout->addWidget(zonePanel_);

    networksSidebar_ = new BriskenNetworksSidebar(this);
    networksHint_ = new BriskenSidebarHintView(QStringLiteral("viewNetworksHint"), QStringLiteral("BriskenSidebarNetworksHintClosed"), this);
    auto* networksPage = new QWidget(this);
    auto* networksLayout = new QVBoxLayout(networksPage);
    networksLayout->setContentsMargins(0, 0, 0, 0);
    networksLayout->setSpacing(0);
    networksLayout->addWidget(hintMargin(networksHint_, networksPage));
    networksLayout->addWidget(networksSidebar_, 1);
    sides_ = new QStackedWidget(this);
    // The order of these two calls fixes the page numbers: 0 is the project side and 1 the
    // networks side, the same as the switch's segments, and showSide passes one index to both.
    sides_->addWidget(projectPage);
    sides_->addWidget(networksPage);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(sides_, 1);

    connect(switch_, &ORSegmentedControl::selectionChanged, this, &BriskenWorkspaceSidebar::showSide);
    connect(networksSidebar_, &BriskenNetworksSidebar::listRebuilt, this, &BriskenWorkspaceSidebar::onNetworksRebuilt);
    // The list reports a name, which is looked up in the current project. setActiveZone then
    // updates the lists and the panel together.
    connect(projectSidebar_, &BriskenProjectSidebar::zoneSelected, this, [this](const QString& name) {
        if (project_)
            setActiveZone(project_->zoneWithName(name));
    });
    // A slab does not go through setActiveZone, which would show the zone's panel instead of the
    // slab's. The networks list still follows the slab's zone.
    connect(projectSidebar_, &BriskenProjectSidebar::slabSelected, this, [this](const std::shared_ptr<BriskenSurveyZone>& zone) {
        networksSidebar_->setActiveZone(zone);
        networksSidebar_->refreshNetGroupList();
        zonePanel_->showSlab(zone);
    });
    // Starts with the survey's single card and sets cardsArePlanning_, which updateProjectState
    // compares against. It needs cards_ and its layout, made above.
    rebuildCards(false);
}

// Replaces the add cards with the set for the project's kind: building and zone for planning, zone
// alone for a survey.
void BriskenWorkspaceSidebar::rebuildCards(bool planning)
{
    // Deleting a card also takes it out of the layout. Both pointers are then cleared, since a
    // survey makes no building card and the loop below would otherwise touch a deleted one.
    delete zoneCard_;
    delete buildingCard_;
    zoneCard_ = nullptr;
    buildingCard_ = nullptr;
    auto* layout = static_cast<QHBoxLayout*>(cards_->layout());
    if (planning) {
        buildingCard_ = new ORAddZoneCardButton(cardIcon(QStringLiteral("add_building_icon")), sidebarText("Button_AddBuilding", "Add building"),
                                                sidebarText("Button_AddBuildingSub", "multi-floor"), cards_);
        buildingCard_->setOnTapBlock([this] { emit addBuildingRequested(); });
        // Both cards get stretch 1, so they share the row evenly, and a lone zone card fills it.
        layout->addWidget(buildingCard_, 1);
    }
    zoneCard_ = new ORAddZoneCardButton(cardIcon(planning ? QStringLiteral("add_zone_icon_planning") : QStringLiteral("add_zone_icon_survey")), sidebarText("Button_AddZone", "Add zone"),
                                        planning ? sidebarText("Button_AddZoneSub", "standalone") : QString(), cards_);
    zoneCard_->setOnTapBlock([this] { emit addZoneRequested(); });
    layout->addWidget(zoneCard_, 1);
    // Planning cards carry a second line of text and are 70 high; the survey card has none and is
    // 56.
    const int height = planning ? 70 : 56;
    cards_->setFixedHeight(height);
    for (ORAddZoneCardButton* card : { buildingCard_, zoneCard_ }) {
        if (!card)
            continue;
        card->setFixedHeight(height);
        // A card made while its parent is already on screen starts hidden.
        card->show();
    }
    cardsArePlanning_ = planning;
}

// Accepts null, which empties the lists' project and selects no zone. project_ is set first
// because the calls after it read the project's kind from there. The zone is selected last, since
// updateProjectState reloads the zone list.
void BriskenWorkspaceSidebar::setProject(const std::shared_ptr<BriskenSurveyProjectData>& project)
{
    project_ = project;
    projectSidebar_->setProject(project);
    networksSidebar_->setProject(project);
    updateProjectState();
    setActiveZone(project ? project->activeZone() : nullptr);
}

// Passes the zone, which may be null, to both lists. The networks list is refreshed only after it
// has the new zone, so that it is rebuilt from the right one.
void BriskenWorkspaceSidebar::setActiveZone(const std::shared_ptr<BriskenSurveyZone>& zone)
{
    projectSidebar_->setActiveZone(zone);
    networksSidebar_->setActiveZone(zone);
    networksSidebar_->refreshNetGroupList();
    // The zone panel shows a level of a planning project; a survey has no heights to edit.
    if (zone && project_ && project_->isPredictiveProject())
        zonePanel_->showZone(zone);
    else
        zonePanel_->hideDetails();
}

// isVisible() is also false while a parent is hidden, so the height is 0 until the sidebar itself
// is on screen.
int BriskenWorkspaceSidebar::headerHeight() const { return header_->isVisible() ? header_->height() : 0; }

// Recounts zones and buildings and sets the cards, hints and empty view to match, so it has to run
// again after either is added or removed. Without a project both counts are 0 and the survey texts
// are used.
void BriskenWorkspaceSidebar::updateProjectState()
{
    const bool planning = project_ && project_->isPredictiveProject();
    const int zones = project_ ? int(project_->allZones().size()) : 0;
    const int buildings = project_ ? int(project_->buildings().size()) : 0;
    const auto state = BriskenWorkspaceEmptyState::compute(bool(project_), zones, buildings, planning);
    zonesHint_->setTexts(sidebarText("Survey_RadioButton_Project", "Zones"),
                         planning ? sidebarText("SIDEBAR_ZONES_HINT_TEXT_PLANING", "Specific areas of your space for planning your future network.")
                                  : sidebarText("SIDEBAR_ZONES_HINT_TEXT_SURVEY",
                                                "Specific areas of your space where analysis and data collection about your network is performed."));
    networksHint_->setTexts(sidebarText("SURVEY_SIDEBAR_SWITCH_BUTTON_NETWORKS_TITLE", "Networks"),
                            planning ? sidebarText("SIDEBAR_NETWORKS_HINT_TEXT_PLANING",
                                                   "Network connections used in the project. You can view, manage network configurations according to your requirements.")
                                     : sidebarText("SIDEBAR_NETWORKS_HINT_TEXT_SURVEY",
                                                   "Network connections used in the project. You can view, manage network configurations according to your requirements."));
    // Cards are rebuilt only when the kind changes. Going from a survey to a plan compares false
    // with true and makes two cards; a further update of the same plan keeps them.
    if (cardsArePlanning_ != planning)
        rebuildCards(planning);
    cards_->setVisible(state.showCards);
    switch_->setVisible(state.showCards);
    header_->setVisible(state.showCards);
    emptyView_->setDescriptionString(planning ? sidebarText("Text_SidePanelDescription", "Add a zone or building using the buttons above.")
                                              : sidebarText("Text_SidePanelDescriptionSurvey", "Add a zone using the buttons above."));
    // The two branches have different pointer types, so one is cast to QWidget* to give the
    // expression a common type.
    projectTables_->setCurrentWidget(state.sidebarEmpty ? static_cast<QWidget*>(emptyView_) : projectSidebar_);
    projectSidebar_->reloadZones();
    // With nothing in the project, the panel would keep showing a zone that is gone, and the
    // networks side would have nothing to belong to.
    if (state.projectEmpty) {
        zonePanel_->hideDetails();
        showSide(0);
    }
}

// Turns a request for the networks side into the project side while its segment is disabled.
void BriskenWorkspaceSidebar::showSide(int side)
{
    if (side == 1 && !switch_->segmentButton(1)->isEnabled())
        side = 0;
    // Written back even after a click, because the side may have been changed above: asking for 1
    // while it is disabled leaves switch and stack both at 0.
    switch_->setSelectedSegment(side);
    sides_->setCurrentIndex(side);
}

// The count sets only the title, while hasGroups decides whether the side can be opened. A count
// of 12 reads "Networks (12)"; 0 leaves the plain title.
void BriskenWorkspaceSidebar::onNetworksRebuilt(int count, bool hasGroups)
{
    const QString title = sidebarText("SURVEY_SIDEBAR_SWITCH_BUTTON_NETWORKS_TITLE", "Networks");
    switch_->setLabel(1, count > 0 ? QStringLiteral("%1 (%2)").arg(title).arg(count) : title);
    switch_->segmentButton(1)->setEnabled(hasGroups);
    // The user may be on the networks side when its last group goes, so the view moves back to the
    // project side.
    if (!hasGroups)
        showSide(0);
}

// Refills a menu with the add commands, the building one for planning only. The callbacks are
// copied into the connections, so the caller's own may go away. An empty callback leaves its item
// enabled but without effect.
void BriskenWorkspaceSidebar::fillAddMenu(QMenu* menu, bool planning, QObject* receiver, std::function<void()> addSnapshot,
                                          std::function<void()> addZone, std::function<void()> addBuilding)
{
    // Removes the earlier entries, so filling the same menu again does not double them.
    menu->clear();
    // With receiver as context, the connection ends when it is destroyed, and a menu that outlives
    // it no longer runs the callback.
    QObject::connect(menu->addAction(sidebarText("MENU_ITEM_ADD_SNAPHOT_TITLE", "Add New Snapshot")), &QAction::triggered, receiver,
                     [addSnapshot] { if (addSnapshot) addSnapshot(); });
    menu->addSeparator();
    QObject::connect(menu->addAction(sidebarText("MENU_ITEM_ADD_ZONE_TITLE", "Add New Zone")), &QAction::triggered, receiver,
                     [addZone] { if (addZone) addZone(); });
    if (planning) {
        menu->addSeparator();
        QObject::connect(menu->addAction(sidebarText("MenuItem_AddBuilding", "Add New Building")), &QAction::triggered, receiver,
                         [addBuilding] { if (addBuilding) addBuilding(); });
    }
}
