#include "ProjectsTestSupport.h"

#include "BriskenAlert.h"
#include "projects/BriskenProjectLifeCycle.h"
#include "projects/OREmptyProjectMainView.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"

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

} // namespace
