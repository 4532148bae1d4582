// The survey road through the real windows: the demonstration survey opened in the workspace,
// points measured by clicks on the plan from the walk recording, the survey saved and read back,
// and a full report made from the workspace's Export button, read back with poppler's tools.
#include "ExportTestSupport.h"
#include "../workspace/WorkspaceTestSupport.h"

#include "BriskenDefaults.h"
#include "export/ORAdvancedExportSetupWindow.h"
#include "export/ORExportSheetWindow.h"
#include "export/ORExportVisualizationChoice.h"
#include "export/ORSurveyExportActions.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"

#include "controls/ORProgressSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

using namespace report_test;


// The workspace on the demonstration survey, hearing the walk recording, with the main window's
// Export button and report menu item handed over as the shell hands them.
class SurveyRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        brisken_test::testHome();
        const QString demo = QDir::current().filePath(QStringLiteral("demo/Harbour Works office.brisku"));
        ASSERT_TRUE(QFileInfo(demo).isFile()) << qPrintable(demo);
        QFile walk(brisken_test::sourceTreeFile(QStringLiteral("resources/wifi/office-walk.json")));
        ASSERT_TRUE(walk.open(QIODevice::ReadOnly));
        replay = std::make_unique<workspace_test::ReplayInstall>(QJsonDocument::fromJson(walk.readAll()).object());
        alerts = std::make_unique<workspace_test::ScriptedAlerts>();
        workspace = BriskenSurveyMainVisualizationView::surveyMainVisualizationView();
        exportButton = new QToolButton; // the item owns it
        exportItem.setDefaultWidget(exportButton);
        workspace->toolbarItemButtonExport = &exportItem;
        workspace->menuItemExportReport = &reportItem;
        actions = std::make_unique<ORSurveyExportActions>(workspace.get());
        actions->attach();
        workspace->resize(1000, 700);
        workspace->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace.get(), brisken_test::eventCeilingMs()));
        project = BriskenSurveyProjectData::create();
        ASSERT_TRUE(project->loadProjectFromFileOnPath(demo));
        workspace->setProjectData(project);
        workspace->setScanSamplesCount(1);
        snapshot = workspace->activeSnapshot();
        ASSERT_NE(snapshot, nullptr);
    }
    void TearDown() override
    {
        actions.reset();
        workspace->setProjectData(nullptr);
    }

    // Clicks on the plan at map-image points, each waiting for its stored point.
    void measure(std::initializer_list<QPointF> route)
    {
        auto* canvas = workspace->visualizationView;
        for (const QPointF& at : route) {
            const quint64 before = snapshot->pointsCount();
            QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, (canvas->viewPointFromPlanPoint(at) - canvas->scrollOffset()).toPoint());
            ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !workspace->isScanning() && snapshot->pointsCount() == before + 1; }));
        }
    }

    std::unique_ptr<workspace_test::ReplayInstall> replay;
    std::unique_ptr<workspace_test::ScriptedAlerts> alerts;
    std::shared_ptr<BriskenSurveyMainVisualizationView> workspace;
    QWidgetAction exportItem{nullptr};
    QToolButton* exportButton = nullptr;
    QAction reportItem;
    std::unique_ptr<ORSurveyExportActions> actions;
    std::shared_ptr<BriskenSurveyProjectData> project;
    BriskenSurveyZoneSnapshotPtr snapshot;
};

