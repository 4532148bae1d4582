/*
 * Fills and shows the one popover of the workspace, either with the networks heard at a clicked
 * point or with a page for each access-point marker hit there, and carries out what its controls
 * ask for. Each show method gathers rows from the active document, passes them to the popover and
 * places it at the clicked point, or returns false and leaves it alone. The popover's Show event
 * and popoverDidClose form a pair that keeps the change tracker informed. Manual positioning,
 * radio editing and selection in the networks list act on the same document, canvas and sidebar.
 */
#include "BriskenInfoPopovers.h"

#include "BriskenCursorValues.h"
#include "BriskenNetworksSidebar.h"
#include "BriskenSurveyChangeTracker.h"
#include "BriskenWorkspaceCanvas.h"
#include "BriskenWorkspaceDocument.h"
#include "BriskenWorkspaceHost.h"
#include "BriskenWorkspaceSidebar.h"
#include "BriskenWorkspaceSidebarController.h"

#include "catalogues/ORRouterModels.h"
#include "heatmap/ORBriskenHeatMapMaker.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "scanning/WSWlanScanResult.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "storage/BriskenSurveyProjectData.h"
#include "utilities/BriskenLocalization.h"
#include "values/WSPointWithValue.h"

#include <QCheckBox>
#include <QEvent>
#include <QTableWidget>
#include <QTimer>

BriskenInfoPopovers::BriskenInfoPopovers(BriskenWorkspaceHost& view)
    : QObject(&view.workspaceWidget())
    , view_(view)
{
    hideTimer_ = new QTimer(this);
    hideTimer_->setObjectName(QStringLiteral("timerHideApInfo"));
    // Single shot: each start gives one delayed close, and starting it again while it runs begins
    // the delay anew.
    hideTimer_->setSingleShot(true);
    hideTimer_->setInterval(kHideAfterManualPositionMs);
    connect(hideTimer_, &QTimer::timeout, this, [this] {
        close();
        disableHideAPInfoTimer();
    });
    popover_ = new ORBriskenPopupViewController(view_.canvas());
    popover_->setPopoverDelegate(this);
    // The sample project's notice waits while the popover is open. The tracker may go before the
    // popover when the workspace closes.
    tracker_ = &view_.document().changeTracker();
    popover_->installEventFilter(this);
}

bool BriskenInfoPopovers::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the popover only; its Show never comes while it is being destroyed.
    if (event->type() == QEvent::Show && tracker_)
        tracker_->setInfoPopoverShown(true);
    // The base class lets the event through, so the popover still handles its own Show.
    return QObject::eventFilter(watched, event);
}

BriskenInfoPopovers::~BriskenInfoPopovers()
{
    disableHideAPInfoTimer();
    // The popover can outlive this object, and a later close would otherwise call back into a
    // destroyed delegate.
    if (popover_)
        popover_->setPopoverDelegate(nullptr);
}

bool BriskenInfoPopovers::isShown() const
{
    return popover_ && popover_->isVisible();
}

void BriskenInfoPopovers::close()
{
    if (popover_ && popover_->isVisible())
        popover_->close();
}

BriskenPointInfoRows::NetworkContext BriskenInfoPopovers::networkContext() const
{
    BriskenPointInfoRows::NetworkContext context;
    BriskenWorkspaceCanvas* canvas = view_.canvas();
    context.kind = int(canvas->visualizeType());
    const auto maker = canvas->heatmapMaker();
    const auto snapshot = view_.document().activeSnapshot();
    // The selection of an existing heat-map maker takes precedence over the snapshot's; with
    // neither, no network counts as selected.
    const QStringList selected = maker ? maker->selectedBSSIDs()
                                       : (snapshot ? snapshot->selectedNetworksBSSIDs().value_or(QStringList()) : QStringList());
    context.selectedBSSIDs = QSet<QString>(selected.begin(), selected.end());
    context.vis.resetSettings();
    context.vis.applySettings();
    const int kind = context.kind;
    // The callbacks are stored in the context and outlive this call, so they capture copies of the
    // kind and the project instead of references to locals.
    context.hasData = [kind](const WSNetwork& network) { return hasDataForNetworkAndVisulizeType(network, quint64(kind)); };
    const auto project = view_.document().project();
    context.aliasFor = [project](const QString& bssid) { return project ? project->aliasForBSSID(bssid) : QString(); };
    if (auto* shown = networksSidebar ? networksSidebar() : nullptr) {
        // The sidebar may be destroyed while the context is still in use; the guarded pointer then
        // turns null and the tooltip is simply empty.
        QPointer<BriskenNetworksSidebar> networks = shown;
        context.tooltipFor = [networks](const WSNetwork& network) { return networks ? networks->model().tooltipFor(network) : QString(); };
    }
    return context;
}

