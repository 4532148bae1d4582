/*
 * Holds the network records heard at one place and turns them into survey values: it filters raw
 * entries, merges repeated sightings, ranks records by signal, works out interference, and does
 * arithmetic and isoline cutting per BSSID. Raw entries and decoded archives both end in the
 * interference pass, while arithmetic results skip it. Records are shared pointers, so a list may
 * have records in common with other scan results. Changes to the list must go with dropping or
 * extending the lazily built BSSID index, which a mutex guards; the list itself has no lock.
 */
#include "WSWlanScanResult.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "WSMathNumber.h"
#include "WSPointWithValue.h"
#include "WSTriangle.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace {

// Does double duty: it stands in for an absent signal, and it is the interference value of a
// record that nothing overlaps.
constexpr double kScanFloor = WSNetwork::kSignalFloor;
// Clears the lowest four bits of a 48-bit BSSID, so numbers ending in f0 and ff compare equal
// while those ending in f0 and e0 stay apart.
constexpr quint64 kSameDeviceMask = 0xFFFFFFFFFFF0ULL;

// Gives a borrowed pointer that lives only as long as the value, or null when the value is null or
// of another type. The arithmetic reads null as an empty scan; interpolation and segment cutting
// give up on it.
const WSWlanScanResult* asScanResult(const WSMathValue& value)
{
    return dynamic_cast<const WSWlanScanResult*>(value.get());
}


// The fields the maximum merge takes the largest of.
const WSNetwork::NumberField kMaxFields[] = {
    {&WSNetwork::rssi, &WSNetwork::setRssi},
    {&WSNetwork::noise, &WSNetwork::setNoise},
    {&WSNetwork::downloadSpeed, &WSNetwork::setDownloadSpeed},
    {&WSNetwork::uploadSpeed, &WSNetwork::setUploadSpeed},
    {&WSNetwork::iperfTCPDownloadSpeed, &WSNetwork::setIperfTCPDownloadSpeed},
    {&WSNetwork::iperfTCPUploadSpeed, &WSNetwork::setIperfTCPUploadSpeed},
    {&WSNetwork::iperfUDPDownloadSpeed, &WSNetwork::setIperfUDPDownloadSpeed},
    {&WSNetwork::iperfUDPUploadSpeed, &WSNetwork::setIperfUDPUploadSpeed},
    {&WSNetwork::txRate, &WSNetwork::setTxRate},
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation and contents

WSWlanScanResultPtr WSWlanScanResult::wlanScanResultWithCWNetworkArray(const std::vector<WSScanEntry>& entries)
{
    auto result = std::make_shared<WSWlanScanResult>();
    std::vector<WSNetworkPtr> networks;
    networks.reserve(entries.size());
    for (const WSScanEntry& entry : entries) {
        // An entry at -95 stays and one at -96 goes. A reading of 0 means "no reading" and passes
        // this test, so such a network is kept and its record stores the floor.
        if (entry.rssi < -95 || entry.bssid.isEmpty())
            continue;
        networks.push_back(WSNetwork::networkWithNetwork(entry));
    }
    result->setScanResultArray(std::move(networks));
    // Has to follow the storing of the list, because the pass works on the stored records. It also
    // leaves them sorted strongest first, so the order of the entries is not kept.
    result->calculateInterferenceValues();
    return result;
}

WSWlanScanResultPtr WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::vector<WSNetworkPtr> networks)
{
    auto result = std::make_shared<WSWlanScanResult>();
    result->setScanResultArray(std::move(networks));
    return result;
}

// Every wholesale replacement of the list comes through here so that the index is dropped with it.
// Only the index is locked, so callers must not change the records while another thread reads
// them.
void WSWlanScanResult::setScanResultArray(std::vector<WSNetworkPtr> networks)
{
    scanResultArray_ = std::move(networks);
    dropIndex();
}

void WSWlanScanResult::addNetwork(const WSNetworkPtr& network)
{
    if (!network)
        return;
    scanResultArray_.push_back(network);
    std::lock_guard lock(indexMutex_);
    if (!bssidToNetDict_ || !network->bssidValue())
        return; // an index not built yet will see the new record when it is
    // A handed-out index never changes: extend a copy.
    auto index = std::make_shared<QHash<QString, WSNetworkPtr>>(*bssidToNetDict_);
    // Replaces an earlier record of the same BSSID, which matches the rule of a full build: the
    // later record wins.
    index->insert(*network->bssidValue(), network);
    bssidToNetDict_ = std::move(index);
}

