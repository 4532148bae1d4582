/*
 * Turns the zone's active snapshot into marker positions and drives one marker layout pass. In
 * heat-map mode the ticked networks of the other levels and then of the current one become
 * sources, the sources become items, and the layout clusters those. In editing mode a planning
 * snapshot's radios are grouped by name and laid out unclustered. The walk keeps no state between
 * calls: its public fields supply the scale, origin and level switches, so they must be set before
 * a call.
 */
#include "ORBriskenAPMarkerWalk.h"

#include "BriskenMapToPixel.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "WSNetwork.h"
#include "WSPointWithValue.h"

#include <QSet>

#include <algorithm>

namespace {

// The radios of a planning snapshot by BSSID and by name, looked up once per walk.
struct PlannedIndex {
    QHash<QString, BriskenRouterPtr> byBSSID;
    // Radios keep the snapshot's order within a name. plannedMarkers() takes its position from the
    // first of them, so that order decides where the marker stands.
    QHash<QString, QList<BriskenRouterPtr>> byName;

    explicit PlannedIndex(const BriskenPredictiveSnapshot* snapshot)
    {
        if (!snapshot)
            return;
        for (const BriskenRouterPtr& router : snapshot->routers()) {
            byBSSID.insert(router->bssid(), router);
            byName[router->name()].append(router);
        }
    }
};

} // namespace

QPointF ORBriskenAPMarkerWalk::viewPointForPlanPoint(const QPointF& metres) const
{
    return BriskenMapToPixel::fromPixelsPerMetre(pixelsPerMeter).withZoom(zoomScale, mapOrigin).metresToView(metres);
}

std::vector<ORBriskenAPMarkerSource> ORBriskenAPMarkerWalk::sourcesForZone(const std::shared_ptr<BriskenSurveyZone>& zone) const
{
    std::vector<ORBriskenAPMarkerSource> sources;
    if (!zone)
        return sources;
    auto walkSnapshot = [&](const BriskenSurveyZoneSnapshotPtr& snapshot, const QPointF& offset, bool otherFloor) {
        if (!snapshot)
            return;
        // A snapshot without a stored selection counts as having nothing ticked and gives no
        // sources.
        const auto selected = snapshot->selectedNetworksBSSIDs().value_or(QStringList());
        const QSet<QString> chosen(selected.begin(), selected.end());
        auto* planning = dynamic_cast<BriskenPredictiveSnapshot*>(snapshot.get());
        const PlannedIndex planned(planning);
        // A planning snapshot lists its radios on path 0 even before any point was computed.
        const quint64 paths = std::max<quint64>(snapshot->pathsCount(), planning ? 1 : 0);
        for (quint64 path = 0; path < paths; ++path) {
            BriskenNetworkList networks = snapshot->allNetsListForPathWithNum(path).value_or(BriskenNetworkList());
            // A stable sort keeps the list's own order among radios of one band. The order carries
            // through to clustering, where the first item founds a cluster.
            if (planning) {
                std::stable_sort(networks.begin(), networks.end(),
                                 [](const WSNetworkPtr& a, const WSNetworkPtr& b) { return a->wifiBand() < b->wifiBand(); });
            }
            for (const WSNetworkPtr& network : networks) {
                if (!network || !chosen.contains(network->bssid()))
                    continue;
                // The point is looked up for this path alone, so a network placed on three paths
                // gives three sources. One without a point on this path is left out of it.
                const WSPointWithValuePtr at =
                    snapshot->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(network->bssid(), minRSSI, path);
                if (!at)
                    continue;
                ORBriskenAPMarkerSource source;
                source.bssid = network->bssid();
                source.ssid = network->ssid();
                source.wifiBand = network->wifiBand();
                source.snapshot = snapshot.get();
                source.otherFloor = otherFloor;
                source.viewPoint = viewPointForPlanPoint(QPointF(at->x(), at->y()) + offset);
                if (planning) {
                    // Stays null when the plan has no radio with this BSSID; the item is then
                    // treated like a surveyed one.
                    source.router = planned.byBSSID.value(network->bssid());
                    if (source.router)
                        source.accessPointRouters = planned.byName.value(source.router->name());
                }
                sources.push_back(source);
            }
        }
    };

    const auto building = zone->parentBuilding();
    if (showOtherLevels && building && !building->isFreeZones()) {
        for (const BriskenSurveyZonePtr& level : building->effectiveZonesForZone(zone).value_or(BriskenSurveyBuilding::ZoneList())) {
            if (!level || level == zone)
                continue;
            // The offset is in plan metres and is added before scaling. With this zone at (10, 5)
            // and the level at (12, 5), a radio at (3, 4) on that level lands at (5, 4) here.
            walkSnapshot(level->activeSnapshot(), level->localionInBuildingPoint() - zone->localionInBuildingPoint(), true);
        }
    }
    // Walked last, so clusters founded on this level come later in the layout and are painted over
    // earlier ones of equal z.
    if (showCurrentLevel)
        walkSnapshot(zone->activeSnapshot(), QPointF(), false);
    return sources;
}

