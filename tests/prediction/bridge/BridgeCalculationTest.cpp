// The bridge's two calculations: loss rasters and coverage outlines.
#include <gtest/gtest.h>

#include "BridgeTestSupport.h"
#include "BriskenWorkQueue.h"
#include "ORAntennaModel.h"

#include <cstring>

using namespace bridgetest;

namespace {

// One 10 x 6 m level with a wall across its middle and the given access points.
struct OneLevel {
    // Builds the plan from the outside in: the zone goes into the building, the wall into the
    // zone, and the snapshot with the access points comes last. The bridge is given that snapshot,
    // so the level has to be complete by then.
    explicit OneLevel(const QList<BriskenRouterPtr>& routers)
    {
        building = BriskenSurveyBuilding::create();
        zone = makeZone("Room", 10.0, 6.0);
        building->addZone(zone);
        // The wall stands at x = 5 and runs from y = 0.5 to 5.5, which leaves half a metre open at
        // both ends of the 6 m side. It names no catalogue material, so its own absorption of 4
        // and reflection of 0.3 apply.
        zone->setWalls(BriskenSurveyZone::WallList {makeWall({5, 0.5}, {5, 5.5}, 0.3, 4.0, 0.3)});
        snapshot = planOn(zone, routers);
    }
    BriskenSurveyBuildingPtr building;
    BriskenSurveyZonePtr zone;
    std::shared_ptr<BriskenPredictiveSnapshot> snapshot;
};

// Turns the stored bytes back into floats, four bytes a cell. Copying avoids reading floats
// through a byte pointer that may not be aligned for them. An access point without a raster gives
// an empty vector, which callers check before they index it.
std::vector<float> raster(const BriskenRouter& r)
{
    const QByteArray data = r.signalLossData();
    std::vector<float> out(size_t(data.size()) / 4);
    std::memcpy(out.data(), data.constData(), out.size() * 4);
    return out;
}

} // namespace

TEST(BridgeRaster, LayoutValuesAndProgressEndingAtFifty)
{
    auto computed = makeRouter({2.0, 3.0});
    auto unchecked = makeRouter({8.0, 3.0});
    unchecked->setChecked(false);
    auto done = makeRouter({7.0, 2.0});
    // Four bytes are no usable raster, but they are enough to mark this access point as already
    // computed. The bridge must leave them as they are, which the comparison with "keep" below
    // proves.
    done->setSignalLossData(QByteArray("keep"));
    OneLevel plan({computed, unchecked, done});
    auto progress = std::make_shared<RecordingProgress>();
    ORPredictiveWrapper bridge;
    bridge.setSnapshot(plan.snapshot);
    bridge.setProgressDelegate(progress);
    ASSERT_TRUE(bridge.calculateDataPointsRaster());

    // The step belongs to the calculated raster, so it is read after the run and not before.
    const double s = bridge.step();
    const int width = computed->signalLossDataWidth(), height = computed->signalLossDataHeight();
    // The grid reaches beyond the level, and rounding may move the count by one cell. With a step
    // of 0.25 m, for example, 10 / 0.25 + 2 = 42 cells are expected and 41 to 43 pass.
    EXPECT_NEAR(width, 10.0 / s + 2, 1.01);
    EXPECT_NEAR(height, 6.0 / s + 2, 1.01);
    const std::vector<float> loss = raster(*computed);
    ASSERT_EQ(loss.size(), size_t(width) * size_t(height));
    // Rows run in increasing y, cells in increasing x: near the source little loss, behind the
    // wall more than at the same distance in the open.
    auto at = [&](double x, double y) { return loss[size_t(int((y + s / 2) / s)) * size_t(width) + size_t(int((x + s / 2) / s))]; };
    // The lookup adds half a step to each coordinate because the bridge moves the plan by that
    // much inside its grid. The source is at (2, 3), so this cell is 0.5 m away from it and the
    // next one compared is 2 m away.
    EXPECT_GT(at(2.5, 3.0), 0.0f);
    EXPECT_LT(at(2.5, 3.0), at(4.0, 3.0));
    EXPECT_GT(at(8.0, 3.0), at(2.0, 0.0) + 5.0f); // 6 m behind the wall vs 3 m in the open
    // An access point that is switched off gets no raster at all, not an empty or zero-filled one.
    EXPECT_TRUE(unchecked->signalLossData().isNull());
    EXPECT_EQ(done->signalLossData(), QByteArray("keep"));

    ASSERT_GE(progress->values.size(), 4u);
    // The raster takes the first half of the progress scale, so a full run ends at 50 and not at
    // 100. Equal neighbours pass the sorted check, but a step backwards fails it.
    EXPECT_EQ(progress->values.front(), 0.0);
    EXPECT_EQ(progress->values.back(), 50.0);
    EXPECT_TRUE(std::is_sorted(progress->values.begin(), progress->values.end()));
}

