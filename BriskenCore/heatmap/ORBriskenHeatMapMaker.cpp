#include "ORBriskenHeatMapMaker.h"

#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenVisualization.h"
#include "BriskenWorkQueue.h"
#include "ORHeatMapLayerCache.h"
#include "ORHeatMapSurveyBuild.h"
#include "WSNetwork.h"

#include <cstdio>
#include <exception>
#include <thread>

// The record of one build thread: its own cancel request and whether it has ended.
struct ORBriskenHeatMapMaker::BuildThread {
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> finished { false };
};

ORBriskenHeatMapMaker::ORBriskenHeatMapMaker() = default;

ORBriskenHeatMapMaker::~ORBriskenHeatMapMaker()
{
    // A running build holds a reference to its maker, so this only matters for a maker that was
    // never shared with a thread; it keeps the contract that destruction cancels.
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (heatmapCalculationThread_)
        heatmapCalculationThread_->cancelled->store(true);
    heatmapCalculationThread_.reset();
}

std::shared_ptr<ORBriskenHeatMapMaker> ORBriskenHeatMapMaker::create()
{
    return std::make_shared<ORBriskenHeatMapMaker>();
}

// ---- build control

void ORBriskenHeatMapMaker::startBuildingHeatmap()
{
    cancelBuildingHeatmap();
    auto record = std::make_shared<BuildThread>();
    std::shared_ptr<ORBriskenHeatMapMaker> self;
    try {
        self = shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        std::fprintf(stderr, "startBuildingHeatmap: the maker must be created through create()\n");
        sendDone();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(threadMutex_);
        heatmapCalculationThread_ = record;
    }
    runningBuilds_->fetch_add(1);
    auto running = runningBuilds_;
    try {
        std::thread([self, record, running]() mutable {
            // The threads the build starts take the same place behind the window.
            briskenYieldToWindowThread();
            {
                BriskenCancellationScope scope(*record->cancelled);
                self->heatmapBuildingFunc(record->cancelled);
            }
            record->finished.store(true);
            // The maker may be destroyed here, on its build thread, when the caller let go.
            self.reset();
            running->fetch_sub(1);
        }).detach();
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "startBuildingHeatmap: no build thread: %s\n", error.what());
        running->fetch_sub(1);
        sendDone();
    }
}

void ORBriskenHeatMapMaker::cancelBuildingHeatmap()
{
    // The engine is asked to stop first; it checks its own flag between rays.
    if (auto bridge = predictiveWrapper())
        cancelPredictiveWrapper(*bridge);
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (heatmapCalculationThread_ && !heatmapCalculationThread_->finished.load())
        heatmapCalculationThread_->cancelled->store(true);
    heatmapCalculationThread_.reset();
}

bool ORBriskenHeatMapMaker::isBuilding() const
{
    return runningBuilds_->load() > 0;
}

void ORBriskenHeatMapMaker::progressChanged(double value)
{
    sendProgress(value * 0.5 + 1);
}

void ORBriskenHeatMapMaker::sendProgress(double value)
{
    if (auto receiver = delagate()) {
        std::lock_guard<std::mutex> lock(delegateSync_);
        receiver->progressChangedToValue(value);
    }
}

void ORBriskenHeatMapMaker::sendDone()
{
    if (auto receiver = delagate()) {
        std::lock_guard<std::mutex> lock(delegateSync_);
        receiver->heatMapDone();
    }
}

bool ORBriskenHeatMapMaker::publishResult(const std::atomic<bool>& cancelled, ORHeatMapResultPtr result)
{
    // The picture is drawn here, on the build thread, before the result is announced.
    const auto prepared = cancelled.load() ? nullptr : prepareKeptLayerForResult(result);
    return publishResultWithLayer(std::move(result), prepared, &cancelled);
}

