#include "APPlacementTestSupport.h"
#include "BriskenMapImage.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyZone.h"
#include "ORRouterModels.h"
#include "TestSupport.h"
#include "planning/ORPlanningRouterWindow.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceAPPlacement.h"
#include "workspace/BriskenWorkspaceCanvas.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using placement_test::apPlacementCatalogue;
using placement_test::apPlacementChooseFromCanvasMenu;

// A planning project of one 10 m x 8 m zone (100 map pixels a metre) with an empty plan, shown
// in the workspace.
struct APPlacementWorkspace {
    std::shared_ptr<BriskenPredictiveProjectData> project = BriskenPredictiveProjectData::create();
    std::shared_ptr<BriskenSurveyZone> zone = BriskenSurveyZone::create();
    std::shared_ptr<BriskenPredictiveSnapshot> plan = BriskenPredictiveSnapshot::create();
    std::shared_ptr<BriskenSurveyMainVisualizationView> workspace = BriskenSurveyMainVisualizationView::surveyMainVisualizationView();
    BriskenWorkspaceCanvas* canvas = nullptr;

    APPlacementWorkspace()
    {
        project->setRouterModels(apPlacementCatalogue());
        zone->setName(QStringLiteral("Ground"));
        QImage map(1000, 800, QImage::Format_ARGB32);
        map.fill(Qt::white);
        zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
        zone->setScale(1.0);
        project->addZone(zone);
        plan->setName(QStringLiteral("Plan"));
        zone->addSnapshot(plan);
        placement_test::placementWithOwnPresets(*workspace);
        workspace->resize(1100, 800);
        workspace->show();
        workspace->setProjectData(project);
        canvas = workspace->visualizationView;
        EXPECT_TRUE(brisken_test::turnEventsUntil(
            [&] { return canvas->activeSnapshot() == plan && canvas->isVisible() && !canvas->mapRect().isEmpty(); }));
    }

    QPoint viewportPointOfMapPoint(const QPointF& mapPoint) const
    {
        return (canvas->viewPointFromPlanPoint(mapPoint) - canvas->scrollOffset()).toPoint();
    }
    QPoint viewportPointOfMetres(const QPointF& metres) const
    {
        return (canvas->layoutPointFromPlanPoint(metres) - canvas->scrollOffset()).toPoint();
    }
    // A move with the left button held, as a drag sends it.
    void dragTo(const QPoint& at) const
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas->viewport(), &move);
    }
};

} // namespace

