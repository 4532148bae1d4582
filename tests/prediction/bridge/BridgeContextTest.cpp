// The bridge's engine contexts: the engine calls a plan turns into, and the values derived from
// one access point.
#include <gtest/gtest.h>

#include "BridgeTestSupport.h"
#include "BriskenWorkQueue.h"
#include "BriskenPredictiveProjectData.h"
#include "ORAntennaModel.h"
#include "ORAntennaModels.h"

#include <cmath>
#include <numbers>

using namespace bridgetest;

namespace {

// Three levels: the bottom one with five kinds of wall, the middle one shifted and with a slab
// with two cut-outs, the top one with neither height nor slab thickness set.
struct ThreeLevels {
    // Puts the levels into the building from the bottom up, which fixes the engine floor numbers
    // the tests expect. Just the middle level gets an access point here; tests that need more add
    // plans to the other levels.
    ThreeLevels()
    {
        building = BriskenSurveyBuilding::create();
        for (int i = 0; i < 3; ++i) {
            levels[i] = makeZone(QStringLiteral("L%1").arg(i), 20.0, 12.0);
            building->addZone(levels[i]);
        }
        // The rows differ in where absorption and reflection come from: the first wall has no
        // material and keeps its own values, 3 and 5 are in the catalogue and replace them, and 99
        // is unknown. The 9.0 and 0.9 would show up in the engine calls if the wall's own values
        // were used by mistake.
        levels[0]->setWalls(BriskenSurveyZone::WallList {
            makeWall({1, 1}, {9, 1}, 0.3, 1.5, 0.2),
            makeWall({1, 2}, {9, 2}, 0.3, 9.0, 0.9, BriskenWall::TypeWall, 3),
            makeWall({1, 3}, {9, 3}, 0.3, 9.0, 0.9, BriskenWall::TypeWall, 99),
            makeWall({1, 4}, {2, 4}, 0.9, 2.0, 0.1, BriskenWall::TypeDoor),
            makeWall({1, 5}, {3, 5}, 0.2, 1.0, 0.5, BriskenWall::TypeWindow, 5),
        });
        auto slab = levels[1]->floor();
        slab->setThickness(0.3);
        slab->setAbsorbtion(12.0);
        slab->setReflection(0.1);
        // A cut-out is a triangle with its first corner at the given point, which lets the test
        // recognise it by the first two numbers of its polygon.
        auto cutout = [](double x, double y) {
            return WSPath::pathWithPoints({std::make_shared<WSPoint>(x, y), std::make_shared<WSPoint>(x + 1, y),
                                           std::make_shared<WSPoint>(x + 1, y + 1)});
        };
        slab->setCutouts(BriskenFloorOverlap::PathList {cutout(2, 2), cutout(5, 6)});
        // Zero stands for a value that was not set. The engine must get 2.5 for the height and 0.2
        // for the slab thickness instead, and the plan itself must keep its zeros.
        levels[2]->setHeight(0.0);
        levels[2]->floor()->setThickness(0.0);
        snapshot = planOn(levels[1], {makeRouter({4, 4})});
    }
    BriskenSurveyBuildingPtr building;
    BriskenSurveyZonePtr levels[3];
    std::shared_ptr<BriskenPredictiveSnapshot> snapshot;
};

} // namespace

