#include "ProjectsTestSupport.h"

#include "BriskenAlert.h"
#include "BriskenWall.h"
#include "BriskenWallPoint.h"
#include "mapcanvas/ORBriskenMapView.h"
#include "projects/BriskenNewZoneWizard.h"
#include "projects/BriskenProjectLifeCycle.h"
#include "projects/ORBriskenAreaCreationWindow.h"
#include "projects/OREmptyProjectMainView.h"
#include "controls/ORNameSheets.h"
#include "projects/ORStartItemsList.h"
#include "controls/ORProgressSheet.h"
#include "planning/ORWallsInspector.h"
#include "BriskenMapImage.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"
#include "BriskenVisualization.h"
#include "ORBriskenHeatMapMaker.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORMaterialPresets.h"

#include <QFileInfo>

#include <atomic>
#include <QLabel>

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>

#include "BriskenSqliteDatabase.h"
#include "BriskenZipArchive.h"
#include "ORWallMaterials.h"
#include "controls/ORTableViewWihContextMenu.h"
#include "support/BriskenShellDelegate.h"

using namespace projects_test;

namespace {

// Owns one life cycle with its views on screen. The members below record what the shell callbacks
// report, so a test can read the window's title, mode and edited mark without a real main window.
class LifeCycleTest : public ProjectsFixture {
protected:
    void SetUp() override
    {
        ProjectsFixture::SetUp();
        // An autosave left by an earlier test or run would be offered for restoring, so it is
        // removed before the life cycle is made and again in TearDown.
        BriskenSurveyProjectData::removeAutosaveFile();
        alerts = std::make_shared<BriskenScriptedAlertPresenter>(std::vector<int> {}, 2);
        BriskenAlertPresenter::setShared(alerts);
        life = std::make_unique<BriskenProjectLifeCycle>();
        // The callbacks write into members of this fixture through its pointer, which holds
        // because TearDown destroys the life cycle before the fixture goes.
        BriskenProjectLifeCycle::Shell shell;
        shell.setDocumentEdited = [this](bool edited) { windowEdited = edited; };
        shell.currentMode = [this] { return shellMode; };
        shell.switchToMode = [this](quint64 mode) { shellMode = mode; };
        shell.resetToolbarItemsToCurrentMode = [this] { ++toolbarResets; };
        shell.setToolbarTitle = [this](const QString& title) { toolbarTitle = title; };
        shell.logEvent = [this](const QString& name, const QVariantMap& parameters, bool defaults) {
            events.push_back({name, parameters, defaults});
        };
        shell.updateApp = [this] { ++updateOffers; };
        life->setShell(shell);
        life->surveyMainView()->resize(1100, 700);
        // The view is shown so that visibility checks on the empty project, the sheets and the
        // wizard's buttons mean something; children of a hidden window count as invisible.
        life->surveyMainView()->show();
        life->initSurvey();
    }
    void TearDown() override
    {
        // The life cycle goes first: the autosave is then removed after the object that works with
        // it, and the alert presenter is still there while it is destroyed.
        life.reset();
        BriskenSurveyProjectData::removeAutosaveFile();
        BriskenAlertPresenter::setShared(nullptr);
        ProjectsFixture::TearDown();
    }

    // Opens a project with one zone, saved at `path` when given.
    std::shared_ptr<BriskenSurveyProjectData> openSurvey(const QString& path = QString())
    {
        // Without a path the project is called "Fresh" and has no file and no zone; with one it is
        // written as "Stored" with the zone "Hall" and read back, so it starts out equal to its
        // file.
        std::shared_ptr<BriskenSurveyProjectData> project;
        if (path.isEmpty()) {
            project = BriskenSurveyProjectData::create();
            project->setProjectName(QStringLiteral("Fresh"));
        } else {
            writeProject(path, QStringLiteral("Stored"), {QStringLiteral("Hall")});
            project = BriskenSurveyProjectData::create();
            EXPECT_TRUE(project->loadProjectFromFileOnPath(path));
            project->setProjectPath(path);
        }
        // The answer is read right after the call, with no events turned in between, so opening a
        // loaded project has to report before it returns.
        bool shown = false;
        life->openProject(project, [&](bool ok) { shown = ok; });
        EXPECT_TRUE(shown);
        return project;
    }

    // The calls are counted as well as the outcome, so a handler that is called twice is noticed
    // even when both answers agree.
    struct CloseResult {
        int calls = 0;
        bool closed = false;
    };
    // Starts closing and returns the record at once; it may fill in later, when a save has to
    // finish first. The handler shares ownership of the record, so an answer that comes after the
    // test has left its scope still has somewhere to go.
    std::shared_ptr<CloseResult> close()
    {
        auto result = std::make_shared<CloseResult>();
        life->closeSurveyWithCompletionHandler([result](bool closed) {
            ++result->calls;
            result->closed = closed;
        });
        return result;
    }

    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
    std::unique_ptr<BriskenProjectLifeCycle> life;
    bool windowEdited = false;
    // Plays the window's mode: the life cycle reads it through one callback and changes it through
    // another.
    quint64 shellMode = 1;
    int toolbarResets = 0;
    QString toolbarTitle;
    // One usage event as the shell receives it, with the flag that came along with it.
    struct Event {
        QString name;
        QVariantMap parameters;
        bool defaults = true;
    };
    std::vector<Event> events;
    int updateOffers = 0;
    // The names alone, in the order logged, for tests that do not care about parameters.
    QStringList eventNames() const
    {
        QStringList names;
        for (const Event& e : events)
            names << e.name;
        return names;
    }
};

// Goes through unchanged, saved and unsaved projects against the three answers, and expects a
// single call of the handler whatever the route.
TEST_F(LifeCycleTest, CloseAnswersOnceForEveryAnswerOfTheQuestion)
{
    // One row for each situation. An answer of -1 means that no question should come, and the
    // first button reads "Save..." when the project has no file yet.
    struct Case {
        bool changed;
        bool saved;
        int answer; // 0 save, 1 don't save, 2 cancel
        bool closed;
        QString firstButton;
    };
    const Case cases[] = {
        {false, true, -1, true, QString()},
        {true, true, 2, false, "Save"},
        {true, false, 2, false, "Save..."},
        {true, true, 1, true, "Save"},
        {true, true, 0, true, "Save"},
        {true, false, 0, true, "Save..."},
    };
    // The index moves on only for rows with a file, to keep their names apart. It is also the
    // trace number, so the third and fourth rows both report 2.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        // The alerts pile up over the rows, so the count is taken relative to the start of the
        // row.
        const size_t before = alerts->shownAlerts().size();
        auto project = openSurvey(c.saved ? file(QStringLiteral("close-%1.brisku").arg(index++)) : QString());
        life->setIsSurveyHasChanges(c.changed);
        ASSERT_EQ(life->isSurveyHasChanges(), c.changed);
        // The answer is queued before closing because the question is asked during the call.
        if (c.answer >= 0)
            alerts->pushAnswer(c.answer);
        auto result = close();
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return result->calls > 0; }));
        // One more turn of the event loop gives a second call of the handler the chance to arrive
        // before the calls are counted.
        QTest::qWait(0);
        EXPECT_EQ(result->calls, 1);
        EXPECT_EQ(result->closed, c.closed);
        const auto shown = alerts->shownAlerts();
        EXPECT_EQ(shown.size(), before + (c.changed ? 1 : 0));
        if (c.changed) {
            EXPECT_EQ(shown.back().buttons.value(0), c.firstButton);
        }
        if (c.closed) {
            EXPECT_FALSE(life->currentProject());
            EXPECT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeStart));
            EXPECT_FALSE(windowEdited);
            // For the row without a file, saving has to find the project a path by itself, since
            // this shell offers no way to choose one.
            if (c.answer == 0) {
                EXPECT_FALSE(project->projectPath().isEmpty());
                EXPECT_TRUE(QFileInfo::exists(project->projectPath()));
            }
        } else {
            // Cancelled, the project and its changes stay. They are then discarded so that the
            // next row starts with nothing open; this close answers at once because there is
            // nothing to write.
            EXPECT_EQ(life->currentProject(), project);
            EXPECT_TRUE(life->isSurveyHasChanges());
            alerts->pushAnswer(1);
            auto discard = close();
            EXPECT_TRUE(discard->closed);
        }
    }
}

