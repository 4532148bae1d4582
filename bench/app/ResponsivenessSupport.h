#pragma once

// The stall monitor and the program driven through its main window, shared by the responsiveness
// benchmarks (one program each, as every file here is).
#include "shell/AppDelegate.h"
#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "shell/BriskenMainWindow.h"
#include "BriskenMapImage.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "CWInterfaceWraper.h"
#include "shell/ORCatalogueInstaller.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"
#include "controls/ORTableViewWihContextMenu.h"
#include "projects/BriskenProjectLifeCycle.h"
#include "projects/ORBriskenProjectListView.h"
#include "projects/ORStartItemsList.h"
#include "wifi/BriskenReplayWiFiBackend.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"

#include <benchmark/benchmark.h>

#include <QStandardItemModel>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QPainter>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>

#include <time.h>

namespace responsiveness {


inline constexpr int kNetworks = 50;
inline constexpr int kTickMs = 2;

// ---------------------------------------------------------------- the stall monitor

struct Stalls {
    double longestMs = 0;
    // The most processor time the GUI thread itself spent between two answers of the loop: on a
    // machine busy with other work a stall also holds the time the thread waited for a processor,
    // which this leaves out, so that a change of the program's own work shows through the load.
    double longestCpuMs = 0;
    int over50 = 0;
    double over50TotalMs = 0;
    double opMs = 0;
    bool finished = false;
};

// Starts `start` from inside the event loop and turns the loop until `done` holds (or `limitMs`
// passes), timing how late a 2 ms timer fires meanwhile.
inline Stalls measure(const std::function<void()>& start, const std::function<bool()>& done, int limitMs = 120000)
{
    Stalls stalls;
    QEventLoop loop;
    QElapsedTimer clock;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(kTickMs);
    qint64 lastNs = 0;
    qint64 startedNs = -1;
    auto threadCpuNs = [] {
        timespec spent {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
        return qint64(spent.tv_sec) * 1000000000 + spent.tv_nsec;
    };
    qint64 lastCpuNs = threadCpuNs();
    auto note = [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpuNow = threadCpuNs();
        const double lateMs = double(now - lastNs) / 1e6 - kTickMs;
        const double cpuMs = double(cpuNow - lastCpuNs) / 1e6;
        lastNs = now;
        lastCpuNs = cpuNow;
        stalls.longestMs = std::max(stalls.longestMs, lateMs);
        stalls.longestCpuMs = std::max(stalls.longestCpuMs, cpuMs);
        if (lateMs > 50) {
            ++stalls.over50;
            stalls.over50TotalMs += lateMs;
            if (qEnvironmentVariableIsSet("BRISKEN_BENCH_STAMPS"))
                std::fprintf(stderr, "stall %.6f,%.6f\n",
                             double(std::chrono::steady_clock::now().time_since_epoch().count()) / 1e9 - lateMs / 1e3,
                             double(std::chrono::steady_clock::now().time_since_epoch().count()) / 1e9);
        }
        return now;
    };
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = note();
        if (startedNs < 0)
            return;
        if (done()) {
            stalls.finished = true;
            stalls.opMs = double(now - startedNs) / 1e6;
            loop.quit();
        } else if (now - startedNs > qint64(limitMs) * 1000000) {
            loop.quit();
        }
    });
    QTimer::singleShot(0, &loop, [&] {
        startedNs = clock.nsecsElapsed();
        start();
    });
    // For a profile of the operation alone: the monotonic clock at its start and end.
    const bool stamps = qEnvironmentVariableIsSet("BRISKEN_BENCH_STAMPS");
    auto stamp = [stamps](const char* what) {
        if (stamps)
            std::fprintf(stderr, "%s %.6f\n", what, double(std::chrono::steady_clock::now().time_since_epoch().count()) / 1e9);
    };
    clock.start();
    tick.start();
    stamp("operation-start");
    loop.exec();
    stamp("operation-end");
    tick.stop();
    return stalls;
}

