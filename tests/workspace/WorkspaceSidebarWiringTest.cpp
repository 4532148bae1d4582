#include "BriskenAlert.h"
#include "CanvasLayoutText.h"
#include "PopupChoice.h"
#include "SidebarsTestSupport.h"
#include "TestSupport.h"
#include "NavigationTestSupport.h"
#include "controls/ORNameSheets.h"
#include "WorkspaceTestSupport.h"
#include "controls/ORSegmentedControl.h"
#include "BriskenPredictiveProjectData.h"
#include "workspace/BriskenNetworksSidebar.h"
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"
#include "workspace/BriskenWorkspaceCanvas.h"


#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace {

// Records what the workspace tells the application.
struct ModeRecorder : BriskenSurveyMainVisualizationViewDelegate {
    std::vector<quint64> modes;
    int newZoneRequests = 0;
    void viewModeChanged(quint64 mode) override { modes.push_back(mode); }
    void addNewZoneToBuilding(const BriskenSurveyBuildingPtr&) override { ++newZoneRequests; }
};

}

TEST(WorkspaceSidebarWiring, SidebarsToolbarAddAndBuildHeatmap)
{
    workspace_test::WorkspaceToolbar toolbar;
    ModeRecorder recorder;
    workspace_test::ShownWorkspace shown(toolbar.handover());
    BriskenSurveyMainVisualizationView& workspace = shown.view;
    workspace.setVisualizationDelegate(&recorder);

    auto project = BriskenSurveyProjectData::create();
    auto floor = navigation_test::mappedZone(QStringLiteral("Floor"));
    project->addZone(floor);
    navigation_test::addWalk(floor, QStringLiteral("#1 Jan 5, 2026"), 5);
    project->addZone(navigation_test::mappedZone(QStringLiteral("Annex")));
    std::vector<bool> changes;
    QObject::connect(&workspace.document(), &BriskenWorkspaceDocument::changesChanged, [&](bool changed) { changes.push_back(changed); });
    workspace.setProjectData(project);

    auto* controller = workspace.sidebarController();
    ASSERT_TRUE(controller);
    BriskenWorkspaceSidebar* sidebar = controller->sidebar();
    ASSERT_TRUE(sidebar->isVisible());
    EXPECT_EQ(sidebar->projectNetworksSwitch()->label(1), QStringLiteral("Networks (2)"));

    // A click on a zone of the outline opens it in the workspace.
    BriskenProjectSidebar* outline = sidebar->projectSidebar();
    const QModelIndex annex = outline->model().indexForZoneName(QStringLiteral("Annex"));
    QTest::mouseClick(outline->outline()->viewport(), Qt::LeftButton, {}, outline->outline()->visualRect(annex).center());
    EXPECT_EQ(workspace.activeZone()->name(), QStringLiteral("Annex"));
    EXPECT_FALSE(sidebar->projectNetworksSwitch()->segmentButton(1)->isEnabled());
    const QModelIndex floorRow = outline->model().indexForZoneName(QStringLiteral("Floor"));
    QTest::mouseClick(outline->outline()->viewport(), Qt::LeftButton, {}, outline->outline()->visualRect(floorRow).center());
    EXPECT_EQ(workspace.activeZone()->name(), QStringLiteral("Floor"));

    // Add New Snapshot from the toolbar's pull-down: the next number, selected, a change.
    ASSERT_TRUE(brisken_test::chooseFromPopup(toolbar.add, QStringLiteral("Add New Snapshot")));
    EXPECT_TRUE(workspace.activeSnapshot()->name().startsWith(QStringLiteral("#2 "))) << workspace.activeSnapshot()->name().toStdString();
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.back());
    ASSERT_TRUE(brisken_test::chooseFromPopup(toolbar.add, QStringLiteral("Add New Zone")));
    EXPECT_EQ(recorder.newZoneRequests, 1);

    // The new snapshot has no points: Build heat map rests, and had it been pressed it would explain.
    EXPECT_FALSE(toolbar.build->isEnabled());
    QStringList messages;
    controller->showMessage = [&messages](const QString& message) { messages << message; };
    controller->onButtonBuildHeatmap();
    EXPECT_TRUE(recorder.modes.empty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), QStringLiteral("Unable to build heatmap. At least 3 scan points are needed."));

    // The measured snapshot builds: heat-map mode, and Edit snapshot goes back.
    workspace.document().selectSnapshotWithName(QStringLiteral("#1 Jan 5, 2026"));
    ASSERT_TRUE(toolbar.build->isEnabled());
    QTest::mouseClick(toolbar.build, Qt::LeftButton);
    QTest::mouseClick(toolbar.edit, Qt::LeftButton);
    EXPECT_EQ(recorder.modes, std::vector<quint64>({ 1, 0 }));
    workspace.setVisualizationDelegate(nullptr);
}

