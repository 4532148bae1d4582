// Polygon helpers of the radiant-zone outlines.
#include <gtest/gtest.h>

#include <cmath>

#include "CFloor.h"
#include "PolygonUtils.h"

using MathUtils::Vec2;

namespace {

const FloatPolygon kSquare = {0.0f, 0.0f, 10.0f, 0.0f, 10.0f, 10.0f, 0.0f, 10.0f};

bool allStrictlyInside(const FloatPolygon& points, const FloatPolygon& polygon, double tol)
{
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        if (!PolygonMath::IsStrictlyInside(Vec2{points[i], points[i + 1]}, polygon, tol)) return false;
    return true;
}

} // namespace

TEST(PolygonMath, StrictlyInsideKeepsAMarginFromEveryEdge)
{
    struct Case {
        Vec2 p;
        bool inside;
    } cases[] = {
        {{5.0, 5.0}, true},   {{0.4, 5.0}, false}, {{0.6, 5.0}, true}, {{5.0, 9.5}, false},
        {{-1.0, 5.0}, false}, {{11.0, 11.0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PolygonMath::IsStrictlyInside(c.p, kSquare, 0.25), c.inside) << c.p.x << ", " << c.p.y;
    EXPECT_FALSE(PolygonMath::IsStrictlyInside(Vec2{1.0, 1.0}, FloatPolygon{0, 0, 5, 0}, 0.0));
}

TEST(PolygonMath, RayMeetsOnlyEdgesWithinItsLength)
{
    double t = 0.0, s = 0.0;
    EXPECT_TRUE(MathUtils::RaySegmentIntersect(Vec2{0, 0}, Vec2{1, 0}, Vec2{0.8, -1}, Vec2{0.8, 1}, t, s));
    EXPECT_NEAR(t, 0.8, 1e-12);
    EXPECT_NEAR(s, 0.5, 1e-12);
    EXPECT_FALSE(MathUtils::RaySegmentIntersect(Vec2{0, 0}, Vec2{1, 0}, Vec2{1.5, -1}, Vec2{1.5, 1}, t, s));
    EXPECT_FALSE(MathUtils::RaySegmentIntersect(Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}, t, s));
    EXPECT_DOUBLE_EQ(MathUtils::DistancePointToSegmentSq(Vec2{3, 4}, Vec2{0, 0}, Vec2{0, 0}), 25.0);
    EXPECT_DOUBLE_EQ(MathUtils::DistancePointToSegmentSq(Vec2{5, 2}, Vec2{0, 0}, Vec2{10, 0}), 4.0);
}

TEST(PolygonMath, EscapePointsAreMovedStrictlyInsideTheFill)
{
    // One point on a fill vertex, one beyond an edge, one too close to an edge, one well inside.
    FloatPolygon escape = {0.0f, 0.0f, 12.0f, 5.0f, 5.0f, 9.9f, 5.0f, 5.0f};
    PolygonMath::ClampEscapePolygonToFill(escape, kSquare, 0.5f);
    const double tol = 0.25 * 0.25;
    EXPECT_TRUE(allStrictlyInside(escape, kSquare, tol));
    EXPECT_FLOAT_EQ(escape[6], 5.0f);
    EXPECT_FLOAT_EQ(escape[7], 5.0f);
    // The vertex is moved along its corner bisector by 1.5 cells.
    EXPECT_NEAR(escape[0], 0.75 / std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(escape[1], 0.75 / std::sqrt(2.0), 1e-5);

    // Nothing to do without cells, without a fill or without points.
    FloatPolygon untouched = {20.0f, 20.0f};
    PolygonMath::ClampEscapePolygonToFill(untouched, kSquare, 0.0f);
    PolygonMath::ClampEscapePolygonToFill(untouched, FloatPolygon{0, 0, 1, 1}, 0.5f);
    EXPECT_EQ(untouched, (FloatPolygon{20.0f, 20.0f}));
}

TEST(PolygonMath, PointThatNothingBringsInsideStaysPut)
{
    // A C shape whose vertex mean lies in its gap; an inset wider than the bar it meets throws
    // the edge candidate out of the polygon, and the way to the vertex mean never enters it.
    const FloatPolygon c = {0, 0, 10, 0, 10, 1, 1, 1, 1, 9, 10, 9, 10, 10, 0, 10};
    const Vec2 p{9.0, 5.0};
    const Vec2 out = PolygonMath::ClampPointToPolygonInterior(p, c, 0.01, 2.0, 0.01);
    EXPECT_DOUBLE_EQ(out.x, p.x);
    EXPECT_DOUBLE_EQ(out.y, p.y);
}

TEST(PolygonUtils, SimilarityAndDuplicateEscapes)
{
    CFloor f(4, 4, 1.0f);
    CellPolygon a = {f.at(0, 0), f.at(1, 0), f.at(2, 0), f.at(3, 0)};
    CellPolygon b = {f.at(0, 3), f.at(1, 3), f.at(2, 3)};
    CellPolygon half = {f.at(0, 0), f.at(1, 0), f.at(0, 3), f.at(1, 3)};
    EXPECT_TRUE(PolygonUtils::ArePolygonsSimilar50Percent(a, a));
    EXPECT_FALSE(PolygonUtils::ArePolygonsSimilar50Percent(a, b));
    EXPECT_TRUE(PolygonUtils::ArePolygonsSimilar50Percent(a, half));
    EXPECT_FALSE(PolygonUtils::ArePolygonsSimilar50Percent(a, {}));

    std::vector<CellPolygon> escapes = {a, a, b};
    EXPECT_EQ(PolygonUtils::RemoveEscapeDuplicatesByFillIndex({a}, escapes), 2);
    ASSERT_EQ(escapes.size(), 1u);
    EXPECT_EQ(escapes[0], b);

    TSquare* last = nullptr;
    EXPECT_TRUE(PolygonUtils::PopLastPoint(b, last));
    EXPECT_EQ(last, f.at(2, 3));
    CellPolygon empty;
    EXPECT_FALSE(PolygonUtils::PopLastPoint(empty, last));
    EXPECT_FALSE(PolygonUtils::HasPoint(empty));
}

TEST(PolygonUtils, ExportGivesCellCentresInMetres)
{
    CFloor f(4, 4, 0.5f);
    const FloatPolygon p = PolygonUtils::ExportPolygonAsFloatArr({f.at(1, 2), nullptr});
    EXPECT_EQ(p, (FloatPolygon{0.75f, 1.25f, 0.0f, 0.0f}));
    int32_t count = 7;
    EXPECT_EQ(PolygonUtils::ExportAsFloat({}, &count), nullptr);
    EXPECT_EQ(count, 0);
    float* out = PolygonUtils::ExportAsFloat(p, &count);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_FLOAT_EQ(out[1], 1.25f);
    delete[] out;
}

TEST(PolygonUtils, RunsBeyondTheOuterBoundaryAreTrimmed)
{
    CFloor f(20, 20, 1.0f);
    // Ray 0 runs east: its last complete run in zone 0 ends at column 10. Ray 1 runs north.
    std::vector<std::vector<CellPolygon>> rays = {
        {{f.at(2, 5), f.at(4, 5), f.at(8, 5), f.at(10, 5)}},
        {{f.at(5, 12), f.at(5, 9), f.at(5, 9)}},
    };
    std::vector<CellPolygon> work = {
        {f.at(2, 5), f.at(4, 5), f.at(11, 5), f.at(12, 5), f.at(9, 5), f.at(12, 5), f.at(14, 5)},
        {f.at(5, 15), f.at(5, 14), f.at(5, 8), f.at(5, 7), f.at(5, 10)},
    };
    PolygonUtils::TrimSegmentsBeyondOuterBoundary(work, rays, 0);
    EXPECT_EQ(work[0], (CellPolygon{f.at(2, 5), f.at(4, 5)}));
    // Ray 1 runs towards smaller rows: rows below 9 lie beyond its end.
    EXPECT_EQ(work[1], (CellPolygon{f.at(5, 15), f.at(5, 14), f.at(5, 10)}));

    std::vector<CellPolygon> same = work;
    PolygonUtils::TrimSegmentsBeyondOuterBoundary(same, rays, 1);
    PolygonUtils::TrimSegmentsBeyondOuterBoundary(same, rays, -1);
    EXPECT_EQ(same, work);
}
