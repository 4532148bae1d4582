// Undo back to what was saved, through the main window: File > Save (Ctrl+S), a change made with
// the mouse, Ctrl+Z and Edit > Redo; the window's edited mark and whether File > Close asks.
#include "SurveyShellFixture.h"
#include "../model/PlanningTestSupport.h"
#include "../workspace/WorkspaceTestSupport.h"

#include "BriskenDefaults.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenWall.h"
#include "mapcanvas/BriskenWallEditor.h"
#include "mapcanvas/ORBriskenMapView.h"
#include "projects/BriskenNewZoneWizard.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"

#include <QFile>
#include <QJsonDocument>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace shell_test;
using brisken_test::turnEventsUntil;

namespace {

class UndoToSavedShell : public SurveyShellFixture {
protected:
    BriskenSurveyMainVisualizationView* open(const QString& file) { return openPlan(file); }

    bool modified() const { return window()->isWindowModified(); }
    bool save()
    {
        QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier);
        if (!turnEventsUntil([&] { return !modified() && !life()->isSaving(); }))
            return false;
        // The progress sheet has gone; the offscreen platform hands the activation back only when asked.
        window()->activateWindow();
        return QTest::qWaitForWindowActive(window(), brisken_test::eventCeilingMs());
    }
    void undoKey() { QTest::keyClick(window(), Qt::Key_Z, Qt::ControlModifier); }
    bool redoItem() { return chooseFromWindowMenu(window(), window()->menuMainEdit, window()->menuItemEditRedo); }
    // File > Close over unsaved changes asks; the question is answered Cancel and the project stays.
    bool closeAsks()
    {
        const size_t before = alerts->shownAlerts().size();
        alerts->pushAnswer(2);
        return chooseFromWindowMenu(window(), window()->menuMainFile, window()->menuItemFileClose)
            && turnEventsUntil([&] { return alerts->shownAlerts().size() == before + 1; }) && life()->currentProject();
    }
    // File > Close with nothing unsaved closes without a question.
    bool closesWithoutAsking()
    {
        const size_t before = alerts->shownAlerts().size();
        return chooseFromWindowMenu(window(), window()->menuMainFile, window()->menuItemFileClose)
            && turnEventsUntil([&] { return life()->currentProject() == nullptr; }) && alerts->shownAlerts().size() == before;
    }

    static QPoint viewportPoint(BriskenWorkspaceCanvas* canvas, const QPointF& metres)
    {
        return (canvas->layoutPointFromPlanPoint(metres) - canvas->scrollOffset()).toPoint();
    }

    // The survey "Depot" opened with the office walk recorded as the air: one sample a point, no
    // sound, so that a click on the map measures a point at once.
    BriskenSurveyMainVisualizationView* openSurveyOverTheRecordedWalk()
    {
        BriskenDefaults::standard().setValue(QStringLiteral("scanSamplesCount"), 1);
        BriskenDefaults::standard().setValue(QStringLiteral("playSoundOnScan"), false);
        QFile walk(brisken_test::sourceTreeFile(QStringLiteral("resources/wifi/office-walk.json")));
        if (!walk.open(QIODevice::ReadOnly))
            return nullptr;
        replay_ = std::make_unique<workspace_test::ReplayInstall>(QJsonDocument::fromJson(walk.readAll()).object());
        start();
        return open(writeSurvey());
    }

