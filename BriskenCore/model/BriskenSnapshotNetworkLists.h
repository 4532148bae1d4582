#pragma once

#include "BriskenSnapshotUndo.h"
#include "WSNetwork.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

using BriskenNetworkList = std::vector<WSNetworkPtr>;

// The network lists of a snapshot and the access-point estimates built on them. Plain functions
// over scan paths; the snapshot caches what they answer.
class BriskenSnapshotNetworkLists {
public:
    // The merged record of every network heard on the path, sorted by SSID without regard to
    // case. Each record is a new copy: descriptive fields from the last point that heard it,
    // the strongest measured values, successCount = points that heard it, totalCount = points
    // of the path. None for an empty path or one whose first point holds no scan result.
    static std::optional<BriskenNetworkList> mergedNetworksForPath(const BriskenScanPath& path);

    // A merged list with what it takes to extend it by a point appended to its path without
    // reading the path again: the values merged, the records in order of first sighting from the
    // path's end (the order ties of the sort keep) and the sighting each record was copied from.
    struct PathMerge {
        std::vector<WSMathValue> values;
        BriskenNetworkList firstSeen;
        BriskenNetworkList bases;
        BriskenNetworkList sorted;
    };
    using PathMergePtr = std::shared_ptr<const PathMerge>;
    // The merge of mergedNetworksForPath, whose list is `sorted`.
    static std::shared_ptr<PathMerge> mergePath(const BriskenScanPath& path);
    // The same merge as mergePath(path) for a path that is `previous`'s path with points appended,
    // reading only the new points; mergePath(path) for any other path. A path is recognised by
    // its points' value objects, which are not changed once stored.
    static std::shared_ptr<PathMerge> mergeExtendedPath(const PathMergePtr& previous, const BriskenScanPath& path);

    // Merges per-path lists in path order; a record keeps its first appearance's place and
    // descriptive fields, successCount = paths that heard it.
    static BriskenNetworkList mergedNetworksForPaths(const std::vector<BriskenNetworkList>& pathLists);

    // The first record whose BSSID equals the normal form of `bssid`.
    static WSNetworkPtr networkWithBSSID(const QString& bssid, const std::optional<BriskenNetworkList>& networks);

    // Indexes of the points where the network is strongest, in path order; none for an empty path.
    static std::optional<std::vector<int>> maxValuePointIndexes(const QString& bssid, const BriskenScanPath& path);

    // The length-weighted centre of the strongest points, valued with the strongest signal; none
    // when the network is not heard on the path.
    static WSPointWithValuePtr estimatedPosition(const QString& bssid, const BriskenScanPath& path);
};
