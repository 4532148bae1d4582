/*
 * Checks how the main window moves between its three modes: 0 is the inspector, 1 the survey, 2
 * planning. A switch goes through setCurrentMode(), which updates the stored mode, the segmented
 * control, the cards and the scanner; menus, segments and cards are different ways to reach it.
 * The fakes write what they are asked to do into h.log, and the tests compare that list, often
 * with its order. A refused project close, set through closeAnswer, has to leave the mode as it
 * was.
 */
#include "ShellFakes.h"
#include "TestSupport.h"

#include "controls/ORActionView.h"
#include "controls/ORSegmentedControl.h"
#include "shell/BriskenMainWindow.h"
#include "shell/BriskenSlideView.h"
#include "shell/BriskenToolbarLayout.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>

using namespace shell_test;

namespace {

// Each test begins launched in mode 0, with the agreement date stored before the start and the
// calls logged by the launch dropped.
class ModeSwitch : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshDefaults();
        BriskenDefaults::standard().setValue(QStringLiteral("eulaAcceptedDate"), QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(h.start());
        h.app->applicationDidFinishLaunching();
        h.log->calls.clear();
    }
    Harness h;
};

}

TEST_F(ModeSwitch, RequestsMapToModesAndAreStored)
{
    struct Case {
        quint64 from;
        quint64 requested;
        quint64 entered;
    };
    // Numbers above 2 end in planning: 7 becomes 2, and so does the largest 64-bit value, which
    // must not be taken for -1 and end in mode 0.
    const Case cases[] = {
        {0, 1, 1}, {1, 2, 2}, {2, 0, 0}, {0, 7, 2}, {1, ~quint64(0), 2}, {2, 1, 1},
    };
    for (const Case& c : cases) {
        // Enters the row's starting mode explicitly, so a row does not depend on where the one
        // before it ended.
        h.app->setCurrentMode(c.from);
        h.app->setCurrentMode(c.requested);
        EXPECT_EQ(h.app->currentMode(), c.entered) << c.from << " -> " << c.requested;
        // The fallback of -1 is not a mode, so a value that was not stored fails the check even
        // when mode 0 is expected.
        EXPECT_EQ(BriskenDefaults::standard().integerForKey(QStringLiteral("BriskenLastState"), -1), qint64(c.entered));
        EXPECT_EQ(h.app->window()->segmentedControlMainNavigation->selectedSegment(), int(c.entered));
        ORActionView* cards[3] = {h.app->window()->actionViewDetailsDiscover, h.app->window()->actionViewDetailsSurvey,
                                  h.app->window()->actionViewDetailsPlanning};
        for (quint64 i = 0; i < 3; ++i)
            EXPECT_EQ(cards[i]->state(), i == c.entered ? 1 : 0);
    }
}

TEST_F(ModeSwitch, ScannerRunsOnlyInInspectorMode)
{
    h.app->setCurrentMode(1);
    // The full sequence is compared, so order counts: both views are told whether they show, the
    // list is refreshed, and then the scanner stops.
    EXPECT_EQ(h.log->calls, (QStringList{QStringLiteral("showSurvey 1"), QStringLiteral("showPlanning 0"),
                                         QStringLiteral("refreshList"), QStringLiteral("stopScan"),
                                         QStringLiteral("lastSeen off")}));
    h.log->calls.clear();
    h.app->setCurrentMode(0);
    // The application runs by now, so entering inspector mode starts the scanner.
    EXPECT_EQ(h.log->count(QStringLiteral("lastSeen on")), 1);
    EXPECT_EQ(h.log->count(QStringLiteral("startScan")), 1);
    EXPECT_EQ(h.app->window()->viewMainContent->currentView(), h.scanner->view());
}

TEST_F(ModeSwitch, TheSameModeAgainDoesNothingOrOnlyRefreshesTheList)
{
    // The launch already entered mode 0, so this is a repeat and must not start a second scan.
    h.app->setCurrentMode(0);
    EXPECT_TRUE(h.log->calls.isEmpty());
    h.app->setCurrentMode(1);
    h.log->calls.clear();
    h.app->setCurrentMode(1);
    EXPECT_EQ(h.log->calls, QStringList{QStringLiteral("refreshList")});
}

