#include "WSDelauney.h"
#include "WSMathNumber.h"
#include "WSPointWithValue.h"

#include <gtest/gtest.h>

#include <thread>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

namespace {

using Grid = std::pair<qint64, qint64>;

// Where the triangulator puts a point: hundredths, rounded half up from single precision.
Grid gridOf(const WSPoint& p)
{
    const float x = float(p.x()) * 100.0f;
    const float y = float(p.y()) * 100.0f;
    return {qint64(std::floor(double(x) + 0.5)), qint64(std::floor(double(y) + 0.5))};
}

__int128 cross(const Grid& o, const Grid& a, const Grid& b)
{
    return __int128(a.first - o.first) * (b.second - o.second) - __int128(a.second - o.second) * (b.first - o.first);
}

// Positive when d lies strictly inside the circle through a, b, c (given counter-clockwise).
__int128 inCircle(const Grid& a, const Grid& b, const Grid& c, const Grid& d)
{
    const __int128 adx = a.first - d.first, ady = a.second - d.second;
    const __int128 bdx = b.first - d.first, bdy = b.second - d.second;
    const __int128 cdx = c.first - d.first, cdy = c.second - d.second;
    const __int128 ad = adx * adx + ady * ady;
    const __int128 bd = bdx * bdx + bdy * bdy;
    const __int128 cd = cdx * cdx + cdy * cdy;
    return adx * (bdy * cd - bd * cdy) - ady * (bdx * cd - bd * cdx) + ad * (bdx * cdy - bdy * cdx);
}

// Twice the area of the convex hull (monotone chain).
__int128 hullArea2(std::vector<Grid> points)
{
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return 0;
    std::vector<Grid> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
            --k;
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    __int128 area = 0;
    for (size_t i = 0; i < hull.size(); ++i)
        area += cross({0, 0}, hull[i], hull[(i + 1) % hull.size()]);
    return area;
}

std::vector<WSPointPtr> randomPoints(std::mt19937& random, int count, int kind)
{
    std::uniform_real_distribution<double> coordinate(-50.0, 150.0);
    std::uniform_int_distribution<int> lattice(0, 30);
    std::vector<WSPointPtr> points;
    for (int i = 0; i < count; ++i) {
        double x, y;
        switch (kind) {
        case 0:  // scattered
            x = coordinate(random);
            y = coordinate(random);
            break;
        case 1:  // a lattice: many co-circular quadruples
            x = lattice(random) * 0.5;
            y = lattice(random) * 0.5;
            break;
        default:  // clusters that collapse on the centimetre grid
            x = std::round(coordinate(random)) + (random() % 100) * 1e-5;
            y = std::round(coordinate(random) / 10) + (random() % 100) * 1e-5;
            break;
        }
        points.push_back(WSPointWithValue::pointWithXYValue(x, y, WSMathNumber::numberWithDouble(i)));
    }
    return points;
}

}  // namespace

TEST(Delauney, SmallInputs)
{
    WSDelauney delauney;
    EXPECT_EQ(delauney.pointsArray(), std::nullopt);
    EXPECT_TRUE(delauney.triangleArray().empty());
    for (int count = 0; count < 3; ++count) {
        std::vector<WSPointPtr> points;
        for (int i = 0; i < count; ++i)
            points.push_back(WSPoint::pointWithXY(i, i * i));
        delauney.setPointsFromArray(points);
        EXPECT_TRUE(delauney.triangleArray().empty()) << count;
    }
    // Points on one line, also after rounding.
    delauney.setPointsFromArray({WSPoint::pointWithXY(0, 0), WSPoint::pointWithXY(1, 1), WSPoint::pointWithXY(2, 2),
                                 WSPoint::pointWithXY(3, 3.001)});
    EXPECT_TRUE(delauney.triangleArray().empty());
    std::vector<WSPointPtr> line;
    for (int i = 0; i < 500; ++i)
        line.push_back(WSPoint::pointWithXY(0.37 * i, 12.5 - 0.74 * i));
    delauney.setPointsFromArray(line);
    EXPECT_TRUE(delauney.triangleArray().empty());
    // Three points of which two share a grid position.
    delauney.setPointsFromArray({WSPoint::pointWithXY(1.0, 0), WSPoint::pointWithXY(1.004, 0), WSPoint::pointWithXY(0, 1)});
    EXPECT_TRUE(delauney.triangleArray().empty());
    // The scaling happens in single precision: 0.145 becomes 14.5 and rounds up to 15, where a
    // product in double precision (14.4999996) would round down to 14. Stored triangulations
    // depend on which of two close points fall together.
    struct Case {
        double x;
        size_t triangles;
    };
    for (const Case& c : {Case{0.15, 0}, Case{0.14, 1}, Case{1.01, 0}, Case{1.0, 1}}) {
        const double halfway = c.x < 1 ? 0.145 : 1.005;
        delauney.setPointsFromArray(
            {WSPoint::pointWithXY(halfway, 0), WSPoint::pointWithXY(c.x, 0), WSPoint::pointWithXY(0, 1)});
        EXPECT_EQ(delauney.triangleArray().size(), c.triangles) << halfway << " and " << c.x;
    }
}

