/*
 * Drives a shown BriskenSurveyMainVisualizationView with simulated mouse input and checks that
 * header, canvas, footer buttons and project data stay in step. A fixture creates the workspace
 * and installs a scripted alert presenter for each test; most tests then bind a project that was
 * written to disk and read back, so the loaded form of the data is what gets exercised. Clicks are
 * aimed by converting plan coordinates to viewport pixels, and results that arrive later, such as
 * measured points, heat maps and menus, are awaited by turning the event loop. Tests that build
 * heat maps hand over toolbar buttons before binding the project. Measurement tests replace the
 * Wi-Fi interface and its clock with a recording for their scope.
 */
#include "BriskenAlert.h"
#include "BriskenVisualization.h"
#include "TestSupport.h"
#include "NavigationTestSupport.h"
#include "PopupChoice.h"
#include "WorkspaceTestSupport.h"
#include "CWInterfaceWraper.h"
#include "workspace/BriskenSurveyMeasurement.h"

#include <QFile>
#include <QJsonDocument>
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "heatmapviews/BriskenHeatmapDataScale.h"
#include "platform/BriskenDefaults.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"
#include <QLabel>
#include "WSNetwork.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>
#include <QRadioButton>

#include "controls/ORBriskenVisualizationSettingsView.h"

#include <gtest/gtest.h>

using brisken_test::chooseFromPopup;
using navigation_test::addWalk;
using navigation_test::mappedZone;

namespace {

// A project saved to a real file and read back: two free zones, the first with three walks.
std::shared_ptr<BriskenSurveyProjectData> officeProjectFromFile()
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("Office"));
    auto floor = mappedZone(QStringLiteral("Floor"));
    project->addZone(floor);
    // The point counts 5, 6 and 4 are relied on elsewhere: the merge test joins Morning and
    // Evening and expects 5 + 4 = 9 points. The order matters too, since the first walk is the one
    // shown after binding and the merge picks walks by position.
    addWalk(floor, QStringLiteral("Morning"), 5, 2.0);
    addWalk(floor, QStringLiteral("Noon"), 6, 8.0);
    addWalk(floor, QStringLiteral("Evening"), 4, 14.0);
    auto annex = mappedZone(QStringLiteral("Annex"));
    project->addZone(annex);
    addWalk(annex, QStringLiteral("Annex walk"), 4, 3.0);
    const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("workspace"))).filePath(QStringLiteral("office.brisku"));
    // EXPECT is used here because a GoogleTest ASSERT returns without a value and would not
    // compile in a function that returns a project.
    EXPECT_TRUE(project->saveProjectToPath(path));
    auto read = BriskenSurveyProjectData::create();
    // Reading into a second project means the tests see what the file kept, not the objects built
    // above.
    EXPECT_TRUE(read->loadProjectFromFileOnPath(path));
    return read;
}

// Gives each test its own workspace and its own alert presenter. The presenter is shared
// program-wide, so it has to be installed before the workspace exists and taken out again
// afterwards, or the next test would inherit it.
class WorkspaceView : public ::testing::Test {
protected:
    void SetUp() override
    {
        brisken_test::testHome();
        alerts = std::make_shared<BriskenScriptedAlertPresenter>();
        BriskenAlertPresenter::setShared(alerts);
        workspace = BriskenSurveyMainVisualizationView::surveyMainVisualizationView();
        workspace->resize(1000, 700);
        workspace->show();
        // A fatal failure in SetUp skips the test body, so no test sends clicks to a window that
        // was never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace.get(), brisken_test::eventCeilingMs()));
    }
    // Runs while the fixture's members are still alive and also after a failed SetUp, so the
    // shared presenter is reset either way.
    void TearDown() override { BriskenAlertPresenter::setShared(nullptr); }

    // Held by the fixture as well as by the shared slot, so a test can reach the presenter that
    // answers the workspace's alerts.
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
    std::shared_ptr<BriskenSurveyMainVisualizationView> workspace;
};

} // namespace

