// Measurements, autosave ticks and edits on the main thread at once, as a user who keeps editing
// while points are measured (run under ThreadSanitizer too): every point lands, the autosave file
// holds them, and the main thread never waits for the measurement.
#include "WorkspaceTestSupport.h"

#include "workspace/BriskenActiveScanSetup.h"
#include "workspace/BriskenSurveyChangeTracker.h"
#include "workspace/BriskenSurveyMeasurement.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>

using namespace workspace_test;

namespace {

TEST(WorkspaceThreaded, MeasurementsAutosaveTicksAndEditsTogether)
{
    BriskenSurveyProjectData::removeAutosaveFile();
    SurveyProject survey = makeSurveyProject(0.5);
    QJsonArray scans;
    for (int i = 0; i < 4; ++i)
        scans.append(QJsonArray{heard("Office", QStringLiteral("AA:00:00:00:00:%1").arg(i + 10), -50 - i),
                                heard("Lab", "AA:00:00:00:00:02", -60)});
    ReplayInstall replay(recording(scans));

    std::atomic<long long> seconds { 0 };
    BriskenSurveyChangeTracker::Hooks trackerHooks;
    trackerHooks.clock = [&seconds] { return std::chrono::steady_clock::time_point(std::chrono::seconds(seconds.load())); };
    BriskenSurveyChangeTracker tracker(std::move(trackerHooks));
    tracker.setProject(survey.project);
    QSignalSpy written(&tracker, &BriskenSurveyChangeTracker::autosaveFinished);
    tracker.startAutosaveTimer();

    int ended = 0;
    int stored = 0;
    BriskenSurveyMeasurement::Hooks hooks;
    hooks.markChanged = [&tracker] { tracker.setIsSurveyHasChanges(true); };
    hooks.measurementEnded = [&](const BriskenSurveyMeasurement::Outcome& outcome) {
        ended++;
        stored += outcome.ending == BriskenSurveyMeasurement::Ending::Stored;
    };
    hooks.playSound = [](bool) {};
    hooks.pause = [](std::chrono::milliseconds) {
        QThread::msleep(2);
        return !QThread::currentThread()->isInterruptionRequested();
    };
    BriskenSurveyMeasurement measurement(std::move(hooks));

    const int points = 4;
    for (int i = 0; i < points; ++i) {
        ASSERT_EQ(measurement.scan({survey.project, survey.snapshot, 0.5, QPointF(100 + 100 * i, 200)}),
                  BriskenSurveyMeasurement::Refusal::None);
        int edit = 0;
        // The main thread keeps editing and ticking until the point has landed.
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] {
            ++edit;
            survey.project->setProjectName(QStringLiteral("Office survey %1").arg(edit));
            survey.snapshot->setDescription(QStringLiteral("edit %1").arg(edit));
            BriskenActiveScanSetup::chooseForSnapshot(*survey.snapshot,
                                                      edit % 2 ? BriskenActiveScanSetup::Choice::Disable
                                                               : BriskenActiveScanSetup::Choice::EnableConnected,
                                                      [&tracker] { tracker.setIsSurveyHasChanges(true); });
            survey.project->setAliasForBSSID(QStringLiteral("alias %1").arg(edit), "AA:00:00:00:00:02");
            seconds += 60;
            tracker.autosaveByTimer();
            return ended == i + 1;
        }));
    }
    EXPECT_EQ(stored, points);
    EXPECT_EQ(survey.snapshot->pointsCount(), quint64(points));

    // Minutes pass until a write of the last state has started (one write runs at a time, so the
    // next answer is that write's), then that write is waited for.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] {
        seconds += 60;
        tracker.autosaveByTimer();
        return !tracker.needsAutosave();
    }));
    const qsizetype before = written.count();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return written.count() > before; }));
    EXPECT_TRUE(written.back().front().toBool());
    const auto restored = BriskenSurveyProjectData::restoreTempProject();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->zoneWithName("Office")->snapshotWithName("Walk")->pointsCount(), quint64(points));
    tracker.setIsSurveyHasChanges(false);
    EXPECT_TRUE(BriskenSurveyProjectData::removeAutosaveFileInBackground().get());
}

} // namespace
