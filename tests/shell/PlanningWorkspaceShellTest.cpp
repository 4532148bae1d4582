#include "SignalPopoverChecks.h"
#include "SurveyShellFixture.h"
#include "../model/PlanningTestSupport.h"

#include "BriskenMapImage.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenWall.h"
#include "BriskenWallPoint.h"
#include "heatmapviews/ORPreviewPaletteColorSelectionView.h"
#include "planning/ORPlanningRouterWindow.h"
#include "workspace/BriskenInfoPopovers.h"
#include "workspace/BriskenLevelAlignmentMode.h"
#include "workspace/BriskenLivePreview.h"
#include "workspace/BriskenNetworksSidebar.h"
#include "workspace/BriskenPlanningControls.h"
#include "workspace/BriskenProjectOutlineModel.h"
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceAPPlacement.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "workspace/BriskenWorkspaceMenusController.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"

#include "controls/ORButton.h"
#include "controls/ORNameSheets.h"
#include "controls/ORSegmentedControl.h"
#include "controls/ORSidebarWidgets.h"
#include "heatmapviews/ORBriskenPopupViewController.h"
#include "mapcanvas/ORBriskenMapView.h"
#include "projects/BriskenNewZoneWizard.h"
#include "projects/ORBriskenAreaCreationWindow.h"
#include "projects/OREmptyProjectMainView.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QLineF>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>

#include <cmath>

using namespace shell_test;
using brisken_test::turnEventsUntil;

namespace {

// Planning projects written to real files and opened with File > Open in the main window: the
// free zone "Hall" (a 30 x 20 m plan) with the plan "Plan" and its access points.
class PlanningWorkspaceShell : public SurveyShellFixture {
protected:
    struct PlannedAP {
        QString name;
        QPointF metres;
        bool directional = false;
    };

