/*
 * Fills and answers the survey view's five drop-down lists. The building, zone and snapshot lists
 * are rebuilt on each update: the menu is emptied, one checkable item is added per object, the
 * active one is ticked and the header text set to match. The visualization list is built by its
 * init method and then only re-ticked, since the kinds on offer depend on the active snapshot.
 * Choices go to the document, and adding goes through the sidebar controller or the delegate. The
 * zoom list keeps the current zoom as item 0 and is answered by title, not by index.
 */
#include "BriskenSurveyMainVisualizationView.h"

#include "BriskenLevelAlignmentMode.h"
#include "BriskenLocalization.h"
#include "BriskenVisualizationKindInfo.h"
#include "BriskenWorkspaceCanvas.h"
#include "BriskenWorkspaceHeatmapSettings.h"
#include "BriskenWorkspaceMenus.h"
#include "BriskenWorkspaceSidebarController.h"
#include "ORBriskenAlignLevelView.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

// The view's pop-ups: the header's building, zone, snapshot and visualization lists, and the
// footer's zoom list.

namespace {

// The magnifier beside the zoom pop-up's current zoom, drawn so the footer needs no image files.
QIcon workspaceZoomMagnifierIcon()
{
    return BriskenWorkspaceMenus::drawnSymbol([](QPainter& painter) {
        painter.drawEllipse(QPointF(7.5, 7.5), 4.5, 4.5);
        // The ring's centre is 7.5 and its radius 4.5, so on the diagonal its edge lies near 7.5 +
        // 4.5 * 0.707 = 10.7. The handle starts at 10.8, just outside it.
        painter.drawLine(QPointF(10.8, 10.8), QPointF(15, 15));
    });
}

} // namespace

// Builds the items only; ticks, enabled states and the header title are left to
// refreshVisualizationsPoup(). The menu is cleared first, so calling this again does not double
// the list.
void BriskenSurveyMainVisualizationView::initVisualizationsPopup()
{
    // The header's list: each group of kinds under its disabled header, as the Preferences pane
    // lists them.
    menuVisualizations_->clear();
    for (const BriskenVisualizationPopupEntry& entry : BriskenVisualizationPopupEntries()) {
        if (entry.isHeader()) {
            QAction* headerItem = menuVisualizations_->addSection(entry.title);
            // An item without data would read as kind 0, so headers carry -1, which the refresh
            // tests for.
            headerItem->setData(-1);
            headerItem->setEnabled(false);
            // The refresh finds the active scanning header by this name.
            headerItem->setObjectName(entry.headerName);
            continue;
        }
        const int kind = int(entry.tag);
        QAction* item = menuVisualizations_->addAction(entry.title);
        item->setData(kind);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, kind] {
            // Only a choice the user makes in the pop-up is counted.
            logAnalyticsEvent(QStringLiteral("visualizationChanged"),
                              { { QStringLiteral("visualization"), BriskenVisualizationKindInfo::analyticsName(kind) } });
            // The type is set before the refresh, which reads it back from the document to place
            // the tick and may replace it if the snapshot's state asks for another kind.
            document_->setVisualizeType(kind);
            refreshVisualizationsPoup();
            if (document_->mode() == BriskenCanvasMode::Heatmap) {
                document_->heatmapInputsChanged(BriskenHeatmapInput::Kind);
            } else if (const auto snapshot = activeSnapshot(); snapshot && snapshot->isPredictive() && kind != 0) {
                // The editing preview shows the signal only: another kind is a heat map to build,
                // which the toolbar's Build does (or says why it cannot).
                if (auto* sidebars = sidebarController())
                    sidebars->onButtonBuildHeatmap();
            }
        });
    }
    refreshVisualizationsPoup();
    // The type is cast to unsigned, where a negative value such as -1 would become a huge number,
    // so it is raised to 0 first.
    if (heatmapSettings_ && heatmapSettings_->preferencesPane())
        heatmapSettings_->preferencesPane()->setVisualizationType(quint64(std::max(0, document_->visualizeType())));
}

