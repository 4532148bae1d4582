#include "ORHeatMapSurveyBuild.h"

#include "BriskenSnapshotTriangulation.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenVisualization.h"
#include "BriskenWorkQueue.h"
#include "ORHeatMapPlainOutlines.h"
#include "WSNetwork.h"
#include "WSPoint.h"

#include <QByteArray>
#include <QTransform>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

// The state one survey build shares between its steps.
struct SurveyRun {
    BriskenSurveyZoneSnapshot& snapshot;
    const ORHeatMapSurveyParameters& parameters;
    const std::atomic<bool>& cancelled;
    const ORHeatMapSurveyBuild::Progress& progress;
    quint64 pathCount = 0;
    WSValueSelector selector = WSValueSelector::rssi;
    // Level outlines from one plain table per path rather than one snapshot query per level.
    bool plainLevels = true;

    bool isCancelled() const { return cancelled.load() || briskenCurrentWorkIsCancelled(); }
    void report(double pathsDone) const
    {
        if (progress)
            progress(pathsDone / double(pathCount) * 100.0 * 99.0 / 100.0 + 1.0);
    }
    QPainterPath area(quint64 path) const
    {
        // The snapshot caches the area; QPainterPath copies on write, so each entry is a copy.
        return snapshot.surveyedAreaForPathWithNum(path, true).value_or(QPainterPath());
    }
};

using PathDictionary = ORHeatMapPathDictionary;

// What the level outlines of one path are made from: the path's values read once, the frame
// their open outlines close on, and the networks in the order their outlines are listed.
struct PlainLevelSource {
    std::optional<BriskenSnapshotTriangulation::IsolineTable> table;
    std::optional<BriskenSurveyZoneSnapshot::OutlineFrame> frame;
    std::vector<size_t> columnsByName;

    PlainLevelSource(BriskenSurveyZoneSnapshot& snapshot, WSValueSelector selector, const QStringList& bssids,
                     quint64 path)
        : table(snapshot.isolineTableForValues(selector, bssids, path))
        , frame(snapshot.outlineFrameForPathNum(path))
    {
        if (!table)
            return;
        for (size_t column = 0; column < table->width(); ++column)
            columnsByName.push_back(column);
        std::sort(columnsByName.begin(), columnsByName.end(),
                  [&](size_t a, size_t b) { return table->columns[int(a)] < table->columns[int(b)]; });
    }

    // Which columns belong to the given networks.
    std::vector<char> columnsOf(const QStringList& bssids) const
    {
        std::vector<char> mask(table ? table->width() : 0, 0);
        const QStringList wanted = BriskenSnapshotTriangulation::normalizedBSSIDs(bssids);
        for (size_t column = 0; column < mask.size(); ++column)
            mask[column] = wanted.contains(table->columns[int(column)]) ? 1 : 0;
        return mask;
    }

    // One outline per network of `mask` that has a line at the level, by BSSID; none when the
    // values could not be read or the build is cancelled.
    std::optional<std::vector<QPainterPath>> outlines(double level, const std::vector<char>& mask) const
    {
        if (!table)
            return std::nullopt;
        const auto lines = BriskenSnapshotTriangulation::levelSegments(*table, level, &mask);
        if (!lines)
            return std::nullopt;
        std::vector<QPainterPath> result;
        for (size_t column : columnsByName) {
            if (briskenCurrentWorkIsCancelled())
                return std::nullopt;
            if (!mask[column] || (*lines)[column].empty() || !frame)
                continue;
            if (auto outline = ORHeatMapPlainOutlines::outline((*lines)[column], *frame))
                result.push_back(std::move(*outline));
        }
        return result;
    }
};

