/*
 * Drives a BriskenProjectLifeCycle together with the workspace it shows projects in, and checks
 * that opening, editing, saving and closing keep the two in step. The fixture builds both objects
 * and installs a scripted alert presenter; the tests then act through buttons, sheets and cards
 * and read the outcome from either side. Clicks that open a modal sheet or a menu may not return
 * until it ends, so the code that answers them is put on a timer before the click. The last test
 * writes a large measured survey with the helpers above it and compares what the workspace shows
 * with a second load of the same file.
 */
#include "ProjectsTestSupport.h"

#include "BriskenAlert.h"
#include "mapcanvas/ORBriskenMapView.h"
#include "projects/BriskenNewZoneWizard.h"
#include "projects/BriskenProjectLifeCycle.h"
#include "projects/ORBriskenAreaCreationWindow.h"
#include "projects/OREmptyProjectMainView.h"
#include "controls/ORNameSheets.h"
#include "controls/ORSidebarWidgets.h"
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"
#include "projects/ORBriskenProjectListView.h"
#include "projects/ORStartItemsList.h"
#include "controls/ORSidebarWidgets.h"
#include "controls/ORTableViewWihContextMenu.h"
#include "projects/ORSelectZonesWindow.h"
#include "workspace/BriskenProjectOutlineModel.h"
#include "workspace/BriskenWorkspaceHeatmapSettings.h"
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"
#include "controls/ORButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QStandardItemModel>
#include <QMenu>
#include <QTimer>
#include <QTreeView>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>

using namespace projects_test;

namespace {

// Holds the life cycle, its workspace and the alert presenter. The life cycle gets the workspace
// as a raw pointer, so the shared pointer kept here has to outlive it.
class LifeCycleWorkspaceTest : public ProjectsFixture {
protected:
    void SetUp() override
    {
        ProjectsFixture::SetUp();
        alerts = std::make_shared<BriskenScriptedAlertPresenter>(std::vector<int> {}, 2);
        // Installed before the life cycle exists, so alerts raised at any point of a test meet
        // scripted answers instead of waiting for a person.
        BriskenAlertPresenter::setShared(alerts);
        workspace = BriskenSurveyMainVisualizationView::surveyMainVisualizationView();
        life = std::make_unique<BriskenProjectLifeCycle>();
        life->setWorkspace(workspace.get());
        life->surveyMainView()->resize(1100, 700);
        // Qt reports a child widget as visible only when its ancestors are shown too, so the
        // isVisible() checks in the tests depend on this call.
        life->surveyMainView()->show();
        life->initSurvey();
    }
    void TearDown() override
    {
        // The life cycle goes first, because it still points at the workspace that the next line
        // releases.
        life.reset();
        workspace.reset();
        // Removes the autosave a test may have left, so that it can't be picked up by the next
        // one.
        BriskenSurveyProjectData::removeAutosaveFile();
        BriskenAlertPresenter::setShared(nullptr);
        ProjectsFixture::TearDown();
    }

    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
    std::shared_ptr<BriskenSurveyMainVisualizationView> workspace;
    std::unique_ptr<BriskenProjectLifeCycle> life;
};

TEST_F(LifeCycleWorkspaceTest, OpenedProjectsShowInTheWorkspaceAndCloseOutOfIt)
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("Measured"));
    auto zone = BriskenSurveyZone::create();
    zone->setName(QStringLiteral("Hall"));
    zone->setMapImage(solidMap(800, 600, Qt::white));
    zone->setScale(0.2);
    project->addZone(zone);
    const QString path = file(QStringLiteral("measured.brisku"));
    ASSERT_TRUE(project->saveProjectToPath(path));
    // The project is given the path it was just saved to, so it opens as a survey that already has
    // its file.
    project->setProjectPath(path);

    bool shown = false;
    // The handler has to run before openProject returns: its result is checked on the next line
    // without turning the event loop.
    life->openProject(project, [&](bool ok) { shown = ok; });
    ASSERT_TRUE(shown);
    EXPECT_EQ(workspace->projectData(), project);
    EXPECT_TRUE(workspace->isVisible());
    EXPECT_FALSE(life->emptyProjectView()->isVisible());
    // Either mode counts as showing the project; the test doesn't depend on which of the two the
    // open ends in.
    EXPECT_TRUE(life->surveyMode() == BriskenProjectLifeCycle::ModeWorkspace
                || life->surveyMode() == BriskenProjectLifeCycle::ModeHeatMaps);
    EXPECT_FALSE(life->isSurveyHasChanges());

    // A change made in the workspace (a measurement) is the life cycle's change too.
    workspace->document().setIsSurveyHasChanges(true);
    // The change flag is followed in both directions: set and cleared through the workspace
    // document and read from the life cycle, then set through the life cycle and read from the
    // workspace.
    EXPECT_TRUE(life->isSurveyHasChanges());
    workspace->document().setIsSurveyHasChanges(false);
    EXPECT_FALSE(life->isSurveyHasChanges());
    // Also leaves the survey changed for the close below, which is why that close has a question
    // to ask.
    life->setIsSurveyHasChanges(true);
    EXPECT_TRUE(workspace->isSurveyHasChanges());

    // Queued before the close, since the question is answered while the close is running.
    alerts->pushAnswer(1); // Don't save
    bool closed = false;
    life->closeSurveyWithCompletionHandler([&](bool ok) { closed = ok; });
    EXPECT_TRUE(closed);
    // Closing without saving must clear the workspace as well: no project, no change flag left
    // behind, and the life cycle back in its start mode.
    EXPECT_EQ(workspace->projectData(), nullptr);
    EXPECT_FALSE(workspace->isSurveyHasChanges());
    EXPECT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeStart));
}

