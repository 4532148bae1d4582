/*
 * Runs the building, level, zone and snapshot commands on projects made in memory and checks both
 * the returned value and what the project holds afterwards. Where a typed name can clash, the
 * command gets a callback from Proposals, which gives a preset answer and logs the proposed name,
 * so a test can tell a silent success from one that had to ask. The table-driven tests make a new
 * project for every row, so no row sees the names or levels left by another. Rows carry a name
 * that is printed on failure.
 */
#include "SidebarsTestSupport.h"

#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "utilities/BriskenNames.h"
#include "workspace/BriskenBuildingCommands.h"

#include <gtest/gtest.h>

using namespace sidebars_test;
namespace cmd = BriskenBuildingCommands;

namespace {

// Answers every proposal as told and remembers what was proposed.
struct Proposals {
    bool accept = true;
    QStringList asked;
    // The callback keeps a pointer to this object, so the object must outlive each command that is
    // given it. Proposals add up over calls and are not cleared between them.
    cmd::Confirm confirm()
    {
        return [this](const QString& proposal) {
            asked << proposal;
            return accept;
        };
    }
};

// Names come in level order, bottom first. A building without a zone list gives an empty result,
// because value_or supplies an empty list.
QStringList levelNames(const BriskenSurveyBuildingPtr& building)
{
    QStringList names;
    for (const auto& level : building->zones().value_or(BriskenSurveyBuilding::ZoneList()))
        names << level->name();
    return names;
}

}

TEST(BuildingCommands, ZoneRenameTable)
{
    struct Case {
        const char* name;
        QString text;
        bool accept;
        QString expected;
        QStringList asked;
    };
    // Clashes ignore case but leave out the zone being renamed. "office" therefore only meets its
    // own zone and asks nothing, while "Lab" meets "lab" and leads to the proposal "Lab (2)",
    // built from the text as typed. A declined proposal or blank text leaves "Office" in place.
    const Case cases[] = {
        { "letter case alone", "office", true, "office", {} },
        { "taken name proposes", "Lab", true, "Lab (2)", { "Lab (2)" } },
        { "declined proposal", "lab", false, "Office", { "lab (2)" } },
        { "blanks", " \t ", true, "Office", {} },
        { "trimmed", "  Hall\t", true, "Hall", {} },
    };
    for (const Case& c : cases) {
        auto project = BriskenPredictiveProjectData::create();
        addFreeZones(project, { "Office", "lab" });
        Proposals proposals;
        proposals.accept = c.accept;
        bool changed = false;
        EXPECT_EQ(cmd::renameZone(project, "Office", c.text, &changed, proposals.confirm()), c.expected) << c.name;
        EXPECT_EQ(proposals.asked, c.asked) << c.name;
        // This comparison is case-sensitive, so going from "Office" to "office" must count as a
        // change, while the declined and blank rows must report none.
        EXPECT_EQ(changed, c.expected != QLatin1String("Office")) << c.name;
        // The lookup proves that the project itself carries the name, not just the returned
        // string.
        EXPECT_TRUE(project->zoneWithName(c.expected)) << c.name;
    }
}

