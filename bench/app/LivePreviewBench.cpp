// The live coverage preview while a marker is dragged: three office levels with ten planned
// access points (4, 3, 3) and about 1,000 walls on the plan (and 1,000 on every level), the
// middle level's first access point dragged 60 steps of 20 cm at one step per 16 ms frame, each
// step asking for a new preview as the workspace does. Reported:
// - cancel_ms: from a step's request until the calculation it overtook has stopped and the new
//   one runs (mean and worst over the drag), target 50 ms;
// - ready_ms: from the last step until the newest outlines are on the radios and the canvas was
//   told to redraw, target 200 ms;
// - request_ms: the GUI thread's own time per request (the plan signature and the radio copies),
//   worst over the drag.
// Then a wall edit: the plan is copied again and the engine's context built anew before the
// outlines of every access point in reach are calculated; copy_ms is the GUI thread's share.
#include "../../tests/workspace/PreviewTestSupport.h"
#include "workspace/BriskenLivePreview.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr double kCancelTargetMs = 50.0;
constexpr double kReadyTargetMs = 200.0;
constexpr int kSteps = 60;
constexpr int kFrameMs = 16;

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_PreviewDrag(benchmark::State& state)
{
    const int wallsPerLevel = int(state.range(0));
    previewtest::Building office({4, 3, 3}, wallsPerLevel, 60.0, 40.0);
    const auto plan = office.plans[1];
    const auto radio = plan->routers().first();
    const auto materials = bridgetest::materials();
    const auto models = bridgetest::models();
    int ready = 0;
    BriskenLivePreview preview({{}, {}, [&] { ++ready; }});
    const auto editing = previewtest::editingState(plan, materials, models);

    // The first preview builds the engine's context of the plan; a drag starts from there.
    preview.updatePreviewHeatmap(editing);
    while (!preview.isIdle())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    double cancelSum = 0.0, cancelWorst = 0.0, readySum = 0.0, readyWorst = 0.0, requestWorst = 0.0;
    int cancels = 0, drags = 0;
    for (auto _ : state) {
        const QPointF home = radio->position();
        QElapsedTimer clock;
        for (int step = 0; step < kSteps; ++step) {
            const bool wasRunning = preview.runner().runningGeneration() != 0;
            previewtest::moveRadio(radio, home + QPointF(0.2 * (step + 1), 0.0));
            clock.start();
            preview.updatePreviewHeatmap(editing);
            requestWorst = std::max(requestWorst, msSince(clock));
            const quint64 asked = preview.runner().currentGeneration();
            // The overtaken calculation has stopped once the worker took up the new one.
            while (preview.runner().runningGeneration() != asked && !preview.runner().isIdle())
                std::this_thread::yield();
            if (wasRunning) {
                const double ms = msSince(clock);
                cancelSum += ms;
                cancelWorst = std::max(cancelWorst, ms);
                ++cancels;
            }
            while (msSince(clock) < kFrameMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        const int readyBefore = ready;
        clock.start();
        while (!preview.isIdle() || ready == readyBefore)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double ms = msSince(clock);
        readySum += ms;
        readyWorst = std::max(readyWorst, ms);
        ++drags;
        radio->setPosition(home);
    }
    state.counters["cancel_ms"] = cancels ? cancelSum / cancels : 0.0;
    state.counters["cancel_worst_ms"] = cancelWorst;
    state.counters["cancels"] = cancels;
    state.counters["ready_ms"] = readySum / std::max(1, drags);
    state.counters["ready_worst_ms"] = readyWorst;
    state.counters["request_worst_ms"] = requestWorst;
    state.counters["cancel_target_ms"] = kCancelTargetMs;
    state.counters["ready_target_ms"] = kReadyTargetMs;
}
// Walls per level: about 1,000 on the plan, then 1,000 on every level.
BENCHMARK(BM_PreviewDrag)->Arg(334)->Arg(1000)->ArgName("walls_per_level")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PreviewAfterWallEdit(benchmark::State& state)
{
    const int wallsPerLevel = int(state.range(0));
    previewtest::Building office({4, 3, 3}, wallsPerLevel, 60.0, 40.0);
    int ready = 0;
    BriskenLivePreview preview({{}, {}, [&] { ++ready; }});
    const auto editing = previewtest::editingState(office.plans[1], bridgetest::materials(), bridgetest::models());
    const auto wall = office.zones[1]->walls()->at(10);
    double copyWorst = 0.0;
    int step = 0;
    for (auto _ : state) {
        wall->end()->setLocation(wall->end()->location() + QPointF(step++ % 2 ? -0.1 : 0.1, 0.0));
        // A new plan gives every radio's outlines anew, as the canvas's rebuild after a wall edit does.
        for (const auto& plan : office.plans)
            plan->resetCalculatedData();
        const int readyBefore = ready;
        QElapsedTimer clock;
        clock.start();
        preview.updatePreviewHeatmap(editing);
        copyWorst = std::max(copyWorst, msSince(clock));
        while (!preview.isIdle() || ready == readyBefore)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    state.counters["copy_worst_ms"] = copyWorst;
    state.counters["plan_copies"] = preview.planCopiesMade();
}
BENCHMARK(BM_PreviewAfterWallEdit)->Arg(334)->Arg(1000)->ArgName("walls_per_level")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}