    struct PlannedWall {
        QLineF metres;
        quint64 type = BriskenWall::TypeWall;
    };
    // `map`, when given, is the plan's map instead of a plain sheet.
    QString writePlanningProject(const QList<PlannedAP>& accessPoints, const QImage& map = QImage(),
                                 const QList<PlannedWall>& walls = {})
    {
        auto project = planning_test::makeProject();
        project->setProjectName(QStringLiteral("Hall plan"));
        BriskenPredictiveSnapshotPtr plan;
        auto zone = plannedZone(QStringLiteral("Hall"), &plan);
        if (!map.isNull())
            zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
        for (const PlannedWall& planned : walls) {
            auto wall = BriskenWall::create();
            wall->setStart(BriskenWallPoint::pointWithLocation(planned.metres.p1()));
            wall->setEnd(BriskenWallPoint::pointWithLocation(planned.metres.p2()));
            wall->setStartWidth(0.3);
            wall->setEndWidth(0.3);
            wall->setType(planned.type);
            zone->addWall(wall);
        }
        project->addZone(zone);
        for (const PlannedAP& ap : accessPoints) {
            auto radio = planning_test::makeRouter(2, ap.name);
            radio->setPosition(ap.metres);
            if (ap.directional) {
                radio->setDirectionType(1);
                radio->setAntenna(ORAntennaModel::defaultDirectionalAntenna());
            }
            plan->addRouter(radio);
        }
        // Every planned network is chosen, as adding an access point in the editor does.
        QStringList chosen;
        for (const auto& radio : plan->routers())
            chosen << radio->bssid();
        plan->setSelectedNetworksBSSIDs(chosen);
        const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("planning-shell"))).filePath(QStringLiteral("Hall.briskp"));
        EXPECT_TRUE(project->saveProjectToPath(path)) << project->lastErrStr().toStdString();
        return path;
    }

    BriskenSurveyMainVisualizationView* open(const QString& file, bool editing = true) { return openPlan(file, editing); }

    // Ends the project shown with the toolbar's End Survey, back to the start screen, where its card
    // is listed under the path returned.
    QString endSurveyForItsCard()
    {
        const QString listedPath = life()->currentProject()->projectPath();
        QTest::mouseClick(window()->buttonToolbarEndSurvey, Qt::LeftButton);
        EXPECT_EQ(life()->surveyMode(), 0u);
        return listedPath;
    }

    std::shared_ptr<BriskenPredictiveSnapshot> plan(BriskenSurveyMainVisualizationView* workspace) const
    {
        return std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(workspace->activeSnapshot());
    }

    static QPoint viewportPointOfMetres(BriskenWorkspaceCanvas* canvas, const QPointF& metres)
    {
        return (canvas->layoutPointFromPlanPoint(metres) - canvas->scrollOffset()).toPoint();
    }
    static QPoint viewportPointOfView(BriskenWorkspaceCanvas* canvas, const QPointF& view)
    {
        return (view - canvas->scrollOffset()).toPoint();
    }
    static void dragTo(BriskenWorkspaceCanvas* canvas, const QPoint& at)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas->viewport(), &move);
    }

    // Builds the heat map with the toolbar's button and waits until the canvas shows it.
    bool buildHeatmap(BriskenSurveyMainVisualizationView* workspace)
    {
        if (!turnEventsUntil([&] { return window()->buttonToolbarBuildHeatmap->isVisible() && window()->buttonToolbarBuildHeatmap->isEnabled(); }))
            return false;
        QTest::mouseClick(window()->buttonToolbarBuildHeatmap, Qt::LeftButton);
        return turnEventsUntil([&] {
            const auto maker = workspace->visualizationView->heatmapMaker();
            return life()->surveyMode() == 5 && maker && maker->resultDictionaryMerged();
        });
    }

    // After a heat map is built on the plan shown: the access points keep their markers, the
    // Networks side can be chosen, and a click on open map lists each network with the signal
    // strength read there, every value readable in its cell.
    void expectBuiltHeatMapViews(BriskenSurveyMainVisualizationView* workspace, size_t accessPoints, const QPointF& openMapMetres)
    {
        BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
        QToolButton* networksSide = workspace->sidebarController()->sidebar()->projectNetworksSwitch()->segmentButton(1);
        ASSERT_TRUE(turnEventsUntil([&] { return canvas->apMarkers().markers().size() == accessPoints; }));
        EXPECT_TRUE(turnEventsUntil([&] { return networksSide->isEnabled(); }));

        ASSERT_TRUE(buildHeatmap(workspace));
        EXPECT_TRUE(turnEventsUntil([&] { return canvas->apMarkers().markers().size() >= accessPoints; }));
        EXPECT_TRUE(turnEventsUntil([&] { return networksSide->isEnabled(); }));

        // Outlines the preview delivers after the build must leave the heat map's values alone.
        EXPECT_TRUE(turnEventsUntil([&] { return workspace->livePreview().isIdle(); }));
        const QMap<QString, double> values = signalPopoverValues(workspace, openMapMetres);
        EXPECT_GE(values.size(), 1);
    }


    // The Add Access Point button and its editor: the first model of the list, Next to the end.
    enum class ModelChoice { First, LongestName };
    ::testing::AssertionResult addAccessPointWithEditor(BriskenSurveyMainVisualizationView* workspace,
                                                        ModelChoice choice = ModelChoice::First)
    {
        const auto shown = plan(workspace);
        if (!shown)
            return ::testing::AssertionFailure() << "no plan shown";
        const qsizetype before = shown->routers().size();
        QToolButton* add = workspace->planningControls->buttonPlanningAddRouter;
        if (!turnEventsUntil([&] { return add->isVisible() && add->isEnabled(); }))
            return ::testing::AssertionFailure() << "no Add Access Point button (visible " << add->isVisible() << ", enabled "
                                                 << add->isEnabled() << ")";
        auto* placement = workspace->findChild<BriskenWorkspaceAPPlacement*>();
        if (!placement)
            return ::testing::AssertionFailure() << "no placement";
        QTest::mouseClick(add, Qt::LeftButton);
        if (!turnEventsUntil([&] { return placement->openEditor() && placement->openEditor()->isVisible(); }))
            return ::testing::AssertionFailure() << "no editor";
        ORPlanningRouterWindow* editor = placement->openEditor();
        QTest::mouseClick(editor->listButton(), Qt::LeftButton);
        QTableWidget* models = editor->modelTable();
        if (models->rowCount() == 0)
            return ::testing::AssertionFailure() << "no models listed";
        if (choice == ModelChoice::LongestName) {
            // Each vendor's models in turn; the model whose name is the longest is taken.
            QTableWidget* vendors = editor->vendorTable();
            int bestVendor = -1, bestModel = -1;
            qsizetype longest = -1;
            for (int vendor = 0; vendor < vendors->rowCount(); ++vendor) {
                QTest::mouseClick(vendors->viewport(), Qt::LeftButton, {}, vendors->visualItemRect(vendors->item(vendor, 0)).center());
                for (int row = 0; row < models->rowCount(); ++row) {
                    if (models->item(row, 0) && models->item(row, 0)->text().size() > longest) {
                        longest = models->item(row, 0)->text().size();
                        bestVendor = vendor;
                        bestModel = row;
                    }
                }
            }
            if (bestVendor < 0)
                return ::testing::AssertionFailure() << "no model names";
            QTest::mouseClick(vendors->viewport(), Qt::LeftButton, {}, vendors->visualItemRect(vendors->item(bestVendor, 0)).center());
            QTest::mouseClick(models->viewport(), Qt::LeftButton, {}, models->visualItemRect(models->item(bestModel, 0)).center());
        } else {
            QTest::mouseClick(models->viewport(), Qt::LeftButton, {}, models->visualItemRect(models->item(0, 0)).center());
        }
        QTest::mouseClick(editor->nextButton(), Qt::LeftButton);
        QTest::mouseClick(editor->nextButton(), Qt::LeftButton);
        if (!turnEventsUntil([&] { return shown->routers().size() > before; }))
            return ::testing::AssertionFailure() << "no access point added";
        return ::testing::AssertionSuccess();
    }

    // The project sidebar's Add level button of the building shown there.
    bool clickAddLevel(BriskenSurveyMainVisualizationView* workspace)
    {
        BriskenProjectSidebar* outline = workspace->sidebarController()->sidebar()->projectSidebar();
        ORAddLevelSidebarCellView* cell = nullptr;
        if (!turnEventsUntil([&] {
                outline->outline()->expandAll();
                for (int row = 0; row < outline->model().rowCount(); ++row) {
                    const QModelIndex index = outline->model().index(row, 0);
                    if (outline->model().kindOf(index) == BriskenProjectOutlineModel::RowKind::AddLevel)
                        cell = qobject_cast<ORAddLevelSidebarCellView*>(outline->rowWidget(index));
                }
                return cell && cell->isVisible();
            }))
            return false;
        QTest::mouseClick(cell->button(), Qt::LeftButton, {}, cell->button()->rect().center());
        return true;
    }

    // A click on the zone's row in the project sidebar shows it.
    bool showLevel(BriskenSurveyMainVisualizationView* workspace, const QString& name)
    {
        BriskenProjectSidebar* outline = workspace->sidebarController()->sidebar()->projectSidebar();
        const QModelIndex row = outline->model().indexForZoneName(name);
        if (!row.isValid())
            return false;
        outline->outline()->scrollTo(row);
        QTest::mouseClick(outline->outline()->viewport(), Qt::LeftButton, {}, outline->outline()->visualRect(row).center());
        return turnEventsUntil([&] { return workspace->activeZone() && workspace->activeZone()->name() == name; });
    }

    // The open menu of the canvas (a click on the plan opens it in planning's editing mode).
    static QMenu* planningShellOpenCanvasMenu(BriskenWorkspaceCanvas* canvas)
    {
        QMenu* menu = nullptr;
        turnEventsUntil([&] {
            for (QMenu* candidate : canvas->findChildren<QMenu*>(QStringLiteral("heatmapCanvasMenu")))
                if (candidate->isVisible())
                    menu = candidate;
            return menu != nullptr;
        });
        return menu;
    }

    // Opens a tool button's menu as a click does and chooses the item with that text.
    static bool chooseFromButtonMenu(QToolButton* button, const QString& text)
    {
        QMenu* menu = button->menu();
        if (!menu)
            return false;
        // Where the button's own click puts it, without the click's nested event loop.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        if (!turnEventsUntil([&] { return menu->isVisible(); }))
            return false;
        for (QAction* action : menu->actions()) {
            if (action->text() == text && action->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return turnEventsUntil([&] { return !menu->isVisible(); });
            }
        }
        menu->close();
        return false;
    }
};

// Records every enabled state a widget takes, in order.
class PlanningShellEnabledLog : public QObject {
public:
    explicit PlanningShellEnabledLog(QWidget* watched) : watched_(watched) { watched->installEventFilter(this); }
    QList<bool> states;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == watched_ && event->type() == QEvent::EnabledChange)
            states << watched_->isEnabled();
        return false;
    }