TEST(BuildingCommands, BuildingNamesAtCreationAndRename)
{
    auto project = BriskenPredictiveProjectData::create();
    Proposals proposals;
    EXPECT_EQ(cmd::defaultBuildingName(project), QStringLiteral("Building"));
    ASSERT_TRUE(cmd::createBuilding(project, cmd::defaultBuildingName(project), {}, {}, proposals.confirm()));
    EXPECT_EQ(cmd::defaultBuildingName(project), QStringLiteral("Building 2"));
    // At creation names compare exactly: "building" is taken as typed.
    auto lower = cmd::createBuilding(project, "building", {}, {}, proposals.confirm());
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->name(), QStringLiteral("building"));
    // The log is still empty after two creations, so neither the default name nor "building"
    // raised a question.
    EXPECT_TRUE(proposals.asked.isEmpty());
    // A name of blanks creates nothing and gives a null building.
    EXPECT_FALSE(cmd::createBuilding(project, "   ", {}, {}, proposals.confirm()));
    // Renaming compares ignoring case.
    auto other = cmd::createBuilding(project, "Annex", {}, {}, proposals.confirm());
    bool changed = false;
    // Both "Building" and "building" match here, yet the suffix is (2), since it is the first free
    // name and not a count of the clashes.
    EXPECT_EQ(cmd::renameBuilding(project, other, "BUILDING", &changed, proposals.confirm()), QStringLiteral("BUILDING (2)"));
    EXPECT_TRUE(changed);
    // The flag is still true from the rename above, so the check after this call also proves that
    // the command writes false and does not merely leave the flag alone.
    EXPECT_EQ(cmd::renameBuilding(project, other, "  ", &changed, proposals.confirm()), QStringLiteral("BUILDING (2)"));
    EXPECT_FALSE(changed);
    // The first entry of buildings() is not one created here. Renaming it is refused, which shows
    // as an empty string.
    EXPECT_EQ(cmd::renameBuilding(project, project->buildings().first(), "Free", &changed, proposals.confirm()), QString());
}

TEST(BuildingCommands, DuplicateKeepsAlignmentAndNamesCopies)
{
    auto project = BriskenPredictiveProjectData::create();
    auto building = addBuilding(project, "Name", { "L1", "L2" });
    // The upper level is used on purpose: the bottom one is aligned by its position, so only a
    // higher level can show that the flag was carried over.
    building->zones()->at(1)->setAlignPoint(QPointF(1.5, -2));
    building->zones()->at(1)->setIsAligned(true);
    auto copy = cmd::duplicateBuilding(project, building);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), QStringLiteral("Name (copy)"));
    EXPECT_EQ(levelNames(copy), QStringList({ "L1 (copy)", "L2 (copy)" }));
    EXPECT_TRUE(copy->zones()->at(1)->isAligned());
    EXPECT_EQ(copy->zones()->at(1)->alignPoint(), QPointF(1.5, -2));
    // The first copy already took "Name (copy)", so the second gets a number after it. No callback
    // is passed, so duplicating settles the clash without asking.
    EXPECT_EQ(cmd::duplicateBuilding(project, building)->name(), QStringLiteral("Name (copy) (2)"));
    EXPECT_FALSE(cmd::duplicateBuilding(project, project->buildings().first()));
}

TEST(BuildingCommands, DeletingTheLastBuildingWithZonesIsRefused)
{
    auto project = BriskenPredictiveProjectData::create();
    auto only = addBuilding(project, "Only", { "L0" });
    auto empty = addBuilding(project, "Empty", {});
    // "Empty" has no levels, so removing "Only" would leave the project without a zone.
    EXPECT_FALSE(cmd::deleteBuilding(project, only));
    EXPECT_TRUE(project->zoneWithName("L0"));
    EXPECT_TRUE(cmd::deleteBuilding(project, empty));
    addFreeZones(project, { "Free" });
    // Making the doomed level active lets the test see that deletion also clears the active zone.
    project->setActiveZone(project->zoneWithName("L0"));
    EXPECT_TRUE(cmd::deleteBuilding(project, only));
    EXPECT_FALSE(project->zoneWithName("L0"));
    EXPECT_FALSE(project->activeZone());
    EXPECT_EQ(project->buildings().size(), 1);
}

