/*
 * Carries one building's summary values together with the records of its levels, so that lists can
 * show a building without holding it. Each value is set on its own, and changing one does not
 * touch the modification date. The two counts are worked out from the level records whenever they
 * are asked for, so they follow a later change of the list.
 */
#pragma once

#include "BriskenAtomicProperty.h"
#include "BriskenSurveyZoneInfo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The facts of one real building for project lists and the Get Info window.
class BriskenSurveyBuildingInfo {
public:
    using ZoneInfoList = QList<BriskenSurveyZoneInfoPtr>;

    static std::shared_ptr<BriskenSurveyBuildingInfo> create() { return std::make_shared<BriskenSurveyBuildingInfo>(); }

    bool isPredictive() const { return isPredictive_.get(); }
    void setIsPredictive(bool value) { isPredictive_.set(value); }
    QString name() const { return name_.get(); }
    void setName(const QString& value) { name_.set(value); }
    QString buildingDescription() const { return buildingDescription_.get(); }
    void setBuildingDescription(const QString& value) { buildingDescription_.set(value); }
    QDateTime timeCreated() const { return timeCreated_.get(); }
    void setTimeCreated(const QDateTime& value) { timeCreated_.set(value); }
    QDateTime timeModified() const { return timeModified_.get(); }
    void setTimeModified(const QDateTime& value) { timeModified_.set(value); }
    // The levels, bottom first.
    std::optional<ZoneInfoList> zonesInfo() const { return zonesInfo_.get(); }
    // The optional tells a building without a level list from one whose list is empty; zonesCount
    // gives 0 for both.
    void setZonesInfo(std::optional<ZoneInfoList> value) { zonesInfo_.set(std::move(value)); }
    quint64 dbId() const { return dbId_.get(); }
    void setDbId(quint64 value) { dbId_.set(value); }

    quint64 zonesCount() const;
    quint64 samplingPointsCount() const;

private:
    BriskenAtomicProperty<bool> isPredictive_;
    BriskenAtomicProperty<QString> name_;
    BriskenAtomicProperty<QString> buildingDescription_;
    BriskenAtomicProperty<QDateTime> timeCreated_;
    BriskenAtomicProperty<QDateTime> timeModified_;
    BriskenAtomicProperty<std::optional<ZoneInfoList>> zonesInfo_;
    BriskenAtomicProperty<quint64> dbId_;
};

using BriskenSurveyBuildingInfoPtr = std::shared_ptr<BriskenSurveyBuildingInfo>;
