/*
 * Checks how a survey zone converts between map pixels and metres, picks its heatmap grid step,
 * and behaves as a building level, a free zone or a loose one. Zones are built in memory with a
 * blank map and a scale in pixels per centimetre, then changed through setters and read back.
 * Several getters depend on where the zone sits, so a test attaches it to a building or project
 * before it relies on level, alignment or calculator results. The last groups cover deep copying
 * and the summary record with its thumbnail.
 */
#include "ModelTestSupport.h"
#include "WallTestSupport.h"

#include "ORPredictiveWrapper.h"
#include "WSPath.h"
#include "WSPointWithValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace model_test;

namespace {

// Sets no end points, only the type and the two widths, which is enough for the grid step and copy
// tests. Drawing needs a position, so the thumbnail test uses the wall_test helper of the same
// name instead.
BriskenWallPtr makeWall(quint64 type, double startWidth, double endWidth)
{
    auto wall = BriskenWall::create();
    wall->setType(type);
    wall->setStartWidth(startWidth);
    wall->setEndWidth(endWidth);
    return wall;
}

// Adds the corners in order around the square and lets closePath supply the last edge, so the
// first corner is not repeated. Point 0 is the corner (x, y), which the copy test relies on when
// it moves a cutout point.
std::shared_ptr<WSPath> makeSquare(double x, double y, double side)
{
    auto path = std::make_shared<WSPath>();
    path->addPoint(WSPoint::pointWithXY(x, y));
    path->addPoint(WSPoint::pointWithXY(x + side, y));
    path->addPoint(WSPoint::pointWithXY(x + side, y + side));
    path->addPoint(WSPoint::pointWithXY(x, y + side));
    path->closePath();
    return path;
}

} // namespace

// A new zone has scale 0, meaning not calibrated yet, and so an empty size. Its floor already
// exists and points back to the zone. Level numbers count from 0 but titles from 1, hence level 0
// reads "Level 1".
TEST(Zone, ANewZoneHasTheDefaults)
{
    auto zone = BriskenSurveyZone::create();
    EXPECT_DOUBLE_EQ(zone->height(), 2.5);
    EXPECT_EQ(zone->scale(), 0.0);
    EXPECT_EQ(zone->scanDiameterCm(), 0.0);
    ASSERT_TRUE(zone->floor());
    EXPECT_EQ(zone->floor()->name(), QStringLiteral("Overlap"));
    EXPECT_EQ(zone->floor()->parentZone(), zone);
    EXPECT_TRUE(zone->snapshots().isEmpty());
    EXPECT_EQ(zone->activeSnapshot(), nullptr);
    EXPECT_TRUE(zone->timeCreated().isValid());
    EXPECT_EQ(zone->size(), QSizeF(0, 0));
    EXPECT_EQ(zone->levelNumber(), 0);
    EXPECT_EQ(zone->levelTitle(), QStringLiteral("Level 1"));
}

TEST(Zone, ScaleIsRefusedUnlessPositiveAndFinite)
{
    auto zone = makeZone(QStringLiteral("Z"), 1500, 1000, 2.0);
    // Zero, a negative, NaN and infinity must each return false and leave the earlier scale of 2.0
    // in force, so a failed call never resets the zone.
    for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(zone->setScale(bad));
        EXPECT_EQ(zone->scale(), 2.0);
    }
    // Without a valid scale nothing divides by it.
    auto raw = BriskenSurveyZone::create();
    // Borrows a real 100 x 100 map so that the missing scale is the sole reason for the zero
    // results below.
    raw->setMapImage(makeZone(QStringLiteral("m"), 100, 100)->mapImage());
    EXPECT_EQ(raw->size(), QSizeF(0, 0));
    EXPECT_EQ(raw->dataLenFromViewLen(50), 0.0);
    EXPECT_EQ(raw->dataPointFromViewPoint(QPointF(10, 10))->point(), QPointF(0, 0));
    raw->calculatePredictiveHeatmapParams();
    EXPECT_TRUE(std::isfinite(raw->step()));
}

