// Values the bridge predicts on a two-level building, checked against sums worked out by hand.
//
// The building: two 15 x 10 m levels 3 m high, the upper one placed 1 m further along x, a
// 0.2 m slab between them of absorption 10.65 (2.13 after its thickness: 17.04 dB). On the
// ground level a shipped-concrete wall runs across y = 1 m behind a directional access point
// (the shipped 8 dBi antenna, 25 dB front-to-back) at (5, 3) m, 2.5 m high, facing +y, sending
// -25 dBm: its ceiling is -25 + 8 + 96 = 79 dB. On the upper level an access point with the
// shipped omnidirectional antenna (3 dBi) sends -40 dBm from (10, 5) m: ceiling 59 dB.
//
// The grid is 0.1 m at detail 5, so 0.5 m cells, and a raster cell (i, j) is the level's point
// (0.5 i, 0.5 j), the access point's cell included. At 2400 MHz a loss is
//   20 log10(d / 1 m) + 47.604 + 8 x walls + pattern,
// d from the access point to the cell's centre on the plane 1 m above the cell's level. The
// pattern is the antenna's horizontal and vertical attenuation relative to its front added up
// (held at 25 dB) on top of the front's -8; the cuts are looked up one degree on.
#include <gtest/gtest.h>

#include "BridgeTestSupport.h"
#include "ORAntennaModel.h"

#include <cstring>
#include <numbers>

using namespace bridgetest;

namespace {

struct TwoLevels {
    TwoLevels()
    {
        building = BriskenSurveyBuilding::create();
        ground = makeZone("Ground", 15.0, 10.0, 3.0);
        upper = makeZone("Upper", 15.0, 10.0, 3.0);
        building->addZone(ground);
        building->addZone(upper);
        upper->setAlignPoint(QPointF(1.0, 0.0));
        auto slab = upper->floor();
        slab->setThickness(0.2);
        slab->setAbsorbtion(10.65);
        slab->setReflection(0.0);
        // Shipped concrete (material 12) behind the directional access point.
        ground->setWalls(BriskenSurveyZone::WallList {makeWall({2, 1}, {12, 1}, 0.3, 0.0, 0.0, BriskenWall::TypeWall, 12)});

        directional = makeRouter({5.0, 3.0}, -25.0, 0, 2.5);
        directional->setAntenna(ORAntennaModel::defaultDirectionalAntenna());
        directional->setDirectionAngle(std::numbers::pi); // azimuth 90: the front faces +y
        directional->setVerticalAngle(0.0);
        omni = makeRouter({10.0, 5.0}, -40.0, 0, 2.5);
        omni->setAntenna(ORAntennaModel::defaultOmnidirectionalAntenna());
        groundPlan = planOn(ground, {directional});
        upperPlan = planOn(upper, {omni});
    }
    BriskenSurveyBuildingPtr building;
    BriskenSurveyZonePtr ground, upper;
    BriskenRouterPtr directional, omni;
    std::shared_ptr<BriskenPredictiveSnapshot> groundPlan, upperPlan;
};

// The raster value at the level's point (x, y) in metres, on 0.5 m cells.
float valueAt(const BriskenRouter& router, double x, double y)
{
    const QByteArray data = router.signalLossData();
    const int width = router.signalLossDataWidth();
    const size_t i = size_t(std::lround(y / 0.5)) * size_t(width) + size_t(std::lround(x / 0.5));
    float v = 0.0f;
    if ((i + 1) * 4 <= size_t(data.size())) std::memcpy(&v, data.constData() + i * 4, 4);
    return v;
}

void predictFor(ORPredictiveWrapper& bridge, TwoLevels& plan, const std::shared_ptr<BriskenPredictiveSnapshot>& active)
{
    plan.directional->setSignalLossData(QByteArray());
    plan.omni->setSignalLossData(QByteArray());
    bridge.setSnapshot(active);
    ASSERT_TRUE(bridge.calculateDataPointsRaster());
    ASSERT_EQ(bridge.step(), 0.5);
}

} // namespace