    // A click on the map at `metres` and the measurement it starts, to its new point.
    static bool measureAt(BriskenSurveyMainVisualizationView* workspace, QPointF metres)
    {
        const auto snapshot = workspace->activeSnapshot();
        const quint64 before = snapshot->pointsCount();
        BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, viewportPoint(canvas, metres));
        return turnEventsUntil([&] { return !workspace->isScanning() && snapshot->pointsCount() == before + 1; });
    }

    // The program started on a plan written to a real file (`walledPlan`), whose zone "Hall"
    // holds one wall from (3, 5) to (9, 5).
    BriskenSurveyMainVisualizationView* openWalledPlan()
    {
        walledPlan = writeWalledPlan();
        start();
        return open(walledPlan);
    }
    BriskenNewZoneWizard* zoneWizard() const { return window()->findChild<BriskenNewZoneWizard*>(); }
    static QString writeWalledPlan()
    {
        auto project = planning_test::makeProject();
        project->setProjectName(QStringLiteral("Walled"));
        BriskenPredictiveSnapshotPtr plan;
        auto zone = plannedZone(QStringLiteral("Hall"), &plan);
        auto wall = BriskenWall::create();
        wall->setStart(BriskenWallPoint::pointWithLocation(QPointF(3, 5)));
        wall->setEnd(BriskenWallPoint::pointWithLocation(QPointF(9, 5)));
        wall->setStartWidth(0.3);
        wall->setEndWidth(0.3);
        wall->setType(BriskenWall::TypeWall);
        zone->addWall(wall);
        project->addZone(zone);
        const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("undo-walls"))).filePath(QStringLiteral("Walled.briskp"));
        EXPECT_TRUE(project->saveProjectToPath(path)) << project->lastErrStr().toStdString();
        return path;
    }

    // The toolbar's Edit Zone, then a click on the wall, which selects it and gives the map the keyboard.
    bool editWalls(BriskenNewZoneWizard* wizard)
    {
        if (!turnEventsUntil([&] { return window()->buttonToolbarEditZone->isVisible() && window()->buttonToolbarEditZone->isEnabled(); }))
            return false;
        QTest::mouseClick(window()->buttonToolbarEditZone, Qt::LeftButton);
        if (!turnEventsUntil([&] { return life()->surveyMode() == 3 && wizard->isVisible() && wizard->step() == BriskenNewZoneWizard::StepWalls; }))
            return false;
        ORBriskenMapView* map = wizard->mapView();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QPoint at = (map->editor().geometry.viewPointFromDataPoint(QPointF(6, 5)) - map->scrollOffset()).toPoint();
        QTest::mouseMove(map->viewport(), at);
        QTest::mouseClick(map->viewport(), Qt::LeftButton, {}, at);
        return turnEventsUntil([&] { return map->editor().selectedWalls().size() == 1 && QApplication::focusWidget() == map; });
    }
    // The selected wall copied and pasted with the keys.
    void pasteCopy()
    {
        QTest::keyClick(window(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(window(), Qt::Key_V, Qt::ControlModifier);
    }

    QString walledPlan;

private:
    std::unique_ptr<workspace_test::ReplayInstall> replay_;
};

// A measured survey: the second point, measured after the save, is undone and redone; undo past
// the save takes the first one too.
TEST_F(UndoToSavedShell, AMeasuredPointUndoneBackToTheSave)
{
    BriskenSurveyMainVisualizationView* workspace = openSurveyOverTheRecordedWalk();
    ASSERT_NE(workspace, nullptr);
    EXPECT_FALSE(modified());
    const auto snapshot = workspace->activeSnapshot();

    ASSERT_TRUE(measureAt(workspace, {5, 5}));
    ASSERT_TRUE(turnEventsUntil([&] { return modified(); }));
    ASSERT_TRUE(save());
    ASSERT_TRUE(measureAt(workspace, {15, 10}));
    ASSERT_TRUE(turnEventsUntil([&] { return modified(); }));

    undoKey();
    ASSERT_EQ(snapshot->pointsCount(), 1u);
    EXPECT_FALSE(modified()) << "back to the saved points";
    ASSERT_TRUE(redoItem());
    ASSERT_EQ(snapshot->pointsCount(), 2u);
    EXPECT_TRUE(modified()) << "redone past the saved points";
    undoKey();
    undoKey();
    ASSERT_EQ(snapshot->pointsCount(), 0u);
    EXPECT_TRUE(modified()) << "undone past the saved points";
    EXPECT_TRUE(closeAsks());
    ASSERT_TRUE(redoItem());
    ASSERT_EQ(snapshot->pointsCount(), 1u);
    EXPECT_FALSE(modified());
    EXPECT_TRUE(closesWithoutAsking());
}

// The measured points' picture on screen follows every change at once: a point measured by a
// click shows, its undo takes it away again, its redo brings it back, and after a zoom the discs
// stand where the points now are, not where they were.
TEST_F(UndoToSavedShell, AMeasuredPointShowsOnTheCanvasAndGoesWithItsUndo)
{
    BriskenSurveyMainVisualizationView* workspace = openSurveyOverTheRecordedWalk();
    ASSERT_NE(workspace, nullptr);
    const auto snapshot = workspace->activeSnapshot();
    auto* canvas = workspace->visualizationView;
    // A measured point is a blue disc with a white dot; a few pixels off its centre lies the disc.
    auto discShownAt = [&](QPointF metres) {
        const QImage shown = canvas->viewport()->grab().toImage();
        const QPointF at = (canvas->layoutPointFromPlanPoint(metres) - canvas->scrollOffset() + QPointF(5.5, 0)) * shown.devicePixelRatio();
        const QColor c = shown.pixelColor(at.toPoint());
        return c.blue() > 200 && c.red() < 80 && c.green() < 150;
    };
    const QPointF first(5, 5), second(15, 10);
    EXPECT_FALSE(discShownAt(first));
    ASSERT_TRUE(measureAt(workspace, first));
    EXPECT_TRUE(discShownAt(first));
    EXPECT_FALSE(discShownAt(second));
    ASSERT_TRUE(measureAt(workspace, second));
    EXPECT_TRUE(discShownAt(first));
    EXPECT_TRUE(discShownAt(second));

    undoKey();
    ASSERT_EQ(snapshot->pointsCount(), 1u);
    EXPECT_TRUE(discShownAt(first));
    EXPECT_FALSE(discShownAt(second)) << "an undone point leaves the canvas";
    ASSERT_TRUE(redoItem());
    ASSERT_EQ(snapshot->pointsCount(), 2u);
    EXPECT_TRUE(discShownAt(second)) << "a redone point comes back";

    // Ctrl+= on the canvas zooms in: the discs are drawn anew at the points' new places.
    const double zoom = canvas->zoomScale();
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_TRUE(turnEventsUntil([&] { return canvas->zoomScale() > zoom; }));
    int inView = 0;
    for (const QPointF metres : { first, second }) {
        const QPointF at = canvas->layoutPointFromPlanPoint(metres) - canvas->scrollOffset();
        if (!QRectF(canvas->viewport()->rect()).adjusted(10, 10, -10, -10).contains(at))
            continue;
        ++inView;
        EXPECT_TRUE(discShownAt(metres)) << "at " << metres.x() << "," << metres.y() << " after the zoom";
    }
    EXPECT_GE(inView, 1) << "the zoom keeps the point under the pointer in view";
}

// A plan whose access point is dragged: saved after the first drag, undone back to it after the
// second.
TEST_F(UndoToSavedShell, AMovedAccessPointUndoneBackToTheSave)
{
    auto project = planning_test::makeProject();
    project->setProjectName(QStringLiteral("Hall plan"));
    BriskenPredictiveSnapshotPtr plan;
    auto zone = plannedZone(QStringLiteral("Hall"), &plan);
    project->addZone(zone);
    auto radio = planning_test::makeRouter(2, QStringLiteral("Lobby"));
    radio->setPosition(QPointF(10, 8));
    plan->addRouter(radio);
    plan->setSelectedNetworksBSSIDs(QStringList{radio->bssid()});
    const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("undo-saved"))).filePath(QStringLiteral("Hall.briskp"));
    ASSERT_TRUE(project->saveProjectToPath(path)) << project->lastErrStr().toStdString();

    start();
    BriskenSurveyMainVisualizationView* workspace = open(path);
    ASSERT_NE(workspace, nullptr);
    auto* canvas = workspace->visualizationView;
    ASSERT_TRUE(turnEventsUntil([&] { return canvas->apMarkers().markers().size() == 1; }));
    const auto shown = [&] { return std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(workspace->activeSnapshot()); };
    // Undo puts back copies of the radios: the access point is looked up each time.
    const auto lobby = [&] { return shown()->routersWithName(QStringLiteral("Lobby")).value_or(QList<BriskenRouterPtr>()).value(0); };
    auto drag = [&](QPoint by) {
        const QPoint from = viewportPoint(canvas, lobby()->position());
        QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, from);
        for (const QPoint at : {from + by / 2, from + by}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(canvas->viewport(), &move);
        }
        QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, from + by);
    };

    drag({30, 20});
    ASSERT_TRUE(turnEventsUntil([&] { return modified(); }));
    ASSERT_TRUE(save());
    const QPointF saved = lobby()->position();
    drag({30, 20});
    ASSERT_TRUE(turnEventsUntil([&] { return modified(); }));
    ASSERT_NE(lobby()->position(), saved);

    undoKey();
    EXPECT_EQ(lobby()->position(), saved);
    EXPECT_FALSE(modified());
    ASSERT_TRUE(redoItem());
    EXPECT_TRUE(modified());
    undoKey();
    EXPECT_FALSE(modified());
    undoKey();
    EXPECT_TRUE(modified()) << "undone past the save";
    ASSERT_TRUE(redoItem());
    EXPECT_FALSE(modified());
    EXPECT_TRUE(closesWithoutAsking());
}

