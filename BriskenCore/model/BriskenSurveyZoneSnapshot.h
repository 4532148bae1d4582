#pragma once

#include "BriskenAtomicProperty.h"
#include "BriskenCoding.h"
#include "BriskenSurveySnapshotInfo.h"

#include <QDateTime>
#include <QString>
#include <memory>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;
class BriskenSurveyZone;

// One survey of one zone. This is the part of the snapshot that the zone and the building rely
// on: its name, its parent link, its dates, its summary record and the hooks through which the
// building drops predictions. Scan paths, triangulation and the planning kind build on it.
class BriskenSurveyZoneSnapshot : public BriskenCoding, public std::enable_shared_from_this<BriskenSurveyZoneSnapshot> {
public:
    BriskenSurveyZoneSnapshot();
    ~BriskenSurveyZoneSnapshot() override;
    static std::shared_ptr<BriskenSurveyZoneSnapshot> create();

    virtual std::shared_ptr<BriskenSurveyZoneSnapshot> copy() const;

    QString archiveClassName() const override { return QStringLiteral("BriskenSurveyZoneSnapshot"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static std::shared_ptr<BriskenSurveyZoneSnapshot> initWithCoder(BriskenKeyedUnarchiver& coder);

    QString name() const { return name_.get(); }
    void setName(const QString& value) { name_.set(value); }
    QString description() const { return description_.get(); }
    void setDescription(const QString& value) { description_.set(value); }
    // Creation date of the snapshot.
    QDateTime date() const { return date_.get(); }
    void setDate(const QDateTime& value) { date_.set(value); }

    // First and last measurement; invalid when the snapshot holds no measurement.
    virtual QDateTime startDate() const { return QDateTime(); }
    virtual QDateTime finishDate() const { return QDateTime(); }

    bool isPredictive() const { return isPredictive_.get(); }
    void setIsPredictive(bool value) { isPredictive_.set(value); }

    std::shared_ptr<BriskenSurveyZone> parentZone() const { return parentZone_.get().lock(); }
    void setParentZone(const std::weak_ptr<BriskenSurveyZone>& zone) { parentZone_.set(zone); }

    QDateTime timeModified() const { return timeModified_.get(); }
    // Stores the time and passes it on to the zone, which passes it to its building.
    void setTimeModified(const QDateTime& value);

    virtual std::shared_ptr<BriskenSurveySnapshotInfo> snapshotInfo() const;

    // Prediction caches of planning snapshots; a survey snapshot has none.
    virtual void clearPointsCache() { }
    virtual void clearPointsCacheDirect() { }
    virtual void resetCalculatedData() { }
    // Highest planned access point in metres; 0 for a survey snapshot.
    virtual double maxRouterHeight() const { return 0; }
    // Lets a planning snapshot file its antennas with the project it has just joined.
    virtual void registerAntennasWithProject() { }

protected:
    void copyBaseInto(BriskenSurveyZoneSnapshot& target) const;

private:
    BriskenAtomicProperty<QString> name_;
    BriskenAtomicProperty<QString> description_;
    BriskenAtomicProperty<QDateTime> date_;
    BriskenAtomicProperty<bool> isPredictive_;
    BriskenAtomicProperty<std::weak_ptr<BriskenSurveyZone>> parentZone_;
    BriskenAtomicProperty<QDateTime> timeModified_;
};

using BriskenSurveyZoneSnapshotPtr = std::shared_ptr<BriskenSurveyZoneSnapshot>;
