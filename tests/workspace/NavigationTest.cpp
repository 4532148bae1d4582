/*
 * Drives a BriskenSurveyNavigation over small real projects and checks which building, zone and
 * snapshot it ends up showing. A test hands over a project with setProjectData(), chooses a zone
 * by name, and reads the active zone and snapshot back; the return value tells whether the zone
 * was activated, refused, unknown or cleared. An empty name leaves the choice of zone to the
 * navigation. Two hooks take part: one is asked before a zone is left, the other is told when the
 * shown snapshot changes. The snapshot icons are checked through a static method, without a
 * navigation object.
 */
#include "NavigationTestSupport.h"
#include "workspace/BriskenSurveyNavigation.h"

#include <gtest/gtest.h>

using navigation_test::mappedZone;
using navigation_test::addWalk;

namespace {

// A survey project with building "HQ" of three levels (L0 at the bottom), each with two
// snapshots, and one free zone "Yard".
struct Site {
    std::shared_ptr<BriskenSurveyProjectData> project = BriskenSurveyProjectData::create();
    BriskenSurveyBuildingPtr hq;
    BriskenSurveyBuildingPtr freeZones;

    Site()
    {
        // A new project already has one building, the holder of its free zones. It is fetched
        // before "HQ" is added, while it is certain to be the first.
        freeZones = project->buildings().first();
        hq = model_test::addRealBuilding(project, QStringLiteral("HQ"));
        // Added from the bottom up, and this stored order gives the levels their numbers: "L0" is
        // later titled "L1. L0".
        for (const char* name : {"L0", "L1", "L2"}) {
            auto zone = mappedZone(QString::fromLatin1(name));
            hq->addZone(zone);
            addWalk(zone, QStringLiteral("%1 first").arg(QLatin1String(name)));
            addWalk(zone, QStringLiteral("%1 second").arg(QLatin1String(name)));
        }
        auto yard = mappedZone(QStringLiteral("Yard"));
        // Added to the project, not to a building, which puts the zone among the free ones.
        project->addZone(yard);
        addWalk(yard, QStringLiteral("Yard walk"));
    }
};

// Keeps the order of the list, so a comparison checks both the titles and the sequence in which
// zones are offered.
QStringList titles(const BriskenSurveyNavigation::ZoneList& zones)
{
    QStringList result;
    for (const auto& zone : zones)
        result.append(BriskenSurveyNavigation::zoneTitle(zone));
    return result;
}

} // namespace

TEST(WorkspaceNavigation, ABuildingOfThreeLevelsOpensAtItsTopLevelListedFromTheTop)
{
    Site site;
    BriskenSurveyNavigation navigation;
    navigation.setProjectData(site.project);
    // With an empty name and a real building present, the top level is chosen, although "L0" is
    // stored first and "Yard" is also available.
    ASSERT_EQ(navigation.selectZoneWithName(QString()), BriskenSurveyNavigation::ZoneSelection::Activated);
    EXPECT_EQ(navigation.activeZone()->name(), QStringLiteral("L2"));
    EXPECT_EQ(navigation.activeSnapshot()->name(), QStringLiteral("L2 first"));
    // The number counts levels from the bottom, starting at 1, and the zone's own name follows.
    // The list runs from the top, so it is the stored order reversed.
    EXPECT_EQ(titles(navigation.zonesOfActiveBuilding()),
              QStringList({QStringLiteral("L3. L2"), QStringLiteral("L2. L1"), QStringLiteral("L1. L0")}));
    EXPECT_EQ(navigation.buildingTitle(), QStringLiteral("HQ"));
    EXPECT_TRUE(navigation.hasRealBuilding());
    EXPECT_TRUE(navigation.hasFreeZones());
    // The choice is also written to the project, so both must name the same zone.
    EXPECT_EQ(site.project->activeZone(), navigation.activeZone());

    // The free zones are "Other zones"; a building is entered at its bottom level.
    EXPECT_TRUE(navigation.activateBuilding(site.freeZones));
    EXPECT_EQ(navigation.activeZone()->name(), QStringLiteral("Yard"));
    EXPECT_EQ(navigation.buildingTitle(), QStringLiteral("Other zones"));
    EXPECT_EQ(titles(navigation.zonesOfActiveBuilding()), QStringList({QStringLiteral("Yard")}));
    EXPECT_TRUE(navigation.activateBuilding(site.hq));
    EXPECT_EQ(navigation.activeZone()->name(), QStringLiteral("L0"));
    // Activating the building that holds the active zone changes nothing.
    EXPECT_FALSE(navigation.activateBuilding(site.hq));
    EXPECT_EQ(navigation.activeZone()->name(), QStringLiteral("L0"));
}

TEST(WorkspaceNavigation, AProjectOfFreeZonesOnlyHasNoBuildingStrip)
{
    auto project = BriskenSurveyProjectData::create();
    for (const char* name : {"Hall", "Annex"})
        project->addZone(mappedZone(QString::fromLatin1(name)));
    BriskenSurveyNavigation navigation;
    navigation.setProjectData(project);
    // Without a real building the empty name picks the first free zone in stored order, "Hall",
    // not the last one as it does for levels.
    ASSERT_EQ(navigation.selectZoneWithName(QString()), BriskenSurveyNavigation::ZoneSelection::Activated);
    EXPECT_FALSE(navigation.hasRealBuilding());
    EXPECT_EQ(navigation.activeZone()->name(), QStringLiteral("Hall"));
    EXPECT_EQ(navigation.buildingTitle(), QStringLiteral("Other zones"));
    // Free zones keep their stored order and plain names; a zone without snapshots has none active.
    EXPECT_EQ(titles(navigation.zonesOfActiveBuilding()), QStringList({QStringLiteral("Hall"), QStringLiteral("Annex")}));
    EXPECT_EQ(navigation.activeSnapshot(), nullptr);
}

