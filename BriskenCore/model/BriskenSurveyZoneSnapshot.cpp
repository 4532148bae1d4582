/*
 * Keeps a survey's measured points in numbered paths and derives from them, on request,
 * triangulations, corner values, isolines, surveyed areas, network lists and access-point
 * positions. The paths are guarded by the recursive lock_, the derived results by cacheMutex_, and
 * the values carried by triangulation points by valuesMutex_. An edit saves an undo state, changes
 * the path, swaps in a new Caches with a higher generation and rebuilds the triangulations.
 * Getters that fill a cache note the generation first, compute without cacheMutex_ and store the
 * result if the generation still stands. Where locks nest, lock_ comes before valuesMutex_, and
 * both come before cacheMutex_.
 */
#include "BriskenSurveyZoneSnapshot.h"

#include "BriskenNumericPolicy.h"
#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenMapImage.h"
#include "BriskenSnapshotArchive.h"
#include "BriskenSnapshotPaths.h"
#include "BriskenSnapshotCoverage.h"
#include "BriskenSnapshotTriangulation.h"
#include "BriskenSurveyZone.h"
#include "BriskenVisualization.h"
#include "BriskenWorkQueue.h"
#include "WSMathNumber.h"
#include "WSPath.h"
#include "WSTriangle.h"
#include "WSWlanScanResult.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {
// The limit at or below which an access-point marker is held back by the RSSI filter near the end
// of the file.
constexpr double kNotHeardDbm = BriskenNumeric::kSignalFloorDbm;

// The returned pointer does not own the value; it is good while the point goes on holding it. A
// null point, a point without a value and a value of another type all give null, so callers need
// one test.
const WSWlanScanResult* pointScanResult(const WSPointWithValuePtr& point)
{
    return point ? dynamic_cast<const WSWlanScanResult*>(point->value().get()) : nullptr;
}

// A null marker counts as no value here, so calculateCornerValueForPathWithNum replaces it. The
// tests in canCalculate differ: they look for any non-null value, and a marker passes them.
bool hasValue(const WSPointPtr& point)
{
    auto valued = std::dynamic_pointer_cast<WSPointWithValue>(point);
    return valued && valued->value() && !WSTriangle::isNullMarker(valued->value());
}

// The last four points of a built triangulation are its frame of corners.
std::vector<WSPointPtr> cornersOf(const std::shared_ptr<WSDelauney>& triangulation)
{
    // A null triangulation and one without a point array end up in the same empty result.
    const auto points = triangulation ? triangulation->pointsArray() : std::nullopt;
    // With fewer than four points, end() - 4 would lie before the start of the array.
    if (!points || points->size() < 4)
        return {};
    // Of ten points this gives those at indexes 6 to 9. Indexes 0 to 5 are the others, which
    // fixedDataPointsForPathWithNum returns by cutting off the same four.
    return std::vector<WSPointPtr>(points->end() - 4, points->end());
}

} // namespace

// Everything computed from the paths. Each entry is replaced whole; `generation` grows with
// every reset, so a result computed from paths that changed meanwhile is not stored.
struct BriskenSurveyZoneSnapshot::Caches {
    // Compared for equality by the code that stores results. Each replacement of the caches sets
    // it to the old number plus one while cacheMutex_ is held.
    quint64 generation = 0;
    // Indexed by path number. An entry can be null while its path is not built yet, and the whole
    // list is unset after a failed or cancelled build.
    std::optional<std::vector<std::shared_ptr<WSDelauney>>> triangulations;
    // The corners of path 0; those of other paths are worked out on each request.
    std::optional<std::vector<WSPointWithValuePtr>> cornerPoints;
    // Keyed by path number, like the two hashes of network lists below. A missing key means not
    // worked out yet, which differs from a stored empty area.
    QHash<quint64, QPainterPath> surveyedAreaFilled;
    QHash<quint64, QPainterPath> surveyedAreaUnfilled;
    std::optional<BriskenNetworkList> allNets;
    QHash<quint64, BriskenNetworkList> allNetsForPaths;
    // The outer key is the path number, the inner one the BSSID.
    std::optional<PositionDictionaries> apPositionDictionaries;
    // The frame's estimated corner values of a triangulation worked out before it was published:
    // what calculateDummyCornerValue gives from the values the frame held then (`frameBefore`).
    std::shared_ptr<WSDelauney> estimatedFrameOf;
    // Held as the value objects themselves, so calculateDummyCornerValue can tell by pointer
    // whether a corner still carries the same one.
    std::vector<WSMathValue> frameBefore;
    std::vector<WSMathValue> estimatedFrame;
    // The completed values of each path's last build; kept over resets, since the next build
    // takes over those that still fit.
    QHash<quint64, BriskenSnapshotTriangulation::CompletionsPtr> completions;
    // Each path's last network merge, kept over resets so that a point added to the path extends it.
    QHash<quint64, BriskenSnapshotNetworkLists::PathMergePtr> merges;
    // The isoline tables read last (newest last), each for the triangulation and the values
    // version it was read from. A paint cuts many levels from one table.
    struct KeptIsolineTable {
        quint64 pathNum = 0;
        WSValueSelector selector {};
        // Compared as given: the same BSSIDs in another order count as another request.
        std::optional<QStringList> bssids;
        std::shared_ptr<WSDelauney> triangulation;
        // Corner values are set on an existing triangulation, so the triangulation pointer alone
        // would not show that a table is out of date.
        quint64 valuesVersion = 0;
        std::shared_ptr<const BriskenSnapshotTriangulation::IsolineTable> table;
    };
    // A fifth table pushes out the one stored first. Reading a kept table does not move it, so the
    // order is that of storing, not of use.
    static constexpr size_t kKeptIsolineTables = 4;
    std::vector<KeptIsolineTable> isolineTables;

    // Whether anything was built that takes long to let go (triangulations and their values).
    bool holdsBuiltData() const { return triangulations.has_value() || cornerPoints.has_value() || allNets.has_value(); }
};

// Replaced caches can hold a whole survey's triangulations and values; they are let go on a
// worker of their own rather than on the thread that changed the snapshot (the measurement or
// the interface thread).
void BriskenSurveyZoneSnapshot::releaseInBackground(std::unique_ptr<Caches> caches)
{
    // Caches with nothing built (every point added while a survey is read) go at once.
    if (!caches || !caches->holdsBuiltData())
        return;
    // Created at the first release that has something to free, and shared by all snapshots.
    static BriskenWorkQueue releaser(1);
    // The shared_ptr keeps the lambda copyable, which a captured unique_ptr would prevent. It is
    // mutable so that the body can drop the caches when it runs, not when the queue later destroys
    // the operation.
    releaser.addOperation([old = std::shared_ptr<Caches>(std::move(caches))]() mutable { old.reset(); });
}

// caches_ is dereferenced throughout without a null test, so it has to exist from the start and be
// exchanged, not emptied. Both dates come from one clock reading, so a new snapshot has equal
// creation and modification times.
BriskenSurveyZoneSnapshot::BriskenSurveyZoneSnapshot()
    : caches_(std::make_unique<Caches>())
{
    const QDateTime now = QDateTime::currentDateTime();
    date_.set(now);
    timeModified_.set(now);
}

// Defined here because destroying the unique_ptr needs Caches to be a complete type, which it is
// in this file and not in the header.
BriskenSurveyZoneSnapshot::~BriskenSurveyZoneSnapshot() = default;

std::shared_ptr<BriskenSurveyZoneSnapshot> BriskenSurveyZoneSnapshot::create()
{
    return std::make_shared<BriskenSurveyZoneSnapshot>();
}

// ---------------------------------------------------------------------------------------------
// Copy and archive

void BriskenSurveyZoneSnapshot::copyBaseInto(BriskenSurveyZoneSnapshot& target) const
{
    // Copies the settings and the paths but neither the undo history nor the caches, so the target
    // has to build its own derived data.
    target.setName(name());
    target.setDescription(description());
    target.setDate(date());
    target.setIsPredictive(isPredictive());
    target.setSelectedNetworksBSSIDs(selectedNetworksBSSIDs());
    target.setApManualPositionDictionary(apManualPositionDictionary());
    target.setCustomGroupsDictionary(customGroupsDictionary());
    target.setCollapsedGroups(collapsedGroups());
    target.setActiveScanningNetworksSSIDs(activeScanningNetworksSSIDs());
    target.setIsActiveScanOnlyConnected(isActiveScanOnlyConnected());
    target.setParentZone(parentZone_.get());
    // Written straight to the field, because setTimeModified would also pass the time on to the
    // parent zone and could change the date.
    target.timeModified_.set(timeModified());
    // The paths are copied under this snapshot's lock and handed over under the target's. Holding
    // both at once could deadlock two threads that copy in opposite directions.
    std::optional<BriskenScanPaths> paths;
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        if (paths_)
            paths = BriskenCopyScanPaths(*paths_);
    }
    std::lock_guard<std::recursive_mutex> lock(target.lock_);
    target.paths_ = std::move(paths);
}

