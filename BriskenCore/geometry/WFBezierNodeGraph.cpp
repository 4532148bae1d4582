/*
 * Turns two outlines into one list of linked nodes: the end point of each path element and each
 * point where the outlines meet. Gathering collects the nodes, sorting gives each one a position
 * along the outlines it lies on, classifying decides what an intersection on a vertex means, and
 * the last step hides the nodes that lost their place. The order matters, because classification
 * walks from neighbour to neighbour by the sorted positions. Nodes refer to each other by index
 * into one shared vector, so nothing is ever erased from it; unwanted nodes are flagged and the
 * walks step over them.
 */
#include "WFBezierNodeGraph.h"

#include "BriskenBezierPath.h"
#include "WFBezierCommon.h"

#include <algorithm>
#include <cmath>

namespace {
using Kind = BriskenBezierPathElementKind;

using wf_common::kCoincide;
using wf_common::kCurve;
using wf_common::fraction;
using wf_common::distance;


// A close-path counts as a line back to the start of its subpath, so it can be intersected like
// one. A move-to is not straight, as it draws nothing.
bool isStraight(int kind)
{
    return kind == int(Kind::LineTo) || kind == int(Kind::ClosePath);
}

// The point at t of a node's segment: a cubic for curves, a straight line otherwise.
QPointF segmentPoint(const WFCubicCurve& segment, int kind, double t)
{
    if (kind == kCurve)
        return WFGeometryEvaluateCubicCurve(segment, t);
    // Only the first and last entries matter for a line; the two in between are filler that
    // repeats the end point.
    return WFGeometryEvaluateLine(t, segment[0], segment[3]);
}

QRectF segmentBox(const WFCubicCurve& segment, int kind)
{
    if (kind == kCurve)
        return WFGeometryCubicCurveBounds(segment);
    // A line may run leftwards or upwards, which would give a negative width or height;
    // normalizing keeps left below right and top below bottom for boxesNear.
    return QRectF(segment[0], segment[3]).normalized();
}

bool boxesNear(const QRectF& a, const QRectF& b)
{
    // Wider than every tolerance of the intersection functions, so that skipping a pair never
    // changes what they would have found.
    constexpr double margin = 1e-6;
    // Inclusive comparisons, because a horizontal or vertical line has a box with no height or
    // width, which QRectF::intersects would reject as empty.
    return a.left() - margin <= b.right() && b.left() - margin <= a.right() && a.top() - margin <= b.bottom()
        && b.top() - margin <= a.bottom();
}
} // namespace

// Only stores the outlines; the nodes exist after build() has returned true.
WFBezierNodeGraph::WFBezierNodeGraph(const QPainterPath& a, const QPainterPath& b)
    : paths_{a, b}
{
}

// False means that an outline is empty, does not begin with a move-to or is not filled by the
// non-zero rule; the graph must not be walked then.
bool WFBezierNodeGraph::build()
{
    if (!gather())
        return false;
    // Must follow gather(), since positions cover every node, and come before classification,
    // which steps along them. No node is added after this point.
    sortIndexPaths();
    classifyIntersections();
    dropMarkedNodes();
    return true;
}