void WSWlanScanResult::dropIndex()
{
    // Most scan results (every point of an opened survey) are never looked up by BSSID: the index
    // is built on the first look-up instead of with every change of the records.
    std::lock_guard lock(indexMutex_);
    // Lets go of this object's reference only. A caller still holding the old map can go on
    // reading it, but will not see the new records.
    bssidToNetDict_.reset();
}

std::shared_ptr<const QHash<QString, WSNetworkPtr>> WSWlanScanResult::index() const
{
    // Readers on several threads may ask at once; the first builds the index under the lock and
    // the others share it.
    std::lock_guard lock(indexMutex_);
    if (!bssidToNetDict_) {
        auto index = std::make_shared<QHash<QString, WSNetworkPtr>>();
        index->reserve(qsizetype(scanResultArray_.size()));
        for (const auto& network : scanResultArray_) {
            if (network && network->bssidValue())
                index->insert(*network->bssidValue(), network); // a later record wins
        }
        // Stored only once it is filled, and as a pointer to const, so nobody can alter a map that
        // other threads may be reading.
        bssidToNetDict_ = std::move(index);
    }
    return bssidToNetDict_;
}

WSNetworkPtr WSWlanScanResult::networkWithNormalizedBSSID(const QString& bssid) const
{
    // An unknown BSSID gives a null pointer. Each call takes the index lock, so a loop over many
    // BSSIDs does better to hold the result of index().
    return index()->value(bssid);
}

void WSWlanScanResult::removeNetsWithEmptyMac()
{
    // Null entries go too. The survivors keep their order, and storing them through the setter
    // drops the index.
    std::vector<WSNetworkPtr> kept;
    kept.reserve(scanResultArray_.size());
    for (const auto& network : scanResultArray_) {
        if (network && !network->bssid().isEmpty())
            kept.push_back(network);
    }
    setScanResultArray(std::move(kept));
}

// ---------------------------------------------------------------------------------------------
// Merging

void WSWlanScanResult::removeDublicateNetworksWithCalculatingMidValue(bool calculateMidValue)
{
    if (scanResultArray_.empty())
        return;
    // Counts the whole list before merging, across all BSSIDs and including null entries, so it is
    // not the number of sightings of one network.
    const quint64 total = scanResultArray_.size();
    std::vector<WSNetworkPtr> merged;
    std::vector<bool> used(scanResultArray_.size(), false);
    for (size_t first = 0; first < scanResultArray_.size(); ++first) {
        if (used[first] || !scanResultArray_[first])
            continue;
        const WSNetworkPtr& f = scanResultArray_[first];
        used[first] = true;
        // An absent first signal counts as the floor; absent noise addends count 0.
        double rssiSum = f->rssi().value_or(kScanFloor);
        std::optional<double> noiseSum = f->noise();
        quint64 count = 1;
        for (size_t later = first + 1; later < scanResultArray_.size(); ++later) {
            const WSNetworkPtr& r = scanResultArray_[later];
            if (used[later] || !r || r->bssidValue() != f->bssidValue())
                continue;
            // Marked before the strength test, so a sighting too weak to count is still folded
            // into this record instead of starting one of its own later.
            used[later] = true;
            // Sightings at the floor would drag the mean down, so they are left out of both sum
            // and count. With -60, -70 and -96 the mean is (-60 - 70) / 2 = -65 and the success
            // count is 2. Without calculateMidValue the first sighting's values stand and the
            // count stays 1.
            if (calculateMidValue && r->rssi() && *r->rssi() > kScanFloor) {
                rssiSum += *r->rssi();
                if (noiseSum)
                    *noiseSum += r->noise().value_or(0.0);
                ++count;
            }
        }
        // The merged record starts from the first sighting, so whatever is not set below comes
        // from that one and not from later sightings.
        auto record = WSNetwork::networkWithWSNetwork(*f);
        const auto mean = [count](double sum) -> std::optional<double> {
            // The count is at least 1, so this never divides by zero. A NaN can come only from the
            // readings themselves and is stored as absent rather than passed on.
            const double quotient = sum / double(count);
            return std::isnan(quotient) ? std::nullopt : std::optional<double>(quotient);
        };
        record->setRssi(mean(rssiSum));
        record->setNoise(noiseSum ? mean(*noiseSum) : std::nullopt);
        record->setSuccessCount(count);
        record->setTotalCount(total);
        merged.push_back(std::move(record));
    }
    setScanResultArray(std::move(merged));
}

