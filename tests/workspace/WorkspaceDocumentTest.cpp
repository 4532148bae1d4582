#include "APPlacementTestSupport.h"
#include "DragTestSupport.h"
#include "NavigationTestSupport.h"
#include "PreviewTestSupport.h"
#include "SidebarsTestSupport.h"
#include "TestSupport.h"
#include "WorkspaceTestSupport.h"

#include "heatmap/ORBriskenHeatMapMaker.h"
#include "catalogues/ORAntennaModel.h"
#include "controls/ORSegmentedControl.h"
#include "heatmapviews/ORBriskenAPMarkers.h"
#include "model/BriskenFloorOverlap.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "planning/ORPlanningRouterWindow.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "values/WSPath.h"
#include "geometry/WSPoint.h"
#include "workspace/BriskenLivePreview.h"
#include "workspace/BriskenNetworksOutlineModel.h"
#include "workspace/BriskenNetworksSidebar.h"
#include "workspace/BriskenPlanningControls.h"
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenShapeInstruments.h"
#include "workspace/BriskenWorkspaceAPPlacement.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "workspace/BriskenWorkspaceDocument.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"
#include "workspace/BriskenZoneInfoPanel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTimer>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Records the modes the workspace hands to the application (which sets its toolbar from them).
struct ToolbarModes : BriskenSurveyMainVisualizationViewDelegate {
    std::vector<quint64> modes;
    std::vector<BriskenSurveyZonePtr> editedZones;
    void viewModeChanged(quint64 mode) override { modes.push_back(mode); }
    void editZone(const BriskenSurveyZonePtr& zone) override { editedZones.push_back(zone); }
};

// A planning building of two stacked levels, 16 x 10 m, shown on the upper one. Each level has
// one radio: the lower one's at the left, heard on the upper level through its slab; the upper
// one's in the far right corner.
struct PlannedTower {
    workspace_test::WorkspaceToolbar toolbar;
    ToolbarModes toolbarModes;
    std::unique_ptr<workspace_test::ShownWorkspace> shown;
    std::shared_ptr<BriskenPredictiveProjectData> project = BriskenPredictiveProjectData::create();
    previewtest::Building tower { std::vector<int> { 1, 1 }, 6, 16.0, 10.0 };
    BriskenRouterPtr lower;
    BriskenRouterPtr upper;

    // `alertAnswer`: the button an alert is answered with.
    explicit PlannedTower(int alertAnswer = 0)
    {
        brisken_test::testHome();
        project->setWallMaterials(bridgetest::materials());
        project->setRouterModels(bridgetest::models());
        tower.building->setName(QStringLiteral("Tower"));
        tower.building->setParentProject(project);
        project->setBuildings({ project->buildings().first(), tower.building });
        lower = tower.plans[0]->routers().first();
        upper = tower.plans[1]->routers().first();
        // Loud enough to be heard through the slab.
        lower->setPower(20.0);
        previewtest::moveRadio(lower, { 3.0, 5.0 });
        previewtest::moveRadio(upper, { 14.5, 8.5 });
        // Filed anew through their snapshots, as the add dialog files a radio: the project's map
        // of planned radios, the selection and the marker's place over a heat map all go by the
        // BSSID, and a BSSID changed behind the snapshot's back leaves the marker without a place.
        fileUnder(tower.plans[0], lower, QStringLiteral("0A:BB:CC:00:00:01"));
        fileUnder(tower.plans[1], upper, QStringLiteral("0A:BB:CC:00:00:02"));
        for (const auto& plan : tower.plans) {
            QStringList all;
            for (const auto& radio : plan->routers())
                all << radio->bssid();
            plan->setSelectedNetworksBSSIDs(all);
        }
        project->setActiveZone(tower.zones[1]);
        shown = std::make_unique<workspace_test::ShownWorkspace>(toolbar.handover(), alertAnswer);
        view().setVisualizationDelegate(&toolbarModes);
        view().setProjectData(project);
    }
    ~PlannedTower() { view().setVisualizationDelegate(nullptr); }

    BriskenSurveyMainVisualizationView& view() { return shown->view; }
    BriskenWorkspaceCanvas* canvas() { return view().visualizationView; }
    BriskenWorkspaceSidebarController* sidebars() { return view().sidebarController(); }
    BriskenSurveyZonePtr upperLevel() const { return tower.zones[1]; }

    static void fileUnder(const std::shared_ptr<BriskenPredictiveSnapshot>& plan, const BriskenRouterPtr& radio, const QString& bssid)
    {
        plan->removeRouter(radio);
        radio->setBssid(bssid);
        plan->addRouter(radio);
    }

    // The finished map on screen; none while one is made.
    QImage shownMap()
    {
        const auto maker = canvas()->heatmapMaker();
        return maker && !maker->isBuilding() ? maker->heatmapImage() : QImage();
    }
    // Waits for a finished map other than `before`.
    bool mapReplaced(const QImage& before)
    {
        return brisken_test::turnEventsUntil([&] {
            const QImage now = shownMap();
            return !now.isNull() && now != before;
        });
    }
    // Builds the map with the toolbar's button, as a user does.
    QImage buildFromToolbar()
    {
        QTest::mouseClick(toolbar.build, Qt::LeftButton);
        EXPECT_TRUE(mapReplaced(QImage()));
        return shownMap();
    }
    // The preview of the editing mode, switched on and settled.
    quint64 settledPreview()
    {
        EXPECT_TRUE(brisken_test::turnEventsUntil([&] { return view().livePreview().isIdle(); }));
        return view().livePreview().runner().currentGeneration();
    }
};

// How many pixels of two maps of one size differ.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return differing;
}

WSPathPtr rectanglePath(QRectF r)
{
    return WSPath::pathWithPoints({ std::make_shared<WSPoint>(r.left(), r.top()), std::make_shared<WSPoint>(r.right(), r.top()),
                                    std::make_shared<WSPoint>(r.right(), r.bottom()), std::make_shared<WSPoint>(r.left(), r.bottom()) });
}

// The upper level's access point made directional, in the middle of the level, aimed at `angle`.
void aimUpperAccessPoint(PlannedTower& t, double angle)
{
    t.upper->setAntenna(ORAntennaModel::defaultDirectionalAntenna());
    t.upper->setDirectionType(1);
    t.upper->setDirectionAngle(angle);
    previewtest::moveRadio(t.upper, { 8.0, 5.0 });
    t.tower.plans[1]->clearPointsCache();
    t.canvas()->layout();
}