// Fills nodes_ in a fixed layout: the vertex nodes of A, those of B, then the intersections.
// Element i of A is therefore node i and element j of B is node countA + j, which the lookups
// below and in addIntersectionNode rely on.
bool WFBezierNodeGraph::gather()
{
    nodes_.clear();
    for (WFOutline o : {WFOutlineA, WFOutlineB}) {
        if (paths_[o].fillRule() != Qt::WindingFill)
            return false;
        elements_[o] = BriskenBezierPath::elements(paths_[o]);
        if (elements_[o].empty() || elements_[o][0].kind != Kind::MoveTo)
            return false;
    }
    nodes_.reserve(elements_[0].size() + elements_[1].size() + 10);
    addVertexNodes(WFOutlineA);
    addVertexNodes(WFOutlineB);

    // The vertex node of an element already holds that element as a segment from the current
    // point before it.
    const int countA = int(elements_[0].size());
    const int countB = int(elements_[1].size());
    // Computed once per element of B, as the inner loop compares them with every drawn element of
    // A.
    std::vector<QRectF> boxesB(static_cast<size_t>(countB));
    for (int j = 1; j < countB; ++j) {
        const WFBezierOperatingPoint& vb = nodes_[size_t(countA + j)];
        boxesB[size_t(j)] = segmentBox(vb.segment[WFOutlineB], vb.kind[WFOutlineB]);
    }
    for (int i = 1; i < countA; ++i) {
        if (elements_[0][size_t(i)].kind == Kind::MoveTo)
            continue;
        // Copied rather than referenced: addIntersectionNode appends to nodes_, which may
        // reallocate and leave a reference dangling within the same loop. The same holds for segB.
        const WFCubicCurve segA = nodes_[size_t(i)].segment[WFOutlineA];
        const int kindA = nodes_[size_t(i)].kind[WFOutlineA];
        const QRectF boxA = segmentBox(segA, kindA);
        for (int j = 1; j < countB; ++j) {
            if (elements_[1][size_t(j)].kind == Kind::MoveTo || !boxesNear(boxA, boxesB[size_t(j)]))
                continue;
            const WFCubicCurve segB = nodes_[size_t(countA + j)].segment[WFOutlineB];
            const int kindB = nodes_[size_t(countA + j)].kind[WFOutlineB];
            if (isStraight(kindA) && isStraight(kindB)) {
                double tA = 0, tB = 0;
                if (WFGeometryLineToLineIntersection(tA, tB, segA[0], segA[3], segB[0], segB[3]))
                    addIntersectionNode(i, j, tA, tB, WFGeometryEvaluateLine(tA, segA[0], segA[3]));
            } else if (kindA == kCurve && kindB == kCurve) {
                double tA[6], tB[6];
                const int found = WFGeometryCurveCurveIntersection(segA, segB, tA, tB, &recursions_);
                for (int k = 0; k < found; ++k) {
                    // When the meeting point is at an end of B's element, as with tB = 1, whose
                    // fraction is 0, the point is taken from B so that the node lands on B's
                    // vertex. Otherwise A's curve supplies it.
                    const QPointF location = fraction(tB[k]) < kCoincide ? WFGeometryEvaluateCubicCurve(segB, tB[k])
                                                                          : WFGeometryEvaluateCubicCurve(segA, tA[k]);
                    addIntersectionNode(i, j, tA[k], tB[k], location);
                }
            } else if (kindB == kCurve) {
                double lineT[3], curveT[3];
                const int found = WFGeometryLineCurveIntersection(segB, lineT, curveT, segA[0], segA[3]);
                for (int k = 0; k < found; ++k)
                    addIntersectionNode(i, j, lineT[k], curveT[k], WFGeometryEvaluateLine(lineT[k], segA[0], segA[3]));
            } else {
                double lineT[3], curveT[3];
                // Here A is the curve, so the two parameter arrays swap places in the call below.
                // In both mixed cases the location comes from the straight side.
                const int found = WFGeometryLineCurveIntersection(segA, lineT, curveT, segB[0], segB[3]);
                for (int k = 0; k < found; ++k)
                    addIntersectionNode(i, j, curveT[k], lineT[k], WFGeometryEvaluateLine(lineT[k], segB[0], segB[3]));
            }
        }
    }
    return true;
}

