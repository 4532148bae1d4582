#include "ORHeatMapSurveyBuild.h"

#include "BriskenSnapshotTriangulation.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenVisualization.h"
#include "BriskenWorkQueue.h"
#include "ORHeatMapPlainOutlines.h"
#include "WSNetwork.h"
#include "WSPath.h"
#include "WSPoint.h"
#include "WSVector.h"

#include <QByteArray>
#include <QTransform>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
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
    std::shared_ptr<const BriskenSnapshotTriangulation::IsolineTable> table;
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

    // Each worker keeps its segment lists and outline memory from level to level.
    struct Scratch {
        std::vector<BriskenSnapshotTriangulation::LevelSegments> lines;
        ORHeatMapPlainOutlines::Workspace workspace;
    };
    static Scratch& threadScratch()
    {
        thread_local Scratch scratch;
        return scratch;
    }

    // The outlines at the level of the networks of `mask` among the table's columns [from, to),
    // into `byColumn`; false when the values could not be read or the build is cancelled.
    bool outlinesOfColumns(double level, const std::vector<char>& mask, size_t from, size_t to,
                           std::vector<std::optional<QPainterPath>>& byColumn) const
    {
        if (!table)
            return false;
        Scratch& scratch = threadScratch();
        if (!BriskenSnapshotTriangulation::levelSegmentsInto(*table, level, scratch.lines, &mask, from, to))
            return false;
        for (size_t column = from; column < to; ++column) {
            if (briskenCurrentWorkIsCancelled())
                return false;
            if (!mask[column] || scratch.lines[column].empty() || !frame)
                continue;
            byColumn[column] = ORHeatMapPlainOutlines::outline(scratch.lines[column], *frame, scratch.workspace);
        }
        return true;
    }

    // One outline per network of `mask` that has a line at the level, by BSSID; none when the
    // values could not be read or the build is cancelled.
    std::optional<std::vector<QPainterPath>> outlines(double level, const std::vector<char>& mask) const
    {
        std::vector<std::optional<QPainterPath>> byColumn(table ? table->width() : 0);
        if (!outlinesOfColumns(level, mask, 0, byColumn.size(), byColumn))
            return std::nullopt;
        return inNameOrder(byColumn);
    }

    std::vector<QPainterPath> inNameOrder(std::vector<std::optional<QPainterPath>>& byColumn) const
    {
        std::vector<QPainterPath> result;
        for (size_t column : columnsByName) {
            if (byColumn[column])
                result.push_back(std::move(*byColumn[column]));
        }
        return result;
    }
};

// One level of a gradient build whose outlines are cut in blocks of networks on the work queue;
// the block that ends last files the level.
struct PlainLevelWork {
    double level = 0;
    std::vector<char> mask;
    ORHeatMapOutlines list; // what comes before the outlines
    std::vector<std::optional<QPainterPath>> byColumn;
    std::atomic<int> blocksLeft { 0 };
    std::atomic<bool> failed { false };
};

