// Saving and opening a large survey: 4 zones x 3 snapshots x 500 points x 60 networks with
// 4000 x 3000 maps, and the same with four and sixteen times the rows. Rows, PNG encoding and
// zipping are timed apart. Saving the rows and opening the file each print their floor in the
// same row, measured in the same run: the same rows written through bare SQLite prepared
// statements into the same schema in one transaction, and for opening the unzip, one SELECT over
// the rows and the PNG decode of the maps of the same file.
#include "common/BenchClocks.h"

#include "BriskenMapImage.h"
#include "BriskenSqliteDatabase.h"
#include "BriskenSurveyDatabaseSchema.h"
#include "BriskenSqliteStatement.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenZipArchive.h"
#include "WSNetwork.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>

namespace {

constexpr int kZones = 4;
constexpr int kSnapshots = 3;
constexpr int kPoints = 500;
constexpr int kNetworks = 60;
const QSize kMapPixels(4000, 3000);

BriskenMapImage::Ptr mapOfSize(QSize pixels, int seed)
{
    // A floor plan is mostly white with lines; noise-free content keeps the PNG size realistic.
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 6));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(0, pixels.width()), y(0, pixels.height());
    for (int i = 0; i < 400; ++i)
        painter.drawLine(x(random), y(random), x(random), y(random));
    painter.end();
    return BriskenMapImage::imageWithBitmap(image, QSizeF(pixels));
}

using bench_clocks::Clocks;
using bench_clocks::timed;

// `scale` times the rows of the base survey: 4 x scale zones, each of 3 walks. Only the first four
// zones carry a map of `mapPixels`, the others one of a single pixel, so that the rows alone grow.
// Walks share their network records (the writer only reads them), which keeps x16 in memory.
BriskenSurveyProjectDataPtr largeProject(QSize mapPixels, int scale = 1)
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName("Bench");
    std::mt19937 random(7);
    std::uniform_real_distribution<double> rssi(-90, -30);
    const QDateTime start = QDateTime::currentDateTimeUtc();
    std::vector<std::vector<WSNetworkPtr>> pointNetworks(static_cast<size_t>(kPoints));
    for (auto& networks : pointNetworks) {
        networks.reserve(kNetworks);
        for (int n = 0; n < kNetworks; ++n) {
            auto network = std::make_shared<WSNetwork>();
            network->setBssid(WSNetwork::bssidStringFromNumber(quint64(0x001122000000ULL + n)));
            network->setSsid(QStringLiteral("Network %1").arg(n));
            network->setRssi(rssi(random));
            network->setNoise(-95);
            network->setChannel(n % 2 ? 36 : 6);
            network->setCenterChannel(n % 2 ? 38 : 6);
            network->setFrequencyWidth(n % 2 ? 40 : 20);
            network->setPhyModes(QList<qint64> { 4, 5 });
            network->setSecurityModes(QList<qint64> { 4 });
            networks.push_back(network);
        }
    }
    for (int z = 0; z < kZones * scale; ++z) {
        auto zone = BriskenSurveyZone::create();
        zone->setName(QStringLiteral("Floor %1").arg(z));
        zone->setScale(20);
        zone->setMapImage(mapOfSize(z < kZones ? mapPixels : QSize(1, 1), z));
        project->addZone(zone);
        for (int s = 0; s < kSnapshots; ++s) {
            auto snapshot = BriskenSurveyZoneSnapshot::create();
            snapshot->setName(QStringLiteral("Walk %1").arg(s));
            zone->addSnapshot(snapshot);
            for (int p = 0; p < kPoints; ++p) {
                auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray(pointNetworks[size_t(p)]);
                result->setScanDate(start.addSecs(p));
                snapshot->addScanPointToPathWithNum(WSPointWithValue::pointWithXYValue(0.5 * (p % 25), 0.5 * (p / 25), result), 0, false);
            }
        }
    }
    return project;
}

qint64 rowCount(int scale)
{
    return qint64(kZones) * scale * kSnapshots * kPoints * (kNetworks + 1);
}

// The floor's rows: one walk's points and networks as plain bytes, made before the clock starts.
struct PlainNetwork {
    std::string bssid;
    std::string ssid;
    double rssi;
    double noise;
    qint64 channel;
    qint64 center;
    std::string width;
    std::string phy;
    std::string security;
    qint64 band;
};

struct PlainWalk {
    std::vector<double> x, y;
    std::vector<std::string> time;
    std::vector<std::vector<PlainNetwork>> networks;
};

