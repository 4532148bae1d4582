/*
 * Checks what the application delegate does in its two start-up steps, awakeFromNib and
 * applicationDidFinishLaunching: the order of the set-up, the mode entered, what is stored and
 * which analytics events go out. A test first seeds stored settings and the fakes' answers, then
 * calls Harness::start(), then the launch step where it matters, and reads the call log, the
 * window and the recorded events. Settings live outside the harness, so a second Harness within
 * one test acts as a later launch of the same installation.
 */
#include "ShellFakes.h"

#include "shell/BriskenMainWindow.h"
#include "shell/BriskenSlideView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QToolButton>
#include "controls/ORSearchField.h"

using namespace shell_test;

namespace {

class Startup : public ::testing::Test {
protected:
    // The harness already exists at this point but builds its delegate only in start(), so the
    // delegate finds the fresh settings.
    void SetUp() override { freshDefaults(); }
    Harness h;
};

}

TEST_F(Startup, WithoutAStoredModeEntersInspectorAndScansOnlyInTheLaunchStep)
{
    ASSERT_TRUE(h.start());
    EXPECT_EQ(h.app->currentMode(), 0u);
    EXPECT_EQ(h.app->window()->viewMainContent->currentView(), h.scanner->view());
    // Entering the mode during the start-up turns the last-seen refresh on but starts no scan.
    EXPECT_EQ(h.log->count(QStringLiteral("startScan")), 0);
    EXPECT_EQ(h.log->count(QStringLiteral("lastSeen on")), 1);
    // Between the two steps the application does not count as running yet.
    EXPECT_FALSE(h.app->isApplicationRunning());

    h.app->applicationDidFinishLaunching();
    EXPECT_EQ(h.log->count(QStringLiteral("startScan")), 1);
    // The repeated switch to the same inspector mode does nothing.
    EXPECT_EQ(h.log->count(QStringLiteral("lastSeen on")), 1);
    // The fallback is -1 so that a missing key cannot pass for inspector mode, which is 0.
    EXPECT_EQ(BriskenDefaults::standard().integerForKey(QStringLiteral("BriskenLastState"), -1), 0);
}

TEST_F(Startup, TheStartUpRunsItsStepsInOrder)
{
    ASSERT_TRUE(h.start());
    const QStringList& c = h.log->calls;
    // Gives the first place of a call, or -1 when it was never made.
    const auto at = [&c](const QString& call) { return c.indexOf(call); };
    // Anchors the chain below: with this place at 0 or more, each later step must be in the log to
    // compare greater, as a missing one would give -1.
    ASSERT_GE(at(QStringLiteral("initDiscover")), 0);
    // Preferences (and the workspace's pane) before the scanner is set up; the welcome window
    // after the wiring; location, survey set-up and the first mode last.
    EXPECT_LT(at(QStringLiteral("workspacePrefs")), at(QStringLiteral("initDiscover")));
    EXPECT_LT(at(QStringLiteral("initDiscover")), at(QStringLiteral("welcome")));
    EXPECT_LT(at(QStringLiteral("welcome")), at(QStringLiteral("location")));
    EXPECT_LT(at(QStringLiteral("location")), at(QStringLiteral("initSurvey")));
    EXPECT_LT(at(QStringLiteral("initSurvey")), at(QStringLiteral("discoverMode 0")));
    EXPECT_LT(at(QStringLiteral("discoverMode 0")), at(QStringLiteral("lastSeen on")));
    // The toolbar controls were handed to the scanner.
    EXPECT_EQ(h.scanner->handover_.searchFieldToolbarFilter,
              static_cast<QLineEdit*>(h.app->window()->searchFieldToolbarFilter));
    // The handover holds the control under its base class, so the window's button is cast to the
    // same type for the comparison.
    EXPECT_EQ(h.scanner->handover_.buttonToolbarDiscoverScan,
              static_cast<QAbstractButton*>(h.app->window()->buttonToolbarDiscoverScan));
    EXPECT_EQ(h.scanner->handover_.popupScanInterval,
              h.app->windowPreferences()->popupButtonPrefsDiscoverScanInterval);
}

TEST_F(Startup, StoredPlanningModeShowsThePlanningListAndStartsNoScan)
{
    // Has to be stored before start(), which picks the first mode from it; 2 is planning.
    BriskenDefaults::standard().setValue(QStringLiteral("BriskenLastState"), 2);
    ASSERT_TRUE(h.start());
    EXPECT_EQ(h.app->currentMode(), 2u);
    EXPECT_EQ(h.app->window()->viewMainContent->currentView(), h.survey->surveyMainView());
    EXPECT_TRUE(h.log->calls.contains(QStringLiteral("showSurvey 0")));
    EXPECT_TRUE(h.log->calls.contains(QStringLiteral("showPlanning 1")));
    // Start-up may refresh the list too, so only the one refresh added by the launch step is
    // checked.
    const int refreshesBefore = h.log->count(QStringLiteral("refreshList"));

    h.app->applicationDidFinishLaunching();
    EXPECT_EQ(h.log->count(QStringLiteral("startScan")), 0);
    EXPECT_EQ(h.log->count(QStringLiteral("refreshList")), refreshesBefore + 1);
}