private:
    QWidget* watched_;
};

} // namespace

TEST_F(PlanningWorkspaceShell, EditZoneFromTheToolbarAndTheCanvasMenu)
{
    start();
    BriskenSurveyMainVisualizationView* workspace = open(writePlanningProject({}));
    ASSERT_NE(workspace, nullptr);

    // The toolbar's Edit zone opens the zone's walls in the zone wizard.
    ASSERT_TRUE(turnEventsUntil([&] { return window()->buttonToolbarEditZone->isVisible(); }));
    QTest::mouseClick(window()->buttonToolbarEditZone, Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() == 3; }));
    // Cancel goes back to the plan.
    ASSERT_TRUE(turnEventsUntil([&] { return window()->buttonToolbarCancel->isVisible(); }));
    QTest::mouseClick(window()->buttonToolbarCancel, Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() == 4 && workspace->isVisible(); }));

    // So does the canvas menu's "Edit zone" after a click on empty map.
    BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, viewportPointOfMetres(canvas, QPointF(5, 5)));
    QMenu* menu = planningShellOpenCanvasMenu(canvas);
    ASSERT_NE(menu, nullptr);
    QAction* editZone = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Edit zone"))
            editZone = action;
    ASSERT_NE(editZone, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(editZone).center());
    EXPECT_TRUE(turnEventsUntil([&] { return life()->surveyMode() == 3; }));
}

TEST_F(PlanningWorkspaceShell, AddAccessPointButtonOpensTheEditorAtTheVisibleCentreAndHides)
{
    start();
    BriskenSurveyMainVisualizationView* workspace = open(writePlanningProject({}));
    ASSERT_NE(workspace, nullptr);
    BriskenPlanningControls* controls = workspace->planningControls;
    ASSERT_NE(controls, nullptr);
    QToolButton* add = controls->buttonPlanningAddRouter;
    ASSERT_TRUE(turnEventsUntil([&] { return add->isVisible(); }));
    EXPECT_EQ(add->text(), QStringLiteral("Add Access Point"));

    // The editor opens for a new access point where the middle of the visible map is.
    BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
    auto* placement = workspace->findChild<BriskenWorkspaceAPPlacement*>();
    ASSERT_NE(placement, nullptr);
    const QPointF centreView = canvas->scrollOffset() + QPointF(canvas->viewport()->width(), canvas->viewport()->height()) / 2;
    const QPointF centreMap = canvas->planPointFromViewPoint(centreView);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return placement->openEditor() && placement->openEditor()->isVisible(); }));
    ORPlanningRouterWindow* editor = placement->openEditor();
    EXPECT_TRUE(editor->editor().sourceRouters.isEmpty());
    EXPECT_NEAR(editor->editor().routerPosition.x(), centreMap.x() / canvas->pixelsPerMeter(), 1e-6);
    EXPECT_NEAR(editor->editor().routerPosition.y(), centreMap.y() / canvas->pixelsPerMeter(), 1e-6);
    QTest::mouseClick(editor->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return !placement->openEditor(); }));
    EXPECT_TRUE(plan(workspace)->routers().isEmpty());

    // Its own menu hides it; the Show menu brings it back, with the title following.
    QTimer::singleShot(0, add, [add] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, add->rect().center(), add->mapToGlobal(add->rect().center()));
        QApplication::sendEvent(add, &event);
    });
    ASSERT_TRUE(turnEventsUntil([&] { return controls->menuAddRouterButton->isVisible(); }));
    QAction* hide = controls->menuAddRouterButton->actions().value(0);
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(hide->text(), QStringLiteral("Hide"));
    QTest::mouseClick(controls->menuAddRouterButton, Qt::LeftButton, {}, controls->menuAddRouterButton->actionGeometry(hide).center());
    ASSERT_TRUE(turnEventsUntil([&] { return !add->isVisible(); }));
    QToolButton* show = workspace->menusController()->showButton();
    ASSERT_TRUE(chooseFromButtonMenu(show, QStringLiteral("Show Add Access Point Button")));
    EXPECT_TRUE(turnEventsUntil([&] { return add->isVisible(); }));
    ASSERT_TRUE(chooseFromButtonMenu(show, QStringLiteral("Hide Add Access Point Button")));
    EXPECT_TRUE(turnEventsUntil([&] { return !add->isVisible(); }));
}

// The marker's menu opens the editor of that access point, titled for changing it, not adding.
TEST_F(PlanningWorkspaceShell, ChangeSettingsOnAMarkerOpensTheEditorTitledForChanging)
{
    start();
    BriskenSurveyMainVisualizationView* workspace = open(writePlanningProject({ { QStringLiteral("Lobby"), QPointF(10, 8) } }));
    ASSERT_NE(workspace, nullptr);
    BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
    auto* placement = workspace->findChild<BriskenWorkspaceAPPlacement*>();
    ASSERT_NE(placement, nullptr);
    ASSERT_TRUE(turnEventsUntil([&] { return !canvas->apMarkers().markers().empty(); }));
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, viewportPointOfMetres(canvas, QPointF(10, 8)));
    QMenu* menu = planningShellOpenCanvasMenu(canvas);
    ASSERT_NE(menu, nullptr);
    QAction* change = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Change Settings"))
            change = action;
    ASSERT_NE(change, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(change).center());
    ASSERT_TRUE(turnEventsUntil([&] { return placement->openEditor() && placement->openEditor()->isVisible(); }));
    ORPlanningRouterWindow* editor = placement->openEditor();
    EXPECT_FALSE(editor->editor().sourceRouters.isEmpty());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Change Settings"));
    EXPECT_EQ(editor->nextButton()->text(), QStringLiteral("Apply changes"));
    QTest::mouseClick(editor->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(turnEventsUntil([&] { return !placement->openEditor(); }));
}

