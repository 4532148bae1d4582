/*
 * Checks the spacing rule that decides whether a path takes another point, and the undo history
 * kept for scan paths. The caller hands the current paths to addState() before changing them;
 * undo() takes the current paths as well, so that a later redo() can return to them. Stored states
 * must be independent of the points the caller goes on editing. Most tests tell states apart by
 * the x coordinates of their points, written by pathsWithXs() and read back by xsOf().
 */
#include "BriskenSnapshotPaths.h"
#include "BriskenSnapshotUndo.h"
#include "SnapshotTestFixtures.h"

#include <gtest/gtest.h>

using namespace snapshot_test;

namespace {

struct ProximityCase {
    const char* name;
    double distance;
    bool accepted;
};

TEST(SnapshotPathsTest, ProximityRefusesOnlyPointsCloserThanTheSpacing)
{
    const BriskenScanPath path {makePoint(5, 5, {}), makePoint(8, 5, {})};
    // The spacing is 0.01 with a slack of 0.0001, so the limit lies near 0.0099: 0.00989 is
    // refused and 0.00995 is taken.
    const ProximityCase cases[] = {
        {"same place", 0.0, false},
        {"within the point tolerance", 5e-8, false},
        {"0.0098 m", 0.0098, false},
        {"0.00989 m", 0.00989, false},
        {"0.00995 m, within 0.0001 of the spacing", 0.00995, true},
        {"exactly 0.01 m", 0.01, true},
        {"well apart", 0.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Along a diagonal, so both coordinates take part in the distance, and along each axis,
        // where one coordinate alone makes it.
        const double d = c.distance / std::sqrt(2.0);
        EXPECT_EQ(BriskenSnapshotPaths::pathAcceptsPoint(path, WSPoint(5 + d, 5 + d)), c.accepted);
        EXPECT_EQ(BriskenSnapshotPaths::pathAcceptsPoint(path, WSPoint(5 - c.distance, 5)), c.accepted);
        // Measured from the second point of the path, so a check against the first one alone would
        // fail here.
        EXPECT_EQ(BriskenSnapshotPaths::pathAcceptsPoint(path, WSPoint(8, 5 + c.distance)), c.accepted);
    }
    // The rule is per path: an empty (other) path takes the very same place.
    EXPECT_TRUE(BriskenSnapshotPaths::pathAcceptsPoint({}, WSPoint(5, 5)));
}

BriskenScanPaths pathsWithXs(std::initializer_list<double> xs)
{
    BriskenScanPath path;
    for (double x : xs)
        path.push_back(makePoint(x, 0, {}));
    return {path};
}

// Joins the points of all paths into one list; where one path ends and the next begins is lost.
std::vector<double> xsOf(const BriskenScanPaths& paths)
{
    std::vector<double> xs;
    for (const auto& p : paths)
        for (const auto& point : p)
            xs.push_back(point->x());
    return xs;
}

TEST(SnapshotPathsTest, UndoKeepsAtMost1001StatesAndStepsBackThroughAll)
{
    BriskenSnapshotUndo undo;
    BriskenScanPaths current;
    // State i is stored before change i, so it holds the point of change i - 1, and state 0 is
    // empty. Of 1005 states the last 1001 remain, numbers 4 to 1004, and state 4 holds x = 3.
    for (int i = 0; i < 1005; ++i) {
        undo.addState(current);
        current = pathsWithXs({double(i)});
    }
    EXPECT_EQ(undo.statesCount(), 1001u);
    int steps = 0;
    // The first undo also has to keep the current paths for redo. That must not push out an old
    // state, or fewer than 1001 steps would be possible.
    while (auto restored = undo.undo(current)) {
        current = *restored;
        ++steps;
    }
    EXPECT_EQ(steps, 1001);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.undo(current).has_value());
    // The oldest four states fell out: the earliest reachable one holds the point of change 3.
    EXPECT_EQ(xsOf(current), std::vector<double>({3.0}));
}

TEST(SnapshotPathsTest, UndoAtTheTipKeepsTheCurrentPathsForRedo)
{
    BriskenSnapshotUndo undo;
    BriskenScanPaths current = pathsWithXs({1});
    undo.addState(current);
    current = pathsWithXs({1, 2});
    EXPECT_TRUE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());

    current = *undo.undo(current);
    EXPECT_EQ(xsOf(current), std::vector<double>({1}));
    // One state was added; the second is the current {1, 2}, stored by the undo itself.
    EXPECT_EQ(undo.statesCount(), 2u);
    ASSERT_TRUE(undo.canRedo());
    current = *undo.redo();
    EXPECT_EQ(xsOf(current), std::vector<double>({1, 2}));
    EXPECT_FALSE(undo.canRedo());
}

TEST(SnapshotPathsTest, EditAfterUndoDropsTheRedoTailAndNeverRewritesHistory)
{
    BriskenSnapshotUndo undo;
    BriskenScanPaths current = pathsWithXs({1});
    undo.addState(current);
    current = pathsWithXs({1, 2});
    undo.addState(current);
    current = pathsWithXs({1, 2, 3});

    current = *undo.undo(current); // {1, 2}
    // Moving a restored point in place (without a state) must not reach the stored state.
    current[0][0]->setX(42);
    // Going forward and back again fetches {1, 2} from the history anew; a stored state that
    // shared its points with the caller would now show 42.
    current = *undo.redo();
    current = *undo.undo(current);
    EXPECT_EQ(xsOf(current), std::vector<double>({1, 2}));

    // A recorded edit drops the redo tail.
    EXPECT_TRUE(undo.canRedo());
    // Recorded while standing on the stored {1, 2}. This drops {1, 2, 3} and must not store {1, 2}
    // twice, or the two undos below would not reach {1}.
    undo.addState(current);
    current[0].push_back(makePoint(9, 0, {}));
    EXPECT_FALSE(undo.canRedo());
    current = *undo.undo(current);
    EXPECT_EQ(xsOf(current), std::vector<double>({1, 2}));
    current = *undo.undo(current);
    EXPECT_EQ(xsOf(current), std::vector<double>({1}));
    EXPECT_FALSE(undo.canUndo());
    current = *undo.redo();
    current = *undo.redo();
    EXPECT_EQ(xsOf(current), std::vector<double>({1, 2, 9}));
}

TEST(SnapshotPathsTest, StatesShareValuesButNotPoints)
{
    auto point = makePoint(1, 1, {{bssidNumber(1), "a", -50}});
    BriskenScanPaths paths {{point}};
    const BriskenScanPaths copy = BriskenCopyScanPaths(paths);
    ASSERT_EQ(copy[0].size(), 1u);
    EXPECT_NE(copy[0][0], point);
    // Value pointers are shared, so copying a state stays cheap, but a value changed in place
    // would show in all the copies.
    EXPECT_EQ(copy[0][0]->value(), point->value());
    point->setX(7);
    EXPECT_DOUBLE_EQ(copy[0][0]->x(), 1);
}

} // namespace