TEST(BridgeValues, TwoLevelsWithADirectionalAntennaMatchTheHandSums)
{
    TwoLevels plan;
    auto engine = std::make_shared<RecordingEngine>();
    ORPredictiveWrapper bridge(engine);
    bridge.setWallMaterials(ORWallMaterials::initWithContestOfFile(ORWallMaterials::kResourcePath));
    bridge.setOptimizeStepMultiplier(5);

    // The ground level, where the directional access point stands: 1.5 m above the plane.
    predictFor(bridge, plan, plan.groundPlan);
    struct Cell {
        const char* what;
        double x, y;
        float expected;
    };
    // The engine gets the pattern relative to the antenna's gain (8 dBi), which the radiated
    // power already carries: the front is 0 dB, not -8, so the gain is counted once.
    const Cell ground[] = {
        // 2 m ahead, 36.9 degrees down: d 2.5 m (7.959), vertical cut at 37 degrees -3.44 + 8.
        {"ahead", 5.0, 5.0, 7.959f + 47.604f - 3.44f + 8.0f},
        // 1.5 m aside and 1 m ahead: d 2.345 m (7.404); 56.3 degrees across (-0.04 + 8) and
        // 39.8 degrees down (-2.67 + 8) on the front's 0.
        {"aside", 6.5, 4.0, 7.404f + 47.604f + 7.96f + 5.33f},
        // In the concrete 2 m behind, the back 25 dB below the front: the direct ray passes the
        // ceiling (79 dB) before it gets there and ends, so the cell is not reached.
        {"concrete behind", 5.0, 1.0, 0.0f},
    };
    for (const Cell& c : ground)
        EXPECT_NEAR(valueAt(*plan.directional, c.x, c.y), c.expected, 0.02) << c.what;
    // The omnidirectional access point a level up reaches every ground cell beyond its ceiling
    // (straight below: d 4.7 m (13.442) through the slab, 78.09 dB): the ceiling, -40 + 3 + 96.
    EXPECT_FLOAT_EQ(valueAt(*plan.omni, 10.0 + 1.0, 5.0), 59.0f);
    EXPECT_EQ(engine->callsStartingWith("SetMaxLevelOfSignal"),
              (QStringList {"SetMaxLevelOfSignal 79", "SetMaxLevelOfSignal 59"}));

    // The upper level: the directional access point sends up through the slab, 0.5 m to its
    // level's ceiling, 0.2 m of slab and 1 m to the plane: 1.7 m above it. The upper level's
    // point (x, y) is the building's (x + 1, y).
    predictFor(bridge, plan, plan.upperPlan);
    const Cell upper[] = {
        // 2 m ahead, 40.4 degrees up: d 2.625 m (8.383). The vertical cut's entry there is the
        // one for 320 degrees, whose angle, summed a degree at a time, falls just short of it: it
        // holds the sample of 319 degrees, 41 up, -2.40.
        {"ahead above", 4.0, 5.0, 8.383f + 47.604f + 17.04f - 2.40f + 8.0f},
        // Straight above: d 1.7 m (4.609); straight up the vertical cut alone, held at the back's 25.
        {"straight above", 4.0, 3.0, 4.609f + 47.604f + 17.04f + 25.0f},
        // 12.35 m away: 86.56 dB before the pattern, beyond the ceiling, which it takes.
        {"far corner", 14.5, 9.5, 79.0f},
    };
    for (const Cell& c : upper)
        EXPECT_NEAR(valueAt(*plan.directional, c.x, c.y), c.expected, 0.02) << c.what;
}

TEST(BridgeValues, OutlineThresholdsCarryTheAntennaGain)
{
    TwoLevels plan;
    auto engine = std::make_shared<RecordingEngine>(true);
    ORPredictiveWrapper bridge(engine);
    bridge.setSnapshot(plan.groundPlan);
    bridge.setIsolineWeights({-60});
    ASSERT_TRUE(bridge.calculateIsolines());
    // (-25 + 8) + 60 and (-40 + 3) + 60.
    EXPECT_EQ(engine->callsStartingWith("SetRadiantZones"), (QStringList {"SetRadiantZones [43]", "SetRadiantZones [23]"}));
}