TEST_F(LifeCycleWorkspaceTest, AnEmptyProjectShowsWhereToStart)
{
    auto project = planning_test::makeProject();
    project->setProjectName(QStringLiteral("Plan"));
    life->openProject(project);
    EXPECT_TRUE(life->emptyProjectView()->isVisible());
    EXPECT_TRUE(life->emptyProjectView()->isPlanning());
    // Workspace requests without a project change nothing; with one they switch the mode.
    life->viewModeChanged(1);
    // Request 1 leads to the workspace mode. Request 7, sent next, must leave that mode as it is.
    EXPECT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeWorkspace));
    life->viewModeChanged(7);
    EXPECT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeWorkspace));
}

// The empty project's view sits in the workspace, whose sidebar stays; Create Building opens the
// create-building sheet as the sidebar card does, and the building belongs to the project.
TEST_F(LifeCycleWorkspaceTest, CreateBuildingOnTheEmptyProjectOpensTheCreateBuildingSheet)
{
    // As the program sets the workspace up: with its sidebar.
    workspace->initSurveyView({});
    auto project = planning_test::makeProject();
    project->setProjectName(QStringLiteral("Plan"));
    life->openProject(project);
    OREmptyProjectMainView* empty = life->emptyProjectView();
    ASSERT_TRUE(empty->isVisible());
    EXPECT_TRUE(workspace->isVisible());
    EXPECT_TRUE(workspace->isAncestorOf(empty));
    // The workspace is visible here only as the frame around the empty view, so its main header
    // has to stay hidden.
    EXPECT_FALSE(workspace->mainHeaderView->isVisible());

    // Schedules an answer to the next create-building sheet and returns a flag that turns true
    // once the answer was given. Call it before the click that opens the sheet: the flag is
    // checked straight after that click, so the sheet must be answered while the click is still
    // being handled.
    auto answer = [this](bool create) {
        auto answered = std::make_shared<bool>(false);
        // The function lives behind a shared pointer because it has to schedule itself again, and
        // it captures that pointer. This makes a reference cycle, which is broken by clearing the
        // function once the sheet is answered. Clearing it while it runs does no harm, as the
        // timer runs a copy of its own.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [this, create, answered, poll] {
            // The cast gives null both when no modal widget is up and when it is of another type;
            // in either case the poll tries again 5 ms later.
            auto* sheet = qobject_cast<ORNameDescriptionWindow*>(QApplication::activeModalWidget());
            if (!sheet || !sheet->isVisible()) {
                QTimer::singleShot(5, workspace.get(), *poll);
                return;
            }
            if (create) {
                // Selects whatever name the sheet proposes, so the typed one replaces it instead
                // of being added to it.
                sheet->textFieldName()->selectAll();
                QTest::keyClicks(sheet->textFieldName(), QStringLiteral("North Wing"));
                QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
            } else {
                QTest::mouseClick(sheet->buttonCancel(), Qt::LeftButton);
            }
            *answered = true;
            *poll = nullptr;
        };
        // With the workspace as context object, Qt drops the pending call if the workspace is
        // destroyed first.
        QTimer::singleShot(0, workspace.get(), *poll);
        return answered;
    };
    const qsizetype before = project->buildings().size();
    // Cleared before the cancelled attempt, so the flag read afterwards can only come from that
    // attempt.
    life->setIsSurveyHasChanges(false);
    auto cancelled = answer(false);
    QTest::mouseClick(empty->addBuildingView()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(*cancelled);
    EXPECT_EQ(project->buildings().size(), before);
    EXPECT_FALSE(life->isSurveyHasChanges());

    auto created = answer(true);
    QTest::mouseClick(empty->addBuildingView()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(*created);
    // Looked up by the typed name, which shows that the sheet's text reached the project and not
    // merely that a building was added.
    const auto wing = project->buildingWithName(QStringLiteral("North Wing"));
    ASSERT_TRUE(wing);
    EXPECT_EQ(wing->parentProject(), project);
    EXPECT_TRUE(life->isSurveyHasChanges());
    // Still no zone: the main view stays the empty one, while the sidebar lists the building.
    EXPECT_TRUE(empty->isVisible());
    auto* sidebars = workspace->sidebarController();
    ASSERT_TRUE(sidebars);
    EXPECT_TRUE(sidebars->sidebar()->projectSidebar()->model().indexForBuilding(wing).isValid());
    // The sidebar has an empty-project view of its own, separate from the main one. It goes away
    // with the first building, while the main one waits for the first zone.
    EXPECT_FALSE(sidebars->sidebar()->emptyProjectView()->isVisible());
}

} // namespace

