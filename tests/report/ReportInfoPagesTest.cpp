/*
 * Checks the counts, layout and tables of the report's information pages on page objects filled by
 * hand, without running a whole export. PlanningFixture supplies a project whose levels, radios
 * and exported snapshots give different totals under different counting rules. Each page takes its
 * subject and its lists of buildings, zones and snapshots through public fields, which must be set
 * before its counts or rectangles are asked for. tileTextsReadBack goes one step further and reads
 * the drawn tiles from a written PDF. Rectangles are in PDF points with y growing upwards, so a
 * QRectF's y is its lower edge.
 */
#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"
#include "ORAdvancedExportDocument.h"
#include "ORAdvancedExportFormat.h"
#include "ORBriskenAdvancedExportBuildingInfoPage.h"
#include "ORBriskenAdvancedExportBuildingsProjectInfoPage.h"
#include "ORBriskenAdvancedExportOtherAreasInfoPage.h"
#include "ORBriskenAdvancedExportSnapshotInfoPage.h"
#include "ORBriskenAdvancedExportZoneInfoPage.h"
#include "OptionalInputs.h"

#include <gtest/gtest.h>

using namespace report_test;

namespace {

// One planned access point as the fixture spells it; enabled becomes the router's checked state.
struct Radio {
    const char* name;
    bool enabled;
};

// Adds a snapshot to the zone with one router per entry. Repeated names are kept as separate
// routers, which is what lets the tests tell a count of names from a count of routers.
std::shared_ptr<BriskenPredictiveSnapshot> planned(const BriskenSurveyZonePtr& zone, const QString& name, std::initializer_list<Radio> radios)
{
    auto snapshot = BriskenPredictiveSnapshot::create();
    snapshot->setName(name);
    zone->addSnapshot(snapshot);
    for (const Radio& r : radios) {
        auto router = BriskenRouter::create();
        router->setName(QString::fromLatin1(r.name));
        router->setChecked(r.enabled);
        snapshot->addRouter(router);
    }
    return snapshot;
}

// A planning project built to tell the counts apart. Tower has six levels L0..L5 (bottom first),
// Annex one; Yard and Gate are free zones. Enabled / all distinct access-point names per snapshot:
//   L0 P0 1/2 (two enabled radios share a name, one more is off)   L1 P1a 2/2, P1b 0/1
//   L2 P2 1/1   L3 P3 3/3   L4 -   L5 P5 1/1   Yard PY 1/2   Gate PG 1/1
// Exported: P0, P1a, P3 and PY.
struct PlanningFixture {
    // Access-point names never repeat between two snapshots, so a level's total is the plain sum
    // over its snapshots.
    std::shared_ptr<PlanningProject> project = std::make_shared<PlanningProject>();
    BriskenSurveyBuildingPtr freeZones, tower, annex;
    QList<BriskenSurveyZonePtr> levels;
    BriskenSurveyZonePtr n0, yard, gate;
    std::shared_ptr<BriskenPredictiveSnapshot> p0, p1a, p1b, p2, p3, p5, py, pg;

