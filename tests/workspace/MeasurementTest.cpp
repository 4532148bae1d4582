// A measurement at a clicked point, played from recorded scans: merging, storing in metres,
// retries and the scan-error alert, cancelling, declined clicks, speed-test exclusions, sounds,
// ticks and aliases.
#include "WorkspaceTestSupport.h"

#include "BriskenAliasStore.h"
#include "workspace/BriskenScanProgress.h"
#include "workspace/BriskenSurveyMeasurement.h"

#include <gtest/gtest.h>

#include <QThread>

#include <cmath>
#include <limits>

using namespace workspace_test;
using Ending = BriskenSurveyMeasurement::Ending;
using Refusal = BriskenSurveyMeasurement::Refusal;

namespace {

// The helpers look results up through networkWithNormalizedBSSID, so these constants are already
// written in upper case with colons, the form the lookups below succeed with.
const QString kA = QStringLiteral("AA:00:00:00:00:0A");
const QString kB = QStringLiteral("AA:00:00:00:00:0B");
const QString kC = QStringLiteral("AA:00:00:00:00:0C");

// Gives NaN when the result, the network or its level is missing. NaN equals nothing, itself
// included, so an EXPECT_DOUBLE_EQ on it fails as a normal mismatch and no null pointer is
// followed.
double signalOf(const WSWlanScanResultPtr& result, const QString& bssid)
{
    const WSNetworkPtr network = result ? result->networkWithNormalizedBSSID(bssid) : nullptr;
    return network && network->rssi() ? *network->rssi() : std::numeric_limits<double>::quiet_NaN();
}

// Waits on the measurement's thread until the test cancels it.
bool waitForCancel()
{
    // currentThread() has to be evaluated on the thread that is being cancelled, so call this from
    // inside a pause or speed-test hook, not from the test body. Callers return the negated
    // result: a hook that answers false tells the measurement to stop.
    return brisken_test::waitUntil([] { return QThread::currentThread()->isInterruptionRequested(); });
}

// Runs a real measurement against a small survey project and records what its hooks report. A test
// installs a recording, calls scan() with at(), turns the event loop in waitForEndings() and then
// reads the recorded lists. The counters are atomic because the test body polls pauses and
// speedTests while a hook is still blocked on the measurement's thread.
struct MeasurementFixture : ::testing::Test {
    SurveyProject survey = makeSurveyProject(0.5);
    std::vector<BriskenSurveyMeasurement::Outcome> endings;
    std::vector<bool> sounds;
    std::vector<double> progress;
    std::vector<std::pair<bool, QPointF>> markers;
    QStringList ticked;
    int settingsUpdates = 0;
    std::atomic<int> changes { 0 };
    std::atomic<int> pauses { 0 };
    std::atomic<int> speedTests { 0 };
    // What the measurement's pauses and speed tests do; set before a measurement starts.
    std::function<bool(int pauseNumber)> onPause = [](int) { return true; };
    // Left empty, the hook counts the call and reports success, so tests that don't care about
    // speed tests need not set it.
    BriskenSurveyMeasurement::SpeedTest speedTest;
    // Declared last on purpose: members are destroyed in reverse order, so the measurement goes
    // first, while the lists and functions its hooks reach through `this` still exist. New members
    // that a hook uses belong above it.
    std::unique_ptr<BriskenSurveyMeasurement> measurement;

    void SetUp() override
    {
        BriskenSurveyMeasurement::Hooks hooks;
        hooks.setScanMarker = [this](bool on, const QPointF& at) { markers.emplace_back(on, at); };
        hooks.setScanProgress = [this](double value) { progress.push_back(value); };
        hooks.markChanged = [this] { changes++; };
        hooks.updateActiveScanSettings = [this] { settingsUpdates++; };
        hooks.tickHeardNetworks = [this](const QStringList& bssids) { ticked += bssids; };
        hooks.measurementEnded = [this](const BriskenSurveyMeasurement::Outcome& outcome) { endings.push_back(outcome); };
        hooks.playSound = [this](bool hasErrors) { sounds.push_back(hasErrors); };
        // The requested duration is ignored, so no test waits out the real gap between samples.
        // The number handed to onPause starts at 1 and runs on over all measurements of a test; it
        // does not restart with a new scan().
        hooks.pause = [this](std::chrono::milliseconds) { return onPause(++pauses); };
        hooks.speedTest = [this](const QList<WSScanEntry>& networks, WSWlanScanResult& result,
                                 const QList<WSScanEntry>& all, std::optional<QStringList>* excluded) {
            // Counted before the test's function runs, so a test can see that a speed test has
            // begun even while that function blocks.
            speedTests++;
            return speedTest ? speedTest(networks, result, all, excluded) : true;
        };
        measurement = std::make_unique<BriskenSurveyMeasurement>(std::move(hooks));
    }

