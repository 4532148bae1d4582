#include "BriskenSnapshotTriangulation.h"

#include "BriskenWorkQueue.h"
#include "WSTriangle.h"
#include "WSWlanScanResult.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <limits>

namespace {

constexpr double kFloorDbm = -96.0;

const WSWlanScanResult* scanResultOfPoint(const WSPointPtr& point)
{
    auto valued = std::dynamic_pointer_cast<WSPointWithValue>(point);
    return valued ? dynamic_cast<const WSWlanScanResult*>(valued->value().get()) : nullptr;
}

bool holdsPlaceholder(const WSPointPtr& point)
{
    auto valued = std::dynamic_pointer_cast<WSPointWithValue>(point);
    return valued && WSTriangle::isNullMarker(valued->value());
}

} // namespace

std::vector<WSPointWithValuePtr> BriskenSnapshotTriangulation::cornerPoints(const BriskenScanPath& path, double margin,
                                                                            double width, double height)
{
    double minX = 0, minY = 0, maxX = width, maxY = height;
    if (!path.empty()) {
        minX = minY = std::numeric_limits<double>::max();
        maxX = maxY = 0;
        for (const auto& point : path) {
            minX = std::min(minX, point->x() - margin);
            minY = std::min(minY, point->y() - margin);
            maxX = std::max(maxX, point->x() + margin);
            maxY = std::max(maxY, point->y() + margin);
        }
    }
    std::vector<WSPointWithValuePtr> corners;
    for (const QPointF& place : {QPointF(minX, minY), QPointF(minX, maxY), QPointF(maxX, maxY), QPointF(maxX, minY)}) {
        WSPointWithValuePtr corner = WSPointWithValue::pointWithXY(place.x(), place.y());
        for (const auto& point : path) {
            if (point->isEqual(*corner)) {
                corner = point;
                break;
            }
        }
        corners.push_back(corner);
    }
    return corners;
}

WSMathValue BriskenSnapshotTriangulation::completedValue(const WSMathValue& value, const BriskenNetworkList& networks)
{
    const auto* scan = dynamic_cast<const WSWlanScanResult*>(value.get());
    std::vector<WSNetworkPtr> list;
    list.reserve(networks.size());
    for (const auto& expected : networks) {
        const WSNetworkPtr heard = scan ? scan->networkWithNormalizedBSSID(expected->bssid()) : nullptr;
        if (heard) {
            WSNetworkPtr copy = WSNetwork::networkWithWSNetwork(*heard);
            copy->setIsIBSS(expected->isIBSS());
            copy->setSsid(expected->ssidValue());
            copy->setWifiBand(expected->wifiBand());
            copy->setChannel(expected->channel());
            copy->setCenterChannel(expected->centerChannel());
            copy->setCenterChannel1(expected->centerChannel1());
            copy->setFrequencyWidth(expected->frequencyWidth());
            copy->setIeData(expected->ieData());
            copy->setPhyModes(expected->phyModes());
            copy->setSecurityModes(expected->securityModes());
            list.push_back(std::move(copy));
        } else {
            WSNetworkPtr copy = WSNetwork::networkWithWSNetwork(*expected);
            copy->setRssi(kFloorDbm);
            copy->setNoise(kFloorDbm);
            copy->setDownloadSpeed(std::nullopt);
            copy->setUploadSpeed(std::nullopt);
            copy->setTxRate(std::nullopt);
            copy->setIperfTCPDownloadSpeed(std::nullopt);
            copy->setIperfTCPUploadSpeed(std::nullopt);
            copy->setIperfUDPDownloadSpeed(std::nullopt);
            copy->setIperfUDPUploadSpeed(std::nullopt);
            copy->setIperfUDPDownloadRate(std::nullopt);
            copy->setIperfUDPUploadRate(std::nullopt);
            copy->setIperfUDPJitter(std::nullopt);
            list.push_back(std::move(copy));
        }
    }
    auto result = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(list));
    result->calculateInterferenceValuesSimilarBSSIDsAsOneDevice(true);
    return result;
}

