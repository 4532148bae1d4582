// The planning branch of the heat-map maker: loss rasters through the zone's prediction bridge,
// then the colour raster of the planned access points.

#include "ORBriskenHeatMapMaker.h"

#include "BriskenMapImage.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"
#include "BriskenSurveyZone.h"
#include "ORHeatMapRaster.h"
#include "ORPredictiveWrapper.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace {

// Relays the bridge's progress to a maker; the bridge holds it weakly.
class BridgeProgress : public ORPredictiveProgressDelegate {
public:
    explicit BridgeProgress(ORBriskenHeatMapMaker& maker)
        : maker_(maker)
    {
    }
    void progressChanged(double percent) override { maker_.progressChanged(percent); }

private:
    // Held by reference, so the relay must not outlive its maker; runPlanningBuild keeps it in a
    // local and detaches it from the bridge before returning.
    ORBriskenHeatMapMaker& maker_;
};

// One lock per bridge: a bridge is shared by the levels of a building, so two makers (the
// workspace's and the report's) could otherwise set its inputs and run it at the same time.
std::shared_ptr<std::mutex> lockForBridge(const std::shared_ptr<ORPredictiveWrapper>& bridge)
{
    // Guards the map alone and is held briefly; the mutex handed back is the one held for the
    // length of a bridge run.
    static std::mutex registryLock;
    // Ordering by owner keeps a key's place stable after its bridge is destroyed, which comparing
    // locked pointers could not do.
    static std::map<std::weak_ptr<ORPredictiveWrapper>, std::weak_ptr<std::mutex>,
                    std::owner_less<std::weak_ptr<ORPredictiveWrapper>>>
        registry;
    std::lock_guard<std::mutex> guard(registryLock);
    // Entries whose bridge is gone, or whose mutex nobody holds any longer, are dropped on each
    // call, so the map does not grow with every bridge ever used.
    for (auto it = registry.begin(); it != registry.end();) {
        if (it->first.expired() || it->second.expired())
            it = registry.erase(it);
        else
            ++it;
    }
    auto& slot = registry[bridge];
    // The map refers to the mutex only weakly, so callers own it: each must keep the returned
    // pointer for as long as it holds the lock.
    auto lock = slot.lock();
    if (!lock) {
        lock = std::make_shared<std::mutex>();
        slot = lock;
    }
    return lock;
}

// True when the snapshot has no path data or a checked router has an empty raster. Unchecked
// routers are ignored, as sourcesFromRouters skips them too.
bool needsLossRasters(const BriskenPredictiveSnapshot& snapshot)
{
    if (snapshot.dataPointsForAllPaths().empty())
        return true;
    for (const auto& router : snapshot.effectiveRouters()) {
        if (router && router->checked() && router->signalLossData().isEmpty())
            return true;
    }
    return false;
}

} // namespace

void ORBriskenHeatMapMaker::cancelPredictiveWrapper(ORPredictiveWrapper& bridge)
{
    bridge.cancel();
}

void ORBriskenHeatMapMaker::runPlanningBuild(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot,
                                             const QStringList& bssids, const std::atomic<bool>& cancelled)
{
    const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot);
    const auto zone = snapshot->parentZone();
    // A snapshot of another type counts as a failure, so the bridge is skipped and the old image
    // is cleared below.
    bool failed = !planning;
    if (planning) {
        auto bridge = zone ? zone->dataCalculator() : nullptr;
        if (!bridge)
            bridge = std::make_shared<ORPredictiveWrapper>();
        auto progress = std::make_shared<BridgeProgress>(*this);
        // Declared before the guard so that the guard unlocks first and the mutex is still alive
        // when it does.
        const auto bridgeLock = lockForBridge(bridge);
        std::lock_guard<std::mutex> guard(*bridgeLock);
        bridge->setWallMaterials(wallMaterials());
        bridge->setRouterModels(routerModels());
        bridge->setSnapshot(planning);
        // The local pointer keeps the relay alive during the run, because the bridge's hold is
        // weak.
        bridge->setProgressDelegate(progress);
        if (zone)
            zone->setDataCalculator(bridge);
        setPredictiveWrapper(bridge);
        bridge->setOptimizeStepMultiplier(int(heatmapDetailsLevel()));
        // A cancel that came before the bridge was published could not reach the engine.
        if (cancelled.load())
            failed = true;
        else if (needsLossRasters(*planning))
            failed = !bridge->calculateDataPointsRaster();
        // Withdrawn while the bridge lock is still held, so this maker no longer publishes a
        // bridge that another maker may be about to run.
        setPredictiveWrapper(nullptr);
        bridge->setProgressDelegate({});
    }
    // Colouring starts after the bridge lock is released, so another maker can use the bridge
    // meanwhile.
    QImage image;
    if (!failed && !cancelled.load())
        image = generateRasterHeatmap(snapshot, bssids);
    if (image.isNull()) {
        // The previous image belongs to other settings: showing it as this build's would be wrong.
        heatmapImage_.set(QImage());
        if (!cancelled.load())
            std::fprintf(stderr, "%s No planning heat map: %s\n", "heatmapBuildingFunc",
                         failed ? "the loss rasters could not be computed" : "no access point contributes");
        return;
    }
    // The empty result follows only an image that was accepted; a refused image publishes neither.
    if (publishImage(cancelled, image))
        publishResult(cancelled, std::make_shared<const ORHeatMapResult>());
}

QImage ORBriskenHeatMapMaker::generateRasterHeatmap(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot,
                                                    const QStringList& bssids)
{
    const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot);
    const quint64 kind = visualizationType();
    if (!planning || !planning->isPredictive() || !visualizationEnabledInPredictive(kind))
        return QImage();
    const auto zone = snapshot->parentZone();
    const auto map = zone ? zone->mapImage() : nullptr;
    if (!map)
        return QImage();
    // The local keeps the models alive while sourcesFromRouters works with the raw pointer.
    const auto models = routerModels();
    int width = 0;
    int height = 0;
    const auto sources = ORHeatMapRaster::sourcesFromRouters(planning->effectiveRouters(), bssids, models.get(), width, height);
    if (sources.empty())
        return QImage();
    ORHeatMapRasterParameters p;
    p.kind = kind;
    p.minValue = minValue();
    p.maxValue = maxValue();
    p.hideAreasBelowMinimum = hideAreasBelowMinimum();
    p.troubleCriticalValue = troubleCriticalValue();
    p.troubleAcceptableValue = troubleAcceptableValue();
    p.minRSSIAPsCountCovarage = minRSSIAPsCountCovarage();
    p.minRSSIModePHYCovarage = minRSSIModePHYCovarage();
    p.minRSSIFreqBandCoverage = minRSSIFreqBandCoverage();
    p.legendGradient = legendGradient();
    p.colorCoverage24GHz = colorCoverage24GHz();
    p.colorCoverage5GHz = colorCoverage5GHz();
    p.colorCoverage6GHz = colorCoverage6GHz();
    // Zero threads lets the raster code pick the hardware count. The progress lambda may run on
    // its worker threads, but they are joined before generate returns, so capturing this does not
    // outlast the call.
    return ORHeatMapRaster::generate(width, height, sources, p, map->size(), 0,
                                     [this](double value) { sendProgress(value); });
}