// The copy starts with empty caches, so its triangulations are built here, before the caller gets
// it.
std::shared_ptr<BriskenSurveyZoneSnapshot> BriskenSurveyZoneSnapshot::copy() const
{
    auto result = create();
    copyBaseInto(*result);
    result->updateDelauney();
    return result;
}

void BriskenSurveyZoneSnapshot::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    BriskenSnapshotArchive::encode(*this, coder);
}

// Unlike copy(), this asks for no rebuild; the getters that need a triangulation build it when
// first called.
std::shared_ptr<BriskenSurveyZoneSnapshot> BriskenSurveyZoneSnapshot::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto snapshot = create();
    decodeBaseFields(*snapshot, coder);
    return snapshot;
}

void BriskenSurveyZoneSnapshot::decodeBaseFields(BriskenSurveyZoneSnapshot& target, BriskenKeyedUnarchiver& coder)
{
    BriskenSnapshotArchive::decode(target, coder);
}

// ---------------------------------------------------------------------------------------------
// Dates and summary

void BriskenSurveyZoneSnapshot::setTimeModified(const QDateTime& value)
{
    // A snapshot without a valid date takes this time as its date as well. The zone gets the call
    // each time, also when a caller is just putting an earlier time back.
    timeModified_.set(value);
    if (!date().isValid())
        setDate(value);
    if (auto zone = parentZone())
        zone->setTimeModified(value);
}

QDateTime BriskenSurveyZoneSnapshot::startDate() const
{
    // The lock covers the whole search, so no point is added or removed while the dates are
    // compared. Without any paths the snapshot's own date is the answer.
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return paths_ ? BriskenSnapshotCoverage::startDate(*paths_, date()) : date();
}

QDateTime BriskenSurveyZoneSnapshot::finishDate() const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return paths_ ? BriskenSnapshotCoverage::finishDate(*paths_, date()) : date();
}

bool BriskenSurveyZoneSnapshot::hasDataForVisualization(int visualizationType)
{
    // Goes through the merged list of all paths, so the first call after a change pays for merging
    // the networks.
    return BriskenSnapshotCoverage::hasDataForVisualization(allNetsList(), visualizationType);
}

std::shared_ptr<BriskenSurveySnapshotInfo> BriskenSurveyZoneSnapshot::snapshotInfo() const
{
    auto info = BriskenSurveySnapshotInfo::create();
    info->setName(name());
    info->setSnapshotDescription(description());
    info->setStartDate(startDate());
    info->setFinishDate(finishDate());
    info->setSamplingPointsCount(pointsCount());
    info->setIsPredictive(isPredictive());
    info->setIsMerged(isMerged());
    // canCalculate can build triangulations and set corner values, hence the cast. Asking a const
    // snapshot for its info may therefore change its caches and the values on its corners.
    info->setCanCalculate(const_cast<BriskenSurveyZoneSnapshot*>(this)->canCalculate());
    info->setTimeCreated(date());
    info->setTimeModified(timeModified());
    return info;
}

// ---------------------------------------------------------------------------------------------
// Paths and points

bool BriskenSurveyZoneSnapshot::addScanPointToPathWithNum(const WSPointWithValuePtr& point, quint64 pathNum,
                                                          bool rebuildTriangulation)
{
    if (!point)
        return false;
    // A result of true or false from the prepared route is final. An empty one means that the
    // point was not stored there, and the ordinary route below takes over.
    if (rebuildTriangulation && pathNum == 0 && !isPredictive()) {
        if (const auto taken = addMeasuredPointPrepared(point))
            return *taken;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        if (!paths_)
            paths_.emplace();
        // Fills up to and including pathNum with empty paths: with one path present and pathNum 3,
        // paths 1, 2 and 3 are added.
        while (paths_->size() <= pathNum)
            paths_->emplace_back();
        if (!BriskenSnapshotPaths::pathAcceptsPoint((*paths_)[pathNum], *point))
            return false;
        // Only a point that is really stored makes an undo step: an undo must always change
        // something the user can see.
        if (rebuildTriangulation)
            addUndoState();
        (*paths_)[pathNum].push_back(point);
        // The date moves backwards only, to the earliest scan. With a date of 12:00, a scan taken
        // at 11:30 sets 11:30, and one taken at 12:30 leaves the date alone.
        if (!isPredictive()) {
            if (const WSWlanScanResult* scan = pointScanResult(point)) {
                const QDateTime scanned = scan->scanDate();
                if (scanned.isValid() && (!date().isValid() || scanned < date()))
                    setDate(scanned);
            }
        }
    }
    if (rebuildTriangulation) {
        // Has to be read before the reset, which stamps the present time on the snapshot and its
        // zone; the earlier time is put back once the rebuild is done.
        const QDateTime modified = timeModified();
        resetCacheForPathWithNum(pathNum);
        updateDelauney();
        if (modified.isValid())
            setTimeModified(modified);
    } else {
        // Adding many points this way empties the caches each time but triangulates nothing; the
        // next reader that needs a triangulation builds it once. The modification time stays at
        // the moment of the reset.
        resetCacheForPathWithNum(pathNum);
    }
    return true;
}

