/*
 * Computes a survey's values from planned radios instead of measured points. Adding a radio files
 * it in the project's map under a unique BSSID and updates the selection and the manual markers; a
 * value for a point comes from subtracting the loss raster of each checked radio from its power.
 * The snapshot lock guards the radio list and the undo history and is taken before the project's
 * map lock, while cached points are cleared with the snapshot lock released. Radios decoded before
 * a project is reachable join its map through registerAntennasWithProject.
 */
#include "BriskenPredictiveSnapshot.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenMapImage.h"
#include "BriskenPredictiveProjectInterface.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "BriskenVisualization.h"
#include "BriskenWorkQueue.h"
#include "ORRouterModels.h"
#include "WSMathNumber.h"
#include "WSNetwork.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {
const QString kRoutersKey = QStringLiteral("routers");
// Stands in when neither the radio nor a catalogue model supplies a power.
constexpr double kDefaultModelPower = 20.0;

// The radio's BSSID prefix: the vendor's three octets when they form a valid address start,
// else the fixed local prefix.
QString bssidPrefixForVendor(const ORRouterVendorPtr& vendor)
{
    // The prefix is tested by completing it with three zero octets and normalising the whole
    // address, so a malformed catalogue entry cannot spoil the numbering in bssidForRouter.
    if (vendor) {
        const QString prefix = vendor->bssid();
        if (!prefix.isEmpty() && WSNetwork::normalizedBSSIDFromBSSID(prefix + QStringLiteral(":00:00:00")))
            return prefix;
    }
    return BriskenPredictiveSnapshot::kFallbackBSSIDPrefix;
}

// The fields a network record takes from a radio and its model.
void describeRadio(WSNetwork& network, const BriskenRouter& router, const ORRouterModel* model)
{
    network.setBssid(router.bssid());
    network.setSsid(router.ssid());
    // The name falls back in steps: the radio's own SSID, then the model's default for the band,
    // then the radio's name. Without a model the default is null, so the radio's name is used.
    if (router.ssid().isEmpty()) {
        const QString fallback = BriskenPredictiveSnapshot::defaultSSIDForRouter(model, router.band());
        network.setSsid(fallback.isNull() ? router.name() : fallback);
    }
    network.setWifiBand(router.band());
    network.setPhyModes(router.phyModes());
    network.setChannel(qint64(router.channel()));
    network.setSecurityModes(router.securityModes());
    network.setFrequencyWidth(router.channelWidth());
    network.setCenterChannel(router.channelCenter());
}

// Compares by content, not by pointer, so a decoded or copied default antenna is still recognised.
bool isDefaultAntennaModel(const ORAntennaModelPtr& antenna)
{
    return antenna->isEqual(ORAntennaModel::defaultDirectionalAntenna())
        || antenna->isEqual(ORAntennaModel::defaultOmnidirectionalAntenna());
}

// Radios that share a name count as one access point: names A, A, B give the two entries A and B,
// in order of first appearance. Radios with a null name are left out. With checkedOnly, one
// checked radio is enough for its name to be listed.
QStringList distinctNames(const BriskenPredictiveSnapshot::RouterList& routers, bool checkedOnly)
{
    QStringList names;
    QSet<QString> seen;
    for (const auto& router : routers) {
        if (checkedOnly && !router->checked())
            continue;
        const QString name = router->name();
        if (name.isNull() || seen.contains(name))
            continue;
        seen.insert(name);
        names.append(name);
    }
    return names;
}

BriskenPredictiveSnapshot::RouterList copiesOf(const BriskenPredictiveSnapshot::RouterList& routers)
{
    BriskenPredictiveSnapshot::RouterList result;
    result.reserve(routers.size());
    for (const auto& router : routers)
        result.append(router->copy());
    return result;
}
} // namespace

BriskenPredictiveSnapshot::BriskenPredictiveSnapshot()
{
    setIsPredictive(true);
}

BriskenPredictiveSnapshot::~BriskenPredictiveSnapshot() = default;

std::shared_ptr<BriskenPredictiveSnapshot> BriskenPredictiveSnapshot::create()
{
    return std::make_shared<BriskenPredictiveSnapshot>();
}