std::optional<PathDictionary> gradientPath(const SurveyRun& run, quint64 path)
{
    const auto& p = run.parameters;
    const double minV = p.minValue;
    const double maxV = p.maxValue;
    const bool secondary = p.kind == ORVisualizationTypeSecondarySignalLevel;
    const QPainterPath area = run.area(path);
    PathDictionary dictionary;
    std::mutex dictionaryLock;

    // The value ranges and the level lines' value table each read the snapshot on their own, so
    // they are read side by side; each helper sees the build's cancellation as this thread does.
    const auto aside = [&run](auto work) {
        return std::async(std::launch::async, [&run, work] {
            BriskenCancellationScope scope(run.cancelled);
            return work();
        });
    };
    auto dataMaxRead =
        aside([&] { return run.snapshot.maxValueForNetworksWithBSSIDs(p.bssids, run.selector, path); });
    std::future<std::optional<PlainLevelSource>> plainRead;
    if (run.plainLevels) {
        plainRead = aside([&] {
            return std::optional<PlainLevelSource>(std::in_place, run.snapshot, run.selector, p.bssids, path);
        });
    }
    std::optional<QHash<QString, double>> minima;
    double floor = minV;
    if (secondary) {
        minima = run.snapshot.minValuesForNetworksWithBSSIDs(p.bssids, run.selector, path);
    } else {
        floor = run.snapshot.maxOfMinValuesForNetworksWithBSSIDs(p.bssids, run.selector, path).value_or(minV);
    }
    const double dataMax = dataMaxRead.get().value_or(maxV);
    const double top = std::min(dataMax, maxV);
    if (floor >= top)
        dictionary[top] = { area };
    const double low = std::max(floor, minV);
    if (top < low) {
        run.report(double(path + 1));
        return dictionary;
    }
    dictionary[low] = { area };

    const double step = (maxV - minV) / double(p.numSteps);
    const auto levels = ORHeatMapSurveyBuild::levelValues(low, top, step, size_t(p.numSteps) + 1);
    std::optional<PlainLevelSource> plain;
    std::vector<char> allColumns;
    if (plainRead.valid()) {
        plain = plainRead.get();
        allColumns = plain->columnsOf(p.bssids);
    }
    const auto levelOutlines = [&](double level, const QStringList& bssids) {
        if (!plain)
            return run.snapshot.bezierPathsArrayForValue(level, run.selector, bssids, path);
        return plain->outlines(level, secondary ? plain->columnsOf(bssids) : allColumns);
    };
    std::atomic<int> outstanding { 0 };
    BriskenWorkQueue queue;
    for (double level : levels) {
        if (run.isCancelled()) {
            queue.cancelAllOperations();
            return std::nullopt;
        }
        outstanding.fetch_add(1);
        queue.addOperation([&, level] {
            if (BriskenWorkQueue::currentQueue() && BriskenWorkQueue::currentQueue()->isCancelled())
                return;
            ORHeatMapOutlines list;
            bool keep = true;
            if (secondary && minima) {
                for (auto it = minima->cbegin(); it != minima->cend(); ++it) {
                    if (it.value() >= level) {
                        list.append(area);
                        break;
                    }
                }
            }
            if (floor >= level) {
                std::lock_guard<std::mutex> lock(dictionaryLock);
                dictionary[level] = secondary ? list : ORHeatMapOutlines { area };
            } else {
                std::optional<std::vector<QPainterPath>> outlines;
                if (secondary) {
                    QStringList below;
                    if (minima) {
                        for (auto it = minima->cbegin(); it != minima->cend(); ++it) {
                            if (it.value() <= level)
                                below.append(it.key());
                        }
                    }
                    outlines = levelOutlines(level, below);
                    keep = outlines.has_value();
                } else {
                    outlines = levelOutlines(level, p.bssids);
                }
                if (outlines)
                    list.append(QList<QPainterPath>(outlines->begin(), outlines->end()));
                if (keep && !list.isEmpty()) {
                    std::lock_guard<std::mutex> lock(dictionaryLock);
                    dictionary[level] = list;
                }
            }
            outstanding.fetch_sub(1);
        });
    }

    const double queued = double(levels.size());
    double lastSent = 0;
    while (queue.operationCount() > 0) {
        if (run.isCancelled()) {
            queue.cancelAllOperations();
            return std::nullopt;
        }
        if (queued > 0) {
            const double value = (double(path) + (queued - outstanding.load()) / queued) / double(run.pathCount) * 99.0 + 1.0;
            if (value > lastSent + 1.0) {
                lastSent = value;
                if (run.progress)
                    run.progress(value);
            }
        }
        // Shorter than the described 50 ms: a finished path should not wait for the next look.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (run.isCancelled())
        return std::nullopt;
    run.report(double(path + 1));
    std::lock_guard<std::mutex> lock(dictionaryLock);
    return dictionary;
}

// The outline of one network at the coverage threshold, or a copy of the area when it covers the
// whole path (no isoline, but the path's strongest reading is above the threshold); none else.
std::optional<QPainterPath> coverageEntry(const SurveyRun& run, quint64 path, const QString& bssid,
                                          const std::optional<WSSegmentsDictionary>& segments,
                                          const WSNetworkPtr& network, double threshold, const QPainterPath& area)
{
    if (segments) {
        const auto found = segments->constFind(bssid);
        if (found != segments->constEnd() && !found->empty()) {
            if (auto outline = run.snapshot.bezierPathsFromVectors(*found, false, path))
                return outline;
        }
    }
    if (network && network->rssi().value_or(WSNetwork::kSignalFloor) > threshold)
        return area;
    return std::nullopt;
}

std::optional<PathDictionary> apsCountPath(const SurveyRun& run, quint64 path)
{
    const double threshold = run.parameters.minRSSIAPsCountCovarage;
    const QPainterPath area = run.area(path);
    const auto segments = run.snapshot.calcIsolineDictionaryForValue(threshold, WSValueSelector::rssi, std::nullopt, path);
    const auto networks = run.snapshot.allNetsListForPathWithNum(path);
    run.report(double(path));
    ORHeatMapOutlines list;
    PathDictionary dictionary;
    for (const QString& bssid : run.parameters.bssids) {
        if (run.isCancelled())
            return std::nullopt;
        const auto network = BriskenSurveyZoneSnapshot::networkWithBSSIDFormNetworksArray(bssid, networks);
        if (auto entry = coverageEntry(run, path, bssid, segments, network, threshold, area)) {
            list.append(*entry);
            // The same entry under the network's own key, so that drawing can count a network
            // once where the paths of a merged snapshot overlap.
            auto& own = dictionary[ORHeatMapSurveyBuild::apsCountKeyForBSSID(bssid)];
            if (own.isEmpty())
                own.append(*entry);
        }
    }
    run.report(double(path + 1));
    dictionary[BriskenApsCountKey] = list;
    return dictionary;
}

// Band (6) and PHY-mode (7) coverage: one entry per covering network under each of its keys.
std::optional<PathDictionary> coveragePath(const SurveyRun& run, quint64 path)
{
    const bool phy = run.parameters.kind == ORVisualizationTypePHYModeCoverage;
    const double threshold = phy ? run.parameters.minRSSIModePHYCovarage : run.parameters.minRSSIFreqBandCoverage;
    const QPainterPath area = run.area(path);
    const auto segments = run.snapshot.calcIsolineDictionaryForValue(threshold, WSValueSelector::rssi, std::nullopt, path);
    const auto networks = run.snapshot.allNetsListForPathWithNum(path);
    PathDictionary dictionary;
    run.report(double(path) + 0.5);
    for (const QString& bssid : run.parameters.bssids) {
        if (run.isCancelled())
            return std::nullopt;
        const auto network = BriskenSurveyZoneSnapshot::networkWithBSSIDFormNetworksArray(bssid, networks);
        if (!network)
            continue;
        std::vector<ORHeatMapKey> keys;
        if (phy) {
            for (qint64 mode : network->phyModes().value_or(WSCodeList()))
                keys.emplace_back(double(mode));
        } else {
            const QString band = network->frequencyBandString();
            if (band.isEmpty()) {
                std::fprintf(stderr, "%s freq %s\n", network->description().toUtf8().constData(), "");
                continue;
            }
            keys.emplace_back(band);
        }
        if (keys.empty())
            continue;
        const auto entry = coverageEntry(run, path, bssid, segments, network, threshold, area);
        if (!entry)
            continue;
        for (const auto& key : keys)
            dictionary[key].append(*entry);
    }
    run.report(double(path + 1));
    return dictionary;
}

std::optional<PathDictionary> troublePath(const SurveyRun& run, quint64 path)
{
    const auto& p = run.parameters;
    const bool secondary = p.kind == ORVisualizationTypeTroubleSecondarySignalLevel;
    const QPainterPath area = run.area(path);
    std::optional<QHash<QString, double>> minima;
    double floor = WSNetwork::kSignalFloor;
    if (secondary) {
        minima = run.snapshot.minValuesForNetworksWithBSSIDs(p.bssids, run.selector, path);
    } else {
        floor = run.snapshot.maxOfMinValuesForNetworksWithBSSIDs(p.bssids, run.selector, path)
                    .value_or(-std::numeric_limits<double>::infinity());
    }
    PathDictionary dictionary;
    const std::pair<double, const QString*> thresholds[] = { { p.troubleCriticalValue, &BriskenTroubleCriticalKey },
                                                             { p.troubleAcceptableValue, &BriskenTroubleAcceptableKey } };
    for (const auto& [threshold, key] : thresholds) {
        std::optional<ORHeatMapOutlines> list;
        if (secondary) {
            list.emplace();
            if (minima) {
                for (const QString& bssid : BriskenSnapshotTriangulation::normalizedBSSIDs(p.bssids)) {
                    const auto found = minima->constFind(bssid);
                    if (found != minima->constEnd() && *found >= threshold)
                        list->append(area);
                }
            }
            if (auto outlines = run.snapshot.bezierPathsArrayForValue(threshold, run.selector, p.bssids, path))
                list->append(QList<QPainterPath>(outlines->begin(), outlines->end()));
        } else if (floor >= threshold) {
            list = ORHeatMapOutlines { area };
        } else if (auto outlines = run.snapshot.bezierPathsArrayForValue(threshold, run.selector, p.bssids, path)) {
            list = ORHeatMapOutlines(outlines->begin(), outlines->end());
        }
        if (list)
            dictionary[*key] = *list;
        if (key == &BriskenTroubleCriticalKey)
            run.report(double(path) + 0.5);
    }
    run.report(double(path + 1));
    return dictionary;
}

} // namespace

