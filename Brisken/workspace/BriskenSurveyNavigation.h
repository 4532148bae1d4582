#pragma once

#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Where the user is in the open project: the active building, zone (a level of a building or a
// free zone) and snapshot, with the rules for moving between them. The workspace's header pop-ups
// and canvas follow it; it knows nothing of widgets, so tests drive it directly.
//
// After every selection by an existing name: the active zone belongs to the project, the active
// snapshot to the active zone (or both are none), and the zone's own remembered snapshot is the
// active one, which is how a zone keeps its place between visits.
class BriskenSurveyNavigation {
public:
    using ProjectPtr = std::shared_ptr<BriskenSurveyProjectData>;
    using ZoneList = QList<BriskenSurveyZonePtr>;

    // What leaving the current place needs of the workspace. Missing hooks allow and do nothing.
    struct Hooks {
        // Asked before another zone becomes active; false keeps the current one.
        std::function<bool()> canCloseCurrentZone;
        // A different snapshot becomes active: the running measurement and heat-map build stop.
        std::function<void()> snapshotWillChange;
    };

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    ProjectPtr projectData() const { return project_; }
    // Binds a project (or none) and clears the active zone and snapshot; a new project starts
    // from nothing, so the next selectZoneWithName(null) picks its default zone.
    void setProjectData(const ProjectPtr& project);
    bool isPlanningProject() const;

    BriskenSurveyZonePtr activeZone() const { return zone_.lock(); }
    BriskenSurveyZoneSnapshotPtr activeSnapshot() const { return snapshot_.lock(); }
    BriskenSurveyBuildingPtr activeBuilding() const;

    enum class ZoneSelection { Activated, Cleared, Refused, Unknown };
    // A null name means the active zone, else the project's default zone (the top level of the
    // first building with levels, else the first free zone); with none at all the workspace is
    // cleared. Re-activating the active zone keeps its snapshot; another zone shows its own
    // remembered snapshot, or its first.
    ZoneSelection selectZoneWithName(const QString& name);
    // A null name means the zone's remembered snapshot, or its first. False (nothing changes)
    // when the active zone has no snapshot of that name.
    bool selectSnapshotWithName(const QString& name);
    // The building's bottom level; nothing when it has no zones or already holds the active zone.
    bool activateBuilding(const BriskenSurveyBuildingPtr& building);

    // ---- the header pop-ups
    // The buildings the building pop-up lists: every building but the free-zones one.
    QList<BriskenSurveyBuildingPtr> realBuildings() const;
    bool hasRealBuilding() const { return !realBuildings().isEmpty(); }
    // Whether the free-zones building holds zones (the pop-up then offers "Other zones").
    bool hasFreeZones() const;
    // The zones of the active zone's building as the zone pop-up lists them: a real building's
    // levels from the top down, free zones in their stored order.
    ZoneList zonesOfActiveBuilding() const;
    // "L<n>. <name>" for a level (n counts from 1 at the bottom), the plain name for a free zone.
    static QString zoneTitle(const BriskenSurveyZonePtr& zone);
    // The building pop-up's title: the active building's name, or "Other zones".
    QString buildingTitle() const;
    static bool isLevel(const BriskenSurveyZonePtr& zone);

    // The image name of a snapshot's icon in the header and the lists.
    static QString iconNameForSnapshot(const BriskenSurveyZoneSnapshotPtr& snapshot);

private:
    void clearActive();

    ProjectPtr project_;
    std::weak_ptr<BriskenSurveyZone> zone_;
    std::weak_ptr<BriskenSurveyZoneSnapshot> snapshot_;
    Hooks hooks_;
};