// Null while the snapshot has no zone, or when the zone's project is not a planning project;
// callers have to handle both.
std::shared_ptr<BriskenPredictiveProjectInterface> BriskenPredictiveSnapshot::predictiveProject() const
{
    const auto zone = parentZone();
    if (!zone)
        return nullptr;
    return std::dynamic_pointer_cast<BriskenPredictiveProjectInterface>(zone->parentProject());
}

// ---------------------------------------------------------------------------------------------
// Copy and archive

std::shared_ptr<BriskenSurveyZoneSnapshot> BriskenPredictiveSnapshot::copy() const
{
    auto result = create();
    copyBaseInto(*result);
    result->setIsMerged(isMerged());
    // The copy's selection and markers are rebuilt from its own radios, which may get new
    // BSSIDs; entries of the source's radios would point at radios the copy does not hold.
    result->BriskenSurveyZoneSnapshot::setSelectedNetworksBSSIDs(std::nullopt);
    result->setApManualPositionDictionary(std::nullopt);
    for (const auto& router : routers())
        result->addRouter(router->copy());
    // Each addRouter stamps the current time through clearPointsCache, so the source's time is put
    // back last.
    result->storeTimeModified(timeModified());
    return result;
}

void BriskenPredictiveSnapshot::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    BriskenSurveyZoneSnapshot::encodeWithCoder(coder);
    coder.encodeArrayOfObjects(kRoutersKey, routers());
}

std::shared_ptr<BriskenPredictiveSnapshot> BriskenPredictiveSnapshot::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto snapshot = create();
    // The base fields come first because addRouter extends the decoded selection and markers;
    // decoding them afterwards would overwrite what the radios added.
    decodeBaseFields(*snapshot, coder);
    const auto routers = coder.decodeArrayOfObjectsOfClass<BriskenRouter>(kRoutersKey);
    snapshot->clearPointsCache();
    for (const auto& router : routers)
        snapshot->addRouter(router);
    return snapshot;
}

BriskenKeyedUnarchiver::AllowList BriskenPredictiveSnapshot::archiveAllowList()
{
    // Lists the classes an archive of this snapshot may contain. A class newly written by the
    // snapshot has to be added here; the radio's own classes come from BriskenRouter.
    BriskenKeyedUnarchiver::AllowList allow;
    allow.allow<BriskenPredictiveSnapshot>(QStringLiteral("BriskenPredictiveSnapshot"))
        .allow<WSPoint>(QStringLiteral("WSPoint"))
        .allow<WSPointWithValue>(QStringLiteral("WSPointWithValue"))
        .allow<WSWlanScanResult>(QStringLiteral("WSWlanScanResult"))
        .allow<WSNetwork>(QStringLiteral("WSNetwork"))
        .merge(BriskenRouter::archiveAllowList());
    return allow;
}

// ---------------------------------------------------------------------------------------------
// Radios

BriskenPredictiveSnapshot::RouterList BriskenPredictiveSnapshot::routers() const
{
    // Callers get a copy of the list and can walk it without the lock, but the radios in it are
    // the live objects.
    std::lock_guard<std::recursive_mutex> lock(snapshotLock());
    return routers_;
}

// Returns the BSSID the radio is filed under, or else the first free one after its vendor's
// prefix. It files nothing itself, so a caller that wants to keep a new BSSID must hold the map
// lock from this call until the radio is filed, as addRouterLocked does; otherwise two snapshots
// could pick the same one.
QString BriskenPredictiveSnapshot::bssidForRouter(const BriskenRouterPtr& router) const
{
    if (!router)
        return QString();
    const auto project = predictiveProject();
    ORRouterVendorPtr vendor;
    if (project) {
        std::lock_guard<std::recursive_mutex> mapLock(project->routerMapLock());
        const QString filed = project->bssidOfRouter(router.get());
        if (!filed.isNull())
            return filed;
        if (const auto models = project->routerModels())
            vendor = models->vendorForModelId(router->modelId());
    }
    // Without a project (while decoding) the snapshot's own radios stand in for the map.
    QSet<QString> ownBSSIDs;
    if (!project) {
        std::lock_guard<std::recursive_mutex> lock(snapshotLock());
        for (const auto& other : routers_) {
            if (other != router)
                ownBSSIDs.insert(other->bssid());
        }
    }
    const auto taken = [&](const QString& candidate) {
        return project ? project->containsBSSID(candidate) : ownBSSIDs.contains(candidate);
    };
    // Numbering starts one above the prefix with zero octets: if the numbers ending in 1 and 2 are
    // taken, the radio gets the one ending in 3. The mask keeps the number within the 48 bits of a
    // BSSID.
    const quint64 base = WSNetwork::numberBSSIDFromString(bssidPrefixForVendor(vendor) + QStringLiteral(":00:00:00"));
    // Every taken candidate is one entry of the map, so the walk ends within its size.
    for (quint64 number = base + 1;; ++number) {
        const QString candidate = WSNetwork::bssidStringFromNumber(number & 0xFFFFFFFFFFFFULL);
        if (!taken(candidate))
            return candidate;
    }
}