    PlanningFixture()
    {
        freeZones = BriskenSurveyBuilding::create();
        tower = BriskenSurveyBuilding::create();
        tower->setName(QStringLiteral("Tower"));
        annex = BriskenSurveyBuilding::create();
        annex->setName(QStringLiteral("Annex"));
        for (const auto& b : {freeZones, tower, annex})
            b->setParentProject(project);
        project->setBuildings({freeZones, tower, annex});
        // The order of adding is the order of the levels. The counts for other levels depend on
        // it, because they reach two places down and two up from the current one.
        for (int i = 0; i < 6; ++i) {
            levels.append(makeZone(QStringLiteral("L%1").arg(i)));
            tower->addZone(levels.last());
        }
        n0 = makeZone(QStringLiteral("N0"));
        annex->addZone(n0);
        yard = makeZone(QStringLiteral("Yard"));
        gate = makeZone(QStringLiteral("Gate"));
        freeZones->addZone(yard);
        freeZones->addZone(gate);
        // Three routers, two different names, one enabled name: the counts 3, 2 and 1 each point
        // to a different rule. PY below repeats the pattern in a free zone.
        p0 = planned(levels[0], QStringLiteral("P0"), {{"A", true}, {"A", true}, {"B", false}});
        p1a = planned(levels[1], QStringLiteral("P1a"), {{"C", true}, {"D", true}});
        p1b = planned(levels[1], QStringLiteral("P1b"), {{"E", false}});
        p2 = planned(levels[2], QStringLiteral("P2"), {{"F", true}});
        p3 = planned(levels[3], QStringLiteral("P3"), {{"G", true}, {"H", true}, {"I", true}});
        p5 = planned(levels[5], QStringLiteral("P5"), {{"J", true}});
        py = planned(yard, QStringLiteral("PY"), {{"K", true}, {"K", true}, {"M", false}});
        pg = planned(gate, QStringLiteral("PG"), {{"N", true}});
    }
};

// Makes a page in the planning style. Pages made directly with make_shared keep their default
// style, which the survey checks further down rely on.
template <typename Page>
std::shared_ptr<Page> planningPage()
{
    auto page = std::make_shared<Page>();
    page->reportStyle = 1;
    return page;
}

// The page written alone into a PDF; the texts of its tiles read back from that file, each as
// "title value" with white space simplified.
QStringList tileTextsReadBack(const std::shared_ptr<ORBriskenAdvancedExportInfoGroupsPage>& page, const QRectF& infoRect)
{
    // infoRect must be the page's own rectangle in its present state, since the tile positions are
    // derived from it and a stale one would crop the wrong area.
    ORAdvancedExportDocument document;
    document.appendPage(page);
    const QString pdf = brisken_test::makeTempFolder(QStringLiteral("tiles")) + QStringLiteral("/page.pdf");
    BriskenError error;
    // A failed write comes back as a single text, so the caller's comparison fails and prints the
    // reason.
    if (!document.writeToFile(pdf, &error))
        return {QStringLiteral("write failed: ") + error.message};
    const QRectF c = ORBriskenAdvancedExportPage::contentDrawRectForBox();
    QStringList texts;
    const auto sections = page->projectInfoGroupSections();
    // The outer index is the group of tiles and the inner one the tile within it; the texts are
    // listed in that order.
    for (size_t k = 0; k < sections.size(); ++k) {
        const double y = page->projectInfoGroupsYForInfoRect(infoRect, k);
        for (size_t i = 0; i < sections[k].size(); ++i) {
            const QRectF tile = ORBriskenAdvancedExportInfoGroupsPage::projectInfoGroupRectInContentRect(c, y, i, sections[k].size());
            // pdftotext measures its crop from the top of the page, at its default 72 dots to the
            // inch, so one unit is one point. Page rectangles measure from the bottom, hence the
            // flip against the page height of 842: a tile 60 high at y 473 is cropped from 842 -
            // 473 - 60 = 309.
            const QString text = runTool(QStringLiteral("pdftotext"),
                                         {QStringLiteral("-x"), QString::number(int(tile.x())), QStringLiteral("-y"),
                                          QString::number(int(842 - tile.y() - tile.height())), QStringLiteral("-W"),
                                          QString::number(int(tile.width())), QStringLiteral("-H"), QString::number(int(tile.height())),
                                          pdf, QStringLiteral("-")});
            // Title and value are printed on separate lines; simplified() joins them with one
            // space.
            texts.append(text.simplified());
        }
    }
    return texts;
}

}

