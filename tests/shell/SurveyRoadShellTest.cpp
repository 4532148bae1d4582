// The survey road from nothing, through the program's own main window: survey mode, File > New,
// the new project sheet, the zone sheet with the office plan, calibration by a typed length, the
// data-point step, the workspace measuring clicks from the walk recording, the heat map on screen,
// File > Save, and a full report from the toolbar's Export button, read back with poppler's tools.
#include "ShellFakes.h"
#include "SignalPopoverChecks.h"
#include "TestSupport.h"
#include "../report/ReportTestSupport.h"
#include "../workspace/WorkspaceTestSupport.h"

#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "export/ORAdvancedExportSetupWindow.h"
#include "export/ORExportSheetWindow.h"
#include "export/ORExportVisualizationChoice.h"
#include "export/ORSurveyExportActions.h"
#include "mapcanvas/ORBriskenMapView.h"
#include "projects/BriskenNewZoneWizard.h"
#include "projects/BriskenProjectLifeCycle.h"
#include "projects/ORBriskenAreaCreationWindow.h"
#include "projects/OREmptyProjectMainView.h"
#include "projects/ORBriskenProjectListView.h"
#include "controls/ORTableViewWihContextMenu.h"
#include "controls/ORNameSheets.h"
#include "shell/BriskenMainWindow.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"
#include "controls/ORSegmentedControl.h"
#include "controls/ORButton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

using brisken_test::turnEventsUntil;
using namespace shell_test;