// Choosing another zone in the outline while a heat map shows sets the canvas's zone, snapshot,
// zoom and mode and starts the zone's own build: the canvas is laid out once for all of it, and
// as a layout of the state it ends in lays it out.
TEST(WorkspaceSidebarWiring, AZoneChosenInTheOutlineIsLaidOutOnceAsTheStateItEndsIn)
{
    workspace_test::WorkspaceToolbar toolbar;
    workspace_test::ShownWorkspace shown(toolbar.handover());
    BriskenSurveyMainVisualizationView& workspace = shown.view;
    auto project = BriskenSurveyProjectData::create();
    const QStringList both {snapshot_test::bssidNumber(0), snapshot_test::bssidNumber(1)};
    auto floor = navigation_test::mappedZone(QStringLiteral("Floor"));
    project->addZone(floor);
    navigation_test::addWalk(floor, QStringLiteral("Morning"), 6, 2.0, both);
    auto annex = navigation_test::mappedZone(QStringLiteral("Annex"));
    project->addZone(annex);
    navigation_test::addWalk(annex, QStringLiteral("Evening"), 8, 5.0, both);
    workspace.setProjectData(project);
    workspace.document().selectZoneWithName(QStringLiteral("Floor"));

    BriskenWorkspaceCanvas* canvas = workspace.canvas();
    int prepared = 0;
    QObject::connect(canvas, &ORBriskenVisualizationView::heatmapPrepared, canvas, [&] { ++prepared; });
    ASSERT_TRUE(toolbar.build->isEnabled());
    QTest::mouseClick(toolbar.build, Qt::LeftButton);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return prepared > 0; }));

    BriskenProjectSidebar* outline = workspace.sidebarController()->sidebar()->projectSidebar();
    const QModelIndex annexRow = outline->model().indexForZoneName(QStringLiteral("Annex"));
    const quint64 passes = canvas->layoutPasses();
    const int preparedBefore = prepared;
    QTest::mouseClick(outline->outline()->viewport(), Qt::LeftButton, {}, outline->outline()->visualRect(annexRow).center());
    ASSERT_EQ(workspace.activeZone()->name(), QStringLiteral("Annex"));
    EXPECT_EQ(canvas->activeSnapshot()->name(), QStringLiteral("Evening"));
    EXPECT_EQ(canvas->visualizationViewMode(), ORBriskenVisualizationView::ModeHeatmap);
    EXPECT_EQ(canvas->layoutPasses() - passes, 1u);
    const QStringList switched = canvas_layout_text::of(*canvas);
    canvas->layout();
    EXPECT_EQ(canvas_layout_text::of(*canvas), switched);

    // The zone's own heat map arrives in a later turn and is laid out like any other.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return prepared > preparedBefore; }));
    const QStringList built = canvas_layout_text::of(*canvas);
    canvas->layout();
    EXPECT_EQ(canvas_layout_text::of(*canvas), built);
}

namespace {

// Right-clicks `index` in the outline and clicks the menu item titled `title`.
bool chooseFromContextMenu(QTreeView* outline, const QModelIndex& index, const QString& title)
{
    return sidebars_test::chooseFromMenu(sidebars_test::rightClick(outline, index), title);
}

}

TEST(WorkspaceSidebarWiring, BuildingMenuAndRenameSheet)
{
    workspace_test::ShownWorkspace shown;
    BriskenSurveyMainVisualizationView& workspace = shown.view;
    auto project = BriskenPredictiveProjectData::create();
    auto tower = BriskenSurveyBuilding::create();
    tower->setName(QStringLiteral("Tower"));
    tower->setParentProject(project);
    project->setBuildings({ project->buildings().first(), tower });
    tower->addZone(navigation_test::mappedZone(QStringLiteral("L0")));
    tower->addZone(navigation_test::mappedZone(QStringLiteral("L1")));
    tower->zones()->at(1)->setIsAligned(true);
    workspace.setProjectData(project);
    BriskenProjectSidebar* outline = workspace.sidebarController()->sidebar()->projectSidebar();

    ASSERT_TRUE(chooseFromContextMenu(outline->outline(), outline->model().indexForBuilding(tower), QStringLiteral("Duplicate")));
    ASSERT_EQ(project->buildings().size(), 3);
    EXPECT_EQ(project->buildings().last()->name(), QStringLiteral("Tower (copy)"));
    EXPECT_TRUE(project->buildings().last()->zones()->at(1)->isAligned());
    EXPECT_TRUE(workspace.isSurveyHasChanges());

    // Rename from the menu opens the rename sheet: its field drops what no name may hold, and
    // Rename applies the rules.
    bool answered = false;
    std::function<void()> answer = [&] {
        auto* sheet = qobject_cast<OREnterNameWindow*>(QApplication::activeModalWidget());
        if (!sheet || !sheet->isVisible()) {
            QTimer::singleShot(5, &workspace, answer);
            return;
        }
        sheet->textFieldName()->selectAll();
        QTest::keyClicks(sheet->textFieldName(), QStringLiteral("  Main/ tower "));
        QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
        answered = true;
    };
    QTimer::singleShot(0, &workspace, answer);
    ASSERT_TRUE(chooseFromContextMenu(outline->outline(), outline->model().indexForBuilding(tower), QStringLiteral("Rename")));
    EXPECT_TRUE(answered);
    EXPECT_EQ(tower->name(), QStringLiteral("Main tower"));

    // A level's menu moves it; the level that lands at the bottom is aligned by position.
    const QModelIndex topZone = outline->model().indexForZoneName(QStringLiteral("L1"));
    ASSERT_TRUE(chooseFromContextMenu(outline->outline(), topZone, QStringLiteral("Move level down")));
    EXPECT_EQ(tower->zones()->first()->name(), QStringLiteral("L1"));
    EXPECT_TRUE(tower->zones()->first()->isAligned());
    BriskenAlertPresenter::setShared(nullptr);
}

