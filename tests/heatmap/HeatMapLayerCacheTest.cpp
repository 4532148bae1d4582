// The kept picture of the last heat-map redraw: laid down only while nothing it was drawn from has
// changed, and then the very pixels the drawing itself gives.

#include "HeatMapTestSupport.h"

#include "ORHeatMapLayerCache.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace heatmap_test;

namespace layer_cache_test {

QPainterPath ellipse(double x, double y, double rx, double ry)
{
    QPainterPath p;
    p.addEllipse(QPointF(x, y), rx, ry);
    return p;
}

// A result with something for every kind the picture serves: four gradient levels of two
// overlapping blobs each (two, so that the second-network kind has overlaps), troubleshooting
// thresholds, the three bands and the PHY modes. `shift` moves every outline, so two results
// made with different shifts draw differently.
ORHeatMapResultPtr makeResult(double shift = 0)
{
    ORHeatMapResult result(1);
    auto& d = result[0];
    for (int k = 0; k < 4; ++k) {
        const double level = -85 + 15 * k;
        const double r = 170 - 38 * k;
        d[level] = { ellipse(150 + shift, 140, r, r * 0.7), ellipse(260 + shift, 160, r * 0.8, r * 0.6) };
    }
    d[BriskenTroubleCriticalKey] = { ellipse(200 + shift, 150, 180, 120), ellipse(120 + shift, 100, 90, 90) };
    d[BriskenTroubleAcceptableKey] = { ellipse(180 + shift, 150, 90, 60), ellipse(230 + shift, 150, 70, 70) };
    d[QStringLiteral("2.4")] = { ellipse(120 + shift, 150, 110, 90) };
    d[QStringLiteral("5")] = { ellipse(250 + shift, 150, 100, 80) };
    d[QStringLiteral("6")] = { ellipse(200 + shift, 100, 60, 50) };
    for (int mode = 1; mode <= 7; ++mode)
        d[double(mode)] = { ellipse(40.0 + 45 * mode + shift, 150, 50, 110) };
    return std::make_shared<const ORHeatMapResult>(std::move(result));
}

// The largest difference of any channel between two images of one size (-1 when the sizes differ).
int largestChannelDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            largest = std::max({ largest, std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                                 std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col])) });
        }
    }
    return largest;
}

// How a test painter is set up before the heat map is drawn through it.
struct Canvas {
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    QColor background = Qt::transparent;
    QPoint shift;
    std::function<void(QPainter&)> prepare;
};

struct LayerCacheFixture : ::testing::Test {
    SurveyFixture survey { 0, 0 };
    std::shared_ptr<ORBriskenHeatMapMaker> maker = ORBriskenHeatMapMaker::create();

    void SetUp() override
    {
        // Points 4 m apart with a 2 m scan circle: without the space between samples the
        // surveyed area is seventy separate discs, so every clip shows.
        for (double x = 2; x < 40; x += 4)
            for (double y = 2; y < 30; y += 4)
                addPoint(x, y);
        survey.snapshot->setSelectedNetworksBSSIDs(QStringList { snapshot_test::bssidNumber(0), snapshot_test::bssidNumber(1) });
        maker->setSurveySnapshot(survey.snapshot);
        maker->setLegendGradient({ { 0.0, QColor(0, 0, 255, 140) }, { 0.5, QColor(0, 255, 0) }, { 1.0, QColor(255, 0, 0) } });
        maker->setMinValue(-90);
        maker->setMaxValue(-30);
        maker->setColorCoverage24GHz(QColor(255, 59, 48));
        maker->setColorCoverage5GHz(QColor(21, 216, 28));
        maker->setColorCoverage6GHz(QColor(30, 52, 255));
        maker->setResultDictionaryMerged(makeResult());
    }
    void addPoint(double x, double y)
    {
        survey.snapshot->addScanPointToPathWithNum(
            snapshot_test::makePoint(x, y, { { snapshot_test::bssidNumber(0), "a", -60 }, { snapshot_test::bssidNumber(1), "b", -70 } }),
            0, false);
    }
    QImage draw(double scale, bool direct, const Canvas& canvas = {})
    {
        QImage image(int(400 * scale) + 20, int(300 * scale) + 20, canvas.format);
        image.fill(canvas.background);
        QPainter painter(&image);
        painter.translate(canvas.shift);
        if (canvas.prepare)
            canvas.prepare(painter);
        if (direct)
            maker->drawHeatmapDirectlyWithScale(painter, scale);
        else
            maker->drawHeatmapWithScale(painter, scale);
        return image;
    }
    // A fresh survey and maker for the next case of a table.
    void restart()
    {
        survey = SurveyFixture { 0, 0 };
        maker = ORBriskenHeatMapMaker::create();
        SetUp();
    }
    quint64 made() const { return maker->heatmapLayerCache().layersMade(); }
};