// The walls of a planning zone edited from the toolbar's Edit Zone: pasted walls undone before
// Continue leave the project as saved; pasted walls kept make it changed.
TEST_F(UndoToSavedShell, WallsEditedAndUndoneLeaveTheProjectAsSaved)
{
    BriskenSurveyMainVisualizationView* workspace = openWalledPlan();
    ASSERT_NE(workspace, nullptr);
    BriskenNewZoneWizard* wizard = zoneWizard();
    ASSERT_NE(wizard, nullptr);
    auto finish = [&] {
        QTest::mouseClick(wizard->buttonWallsContinue(), Qt::LeftButton);
        return turnEventsUntil([&] { return life()->surveyMode() == 4 || life()->surveyMode() == 5; });
    };
    const auto walls = [&] { return wizard->zone() ? wizard->zone()->walls()->size() : -1; };

    ASSERT_TRUE(editWalls(wizard));
    pasteCopy();
    ASSERT_EQ(walls(), 2);
    undoKey();
    ASSERT_EQ(walls(), 1);
    ASSERT_TRUE(finish());
    EXPECT_FALSE(modified()) << "the walls are the saved ones";
    ASSERT_TRUE(closesWithoutAsking());

    workspace = open(walledPlan);
    ASSERT_NE(workspace, nullptr);
    ASSERT_TRUE(editWalls(wizard));
    pasteCopy();
    ASSERT_EQ(walls(), 2);
    ASSERT_TRUE(finish());
    EXPECT_TRUE(modified());
    EXPECT_TRUE(closeAsks());
}

