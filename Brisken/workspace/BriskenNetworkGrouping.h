#pragma once

#include "catalogues/ORCatalogueVendorNames.h"
#include "scanning/WSNetwork.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class BriskenSurveyZoneSnapshot;
class DeviceMacToVendorsTranslator;

// How the networks sidebar groups its networks. The numbers are the tags of the "Group by" menu.
enum class BriskenNetworkGroupType : int {
    Router = 0, // planning projects only: the planned access point's name
    Ssid = 1,
    Mode = 2,
    Channel = 3,
    Vendor = 4,
    Security = 5,
    Band = 6,
    Custom = 7,
};

// Sort keys of the networks sidebar, the tags of its sort menu (10 has no menu item).
enum class BriskenNetworkSortKey : int {
    Ssid = 0,
    Bssid = 1,
    Snr = 2,
    Vendor = 3,
    Band = 4,
    Channel = 5,
    ChannelWidth = 6,
    Mode = 7,
    Signal = 8,
    Noise = 9,
    None = 10,
    Security = 11,
};

// One group of a zone. The ungrouped group is told by its flag, never by its name, so an SSID or a
// custom group that happens to read "UNGROUPED" stays a group of its own.
struct BriskenNetworkGroup {
    QString name;
    bool isUngrouped = false;
    std::vector<WSNetworkPtr> networks;
};

// What one snapshot offers for grouping, taken out of the snapshot so that grouping stays plain.
struct BriskenNetworkGroupingInput {
    std::vector<WSNetworkPtr> networks;
    // Custom group name -> BSSID texts as the user stored them.
    QMap<QString, QStringList> customGroups;
    // Planned access points: name -> the networks that stand for them, in name order.
    QList<QPair<QString, std::vector<WSNetworkPtr>>> routers;

    static BriskenNetworkGroupingInput fromSnapshot(BriskenSurveyZoneSnapshot& snapshot);
};

// Groups and sorts the networks of a snapshot. Vendor names are looked up once per BSSID and kept,
// because the lookup walks the vendor table and sorting would ask for it n log n times.
class BriskenNetworkGrouping {
public:
    using VendorLookup = std::function<std::optional<QString>(const QString& bssid)>;

    static QString ungroupedName();
    // -1, 0 or 1: names compared as people read them, numbers by value and letters ignoring case.
    static int naturalCompare(const QString& a, const QString& b);

    void setGroupType(BriskenNetworkGroupType type) { groupType_ = type; }
    BriskenNetworkGroupType groupType() const { return groupType_; }
    void setSortKey(BriskenNetworkSortKey key) { sortKey_ = key; }
    BriskenNetworkSortKey sortKey() const { return sortKey_; }
    void setAscending(bool ascending) { ascending_ = ascending; }
    bool isAscending() const { return ascending_; }
    void setVendorLookup(VendorLookup lookup);
    // The workspace's vendor names: a planning project's catalogue first (planned radios carry its
    // prefixes), then the OUI table.
    static VendorLookup vendorLookupFor(const QList<ORCatalogueVendorNames::Vendor>& catalogue,
                                        const std::weak_ptr<DeviceMacToVendorsTranslator>& table);

    // The vendor's short name for a BSSID, cached.
    std::optional<QString> vendorNameForBSSID(const QString& bssid);

    // The networks in the chosen key and direction (descending: the larger key first; ties by SSID
    // from Z to A, then the larger BSSID first; ascending is the exact reverse).
    std::vector<WSNetworkPtr> sortedNetworks(const std::vector<WSNetworkPtr>& networks);

    // The groups of one snapshot, in display order (by name in the sort direction, the ungrouped
    // group last). None when the snapshot has no networks, except with custom groups, which are
    // listed even when empty.
    std::optional<std::vector<BriskenNetworkGroup>> groupsFor(const BriskenNetworkGroupingInput& input);

    // The group a network falls into for grouping types 1 to 6.
    QString groupNameForNetwork(const WSNetworkPtr& network);

private:
    struct SortKey;
    SortKey keyFor(const WSNetworkPtr& network);
    static int compareDescending(const SortKey& a, const SortKey& b, BriskenNetworkSortKey key);
    void sortGroups(std::vector<BriskenNetworkGroup>& groups) const;

    BriskenNetworkGroupType groupType_ = BriskenNetworkGroupType::Ssid;
    BriskenNetworkSortKey sortKey_ = BriskenNetworkSortKey::Ssid;
    bool ascending_ = false;
    VendorLookup vendorLookup_;
    QHash<QString, std::optional<QString>> vendorCache_;
};