TEST(Delauney, RectangleWithInnerPoint)
{
    const auto inner = WSPointWithValue::pointWithXYValue(3, 2, WSMathNumber::numberWithDouble(1));
    const auto corner = [](double x, double y) {
        return WSPointWithValue::pointWithXYValue(x, y, WSMathNumber::numberWithDouble(0));
    };
    std::vector<WSPointPtr> points{corner(0, 0), corner(10, 0), inner, corner(10, 5), corner(0, 5)};
    WSDelauney delauney;
    delauney.setPointsFromArray(points);
    const WSTriangleArray triangles = delauney.triangleArray();
    ASSERT_EQ(triangles.size(), 4u);
    for (const auto& t : triangles) {
        EXPECT_TRUE(t->hasVertex(*inner));
        const double area = (t->vertex2()->x() - t->vertex1()->x()) * (t->vertex2()->y() + t->vertex1()->y()) +
                            (t->vertex3()->x() - t->vertex2()->x()) * (t->vertex3()->y() + t->vertex2()->y()) +
                            (t->vertex1()->x() - t->vertex3()->x()) * (t->vertex1()->y() + t->vertex3()->y());
        EXPECT_GT(area, 0);
        // The vertices are the caller's objects.
        for (const auto& v : {t->vertex1(), t->vertex2(), t->vertex3()})
            EXPECT_NE(std::find(points.begin(), points.end(), v), points.end());
    }
    // The triangles are kept until the points change.
    EXPECT_EQ(delauney.triangleArray().front(), triangles.front());

    // A value set later shows through the triangles.
    inner->setValue(WSMathNumber::numberWithDouble(42));
    const auto value = triangles.front()->valueInPoint(*inner);
    EXPECT_EQ(WSMathNumber::numberFromValue(value), 42);

    // Adding a point object already held changes nothing but drops the triangles.
    delauney.addPointsFromAray({inner});
    EXPECT_EQ(delauney.pointsArray()->size(), 5u);
    const WSTriangleArray again = delauney.triangleArray();
    EXPECT_EQ(again.size(), 4u);
    EXPECT_NE(again.front(), triangles.front());
    // An equal point as a new object is added and falls onto the same grid position.
    delauney.addPointsFromAray({WSPoint::pointWithXY(3.001, 2)});
    EXPECT_EQ(delauney.pointsArray()->size(), 6u);
    EXPECT_EQ(delauney.triangleArray().size(), 4u);
}

