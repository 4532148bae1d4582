#include "HeatMapTestSupport.h"

#include "ORHeatMapMarkerLayout.h"

#include <gtest/gtest.h>

using namespace heatmap_test;

namespace {

// The pixels that differ between two images of one size.
int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// The exported image of a survey whose one network is heard best at (x, y) metres: its marker
// stands there, its SSID title under it. Answers the pixels the title adds to the image.
int titlePixelsOfAccessPointAt(double x, double y)
{
    SurveyFixture survey{0, 0};
    const QString bssid = snapshot_test::bssidNumber(0);
    survey.snapshot->addScanPointToPathWithNum(snapshot_test::makePoint(x, y, {{bssid, "Harbour guest network", -40}}), 0, false);
    survey.snapshot->addScanPointToPathWithNum(snapshot_test::makePoint(20, 15, {{bssid, "Harbour guest network", -85}}), 0, false);
    survey.snapshot->setSelectedNetworksBSSIDs(QStringList{bssid});
    auto maker = ORBriskenHeatMapMaker::create();
    maker->setSurveySnapshot(survey.snapshot);
    maker->setShowAPmarkersCurrentFloor(true);
    maker->setApMarkerType(2);
    maker->setMinRSSIShowAP(-90);
    maker->setIsShowAPTitles(false);
    const QImage without = maker->exportImageWithScale(1, false);
    maker->setIsShowAPTitles(true);
    const QImage with = maker->exportImageWithScale(1, false);
    EXPECT_EQ(with.size(), QSize(400, 300));
    return differingPixels(without, with);
}

} // namespace

TEST(HeatMapTitleBounds, TitlesOfAccessPointsByEveryEdgeAreDrawnWhole)
{
    const int inTheMiddle = titlePixelsOfAccessPointAt(20, 15);
    ASSERT_GT(inTheMiddle, 50);
    // On the edge and in the corners: the title under the marker would stand outside the image
    // (bottom), run over a side, or lie under the marker's own edge.
    const struct {
        double x, y;
        const char* where;
    } edges[] = {
        {20, 0.1, "top"}, {0.1, 15, "left"}, {39.9, 15, "right"}, {20, 29.9, "bottom"}, {0.1, 0.1, "top left corner"},
        {39.9, 0.1, "top right corner"}, {0.1, 29.9, "bottom left corner"}, {39.9, 29.9, "bottom right corner"},
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(e.where);
        // Antialiasing at other pixel offsets changes a few pixels, never a part of the text.
        EXPECT_GE(titlePixelsOfAccessPointAt(e.x, e.y), inTheMiddle * 9 / 10);
    }
}

TEST(HeatMapTitleBounds, PlacedTitlesKeepInsideTheImageAndStepAboveWhenNoRoomBelow)
{
    using L = ORHeatMapMarkerLayout;
    const QRectF image(0, 0, 400, 300);
    const struct {
        QRectF rect;
        QRectF expected;
    } cases[] = {
        {QRectF(100, -12, 40, 20), QRectF(100, 0, 40, 20)},  // above the top
        {QRectF(-15, 50, 40, 20), QRectF(0, 50, 40, 20)},    // over the left side
        {QRectF(380, 290, 40, 20), QRectF(360, 280, 40, 20)}, // over the bottom right corner
        {QRectF(100, 50, 40, 20), QRectF(100, 50, 40, 20)},  // inside: left alone
    };
    for (const auto& c : cases) {
        std::vector<L::Title> one(1);
        one[0].rect = c.rect;
        EXPECT_EQ(L::placeTitles(one, {}, false, image).front().rect, c.expected);
    }

    // Two titles at the bottom meet: the second has no room below the first and goes above it.
    std::vector<L::Title> titles(2);
    titles[0].rect = QRectF(100, 285, 40, 20);
    titles[0].anchor = QPointF(120, 270);
    titles[1].rect = QRectF(110, 283, 40, 20);
    titles[1].anchor = QPointF(130, 268);
    const auto placed = L::placeTitles(titles, {}, false, image);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].rect, QRectF(100, 280, 40, 20));
    EXPECT_EQ(placed[1].rect, QRectF(110, 260, 40, 20));
    for (const auto& title : placed)
        EXPECT_TRUE(image.contains(title.rect));
}
