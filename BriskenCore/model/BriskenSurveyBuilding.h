#pragma once

#include "BriskenAtomicProperty.h"
#include "BriskenCoding.h"
#include "BriskenSurveyProjectInterface.h"
#include "BriskenSurveyZone.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <memory>
#include <mutex>
#include <optional>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;

// A building: an ordered stack of zones, index 0 the bottom level, each level placed over the
// one below by its alignment offset. The project's first building is not a real building: it
// holds the free zones, which are not stacked.
//
// A real building owns one propagation bridge for all its levels, because the engine models the
// whole stack in one context; every change of the stack drops that bridge and what it computed.
// Buildings live in shared pointers: zones link back to them through weak pointers.
class BriskenSurveyBuilding : public BriskenCoding, public std::enable_shared_from_this<BriskenSurveyBuilding> {
public:
    using ZoneList = QList<BriskenSurveyZonePtr>;

    // An empty building created and modified now.
    static std::shared_ptr<BriskenSurveyBuilding> create();
    BriskenSurveyBuilding();
    ~BriskenSurveyBuilding() override;

    // Copies of the name, description and every zone (in order, with each level's alignment),
    // and the source's dates. Not copied: project link, row id, bridge, sidebar state.
    std::shared_ptr<BriskenSurveyBuilding> copy() const;

    QString archiveClassName() const override { return QStringLiteral("BriskenSurveyBuilding"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static std::shared_ptr<BriskenSurveyBuilding> initWithCoder(BriskenKeyedUnarchiver& coder);

    // The zones in order; none when the building never had a zone list.
    std::optional<ZoneList> zones() const;
    BriskenSurveyZonePtr zoneWithName(const QString& name) const;

    // The stack operations: each one moves the zone out of any building it was in, keeps the
    // alignment rules of the levels around it, stamps the time and drops the shared bridge.
    void addZone(const BriskenSurveyZonePtr& zone);
    void insertZoneAtIndex(const BriskenSurveyZonePtr& zone, quint64 index);
    void removeZone(const BriskenSurveyZonePtr& zone);

    // The levels whose signal can reach `zone`: those at most `maxLevelDiferacne` levels away,
    // the zone included. A free zone alone; an empty list for a zone this building lacks.
    std::optional<ZoneList> effectiveZonesForZone(const BriskenSurveyZonePtr& zone) const;
    std::optional<ZoneList> effectiveZonesForZoneMaxLevelDiferacne(const BriskenSurveyZonePtr& zone,
                                                                   quint64 maxLevelDiferacne) const;

    bool isFreeZones() const;
    // The extent of the levels in building coordinates (the bottom level's data coordinates).
    QRectF buildingRect() const;
    // The smallest grid step of the levels; the largest finite double without zones.
    double buildingCalculationStep() const;

    void resetBuildingCalculations();
    void clearDataPoints();
    void resetCalculatedData();

    QString name() const { return name_.get(); }
    void setName(const QString& value) { name_.set(value); }
    QString buildingDescription() const { return buildingDescription_.get(); }
    void setBuildingDescription(const QString& value) { buildingDescription_.set(value); }
    QDateTime timeModified() const { return timeModified_.get(); }
    // Stores the time and hands it to the project.
    void setTimeModified(const QDateTime& value);
    ORPredictiveWrapperPtr buildingCalculator() const { return buildingCalculator_.get(); }
    void setBuildingCalculator(ORPredictiveWrapperPtr calculator);
    std::shared_ptr<BriskenSurveyProjectInterface> parentProject() const { return parentProject_.get().lock(); }
    void setParentProject(const std::weak_ptr<BriskenSurveyProjectInterface>& project) { parentProject_.set(project); }
    quint64 dbId() const { return dbId_.get(); }
    void setDbId(quint64 value) { dbId_.set(value); }
    QDateTime timeCreated() const { return timeCreated_.get(); }
    void setTimeCreated(const QDateTime& value) { timeCreated_.set(value); }
    QVariantList collapsedZoneGroups() const { return collapsedZoneGroups_.get(); }
    void setCollapsedZoneGroups(const QVariantList& value) { collapsedZoneGroups_.set(value); }

private:
    // A slab for a new level that has none, with the slab attenuation of the project the zone is
    // still in (none for a zone in no building).
    void giveDefaultFloor(const BriskenSurveyZonePtr& zone) const;
    void stampAndReset();

    mutable std::recursive_mutex zonesMutex_;
    std::optional<ZoneList> zones_;
    BriskenAtomicProperty<QString> name_;
    BriskenAtomicProperty<QString> buildingDescription_;
    BriskenAtomicProperty<QDateTime> timeModified_;
    BriskenAtomicProperty<ORPredictiveWrapperPtr> buildingCalculator_;
    BriskenAtomicProperty<std::weak_ptr<BriskenSurveyProjectInterface>> parentProject_;
    BriskenAtomicProperty<quint64> dbId_;
    BriskenAtomicProperty<QDateTime> timeCreated_;
    BriskenAtomicProperty<QVariantList> collapsedZoneGroups_;
};

using BriskenSurveyBuildingPtr = std::shared_ptr<BriskenSurveyBuilding>;
