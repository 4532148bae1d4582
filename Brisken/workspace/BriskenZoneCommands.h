#pragma once

#include "BriskenAlert.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class BriskenSurveyProjectData;
class BriskenSurveyZone;
class BriskenSurveyZoneSnapshot;

// Duplicating, renaming and deleting zones and snapshots on the model, with the questions asked
// before a deletion. The workspace's menus call these and then refresh and select what they show.
namespace BriskenZoneCommands {

using ZonePtr = std::shared_ptr<BriskenSurveyZone>;
using SnapshotPtr = std::shared_ptr<BriskenSurveyZoneSnapshot>;
using ProjectPtr = std::shared_ptr<BriskenSurveyProjectData>;
using Confirm = std::function<bool(const QString& proposal)>;

// The lines listing the zones a deletion removes: "• name" for each of the first ten, then
// "and N more" for the rest.
QStringList removeZoneNames(const QList<ZonePtr>& zones);
// The questions, and whether the user said Remove (none for an empty list).
BriskenAlertRequest removeZonesAlert(const QList<ZonePtr>& zones);
bool confirmRemoveZones(const QList<ZonePtr>& zones);
BriskenAlertRequest removeSnapshotAlert(const QString& name);
bool confirmRemoveSurvey(const QString& name);
// Leaving a zone while an alignment or a shape edit there has changes: Apply (0), Discard (1) or
// Cancel (2, which keeps the zone and the edit).
enum class LeaveEditAnswer { Apply, Discard, Cancel };
LeaveEditAnswer askApplyLeftEdit(const QString& message);

// A copy named "Name (copy)" (then "(copy) (2)", ...) added to the zone's snapshots; the active
// snapshot stays active. None without a zone or snapshot.
SnapshotPtr duplicateSnapshot(const ZonePtr& zone, const SnapshotPtr& snapshot);
// Removes the snapshot from its zone, refused for the zone's last snapshot (a zone keeps one).
bool removeSnapshot(const ZonePtr& zone, const SnapshotPtr& snapshot);
// The snapshot's name afterwards: trimmed, made unique in its zone (a taken name is offered with
// a number and must be accepted), unchanged when empty or declined.
QString renameSnapshot(const ZonePtr& zone, const QString& oldName, const QString& text, bool* changed = nullptr,
                       const Confirm& confirm = {});

// A copy of the zone, named after the project's zone names, on top of the zone's building (not
// aligned) or among the free zones.
ZonePtr duplicateZone(const ProjectPtr& project, const ZonePtr& zone);
// Removes the zones from the project; refused (nothing removed) when it would leave no zone. In
// a building the level above each removed one loses its alignment.
bool deleteZones(const ProjectPtr& project, const QList<ZonePtr>& zones);

}
