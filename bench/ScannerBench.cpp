// Speed of the live scanner's bookkeeping: one scan of 300 networks merged into a twelve-hour
// history at a 5 s interval (8,640 scans), the list filtered and sorted again, and the rows a
// table shows refreshed (cell texts and sparklines). The target is under 5 ms per scan.
//
// The benchmarks link the core library only, so the scanner's headless model is compiled in
// here from the program's sources; the Qt table on top of it adds a model reset and the paint.
#include "../Brisken/scanner/BriskenDiscoverCellText.cpp"
#include "../Brisken/scanner/BriskenDiscoverFilterItem.cpp"
#include "../Brisken/scanner/BriskenScannerModel.cpp"

#include "BriskenNetworkStatistic.h"
#include "WSScanEntry.h"

#include <QHash>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

constexpr int kNetworks = 300;
constexpr double kInterval = 5.0;
constexpr int kHistoryScans = 12 * 3600 / 5;  // 8,640
constexpr int kVisibleRows = 40;

QList<WSScanEntry> makeScan(std::mt19937& random)
{
    std::uniform_int_distribution<int> jitter(-4, 4);
    QList<WSScanEntry> scan;
    scan.reserve(kNetworks);
    for (int i = 0; i < kNetworks; ++i) {
        WSScanEntry e;
        e.bssid = QString::asprintf("3c:84:6a:%02x:%02x:%02x", (i >> 16) & 255, (i >> 8) & 255, i & 255);
        e.ssid = QByteArray("Office ") + QByteArray::number(i % 37);
        const int band = i % 3;
        e.band = band == 0 ? WSScanEntry::Band::GHz2 : band == 1 ? WSScanEntry::Band::GHz5 : WSScanEntry::Band::GHz6;
        e.channel = band == 0 ? 1 + (i % 3) * 5 : band == 1 ? 36 + (i % 8) * 4 : 5 + (i % 10) * 16;
        e.channelWidthMHz = band == 0 ? 20 : 80;
        e.rssi = -40 - (i % 50) + jitter(random);
        e.noise = -95;
        e.capability = WSScanEntry::kCapabilityESS | WSScanEntry::kCapabilityPrivacy;
        e.securityModes = QList<qint64>{4, 11};
        e.phyModes = QList<qint64>{4, 5, 6};
        scan << e;
    }
    return scan;
}

// The scanner after twelve hours at a 5 s interval, shared by the benchmark's runs.
struct Fixture {
    double now = 1'765'000'000.0;
    BriskenScannerModel model;
    std::mt19937 random{7};
    std::vector<QList<WSScanEntry>> scans;

    Fixture()
    {
        model.setClock([this] { return now; });
        model.setEraseOldDataTimeout(43200);
        model.setAutoclearOldNetsInterval(3600);
        for (int i = 0; i < 16; ++i)
            scans.push_back(makeScan(random));
        for (int i = 0; i < kHistoryScans; ++i) {
            now += kInterval;
            model.setScanResult(scans[size_t(i) % scans.size()]);
        }
        model.filterScanResultArray({});
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// What the table asks of the visible rows after a refresh.
void refreshVisibleRows(BriskenScannerModel& model, double now)
{
    static const QStringList shown = {"SSID", "BSSID", "CHANNEL", "BAND", "SECURITY", "VENDOR", "MODE_PHI",
                                      "SIGNAL", "AVG_SIGNAL", "MAX_SIGNAL", "MIN_SIGNAL", "NOISE", "LAST_SEEN"};
    const auto& listed = model.scanResultArray();
    const int rows = std::min<int>(kVisibleRows, int(listed.size()));
    for (int row = 0; row < rows; ++row) {
        for (const QString& column : shown)
            benchmark::DoNotOptimize(BriskenDiscoverCellText::textForColumn(column, *listed[row], now));
        benchmark::DoNotOptimize(BriskenDiscoverCellText::sparklinePath(
            model.historyDatesArray(), model.historyDict(), listed[row]->bssid(), QRectF(0, 0, 80, 24), 12 * kInterval));
    }
}

void BM_ScannerMergeScanIntoTwelveHours(benchmark::State& state)
{
    Fixture& f = fixture();
    size_t next = 0;
    for (auto _ : state) {
        f.now += kInterval;
        std::lock_guard guard(f.model.lock());
        f.model.setScanResult(f.scans[next++ % f.scans.size()]);
        f.model.filterScanResultArray({});
        refreshVisibleRows(f.model, f.now);
    }
    state.counters["history"] = double(f.model.historyDatesArray().size());
    state.counters["networks"] = double(f.model.rawScanResultArray().size());
}
BENCHMARK(BM_ScannerMergeScanIntoTwelveHours)->Unit(benchmark::kMillisecond);

// The floor: the same numbers kept plainly (a hash of running sums and a sorted index).
void BM_ScannerMergeFloor(benchmark::State& state)
{
    std::mt19937 random(7);
    const QList<WSScanEntry> scan = makeScan(random);
    struct Plain {
        qint64 count = 0, sum = 0, min = 0, max = -200, rssi = -96;
    };
    QHash<QString, Plain> table;
    std::vector<Plain*> order;
    for (auto _ : state) {
        for (const WSScanEntry& e : scan) {
            Plain& p = table[e.bssid];
            p.count++;
            p.sum += e.rssi;
            p.min = std::min<qint64>(p.min, e.rssi);
            p.max = std::max<qint64>(p.max, e.rssi);
            p.rssi = e.rssi;
        }
        order.clear();
        for (auto it = table.begin(); it != table.end(); ++it)
            order.push_back(&it.value());
        std::sort(order.begin(), order.end(), [](const Plain* a, const Plain* b) { return a->rssi > b->rssi; });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_ScannerMergeFloor)->Unit(benchmark::kMillisecond);

}