QString ORHeatMapSurveyBuild::apsCountKeyForBSSID(const QString& bssid)
{
    return BriskenApsCountKey + QLatin1Char('|') + bssid;
}

bool ORHeatMapSurveyBuild::isGradientKind(quint64 kind)
{
    return kind <= 3 || kind == 5 || (kind >= 8 && kind <= 15);
}

bool ORHeatMapSurveyBuild::hasUsableLevelRange(double minValue, double maxValue, quint64 numSteps)
{
    return std::isfinite(minValue) && std::isfinite(maxValue) && maxValue > minValue && numSteps >= 1 &&
           std::isfinite((maxValue - minValue) / double(numSteps)) && (maxValue - minValue) / double(numSteps) > 0;
}

std::vector<double> ORHeatMapSurveyBuild::levelValues(double low, double top, double step, size_t maxCount)
{
    std::vector<double> levels;
    if (!std::isfinite(low) || !std::isfinite(top) || top < low || maxCount == 0)
        return levels;
    if (!std::isfinite(step) || step <= 0) {
        levels.push_back(low);
        return levels;
    }
    const double tolerance = step * 1e-9;
    for (size_t k = 0; k < maxCount; ++k) {
        const double level = low + double(k) * step;
        if (level > top + tolerance)
            break;
        levels.push_back(level);
    }
    return levels;
}