TEST_F(LifeCycleTest, AFailedSaveKeepsEverythingOpen)
{
    auto project = openSurvey(file(QStringLiteral("kept.brisku")));
    // A path below a file cannot be written.
    project->setProjectPath(file(QStringLiteral("kept.brisku")) + QStringLiteral("/inside.brisku"));
    life->setIsSurveyHasChanges(true);
    alerts->pushAnswer(0); // Save
    auto result = close();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return result->calls > 0; }));
    // The close is answered with a refusal, not left unanswered: the write failed, so giving up
    // the project would lose the changes.
    EXPECT_FALSE(result->closed);
    EXPECT_EQ(life->currentProject(), project);
    EXPECT_TRUE(life->isSurveyHasChanges());
    // The question, then the save's own failure naming the path, after its sheet is gone.
    ASSERT_EQ(alerts->shownAlerts().size(), 2u);
    EXPECT_TRUE(alerts->shownAlerts().back().messageText.startsWith(QStringLiteral("Error saving file to path: ")));
    EXPECT_TRUE(alerts->shownAlerts().back().messageText.contains(QStringLiteral("inside.brisku")));
    // The sheet may be gone altogether or merely hidden; either way it must not cover the error
    // that is being shown.
    EXPECT_TRUE(!life->saveProgressSheet() || !life->saveProgressSheet()->isVisible());
}

TEST_F(LifeCycleTest, SavingShowsItsSheetUntilTheWriterReports)
{
    auto project = openSurvey(file(QStringLiteral("sheet.brisku")));
    life->setIsSurveyHasChanges(true);
    life->setSurveyMode(BriskenProjectLifeCycle::ModeWorkspace);
    bool finished = false, ok = false;
    QObject::connect(life.get(), &BriskenProjectLifeCycle::saveFinished, [&](bool saved) {
        finished = true;
        ok = saved;
    });
    life->saveCurrentProject();
    // No events have been turned since the save began, so its end cannot have been reported yet
    // and the sheet has to be up at this point.
    ORProgressSheet* sheet = life->saveProgressSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->labelTitle()->text(), QStringLiteral("Saving Stored"));
    // isHidden() asks about the button itself, while isVisible() would also be false because of a
    // hidden parent.
    EXPECT_TRUE(sheet->buttonCancel()->isHidden());
    // Escape cannot take the sheet away while nothing can stop the write.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return finished; }));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(!life->saveProgressSheet() || !life->saveProgressSheet()->isVisible());
    EXPECT_FALSE(life->isSurveyHasChanges());
}

TEST_F(LifeCycleTest, SaveAsMovesTheProjectToTheChosenFileOrReportsAFailure)
{
    // The file the project starts from. It serves as the parent of the first target too: a regular
    // file cannot contain another, so that write has to fail.
    const QString own = file(QStringLiteral("own.brisku"));
    auto project = openSurvey(own);
    life->setIsSurveyHasChanges(true);
    struct Case {
        QString chosen;
        bool ok;
    };
    // A failure first: it must leave the project where it was, with its changes.
    const Case cases[] = {
        {own + QStringLiteral("/below-a-file"), false},
        {file(QStringLiteral("moved")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        // A new shell replaces the fixture's for this row, so the edited mark and the title are
        // not recorded here.
        BriskenProjectLifeCycle::Shell shell;
        shell.chooseSavePath = [&](const QString& name, const QString& extension) {
            EXPECT_EQ(name, QStringLiteral("Stored"));
            EXPECT_EQ(extension, QStringLiteral("brisku"));
            return c.chosen;
        };
        life->setShell(shell);
        // The result starts as the opposite of what is expected, so the comparison only passes
        // when the signal has delivered the value.
        bool finished = false, ok = !c.ok;
        const auto connection = QObject::connect(life.get(), &BriskenProjectLifeCycle::saveFinished, [&](bool saved) {
            finished = true;
            ok = saved;
        });
        const size_t before = alerts->shownAlerts().size();
        life->saveProjectWithPanel();
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return finished; }));
        // The slot refers to variables of this round, so it is taken off before they go out of
        // scope.
        QObject::disconnect(connection);
        EXPECT_EQ(ok, c.ok);
        // The chosen path comes without a suffix and the save adds it: "moved" is written as
        // "moved.brisku".
        const QString written = c.chosen + QStringLiteral(".brisku");
        EXPECT_EQ(QFileInfo::exists(written), c.ok);
        EXPECT_EQ(alerts->shownAlerts().size(), before + (c.ok ? 0 : 1));
        // Saved, the chosen file is the project's own and nothing is left unsaved.
        EXPECT_EQ(project->projectPath(), c.ok ? written : own);
        // After the failed row the changes are still marked, which gives the second row something
        // to save.
        EXPECT_EQ(life->isSurveyHasChanges(), !c.ok);
    }
    // The old file is still there, no longer the one the project writes.
    EXPECT_TRUE(QFileInfo::exists(own));
}

