/*
 * Holds a zone's summary as separately stored values, which a producer fills through the setters
 * and a window or list reads back. Setting a name, height or scale here changes this record alone;
 * the slab is the exception, being reached through a pointer. No lock spans two properties, so a
 * reader that runs while the record is being filled can see new values beside old ones. The two
 * counts are computed from the snapshot list and have no setters.
 */
#pragma once

#include "BriskenAtomicProperty.h"
#include "BriskenFloorOverlap.h"
#include "BriskenSurveySnapshotInfo.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The facts of one zone for project lists and the Get Info window. The only model object it
// holds is the zone's own slab, which the Get Info window edits in place.
class BriskenSurveyZoneInfo {
public:
    using SnapshotInfoList = QList<BriskenSurveySnapshotInfoPtr>;

    static std::shared_ptr<BriskenSurveyZoneInfo> create() { return std::make_shared<BriskenSurveyZoneInfo>(); }

    bool isPredictive() const { return isPredictive_.get(); }
    void setIsPredictive(bool value) { isPredictive_.set(value); }
    double scale() const { return scale_.get(); }
    void setScale(double value) { scale_.set(value); }
    double height() const { return height_.get(); }
    void setHeight(double value) { height_.set(value); }
    QString name() const { return name_.get(); }
    void setName(const QString& value) { name_.set(value); }
    QString zoneDescription() const { return zoneDescription_.get(); }
    void setZoneDescription(const QString& value) { zoneDescription_.set(value); }
    // The thumbnail: the map on white with the walls over it. A null image for none.
    QImage mapImage() const { return mapImage_.get(); }
    // Takes a finished picture: later changes to the zone's map or walls do not show until a new
    // one is set.
    void setMapImage(const QImage& value) { mapImage_.set(value); }
    QDateTime timeCreated() const { return timeCreated_.get(); }
    void setTimeCreated(const QDateTime& value) { timeCreated_.set(value); }
    QDateTime timeModified() const { return timeModified_.get(); }
    void setTimeModified(const QDateTime& value) { timeModified_.set(value); }
    // Returns a copy of the list, so adding or removing entries takes effect only after
    // setSnapshotsInfo(). No list and an empty list both give counts of 0.
    std::optional<SnapshotInfoList> snapshotsInfo() const { return snapshotsInfo_.get(); }
    void setSnapshotsInfo(std::optional<SnapshotInfoList> value) { snapshotsInfo_.set(std::move(value)); }
    BriskenFloorOverlapPtr floor() const { return floor_.get(); }
    // Changes which slab this record points to; the zone keeps its own.
    void setFloor(BriskenFloorOverlapPtr value) { floor_.set(std::move(value)); }

    quint64 snapshotsCount() const;
    // For entries with 12 points, null and 30 points this gives 42, while snapshotsCount() gives
    // 3.
    quint64 samplingPointsCount() const;

private:
    BriskenAtomicProperty<bool> isPredictive_;
    BriskenAtomicProperty<double> scale_;
    BriskenAtomicProperty<double> height_;
    BriskenAtomicProperty<QString> name_;
    BriskenAtomicProperty<QString> zoneDescription_;
    BriskenAtomicProperty<QImage> mapImage_;
    BriskenAtomicProperty<QDateTime> timeCreated_;
    BriskenAtomicProperty<QDateTime> timeModified_;
    BriskenAtomicProperty<std::optional<SnapshotInfoList>> snapshotsInfo_;
    BriskenAtomicProperty<BriskenFloorOverlapPtr> floor_;
};

using BriskenSurveyZoneInfoPtr = std::shared_ptr<BriskenSurveyZoneInfo>;
