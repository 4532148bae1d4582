/*
 * Draws heat maps of small hand-made surveys into images in memory and compares single pixels,
 * rectangles and labels with values worked out by hand. The fixture lays a grid of scan points and
 * gives the maker a snapshot, a gradient and a value range; a test then publishes a result whose
 * outlines are plain rectangles, so which outlines cover a probe can be read from the coordinates.
 * The maker takes two inputs: the snapshot says where the survey reaches and which networks are
 * selected, the result says what lies where. Other tests cover the hatch tile, cut-out merging,
 * marker and title layout, point labels and the full export, with and without the fixture.
 */
#include "HeatMapTestSupport.h"

#include "BriskenFloorOverlap.h"
#include "BriskenMapImage.h"
#include "ORCutoutHatchFillLayer.h"
#include "ORHeatMapMarkerLayout.h"
#include "ORHeatMapRaster.h"
#include "ORHeatMapSurveyBuild.h"
#include "WSPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <iostream>

using namespace heatmap_test;

namespace {

// Colours the troubleshooting test expects: red where neither threshold is met, yellow for the
// critical one alone, green where the acceptable one is met too. Red is also the top of the
// access-point count colours.
const QColor kRed(255, 59, 48);
const QColor kYellow(255, 204, 0);
const QColor kTroubleGreen(99, 218, 56);

// A dense grid of points over the whole 40 m x 30 m zone, so that every probe below lies in the
// surveyed area; the result is set by hand.
struct DrawingFixture : ::testing::Test {
    SurveyFixture survey { 0, 0 };
    std::shared_ptr<ORBriskenHeatMapMaker> maker = ORBriskenHeatMapMaker::create();

