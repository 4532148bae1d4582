/*
 * Simulated mouse clicks on the survey canvas open popovers, and the checks read back their
 * tables, titles, page numbers and timer. The fixture builds a workspace in heat-map mode over a
 * five-point walk. Its helpers turn plan coordinates into clicks and read the popover's names and
 * the sidebar's current network. Opening is waited for by turning the event loop, and a popover is
 * closed before a click that has to open another one. The last test uses a workspace of its own
 * with a predictive project and calls the popover methods directly.
 */
#include "BriskenAlert.h"
#include "NavigationTestSupport.h"
#include "TestSupport.h"

#include "workspace/BriskenInfoPopovers.h"
#include "workspace/BriskenNetworksSidebar.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"

#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "platform/BriskenDefaults.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "values/WSPointWithValue.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace {

const QString kPopNetA = snapshot_test::bssidNumber(0);
const QString kPopNetB = snapshot_test::bssidNumber(1);

// The check box of the page shown (its last row): rows of an earlier showing are retired, hidden
// and deleted later, so a search of the whole table could meet one of them first.
QCheckBox* shownPositionBox(ORBriskenPopupViewController* popup)
{
    // The result is null when the table has no rows or when its last row holds no such box, so
    // callers check it before clicking.
    QTableWidget* table = popup->tableViewPopover;
    QWidget* last = table->rowCount() > 0 ? table->cellWidget(table->rowCount() - 1, 0) : nullptr;
    return last ? last->findChild<QCheckBox*>(QStringLiteral("checkBoxPositionManually")) : nullptr;
}

// The workspace in heat-map mode over one zone (800 x 600 map pixels, 20 a metre) whose walk
// hears both networks strongest at its first point (1 m, 1 m), so both markers stand there.
class InfoPopovers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test home, the defaults and the shared alert presenter are set before the workspace
        // is constructed, so it runs under them from the start.
        brisken_test::testHome();
        BriskenDefaults::standard().setValue(QStringLiteral("minRSSIShowAP"), -96);
        alerts = std::make_shared<BriskenScriptedAlertPresenter>();
        BriskenAlertPresenter::setShared(alerts);
        workspace = std::make_unique<BriskenSurveyMainVisualizationView>();
        workspace->resize(1000, 700);
        // The tests supply the build button themselves, wrapped in a widget action as the handover
        // takes it. The click on it at the end of SetUp is what brings the canvas into heat-map
        // mode.
        auto* build = new QToolButton(workspace.get());
        auto* buildItem = new QWidgetAction(workspace.get());
        buildItem->setDefaultWidget(build);
        BriskenSurveyWorkspaceHost::Handover handover;
        handover.toolbarItemButtonBuildHeatmap = buildItem;
        workspace->initSurveyView(handover);
        workspace->show();
        // A fatal failure here or at the mode check below makes GoogleTest skip the test body, so
        // no body runs with canvas or popovers still null. TearDown runs all the same.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace.get(), brisken_test::eventCeilingMs()));

        project = BriskenSurveyProjectData::create();
        zone = navigation_test::mappedZone(QStringLiteral("Floor"));
        project->addZone(zone);
        snapshot = BriskenSurveyZoneSnapshot::create();
        snapshot->setName(QStringLiteral("Walk"));
        zone->addSnapshot(snapshot);
        const QPointF places[] = {{1, 1}, {6, 1}, {1, 6}, {6, 6}, {3.5, 3.5}};
        // Each step along the list lowers both signals by 8 dB: the first network goes from -40 to
        // -72 and the second from -45 to -77. All readings stay above the -96 display limit, and
        // the first network is the stronger one at each point.
        for (int i = 0; i < 5; ++i) {
            snapshot->addScanPointToPathWithNum(
                snapshot_test::makePoint(places[i].x(), places[i].y(),
                                         {{kPopNetA, QStringLiteral("<img src=x>"), -40.0 - 8 * i},
                                          {kPopNetB, QStringLiteral("Guest"), -45.0 - 8 * i}}),
                0);
        }
        snapshot->setSelectedNetworksBSSIDs(QStringList{kPopNetA, kPopNetB});
        project->setActiveZone(zone);
        workspace->setProjectData(project);
        canvas = workspace->visualizationView;
        canvas->setMinRSSIShowAP(-96);
        // The project and the display limit are in place before this click, so the heat map is
        // built from the walk above.
        QTest::mouseClick(build, Qt::LeftButton);
        ASSERT_EQ(canvas->visualizationViewMode(), ORBriskenVisualizationView::ModeHeatmap);
        popovers = workspace->infoPopovers();
    }
    void TearDown() override
    {
        // The workspace goes first, while the scripted presenter is still the shared one. canvas
        // and popovers were taken from it and must not be used after this.
        workspace.reset();
        BriskenAlertPresenter::setShared(nullptr);
    }

    // Clicks the canvas at a map-image point, as a user does.
    void clickPlan(const QPointF& plan)
    {
        // The mouse event goes to the viewport, but the conversion gives a point in the view's
        // coordinates. Subtracting where the viewport's own origin lies in the view leaves the
        // position inside the viewport.
        const QPointF inViewport = canvas->viewPointFromPlanPoint(plan) - canvas->viewPointFromViewport(QPointF());
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, inViewport.toPoint());
    }
    QStringList shownNames() const
    {
        QStringList names;
        QTableWidget* table = popovers->popover()->tableViewPopover;
        // Rows without an item in the first column are skipped, so the list can be shorter than
        // the table.
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0))
                names << table->item(row, 0)->text();
        return names;
    }
    QString selectedSidebarBSSID() const
    {
        BriskenNetworksSidebar* networks = workspace->sidebarController()->sidebar()->networksSidebar();
        // With no current row the index is invalid and its data converts to an empty string, which
        // matches neither network.
        const QModelIndex current = networks->outline()->currentIndex();
        return current.data(BriskenNetworksOutlineModel::BssidRole).toString();
    }

    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
    std::unique_ptr<BriskenSurveyMainVisualizationView> workspace;
    BriskenSurveyProjectDataPtr project;
    BriskenSurveyZonePtr zone;
    BriskenSurveyZoneSnapshotPtr snapshot;
    // Borrowed from the workspace in SetUp, as is popovers; the fixture deletes neither.
    BriskenWorkspaceCanvas* canvas = nullptr;
    BriskenInfoPopovers* popovers = nullptr;
};

}

