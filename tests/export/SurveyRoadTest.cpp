// The survey road through the real windows: the demonstration survey opened in the workspace,
// points measured by clicks on the plan from the walk recording, the survey saved and read back,
// and a full report made from the workspace's Export button, read back with poppler's tools.
#include "ExportTestSupport.h"
#include "../workspace/WorkspaceTestSupport.h"

#include "BriskenDefaults.h"
#include "export/ORAdvancedExportSetupWindow.h"
#include "export/ORExportSheetWindow.h"
#include "export/ORExportNames.h"
#include "export/ORExportVisualizationChoice.h"
#include "export/ORHeatmapImageSavePanel.h"
#include "export/ORSurveyExportActions.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"

#include "controls/ORProgressSheet.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

using namespace report_test;

namespace {

// Opens a menu by `open` and clicks its item titled `title` once the menu is up; false when the
// menu had no such item enabled (it is closed then).
bool roadChooseFromMenu(const std::function<void()>& open, const QString& title)
{
    bool chosen = false;
    bool done = false;
    std::function<void()> pick = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            QTimer::singleShot(1, qApp, pick);
            return;
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == title && action->isEnabled()) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                done = true;
                return;
            }
        }
        menu->close();
        done = true;
    };
    QTimer::singleShot(0, qApp, pick);
    open();
    brisken_test::turnEventsUntil([&] { return done; });
    return chosen;
}

} // namespace