    // Points and selection are in the snapshot before the maker gets it. The range -90 to -30 is
    // 60 wide, so a level v sits at (v + 90) / 60 on the gradient: -80 at 1/6, -50 at 2/3. Tests
    // that swap the snapshot must call setSurveySnapshot again, or the maker keeps drawing this
    // one.
    void SetUp() override
    {
        addGrid(0, 0, 40, 30);
        survey.snapshot->setSelectedNetworksBSSIDs(QStringList { snapshot_test::bssidNumber(0), snapshot_test::bssidNumber(1) });
        maker->setSurveySnapshot(survey.snapshot);
        maker->setLegendGradient({ { 0.0, QColor(0, 0, 255) }, { 1.0, QColor(255, 0, 0) } });
        maker->setMinValue(-90);
        maker->setMaxValue(-30);
        // The surveyed area covers the space between the points too, so probes fall inside.
        maker->setIsShowDataBeetweenSamples(true);
    }
    // Adds points every 3 m, starting 1 m inside the corner, to one path. For 0 to 40 by 0 to 30
    // that is x = 1, 4 ... 37 and y = 1, 4 ... 28, or 130 points. Each hears network 0 at -60 and
    // network 1 at -70. Coordinates are metres, while outlines in a result are map pixels, ten to
    // the metre here.
    void addGrid(double x0, double y0, double x1, double y1, quint64 path = 0)
    {
        for (double x = x0 + 1; x < x1; x += 3)
            for (double y = y0 + 1; y < y1; y += 3)
                survey.snapshot->addScanPointToPathWithNum(
                    snapshot_test::makePoint(x, y, { { snapshot_test::bssidNumber(0), "a", -60 }, { snapshot_test::bssidNumber(1), "b", -70 } }),
                    path, false);
    }
    // The canvas is the 40 m x 30 m zone at ten pixels per metre, times the scale. It starts
    // transparent, so an alpha of 0 at a probe means that nothing was painted there.
    QImage draw(double scale = 1.0)
    {
        QImage image(int(400 * scale), int(300 * scale), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        maker->drawHeatmapWithScale(painter, scale);
        return image;
    }
    // Outline in map pixels at scale 1; the maker applies the drawing scale itself.
    static QPainterPath rect(double x, double y, double w, double h)
    {
        QPainterPath p;
        p.addRect(x, y, w, h);
        return p;
    }
};

// Colours compare within a few units: antialiased edges are far from the probes.
void expectColour(const QImage& image, int x, int y, const QColor& expected, const char* what)
{
    // pixelColor gives the colour with premultiplication undone, which can round by a unit or so;
    // the tolerance of 3 absorbs that. Alpha is compared too, so a right colour painted half
    // transparent still fails.
    const QColor got = image.pixelColor(x, y);
    EXPECT_NEAR(got.red(), expected.red(), 3) << what;
    EXPECT_NEAR(got.green(), expected.green(), 3) << what;
    EXPECT_NEAR(got.blue(), expected.blue(), 3) << what;
    EXPECT_NEAR(got.alpha(), expected.alpha(), 3) << what;
}

TEST_F(DrawingFixture, GradientKindsColourByValueAndReverseForNoiseAndJitter)
{
    // A result holds one entry per path, and each entry maps a key, here a signal level, to a list
    // of outlines.
    ORHeatMapResult result(1);
    result[0][-80.0] = { rect(20, 20, 300, 200) };
    result[0][-50.0] = { rect(100, 100, 100, 60) };
    result[0][-20.0] = { rect(0, 0, 400, 300) }; // above the maximum: never painted
    maker->setResultDictionaryMerged(std::make_shared<const ORHeatMapResult>(result));
    const QGradientStops stops = maker->legendGradient();
    for (quint64 kind : { 0u, 5u, 15u }) {
        maker->setVisualizationType(kind);
        const bool reversed = kind != 0;
        // Expected colour of a level. For -50, t = 40 / 60 = 0.67, or 0.33 when reversed; for -80,
        // t = 10 / 60 = 0.17, or 0.83 reversed.
        const auto at = [&](double v) {
            const double t = (v + 90) / 60;
            return ORHeatMapRaster::colorAtLocation(stops, reversed ? 1 - t : t);
        };
        const QImage image = draw();
        // (150, 130) lies in both lower outlines and must show the higher level, -50. (50, 50)
        // lies in the -80 outline but not in the -50 one.
        expectColour(image, 150, 130, at(-50), "inner level");
        expectColour(image, 50, 50, at(-80), "outer level");
        // Here the -20 outline is the sole cover, so the colour of the range's lower end shows
        // both that the level above the maximum was skipped and that the surveyed area is filled
        // underneath.
        expectColour(image, 360, 270, ORHeatMapRaster::colorAtLocation(stops, reversed ? 1 : 0), "bottom colour");
        // Scale 2 doubles every fill.
        const QImage twice = draw(2);
        // The same places as before with both coordinates doubled: (150, 130) becomes (300, 260).
        expectColour(twice, 300, 260, at(-50), "inner level at scale 2");
        expectColour(twice, 100, 100, at(-80), "outer level at scale 2");
    }
}

TEST_F(DrawingFixture, NoSelectionLeavesLightGrey)
{
    // The selection is emptied on the snapshot the maker already holds. The result still has an
    // outline over the probe, so grey there means the missing selection wins over the data.
    survey.snapshot->setSelectedNetworksBSSIDs(QStringList());
    ORHeatMapResult result(1);
    result[0][-50.0] = { rect(100, 100, 100, 60) };
    maker->setResultDictionaryMerged(std::make_shared<const ORHeatMapResult>(result));
    maker->setVisualizationType(0);
    // Two thirds of 255 is 170 in each channel, and the grey must be opaque.
    expectColour(draw(), 150, 130, QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3), "grey");
    maker->setVisualizationType(ORVisualizationTypeTroubleSignalLevel);
    expectColour(draw(), 150, 130, QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3), "grey trouble");
}