TEST_F(Startup, DecliningTheWelcomeWindowQuitsBeforeAnalyticsAndStoresNothing)
{
    h.welcomeAnswer = 0;
    EXPECT_FALSE(h.start());
    EXPECT_EQ(h.welcomeRuns, 1);
    // The refusal comes early enough that analytics was never configured. Without a stored date
    // the next launch would ask again.
    EXPECT_EQ(h.package->configured, 0);
    EXPECT_FALSE(BriskenDefaults::standard().contains(QStringLiteral("eulaAcceptedDate")));
    EXPECT_FALSE(h.log->calls.contains(QStringLiteral("initSurvey")));
}

TEST_F(Startup, AcceptingTheWelcomeWindowIsRememberedForLaterLaunches)
{
    ASSERT_TRUE(h.start());
    EXPECT_EQ(h.welcomeRuns, 1);
    EXPECT_TRUE(BriskenDefaults::standard().contains(QStringLiteral("eulaAcceptedDate")));
    EXPECT_EQ(h.package->configured, 1);

    // Same stored settings, but its own log and counters, so welcomeRuns starts from 0 and stays
    // there because the acceptance date is found.
    Harness second;
    ASSERT_TRUE(second.start());
    EXPECT_EQ(second.welcomeRuns, 0);
}

TEST_F(Startup, LaunchCountsGrowAndTheRateCountOnlyWhenPresent)
{
    ASSERT_TRUE(h.start());
    h.app->applicationDidFinishLaunching();
    EXPECT_EQ(BriskenDefaults::standard().integerForKey(QStringLiteral("launchCount")), 1);
    EXPECT_FALSE(BriskenDefaults::standard().contains(QStringLiteral("lastRateCount")));

    // Once the key exists a launch raises it: 4 becomes 5 below, while launchCount goes from 1 to
    // 2.
    BriskenDefaults::standard().setValue(QStringLiteral("lastRateCount"), 4);
    Harness second;
    ASSERT_TRUE(second.start());
    second.app->applicationDidFinishLaunching();
    EXPECT_EQ(BriskenDefaults::standard().integerForKey(QStringLiteral("launchCount")), 2);
    EXPECT_EQ(BriskenDefaults::standard().integerForKey(QStringLiteral("lastRateCount")), 5);
}

TEST_F(Startup, LaunchEventsCarryTheProjectRanges)
{
    struct Case {
        quint64 survey;
        quint64 planning;
        const char* surveyRange;
        const char* planningRange;
    };
    // The counts sit on the edges of the ranges: 0 alone, 1 and 3 for "1_3", 4 and 9 for "4_9",
    // and 10 as the first of "10more".
    const Case cases[] = {{0, 3, "0", "1_3"}, {4, 9, "4_9", "4_9"}, {10, 1, "10more", "1_3"}};
    for (const Case& c : cases) {
        // Without this the launch count would grow from case to case, and startCount would be "2"
        // in the second one.
        freshDefaults();
        Harness run;
        run.survey->surveyCount = c.survey;
        run.survey->planningCount = c.planning;
        ASSERT_TRUE(run.start());
        // Drops whatever start-up itself has sent, so the indexes below count from the first event
        // of the launch step.
        run.package->events.clear();
        run.app->applicationDidFinishLaunching();
        ASSERT_EQ(run.package->events.size(), 4u);
        const auto& startApp = run.package->events[0];
        EXPECT_EQ(startApp.name, QStringLiteral("startApp"));
        ASSERT_TRUE(startApp.parameters);
        // Numbers arrive as texts; the defaults are added.
        EXPECT_EQ(startApp.parameters->value(QStringLiteral("startCount")), QVariant(QStringLiteral("1")));
        EXPECT_EQ(startApp.parameters->value(QStringLiteral("surveyProjects")), QVariant(QString::number(c.survey)));
        EXPECT_EQ(startApp.parameters->value(QStringLiteral("surveyProjectsRange")), QVariant(QString::fromLatin1(c.surveyRange)));
        EXPECT_EQ(startApp.parameters->value(QStringLiteral("planningProjectsRange")), QVariant(QString::fromLatin1(c.planningRange)));
        // No mode is stored in these fresh settings, so the launch is reported as inspector mode.
        EXPECT_EQ(startApp.parameters->value(QStringLiteral("appMode")), QVariant(QStringLiteral("inspector")));
        EXPECT_EQ(run.package->events[1].name, QStringLiteral("startAppNew"));
        // The range is part of the event's name: the first case sends "surveyProjectsRange0" and
        // then "planningProjectsRange1_3".
        EXPECT_EQ(run.package->events[2].name, QStringLiteral("surveyProjectsRange") + QString::fromLatin1(c.surveyRange));
        EXPECT_FALSE(run.package->events[2].parameters.has_value());
        EXPECT_EQ(run.package->events[3].name, QStringLiteral("planningProjectsRange") + QString::fromLatin1(c.planningRange));
    }
}

TEST_F(Startup, AnalyticsOptOutKeepsEveryLaunchEventAway)
{
    // Set before start(), because analytics is configured there and not in the launch step.
    BriskenDefaults::standard().setValue(QStringLiteral("disableAnalytics"), true);
    ASSERT_TRUE(h.start());
    h.app->applicationDidFinishLaunching();
    EXPECT_EQ(h.package->configured, 0);
    // The events are not cleared between the steps here, so this covers start-up as well as
    // launch.
    EXPECT_TRUE(h.package->events.empty());
}