// The workspace on the demonstration survey, hearing the walk recording, with the main window's
// Export button and report menu item handed over as the shell hands them.
class SurveyRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        brisken_test::testHome();
        const QString demo = brisken_test::buildTreeFile(QStringLiteral("demo/Harbour Works office.brisku"));
        ASSERT_FALSE(demo.isEmpty()) << "the build made no demonstration files (target brisken_demo)";
        QFile walk(brisken_test::sourceTreeFile(QStringLiteral("resources/wifi/office-walk.json")));
        ASSERT_TRUE(walk.open(QIODevice::ReadOnly)) << "cannot read the walk recording resources/wifi/office-walk.json";
        replay = std::make_unique<workspace_test::ReplayInstall>(QJsonDocument::fromJson(walk.readAll()).object());
        alerts = std::make_unique<workspace_test::ScriptedAlerts>();
        workspace = BriskenSurveyMainVisualizationView::surveyMainVisualizationView();
        exportButton = new QToolButton; // the item owns it
        exportItem.setDefaultWidget(exportButton);
        // Handed over as the shell hands them; the workspace sets its controllers up with them.
        BriskenSurveyWorkspaceHost::Handover handover;
        handover.toolbarItemButtonExport = &exportItem;
        handover.menuItemExportReport = &reportItem;
        workspace->initSurveyView(handover);
        actions = std::make_unique<ORSurveyExportActions>(workspace.get());
        actions->attach();
        // What the exports would say in a message box.
        actions->setAlert([this](QWidget*, const QString& message) { shownAlerts.append(message); });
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
        // A set-up that stopped early leaves no workspace: its failure is the test's report.
        if (workspace)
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

    // Chooses a tile of the Export button's sheet, ticks "Export only surveyed part" when
    // `onlySurveyed`, and Next.
    void chooseExportKind(int kind, bool onlySurveyed = false)
    {
        QTest::mouseClick(exportButton, Qt::LeftButton);
        ASSERT_TRUE(actions->sheet());
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return actions->sheet()->isVisible(); }));
        QListWidget* tiles = actions->sheet()->collectionViewTypeChoose;
        QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, tiles->visualItemRect(tiles->item(kind)).center());
        if (onlySurveyed) {
            QCheckBox* box = actions->sheet()->checkBoxExportOnlySurveyed;
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            ASSERT_TRUE(box->isChecked());
        }
        QTest::mouseClick(actions->sheet()->buttonSelect, Qt::LeftButton);
    }

    // The current heat map written through the Export button into `path`: the save panel is the
    // program's own, shown; its "Include legend" box (ticked when it opens) is clicked off when
    // `legend` is not wanted. The image read back, or a null image.
    QImage exportHeatmapImage(const QString& path, bool legend, bool onlySurveyed = false)
    {
        bool boxTicked = false;
        actions->setImagePanelRunner([&](ORHeatmapImageSavePanel& panel) {
            panel.show();
            if (!QTest::qWaitForWindowExposed(&panel, brisken_test::eventCeilingMs()))
                return false;
            boxTicked = panel.checkBoxIncludeLegend()->isChecked();
            if (!legend) {
                // On the box itself (the row is as wide as the panel).
                QCheckBox* box = panel.checkBoxIncludeLegend();
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
                EXPECT_FALSE(box->isChecked());
            }
            // The folder, then the name typed over the one proposed.
            panel.setDirectory(QFileInfo(path).absolutePath());
            auto* name = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name)
                return false;
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, QFileInfo(path).fileName());
            return true;
        });
        std::optional<bool> written;
        QString writtenPath;
        auto connection = QObject::connect(actions.get(), &ORSurveyExportActions::quickExportFinished, [&](bool ok, const QString& file) {
            written = ok;
            writtenPath = file;
        });
        chooseExportKind(2, onlySurveyed);
        const bool ended = brisken_test::turnEventsUntil([&] { return written.has_value(); });
        QObject::disconnect(connection);
        EXPECT_TRUE(boxTicked) << "the legend box starts ticked";
        if (!ended || !*written)
            return QImage();
        EXPECT_EQ(writtenPath, path);
        return QImage(path);
    }

    std::unique_ptr<workspace_test::ReplayInstall> replay;
    std::unique_ptr<workspace_test::ScriptedAlerts> alerts;
    std::shared_ptr<BriskenSurveyMainVisualizationView> workspace;
    QWidgetAction exportItem{nullptr};
    QToolButton* exportButton = nullptr;
    QAction reportItem;
    std::unique_ptr<ORSurveyExportActions> actions;
    QStringList shownAlerts;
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

    // The report's heat maps are one map between the points, as the canvas shows them by default
    // (gaps filled), not a disc around each point: halfway between the first two points, 200
    // pixels of the 1200 x 800 plan apart, is coloured.
    int heatmaps = 0;
    for (QDirIterator it(reportFolder + QStringLiteral("/images"), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QImage image(it.next());
        ASSERT_FALSE(image.isNull()) << it.filePath().toStdString();
        if (std::abs(image.width() * 800 - image.height() * 1200) > image.height() * 12)
            continue; // not a picture of the whole plan
        ++heatmaps;
        const QColor between = image.pixelColor(QPointF(300.0 / 1200 * image.width(), 340.0 / 800 * image.height()).toPoint());
        EXPECT_GT(between.hsvSaturation(), 60) << it.filePath().toStdString() << " " << between.name().toStdString();
    }
    EXPECT_GT(heatmaps, 0);

    ASSERT_TRUE(hasTool(QStringLiteral("pdfinfo"))) << "poppler's tools are not installed (scripts/install-deps.sh)";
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

    // RAW data: one CSV file per network in a new folder named after the place.
    std::optional<bool> csv;
    QObject::connect(actions.get(), &ORSurveyExportActions::csvExportFinished, [&](bool written, const QString&) { csv = written; });
    chooseExportKind(3);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return csv.has_value(); }));
    EXPECT_TRUE(*csv);
    const QString csvFolder = QDir(out).filePath(QStringLiteral("%1-%2-%3").arg(project->projectName(), workspace->activeZone()->name(), snapshot->name()));
    EXPECT_EQ(QDir(csvFolder).entryList(QDir::Files).size(), heard.size());
    // "Open report after exporting" is on, and nothing here can open a folder: the user is told
    // where the files are rather than waiting for a window.
    ASSERT_EQ(shownAlerts.size(), 1);
    EXPECT_TRUE(shownAlerts[0].contains(QStringLiteral("no program to open it"))) << shownAlerts[0].toStdString();
    EXPECT_TRUE(shownAlerts[0].contains(QDir::toNativeSeparators(csvFolder))) << shownAlerts[0].toStdString();

    // The current heat map as an image, named after the place and the kind; the save panel
    // proposes that name.
    QString proposed;
    actions->setImagePanelRunner([&](ORHeatmapImageSavePanel& panel) {
        proposed = QFileInfo(panel.chosenPath()).fileName();
        return false;
    });
    bool cancelledWrote = false;
    auto cancelledExport = QObject::connect(actions.get(), &ORSurveyExportActions::quickExportFinished,
                                            [&](bool, const QString&) { cancelledWrote = true; });
    chooseExportKind(2);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !proposed.isEmpty(); }));
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("[harbour works office][office]"))) << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".png"))) << proposed.toStdString();
    // A cancelled panel starts nothing.
    EXPECT_FALSE(cancelledWrote);
    QObject::disconnect(cancelledExport);
    // With its legend (the box as it opens), and without: the legend stands in a band under the
    // plan and covers none of it. The plan is 1200 pixels wide, 1.2 screens: the legend and its
    // margins are 1.2 times their screen size.
    const QImage framed = exportHeatmapImage(QDir(out).filePath(QStringLiteral("with legend.png")), true);
    const QImage plain = exportHeatmapImage(QDir(out).filePath(QStringLiteral("plain.png")), false);
    ASSERT_FALSE(framed.isNull());
    ASSERT_EQ(plain.size(), QSize(1200, 800));
    ASSERT_EQ(framed.size(), QSize(1200, 800 + 36 + 2 * 24));
    const QRect legend = ORExportNames::legendRect(framed.size(), QSize(231, 36), 24);
    EXPECT_EQ(legend.right(), framed.width() - 25);
    EXPECT_EQ(legend.bottom(), framed.height() - 25);
    int insideDiffers = 0, outsideDiffers = 0;
    for (int y = 0; y < framed.height(); y += 3) {
        for (int x = 0; x < framed.width(); x += 3) {
            const QRgb under = y < plain.height() ? plain.pixel(x, y) : qRgb(255, 255, 255);
            if (framed.pixel(x, y) != under)
                ++(legend.contains(x, y) ? insideDiffers : outsideDiffers);
        }
    }
    EXPECT_GT(insideDiffers, 100);
    EXPECT_EQ(outsideDiffers, 0);
    EXPECT_EQ(started, (QStringList{"CSV", "Heatmap", "Heatmap"}));

    // The quick report: its panel is titled, and a sheet without Cancel stands while it is written.
    std::optional<bool> quick;
    QObject::connect(actions.get(), &ORSurveyExportActions::quickExportFinished, [&](bool written, const QString&) {
        quick = written;
    });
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
    chooseExportKind(1);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return quick.has_value(); }));
    EXPECT_TRUE(*quick);
    EXPECT_EQ(panelTitle, QStringLiteral("Export to PDF"));
    EXPECT_TRUE(sheetShown);
    EXPECT_TRUE(!actions->quickProgressSheet() || !actions->quickProgressSheet()->isVisible());
}

