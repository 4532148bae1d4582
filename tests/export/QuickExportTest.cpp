// The quick exports of the map on screen, drawn by a maker of their own on a worker thread.
#include "ExportTestSupport.h"

#include "export/ORQuickExport.h"
#include "OptionalInputs.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace report_test;

namespace quick_test {

struct Survey {
    std::shared_ptr<BriskenSurveyProjectData> project;
    BriskenSurveyZoneSnapshotPtr snapshot;
};

Survey reopened()
{
    Fixture f = makeFixture(false);
    Survey s;
    s.project = export_test::savedAndReopened(f.project);
    if (s.project)
        s.snapshot = export_test::snapshotNamed(export_test::zoneNamed(s.project, QStringLiteral("Lobby")), QStringLiteral("Morning"));
    return s;
}

ORQuickExport::Request request(const Survey& s, ORQuickExport::Kind kind, const QString& path)
{
    ORAdvancedExportVisualizationSettings vis;
    vis.resetSettings();
    ORAdvancedExportTroubleSettings trouble;
    trouble.resetSettings();
    ORQuickExport::Request r = ORQuickExport::requestFor(kind, s.project, s.snapshot, ORExportMapViewSettings{}, vis, trouble);
    r.path = path;
    return r;
}

bool runOnWorker(const ORQuickExport::Request& r, QString* message)
{
    ORQuickExportRunner runner;
    std::optional<bool> written;
    QObject::connect(&runner, &ORQuickExportRunner::finished, [&](bool ok, const QString&, const QString& error) {
        written = ok;
        *message = error;
    });
    runner.start(r);
    if (!brisken_test::turnEventsUntil([&] { return written.has_value(); }))
        return false;
    return *written;
}

}

using namespace quick_test;

TEST(QuickExport, HeatMapImageWithAndWithoutItsLegend)
{
    Survey s = reopened();
    ASSERT_TRUE(s.snapshot);
    const QString folder = brisken_test::makeTempFolder(QStringLiteral("quick-png"));
    QImage legend(192, 30, QImage::Format_ARGB32_Premultiplied);
    legend.fill(QColor(255, 0, 255));

    ORQuickExport::Request plain = request(s, ORQuickExport::Kind::HeatmapImage, folder + "/plain.png");
    plain.drawLegend = false;
    plain.legendImage = legend;
    QString message;
    ASSERT_TRUE(runOnWorker(plain, &message)) << message.toStdString();
    ORQuickExport::Request framed = plain;
    framed.path = folder + "/legend.png";
    framed.drawLegend = true;
    ASSERT_TRUE(runOnWorker(framed, &message)) << message.toStdString();

    const QImage a(folder + "/plain.png");
    const QImage b(folder + "/legend.png");
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), QSize(400, 300)) << "the map at scale 1";
    ASSERT_EQ(b.size(), a.size());
    const QRect at = ORExportNames::legendRect(b.size(), legend.size());
    EXPECT_EQ(b.pixelColor(at.center()), QColor(255, 0, 255));
    EXPECT_NE(a.pixelColor(at.center()), QColor(255, 0, 255));
    EXPECT_EQ(b.pixelColor(10, 10), a.pixelColor(10, 10));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"legend.png", "plain.png"}));
}

TEST(QuickExport, OnlySurveyedPartWithoutExtentFallsBackToTheWholeMap)
{
    struct Case {
        QRectF surveyed;
        bool clip;
        double expectedScale;
        bool expectedClipped;
    };
    const QSizeF map(400, 300);
    const Case cases[] = {
        {QRectF(50, 50, 100, 80), true, 2.0, true},
        {QRectF(50, 50, 0, 80), true, 0.5, false},
        {QRectF(50, 50, 100, 0), true, 0.5, false},
        {QRectF(), true, 0.5, false},
        {QRectF(50, 50, 100, 80), false, 0.5, false},
    };
    for (const Case& c : cases) {
        bool clipped = true;
        EXPECT_DOUBLE_EQ(ORQuickExport::imageScale(map, c.surveyed, c.clip, 200, &clipped), c.expectedScale);
        EXPECT_EQ(clipped, c.expectedClipped);
    }
}

TEST(QuickExport, QuickReportIsAMapPageAndItsAccessPointTable)
{
    Survey s = reopened();
    ASSERT_TRUE(s.snapshot);
    const QString path = brisken_test::makeTempFolder(QStringLiteral("quick-pdf")) + "/[harbour office][lobby][morning][signal level].pdf";
    ORQuickExport::Request r = request(s, ORQuickExport::Kind::QuickReport, path);
    EXPECT_EQ(r.headerItems, (QStringList{"Harbour Office", "Lobby", "Morning", "Signal level"}));
    QString message;
    ASSERT_TRUE(runOnWorker(r, &message)) << message.toStdString();
    ASSERT_TRUE(QFileInfo(path).isFile());
    if (!hasTool(QStringLiteral("pdfinfo")))
        BRISKEN_SKIP_WITHOUT_INPUT("poppler's tools are not installed");
    static const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
    EXPECT_EQ(pagesLine.match(runTool(QStringLiteral("pdfinfo"), {path})).captured(1).toInt(), 2);
    const QString table = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                               QStringLiteral("2"), path, QStringLiteral("-")});
    EXPECT_TRUE(table.contains(QStringLiteral("Guest"))) << table.toStdString();
}

TEST(QuickExport, AnUnwritableTargetReportsItsReason)
{
    Survey s = reopened();
    ASSERT_TRUE(s.snapshot);
    ORQuickExport::Request r = request(s, ORQuickExport::Kind::HeatmapImage, "/nonexistent-folder/x.png");
    QString message;
    EXPECT_FALSE(runOnWorker(r, &message));
    EXPECT_TRUE(message.contains("x.png")) << message.toStdString();
}