// Copies the path, works out everything derived from it with the new point included, then stores
// the point and the results in one step if nothing changed meanwhile. Returns true when stored,
// false when the path refuses the point, and nothing when the caller has to take the ordinary
// route. The point is dereferenced unchecked, so it must not be null.
std::optional<bool> BriskenSurveyZoneSnapshot::addMeasuredPointPrepared(const WSPointWithValuePtr& point)
{
    // What the path held when the work began; publishing checks that it still holds.
    BriskenScanPath before;
    quint64 generation = 0;
    BriskenSnapshotNetworkLists::PathMergePtr previousMerge;
    BriskenSnapshotTriangulation::CompletionsPtr previousCompletions;
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        // The caches published below have entries for path 0 alone, and its network list stands
        // for the whole survey. Both hold only while there is a single path.
        if (!paths_ || paths_->size() != 1)
            return std::nullopt;
        if (!BriskenSnapshotPaths::pathAcceptsPoint(paths_->front(), *point))
            return false;
        before = paths_->front();
        // Taken while lock_ is still held, so that the path copy, the generation and the earlier
        // results belong to the same state.
        std::lock_guard<std::mutex> cacheLock(cacheMutex_);
        generation = caches_->generation;
        previousMerge = caches_->merges.value(0);
        previousCompletions = caches_->completions.value(0);
    }
    // cornerPointsForPathNum needs the zone and its map image too; without them there is no frame
    // to prepare.
    const auto zone = parentZone();
    if (!zone || !zone->mapImage())
        return std::nullopt;

    // The same steps a reader would take after the point was stored, on this thread and with no
    // lock held.
    BriskenScanPath path = before;
    // The point goes into the copy. The real path is untouched until publishing, so every early
    // return below leaves the survey as it was.
    path.push_back(point);
    const auto merge = BriskenSnapshotNetworkLists::mergeExtendedPath(previousMerge, path);
    if (!merge)
        return std::nullopt;
    const QSizeF size = zone->size();
    // Half the scan diameter, turned from centimetres into metres: 300 cm gives a margin of 1.5.
    // It has to agree with the survey margin in cornerPointsForPathNum, because these corners are
    // published as that method's cached result.
    const auto corners =
        BriskenSnapshotTriangulation::cornerPoints(path, zone->scanDiameterCm() / 200.0, size.width(), size.height());
    // Receives the completed values of this build, to be kept for the next one.
    BriskenSnapshotTriangulation::CompletionsPtr made;
    const auto triangulation =
        BriskenSnapshotTriangulation::build(path, corners, merge->sorted, previousCompletions, &made);
    if (!triangulation || briskenCurrentWorkIsCancelled())
        return std::nullopt;
    // The corners are new objects no reader holds yet, so their values are set without the
    // values lock: cleared where they are not scan points, as a rebuild leaves them. The estimate
    // canCalculate makes for the frame is worked out here too, and kept aside: the frame keeps the
    // values a rebuild leaves until canCalculate asks for it.
    for (const auto& corner : corners) {
        // A corner can be one of the path's own point objects, and clearing that one would wipe
        // out a measurement.
        if (std::find(path.begin(), path.end(), corner) == path.end())
            corner->setValue(nullptr);
    }
    const WSTriangleArray triangles = triangulation->triangleArray();
    // Mirrors the test in canCalculate, which asks for no estimate when every corner has a value,
    // nor when there are no triangles.
    const bool framed = std::all_of(corners.begin(), corners.end(),
                                    [](const WSPointWithValuePtr& corner) { return corner && corner->value(); });
    std::vector<WSMathValue> frameBefore, estimatedFrame;
    if (!triangles.empty() && !framed) {
        const std::vector<WSPointPtr> frame = cornersOf(triangulation);
        // Reads in frame order and puts null where a point cannot hold a value, so index i means
        // the same corner in frame, frameBefore and estimatedFrame.
        auto valuesOf = [&frame] {
            std::vector<WSMathValue> values;
            for (const auto& corner : frame) {
                const auto valued = std::dynamic_pointer_cast<WSPointWithValue>(corner);
                values.push_back(valued ? valued->value() : nullptr);
            }
            return values;
        };
        // The estimate is written into the corners themselves. The values are therefore saved
        // first, read again afterwards and then put back, which leaves the frame as a rebuild
        // would.
        frameBefore = valuesOf();
        // Has to stay the same loop as the one ending calculateDummyCornerValue, since its outcome
        // is used there in place of running that loop.
        for (const auto& corner : frame)
            WSTriangle::dummyValueForPoint(*corner, triangles, frame, true);
        estimatedFrame = valuesOf();
        for (size_t i = 0; i < frame.size(); ++i)
            if (const auto valued = std::dynamic_pointer_cast<WSPointWithValue>(frame[i]))
                valued->setValue(frameBefore[i]);
    }
    // The same conversion as in surveyedAreaForPathWithNum, which will hand out these areas as if
    // it had made them. Both the filled and the unfilled form are prepared, as either may be asked
    // for.
    const double diameter = zone->viewLenFromDataLen(zone->scanDiameterCm() / 100.0);
    const QPainterPath areaFilled = BriskenSnapshotCoverage::surveyedArea(path, *zone, diameter, true);
    const QPainterPath areaUnfilled = BriskenSnapshotCoverage::surveyedArea(path, *zone, diameter, false);
    // The positions of the networks shown, which the canvas asks for as soon as it lays out.
    PositionDictionary positions;
    // Without a selection the list is empty and no position is worked out ahead.
    const QStringList shown = selectedNetworksBSSIDs().value_or(QStringList());
    for (const WSNetworkPtr& network : merge->sorted) {
        // A BSSID that occurs twice in the list is estimated once, because the estimate depends on
        // the BSSID and the path alone.
        if (!network || !shown.contains(network->bssid()) || positions.contains(network->bssid()))
            continue;
        // A network without an estimate is left out, and
        // briskenPointForNetworkWithBSSIDWithMinRssiForPathNum tries it again when asked.
        if (const auto estimate = BriskenSnapshotNetworkLists::estimatedPosition(network->bssid(), path))
            positions.insert(network->bssid(), estimate);
    }
    // The last point at which cancelling has an effect; from here on the point and its results are
    // stored as a whole.
    if (briskenCurrentWorkIsCancelled())
        return std::nullopt;

    // Read before publishing, because the present time set near the end would overwrite it.
    const QDateTime modified = timeModified();
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        {
            std::lock_guard<std::mutex> cacheLock(cacheMutex_);
            // Any cache reset since the work began has raised the number, so the prepared results
            // may rest on old points.
            if (caches_->generation != generation)
                return std::nullopt;
        }
        // Compares the point objects, not their positions, and so catches added and removed
        // points. A point moved in place keeps its object; that change shows in the generation,
        // raised by the reset after the move.
        if (!paths_ || paths_->size() != 1 || paths_->front() != before)
            return std::nullopt;
        // Must come before push_back, since it saves the paths as they stand. It takes lock_
        // again, which the recursive mutex allows.
        addUndoState();
        paths_->front().push_back(point);
        if (const WSWlanScanResult* scan = pointScanResult(point)) {
            const QDateTime scanned = scan->scanDate();
            if (scanned.isValid() && (!date().isValid() || scanned < date()))
                setDate(scanned);
        }
        auto fresh = std::make_unique<Caches>();
        // One path, so a list with the triangulation as its single entry.
        fresh->triangulations.emplace(1, triangulation);
        fresh->cornerPoints = corners;
        fresh->surveyedAreaFilled.insert(0, areaFilled);
        fresh->surveyedAreaUnfilled.insert(0, areaUnfilled);
        fresh->allNets = merge->sorted;
        fresh->allNetsForPaths.insert(0, merge->sorted);
        if (!positions.isEmpty())
            fresh->apPositionDictionaries.emplace().insert(0, positions);
        if (!estimatedFrame.empty()) {
            // Ties the estimate to this triangulation object; calculateDummyCornerValue ignores it
            // for any other.
            fresh->estimatedFrameOf = triangulation;
            fresh->frameBefore = std::move(frameBefore);
            fresh->estimatedFrame = std::move(estimatedFrame);
        }
        std::unique_ptr<Caches> old;
        {
            // The version changes under the exclusive lock, so it cannot move while a reader holds
            // the shared one. A corner calculation begun earlier sees the new number and discards
            // what it found.
            std::unique_lock<std::shared_mutex> values(valuesMutex_);
            ++valuesVersion_;
        }
        {
            std::lock_guard<std::mutex> cacheLock(cacheMutex_);
            fresh->generation = caches_->generation + 1;
            // The entries of earlier builds are carried over, then the one for path 0 is replaced
            // by the result just made.
            fresh->completions = caches_->completions;
            fresh->merges = caches_->merges;
            if (made)
                fresh->completions.insert(0, std::move(made));
            fresh->merges.insert(0, merge);
            old = std::exchange(caches_, std::move(fresh));
        }
        // Called after cacheMutex_ is released, so readers of the caches do not wait for it.
        releaseInBackground(std::move(old));
    }
    // As a rebuild leaves it: the zone hears of the change, the snapshot keeps its own time.
    setTimeModified(QDateTime::currentDateTime());
    if (modified.isValid())
        setTimeModified(modified);
    return true;
}

// Appends a copy of the points as a new last path. Unlike the edits of single points, it saves no
// undo state and starts no rebuild.
void BriskenSurveyZoneSnapshot::addPath(const BriskenScanPath& points)
{
    // The copying helper works on a list of paths, so the single path is wrapped in a list and
    // taken out again with front(). This happens before the lock, which is then held just for the
    // append.
    BriskenScanPaths copied = BriskenCopyScanPaths({points});
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!paths_)
        paths_.emplace();
    paths_->push_back(std::move(copied.front()));
}

void BriskenSurveyZoneSnapshot::removePointAtIndexForPathWithNum(qint64 index, quint64 pathNum)
{
    {
        // The lock covers the edit itself and is released before the reset and rebuild, which take
        // it again for themselves. An unknown path returns without touching the caches.
        std::lock_guard<std::recursive_mutex> lock(lock_);
        if (!paths_ || pathNum >= paths_->size())
            return;
        auto& path = (*paths_)[pathNum];
        // An index outside the path changes no point and makes no undo step, although the caches
        // are still reset and rebuilt afterwards.
        if (index >= 0 && quint64(index) < path.size()) {
            addUndoState();
            path.erase(path.begin() + index);
        }
    }
    resetCacheForPathWithNum(pathNum);
    updateDelauney();
}

void BriskenSurveyZoneSnapshot::movePointAtIndexForPathWithNumToPosition(qint64 index, quint64 pathNum,
                                                                         const QPointF& viewPosition)
{
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        if (!paths_ || pathNum >= paths_->size())
            return;
        auto& path = (*paths_)[pathNum];
        // The point object is changed in place, so a list obtained earlier from
        // dataPointsForPathWithNum shows the new position too. dataPointFromViewPoint does not
        // return null, which is why its result is used directly; without a zone the point goes to
        // (0, 0).
        if (index >= 0 && quint64(index) < path.size()) {
            addUndoState();
            path[size_t(index)]->setPoint(dataPointFromViewPoint(viewPosition)->point());
        }
    }
    resetCacheForPathWithNum(pathNum);
    updateDelauney();
}

std::optional<BriskenScanPath> BriskenSurveyZoneSnapshot::dataPointsForPathWithNum(quint64 pathNum) const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!paths_ || pathNum >= paths_->size())
        return std::nullopt;
    // A copy of the list that shares the point objects: the caller can walk it without the lock,
    // but sees later changes to the points themselves.
    return (*paths_)[pathNum];
}

BriskenScanPath BriskenSurveyZoneSnapshot::dataPointsForAllPaths() const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    BriskenScanPath result;
    if (paths_) {
        for (const auto& path : *paths_)
            result.insert(result.end(), path.begin(), path.end());
    }
    return result;
}

// Gives the points as the triangulation holds them, without its four frame corners: nine stored
// points give the first five. Falls back to the path's own points when there is no triangulation
// with at least four points.
std::optional<std::vector<WSPointWithValuePtr>> BriskenSurveyZoneSnapshot::fixedDataPointsForPathWithNum(quint64 pathNum)
{
    bool haveList = false;
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        // Asks whether any list exists, not whether this path has an entry in it; a missing entry
        // leads to the fallback at the end.
        haveList = caches_->triangulations.has_value();
    }
    if (!haveList)
        updateDelauney();
    const auto path = dataPointsForPathWithNum(pathNum);
    if (!path)
        return std::nullopt;
    if (const auto triangulation = storedTriangulation(pathNum)) {
        const auto points = triangulation->pointsArray();
        if (points && points->size() >= 4) {
            std::vector<WSPointWithValuePtr> result;
            for (auto it = points->begin(); it != points->end() - 4; ++it)
                result.push_back(std::dynamic_pointer_cast<WSPointWithValue>(*it));
            return result;
        }
    }
    return *path;
}