std::vector<ORBriskenPlannedAPMarker> ORBriskenAPMarkerWalk::plannedMarkers(const BriskenPredictiveSnapshot& snapshot) const
{
    std::vector<ORBriskenPlannedAPMarker> markers;
    const PlannedIndex planned(&snapshot);
    for (const QString& name : snapshot.allRoutersNames()) {
        const QList<BriskenRouterPtr> radios = planned.byName.value(name);
        if (radios.isEmpty())
            continue;
        // The whole group stands at its first radio's position, even if the other radios have
        // different ones.
        markers.push_back(ORBriskenPlannedAPMarker {radios, viewPointForPlanPoint(radios.first()->position())});
    }
    return markers;
}

void ORBriskenAPMarkerWalk::layout(ORBriskenAPMarkerLayout& layout, bool heatMapMode, const std::shared_ptr<BriskenSurveyZone>& zone,
                                   const ORBriskenAPMarkerSettings& settings, const QRectF& mapRect, double baseZ) const
{
    // Cleared before the zone is tested, so that a null zone leaves an empty layout rather than
    // the previous markers.
    layout.clear();
    if (!zone)
        return;
    if (heatMapMode) {
        const ORBriskenAPMarkerImages images = ORBriskenAPMarkerImages::forMarkerType(settings.markerType);
        std::vector<ORBriskenAPMarkerItem> items;
        for (const ORBriskenAPMarkerSource& source : sourcesForZone(zone)) {
            if (auto item = ORBriskenAPMarkerLayout::makeItem(source, settings, images, zone->height(), mapRect))
                items.push_back(std::move(*item));
        }
        layout.layoutClustered(items, settings, baseZ);
        // Over a heat map the aims show with the level's own markers, which are those of the
        // ticked networks: an access point whose networks are all unticked is off the map, and
        // so is its aim.
        if (const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(zone->activeSnapshot()); planning && showCurrentLevel) {
            const QStringList selected = planning->selectedNetworksBSSIDs().value_or(QStringList());
            const QSet<QString> ticked(selected.begin(), selected.end());
            auto markers = plannedMarkers(*planning);
            // One ticked radio is enough to keep the aim: with three radios and only the second
            // ticked, the access point stays.
            std::erase_if(markers, [&](const ORBriskenPlannedAPMarker& marker) {
                return std::none_of(marker.routers.begin(), marker.routers.end(),
                                    [&](const BriskenRouterPtr& radio) { return radio && ticked.contains(radio->bssid()); });
            });
            layout.layoutDirectionHandles(markers, settings);
        }
        return;
    }
    // For a survey snapshot the cast gives null and the layout stays empty.
    if (const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(zone->activeSnapshot())) {
        const auto markers = plannedMarkers(*planning);
        layout.layoutPlanning(markers, settings, baseZ);
        // Must follow layoutPlanning(), which clears the handles along with everything else.
        layout.layoutDirectionHandles(markers, settings);
    }
}
