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
    const auto merge = mergePath(path);
    return merge ? std::optional<BriskenNetworkList>(merge->sorted) : std::nullopt;
}

namespace {

const QString& bssidKey(const WSNetwork& record)
{
    static const QString none;
    return record.bssidValue() ? *record.bssidValue() : none;
}

// Folds the sightings of `scan` into the merge, the first sighting of a network making its record.
void foldScan(BriskenSnapshotNetworkLists::PathMerge& merge, QHash<QString, int>& byBssid, const WSWlanScanResult& scan,
              quint64 pathSize)
{
    for (const auto& seen : scan.scanResultArray()) {
        if (!seen)
            continue;
        const QString& bssid = bssidKey(*seen);
        const auto found = byBssid.constFind(bssid);
        // The ratio to interference is the stored record's: a copy carries no interference
        // value and would read as if nothing overlapped.
        const std::optional<double> seenSIR = seen->maxSIR();
        if (found == byBssid.constEnd()) {
            // The list keeps a private copy: the stored record is shared with other threads.
            const WSNetworkPtr own = WSNetwork::networkWithWSNetwork(*seen);
            own->setSuccessCount(1);
            own->setTotalCount(pathSize);
            own->setMaxSNR(own->rssiToNoise());
            own->setMaxSIR(seenSIR);
            byBssid.insert(bssid, int(merge.firstSeen.size()));
            merge.firstSeen.push_back(own);
            merge.bases.push_back(seen);
            continue;
        }
        // Later sightings are only read: their measured fields and ratio to noise are the ones a
        // copy of them would have.
        WSNetwork& merged = *merge.firstSeen[size_t(*found)];
        foldMeasured(merged, *seen, seen->rssiToNoise(), seenSIR);
        merged.setSuccessCount(merged.successCount() + 1);
    }
}

void sortMerge(BriskenSnapshotNetworkLists::PathMerge& merge)
{
    merge.sorted = merge.firstSeen;
    std::stable_sort(merge.sorted.begin(), merge.sorted.end(), [](const WSNetworkPtr& a, const WSNetworkPtr& b) {
        return QString::compare(a->ssid(), b->ssid(), Qt::CaseInsensitive) < 0;
    });
}

} // namespace

std::shared_ptr<BriskenSnapshotNetworkLists::PathMerge> BriskenSnapshotNetworkLists::mergePath(const BriskenScanPath& path)
{
    if (path.empty() || !scanResultOf(path.front()))
        return nullptr;
    auto merge = std::make_shared<PathMerge>();
    merge->values.reserve(path.size());
    for (const auto& point : path)
        merge->values.push_back(point ? point->value() : nullptr);
    QHash<QString, int> byBssid;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (const WSWlanScanResult* scan = scanResultOf(*it))
            foldScan(*merge, byBssid, *scan, quint64(path.size()));
    }
    sortMerge(*merge);
    return merge;
}

std::shared_ptr<BriskenSnapshotNetworkLists::PathMerge>
BriskenSnapshotNetworkLists::mergeExtendedPath(const PathMergePtr& previous, const BriskenScanPath& path)
{
    // Only a path that begins with exactly the values merged before can be extended.
    bool extends = previous && !previous->values.empty() && path.size() > previous->values.size();
    for (size_t i = 0; extends && i < previous->values.size(); ++i)
        extends = path[i] && path[i]->value() == previous->values[i];
    if (!extends)
        return mergePath(path);

    // The new points are read first (newest first), as a merge of the whole path would; every
    // record of the previous merge then folds in as the sum of its own sightings, since a merge
    // keeps the largest of each measured field and counts the sightings.
    const quint64 size = quint64(path.size());
    auto merge = std::make_shared<PathMerge>();
    merge->values = previous->values;
    for (size_t i = previous->values.size(); i < path.size(); ++i)
        merge->values.push_back(path[i] ? path[i]->value() : nullptr);
    QHash<QString, int> byBssid;
    for (size_t i = path.size(); i-- > previous->values.size();) {
        if (const WSWlanScanResult* scan = scanResultOf(path[i]))
            foldScan(*merge, byBssid, *scan, size);
    }
    for (size_t k = 0; k < previous->firstSeen.size(); ++k) {
        const WSNetwork& before = *previous->firstSeen[k];
        const QString& bssid = bssidKey(before);
        const auto found = byBssid.constFind(bssid);
        if (found != byBssid.constEnd()) {
            WSNetwork& merged = *merge->firstSeen[size_t(*found)];
            foldMeasured(merged, before, before.maxSNR(), before.maxSIR());
            merged.setSuccessCount(merged.successCount() + before.successCount());
            continue;
        }
        // Not heard at the new points: the record made from the same sighting, with the same
        // maxima and count, over the longer path.
        const WSNetworkPtr own = WSNetwork::networkWithWSNetwork(*previous->bases[k]);
        own->setRssi(before.rssi());
        own->setNoise(before.noise());
        for (const auto& field : kOptionalFields)
            (own.get()->*field.set)((before.*field.get)());
        own->setMaxSNR(before.maxSNR());
        own->setMaxSIR(before.maxSIR());
        own->setSuccessCount(before.successCount());
        own->setTotalCount(size);
        byBssid.insert(bssid, int(merge->firstSeen.size()));
        merge->firstSeen.push_back(own);
        merge->bases.push_back(previous->bases[k]);
    }
    sortMerge(*merge);
    return merge;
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
