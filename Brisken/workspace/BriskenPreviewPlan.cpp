/*
 * Copies a live plan into private zones and runs outline calculations on that copy. signatureOf()
 * flattens the live plan into numbers that tell whether an existing copy still fits, copyOf()
 * builds the zones, and radiosOf() pairs each live radio with a copy. calculate() then places
 * those copies in the private snapshots, drives the bridge and marks which radios got new
 * outlines. A radio's level number indexes levels_ and snapshots_ alike, and the order of the live
 * building's zones sets it.
 */
#include "BriskenPreviewPlan.h"

#include "catalogues/ORWallMaterials.h"
#include "model/BriskenFloorOverlap.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenWall.h"
#include "model/BriskenWallPoint.h"
#include "platform/BriskenMapImage.h"
#include "prediction/ORPredictionEngine.h"
#include "prediction/ORPredictiveWrapper.h"
#include "values/WSPath.h"
#include "geometry/WSPoint.h"

#include <QHash>

#include <cstdint>
#include <mutex>

// The standard engine, with a way to stop the calculation in progress from another thread. The
// engine allows exactly that one call across threads; the context is remembered only while it
// lives, so a stop never reaches a context being freed.
class BriskenPreviewPlan::Engine : public ORPredictionEngine {
public:
    void StartInvestigate(void* context, intptr_t targetFloor, intptr_t sourceFloor, float x, float y, float z,
                          float height, float frequency, float distanceFactor) override
    {
        {
            // The lock covers only the note of the context. Held across the calculation below, it
            // would keep interrupt() waiting until there was nothing left to stop.
            std::lock_guard<std::mutex> lock(mutex_);
            running_ = context;
        }
        ORPredictionEngine::StartInvestigate(context, targetFloor, sourceFloor, x, y, z, height, frequency,
                                             distanceFactor);
    }
    void FreeContext(void* context) override
    {
        // Held across the free itself, so interrupt() either finishes before the context goes or
        // finds running_ already null.
        std::lock_guard<std::mutex> lock(mutex_);
        if (running_ == context)
            running_ = nullptr;
        ORPredictionEngine::FreeContext(context);
    }
    void interrupt()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (running_)
            ORPredictionEngine::CancelInvestigate(running_);
    }

private:
    std::mutex mutex_;
    // The context last started. It stays set after its calculation returns, until another one
    // starts or it is freed.
    void* running_ = nullptr;
};

namespace {

double pointerNumber(const void* pointer)
{
    // Serves only to compare identities and is never turned back into a pointer. A double holds
    // whole numbers exactly up to 2^53.
    return double(reinterpret_cast<std::uintptr_t>(pointer));
}

void addPoint(std::vector<double>& numbers, QPointF point)
{
    numbers.push_back(point.x());
    numbers.push_back(point.y());
}

// A level as the engine sees it: extent, height, slab and walls, nothing else.
std::shared_ptr<BriskenSurveyZone> engineCopyOfZone(const std::shared_ptr<BriskenSurveyZone>& live)
{
    auto zone = BriskenSurveyZone::create();
    zone->setName(live->name());
    if (const auto map = live->mapImage())
        zone->setMapImage(map->copy());
    // An invalid scale is not passed on; the new zone then keeps the scale it was created with.
    if (BriskenSurveyZone::isValidScale(live->scale()))
        zone->setScale(live->scale());
    zone->setHeight(live->height());
    const auto slab = live->floor();
    zone->setFloor(slab ? slab->copy() : nullptr);
    if (const auto walls = live->walls())
        zone->setWalls(BriskenSurveyZone::wallsCopy(*walls));
    return zone;
}

} // namespace

BriskenPreviewPlan::BriskenPreviewPlan()
    : engine_(std::make_shared<Engine>())
{
}

BriskenPreviewPlan::~BriskenPreviewPlan()
{
    // The bridge frees its contexts through the engine, so it goes first.
    bridge_.reset();
}

// Lists the live levels and sets *active to the index of the snapshot's zone: for zones A, B, C
// and a snapshot in B it is 1. A zone without a real building is a list of one with index 0.
// *active stays -1 when there is no zone or the building's list does not hold it, so callers must
// check it apart from the list being empty.
std::vector<std::shared_ptr<BriskenSurveyZone>> BriskenPreviewPlan::liveLevelsOf(const BriskenPredictiveSnapshot& snapshot,
                                                                                 int* active)
{
    *active = -1;
    const auto zone = snapshot.parentZone();
    if (!zone)
        return {};
    const auto building = zone->parentBuilding();
    if (!building || building->isFreeZones()) {
        *active = 0;
        return {zone};
    }
    const auto list = building->zones().value_or(BriskenSurveyBuilding::ZoneList());
    std::vector<std::shared_ptr<BriskenSurveyZone>> levels(list.begin(), list.end());
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] == zone)
            *active = int(i);
    }
    return levels;
}