void BriskenPredictiveSnapshot::addRouter(const BriskenRouterPtr& router)
{
    if (!router)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(snapshotLock());
        addRouterLocked(router);
    }
    // Outside the lock: in a building this takes the lock of every level's snapshot, and a level
    // held while taking another's would deadlock against an edit of that other level.
    clearPointsCache();
}

// The caller holds the snapshot lock and clears the cached points after releasing it. Undo and
// redo use this form to add several radios under one lock.
void BriskenPredictiveSnapshot::addRouterLocked(const BriskenRouterPtr& router)
{
    const auto project = predictiveProject();
    // Held to the end of the method, so finding a free BSSID and filing the radio under it are one
    // step for other snapshots. Without a project it stays empty and locks nothing. The nested
    // locking in bssidForRouter relies on the mutex being recursive.
    std::unique_lock<std::recursive_mutex> mapLock;
    if (project)
        mapLock = std::unique_lock<std::recursive_mutex>(project->routerMapLock());

    QString bssid = router->bssid();
    if (bssid.isEmpty()) {
        bssid = bssidForRouter(router);
    } else if (project) {
        // When another radio already holds the BSSID, the radio being added gets a new one and the
        // holder keeps its own.
        const auto holder = project->routerForBSSID(bssid);
        if (holder && holder != router)
            bssid = bssidForRouter(router);
    }
    router->setBssid(bssid);
    if (project) {
        // A radio is filed under one BSSID only.
        const QString previous = project->bssidOfRouter(router.get());
        if (!previous.isNull() && previous != bssid)
            project->removeRouterForBSSID(previous);
        project->setRouterForBSSID(router, bssid);
    }

    // The same object twice would count and compute twice.
    if (!routers_.contains(router))
        routers_.append(router);

    if (project) {
        // A custom antenna is replaced by the instance the project's registry returns for it; the
        // two built-in defaults are left as they are and not registered.
        const ORAntennaModelPtr antenna = router->antenna();
        if (antenna && !isDefaultAntennaModel(antenna))
            router->setAntenna(project->registeredAntennaForAntenna(antenna));
    }

    QStringList selection = selectedNetworksBSSIDs().value_or(QStringList());
    if (router->checked() && !selection.contains(bssid))
        selection.append(bssid);
    // The base setter is called on purpose: the override would clear the points, which in a
    // building takes other levels' locks while this one is held, and would reset the checked flag
    // of every radio from the list.
    BriskenSurveyZoneSnapshot::setSelectedNetworksBSSIDs(selection);

    // The marker is filed under the final BSSID, so this has to follow the renaming above.
    // Inserting replaces a marker already present under that key.
    PositionDictionary manual = apManualPositionDictionary().value_or(PositionDictionary());
    const QPointF position = router->position();
    manual.insert(bssid, WSPointWithValue::pointWithXYValue(position.x(), position.y(),
                                                            WSMathNumber::numberWithDouble(kManualMarkerValue)));
    setApManualPositionDictionary(manual);
}