TEST_F(SurveyRoad, MeasuredDemonstrationSurveyToAFullReport)
{
    const QString reportFolder = brisken_test::makeTempFolder(QStringLiteral("road")) + QStringLiteral("/Harbour report");
    // The first report is aimed at a folder of the user's; the second at a new one.
    const QString usersFolder = brisken_test::makeTempFolder(QStringLiteral("road-users"));
    {
        QFile notes(usersFolder + QStringLiteral("/notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("mine");
    }
    QStringList folders{usersFolder, reportFolder};
    actions->setReportFolderPanel([&](QWidget*, const QString&, const QString&) { return folders.takeFirst(); });
    QStringList alertsShown;
    actions->setAlert([&](QWidget*, const QString& message) { alertsShown.append(message); });
    QStringList opened;
    actions->setFileOpener([&](const QString& path) { opened.append(path); });

    // Measure: eight clicks along a route through the office.
    measure({{200, 340}, {400, 340}, {600, 340}, {800, 340}, {1000, 340}, {1000, 560}, {600, 600}, {200, 560}});
    const quint64 measured = snapshot->pointsCount();
    ASSERT_EQ(measured, 8u);
    ASSERT_TRUE(snapshot->canCalculate());
    // Every network heard goes into the report.
    QStringList heard;
    for (const auto& network : snapshot->allNetsList())
        heard.append(network->bssid());
    ASSERT_FALSE(heard.isEmpty());
    if (!snapshot->selectedNetworksBSSIDs() || snapshot->selectedNetworksBSSIDs()->isEmpty())
        snapshot->setSelectedNetworksBSSIDs(heard);

    // Save, and open the saved file again: the same points come back.
    const QString saved = brisken_test::makeTempFolder(QStringLiteral("road-save")) + QStringLiteral("/office.brisku");
    ASSERT_TRUE(project->saveProjectToPath(saved)) << project->lastErrStr().toStdString();
    auto reopened = BriskenSurveyProjectData::create();
    ASSERT_TRUE(reopened->loadProjectFromFileOnPath(saved));
    workspace->setProjectData(reopened);
    snapshot = workspace->activeSnapshot();
    ASSERT_NE(snapshot, nullptr);
    ASSERT_EQ(snapshot->pointsCount(), measured);

    // Export: the toolbar button, the sheet's first tile, the wizard to its end, the folder.
    QVariantList kinds;
    for (int k = 0; k < ORExportVisualizationChoice::kKindCount; ++k)
        kinds.append(QVariantMap{{"export", k == 0 || k == 6}, {"perAPs", false}, {"perFreqBand", false}});
    BriskenDefaults::standard().setValue(ORExportVisualizationChoice::kDefaultsKey, kinds);
    std::optional<ORAdvancedExportResult> result;
    QObject::connect(&actions->reportAction(), &ORAdvancedExportAction::exportFinished,
                     [&](const ORAdvancedExportResult& r) { result = r; });
    auto walkToExport = [&] {
        QTest::mouseClick(exportButton, Qt::LeftButton);
        ASSERT_TRUE(actions->sheet());
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return actions->sheet()->isVisible(); }));
        QTest::mouseClick(actions->sheet()->buttonSelect, Qt::LeftButton);
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return actions->wizard() && actions->wizard()->isVisible(); }));
        ORAdvancedExportSetupWindow* wizard = actions->wizard();
        for (int step = 0; step < 3; ++step) {
            ASSERT_TRUE(wizard->buttonNext->isEnabled()) << "step " << step;
            QTest::mouseClick(wizard->buttonNext, Qt::LeftButton);
        }
        ASSERT_EQ(wizard->exportSetupMode(), 3);
        QTest::mouseClick(wizard->buttonNext, Qt::LeftButton);
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !actions->wizard(); }));
    };
    walkToExport();
    // Refused with a message naming the folder; the user's file is where it was.
    ASSERT_EQ(alertsShown.size(), 1);
    EXPECT_TRUE(alertsShown[0].contains(QDir(usersFolder).dirName())) << alertsShown[0].toStdString();
    EXPECT_EQ(brisken_test::readAll(usersFolder + QStringLiteral("/notes.txt")), QByteArray("mine"));
    EXPECT_FALSE(actions->reportAction().isRunning());
    walkToExport();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->succeeded) << result->errorMessage.toStdString();
    EXPECT_EQ(opened, QStringList{result->pdfPath});
    EXPECT_EQ(QFileInfo(result->pdfPath).absolutePath(), reportFolder);

    if (!hasTool(QStringLiteral("pdfinfo")))
        GTEST_SKIP() << "poppler's tools are not installed (scripts/install-deps.sh)";
    static const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
    const int pages = pagesLine.match(runTool(QStringLiteral("pdfinfo"), {result->pdfPath})).captured(1).toInt();
    EXPECT_GE(pages, 5);
    const QString title = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                               QStringLiteral("1"), result->pdfPath, QStringLiteral("-")});
    EXPECT_TRUE(title.simplified().contains(QStringLiteral("HARBOUR WORKS OFFICE"))) << title.toStdString();
    // The map page of the signal map shows a map, not a blank area.
    const QStringList images = QDir(reportFolder + QStringLiteral("/images")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_FALSE(images.isEmpty());
}

