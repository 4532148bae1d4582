#include "BriskenHeatmapDemoSurvey.h"
#include "heatmapviews/ORBriskenVisualizationView.h"

#include "heatmap/ORBriskenHeatMapMaker.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "heatmap/ORAdvancedExportTroubleSettings.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"
#include "BriskenScreenshotRegistry.h"
#include "utilities/BriskenVisualization.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

// Builds the kind on the canvas and waits until the prepared heat map is on it (the build and the
// raster preparation take their time on a loaded machine; the ceiling only stops a lost build).
bool showBuiltKind(ORBriskenVisualizationView& view, quint64 kind)
{
    ORAdvancedExportVisualizationSettings visualization;
    ORAdvancedExportTroubleSettings trouble;
    // The pictures show the ranges and thresholds of a fresh installation.
    visualization.resetSettings();
    trouble.resetSettings();
    view.setVisualizeType(kind);
    view.setVisualizationViewMode(ORBriskenVisualizationView::ModeHeatmap);
    QEventLoop loop;
    bool prepared = false;
    auto connection = QObject::connect(&view, &ORBriskenVisualizationView::heatmapPrepared, &loop, [&] {
        prepared = true;
        loop.quit();
    });
    QTimer ceiling;
    ceiling.setSingleShot(true);
    QObject::connect(&ceiling, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (!view.rebuildVisualization(visualization, trouble))
        return false;
    ceiling.start(10 * 60 * 1000);
    loop.exec();
    QObject::disconnect(connection);
    return prepared;
}

void setUpCanvas(ORBriskenVisualizationView& view, const BriskenHeatmapDemoSurvey& demo)
{
    view.resize(1100, 720);
    view.show();
    QCoreApplication::processEvents();
    QColor c24, c5, c6;
    ORBriskenHeatMapMaker::setColorForFreqType(0, &c24, &c5, &c6);
    view.setColorCoverage(c24, c5, c6);
    view.setLegendGradient(legendGradientForType(0, 1).value_or(QGradientStops()));
    view.setActiveZone(demo.zone);
    view.setActiveSnapshot(demo.snapshot);
}

// The canvas's first paint leaves the map, the walls and the titles to its worker: a picture is
// taken once they arrived.
void paintFirst(BriskenScreenshotContext& context, ORBriskenVisualizationView& view)
{
    view.repaint();
    context.settleUntil([&view] { return !view.isFirstPaintComposing() && !view.areMapTilesAway(); }, 60000);
}

} // namespace