void BriskenSurveyMainVisualizationView::updateBuildingsPopup()
{
    // Clearing deletes the actions the menu created, and their connections with them, so no
    // pointer to an item may be kept across an update.
    menuBuildings_->clear();
    const auto active = document_->navigation().activeBuilding();
    for (const auto& building : document_->navigation().realBuildings()) {
        QAction* item = menuBuildings_->addAction(building->name());
        // Which building the item stands for, for the building's own menu on the item.
        item->setData(building->name());
        item->setCheckable(true);
        item->setChecked(building == active);
        // The handler holds the building weakly, so the menu does not keep a removed building
        // alive; lock() gives null if it is gone by the time of the click.
        connect(item, &QAction::triggered, this, [this, weak = std::weak_ptr(building)] {
            document_->activateBuilding(weak.lock());
        });
    }
    // The free zones' group is the first building of the project. The test comes before first(),
    // which needs a list that is not empty.
    if (document_->navigation().hasFreeZones()) {
        const auto freeZones = projectData()->buildings().first();
        QAction* item = menuBuildings_->addAction(localized("UNGROUPED_BUILDING_NAME", "Other zones"));
        // The data is the number 0 here, not a name as on the items above, so code that reads it
        // must expect both types.
        item->setData(0);
        item->setCheckable(true);
        item->setChecked(freeZones == active);
        connect(item, &QAction::triggered, this, [this, weak = std::weak_ptr(freeZones)] {
            document_->activateBuilding(weak.lock());
        });
    }
    menuBuildings_->addSeparator();
    connect(menuBuildings_->addAction(localized("MenuItem_AddBuilding", "Add New Building")), &QAction::triggered, this, [this] {
        if (auto* sidebars = sidebarController())
            sidebars->onMenuAddBuilding();
    });
    QAction* buildingInfo = menuBuildings_->addAction(localized("GET_INFO_PROJECT_MENU_TITLE", "Get Info"));
    // The enabled state is fixed at the rebuild, while the handler looks the building up at the
    // click. A change of the active building therefore needs a rebuild.
    buildingInfo->setEnabled(active != nullptr);
    connect(buildingInfo, &QAction::triggered, this, [this] { showProjectInfoWindowSelectObject(document_->navigation().activeBuilding()); });
    popupHeaderBuildings->setText(document_->navigation().buildingTitle());
    viewHeaderBuildings->setVisible(document_->navigation().hasRealBuilding());
}

// Ends by rebuilding the building list too, so one call serves both after the active zone changes.
// The snapshot list is not touched and has its own update.
void BriskenSurveyMainVisualizationView::updateZonesPopup()
{
    menuZones_->clear();
    const auto active = activeZone();
    for (const auto& zone : document_->navigation().zonesOfActiveBuilding()) {
        QAction* item = menuZones_->addAction(BriskenSurveyNavigation::zoneTitle(zone));
        // Which zone the item stands for, for the zone's own menu on the item.
        item->setData(zone->name());
        item->setCheckable(true);
        item->setChecked(zone == active);
        // The name is copied when the list is built, so a renamed zone needs a rebuild before its
        // item can select it.
        connect(item, &QAction::triggered, this, [this, name = zone->name()] { document_->selectZoneWithName(name); });
    }
    menuZones_->addSeparator();
    QAction* add = menuZones_->addAction(localized("MENU_ITEM_ADD_ZONE_TITLE", "Add New Zone"));
    connect(add, &QAction::triggered, this, [this] {
        // The new zone's wizard takes the window over: a measurement under way stops first.
        if (document_->isMeasuring())
            cancelScanning();
        if (delegate_) {
            const auto building = document_->navigation().activeBuilding();
            // Null stands for two cases: no building is active, or the active one is the group of
            // free zones.
            delegate_->addNewZoneToBuilding(building && !building->isFreeZones() ? building : nullptr);
        }
    });
    add->setEnabled(delegate_ != nullptr);
    QAction* zoneInfo = menuZones_->addAction(localized("GET_INFO_PROJECT_MENU_TITLE", "Get Info"));
    zoneInfo->setEnabled(active != nullptr);
    connect(zoneInfo, &QAction::triggered, this, [this] { showProjectInfoWindowSelectObject(activeZone()); });
    popupHeaderZoneNames->setText(BriskenSurveyNavigation::zoneTitle(active));
    updateBuildingsPopup();
}

