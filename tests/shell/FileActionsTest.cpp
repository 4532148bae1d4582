/*
 * Drives the application delegate's file opening, drop check, File menu commands and toolbar
 * Cancel against fakes, and judges them by return values, the wizard step and the fakes' call log.
 * Each test begins with a launched delegate and an empty log, sets the mode and the survey fake's
 * fields, then issues commands. The log only grows, so it is cleared before a step whose calls are
 * compared on their own.
 */
#include "ShellFakes.h"

#include "shell/BriskenMainWindow.h"

#include <gtest/gtest.h>

#include <QUrl>

using namespace shell_test;

namespace {

class FileActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshDefaults();
        // Stored after the defaults are reset and before the start, so the launch already finds
        // it.
        BriskenDefaults::standard().setValue(QStringLiteral("eulaAcceptedDate"), QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(h.start());
        h.app->applicationDidFinishLaunching();
        // Calls logged during the launch would break the exact comparisons in the tests.
        h.log->calls.clear();
    }
    Harness h;
};

}

TEST_F(FileActions, OpeningAProjectFile)
{
    // Inspector mode: opened at once, by its path as given, extension compared in lower case.
    EXPECT_TRUE(h.app->loadProjectFromPath(QStringLiteral("/data/Plan.BRISKP")));
    EXPECT_EQ(h.log->calls, QStringList{QStringLiteral("import /data/Plan.BRISKP")});
    h.log->calls.clear();
    EXPECT_TRUE(h.app->loadProjectFromPath(QStringLiteral("/data/notes.txt"))); // accepted, nothing opened
    EXPECT_TRUE(h.log->calls.isEmpty());

    // A project mode closes the open project first; a cancelled close opens nothing.
    h.app->setCurrentMode(1);
    h.survey->closeAnswer = false;
    h.log->calls.clear();
    // True although the close is refused: the result does not tell whether a project was opened.
    EXPECT_TRUE(h.app->loadProjectFromPath(QStringLiteral("/data/a.brisku")));
    EXPECT_EQ(h.log->calls, QStringList{QStringLiteral("closeSurvey")});
    h.survey->closeAnswer = true;
    h.log->calls.clear();
    h.app->loadProjectFromPath(QStringLiteral("/data/a.brisku"));
    EXPECT_EQ(h.log->calls, (QStringList{QStringLiteral("closeSurvey"), QStringLiteral("import /data/a.brisku")}));
}

TEST_F(FileActions, ABusyWindowRefusesAndSeveralFilesOpenOnlyTheLast)
{
    h.app->windowWillBeginSheet();
    EXPECT_FALSE(h.app->loadProjectFromPath(QStringLiteral("/data/a.brisku")));
    EXPECT_TRUE(h.log->calls.isEmpty());
    // Without this the next call would be refused too. The refusal logged nothing, so the log
    // needs no clearing.
    h.app->windowDidEndSheet();
    h.app->openFiles({QStringLiteral("/data/a.brisku"), QStringLiteral("/data/b.briskd")});
    EXPECT_EQ(h.log->calls, QStringList{QStringLiteral("import /data/b.briskd")});
}

TEST_F(FileActions, DropsTakeOneFileOfTheAcceptedKinds)
{
    BriskenMainWindow* w = h.app->window();
    const QUrl survey = QUrl::fromLocalFile(QStringLiteral("/data/Office.BRISKU"));
    // The extension matches in any case, and the path comes back with its case kept.
    EXPECT_EQ(w->acceptedDropPath({survey}, true), QStringLiteral("/data/Office.BRISKU"));
    EXPECT_TRUE(w->acceptedDropPath({survey, QUrl::fromLocalFile(QStringLiteral("/data/b.brisku"))}, true).isEmpty());
    // The same file that was accepted above, so the flag alone refuses it.
    EXPECT_TRUE(w->acceptedDropPath({survey}, false).isEmpty());
    EXPECT_TRUE(w->acceptedDropPath({QUrl::fromLocalFile(QStringLiteral("/data/a.pdf"))}, true).isEmpty());
    // The extension fits, but the URL is not a local file.
    EXPECT_TRUE(w->acceptedDropPath({QUrl(QStringLiteral("https://example.org/a.brisku"))}, true).isEmpty());
}

TEST_F(FileActions, MenuCommandsOnlyActInProjectModes)
{
    h.app->onMainMenuFileNew();
    h.app->onMainMenuFileSave();
    EXPECT_TRUE(h.log->calls.isEmpty());
    h.app->setCurrentMode(2);
    h.survey->step = 4;
    // Drops whatever the mode change logged.
    h.log->calls.clear();
    h.app->onMainMenuFileClose(); // a project is open: it is closed, the window stays
    EXPECT_EQ(h.log->calls, QStringList{QStringLiteral("closeSurvey")});
}

TEST_F(FileActions, CancelLeavesTheFirstWizardPageAndAsksBeforeDroppingZoneEdits)
{
    h.app->setCurrentMode(1);
    h.survey->step = 1;
    h.app->onToolbarItemCancel();
    EXPECT_EQ(h.survey->step, 0u);

    // In the planning zone editor with changed walls the user is asked first.
    h.app->setCurrentMode(2);
    h.survey->step = 3;
    h.survey->hasChanges = true;
    h.app->setZoneWallsEdited(true);
    h.log->calls.clear();
    h.app->onToolbarItemCancel();
    // Only the question is logged: the harness's answer is still no, so the edit goes on.
    EXPECT_EQ(h.log->calls, QStringList{QStringLiteral("ask discard")});
    h.discardZoneAnswer = true;
    h.log->calls.clear();
    h.app->onToolbarItemCancel();
    EXPECT_EQ(h.log->calls, (QStringList{QStringLiteral("ask discard"), QStringLiteral("cancelEditZone")}));
    // Without wall edits nothing is asked.
    h.app->setZoneWallsEdited(false);
    h.log->calls.clear();
    h.app->onToolbarItemCancel();
    EXPECT_FALSE(h.log->calls.contains(QStringLiteral("ask discard")));
}
