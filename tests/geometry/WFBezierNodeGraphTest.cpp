/*
 * Checks the node graph built from two outlines, A and B, using small shapes whose meeting points
 * can be worked out by hand. After build succeeds, nodes are read by index: each carries flags, a
 * location, and links and parameters per outline. The tests cover refused input, the ring of links
 * along an outline, plain crossings, corner touches, shared edges and a crossing on a vertex. Most
 * of them sort the nodes with summarise, where replaced nodes show up as redundant rather than
 * disappearing from the graph.
 */
#include "GeometryTestShapes.h"
#include "ORCutoutContourMerger.h"
#include "WFBezierNodeGraph.h"

#include <gtest/gtest.h>

using namespace geometry_test;

namespace {

// Reverses a path unless it already runs clockwise by the merger's test, so a hand-written polygon
// can list its corners in either order.
QPainterPath sameWay(const QPainterPath& path)
{
    return ORCutoutContourMerger::isClockwiseBezierPath(path) ? path : BriskenBezierPath::reversed(path);
}

// Holds node indices, which have meaning only for the graph they were taken from.
struct Summary {
    std::vector<int> intersections;      // non-redundant nodes on both outlines
    std::vector<int> redundant;
    std::vector<int> touching;
};

Summary summarise(const WFBezierNodeGraph& graph)
{
    Summary s;
    for (int i = 0; i < graph.nodeCount(); ++i) {
        const WFBezierOperatingPoint& n = graph.node(i);
        if (n.has(WFFlagRedundant))
            s.redundant.push_back(i);
        else if (n.isIntersection())
            s.intersections.push_back(i);
        // Tested apart from the chain above, so a touching node can also be listed as redundant or
        // as an intersection.
        if (n.has(WFFlagTouchingVertex))
            s.touching.push_back(i);
    }
    return s;
}

TEST(WFBezierNodeGraph, RefusesOutlinesThatAreNotNonZero)
{
    // The rule is tried on each side in turn, since either outline alone must be enough to refuse
    // the build.
    QPainterPath evenOdd = rectangle(0, 0, 10, 10);
    evenOdd.setFillRule(Qt::OddEvenFill);
    WFBezierNodeGraph refused(evenOdd, rectangle(5, 5, 10, 10));
    EXPECT_FALSE(refused.build());
    EXPECT_EQ(refused.nodeCount(), 0);
    WFBezierNodeGraph refusedB(rectangle(5, 5, 10, 10), evenOdd);
    EXPECT_FALSE(refusedB.build());
    WFBezierNodeGraph empty(BriskenBezierPath::bezierPath(), rectangle(5, 5, 10, 10));
    EXPECT_FALSE(empty.build());
}

TEST(WFBezierNodeGraph, VerticesLinksAndIndexPaths)
{
    // The squares are 10 units apart, so nodes 0 to 4 belong to A and 5 to 9 to B.
    WFBezierNodeGraph graph(rectangle(0, 0, 10, 10), rectangle(20, 0, 10, 10));
    ASSERT_TRUE(graph.build());
    // move, three lines and close for each square, no intersections.
    ASSERT_EQ(graph.nodeCount(), 10);
    EXPECT_EQ(graph.indexPathCount(WFOutlineA), 5);
    EXPECT_EQ(graph.indexPathCount(WFOutlineB), 5);
    const WFBezierOperatingPoint& first = graph.node(0);
    const WFBezierOperatingPoint& last = graph.node(4);
    EXPECT_TRUE(first.has(WFFlagHasPreviousOnA));
    EXPECT_EQ(first.previous[WFOutlineA], 4);
    EXPECT_TRUE(last.has(WFFlagHasNextOnA));
    EXPECT_EQ(last.next[WFOutlineA], 0);
    EXPECT_EQ(last.kind[WFOutlineA], int(BriskenBezierPathElementKind::ClosePath));
    EXPECT_EQ(last.location, QPointF(0, 0)) << "a close-path node sits on its subpath's first point";
    // Walking along A comes round from the close node to the first line, passing the move-to
    // on the same spot, and back the other way.
    EXPECT_EQ(graph.nextNonRedundantNode(3, WFOutlineA), 4);
    // The raw next link of node 4 is 0, but both sit on (0, 0); stopping there would give a step
    // of zero length, so the walk goes on to 1.
    EXPECT_EQ(graph.nextNonRedundantNode(4, WFOutlineA), 1);
    EXPECT_EQ(graph.previousNonRedundantNode(0, WFOutlineA), 3);
    EXPECT_EQ(graph.previousNonRedundantNode(1, WFOutlineA), 0);
    // Node 5 is B's first node. It does not lie on A, which the parameter -1 shows, while 0 is a
    // real position on B.
    EXPECT_EQ(graph.node(5).parameter[WFOutlineA], -1);
    EXPECT_EQ(graph.node(5).parameter[WFOutlineB], 0);
}

TEST(WFBezierNodeGraph, PlusSignKeepsFourCrossings)
{
    // The bars cross at right angles at (40, 40), (60, 40), (40, 60) and (60, 60), so no crossing
    // may be marked parallel.
    WFBezierNodeGraph graph(rectangle(0, 40, 100, 20), rectangle(40, 0, 20, 100));
    ASSERT_TRUE(graph.build());
    const Summary s = summarise(graph);
    EXPECT_EQ(s.intersections.size(), 4u);
    EXPECT_TRUE(s.redundant.empty());
    EXPECT_TRUE(s.touching.empty());
    for (int i : s.intersections)
        EXPECT_FALSE(graph.node(i).has(WFFlagParallelIntersection));
}

TEST(WFBezierNodeGraph, CornerTouchDropsTheIntersectionsAndMarksBothCorners)
{
    WFBezierNodeGraph graph(rectangle(0, 0, 10, 10), rectangle(10, 10, 10, 10));
    ASSERT_TRUE(graph.build());
    const Summary s = summarise(graph);
    EXPECT_TRUE(s.intersections.empty());
    // The two corners are separate nodes at one place, so each outline's mark is collected on its
    // own.
    bool touchingA = false, touchingB = false;
    for (int i : s.touching) {
        EXPECT_EQ(graph.node(i).location, QPointF(10, 10));
        touchingA = touchingA || graph.node(i).isOwnVertexOf(WFOutlineA);
        touchingB = touchingB || graph.node(i).isOwnVertexOf(WFOutlineB);
    }
    EXPECT_TRUE(touchingA);
    EXPECT_TRUE(touchingB);
}

TEST(WFBezierNodeGraph, CornerTouchingAnEdgeFromOutside)
{
    // A diamond whose right corner rests on the middle of the square's left edge.
    const QPainterPath diamond = sameWay(polygon({{0, 5}, {5, 10}, {10, 5}, {5, 0}}));
    WFBezierNodeGraph graph(diamond, rectangle(10, 0, 10, 10));
    ASSERT_TRUE(graph.build());
    const Summary s = summarise(graph);
    EXPECT_TRUE(s.intersections.empty());
    // Without this check an empty list would skip the loop and the test would pass with nothing
    // marked.
    ASSERT_FALSE(s.touching.empty());
    for (int i : s.touching) {
        // The square has no vertex halfway up its edge, so only the diamond's own corner can carry
        // the mark.
        EXPECT_TRUE(graph.node(i).isOwnVertexOf(WFOutlineA));
        EXPECT_EQ(graph.node(i).location, QPointF(10, 5));
    }
}

TEST(WFBezierNodeGraph, SharedStretchEndsBecomeParallelIntersections)
{
    // The squares share the edge x = 10 from y = 5 to y = 10.
    WFBezierNodeGraph graph(rectangle(0, 0, 10, 10), rectangle(10, 5, 10, 10));
    ASSERT_TRUE(graph.build());
    const Summary s = summarise(graph);
    std::vector<QPointF> parallel;
    for (int i : s.intersections) {
        if (graph.node(i).has(WFFlagParallelIntersection))
            parallel.push_back(graph.node(i).location);
    }
    ASSERT_EQ(parallel.size(), 2u);
    // The stretch ends at B's corner (10, 5) and A's corner (10, 10); the order in which the nodes
    // are stored is left open.
    EXPECT_TRUE((parallel[0] == QPointF(10, 10) && parallel[1] == QPointF(10, 5))
                || (parallel[0] == QPointF(10, 5) && parallel[1] == QPointF(10, 10)));
    // The own vertices at those places were replaced.
    for (int i = 0; i < graph.nodeCount(); ++i) {
        const WFBezierOperatingPoint& n = graph.node(i);
        if (n.isOwnVertexOf(WFOutlineA) && n.location == QPointF(10, 10)) {
            EXPECT_TRUE(n.has(WFFlagRedundant));
        }
        // B starts at (10, 5), so its first and its close node both sit there. Nodes of kind 0 are
        // left out of this check.
        if (n.isOwnVertexOf(WFOutlineB) && n.location == QPointF(10, 5) && n.kind[WFOutlineB] != 0) {
            EXPECT_TRUE(n.has(WFFlagRedundant));
        }
    }
}

TEST(WFBezierNodeGraph, CrossingExactlyAtAVertexIsKeptOnce)
{
    // B's lower edge runs through A's corner (10, 10), entering A there.
    const QPainterPath b = sameWay(polygon({{-10, 0}, {30, 20}, {-10, 20}}));
    WFBezierNodeGraph graph(rectangle(0, 0, 10, 10), b);
    ASSERT_TRUE(graph.build());
    int atCorner = 0, redundantAtCorner = 0;
    for (int i = 0; i < graph.nodeCount(); ++i) {
        const WFBezierOperatingPoint& n = graph.node(i);
        // The same edge also crosses A's left side at (0, 5), so intersections elsewhere are
        // passed over.
        if (!n.isIntersection() || n.location != QPointF(10, 10))
            continue;
        if (n.has(WFFlagRedundant)) {
            ++redundantAtCorner;
        } else {
            ++atCorner;
            EXPECT_TRUE(n.has(WFFlagVertexOfA)) << "the crossing took the vertex's place";
        }
    }
    // Two live nodes here would count one crossing twice; none would lose it.
    EXPECT_EQ(atCorner, 1);
    EXPECT_GE(redundantAtCorner, 1) << "found at the end of one element and the start of the next";
}

} // namespace
