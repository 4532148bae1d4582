// Autosave cost of a large project: the copy taken on the main thread (the part the user waits
// for), then archiving the copy and reading it back, as the autosave and its restore do.
//
// The project: 50 zones with 4000 x 3000 pixel maps, stacked as buildings of three levels whose
// slabs each carry 20 cut-outs, the last two zones free.
//
// The archive is that of an autosave whose maps did not change since the one before: it must
// encode no map ("mapEncodes"), and its restore must decode none ("mapDecodes"). Beside each
// figure stands its floor, measured in the same run: libplist writing the same property list
// from its tree (archive), and libplist reading it into a tree and freeing that (restore);
// "toFloor" is the best time over the best floor time. Of the restore, "mapCheckMs" is the part
// that checks the maps' bytes (structure and coded image data, no pixels made), measured apart.
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenMapImage.h"
#include "BriskenMapImageHeader.h"
#include "BriskenSurveyProjectData.h"
#include "WSPath.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <plist/plist.h>

#include <cmath>
#include <functional>
#include <limits>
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
    static const BriskenSurveyProjectDataPtr shared = [] {
        auto made = makeProject();
        // The autosave before the measured one: it encoded the maps, which have not changed since.
        BriskenKeyedArchiver::archivedDataWithRootObject(made);
        return made;
    }();
    return shared;
}

double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1.0e6;
}

double bestOf(int runs, const std::function<void()>& work)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i)
        best = std::min(best, millisecondsOf(work));
    return best;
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
    const QByteArray reference = BriskenKeyedArchiver::archivedDataWithRootObject(source);
    plist_t tree = nullptr;
    plist_from_bin(reference.constData(), uint32_t(reference.size()), &tree);
    if (!tree) {
        state.SkipWithError("the archive is no property list libplist reads");
        return;
    }
    const double floorMs = bestOf(3, [&] {
        char* bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(tree, &bytes, &length);
        benchmark::DoNotOptimize(bytes);
        plist_to_bin_free(bytes);
    });
    plist_free(tree);

    const quint64 encodes = BriskenMapImage::encodeCount();
    double bestMs = std::numeric_limits<double>::max();
    qint64 bytes = 0;
    for (auto _ : state) {
        bestMs = std::min(bestMs, millisecondsOf([&] {
            const QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(source);
            bytes = data.size();
            benchmark::DoNotOptimize(data.constData());
        }));
    }
    state.counters["archiveBytes"] = double(bytes);
    state.counters["mapEncodes"] = double(BriskenMapImage::encodeCount() - encodes);
    state.counters["bestMs"] = bestMs;
    state.counters["floorMs"] = floorMs;
    state.counters["toFloor"] = bestMs / floorMs;
}

void BM_UnarchiveProject(benchmark::State& state)
{
    const QByteArray data = BriskenKeyedArchiver::archivedDataWithRootObject(project());
    const double floorMs = bestOf(3, [&] {
        plist_t tree = nullptr;
        plist_from_bin(data.constData(), uint32_t(data.size()), &tree);
        benchmark::DoNotOptimize(tree);
        plist_free(tree);
    });

    const auto allow = BriskenSurveyProjectData::archiveAllowList();
    const quint64 decodes = BriskenMapImage::decodeCount();
    double bestMs = std::numeric_limits<double>::max();
    for (auto _ : state) {
        BriskenError error;
        bool restored = false;
        bestMs = std::min(bestMs, millisecondsOf([&] {
            auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<BriskenSurveyProjectData>(data, allow, &error);
            restored = back != nullptr;
            benchmark::DoNotOptimize(back.get());
        }));
        if (!restored) {
            state.SkipWithError(qPrintable(error.message));
            break;
        }
    }
    std::vector<QByteArray> maps;
    for (const auto& zone : project()->allZones())
        maps.push_back(zone->mapImage()->tiffData());
    const double checkMs = bestOf(3, [&] {
        for (const QByteArray& map : maps)
            benchmark::DoNotOptimize(BriskenMapImageHeader::read(map).isWhole());
    });
    state.counters["archiveBytes"] = double(data.size());
    state.counters["mapDecodes"] = double(BriskenMapImage::decodeCount() - decodes);
    state.counters["mapCheckMs"] = checkMs;
    state.counters["bestMs"] = bestMs;
    state.counters["floorMs"] = floorMs;
    state.counters["toFloor"] = bestMs / floorMs;
}

} // namespace

BENCHMARK(BM_CopyProjectOnTheMainThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveProject)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_UnarchiveProject)->Unit(benchmark::kMillisecond)->Iterations(2);