void BriskenPredictiveSnapshot::removeRouter(const BriskenRouterPtr& router)
{
    if (!router)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(snapshotLock());
        const QString bssid = router->bssid();
        if (!bssid.isEmpty()) {
            if (const auto project = predictiveProject()) {
                std::lock_guard<std::recursive_mutex> mapLock(project->routerMapLock());
                // Only this radio's own entry: a BSSID another radio holds stays filed.
                if (project->routerForBSSID(bssid) == router)
                    project->removeRouterForBSSID(bssid);
            }
            // An unset selection or marker dictionary stays unset; only existing ones are edited
            // and written back.
            if (auto selection = selectedNetworksBSSIDs()) {
                selection->removeAll(bssid);
                BriskenSurveyZoneSnapshot::setSelectedNetworksBSSIDs(selection);
            }
            if (auto manual = apManualPositionDictionary()) {
                manual->remove(bssid);
                setApManualPositionDictionary(manual);
            }
        }
        // Outside the BSSID test, so a radio that never got a BSSID is removed as well.
        routers_.removeAll(router);
    }
    clearPointsCache();
}

// Searches the project-wide map, so the radio found may belong to another snapshot. Without a
// project nothing is found, even if this snapshot holds a radio with that BSSID.
BriskenRouterPtr BriskenPredictiveSnapshot::routerWithBSSID(const QString& bssid) const
{
    if (bssid.isNull())
        return nullptr;
    const auto project = predictiveProject();
    return project ? project->routerForBSSID(bssid) : nullptr;
}

// A null name gives no list at all, a name that no radio bears gives an empty list.
std::optional<BriskenPredictiveSnapshot::RouterList> BriskenPredictiveSnapshot::routersWithName(const QString& name) const
{
    if (name.isNull())
        return std::nullopt;
    RouterList result;
    for (const auto& router : routers()) {
        if (router->name() == name)
            result.append(router);
    }
    return result;
}

QStringList BriskenPredictiveSnapshot::allRoutersNames() const
{
    return distinctNames(routers(), false);
}

// Counts access points by distinct name, not radios or computed points.
quint64 BriskenPredictiveSnapshot::pointsCount() const
{
    return quint64(distinctNames(routers(), false).size());
}

quint64 BriskenPredictiveSnapshot::activeAPsCount() const
{
    return quint64(distinctNames(routers(), true).size());
}

double BriskenPredictiveSnapshot::maxRouterHeight() const
{
    // Starting from 0 means that no radios, or only negative heights, give 0.
    double result = 0;
    for (const auto& router : routers())
        result = std::max(result, router->height());
    return result;
}

QString BriskenPredictiveSnapshot::defaultSSIDForRouter(const ORRouterModel* model, quint64 band)
{
    if (!model)
        return QString();
    return ORRouterModel::ssidForNameAndBand(model->name(), band);
}

// Makes a new record on each call, which lets rasterValueForPoint write the signal at its point
// into it without touching the record kept on the radio.
std::shared_ptr<WSNetwork> BriskenPredictiveSnapshot::networkForRouter(const BriskenRouterPtr& router) const
{
    const auto project = predictiveProject();
    if (!router || !project)
        return nullptr;
    const auto models = project->routerModels();
    const ORRouterModelPtr model = models ? models->modelForId(router->modelId()) : nullptr;
    auto network = std::make_shared<WSNetwork>();
    describeRadio(*network, *router, model.get());
    // The model's power, or 0 without a model, is only a starting value here; antenna gain and the
    // radio's own power are not considered.
    network->setRssi(std::min(model ? model->power() : 0.0, kStrongestSignal));
    return network;
}

std::shared_ptr<WSNetwork> BriskenPredictiveSnapshot::representingNetworkForRouter(const BriskenRouterPtr& router) const
{
    const auto project = predictiveProject();
    if (!router || !project)
        return nullptr;
    // The record is created once and kept on the radio. Later calls refresh its fields and return
    // the same object, so holders of it see the new values.
    auto network = router->representingNetwork();
    if (!network) {
        network = std::make_shared<WSNetwork>();
        router->setRepresentingNetwork(network);
    }
    const auto models = project->routerModels();
    const ORRouterModelPtr model = models ? models->modelForId(router->modelId()) : nullptr;
    describeRadio(*network, *router, model.get());
    // The radiated power the prediction uses: a radio without a power of its own (at or below the
    // floor) radiates its model's, and must not read as a network that is never heard.
    network->setRssi(routerPowerForRasterValue(router));
    return network;
}