const ORBriskenAPDirectionHandle* directionHandleOf(BriskenWorkspaceCanvas* canvas, const QString& name)
{
    for (const ORBriskenAPDirectionHandle& handle : canvas->apMarkers().directionHandles())
        if (handle.name == name)
            return &handle;
    return nullptr;
}

// Turns the upper level's access point by its direction handle with the mouse, round over the top
// to the right, as a hand turns it: from aiming left it then aims right (pi/2).
::testing::AssertionResult turnUpperAccessPointByItsHandle(PlannedTower& t)
{
    QWidget* viewport = t.canvas()->viewport();
    const auto toViewport = [&](QPointF view) { return (view - t.canvas()->scrollOffset()).toPoint(); };
    const ORBriskenAPDirectionHandle* handle = directionHandleOf(t.canvas(), t.upper->name());
    if (!handle)
        return ::testing::AssertionFailure() << "the access point shows no direction handle";
    const QPoint centre = toViewport(handle->centre);
    QTest::mousePress(viewport, Qt::LeftButton, {}, toViewport(handle->handle));
    for (QPoint step : { QPoint(-40, -40), QPoint(0, -60), QPoint(40, -40), QPoint(80, 0) })
        QTest::mouseMove(viewport, centre + step);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre + QPoint(80, 0));
    return ::testing::AssertionSuccess();
}

// Shows the networks side of the sidebar and clicks the box of the access point's network, as a
// user ticks or unticks it.
::testing::AssertionResult clickNetworkBox(PlannedTower& t, const BriskenRouterPtr& accessPoint)
{
    BriskenNetworksSidebar* networks = t.sidebars()->sidebar()->networksSidebar();
    t.sidebars()->sidebar()->showSide(1);
    networks->outline()->expandAll();
    const QModelIndex row = networks->model().indexForNetwork(accessPoint->bssid());
    if (!row.isValid())
        return ::testing::AssertionFailure() << "the networks list has no row for " << accessPoint->bssid().toStdString();
    networks->outline()->scrollTo(row);
    sidebars_test::clickCheckBox(networks->outline(), row);
    return ::testing::AssertionSuccess();
}

// Drags an outline row with the mouse onto another row, through the window system's drag (which
// runs its own loop, so the move and release are queued before the drag starts).
void dragOutlineRow(QTreeView* outline, const QModelIndex& from, const QModelIndex& onto)
{
    QWidget* viewport = outline->viewport();
    outline->scrollTo(from);
    const QPoint start = outline->visualRect(from).center();
    const QPoint end = outline->visualRect(onto).center();
    ASSERT_TRUE(viewport->rect().contains(start) && viewport->rect().contains(end));
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport, start + QPoint(0, 1));
    QTimer::singleShot(0, viewport, [viewport, end] {
        QTest::mouseMove(viewport, end);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    });
    QTest::mouseMove(viewport, start + QPoint(0, QGuiApplication::styleHints()->startDragDistance() + 2));
}

// Opens the canvas's menu at a layout point, as a right click there does, and chooses the item
// titled `item`.
::testing::AssertionResult chooseFromCanvasMenuAt(PlannedTower& t, QPointF layoutPoint, const QString& item)
{
    const QPoint at = (layoutPoint - t.canvas()->scrollOffset()).toPoint();
    if (!t.canvas()->viewport()->rect().contains(at))
        return ::testing::AssertionFailure() << "the place lies outside the visible map";
    QStringList shown;
    if (sidebars_test::chooseFromMenu(
            [&] {
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, t.canvas()->viewport()->mapToGlobal(at));
                QApplication::sendEvent(t.canvas()->viewport(), &event);
            },
            item, &shown))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the menu offered " << shown.join(QStringLiteral(", ")).toStdString();
}

// The middle of the marker drawn over the upper level's access point, in either mode.
std::optional<QPointF> upperMarkerCentre(PlannedTower& t)
{
    const QPointF place = t.canvas()->layoutPointFromPlanPoint(t.upper->position());
    for (const ORBriskenAPMarkerLayer& marker : t.canvas()->apMarkers().markers())
        if (marker.frame.contains(place))
            return marker.frame.center();
    return std::nullopt;
}

// One kind of change of what a map is made from, made as its editor makes it and reported to the
// workspace document as its editor reports it.
struct InputChange {
    const char* name;
    std::function<void(PlannedTower&)> edit;
    // Whether the editing preview reads it (the kind shown is the heat map's alone).
    bool feedsPreview = true;
    // What the change needs in place before the map or the preview is first made.
    std::function<void(PlannedTower&)> prepare = {};
};

void reportTo(PlannedTower& t, BriskenHeatmapInput input)
{
    t.tower.building->resetBuildingCalculations();
    t.view().document().heatmapInputsChanged(input);
}