std::vector<WSPointWithValuePtr> BriskenSurveyZoneSnapshot::fixedDataPointsForAllPaths()
{
    std::vector<WSPointWithValuePtr> result;
    // Counted once. A path that disappears during the loop gives no points and is passed over.
    const quint64 count = pathsCount();
    for (quint64 n = 0; n < count; ++n) {
        if (const auto points = fixedDataPointsForPathWithNum(n))
            result.insert(result.end(), points->begin(), points->end());
    }
    return result;
}

// Negative indexes give null, so the -1 that pointIndexForPointForPathNumHitRadius returns for a
// miss can be passed in directly.
WSPointWithValuePtr BriskenSurveyZoneSnapshot::dataPointAtIndexForPathNum(qint64 index, quint64 pathNum) const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!paths_ || pathNum >= paths_->size() || index < 0 || quint64(index) >= (*paths_)[pathNum].size())
        return nullptr;
    return (*paths_)[pathNum][size_t(index)];
}

WSMathValue BriskenSurveyZoneSnapshot::valueForPointAtIndexForPathNum(qint64 index, quint64 pathNum) const
{
    const auto point = dataPointAtIndexForPathNum(index, pathNum);
    return point ? point->value() : nullptr;
}

quint64 BriskenSurveyZoneSnapshot::pathsCount() const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return paths_ ? paths_->size() : 0;
}

quint64 BriskenSurveyZoneSnapshot::pointsCount() const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return paths_ ? BriskenSnapshotPaths::pointsCount(*paths_) : 0;
}

// Returns the index of the nearest point within reach, or -1. With two points in reach at
// distances 4 and 3, the second wins; at equal distances the lower index stays, because the
// comparison is strict.
qint64 BriskenSurveyZoneSnapshot::pointIndexForPointForPathNumHitRadius(const QPointF& viewPoint, quint64 pathNum,
                                                                       double hitRadius) const
{
    const auto path = dataPointsForPathWithNum(pathNum);
    if (!path || path->empty())
        return -1;
    const auto zone = parentZone();
    // The scale of the map, which the reach test takes along with the hit radius; it is 0 when
    // there is no zone.
    const double factor = zone ? zone->mapToPixel().pixelsPerMetre() : 0.0;
    qint64 best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < path->size(); ++i) {
        const double d = distanceBetwenPoints(viewPoint, viewPointFromDataPoint(*(*path)[i]));
        if (BriskenSnapshotPaths::isWithinClickReach(d, factor, hitRadius) && d < bestDistance) {
            best = qint64(i);
            bestDistance = d;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// Coordinates

WSPointWithValuePtr BriskenSurveyZoneSnapshot::dataPointFromViewPoint(const QPointF& viewPoint) const
{
    // Gives a new object each time, at (0, 0) when there is no zone or the zone yields no point,
    // so callers may dereference the result without a test.
    const auto zone = parentZone();
    const WSPointPtr point = zone ? zone->dataPointFromViewPoint(viewPoint) : nullptr;
    return point ? WSPointWithValue::pointWithXY(point->x(), point->y()) : WSPointWithValue::pointWithXY(0, 0);
}

QPointF BriskenSurveyZoneSnapshot::viewPointFromDataPoint(const WSPoint& dataPoint) const
{
    const auto zone = parentZone();
    return zone ? zone->viewPointFromDataPoint(dataPoint) : QPointF(0, 0);
}

double BriskenSurveyZoneSnapshot::viewLenFromDataLen(double dataLength) const
{
    const auto zone = parentZone();
    return zone ? zone->viewLenFromDataLen(dataLength) : 0.0;
}

// ---------------------------------------------------------------------------------------------
// Undo

BriskenScanPaths BriskenSurveyZoneSnapshot::currentPathsState() const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return paths_ ? BriskenCopyScanPaths(*paths_) : BriskenScanPaths();
}

void BriskenSurveyZoneSnapshot::addUndoState()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // Has to be called before the paths are changed, as it saves what they hold now. An unset
    // paths_ is saved as an empty list.
    undo_.addState(paths_.value_or(BriskenScanPaths()));
}

bool BriskenSurveyZoneSnapshot::canUndo() const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return undo_.canUndo();
}

bool BriskenSurveyZoneSnapshot::canRedo() const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return undo_.canRedo();
}

void BriskenSurveyZoneSnapshot::undo()
{
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        // The present paths are handed in along with the request. If there is nothing to undo, the
        // result is empty and the caches stay as they are.
        auto restored = undo_.undo(paths_.value_or(BriskenScanPaths()));
        if (!restored)
            return;
        paths_ = std::move(*restored);
    }
    // Runs after the lock above is released. The restored paths can differ in any of their points,
    // so the results of every one of them are dropped.
    resetAllPathsAndRebuild();
}

void BriskenSurveyZoneSnapshot::redo()
{
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        auto restored = undo_.redo();
        if (!restored)
            return;
        paths_ = std::move(*restored);
    }
    resetAllPathsAndRebuild();
}

bool BriskenSurveyZoneSnapshot::isUndoClean() const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return undo_.isClean();
}

void BriskenSurveyZoneSnapshot::markUndoClean()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    undo_.markClean();
}

quint64 BriskenSurveyZoneSnapshot::undoPushCount() const
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return undo_.pushCount();
}

// Each reset drops the areas and network lists of one path and keeps those of the others, so one
// reset per path is needed when several may have changed.
void BriskenSurveyZoneSnapshot::resetAllPathsAndRebuild()
{
    const quint64 count = pathsCount();
    for (quint64 n = 0; n < count; ++n)
        resetCacheForPathWithNum(n);
    // With no paths the loop does not run, yet the results that depend on all paths still have to
    // go; one reset takes care of them.
    if (count == 0)
        resetCacheForPathWithNum(0);
    updateDelauney();
}

// Saves no undo state and leaves the modification time alone. Unlike resetCacheForPathWithNum, it
// keeps neither completions nor merges, as there is no path left to reuse them.
void BriskenSurveyZoneSnapshot::dropAllPaths()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    paths_.reset();
    auto fresh = std::make_unique<Caches>();
    std::unique_ptr<Caches> old;
    {
        std::lock_guard<std::mutex> cacheLock(cacheMutex_);
        fresh->generation = caches_->generation + 1;
        old = std::exchange(caches_, std::move(fresh));
    }
    releaseInBackground(std::move(old));
}

// ---------------------------------------------------------------------------------------------
// Caches

quint64 BriskenSurveyZoneSnapshot::cacheGeneration() const
{
    // Callers read this before they read the paths. In the other order, a change in between would
    // let a result made from old points be stored under the new number.
    std::lock_guard<std::mutex> lock(cacheMutex_);
    return caches_->generation;
}

// Swaps in new caches and raises the generation, which makes getters still at work keep their
// results out of the cache. The triangulations of all paths go, not just this one's, so callers
// that want them at once call updateDelauney afterwards.
void BriskenSurveyZoneSnapshot::resetCacheForPathWithNum(quint64 pathNum)
{
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        auto fresh = std::make_unique<Caches>();
        std::unique_ptr<Caches> old;
        {
            std::lock_guard<std::mutex> cacheLock(cacheMutex_);
            // Keep the other paths' areas and network lists; everything else depends on all paths.
            fresh->generation = caches_->generation + 1;
            fresh->surveyedAreaFilled = caches_->surveyedAreaFilled;
            fresh->surveyedAreaUnfilled = caches_->surveyedAreaUnfilled;
            fresh->allNetsForPaths = caches_->allNetsForPaths;
            fresh->surveyedAreaFilled.remove(pathNum);
            fresh->surveyedAreaUnfilled.remove(pathNum);
            fresh->allNetsForPaths.remove(pathNum);
            fresh->completions = caches_->completions;
            fresh->merges = caches_->merges;
            old = std::exchange(caches_, std::move(fresh));
        }
        releaseInBackground(std::move(old));
    }
    // Done after the block above has released its lock, as this calls into the parent zone.
    setTimeModified(QDateTime::currentDateTime());
}

// Looks up and does not build: null means not built yet or an unknown path. The returned pointer
// keeps the triangulation alive even if the caches are replaced while the caller uses it.
std::shared_ptr<WSDelauney> BriskenSurveyZoneSnapshot::storedTriangulation(quint64 pathNum) const
{
    std::lock_guard<std::mutex> lock(cacheMutex_);
    const auto& list = caches_->triangulations;
    if (!list || pathNum >= list->size())
        return nullptr;
    return (*list)[pathNum];
}

// Even with buildWhenMissing the result can be null, for an unknown path or when the build fails
// or is cancelled, so callers have to test it.
std::shared_ptr<WSDelauney> BriskenSurveyZoneSnapshot::triangulationForPath(quint64 pathNum, bool buildWhenMissing)
{
    auto triangulation = storedTriangulation(pathNum);
    if (!triangulation && buildWhenMissing) {
        updateDelauney();
        triangulation = storedTriangulation(pathNum);
    }
    return triangulation;
}

void BriskenSurveyZoneSnapshot::updateDelauney()
{
    // Held over the whole rebuild so that the paths stay fixed from the first to the last. Other
    // threads that need lock_ wait that long.
    std::lock_guard<std::recursive_mutex> lock(lock_);
    const quint64 count = paths_ ? paths_->size() : 0;
    for (quint64 n = 0; n < count; ++n) {
        updateDelauneyForPathNum(n);
        // Tested after each path, so cancelling leaves the remaining paths unbuilt.
        if (briskenCurrentWorkIsCancelled())
            return;
    }
}