namespace {

// The walk a person takes: a survey project, a zone from the demonstration plan, calibrated by a
// known length, a data-point size, saved, closed and opened again from its file.
TEST_F(LifeCycleWorkspaceTest, DemonstrationPlanBecomesACalibratedZoneThatReopens)
{
    const QString plan = brisken_test::sourceTreeFile(QStringLiteral("resources/demo/office-plan.svg"));
    ASSERT_FALSE(plan.isEmpty());
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("Harbour Works"));
    life->openProject(project);
    ASSERT_TRUE(life->emptyProjectView()->isVisible());

    // Takes the place of running the zone sheet: fills it in, presses Create and reports whether
    // the sheet ended with result 1.
    life->runZoneSheet = [plan](ORBriskenAreaCreationWindow* sheet) {
        sheet->textFieldName()->setText(QStringLiteral("Office"));
        // Hands the plan's path over directly, so no file dialog opens and waits for a choice.
        sheet->chooseFile = [plan] { return plan; };
        sheet->show();
        QTest::mouseClick(sheet->buttonCreate(), Qt::LeftButton);
        return sheet->result() == 1;
    };
    bool ready = false;
    // Connected before the click that starts the wizard, so the signal can't be missed however
    // soon the picture is ready.
    QObject::connect(life->wizard(), &BriskenNewZoneWizard::mapReady, [&ready] { ready = true; });
    QTest::mouseClick(life->emptyProjectView()->addZoneView()->actionButton(), Qt::LeftButton);
    // The zone is the project's from the sheet on, while its picture is still being read.
    EXPECT_TRUE(project->zoneWithName(QStringLiteral("Office")));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return ready; }));
    ASSERT_EQ(life->wizard()->step(), BriskenNewZoneWizard::StepCalibration);

    // The plan is 30 m wide: the default line measures its share of that.
    ORBriskenMapView* map = life->wizard()->mapView();
    const auto line = map->calibration().linePoints();
    ASSERT_EQ(line.size(), 2);
    const double metresPerPixel = 30.0 / map->mapImage()->size().width();
    const double length = QLineF(line[0], line[1]).length() * metresPerPixel;
    QLineEdit* value = life->wizard()->textFieldCalibrationValue();
    // Four decimals round the line by at most 0.05 mm, far below the 5 cm tolerance allowed for
    // the zone's width further down.
    value->setText(QString::number(length, 'f', 4));
    QTest::keyClick(value, Qt::Key_Return);
    QTest::mouseClick(life->wizard()->buttonCalibrationContinue(), Qt::LeftButton);
    ASSERT_EQ(life->wizard()->step(), BriskenNewZoneWizard::StepPoints);
    // Position 1 of this slider is what the reopened zone must give back as a scan diameter of 500
    // cm.
    life->wizard()->sliderScanPointSetup()->setValue(1);
    QTest::mouseClick(life->wizard()->buttonStartScan(), Qt::LeftButton);
    ASSERT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeWorkspace));
    EXPECT_EQ(workspace->activeZone()->name(), QStringLiteral("Office"));
    EXPECT_NEAR(workspace->activeZone()->size().width(), 30.0, 0.05);

    life->saveCurrentProject();
    // The save goes on in the event loop. Both conditions are needed: the write has to be over,
    // and the change flag has to be clear so that the close below has nothing to ask.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !life->isSaving() && !life->isSurveyHasChanges(); }));
    // The test never set a path, so this is the one the save gave the project.
    const QString path = project->projectPath();
    bool closed = false;
    life->closeSurveyWithCompletionHandler([&](bool ok) { closed = ok; });
    ASSERT_TRUE(closed);

    life->openProjectAtPath(path);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return life->currentProject() != nullptr; }));
    // Taken from the life cycle's current project and not from `project`, which the test still
    // holds, so the width and diameter checked are the ones read back from the file.
    auto zone = life->currentProject()->zoneWithName(QStringLiteral("Office"));
    ASSERT_TRUE(zone);
    EXPECT_NEAR(zone->size().width(), 30.0, 0.05);
    EXPECT_DOUBLE_EQ(zone->scanDiameterCm(), 500.0);
    EXPECT_EQ(workspace->projectData(), life->currentProject());
}

