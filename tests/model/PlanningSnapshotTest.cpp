/*
 * Exercises a planning snapshot through its public calls: address assignment, selection, raster
 * reading, undo, level alignment, reset and archiving. A test builds a project with in-code
 * catalogues, puts a snapshot into one of its zones and then adds radios. The order matters,
 * because addRouter takes the address prefix from the project's catalogue and registers the result
 * in that project. Radios are shared objects, so assertions on a local radio see what the snapshot
 * changed in it. The raster tests share a fixture whose one radio carries a small table of losses.
 */
#include "PlanningTestSupport.h"
#include "ModelTestSupport.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenVisualization.h"
#include "WSMathNumber.h"
#include "WSNetwork.h"
#include "WSWlanScanResult.h"

#include <gtest/gtest.h>

using namespace planning_test;

namespace {

// Keeps the order of the list, so comparing two results checks the sequence of the radios as well
// as their addresses.
QStringList bssidsOf(const BriskenPredictiveSnapshot::RouterList& routers)
{
    QStringList result;
    for (const auto& router : routers)
        result.append(router->bssid());
    return result;
}

TEST(PlanningSnapshot, BSSIDsAreUniqueInTheProject)
{
    auto project = makeProject();
    auto first = addPlanningZone(project, QStringLiteral("Ground"));
    auto second = addPlanningZone(project, QStringLiteral("First"));

    // The vendor's prefix, counting up from :00:00:01 past the BSSIDs the project holds.
    project->setRouterForBSSID(makeRouter(2, QStringLiteral("x")), QStringLiteral("0A:BB:CC:00:00:01"));
    // Both addresses are entered in the project directly, without a snapshot, so the counter has
    // to consult the project's registry: 01 and 02 are taken and A gets 03.
    project->setRouterForBSSID(makeRouter(2, QStringLiteral("y")), QStringLiteral("0A:BB:CC:00:00:02"));
    auto a = makeRouter(2, QStringLiteral("A"));
    first->addRouter(a);
    EXPECT_EQ(a->bssid(), QStringLiteral("0A:BB:CC:00:00:03"));

    // Another snapshot's radio with a taken BSSID gets a new one; the same object keeps its own.
    auto b = makeRouter(5, QStringLiteral("B"));
    // Model 5 belongs to the second vendor, so the replacement address uses prefix 0E:00:00 and
    // its count starts at 1 again, although 0A:BB:CC has already reached 3.
    b->setBssid(a->bssid());
    second->addRouter(b);
    EXPECT_EQ(b->bssid(), QStringLiteral("0E:00:00:00:00:01"));
    // Adding a radio that is already in the list must neither treat its own address as taken nor
    // add a second entry.
    first->addRouter(a);
    EXPECT_EQ(a->bssid(), QStringLiteral("0A:BB:CC:00:00:03"));
    EXPECT_EQ(first->routers().size(), 1);
    EXPECT_EQ(first->bssidForRouter(a), a->bssid());
    EXPECT_EQ(first->routerWithBSSID(b->bssid()), b);

    // A model the catalogue does not know: a fixed locally administered prefix, never "(null)".
    auto unknown = makeRouter(77, QStringLiteral("U"));
    first->addRouter(unknown);
    EXPECT_EQ(unknown->bssid(), QStringLiteral("02:00:00:00:00:01"));
    // Without a catalogue even model 2 has no vendor prefix. The number starts at 1 although the
    // first project holds the same address, because uniqueness applies within one project.
    auto noCatalogue = BriskenPredictiveProjectData::create();
    auto lone = addPlanningZone(noCatalogue, QStringLiteral("Z"));
    auto orphan = makeRouter(2, QStringLiteral("O"));
    lone->addRouter(orphan);
    EXPECT_EQ(orphan->bssid(), QStringLiteral("02:00:00:00:00:01"));

    // Removing frees the BSSID, the marker and the selection entry.
    EXPECT_TRUE(first->selectedNetworksBSSIDs()->contains(unknown->bssid()));
    // The checks below use the literal address, so they do not depend on what the removed radio
    // still reports.
    first->removeRouter(unknown);
    EXPECT_FALSE(project->containsBSSID(QStringLiteral("02:00:00:00:00:01")));
    EXPECT_FALSE(first->selectedNetworksBSSIDs()->contains(QStringLiteral("02:00:00:00:00:01")));
    EXPECT_FALSE(first->apManualPositionDictionary()->contains(QStringLiteral("02:00:00:00:00:01")));

    // Copies of radios get new BSSIDs when their snapshot is copied within its zone.
    const auto copy = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(first->copy());
    ASSERT_TRUE(copy);
    // Only A is left in the original after the removal, so the copy must hold one radio. Its
    // selection has to name the new address, since the old one belongs to a radio the copy does
    // not contain.
    ASSERT_EQ(copy->routers().size(), 1);
    EXPECT_NE(copy->routers().first()->bssid(), a->bssid());
    EXPECT_TRUE(copy->routers().first()->bssid().startsWith(QStringLiteral("0A:BB:CC:")));
    EXPECT_EQ(copy->selectedNetworksBSSIDs(), QStringList {copy->routers().first()->bssid()});
}

TEST(PlanningSnapshot, RoutersAreHandedOutAsACopyOfTheList)
{
    auto project = makeProject();
    auto snapshot = addPlanningZone(project, QStringLiteral("Ground"));
    snapshot->addRouter(makeRouter(2, QStringLiteral("A")));
    auto list = snapshot->routers();
    // Drops the references held by this list; the snapshot's own list must still hold its radio.
    list.clear();
    EXPECT_EQ(snapshot->routers().size(), 1);
}

TEST(PlanningSnapshot, MarkersSelectionAndCounts)
{
    auto project = makeProject();
    auto snapshot = addPlanningZone(project, QStringLiteral("Ground"));
    // The name ties radios together into one access point: a24 and a5 are two bands of "A", while
    // B is a separate, unchecked one. That gives three radios but two names, and one active access
    // point.
    auto a24 = makeRouter(2, QStringLiteral("A"), 0);
    a24->setPosition(QPointF(1, 2));
    a24->setHeight(3.0);
    auto a5 = makeRouter(2, QStringLiteral("A"), 1);
    auto b = makeRouter(2, QStringLiteral("B"), 0, false);
    b->setHeight(2.0);
    for (const auto& router : {a24, a5, b})
        snapshot->addRouter(router);

    EXPECT_EQ(snapshot->pathsCount(), 1u);
    EXPECT_EQ(snapshot->pointsCount(), 2u);
    EXPECT_EQ(snapshot->activeAPsCount(), 1u);
    EXPECT_EQ(snapshot->allRoutersNames(), (QStringList {QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(snapshot->routersWithName(QStringLiteral("A"))->size(), 2);
    // A null name yields no list at all, as opposed to an empty one.
    EXPECT_FALSE(snapshot->routersWithName(QString()));
    EXPECT_DOUBLE_EQ(snapshot->maxRouterHeight(), 3.0);
    EXPECT_EQ(snapshot->selectedNetworksBSSIDs(), (QStringList {a24->bssid(), a5->bssid()}));
    const auto marker = snapshot->apManualPositionDictionary()->value(a24->bssid());
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->x(), 1.0);
    // The marker carries a fixed -10, not the radio's power of 20; its coordinates are those of
    // the radio's position.
    EXPECT_EQ(WSMathNumber::numberFromValue(marker->value()), -10.0);

    // The selection and the checked flags describe the same state, so setting the list also
    // unchecks radios that are missing from it.
    snapshot->setSelectedNetworksBSSIDs(QStringList {b->bssid()});
    EXPECT_FALSE(a24->checked());
    EXPECT_TRUE(b->checked());
    // No list at all clears the selection, which unchecks B as well.
    snapshot->setSelectedNetworksBSSIDs(std::nullopt);
    EXPECT_FALSE(b->checked());

    // Moving an access point moves all its radios and marks them for a new prediction.
    a24->setNeedRebuildData(false);
    // The point is given in map pixels and stored in metres: at 1 pixel per cm, 300 and 400 pixels
    // become 3 and 4. The call names a5, yet a24 moves too because they share a name, while B
    // stays at the origin. The point lies outside the 100 x 50 map and is not clamped to it.
    snapshot->setAPViewPositionForNetworkWithBSSID(QPointF(300, 400), a5->bssid());
    EXPECT_EQ(a24->position(), QPointF(3, 4));
    EXPECT_EQ(a5->position(), QPointF(3, 4));
    EXPECT_EQ(b->position(), QPointF());
    EXPECT_TRUE(a24->needRebuildData());
    EXPECT_EQ(snapshot->apManualPositionDictionary()->value(a5->bssid())->x(), 3.0);
    // An address that no radio has must leave the positions as they are.
    snapshot->setAPViewPositionForNetworkWithBSSID(QPointF(1, 1), QStringLiteral("00:00:00:00:00:00"));
    EXPECT_EQ(a24->position(), QPointF(3, 4));

    EXPECT_EQ(snapshot->startDate(), snapshot->date());
    EXPECT_EQ(snapshot->finishDate(), snapshot->timeModified());
    EXPECT_TRUE(snapshot->isPredictive());
    EXPECT_FALSE(snapshot->isMerged());
    // Compares with the shared rule instead of a literal, so the test holds whichever types that
    // rule enables.
    EXPECT_EQ(snapshot->hasDataForVisualization(ORVisualizationTypeNoiseLevel),
              visualizationEnabledInPredictive(ORVisualizationTypeNoiseLevel));
}

// One checked radio of power 20 on a small map. The expected signal at a point is 20 plus the
// antenna gain minus the loss of the cell below it. Losses are stored row by row, so the first row
// is 40 to 70 and the second 80 to 110.
class PlanningRaster : public ::testing::Test {
protected:
    void SetUp() override
    {
        project = makeProject();
        // A 100 x 50 pixel map; a 4 x 2 raster covers it in 25 x 25 pixel cells.
        snapshot = addPlanningZone(project, QStringLiteral("Ground"), 100, 50);
        router = makeRouter(2, QStringLiteral("AP"));
        router->setPower(20);
        snapshot->addRouter(router);
        setRaster({40, 50, 60, 70, 80, 90, 100, 110}, 4, 2);
    }
    // Width and height are passed apart from the losses, which lets a test state a size that the
    // buffer does not match.
    void setRaster(const std::vector<float>& losses, int w, int h)
    {
        router->setSignalLossData(raster(losses));
        router->setSignalLossDataWidth(w);
        router->setSignalLossDataHeight(h);
    }
    // Gives nullopt both when the snapshot has no value at the point and when the value has no
    // entry for this radio. Coordinates are map pixels.
    std::optional<double> signalAt(double x, double y)
    {
        const auto result = snapshot->rasterValueForPoint(QPointF(x, y));
        if (!result)
            return std::nullopt;
        const auto network = result->networkWithNormalizedBSSID(router->bssid());
        return network ? network->rssi() : std::nullopt;
    }

    BriskenPredictiveProjectDataPtr project;
    BriskenPredictiveSnapshotPtr snapshot;
    BriskenRouterPtr router;
};

TEST_F(PlanningRaster, ReadsTheCellUnderThePointWithTheGainOfTheAntenna)
{
    const double gain = ORAntennaModel::defaultOmnidirectionalAntenna()->gain();
    EXPECT_DOUBLE_EQ(*signalAt(0, 0), 20 + gain - 40);
    // 26 / 25 falls into column 1 of row 0, whose loss is 50. The next point, (10, 26), falls into
    // column 0 of row 1, which is index 4 with loss 80.
    EXPECT_DOUBLE_EQ(*signalAt(26, 0), 20 + gain - 50);
    EXPECT_DOUBLE_EQ(*signalAt(10, 26), 20 + gain - 80);
    // The right and bottom edges (x = W, y = H) read the last column and row.
    EXPECT_DOUBLE_EQ(*signalAt(100, 0), 20 + gain - 70);
    // y = 50 would give row 2 of a two-row raster, so it is pulled back to row 1; with column 3
    // that is index 7, loss 110.
    EXPECT_DOUBLE_EQ(*signalAt(99.9, 50), 20 + gain - 110);
    // Outside the map there is no value.
    EXPECT_FALSE(snapshot->rasterValueForPoint(QPointF(100.1, 0)));
    // A plain conversion to int would turn -0.1 / 25 into column 0, so the bounds have to be
    // tested on the coordinate itself.
    EXPECT_FALSE(snapshot->rasterValueForPoint(QPointF(-0.1, 10)));
    EXPECT_FALSE(snapshot->rasterValueForPoint(QPointF(10, 50.5)));
    // The value interfaces read the same; other paths have none.
    EXPECT_TRUE(snapshot->valueForPoint(QPointF(1, 1)));
    EXPECT_TRUE(snapshot->valueForPointForPathWithNum(QPointF(1, 1), 0));
    // Number 0 is the one path a plan offers.
    EXPECT_FALSE(snapshot->valueForPointForPathWithNum(QPointF(1, 1), 1));
}

TEST_F(PlanningRaster, CapsFloorsAndSkips)
{
    const double gain = ORAntennaModel::defaultOmnidirectionalAntenna()->gain();
    // -5 dBm is reported as -10; below -96 the radio is not heard at all.
    setRaster({float(25 + gain), float(20 + gain + 97), float(20 + gain + 96), 0, -1, 50, 50, 50}, 4, 2);
    // Power and gain cancel out: 20 + gain - (25 + gain) is -5, which is capped to -10. The second
    // cell comes to -97 and is dropped, while the third comes to exactly -96 and is kept, so the
    // floor itself still counts as heard.
    EXPECT_DOUBLE_EQ(*signalAt(0, 0), -10.0);
    EXPECT_FALSE(snapshot->rasterValueForPoint(QPointF(30, 0)));
    EXPECT_DOUBLE_EQ(*signalAt(55, 0), -96.0);
    // Cells of 0 or less hold no prediction.
    EXPECT_FALSE(snapshot->rasterValueForPoint(QPointF(80, 0)));
    // (10, 30) is column 0 of row 1, index 4, where the loss is -1.
    EXPECT_FALSE(snapshot->rasterValueForPoint(QPointF(10, 30)));

    // A buffer shorter than the stated size is skipped, as are unchecked radios.
    setRaster({30, 40, 50}, 4, 2);
    // Three losses are stored for a stated 4 x 2 = 8. Index 0 does exist in the buffer, but the
    // raster is refused as a whole.
    EXPECT_FALSE(snapshot->rasterValueForPoint(QPointF(0, 0)));
    // A full raster again, so that the unchecked flag is the sole reason for the missing value.
    setRaster({30, 40, 50, 60, 70, 80, 90, 100}, 4, 2);
    router->setChecked(false);
    EXPECT_FALSE(snapshot->rasterValueForPoint(QPointF(0, 0)));
    // Checked again, so that the next failure comes from the zero width, which would otherwise be
    // used to work out the cell size.
    router->setChecked(true);
    router->setSignalLossDataWidth(0);
    EXPECT_FALSE(snapshot->rasterValueForPoint(QPointF(0, 0)));
    // A stated size whose product overflows is not read past the buffer either.
    router->setSignalLossDataWidth(std::numeric_limits<qint32>::max());
    // The cell count, about 4.6e18, still fits a signed 64-bit integer, but four bytes for each
    // cell no longer do. A size check that wrapped around could accept this 32-byte buffer.
    router->setSignalLossDataHeight(std::numeric_limits<qint32>::max());
    EXPECT_FALSE(snapshot->rasterValueForPoint(QPointF(50, 25)));
}

TEST_F(PlanningRaster, PowerFallsBackToTheModelAtTheFloor)
{
    const double gain = ORAntennaModel::defaultOmnidirectionalAntenna()->gain();
    // A power of -96 or less counts as not set, so the 22 of model 2 is used; -95 is just above
    // the floor and is taken as it stands.
    router->setPower(-96);
    EXPECT_DOUBLE_EQ(snapshot->routerPowerForRasterValue(router), 22 + gain);
    router->setPower(-95);
    EXPECT_DOUBLE_EQ(snapshot->routerPowerForRasterValue(router), -95 + gain);
    // Model 99 is not in the catalogue, so neither the radio nor a model supplies a power and the
    // fallback is 20.
    router->setModelId(99);
    router->setPower(-100);
    EXPECT_DOUBLE_EQ(snapshot->routerPowerForRasterValue(router), 20 + gain);
    // Without an antenna there is no gain to add, which leaves the bare fallback of 20.
    router->setAntenna(nullptr);
    EXPECT_DOUBLE_EQ(snapshot->routerPowerForRasterValue(router), 20);
}

TEST(PlanningSnapshot, NetworkRecordsDescribeTheRadios)
{
    auto project = makeProject();
    auto snapshot = addPlanningZone(project, QStringLiteral("Ground"));
    auto router = makeRouter(2, QStringLiteral("Desk"), 1);
    router->setPhyModes(QList<qint64> {5});
    router->setSecurityModes(QList<qint64> {4});
    router->setChannelWidth(80);
    router->setChannelCenter(42);
    snapshot->addRouter(router);

    const auto network = snapshot->networkForRouter(router);
    ASSERT_TRUE(network);
    EXPECT_EQ(network->bssid(), router->bssid());
    EXPECT_EQ(network->ssid(), QStringLiteral("Dual, 5 GHz"));
    // This record reports a fixed -10 whatever the power is; the representing record below reports
    // power plus gain.
    EXPECT_EQ(network->rssi(), -10.0);
    EXPECT_EQ(network->wifiBand(), 1u);
    EXPECT_EQ(network->channel(), 36);
    EXPECT_EQ(network->frequencyWidth(), 80u);
    EXPECT_EQ(network->centerChannel(), 42u);

    const auto represented = snapshot->representingNetworkForRouter(router);
    // The same object is expected, not an equal one: the radio holds the record that the snapshot
    // returns.
    EXPECT_EQ(represented, router->representingNetwork());
    EXPECT_EQ(represented->rssi(), 20 + router->antenna()->gain());
    EXPECT_EQ(snapshot->allNetsList().size(), 1u);
    // A radio without a power of its own radiates its model's (22 dBm), not a never-heard signal.
    router->setPower(-100);
    EXPECT_EQ(snapshot->representingNetworkForRouter(router)->rssi(), 22 + router->antenna()->gain());
    router->setPower(20);

    // An unknown model has no name to build the SSID from, so the radio's own name takes its
    // place.
    router->setModelId(99);
    EXPECT_EQ(snapshot->networkForRouter(router)->ssid(), QStringLiteral("Desk"));
    EXPECT_EQ(snapshot->networkForRouter(router)->rssi(), -10.0);

    EXPECT_EQ(BriskenPredictiveSnapshot::defaultSSIDForRouter(project->routerModels()->modelForId(2).get(), 1),
              QStringLiteral("Dual, 5 GHz"));
    // Band 7 is not one the function can name, so the suffix is left off and the model name stands
    // alone.
    EXPECT_EQ(BriskenPredictiveSnapshot::defaultSSIDForRouter(project->routerModels()->modelForId(2).get(), 7),
              QStringLiteral("Dual"));

    // Outside a planning project there is no record.
    auto loose = BriskenPredictiveSnapshot::create();
    EXPECT_FALSE(loose->networkForRouter(router));
    EXPECT_FALSE(loose->representingNetworkForRouter(router));
}

TEST(PlanningSnapshot, UndoRestoresRadiosAndRedoKeepsTheSelection)
{
    auto project = makeProject();
    auto snapshot = addPlanningZone(project, QStringLiteral("Ground"));
    auto a = makeRouter(2, QStringLiteral("A"));
    // The state is recorded before each edit. The history therefore holds the empty plan and the
    // plan with A, while the live plan goes on to hold A and B.
    snapshot->addUndoState();
    snapshot->addRouter(a);
    snapshot->addUndoState();
    auto b = makeRouter(2, QStringLiteral("B"), 0, false);
    snapshot->addRouter(b);
    const QString bBSSID = b->bssid();
    EXPECT_TRUE(snapshot->canUndo());
    EXPECT_FALSE(snapshot->canRedo());

    snapshot->undo();
    // Addresses are compared instead of pointers, so the check holds even if undo puts back copies
    // of the radios.
    EXPECT_EQ(bssidsOf(snapshot->routers()), QStringList {a->bssid()});
    EXPECT_FALSE(project->containsBSSID(bBSSID));
    // The selection holds exactly the checked radios of the restored state.
    EXPECT_EQ(snapshot->selectedNetworksBSSIDs(), QStringList {a->bssid()});
    EXPECT_TRUE(snapshot->canRedo());

    // An edit of the live radios never rewrites the history.
    snapshot->routers().first()->setName(QStringLiteral("Renamed"));
    // The rename was made without recording a state. This undo reaches the empty plan, and the
    // redo below brings back "A" and not "Renamed".
    snapshot->undo();
    EXPECT_TRUE(snapshot->routers().isEmpty());
    EXPECT_FALSE(snapshot->canUndo());

    // Selects an address that no radio here has. Redo must keep this entry and append the checked
    // radio it brings back, in contrast to undo, which left just the restored radios.
    snapshot->setSelectedNetworksBSSIDs(QStringList {QStringLiteral("11:22:33:44:55:66")});
    snapshot->redo();
    ASSERT_EQ(snapshot->routers().size(), 1);
    EXPECT_EQ(snapshot->routers().first()->name(), QStringLiteral("A"));
    EXPECT_EQ(snapshot->selectedNetworksBSSIDs(),
              (QStringList {QStringLiteral("11:22:33:44:55:66"), a->bssid()}));
    snapshot->redo();
    // B comes back under its former address, which undo had released, and is registered in the
    // project again.
    EXPECT_EQ(bssidsOf(snapshot->routers()), (QStringList {a->bssid(), bBSSID}));
    EXPECT_TRUE(project->containsBSSID(bBSSID));
    EXPECT_FALSE(snapshot->canRedo());

    // The history is bounded like the path history.
    for (int i = 0; i < 1100; ++i)
        snapshot->addUndoState();
    int undos = 0;
    // The limit of 2000 ends the loop even if canUndo never turns false.
    while (snapshot->canUndo() && undos < 2000) {
        snapshot->undo();
        ++undos;
    }
    // 1100 states were recorded on top of the earlier ones, yet no more than 1001 steps back may
    // remain.
    EXPECT_LE(undos, 1001);
}

TEST(PlanningSnapshot, PredictionNeedsRadiosAndAlignedLevels)
{
    auto project = makeProject();
    auto free = addPlanningZone(project, QStringLiteral("Free"));
    // The zone has a map but no radio, so there is nothing to predict.
    EXPECT_FALSE(free->canCalculate());
    free->addRouter(makeRouter(2, QStringLiteral("A")));
    EXPECT_TRUE(free->canCalculate());

    auto building = model_test::addRealBuilding(project, QStringLiteral("Tower"));
    auto ground = makePlanningZone(QStringLiteral("L0"));
    auto upper = makePlanningZone(QStringLiteral("L1"));
    building->addZone(ground);
    building->addZone(upper);
    auto groundPlan = BriskenPredictiveSnapshot::create();
    auto upperPlan = BriskenPredictiveSnapshot::create();
    ground->addSnapshot(groundPlan);
    upper->addSnapshot(upperPlan);
    upper->setIsAligned(true);
    // Aligned, but neither level holds a radio yet.
    EXPECT_FALSE(upperPlan->canCalculate());
    groundPlan->addRouter(makeRouter(2, QStringLiteral("G")));
    // A radio on another level counts, and reaches this level.
    EXPECT_TRUE(upperPlan->canCalculate());
    EXPECT_EQ(upperPlan->effectiveRouters().size(), 1);
    upper->setIsAligned(false);
    EXPECT_FALSE(upperPlan->canCalculate());
    // The ground plan has a radio of its own and is blocked all the same: one unaligned upper
    // level stops the prediction for both levels of the building.
    EXPECT_FALSE(groundPlan->canCalculate());

    // The free zone's own radios only.
    EXPECT_EQ(free->effectiveRouters().size(), 1);
}

TEST(PlanningSnapshot, ResetMarksEveryRadioStale)
{
    auto project = makeProject();
    auto snapshot = addPlanningZone(project, QStringLiteral("Ground"));
    auto router = makeRouter(2, QStringLiteral("A"));
    snapshot->addRouter(router);
    // An empty list is still a list, so the check after the reset tells "no isolines computed"
    // from "computed and none found".
    router->setIsolines(BriskenRouter::IsolineList {});
    router->setSignalLossData(raster({1}));
    snapshot->resetCalculatedData();
    EXPECT_FALSE(router->isolines());
    EXPECT_TRUE(router->signalLossData().isNull());
    EXPECT_TRUE(router->needRebuildData());

    // Computed points of the bridge go with the next change.
    snapshot->addScanPointToPathWithNum(WSPointWithValue::pointWithXYValue(0.5, 0.5, WSMathNumber::numberWithDouble(-50)), 0,
                                        false);
    // Makes sure the point is there, as the check after clearing would otherwise pass without any
    // work done.
    EXPECT_TRUE(snapshot->dataPointsForPathWithNum(0));
    snapshot->clearPointsCache();
    EXPECT_FALSE(snapshot->dataPointsForPathWithNum(0));
}

TEST(PlanningSnapshot, ArchiveRebuildsSelectionMarkersAndRegistry)
{
    auto project = makeProject();
    auto snapshot = addPlanningZone(project, QStringLiteral("Ground"));
    auto router = makeRouter(2, QStringLiteral("A"));
    // An antenna of its own, unlike the default one that B keeps, so that there is something to
    // file when the plan joins another project.
    router->setAntenna(makeAntenna("Horn", "Maker", 9, {1, 2, 3}, {4, 5, 6}));
    router->setPosition(QPointF(2, 3));
    snapshot->addRouter(router);
    snapshot->addRouter(makeRouter(2, QStringLiteral("B"), 1, false));

    const QByteArray archive = BriskenKeyedArchiver::archivedDataWithRootObject(snapshot);
    BriskenError error;
    const auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<BriskenPredictiveSnapshot>(
        archive, BriskenPredictiveSnapshot::archiveAllowList(), &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    // Stops here on a wrong count, because the later checks take the first element.
    ASSERT_EQ(back->routers().size(), 2);
    EXPECT_EQ(bssidsOf(back->routers()), bssidsOf(snapshot->routers()));
    // B was archived unchecked, so the rebuilt selection must leave it out although both radios
    // came back.
    EXPECT_EQ(back->selectedNetworksBSSIDs(), QStringList {router->bssid()});
    EXPECT_EQ(back->apManualPositionDictionary()->value(router->bssid())->y(), 3.0);
    EXPECT_TRUE(back->isPredictive());

    // Joining another planning project files the radios and their imported antenna there.
    auto other = makeProject();
    auto zone = makePlanningZone(QStringLiteral("Elsewhere"));
    other->addZone(zone);
    zone->addSnapshot(back);
    // One entry for two radios: the imported "Horn" is filed, while the default antenna of B is
    // not.
    EXPECT_EQ(other->projectAntennas()->allModels().size(), 1);
    // The radio must point to the very object in the project's list, so that an edit of the
    // antenna there reaches the radio.
    EXPECT_EQ(back->routers().first()->antenna(), other->projectAntennas()->allModels().first());
    // The other project held no radios, so the archived address is free there and is kept.
    EXPECT_EQ(other->routerForBSSID(router->bssid()), back->routers().first());
}

TEST(PlanningSnapshot, ZonesMatchNewWallsAgainstTheProjectsCatalogue)
{
    auto project = makeProject();
    auto zone = makePlanningZone(QStringLiteral("Ground"));
    // The zone joins the project before the wall is added, since the catalogue is reached through
    // the project.
    project->addZone(zone);
    auto wall = BriskenWall::create();
    wall->setStart(BriskenWallPoint::create());
    wall->setEnd(BriskenWallPoint::create());
    wall->setType(BriskenWall::TypeWall);
    wall->setMaterial(12);
    zone->addWall(wall);
    // The wall was given just a type and a material number; 10.6 and 0.39 are the catalogue's
    // values for material 12.
    EXPECT_DOUBLE_EQ(wall->absorption(), 10.6);
    EXPECT_DOUBLE_EQ(wall->reflection(), 0.39);
}

}
