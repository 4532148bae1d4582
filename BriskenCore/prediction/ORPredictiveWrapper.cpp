/*
 * Turns a building plan into engine contexts, runs the propagation engine for the access points
 * and stores the loss maps and outlines in the router objects. Two contexts are built on first use
 * and then kept: raster_ for loss maps and radiant_ for outlines. Both calculations share
 * buildContext(), parametersForRouter() and setCharts(). lock_ guards the contexts and is held
 * through a whole calculation, while inputs_ guards the settable inputs and the running handle for
 * short moments. Code that needs both takes lock_ first.
 */
#include "ORPredictiveWrapper.h"

#include "BriskenNumericPolicy.h"
#include "BriskenFloorOverlap.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "BriskenWall.h"
#include "BriskenWallPoint.h"
#include "BriskenWorkQueue.h"
#include "ORRouterModel.h"
#include "ORRouterModels.h"
#include "ORWallMaterial.h"
#include "ORWallMaterials.h"
#include "WSPath.h"

#include <QRectF>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// Defaults used for a level without height or a slab without thickness. They stand in for the
// missing value in the engine only; the plan itself is left as it is.
constexpr double kDefaultLevelHeight = 2.5;
constexpr double kDefaultSlabThickness = 0.2;
// Doors and windows are thin openings whatever their drawn width.
constexpr float kOpeningWidth = 0.05f;
// The plane predicted lies 1 m above its level; losses grow 20 dB per decade of distance.
constexpr float kCalculationHeight = 1.0f;
constexpr float kDistanceFactor = 20.0f;
constexpr int kEngineThreads = 8;
constexpr int kDefaultRays = 32;
// No outline list is longer than this; a longer one would be an engine fault.
constexpr int kMaxOutlinesPerZone = 100000;

// Asks about the work item being executed. calculateIsolines() additionally watches a flag
// supplied by its caller.
bool cancelled() { return briskenCurrentWorkIsCancelled(); }

// Pattern values are stored as the negated absolute gain of each direction, so the strongest
// direction holds -gain. The radiated power handed on (power + gain) already counts the gain once;
// the engine therefore gets each value relative to the antenna's gain (0 at the strongest direction).
std::vector<float> relativePattern(const QList<double>& values, double gain)
{
    std::vector<float> out;
    out.reserve(size_t(values.size()));
    // With a gain of 5 the strongest direction is stored as -5 and becomes 0; a direction stored
    // as 15 becomes 20, that is 20 dB below the strongest.
    for (double v : values) out.push_back(float(v + gain));
    return out;
}

} // namespace

// A null engine selects the shared standard one, so engine_ can be used without a check.
ORPredictiveWrapper::ORPredictiveWrapper(ORPredictionEnginePtr engine)
    : engine_(engine ? std::move(engine) : ORPredictionEngine::standard())
{
}

// Destroying a bridge may wait for its lock and frees engine contexts, so the references are
// dropped on a work queue and the calling thread does not wait.
void ORPredictiveWrapper::releaseInBackground(std::vector<std::shared_ptr<ORPredictiveWrapper>> bridges)
{
    // Null entries go first, so a list holding nothing else starts no work.
    std::erase(bridges, nullptr);
    if (bridges.empty())
        return;
    static BriskenWorkQueue releaser(1);
    // The list sits behind a shared pointer, so copies of the operation share one list and clear()
    // really drops the references. A bridge still held elsewhere survives this.
    releaser.addOperation([held = std::make_shared<std::vector<std::shared_ptr<ORPredictiveWrapper>>>(std::move(bridges))] {
        held->clear();
    });
}

ORPredictiveWrapper::~ORPredictiveWrapper()
{
    // Cancel before locking: a running raster calculation holds lock_ until it ends, and taking
    // the lock first would mean waiting for all of it.
    cancel();
    std::lock_guard<std::recursive_mutex> lock(lock_);
    {
        // This guard must end before freeContext() is called, because that locks inputs_ again and
        // the mutex is not recursive.
        std::lock_guard<std::mutex> guard(inputs_);
        snapshot_.reset();
        progressDelegate_.reset();
        wallMaterials_.reset();
        routerModels_.reset();
        isolineWeights_.clear();
    }
    freeContext(raster_);
    freeContext(radiant_);
}