// A survey measured by hand has networks to draw: the networks a person can join are ticked the
// first time a point hears them, and a tick the user took away stays away at the next points.
TEST(WorkspaceSidebarWiring, MeasuredPointsTickTheJoinableNetworksHeardForTheFirstTime)
{
    brisken_test::testHome();
    const QString demo = brisken_test::buildTreeFile(QStringLiteral("demo/Harbour Works office.brisku"));
    ASSERT_FALSE(demo.isEmpty()) << "the build made no demonstration files (target brisken_demo)";
    QFile walk(brisken_test::sourceTreeFile(QStringLiteral("resources/wifi/office-walk.json")));
    ASSERT_TRUE(walk.open(QIODevice::ReadOnly)) << "cannot read the walk recording resources/wifi/office-walk.json";
    // The first scans hear ten of the office's radios, the third one more (58:C1:7A:20:04:01).
    workspace_test::ReplayInstall replay(QJsonDocument::fromJson(walk.readAll()).object());
    workspace_test::ShownWorkspace shown({}, 1);
    BriskenSurveyMainVisualizationView& workspace = shown.view;
    auto project = BriskenSurveyProjectData::create();
    ASSERT_TRUE(project->loadProjectFromFileOnPath(demo));
    workspace.setProjectData(project);
    workspace.setScanSamplesCount(1);
    const auto snapshot = workspace.activeSnapshot();
    ASSERT_TRUE(snapshot);
    ASSERT_FALSE(snapshot->selectedNetworksBSSIDs().value_or(QStringList()).size());

    auto* canvas = workspace.visualizationView;
    auto measureAt = [&](QPointF at) {
        const quint64 before = snapshot->pointsCount();
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, (canvas->viewPointFromPlanPoint(at) - canvas->scrollOffset()).toPoint());
        return brisken_test::turnEventsUntil([&] { return !workspace.isScanning() && snapshot->pointsCount() == before + 1; });
    };
    auto selected = [&] {
        QStringList bssids = snapshot->selectedNetworksBSSIDs().value_or(QStringList());
        bssids.sort();
        return bssids;
    };
    ASSERT_TRUE(measureAt({200, 340}));
    ASSERT_EQ(selected().size(), 10) << selected().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(selected().contains(QStringLiteral("58:C1:7A:20:00:00")));
    EXPECT_TRUE(workspace.isSurveyHasChanges());

    // The user unticks the first radio's 2.4 GHz network in the Networks list.
    BriskenWorkspaceSidebar* sidebar = workspace.sidebarController()->sidebar();
    QTest::mouseClick(sidebar->projectNetworksSwitch()->segmentButton(1), Qt::LeftButton);
    BriskenNetworksSidebar* networks = sidebar->networksSidebar();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return networks->outline()->isVisible(); }));
    const QModelIndex first = networks->model().indexForNetwork(QStringLiteral("58:C1:7A:20:00:00"));
    ASSERT_TRUE(first.isValid());
    networks->outline()->scrollTo(first);
    sidebars_test::clickCheckBox(networks->outline(), first);
    ASSERT_EQ(selected().size(), 9);

    ASSERT_TRUE(measureAt({400, 340}));
    EXPECT_FALSE(selected().contains(QStringLiteral("58:C1:7A:20:00:00")));
    ASSERT_TRUE(measureAt({600, 340}));
    EXPECT_TRUE(selected().contains(QStringLiteral("58:C1:7A:20:04:01"))) << selected().join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(selected().contains(QStringLiteral("58:C1:7A:20:00:00")));
    EXPECT_EQ(selected().size(), 10);
    // The list shows what the snapshot holds.
    EXPECT_TRUE(networks->model().isTicked(QStringLiteral("58:C1:7A:20:04:01")));
    EXPECT_FALSE(networks->model().isTicked(QStringLiteral("58:C1:7A:20:00:00")));
}