void BriskenSurveyMainVisualizationView::updateSnaphotsPopup()
{
    menuSnapshots_->clear();
    const auto zone = activeZone();
    const auto active = activeSnapshot();
    if (zone) {
        for (const auto& snapshot : zone->snapshots()) {
            QAction* item = menuSnapshots_->addAction(snapshot->name());
            item->setData(snapshot->name());
            item->setCheckable(true);
            item->setChecked(snapshot == active);
            connect(item, &QAction::triggered, this, [this, name = snapshot->name()] { document_->selectSnapshotWithName(name); });
        }
    }
    menuSnapshots_->addSeparator();
    QAction* addSnapshot = menuSnapshots_->addAction(localized("MENU_ITEM_ADD_SNAPHOT_TITLE", "Add New Snapshot"));
    addSnapshot->setEnabled(zone != nullptr);
    connect(addSnapshot, &QAction::triggered, this, [this] {
        if (auto* sidebars = sidebarController())
            sidebars->onMenuAddSnapshot();
    });
    // The clear() above deleted the earlier merge action, so the member is reset. In a planning
    // project it stays null and must be tested before use.
    menuItemMergeSnapshots = nullptr;
    if (!isPlanningProject()) {
        menuItemMergeSnapshots = menuSnapshots_->addAction(localized("MENU_ITEM_MERGE_SNAPHOTS_TITLE", "Merge Snapshots"));
        menuItemMergeSnapshots->setObjectName(QStringLiteral("menuItemMergeSnapshots"));
        // Merging takes two snapshots or more: with one the item is greyed, with two it is
        // enabled.
        menuItemMergeSnapshots->setEnabled(zone && zone->snapshots().size() > 1);
        connect(menuItemMergeSnapshots, &QAction::triggered, this, &BriskenSurveyMainVisualizationView::onMenuMergeSnaphots);
    }
    QAction* snapshotInfo = menuSnapshots_->addAction(localized("GET_INFO_PROJECT_MENU_TITLE", "Get Info"));
    snapshotInfo->setEnabled(active != nullptr);
    connect(snapshotInfo, &QAction::triggered, this, [this] { showProjectInfoWindowSelectObject(activeSnapshot()); });
    popupHeaderSnapshots->setText(active ? active->name() : QString());
    popupHeaderSnapshots->setProperty("iconName", BriskenSurveyNavigation::iconNameForSnapshot(active));
}

// Brings the ticks, enabled states, tool tips and header title in line with the active snapshot.
// Without a snapshot it returns early and the list stays as it last was.
void BriskenSurveyMainVisualizationView::refreshVisualizationsPoup()
{
    const auto snapshot = activeSnapshot();
    if (!snapshot)
        return;
    const auto state = BriskenVisualizationList::stateForSnapshot(snapshot, BriskenVisualizationList::defaultKinds(), document_->visualizeType());
    // Has to come before the loop, which compares each kind with the document's type: a later
    // change would leave the old kind ticked.
    if (state.kindToSelect)
        document_->setVisualizeType(*state.kindToSelect);
    QString title;
    for (QAction* item : menuVisualizations_->actions()) {
        if (item->isSeparator() || item->data().toInt() < 0) {
            if (item->objectName() == QLatin1String("activeScanningHeader"))
                item->setVisible(!state.activeScanningHeaderHidden);
            continue;
        }
        const int kind = item->data().toInt();
        // Cleared first, so that a kind missing from the state loses its old tool tip; its enabled
        // and visible states stay as they were.
        item->setToolTip(QString());
        for (const auto& entry : state.items) {
            if (entry.kind != kind)
                continue;
            item->setEnabled(entry.enabled);
            item->setVisible(!entry.hidden);
            item->setToolTip(entry.toolTip);
        }
        // A survey snapshot without any data selects nothing.
        const bool chosen = kind == document_->visualizeType() && item->isEnabled();
        // The header takes its title from the ticked item. If the item of the current type is
        // disabled, nothing is ticked and the title stays empty.
        item->setChecked(chosen);
        if (chosen)
            title = item->text();
    }
    popupHeaderVisualizations->setText(title);
}