void BriskenSurveyZoneSnapshot::updateDelauneyForPathNum(quint64 pathNum)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!paths_ || pathNum >= paths_->size()) {
        std::fprintf(stderr, "%s Out of range path number\n", "updateDelauneyForPathNum");
        return;
    }
    // Network lists and completed values are used for measured surveys; for a predictive snapshot
    // build gets no networks and no earlier completions.
    const bool survey = !isPredictive();
    std::optional<BriskenNetworkList> networks;
    if (survey)
        networks = allNetsListForPathWithNum(pathNum).value_or(BriskenNetworkList());
    const BriskenScanPath path = (*paths_)[pathNum];
    const auto corners = cornerPointsForPathNum(pathNum).value_or(std::vector<WSPointWithValuePtr>());
    BriskenSnapshotTriangulation::CompletionsPtr previous, made;
    if (survey) {
        std::lock_guard<std::mutex> cacheLock(cacheMutex_);
        // Taken from the caches before the build, which then runs without cacheMutex_.
        previous = caches_->completions.value(pathNum);
    }
    const auto triangulation = BriskenSnapshotTriangulation::build(path, corners, networks, previous, &made);

    // The whole list is dropped, not just this entry. An unset list is what
    // fixedDataPointsForPathWithNum and canCalculate take as the sign to build again.
    if (!triangulation || briskenCurrentWorkIsCancelled()) {
        std::lock_guard<std::mutex> cacheLock(cacheMutex_);
        caches_->triangulations.reset();
        return;
    }
    {
        // Corner objects can still be vertices of a triangulation that a reader holds.
        std::unique_lock<std::shared_mutex> values(valuesMutex_);
        // Clearing corner values makes isoline tables read under the former version stop matching.
        ++valuesVersion_;
        for (const auto& corner : corners) {
            if (std::find(path.begin(), path.end(), corner) == path.end())
                corner->setValue(nullptr);
        }
    }
    std::lock_guard<std::mutex> cacheLock(cacheMutex_);
    auto& list = caches_->triangulations;
    // Grown to the number of paths at once: with three paths, building path 0 gives its
    // triangulation followed by two null entries, which later calls fill.
    if (!list)
        list.emplace();
    if (list->size() < paths_->size())
        list->resize(paths_->size());
    (*list)[pathNum] = triangulation;
    // Stored apart from the triangulation because it outlives resets and helps the next build of
    // this path.
    if (made)
        caches_->completions.insert(pathNum, std::move(made));
}

std::optional<std::vector<WSPointWithValuePtr>> BriskenSurveyZoneSnapshot::cornerPointsForPathNum(quint64 pathNum) const
{
    // Read ahead of the path, so that corners made from an older path are not stored after a
    // change.
    const quint64 generation = cacheGeneration();
    const auto path = dataPointsForPathWithNum(pathNum);
    const auto zone = parentZone();
    if (!path || !zone || !zone->mapImage())
        return std::nullopt;
    if (pathNum == 0) {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        if (caches_->cornerPoints)
            return caches_->cornerPoints;
    }
    const QSizeF size = zone->size();
    // Predictive snapshots use a hundredth of the longer side, so a zone of 50 by 20 gets a margin
    // of 0.5. Surveys use the scan radius in metres, so 300 cm gives 1.5.
    const double margin = isPredictive() ? std::max(size.width(), size.height()) / 100.0
                                         : zone->scanDiameterCm() / 200.0;
    auto corners = BriskenSnapshotTriangulation::cornerPoints(*path, margin, size.width(), size.height());
    if (pathNum == 0) {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        // If another thread stored its corners first, those are returned in place of the ones made
        // here. Corner objects carry values, and two sets of them would not see each other's.
        if (caches_->generation == generation) {
            if (caches_->cornerPoints)
                return caches_->cornerPoints;
            caches_->cornerPoints = corners;
        }
    }
    return corners;
}

QRectF BriskenSurveyZoneSnapshot::boundingDataRect() const
{
    const auto first = cornerPointsForPathNum(0);
    const auto zone = parentZone();
    if (!first || first->size() < 4 || !zone)
        return QRectF();
    // Corners 0 and 2 lie opposite each other and hold the lowest and the highest coordinates; the
    // loop widens the pair to take in the other paths.
    QPointF low = (*first)[0]->point();
    QPointF high = (*first)[2]->point();
    const quint64 count = pathsCount();
    for (quint64 n = 1; n < count; ++n) {
        const auto corners = cornerPointsForPathNum(n);
        // A path without a full set of corners adds nothing to the rectangle, while a missing
        // first path has already ended the method.
        if (!corners || corners->size() < 4)
            continue;
        low.setX(std::min(low.x(), (*corners)[0]->x()));
        low.setY(std::min(low.y(), (*corners)[0]->y()));
        high.setX(std::max(high.x(), (*corners)[2]->x()));
        high.setY(std::max(high.y(), (*corners)[2]->y()));
    }
    const QPointF lowView = zone->viewPointFromDataPoint(low);
    const QPointF highView = zone->viewPointFromDataPoint(high);
    QRectF rect(lowView, highView);
    // Cuts off what lies left of the map: x -10 with width 100 becomes x 0 with width 90. The
    // width has to be reduced before moveLeft, which keeps the width and overwrites x. The same is
    // done for the top edge.
    if (rect.x() < 0) {
        rect.setWidth(rect.width() + rect.x());
        rect.moveLeft(0);
    }
    if (rect.y() < 0) {
        rect.setHeight(rect.height() + rect.y());
        rect.moveTop(0);
    }
    const QSizeF image = zone->mapImage() ? zone->mapImage()->size() : QSizeF();
    // Cuts off what lies beyond the far edge: on an image 200 wide, x 150 with width 100 is left
    // with width 50.
    if (rect.x() + rect.width() > image.width())
        rect.setWidth(image.width() - rect.x());
    // The height has to be cut before the flip below. On an image 100 high, y 80 with height 50 is
    // cut to height 20 and flips to top 0; uncut, it would flip to -30.
    if (rect.y() + rect.height() > image.height())
        rect.setHeight(image.height() - rect.y());
    // The one place where this rectangle turns y-up: its consumers draw in page coordinates.
    rect.moveTop(image.height() - rect.y() - rect.height());
    return rect;
}

// ---------------------------------------------------------------------------------------------
// Isolines and outlines

std::optional<WSSegmentsDictionary> BriskenSurveyZoneSnapshot::calcIsolineDictionaryForValue(
    double level, WSValueSelector selector, const std::optional<QStringList>& bssids, quint64 pathNum)
{
    // Gives nothing for an unknown path, a missing triangulation or when no table can be read.
    // Only the cut at the given level is new work when the table is still kept.
    const auto table = isolineTableForValues(selector, bssids, pathNum);
    if (!table)
        return std::nullopt;
    return BriskenSnapshotTriangulation::isolineDictionary(*table, level);
}

std::optional<std::vector<QPainterPath>> BriskenSurveyZoneSnapshot::bezierPathsArrayForValue(
    double level, WSValueSelector selector, const std::optional<QStringList>& bssids, quint64 pathNum)
{
    const auto dictionary = calcIsolineDictionaryForValue(level, selector, bssids, pathNum);
    if (!dictionary)
        return std::nullopt;
    // Left unset when the caller names no BSSIDs, and then every key of the dictionary is
    // outlined.
    std::optional<QStringList> wanted;
    if (bssids)
        wanted = BriskenSnapshotTriangulation::normalizedBSSIDs(*bssids);
    QStringList keys = dictionary->keys();
    // Makes the order of the outlines depend on the keys and not on how the dictionary stores
    // them.
    keys.sort();
    std::vector<QPainterPath> result;
    for (const QString& key : keys) {
        // A cancelled call returns nothing, so the caller does not take part of the outlines for
        // the full set.
        if (briskenCurrentWorkIsCancelled())
            return std::nullopt;
        if (wanted && !wanted->contains(key))
            continue;
        // Keys whose vectors form no outline are skipped, so the result can be shorter than the
        // key list and its indexes do not match the BSSIDs.
        if (auto outline = bezierPathsFromVectors(dictionary->value(key), false, pathNum))
            result.push_back(*outline);
    }
    return result;
}

std::optional<QPainterPath> BriskenSurveyZoneSnapshot::bezierPathsFromVectors(const WSVectorArray& vectors,
                                                                               bool isClockwise,
                                                                               quint64 pathNum) const
{
    // The vectors are filtered before they are joined into chains, so the chains are made from
    // what is left.
    const auto chains = WSPath::pathsArrayFromVectorsArray(removeCounterVectorsFromArray(vectors));
    if (chains.empty())
        return std::nullopt;
    const auto frame = outlineFrameForPathNum(pathNum);
    if (!frame)
        return std::nullopt;
    auto path = WSPath::bezierPathFromPaths(chains, frame->bounds, isClockwise);
    if (!path)
        return std::nullopt;
    // The outline is built in data coordinates inside the frame and then scaled about the origin:
    // at 50 pixels per metre, (2, 3) becomes (100, 150).
    return QTransform::fromScale(frame->viewFactor, frame->viewFactor).map(*path);
}