std::optional<ORHeatMapResult> ORHeatMapSurveyBuild::build(BriskenSurveyZoneSnapshot& snapshot,
                                                           const ORHeatMapSurveyParameters& parameters,
                                                           const std::atomic<bool>& cancelled,
                                                           const Progress& progress)
{
    return buildWith(snapshot, parameters, cancelled, progress, true);
}

std::optional<ORHeatMapResult> ORHeatMapSurveyBuild::buildWithLevelQueries(BriskenSurveyZoneSnapshot& snapshot,
                                                                           const ORHeatMapSurveyParameters& parameters,
                                                                           const std::atomic<bool>& cancelled,
                                                                           const Progress& progress)
{
    return buildWith(snapshot, parameters, cancelled, progress, false);
}

std::optional<ORHeatMapResult> ORHeatMapSurveyBuild::buildWith(BriskenSurveyZoneSnapshot& snapshot,
                                                               const ORHeatMapSurveyParameters& parameters,
                                                               const std::atomic<bool>& cancelled,
                                                               const Progress& progress, bool plainLevels)
{
    // The snapshot's own queries look at the calling thread's request.
    BriskenCancellationScope scope(cancelled);
    SurveyRun run { snapshot, parameters, cancelled, progress };
    run.plainLevels = plainLevels;
    run.selector = ORBriskenHeatMapMaker::selectorForVisaualizationType(parameters.kind);
    run.pathCount = snapshot.pathsCount();
    snapshot.calculateCornerValue();

    ORHeatMapResult result;
    const quint64 kind = parameters.kind;
    const bool gradient = isGradientKind(kind);
    // Without a usable range the level loop has nothing sound to do: every path gets an empty
    // dictionary at once and nothing is drawn.
    if (gradient && !hasUsableLevelRange(parameters.minValue, parameters.maxValue, parameters.numSteps)) {
        if (run.isCancelled())
            return std::nullopt;
        result.resize(run.pathCount);
        if (progress)
            progress(100.0);
        return result;
    }
    for (quint64 path = 0; path < run.pathCount; ++path) {
        if (run.isCancelled())
            return std::nullopt;
        std::optional<PathDictionary> dictionary;
        if (gradient)
            dictionary = gradientPath(run, path);
        else if (kind == ORVisualizationTypeAPsCount)
            dictionary = apsCountPath(run, path);
        else if (kind == ORVisualizationTypeBandCoverage || kind == ORVisualizationTypePHYModeCoverage)
            dictionary = coveragePath(run, path);
        else
            dictionary = troublePath(run, path);
        if (!dictionary)
            return std::nullopt;
        result.push_back(std::move(*dictionary));
    }
    if (run.isCancelled())
        return std::nullopt;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Level outlines from plain segments

// The outline functions of ORHeatMapPlainOutlines live beside the build, their user.
namespace {

// Points closer than this on both axes are one point, as for point objects.
constexpr double kPlainOutlineTolerance = 1e-7;

bool plainOutlineSamePlace(const QPointF& a, const QPointF& b)
{
    return std::fabs(b.x() - a.x()) < kPlainOutlineTolerance && std::fabs(b.y() - a.y()) < kPlainOutlineTolerance;
}

bool plainOutlineFinite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Both ends of a piece on a 1e-6 grid: the two copies of a shared triangle edge differ by
// rounding at most, so an exact look-up finds the counterpart, which the tolerance then confirms.
using PlainOutlineEndsKey = std::array<qint64, 4>;

PlainOutlineEndsKey plainOutlineEndsKey(const QPointF& a, const QPointF& b)
{
    return {std::llround(a.x() * 1e6), std::llround(a.y() * 1e6), std::llround(b.x() * 1e6),
            std::llround(b.y() * 1e6)};
}

size_t plainOutlineMix(size_t h, qint64 part)
{
    h ^= size_t(part) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdULL;
}

// Piece numbers by a key, in flat arrays: an open-addressing table of keys, each with a list of
// its pieces threaded through one array. A level line of one network has hundreds of pieces and
// a build asks for thousands of lines, so no small allocations per key.
template <class Key>
class PlainOutlineIndex {
public:
    explicit PlainOutlineIndex(size_t count)
        : next_(count, -1)
    {
        size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        slots_.assign(size, Slot{Key{}, -1, -1});
    }

    // Pieces must be added in ascending order of their numbers; each key lists its pieces in
    // that order.
    void add(const Key& key, int index)
    {
        Slot& slot = slots_[slotOf(key)];
        if (slot.head < 0) {
            slot.key = key;
            slot.head = index;
        } else {
            next_[size_t(slot.tail)] = index;
        }
        slot.tail = index;
    }

    // The first piece of the key, or -1; then follow `next`.
    int first(const Key& key) const { return slots_[slotOf(key)].head; }
    int next(int index) const { return next_[size_t(index)]; }

private:
    struct Slot {
        Key key;
        int head, tail;
    };

    size_t slotOf(const Key& key) const
    {
        size_t h = 0;
        for (qint64 part : key)
            h = plainOutlineMix(h, part);
        const size_t mask = slots_.size() - 1;
        size_t slot = (h ^ (h >> 29)) & mask;
        while (slots_[slot].head >= 0 && !sameKey(slots_[slot].key, key))
            slot = (slot + 1) & mask;
        return slot;
    }
    static bool sameKey(const Key& a, const Key& b)
    {
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    std::vector<Slot> slots_;
    std::vector<int> next_;
};

// Piece numbers by the grid cell of one of their ends. Cells are much wider than the tolerance:
// a point at p's place lies in p's own cell unless p is within the tolerance of a cell's edge,
// and only then are the neighbours looked at.
class PlainOutlineCells {
public:
    template <class EndOf>
    PlainOutlineCells(int count, EndOf&& endOf)
        : index_(size_t(count))
    {
        for (int i = 0; i < count; ++i)
            index_.add(cellOf(endOf(i)), i);
    }

    // Every piece not yet used whose end (`endOf`) lies at p's place, passed to `visit` in no
    // particular order.
    template <class EndOf, class Visit>
    void forEachAt(const QPointF& p, const std::vector<char>& used, EndOf&& endOf, Visit&& visit) const
    {
        const Cell centre = cellOf(p);
        const int spanX[2] = {edgeNear(p.x(), centre[0], -1) ? -1 : 0, edgeNear(p.x(), centre[0], 1) ? 1 : 0};
        const int spanY[2] = {edgeNear(p.y(), centre[1], -1) ? -1 : 0, edgeNear(p.y(), centre[1], 1) ? 1 : 0};
        for (int dx = spanX[0]; dx <= spanX[1]; ++dx) {
            for (int dy = spanY[0]; dy <= spanY[1]; ++dy) {
                for (int i = index_.first(Cell{centre[0] + dx, centre[1] + dy}); i >= 0; i = index_.next(i)) {
                    if (!used[size_t(i)] && plainOutlineSamePlace(endOf(i), p))
                        visit(i);
                }
            }
        }
    }
    // The lowest such piece number, or -1.
    template <class EndOf>
    int firstAt(const QPointF& p, const std::vector<char>& used, EndOf&& endOf) const
    {
        int first = -1;
        forEachAt(p, used, endOf, [&](int index) {
            if (first < 0 || index < first)
                first = index;
        });
        return first;
    }

private:
    static constexpr double kCell = 1.0 / 8192.0;
    using Cell = std::array<qint64, 2>;

    static Cell cellOf(const QPointF& p)
    {
        return Cell{qint64(std::floor(p.x() / kCell)), qint64(std::floor(p.y() / kCell))};
    }
    // Whether a point within the tolerance of v could lie in the neighbouring cell on that side.
    static bool edgeNear(double v, qint64 cell, int side)
    {
        const double neighbour = v + double(side) * kPlainOutlineTolerance * 2;
        return qint64(std::floor(neighbour / kCell)) != cell;
    }

    PlainOutlineIndex<Cell> index_;
};

} // namespace

std::vector<ORHeatMapPlainOutlines::Piece> ORHeatMapPlainOutlines::withoutCounterPieces(const Segments& segments)
{
    const size_t count = segments.size();
    std::vector<char> removed(count, 0);
    PlainOutlineIndex<PlainOutlineEndsKey> byEnds(count);
    for (size_t i = 0; i < count; ++i)
        byEnds.add(plainOutlineEndsKey(segments[i].start.at, segments[i].end.at), int(i));
    for (size_t i = 0; i < count; ++i) {
        if (removed[i])
            continue;
        const QPointF& org = segments[i].start.at;
        const QPointF& dest = segments[i].end.at;
        if (plainOutlineSamePlace(org, dest)) {
            removed[i] = 1;
            continue;
        }
        bool paired = false;
        for (int found = byEnds.first(plainOutlineEndsKey(dest, org)); found >= 0; found = byEnds.next(found)) {
            const size_t j = size_t(found);
            if (j >= i && !removed[j] && plainOutlineSamePlace(segments[j].start.at, dest) &&
                plainOutlineSamePlace(segments[j].end.at, org)) {
                removed[j] = 1;
                paired = true;
            }
        }
        if (paired)
            removed[i] = 1;
    }
    std::vector<Piece> result;
    result.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (!removed[i])
            result.emplace_back(segments[i].start.at, segments[i].end.at);
    }
    return result;
}

std::vector<WSPathPtr> ORHeatMapPlainOutlines::chains(const std::vector<Piece>& allPieces)
{
    const auto finite = [](const Piece& piece) {
        return plainOutlineFinite(piece.first) && plainOutlineFinite(piece.second);
    };
    // Level lines are finite as a rule: copy only to drop the exceptions.
    std::vector<Piece> finitePieces;
    const bool allFinite = std::all_of(allPieces.begin(), allPieces.end(), finite);
    if (!allFinite)
        std::copy_if(allPieces.begin(), allPieces.end(), std::back_inserter(finitePieces), finite);
    const std::vector<Piece>& pieces = allFinite ? allPieces : finitePieces;
    if (pieces.empty())
        return {};

    // A chain grows at every step by the lowest-numbered piece left that starts at its tail or
    // ends at its head; a piece taken takes every equal piece (same start, same end) with it.
    const int count = int(pieces.size());
    std::vector<char> used(size_t(count), 0);
    const auto orgOf = [&](int i) -> const QPointF& { return pieces[size_t(i)].first; };
    const auto destOf = [&](int i) -> const QPointF& { return pieces[size_t(i)].second; };
    const PlainOutlineCells byOrg(count, orgOf);
    const PlainOutlineCells byDest(count, destOf);
    const auto take = [&](int i) {
        const Piece piece = pieces[size_t(i)];
        byOrg.forEachAt(piece.first, used, orgOf, [&](int j) {
            if (plainOutlineSamePlace(pieces[size_t(j)].second, piece.second))
                used[size_t(j)] = 1;
        });
        used[size_t(i)] = 1;
    };

    std::vector<WSPathPtr> paths;
    int next = 0;
    while (true) {
        while (next < count && used[size_t(next)])
            ++next;
        if (next >= count)
            break;
        const Piece first = pieces[size_t(next)];
        take(next);
        // The chain is `before` read backwards, then `after`.
        std::vector<QPointF> before{first.first};
        std::vector<QPointF> after{first.second};
        bool closed = false;
        // The pieces at either end only ever get fewer, so the lowest one found at an end stays
        // the lowest while it is unused and that end has not moved; only then is it looked up.
        int fromTail = -2;
        int toHead = -2;
        while (true) {
            const QPointF tail = after.back();
            const QPointF head = before.back();
            if (fromTail == -2 || (fromTail >= 0 && used[size_t(fromTail)]))
                fromTail = byOrg.firstAt(tail, used, orgOf);
            if (toHead == -2 || (toHead >= 0 && used[size_t(toHead)]))
                toHead = byDest.firstAt(head, used, destOf);
            int g = fromTail;
            if (toHead >= 0 && (g < 0 || toHead < g))
                g = toHead;
            if (g < 0)
                break;
            const Piece piece = pieces[size_t(g)];
            const bool startsAtTail = plainOutlineSamePlace(piece.first, tail);
            if (startsAtTail && plainOutlineSamePlace(piece.second, head)) {
                take(g);
                closed = true;
                break;
            }
            if (startsAtTail) {
                after.push_back(piece.second);
                fromTail = -2;
            } else {
                before.push_back(piece.first);
                toHead = -2;
            }
            take(g);
        }
        std::vector<WSPointPtr> points;
        points.reserve(before.size() + after.size());
        for (auto at = before.rbegin(); at != before.rend(); ++at)
            points.push_back(WSPoint::pointWithXY(at->x(), at->y()));
        for (const QPointF& at : after)
            points.push_back(WSPoint::pointWithXY(at.x(), at.y()));
        auto path = WSPath::pathWithPoints(points);
        if (closed)
            path->closePath();
        paths.push_back(std::move(path));
    }
    return paths;
}

std::optional<QPainterPath> ORHeatMapPlainOutlines::outline(const Segments& segments,
                                                            const BriskenSurveyZoneSnapshot::OutlineFrame& frame)
{
    const auto paths = chains(withoutCounterPieces(segments));
    if (paths.empty())
        return std::nullopt;
    auto path = WSPath::bezierPathFromPaths(paths, frame.bounds, false);
    if (!path)
        return std::nullopt;
    return QTransform::fromScale(frame.viewFactor, frame.viewFactor).map(*path);
}
