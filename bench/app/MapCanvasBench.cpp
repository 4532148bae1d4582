// The map canvas and the wall editor at work on large plans, each step with its repaint of the
// whole 1920 x 1080 canvas: a single-wall move step, an end drag step, a 50-wall group move, a
// group resize step, the hover hit test (against its floor, Qt's own fill test on prebuilt
// outlines) and a paint of every pass. Plans are grids of rooms with shared corners, one wall in
// twenty a door or a rack, at 500, 2,000 and 10,000 walls. Then the map itself: an 8000 x 6000
// bitmap and an A0 PDF plan, zoomed in steps (the first paint after a step renders) and scrolled
// (every paint after it only copies tiles). The target is 16 ms per step at 2,000 walls.

#include "MapCanvasBenchSupport.h"
#include "mapcanvas/ORBriskenZoneView.h"
#include "model/BriskenSurveyZone.h"
#include "platform/BriskenMapImage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>

#include <cmath>

namespace {

using namespace map_canvas_bench;

void BM_SingleWallMoveStep(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    auto wall = canvas.middleWall();
    canvas.view.editor().setCurrentEditedWall(wall);
    canvas.zone->beginUndoAction();
    int step = 0;
    for (auto _ : state) {
        // A drag passes its total offset from the press: 1 cm further each step, back and forth.
        const double offset = 0.01 * ((step++ % 40) < 20 ? step % 20 : 20 - step % 20);
        canvas.zone->beginUndoAction();
        canvas.view.editor().moveWall(wall, QSizeF(offset, offset * 0.5));
        canvas.paint();
    }
    canvas.zone->cancelUndoAction();
}
BENCHMARK(BM_SingleWallMoveStep)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_EndDragStep(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    auto wall = canvas.middleWall();
    auto& editor = canvas.view.editor();
    editor.setCurrentEditedWall(wall);
    editor.currentEditedWallPoint = wall->end();
    const QPointF home = wall->end()->location();
    int step = 0;
    for (auto _ : state) {
        const double offset = 0.02 * (step++ % 20);
        const QPointF pointer = editor.geometry.viewPointFromDataPoint(home + QPointF(offset, -offset * 0.3));
        const QPointF plan = editor.proposedPointForPoint(pointer);
        wall->end()->setLocation(plan / editor.geometry.pixelsPerMeter);
        editor.wallsToRemove = editor.wallsToRemoveForWall(wall);
        editor.refreshWallsAt({wall->end()});
        canvas.paint();
    }
    wall->end()->setLocation(home);
}
BENCHMARK(BM_EndDragStep)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GroupMoveStep50Walls(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    const auto all = *canvas.zone->walls();
    QList<BriskenWallPtr> group;
    for (qsizetype i = all.size() / 2; group.size() < 50; ++i)
        group.append(all[i]);
    canvas.view.editor().setSelectedWalls(group);
    int step = 0;
    for (auto _ : state) {
        const double offset = 0.01 * ((step++ % 40) < 20 ? step % 20 : 20 - step % 20);
        canvas.view.editor().moveWalls(group, QSizeF(offset, offset), true);
        canvas.paint();
    }
}
BENCHMARK(BM_GroupMoveStep50Walls)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ResizeStep(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    const auto all = *canvas.zone->walls();
    // The walls of one room.
    const auto wall = canvas.middleWall();
    QList<BriskenWallPtr> room = BriskenWallEditor::wallsWithWallPoint(wall->start(), all);
    canvas.view.editor().setSelectedWalls(room);
    const QRectF box = canvas.view.editor().rectForWalls(room).translated(canvas.view.mapRect().topLeft());
    int step = 0;
    for (auto _ : state) {
        quint64 side = BriskenWallEditor::SideMaxX;
        const QPointF pointer(box.right() + 3 + (step++ % 10), box.center().y());
        canvas.view.editor().resizeDragStep(pointer, side, false);
        canvas.paint();
    }
    canvas.zone->cancelUndoAction();
}
BENCHMARK(BM_ResizeStep)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Points spread over the visible area.
std::vector<QPointF> hoverPoints(const Canvas& canvas)
{
    std::vector<QPointF> points;
    for (int i = 0; i < 64; ++i)
        points.emplace_back(30 + (i * 137) % 1800, 30 + (i * 71) % 1000);
    (void)canvas;
    return points;
}

void BM_HoverHitTest(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    const auto points = hoverPoints(canvas);
    size_t i = 0;
    for (auto _ : state) {
        canvas.view.hoverAtViewportPoint(points[i++ % points.size()]);
        benchmark::DoNotOptimize(canvas.view.editor().hoveredWall);
    }
}
BENCHMARK(BM_HoverHitTest)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor of the hover test: QPainterPath::contains on every prebuilt outline.
void BM_HoverFloorQtContains(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    const auto all = *canvas.zone->walls();
    std::vector<QPainterPath> outlines;
    for (const auto& wall : all)
        outlines.push_back(wall->contourShape());
    const auto points = hoverPoints(canvas);
    size_t i = 0;
    for (auto _ : state) {
        const QPointF view = canvas.view.viewPointFromViewport(points[i++ % points.size()]);
        const QPointF data = canvas.view.planPointFromViewPoint(view) / canvas.view.pixelsPerMeter();
        int hit = -1;
        for (size_t k = outlines.size(); k-- > 0;) {
            if (outlines[k].contains(data)) {
                hit = int(k);
                break;
            }
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HoverFloorQtContains)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PaintAllPasses(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    const auto all = *canvas.zone->walls();
    canvas.view.editor().setCurrentEditedWall(canvas.middleWall());
    canvas.view.editor().framedWalls = all.mid(all.size() / 2, 20);
    for (auto _ : state)
        canvas.paint();
}
BENCHMARK(BM_PaintAllPasses)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- map

// The bitmap is handed over as pixels: read from a PNG file it would exceed Qt's default
// allocation limit for image readers (128 MB), which the map reader keeps to.
std::shared_ptr<BriskenMapImage> bigBitmap()
{
    QImage image(8000, 6000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::darkGray, 4));
    for (int x = 0; x < 8000; x += 400)
        painter.drawLine(x, 0, x, 6000);
    for (int y = 0; y < 6000; y += 400)
        painter.drawLine(0, y, 8000, y);
    painter.end();
    return BriskenMapImage::imageWithBitmap(image);
}

std::shared_ptr<BriskenMapImage> a0Pdf()
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A0));
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.setPen(QPen(Qt::darkGray, 2));
    for (int x = 0; x < 2384; x += 60)
        painter.drawLine(x, 0, x, 3370);
    for (int y = 0; y < 3370; y += 60)
        painter.drawLine(0, y, 2384, y);
    for (int i = 0; i < 200; ++i)
        painter.drawText(QPointF(20 + (i * 97) % 2300, 30 + (i * 53) % 3300), QStringLiteral("Room %1").arg(i));
    painter.end();
    return BriskenMapImage::imageWithPdfData(pdf);
}