// ---------------------------------------------------------------------------------------------
// Inputs

std::shared_ptr<BriskenPredictiveSnapshot> ORPredictiveWrapper::snapshot() const
{
    // The pointer is copied under the lock, so the caller's object stays alive even if a setter
    // replaces it right afterwards. The other getters work the same way.
    std::lock_guard<std::mutex> guard(inputs_);
    return snapshot_;
}

void ORPredictiveWrapper::setSnapshot(std::shared_ptr<BriskenPredictiveSnapshot> value)
{
    std::lock_guard<std::mutex> guard(inputs_);
    snapshot_ = std::move(value);
}

std::weak_ptr<ORPredictiveProgressDelegate> ORPredictiveWrapper::progressDelegate() const
{
    std::lock_guard<std::mutex> guard(inputs_);
    return progressDelegate_;
}

void ORPredictiveWrapper::setProgressDelegate(std::weak_ptr<ORPredictiveProgressDelegate> value)
{
    std::lock_guard<std::mutex> guard(inputs_);
    progressDelegate_ = std::move(value);
}

std::shared_ptr<ORWallMaterials> ORPredictiveWrapper::wallMaterials() const
{
    std::lock_guard<std::mutex> guard(inputs_);
    return wallMaterials_;
}

void ORPredictiveWrapper::setWallMaterials(std::shared_ptr<ORWallMaterials> value)
{
    std::lock_guard<std::mutex> guard(inputs_);
    wallMaterials_ = std::move(value);
}

std::shared_ptr<ORRouterModels> ORPredictiveWrapper::routerModels() const
{
    std::lock_guard<std::mutex> guard(inputs_);
    return routerModels_;
}

void ORPredictiveWrapper::setRouterModels(std::shared_ptr<ORRouterModels> value)
{
    std::lock_guard<std::mutex> guard(inputs_);
    routerModels_ = std::move(value);
}

QList<double> ORPredictiveWrapper::isolineWeights() const
{
    std::lock_guard<std::mutex> guard(inputs_);
    return isolineWeights_;
}

void ORPredictiveWrapper::setIsolineWeights(QList<double> value)
{
    std::lock_guard<std::mutex> guard(inputs_);
    isolineWeights_ = std::move(value);
}

double ORPredictiveWrapper::step() const
{
    // Takes lock_, so a call from another thread waits until a running calculation has finished.
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return raster_.step;
}

double ORPredictiveWrapper::radiantStep() const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return radiant_.step;
}

void ORPredictiveWrapper::report(double percent)
{
    // progressDelegate() has released inputs_ before the delegate is called, so the delegate may
    // use the getters and setters. The locked pointer keeps it alive during the call.
    if (const auto delegate = progressDelegate().lock()) delegate->progressChanged(percent);
}

// ---------------------------------------------------------------------------------------------
// Values of one access point

ORPredictiveWrapper::RouterParameters ORPredictiveWrapper::parametersForRouter(const BriskenRouter& router,
                                                                               const BriskenSurveyZone& level,
                                                                               const ORRouterModels* models,
                                                                               QPointF levelOffset, double step)
{
    RouterParameters p;
    // The router's own power counts if it lies above the signal floor; otherwise the power of its
    // catalogue model is used. With neither, p.power keeps its initial value.
    if (router.power() > BriskenNumeric::kSignalFloorDbm) {
        p.power = router.power();
    } else if (const auto model = models ? models->modelForId(router.modelId()) : nullptr) {
        p.power = model->power();
    }
    const auto antenna = router.antenna();
    p.gain = antenna ? antenna->gain() : 0.0;
    p.frequency = router.band() == 1 ? 5000.0f : (router.band() == 2 ? 6000.0f : 2400.0f);
    // Converts to whole degrees. Infinite, NaN or huge angles become 0, since converting a double
    // that does not fit into int is undefined.
    auto degrees = [](double radians) {
        const double d = std::round(radians * 180.0 / std::numbers::pi);
        return std::isfinite(d) && std::fabs(d) < 1e6 ? int(d) : 0;
    };
    const int direction = degrees(router.directionAngle());
    // Turns the direction back by 90 degrees and keeps 0 to 359 within that range: 90 becomes 0,
    // 180 becomes 90 and 45 becomes 315.
    p.azimuth = direction - 90 + (direction < 90 ? 360 : 0);
    const int vertical = degrees(router.verticalAngle());
    // Negative tilts are wrapped, so -30 is handed on as 330.
    p.tilt = vertical < 0 ? vertical + 360 : vertical;
    const double levelHeight = level.height() > 0.0 ? level.height() : kDefaultLevelHeight;
    // An access point cannot sit above its level: a height of 3.0 in a level of 2.5 is computed at
    // 2.5.
    p.height = std::min(router.height(), levelHeight);
    // The same half-step shift is applied to the walls in addFloorToContext(). Changing it in one
    // place alone would move the access points relative to the plan.
    p.position = router.position() + levelOffset + QPointF(step / 2.0, step / 2.0);
    return p;
}