TEST(ReportInfoPages, PlanningCountsOnOneProject)
{
    PlanningFixture f;
    const auto& L = f.levels;

    // Zone page and its table: enabled access points by distinct name, over every snapshot of the
    // zone; other levels within two levels either way.
    auto zone1 = planningPage<ORBriskenAdvancedExportZoneInfoPage>();
    // The snapshot list holds P1a alone, yet the access-point counts also take in P1b and the
    // neighbours' snapshots. P1b adds nothing because its only radio is off: 2 + 0 = 2.
    zone1->zone = L[1];
    zone1->buildings = {f.tower};
    zone1->snapshots = {f.p1a};
    EXPECT_TRUE(zone1->isZonePresentedAsLevel());
    EXPECT_EQ(zone1->accessPointsCountForCurrentZone(), 2u);
    EXPECT_EQ(zone1->pointsCountForOtherLevels(), 1u + 1u + 3u); // L0, L2, L3; not L5
    // No snapshot list is set, and the neighbours are still counted. L4 has no snapshot and adds
    // 0, giving 2 + 1 + 0 + 1 = 4.
    auto zone3 = planningPage<ORBriskenAdvancedExportZoneInfoPage>();
    zone3->zone = L[3];
    zone3->buildings = {f.tower};
    EXPECT_EQ(zone3->pointsCountForOtherLevels(), 2u + 1u + 0u + 1u); // L1, L2, L4, L5; not L0
    // A free zone has no neighbouring levels, so its other-levels count is 0 even with Tower
    // listed. Its two enabled radios share the name K and count once.
    auto yard = planningPage<ORBriskenAdvancedExportZoneInfoPage>();
    yard->zone = f.yard;
    yard->buildings = {f.tower, f.freeZones};
    EXPECT_FALSE(yard->isZonePresentedAsLevel());
    EXPECT_EQ(yard->pointsCountForOtherLevels(), 0u);
    EXPECT_EQ(yard->accessPointsCountForCurrentZone(), 1u);

    using Table = ORBriskenAdvancedExportZoneTablePagePage;
    // The table's static counts follow the same rule as the zone page: P0 has A twice and B
    // switched off, which gives 1.
    EXPECT_EQ(Table::accessPointsCountForSnapshot(*f.p0), 1u);
    EXPECT_EQ(Table::accessPointsCountForSnapshot(*f.p1a), 2u);
    EXPECT_EQ(Table::accessPointsCountForOtherLevelsForSnapshot(*f.p1a), 5u);
    EXPECT_EQ(Table::accessPointsCountForOtherLevelsForSnapshot(*f.py), 0u);
    // The access-point column is split in two for a level in the planning style. A free zone keeps
    // one column, and so does the same level once its style is 0.
    EXPECT_TRUE(zone1->shouldSplitAccessPointsColumns());
    yard->snapshots = {f.py};
    EXPECT_FALSE(yard->shouldSplitAccessPointsColumns());
    zone1->reportStyle = 0;
    EXPECT_FALSE(zone1->shouldSplitAccessPointsColumns());
    zone1->reportStyle = 1;

    // Snapshot pages count their whole level, not the snapshot alone.
    auto snapshotPage = planningPage<ORBriskenAdvancedExportSnapshotInfoPage>();
    snapshotPage->snapshot = f.p1a;
    EXPECT_TRUE(snapshotPage->isSnapshotPresentedAsLevel());
    EXPECT_EQ(snapshotPage->currentLevelAccessPointsCount(), 2u);
    EXPECT_EQ(snapshotPage->otherLevelsAccessPointsCount(), 5u);
    // A level draws a tile for its own access points and another for the other levels'; the free
    // zone below draws only the first.
    EXPECT_EQ(snapshotPage->projectInfoGroupDrawBlocks().size(), 2u);
    snapshotPage->snapshot = f.py;
    EXPECT_EQ(snapshotPage->otherLevelsAccessPointsCount(), 0u);
    EXPECT_EQ(snapshotPage->projectInfoGroupDrawBlocks().size(), 1u);

    // Every page counts the snapshots the report holds and their planned access points: the
    // building page over its exported levels, the general-info page over every level of the
    // listed buildings, so that both tell the same numbers; a page drawn without a list of
    // snapshots counts all of them.
    auto building = planningPage<ORBriskenAdvancedExportBuildingInfoPage>();
    // The zones list limits the table to three of Tower's six levels. Access points are counted
    // here by distinct name whether enabled or not, so P0 gives 2 (A and B), where the zone page's
    // rule gives 1.
    building->building = f.tower;
    building->zones = {L[0], L[1], L[3]};
    building->snapshots = {f.p0, f.p1a, f.p3};
    EXPECT_EQ(building->tableRowsCount(), 3u);
    EXPECT_EQ(building->snapshotsCountForLevels(building->buildingLevels()), 3u);
    EXPECT_EQ(building->accessPointsCountForLevels(building->buildingLevels()), 2u + 2u + 3u);
    // An empty list means no restriction rather than nothing to show: all six levels, and P0, P1a,
    // P1b, P2, P3 and P5.
    building->zones.clear();
    building->snapshots.clear();
    EXPECT_EQ(building->tableRowsCount(), 6u); // without exported levels: all of them, all snapshots
    EXPECT_EQ(building->snapshotsCountForLevels(building->buildingLevels()), 6u);

    auto general = planningPage<ORBriskenAdvancedExportBuildingsProjectInfoPage>();
    // buildingZones() follows the buildings and not the zones list: Tower's six levels and Annex's
    // one make 7. The snapshot list alone keeps the totals to what is exported.
    general->buildings = {f.tower, f.annex};
    general->zones = {L[0], L[1], L[3]};
    general->snapshots = {f.p0, f.p1a, f.p3};
    EXPECT_EQ(general->countOfBuildings(), 2);
    EXPECT_EQ(general->buildingZones().size(), 7);
    EXPECT_EQ(general->snapshotsCountForZones(general->buildingZones()), 3);
    EXPECT_EQ(general->accessPointsCountForZones(general->buildingZones()), 2 + 2 + 3);
    // With the same snapshots the building page must reach the same 3 and 7, since a reader sees
    // both pages in one report.
    building->zones = {L[0], L[1], L[3]};
    building->snapshots = general->snapshots;
    EXPECT_EQ(building->snapshotsCountForLevels(building->buildingLevels()), 3u);
    EXPECT_EQ(building->accessPointsCountForLevels(building->buildingLevels()), 7u);
    // No free zone exported: one group, no Other Areas.
    EXPECT_EQ(general->projectInfoGroupSections().size(), 1u);
    // Listing the free-zones building and exporting PY brings in the second group. Its zone count
    // takes both free zones, while its snapshot count takes PY but not PG, which is not in the
    // list.
    general->buildings = {f.tower, f.annex, f.freeZones};
    general->snapshots.append(f.py);
    ASSERT_EQ(general->projectInfoGroupSections().size(), 2u);
    EXPECT_EQ(general->countOfZones(), 2); // Yard and Gate, exported or not
    EXPECT_EQ(general->snapshotsCountForZones(general->otherZones()), 1);
    EXPECT_EQ(general->projectInfoGroupSectionTitleForSectionIndex(1), QStringLiteral("Other Areas"));

    // The building table: real buildings in order, the free-zones building last as "Other Areas"
    // and only while it has zones; the reported snapshots and their planned access points.
    using BuildingTable = ORBriskenAdvancedExportBuildingTablePagePage;
    BuildingTable buildingTable;
    // The free-zones building is put first on purpose, to show that the rows move it to the end
    // and do not just keep the order given.
    buildingTable.buildings = {f.freeZones, f.tower, f.annex};
    EXPECT_EQ(buildingTable.buildingsTableRows(), (QList<BriskenSurveyBuildingPtr>{f.tower, f.annex, f.freeZones}));
    EXPECT_EQ(BuildingTable::displayNameForBuilding(*f.freeZones), QStringLiteral("Other Areas"));
    EXPECT_EQ(BuildingTable::displayNameForBuilding(*f.tower), QStringLiteral("Tower"));
    EXPECT_EQ(buildingTable.countOfSnapshotsForBuilding(*f.tower), 6); // drawn on its own: all
    // Every distinct name counts, enabled or not: P0 2, P1a 2, P1b 1, P2 1, P3 3 and P5 1 make 10.
    // Enabled names alone would make 8.
    EXPECT_EQ(buildingTable.countOfAccessPointsForBuilding(*f.tower), 10);
    buildingTable.snapshots = {f.p0, f.p1a, f.p3};
    EXPECT_EQ(buildingTable.countOfSnapshotsForBuilding(*f.tower), 3);
    EXPECT_EQ(buildingTable.countOfAccessPointsForBuilding(*f.tower), 7);
    // The table page made by the general-information page must carry that page's snapshot list;
    // without it the answer would be 6.
    EXPECT_EQ(general->configuredBuildingTablePage()->countOfSnapshotsForBuilding(*f.tower), 3);
    // This empties the fixture's free-zones building, so checks that need Yard or Gate inside it
    // have to come earlier. The zones themselves live on through the fixture's pointers.
    f.freeZones->removeZone(f.yard);
    f.freeZones->removeZone(f.gate);
    EXPECT_EQ(buildingTable.buildingsTableRows(), (QList<BriskenSurveyBuildingPtr>{f.tower, f.annex}));

    // The Other Areas page counts exported snapshots only.
    auto other = planningPage<ORBriskenAdvancedExportOtherAreasInfoPage>();
    other->zones = {f.yard};
    other->snapshots = {f.py};
    // PY has the names K and M, and M counts although it is switched off.
    EXPECT_EQ(other->countOfAccessPoints(), 2);
}

