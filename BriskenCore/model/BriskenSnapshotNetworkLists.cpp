#include "BriskenSnapshotNetworkLists.h"

#include "WSMathNumber.h"
#include "WSWlanScanResult.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

using Getter = std::optional<double> (WSNetwork::*)() const;
using Setter = void (WSNetwork::*)(std::optional<double>);

struct OptionalField {
    Getter get;
    Setter set;
};

// The measured values that only some points have: the larger present value wins.
const OptionalField kOptionalFields[] = {
    {&WSNetwork::txRate, &WSNetwork::setTxRate},
    {&WSNetwork::downloadSpeed, &WSNetwork::setDownloadSpeed},
    {&WSNetwork::uploadSpeed, &WSNetwork::setUploadSpeed},
    {&WSNetwork::iperfTCPDownloadSpeed, &WSNetwork::setIperfTCPDownloadSpeed},
    {&WSNetwork::iperfTCPUploadSpeed, &WSNetwork::setIperfTCPUploadSpeed},
    {&WSNetwork::iperfUDPDownloadSpeed, &WSNetwork::setIperfUDPDownloadSpeed},
    {&WSNetwork::iperfUDPUploadSpeed, &WSNetwork::setIperfUDPUploadSpeed},
    {&WSNetwork::iperfUDPJitter, &WSNetwork::setIperfUDPJitter},
};

bool isLarger(const std::optional<double>& candidate, const std::optional<double>& current)
{
    return candidate && (!current || *current < *candidate);
}

// Folds the measured values of `seen` into `merged`; `seenSNR` and `seenSIR` are what `seen`
// contributes to the ratio maxima.
void foldMeasured(WSNetwork& merged, const WSNetwork& seen, std::optional<double> seenSNR,
                  std::optional<double> seenSIR)
{
    if (isLarger(seen.rssi(), merged.rssi()))
        merged.setRssi(seen.rssi());
    if (isLarger(seen.noise(), merged.noise()))
        merged.setNoise(seen.noise());
    if (isLarger(seenSNR, merged.maxSNR()))
        merged.setMaxSNR(seenSNR);
    if (isLarger(seenSIR, merged.maxSIR()))
        merged.setMaxSIR(seenSIR);
    for (const auto& field : kOptionalFields) {
        const auto value = (seen.*field.get)();
        if (isLarger(value, (merged.*field.get)()))
            (merged.*field.set)(value);
    }
}

const WSWlanScanResult* scanResultOf(const WSPointWithValuePtr& point)
{
    return point ? dynamic_cast<const WSWlanScanResult*>(point->value().get()) : nullptr;
}

} // namespace

std::optional<BriskenNetworkList> BriskenSnapshotNetworkLists::mergedNetworksForPath(const BriskenScanPath& path)
{
    if (path.empty() || !scanResultOf(path.front()))
        return std::nullopt;
    BriskenNetworkList result;
    QHash<QString, WSNetworkPtr> byBssid;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const WSWlanScanResult* scan = scanResultOf(*it);
        if (!scan)
            continue;
        for (const auto& seen : scan->scanResultArray()) {
            if (!seen)
                continue;
            // Work on a private copy: the stored record is shared with other threads and its
            // ratio getters fill caches on first use.
            const WSNetworkPtr own = WSNetwork::networkWithWSNetwork(*seen);
            const QString bssid = own->bssid();
            const auto found = byBssid.constFind(bssid);
            // The ratio to interference is the stored record's: a copy carries no interference
            // value and would read as if nothing overlapped.
            const std::optional<double> seenSIR = seen->maxSIR();
            if (found == byBssid.constEnd()) {
                own->setSuccessCount(1);
                own->setTotalCount(quint64(path.size()));
                own->setMaxSNR(own->rssiToNoise());
                own->setMaxSIR(seenSIR);
                byBssid.insert(bssid, own);
                result.push_back(own);
                continue;
            }
            WSNetwork& merged = **found;
            foldMeasured(merged, *own, own->rssiToNoise(), seenSIR);
            merged.setSuccessCount(merged.successCount() + 1);
        }
    }
    std::stable_sort(result.begin(), result.end(), [](const WSNetworkPtr& a, const WSNetworkPtr& b) {
        return QString::compare(a->ssid(), b->ssid(), Qt::CaseInsensitive) < 0;
    });
    return result;
}