TEST_F(DrawingFixture, TroubleshootingColoursAndEachPathColoursItsOwnArea)
{
    // A second path far right; its own outlines say nothing, the first path's say "good"
    // everywhere.
    SurveyFixture merged { 0, 0 };
    // 800 x 300 pixels at 0.1 m each, so the zone is 80 m x 30 m, twice as wide as the fixture's.
    merged.zone = model_test::makeZone(QStringLiteral("Wide"), 800, 300, 0.1);
    merged.zone->setScanDiameterCm(200);
    merged.zone->addSnapshot(merged.snapshot);
    merged.snapshot->setParentZone(merged.zone);
    // Must come before addGrid, which writes to survey.snapshot; the points would otherwise land
    // in the old snapshot.
    survey = merged;
    // Path 0 fills pixels 0 to 300 across and path 1 fills 500 to 800. The gap between them holds
    // the probe at x = 400 that must stay transparent.
    addGrid(0, 0, 30, 30, 0);
    addGrid(50, 0, 80, 30, 1);
    survey.snapshot->setSelectedNetworksBSSIDs(QStringList { snapshot_test::bssidNumber(0) });
    // SetUp gave the maker the earlier snapshot, so the new one has to be handed over here.
    maker->setSurveySnapshot(survey.snapshot);
    maker->setVisualizationType(ORVisualizationTypeTroubleSignalLevel);
    ORHeatMapResult result(2);
    result[0][BriskenTroubleCriticalKey] = { rect(0, 0, 800, 300) };
    // The second rectangle is a strip along the top that runs on across path 1's area. It would
    // turn (650, 20) green if outlines were not confined to their own path.
    result[0][BriskenTroubleAcceptableKey] = { rect(100, 100, 100, 100), rect(0, 0, 800, 50) };
    // Keys present with empty lists: path 1 was evaluated and meets neither threshold anywhere, so
    // its area stays red.
    result[1][BriskenTroubleCriticalKey] = {};
    result[1][BriskenTroubleAcceptableKey] = {};
    maker->setResultDictionaryMerged(std::make_shared<const ORHeatMapResult>(result));
    // draw() makes a canvas 400 wide, too narrow for this zone, so the test paints its own.
    QImage image(800, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        maker->drawHeatmapWithScale(painter, 1);
    }
    expectColour(image, 150, 150, kTroubleGreen, "acceptable");
    expectColour(image, 50, 150, kYellow, "critical only");
    expectColour(image, 650, 150, kRed, "the second path's area keeps its own colour");
    expectColour(image, 650, 20, kRed, "the first path's outline does not reach the second path");
    EXPECT_EQ(image.pixelColor(400, 150).alpha(), 0) << "outside every surveyed area";
}

// 1 to 6 discs stacked over one spot: whites darken 0.2 per network, the colour map turns them
// into teal ... red.
TEST_F(DrawingFixture, AccessPointCountChainFromGreysToColours)
{
    maker->setVisualizationType(ORVisualizationTypeAPsCount);
    ORHeatMapResult result(1);
    QStringList selected;
    for (int k = 0; k < 6; ++k) {
        const QString bssid = snapshot_test::bssidNumber(k);
        selected.append(bssid);
        // Disc k covers x from 20 + 50 k to the right edge: the strip at x = 45 + 50 k has k + 1.
        const QPainterPath disc = rect(20 + 50 * k, 100, 380 - 50 * k, 100);
        result[0][BriskenApsCountKey].append(disc);
        // The same outline goes in twice: into the list for all networks, and under a key of its
        // own network, which lets the count tell networks apart.
        result[0][ORHeatMapSurveyBuild::apsCountKeyForBSSID(bssid)] = { disc };
    }
    survey.snapshot->setSelectedNetworksBSSIDs(selected);
    maker->setResultDictionaryMerged(std::make_shared<const ORHeatMapResult>(result));
    const QImage grey = draw();
    expectColour(grey, 10, 150, Qt::white, "no network");
    for (int k = 0; k < 6; ++k) {
        // One network takes 51 off white: 204, 153, 102, 51, 0. The sixth would give -51 and is
        // held at 0.
        const int level = std::max(0, 255 - 51 * (k + 1));
        expectColour(grey, 45 + 50 * k, 150, QColor(level, level, level), "grey per count");
    }
    // Second stage of the chain: the grey picture is turned into colours by its darkness. Grey 204
    // is location (255 - 204) / 255 = 0.2, and 153 is 0.4.
    const QImage coloured = maker->coloredImageWithImage(grey);
    EXPECT_EQ(coloured.pixelColor(10, 150).alpha(), 0) << "white is transparent";
    const QColor one = coloured.pixelColor(45, 150);
    EXPECT_NEAR(one.alphaF(), 2.0 / 3, 0.02) << "location 0.2: two thirds from transparent to teal";
    EXPECT_NEAR(one.green(), 202, 4);
    expectColour(coloured, 95, 150, ORHeatMapRaster::colorAtLocation(ORBriskenHeatMapMaker::apsTransformGradient(), 0.4), "two");
    // Five and six networks are both black in the grey picture, so they cannot differ in colour:
    // the scale ends at five.
    expectColour(coloured, 245, 150, kRed, "five");
    expectColour(coloured, 295, 150, kRed, "six");
}

