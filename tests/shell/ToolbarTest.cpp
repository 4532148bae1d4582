/*
 * Checks what the main window offers in its toolbar, File menu, help menus and button titles for
 * each mode and survey step. The first two tests feed tables of inputs to the layout functions and
 * need no window. The tests on the fixture start the app with the shell's fakes, set the fake
 * survey's fields and then read the real widgets. A changed field reaches the widgets through a
 * refresh call on the app, so the order is set, refresh, compare.
 */
#include "ShellFakes.h"

#include "shell/BriskenMainWindow.h"
#include "shell/BriskenToolbarLayout.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "TestSupport.h"

using namespace shell_test;
namespace L = BriskenToolbarLayout;

// The expected lists hold a rule for each mode. Mode 0 ignores the step: steps 0 and 4 give the
// same items. Modes 1 and 2 show the mode control at step 0, and step 9 gets that same list. At
// step 4 they differ by one item, as only mode 2 has kEditZone.
TEST(ToolbarLayout, ItemListsPerModeAndSurveyStep)
{
    const QString F = L::kFlexibleSpace;
    struct Case {
        quint64 mode;
        quint64 step;
        // No value means that there is no list for this mode, which is not the same as an empty
        // toolbar. Comparing the optionals checks this as well as the items and their order.
        std::optional<QStringList> items;
    };
    const Case cases[] = {
        {0, 0, QStringList{L::kDiscoverScan, L::kDiscoverMode, F, L::kModeControl, F, L::kSearch, L::kExport}},
        {0, 4, QStringList{L::kDiscoverScan, L::kDiscoverMode, F, L::kModeControl, F, L::kSearch, L::kExport}},
        {1, 0, QStringList{F, L::kModeControl, F, L::kSearchSurvey}},
        {2, 9, QStringList{F, L::kModeControl, F, L::kSearchSurvey}},
        {1, 1, QStringList{L::kCancel, F, L::kTitle, F}},
        {2, 3, QStringList{L::kCancel, F, L::kTitle, F}},
        {1, 4, QStringList{L::kEndSurvey, L::kSidebarSwitch, F, L::kTitle, F, L::kBuildHeatmap}},
        {2, 4, QStringList{L::kEndSurvey, L::kSidebarSwitch, F, L::kTitle, F, L::kEditZone, L::kBuildHeatmap}},
        {1, 5, QStringList{L::kEndSurvey, L::kSidebarSwitch, F, L::kTitle, F, L::kEditSnapshot, L::kExportSurvey}},
        {2, 5, QStringList{L::kEndSurvey, L::kSidebarSwitch, F, L::kTitle, F, L::kEditSnapshot, L::kExportSurvey}},
        {3, 0, std::nullopt},
        {L::kNoMode, 4, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L::toolbarItemsIdentefiersForMode(c.mode, c.step), c.items) << c.mode << "/" << c.step;
}

// In mode 0 everything is off, even with a zone and a survey that can be saved and exported.
// Elsewhere the inputs act separately: mode 2 at step 5 with exportable false loses only Save As,
// while mode 1 at step 2 with no zone and nothing to save still has Save As, because exportable is
// true.
TEST(ToolbarLayout, FileMenuStates)
{
    struct Case {
        L::FileMenuInputs in;
        L::FileMenuState out;
    };
    auto in = [](quint64 mode, quint64 step, bool zone, bool save, bool exportable, bool scanning) {
        L::FileMenuInputs i;
        i.mode = mode;
        i.surveyStep = step;
        i.hasActiveZone = zone;
        i.canSaveSurvey = save;
        i.canExportSurvey = exportable;
        i.isScanning = scanning;
        return i;
    };
    // The values fill the struct by position, so their order must match the fields of
    // FileMenuState: three visibilities first, then three enabled states.
    auto out = [](bool report, bool info, bool map, bool fileNew, bool save, bool saveAs) {
        return L::FileMenuState{report, info, map, fileNew, save, saveAs};
    };
    const Case cases[] = {
        {in(0, 5, true, true, true, false), out(false, false, false, false, false, false)},
        {in(1, 0, false, false, false, false), out(false, false, false, true, false, false)},
        {in(1, 4, true, true, true, false), out(false, true, true, true, true, true)},
        {in(2, 5, true, true, false, false), out(true, true, true, true, true, false)},
        {in(1, 2, false, false, true, false), out(false, false, false, true, false, true)},
        // A measurement runs and nothing can be saved: Save and Export Project are both off.
        {in(1, 4, true, false, true, true), out(false, true, true, true, false, false)},
    };
    for (const Case& c : cases) {
        const L::FileMenuState s = L::fileMenuState(c.in);
        EXPECT_EQ(s.exportReportVisible, c.out.exportReportVisible);
        EXPECT_EQ(s.projectInfoVisible, c.out.projectInfoVisible);
        EXPECT_EQ(s.exportMapVisible, c.out.exportMapVisible);
        EXPECT_EQ(s.newEnabled, c.out.newEnabled);
        EXPECT_EQ(s.saveEnabled, c.out.saveEnabled);
        EXPECT_EQ(s.saveAsEnabled, c.out.saveAsEnabled) << c.in.mode << "/" << c.in.surveyStep;
    }
}

namespace {

// GoogleTest makes a new fixture object for each test, so a mode or step set in one test does not
// carry over to the next through the harness.
class Toolbar : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshDefaults();
        BriskenDefaults::standard().setValue(QStringLiteral("eulaAcceptedDate"), QDateTime::currentDateTimeUtc());
        // A fatal failure in SetUp keeps the test body from running, so the tests use h.app and
        // its window without checking them.
        ASSERT_TRUE(h.start());
        h.app->applicationDidFinishLaunching();
    }
    QStringList shown() const { return h.app->window()->toolbarIdentifiers(); }
    Harness h;
};

}

