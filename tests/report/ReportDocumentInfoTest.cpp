/*
 * Exports a small planning project as a whole report and reads the finished PDF back with
 * poppler's command-line tools. UndatedPlanFixture supplies the project and the one snapshot to
 * export, exportUndated turns them into a PDF with a title page and a general-information page,
 * and the tests look at the file named by the result's pdfPath. Each test asserts that its tool is
 * installed before exporting, and that the export succeeded before reading, since a missing file
 * would only show up as empty text.
 */
#include "ReportExportSupport.h"
#include "TestSupport.h"

#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace report_test;

namespace {

// A planning project of one free zone with one planned access point; it was never given a
// creation date.
struct UndatedPlanFixture {
    std::shared_ptr<BriskenSurveyProjectData> project = std::make_shared<PlanningProject>();
    QList<BriskenSurveyZoneSnapshotPtr> exported;

    UndatedPlanFixture()
    {
        project->setProjectName(QStringLiteral("Harbour Office"));
        // A default QDateTime is invalid, and that is how an unknown date is expressed here. The
        // modification date below stays valid, so the two can be told apart on the page.
        project->setTimeCreated(QDateTime());
        project->setTimeModified(QDateTime(QDate(2026, 12, 1), QTime(17, 5)));
        auto freeZones = BriskenSurveyBuilding::create();
        freeZones->setParentProject(project);
        project->setBuildings({freeZones});
        auto zone = makeZone(QStringLiteral("Lobby"));
        freeZones->addZone(zone);
        auto snapshot = BriskenPredictiveSnapshot::create();
        snapshot->setName(QStringLiteral("Plan A"));
        zone->addSnapshot(snapshot);
        auto router = BriskenRouter::create();
        router->setName(QStringLiteral("AP-1"));
        router->setChecked(true);
        snapshot->addRouter(router);
        exported.append(snapshot);
    }
};

// The report name goes into the info unchanged, even when it is empty or only spaces, so that the
// choice of a fallback is left to the export under test.
ORAdvancedExportResult exportUndated(const UndatedPlanFixture& f, const QString& reportName)
{
    ORAdvancedExportDocumentSettings settings;
    settings.isTitlePage = true;
    settings.isGeneralInfoPage = true;
    ORAdvancedExportReportInfo info;
    info.projectName = reportName;
    return exportReport(settings, info, f.project, f.exported, visualizations({0}),
                        brisken_test::makeTempFolder(QStringLiteral("report-info")));
}

// Returns the trimmed value, or a null string when pdfinfo prints no such field. The multiline
// option lets ^ match at every line of the output, not just the first. The field name enters the
// pattern unescaped, so pass plain words.
QString pdfInfoField(const QString& pdf, const QString& field)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field), QRegularExpression::MultilineOption);
    const auto match = line.match(info);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

}

TEST(ReportDocumentInfo, ThePdfTitleIsTheReportsProjectNameElseTheProjectsOwn)
{
    ASSERT_TRUE(hasTool(QStringLiteral("pdfinfo"))) << "poppler's pdfinfo is not installed (scripts/install-deps.sh)";
    const UndatedPlanFixture f;
    const struct {
        const char* reportName;
        const char* title;
    } cases[] = {
        {"Quay Plan \u00e9t\u00e9", "Quay Plan \u00e9t\u00e9"}, // the name the wizard was given, as typed
        {"", "Harbour Office"},                                 // none given: the project's own
        {"   ", "Harbour Office"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reportName);
        const auto result = exportUndated(f, QString::fromUtf8(c.reportName));
        // A failed assertion leaves the whole test, so the remaining names are not tried after a
        // failed export.
        ASSERT_TRUE(result.succeeded) << result.errorMessage.toStdString();
        EXPECT_EQ(pdfInfoField(result.pdfPath, QStringLiteral("Title")).toStdString(), std::string(c.title));
        EXPECT_EQ(pdfInfoField(result.pdfPath, QStringLiteral("Creator")).toStdString(), "Brisken");
    }
}

TEST(ReportDocumentInfo, AnUnknownCreationDateReadsAsADash)
{
    ASSERT_TRUE(hasTool(QStringLiteral("pdftotext"))) << "poppler's pdftotext is not installed (scripts/install-deps.sh)";
    const UndatedPlanFixture f;
    const auto result = exportUndated(f, QStringLiteral("Quay Plan"));
    ASSERT_TRUE(result.succeeded) << result.errorMessage.toStdString();
    // The general-information page follows the title page.
    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                               QStringLiteral("2"), QStringLiteral("-layout"), result.pdfPath,
                                                               QStringLiteral("-")});
    // The creation date and the modification date share one line (the caption, wrapped, beside
    // them): "-" stands for the creation date, and the modification date follows it.
    const QRegularExpression dates(QStringLiteral("^\\s*-\\s+(\\S.*) at "), QRegularExpression::MultilineOption);
    // A match needs a dash at the start of a line and then a date with its " at ", so a missing
    // modification date fails too.
    const auto match = dates.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    // Rules out a line on which the modification date is also led by a dash.
    EXPECT_FALSE(match.captured(1).startsWith(QLatin1Char('-')));
}