TEST_F(PlanningWorkspaceShell, HeatmapBuildDrivesExportAndRemovingTheLastAccessPointReturnsToEditing)
{
    start();
    BriskenSurveyMainVisualizationView* workspace = open(writePlanningProject({ { QStringLiteral("Lobby"), QPointF(10, 8) } }));
    ASSERT_NE(workspace, nullptr);
    EXPECT_FALSE(workspace->projectData()->isHeatmapShown());
    // The access point is chosen on the plan first: a click on its marker selects it (and
    // offers its menu, closed again).
    BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
    ASSERT_TRUE(turnEventsUntil([&] { return !canvas->apMarkers().markers().empty(); }));
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, viewportPointOfMetres(canvas, QPointF(10, 8)));
    QMenu* menu = planningShellOpenCanvasMenu(canvas);
    ASSERT_NE(menu, nullptr);
    menu->close();
    ASSERT_TRUE(turnEventsUntil([&] { return canvas->highlightedBSSID() == plan(workspace)->routers().first()->bssid(); }));
    PlanningShellEnabledLog exportLog(window()->buttonToolbarSurveyExport);

    ASSERT_TRUE(buildHeatmap(workspace));
    // Export came on once the build had a result.
    QWidget* exportButton = window()->buttonToolbarSurveyExport;
    ASSERT_TRUE(turnEventsUntil([&] { return exportButton->isEnabled(); }));
    EXPECT_TRUE(workspace->projectData()->isHeatmapShown());

    // Another kind from the header's pop-up builds again: Export rests until that build is done.
    QMenu* kinds = workspace->popupHeaderVisualizations->menu();
    kinds->popup(workspace->popupHeaderVisualizations->mapToGlobal(QPoint(0, workspace->popupHeaderVisualizations->height())));
    ASSERT_TRUE(turnEventsUntil([&] { return kinds->isVisible(); }));
    QAction* other = nullptr;
    for (QAction* action : kinds->actions())
        if (!other && action->isCheckable() && action->isEnabled() && !action->isChecked())
            other = action;
    ASSERT_NE(other, nullptr);
    exportLog.states.clear();
    QTest::mouseClick(kinds, Qt::LeftButton, {}, kinds->actionGeometry(other).center());
    EXPECT_FALSE(exportButton->isEnabled());
    ASSERT_TRUE(turnEventsUntil([&] { return exportButton->isEnabled(); }));
    EXPECT_EQ(exportLog.states, (QList<bool> { false, true }));

    // The access point's marker opens its popover; Delete in the map removes it and the popover
    // goes with it, and with nothing left to predict the map is back in editing mode.
    ASSERT_TRUE(turnEventsUntil([&] { return !canvas->apMarkers().markers().empty(); }));
    const QPoint marker = viewportPointOfView(canvas, canvas->apMarkers().markers().front().frame.center());
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, marker);
    BriskenInfoPopovers* popovers = workspace->infoPopovers();
    ASSERT_NE(popovers, nullptr);
    ASSERT_TRUE(turnEventsUntil([&] { return popovers->isShown(); }));
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_TRUE(plan(workspace)->routers().isEmpty());
    EXPECT_TRUE(turnEventsUntil([&] { return !popovers->isShown(); }));
    EXPECT_TRUE(turnEventsUntil([&] {
        return canvas->visualizationViewMode() == ORBriskenVisualizationView::ModeEdit && life()->surveyMode() == 4;
    }));
}

TEST_F(PlanningWorkspaceShell, DraggingAMarkerSelectsItsAccessPoint)
{
    start();
    BriskenSurveyMainVisualizationView* workspace =
        open(writePlanningProject({ { QStringLiteral("Lobby"), QPointF(10, 8) }, { QStringLiteral("Store"), QPointF(20, 12) } }));
    ASSERT_NE(workspace, nullptr);
    BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
    ASSERT_TRUE(turnEventsUntil([&] { return canvas->apMarkers().markers().size() == 2; }));
    const auto store = plan(workspace)->routersWithName(QStringLiteral("Store")).value_or(QList<BriskenRouterPtr>());
    ASSERT_FALSE(store.isEmpty());
    EXPECT_NE(canvas->highlightedBSSID(), store.first()->bssid());

    const QPoint from = viewportPointOfMetres(canvas, QPointF(20, 12));
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, from);
    dragTo(canvas, from + QPoint(10, 5));
    dragTo(canvas, from + QPoint(20, 10));
    // Selected on the map and in the networks list while it moves.
    EXPECT_EQ(canvas->highlightedBSSID(), store.first()->bssid());
    auto* sidebars = workspace->sidebarController();
    ASSERT_NE(sidebars, nullptr);
    BriskenNetworksSidebar* networks = sidebars->sidebar()->networksSidebar();
    EXPECT_EQ(networks->outline()->selectionModel()->currentIndex(), networks->model().indexForNetwork(store.first()->bssid()));
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, from + QPoint(20, 10));
    EXPECT_GT(store.first()->position().x(), 20.0);
}

TEST_F(PlanningWorkspaceShell, DirectionHandleTurnsADirectionalAccessPoint)
{
    start();
    BriskenSurveyMainVisualizationView* workspace =
        open(writePlanningProject({ { QStringLiteral("Aimed"), QPointF(10, 8), true }, { QStringLiteral("Round"), QPointF(20, 12) } }));
    ASSERT_NE(workspace, nullptr);
    BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
    // Only the directional one shows an aim, straight up for angle 0.
    ASSERT_TRUE(turnEventsUntil([&] { return canvas->apMarkers().directionHandles().size() == 1; }));
    const ORBriskenAPDirectionHandle handle = canvas->apMarkers().directionHandles().front();
    EXPECT_EQ(handle.name, QStringLiteral("Aimed"));
    const QPointF centre = canvas->layoutPointFromPlanPoint(QPointF(10, 8));
    EXPECT_NEAR(handle.handle.x(), centre.x(), 1e-6);
    EXPECT_NEAR(handle.handle.y(), centre.y() - ORBriskenAPMarkerLayout::kDirectionHandleDistance, 1e-6);

    // Over the handle the pointer offers it.
    const QPoint at = viewportPointOfView(canvas, handle.handle);
    QTest::mouseMove(canvas->viewport(), at);
    EXPECT_EQ(canvas->viewport()->cursor().shape(), Qt::PointingHandCursor);

    // Dragged round to the right of the marker, every radio of the access point aims right.
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(canvas->nameForRouterChangeDirection(), QStringLiteral("Aimed"));
    const QPoint right = viewportPointOfView(canvas, centre + QPointF(80, 0));
    dragTo(canvas, viewportPointOfView(canvas, centre + QPointF(60, -40)));
    dragTo(canvas, right);
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, right);
    EXPECT_TRUE(canvas->nameForRouterChangeDirection().isEmpty());
    const auto aimed = plan(workspace)->routersWithName(QStringLiteral("Aimed")).value_or(QList<BriskenRouterPtr>());
    ASSERT_FALSE(aimed.isEmpty());
    for (const auto& radio : aimed)
        EXPECT_NEAR(radio->directionAngle(), M_PI / 2, 0.05);
    // The other access point was not touched, and no menu opened for the gesture.
    EXPECT_EQ(plan(workspace)->routersWithName(QStringLiteral("Round"))->first()->directionAngle(), 0.0);
    for (QMenu* menu : canvas->findChildren<QMenu*>(QStringLiteral("heatmapCanvasMenu")))
        EXPECT_FALSE(menu->isVisible());
    // The handle moved with the aim, and the whole turn is one undo step.
    ASSERT_EQ(canvas->apMarkers().directionHandles().size(), 1u);
    EXPECT_NEAR(canvas->apMarkers().directionHandles().front().handle.x(), centre.x() + 52, 1);
    EXPECT_TRUE(workspace->isSurveyHasChanges());
    ASSERT_TRUE(workspace->buttonScanUndo->isEnabled());
    QTest::mouseClick(workspace->buttonScanUndo, Qt::LeftButton);
    EXPECT_NEAR(plan(workspace)->routersWithName(QStringLiteral("Aimed"))->first()->directionAngle(), 0.0, 1e-9);
    // Turned back to the aim the file holds: nothing is left unsaved.
    EXPECT_FALSE(workspace->isSurveyHasChanges());
    EXPECT_FALSE(window()->isWindowModified());
}