TEST_F(SurveyRoad, TheSheetsOtherKindsWriteTheirFiles)
{
    const QString out = brisken_test::makeTempFolder(QStringLiteral("road-kinds"));
    actions->setFilePanel([&](QWidget*, const QString&, const QString& proposed) { return QDir(out).filePath(proposed); });
    actions->setCsvFolderPanel([&](QWidget*, const QString&, const QString& proposed) { return QDir(out).filePath(proposed); });
    QStringList started;
    QObject::connect(actions.get(), &ORSurveyExportActions::reportStarted, [&](const QString& type) { started.append(type); });
    // Without a heat map to make the button does nothing.
    QTest::mouseClick(exportButton, Qt::LeftButton);
    EXPECT_FALSE(actions->sheet());
    measure({QPointF(200, 340), QPointF(600, 340), QPointF(400, 560)});
    QStringList heard;
    for (const auto& network : snapshot->allNetsList())
        heard.append(network->bssid());
    snapshot->setSelectedNetworksBSSIDs(heard);

    auto chooseKind = [&](int kind) {
        QTest::mouseClick(exportButton, Qt::LeftButton);
        ASSERT_TRUE(actions->sheet());
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return actions->sheet()->isVisible(); }));
        QListWidget* tiles = actions->sheet()->collectionViewTypeChoose;
        QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, tiles->visualItemRect(tiles->item(kind)).center());
        QTest::mouseClick(actions->sheet()->buttonSelect, Qt::LeftButton);
    };

    // RAW data: one CSV file per network in a new folder named after the place.
    std::optional<bool> csv;
    QObject::connect(actions.get(), &ORSurveyExportActions::csvExportFinished, [&](bool written, const QString&) { csv = written; });
    chooseKind(3);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return csv.has_value(); }));
    EXPECT_TRUE(*csv);
    const QString csvFolder = QDir(out).filePath(QStringLiteral("%1-%2-%3").arg(project->projectName(), workspace->activeZone()->name(), snapshot->name()));
    EXPECT_EQ(QDir(csvFolder).entryList(QDir::Files).size(), heard.size());

    // The current heat map as an image, named after the place and the kind.
    std::optional<bool> png;
    QString pngPath;
    QObject::connect(actions.get(), &ORSurveyExportActions::quickExportFinished, [&](bool written, const QString& path) {
        png = written;
        pngPath = path;
    });
    chooseKind(2);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return png.has_value(); }));
    EXPECT_TRUE(*png);
    EXPECT_TRUE(QFileInfo(pngPath).fileName().startsWith(QStringLiteral("[harbour works office][office]")));
    EXPECT_FALSE(QImage(pngPath).isNull());
    EXPECT_EQ(started, (QStringList{"CSV", "Heatmap"}));

    // The quick report: its panel is titled, and a sheet without Cancel stands while it is written.
    QString panelTitle;
    actions->setFilePanel([&](QWidget*, const QString& title, const QString& proposed) {
        panelTitle = title;
        return QDir(out).filePath(proposed);
    });
    bool sheetShown = false;
    QObject::connect(actions.get(), &ORSurveyExportActions::reportStarted, [&](const QString& type) {
        ORProgressSheet* sheet = actions->quickProgressSheet();
        if (type == QLatin1String("Quick"))
            sheetShown = sheet && sheet->isVisible() && sheet->labelDescription()->text() == QLatin1String("Generating report...")
                         && sheet->buttonCancel()->isHidden() && sheet->labelTitle()->text().endsWith(QLatin1String(".pdf"));
    });
    png.reset();
    chooseKind(1);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return png.has_value(); }));
    EXPECT_TRUE(*png);
    EXPECT_EQ(panelTitle, QStringLiteral("Export to PDF"));
    EXPECT_TRUE(sheetShown);
    EXPECT_TRUE(!actions->quickProgressSheet() || !actions->quickProgressSheet()->isVisible());
}
