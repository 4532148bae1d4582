/*
 * Turns what is known at one point of the map into a flat dictionary: an entry per network or
 * planned access point, plus a few summary keys. In edit mode a move over a plan is answered at
 * once from the preview outlines. In the other modes the tracker checks the crop and survey bounds
 * on the GUI thread, hands the look-up to its worker and takes the result back through a queued
 * call. An in-flight flag, one waiting point and a generation number, touched only on the
 * tracker's own thread, decide which result may still be published.
 */
#include "BriskenCursorValues.h"

#include "heatmapviews/ORBriskenVisualizationView.h"

#include "geometry/WSPoint.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "platform/BriskenWorkQueue.h"
#include "scanning/WSNetwork.h"
#include "scanning/WSWlanScanResult.h"
#include "values/WSPath.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace BriskenCursorValues {

namespace {

// Decides the form of an entry: these kinds are written as text and skip the -96 cut-off. Kind 10
// is not among them, so its rate stays a plain number.
bool isSpeedKind(quint64 k)
{
    return k == 8 || k == 9 || (k >= 11 && k <= 15) || k == 21 || k == 22;
}

// The kind's value of one network, or none when the network is skipped for it.
std::optional<double> valueOf(const WSNetwork& n, quint64 k)
{
    // Divides by a million and lifts negative results to 0, so 54,000,000 becomes 54. A missing
    // speed stays missing, which makes the caller skip the network.
    auto speed = [](std::optional<double> v) -> std::optional<double> {
        if (!v)
            return std::nullopt;
        return std::max(0.0, *v / 1'000'000.0);
    };
    switch (k) {
    case 1: case 16: return n.rssiToNoise();
    case 2: case 19: return n.rssiToInterference();
    case 5: case 18: return n.noise();
    case 8: return speed(n.downloadSpeed());
    case 9: return speed(n.uploadSpeed());
    case 11: return speed(n.iperfTCPDownloadSpeed());
    case 12: return speed(n.iperfTCPUploadSpeed());
    case 13: return speed(n.iperfUDPDownloadSpeed());
    case 14: return speed(n.iperfUDPUploadSpeed());
    case 10:
        if (!n.txRate())
            return std::nullopt;
        return std::max(0.0, *n.txRate());
    case 15:
        if (!n.iperfUDPJitter())
            return std::nullopt;
        return *n.iperfUDPJitter() * 1000.0;
    // Unlike kinds 8 and 9, a missing speed counts as 0 here, so the network keeps its entry.
    case 21: return speed(n.downloadSpeed()).value_or(0.0);
    case 22: return speed(n.uploadSpeed()).value_or(0.0);
    // The remaining kinds work on the RSSI, among them 4, 6 and 7, whose coverage thresholds are
    // compared with it, and 3 and 20, which rank it.
    default: return n.rssi();
    }
}

} // namespace