TEST(BridgeContext, BuildingBecomesFloorsSlabsAndWalls)
{
    ThreeLevels plan;
    auto engine = std::make_shared<RecordingEngine>(true);
    ORPredictiveWrapper bridge(engine);
    bridge.setSnapshot(plan.snapshot);
    bridge.setWallMaterials(materials());
    bridge.setOptimizeStepMultiplier(2);
    void* context = bridge.buildingContext();
    ASSERT_NE(context, nullptr);
    // The fake engine returns a different address for the next context it creates, so equal
    // pointers show that the first one was reused.
    EXPECT_EQ(bridge.buildingContext(), context);

    // This is the plain step. The multiplier of 2 enlarges the cells to 2 * s, but the margin
    // added to the building's width and height stays at one plain step.
    const double s = plan.building->buildingCalculationStep();
    const QRectF rect = plan.building->buildingRect();
    const QStringList calls = engine->calls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.first(),
              QStringLiteral("CreateMap %1 %2 %3").arg(float(rect.width() + s)).arg(float(rect.height() + s)).arg(float(2 * s)));
    // Bottom level, slab, level, slab, level; the thickness and height missing in the plan are
    // used in the engine only.
    EXPECT_EQ(engine->callsStartingWith("AddFloor"),
              (QStringList {"AddFloor 3", "AddFloor 0.3", "AddFloor 3", "AddFloor 0.2", "AddFloor 2.5"}));
    EXPECT_EQ(plan.levels[2]->height(), 0.0);
    EXPECT_EQ(plan.levels[2]->floor()->thickness(), 0.0);
    EXPECT_EQ(calls.filter("CreateMap").size(), 1); // the second call built nothing

    const QStringList walls = engine->callsStartingWith("AddWall ");
    ASSERT_EQ(walls.size(), 5);
    const QString h = QString::number(float(s)); // half of the multiplied step
    // Contents move by half of the multiplied step, and half of 2 * s is s, so the wall point (1,
    // 1) arrives at 1 + s.
    EXPECT_TRUE(walls[0].startsWith(QStringLiteral("AddWall 0 %1,%2").arg(float(1 + s)).arg(float(1 + s)))) << walls[0].toStdString();
    EXPECT_TRUE(walls[0].endsWith("w 0.3 0.3 curve 0 abs 1.5 refl 0.2")) << walls[0].toStdString();
    EXPECT_TRUE(walls[1].endsWith("abs 4 refl 0.3")) << walls[1].toStdString(); // catalogue material
    EXPECT_TRUE(walls[2].endsWith("abs 0 refl 0")) << walls[2].toStdString(); // unknown material
    // Doors and windows are passed on with a fixed thickness of 0.05, whatever width the plan
    // gives them; here that was 0.9 and 0.2.
    EXPECT_TRUE(walls[3].contains("w 0.05 0.05 ")) << walls[3].toStdString(); // door
    EXPECT_TRUE(walls[4].contains("w 0.05 0.05 ")) << walls[4].toStdString(); // window
    EXPECT_TRUE(walls[4].endsWith("abs 2.4 refl 0.43")) << walls[4].toStdString();

    const QStringList polygons = engine->callsStartingWith("AddWallPolygon");
    ASSERT_EQ(polygons.size(), 4);
    // Polygons are in building coordinates, so the level's place is taken relative to the top left
    // corner of the building's rectangle.
    const QPointF o = plan.levels[1]->localionInBuildingPoint() - rect.topLeft();
    const double w = 20.0 + 2 * s, hh = 12.0 + 2 * s;
    // The slab rectangle starts at the level's corner without the half-step shift and is wider and
    // higher by a full multiplied step instead. The cut-outs below do carry the shift.
    EXPECT_EQ(polygons[0], QStringLiteral("AddWallPolygon 1 [%1 %2 %3 %2 %3 %4 %1 %4] abs 12 refl 0.1")
                               .arg(float(o.x())).arg(float(o.y())).arg(float(o.x() + w)).arg(float(o.y() + hh)));
    EXPECT_TRUE(polygons[1].startsWith(QStringLiteral("AddWallPolygon 1 [%1 %2 ").arg(float(o.x() + 2 + s)).arg(float(o.y() + 2 + s))))
        << polygons[1].toStdString();
    // A cut-out is sent after its slab, on the same engine floor, as a polygon that neither
    // absorbs nor reflects.
    EXPECT_TRUE(polygons[1].endsWith("abs 0 refl 0"));
    EXPECT_TRUE(polygons[2].endsWith("abs 0 refl 0"));
    EXPECT_TRUE(polygons[3].startsWith("AddWallPolygon 3 "));
    EXPECT_TRUE(polygons[3].endsWith("abs 0 refl 0")); // the default slab of the top level

    EXPECT_EQ(bridge.contextFloorForZone(plan.levels[0].get()), 0);
    EXPECT_EQ(bridge.contextFloorForSlabOfZone(plan.levels[1].get()), 1);
    EXPECT_EQ(bridge.contextFloorForZone(plan.levels[2].get()), 4);
    // The bottom level has no slab in the engine, and -1 says so; it must not be used as a floor
    // number.
    EXPECT_EQ(bridge.contextFloorForSlabOfZone(plan.levels[0].get()), -1);
    (void)h;
}