void ORPredictiveWrapper::setCharts(void* handle, const BriskenRouter& router, const RouterParameters& p)
{
    const auto antenna = router.antenna();
    const auto horizontal = antenna ? antenna->horizontalDiagramValues() : std::nullopt;
    const auto vertical = antenna ? antenna->verticalDiagramValues() : std::nullopt;
    // A measured diagram takes precedence. The engine's default chart is used just for a
    // directional router without any antenna; an antenna lacking a horizontal diagram gets
    // neither.
    if (horizontal && !horizontal->isEmpty()) {
        const std::vector<float> values = relativePattern(*horizontal, p.gain);
        engine_->SetDirectionalChart(handle, true, p.azimuth, values.data(), int(values.size()));
    } else if (!antenna && router.directionType() != 0) {
        engine_->SetDefaultChart(handle, p.azimuth, p.tilt, 1.0f);
    }
    // The vertical diagram is handled separately, because an antenna may have one without the
    // other. Its angle is the tilt, not the azimuth.
    if (vertical && !vertical->isEmpty()) {
        const std::vector<float> values = relativePattern(*vertical, p.gain);
        engine_->SetDirectionalChart(handle, false, p.tilt, values.data(), int(values.size()));
    }
}

// ---------------------------------------------------------------------------------------------
// Contexts

intptr_t ORPredictiveWrapper::floorIn(const std::map<const BriskenSurveyZone*, intptr_t>& floors,
                                      const BriskenSurveyZone* zone)
{
    // The zone pointer serves purely as a key. A zone without a floor in this context gives -1,
    // which cannot be mistaken for an entry of the map.
    const auto it = floors.find(zone);
    return it == floors.end() ? -1 : it->second;
}

intptr_t ORPredictiveWrapper::contextFloorForZone(const BriskenSurveyZone* zone) const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return floorIn(raster_.levelFloors, zone);
}

intptr_t ORPredictiveWrapper::radiantContextFloorForZone(const BriskenSurveyZone* zone) const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return floorIn(radiant_.levelFloors, zone);
}

// The first level of a building and a free zone have no slab, so they give -1 here even when their
// level is in the context.
intptr_t ORPredictiveWrapper::contextFloorForSlabOfZone(const BriskenSurveyZone* zone) const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return floorIn(raster_.slabFloors, zone);
}

void ORPredictiveWrapper::freeContext(Context& context)
{
    if (context.handle) {
        {
            // cancel() calls the engine while holding inputs_. Withdrawing the handle under the
            // same lock before freeing it ensures that cancel() never reaches a freed context.
            std::lock_guard<std::mutex> guard(inputs_);
            if (runningRaster_.load() == context.handle) runningRaster_.store(nullptr);
        }
        engine_->FreeContext(context.handle);
    }
    // Resetting the whole struct also drops the floor maps, whose indices meant something in the
    // freed context alone.
    context = Context();
}

// Builds the context on first use and returns the kept one afterwards. The bridge retains
// ownership, so the caller must not free the handle.
void* ORPredictiveWrapper::buildingContext()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return buildContext(raster_, false) ? raster_.handle : nullptr;
}

void* ORPredictiveWrapper::buildingRadiantContext()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return buildContext(radiant_, true) ? radiant_.handle : nullptr;
}

