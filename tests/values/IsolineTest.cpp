#include "WSDelauney.h"
#include "WSMathNumber.h"
#include "WSPath.h"
#include "WSPointWithValue.h"
#include "WSVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

WSVectorPtr segment(double x0, double y0, double x1, double y1)
{
    return WSVector::vectorWithOrgDest(WSPoint::pointWithXY(x0, y0), WSPoint::pointWithXY(x1, y1));
}

WSPathPtr path(std::initializer_list<QPointF> points, bool closed = false)
{
    std::vector<WSPointPtr> list;
    for (const QPointF& p : points)
        list.push_back(WSPoint::pointWithPoint(p));
    auto result = WSPath::pathWithPoints(list);
    if (closed)
        result->closePath();
    return result;
}

std::vector<QPointF> positions(const std::vector<WSPointPtr>& points)
{
    std::vector<QPointF> result;
    for (const auto& p : points)
        result.push_back(p->point());
    return result;
}

const QRectF kBounds(0, 0, 10, 10);

}  // namespace

TEST(Isoline, ChainingSegments)
{
    // A closed triangle, given in every order.
    std::vector<WSVectorPtr> triangle{segment(0, 0, 1, 0), segment(1, 0, 1, 1), segment(1, 1, 0, 0)};
    std::sort(triangle.begin(), triangle.end());
    do {
        const auto paths = WSPath::pathsArrayFromVectorsArray(triangle);
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_TRUE(paths[0]->isClosed());
        EXPECT_EQ(paths[0]->pointsCount(), 3);
        EXPECT_LT(paths[0]->signedArea(), 0);  // counter-clockwise like the segments
    } while (std::next_permutation(triangle.begin(), triangle.end()));

    // Growing at the head as well as at the tail; ends matched by position, not object.
    auto paths = WSPath::pathsArrayFromVectorsArray({segment(1, 0, 2, 0), segment(0, 0, 1.00000001, 0)});
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_FALSE(paths[0]->isClosed());
    EXPECT_EQ(paths[0]->pointsCount(), 3);
    EXPECT_TRUE(paths[0]->startPoint()->isEqual(WSPoint(0, 0)));
    EXPECT_TRUE(paths[0]->endPoint()->isEqual(WSPoint(2, 0)));

    // A repeated segment is used once; a reversed one is not a repeat.
    paths = WSPath::pathsArrayFromVectorsArray({segment(0, 0, 1, 0), segment(0, 0, 1, 0)});
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0]->pointsCount(), 2);
    paths = WSPath::pathsArrayFromVectorsArray({segment(5, 5, 6, 6), segment(0, 0, 1, 0), segment(3, 3, 4, 4)});
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_TRUE(paths[1]->startPoint()->isEqual(WSPoint(0, 0)));  // in the order of first segments

    EXPECT_TRUE(WSPath::pathsArrayFromVectorsArray({}).empty());
    EXPECT_TRUE(WSPath::pathsArrayFromVectorsArray({segment(0, 0, std::nan(""), 0), nullptr}).empty());
}

TEST(Isoline, BorderSides)
{
    struct Case {
        QPointF point;
        int side;
    };
    for (const Case& c : {Case{{0, 5}, 0}, Case{{0, 10}, 0}, Case{{5, 10}, 1}, Case{{10, 0}, 2}, Case{{5, 0}, 3},
                          Case{{5, 5}, -1}, Case{{0.00000001, 20}, 0}, Case{{30, 10}, 1}}) {
        const WSPoint p(c.point);
        EXPECT_EQ(borderSideOfPointWithRect(&p, kBounds), c.side) << c.point.x() << "," << c.point.y();
    }
    EXPECT_EQ(borderSideOfPointWithRect(nullptr, kBounds), -1);
}

TEST(Isoline, ClosingPointsAlongTheBorder)
{
    const auto open = path({{0, 5}, {5, 10}});
    const auto counter = open->pointsToClosePathWithBounds(kBounds, false);
    ASSERT_TRUE(counter);
    EXPECT_EQ(positions(*counter), (std::vector<QPointF>{{0, 10}}));
    const auto clockwise = open->pointsToClosePathWithBounds(kBounds, true);
    ASSERT_TRUE(clockwise);
    EXPECT_EQ(positions(*clockwise), (std::vector<QPointF>{{10, 10}, {10, 0}, {0, 0}}));

    // Start and end on one side, start just ahead: no corner at all.
    const auto short_ = path({{0, 2}, {5, 5}, {0, 6}})->pointsToClosePathWithBounds(kBounds, false);
    ASSERT_TRUE(short_);
    EXPECT_TRUE(short_->empty());
    EXPECT_EQ(path({{0, 5}, {5, 10}}, true)->pointsToClosePathWithBounds(kBounds, false), std::nullopt);
    EXPECT_EQ(path({{0, 5}})->pointsToClosePathWithBounds(kBounds, false), std::nullopt);

    // A start on no side would walk round the border for ever: the walk gives up.
    EXPECT_EQ(path({{5, 5}, {5, 10}})->pointsToClosePathWithBounds(kBounds, false), std::nullopt);
    EXPECT_EQ(path({{5, 5}, {5, 10}})->pointsToClosePathWithBounds(kBounds, true), std::nullopt);
    // An end on no side stops at once.
    const auto inside = path({{0, 5}, {5, 5}})->pointsToClosePathWithBounds(kBounds, false);
    ASSERT_TRUE(inside);
    EXPECT_TRUE(inside->empty());
}