TEST_F(WorkspaceView, ABoundProjectShowsItsPlaceInTheHeaderAndTheHeaderMovesThroughIt)
{
    workspace->setProjectData(officeProjectFromFile());
    ASSERT_NE(workspace->activeZone(), nullptr);
    EXPECT_EQ(workspace->popupHeaderZoneNames->text(), QStringLiteral("Floor"));
    EXPECT_EQ(workspace->popupHeaderSnapshots->text(), QStringLiteral("Morning"));
    // Both zones were added straight to the project and not to a building, so the header has no
    // building to offer.
    EXPECT_FALSE(workspace->viewHeaderBuildings->isVisible());
    // The canvas must follow the same zone object as the workspace, not an equal copy; the
    // comparison is by pointer.
    EXPECT_EQ(workspace->visualizationView->activeZone(), workspace->activeZone());
    EXPECT_TRUE(workspace->visualizationView->mapImage() != nullptr);

    ASSERT_TRUE(chooseFromPopup(workspace->popupHeaderSnapshots, QStringLiteral("Evening")));
    EXPECT_EQ(workspace->activeSnapshot()->name(), QStringLiteral("Evening"));
    EXPECT_EQ(workspace->popupHeaderSnapshots->text(), QStringLiteral("Evening"));
    EXPECT_EQ(workspace->visualizationView->activeSnapshot(), workspace->activeSnapshot());

    ASSERT_TRUE(chooseFromPopup(workspace->popupHeaderZoneNames, QStringLiteral("Annex")));
    EXPECT_EQ(workspace->activeZone()->name(), QStringLiteral("Annex"));
    EXPECT_EQ(workspace->popupHeaderSnapshots->text(), QStringLiteral("Annex walk"));
    ASSERT_TRUE(chooseFromPopup(workspace->popupHeaderZoneNames, QStringLiteral("Floor")));
    // Coming back to Floor shows Evening, chosen before the detour to Annex, and not the first
    // walk Morning: a zone keeps its own active snapshot while another zone is on screen.
    EXPECT_EQ(workspace->popupHeaderSnapshots->text(), QStringLiteral("Evening"));

    // A measured survey snapshot shows its signal map; the speed kinds have no data.
    EXPECT_EQ(workspace->popupHeaderVisualizations->text(), visualizationNameByIndex(0).value());
    // A false answer is the expected result: the entry for index 8 cannot be picked from the
    // pull-down for this snapshot.
    EXPECT_FALSE(chooseFromPopup(workspace->popupHeaderVisualizations, visualizationNameByIndex(8).value()));

    // Binding null is the way to close a project: the active zone goes away and the workspace
    // counts as empty.
    workspace->setProjectData(nullptr);
    EXPECT_EQ(workspace->activeZone(), nullptr);
    EXPECT_TRUE(workspace->isProjectEmpty());
}

TEST_F(WorkspaceView, MergeSnapshotsFromTheHeaderAddsTheMergedSnapshotAndMarksTheChange)
{
    workspace->setProjectData(officeProjectFromFile());
    QList<QString> offered;
    QString proposed;
    // Stands in for the user at the merge sheet. It records what the workspace offers and
    // proposes, then answers at once with the first and third snapshot and a name padded with
    // blanks, so the test also covers trimming.
    workspace->setMergeSheetRunner([&](QWidget*, const QList<BriskenSurveyZoneSnapshotPtr>& snapshots,
                                       const QString& defaultName, ORBriskenMergeSnapshotsWindowDelagate* delegate) {
        for (const auto& snapshot : snapshots)
            offered.append(snapshot->name());
        proposed = defaultName;
        EXPECT_EQ(delegate, workspace.get());
        return std::optional(BriskenSurveyMainVisualizationView::MergeChoice {{snapshots.at(0), snapshots.at(2)},
                                                                              QStringLiteral("  Whole day  ")});
    });
    std::vector<bool> changes;
    // Connected after the project is bound and before the merge, so the list holds what is emitted
    // from here on.
    QObject::connect(&workspace->document(), &BriskenWorkspaceDocument::changesChanged, [&](bool changed) { changes.push_back(changed); });

    ASSERT_TRUE(chooseFromPopup(workspace->popupHeaderSnapshots, QStringLiteral("Merge Snapshots")));
    EXPECT_EQ(offered, QList<QString>({QStringLiteral("Morning"), QStringLiteral("Noon"), QStringLiteral("Evening")}));
    // Three snapshots exist, so the proposed name carries the next number, 4. The middle part of
    // the name is left unchecked.
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("#4 ")) && proposed.endsWith(QStringLiteral(" (merged)"))) << qPrintable(proposed);
    const auto merged = workspace->activeSnapshot();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->name(), QStringLiteral("Whole day"));
    // Each source walk stays a path of its own in the merged snapshot: Morning and Evening give
    // two paths with 5 + 4 = 9 points.
    EXPECT_EQ(merged->pathsCount(), 2u);
    EXPECT_EQ(merged->pointsCount(), 9u);
    // Merging adds to the zone and removes nothing: three walks plus the merged one make four.
    EXPECT_EQ(workspace->activeZone()->snapshots().size(), 4);
    EXPECT_EQ(workspace->popupHeaderSnapshots->text(), QStringLiteral("Whole day"));
    EXPECT_TRUE(workspace->isSurveyHasChanges());
    // The window's edited mark follows on the event loop.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes, std::vector<bool>({true}));
}

