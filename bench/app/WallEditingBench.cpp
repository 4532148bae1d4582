// Editing walls by hand on the 2,000-wall plan of the map-canvas benchmark, through the gesture
// controller, each step with its repaint of the whole 1920 x 1080 canvas: a 100-step drag of a
// wall end ending in the merge of its release, and pasting 200 walls. Then the bitmap of a drawn
// plan of 4000 x 3000 pixels with 1,000 elements. Targets: 16 ms per drag step, 200 ms per paste,
// 200 ms per bitmap.

#include "MapCanvasBenchSupport.h"
#include "mapcanvas/ORBriskenMapView.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace {

using namespace map_canvas_bench;

using MapCanvas = CanvasOf<ORBriskenMapView>;

void prepare(MapCanvas& canvas)
{
    canvas.view.setViewMode(ORBriskenMapView::ModeWalls);
    canvas.view.editor().setWallInstrument(BriskenWallEditor::InstrumentSelect);
}

// One iteration is the whole gesture (press, 100 drag steps, release); the counter is the mean of
// a step, the release included.
void BM_EndDragWithMergeOnRelease(benchmark::State& state)
{
    MapCanvas canvas(int(state.range(0)));
    prepare(canvas);
    auto& editor = canvas.view.editor();
    auto& gestures = canvas.view.gestures();
    const QPointF home = canvas.middleWall()->end()->location();
    double worstStep = 0, totalSteps = 0, firstStep = 0, releaseStep = 0;
    // The controller's share of a step, the rest being the repaint.
    double totalGesture = 0, firstGesture = 0, releaseGesture = 0;
    qint64 steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // An undo puts copies of the walls back: the wall is looked up again each time.
        editor.setCurrentEditedWall(canvas.middleWall());
        const QPointF start = editor.geometry.viewPointFromDataPoint(home);
        // The pointer comes to the end before the press, as a hand does.
        gestures.pointer({BriskenPointerGesture::Move, start, {}, 0});
        canvas.paint();
        state.ResumeTiming();
        gestures.pointer({BriskenPointerGesture::Press, start, {}, 1});
        for (int i = 1; i <= 100; ++i) {
            QElapsedTimer timer;
            timer.start();
            // Towards the neighbouring corner, so the release joins the end there.
            const QPointF target = editor.geometry.viewPointFromDataPoint(home + QPointF(kRoom * i / 100.0, 0.4 * std::sin(i / 10.0)));
            gestures.pointer({BriskenPointerGesture::Drag, target, {}, 1});
            const double gestureMs = timer.nsecsElapsed() / 1e6;
            canvas.paint();
            const double ms = timer.nsecsElapsed() / 1e6;
            totalGesture += gestureMs;
            if (i == 1)
                firstGesture = std::max(firstGesture, gestureMs);
            worstStep = std::max(worstStep, ms);
            if (i == 1)
                firstStep = std::max(firstStep, ms);
            totalSteps += ms;
            ++steps;
        }
        QElapsedTimer timer;
        timer.start();
        gestures.pointer({BriskenPointerGesture::Release, editor.geometry.viewPointFromDataPoint(home + QPointF(kRoom, 0)), {}, 1});
        releaseGesture = std::max(releaseGesture, timer.nsecsElapsed() / 1e6);
        canvas.paint();
        const double ms = timer.nsecsElapsed() / 1e6;
        worstStep = std::max(worstStep, ms);
        releaseStep = std::max(releaseStep, ms);
        totalSteps += ms;
        ++steps;
        state.PauseTiming();
        gestures.undo();
        // The undo remade every outline: that paint belongs to the undo, not the next drag.
        canvas.paint();
        state.ResumeTiming();
    }
    state.counters["mean_step_ms"] = steps > 0 ? totalSteps / double(steps) : 0;
    state.counters["worst_step_ms"] = worstStep;
    state.counters["first_step_ms"] = firstStep;
    state.counters["release_ms"] = releaseStep;
    state.counters["mean_gesture_ms"] = steps > 0 ? totalGesture / double(steps) : 0;
    state.counters["first_gesture_ms"] = firstGesture;
    state.counters["release_gesture_ms"] = releaseGesture;
}
BENCHMARK(BM_EndDragWithMergeOnRelease)->Arg(2000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Paste200Walls(benchmark::State& state)
{
    MapCanvas canvas(int(state.range(0)));
    prepare(canvas);
    const auto all = *canvas.zone->walls();
    QList<BriskenWallPtr> group;
    for (qsizetype i = all.size() / 3; group.size() < 200; ++i)
        group.append(all[i]);
    const QByteArray payload = BriskenWall::pasteboardDataForWalls(group);
    auto& gestures = canvas.view.gestures();
    const QPointF target = BriskenWall::boundingRectForWalls(all).center();
    for (auto _ : state) {
        const auto walls = BriskenWallClipboard::wallsFromPayload(payload);
        if (!walls || !gestures.addWallsCopy(*walls, target))
            state.SkipWithError("the paste was refused");
        canvas.paint();
        state.PauseTiming();
        gestures.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste200Walls)->Arg(2000)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_DrawnPlanImage(benchmark::State& state)
{
    BriskenPlanDrawing drawing;
    drawing.geometry.imageSize = QSizeF(4000, 3000);
    for (int i = 0; i < 1000; ++i) {
        BriskenDrawElement element;
        const double x = 40 + (i * 37) % 3900, y = 30 + (i * 53) % 2900;
        switch (i % 10) {
        case 0:
            element.shape = BriskenDrawElement::Text;
            element.basePoint = {x, y};
            element.text = QStringLiteral("Room %1").arg(i);
            element.width = 22;
            break;
        case 1:
        case 2:
            element.shape = BriskenDrawElement::Rectangle;
            element.basePoint = {x, y};
            element.size = QSizeF(60 + i % 200, 40 + i % 150);
            element.lineType = i % 4;
            break;
        default:
            element.basePoint = {x, y};
            element.secondPoint = {std::min(3990.0, x + 300), y + (i % 3) * 50};
            element.lineType = i % 4;
            break;
        }
        drawing.addElement(element);
    }
    for (auto _ : state) {
        const auto image = drawing.drawnPlanImage();
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DrawnPlanImage)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