std::shared_ptr<WSDelauney> BriskenSnapshotTriangulation::build(const BriskenScanPath& path,
                                                                const std::vector<WSPointWithValuePtr>& corners,
                                                                const std::optional<BriskenNetworkList>& networks)
{
    std::vector<WSPointPtr> copies;
    std::vector<WSPointWithValuePtr> valuedCopies;
    copies.reserve(path.size());
    for (const auto& point : path) {
        auto copy = std::static_pointer_cast<WSPointWithValue>(point->copy());
        copies.push_back(copy);
        valuedCopies.push_back(copy);
    }
    if (briskenCurrentWorkIsCancelled())
        return nullptr;

    auto triangulation = std::make_shared<WSDelauney>();
    triangulation->setPointsFromArray(copies);
    if (!copies.empty()) {
        triangulation->addPointsFromAray(std::vector<WSPointPtr>(corners.begin(), corners.end()));
        triangulation->triangulate();
    }
    if (briskenCurrentWorkIsCancelled())
        return nullptr;

    if (!valuedCopies.empty()) {
        // The copies are not published yet, so each operation owns the one point it completes.
        BriskenWorkQueue queue;
        for (const auto& copy : valuedCopies) {
            queue.addOperation([copy, &networks] {
                if (briskenCurrentWorkIsCancelled())
                    return;
                if (networks) {
                    copy->setValue(completedValue(copy->value(), *networks));
                } else if (auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(copy->value())) {
                    scan->calculateInterferenceValues();
                }
            });
        }
        if (!queue.waitUntilAllOperationsAreFinished(10))
            return nullptr;
    }
    if (briskenCurrentWorkIsCancelled())
        return nullptr;

    for (const auto& corner : corners) {
        const bool isScanPoint = std::find(path.begin(), path.end(), corner) != path.end();
        if (!isScanPoint)
            corner->setValue(nullptr);
    }
    return triangulation;
}

std::optional<WSSegmentsDictionary> BriskenSnapshotTriangulation::isolineDictionary(
    const WSTriangleArray& triangles, double level, WSValueSelector selector, const std::optional<QStringList>& bssids)
{
    std::optional<QStringList> wanted;
    if (bssids)
        wanted = normalizedBSSIDs(*bssids);
    WSSegmentsDictionary result;
    for (const auto& triangle : triangles) {
        if (briskenCurrentWorkIsCancelled())
            return std::nullopt;
        if (!triangle || !triangle->allVertexHasValues())
            continue;
        const auto first = triangle->valuedVertex1();
        if (!first || WSTriangle::isNullMarker(first->value()))
            continue;
        const WSSegmentsDictionary part =
            WSWlanScanResult::segmentsDictionaryForValueBssidArray(level, selector, *triangle, wanted);
        for (auto it = part.constBegin(); it != part.constEnd(); ++it) {
            WSVectorArray& list = result[it.key()];
            list.insert(list.end(), it.value().begin(), it.value().end());
        }
    }
    return result;
}

WSVectorArray BriskenSnapshotTriangulation::removeCounterVectors(const WSVectorArray& vectors)
{
    std::vector<bool> removed(vectors.size(), false);
    // Shared edges of neighbouring triangles appear once in each direction; index the segments
    // by their ends (on a 1e-6 grid, confirmed with the point tolerance) so the search stays
    // linear. Ends that two triangles compute for one edge differ by rounding at most.
    using EndsKey = std::array<qint64, 4>;
    auto key = [](const WSPointPtr& a, const WSPointPtr& b) {
        return EndsKey {std::llround(a->x() * 1e6), std::llround(a->y() * 1e6), std::llround(b->x() * 1e6),
                        std::llround(b->y() * 1e6)};
    };
    std::map<EndsKey, std::vector<size_t>> byEnds;
    for (size_t i = 0; i < vectors.size(); ++i) {
        const auto& v = vectors[i];
        if (v && v->org() && v->dest())
            byEnds[key(v->org(), v->dest())].push_back(i);
    }
    for (size_t i = 0; i < vectors.size(); ++i) {
        if (removed[i])
            continue;
        const auto& v = vectors[i];
        if (!v || !v->org() || !v->dest())
            continue;
        if (v->org()->isEqual(*v->dest())) {
            removed[i] = true;
            continue;
        }
        const auto found = byEnds.find(key(v->dest(), v->org()));
        if (found == byEnds.end())
            continue;
        bool paired = false;
        for (size_t j : found->second) {
            const auto& w = vectors[j];
            if (j >= i && !removed[j] && w->org()->isEqual(*v->dest()) && w->dest()->isEqual(*v->org())) {
                removed[j] = true;
                paired = true;
            }
        }
        if (paired)
            removed[i] = true;
    }
    WSVectorArray result;
    for (size_t i = 0; i < vectors.size(); ++i) {
        if (!removed[i] && vectors[i])
            result.push_back(vectors[i]);
    }
    return result;
}

