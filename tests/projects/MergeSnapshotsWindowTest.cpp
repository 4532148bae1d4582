/*
 * Drives the merge sheet through its check boxes, name field and buttons, and reads back the
 * selected snapshots, the button states and the dialog result. Each test fills a zone with
 * snapshots through addSnapshot, hands them to the sheet with open() and clicks rows with tick().
 * The sheet asks its delegate about the typed name, and a small checker with a fixed answer plays
 * that part.
 */
#include "ProjectsTestSupport.h"
#include "../model/SnapshotTestFixtures.h"
#include "projects/ORMergeSnapshotsWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Answers the name check by a fixed table and counts the questions.
class NameChecker : public ORBriskenMergeSnapshotsWindowDelagate {
public:
    // Only "Morning" counts as taken and becomes "Morning (2)". That name is returned unchanged
    // when asked about in turn, so a second attempt with it succeeds.
    QString mergeSnapshotsWindowValidNameForName(const QString& typed) override
    {
        asked.append(typed);
        return typed == QLatin1String("Morning") ? QStringLiteral("Morning (2)") : typed;
    }
    QStringList asked;
};

// Builds a snapshot in the zone with `paths` walks of `points` points each. Zero points gives an
// unmeasured snapshot, and two or more paths one that the sheet treats as merged.
BriskenSurveyZoneSnapshotPtr addSnapshot(const BriskenSurveyZonePtr& zone, const QString& name, int points, int paths = 1)
{
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(name);
    zone->addSnapshot(snapshot);
    for (int path = 0; path < paths; ++path) {
        BriskenScanPath walk;
        // Points zigzag, so they cover an area and not just a line, and each further walk lies 5
        // lower. The second walk starts (1, 7), (2.5, 8.5), (4, 7), while the signal falls by 1
        // per point from -55.
        for (int i = 0; i < points; ++i)
            walk.push_back(snapshot_test::makePoint(1.0 + i * 1.5, 2.0 + path * 5 + (i % 2) * 1.5,
                                                    {{snapshot_test::bssidNumber(0), QStringLiteral("Office"), -55.0 - i}}));
        // The first walk goes point by point into path 0; later ones are appended as whole paths.
        if (path == 0) {
            for (const auto& point : walk)
                snapshot->addScanPointToPathWithNum(point, 0);
        } else {
            snapshot->addPath(walk);
        }
    }
    return snapshot;
}

class MergeSnapshotsSheet : public projects_test::ProjectsFixture {
protected:
    void SetUp() override
    {
        ProjectsFixture::SetUp();
        zone = BriskenSurveyZone::create();
        zone->setName(QStringLiteral("Hall"));
        QImage map(800, 600, QImage::Format_RGB32);
        map.fill(Qt::white);
        zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
        zone->setScale(0.2);
        zone->setScanDiameterCm(150);
        sheet = std::make_unique<ORMergeSnapshotsWindow>();
        // The sheet gets the checker's address. Members are destroyed in reverse order of
        // declaration, so the sheet, declared last, goes before the checker.
        sheet->setMergeWindowDelegate(&checker);
    }
    QCheckBox* box(int row) const { return qobject_cast<QCheckBox*>(sheet->tableViewSnaphots->cellWidget(row, 0)); }
    void open(const QList<BriskenSurveyZoneSnapshotPtr>& snapshots)
    {
        sheet->setSnapshots(snapshots);
        sheet->textFieldSnaphotName->setText(QStringLiteral("#4 merged"));
        // Called after the snapshots and the name are set and before the sheet is shown, so the
        // rows and the buttons reflect both.
        sheet->updateData();
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get(), brisken_test::eventCeilingMs()));
    }
    // Clicks near the left edge, where the check mark is. A check box stretched across its cell
    // may not react to a click at its centre.
    void tick(int row) { QTest::mouseClick(box(row), Qt::LeftButton, {}, QPoint(8, box(row)->height() / 2)); }

    BriskenSurveyZonePtr zone;
    NameChecker checker;
    std::unique_ptr<ORMergeSnapshotsWindow> sheet;
};

} // namespace