// The expected optionals are dereferenced unchecked, which holds because these mode and step pairs
// have a list in the table above. Changing the mode rebuilds the toolbar by itself; changing the
// fake's step needs the explicit reset.
TEST_F(Toolbar, TheWindowShowsTheListOfEachModeAndStep)
{
    EXPECT_EQ(shown(), *L::toolbarItemsIdentefiersForMode(0, 0));
    h.app->setCurrentMode(2);
    EXPECT_EQ(shown(), *L::toolbarItemsIdentefiersForMode(2, 0));
    h.survey->step = 4;
    h.app->resetToolbarItemsToCurrentMode();
    EXPECT_EQ(shown(), *L::toolbarItemsIdentefiersForMode(2, 4));
    // In a project step the tips panel and its menu item are out of the way.
    EXPECT_FALSE(h.app->tipsPanelShown());
    EXPECT_FALSE(h.app->window()->menuItemShowHideDetailedSwitch->isVisible());
}

// Both missing items belong to the normal list of mode 2 at step 4, so their absence comes from
// the empty project.
TEST_F(Toolbar, AnEmptyProjectLosesTheProjectActionsAndRestoringRebuilds)
{
    h.app->setCurrentMode(2);
    h.survey->step = 4;
    h.survey->projectEmpty = true;
    h.app->resetToolbarItemsToCurrentMode();
    EXPECT_FALSE(shown().contains(L::kBuildHeatmap));
    EXPECT_FALSE(shown().contains(L::kEditZone));

    h.survey->projectEmpty = false;
    // No reset is called here: this call alone has to bring back the full list in its order.
    h.app->setToolbarProjectActionsHidden(false);
    EXPECT_EQ(shown(), *L::toolbarItemsIdentefiersForMode(2, 4));
}

TEST_F(Toolbar, ModeItemsWorkOnlyWhereTheModeControlIsAndNoSheetIsOpen)
{
    BriskenMainWindow* w = h.app->window();
    EXPECT_TRUE(w->menuItemMainViewSurvey->isEnabled());
    h.app->setCurrentMode(1);
    h.survey->step = 4;
    h.app->resetToolbarItemsToCurrentMode();
    EXPECT_FALSE(w->menuItemMainViewSurvey->isEnabled());
    h.survey->step = 0;
    // Step 0 has the mode control again, so only the open sheet can keep the item disabled. Each
    // sheet change is followed by a reset before the state is read.
    w->sheetWillBegin();
    h.app->resetToolbarItemsToCurrentMode();
    EXPECT_FALSE(w->menuItemMainViewInspector->isEnabled());
    w->sheetDidEnd();
    h.app->resetToolbarItemsToCurrentMode();
    EXPECT_TRUE(w->menuItemMainViewInspector->isEnabled());
}

