// Radios edited on two levels of one building at the same time: every edit of a level drops the
// computed points of all levels, which must not hold one level's lock while taking another's.
#include "PlanningTestSupport.h"
#include "ModelTestSupport.h"

#include "BriskenSurveyBuilding.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(PlanningSnapshotThreads, ThreadedRadioEditsOnTwoLevelsOfABuilding)
{
    auto project = planning_test::makeProject();
    auto building = model_test::addRealBuilding(project, QStringLiteral("Tower"));
    std::vector<std::shared_ptr<BriskenPredictiveSnapshot>> plans;
    for (const char* name : {"L0", "L1"}) {
        auto level = planning_test::makePlanningZone(QString::fromLatin1(name));
        building->addZone(level);
        auto plan = BriskenPredictiveSnapshot::create();
        level->addSnapshot(plan);
        level->setActiveSnapshot(plan);
        plans.push_back(plan);
    }
    constexpr int kEdits = 200;
    auto edit = [&](const std::shared_ptr<BriskenPredictiveSnapshot>& plan, const QString& prefix) {
        for (int i = 0; i < kEdits; ++i) {
            auto radio = planning_test::makeRouter(2, prefix + QString::number(i));
            plan->addRouter(radio);
            plan->setSelectedNetworksBSSIDs(QStringList {radio->bssid()});
            if (i % 2)
                plan->removeRouter(radio);
        }
    };
    std::thread lower(edit, plans[0], QStringLiteral("low "));
    std::thread upper(edit, plans[1], QStringLiteral("up "));
    lower.join();
    upper.join();
    EXPECT_EQ(plans[0]->routers().size(), kEdits / 2);
    EXPECT_EQ(plans[1]->routers().size(), kEdits / 2);
}

}