TEST_F(PlanningWorkspaceShell, PreviewSwitchHelpPaletteAndLegend)
{
    start();
    BriskenSurveyMainVisualizationView* workspace = open(writePlanningProject({ { QStringLiteral("Lobby"), QPointF(10, 8) } }));
    ASSERT_NE(workspace, nullptr);
    BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
    BriskenPlanningControls* controls = workspace->planningControls;
    ASSERT_NE(controls, nullptr);
    // Shown once the plan can be predicted, in the state of the canvas's preview.
    ASSERT_TRUE(turnEventsUntil([&] { return controls->viewPreviewModeControls->isVisible(); }));
    EXPECT_EQ(controls->switchPreviewMode->text(), QStringLiteral("Signal level preview"));
    ASSERT_TRUE(canvas->showPreviewHeatmap());
    EXPECT_TRUE(controls->switchPreviewMode->isChecked());

    // The help says what the preview is.
    QTest::mouseClick(controls->buttonPreviewModeHelp, Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return controls->previewHelpPopover() && controls->previewHelpPopover()->isVisible(); }));
    EXPECT_EQ(controls->previewHelpPopover()->attrString(), BriskenPlanningControls::helpAttrStr());
    EXPECT_TRUE(controls->previewHelpPopover()->attrString().startsWith(QStringLiteral("Preview Mode shows")));
    controls->previewHelpPopover()->close();

    // The preview legend names the level under the pointer once the outlines are there.
    auto* legend = workspace->findChild<QToolButton*>(QStringLiteral("imageViewHeatmapLegend"));
    auto* value = workspace->findChild<QLabel*>(QStringLiteral("labelHetamapLegendValue"));
    ASSERT_TRUE(legend && value);
    ASSERT_TRUE(turnEventsUntil([&] { return legend->isVisible(); }));
    ASSERT_TRUE(turnEventsUntil([&] {
        const auto isolines = plan(workspace)->routers().first()->isolines();
        return workspace->livePreview().isIdle() && isolines && !isolines->empty();
    }));
    QTest::mouseMove(canvas->viewport(), viewportPointOfMetres(canvas, QPointF(10.5, 8.5)));
    ASSERT_TRUE(turnEventsUntil([&] { return value->isVisible(); }));
    EXPECT_TRUE(value->text().startsWith(QStringLiteral("Strong"))) << value->text().toStdString();

    // A click on the legend offers the palettes; a tile chooses one; a click elsewhere closes it.
    QTest::mouseClick(legend, Qt::LeftButton);
    ORPreviewPaletteColorSelectionView* palette = controls->previewPaletteColorSelectionView;
    ASSERT_TRUE(turnEventsUntil([&] { return palette->isVisible(); }));
    const quint64 other = canvas->previewPaletteType() == 2 ? 1 : 2;
    ORPreviewPaletteColorSelectionItemView* tile = palette->paletteItemViews().value(int(other));
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(canvas->previewPaletteType(), other);
    EXPECT_TRUE(palette->isVisible());
    // Back on the map the legend names the level again; over the palette it names none.
    QTest::mouseMove(canvas->viewport(), viewportPointOfMetres(canvas, QPointF(10.4, 8.6)));
    ASSERT_TRUE(turnEventsUntil([&] { return value->isVisible(); }));
    QTest::mouseMove(palette, palette->rect().center());
    EXPECT_TRUE(turnEventsUntil([&] { return !value->isVisible(); }));
    QTest::mouseClick(workspace->mainHeaderView, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(turnEventsUntil([&] { return !palette->isVisible(); }));

    // The switch turns the preview off: no legend, no palette; and on again.
    QTest::mouseClick(controls->switchPreviewMode, Qt::LeftButton);
    EXPECT_FALSE(canvas->showPreviewHeatmap());
    EXPECT_TRUE(turnEventsUntil([&] { return !legend->isVisible(); }));
    EXPECT_FALSE(palette->isVisible());
    QTest::mouseClick(controls->switchPreviewMode, Qt::LeftButton);
    EXPECT_TRUE(canvas->showPreviewHeatmap());
    EXPECT_TRUE(turnEventsUntil([&] { return legend->isVisible(); }));
}

// A plan that opens on its heat map shows no preview switch: the preview belongs to editing. The
// open passes through editing on its way to the heat map, and what that step asked for must not
// arrive after the map is shown. Edit and Heatmaps then show and hide it again.
TEST_F(PlanningWorkspaceShell, APlanOpenedOnItsHeatMapShowsThePreviewSwitchOnlyWhileEditing)
{
    start();
    // A plan that can be predicted opens on its heat map.
    BriskenSurveyMainVisualizationView* workspace = open(writePlanningProject({ { QStringLiteral("Lobby"), QPointF(10, 8) } }), false);
    ASSERT_NE(workspace, nullptr);
    BriskenPlanningControls* controls = workspace->planningControls;
    ASSERT_TRUE(turnEventsUntil([&] {
        const auto maker = workspace->visualizationView->heatmapMaker();
        return life()->surveyMode() == 5 && maker && maker->resultDictionaryMerged() && workspace->livePreview().isIdle();
    }));
    EXPECT_FALSE(controls->viewPreviewModeControls->isVisible());

    QTest::mouseClick(window()->buttonToolbarEditSnapshot, Qt::LeftButton);
    EXPECT_TRUE(turnEventsUntil([&] { return controls->viewPreviewModeControls->isVisible(); }));
    ASSERT_TRUE(buildHeatmap(workspace));
    EXPECT_TRUE(turnEventsUntil([&] { return workspace->livePreview().isIdle(); }));
    EXPECT_FALSE(controls->viewPreviewModeControls->isVisible());
}

