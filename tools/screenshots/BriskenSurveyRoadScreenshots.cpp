// The survey road as pictures: from the survey start screen through a new project, the zone sheet
// with the office plan, calibration, measuring along the walk recording, the heat map, the saved
// project's card and the project opened again from it. The export folder's pictures go on from
// there (the report wizard and the report's first page).
#include "shell/AppDelegate.h"
#include "shell/BriskenMainWindow.h"

#include "CWInterfaceWraper.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "mapcanvas/ORBriskenMapView.h"
#include "projects/BriskenNewZoneWizard.h"
#include "projects/BriskenProjectLifeCycle.h"
#include "projects/ORBriskenAreaCreationWindow.h"
#include "projects/OREmptyProjectMainView.h"
#include "controls/ORNameSheets.h"
#include "controls/ORButton.h"
#include "BriskenScreenshotRegistry.h"
#include "wifi/BriskenReplayWiFiBackend.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

#include <atomic>
#include <functional>

namespace {

// The office plan and the walk the build and the installation ship (BRISKEN_DEMO_PLAN and
// BRISKEN_DEMO_WALK name others).
QString roadFile(const char* variable, std::initializer_list<const char*> candidates)
{
    const QString chosen = qEnvironmentVariable(variable);
    if (!chosen.isEmpty())
        return chosen;
    const QDir program(QCoreApplication::applicationDirPath());
    for (const char* relative : candidates) {
        const QString path = program.filePath(QLatin1String(relative));
        if (QFileInfo(path).isFile())
            return QFileInfo(path).canonicalFilePath();
    }
    return QString();
}

// The scans' pacing clock, moved on by hand so that a point takes no ten seconds (seconds).
std::atomic<long long> roadClock { 2'100'000'000 };

// Turns the event loop until `done` holds, moving the pacing clock on meanwhile; false when it
// did not come within a few minutes.
bool roadWaitFor(BriskenScreenshotContext& context, const std::function<bool()>& done)
{
    for (int i = 0; i < 4800; ++i) {
        if (done())
            return true;
        roadClock += 20;
        context.settle(25);
    }
    return done();
}

void roadPressReturn(QLineEdit* field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &release);
}

// Walks the whole road once and writes its seven pictures; a later step of the road finds them
// written.
void walkSurveyRoad(BriskenScreenshotContext& context)
{
    static bool walked = false;
    if (walked)
        return;
    walked = true;
    auto& app = dynamic_cast<AppDelegate&>(context.app());
    auto* life = dynamic_cast<BriskenProjectLifeCycle*>(app.projects());
    BriskenMainWindow* window = app.window();
    const QString plan = roadFile("BRISKEN_DEMO_PLAN", {"../demo/office-plan.png"});
    const QString walk = roadFile("BRISKEN_DEMO_WALK", {"../share/brisken/wifi/office-walk.json", "../../resources/wifi/office-walk.json"});
    if (!life || !window || plan.isEmpty() || walk.isEmpty()) {
        qWarning("survey road pictures: no office plan or walk recording beside the program");
        return;
    }
    CWInterfaceWraper::setBackendFactory([walk](const std::optional<QString>&) -> std::unique_ptr<BriskenWiFiBackend> {
        return BriskenReplayWiFiBackend::fromFile(walk);
    });
    CWInterfaceWraper::setClockForTesting([] { return std::chrono::system_clock::time_point(std::chrono::seconds(roadClock.load())); });
    CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::nullopt);
    auto finish = qScopeGuard([] {
        CWInterfaceWraper::setClockForTesting({});
        CWInterfaceWraper::setBackendFactory({});
        CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(std::nullopt);
    });

    // 01: the survey start screen and File > New's sheet, the name typed.
    app.setCurrentMode(1);
    context.settle(200);
    window->menuItemFileNew->trigger();
    if (!roadWaitFor(context, [&] { return life->nameSheet() && life->nameSheet()->isVisible(); }))
        return;
    ORNameDescriptionWindow* nameSheet = life->nameSheet();
    nameSheet->textFieldName()->setText(QStringLiteral("Harbour Works walk"));
    context.settle(150);
    // The sheet is a window of its own over the start screen.
    context.grab(nameSheet, QStringLiteral("survey-road-01-start"));
    nameSheet->buttonApply()->click();
    if (!roadWaitFor(context, [&] { return life->currentProject() && life->emptyProjectView()->isVisible(); }))
        return;

    // 02: the zone sheet, the plan to come from a file.
    life->emptyProjectView()->addZoneView()->actionButton()->click();
    ORBriskenAreaCreationWindow* zoneSheet = nullptr;
    if (!roadWaitFor(context, [&] {
            zoneSheet = window->findChild<ORBriskenAreaCreationWindow*>();
            return zoneSheet && zoneSheet->isVisible();
        }))
        return;
    zoneSheet->textFieldName()->setText(QStringLiteral("Office"));
    zoneSheet->chooseFile = [plan] { return plan; };
    zoneSheet->buttonLoadFromFile()->click();
    context.settle(150);
    context.grab(zoneSheet, QStringLiteral("survey-road-02-zone-sheet"));
    zoneSheet->buttonCreate()->click();

