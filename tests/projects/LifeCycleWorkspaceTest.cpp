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
#include "controls/ORSidebarWidgets.h"
#include "controls/ORTableViewWihContextMenu.h"
#include "projects/ORSelectZonesWindow.h"
#include "workspace/BriskenProjectOutlineModel.h"
#include "workspace/BriskenWorkspaceHeatmapSettings.h"
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"

#include <QApplication>
#include <QCheckBox>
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

class LifeCycleWorkspaceTest : public ProjectsFixture {
protected:
    void SetUp() override
    {
        ProjectsFixture::SetUp();
        alerts = std::make_shared<BriskenScriptedAlertPresenter>(std::vector<int> {}, 2);
        BriskenAlertPresenter::setShared(alerts);
        workspace = BriskenSurveyMainVisualizationView::surveyMainVisualizationView();
        life = std::make_unique<BriskenProjectLifeCycle>();
        life->setWorkspace(workspace.get());
        life->surveyMainView()->resize(1100, 700);
        life->surveyMainView()->show();
        life->initSurvey();
    }
    void TearDown() override
    {
        life.reset();
        workspace.reset();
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
    project->setProjectPath(path);

    bool shown = false;
    life->openProject(project, [&](bool ok) { shown = ok; });
    ASSERT_TRUE(shown);
    EXPECT_EQ(workspace->projectData(), project);
    EXPECT_TRUE(workspace->isVisible());
    EXPECT_FALSE(life->emptyProjectView()->isVisible());
    EXPECT_TRUE(life->surveyMode() == BriskenProjectLifeCycle::ModeWorkspace
                || life->surveyMode() == BriskenProjectLifeCycle::ModeHeatMaps);
    EXPECT_FALSE(life->isSurveyHasChanges());

    // A change made in the workspace (a measurement) is the life cycle's change too.
    workspace->setIsSurveyHasChanges(true);
    EXPECT_TRUE(life->isSurveyHasChanges());
    workspace->setIsSurveyHasChanges(false);
    EXPECT_FALSE(life->isSurveyHasChanges());
    life->setIsSurveyHasChanges(true);
    EXPECT_TRUE(workspace->isSurveyHasChanges());

    alerts->pushAnswer(1); // Don't save
    bool closed = false;
    life->closeSurveyWithCompletionHandler([&](bool ok) { closed = ok; });
    EXPECT_TRUE(closed);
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
    EXPECT_FALSE(workspace->mainHeaderView->isVisible());

    auto answer = [this](bool create) {
        auto answered = std::make_shared<bool>(false);
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [this, create, answered, poll] {
            auto* sheet = qobject_cast<ORNameDescriptionWindow*>(QApplication::activeModalWidget());
            if (!sheet || !sheet->isVisible()) {
                QTimer::singleShot(5, workspace.get(), *poll);
                return;
            }
            if (create) {
                sheet->textFieldName()->selectAll();
                QTest::keyClicks(sheet->textFieldName(), QStringLiteral("North Wing"));
                QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
            } else {
                QTest::mouseClick(sheet->buttonCancel(), Qt::LeftButton);
            }
            *answered = true;
            *poll = nullptr;
        };
        QTimer::singleShot(0, workspace.get(), *poll);
        return answered;
    };
    const qsizetype before = project->buildings().size();
    life->setIsSurveyHasChanges(false);
    auto cancelled = answer(false);
    QTest::mouseClick(empty->addBuildingView()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(*cancelled);
    EXPECT_EQ(project->buildings().size(), before);
    EXPECT_FALSE(life->isSurveyHasChanges());

    auto created = answer(true);
    QTest::mouseClick(empty->addBuildingView()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(*created);
    const auto wing = project->buildingWithName(QStringLiteral("North Wing"));
    ASSERT_TRUE(wing);
    EXPECT_EQ(wing->parentProject(), project);
    EXPECT_TRUE(life->isSurveyHasChanges());
    // Still no zone: the main view stays the empty one, while the sidebar lists the building.
    EXPECT_TRUE(empty->isVisible());
    auto* sidebars = BriskenWorkspaceSidebarController::of(*workspace);
    ASSERT_TRUE(sidebars);
    EXPECT_TRUE(sidebars->sidebar()->projectSidebar()->model().indexForBuilding(wing).isValid());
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

    life->runZoneSheet = [plan](ORBriskenAreaCreationWindow* sheet) {
        sheet->textFieldName()->setText(QStringLiteral("Office"));
        sheet->chooseFile = [plan] { return plan; };
        sheet->show();
        QTest::mouseClick(sheet->buttonCreate(), Qt::LeftButton);
        return sheet->result() == 1;
    };
    bool ready = false;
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
    value->setText(QString::number(length, 'f', 4));
    QTest::keyClick(value, Qt::Key_Return);
    QTest::mouseClick(life->wizard()->buttonCalibrationContinue(), Qt::LeftButton);
    ASSERT_EQ(life->wizard()->step(), BriskenNewZoneWizard::StepPoints);
    life->wizard()->sliderScanPointSetup()->setValue(1);
    QTest::mouseClick(life->wizard()->buttonStartScan(), Qt::LeftButton);
    ASSERT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeWorkspace));
    EXPECT_EQ(workspace->activeZone()->name(), QStringLiteral("Office"));
    EXPECT_NEAR(workspace->activeZone()->size().width(), 30.0, 0.05);

    life->saveCurrentProject();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !life->isSaving() && !life->isSurveyHasChanges(); }));
    const QString path = project->projectPath();
    bool closed = false;
    life->closeSurveyWithCompletionHandler([&](bool ok) { closed = ok; });
    ASSERT_TRUE(closed);

    life->openProjectAtPath(path);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return life->currentProject() != nullptr; }));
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
    project->addZone(planning_test::makePlanningZone(QStringLiteral("Annex")));
    auto tower = BriskenSurveyBuilding::create();
    tower->setName(QStringLiteral("Tower"));
    tower->setParentProject(project);
    auto buildings = project->buildings();
    buildings.append(tower);
    project->setBuildings(buildings);
    tower->addZone(planning_test::makePlanningZone(QStringLiteral("Ground")));
    life->openProject(project);

    BriskenProjectSidebar* sidebar = BriskenWorkspaceSidebarController::of(*workspace)->sidebar()->projectSidebar();
    sidebar->outline()->expandAll();
    ORAddLevelSidebarCellView* cell = nullptr;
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
    std::function<void()> answer = [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QTimer::singleShot(1, workspace.get(), answer);
            for (QAction* action : menu->actions())
                if (action->text() == QLatin1String("Add existing zones to building")) {
                    // Chosen as a click would: the menu closes, then its item acts.
                    menu->hide();
                    action->trigger();
                }
            return;
        }
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<ORSelectZonesWindow*>(window); sheet && sheet->isVisible()) {
                for (const auto& zone : sheet->zones())
                    offered << zone->name();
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
    workspace->heatmapSettings().setPanelVisible(true);
    ASSERT_TRUE(workspace->heatmapSettings().isPanelVisible());
    bool closed = false;
    life->closeSurveyWithCompletionHandler([&](bool ok) { closed = ok; });
    ASSERT_TRUE(closed);
    EXPECT_EQ(life->surveyMode(), quint64(BriskenProjectLifeCycle::ModeStart));
    EXPECT_FALSE(workspace->heatmapSettings().isPanelVisible());
}

} // namespace
