// Coverage maps built through the real maker read, at every probe of the surveyed area, what the
// triangulation's interpolated values say there: the number of selected networks above the
// threshold (access-point count), and whether any is (band coverage). White places inside the
// measured area are then the interpolation's own, never a piece of an outline lost on the way.
#include "HeatMapTestSupport.h"

#include "ORBriskenHeatMapMaker.h"
#include "WSWlanScanResult.h"

#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

using namespace heatmap_test;

namespace coverage_probe_test {

// A 7 x 5 grid of points 5 m apart over the 40 m x 30 m zone (10 pixels a metre, 2 m discs).
// Network A is strongest at the right edge's middle point (35, 15) m, B a little inside from it;
// both fall off with distance and are not heard where they would be below -88 dBm. The edge point
// hears both above the threshold of -65 dBm.
struct CoverageSurvey {
    SurveyFixture survey { 0, 0 };
    std::shared_ptr<ORBriskenHeatMapMaker> maker = ORBriskenHeatMapMaker::create();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    QStringList bssids { snapshot_test::bssidNumber(0), snapshot_test::bssidNumber(1) };
    static constexpr double kThreshold = -65;

    CoverageSurvey()
    {
        const QPointF sources[2] = { QPointF(35, 15), QPointF(31, 19) };
        for (double x = 5; x <= 35; x += 5) {
            for (double y = 5; y <= 25; y += 5) {
                std::vector<snapshot_test::Heard> heard;
                for (int n = 0; n < 2; ++n) {
                    const double d = std::hypot(x - sources[n].x(), y - sources[n].y());
                    const double rssi = std::round(-44 - 2.2 * d);
                    if (rssi > -88)
                        heard.push_back({ bssids[n], QStringLiteral("net%1").arg(n), rssi });
                }
                survey.snapshot->addScanPointToPathWithNum(snapshot_test::makePoint(x, y, heard), 0, false);
            }
        }
        survey.snapshot->setSelectedNetworksBSSIDs(bssids);
        maker->setDelagate(delegate);
        maker->setSurveySnapshot(survey.snapshot);
        maker->setMinValue(-90);
        maker->setMaxValue(-30);
        maker->setNumSteps(100);
        maker->setMinRSSIAPsCountCovarage(kThreshold);
        maker->setMinRSSIFreqBandCoverage(kThreshold);
        maker->setColorCoverage24GHz(QColor(255, 0, 0));
        maker->setIsShowDataBeetweenSamples(true);
    }
    QImage build(quint64 kind)
    {
        maker->setVisualizationType(kind);
        const int before = delegate->done();
        maker->startBuildingHeatmap();
        EXPECT_TRUE(delegate->waitForDone(before + 1));
        EXPECT_TRUE(waitUntilIdle(*maker));
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        maker->drawHeatmapWithScale(painter, 1);
        return image;
    }
    // The networks above the threshold at a map pixel by the triangulation's interpolation; none
    // where there is no value or a network lies too near the threshold for a pixel to tell.
    std::optional<int> expectedCount(const QPointF& at) const
    {
        const auto scan = std::dynamic_pointer_cast<WSWlanScanResult>(survey.snapshot->valueForPointForPathWithNum(at, 0));
        if (!scan)
            return std::nullopt;
        int count = 0;
        for (const auto& network : scan->scanResultArray()) {
            if (!network || !bssids.contains(network->bssid()))
                continue;
            const double rssi = network->rssi().value_or(-96);
            if (std::fabs(rssi - kThreshold) < 1.5)
                return std::nullopt;
            count += rssi > kThreshold ? 1 : 0;
        }
        return count;
    }
};

} // namespace coverage_probe_test

using namespace coverage_probe_test;

TEST(HeatMapCoverageProbe, CountAndBandMapsReadTheInterpolatedCoverageEverywhereInTheArea)
{
    CoverageSurvey s;
    const QImage count = s.build(ORVisualizationTypeAPsCount);
    const QImage bands = s.build(ORVisualizationTypeBandCoverage);
    int probes = 0, countMisses = 0, bandMisses = 0;
    int seen[3] = { 0, 0, 0 };
    for (int y = 1; y < 300; y += 3) {
        for (int x = 1; x < 400; x += 3) {
            const QColor grey = count.pixelColor(x, y);
            if (grey.alpha() < 255)
                continue; // outside the surveyed area
            const auto expected = s.expectedCount(QPointF(x, y));
            if (!expected)
                continue;
            ++probes;
            ++seen[std::min(*expected, 2)];
            // White less 0.2 a network.
            const int drawn = int(std::lround((255 - grey.red()) / 51.0));
            if (drawn != *expected && ++countMisses <= 5)
                ADD_FAILURE() << "count at (" << x << "," << y << "): drawn " << drawn << ", interpolated " << *expected;
            const bool banded = bands.pixelColor(x, y).alpha() > 0;
            if (banded != (*expected > 0) && ++bandMisses <= 5)
                ADD_FAILURE() << "band at (" << x << "," << y << "): drawn " << banded << ", interpolated " << *expected;
        }
    }
    EXPECT_GT(probes, 3000);
    // The fixture has places of every count.
    EXPECT_GT(seen[0], 100);
    EXPECT_GT(seen[1], 100);
    EXPECT_GT(seen[2], 100);

    // Inside the edge point's own disc, past the outermost points, the values come from the
    // triangles that reach the frame's corners: whatever the interpolation says there, the map
    // says too. Right by the point both networks cover.
    const QPointF edge(350, 150);
    EXPECT_EQ(s.expectedCount(edge + QPointF(1, 0)), 2);
    EXPECT_EQ(int(std::lround((255 - count.pixelColor(351, 150).red()) / 51.0)), 2);
    for (const QPointF& probe : { edge + QPointF(6, -6), edge + QPointF(6, 6), edge + QPointF(8, 0) }) {
        const auto expected = s.expectedCount(probe);
        if (!expected)
            continue;
        const QColor grey = count.pixelColor(probe.toPoint());
        ASSERT_EQ(grey.alpha(), 255) << "inside the point's disc";
        EXPECT_EQ(int(std::lround((255 - grey.red()) / 51.0)), *expected) << probe.x() << "," << probe.y();
    }
}
