/*
 * These tests check the names offered for a merged snapshot, the merge itself, and which
 * visualization kinds are offered for a snapshot. Each test builds its own zone and fills it
 * through `addWalk`, so the number of snapshots added so far decides the default names expected.
 * The merge functions take the date as an argument and the tests pass one fixed value, which keeps
 * the results independent of the clock. The last test covers the kind list, for empty, measured
 * and planned snapshots.
 */
#include "BriskenNames.h"
#include "BriskenVisualization.h"
#include "NavigationTestSupport.h"
#include "workspace/BriskenSnapshotMerge.h"
#include "workspace/BriskenVisualizationList.h"

#include "BriskenPredictiveSnapshot.h"

#include <gtest/gtest.h>

using navigation_test::addWalk;
using navigation_test::mappedZone;

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30));

// The number and date part comes from the shared naming function, but the suffix is spelled out
// here, so a change to its wording fails these tests.
QString merged(quint64 number)
{
    return nameForSurveyWithNumberAndDate(number, kNow) + QStringLiteral(" (merged)");
}

} // namespace

TEST(WorkspaceSnapshotMerge, TheDefaultNameCountsOnPastTakenNames)
{
    auto zone = mappedZone(QStringLiteral("Hall"));
    EXPECT_EQ(BriskenSnapshotMerge::defaultMergeSnapshotName(zone, kNow), merged(1));
    addWalk(zone, QStringLiteral("Morning"));
    addWalk(zone, QStringLiteral("Evening"));
    // The number starts at the snapshot count plus one: 1 for the empty zone, 3 after two walks.
    EXPECT_EQ(BriskenSnapshotMerge::defaultMergeSnapshotName(zone, kNow), merged(3));
    // A snapshot already holding the proposal pushes the number on.
    addWalk(zone, merged(4));
    addWalk(zone, merged(5), 3);
    // Four snapshots make 5 the first candidate; that name is taken, so the result is 6.
    EXPECT_EQ(BriskenSnapshotMerge::defaultMergeSnapshotName(zone, kNow), merged(6));
}

TEST(WorkspaceSnapshotMerge, TypedNamesAreTrimmedAndTakenOnesNeedTheUsersYes)
{
    auto zone = mappedZone(QStringLiteral("Hall"));
    addWalk(zone, QStringLiteral("Morning"));
    addWalk(zone, QStringLiteral("Evening"));
    struct Case {
        const char* typed;
        bool accept;
        QString expected;
        bool asked;
    };
    // Two walks exist, so the default is `merged(3)`. "morning" collides with "Morning" because
    // case is ignored; a yes gives "morning (2)", a no falls back to the default. Blank input
    // takes the default without a question.
    const Case cases[] = {
        {"  Combined  ", false, QStringLiteral("Combined"), false},
        {"morning", true, QStringLiteral("morning (2)"), true},
        {"MORNING ", false, merged(3), true},
        {"   ", true, merged(3), false},
        {"", true, merged(3), false},
    };
    for (const Case& c : cases) {
        bool asked = false;
        const QString name = BriskenSnapshotMerge::validNameForName(
            zone, QString::fromLatin1(c.typed),
            [&](const QString& proposal) {
                // The check on the proposal runs only if the callback is called, so this flag is
                // what catches a question that was missing or not wanted.
                asked = true;
                EXPECT_EQ(proposal, QStringLiteral("%1 (2)").arg(QString::fromLatin1(c.typed).trimmed()));
                return c.accept;
            },
            kNow);
        EXPECT_EQ(name, c.expected) << c.typed;
        EXPECT_EQ(asked, c.asked) << c.typed;
    }
}

