#include "GeometryTestShapes.h"
#include "ORCutoutContourMerger.h"
#include "WFBezierCombinatorics.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

using namespace geometry_test;

namespace {

// A random outline inside a 200 x 200 field: a rectangle, a star-shaped polygon of 3 to 12
// corners, or a circle of four cubics; always with a positive edge sum.
QPainterPath randomOutline(QRandomGenerator& random, int* kind = nullptr)
{
    const int k = random.bounded(3);
    if (kind)
        *kind = k;
    QPainterPath path;
    const QPointF centre(20 + random.bounded(160.0), 20 + random.bounded(160.0));
    if (k == 0) {
        path = rectangle(centre.x() - 10 - random.bounded(40.0), centre.y() - 10 - random.bounded(40.0),
                         20 + random.bounded(60.0), 20 + random.bounded(60.0));
    } else if (k == 1) {
        const int corners = 3 + random.bounded(10);
        std::vector<QPointF> points;
        for (int i = 0; i < corners; ++i) {
            const double angle = -2 * M_PI * (i + 0.2 + 0.6 * random.generateDouble()) / corners;
            const double radius = 10 + random.bounded(50.0);
            points.push_back(centre + radius * QPointF(std::cos(angle), std::sin(angle)));
        }
        path = polygon(points);
    } else {
        path = circle(centre, 8 + random.bounded(50.0));
    }
    if (!ORCutoutContourMerger::isClockwiseBezierPath(path))
        path = BriskenBezierPath::reversed(path);
    return path;
}

TEST(WFUnionProperty, UnionFillsWhatEitherOutlineFills)
{
    QRandomGenerator random(20261216);
    const QRect area(-20, -20, 240, 240);
    int failures = 0;
    for (int round = 0; round < 400; ++round) {
        int kindA = 0, kindB = 0;
        const QPainterPath a = randomOutline(random, &kindA);
        const QPainterPath b = randomOutline(random, &kindB);
        const auto united = WFBezierCombinatorics::WFUnionWithPath(a, b);
        ASSERT_TRUE(united) << "round " << round;
        const auto [differ, set] = pixelDifference(rasterise({*united}, area), rasterise({a, b}, area));
        if (differ > 0.005 * set) {
            ++failures;
            ADD_FAILURE() << "round " << round << " kinds " << kindA << "," << kindB << ": " << differ << " of " << set
                          << " pixels differ";
        }
        // Qt's polygon clipper on flattened copies as a second opinion; its flattening of the
        // circles moves their edges by a little, hence the wider margin.
        if (round % 20 == 0) {
            const QPainterPath qt = a.united(b);
            const auto [qtDiffer, qtSet] = pixelDifference(rasterise({*united}, area), rasterise({qt}, area));
            EXPECT_LE(qtDiffer, 0.02 * qtSet) << "round " << round;
        }
    }
    EXPECT_EQ(failures, 0);
}

// Outlines on a 10-unit grid, so that edges are shared, corners touch, vertices fall on
// edges and whole outlines repeat: the cases where the graph has to drop or merge nodes.
QPainterPath gridOutline(QRandomGenerator& random, bool* curved = nullptr)
{
    const auto grid = [&](int cells) { return 10.0 * random.bounded(cells); };
    QPainterPath path;
    const int kind = random.bounded(3);
    if (curved)
        *curved = kind == 2;
    switch (kind) {
    case 0:
        path = rectangle(grid(12), grid(12), 10 + grid(6), 10 + grid(6));
        break;
    case 1: {
        // An L shape.
        const double x = grid(10), y = grid(10), w = 20 + grid(5), h = 20 + grid(5);
        const double cx = 10 + grid(int(w / 10) - 1), cy = 10 + grid(int(h / 10) - 1);
        path = polygon({{x, y}, {x, y + h}, {x + cx, y + h}, {x + cx, y + cy}, {x + w, y + cy}, {x + w, y}});
        break;
    }
    default:
        path = circle({20 + grid(10), 20 + grid(10)}, 10 + grid(3));
        break;
    }
    if (!ORCutoutContourMerger::isClockwiseBezierPath(path))
        path = BriskenBezierPath::reversed(path);
    return path;
}

TEST(WFUnionProperty, GridOutlinesWithSharedEdgesAndCorners)
{
    QRandomGenerator random(77);
    const QRect area(-20, -20, 240, 240);
    int failures = 0;
    int refused = 0;
    int polygonsRefused = 0;
    for (int round = 0; round < 400; ++round) {
        bool curvedA = false, curvedB = false;
        const QPainterPath a = gridOutline(random, &curvedA);
        const QPainterPath b = gridOutline(random, &curvedB);
        // Touching outlines may be refused by the union; the merger then keeps both, and the
        // area must be right either way.
        const auto united = ORCutoutContourMerger::mergedOuterContoursForBezierPaths({a, b});
        ASSERT_TRUE(united) << "round " << round;
        const bool unionRefused = !WFBezierCombinatorics::WFUnionWithPath(a, b).has_value();
        refused += unionRefused;
        // Straight outlines on the grid share edges, corners and stretches of edges but never
        // touch in a single point of tangency: their union must always be made.
        if (unionRefused && !curvedA && !curvedB) {
            ++polygonsRefused;
            ADD_FAILURE() << "round " << round << ": the union of two polygons was refused";
        }
        const auto [differ, set] = pixelDifference(rasterise({*united}, area), rasterise({a, b}, area));
        if (differ > 0.005 * set) {
            ++failures;
            ADD_FAILURE() << "round " << round << ": " << differ << " of " << set << " pixels differ";
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(polygonsRefused, 0);
    // Pairs with circles still unite nearly always.
    EXPECT_LT(refused, 40);
    std::printf("grid pairs refused by the union: %d of 400\n", refused);
}

// The corners of a straight outline, for messages.
std::string describe(const QPainterPath& path)
{
    std::string text;
    for (int i = 0; i < path.elementCount(); ++i)
        text += "(" + std::to_string(int(path.elementAt(i).x)) + "," + std::to_string(int(path.elementAt(i).y)) + ") ";
    return text;
}

TEST(WFUnionProperty, GridPolygonPairsAlwaysUnite)
{
    // Rectangles and L shapes on the grid: shared edges, shared corners, collinear overlaps and
    // vertices on edges, 2,000 pairs. Not one union may be refused, and each fills what the two
    // polygons fill.
    QRandomGenerator random(15);
    const QRect area(-20, -20, 240, 240);
    int refused = 0, failures = 0;
    for (int round = 0; round < 2000; ++round) {
        bool curvedA = true, curvedB = true;
        QPainterPath a, b;
        while (curvedA)
            a = gridOutline(random, &curvedA);
        while (curvedB)
            b = gridOutline(random, &curvedB);
        const auto united = WFBezierCombinatorics::WFUnionWithPath(a, b);
        if (!united) {
            ++refused;
            ADD_FAILURE() << "round " << round << ": refused\n" << describe(a) << "\n" << describe(b);
            continue;
        }
        const auto [differ, set] = pixelDifference(rasterise({*united}, area), rasterise({a, b}, area));
        if (differ > 0.005 * set) {
            ++failures;
            ADD_FAILURE() << "round " << round << ": " << differ << " of " << set << " pixels differ\n"
                          << describe(a) << "\n" << describe(b);
        }
    }
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(failures, 0);
}

} // namespace