inline void report(benchmark::State& state, const Stalls& stalls)
{
    if (!stalls.finished)
        state.SkipWithError("the operation did not end within its limit");
    state.counters["stall_max_ms"] = stalls.longestMs;
    state.counters["stall_max_cpu_ms"] = stalls.longestCpuMs;
    state.counters["stalls_50"] = stalls.over50;
    state.counters["stall_50_ms"] = stalls.over50TotalMs;
    state.counters["op_ms"] = stalls.opMs;
}

// ---------------------------------------------------------------- the program

// The made-up address of network `n`.
inline QString networkBssid(int n)
{
    return QStringLiteral("02:00:00:00:%1:%2").arg(n / 256, 2, 16, QLatin1Char('0')).arg(n % 256, 2, 16, QLatin1Char('0'));
}

// The networks of three names, shown as a person picks their own.
inline QStringList shownNetworks()
{
    QStringList selected;
    for (int n = 0; n < kNetworks; ++n)
        if (n % 20 < 3)
            selected << networkBssid(n);
    return selected;
}

// What a point hears of the networks: network `n` at `metres(n)` from it, losing `perMetre` dB a
// metre beyond the spreading loss, give or take `jitterDb()`.
template <typename Metres, typename Jitter>
inline auto heardAt(Metres metres, double perMetre, Jitter jitterDb)
{
    std::vector<WSScanEntry> entries;
    for (int n = 0; n < kNetworks; ++n) {
        const double m = metres(n);
        WSScanEntry entry;
        entry.ssid = QByteArray("Net ") + QByteArray::number(n % 20);
        entry.bssid = networkBssid(n);
        entry.channel = n % 2 ? 36 + 4 * (n % 8) : 1 + 5 * (n % 3);
        entry.band = n % 2 ? WSScanEntry::Band::GHz5 : WSScanEntry::Band::GHz2;
        entry.rssi = std::clamp(int(-30 - 20 * std::log10(1 + m) - m * perMetre) + jitterDb(), -95, -25);
        entry.noise = -92;
        entry.securityModes = QList<qint64> {4};
        entries.push_back(entry);
    }
    return WSWlanScanResult::wlanScanResultWithCWNetworkArray(entries);
}

// Writes the project as a file of that name in the program's projects folder; its path, or empty
// when it could not be written.
inline QString saveInProjectsFolder(BriskenSurveyProjectData& project, const QString& name)
{
    const QString folder = BriskenSurveyProjectData::surveyProjectsFolder();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".brisku"));
    QFile::remove(path);
    return project.saveProjectToPath(path) ? path : QString();
}

// A plan of 1200 x 1000 pixels ruled every 100 pixels, the drawing the driven projects stand on.
inline QImage gridPlan()
{
    QImage plan(1200, 1000, QImage::Format_ARGB32);
    plan.fill(Qt::white);
    {
        QPainter painter(&plan);
        painter.setPen(QPen(Qt::black, 4));
        for (int x = 0; x < 1200; x += 100)
            painter.drawLine(x, 0, x, 1000);
        for (int y = 0; y < 1000; y += 100)
            painter.drawLine(0, y, 1200, y);
    }
    return plan;
}

// A survey of `points` points (a grid 1 m apart, 50 wide) each hearing 50 networks, on a 60 x 50 m
// plan, written as a real project file in the program's projects folder.
inline QString writeSurvey(const QString& name, int points)
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(name);
    auto zone = BriskenSurveyZone::create();
    zone->setName(QStringLiteral("Office"));
    const QImage plan = gridPlan();
    zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
    zone->setScale(0.05);
    project->addZone(zone);
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(QStringLiteral("Walk"));
    zone->addSnapshot(snapshot);
    snapshot->setParentZone(zone);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> jitter(-12, 12);
    for (int i = 0; i < points; ++i) {
        const double x = 5 + (i % 50) * 1.0;
        const double y = 5 + (i / 50) * 40.0 / std::max(1, (points + 49) / 50);
        auto value = heardAt(
            [&](int n) {
                // Each network is strongest near a spot of its own.
                const double ax = 5 + (n % 10) * 5.5, ay = 5 + (n / 10) * 8.0;
                return std::hypot(x - ax, y - ay);
            },
            0.4, [&] { return jitter(random) / 4; });
        snapshot->addScanPointToPathWithNum(std::make_shared<WSPointWithValue>(x, y, WSMathValue(value)), 0, false);
    }
    snapshot->updateDelauney();
    // The networks of three names are shown, as a person picks their own.
    const QStringList selected = shownNetworks();
    snapshot->setSelectedNetworksBSSIDs(selected);
    project->setActiveZone(zone);
    const QString path = saveInProjectsFolder(*project, name);
    if (path.isEmpty())
        return QString();
    return path;
}

