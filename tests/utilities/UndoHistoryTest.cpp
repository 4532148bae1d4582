/*
 * Drives BriskenUndoHistory<int> with short word scripts and compares the state left behind with
 * tables of expected results. UndoScriptRun holds the history together with the int that stands
 * for the shown state, since undo and redo only hand back a state and the caller has to adopt it.
 * Each table row builds a fresh run with its own limit, plays its script and then reads the
 * history's position, count and clean flag. Two separate tests check how often the shown state is
 * asked for and that trimming or dropping steps leaves the push count alone.
 */
#include "BriskenUndoHistory.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// A history of ints driven by a script of words, the shown state starting at 0:
//   pN  push the shown state, then show N (a recorded change)
//   sN  show N without recording it
//   u r undo / redo trusting the recorded state;  U R  undoFrom / redoFrom the shown state
//   dU dR  drop the next undo / redo step
//   m  mark the shown state saved;  x  clear the history
struct UndoScriptRun {
    BriskenUndoHistory<int> history;
    int shown = 0;
    // Counts how often undo() called back for the shown state, which is how a test tells an undo
    // at the tip from one between recorded states.
    int currentAsked = 0;

    explicit UndoScriptRun(std::size_t limit)
        : history(limit)
    {
    }

    // Adopts the state that an undo or redo returned. A null pointer means there was no step to
    // take, so the shown state stays, as in "p1 p2 u u u", where the third undo leaves 0.
    void show(const int* state)
    {
        if (state)
            shown = *state;
    }

    void run(const std::string& script)
    {
        std::istringstream words(script);
        std::string word;
        while (words >> word) {
            if (word[0] == 'p') {
                // The push comes before the change because it records the state being left: "p1
                // p2" records 0 and 1, while 2 exists only as the shown state until an undo stores
                // it.
                history.push(shown);
                shown = std::stoi(word.substr(1));
            } else if (word[0] == 's') {
                shown = std::stoi(word.substr(1));
            } else if (word == "u") {
                show(history.undo([this] {
                    ++currentAsked;
                    return shown;
                }));
            } else if (word == "r") {
                show(history.redo());
            } else if (word == "U") {
                show(history.undoFrom(shown));
            } else if (word == "R") {
                show(history.redoFrom(shown));
            } else if (word == "dU") {
                history.dropNextUndo();
            } else if (word == "dR") {
                history.dropNextRedo();
            } else if (word == "m") {
                history.markClean();
            } else if (word == "x") {
                history.clear();
            } else {
                ADD_FAILURE() << "unknown word " << word;
            }
        }
    }
};

// The position is the index of the shown state among the recorded ones, and equals the count while
// the shown state is not recorded yet. After "p1 p2 u u r r" it is 2 with a count of 3, so the
// last recorded state is shown and there is no redo.
struct UndoCase {
    const char* what;
    std::size_t limit;
    const char* script;
    int shown;
    bool canUndo;
    bool canRedo;
    std::size_t count;
    std::size_t position;
};

// With a limit of 3, "p1 p2 p3 p4 p5" keeps 2, 3 and 4. The first undo also stores the shown 5, so
// the count becomes 4, one above the limit, and the fourth undo stops at 2. In "p1 U s7 R U",
// redoFrom puts the drifted 7 in place of the recorded 0, so the last undo shows 7; the trusting
// variant returns to 0.
const UndoCase kUndoCases[] = {
    {"nothing recorded", 10, "", 0, false, false, 0, 0},
    {"nothing to undo is a no-op", 10, "u r U R dU dR", 0, false, false, 0, 0},
    {"two changes", 10, "p1 p2", 2, true, false, 2, 2},
    {"undo at the tip keeps the shown state", 10, "p1 p2 u", 1, true, true, 3, 1},
    {"undo to the start", 10, "p1 p2 u u", 0, false, true, 3, 0},
    {"undo past the start", 10, "p1 p2 u u u", 0, false, true, 3, 0},
    {"redo back to the tip", 10, "p1 p2 u u r r", 2, true, false, 3, 2},
    {"redo past the tip", 10, "p1 p2 u r r", 2, true, false, 3, 2},
    {"a change drops the redo steps", 10, "p1 p2 u p3", 3, true, false, 2, 2},
    {"the limit drops the oldest", 3, "p1 p2 p3 p4 p5", 5, true, false, 3, 3},
    {"undo stops at the limit", 3, "p1 p2 p3 p4 p5 u u u u", 2, false, true, 4, 0},
    {"a limit of one", 1, "p1 p2 u u", 1, false, true, 2, 0},
    {"trusted redo ignores a drift", 10, "p1 u s7 r u", 0, false, true, 2, 0},
    {"undoFrom/redoFrom record a drift", 10, "p1 U s7 R U", 7, false, true, 2, 0},
    {"undoFrom at the tip", 10, "p1 p2 U", 1, true, true, 3, 1},
    {"dropping the next undo", 10, "p1 p2 dU U", 0, false, true, 2, 0},
    {"dropping the next redo", 10, "p1 p2 U U dR R", 2, true, false, 2, 1},
    {"a change after undoFrom", 10, "p1 p2 U U p5", 5, true, false, 1, 1},
};

