// What the live scanner costs while the user only watches it: one minute of scanning at the
// default 10 s interval, that is six scans of the office recording (49 networks) stored and
// painted, and between scans the table refreshed and painted after every 0.5 s wait step, as the
// scan loop asks. The clock is injected, so the history holds as much as it would after 1, 10
// or 30 minutes of scanning; the cost of a minute must stay flat as the history grows (it grew
// from 3.4 % to 6.5 % of a core in ten minutes while every paint asked for the time zone).
#include "scanner/BriskenScannerModel.h"
#include "scanner/BriskenDiscoverView.h"
#include "wifi/BriskenReplayWiFiBackend.h"

#include "../common/BenchClocks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTableView>

#include <memory>

namespace {

constexpr double kInterval = 10.0;
constexpr double kWaitStep = 0.5;

// The office recording's scans that hear networks (its failing scan left out).
std::vector<QList<WSScanEntry>> officeScans()
{
    // Found by walking up from the program (in the build folder) to the source tree.
    QString path;
    QDir dir(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 6 && path.isEmpty(); ++up) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("resources/wifi/office-scan.json"))))
            path = dir.filePath(QStringLiteral("resources/wifi/office-scan.json"));
        if (!dir.cdUp())
            break;
    }
    std::vector<QList<WSScanEntry>> scans;
    auto backend = BriskenReplayWiFiBackend::fromFile(path);
    if (!backend)
        return scans;
    for (int i = 0; i < 18; ++i) {
        BriskenError error;
        if (auto scan = backend->scan(std::nullopt, true, &error))
            scans.push_back(*scan);
    }
    return scans;
}

struct IdleScanner {
    double now = 1'765'000'000.0;
    std::vector<QList<WSScanEntry>> scans = officeScans();
    size_t next = 0;
    std::unique_ptr<BriskenDiscoverView> view = std::make_unique<BriskenDiscoverView>();

    IdleScanner()
    {
        view->model().setClock([this] { return now; });
        view->initDiscover();
        view->resize(1400, 800);
        view->show();
        QCoreApplication::processEvents();
    }

    void storeScan()
    {
        now += kInterval;
        view->storeScanResultForTesting(scans[next++ % scans.size()]);
    }

    void paint() { view->tableViewMainDiscover()->viewport()->repaint(); }

    // One minute as the main thread lives it.
    void idleMinute()
    {
        for (int s = 0; s < 6; ++s) {
            storeScan();
            paint();
            for (int step = 1; step < int(kInterval / kWaitStep); ++step) {
                view->updateTableOnPause();
                paint();
            }
        }
    }
};

void BM_ScannerIdleMinute(benchmark::State& state)
{
    IdleScanner scanner;
    if (scanner.scans.empty()) {
        state.SkipWithError("the office recording cannot be read");
        return;
    }
    // The history of the minutes before, stored without painting.
    for (int s = 0; s < 6 * int(state.range(0) - 1); ++s)
        scanner.storeScan();
    bench_clocks::Clocks best;
    for (auto _ : state) {
        best.keepBest(bench_clocks::timed([&] { scanner.idleMinute(); }));
    }
    state.counters["minute_wall_ms"] = best.wallMs;
    state.counters["minute_cpu_ms"] = best.cpuMs;
    // Of one core over the scanned minute.
    state.counters["core_percent"] = best.cpuMs / 600.0;
    state.counters["history_entries"] = double(scanner.view->model().historyDatesArray().size());
}

} // namespace

// Few iterations: each adds a minute of history.
BENCHMARK(BM_ScannerIdleMinute)->ArgName("minute")->Arg(1)->Arg(10)->Arg(30)->Iterations(3)->Unit(benchmark::kMillisecond);
