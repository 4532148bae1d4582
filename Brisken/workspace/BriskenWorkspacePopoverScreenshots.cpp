/*
 * Registers two popover pictures with the screenshot registry. The first imports a demonstration
 * survey through the projects host, builds its heat map and opens the networks popover between two
 * measured points. The second sets up a planning canvas of its own, without the main window, and
 * opens a popover with one page per planned radio. Both settle between steps so that pending work
 * can finish before the picture, and both combine window and popover through popoverOverWindow.
 * When something a picture depends on is absent, it ends without saving.
 */
#include "BriskenInfoPopovers.h"
#include "BriskenPointInfoRows.h"
#include "BriskenSurveyMainVisualizationView.h"
#include "BriskenWorkspaceCanvas.h"
#include "BriskenWorkspaceSidebarController.h"

#include "heatmapviews/BriskenHeatmapDemoSurvey.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "support/BriskenProjectsHost.h"
#include "support/BriskenScreenshotRegistry.h"
#include "utilities/BriskenLocalization.h"
#include "values/WSPointWithValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>

namespace {

// The window with the popover where the user sees it (a popover is a window of its own).
QImage popoverOverWindow(QWidget* window, QWidget* popover)
{
    // grab() renders the window and its child widgets only, so a popover with a window of its own
    // has to be painted in afterwards.
    QImage picture = window->grab().toImage();
    if (popover && popover->isVisible()) {
        QPainter painter(&picture);
        // Both origins are taken in global coordinates, and their difference is the popover's
        // place inside the window. A window at (100, 50) and a popover at (340, 210) give (240,
        // 160). What reaches past the window's edge is cut off.
        painter.drawPixmap(popover->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()), popover->grab());
    }
    return picture;
}

// Runs a nested event loop until the canvas reports its heat map, and returns false when the
// ceiling comes first. Only a signal sent while this call is connected counts.
bool waitForPreparedHeatmap(ORBriskenVisualizationView* canvas)
{
    QEventLoop loop;
    bool prepared = false;
    auto connection = QObject::connect(canvas, &ORBriskenVisualizationView::heatmapPrepared, &loop, [&] {
        prepared = true;
        loop.quit();
    });
    QTimer ceiling;
    ceiling.setSingleShot(true);
    QObject::connect(&ceiling, &QTimer::timeout, &loop, &QEventLoop::quit);
    // 10 * 60 * 1000 is 600,000 ms, so a heat map that never comes holds the run for ten minutes
    // at most.
    ceiling.start(10 * 60 * 1000);
    loop.exec();
    // The lambda writes to locals of this call, so the connection ends before they go out of
    // scope.
    QObject::disconnect(connection);
    return prepared;
}

}

// The heat-map popovers: the networks heard at a place of the demonstration survey, and the
// paged access-point popover of a planned office.
void registerWorkspacePopoverScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("workspace-survey-popover"), [](BriskenScreenshotContext& context) {
        BriskenProjectsHost* host = context.app().projectsHost();
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../demo/Harbour Works office.brisku"));
        if (!host || !context.app().mainWindowView() || !QFileInfo(path).isFile())
            return;
        context.app().setCurrentMode(1);
        context.settle(200);
        host->importProjectFromPath(path);
        // Gives the import up to 600 rounds to reach mode 4. Running out of rounds is not an error
        // here; the null checks below decide whether a picture can be made.
        for (int i = 0; i < 600 && host->surveyMode() != 4; ++i)
            context.settle(50);
        auto* workspace = host->surveyMainView() ? host->surveyMainView()->findChild<BriskenSurveyMainVisualizationView*>() : nullptr;
        const auto snapshot = workspace ? workspace->activeSnapshot() : nullptr;
        auto* sidebars = workspace ? BriskenWorkspaceSidebarController::of(*workspace) : nullptr;
        // Points 0 and 1 are dereferenced below, so the snapshot needs at least two.
        if (snapshot && sidebars && snapshot->pointsCount() >= 2) {
            sidebars->onButtonBuildHeatmap();
            if (!waitForPreparedHeatmap(workspace->visualizationView))
                qWarning("workspace-survey-popover: no heat map");
            context.settle(200);
            // Between the first two measured points.
            const auto first = snapshot->dataPointAtIndexForPathNum(0, 0);
            const auto second = snapshot->dataPointAtIndexForPathNum(1, 0);
            // The midpoint in view coordinates: points at (80, 340) and (240, 340) give (160,
            // 340).
            const QPointF place = (snapshot->viewPointFromDataPoint(*first) + snapshot->viewPointFromDataPoint(*second)) / 2;
            BriskenInfoPopovers* popovers = BriskenInfoPopovers::install(*workspace);
            if (popovers->showNetworksInfoForPoint(place)) {
                context.settle(200);
                context.save(popoverOverWindow(context.app().mainWindowView(), popovers->popover()),
                             QStringLiteral("workspace-survey-popover"));
                popovers->close();
            } else {
                qWarning("workspace-survey-popover: nothing to show at the place");
            }
        }
        // Reached with or without a picture once the import has begun, so the next picture does
        // not start with this survey open.
        host->closeSurveyWithCompletionHandler([](bool) {});
        context.settle(100);
    });

    registry.add(QStringLiteral("workspace-planning-ap-popover"), [](BriskenScreenshotContext& context) {
        const auto demo = BriskenHeatmapDemoSurvey::makePlanning();
        const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(demo.snapshot);
        if (!planning)
            return;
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
            // A radio whose BSSID matches no network in the list gets no page.
            if (input.network)
                pages << BriskenPointInfoRows::accessPointPage(input);
        }
        // Besides skipping an empty popover, this guards routers().first() below: a page exists
        // only if there was a radio.
        if (pages.isEmpty())
            return;
        // Declared after the canvas, so it is destroyed first. The other way round, the canvas
        // would delete its child, which lives on the stack.
        ORBriskenPopupViewController popover(&canvas);
        popover.setDataArray(pages);
        popover.initialize();
        popover.setTitle(localizedString(QStringLiteral("AP_INFO_CAPTION"), QStringLiteral("Access point information")));
        // Scales the radio's position to plan pixels: (3, 2) at 40 pixels per metre becomes (120,
        // 80).
        const QPointF at = planning->routers().first()->position() * canvas.pixelsPerMeter();
        popover.showAt(canvas.globalPointFromPlanPoint(at), ORBriskenPopupViewController::FitColumn::Names);
        popover.onButtonPageForward();
        context.settle(150);
        context.save(popoverOverWindow(&canvas, &popover), QStringLiteral("workspace-planning-ap-popover"));
        popover.close();
    });
}
