#include "HeatMapTestSupport.h"

#include <gtest/gtest.h>

using namespace heatmap_test;

namespace {

// Starts, cancels and drops makers in every order a caller can: each started build ends with
// exactly one completion, nothing deadlocks, and nothing is published once a cancel has returned
// (a build that finished before its cancel keeps its result).
TEST(HeatMapMakerStress, StartCancelDestroyThousandTimes)
{
    SurveyFixture survey { 12, 2 };
    // Triangulate once up front so that the builds race on the maker, not on the first rebuild.
    survey.snapshot->updateDelauney();
    auto delegate = std::make_shared<RecordingDelegate>();
    int started = 0;
    std::vector<std::pair<std::shared_ptr<ORBriskenHeatMapMaker>, ORHeatMapResultPtr>> cancelled;
    std::vector<std::weak_ptr<ORBriskenHeatMapMaker>> dropped;
    for (int i = 0; i < 1000; ++i) {
        auto maker = ORBriskenHeatMapMaker::create();
        maker->setDelagate(delegate);
        maker->setSurveySnapshot(survey.snapshot);
        maker->setVisualizationType(i % 2 ? ORVisualizationTypeTroubleSignalLevel : ORVisualizationTypeSignalLevel);
        maker->setMinValue(-90);
        maker->setMaxValue(-30);
        maker->setNumSteps(10);
        maker->setTroubleCriticalValue(-75);
        maker->setTroubleAcceptableValue(-60);
        maker->startBuildingHeatmap();
        ++started;
        switch (i % 4) {
        case 0:
            maker->cancelBuildingHeatmap();
            cancelled.emplace_back(maker, maker->resultDictionaryMerged());
            break;
        case 1:
            maker->startBuildingHeatmap();
            ++started;
            maker->cancelBuildingHeatmap();
            cancelled.emplace_back(maker, maker->resultDictionaryMerged());
            break;
        case 2:
            // Another snapshot cancels as well, and clears the result.
            maker->setSurveySnapshot(BriskenSurveyZoneSnapshot::create());
            cancelled.emplace_back(maker, nullptr);
            break;
        default:
            dropped.push_back(maker);
            break;
        }
        maker.reset();
        if (i % 50 == 49) {
            ASSERT_TRUE(delegate->waitForDone(started)) << "deadlock near iteration " << i;
        }
    }
    ASSERT_TRUE(delegate->waitForDone(started));
    for (const auto& [maker, atCancel] : cancelled) {
        ASSERT_TRUE(waitUntilIdle(*maker));
        EXPECT_EQ(maker->resultDictionaryMerged(), atCancel) << "a result was published after the cancel";
    }
    // Dropped makers go away with their last build.
    brisken_test::waitUntil([&] { return std::all_of(dropped.begin(), dropped.end(), [](const auto& weak) { return weak.expired(); }); });
    for (const auto& weak : dropped) {
        EXPECT_TRUE(weak.expired());
    }
    EXPECT_EQ(delegate->done(), started);
}

} // namespace