    // 03: calibration, the default line's true length typed (the plan has 40 pixels a metre).
    BriskenNewZoneWizard* wizard = life->wizard();
    if (!roadWaitFor(context, [&] {
            return wizard->step() == BriskenNewZoneWizard::StepCalibration && wizard->isVisible()
                && wizard->buttonCalibrationContinue()->isEnabled();
        }))
        return;
    const auto line = wizard->mapView()->calibration().linePoints();
    if (line.size() == 2) {
        wizard->textFieldCalibrationValue()->setText(QString::number(QLineF(line[0], line[1]).length() / 40.0, 'f', 2));
        roadPressReturn(wizard->textFieldCalibrationValue());
    }
    context.settle(200);
    context.grab(window, QStringLiteral("survey-road-03-calibration"));
    wizard->buttonCalibrationContinue()->click();
    context.settle(100);
    wizard->buttonStartScan()->click();
    if (!roadWaitFor(context, [&] { return life->surveyMode() == BriskenProjectLifeCycle::ModeWorkspace && life->workspace(); }))
        return;

    // 04: measuring along the corridor and through the rooms, the next point under way.
    BriskenSurveyMainVisualizationView* workspace = life->workspace();
    const auto snapshot = workspace->activeSnapshot();
    if (!snapshot)
        return;
    workspace->document().setScanSamplesCount(1);
    const QList<QPointF> route {{80, 340}, {240, 340}, {400, 340}, {552, 340}, {552, 140}, {700, 340}, {860, 340},
                                {1032, 340}, {1032, 140}, {1060, 500}, {1060, 640}, {860, 580}, {600, 580},
                                {400, 580}, {400, 680}, {160, 680}};
    for (const QPointF& at : route) {
        const quint64 before = snapshot->pointsCount();
        workspace->scanOnPoint(at);
        roadWaitFor(context, [&] { return !workspace->document().isMeasuring() && snapshot->pointsCount() != before; });
    }
    workspace->document().setScanSamplesCount(3);
    workspace->scanOnPoint(QPointF(240, 580));
    roadWaitFor(context, [&] { return workspace->visualizationView->scanProgress() >= 25; });
    context.grab(window, QStringLiteral("survey-road-04-measuring"));
    workspace->document().cancelMeasuring();
    roadWaitFor(context, [&] { return !workspace->document().isMeasuring(); });
    workspace->document().setScanSamplesCount(1);

    // 05: Build heat map from the toolbar.
    bool prepared = false;
    const QMetaObject::Connection preparing = QObject::connect(workspace->visualizationView, &ORBriskenVisualizationView::heatmapPrepared,
                                                               workspace, [&prepared] { prepared = true; });
    window->buttonToolbarBuildHeatmap->click();
    roadWaitFor(context, [&] { return prepared; });
    QObject::disconnect(preparing);
    context.settle(300);
    context.grab(window, QStringLiteral("survey-road-05-heatmap"));

    // 06: saved, closed, and its card on the start screen.
    bool saved = false;
    const QMetaObject::Connection saving = QObject::connect(life, &BriskenProjectLifeCycle::saveFinished, workspace, [&saved](bool) { saved = true; });
    window->menuItemFileSave->trigger();
    const bool written = roadWaitFor(context, [&] { return saved; });
    QObject::disconnect(saving);
    if (!written)
        return;
    const QString path = life->currentProject()->projectPath();
    window->buttonToolbarEndSurvey->click();
    roadWaitFor(context, [&] { return life->surveyMode() == BriskenProjectLifeCycle::ModeStart; });
    context.settle(400);
    context.grab(window, QStringLiteral("survey-road-06-saved-card"));

    // 07: opened again from its card: the same points, measured.
    life->openProjectAtPath(path);
    // An opened project shows its heat maps.
    roadWaitFor(context, [&] {
        const auto mode = life->surveyMode();
        return (mode == BriskenProjectLifeCycle::ModeWorkspace || mode == BriskenProjectLifeCycle::ModeHeatMaps)
            && life->workspace() && life->workspace()->activeSnapshot();
    });
    roadWaitFor(context, [&] {
        auto* canvas = life->workspace()->visualizationView;
        const auto maker = canvas->heatmapMaker();
        return maker && maker->surveySnapshot() == life->workspace()->activeSnapshot();
    });
    context.settle(400);
    context.grab(window, QStringLiteral("survey-road-07-reopened"));
    life->closeSurveyWithCompletionHandler([](bool) {});
    context.settle(100);
}

}

void registerSurveyRoadScreenshots(BriskenScreenshotRegistry& registry)
{
    for (const char* name : {"survey-road-01-start", "survey-road-02-zone-sheet", "survey-road-03-calibration",
                             "survey-road-04-measuring", "survey-road-05-heatmap", "survey-road-06-saved-card",
                             "survey-road-07-reopened"})
        registry.add(QLatin1String(name), [](BriskenScreenshotContext& context) { walkSurveyRoad(context); });
}