TEST_F(LifeCycleWorkspaceTest, ABuildingsAddLevelOffersTheFreeZonesThroughTheSelectionSheet)
{
    auto project = planning_test::makeProject();
    project->setProjectName(QStringLiteral("Campus"));
    // Added to the project itself and to no building, so this is the one zone the sheet can offer.
    // "Ground" is already a level of the tower and must not show up.
    project->addZone(planning_test::makePlanningZone(QStringLiteral("Annex")));
    auto tower = BriskenSurveyBuilding::create();
    tower->setName(QStringLiteral("Tower"));
    tower->setParentProject(project);
    // This is a copy of the list, so the tower belongs to the project only after setBuildings has
    // put the extended list back.
    auto buildings = project->buildings();
    buildings.append(tower);
    project->setBuildings(buildings);
    tower->addZone(planning_test::makePlanningZone(QStringLiteral("Ground")));
    life->openProject(project);

    BriskenProjectSidebar* sidebar = workspace->sidebarController()->sidebar()->projectSidebar();
    sidebar->outline()->expandAll();
    ORAddLevelSidebarCellView* cell = nullptr;
    // The row's widget may not exist yet right after expanding, so the search is repeated while
    // events are turned until the cell is found.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] {
        for (int row = 0; row < sidebar->model().rowCount(); ++row) {
            const QModelIndex index = sidebar->model().index(row, 0);
            if (sidebar->model().kindOf(index) == BriskenProjectOutlineModel::RowKind::AddLevel)
                cell = qobject_cast<ORAddLevelSidebarCellView*>(sidebar->rowWidget(index));
        }
        return cell != nullptr;
    }));

    // The menu offers the existing zones; the sheet lists them, and the ticked one becomes a level.
    QStringList offered;
    // Serves the menu first and the sheet after it, running again on a timer until the sheet has
    // been answered. The function refers to itself and to the test's locals by reference, so they
    // all have to stay alive while a call is pending.
    std::function<void()> answer = [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Scheduled before the item is triggered, because the trigger may open the sheet and
            // return only when it ends. The next call then runs inside the sheet's event loop and
            // can answer it.
            QTimer::singleShot(1, workspace.get(), answer);
            for (QAction* action : menu->actions())
                if (action->text() == QLatin1String("Add existing zones to building")) {
                    // Chosen as a click would: the menu closes, then its item acts.
                    menu->hide();
                    action->trigger();
                }
            return;
        }
        // With no menu open, the sheet is looked for among the top-level windows; until it is
        // there, the timer below tries again.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<ORSelectZonesWindow*>(window); sheet && sheet->isVisible()) {
                for (const auto& zone : sheet->zones())
                    offered << zone->name();
                // Row 0 is "Annex", the single zone listed.
                sheet->checkBoxForRow(0)->click();
                QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
                return;
            }
        QTimer::singleShot(1, workspace.get(), answer);
    };
    QTimer::singleShot(0, workspace.get(), answer);
    QTest::mouseClick(cell->button(), Qt::LeftButton, {}, cell->button()->rect().center());
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !offered.isEmpty(); }));
    EXPECT_EQ(offered, QStringList {QStringLiteral("Annex")});
    // A building's zone list is optional, so a missing one counts as empty. The two expected
    // levels are "Ground" and the newly ticked "Annex".
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return tower->zones().value_or(BriskenSurveyBuilding::ZoneList()).size() == 2; }));
    EXPECT_TRUE(life->isSurveyHasChanges());
}

