/*
 * Builds small source projects in memory, feeds them to a merge and checks the names, zones and
 * snapshots that come out. The helpers at the top make zones, survey projects with free zones and
 * planning projects with a named building, and the tests then compare the merged project with the
 * expected name lists. Order matters in these lists, since the first holder of a name keeps it and
 * later ones get a number. The last test leaves merging aside and checks the size and pixels of
 * zone previews.
 */
#include "ProjectsTestSupport.h"

#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "projects/ORProjectMerge.h"

using namespace projects_test;

namespace {

// The map GUID matters as much as the name here: two zones with the same name and GUID count as
// identical, while the same name with another GUID is a mere clash that gets a number.
BriskenSurveyZonePtr mergeZone(const QString& name, const QString& mapGuid, const QStringList& snapshots = {})
{
    auto zone = BriskenSurveyZone::create();
    zone->setName(name);
    zone->setMapGuid(mapGuid);
    zone->setMapImage(solidMap(40, 30, Qt::gray));
    zone->setScale(25.0);
    for (const QString& s : snapshots) {
        auto snapshot = BriskenSurveyZoneSnapshot::create();
        snapshot->setName(s);
        zone->addSnapshot(snapshot);
    }
    return zone;
}

// Free zones live in the project's first building. Calling first() needs a list that is not empty,
// so this relies on a new project already having that building.
BriskenSurveyProjectDataPtr source(const QString& name, const QList<BriskenSurveyZonePtr>& freeZones)
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(name);
    for (const auto& zone : freeZones)
        project->buildings().first()->addZone(zone);
    return project;
}

// The project name is part of each map GUID, so "Floor 1" from P1 and from P2 have the GUIDs
// "M-P1Floor 1" and "M-P2Floor 1" and stay different zones.
std::shared_ptr<BriskenPredictiveProjectData> planningSource(const QString& name, const QString& building,
                                                             const QStringList& levels)
{
    auto project = planning_test::makeProject();
    project->setProjectName(name);
    auto b = BriskenSurveyBuilding::create();
    b->setName(building);
    for (const QString& level : levels)
        b->addZone(mergeZone(level, QStringLiteral("M-") + name + level));
    // This is a local copy, so the append reaches the project only through setBuildings below.
    auto buildings = project->buildings();
    buildings.append(b);
    project->setBuildings(buildings);
    return project;
}

QStringList freeNames(const BriskenSurveyProjectDataPtr& project)
{
    QStringList names;
    // zones() may hold no list at all; value_or turns that into an empty one, so the result is an
    // empty list of names.
    for (const auto& zone : project->buildings().first()->zones().value_or(BriskenSurveyBuilding::ZoneList()))
        names << zone->name();
    return names;
}

} // namespace

TEST(ProjectMerge, IdenticalFreeZonesFoldedOrNumbered)
{
    for (const bool fold : {true, false}) {
        // Each pass builds its own merge, so the fold setting of the first pass cannot carry over
        // and the default checked below is fresh both times.
        ORProjectMerge merge({source(QStringLiteral("A"), {mergeZone(QStringLiteral("Lobby"), QStringLiteral("G"), {QStringLiteral("#1")})}),
                              source(QStringLiteral("B"), {mergeZone(QStringLiteral("Lobby"), QStringLiteral("G"), {QStringLiteral("#1")}),
                                                           mergeZone(QStringLiteral("lobby"), QStringLiteral("other"))})});
        EXPECT_TRUE(merge.hasIdenticalFreeZones());
        EXPECT_TRUE(merge.foldIdenticalZones());
        merge.setFoldIdenticalZones(fold);
        const auto result = merge.mergedProject(QStringLiteral("Merged"));
        ASSERT_TRUE(result);
        if (fold) {
            // B's Lobby is folded into A's, which leaves "lobby" with the other map as the second
            // holder of the name, hence (2). Without folding it is the third, hence (3). The case
            // of the letters is ignored when names are compared but kept in the result.
            EXPECT_EQ(freeNames(result), (QStringList {"Lobby", "lobby (2)"}));
            QStringList snapshots;
            for (const auto& s : result->zoneWithName(QStringLiteral("Lobby"))->snapshots())
                snapshots << s->name();
            // Folding keeps the snapshots of both zones, and the second "#1" is numbered in the
            // same way as a zone.
            EXPECT_EQ(snapshots, (QStringList {"#1", "#1 (2)"}));
        } else {
            EXPECT_EQ(freeNames(result), (QStringList {"Lobby", "Lobby (2)", "lobby (3)"}));
        }
    }
}