TEST_F(WorkspaceView, AClickOnThePlanReachesTheClickHandlerAtItsMapPointAndAPanDoesNot)
{
    workspace->setProjectData(officeProjectFromFile());
    std::vector<QPointF> clicks;
    // Collects the plan position of each click that counts as a request to measure; the size of
    // this list is how the rest of the test tells accepted clicks from ignored ones.
    workspace->setPointClickHandler([&](const QPointF& plan) { clicks.push_back(plan); });
    auto* canvas = workspace->visualizationView;
    const QPointF planTarget(500, 300);
    // Plan coordinates become view coordinates, and subtracting the scroll offset turns those into
    // viewport pixels, which is what QTest expects. Without the subtraction a scrolled canvas
    // would be clicked in the wrong place.
    const QPoint at = (canvas->viewPointFromPlanPoint(planTarget) - canvas->scrollOffset()).toPoint();
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, at);
    // Fatal on purpose, because the next line reads the first element.
    ASSERT_EQ(clicks.size(), 1u);
    // The target was rounded to whole viewport pixels, and a pixel covers more of the plan the
    // further the view is zoomed out. At a zoom of 0.5 the limit is 2 / 0.5 + 1 = 5 plan units.
    EXPECT_LT(QLineF(clicks[0], planTarget).length(), 2.0 / canvas->zoomScale() + 1.0);

    // A click on a measured point belongs to that point: no second point is stacked on it.
    const QPointF measured = canvas->planPointFromDataPoint(workspace->activeSnapshot()->dataPointAtIndexForPathNum(0, 0)->point());
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {},
                      (canvas->viewPointFromPlanPoint(measured) - canvas->scrollOffset()).toPoint());
    EXPECT_EQ(clicks.size(), 1u);

    // Beside the map nothing is measured.
    const QPoint beside = (canvas->viewPointFromPlanPoint(QPointF(-15, 300)) - canvas->scrollOffset()).toPoint();
    // Makes sure the spot left of the map is still inside the viewport. With a negative x the
    // click would land outside the widget and the next check would prove nothing.
    ASSERT_GE(beside.x(), 0);
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, beside);
    EXPECT_EQ(clicks.size(), 1u);
    // A press dragged across the plan pans it and is no click.
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, at);
    // Six moves of (10, 6) add up to (60, 36), the position of the release, so the gesture is a
    // steady drag that ends where the pointer already is.
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(canvas->viewport(), at + QPoint(step * 10, step * 6));
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, at + QPoint(60, 36));
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(WorkspaceView, AClickOnTheDemonstrationPlanMeasuresAPointFromTheWalkRecording)
{
    // The build writes the demonstration survey beside the tests; the walk is the shipped recording.
    const QString demo = brisken_test::buildTreeFile(QStringLiteral("demo/Harbour Works office.brisku"));
    ASSERT_FALSE(demo.isEmpty()) << "the build made no demonstration files (target brisken_demo)";
    QFile walk(brisken_test::sourceTreeFile(QStringLiteral("resources/wifi/office-walk.json")));
    ASSERT_TRUE(walk.open(QIODevice::ReadOnly)) << "cannot read the walk recording resources/wifi/office-walk.json";
    // Must stay in scope until the point has landed: its destructor removes the replayed interface
    // and the test clock. Its clock leaps ahead at each reading, so scans need not wait for one
    // another.
    workspace_test::ReplayInstall replay(QJsonDocument::fromJson(walk.readAll()).object());
    auto project = BriskenSurveyProjectData::create();
    ASSERT_TRUE(project->loadProjectFromFileOnPath(demo));
    workspace->setProjectData(project);
    // One sample per point, so a single scan is enough to finish the measurement.
    workspace->setScanSamplesCount(1);
    const auto snapshot = workspace->activeSnapshot();
    ASSERT_NE(snapshot, nullptr);
    // The later wait is for a count of exactly 1, which only proves a new point if the snapshot
    // starts empty.
    ASSERT_EQ(snapshot->pointsCount(), 0u);

    auto* canvas = workspace->visualizationView;
    // The corridor, 10 m from the west wall and 8.5 m from the north one: 40 map pixels a metre.
    const QPointF corridor(400, 340);
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {},
                      (canvas->viewPointFromPlanPoint(corridor) - canvas->scrollOffset()).toPoint());
    // Checked before any events are turned: the click itself must put the workspace into the
    // scanning state.
    EXPECT_TRUE(workspace->isScanning());
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !workspace->isScanning() && snapshot->pointsCount() == 1; }));
    EXPECT_FALSE(canvas->isScanMarkerShown());
    const auto point = snapshot->dataPointAtIndexForPathNum(0, 0);
    ASSERT_NE(point, nullptr);
    // Points are stored in metres, not plan pixels: 400 / 40 = 10.0 and, on the next line, 340 /
    // 40 = 8.5. The tolerance of 0.05 m equals two plan pixels and absorbs the rounding of the
    // click.
    EXPECT_NEAR(point->x(), 10.0, 0.05);
    EXPECT_NEAR(point->y(), 8.5, 0.05);
    EXPECT_FALSE(snapshot->allNetsList().empty());
    // The change mark may follow the point by some turns of the event loop, so it is awaited and
    // not read directly.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return workspace->isSurveyHasChanges(); }));
    EXPECT_TRUE(workspace->buttonScanUndo->isEnabled());

    // Undo takes the point back, from the footer.
    QTest::mouseClick(workspace->buttonScanUndo, Qt::LeftButton);
    EXPECT_EQ(snapshot->pointsCount(), 0u);
}