TEST(Isoline, NextPointAlongTheBorder)
{
    const auto p = path({{3, 3}, {0, 5}});
    const auto a = WSPoint::pointWithXY(0, 2);
    const auto b = WSPoint::pointWithXY(0, 4);
    const auto c = WSPoint::pointWithXY(0, 8);
    // Counter-clockwise from (0, 5) the walk goes down side 0: the nearest below wins.
    EXPECT_EQ(p->nearestPointFromPoints({a, c, b}, kBounds, false), b);
    EXPECT_EQ(p->nearestPointFromPoints({c}, kBounds, true), c);
    const auto corner = p->nearestPointFromPoints({c}, kBounds, false);
    EXPECT_TRUE(corner->isEqual(WSPoint(0, 0)));
    // A candidate at the end's own position is found; of equal ones the last wins.
    const auto same1 = WSPoint::pointWithXY(0, 5);
    const auto same2 = WSPoint::pointWithXY(0, 5);
    EXPECT_EQ(p->nearestPointFromPoints({same1, same2}, kBounds, false), same2);
    // From a corner the side leaving it is taken.
    const auto fromCorner = path({{5, 5}, {10, 10}});
    EXPECT_TRUE(fromCorner->nearestPointFromPoints({}, kBounds, true)->isEqual(WSPoint(10, 0)));
    EXPECT_TRUE(fromCorner->nearestPointFromPoints({}, kBounds, false)->isEqual(WSPoint(0, 10)));
    EXPECT_EQ(path({{5, 5}, {6, 6}})->nearestPointFromPoints({a}, kBounds, false), nullptr);
}

TEST(Isoline, Assembly)
{
    // Two open paths that each close by themselves with the flag off.
    auto first = path({{0, 5}, {5, 10}});
    auto second = path({{5, 0}, {0, 2}});
    auto result = WSPath::bezierPathFromPaths({first, second}, kBounds, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toSubpathPolygons().size(), 2);
    EXPECT_TRUE(first->isClosed());
    EXPECT_TRUE(result->contains(QPointF(1, 9)));
    EXPECT_TRUE(result->contains(QPointF(1, 0.5)));
    EXPECT_FALSE(result->contains(QPointF(6, 6)));

    // A single clockwise (hole) outline gets the border around it; a counter-clockwise one
    // stands alone.
    const auto hole = path({{4, 4}, {4, 6}, {6, 6}, {6, 4}}, true);
    ASSERT_TRUE(hole->isClockwise());
    result = WSPath::bezierPathFromPaths({hole}, kBounds, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toSubpathPolygons().size(), 2);
    EXPECT_TRUE(result->contains(QPointF(1, 1)));
    EXPECT_FALSE(result->contains(QPointF(5, 5)));
    const auto island = path({{4, 4}, {6, 4}, {6, 6}, {4, 6}}, true);
    result = WSPath::bezierPathFromPaths({island}, kBounds, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toSubpathPolygons().size(), 1);
    EXPECT_TRUE(result->contains(QPointF(5, 5)));
    EXPECT_FALSE(result->contains(QPointF(1, 1)));
    // A hole inside an island needs no border.
    const auto bigIsland = path({{2, 2}, {8, 2}, {8, 8}, {2, 8}}, true);
    result = WSPath::bezierPathFromPaths({bigIsland, hole}, kBounds, false);
    EXPECT_EQ(result->toSubpathPolygons().size(), 2);
    EXPECT_FALSE(result->contains(QPointF(1, 1)));
    EXPECT_FALSE(result->contains(QPointF(5, 5)));
    EXPECT_TRUE(result->contains(QPointF(3, 3)));

    // Dropped: an open path ending inside, a one-point path, a flat closed path.
    result = WSPath::bezierPathFromPaths({path({{0, 5}, {5, 5}}), path({{0, 5}}), path({{1, 1}, {2, 2}}, true)},
                                         kBounds, false);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isEmpty());
    EXPECT_EQ(WSPath::bezierPathFromPaths({}, kBounds, false), std::nullopt);
}