bool ORBriskenHeatMapMaker::publishResultWithLayer(ORHeatMapResultPtr result,
                                                   const std::shared_ptr<const ORHeatMapPreparedLayer>& prepared,
                                                   const std::atomic<bool>* cancelled)
{
    // Under the lock that a cancel takes to raise the flag: once cancelBuildingHeatmap has
    // returned, the cancelled build can no longer publish.
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (cancelled && cancelled->load())
        return false;
    resultDictionaryMerged_.set(std::move(result));
    // The kept picture of the old result can never be laid down again: it goes, replaced by the
    // new one's where that was drawn ahead.
    if (prepared)
        layerCache().store(prepared->inputs, prepared->format, prepared->layer);
    else
        layerCache().clear();
    return true;
}

bool ORBriskenHeatMapMaker::publishImage(const std::atomic<bool>& cancelled, const QImage& image)
{
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (cancelled.load())
        return false;
    heatmapImage_.set(image);
    return true;
}

// ---- results

ORHeatMapResultPtr ORBriskenHeatMapMaker::resultDictionaryMerged() const
{
    return resultDictionaryMerged_.get();
}

void ORBriskenHeatMapMaker::setResultDictionaryMerged(ORHeatMapResultPtr value)
{
    // As a build publishes: the caller's thread draws the new result's picture ahead.
    const auto prepared = prepareKeptLayerForResult(value);
    publishResultWithLayer(std::move(value), prepared, nullptr);
}

QImage ORBriskenHeatMapMaker::heatmapImage() const
{
    return heatmapImage_.get();
}

void ORBriskenHeatMapMaker::setHeatmapImage(const QImage& value)
{
    heatmapImage_.set(value);
}

// ---- configuration

void ORBriskenHeatMapMaker::setVisualizationType(quint64 kind)
{
    if (kind == visualizationType_.load())
        return;
    cancelBuildingHeatmap();
    visualizationType_.store(kind);
    heatmapImage_.set(QImage());
}

void ORBriskenHeatMapMaker::setSurveySnapshot(std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot)
{
    if (snapshot == surveySnapshot_.get())
        return;
    cancelBuildingHeatmap();
    surveySnapshot_.set(std::move(snapshot));
    resultDictionaryMerged_.set(nullptr);
    heatmapImage_.set(QImage());
    layerCache().clear();
}

// ---- value selectors, data tests, selection

WSValueSelector ORBriskenHeatMapMaker::selectorForVisaualizationType(quint64 kind)
{
    switch (kind) {
    case 1:
    case 16:
        return WSValueSelector::rssiToNoise;
    case 2:
    case 19:
        return WSValueSelector::rssiToInterference;
    case 5:
    case 18:
        return WSValueSelector::noise;
    case 8:
    case 21:
        return WSValueSelector::downloadSpeed;
    case 9:
    case 22:
        return WSValueSelector::uploadSpeed;
    case 10:
        return WSValueSelector::txRate;
    case 11:
        return WSValueSelector::iperfTCPDownloadSpeed;
    case 12:
        return WSValueSelector::iperfTCPUploadSpeed;
    case 13:
        return WSValueSelector::iperfUDPDownloadSpeed;
    case 14:
        return WSValueSelector::iperfUDPUploadSpeed;
    case 15:
        return WSValueSelector::iperfUDPJitter;
    default:
        return WSValueSelector::rssi;
    }
}

bool hasDataForNetworkAndVisulizeType(const WSNetwork& network, quint64 kind)
{
    // An absent value reads as 0, as a record's number accessors answer for it.
    const auto read = [&](WSValueSelector selector) { return network.valueForSelector(selector).value_or(0.0); };
    const double rssi = network.rssi().value_or(0.0);
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 16:
    case 17:
    case 19:
    case 20:
        return rssi > WSNetwork::kSignalFloor;
    case 5:
        return network.noise().has_value();
    case 7: {
        const auto& modes = network.phyModes();
        if (!modes || modes->isEmpty())
            return false;
        return *std::max_element(modes->begin(), modes->end()) >= 1 && rssi > WSNetwork::kSignalFloor;
    }
    case 8:
    case 21:
        return read(WSValueSelector::downloadSpeed) > 0;
    case 9:
    case 22:
        return read(WSValueSelector::uploadSpeed) > 0;
    case 10:
        return read(WSValueSelector::txRate) > 0;
    case 11:
        return read(WSValueSelector::iperfTCPDownloadSpeed) > 0;
    case 12:
        return read(WSValueSelector::iperfTCPUploadSpeed) > 0;
    case 13:
        return read(WSValueSelector::iperfUDPDownloadSpeed) > 0;
    case 14:
        return read(WSValueSelector::iperfUDPUploadSpeed) > 0;
    case 15:
        return read(WSValueSelector::iperfUDPJitter) > 0;
    case 18:
        return network.noise().value_or(0.0) > WSNetwork::kSignalFloor;
    default:
        return false;
    }
}