// Adds one node per element, at the point where the element ends, and joins the two ends of each
// subpath into a ring. A subpath's end is known only when the next move-to or the end of the
// outline is reached, hence the deferred finishSubpath.
void WFBezierNodeGraph::addVertexNodes(WFOutline o)
{
    const auto& elements = elements_[o];
    const int base = int(nodes_.size());
    const uint16_t flags = uint16_t(WFBezierOperatingPoint::onFlag(o) | WFBezierOperatingPoint::vertexFlag(o));
    QPointF previousLocation(0, 0);
    int subpathFirst = -1;
    const auto finishSubpath = [&](int last) {
        if (subpathFirst < 0)
            return;
        // The first node gets a link back to the last, and the last is allowed to follow its own
        // link to the first. Nodes in between have neither flag and are stepped through by
        // position.
        nodes_[size_t(subpathFirst)].set(WFBezierOperatingPoint::hasPreviousFlag(o));
        nodes_[size_t(subpathFirst)].previous[o] = last;
        nodes_[size_t(last)].set(WFBezierOperatingPoint::hasNextFlag(o));
    };
    for (size_t i = 0; i < elements.size(); ++i) {
        const BriskenBezierPathElement& e = elements[i];
        const int index = base + int(i);
        if (e.kind == Kind::MoveTo) {
            // Has to run before subpathFirst moves on to the new subpath, as it still needs the
            // old first node.
            if (i > 0)
                finishSubpath(index - 1);
            subpathFirst = index;
        }
        WFBezierOperatingPoint node;
        node.location = e.endPoint();
        if (e.kind == Kind::CurveTo)
            node.segment[o] = {previousLocation, e.points[0], e.points[1], e.points[2]};
        else
            node.segment[o] = {previousLocation, node.location, node.location, node.location};
        // A vertex ends its element, so its parameter is the whole number i. The stretch from i -
        // 1 to i belongs to element i.
        node.parameter[o] = double(i);
        node.kind[o] = int(e.kind);
        // Stored on every node but followed only where the has-next flag is set.
        node.next[o] = subpathFirst;
        node.flags = flags;
        nodes_.push_back(node);
        previousLocation = node.location;
    }
    finishSubpath(base + int(elements.size()) - 1);
}

void WFBezierNodeGraph::addIntersectionNode(int elementA, int elementB, double tA, double tB, const QPointF& location)
{
    const WFBezierOperatingPoint& va = nodes_[size_t(elementA)];
    const WFBezierOperatingPoint& vb = nodes_[elements_[0].size() + size_t(elementB)];
    WFBezierOperatingPoint node;
    node.location = location;
    node.segment[WFOutlineA] = va.segment[WFOutlineA];
    node.segment[WFOutlineB] = vb.segment[WFOutlineB];
    node.kind[WFOutlineA] = va.kind[WFOutlineA];
    node.kind[WFOutlineB] = vb.kind[WFOutlineB];
    // Puts the intersection on the same scale as the vertices: t = 0.25 on element 3 gives 2.25,
    // between vertex 2 and vertex 3. At t = 1 it gives 3, equal to the vertex, and the sort has to
    // break the tie.
    node.parameter[WFOutlineA] = (elementA - 1) + tA;
    node.parameter[WFOutlineB] = (elementB - 1) + tB;
    node.flags = WFFlagOnA | WFFlagOnB;
    nodes_.push_back(node);
}

// Builds for each outline the order in which its nodes are met. Nodes that are not on the outline
// go to the end and are left out of count_, so nodeAtPosition never returns them.
void WFBezierNodeGraph::sortIndexPaths()
{
    const int n = nodeCount();
    for (WFOutline o : {WFOutlineA, WFOutlineB}) {
        std::vector<int>& order = order_[o];
        order.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = i;
        const uint16_t on = WFBezierOperatingPoint::onFlag(o);
        const uint16_t hasPrevious = WFBezierOperatingPoint::hasPreviousFlag(o);
        const uint16_t hasNext = WFBezierOperatingPoint::hasNextFlag(o);
        std::stable_sort(order.begin(), order.end(), [&](int i, int j) {
            const WFBezierOperatingPoint& a = nodes_[size_t(i)];
            const WFBezierOperatingPoint& b = nodes_[size_t(j)];
            if (a.has(on) != b.has(on))
                return a.has(on);
            if (!a.has(on))
                return false;
            if (a.parameter[o] != b.parameter[o])
                return a.parameter[o] < b.parameter[o];
            // On equal parameters the first node of a subpath goes before the others and the last
            // node after them. An intersection on either end thus stays inside the ring; otherwise
            // the jump from last to first would pass it by.
            if (a.has(hasPrevious) != b.has(hasPrevious))
                return a.has(hasPrevious);
            if (a.has(hasNext) != b.has(hasNext))
                return b.has(hasNext);
            return false;
        });
        int count = n;
        for (int k = 0; k < n; ++k) {
            WFBezierOperatingPoint& node = nodes_[size_t(order[size_t(k)])];
            if (!node.has(on)) {
                count = k;
                break;
            }
            // Written only for nodes on this outline, so the stepping functions may be asked only
            // about such nodes.
            node.position[o] = k;
        }
        count_[o] = count;
    }
}

