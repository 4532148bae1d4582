// The Get Info window of a planning project with 20 buildings of 20 levels, each level with five
// plans and a slab: opening it (the outline built and expanded, every detail view measured for
// the window's height, the project row shown), target 200 ms; and a click on another row swapping
// the detail view, target 16 ms (one frame).
#include "projects/BriskenGetInfoWindow.h"

#include <benchmark/benchmark.h>

#include <QTreeWidgetItem>

namespace {

BriskenSurveyProjectInfoPtr bigPlanningProject()
{
    auto project = BriskenSurveyProjectInfo::create();
    project->setProjectName(QStringLiteral("Campus"));
    project->setProjectType(1);
    project->setIsPredictive(true);
    BriskenSurveyProjectInfo::BuildingInfoList buildings;
    for (int b = 0; b < 20; ++b) {
        auto building = BriskenSurveyBuildingInfo::create();
        building->setName(QStringLiteral("Building %1").arg(b + 1));
        BriskenSurveyBuildingInfo::ZoneInfoList levels;
        for (int l = 0; l < 20; ++l) {
            auto zone = BriskenSurveyZoneInfo::create();
            zone->setName(QStringLiteral("B%1 level %2").arg(b + 1).arg(l + 1));
            zone->setHeight(3.0);
            auto slab = BriskenFloorOverlap::create();
            slab->setThickness(0.3);
            slab->setAbsorbtion(2.0);
            slab->setReflection(0.2);
            zone->setFloor(slab);
            BriskenSurveyZoneInfo::SnapshotInfoList plans;
            for (int s = 0; s < 5; ++s) {
                auto plan = BriskenSurveySnapshotInfo::create();
                plan->setName(QStringLiteral("Plan %1").arg(s + 1));
                plans << plan;
            }
            zone->setSnapshotsInfo(plans);
            levels << zone;
        }
        building->setZonesInfo(levels);
        buildings << building;
    }
    project->setBuildingsInfo(buildings);
    return project;
}

void BM_GetInfoOpen(benchmark::State& state)
{
    const auto project = bigPlanningProject();
    for (auto _ : state) {
        BriskenGetInfoWindowController window(project, {}, true, true);
        window.showWindow();
        benchmark::DoNotOptimize(window.currentDetailView());
    }
}
BENCHMARK(BM_GetInfoOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GetInfoSelectRow(benchmark::State& state)
{
    BriskenGetInfoWindowController window(bigPlanningProject(), {}, true, true);
    window.showWindow();
    // A building, a level's zone, a plan and a slab in turn, as clicks would.
    QTreeWidgetItem* building = window.outline()->topLevelItem(3);
    QTreeWidgetItem* level = building->child(4);
    const QList<QTreeWidgetItem*> rows {building, level->child(0), level->child(0)->child(2), level->child(1)};
    int i = 0;
    for (auto _ : state) {
        window.outline()->setCurrentItem(rows[i++ % rows.size()]);
        benchmark::DoNotOptimize(window.currentDetailView());
    }
}
BENCHMARK(BM_GetInfoSelectRow)->Unit(benchmark::kMillisecond);

} // namespace