TEST(BridgeRaster, CancellationKeepsStoredRastersAndStoresNoPartialOne)
{
    auto first = makeRouter({2.0, 3.0});
    auto second = makeRouter({8.0, 3.0});
    auto third = makeRouter({5.0, 1.0});
    OneLevel plan({first, second, third});
    auto engine = std::make_shared<RecordingEngine>(true);
    std::atomic<bool> stop {false};
    engine->onStart = [&](int call) {
        // The hook counts starts from 0, so call 1 is the second access point. The flag goes up
        // while that one is being computed: the first is already stored and the third is still
        // waiting.
        if (call == 1) stop.store(true);
    };
    ORPredictiveWrapper bridge(engine);
    bridge.setSnapshot(plan.snapshot);
    // The scope makes the flag visible to the bridge's work and has to exist before the
    // calculation starts. The flag is declared earlier and therefore outlives the scope.
    BriskenCancellationScope scope(stop);
    EXPECT_FALSE(bridge.calculateDataPointsRaster());
    EXPECT_EQ(first->signalLossDataWidth(), 3);
    // The fake engine hands out a map of 3 x 2 cells whatever the area, so a stored raster has 6
    // floats of 4 bytes, or 24 bytes.
    EXPECT_EQ(first->signalLossData().size(), 24);
    EXPECT_TRUE(second->signalLossData().isNull());
    EXPECT_TRUE(third->signalLossData().isNull());
    // Two starts, not three: the cancelled run gives up before it turns to the third access point.
    EXPECT_EQ(engine->callsStartingWith("StartInvestigate").size(), 2);
}

TEST(BridgeRaster, EngineCallsForOneAccessPoint)
{
    // Each argument is chosen to trigger a rule: the power of -100 gives way to the 17 of model 7,
    // band 1 becomes 5000 and the height of 9 m is cut to the 3 m of the level.
    auto router = makeRouter({2.0, 3.0}, -100.0, 1, 9.0);
    router->setModelId(7);
    router->setDirectionType(1);
    OneLevel plan({router});
    auto engine = std::make_shared<RecordingEngine>(true);
    ORPredictiveWrapper bridge(engine);
    bridge.setSnapshot(plan.snapshot);
    bridge.setRouterModels(models());
    ASSERT_TRUE(bridge.calculateDataPointsRaster());
    const double s = bridge.step();
    EXPECT_EQ(engine->callsStartingWith("SetInvestigateThreads"), QStringList {"SetInvestigateThreads 8"});
    EXPECT_EQ(engine->callsStartingWith("SetLfFunc"), QStringList {"SetLfFunc 2"});
    EXPECT_EQ(engine->callsStartingWith("SetReflactoinLevel"), QStringList {"SetReflactoinLevel 1"});
    EXPECT_EQ(engine->callsStartingWith("SetDefaultChart"), QStringList {"SetDefaultChart 270 0 1"});
    // The limit is a loss counted from the power in use: 113 is 17 + 96, with the 17 taken from
    // the model and not from the access point's -100.
    EXPECT_EQ(engine->callsStartingWith("SetMaxLevelOfSignal"), QStringList {"SetMaxLevelOfSignal 113"});
    // The area is one step larger than the 10 x 6 m level in both directions, to make room for the
    // half-step shift of its contents.
    EXPECT_EQ(engine->callsStartingWith("SetInvestigateArea"),
              QStringList {QStringLiteral("SetInvestigateArea 0,0 %1,%2").arg(float(10 + s)).arg(float(6 + s))});
    // Both floor numbers are 0 because the building has a single level. The position (2, 3) is
    // moved by half a step, and z shows the height after it was cut to 3.
    EXPECT_EQ(engine->callsStartingWith("StartInvestigate"),
              QStringList {QStringLiteral("StartInvestigate 0 0 %1,%2 z 3 1 5000 20").arg(float(2 + s / 2)).arg(float(3 + s / 2))});
    EXPECT_EQ(engine->callsStartingWith("ClearMap").size(), 1);
}