int WFBezierNodeGraph::nodeAtPosition(WFOutline o, int position) const
{
    if (position < 0 || position >= count_[o])
        return -1;
    return order_[o][size_t(position)];
}

int WFBezierNodeGraph::stepAfter(int n, WFOutline o) const
{
    // At the end of a subpath the link leads back to its start; going by position would run on
    // into the next subpath.
    const WFBezierOperatingPoint& node = nodes_[size_t(n)];
    if (node.has(WFBezierOperatingPoint::hasNextFlag(o)))
        return node.next[o];
    return nodeAtPosition(o, node.position[o] + 1);
}

int WFBezierNodeGraph::stepBefore(int n, WFOutline o) const
{
    const WFBezierOperatingPoint& node = nodes_[size_t(n)];
    if (node.has(WFBezierOperatingPoint::hasPreviousFlag(o)))
        return node.previous[o];
    return nodeAtPosition(o, node.position[o] - 1);
}

int WFBezierNodeGraph::nodeOnIndexPathAfterNode(int n, WFOutline o) const
{
    // Steps over redundant nodes by way of their own links and positions, so a hidden node still
    // carries the walk to its neighbours. The result can be n itself when nothing else is left on
    // the ring, or -1 at the end of the order. The guard bounds the loop if a ring of redundant
    // nodes never returns to n.
    int m = stepAfter(n, o);
    for (int guard = nodeCount(); m >= 0 && m != n && nodes_[size_t(m)].has(WFFlagRedundant) && guard > 0; --guard)
        m = stepAfter(m, o);
    return m;
}

int WFBezierNodeGraph::nodeOnIndexPathBeforeNode(int n, WFOutline o) const
{
    int m = stepBefore(n, o);
    for (int guard = nodeCount(); m >= 0 && m != n && nodes_[size_t(m)].has(WFFlagRedundant) && guard > 0; --guard)
        m = stepBefore(m, o);
    return m;
}

bool WFBezierNodeGraph::coincide(int n1, int n2) const
{
    return distance(nodes_[size_t(n1)].location, nodes_[size_t(n2)].location) < kCoincide;
}

// The next node at a different place. Several nodes can share a spot, for instance a vertex and
// the intersections on it, and they give no direction. Returns -1 when the whole ring lies on that
// spot or the order ends.
int WFBezierNodeGraph::nextNonRedundantNode(int n, WFOutline o) const
{
    int m = nodeOnIndexPathAfterNode(n, o);
    for (int guard = nodeCount(); m >= 0 && m != n && coincide(m, n) && guard > 0; --guard)
        m = nodeOnIndexPathAfterNode(m, o);
    return (m == n || (m >= 0 && coincide(m, n))) ? -1 : m;
}

int WFBezierNodeGraph::previousNonRedundantNode(int n, WFOutline o) const
{
    int m = nodeOnIndexPathBeforeNode(n, o);
    for (int guard = nodeCount(); m >= 0 && m != n && coincide(m, n) && guard > 0; --guard)
        m = nodeOnIndexPathBeforeNode(m, o);
    return (m == n || (m >= 0 && coincide(m, n))) ? -1 : m;
}

