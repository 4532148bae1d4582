// The record of unsaved changes: the edited mark, the autosave on a fake clock with a writer the
// test answers, the sample-project notice, and the real autosave file against a later removal.
#include "WorkspaceTestSupport.h"

#include "workspace/BriskenSurveyChangeTracker.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>

#include <deque>
#include <sstream>
#include <string>
#include <future>

using namespace workspace_test;

namespace {

struct TrackerFixture : ::testing::Test {
    SurveyProject survey = makeSurveyProject();
    std::atomic<long long> seconds { 0 };
    bool sample = false;
    std::vector<bool> edited;
    std::vector<BriskenAlertRequest> notices;
    std::deque<std::promise<bool>> writes;
    int removals = 0;
    std::unique_ptr<BriskenSurveyChangeTracker> tracker;

    void SetUp() override
    {
        BriskenSurveyChangeTracker::Hooks hooks;
        hooks.isSampleSurvey = [this](const QString&) { return sample; };
        hooks.setDocumentEdited = [this](bool on) { edited.push_back(on); };
        hooks.showNotice = [this](const BriskenAlertRequest& notice) { notices.push_back(notice); };
        // A slow writer: each write waits until the test answers it.
        hooks.writeAutosave = [this](const BriskenSurveyProjectDataPtr&) {
            writes.emplace_back();
            return writes.back().get_future().share();
        };
        hooks.removeAutosave = [this] { removals++; };
        hooks.clock = [this] { return std::chrono::steady_clock::time_point(std::chrono::seconds(seconds.load())); };
        tracker = std::make_unique<BriskenSurveyChangeTracker>(std::move(hooks));
        survey.project->setProjectPath("/projects/office.brisku");
        tracker->setProject(survey.project);
        tracker->startAutosaveTimer();
    }

    // Lets a minute pass on the tracker's clock and waits for the tick it brings.
    bool minutePassesWithWrite(size_t expectedWrites)
    {
        seconds += 60;
        return brisken_test::turnEventsUntil([&] { return writes.size() == expectedWrites; });
    }

    bool answer(size_t index, bool written)
    {
        QSignalSpy finished(tracker.get(), &BriskenSurveyChangeTracker::autosaveFinished);
        writes[index].set_value(written);
        return brisken_test::turnEventsUntil([&] { return finished.count() == 1; });
    }
};

TEST_F(TrackerFixture, ChangesWithinAMinuteMakeOneWriteAndALaterChangeAnother)
{
    EXPECT_TRUE(writes.empty());
    tracker->setIsSurveyHasChanges(true);
    tracker->setIsSurveyHasChanges(true);
    EXPECT_TRUE(tracker->isSurveyHasChanges());
    ASSERT_TRUE(minutePassesWithWrite(1));
    // While the write is under way, a tick adds none.
    tracker->setIsSurveyHasChanges(true);
    tracker->autosaveByTimer();
    EXPECT_EQ(writes.size(), 1u);
    ASSERT_TRUE(answer(0, true));
    // The change during the write is still to be written.
    ASSERT_TRUE(minutePassesWithWrite(2));
    ASSERT_TRUE(answer(1, true));
    tracker->autosaveByTimer();
    EXPECT_EQ(writes.size(), 2u);
    EXPECT_FALSE(tracker->needsAutosave());
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return edited.size() == 3; }));
    EXPECT_EQ(edited, (std::vector<bool>{true, true, true}));
}

TEST_F(TrackerFixture, ASaveWithinTheMinuteLeavesNothingToWrite)
{
    tracker->setIsSurveyHasChanges(true);
    tracker->setIsSurveyHasChanges(false);
    EXPECT_EQ(removals, 1);
    seconds += 600;
    tracker->autosaveByTimer();
    EXPECT_TRUE(writes.empty());
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return edited.size() == 2; }));
    EXPECT_EQ(edited, (std::vector<bool>{true, false}));
}

TEST_F(TrackerFixture, AFailedWriteIsTriedAgainAtTheNextTick)
{
    tracker->setIsSurveyHasChanges(true);
    ASSERT_TRUE(minutePassesWithWrite(1));
    ASSERT_TRUE(answer(0, false));
    EXPECT_TRUE(tracker->needsAutosave());
    ASSERT_TRUE(minutePassesWithWrite(2));
    ASSERT_TRUE(answer(1, true));
    EXPECT_FALSE(tracker->needsAutosave());

    // A failure answered after the changes were saved does not bring the write back.
    tracker->setIsSurveyHasChanges(true);
    ASSERT_TRUE(minutePassesWithWrite(3));
    tracker->setIsSurveyHasChanges(false);
    ASSERT_TRUE(answer(2, false));
    EXPECT_FALSE(tracker->needsAutosave());
}