TEST_F(LifeCycleWorkspaceTest, TheHeatmapSettingsGoWithTheProjectThatShowedThem)
{
    const QString path = writeProject(file(QStringLiteral("shown.brisku")), QStringLiteral("Shown"), {QStringLiteral("Hall")});
    auto project = BriskenSurveyProjectData::create();
    ASSERT_TRUE(project->loadProjectFromFileOnPath(path));
    project->setProjectPath(path);
    life->openProject(project);
    // Switched on at the settings themselves, so the check after the close shows that closing
    // resets them without help from the panel's own button.
    workspace->heatmapSettings().setPanelVisible(true);
    ASSERT_TRUE(workspace->heatmapSettings().isPanelVisible());
    bool closed = false;
    life->closeSurveyWithCompletionHandler([&](bool ok) { closed = ok; });
    ASSERT_TRUE(closed);
    EXPECT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeStart));
    EXPECT_FALSE(workspace->heatmapSettings().isPanelVisible());
}

} // namespace

namespace {

// A measured survey of `points` points on a grid 1 m apart, each hearing 12 networks whose signal
// falls with the distance from a spot of their own, written to `path`.
QString writeMeasuredSurvey(const QString& path, const QString& name, int points)
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(name);
    auto zone = BriskenSurveyZone::create();
    zone->setName(QStringLiteral("Hall"));
    zone->setMapImage(solidMap(640, 480, Qt::white));
    zone->setScale(0.1);
    // With its map identifier, the open has no reason to write the file back.
    zone->setMapGuid(QStringLiteral("MAP-Hall"));
    project->addZone(zone);
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(QStringLiteral("Walk"));
    zone->addSnapshot(snapshot);
    snapshot->setParentZone(zone);
    // Collects the addresses of networks 0, 4 and 8, which all carry the name "Net 0"; they become
    // the snapshot's selected networks.
    QStringList selected;
    for (int i = 0; i < points; ++i) {
        // Rows of 30 points, using integer division for the row. With 600 points, the last one (i
        // = 599) lies at x = 32, y = 22, so the grid spans 3 to 32 by 3 to 22.
        const double x = 3 + i % 30, y = 3 + i / 30;
        std::vector<WSScanEntry> entries;
        for (int n = 0; n < 12; ++n) {
            WSScanEntry entry;
            // Twelve addresses share four names, so a name alone doesn't identify a network here.
            entry.ssid = QByteArray("Net ") + QByteArray::number(n % 4);
            entry.bssid = QStringLiteral("02:00:00:00:00:%1").arg(n, 2, 16, QLatin1Char('0'));
            // Gives channels 1, 6 and 11 in turn.
            entry.channel = 1 + 5 * (n % 3);
            entry.band = WSScanEntry::Band::GHz2;
            // The signal is -35 at the network's spot and loses 2.5 per metre, but never falls
            // below -95. Network 0 has its spot at (4, 3): from the first point at (3, 3) it is 1
            // m away, and -37.5 is cut to -37; from (32, 3) it is 28 m away, and -105 is raised to
            // -95.
            entry.rssi = std::max(-95, int(-35 - 2.5 * std::hypot(x - 4 - n * 2.2, y - 3 - (n % 5) * 3)));
            entry.noise = -92;
            entry.securityModes = QList<qint64> {4};
            entries.push_back(entry);
            // Done for the first point only, or each address would be listed once per point.
            if (i == 0 && n % 4 == 0)
                selected << entry.bssid;
        }
        snapshot->addScanPointToPathWithNum(
            std::make_shared<WSPointWithValue>(x, y, WSMathValue(WSWlanScanResult::wlanScanResultWithCWNetworkArray(entries))), 0,
            false);
    }
    snapshot->setSelectedNetworksBSSIDs(selected);
    project->setActiveZone(zone);
    // An EXPECT, because the ASSERT macros return without a value and can't be used in a function
    // that returns a string. After a failed save the path is still returned, so callers have to
    // notice a missing file themselves.
    EXPECT_TRUE(project->saveProjectToPath(path)) << project->lastErrStr().toStdString();
    return path;
}

