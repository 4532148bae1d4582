// The full report from the wizard's choice to the PDF on disk, read back.
#include "ExportTestSupport.h"

#include "BriskenDefaults.h"
#include "export/ExportProgressWindow.h"
#include "export/ORAdvancedExportAction.h"
#include "export/ORAdvancedExportSetupWindow.h"
#include "export/ORExportVisualizationChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QFile>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace report_test;

namespace full_report_test {

struct Ready {
    std::shared_ptr<BriskenSurveyProjectData> project;
    std::unique_ptr<ORAdvancedExportSetupWindow> wizard;
};

// A survey of two free zones read back from its file, and a wizard stepped through to Export
// with the signal map alone.
Ready readyWizard()
{
    Ready r;
    Fixture f = makeFixture(false);
    r.project = export_test::savedAndReopened(f.project);
    if (!r.project)
        return r;
    QVariantList kinds;
    for (int k = 0; k < ORExportVisualizationChoice::kKindCount; ++k)
        kinds.append(QVariantMap{{"export", k == 0}, {"perAPs", false}, {"perFreqBand", false}});
    BriskenDefaults::standard().setValue(ORExportVisualizationChoice::kDefaultsKey, kinds);
    r.wizard = std::make_unique<ORAdvancedExportSetupWindow>(0);
    r.wizard->setExportedProject(r.project);
    r.wizard->reloadData();
    r.wizard->show();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(r.wizard->buttonNext, Qt::LeftButton);
    QTest::keyClicks(r.wizard->viewTitles->textFieldCompany, "Acme Surveys");
    QTest::mouseClick(r.wizard->buttonNext, Qt::LeftButton);
    return r;
}

}

using namespace full_report_test;

TEST(ExportFullReport, AFolderHoldingAUsersFileIsRefusedAndKept)
{
    Ready r = readyWizard();
    ASSERT_TRUE(r.project);
    ASSERT_EQ(r.wizard->result(), QDialog::Accepted);
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("report-target"));
    QFile mine(folder + QStringLiteral("/thesis.odt"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("years of work");
    mine.close();

    ORAdvancedExportAction action(nullptr);
    BriskenError error;
    EXPECT_FALSE(action.start(r.project, *r.wizard, folder, false, false, &error));
    EXPECT_TRUE(error.message.contains(QDir(folder).dirName())) << error.message.toStdString();
    EXPECT_FALSE(action.isRunning());
    EXPECT_EQ(brisken_test::readAll(folder + QStringLiteral("/thesis.odt")), QByteArray("years of work"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"thesis.odt"});
}

TEST(ExportFullReport, TheReportIsWrittenShownInProgressAndOpened)
{
    Ready r = readyWizard();
    ASSERT_TRUE(r.project);
    ASSERT_EQ(r.wizard->result(), QDialog::Accepted);
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("report-out")) + QStringLiteral("/Harbour report");

    ORAdvancedExportAction action(nullptr);
    QStringList opened;
    action.setFileOpener([&opened](const QString& path) { opened.append(path); });
    QStringList started;
    QObject::connect(&action, &ORAdvancedExportAction::reportStarted, [&started](const QString& type) { started.append(type); });
    std::optional<ORAdvancedExportResult> result;
    QObject::connect(&action, &ORAdvancedExportAction::exportFinished, [&result](const ORAdvancedExportResult& r) { result = r; });
    BriskenError error;
    ASSERT_TRUE(action.start(r.project, *r.wizard, folder, true, false, &error)) << error.message.toStdString();
    EXPECT_EQ(started, QStringList{"Advanced"});
    ASSERT_TRUE(action.progressWindow());
    EXPECT_TRUE(action.progressWindow()->isVisible());
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->succeeded) << result->errorMessage.toStdString();
    EXPECT_FALSE(action.progressWindow()->isVisible());
    EXPECT_FALSE(action.isRunning());
    EXPECT_EQ(opened, QStringList{result->pdfPath});

    EXPECT_TRUE(QDir(folder).exists(QStringLiteral("images")));
    if (!hasTool(QStringLiteral("pdfinfo")))
        GTEST_SKIP() << "poppler's tools are not installed (scripts/install-deps.sh)";
    const QString info = runTool(QStringLiteral("pdfinfo"), {result->pdfPath});
    static const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
    // Title, contents, general info, and per zone its page, its snapshot and the signal map.
    EXPECT_GE(pagesLine.match(info).captured(1).toInt(), 6) << info.toStdString();
    const QString title = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                               QStringLiteral("1"), result->pdfPath, QStringLiteral("-")});
    // The title page sets the project title in capitals.
    EXPECT_TRUE(title.contains(QStringLiteral("HARBOUR OFFICE"))) << title.toStdString();
    EXPECT_TRUE(title.contains(QStringLiteral("Acme Surveys"))) << title.toStdString();
    EXPECT_TRUE(brisken_test::readAll(result->pdfPath).contains("/Outlines"));
}

TEST(ExportFullReport, CancelInTheProgressWindowStopsTheReportAndLeavesNoFolder)
{
    Ready r = readyWizard();
    ASSERT_TRUE(r.project);
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("report-cancel")) + QStringLiteral("/Cancelled");
    ORAdvancedExportAction action(nullptr);
    std::optional<ORAdvancedExportResult> result;
    QObject::connect(&action, &ORAdvancedExportAction::exportFinished, [&result](const ORAdvancedExportResult& r) { result = r; });
    ASSERT_TRUE(action.start(r.project, *r.wizard, folder, false, false, nullptr));
    QTest::mouseClick(action.progressWindow()->buttonCancel, Qt::LeftButton);
    EXPECT_FALSE(action.progressWindow()->isVisible());
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return result.has_value(); }));
    // The builder may have finished before the click arrived; either way nothing half-made stays.
    if (result->cancelled)
        EXPECT_FALSE(QFileInfo::exists(folder));
    else
        EXPECT_TRUE(result->succeeded);
}