// One button serves both steps, so going from step 1 to step 2 must clear the icon as well as
// change the text.
TEST_F(Toolbar, TheCancelButtonBecomesABackButtonInTheFirstWizardStep)
{
    BriskenMainWindow* w = h.app->window();
    h.app->setCurrentMode(1);
    h.survey->step = 1;
    h.app->resetToolbarItemsToCurrentMode();
    EXPECT_EQ(w->buttonToolbarCancel->text(), QStringLiteral("Projects"));
    EXPECT_FALSE(w->buttonToolbarCancel->icon().isNull());
    h.survey->step = 2;
    h.app->resetToolbarItemsToCurrentMode();
    EXPECT_EQ(w->buttonToolbarCancel->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(w->buttonToolbarCancel->icon().isNull());
}

TEST_F(Toolbar, EditButtonTitlesFollowTheMode)
{
    BriskenMainWindow* w = h.app->window();
    h.app->setCurrentMode(1);
    EXPECT_EQ(w->buttonToolbarEditSnapshot->text(), QStringLiteral("Resume scanning"));
    h.app->setCurrentMode(2);
    EXPECT_EQ(w->buttonToolbarEditSnapshot->text(), QStringLiteral("Edit"));
    EXPECT_EQ(w->buttonToolbarEndSurvey->text(), QStringLiteral("Projects"));
}

TEST_F(Toolbar, FileMenuFollowsTheWorkspace)
{
    BriskenMainWindow* w = h.app->window();
    EXPECT_FALSE(w->menuItemFileNew->isEnabled());
    h.app->setCurrentMode(1);
    EXPECT_TRUE(w->menuItemFileNew->isEnabled());
    h.survey->step = 4;
    // With a scan running and nothing to save, Save As stays off although canExport is true, as in
    // the last row of the FileMenuStates table.
    h.survey->canSave = false;
    h.survey->canExport = true;
    h.survey->scanning = true;
    h.app->updateFileMenu();
    EXPECT_FALSE(w->menuItemFileSave->isEnabled());
    EXPECT_FALSE(w->menuItemFileSaveAs->isEnabled());
    EXPECT_TRUE(w->menuItemProjectInfo->isVisible());
}

TEST_F(Toolbar, FileProjectInfoOpensGetInfoOfTheOpenProject)
{
    BriskenMainWindow* w = h.app->window();
    h.app->setCurrentMode(1);
    h.survey->step = 4;
    h.app->updateFileMenu();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, brisken_test::eventCeilingMs()));
    ASSERT_TRUE(w->menuItemProjectInfo->isVisible());

    // File > Project Info... chosen in the menu.
    bool clicked = false;
    // The function captures itself by reference to queue itself again every millisecond until the
    // menu is visible. It must therefore outlive the exec() call below.
    std::function<void()> pick = [&] {
        if (!w->menuMainFile->isVisible()) {
            QTimer::singleShot(1, w, pick);
            return;
        }
        // actionGeometry() is in the menu's own coordinates, which is what mouseClick() takes for
        // a position in that widget.
        QTest::mouseClick(w->menuMainFile, Qt::LeftButton, {}, w->menuMainFile->actionGeometry(w->menuItemProjectInfo).center());
        clicked = true;
    };
    // Queued before exec(), which blocks in its own event loop until the menu closes; the click
    // has to come from inside that loop.
    QTimer::singleShot(0, w, pick);
    w->menuMainFile->exec(w->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(clicked);
    EXPECT_EQ(h.log->count(QStringLiteral("projectInfo")), 1);
}

// QLabel::text() returns the source string with its markup, so the bold tags can be searched for
// directly.
TEST_F(Toolbar, TipsDescriptionsBoldTheModeNameOnlyWhereItOccurs)
{
    BriskenMainWindow* w = h.app->window();
    EXPECT_TRUE(w->labelDetailsSurvey->text().contains(QStringLiteral("<b>Survey</b>")));
    EXPECT_TRUE(w->labelDetailsPlanning->text().contains(QStringLiteral("<b>Planning</b>")));
    // The inspector text names "Inspector", not "Discover": no bold part.
    EXPECT_FALSE(w->labelDetailsDiscover->text().contains(QStringLiteral("<b>")));
}

// Titles are compared exactly, so a mnemonic ampersand or trailing dots would make the search miss
// the entry.
TEST_F(Toolbar, TheHelpMenusOfferFeedback)
{
    BriskenMainWindow* w = h.app->window();
    bool inMenu = false;
    for (QAction* a : w->menuMainHelp->actions())
        inMenu = inMenu || a->text() == QStringLiteral("Send feedback");
    bool inPulldown = false;
    for (QAction* a : w->popupButtonToolbarHelp->menu()->actions())
        inPulldown = inPulldown || a->text() == QStringLiteral("Send feedback");
    EXPECT_TRUE(inMenu);
    EXPECT_TRUE(inPulldown);
}

TEST_F(Toolbar, TheAddPullDownIsOnTheToolbarAtSurveySteps4And5Only)
{
    BriskenMainWindow* w = h.app->window();
    for (quint64 mode : { 1, 2 }) {
        h.app->setCurrentMode(mode);
        for (quint64 step : { 0, 1, 3, 4, 5 }) {
            h.survey->step = step;
            h.app->resetToolbarItemsToCurrentMode();
            // On the toolbar: its item is one of the toolbar's, and the button is not hidden within it.
            QWidget* box = w->popupButtonToolbarSurveyAdd->parentWidget();
            // A QToolBar holds a plain widget through a QWidgetAction, and the button sits in a
            // parent box, so the search is for the action whose default widget is that box.
            // isHidden() tells only the button's own state, so the check does not depend on the
            // window being on screen.
            const QList<QAction*> actions = w->toolbar->actions();
            const bool onToolbar = !w->popupButtonToolbarSurveyAdd->isHidden()
                && std::any_of(actions.begin(), actions.end(), [box](QAction* action) {
                       auto* item = qobject_cast<QWidgetAction*>(action);
                       return item && item->defaultWidget() == box;
                   });
            EXPECT_EQ(onToolbar, step == 4 || step == 5) << mode << "/" << step;
        }
    }
}
