#pragma once

#include "BriskenAtomicProperty.h"
#include "BriskenSurveyBuildingInfo.h"
#include "BriskenSurveyZoneInfo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class ORWallMaterials;

// The facts of a whole project for the project browser and the Get Info window: the free zones
// and the real buildings, without map images at full size or measurements.
class BriskenSurveyProjectInfo {
public:
    using ZoneInfoList = QList<BriskenSurveyZoneInfoPtr>;
    using BuildingInfoList = QList<BriskenSurveyBuildingInfoPtr>;

    static std::shared_ptr<BriskenSurveyProjectInfo> create() { return std::make_shared<BriskenSurveyProjectInfo>(); }

    bool isFavorite() const { return isFavorite_.get(); }
    void setIsFavorite(bool value) { isFavorite_.set(value); }
    bool isPredictive() const { return isPredictive_.get(); }
    void setIsPredictive(bool value) { isPredictive_.set(value); }
    // 0 for a survey project, 1 for a planning project.
    qint64 projectType() const { return projectType_.get(); }
    void setProjectType(qint64 value) { projectType_.set(value); }
    QDateTime projectDate() const { return projectDate_.get(); }
    void setProjectDate(const QDateTime& value) { projectDate_.set(value); }
    QDateTime projectModifiedDate() const { return projectModifiedDate_.get(); }
    void setProjectModifiedDate(const QDateTime& value) { projectModifiedDate_.set(value); }
    QDateTime lastOpenedDate() const { return lastOpenedDate_.get(); }
    void setLastOpenedDate(const QDateTime& value) { lastOpenedDate_.set(value); }
    QString projectName() const { return projectName_.get(); }
    void setProjectName(const QString& value) { projectName_.set(value); }
    QString projectDescription() const { return projectDescription_.get(); }
    void setProjectDescription(const QString& value) { projectDescription_.set(value); }
    // The free zones: the zones of the project's first building.
    std::optional<ZoneInfoList> zonesInfo() const { return zonesInfo_.get(); }
    void setZonesInfo(std::optional<ZoneInfoList> value) { zonesInfo_.set(std::move(value)); }
    // The real buildings in project order.
    std::optional<BuildingInfoList> buildingsInfo() const { return buildingsInfo_.get(); }
    void setBuildingsInfo(std::optional<BuildingInfoList> value) { buildingsInfo_.set(std::move(value)); }
    QString projectFilePath() const { return projectFilePath_.get(); }
    void setProjectFilePath(const QString& value) { projectFilePath_.set(value); }
    std::shared_ptr<ORWallMaterials> wallMaterials() const { return wallMaterials_.get(); }
    void setWallMaterials(std::shared_ptr<ORWallMaterials> value) { wallMaterials_.set(std::move(value)); }

    quint64 buildingsCount() const;
    quint64 zonesCount() const;
    quint64 snapshotsCount() const;
    quint64 samplingPointsCount() const;
    // The Get Info window shows no file size: always a null string.
    QString fileSizeString() const { return QString(); }

    // Called after a zone, its slab or one of its snapshots changed: the building record that
    // lists `zone` (the last one when several do) and the project record take `date`.
    void updateModifiedDateForParentOfZone(const QDateTime& date, const BriskenSurveyZoneInfoPtr& zone);

private:
    template <typename Fn>
    quint64 sumOverZones(Fn perZone) const;

    BriskenAtomicProperty<bool> isFavorite_;
    BriskenAtomicProperty<bool> isPredictive_;
    BriskenAtomicProperty<qint64> projectType_;
    BriskenAtomicProperty<QDateTime> projectDate_;
    BriskenAtomicProperty<QDateTime> projectModifiedDate_;
    BriskenAtomicProperty<QDateTime> lastOpenedDate_;
    BriskenAtomicProperty<QString> projectName_;
    BriskenAtomicProperty<QString> projectDescription_;
    BriskenAtomicProperty<std::optional<ZoneInfoList>> zonesInfo_;
    BriskenAtomicProperty<std::optional<BuildingInfoList>> buildingsInfo_;
    BriskenAtomicProperty<QString> projectFilePath_;
    BriskenAtomicProperty<std::shared_ptr<ORWallMaterials>> wallMaterials_;
};

using BriskenSurveyProjectInfoPtr = std::shared_ptr<BriskenSurveyProjectInfo>;