const std::vector<InputChange>& inputChanges()
{
    static const std::vector<InputChange> changes {
        { "walls", [](PlannedTower& t) {
              auto walls = t.upperLevel()->walls().value_or(BriskenSurveyZone::WallList());
              walls.append(bridgetest::makeWall({ 11.0, 6.0 }, { 15.8, 6.0 }, 0.4, 30.0, 0.1));
              walls.append(bridgetest::makeWall({ 11.0, 6.0 }, { 11.0, 9.8 }, 0.4, 30.0, 0.1));
              t.upperLevel()->setWalls(walls);
              reportTo(t, BriskenHeatmapInput::Walls);
          } },
        { "zone height, access points set to the ceiling", [](PlannedTower& t) {
              t.upperLevel()->setHeight(1.2);
              t.upper->setHeight(1.2);
              t.upper->setNeedRebuildData(true);
              reportTo(t, BriskenHeatmapInput::ZoneHeight);
          } },
        { "slab", [](PlannedTower& t) {
              t.upperLevel()->floor()->setAbsorbtion(15.0);
              t.upperLevel()->floor()->setThickness(3.0);
              reportTo(t, BriskenHeatmapInput::Slab);
          } },
        { "cut-outs", [](PlannedTower& t) {
              t.upperLevel()->floor()->setAbsorbtion(15.0);
              t.tower.building->resetBuildingCalculations();
              t.upperLevel()->floor()->setCutouts(BriskenFloorOverlap::PathList { rectanglePath({ 0.5, 0.5, 7.0, 9.0 }) });
              reportTo(t, BriskenHeatmapInput::Cutouts);
          } },
        { "access point moved", [](PlannedTower& t) {
              previewtest::moveRadio(t.upper, { 8.0, 2.0 });
              t.tower.plans[1]->clearPointsCache();
              reportTo(t, BriskenHeatmapInput::AccessPoints);
          } },
        { "network unticked in the list", [](PlannedTower& t) {
              // The list's own tick writes the snapshot's selection and reports.
              BriskenNetworksOutlineModel& model = t.sidebars()->sidebar()->networksSidebar()->model();
              const QModelIndex row = model.indexForNetwork(t.upper->bssid());
              ASSERT_TRUE(row.isValid());
              ASSERT_TRUE(model.setData(row, Qt::Unchecked, Qt::CheckStateRole));
          } },
        { "network ticked in the list after being unticked",
          [](PlannedTower& t) {
              ASSERT_TRUE(clickNetworkBox(t, t.upper));
              ASSERT_TRUE(t.tower.plans[1]->selectedNetworksBSSIDs().value_or(QStringList()).contains(t.upper->bssid()));
          },
          true,
          [](PlannedTower& t) {
              BriskenNetworksOutlineModel& model = t.sidebars()->sidebar()->networksSidebar()->model();
              const QModelIndex row = model.indexForNetwork(t.upper->bssid());
              ASSERT_TRUE(row.isValid());
              ASSERT_TRUE(model.setData(row, Qt::Unchecked, Qt::CheckStateRole));
          } },
        { "access point turned by its handle",
          [](PlannedTower& t) {
              ASSERT_TRUE(turnUpperAccessPointByItsHandle(t));
              ASSERT_NEAR(t.upper->directionAngle(), M_PI / 2, 0.05);
          },
          true, [](PlannedTower& t) { aimUpperAccessPoint(t, 3 * M_PI / 2); } },
        { "access point edited in its editor",
          [](PlannedTower& t) {
              // Its marker's menu opens the editor on it; a louder transmit power is typed and applied.
              BriskenWorkspaceAPPlacement* placement = placement_test::placementWithOwnPresets(t.view());
              ASSERT_TRUE(placement);
              std::optional<QPointF> marker;
              ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return (marker = upperMarkerCentre(t)).has_value(); }));
              ASSERT_TRUE(chooseFromCanvasMenuAt(t, *marker, QStringLiteral("Change Settings")));
              ORPlanningRouterWindow* editor = placement_test::shownEditor(placement);
              ASSERT_TRUE(editor);
              QDoubleSpinBox* power = editor->powerField();
              power->setFocus();
              power->selectAll();
              QTest::keyClicks(power, QStringLiteral("20"));
              QTest::keyClick(power, Qt::Key_Tab);
              ASSERT_TRUE(editor->nextButton()->isEnabled());
              QTest::mouseClick(editor->nextButton(), Qt::LeftButton);
              ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !placement->openEditor(); }));
              // The editor puts changed copies in the place of the radios it was opened on.
              ASSERT_EQ(t.tower.plans[1]->routers().size(), 1);
              ASSERT_DOUBLE_EQ(t.tower.plans[1]->routers().first()->power(), 20.0);
          } },
        { "access point added with the add dialog",
          [](PlannedTower& t) {
              BriskenWorkspaceAPPlacement* placement = placement_test::placementWithOwnPresets(t.view());
              ASSERT_TRUE(placement);
              // The header's button where editing shows it; over a heat map the button is gone,
              // and the map's own menu on open floor offers the same dialog.
              QToolButton* add = t.view().planningControls->buttonPlanningAddRouter;
              if (t.view().document().mode() == BriskenCanvasMode::Editing) {
                  ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return add->isVisible() && add->isEnabled(); }));
                  QTest::mouseClick(add, Qt::LeftButton);
              } else {
                  ASSERT_FALSE(add->isVisible());
                  ASSERT_TRUE(chooseFromCanvasMenuAt(t, t.canvas()->layoutPointFromPlanPoint({ 5.0, 2.0 }),
                                                     QStringLiteral("New Access Point")));
              }
              ORPlanningRouterWindow* editor = placement_test::shownEditor(placement);
              ASSERT_TRUE(editor);
              ASSERT_TRUE(placement_test::addFirstCatalogueModel(editor));
              ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return t.tower.plans[1]->routers().size() == 2; }));
          } },
        { "level moved to another building by a drag in the outline",
          [](PlannedTower& t) {
              // Out of the stack the level no longer hears the radio below its slab.
              drag_test::WindowSystemDrag windowSystem;
              BriskenProjectSidebar* sidebar = t.sidebars()->sidebar()->projectSidebar();
              sidebar->expandBuilding(t.tower.building);
              const BriskenSurveyBuildingPtr annex = t.project->buildings().last();
              dragOutlineRow(sidebar->outline(), sidebar->model().indexForZoneName(t.upperLevel()->name()),
                             sidebar->model().indexForBuilding(annex));
              ASSERT_EQ(windowSystem.drags(), 1);
              ASSERT_EQ(t.upperLevel()->parentBuilding(), annex);
          },
          true,
          [](PlannedTower& t) {
              t.view().resize(1000, 900);
              auto annex = BriskenSurveyBuilding::create();
              annex->setName(QStringLiteral("Annex"));
              annex->setParentProject(t.project);
              t.project->setBuildings({ t.project->buildings()[0], t.project->buildings()[1], annex });
              t.view().updateProjectData();
          } },
        { "level aligned anew over the one below", [](PlannedTower& t) {
              t.upperLevel()->setAlignPoint(t.upperLevel()->alignPoint() + QPointF(60.0, 30.0));
              reportTo(t, BriskenHeatmapInput::Levels);
          } },
        { "kind shown", [](PlannedTower& t) {
              // The header's pop-up reports the kind itself.
              QMenu* kinds = t.view().popupHeaderVisualizations->menu();
              QAction* other = nullptr;
              for (QAction* item : kinds->actions())
                  if (item->isEnabled() && item->isVisible() && item->data().toInt() > 0 && !other)
                      other = item;
              ASSERT_TRUE(other);
              other->trigger();
          },
          false },
    };
    return changes;
}

} // namespace