TEST_F(LayerCacheFixture, KeptPicturesGiveTheDirectDrawingsPixels)
{
    struct Case {
        const char* name;
        quint64 kind;
        double scale;
        std::function<void(LayerCacheFixture&)> options;
        Canvas canvas;
    };
    const auto none = [](LayerCacheFixture&) {};
    const Canvas shifted { QImage::Format_ARGB32_Premultiplied, Qt::transparent, QPoint(7, 5), {} };
    const std::vector<Case> cases = {
        { "signal", ORVisualizationTypeSignalLevel, 1, none, {} },
        { "signal at a fractional scale", ORVisualizationTypeSignalLevel, 2.5, none, {} },
        { "noise (reversed)", ORVisualizationTypeNoiseLevel, 1, none, {} },
        { "second network", ORVisualizationTypeSecondarySignalLevel, 1.5, none, {} },
        { "soft edges snapped", ORVisualizationTypeSignalLevel, 1,
          [](LayerCacheFixture& f) { f.maker->setHideAreasBelowMinimum(true); }, {} },
        { "grey unmeasured", ORVisualizationTypeSignalLevel, 1,
          [](LayerCacheFixture& f) { f.maker->setIsGrayUnmesured(true); }, {} },
        { "between samples", ORVisualizationTypeSignalLevel, 1,
          [](LayerCacheFixture& f) { f.maker->setIsShowDataBeetweenSamples(true); }, {} },
        { "an area beyond the map's top-left corner", ORVisualizationTypeSignalLevel, 1,
          [](LayerCacheFixture& f) { f.addPoint(0.3, 0.2); }, { QImage::Format_ARGB32_Premultiplied, Qt::transparent, QPoint(12, 12), {} } },
        { "bands", ORVisualizationTypeBandCoverage, 1, none, {} },
        { "PHY modes", ORVisualizationTypePHYModeCoverage, 2, none, {} },
        { "troubleshooting", ORVisualizationTypeTroubleSignalLevel, 1, none, {} },
        { "troubleshooting, second network", ORVisualizationTypeTroubleSecondarySignalLevel, 1, none, {} },
        { "moved by whole pixels", ORVisualizationTypeSecondarySignalLevel, 2, none, shifted },
        { "moved partly off the image", ORVisualizationTypeSignalLevel, 1, none,
          { QImage::Format_ARGB32_Premultiplied, Qt::transparent, QPoint(-60, 40), {} } },
        { "RGBA target", ORVisualizationTypeNoiseLevel, 1, none,
          { QImage::Format_RGBA8888_Premultiplied, Qt::transparent, QPoint(), {} } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        maker->setVisualizationType(c.kind);
        c.options(*this);
        const QImage direct = draw(c.scale, true, c.canvas);
        const QImage first = draw(c.scale, false, c.canvas);
        const QImage kept = draw(c.scale, false, c.canvas);
        EXPECT_EQ(made(), 1u) << "the second redraw lays down the first one's picture";
        EXPECT_EQ(largestChannelDifference(first, direct), 0);
        EXPECT_EQ(largestChannelDifference(kept, direct), 0);
        QImage blank(direct.size(), c.canvas.format);
        blank.fill(c.canvas.background);
        EXPECT_GT(largestChannelDifference(direct, blank), 0) << "the case draws something";
    }
}

// A picture drawn before a change must never be laid down after it: each change below alters
// the heat map, and the redraw after it must equal a fresh direct drawing.
TEST_F(LayerCacheFixture, AnyChangeOfWhatTheHeatMapShowsDrawsAnew)
{
    struct Case {
        const char* name;
        quint64 kind;
        std::function<void(LayerCacheFixture&)> change;
        double scaleAfter = 1;
    };
    const std::vector<Case> cases = {
        { "a new result", ORVisualizationTypeSignalLevel,
          [](LayerCacheFixture& f) { f.maker->setResultDictionaryMerged(makeResult(25)); } },
        { "no result", ORVisualizationTypeSignalLevel,
          [](LayerCacheFixture& f) { f.maker->setResultDictionaryMerged(nullptr); } },
        { "the scale", ORVisualizationTypeSignalLevel, [](LayerCacheFixture&) {}, 2 },
        { "the kind", ORVisualizationTypeSignalLevel,
          [](LayerCacheFixture& f) { f.maker->setVisualizationType(ORVisualizationTypeNoiseLevel); } },
        { "the range", ORVisualizationTypeSignalLevel, [](LayerCacheFixture& f) { f.maker->setMaxValue(-50); } },
        { "the gradient", ORVisualizationTypeSignalLevel,
          [](LayerCacheFixture& f) { f.maker->setLegendGradient({ { 0, Qt::black }, { 1, Qt::yellow } }); } },
        { "hiding below the minimum", ORVisualizationTypeSignalLevel,
          [](LayerCacheFixture& f) { f.maker->setHideAreasBelowMinimum(true); } },
        { "grey unmeasured", ORVisualizationTypeBandCoverage,
          [](LayerCacheFixture& f) { f.maker->setIsGrayUnmesured(true); } },
        { "the space between samples", ORVisualizationTypeSignalLevel,
          [](LayerCacheFixture& f) { f.maker->setIsShowDataBeetweenSamples(true); } },
        { "the selection", ORVisualizationTypeSecondarySignalLevel,
          [](LayerCacheFixture& f) { f.survey.snapshot->setSelectedNetworksBSSIDs(QStringList { snapshot_test::bssidNumber(0) }); } },
        { "the selection override", ORVisualizationTypeSignalLevel,
          [](LayerCacheFixture& f) { f.maker->setSelectedBSSIDsOverride(QStringList()); } },
        { "a band colour", ORVisualizationTypeBandCoverage,
          [](LayerCacheFixture& f) { f.maker->setColorCoverage5GHz(QColor(0, 0, 0)); } },
        { "a new measurement point", ORVisualizationTypeSignalLevel, [](LayerCacheFixture& f) { f.addPoint(20, 16); } },
        { "another snapshot", ORVisualizationTypeSignalLevel,
          [](LayerCacheFixture& f) {
              SurveyFixture other { 0, 0 };
              other.snapshot->addScanPointToPathWithNum(
                  snapshot_test::makePoint(20, 15, { { snapshot_test::bssidNumber(0), "a", -60 } }), 0, false);
              other.snapshot->setSelectedNetworksBSSIDs(QStringList { snapshot_test::bssidNumber(0) });
              f.maker->setSurveySnapshot(other.snapshot);
              f.maker->setResultDictionaryMerged(makeResult());
              f.survey = other;
          } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        maker->setVisualizationType(c.kind);
        draw(1, false);
        const QImage before = draw(1, false);
        ASSERT_EQ(made(), 1u);
        c.change(*this);
        const QImage after = draw(c.scaleAfter, false);
        const QImage direct = draw(c.scaleAfter, true);
        EXPECT_EQ(largestChannelDifference(after, direct), 0) << "the redraw after the change is current";
        EXPECT_NE(after, before) << "the change shows";
        EXPECT_EQ(made(), 2u);
    }
}

// The build thread publishes while a redraw is under way (here: from the redraw's own progress
// report, so that it happens mid-drawing every time). That redraw finishes the picture it began,
// but the next one must show the new result, not the picture kept from the old.
TEST_F(LayerCacheFixture, ANewResultArrivingDuringARedrawIsShownByTheNextOne)
{
    maker->setVisualizationType(ORVisualizationTypeSignalLevel);
    const QImage old = draw(1, true);
    bool published = false;
    QImage during(420, 320, QImage::Format_ARGB32_Premultiplied);
    during.fill(Qt::transparent);
    {
        QPainter painter(&during);
        maker->drawHeatmapWithScale(painter, 1, true, [&](double) {
            if (!published) {
                published = true;
                maker->setResultDictionaryMerged(makeResult(40));
            }
        });
    }
    ASSERT_TRUE(published);
    EXPECT_EQ(largestChannelDifference(during, old), 0) << "one redraw shows one result";
    const QImage current = draw(1, true);
    ASSERT_NE(current, old);
    EXPECT_EQ(largestChannelDifference(draw(1, false), current), 0);
    EXPECT_EQ(largestChannelDifference(draw(1, false), current), 0);
}

// The drawing clips to the surveyed area for its own fills only: whatever the caller draws next
// through the same painter is not cut to the survey.
TEST_F(LayerCacheFixture, DrawingLeavesNoClipOnThePainter)
{
    const quint64 kinds[] = { ORVisualizationTypeSignalLevel, ORVisualizationTypeBandCoverage,
                              ORVisualizationTypePHYModeCoverage, ORVisualizationTypeTroubleSignalLevel };
    for (bool selected : { true, false }) {
        if (!selected)
            maker->setSelectedBSSIDsOverride(QStringList());
        for (quint64 kind : kinds) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (selected ? "" : ", nothing selected"));
            maker->setVisualizationType(kind);
            // The painter starts without a clip: one left after the drawing is the drawing's own.
            QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            maker->drawHeatmapDirectlyWithScale(painter, 1);
            EXPECT_FALSE(painter.hasClipping());
        }
    }
}

