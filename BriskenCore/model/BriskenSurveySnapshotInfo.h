/*
 * Holds the plain values that describe one snapshot, so that lists can show it without its
 * measured points. The record computes nothing: the code that fills it calls the setters, and a
 * getter gives back what was last set. No setter touches another value, so changing the name or
 * the finish date leaves the modification date alone. A filled record shows one moment and does
 * not follow the snapshot afterwards.
 */
#pragma once

#include "BriskenAtomicProperty.h"

#include <QDateTime>
#include <QString>
#include <memory>

// The facts of one snapshot for project lists and the Get Info window: values only, no link
// back to the snapshot.
class BriskenSurveySnapshotInfo {
public:
    static std::shared_ptr<BriskenSurveySnapshotInfo> create() { return std::make_shared<BriskenSurveySnapshotInfo>(); }

    bool isPredictive() const { return isPredictive_.get(); }
    void setIsPredictive(bool value) { isPredictive_.set(value); }
    bool isMerged() const { return isMerged_.get(); }
    void setIsMerged(bool value) { isMerged_.set(value); }
    bool canCalculate() const { return canCalculate_.get(); }
    void setCanCalculate(bool value) { canCalculate_.set(value); }
    QString name() const { return name_.get(); }
    void setName(const QString& value) { name_.set(value); }
    QString snapshotDescription() const { return snapshotDescription_.get(); }
    void setSnapshotDescription(const QString& value) { snapshotDescription_.set(value); }
    QDateTime startDate() const { return startDate_.get(); }
    void setStartDate(const QDateTime& value) { startDate_.set(value); }
    QDateTime finishDate() const { return finishDate_.get(); }
    void setFinishDate(const QDateTime& value) { finishDate_.set(value); }
    QDateTime timeCreated() const { return timeCreated_.get(); }
    void setTimeCreated(const QDateTime& value) { timeCreated_.set(value); }
    QDateTime timeModified() const { return timeModified_.get(); }
    void setTimeModified(const QDateTime& value) { timeModified_.set(value); }
    // Must be supplied by the code that fills the record, because there are no points here to
    // count.
    quint64 samplingPointsCount() const { return samplingPointsCount_.get(); }
    void setSamplingPointsCount(quint64 value) { samplingPointsCount_.set(value); }

private:
    // The three flags are independent: none is derived from another or from the dates.
    BriskenAtomicProperty<bool> isPredictive_;
    BriskenAtomicProperty<bool> isMerged_;
    BriskenAtomicProperty<bool> canCalculate_;
    BriskenAtomicProperty<QString> name_;
    BriskenAtomicProperty<QString> snapshotDescription_;
    BriskenAtomicProperty<QDateTime> startDate_;
    BriskenAtomicProperty<QDateTime> finishDate_;
    BriskenAtomicProperty<QDateTime> timeCreated_;
    BriskenAtomicProperty<QDateTime> timeModified_;
    BriskenAtomicProperty<quint64> samplingPointsCount_;
};

using BriskenSurveySnapshotInfoPtr = std::shared_ptr<BriskenSurveySnapshotInfo>;
