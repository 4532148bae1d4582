// The workspace sidebars at their largest expected sizes: 5 levels of 500 heard networks each,
// regrouped by vendor, sorted by vendor and shown in the outline (target 200 ms); one group box
// ticked in that outline (target 16 ms, one frame); and the project outline of 20 buildings of 20
// levels reloaded with its expansion and row widgets (target 200 ms).
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "workspace/BriskenNetworkGrouping.h"
#include "workspace/BriskenNetworksOutlineModel.h"
#include "workspace/BriskenProjectSidebar.h"

#include "controls/ORTableViewWihContextMenu.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kZones = 5;
constexpr int kNetworks = 500;

std::vector<BriskenNetworkGroupingInput> heardNetworks()
{
    std::vector<BriskenNetworkGroupingInput> inputs(kZones);
    for (int z = 0; z < kZones; ++z) {
        for (int n = 0; n < kNetworks; ++n) {
            auto network = std::make_shared<WSNetwork>();
            network->setBssid(WSNetwork::bssidStringFromNumber(0x3C846A000000ULL + quint64(n * 37 % 4096) * 4096 + quint64(n)));
            network->setSsid(QStringLiteral("Net %1").arg(n % 120));
            network->setRssi(-40 - (n * 7 % 55));
            network->setWifiBand(quint64(n % 3));
            network->setChannel(1 + n % 11);
            inputs[std::size_t(z)].networks.push_back(network);
        }
    }
    return inputs;
}

// Stands in for the vendor table: a name per address block, as costly to ask as a hash lookup.
std::optional<QString> vendorOf(const QString& bssid)
{
    return QStringLiteral("Vendor %1").arg(qHash(bssid.left(8)) % 40);
}

std::vector<BriskenZoneNetworkGroups> regroup(BriskenNetworkGrouping& grouping, const std::vector<BriskenNetworkGroupingInput>& inputs)
{
    std::vector<BriskenZoneNetworkGroups> zones;
    for (const auto& input : inputs)
        zones.push_back({ nullptr, nullptr, grouping.groupsFor(input).value_or(std::vector<BriskenNetworkGroup>()), input.networks });
    return zones;
}

void BM_RegroupSortByVendorAndRebuild(benchmark::State& state)
{
    const auto inputs = heardNetworks();
    BriskenNetworksOutlineModel model;
    OROutlineViewWithContextMenu view;
    view.setModel(&model);
    view.setUniformRowHeights(true);
    view.resize(300, 800);
    view.show();
    for (auto _ : state) {
        // A new grouping each time: the vendor names are looked up afresh, as after a project opens.
        BriskenNetworkGrouping grouping;
        grouping.setVendorLookup(vendorOf);
        grouping.setGroupType(BriskenNetworkGroupType::Vendor);
        grouping.setSortKey(BriskenNetworkSortKey::Vendor);
        model.setContent(regroup(grouping, inputs), false, {}, BriskenNetworkGroupType::Vendor);
        view.expandAll();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_RegroupSortByVendorAndRebuild)->Unit(benchmark::kMillisecond);

void BM_ToggleOneGroupBox(benchmark::State& state)
{
    const auto inputs = heardNetworks();
    BriskenNetworkGrouping grouping;
    grouping.setGroupType(BriskenNetworkGroupType::Ssid);
    BriskenNetworksOutlineModel model;
    model.setContent(regroup(grouping, inputs), false, {}, BriskenNetworkGroupType::Ssid);
    OROutlineViewWithContextMenu view;
    view.setModel(&model);
    view.setUniformRowHeights(true);
    view.resize(300, 800);
    view.show();
    view.expandAll();
    const QModelIndex group = model.index(0, 0, model.index(2, 0));
    bool on = true;
    for (auto _ : state) {
        model.setData(group, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        on = !on;
    }
}
BENCHMARK(BM_ToggleOneGroupBox)->Unit(benchmark::kMillisecond);

void BM_ReloadProjectOutline(benchmark::State& state)
{
    auto project = BriskenPredictiveProjectData::create();
    for (int b = 0; b < 20; ++b) {
        auto building = BriskenSurveyBuilding::create();
        building->setName(QStringLiteral("Building %1").arg(b + 1));
        building->setParentProject(project);
        auto list = project->buildings();
        list.append(building);
        project->setBuildings(list);
        for (int l = 0; l < 20; ++l) {
            auto zone = BriskenSurveyZone::create();
            zone->setName(QStringLiteral("B%1 L%2").arg(b + 1).arg(l));
            building->addZone(zone);
        }
    }
    BriskenProjectSidebar sidebar;
    sidebar.resize(300, 800);
    sidebar.setProject(project);
    sidebar.show();
    for (auto _ : state)
        sidebar.reloadZones();
}
BENCHMARK(BM_ReloadProjectOutline)->Unit(benchmark::kMillisecond);

}
