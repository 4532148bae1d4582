#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <limits>
#include <memory>

class BriskenSurveyBuilding;
class BriskenSurveyZone;
class BriskenSurveyZoneSnapshot;

// The order, numbers and page path items of one report. Buildings come in order of first
// appearance among the exported zones; inside a building the levels follow the project's zone
// order; zones outside buildings ("Other Areas") come last. A level is numbered
// "<building>.<level>" (levels count every zone of the building, exported or not), a free zone by
// its place among the exported zones, a snapshot "<zone>.<n>" and a map "<snapshot>.<n>".
class ORAdvancedExportDocumentStructure {
public:
    using BuildingPtr = std::shared_ptr<BriskenSurveyBuilding>;
    using ZonePtr = std::shared_ptr<BriskenSurveyZone>;
    using SnapshotPtr = std::shared_ptr<BriskenSurveyZoneSnapshot>;

    static constexpr quint64 kNotFound = static_cast<quint64>(std::numeric_limits<qint64>::max());

    ORAdvancedExportDocumentStructure(const QString& projectName, const QStringList& orderedZones,
                                      const QList<ZonePtr>& exportedZones, const QList<BuildingPtr>& buildings,
                                      const QList<SnapshotPtr>& exportedSnapshots);

    // The distinct zones of the snapshots and their distinct parent buildings, in order of first
    // appearance (the free-zones building included when a free zone is exported).
    static QList<ZonePtr> exportedZonesForSnapshots(const QList<SnapshotPtr>& snapshots);
    static QList<BuildingPtr> buildingsForZones(const QList<ZonePtr>& zones);

    QString projectName() const { return projectName_; }
    QStringList orderedZones() const { return orderedZones_; }
    QList<ZonePtr> exportedZones() const { return exportedZones_; }
    QList<BuildingPtr> buildings() const { return buildings_; }
    QList<SnapshotPtr> exportedSnapshots() const { return exportedSnapshots_; }

    bool shouldPresentZoneAsLevel(const ZonePtr& zone) const;
    ZonePtr exportedZoneWithName(const QString& name) const;
    QList<ZonePtr> orderedZonesForBuilding(const BuildingPtr& building) const;
    QList<BuildingPtr> orderedBuildings() const;
    QList<ZonePtr> orderedOtherZones() const;
    QList<ZonePtr> orderedExportedZones() const;

    quint64 buildingNumberForBuilding(const BuildingPtr& building) const;
    quint64 buildingNumberForZone(const ZonePtr& zone) const;
    quint64 levelNumberForZone(const ZonePtr& zone) const;
    quint64 flatNumberForZone(const ZonePtr& zone) const;
    quint64 snapshotNumberForSnapshot(const SnapshotPtr& snapshot) const;

    QString numberStringForZone(const ZonePtr& zone) const;
    QString numberStringForBuilding(const BuildingPtr& building) const;
    QString numberStringForSnapshot(const SnapshotPtr& snapshot) const;
    QString numberStringForVisualizationInSnapshot(const SnapshotPtr& snapshot, quint64 visualizationNumber) const;

    QStringList pagePathItemsForZone(const ZonePtr& zone, bool includeZone) const;
    QStringList pagePathItemsForZone(const ZonePtr& zone) const { return pagePathItemsForZone(zone, true); }
    QStringList pagePathItemsForBuilding(const BuildingPtr& building) const;
    QStringList pagePathItemsForOtherAreas() const;
    QStringList pagePathItemsForSnapshot(const SnapshotPtr& snapshot) const;
    QStringList pagePathItemsForVisualizationInSnapshot(const SnapshotPtr& snapshot, const QString& caption) const;

    // The localized "Other Areas".
    static QString otherAreasTitle();

private:
    static bool isOutsideBuildings(const ZonePtr& zone);

    QString projectName_;
    QStringList orderedZones_;
    QList<ZonePtr> exportedZones_;
    QList<BuildingPtr> buildings_;
    QList<SnapshotPtr> exportedSnapshots_;
};