// Finds the vertex of outline o that shares the node's position, looking forwards first and then
// backwards, and stopping at the first node that lies elsewhere. Returns -1 when there is none.
int WFBezierNodeGraph::originalVertexOverlappingNode(int n, WFOutline o) const
{
    if (nodes_[size_t(n)].isOwnVertexOf(o))
        return n;
    int m = nodeOnIndexPathAfterNode(n, o);
    for (int guard = nodeCount(); m >= 0 && m != n && coincide(m, n) && guard > 0; --guard) {
        if (nodes_[size_t(m)].isOwnVertexOf(o))
            return m;
        m = nodeOnIndexPathAfterNode(m, o);
    }
    m = nodeOnIndexPathBeforeNode(n, o);
    for (int guard = nodeCount(); m >= 0 && m != n && coincide(m, n) && guard > 0; --guard) {
        if (nodes_[size_t(m)].isOwnVertexOf(o))
            return m;
        m = nodeOnIndexPathBeforeNode(m, o);
    }
    return -1;
}

int WFBezierNodeGraph::findMoveToNodeOverlappingNode(int n, WFOutline o) const
{
    for (int i = 0; i < nodeCount(); ++i) {
        const WFBezierOperatingPoint& node = nodes_[size_t(i)];
        if (!node.has(WFFlagToBeDropped) && node.kind[o] == int(Kind::MoveTo) && coincide(i, n))
            return i;
    }
    return -1;
}

// Where the node sits on its own segment, from 0 to 1. A vertex with parameter 3 has fraction 0
// but lies at the end of its segment, so it yields 1; an intersection at 2.25 yields 0.25.
double WFBezierNodeGraph::localParameter(int n, WFOutline o) const
{
    const WFBezierOperatingPoint& node = nodes_[size_t(n)];
    const double t = fraction(node.parameter[o]);
    // Curve intersections come out of a subdivision, so a node at the end of an element carries
    // a parameter a hair above the whole number rather than on it.
    if (t < kCoincide && distance(node.location, node.segment[o][3]) < kCoincide)
        return 1;
    return t;
}

// Expects n2 to follow n1 within the element that n2 carries. From 2 to 2.5 the mean is 2.25, so
// the curve of element 3 is evaluated at 0.25.
QPointF WFBezierNodeGraph::midPointBetweenNodes(int n1, int n2, WFOutline o) const
{
    const WFBezierOperatingPoint& a = nodes_[size_t(n1)];
    const WFBezierOperatingPoint& b = nodes_[size_t(n2)];
    if (b.kind[o] == kCurve)
        return WFGeometryEvaluateCubicCurve(b.segment[o], fraction((a.parameter[o] + b.parameter[o]) / 2));
    return (a.location + b.location) / 2;
}

QPointF WFBezierNodeGraph::vectorLeavingNodeForNextNode(int n, WFOutline o) const
{
    return vectorLeavingNodeForNextNode(n, o, 0);
}

QPointF WFBezierNodeGraph::vectorLeavingNodeForPreviousNode(int n, WFOutline o) const
{
    return vectorLeavingNodeForPreviousNode(n, o, 0);
}