    // Without a scale the target takes the zone's own. An explicit one replaces it in the target
    // alone, which lets a test pass zero or NaN and leave the zone as it is.
    BriskenSurveyMeasurement::Target at(QPointF mapPoint, std::optional<double> scale = std::nullopt)
    {
        return {survey.project, survey.snapshot, scale.value_or(survey.zone->scale()), mapPoint};
    }

    // `count` is the total since `endings` was last cleared, not the number still to come. Waiting
    // for isScanning() to turn false as well means the next scan() isn't started while the
    // previous one is still finishing.
    bool waitForEndings(size_t count)
    {
        return brisken_test::turnEventsUntil([&] { return endings.size() >= count && !measurement->isScanning(); });
    }
};

TEST(MeasurementPoint, MapPointsBecomeMetresOnlyWithAUsableScale)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The scale is in map pixels per centimetre, so metres = pixels / (scale * 100). At 0.5 a
    // metre takes 50 pixels and (500, 300) becomes (10, 6); at 0.03 it takes 3 pixels and (150,
    // 75) becomes (50, 25).
    struct Case {
        QPointF map;
        double scale;
        std::optional<QPointF> metres;
    } cases[] = {
        {{500, 300}, 0.5, QPointF(10, 6)},
        {{0, 0}, 1, QPointF(0, 0)},
        {{150, 75}, 0.03, QPointF(50, 25)},
        {{500, 300}, 0, std::nullopt},
        {{500, 300}, -0.5, std::nullopt},
        {{500, 300}, nan, std::nullopt},
        {{500, 300}, inf, std::nullopt},
        {{500, 300}, 1e-320, std::nullopt}, // the quotient overflows
    };
    for (const Case& c : cases) {
        const auto got = BriskenSurveyMeasurement::dataPointFromMapPoint(c.map, c.scale);
        // An ASSERT, not an EXPECT: the block below dereferences both optionals, which is valid
        // only when they agree on having a value.
        ASSERT_EQ(got.has_value(), c.metres.has_value()) << c.scale;
        if (got) {
            EXPECT_NEAR(got->x(), c.metres->x(), 1e-9);
            EXPECT_NEAR(got->y(), c.metres->y(), 1e-9);
        }
    }
}

TEST_F(MeasurementFixture, EachMeasurementScansOnFromWhereTheLastOneStopped)
{
    // A walk recorded scan after scan: the second point must get the second scan, not the first
    // one again, or every point of the walk would carry the same values.
    const QJsonObject walk = recording({QJsonArray{heard("Office", kA, -40)}, QJsonArray{heard("Office", kA, -70)}});
    ReplayInstall replay(walk);
    // As the program's own replay does, each new interface starts the recording from its start.
    CWInterfaceWraper::setBackendFactory(
        [walk](const std::optional<QString>&) { return std::make_unique<BriskenReplayWiFiBackend>(walk); });
    // With one sample per point each measurement uses up exactly one recorded scan, so -40 and -70
    // show which scan each point received. A recording started again for the second point would
    // give -40 twice.
    measurement->setScanSamplesCount(1);
    ASSERT_EQ(measurement->scan(at({100, 100})), Refusal::None);
    ASSERT_TRUE(waitForEndings(1));
    ASSERT_EQ(measurement->scan(at({400, 300})), Refusal::None);
    ASSERT_TRUE(waitForEndings(2));
    ASSERT_EQ(endings.size(), 2u);
    ASSERT_EQ(endings[0].ending, Ending::Stored);
    ASSERT_EQ(endings[1].ending, Ending::Stored);
    EXPECT_DOUBLE_EQ(signalOf(endings[0].result, kA), -40);
    EXPECT_DOUBLE_EQ(signalOf(endings[1].result, kA), -70);
}

