// The new-zone wizard with a large map: Create with an 8000 x 6000 PNG until the calibration
// step shows it (target 1 s), with the GUI thread's longest gap between two timer ticks meanwhile
// (target 200 ms: the file is decoded on a worker); then a calibration handle dragged across that
// map, each step painted (target 16 ms per step).
#include "mapcanvas/ORBriskenMapView.h"
#include "projects/BriskenNewZoneWizard.h"

#include "BriskenSurveyProjectData.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

constexpr double kReadyTargetMs = 1000.0;
constexpr double kStallTargetMs = 200.0;
constexpr double kDragTargetMs = 16.0;

// A scanned plan of 8000 x 6000 pixels: paper, walls, furniture and some scanner noise, so the
// file decodes at the cost of a real one.
const QString& largePlanPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = QDir(folder.path()).filePath(QStringLiteral("large-plan.png"));
        QImage plan(8000, 6000, QImage::Format_RGB32);
        plan.fill(QColor(0xFA, 0xFA, 0xF6));
        QPainter painter(&plan);
        QRandomGenerator random(42);
        painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 14));
        painter.drawRect(plan.rect().adjusted(200, 200, -200, -200));
        painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 6));
        for (int i = 0; i < 120; ++i) {
            const int x = 200 + int(random.bounded(7600)), y = 200 + int(random.bounded(5600));
            if (i % 2)
                painter.drawLine(x, y, x + int(random.bounded(1500)), y);
            else
                painter.drawLine(x, y, x, y + int(random.bounded(1200)));
        }
        painter.end();
        for (int i = 0; i < 400000; ++i)
            plan.setPixel(int(random.bounded(8000)), int(random.bounded(6000)), qRgb(0xD0, 0xD0, 0xD0));
        plan.save(file);
        return file;
    }();
    return path;
}

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Starts a zone from the large map and turns events until the calibration step shows it.
// Answers the time and the GUI thread's longest gap between 10 ms ticks meanwhile.
std::pair<double, double> createUntilCalibration(BriskenNewZoneWizard& wizard)
{
    bool ready = false;
    auto connection = QObject::connect(&wizard, &BriskenNewZoneWizard::mapReady, [&ready] { ready = true; });
    QElapsedTimer gap;
    double worstGap = 0.0;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        worstGap = std::max(worstGap, msSince(gap));
        gap.restart();
    });
    BriskenNewZoneRequest request;
    request.name = QStringLiteral("Ground floor");
    request.mapFilePath = largePlanPath();
    QElapsedTimer clock;
    clock.start();
    gap.start();
    ticks.start();
    wizard.startZone(request);
    while (!ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The step is shown once the canvas has painted it.
    wizard.mapView()->viewport()->repaint();
    const double elapsed = msSince(clock);
    ticks.stop();
    worstGap = std::max(worstGap, msSince(gap));
    QObject::disconnect(connection);
    return {elapsed, worstGap};
}

void BM_CreateLargeMapUntilCalibration(benchmark::State& state)
{
    largePlanPath();
    auto project = BriskenSurveyProjectData::create();
    BriskenNewZoneWizard wizard;
    wizard.setProject(project);
    wizard.resize(1200, 760);
    wizard.show();
    QCoreApplication::processEvents();
    double worstReady = 0.0, worstGap = 0.0, sum = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const auto [ready, gap] = createUntilCalibration(wizard);
        if (!wizard.zone() || wizard.step() != BriskenNewZoneWizard::StepCalibration) {
            state.SkipWithError("the large map did not reach the calibration step");
            break;
        }
        worstReady = std::max(worstReady, ready);
        worstGap = std::max(worstGap, gap);
        sum += ready;
        ++runs;
        state.PauseTiming();
        project->removeZone(wizard.zone());
        wizard.dropZone();
        state.ResumeTiming();
    }
    state.counters["ready_ms_mean"] = sum / std::max(runs, 1);
    state.counters["ready_ms_worst"] = worstReady;
    state.counters["ready_target_ms"] = kReadyTargetMs;
    state.counters["gui_gap_ms_worst"] = worstGap;
    state.counters["gui_gap_target_ms"] = kStallTargetMs;
}
BENCHMARK(BM_CreateLargeMapUntilCalibration)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void sendMouse(QWidget* target, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void BM_CalibrationHandleDragStep(benchmark::State& state)
{
    auto project = BriskenSurveyProjectData::create();
    BriskenNewZoneWizard wizard;
    wizard.setProject(project);
    wizard.resize(1200, 760);
    wizard.show();
    createUntilCalibration(wizard);
    ORBriskenMapView* map = wizard.mapView();
    QWidget* viewport = map->viewport();
    const auto toViewport = [&](const QPointF& plan) { return map->viewPointFromPlanPoint(plan) - map->scrollOffset(); };
    QPointF at = toViewport(map->calibration().linePoints().value(0));
    sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton);
    double worst = 0.0;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        at += QPointF(step % 40 < 20 ? 3 : -3, 1);
        sendMouse(viewport, QEvent::MouseMove, at, Qt::LeftButton);
        viewport->repaint();
        worst = std::max(worst, msSince(clock));
        ++step;
    }
    sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton);
    state.counters["step_ms_worst"] = worst;
    state.counters["step_target_ms"] = kDragTargetMs;
}
BENCHMARK(BM_CalibrationHandleDragStep)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