// Gathers the radios that can be heard on this zone. A free zone takes those of all its planning
// snapshots; a level of a building takes those of the active snapshot of each level the building
// names as effective. The cast in collect skips measured snapshots and levels without an active
// one.
BriskenPredictiveSnapshot::RouterList BriskenPredictiveSnapshot::effectiveRouters() const
{
    const auto zone = parentZone();
    if (!zone)
        return routers();
    RouterList result;
    const auto collect = [&result](const BriskenSurveyZoneSnapshotPtr& snapshot) {
        if (const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot))
            result.append(planning->routers());
    };
    const auto building = zone->parentBuilding();
    if (!building || building->isFreeZones()) {
        for (const auto& snapshot : zone->snapshots())
            collect(snapshot);
        return result;
    }
    for (const auto& level : building->effectiveZonesForZone(zone).value_or(BriskenSurveyBuilding::ZoneList()))
        collect(level->activeSnapshot());
    return result;
}

// Moves a whole access point: the BSSID only serves to find a name, and every radio of this
// snapshot with that name goes to the new place, so the radios of its different bands stay
// together.
void BriskenPredictiveSnapshot::setAPViewPositionForNetworkWithBSSID(const QPointF& viewPoint, const QString& bssid)
{
    const auto zone = parentZone();
    const auto found = routerWithBSSID(bssid);
    if (!zone || !found)
        return;
    const WSPointPtr place = zone->dataPointFromViewPoint(viewPoint);
    // Done before locking, because in a building it takes the locks of other levels' snapshots.
    clearPointsCache();
    const QString name = found->name();
    std::lock_guard<std::recursive_mutex> lock(snapshotLock());
    PositionDictionary manual = apManualPositionDictionary().value_or(PositionDictionary());
    for (const auto& router : routers_) {
        if (router->name() != name)
            continue;
        const QString key = bssidForRouter(router);
        // The marker keeps the value it had; a radio without a marker so far gets one with no
        // value.
        WSMathValue value;
        if (const auto present = manual.value(key))
            value = present->value();
        manual.insert(key, WSPointWithValue::pointWithXYValue(place->x(), place->y(), value));
        router->setPosition(QPointF(place->x(), place->y()));
        // The stored loss raster and isolines belong to the old position and have to be computed
        // again.
        router->setNeedRebuildData(true);
    }
    setApManualPositionDictionary(manual);
}

// ---------------------------------------------------------------------------------------------
// Values

double BriskenPredictiveSnapshot::routerPowerForRasterValue(const BriskenRouterPtr& router) const
{
    if (!router)
        return 0;
    double power = router->power();
    // Written as a negation so that NaN also falls back to the model's power.
    if (!(power > kNotHeardSignal)) {
        power = kDefaultModelPower;
        if (const auto project = predictiveProject()) {
            const auto models = project->routerModels();
            if (const auto model = models ? models->modelForId(router->modelId()) : nullptr)
                power = model->power();
        }
    }
    const ORAntennaModelPtr antenna = router->antenna();
    // The gain is added whichever power was chosen: a radio with no usable power, a model of 17
    // and an antenna gain of 3 radiates 20. Without a model the same radio gives 20 + 3 = 23.
    return power + (antenna ? antenna->gain() : 0.0);
}

