// Saving and opening a large survey: 4 zones x 3 snapshots x 500 points x 60 networks with
// 4000 x 3000 maps. Rows, PNG encoding and zipping are timed apart, beside the floor: the same
// rows inserted with plain prepared statements in one transaction.
#include "BriskenMapImage.h"
#include "BriskenSqliteDatabase.h"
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

#include <random>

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

BriskenSurveyProjectDataPtr largeProject(QSize mapPixels)
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName("Bench");
    std::mt19937 random(7);
    std::uniform_real_distribution<double> rssi(-90, -30);
    const QDateTime start = QDateTime::currentDateTimeUtc();
    for (int z = 0; z < kZones; ++z) {
        auto zone = BriskenSurveyZone::create();
        zone->setName(QStringLiteral("Floor %1").arg(z));
        zone->setScale(20);
        zone->setMapImage(mapOfSize(mapPixels, z));
        project->addZone(zone);
        for (int s = 0; s < kSnapshots; ++s) {
            auto snapshot = BriskenSurveyZoneSnapshot::create();
            snapshot->setName(QStringLiteral("Walk %1").arg(s));
            zone->addSnapshot(snapshot);
            for (int p = 0; p < kPoints; ++p) {
                std::vector<WSNetworkPtr> networks;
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
                auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(networks));
                result->setScanDate(start.addSecs(p));
                snapshot->addScanPointToPathWithNum(WSPointWithValue::pointWithXYValue(0.5 * (p % 25), 0.5 * (p / 25), result), 0, false);
            }
        }
    }
    return project;
}

// Rows alone: maps of one pixel so that the writer's PNG step costs nothing.
void BM_WriteRows(benchmark::State& state)
{
    auto project = largeProject(QSize(1, 1));
    for (auto _ : state) {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Maps");
        const QString db = dir.filePath("database.db3");
        if (!project->createDBAtPath(db) || !project->saveProjectDataToDatabaseAtPath(db, dir.filePath("Maps")))
            state.SkipWithError("save failed");
    }
    state.counters["rows"] = double(kZones * kSnapshots * kPoints * (kNetworks + 1));
}

// The floor: the same point and network rows through plain prepared statements.
void BM_PlainInsertFloor(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        BriskenSqliteDatabase db;
        db.open(dir.filePath("floor.db3"), true);
        db.exec("CREATE TABLE ScanPoints (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, x real, y real, SnapId integer, "
                "SnapPathNum integer, Time datetime)");
        db.exec("CREATE TABLE WlanNetworks (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, ScanPointId integer, BSSID text, "
                "SSID text, RSSI real, Noise real, ChannelPrimary integer, ChannelCenter integer, ChannelWidth text, ieData blob, "
                "IBSS boolean, PHYModes text, SecurityMode text, WiFiBand INTEGER)");
        db.beginTransaction();
        BriskenSqliteStatement point(db, "INSERT INTO ScanPoints (x, y, SnapId, SnapPathNum, Time) VALUES (?, ?, ?, ?, ?)");
        BriskenSqliteStatement network(db, "INSERT INTO WlanNetworks (ScanPointId, BSSID, SSID, RSSI, Noise, ChannelPrimary, "
                                           "ChannelCenter, ChannelWidth, ieData, IBSS, PHYModes, SecurityMode, WiFiBand) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int p = 0; p < kZones * kSnapshots * kPoints; ++p) {
            point.reset();
            point.bindDouble(1, p);
            point.bindDouble(2, p);
            point.bindInt64(3, 1);
            point.bindInt64(4, 0);
            point.bindText(5, QStringLiteral("2024-01-01 00:00:00"));
            point.execute();
            const qint64 id = db.lastInsertRowId();
            for (int n = 0; n < kNetworks; ++n) {
                network.reset();
                network.bindInt64(1, id);
                network.bindText(2, QStringLiteral("00:11:22:00:00:%1").arg(n, 2, 16, QLatin1Char('0')));
                network.bindText(3, QStringLiteral("Network %1").arg(n));
                network.bindDouble(4, -60);
                network.bindDouble(5, -95);
                network.bindInt64(6, 36);
                network.bindInt64(7, 38);
                network.bindText(8, QStringLiteral("MHZ_40"));
                network.bindNull(9);
                network.bindInt64(10, 0);
                network.bindText(11, QStringLiteral("n/ac"));
                network.bindText(12, QStringLiteral("[WPA2 Personal]"));
                network.bindInt64(13, 1);
                network.execute();
            }
        }
        db.commit();
    }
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

SavedLargeProject& savedLargeProject()
{
    static SavedLargeProject saved = [] {
        SavedLargeProject s;
        s.container = s.dir.filePath("large.brisku");
        largeProject(kMapPixels)->saveProjectToPath(s.container);
        s.folder = s.dir.filePath("unpacked");
        BriskenZipArchive::unzipToFolder(s.container, s.folder, nullptr);
        return s;
    }();
    return saved;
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

void BM_OpenWholeProject(benchmark::State& state)
{
    auto& saved = savedLargeProject();
    for (auto _ : state) {
        auto project = BriskenSurveyProjectData::create();
        if (!project->loadProjectFromFileOnPath(saved.container))
            state.SkipWithError("open failed");
    }
}

} // namespace

BENCHMARK(BM_WriteRows)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlainInsertFloor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EncodeMapsAsPng)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ZipContainer)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SaveWholeProject)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenWholeProject)->Unit(benchmark::kMillisecond)->Iterations(1);