namespace {

class SurveyRoadShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshDefaults();
        BriskenDefaults& defaults = BriskenDefaults::standard();
        defaults.setValue(QStringLiteral("eulaAcceptedDate"), QDateTime::currentDateTimeUtc());
        defaults.remove(QStringLiteral("BriskenLastState"));
        // One scan a point, paced by the walk's clock; no sounds on the test machine.
        defaults.setValue(QStringLiteral("scanSamplesCount"), 1);
        defaults.setValue(QStringLiteral("playSoundOnScan"), false);
        alerts = std::make_shared<BriskenScriptedAlertPresenter>();
        BriskenAlertPresenter::setShared(alerts);
        QFile walk(brisken_test::sourceTreeFile(QStringLiteral("resources/wifi/office-walk.json")));
        ASSERT_TRUE(walk.open(QIODevice::ReadOnly)) << "cannot read the walk recording resources/wifi/office-walk.json";
        replay = std::make_unique<workspace_test::ReplayInstall>(QJsonDocument::fromJson(walk.readAll()).object());
    }
    void TearDown() override
    {
        h.app.reset();
        replay.reset();
        BriskenAlertPresenter::setShared(nullptr);
    }

    void start()
    {
        AppDelegateServices s = h.services();
        s.makeProjects = AppDelegateServices::programDefaults().makeProjects;
        s.makeWorkspace = AppDelegateServices::programDefaults().makeWorkspace;
        h.app = std::make_unique<AppDelegate>(std::move(s));
        ASSERT_TRUE(h.app->awakeFromNib());
        window()->resize(1280, 820);
        window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window(), brisken_test::eventCeilingMs()));
        // The menu's shortcuts reach the active window.
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window(), brisken_test::eventCeilingMs()));
    }
    BriskenMainWindow* window() const { return h.app->window(); }
    BriskenProjectLifeCycle* life() const { return dynamic_cast<BriskenProjectLifeCycle*>(h.app->projects()); }

    // The road from nothing to a measured zone: survey mode, File > New, the new project sheet,
    // the zone sheet with the office plan, calibration by a typed length, the data-point step, and
    // eight measuring clicks in the workspace, each waiting for its point.
    void measureANewSurvey()
    {
        const QString plan = brisken_test::buildTreeFile(QStringLiteral("demo/office-plan.png"));
        ASSERT_FALSE(plan.isEmpty()) << "the build made no demonstration files (target brisken_demo)";
        ASSERT_NE(life(), nullptr);

        // Survey mode, then File > New from the keyboard: the new project sheet.
        QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier);
        ASSERT_TRUE(turnEventsUntil([&] { return h.app->currentMode() == 1u; }));
        QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(turnEventsUntil([&] { return life()->nameSheet() && life()->nameSheet()->isVisible(); }));
        ORNameDescriptionWindow* nameSheet = life()->nameSheet();
        nameSheet->textFieldName()->selectAll();
        QTest::keyClicks(nameSheet->textFieldName(), QStringLiteral("Harbour road"));
        QTest::mouseClick(nameSheet->buttonApply(), Qt::LeftButton);
        ASSERT_TRUE(turnEventsUntil([&] { return life()->currentProject() != nullptr; }));
        const auto project = life()->currentProject();
        EXPECT_EQ(project->projectName(), QStringLiteral("Harbour road"));

        // The empty project's Add Zone card: the zone sheet, with the plan from a file.
        ASSERT_TRUE(turnEventsUntil([&] { return life()->emptyProjectView()->isVisible(); }));
        QTest::mouseClick(life()->emptyProjectView()->addZoneView()->actionButton(), Qt::LeftButton);
        ORBriskenAreaCreationWindow* zoneSheet = nullptr;
        ASSERT_TRUE(turnEventsUntil([&] {
            zoneSheet = window()->findChild<ORBriskenAreaCreationWindow*>();
            return zoneSheet && zoneSheet->isVisible();
        }));
        zoneSheet->textFieldName()->selectAll();
        QTest::keyClicks(zoneSheet->textFieldName(), QStringLiteral("Office"));
        zoneSheet->chooseFile = [plan] { return plan; };
        QTest::mouseClick(zoneSheet->buttonLoadFromFile(), Qt::LeftButton);
        QTest::mouseClick(zoneSheet->buttonCreate(), Qt::LeftButton);

        // Calibration: the line's true length typed in metres (the plan has 40 pixels a metre).
        BriskenNewZoneWizard* wizard = life()->wizard();
        ASSERT_TRUE(turnEventsUntil([&] { return wizard->step() == BriskenNewZoneWizard::StepCalibration && wizard->isVisible(); }));
        ASSERT_TRUE(turnEventsUntil([&] { return wizard->buttonCalibrationContinue()->isEnabled(); }));
        const auto line = wizard->mapView()->calibration().linePoints();
        ASSERT_EQ(line.size(), 2);
        const double metres = QLineF(line[0], line[1]).length() / 40.0;
        QLineEdit* value = wizard->textFieldCalibrationValue();
        value->selectAll();
        QTest::keyClicks(value, QString::number(metres, 'f', 3));
        QTest::keyClick(value, Qt::Key_Return);
        ASSERT_NEAR(wizard->zone()->scale(), 0.4, 0.001);
        QTest::mouseClick(wizard->buttonCalibrationContinue(), Qt::LeftButton);
        ASSERT_EQ(wizard->step(), BriskenNewZoneWizard::StepPoints);
        QTest::mouseClick(wizard->buttonStartScan(), Qt::LeftButton);

        // The workspace on the new zone's first snapshot.
        ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() == BriskenProjectLifeCycle::ModeWorkspace; }));
        BriskenSurveyMainVisualizationView* workspace = life()->workspace();
        ASSERT_TRUE(turnEventsUntil([&] { return workspace->isVisible(); }));
        ASSERT_TRUE(workspace->activeZone());
        EXPECT_EQ(workspace->activeZone()->name(), QStringLiteral("Office"));
        const auto snapshot = workspace->activeSnapshot();
        ASSERT_TRUE(snapshot);

        // Eight clicks along the corridor and back through the rooms, each waiting for its point.
        auto* canvas = workspace->visualizationView;
        for (const QPointF at : {QPointF(200, 340), QPointF(400, 340), QPointF(600, 340), QPointF(800, 340),
                                 QPointF(1000, 340), QPointF(1000, 560), QPointF(600, 600), QPointF(200, 560)}) {
            const quint64 before = snapshot->pointsCount();
            QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {},
                              (canvas->viewPointFromPlanPoint(at) - canvas->scrollOffset()).toPoint());
            ASSERT_TRUE(turnEventsUntil([&] { return !workspace->isScanning() && snapshot->pointsCount() == before + 1; }))
                << "no point at " << at.x() << "," << at.y();
        }
    }

    Harness h;
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts;
    std::unique_ptr<workspace_test::ReplayInstall> replay;
};

} // namespace