TEST_F(LifeCycleTest, QuitDuringAPendingSaveFinishesOnce)
{
    openSurvey();
    life->setIsSurveyHasChanges(true);
    alerts->pushAnswer(0);
    auto first = close();
    // The first close has to be waiting for its save at this point, or the second would not meet a
    // pending one.
    ASSERT_TRUE(life->isSaving());
    auto quit = close();
    // The second request joins the first and waits for the same save instead of asking or writing
    // again; both handlers are answered when it ends.
    EXPECT_EQ(life->pendingCloses(), 2u);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return first->calls > 0 && quit->calls > 0; }));
    QTest::qWait(0);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(quit->calls, 1);
    EXPECT_TRUE(first->closed);
    EXPECT_TRUE(quit->closed);
    // Only one question was asked.
    EXPECT_EQ(alerts->shownAlerts().size(), 1u);
}

TEST_F(LifeCycleTest, EveryCloseRemovesTheAutosave)
{
    // One round with a project open and one without: leftovers have to go even when there is
    // nothing to close.
    for (bool open : {true, false}) {
        auto leftover = BriskenSurveyProjectData::create();
        leftover->setProjectName(QStringLiteral("Left over"));
        ASSERT_TRUE(leftover->saveCurrentState());
        const QString autosave = BriskenSurveyProjectData::autosaveProjectPath();
        ASSERT_TRUE(QFileInfo::exists(autosave));
        if (open)
            openSurvey(file(QStringLiteral("autosaved.brisku")));
        auto result = close();
        EXPECT_TRUE(result->closed);
        // The close may answer before the file is gone, so the removal is awaited and the round is
        // named if it fails.
        EXPECT_TRUE(brisken_test::turnEventsUntil([&] { return !QFileInfo::exists(autosave); })) << open;
    }
}

TEST_F(LifeCycleTest, AutosaveIsOfferedAndRestoredAsChanged)
{
    // Only the autosave holds this project; it has no project file that it could be opened from.
    auto autosaved = BriskenSurveyProjectData::create();
    autosaved->setProjectName(QStringLiteral("Unsaved work"));
    ASSERT_TRUE(autosaved->saveCurrentState());
    alerts->pushAnswer(1); // Cancel leaves the file
    life->restoreAutosaveIfNeeded();
    EXPECT_FALSE(life->currentProject());
    EXPECT_TRUE(QFileInfo::exists(BriskenSurveyProjectData::autosaveProjectPath()));
    alerts->pushAnswer(0); // Restore
    life->restoreAutosaveIfNeeded();
    ASSERT_TRUE(life->currentProject());
    EXPECT_EQ(life->currentProject()->projectName(), QStringLiteral("Unsaved work"));
    // What was restored differs from anything saved, so it has to count as changed. Otherwise
    // closing would drop it without a question.
    EXPECT_TRUE(life->isSurveyHasChanges());
    EXPECT_TRUE(windowEdited);
}

TEST_F(LifeCycleTest, AutosaveOfANewerSchemaIsRefused)
{
    auto newer = BriskenSurveyProjectData::create();
    newer->setProjectName(QStringLiteral("From the future"));
    // One above the highest version this program reads is the smallest step that must be refused.
    newer->setProjectVersion(BriskenSurveyProjectData::kSupportedVersion + 1);
    ASSERT_TRUE(newer->saveCurrentState());
    auto restored = BriskenSurveyProjectData::restoreTempProject();
    ASSERT_TRUE(restored);
    // An autosave that forgot its version would be restored as one of this program's own and the
    // newer program's data lost at the next save.
    ASSERT_GT(restored->projectVersion(), restored->supportedVersion());
    // Two answers are queued because two alerts follow each other: the offer to restore, then the
    // offer to update.
    alerts->pushAnswer(0); // Restore
    alerts->pushAnswer(0); // Update
    life->restoreAutosaveIfNeeded();
    EXPECT_FALSE(life->currentProject());
    ASSERT_EQ(alerts->shownAlerts().size(), 2u);
    // The same offer as for a file of a newer version, and its Update reaches the updater.
    const BriskenAlertRequest shown = alerts->shownAlerts().back();
    EXPECT_EQ(shown.messageText, QStringLiteral("Update Brisken to open project"));
    EXPECT_EQ(shown.buttons, (QStringList {QStringLiteral("Update"), QStringLiteral("Cancel")}));
    EXPECT_EQ(updateOffers, 1);
    // The refused autosave stays on disk, so a program that can read it still finds the work.
    EXPECT_TRUE(QFileInfo::exists(BriskenSurveyProjectData::autosaveProjectPath()));
}

TEST_F(LifeCycleTest, ModesFallBackAndTheWizardZoneFollowsTheMode)
{
    // Without a project the workspace's mode requests change nothing.
    life->viewModeChanged(1);
    life->viewModeChanged(0);
    EXPECT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeStart));
    openSurvey(file(QStringLiteral("modes.brisku")));
    // Nothing measured: heat maps fall back to the project.
    life->setSurveyMode(BriskenProjectLifeCycle::ModeHeatMaps);
    EXPECT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeWorkspace));

    // Replaces the modal sheet: it picks the blank canvas and reports the sheet as confirmed, so
    // addNewZone runs through without waiting for a person.
    life->runZoneSheet = [](ORBriskenAreaCreationWindow* sheet) {
        sheet->selectMapType(ORBriskenAreaCreationWindow::MapBlankCanvas);
        return true;
    };
    life->addNewZone();
    EXPECT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeNewZone));
    ASSERT_TRUE(life->wizard()->zone());
    // Asking for the mode that is already set must keep the wizard's zone, yet the toolbar still
    // has to be brought up to date, so its resets are counted.
    const int resets = toolbarResets;
    life->setSurveyMode(BriskenProjectLifeCycle::ModeNewZone);
    EXPECT_TRUE(life->wizard()->zone());
    EXPECT_GT(toolbarResets, resets);
    life->setSurveyMode(BriskenProjectLifeCycle::ModeWorkspace);
    EXPECT_FALSE(life->wizard()->zone());
}

TEST_F(LifeCycleTest, AbandoningTheWizardAsksAndRemovesTheZone)
{
    auto project = openSurvey(file(QStringLiteral("wizard.brisku")));
    life->runZoneSheet = [](ORBriskenAreaCreationWindow* sheet) {
        sheet->selectMapType(ORBriskenAreaCreationWindow::MapBlankCanvas);
        return true;
    };
    life->addNewZone();
    // Moves past the drawing step, so the wizard is left while its zone is already part of the
    // project.
    life->wizard()->onButtonNewZoneMapContinue();
    // The two zones are the stored "Hall" and the one being made. Cancel has to keep both, while
    // Close takes out just the new one.
    ASSERT_EQ(project->allZones().size(), 2);
    alerts->pushAnswer(1); // Cancel
    EXPECT_FALSE(life->closeWizard());
    EXPECT_EQ(project->allZones().size(), 2);
    alerts->pushAnswer(0); // Close
    EXPECT_TRUE(life->closeWizard());
    EXPECT_EQ(project->allZones().size(), 1);
}