// A plan opened from its card on its heat map: the first paint leaves the access points' titles
// whose stamps are new to a worker, and the canvas, once they arrived, shows what a canvas that
// stamps every title in its paint shows.
TEST_F(PlanningWorkspaceShell, APlanOpenedFromItsCardShowsTheTitlesItsWorkerStampedAsAPaintStampsThem)
{
    start();
    BriskenSurveyMainVisualizationView* workspace = open(
        writePlanningProject({ { QStringLiteral("Lobby"), QPointF(6, 5) }, { QStringLiteral("Store room"), QPointF(22, 12) },
                               { QStringLiteral("Loading dock"), QPointF(14, 16) } }),
        false);
    ASSERT_NE(workspace, nullptr);
    BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
    const QString listedPath = endSurveyForItsCard();
    ASSERT_EQ(life()->surveyMode(), 0u);

    // The first open stamped these titles: the reopen finds them new again.
    forgetAPTitleStamps();
    const int madeAwayBefore = canvas->titleStampsMadeAway();
    ASSERT_TRUE(openFromCard(listedPath));
    ASSERT_TRUE(turnEventsUntil([&] {
        const auto maker = canvas->heatmapMaker();
        return life()->surveyMode() == 5 && workspace->isVisible() && maker && maker->resultDictionaryMerged()
            && workspace->livePreview().isIdle() && canvas->apMarkers().titles().size() == 3
            && canvas->titleStampsMadeAway() > madeAwayBefore && !canvas->isFirstPaintComposing();
    }));
    // Each line of the titles (the name, the networks) was new, and none was stamped twice.
    QSet<QString> lines;
    for (const ORBriskenAPTitleLayer& title : canvas->apMarkers().titles()) {
        // Names and networks are set in styles of their own.
        for (const QString& line : title.name.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines.insert(QStringLiteral("name|") + line);
        for (const QString& line : title.ssid.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines.insert(QStringLiteral("network|") + line);
    }
    const int madeAway = canvas->titleStampsMadeAway() - madeAwayBefore;
    EXPECT_EQ(madeAway, lines.size());
    const QImage settled = canvas->grab().toImage();

    forgetAPTitleStamps();
    const QImage stampedInPaint = canvas->grab().toImage();
    EXPECT_EQ(canvas->titleStampsMadeAway() - madeAwayBefore, madeAway);
    ASSERT_EQ(settled.size(), stampedInPaint.size());
    EXPECT_TRUE(settled == stampedInPaint);
}

// A plan opened from its card on its heat map: the first paint leaves the map white and a worker
// scales the map to the zoom, the walls' bodies following with it, and the canvas, once the tiles
// arrived, shows what a canvas that scales its map and draws its walls in the paint shows.
TEST_F(PlanningWorkspaceShell, APlanOpenedFromItsCardShowsTheMapItsWorkerScaledAsAPaintScalesIt)
{
    start();
    // A map with detail at every scale (a plain sheet would look the same left white): stripes,
    // a gradient and diagonals, so that a tile scaled from the wrong part or at the wrong size shows.
    QImage map(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
            map.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) / 3) % 2 ? 40 : 220));
    BriskenSurveyMainVisualizationView* workspace = open(
        writePlanningProject({ { QStringLiteral("Lobby"), QPointF(6, 5) }, { QStringLiteral("Store room"), QPointF(22, 12) } }, map,
                             { { QLineF(3, 8, 12, 8) },
                               { QLineF(12, 8, 12, 15) },
                               { QLineF(14, 8, 15, 8), BriskenWall::TypeDoor },
                               { QLineF(18, 3, 24, 3), BriskenWall::TypeRack } }),
        false);
    ASSERT_NE(workspace, nullptr);
    BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
    const QString listedPath = endSurveyForItsCard();
    ASSERT_EQ(life()->surveyMode(), 0u);

    // The reopen reads the map anew: its tiles are made again.
    const int madeAwayBefore = canvas->mapTilesMadeAway();
    ASSERT_TRUE(openFromCard(listedPath));
    ASSERT_TRUE(turnEventsUntil([&] {
        const auto maker = canvas->heatmapMaker();
        return life()->surveyMode() == 5 && workspace->isVisible() && maker && maker->resultDictionaryMerged()
            && workspace->livePreview().isIdle() && canvas->mapTilesMadeAway() > madeAwayBefore && !canvas->areMapTilesAway()
            && !canvas->isFirstPaintComposing();
    }));
    EXPECT_GT(canvas->tileCache().tileCount(), 1);
    // Settled: a paint of the canvas as it stands draws the map and the walls from its kept
    // picture. What the screen shows then is compared, not a fresh rendering of the canvas.
    ASSERT_TRUE(turnEventsUntil([&] {
        if (canvas->keptPictureUsed())
            return true;
        canvas->viewport()->update();
        return false;
    }));
    auto onScreen = [&] {
        const QPoint at = canvas->viewport()->mapTo(canvas->window(), QPoint(0, 0));
        return canvas->screen()
            ->grabWindow(canvas->window()->winId(), at.x(), at.y(), canvas->viewport()->width(), canvas->viewport()->height())
            .toImage();
    };
    const QImage settled = onScreen();

    canvas->forgetMapTiles();
    canvas->viewport()->repaint();
    EXPECT_FALSE(canvas->keptPictureUsed());
    EXPECT_GT(canvas->tileCache().tileCount(), 1);
    const QImage composedInPaint = onScreen();
    ASSERT_FALSE(settled.isNull());
    ASSERT_EQ(settled.size(), composedInPaint.size());
    EXPECT_TRUE(settled == composedInPaint);
}