TEST(ProjectMerge, BuildingAndZoneNamesUniqueOverTheWholeResult)
{
    ORProjectMerge merge({planningSource(QStringLiteral("P1"), QStringLiteral("Main"), {QStringLiteral("Floor 1")}),
                          planningSource(QStringLiteral("P2"), QStringLiteral("Main"), {QStringLiteral("Floor 1")}),
                          planningSource(QStringLiteral("P3"), QStringLiteral("main"), {QStringLiteral("N")})});
    EXPECT_TRUE(merge.hasBuildings());
    QStringList buildings;
    // The items also include entries for free zones, which have no place in the list of building
    // names.
    for (const auto& item : merge.buildingItems())
        if (!item.isFreeZones())
            buildings << item.fixedName;
    EXPECT_EQ(buildings, (QStringList {"Main", "Main (2)", "main (3)"}));
    const auto result = merge.mergedProject(QStringLiteral("Merged"));
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->isPredictiveProject());
    // The two "Floor 1" zones sit in different buildings, yet the second is still numbered: zone
    // names are unique across the project, not per building.
    EXPECT_TRUE(result->zoneWithName(QStringLiteral("Floor 1 (2)")));

    merge.setBuildingChecked(0, false);
    merge.setBuildingChecked(1, false);
    merge.setBuildingChecked(2, false);
    EXPECT_FALSE(merge.canMerge());
}

TEST(ProjectMerge, ThirdClashIsNumberThreeAndRefusedNamesAreKept)
{
    // The four GUIDs differ, so folding, which is on by default, joins none of these zones and the
    // names alone decide.
    ORProjectMerge merge({source(QStringLiteral("A"), {mergeZone(QStringLiteral("N"), QStringLiteral("1")),
                                                       mergeZone(QStringLiteral("N (2)"), QStringLiteral("2"))}),
                          source(QStringLiteral("B"), {mergeZone(QStringLiteral("N"), QStringLiteral("3")),
                                                       mergeZone(QStringLiteral("a/b"), QStringLiteral("4"))})});
    const auto result = merge.mergedProject(QStringLiteral("Merged"));
    ASSERT_TRUE(result);
    // The second N meets "N" and "N (2)": it becomes N (3); a name the project refuses is
    // cleaned rather than dropped.
    EXPECT_EQ(freeNames(result), (QStringList {"N", "N (2)", "N (3)", "a-b"}));
}

TEST(ProjectMerge, PreviewCoversItsCellWithTheMapsAspect)
{
    // The larger of the two scales wins, so that the cell is covered: 55/1000 is 0.055 and 44/500
    // is 0.088, which gives 88 by 44. A map without a size falls back to the cell itself.
    EXPECT_EQ(ORProjectMerge::previewSize(QSizeF(1000, 500), QSize(55, 44)), QSize(88, 44));
    EXPECT_EQ(ORProjectMerge::previewSize(QSizeF(0, 0), QSize(55, 44)), QSize(55, 44));
    auto zone = mergeZone(QStringLiteral("Z"), QStringLiteral("G"));
    zone->setMapImage(solidMap(1000, 500, Qt::red));
    const QImage preview = ORProjectMerge::previewImageForZone(zone, QSize(55, 44));
    EXPECT_EQ(preview.size(), QSize(88, 44));
    EXPECT_EQ(QColor(preview.pixel(40, 20)), QColor(Qt::red));
}
