#pragma once

#include "BriskenSnapshotNetworkLists.h"
#include "WSDelauney.h"
#include "WSVector.h"

#include <QHash>
#include <QPointF>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// The mathematics of one scan path: its frame of corner points, its triangulation over working
// copies whose values are completed for every network of the path, isolines and value ranges.
// Plain functions; the snapshot decides what to cache and which lock to hold.
class BriskenSnapshotTriangulation {
public:
    // (minX, minY), (minX, maxY), (maxX, maxY), (maxX, minY) around the path with `margin` on every
    // side; the whole width x height area for an empty path. A scan point that lies on a corner
    // stands in its place; the other corners are new points without value.
    static std::vector<WSPointWithValuePtr> cornerPoints(const BriskenScanPath& path, double margin, double width,
                                                         double height);

    // A new scan result with one record per network of `networks`, in that order: the point's own
    // measurement where it heard the network (descriptive fields taken from the list), else the
    // list's record at -96 dBm without speeds. Interference is computed on the result.
    static WSMathValue completedValue(const WSMathValue& value, const BriskenNetworkList& networks);

    // The completed values of one build by the scan result each completed, and the network list
    // they were completed against. Completing depends on nothing else, so a later build whose
    // list completes alike takes them over: a new measurement then completes one value instead
    // of every point's. Scan results are not changed once they are values of points.
    struct Completions {
        BriskenNetworkList networks;
        std::unordered_map<const WSMathProtocol*, std::pair<WSMathValue, WSMathValue>> byOriginal;
    };
    using CompletionsPtr = std::shared_ptr<const Completions>;

    // Whether completing against either list gives the same value for every scan result: the same
    // BSSIDs in the same order, each with the same fields that a completed record takes from it.
    static bool completesAlike(const BriskenNetworkList& a, const BriskenNetworkList& b);

    // Working copies of the path's points (values shared), then the corners, triangulated. The
    // copies' values are completed on a work queue: with `networks` for a survey, in place
    // interference for a planning path (`networks` none). Nothing is built (nullptr) when the
    // calling thread is cancelled at any step. The corners are left as they are: the caller clears
    // the values of those that are not scan points, under the lock its readers take. For a survey,
    // completed values of `previous` are taken over where they fit, and `made` (when given)
    // receives this build's completions.
    static std::shared_ptr<WSDelauney> build(const BriskenScanPath& path,
                                             const std::vector<WSPointWithValuePtr>& corners,
                                             const std::optional<BriskenNetworkList>& networks,
                                             const CompletionsPtr& previous = nullptr,
                                             CompletionsPtr* made = nullptr);

    // The values behind the level lines of a set of triangles, read once as plain numbers: the
    // corners of the triangles that carry scan results at all three, one row per corner, and one
    // column per network (those asked for, normalised and without repeats, else every network
    // heard at a corner in order of first sighting). A network a corner did not hear reads the
    // selector's default value there.
    struct IsolineTable {
        QStringList columns;
        std::vector<QPointF> places;           // per row
        std::vector<std::array<int, 3>> rows;  // per usable triangle, its corners' rows
        std::vector<double> values;            // rows x columns
        std::vector<char> heard;               // rows x columns
        // Per usable triangle and column: the lowest and highest of the three corners' values,
        // or NaN where no corner heard the network, so that a level misses most triangles at
        // the cost of two comparisons.
        std::vector<double> lows, highs;       // triangles x columns
        size_t width() const { return size_t(columns.size()); }
    };
    // One end of a level segment in plain numbers: a crossing of the level, or a triangle corner
    // with its own value.
    struct LevelEnd {
        QPointF at;
        bool isCorner;
        double value;
    };
    struct LevelSegment {
        LevelEnd start, end;
    };
    using LevelSegments = std::vector<LevelSegment>;

    // None when the calling thread is cancelled.
    static std::optional<IsolineTable> isolineTable(const WSTriangleArray& triangles, WSValueSelector selector,
                                                    const std::optional<QStringList>& bssids);
    // The level segments of every column at `level`, in triangle order; a column whose entry in
    // `onlyColumns` (when given) is 0 gets none. None when the calling thread is cancelled.
    static std::optional<std::vector<LevelSegments>> levelSegments(const IsolineTable& table, double level,
                                                                   const std::vector<char>* onlyColumns = nullptr);
    // The same into `lines` (one entry per column), whose entries are emptied first but keep
    // their memory, so that a caller cutting many levels allocates once; only the columns
    // [fromColumn, toColumn) get segments. False when cancelled.
    static bool levelSegmentsInto(const IsolineTable& table, double level, std::vector<LevelSegments>& lines,
                                  const std::vector<char>* onlyColumns = nullptr, size_t fromColumn = 0,
                                  size_t toColumn = size_t(-1));

    // Isoline segments per BSSID at `level`; none when cancelled between triangles.
    static std::optional<WSSegmentsDictionary> isolineDictionary(const WSTriangleArray& triangles, double level,
                                                                 WSValueSelector selector,
                                                                 const std::optional<QStringList>& bssids);
    // The same from a table read before.
    static std::optional<WSSegmentsDictionary> isolineDictionary(const IsolineTable& table, double level);

    // The segments without pairs that run between the same ends in opposite directions, and
    // without segments of zero length.
    static WSVectorArray removeCounterVectors(const WSVectorArray& vectors);

    // The lowest value a range of the selector can have: 0 for speeds, rates and jitter, -96 else.
    static double floorForSelector(WSValueSelector selector);

    // Value ranges over the points' scan results (null placeholders skipped); BSSIDs are
    // normalised; none when the calling thread is cancelled.
    static std::optional<QHash<QString, double>> minValues(const std::vector<WSPointPtr>& points,
                                                           const QStringList& bssids, WSValueSelector selector);
    static std::optional<double> maxValue(const std::vector<WSPointPtr>& points, const QStringList& bssids,
                                          WSValueSelector selector);
    static std::optional<double> maxOfMinValues(const std::vector<WSPointPtr>& points, const QStringList& bssids,
                                                WSValueSelector selector);
    static std::optional<double> minHeatmapValue(const std::vector<WSPointPtr>& points, const QStringList& bssids,
                                                 WSValueSelector selector);

    static QStringList normalizedBSSIDs(const QStringList& bssids);
};