// A planning project opened from its file, its access points stored with it.
TEST_F(PlanningWorkspaceShell, ABuiltHeatMapShowsMarkersNetworksAndTheSignalOfStoredAccessPoints)
{
    start();
    BriskenSurveyMainVisualizationView* workspace =
        open(writePlanningProject({ { QStringLiteral("Lobby"), QPointF(10, 8) }, { QStringLiteral("Store"), QPointF(22, 12) } }));
    ASSERT_NE(workspace, nullptr);
    expectBuiltHeatMapViews(workspace, 2, QPointF(16, 4));
}

// The same for an access point added in this session with the Add Access Point button, the
// project not reopened since.
TEST_F(PlanningWorkspaceShell, ABuiltHeatMapShowsMarkersNetworksAndTheSignalOfAnAccessPointJustAdded)
{
    start();
    BriskenSurveyMainVisualizationView* workspace = open(writePlanningProject({}));
    ASSERT_NE(workspace, nullptr);
    QToolButton* add = workspace->planningControls->buttonPlanningAddRouter;
    ASSERT_TRUE(turnEventsUntil([&] { return add->isVisible(); }));
    auto* placement = workspace->findChild<BriskenWorkspaceAPPlacement*>();
    ASSERT_NE(placement, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return placement->openEditor() && placement->openEditor()->isVisible(); }));
    ORPlanningRouterWindow* editor = placement->openEditor();
    QTest::mouseClick(editor->listButton(), Qt::LeftButton);
    QTableWidget* models = editor->modelTable();
    ASSERT_GT(models->rowCount(), 0);
    QTest::mouseClick(models->viewport(), Qt::LeftButton, {}, models->visualItemRect(models->item(0, 0)).center());
    QTest::mouseClick(editor->nextButton(), Qt::LeftButton);
    QTest::mouseClick(editor->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return !plan(workspace)->routers().isEmpty(); }));
    expectBuiltHeatMapViews(workspace, 1, QPointF(3, 3));
}

// The road a planning engineer takes from nothing: File > New, the zone from the demonstration
// plan through the wizard, an access point from the Add Access Point button, the heat map built.
// The project never went through a file.
TEST_F(PlanningWorkspaceShell, ANewProjectsPlanFromAPictureShowsMarkersNetworksAndSignalOnItsHeatMap)
{
    const QString picture = brisken_test::buildTreeFile(QStringLiteral("demo/office-plan.png"));
    ASSERT_FALSE(picture.isEmpty()) << "the build made no demonstration files (target brisken_demo)";
    programCatalogues = true;
    start();
    ASSERT_TRUE(newPlanningProject(QStringLiteral("Harbour plan")));
    ASSERT_TRUE(turnEventsUntil([&] { return life()->emptyProjectView()->isVisible(); }));
    QTest::mouseClick(life()->emptyProjectView()->addZoneView()->actionButton(), Qt::LeftButton);
    ASSERT_NE(fillZoneSheet(QStringLiteral("Office"), picture), nullptr);
    ASSERT_TRUE(finishPlanningWizard(true));
    BriskenSurveyMainVisualizationView* workspace = life()->workspace();
    EXPECT_EQ(workspace->activeZone()->name(), QStringLiteral("Office"));
    ASSERT_TRUE(addAccessPointWithEditor(workspace));
    expectBuiltHeatMapViews(workspace, 1, QPointF(3, 3));
}

// The same road on a blank canvas of the zone sheet's default size (16 x 10 m).
TEST_F(PlanningWorkspaceShell, ANewProjectsBlankPlanShowsMarkersNetworksAndSignalOnItsHeatMap)
{
    programCatalogues = true;
    start();
    ASSERT_TRUE(newPlanningProject(QStringLiteral("Blank plan")));
    ASSERT_TRUE(turnEventsUntil([&] { return life()->emptyProjectView()->isVisible(); }));
    QTest::mouseClick(life()->emptyProjectView()->addZoneView()->actionButton(), Qt::LeftButton);
    ASSERT_NE(fillZoneSheet(QStringLiteral("Hall"), QString()), nullptr);
    ASSERT_TRUE(finishPlanningWizard(false));
    BriskenSurveyMainVisualizationView* workspace = life()->workspace();
    ASSERT_TRUE(addAccessPointWithEditor(workspace));
    expectBuiltHeatMapViews(workspace, 1, QPointF(2, 2));
}

// Access points of the catalogue's longest model name, added with the header's button at the
// program's own font: the signal pop-up elides names, never the values asked for.
TEST_F(PlanningWorkspaceShell, ASignalPopUpOfLongCatalogueNamesShowsEveryValue)
{
    programCatalogues = true;
    start();
    ASSERT_TRUE(newPlanningProject(QStringLiteral("Long names")));
    ASSERT_TRUE(turnEventsUntil([&] { return life()->emptyProjectView()->isVisible(); }));
    QTest::mouseClick(life()->emptyProjectView()->addZoneView()->actionButton(), Qt::LeftButton);
    ASSERT_NE(fillZoneSheet(QStringLiteral("Hall"), QString()), nullptr);
    ASSERT_TRUE(finishPlanningWizard(false));
    BriskenSurveyMainVisualizationView* workspace = life()->workspace();
    ASSERT_TRUE(addAccessPointWithEditor(workspace, ModelChoice::LongestName));
    ASSERT_TRUE(addAccessPointWithEditor(workspace, ModelChoice::LongestName));
    const auto radios = plan(workspace)->routers();
    ASSERT_GE(radios.size(), 2);
    // The names the pop-up lists are the catalogue's own, model and band.
    EXPECT_TRUE(radios.first()->ssid().endsWith(QStringLiteral("GHz"))) << radios.first()->ssid().toStdString();

    BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
    ASSERT_TRUE(turnEventsUntil([&] { return canvas->apMarkers().markers().size() == 2; }));
    ASSERT_TRUE(buildHeatmap(workspace));
    EXPECT_TRUE(turnEventsUntil([&] { return workspace->livePreview().isIdle(); }));
    const QMap<QString, double> values = signalPopoverValues(workspace, QPointF(2, 2));
    EXPECT_FALSE(values.isEmpty());
    ORBriskenPopupViewController* popover = workspace->infoPopovers()->popover();
    EXPECT_GE(popover->tableViewPopover->rowCount(), 2) << "a row for each radio heard there";
    EXPECT_LE(popover->width(), ORBriskenPopupViewController::kMaxWidth);
    // A name wider than its cell is elided, not cut off.
    QTableWidget* table = popover->tableViewPopover;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* name = table->item(row, 0);
        if (name && QFontMetrics(name->font()).horizontalAdvance(name->text()) > table->columnWidth(0)) {
            EXPECT_EQ(table->textElideMode(), Qt::ElideRight);
        }
    }
}