TEST_F(SurveyRoadShell, ANewProjectMeasuredByClicksBecomesAReportOnDisk)
{
    start();
    ASSERT_NO_FATAL_FAILURE(measureANewSurvey());
    const auto project = life()->currentProject();
    BriskenSurveyMainVisualizationView* workspace = life()->workspace();
    const auto snapshot = workspace->activeSnapshot();
    auto* canvas = workspace->visualizationView;
    // Nobody ticked anything: the networks heard are the office's own, which the recording's
    // machine remembers, so every one of them is chosen for the heat map and the report.
    QStringList chosen = snapshot->selectedNetworksBSSIDs().value_or(QStringList());
    QStringList heard;
    for (const auto& network : snapshot->allNetsList())
        heard << network->bssid();
    chosen.sort();
    heard.sort();
    EXPECT_GE(heard.size(), 10);
    EXPECT_EQ(chosen, heard);

    // Build heat map from the toolbar: the canvas shows a coloured map.
    bool prepared = false;
    QObject::connect(canvas, &ORBriskenVisualizationView::heatmapPrepared, [&] { prepared = true; });
    ASSERT_TRUE(turnEventsUntil([&] { return window()->buttonToolbarBuildHeatmap->isVisible() && window()->buttonToolbarBuildHeatmap->isEnabled(); }));
    QTest::mouseClick(window()->buttonToolbarBuildHeatmap, Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return prepared; }));
    EXPECT_EQ(canvas->visualizationViewMode(), ORBriskenVisualizationView::ModeHeatmap);
    ASSERT_TRUE(canvas->heatmapMaker());
    const auto* heat = canvas->layers().find(QStringLiteral("heatmap"));
    ASSERT_NE(heat, nullptr);
    ASSERT_FALSE(heat->sublayers.empty());
    EXPECT_FALSE(heat->sublayers[0].image.isNull());
    EXPECT_FALSE(heat->hidden);
    // On screen: the canvas's own picture holds many colours, not a blank plan.
    const QImage shown = canvas->viewport()->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shown.height(); y += 7)
        for (int x = 0; x < shown.width(); x += 7)
            colours.insert(shown.pixel(x, y) & 0xF0F0F0);
    EXPECT_GT(colours.size(), 20);

    // File > Save: the project lands in the projects folder and reads back with its points.
    std::optional<bool> saved;
    QObject::connect(life(), &BriskenProjectLifeCycle::saveFinished, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(window()->menuItemFileSave->isEnabled());
    // No toolbar button may have strayed into a window of its own: the main window keeps the keys.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_TRUE(!top->isVisible() || top == window()) << top->objectName().toStdString();
    // Offscreen, no window manager hands the focus back when a sheet closes: do it as one would.
    window()->activateWindow();
    ASSERT_TRUE(turnEventsUntil([&] { return QApplication::activeWindow() == window(); }));
    QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(turnEventsUntil([&] { return saved.has_value(); }));
    ASSERT_TRUE(*saved);
    const QString savedPath = project->projectPath();
    ASSERT_TRUE(QFileInfo(savedPath).isFile());
    {
        auto back = BriskenSurveyProjectData::create();
        ASSERT_TRUE(back->loadProjectFromFileOnPath(savedPath));
        auto zone = back->zoneWithName(QStringLiteral("Office"));
        ASSERT_TRUE(zone && zone->activeSnapshot());
        EXPECT_EQ(zone->activeSnapshot()->pointsCount(), 8u);
        EXPECT_EQ(zone->activeSnapshot()->selectedNetworksBSSIDs().value_or(QStringList()).size(), chosen.size());
    }

    // End Survey, then the project's card on the start screen opens it again: the same points.
    QList<QPointF> places;
    for (quint64 i = 0; i < snapshot->pointsCount(); ++i)
        places << QPointF(snapshot->dataPointAtIndexForPathNum(qint64(i), 0)->x(), snapshot->dataPointAtIndexForPathNum(qint64(i), 0)->y());
    QTest::mouseClick(window()->buttonToolbarEndSurvey, Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return life()->surveyMode() == BriskenProjectLifeCycle::ModeStart; }));
    ORBriskenProjectListView* list = life()->projectListView();
    QModelIndex card;
    ASSERT_TRUE(turnEventsUntil([&] {
        for (int row = 0; row < list->cardModel()->rowCount(); ++row)
            if (list->cardModel()->index(row, 0).data().toString() == QLatin1String("Harbour road"))
                card = list->cardModel()->index(row, 0);
        return card.isValid() && list->collectionViewStartScreen()->isVisible();
    }));
    // A double click on the card opens its file again.
    QAbstractItemView* cards = list->collectionViewStartScreen();
    cards->scrollTo(card);
    const QRect cardRect = cards->visualRect(card);
    ASSERT_TRUE(cardRect.isValid());
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cardRect.center());
    QTest::mouseDClick(cards->viewport(), Qt::LeftButton, {}, cardRect.center());
    // An opened project shows the workspace in its heat-map mode.
    ASSERT_TRUE(turnEventsUntil([&] {
        const auto mode = life()->surveyMode();
        return (mode == BriskenProjectLifeCycle::ModeWorkspace || mode == BriskenProjectLifeCycle::ModeHeatMaps) && workspace->activeSnapshot();
    }));
    const auto reopened = workspace->activeSnapshot();
    ASSERT_NE(reopened, snapshot);
    ASSERT_EQ(reopened->pointsCount(), quint64(places.size()));
    for (int i = 0; i < places.size(); ++i) {
        const auto point = reopened->dataPointAtIndexForPathNum(i, 0);
        EXPECT_NEAR(point->x(), places[i].x(), 1e-9);
        EXPECT_NEAR(point->y(), places[i].y(), 1e-9);
    }
    EXPECT_EQ(reopened->selectedNetworksBSSIDs().value_or(QStringList()).size(), chosen.size());
    // ... and its heat map is built again from them, not left empty.
    ASSERT_TRUE(turnEventsUntil([&] {
        const auto maker = workspace->visualizationView->heatmapMaker();
        return maker && maker->surveySnapshot() == reopened;
    }));
    EXPECT_EQ(workspace->visualizationView->heatmapMaker()->selectedBSSIDs().size(), chosen.size());

    // Export from the toolbar: the sheet's first tile, the wizard to its end, a new folder.
    ORSurveyExportActions* actions = h.app->exportActions();
    ASSERT_TRUE(actions);
    const QString reportFolder = brisken_test::makeTempFolder(QStringLiteral("road-report")) + QStringLiteral("/Harbour road report");
    actions->setReportFolderPanel([&](QWidget*, const QString&, const QString&) { return reportFolder; });
    QStringList refusals;
    actions->setAlert([&](QWidget*, const QString& message) { refusals.append(message); });
    QStringList opened;
    actions->setFileOpener([&](const QString& path) { opened.append(path); });
    QVariantList kinds;
    for (int k = 0; k < ORExportVisualizationChoice::kKindCount; ++k)
        kinds.append(QVariantMap{{"export", k == 0 || k == 6}, {"perAPs", false}, {"perFreqBand", false}});
    BriskenDefaults::standard().setValue(ORExportVisualizationChoice::kDefaultsKey, kinds);
    std::optional<ORAdvancedExportResult> result;
    QObject::connect(&actions->reportAction(), &ORAdvancedExportAction::exportFinished,
                     [&](const ORAdvancedExportResult& r) { result = r; });

    // Export comes on once the reopened heat map is built.
    ASSERT_TRUE(turnEventsUntil([&] { return window()->buttonToolbarSurveyExport->isVisible() && window()->buttonToolbarSurveyExport->isEnabled(); }));
    QTest::mouseClick(window()->buttonToolbarSurveyExport, Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return actions->sheet() && actions->sheet()->isVisible(); }));
    QTest::mouseClick(actions->sheet()->buttonSelect, Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return actions->wizard() && actions->wizard()->isVisible(); }));
    ORAdvancedExportSetupWindow* reportWizard = actions->wizard();
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(reportWizard->buttonNext->isEnabled()) << "step " << step;
        QTest::mouseClick(reportWizard->buttonNext, Qt::LeftButton);
    }
    ASSERT_EQ(reportWizard->exportSetupMode(), 3);
    QTest::mouseClick(reportWizard->buttonNext, Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->succeeded) << result->errorMessage.toStdString();
    EXPECT_TRUE(refusals.isEmpty());
    EXPECT_EQ(QFileInfo(result->pdfPath).absolutePath(), reportFolder);
    EXPECT_EQ(opened, QStringList{result->pdfPath});

    ASSERT_TRUE(report_test::hasTool(QStringLiteral("pdfinfo"))) << "poppler's tools are not installed (scripts/install-deps.sh)";
    static const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
    const int pages = pagesLine.match(report_test::runTool(QStringLiteral("pdfinfo"), {result->pdfPath})).captured(1).toInt();
    EXPECT_GE(pages, 5);
    const QString text = report_test::runTool(QStringLiteral("pdftotext"), {result->pdfPath, QStringLiteral("-")}).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("HARBOUR ROAD"), Qt::CaseInsensitive)) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Office"))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Harbour Works"))) << text.left(400).toStdString();
}