BriskenNetworkList BriskenSnapshotNetworkLists::mergedNetworksForPaths(const std::vector<BriskenNetworkList>& pathLists)
{
    BriskenNetworkList result;
    QHash<QString, WSNetworkPtr> byBssid;
    for (const auto& list : pathLists) {
        for (const auto& record : list) {
            if (!record)
                continue;
            const WSNetworkPtr own = WSNetwork::networkWithWSNetwork(*record);
            const QString bssid = own->bssid();
            const auto found = byBssid.constFind(bssid);
            // A copy does not keep the ratios; the path list's record holds the best ones seen.
            const std::optional<double> pathSNR = record->maxSNR();
            const std::optional<double> pathSIR = record->maxSIR();
            if (found == byBssid.constEnd()) {
                own->setSuccessCount(1);
                own->setTotalCount(record->totalCount());
                own->setMaxSNR(pathSNR);
                own->setMaxSIR(pathSIR);
                byBssid.insert(bssid, own);
                result.push_back(own);
                continue;
            }
            WSNetwork& merged = **found;
            foldMeasured(merged, *own, pathSNR, pathSIR);
            merged.setSuccessCount(merged.successCount() + 1);
        }
    }
    return result;
}

WSNetworkPtr BriskenSnapshotNetworkLists::networkWithBSSID(const QString& bssid,
                                                           const std::optional<BriskenNetworkList>& networks)
{
    if (!networks)
        return nullptr;
    const auto normal = WSNetwork::normalizedBSSIDFromBSSID(bssid);
    if (!normal)
        return nullptr;
    for (const auto& network : *networks) {
        if (network && network->bssidValue() && *network->bssidValue() == *normal)
            return network;
    }
    return nullptr;
}

std::optional<std::vector<int>> BriskenSnapshotNetworkLists::maxValuePointIndexes(const QString& bssid,
                                                                                 const BriskenScanPath& path)
{
    if (path.empty())
        return std::nullopt;
    std::vector<int> result;
    const auto normal = WSNetwork::normalizedBSSIDFromBSSID(bssid);
    if (!normal)
        return result;
    std::optional<double> best;
    for (size_t i = 0; i < path.size(); ++i) {
        const WSWlanScanResult* scan = scanResultOf(path[i]);
        const WSNetworkPtr network = scan ? scan->networkWithNormalizedBSSID(*normal) : nullptr;
        if (!network || !network->rssi())
            continue;
        const double rssi = *network->rssi();
        if (!best || rssi > *best) {
            best = rssi;
            result.assign(1, int(i));
        } else if (rssi == *best) {
            result.push_back(int(i));
        }
    }
    return result;
}

WSPointWithValuePtr BriskenSnapshotNetworkLists::estimatedPosition(const QString& bssid, const BriskenScanPath& path)
{
    const auto indexes = maxValuePointIndexes(bssid, path);
    if (!indexes || indexes->empty())
        return nullptr;
    const auto normal = WSNetwork::normalizedBSSIDFromBSSID(bssid);
    const WSWlanScanResult* scan = scanResultOf(path[size_t(indexes->back())]);
    const WSNetworkPtr network = (scan && normal) ? scan->networkWithNormalizedBSSID(*normal) : nullptr;
    if (!network)
        return nullptr;
    QPointF position = path[size_t(indexes->front())]->point();
    if (indexes->size() >= 2) {
        double weighted = 0;
        QPointF sum;
        for (size_t i = 0; i < indexes->size(); ++i) {
            const QPointF a = path[size_t((*indexes)[i])]->point();
            const QPointF b = path[size_t((*indexes)[(i + 1) % indexes->size()])]->point();
            const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
            sum += length * (a + b) / 2.0;
            weighted += length;
        }
        // Strongest points that all coincide have no edges to weigh; they stand for the place.
        if (weighted > 0)
            position = sum / weighted;
    }
    return WSPointWithValue::pointWithXYValue(position.x(), position.y(),
                                              WSMathNumber::numberWithDouble(network->rssi().value_or(-96.0)));
}