// Where a picture cannot stand for the drawing pixel for pixel, the drawing is done directly and
// nothing is kept.
TEST_F(LayerCacheFixture, PaintersAPictureCannotServeDrawDirectly)
{
    struct Case {
        const char* name;
        double scale;
        Canvas canvas;
    };
    const std::vector<Case> cases = {
        { "half a pixel over", 1, { QImage::Format_ARGB32_Premultiplied, Qt::transparent, QPoint(), [](QPainter& p) { p.translate(0.5, 0); } } },
        { "zoomed", 1, { QImage::Format_ARGB32_Premultiplied, Qt::transparent, QPoint(), [](QPainter& p) { p.scale(1.3, 1.3); } } },
        { "clipped", 1, { QImage::Format_ARGB32_Premultiplied, Qt::transparent, QPoint(), [](QPainter& p) { p.setClipRect(50, 50, 200, 100); } } },
        { "translucent", 1, { QImage::Format_ARGB32_Premultiplied, Qt::transparent, QPoint(), [](QPainter& p) { p.setOpacity(0.5); } } },
        { "another blend", 1,
          { QImage::Format_ARGB32_Premultiplied, QColor(90, 90, 90), QPoint(), [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); } } },
        { "plain ARGB", 1, { QImage::Format_ARGB32, Qt::transparent, QPoint(), {} } },
        { "opaque image", 1, { QImage::Format_RGB32, QColor(200, 180, 160), QPoint(), {} } },
        // Over something already drawn the fills' own rounding differs from a flattened
        // picture's at soft edges.
        { "over a translucent background", 1, { QImage::Format_ARGB32_Premultiplied, QColor(40, 40, 40, 143), QPoint(7, 5), {} } },
        { "over one drawn pixel", 1,
          { QImage::Format_ARGB32_Premultiplied, Qt::transparent, QPoint(), [](QPainter& p) { p.fillRect(200, 150, 1, 1, Qt::black); } } },
        { "no scale", 0, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage direct = draw(c.scale, true, c.canvas);
        EXPECT_EQ(largestChannelDifference(draw(c.scale, false, c.canvas), direct), 0);
        EXPECT_EQ(largestChannelDifference(draw(c.scale, false, c.canvas), direct), 0);
        EXPECT_EQ(made(), 0u);
    }
}

