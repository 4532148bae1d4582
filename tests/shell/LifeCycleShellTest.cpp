#include "ShellFakes.h"
#include "TestSupport.h"

#include "BriskenAlert.h"
#include "BriskenMapImage.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "projects/BriskenNewZoneWizard.h"
#include "projects/BriskenProjectLifeCycle.h"
#include "projects/ORBriskenAreaCreationWindow.h"
#include "projects/OREmptyProjectMainView.h"
#include "controls/ORNameSheets.h"
#include "shell/BriskenMainWindow.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using brisken_test::turnEventsUntil;

namespace {

// The program's own survey side: the project life cycle with the workspace, in a shown window.
class LifeCycleShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshDefaults();
        BriskenDefaults::standard().setValue(QStringLiteral("eulaAcceptedDate"), QDateTime::currentDateTimeUtc());
        BriskenDefaults::standard().remove(QStringLiteral("BriskenLastState"));
        alerts = std::make_shared<BriskenScriptedAlertPresenter>();
        BriskenAlertPresenter::setShared(alerts);
    }
    void TearDown() override
    {
        h.app.reset();
        BriskenAlertPresenter::setShared(nullptr);
    }

    void start()
    {
        AppDelegateServices s = h.services();
        s.makeProjects = AppDelegateServices::programDefaults().makeProjects;
        s.makeWorkspace = AppDelegateServices::programDefaults().makeWorkspace;
        s.chooseProjectFile = [this] { return chosenFile; };
        h.app = std::make_unique<AppDelegate>(std::move(s));
        ASSERT_TRUE(h.app->awakeFromNib());
        window()->resize(1180, 760);
        window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window(), brisken_test::eventCeilingMs()));
    }
    BriskenMainWindow* window() const { return h.app->window(); }
    BriskenProjectLifeCycle* life() const { return dynamic_cast<BriskenProjectLifeCycle*>(h.app->projects()); }

    QString writeSurvey()
    {
        auto project = BriskenSurveyProjectData::create();
        project->setProjectName(QStringLiteral("Depot"));
        auto zone = BriskenSurveyZone::create();
        zone->setName(QStringLiteral("Loading bay"));
        QImage map(600, 400, QImage::Format_RGB32);
        map.fill(Qt::white);
        zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
        zone->setScale(0.2);
        project->addZone(zone);
        const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("open"))).filePath(QStringLiteral("Depot.brisku"));
        EXPECT_TRUE(project->saveProjectToPath(path));
        return path;
    }

    Harness h;
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
    QString chosenFile;
};

} // namespace

TEST_F(LifeCycleShell, ImportedProjectsOpenInTheWorkspaceAndEndSurveyCloses)
{
    start();
    ASSERT_NE(life(), nullptr);
    chosenFile = writeSurvey();
    QTest::keyClick(window(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() >= 4; }));
    EXPECT_EQ(h.app->currentMode(), 1u);
    BriskenSurveyMainVisualizationView* workspace = life()->workspace();
    ASSERT_TRUE(turnEventsUntil([&] { return workspace->isVisible(); }));
    EXPECT_EQ(workspace->activeZone()->name(), QStringLiteral("Loading bay"));
    EXPECT_EQ(window()->labelToolbarTitle->text(), QStringLiteral("Depot"));
    ASSERT_TRUE(turnEventsUntil([&] { return window()->buttonToolbarEndSurvey->isVisible(); }));

    QTest::mouseClick(window()->buttonToolbarEndSurvey, Qt::LeftButton);
    EXPECT_EQ(life()->surveyMode(), 0u);
    EXPECT_EQ(workspace->projectData(), nullptr);
    EXPECT_TRUE(window()->labelToolbarTitle->text().isEmpty());
    EXPECT_TRUE(alerts->shownAlerts().empty());
}

TEST_F(LifeCycleShell, TheWizardsToolbarHoldsCancelAndTitle)
{
    start();
    h.app->setCurrentMode(1);
    life()->startNewProject();
    ORNameDescriptionWindow* sheet = life()->nameSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(turnEventsUntil([&] { return sheet->isVisible(); }));
    sheet->textFieldName()->setText(QStringLiteral("Archive"));
    QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
    ASSERT_TRUE(life()->currentProject());
    EXPECT_EQ(window()->labelToolbarTitle->text(), QStringLiteral("Archive"));

    life()->runZoneSheet = [](ORBriskenAreaCreationWindow* zoneSheet) {
        zoneSheet->selectMapType(ORBriskenAreaCreationWindow::MapBlankCanvas);
        return true;
    };
    ASSERT_TRUE(turnEventsUntil([&] { return life()->emptyProjectView()->isVisible(); }));
    QTest::mouseClick(life()->emptyProjectView()->addZoneView()->actionButton(), Qt::LeftButton);
    ASSERT_EQ(life()->surveyMode(), 2u);
    ASSERT_TRUE(turnEventsUntil([&] { return window()->buttonToolbarCancel->isVisible(); }));
    EXPECT_TRUE(window()->labelToolbarTitle->isVisible());
    EXPECT_FALSE(window()->buttonToolbarEndSurvey->isVisible());

    // Cancel asks before the new zone goes, and the project shows again.
    alerts->pushAnswer(0); // Close
    QTest::mouseClick(window()->buttonToolbarCancel, Qt::LeftButton);
    EXPECT_EQ(life()->surveyMode(), 4u);
    EXPECT_TRUE(life()->currentProject()->allZones().isEmpty());
    EXPECT_EQ(alerts->shownAlerts().size(), 1u);
}