// Builds a scan result for one point as if a scan had been taken there, from the loss rasters of
// the checked radios. Null means that the point is off the map or that no radio is heard.
std::shared_ptr<WSWlanScanResult> BriskenPredictiveSnapshot::rasterValueForPoint(const QPointF& viewPoint) const
{
    const auto zone = parentZone();
    const auto image = zone ? zone->mapImage() : nullptr;
    if (!image)
        return nullptr;
    const double mapWidth = image->size().width();
    const double mapHeight = image->size().height();
    const double x = viewPoint.x();
    const double y = viewPoint.y();
    // The negated comparisons refuse NaN as well as negative values. The right and bottom edges
    // belong to the map.
    if (!(mapWidth > 0) || !(mapHeight > 0) || !(x >= 0) || !(y >= 0) || x > mapWidth || y > mapHeight)
        return nullptr;

    std::vector<WSNetworkPtr> networks;
    for (const auto& router : effectiveRouters()) {
        if (!router->checked())
            continue;
        const QByteArray raster = router->signalLossData();
        const qint64 w = router->signalLossDataWidth();
        const qint64 h = router->signalLossDataHeight();
        // A raster shorter than its stated size is not read at all.
        if (raster.isNull() || w <= 0 || h <= 0 || qint64(raster.size()) / 4 / w < h)
            continue;
        // Scales the point to a raster cell. With 50 rows over a map height of 1000, y = 370 gives
        // 18.5 and so row 18; y = 1000 gives 50, which the clamp brings back to the last row, 49.
        const qint64 row = std::clamp<qint64>(qint64(std::floor(y * double(h) / mapHeight)), 0, h - 1);
        const qint64 column = std::clamp<qint64>(qint64(std::floor(x * double(w) / mapWidth)), 0, w - 1);
        float loss = 0;
        // Cells are four-byte floats in the machine's byte order, stored row by row. Copying the
        // bytes avoids reading a float through a pointer into a byte array.
        std::memcpy(&loss, raster.constData() + (row * w + column) * 4, sizeof loss);
        // A loss that is zero, negative, infinite or NaN counts as no value, and the radio is
        // passed over for this point.
        if (!(loss > 0) || !std::isfinite(loss))
            continue;
        const auto network = networkForRouter(router);
        if (!network || network->bssid().isEmpty())
            continue;
        // A radio radiating 23 with a loss of 80 arrives at -57. A signal below the hearing floor
        // drops the radio from the result; one exactly on the floor stays in.
        const double signal = routerPowerForRasterValue(router) - double(loss);
        if (signal < kNotHeardSignal) {
            network->setRssi(std::nullopt);
            continue;
        }
        network->setRssi(std::min(signal, kStrongestSignal));
        networks.push_back(network);
    }
    if (networks.empty())
        return nullptr;
    auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(networks));
    // Runs once the list is complete, since interference depends on the other networks heard at
    // the point.
    result->calculateInterferenceValuesSimilarBSSIDsAsOneDevice(false);
    return result;
}

WSMathValue BriskenPredictiveSnapshot::valueForPoint(const QPointF& viewPoint)
{
    return rasterValueForPoint(viewPoint);
}

WSMathValue BriskenPredictiveSnapshot::valueForPointForPathWithNum(const QPointF& viewPoint, quint64 pathNum) const
{
    // Planned values do not depend on a walked path, so they are offered under path 0 alone and
    // not repeated for other numbers.
    if (pathNum != 0)
        return nullptr;
    return rasterValueForPoint(viewPoint);
}

// ---------------------------------------------------------------------------------------------
// Caches

void BriskenPredictiveSnapshot::clearPointsCache()
{
    // Must be called without the snapshot lock. Besides clearing the points it stamps the
    // modification time, so callers count as having edited the snapshot.
    const auto zone = parentZone();
    const auto building = zone ? zone->parentBuilding() : nullptr;
    if (!building || building->isFreeZones())
        clearPointsCacheDirect();
    else
        // Radios reach other levels: every level's computed points go.
        building->clearDataPoints();
    setTimeModified(QDateTime::currentDateTime());
}

// Clears this snapshot alone, leaving other levels and the modification time untouched.
void BriskenPredictiveSnapshot::clearPointsCacheDirect()
{
    std::lock_guard<std::recursive_mutex> lock(snapshotLock());
    dropAllPaths();
}

void BriskenPredictiveSnapshot::resetCalculatedData()
{
    // What the old calculation left (isolines and loss rasters of every access point) can be
    // tens of megabytes: it is let go on a worker, not on the thread that resets.
    struct Dropped {
        std::vector<BriskenRouter::IsolineList> isolines;
        std::vector<QByteArray> rasters;
    };
    auto dropped = std::make_shared<Dropped>();
    {
        std::lock_guard<std::recursive_mutex> lock(snapshotLock());
        for (const auto& router : routers_) {
            // Taking the isolines removes them from the radio, and the holder keeps them alive
            // until the worker drops it.
            if (auto isolines = router->takeIsolines())
                dropped->isolines.push_back(std::move(*isolines));
            if (QByteArray raster = router->signalLossData(); !raster.isNull())
                dropped->rasters.push_back(std::move(raster));
            router->setNeedRebuildData(true);
        }
    }
    if (dropped->isolines.empty() && dropped->rasters.empty())
        return;
    // One single-threaded queue, created on first use, serves all snapshots.
    static BriskenWorkQueue releaser(1);
    // The holder is moved into the operation, so this thread keeps no reference and what it alone
    // owns is destroyed on the worker.
    releaser.addOperation([held = std::move(dropped)]() mutable { held.reset(); });
}