std::optional<BriskenSurveyZoneSnapshot::OutlineFrame> BriskenSurveyZoneSnapshot::outlineFrameForPathNum(
    quint64 pathNum) const
{
    const auto corners = cornerPointsForPathNum(pathNum);
    const auto zone = parentZone();
    if (!corners || corners->size() != 4 || !(*corners)[0] || !(*corners)[2] || !zone)
        return std::nullopt;
    // A rectangle made from two opposite corners can have a negative width or height, depending on
    // which comes first; normalized() turns that into positive sizes.
    return OutlineFrame {QRectF((*corners)[0]->point(), (*corners)[2]->point()).normalized(),
                         zone->mapToPixel().pixelsPerMetre()};
}

std::shared_ptr<const BriskenSnapshotTriangulation::IsolineTable> BriskenSurveyZoneSnapshot::isolineTableForValues(
    WSValueSelector selector, const std::optional<QStringList>& bssids, quint64 pathNum)
{
    // Tested first so that an unknown path number does not set off a rebuild of all paths.
    if (pathNum >= pathsCount())
        return nullptr;
    const quint64 generation = cacheGeneration();
    // This may build, and building takes valuesMutex_ exclusively, so it has to come before the
    // shared lock below.
    const auto triangulation = triangulationForPath(pathNum, true);
    if (!triangulation)
        return nullptr;
    // Held from reading the version to storing the table. No writer can change a value in between,
    // so the version kept with the table is the one its numbers come from.
    std::shared_lock<std::shared_mutex> values(valuesMutex_);
    const quint64 version = valuesVersion_.load();
    // Path, triangulation object and values version together identify what a table was read from.
    // The selector and the BSSIDs are compared separately, so that the clean-up below can drop
    // outdated tables whatever they were asked for.
    const auto sameSource = [&](const Caches::KeptIsolineTable& kept) {
        return kept.pathNum == pathNum && kept.triangulation == triangulation && kept.valuesVersion == version;
    };
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        for (const auto& kept : caches_->isolineTables) {
            if (sameSource(kept) && kept.selector == selector && kept.bssids == bssids)
                return kept.table;
        }
    }
    auto table = BriskenSnapshotTriangulation::isolineTable(triangulation->triangleArray(), selector, bssids);
    if (!table)
        return nullptr;
    auto shared = std::make_shared<const BriskenSnapshotTriangulation::IsolineTable>(std::move(*table));
    std::lock_guard<std::mutex> lock(cacheMutex_);
    if (caches_->generation == generation) {
        auto& kept = caches_->isolineTables;
        // Tables of this path read from an older triangulation or older values never match again.
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [&](const Caches::KeptIsolineTable& k) { return k.pathNum == pathNum && !sameSource(k); }),
                   kept.end());
        // The clean-up comes first, so a table that is still valid is pushed out only when the
        // outdated ones left no room.
        if (kept.size() == Caches::kKeptIsolineTables)
            kept.erase(kept.begin());
        kept.push_back({pathNum, selector, bssids, triangulation, version, shared});
    }
    return shared;
}

WSVectorArray BriskenSurveyZoneSnapshot::removeCounterVectorsFromArray(const WSVectorArray& vectors)
{
    return BriskenSnapshotTriangulation::removeCounterVectors(vectors);
}

// ---------------------------------------------------------------------------------------------
// Interpolated values and value ranges

WSMathValue BriskenSurveyZoneSnapshot::valueForPointForPathWithNum(const QPointF& viewPoint, quint64 pathNum) const
{
    if (pathNum >= pathsCount())
        return nullptr;
    // Uses what is already built and starts no build itself, so null can also mean that the path
    // has not been triangulated yet.
    const auto triangulation = storedTriangulation(pathNum);
    if (!triangulation)
        return nullptr;
    // Converted to data coordinates before the values lock is taken, as neither this nor the
    // triangle list needs it.
    const auto point = dataPointFromViewPoint(viewPoint);
    const WSTriangleArray triangles = triangulation->triangleArray();
    std::shared_lock<std::shared_mutex> values(valuesMutex_);
    for (const auto& triangle : triangles) {
        // The first triangle that contains the point decides. On an edge shared by two triangles,
        // that is the one earlier in the list.
        if (!triangle->containsPoint(*point))
            continue;
        for (const auto& vertex : {triangle->valuedVertex1(), triangle->valuedVertex2(), triangle->valuedVertex3()}) {
            // One vertex with a null marker leaves the whole triangle without a value, so the
            // marker does not enter the interpolation.
            if (vertex && WSTriangle::isNullMarker(vertex->value()))
                return nullptr;
        }
        return triangle->valueInPoint(*point);
    }
    return nullptr;
}

// Asks each path whose filled area contains the point. One value is returned as it is; scan
// results from several paths are merged into a copy of the first.
WSMathValue BriskenSurveyZoneSnapshot::valueForPoint(const QPointF& viewPoint)
{
    std::shared_ptr<WSWlanScanResult> merged;
    WSMathValue first;
    bool added = false;
    const quint64 count = pathsCount();
    for (quint64 n = 0; n < count; ++n) {
        const auto area = surveyedAreaForPathWithNum(n, true);
        if (!area || !area->contains(viewPoint))
            continue;
        const WSMathValue value = valueForPointForPathWithNum(viewPoint, n);
        if (!value)
            continue;
        // Kept without copying, because in most places a single path covers the point and nothing
        // has to be merged.
        if (!first) {
            first = value;
            continue;
        }
        // A later value that is not a scan result is ignored; there are no networks in it to
        // merge.
        const auto* scan = dynamic_cast<const WSWlanScanResult*>(value.get());
        if (!scan)
            continue;
        if (!merged) {
            // The first value may be a triangulation vertex's own object: merge into a copy.
            merged = std::dynamic_pointer_cast<WSWlanScanResult>(first->copyValue());
            // The first value is no scan result, so nothing can be added to it and it is returned
            // alone.
            if (!merged)
                break;
        }
        for (const auto& network : scan->scanResultArray())
            merged->addNetwork(network);
        added = true;
    }
    if (!added)
        return first;
    // The same network may have come from several paths, and such repeats can be resolved only
    // after the last path has been added.
    merged->removeDublicateNetworksWithCalculatingMaxValue();
    return merged;
}

// With corner values wanted, a survey gives the triangulation's points including the frame;
// otherwise, or when there are none, the path's own points are used. Predictive snapshots ignore
// the flag.
std::vector<WSPointPtr> BriskenSurveyZoneSnapshot::rangePoints(quint64 pathNum, bool includeCornerValues)
{
    if (includeCornerValues && !isPredictive()) {
        if (const auto triangulation = triangulationForPath(pathNum, true)) {
            if (const auto points = triangulation->pointsArray(); points && !points->empty())
                return *points;
        }
    }
    const auto path = dataPointsForPathWithNum(pathNum);
    return path ? std::vector<WSPointPtr>(path->begin(), path->end()) : std::vector<WSPointPtr>();
}

// Common frame of the range queries below: check the path, collect the points, then run compute on
// them under the shared values lock. noneWithoutPoints decides whether an empty point list gives
// no result at once or is passed on to compute.
template <class Result, class Compute>
std::optional<Result> BriskenSurveyZoneSnapshot::overRangePoints(quint64 pathNum, bool includeCornerValues,
                                                                bool noneWithoutPoints, Compute compute)
{
    if (pathNum >= pathsCount())
        return std::nullopt;
    // Collected before the lock because this can build a triangulation, which locks valuesMutex_
    // exclusively. std::shared_mutex is not recursive, so doing it under the shared lock would
    // block the thread on itself.
    const auto points = rangePoints(pathNum, includeCornerValues);
    if (noneWithoutPoints && points.empty())
        return std::nullopt;
    std::shared_lock<std::shared_mutex> values(valuesMutex_);
    return compute(points);
}

std::optional<QHash<QString, double>> BriskenSurveyZoneSnapshot::minValuesForNetworksWithBSSIDs(
    const QStringList& bssids, WSValueSelector selector, quint64 pathNum, bool includeCornerValues)
{
    return overRangePoints<QHash<QString, double>>(pathNum, includeCornerValues, true, [&](const auto& points) {
        return BriskenSnapshotTriangulation::minValues(points, bssids, selector);
    });
}

std::optional<double> BriskenSurveyZoneSnapshot::maxValueForNetworksWithBSSIDs(const QStringList& bssids,
                                                                              WSValueSelector selector,
                                                                              quint64 pathNum,
                                                                              bool includeCornerValues)
{
    return overRangePoints<double>(pathNum, includeCornerValues, true, [&](const auto& points) {
        return BriskenSnapshotTriangulation::maxValue(points, bssids, selector);
    });
}

