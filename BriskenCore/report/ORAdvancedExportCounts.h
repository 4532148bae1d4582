#pragma once

#include <QList>
#include <memory>

class BriskenSurveyZone;
class BriskenSurveyZoneSnapshot;

// The counts the information pages and their tables print, in one place so that a level's page,
// its snapshots' pages and its table rows agree on what an access point is.
namespace ORAdvancedExportCounts {

using ZoneList = QList<std::shared_ptr<BriskenSurveyZone>>;
using SnapshotList = QList<std::shared_ptr<BriskenSurveyZoneSnapshot>>;

// A planning snapshot's enabled access points (distinct names among its checked radios); any
// other snapshot's scan points.
quint64 accessPointsCountForSnapshot(const BriskenSurveyZoneSnapshot& snapshot);
// Enabled access points over every planning snapshot of the zone, exported or not; survey
// snapshots add nothing.
quint64 activeAccessPointsCountForZone(const BriskenSurveyZone& zone);
// Points over every snapshot of the zone: scan points, or every planned access point.
quint64 dataPointsCountForZone(const BriskenSurveyZone& zone);
// Points over a list of snapshots.
quint64 pointsCountForSnapshots(const SnapshotList& snapshots);
// The snapshots of the zones that a report holds: the entries of `reported` whose zone is one of
// them, in `reported` order; every snapshot of the zones when `reported` is empty (a page drawn
// on its own). The one rule behind every snapshot and point count of the information pages, so
// that the general information, a building's page and its level rows tell the same number: what
// the reader finds in the report.
SnapshotList reportedSnapshotsOfZones(const ZoneList& zones, const SnapshotList& reported);
// The levels of the zone's building at most two levels away, the zone left out; none for a zone
// outside a building or in the free-zones building.
ZoneList nearbyLevelsForZone(const std::shared_ptr<BriskenSurveyZone>& zone);
// Whether the zone is a level of a real building (not of the free-zones building).
bool isLevelOfBuilding(const BriskenSurveyZone& zone);

}