TEST_F(InfoPopovers, AClickOnTheMapListsTheNetworksHeardThereAsPlainText)
{
    clickPlan(QPointF(70, 70)); // 3.5 m, 3.5 m: inside the walk, away from the markers
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return popovers->isShown(); }));
    EXPECT_EQ(popovers->popover()->labelPopoverTitle->text(), QStringLiteral("Signal strength (dBm)"));
    // The first network's name looks like markup and has to come back unchanged. The order also
    // matters: the stronger network stands first.
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("<img src=x>"), QStringLiteral("Guest")}));
    EXPECT_FALSE(popovers->popover()->labelPopoverPageNum->isVisible());

    // The next click beside it only closes it; outside the walk nothing opens.
    popovers->close();
    // At 20 pixels a metre this is 35 m, 25 m, while the walk reaches no further than 6 m either
    // way.
    clickPlan(QPointF(700, 500));
    EXPECT_FALSE(popovers->isShown());
}

TEST_F(InfoPopovers, PagingAMarkersPopoverSelectsEachNetworkInTheSidebar)
{
    // Pixel 20 is 1 m, the walk's first point, where both markers stand; that is why one click
    // gives two pages.
    clickPlan(QPointF(20, 20));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return popovers->isShown(); }));
    ORBriskenPopupViewController* popup = popovers->popover();
    EXPECT_EQ(popup->labelPopoverTitle->text(), QStringLiteral("Access point information"));
    ASSERT_EQ(popup->dataArray().size(), 2);
    EXPECT_EQ(popup->labelPopoverPageNum->text(), QStringLiteral("1/2"));
    // Opening the popover already selects the first page's network, before any paging.
    EXPECT_EQ(selectedSidebarBSSID(), kPopNetA);
    QTest::mouseClick(popup->buttonPageForward, Qt::LeftButton);
    EXPECT_EQ(popup->labelPopoverPageNum->text(), QStringLiteral("2/2"));
    EXPECT_EQ(selectedSidebarBSSID(), kPopNetB);
    // On a marker's page the first column holds captions, not network names as in the signal list.
    EXPECT_TRUE(shownNames().contains(QStringLiteral("SSID:")));
}

