/*
 * Checks the rules a building keeps for its stack of levels. A zone's place in the list is its
 * level number, the bottom level sits at offset zero and reads as aligned, and the offset of every
 * higher level is measured from the level below it. Putting a zone in or taking one out therefore
 * also changes the level that stood above that place. expectLevels() compares a whole stack after
 * such a change, and further tests follow the side effects on parent links, the shared calculator
 * bridge, floor slabs, copies and change times.
 */
#include "ModelTestSupport.h"

#include "BriskenDefaults.h"
#include "ORPredictiveWrapper.h"

#include <gtest/gtest.h>

#include <limits>

using namespace model_test;

namespace {

struct LevelState {
    QString name;
    bool aligned;
    QPointF offset;
};

// The stored flag and offset of each level, bottom first (the accessors would hide a wrong
// stored flag of the bottom level).
std::vector<LevelState> levelStates(const BriskenSurveyBuildingPtr& building)
{
    std::vector<LevelState> result;
    // A building that never got a zone has no list at all, which counts here as an empty one.
    for (const auto& zone : building->zones().value_or(BriskenSurveyBuilding::ZoneList()))
        result.push_back({zone->name(), zone->isAligned(), zone->alignPoint()});
    return result;
}

void expectLevels(const BriskenSurveyBuildingPtr& building, const std::vector<LevelState>& expected)
{
    const auto actual = levelStates(building);
    // The size has to match before the loop indexes both lists. ASSERT leaves only this helper, so
    // the calling test carries on afterwards.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "level " << i);
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].aligned, expected[i].aligned);
        EXPECT_EQ(actual[i].offset, expected[i].offset);
        // Checked for every level, so each use of this helper also proves that numbers and parent
        // links were brought up to date.
        EXPECT_EQ(building->zones()->at(qsizetype(i))->levelNumber(), qint64(i));
        EXPECT_EQ(building->zones()->at(qsizetype(i))->parentBuilding(), building);
    }
}

} // namespace

TEST(BuildingLevelStack, AddingLevelsAlignsOnlyTheBottomOneAndKeepsOffsets)
{
    auto building = BriskenSurveyBuilding::create();
    EXPECT_FALSE(building->zones().has_value());

    auto bottom = makeZone(QStringLiteral("L0"));
    bottom->setAlignPoint(QPointF(3, 4));
    // As the first zone it becomes the bottom level, so its offset (3, 4) is set to zero.
    building->addZone(bottom);
    auto upper = makeZone(QStringLiteral("L1"));
    upper->setAlignPoint(QPointF(1, 2));
    upper->setIsAligned(true);
    // The offset (1, 2) survives but the aligned flag does not: alignment has to be confirmed
    // again once a zone stands on a new neighbour.
    building->addZone(upper);

    expectLevels(building, {{"L0", true, {0, 0}}, {"L1", false, {1, 2}}});
}

