/*
 * Drives the project sidebar as a user would, with mouse clicks and key presses on a shown widget,
 * and watches the signals it emits. A click on an outline row goes through the selection rules and
 * ends as a zone or slab signal, while the buttons and the stepper live in row widgets fetched by
 * model index. Row numbers follow the outline's triples: Tower takes root rows 0 to 2 and the free
 * zones rows 3 to 5.
 */
#include "SidebarsTestSupport.h"

#include "../common/TestWait.h"
#include "controls/ORArrowsButtonsView.h"
#include "controls/ORSidebarWidgets.h"
#include "workspace/BriskenProjectSidebar.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace sidebars_test;
using Kind = BriskenProjectOutlineModel::RowKind;

namespace {

struct Fixture {
    std::shared_ptr<BriskenPredictiveProjectData> project = BriskenPredictiveProjectData::create();
    BriskenSurveyBuildingPtr tower;
    BriskenProjectSidebar sidebar;

    // The project is filled before it is handed over, and the sidebar is shown and its events
    // processed last, so that rows have real rectangles by the time a test clicks them.
    Fixture()
    {
        addFreeZones(project, { "Free" });
        tower = addBuilding(project, "Tower", { "L0", "L1" });
        sidebar.resize(280, 600);
        sidebar.setProject(project);
        sidebar.show();
        QApplication::processEvents();
    }
    QModelIndex towerRow() { return sidebar.model().index(1, 0); }
    void click(const QModelIndex& index)
    {
        // visualRect is in viewport coordinates, hence the viewport as target. A row under a
        // folded parent has no valid rectangle, so the row must be unfolded and in view.
        QTest::mouseClick(sidebar.outline()->viewport(), Qt::LeftButton, {}, sidebar.outline()->visualRect(index).center());
    }
};

}

TEST(ProjectSidebar, ClicksSelectZonesByTheRules)
{
    Fixture f;
    QSignalSpy zones(&f.sidebar, &BriskenProjectSidebar::zoneSelected);
    QSignalSpy slabs(&f.sidebar, &BriskenProjectSidebar::slabSelected);
    f.click(f.towerRow());
    ASSERT_EQ(zones.count(), 1);
    EXPECT_EQ(zones.last().first().toString(), QStringLiteral("L1"));
    const QModelIndex topLevel = f.sidebar.model().index(1, 0, f.towerRow());
    // The selection lands on the top level's zone row, not on the building row that was clicked.
    EXPECT_EQ(f.sidebar.outline()->selectionModel()->selectedRows(), QModelIndexList { f.sidebar.model().index(0, 0, topLevel) });

    // The level header's title passes the click to the outline: the level's zone is chosen.
    const QModelIndex bottomLevel = f.sidebar.model().index(3, 0, f.towerRow());
    f.click(bottomLevel);
    ASSERT_EQ(zones.count(), 2);
    EXPECT_EQ(zones.last().first().toString(), QStringLiteral("L0"));

    f.click(f.sidebar.model().index(1, 0, bottomLevel));
    EXPECT_EQ(slabs.count(), 1);
    f.click(f.sidebar.model().index(1, 0, f.sidebar.model().index(4, 0)));
    EXPECT_EQ(zones.last().first().toString(), QStringLiteral("Free"));
}

TEST(ProjectSidebar, RowButtonsAskForTheirCommands)
{
    Fixture f;
    QSignalSpy addLevel(&f.sidebar, &BriskenProjectSidebar::addLevelRequested);
    QSignalSpy align(&f.sidebar, &BriskenProjectSidebar::alignLevelRequested);
    const QModelIndex bottom = f.sidebar.model().index(2, 0);
    // Holds without any expand call, so Tower is already unfolded after the fixture's setup.
    ASSERT_EQ(f.sidebar.model().kindOf(bottom), Kind::AddLevel);
    auto* addCell = qobject_cast<ORAddLevelSidebarCellView*>(f.sidebar.rowWidget(bottom));
    ASSERT_TRUE(addCell);
    QTest::mouseClick(addCell->button(), Qt::LeftButton, {}, addCell->button()->rect().center());
    ASSERT_EQ(addLevel.count(), 1);
    EXPECT_EQ(addLevel.first().first().value<BriskenSurveyBuildingPtr>(), f.tower);

    auto* alignCell = qobject_cast<ORCellViewAlignZonesButton*>(f.sidebar.rowWidget(f.sidebar.model().index(2, 0, f.towerRow())));
    ASSERT_TRUE(alignCell);
    QTest::mouseClick(alignCell->button(), Qt::LeftButton);
    ASSERT_EQ(align.count(), 1);
    EXPECT_EQ(align.first().first().value<BriskenSurveyZonePtr>()->name(), QStringLiteral("L1"));

    // Folding the building turns the add-level row back into a spacer.
    f.sidebar.outline()->collapse(f.towerRow());
    // The index taken before the fold still serves, since row 2 stays in place and only its kind
    // changes.
    EXPECT_EQ(f.sidebar.model().kindOf(bottom), Kind::RootSpacer);
    EXPECT_FALSE(f.sidebar.rowWidget(bottom));

    f.sidebar.setControlsEnabled(false);
    // Looked up again instead of reusing the earlier pointer, so nothing depends on that cell
    // outliving the fold.
    alignCell = qobject_cast<ORCellViewAlignZonesButton*>(f.sidebar.rowWidget(f.sidebar.model().index(2, 0, f.towerRow())));
    EXPECT_FALSE(alignCell->button()->isEnabled());
}

TEST(ProjectSidebar, StepperMovesALevelAndTheNewBottomIsAligned)
{
    Fixture f;
    f.tower->zones()->at(1)->setIsAligned(true);
    QSignalSpy moved(&f.sidebar, &BriskenProjectSidebar::levelMoved);
    // The level's row is a cell carrying the stepper over the level's positions.
    auto* header = qobject_cast<ORArrowsButtonsView*>(f.sidebar.rowWidget(f.sidebar.model().index(1, 0, f.towerRow())));
    ASSERT_TRUE(header);
    QSpinBox* stepper = header->stepper();
    ASSERT_TRUE(stepper);
    EXPECT_TRUE(stepper->isVisible());
    // Positions count from 0 at the bottom: L1 is at 1 of L0, L1, and one step down brings it to
    // 0.
    EXPECT_EQ(stepper->value(), 1);
    stepper->setFocus();
    QTest::keyClick(stepper, Qt::Key_Down);
    // The count is checked first because wait() looks only for a further emission; if the move was
    // already signalled, waiting would run into the timeout.
    ASSERT_TRUE(moved.count() == 1 || moved.wait(int(std::chrono::milliseconds(brisken_test::kEventCeiling).count())));
    const auto levels = f.tower->zones().value_or(BriskenSurveyBuilding::ZoneList());
    // A missing list was replaced by an empty one above, so this stops the test before the
    // indexing below.
    ASSERT_EQ(levels.size(), 2);
    EXPECT_EQ(levels[0]->name(), QStringLiteral("L1"));
    EXPECT_TRUE(levels[0]->isAligned());
    EXPECT_FALSE(levels[1]->isAligned());
}
