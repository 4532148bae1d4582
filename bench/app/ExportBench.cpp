// The export set-up: the CSV text of a snapshot of 3,000 points hearing 100 networks (target
// 1 s, growing linearly with the points), and the report wizard opened on a project of two
// buildings of ten levels with five snapshots each (target 200 ms).
#include "BriskenMapImage.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "WSNetwork.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"
#include "export/ORAdvancedExportSetupWindow.h"
#include "export/ORSurveyCsvExport.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

// Network n is heard only where n and offset have the same parity. With networks = 100 and offset
// = 0 the point hears the 50 even numbers, 0 to 98; with offset = 1 it hears the 50 odd ones. An
// offset that varies from point to point therefore spreads the whole set over neighbouring points.
WSPointWithValuePtr pointHearing(double x, double y, int networks, int offset)
{
    std::vector<WSNetworkPtr> heard;
    for (int n = 0; n < networks; ++n) {
        // Every other network is heard at a point, so both row kinds are written.
        if ((n + offset) % 2)
            continue;
        auto network = std::make_shared<WSNetwork>();
        // The address depends on n alone, so the same network keeps its identity across points.
        // The callers build their selection lists from the same base number, and a change here
        // must be made there too, or the selection matches nothing that was heard.
        network->setBssid(WSNetwork::bssidStringFromNumber(0x00A0B0000000ULL + quint64(n)));
        network->setSsid(QStringLiteral("Net %1").arg(n));
        // The level cycles through -40 to -89, which stays above the noise of -92 set below.
        network->setRssi(-40 - (n % 50));
        network->setNoise(-92);
        network->setChannel(n % 2 ? 36 : 6);
        network->setWifiBand(n % 2);
        network->setFrequencyWidth(20);
        network->setSecurityModes(WSCodeList{4});
        network->setPhyModes(WSCodeList{4, 5});
        network->setDownloadSpeed(12.5e6);
        heard.push_back(network);
    }
    return WSPointWithValue::pointWithXYValue(x, y, WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(heard)));
}

void BM_CsvOfSnapshot(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    constexpr int networks = 100;
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    QStringList selected;
    for (int n = 0; n < networks; ++n)
        selected.append(WSNetwork::bssidStringFromNumber(0x00A0B0000000ULL + quint64(n)));
    // Points fill a grid 60 wide, row by row: i = 61 lands at (1, 1), and 3,000 points make 50
    // rows. Passing i as the offset makes consecutive points hear opposite halves of the networks.
    for (int i = 0; i < points; ++i)
        snapshot->addScanPointToPathWithNum(pointHearing(i % 60, i / 60, networks, i), 0, false);
    snapshot->setSelectedNetworksBSSIDs(selected);
    for (auto _ : state) {
        auto files = ORSurveyCsvExport::filesForSnapshot(*snapshot, false);
        benchmark::DoNotOptimize(files);
    }
    // The linear fit needs this size. The network count stays fixed, so points are the only thing
    // that grows between runs.
    state.SetComplexityN(points);
}
BENCHMARK(BM_CsvOfSnapshot)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

std::shared_ptr<BriskenSurveyProjectData> buildingsProject()
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("Campus"));
    auto freeZones = BriskenSurveyBuilding::create();
    freeZones->setParentProject(project);
    // The list starts with a building that has no name and no zones, so the project receives three
    // entries, of which two hold levels.
    QList<BriskenSurveyBuildingPtr> buildings{freeZones};
    QImage plan(400, 300, QImage::Format_RGB32);
    plan.fill(Qt::white);
    for (int b = 0; b < 2; ++b) {
        auto building = BriskenSurveyBuilding::create();
        building->setName(QStringLiteral("Building %1").arg(b + 1));
        building->setParentProject(project);
        buildings.append(building);
        for (int l = 0; l < 10; ++l) {
            auto zone = BriskenSurveyZone::create();
            zone->setName(QStringLiteral("B%1 L%2").arg(b + 1).arg(l));
            zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
            building->addZone(zone);
            for (int s = 0; s < 5; ++s) {
                auto snapshot = BriskenSurveyZoneSnapshot::create();
                snapshot->setName(QStringLiteral("Survey %1").arg(s + 1));
                zone->addSnapshot(snapshot);
                const double corners[4][2] = {{2, 2}, {8, 2}, {8, 6}, {2, 6}};
                for (const auto& c : corners)
                    snapshot->addScanPointToPathWithNum(pointHearing(c[0], c[1], 4, 0), 0, false);
                // With offset 0 and four networks, each corner hears numbers 0 and 2. Only number
                // 0 is selected, so every snapshot has a selected network heard at all four
                // points.
                snapshot->setSelectedNetworksBSSIDs(QStringList{WSNetwork::bssidStringFromNumber(0x00A0B0000000ULL)});
            }
        }
    }
    project->setBuildings(buildings);
    return project;
}

void BM_WizardOpensOnBuildings(benchmark::State& state)
{
    auto project = buildingsProject();
    for (auto _ : state) {
        // The project is built once outside the loop, while the window is constructed and
        // destroyed inside it, so its teardown counts towards the measured time.
        ORAdvancedExportSetupWindow wizard(1);
        wizard.setExportedProject(project);
        wizard.reloadData();
        wizard.show();
        benchmark::DoNotOptimize(wizard.selectedSnapshots());
    }
}
BENCHMARK(BM_WizardOpensOnBuildings)->Unit(benchmark::kMillisecond);

}
