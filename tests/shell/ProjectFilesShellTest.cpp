#include "SurveyShellFixture.h"
#include "FilePanelAnswer.h"
#include "PopupChoice.h"
#include "../model/PlanningTestSupport.h"

#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyProjectData.h"
#include "controls/ORNameSheets.h"
#include "controls/ORProgressSheet.h"
#include "projects/BriskenNewZoneWizard.h"
#include "projects/ORBriskenAreaCreationWindow.h"
#include "projects/OREmptyProjectMainView.h"
#include "shell/BriskenMainWindow.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace shell_test;
using brisken_test::FilePanelAnswer;
using brisken_test::turnEventsUntil;

namespace {

// Looks at the main window the moment the start screen's progress sheet shows. Made before the
// program, it hears the sheet after the window has counted it.
class ProgressSheetProbe : public QObject {
public:
    ProgressSheetProbe() { qApp->installEventFilter(this); }
    ~ProgressSheetProbe() override { qApp->removeEventFilter(this); }

    std::function<void()> look;
    int seen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<ORProgressSheet*>(watched)
            && watched->objectName() == QLatin1String("windowProjectProgressSheet")) {
            ++seen;
            if (look)
                look();
        }
        return false;
    }
};

// Project files on the roads a person takes: Save As and Close, what a name may hold, and the
// start screen's sheet that keeps the window busy while a project loads.
class ProjectFilesShell : public SurveyShellFixture {};

} // namespace

// A new plan saved with Save As is saved: the chosen file is its own, Close asks nothing, its
// card names that file, and opened from the card it saves there again.
TEST_F(ProjectFilesShell, SaveAsMakesTheChosenFileTheProjectsOwn)
{
    programCatalogues = true;
    start();
    ASSERT_TRUE(newPlanWithZone(QStringLiteral("Harbour plan")));
    ASSERT_TRUE(turnEventsUntil([&] { return window()->menuItemFileSaveAs->isEnabled() && window()->isWindowModified(); }));
    const QString chosen = QDir(brisken_test::makeTempFolder(QStringLiteral("documents"))).filePath(QStringLiteral("Harbour plan.briskp"));
    const QString ownFolder = BriskenPredictiveProjectData::surveyProjectsFolder();
    const QStringList ownFiles = QDir(ownFolder).entryList(QDir::Files);
    {
        FilePanelAnswer panel(chosen);
        QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(turnEventsUntil([&] { return panel.shown && !life()->isSaving() && QFileInfo::exists(chosen); }));
        EXPECT_EQ(panel.proposedName, QStringLiteral("Harbour plan.briskp"));
    }
    ASSERT_TRUE(turnEventsUntil([&] { return !window()->isWindowModified(); }));
    EXPECT_EQ(life()->currentProject()->projectPath(), chosen);

    const size_t alertsBefore = alerts->shownAlerts().size();
    QTest::keyClick(window(), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() == BriskenProjectLifeCycle::ModeStart; }));
    EXPECT_EQ(alerts->shownAlerts().size(), alertsBefore) << "Close asked about unsaved data";
    ASSERT_TRUE(openFromCard(chosen));
    ASSERT_TRUE(turnEventsUntil([&] { return life()->currentProject() && life()->surveyMode() >= 4; }));
    EXPECT_EQ(life()->currentProject()->projectPath(), chosen);
    bool saved = false;
    QObject::connect(life(), &BriskenProjectLifeCycle::saveFinished, window(), [&](bool ok) { saved = ok; });
    // On a busy machine the open's sheet or an autosave may still be under way; Save does nothing then.
    ASSERT_TRUE(turnEventsUntil([&] { return window()->openSheetCount() == 0 && window()->menuItemFileSave->isEnabled() && !life()->isSaving(); }));
    QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(turnEventsUntil([&] { return saved; }));
    EXPECT_EQ(QDir(ownFolder).entryList(QDir::Files), ownFiles) << "a save went to the program's own folder";
}

// A name is typed without the characters a path reads as folders or devices; a name that holds
// them anyway (from an older file) is offered as one file name in Documents, not a subfolder.
TEST_F(ProjectFilesShell, NamesStayFileNames)
{
    start();
    ASSERT_TRUE(activate());
    QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(turnEventsUntil([&] { return h.app->currentMode() == 1u; }));
    QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(turnEventsUntil([&] { return life()->nameSheet() && life()->nameSheet()->isVisible(); }));
    ORNameDescriptionWindow* sheet = life()->nameSheet();
    sheet->textFieldName()->selectAll();
    QTest::keyClicks(sheet->textFieldName(), QStringLiteral("North/South: A*B?"));
    EXPECT_EQ(sheet->textFieldName()->text(), QStringLiteral("NorthSouth AB"));
    QTest::mouseClick(sheet->buttonCancel(), Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return !sheet->isVisible(); }));

    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("Yard/East:2"));
    project->addZone(mappedZone(QStringLiteral("Gate"), {QStringLiteral("Walk")}));
    const QString file = QDir(brisken_test::makeTempFolder(QStringLiteral("older"))).filePath(QStringLiteral("yard.brisku"));
    ASSERT_TRUE(project->saveProjectToPath(file));
    ASSERT_TRUE(openWithKeys(file, [this](BriskenSurveyMainVisualizationView*) { return life()->surveyMode() >= 4; }));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(documents));
    FilePanelAnswer panel {QString()};
    ASSERT_TRUE(turnEventsUntil([&] { return window()->menuItemFileSaveAs->isEnabled(); }));
    QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(turnEventsUntil([&] { return panel.shown && !panel.proposedFolder.isEmpty(); }));
    EXPECT_EQ(panel.proposedName, QStringLiteral("Yard-East-2.brisku"));
    EXPECT_EQ(QDir(panel.proposedFolder).canonicalPath(), QDir(documents).canonicalPath());
}