std::optional<double> BriskenSurveyZoneSnapshot::maxOfMinValuesForNetworksWithBSSIDs(const QStringList& bssids,
                                                                                    WSValueSelector selector,
                                                                                    quint64 pathNum,
                                                                                    bool includeCornerValues)
{
    return overRangePoints<double>(pathNum, includeCornerValues, true, [&](const auto& points) {
        return BriskenSnapshotTriangulation::maxOfMinValues(points, bssids, selector);
    });
}

std::optional<double> BriskenSurveyZoneSnapshot::minHeatmapValueForNetworksWithBSSIDs(const QStringList& bssids,
                                                                                     WSValueSelector selector,
                                                                                     quint64 pathNum,
                                                                                     bool includeCornerValues)
{
    // The one query here that passes false: a path without points still reaches minHeatmapValue,
    // which then decides the result.
    return overRangePoints<double>(pathNum, includeCornerValues, false, [&](const auto& points) {
        return BriskenSnapshotTriangulation::minHeatmapValue(points, bssids, selector);
    });
}

// ---------------------------------------------------------------------------------------------
// Corner values

void BriskenSurveyZoneSnapshot::calculateCornerValueForPathWithNum(quint64 pathNum)
{
    // The grouping applies to measured surveys and is off for predictive ones.
    const bool similarAsOneDevice = !isPredictive();
    // The values are worked out under the shared lock, as they are read from the measured points
    // only, so that readers (the window asking whether the snapshot can be drawn) go on meanwhile
    // instead of waiting the whole calculation out; the exclusive lock is held only to set them,
    // and they are worked out again, on the triangulation then current, when another writer
    // changed the values in between.
    struct Found {
        // The point that will receive the value, kept with it until the exclusive lock is held.
        std::shared_ptr<WSPointWithValue> vertex;
        WSMathValue value;
    };
    // Each pass starts from the triangulation then current and ends the method unless another
    // writer got in between.
    for (;;) {
        const auto triangulation = triangulationForPath(pathNum, true);
        if (!triangulation)
            return;
        const std::vector<WSPointPtr> corners = cornersOf(triangulation);
        const WSTriangleArray triangles = triangulation->triangleArray();
        std::vector<Found> found;
        quint64 version = 0;
        {
            std::shared_lock<std::shared_mutex> values(valuesMutex_);
            // Read under the same shared lock as the values, so it describes exactly the state the
            // results below are made from.
            version = valuesVersion_.load();
            for (const auto& corner : corners) {
                // Corners that already carry a value keep it, so calling this again on a finished
                // frame does nothing.
                if (hasValue(corner))
                    continue;
                // Nothing has been written yet at this point, so a cancelled call leaves no corner
                // set.
                if (briskenCurrentWorkIsCancelled())
                    return;
                WSMathValue value = WSTriangle::valueForPoint(*corner, triangles, corners, false);
                // The value is meant for the triangle vertex lying at the corner, which is looked
                // up by position.
                WSPointPtr vertex = value ? WSTriangle::vertexAtPoint(*corner, triangles) : nullptr;
                if (!value) {
                    // No triangle of measured points alone reaches this corner (fewer than three
                    // points, or all on one line): it takes the values of the measured points
                    // nearest to it instead of reading as the signal floor.
                    const auto points = triangulation->pointsArray();
                    // More than four points means that at least one is no frame corner. Of six
                    // points, the first two are searched for the nearest.
                    if (points && points->size() > 4) {
                        value = WSTriangle::valueFromNearestPoints(*corner,
                                                                   std::vector<WSPointPtr>(points->begin(), points->end() - 4));
                        vertex = corner;
                    }
                }
                // Each value is new, seen by no other thread until it is set below.
                if (auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(value))
                    scan->calculateInterferenceValuesSimilarBSSIDsAsOneDevice(similarAsOneDevice);
                // A result without a point that can hold it, or a point without a result, is left
                // out.
                if (auto valued = std::dynamic_pointer_cast<WSPointWithValue>(vertex); valued && value)
                    found.push_back({std::move(valued), std::move(value)});
            }
        }
        // Leaves before the version is raised, so isoline tables already kept stay usable when
        // there was nothing to set.
        if (found.empty())
            return;
        // A shared lock cannot be turned into an exclusive one, so it was released first. Another
        // writer may have come in between, which the version test finds out; continue then
        // releases this lock and starts over.
        std::unique_lock<std::shared_mutex> values(valuesMutex_);
        if (valuesVersion_.load() != version)
            continue;
        // Raised together with the writes under one exclusive lock, so readers see either the old
        // values with the old number or the new ones with the new.
        ++valuesVersion_;
        for (const Found& f : found)
            f.vertex->setValue(f.value);
        return;
    }
}

void BriskenSurveyZoneSnapshot::calculateCornerValue()
{
    const quint64 count = pathsCount();
    for (quint64 n = 0; n < count; ++n)
        calculateCornerValueForPathWithNum(n);
}

void BriskenSurveyZoneSnapshot::calculateDummyCornerValue()
{
    // Works on path 0 and does not build; canCalculate makes sure of the triangulation before it
    // calls this.
    const auto triangulation = storedTriangulation(0);
    if (!triangulation)
        return;
    const std::vector<WSPointPtr> corners = cornersOf(triangulation);
    std::vector<WSMathValue> before, estimated;
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        // The prepared estimate is copied out here, so cacheMutex_ is free again before
        // valuesMutex_ is taken. The reverse nesting is used in isolineTableForValues, and mixing
        // the two orders could deadlock.
        if (caches_->estimatedFrameOf == triangulation) {
            before = caches_->frameBefore;
            estimated = caches_->estimatedFrame;
        }
    }
    std::unique_lock<std::shared_mutex> values(valuesMutex_);
    // Raised on both routes below, since each of them sets corner values.
    ++valuesVersion_;
    // The estimate worked out when the triangulation was made holds while the frame still has the
    // values it was worked out from.
    bool prepared = !estimated.empty() && estimated.size() == corners.size() && before.size() == corners.size();
    for (size_t i = 0; prepared && i < corners.size(); ++i) {
        const auto valued = std::dynamic_pointer_cast<WSPointWithValue>(corners[i]);
        // Compares value objects by pointer: a corner that was given another object since, even
        // one with an equal reading, rules out the prepared estimate.
        prepared = valued && valued->value() == before[i];
    }
    if (prepared) {
        for (size_t i = 0; i < corners.size(); ++i)
            std::dynamic_pointer_cast<WSPointWithValue>(corners[i])->setValue(estimated[i]);
        return;
    }
    // Without a usable estimate the corners are worked out here, under the exclusive lock, because
    // this writes into them.
    const WSTriangleArray triangles = triangulation->triangleArray();
    for (const auto& corner : corners)
        WSTriangle::dummyValueForPoint(*corner, triangles, corners, true);
}

// Answers for path 0 and can do real work on the way: it builds missing triangulations and, if
// corners lack values, fills them with estimates. Returns false when there is no triangle to draw
// or a corner is still without a value afterwards.
bool BriskenSurveyZoneSnapshot::canCalculate()
{
    bool haveEntry = false;
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        // The list can exist with a null entry for path 0, so the entry itself is tested as well.
        haveEntry = caches_->triangulations && !caches_->triangulations->empty() && (*caches_->triangulations)[0];
    }
    if (!haveEntry)
        updateDelauney();
    const auto triangulation = storedTriangulation(0);
    if (!triangulation || triangulation->triangleArray().empty())
        return false;
    std::optional<std::vector<WSPointWithValuePtr>> corners;
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        corners = caches_->cornerPoints;
    }
    // Reads corners through a reference and must not be called while it is unset; the test below
    // checks that first.
    auto allHaveValues = [&] {
        std::shared_lock<std::shared_mutex> values(valuesMutex_);
        return std::all_of(corners->begin(), corners->end(),
                           [](const WSPointWithValuePtr& corner) { return corner && corner->value(); });
    };
    // Without cached corners there is nothing to fill in, and the triangles found above are
    // enough.
    if (!corners || allHaveValues())
        return true;
    calculateDummyCornerValue();
    return allHaveValues();
}

// ---------------------------------------------------------------------------------------------
// Surveyed area

std::optional<QPainterPath> BriskenSurveyZoneSnapshot::surveyedAreaForPathWithNum(quint64 pathNum,
                                                                                 bool fillAreaBetweenPoints)
{
    const auto zone = parentZone();
    // A predictive snapshot covers the whole map whatever its paths hold; without a map image the
    // area is empty, not missing.
    if (isPredictive()) {
        QPainterPath whole;
        if (zone && zone->mapImage())
            whole.addRect(QRectF(QPointF(0, 0), zone->mapImage()->size()));
        return whole;
    }
    // Noted before the path is read, so an area made from points that have changed since is
    // returned to this caller but not cached.
    const quint64 generation = cacheGeneration();
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        const auto& cache = fillAreaBetweenPoints ? caches_->surveyedAreaFilled : caches_->surveyedAreaUnfilled;
        const auto found = cache.constFind(pathNum);
        if (found != cache.constEnd())
            return *found;
    }
    if (pathNum >= pathsCount() || !zone)
        return std::nullopt;
    // The triangulation does not enter the area, which is drawn from the path. The test withholds
    // the area of a path that could not be triangulated.
    if (!triangulationForPath(pathNum, true))
        return std::nullopt;
    const auto path = dataPointsForPathWithNum(pathNum);
    if (!path || path->empty())
        return std::nullopt;
    // Centimetres to metres, then to view length: a diameter of 300 cm is passed on as 3.0.
    const double diameter = zone->viewLenFromDataLen(zone->scanDiameterCm() / 100.0);

    const QPainterPath area = BriskenSnapshotCoverage::surveyedArea(*path, *zone, diameter, fillAreaBetweenPoints);

    std::lock_guard<std::mutex> lock(cacheMutex_);
    if (caches_->generation == generation)
        (fillAreaBetweenPoints ? caches_->surveyedAreaFilled : caches_->surveyedAreaUnfilled).insert(pathNum, area);
    return area;
}

