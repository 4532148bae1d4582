#include "workspace/BriskenShapeInstruments.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "heatmapviews/ORShapeEditor.h"
#include "model/BriskenFloorOverlap.h"
#include "values/WSPath.h"
#include "CWInterfaceWraper.h"
#include "wifi/BriskenReplayWiFiBackend.h"
#include "support/BriskenProjectsHost.h"
#include "BriskenScreenshotRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>

#include <atomic>
#include <chrono>

// The sidebars' own pictures (BriskenWorkspaceSidebarScreenshots.cpp).
void registerWorkspaceSidebarsScreenshots(BriskenScreenshotRegistry& registry);
// A zone's menu in the outline (BriskenZoneMenuScreenshots.cpp).
void registerZoneMenuScreenshots(BriskenScreenshotRegistry& registry);
// Levels being aligned (BriskenLevelAlignmentScreenshots.cpp).
void registerLevelAlignmentScreenshots(BriskenScreenshotRegistry& registry);
// The hint bar and the footer's menus (BriskenWorkspaceMenusScreenshots.cpp).
void registerWorkspaceMenusScreenshots(BriskenScreenshotRegistry& registry);

namespace {

// The demonstration survey the build writes beside the program (BRISKEN_DEMO_SURVEY names
// another).
QString demoSurveyPath()
{
    const QString chosen = qEnvironmentVariable("BRISKEN_DEMO_SURVEY");
    if (!chosen.isEmpty())
        return chosen;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../demo/Harbour Works office.brisku"));
}

// The walk through the demonstration office: beside the program in an installation, in the
// source tree in a build (BRISKEN_DEMO_WALK names another).
QString demoWalkPath()
{
    const QString chosen = qEnvironmentVariable("BRISKEN_DEMO_WALK");
    if (!chosen.isEmpty())
        return chosen;
    const QDir program(QCoreApplication::applicationDirPath());
    for (const char* relative : {"../share/brisken/wifi/office-walk.json", "../../resources/wifi/office-walk.json"}) {
        const QString path = program.filePath(QLatin1String(relative));
        if (QFileInfo(path).isFile())
            return QFileInfo(path).canonicalFilePath();
    }
    return QString();
}

// The pacing clock of the scans, which the picture moves on by hand (seconds).
std::atomic<long long> walkClock { 2'000'000'000 };

void advanceWalkClock()
{
    walkClock += 20;
}

BriskenSurveyMainVisualizationView* openWorkspace(BriskenScreenshotContext& context)
{
    BriskenScreenshotProgram& app = context.app();
    BriskenProjectsHost* host = app.projectsHost();
    const QString path = demoSurveyPath();
    if (!host || !app.mainWindowView() || !QFileInfo(path).isFile()) {
        qWarning("registerWorkspaceScreenshots: no demonstration survey at %s", qPrintable(path));
        return nullptr;
    }
    app.setCurrentMode(1);
    context.settle(200);
    auto* workspace = host->surveyMainView() ? host->surveyMainView()->findChild<BriskenSurveyMainVisualizationView*>() : nullptr;
    if (!workspace)
        return nullptr;
    // A project an earlier picture left open (one its close was refused for) stays in the
    // workspace until the import's copy replaces it: the copy is the one shown.
    const auto shownBefore = workspace->projectData();
    host->importProjectFromPath(path);
    // The import copies the file into the projects folder on a worker, then opens the copy.
    if (!context.settleUntil([&] { return host->surveyMode() == 4 && workspace->projectData() && workspace->projectData() != shownBefore; },
                             30000)) {
        qWarning("registerWorkspaceScreenshots: the demonstration survey did not open");
        return nullptr;
    }
    context.settle(300);
    return workspace;
}

}

void registerWorkspaceMeasurementScreenshot(BriskenScreenshotRegistry& registry);
void registerShapeEditingScreenshots(BriskenScreenshotRegistry& registry);
void registerWorkspacePopoverScreenshots(BriskenScreenshotRegistry& registry);
void registerPlanningControlsScreenshots(BriskenScreenshotRegistry& registry);

// The workspace with the demonstration office open, as File > Import Project… opens it.
void registerWorkspaceScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("workspace-demo-survey"), [](BriskenScreenshotContext& context) {
        if (openWorkspace(context))
            context.grab(context.app().mainWindowView(), QStringLiteral("workspace-demo-survey"));
        // Later pictures start from the project list again.
        if (BriskenProjectsHost* host = context.app().projectsHost())
            host->closeSurveyWithCompletionHandler([](bool) {});
        context.settle(100);
    });
    registerWorkspaceMeasurementScreenshot(registry);
    registerWorkspaceSidebarsScreenshots(registry);
    registerZoneMenuScreenshots(registry);
    registerLevelAlignmentScreenshots(registry);
    registerShapeEditingScreenshots(registry);
    registerWorkspaceMenusScreenshots(registry);
    registerWorkspacePopoverScreenshots(registry);
    registerPlanningControlsScreenshots(registry);
}