// While the start screen loads a project its sheet is one of the window's: the mode menu is
// off and a file the system asks to open is refused; once the sheet is gone, both work again.
TEST_F(ProjectFilesShell, TheStartScreensProgressSheetKeepsTheWindowBusy)
{
    ProgressSheetProbe probe;
    int sheets = -1;
    bool modesEnabled = true;
    bool openAccepted = true;
    probe.look = [&] {
        if (probe.seen > 1)
            return;
        sheets = window()->openSheetCount();
        modesEnabled = window()->menuItemMainViewInspector->isEnabled();
        openAccepted = h.app->loadProjectFromPath(chosenFile);
    };
    start();
    ASSERT_TRUE(activate());
    QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(turnEventsUntil([&] { return h.app->currentMode() == 1u && window()->menuItemMainViewInspector->isEnabled(); }));
    chosenFile = writeSurvey();
    QTest::keyClick(window(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(turnEventsUntil([&] { return probe.seen > 0; }));
    EXPECT_GE(sheets, 1);
    EXPECT_FALSE(modesEnabled);
    EXPECT_FALSE(openAccepted);
    ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() >= 4 && window()->openSheetCount() == 0; }));
    QTest::mouseClick(window()->buttonToolbarEndSurvey, Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() == 0; }));
    EXPECT_TRUE(window()->menuItemMainViewInspector->isEnabled());
    EXPECT_TRUE(h.app->loadProjectFromPath(QStringLiteral("/nowhere/none.txt")));
}

// Escape in the project's name in the toolbar puts the name back and leaves the name.
TEST_F(ProjectFilesShell, EscapeInTheToolbarTitleKeepsTheName)
{
    start();
    ASSERT_TRUE(activate());
    QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(openWithKeys(writeSurvey(), [this](BriskenSurveyMainVisualizationView*) { return life()->surveyMode() >= 4; }));
    QLabel* title = window()->labelToolbarTitle;
    ASSERT_TRUE(turnEventsUntil([&] { return title->isVisible(); }));
    title->setText(QStringLiteral("Depot, half typed"));
    QTest::mouseClick(title, Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return title->hasFocus(); }));
    QTest::keyClick(title, Qt::Key_Escape);
    EXPECT_EQ(title->text(), QStringLiteral("Depot"));
    EXPECT_EQ(life()->currentProject()->projectName(), QStringLiteral("Depot"));
    EXPECT_FALSE(title->hasFocus());
    EXPECT_EQ(life()->surveyMode(), 4u);
}

// Cancel in the new-zone wizard goes back to the project as its map shows it, its heat map or
// its editing, and the map's mode is applied again so that the workspace shows what goes with it.
TEST_F(ProjectFilesShell, CancellingANewZoneReturnsToTheViewModeShown)
{
    programCatalogues = true;
    auto project = planning_test::makeProject();
    project->setProjectName(QStringLiteral("Hall plan"));
    BriskenPredictiveSnapshotPtr plan;
    project->addZone(plannedZone(QStringLiteral("Hall"), &plan));
    auto radio = planning_test::makeRouter(2, QStringLiteral("Hall AP"));
    radio->setPosition(QPointF(10, 10));
    plan->addRouter(radio);
    plan->setSelectedNetworksBSSIDs(QStringList {plan->bssidForRouter(radio)});
    const QString path = QDir(brisken_test::makeTempFolder(QStringLiteral("heat"))).filePath(QStringLiteral("Hall.briskp"));
    ASSERT_TRUE(project->saveProjectToPath(path)) << project->lastErrStr().toStdString();
    start();
    ASSERT_TRUE(activate());
    BriskenSurveyMainVisualizationView* workspace = openPlan(path, false);
    ASSERT_TRUE(workspace);
    BriskenWorkspaceCanvas* canvas = workspace->visualizationView;

    const struct {
        const char* shown;
        quint64 surveyMode;
        quint64 canvasMode;
    } cases[] = {
        {"heat map", BriskenProjectLifeCycle::ModeHeatMaps, ORBriskenVisualizationView::ModeHeatmap},
        {"editing", BriskenProjectLifeCycle::ModeWorkspace, ORBriskenVisualizationView::ModeEdit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        if (c.canvasMode == ORBriskenVisualizationView::ModeEdit) {
            ASSERT_TRUE(turnEventsUntil([&] { return window()->buttonToolbarEditSnapshot->isVisible(); }));
            QTest::mouseClick(window()->buttonToolbarEditSnapshot, Qt::LeftButton);
        }
        ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() == c.surveyMode && canvas->visualizationViewMode() == c.canvasMode; }));

        ASSERT_TRUE(brisken_test::chooseFromPopup(workspace->popupHeaderZoneNames, QStringLiteral("Add New Zone")));
        ASSERT_NE(fillZoneSheet(QStringLiteral("Annex"), QString()), nullptr);
        ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() == BriskenProjectLifeCycle::ModeNewZone; }));
        ASSERT_TRUE(turnEventsUntil([&] { return window()->buttonToolbarCancel->isVisible(); }));
        QSignalSpy applied(canvas, &BriskenWorkspaceCanvas::canvasModeChanged);
        alerts->pushAnswer(0); // Close
        QTest::mouseClick(window()->buttonToolbarCancel, Qt::LeftButton);
        ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() == c.surveyMode && workspace->isVisible(); }));
        EXPECT_EQ(canvas->visualizationViewMode(), c.canvasMode);
        ASSERT_FALSE(applied.isEmpty());
        EXPECT_EQ(applied.last().at(0).toULongLong(), c.canvasMode);
        EXPECT_EQ(life()->currentProject()->allZones().size(), 1);
    }
}
