// A level dragged over the level below it in the alignment view: two 8000 x 6000 maps, the upper
// one with 2,000 walls drawn into its picture, on a 1920 x 1080 canvas. Each step is a pointer
// move through the view's own event handling and a repaint of the whole canvas. Zoomed to show
// both levels (Arg 0) and at 100 % (Arg 100), where new tiles of the moving map come into view
// during the drag. The target is 16 ms per step.

#include "MapCanvasBenchSupport.h"
#include "workspace/ORBriskenAlignLevelView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

namespace {

// An 8000 x 6000 plan at 20 pixels a metre: a grid of rooms drawn on white.
std::shared_ptr<BriskenSurveyZone> alignBenchPlan(const QString& name, int shift)
{
    QImage map(8000, 6000, QImage::Format_ARGB32_Premultiplied);
    map.fill(Qt::white);
    {
        QPainter painter(&map);
        painter.setPen(QPen(QColor(60, 60, 60), 6));
        for (int x = shift; x < map.width(); x += 240)
            painter.drawLine(x, 0, x, map.height());
        for (int y = shift; y < map.height(); y += 180)
            painter.drawLine(0, y, map.width(), y);
    }
    auto zone = BriskenSurveyZone::create();
    zone->setName(name);
    zone->setScale(0.2);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
    return zone;
}

struct AlignBenchCanvas {
    explicit AlignBenchCanvas(int zoomPercent)
        : base(alignBenchPlan(QStringLiteral("Ground"), 0))
        , upper(alignBenchPlan(QStringLiteral("First"), 90))
        , picture(1920, 1080, QImage::Format_ARGB32_Premultiplied)
    {
        upper->setWalls(*map_canvas_bench::roomsZone(2000, 20)->walls());
        view.resize(1920, 1080);
        view.show();
        view.setActiveZone(base);
        view.setAligningZone(upper);
        view.setAlignPoint(QPointF(40, 30));
        view.resetAlignUndoHistory();
        if (zoomPercent == 0) {
            view.zoomShowAll();
        } else {
            view.zoomToAbsoluteScale(zoomPercent / 100.0);
            view.scrollPointToCentre(view.aligningMapFrame().center());
        }
        paint();
    }
    void paint()
    {
        QPainter painter(&picture);
        view.render(&painter);
    }
    void send(QEvent::Type type, const QPointF& at)
    {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }
    std::shared_ptr<BriskenSurveyZone> base, upper;
    ORBriskenAlignLevelView view;
    QImage picture;
};

void BM_AlignmentDragStep(benchmark::State& state)
{
    AlignBenchCanvas canvas(int(state.range(0)));
    const QPointF start = canvas.view.aligningMapFrame().center() - canvas.view.scrollOffset();
    canvas.send(QEvent::MouseButtonPress, start);
    if (!canvas.view.isDragging()) {
        state.SkipWithError("the press missed the aligning map");
        return;
    }
    int step = 0;
    QPointF at = start;
    for (auto _ : state) {
        // Back and forth along a diagonal, 40 steps of 6 view points each way.
        const double direction = (step++ / 40) % 2 == 0 ? 1 : -1;
        at += QPointF(6 * direction, 3 * direction);
        canvas.send(QEvent::MouseMove, at);
        canvas.paint();
    }
    canvas.send(QEvent::MouseButtonRelease, at);
    state.counters["tiles"] = canvas.view.aligningTiles().tileCount();
}
BENCHMARK(BM_AlignmentDragStep)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

}