QPointF WFBezierNodeGraph::vectorLeavingNodeForNextNode(int n, WFOutline o, int depth) const
{
    int r = nextNonRedundantNode(n, o);
    if (r < 0)
        return {};
    // The first node of a subpath has no drawn segment leading to it, so the node after it is used
    // for the direction.
    if (nodes_[size_t(r)].has(WFFlagHasPreviousOnA) || nodes_[size_t(r)].has(WFFlagHasPreviousOnB))
        r = nextNonRedundantNode(r, o);
    if (r < 0)
        return {};
    const WFBezierOperatingPoint& node = nodes_[size_t(n)];
    const WFBezierOperatingPoint& next = nodes_[size_t(r)];
    switch (next.kind[o]) {
    case int(Kind::CurveTo):
        // The curve out of n is stored with the next node, as nodes hold the segment that leads to
        // them. For a vertex with parameter 3 the fraction is 0, the start of that curve, which is
        // why localParameter, giving 1, is not used here.
        return WFGeometryCubicDerivativeAt(next.segment[o], fraction(node.parameter[o]));
    case int(Kind::ClosePath):
        // From a move-to whose next distinct node is a close-path, the direction is taken from
        // that node onwards instead. The depth limit ends the recursion on degenerate subpaths.
        if (node.kind[o] == int(Kind::MoveTo) && depth < 4)
            return vectorLeavingNodeForNextNode(r, o, depth + 1);
        return next.location - node.location;
    default:
        return next.location - node.location;
    }
}

QPointF WFBezierNodeGraph::vectorLeavingNodeForPreviousNode(int n, WFOutline o, int depth) const
{
    int r = previousNonRedundantNode(n, o);
    if (r < 0)
        return {};
    if (nodes_[size_t(r)].has(WFFlagHasNextOnA))
        r = previousNonRedundantNode(r, o);
    if (r < 0)
        return {};
    const WFBezierOperatingPoint& node = nodes_[size_t(n)];
    const WFBezierOperatingPoint& previous = nodes_[size_t(r)];
    switch (node.kind[o]) {
    case int(Kind::CurveTo): {
        // The curve into n is its own segment, so the tangent is taken at the node's place on it
        // and negated to point backwards. At a vertex localParameter gives 1, the end of the
        // curve.
        return -WFGeometryCubicDerivativeAt(node.segment[o], localParameter(n, o));
    }
    case int(Kind::MoveTo):
        if (previous.kind[o] == int(Kind::ClosePath) && depth < 4)
            return vectorLeavingNodeForPreviousNode(r, o, depth + 1);
        return previous.location - node.location;
    default:
        return previous.location - node.location;
    }
}

bool WFBezierNodeGraph::containsPoint(WFOutline o, const QPointF& point) const
{
    return BriskenBezierPath::containsPoint(paths_[o], point, Qt::WindingFill);
}

// A node that lies on both outlines counts as not inside, without asking the point test, whose
// answer on a boundary would hang on rounding.
bool WFBezierNodeGraph::containsNode(WFOutline o, int n) const
{
    const WFBezierOperatingPoint& node = nodes_[size_t(n)];
    if (node.isIntersection() || node.has(WFFlagTouchingVertex))
        return false;
    return containsPoint(o, node.location);
}

void WFBezierNodeGraph::classifyIntersections()
{
    for (int n = 0; n < nodeCount(); ++n) {
        const WFBezierOperatingPoint& node = nodes_[size_t(n)];
        // Classifying one intersection may mark others on the same spot to be dropped; skipping
        // those lets a single node stand for the spot.
        if (node.isIntersection() && !node.has(WFFlagToBeDropped) && !node.has(WFFlagRedundant))
            classifyNode(n);
    }
}

// Marks become effective only here. Until now the marked nodes could still be reached, so each
// classification saw the same neighbours whatever had been decided before it.
void WFBezierNodeGraph::dropMarkedNodes()
{
    for (WFBezierOperatingPoint& node : nodes_) {
        if (node.has(WFFlagToBeDropped))
            node.set(WFFlagRedundant);
    }
}

