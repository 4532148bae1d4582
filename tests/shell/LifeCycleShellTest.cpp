/*
 * Drives the survey main window with real key presses and clicks: a stored project is opened and
 * ended, and a new project gets a zone that is then cancelled. Each test calls start() first and
 * waits with turnEventsUntil where the screen follows later in the event loop. The number from
 * surveyMode() marks the progress: 0 after End Survey, 2 while the new zone is drawn, 4 once the
 * project shows again. Questions to the user are answered from a queue in alerts, which also keeps
 * the ones shown for counting.
 */
#include "SurveyShellFixture.h"

#include "BriskenAlert.h"
#include "BriskenMapImage.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "projects/BriskenNewZoneWizard.h"
#include "projects/BriskenProjectLifeCycle.h"
#include "projects/ORBriskenAreaCreationWindow.h"
#include "projects/OREmptyProjectMainView.h"
#include "controls/ORNameSheets.h"
#include "shell/BriskenMainWindow.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace shell_test;
using brisken_test::turnEventsUntil;

namespace {

// New projects, the wizard and the life cycle's sheets in the program's own survey screens.
class LifeCycleShell : public SurveyShellFixture {};

} // namespace

TEST_F(LifeCycleShell, ImportedProjectsOpenInTheWorkspaceAndEndSurveyCloses)
{
    start();
    ASSERT_NE(life(), nullptr);
    // Set before Ctrl+O is sent, because the open that the key starts has to find its file already
    // chosen.
    chosenFile = writeSurvey();
    QTest::keyClick(window(), Qt::Key_O, Qt::ControlModifier);
    // Any mode from 4 up will do, so the wait does not depend on which of the workspace's modes
    // the project opens in.
    ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() >= 4; }));
    EXPECT_EQ(h.app->currentMode(), 1u);
    BriskenSurveyMainVisualizationView* workspace = life()->workspace();
    ASSERT_TRUE(turnEventsUntil([&] { return workspace->isVisible(); }));
    EXPECT_EQ(workspace->activeZone()->name(), QStringLiteral("Loading bay"));
    EXPECT_EQ(window()->labelToolbarTitle->text(), QStringLiteral("Depot"));
    ASSERT_TRUE(turnEventsUntil([&] { return window()->buttonToolbarEndSurvey->isVisible(); }));

    QTest::mouseClick(window()->buttonToolbarEndSurvey, Qt::LeftButton);
    EXPECT_EQ(life()->surveyMode(), 0u);
    // The view fetched before End Survey is still used here: ending takes the project data away
    // from it and leaves the view itself in place.
    EXPECT_EQ(workspace->projectData(), nullptr);
    EXPECT_TRUE(window()->labelToolbarTitle->text().isEmpty());
    EXPECT_TRUE(alerts->shownAlerts().empty());
}

TEST_F(LifeCycleShell, TheWizardsToolbarHoldsCancelAndTitle)
{
    start();
    h.app->setCurrentMode(1);
    life()->startNewProject();
    ORNameDescriptionWindow* sheet = life()->nameSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(turnEventsUntil([&] { return sheet->isVisible(); }));
    sheet->textFieldName()->setText(QStringLiteral("Archive"));
    QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
    ASSERT_TRUE(life()->currentProject());
    // The life cycle's usage events reach the program's analytics package.
    auto logged = [&](const QString& name) {
        // Matches by name alone, so it tells that an event came at least once, not how often or in
        // which order.
        return std::any_of(h.package->events.begin(), h.package->events.end(), [&](const auto& e) { return e.name == name; });
    };
    EXPECT_TRUE(logged(QStringLiteral("wizardNewProject")));
    EXPECT_EQ(window()->labelToolbarTitle->text(), QStringLiteral("Archive"));

    // Replaces the zone sheet before the click that would run it. The replacement picks a blank
    // canvas and returns true, so the wizard goes on at once and mode 2 can be asserted straight
    // after the click.
    life()->runZoneSheet = [](ORBriskenAreaCreationWindow* zoneSheet) {
        zoneSheet->selectMapType(ORBriskenAreaCreationWindow::MapBlankCanvas);
        return true;
    };
    ASSERT_TRUE(turnEventsUntil([&] { return life()->emptyProjectView()->isVisible(); }));
    QTest::mouseClick(life()->emptyProjectView()->addZoneView()->actionButton(), Qt::LeftButton);
    ASSERT_EQ(life()->surveyMode(), 2u);
    EXPECT_TRUE(logged(QStringLiteral("wizardNewZone")));
    EXPECT_TRUE(logged(QStringLiteral("wizardDrawMap")));
    ASSERT_TRUE(turnEventsUntil([&] { return window()->buttonToolbarCancel->isVisible(); }));
    EXPECT_TRUE(window()->labelToolbarTitle->isVisible());
    EXPECT_FALSE(window()->buttonToolbarEndSurvey->isVisible());

    // Cancel asks before the new zone goes, and the project shows again.
    alerts->pushAnswer(0); // Close
    // The answer has to be queued before this click: the question is put and answered inside it,
    // which is why the mode is checked next without a wait.
    QTest::mouseClick(window()->buttonToolbarCancel, Qt::LeftButton);
    EXPECT_EQ(life()->surveyMode(), 4u);
    EXPECT_TRUE(life()->currentProject()->allZones().isEmpty());
    EXPECT_EQ(alerts->shownAlerts().size(), 1u);
}