// Every kind of change of a map's inputs goes one road: the map shown is made again and differs,
// and in editing mode the preview is asked again and settles.
TEST(WorkspaceDocument, EveryInputChangeRebuildsTheShownMapAndRefreshesThePreview)
{
    for (const InputChange& change : inputChanges()) {
        SCOPED_TRACE(change.name);
        {
            PlannedTower t;
            if (change.prepare)
                change.prepare(t);
            const QImage before = t.buildFromToolbar();
            ASSERT_FALSE(before.isNull());
            ASSERT_EQ(t.view().document().mode(), BriskenCanvasMode::Heatmap);
            change.edit(t);
            ASSERT_TRUE(t.mapReplaced(before));
            EXPECT_GT(differingPixels(before, t.shownMap()), 0);
            EXPECT_EQ(t.view().document().mode(), BriskenCanvasMode::Heatmap);
            EXPECT_EQ(BriskenCanvasMode(t.canvas()->visualizationViewMode()), BriskenCanvasMode::Heatmap);
        }
        if (!change.feedsPreview)
            continue;
        {
            PlannedTower t;
            if (change.prepare)
                change.prepare(t);
            t.canvas()->setShowPreviewHeatmap(true);
            t.view().document().refreshPreview();
            const quint64 generation = t.settledPreview();
            ASSERT_GT(generation, 0u);
            change.edit(t);
            EXPECT_GT(t.settledPreview(), generation);
            EXPECT_EQ(t.view().document().mode(), BriskenCanvasMode::Editing);
            EXPECT_EQ(t.canvas()->heatmapMaker() ? t.canvas()->heatmapMaker()->isBuilding() : false, false);
        }
    }
}

// A height typed while the map is shown, above the access points or below one with either answer
// of the ceiling alert: the running build stops before the building's radio model is dropped and
// before the height changes, and the map on screen is made again.
TEST(WorkspaceDocument, ZoneHeightStopsTheBuildFirstAndRebuildsTheMapWhicheverWayTheAlertGoes)
{
    struct Case {
        const char* name;
        const char* typed;
        int answer; // the ceiling alert's button: 1 Set to ceiling height, 2 Keep limited; 0 no alert
        double upperHeightAfter;
    };
    for (const Case& c : { Case { "above the access points", "4", 0, 2.5 }, Case { "set to ceiling height", "1.5", 1, 1.5 },
                           Case { "keep limited", "1.5", 2, 2.5 } }) {
        SCOPED_TRACE(c.name);
        PlannedTower t(c.answer);
        t.upper->setHeight(2.5);
        t.view().updateProjectData();
        const QImage before = t.buildFromToolbar();
        BriskenZoneInfoPanel* panel = t.sidebars()->sidebar()->zoneInfoPanel();
        ASSERT_TRUE(panel->heightField()->isVisible());
        // What the build's stop finds: whether the model was dropped or the height changed yet.
        const QDateTime datedBefore = t.tower.building->timeModified();
        const double heightBefore = t.upperLevel()->height();
        std::vector<std::pair<QDateTime, double>> seenAtStop;
        const auto stop = panel->cancelHeatmapBuild;
        ASSERT_TRUE(stop);
        panel->cancelHeatmapBuild = [&] {
            seenAtStop.emplace_back(t.tower.building->timeModified(), t.upperLevel()->height());
            stop();
        };
        panel->heightField()->setFocus();
        panel->heightField()->selectAll();
        QTest::keyClicks(panel->heightField(), QString::fromLatin1(c.typed));
        QTest::keyClick(panel->heightField(), Qt::Key_Return);
        EXPECT_EQ(t.shown->alerts->shownAlerts().size(), c.answer ? 1u : 0u);
        EXPECT_DOUBLE_EQ(t.upperLevel()->height(), QString::fromLatin1(c.typed).toDouble());
        EXPECT_DOUBLE_EQ(t.upper->height(), c.upperHeightAfter);
        // The first stop comes before any change; a later one finds the build stopped already.
        ASSERT_FALSE(seenAtStop.empty());
        EXPECT_EQ(seenAtStop.front().first, datedBefore) << "the model was dropped before the build stopped";
        EXPECT_DOUBLE_EQ(seenAtStop.front().second, heightBefore);
        EXPECT_NE(t.tower.building->timeModified(), datedBefore);
        // A ceiling raised over the top level changes no path to it: its map may come out the same.
        if (c.answer != 0)
            ASSERT_TRUE(t.mapReplaced(before));
        else
            EXPECT_TRUE(brisken_test::turnEventsUntil([&] { return !t.shownMap().isNull(); }));
    }
}

// Unticking a network while its map is shown takes it off the map.
TEST(WorkspaceDocument, UntickingANetworkInTheListRebuildsTheShownMap)
{
    PlannedTower t;
    const QImage before = t.buildFromToolbar();
    ASSERT_TRUE(clickNetworkBox(t, t.upper));
    ASSERT_FALSE(t.tower.plans[1]->selectedNetworksBSSIDs().value_or(QStringList()).contains(t.upper->bssid()));
    ASSERT_TRUE(t.mapReplaced(before));
}

// The mode is held once: the toolbar (the application's delegate), the canvas and the controls
// agree after each road that changes it.
TEST(WorkspaceDocument, TheToolbarAndTheCanvasFollowTheOneMode)
{
    PlannedTower t;
    t.buildFromToolbar();
    ASSERT_EQ(t.toolbarModes.modes.back(), 1u);

    // Edit zone from the canvas's menu: the zone editor is asked for, and the workspace goes to
    // editing first, so that cancelling the editor leaves both in editing mode.
    ASSERT_TRUE(sidebars_test::chooseFromMenu(
        [&] {
            const QPoint at = t.canvas()->viewport()->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, t.canvas()->viewport()->mapToGlobal(at));
            QApplication::sendEvent(t.canvas()->viewport(), &event);
        },
        QStringLiteral("Edit zone")));
    ASSERT_EQ(t.toolbarModes.editedZones.size(), 1u);
    EXPECT_EQ(t.toolbarModes.modes.back(), 0u);
    EXPECT_EQ(BriskenCanvasMode(t.canvas()->visualizationViewMode()), BriskenCanvasMode::Editing);
    EXPECT_EQ(t.sidebars()->visualizationViewMode(), 0);

    // Another project bound while the heat map showed: it opens in editing mode, with the planning
    // controls of editing.
    t.buildFromToolbar();
    ASSERT_EQ(t.view().document().mode(), BriskenCanvasMode::Heatmap);
    auto other = BriskenPredictiveProjectData::create();
    auto blank = bridgetest::makeZone(QStringLiteral("Blank"), 10.0, 8.0);
    other->addZone(blank);
    auto plan = bridgetest::planOn(blank, {});
    other->setActiveZone(blank);
    t.view().setProjectData(other);
    EXPECT_EQ(t.view().document().mode(), BriskenCanvasMode::Editing);
    EXPECT_EQ(BriskenCanvasMode(t.canvas()->visualizationViewMode()), BriskenCanvasMode::Editing);
    EXPECT_EQ(t.sidebars()->visualizationViewMode(), 0);
    EXPECT_TRUE(t.view().planningControls->buttonPlanningAddRouter->isVisible());
}