// Networks per work-queue operation: small enough that a level spreads over the workers and its
// segments stay in cache until they are chained, large enough that the triangles are not
// walked too often.
constexpr size_t kPlainColumnsPerOperation = 8;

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
    // What a second-strongest level lists before its outlines: the area once, when some
    // network's weakest reading is at or above the level.
    const auto leadingEntries = [&](double level) {
        ORHeatMapOutlines list;
        if (secondary && minima) {
            for (auto it = minima->cbegin(); it != minima->cend(); ++it) {
                if (it.value() >= level) {
                    list.append(area);
                    break;
                }
            }
        }
        return list;
    };
    // The networks whose weakest reading is at or below the level.
    const auto belowLevel = [&](double level) {
        QStringList below;
        if (minima) {
            for (auto it = minima->cbegin(); it != minima->cend(); ++it) {
                if (it.value() <= level)
                    below.append(it.key());
            }
        }
        return below;
    };
    std::deque<PlainLevelWork> plainLevels;
    std::atomic<int> outstanding { 0 };
    int operations = 0;
    BriskenWorkQueue queue;
    // Levels with lines from the plain table go on the queue in blocks of networks; the rest
    // (below the floor, or asked of the snapshot's queries) one operation per level.
    const size_t width = plain && plain->table ? plain->table->width() : 0;
    for (double level : levels) {
        if (!plain || !plain->table)
            break;
        if (floor >= level)
            continue;
        if (run.isCancelled()) {
            queue.cancelAllOperations();
            return std::nullopt;
        }
        PlainLevelWork& work = plainLevels.emplace_back();
        work.level = level;
        work.mask = secondary ? plain->columnsOf(belowLevel(level)) : allColumns;
        work.list = leadingEntries(level);
        work.byColumn.resize(width);
        const int blocks = int((width + kPlainColumnsPerOperation - 1) / kPlainColumnsPerOperation);
        work.blocksLeft = blocks;
        for (int block = 0; block < blocks; ++block) {
            const size_t from = size_t(block) * kPlainColumnsPerOperation;
            const size_t to = std::min(width, from + kPlainColumnsPerOperation);
            outstanding.fetch_add(1);
            ++operations;
            queue.addOperation([&, from, to] {
                if (BriskenWorkQueue::currentQueue() && BriskenWorkQueue::currentQueue()->isCancelled())
                    return;
                if (!plain->outlinesOfColumns(work.level, work.mask, from, to, work.byColumn))
                    work.failed = true;
                if (work.blocksLeft.fetch_sub(1) == 1 && !work.failed) {
                    const auto outlines = plain->inNameOrder(work.byColumn);
                    work.list.append(QList<QPainterPath>(outlines.begin(), outlines.end()));
                    if (!work.list.isEmpty()) {
                        std::lock_guard<std::mutex> lock(dictionaryLock);
                        dictionary[work.level] = std::move(work.list);
                    }
                }
                outstanding.fetch_sub(1);
            });
        }
    }
    for (double level : levels) {
        if (plain && plain->table && floor < level)
            continue;
        if (run.isCancelled()) {
            queue.cancelAllOperations();
            return std::nullopt;
        }
        outstanding.fetch_add(1);
        ++operations;
        queue.addOperation([&, level] {
            if (BriskenWorkQueue::currentQueue() && BriskenWorkQueue::currentQueue()->isCancelled())
                return;
            ORHeatMapOutlines list = leadingEntries(level);
            bool keep = true;
            if (floor >= level) {
                std::lock_guard<std::mutex> lock(dictionaryLock);
                dictionary[level] = secondary ? list : ORHeatMapOutlines { area };
            } else {
                std::optional<std::vector<QPainterPath>> outlines;
                if (secondary) {
                    outlines = levelOutlines(level, belowLevel(level));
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

    const double queued = double(operations);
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

// The level lines of every network heard on a path at one coverage threshold, as the snapshot's
// isoline dictionary files them: read as plain segments, or (for the build that asks the
// snapshot's queries) as segment objects.
class CoverageLines {
public:
    CoverageLines(const SurveyRun& run, quint64 path, double threshold)
        : run_(run)
        , path_(path)
    {
        if (!run.plainLevels) {
            segments_ = run.snapshot.calcIsolineDictionaryForValue(threshold, WSValueSelector::rssi, std::nullopt, path);
            return;
        }
        table_ = run.snapshot.isolineTableForValues(WSValueSelector::rssi, std::nullopt, path);
        if (table_ && !BriskenSnapshotTriangulation::levelSegmentsInto(*table_, threshold, lines_))
            table_.reset();
        frame_ = run.snapshot.outlineFrameForPathNum(path);
    }

    // The outline of the network's line; none when it has no line.
    std::optional<QPainterPath> outline(const QString& bssid)
    {
        if (!run_.plainLevels) {
            if (!segments_)
                return std::nullopt;
            const auto found = segments_->constFind(bssid);
            if (found == segments_->constEnd() || found->empty())
                return std::nullopt;
            return run_.snapshot.bezierPathsFromVectors(*found, false, path_);
        }
        if (!table_ || !frame_)
            return std::nullopt;
        const qsizetype column = table_->columns.indexOf(bssid);
        if (column < 0 || lines_[size_t(column)].empty())
            return std::nullopt;
        return ORHeatMapPlainOutlines::outline(lines_[size_t(column)], *frame_, workspace_);
    }

private:
    const SurveyRun& run_;
    quint64 path_;
    std::optional<WSSegmentsDictionary> segments_;
    std::shared_ptr<const BriskenSnapshotTriangulation::IsolineTable> table_;
    std::vector<BriskenSnapshotTriangulation::LevelSegments> lines_;
    std::optional<BriskenSurveyZoneSnapshot::OutlineFrame> frame_;
    ORHeatMapPlainOutlines::Workspace workspace_;
};

// The outline of one network at the coverage threshold, or a copy of the area when it covers the
// whole path (no isoline, but the path's strongest reading is above the threshold); none else.
std::optional<QPainterPath> coverageEntry(CoverageLines& lines, const QString& bssid, const WSNetworkPtr& network,
                                          double threshold, const QPainterPath& area)
{
    if (auto outline = lines.outline(bssid))
        return outline;
    if (network && network->rssi().value_or(WSNetwork::kSignalFloor) > threshold)
        return area;
    return std::nullopt;
}

std::optional<PathDictionary> apsCountPath(const SurveyRun& run, quint64 path)
{
    const double threshold = run.parameters.minRSSIAPsCountCovarage;
    const QPainterPath area = run.area(path);
    CoverageLines lines(run, path, threshold);
    const auto networks = run.snapshot.allNetsListForPathWithNum(path);
    run.report(double(path));
    ORHeatMapOutlines list;
    PathDictionary dictionary;
    for (const QString& bssid : run.parameters.bssids) {
        if (run.isCancelled())
            return std::nullopt;
        const auto network = BriskenSurveyZoneSnapshot::networkWithBSSIDFormNetworksArray(bssid, networks);
        if (auto entry = coverageEntry(lines, bssid, network, threshold, area)) {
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
    CoverageLines lines(run, path, threshold);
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
        const auto entry = coverageEntry(lines, bssid, network, threshold, area);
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
    // Both thresholds' lines come from one plain value table, read when first needed.
    std::optional<PlainLevelSource> plain;
    std::vector<char> plainColumns;
    const auto outlinesAt = [&](double threshold) -> std::optional<std::vector<QPainterPath>> {
        if (!run.plainLevels)
            return run.snapshot.bezierPathsArrayForValue(threshold, run.selector, p.bssids, path);
        if (!plain) {
            plain.emplace(run.snapshot, run.selector, p.bssids, path);
            plainColumns = plain->columnsOf(p.bssids);
        }
        return plain->outlines(threshold, plainColumns);
    };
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
            if (auto outlines = outlinesAt(threshold))
                list->append(QList<QPainterPath>(outlines->begin(), outlines->end()));
        } else if (floor >= threshold) {
            list = ORHeatMapOutlines { area };
        } else if (auto outlines = outlinesAt(threshold)) {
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