TEST_F(LifeCycleTest, NewProjectStartsEmptyThenGetsItsFirstZoneSavedAndReopened)
{
    life->startNewProject();
    ORNameDescriptionWindow* sheet = life->nameSheet();
    ASSERT_TRUE(sheet);
    // The name sheet opens while events turn, so it is awaited before its field is filled in.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return sheet->isVisible(); }));
    sheet->textFieldName()->setText(QStringLiteral("Library"));
    QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
    ASSERT_TRUE(life->currentProject());
    auto project = life->currentProject();
    EXPECT_EQ(project->projectName(), QStringLiteral("Library"));
    EXPECT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeWorkspace));
    EXPECT_TRUE(life->emptyProjectView()->isVisible());
    EXPECT_FALSE(life->emptyProjectView()->isPlanning());
    // A new project counts as changed from the start, since it exists nowhere but in memory.
    EXPECT_TRUE(life->isSurveyHasChanges());

    // The empty screen's card opens the zone sheet; a blank canvas goes through the wizard.
    life->runZoneSheet = [](ORBriskenAreaCreationWindow* sheet) {
        sheet->selectMapType(ORBriskenAreaCreationWindow::MapBlankCanvas);
        sheet->textFieldName()->setText(QStringLiteral("Reading room"));
        return true;
    };
    // The button on the card leads to runZoneSheet as set above, and from there straight into the
    // wizard.
    QTest::mouseClick(life->emptyProjectView()->addZoneView()->actionButton(), Qt::LeftButton);
    ASSERT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeNewZone));
    QTest::mouseClick(life->wizard()->buttonDrawContinue(), Qt::LeftButton);
    QTest::mouseClick(life->wizard()->buttonStartScan(), Qt::LeftButton);
    EXPECT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeWorkspace));
    EXPECT_TRUE(life->canSaveSurvey());
    EXPECT_TRUE(life->canExportSyrvey());

    life->saveCurrentProject();
    // Both conditions are needed: the writer has to be done, and the project must have taken note
    // that it was saved.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !life->isSaving() && !life->isSurveyHasChanges(); }));
    const QString path = project->projectPath();
    ASSERT_TRUE(QFileInfo::exists(path));
    // Saving also enters the file in the start list, so the project can be found there after it is
    // closed.
    EXPECT_TRUE(life->projectListView()->startItems()->itemForPath(path));
    // Nothing has changed since the save, so no answer is queued and the close is expected to
    // finish at once.
    auto result = close();
    EXPECT_TRUE(result->closed);

    life->openProjectAtPath(path);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return life->currentProject() != nullptr; }));
    EXPECT_EQ(life->currentProject()->zonesNames(), QStringList {QStringLiteral("Reading room")});
    EXPECT_FALSE(life->isSurveyHasChanges());
}

TEST_F(LifeCycleTest, RenamesProposeTheUniqueNameAndStoreItOnlyWhenTaken)
{
    writeProject(file(QStringLiteral("taken.brisku")), QStringLiteral("Warehouse"), {});
    // The start list is where names are compared, so the file has to be in it for "Warehouse" to
    // count as taken.
    life->projectListView()->startItems()->addProjectFile(file(QStringLiteral("taken.brisku")));
    auto project = openSurvey();
    alerts->pushAnswer(1); // No, thanks
    EXPECT_EQ(life->uniqeProjectNameForName(QStringLiteral(" Warehouse "), QStringLiteral("Fresh")), QStringLiteral("Fresh"));
    EXPECT_EQ(project->projectName(), QStringLiteral("Fresh"));
    alerts->pushAnswer(0); // Use suggested
    // The suggestion differs from what was asked for and, unlike a refused one, is stored in the
    // project at once.
    const QString taken = life->uniqeProjectNameForName(QStringLiteral("Warehouse"), QStringLiteral("Fresh"));
    EXPECT_NE(taken, QStringLiteral("Warehouse"));
    EXPECT_EQ(project->projectName(), taken);
    // A project's own name is not taken from its own point of view: it comes back unchanged, and
    // no answer is queued for a question.
    EXPECT_EQ(life->uniqeProjectNameForName(taken, taken), taken);
}

TEST_F(LifeCycleTest, AnAbandonedTitleEditKeepsOrProposesTheName)
{
    writeProject(file(QStringLiteral("other.brisku")), QStringLiteral("Harbour"), {});
    life->projectListView()->startItems()->addProjectFile(file(QStringLiteral("other.brisku")));
    auto project = openSurvey();
    // Clears the mark so that the check below shows that the abandoned edit alone sets it again.
    life->setIsSurveyHasChanges(false);
    // No name: the current one stays, shows again and counts as a change.
    EXPECT_EQ(life->newProjectNameForName(QString()), QStringLiteral("Fresh"));
    EXPECT_EQ(toolbarTitle, QStringLiteral("Fresh"));
    EXPECT_TRUE(life->isSurveyHasChanges());
    // Spaces are not trimmed here; a taken name is only proposed.
    alerts->pushAnswer(1); // No, thanks
    // Refusing the proposal returns the current name, so the caller has something valid to show.
    EXPECT_EQ(life->newProjectNameForName(QStringLiteral("Harbour")), QStringLiteral("Fresh"));
    EXPECT_EQ(project->projectName(), QStringLiteral("Fresh"));
    // A free name is stored exactly as typed, spaces included, whereas uniqeProjectNameForName
    // compared " Warehouse " without them.
    EXPECT_EQ(life->newProjectNameForName(QStringLiteral(" Quay ")), QStringLiteral(" Quay "));
    EXPECT_EQ(project->projectName(), QStringLiteral(" Quay "));
}

TEST_F(LifeCycleTest, NewAndOpenAreCountedAsUsageEvents)
{
    life->startNewProject();
    ASSERT_NE(life->nameSheet(), nullptr);
    // The event is logged when the name sheet comes up, before a name is given.
    EXPECT_EQ(eventNames(), QStringList {QStringLiteral("wizardNewProject")});
    // Rejecting the sheet makes no project and logs nothing, so the opening that follows brings
    // the count to exactly two.
    life->nameSheet()->reject();
    openSurvey(file(QStringLiteral("counted.brisku")));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back().name, QStringLiteral("openProject"));
    EXPECT_TRUE(events.back().parameters.isEmpty());
}

