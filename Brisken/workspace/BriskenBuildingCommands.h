#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class BriskenSurveyBuilding;
class BriskenSurveyProjectData;
class BriskenSurveyZone;
class BriskenSurveyZoneSnapshot;

// The workspace's commands on buildings, levels, zone names and snapshots, on the model alone:
// the sidebar, the toolbar and the menus call them and then refresh and mark the change. A name
// that is taken is never used silently: `confirm` is asked whether the proposed free name will do.
namespace BriskenBuildingCommands {

using BuildingPtr = std::shared_ptr<BriskenSurveyBuilding>;
using ZonePtr = std::shared_ptr<BriskenSurveyZone>;
using ProjectPtr = std::shared_ptr<BriskenSurveyProjectData>;
using Confirm = std::function<bool(const QString& proposal)>;

// The alert that asks the user (the default of every command).
bool askToUseProposedName(const QString& proposal);

// "Building", then "Building 2", "Building 3", ... (names compared exactly).
QString defaultBuildingName(const ProjectPtr& project);

// A new building named as typed (made unique as the default name is) holding `zones` as levels,
// the first at the bottom. None for a blank name or a declined proposal.
BuildingPtr createBuilding(const ProjectPtr& project, const QString& typedName, const QString& description,
                           const QList<ZonePtr>& zones, const Confirm& confirm = askToUseProposedName);

// The building's name afterwards; names are compared ignoring case here ("building" beside
// "Building" proposes "building (2)"). The free zones keep their nameless building.
QString renameBuilding(const ProjectPtr& project, const BuildingPtr& building, const QString& text,
                       bool* changed = nullptr, const Confirm& confirm = askToUseProposedName);

// "Name (copy)" with copies of its levels, each keeping the source level's alignment.
BuildingPtr duplicateBuilding(const ProjectPtr& project, const BuildingPtr& building);

// Refused for the free zones and when no other building holds a zone: a project keeps a zone.
bool canDeleteBuilding(const ProjectPtr& project, const BuildingPtr& building);
bool deleteBuilding(const ProjectPtr& project, const BuildingPtr& building);

// Moves the levels, bottom first, to the end of the free zones and drops the building.
bool separateBuilding(const ProjectPtr& project, const BuildingPtr& building);

// The zone's name afterwards. A change of letter case alone skips the project's validity check.
QString renameZone(const ProjectPtr& project, const QString& oldName, const QString& text, bool* changed = nullptr,
                   const Confirm& confirm = askToUseProposedName);

// "#n <date>" with the first number from the zone's snapshot count + 1 that no snapshot uses.
QString newSnapshotName(const ZonePtr& zone, const QDateTime& date);
// A new empty snapshot of the project's kind added to the zone (the project dated `date`).
std::shared_ptr<BriskenSurveyZoneSnapshot> addSnapshot(const ProjectPtr& project, const ZonePtr& zone,
                                                       const QDateTime& date);

// Level commands. Alignment of the levels left behind follows the building's rules; a level that
// becomes the bottom one is aligned by position.
void detachLevel(const ProjectPtr& project, const ZonePtr& level);
bool moveLevel(const ZonePtr& level, int steps);
// Appends the zones as new top levels; true when any moved, so the caller marks the change.
bool addZonesToBuilding(const BuildingPtr& building, const QList<ZonePtr>& zones);

// What Build heat map does for the active zone and snapshot.
enum class HeatmapStep { Build, AlignLevel, CannotCalculate };
struct HeatmapDecision {
    HeatmapStep step = HeatmapStep::CannotCalculate;
    // With AlignLevel: the lowest level that is not aligned.
    ZonePtr level;
};
HeatmapDecision heatmapDecision(const ZonePtr& zone, const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot);

}
