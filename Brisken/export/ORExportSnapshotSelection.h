#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class BriskenSurveyBuilding;
class BriskenSurveyProjectData;
class BriskenSurveyZone;
class BriskenSurveyZoneSnapshot;

// Which snapshots a full report covers. Free zones are chosen snapshot by snapshot; the levels
// of a real building are reported together, one snapshot per level (its active one). The choice
// is kept by "zone\nsnapshot" name, as the names are what the user sees and what stays unique.
class ORExportSnapshotSelection {
public:
    using SnapshotPtr = std::shared_ptr<BriskenSurveyZoneSnapshot>;
    using ZonePtr = std::shared_ptr<BriskenSurveyZone>;
    using BuildingPtr = std::shared_ptr<BriskenSurveyBuilding>;

    enum class State { Off, On, Mixed };

    void setProject(std::shared_ptr<BriskenSurveyProjectData> project) { project_ = std::move(project); }
    std::shared_ptr<BriskenSurveyProjectData> project() const { return project_; }

    // Every eligible snapshot of the free zones, and the active snapshot of every level.
    void selectDefault();
    // The chosen snapshots that may be reported, zone by zone in the project's zone order.
    QList<SnapshotPtr> selectedSnapshots() const;

    bool isChosen(const ZonePtr& zone, const SnapshotPtr& snapshot) const;
    // Whether a snapshot can be reported: it can build a heat map and, in a free zone, has
    // networks selected.
    static bool isEligible(const ZonePtr& zone, const SnapshotPtr& snapshot);
    static bool isLevel(const ZonePtr& zone);

    State buildingState(const BuildingPtr& building) const;
    State zoneState(const ZonePtr& zone) const;

    // Clicks on the rows' controls. `on` is the control's new state (a mixed box counts as on).
    void clickBuilding(const BuildingPtr& building, bool on);
    void clickZone(const ZonePtr& zone, bool on);
    // In a level this makes the snapshot the level's active one (it changes the project).
    void clickSnapshot(const ZonePtr& zone, const SnapshotPtr& snapshot, bool on);

private:
    static QString key(const ZonePtr& zone, const SnapshotPtr& snapshot);
    void set(const ZonePtr& zone, const SnapshotPtr& snapshot, bool chosen);
    void chooseBuilding(const BuildingPtr& building, bool on);
    int chosenCount(const ZonePtr& zone) const;
    int eligibleCount(const ZonePtr& zone) const;

    std::shared_ptr<BriskenSurveyProjectData> project_;
    QHash<QString, bool> chosen_;
};