void ORPredictiveWrapper::resetIsolinesContext()
{
    // Waits for a running calculation; the next calculateIsolines() then builds the context again
    // from the current plan.
    std::lock_guard<std::recursive_mutex> lock(lock_);
    freeContext(radiant_);
}

void ORPredictiveWrapper::cancel()
{
    // lock_ is deliberately not taken here, as the calculation to be stopped is holding it. Only
    // the raster handle is published, so outline runs are stopped through their own cancel checks.
    std::lock_guard<std::mutex> guard(inputs_);
    if (void* handle = runningRaster_.load()) engine_->CancelInvestigate(handle);
}

bool ORPredictiveWrapper::buildContext(Context& context, bool radiant)
{
    // A finished context is reused as it is. Changes to the plan, the step or the multiplier reach
    // the engine only after the context has been freed.
    if (context.handle) return true;
    const auto snap = snapshot();
    const auto zone = snap ? snap->parentZone() : nullptr;
    if (!zone) return false;
    const auto building = zone->parentBuilding();
    // Without a building, or in one made of free zones, the zone stands alone: it supplies the
    // size and the step and is the single level added.
    const bool freeZone = !building || building->isFreeZones();

    QRectF rect(0, 0, 0, 0);
    double step = 0.0;
    if (freeZone) {
        rect.setSize(zone->size());
        zone->calculatePredictiveHeatmapParams();
        step = zone->step();
    } else {
        rect = building->buildingRect();
        step = building->buildingCalculationStep();
    }
    // Written as a negated comparison so that NaN is caught as well; step <= 0.0 would let it
    // through.
    if (!(step > 0.0) || !std::isfinite(step)) {
        std::fprintf(stderr, "ORPredictiveWrapper::buildContext: no grid step for zone \"%s\"\n",
                     qPrintable(zone->name()));
        return false;
    }
    // Both grids cover the building and one step more, so the half-step shift of the plan stays inside.
    const double width = rect.width() + step, height = rect.height() + step;
    // Filled in a local first, so a failed create call leaves the caller's context empty and a
    // later attempt can start afresh.
    Context built;
    built.origin = rect.topLeft();
    if (radiant) {
        built.step = step;
        built.handle = engine_->CreateMapRadiantZone(float(width), float(height), float(step));
        if (!built.handle) return false;
        // These two values are given to the radiant context here and not again later, so
        // calculateIsolines() sets them before asking for the context. The raster run sends them
        // itself each time.
        engine_->SetReflactoinLevel(built.handle, reflectionLevel());
        engine_->SetLfFunc(built.handle, lfType());
    } else {
        // The multiplier coarsens the raster grid alone: a step of 0.5 with a multiplier of 2
        // gives cells of 1.0, while outlines stay at 0.5.
        built.step = step * std::max(1, optimizeStepMultiplier());
        built.handle = engine_->CreateMap(float(width), float(height), float(built.step));
        if (!built.handle) return false;
    }
    // The context must be in place before the floors are added, because addFloorToContext()
    // records their indices in it.
    context = std::move(built);

    const auto levels = freeZone ? QList<BriskenSurveyZonePtr> { zone }
                                 : building->zones().value_or(QList<BriskenSurveyZonePtr>());
    for (qsizetype i = 0; i < levels.size(); ++i) {
        // The position in the list decides about the slab: the entry at index 0 gets none.
        if (levels[i]) addFloorToContext(context, levels[i], freeZone, i == 0);
        if (cancelled()) break;
    }
    // A half-filled context has to be freed, or the next call would find its handle and take it
    // for complete.
    if (cancelled()) {
        freeContext(context);
        return false;
    }
    // Published once the context is complete; from here on cancel() can interrupt a raster run.
    if (!radiant) {
        std::lock_guard<std::mutex> guard(inputs_);
        runningRaster_.store(context.handle);
    }
    return true;
}