bool BriskenSurveyZoneSnapshot::isPointInBoundsForPathNum(const QPointF& viewPoint, quint64 pathNum,
                                                          bool fillAreaBetweenPoints)
{
    const auto area = surveyedAreaForPathWithNum(pathNum, fillAreaBetweenPoints);
    return area && area->contains(viewPoint);
}

bool BriskenSurveyZoneSnapshot::isPointInBounds(const QPointF& viewPoint, bool fillAreaBetweenPoints)
{
    // Decided by the map alone and outside the loop, so a predictive snapshot without paths still
    // gives an answer. Points on the edge of the map count as inside.
    if (isPredictive()) {
        const auto zone = parentZone();
        return zone && zone->mapImage() && QRectF(QPointF(0, 0), zone->mapImage()->size()).contains(viewPoint);
    }
    const quint64 count = pathsCount();
    for (quint64 n = 0; n < count; ++n) {
        if (isPointInBoundsForPathNum(viewPoint, n, fillAreaBetweenPoints))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Network lists and access-point positions

std::optional<BriskenNetworkList> BriskenSurveyZoneSnapshot::allNetsListForPathWithNum(quint64 pathNum)
{
    // Noted before the path is copied; the check before storing depends on that order.
    const quint64 generation = cacheGeneration();
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        const auto found = caches_->allNetsForPaths.constFind(pathNum);
        if (found != caches_->allNetsForPaths.constEnd())
            return *found;
    }
    const auto path = dataPointsForPathWithNum(pathNum);
    if (!path)
        return std::nullopt;
    BriskenSnapshotNetworkLists::PathMergePtr previous;
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        // The merge kept from an earlier state of this path, or null when there is none. It
        // survives resets, so after one point is added the merge can go on from it.
        previous = caches_->merges.value(pathNum);
    }
    const auto merge = BriskenSnapshotNetworkLists::mergeExtendedPath(previous, *path);
    if (!merge)
        return std::nullopt;
    std::lock_guard<std::mutex> lock(cacheMutex_);
    if (caches_->generation == generation) {
        // Another reader may have published the same list first; every reader then shares it.
        const auto found = caches_->allNetsForPaths.constFind(pathNum);
        if (found != caches_->allNetsForPaths.constEnd())
            return *found;
        // The list is good until this path is reset, while the merge is carried into the next
        // caches as the starting point for the following call.
        caches_->allNetsForPaths.insert(pathNum, merge->sorted);
        caches_->merges.insert(pathNum, merge);
    }
    return merge->sorted;
}

BriskenNetworkList BriskenSurveyZoneSnapshot::allNetsList()
{
    const quint64 generation = cacheGeneration();
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        if (caches_->allNets)
            return *caches_->allNets;
    }
    const quint64 count = pathsCount();
    BriskenNetworkList result;
    // With a single path its own list is used as it stands and no second merge is made.
    if (count == 1) {
        result = allNetsListForPathWithNum(0).value_or(BriskenNetworkList());
    } else if (count > 1) {
        std::vector<BriskenNetworkList> lists;
        for (quint64 n = 0; n < count; ++n)
            lists.push_back(allNetsListForPathWithNum(n).value_or(BriskenNetworkList()));
        result = BriskenSnapshotNetworkLists::mergedNetworksForPaths(lists);
    }
    std::lock_guard<std::mutex> lock(cacheMutex_);
    // After a change in between, the list is still returned to this caller but not kept. An empty
    // list for a survey without paths is cached like any other.
    if (caches_->generation == generation) {
        if (caches_->allNets)
            return *caches_->allNets;
        caches_->allNets = result;
    }
    return result;
}

WSNetworkPtr BriskenSurveyZoneSnapshot::networkWithBSSIDFormNetworksArray(const QString& bssid,
                                                                         const std::optional<BriskenNetworkList>& networks)
{
    return BriskenSnapshotNetworkLists::networkWithBSSID(bssid, networks);
}

std::optional<std::vector<int>> BriskenSurveyZoneSnapshot::maxValuePointIndexesWithNetworkBssidForPathNum(
    const QString& bssid, quint64 pathNum) const
{
    const auto path = dataPointsForPathWithNum(pathNum);
    if (!path)
        return std::nullopt;
    // The indexes refer to the path's own point order, as used by dataPointAtIndexForPathNum.
    return BriskenSnapshotNetworkLists::maxValuePointIndexes(bssid, *path);
}

WSPointWithValuePtr BriskenSurveyZoneSnapshot::briskenPointForNetworkWithBSSIDForPathNum(const QString& bssid,
                                                                                       quint64 pathNum) const
{
    // Works the estimate out anew on each call. The caching is left to the variant with a minimum
    // RSSI below.
    const auto path = dataPointsForPathWithNum(pathNum);
    return path ? BriskenSnapshotNetworkLists::estimatedPosition(bssid, *path) : nullptr;
}

// Looks for a position in three places in turn: the one set by hand, unless the snapshot is
// merged, then the cached one, then a new estimate. The signal test at the end applies to each of
// them.
WSPointWithValuePtr BriskenSurveyZoneSnapshot::briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(
    const QString& bssid, double minRssi, quint64 pathNum)
{
    WSPointWithValuePtr candidate;
    if (!isMerged()) {
        if (const auto manual = apManualPositionDictionary())
            candidate = manual->value(bssid);
    }
    if (!candidate) {
        const quint64 generation = cacheGeneration();
        {
            std::lock_guard<std::mutex> lock(cacheMutex_);
            // value() gives an empty default for an unknown path or BSSID and inserts nothing, so
            // a miss simply leaves the candidate null.
            if (caches_->apPositionDictionaries)
                candidate = caches_->apPositionDictionaries->value(pathNum).value(bssid);
        }
        if (!candidate) {
            candidate = briskenPointForNetworkWithBSSIDForPathNum(bssid, pathNum);
            // A failed estimate is not remembered, so the next call tries again.
            if (!candidate)
                return nullptr;
            std::lock_guard<std::mutex> lock(cacheMutex_);
            if (caches_->generation == generation) {
                if (!caches_->apPositionDictionaries)
                    caches_->apPositionDictionaries.emplace();
                (*caches_->apPositionDictionaries)[pathNum].insert(bssid, candidate);
            }
        }
    }
    // A marker without a signal (never heard) is shown; one at or below the floor is not.
    const double signal = WSMathNumber::numberFromValue(candidate->value()).value_or(0.0);
    // With a minRssi of -70, a marker of -60 is returned and one of -80 is not. A marker without a
    // number counts as 0.0 and so passes any negative minimum.
    if (signal <= kNotHeardDbm || signal < minRssi)
        return nullptr;
    return candidate;
}

void BriskenSurveyZoneSnapshot::setAPViewPositionForNetworkWithBSSIDForPathNum(const QPointF& viewPoint,
                                                                              const QString& bssid, quint64 pathNum)
{
    PositionDictionary manual = apManualPositionDictionary().value_or(PositionDictionary());
    WSMathValue value;
    // Moving a marker changes its place but keeps its value: that of the marker set by hand if
    // there is one, otherwise that of the estimate. With neither, the value stays null, which the
    // filter above treats as a marker to show.
    if (const auto existing = manual.value(bssid))
        value = existing->value();
    else if (const auto estimate = briskenPointForNetworkWithBSSIDForPathNum(bssid, pathNum))
        value = estimate->value();
    const auto place = dataPointFromViewPoint(viewPoint);
    manual.insert(bssid, WSPointWithValue::pointWithXYValue(place->x(), place->y(), value));
    // The getter gave a copy, so the changed dictionary has to be written back as a whole.
    setApManualPositionDictionary(manual);
}

std::optional<BriskenSurveyZoneSnapshot::PositionDictionaries> BriskenSurveyZoneSnapshot::apPositionDictionaries() const
{
    std::lock_guard<std::mutex> lock(cacheMutex_);
    return caches_->apPositionDictionaries;
}

void BriskenSurveyZoneSnapshot::setApPositionDictionaries(std::optional<PositionDictionaries> value)
{
    std::lock_guard<std::mutex> lock(cacheMutex_);
    // Replaces the cached positions outright and leaves the generation alone. Like computed ones,
    // they last until the next reset, which starts with no positions.
    caches_->apPositionDictionaries = std::move(value);
}