TEST(ReportInfoPages, TilesReadBackFromThePdf)
{
    if (!hasTool(QStringLiteral("pdftotext")))
        BRISKEN_SKIP_WITHOUT_INPUT("poppler's pdftotext is not installed");
    const auto measurer = ORAdvancedExportTextMeasurer::standardMeasurer();
    PlanningFixture f;
    auto zone = planningPage<ORBriskenAdvancedExportZoneInfoPage>();
    // Expected tiles: one exported snapshot, the two enabled names of L1, and 1 + 1 + 3 = 5 from
    // L0, L2 and L3.
    zone->zone = f.levels[1];
    zone->buildings = {f.tower};
    zone->snapshots = {f.p1a};
    EXPECT_EQ(tileTextsReadBack(zone, zone->datesRect(*measurer)),
              (QStringList{"Snapshot(s) 1", "AP(s) from current level 2", "AP(s) from other levels 5"}));
    // The same page object moves on to a free zone, which drops the other-levels tile. The
    // rectangle is asked for again because it belongs to the page's current zone.
    zone->zone = f.yard;
    zone->snapshots = {f.py};
    EXPECT_EQ(tileTextsReadBack(zone, zone->datesRect(*measurer)), (QStringList{"Snapshot(s) 1", "AP(s) 1"}));

    auto snapshot = planningPage<ORBriskenAdvancedExportSnapshotInfoPage>();
    snapshot->snapshot = f.p3;
    EXPECT_EQ(tileTextsReadBack(snapshot, snapshot->snapshotDatesRect(*measurer)),
              (QStringList{"AP(s) from current level 3", "AP(s) from other levels 4"})); // L1, L2, L4, L5

    auto building = planningPage<ORBriskenAdvancedExportBuildingInfoPage>();
    building->building = f.tower;
    building->zones = {f.levels[0], f.levels[1]};
    // P0 and P1a have two names each, so 4. P1b is also on L1 but is not in the list; counting it
    // would give 5.
    building->snapshots = {f.p0, f.p1a};
    EXPECT_EQ(tileTextsReadBack(building, building->createdModifiedDatesRectForBox()),
              (QStringList{"Level(s) 2", "Snapshot(s) 2", "AP(s) 4"}));

    auto other = planningPage<ORBriskenAdvancedExportOtherAreasInfoPage>();
    other->zones = {f.yard};
    // The same snapshot gave 1 on the zone page above, which counts enabled names; this page also
    // counts the switched-off M.
    other->snapshots = {f.py};
    EXPECT_EQ(tileTextsReadBack(other, ORBriskenAdvancedExportOtherAreasInfoPage::datesInfoRectForBox()),
              (QStringList{"Zone(s) 1", "Snapshot(s) 1", "AP(s) 2"}));

    // A survey level: "Data points" three times; its own scan points, then those of F2 and F3.
    const Fixture survey = makeFixture();
    auto level = std::make_shared<ORBriskenAdvancedExportZoneInfoPage>();
    level->zone = survey.f1;
    level->buildings = {survey.a};
    level->snapshots = {survey.snapshots.at(1)};
    EXPECT_EQ(tileTextsReadBack(level, level->datesRect(*measurer)), (QStringList{"Snapshot(s) 1", "Data points 4", "Data points 4"}));
    auto surveySnapshot = std::make_shared<ORBriskenAdvancedExportSnapshotInfoPage>();
    surveySnapshot->snapshot = survey.snapshots.at(0); // Lobby, a free zone: its own points
    EXPECT_EQ(tileTextsReadBack(surveySnapshot, surveySnapshot->snapshotDatesRect(*measurer)), (QStringList{"Data points 4"}));
}