int BriskenPreviewPlan::levelOf(const std::shared_ptr<BriskenPredictiveSnapshot>& snapshot)
{
    int active = -1;
    if (snapshot)
        liveLevelsOf(*snapshot, &active);
    return active;
}

// Writes a count or a presence flag ahead of each variable part, so that plans of different shape
// do not run together into the same numbers. A slab with one three-point cutout gives 1,
// thickness, absorption, reflection, 1, 3 and six coordinates; a missing slab gives a single 0.
// Whatever engineCopyOfZone() or copyOf() takes over and the engine depends on must also be
// counted here, or a changed plan would go on using an old copy.
BriskenPreviewPlan::Signature BriskenPreviewPlan::signatureOf(const std::shared_ptr<BriskenPredictiveSnapshot>& snapshot,
                                                              const std::shared_ptr<ORWallMaterials>& materials)
{
    Signature signature;
    signature.materials = materials.get();
    if (!snapshot)
        return signature;
    int active = -1;
    const auto levels = liveLevelsOf(*snapshot, &active);
    if (levels.empty())
        return signature;
    auto& n = signature.numbers;
    const auto zone = snapshot->parentZone();
    const auto building = zone->parentBuilding();
    n.push_back(building && !building->isFreeZones() ? pointerNumber(building.get()) : 0.0);
    n.push_back(double(levels.size()));
    for (const auto& level : levels) {
        n.push_back(pointerNumber(level.get()));
        n.push_back(double(qHash(level->name())));
        const auto map = level->mapImage();
        // Only the size of the map counts, so a different picture of the same size leaves the
        // signature equal.
        addPoint(n, map ? QPointF(map->size().width(), map->size().height()) : QPointF());
        n.push_back(level->scale());
        n.push_back(level->height());
        n.push_back(level->isAligned() ? 1.0 : 0.0);
        addPoint(n, level->alignPoint());
        const auto slab = level->floor();
        n.push_back(slab ? 1.0 : 0.0);
        if (slab) {
            n.push_back(slab->thickness());
            n.push_back(slab->absorbtion());
            n.push_back(slab->reflection());
            const auto cutouts = slab->cutouts().value_or(BriskenFloorOverlap::PathList());
            n.push_back(double(cutouts.size()));
            for (const auto& cutout : cutouts) {
                if (!cutout || !cutout->points()) {
                    // A size is never negative, so -1 cannot be mistaken for a cutout with no
                    // points.
                    n.push_back(-1.0);
                    continue;
                }
                const auto& points = *cutout->points();
                n.push_back(double(points.size()));
                {
                    // NaN is unequal even to itself, so a signature with a missing point matches
                    // no other and the plan is copied anew.
                    for (const auto& p : points)
                        addPoint(n, p ? QPointF(p->x(), p->y()) : QPointF(qQNaN(), 0));
                }
            }
        }
        const auto walls = level->walls().value_or(BriskenSurveyZone::WallList());
        n.push_back(double(walls.size()));
        for (const auto& wall : walls) {
            if (!wall) {
                n.push_back(-1.0);
                continue;
            }
            const auto start = wall->start(), end = wall->end();
            // Tells a wall lacking an end from one whose end really lies at (0, 0), since both add
            // the same coordinates below.
            n.push_back(start && end ? 1.0 : 0.0);
            addPoint(n, start ? start->location() : QPointF());
            addPoint(n, end ? end->location() : QPointF());
            n.push_back(wall->startWidth());
            n.push_back(wall->endWidth());
            n.push_back(wall->curveAngle());
            n.push_back(wall->absorption());
            n.push_back(wall->reflection());
            n.push_back(double(wall->material()));
            n.push_back(double(wall->type()));
        }
    }
    return signature;
}

// The signature is stored as given and not checked against the snapshot, so it must have been
// taken from the same state of the live plan.
std::shared_ptr<BriskenPreviewPlan> BriskenPreviewPlan::copyOf(const std::shared_ptr<BriskenPredictiveSnapshot>& snapshot,
                                                               Signature signature)
{
    if (!snapshot)
        return nullptr;
    int active = -1;
    const auto levels = liveLevelsOf(*snapshot, &active);
    if (levels.empty() || active < 0)
        return nullptr;
    std::shared_ptr<BriskenPreviewPlan> plan(new BriskenPreviewPlan());
    plan->signature_ = std::move(signature);
    const auto building = snapshot->parentZone()->parentBuilding();
    const bool freeZone = !building || building->isFreeZones();
    if (!freeZone)
        plan->building_ = BriskenSurveyBuilding::create();
    for (const auto& live : levels) {
        auto zone = engineCopyOfZone(live);
        if (plan->building_) {
            plan->building_->addZone(zone);
            // A fresh stack un-aligns its levels; the copy keeps the live stack's placement.
            zone->setIsAligned(live->isAligned());
            zone->setAlignPoint(live->alignPoint());
        }
        // Each level gets a planning snapshot of its own, which calculate() fills with radios.
        // Both lists grow together here, which keeps their indexes equal.
        auto planning = BriskenPredictiveSnapshot::create();
        zone->addSnapshot(planning);
        zone->setActiveSnapshot(planning);
        plan->levels_.push_back(zone);
        plan->snapshots_.push_back(planning);
    }
    return plan;
}