// A network heard on two overlapping paths of a merged snapshot counts once where they overlap.
TEST_F(DrawingFixture, MergedPathsCountANetworkOncePerPlace)
{
    // Path 1 gets the same grid as path 0, so the two surveyed areas coincide.
    addGrid(0, 0, 40, 30, 1);
    maker->setVisualizationType(ORVisualizationTypeAPsCount);
    const QString bssid = snapshot_test::bssidNumber(0);
    survey.snapshot->setSelectedNetworksBSSIDs(QStringList { bssid });
    ORHeatMapResult result(2);
    for (int path = 0; path < 2; ++path) {
        result[size_t(path)][BriskenApsCountKey] = { rect(50, 50, 200, 200) };
        result[size_t(path)][ORHeatMapSurveyBuild::apsCountKeyForBSSID(bssid)] = { rect(50, 50, 200, 200) };
    }
    maker->setResultDictionaryMerged(std::make_shared<const ORHeatMapResult>(result));
    // One step is 255 - 51 = 204. Counting the network once per path would give 153, far outside
    // the tolerance.
    expectColour(draw(), 150, 150, QColor(204, 204, 204), "one network, one step darker");
}

TEST_F(DrawingFixture, PlanningSnapshotDrawsOnlyItsRasterStretched)
{
    auto planning = std::make_shared<BriskenSurveyZoneSnapshot>();
    // The predictive flag makes the maker use the image set below; no result is published in this
    // test.
    planning->setIsPredictive(true);
    survey.zone->addSnapshot(planning);
    planning->setParentZone(survey.zone);
    maker->setSurveySnapshot(planning);
    maker->setVisualizationType(0);
    QImage raster(4, 3, QImage::Format_RGBA8888_Premultiplied);
    raster.fill(QColor(0, 200, 0));
    maker->setHeatmapImage(raster);
    const QImage image = draw(2);
    // The 4 x 3 raster is enlarged by the scale, not fitted to the zone: at scale 2 it covers 8 x
    // 6 pixels. (7, 5) is its last pixel and (20, 20) lies outside it.
    expectColour(image, 7, 5, QColor(0, 200, 0), "stretched raster");
    EXPECT_EQ(image.pixelColor(20, 20).alpha(), 0);
}

TEST(HeatMapCutouts, HatchTileFollowsTheStripeRule)
{
    // The tile's side of 180 is three stripe periods of 60, so copies laid side by side continue
    // the stripes without a seam.
    const QImage tile = ORCutoutHatchFillLayer::floorCutoutPatternImage();
    ASSERT_EQ(tile.size(), QSize(180, 180));
    int checked = 0;
    for (int yDown = 2; yDown < 180; yDown += 7) {
        for (int x = 2; x < 180; x += 7) {
            const double cx = x + 0.5;
            const double cy = 180 - (yDown + 0.5); // the rule is stated y up
            // fmod keeps the sign of its first argument, so 60 is added and the remainder taken
            // again to bring the phase into 0 to 60: a difference of -50 becomes 10. For x = 2 and
            // yDown = 2 it is 177.5 - 2.5 = 175, phase 55, which is inside a stripe.
            const double phase = std::fmod(std::fmod(cy - cx, 60.0) + 60.0, 60.0);
            if (std::abs(phase - 30) < 2 || phase < 2 || phase > 58)
                continue; // too near a stripe edge
            const int alpha = tile.pixelColor(x, yDown).alpha();
            if (phase >= 30)
                EXPECT_NEAR(alpha, 77, 2) << x << "," << yDown;
            else
                EXPECT_EQ(alpha, 0) << x << "," << yDown;
            ++checked;
        }
    }
    // The loops visit 26 x 26 = 676 pixels and skip those near an edge. The count guards against a
    // test that passes because it skipped nearly everything.
    EXPECT_GT(checked, 400);
}

// Builds a path from points in metres. Leaving it open matters to the cut-out test, which checks
// later that drawing has not closed it.
WSPathPtr outline(std::initializer_list<QPointF> points, bool closed)
{
    std::vector<WSPointPtr> list;
    for (const QPointF& p : points)
        list.push_back(WSPoint::pointWithPoint(p));
    auto path = WSPath::pathWithPoints(list);
    if (closed)
        path->closePath();
    return path;
}

