// A planning heat map end to end: a planning project, the heat-map maker computing loss rasters
// through the prediction bridge, and the picture written as a PNG file and read back.
#include <gtest/gtest.h>

#include "BridgeTestSupport.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenVisualization.h"
#include "ORBriskenHeatMapMaker.h"
#include "TestWait.h"

#include <QImage>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace bridgetest;

namespace {

// The maker reports completion through a callback, and this delegate turns that into something the
// test thread can block on: heatMapDone sets done_ under mutex_ and wakes the waiter. The flag
// stays set, so a completion that comes before wait() is called is not lost; it is never cleared
// either, so one delegate serves one build.
class DoneDelegate : public ORBriskenHeatMapMakerDelegate {
public:
    void progressChangedToValue(double) override {}
    void heatMapDone() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        wake_.notify_all();
    }
    bool wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate guards against spurious wake-ups, and its last value is returned: false
        // means the time limit passed without a completion.
        return wake_.wait_for(lock, brisken_test::kEventCeiling, [this] { return done_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
};

} // namespace

TEST(PlanningHeatMap, WrittenAsPngAndReadBack)
{
    auto project = BriskenPredictiveProjectData::create();
    project->setRouterModels(models());
    project->setWallMaterials(materials());
    auto zone = makeZone(QStringLiteral("Office"), 20.0, 12.0);
    ASSERT_TRUE(project->addZone(zone));
    // Two wall pieces and a door between them form one line at x = 10 m, with an access point on
    // each side of it, at x = 4 and x = 16.
    zone->setWalls(BriskenSurveyZone::WallList {
        makeWall({10, 0.5}, {10, 5}, 0.3, 4.0, 0.3),
        makeWall({10, 7}, {10, 11.5}, 0.3, 4.0, 0.3, BriskenWall::TypeWall, 3),
        makeWall({10, 5}, {10, 7}, 0.9, 1.0, 0.1, BriskenWall::TypeDoor),
    });
    auto left = makeRouter({4.0, 6.0});
    auto right = makeRouter({16.0, 3.0}, 17.0, 1);
    auto snapshot = planOn(zone, {left, right});
    snapshot->setSelectedNetworksBSSIDs(QStringList {left->bssid(), right->bssid()});

    auto maker = ORBriskenHeatMapMaker::create();
    auto delegate = std::make_shared<DoneDelegate>();
    // Set before the build starts, so that the completion cannot come while nobody is there to
    // receive it.
    maker->setDelagate(delegate);
    maker->setRouterModels(project->routerModels());
    maker->setWallMaterials(project->wallMaterials());
    maker->setVisualizationType(ORVisualizationTypeSignalLevel);
    maker->setMinValue(-90.0);
    maker->setMaxValue(-30.0);
    maker->setNumSteps(12);
    maker->setLegendGradient(QGradientStops {{0.0, QColor(Qt::blue)}, {0.5, QColor(Qt::green)}, {1.0, QColor(Qt::red)}});
    maker->setHeatmapDetailsLevel(1);
    maker->setSurveySnapshot(snapshot);
    maker->startBuildingHeatmap();
    ASSERT_TRUE(delegate->wait());
    // The callback alone is not taken as the end: the rasters and the picture are read only once
    // the maker no longer counts as building.
    ASSERT_TRUE(brisken_test::waitUntil([&] { return !maker->isBuilding(); }));

    EXPECT_GT(left->signalLossDataWidth(), 0);
    EXPECT_FALSE(right->signalLossData().isEmpty());
    const QImage image = maker->heatmapImage();
    ASSERT_FALSE(image.isNull());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("planning-heatmap.png"));
    ASSERT_TRUE(image.save(file, "PNG"));
    const QImage back(file);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), image.size());
    // The picture differs between the strong area next to an access point and the far corner.
    auto pixelAt = [&](double x, double y) {
        // Metres become a share of the 20 x 12 m zone and then a pixel. Scaling by the width less
        // one keeps x = 20 on the last column instead of one past it.
        return back.pixel(int(x / 20.0 * (back.width() - 1)), int(y / 12.0 * (back.height() - 1)));
    };
    // The first point is 0.5 m from the left access point, the second about 6.9 m from it.
    EXPECT_NE(pixelAt(4.5, 6.0), pixelAt(0.2, 11.8));
    // A copy for a reviewer to open, where one is asked for.
    const QString reviewDir = qEnvironmentVariable("BRISKEN_TEST_EXPORT_DIR");
    // The temporary folder goes with the test, so the copy is saved elsewhere. A copy that cannot
    // be written does not fail the test.
    if (!reviewDir.isEmpty() && QDir().mkpath(reviewDir))
        image.save(QDir(reviewDir).filePath(QStringLiteral("planning-heatmap.png")), "PNG");
}