QList<BriskenPreviewPlan::Radio> BriskenPreviewPlan::radiosOf(const std::shared_ptr<BriskenPredictiveSnapshot>& snapshot,
                                                              bool otherLevelsOutlines) const
{
    QList<Radio> radios;
    if (!snapshot)
        return radios;
    auto add = [&](const QList<BriskenRouterPtr>& routers, int level) {
        for (const auto& live : routers) {
            if (!live)
                continue;
            Radio radio;
            radio.copy = live->copy();
            // An outline made for another level is left off the copy, and the copy is flagged for
            // rebuilding, so it counts as stale even if the live radio is up to date.
            const auto outlines = otherLevelsOutlines ? std::nullopt : live->isolines();
            radio.copy->setIsolines(outlines);
            radio.copy->setNeedRebuildData(otherLevelsOutlines || live->needRebuildData());
            radio.stale = !outlines || outlines->empty() || radio.copy->needRebuildData();
            // Held weakly, so a radio deleted during the calculation is not kept alive by its
            // pending result.
            radio.live = live;
            radio.level = level;
            radios.append(std::move(radio));
        }
    };
    if (!building_) {
        add(snapshot->routers(), 0);
        return radios;
    }
    int active = -1;
    const auto levels = liveLevelsOf(*snapshot, &active);
    // The live building may have gained or lost levels since the copy was made; with 4 live levels
    // and 3 copied ones, only 0 to 2 are read.
    for (size_t i = 0; i < levels.size() && i < levels_.size(); ++i) {
        // A level whose active snapshot is missing or of another kind adds no radios.
        const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(levels[i]->activeSnapshot());
        if (planning)
            add(planning->routers(), int(i));
    }
    return radios;
}

bool BriskenPreviewPlan::calculate(QList<Radio>& radios, int activeLevel, const std::shared_ptr<ORWallMaterials>& materials,
                                   const std::shared_ptr<ORRouterModels>& models, const QList<double>& weights,
                                   const std::atomic<bool>& cancelled)
{
    if (activeLevel < 0 || size_t(activeLevel) >= snapshots_.size())
        return false;
    // The plan is reused between calls, so the radios of the previous calculation are taken out
    // first; otherwise they would be calculated along with the new ones.
    for (size_t i = 0; i < snapshots_.size(); ++i) {
        for (const auto& old : snapshots_[i]->routers())
            snapshots_[i]->removeRouter(old);
    }
    for (const auto& radio : radios) {
        if (radio.copy && radio.level >= 0 && size_t(radio.level) < snapshots_.size())
            snapshots_[size_t(radio.level)]->addRouter(radio.copy);
    }
    // Made at the first calculation and kept as long as the plan, so later calls can reuse what it
    // has built.
    if (!bridge_)
        bridge_ = std::make_shared<ORPredictiveWrapper>(engine_);
    bridge_->setProgressDelegate({});
    bridge_->setWallMaterials(materials);
    bridge_->setRouterModels(models);
    bridge_->setSnapshot(snapshots_[size_t(activeLevel)]);
    bridge_->setIsolineWeights(weights);
    // The flag is read once more because a cancel may come just as the calculation succeeds. On
    // this return the radios' calculated marks are left untouched.
    if (!bridge_->calculateIsolines(&cancelled) || cancelled.load())
        return false;
    // The bridge leaves alone what it need not calculate (unchecked radios, levels out of reach).
    for (auto& radio : radios) {
        const auto outlines = radio.copy ? radio.copy->isolines() : std::nullopt;
        // A radio that was up to date beforehand is not marked, although it has outlines, because
        // they are not new. A stale one still flagged for rebuilding is not marked either.
        radio.calculated = radio.stale && outlines && !outlines->empty() && !radio.copy->needRebuildData();
    }
    return true;
}

void BriskenPreviewPlan::interrupt()
{
    // Goes to the engine and not the bridge: engine_ is set in the constructor and stays the same,
    // while the worker creates bridge_ during calculate(). Before the first calculation starts,
    // this does nothing.
    engine_->interrupt();
}