bool BriskenInfoPopovers::showNetworksInfoForPoint(const QPointF& planPoint)
{
    BriskenWorkspaceCanvas* canvas = view_.canvas();
    const auto zone = view_.document().activeZone();
    const auto snapshot = view_.document().activeSnapshot();
    // Points outside the crop areas or the surveyed bounds are refused before the popover is
    // touched, by the same tests the cursor values use.
    if (!zone || !snapshot || BriskenCursorValues::isPointOutsideCropPaths(*zone, planPoint))
        return false;
    if (!snapshot->isPointInBounds(planPoint, canvas->isShowDataBeetweenSamples()))
        return false;
    // The scan pointer below only looks into this value, so the value has to stay in scope until
    // the rows are built. A value that is not a scan result gives a null scan, which is passed on
    // as it is.
    const WSMathValue value = snapshot->valueForPoint(planPoint);
    const auto* scan = dynamic_cast<const WSWlanScanResult*>(value.get());
    const BriskenPointInfoRows::NetworkContext context = networkContext();
    popover_->setDataArray({BriskenPointInfoRows::dataArrayForScanResult(scan, context)});
    popover_->initialize();
    popover_->setTitle(BriskenPointInfoRows::popoverCaptionStringForVisType(context.kind));
    popover_->showAt(canvas->globalPointFromPlanPoint(planPoint), ORBriskenPopupViewController::FitColumn::Values);
    return true;
}

// Collects one page for each pairing of path and selected network that passes all the tests below.
// A network found on two paths of a snapshot therefore gets two pages.
QList<ORBriskenPopupPage> BriskenInfoPopovers::accessPointPagesAtPoint(const QPointF& planPoint) const
{
    QList<ORBriskenPopupPage> pages;
    const auto zone = view_.document().activeZone();
    const auto building = zone ? zone->parentBuilding() : nullptr;
    const auto project = view_.document().project();
    if (!zone)
        return pages;
    BriskenWorkspaceCanvas* canvas = view_.canvas();
    const ORBriskenAPMarkerLayout& markers = canvas->apMarkers();
    // Markers are hit-tested in view coordinates, so the map-image point is converted first.
    const QPointF viewPoint = canvas->viewPointFromPlanPoint(planPoint);

    QList<BriskenSurveyZoneSnapshotPtr> snapshots;
    // Without a building, or in one of free zones, only the active snapshot counts. Otherwise the
    // active snapshot of every level is searched, so markers of other floors can be hit as well;
    // null entries are skipped in the loop.
    if (!building || building->isFreeZones()) {
        snapshots << view_.document().activeSnapshot();
    } else {
        for (const auto& level : building->zones().value_or(BriskenSurveyBuilding::ZoneList()))
            snapshots << (level ? level->activeSnapshot() : nullptr);
    }
    const auto planningProject = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(project);
    // Stays null for a project that is not a planning one, and the pages then carry no router
    // model.
    const auto models = planningProject ? planningProject->routerModels() : nullptr;
    BriskenNetworkGrouping* vendors = nullptr;
    if (auto* networks = networksSidebar ? networksSidebar() : nullptr)
        vendors = &networks->grouping();
    const double minRSSI = canvas->minRSSIShowAP();

    for (const auto& snapshot : snapshots) {
        if (!snapshot || snapshot->pathsCount() == 0)
            continue;
        auto* planning = dynamic_cast<BriskenPredictiveSnapshot*>(snapshot.get());
        const QStringList selected = snapshot->selectedNetworksBSSIDs().value_or(QStringList());
        const auto manual = snapshot->apManualPositionDictionary();
        for (quint64 path = 0; path < snapshot->pathsCount(); ++path) {
            const auto nets = snapshot->allNetsListForPathWithNum(path);
            for (const QString& bssid : selected) {
                // The network needs an estimated position on this path at the canvas's own minimum
                // signal; then its marker must lie under the click.
                if (!snapshot->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(bssid, minRSSI, path))
                    continue;
                if (!markers.isAPMarkerRepresentedAtPoint(snapshot.get(), bssid, viewPoint))
                    continue;
                // The marker test does not depend on the path, so the network must also be found
                // in this path's list before a page is made.
                const WSNetworkPtr network = BriskenSurveyZoneSnapshot::networkWithBSSIDFormNetworksArray(bssid, nets);
                if (!network)
                    continue;
                BriskenPointInfoRows::AccessPointInput input;
                input.network = network;
                input.planning = planning != nullptr;
                input.merged = snapshot->isMerged();
                input.activeSnapshot = snapshot == view_.document().activeSnapshot();
                if (planning) {
                    input.router = planning->routerWithBSSID(network->bssid());
                    if (input.router && models)
                        input.model = models->modelForId(input.router->modelId());
                }
                input.alias = project ? project->aliasForBSSID(network->bssid()) : QString();
                input.vendor = vendors ? vendors->vendorNameForBSSID(network->bssid()) : std::nullopt;
                input.manualPosition = manual && manual->contains(bssid);
                pages << BriskenPointInfoRows::accessPointPage(input);
            }
        }
    }
    return pages;
}