TEST(BridgeContext, FreeZoneHasOneFloorAndAGridOfItsOwnSize)
{
    auto project = BriskenPredictiveProjectData::create();
    auto zone = makeZone("Free", 10.0, 6.0);
    // The zone belongs to a project and to no building, so the grid has to come from the zone's
    // own 10 x 6 m.
    ASSERT_TRUE(project->addZone(zone));
    auto snapshot = planOn(zone, {makeRouter({2, 2})});
    auto engine = std::make_shared<RecordingEngine>(true);
    ORPredictiveWrapper bridge(engine);
    bridge.setSnapshot(snapshot);
    ASSERT_NE(bridge.buildingContext(), nullptr);
    // The zone's step is worked out by this call, so it comes before the step is read.
    zone->calculatePredictiveHeatmapParams();
    const double s = zone->step();
    EXPECT_EQ(engine->calls().first(), QStringLiteral("CreateMap %1 %2 %3").arg(float(10 + s)).arg(float(6 + s)).arg(float(s)));
    EXPECT_EQ(engine->callsStartingWith("AddFloor"), QStringList {"AddFloor 3"});
    EXPECT_EQ(bridge.buildingRouters().size(), 1u);
    // Without a building the zone still appears as a single level under its own name.
    EXPECT_EQ(bridge.buildingRouters().begin()->first, QStringLiteral("Free"));
}

TEST(BridgeContext, CancelledBuildFreesThePartialContext)
{
    ThreeLevels plan;
    auto engine = std::make_shared<RecordingEngine>(true);
    ORPredictiveWrapper bridge(engine);
    bridge.setSnapshot(plan.snapshot);
    // The flag is up before the build begins. The bridge still creates the context and adds one
    // level, then stops, so there is something to free and the caller gets null.
    std::atomic<bool> stop {true};
    BriskenCancellationScope scope(stop);
    EXPECT_EQ(bridge.buildingContext(), nullptr);
    EXPECT_EQ(engine->callsStartingWith("FreeContext").size(), 1);
    EXPECT_EQ(engine->callsStartingWith("AddFloor").size(), 1); // stopped after the first level
}

TEST(BridgeContext, RoutersByLevelLeaveOutLevelsWithoutAccessPoints)
{
    ThreeLevels plan;
    // The returned snapshots can be dropped: planOn has already made them the active plans of
    // their zones.
    planOn(plan.levels[0], {makeRouter({1, 1}), makeRouter({2, 2})});
    // This level has an active plan with no access points, which must leave it out of the result
    // and not give it an empty entry.
    planOn(plan.levels[2], {});
    ORPredictiveWrapper bridge(std::make_shared<RecordingEngine>(true));
    bridge.setSnapshot(plan.snapshot);
    const auto routers = bridge.buildingRouters();
    ASSERT_EQ(routers.size(), 2u);
    EXPECT_EQ(routers.at("L0").size(), 2);
    EXPECT_EQ(routers.at("L1").size(), 1);
}

