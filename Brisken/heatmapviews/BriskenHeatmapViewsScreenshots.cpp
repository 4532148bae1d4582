#include "BriskenHeatmapDemoSurvey.h"
#include "ORBriskenVisualizationView.h"

#include "heatmap/ORBriskenHeatMapMaker.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "report/ORAdvancedExportTroubleSettings.h"
#include "report/ORAdvancedExportVisualizationSettings.h"
#include "support/BriskenScreenshotRegistry.h"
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
        context.grab(&view, QStringLiteral("heatmapviews-planning-preview"));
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