TEST_F(LifeCycleTest, PresetsAreReadWhenTheSurveySideStarts)
{
    // A file written by an earlier run, and one that cannot be read.
    const QString path = life->materialPresetsPath();
    auto stored = ORMaterialPresets::create();
    stored->addPreset(ORMaterialPreset::create(QStringLiteral("Studded wall"), 1, 2.5, 0.4), 1);
    BriskenError error;
    ASSERT_TRUE(stored->writeToFileAtPath(path, &error));
    // A second life cycle plays the next run of the program: it shares only the file on disk with
    // the fixture's own.
    BriskenProjectLifeCycle reader;
    reader.initSurvey();
    ASSERT_TRUE(reader.materialPresets());
    ASSERT_TRUE(reader.materialPresets()->presetsForType(1));
    EXPECT_TRUE(reader.materialPresets()->presetsForType(1)->contains(QStringLiteral("Studded wall")));
    // The sidebar holds the same object as the life cycle, so a preset added on one side is there
    // on the other.
    EXPECT_EQ(reader.wizard()->wallsInspector()->presets(), reader.materialPresets());

    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{ not json");
    broken.close();
    BriskenProjectLifeCycle empty;
    empty.initSurvey();
    // An unreadable file still yields a presets object, just without entries, so the callers need
    // no separate case for a failed read.
    ASSERT_TRUE(empty.materialPresets());
    EXPECT_FALSE(empty.materialPresets()->presetsForType(1));
    // The path is the program's own and not one made for this test, so the broken file is removed
    // before other tests read it.
    QFile::remove(path);
}

TEST_F(LifeCycleTest, ReopeningAListedProjectShowsItsLastZoneAndSnapshots)
{
    // A listed project with two zones; the second has two snapshots.
    const QString path = file(QStringLiteral("levels.brisku"));
    {
        auto project = BriskenSurveyProjectData::create();
        project->setProjectName(QStringLiteral("Levels"));
        for (const QString& name : {QStringLiteral("Ground"), QStringLiteral("Upper")}) {
            auto zone = BriskenSurveyZone::create();
            zone->setName(name);
            zone->setMapImage(BriskenMapImage::createImageWithPixelDimensions(QSizeF(400, 300)));
            zone->setScale(0.5);
            ASSERT_TRUE(project->addZone(zone));
            // Both levels get both snapshots, so a choice restored to the wrong level would not
            // fail by itself; the names are therefore checked level by level.
            for (const QString& snapshot : {QStringLiteral("Before"), QStringLiteral("After")}) {
                auto s = BriskenSurveyZoneSnapshot::create();
                s->setName(snapshot);
                zone->addSnapshot(s);
            }
        }
        ASSERT_TRUE(project->saveProjectToPath(path));
    }
    ASSERT_TRUE(life->projectListView()->startItems()->addProjectFile(path));
    // Reads the file into a new object each time. The choice of level and snapshot can then only
    // come back through the start list, not through an object that was kept.
    auto load = [&] {
        auto project = BriskenSurveyProjectData::create();
        EXPECT_TRUE(project->loadProjectFromFileOnPath(path));
        project->setProjectPath(path);
        return project;
    };
    auto first = load();
    bool shown = false;
    life->openProject(first, [&](bool ok) { shown = ok; });
    ASSERT_TRUE(shown);
    auto upper = first->zoneWithName(QStringLiteral("Upper"));
    first->setActiveZone(upper);
    // Picks the snapshot that is not active by default. Choosing the default one would let the
    // test pass even if nothing were restored.
    const QString other = upper->activeSnapshot() && upper->activeSnapshot()->name() == QStringLiteral("Before")
        ? QStringLiteral("After")
        : QStringLiteral("Before");
    upper->setActiveSnapshot(upper->snapshotWithName(other));
    // Closing is what writes the active level and snapshots into the list item, so it has to
    // complete before the second load.
    auto closed = close();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return closed->calls > 0; }));
    ASSERT_TRUE(closed->closed);

    auto second = load();
    life->openProject(second, [&](bool ok) { shown = ok; });
    ASSERT_TRUE(shown);
    ASSERT_TRUE(second->activeZone());
    EXPECT_EQ(second->activeZone()->name(), QStringLiteral("Upper"));
    EXPECT_EQ(second->zoneWithName(QStringLiteral("Upper"))->activeSnapshot()->name(), other);

    // A recorded zone that is gone leaves the choice to the default; unknown snapshots are passed over.
    QVariantMap item = *life->projectListView()->startItems()->itemForPath(path);
    // The item is a copy, as is the list taken below; the changes take effect only once the whole
    // list is handed back with setItems.
    item.insert(QStringLiteral("ProjectLastActiveZoneName"), QStringLiteral("Roof"));
    item.insert(QStringLiteral("ProjectActiveSnapshotsByZoneName"),
                QVariantMap {{QStringLiteral("Ground"), QStringLiteral("Never taken")}});
    QVariantList items = life->projectListView()->startItems()->items();
    for (QVariant& entry : items)
        if (entry.toMap().value(QStringLiteral("ProjectPath")).toString() == path)
            entry = item;
    life->projectListView()->startItems()->setItems(items);
    auto third = load();
    const QString groundBefore = third->zoneWithName(QStringLiteral("Ground"))->activeSnapshot()->name();
    // Called directly instead of through openProject, so the result shows what restoring alone
    // does. "Roof" does not exist and leaves no level active, and "Never taken" leaves the
    // snapshot as it was.
    life->projectListView()->startItems()->restoreLastActiveStateForProject(*third);
    EXPECT_EQ(third->activeZone(), nullptr);
    EXPECT_EQ(third->zoneWithName(QStringLiteral("Ground"))->activeSnapshot()->name(), groundBefore);
}

TEST_F(LifeCycleTest, SaveIsAllowedByMode)
{
    EXPECT_FALSE(life->canSaveSurvey());
    openSurvey(file(QStringLiteral("allowed.brisku")));
    EXPECT_TRUE(life->canSaveSurvey());
    EXPECT_TRUE(life->canExportSyrvey());
    life->runZoneSheet = [](ORBriskenAreaCreationWindow* sheet) {
        sheet->selectMapType(ORBriskenAreaCreationWindow::MapBlankCanvas);
        return true;
    };
    life->addNewZone();
    // In the middle of making a zone there is no complete project to write.
    EXPECT_FALSE(life->canSaveSurvey()); // the drawing step
    // A sample project is never saved.
    life->setSurveyMode(BriskenProjectLifeCycle::ModeWorkspace);
    alerts->pushAnswer(1); // Don't save
    // The folder is what makes a project a sample: openSurvey writes an ordinary file, and its
    // place decides.
    const QString sample = QDir(samples).filePath(QStringLiteral("Sample.brisku"));
    auto result = close();
    ASSERT_TRUE(result->closed);
    openSurvey(sample);
    EXPECT_TRUE(life->isCurrentProjectSampleSurvey());
    EXPECT_FALSE(life->canSaveSurvey());
    // The mark is refused for a sample, so closing one has no changes to ask about.
    life->setIsSurveyHasChanges(true);
    EXPECT_FALSE(life->isSurveyHasChanges());
}

} // namespace