// A build thread publishes result after result while the view redraws, each result arriving at
// another point of a redraw. Whatever the interleaving, once the last result is in, the next
// redraw shows it.
TEST_F(LayerCacheFixture, ThreadedResultsArrivingWhileRedrawingLeaveNoStalePicture)
{
    // Small pictures (40 x 35 pixels): Qt splits larger fills among threads of its own, whose
    // hand-over the race detector cannot see. The results lie whole pixels apart at this size.
    const double kSmall = 0.05;
    maker->setVisualizationType(ORVisualizationTypeSignalLevel);
    std::atomic<bool> publishing { true };
    std::atomic<int> redraws { 0 };
    std::thread publisher([&] {
        for (int k = 0; k < 40; ++k) {
            maker->setResultDictionaryMerged(makeResult(40.0 * (k % 7)));
            // Let a redraw begin with this result before the next one comes (a bounded wait).
            const int seen = redraws.load();
            for (int spin = 0; spin < 2000 && redraws.load() == seen; ++spin)
                std::this_thread::sleep_for(std::chrono::microseconds(100 + 37 * (k % 5)));
        }
        publishing = false;
    });
    int drawn = 0;
    while (publishing || drawn < 3) {
        draw(kSmall, false);
        redraws.fetch_add(1);
        ++drawn;
    }
    publisher.join();
    maker->setResultDictionaryMerged(makeResult(-60));
    const QImage direct = draw(kSmall, true);
    EXPECT_EQ(largestChannelDifference(draw(kSmall, false), direct), 0);
    EXPECT_EQ(largestChannelDifference(draw(kSmall, false), direct), 0);
}

} // namespace layer_cache_test