// Cancel after walls were edited from the toolbar's Edit Zone asks first: kept, the edit goes on;
// confirmed, the saved walls come back and the plan shows again in the mode its map had, applied
// once more so that the workspace follows it.
TEST_F(UndoToSavedShell, CancelledWallEditsAskThenPutTheSavedWallsBack)
{
    BriskenSurveyMainVisualizationView* workspace = openWalledPlan();
    ASSERT_NE(workspace, nullptr);
    BriskenNewZoneWizard* wizard = zoneWizard();
    ASSERT_NE(wizard, nullptr);
    const auto zone = workspace->activeZone();
    ASSERT_TRUE(editWalls(wizard));
    pasteCopy();
    ASSERT_EQ(zone->walls()->size(), 2);
    ASSERT_TRUE(turnEventsUntil([&] { return window()->buttonToolbarCancel->isVisible(); }));

    h.discardZoneAnswer = false;
    QTest::mouseClick(window()->buttonToolbarCancel, Qt::LeftButton);
    EXPECT_EQ(h.log->calls.count(QStringLiteral("ask discard")), 1);
    EXPECT_EQ(life()->surveyMode(), 3u);
    EXPECT_EQ(zone->walls()->size(), 2);

    BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
    QSignalSpy applied(canvas, &BriskenWorkspaceCanvas::canvasModeChanged);
    h.discardZoneAnswer = true;
    QTest::mouseClick(window()->buttonToolbarCancel, Qt::LeftButton);
    EXPECT_EQ(h.log->calls.count(QStringLiteral("ask discard")), 2);
    ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() == 4 && workspace->isVisible(); }));
    EXPECT_EQ(zone->walls()->size(), 1);
    ASSERT_FALSE(applied.isEmpty());
    EXPECT_EQ(applied.last().at(0).toULongLong(), quint64(ORBriskenVisualizationView::ModeEdit));
    EXPECT_EQ(canvas->visualizationViewMode(), quint64(ORBriskenVisualizationView::ModeEdit));
}

} // namespace