TEST(UndoHistory, ScriptTable)
{
    for (const UndoCase& c : kUndoCases) {
        SCOPED_TRACE(c.what);
        UndoScriptRun run(c.limit);
        run.run(c.script);
        EXPECT_EQ(run.shown, c.shown);
        EXPECT_EQ(run.history.canUndo(), c.canUndo);
        EXPECT_EQ(run.history.canRedo(), c.canRedo);
        EXPECT_EQ(run.history.count(), c.count);
        EXPECT_EQ(run.history.position(), c.position);
    }
}

// The first undo stores the shown 2 beside the recorded 0 and 1. The script later redoes up to 2
// and undoes again, but by then 2 is recorded, so the callback has run just once.
TEST(UndoHistory, TrustedUndoAsksForTheShownStateOnlyAtTheTip)
{
    UndoScriptRun run(10);
    run.run("p1 p2 u u r u r r u");
    EXPECT_EQ(run.currentAsked, 1);
    EXPECT_EQ(run.shown, 1);
}

TEST(UndoHistory, ClearAndSetPosition)
{
    UndoScriptRun run(10);
    run.run("p1 p2 p3 u u u");
    run.history.setPosition(2);
    EXPECT_EQ(run.history.at(2), 2);
    EXPECT_TRUE(run.history.canRedo());
    run.history.setPosition(99);
    EXPECT_EQ(run.history.position(), run.history.count()) << "clamped to the tip";
    run.history.clear();
    EXPECT_FALSE(run.history.canUndo());
    EXPECT_EQ(run.history.count(), 0u);
    EXPECT_EQ(run.history.position(), 0u);
}

struct CleanCase {
    const char* what;
    std::size_t limit;
    const char* script;
    int shown;
    bool clean;
};

// The saved mark follows its state, not a fixed index. With a limit of 3, "p1 m p2 p3 p4" trims 0
// and the mark moves down with state 1, so three undos end clean. In "p1 m u p3 u r" the new
// change discards the saved state, and showing 3 at the same index must not count as clean.
const CleanCase kCleanCases[] = {
    {"a new history shows the state it was made with", 10, "", 0, true},
    {"a change leaves the saved state", 10, "p1", 1, false},
    {"undo back to the saved state", 10, "p1 p2 u u", 0, true},
    {"redo from the saved state", 10, "p1 u r", 1, false},
    {"saved at the tip, undone and redone", 10, "p1 m p2 u", 1, true},
    {"undo past the saved state", 10, "p1 m p2 u u", 0, false},
    {"saved below the tip, redo comes back", 10, "p1 p2 u m u r", 1, true},
    {"saved below the tip, redo past it", 10, "p1 p2 u m r", 2, false},
    {"a change at the saved state keeps it one undo away", 10, "p1 p2 u m p3 u", 1, true},
    {"a change after undoing past the saved state drops it", 10, "p1 m u p3 u", 0, false},
    {"... and redo does not bring it back", 10, "p1 m u p3 u r", 3, false},
    {"the oldest states trimmed with the saved one", 3, "m p1 p2 p3 p4 u u u", 1, false},
    {"the oldest states trimmed below the saved one", 3, "p1 m p2 p3 p4 u u u", 1, true},
    {"dropping the saved undo step", 10, "p1 m p2 dU u", 0, false},
    {"dropping an undo step above the saved one", 10, "m p1 p2 dU u", 0, true},
    {"dropping a redo step below the saved one", 10, "p1 p2 m u u dR r", 2, true},
    {"dropping the saved redo step", 10, "p1 m u dR", 0, false},
    {"undoFrom/redoFrom keep the saved position", 10, "p1 p2 U m U R", 1, true},
    {"clear while the saved state is shown", 10, "p1 u x", 0, true},
    {"clear while a change is shown", 10, "p1 x p2 u", 1, false},
};

TEST(UndoHistory, CleanPositionTable)
{
    for (const CleanCase& c : kCleanCases) {
        SCOPED_TRACE(c.what);
        UndoScriptRun run(c.limit);
        run.run(c.script);
        EXPECT_EQ(run.shown, c.shown);
        EXPECT_EQ(run.history.isClean(), c.clean);
    }
}

TEST(UndoHistory, OnlyPushesAreCounted)
{
    UndoScriptRun run(2);
    run.run("p1 p2 p3 u r U R dU dR m x");
    EXPECT_EQ(run.history.pushCount(), 3u) << "trimmed, stepped, dropped or cleared: still three changes recorded";
}

} // namespace