// The expected levels are plain means over the scans that heard the network. kA gives (-50 - 54 -
// 52) / 3 = -52. kB was missed by the second scan, which doesn't count against it: (-60 - 64) / 2
// = -62. The sample count is left at its default here.
TEST_F(MeasurementFixture, ThreeSamplesMergeIntoOnePointStoredInMetres)
{
    ReplayInstall replay(recording({QJsonArray{heard("Office", kA, -50), heard("Lab", kB, -60), heard("Far", kC, -97)},
                                    QJsonArray{heard("Office", kA, -54)},
                                    QJsonArray{heard("Office", kA, -52), heard("Lab", kB, -64)}}));
    ASSERT_EQ(measurement->scan(at({500, 300})), Refusal::None);
    // scan() returns as soon as the measurement has started; the samples are taken later, while
    // the test waits.
    EXPECT_TRUE(measurement->isScanning());
    ASSERT_TRUE(waitForEndings(1));

    ASSERT_EQ(endings.size(), 1u);
    const auto& outcome = endings.front();
    ASSERT_EQ(outcome.ending, Ending::Stored);
    ASSERT_TRUE(outcome.point);
    EXPECT_DOUBLE_EQ(outcome.point->x(), 10);
    EXPECT_DOUBLE_EQ(outcome.point->y(), 6);
    EXPECT_EQ(survey.snapshot->pointsCount(), 1u);
    EXPECT_TRUE(survey.snapshot->canUndo());
    // Heard in all three, in two of three, and below the floor.
    EXPECT_DOUBLE_EQ(signalOf(outcome.result, kA), -52);
    EXPECT_DOUBLE_EQ(signalOf(outcome.result, kB), -62);
    EXPECT_EQ(outcome.result->networkWithNormalizedBSSID(kC), nullptr);
    EXPECT_EQ(sounds, std::vector<bool>{false});
    EXPECT_GE(changes.load(), 1);
    EXPECT_EQ(speedTests.load(), 0);
    // The marker came and went; the bar reached 100 and ended at 0, and stopped.
    ASSERT_GE(markers.size(), 2u);
    EXPECT_EQ(markers.front(), std::make_pair(true, QPointF(500, 300)));
    EXPECT_FALSE(markers.back().first);
    EXPECT_NE(std::find(progress.begin(), progress.end(), 100.0), progress.end());
    // The displayed value is animated and lags behind the value that was set, so 0 can be expected
    // only once the animation has stopped.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !measurement->progress().isAnimating(); }));
    EXPECT_EQ(measurement->progress().displayedValue(), 0);
}