PlainWalk plainWalk(const BriskenSurveyProjectDataPtr& project)
{
    PlainWalk walk;
    const auto points = project->allZones().front()->snapshots().front()->dataPointsForPathWithNum(0);
    for (const auto& point : *points) {
        const auto result = std::dynamic_pointer_cast<WSWlanScanResult>(point->value());
        walk.x.push_back(point->x());
        walk.y.push_back(point->y());
        walk.time.push_back(result->scanDate().toString(Qt::ISODate).toStdString());
        std::vector<PlainNetwork> networks;
        for (const auto& n : result->scanResultArray()) {
            networks.push_back({ n->bssid().toStdString(), n->ssid().toStdString(), *n->rssi(), *n->noise(), *n->channel(),
                                 qint64(n->centerChannel()), n->frequencyWidth() == 40 ? "MHZ_40" : "MHZ_20", "n/ac",
                                 "[WPA2 Personal]", qint64(n->wifiBand()) });
        }
        walk.networks.push_back(std::move(networks));
    }
    return walk;
}

void bindText(sqlite3_stmt* statement, int index, const std::string& text)
{
    sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_STATIC);
}

// The floor of saving the rows: the same schema, the same point and network rows, bare SQLite.
void plainInsert(const QString& path, const PlainWalk& walk, int walks)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    for (const auto& statement : BriskenSurveyDatabaseSchema::kSurveyStatements)
        sqlite3_exec(db, statement.sql, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* point = nullptr;
    sqlite3_stmt* network = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ScanPoints (x, y, SnapId, SnapPathNum, Time) VALUES (?, ?, ?, ?, ?)", -1, &point, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO WlanNetworks (ScanPointId, BSSID, SSID, RSSI, Noise, ChannelPrimary, ChannelCenter, "
                           "ChannelWidth, ieData, IBSS, PHYModes, SecurityMode, WiFiBand) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &network, nullptr);
    for (int w = 0; w < walks; ++w) {
        for (size_t p = 0; p < walk.x.size(); ++p) {
            sqlite3_reset(point);
            sqlite3_bind_double(point, 1, walk.x[p]);
            sqlite3_bind_double(point, 2, walk.y[p]);
            sqlite3_bind_int64(point, 3, w + 1);
            sqlite3_bind_int64(point, 4, 0);
            bindText(point, 5, walk.time[p]);
            sqlite3_step(point);
            const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
            for (const PlainNetwork& n : walk.networks[p]) {
                sqlite3_reset(network);
                sqlite3_bind_int64(network, 1, id);
                bindText(network, 2, n.bssid);
                bindText(network, 3, n.ssid);
                sqlite3_bind_double(network, 4, n.rssi);
                sqlite3_bind_double(network, 5, n.noise);
                sqlite3_bind_int64(network, 6, n.channel);
                sqlite3_bind_int64(network, 7, n.center);
                bindText(network, 8, n.width);
                sqlite3_bind_null(network, 9);
                sqlite3_bind_int64(network, 10, 0);
                bindText(network, 11, n.phy);
                bindText(network, 12, n.security);
                sqlite3_bind_int64(network, 13, n.band);
                sqlite3_step(network);
            }
        }
    }
    sqlite3_finalize(point);
    sqlite3_finalize(network);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void reportAgainstFloor(benchmark::State& state, const Clocks& project, const Clocks& floor, qint64 rows)
{
    state.counters["rows"] = double(rows);
    bench_clocks::reportAgainstFloor(state, project, floor);
}

// Rows alone (maps of one pixel so that the writer's PNG step costs nothing), beside the floor.
// The figures are the best of the iterations, each taken with the floor right after it.
void BM_SaveRows(benchmark::State& state)
{
    const int scale = int(state.range(0));
    auto project = largeProject(QSize(1, 1), scale);
    const PlainWalk walk = plainWalk(project);
    Clocks best { 1e300, 1e300 }, bestFloor { 1e300, 1e300 };
    for (auto _ : state) {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Maps");
        const QString db = dir.filePath("database.db3");
        const Clocks clocks = timed([&] {
            if (!project->createDBAtPath(db) || !project->saveProjectDataToDatabaseAtPath(db, dir.filePath("Maps")))
                state.SkipWithError("save failed");
        });
        state.PauseTiming();
        const Clocks floor = timed([&] { plainInsert(dir.filePath("floor.db3"), walk, kZones * scale * kSnapshots); });
        state.ResumeTiming();
        best = { std::min(best.wallMs, clocks.wallMs), std::min(best.cpuMs, clocks.cpuMs) };
        bestFloor = { std::min(bestFloor.wallMs, floor.wallMs), std::min(bestFloor.cpuMs, floor.cpuMs) };
    }
    reportAgainstFloor(state, best, bestFloor, rowCount(scale));
}

void BM_EncodeMapsAsPng(benchmark::State& state)
{
    std::vector<BriskenMapImage::Ptr> maps;
    for (int z = 0; z < kZones; ++z)
        maps.push_back(mapOfSize(kMapPixels, z));
    for (auto _ : state) {
        QTemporaryDir dir;
        for (int z = 0; z < kZones; ++z)
            BriskenSurveyProjectData::saveImageToPath(maps[size_t(z)], dir.filePath(QStringLiteral("%1.png").arg(z)));
    }
}

struct SavedLargeProject {
    QTemporaryDir dir;
    QString container;
    QString folder;
};

// The saved container of `scale` times the rows, with the four large maps.
SavedLargeProject& savedLargeProject(int scale = 1)
{
    static std::map<int, std::unique_ptr<SavedLargeProject>> saved;
    auto& entry = saved[scale];
    if (!entry) {
        entry = std::make_unique<SavedLargeProject>();
        entry->container = entry->dir.filePath("large.brisku");
        largeProject(kMapPixels, scale)->saveProjectToPath(entry->container);
        entry->folder = entry->dir.filePath("unpacked");
        BriskenZipArchive::unzipToFolder(entry->container, entry->folder, nullptr);
    }
    return *entry;
}

void BM_ZipContainer(benchmark::State& state)
{
    auto& saved = savedLargeProject();
    for (auto _ : state) {
        if (!BriskenZipArchive::zipFolder(saved.folder, saved.dir.filePath("again.brisku"), nullptr))
            state.SkipWithError("zip failed");
    }
    state.counters["container_MB"] = double(QFileInfo(saved.dir.filePath("again.brisku")).size()) / 1e6;
    state.counters["database_MB"] = double(QFileInfo(saved.folder + "/database.db3").size()) / 1e6;
}

void BM_SaveWholeProject(benchmark::State& state)
{
    auto project = largeProject(kMapPixels);
    QTemporaryDir dir;
    for (auto _ : state) {
        if (!project->saveProjectToPath(dir.filePath("whole.brisku")))
            state.SkipWithError("save failed");
    }
}

// The floor of opening: unzip the container, step once through every row the reader reads (each
// column read as the reader reads it) and decode every PNG map.
void plainOpen(const QString& container)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("unpacked");
    BriskenZipArchive::unzipToFolder(container, folder, nullptr);
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(folder + "/database.db3").constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* select = nullptr;
    size_t bytes = 0;
    for (const char* sql : { "SELECT _id, x, y, SnapPathNum, Time FROM ScanPoints",
                             "SELECT _id, BSSID, SSID, RSSI, Noise, ChannelPrimary, ChannelCenter, ChannelWidth, ieData, IBSS, "
                             "PHYModes, SecurityMode, WiFiBand, ScanPointId FROM WlanNetworks" }) {
        sqlite3_prepare_v2(db, sql, -1, &select, nullptr);
        const int columns = sqlite3_column_count(select);
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(select, c)) {
                case SQLITE_INTEGER:
                    bytes += size_t(sqlite3_column_int64(select, c) & 1);
                    break;
                case SQLITE_FLOAT:
                    bytes += sqlite3_column_double(select, c) > 0;
                    break;
                case SQLITE_TEXT:
                    sqlite3_column_text(select, c);
                    bytes += size_t(sqlite3_column_bytes(select, c));
                    break;
                case SQLITE_BLOB:
                    sqlite3_column_blob(select, c);
                    bytes += size_t(sqlite3_column_bytes(select, c));
                    break;
                default:
                    break;
                }
            }
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    benchmark::DoNotOptimize(bytes);
    for (const QFileInfo& png : QDir(folder + "/Maps").entryInfoList({ "*.png" }, QDir::Files)) {
        QImage image(png.filePath());
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_OpenProject(benchmark::State& state)
{
    const int scale = int(state.range(0));
    auto& saved = savedLargeProject(scale);
    Clocks best { 1e300, 1e300 }, bestFloor { 1e300, 1e300 };
    for (auto _ : state) {
        // The project is released after the clock stops: the floor keeps nothing either.
        auto project = BriskenSurveyProjectData::create();
        const Clocks clocks = timed([&] {
            if (!project->loadProjectFromFileOnPath(saved.container))
                state.SkipWithError("open failed");
        });
        state.PauseTiming();
        project.reset();
        const Clocks floor = timed([&] { plainOpen(saved.container); });
        state.ResumeTiming();
        best = { std::min(best.wallMs, clocks.wallMs), std::min(best.cpuMs, clocks.cpuMs) };
        bestFloor = { std::min(bestFloor.wallMs, floor.wallMs), std::min(bestFloor.cpuMs, floor.cpuMs) };
    }
    reportAgainstFloor(state, best, bestFloor, rowCount(scale));
}

} // namespace

BENCHMARK(BM_SaveRows)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_EncodeMapsAsPng)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ZipContainer)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SaveWholeProject)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenProject)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime()->MeasureProcessCPUTime();