TEST_F(ModeSwitch, TheSlideComesFromTheRightOnlyTowardsAGreaterMode)
{
    namespace L = BriskenToolbarLayout;
    // The first argument is the new mode, the second the old one: 1 after 0 comes from the right,
    // 1 after 2 does not. With kNoMode as the old mode the answer is false even for mode 2.
    EXPECT_TRUE(L::slidesFromRight(1, 0));  // inspector to survey
    EXPECT_FALSE(L::slidesFromRight(1, 2)); // planning to survey
    EXPECT_FALSE(L::slidesFromRight(0, L::kNoMode)); // the first switch at start-up
    EXPECT_FALSE(L::slidesFromRight(2, L::kNoMode));
}

TEST_F(ModeSwitch, MenuItemsCloseTheProjectFirstAndACancelKeepsTheMode)
{
    h.app->setCurrentMode(1);
    h.survey->closeAnswer = false;
    h.log->calls.clear();
    h.app->onMenuPlanning();
    // closeSurvey stands alone in the log: once the close is refused the switch is not begun, so
    // no view is shown or hidden.
    EXPECT_EQ(h.log->calls, QStringList{QStringLiteral("closeSurvey")});
    EXPECT_EQ(h.app->currentMode(), 1u);

    h.survey->closeAnswer = true;
    h.app->onMenuPlanning();
    EXPECT_EQ(h.app->currentMode(), 2u);

    // From inspector mode nothing is closed.
    h.app->setCurrentMode(0);
    h.log->calls.clear();
    h.app->onMenuSurvey();
    EXPECT_FALSE(h.log->calls.contains(QStringLiteral("closeSurvey")));
    EXPECT_EQ(h.app->currentMode(), 1u);
}

TEST_F(ModeSwitch, TheSegmentedControlAndTheTipsCardsSwitchWithoutClosing)
{
    h.app->onSegmentedControlMainNavigation(2);
    EXPECT_EQ(h.app->currentMode(), 2u);
    // The control reports -1 when no segment is selected, and that ends in mode 0, unlike the too
    // large numbers that end in mode 2.
    h.app->onSegmentedControlMainNavigation(-1);
    EXPECT_EQ(h.app->currentMode(), 0u);
    h.app->onActionViewDetailsMode(h.app->window()->actionViewDetailsSurvey);
    EXPECT_EQ(h.app->currentMode(), 1u);
    EXPECT_FALSE(h.log->calls.contains(QStringLiteral("closeSurvey")));
}

TEST_F(ModeSwitch, TheTipsPanelToggleIsStoredInverted)
{
    EXPECT_TRUE(h.app->showDetails());
    EXPECT_TRUE(h.app->tipsPanelShown());
    EXPECT_EQ(h.app->window()->menuItemShowHideDetailedSwitch->text(), QStringLiteral("Hide Tips Panel"));
    h.app->onToolbarButtonShowDetails();
    EXPECT_FALSE(h.app->tipsPanelShown());
    // The stored flag has the opposite sense of the panel: true means hidden. Starting from fresh
    // defaults the panel is therefore shown, and one toggle stores true.
    EXPECT_TRUE(BriskenDefaults::standard().boolForKey(QStringLiteral("ShowDetailedNavigation")));
    EXPECT_EQ(h.app->window()->menuItemShowHideDetailedSwitch->text(), QStringLiteral("Show Tips Panel"));
    h.app->onToolbarButtonShowDetails();
    // The toggle before this showed the panel again, so the close button has something to hide and
    // has to store the same flag as the toggle does.
    h.app->onButtonCloseDetailedView();
    EXPECT_FALSE(h.app->tipsPanelShown());
    EXPECT_TRUE(BriskenDefaults::standard().boolForKey(QStringLiteral("ShowDetailedNavigation")));
}

TEST_F(ModeSwitch, ASlideWithAnimationEndsWithOnlyTheNewViewShown)
{
    auto services = h.services();
    // The duration is set before the delegate is built from these services, so a second delegate
    // is made here instead of using the one the fixture launched.
    services.slideDurationMs = 30;
    AppDelegate app(services);
    ASSERT_TRUE(app.awakeFromNib());
    app.window()->show();
    app.setCurrentMode(1);
    BriskenSlideView* slide = app.window()->viewMainContent;
    ASSERT_TRUE(brisken_test::turnEventsUntil([slide] { return !slide->isAnimating(); }));
    // Once the animation has ended the new view has to fill the slide area exactly, with no offset
    // left over from the movement.
    EXPECT_EQ(slide->currentView()->geometry(), slide->rect());
    EXPECT_TRUE(slide->currentView()->isVisible());
}