QVariantMap valueDictionary(const WSWlanScanResult* scan, quint64 kind, const QStringList& selected,
                            const Thresholds& thresholds)
{
    QVariantMap values;
    QVariantList modes, bands;
    qint64 count = 0;
    std::optional<double> best;
    std::vector<double> selectedValues;
    const bool speedKind = isSpeedKind(kind);
    const bool secondary = kind == 3 || kind == 20;
    // For these kinds -95.7 rounds to -96 and the network is left out; kinds 4, 6 and 7 keep it,
    // as only values below -96 are cut there.
    const bool floorSkipped = kind <= 3 || kind == 5 || (kind >= 16 && kind <= 20);
    if (scan) {
        for (const auto& network : scan->scanResultArray()) {
            if (!network)
                continue;
            const std::optional<double> value = valueOf(*network, kind);
            if (!value)
                continue;
            const double v = *value;
            const bool isSelected = selected.contains(network->bssid());
            // The count, modes and bands are gathered before the cut-offs below, from selected
            // networks only. With a threshold of -75, a selected network at -80 is not counted but
            // still gets its own entry.
            if (kind == 4 && isSelected && v >= thresholds.apCount)
                ++count;
            if ((kind == 4 || kind == 7) && isSelected && v >= thresholds.phyMode)
                for (qint64 mode : network->phyModes().value_or(WSCodeList()))
                    if (!modes.contains(mode))
                        modes.append(mode);
            if (kind == 6 && isSelected && v >= thresholds.frequencyBand) {
                const QString band = network->frequencyBandString();
                if (!bands.contains(band))
                    bands.append(band);
            }
            // The no-signal floor: a value that rounds to it is no measurement.
            if (floorSkipped && std::round(v) == -96)
                continue;
            // Kinds 3 and 20 are exempt, so a value of -97 keeps its entry and takes part in the
            // ranking for the second best.
            if (!speedKind && !secondary && v < -96)
                continue;
            if (speedKind) {
                // From 100 upwards the decimals are dropped: 144.4 gives "144", while 54 gives
                // "54.00".
                values.insert(network->bssid(), QString::asprintf(v >= 100 ? "%.f" : "%.2f", v));
            } else {
                values.insert(network->bssid(), v);
            }
            // Unselected networks are listed too, but must not influence the maximum.
            if (!isSelected)
                continue;
            selectedValues.push_back(v);
            if (!best || v > *best)
                best = v;
        }
    }
    if (secondary) {
        best.reset();
        // These kinds report the second strongest selected network: -50, -60 and -70 give -60.
        // With fewer than two there is no "maxValue" at all.
        if (selectedValues.size() >= 2) {
            std::sort(selectedValues.begin(), selectedValues.end(), std::greater<>());
            best = selectedValues[1];
        }
    }
    if (best) {
        values.insert(QStringLiteral("maxValue"), *best);
        if (speedKind)
            values.insert(QStringLiteral("maxValueStr"), QString::asprintf(*best >= 100 ? "%.f" : "%.2f", *best));
    }
    values.insert(QStringLiteral("modesArray"), modes);
    values.insert(QStringLiteral("freqBandsArray"), bands);
    // For kind 4, -1 means that no scan was given, while 0 means a scan in which no selected
    // network reached the threshold. Callers choose between them by passing null or an empty scan.
    values.insert(QStringLiteral("netCount"), !scan && kind == 4 ? qint64(-1) : count);
    return values;
}

QVariantMap previewLevels(const BriskenPredictiveSnapshot& snapshot, const QPointF& dataPoint)
{
    QVariantMap levels;
    qint64 best = -1;
    const WSPoint point(dataPoint);
    const auto routers = snapshot.effectiveRouters();
    // Going from strongest to weakest, the first level that holds the point is kept, because a
    // router already in the dictionary is skipped. A point inside levels 2 and 3 therefore yields
    // 3.
    for (int i = 4; i >= 0; --i) {
        for (const auto& router : routers) {
            if (!router || !router->checked() || levels.contains(router->bssid()))
                continue;
            const auto isolines = router->isolines();
            if (!isolines || isolines->size() <= size_t(i))
                continue;
            bool inside = false, inHole = false;
            for (const auto& outline : (*isolines)[size_t(i)]) {
                if (!outline || !outline->containsPoint(point))
                    continue;
                // The winding tells the outlines apart: clockwise ones enclose covered area, the
                // others cut holes. A point in a hole of level 3 can still be matched at level 2.
                if (outline->isClockwise())
                    inside = true;
                else
                    inHole = true;
            }
            if (inside && !inHole) {
                levels.insert(router->bssid(), i);
                best = std::max<qint64>(best, i);
            }
        }
    }
    levels.insert(QStringLiteral("maxLevel"), best);
    return levels;
}

bool isPointOutsideCropPaths(const BriskenSurveyZone& zone, const QPointF& mapPoint)
{
    const auto crops = zone.cropPaths();
    if (!crops || crops->isEmpty())
        return false;
    const auto data = zone.dataPointFromViewPoint(mapPoint);
    for (const auto& crop : *crops) {
        // A crop needs three points to enclose anything. If crops exist but the point has no data
        // position, or no crop is usable, the point counts as outside.
        if (crop && data && crop->points() && crop->points()->size() >= 3 && crop->containsPoint(*data))
            return false;
    }
    return true;
}

} // namespace BriskenCursorValues

BriskenCursorValueTracker::BriskenCursorValueTracker(ORBriskenVisualizationView* canvas, QObject* parent)
    : QObject(parent)
    , canvas_(canvas)
    , pool_(std::make_unique<BriskenWorkQueue>(1))
{
}

BriskenCursorValueTracker::~BriskenCursorValueTracker()
{
    // The worker posts back to this object: join it first.
    if (pool_)
        pool_->cancelAllOperations();
    // The job uses this object, so the queue must go before the object does. Results already
    // posted are dropped by Qt together with their receiver.
    pool_.reset();
}