// A band across the plan: the walk from the first line's end meets the second line's start
// on the border, takes that line over and comes back to its own start, so both lines make one
// outline together with the corners they leave on the higher side.
TEST(Isoline, AssemblyJoinsOpenPathsMetAlongTheBorder)
{
    const auto first = path({{0, 5}, {5, 0}});
    const auto second = path({{10, 5}, {5, 10}});
    const auto result = WSPath::bezierPathFromPaths({first, second}, kBounds, false);
    ASSERT_TRUE(result);
    const auto outlines = result->toSubpathPolygons();
    ASSERT_EQ(outlines.size(), 1);
    QPolygonF expected{{0, 5}, {5, 0}, {10, 0}, {10, 5}, {5, 10}, {0, 10}};
    expected.append(expected.front());
    EXPECT_EQ(outlines.front(), expected);
    EXPECT_TRUE(first->isClosed());
    for (const QPointF& inside : {QPointF(5, 5), QPointF(9, 1), QPointF(1, 9)})
        EXPECT_TRUE(result->contains(inside)) << inside.x() << "," << inside.y();
    for (const QPointF& outside : {QPointF(1, 1), QPointF(9, 9)})
        EXPECT_FALSE(result->contains(outside)) << outside.x() << "," << outside.y();
}

TEST(Isoline, LevelsAreBounded)
{
    EXPECT_EQ(isolineLevelsFromLowToTop(-90, -30, -90, -30, 100).size(), 101u);
    EXPECT_EQ(isolineLevelsFromLowToTop(-60, -50, -90, -30, 6), (std::vector<double>{-60, -50}));
    for (const unsigned steps : {0u, 5u}) {
        EXPECT_EQ(isolineLevelsFromLowToTop(-60, -50, -30, -30, steps), std::vector<double>{-60});
        EXPECT_EQ(isolineLevelsFromLowToTop(-60, -50, -30, -90, steps), std::vector<double>{-60});
        EXPECT_EQ(isolineLevelsFromLowToTop(-60, -50, NAN, -30, steps), std::vector<double>{-60});
        EXPECT_EQ(isolineLevelsFromLowToTop(-60, -50, -90, INFINITY, steps), std::vector<double>{-60});
    }
    EXPECT_TRUE(isolineLevelsFromLowToTop(-40, -50, -90, -30, 10).empty());
    EXPECT_TRUE(isolineLevelsFromLowToTop(NAN, -50, -90, -30, 10).empty());
    // A range far wider than the scale still gives at most numSteps + 1 levels.
    EXPECT_EQ(isolineLevelsFromLowToTop(0, 1e12, 0, 1, 10).size(), 11u);
}

// On random fields triangulated over a rectangle, the assembled outline of level L holds the
// points whose interpolated value is clearly above L and leaves out those clearly below.
TEST(Isoline, OutlinesSeparateHigherFromLowerValues)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<double> coordinate(0.5, 19.5);
    std::uniform_real_distribution<double> signal(-90, -30);
    const QRectF bounds(0, 0, 20, 20);
    int checked = 0;
    for (int field = 0; field < 12; ++field) {
        std::vector<WSPointPtr> points;
        for (const QPointF& c : {QPointF(0, 0), QPointF(0, 20), QPointF(20, 20), QPointF(20, 0)})
            points.push_back(WSPointWithValue::pointWithXYValue(c.x(), c.y(), WSMathNumber::numberWithDouble(signal(random))));
        const int count = 5 + field * 6;
        for (int i = 0; i < count; ++i)
            points.push_back(WSPointWithValue::pointWithXYValue(coordinate(random), coordinate(random),
                                                                WSMathNumber::numberWithDouble(signal(random))));
        WSDelauney delauney;
        delauney.setPointsFromArray(points);
        const WSTriangleArray triangles = delauney.triangleArray();
        ASSERT_FALSE(triangles.empty());

        for (const double level : {-75.0, -60.0, -45.0}) {
            SCOPED_TRACE(testing::Message() << "field " << field << ", level " << level);
            std::vector<WSVectorPtr> segments;
            for (const auto& t : triangles) {
                const auto pieces = WSMathNumber::segmentsForLevel(level, t->valuedVertex1(), t->valuedVertex2(),
                                                                   t->valuedVertex3());
                segments.insert(segments.end(), pieces.begin(), pieces.end());
            }
            std::shuffle(segments.begin(), segments.end(), random);
            const auto paths = WSPath::pathsArrayFromVectorsArray(segments);
            const auto outline = WSPath::bezierPathFromPaths(paths, bounds, false);
            if (!outline)
                continue;  // the level is above or below the whole field
            for (int sample = 0; sample < 200; ++sample) {
                const WSPoint p(coordinate(random), coordinate(random));
                std::optional<double> value;
                for (const auto& t : triangles) {
                    if ((value = WSMathNumber::numberFromValue(t->valueInPoint(p))))
                        break;
                }
                ASSERT_TRUE(value);
                if (std::fabs(*value - level) < 0.5)
                    continue;  // too close to the line to judge
                EXPECT_EQ(outline->contains(p.point()), *value > level)
                    << p.x() << "," << p.y() << " value " << *value;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 3000);
}