TEST(WorkspaceAPPlacement, PlaceDragDeleteAndUndoOnTheMap)
{
    APPlacementWorkspace w;
    auto* placement = w.workspace->findChild<BriskenWorkspaceAPPlacement*>();
    ASSERT_TRUE(placement);

    // A click on empty map opens the menu; New Access Point opens the editor for that place.
    const QPointF mapPoint(300, 200);
    QTest::mouseClick(w.canvas->viewport(), Qt::LeftButton, {}, w.viewportPointOfMapPoint(mapPoint));
    ASSERT_TRUE(apPlacementChooseFromCanvasMenu(w.canvas, QStringLiteral("menuItemAddRouter")));
    ORPlanningRouterWindow* editor = placement_test::shownEditor(placement);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(placement_test::addFirstCatalogueModel(editor));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !w.plan->routers().isEmpty(); }));
    const QString name = w.plan->routers().first()->name();
    EXPECT_EQ(name, QStringLiteral("Acme Dual"));
    // Where the click was, within the rounding of the pointer to whole view points.
    const QPointF placed = w.plan->routers().first()->position();
    EXPECT_NEAR(placed.x(), 3, 0.02);
    EXPECT_NEAR(placed.y(), 2, 0.02);
    // The new access point is selected and its marker drawn where it was placed.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !w.canvas->highlightedBSSID().isEmpty(); }));
    ASSERT_EQ(w.canvas->apMarkers().markers().size(), 1u);
    const QPoint marker = w.viewportPointOfMetres(placed);
    EXPECT_TRUE(w.canvas->apMarkers().markers().front().frame.contains(w.canvas->layoutPointFromPlanPoint(placed)));
    EXPECT_TRUE(w.workspace->buttonScanUndo->isEnabled());

    // Drag the marker: every radio of the access point follows, as one undo step.
    const double unitsPerMetre = w.canvas->pixelsPerMeter() * w.canvas->zoomScale();
    const QPoint offset(int(std::lround(unitsPerMetre)), int(std::lround(unitsPerMetre / 2)));
    QTest::mousePress(w.canvas->viewport(), Qt::LeftButton, {}, marker);
    w.dragTo(marker + offset / 2);
    w.dragTo(marker + offset);
    EXPECT_TRUE(w.canvas->isDraggingAPMarker());
    QTest::mouseRelease(w.canvas->viewport(), Qt::LeftButton, {}, marker + offset);
    EXPECT_FALSE(w.canvas->isDraggingAPMarker());
    const QPointF moved = w.plan->routers().first()->position();
    EXPECT_NEAR(moved.x(), placed.x() + offset.x() / unitsPerMetre, 0.02);
    EXPECT_NEAR(moved.y(), placed.y() + offset.y() / unitsPerMetre, 0.02);
    for (const auto& radio : w.plan->routers())
        EXPECT_EQ(radio->position(), moved);

    // The Delete key in the canvas removes the selected access point.
    w.canvas->setFocus();
    QTest::keyClick(w.canvas, Qt::Key_Delete);
    EXPECT_TRUE(w.plan->routers().isEmpty());
    EXPECT_TRUE(w.canvas->apMarkers().markers().empty());

    // Undo brings it back where it was dropped, then before the drag, then before it was added.
    QTest::mouseClick(w.workspace->buttonScanUndo, Qt::LeftButton);
    ASSERT_FALSE(w.plan->routers().isEmpty());
    EXPECT_EQ(w.plan->routers().first()->name(), name);
    EXPECT_EQ(w.plan->routers().first()->position(), moved);
    EXPECT_EQ(w.canvas->apMarkers().markers().size(), 1u);
    QTest::mouseClick(w.workspace->buttonScanUndo, Qt::LeftButton);
    ASSERT_FALSE(w.plan->routers().isEmpty());
    EXPECT_EQ(w.plan->routers().first()->position(), placed);
    QTest::mouseClick(w.workspace->buttonScanUndo, Qt::LeftButton);
    EXPECT_TRUE(w.plan->routers().isEmpty());
}

TEST(WorkspaceAPPlacement, MenuCopyPasteAndDuplicateThroughTheCanvas)
{
    APPlacementWorkspace w;
    auto radio = apPlacementCatalogue()->modelForId(2)->defaultRouterForBand(0);
    radio->setName(QStringLiteral("Hall"));
    radio->setPosition(QPointF(2, 3));
    w.plan->addRouter(radio);
    w.canvas->layout();
    ASSERT_EQ(w.canvas->apMarkers().markers().size(), 1u);
    QApplication::clipboard()->clear();

    // On a marker the menu offers the access point's items and selects it.
    const QPoint marker = w.viewportPointOfMetres(QPointF(2, 3));
    QTest::mouseClick(w.canvas->viewport(), Qt::LeftButton, {}, marker);
    ASSERT_TRUE(apPlacementChooseFromCanvasMenu(w.canvas, QStringLiteral("menuItemCopyRouter")));
    EXPECT_EQ(w.canvas->highlightedBSSID(), radio->bssid());

    // On empty map Paste is offered now and lands under the click, as a named copy.
    const QPointF empty(700, 600);
    QTest::mouseClick(w.canvas->viewport(), Qt::LeftButton, {}, w.viewportPointOfMapPoint(empty));
    ASSERT_TRUE(apPlacementChooseFromCanvasMenu(w.canvas, QStringLiteral("menuItemPasteRouter")));
    ASSERT_EQ(w.plan->allRoutersNames().size(), 2);
    const auto copy = w.plan->routersWithName(QStringLiteral("Hall (copy)"));
    ASSERT_TRUE(copy && !copy->isEmpty());
    EXPECT_NEAR(copy->first()->position().x(), 7, 0.02);
    EXPECT_NEAR(copy->first()->position().y(), 6, 0.02);
    EXPECT_NE(copy->first()->bssid(), radio->bssid());

    // Duplicate from the marker's menu: one more copy beside the original.
    QTest::mouseClick(w.canvas->viewport(), Qt::LeftButton, {}, marker);
    ASSERT_TRUE(apPlacementChooseFromCanvasMenu(w.canvas, QStringLiteral("menuItemDuplicateRouter")));
    EXPECT_EQ(w.plan->allRoutersNames().size(), 3);

    // The Edit menu's commands reach the canvas while it has the focus.
    w.canvas->setFocus();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !w.canvas->highlightedBSSID().isEmpty(); }));
    EXPECT_TRUE(BriskenEditCommands::canPerform(w.canvas, BriskenEditCommand::Delete));
    EXPECT_TRUE(BriskenEditCommands::perform(w.canvas, BriskenEditCommand::Delete));
    EXPECT_EQ(w.plan->allRoutersNames().size(), 2);
    EXPECT_TRUE(BriskenEditCommands::perform(w.canvas, BriskenEditCommand::Undo));
    EXPECT_EQ(w.plan->allRoutersNames().size(), 3);
}

