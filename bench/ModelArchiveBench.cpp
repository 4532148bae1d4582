// Autosave cost of a large project: the copy taken on the main thread (the part the user waits
// for), then archiving the copy and reading it back, as the autosave and its restore do.
//
// The project: 50 zones with 4000 x 3000 pixel maps, stacked as buildings of three levels whose
// slabs each carry 20 cut-outs, the last two zones free.
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenMapImage.h"
#include "BriskenSurveyProjectData.h"
#include "WSPath.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <cmath>
#include <random>

namespace {

constexpr int kZones = 50;
constexpr int kLevelsPerBuilding = 3;
constexpr int kCutoutsPerSlab = 20;

QImage floorPlan()
{
    // A plan-like picture: white paper, dark walls on a grid, so that compression has real work.
    QImage image(4000, 3000, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::darkGray, 6));
    for (int x = 0; x < 4000; x += 170)
        painter.drawLine(x, 0, x, 3000);
    for (int y = 0; y < 3000; y += 130)
        painter.drawLine(0, y, 4000, y);
    return image;
}

std::shared_ptr<WSPath> cutout(std::mt19937& random)
{
    std::uniform_real_distribution<double> place(1.0, 35.0);
    const double cx = place(random);
    const double cy = place(random) * 0.7;
    auto path = std::make_shared<WSPath>();
    for (int i = 0; i < 8; ++i) {
        const double angle = i * M_PI / 4;
        path->addPoint(WSPoint::pointWithXY(cx + std::cos(angle), cy + std::sin(angle)));
    }
    path->closePath();
    return path;
}

BriskenSurveyProjectDataPtr makeProject()
{
    std::mt19937 random(42);
    const auto map = BriskenMapImage::imageWithBitmap(floorPlan());
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("Benchmark"));
    BriskenSurveyBuildingPtr building;
    for (int i = 0; i < kZones; ++i) {
        auto zone = BriskenSurveyZone::create();
        zone->setName(QStringLiteral("Zone %1").arg(i));
        zone->setMapImage(map->copy());
        zone->setScale(1.0);
        BriskenFloorOverlap::PathList cutouts;
        for (int c = 0; c < kCutoutsPerSlab; ++c)
            cutouts.append(cutout(random));
        zone->floor()->setCutouts(cutouts);
        if (i >= kZones - 2) {
            project->addZone(zone);
            continue;
        }
        if (i % kLevelsPerBuilding == 0) {
            building = BriskenSurveyBuilding::create();
            building->setName(QStringLiteral("Building %1").arg(i / kLevelsPerBuilding));
            building->setParentProject(project);
            auto list = project->buildings();
            list.append(building);
            project->setBuildings(list);
        }
        building->addZone(zone);
        zone->setAlignPoint(QPointF(0.5, 0.25));
        zone->setIsAligned(true);
    }
    return project;
}

std::shared_ptr<BriskenSurveyProjectData> copyOfProject(const BriskenSurveyProjectData& source)
{
    auto copy = std::make_shared<BriskenSurveyProjectData>();
    BriskenSurveyProjectData::BuildingList buildings;
    for (const auto& building : source.buildings()) {
        auto buildingCopy = building->copy();
        buildingCopy->setParentProject(copy);
        buildings.append(buildingCopy);
    }
    copy->setBuildings(buildings);
    return copy;
}

const BriskenSurveyProjectDataPtr& project()
{
    static const BriskenSurveyProjectDataPtr shared = makeProject();
    return shared;
}

void BM_CopyProjectOnTheMainThread(benchmark::State& state)
{
    const auto& source = project();
    for (auto _ : state)
        benchmark::DoNotOptimize(copyOfProject(*source));
}

void BM_ArchiveProject(benchmark::State& state)
{
    const auto& source = project();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(source);
        bytes = data.size();
        benchmark::DoNotOptimize(data.constData());
    }
    state.counters["archiveBytes"] = double(bytes);
}

void BM_UnarchiveProject(benchmark::State& state)
{
    const QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(project());
    const auto allow = BriskenSurveyProjectData::archiveAllowList();
    for (auto _ : state) {
        BriskenError error;
        auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<BriskenSurveyProjectData>(data, allow, &error);
        if (!back) {
            state.SkipWithError(qPrintable(error.message));
            break;
        }
        benchmark::DoNotOptimize(back.get());
    }
    state.counters["archiveBytes"] = double(data.size());
}

} // namespace

BENCHMARK(BM_CopyProjectOnTheMainThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveProject)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_UnarchiveProject)->Unit(benchmark::kMillisecond)->Iterations(2);