// Adds the slab beneath a level, where there is one, and then the level with its walls, recording
// both engine indices under the zone. A false result means cancelled; buildContext() makes its own
// check after the call.
bool ORPredictiveWrapper::addFloorToContext(Context& context, const std::shared_ptr<BriskenSurveyZone>& zone,
                                            bool freeZone, bool firstLevel)
{
    void* const handle = context.handle;
    const QPointF offset = zone->localionInBuildingPoint() - context.origin;
    const double ox = offset.x(), oy = offset.y();
    double w = zone->size().width(), h = zone->size().height();
    const double s = context.step;
    // Plan coordinates move by the level's offset plus half a cell. With an offset of 2 and a step
    // of 0.5, x = 5 becomes 7.25.
    const double shiftX = ox + s / 2.0, shiftY = oy + s / 2.0;

    if (!firstLevel && !freeZone) {
        // The slab is one step larger, so it covers the shifted plan: a width of 10 with a step of
        // 0.5, shifted to 0.25 through 10.25, lies within 0 through 10.5.
        w += s;
        h += s;
        const auto slab = zone->floor();
        const double stored = slab ? slab->thickness() : 0.0;
        const double thickness = stored > 0.0 ? stored : kDefaultSlabThickness;
        const intptr_t slabFloor = engine_->AddFloor(handle, float(thickness));
        context.slabFloors[zone.get()] = slabFloor;
        // Four corners as x and y pairs, hence the 8 in the call. The outline is not shifted, as
        // its extra step already covers the shift.
        const float outline[] = {float(ox), float(oy), float(ox + w), float(oy), float(ox + w), float(oy + h),
                                 float(ox), float(oy + h)};
        engine_->AddWallPolygon(handle, slabFloor, outline, 8, slab ? float(slab->absorbtion()) : 0.0f,
                                slab ? float(slab->reflection()) : 0.0f);
        if (slab) {
            // Cutouts follow the outline on the same slab floor as polygons with zero absorption
            // and reflection. They are shifted like the walls, so they stay in line with the
            // level.
            for (const auto& cutout : slab->cutouts().value_or(BriskenFloorOverlap::PathList())) {
                if (!cutout || !cutout->points()) continue;
                std::vector<float> points;
                for (const auto& p : *cutout->points()) {
                    if (!p) continue;
                    points.push_back(float(p->x() + shiftX));
                    points.push_back(float(p->y() + shiftY));
                }
                if (!points.empty())
                    engine_->AddWallPolygon(handle, slabFloor, points.data(), int(points.size()), 0.0f, 0.0f);
            }
        }
    }

    const double levelHeight = zone->height() > 0.0 ? zone->height() : kDefaultLevelHeight;
    const intptr_t levelFloor = engine_->AddFloor(handle, float(levelHeight));
    context.levelFloors[zone.get()] = levelFloor;

    // Fetched once, so all walls of the level use the same catalogue even if another is set
    // meanwhile.
    const auto materials = wallMaterials();
    for (const auto& wall : zone->walls().value_or(BriskenSurveyZone::WallList())) {
        if (cancelled()) return false;
        if (!wall || !wall->start() || !wall->end()) continue;
        const QPointF a = wall->start()->location(), b = wall->end()->location();
        double absorption = wall->absorption(), reflection = wall->reflection();
        // A material id overrides the wall's own values. If the id is unknown or there is no
        // catalogue, both values become 0 and do not fall back to those of the wall.
        if (wall->material() > 0) {
            const auto material = materials ? materials->materialForId(quint64(wall->material())) : nullptr;
            absorption = material ? material->absorption() : 0.0;
            reflection = material ? material->reflection() : 0.0;
        }
        const bool opening = wall->type() == BriskenWall::TypeDoor || wall->type() == BriskenWall::TypeWindow;
        const float startWidth = opening ? kOpeningWidth : float(wall->startWidth());
        const float endWidth = opening ? kOpeningWidth : float(wall->endWidth());
        engine_->AddWall(handle, levelFloor, float(a.x() + shiftX), float(a.y() + shiftY), float(b.x() + shiftX),
                         float(b.y() + shiftY), startWidth, endWidth, float(wall->curveAngle()), float(absorption),
                         float(reflection));
    }
    return true;
}