// Each new access point from the header's button lands where it hides none already placed.
TEST_F(PlanningWorkspaceShell, NewAccessPointsFromTheButtonDoNotCoverTheLastOne)
{
    programCatalogues = true;
    start();
    ASSERT_TRUE(newPlanningProject(QStringLiteral("Spread")));
    ASSERT_TRUE(turnEventsUntil([&] { return life()->emptyProjectView()->isVisible(); }));
    QTest::mouseClick(life()->emptyProjectView()->addZoneView()->actionButton(), Qt::LeftButton);
    ASSERT_NE(fillZoneSheet(QStringLiteral("Hall"), QString()), nullptr);
    ASSERT_TRUE(finishPlanningWizard(false));
    BriskenSurveyMainVisualizationView* workspace = life()->workspace();
    BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
    for (size_t placed = 1; placed <= 3; ++placed) {
        SCOPED_TRACE(placed);
        ASSERT_TRUE(addAccessPointWithEditor(workspace));
        ASSERT_TRUE(turnEventsUntil([&] { return canvas->apMarkers().markers().size() == placed; }));
    }
    const auto& markers = canvas->apMarkers().markers();
    for (size_t a = 0; a < markers.size(); ++a)
        for (size_t b = a + 1; b < markers.size(); ++b)
            EXPECT_FALSE(markers[a].frame.intersects(markers[b].frame))
                << "markers " << a << " and " << b << " overlap";
    // Every one of them is in the part of the map that was shown.
    const QRectF visible(canvas->scrollOffset(), QSizeF(canvas->viewport()->size()));
    for (const auto& marker : markers)
        EXPECT_TRUE(visible.contains(marker.frame.center()));
}

// Two levels of one building made on the same road: the building from the empty project's card,
// each level through the sidebar's Add level and the wizard, the upper one aligned when the heat
// map asks for it, an access point upstairs. A click reads the level it was made on.
TEST_F(PlanningWorkspaceShell, ANewProjectsTwoLevelsEachReadTheirOwnSignal)
{
    const QString picture = brisken_test::buildTreeFile(QStringLiteral("demo/office-plan.png"));
    ASSERT_FALSE(picture.isEmpty()) << "the build made no demonstration files (target brisken_demo)";
    programCatalogues = true;
    start();
    ASSERT_TRUE(newPlanningProject(QStringLiteral("Tower plan")));
    BriskenSurveyMainVisualizationView* workspace = life()->workspace();
    ASSERT_TRUE(turnEventsUntil([&] { return life()->emptyProjectView()->isVisible(); }));

    // The building sheet runs modally: it is answered once it shows.
    bool named = false;
    std::function<void()> answerBuildingSheet = [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<ORNameDescriptionWindow*>(top); sheet && sheet->isVisible()) {
                sheet->textFieldName()->selectAll();
                QTest::keyClicks(sheet->textFieldName(), QStringLiteral("Tower"));
                QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
                named = true;
                return;
            }
        QTimer::singleShot(10, window(), answerBuildingSheet);
    };
    QTimer::singleShot(0, window(), answerBuildingSheet);
    QTest::mouseClick(life()->emptyProjectView()->addBuildingView()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return named && life()->currentProject()->buildingWithName(QStringLiteral("Tower")); }));
    const auto tower = life()->currentProject()->buildingWithName(QStringLiteral("Tower"));

    for (const QString& level : { QStringLiteral("Ground"), QStringLiteral("First") }) {
        SCOPED_TRACE(level.toStdString());
        ASSERT_TRUE(clickAddLevel(workspace));
        ASSERT_NE(fillZoneSheet(level, picture), nullptr);
        ASSERT_TRUE(finishPlanningWizard(true));
        ASSERT_TRUE(turnEventsUntil([&] { return workspace->activeZone() && workspace->activeZone()->name() == level; }));
        EXPECT_EQ(workspace->activeZone()->parentBuilding(), tower);
    }
    ASSERT_TRUE(addAccessPointWithEditor(workspace));
    BriskenWorkspaceCanvas* canvas = workspace->visualizationView;
    ASSERT_TRUE(turnEventsUntil([&] { return canvas->apMarkers().markers().size() == 1; }));

    // Build heat map first asks for the upper level to be aligned: the alert's Alignment mode,
    // then Apply, then Build heat map again.
    alerts->pushAnswer(0);
    ASSERT_TRUE(turnEventsUntil([&] { return window()->buttonToolbarBuildHeatmap->isVisible() && window()->buttonToolbarBuildHeatmap->isEnabled(); }));
    QTest::mouseClick(window()->buttonToolbarBuildHeatmap, Qt::LeftButton);
    QPushButton* apply = workspace->levelAlignment().buttonAlignLevelsApply;
    ASSERT_TRUE(turnEventsUntil([&] { return workspace->isAligning() && apply->isVisible(); }));
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return !workspace->isAligning(); }));
    ASSERT_TRUE(showLevel(workspace, QStringLiteral("First")));

    const QPointF place(6, 6);
    expectBuiltHeatMapViews(workspace, 1, place);
    const QMap<QString, double> upstairs = signalPopoverValues(workspace, place);
    workspace->infoPopovers()->close();

    // Downstairs the same place hears the access point through the floor: weaker, and the
    // values are the lower level's own.
    ASSERT_TRUE(showLevel(workspace, QStringLiteral("Ground")));
    ASSERT_TRUE(turnEventsUntil([&] {
        const auto maker = canvas->heatmapMaker();
        return life()->surveyMode() == 5 && maker && maker->resultDictionaryMerged() && maker->surveySnapshot() == workspace->activeSnapshot();
    }));
    EXPECT_TRUE(turnEventsUntil([&] { return workspace->livePreview().isIdle(); }));
    const QMap<QString, double> downstairs = signalPopoverValues(workspace, place);
    ASSERT_EQ(downstairs.keys(), upstairs.keys());
    for (auto it = upstairs.cbegin(); it != upstairs.cend(); ++it)
        EXPECT_LT(downstairs.value(it.key()), it.value()) << it.key().toStdString();
}