// At 2 pixels per centimetre one metre is 200 pixels, so view point (200, 100) becomes (1.0, 0.5)
// in metres and converts back exactly.
TEST(Zone, CoordinateConversions)
{
    auto zone = makeZone(QStringLiteral("Z"), 1500, 1000, 2.0);
    auto data = std::dynamic_pointer_cast<WSPointWithValue>(zone->dataPointFromViewPoint(QPointF(200, 100)));
    ASSERT_TRUE(data);
    EXPECT_DOUBLE_EQ(data->x(), 1.0);
    EXPECT_DOUBLE_EQ(data->y(), 0.5);
    // The converted point is of the kind that can hold a value, but conversion alone attaches
    // none.
    EXPECT_EQ(data->value(), nullptr);
    EXPECT_EQ(zone->viewPointFromDataPoint(data.get()), QPointF(200, 100));
    // The cast gives the null a type, so the call goes to the version taking a point pointer; it
    // must answer with the origin.
    EXPECT_EQ(zone->viewPointFromDataPoint(static_cast<const WSPoint*>(nullptr)), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(zone->viewLenFromDataLen(1), 200);
    EXPECT_DOUBLE_EQ(zone->dataLenFromViewLen(200), 1);
    EXPECT_EQ(zone->size(), QSizeF(7.5, 5));

    // Halving the scale doubles the real size of the same map: 1500 pixels / 1 / 100 = 15 m, where
    // scale 2 gave 7.5 m.
    zone->setScale(1);
    EXPECT_EQ(zone->size(), QSizeF(15, 10));
}

// The step depends on area, walls and number of levels together. A 3 cm wall brings the 400 x 400
// m step from 3.27 down to 0.12. Two levels leave that unchanged, while three raise it to 0.46.
// Without walls, three levels make no difference.
TEST(Zone, GridStepTable)
{
    struct Case {
        const char* what;
        int widthM, heightM;
        int levels; // levels of the building, the zone being level 0
        std::vector<BriskenWallPtr> walls;
        double step;
    };
    const std::vector<Case> cases = {
        {"15 x 10 m alone", 15, 10, 1, {}, 0.1},
        {"a thin wall", 15, 10, 1, {makeWall(BriskenWall::TypeWall, 0.12, 0.15)}, 0.04},
        {"a door", 15, 10, 1, {makeWall(BriskenWall::TypeDoor, 0.12, 0.15)}, 0.05},
        {"400 x 400 m alone", 400, 400, 1, {}, 3.27},
        {"400 x 400 m, three levels", 400, 400, 3, {}, 3.27},
        {"400 x 400 m, 3 cm wall", 400, 400, 1, {makeWall(BriskenWall::TypeWall, 0.03, 0.03)}, 0.12},
        {"400 x 400 m, 3 cm wall, three levels", 400, 400, 3, {makeWall(BriskenWall::TypeWall, 0.03, 0.03)}, 0.46},
        {"400 x 400 m, 3 cm wall, two levels", 400, 400, 2, {makeWall(BriskenWall::TypeWall, 0.03, 0.03)}, 0.12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh project and building for each row keeps levels added by an earlier row from
        // affecting the next step.
        auto project = BriskenSurveyProjectData::create();
        auto building = addRealBuilding(project, QStringLiteral("B"));
        // Ten pixels per metre at 0.1 pixels per centimetre gives the wanted size with a small
        // image: 15 m is 150 pixels, and 150 / 0.1 = 1500 cm.
        auto zone = makeZone(QStringLiteral("Z"), c.widthM * 10, c.heightM * 10, 0.1);
        building->addZone(zone);
        // Starts at 1 because the zone under test is already level 0.
        for (int i = 1; i < c.levels; ++i)
            building->addZone(makeZone(QStringLiteral("L%1").arg(i)));
        // Walls and levels must be in place before the calculation, since step() is read straight
        // after it.
        zone->setWalls(BriskenSurveyZone::WallList(c.walls.begin(), c.walls.end()));
        zone->calculatePredictiveHeatmapParams();
        EXPECT_DOUBLE_EQ(zone->step(), c.step);
    }
}

TEST(Zone, BottomLevelAndLoneZonesReadAsAlignedAtTheOrigin)
{
    auto building = makeBuilding(2);
    auto bottom = building->zones()->at(0);
    // The bottom level is the reference for the others, so both values set here are overridden
    // when read: it stays aligned, at the origin.
    bottom->setIsAligned(false);
    bottom->setAlignPoint(QPointF(3, 3));
    EXPECT_TRUE(bottom->isAligned());
    EXPECT_EQ(bottom->alignPoint(), QPointF(0, 0));

    auto upper = building->zones()->at(1);
    upper->setAlignPoint(QPointF(3, 3));
    EXPECT_FALSE(upper->isAligned());
    EXPECT_EQ(upper->alignPoint(), QPointF(3, 3));
    EXPECT_EQ(upper->levelTitle(), QStringLiteral("Level 2"));

    // A zone without a building keeps the flag it was given, but its align point still reads as
    // the origin.
    auto alone = makeZone(QStringLiteral("alone"));
    alone->setIsAligned(true);
    alone->setAlignPoint(QPointF(1, 1));
    EXPECT_TRUE(alone->isAligned());
    EXPECT_EQ(alone->alignPoint(), QPointF(0, 0));
    alone->setIsAligned(false);
    EXPECT_FALSE(alone->isAligned());
}

TEST(Zone, SnapshotsAndTheActiveOne)
{
    auto zone = makeZone(QStringLiteral("Z"));
    auto first = BriskenSurveyZoneSnapshot::create();
    first->setName(QStringLiteral("First"));
    auto second = BriskenSurveyZoneSnapshot::create();
    second->setName(QStringLiteral("Second"));
    zone->addSnapshot(first);
    zone->addSnapshot(second);
    EXPECT_EQ(first->parentZone(), zone);
    // The first snapshot added becomes active by itself, and adding a second does not take over.
    EXPECT_EQ(zone->activeSnapshot(), first);
    EXPECT_EQ(zone->snapshotWithName(QStringLiteral("Second")), second);
    EXPECT_EQ(zone->snapshotWithName(QStringLiteral("second")), nullptr);

    zone->setActiveSnapshot(second);
    EXPECT_EQ(zone->activeSnapshot(), second);
    // Removing the active snapshot makes the remaining one active, so the zone is not left
    // pointing at a removed entry.
    zone->removeSnaphotWithName(QStringLiteral("Second"));
    EXPECT_EQ(zone->snapshots().size(), 1);
    EXPECT_EQ(zone->activeSnapshot(), first);

    // A time far in the past makes the change visible without waiting. Even a removal that matches
    // no name updates the modified time.
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1000);
    zone->setTimeModified(old);
    zone->removeSnaphotWithName(QStringLiteral("nobody"));
    EXPECT_GT(zone->timeModified(), old);
    EXPECT_EQ(zone->snapshots().size(), 1);
}

TEST(Zone, CopyIsIndependentAndLeavesTheLevelBehind)
{
    // The building already has one level, so the zone becomes an upper one. As the bottom level it
    // would read as aligned at the origin whatever was set.
    auto building = makeBuilding(1);
    auto zone = makeZone(QStringLiteral("Z"), 400, 300, 2.0);
    building->addZone(zone);
    zone->setDescription(QStringLiteral("ground"));
    zone->setScanDiameterCm(300);
    zone->setMapGuid(QStringLiteral("map-1"));
    zone->setZoneGuid(QStringLiteral("zone-1"));
    zone->setDbId(5);
    zone->setHeight(3.1);
    zone->setAlignPoint(QPointF(2, 2));
    zone->setIsAligned(true);
    zone->setCropPaths(BriskenSurveyZone::PathList {makeSquare(0, 0, 1)});
    auto cutout = makeSquare(1, 1, 2);
    zone->floor()->setCutouts(BriskenFloorOverlap::PathList {cutout});
    zone->floor()->setAbsorbtion(12);
    // The address of a local int is merely a non-null handle; the test needs something that the
    // copy must not carry over.
    int engineFloor = 0;
    zone->floor()->setContextFloor(&engineFloor);
    zone->setContextFloor(&engineFloor);
    zone->setWalls(BriskenSurveyZone::WallList {makeWall(BriskenWall::TypeWall, 0.2, 0.2)});
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(QStringLiteral("S"));
    zone->addSnapshot(snapshot);

    auto copy = zone->copy();
    EXPECT_EQ(copy->name(), QStringLiteral("Z"));
    EXPECT_EQ(copy->description(), QStringLiteral("ground"));
    EXPECT_EQ(copy->scale(), 2.0);
    EXPECT_EQ(copy->scanDiameterCm(), 300);
    EXPECT_EQ(copy->mapGuid(), QStringLiteral("map-1"));
    // Identifiers of the zone itself are cleared so that the copy counts as a new one, while the
    // map's identifier is kept.
    EXPECT_TRUE(copy->zoneGuid().isNull());
    EXPECT_EQ(copy->dbId(), 0u);
    EXPECT_DOUBLE_EQ(copy->height(), 3.1);
    EXPECT_EQ(copy->size(), zone->size());
    EXPECT_NE(copy->mapImage(), zone->mapImage());
    EXPECT_EQ(copy->parentBuilding(), nullptr);
    EXPECT_FALSE(copy->isAligned());
    EXPECT_EQ(copy->alignPoint(), QPointF(0, 0));
    EXPECT_EQ(copy->contextFloor(), nullptr);

    ASSERT_TRUE(copy->cropPaths().has_value());
    ASSERT_EQ(copy->cropPaths()->size(), 1);
    EXPECT_NE(copy->cropPaths()->first(), zone->cropPaths()->first());
    // Each crop path reports to its own zone. A copy still delegating to the original would send
    // its changes to the wrong one.
    EXPECT_EQ(copy->cropPaths()->first()->delegate(), copy.get());
    EXPECT_EQ(zone->cropPaths()->first()->delegate(), zone.get());

    ASSERT_TRUE(copy->floor());
    EXPECT_NE(copy->floor(), zone->floor());
    EXPECT_EQ(copy->floor()->parentZone(), copy);
    EXPECT_DOUBLE_EQ(copy->floor()->absorbtion(), 12);
    EXPECT_EQ(copy->floor()->contextFloor(), nullptr);
    ASSERT_EQ(copy->floor()->cutouts()->size(), 1);
    auto copiedCutout = copy->floor()->cutouts()->first();
    EXPECT_NE(copiedCutout, cutout);
    // Moving a corner of the copied cutout to 50 must leave the original at 1, which shows that
    // the points are duplicated as well as the path.
    copiedCutout->pointAtIndex(0)->setX(50);
    EXPECT_DOUBLE_EQ(cutout->pointAtIndex(0)->x(), 1);

    ASSERT_EQ(copy->walls()->size(), 1);
    EXPECT_NE(copy->walls()->first(), zone->walls()->first());
    ASSERT_EQ(copy->snapshots().size(), 1);
    EXPECT_NE(copy->snapshots().first(), snapshot);
    EXPECT_EQ(copy->snapshots().first()->parentZone(), copy);
    // Copying preserves both times, so filling in the copy must not leave a new modified time
    // behind.
    EXPECT_EQ(copy->timeModified(), zone->timeModified());
    EXPECT_EQ(copy->timeCreated(), zone->timeCreated());
}

TEST(Zone, FreeZonesKeepTheirOwnBridgeAndLevelsShareTheBuildings)
{
    auto project = BriskenSurveyProjectData::create();
    auto free = makeZone(QStringLiteral("Free"));
    ASSERT_TRUE(project->addZone(free));
    auto bridge = std::make_shared<ORPredictiveWrapper>();
    free->setDataCalculator(bridge);
    EXPECT_EQ(free->dataCalculator(), bridge);

    int engineFloor = 0;
    // The floor handle belongs to the calculator in use, so installing another one has to drop it.
    free->setContextFloor(&engineFloor);
    free->setDataCalculator(std::make_shared<ORPredictiveWrapper>());
    EXPECT_EQ(free->contextFloor(), nullptr);

    auto building = addRealBuilding(project, QStringLiteral("B"));
    auto level = makeZone(QStringLiteral("L0"));
    building->addZone(level);
    auto shared = std::make_shared<ORPredictiveWrapper>();
    // Set through the level, the calculator ends up on the building, where all its levels share
    // it.
    level->setDataCalculator(shared);
    EXPECT_EQ(building->buildingCalculator(), shared);

    // This zone is in neither a project nor a building, so the calculator is not kept and reads
    // back as null.
    auto loose = makeZone(QStringLiteral("loose"));
    loose->setDataCalculator(shared);
    EXPECT_EQ(loose->dataCalculator(), nullptr);
}

TEST(Zone, SummaryRecordCarriesAThumbnailAndTheZonesOwnSlab)
{
    auto zone = makeZone(QStringLiteral("Z"), 40, 30, 1.0);
    zone->setDescription(QStringLiteral("d"));
    zone->setHeight(3);
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(QStringLiteral("S"));
    zone->addSnapshot(snapshot);

    auto info = zone->zoneInfo();
    EXPECT_EQ(info->name(), QStringLiteral("Z"));
    EXPECT_EQ(info->zoneDescription(), QStringLiteral("d"));
    EXPECT_EQ(info->scale(), 1.0);
    EXPECT_EQ(info->height(), 3.0);
    // The record hands out the zone's own floor object, not a copy, so later changes to the floor
    // show in both.
    EXPECT_EQ(info->floor(), zone->floor());
    EXPECT_FALSE(info->isPredictive());
    EXPECT_EQ(info->mapImage().size(), QSize(40, 30));
    // The helper's map is plain gray and there are no walls, so this pixel must come through
    // unchanged.
    EXPECT_EQ(info->mapImage().pixelColor(5, 5), QColor(Qt::gray));
    ASSERT_EQ(info->snapshotsCount(), 1u);
    EXPECT_EQ(info->snapshotsInfo()->first()->name(), QStringLiteral("S"));
}

TEST(Zone, SummaryThumbnailShowsTheWallsWhereTheyStandOnTheMap)
{
    // 40 x 30 pixels at one pixel per centimetre: a plan of 0.4 x 0.3 m with one wall along
    // its top edge, 5 cm below it.
    auto zone = makeZone(QStringLiteral("Z"), 40, 30, 1.0);
    // In pixels the wall runs from x 5 to 35 at y 5. Flipped vertically in the 30 pixel high map
    // it would land at y 25, which is why that row is checked too.
    zone->addWall(wall_test::makeWall(wall_test::point(0.05, 0.05), wall_test::point(0.35, 0.05), 0.04));

    const QImage thumbnail = zone->zoneInfo()->mapImage();
    ASSERT_EQ(thumbnail.size(), QSize(40, 30));
    EXPECT_NE(thumbnail.pixelColor(20, 5), QColor(Qt::gray)) << "the wall is missing from the thumbnail";
    // Not mirrored: the bottom of the map, where a flipped wall would land, is untouched.
    EXPECT_EQ(thumbnail.pixelColor(20, 25), QColor(Qt::gray));
    // Column 2 lies left of the wall's start at column 5, so a wall shifted or stretched to the
    // map's edge would fail here.
    EXPECT_EQ(thumbnail.pixelColor(2, 5), QColor(Qt::gray));
}
