#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ORPredictionEngine.h"

class BriskenPredictiveSnapshot;
class BriskenRouter;
class BriskenSurveyZone;
class ORRouterModels;
class ORWallMaterials;

// Receives the progress of a calculation in percent.
class ORPredictiveProgressDelegate {
public:
    virtual ~ORPredictiveProgressDelegate() = default;
    virtual void progressChanged(double percent) = 0;
};

// The one way from the planning model to the propagation engine. A building owns one bridge for
// all of its levels and a free zone owns its own. The bridge builds two engine contexts on first
// use and keeps them for later calculations: the raster context (loss rasters, for heat maps) and
// the radiant-zone context (coverage outlines, for the live preview). A change of the plan
// reaches the engine only through a new bridge.
//
// Each context keeps the grid step and plan origin it was built with and the engine floors of
// the levels and slabs it holds; the bridge writes nothing into the plan from the calculating
// thread except the results on the access points. Both calculations and the release run under
// the bridge's own recursive lock; cancel() takes no lock.
class ORPredictiveWrapper {
public:
    // Engine calls go through `engine`; the standard engine when none is given.
    explicit ORPredictiveWrapper(ORPredictionEnginePtr engine = nullptr);
    virtual ~ORPredictiveWrapper();

    ORPredictiveWrapper(const ORPredictiveWrapper&) = delete;
    ORPredictiveWrapper& operator=(const ORPredictiveWrapper&) = delete;

    // Lets the bridges go on a worker of their own, in order: freeing the engine contexts of a
    // large plan takes tens of milliseconds. A bridge held elsewhere too is freed by its last
    // holder, wherever that is.
    static void releaseInBackground(std::vector<std::shared_ptr<ORPredictiveWrapper>> bridges);

    // Values derived from one access point, the same in both calculations.
    struct RouterParameters {
        double power = 20.0; // dBm: its own above -96, else its model's, else 20
        double gain = 0.0; // dBi of its antenna
        float frequency = 2400.0f; // MHz by band
        int azimuth = 0; // whole degrees
        int tilt = 0; // whole degrees
        double height = 0.0; // metres, at most its level's height
        QPointF position; // metres in the context's grid
    };
    // `levelOffset` is the level's place in the building minus the context's origin.
    static RouterParameters parametersForRouter(const BriskenRouter& router, const BriskenSurveyZone& level,
                                                const ORRouterModels* models, QPointF levelOffset, double step);

    // --- inputs, set before each calculation
    std::shared_ptr<BriskenPredictiveSnapshot> snapshot() const;
    void setSnapshot(std::shared_ptr<BriskenPredictiveSnapshot> value);
    std::weak_ptr<ORPredictiveProgressDelegate> progressDelegate() const;
    void setProgressDelegate(std::weak_ptr<ORPredictiveProgressDelegate> value);
    std::shared_ptr<ORWallMaterials> wallMaterials() const;
    void setWallMaterials(std::shared_ptr<ORWallMaterials> value);
    std::shared_ptr<ORRouterModels> routerModels() const;
    void setRouterModels(std::shared_ptr<ORRouterModels> value);
    // Signal levels in dBm whose coverage outlines the isoline calculation traces.
    QList<double> isolineWeights() const;
    void setIsolineWeights(QList<double> value);
    // Whole-number factor on the raster context's grid step (the heat map's detail level).
    int optimizeStepMultiplier() const { return optimizeStepMultiplier_.load(); }
    void setOptimizeStepMultiplier(int value) { optimizeStepMultiplier_.store(value); }
    // Rays of an outline calculation; 0 or less means 32.
    int rayCount() const { return rayCount_.load(); }
    void setRayCount(int value) { rayCount_.store(value); }
    int lfType() const { return lfType_.load(); }
    void setLfType(int value) { lfType_.store(value); }
    int reflectionLevel() const { return reflectionLevel_.load(); }
    void setReflectionLevel(int value) { reflectionLevel_.store(value); }
    // Grid steps (metres) of the two contexts as built; 0 before.
    double step() const;
    double radiantStep() const;

    // --- contexts
    // The contexts, built on first use; null when the calculating thread was cancelled while
    // they were filled, or when the engine could not make them.
    void* buildingContext();
    void* buildingRadiantContext();
    // Level name to the access points standing on it, for the levels around the snapshot's.
    std::map<QString, QList<std::shared_ptr<BriskenRouter>>> buildingRouters() const;
    // Engine floor of a level (or of its slab) in a context; -1 when it has none.
    intptr_t contextFloorForZone(const BriskenSurveyZone* zone) const;
    intptr_t radiantContextFloorForZone(const BriskenSurveyZone* zone) const;
    intptr_t contextFloorForSlabOfZone(const BriskenSurveyZone* zone) const;
    void resetIsolinesContext();
    // Stops a raster calculation in progress; callable from any thread.
    void cancel();

    // --- calculations
    // Loss rasters of the enabled access points around the active level (progress 0 to 50).
    bool calculateDataPointsRaster();
    // Coverage outlines of the enabled access points; `isCancelled` is the preview operation's
    // flag, or null.
    bool calculateIsolines(const std::atomic<bool>* isCancelled = nullptr);

    // An antenna pattern file as antenna JSON (UTF-8); none when it cannot be parsed.
    static std::optional<QByteArray> antennaJsonDataFromData(const QByteArray& text, const QString& type,
                                                             const ORPredictionEnginePtr& engine = nullptr);

private:
    struct Context {
        void* handle = nullptr;
        double step = 0.0;
        QPointF origin; // the building rectangle's origin the floors were placed against
        std::map<const BriskenSurveyZone*, intptr_t> levelFloors;
        std::map<const BriskenSurveyZone*, intptr_t> slabFloors;
    };

    bool buildContext(Context& context, bool radiant);
    bool addFloorToContext(Context& context, const std::shared_ptr<BriskenSurveyZone>& zone, bool freeZone,
                           bool firstLevel);
    void freeContext(Context& context);
    void setCharts(void* handle, const BriskenRouter& router, const RouterParameters& p);
    void report(double percent);
    static intptr_t floorIn(const std::map<const BriskenSurveyZone*, intptr_t>& floors, const BriskenSurveyZone* zone);

    const ORPredictionEnginePtr engine_;
    mutable std::recursive_mutex lock_;
    // Guards the inputs and the context handle `cancel` reads.
    mutable std::mutex inputs_;
    std::shared_ptr<BriskenPredictiveSnapshot> snapshot_;
    std::weak_ptr<ORPredictiveProgressDelegate> progressDelegate_;
    std::shared_ptr<ORWallMaterials> wallMaterials_;
    std::shared_ptr<ORRouterModels> routerModels_;
    QList<double> isolineWeights_;
    std::atomic<int> optimizeStepMultiplier_ { 0 };
    std::atomic<int> rayCount_ { 0 };
    std::atomic<int> lfType_ { 0 };
    std::atomic<int> reflectionLevel_ { 0 };
    Context raster_;
    Context radiant_;
    std::atomic<void*> runningRaster_ { nullptr };
};

using ORPredictiveWrapperPtr = std::shared_ptr<ORPredictiveWrapper>;
