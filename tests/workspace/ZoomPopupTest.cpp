/*
 * Checks the workspace's zoom pop-up, first through its title functions alone and then in a shown
 * window. The first test pins how scales become titles and how titles become choices. The second
 * loads a one-zone project, picks a step by mouse, zooms the canvas directly and then switches to
 * a planning snapshot. In both, the first title states the current zoom and those after it are the
 * choices.
 */
#include "NavigationTestSupport.h"
#include "TestSupport.h"

#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "workspace/BriskenWorkspaceMenus.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList zoomItemTitles(const QComboBox* popup)
{
    QStringList titles;
    for (int i = 0; i < popup->count(); ++i)
        titles << popup->itemText(i);
    return titles;
}

// Opens the pop-up and clicks the item as a user does.
void chooseZoomItem(QComboBox* popup, const QString& title)
{
    // The first match wins, so a title equal to the current zoom would find item 0 instead of the
    // step further down.
    const int index = popup->findText(title);
    // A fatal assertion leaves only this helper; the calling test runs on and fails at its own
    // checks.
    ASSERT_GE(index, 0) << title.toStdString();
    popup->showPopup();
    QAbstractItemView* list = popup->view();
    // The click goes to a position on screen, so the list has to be showing before the row's
    // rectangle is read.
    brisken_test::turnEventsUntil([list] { return list->isVisible(); });
    list->scrollTo(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(index, 0)).center());
    brisken_test::turnEventsUntil([list] { return !list->isVisible(); });
}

}

TEST(ZoomPopup, TitlesOfTheCurrentZoomAndOfTheChoices)
{
    EXPECT_EQ(BriskenWorkspaceMenus::zoomTitleForScale(1.0), QStringLiteral("100%"));
    // 33.3 percent is shown as a whole number.
    EXPECT_EQ(BriskenWorkspaceMenus::zoomTitleForScale(0.333), QStringLiteral("33%"));
    EXPECT_EQ(BriskenWorkspaceMenus::zoomTitleForScale(1.5), QStringLiteral("150%"));
    // The current zoom leads the list, so 50% appears twice: once as the state and once as a step.
    // Passing true as the second argument drops the surveyed-area choice.
    const QStringList survey = BriskenWorkspaceMenus::zoomPopupTitles(0.5, false);
    EXPECT_EQ(survey, QStringList({ "50%", "25%", "50%", "100%", "150%", "200%", "", "Fit to View", "Fit to surveyed area" }));
    EXPECT_FALSE(BriskenWorkspaceMenus::zoomPopupTitles(0.5, true).contains(QStringLiteral("Fit to surveyed area")));

    using Kind = BriskenWorkspaceMenus::ZoomChoice::Kind;
    EXPECT_EQ(BriskenWorkspaceMenus::zoomChoiceForTitle(QStringLiteral("Fit to View"))->kind, Kind::FitToView);
    EXPECT_EQ(BriskenWorkspaceMenus::zoomChoiceForTitle(QStringLiteral("Fit to surveyed area"))->kind, Kind::FitSurveyed);
    EXPECT_DOUBLE_EQ(BriskenWorkspaceMenus::zoomChoiceForTitle(QStringLiteral("150%"))->scale, 1.5);
    // Nothing that would zoom to no map at all.
    EXPECT_FALSE(BriskenWorkspaceMenus::zoomChoiceForTitle(QStringLiteral("0%")));
    // The title list holds an empty entry between the steps and the fits, and that entry must not
    // become a choice.
    EXPECT_FALSE(BriskenWorkspaceMenus::zoomChoiceForTitle(QString()));
}

TEST(ZoomPopup, ChoosingAStepZoomsAndTheFirstItemFollows)
{
    brisken_test::testHome();
    BriskenSurveyMainVisualizationView workspace;
    workspace.resize(1100, 760);
    auto project = BriskenSurveyProjectData::create();
    auto zone = navigation_test::mappedZone(QStringLiteral("Office"));
    project->addZone(zone);
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(QStringLiteral("#1"));
    zone->addSnapshot(snapshot);
    project->setActiveZone(zone);
    workspace.setProjectData(project);
    workspace.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&workspace, brisken_test::eventCeilingMs()));
    QComboBox* zoom = workspace.popupButtonZoom;
    EXPECT_TRUE(zoomItemTitles(zoom).contains(QStringLiteral("Fit to surveyed area")));
    EXPECT_EQ(zoom->currentIndex(), 0);

    chooseZoomItem(zoom, QStringLiteral("200%"));
    EXPECT_DOUBLE_EQ(workspace.visualizationView->zoomScale(), 2.0);
    // Picking 200% must not leave that step selected: the selection returns to item 0, which then
    // carries the new title.
    EXPECT_EQ(zoom->currentIndex(), 0);
    EXPECT_EQ(zoom->itemText(0), QStringLiteral("200%"));
    EXPECT_FALSE(zoom->itemIcon(0).isNull());

    // The canvas zoomed by other means: the first item reads its zoom.
    workspace.visualizationView->zoomToAbsoluteScale(1.5);
    // No events are turned before this check, so the title has to change within the zoom call
    // itself.
    EXPECT_EQ(zoom->itemText(0), QStringLiteral("150%"));

    // A planning snapshot made active has no measured area to fit.
    auto planning = BriskenPredictiveSnapshot::create();
    planning->setIsPredictive(true);
    planning->setName(QStringLiteral("Plan"));
    zone->addSnapshot(planning);
    // The snapshot is found by name, so its name has to differ from that of the survey snapshot,
    // #1.
    workspace.document().selectSnapshotWithName(QStringLiteral("Plan"));
    ASSERT_EQ(workspace.activeSnapshot(), planning);
    EXPECT_FALSE(zoomItemTitles(zoom).contains(QStringLiteral("Fit to surveyed area")));
    EXPECT_TRUE(zoomItemTitles(zoom).contains(QStringLiteral("Fit to View")));
}