// Returns an empty array when the file can't be opened. Even an empty file has a 32-byte digest,
// so a caller can tell "unreadable" from "read".
QByteArray digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Signal per network of a network list, sorted by address.
QList<QPair<QString, double>> signalsOf(const BriskenNetworkList& networks)
{
    QList<QPair<QString, double>> result;
    // Null entries are skipped. A network without a signal is kept with -1000, far from any real
    // reading, so it never compares equal to a measured one.
    for (const auto& network : networks)
        if (network)
            result.append({network->bssid(), network->rssi().value_or(-1000)});
    std::sort(result.begin(), result.end());
    return result;
}

// Gives an empty list when the snapshot has no scan value at the point. Two empty lists compare
// equal, so callers also have to check that the list isn't empty.
QList<QPair<QString, double>> signalsAt(BriskenSurveyZoneSnapshot& snapshot, const QPointF& at)
{
    const auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(snapshot.valueForPoint(at));
    return scan ? signalsOf(scan->scanResultArray()) : QList<QPair<QString, double>> {};
}

} // namespace

// The road a person takes with a large survey: a double click on its card, the "Opening" sheet,
// and Cancel pressed just as the file has been read, before the workspace shows it. Nothing opens
// and nothing is lost; opened again, the survey shows with the values that the snapshot's own
// computation gives, though part of that work now runs behind the sheet.
TEST_F(LifeCycleWorkspaceTest, CancelAfterALargeSurveyWasReadOpensNothingAndTheOpenShowsTheSameValues)
{
    workspace->initSurveyView({});
    const QString path = writeMeasuredSurvey(file(QStringLiteral("large.brisku")), QStringLiteral("Large"), 600);
    ORBriskenProjectListView* list = life->projectListView();
    list->startItems()->addProjectFile(path);
    // Taken before anything is opened, to prove later that the cancelled open left the file
    // untouched.
    const QByteArray before = digestOf(path);
    ASSERT_FALSE(before.isEmpty());
    life->setShowSurveyProjects(true);
    life->updateStartScreenItems();
    // Finds the card by its title on every call, so no index is kept from one opening to the next.
    // The failed ASSERT inside would leave only this lambda, not the test.
    auto doubleClickCard = [&] {
        ORCollectionView* cards = list->collectionViewStartScreen();
        QModelIndex card;
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] {
            for (int row = 0; row < list->cardModel()->rowCount(); ++row)
                if (list->cardModel()->index(row, 0).data().toString() == QLatin1String("Large"))
                    card = list->cardModel()->index(row, 0);
            return card.isValid();
        }));
        // visualRect is in viewport coordinates, which is why the clicks go to the viewport and
        // not to the view.
        const QPoint at = cards->visualRect(card).center();
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(cards->viewport(), Qt::LeftButton, {}, at);
    };

    bool read = false;
    bool sheetShownWhenRead = false;
    // Runs while the list is announcing that the file was read. The state of the sheet is noted
    // before Cancel is pressed, since the press may already change it.
    const auto cancelling = QObject::connect(list, &ORBriskenProjectListView::projectReadForOpening, list, [&] {
        read = true;
        sheetShownWhenRead = list->progressSheet()->isVisible() && projects_test::progressSheetCancel(*list)->isEnabled();
        QTest::mouseClick(projects_test::progressSheetCancel(*list), Qt::LeftButton);
    });
    doubleClickCard();
    // Waiting for the list to be idle isn't enough, as that may also hold before the reading
    // begins; `read` shows that the cancelled moment was reached.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return read && !list->isBusy(); }));
    // Without this the second opening would be cancelled as well.
    QObject::disconnect(cancelling);
    EXPECT_TRUE(sheetShownWhenRead);
    EXPECT_FALSE(life->currentProject());
    EXPECT_EQ(workspace->projectData(), nullptr);
    EXPECT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeStart));
    EXPECT_FALSE(list->progressSheet()->isVisible());
    // A cancel is no failure, so it must not raise an alert. The file and its entry in the start
    // list have to survive it too.
    EXPECT_TRUE(alerts->shownAlerts().empty());
    EXPECT_EQ(digestOf(path), before);
    EXPECT_TRUE(list->startItems()->itemForPath(path));

    doubleClickCard();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return life->currentProject() != nullptr && !list->isBusy(); }));
    EXPECT_FALSE(list->progressSheet()->isVisible());
    EXPECT_EQ(workspace->projectData(), life->currentProject());
    const auto shown = workspace->activeSnapshot();
    ASSERT_TRUE(shown);

    // The reference for the comparisons: the same file loaded directly, without the list, the
    // sheet or the life cycle.
    auto fresh = BriskenSurveyProjectData::create();
    ASSERT_TRUE(fresh->loadProjectFromFileOnPath(path));
    const auto computed = fresh->zoneWithName(QStringLiteral("Hall"))->activeSnapshot();
    ASSERT_TRUE(computed);
    EXPECT_EQ(shown->canCalculate(), computed->canCalculate());
    // The equality above would also hold if neither snapshot could calculate, so a true result is
    // asked for separately.
    EXPECT_TRUE(shown->canCalculate());
    EXPECT_EQ(signalsOf(shown->allNetsList()), signalsOf(computed->allNetsList()));
    for (const bool filled : {true, false})
        EXPECT_EQ(shown->surveyedAreaForPathWithNum(0, filled), computed->surveyedAreaForPathWithNum(0, filled)) << filled;
    // Metres inside the measured area.
    for (const QPointF at : {QPointF(5.5, 4.2), QPointF(17.1, 12.8), QPointF(25.4, 19.0)}) {
        // The point is converted once, and the same view point is put to both snapshots.
        const QPointF view = shown->parentZone()->viewPointFromDataPoint(at);
        EXPECT_EQ(signalsAt(*shown, view), signalsAt(*computed, view)) << at.x() << "," << at.y();
        EXPECT_FALSE(signalsAt(*shown, view).isEmpty()) << at.x() << "," << at.y();
    }
    // The markers of the networks shown stand where the snapshot's own estimate puts them.
    const QStringList chosen = shown->selectedNetworksBSSIDs().value_or(QStringList());
    ASSERT_FALSE(chosen.isEmpty());
    for (const QString& bssid : chosen) {
        // The limit of -200 lies far below the weakest signal written, -95, so it leaves no
        // measured point out.
        const auto mine = shown->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(bssid, -200, 0);
        const auto expected = computed->briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(bssid, -200, 0);
        ASSERT_TRUE(mine && expected) << qPrintable(bssid);
        EXPECT_EQ(mine->point(), expected->point()) << qPrintable(bssid);
    }
}