TEST(ReportInfoPages, BlocksAboveTheTilesMoveWithTheirDescriptions)
{
    // The second number is the line height. The fixed sizes make every wrapped height exact: 200
    // characters need four lines of 57, or 48 points.
    FixedWidthMeasurer m(6, 12); // 57 characters to a 342-point line
    const QRectF c = ORBriskenAdvancedExportPage::contentDrawRectForBox();
    struct Case {
        const char* what;
        QString description;
        double zoneDatesY;     // map size line at 677, 8 above the description, 24 above the dates
        double snapshotDatesY; // visualizations line at 681
    };
    // The last 88 in each sum is the 24-point gap and the 64-point height of the dates block.
    // Without a description the zone page also drops the 8-point gap (677 - 88 = 589), while the
    // snapshot page keeps it (681 - 8 - 88 = 585). With one line they come to 569 and 573.
    const Case cases[] = {
        {"none", QString(), 677 - 88, 681 - 8 - 88},
        {"one line", QStringLiteral("Open plan"), 677 - 8 - 12 - 88, 681 - 8 - 12 - 88},
        {"spaces only are a description", QStringLiteral("   "), 677 - 8 - 12 - 88, 681 - 8 - 12 - 88},
        {"four lines", QString(200, QLatin1Char('w')), 677 - 8 - 48 - 88, 681 - 8 - 48 - 88},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The rectangle needs only the zone and the measurer, so no building or snapshot is set.
        ORBriskenAdvancedExportZoneInfoPage zone;
        zone.zone = makeZone(QStringLiteral("Z"));
        zone.zone->setDescription(k.description);
        EXPECT_EQ(zone.datesRect(m), QRectF(c.x(), k.zoneDatesY, c.width(), 64));
        ORBriskenAdvancedExportSnapshotInfoPage snapshot;
        snapshot.snapshot = BriskenSurveyZoneSnapshot::create();
        snapshot.snapshot->setDescription(k.description);
        EXPECT_EQ(snapshot.snapshotDatesRect(m), QRectF(c.x(), k.snapshotDatesY, c.width(), 64));
    }
    EXPECT_EQ(ORBriskenAdvancedExportZoneInfoPage::mapSizeLineY(), 677);
    EXPECT_EQ(ORBriskenAdvancedExportSnapshotInfoPage::snapshotVisualizationsRectForBox(), QRectF(57, 681, 510, 20));

    // A description long enough leaves no room for a row; the header still has its place.
    ORBriskenAdvancedExportZoneInfoPage crowded;
    crowded.zone = makeZone(QStringLiteral("Z"));
    // At 57 characters a line this wraps to 106 lines, or 1272 points, which is more than a page
    // is high. The row count has to come out as 0.
    crowded.zone->setDescription(QString(6000, QLatin1Char('w')));
    for (int i = 0; i < 5; ++i)
        crowded.snapshots.append(BriskenSurveyZoneSnapshot::create());
    EXPECT_EQ(crowded.numberOfRowfcanDraw(), 0u);
    // Clearing the description puts the dates back at 589, so the first row is at 493 and all five
    // snapshots fit.
    crowded.zone->setDescription(QString());
    EXPECT_EQ(crowded.firstRowYPosition(), 589 - 96);
    EXPECT_EQ(crowded.numberOfRowfcanDraw(), 5u);

    // Building: a description of white space and line breaks is none; with one the dates move 16
    // down. The level table starts 96 below the dates, on continuation pages at 749.
    ORBriskenAdvancedExportBuildingInfoPage building;
    building.building = BriskenSurveyBuilding::create();
    // Both a null description and one of white space and line breaks must leave the dates at 581.
    // This differs from the zone and snapshot pages, where spaces alone take up a line.
    for (const QString& blank : {QString(), QStringLiteral(" \n\t \n")}) {
        building.building->setBuildingDescription(blank);
        EXPECT_FALSE(building.hasBuildingDescription());
        EXPECT_EQ(building.createdModifiedDatesRectForBox(), QRectF(57, 725 - 144, 510, 64));
    }
    building.building->setBuildingDescription(QStringLiteral("Main hall"));
    EXPECT_TRUE(building.hasBuildingDescription());
    // The dates move down by a fixed 16 points to 565, whatever the text, because the description
    // has a box of fixed height.
    EXPECT_EQ(building.createdModifiedDatesRectForBox(), QRectF(57, 725 - 160, 510, 64));
    EXPECT_EQ(ORBriskenAdvancedExportBuildingInfoPage::buildingDescriptionRectForBox(), QRectF(57, 725 - 72, 510, 48));
    // Thirty levels are more than either page form can hold, so the row counts below are set by
    // the room and not by the number of levels.
    for (int i = 0; i < 30; ++i)
        building.zones.append(makeZone(QStringLiteral("L%1").arg(i)));
    EXPECT_EQ(building.firstRowYPosition(), 565 - 96);
    EXPECT_EQ(building.numberOfRowfcanDraw(), 10u);
    // A first row other than 0 makes this a continuation page: its table starts at 749 instead of
    // 469, and 18 of the remaining 20 rows fit.
    building.firstRowNumber = 10;
    EXPECT_EQ(building.firstRowYPosition(), 749);
    EXPECT_EQ(building.numberOfRowfcanDraw(), 18u);
    // The row spans 57 to 567. The first column starts 6 points inside its left edge and the last
    // one ends 6 points inside its right edge.
    const auto columns = ORBriskenAdvancedExportBuildingInfoPage::buildingLevelTableRectsForRect(QRectF(57, 100, 510, 36));
    QList<double> xs;
    for (const QRectF& r : columns)
        xs.append(r.x());
    EXPECT_EQ(xs, (QList<double>{63, 93, 249, 350, 451, 527}));
    EXPECT_EQ(columns.back().right(), 567 - 6);

    EXPECT_EQ(ORBriskenAdvancedExportOtherAreasInfoPage::datesInfoRectForBox(), QRectF(57, 607, 510, 64));
    ORBriskenAdvancedExportOtherAreasInfoPage other;
    // The table starts 96 below the dates here as well, at 511.
    EXPECT_EQ(other.firstRowYPosition(), 607 - 96);
}

