// Shape editing on the heat-map canvas: one step of a vertex drag among 50 crop shapes of 200
// vertices each (10,000 vertices) on a 40 m x 30 m plan, the canvas 1920 x 1080 at the zoom that
// shows the whole plan. A step is the pointer move delivered to the canvas (hit state, snapping
// on both axes against every vertex, the model updated) and a paint of the whole canvas.
// Target: 16 ms per step.

#include "heatmapviews/ORBriskenVisualizationView.h"
#include "heatmapviews/ORShapeEditor.h"
#include "model/BriskenSurveyZone.h"
#include "platform/BriskenMapImage.h"
#include "values/WSPath.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

void sendShapeBenchMouse(ORBriskenVisualizationView& view, QEvent::Type type, QPointF at, Qt::MouseButton button,
                         Qt::MouseButtons buttons)
{
    const QPointF local = at - view.scrollOffset();
    QMouseEvent event(type, local, view.viewport()->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
}

void BM_VertexDragStepAmong50ShapesOf200Vertices(benchmark::State& state)
{
    auto zone = BriskenSurveyZone::create();
    QImage map(4000, 3000, QImage::Format_ARGB32_Premultiplied);
    map.fill(Qt::white);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
    zone->setScale(1.0);
    // Ten by five rings of 1.6 m radius, 200 vertices each.
    QList<WSPathPtr> shapes;
    for (int s = 0; s < 50; ++s) {
        const QPointF centre(2.5 + (s % 10) * 3.9, 3 + (s / 10) * 6.0);
        std::vector<WSPointPtr> points;
        for (int i = 0; i < 200; ++i) {
            const double a = 2 * M_PI * i / 200;
            points.push_back(WSPoint::pointWithXY(centre.x() + 1.6 * std::cos(a), centre.y() + 1.6 * std::sin(a)));
        }
        auto path = WSPath::pathWithPoints(points);
        path->closePath();
        shapes.push_back(path);
    }
    zone->setCropPaths(shapes);

    ORBriskenVisualizationView view;
    view.resize(1920, 1080);
    view.show();
    QApplication::processEvents();
    view.setActiveZone(zone);
    view.zoomShowAll();
    QApplication::processEvents();
    ORShapeEditor& editor = view.shapeEditor();
    editor.beginCropPathEditing();
    QImage picture(1920, 1080, QImage::Format_ARGB32_Premultiplied);

    const auto vertex = shapes[22]->pointAtIndex(0);
    const QPointF start = editor.viewPointFromDataPoint(vertex->point());
    sendShapeBenchMouse(view, QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    sendShapeBenchMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    if (editor.shapeActivePoint() != vertex) {
        state.SkipWithError("the press missed the vertex");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // Back and forth over a few centimetres of screen, passing other vertices' axes.
        const QPointF at = start + QPointF(3 * (step % 40), 2 * (step % 25));
        ++step;
        sendShapeBenchMouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        QPainter painter(&picture);
        view.render(&painter);
    }
    sendShapeBenchMouse(view, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    state.counters["vertices"] = 50 * 200;
}
BENCHMARK(BM_VertexDragStepAmong50ShapesOf200Vertices)->Unit(benchmark::kMillisecond);

// The floor under the figure above: the same canvas and plan painted with no editor open.
void BM_CanvasPaintWithoutShapeEditing(benchmark::State& state)
{
    auto zone = BriskenSurveyZone::create();
    QImage map(4000, 3000, QImage::Format_ARGB32_Premultiplied);
    map.fill(Qt::white);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
    zone->setScale(1.0);
    ORBriskenVisualizationView view;
    view.resize(1920, 1080);
    view.show();
    QApplication::processEvents();
    view.setActiveZone(zone);
    view.zoomShowAll();
    QApplication::processEvents();
    QImage picture(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&picture);
        view.render(&painter);
    }
}
BENCHMARK(BM_CanvasPaintWithoutShapeEditing)->Unit(benchmark::kMillisecond);

} // namespace
