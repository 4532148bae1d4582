#include "WallTestSupport.h"

using namespace wall_test;

TEST(WallHitTest, InsideOnTheOutlineAndOutsideAndAfterTheWallMoves)
{
    auto wall = makeWall(point(0, 0), point(4, 0), 0.2);
    struct Probe {
        QPointF at;
        bool hit;
    };
    const Probe probes[] = {
        {{2, 0}, true},      // on the centre line
        {{2, 0.1}, true},    // on the contour's edge
        {{2, 0.11}, false},  // just beyond it
        {{-0.5, 0}, false},  // beyond the start
        {{50, 50}, false},   // far away
    };
    for (const Probe& p : probes)
        EXPECT_EQ(wall->contourContainsPoint(p.at), p.hit) << p.at.x() << "," << p.at.y();
    EXPECT_EQ(wall->contourContainsPoint({2, 0.05}),
              BriskenBezierPath::containsPoint(wall->contourShape(), {2, 0.05}, Qt::WindingFill));

    // Moving an end and rebuilding the shape moves the hit area with it.
    wall->setEnd(point(0, 4));
    wall->rebuild();
    EXPECT_FALSE(wall->contourContainsPoint({2, 0}));
    EXPECT_TRUE(wall->contourContainsPoint({0, 3}));
}