TEST_F(DrawingFixture, OverlappingCutoutsAreMergedAndTheModelIsLeftAlone)
{
    auto floor = BriskenFloorOverlap::create();
    // Two overlapping open squares (metres) and a two-point line that is ignored.
    auto a = outline({ { 5, 5 }, { 15, 5 }, { 15, 15 }, { 5, 15 } }, false);
    auto b = outline({ { 10, 10 }, { 20, 10 }, { 20, 20 }, { 10, 20 } }, false);
    auto line = outline({ { 30, 5 }, { 35, 5 } }, false);
    floor->setCutouts(BriskenFloorOverlap::PathList { a, b, line });
    survey.zone->setFloor(floor);
    auto crop = outline({ { 0, 0 }, { 20, 0 }, { 20, 30 }, { 0, 30 } }, true);
    survey.zone->setCropPaths(BriskenSurveyZone::PathList { crop });

    const auto merged = maker->floorCutoutsBezierPathWithScale(1, false);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->toSubpathPolygons().size(), 1u) << "one outline for two overlapping cut-outs";
    // The squares span 5 to 15 m and 10 to 20 m, so their union is 5 to 20 m, or pixels 50 to 200.
    // Had the two-point line counted, the box would reach x = 350.
    EXPECT_EQ(merged->boundingRect(), QRectF(50, 50, 150, 150));
    const auto flipped = maker->floorCutoutsBezierPathWithScale(2, true);
    // At scale 2 the union spans 100 to 400 on a picture 600 high. Flipping puts its top at 600 -
    // 400 = 200.
    EXPECT_EQ(flipped->boundingRect(), QRectF(100, 600 - 400, 300, 300));

    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        maker->drawFloorCutoutsWithScale(painter, 1, false);
    }
    // The union's left edge is at x = 50. The stroke is two lines, a wider dark one under a
    // narrower light one, so the edge itself is light and two pixels outside it is dark.
    EXPECT_LT(image.pixelColor(48, 100).red(), 128) << "dark outer outline";
    EXPECT_EQ(image.pixelColor(50, 100), QColor(255, 196, 0)) << "light core";
    EXPECT_EQ(image.pixelColor(320, 50), QColor(Qt::white)) << "the two-point cut-out draws nothing";

    const auto cropDelegate = crop->delegate();
    maker->setResultDictionaryMerged(std::make_shared<const ORHeatMapResult>(1));
    maker->setIsShowMap(true);
    // The returned image is dropped on purpose: the call is made for what it might do to the
    // stored paths, which the checks below look at.
    maker->exportImageWithScale(1, false);
    EXPECT_FALSE(a->isClosed()) << "drawing closed a stored cut-out";
    EXPECT_EQ(a->delegate(), nullptr);
    EXPECT_EQ(crop->delegate(), cropDelegate) << "drawing changed a crop path's delegate";
}

TEST(HeatMapMarkers, GroupingReach)
{
    using L = ORHeatMapMarkerLayout;
    // The reach is 2.5 times the width: 2.5 x 25.6 = 64, where the height of 20 would give 50.
    EXPECT_EQ(L::groupReach(QSizeF(25.6, 20)), 64);
    EXPECT_EQ(L::groupReach(QSizeF(32, 32)), 80);
    const auto marker = [](double x) { return L::Marker { QPointF(x, 100), QImage(), 1.0 }; };
    // The reach is inclusive: markers exactly 64 apart are grouped, 65 apart they are not.
    EXPECT_EQ(L::groupMarkers({ marker(0), marker(64) }, 64).size(), 1u);
    EXPECT_EQ(L::groupMarkers({ marker(0), marker(65) }, 64).size(), 2u);
    // A third marker within reach of both joins the first group, the one whose member is nearer.
    const auto groups = L::groupMarkers({ marker(0), marker(130), marker(60) }, 64);
    ASSERT_EQ(groups.size(), 2u);
    // Members are indices into the list passed in, not positions, so index 2 is the marker at x =
    // 60.
    EXPECT_EQ(groups[0].members, (std::vector<size_t> { 0, 2 }));
    // The centre is the mean of the members: (0 + 60) / 2 = 30.
    EXPECT_EQ(groups[0].centre, QPointF(30, 100));
    auto faint = marker(10);
    faint.alpha = 0.6;
    // The group takes the strongest alpha of its members, neither the first one's 0.6 nor the
    // average 0.8.
    EXPECT_EQ(L::groupMarkers({ faint, marker(20) }, 64).front().alpha, 1.0);
}

