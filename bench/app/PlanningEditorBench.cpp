// The access-point editor's lists and the canvas's access-point markers, against one frame (16 ms):
// - re-sorting the vendor and model lists for a keystroke in the search field over a catalogue of
//   400 vendors and 15,000 models with 50 pinned and 10 recent models;
// - the whole marker layout (items, clusters, titles) of 300 markers on five levels;
// - one drag step of a marker: the dragged access point moves and the markers are laid out again.
#include "BriskenDefaults.h"
#include "heatmapviews/ORBriskenAPMarkers.h"
#include "planning/ORPlanningRouterEditorModel.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace {

constexpr int kVendors = 400;
// Counts the generated entries only: the "Custom" vendor and its single model come on top, so the
// catalogue holds 401 vendors and 15,001 models.
constexpr int kModels = 15000;

ORRouterModelsPtr largeCatalogue()
{
    // Built on the first call and shared afterwards. The benchmark library may call a benchmark
    // function several times while it settles on an iteration count, and building the JSON again
    // each time would slow every run.
    static const ORRouterModelsPtr catalogue = [] {
        const QJsonObject bands {{"0", QJsonObject {{"Mode", QJsonArray {"n", "ax"}}}}, {"1", QJsonObject {{"Mode", QJsonArray {"ac", "ax"}}}}};
        const QStringList words {"Air", "Beam", "Core", "Dish", "Edge", "Flux", "Grid", "Hub", "Ion", "Jet"};
        QJsonArray vendors;
        vendors.append(QJsonObject {{"Name", "Custom"}, {"BSSID", "02:42:00"},
                                    {"Model", QJsonArray {QJsonObject {{"Id", 1}, {"Name", "Custom"}, {"Band", bands}}}}});
        // Id 1 is taken by the "Custom" model, so the generated ids run without gaps from 2 to
        // 15,001. The pinned and recent ids chosen in the benchmark rely on that range.
        int id = 2;
        for (int v = 0; v < kVendors; ++v) {
            QJsonArray models;
            // Spreads the remainder over the first vendors: 15,000 / 400 is 37 with 200 left over,
            // so vendors 0 to 199 get 38 models and the others 37.
            const int count = kModels / kVendors + (v < kModels % kVendors ? 1 : 0);
            for (int m = 0; m < count; ++m) {
                // The vendor number at the end keeps names distinct between vendors, and m * 7
                // keeps them distinct within one. Vendor 3, model 5 becomes "Ion 35-3".
                const QString name = QStringLiteral("%1 %2-%3").arg(words[(v + m) % words.size()]).arg(m * 7 % 1000).arg(v);
                models.append(QJsonObject {{"Id", id++}, {"Name", name}, {"Power", 20}, {"Band", bands}});
            }
            vendors.append(QJsonObject {{"Name", QStringLiteral("Vendor %1 %2").arg(words[v % words.size()]).arg(v)},
                                        {"BSSID", "02:42:01"},
                                        {"Model", models}});
        }
        return ORRouterModels::initWithData(QJsonDocument(QJsonObject {{"JsonVersion", 7}, {"Vendor", vendors}}).toJson());
    }();
    return catalogue;
}

// Everything before the loop is untimed setup; one iteration is one change of the search text
// followed by a read of both lists.
void BM_ModelListResortPerKeystroke(benchmark::State& state)
{
    QVariantList pins;
    QVariantList recents;
    // Ids 2, 299, 596 and so on up to 14,555: all exist in the catalogue and are spread over many
    // vendors. The recent ids below end at 11,714 and share none with the pins.
    for (int i = 0; i < 50; ++i)
        pins.append(2 + i * 297);
    for (int i = 0; i < 10; ++i)
        recents.append(5 + i * 1301);
    // Stored before the editor is constructed, so the editor finds them whenever it reads these
    // keys.
    BriskenDefaults::standard().setValue(ORPlanningRouterEditorModel::kPinnedModelsKey, pins);
    BriskenDefaults::standard().setValue(ORPlanningRouterEditorModel::kRecentModelsKey, recents);
    ORPlanningRouterEditorModel editor(QStringLiteral("/nonexistent/RouterModelPresets.json"));
    editor.routerModels = largeCatalogue();
    editor.refreshData();
    editor.setWindowModelsType(0);
    // Typing one character at a time, then a fresh word, then a single letter. The loop wraps
    // around after 17 entries, so the text shrinks as well as grows between iterations.
    const QStringList typed {QString(), "v", "ve", "ven", "vend", "vendo", "vendor", "vendor ", "vendor e", "vendor ed",
                             "e", "ed", "edg", "edge", "edge ", "edge 1", "x"};
    qsizetype at = 0;
    for (auto _ : state) {
        editor.setSearchText(typed[at++ % typed.size()]);
        // Reading both lists inside the loop counts the sorting, whether it is done when the text
        // is set or when a list is asked for.
        benchmark::DoNotOptimize(editor.sortedVendors().size());
        benchmark::DoNotOptimize(editor.sortedModels().size());
    }
}
BENCHMARK(BM_ModelListResortPerKeystroke)->Unit(benchmark::kMillisecond);