bool BriskenInfoPopovers::showAPsInfoOnPoint(const QPointF& planPoint)
{
    const QList<ORBriskenPopupPage> pages = accessPointPagesAtPoint(planPoint);
    // No marker under the point: false is returned and an open popover keeps its content.
    if (pages.isEmpty())
        return false;
    popover_->setDataArray(pages);
    popover_->initialize();
    popover_->setTitle(localizedString(QStringLiteral("AP_INFO_CAPTION"), QStringLiteral("Access point information")));
    popover_->showAt(view_.canvas()->globalPointFromPlanPoint(planPoint), ORBriskenPopupViewController::FitColumn::Names);
    return true;
}

void BriskenInfoPopovers::selectAPWithBSSID(const std::optional<QString>& bssid)
{
    if (bssid)
        showNetworkInListWithBSSID(*bssid);
}

void BriskenInfoPopovers::showNetworkInListWithBSSID(const QString& bssid)
{
    BriskenNetworksSidebar* networks = networksSidebar ? networksSidebar() : nullptr;
    if (!networks)
        return;
    // The list is refreshed before the look-up, since an index taken earlier might not survive the
    // rebuild.
    networks->refreshNetGroupList();
    const QModelIndex row = networks->model().indexForNetwork(bssid);
    if (!row.isValid())
        return;
    // Every ancestor is expanded first, because a row in a collapsed group could be neither seen
    // nor scrolled to.
    for (QModelIndex parent = row.parent(); parent.isValid(); parent = parent.parent())
        networks->outline()->expand(parent);
    networks->outline()->selectionModel()->setCurrentIndex(
        row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    networks->outline()->scrollTo(row);
}

void BriskenInfoPopovers::uncheckPositionBox()
{
    if (!popover_)
        return;
    for (auto* box : popover_->tableViewPopover->findChildren<QCheckBox*>()) {
        // Signals are blocked so that clearing the box in code does not run the handlers meant for
        // a user's click.
        const QSignalBlocker quiet(box);
        box->setChecked(false);
        if (auto* image = box->parentWidget()->findChild<QWidget*>(QStringLiteral("imageViewPositionManually")))
            image->hide();
    }
}

void BriskenInfoPopovers::manualPositionAP(bool on, const QString& bssid)
{
    const auto snapshot = view_.document().activeSnapshot();
    // Planned access points are left out: their position belongs to the router itself, not to the
    // dictionary of manual positions.
    if (!snapshot || snapshot->isPredictive())
        return;
    if (on) {
        // The marker starts from the estimate on path 0, asked for with the signal floor instead
        // of the canvas's display minimum.
        const auto estimate = snapshot->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(bssid, WSNetwork::kSignalFloor, 0);
        if (!estimate) {
            // Nothing to start from: a manual position at the map's corner would only mislead.
            uncheckPositionBox();
            return;
        }
        snapshot->setAPViewPositionForNetworkWithBSSID(snapshot->viewPointFromDataPoint(*estimate), bssid);
        // The popover stays open for the timer's interval after ticking, whereas unticking closes
        // it straight away.
        hideAPInfoWindowAfterDelay();
    } else {
        close();
        auto positions = snapshot->apManualPositionDictionary();
        // Only this network's entry is removed, so manual positions of other access points are
        // kept.
        if (positions) {
            positions->remove(bssid);
            snapshot->setApManualPositionDictionary(positions);
        }
    }
    // Reached by both branches but not after a failed estimate, so a refused tick does not mark
    // the survey as changed.
    view_.document().setIsSurveyHasChanges(true);
    view_.canvas()->layout();
}

void BriskenInfoPopovers::changeConfigurationForAPWithBSSID(const QString& bssid)
{
    const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(view_.document().activeSnapshot());
    if (!planning)
        return;
    const BriskenRouterPtr radio = planning->routerWithBSSID(bssid);
    if (!radio)
        return;
    // Radios are grouped by name: the editor receives all those sharing the name of the clicked
    // one, with that one passed separately as the starting radio.
    const auto radios = planning->routersWithName(radio->name()).value_or(BriskenPredictiveSnapshot::RouterList());
    if (radios.isEmpty())
        return;
    // The popover is closed before the editor is called, so the two are not open together.
    close();
    if (editRouters)
        editRouters(QList<BriskenRouterPtr>(radios.begin(), radios.end()), radio,
                    view_.canvas()->planPointFromDataPoint(radio->position()));
}

void BriskenInfoPopovers::popoverDidClose()
{
    // A countdown left running would close the next popover that is opened.
    disableHideAPInfoTimer();
    if (tracker_)
        tracker_->setInfoPopoverShown(false);
    if (sampleAlertWhenClosed) {
        // The callback runs once. It is moved out and the member cleared before the call, so the
        // alert may open and close the popover or set a new callback without being run twice or
        // having the new one wiped. The explicit null is needed because a moved-from callable need
        // not be empty.
        auto alert = std::move(sampleAlertWhenClosed);
        sampleAlertWhenClosed = nullptr;
        alert();
    }
}

void BriskenInfoPopovers::hideAPInfoWindowAfterDelay()
{
    hideTimer_->start();
}

void BriskenInfoPopovers::disableHideAPInfoTimer()
{
    if (hideTimer_)
        hideTimer_->stop();
}