TEST(HeatMapMarkers, TitlesHangUnderTheIconAsOnTheCanvasAndMoveDownWhenTheyMeet)
{
    using L = ORHeatMapMarkerLayout;
    // Under the icon on screen, whichever way the painter's y axis points.
    const QRectF below = L::titleRect(QPointF(100, 100), QSizeF(40, 20), 32, false);
    // Centred on the icon: 100 - 40 / 2 = 80. The top is half an icon below the centre: 100 + 16 =
    // 116.
    EXPECT_EQ(below, QRectF(80, 116, 40, 20));
    // With y pointing up, below means smaller y: 100 - 16 - 20 = 64, so the title's edge at 84 is
    // the one next to the icon.
    EXPECT_EQ(L::titleRect(QPointF(100, 100), QSizeF(40, 20), 32, true), QRectF(80, 64, 40, 20));

    std::vector<L::Title> titles(3);
    titles[0].rect = QRectF(0, 50, 40, 20);
    titles[0].anchor = QPointF(20, 90);
    titles[1].rect = QRectF(10, 60, 40, 20); // meets the first: moves down by its own height
    titles[1].anchor = QPointF(30, 100);
    titles[2].rect = QRectF(200, 10, 40, 20); // anchored on a grouped marker: left out
    titles[2].anchor = QPointF(220, 50);
    const auto placed = L::placeTitles(titles, { QPointF(220, 50) }, false);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].rect.y(), 50);
    // The first title covers y 50 to 70, so at 70 the second one touches it without overlapping.
    EXPECT_EQ(placed[1].rect.y(), 70);
}

TEST_F(DrawingFixture, ExportImageLayersAndSizesAndAReviewerCopy)
{
    QImage plan(400, 300, QImage::Format_ARGB32);
    plan.fill(QColor(200, 200, 200));
    QPainter planPainter(&plan);
    planPainter.setPen(QPen(Qt::black, 3));
    planPainter.drawRect(10, 10, 380, 280);
    // Painting must end before the image is passed on, while nothing else is still writing to it.
    planPainter.end();
    survey.zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
    maker->setVisualizationType(0);
    ORHeatMapResult result(1);
    result[0][-80.0] = { rect(20, 20, 360, 260) };
    result[0][-50.0] = { rect(120, 90, 160, 120) };
    maker->setResultDictionaryMerged(std::make_shared<const ORHeatMapResult>(result));
    maker->setIsShowMap(true);
    maker->setIsShowPath(true);
    maker->setScanMarkerType(2);
    maker->setShowAPmarkersCurrentFloor(true);
    maker->setIsShowAPTitles(true);
    maker->setApMarkerType(2);
    maker->setMinRSSIShowAP(-90);

    const QImage whole = maker->exportImageWithScale(2, false);
    ASSERT_EQ(whole.size(), QSize(800, 600));
    // The heat map at 70 % over the map: 0.7 x colour + 0.3 x grey plan.
    const QColor heat = ORHeatMapRaster::colorAtLocation(maker->legendGradient(), 40.0 / 60);
    const QColor blended(int(std::lround(0.7 * heat.red() + 0.3 * 200)), int(std::lround(0.7 * heat.green() + 0.3 * 200)),
                         int(std::lround(0.7 * heat.blue() + 0.3 * 200)));
    expectColour(whole, 350, 230, blended, "heat map over the map");
    // A measurement circle (drawn over the heat map) at the point (10 m, 10 m) -> (200, 200).
    expectColour(whole, 200, 213, maker->scanPointCoverageColor(), "coverage circle on top");

    const QImage cropped = maker->exportImageWithScale(2, true);
    const QRectF bounds = survey.snapshot->boundingDataRect();
    // The data rectangle is in pixels at scale 1, so the cropped export is twice its size.
    EXPECT_EQ(cropped.size(), (bounds.size() * 2).toSize());

    // Beside the test program in the build tree (the run's own home is removed at exit).
    const QString folder = qEnvironmentVariableIsSet("BRISKEN_TEST_EXPORT_DIR")
        ? qEnvironmentVariable("BRISKEN_TEST_EXPORT_DIR")
        : QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("heatmap-export"));
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/survey-export.png");
    // Written aside and renamed over, so that a reviewer's copy is never read half-written when two
    // runs of this test overlap.
    QSaveFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_TRUE(whole.save(&out, "PNG"));
    ASSERT_TRUE(out.commit());
    std::cout << "survey export image: " << file.toStdString() << std::endl;
    // Reads the committed file back, which shows that it is in place under its final name and
    // decodes at full size.
    QImage back(file);
    EXPECT_EQ(back.size(), whole.size());
}

} // namespace