TEST_F(MergeSnapshotsSheet, MergeNeedsTwoTicksAndSaysHowMany)
{
    const auto a = addSnapshot(zone, QStringLiteral("Morning"), 5);
    const auto b = addSnapshot(zone, QStringLiteral("Noon"), 5);
    const auto c = addSnapshot(zone, QStringLiteral("Evening"), 5);
    open({a, b, c});
    struct Step {
        int row;
        int ticked;
    };
    // The boxes toggle: rows 0, 2 and 1 are ticked, then 0 and 2 are cleared again, so the count
    // runs 1, 2, 3, 2, 1 and crosses the limit of two both ways.
    for (const Step& step : {Step {0, 1}, Step {2, 2}, Step {1, 3}, Step {0, 2}, Step {2, 1}}) {
        tick(step.row);
        EXPECT_EQ(sheet->selectedSnapshots().size(), step.ticked);
        EXPECT_EQ(sheet->buttonMerge->isEnabled(), step.ticked >= 2) << step.row;
        EXPECT_EQ(sheet->buttonMerge->text(), QStringLiteral("Merge %1 snapshots").arg(step.ticked));
        // The tooltip gives the reason while Merge is disabled and is empty once it can be
        // pressed.
        EXPECT_EQ(sheet->buttonMerge->toolTip().isEmpty(), step.ticked >= 2);
    }
    // Row 1 was still ticked from before, so this tick comes second although its row is first.
    tick(0);
    // The ticked ones come back in the zone's order, whatever order they were ticked in.
    EXPECT_EQ(sheet->selectedSnapshots(), QList<BriskenSurveyZoneSnapshotPtr>({a, b}));
    QTest::mouseClick(sheet->buttonMerge, Qt::LeftButton);
    EXPECT_EQ(sheet->result(), 1);
}

TEST_F(MergeSnapshotsSheet, MergedAndUnmeasuredSnapshotsCannotBeTickedAndSayWhy)
{
    const auto measured = addSnapshot(zone, QStringLiteral("Morning"), 5);
    const auto empty = addSnapshot(zone, QStringLiteral("Empty"), 0);
    const auto merged = addSnapshot(zone, QStringLiteral("Both"), 5, 2);
    // Two walks too short for a heat map.
    const auto mergedEmpty = addSnapshot(zone, QStringLiteral("Both short"), 2, 2);
    // The last snapshot is both merged and short of points; the merged reason has to win, as the
    // loop below checks.
    open({measured, empty, merged, mergedEmpty});
    EXPECT_TRUE(box(0)->isEnabled());
    EXPECT_TRUE(box(0)->toolTip().isEmpty());
    EXPECT_FALSE(box(1)->isEnabled());
    EXPECT_TRUE(box(1)->toolTip().contains(QStringLiteral("enough datapoints")));
    for (int row : {2, 3}) {
        EXPECT_FALSE(box(row)->isEnabled()) << row;
        EXPECT_TRUE(box(row)->toolTip().contains(QStringLiteral("itself a merged snapshot"))) << row;
    }
    // The box is disabled, so the click must leave the selection empty.
    tick(1);
    EXPECT_TRUE(sheet->selectedSnapshots().isEmpty());
    // One snapshot that can be merged is not enough.
    tick(0);
    EXPECT_FALSE(sheet->buttonMerge->isEnabled());
    EXPECT_TRUE(sheet->buttonMerge->toolTip().contains(QStringLiteral("at least 2")));
}

TEST_F(MergeSnapshotsSheet, AReplacedNameIsShownBeforeTheSheetEnds)
{
    open({addSnapshot(zone, QStringLiteral("Morning"), 5), addSnapshot(zone, QStringLiteral("Noon"), 5)});
    tick(0);
    tick(1);
    // The text is typed like a person would, and Return makes the sheet ask its checker before
    // Merge is pressed.
    sheet->textFieldSnaphotName->setFocus();
    sheet->textFieldSnaphotName->selectAll();
    QTest::keyClicks(sheet->textFieldSnaphotName, QStringLiteral("Morning"));
    QTest::keyClick(sheet->textFieldSnaphotName, Qt::Key_Return);
    ASSERT_FALSE(checker.asked.isEmpty());
    EXPECT_EQ(checker.asked.last(), QStringLiteral("Morning"));
    EXPECT_EQ(sheet->textFieldSnaphotName->text(), QStringLiteral("Morning (2)"));
    // The first Merge only shows the replaced name; the next one ends the sheet.
    QTest::mouseClick(sheet->buttonMerge, Qt::LeftButton);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), 0);
    QTest::mouseClick(sheet->buttonMerge, Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), 1);
    EXPECT_EQ(sheet->textFieldSnaphotName->text(), QStringLiteral("Morning (2)"));
}

TEST_F(MergeSnapshotsSheet, CancelEndsWithNothing)
{
    open({addSnapshot(zone, QStringLiteral("Morning"), 5), addSnapshot(zone, QStringLiteral("Noon"), 5)});
    // Two ticks make a merge possible, so the result 0 comes from Cancel and not from a missing
    // selection.
    tick(0);
    tick(1);
    QTest::mouseClick(sheet->buttonCancel, Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), 0);
}