TEST(ReportInfoPages, SnapshotTableFormsAndMapSizes)
{
    FixedWidthMeasurer m(6, 12);
    PlanningFixture f;
    ORBriskenAdvancedExportZoneTablePagePage table;
    table.reportStyle = 1;
    const QRectF row(57, 100, 510, 36);
    struct Form {
        quint64 style;
        bool split;
        QStringList titles;
        std::vector<double> widths; // every column but the name
        double nameWidth;           // what is left, never below the name's minimum
    };
    // The name column gets what the fixed ones leave. In the second form these take 24 + 110 + 110
    // + 64 = 308; with 12 for the two edges and 24 for the four gaps, 166 of 510 remain. The two
    // six-column forms have a fifth gap and would leave only 104 and 108, so the minimum of 120
    // applies.
    const Form forms[] = {
        {1, true, {"#", "Snapshot", "Created", "Modified", "Current APs", "Other APs"}, {24, 90, 90, 80, 80}, 120},
        {1, false, {"#", "Snapshot", "Created", "Modified", "Routers"}, {24, 110, 110, 64}, 510 - 12 - 24 - 308},
        {0, false, {"#", "Snapshot", "Started", "Completed", "Duration", "Data points"}, {24, 90, 90, 80, 76}, 120},
    };
    for (const Form& form : forms) {
        table.reportStyle = form.style;
        EXPECT_EQ(table.columnSet(form.split).titles, form.titles);
        const auto columns = table.zoneTableRectsForRect(m, row, form.split);
        // The sizes must agree before columns are read by index; the loop and the name check would
        // otherwise run past the end.
        ASSERT_EQ(columns.size(), form.titles.size());
        std::vector<double> widths;
        for (size_t i = 0; i < columns.size(); ++i) {
            // Column 1 is the snapshot name, whose width is checked by itself below.
            if (i != 1)
                widths.push_back(columns[i].width());
        }
        EXPECT_EQ(widths, form.widths) << form.titles.last().toStdString();
        EXPECT_EQ(columns[1].width(), form.nameWidth) << form.titles.last().toStdString();
    }

    struct Size {
        QSizeF metres;
        bool metric;
        const char* text;
    };
    // Feet are converted before rounding to one decimal: 12.34 m is 40.49 feet, shown as 40.5, and
    // 5 m is 16.40. Rounding to 12.3 first would give 40.4.
    for (const Size& s : {Size{{12.34, 5.0}, true, "12.3 × 5.0 m"}, Size{{12.34, 5.0}, false, "40.5 × 16.4 Feet"},
                          Size{{0, 0}, true, "0.0 × 0.0 m"}, Size{{0, 0}, false, "0.0 × 0.0 Feet"}})
        EXPECT_EQ(ORBriskenAdvancedExportZoneInfoPage::mapSizeStringForSize(s.metres, s.metric), QString::fromUtf8(s.text));
    // A zone without a map.
    ORBriskenAdvancedExportZoneInfoPage page;
    // A zone fresh from create() has no map, and the page must give a zero size for it.
    page.zone = BriskenSurveyZone::create();
    page.isMetrics = true;
    EXPECT_EQ(page.mapSizeString(), QString::fromUtf8("0.0 × 0.0 m"));
    page.zone = makeZone(QStringLiteral("Z")); // 400 x 300 points at 40 points a metre
    EXPECT_EQ(page.mapSizeString(), QString::fromUtf8("10.0 × 7.5 m"));

    // A translated format is filled, never handed to printf.
    using ORAdvancedExportFormat::stringWithFormat;
    // Numbers and texts come in two separate lists: %@ takes the next text, %f the next number. A
    // doubled percent sign prints one, and a bare %f shows six decimals.
    EXPECT_EQ(stringWithFormat(QStringLiteral("%@: %.2f%% of %f"), {0.5, 2}, {QStringLiteral("x")}), QStringLiteral("x: 0.50% of 2.000000"));
    // Placeholders with no argument left become empty text, so only "a" and the two spaces around
    // the missing values remain.
    EXPECT_EQ(stringWithFormat(QStringLiteral("%@ %@ %.1f"), {}, {QStringLiteral("a")}), QStringLiteral("a  "));
    // Only the known placeholders are filled. %d, %s, %n and a lone percent sign at the end stay
    // as written, even though arguments are there to take.
    EXPECT_EQ(stringWithFormat(QStringLiteral("%d %s %n 100%"), {1}, {QStringLiteral("a")}), QStringLiteral("%d %s %n 100%"));
}