double BriskenSnapshotTriangulation::floorForSelector(WSValueSelector selector)
{
    switch (selector) {
    case WSValueSelector::downloadSpeed:
    case WSValueSelector::uploadSpeed:
    case WSValueSelector::txRate:
    case WSValueSelector::iperfTCPDownloadSpeed:
    case WSValueSelector::iperfTCPUploadSpeed:
    case WSValueSelector::iperfUDPDownloadSpeed:
    case WSValueSelector::iperfUDPUploadSpeed:
    case WSValueSelector::iperfUDPJitter:
        return 0.0;
    default:
        return kFloorDbm;
    }
}

QStringList BriskenSnapshotTriangulation::normalizedBSSIDs(const QStringList& bssids)
{
    QStringList result;
    for (const QString& bssid : bssids) {
        if (const auto normal = WSNetwork::normalizedBSSIDFromBSSID(bssid))
            result.append(*normal);
    }
    return result;
}

std::optional<QHash<QString, double>> BriskenSnapshotTriangulation::minValues(const std::vector<WSPointPtr>& points,
                                                                             const QStringList& bssids,
                                                                             WSValueSelector selector)
{
    const double floor = floorForSelector(selector);
    QStringList remaining = normalizedBSSIDs(bssids);
    remaining.removeDuplicates();
    QHash<QString, double> result;
    for (const auto& point : points) {
        if (briskenCurrentWorkIsCancelled())
            return std::nullopt;
        if (remaining.isEmpty())
            break;
        if (holdsPlaceholder(point))
            continue;
        const WSWlanScanResult* scan = scanResultOfPoint(point);
        for (auto it = remaining.begin(); it != remaining.end();) {
            const WSNetworkPtr network = scan ? scan->networkWithNormalizedBSSID(*it) : nullptr;
            if (!network) {
                // Nothing can be lower than the floor: this network is settled.
                result.insert(*it, floor);
                it = remaining.erase(it);
                continue;
            }
            const double value = network->valueForSelector(selector).value_or(floor);
            const auto stored = result.constFind(*it);
            if (stored == result.constEnd() || *stored > value)
                result.insert(*it, value);
            ++it;
        }
    }
    return result;
}

std::optional<double> BriskenSnapshotTriangulation::maxValue(const std::vector<WSPointPtr>& points,
                                                             const QStringList& bssids, WSValueSelector selector)
{
    const QStringList wanted = normalizedBSSIDs(bssids);
    double result = floorForSelector(selector);
    for (const auto& point : points) {
        if (briskenCurrentWorkIsCancelled())
            return std::nullopt;
        if (holdsPlaceholder(point))
            continue;
        if (const WSWlanScanResult* scan = scanResultOfPoint(point)) {
            if (const auto value = scan->maxForValueForSelector(selector, wanted))
                result = std::max(result, *value);
        }
    }
    return result;
}

std::optional<double> BriskenSnapshotTriangulation::maxOfMinValues(const std::vector<WSPointPtr>& points,
                                                                   const QStringList& bssids, WSValueSelector selector)
{
    const auto minima = minValues(points, bssids, selector);
    if (!minima)
        return std::nullopt;
    double result = floorForSelector(selector);
    for (double value : *minima)
        result = std::max(result, value);
    return result;
}

std::optional<double> BriskenSnapshotTriangulation::minHeatmapValue(const std::vector<WSPointPtr>& points,
                                                                    const QStringList& bssids, WSValueSelector selector)
{
    if (bssids.isEmpty())
        return std::nullopt;
    const QStringList wanted = normalizedBSSIDs(bssids);
    std::optional<double> result;
    for (const auto& point : points) {
        if (briskenCurrentWorkIsCancelled())
            return std::nullopt;
        if (holdsPlaceholder(point))
            continue;
        const WSWlanScanResult* scan = scanResultOfPoint(point);
        if (!scan)
            continue;
        std::optional<double> strongest;
        for (const QString& bssid : wanted) {
            const WSNetworkPtr network = scan->networkWithNormalizedBSSID(bssid);
            const auto value = network ? network->valueForSelector(selector) : std::nullopt;
            if (value && (!strongest || *value > *strongest))
                strongest = value;
        }
        if (strongest && (!result || *strongest < *result))
            result = strongest;
    }
    return result;
}