TEST(WorkspaceNavigation, ZonesRememberTheirSnapshotBetweenVisits)
{
    Site site;
    BriskenSurveyNavigation navigation;
    int snapshotChanges = 0;
    // No leave question is set, and leaving is then allowed. The second hook counts changes of the
    // shown snapshot.
    navigation.setHooks({nullptr, [&] { ++snapshotChanges; }});
    navigation.setProjectData(site.project);
    navigation.selectZoneWithName(QStringLiteral("L1"));
    // Moves "L1" off its first snapshot; otherwise coming back to the remembered one would look
    // the same as falling back to the first.
    ASSERT_TRUE(navigation.selectSnapshotWithName(QStringLiteral("L1 second")));
    // Entering the zone and picking the snapshot may already have been counted, so the steps are
    // measured against this value.
    const int changesBefore = snapshotChanges;

    struct Step {
        const char* zone;
        const char* expectedSnapshot;
    };
    // Another zone shows its remembered (here its first) snapshot; coming back shows the one left.
    for (const Step& step : {Step {"Yard", "Yard walk"}, Step {"L1", "L1 second"}, Step {"L1", "L1 second"},
                             Step {"L0", "L0 first"}}) {
        ASSERT_EQ(navigation.selectZoneWithName(QString::fromLatin1(step.zone)),
                  BriskenSurveyNavigation::ZoneSelection::Activated);
        EXPECT_EQ(navigation.activeSnapshot()->name(), QString::fromLatin1(step.expectedSnapshot)) << step.zone;
        // The zone's own active snapshot has to agree with the navigation's, in the zones visited
        // for the first time too.
        EXPECT_EQ(navigation.activeZone()->activeSnapshot(), navigation.activeSnapshot()) << step.zone;
    }
    // Re-selecting the zone that is shown stopped nothing; the three switches did.
    EXPECT_EQ(snapshotChanges - changesBefore, 3);

    // Names the zone or project does not have change nothing.
    EXPECT_FALSE(navigation.selectSnapshotWithName(QStringLiteral("L1 second")));
    EXPECT_EQ(navigation.selectZoneWithName(QStringLiteral("Roof")), BriskenSurveyNavigation::ZoneSelection::Unknown);
    EXPECT_EQ(navigation.activeZone()->name(), QStringLiteral("L0"));
    EXPECT_EQ(navigation.activeSnapshot()->name(), QStringLiteral("L0 first"));
}

TEST(WorkspaceNavigation, ARefusedLeaveKeepsTheZoneAndAnEmptyProjectClears)
{
    Site site;
    BriskenSurveyNavigation navigation;
    bool mayLeave = false;
    // The hook reads `mayLeave` by reference, so the test can change the answer later without
    // setting the hooks again.
    navigation.setHooks({[&] { return mayLeave; }, nullptr});
    navigation.setProjectData(site.project);
    // The first zone is entered from nothing; the question is about leaving one.
    ASSERT_EQ(navigation.selectZoneWithName(QStringLiteral("L1")), BriskenSurveyNavigation::ZoneSelection::Activated);
    EXPECT_EQ(navigation.selectZoneWithName(QStringLiteral("Yard")), BriskenSurveyNavigation::ZoneSelection::Refused);
    // A refusal comes before anything is switched, so the old zone stays active.
    EXPECT_EQ(navigation.activeZone()->name(), QStringLiteral("L1"));
    // Staying in the zone needs no leave.
    EXPECT_EQ(navigation.selectZoneWithName(QStringLiteral("L1")), BriskenSurveyNavigation::ZoneSelection::Activated);
    mayLeave = true;
    EXPECT_EQ(navigation.selectZoneWithName(QStringLiteral("Yard")), BriskenSurveyNavigation::ZoneSelection::Activated);

    navigation.setProjectData(BriskenSurveyProjectData::create());
    // The new project has no zones, so there is nothing to activate: the zone and snapshot of the
    // previous project must be dropped, or the navigation would go on showing objects of a project
    // it no longer holds.
    EXPECT_EQ(navigation.selectZoneWithName(QString()), BriskenSurveyNavigation::ZoneSelection::Cleared);
    EXPECT_EQ(navigation.activeZone(), nullptr);
    EXPECT_EQ(navigation.activeSnapshot(), nullptr);
}

TEST(WorkspaceNavigation, SnapshotIconsTellMergedMeasuredAndEmpty)
{
    auto zone = mappedZone(QStringLiteral("Hall"));
    auto empty = BriskenSurveyZoneSnapshot::create();
    zone->addSnapshot(empty);
    auto measured = addWalk(zone, QStringLiteral("measured"));
    auto merged = addWalk(zone, QStringLiteral("merged"));
    // A second path makes a snapshot count as merged. The path is borrowed from a further walk,
    // "other", laid at y = 5.0 to 6.5, clear of this snapshot's own points at 2.0 to 3.5.
    merged->addPath(*addWalk(zone, QStringLiteral("other"), 4, 5.0)->dataPointsForPathWithNum(0));
    EXPECT_EQ(BriskenSurveyNavigation::iconNameForSnapshot(empty), QStringLiteral("surveySnapshotNoPoints"));
    EXPECT_EQ(BriskenSurveyNavigation::iconNameForSnapshot(measured), QStringLiteral("surveySnapshot"));
    EXPECT_EQ(BriskenSurveyNavigation::iconNameForSnapshot(merged), QStringLiteral("surveySnapshotMerged"));
}
