// The legend under the heat-map canvas is drawn again on every pointer move, so one legend of
// 230 x 22 must take well under a frame: 1,000 renders across the kinds with a value under the
// pointer, target 1 ms each. Also a value row's change up to the start of the rebuild it asks
// for, measured on the GUI thread: target 16 ms.

#include "heatmapviews/BriskenHeatmapDataScale.h"
#include "heatmapviews/BriskenHeatmapLegend.h"
#include "heatmapviews/BriskenHeatmapSettingsHandlers.h"
#include "controls/ORBriskenVisualizationSettingsView.h"

#include <benchmark/benchmark.h>


namespace {

void BM_LegendRenders(benchmark::State& state)
{
    BriskenStoredHeatmapSettings settings;
    const quint64 kinds[] = {0, 1, 4, 5, 6, 7, 8, 15, 16, 18};
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const quint64 kind = kinds[i % std::size(kinds)];
            const QImage image = BriskenLegendImageForVisualizationType(kind, settings.visualization, settings.trouble,
                                                                        QSize(230, 22), -60.0 + i % 30, true);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    // Real seconds per legend, shown in milliseconds.
    state.counters["ms_per_legend"] = benchmark::Counter(double(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LegendRenders)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RowChangeToRebuildStart(benchmark::State& state)
{
    int rebuilds = 0;
    BriskenHeatmapSettingsHandlers::Hooks hooks;
    hooks.makeDataScaleCustom = [](quint64 kind) {
        BriskenStoredHeatmapSettings stored;
        BriskenHeatmapDataScaleController(stored.visualization, stored.trouble).saveManualDataScaleChangeAsCustomForVisualizationType(kind);
    };
    hooks.rebuildVisualization = [&] { ++rebuilds; };
    BriskenHeatmapSettingsHandlers handlers(std::move(hooks));
    handlers.refreshKindRows(BriskenHeatmapSettingsHandlers::View::Panel, 0);
    auto* row = handlers.rowNamed(QStringLiteral("viewSettingsMinSignalValue"));
    qint64 value = -80;
    // The row's report as a confirmed entry makes it; the handler runs to the rebuild's start.
    for (auto _ : state) {
        value = value == -80 ? -81 : -80;
        row->setValue(value);
        handlers.valueRowChanged(row);
    }
    benchmark::DoNotOptimize(rebuilds);
    state.counters["rebuilds"] = rebuilds;
}
BENCHMARK(BM_RowChangeToRebuildStart)->Unit(benchmark::kMillisecond);

} // namespace
