#pragma once

#include "BriskenSurveyZoneSnapshot.h"
#include "WSPointWithValue.h"
#include "WSScanEntry.h"
#include "WSWlanScanResult.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QStringList>

#include <memory>
#include <optional>

class BriskenSurveyProjectInterface;

// What becomes of the scans taken at one place of a survey: the samples merged into one scan
// result, the point stored on path 0 of the snapshot in metres, and what the scans tell the
// project (the program's names of the networks heard, the networks the user can join).
//
// Plain and synchronous: whoever takes the scans calls it, on whichever thread, in the order
// merge, store, then the rest; showing the progress and the outcome is the caller's business.
class BriskenMeasurementRecorder {
public:
    // Measurements walk path 0; a merged snapshot's other paths are walks of other snapshots.
    static constexpr quint64 kMeasuredPath = 0;

    // Stores into the snapshot (never null); the project, which may be null, takes the names.
    BriskenMeasurementRecorder(BriskenSurveyZoneSnapshotPtr snapshot,
                               std::shared_ptr<BriskenSurveyProjectInterface> project);

    // The point in metres of a map-image point on a zone of the scale (pixels = metres × scale ×
    // 100); none for a scale that is 0, negative or not finite, or a point that overflows.
    static std::optional<QPointF> dataPointFromMapPoint(const QPointF& mapPoint, double scale);
    // Whether a measurement at the map point would come too close to a measured point of the
    // snapshot (BriskenSnapshotPaths::isTooCloseToExistingPoint on path 0).
    static bool isTooCloseToExistingPoint(const BriskenSurveyZoneSnapshot& snapshot, const QPointF& mapPoint,
                                          double scale);

    // The records of all samples, in order, as one scan result dated `scanDate`: a network heard
    // in several samples appears once with the mean of its values, records without a BSSID are
    // dropped, and the interference between the networks is worked out.
    static WSWlanScanResultPtr mergeSamples(const QList<WSScanEntry>& records, const QDateTime& scanDate);

    // A point of the result at the data point (metres), stored on path 0 as an undo step with the
    // snapshot's lock held, since the canvas reads the paths meanwhile. Null when the path refuses
    // it because another point lies closer than the spacing.
    WSPointWithValuePtr storePoint(const QPointF& dataPoint, const WSWlanScanResultPtr& result) const;

    // Names the user gave networks of the result for the whole program become the project's own
    // where the project has none for them.
    void adoptProgramAliases(const WSWlanScanResult& result) const;

    // BSSIDs of the networks of the result the user can join, in the result's order: open ones,
    // those with a profile and those of a remembered SSID.
    static QStringList joinableNetworks(const WSWlanScanResult& result, const QStringList& rememberedSSIDs);

private:
    BriskenSurveyZoneSnapshotPtr snapshot_;
    std::shared_ptr<BriskenSurveyProjectInterface> project_;
};