struct MapCanvas {
    explicit MapCanvas(std::shared_ptr<BriskenMapImage> map)
        : picture(1920, 1080, QImage::Format_ARGB32_Premultiplied)
    {
        view.resize(1920, 1080);
        view.show();
        view.setMapImage(std::move(map));
        view.zoomShowAll();
        paint();
    }
    void paint()
    {
        QPainter painter(&picture);
        view.render(&painter);
    }
    BriskenZoomMapView view;
    QImage picture;
};

// 20 zoom steps in and out: the first paint after each step, which renders and tiles.
void mapZoomSteps(benchmark::State& state, const std::shared_ptr<BriskenMapImage>& map)
{
    if (!map) {
        state.SkipWithError("no map");
        return;
    }
    MapCanvas canvas(map);
    int step = 0;
    for (auto _ : state) {
        if (step++ % 20 < 10)
            canvas.view.zoomIn();
        else
            canvas.view.zoomOut();
        canvas.paint();
    }
    state.counters["renders"] = canvas.view.tileCache().renderCount();
    state.counters["tiles"] = canvas.view.tileCache().tileCount();
}

// 100 scroll steps at one zoom: every frame after a zoom step's first render.
void mapScrollFrames(benchmark::State& state, const std::shared_ptr<BriskenMapImage>& map)
{
    if (!map) {
        state.SkipWithError("no map");
        return;
    }
    MapCanvas canvas(map);
    canvas.view.zoomIn();
    canvas.view.zoomIn();
    canvas.paint();
    int step = 0;
    for (auto _ : state) {
        const int s = step++ % 100;
        const int dx = s < 50 ? 37 : -37;
        canvas.view.horizontalScrollBar()->setValue(canvas.view.horizontalScrollBar()->value() + dx);
        canvas.view.verticalScrollBar()->setValue(canvas.view.verticalScrollBar()->value() + dx / 2);
        canvas.paint();
    }
    state.counters["renders"] = canvas.view.tileCache().renderCount();
}

void BM_BitmapMapZoomStepFirstPaint(benchmark::State& state)
{
    static const auto map = bigBitmap();
    mapZoomSteps(state, map);
}
BENCHMARK(BM_BitmapMapZoomStepFirstPaint)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_BitmapMapScrollFrame(benchmark::State& state)
{
    static const auto map = bigBitmap();
    mapScrollFrames(state, map);
}
BENCHMARK(BM_BitmapMapScrollFrame)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_PdfMapZoomStepFirstPaint(benchmark::State& state)
{
    static const auto map = a0Pdf();
    mapZoomSteps(state, map);
}
BENCHMARK(BM_PdfMapZoomStepFirstPaint)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_PdfMapScrollFrame(benchmark::State& state)
{
    static const auto map = a0Pdf();
    mapScrollFrames(state, map);
}
BENCHMARK(BM_PdfMapScrollFrame)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace
