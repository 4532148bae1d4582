// The heat-map canvas at work. Paints of the whole 1920 x 1080 canvas at zoom 1 and 4: a survey
// of 1,000 points with value labels (walks of 300, 300, 300 and 100 points) over its built
// signal map, and a planning preview of 100 access points, each with five 400-vertex outlines.
// Then the raster preparation of a built signal map on a 4000 x 3000 map, off the GUI thread,
// from the refresh to the prepared image; and the values under the pointer over a survey of 500
// points hearing 200 networks, one look-up each (p99 reported), and a 1 kHz stream of moves with
// at most one look-up in flight. Targets: 16 ms per paint, 1 s per preparation, 16 ms p99.

#include "heatmapviews/ORBriskenVisualizationView.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "platform/BriskenMapImage.h"
#include "heatmap/ORAdvancedExportTroubleSettings.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"
#include "scanning/WSNetwork.h"
#include "scanning/WSWlanScanResult.h"
#include "geometry/WSPoint.h"
#include "utilities/BriskenVisualization.h"
#include "values/WSPath.h"
#include "values/WSPointWithValue.h"
#include "workspace/BriskenCursorValues.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <string>

namespace {

// Far above any honest preparation (the target is 1 s): a preparation that never ends fails the
// run with its reason instead of hanging it.
constexpr qint64 kPreparationCeilingMs = 120'000;

// The result depends on n alone, so scans, the selection list and the planned routers all name the
// same network by the same address. Addresses lie 16 apart: n = 1 adds hex 10 to the base and n =
// 199 adds hex C70.
QString bssidOf(int n)
{
    return WSNetwork::bssidStringFromNumber(0x001122000000ULL + quint64(n) * 16);
}

// Takes the point in metres. Access point places follow from n and only the noise comes from the
// generator, which every network advances, so a survey repeats exactly only if its scans are made
// in the same order from the same seed.
WSWlanScanResultPtr scanAt(const QPointF& at, int networks, std::mt19937& random)
{
    std::uniform_real_distribution<double> noise(-4, 4);
    std::vector<WSNetworkPtr> list;
    for (int n = 0; n < networks; ++n) {
        // The remainder is taken in whole numbers and then divided into hundredths, which spreads
        // the access points over x 5 to 34.99 and y 4 to 25.99, inside the floor. For n = 1 the
        // remainders are 1919 and 1329, giving (24.19, 17.29).
        const QPointF ap(5 + (n * 7919 % 3000) / 100.0, 4 + (n * 104729 % 2200) / 100.0);
        // The half-metre floor keeps the logarithm below finite when a point falls on an access
        // point.
        const double d = std::max(0.5, std::hypot(at.x() - ap.x(), at.y() - ap.y()));
        auto net = std::make_shared<WSNetwork>();
        net->setBssid(bssidOf(n));
        net->setSsid(QStringLiteral("net%1").arg(n));
        // The level drops by 25 for each tenfold distance: -35 at 1 m, -60 at 10 m, before up to 4
        // of noise either way.
        net->setRssi(std::clamp(-35 - 25 * std::log10(d) + noise(random), -95.0, -20.0));
        net->setNoise(-92);
        net->setChannel(1 + n % 11);
        net->setWifiBand(0);
        net->setFrequencyWidth(20);
        net->setCenterChannel(quint64(1 + n % 11));
        list.push_back(net);
    }
    auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(list));
    // A fixed date keeps the scans independent of the clock.
    scan->setScanDate(QDateTime::fromSecsSinceEpoch(1'700'000'000));
    return scan;
}

// A 40 m x 30 m zone (4000 x 3000 map pixels) surveyed along walks of the given lengths.
struct Survey {
    std::shared_ptr<BriskenSurveyZone> zone = BriskenSurveyZone::create();
    std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot = BriskenSurveyZoneSnapshot::create();

    // Builds the zone, links the snapshot to it in both directions, then adds the points walk by
    // walk. Every point hears all the networks, so the cost of the setup grows with points times
    // networks.
    Survey(std::vector<int> walks, int networks)
    {
        QImage map(4000, 3000, QImage::Format_ARGB32_Premultiplied);
        map.fill(Qt::white);
        zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
        zone->setScale(1.0);
        zone->setScanDiameterCm(250);
        zone->addSnapshot(snapshot);
        snapshot->setParentZone(zone);
        // The fixed seed gives each run the same points and levels, so timings can be compared.
        std::mt19937 random(11);
        std::uniform_real_distribution<double> jitter(-0.3, 0.3);
        quint64 path = 0;
        for (int count : walks) {
            // A walk in rows across the floor, each walk a little shifted.
            const int columns = int(std::ceil(std::sqrt(count * 38.0 / 28.0)));
            // The column count follows the 38 by 28 proportions of the walked area: 300 points
            // give 21 columns, and 300 / 21 = 14 in whole numbers, so rows 0 to 14 lie 2 m apart
            // from y = 1 to y = 29, before jitter.
            for (int i = 0; i < count; ++i) {
                // Odd rows run backwards so that consecutive points stay neighbours. With 21
                // columns, point 20 ends row 0 in column 20 and point 21 starts row 1 in column 20
                // as well.
                const int row = i / columns, column = row % 2 ? columns - 1 - i % columns : i % columns;
                const QPointF at(1 + column * 38.0 / columns + path * 0.4 + jitter(random),
                                 1 + row * 28.0 / std::max(1, count / columns) + jitter(random));
                snapshot->addScanPointToPathWithNum(WSPointWithValue::pointWithXYValue(at.x(), at.y(), scanAt(at, networks, random)),
                                                    path, false);
            }
            // Each walk gets its own path number, which also shifts its points 0.4 m to the right
            // of the walk before.
            ++path;
        }
        QStringList selected;
        for (int n = 0; n < networks; ++n)
            selected << bssidOf(n);
        // Every network of the scans is selected, so none is left out of the selection.
        snapshot->setSelectedNetworksBSSIDs(selected);
        snapshot->canCalculate();
    }
};

// A shown view together with an off-screen picture of the same size. Benchmarks set the zone and
// snapshot, build, and then call paint(), which draws into the picture.
struct Canvas {
    ORBriskenVisualizationView view;
    QImage picture { 1920, 1080, QImage::Format_ARGB32_Premultiplied };
    Canvas()
    {
        view.resize(1920, 1080);
        view.show();
        // Delivers the events of the resize and the show now, so that they do not fall into a
        // timed loop.
        QApplication::processEvents();
        view.setLegendGradient(legendGradientForType(0, 1).value_or(QGradientStops()));
    }
    // Renders synchronously into memory, so a timed call covers a whole repaint without waiting
    // for the window system to ask for one.
    void paint()
    {
        QPainter painter(&picture);
        view.render(&painter);
    }
    // Builds the kind and waits until its raster is prepared. A preparation that is dropped, or
    // that outlasts the ceiling, is reported with the reason instead of being waited for.
    std::optional<std::string> buildAndWait(quint64 kind)
    {
        ORAdvancedExportVisualizationSettings vis;
        ORAdvancedExportTroubleSettings trouble;
        vis.resetSettings();
        trouble.resetSettings();
        view.setVisualizeType(kind);
        view.setVisualizationViewMode(ORBriskenVisualizationView::ModeHeatmap);
        // The build is handed over as a function because the signals must be connected before it
        // starts. The settings are captured by reference, which holds because the call runs before
        // this frame ends.
        return waitForPreparation([&] { return view.rebuildVisualization(vis, trouble); });
    }
    // Starts a preparation and turns events until the canvas says how it ended.
    template <typename Start>
    std::optional<std::string> waitForPreparation(Start start)
    {
        // Both handlers write this local and the loop below polls it. Returns nothing on success
        // and the reason otherwise.
        enum { Waiting, Prepared, Dropped } outcome = Waiting;
        auto prepared = QObject::connect(&view, &ORBriskenVisualizationView::heatmapPrepared, [&] { outcome = Prepared; });
        // A drop counts only while nothing else is known, whereas a finished preparation always
        // overwrites it. A drop followed by a finish before the loop looks again therefore ends as
        // prepared.
        auto dropped = QObject::connect(&view, &ORBriskenVisualizationView::heatmapPreparationDropped, [&] {
            if (outcome == Waiting)
                outcome = Dropped;
        });
        QElapsedTimer clock;
        clock.start();
        std::optional<std::string> failure;
        // A start that reports false will send no signal worth waiting for, so the failure set
        // here skips the loop.
        if (!start())
            failure = "no heat map was built";
        // Events must be turned here for the canvas to go on working while this function waits.
        // The clock is checked before each turn, so the ceiling also ends a wait in which neither
        // signal comes.
        while (!failure && outcome == Waiting) {
            if (clock.elapsed() > kPreparationCeilingMs)
                failure = "the heat map was not prepared within " + std::to_string(kPreparationCeilingMs / 1000) + " s";
            else
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        if (!failure && outcome == Dropped)
            failure = "the preparation was dropped";
        // The handlers refer to locals of this call while the view lives on, so both must be
        // disconnected before returning, after a failure too.
        QObject::disconnect(prepared);
        QObject::disconnect(dropped);
        return failure;
    }
};

// The signal map is built and prepared before the loop, so the loop times painting alone. The
// range argument is the zoom.
void BM_PaintLabelledSurvey(benchmark::State& state)
{
    Survey survey({ 300, 300, 300, 100 }, 4);
    Canvas canvas;
    canvas.view.setActiveZone(survey.zone);
    canvas.view.setActiveSnapshot(survey.snapshot);
    if (const auto failure = canvas.buildAndWait(0)) {
        state.SkipWithError(failure->c_str());
        return;
    }
    canvas.view.setScanMarkerType(2);
    canvas.view.zoomToAbsoluteScale(double(state.range(0)));
    // The centre of the 4000 x 3000 map is converted after the zoom is set, so that the view point
    // belongs to the new scale.
    canvas.view.scrollPointToCentre(canvas.view.viewPointFromPlanPoint(QPointF(2000, 1500)));
    // One untimed paint keeps work done only on the first paint out of the measurement.
    canvas.paint();
    for (auto _ : state)
        canvas.paint();
    canvas.view.setScanMarkerType(1);
}
BENCHMARK(BM_PaintLabelledSurvey)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Needs no survey and waits for no preparation: the outlines are calculated here, given to the
// routers, and laid out as layers before the loop.
void BM_PaintPlanningPreview(benchmark::State& state)
{
    auto zone = BriskenSurveyZone::create();
    QImage map(4000, 3000, QImage::Format_ARGB32_Premultiplied);
    map.fill(Qt::white);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
    zone->setScale(1.0);
    auto planning = BriskenPredictiveSnapshot::create();
    zone->addSnapshot(planning);
    planning->setParentZone(zone);
    for (int r = 0; r < 100; ++r) {
        auto router = BriskenRouter::create();
        router->setBssid(bssidOf(r));
        router->setChecked(true);
        // A grid of ten by ten, 4 m apart across and 3 m down: r = 37 stands at (30, 11).
        const QPointF centre(2 + (r % 10) * 4, 2 + (r / 10) * 3);
        router->setPosition(centre);
        BriskenRouter::IsolineList levels;
        for (int level = 0; level < 5; ++level) {
            std::vector<WSPointPtr> points;
            // Radii shrink from 6 m at level 0 to 2 m at level 4, so each router's outlines nest.
            const double radius = 6.0 - level;
            for (int v = 0; v < 400; ++v) {
                const double a = v * 2 * M_PI / 400;
                // Seven waves of 8 percent make the circle uneven, between 5.52 and 6.48 m at
                // radius 6. Adding r turns the pattern, so routers do not share one shape.
                const double wobble = 1 + 0.08 * std::sin(a * 7 + r);
                points.push_back(WSPoint::pointWithXY(centre.x() + radius * wobble * std::cos(a),
                                                      centre.y() + radius * wobble * std::sin(a)));
            }
            auto outline = WSPath::pathWithPoints(points);
            // Every outline is handed over clockwise. Reversing the points keeps the shape and
            // changes only its direction, and the path is made again from the reversed list.
            if (!outline->isClockwise()) {
                std::reverse(points.begin(), points.end());
                outline = WSPath::pathWithPoints(points);
            }
            levels.push_back({ outline });
        }
        router->setIsolines(levels);
        planning->addRouter(router);
    }
    Canvas canvas;
    canvas.view.setActiveZone(zone);
    canvas.view.setActiveSnapshot(planning);
    canvas.view.zoomToAbsoluteScale(double(state.range(0)));
    canvas.view.scrollPointToCentre(canvas.view.viewPointFromPlanPoint(QPointF(2000, 1500)));
    // The layers are rebuilt and laid out by hand once zone, snapshot and zoom are set, so the
    // first paint finds them ready.
    canvas.view.rebuildHeatmapLayers();
    canvas.view.layout();
    canvas.paint();
    for (auto _ : state)
        canvas.paint();
}
BENCHMARK(BM_PaintPlanningPreview)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The first build happens outside the loop; each iteration then only refreshes the map already
// built and waits for its new raster.
void BM_RasterPreparation4000x3000(benchmark::State& state)
{
    Survey survey({ 300 }, 4);
    Canvas canvas;
    canvas.view.setActiveZone(survey.zone);
    canvas.view.setActiveSnapshot(survey.snapshot);
    if (const auto failure = canvas.buildAndWait(0)) {
        state.SkipWithError(failure->c_str());
        return;
    }
    for (auto _ : state) {
        // The refresh gives no result to test, so the function reports true and a failure shows as
        // a dropped preparation or as the ceiling being reached.
        const auto failure = canvas.waitForPreparation([&] {
            canvas.view.refreshHeatmap();
            return true;
        });
        if (failure) {
            state.SkipWithError(failure->c_str());
            break;
        }
    }
}
// Wall time is needed because the preparation runs off the GUI thread, where the default CPU time
// of the benchmark's own thread would miss it.
BENCHMARK(BM_RasterPreparation4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ValuesUnderThePointer(benchmark::State& state)
{
    Survey survey({ 500 }, 200);
    std::mt19937 random(5);
    // The pointer moves in map pixels and keeps 300 away from each edge.
    std::uniform_real_distribution<double> x(300, 3700), y(300, 2700);
    QStringList selected = survey.snapshot->selectedNetworksBSSIDs().value_or(QStringList());
    std::vector<double> times;
    for (auto _ : state) {
        const QPointF at(x(random), y(random));
        QElapsedTimer timer;
        timer.start();
        // The cast yields null when there is no value or one of another type; the empty scan then
        // takes its place, so the dictionary is built in either case.
        const auto value = std::dynamic_pointer_cast<WSWlanScanResult>(survey.snapshot->valueForPoint(at));
        const WSWlanScanResult empty;
        const auto values = BriskenCursorValues::valueDictionary(value ? value.get() : &empty, 0, selected, {});
        benchmark::DoNotOptimize(values);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The percentile is read by rank, so the times must be sorted first. With 400 samples the
    // index is 396, the fourth largest; the check for an empty list keeps size() - 1 from wrapping
    // around.
    std::sort(times.begin(), times.end());
    if (!times.empty())
        state.counters["p99_ms"] = times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))];
}
BENCHMARK(BM_ValuesUnderThePointer)->Unit(benchmark::kMillisecond)->Iterations(400);

// The figures of interest are the counters: look-ups started against value changes reported for
// 1,000 moves.
void BM_ValuesUnderAMoveStream(benchmark::State& state)
{
    Survey survey({ 500 }, 200);
    Canvas canvas;
    canvas.view.setActiveZone(survey.zone);
    canvas.view.setActiveSnapshot(survey.snapshot);
    canvas.view.setVisualizationViewMode(ORBriskenVisualizationView::ModeHeatmap);
    for (auto _ : state) {
        BriskenCursorValueTracker tracker(&canvas.view);
        int shown = 0, maxInFlight = 0;
        QObject::connect(&tracker, &BriskenCursorValueTracker::valuesChanged, [&] { ++shown; });
        // One move a millisecond for a second, across the floor.
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 1000; ++i) {
            // Move i is due i milliseconds after the start, and events are turned until then. If a
            // turn overruns by 5 ms, the overdue moves follow back to back instead of being
            // skipped.
            while (clock.nsecsElapsed() < qint64(i) * 1'000'000)
                QApplication::processEvents();
            tracker.mouseMovedToPoint(QPointF(400 + i * 3.2, 500 + i * 2.0));
            maxInFlight = std::max(maxInFlight, tracker.isLookupInFlight() ? 1 : 0);
        }
        // Lets the last look-up finish before the counters are read.
        while (tracker.isLookupInFlight())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.counters["lookups"] = tracker.lookupsStarted();
        state.counters["shown"] = shown;
        state.counters["in_flight_max"] = maxInFlight;
    }
}
// Each pass overwrites the counters and takes at least about a second by design, so one pass
// measured in wall time is enough.
BENCHMARK(BM_ValuesUnderAMoveStream)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

namespace {
// Where a labelled survey paint goes: each root layer painted alone, in milliseconds.
void BM_PaintLabelledSurveyByLayer(benchmark::State& state)
{
    Survey survey({ 300, 300, 300, 100 }, 4);
    Canvas canvas;
    canvas.view.setActiveZone(survey.zone);
    canvas.view.setActiveSnapshot(survey.snapshot);
    if (const auto failure = canvas.buildAndWait(0)) {
        state.SkipWithError(failure->c_str());
        return;
    }
    canvas.view.setScanMarkerType(2);
    canvas.view.zoomToAbsoluteScale(1);
    canvas.paint();
    std::map<QString, double> spent;
    for (auto _ : state) {
        // A new painter for each layer keeps one layer's painter state from reaching the next, and
        // its setup stays outside the layer's timer.
        for (const auto* layer : canvas.view.layers().root().ordered()) {
            QPainter painter(&canvas.picture);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setClipRect(QRectF(canvas.view.scrollOffset(), QSizeF(1920, 1080)).translated(-canvas.view.scrollOffset()));
            // Layers draw in scrolled coordinates, so the painter is shifted back by the offset:
            // with an offset of (500, 300), the point (500, 300) lands on the picture's corner.
            // The clip is then given in those same coordinates.
            painter.translate(-canvas.view.scrollOffset());
            painter.setClipRect(QRectF(canvas.view.scrollOffset(), QSizeF(1920, 1080)));
            QElapsedTimer timer;
            timer.start();
            layer->paint(painter);
            // All value label layers are added up under one name; other layers keep their own.
            spent[layer->name.startsWith(QLatin1String("valueLabel")) ? QStringLiteral("labels") : layer->name] +=
                double(timer.nsecsElapsed()) / 1e6;
        }
    }
    // Sums become averages per pass, and layers at 0.2 ms or less are left out, so the counters
    // can add up to less than a whole paint.
    for (const auto& [name, ms] : spent)
        if (ms / double(state.iterations()) > 0.2)
            state.counters[name.toStdString()] = ms / double(state.iterations());
    canvas.view.setScanMarkerType(1);
}
BENCHMARK(BM_PaintLabelledSurveyByLayer)->Unit(benchmark::kMillisecond);
}
