#include "workspace/BriskenInfoPopovers.h"
#include "workspace/BriskenPointInfoRows.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "workspace/BriskenWorkspaceSidebarController.h"

#include "BriskenHeatmapDemoSurvey.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "storage/BriskenSurveyProjectData.h"
#include "support/BriskenProjectsHost.h"
#include "BriskenScreenshotRegistry.h"
#include "utilities/BriskenLocalization.h"
#include "values/WSPointWithValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <functional>

namespace {

// The window with the popover where the user sees it (a popover is a window of its own).
QImage popoverOverWindow(QWidget* window, QWidget* popover)
{
    QImage picture = window->grab().toImage();
    if (popover && popover->isVisible()) {
        QPainter painter(&picture);
        painter.drawPixmap(popover->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()), popover->grab());
    }
    return picture;
}


}

// The heat-map popovers: the networks heard at a place of the demonstration survey, and the
// paged access-point popover of a planned office.
void registerWorkspacePopoverScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("workspace-survey-popover"), [](BriskenScreenshotContext& context) {
        // The demonstration walk (its office has measurements; the demonstration project has none).
        const auto demo = BriskenHeatmapDemoSurvey::make();
        demo.snapshot->setName(QStringLiteral("Walk"));
        const auto project = BriskenSurveyProjectData::create();
        project->addZone(demo.zone);
        project->setActiveZone(demo.zone);
        // The build button is the toolbar's; here a stand-in takes its place (and outlives the view).
        QWidgetAction buildItem(nullptr);
        buildItem.setDefaultWidget(new QToolButton());
        BriskenSurveyMainVisualizationView workspace;
        workspace.resize(1100, 720);
        BriskenSurveyWorkspaceHost::Handover handover;
        handover.toolbarItemButtonBuildHeatmap = &buildItem;
        workspace.initSurveyView(handover);
        workspace.show();
        workspace.setProjectData(project);
        auto* sidebars = workspace.sidebarController();
        const auto snapshot = workspace.activeSnapshot();
        if (!sidebars || !snapshot || snapshot->pointsCount() < 2) {
            qWarning("workspace-survey-popover: no walk to show");
            return;
        }
        sidebars->onButtonBuildHeatmap();
        context.settle(1500);
        // Between the first two measured points.
        const auto first = snapshot->dataPointAtIndexForPathNum(0, 0);
        const auto second = snapshot->dataPointAtIndexForPathNum(1, 0);
        const QPointF place = (snapshot->viewPointFromDataPoint(*first) + snapshot->viewPointFromDataPoint(*second)) / 2;
        BriskenInfoPopovers* popovers = workspace.infoPopovers();
        if (!popovers->showNetworksInfoForPoint(place)) {
            qWarning("workspace-survey-popover: nothing to show at the place");
            return;
        }
        context.settle(200);
        context.save(popoverOverWindow(&workspace, popovers->popover()), QStringLiteral("workspace-survey-popover"));
        popovers->close();
    });

    registry.add(QStringLiteral("workspace-planning-ap-popover"), [](BriskenScreenshotContext& context) {
        const auto demo = BriskenHeatmapDemoSurvey::makePlanning();
        const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(demo.snapshot);
        if (!planning)
            return;
        // The radios describe themselves through their project (models, vendors), and the demo
        // plans only where they hang: give them the channels and power of a real office.
        const auto project = BriskenPredictiveProjectData::create();
        project->addZone(demo.zone);
        int index = 0;
        for (const auto& radio : planning->routers()) {
            const bool fiveGHz = radio->name().endsWith(QStringLiteral("5G"));
            radio->setBand(fiveGHz ? 1 : 0);
            radio->setChannel(fiveGHz ? 36 + 4 * quint64(index) : 1 + 5 * quint64(index));
            radio->setChannelWidth(20);
            radio->setPower(fiveGHz ? 17 : 20);
            ++index;
        }
        BriskenWorkspaceCanvas canvas;
        canvas.resize(1100, 720);
        canvas.show();
        canvas.setActiveZone(demo.zone);
        canvas.setActiveSnapshot(demo.snapshot);
        canvas.rebuildHeatmapLayers();
        canvas.layout();
        context.settle(150);
        // One page per planned radio, as a click on a marker where they all hang would give.
        QList<ORBriskenPopupPage> pages;
        const auto networks = planning->allNetsList();
        for (const auto& radio : planning->routers()) {
            BriskenPointInfoRows::AccessPointInput input;
            input.network = BriskenSurveyZoneSnapshot::networkWithBSSIDFormNetworksArray(radio->bssid(), networks);
            input.planning = true;
            input.activeSnapshot = true;
            input.router = radio;
            if (input.network)
                pages << BriskenPointInfoRows::accessPointPage(input);
        }
        if (pages.isEmpty())
            return;
        ORBriskenPopupViewController popover(&canvas);
        popover.setDataArray(pages);
        popover.initialize();
        popover.setTitle(localizedString(QStringLiteral("AP_INFO_CAPTION"), QStringLiteral("Access point information")));
        const QPointF at = canvas.planPointFromDataPoint(planning->routers().first()->position());
        popover.showAt(canvas.globalPointFromPlanPoint(at), ORBriskenPopupViewController::FitColumn::Names);
        popover.onButtonPageForward();
        context.settle(150);
        context.save(popoverOverWindow(&canvas, &popover), QStringLiteral("workspace-planning-ap-popover"));
        popover.close();
    });
}