TEST_F(WorkspaceView, ChoosingAnotherSnapshotOrSampleCountStopsTheMeasurement)
{
    QFile walk(brisken_test::sourceTreeFile(QStringLiteral("resources/wifi/office-walk.json")));
    ASSERT_TRUE(walk.open(QIODevice::ReadOnly)) << "cannot read the walk recording resources/wifi/office-walk.json";
    workspace_test::ReplayInstall replay(QJsonDocument::fromJson(walk.readAll()).object());
    // The pacing clock stands still just after a scan: a measurement waits for its first sample.
    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'900'000'000));
    // Has to come after ReplayInstall, whose constructor sets a leaping clock of its own. Here
    // time stays at the moment of the last scan, so the pause between scans never runs out and the
    // measurement remains open for the interruption.
    CWInterfaceWraper::setClockForTesting([now] { return now; });
    CWInterfaceWraper::setLastSuccessfulScanTimeForTesting(now);
    workspace->setProjectData(officeProjectFromFile());
    auto* canvas = workspace->visualizationView;
    // A spot away from the walks' points; a click on a measured point would belong to that point
    // and start no measurement.
    const QPoint free = (canvas->viewPointFromPlanPoint(QPointF(500, 300)) - canvas->scrollOffset()).toPoint();

    struct Case {
        const char* what;
        std::function<void()> interrupt;
    };
    // Both actions run while a measurement waits. The order matters: the first leaves Noon active,
    // so the second case measures on Noon, and the second leaves the sample count at 2, which the
    // last check reads.
    const Case cases[] = {
        {"another snapshot", [&] { ASSERT_TRUE(chooseFromPopup(workspace->popupHeaderSnapshots, QStringLiteral("Noon"))); }},
        {"another sample count", [&] { workspace->setScanSamplesCount(2); }},
    };
    for (const Case& c : cases) {
        // Kept from before the interruption, because the first case changes the active snapshot
        // and the final count must be read from the one being measured.
        const auto measured = workspace->activeSnapshot();
        const quint64 before = measured->pointsCount();
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, free);
        ASSERT_TRUE(workspace->isScanning()) << c.what;
        // While it runs the footer's undo button stops it, and redo is off.
        EXPECT_TRUE(workspace->buttonScanUndo->isEnabled()) << c.what;
        EXPECT_FALSE(workspace->buttonScanRedo->isEnabled()) << c.what;
        c.interrupt();
        // Stopping is not immediate: the measurement ends on the event loop, so both the scanning
        // state and the marker on the canvas are awaited.
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !workspace->isScanning() && !canvas->isScanMarkerShown(); }))
            << c.what;
        // A stopped measurement leaves no partial point behind.
        EXPECT_EQ(measured->pointsCount(), before) << c.what;
    }
    EXPECT_EQ(workspace->measurement().scanSamplesCount(), 2u);
}