// The good scan at the end of both recordings makes the limit visible. After five failures the
// sixth attempt reaches it and the point is stored; after six the user is asked first, the
// scripted answer cancels, and the good scan is left unused.
TEST_F(MeasurementFixture, FiveFailedScansAreRetriedAndTheSixthAsksTheUser)
{
    struct Case {
        int failures;
        Ending ending;
        size_t alerts;
        quint64 points;
        std::vector<bool> sounds;
    } cases[] = {
        {5, Ending::Stored, 0, 1, {false}},
        {6, Ending::Failed, 1, 0, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        // The fixture lives through both rounds, so whatever is compared by count has to start
        // afresh: a new project with no points, no endings, no sounds. `markers` is not cleared
        // because just its last entry is checked.
        survey = makeSurveyProject(0.5);
        endings.clear();
        sounds.clear();
        measurement->setScanSamplesCount(1);
        QJsonArray scans;
        for (int i = 0; i < c.failures; ++i)
            scans.append(failedScan());
        scans.append(QJsonArray{heard("Office", kA, -50)});
        ReplayInstall replay(recording(scans));
        ScriptedAlerts alerts({1}); // "Cancel"

        ASSERT_EQ(measurement->scan(at({100, 100})), Refusal::None);
        ASSERT_TRUE(waitForEndings(1));
        EXPECT_EQ(endings.front().ending, c.ending);
        EXPECT_EQ(alerts->shownAlerts().size(), c.alerts);
        EXPECT_EQ(survey.snapshot->pointsCount(), c.points);
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_FALSE(markers.back().first);
    }
}

// Two samples are needed. The first scan gives -40, the next six fail and raise the alert, and
// after "Try again" the samples are -60 and -70, whose mean is -65. Had the early sample been
// kept, -40 and -60 would have given -50.
TEST_F(MeasurementFixture, TryAgainStartsOverWithoutTheEarlierSamples)
{
    measurement->setScanSamplesCount(2);
    QJsonArray scans{QJsonArray{heard("Office", kA, -40)}};
    for (int i = 0; i < 6; ++i)
        scans.append(failedScan());
    scans.append(QJsonArray{heard("Office", kA, -60)});
    scans.append(QJsonArray{heard("Office", kA, -70)});
    ReplayInstall replay(recording(scans));
    ScriptedAlerts alerts({0}); // "Try again"

    ASSERT_EQ(measurement->scan(at({100, 100})), Refusal::None);
    // One scan() call reports two endings here: Restarted when the user chooses to try again, then
    // Stored for the new run.
    ASSERT_TRUE(waitForEndings(2));
    ASSERT_EQ(endings.size(), 2u);
    EXPECT_EQ(endings[0].ending, Ending::Restarted);
    EXPECT_EQ(endings[1].ending, Ending::Stored);
    EXPECT_DOUBLE_EQ(signalOf(endings[1].result, kA), -65);
    EXPECT_EQ(survey.snapshot->pointsCount(), 1u);
    EXPECT_EQ(alerts->shownAlerts().size(), 1u);
}

// The first scan, -40, is used up by the cancelled run, so the second run gets -60, -62 and -64
// with a mean of -62. A leftover -40 would shift it: with -60 and -62 it gives -54.
TEST_F(MeasurementFixture, CancelAfterOneOfThreeSamplesLeavesNothingBehind)
{
    ReplayInstall replay(recording({QJsonArray{heard("Office", kA, -40)}, QJsonArray{heard("Office", kA, -60)},
                                    QJsonArray{heard("Office", kA, -62)}, QJsonArray{heard("Office", kA, -64)}}));
    // Only pause number 1 blocks. The count runs on, so the second measurement's pauses have
    // higher numbers and pass straight through.
    onPause = [](int number) { return number == 1 ? !waitForCancel() : true; };
    ASSERT_EQ(measurement->scan(at({100, 100})), Refusal::None);
    // Cancelling before this point could hit the measurement with no sample taken; waiting for the
    // first pause pins the cancel to the gap after sample one.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return pauses.load() == 1; }));
    measurement->cancelScanning();
    // isScanning() turns false at once on cancel, before the Cancelled ending has been waited for,
    // so the flag alone doesn't tell that the ending was delivered.
    EXPECT_FALSE(measurement->isScanning());
    ASSERT_TRUE(waitForEndings(1));
    EXPECT_EQ(endings.front().ending, Ending::Cancelled);
    EXPECT_EQ(survey.snapshot->pointsCount(), 0u);
    EXPECT_FALSE(survey.snapshot->canUndo());
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(changes.load(), 0);
    EXPECT_FALSE(markers.back().first);

    // The next measurement merges only its own three samples.
    ASSERT_EQ(measurement->scan(at({100, 100})), Refusal::None);
    ASSERT_TRUE(waitForEndings(2));
    EXPECT_EQ(endings.back().ending, Ending::Stored);
    EXPECT_DOUBLE_EQ(signalOf(endings.back().result, kA), -62);
}

// The blocked radius is the larger of 5 pixels and 1 cm. At scale 1 a centimetre is one pixel, so
// the 5 pixels decide; at scale 10 a centimetre is 10 pixels and decides instead. The offsets lie
// 0.1 pixel either side of each limit.
TEST_F(MeasurementFixture, ClicksNearAMeasuredPointAreDeclined)
{
    struct Case {
        double scale;
        double offsetPixels;
        Refusal refusal;
    } cases[] = {
        {1, 4.9, Refusal::TooClose},    // 5 pixels are 5 cm here
        {1, 5.1, Refusal::None},
        {10, 9.9, Refusal::TooClose},   // 5 pixels are 5 mm: the 1 cm radius is wider
        {10, 10.1, Refusal::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.offsetPixels);
        survey = makeSurveyProject(c.scale);
        const QPointF first(400, 400);
        const auto data = *BriskenSurveyMeasurement::dataPointFromMapPoint(first, c.scale);
        ASSERT_TRUE(survey.snapshot->addScanPointToPathWithNum(
            std::make_shared<WSPointWithValue>(data.x(), data.y(), WSMathValue(std::make_shared<WSWlanScanResult>())), 0));
        // checkTarget() gives the verdict without starting a measurement, so the accepted cases
        // need no recording.
        EXPECT_EQ(BriskenSurveyMeasurement::checkTarget(at(first + QPointF(c.offsetPixels, 0))), c.refusal);
    }
    // A declined click starts nothing.
    EXPECT_EQ(measurement->scan(at({400, 400})), Refusal::TooClose);
    EXPECT_FALSE(measurement->isScanning());
    EXPECT_TRUE(markers.empty());
}

// The distance is checked again when the point is stored, not just at the click. At scale 0.5 the
// click at (100, 100) is (2, 2) in metres, the very spot where the pause hook adds a point, so a
// target that was free at the start is taken by the end.
TEST_F(MeasurementFixture, APointRefusedAtStoringIsReportedNotStored)
{
    // Two samples, so that there is a pause between them in which the other point can arrive.
    measurement->setScanSamplesCount(2);
    ReplayInstall replay(recording({QJsonArray{heard("Office", kA, -40)}, QJsonArray{heard("Office", kA, -42)}}));
    // While the measurement runs, a point lands at the same place (another walk merged in).
    onPause = [this](int) {
        survey.snapshot->addScanPointToPathWithNum(
            std::make_shared<WSPointWithValue>(2.0, 2.0, WSMathValue(std::make_shared<WSWlanScanResult>())), 0);
        return true;
    };
    ASSERT_EQ(measurement->scan(at({100, 100})), Refusal::None);
    ASSERT_TRUE(waitForEndings(1));
    const auto& outcome = endings.front();
    EXPECT_EQ(outcome.ending, Ending::NotStored);
    EXPECT_FALSE(outcome.point);
    EXPECT_FALSE(outcome.message.isEmpty());
    // The one point is the one added by the hook.
    EXPECT_EQ(survey.snapshot->pointsCount(), 1u);
    EXPECT_EQ(sounds, std::vector<bool>{true});
}

TEST_F(MeasurementFixture, UnusableScalesAndMergedSnapshotsAreRefused)
{
    // No answers are scripted; the alerts are recorded so that their number and text can be
    // compared.
    ScriptedAlerts alerts;
    for (double scale : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(scale);
        const size_t before = alerts->shownAlerts().size();
        EXPECT_EQ(measurement->scan(at({500, 300}, scale)), Refusal::InvalidScale);
        ASSERT_EQ(alerts->shownAlerts().size(), before + 1);
        EXPECT_FALSE(alerts->shownAlerts().back().messageText.isEmpty());
    }
    EXPECT_EQ(survey.snapshot->pointsCount(), 0u);

    // A merged snapshot: nothing happens, not even the progress.
    survey.snapshot->addScanPointToPathWithNum(
        std::make_shared<WSPointWithValue>(1.0, 1.0, WSMathValue(std::make_shared<WSWlanScanResult>())), 1, false);
    ASSERT_TRUE(survey.snapshot->isMerged());
    // A merged snapshot is refused silently, unlike a bad scale, so the number of alerts must stay
    // as it is. Events are processed after the scan() call so that an alert queued for later would
    // show up in the count.
    const size_t alertsBefore = alerts->shownAlerts().size();
    EXPECT_EQ(measurement->scan(at({500, 300})), Refusal::Merged);
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts->shownAlerts().size(), alertsBefore);
    EXPECT_FALSE(measurement->isScanning());
    EXPECT_TRUE(markers.empty());
    EXPECT_TRUE(progress.empty());
}