// The canvas hands its pointer and keys to one tool, the one the document's mode and the shape
// being edited choose; each road into and out of an editor brings the right one back.
TEST(WorkspaceDocument, TheCanvasHandsItsEventsToTheToolOfTheModeAndTheShapeEdited)
{
    PlannedTower t;
    BriskenWorkspaceDocument& document = t.view().document();
    BriskenProjectSidebar* outline = t.sidebars()->sidebar()->projectSidebar();
    outline->expandBuilding(t.tower.building);
    auto clickRow = [&](const QModelIndex& row) {
        ASSERT_TRUE(row.isValid());
        outline->outline()->scrollTo(row);
        QTest::mouseClick(outline->outline()->viewport(), Qt::LeftButton, {}, outline->outline()->visualRect(row).center());
    };
    auto canvasMenu = [&](const QString& item) {
        ASSERT_TRUE(sidebars_test::chooseFromMenu(
            [&] {
                const QPoint at = t.canvas()->viewport()->rect().center();
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, t.canvas()->viewport()->mapToGlobal(at));
                QApplication::sendEvent(t.canvas()->viewport(), &event);
            },
            item));
    };
    BriskenCanvasTool* shapes = &t.canvas()->shapeEditTool();
    BriskenCanvasTool* cutouts = &t.canvas()->cutoutEditTool();
    struct Step {
        const char* name;
        std::function<void()> act;
        BriskenCanvasToolKind tool;
        BriskenCanvasTool* canvasTool; // none: one of the workspace's plan tools
    };
    const std::vector<Step> steps {
        { "a plan opened", [] {}, BriskenCanvasToolKind::Placement, nullptr },
        { "the toolbar's Heatmaps", [&] { t.buildFromToolbar(); }, BriskenCanvasToolKind::Inspect, nullptr },
        { "the canvas menu's Edit Heatmap Area", [&] { canvasMenu(QStringLiteral("Edit Heatmap Area")); },
          BriskenCanvasToolKind::ShapeEditing, shapes },
        { "its Cancel", [&] { QTest::mouseClick(t.view().shapeInstruments->buttonCropCancel, Qt::LeftButton); },
          BriskenCanvasToolKind::Inspect, nullptr },
        { "the toolbar's Edit", [&] { QTest::mouseClick(t.toolbar.edit, Qt::LeftButton); }, BriskenCanvasToolKind::Placement, nullptr },
        { "the slab row, then Edit Cutout",
          [&] {
              clickRow(outline->model().indexForSlab(t.upperLevel()));
              QTest::mouseClick(t.view().buttonEditCutout, Qt::LeftButton);
          },
          BriskenCanvasToolKind::CutoutEditing, cutouts },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(document.canvasTool(), step.tool);
        BriskenCanvasTool* active = &t.canvas()->activeTool();
        if (step.canvasTool) {
            EXPECT_EQ(active, step.canvasTool);
        } else {
            EXPECT_NE(active, shapes);
            EXPECT_NE(active, cutouts);
        }
    }

    // While the cut-outs are edited, the pointer draws them and the keys are the editor's: Delete
    // takes no access point away, even the one selected.
    const auto viewportPoint = [&](QPointF metres) {
        return (t.canvas()->shapeEditor().viewPointFromDataPoint(metres) - t.canvas()->scrollOffset()).toPoint();
    };
    QCoreApplication::sendPostedEvents();
    QTest::mouseClick(t.view().shapeInstruments->buttonCropRect, Qt::LeftButton);
    const auto cropBefore = t.upperLevel()->cropPaths();
    for (QPointF corner : { QPointF(2.0, 2.0), QPointF(6.0, 5.0) }) {
        QTest::mouseMove(t.canvas()->viewport(), viewportPoint(corner));
        QTest::mouseClick(t.canvas()->viewport(), Qt::LeftButton, {}, viewportPoint(corner));
    }
    ASSERT_TRUE(t.upperLevel()->floor()->cutouts());
    EXPECT_GE(t.upperLevel()->floor()->cutouts()->size(), 1);
    EXPECT_EQ(t.upperLevel()->cropPaths(), cropBefore);
    t.canvas()->setHighlightedBSSID(t.upper->bssid());
    t.canvas()->setFocus();
    QTest::keyClick(t.canvas(), Qt::Key_Delete);
    EXPECT_EQ(t.tower.plans[1]->routers().size(), 1);

    // Back to placing access points: the same key deletes the selected one.
    QTest::mouseClick(t.view().shapeInstruments->buttonCropCancel, Qt::LeftButton);
    EXPECT_EQ(document.canvasTool(), BriskenCanvasToolKind::Placement);
    t.canvas()->setHighlightedBSSID(t.upper->bssid());
    t.canvas()->setFocus();
    QTest::keyClick(t.canvas(), Qt::Key_Delete);
    EXPECT_TRUE(t.tower.plans[1]->routers().isEmpty());
}

// Turning a directional access point by its handle in editing mode: the live preview follows the
// new aim, in front of which the signal is now strong.
TEST(WorkspaceDocument, TurningAnAccessPointByItsHandleRefreshesThePreview)
{
    PlannedTower t;
    aimUpperAccessPoint(t, 3 * M_PI / 2); // to the left
    t.canvas()->setShowPreviewHeatmap(true);
    t.view().document().refreshPreview();
    t.settledPreview();
    QWidget* viewport = t.canvas()->viewport();
    const auto toViewport = [&](QPointF view) { return (view - t.canvas()->scrollOffset()).toPoint(); };
    // A point 3.5 m to the right of the access point, behind it now and in front of it once turned.
    const QPoint probe = toViewport(t.canvas()->layoutPointFromPlanPoint({ 11.5, 5.0 }));
    const auto colourAtProbe = [&] { return viewport->grab().toImage().pixel(probe); };
    const QRgb before = colourAtProbe();

    ASSERT_TRUE(turnUpperAccessPointByItsHandle(t));
    EXPECT_NEAR(t.upper->directionAngle(), M_PI / 2, 0.05);
    EXPECT_EQ(t.view().document().mode(), BriskenCanvasMode::Editing);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return t.view().livePreview().isIdle() && colourAtProbe() != before; }));
}