TEST(BuildingCommands, NewSnapshotTakesTheNextFreeNumber)
{
    const QDateTime date(QDate(2026, 12, 15), QTime(10, 0));
    auto project = BriskenPredictiveProjectData::create();
    addFreeZones(project, { "Office" });
    auto zone = project->zoneWithName("Office");
    ASSERT_TRUE(cmd::addSnapshot(project, zone, date));
    ASSERT_TRUE(cmd::addSnapshot(project, zone, date));
    auto third = cmd::addSnapshot(project, zone, date);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->name(), QStringLiteral("#3 Dec 15, 2026"));
    EXPECT_TRUE(std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(third));
    // After a deletion the count points at a taken number: the next free one is used.
    zone->removeSnaphotWithName(nameForSurveyWithNumberAndDate(1, date));
    // Snapshots #2 and #3 remain, so count plus one gives 3, which is taken, and the search goes
    // on to 4. The freed number 1 is not used again.
    EXPECT_EQ(cmd::newSnapshotName(zone, date), QStringLiteral("#4 Dec 15, 2026"));
}

TEST(BuildingCommands, BottomLevelStaysAlignedAfterLevelChanges)
{
    // An aligned two-level building whose levels both plan an access point; after each change the
    // level at the bottom is aligned by its position and never the one sent to the alignment mode.
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<BriskenPredictiveProjectData>&, const BriskenSurveyBuildingPtr&)> change;
        cmd::HeatmapStep step;
        QString levelToAlign;
    };
    // Moving the bottom up turns L0, L1 into L1, L0: L1 is now aligned by position, and L0, which
    // was never flagged by hand, has to be aligned. Inserting N puts L0 above the bottom with the
    // same result. Removing or detaching L0 leaves L1 alone at the bottom, so the map can be
    // built.
    const Case cases[] = {
        { "remove the bottom", [](auto&, auto& b) { b->removeZone(b->zones()->at(0)); }, cmd::HeatmapStep::Build, {} },
        { "detach the bottom", [](auto& p, auto& b) { cmd::detachLevel(p, b->zones()->at(0)); }, cmd::HeatmapStep::Build, {} },
        { "move the bottom up", [](auto&, auto& b) { cmd::moveLevel(b->zones()->at(0), 1); }, cmd::HeatmapStep::AlignLevel, "L0" },
        { "insert at the bottom", [](auto&, auto& b) { b->insertZoneAtIndex(zone("N"), 0); }, cmd::HeatmapStep::AlignLevel, "L0" },
        { "unchanged", [](auto&, auto&) {}, cmd::HeatmapStep::Build, {} },
    };
    for (const Case& c : cases) {
        auto project = BriskenPredictiveProjectData::create();
        addFreeZones(project, { "Free" });
        auto building = addBuilding(project, "Tower", { "L0", "L1" });
        const auto levels = building->zones().value_or(BriskenSurveyBuilding::ZoneList());
        for (const auto& level : levels) {
            auto snapshot = BriskenPredictiveSnapshot::create();
            snapshot->setName("S");
            snapshot->addRouter(BriskenRouter::create());
            level->addSnapshot(snapshot);
        }
        // Only the upper level is flagged by hand; the bottom one relies on its position.
        building->zones()->at(1)->setIsAligned(true);
        c.change(project, building);
        // Read after the change, since the top level may now be a different one.
        const auto active = building->zones()->last();
        const auto decision = cmd::heatmapDecision(active, active->activeSnapshot());
        EXPECT_EQ(decision.step, c.step) << c.name;
        EXPECT_EQ(decision.level ? decision.level->name() : QString(), c.levelToAlign) << c.name;
        EXPECT_TRUE(building->zones()->first()->isAligned()) << c.name;
    }
}

TEST(BuildingCommands, AddingFreeZonesReportsAChange)
{
    auto project = BriskenPredictiveProjectData::create();
    addFreeZones(project, { "A", "B" });
    auto building = addBuilding(project, "Tower", { "L0" });
    EXPECT_TRUE(cmd::addZonesToBuilding(building, { project->zoneWithName("B"), project->zoneWithName("A") }));
    // The zones are added above L0 in the order of the request, B before A, not in the order they
    // had in the project.
    EXPECT_EQ(levelNames(building), QStringList({ "L0", "B", "A" }));
    EXPECT_FALSE(cmd::addZonesToBuilding(building, { project->zoneWithName("B") }));
}