void BriskenCursorValueTracker::apply(const QVariantMap& values, bool showLabel)
{
    // Stored before the signal, so that a slot calling valueDictionary() already sees the new
    // values.
    values_ = values;
    labelShown_ = showLabel;
    Q_EMIT valuesChanged(values_, labelShown_);
}

void BriskenCursorValueTracker::mouseExitedFromView()
{
    // Both steps are needed: the new generation makes a running look-up's result stale, and
    // clearing the waiting point keeps lookupFinished from starting another one.
    ++generation_;
    pending_.reset();
    const quint64 kind = canvas_->visualizationViewMode() == ORBriskenVisualizationView::ModeHeatmap ? canvas_->visualizeType() : 0;
    apply(BriskenCursorValues::valueDictionary(nullptr, kind, QStringList(), thresholds), false);
}

void BriskenCursorValueTracker::mouseMovedToPoint(const QPointF& mapPoint)
{
    const auto snapshot = canvas_->activeSnapshot();
    const auto zone = canvas_->activeZone();
    if (!snapshot || !zone)
        return;
    if (canvas_->visualizationViewMode() == ORBriskenVisualizationView::ModeEdit) {
        if (const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot);
            planning && canvas_->showPreviewHeatmap() && planning->canCalculate()) {
            const auto data = zone->dataPointFromViewPoint(mapPoint);
            if (data)
                apply(BriskenCursorValues::previewLevels(*planning, QPointF(data->x(), data->y())), true);
        }
        return;
    }
    // Outside the crop area or the surveyed area there is nothing to show.
    const bool outsideCrop = BriskenCursorValues::isPointOutsideCropPaths(*zone, mapPoint);
    // Tested before the in-flight check, so leaving the area blanks the values at once instead of
    // waiting for the worker.
    if (outsideCrop || !snapshot->isPointInBounds(mapPoint, canvas_->isShowDataBeetweenSamples())) {
        ++generation_;
        pending_.reset();
        apply(BriskenCursorValues::valueDictionary(nullptr, canvas_->visualizeType(), QStringList(), thresholds), false);
        return;
    }
    if (inFlight_) {
        pending_ = mapPoint;
        return;
    }
    startLookup(mapPoint);
}

void BriskenCursorValueTracker::startLookup(const QPointF& mapPoint)
{
    const auto snapshot = canvas_->activeSnapshot();
    const auto maker = canvas_->heatmapMaker();
    const QStringList selected = maker ? maker->selectedBSSIDs() : snapshot->selectedNetworksBSSIDs().value_or(QStringList());
    const quint64 kind = canvas_->visualizeType();
    const quint64 generation = ++generation_;
    // The worker gets copies of the thresholds, kind and selection, so changes made on the GUI
    // thread meanwhile cannot mix into a running look-up.
    const auto limits = thresholds;
    inFlight_ = true;
    ++lookupsStarted_;
    pool_->addOperation([this, snapshot, mapPoint, selected, kind, generation, limits] {
        const auto value = std::dynamic_pointer_cast<WSWlanScanResult>(snapshot->valueForPoint(mapPoint));
        // Stands in when the point has no scan result, so kind 4 reports a count of 0 rather than
        // the -1 of a place outside the area.
        const WSWlanScanResult empty;
        const QVariantMap values = BriskenCursorValues::valueDictionary(value ? value.get() : &empty, kind, selected, limits);
        const bool showLabel = !selected.isEmpty();
        // Queued, so the flag, the waiting point and the generation are changed on the tracker's
        // thread and need no lock.
        QMetaObject::invokeMethod(
            this, [this, generation, values, showLabel] { lookupFinished(generation, values, showLabel); }, Qt::QueuedConnection);
    });
}

void BriskenCursorValueTracker::lookupFinished(quint64 generation, const QVariantMap& values, bool showLabel)
{
    inFlight_ = false;
    // A newer point waits: its values replace these before they are ever shown.
    if (pending_) {
        const QPointF next = *pending_;
        pending_.reset();
        startLookup(next);
        return;
    }
    // If generation 5 was running when the pointer left, the counter is now 6 and this result is
    // dropped, leaving the blank values in place.
    if (generation == generation_)
        apply(values, showLabel);
}
