// Autosave and its restore for surveys of 100, 200 and 400 scan points with 30 networks each.
// The restore must stay within twice the save of the same project and grow no faster than the
// survey: each restore run prints its own save time and the ratio beside it ("saveMs",
// "restoreToSave"). The floor is the plain walk of the same archive with the same reader: every
// object visited once, nothing built. After the first autosave no save encodes the unchanged map
// again ("mapEncodes") and no restore decodes one ("mapDecodes").
//
// The write of a large survey (BM_AutosaveWrite): 125, 500 and 2,000 points (x1, x4, x16) hearing
// 50 networks each. Target: 2,000 points written in under 2 s, and linear: "msPer1000Points"
// stays level from x1 to x16 and the fitted order below the rows is N. Its floor, measured in the
// same run: the same property list written by the same writer from a plain list of its objects,
// then to a file, with nothing of the model walked.
#include "../tests/model/SnapshotTestFixtures.h"

#include "BriskenBinaryPlist.h"
#include "BriskenBinaryPlistWriter.h"
#include "BriskenMapImage.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "common/BenchClocks.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSaveFile>

namespace {

constexpr int kNetworks = 30;
constexpr int kLargeNetworks = 50;

BriskenSurveyProjectDataPtr surveyProject(int points, int networks = kNetworks)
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
    for (const auto& point : snapshot_test::randomSurvey(points, networks, 5))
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

// One object of a property list in plain form: its type, its value, the objects it refers to.
struct PlainObject {
    BriskenBinaryPlist::Type type = BriskenBinaryPlist::Type::Invalid;
    qint64 integer = 0;
    double real = 0.0;
    QString text;
    QByteArray bytes;
    std::vector<quint64> refs; // a dictionary's keys, then its values
};

std::vector<PlainObject> plainObjects(const BriskenBinaryPlist& plist)
{
    using Type = BriskenBinaryPlist::Type;
    std::vector<PlainObject> objects(plist.objectCount());
    for (quint64 i = 0; i < plist.objectCount(); ++i) {
        PlainObject& object = objects[i];
        object.type = plist.type(i);
        switch (object.type) {
        case Type::Bool: object.integer = plist.boolean(i); break;
        case Type::Integer: object.integer = plist.integer(i); break;
        case Type::Uid: object.integer = qint64(plist.uid(i)); break;
        case Type::Real:
        case Type::Date: object.real = plist.real(i); break;
        case Type::String: object.text = plist.string(i); break;
        case Type::Data: object.bytes = plist.data(i); break;
        case Type::Array:
        case Type::Dict: {
            quint64 first = 0, total = 0;
            plist.references(i, &first, &total);
            for (quint64 k = 0; k < total; ++k)
                object.refs.push_back(plist.referenceAt(first, k));
            break;
        }
        default: break;
        }
    }
    return objects;
}

// The floor's work: every object handed to the writer once, the list written and saved. False
// when an object refers to one after it, which the writer cannot take in this order.
bool writePlainObjects(const std::vector<PlainObject>& objects, quint64 top, const QString& path)
{
    using Type = BriskenBinaryPlist::Type;
    using Ref = BriskenBinaryPlistWriter::Ref;
    BriskenBinaryPlistWriter writer;
    std::vector<Ref> refs(objects.size());
    std::vector<Ref> members;
    for (size_t i = 0; i < objects.size(); ++i) {
        const PlainObject& object = objects[i];
        members.clear();
        for (quint64 ref : object.refs) {
            if (ref >= i)
                return false;
            members.push_back(refs[ref]);
        }
        switch (object.type) {
        case Type::Bool: refs[i] = writer.boolean(object.integer != 0); break;
        case Type::Integer: refs[i] = writer.integer(object.integer); break;
        case Type::Uid: refs[i] = writer.uid(quint64(object.integer)); break;
        case Type::Real: refs[i] = writer.real(object.real); break;
        case Type::Date: refs[i] = writer.date(object.real); break;
        case Type::String: refs[i] = writer.string(object.text); break;
        case Type::Data: refs[i] = writer.data(object.bytes); break;
        case Type::Array: refs[i] = writer.array(members); break;
        case Type::Dict:
            refs[i] = writer.dictionary(members.data(), members.data() + members.size() / 2, members.size() / 2);
            break;
        default: refs[i] = writer.null(); break;
        }
    }
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(writer.write(refs[top])) >= 0 && file.commit();
}

void BM_AutosaveWrite(benchmark::State& state)
{
    const int points = int(state.range(0));
    const auto project = surveyProject(points, kLargeNetworks);
    project->saveCurrentState(); // the first autosave encodes the map
    QFile saved(BriskenSurveyProjectData::autosaveProjectPath());
    saved.open(QIODevice::ReadOnly);
    const QByteArray data = saved.readAll();
    BriskenBinaryPlist plist;
    if (!plist.open(data).isEmpty()) {
        state.SkipWithError("the autosave is not a property list");
        return;
    }
    const std::vector<PlainObject> objects = plainObjects(plist);
    const QString floorPath = BriskenSurveyProjectData::autosaveProjectPath() + QStringLiteral(".floor");

    bench_clocks::Clocks best, bestFloor;
    for (auto _ : state) {
        bool saved = false;
        best.keepBest(bench_clocks::timed([&] { saved = project->saveCurrentState(); }));
        bool floorWritten = false;
        state.PauseTiming();
        bestFloor.keepBest(bench_clocks::timed([&] { floorWritten = writePlainObjects(objects, plist.top(), floorPath); }));
        state.ResumeTiming();
        if (!saved || !floorWritten) {
            state.SkipWithError("the autosave or its floor could not be written");
            break;
        }
    }
    QFile::remove(floorPath);
    state.SetComplexityN(points);
    state.counters["archiveBytes"] = double(data.size());
    state.counters["objects"] = double(objects.size());
    state.counters["msPer1000Points"] = best.wallMs * 1000.0 / points;
    state.counters["target_msPer1000Points"] = 1000.0; // 2 s for 2,000 points
    bench_clocks::reportAgainstFloor(state, best, bestFloor);
}

} // namespace

BENCHMARK(BM_AutosaveWrite)->Arg(125)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity(benchmark::oN);
BENCHMARK(BM_AutosaveSave)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AutosaveRestore)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AutosaveReadFloor)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
