/*
 * Checks the exported PDF by its pixels: it exports a fixture project as a survey and as a
 * planning report, renders one map page and compares colours at fixed points. exportFixture writes
 * the report and hands back the map pages the export created. The first of them gives the page
 * number for renderPage and later the layout that tells where the map lies. near then compares the
 * sampled pixels with the expected accent and heat map colours.
 */
#include "ReportExportSupport.h"
#include "TestSupport.h"

#include "ORAdvancedExportHeatMapMakerAdapter.h"
#include "ORBriskenAdvancedExportVisMapPage.h"
#include "OptionalInputs.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace report_test;

namespace {

// planning switches two things at once: a planning report lists the access points of other levels
// and leaves out the per-band maps, a survey report does the opposite. maps must not be null, and
// it is filled even when the export fails, so check the result first.
ORAdvancedExportResult exportFixture(const Fixture& f, const QString& folder, bool planning,
                                     std::vector<std::shared_ptr<ORBriskenAdvancedExportVisMapPage>>* maps)
{
    ORAdvancedExportDocumentSettings settings;
    settings.isTitlePage = true;
    settings.isContentsPage = true;
    settings.isGeneralInfoPage = true;
    settings.isAPList = true;
    settings.isAPListOtherLevels = planning;
    settings.isShowMap = true;
    ORAdvancedExportReportInfo info;
    info.projectName = QStringLiteral("Harbour Office");
    info.companyName = QStringLiteral("Tarvo Networks");
    info.surveyorName = QStringLiteral("R. Vale");
    info.dateString = QStringLiteral("16 December 2026");
    // The factory is shared with the export and asked for its pages afterwards, since it collects
    // them while the export runs.
    auto factory = std::make_shared<MapKeepingFactory>();
    const auto result = exportReport(settings, info, f.project, f.snapshots, visualizations({0, 4, 6, 17}, false, !planning), folder,
                                     nullptr, factory);
    *maps = factory->maps();
    return result;
}

// Page `page` (from 1) of the PDF rendered at 72 dpi, so one pixel is one point.
QImage renderPage(const QString& pdf, int page)
{
    // With -singlefile, pdftoppm appends only ".png" to the prefix, with no page number, which is
    // why the image is read back under that name. If the tool fails there is no file and the
    // returned image is null.
    const QString prefix = brisken_test::makeTempFolder(QStringLiteral("render")) + QStringLiteral("/page");
    const QString number = QString::number(page);
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                         QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// Each channel is compared on its own and the limit is inclusive: at tolerance 12, a green of 200
// matches 188 but 201 does not.
bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

}

TEST(ReportRender, SurveyAndPlanningReportsShowTheirAccentAndTheirMaps)
{
    if (!hasTool(QStringLiteral("pdftoppm")))
        BRISKEN_SKIP_WITHOUT_INPUT("poppler's pdftoppm is not installed");
    struct Case {
        const char* name;
        bool planning;
        QColor accent;
    };
    // The two accents differ by 115 in red alone (66 against 181), far beyond the tolerance of 12,
    // so one report's accent cannot pass for the other's.
    for (const Case& c : {Case{"survey", false, QColor(66, 119, 243)}, Case{"planning", true, QColor(181, 92, 202)}}) {
        SCOPED_TRACE(c.name);
        const Fixture f = c.planning ? makeFixture(true, std::make_shared<PlanningProject>()) : makeFixture(true);
        std::vector<std::shared_ptr<ORBriskenAdvancedExportVisMapPage>> maps;
        const ORAdvancedExportResult result = exportFixture(f, reviewFolder(QString::fromLatin1(c.name)), c.planning, &maps);
        ASSERT_TRUE(result.succeeded) << result.errorMessage.toStdString();
        std::printf("%s report for review: %s\n", c.name, qPrintable(result.pdfPath));
        const QString info = runTool(QStringLiteral("pdfinfo"), {result.pdfPath});
        EXPECT_TRUE(info.contains(QStringLiteral("Pages:")));
        EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts"))) << info.toStdString();

        // The first map page: the accent mark at the top left, the green map inside its rectangle.
        ASSERT_FALSE(maps.empty());
        const auto map = maps.front();
        const int mapPage = static_cast<int>(map->pageNumber());
        const QImage page = renderPage(result.pdfPath, mapPage);
        ASSERT_FALSE(page.isNull());
        // The sample points below are page points used directly as pixels, so they hold only at
        // exactly this size.
        ASSERT_EQ(page.size(), QSize(595, 842));
        // The top accent mark spans x 0..49, PDF y 785..801, that is image rows 41..57.
        EXPECT_TRUE(near(page.pixelColor(20, 49), c.accent)) << page.pixelColor(20, 49).name().toStdString();
        EXPECT_TRUE(near(page.pixelColor(585, 842 - 49), c.accent));
        // The first map is F1's signal level; the page drew it from the report folder before the
        // folder was moved into place.
        const QImage image(QFileInfo(result.pdfPath).absolutePath() + QStringLiteral("/images/F1/S/Signal level/Signal level.png"));
        ASSERT_FALSE(image.isNull());
        // The layout is computed again from the size of the exported image, so the sample point
        // follows the map rectangle instead of being fixed here.
        const auto layout = map->layoutForImageSize(QSizeF(image.size()), *ORAdvancedExportTextMeasurer::standardMeasurer());
        const QPointF centre = layout.mapImageRect.center();
        // PDF y grows upwards and image rows grow downwards, hence 842 - y. As for the colour,
        // (30, 160, 60) at 70 % over white gives 21 + 76.5 for red, 112 + 76.5 for green and 42 +
        // 76.5 for blue, about (98, 188, 118).
        const QColor inside = page.pixelColor(static_cast<int>(centre.x()), static_cast<int>(842 - centre.y()));
        // The maker's green raster, laid over the white plan at the heat map's 70 % opacity.
        EXPECT_TRUE(near(inside, QColor(98, 188, 118), 20)) << inside.name().toStdString();
    }
}