TEST(ReportInfoPages, GeneralInfoExampleLayout)
{
    FixedWidthMeasurer m(6, 14); // a one-line description 14 high
    // The upper limit that the heights below are measured from; the information starts 30 under
    // it.
    const double T = 725;
    struct Case {
        const char* what;
        QString surveyor, company, description;
        QList<double> lineYs; // surveyor, company, customer, location; -1 when left out
        double descriptionY;  // -1 without one
        double datesY;
    };
    const Case cases[] = {
        {"the example", "R. Vale", "Tarvo", "Short", {T - 46, T - 70, -1, -1}, T - 100, T - 180},
        {"company alone", QString(), "Tarvo", QString(), {-1, T - 54, -1, -1}, -1, T - 54 - 80},
        {"nothing: the dates move up to the start", QString(), QString(), QString(), {-1, -1, -1, -1}, -1, T - 30 - 80},
        {"a description alone starts from the start", QString(), QString(), "Short", {-1, -1, -1, -1}, T - 30 - 16 - 14,
         T - 30 - 30 - 80},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ORBriskenAdvancedExportProjectInfoPage page;
        page.surveyorName = k.surveyor;
        page.companyName = k.company;
        page.projectDescription = k.description;
        // The customer and location are never set in these cases, so their places must stay empty
        // every time.
        const auto layout = page.informationLayout(m);
        // A part that is left out has an empty rectangle, which is turned into -1 to compare with
        // the table above.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(layout.lines[i].isEmpty() ? -1.0 : layout.lines[i].y(), k.lineYs[i]) << i;
        EXPECT_EQ(layout.description.isEmpty() ? -1.0 : layout.description.y(), k.descriptionY);
        EXPECT_EQ(layout.dates.y(), k.datesY);
    }
    // The example's tiles span T - 252 to T - 192.
    ORBriskenAdvancedExportProjectInfoPage page;
    // The same input as the first case, so the dates lie at T - 180 and the tiles 72 below them.
    page.surveyorName = QStringLiteral("R. Vale");
    page.companyName = QStringLiteral("Tarvo");
    page.projectDescription = QStringLiteral("Short");
    const double tilesY = page.projectInfoGroupsYForInfoRect(page.informationLayout(m).dates, 0);
    EXPECT_EQ(tilesY, T - 252);
    // top() is the smaller y, which is the lower edge of the tile on the page, so adding the
    // height of 60 gives its upper edge.
    EXPECT_EQ(ORBriskenAdvancedExportInfoGroupsPage::projectInfoGroupRectInContentRect(ORBriskenAdvancedExportPage::contentDrawRectForBox(),
                                                                                      tilesY, 0, 3)
                  .top() + 60,
              T - 192);
}