// Hands the workspace a build-heat-map and an edit-snapshot button, as the main window's toolbar does.
static std::pair<QToolButton*, QToolButton*> handOverHeatmapButtons(BriskenSurveyMainVisualizationView& workspace)
{
    // The workspace is the parent of the buttons and actions, so the returned pointers stay valid
    // no longer than the workspace does; callers must not delete them.
    auto* build = new QToolButton(&workspace);
    auto* edit = new QToolButton(&workspace);
    auto* buildItem = new QWidgetAction(&workspace);
    auto* editItem = new QWidgetAction(&workspace);
    buildItem->setDefaultWidget(build);
    editItem->setDefaultWidget(edit);
    BriskenSurveyWorkspaceHost::Handover handover;
    handover.toolbarItemButtonBuildHeatmap = buildItem;
    handover.toolbarItemButtonEditSnapshot = editItem;
    // Both callers do this before setProjectData, so the buttons are already connected to the
    // workspace when the project decides whether they are enabled.
    workspace.initSurveyView(handover);
    return {build, edit};
}

TEST_F(WorkspaceView, TheBuildHeatmapButtonShowsTheBuiltHeatMapAndEditSnapshotReturnsToMeasuring)
{
    const auto [build, edit] = handOverHeatmapButtons(*workspace);
    workspace->setProjectData(officeProjectFromFile());
    // Every network the walk heard is shown.
    const auto snapshot = workspace->activeSnapshot();
    ASSERT_TRUE(snapshot && snapshot->pointsCount() > 0);
    QStringList heard;
    // A point carries its measurement as a general value; the cast yields the scan result with the
    // networks heard there, and gives null for any other kind of value.
    const auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(snapshot->dataPointAtIndexForPathNum(0, 0)->value());
    ASSERT_TRUE(scan);
    for (const auto& network : scan->scanResultArray())
        heard << network->bssid();
    // The selection decides which networks the map is drawn from, so it has to be in place before
    // Build is clicked.
    snapshot->setSelectedNetworksBSSIDs(heard);
    auto* canvas = workspace->visualizationView;
    bool prepared = false;
    QObject::connect(canvas, &ORBriskenVisualizationView::heatmapPrepared, [&] { prepared = true; });
    // Children added to a parent that is already on screen stay hidden until shown, and the clicks
    // below need visible buttons.
    build->show();
    edit->show();
    ASSERT_TRUE(build->isEnabled());
    QTest::mouseClick(build, Qt::LeftButton);
    // The mode changes within the click, while the picture is computed afterwards; that is why the
    // layer is inspected only once heatmapPrepared has arrived.
    EXPECT_EQ(canvas->visualizationViewMode(), ORBriskenVisualizationView::ModeHeatmap);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return prepared; }));
    const auto* heat = canvas->layers().find(QStringLiteral("heatmap"));
    ASSERT_NE(heat, nullptr);
    // The finished map is a single image under the heatmap layer, so one sublayer with a non-null
    // image means something was drawn.
    ASSERT_EQ(heat->sublayers.size(), 1u);
    EXPECT_FALSE(heat->sublayers[0].image.isNull());
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(canvas->visualizationViewMode(), ORBriskenVisualizationView::ModeEdit);
    EXPECT_TRUE(canvas->layers().find(QStringLiteral("heatmapUnmeasured"))->hidden);
}