TEST(WorkspaceSnapshotMerge, MergingKeepsEveryPathOfEverySnapshot)
{
    auto zone = mappedZone(QStringLiteral("Hall"));
    const QString a = snapshot_test::bssidNumber(0);
    const QString b = snapshot_test::bssidNumber(1);
    const QString c = snapshot_test::bssidNumber(2);
    auto first = addWalk(zone, QStringLiteral("First"), 4, 2.0, {a, b});
    // The scratch walk only supplies a second path. It stays in the zone but is not passed to the
    // merge.
    first->addPath(*addWalk(zone, QStringLiteral("scratch 1"), 3, 6.0)->dataPointsForPathWithNum(0));
    auto second = addWalk(zone, QStringLiteral("Second"), 5, 10.0, {b, c});
    second->addPath(*addWalk(zone, QStringLiteral("scratch 2"), 6, 14.0)->dataPointsForPathWithNum(0));
    ASSERT_EQ(first->pathsCount(), 2u);
    ASSERT_EQ(second->pathsCount(), 2u);

    const auto result = BriskenSnapshotMerge::mergedSnapshot({first, second}, QStringLiteral("Both"), kNow);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->name(), QStringLiteral("Both"));
    EXPECT_EQ(result->date(), kNow);
    ASSERT_EQ(result->pathsCount(), 4u);
    // Paths follow source order, then path order within each source: 4 and 3 points from the
    // first, 5 and 6 from the second.
    const std::vector<size_t> expectedCounts {4, 3, 5, 6};
    for (quint64 path = 0; path < 4; ++path)
        EXPECT_EQ(result->dataPointsForPathWithNum(path)->size(), expectedCounts[path]) << path;
    // Network `b` is selected in both sources but must appear once. List equality also fixes the
    // order, that of first appearance.
    EXPECT_EQ(result->selectedNetworksBSSIDs().value_or(QStringList()), QStringList({a, b, c}));
    // The sources are untouched.
    EXPECT_EQ(first->pathsCount(), 2u);
    EXPECT_EQ(first->name(), QStringLiteral("First"));
    EXPECT_EQ(BriskenSnapshotMerge::mergedSnapshot({}, QStringLiteral("None"), kNow), nullptr);
}

TEST(WorkspaceVisualizationList, KindsFollowTheSnapshot)
{
    auto zone = mappedZone(QStringLiteral("Hall"));
    const QList<int> kinds = BriskenVisualizationList::defaultKinds();

    // A survey snapshot without measurements: every kind disabled with the reason, nothing chosen.
    auto empty = BriskenSurveyZoneSnapshot::create();
    zone->addSnapshot(empty);
    auto state = BriskenVisualizationList::stateForSnapshot(empty, kinds, ORVisualizationTypeSNR);
    ASSERT_EQ(state.items.size(), kinds.size());
    for (const auto& item : state.items) {
        EXPECT_FALSE(item.enabled) << item.kind;
        EXPECT_FALSE(item.hidden) << item.kind;
        EXPECT_FALSE(item.toolTip.isEmpty()) << item.kind;
    }
    EXPECT_FALSE(state.kindToSelect.has_value());
    EXPECT_FALSE(state.activeScanningHeaderHidden);

    // Measured signals without speed tests: a speed kind gives way to the smallest kind with data.
    auto measured = addWalk(zone, QStringLiteral("Walk"));
    state = BriskenVisualizationList::stateForSnapshot(measured, kinds, ORVisualizationTypeDownloadSpeed);
    // Indexing by kind works only while each kind's position in `defaultKinds()` equals its value.
    EXPECT_TRUE(state.items[ORVisualizationTypeSignalLevel].enabled);
    EXPECT_FALSE(state.items[ORVisualizationTypeDownloadSpeed].enabled);
    EXPECT_EQ(state.kindToSelect, std::optional<int>(ORVisualizationTypeSignalLevel));
    state = BriskenVisualizationList::stateForSnapshot(measured, kinds, ORVisualizationTypeSignalLevel);
    // An empty `kindToSelect` means the current kind can stay.
    EXPECT_FALSE(state.kindToSelect.has_value());

    // Planning: only the kinds planning computes, all enabled, and no active-scanning group.
    auto plan = BriskenPredictiveSnapshot::create();
    state = BriskenVisualizationList::stateForSnapshot(plan, kinds, ORVisualizationTypeUploadSpeed);
    EXPECT_TRUE(state.activeScanningHeaderHidden);
    for (const auto& item : state.items) {
        EXPECT_TRUE(item.enabled) << item.kind;
        // In a plan, unavailable kinds are hidden yet still enabled, so `enabled` alone does not
        // tell whether a kind is offered.
        EXPECT_EQ(item.hidden, !visualizationEnabledInPredictive(quint64(item.kind))) << item.kind;
    }
    // Upload speed is enabled but hidden here, so the selection must still move, to kind 0.
    EXPECT_EQ(state.kindToSelect, std::optional<int>(0));
    EXPECT_FALSE(BriskenVisualizationList::stateForSnapshot(plan, kinds, ORVisualizationTypeSIR).kindToSelect.has_value());
}
