/*
 * Turns the networks of one snapshot into named, ordered groups for the sidebar. fromSnapshot
 * takes networks, custom groups and planned routers out of the snapshot; groupsFor then sorts the
 * networks, splits them by the chosen group type and orders the groups. Sorting builds one SortKey
 * per network first, so getters and vendor lookups run while the keys are built rather than in
 * each comparison. Group type, sort key and direction are set beforehand and read on each call.
 * The vendor cache is shared by sorting and grouping and lasts until the lookup is replaced.
 */
#include "BriskenNetworkGrouping.h"

#include "scanning/DeviceMacToVendorsTranslator.h"

#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "utilities/BriskenLocalization.h"
#include "utilities/BriskenNames.h"


#include <algorithm>
#include <numeric>
#include <variant>

namespace {

int sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Works by operator< alone rather than by subtraction, which would wrap around for the unsigned
// 64-bit BSSID numbers.
template <class T>
int compareValues(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

// A missing number sorts below every present one.
int compareOptional(const std::optional<double>& a, const std::optional<double>& b)
{
    if (a.has_value() != b.has_value())
        return a.has_value() ? 1 : -1;
    return a ? compareValues(*a, *b) : 0;
}

QString unknownText() { return localizedString(QStringLiteral("FILTER_SECURITY_UNKNOWN"), QStringLiteral("Unknown")); }
QString ghzText() { return localizedString(QStringLiteral("GHZ_DIM_STR"), QStringLiteral("GHz")); }

}

struct BriskenNetworkGrouping::SortKey {
    WSNetworkPtr network;
    QString ssid;
    quint64 bssid = 0;
    // The value of the chosen key: a number, a text compared plainly, or a text compared as people read.
    std::optional<double> number;
    QString text;
    bool naturalText = false;
};

BriskenNetworkGroupingInput BriskenNetworkGroupingInput::fromSnapshot(BriskenSurveyZoneSnapshot& snapshot)
{
    BriskenNetworkGroupingInput input;
    input.networks = snapshot.allNetsList();
    input.customGroups = snapshot.customGroupsDictionary().value_or(QMap<QString, QStringList>());
    // Any other kind of snapshot leaves routers empty, and grouping by router then yields no
    // groups.
    if (auto* planning = dynamic_cast<BriskenPredictiveSnapshot*>(&snapshot)) {
        for (const QString& name : planning->allRoutersNames()) {
            std::vector<WSNetworkPtr> networks;
            for (const auto& router : planning->routersWithName(name).value_or(BriskenPredictiveSnapshot::RouterList())) {
                if (auto network = planning->representingNetworkForRouter(router))
                    networks.push_back(network);
            }
            input.routers.append({ name, std::move(networks) });
        }
    }
    return input;
}

int BriskenNetworkGrouping::naturalCompare(const QString& a, const QString& b)
{
    return compareNamesAsRead(a, b);
}

QString BriskenNetworkGrouping::ungroupedName()
{
    return localizedString(QStringLiteral("UNGROUPED_GROUP_NAME"), QStringLiteral("UNGROUPED"));
}

void BriskenNetworkGrouping::setVendorLookup(VendorLookup lookup)
{
    vendorLookup_ = std::move(lookup);
    // Cached names, and cached misses, came from the previous lookup and must not outlive it.
    vendorCache_.clear();
}

BriskenNetworkGrouping::VendorLookup BriskenNetworkGrouping::vendorLookupFor(const QList<ORCatalogueVendorNames::Vendor>& catalogue,
                                                                            const std::weak_ptr<DeviceMacToVendorsTranslator>& table)
{
    // The catalogue is captured by value, so the returned function may outlive the caller's list;
    // the vendor table is held weakly and locked at each call. Once the table is gone its part
    // answers nothing, while the catalogue can still be asked.
    return [catalogue, table](const QString& bssid) {
        return ORCatalogueVendorNames::vendorNameForBSSID(catalogue, bssid, [&table](const QString& text) -> std::optional<QString> {
            const auto vendors = table.lock();
            return vendors ? vendors->shortVendorNameFromNetworkBSSID(text) : std::nullopt;
        });
    };
}

std::optional<QString> BriskenNetworkGrouping::vendorNameForBSSID(const QString& bssid)
{
    auto found = vendorCache_.constFind(bssid);
    if (found != vendorCache_.constEnd())
        return *found;
    std::optional<QString> name;
    if (vendorLookup_)
        name = vendorLookup_(bssid);
    // An empty name counts as no name, so callers need only their one fallback for a missing
    // vendor.
    if (name && name->isEmpty())
        name.reset();
    // Misses are cached too, so a BSSID without a vendor does not repeat the search.
    vendorCache_.insert(bssid, name);
    return name;
}

BriskenNetworkGrouping::SortKey BriskenNetworkGrouping::keyFor(const WSNetworkPtr& network)
{
    SortKey key;
    key.network = network;
    key.ssid = network->ssid();
    key.bssid = network->numberBSSID();
    switch (sortKey_) {
    case BriskenNetworkSortKey::Snr: key.number = network->maxSNR(); break;
    case BriskenNetworkSortKey::Vendor:
        // Networks without a vendor share the text "-" and so sort together, among the names,
        // rather than as missing values.
        key.text = vendorNameForBSSID(network->bssid()).value_or(QStringLiteral("-"));
        key.naturalText = true;
        break;
    case BriskenNetworkSortKey::Band: key.number = double(network->wifiBand()); break;
    case BriskenNetworkSortKey::Channel:
        // Without a channel the number stays empty and the network sorts below those with one:
        // last when descending, first when ascending.
        if (network->channel())
            key.number = double(*network->channel());
        break;
    case BriskenNetworkSortKey::ChannelWidth: key.number = double(network->frequencyWidth()); break;
    case BriskenNetworkSortKey::Mode: key.text = WSNetwork::stringForMaxPHYMode(network->phyModes().value_or(WSCodeList())); break;
    case BriskenNetworkSortKey::Signal: key.number = network->rssi(); break;
    case BriskenNetworkSortKey::Noise: key.number = network->noise(); break;
    case BriskenNetworkSortKey::Security:
        key.text = WSNetwork::stringForSecurityModes(network->securityModes().value_or(WSCodeList()));
        break;
    // Ssid, Bssid and None need no extra value, since the comparison reads ssid and bssid
    // directly.
    default: break;
    }
    return key;
}

// Negative when a comes first in the descending order.
int BriskenNetworkGrouping::compareDescending(const SortKey& a, const SortKey& b, BriskenNetworkSortKey key)
{
    int order = 0;
    switch (key) {
    // Both keys leave the order at 0, so the SSID and then the BSSID below decide.
    case BriskenNetworkSortKey::Ssid:
    case BriskenNetworkSortKey::None:
        break;
    case BriskenNetworkSortKey::Bssid: order = compareValues(b.bssid, a.bssid); break;
    case BriskenNetworkSortKey::Vendor: order = (BriskenNetworkGrouping::naturalCompare(b.text, a.text)); break;
    case BriskenNetworkSortKey::Mode:
    case BriskenNetworkSortKey::Security: order = sign(b.text.compare(a.text)); break;
    // b is passed first, which makes larger values come first. With 30 for a and 20 for b,
    // compareOptional(20, 30) gives -1 and a leads; with b missing the result is also -1.
    default: order = compareOptional(b.number, a.number); break;
    }
    if (order != 0)
        return order;
    order = (BriskenNetworkGrouping::naturalCompare(b.ssid, a.ssid));
    if (order != 0)
        return order;
    return compareValues(b.bssid, a.bssid);
}

std::vector<WSNetworkPtr> BriskenNetworkGrouping::sortedNetworks(const std::vector<WSNetworkPtr>& networks)
{
    std::vector<SortKey> keys;
    keys.reserve(networks.size());
    for (const auto& network : networks) {
        if (network)
            keys.push_back(keyFor(network));
    }
    const BriskenNetworkSortKey sortKey = sortKey_;
    const bool ascending = ascending_;
    std::stable_sort(keys.begin(), keys.end(), [sortKey, ascending](const SortKey& a, const SortKey& b) {
        // Ascending swaps the arguments instead of negating the result, so equal elements still
        // compare as not less both ways, as std::stable_sort demands. Networks equal in key, SSID
        // and BSSID keep their input order in both directions.
        return ascending ? compareDescending(b, a, sortKey) < 0 : compareDescending(a, b, sortKey) < 0;
    });
    std::vector<WSNetworkPtr> sorted;
    sorted.reserve(keys.size());
    for (auto& key : keys)
        sorted.push_back(std::move(key.network));
    return sorted;
}

QString BriskenNetworkGrouping::groupNameForNetwork(const WSNetworkPtr& network)
{
    switch (groupType_) {
    case BriskenNetworkGroupType::Ssid: {
        const QString ssid = network->ssid();
        return ssid.isEmpty() ? localizedString(QStringLiteral("HIDDEN_NETWORK_SSID_STR"), QStringLiteral("[Hidden SSID]")) : ssid;
    }
    case BriskenNetworkGroupType::Mode: {
        const WSCodeList modes = network->phyModes().value_or(WSCodeList());
        return modes.isEmpty() ? unknownText() : WSNetwork::stringForPHYModes(modes);
    }
    case BriskenNetworkGroupType::Channel: {
        const qint64 channel = network->channel().value_or(0);
        if (channel == 0)
            return unknownText();
        // The name is also the key groupsFor groups by, so the band text keeps equal channel
        // numbers apart when their bands read differently. Bands above 2 show the bare number.
        if (network->wifiBand() <= 2)
            return QStringLiteral("%1 (%2 %3)").arg(channel).arg(network->frequencyBandString(), ghzText());
        return QString::number(channel);
    }
    case BriskenNetworkGroupType::Vendor: return vendorNameForBSSID(network->bssid()).value_or(unknownText());
    case BriskenNetworkGroupType::Security: {
        const WSCodeList modes = network->securityModes().value_or(WSCodeList());
        return modes.isEmpty() ? unknownText() : WSNetwork::stringForSecurityModes(modes);
    }
    case BriskenNetworkGroupType::Band:
        if (network->wifiBand() <= 2)
            return QStringLiteral("%1 %2").arg(network->frequencyBandString(), ghzText());
        return network->frequencyBandString();
    default: return QString();
    }
}

void BriskenNetworkGrouping::sortGroups(std::vector<BriskenNetworkGroup>& groups) const
{
    const bool ascending = ascending_;
    std::stable_sort(groups.begin(), groups.end(), [ascending](const BriskenNetworkGroup& a, const BriskenNetworkGroup& b) {
        // The ungrouped group goes last whichever way the names are sorted, so this is settled
        // before the direction is looked at.
        if (a.isUngrouped != b.isUngrouped)
            return b.isUngrouped;
        if (a.isUngrouped)
            return false;
        const int order = BriskenNetworkGrouping::naturalCompare(a.name, b.name);
        return ascending ? order < 0 : order > 0;
    });
}

std::optional<std::vector<BriskenNetworkGroup>> BriskenNetworkGrouping::groupsFor(const BriskenNetworkGroupingInput& input)
{
    if (input.networks.empty() && groupType_ != BriskenNetworkGroupType::Custom)
        return std::nullopt;
    std::vector<WSNetworkPtr> sorted = sortedNetworks(input.networks);
    std::vector<BriskenNetworkGroup> groups;

    switch (groupType_) {
    case BriskenNetworkGroupType::Ssid:
    case BriskenNetworkGroupType::Mode:
    case BriskenNetworkGroupType::Channel:
    case BriskenNetworkGroupType::Vendor:
    case BriskenNetworkGroupType::Security:
    case BriskenNetworkGroupType::Band: {
        // Maps a group name to its index in groups. An index stays valid when push_back
        // reallocates the vector, which a pointer or reference would not.
        QHash<QString, std::size_t> byName;
        for (const auto& network : sorted) {
            const QString name = groupNameForNetwork(network);
            auto found = byName.constFind(name);
            if (found == byName.constEnd()) {
                // groups.size() is read before the push_back below and so is the index the new
                // group will get; swapping the two would point one past it.
                found = byName.insert(name, groups.size());
                groups.push_back({ name, false, {} });
            }
            groups[*found].networks.push_back(network);
        }
        if (groupType_ == BriskenNetworkGroupType::Ssid) {
            // Single networks of an SSID read better together than as a column of one-line groups.
            std::vector<WSNetworkPtr> singles;
            // With SSIDs Cafe, Cafe and Home, the Cafe group stays and Home moves to the ungrouped
            // group. Removal shifts the remaining groups, so the indices in byName are no longer
            // valid from here on.
            std::erase_if(groups, [&singles](BriskenNetworkGroup& group) {
                if (group.networks.size() >= 2)
                    return false;
                singles.insert(singles.end(), group.networks.begin(), group.networks.end());
                return true;
            });
            if (!singles.empty())
                groups.push_back({ ungroupedName(), true, sortedNetworks(singles) });
        }
        break;
    }
    case BriskenNetworkGroupType::Custom: {
        std::vector<WSNetworkPtr> rest = sorted;
        QSet<QString> grouped;
        for (auto it = input.customGroups.constBegin(); it != input.customGroups.constEnd(); ++it) {
            std::vector<WSNetworkPtr> found;
            for (const QString& member : it.value()) {
                // Stored texts are brought to normalized form before they are compared with the
                // networks' BSSIDs; a text that cannot be normalized is skipped.
                const std::optional<QString> bssid = WSNetwork::normalizedBSSIDFromBSSID(member);
                if (!bssid)
                    continue;
                WSNetworkPtr match;
                // There is no early exit: when several networks share the BSSID, the last one in
                // the input is taken.
                for (const auto& network : input.networks) {
                    if (network && network->bssid() == *bssid)
                        match = network;
                }
                if (match && std::find(found.begin(), found.end(), match) == found.end()) {
                    found.push_back(match);
                    grouped.insert(match->bssid());
                }
            }
            groups.push_back({ it.key(), false, sortedNetworks(found) });
        }
        // Removal goes by BSSID, not by pointer, so every network with a grouped BSSID leaves the
        // rest. What stays keeps its sorted order and needs no new sort.
        std::erase_if(rest, [&grouped](const WSNetworkPtr& network) { return grouped.contains(network->bssid()); });
        if (!rest.empty())
            groups.push_back({ ungroupedName(), true, std::move(rest) });
        break;
    }
    case BriskenNetworkGroupType::Router:
        for (const auto& router : input.routers)
            groups.push_back({ router.first, false, sortedNetworks(router.second) });
        break;
    }
    sortGroups(groups);
    return groups;
}
