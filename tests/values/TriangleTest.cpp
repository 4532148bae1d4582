#include "MathTestSupport.h"
#include "WSMathNumber.h"
#include "WSNetwork.h"
#include "WSPointWithValue.h"
#include "WSTriangle.h"
#include "WSWlanScanResult.h"
#include "TestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

using math_test::at;
using math_test::valueOf;

// The clockwise triangle of the worked examples.
struct Fixture {
    WSPointWithValuePtr a = at(0, 0, -80);
    WSPointWithValuePtr b = at(0, 10, -70);
    WSPointWithValuePtr c = at(10, 0, -60);
    WSTriangle clockwise{a, b, c};
    WSTriangle counterClockwise{a, c, b};
};

WSNetworkPtr network(const QString& bssid, std::optional<double> rssi)
{
    auto record = std::make_shared<WSNetwork>();
    record->setBssid(bssid);
    record->setRssi(rssi);
    return record;
}

}  // namespace

TEST(Triangle, InterpolationInsideAndOnTheBorder)
{
    Fixture f;
    struct Case {
        double x;
        double y;
        std::optional<double> value;
    };
    const Case cases[] = {
        {2.5, 2.5, -72.5},  // through Q = (5, 5) valued -65
        {0, 5, -75},        // on the edge a-b
        {5, 5, -65},        // on the edge b-c
        {5, 0, -70},        // on the edge c-a
        {0, 10, -70},       // a vertex
        {1, 1, -77},
        {6, 6, std::nullopt},
        {-1, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const auto value = valueOf(f.clockwise.valueInPoint(WSPoint(c.x, c.y)));
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_NEAR(*value, *c.value, 1e-9);
        }
        // Counter-clockwise triangles contain nothing.
        EXPECT_EQ(f.counterClockwise.valueInPoint(WSPoint(c.x, c.y)), nullptr);
    }
    // A vertex gives its own value object, unclamped.
    EXPECT_EQ(f.clockwise.valueInPoint(WSPoint(10, 0)).get(), f.c->value().get());
}

TEST(Triangle, ExtrapolationIsClamped)
{
    Fixture f;
    // Outside, the plane would give -55 at (12.5, 0); the result is held to the vertex range.
    EXPECT_EQ(valueOf(f.clockwise.valueInPointInside(WSPoint(12.5, 0), false)), -60);
    // The last step measures from the vertex without sign, so a point behind vertex1 is valued
    // as if it lay towards the opposite edge.
    EXPECT_EQ(valueOf(f.clockwise.valueInPointInside(WSPoint(-5, -5), false)), -65);
    const auto inRange = valueOf(f.clockwise.valueInPointInside(WSPoint(6, 6), false));
    ASSERT_TRUE(inRange);
    EXPECT_GE(*inRange, -80);
    EXPECT_LE(*inRange, -60);
    // A derived or unvalued vertex: nothing.
    WSTriangle missing(f.a, WSPointWithValue::pointWithXY(0, 10), f.c);
    EXPECT_FALSE(missing.allVertexHasValues());
    EXPECT_EQ(missing.valueInPoint(WSPoint(1, 1)), nullptr);
    EXPECT_TRUE(f.clockwise.allVertexHasValues());
}

TEST(Triangle, ClampingByKind)
{
    EXPECT_EQ(WSTriangleNumberByClampingToValues(-60, -50, std::nullopt, std::nullopt, -96), -60);
    EXPECT_EQ(WSTriangleNumberByClampingToValues(-60, -50, -55, -58, -96), -58);
    EXPECT_EQ(WSTriangleNumberByClampingToValues(-40, -50, -55, -58, -96), -50);
    EXPECT_EQ(WSTriangleNumberByClampingToValues(std::nullopt, -50, -55, -58, -96), std::nullopt);

    const QString x = QStringLiteral("00:11:22:33:44:55");
    auto value = network(x, -60);
    value->setDownloadSpeed(5);
    auto clamped = WSTriangleNetworkByClampingToVertexValues(value.get(), network(x, -50).get(), nullptr, nullptr);
    EXPECT_EQ(clamped->rssi(), -60);  // the range is -96 to -50
    EXPECT_EQ(clamped->downloadSpeed(), 0);  // the range is 0 to 0
    EXPECT_EQ(clamped->noise(), std::nullopt);  // absent stays absent
    clamped = WSTriangleNetworkByClampingToVertexValues(value.get(), network(x, -50).get(), network(x, -55).get(),
                                                        network(x, -58).get());
    EXPECT_EQ(clamped->rssi(), -58);

    // Scan results are clamped per BSSID; a network heard at no vertex falls to the floor.
    const QString y = QStringLiteral("00:11:22:33:44:66");
    auto scan = [](std::vector<WSNetworkPtr> networks) { return WSWlanScanResult::wlanScanResultWithWSNetworkArray(networks); };
    auto interpolated = scan({network(x, -40), network(y, -70)});
    interpolated->setScanDate(QDateTime::fromSecsSinceEpoch(1000, Qt::UTC));
    const auto v1 = WSPointWithValue::pointWithXYValue(0, 0, scan({network(x, -50)}));
    const auto v2 = WSPointWithValue::pointWithXYValue(0, 1, scan({network(x, -60)}));
    const auto v3 = WSPointWithValue::pointWithXYValue(1, 0, scan({network(x, -55)}));
    auto result = std::dynamic_pointer_cast<WSWlanScanResult>(
        WSTriangleValueByClampingToVertexValues(interpolated, v1, v2, v3));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->networkWithNormalizedBSSID(x)->rssi(), -50);
    EXPECT_EQ(result->networkWithNormalizedBSSID(y)->rssi(), -96);
    EXPECT_EQ(result->scanDate(), interpolated->scanDate());

    // A mix of kinds is left alone.
    const auto number = WSMathNumber::numberWithDouble(3);
    EXPECT_EQ(WSTriangleValueByClampingToVertexValues(number, v1, v2, v3).get(), number.get());
}