// Unticking the network of a directional access point while its map shows, then Edit and
// Heatmaps: its marker is gone from the map, and its aim with it.
TEST(WorkspaceDocument, AnUntickedDirectionalAccessPointLeavesNoDirectionHandleOverTheMap)
{
    PlannedTower t;
    aimUpperAccessPoint(t, M_PI / 2);
    const QImage first = t.buildFromToolbar();
    ASSERT_TRUE(directionHandleOf(t.canvas(), t.upper->name())) << "a ticked access point shows its aim over the map";

    ASSERT_TRUE(clickNetworkBox(t, t.upper));
    ASSERT_TRUE(t.mapReplaced(first));
    EXPECT_FALSE(directionHandleOf(t.canvas(), t.upper->name()));

    QTest::mouseClick(t.toolbar.edit, Qt::LeftButton);
    ASSERT_EQ(t.view().document().mode(), BriskenCanvasMode::Editing);
    // Editing shows every planned access point with its aim, ticked or not.
    EXPECT_TRUE(directionHandleOf(t.canvas(), t.upper->name()));
    t.buildFromToolbar();
    ASSERT_EQ(t.view().document().mode(), BriskenCanvasMode::Heatmap);
    EXPECT_FALSE(directionHandleOf(t.canvas(), t.upper->name()));
}

// Back to a snapshot after Add New Snapshot: the networks list, its count and the level's
// access-point count are the shown snapshot's.
TEST(WorkspaceDocument, SnapshotSwitchesRefreshTheNetworksAndTheAccessPointCounts)
{
    PlannedTower t;
    BriskenWorkspaceSidebar* sidebar = t.sidebars()->sidebar();
    const QString networksWithPlan = sidebar->projectNetworksSwitch()->label(1);
    ASSERT_TRUE(networksWithPlan.startsWith(QStringLiteral("Networks ("))) << networksWithPlan.toStdString();
    BriskenProjectSidebar* outline = sidebar->projectSidebar();
    auto countOf = [&] {
        const QModelIndex row = outline->model().indexForZoneName(t.upperLevel()->name());
        return outline->model().data(row, BriskenProjectOutlineModel::AccessPointsRole).toString();
    };
    const QString countWithPlan = countOf();

    QMenu* add = t.toolbar.add->menu();
    QAction* addSnapshot = nullptr;
    for (QAction* item : add->actions())
        if (item->text() == QStringLiteral("Add New Snapshot"))
            addSnapshot = item;
    ASSERT_TRUE(addSnapshot);
    addSnapshot->trigger();
    ASSERT_NE(t.view().activeSnapshot(), t.tower.plans[1]);
    // The new snapshot hears only the radio of the level below.
    EXPECT_NE(sidebar->projectNetworksSwitch()->label(1), networksWithPlan);
    EXPECT_NE(countOf(), countWithPlan);

    // Back through the header's snapshot pop-up.
    QMenu* snapshots = t.view().popupHeaderSnapshots->menu();
    QAction* back = nullptr;
    for (QAction* item : snapshots->actions())
        if (item->data().toString() == t.tower.plans[1]->name())
            back = item;
    ASSERT_TRUE(back);
    back->trigger();
    ASSERT_EQ(t.view().activeSnapshot(), t.tower.plans[1]);
    EXPECT_EQ(sidebar->projectNetworksSwitch()->label(1), networksWithPlan);
    EXPECT_EQ(countOf(), countWithPlan);
}

// A slab row chosen in the outline: its cut-outs show, the map is made again in heat-map mode and
// the cut-out button is offered in editing mode; the zone's own row takes the cut-outs away.
TEST(WorkspaceDocument, ChoosingTheSlabRowShowsItsCutoutsAndOffersTheirEditing)
{
    PlannedTower t;
    BriskenProjectSidebar* outline = t.sidebars()->sidebar()->projectSidebar();
    outline->expandBuilding(t.tower.building);
    auto click = [&](const QModelIndex& row) {
        ASSERT_TRUE(row.isValid());
        outline->outline()->scrollTo(row);
        QTest::mouseClick(outline->outline()->viewport(), Qt::LeftButton, {}, outline->outline()->visualRect(row).center());
    };
    const QModelIndex slab = outline->model().indexForSlab(t.upperLevel());
    click(slab);
    EXPECT_TRUE(t.canvas()->showFloorCutouts());
    EXPECT_TRUE(t.view().document().isSlabSelected());
    ASSERT_TRUE(t.view().buttonEditCutout);
    EXPECT_TRUE(t.view().buttonEditCutout->isVisible());

    // The button starts cut-out editing; the slab stays the chosen row.
    QTest::mouseClick(t.view().buttonEditCutout, Qt::LeftButton);
    ASSERT_TRUE(t.view().shapeInstruments->isShapeEditing());
    EXPECT_FALSE(t.view().buttonEditCutout->isVisible());
    QTest::mouseClick(t.view().shapeInstruments->buttonCropCancel, Qt::LeftButton);
    ASSERT_FALSE(t.view().shapeInstruments->isShapeEditing());
    EXPECT_TRUE(t.canvas()->showFloorCutouts());

    // The zone's row: no cut-outs, no button.
    click(outline->model().indexForZoneName(t.upperLevel()->name()));
    EXPECT_FALSE(t.canvas()->showFloorCutouts());
    EXPECT_FALSE(t.view().buttonEditCutout->isVisible());

    // In heat-map mode the slab row makes the map again, and offers no cut-out button.
    const QImage before = t.buildFromToolbar();
    t.upperLevel()->floor()->setAbsorbtion(15.0);
    t.upperLevel()->floor()->setThickness(3.0);
    t.tower.building->resetBuildingCalculations();
    click(outline->model().indexForSlab(t.upperLevel()));
    EXPECT_TRUE(t.canvas()->showFloorCutouts());
    EXPECT_FALSE(t.view().buttonEditCutout->isVisible());
    ASSERT_TRUE(t.mapReplaced(before));
}

namespace {

// A maker that counts the cancels it is asked for.
class CountingMaker : public ORBriskenHeatMapMaker {
public:
    void cancelBuildingHeatmap() override
    {
        ++cancels;
        ORBriskenHeatMapMaker::cancelBuildingHeatmap();
    }
    std::atomic<int> cancels { 0 };
};

} // namespace