TEST_F(InfoPopovers, AClickAnywhereOnTheDrawnMarkerOpensItsAccessPoints)
{
    // The corners of the marker's image as the canvas drew it, a pixel inside: each opens the marker's
    // popover; a few pixels outside it is a place of the map again.
    ASSERT_FALSE(canvas->apMarkers().markers().empty());
    // The image rectangle is relative to the marker's frame, so the frame's corner is added to get
    // view coordinates.
    const ORBriskenAPMarkerLayer& drawn = canvas->apMarkers().markers().front();
    // The image, not the frame: a cluster's badge below the image zooms instead.
    const QRectF image = drawn.imageRect.translated(drawn.frame.topLeft());
    const QPointF inside[] = {image.topLeft() + QPointF(1, 1), image.bottomRight() - QPointF(1, 1)};
    for (const QPointF& view : inside) {
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, (view - canvas->viewPointFromViewport(QPointF())).toPoint());
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return popovers->isShown(); }));
        EXPECT_EQ(popovers->popover()->labelPopoverTitle->text(), QStringLiteral("Access point information"));
        // Left open, the popover would take the next click as a request to close.
        popovers->close();
    }
    // Measured from the frame and not the image, so that a badge below the image is cleared too.
    // The point must still lie within the walk, or no signal list would open.
    const QPointF outside = drawn.frame.bottomRight() + QPointF(6, 6);
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, (outside - canvas->viewPointFromViewport(QPointF())).toPoint());
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return popovers->isShown(); }));
    EXPECT_EQ(popovers->popover()->labelPopoverTitle->text(), QStringLiteral("Signal strength (dBm)"));
}

TEST_F(InfoPopovers, ManualPositionClosesThreeSecondsAfterTheLastTickAndClearingReturnsTheMarker)
{
    clickPlan(QPointF(20, 20));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return popovers->isShown(); }));
    ORBriskenPopupViewController* popup = popovers->popover();
    int closes = 0;
    // Counts the closings, so that a timer firing more than once or a second close would show up.
    QObject::connect(popup, &ORBriskenPopupViewController::closed, [&] { ++closes; });
    auto* box = shownPositionBox(popup);
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    QTimer* timer = popovers->hideAPInfoTimer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3000);
    // The dictionary is optional, so its presence is tested before the lookup.
    ASSERT_TRUE(snapshot->apManualPositionDictionary() && snapshot->apManualPositionDictionary()->contains(kPopNetA));
    EXPECT_TRUE(workspace->isSurveyHasChanges());
    // A second placement restarts the wait; the popover stays until the timer runs out, once.
    popovers->manualPositionAP(true, kPopNetA);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(popovers->isShown());
    // An interval of zero fires on the next turn of the event loop, which spares the test the real
    // three seconds. The close still comes from the timer's own timeout.
    timer->setInterval(0);
    timer->start();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !popovers->isShown(); }));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(timer->isActive());

    // Clearing the box closes at once and forgets the position.
    clickPlan(QPointF(20, 20));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return popovers->isShown(); }));
    // The box is looked up again because the popover has been shown anew and the earlier pointer
    // may belong to a retired row. It now starts ticked, from the stored position.
    box = shownPositionBox(popup);
    ASSERT_TRUE(box && box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(popovers->isShown());
    // An absent dictionary and one without this network both count as forgotten.
    EXPECT_FALSE(snapshot->apManualPositionDictionary().value_or(BriskenSurveyZoneSnapshot::PositionDictionary()).contains(kPopNetA));
}

TEST_F(InfoPopovers, NoEstimateLeavesTheBoxUntickedAndThePendingNoticeWaitsForTheClose)
{
    clickPlan(QPointF(20, 20));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return popovers->isShown(); }));
    // Starting from a clean flag ties the later check to the refused placement alone.
    workspace->document().setIsSurveyHasChanges(false);
    bool noticed = false;
    popovers->sampleAlertWhenClosed = [&] { noticed = true; };
    // A network the walk never heard has no estimated position to pin.
    popovers->manualPositionAP(true, QStringLiteral("00:00:00:00:00:77"));
    EXPECT_FALSE(snapshot->apManualPositionDictionary().value_or(BriskenSurveyZoneSnapshot::PositionDictionary()).contains(QStringLiteral("00:00:00:00:00:77")));
    // A refused placement must not start the countdown, which would otherwise close the popover by
    // itself.
    EXPECT_FALSE(popovers->hideAPInfoTimer()->isActive());
    EXPECT_FALSE(workspace->isSurveyHasChanges());
    EXPECT_FALSE(noticed);
    popovers->close();
    EXPECT_TRUE(noticed);
}

