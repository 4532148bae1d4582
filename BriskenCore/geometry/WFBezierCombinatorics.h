#pragma once

#include "WFBezierNodeGraph.h"
#include "WFBezierVectorAngle.h"

#include <QPainterPath>

#include <functional>
#include <optional>

// Counters of one union, for benchmarks.
struct WFUnionStatistics {
    long curveRecursions = 0;
    int nodes = 0;
};

// Boolean combination of two outlines (A, the receiver, and B) that keeps curves as curves:
// the node graph of both is walked, changing outline at crossings, and every piece travelled is
// emitted. Only the union is offered. Both outlines are expected to run the same way round and
// to use the non-zero fill rule.
class WFBezierCombinatorics {
public:
    // Picks the next start node and the outline to walk on; -1 ends the walk.
    using PointFinder = std::function<int(WFBezierNodeGraph& graph, WFOutline& currentOutline)>;
    // Decides at a parallel intersection whether each outline may be followed on; both come in
    // as true.
    using ParallelIntersectRule =
        std::function<void(WFBezierNodeGraph& graph, int node, bool& continueOnA, bool& continueOnB)>;

    // The outline of the union of a and b, or none when either outline cannot be walked (it
    // does not start with a move-to or its fill rule is not non-zero) or when curved outlines
    // touch in a single point of tangency (the walk would need that point passed twice). Two
    // straight outlines always unite: where the walk cannot close a contour (shared edges,
    // corners and collinear stretches on a grid) the polygons are clipped exactly instead.
    // Every contour of the result ends with a piece back to its first point; none means "keep
    // both outlines as they are".
    static std::optional<QPainterPath> WFUnionWithPath(const QPainterPath& a, const QPainterPath& b,
                                                       WFUnionStatistics* statistics = nullptr);

    // `options` is accepted for callers that pass one and ignored.
    static std::optional<QPainterPath> WFTraversePath(const QPainterPath& a, const QPainterPath& b, int options,
                                                      const PointFinder& pointFinder,
                                                      const ParallelIntersectRule& parallelIntersectRule,
                                                      WFUnionStatistics* statistics = nullptr);

    static bool WFContainsNode(const WFBezierNodeGraph& graph, WFOutline containingOutline, int node);

    // Sweeps counter-clockwise round `vertex` over the four directions (A forward, A backward,
    // B forward, B backward) and sums the angles covered. `vectors` gets its angles and flags.
    static WFAngularEnclosure WFAngularEnclosureAtVertex(const QPointF& vertex, const QPainterPath& a,
                                                         const QPainterPath& b, WFBezierVectorAngle vectors[4]);
    static WFAngularEnclosure WFCoincidentNodeAngularCoverage(const WFBezierNodeGraph& graph, int node);
    static WFAngularEnclosure WFParallelIntersectEncloseureForNode(const WFBezierNodeGraph& graph, int node);

    // The two rules of the union, open for tests.
    static int unionPointFinder(WFBezierNodeGraph& graph, WFOutline& currentOutline);
    static void unionParallelIntersectRule(WFBezierNodeGraph& graph, int node, bool& continueOnA,
                                           bool& continueOnB);
};