// Decides whether an intersection on a vertex is a real change of side, a shared stretch or a mere
// touch. In the first two cases it usually replaces the vertex, in the last it is dropped. An
// intersection inside an element of both outlines has no vertex to compete with and passes through
// unchanged.
void WFBezierNodeGraph::classifyNode(int n)
{
    const auto onVertex = [this, n](WFOutline o) {
        const double p = nodes_[size_t(n)].parameter[o];
        // Rounding to the nearest whole number catches parameters a hair below it as well as
        // above.
        return std::fabs(p - std::round(p)) < kCoincide;
    };
    const bool onVertexOf[2] = {onVertex(WFOutlineA), onVertex(WFOutlineB)};
    bool crossing = false;
    bool coincident = false;
    int vertex[2] = {-1, -1};
    int forwardNode[2] = {-1, -1};
    QPointF backward[2], forward[2];

    // Each outline's own directions at the node, and the other outline's direction tested
    // against them when the node is inside one of that outline's elements.
    for (WFOutline o : {WFOutlineA, WFOutlineB}) {
        const WFOutline other = WFOtherOutline(o);
        if (!onVertexOf[o])
            continue;
        const int v = originalVertexOverlappingNode(n, o);
        if (v < 0)
            continue;
        vertex[o] = v;
        const WFBezierOperatingPoint& node = nodes_[size_t(n)];
        const WFBezierOperatingPoint& vx = nodes_[size_t(v)];
        int p = previousNonRedundantNode(n, o);
        int q = nextNonRedundantNode(n, o);
        if (p >= 0) {
            // A neighbouring spot may be reached through an intersection node first; the outline's
            // own vertex there is preferred, since sameWhole looks only at vertices.
            const int own = originalVertexOverlappingNode(p, o);
            p = own >= 0 ? own : p;
        }
        if (q >= 0) {
            const int own = originalVertexOverlappingNode(q, o);
            q = own >= 0 ? own : q;
        }
        forwardNode[o] = q;
        const auto sameWhole = [&](int m) {
            return !nodes_[size_t(m)].isIntersection()
                && std::floor(nodes_[size_t(m)].parameter[o]) == std::floor(vx.parameter[o]);
        };
        // Without a distinct neighbour there is no direction to compare, so the node is
        // provisionally taken as a crossing. When both outlines have a vertex here, the corner
        // test further down replaces that verdict.
        if (p < 0 || sameWhole(p)) {
            backward[o] = QPointF();
            crossing = true;
        } else if (vx.kind[o] == kCurve) {
            backward[o] = -WFGeometryCubicDerivativeAt(vx.segment[o], 1);
        } else {
            backward[o] = nodes_[size_t(p)].location - node.location;
        }
        if (q < 0 || sameWhole(q)) {
            forward[o] = QPointF();
            crossing = true;
        } else if (nodes_[size_t(q)].kind[o] == kCurve) {
            // The neighbour's segment starts at this vertex even if the neighbour is an
            // intersection part way along it, so its derivative at 0 is the direction leaving the
            // corner.
            forward[o] = WFGeometryCubicDerivativeAt(nodes_[size_t(q)].segment[o], 0);
        } else {
            forward[o] = nodes_[size_t(q)].location - node.location;
        }
        if (!onVertexOf[other]) {
            // The other outline passes straight through this point. If it runs along (1, 0),
            // corner directions (-1, 1) and (1, 1) stay on one side and only touch, while (-1, 1)
            // and (1, -1) lie on opposite sides and cross.
            const QPointF direction = node.kind[other] == kCurve
                ? WFGeometryCubicDerivativeAt(node.segment[other], fraction(node.parameter[other]))
                : node.location - node.segment[other][0];
            if (!WFGeometryVectorsOnSameSideOfLine(direction, backward[o], forward[o]))
                crossing = true;
            if (WFGeometryVectorsCoincident(direction, backward[o], forward[o]))
                coincident = true;
        }
    }

    bool adjacent = false;
    if (onVertexOf[0] && onVertexOf[1]) {
        // Two corners meet, so all four directions are compared at once; this overwrites whatever
        // the loop above found for either outline alone.
        crossing = WFGeometryVectorsCrossCorner(backward[0], forward[0], backward[1], forward[1]);
        for (WFOutline o : {WFOutlineA, WFOutlineB}) {
            const int q = forwardNode[o];
            // A second chance where the directions at the corner show no crossing: if the stretch
            // to the next intersection has its middle inside the other outline, the outline does
            // enter it here.
            if (!crossing && vertex[o] >= 0 && q >= 0 && nodes_[size_t(q)].isIntersection())
                crossing = containsPoint(WFOtherOutline(o), midPointBetweenNodes(n, q, o));
        }
        if (vertex[0] >= 0 && vertex[1] >= 0)
            coincident = true;
        adjacent = !crossing && WFGeometryVectorsAdjacent4(backward[0], forward[0], backward[1], forward[1]);
    }

    for (WFOutline o : {WFOutlineA, WFOutlineB}) {
        if (vertex[o] < 0)
            continue;
        // A touch leaves the vertex in place and drops the intersection. A coincident direction
        // saves the node only when the other outline has no vertex here; between two corners it
        // takes a crossing or adjacent directions.
        if (!crossing && !adjacent && (!coincident || onVertexOf[WFOtherOutline(o)])) {
            nodes_[size_t(n)].set(WFFlagToBeDropped);
            nodes_[size_t(vertex[o])].set(WFFlagTouchingVertex);
        } else {
            takeVertexPlace(n, vertex[o], o, coincident);
        }
    }
}