namespace {

TEST_F(LifeCycleTest, ANonMetricLocaleStartsInFeet)
{
    struct Case {
        QLocale locale;
        bool metric;
    };
    // The default locale belongs to the whole process. It is kept here and put back after the
    // loop, which uses no ASSERT, so a failed check cannot skip that.
    const QLocale before;
    const Case cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), false}, {QLocale(QLocale::German, QLocale::Germany), true}};
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        // The unit is settled on construction, without initSurvey, so the locale has to be set
        // first. The wizard and its canvas must agree with it, or lengths would be read in one
        // unit and shown in another.
        BriskenProjectLifeCycle fresh;
        EXPECT_EQ(fresh.isMetric(), c.metric) << c.locale.name().toStdString();
        EXPECT_EQ(fresh.wizard()->isMetric(), c.metric);
        EXPECT_EQ(fresh.wizard()->mapView()->isMetrics(), c.metric);
    }
    QLocale::setDefault(before);
}

TEST_F(LifeCycleTest, ZoneEditingCancelRestoresTheWalls)
{
    auto planning = planning_test::makeProject();
    auto zone = BriskenSurveyZone::create();
    zone->setName(QStringLiteral("Level 1"));
    zone->setMapImage(solidMap(400, 300, Qt::white));
    // Half a pixel per centimetre makes the 400 x 300 pixels a level of 8 x 6 m, so the wall from
    // (1, 1) to (4, 1) lies inside it.
    zone->setScale(0.5);
    auto wall = BriskenWall::create();
    wall->setStart(BriskenWallPoint::pointWithLocation(QPointF(1, 1)));
    wall->setEnd(BriskenWallPoint::pointWithLocation(QPointF(4, 1)));
    zone->setWalls(BriskenSurveyZone::WallList {wall});
    planning->addZone(zone);
    life->openProject(planning);
    life->editZone(zone);
    EXPECT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeEditZone));
    EXPECT_EQ(life->wizard()->step(), BriskenNewZoneWizard::StepWalls);
    EXPECT_FALSE(life->wizard()->buttonWallsPrevious()->isVisible());
    EXPECT_TRUE(life->canSaveSurvey());
    // Stands for a person deleting the wall during the edit. Cancel has to bring back the walls as
    // they were when editZone was called.
    zone->setWalls(BriskenSurveyZone::WallList {});
    life->cancelEditZone();
    ASSERT_TRUE(zone->walls());
    EXPECT_EQ(zone->walls()->size(), 1);
    EXPECT_FALSE(life->wizard()->zone());
    // Leaving editing by any route drops the wizard's zone.
    life->editZone(zone);
    life->setSurveyMode(BriskenProjectLifeCycle::ModeWorkspace);
    EXPECT_FALSE(life->wizard()->zone());
}

} // namespace

namespace {

// Rewrites a saved survey project as one of a newer version than this program reads.
void makeLifeCycleProjectNewer(const QString& path)
{
    // A project file is a zip archive around a database, so it is unpacked, changed and packed
    // again under the same path.
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("newer")) + QStringLiteral("/unpacked");
    BriskenError error;
    ASSERT_TRUE(BriskenZipArchive::unzipToFolder(path, folder, &error));
    {
        // The inner block closes the database before the folder is zipped, so that the archive
        // gets the finished file.
        BriskenSqliteDatabase db;
        ASSERT_TRUE(db.open(folder + QStringLiteral("/database.db3")));
        ASSERT_TRUE(db.exec("UPDATE SurveyData SET Version = 7"));
    }
    // The old file is removed first, so the new archive does not meet the old one.
    QFile::remove(path);
    ASSERT_TRUE(BriskenZipArchive::zipFolder(folder, path, &error));
}

// The program's wall catalogue at a version above the test projects' (3), asked about.
class NewerWallsShell : public BriskenShellDelegate {
public:
    NewerWallsShell()
    {
        // Starts from the test catalogue and raises two numbers. The project's 3 is then below the
        // catalogue's 5, and below the 4 under which a confirmation is asked for.
        QByteArray json = planning_test::wallCatalogueJson();
        json.replace("\"JsonVersion\": 3", "\"JsonVersion\": 5");
        json.replace("\"NeedConfirmationIfVersionLess\": 2", "\"NeedConfirmationIfVersionLess\": 4");
        walls = ORWallMaterials::initWithData(json);
    }
    void resetToolbarItemsToCurrentMode() override {}
    void updateFileMenu() override {}
    void setToolbarProjectActionsHidden(bool) override {}
    // The one override that matters here; the others are empty because the wall question depends
    // on the catalogue alone.
    std::shared_ptr<ORWallMaterials> shellWallMaterials() const override { return walls; }
    std::shared_ptr<ORWallMaterials> walls;
};

} // namespace

TEST_F(LifeCycleTest, AListedProjectLoadsBehindItsSheetAndCancelOpensNothing)
{
    // A listed project is opened through the list view and its sheet, unlike openSurvey, which
    // passes on a project that has already been read.
    const QString path = writeProject(file(QStringLiteral("stored.brisku")), QStringLiteral("Stored"), {QStringLiteral("Hall")});
    ORBriskenProjectListView* list = life->projectListView();
    list->startItems()->addProjectFile(path);
    life->openProjectAtPath(path);
    EXPECT_TRUE(list->progressSheet()->isVisible());
    EXPECT_EQ(list->progressSheet()->findChild<QLabel*>()->text(), QStringLiteral("Opening Stored"));
    EXPECT_FALSE(projects_test::progressSheetCancel(*list)->isHidden());
    QTest::mouseClick(projects_test::progressSheetCancel(*list), Qt::LeftButton);
    // The cancelled load may still be running after the click, so the list is given time to finish
    // before the checks that nothing was opened.
    list->waitUntilIdle();
    EXPECT_FALSE(life->currentProject());
    EXPECT_FALSE(list->progressSheet()->isVisible());
    // Cancelling is the person's own choice and not a failure, so no alert may follow.
    EXPECT_TRUE(alerts->shownAlerts().empty());

    // The same path is opened again, which shows that the cancelled load left nothing that blocks
    // the next one.
    life->openProjectAtPath(path);
    list->waitUntilIdle();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return life->currentProject() != nullptr; }));
    EXPECT_EQ(life->currentProject()->projectName(), QStringLiteral("Stored"));
    EXPECT_EQ(life->currentProject()->projectPath(), path);
}