TEST(BridgeIsolines, FillsClockwiseHolesCounterClockwiseOneEntryPerLevel)
{
    auto router = makeRouter({2.0, 3.0});
    OneLevel plan({router});
    auto engine = std::make_shared<RecordingEngine>(true);
    ORPredictiveWrapper bridge(engine);
    bridge.setSnapshot(plan.snapshot);
    bridge.setIsolineWeights({-50, -60, -70, -80});
    auto progress = std::make_shared<RecordingProgress>();
    bridge.setProgressDelegate(progress);
    ASSERT_TRUE(bridge.calculateIsolines());
    const auto isolines = router->isolines();
    ASSERT_TRUE(isolines.has_value());
    ASSERT_EQ(isolines->size(), 4u);
    // The engine works in coordinates moved by half a step, and the bridge has to take that shift
    // out again. The fake fill begins at 1 and the hole at 2, so the stored outlines must begin at
    // 1 - half and 2 - half.
    const double half = bridge.radiantStep() / 2;
    for (const auto& entry : *isolines) {
        // The fake engine has one fill and one hole for each level, and the fill has to come first
        // in the entry.
        ASSERT_EQ(entry.size(), 2u);
        EXPECT_TRUE(entry[0]->isClosed());
        EXPECT_TRUE(entry[0]->isClockwise());
        EXPECT_FALSE(entry[1]->isClockwise());
        EXPECT_NEAR(entry[0]->boundingRect().left(), 1.0 - half, 1e-6);
        EXPECT_NEAR(entry[1]->boundingRect().top(), 2.0 - half, 1e-6);
    }
    EXPECT_FALSE(router->needRebuildData());
    // The engine is given losses, not signal levels: power minus weight, so 20 - (-50) = 70 for
    // the first and 20 - (-80) = 100 for the last.
    EXPECT_EQ(engine->callsStartingWith("SetRadiantZones"), QStringList {"SetRadiantZones [70 80 90 100]"});
    EXPECT_EQ(engine->callsStartingWith("SetRadiantResolution"), QStringList {"SetRadiantResolution 32"});
    // The start reports 0, the single access point brings the progress to 100, and the end of the
    // run reports 100 once more. Without an access point to compute, one of the two is missing, as
    // the next test shows.
    EXPECT_EQ(progress->values, (std::vector<double> {0.0, 100.0, 100.0}));
    // The outline grid covers the level and one step more, as the raster's does.
    const double s = bridge.radiantStep();
    EXPECT_EQ(engine->callsStartingWith("CreateMapRadiantZone"),
              QStringList {QStringLiteral("CreateMapRadiantZone %1 %2 %3").arg(float(10 + s)).arg(float(6 + s)).arg(float(s))});

    // Up to date: nothing is computed again.
    engine->clear();
    // The log was emptied first, so the check below sees just the calls of this second run.
    ASSERT_TRUE(bridge.calculateIsolines());
    EXPECT_TRUE(engine->callsStartingWith("StartInvestigate").isEmpty());
}

TEST(BridgeIsolines, NothingToDoAndCancelledOperations)
{
    auto off = makeRouter({2.0, 3.0});
    off->setChecked(false);
    OneLevel plan({off});
    auto engine = std::make_shared<RecordingEngine>(true);
    ORPredictiveWrapper bridge(engine);
    bridge.setSnapshot(plan.snapshot);
    auto progress = std::make_shared<RecordingProgress>();
    bridge.setProgressDelegate(progress);
    EXPECT_TRUE(bridge.calculateIsolines());
    EXPECT_EQ(progress->values, (std::vector<double> {0.0, 100.0}));
    EXPECT_TRUE(engine->callsStartingWith("StartInvestigate").isEmpty());

    std::atomic<bool> cancelledOperation {true};
    // A flag that is already set wins over having nothing to do: the same plan returned true a
    // moment ago.
    EXPECT_FALSE(bridge.calculateIsolines(&cancelledOperation));
}

TEST(BridgeIsolines, EachContextKeepsItsOwnStep)
{
    // A raster at detail 2 first: the outline context still places the source with its own step.
    auto router = makeRouter({2.0, 3.0});
    OneLevel plan({router});
    auto engine = std::make_shared<RecordingEngine>(true);
    ORPredictiveWrapper bridge(engine);
    bridge.setSnapshot(plan.snapshot);
    bridge.setIsolineWeights({-60});
    // Doubles the raster step and leaves the outline step alone. A source at x = 2 therefore
    // starts at 2 + s in the raster context and at 2 + s / 2 in the outline context.
    bridge.setOptimizeStepMultiplier(2);
    ASSERT_TRUE(bridge.calculateDataPointsRaster());
    ASSERT_TRUE(bridge.calculateIsolines());
    const double s = bridge.radiantStep();
    EXPECT_DOUBLE_EQ(bridge.step(), 2 * s);
    const QStringList starts = engine->callsStartingWith("StartInvestigate");
    ASSERT_EQ(starts.size(), 2);
    EXPECT_TRUE(starts[0].contains(QStringLiteral("%1,%2").arg(float(2 + s)).arg(float(3 + s)))) << starts[0].toStdString();
    EXPECT_TRUE(starts[1].contains(QStringLiteral("%1,%2").arg(float(2 + s / 2)).arg(float(3 + s / 2)))) << starts[1].toStdString();
    const auto isolines = router->isolines();
    ASSERT_TRUE(isolines && isolines->size() == 1 && !isolines->front().empty());
    // The shift taken out of the outline must be the outline's own half step. Using the raster's
    // would give 1 - s here.
    EXPECT_NEAR(isolines->front()[0]->boundingRect().left(), 1.0 - s / 2, 1e-6);
}

