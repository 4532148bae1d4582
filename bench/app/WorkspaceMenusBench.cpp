// The gear menu's "Select networks by channel" on a level of a five-level building whose levels
// each heard 500 networks: the ticks written into every level's snapshot and the networks list
// rebuilt from them (target 200 ms). The channel alternates so every run changes the selection.
#include "BriskenMapImage.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceMenusController.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

constexpr int kLevels = 5;
// Used twice: as the number of networks in each scan, and as the count the benchmark expects on
// the active level before it times anything.
constexpr int kNetworks = 500;

// Gives every level one snapshot with three scan points. The three scans of a level repeat the
// same 500 addresses, so a level is built from 1,500 network objects but only 500 distinct
// networks.
std::shared_ptr<BriskenSurveyProjectData> fiveLevelsOfHeardNetworks()
{
    auto project = BriskenSurveyProjectData::create();
    auto building = BriskenSurveyBuilding::create();
    building->setName(QStringLiteral("Tower"));
    building->setParentProject(project);
    project->setBuildings({ project->buildings().first(), building });
    QImage plan(800, 600, QImage::Format_ARGB32);
    plan.fill(Qt::white);
    for (int level = 0; level < kLevels; ++level) {
        auto zone = BriskenSurveyZone::create();
        zone->setName(QStringLiteral("Level %1").arg(level));
        zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
        zone->setScale(0.2);
        building->addZone(zone);
        auto snapshot = BriskenSurveyZoneSnapshot::create();
        snapshot->setName(QStringLiteral("Walk"));
        zone->addSnapshot(snapshot);
        for (int point = 0; point < 3; ++point) {
            std::vector<WSNetworkPtr> networks;
            for (int n = 0; n < kNetworks; ++n) {
                auto network = std::make_shared<WSNetwork>();
                // The level is added above the low 16 bits and n stays below 500, so no address
                // occurs on two levels: level 2 with n = 5 gives the number 0x3C846A020005.
                network->setBssid(WSNetwork::bssidStringFromNumber(0x3C846A000000ULL + quint64(level) * 0x10000 + quint64(n)));
                network->setSsid(QStringLiteral("Net %1").arg(n % 90));
                // 7 and 55 share no factor, so the first point's values spread over the whole of
                // -40 to -94; each later point hears the same network 1 weaker.
                network->setRssi(-40 - (n * 7 % 55) - point);
                network->setChannel(n % 3 == 0 ? 1 : (n % 3 == 1 ? 6 : 11));
                network->setWifiBand(0);
                network->setSecurityModes(WSCodeList { 4 });
                networks.push_back(network);
            }
            auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(networks));
            snapshot->addScanPointToPathWithNum(WSPointWithValue::pointWithXYValue(2 + point * 3, 2 + point, scan), 0);
        }
    }
    // Index 2 is the middle level, so kLevels must stay at 3 or more.
    project->setActiveZone(building->zones()->at(2));
    return project;
}

void BM_SelectNetworksByChannel(benchmark::State& state)
{
    BriskenSurveyMainVisualizationView view;
    view.resize(1200, 800);
    view.initSurveyView({});
    view.show();
    view.setProjectData(fiveLevelsOfHeardNetworks());
    BriskenWorkspaceMenusController* menus = view.menusController();
    // Without this check, a level that failed to open would be timed as a very fast run. The
    // repeated scans must count as 500 networks, not 1,500.
    if (!menus || menus->activeNetworks().size() != std::size_t(kNetworks)) {
        state.SkipWithError("the workspace did not open the level");
        return;
    }
    qint64 channel = 1;
    for (auto _ : state) {
        menus->selectChannel(channel);
        // The runs go 1, 6, 1, 6. Each of these channels has 167 of the 500 networks, so every run
        // has a selection of the same size to make.
        channel = channel == 1 ? 6 : 1;
        benchmark::DoNotOptimize(view.activeSnapshot()->selectedNetworksBSSIDs());
    }
}
BENCHMARK(BM_SelectNetworksByChannel)->Unit(benchmark::kMillisecond);

}
