/*
 * Checks how summary records of projects, buildings, zones and snapshots add up their counts and
 * hand a modified date upward. A small helper makes zones with a chosen number of equal snapshots,
 * and the tests attach them either directly to a project or to a building in it. Project totals
 * must cover both places, and a date must reach only the building that lists the changed zone.
 */
#include "BriskenSurveyProjectInfo.h"

#include <gtest/gtest.h>

namespace {

// The zone's total is snapshots * pointsEach. With 0 snapshots it gets an empty list, which is not
// the same case as a list that was never set.
BriskenSurveyZoneInfoPtr zoneRecord(int snapshots, quint64 pointsEach)
{
    auto zone = BriskenSurveyZoneInfo::create();
    BriskenSurveyZoneInfo::SnapshotInfoList list;
    for (int i = 0; i < snapshots; ++i) {
        auto snapshot = BriskenSurveySnapshotInfo::create();
        snapshot->setSamplingPointsCount(pointsEach);
        list.append(snapshot);
    }
    zone->setSnapshotsInfo(list);
    return zone;
}

} // namespace

TEST(SummaryRecords, CountsAddUpBuildingsAndFreeZones)
{
    auto project = BriskenSurveyProjectInfo::create();
    project->setZonesInfo(BriskenSurveyProjectInfo::ZoneInfoList {zoneRecord(2, 10), zoneRecord(1, 5)});
    auto building = BriskenSurveyBuildingInfo::create();
    building->setZonesInfo(BriskenSurveyBuildingInfo::ZoneInfoList {zoneRecord(3, 1), zoneRecord(0, 0)});
    project->setBuildingsInfo(BriskenSurveyProjectInfo::BuildingInfoList {building});

    // Two free zones and two in the building. The empty one counts as a zone but adds nothing to
    // the snapshots, 2 + 1 + 3 + 0 = 6.
    EXPECT_EQ(project->zonesCount(), 4u);
    EXPECT_EQ(project->snapshotsCount(), 6u);
    EXPECT_EQ(project->buildingsCount(), 1u);
    EXPECT_EQ(project->samplingPointsCount(), 2u * 10 + 5 + 3);
    EXPECT_EQ(building->zonesCount(), 2u);
    EXPECT_EQ(building->samplingPointsCount(), 3u);
    EXPECT_TRUE(project->fileSizeString().isNull());
}

TEST(SummaryRecords, RecordsWithoutListsCountZero)
{
    auto project = BriskenSurveyProjectInfo::create();
    auto building = BriskenSurveyBuildingInfo::create();
    auto zone = BriskenSurveyZoneInfo::create();
    // No list was set on these records, so the sums must cope with its absence.
    EXPECT_EQ(project->zonesCount(), 0u);
    EXPECT_EQ(project->snapshotsCount(), 0u);
    EXPECT_EQ(project->samplingPointsCount(), 0u);
    EXPECT_EQ(project->buildingsCount(), 0u);
    EXPECT_EQ(building->samplingPointsCount(), 0u);
    EXPECT_EQ(zone->samplingPointsCount(), 0u);
    EXPECT_EQ(zone->snapshotsCount(), 0u);
    EXPECT_TRUE(project->fileSizeString().isNull());
}

TEST(SummaryRecords, ModifiedDateReachesTheBuildingThatListsTheZone)
{
    auto project = BriskenSurveyProjectInfo::create();
    auto freeZone = zoneRecord(1, 1);
    // Kept in a variable because the lookup goes by object, and the same record must be passed in
    // again later.
    auto level = zoneRecord(1, 1);
    project->setZonesInfo(BriskenSurveyProjectInfo::ZoneInfoList {freeZone});
    auto first = BriskenSurveyBuildingInfo::create();
    auto second = BriskenSurveyBuildingInfo::create();
    first->setZonesInfo(BriskenSurveyBuildingInfo::ZoneInfoList {level});
    second->setZonesInfo(BriskenSurveyBuildingInfo::ZoneInfoList {zoneRecord(0, 0)});
    project->setBuildingsInfo(BriskenSurveyProjectInfo::BuildingInfoList {first, second});

    const QDateTime d1 = QDateTime::fromSecsSinceEpoch(1000);
    project->updateModifiedDateForParentOfZone(d1, freeZone);
    EXPECT_EQ(project->projectModifiedDate(), d1);
    // A free zone has no building above it, so only the project's date moves.
    EXPECT_FALSE(first->timeModified().isValid());
    EXPECT_FALSE(second->timeModified().isValid());

    // Differs from the first date, so the project check cannot pass on what the earlier call left
    // behind.
    const QDateTime d2 = QDateTime::fromSecsSinceEpoch(2000);
    project->updateModifiedDateForParentOfZone(d2, level);
    EXPECT_EQ(project->projectModifiedDate(), d2);
    EXPECT_EQ(first->timeModified(), d2);
    EXPECT_FALSE(second->timeModified().isValid());

    // A record equal in content but not the same object belongs to no building.
    project->updateModifiedDateForParentOfZone(QDateTime::fromSecsSinceEpoch(3000), zoneRecord(1, 1));
    EXPECT_EQ(first->timeModified(), d2);
}