TEST_F(LifeCycleTest, AProjectOfANewerVersionOffersTheUpdate)
{
    const QString path = writeProject(file(QStringLiteral("newer.brisku")), QStringLiteral("Newer"), {QStringLiteral("Hall")});
    ORBriskenProjectListView* list = life->projectListView();
    // The file is listed while it is still readable and only then made newer, as when another
    // computer has saved it in the meantime.
    list->startItems()->addProjectFile(path);
    makeLifeCycleProjectNewer(path);
    const QString outside = file(QStringLiteral("outside.brisku"));
    // The copy lies outside the program's folder and the list, which is what importing needs to
    // start from.
    ASSERT_TRUE(QFile::copy(path, outside));

    alerts->pushAnswer(0);
    life->openProjectAtPath(path);
    list->waitUntilIdle();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !alerts->shownAlerts().empty(); }));
    const BriskenAlertRequest shown = alerts->shownAlerts().back();
    EXPECT_EQ(shown.messageText, QStringLiteral("Update Brisken to open project"));
    EXPECT_EQ(shown.informativeText, QStringLiteral("Project created in newer version.\nUpdate Brisken to open"));
    EXPECT_EQ(shown.buttons, (QStringList {QStringLiteral("Update"), QStringLiteral("Cancel")}));
    // Update was pressed once. The same number after the Cancel below shows that the updater is
    // reached through the button and not through the alert.
    EXPECT_EQ(updateOffers, 1);
    EXPECT_FALSE(life->currentProject());

    // Imported, the same; Cancel offers nothing and no copy stays behind.
    const qsizetype before = QDir(BriskenSurveyProjectData::surveyProjectsFolder()).entryList(QDir::Files).size();
    alerts->pushAnswer(1);
    list->importProjectFromPath(outside);
    list->waitUntilIdle();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return alerts->shownAlerts().size() == 2; }));
    EXPECT_EQ(alerts->shownAlerts().back().messageText, QStringLiteral("Update Brisken to open project"));
    EXPECT_EQ(updateOffers, 1);
    // Importing brings a copy into the projects folder; the unchanged number of files shows that a
    // refused project does not leave its copy there.
    EXPECT_EQ(QDir(BriskenSurveyProjectData::surveyProjectsFolder()).entryList(QDir::Files).size(), before);
}

TEST_F(LifeCycleTest, DontChangeOnTheWallQuestionIsRememberedForTheListedProject)
{
    NewerWallsShell program;
    // The life cycle is given a plain pointer to a local object, so the delegate is cleared at the
    // end of the test, before the object goes and TearDown runs.
    life->setShellDelegate(&program);
    const QString path = writeProject(file(QStringLiteral("plan.briskp")), QStringLiteral("Plan"), {QStringLiteral("Floor")}, 1);
    ORBriskenProjectListView* list = life->projectListView();
    list->startItems()->addProjectFile(path);
    // The start screen is switched to planning projects, or the card for this plan would not be
    // among those shown.
    life->setShowSurveyProjects(false);
    life->setShowPredictiveProjects(true);
    life->updateStartScreenItems();
    // Opens the plan the way a person does. The card is searched for by its title while events
    // turn, since neither its row nor the moment it appears is fixed.
    auto doubleClickPlan = [&] {
        ORCollectionView* cards = list->collectionViewStartScreen();
        QModelIndex card;
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] {
            for (int row = 0; row < list->cardModel()->rowCount(); ++row)
                if (list->cardModel()->index(row, 0).data().toString() == QLatin1String("Plan"))
                    card = list->cardModel()->index(row, 0);
            return card.isValid();
        }));
        const QPoint at = cards->visualRect(card).center();
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(cards->viewport(), Qt::LeftButton, {}, at);
        list->waitUntilIdle();
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return life->currentProject() != nullptr; }));
    };

    alerts->pushAnswer(1); // Don't change
    doubleClickPlan();
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts().back().messageText, QStringLiteral("Update wall materials?"));
    // The version that was declined is stored, 5 here, and not a mere yes or no, so the answer is
    // tied to this catalogue.
    EXPECT_EQ(list->startItems()->itemForPath(path)->value(ORStartItem::kProjectSkipUpdateVersion).toInt(), 5);
    auto closed = close();
    ASSERT_TRUE(closed->closed);

    // A save refreshes the item from the file; the answer stays with it.
    list->startItems()->addProjectFile(path);
    doubleClickPlan();
    // Still one alert: the second opening relied on the stored answer and asked nothing.
    EXPECT_EQ(alerts->shownAlerts().size(), 1u);
    auto plan = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(life->currentProject());
    ASSERT_TRUE(plan);
    // Declining keeps the plan's own materials, so its catalogue stays at 3 although the program
    // has 5.
    EXPECT_EQ(plan->wallMaterials()->version(), 3u);

    // The added-band hint, once shown, stays away for this project too.
    EXPECT_TRUE(plan->needShowHintPlanningAddBand());
    plan->setNeedShowHintPlanningAddBand(false);
    // The hint's state is carried into the list item on closing. Nothing else changed, so the
    // close finishes without a question.
    ASSERT_TRUE(close()->closed);
    EXPECT_TRUE(list->startItems()->itemForPath(path)->value(ORStartItem::kProjectSkipShowAddBandHint).toBool());
    doubleClickPlan();
    plan = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(life->currentProject());
    ASSERT_TRUE(plan);
    EXPECT_FALSE(plan->needShowHintPlanningAddBand());
    life->setShellDelegate(nullptr);
}

TEST_F(LifeCycleTest, StartUpCatchesUpMissingBackups)
{
    // The fixture's life cycle is let go first, so that the list below is changed by nobody else
    // and the new one reads it from storage.
    life.reset();
    // With backups off, the project enters the list without one; this makes the gap that the next
    // start has to fill.
    BriskenDefaults::standard().setValue(QStringLiteral("BriskenBackupProjects"), false);
    const QString path = writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("Alpha"), {});
    {
        // The inner block ends this list before the new life cycle loads its own.
        ORStartItemsList list;
        list.load();
        list.addProjectFile(path);
        ASSERT_FALSE(list.itemForPath(path)->contains(ORStartItem::kBackupPath));
    }
    BriskenDefaults::standard().setValue(QStringLiteral("BriskenBackupProjects"), true);
    life = std::make_unique<BriskenProjectLifeCycle>();
    life->initSurvey();
    // The missing copy is made by the list's background work, so that has to be idle before the
    // item is read.
    life->projectListView()->waitUntilIdle();
    const auto item = life->projectListView()->startItems()->itemForPath(path);
    ASSERT_TRUE(item);
    // Comparing the bytes shows that the backup is the project itself, not just a recorded path.
    EXPECT_EQ(brisken_test::readAll(item->value(ORStartItem::kBackupPath).toString()), brisken_test::readAll(path));
    EXPECT_FALSE(life->projectListView()->progressSheet()->isVisible());
}

