/*
 * Builds small survey and planning projects in memory and registers shots that picture the
 * workspace sidebar on them. Each registered callback makes its own project when it runs, so no
 * shot sees another's changes. The callback then hands the project to grabSidebar, which sets up a
 * sidebar, turns it to the wanted side, optionally selects a network and takes the picture. The
 * BSSIDs written into the projects are also the keys by which shots select a row or set an alias,
 * so both places have to agree.
 */
#include "workspace/BriskenNetworksSidebar.h"
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenWorkspaceSidebar.h"

#include "controls/ORSegmentedControl.h"
#include "catalogues/ORRouterModel.h"
#include "catalogues/ORRouterModels.h"
#include "catalogues/ORRouterVendor.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "scanning/WSWlanScanResult.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "BriskenScreenshotRegistry.h"
#include "values/WSPointWithValue.h"

#include <QApplication>

namespace {

BriskenSurveyZonePtr namedZone(const QString& name)
{
    auto zone = BriskenSurveyZone::create();
    zone->setName(name);
    return zone;
}

// Adds the building to the project and fills each level with one plan, whose router count grows
// with the level's place in the list. Ground, First and Second floor get 2, 3 and 4 routers. The
// building is returned so that a caller can still change its levels.
BriskenSurveyBuildingPtr addBuilding(const std::shared_ptr<BriskenSurveyProjectData>& project, const QString& name,
                                     const QStringList& levels)
{
    auto building = BriskenSurveyBuilding::create();
    building->setName(name);
    building->setParentProject(project);
    // The list is taken as a copy, extended and set back, which keeps the buildings the project
    // already has.
    auto list = project->buildings();
    list.append(building);
    project->setBuildings(list);
    for (const QString& level : levels) {
        auto zone = namedZone(level);
        auto snapshot = BriskenPredictiveSnapshot::create();
        snapshot->setName(QStringLiteral("Plan"));
        // indexOf gives the first match, so two levels of the same name would get the same number
        // of routers.
        for (int i = 0; i < 2 + int(levels.indexOf(level)); ++i) {
            auto router = BriskenRouter::create();
            // The level's first letter and a count from 1 make the name, so the first router of
            // "Ground floor" is "G AP-1".
            router->setName(QStringLiteral("%1 AP-%2").arg(level.left(1)).arg(i + 1));
            router->setChecked(true);
            snapshot->addRouter(router);
        }
        zone->addSnapshot(snapshot);
        building->addZone(zone);
    }
    return building;
}

// A survey of an office that heard a handful of networks on three walks.
std::shared_ptr<BriskenSurveyProjectData> officeSurvey()
{
    auto project = BriskenSurveyProjectData::create();
    auto office = namedZone(QStringLiteral("Office"));
    project->addZone(office);
    struct Heard {
        const char* bssid;
        const char* ssid;
        double rssi;
        quint64 band;
        qint64 channel;
    };
    // Every point of the path below hears all eight rows. The BSSIDs in the first three rows and
    // the last one are repeated in the selection further down.
    const Heard heard[] = {
        { "3C:84:6A:10:00:01", "Brisken-Office", -42, 1, 36 }, { "3C:84:6A:10:00:02", "Brisken-Office", -55, 0, 6 },
        { "3C:84:6A:10:00:03", "Brisken-Office", -61, 1, 44 }, { "F4:92:BF:20:00:11", "Guest", -58, 0, 1 },
        { "F4:92:BF:20:00:12", "Guest", -67, 1, 149 }, { "00:1A:2B:30:00:21", "Printer-Direct", -73, 0, 11 },
        { "00:1A:2B:30:00:31", "", -80, 0, 6 }, { "A0:63:91:40:00:41", "Lab-6G", -64, 2, 37 },
    };
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(QStringLiteral("#1 Dec 15, 2026"));
    BriskenScanPath path;
    // One path of four points. The network objects are made anew at each point because the signal
    // differs from point to point.
    for (int p = 0; p < 4; ++p) {
        std::vector<WSNetworkPtr> networks;
        for (const Heard& h : heard) {
            auto network = std::make_shared<WSNetwork>();
            network->setBssid(QString::fromLatin1(h.bssid));
            network->setSsid(QString::fromUtf8(h.ssid));
            // The signal falls by 2 per point, so the first row reads -42, -44, -46 and -48.
            network->setRssi(h.rssi - p * 2);
            network->setNoise(-92);
            network->setWifiBand(h.band);
            network->setChannel(h.channel);
            network->setFrequencyWidth(20);
            // The choice goes by the first letter of the name: the two "Guest" rows get code 0,
            // the others 4.
            network->setSecurityModes(WSCodeList { h.ssid[0] == 'G' ? 0 : 4 });
            networks.push_back(network);
        }
        auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(networks));
        // The dates start from a fixed second and step by ten, so they don't depend on when the
        // shot is run.
        scan->setScanDate(QDateTime::fromSecsSinceEpoch(1'765'000'000 + p * 10));
        // The points zigzag through (2, 2), (5, 6), (8, 2) and (11, 6).
        path.push_back(WSPointWithValue::pointWithXYValue(2 + p * 3, 2 + (p % 2) * 4, scan));
    }
    snapshot->addPath(path);
    snapshot->setSelectedNetworksBSSIDs(QStringList { "3C:84:6A:10:00:01", "3C:84:6A:10:00:02", "3C:84:6A:10:00:03", "A0:63:91:40:00:41" });
    office->addSnapshot(snapshot);
    project->setActiveZone(office);
    return project;
}

// The side is 1 for the shots with networks or access points and 0 for the project ones. An empty
// selectBSSID leaves the selection alone.
void grabSidebar(BriskenScreenshotContext& context, const std::shared_ptr<BriskenSurveyProjectData>& project, int side,
                 const QString& name, const QString& selectBSSID = QString())
{
    BriskenWorkspaceSidebar sidebar;
    sidebar.resize(300, 820);
    sidebar.setProject(project);
    sidebar.show();
    sidebar.showSide(side);
    // The information panel under the list tells about the selected network.
    if (!selectBSSID.isEmpty()) {
        // The row index comes from the sidebar's own model, so this has to follow setProject.
        BriskenNetworksSidebar* networks = sidebar.networksSidebar();
        networks->outline()->setCurrentIndex(networks->model().indexForNetwork(selectBSSID));
    }
    context.settle(200);
    context.grab(&sidebar, name);
}

// A planning level with three radios of the shipped catalogue's first model, one of them custom.
std::shared_ptr<BriskenSurveyProjectData> plannedFloor()
{
    auto project = BriskenPredictiveProjectData::create();
    // The catalogue can come back null, which is why it is tested before the search for a model.
    const auto catalogue = ORRouterModels::initWithContestOfFile(ORRouterModels::kResourcePath);
    project->setRouterModels(catalogue);
    auto floor = namedZone(QStringLiteral("Ground floor"));
    project->addZone(floor);
    auto snapshot = BriskenPredictiveSnapshot::create();
    snapshot->setName(QStringLiteral("Plan"));
    floor->addSnapshot(snapshot);
    // Takes the first model that isn't the custom one. The loops run on after a hit, but the
    // !model test keeps the first. It stays null without a catalogue or a fitting model.
    ORRouterModelPtr model;
    if (catalogue)
        for (const auto& vendor : catalogue->vendors())
            for (const auto& each : vendor->routers())
                if (!model && each->modelId() != ORRouterModel::kCustomModelId)
                    model = each;
    const char* const names[] = { "Reception", "Meeting room", "Kitchen" };
    for (int i = 0; i < 3; ++i) {
        // The bands alternate 0, 1, 0. Without a model a plain router stands in, so the level
        // still gets its three radios.
        auto router = model ? model->defaultRouterForBand(quint64(i % 2)) : BriskenRouter::create();
        router->setName(QString::fromLatin1(names[i]));
        // The number is padded to two digits, giving addresses that end in 01, 02 and 03. The one
        // ending in 01, "Reception", is selected by the planned access point shot.
        router->setBssid(QStringLiteral("02:42:01:00:00:%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        // Gives 17.5, 14.5 and 11.5.
        router->setPower(17.5 - i * 3);
        router->setChecked(true);
        if (i == 2)
            router->setModelId(ORRouterModel::kCustomModelId);
        snapshot->addRouter(router);
    }
    project->setActiveZone(floor);
    return project;
}

}

void registerWorkspaceSidebarsScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("workspace-sidebar-networks"), [](BriskenScreenshotContext& context) {
        grabSidebar(context, officeSurvey(), 1, QStringLiteral("workspace-sidebar-networks"));
    });
    registry.add(QStringLiteral("workspace-sidebar-network-info"), [](BriskenScreenshotContext& context) {
        auto project = officeSurvey();
        // The alias goes to the same BSSID that is selected below, so the selected network is the
        // one that carries it.
        project->setAliasForBSSID(QStringLiteral("Front desk"), QStringLiteral("3C:84:6A:10:00:01"));
        grabSidebar(context, project, 1, QStringLiteral("workspace-sidebar-network-info"), QStringLiteral("3C:84:6A:10:00:01"));
    });
    registry.add(QStringLiteral("workspace-sidebar-planned-ap-info"), [](BriskenScreenshotContext& context) {
        grabSidebar(context, plannedFloor(), 1, QStringLiteral("workspace-sidebar-planned-ap-info"),
                    QStringLiteral("02:42:01:00:00:01"));
    });
    registry.add(QStringLiteral("workspace-sidebar-project"), [](BriskenScreenshotContext& context) {
        auto project = BriskenPredictiveProjectData::create();
        project->addZone(namedZone(QStringLiteral("Parking")));
        addBuilding(project, QStringLiteral("Main office"), { QStringLiteral("Ground floor"), QStringLiteral("First floor"),
                                                              QStringLiteral("Second floor") });
        auto annex = addBuilding(project, QStringLiteral("Annex"), { QStringLiteral("Workshop"), QStringLiteral("Store") });
        // Index 1 is "Store", the second level of the annex, so the list above needs at least two
        // names.
        annex->zones()->at(1)->setIsAligned(true);
        // The level is looked up by name, so the main office must have been added before.
        project->setActiveZone(project->zoneWithName(QStringLiteral("First floor")));
        grabSidebar(context, project, 0, QStringLiteral("workspace-sidebar-project"));
    });
    registry.add(QStringLiteral("workspace-sidebar-empty"), [](BriskenScreenshotContext& context) {
        grabSidebar(context, BriskenPredictiveProjectData::create(), 0, QStringLiteral("workspace-sidebar-empty"));
    });
}