inline QJsonObject recordingOfOneScan()
{
    QJsonArray networks;
    for (int n = 0; n < kNetworks; ++n)
        networks.append(QJsonObject {{"ssid", QStringLiteral("Net %1").arg(n % 20)},
                                     {"bssid", networkBssid(n)},
                                     {"channel", 1 + n % 11}, {"band", 0}, {"rssi", -40 - n % 50}, {"noise", -92}, {"security", QJsonArray {4}}});
    return QJsonObject {{"interface", "replay0"}, {"power", true}, {"mode", 1}, {"scans", QJsonArray {networks}}};
}

inline std::atomic<long long> scanClock {2'000'000'000};

// The program, started once for the whole run as its main does, in the survey mode.
struct Program {
    Program()
    {
        BriskenDefaults::standard().setValue(QStringLiteral("eulaAcceptedDate"), QDateTime::currentDateTimeUtc());
        // No question waits for a person: "Don't save" for an unsaved project being closed.
        BriskenAlertPresenter::setShared(std::make_shared<BriskenScriptedAlertPresenter>(std::vector<int> {}, 1));
        const QJsonObject recorded = recordingOfOneScan();
        CWInterfaceWraper::setBackendFactory(
            [recorded](const std::optional<QString>&) { return std::make_unique<BriskenReplayWiFiBackend>(recorded); });
        CWInterfaceWraper::setClockForTesting(
            [] { return std::chrono::system_clock::time_point(std::chrono::seconds(scanClock += 20)); });
        AppDelegateServices services = AppDelegateServices::programDefaults();
        services.slideDurationMs = 0;
        services.installCrashHandlers = nullptr;
        services.checkReporterIsCrashed = [] { return false; };
        services.makeCatalogues = [] {
            ORCatalogueInstaller::Config config;
            config.checkService = false;
            return std::make_unique<ORCatalogueInstaller>(config);
        };
        app = std::make_unique<AppDelegate>(services);
        ok = app->awakeFromNib();
        if (!ok)
            return;
        app->window()->resize(1280, 800);
        app->window()->show();
        app->applicationDidFinishLaunching();
        app->setCurrentMode(1);
        life = dynamic_cast<BriskenProjectLifeCycle*>(app->projects());
        ok = life != nullptr;
        settle(300);
        if (canvas())
            QObject::connect(canvas(), &ORBriskenVisualizationView::heatmapPrepared, canvas(), [this] { ++prepared; });
    }

    // Made at the first use and gone with the application object, whose widgets it holds.
    static Program& shared()
    {
        static Program* program = nullptr;
        if (!program) {
            program = new Program;
            qAddPostRoutine([] { delete program; });
        }
        return *program;
    }

    static void settle(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Turns the event loop in steps of 20 ms until `condition` holds; false when `limitMs` passed
    // first.
    static bool settleUntil(const std::function<bool()>& condition, int limitMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > limitMs)
                return false;
            settle(20);
        }
        return true;
    }

    BriskenSurveyMainVisualizationView* workspace() const { return life->workspace(); }
    BriskenWorkspaceCanvas* canvas() const { return workspace() ? workspace()->visualizationView : nullptr; }

    // Whether the canvas shows a heat map of the workspace's snapshot, prepared after `since`.
    bool heatmapShown(int since = -1) const
    {
        if (!workspace() || !workspace()->activeSnapshot() || !canvas() || prepared <= since)
            return false;
        const auto maker = canvas()->heatmapMaker();
        return maker && maker->surveySnapshot() == workspace()->activeSnapshot() && !canvas()->heatmapImage().isNull();
    }

    // The survey's path, written once per size.
    QString survey(int points)
    {
        const QString name = QStringLiteral("Survey %1").arg(points);
        QString& path = surveys[points];
        if (path.isEmpty()) {
            path = writeSurvey(name, points);
            life->projectListView()->startItems()->addProjectFile(path);
        }
        return path;
    }

    void closeProject()
    {
        if (!life->currentProject())
            return;
        bool closed = false;
        life->closeSurveyWithCompletionHandler([&closed](bool) { closed = true; });
        while (!closed)
            settle(20);
        settle(100);
    }

    // Double-clicks the project's card on the start screen.
    bool doubleClickCard(const QString& name)
    {
        ORBriskenProjectListView* list = life->projectListView();
        QModelIndex card;
        const bool listed = settleUntil(
            [&] {
                for (int row = 0; row < list->cardModel()->rowCount(); ++row)
                    if (list->cardModel()->index(row, 0).data().toString() == name)
                        card = list->cardModel()->index(row, 0);
                return card.isValid();
            },
            4000);
        if (!listed)
            return false;
        ORCollectionView* cards = list->collectionViewStartScreen();
        cards->scrollTo(card);
        const QPoint at = cards->visualRect(card).center();
        // As a pointer does it: a press and release, then the second press as a double click.
        const QPointF global = cards->viewport()->mapToGlobal(QPointF(at));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), global, Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(cards->viewport(), &event);
        }
        return true;
    }

    // Opens the survey of `points` points from its card and waits for its heat map.
    Stalls openSurvey(int points)
    {
        closeProject();
        const QString path = survey(points);
        settle(200);
        const QString name = QStringLiteral("Survey %1").arg(points);
        bool clicked = true;
        const int since = prepared;
        const Stalls stalls = measure([&] { clicked = doubleClickCard(name); },
                       [&] { return !clicked || (life->currentProject() && life->currentProject()->projectPath() == path && heatmapShown(since)); }, 60000);
        if (!stalls.finished || !clicked)
            std::fprintf(stderr, "open %d: clicked %d project %s mode %d workspace %p snapshot %p maker %p image %d\n", points, clicked,
                         life->currentProject() ? qPrintable(life->currentProject()->projectPath()) : "none", int(life->surveyMode()),
                         (void*)workspace(), workspace() ? (void*)workspace()->activeSnapshot().get() : nullptr,
                         canvas() ? (void*)canvas()->heatmapMaker().get() : nullptr, canvas() ? int(!canvas()->heatmapImage().isNull()) : -1);
        return stalls;
    }

    std::unique_ptr<AppDelegate> app;
    BriskenProjectLifeCycle* life = nullptr;
    std::map<int, QString> surveys;
    int prepared = 0;
    bool ok = false;
};

inline Program* program(benchmark::State& state)
{
    Program& shared = Program::shared();
    if (!shared.ok) {
        state.SkipWithError("the program did not start");
        return nullptr;
    }
    return &shared;
}

inline constexpr int kLargest = 2400;

// Opening the largest survey once, for the operations that work on it.
inline bool largestOpen(Program& p)
{
    if (p.life->currentProject() && p.life->currentProject()->projectPath() == p.survey(kLargest) && p.heatmapShown())
        return true;
    return p.openSurvey(kLargest).finished;
}

// The floor: how late the timer is while nothing runs (a busy shared machine is late by itself).
// Every program measures it first, beside its own operations.
inline void BM_IdleLoop(benchmark::State& state)
{
    if (!program(state))
        return;
    Stalls stalls;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        stalls = measure([] {}, [&] { return clock.elapsed() >= 2000; });
    }
    report(state, stalls);
}
BENCHMARK(BM_IdleLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace responsiveness