namespace {

TEST(HeatMapPathMarkers, LabelTextPerKind)
{
    using snapshot_test::bssidNumber;
    auto scan = snapshot_test::makeScan({ { bssidNumber(0), "a", -67.4, -92, 12'600'000 }, { bssidNumber(1), "b", -75 } });
    // Changes the network inside the scan, so the jitter is there when the labels are made below.
    scan->networkWithNormalizedBSSID(bssidNumber(0))->setIperfUDPJitter(0.0024);
    const QStringList both { bssidNumber(0), bssidNumber(1) };
    // Kind 0 labels the strongest selected network, -67.4 rounded to -67.
    EXPECT_EQ(ORBriskenHeatMapMaker::scanPointLabelText(*scan, 0, both), "-67");
    // Shown in millions and rounded: 12'600'000 is 12.6, so 13.
    EXPECT_EQ(ORBriskenHeatMapMaker::scanPointLabelText(*scan, 8, both), "13");
    // Shown in thousandths: 0.0024 is 2.4, so 2.
    EXPECT_EQ(ORBriskenHeatMapMaker::scanPointLabelText(*scan, 15, both), "2");
    // Kind 3 labels the second strongest network, so it needs two selected networks in the scan.
    EXPECT_EQ(ORBriskenHeatMapMaker::scanPointLabelText(*scan, 3, both), "-75");
    EXPECT_EQ(ORBriskenHeatMapMaker::scanPointLabelText(*scan, 3, { bssidNumber(0) }), "-") << "one network heard";
    EXPECT_EQ(ORBriskenHeatMapMaker::scanPointLabelText(*scan, 9, both), "-") << "no upload test";
    auto weak = snapshot_test::makeScan({ { bssidNumber(0), "a", -97 } });
    // The network is in the scan, but -97 is too weak to be labelled and is treated as not heard.
    EXPECT_EQ(ORBriskenHeatMapMaker::scanPointLabelText(*weak, 0, { bssidNumber(0) }), "-");
}

// Two paths of a merged snapshot are two polylines: nothing joins the end of one to the start of
// the next.
TEST(HeatMapPathMarkers, PathsAreSeparatePolylines)
{
    SurveyFixture survey { 0, 0 };
    const QString bssid = snapshot_test::bssidNumber(0);
    survey.snapshot->addScanPointToPathWithNum(snapshot_test::makePoint(2, 5, { { bssid, "a", -50 } }), 0, false);
    survey.snapshot->addScanPointToPathWithNum(snapshot_test::makePoint(10, 5, { { bssid, "a", -50 } }), 0, false);
    survey.snapshot->addScanPointToPathWithNum(snapshot_test::makePoint(30, 5, { { bssid, "a", -50 } }), 1, false);
    survey.snapshot->addScanPointToPathWithNum(snapshot_test::makePoint(38, 5, { { bssid, "a", -50 } }), 1, false);
    auto maker = ORBriskenHeatMapMaker::create();
    maker->setSurveySnapshot(survey.snapshot);
    maker->setIsShowPath(true);
    maker->setScanPathLineColor(Qt::black);
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        maker->drawPathAndMarkersImageWithScale(painter, 1, false);
    }
    // Points at 2 and 10 m, and at 30 and 38 m, give lines from 20 to 100 and from 300 to 380 at y
    // = 50. The probes at 60 and 340 are their midpoints, clear of the points themselves, and 200
    // is the middle of the gap.
    EXPECT_LT(image.pixelColor(60, 50).red(), 100) << "within path 0";
    EXPECT_LT(image.pixelColor(340, 50).red(), 100) << "within path 1";
    EXPECT_EQ(image.pixelColor(200, 50), QColor(Qt::white)) << "no line between the paths";
    // Flipped for painters whose y axis points up.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        maker->drawPathAndMarkersImageWithScale(painter, 1, true);
    }
    // Flipped in a picture 300 high, the line at y = 50 moves to 300 - 50 = 250.
    EXPECT_LT(image.pixelColor(60, 250).red(), 100);
}

} // namespace