TEST(BridgeIsolines, RealOutlinesAroundAnAccessPoint)
{
    auto router = makeRouter({2.0, 3.0});
    OneLevel plan({router});
    ORPredictiveWrapper bridge;
    bridge.setSnapshot(plan.snapshot);
    // For the power of 20 these weights mean losses of 60, 75, 85 and 220. The last is so large
    // that the whole room lies within it.
    bridge.setIsolineWeights({-40, -55, -65, -200});
    ASSERT_TRUE(bridge.calculateIsolines());
    const auto isolines = router->isolines();
    ASSERT_TRUE(isolines.has_value());
    ASSERT_EQ(isolines->size(), 4u);
    // -40 dBm reaches about 0.4 m, -55 dBm a couple of metres; each outline holds the source.
    for (size_t k : {0u, 1u}) {
        ASSERT_FALSE((*isolines)[k].empty()) << k;
        const auto& fill = (*isolines)[k][0];
        EXPECT_TRUE(fill->isClockwise());
        EXPECT_TRUE(fill->containsPoint(WSPoint(2.0, 3.0))) << k;
    }
    // A weaker signal limit is met further away, so the -55 outline must be wider than the -40
    // one.
    EXPECT_LT((*isolines)[0][0]->boundingRect().width(), (*isolines)[1][0]->boundingRect().width());
    // The outermost level covers the room to its edges.
    const QRectF all = (*isolines)[3].at(0)->boundingRect();
    EXPECT_LT(all.left(), 0.5);
    EXPECT_GT(all.right(), 9.5);
}

// A pattern holds the negated absolute gain of each direction and the radiated power already adds
// the antenna's gain, so an antenna that is equally strong everywhere must leave the loss raster of
// a plain source unchanged: its gain reaches the signal once, through the power.
TEST(BridgeRaster, AntennaGainCountsOnceThroughThePower)
{
    struct Case {
        double gain;
        double pattern;
        double shift; // expected loss difference against a source without an antenna
    };
    const Case cases[] = {
        {6.0, -6.0, 0.0},  // flat pattern at the gain: no directional loss
        {3.0, -3.0, 0.0},
        {0.0, 0.0, 0.0},
        {13.0, -13.0, 0.0},
    };
    // The reference and each case get a building and an access point of their own, so no raster
    // stored by one run can be taken over by another.
    auto plain = makeRouter({2.0, 3.0});
    OneLevel reference({plain});
    ORPredictiveWrapper referenceBridge;
    referenceBridge.setSnapshot(reference.snapshot);
    ASSERT_TRUE(referenceBridge.calculateDataPointsRaster());
    const std::vector<float> base = raster(*plain);
    ASSERT_FALSE(base.empty());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        auto antenna = ORAntennaModel::create();
        antenna->setName(QStringLiteral("Flat"));
        antenna->setGain(c.gain);
        // One value for each degree of the circle. With a gain of 6 every direction holds -6, the
        // form in which a pattern states full gain.
        antenna->setHorizontalDiagramValues(QList<double>(360, c.pattern));
        antenna->setVerticalDiagramValues(QList<double>(360, c.pattern));
        auto router = makeRouter({2.0, 3.0});
        router->setAntenna(antenna);
        OneLevel plan({router});
        ORPredictiveWrapper bridge;
        bridge.setSnapshot(plan.snapshot);
        ASSERT_TRUE(bridge.calculateDataPointsRaster());
        const std::vector<float> loss = raster(*router);
        ASSERT_EQ(loss.size(), base.size());
        size_t compared = 0;
        for (size_t i = 0; i < loss.size(); ++i) {
            // Cells without a positive loss in both rasters cannot be compared. The count checked
            // after the loop makes sure that more than half of the cells were, so the test cannot
            // pass by skipping.
            if (base[i] <= 0.0f || loss[i] <= 0.0f) continue;
            ++compared;
            ASSERT_NEAR(loss[i] - base[i], c.shift, 0.01) << "cell " << i;
        }
        EXPECT_GT(compared, loss.size() / 2);
        // This is the one place where the gain shows up: 20 + 6 = 26 for the first case, while the
        // loss raster stays the same.
        EXPECT_DOUBLE_EQ(plan.snapshot->routerPowerForRasterValue(router), 20.0 + c.gain);
    }
}