// Starting cut-out editing stops the map being made (the edit is of what the build reads), and the
// slab whose cut-outs are edited becomes the chosen row.
TEST(WorkspaceDocument, StartingCutoutEditingCancelsTheBuildAndChoosesTheSlabRow)
{
    PlannedTower t;
    std::shared_ptr<CountingMaker> maker;
    t.canvas()->makerFactory = [&] {
        maker = std::make_shared<CountingMaker>();
        return maker;
    };
    t.buildFromToolbar();
    ASSERT_TRUE(maker);
    const int before = maker->cancels;
    // The slab row's menu.
    BriskenProjectSidebar* outline = t.sidebars()->sidebar()->projectSidebar();
    outline->expandBuilding(t.tower.building);
    const QModelIndex slab = outline->model().indexForSlab(t.upperLevel());
    ASSERT_TRUE(slab.isValid());
    outline->outline()->scrollTo(slab);
    ASSERT_TRUE(sidebars_test::chooseFromMenu(sidebars_test::rightClick(outline->outline(), slab), QStringLiteral("Cutout Editing")));
    EXPECT_TRUE(t.view().shapeInstruments->isShapeEditing());
    EXPECT_GT(maker->cancels, before);
    EXPECT_TRUE(t.view().document().isSlabSelected());
    EXPECT_TRUE(t.canvas()->showFloorCutouts());
    EXPECT_EQ(outline->outline()->currentIndex(), slab);
}

// The shown zone moved to another building by a drag is shown for its new place, for each kind of
// drop that does so. A level leaving the tower's stack no longer hears the radio below its slab, so
// its map is made again and comes out different. Free zones dropped onto a building become its
// top levels, not yet aligned, and no planning map is made in a building until its levels are:
// the map of the zone's old place is taken away and the workspace goes to editing mode.
TEST(WorkspaceDocument, DraggingTheShownZoneToAnotherBuildingShowsItForItsNewPlace)
{
    enum class Drop { FreeZonesOntoABuilding, LevelOntoAnotherBuilding, LevelOntoTheFreeZones };
    enum class Then { MapMadeAgain, EditingUntilAligned };
    struct Case {
        const char* name;
        Drop drop;
        Then then;
    };
    const Case cases[] = {
        { "two free zones, the shown one among them, onto the tower", Drop::FreeZonesOntoABuilding, Then::EditingUntilAligned },
        { "the shown level of the tower onto another building", Drop::LevelOntoAnotherBuilding, Then::MapMadeAgain },
        { "the shown level of the tower onto the free zones", Drop::LevelOntoTheFreeZones, Then::MapMadeAgain },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drag_test::WindowSystemDrag windowSystem;
        PlannedTower t;
        t.view().resize(1000, 900);
        auto annex = BriskenSurveyBuilding::create();
        annex->setName(QStringLiteral("Annex"));
        annex->setParentProject(t.project);
        t.project->setBuildings({ t.project->buildings()[0], t.project->buildings()[1], annex });
        // Two free zones the size of the tower's levels, each with a ticked radio of its own.
        previewtest::FreeZone shed({ { 4.0, 4.0 } }, 16.0, 10.0);
        previewtest::FreeZone barn({ { 10.0, 6.0 } }, 16.0, 10.0);
        int number = 3;
        for (auto [free, name] : { std::pair { &shed, "Shed" }, std::pair { &barn, "Barn" } }) {
            free->zone->setName(QString::fromLatin1(name));
            const BriskenRouterPtr radio = free->plan->routers().first();
            radio->setBssid(QStringLiteral("0A:BB:CC:00:00:0%1").arg(number++));
            radio->setPower(20.0);
            // In the project first, which files the radio under its BSSID: a selection matches
            // radios by the project's BSSID of each, so one made before would untick the radio.
            ASSERT_TRUE(t.project->addZone(free->zone));
            free->plan->setSelectedNetworksBSSIDs(QStringList { radio->bssid() });
            ASSERT_TRUE(radio->checked());
        }
        t.view().updateProjectData();
        BriskenProjectSidebar* sidebar = t.sidebars()->sidebar()->projectSidebar();
        const BriskenSurveyBuildingPtr freeZones = t.project->buildings().first();
        ASSERT_TRUE(freeZones->isFreeZones());
        sidebar->expandBuilding(t.tower.building);
        sidebar->expandBuilding(freeZones);
        QTreeView* outline = sidebar->outline();
        const auto rowOf = [&](const BriskenSurveyZonePtr& zone) { return sidebar->model().indexForZoneName(zone->name()); };
        const auto click = [&](const BriskenSurveyZonePtr& zone, Qt::KeyboardModifiers modifiers) {
            outline->scrollTo(rowOf(zone));
            QTest::mouseClick(outline->viewport(), Qt::LeftButton, modifiers, outline->visualRect(rowOf(zone)).center());
        };

        BriskenSurveyZonePtr moved = t.upperLevel();
        BriskenSurveyBuildingPtr target;
        switch (c.drop) {
        case Drop::FreeZonesOntoABuilding:
            click(shed.zone, {});
            click(barn.zone, Qt::ControlModifier);
            ASSERT_EQ(outline->selectionModel()->selectedRows().size(), 2);
            moved = t.view().activeZone();
            ASSERT_TRUE(moved == shed.zone || moved == barn.zone);
            target = t.tower.building;
            break;
        case Drop::LevelOntoAnotherBuilding:
            target = annex;
            break;
        case Drop::LevelOntoTheFreeZones:
            target = freeZones;
            break;
        }
        const QImage before = t.buildFromToolbar();
        ASSERT_FALSE(before.isNull());
        ASSERT_EQ(t.canvas()->activeZone(), moved);

        dragOutlineRow(outline, rowOf(moved), sidebar->model().indexForBuilding(target));
        ASSERT_EQ(windowSystem.drags(), 1);
        ASSERT_EQ(moved->parentBuilding(), target);
        if (c.drop == Drop::FreeZonesOntoABuilding) {
            EXPECT_EQ((moved == shed.zone ? barn.zone : shed.zone)->parentBuilding(), target);
        }
        ASSERT_EQ(t.view().activeZone(), moved);
        EXPECT_EQ(t.canvas()->activeZone(), moved);
        if (c.then == Then::MapMadeAgain) {
            EXPECT_TRUE(t.mapReplaced(before));
            EXPECT_EQ(t.view().document().mode(), BriskenCanvasMode::Heatmap);
        } else {
            ASSERT_FALSE(moved->isAligned());
            // The canvas and the toolbar follow the document's mode.
            EXPECT_EQ(t.view().document().mode(), BriskenCanvasMode::Editing);
            EXPECT_EQ(BriskenCanvasMode(t.canvas()->visualizationViewMode()), BriskenCanvasMode::Editing);
            EXPECT_EQ(t.toolbarModes.modes.back(), 0u);
        }
    }
}