// The heat-map canvas over a small surveyed office: the signal map and the band coverage, each
// taken once its build and raster are done.
void registerHeatmapViewsScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("heatmapviews-signal"), [](BriskenScreenshotContext& context) {
        const auto demo = BriskenHeatmapDemoSurvey::make();
        ORBriskenVisualizationView view;
        setUpCanvas(view, demo);
        if (!showBuiltKind(view, ORVisualizationTypeSignalLevel))
            qWarning("heatmapviews-signal: no heat map");
        context.grab(&view, QStringLiteral("heatmapviews-signal"));
    });
    registry.add(QStringLiteral("heatmapviews-band-coverage"), [](BriskenScreenshotContext& context) {
        const auto demo = BriskenHeatmapDemoSurvey::make();
        ORBriskenVisualizationView view;
        setUpCanvas(view, demo);
        if (!showBuiltKind(view, ORVisualizationTypeBandCoverage))
            qWarning("heatmapviews-band-coverage: no heat map");
        context.grab(&view, QStringLiteral("heatmapviews-band-coverage"));
    });
    registry.add(QStringLiteral("heatmapviews-planning-preview"), [](BriskenScreenshotContext& context) {
        const auto demo = BriskenHeatmapDemoSurvey::makePlanning();
        ORBriskenVisualizationView view;
        setUpCanvas(view, demo);
        view.rebuildHeatmapLayers();
        view.layout();
        paintFirst(context, view);
        context.grab(&view, QStringLiteral("heatmapviews-planning-preview"));
    });
    registry.add(QStringLiteral("heatmapviews-ap-markers"), [](BriskenScreenshotContext& context) {
        // The plan with two more access points beside the first: one a little higher than the
        // level, one close enough to share a marker with it on the heat map.
        const auto demo = BriskenHeatmapDemoSurvey::makePlanning();
        const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(demo.snapshot);
        const auto routers = planning ? planning->routers() : QList<BriskenRouterPtr>();
        if (!routers.isEmpty()) {
            const auto first = routers.first();
            demo.zone->setHeight(3.0);
            auto high = first->copy();
            high->setBssid(QString());
            high->setName(QStringLiteral("Reception"));
            high->setSsid(QStringLiteral("Reception"));
            high->setHeight(3.4);
            high->setPosition(first->position() + QPointF(3.5, 2.5));
            planning->addRouter(high);
            auto near = first->copy();
            near->setBssid(QString());
            near->setName(QStringLiteral("Meeting room"));
            near->setSsid(QStringLiteral("Meeting room"));
            near->setPosition(first->position() + QPointF(0.4, 0.2));
            planning->addRouter(near);
        }
        ORBriskenVisualizationView editing;
        setUpCanvas(editing, demo);
        if (!routers.isEmpty())
            editing.setHighlightedBSSID(routers.first()->bssid());
        editing.rebuildHeatmapLayers();
        editing.layout();
        paintFirst(context, editing);
        context.grab(&editing, QStringLiteral("heatmapviews-ap-markers"));
        // On the heat map, markers close on screen share one marker with a count badge: the
        // survey's second access point placed by hand beside the first.
        const auto survey = BriskenHeatmapDemoSurvey::make();
        ORBriskenVisualizationView clustered;
        setUpCanvas(clustered, survey);
        if (survey.bssids.size() >= 2) {
            if (const auto first = survey.snapshot->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(survey.bssids[0], -96, 0)) {
                const QPointF beside = clustered.layoutPointFromPlanPoint(QPointF(first->x() + 0.4, first->y() + 0.2));
                survey.snapshot->setAPViewPositionForNetworkWithBSSID(clustered.planPointFromViewPoint(beside), survey.bssids[1]);
            }
        }
        if (!showBuiltKind(clustered, ORVisualizationTypeSignalLevel))
            qWarning("heatmapviews-ap-clusters: no heat map");
        context.grab(&clustered, QStringLiteral("heatmapviews-ap-clusters"));
    });
    registry.add(QStringLiteral("heatmapviews-speed-test-pin"), [](BriskenScreenshotContext& context) {
        const auto demo = BriskenHeatmapDemoSurvey::make();
        ORBriskenVisualizationView view;
        setUpCanvas(view, demo);
        view.zoomToAbsoluteScale(2.0);
        const QPointF at(520, 330);
        view.scrollPointToCentre(view.viewPointFromPlanPoint(at));
        view.setIsScanning(true, at);
        // The pin grows to its full height before the speed-test phase starts.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (const auto* pin = view.layers().find(QStringLiteral("scanMarker")); pin && pin->bounds.height() >= 44)
                loop.quit();
        });
        poll.start(20);
        loop.exec();
        view.setIsActiveScanning(true);
        context.grab(&view, QStringLiteral("heatmapviews-speed-test-pin"));
        view.setIsActiveScanning(false);
        view.setScanProgress(65);
        context.grab(&view, QStringLiteral("heatmapviews-measuring-pin"));
        view.setIsScanning(false);
    });
    registry.add(QStringLiteral("heatmapviews-measuring"), [](BriskenScreenshotContext& context) {
        const auto demo = BriskenHeatmapDemoSurvey::make();
        ORBriskenVisualizationView view;
        setUpCanvas(view, demo);
        // Detailed markers show each point's value; the user's own choice is put back after.
        const quint64 markers = view.scanMarkerType();
        view.setScanMarkerType(2);
        context.grab(&view, QStringLiteral("heatmapviews-measuring"));
        view.setScanMarkerType(markers);
    });
}