// Lets intersection n stand in for vertex v on outline o: everything else on the spot is marked,
// and n inherits the vertex's flags and ring links. Links elsewhere that still name v keep
// working, because walks pass through a redundant node to its neighbours.
void WFBezierNodeGraph::takeVertexPlace(int n, int v, WFOutline o, bool coincident)
{
    nodes_[size_t(v)].set(WFFlagToBeDropped);
    // Everything else sitting on this spot along the outline goes; remember what was met, in
    // order, for the segment hand-over below.
    std::vector<int> met;
    const auto sweep = [&](bool forwards) {
        int m = forwards ? nodeOnIndexPathAfterNode(n, o) : nodeOnIndexPathBeforeNode(n, o);
        for (int guard = nodeCount(); m >= 0 && m != n && guard > 0; --guard) {
            if (distance(nodes_[size_t(m)].location, nodes_[size_t(n)].location) > kCoincide)
                break;
            nodes_[size_t(m)].set(WFFlagToBeDropped);
            met.push_back(m);
            m = forwards ? nodeOnIndexPathAfterNode(m, o) : nodeOnIndexPathBeforeNode(m, o);
        }
    };
    sweep(true);
    sweep(false);
    // The sweeps stop at the first node that lies elsewhere, so a move-to on this spot that they
    // did not reach is looked up by location.
    const int moveTo = findMoveToNodeOverlappingNode(n, o);
    if (moveTo >= 0 && moveTo != n)
        nodes_[size_t(moveTo)].set(WFFlagToBeDropped);

    WFBezierOperatingPoint& node = nodes_[size_t(n)];
    const double t = localParameter(n, o);
    // A node at the very start of its element really ends the element before: give it that
    // element's curve, so that the walk can draw the curve into it.
    if (distance(node.segment[o][0], segmentPoint(node.segment[o], node.kind[o], t)) < kCoincide) {
        for (int m : met) {
            const WFBezierOperatingPoint& other = nodes_[size_t(m)];
            if (other.kind[o] == kCurve && distance(other.segment[o][3], node.segment[o][0]) < kCoincide) {
                node.segment[o] = other.segment[o];
                break;
            }
        }
    }

    const WFBezierOperatingPoint& vx = nodes_[size_t(v)];
    if (coincident)
        node.set(WFFlagParallelIntersection);
    // Each flag is copied whether set or clear, so n ends a subpath exactly where v did. The links
    // below are meaningful only together with these flags.
    for (uint16_t flag : {WFBezierOperatingPoint::vertexFlag(o), WFBezierOperatingPoint::hasPreviousFlag(o),
                          WFBezierOperatingPoint::hasNextFlag(o), uint16_t(WFFlagTouchingVertex)})
        node.set(flag, vx.has(flag));
    node.previous[o] = vx.previous[o];
    node.next[o] = vx.next[o];
}