QStringList ORBriskenHeatMapMaker::selectedBSSIDs() const
{
    const auto snapshot = surveySnapshot();
    if (!snapshot)
        return {};
    const auto override = selectedBSSIDsOverride();
    const QStringList base = override ? *override : snapshot->selectedNetworksBSSIDs().value_or(QStringList());
    const auto zone = snapshot->parentZone();
    if (!zone)
        return {};
    const auto building = zone->parentBuilding();
    if (!building || building->isFreeZones())
        return base;
    QStringList result;
    const auto zones = building->effectiveZonesForZone(zone);
    if (!zones)
        return result;
    for (const auto& other : *zones) {
        if (!other)
            continue;
        if (other == zone) {
            result += base;
            continue;
        }
        if (const auto active = other->activeSnapshot())
            result += active->selectedNetworksBSSIDs().value_or(QStringList());
    }
    return result;
}

// ---- the build

void ORBriskenHeatMapMaker::heatmapBuildingFunc(const std::shared_ptr<std::atomic<bool>>& cancelled)
{
    const auto snapshot = surveySnapshot();
    // Every way out of a build tells the delegate, so that a caller waiting for the end never
    // hangs (also with no snapshot or an early cancel).
    if (!snapshot) {
        sendDone();
        return;
    }
    sendProgress(-1);
    sendProgress(0);

    std::lock_guard<std::mutex> buildLock(heatmapBuildSync_);
    // A cancelled build that got the lock after a newer one must not touch the newer result.
    if (cancelled->load()) {
        sendDone();
        return;
    }
    resultDictionaryMerged_.set(nullptr);
    runBuild(snapshot, *cancelled);
    sendDone();
}

void ORBriskenHeatMapMaker::runBuild(const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot,
                                     const std::atomic<bool>& cancelled)
{
    const QStringList bssids = selectedBSSIDs();
    if (bssids.isEmpty()) {
        snapshot->calculateCornerValue();
        publishResult(cancelled, std::make_shared<const ORHeatMapResult>(snapshot->pathsCount()));
        return;
    }
    if (cancelled.load())
        return;
    sendProgress(1);

    const quint64 kind = visualizationType();
    if (snapshot->isPredictive() && visualizationEnabledInPredictive(kind)) {
        runPlanningBuild(snapshot, bssids, cancelled);
        return;
    }
    if (cancelled.load())
        return;
    ORHeatMapSurveyParameters parameters;
    parameters.kind = kind;
    parameters.bssids = bssids;
    parameters.minValue = minValue();
    parameters.maxValue = maxValue();
    parameters.numSteps = numSteps();
    parameters.troubleCriticalValue = troubleCriticalValue();
    parameters.troubleAcceptableValue = troubleAcceptableValue();
    parameters.minRSSIAPsCountCovarage = minRSSIAPsCountCovarage();
    parameters.minRSSIModePHYCovarage = minRSSIModePHYCovarage();
    parameters.minRSSIFreqBandCoverage = minRSSIFreqBandCoverage();
    auto result = ORHeatMapSurveyBuild::build(*snapshot, parameters, cancelled,
                                              [this](double value) { sendProgress(value); });
    if (result)
        publishResult(cancelled, std::make_shared<const ORHeatMapResult>(std::move(*result)));
}
