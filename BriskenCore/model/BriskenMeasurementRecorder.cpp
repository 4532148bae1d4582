/*
 * Turns the scan records of one place into a merged result, stores it as a point on the measured
 * path and passes known network names to the project. The recorder holds nothing but the snapshot
 * and the project; the static functions work on their arguments alone. The caller checks the
 * spacing and converts the map point to metres before storing.
 */
#include "BriskenMeasurementRecorder.h"

#include "BriskenAliasStore.h"
#include "BriskenMapToPixel.h"
#include "BriskenSnapshotPaths.h"
#include "BriskenSurveyProjectInterface.h"
#include "WSNetwork.h"

#include <cmath>
#include <mutex>
#include <vector>

BriskenMeasurementRecorder::BriskenMeasurementRecorder(BriskenSurveyZoneSnapshotPtr snapshot,
                                                       std::shared_ptr<BriskenSurveyProjectInterface> project)
    : snapshot_(std::move(snapshot))
    , project_(std::move(project))
{
}

std::optional<QPointF> BriskenMeasurementRecorder::dataPointFromMapPoint(const QPointF& mapPoint, double scale)
{
    // The finite test also refuses NaN, which the comparison with 0 alone would let through.
    if (!std::isfinite(scale) || scale <= 0)
        return std::nullopt;
    const QPointF data = BriskenMapToPixel::fromScale(scale).pixelsToMetres(mapPoint);
    if (!std::isfinite(data.x()) || !std::isfinite(data.y()))
        return std::nullopt;
    return data;
}

bool BriskenMeasurementRecorder::isTooCloseToExistingPoint(const BriskenSurveyZoneSnapshot& snapshot,
                                                           const QPointF& mapPoint, double scale)
{
    // A snapshot without the measured path has no neighbours, so the answer is then false.
    const auto path = snapshot.dataPointsForPathWithNum(kMeasuredPath);
    return path && BriskenSnapshotPaths::isTooCloseToExistingPoint(*path, mapPoint, scale);
}

WSWlanScanResultPtr BriskenMeasurementRecorder::mergeSamples(const QList<WSScanEntry>& records,
                                                             const QDateTime& scanDate)
{
    const std::vector<WSScanEntry> entries(records.cbegin(), records.cend());
    WSWlanScanResultPtr merged = WSWlanScanResult::wlanScanResultWithCWNetworkArray(entries);
    // Records without a BSSID go before the merge, so they cannot enter a mean, and interference
    // comes last, so a network heard in three samples does not count as three interfering ones.
    merged->removeNetsWithEmptyMac();
    merged->removeDublicateNetworksWithCalculatingMidValue(true);
    merged->setScanDate(scanDate);
    merged->calculateInterferenceValues();
    return merged;
}

WSPointWithValuePtr BriskenMeasurementRecorder::storePoint(const QPointF& dataPoint,
                                                           const WSWlanScanResultPtr& result) const
{
    auto point = std::make_shared<WSPointWithValue>(dataPoint.x(), dataPoint.y(), WSMathValue(result));
    // No lock around the store: the snapshot takes its own for as short as it can, so that the
    // window, which reads the snapshot while the point is worked in, does not wait for it.
    return snapshot_->addScanPointToPathWithNum(point, kMeasuredPath) ? point : nullptr;
}

void BriskenMeasurementRecorder::adoptProgramAliases(const WSWlanScanResult& result) const
{
    if (!project_)
        return;
    for (const WSNetworkPtr& network : result.scanResultArray()) {
        const QString bssid = network->bssid();
        // A name the project already has wins over the program's.
        if (!project_->aliasForBSSID(bssid).isEmpty())
            continue;
        const QString alias = globalAliasesValueForKey(bssid);
        if (!alias.isEmpty())
            project_->setAliasForBSSID(alias, bssid);
    }
}

QStringList BriskenMeasurementRecorder::joinableNetworks(const WSWlanScanResult& result,
                                                         const QStringList& rememberedSSIDs)
{
    QStringList joinable;
    for (const WSNetworkPtr& network : result.scanResultArray()) {
        // A network whose security modes are unknown does not count as open; it needs a profile or
        // a remembered SSID to be listed.
        const auto& modes = network->securityModes();
        const bool open = modes && modes->contains(0);
        if (open || network->hasProfile() || rememberedSSIDs.contains(network->ssid()))
            joinable.append(network->bssid());
    }
    return joinable;
}