namespace {

const QString kStrong = snapshot_test::bssidNumber(0);
const QString kQuiet = snapshot_test::bssidNumber(1);
const QString kNoNoise = snapshot_test::bssidNumber(2);

// A survey whose walk hears two networks; a speed test ran over one of them only. With
// `noNoiseReading`, a third network is heard whose records hold a noise of 0.
struct NoisySurvey {
    workspace_test::WorkspaceToolbar toolbar;
    workspace_test::ShownWorkspace shown { toolbar.handover() };
    std::shared_ptr<BriskenSurveyProjectData> project = BriskenSurveyProjectData::create();
    explicit NoisySurvey(bool noNoiseReading = false)
    {
        brisken_test::testHome();
        auto zone = navigation_test::mappedZone(QStringLiteral("Floor"));
        project->addZone(zone);
        auto walk = BriskenSurveyZoneSnapshot::create();
        walk->setName(QStringLiteral("Walk"));
        zone->addSnapshot(walk);
        const QPointF places[] = { { 1, 1 }, { 6, 1 }, { 1, 6 }, { 6, 6 }, { 3.5, 3.5 } };
        for (int i = 0; i < 5; ++i) {
            std::vector<snapshot_test::Heard> heard { { kStrong, QStringLiteral("Office"), -45.0 - 5 * i, -92, 80.0 - i },
                                                      { kQuiet, QStringLiteral("Guest"), -50.0 - 5 * i, -92 } };
            if (noNoiseReading)
                heard.push_back({ kNoNoise, QStringLiteral("Lab"), -55.0 - 5 * i, 0 });
            walk->addScanPointToPathWithNum(snapshot_test::makePoint(places[i].x(), places[i].y(), heard), 0);
        }
        walk->setSelectedNetworksBSSIDs(noNoiseReading ? QStringList { kStrong, kQuiet, kNoNoise } : QStringList { kStrong, kQuiet });
        project->setActiveZone(zone);
        shown.view.setProjectData(project);
    }
    BriskenNetworksOutlineModel& networks()
    {
        return shown.view.sidebarController()->sidebar()->networksSidebar()->model();
    }
    bool tickable(const QString& bssid)
    {
        return networks().flags(networks().indexForNetwork(bssid)).testFlag(Qt::ItemIsUserCheckable);
    }
    void chooseKind(int kind)
    {
        for (QAction* item : shown.view.popupHeaderVisualizations->menu()->actions())
            if (item->data().toInt() == kind && item->isEnabled())
                item->trigger();
    }
};

} // namespace

// Whether a network has data is read for the kind shown: the networks list and the canvas's
// pop-up agree, and editing mode reads the signal.
TEST(WorkspaceDocument, TheNetworksListOffersTheNetworksWithDataOfTheKindShown)
{
    NoisySurvey s;
    EXPECT_TRUE(s.tickable(kStrong));
    EXPECT_TRUE(s.tickable(kQuiet));
    QTest::mouseClick(s.toolbar.build, Qt::LeftButton);
    ASSERT_EQ(s.shown.view.document().mode(), BriskenCanvasMode::Heatmap);
    s.chooseKind(8); // download speed
    ASSERT_EQ(s.shown.view.visualizationView->visualizeType(), 8u);
    EXPECT_TRUE(s.tickable(kStrong));
    EXPECT_FALSE(s.tickable(kQuiet));
    // The pop-up reads the same rule for the kind on screen.
    for (const QString& bssid : { kStrong, kQuiet }) {
        const WSNetworkPtr network = s.networks().networkAt(s.networks().indexForNetwork(bssid));
        ASSERT_TRUE(network);
        EXPECT_EQ(hasDataForNetworkAndVisulizeType(*network, s.shown.view.visualizationView->visualizeType()), s.tickable(bssid));
    }
    // Back to editing: the signal is what counts again.
    QTest::mouseClick(s.toolbar.edit, Qt::LeftButton);
    ASSERT_EQ(s.shown.view.document().mode(), BriskenCanvasMode::Editing);
    EXPECT_TRUE(s.tickable(kQuiet));
}

// On the noise map the list offers only networks whose noise reading is not 0; their signal still
// counts everywhere else.
TEST(WorkspaceDocument, TheNoiseMapsListLeavesOutNetworksWithoutANoiseReading)
{
    NoisySurvey s(true);
    EXPECT_TRUE(s.tickable(kNoNoise));
    QTest::mouseClick(s.toolbar.build, Qt::LeftButton);
    ASSERT_EQ(s.shown.view.document().mode(), BriskenCanvasMode::Heatmap);
    s.chooseKind(5); // noise
    ASSERT_EQ(s.shown.view.visualizationView->visualizeType(), 5u);
    EXPECT_TRUE(s.tickable(kStrong));
    EXPECT_TRUE(s.tickable(kQuiet));
    EXPECT_FALSE(s.tickable(kNoNoise));
    s.chooseKind(0); // signal
    ASSERT_EQ(s.shown.view.visualizationView->visualizeType(), 0u);
    EXPECT_TRUE(s.tickable(kNoNoise));
}

// The header's Add New Zone stops a measurement under way before the zone's wizard opens, as the
// sidebar's does.
TEST(WorkspaceDocument, TheHeaderAddNewZoneStopsTheMeasurementFirst)
{
    NoisySurvey s;
    struct Adds : ToolbarModes {
        int zones = 0;
        bool scanningWhenAsked = false;
        BriskenSurveyMainVisualizationView* view = nullptr;
        void addNewZoneToBuilding(const BriskenSurveyBuildingPtr&) override
        {
            ++zones;
            scanningWhenAsked = view->isScanning();
        }
    } adds;
    adds.view = &s.shown.view;
    s.shown.view.setVisualizationDelegate(&adds);
    s.shown.view.document().namesChanged();
    int cancels = 0;
    s.shown.view.setCancelScanningHandler([&] {
        ++cancels;
        s.shown.view.setIsScanning(false);
    });
    s.shown.view.setIsScanning(true);
    QAction* add = nullptr;
    for (QAction* item : s.shown.view.popupHeaderZoneNames->menu()->actions())
        if (item->text() == QStringLiteral("Add New Zone"))
            add = item;
    ASSERT_TRUE(add);
    add->trigger();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(adds.zones, 1);
    EXPECT_FALSE(adds.scanningWhenAsked);
    s.shown.view.setVisualizationDelegate(nullptr);
}