// Esc, Ctrl+Z and the Undo button in the middle of a marker drag put the marker back and leave
// no undo step; the rest of the held gesture moves nothing, and Redo has nothing from the drag.
TEST(WorkspaceAPPlacement, EscOrUndoDuringAMarkerDragCancelsItWithoutAnUndoStep)
{
    APPlacementWorkspace w;
    auto radio = apPlacementCatalogue()->modelForId(2)->defaultRouterForBand(0);
    radio->setName(QStringLiteral("Hall"));
    radio->setPosition(QPointF(2, 3));
    w.plan->addRouter(radio);
    w.canvas->layout();
    ASSERT_EQ(w.canvas->apMarkers().markers().size(), 1u);
    const double unitsPerMetre = w.canvas->pixelsPerMeter() * w.canvas->zoomScale();
    const QPoint marker = w.viewportPointOfMetres(QPointF(2, 3));
    const QPoint offset(int(std::lround(2 * unitsPerMetre)), int(std::lround(unitsPerMetre)));

    struct Cancel {
        const char* what;
        std::function<void()> press;
    };
    const std::vector<Cancel> cancels = {
        { "Esc", [&] { QTest::keyClick(w.canvas, Qt::Key_Escape); } },
        { "Ctrl+Z", [&] { QTest::keyClick(w.canvas, Qt::Key_Z, Qt::ControlModifier); } },
        { "the Undo button", [&] { QTest::mouseClick(w.workspace->buttonScanUndo, Qt::LeftButton); } },
    };
    for (const Cancel& cancel : cancels) {
        SCOPED_TRACE(cancel.what);
        w.canvas->setFocus();
        QTest::mousePress(w.canvas->viewport(), Qt::LeftButton, {}, marker);
        w.dragTo(marker + offset / 2);
        w.dragTo(marker + offset);
        ASSERT_TRUE(w.canvas->isDraggingAPMarker());
        EXPECT_NE(radio->position(), QPointF(2, 3));
        // Mid-drag, Undo is offered: it takes the drag back.
        EXPECT_TRUE(w.workspace->buttonScanUndo->isEnabled());
        cancel.press();
        EXPECT_FALSE(w.canvas->isDraggingAPMarker());
        EXPECT_EQ(radio->position(), QPointF(2, 3));
        w.dragTo(marker + offset * 2);
        QTest::mouseRelease(w.canvas->viewport(), Qt::LeftButton, {}, marker + offset * 2);
        EXPECT_EQ(radio->position(), QPointF(2, 3));
        EXPECT_FALSE(w.plan->canUndo());
        EXPECT_FALSE(w.plan->canRedo());
        EXPECT_FALSE(w.workspace->buttonScanUndo->isEnabled());
    }

    // A finished drag is one step: undo goes to before it, redo to the drop, not to a place on the way.
    QTest::mousePress(w.canvas->viewport(), Qt::LeftButton, {}, marker);
    w.dragTo(marker + offset / 2);
    w.dragTo(marker + offset);
    QTest::mouseRelease(w.canvas->viewport(), Qt::LeftButton, {}, marker + offset);
    const QPointF dropped = w.plan->routers().first()->position();
    EXPECT_NEAR(dropped.x(), 2 + offset.x() / unitsPerMetre, 0.02);
    QTest::mouseClick(w.workspace->buttonScanUndo, Qt::LeftButton);
    EXPECT_EQ(w.plan->routers().first()->position(), QPointF(2, 3));
    EXPECT_FALSE(w.plan->canUndo());
    QTest::mouseClick(w.workspace->buttonScanRedo, Qt::LeftButton);
    EXPECT_EQ(w.plan->routers().first()->position(), dropped);
    EXPECT_FALSE(w.plan->canRedo());
}