namespace {

// Waits for one heat-map build of a maker.
class EditZoneBuildDone : public ORBriskenHeatMapMakerDelegate {
public:
    void progressChangedToValue(double) override {}
    void heatMapDone() override { done = true; }
    // Atomic, so that the maker may report from whatever thread it calculates on while the test
    // reads the flag.
    std::atomic<bool> done {false};
};

// The access point's losses as a planning heat map of the snapshot calculates them.
QByteArray editZoneLossesAfterBuild(const BriskenPredictiveProjectDataPtr& project, const BriskenPredictiveSnapshotPtr& plan,
                                    const BriskenRouterPtr& router)
{
    auto maker = ORBriskenHeatMapMaker::create();
    // Held here for the length of the build, so the maker's report finds the delegate alive
    // however the maker itself keeps it.
    auto delegate = std::make_shared<EditZoneBuildDone>();
    maker->setDelagate(delegate);
    maker->setRouterModels(project->routerModels());
    maker->setWallMaterials(project->wallMaterials());
    maker->setVisualizationType(ORVisualizationTypeSignalLevel);
    maker->setMinValue(-90.0);
    maker->setMaxValue(-30.0);
    maker->setHeatmapDetailsLevel(1);
    // The materials, the range and the level of detail are set before the snapshot and the start,
    // so the build does not begin with half of its settings.
    maker->setSurveySnapshot(plan);
    maker->startBuildingHeatmap();
    // Waits for the report and for the maker to be idle, since the first may come before the
    // second. On a timeout the result is empty, which the callers assert against.
    if (!brisken_test::turnEventsUntil([&] { return delegate->done.load() && !maker->isBuilding(); }))
        return QByteArray();
    // The build leaves the losses on the access point, so they are read from there and not from
    // the maker.
    return router->signalLossData();
}

} // namespace

// Walls added with Edit zone reach the next heat map: the level's calculations start afresh.
TEST_F(LifeCycleTest, WallsAddedWithEditZoneChangeTheNextHeatMap)
{
    auto planning = planning_test::makeProject();
    const auto plan = planning_test::addPlanningZone(planning, QStringLiteral("Level 1"), 2000, 1200); // 20 x 12 m
    const auto zone = plan->parentZone();
    auto router = planning_test::makeRouter(1, QStringLiteral("AP 1"));
    // The access point stands at x = 4 on a level 20 m wide. The wall drawn later at x = 10
    // therefore lies between it and the larger part of the level.
    router->setPosition(QPointF(4, 6));
    router->setHeight(2.5);
    plan->addRouter(router);
    plan->setSelectedNetworksBSSIDs(QStringList {plan->bssidForRouter(router)});
    life->openProject(planning);
    // The first build makes the calculations that must not be used again; without it the
    // comparison at the end would have nothing to go by.
    const QByteArray before = editZoneLossesAfterBuild(planning, plan, router);
    ASSERT_FALSE(before.isEmpty());
    const QDateTime modifiedBefore = zone->timeModified();

    // A wall across the level between the access point and its far side, drawn in the wizard.
    life->editZone(zone);
    BriskenNewZoneWizard* wizard = life->wizard();
    ASSERT_EQ(wizard->step(), BriskenNewZoneWizard::StepWalls);
    wizard->wallsInspector()->toolButton(BriskenWallEditor::InstrumentWall)->click();
    ORBriskenMapView* map = wizard->mapView();
    // Goes from metres to plan pixels, then through the zoom and the scroll offset to the
    // viewport. At the level's 100 pixels per metre, (10, 0.5) is plan point (1000, 50).
    auto clickAtMetres = [&](QPointF metres) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QPoint at = (map->viewPointFromPlanPoint(metres * map->pixelsPerMeter()) - map->scrollOffset()).toPoint();
        QTest::mouseMove(map->viewport(), at);
        QTest::mouseClick(map->viewport(), Qt::LeftButton, {}, at);
    };
    clickAtMetres({10, 0.5});
    clickAtMetres({10, 11.5});
    QTest::keyClick(map, Qt::Key_Escape);
    ASSERT_EQ(zone->walls().value_or(BriskenSurveyZone::WallList {}).size(), 1);
    // The edit is finished with Continue, as cancelling would put the old walls back.
    QTest::mouseClick(wizard->buttonWallsContinue(), Qt::LeftButton);
    EXPECT_NE(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeEditZone));
    EXPECT_GT(zone->timeModified(), modifiedBefore);
    // A calculator that is left on the zone would go on answering with the walls it was built
    // with, so it must be gone before the next map is made.
    EXPECT_FALSE(zone->dataCalculator()) << "no bridge keeps the old walls";

    const QByteArray after = editZoneLossesAfterBuild(planning, plan, router);
    // Calculated again with the wall (the raster even takes another size): not the old values.
    ASSERT_FALSE(after.isEmpty());
    EXPECT_NE(after, before);
}

// Saving while a zone is edited stamps the zone as changed only when its walls were edited:
// an untouched level keeps its predictions' date.
TEST_F(LifeCycleTest, SavingInZoneEditingStampsTheZoneOnlyWhenItsWallsChanged)
{
    for (bool drawWall : {false, true}) {
        SCOPED_TRACE(drawWall);
        auto planning = planning_test::makeProject();
        const auto plan = planning_test::addPlanningZone(planning, QStringLiteral("Level 1"), 2000, 1200);
        const auto zone = plan->parentZone();
        // Three days back leaves no doubt: a stamp made during the test is clearly later, however
        // coarse the clock.
        const QDateTime stamped = QDateTime::currentDateTimeUtc().addDays(-3);
        zone->setTimeModified(stamped);
        life->openProject(planning);
        life->editZone(zone);
        BriskenNewZoneWizard* wizard = life->wizard();
        ASSERT_EQ(wizard->step(), BriskenNewZoneWizard::StepWalls);
        if (drawWall) {
            wizard->wallsInspector()->toolButton(BriskenWallEditor::InstrumentWall)->click();
            ORBriskenMapView* map = wizard->mapView();
            for (const QPointF metres : {QPointF(10, 0.5), QPointF(10, 11.5)}) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                const QPoint at = (map->viewPointFromPlanPoint(metres * map->pixelsPerMeter()) - map->scrollOffset()).toPoint();
                QTest::mouseMove(map->viewport(), at);
                QTest::mouseClick(map->viewport(), Qt::LeftButton, {}, at);
            }
            QTest::keyClick(map, Qt::Key_Escape);
            // Makes sure that the clicks really counted as an edit; otherwise the round with a
            // wall would just repeat the one without.
            ASSERT_TRUE(wizard->zoneWallsEdited());
        }
        bool finished = false;
        const auto connection = QObject::connect(life.get(), &BriskenProjectLifeCycle::saveFinished, [&](bool) { finished = true; });
        life->saveCurrentProject();
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return finished; }));
        // The slot writes to a variable of this round, so it is disconnected before the next one
        // begins.
        QObject::disconnect(connection);
        // One check serves both rounds: the stamp has moved exactly when a wall was drawn.
        EXPECT_EQ(zone->timeModified() > stamped, drawWall);
        life->cancelEditZone();
        // The answer is queued only when a question will come. A spare one would stay in the
        // script and answer a question of the next round.
        if (life->isSurveyHasChanges())
            alerts->pushAnswer(1); // Don't save
        ASSERT_TRUE(close()->closed);
    }
}