TEST(BuildingLevelStack, InsertAndRemoveKeepTheAlignmentRules)
{
    struct Case {
        const char* what;
        std::function<void(const BriskenSurveyBuildingPtr&)> change;
        std::vector<LevelState> expected;
    };
    // Every case gets its own building with L0 at zero, L1 aligned at (1, 1) and L2 aligned at (2,
    // 2), so no case sees the changes of another.
    const auto withOffsets = [] {
        auto building = makeBuilding(3);
        building->zones()->at(1)->setAlignPoint(QPointF(1, 1));
        building->zones()->at(1)->setIsAligned(true);
        building->zones()->at(2)->setAlignPoint(QPointF(2, 2));
        building->zones()->at(2)->setIsAligned(true);
        return building;
    };
    const std::vector<Case> cases = {
        {"insert at 0: the new zone is the aligned bottom, the old bottom loses its place",
         [](const BriskenSurveyBuildingPtr& b) {
             auto zone = makeZone(QStringLiteral("N"));
             zone->setAlignPoint(QPointF(7, 7));
             // Only L0, directly above the new zone, is affected. L1 still stands on L0 and L2 on
             // L1, so both keep their flag and offset.
             b->insertZoneAtIndex(zone, 0);
         },
         {{"N", true, {0, 0}}, {"L0", false, {0, 0}}, {"L1", true, {1, 1}}, {"L2", true, {2, 2}}}},
        {"insert in the middle: the level above loses its alignment, the new one keeps its offset",
         [](const BriskenSurveyBuildingPtr& b) {
             auto zone = makeZone(QStringLiteral("N"));
             zone->setAlignPoint(QPointF(7, 7));
             zone->setIsAligned(true);
             // L1 was aligned to L0, which is no longer right below it, so its (1, 1) has lost its
             // meaning and is cleared. L2 still stands on L1 and keeps (2, 2).
             b->insertZoneAtIndex(zone, 1);
         },
         {{"L0", true, {0, 0}}, {"N", false, {7, 7}}, {"L1", false, {0, 0}}, {"L2", true, {2, 2}}}},
        {"insert past the end appends with the stored flag off",
         [](const BriskenSurveyBuildingPtr& b) {
             auto zone = makeZone(QStringLiteral("N"));
             zone->setAlignPoint(QPointF(7, 7));
             zone->setIsAligned(true);
             // Index 99 is past the three levels, so the zone lands at index 3. Nothing stands
             // above it, so no other level changes.
             b->insertZoneAtIndex(zone, 99);
         },
         {{"L0", true, {0, 0}}, {"L1", true, {1, 1}}, {"L2", true, {2, 2}}, {"N", false, {7, 7}}}},
        {"remove the middle level: the level above drops to its place unaligned",
         [](const BriskenSurveyBuildingPtr& b) { b->removeZone(b->zones()->at(1)); },
         {{"L0", true, {0, 0}}, {"L2", false, {0, 0}}}},
        {"remove a zone the building does not hold changes nothing",
         [](const BriskenSurveyBuildingPtr& b) { b->removeZone(makeZone(QStringLiteral("X"))); },
         {{"L0", true, {0, 0}}, {"L1", true, {1, 1}}, {"L2", true, {2, 2}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto building = withOffsets();
        c.change(building);
        expectLevels(building, c.expected);
    }
}

TEST(BuildingLevelStack, InsertIntoAnEmptyBuildingPastTheEndResetsTheOffset)
{
    auto building = BriskenSurveyBuilding::create();
    auto zone = makeZone(QStringLiteral("N"));
    zone->setAlignPoint(QPointF(5, 5));
    // In an empty building index 3 also means the end, which here is the bottom. The rule for the
    // bottom level therefore applies and (5, 5) is cleared, while the append to a filled building
    // above kept (7, 7).
    building->insertZoneAtIndex(zone, 3);
    EXPECT_EQ(zone->alignPoint(), QPointF(0, 0));
    // The bottom level reads as aligned whatever its stored flag says.
    EXPECT_TRUE(zone->isAligned());
}

TEST(BuildingLevelStack, AddingAZoneOfAnotherBuildingMovesIt)
{
    auto project = BriskenSurveyProjectData::create();
    auto a = addRealBuilding(project, QStringLiteral("A"));
    auto b = addRealBuilding(project, QStringLiteral("B"));
    for (const char* n : {"A0", "A1", "A2"})
        a->addZone(makeZone(QString::fromLatin1(n)));
    // Gives the level above the moved zone something to lose.
    a->zones()->at(2)->setAlignPoint(QPointF(4, 4));
    a->zones()->at(2)->setIsAligned(true);
    b->addZone(makeZone(QStringLiteral("B0")));

    auto moved = a->zones()->at(1);
    // No removeZone() call is needed first: adding the zone to b takes it out of a. A2 then drops
    // from index 2 to 1 and loses the alignment it had to A1.
    b->addZone(moved);

    EXPECT_EQ(names(a->zones()), QStringList({"A0", "A2"}));
    EXPECT_EQ(names(b->zones()), QStringList({"B0", "A1"}));
    EXPECT_EQ(moved->parentBuilding(), b);
    EXPECT_EQ(moved->parentProject(), project);
    // The level that stood on the moved zone lost its alignment.
    EXPECT_FALSE(a->zones()->at(1)->isAligned());
    EXPECT_EQ(a->zones()->at(1)->alignPoint(), QPointF(0, 0));
}

TEST(BuildingLevelStack, RemovingAZoneAlwaysCutsItsLinkButOnlyTheHolderDropsIt)
{
    auto a = makeBuilding(2);
    auto b = makeBuilding(1);
    auto foreign = a->zones()->at(1);
    // Afterwards a still lists the zone although the zone no longer names a as its parent. To take
    // a zone out fully, call removeZone() on the building that holds it.
    b->removeZone(foreign);
    EXPECT_EQ(foreign->parentBuilding(), nullptr);
    EXPECT_EQ(names(a->zones()), QStringList({"L0", "L1"})) << "nothing removed from the holder";
    EXPECT_EQ(names(b->zones()), QStringList({"L0"}));
}

TEST(BuildingLevelStack, EffectiveZonesReachTwoLevelsEachWay)
{
    auto project = BriskenSurveyProjectData::create();
    auto building = addRealBuilding(project, QStringLiteral("Tower"));
    for (int i = 0; i < 5; ++i)
        building->addZone(makeZone(QStringLiteral("L%1").arg(i)));
    const auto zones = *building->zones();

    EXPECT_EQ(names(building->effectiveZonesForZone(zones[2])), QStringList({"L0", "L1", "L2", "L3", "L4"}));
    // The window of two levels each way is cut off at the ends of the stack: level 0 gets 0 to 2,
    // level 4 gets 2 to 4.
    EXPECT_EQ(names(building->effectiveZonesForZone(zones[0])), QStringList({"L0", "L1", "L2"}));
    EXPECT_EQ(names(building->effectiveZonesForZone(zones[4])), QStringList({"L2", "L3", "L4"}));
    // The second argument is the reach in levels, so 0 leaves the zone by itself.
    EXPECT_EQ(names(building->effectiveZonesForZoneMaxLevelDiferacne(zones[1], 0)), QStringList({"L1"}));
    EXPECT_FALSE(building->effectiveZonesForZone(nullptr).has_value());
    // There are two kinds of nothing: a null zone gives no list, an unknown zone gives an empty
    // one. Callers have to check for the list before they read it.
    const auto stranger = building->effectiveZonesForZone(makeZone(QStringLiteral("X")));
    ASSERT_TRUE(stranger.has_value());
    EXPECT_TRUE(stranger->isEmpty());

    // Free zones never stack.
    auto freeZones = project->buildings().first();
    auto a = makeZone(QStringLiteral("A"));
    freeZones->addZone(a);
    freeZones->addZone(makeZone(QStringLiteral("B")));
    // The second zone is left out although it would be within reach in an ordinary building.
    EXPECT_EQ(names(freeZones->effectiveZonesForZone(a)), QStringList({"A"}));
}

TEST(BuildingLevelStack, OnlyTheProjectsFirstBuildingHoldsFreeZones)
{
    auto project = BriskenSurveyProjectData::create();
    auto real = addRealBuilding(project, QStringLiteral("B"));
    // Being the building for free zones depends on the place in a project, so a building outside
    // any project is never one.
    EXPECT_TRUE(project->buildings().first()->isFreeZones());
    EXPECT_FALSE(real->isFreeZones());
    EXPECT_FALSE(BriskenSurveyBuilding::create()->isFreeZones());
}

TEST(BuildingLevelStack, BuildingRectAddsUpTheLevelOffsets)
{
    auto empty = BriskenSurveyBuilding::create();
    EXPECT_EQ(empty->buildingRect(), QRectF(0, 0, 0, 0));
    // An empty building answers with the largest double and not with zero, so it never wins when
    // the smallest step is sought.
    EXPECT_EQ(empty->buildingCalculationStep(), std::numeric_limits<double>::max());

    auto building = makeBuilding(2, 20, 10);
    building->zones()->at(1)->setAlignPoint(QPointF(5, 0));
    // Both levels are 20 by 10. The upper one is shifted by 5 and covers x 5 to 25, so together
    // they span 0 to 25.
    EXPECT_EQ(building->buildingRect(), QRectF(0, 0, 25, 10));

    // A level shifted to negative coordinates widens the extent that way.
    building->zones()->at(1)->setAlignPoint(QPointF(-4, 3));
    // The upper level now covers x -4 to 16 and y 3 to 13, the bottom one 0 to 20 and 0 to 10.
    // Together that is x -4 to 20, 24 wide, and y 0 to 13.
    EXPECT_EQ(building->buildingRect(), QRectF(-4, 0, 24, 13));

    // A level without a map adds nothing.
    building->addZone(makeZone(QStringLiteral("empty")));
    EXPECT_EQ(building->buildingRect(), QRectF(-4, 0, 24, 13));
}

TEST(BuildingLevelStack, LocationInBuildingSumsTheOffsetsBelow)
{
    auto building = makeBuilding(3);
    building->zones()->at(1)->setAlignPoint(QPointF(1, 2));
    building->zones()->at(2)->setAlignPoint(QPointF(3, -1));
    // Offsets are relative to the level below, so they add up along the way: (1, 2) + (3, -1) =
    // (4, 1), with the bottom level adding nothing.
    EXPECT_EQ(building->zones()->at(2)->localionInBuildingPoint(), QPointF(4, 1));
    EXPECT_EQ(building->zones()->at(1)->localionInBuildingPoint(), QPointF(1, 2));
    EXPECT_EQ(makeZone(QStringLiteral("alone"))->localionInBuildingPoint(), QPointF(0, 0));
}

TEST(BuildingLevelStack, AZoneItsBuildingDoesNotHoldSitsAboveTheWholeStack)
{
    auto building = makeBuilding(3);
    building->zones()->at(1)->setAlignPoint(QPointF(1, 2));
    building->zones()->at(2)->setAlignPoint(QPointF(3, -1));
    auto stranger = makeZone(QStringLiteral("stranger"));
    // Sets only the link from the zone to the building; the building's list does not contain the
    // zone.
    stranger->setParentBuilding(building);

    EXPECT_EQ(stranger->levelNumber(), BriskenSurveyZone::notFoundLevel);
    // The number is 2 to the power of 63, one more than a qint64 can hold, so the title has to be
    // built from an unsigned value.
    EXPECT_EQ(stranger->levelTitle(), QStringLiteral("Level 9223372036854775808"));
    // With no level number to stop at, the sum runs over all levels, which gives the same point as
    // for the top one.
    EXPECT_EQ(stranger->localionInBuildingPoint(), QPointF(4, 1));
}

TEST(BuildingLevelStack, EveryStackChangeDropsTheSharedBridgeAndItsFloors)
{
    auto building = makeBuilding(2);
    int floorA = 0;
    int floorB = 0;
    // These run in order on the same building, which has 2, 3, 4 and 3 levels when each one
    // starts, so index 1 exists every time. Letting go of the building has to come last.
    const std::vector<std::function<void()>> changes = {
        [&] { building->addZone(makeZone(QStringLiteral("N"))); },
        [&] { building->insertZoneAtIndex(makeZone(QStringLiteral("M")), 1); },
        [&] { building->removeZone(building->zones()->last()); },
        [&] { building = nullptr; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "change " << i);
        auto bridge = std::make_shared<ORPredictiveWrapper>();
        // Observes the bridge without keeping it alive, so it shows whether anyone still owns it
        // after the change.
        std::weak_ptr<ORPredictiveWrapper> watch = bridge;
        auto level = building->zones()->at(1);
        // The bridge is set on one level but read back from the building as well: it is held once
        // for the whole stack.
        level->setDataCalculator(bridge);
        EXPECT_EQ(building->buildingCalculator(), bridge);
        EXPECT_EQ(level->dataCalculator(), bridge);
        // The integers only lend two different non-null addresses, so that clearing them can be
        // seen.
        level->setContextFloor(&floorA);
        level->floor()->setRadiantContextFloor(&floorB);
        // Drops the test's own reference. From here on only the building and its zones can keep
        // the bridge alive.
        bridge.reset();

        changes[i]();
        EXPECT_TRUE(watch.expired());
        // The level is still held by the test, so it can be examined even after the building
        // itself is gone. A floor pointer left behind here would outlive the bridge it belongs to.
        EXPECT_EQ(level->contextFloor(), nullptr);
        EXPECT_EQ(level->floor()->radiantContextFloor(), nullptr);
        if (!building)
            break;
    }
}

TEST(BuildingLevelStack, NewLevelSlabTakesTheAttenuationOfTheProjectTheZoneIsStillIn)
{
    // The settings object is shared and its values win over the catalogue once both are set, so
    // the catalogue cases have to run before anything is written to it.
    auto& defaults = BriskenDefaults::standard();

    // A survey project: a plain 0.2 m slab.
    {
        auto survey = BriskenSurveyProjectData::create();
        auto zone = makeZone(QStringLiteral("S"));
        // Zones from makeZone() come with a slab. It is taken away because addZone() makes a new
        // one only for a zone that has none.
        zone->setFloor(nullptr);
        addRealBuilding(survey, QStringLiteral("B"))->addZone(zone);
        ASSERT_TRUE(zone->floor());
        EXPECT_DOUBLE_EQ(zone->floor()->thickness(), 0.2);
        EXPECT_DOUBLE_EQ(zone->floor()->absorbtion(), 0);
        EXPECT_EQ(zone->floor()->parentZone(), zone);
    }

    // A planning project without catalogue material 12 and without settings: zero loss.
    {
        auto planning = PlanningDocumentDouble::create();
        auto zone = makeZone(QStringLiteral("P"));
        zone->setFloor(nullptr);
        addRealBuilding(planning, QStringLiteral("B"))->addZone(zone);
        EXPECT_DOUBLE_EQ(zone->floor()->thickness(), 0.2);
        EXPECT_DOUBLE_EQ(zone->floor()->absorbtion(), 0);
        EXPECT_DOUBLE_EQ(zone->floor()->reflection(), 0);
    }

    // The slab is made before the zone leaves the building it is in, so the project it is still
    // in decides: a survey project's zone moved into a planning building gets no loss, a planning
    // project's zone moved out gets material 12 of the project it leaves.
    auto planning = PlanningDocumentDouble::create({{12, {15.5, 0.4}}});
    auto target = addRealBuilding(planning, QStringLiteral("Target"));
    auto survey = BriskenSurveyProjectData::create();
    auto source = addRealBuilding(survey, QStringLiteral("Source"));
    auto zone = makeZone(QStringLiteral("Moving"));
    source->addZone(zone);
    // Removed once the zone is in the survey project, so the slab has to be made during the move
    // that follows.
    zone->setFloor(nullptr);
    target->addZone(zone);
    EXPECT_DOUBLE_EQ(zone->floor()->absorbtion(), 0);
    EXPECT_DOUBLE_EQ(zone->floor()->reflection(), 0);
    zone->setFloor(nullptr);
    // The zone goes to a survey building and still receives 15.5 and 0.4, because at the moment
    // the slab is made it belongs to the planning project.
    source->addZone(zone);
    EXPECT_EQ(zone->parentBuilding(), source);
    EXPECT_DOUBLE_EQ(zone->floor()->absorbtion(), 15.5);
    EXPECT_DOUBLE_EQ(zone->floor()->reflection(), 0.4);
    // A level of the planning building added to it again takes the material.
    auto resident = makeZone(QStringLiteral("Resident"));
    // The first call only brings the zone into the planning project, with the slab it came with.
    // The second call finds the slab missing and the zone already inside, so the catalogue
    // applies.
    target->addZone(resident);
    resident->setFloor(nullptr);
    target->addZone(resident);
    EXPECT_DOUBLE_EQ(resident->floor()->absorbtion(), 15.5);
    EXPECT_DOUBLE_EQ(resident->floor()->reflection(), 0.4);

    // The user's slab settings win over the catalogue when both are set.
    defaults.setValue(QStringLiteral("overlapAbsorption"), 9.0);
    auto onlyOne = makeZone(QStringLiteral("One"));
    target->addZone(onlyOne);
    onlyOne->setFloor(nullptr);
    target->addZone(onlyOne);
    // One setting alone is not enough: the 9.0 is ignored and not combined with the reflection
    // from the catalogue.
    EXPECT_DOUBLE_EQ(onlyOne->floor()->absorbtion(), 15.5);

    // Completes the pair, so from here on both values come from the settings.
    defaults.setValue(QStringLiteral("overlapReflection"), 0.25);
    auto both = makeZone(QStringLiteral("Both"));
    target->addZone(both);
    both->setFloor(nullptr);
    target->addZone(both);
    EXPECT_DOUBLE_EQ(both->floor()->absorbtion(), 9.0);
    EXPECT_DOUBLE_EQ(both->floor()->reflection(), 0.25);

    // A zone that brings its own slab keeps it.
    auto own = makeZone(QStringLiteral("Own"));
    auto slab = own->floor();
    slab->setAbsorbtion(3);
    target->addZone(own);
    // The same slab object stays in place, and its 3 is replaced neither by the 9.0 of the
    // settings nor by the 15.5 of the catalogue.
    EXPECT_EQ(own->floor(), slab);
    EXPECT_DOUBLE_EQ(own->floor()->absorbtion(), 3);
}

TEST(BuildingLevelStack, CopyKeepsNamesAndDatesAndStartsItsLevelsUnaligned)
{
    auto building = makeBuilding(3, 20, 10);
    building->setName(QStringLiteral("Main"));
    building->setBuildingDescription(QStringLiteral("North wing"));
    building->zones()->at(1)->setAlignPoint(QPointF(1.5, -2));
    building->zones()->at(1)->setIsAligned(true);
    building->zones()->at(2)->setAlignPoint(QPointF(0.25, 0.5));
    const QDateTime created = QDateTime::fromSecsSinceEpoch(1500000000);
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(1600000000);
    building->setTimeCreated(created);
    building->setTimeModified(modified);
    building->setDbId(17);
    building->setBuildingCalculator(std::make_shared<ORPredictiveWrapper>());

    auto copy = building->copy();
    EXPECT_EQ(copy->name(), QStringLiteral("Main"));
    EXPECT_EQ(copy->buildingDescription(), QStringLiteral("North wing"));
    EXPECT_EQ(copy->timeCreated(), created);
    EXPECT_EQ(copy->timeModified(), modified);
    // The id 17 stays with the source; the copy starts at 0 and does not claim the same record.
    EXPECT_EQ(copy->dbId(), 0u);
    // The calculator bridge belongs to the source's stack and is not shared with the copy.
    EXPECT_EQ(copy->buildingCalculator(), nullptr);
    // Zone copies carry no offset: only the bottom level reads as aligned.
    expectLevels(copy, {{"L0", true, {0, 0}}, {"L1", false, {0, 0}}, {"L2", false, {0, 0}}});
    // The source would give (1.5, -2) + (0.25, 0.5) = (1.75, -1.5) here; with no offsets copied
    // the sum is zero.
    EXPECT_EQ(copy->zones()->at(2)->localionInBuildingPoint(), QPointF(0, 0));
    EXPECT_TRUE(building->zones()->at(1)->isAligned()) << "the source keeps its alignment";
    EXPECT_EQ(building->zones()->at(1)->alignPoint(), QPointF(1.5, -2));
    // The copy has zone objects of its own, so editing its levels leaves the source as it is.
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_NE(copy->zones()->at(i), building->zones()->at(i));
}

TEST(BuildingLevelStack, ChangeTimesClimbToTheProject)
{
    auto project = BriskenSurveyProjectData::create();
    auto building = addRealBuilding(project, QStringLiteral("B"));
    auto zone = makeZone(QStringLiteral("Z"));
    building->addZone(zone);
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    zone->addSnapshot(snapshot);

    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1700000000);
    // The time travels up through the parent links, from the snapshot to the zone, the building
    // and the project, so the snapshot has to be attached before the time is set.
    snapshot->setTimeModified(stamp);
    EXPECT_EQ(zone->timeModified(), stamp);
    EXPECT_EQ(building->timeModified(), stamp);
    EXPECT_EQ(project->timeModified(), stamp);

    const QDateTime later = stamp.addSecs(60);
    building->setTimeModified(later);
    // Times climb but never descend: a change on the building reaches the project and leaves the
    // zone at its earlier time.
    EXPECT_EQ(zone->timeModified(), stamp);
    EXPECT_EQ(project->timeModified(), later);
}