// The speed test reports "Office", the one chosen SSID, as excluded. Nothing is left to test, so
// the choice is reset to nullopt, the settings are refreshed once and the user is told, yet the
// point is stored all the same.
TEST_F(MeasurementFixture, AllChosenNetworksExcludedStillStoresThePoint)
{
    survey.snapshot->setActiveScanningNetworksSSIDs(QStringList{"Office"});
    ReplayInstall replay(recording({QJsonArray{heard("Office", kA, -50), heard("Lab", kB, -60)},
                                    QJsonArray{heard("Office", kA, -52), heard("Office", kC, -70)},
                                    QJsonArray{heard("Office", kA, -54)}}));
    ScriptedAlerts alerts;
    QStringList tested;
    speedTest = [&tested](const QList<WSScanEntry>& networks, WSWlanScanResult&, const QList<WSScanEntry>&,
                          std::optional<QStringList>* excluded) {
        for (const WSScanEntry& network : networks)
            tested << network.bssid;
        *excluded = QStringList{"Office"};
        return true;
    };
    ASSERT_EQ(measurement->scan(at({500, 300})), Refusal::None);
    ASSERT_TRUE(waitForEndings(1));
    // The alert is waited for separately, since it need not be on screen by the time the ending
    // arrives.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !alerts->shownAlerts().empty(); }));

    // Each BSSID of the chosen SSID once, though heard in every sample.
    EXPECT_EQ(tested, (QStringList{kA, kC}));
    EXPECT_EQ(endings.front().ending, Ending::Stored);
    EXPECT_EQ(survey.snapshot->activeScanningNetworksSSIDs(), std::nullopt);
    EXPECT_EQ(settingsUpdates, 1);
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts().front().messageText, "Active scanning is disabled.");
}