// The same road to a built heat map, then the heat map's views: the measured access points keep
// their markers, the Networks side can be chosen, and a click between the points lists each
// chosen network with its measured signal there, readable on screen.
TEST_F(SurveyRoadShell, ANewProjectsHeatMapShowsMarkersNetworksAndMeasuredSignal)
{
    start();
    ASSERT_NO_FATAL_FAILURE(measureANewSurvey());
    BriskenSurveyMainVisualizationView* workspace = life()->workspace();
    auto* canvas = workspace->visualizationView;
    ASSERT_TRUE(turnEventsUntil([&] { return window()->buttonToolbarBuildHeatmap->isVisible() && window()->buttonToolbarBuildHeatmap->isEnabled(); }));
    QTest::mouseClick(window()->buttonToolbarBuildHeatmap, Qt::LeftButton);
    ASSERT_TRUE(turnEventsUntil([&] {
        const auto maker = canvas->heatmapMaker();
        return life()->surveyMode() == BriskenProjectLifeCycle::ModeHeatMaps && maker && maker->resultDictionaryMerged();
    }));
    EXPECT_TRUE(turnEventsUntil([&] { return !canvas->apMarkers().markers().empty(); }));
    QToolButton* networksSide = workspace->sidebarController()->sidebar()->projectNetworksSwitch()->segmentButton(1);
    EXPECT_TRUE(turnEventsUntil([&] { return networksSide->isEnabled(); }));
    // In the corridor between the third and the fourth point (the plan has 40 pixels a metre).
    const QMap<QString, double> values = shell_test::signalPopoverValues(workspace, QPointF(17.5, 8.5));
    EXPECT_GE(values.size(), 1);
}