TEST(Triangle, NeighboursAndVertices)
{
    Fixture f;
    const auto d = at(10, 10, -50);
    const auto far = at(20, 20, -40);
    auto t1 = WSTriangle::triangleWithVertexes(f.a, f.b, f.c);
    auto t2 = WSTriangle::triangleWithVertexes(f.b, d, f.c);
    auto t3 = WSTriangle::triangleWithVertexes(d, far, at(20, 10, 0));
    EXPECT_TRUE(t1->isNeighbor(*t2));
    EXPECT_TRUE(t1->isNeighbor(*t1));
    EXPECT_FALSE(t2->isNeighbor(*t3));
    EXPECT_TRUE(t2->hasCommonVertexesWithTriangle(*t3));
    EXPECT_FALSE(t1->hasCommonVertexesWithTriangle(*t3));
    EXPECT_TRUE(t1->hasVertex(WSPoint(0.00000001, 10)));
    EXPECT_NEAR(t1->distanceFromCenterToPoint(WSPoint(10.0 / 3, 10.0 / 3)), 0, 1e-12);

    const WSTriangleArray all{t1, t2, t3};
    EXPECT_EQ(WSTriangle::trianglesWithVertex(*f.c, all), (WSTriangleArray{t1, t2}));
    EXPECT_TRUE(WSTriangle::trianglesWithVertex(WSPoint(99, 99), all).empty());
    EXPECT_EQ(WSTriangle::neighborTrianglesForTriangleArray({t1}, all, false), (WSTriangleArray{t1, t2}));
    EXPECT_EQ(WSTriangle::neighborTrianglesForTriangleArray({t1}, all, true), (WSTriangleArray{t1, t2}));
    EXPECT_EQ(WSTriangle::neighborTrianglesForTriangleArray({t3}, all, true), (WSTriangleArray{t2, t3}));
}

TEST(Triangle, CornerValues)
{
    // A plane v = x + y over a square of four measured points, and a corner at (-10, -10).
    const auto p1 = at(0, 0, 0);
    const auto p2 = at(0, 10, 10);
    const auto p3 = at(10, 10, 20);
    const auto p4 = at(10, 0, 10);
    const auto corner = WSPointWithValue::pointWithXY(-10, -10);
    const WSTriangleArray triangles{
        WSTriangle::triangleWithVertexes(p1, p2, p3), WSTriangle::triangleWithVertexes(p1, p3, p4),
        WSTriangle::triangleWithVertexes(corner, p2, p1), WSTriangle::triangleWithVertexes(corner, p1, p4)};
    const std::vector<WSPointPtr> corners{corner};

    // Without excluded points the triangles around the corner take part too, but give nothing
    // while the corner has no value: the result is that of the other triangles.
    EXPECT_EQ(valueOf(WSTriangle::valueForPoint(*corner, triangles, {}, false)), 20);
    EXPECT_EQ(corner->value(), nullptr);

    EXPECT_TRUE(WSTriangle::isNullMarker(WSTriangle::dummyValueForPoint(*corner, triangles, corners, true)));
    EXPECT_TRUE(WSTriangle::isNullMarker(corner->value()));

    const auto value = valueOf(WSTriangle::valueForPoint(*corner, triangles, corners, true));
    ASSERT_TRUE(value);
    // Both triangles project the corner onto (10, 10) (valued 20); the unsigned distance folds
    // the corner onto that side, and the result stays within the measured range.
    EXPECT_EQ(*value, 20);
    EXPECT_EQ(valueOf(corner->value()), value);
    EXPECT_EQ(WSTriangle::valueForPoint(WSPoint(50, 50), triangles, corners, true), nullptr);
}

TEST(Triangle, CancelledThreadGivesNothing)
{
    const auto p1 = at(0, 0, 0);
    const auto p2 = at(0, 10, 10);
    const auto p3 = at(10, 0, 10);
    const auto corner = WSPointWithValue::pointWithXY(-10, -10);
    const WSTriangleArray triangles{WSTriangle::triangleWithVertexes(p1, p2, p3),
                                    WSTriangle::triangleWithVertexes(corner, p2, p1)};
    bool valueGiven = true;
    bool markerGiven = true;
    bool neighboursGiven = true;
    QThread* thread = QThread::create([&] {
        QThread::currentThread()->requestInterruption();
        valueGiven = WSTriangle::valueForPoint(*corner, triangles, {corner}, true) != nullptr;
        markerGiven = WSTriangle::dummyValueForPoint(*corner, triangles, {corner}, true) != nullptr;
        neighboursGiven = !WSTriangle::neighborTrianglesForTriangleArray(triangles, triangles, true).empty();
    });
    thread->start();
    ASSERT_TRUE(thread->wait(brisken_test::eventCeilingMs()));
    delete thread;
    EXPECT_FALSE(valueGiven);
    EXPECT_FALSE(markerGiven);
    EXPECT_FALSE(neighboursGiven);
    EXPECT_EQ(corner->value(), nullptr);
    // Not cancelled, the same call answers.
    EXPECT_NE(WSTriangle::valueForPoint(*corner, triangles, {corner}, true), nullptr);
}