TEST_F(WorkspaceView, WithSmartChosenTheBuildScalesToTheSnapshotAndTheLegendOpensTheSettingsPanel)
{
    auto& defaults = BriskenDefaults::standard();
    const QStringList keys{QStringLiteral("BriskenHeatmapDataScaleSelections"), QStringLiteral("minSignalValue"),
                           QStringLiteral("maxSignalValue")};
    // Removes the settings again when the test ends, also when an ASSERT leaves it early. These
    // defaults outlive the workspace, so a Smart choice or a stored range left behind would change
    // the scale in later tests.
    struct Restore {
        QStringList keys;
        ~Restore()
        {
            for (const QString& key : keys)
                BriskenDefaults::standard().remove(key);
        }
    } restore{keys};
    // Also cleared up front, so the range read later cannot be a leftover from an earlier run.
    for (const QString& key : keys)
        defaults.remove(key);
    ASSERT_TRUE(BriskenHeatmapDataScaleSettingsStore::setSelection(HeatmapDataScaleSelectionSmart, 0));

    const auto [build, edit] = handOverHeatmapButtons(*workspace);
    workspace->setProjectData(officeProjectFromFile());
    const auto snapshot = workspace->activeSnapshot();
    ASSERT_TRUE(snapshot && snapshot->pointsCount() > 0);
    const auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(snapshot->dataPointAtIndexForPathNum(0, 0)->value());
    ASSERT_TRUE(scan);
    QStringList heard;
    for (const auto& network : scan->scanResultArray())
        heard << network->bssid();
    snapshot->setSelectedNetworksBSSIDs(heard);

    // A cache of the test's own computes the expected Smart range from the same snapshot,
    // independent of the one the workspace uses, so the comparison does not depend on fixed signal
    // values.
    BriskenActualSignalScaleValuesCache reference;
    const auto smart = reference.actualSignalScaleValuesForSnapshot(snapshot, 0, nullptr);
    ASSERT_TRUE(smart);
    const auto expected = BriskenDataScaleRangeValues(*smart);

    auto* canvas = workspace->visualizationView;
    bool prepared = false;
    QObject::connect(canvas, &ORBriskenVisualizationView::heatmapPrepared, [&] { prepared = true; });
    build->show();
    edit->show();
    QTest::mouseClick(build, Qt::LeftButton);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return prepared; }));

    ORAdvancedExportVisualizationSettings stored;
    stored.resetSettings();
    // Fills this object from the stored settings. It knows nothing of later changes, so
    // applySettings has to be called again after each change that is to be seen.
    stored.applySettings();
    EXPECT_EQ(stored.minSignalValue(), expected->first);
    EXPECT_EQ(stored.maxSignalValue(), expected->second);

    auto* legend = workspace->findChild<QToolButton*>(QStringLiteral("imageViewHeatmapLegend"));
    ASSERT_NE(legend, nullptr);
    // Asks whether the legend would show inside the workspace, whatever the state of the window
    // itself.
    EXPECT_TRUE(legend->isVisibleTo(workspace.get()));
    EXPECT_FALSE(legend->icon().isNull());

    // The legend opens the settings panel of the kind on screen; a range typed there rebuilds.
    QTest::mouseClick(legend, Qt::LeftButton);
    auto* panel = workspace->findChild<QWidget*>(QStringLiteral("visualizationSettingsPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisibleTo(workspace.get()));
    auto* smartRows = panel->findChild<QWidget*>(QStringLiteral("viewSettingsMinSignalValue"));
    // Passes when the value rows do not exist as well as when they exist but are hidden.
    EXPECT_TRUE(!smartRows || !smartRows->isVisibleTo(panel)) << "Smart shows no value rows";
    // The legend scheme switch on the panel: stored, and the map is built again with it.
    auto* scheme = panel->findChild<ORBriskenPrefsVisualizationLegendTypeSettingsView*>(QStringLiteral("viewSettingsLegendType"));
    ASSERT_NE(scheme, nullptr);
    // Reset before the click, because the first build left it true and the wait would otherwise
    // end at once without a new build.
    prepared = false;
    // Aimed 6 pixels from the left edge at half height, where the round indicator sits; a radio
    // button does not react to clicks on the blank space beyond its label.
    QTest::mouseClick(scheme->radioButton3, Qt::LeftButton, {}, QPoint(6, scheme->radioButton3->height() / 2));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return prepared; }));
    stored.applySettings();
    // The third button stores the value 2, so the stored schemes count from zero.
    EXPECT_EQ(stored.legendGradientType(), 2u);
    // A click on the canvas outside the panel closes it.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(panel->isVisibleTo(workspace.get()));
    QTest::mouseClick(legend, Qt::LeftButton);
    EXPECT_TRUE(panel->isVisibleTo(workspace.get()));

    // The panel was reopened just above so that this click has to close it too: neither legend nor
    // panel belongs to edit mode.
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_FALSE(legend->isVisibleTo(workspace.get()));
    EXPECT_FALSE(panel->isVisibleTo(workspace.get()));
}