// A free zone only needs a radio of its own. In a building every level must be aligned, even one
// without radios, and at least one level's active planning snapshot must hold a radio, which need
// not be this one.
bool BriskenPredictiveSnapshot::canCalculate()
{
    const auto zone = parentZone();
    const auto building = zone ? zone->parentBuilding() : nullptr;
    if (!building || building->isFreeZones())
        return !routers().isEmpty();
    const auto levels = building->zones().value_or(BriskenSurveyBuilding::ZoneList());
    for (const auto& level : levels) {
        if (!level->isAligned())
            return false;
    }
    for (const auto& level : levels) {
        const auto active = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(level->activeSnapshot());
        if (active && !active->routers().isEmpty())
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Replaced members

QDateTime BriskenPredictiveSnapshot::finishDate() const
{
    // A plan has no end of a walk, so its last change serves as the finish date, with the base
    // date when no valid change is recorded.
    const QDateTime modified = timeModified();
    return modified.isValid() ? modified : BriskenSurveyZoneSnapshot::finishDate();
}

bool BriskenPredictiveSnapshot::hasDataForVisualization(int visualizationType)
{
    // The sign is tested before the conversion, because -1 would turn into a huge unsigned type.
    return visualizationType >= 0 && visualizationEnabledInPredictive(quint64(visualizationType));
}

std::optional<BriskenNetworkList> BriskenPredictiveSnapshot::allNetsListForPathWithNum(quint64)
{
    // The path number is ignored. The list is always present but empty without a planning project,
    // as no radio then yields a record.
    BriskenNetworkList result;
    for (const auto& router : routers()) {
        if (auto network = representingNetworkForRouter(router))
            result.push_back(std::move(network));
    }
    return result;
}

BriskenNetworkList BriskenPredictiveSnapshot::allNetsList()
{
    return allNetsListForPathWithNum(0).value_or(BriskenNetworkList());
}

void BriskenPredictiveSnapshot::setSelectedNetworksBSSIDs(std::optional<QStringList> value)
{
    // Comes before the lock, since clearing may take the locks of other levels.
    clearPointsCache();
    std::lock_guard<std::recursive_mutex> lock(snapshotLock());
    BriskenSurveyZoneSnapshot::setSelectedNetworksBSSIDs(value);
    // The checked flags follow the selection: a radio is checked exactly when its BSSID is listed,
    // and an unset selection unchecks them all.
    for (const auto& router : routers_)
        router->setChecked(value && value->contains(bssidForRouter(router)));
}

// ---------------------------------------------------------------------------------------------
// Radio undo history

BriskenPredictiveSnapshot::RouterList BriskenPredictiveSnapshot::currentState() const
{
    // Copies rather than live radios, so the caller can keep or change them without affecting the
    // plan.
    return copiesOf(routers());
}

void BriskenPredictiveSnapshot::addUndoState()
{
    {
        std::lock_guard<std::recursive_mutex> lock(snapshotLock());
        // The history stores copies, so later edits of the live radios leave the recorded state as
        // it was.
        radiosHistory_.push(copiesOf(routers_));
    }
    setTimeModified(QDateTime::currentDateTime());
}

bool BriskenPredictiveSnapshot::canUndo() const
{
    std::lock_guard<std::recursive_mutex> lock(snapshotLock());
    return radiosHistory_.canUndo();
}

bool BriskenPredictiveSnapshot::canRedo() const
{
    std::lock_guard<std::recursive_mutex> lock(snapshotLock());
    return radiosHistory_.canRedo();
}

// The caller holds the snapshot lock. This must run before recorded radios are added: they carry
// the same BSSIDs but are other objects, so with the old entries still filed addRouterLocked would
// take them for conflicts and give each a new BSSID. Entries held by other radios stay.
void BriskenPredictiveSnapshot::dropRoutersFromProjectMapLocked()
{
    if (const auto project = predictiveProject()) {
        std::lock_guard<std::recursive_mutex> mapLock(project->routerMapLock());
        for (const auto& router : routers_) {
            const QString bssid = router->bssid();
            if (!bssid.isEmpty() && project->routerForBSSID(bssid) == router)
                project->removeRouterForBSSID(bssid);
        }
    }
    routers_.clear();
}

// Replaces all live radios by new objects, so a radio pointer obtained before the call no longer
// belongs to the snapshot afterwards.
void BriskenPredictiveSnapshot::undo()
{
    {
        std::lock_guard<std::recursive_mutex> lock(snapshotLock());
        // The function lets the history obtain copies of the live radios. Without a state to
        // return to, nothing is changed and the cached points stay.
        const RouterList* state = radiosHistory_.undo([this] { return copiesOf(routers_); });
        if (!state)
            return;
        dropRoutersFromProjectMapLocked();
        // No radio is left to uncheck; the points are cleared below, outside the lock.
        BriskenSurveyZoneSnapshot::setSelectedNetworksBSSIDs(std::nullopt);
        // The live radios are copies, so later edits never rewrite the history.
        for (const auto& router : copiesOf(*state))
            addRouterLocked(router);
    }
    clearPointsCache();
}

void BriskenPredictiveSnapshot::redo()
{
    {
        std::lock_guard<std::recursive_mutex> lock(snapshotLock());
        // No live state is handed over here, unlike in undo. The recorded state is copied and
        // added while the lock is still held, so the history cannot change meanwhile.
        const RouterList* state = radiosHistory_.redo();
        if (!state)
            return;
        dropRoutersFromProjectMapLocked();
        for (const auto& router : copiesOf(*state))
            addRouterLocked(router);
    }
    clearPointsCache();
}

bool BriskenPredictiveSnapshot::isUndoClean() const
{
    std::lock_guard<std::recursive_mutex> lock(snapshotLock());
    return radiosHistory_.isClean();
}

void BriskenPredictiveSnapshot::markUndoClean()
{
    std::lock_guard<std::recursive_mutex> lock(snapshotLock());
    radiosHistory_.markClean();
}

quint64 BriskenPredictiveSnapshot::undoPushCount() const
{
    std::lock_guard<std::recursive_mutex> lock(snapshotLock());
    return radiosHistory_.pushCount();
}

// To be called once the snapshot can reach its project; before that it does nothing. Calling it
// again is harmless for BSSIDs, as radios already filed under their own are passed over.
void BriskenPredictiveSnapshot::registerAntennasWithProject()
{
    const auto project = predictiveProject();
    if (!project)
        return;
    std::lock_guard<std::recursive_mutex> lock(snapshotLock());
    std::lock_guard<std::recursive_mutex> mapLock(project->routerMapLock());
    // Both are edited as local copies in the loop and written back once at the end.
    std::optional<QStringList> selection = selectedNetworksBSSIDs();
    std::optional<PositionDictionary> manual = apManualPositionDictionary();
    for (const auto& router : routers_) {
        const ORAntennaModelPtr antenna = router->antenna();
        if (antenna && !isDefaultAntennaModel(antenna))
            router->setAntenna(project->registeredAntennaForAntenna(antenna));
        // Radios decoded before the snapshot had a project join its BSSID map now; one whose
        // BSSID another radio of the project holds gets a new one, and its selection entry and
        // marker move with it.
        const QString old = router->bssid();
        const auto holder = old.isEmpty() ? nullptr : project->routerForBSSID(old);
        if (holder == router)
            continue;
        // Of two decoded radios with the same BSSID, the first finds it free and keeps it; the
        // second finds the first as holder and gets a new one. A radio without a BSSID also gets a
        // new one.
        const QString bssid = holder || old.isEmpty() ? bssidForRouter(router) : old;
        router->setBssid(bssid);
        project->setRouterForBSSID(router, bssid);
        if (bssid == old)
            continue;
        // Replacing in place keeps the order of the selection, and the test for the new BSSID
        // prevents a duplicate.
        if (selection && selection->contains(old) && !selection->contains(bssid))
            selection->replace(selection->indexOf(old), bssid);
        if (manual && manual->contains(old))
            manual->insert(bssid, manual->take(old));
    }
    // The base setter leaves the checked flags and cached points alone; only the keys have
    // changed, not which radios are selected.
    BriskenSurveyZoneSnapshot::setSelectedNetworksBSSIDs(selection);
    setApManualPositionDictionary(manual);
}