TEST_F(TrackerFixture, TheSampleProjectIsNeverChangedAndNotifiesOncePerReset)
{
    sample = true;
    tracker->setIsSurveyHasChanges(true);
    tracker->setIsSurveyHasChanges(true);
    EXPECT_FALSE(tracker->isSurveyHasChanges());
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return notices.size() == 1; }));
    EXPECT_EQ(notices.front().messageText, "An important detail");
    EXPECT_EQ(edited, (std::vector<bool>{false, false}));
    EXPECT_EQ(removals, 2);
    seconds += 600;
    tracker->autosaveByTimer();
    EXPECT_TRUE(writes.empty());

    // After a reset, a change while the information popover is open waits for it to close.
    tracker->setIsSurveyHasChanges(false);
    tracker->setInfoPopoverShown(true);
    tracker->setIsSurveyHasChanges(true);
    tracker->setIsSurveyHasChanges(true);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return edited.size() == 5; }));
    EXPECT_EQ(notices.size(), 1u);
    tracker->setInfoPopoverShown(false);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return notices.size() == 2; }));
    tracker->setIsSurveyHasChanges(true);
    tracker->setInfoPopoverShown(true);
    tracker->setInfoPopoverShown(false);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return edited.size() == 6; }));
    EXPECT_EQ(notices.size(), 2u);

    // Binding another project resets the notice too.
    tracker->setProject(survey.project);
    tracker->setIsSurveyHasChanges(true);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return notices.size() == 3; }));
}

// Changes told to the tracker and undo steps of the project's histories, by a script of words:
//   s  saved                    n  a change no history records
//   e  a recorded path change   u r  undo / redo of the paths
//   w  a recorded wall change   v    undo of the walls
struct UndoBackCase {
    const char* what;
    const char* script;
    bool changed;
};

const UndoBackCase kUndoBackCases[] = {
    {"a change undone", "e u", false},
    {"... and redone", "e u r", true},
    {"two changes, one undone", "e e u", true},
    {"two changes, both undone", "e e u u", false},
    {"undone past the saved state", "e s u", true},
    {"back to a later save", "e s e u", false},
    {"a change no history holds stays", "n e u", true},
    {"... after a recorded one too", "e n u", true},
    {"... until the next save", "n s e u", false},
    {"another history still changed", "e w u", true},
    {"both histories back", "e w u v", false},
};

TEST_F(TrackerFixture, UndoingBackToTheSavedStateLeavesNoChanges)
{
    for (const UndoBackCase& c : kUndoBackCases) {
        SCOPED_TRACE(c.what);
        SurveyProject fresh = makeSurveyProject();
        tracker->setProject(fresh.project);
        tracker->setIsSurveyHasChanges(false);
        std::istringstream words(c.script);
        std::string word;
        while (words >> word) {
            if (word == "s") {
                tracker->setIsSurveyHasChanges(false);
            } else if (word == "n") {
                tracker->setIsSurveyHasChanges(true);
            } else if (word == "e") {
                fresh.snapshot->addUndoState();
                tracker->setIsSurveyHasChanges(true);
            } else if (word == "w") {
                fresh.zone->addUndoState();
                tracker->setIsSurveyHasChanges(true);
            } else if (word == "u" || word == "r" || word == "v") {
                if (word == "u")
                    fresh.snapshot->undo();
                else if (word == "r")
                    fresh.snapshot->redo();
                else
                    fresh.zone->undo();
                tracker->undoHistoryStepped();
            }
        }
        EXPECT_EQ(tracker->isSurveyHasChanges(), c.changed);
        ASSERT_FALSE(edited.empty());
        EXPECT_EQ(edited.back(), c.changed) << "the window's mark";
        EXPECT_EQ(tracker->needsAutosave(), c.changed);
    }
}

// The autosave file holds the changes but is not the project's file: the project stays changed,
// and coming back to the saved state removes the file.
TEST_F(TrackerFixture, AnAutosaveDoesNotMakeTheProjectUnchanged)
{
    tracker->setIsSurveyHasChanges(false);
    survey.snapshot->addUndoState();
    tracker->setIsSurveyHasChanges(true);
    ASSERT_TRUE(minutePassesWithWrite(1));
    ASSERT_TRUE(answer(0, true));
    EXPECT_TRUE(tracker->isSurveyHasChanges());
    const int removalsBefore = removals;
    survey.snapshot->undo();
    tracker->undoHistoryStepped();
    EXPECT_FALSE(tracker->isSurveyHasChanges());
    EXPECT_EQ(removals, removalsBefore + 1);
    survey.snapshot->redo();
    tracker->undoHistoryStepped();
    EXPECT_TRUE(tracker->isSurveyHasChanges());
    ASSERT_TRUE(minutePassesWithWrite(2));
}

TEST(ChangeTrackerStorage, ARemovalAfterAQueuedWriteLeavesNoFile)
{
    const QString path = BriskenSurveyProjectData::autosaveProjectPath();
    BriskenSurveyProjectData::removeAutosaveFile();
    SurveyProject survey = makeSurveyProject();
    BriskenSurveyChangeTracker tracker;
    tracker.setProject(survey.project);
    QSignalSpy finished(&tracker, &BriskenSurveyChangeTracker::autosaveFinished);

    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    BriskenSurveyProjectData::setAutosaveWriterHookForTesting([opened] { opened.wait(); });
    tracker.setIsSurveyHasChanges(true);
    tracker.startAutosaveTimer(); // the first tick runs at once and queues the write
    tracker.setIsSurveyHasChanges(false);
    gate.set_value();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return finished.count() == 1; }));
    BriskenSurveyProjectData::setAutosaveWriterHookForTesting({});
    EXPECT_TRUE(finished.front().front().toBool());
    // The removal was queued behind the write; once it has run, no file is left.
    EXPECT_TRUE(BriskenSurveyProjectData::removeAutosaveFileInBackground().get());
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
