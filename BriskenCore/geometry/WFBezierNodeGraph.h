#pragma once

#include "BriskenBezierPathElement.h"
#include "WFBezierOperatingPoint.h"

#include <QPainterPath>

#include <vector>

// The nodes of two outlines and their order along each: every vertex of both and every
// intersection of an element of one with an element of the other. build() gathers them, orders
// them along each outline and classifies the intersections (real crossings stay, mere touches
// go, intersections on a vertex take its place, stretches where the outlines run together are
// marked parallel). The union walk then travels the prepared graph.
//
// "Along" an outline: a node's next is its next link when it has one (the last node of a
// subpath leads back to the first), otherwise the following entry of that outline's index
// path; redundant nodes are passed over both ways.
class WFBezierNodeGraph {
public:
    WFBezierNodeGraph(const QPainterPath& a, const QPainterPath& b);

    // False, with no nodes, when either outline does not start with a move-to or does not use
    // the non-zero fill rule.
    bool build();

    // The steps of build(), for tests that look at the graph half-way.
    bool gather();
    void sortIndexPaths();
    void classifyIntersections();
    void dropMarkedNodes();

    int nodeCount() const { return int(nodes_.size()); }
    WFBezierOperatingPoint& node(int index) { return nodes_[size_t(index)]; }
    const WFBezierOperatingPoint& node(int index) const { return nodes_[size_t(index)]; }
    const QPainterPath& path(WFOutline o) const { return paths_[o]; }
    const std::vector<BriskenBezierPathElement>& elements(WFOutline o) const { return elements_[o]; }
    // Nodes on the outline first, in order along it; the count is how many are on it.
    const std::vector<int>& indexPath(WFOutline o) const { return order_[o]; }
    int indexPathCount(WFOutline o) const { return count_[o]; }
    int nodeAtPosition(WFOutline o, int position) const;

    // -1 stands for "none" in every answer below.
    int nodeOnIndexPathAfterNode(int n, WFOutline o) const;
    int nodeOnIndexPathBeforeNode(int n, WFOutline o) const;
    int nextNonRedundantNode(int n, WFOutline o) const;
    int previousNonRedundantNode(int n, WFOutline o) const;
    int originalVertexOverlappingNode(int n, WFOutline o) const;
    int findMoveToNodeOverlappingNode(int n, WFOutline o) const;
    QPointF midPointBetweenNodes(int n1, int n2, WFOutline o) const;
    QPointF vectorLeavingNodeForNextNode(int n, WFOutline o) const;
    QPointF vectorLeavingNodeForPreviousNode(int n, WFOutline o) const;

    // Whether outline `o`'s filled area (non-zero rule) contains the node; never for an
    // intersection or a touching vertex.
    bool containsNode(WFOutline o, int n) const;
    bool containsPoint(WFOutline o, const QPointF& point) const;

    bool coincide(int n1, int n2) const;
    // The node's parameter within its element: the fractional part, or 1 for a node sitting at
    // the end of its segment (after a whole number, or within 1e-8 above one).
    double localParameter(int n, WFOutline o) const;
    // Sub-searches of the curve-curve intersections made while gathering.
    long curveRecursions() const { return recursions_; }

private:
    void addVertexNodes(WFOutline o);
    void addIntersectionNode(int elementA, int elementB, double tA, double tB, const QPointF& location);
    void classifyNode(int n);
    void takeVertexPlace(int n, int vertex, WFOutline o, bool coincident);
    QPointF vectorLeavingNodeForNextNode(int n, WFOutline o, int depth) const;
    QPointF vectorLeavingNodeForPreviousNode(int n, WFOutline o, int depth) const;
    int stepAfter(int n, WFOutline o) const;
    int stepBefore(int n, WFOutline o) const;

    QPainterPath paths_[2];
    std::vector<BriskenBezierPathElement> elements_[2];
    std::vector<WFBezierOperatingPoint> nodes_;
    std::vector<int> order_[2];
    int count_[2] = {0, 0};
    long recursions_ = 0;
};
