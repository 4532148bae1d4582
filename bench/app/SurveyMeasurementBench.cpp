// A survey of 2,000 points with 50 networks each: the main thread's share of one measurement
// from the click to the stored point (target 200 ms; the networks list the sidebars show is
// rebuilt when the point lands, standing in for their refresh), and the pause of the main thread
// when the autosave archives the project (target 16 ms, one frame). The scans come from a
// recording with the program-wide pacing clock pushed on, so no wait is measured.
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "CWInterfaceWraper.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"
#include "wifi/BriskenReplayWiFiBackend.h"
#include "workspace/BriskenSurveyChangeTracker.h"
#include "workspace/BriskenSurveyMeasurement.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <atomic>
#include <random>

namespace {

constexpr int kPoints = 2000;
constexpr int kNetworks = 50;

QString bssidOf(int network)
{
    return QStringLiteral("02:00:00:00:%1:%2").arg(network / 256, 2, 16, QLatin1Char('0')).arg(network % 256, 2, 16, QLatin1Char('0'));
}

struct Survey {
    BriskenSurveyProjectDataPtr project;
    BriskenSurveyZonePtr zone;
    BriskenSurveyZoneSnapshotPtr snapshot;
};

// Points on a grid 50 wide, 1 m apart (2,000 fill 40 rows), on a 60 x 50 m plan at scale 0.1
// (10 pixels a metre).
Survey makeSurvey(int points = kPoints)
{
    Survey survey;
    survey.project = BriskenSurveyProjectData::create();
    survey.zone = BriskenSurveyZone::create();
    survey.zone->setName(QStringLiteral("Office"));
    QImage plan(600, 500, QImage::Format_ARGB32);
    plan.fill(Qt::white);
    survey.zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
    survey.zone->setScale(0.1);
    survey.project->addZone(survey.zone);
    survey.snapshot = BriskenSurveyZoneSnapshot::create();
    survey.snapshot->setName(QStringLiteral("Walk"));
    survey.zone->addSnapshot(survey.snapshot);
    survey.snapshot->setParentZone(survey.zone);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> signal(-90, -35);
    for (int i = 0; i < points; ++i) {
        std::vector<WSScanEntry> entries;
        for (int n = 0; n < kNetworks; ++n) {
            WSScanEntry entry;
            entry.ssid = QByteArray("Net ") + QByteArray::number(n);
            entry.bssid = bssidOf(n);
            entry.channel = 1 + n % 11;
            entry.band = WSScanEntry::Band::GHz2;
            entry.rssi = signal(random);
            entry.noise = -92;
            entry.securityModes = QList<qint64>{4};
            entries.push_back(entry);
        }
        auto value = WSWlanScanResult::wlanScanResultWithCWNetworkArray(entries);
        survey.snapshot->addScanPointToPathWithNum(
            std::make_shared<WSPointWithValue>(5 + i % 50, 5 + i / 50, WSMathValue(value)), 0, false);
    }
    survey.snapshot->updateDelauney();
    return survey;
}

QJsonObject recordingOfOneScan()
{
    QJsonArray networks;
    for (int n = 0; n < kNetworks; ++n)
        networks.append(QJsonObject{{"ssid", QStringLiteral("Net %1").arg(n)}, {"bssid", bssidOf(n)}, {"channel", 1 + n % 11},
                                    {"band", 0}, {"rssi", -40 - n % 50}, {"noise", -92}, {"security", QJsonArray{4}}});
    return QJsonObject{{"interface", "replay0"}, {"power", true}, {"mode", 1}, {"scans", QJsonArray{networks}}};
}

// Main-thread time from the click to the stored point: the click's own work and every hook the
// measurement runs on the main thread, the networks list included. The scans and the storing run
// on the measurement's thread and are not counted.
void BM_ClickToStoredPoint(benchmark::State& state)
{
    Survey survey = makeSurvey();
    const QJsonObject recorded = recordingOfOneScan();
    CWInterfaceWraper::setBackendFactory(
        [recorded](const std::optional<QString>&) { return std::make_unique<BriskenReplayWiFiBackend>(recorded); });
    static std::atomic<long long> tick {0};
    CWInterfaceWraper::setClockForTesting(
        [] { return std::chrono::system_clock::time_point(std::chrono::seconds(2'000'000'000 + 20 * tick++)); });

    qint64 mainNs = 0;
    bool ended = false;
    BriskenSurveyMeasurement::Hooks hooks;
    auto timed = [&mainNs](auto work) {
        QElapsedTimer timer;
        timer.start();
        work();
        mainNs += timer.nsecsElapsed();
    };
    hooks.measurementEnded = [&](const BriskenSurveyMeasurement::Outcome& outcome) {
        timed([&] { benchmark::DoNotOptimize(survey.snapshot->allNetsList()); });
        ended = outcome.ending == BriskenSurveyMeasurement::Ending::Stored;
        if (!ended)
            state.SkipWithError("no point stored");
        ended = true;
    };
    hooks.tickHeardNetworks = [&](const QStringList& bssids) { timed([&] { benchmark::DoNotOptimize(bssids.size()); }); };
    hooks.playSound = [](bool) {};
    hooks.pause = [](std::chrono::milliseconds) { return true; };
    BriskenSurveyMeasurement measurement(std::move(hooks));
    measurement.setScanSamplesCount(1);

    int next = 0;
    for (auto _ : state) {
        // New places below the grid (which ends at 44 m), each a metre from the last.
        const QPointF click(15 + 10.0 * (next % 55), 470 + 10.0 * (next / 55));
        ++next;
        mainNs = 0;
        ended = false;
        timed([&] { measurement.scan({survey.project, survey.snapshot, 0.1, click}); });
        while (!ended) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(200);
        }
        state.SetIterationTime(double(mainNs) / 1e9);
    }
    CWInterfaceWraper::setBackendFactory({});
    CWInterfaceWraper::setClockForTesting({});
}
BENCHMARK(BM_ClickToStoredPoint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The main thread's pause at an autosave tick: it queues the write; the autosave writer encodes
// the project and writes it.
void BM_AutosavePause(benchmark::State& state)
{
    Survey survey = makeSurvey(int(state.range(0)));
    BriskenSurveyChangeTracker::Hooks hooks;
    std::shared_future<bool> last;
    hooks.writeAutosave = [&last](const BriskenSurveyProjectDataPtr& project) {
        last = project->saveCurrentStateInBackground();
        return last;
    };
    BriskenSurveyChangeTracker tracker(std::move(hooks));
    tracker.setProject(survey.project);
    for (auto _ : state) {
        tracker.setIsSurveyHasChanges(true);
        QElapsedTimer timer;
        timer.start();
        tracker.autosaveByTimer();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // The next tick sees this write's answer before it starts another.
        if (!last.get())
            state.SkipWithError("autosave not written");
    }
    BriskenSurveyProjectData::removeAutosaveFile();
}
// The target size (2,000 points) and smaller ones, to show how the pause grows.
BENCHMARK(BM_AutosavePause)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(100)->Arg(400)->Arg(kPoints);

} // namespace