TEST_F(MeasurementFixture, CancelDuringTheSpeedTestsStoresNothingAndPlaysNothing)
{
    measurement->setScanSamplesCount(1);
    survey.snapshot->setActiveScanningNetworksSSIDs(QStringList{"Office"});
    ReplayInstall replay(recording(oneScan(QJsonArray{heard("Office", kA, -50)})));
    speedTest = [](const QList<WSScanEntry>&, WSWlanScanResult&, const QList<WSScanEntry>&, std::optional<QStringList>*) {
        return !waitForCancel();
    };
    ASSERT_EQ(measurement->scan(at({500, 300})), Refusal::None);
    // The counter rises before the blocking function is entered, so at 1 the sampling is over and
    // the cancel falls into the speed-test stage.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return speedTests.load() == 1; }));
    measurement->cancelScanning();
    ASSERT_TRUE(waitForEndings(1));
    EXPECT_EQ(endings.front().ending, Ending::Cancelled);
    // The samples were already merged when the cancel came, so the outcome carries the result
    // although no point is stored.
    EXPECT_TRUE(endings.front().result);
    EXPECT_EQ(survey.snapshot->pointsCount(), 0u);
    EXPECT_TRUE(sounds.empty());
    // The networks list is still refreshed and the project marked changed.
    EXPECT_GE(changes.load(), 1);
}

// With the setting on, a stored point would add one `false` to `sounds`; here the hook must not be
// called at all.
TEST_F(MeasurementFixture, SoundsFollowTheSetting)
{
    measurement->setScanSamplesCount(1);
    measurement->setPlaySoundOnScan(false);
    ReplayInstall replay(recording(oneScan(QJsonArray{heard("Office", kA, -50)})));
    ASSERT_EQ(measurement->scan(at({500, 300})), Refusal::None);
    ASSERT_TRUE(waitForEndings(1));
    EXPECT_EQ(endings.front().ending, Ending::Stored);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(MeasurementFixture, JoinableNetworksAreTickedAndProgramAliasesCopied)
{
    // The program's aliases are shared by the whole process, so entries left by another test are
    // removed first, and this test's own are removed at the end.
    globalAliasesRemoveAllItems();
    globalAliasesSetValueForKey("Front desk", kA);
    globalAliasesSetValueForKey("Kept", kB);
    // kB has an alias in both places, which shows that the project's own wins: "Lab bench" stays
    // and "Kept" is not copied over it. kA has none in the project and takes "Front desk".
    survey.project->setAliasForBSSID("Lab bench", kB);
    measurement->setScanSamplesCount(1);
    ReplayInstall replay(recording(oneScan(QJsonArray{heard("Open", kA, -50, {0}), heard("Home", kB, -55),
                                                      heard("Neighbour", kC, -60)}),
                                   {"Home"}));
    ASSERT_EQ(measurement->scan(at({500, 300})), Refusal::None);
    ASSERT_TRUE(waitForEndings(1));
    // Sorted because the order in which networks are ticked is not part of what is checked.
    ticked.sort();
    EXPECT_EQ(ticked, (QStringList{kA, kB}));
    EXPECT_EQ(survey.project->aliasForBSSID(kA), "Front desk");
    EXPECT_EQ(survey.project->aliasForBSSID(kB), "Lab bench");
    EXPECT_TRUE(survey.project->aliasForBSSID(kC).isEmpty());
    globalAliasesRemoveAllItems();
}

} // namespace