// Relocate point, from the point's own menu: while the point follows the pointer the undo button
// stops the move and clicks start no measurement; the click that drops it moves it and marks the
// change.
TEST_F(WorkspaceView, RelocatingAPointFromItsMenuMovesItWithoutMeasuring)
{
    workspace->setProjectData(officeProjectFromFile());
    const auto snapshot = workspace->activeSnapshot();
    ASSERT_TRUE(snapshot && snapshot->pointsCount() >= 2);
    auto* canvas = workspace->visualizationView;
    const quint64 count = snapshot->pointsCount();
    // Takes metres, as points store them, through plan and view coordinates to viewport pixels.
    // The canvas is asked afresh at each call, so a change of scroll or zoom in between is taken
    // into account.
    auto viewportPoint = [&](const QPointF& metres) {
        return (canvas->viewPointFromPlanPoint(canvas->planPointFromDataPoint(metres)) - canvas->scrollOffset()).toPoint();
    };
    const auto first = snapshot->dataPointAtIndexForPathNum(0, 0);
    ASSERT_TRUE(first);
    // Copied by value, since the point's own coordinates change when it is moved and the test
    // still needs the starting place.
    const QPointF from(first->x(), first->y());

    // A click on the point opens its menu; Relocate point picks it up.
    auto relocateFirst = [&] {
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, viewportPoint(from));
        QMenu* menu = nullptr;
        // The condition also stores the popup, so menu is set as soon as the wait succeeds. If no
        // menu appears the helper returns false and the caller's ASSERT stops the test.
        if (!brisken_test::turnEventsUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }))
            return false;
        QAction* relocate = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String("Relocate point"))
                relocate = action;
        if (!relocate)
            return false;
        // Clicks the item where it is drawn instead of triggering the action, so the menu closes
        // the way it does for a user; the last check of the test relies on no popup being left
        // open.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(relocate).center());
        return brisken_test::turnEventsUntil([&] { return canvas->isRelocatingPoint(); });
    };
    ASSERT_TRUE(relocateFirst());
    EXPECT_TRUE(workspace->buttonScanUndo->isEnabled());
    EXPECT_EQ(workspace->buttonScanUndo->toolTip(), QStringLiteral("Stop scanning"));
    // The undo button puts it back where it was.
    QTest::mouseClick(workspace->buttonScanUndo, Qt::LeftButton);
    EXPECT_FALSE(canvas->isRelocatingPoint());
    // Compared exactly: a cancelled move must restore the stored coordinates, not something close
    // to them.
    EXPECT_EQ(QPointF(snapshot->dataPointAtIndexForPathNum(0, 0)->x(), snapshot->dataPointAtIndexForPathNum(0, 0)->y()), from);
    EXPECT_FALSE(workspace->isSurveyHasChanges());

    // Picked up again, moved 10 m to the right and dropped there by a click.
    ASSERT_TRUE(relocateFirst());
    const QPointF to = from + QPointF(10, 0);
    QTest::mouseMove(canvas->viewport(), viewportPoint(to));
    // The picked-up point follows the pointer through events, so the drop waits until it is within
    // 2 plan units of the target.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return QLineF(canvas->relocatedPointLocation(), canvas->planPointFromDataPoint(to)).length() < 2; }));
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, viewportPoint(to));
    EXPECT_FALSE(canvas->isRelocatingPoint());
    EXPECT_FALSE(workspace->isScanning());
    // Unchanged count together with no scan running shows that the dropping click was taken as the
    // end of the move and not as a new measurement.
    EXPECT_EQ(snapshot->pointsCount(), count);
    bool moved = false;
    for (quint64 i = 0; i < count; ++i) {
        const auto point = snapshot->dataPointAtIndexForPathNum(qint64(i), 0);
        // Searches the whole path, so the test does not depend on the moved point keeping its
        // index. The 0.2 m allowance covers pixel rounding and is far below the 10 m of the move.
        moved = moved || QLineF(QPointF(point->x(), point->y()), to).length() < 0.2;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(workspace->isSurveyHasChanges());
    EXPECT_EQ(workspace->buttonScanUndo->toolTip(), QStringLiteral("Undo"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}