TEST(BridgeContext, DerivedValuesOfAnAccessPoint)
{
    const auto level = makeZone("L", 10, 10, 3.0);
    const auto models = bridgetest::models();
    auto antenna = ORAntennaModel::create();
    antenna->setGain(4.5);
    const double pi = std::numbers::pi;
    struct Case {
        // A power of -96 or lower is replaced by the model's, so -96 with model 7 gives 17, while
        // -95.9 stays. Model 8 is not in the catalogue, and -120 then becomes 20.
        double power;
        quint64 model;
        // Bands 0, 1 and 2 give 2400, 5000 and 6000; the unknown band 9 falls back to 2400.
        quint64 band;
        // The angle is in radians and the azimuth is in whole degrees from 0 to 359, turned by
        // 270: pi gives 180 + 270 = 450, which wraps to 90, and 89.4 degrees gives 359.4, which
        // becomes 359.
        double direction;
        // The tilt is rounded to whole degrees and wrapped as well: -10 becomes 350, 0.2 becomes 0
        // and 0.5 becomes 1.
        double vertical;
        // A height above the 3 m of the level is cut to it, as 3.5 is; lower values pass
        // unchanged.
        double height;
        double expectPower;
        float expectFrequency;
        int expectAzimuth;
        int expectTilt;
        double expectHeight;
    } cases[] = {
        {18.0, 0, 0, 0.0, 0.0, 2.0, 18.0, 2400.0f, 270, 0, 2.0},
        {-96.0, 7, 1, pi / 2, -10.0 * pi / 180, 3.5, 17.0, 5000.0f, 0, 350, 3.0},
        {-120.0, 8, 2, pi, 0.2 * pi / 180, 1.0, 20.0, 6000.0f, 90, 0, 1.0},
        {-95.9, 7, 9, 89.4 * pi / 180, 0.5 * pi / 180, 3.0, -95.9, 2400.0f, 359, 1, 3.0},
        {10.0, 0, 0, -pi / 2, 0.0, 2.0, 10.0, 2400.0f, 180, 0, 2.0},
    };
    for (const Case& c : cases) {
        auto router = makeRouter({2.0, 3.0}, c.power, c.band, c.height);
        router->setModelId(c.model);
        router->setDirectionAngle(c.direction);
        router->setVerticalAngle(c.vertical);
        const auto p = ORPredictiveWrapper::parametersForRouter(*router, *level, models.get(), QPointF(1.0, 0.5), 0.2);
        EXPECT_DOUBLE_EQ(p.power, c.expectPower) << c.power;
        EXPECT_EQ(p.frequency, c.expectFrequency) << c.band;
        EXPECT_EQ(p.azimuth, c.expectAzimuth) << c.direction;
        EXPECT_EQ(p.tilt, c.expectTilt) << c.vertical;
        EXPECT_DOUBLE_EQ(p.height, c.expectHeight) << c.height;
        // Position plus origin plus half a step: 2 + 1 + 0.1 = 3.1, and 3 + 0.5 + 0.1 = 3.6 for y.
        EXPECT_DOUBLE_EQ(p.position.x(), 3.1);
        EXPECT_DOUBLE_EQ(p.position.y(), 3.6);
        EXPECT_EQ(p.gain, 0.0);
    }
    auto withAntenna = makeRouter({0, 0});
    withAntenna->setAntenna(antenna);
    // The catalogue may be null and the gain is still read, because it comes from the antenna and
    // not from the model.
    EXPECT_EQ(ORPredictiveWrapper::parametersForRouter(*withAntenna, *level, nullptr, {}, 0.2).gain, 4.5);
}

TEST(BridgeContext, AntennaFilesBecomeCatalogueJson)
{
    // Both patterns list two directions, 0 and 180 degrees, where the antenna tests use 360
    // values.
    QByteArray prn = "NAME Sector.prn\nMAKE Acme\nGAIN 8 dBi\nHORIZONTAL 2\n0 0\n180 20\nVERTICAL 2\n0 0\n180 10\n";
    const auto json = ORPredictiveWrapper::antennaJsonDataFromData(prn, QStringLiteral("prn"));
    ASSERT_TRUE(json.has_value());
    const auto catalogue = ORAntennaModels::initWithData(*json);
    ASSERT_NE(catalogue, nullptr);
    // The same bytes are refused under another file type, so the second argument decides how they
    // are read.
    EXPECT_FALSE(ORPredictiveWrapper::antennaJsonDataFromData(prn, QStringLiteral("txt")).has_value());
    // The header announces 999999 rows and none follow; such a file must give no result.
    EXPECT_FALSE(ORPredictiveWrapper::antennaJsonDataFromData("HORIZONTAL 999999\n", QStringLiteral("prn")).has_value());
}
