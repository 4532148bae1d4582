#pragma once

#include "../model/ModelTestSupport.h"
#include "../model/SnapshotTestFixtures.h"
#include "../common/TestWait.h"

#include "BriskenSurveyZoneSnapshot.h"
#include "ORBriskenHeatMapMaker.h"

#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace heatmap_test {

// A 40 m x 30 m zone (400 x 300 map pixels at 0.1 pixel per cm, 2 m scan diameter) with one
// snapshot of `points` random points hearing `networks` networks, all of them selected.
struct SurveyFixture {
    BriskenSurveyZonePtr zone = model_test::makeZone(QStringLiteral("Floor"), 400, 300, 0.1);
    BriskenSurveyZoneSnapshotPtr snapshot = BriskenSurveyZoneSnapshot::create();
    QStringList bssids;

    explicit SurveyFixture(int points = 40, int networks = 3, unsigned seed = 7)
    {
        zone->setScanDiameterCm(200);
        zone->addSnapshot(snapshot);
        snapshot->setParentZone(zone);
        for (const auto& point : snapshot_test::randomSurvey(points, networks, seed))
            snapshot->addScanPointToPathWithNum(point, 0, false);
        for (int n = 0; n < networks; ++n)
            bssids.append(snapshot_test::bssidNumber(n));
        snapshot->setSelectedNetworksBSSIDs(bssids);
    }
};

// Records what a maker tells its delegate; waits for completions.
class RecordingDelegate : public ORBriskenHeatMapMakerDelegate {
public:
    void progressChangedToValue(double value) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        progress_.push_back(value);
        // A build's own work starts at 1; another build reaching 1 before this one ended overlaps.
        if (value == 1.0) {
            if (inBuild_)
                overlapped_ = true;
            inBuild_ = true;
        }
    }
    void heatMapDone() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++done_;
        inBuild_ = false;
        changed_.notify_all();
    }
    bool waitForDone(int count, std::chrono::milliseconds timeout = brisken_test::kEventCeiling)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return done_ >= count; });
    }
    int done() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }
    std::vector<double> progress() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return progress_;
    }
    bool overlapped() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return overlapped_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<double> progress_;
    int done_ = 0;
    bool inBuild_ = false;
    bool overlapped_ = false;
};

// Waits until the maker's build threads have all ended (they outlive the completion call by a
// few instructions).
inline bool waitUntilIdle(const ORBriskenHeatMapMaker& maker)
{
    return brisken_test::waitUntil([&] { return !maker.isBuilding(); });
}

} // namespace heatmap_test