struct MarkerScene {
    std::vector<ORBriskenAPMarkerSource> sources;
    std::vector<BriskenRouterPtr> radios;
    ORBriskenAPMarkerImages images = ORBriskenAPMarkerImages::forMarkerType(2);
    // Only the addresses matter: each element stands for one level, and sources point at it. A
    // copied scene would still point into the original's array, so build scenes in place.
    int levelToken[5] = {};

    MarkerScene()
    {
        // The fixed seed gives every scene the same heights and positions, which keeps runs
        // comparable.
        QRandomGenerator random(7);
        for (int i = 0; i < 300; ++i) {
            auto router = BriskenRouter::create();
            router->setName(QStringLiteral("AP %1").arg(i / 2));
            router->setSsid(QStringLiteral("Net %1").arg(i));
            router->setBssid(QStringLiteral("02:42:00:00:%1:%2").arg(i / 256, 2, 16, QLatin1Char('0')).arg(i % 256, 2, 16, QLatin1Char('0')));
            router->setHeight(random.bounded(40) / 10.0);
            router->setChecked(true);
            radios.push_back(router);
            ORBriskenAPMarkerSource source;
            source.bssid = router->bssid();
            source.ssid = router->ssid();
            source.wifiBand = quint64(i % 2);
            // Level 0 is the current floor; the other four levels make 240 of the 300 sources
            // belong to other floors.
            const int level = i % 5;
            source.snapshot = &levelToken[level];
            source.router = router;
            source.otherFloor = level != 0;
            source.viewPoint = QPointF(random.bounded(1800), random.bounded(1200));
            sources.push_back(source);
        }
        // Joins neighbours into 150 access points of two radios each, at the first one's position.
        // It needs a second pass because both sources and both routers must exist already.
        for (size_t i = 0; i + 1 < sources.size(); i += 2) {
            sources[i + 1].viewPoint = sources[i].viewPoint;
            sources[i].accessPointRouters = sources[i + 1].accessPointRouters = {radios[i], radios[i + 1]};
        }
    }

    // Builds the items afresh on each call, so their cost is part of the measured time. A source
    // for which makeItem gives no item is left out, and clustering runs once over all the others.
    void layout(ORBriskenAPMarkerLayout& layout, const ORBriskenAPMarkerSettings& settings) const
    {
        std::vector<ORBriskenAPMarkerItem> items;
        items.reserve(sources.size());
        for (const ORBriskenAPMarkerSource& source : sources) {
            if (auto item = ORBriskenAPMarkerLayout::makeItem(source, settings, images, 3.0, QRectF(0, 0, 1800, 1200)))
                items.push_back(std::move(*item));
        }
        layout.layoutClustered(items, settings, 0);
    }
};

void BM_MarkerLayout300On5Levels(benchmark::State& state)
{
    const MarkerScene scene;
    ORBriskenAPMarkerSettings settings;
    settings.currentZoomScale = 1;
    settings.maxImageScale = 4;
    ORBriskenAPMarkerLayout layout;
    for (auto _ : state) {
        scene.layout(layout, settings);
        benchmark::DoNotOptimize(layout.markers().size());
    }
}
BENCHMARK(BM_MarkerLayout300On5Levels)->Unit(benchmark::kMillisecond);

void BM_MarkerDragStep(benchmark::State& state)
{
    MarkerScene scene;
    ORBriskenAPMarkerSettings settings;
    settings.currentZoomScale = 1;
    settings.maxImageScale = 4;
    settings.dragging = true;
    settings.draggedBSSID = scene.sources[0].bssid;
    ORBriskenAPMarkerLayout layout;
    double x = 0;
    for (auto _ : state) {
        // Runs 3, 6 and so on to 1701, then restarts at 0, so the marker stays inside the
        // 1800-wide area passed to makeItem.
        x = x > 1700 ? 0 : x + 3;
        // Both radios of the access point move together, as they share one position; moving only
        // the first would pull the pair apart.
        scene.sources[0].viewPoint = scene.sources[1].viewPoint = QPointF(x, 600);
        scene.layout(layout, settings);
        benchmark::DoNotOptimize(layout.markers().size());
    }
}
BENCHMARK(BM_MarkerDragStep)->Unit(benchmark::kMillisecond);

} // namespace
