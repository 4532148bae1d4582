#pragma once

#include <QList>
#include <QPointF>

#include <atomic>
#include <memory>
#include <vector>

class BriskenPredictiveSnapshot;
class BriskenRouter;
class BriskenSurveyBuilding;
class BriskenSurveyZone;
class ORPredictiveWrapper;
class ORRouterModels;
class ORWallMaterials;

// What the live coverage preview calculates on: a private copy of the plan around one planning
// snapshot (every level of its building, or the free zone alone) with their walls, slabs, sizes
// and alignment, and a propagation bridge of its own whose engine context is built from that
// copy once and reused while the plan stays the same.
//
// The copy is made on the GUI thread, which owns the live plan; from then on only the preview's
// worker touches it. The live zones, walls and radios are never read or written by the worker,
// so the user may go on editing while a calculation runs. A plan copy is reused as long as the
// live plan's signature is unchanged, so dragging an access point copies no walls.
class BriskenPreviewPlan {
public:
    // The numbers the engine context is built from, in a fixed order; equal signatures give
    // equal contexts.
    struct Signature {
        std::vector<double> numbers;
        const void* materials = nullptr;
        bool operator==(const Signature& other) const = default;
    };

    // One planned radio for a calculation: a copy carrying the live radio's settings and its
    // outlines so far, the level it stands on, and the live radio the result belongs to.
    struct Radio {
        std::shared_ptr<BriskenRouter> copy;
        std::weak_ptr<BriskenRouter> live;
        int level = 0;
        // The outlines were missing or out of date when the copy was made.
        bool stale = false;
        // A calculation gave the copy new outlines.
        bool calculated = false;
    };

    // --- GUI thread
    // The signature of the plan `snapshot` belongs to; empty numbers without a zone.
    static Signature signatureOf(const std::shared_ptr<BriskenPredictiveSnapshot>& snapshot,
                                 const std::shared_ptr<ORWallMaterials>& materials);
    // A copy of that plan, or none when the snapshot has no zone.
    static std::shared_ptr<BriskenPreviewPlan> copyOf(const std::shared_ptr<BriskenPredictiveSnapshot>& snapshot,
                                                      Signature signature);
    // Copies of the radios the calculation reads: those of the active planning snapshot of every
    // level (the snapshot's own in a free zone). An outline is the coverage on the level looked
    // at, so with `otherLevelsOutlines` (the live outlines were made looking at another level)
    // every copy is calculated afresh.
    QList<Radio> radiosOf(const std::shared_ptr<BriskenPredictiveSnapshot>& snapshot, bool otherLevelsOutlines) const;
    const Signature& signature() const { return signature_; }
    // The level of the plan that holds the snapshot's zone (0 in a free zone); -1 when none does.
    static int levelOf(const std::shared_ptr<BriskenPredictiveSnapshot>& snapshot);

    // --- worker thread
    // Outlines at `weights` of the radios that need them, seen from level `activeLevel`, written
    // onto the copies only. False when cancelled or when the engine could not be set up.
    bool calculate(QList<Radio>& radios, int activeLevel, const std::shared_ptr<ORWallMaterials>& materials,
                   const std::shared_ptr<ORRouterModels>& models, const QList<double>& weights,
                   const std::atomic<bool>& cancelled);
    // Stops an engine calculation in progress; any thread.
    void interrupt();

    ~BriskenPreviewPlan();

private:
    class Engine;
    BriskenPreviewPlan();
    static std::vector<std::shared_ptr<BriskenSurveyZone>> liveLevelsOf(const BriskenPredictiveSnapshot& snapshot,
                                                                        int* active);

    Signature signature_;
    std::shared_ptr<BriskenSurveyBuilding> building_; // none for a free zone
    std::vector<std::shared_ptr<BriskenSurveyZone>> levels_;
    std::vector<std::shared_ptr<BriskenPredictiveSnapshot>> snapshots_;
    std::shared_ptr<Engine> engine_;
    std::shared_ptr<ORPredictiveWrapper> bridge_;
};