void WSWlanScanResult::removeDublicateNetworksWithCalculatingMaxValue()
{
    if (scanResultArray_.empty())
        return;
    const quint64 total = scanResultArray_.size();
    std::vector<WSNetworkPtr> merged;
    std::vector<bool> used(scanResultArray_.size(), false);
    constexpr size_t kFields = std::size(kMaxFields);
    for (size_t first = 0; first < scanResultArray_.size(); ++first) {
        if (used[first] || !scanResultArray_[first])
            continue;
        const WSNetworkPtr& f = scanResultArray_[first];
        used[first] = true;
        // The maxima are kept per field, not per sighting: signals of -70 and -55 with download
        // speeds of 20 and 10 merge into -55 and 20, a pair that no single sighting had. The first
        // sighting supplies the starting values even when it lies at the floor.
        std::optional<double> maxima[kFields];
        for (size_t i = 0; i < kFields; ++i)
            maxima[i] = ((*f).*kMaxFields[i].get)();
        for (size_t later = first + 1; later < scanResultArray_.size(); ++later) {
            const WSNetworkPtr& r = scanResultArray_[later];
            if (used[later] || !r || r->bssidValue() != f->bssidValue())
                continue;
            used[later] = true;
            // A later sighting at or below the floor, or without a signal, contributes nothing at
            // all, not even a higher speed.
            if (!(r->rssi() && *r->rssi() > kScanFloor))
                continue;
            for (size_t i = 0; i < kFields; ++i) {
                const auto candidate = ((*r).*kMaxFields[i].get)();
                // An absent maximum stays absent; an absent candidate never replaces a value
                // (it would turn a measured field into "not measured").
                if (maxima[i] && candidate && WSMathNumber::compareNumbers(*maxima[i], *candidate) < 0)
                    maxima[i] = candidate;
            }
        }
        auto record = WSNetwork::networkWithWSNetwork(*f);
        for (size_t i = 0; i < kFields; ++i)
            ((*record).*kMaxFields[i].set)(maxima[i]);
        // A maximum is a single reading, so this is 1 however many sightings were folded in,
        // unlike in the mean merge.
        record->setSuccessCount(1);
        record->setTotalCount(total);
        merged.push_back(std::move(record));
    }
    setScanResultArray(std::move(merged));
}

void WSWlanScanResult::calculateInterferenceValuesSimilarBSSIDsAsOneDevice(bool similarAsOneDevice)
{
    interferencePass(similarAsOneDevice, nullptr);
}

void WSWlanScanResult::calculateInterferenceValuesWithBSSIDNumbers(const std::vector<quint64>& numbers,
                                                                   bool similarAsOneDevice)
{
    // The pass reorders the list, so numbers matched to the old order must not be used for a
    // second call. On a length mismatch the records are asked for their own numbers instead.
    interferencePass(similarAsOneDevice, numbers.size() == scanResultArray_.size() ? &numbers : nullptr);
}

