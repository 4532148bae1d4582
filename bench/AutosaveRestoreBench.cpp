// Autosave and its restore for surveys of 100, 200 and 400 scan points with 30 networks each.
// The restore must stay within twice the save of the same project and grow no faster than the
// survey: each restore run prints its own save time and the ratio beside it ("saveMs",
// "restoreToSave"). The floor is the plain walk of the same archive with the same reader: every
// object visited once, nothing built. After the first autosave no save encodes the unchanged map
// again ("mapEncodes") and no restore decodes one ("mapDecodes").
#include "../tests/model/SnapshotTestFixtures.h"

#include "BriskenBinaryPlist.h"
#include "BriskenMapImage.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>

namespace {

constexpr int kNetworks = 30;

BriskenSurveyProjectDataPtr surveyProject(int points)
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("Autosave"));
    auto zone = BriskenSurveyZone::create();
    zone->setName(QStringLiteral("Ground"));
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(image));
    zone->setScale(0.1);
    project->addZone(zone);
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(QStringLiteral("Walk"));
    zone->addSnapshot(snapshot);
    snapshot->setParentZone(zone);
    for (const auto& point : snapshot_test::randomSurvey(points, kNetworks, 5))
        snapshot->addScanPointToPathWithNum(point, 0, false);
    return project;
}

double millisecondsToSave(const BriskenSurveyProjectDataPtr& project)
{
    QElapsedTimer timer;
    timer.start();
    if (!project->saveCurrentState())
        return -1.0;
    return double(timer.nsecsElapsed()) / 1.0e6;
}

void BM_AutosaveSave(benchmark::State& state)
{
    const auto project = surveyProject(int(state.range(0)));
    project->saveCurrentState(); // the first autosave encodes the map
    const quint64 encodes = BriskenMapImage::encodeCount();
    for (auto _ : state) {
        if (!project->saveCurrentState()) {
            state.SkipWithError("the autosave could not be written");
            break;
        }
    }
    state.counters["archiveBytes"] = double(QFile(BriskenSurveyProjectData::autosaveProjectPath()).size());
    state.counters["mapEncodes"] = double(BriskenMapImage::encodeCount() - encodes);
}

void BM_AutosaveRestore(benchmark::State& state)
{
    const auto project = surveyProject(int(state.range(0)));
    // The best of three saves, so that a slow first write does not flatter the ratio.
    double saveMs = 1.0e300;
    for (int i = 0; i < 3; ++i)
        saveMs = std::min(saveMs, millisecondsToSave(project));
    double restoreMs = 1.0e300;
    const quint64 decodes = BriskenMapImage::decodeCount();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto back = BriskenSurveyProjectData::restoreTempProject();
        restoreMs = std::min(restoreMs, double(timer.nsecsElapsed()) / 1.0e6);
        if (!back) {
            state.SkipWithError("the autosave could not be restored");
            break;
        }
        benchmark::DoNotOptimize(back.get());
    }
    state.counters["saveMs"] = saveMs;
    state.counters["restoreToSave"] = restoreMs / saveMs;
    state.counters["mapDecodes"] = double(BriskenMapImage::decodeCount() - decodes);
}

// The floor: every object of the same archive reached once through the reader, nothing built.
void BM_AutosaveReadFloor(benchmark::State& state)
{
    const auto project = surveyProject(int(state.range(0)));
    project->saveCurrentState();
    QFile file(BriskenSurveyProjectData::autosaveProjectPath());
    file.open(QIODevice::ReadOnly);
    const QByteArray data = file.readAll();
    for (auto _ : state) {
        BriskenBinaryPlist plist;
        if (!plist.open(data).isEmpty()) {
            state.SkipWithError("the autosave is not a property list");
            break;
        }
        quint64 members = 0;
        for (quint64 i = 0; i < plist.objectCount(); ++i)
            members += plist.count(i) + quint64(plist.type(i));
        benchmark::DoNotOptimize(members);
    }
    state.counters["archiveBytes"] = double(data.size());
}

} // namespace

BENCHMARK(BM_AutosaveSave)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AutosaveRestore)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AutosaveReadFloor)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