// The heat-map image is drawn and encoded behind the window; the file it writes is, byte for
// byte, the one the same drawing writes on the calling thread, with and without its legend, of
// the whole plan and of its surveyed part.
TEST_F(SurveyRoad, TheHeatMapImageWrittenBehindTheWindowIsTheOneDrawnInPlace)
{
    const QString out = brisken_test::makeTempFolder(QStringLiteral("road-image"));
    measure({QPointF(200, 340), QPointF(800, 340), QPointF(500, 600)});
    QStringList heard;
    for (const auto& network : snapshot->allNetsList())
        heard.append(network->bssid());
    snapshot->setSelectedNetworksBSSIDs(heard);

    struct Case {
        bool legend;
        bool onlySurveyed;
    };
    const Case cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "legend " << c.legend << ", only surveyed " << c.onlySurveyed);
        const QString name = QStringLiteral("%1 %2").arg(c.legend ? "legend" : "plain", c.onlySurveyed ? "surveyed" : "whole");
        const QString behind = QDir(out).filePath(name + QStringLiteral(" behind.png"));
        const QImage written = exportHeatmapImage(behind, c.legend, c.onlySurveyed);
        ASSERT_FALSE(written.isNull());

        const QString inPlace = QDir(out).filePath(name + QStringLiteral(" in place.png"));
        BriskenError error;
        ASSERT_TRUE(ORQuickExport::run(actions->quickRequest(ORQuickExport::Kind::HeatmapImage, inPlace, c.onlySurveyed, c.legend), &error))
            << error.message.toStdString();
        const QImage drawn(inPlace);
        ASSERT_EQ(written.size(), drawn.size());
        EXPECT_EQ(written, drawn);
        EXPECT_EQ(brisken_test::readAll(behind), brisken_test::readAll(inPlace));
    }
}

