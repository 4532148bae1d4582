// The isoline dictionary is computed from one table of plain numbers; it must give the very
// segments that each triangle's own scan results give, network by network.

#include "SnapshotTestFixtures.h"

#include "BriskenSnapshotTriangulation.h"
#include "WSDelauney.h"
#include "WSVector.h"
#include "WSWlanScanResult.h"

#include <gtest/gtest.h>

#include <random>

using namespace snapshot_test;

namespace {

// The reference result: asks the scan results of one triangle at a time and appends the segments
// in triangle order. The test compares the lists by index and so depends on that order.
WSSegmentsDictionary perTriangle(const WSTriangleArray& triangles, double level, WSValueSelector selector,
                                 const std::optional<QStringList>& bssids)
{
    WSSegmentsDictionary result;
    for (const auto& triangle : triangles) {
        // The order of the two conditions matters, as the value of the first vertex is read only
        // once all the vertices are known to have one.
        if (!triangle->allVertexHasValues() || WSTriangle::isNullMarker(triangle->valuedVertex1()->value()))
            continue;
        const auto part = WSWlanScanResult::segmentsDictionaryForValueBssidArray(level, selector, *triangle, bssids);
        for (auto it = part.constBegin(); it != part.constEnd(); ++it) {
            auto& list = result[it.key()];
            list.insert(list.end(), it.value().begin(), it.value().end());
        }
    }
    return result;
}

} // namespace

TEST(SnapshotIsolineTable, GivesTheSegmentsOfEveryTrianglesOwnValues)
{
    // Points that hear different subsets of twelve networks, some at the level exactly.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> signal(-90, -40);
    std::bernoulli_distribution hears(0.7);
    std::vector<WSPointPtr> points;
    // Lays out a grid of 12 columns and 10 rows. The eight points whose index divides by 17 (0,
    // 17, up to 119) hear their networks at exactly -65, the level asked for below, so that lines
    // also run through triangle corners and not just across edges.
    for (int i = 0; i < 120; ++i) {
        std::vector<Heard> heard;
        for (int n = 0; n < 12; ++n) {
            if (hears(random))
                heard.push_back({bssidNumber(n), QStringLiteral("net%1").arg(n), i % 17 == 0 ? -65.0 : signal(random)});
        }
        points.push_back(makePoint(1 + (i % 12) * 3.1, 1 + (i / 12) * 2.7, heard));
    }
    WSDelauney triangulation;
    triangulation.setPointsFromArray(points);
    triangulation.triangulate();
    const WSTriangleArray triangles = triangulation.triangleArray();
    // The grid has 99 cells, or about 198 triangles; the bound guards against comparing two nearly
    // empty results.
    ASSERT_GT(triangles.size(), 100u);

    // Runs once without a choice of networks and once restricted to two of them.
    for (const auto& bssids : {std::optional<QStringList>(), std::optional<QStringList>({bssidNumber(3), bssidNumber(7)})}) {
        for (const WSValueSelector selector : {WSValueSelector::rssi, WSValueSelector::noise}) {
            const auto table = BriskenSnapshotTriangulation::isolineDictionary(triangles, -65, selector, bssids);
            const auto oracle = perTriangle(triangles, -65, selector, bssids);
            ASSERT_TRUE(table);
            // The key sets must agree first, since value() in the loop returns an empty list for a
            // missing key instead of failing.
            ASSERT_EQ(QSet<QString>(table->keyBegin(), table->keyEnd()),
                      QSet<QString>(oracle.keyBegin(), oracle.keyEnd()));
            for (auto it = oracle.constBegin(); it != oracle.constEnd(); ++it) {
                const WSVectorArray& mine = table->value(it.key());
                ASSERT_EQ(mine.size(), it.value().size()) << qPrintable(it.key());
                for (size_t i = 0; i < mine.size(); ++i) {
                    // Start is compared with start and end with end, so a segment running the
                    // other way fails. The small tolerance leaves room for rounding, as the two
                    // sides calculate the crossings separately.
                    EXPECT_NEAR(mine[i]->org()->x(), it.value()[i]->org()->x(), 1e-12);
                    EXPECT_NEAR(mine[i]->org()->y(), it.value()[i]->org()->y(), 1e-12);
                    EXPECT_NEAR(mine[i]->dest()->x(), it.value()[i]->dest()->x(), 1e-12);
                    EXPECT_NEAR(mine[i]->dest()->y(), it.value()[i]->dest()->y(), 1e-12);
                }
            }
        }
    }
}