// The titles depend on the current scale and on whether a plan or a survey is shown. The active
// snapshot decides that, and the project's kind stands in when there is none.
void BriskenSurveyMainVisualizationView::initZoomPopup()
{
    const auto snapshot = activeSnapshot();
    const bool planning = snapshot ? snapshot->isPredictive() : isPlanningProject();
    // Clearing and refilling the list changes its current index, which the combo box would
    // otherwise announce through its signals.
    const QSignalBlocker quiet(popupButtonZoom);
    popupButtonZoom->clear();
    const QStringList titles = BriskenWorkspaceMenus::zoomPopupTitles(visualizationView->zoomScale(), planning);
    for (const QString& title : titles) {
        // An empty title marks a separator, which takes up an index of its own.
        if (title.isEmpty())
            popupButtonZoom->insertSeparator(popupButtonZoom->count());
        else
            popupButtonZoom->addItem(title);
    }
    popupButtonZoom->setItemIcon(0, workspaceZoomMagnifierIcon());
    popupButtonZoom->setCurrentIndex(0);
}

void BriskenSurveyMainVisualizationView::zoomScaleChanged(double scale)
{
    if (!popupButtonZoom || popupButtonZoom->count() == 0)
        return initZoomPopup();
    // Only the current-zoom item changes; the choices stay as they are.
    popupButtonZoom->setItemText(0, BriskenWorkspaceMenus::zoomTitleForScale(scale));
    popupButtonZoom->setItemIcon(0, workspaceZoomMagnifierIcon());
    const QSignalBlocker quiet(popupButtonZoom);
    popupButtonZoom->setCurrentIndex(0);
}

// Turns the chosen title back into a zoom, so the list's order can change without touching this
// method. A title that stands for no zoom only resets the pop-up.
void BriskenSurveyMainVisualizationView::onZoomChosen(int index)
{
    const QString title = popupButtonZoom->itemText(index);
    // The pop-up always reads as the current zoom; the zoom that follows retitles it.
    {
        const QSignalBlocker quiet(popupButtonZoom);
        popupButtonZoom->setCurrentIndex(0);
    }
    const auto choice = BriskenWorkspaceMenus::zoomChoiceForTitle(title);
    if (!choice)
        return;
    using Kind = BriskenWorkspaceMenus::ZoomChoice::Kind;
    // During level alignment the zoom goes to the alignment view and the main view keeps its
    // scale. Fitting the surveyed area has no counterpart there and does nothing.
    if (isAligning()) {
        if (choice->kind == Kind::Scale)
            levelAlignment_->view()->zoomToAbsoluteScale(choice->scale);
        else if (choice->kind == Kind::FitToView)
            levelAlignment_->view()->zoomShowAll();
        return;
    }
    // Handled ahead of the call below, so that the view goes on fitting the whole map at later
    // resizes; the other two choices end that.
    if (choice->kind == Kind::FitToView) {
        visualizationView->showWholeMap();
        return;
    }
    // Otherwise the next resize would fit the whole map again over the user's choice.
    visualizationView->stopFittingWholeMap();
    if (choice->kind == Kind::FitSurveyed)
        visualizationView->zoomFitSurveyed();
    else
        visualizationView->zoomToAbsoluteScale(choice->scale);
}