// The program's own hooks, not a test's: the notice that changes to the sample project are not
// kept waits while the popover is open and comes when it closes.
TEST_F(InfoPopovers, TheSampleProjectsNoticeWaitsUntilThePopoverCloses)
{
    // The delegate decides by the path's ending what counts as the sample project, so the path set
    // below must end the same way.
    struct SampleDelegate : BriskenSurveyMainVisualizationViewDelegate {
        bool isSampleSurvey(const QString& path) override { return path.endsWith(QLatin1String("sample.brisku")); }
    } delegate;
    workspace->setVisualizationDelegate(&delegate);
    project->setProjectPath(brisken_test::testHome() + QStringLiteral("/sample.brisku"));
    clickPlan(QPointF(20, 20));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return popovers->isShown(); }));
    QCheckBox* box = shownPositionBox(popovers->popover());
    ASSERT_TRUE(box);
    // Pinning a network's position is a change of the project.
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(popovers->isShown());
    // One round of events gives a notice already queued the chance to appear; the empty list then
    // shows that it is being held back.
    QCoreApplication::processEvents();
    EXPECT_TRUE(alerts->shownAlerts().empty());
    popovers->close();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !alerts->shownAlerts().empty(); }));
    EXPECT_EQ(alerts->shownAlerts().front().messageText, QStringLiteral("An important detail"));
    // Once the notice has come, the pinned position no longer counts as an unsaved change.
    EXPECT_FALSE(workspace->isSurveyHasChanges());
    // The delegate is a local object and the workspace outlives this body, so it is detached
    // before it goes out of scope.
    workspace->setVisualizationDelegate(nullptr);
}

TEST(InfoPopoversPlanning, ChangeConfigurationOpensTheEditorOnTheClickedRadio)
{
    brisken_test::testHome();
    BriskenSurveyMainVisualizationView workspace;
    auto project = BriskenPredictiveProjectData::create();
    auto zone = navigation_test::mappedZone(QStringLiteral("Plan"));
    project->addZone(zone);
    auto planning = BriskenPredictiveSnapshot::create();
    planning->setName(QStringLiteral("Plan A"));
    zone->addSnapshot(planning);
    QList<BriskenRouterPtr> radios;
    // Two radios share a name and a position and differ in BSSID, so they stand for one access
    // point with two radios.
    for (int band = 0; band < 2; ++band) {
        auto radio = BriskenRouter::create();
        radio->setName(QStringLiteral("AP-1"));
        radio->setBssid(snapshot_test::bssidNumber(10 + band));
        radio->setPosition(QPointF(2, 3));
        radios << radio;
    }
    for (const auto& radio : radios)
        planning->addRouter(radio);
    project->setActiveZone(zone);
    workspace.setProjectData(project);
    ASSERT_EQ(workspace.activeSnapshot(), planning);
    auto* popovers = workspace.infoPopovers();
    QList<BriskenRouterPtr> opened;
    BriskenRouterPtr first;
    QPointF at;
    // This hook receives what the editor would be opened with, and the test records it instead of
    // showing an editor.
    popovers->editRouters = [&](const QList<BriskenRouterPtr>& list, const BriskenRouterPtr& clicked, const QPointF& point) {
        opened = list;
        first = clicked;
        at = point;
    };
    // Asking for the second radio tells the clicked one apart from the head of the list, while the
    // list must still carry both.
    popovers->changeConfigurationForAPWithBSSID(radios[1]->bssid());
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(first, radios[1]);
    // The radio's position is in metres and the editor's point in map pixels: at 20 pixels a
    // metre, (2, 3) becomes (40, 60).
    EXPECT_EQ(at, QPointF(2, 3) * workspace.visualizationView->pixelsPerMeter());
    // Unknown radios and the survey check box do nothing here.
    opened.clear();
    // The list was emptied first, so anything found in it afterwards would come from these two
    // calls.
    popovers->changeConfigurationForAPWithBSSID(QStringLiteral("00:00:00:00:00:99"));
    popovers->manualPositionAP(true, radios[0]->bssid());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(workspace.isSurveyHasChanges());
}