// Collects the routers per level name; the calculations look them up by that name. Levels without
// routers are left out, so the lookup fails and they are skipped. A free zone uses the current
// snapshot, while in a building each level contributes its active snapshot if that is a predictive
// one.
std::map<QString, QList<std::shared_ptr<BriskenRouter>>> ORPredictiveWrapper::buildingRouters() const
{
    std::map<QString, QList<std::shared_ptr<BriskenRouter>>> out;
    const auto snap = snapshot();
    const auto zone = snap ? snap->parentZone() : nullptr;
    if (!snap || !zone) return out;
    const auto building = zone->parentBuilding();
    if (!building || building->isFreeZones()) {
        const auto routers = snap->routers();
        if (!routers.isEmpty()) {
            if (zone->name().isNull()) std::fprintf(stderr, "%s\n", "ORPredictiveWrapper::buildingRouters: a zone without name");
            // A null name is stored as an empty one. QString compares the two as equal, so a
            // lookup with the zone's null name still finds the entry.
            out[zone->name().isNull() ? QString("") : zone->name()] = routers;
        }
        return out;
    }
    for (const auto& level : building->effectiveZonesForZone(zone).value_or(QList<BriskenSurveyZonePtr>())) {
        if (!level) continue;
        const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(level->activeSnapshot());
        if (!planning) continue;
        const auto routers = planning->routers();
        if (!routers.isEmpty()) out[level->name()] = routers;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Calculations

bool ORPredictiveWrapper::calculateDataPointsRaster()
{
    // Held for the whole run, so the context cannot be freed or used by another calculation. For
    // each checked router without stored loss data, the run computes a map over the current zone
    // and saves it in that router.
    std::lock_guard<std::recursive_mutex> lock(lock_);
    report(0.0);
    // Must come before buildingContext(), because the multiplier determines the cell size of a new
    // context.
    if (optimizeStepMultiplier() < 1) setOptimizeStepMultiplier(1);
    setLfType(2);
    setReflectionLevel(1);
    const auto snap = snapshot();
    void* handle = buildingContext();
    if (!handle) {
        if (snap) snap->clearPointsCache();
        return false;
    }
    // The context outlives a run, so the threads, the reflection level and the function type are
    // sent again each time.
    engine_->SetInvestigateThreads(handle, kEngineThreads);
    const double s = raster_.step;
    const auto zone = snap->parentZone();
    const intptr_t targetFloor = floorIn(raster_.levelFloors, zone.get());
    const QPointF offset = zone->localionInBuildingPoint() - raster_.origin;
    const QSizeF size = zone->size();
    engine_->SetReflactoinLevel(handle, reflectionLevel());
    engine_->SetLfFunc(handle, lfType());

    const auto routersByLevel = buildingRouters();
    const auto building = zone->parentBuilding();
    const auto levels = (!building || building->isFreeZones())
                            ? QList<BriskenSurveyZonePtr> { zone }
                            : building->effectiveZonesForZone(zone).value_or(QList<BriskenSurveyZonePtr>());
    const double total = double(snap->effectiveRouters().size());
    const auto models = routerModels();
    const float x1 = float(offset.x()), y1 = float(offset.y());
    // The area ends one step beyond the zone, which leaves room for the half-cell shift of the
    // plan. The same corners are used for the calculation and for reading the map.
    const float x2 = float(offset.x() + size.width() + s), y2 = float(offset.y() + size.height() + s);

    int n = 0;
    auto step = [&] {
        ++n;
        // This run fills the first half of the progress scale: with 4 routers, the first one
        // finished reports 12.5.
        if (total > 0.0) report(double(n) * 100.0 / total * 0.5);
    };
    for (const auto& level : levels) {
        const auto found = level ? routersByLevel.find(level->name()) : routersByLevel.end();
        if (found == routersByLevel.end()) continue;
        const intptr_t sourceFloor = floorIn(raster_.levelFloors, level.get());
        const QPointF levelOffset = level->localionInBuildingPoint() - raster_.origin;
        for (const auto& router : found->second) {
            if (!router) continue;
            const RouterParameters p = parametersForRouter(*router, *level, models.get(), levelOffset, s);
            if (cancelled()) {
                snap->clearRasterPoints();
                return false;
            }
            // Null data means not computed yet, whereas empty data is a stored result. Skipped
            // routers still count as a step, so the progress keeps moving.
            if (!router->checked() || !router->signalLossData().isNull()) {
                step();
                continue;
            }
            setCharts(handle, *router, p);
            engine_->SetInvestigateArea(handle, x1, y1, x2, y2);
            engine_->SetMaxLevelOfSignal(handle, float(p.power + p.gain + 96.0));
            engine_->StartInvestigate(handle, targetFloor, sourceFloor, float(p.position.x()), float(p.position.y()),
                                      float(p.height), kCalculationHeight, p.frequency, kDistanceFactor);
            int width = 0, height = 0;
            float* map = engine_->GetMapArea(handle, x1, y1, x2, y2, &width, &height);
            // A cancelled run may have left an incomplete map, so nothing is stored and the router
            // stays due for a later run. The buffer is released either way.
            if (!cancelled()) {
                // Starts empty but not null, so a router for which the engine gave no map is not
                // computed again. Otherwise the bytes are copied, 4 for each cell: 200 by 100
                // cells make 80000 bytes.
                QByteArray data("");
                if (map && width > 0 && height > 0)
                    data = QByteArray(reinterpret_cast<const char*>(map), qsizetype(width) * height * 4);
                else
                    width = height = 0;
                router->setSignalLossDataWidth(width);
                router->setSignalLossDataHeight(height);
                router->setSignalLossData(data);
            }
            engine_->FreeMap(handle, map);
            step();
            // The context is shared by the routers, so the result of this one is cleared before
            // the next starts.
            engine_->ClearMap(handle);
        }
    }
    // Catches a cancellation during the last router, after which the check inside the loop is not
    // reached again.
    if (cancelled()) {
        snap->clearPointsCacheDirect();
        return false;
    }
    return true;
}

// Computes outlines for the checked routers, one set per isoline weight, and stores them router by
// router. Those finished before a cancellation keep their outlines and are skipped next time.
bool ORPredictiveWrapper::calculateIsolines(const std::atomic<bool>* isCancelled)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // The flag is optional; a null pointer means that it is never raised.
    auto operationCancelled = [&] { return isCancelled && isCancelled->load(); };
    if (operationCancelled()) return false;
    report(0.0);
    setLfType(2);
    setReflectionLevel(1);
    const int rays = rayCount() > 0 ? rayCount() : kDefaultRays;
    const auto snap = snapshot();
    void* handle = buildingRadiantContext();
    if (!handle) return false;

    const double s = radiant_.step;
    const auto zone = snap->parentZone();
    const QPointF offset = zone->localionInBuildingPoint() - radiant_.origin;
    const intptr_t targetFloor = floorIn(radiant_.levelFloors, zone.get());
    const auto routersByLevel = buildingRouters();
    const auto building = zone->parentBuilding();
    const auto levels = (!building || building->isFreeZones())
                            ? QList<BriskenSurveyZonePtr> { zone }
                            : building->effectiveZonesForZone(zone).value_or(QList<BriskenSurveyZonePtr>());
    // Counted in advance for the percentages, with the same conditions as the main loop. Routers
    // whose outlines are reused count too.
    int total = 0;
    for (const auto& level : levels) {
        const auto found = level ? routersByLevel.find(level->name()) : routersByLevel.end();
        if (found == routersByLevel.end()) continue;
        for (const auto& router : found->second) total += router && router->checked() ? 1 : 0;
    }
    if (total == 0) {
        report(100.0);
        return true;
    }
    const auto models = routerModels();
    const QList<double> weights = isolineWeights();
    const float shiftX = float(offset.x() + s / 2.0), shiftY = float(offset.y() + s / 2.0);

    int n = 0;
    for (const auto& level : levels) {
        const auto found = level ? routersByLevel.find(level->name()) : routersByLevel.end();
        if (found == routersByLevel.end()) continue;
        const intptr_t sourceFloor = floorIn(radiant_.levelFloors, level.get());
        const QPointF levelOffset = level->localionInBuildingPoint() - radiant_.origin;
        for (const auto& router : found->second) {
            if (cancelled() || operationCancelled()) return false;
            if (!router || !router->checked()) continue;
            const auto existing = router->isolines();
            // Outlines are kept unless the router is marked for rebuilding. An empty list counts
            // as not computed.
            if (existing && !existing->empty() && !router->needRebuildData()) {
                ++n;
                report(double(n) * 100.0 / double(total));
                continue;
            }
            const RouterParameters p = parametersForRouter(*router, *level, models.get(), levelOffset, s);
            setCharts(handle, *router, p);
            std::vector<float> thresholds;
            // The threshold is the span from radiated power down to the weight: power 20, gain 3
            // and weight -67 give 90.
            for (double weight : weights) thresholds.push_back(float(p.power + p.gain) - float(weight));
            engine_->SetRadiantResolution(handle, rays);
            engine_->SetRadiantZones(handle, thresholds.empty() ? nullptr : thresholds.data(), int(thresholds.size()));
            engine_->SetInvestigateThreads(handle, kEngineThreads);
            engine_->StartInvestigate(handle, targetFloor, sourceFloor, float(p.position.x()), float(p.position.y()),
                                      float(p.height), kCalculationHeight, p.frequency, kDistanceFactor);

            // Gets one entry per threshold in the order of the weights. An entry without outlines
            // is kept, so positions in the list still match the weights.
            BriskenRouter::IsolineList entries;
            for (const float threshold : thresholds) {
                if (operationCancelled()) {
                    // The context is reused by later runs, so this router's result must not remain
                    // in it.
                    engine_->ClearMap(handle);
                    return false;
                }
                BriskenRouter::PathList entry;
                for (const bool escape : {false, true}) {
                    // The engine is asked for index 0, 1, 2 and so on until it returns null; the
                    // limit stops the loop if that never happens.
                    for (int index = 0; index < kMaxOutlinesPerZone; ++index) {
                        int count = 0;
                        float* polygon = engine_->GetRadiantZonePolygon(handle, threshold, escape, index, &count);
                        if (!polygon) break;
                        if (count > 0) {
                            // count is in points, each taking two floats. Subtracting the shift
                            // returns to zone coordinates: 7.25 with a shift of 2.25 becomes 5.
                            std::vector<WSPointPtr> points;
                            points.reserve(size_t(count));
                            for (int i = 0; i < count; ++i)
                                points.push_back(std::make_shared<WSPoint>(double(polygon[2 * i] - shiftX),
                                                                           double(polygon[2 * i + 1] - shiftY)));
                            auto path = WSPath::pathWithPoints(points);
                            path->closePath();
                            // Outer boundaries run clockwise, holes counter-clockwise.
                            if (path->isClockwise() == escape) path->reverse();
                            entry.push_back(std::move(path));
                        }
                        // Each buffer received is given back, including one with a count of 0.
                        engine_->FreeMap(handle, polygon);
                    }
                }
                entries.push_back(std::move(entry));
            }
            router->setIsolines(std::move(entries));
            // Cleared after the new outlines are stored, so a router interrupted earlier is
            // computed again.
            router->setNeedRebuildData(false);
            engine_->ClearMap(handle);
            ++n;
            report(double(n) * 100.0 / double(total));
        }
    }
    report(100.0);
    return true;
}

// Converts an antenna file to JSON text with two parser calls, the first to learn the length and
// the second to fill the buffer. Any failure gives nullopt.
std::optional<QByteArray> ORPredictiveWrapper::antennaJsonDataFromData(const QByteArray& text, const QString& type,
                                                                       const ORPredictionEnginePtr& engine)
{
    const ORPredictionEnginePtr parser = engine ? engine : ORPredictionEngine::standard();
    const QByteArray extension = QStringLiteral(".%1").arg(type).toUtf8();
    // The copy matters because a QByteArray that wraps raw memory need not be terminated, while
    // the parser receives a plain C string without a length.
    const QByteArray source(text.constData(), text.size()); // ends with a terminating zero
    int length = 0;
    if (!parser->ParseAntenn(source.constData(), extension.constData(), nullptr, &length) || length <= 0)
        return std::nullopt;
    std::vector<char> buffer(size_t(length), '\0');
    // Goes in as the buffer size and comes back as the length written. A value differing from the
    // first answer is treated as a failure.
    int capacity = length;
    if (!parser->ParseAntenn(source.constData(), extension.constData(), buffer.data(), &capacity) ||
        capacity != length)
        return std::nullopt;
    // The reported length includes the terminating zero, which is dropped: 120 gives 119 bytes of
    // text.
    return QByteArray(buffer.data(), length - 1);
}
