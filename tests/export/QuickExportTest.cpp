// The quick exports of the map on screen, drawn by a maker of their own on a worker thread.
#include "ExportTestSupport.h"
#include "../report/ReportExportSupport.h"

#include "export/ORQuickExport.h"
#include "OptionalInputs.h"
#include "heatmapviews/BriskenHeatmapLegend.h"

#include "BriskenMapImage.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace report_test;

namespace quick_test {

// Runs the quick exports on a worker and reads the files they leave on disk. The survey comes from
// a project saved and reopened, or is built in the test with a larger plan; request() or
// requestFor turns it into a request, and runOnWorker waits for its outcome. Picture tests copy
// one request and change a few fields, so a difference between two images can be put down to those
// fields. The scale arithmetic is also checked directly, without a survey.
struct Survey {
    std::shared_ptr<BriskenSurveyProjectData> project;
    BriskenSurveyZoneSnapshotPtr snapshot;
};

// When the project can't be reopened, both pointers stay null, so each caller asserts the snapshot
// before it builds a request from it.
Survey reopened()
{
    Fixture f = makeFixture(false);
    Survey s;
    s.project = export_test::savedAndReopened(f.project);
    if (s.project)
        s.snapshot = export_test::snapshotNamed(export_test::zoneNamed(s.project, QStringLiteral("Lobby")), QStringLiteral("Morning"));
    return s;
}

// Fills a request from freshly reset settings and a default map view, so a test names only what it
// changes afterwards. The path is set separately because requestFor does not take one.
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

// Turns the runner's finished signal into a return value. The optional stays empty until the
// signal comes: if the wait gives up, the result is false and the message is left as it was, while
// a failed export returns false with its reason in the message.
bool runOnWorker(const ORQuickExport::Request& r, QString* message)
{
    ORQuickExportRunner runner;
    std::optional<bool> written;
    // Connected before start() so that an early result can't be missed.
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
    // One flat colour lets a single pixel show where the legend landed.
    QImage legend(192, 30, QImage::Format_ARGB32_Premultiplied);
    legend.fill(QColor(255, 0, 255));

    ORQuickExport::Request plain = request(s, ORQuickExport::Kind::HeatmapImage, folder + "/plain.png");
    // The legend image is set although the legend is switched off: the flag alone must keep it out
    // of the picture.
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
    // The legend stands in a white band under the map, 20 from the right and lower edges: it
    // covers nothing of the plan.
    ASSERT_EQ(b.size(), QSize(400, 300 + 30 + 40));
    // The picture is 370 high, so a legend of 30 with a margin of 20 starts at 370 - 20 - 30 =
    // 320.
    const QRect at = ORExportNames::legendRect(b.size(), legend.size());
    EXPECT_EQ(at.top(), 320);
    EXPECT_EQ(b.pixelColor(at.center()), QColor(255, 0, 255));
    EXPECT_EQ(b.pixelColor(10, 350), QColor(Qt::white));
    // Both sides are brought to one format, because images of different formats can compare
    // unequal even when their pixels match.
    EXPECT_EQ(b.copy(0, 0, 400, 300).convertToFormat(QImage::Format_ARGB32), a.convertToFormat(QImage::Format_ARGB32));
    // Hidden files are listed too, so a leftover working file beside the two pictures would fail
    // here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"legend.png", "plain.png"}));
}

// A plan of 3000 x 2000 pixels: the picture's legend, access-point markers and titles are drawn
// three times their screen size (a screen shows about 1000 pixels of it), the legend under the
// plan, and each title under its marker as the canvas puts it.
TEST(QuickExport, ALargePlansLegendAndTitlesGrowWithThePicture)
{
    auto project = BriskenSurveyProjectData::create();
    auto freeZones = BriskenSurveyBuilding::create();
    freeZones->setParentProject(project);
    project->setBuildings({freeZones});
    auto hall = BriskenSurveyZone::create();
    hall->setName(QStringLiteral("Hall"));
    QImage plan(3000, 2000, QImage::Format_ARGB32_Premultiplied);
    plan.fill(QColor(235, 235, 235));
    hall->setMapImage(BriskenMapImage::imageWithBitmap(plan));
    hall->setScale(0.4); // 40 pixels a metre: 75 m x 50 m
    freeZones->addZone(hall);
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(QStringLiteral("Walk"));
    hall->addSnapshot(snapshot);
    // Heard best at (37.5 m, 20 m): the marker stands at (1500, 800).
    const QString ap = bssid(1);
    // Each row is x and y in metres and the signal. The first point is 40 dB stronger than the
    // four around it, which leaves no tie over where the marker belongs: 37.5 x 40 = 1500 and 20 x
    // 40 = 800.
    const double places[5][3] = {{37.5, 20, -40}, {20, 10, -80}, {55, 10, -80}, {55, 40, -80}, {20, 40, -80}};
    for (const auto& p : places)
        snapshot->addScanPointToPathWithNum(point(p[0], p[1], {{ap, QStringLiteral("Harbour guest"), p[2]}}), 0, false);
    snapshot->setSelectedNetworksBSSIDs(QStringList{ap});
    Survey s{project, snapshot};

    // Kept under BRISKEN_REPORT_REVIEW_DIR when that is set, to look at.
    const QString folder = reviewFolder(QStringLiteral("quick-large"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ORQuickExport::Request r = request(s, ORQuickExport::Kind::HeatmapImage, folder + "/framed.png");
    // The later requests are copies of this one, so the access point's name and the path are off
    // in all three pictures and can't add to the differences measured below.
    r.map.isShowAPTitles = true;
    r.map.isShowAPName = false;
    r.map.isShowPath = false;
    const double k = ORQuickExport::imageOverlayScale(r);
    EXPECT_DOUBLE_EQ(k, 3.0);
    ORAdvancedExportVisualizationSettings vis;
    vis.resetSettings();
    ORAdvancedExportTroubleSettings trouble;
    trouble.resetSettings();
    // The caller makes the legend at the same factor as the overlays: 192 x 30 times 3 is 576 x
    // 90.
    r.legendImage = BriskenLegendImageForVisualizationType(0, vis, trouble, QSize(192, 30), std::nullopt, true, k);
    ASSERT_EQ(r.legendImage.size(), QSize(576, 90));
    QString message;
    ASSERT_TRUE(runOnWorker(r, &message)) << message.toStdString();
    // Three pictures are made in steps: the first has legend, title and marker, this one keeps the
    // marker only, and the next drops that as well. Comparing neighbours isolates the title and
    // then the marker.
    ORQuickExport::Request untitled = r;
    untitled.path = folder + "/untitled.png";
    untitled.drawLegend = false;
    untitled.map.isShowAPTitles = false;
    ASSERT_TRUE(runOnWorker(untitled, &message)) << message.toStdString();

    ORQuickExport::Request unmarked = untitled;
    unmarked.path = folder + "/unmarked.png";
    unmarked.map.showAPmarkersCurrentFloor = false;
    ASSERT_TRUE(runOnWorker(unmarked, &message)) << message.toStdString();

    const QImage framed = QImage(folder + "/framed.png").convertToFormat(QImage::Format_ARGB32);
    const QImage bare = QImage(folder + "/untitled.png").convertToFormat(QImage::Format_ARGB32);
    const QImage plain = QImage(folder + "/unmarked.png").convertToFormat(QImage::Format_ARGB32);
    // Returns the box around all differing pixels, empty when there are none. Only the 3000 x 2000
    // plan is compared, so the legend's band below row 2000 never counts as part of a title.
    auto changed = [](const QImage& a, const QImage& b) {
        QRect area;
        for (int y = 0; y < 2000; ++y)
            for (int x = 0; x < 3000; ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    area |= QRect(x, y, 1, 1);
        return area;
    };
    ASSERT_EQ(bare.size(), QSize(3000, 2000));
    ASSERT_EQ(framed.size(), QSize(3000, 2000 + 90 + 2 * 60)) << "a band of the legend and its margins under the plan";
    // The legend, 60 pixels from the right and lower edges, holds its own colours and letters.
    const QRect legend = ORExportNames::legendRect(framed.size(), QSize(576, 90), 60);
    // Counts clearly coloured pixels along the legend's middle row; white, grey and black have no
    // saturation and are left out. A legend of 192 pixels pasted unscaled could not reach 250.
    int coloured = 0;
    for (int x = legend.left(); x <= legend.right(); ++x)
        coloured += framed.pixelColor(x, legend.center().y()).hsvSaturation() > 60 ? 1 : 0;
    EXPECT_GT(coloured, 250) << "the colour bar runs along the legend, wider than a whole legend of screen size";
    for (int y = 2000; y < framed.height(); y += 5)
        for (int x = 0; x < legend.left(); x += 25)
            ASSERT_EQ(framed.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;

    // What the title adds hangs under the marker and is about three times as tall as on screen.
    const QRect marker = changed(bare, plain);
    const QRect title = changed(framed, bare);
    ASSERT_FALSE(marker.isEmpty());
    ASSERT_FALSE(title.isEmpty());
    EXPECT_GT(title.top(), marker.center().y()) << "under the marker";
    EXPECT_GE(title.height(), 30) << "11 points three times over";
    // Six pixels here are two at screen size, room enough for rounding when the text is centred.
    EXPECT_NEAR(title.center().x(), marker.center().x(), 6);
}

// Clipping needs a surveyed area with both width and height; otherwise the whole map is used and
// clipped comes back false. With a target of 200, the 100 wide part gives 200 / 100 = 2, and the
// 400 wide map gives 200 / 400 = 0.5.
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
        // Starts true, so the cases expecting false also show that the function writes the flag.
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
    // The skip comes after the export and file checks, so those still count on a machine without
    // the tools.
    if (!hasTool(QStringLiteral("pdfinfo")))
        BRISKEN_SKIP_WITHOUT_INPUT("poppler's tools are not installed");
    static const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
    // Without a match the captured text is empty and toInt() gives 0, so unreadable output fails
    // the check too.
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
    // runOnWorker also returns false when its wait gives up, but then the message is empty;
    // finding the file's name in it shows that the export itself refused.
    EXPECT_TRUE(message.contains("x.png")) << message.toStdString();
}
