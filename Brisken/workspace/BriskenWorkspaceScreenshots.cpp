#include "BriskenSurveyMainVisualizationView.h"
#include "BriskenWorkspaceCanvas.h"
#include "CWInterfaceWraper.h"
#include "wifi/BriskenReplayWiFiBackend.h"
#include "support/BriskenProjectsHost.h"
#include "support/BriskenScreenshotRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <chrono>

// The sidebars' own pictures (BriskenWorkspaceSidebarScreenshots.cpp).
void registerWorkspaceSidebarsScreenshots(BriskenScreenshotRegistry& registry);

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
    host->importProjectFromPath(path);
    // The import copies the file into the projects folder on a worker, then opens the copy.
    for (int i = 0; i < 600 && host->surveyMode() != 4; ++i)
        context.settle(50);
    context.settle(300);
    if (host->surveyMode() != 4 || !host->surveyMainView())
        return nullptr;
    return host->surveyMainView()->findChild<BriskenSurveyMainVisualizationView*>();
}

}

void registerWorkspaceMeasurementScreenshot(BriskenScreenshotRegistry& registry);
void registerWorkspacePopoverScreenshots(BriskenScreenshotRegistry& registry);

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
    registerWorkspacePopoverScreenshots(registry);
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
            workspace->setScanSamplesCount(1);
            for (const QPointF& at : route) {
                const quint64 before = snapshot->pointsCount();
                workspace->scanOnPoint(at);
                for (int i = 0; i < 1200 && (workspace->isScanning() || snapshot->pointsCount() == before); ++i) {
                    advanceWalkClock();
                    context.settle(25);
                }
            }
            // The next point with three samples: the first is taken, the second waits for the
            // scan spacing, which the picture holds still.
            workspace->setScanSamplesCount(3);
            advanceWalkClock();
            workspace->scanOnPoint(QPointF(552, 110));
            for (int i = 0; i < 1200 && workspace->visualizationView->scanProgress() < 25; ++i)
                context.settle(25);
            context.grab(context.app().mainWindowView(), QStringLiteral("workspace-measuring"));
            workspace->cancelScanning();
            for (int i = 0; i < 1200 && workspace->isScanning(); ++i)
                context.settle(25);
        }
        CWInterfaceWraper::setClockForTesting({});
        CWInterfaceWraper::setBackendFactory({});
        CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::nullopt);
        if (host)
            host->closeSurveyWithCompletionHandler([](bool) {});
        context.settle(100);
    });
}