// Works in three steps: sort the records by signal, give each its frequency range, then scan down
// from the strongest for the first overlapping one. The results are written into the shared
// records, so other holders of the same records see them too.
void WSWlanScanResult::interferencePass(bool similarAsOneDevice, const std::vector<quint64>* numbers)
{
    const size_t count = scanResultArray_.size();
    // Each record's BSSID as a number, read once: the pairs below would ask for it many times.
    std::vector<quint64> device;
    if (similarAsOneDevice) {
        device.assign(count, 0);
        for (size_t i = 0; i < count; ++i) {
            if (scanResultArray_[i])
                device[i] = (numbers ? (*numbers)[i] : scanResultArray_[i]->numberBSSID()) & kSameDeviceMask;
        }
    }
    {
        // Strongest first, ties in their order. The signals are read once and the records'
        // places sorted, rather than the records compared through their pointers again and again.
        std::vector<std::pair<double, size_t>> order(count);
        for (size_t i = 0; i < count; ++i) {
            const WSNetworkPtr& r = scanResultArray_[i];
            // Minus infinity puts null records and those without a signal behind every real
            // reading, so the scan below meets the usable ones first.
            order[i] = {r && r->rssi() ? *r->rssi() : -std::numeric_limits<double>::infinity(), i};
        }
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<WSNetworkPtr> sorted;
        sorted.reserve(count);
        // Each place occurs exactly once in the order, so moving the pointers out is sound; the
        // emptied list is replaced right after.
        for (const auto& [signal, place] : order)
            sorted.push_back(std::move(scanResultArray_[place]));
        scanResultArray_ = std::move(sorted);
        // The device numbers were read in the old order and must be rearranged the same way, or
        // the pair loop would compare one record's signal with another's device.
        if (!device.empty()) {
            std::vector<quint64> sortedDevice;
            sortedDevice.reserve(count);
            for (const auto& [signal, place] : order)
                sortedDevice.push_back(device[place]);
            device = std::move(sortedDevice);
        }
    }
    // Sorting can change which of two records with the same BSSID comes later, and the later one
    // wins in the index, so an index built earlier may no longer fit.
    dropIndex();

    // Each record covers one frequency range, or two for an 80+80 MHz channel (an empty second
    // range, low equal to high, overlaps nothing).
    std::vector<double> low(count, 0.0), high(count, 0.0), low1(count, 0.0), high1(count, 0.0);
    for (size_t i = 0; i < count; ++i) {
        const WSNetworkPtr& r = scanResultArray_[i];
        if (!r)
            continue;
        const double centre = r->centerChannelFrequency();
        // Two separate 80 MHz blocks, each reaching 40 MHz to either side of its centre: centres
        // of 5210 and 5775 give 5170 to 5250 and 5735 to 5815. The gap between them counts as
        // free.
        if (const auto second = r->secondSegmentCentreChannel()) {
            low[i] = centre - 40.0;
            high[i] = centre + 40.0;
            const double centre1 = frequencyForChannelAndBand(qint64(*second), r->wifiBand());
            low1[i] = centre1 - 40.0;
            high1[i] = centre1 + 40.0;
            continue;
        }
        // One contiguous block around the centre: 20 MHz at 2437 covers 2427 to 2447. The second
        // range stays at zero.
        const double half = double(r->frequencyWidth() / 2);
        low[i] = centre - half;
        high[i] = centre + half;
    }
    // The comparisons are strict, so neighbours that only share an edge do not overlap: 5170 to
    // 5190 and 5190 to 5210 are clear of each other. All four pairings are tried, since either
    // record may have two blocks.
    const auto overlaps = [&](size_t a, size_t b) {
        const auto meet = [](double l0, double h0, double l1, double h1) { return l0 < h1 && l1 < h0 && l0 < h0 && l1 < h1; };
        return meet(low[a], high[a], low[b], high[b]) || meet(low1[a], high1[a], low[b], high[b]) ||
               meet(low[a], high[a], low1[b], high1[b]) || meet(low1[a], high1[a], low1[b], high1[b]);
    };
    // Because the list is sorted, the first overlapping record is also the strongest and the
    // search can stop there. With -40, -50 and -60 from three devices on one channel, the first
    // gets -50 and the other two get -40.
    for (size_t i = 0; i < count; ++i) {
        const WSNetworkPtr& r = scanResultArray_[i];
        if (!r)
            continue;
        double value = kScanFloor;
        for (size_t j = 0; j < count; ++j) {
            const WSNetworkPtr& m = scanResultArray_[j];
            if (j == i || !m || !m->rssi())
                continue;
            if (*m->rssi() <= kScanFloor)
                break;  // sorted: every later record is as weak
            // Keeps an access point that sends several networks under neighbouring BSSIDs from
            // counting as interference to itself.
            if (similarAsOneDevice && device[i] == device[j])
                continue;
            if (overlaps(i, j)) {
                value = *m->rssi();
                break;
            }
        }
        r->setMaxInterferenceRSSI(value);
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

std::optional<double> WSWlanScanResult::maxForValueForSelector(WSValueSelector selector, const QStringList& bssids) const
{
    const QSet<QString> wanted(bssids.begin(), bssids.end());
    std::optional<double> maximum;
    for (const auto& network : scanResultArray_) {
        if (!network || !network->bssidValue() || !wanted.contains(*network->bssidValue()))
            continue;
        // One listed record that does not know the selector voids the whole query, whereas a
        // record whose value is merely absent is passed over.
        if (!network->respondsToSelector(selector))
            return std::nullopt;
        const auto value = network->valueForSelector(selector);
        if (!value)
            continue;
        if (!maximum || *maximum < *value)
            maximum = value;
    }
    return maximum;
}

qint64 WSWlanScanResult::networkCountWithMinRSSI(double minRSSI, const QStringList& bssids) const
{
    const QSet<QString> wanted(bssids.begin(), bssids.end());
    qint64 count = 0;
    for (const auto& network : scanResultArray_) {
        // Counts records, not BSSIDs, so an unmerged list counts a network once per sighting. The
        // limit is inclusive, and a limit at or below the floor also counts records without a
        // signal.
        if (network && network->bssidValue() && wanted.contains(*network->bssidValue()) &&
            network->rssi().value_or(kScanFloor) >= minRSSI)
            ++count;
    }
    return count;
}

qint64 WSWlanScanResult::networkCountWithMinSNR(double minSNR, const QStringList& bssids) const
{
    const QSet<QString> wanted(bssids.begin(), bssids.end());
    qint64 count = 0;
    for (const auto& network : scanResultArray_) {
        // As the limit is inclusive, a minimum of 0 also counts records that have no ratio.
        if (network && network->bssidValue() && wanted.contains(*network->bssidValue()) &&
            network->rssiToNoise().value_or(0.0) >= minSNR)
            ++count;
    }
    return count;
}

QString WSWlanScanResult::description() const
{
    WSNetworkPtr strongest;
    for (const auto& network : scanResultArray_) {
        if (!network)
            continue;
        // Strictly greater, so the first of several equally strong records is the one described.
        if (!strongest || network->rssi().value_or(kScanFloor) > strongest->rssi().value_or(kScanFloor))
            strongest = network;
    }
    if (!strongest)
        return QString();
    const auto rssi = strongest->rssi();
    // Both arguments go into one call so that they are filled in together; with chained calls, an
    // SSID containing "%2" would be taken for a placeholder.
    return QStringLiteral("%1 %2").arg(strongest->ssid(), rssi ? QString::number(*rssi) : QStringLiteral("(null)"));
}

WSMathValue WSWlanScanResult::copyValue() const
{
    // The list is new but the records in it are shared, so changing a record through the copy
    // changes it in the original as well.
    return wlanScanResultWithWSNetworkArray(scanResultArray_);
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

WSWlanScanResultPtr WSWlanScanResult::combine(const WSWlanScanResult* other, bool subtract) const
{
    // Pairs the records of both scans by BSSID and lets the null network stand in for a missing
    // partner. Deducting a scan with Y and Z from one with X and Y gives X minus null, Y minus Y
    // and null minus Z, so no network of either side is lost.
    const auto apply = [subtract](const WSNetwork& a, const WSMathValue& b) {
        return subtract ? a.mathDeduct(b) : a.mathAdd(b);
    };
    std::vector<WSNetworkPtr> networks;
    networks.reserve(scanResultArray_.size() + (other ? other->scanResultArray_.size() : 0));
    std::unordered_set<const WSNetwork*> struck;
    // Taken once for the whole loop, which saves a lock per record and keeps all look-ups on the
    // same map.
    const auto otherIndex = other ? other->index() : nullptr;
    for (const auto& r : scanResultArray_) {
        if (!r)
            continue;
        WSNetworkPtr b;
        if (otherIndex && r->bssidValue())
            b = otherIndex->value(*r->bssidValue());
        if (b) {
            // The cast is unchecked: it relies on the arithmetic of a network record returning a
            // network record.
            networks.push_back(std::static_pointer_cast<WSNetwork>(apply(*r, b)));
            // Noted by pointer rather than by BSSID, so a record of the other scan that a later
            // one hides in the index, or that has no BSSID, still gets its turn in the second
            // loop.
            struck.insert(b.get());
        } else {
            networks.push_back(std::static_pointer_cast<WSNetwork>(apply(*r, WSNetwork::nullNetwork())));
        }
    }
    if (other) {
        const auto null = WSNetwork::nullNetwork();
        for (const auto& b : other->scanResultArray_) {
            // The null network is the left operand here, which keeps the sign right when
            // deducting.
            if (b && !struck.count(b.get()))
                networks.push_back(std::static_pointer_cast<WSNetwork>(apply(*null, b)));
        }
    }
    return wlanScanResultWithWSNetworkArray(std::move(networks));
}

WSMathValue WSWlanScanResult::mathAdd(const WSMathValue& other) const
{
    // A null operand or one of another type acts as an empty scan: each record is then combined
    // with the null network, and the call does not fail.
    return combine(asScanResult(other), false);
}

WSMathValue WSWlanScanResult::mathDeduct(const WSMathValue& other) const
{
    return combine(asScanResult(other), true);
}

WSMathValue WSWlanScanResult::mathMultiply(double factor) const
{
    std::vector<WSNetworkPtr> networks;
    networks.reserve(scanResultArray_.size());
    for (const auto& network : scanResultArray_) {
        // Null entries are skipped, so the result can be shorter than this list.
        if (network)
            networks.push_back(std::static_pointer_cast<WSNetwork>(network->mathMultiply(factor)));
    }
    return wlanScanResultWithWSNetworkArray(std::move(networks));
}

WSMathValue WSWlanScanResult::mathDivide(double divisor) const
{
    std::vector<WSNetworkPtr> networks;
    networks.reserve(scanResultArray_.size());
    for (const auto& network : scanResultArray_) {
        if (network)
            networks.push_back(std::static_pointer_cast<WSNetwork>(network->mathDivide(divisor)));
    }
    return wlanScanResultWithWSNetworkArray(std::move(networks));
}

WSMathValue WSWlanScanResult::valueInPointBetweenPoints(const std::shared_ptr<WSPointWithValue>& p,
                                                        const std::shared_ptr<WSPointWithValue>& a,
                                                        const std::shared_ptr<WSPointWithValue>& b) const
{
    if (!p || !a || !b)
        return nullptr;
    // At either end the stored value itself is returned, not a copy. This comes before the type
    // test, so it holds for end values of any type.
    if (p->isEqual(*a))
        return a->value();
    if (p->isEqual(*b))
        return b->value();
    if (!asScanResult(a->value()) || !asScanResult(b->value()))
        return nullptr;
    const double d = a->distanceToPoint(*b);
    // The ends coincide, so there is no direction to interpolate along, and the division by d
    // below would be by zero.
    if (d == 0.0)
        return a->value();
    double t = a->distanceToPoint(*p);
    // Distances carry no sign, so a point lying behind a needs a negative share in order to
    // extrapolate away from b.
    if (p->classifyWithStartEnd(*a, *b) == WSPointClassificationBehind)
        t = -t;
    // Computes a + (b - a) * t / d. In plain numbers, -40 at a and -60 at b with d = 4 give -45
    // for t = 1, and -35 for t = -1.
    const WSMathValue step = b->value()->mathDeduct(a->value())->mathMultiply(t)->mathDivide(d);
    return a->value()->mathAdd(step);
}

WSVectorArray WSWlanScanResult::segmentsForValue(double, WSValueSelector, const WSTriangle&) const
{
    std::fprintf(stderr, "WSWlanScanResult segmentsForValue not implemented use segmentDictionaryForValue\n");
    return {};
}

WSSegmentsDictionary WSWlanScanResult::segmentsDictionaryForValue(double level, WSValueSelector selector,
                                                                  const WSTriangle& triangle) const
{
    return segmentsDictionaryForValueBssidArray(level, selector, triangle, std::nullopt);
}

WSMathValue WSWlanScanResult::valueByClampingToValues(const WSMathValue& bound1, const WSMathValue& bound2,
                                                      const WSMathValue& bound3) const
{
    const WSWlanScanResult* b[3] = {dynamic_cast<const WSWlanScanResult*>(bound1.get()),
                                    dynamic_cast<const WSWlanScanResult*>(bound2.get()),
                                    dynamic_cast<const WSWlanScanResult*>(bound3.get())};
    // All three bounds are needed; a single null or foreign one makes the whole answer null.
    if (!b[0] || !b[1] || !b[2])
        return nullptr;
    std::vector<WSNetworkPtr> networks;
    for (const auto& network : scanResultArray()) {
        if (!network)
            continue;
        WSNetworkPtr around[3];
        if (network->bssidValue()) {
            for (int i = 0; i < 3; ++i)
                around[i] = b[i]->networkWithNormalizedBSSID(network->bssid());
        }
        // A vertex that has not heard the BSSID is passed as null. Records for which no clamped
        // one comes back are left out.
        if (auto clamped = WSTriangleNetworkByClampingToVertexValues(network.get(), around[0].get(), around[1].get(),
                                                                     around[2].get()))
            networks.push_back(std::move(clamped));
    }
    auto result = wlanScanResultWithWSNetworkArray(std::move(networks));
    result->setScanDate(scanDate());
    return result;
}

WSSegmentsDictionary WSWlanScanResult::segmentsDictionaryForValueBssidArray(double level, WSValueSelector selector,
                                                                            const WSTriangle& triangle,
                                                                            const std::optional<QStringList>& bssids)
{
    const std::shared_ptr<WSPointWithValue> vertices[3] = {triangle.valuedVertex1(), triangle.valuedVertex2(),
                                                          triangle.valuedVertex3()};
    const WSWlanScanResult* scans[3];
    for (int i = 0; i < 3; ++i) {
        scans[i] = vertices[i] ? asScanResult(vertices[i]->value()) : nullptr;
        // Every corner must carry a scan result; otherwise there is nothing to interpolate across
        // and the dictionary is empty.
        if (!scans[i])
            return {};
    }
    QStringList todo;
    if (bssids) {
        todo = *bssids;
        todo.removeDuplicates();
    } else {
        // The set makes the membership test quick, while the list keeps the BSSIDs in the order
        // they are first met, corner by corner.
        QSet<QString> seen;
        for (const auto* scan : scans) {
            for (const auto& network : scan->scanResultArray_) {
                if (network && network->bssidValue() && !seen.contains(*network->bssidValue())) {
                    seen.insert(*network->bssidValue());
                    todo.append(*network->bssidValue());
                }
            }
        }
    }
    // Stands in at a corner where the BSSID was not heard or the record lacks this value, so a
    // network heard at just one corner can still yield a line.
    const double fallback = WSValueSelectorDefaultValue(selector);
    WSSegmentsDictionary dictionary;
    for (const QString& bssid : todo) {
        WSNetworkPtr records[3];
        bool heard = false;
        for (int i = 0; i < 3; ++i) {
            records[i] = scans[i]->networkWithNormalizedBSSID(bssid);
            heard = heard || records[i];
        }
        // Happens only with a caller's list: a requested BSSID that no corner has heard gets no
        // entry, instead of a triangle made of defaults alone.
        if (!heard)
            continue;
        std::shared_ptr<WSPointWithValue> numbers[3];
        for (int i = 0; i < 3; ++i) {
            const auto value = records[i] ? records[i]->valueForSelector(selector) : std::nullopt;
            // Puts this BSSID's plain number at the corner's own position, which reduces the task
            // to cutting an ordinary number triangle at the level.
            numbers[i] = WSPointWithValue::pointWithXYValue(vertices[i]->x(), vertices[i]->y(),
                                                            WSMathNumber::numberWithDouble(value.value_or(fallback)));
        }
        WSVectorArray segments = WSMathNumber::segmentsForLevel(level, numbers[0], numbers[1], numbers[2]);
        // A missing key therefore means that the level produced no segment for that BSSID; no
        // entry is ever stored empty.
        if (!segments.empty())
            dictionary.insert(bssid, std::move(segments));
    }
    return dictionary;
}

// ---------------------------------------------------------------------------------------------
// Keyed archive

void WSWlanScanResult::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    // The keys must stay the same as those read in initWithCoder. The index is not written, as it
    // can be rebuilt from the records.
    coder.encodeDate(QStringLiteral("scanDate"), scanDate_);
    coder.encodeArrayOfObjects(QStringLiteral("scanArray"), scanResultArray_);
}

WSWlanScanResultPtr WSWlanScanResult::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto result = std::make_shared<WSWlanScanResult>();
    result->scanDate_ = coder.decodeDate(QStringLiteral("scanDate"));
    result->setScanResultArray(coder.decodeArrayOfObjectsOfClass<WSNetwork>(QStringLiteral("scanArray")));
    // Runs before the interference pass so that records without a BSSID cannot count as
    // interferers of the ones that stay.
    result->removeNetsWithEmptyMac();
    // Worked out afresh from the records just read, so the list ends up strongest first whatever
    // order the archive had.
    result->calculateInterferenceValues();
    return result;
}
