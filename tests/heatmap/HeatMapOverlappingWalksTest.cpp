// Walks that overlap: each walk's levels stay inside its own surveyed area, and where two walks'
// areas meet the higher level shows, whichever walk it belongs to.

#include "HeatMapTestSupport.h"

#include "ORHeatMapRaster.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace heatmap_test;

namespace overlapping_walks_test {

QPainterPath wholeMap()
{
    QPainterPath p;
    p.addRect(QRectF(0, 0, 400, 300));
    return p;
}

// Two walks along y = 15 m (150 map pixels): the first from 2 to 20 m, the second from 12 to
// 38 m, so that their discs overlap between 12 and 20 m. Each walk has one level over the whole
// map, cut to its own discs by the drawing.
struct OverlappingWalks {
    SurveyFixture survey { 0, 0 };
    std::shared_ptr<ORBriskenHeatMapMaker> maker = ORBriskenHeatMapMaker::create();
    QGradientStops gradient { { 0.0, QColor(0, 0, 255) }, { 0.5, QColor(0, 255, 0) }, { 1.0, QColor(255, 0, 0) } };

    OverlappingWalks()
    {
        for (double x = 2; x <= 20; x += 1)
            add(0, x);
        for (double x = 12; x <= 38; x += 1)
            add(1, x);
        survey.snapshot->setSelectedNetworksBSSIDs(QStringList { snapshot_test::bssidNumber(0) });
        maker->setSurveySnapshot(survey.snapshot);
        maker->setVisualizationType(ORVisualizationTypeSignalLevel);
        maker->setLegendGradient(gradient);
        maker->setMinValue(-90);
        maker->setMaxValue(-30);
    }
    void add(quint64 path, double x)
    {
        survey.snapshot->addScanPointToPathWithNum(snapshot_test::makePoint(x, 15, { { snapshot_test::bssidNumber(0), "a", -60 } }),
                                                   path, false);
    }
    QImage draw(double firstLevel, double secondLevel)
    {
        ORHeatMapResult result(2);
        result[0][firstLevel] = { wholeMap() };
        result[1][secondLevel] = { wholeMap() };
        maker->setResultDictionaryMerged(std::make_shared<const ORHeatMapResult>(std::move(result)));
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        maker->drawHeatmapDirectlyWithScale(painter, 1);
        return image;
    }
    QRgb colourOf(double level) const
    {
        return ORHeatMapRaster::colorAtLocation(gradient, (level - -90) / 60.0).rgba();
    }
};

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 && std::abs(qBlue(a) - qBlue(b)) <= 1 &&
        std::abs(qAlpha(a) - qAlpha(b)) <= 1;
}

TEST(HeatMapOverlappingWalks, TheHigherLevelShowsWhereWalksOverlapAndEachStaysInItsArea)
{
    struct Case {
        const char* name;
        double first, second;
    };
    const Case cases[] = {
        { "the second walk higher", -80, -40 },
        { "the first walk higher", -40, -80 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverlappingWalks walks;
        const QImage image = walks.draw(c.first, c.second);
        const QPoint firstOnly(50, 150), overlap(160, 150), secondOnly(300, 150);
        EXPECT_TRUE(near(image.pixel(firstOnly), walks.colourOf(c.first))) << std::hex << image.pixel(firstOnly);
        EXPECT_TRUE(near(image.pixel(secondOnly), walks.colourOf(c.second))) << std::hex << image.pixel(secondOnly);
        EXPECT_TRUE(near(image.pixel(overlap), walks.colourOf(std::max(c.first, c.second)))) << std::hex << image.pixel(overlap);
        // Each level covers the whole map, but shows only on its walk's discs (10 pixels round
        // each point).
        for (const QPoint outside : { QPoint(50, 100), QPoint(300, 200), QPoint(5, 150), QPoint(395, 150) })
            EXPECT_EQ(qAlpha(image.pixel(outside)), 0) << outside.x() << "," << outside.y();
    }
}

// A painter moved by whole pixels gets the same picture, moved.
TEST(HeatMapOverlappingWalks, AMovedPainterGetsThePictureMoved)
{
    OverlappingWalks walks;
    const QImage plain = walks.draw(-80, -40);
    QImage moved(420, 320, QImage::Format_ARGB32_Premultiplied);
    moved.fill(Qt::transparent);
    {
        QPainter painter(&moved);
        painter.translate(20, 10);
        walks.maker->drawHeatmapDirectlyWithScale(painter, 1);
    }
    EXPECT_EQ(moved.pixel(QPoint(50 + 20, 150 + 10)), plain.pixel(QPoint(50, 150)));
    EXPECT_EQ(moved.pixel(QPoint(160 + 20, 150 + 10)), plain.pixel(QPoint(160, 150)));
    EXPECT_EQ(moved.pixel(QPoint(300 + 20, 150 + 10)), plain.pixel(QPoint(300, 150)));
    EXPECT_EQ(qAlpha(moved.pixel(QPoint(5, 5))), 0);
}

} // namespace overlapping_walks_test