// The workspace mid-measurement: a few points of the walk stored, the next one being measured.
void registerWorkspaceMeasurementScreenshot(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("workspace-measuring"), [](BriskenScreenshotContext& context) {
        const QString walk = demoWalkPath();
        if (walk.isEmpty()) {
            qWarning("registerWorkspaceScreenshots: no walk recording");
            return;
        }
        CWInterfaceWraper::setBackendFactory([walk](const std::optional<QString>&) -> std::unique_ptr<BriskenWiFiBackend> {
            return BriskenReplayWiFiBackend::fromFile(walk);
        });
        CWInterfaceWraper::setClockForTesting([] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(walkClock.load()));
        });
        CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::nullopt);
        BriskenSurveyMainVisualizationView* workspace = openWorkspace(context);
        BriskenProjectsHost* host = context.app().projectsHost();
        const auto snapshot = workspace ? workspace->activeSnapshot() : nullptr;
        if (snapshot) {
            // Along the corridor and into the meeting room, 40 map pixels a metre.
            const QList<QPointF> route {{80, 340}, {240, 340}, {400, 340}, {552, 340}, {552, 200}};
            workspace->document().setScanSamplesCount(1);
            for (const QPointF& at : route) {
                const quint64 before = snapshot->pointsCount();
                workspace->scanOnPoint(at);
                for (int i = 0; i < 1200 && (workspace->document().isMeasuring() || snapshot->pointsCount() == before); ++i) {
                    advanceWalkClock();
                    context.settle(25);
                }
            }
            // The next point with three samples: the first is taken, the second waits for the
            // scan spacing, which the picture holds still.
            workspace->document().setScanSamplesCount(3);
            advanceWalkClock();
            workspace->scanOnPoint(QPointF(552, 110));
            for (int i = 0; i < 1200 && workspace->visualizationView->scanProgress() < 25; ++i)
                context.settle(25);
            context.grab(context.app().mainWindowView(), QStringLiteral("workspace-measuring"));
            workspace->document().cancelMeasuring();
            for (int i = 0; i < 1200 && workspace->document().isMeasuring(); ++i)
                context.settle(25);
            // The walk was for the picture only: the copy closes without asking to save it, so
            // the next picture's import is not held behind an unanswered question.
            workspace->document().setIsSurveyHasChanges(false);
        }
        CWInterfaceWraper::setClockForTesting({});
        CWInterfaceWraper::setBackendFactory({});
        CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::nullopt);
        if (host)
            host->closeSurveyWithCompletionHandler([](bool) {});
        context.settle(100);
    });
}

namespace {

WSPathPtr screenshotPolygon(const QSizeF& zone, std::initializer_list<QPointF> shares)
{
    std::vector<WSPointPtr> points;
    for (const QPointF& share : shares)
        points.push_back(WSPoint::pointWithXY(share.x() * zone.width(), share.y() * zone.height()));
    auto path = WSPath::pathWithPoints(points);
    path->closePath();
    return path;
}

} // namespace

