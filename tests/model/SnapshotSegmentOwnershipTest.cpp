// Isoline segments of one network are made together; each segment, and each end of one, must
// still stand on its own: kept after the dictionary is gone, changed without touching another.

#include "SnapshotTestFixtures.h"

#include "BriskenSnapshotTriangulation.h"
#include "WSDelauney.h"
#include "WSMathNumber.h"
#include "WSVector.h"

#include <gtest/gtest.h>

using namespace snapshot_test;

namespace {

// A 3 x 3 grid whose centre hears network 0 at exactly the level and network 1 well above it, so
// that segments have both crossing ends and corner ends.
WSTriangleArray gridTriangles(WSDelauney& triangulation)
{
    std::vector<WSPointPtr> points;
    for (int i = 0; i < 9; ++i) {
        const bool centre = i == 4;
        points.push_back(makePoint(1 + (i % 3) * 2.0, 1 + (i / 3) * 2.0,
                                   {{bssidNumber(0), QStringLiteral("a"), centre ? -65.0 : (i < 4 ? -75.0 : -55.0)},
                                    {bssidNumber(1), QStringLiteral("b"), centre ? -40.0 : -85.0}}));
    }
    triangulation.setPointsFromArray(points);
    triangulation.triangulate();
    return triangulation.triangleArray();
}

} // namespace

TEST(SnapshotSegmentOwnership, SegmentsAndEndsOutliveTheirDictionaryAndStayIndependent)
{
    WSDelauney triangulation;
    const WSTriangleArray triangles = gridTriangles(triangulation);

    WSVectorPtr kept;
    WSPointPtr keptEnd;
    std::vector<std::pair<QPointF, QPointF>> before;
    int cornerEnds = 0;
    {
        auto dictionary = BriskenSnapshotTriangulation::isolineDictionary(triangles, -65, WSValueSelector::rssi,
                                                                          std::nullopt);
        ASSERT_TRUE(dictionary);
        ASSERT_TRUE(dictionary->contains(bssidNumber(0)));
        ASSERT_TRUE(dictionary->contains(bssidNumber(1)));
        WSVectorArray& lines = (*dictionary)[bssidNumber(0)];
        ASSERT_GE(lines.size(), 2u);
        for (const auto& line : lines) {
            before.emplace_back(line->org()->point(), line->dest()->point());
            for (const auto& end : {line->org(), line->dest()}) {
                const auto valued = std::dynamic_pointer_cast<WSPointWithValue>(end);
                ASSERT_TRUE(valued);
                const auto number = WSMathNumber::numberFromValue(valued->value());
                ASSERT_TRUE(number);
                EXPECT_NEAR(*number, -65.0, 1e-9); // a crossing or the centre, which sits at the level
                cornerEnds += end->point() == QPointF(3, 3);
            }
        }
        // Changing one segment leaves the others as they were.
        lines[0]->flip();
        lines[0]->org()->setPoint(QPointF(-1, -1));
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i]->org()->point(), before[i].first);
            EXPECT_EQ(lines[i]->dest()->point(), before[i].second);
        }
        kept = lines[1];
        keptEnd = (*dictionary)[bssidNumber(1)].front()->dest();
    }
    EXPECT_GT(cornerEnds, 0);
    // The dictionary is gone; what was kept still reads its own places and values.
    EXPECT_EQ(kept->org()->point(), before[1].first);
    EXPECT_EQ(kept->dest()->point(), before[1].second);
    const auto valued = std::dynamic_pointer_cast<WSPointWithValue>(keptEnd);
    ASSERT_TRUE(valued);
    EXPECT_TRUE(WSMathNumber::numberFromValue(valued->value()));
}
