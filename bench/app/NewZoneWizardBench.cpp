// The new-zone wizard with a large map: Create with an 8000 x 6000 PNG until the calibration
// step shows it (target 1 s), with the GUI thread's longest gap between two timer ticks meanwhile
// (target 200 ms: the file is decoded on a worker); then a calibration handle dragged across that
// map, each step painted (target 16 ms per step).
//
// Beside the time to the calibration step its floor, measured in the same run: libpng inflating
// and unfiltering every row of the same file and doing nothing with them, which any decoding of it
// must spend before a map can be shown.
#include "../common/BenchClocks.h"

#include "mapcanvas/ORBriskenMapView.h"
#include "projects/BriskenNewZoneWizard.h"

#include "BriskenSurveyProjectData.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <vector>

#include <png.h>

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

struct PlanBytes {
    const QByteArray* bytes = nullptr;
    qsizetype at = 0;
};

void readPlanBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<PlanBytes*>(png_get_io_ptr(png));
    std::memcpy(out, source->bytes->constData() + source->at, count);
    source->at += qsizetype(count);
}

// The floor: every row of the file as libpng inflates and unfilters it, in its own pixel format,
// with the same checksums checked as the wizard's decoding checks. The file is the benchmark's
// own and whole, so libpng's default handling of errors (which ends the program) never runs.
void readEveryPlanRow(const QByteArray& file)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    PlanBytes source {&file, 0};
    png_set_read_fn(png, &source, readPlanBytes);
    png_read_info(png, info);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y)
        png_read_row(png, row.data(), nullptr);
    benchmark::DoNotOptimize(row.data());
    png_destroy_read_struct(&png, &info, nullptr);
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
    // Sleeps between events as the program's own loop does, rather than spinning a core the
    // decoding could use.
    while (!ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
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
    QFile planFile(largePlanPath());
    if (!planFile.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the large map could not be read back");
        return;
    }
    const QByteArray plan = planFile.readAll();
    bench_clocks::Clocks floor;
    for (int i = 0; i < 3; ++i)
        floor.keepBest(bench_clocks::timed([&] { readEveryPlanRow(plan); }));
    auto project = BriskenSurveyProjectData::create();
    BriskenNewZoneWizard wizard;
    wizard.setProject(project);
    wizard.resize(1200, 760);
    wizard.show();
    QCoreApplication::processEvents();
    double worstReady = 0.0, worstGap = 0.0, sum = 0.0;
    bench_clocks::Clocks best;
    int runs = 0;
    for (auto _ : state) {
        std::pair<double, double> timings;
        best.keepBest(bench_clocks::timed([&] { timings = createUntilCalibration(wizard); }));
        const auto [ready, gap] = timings;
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
    bench_clocks::reportAgainstFloor(state, best, floor);
}
BENCHMARK(BM_CreateLargeMapUntilCalibration)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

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