// Seeded sets of 3 to 2,000 points: every triangle clockwise, no grid point strictly inside any
// circumcircle, the triangles tile the convex hull exactly, and every grid position is used by
// exactly one point object.
TEST(Delauney, PropertiesOnRandomSets)
{
    std::mt19937 random(4242);
    const int sizes[] = {3, 4, 7, 25, 100, 400, 2000};
    for (const int size : sizes) {
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(testing::Message() << size << " points, kind " << kind);
            const auto points = randomPoints(random, size, kind);
            WSDelauney delauney;
            delauney.setPointsFromArray(points);
            const WSTriangleArray triangles = delauney.triangleArray();

            std::vector<Grid> grid;
            std::set<Grid> unique;
            for (const auto& p : points) {
                grid.push_back(gridOf(*p));
                unique.insert(grid.back());
            }
            const __int128 hull = hullArea2(grid);
            if (hull == 0) {
                EXPECT_TRUE(triangles.empty());
                continue;
            }

            __int128 total = 0;
            std::map<Grid, const WSPoint*> owner;
            for (const auto& t : triangles) {
                const WSPoint* v[3] = {t->vertex1().get(), t->vertex2().get(), t->vertex3().get()};
                const double clockwise = (float(v[1]->x()) - float(v[0]->x())) * (float(v[1]->y()) + float(v[0]->y())) +
                                         (float(v[2]->x()) - float(v[1]->x())) * (float(v[2]->y()) + float(v[1]->y())) +
                                         (float(v[0]->x()) - float(v[2]->x())) * (float(v[0]->y()) + float(v[2]->y()));
                ASSERT_GT(clockwise, 0);
                Grid g[3];
                for (int i = 0; i < 3; ++i) {
                    g[i] = gridOf(*v[i]);
                    auto [it, fresh] = owner.emplace(g[i], v[i]);
                    ASSERT_EQ(it->second, v[i]) << "two point objects at one grid position";
                }
                // Clockwise on the grid: the counter-clockwise order is g0, g2, g1.
                const __int128 area = cross(g[0], g[2], g[1]);
                ASSERT_GT(area, 0);
                total += area;
                if (size <= 400) {
                    for (const Grid& other : unique)
                        ASSERT_LE(inCircle(g[0], g[2], g[1], other), 0);
                }
            }
            EXPECT_TRUE(total == hull);
            EXPECT_EQ(owner.size(), unique.size());
        }
    }
}

TEST(Delauney, LargeSetHasNoPointInsideACircumcircleNearby)
{
    // For 2,000 points a full check is slow under the sanitizers; check each triangle against
    // the points of its neighbours, where a violation would show first.
    std::mt19937 random(7);
    const auto points = randomPoints(random, 2000, 0);
    WSDelauney delauney;
    delauney.setPointsFromArray(points);
    const WSTriangleArray triangles = delauney.triangleArray();
    ASSERT_FALSE(triangles.empty());
    std::map<const WSPoint*, std::vector<size_t>> around;
    for (size_t i = 0; i < triangles.size(); ++i)
        for (const auto& v : {triangles[i]->vertex1(), triangles[i]->vertex2(), triangles[i]->vertex3()})
            around[v.get()].push_back(i);
    for (const auto& t : triangles) {
        const Grid g0 = gridOf(*t->vertex1()), g1 = gridOf(*t->vertex2()), g2 = gridOf(*t->vertex3());
        for (const auto& v : {t->vertex1(), t->vertex2(), t->vertex3()}) {
            for (const size_t j : around[v.get()]) {
                for (const auto& w : {triangles[j]->vertex1(), triangles[j]->vertex2(), triangles[j]->vertex3()})
                    ASSERT_LE(inCircle(g0, g2, g1, gridOf(*w)), 0);
            }
        }
    }
}

// Heat-map builds, edits and background work triangulate on several threads at once: each
// result must be what the same points give alone.
TEST(Delauney, ConcurrentTriangulationsAgree)
{
    std::mt19937 random(11);
    std::vector<std::vector<WSPointPtr>> sets;
    std::vector<size_t> expected;
    for (int i = 0; i < 4; ++i) {
        sets.push_back(randomPoints(random, 300 + 50 * i, i % 3));
        WSDelauney alone;
        alone.setPointsFromArray(sets.back());
        expected.push_back(alone.triangleArray().size());
    }
    std::vector<std::thread> threads;
    std::vector<int> mismatches(sets.size(), 0);
    for (size_t i = 0; i < sets.size(); ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 10; ++round) {
                WSDelauney delauney;
                delauney.setPointsFromArray(sets[i]);
                if (delauney.triangleArray().size() != expected[i])
                    ++mismatches[i];
            }
        });
    }
    // One shared object asked from several threads triangulates once.
    WSDelauney shared;
    shared.setPointsFromArray(sets[0]);
    std::vector<WSTrianglePtr> firsts(4);
    for (size_t i = 0; i < firsts.size(); ++i)
        threads.emplace_back([&, i] { firsts[i] = shared.triangleArray().front(); });
    for (auto& thread : threads)
        thread.join();
    for (const int count : mismatches)
        EXPECT_EQ(count, 0);
    for (const auto& first : firsts)
        EXPECT_EQ(first, firsts[0]);
}