// The heat-map area being edited (its outline dashed in two colours, one shape selected and the
// pointer over an edge), and the cut-outs of a floor slab under "Overlap Cutout".
void registerShapeEditingScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("workspace-shape-editing"), [](BriskenScreenshotContext& context) {
        BriskenSurveyMainVisualizationView* workspace = openWorkspace(context);
        const auto zone = workspace ? workspace->activeZone() : nullptr;
        if (zone && zone->size().width() > 0) {
            const QSizeF size = zone->size();
            auto* canvas = workspace->visualizationView;
            ORShapeEditor& editor = canvas->shapeEditor();
            const auto keptCrop = zone->cropPaths();
            zone->setCropPaths(QList<WSPathPtr> {
                screenshotPolygon(size, { { 0.06, 0.1 }, { 0.62, 0.1 }, { 0.62, 0.45 }, { 0.4, 0.6 }, { 0.06, 0.6 } }),
                screenshotPolygon(size, { { 0.7, 0.15 }, { 0.94, 0.15 }, { 0.94, 0.85 }, { 0.7, 0.85 } }) });
            BriskenShapeInstruments& shapes = *workspace->shapeInstruments;
            // The shapes bar shows the list being edited: the picture waits for that editing to
            // be on, and the next starts once this one has ended.
            auto editing = [&](ORShapeEditor::Target target) {
                return shapes.isShapeEditing() && editor.editedTarget() == target && !shapes.header()->isHidden();
            };
            shapes.beginCropPathEditing();
            if (!context.settleUntil([&] { return editing(ORShapeEditor::Target::CropPaths); }))
                qWarning("registerShapeEditingScreenshots: heat-map area editing did not start");
            editor.setActiveShape(zone->cropPaths()->first());
            const QPointF a = editor.viewPointFromDataPoint({ 0.94 * size.width(), 0.4 * size.height() });
            QMouseEvent hover(QEvent::MouseMove, a - canvas->scrollOffset(), canvas->viewport()->mapToGlobal(a - canvas->scrollOffset()),
                              Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(canvas->viewport(), &hover);
            context.settle(100);
            context.grab(context.app().mainWindowView(), QStringLiteral("workspace-crop-editing"));
            shapes.onButtonShapeInstrumentCancel();
            context.settleUntil([&] { return !shapes.isShapeEditing(); });
            zone->setCropPaths(keptCrop);

            const auto keptFloor = zone->floor();
            zone->setFloor(BriskenFloorOverlap::create());
            zone->floor()->setCutouts(QList<WSPathPtr> {
                screenshotPolygon(size, { { 0.1, 0.2 }, { 0.22, 0.2 }, { 0.22, 0.5 }, { 0.1, 0.5 } }),
                screenshotPolygon(size, { { 0.18, 0.4 }, { 0.34, 0.4 }, { 0.34, 0.7 }, { 0.18, 0.7 } }),
                screenshotPolygon(size, { { 0.6, 0.3 }, { 0.8, 0.25 }, { 0.85, 0.6 }, { 0.65, 0.7 } }) });
            canvas->setShowFloorCutouts(true);
            shapes.editCutoutForFloor();
            if (!context.settleUntil([&] { return editing(ORShapeEditor::Target::FloorCutouts); }))
                qWarning("registerShapeEditingScreenshots: cut-out editing did not start");
            editor.setActiveShape(zone->floor()->cutouts()->at(2));
            canvas->viewport()->update();
            context.settle(100);
            context.grab(context.app().mainWindowView(), QStringLiteral("workspace-cutout-editing"));
            shapes.onButtonShapeInstrumentCancel();
            canvas->setShowFloorCutouts(false);
            zone->setFloor(keptFloor);
            workspace->document().setIsSurveyHasChanges(false);
        }
        if (BriskenProjectsHost* host = context.app().projectsHost())
            host->closeSurveyWithCompletionHandler([](bool) {});
        context.settle(100);
    });
}