// What the canvas's Show menu switches, the exported image follows; and the CSV files take the
// canvas's units.
TEST_F(SurveyRoad, TheExportsDrawWhatTheCanvasShows)
{
    const QString out = brisken_test::makeTempFolder(QStringLiteral("road-view"));
    measure({QPointF(200, 340), QPointF(800, 340), QPointF(500, 600)});
    QStringList heard;
    for (const auto& network : snapshot->allNetsList())
        heard.append(network->bssid());
    snapshot->setSelectedNetworksBSSIDs(heard);
    auto* show = workspace->findChild<QToolButton*>(QStringLiteral("popupButtonShow"));
    ASSERT_NE(show, nullptr);
    auto choose = [&](const QString& title) {
        return roadChooseFromMenu([show] { QTest::mouseClick(show, Qt::LeftButton); }, title);
    };
    // Inside the triangle of the points, farther from each than a point's own disc reaches.
    const QPoint between(500, 427);
    auto coloured = [](QColor c) { return c.alpha() > 0 && c.hsvSaturation() > 60; };

    struct Case {
        const char* item;
        bool probeBetween; // the place between the points is coloured only with gaps filled
    };
    const Case cases[] = {
        {"Fill gaps between data points", true},
        {"Map background", false},
        {"Grey out unmeasured area", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const QImage before = exportHeatmapImage(QDir(out).filePath(QStringLiteral("before %1.png").arg(n)), false);
        ASSERT_TRUE(choose(QString::fromLatin1(c.item)));
        const QImage after = exportHeatmapImage(QDir(out).filePath(QStringLiteral("after %1.png").arg(n++)), false);
        ASSERT_FALSE(before.isNull());
        ASSERT_EQ(before.size(), after.size());
        int differs = 0;
        for (int y = 0; y < before.height(); y += 4)
            for (int x = 0; x < before.width(); x += 4)
                differs += before.pixel(x, y) != after.pixel(x, y);
        EXPECT_GT(differs, 50);
        if (c.probeBetween) {
            EXPECT_TRUE(coloured(before.pixelColor(between))) << "filled: one map between the points";
            EXPECT_FALSE(coloured(after.pixelColor(between))) << "not filled: discs around the points";
        }
        // Back as it was for the next case.
        ASSERT_TRUE(choose(QString::fromLatin1(c.item)));
    }

    // The CSV files count in the canvas's units.
    workspace->visualizationView->setRulerUnits(false);
    actions->setCsvFolderPanel([&](QWidget*, const QString&, const QString& proposed) { return QDir(out).filePath(proposed); });
    std::optional<QString> folder;
    QObject::connect(actions.get(), &ORSurveyExportActions::csvExportFinished, [&](bool written, const QString& path) {
        if (written)
            folder = path;
    });
    chooseExportKind(3);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return folder.has_value(); }));
    const QStringList files = QDir(*folder).entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    const QByteArray csv = brisken_test::readAll(QDir(*folder).filePath(files.first()));
    EXPECT_TRUE(csv.startsWith("\"Point #\",\"Point X (ft)\",\"Point Y (ft)\"")) << csv.left(80).toStdString();
}
