// What the person at the window feels: for each operation driven through the real main window,
// the longest time the GUI thread's event loop did not answer, how many stalls were over 50 ms
// and their total, beside the operation's own time. A precise timer of 2 ms records its lateness;
// the idle loop's figure is the floor (a busy shared machine is late by itself).
//
// Targets at the largest size: longest stall at most 100 ms, and no more than one stall over
// 50 ms per second of the operation's work.
//
// Counters: stall_max_ms, stalls_50 (count over 50 ms), stall_50_ms (their total), op_ms.
#include "ResponsivenessSupport.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QMouseEvent>

namespace {

using namespace responsiveness;

// ---------------------------------------------------------------- the operations

// ×1 / ×4 / ×16: 150, 600 and 2,400 points of 50 networks, from the card's double-click to the
// heat map on the canvas.
void BM_OpenSurveyFromCard(benchmark::State& state)
{
    Program* p = program(state);
    if (!p)
        return;
    Stalls stalls;
    for (auto _ : state)
        stalls = p->openSurvey(int(state.range(0)));
    report(state, stalls);
}
BENCHMARK(BM_OpenSurveyFromCard)->Arg(150)->Arg(600)->Arg(2400)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every kind of the header's list on the largest survey, each until its heat map shows.
void BM_HeatmapKindSwitch(benchmark::State& state)
{
    Program* p = program(state);
    if (!p || !largestOpen(*p))
        return state.SkipWithError("the survey did not open");
    QMenu* kinds = p->workspace()->popupHeaderVisualizations->menu();
    Stalls worst;
    int switched = 0;
    for (auto _ : state) {
        for (QAction* item : kinds->actions()) {
            if (item->data().toInt() <= 0 || !item->isEnabled() || !item->isVisible() || item->isChecked())
                continue;
            int prepared = 0;
            const auto connection = QObject::connect(p->canvas(), &ORBriskenVisualizationView::heatmapPrepared, p->canvas(),
                                                     [&prepared] { ++prepared; });
            const Stalls stalls = measure([&] { item->trigger(); }, [&] { return prepared > 0; }, 60000);
            QObject::disconnect(connection);
            ++switched;
            worst.finished = stalls.finished;
            worst.longestCpuMs = std::max(worst.longestCpuMs, stalls.longestCpuMs);
            worst.longestMs = std::max(worst.longestMs, stalls.longestMs);
            worst.over50 += stalls.over50;
            worst.over50TotalMs += stalls.over50TotalMs;
            worst.opMs += stalls.opMs;
            if (!stalls.finished || switched >= 6)
                break;
        }
    }
    report(state, worst);
    state.counters["kinds"] = switched;
    // Back to the signal, as the other operations expect.
    for (QAction* item : kinds->actions())
        if (item->data().toInt() == 0 && item->isEnabled()) {
            int prepared = 0;
            const auto connection = QObject::connect(p->canvas(), &ORBriskenVisualizationView::heatmapPrepared, p->canvas(),
                                                     [&prepared] { ++prepared; });
            measure([&] { item->trigger(); }, [&] { return prepared > 0; }, 60000);
            QObject::disconnect(connection);
        }
}
BENCHMARK(BM_HeatmapKindSwitch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The toolbar's Build heat map on the largest survey.
void BM_BuildHeatmap(benchmark::State& state)
{
    Program* p = program(state);
    if (!p || !largestOpen(*p))
        return state.SkipWithError("the survey did not open");
    Stalls stalls;
    for (auto _ : state) {
        int prepared = 0;
        const auto connection = QObject::connect(p->canvas(), &ORBriskenVisualizationView::heatmapPrepared, p->canvas(),
                                                 [&prepared] { ++prepared; });
        stalls = measure([&] { p->app->window()->buttonToolbarBuildHeatmap->click(); }, [&] { return prepared > 0; }, 60000);
        QObject::disconnect(connection);
    }
    report(state, stalls);
}
BENCHMARK(BM_BuildHeatmap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A measuring click on the largest survey: the scan, the point merged and stored, the
// triangulation and the redraw, until the point is in the snapshot and the measurement ended.
void BM_MeasuringClick(benchmark::State& state)
{
    Program* p = program(state);
    if (!p || !largestOpen(*p))
        return state.SkipWithError("the survey did not open");
    BriskenSurveyMainVisualizationView* workspace = p->workspace();
    workspace->setScanSamplesCount(1);
    const auto snapshot = workspace->activeSnapshot();
    Stalls stalls;
    for (auto _ : state) {
        const quint64 before = snapshot->pointsCount();
        stalls = measure([&] { workspace->scanOnPoint(QPointF(331, 457)); },
                         [&] { return snapshot->pointsCount() != before && !workspace->isScanning(); }, 60000);
    }
    report(state, stalls);
}
BENCHMARK(BM_MeasuringClick)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// File > Save of the largest survey, until the save reports.
void BM_SaveLargest(benchmark::State& state)
{
    Program* p = program(state);
    if (!p || !largestOpen(*p))
        return state.SkipWithError("the survey did not open");
    Stalls stalls;
    for (auto _ : state) {
        p->life->setIsSurveyHasChanges(true);
        bool saved = false;
        const auto connection = QObject::connect(p->life, &BriskenProjectLifeCycle::saveFinished, p->life, [&saved](bool) { saved = true; });
        stalls = measure([&] { p->app->window()->menuItemFileSave->trigger(); }, [&] { return saved; }, 60000);
        QObject::disconnect(connection);
    }
    report(state, stalls);
}
BENCHMARK(BM_SaveLargest)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
