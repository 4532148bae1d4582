/*
 * Unites two outlines by walking along their borders on a graph of vertices and intersections.
 * WFUnionWithPath() gives the walk in WFTraversePath() a finder that picks each contour's first
 * node and a rule for parallel nodes; the walk draws the stretches it passes and changes outline
 * at crossings. Finder and walk share the visited flags: a marked node is not picked again, and
 * reaching one ends the contour. Angle sums round a node tell whether the union covers it wholly.
 * When the walk gives nothing, two straight non-zero outlines are clipped as polygons instead.
 */
#include "WFBezierCombinatorics.h"

#include "BriskenBezierPath.h"
#include "WFBezierCommon.h"
#include "ORCutoutContourMerger.h"

#include <QPolygonF>

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {
using Kind = BriskenBezierPathElementKind;

using wf_common::kCoincide;
using wf_common::kCurve;
using wf_common::fraction;
using wf_common::distance;
// A node whose surroundings the union covers up to this angle lies inside the union.
constexpr double kFullTurn = 2 * M_PI - 1e-7;


void appendCubic(QPainterPath& path, const WFCubicCurve& c)
{
    path.cubicTo(c[1], c[2], c[3]);
}

// Draws the stretch of a curve element that ends at node n, the walk being on outline o.
void emitCurveInto(QPainterPath& result, const WFBezierNodeGraph& graph, int n, WFOutline o)
{
    const WFBezierOperatingPoint& node = graph.node(n);
    const WFCubicCurve& segment = node.segment[o];
    // A plain node ends its element, so the stretch runs from the previous node's place t to the
    // curve's end; without a previous node the whole curve is drawn.
    if (!node.isIntersection()) {
        const int previous = graph.previousNonRedundantNode(n, o);
        const double t = previous >= 0 ? fraction(graph.node(previous).parameter[o]) : 0;
        WFCubicCurve right;
        WFGeometrySplitCubicCurve(segment, t, nullptr, &right);
        appendCubic(result, right);
        return;
    }
    const double t = graph.localParameter(n, o);
    if (t < kCoincide && distance(segment[0], WFGeometryEvaluateCubicCurve(segment, t)) < kCoincide) {
        result.lineTo(segment[0]);
        return;
    }
    WFCubicCurve first;
    WFGeometrySplitCubicCurve(segment, t, &first, nullptr);
    const int previous = graph.previousNonRedundantNode(n, o);

    // Splitting makes the front part run from 0 to 1 again, so the previous intersection is looked
    // up on `first`. With intersections at 0.2 and 0.8 of the curve, `first` covers 0 to 0.8, u is
    // 0.25 and the piece drawn is 0.2 to 0.8.
    double u = 0;
    if (previous >= 0 && graph.node(previous).isIntersection()
        && WFGeometryParameterForCubicCurvePoint(first, u, graph.node(previous).location)) {
        WFCubicCurve piece;
        WFGeometrySplitCubicCurve(first, u, nullptr, &piece);
        appendCubic(result, piece);
        return;
    }
    appendCubic(result, first);
}

// Position on outline o after keeping or changing at node n.
int positionAfter(const WFBezierNodeGraph& graph, int n, WFOutline o)
{
    const WFBezierOperatingPoint& node = graph.node(n);
    if (node.has(WFBezierOperatingPoint::hasNextFlag(o)))
        return graph.node(node.next[o]).position[o];
    return node.position[o] + 1;
}
} // namespace

namespace {

bool isStraightOutline(const QPainterPath& path)
{
    if (path.isEmpty() || path.fillRule() != Qt::WindingFill)
        return false;
    for (int i = 0; i < path.elementCount(); ++i) {
        if (path.elementAt(i).isCurveTo() || path.elementAt(i).type == QPainterPath::CurveToDataElement)
            return false;
    }
    return true;
}

// The modulo adds the closing edge. The sign agrees with isClockwiseBezierPath(): (0, 0), (0, 1),
// (1, 1), (1, 0) gives 0 + 1 + 0 + 0 = 1, positive for clockwise with y up.
double signedArea(const QPolygonF& polygon)
{
    double sum = 0;
    for (qsizetype i = 0; i < polygon.size(); ++i)
        sum += WFGeometryEdgeSignedArea(polygon[i], polygon[(i + 1) % polygon.size()]);
    return sum;
}

// The union of two straight outlines by exact polygon clipping, for the pairs whose walk does not
// close: outlines on a grid sharing edges, corners and stretches of edges meet in nodes the walk
// cannot order. The contours come back in the walk's form: outer ones turning the way A turns,
// holes the other way, each ending on its first point.
std::optional<QPainterPath> straightUnion(const QPainterPath& a, const QPainterPath& b)
{
    const QList<QPolygonF> polygons = a.united(b).simplified().toSubpathPolygons();
    std::vector<QPolygonF> contours;
    for (QPolygonF polygon : polygons) {
        if (polygon.size() > 1 && polygon.first() == polygon.last())
            polygon.removeLast();
        QPolygonF cleaned;
        for (const QPointF& p : polygon) {
            if (cleaned.isEmpty() || distance(cleaned.last(), p) > kCoincide)
                cleaned.append(p);
        }
        // Fewer than three distinct points or next to no area is a sliver, which has no direction
        // to set.
        if (cleaned.size() >= 3 && std::fabs(signedArea(cleaned)) > kCoincide)
            contours.push_back(cleaned);
    }
    if (contours.empty())
        return std::nullopt;
    const bool outerSign = ORCutoutContourMerger::isClockwiseBezierPath(a);
    QPainterPath result = BriskenBezierPath::bezierPath();
    for (size_t i = 0; i < contours.size(); ++i) {
        QPolygonF contour = contours[i];
        // Contours of the clipped result do not cross: a point just inside one of its edges is
        // inside exactly the contours that enclose the whole contour.
        const QPointF probe = (contour[0] + contour[1]) / 2;
        // Even depth means an outer contour, odd a hole: a ring has depth 0 outside, 1 for its
        // hole and 2 for an island in it. The probe lies on the contour's own edge, so that
        // contour is not counted.
        int depth = 0;
        for (size_t j = 0; j < contours.size(); ++j)
            depth += j != i && contours[j].containsPoint(probe, Qt::OddEvenFill);
        const bool wanted = (depth % 2 == 0) == outerSign;
        if ((signedArea(contour) > 0) != wanted)
            std::reverse(contour.begin(), contour.end());
        result.moveTo(contour[0]);
        for (qsizetype k = 1; k < contour.size(); ++k)
            result.lineTo(contour[k]);
        // Ending on the first point is what makes BriskenBezierPath::elements() report the contour
        // as closed.
        result.lineTo(contour[0]);
    }
    return result;
}

} // namespace

std::optional<QPainterPath> WFBezierCombinatorics::WFUnionWithPath(const QPainterPath& a, const QPainterPath& b,
                                                                   WFUnionStatistics* statistics)
{
    auto united = WFTraversePath(a, b, 0, &WFBezierCombinatorics::unionPointFinder,
                                 &WFBezierCombinatorics::unionParallelIntersectRule, statistics);
    // Two polygons always have a union; only curved outlines touching in a single point of
    // tangency are left to the caller as two outlines.
    if (!united && isStraightOutline(a) && isStraightOutline(b))
        united = straightUnion(a, b);
    return united;
}

std::optional<QPainterPath> WFBezierCombinatorics::WFTraversePath(const QPainterPath& a, const QPainterPath& b,
                                                                  int options, const PointFinder& pointFinder,
                                                                  const ParallelIntersectRule& parallelIntersectRule,
                                                                  WFUnionStatistics* statistics)
{
    Q_UNUSED(options);
    WFBezierNodeGraph graph(a, b);
    const bool built = graph.build();
    // Figures are added before the failure check, so one object can gather them over several
    // unions, failed ones included.
    if (statistics) {
        statistics->curveRecursions += graph.curveRecursions();
        statistics->nodes += graph.nodeCount();
    }
    if (!built || graph.nodeCount() == 0)
        return std::nullopt;

    QPainterPath result = BriskenBezierPath::bezierPath();
    WFOutline current = WFOutlineA;
    bool contourOpen = false;
    QPointF contourStart;
    int position = 0;
    // Each step either visits a node for the first time or passes a redundant one; a graph
    // that still loops beyond this bound is broken, and the caller falls back to the inputs.
    const long long n = graph.nodeCount();
    // Ten nodes allow 1100 steps. The product needs long long: it outgrows a 32-bit int from 46341
    // nodes on.
    long long steps = n * n + 1000;
    while (true) {
        if (--steps < 0) {
            qWarning("WFTraversePath: the walk does not come to an end; no union made");
            return std::nullopt;
        }
        int index;
        if (!contourOpen) {
            index = pointFinder(graph, current);
            if (index < 0)
                break;
            // Read only after the finder has run, because the finder may also change which outline
            // is current.
            position = graph.node(index).position[current];
        } else {
            index = graph.nodeAtPosition(current, position);
            if (index < 0) {
                qWarning("WFTraversePath: the walk left its outline; contour ended");
                contourOpen = false;
                continue;
            }
        }
        WFBezierOperatingPoint& node = graph.node(index);
        const bool redundant = node.has(WFFlagRedundant);

        bool change = false;
        if (!redundant && node.isIntersection()) {
            // At a plain crossing the union's border passes from one outline to the other, so the
            // walk always changes over.
            if (!node.has(WFFlagParallelIntersection)) {
                change = true;
            } else {
                bool continueOnA = true, continueOnB = true;
                parallelIntersectRule(graph, index, continueOnA, continueOnB);
                // With no way on, marking the node now makes the visited test below end the
                // contour at this very node.
                if (!continueOnA && !continueOnB)
                    node.set(WFFlagVisited);
                change = (current == WFOutlineA && !continueOnA) || (current == WFOutlineB && !continueOnB);
            }
        }
        // On a change the position waits until the other outline is current, since the drawing
        // below still needs the outline the walk arrived on.
        if (!change)
            position = positionAfter(graph, index, current);

        if (!redundant) {
            if (!contourOpen) {
                result.moveTo(node.location);
                contourStart = node.location;
                contourOpen = true;
            } else {
                // The kind is that of the element the walk arrived along. Part of a line is still
                // a line; only curves need splitting.
                switch (node.kind[current]) {
                case int(Kind::LineTo):
                case int(Kind::ClosePath):
                    result.lineTo(node.location);
                    break;
                case kCurve:
                    emitCurveInto(result, graph, index, current);
                    break;
                default:
                    break;
                }
            }
            // Tested after drawing, so that the stretch back to the start is included, and before
            // the node is marked below, or a new contour would end on its first node.
            if (node.has(WFFlagVisited)) {
                // A contour must come back to where it began. One that runs into a node an
                // earlier contour already took (two outlines touching in a single point of
                // tangency, where the walk cannot pass the node twice) leaves an outline whose
                // filled area is wrong: give no union, so the caller keeps both outlines.
                if (distance(node.location, contourStart) > kCoincide) {
                    qWarning("WFTraversePath: a contour ends away from its start; no union made");
                    return std::nullopt;
                }
                contourOpen = false;
                continue;
            }
        }
        node.set(WFFlagVisited);
        if (change) {
            current = WFOtherOutline(current);
            position = positionAfter(graph, index, current);
        }
    }
    return result;
}

bool WFBezierCombinatorics::WFContainsNode(const WFBezierNodeGraph& graph, WFOutline containingOutline, int node)
{
    return graph.containsNode(containingOutline, node);
}

// Measures the angle round a vertex that A and B cover together, singly and in all. `vectors` must
// hold A's next and previous directions, then B's; their lengths, angles and side flags are set in
// place. The sweep begins where A's interior starts and stops once both interiors have ended.
WFAngularEnclosure WFBezierCombinatorics::WFAngularEnclosureAtVertex(const QPointF& vertex, const QPainterPath& a,
                                                                     const QPainterPath& b,
                                                                     WFBezierVectorAngle vectors[4])
{
    for (int i = 0; i < 4; ++i) {
        WFBezierVectorAngle& r = vectors[i];
        WFGeometryNormalizeVector(r.vector);
        r.angle = std::atan2(r.vector.y(), r.vector.x());
        if (r.angle < 0)
            r.angle += 2 * M_PI;
        r.aInteriorStarts = r.aInteriorEnds = r.bInteriorStarts = r.bInteriorEnds = false;
    }
    // Which side of each outline's pair of directions is inside: probe a hair's breadth into the
    // counter-clockwise sector from forward to backward.
    const auto interiorFrom = [&vertex](const QPainterPath& path, const WFBezierVectorAngle& forward,
                                        const WFBezierVectorAngle& backward) {
        // The difference of the directions, turned by a quarter, points into the sector even where
        // their sum would vanish: forward (1, 0) and backward (-1, 0) give (0, 2), and swapped
        // they give (0, -2).
        QPointF w(backward.vector.y() - forward.vector.y(), forward.vector.x() - backward.vector.x());
        WFGeometryNormalizeVector(w);
        // The step is forty times kOutlineTolerance; a probe within that tolerance of the outline
        // would count as contained on either side.
        return BriskenBezierPath::containsPoint(path, vertex + 4e-8 * w, Qt::WindingFill);
    };
    // The interior is taken as one of two sectors, so when the probe misses, it runs from backward
    // round to forward instead.
    if (interiorFrom(a, vectors[0], vectors[1])) {
        vectors[0].aInteriorStarts = true;
        vectors[1].aInteriorEnds = true;
    } else {
        vectors[1].aInteriorStarts = true;
        vectors[0].aInteriorEnds = true;
    }
    if (interiorFrom(b, vectors[2], vectors[3])) {
        vectors[2].bInteriorStarts = true;
        vectors[3].bInteriorEnds = true;
    } else {
        vectors[3].bInteriorStarts = true;
        vectors[2].bInteriorEnds = true;
    }

    // Sorting a copy keeps the caller's order; for equal angles A's directions stay ahead of B's.
    WFBezierVectorAngle sorted[4] = {vectors[0], vectors[1], vectors[2], vectors[3]};
    std::stable_sort(std::begin(sorted), std::end(sorted),
                     [](const WFBezierVectorAngle& x, const WFBezierVectorAngle& y) { return x.angle < y.angle; });

    WFAngularEnclosure sums;
    int first = 0;
    while (first < 4 && !sorted[first].aInteriorStarts)
        ++first;
    if (first == 4)
        return sums;
    bool inA = false, inB = false;
    bool aStarted = false, bStarted = false, aComplete = false, bComplete = false, wrapping = false;
    for (int k = 0; k < 12 && !(aComplete && bComplete); ++k) {
        const WFBezierVectorAngle& from = sorted[(first + k) % 4];
        const WFBezierVectorAngle& to = sorted[(first + k + 1) % 4];
        double sector = to.angle - from.angle;
        if (sector < 0)
            sector += 2 * M_PI;
        if (from.aInteriorStarts) {
            if (!aStarted) {
                aStarted = true;
                inA = true;
            } else if (aComplete) {
                wrapping = true;
            }
        }
        if (from.bInteriorStarts && !bStarted) {
            bStarted = true;
            inB = true;
        }
        // Say A covers 0 to 180 degrees and B 270 round to 90. The first turn counts 180 for A
        // alone and 90 for B alone. Passing 0 again, B is still open up to 90, so those 90 move
        // from A alone to both: orAngle 270, andAngle 90, aOnlyAngle 90.
        if (wrapping && inB) {
            // Counted before as A's alone; B covers it too.
            sums.xorAngle -= sector;
            sums.andAngle += sector;
            sums.aOnlyAngle -= sector;
        } else if (inA && inB) {
            sums.andAngle += sector;
            sums.orAngle += sector;
        } else if (inA || inB) {
            sums.xorAngle += sector;
            sums.orAngle += sector;
            if (inA)
                sums.aOnlyAngle += sector;
        }
        if (to.aInteriorEnds && aStarted) {
            inA = false;
            aComplete = true;
        }
        // An end met before B has started belongs to a sector begun before the sweep; it is met
        // again on the next turn.
        if (to.bInteriorEnds && bStarted) {
            inB = false;
            bComplete = true;
        }
    }
    return sums;
}

WFAngularEnclosure WFBezierCombinatorics::WFCoincidentNodeAngularCoverage(const WFBezierNodeGraph& graph, int node)
{
    const WFBezierOperatingPoint& n = graph.node(node);
    WFOutline own;
    if (n.has(WFFlagVertexOfA))
        own = WFOutlineA;
    else if (n.has(WFFlagVertexOfB))
        own = WFOutlineB;
    else
        own = WFOutline(-1);
    // Coinciding vertices are separate nodes, one for each outline, so the other one is searched
    // for by its flag and place.
    int partner = -1;
    if (own >= 0) {
        const uint16_t otherVertex = WFBezierOperatingPoint::vertexFlag(WFOtherOutline(own));
        for (int i = 0; i < graph.nodeCount() && partner < 0; ++i) {
            if (i != node && graph.node(i).has(otherVertex) && distance(graph.node(i).location, n.location) <= kCoincide)
                partner = i;
        }
    }
    if (partner < 0) {
        qWarning("WFCoincidentNodeAngularCoverage: No overlapping node found for node marked as coincident. "
                 "Angular coverage can not be determined.");
        return {};
    }
    // Puts the pair in outline order, as A's vectors must come first whichever node was asked
    // about.
    const int atA = own == WFOutlineA ? node : partner;
    const int atB = own == WFOutlineA ? partner : node;
    WFBezierVectorAngle vectors[4];
    vectors[0].vector = graph.vectorLeavingNodeForNextNode(atA, WFOutlineA);
    vectors[1].vector = graph.vectorLeavingNodeForPreviousNode(atA, WFOutlineA);
    vectors[2].vector = graph.vectorLeavingNodeForNextNode(atB, WFOutlineB);
    vectors[3].vector = graph.vectorLeavingNodeForPreviousNode(atB, WFOutlineB);
    return WFAngularEnclosureAtVertex(n.location, graph.path(WFOutlineA), graph.path(WFOutlineB), vectors);
}

WFAngularEnclosure WFBezierCombinatorics::WFParallelIntersectEncloseureForNode(const WFBezierNodeGraph& graph,
                                                                              int node)
{
    WFBezierVectorAngle vectors[4];
    vectors[0].vector = graph.vectorLeavingNodeForNextNode(node, WFOutlineA);
    vectors[1].vector = graph.vectorLeavingNodeForPreviousNode(node, WFOutlineA);
    vectors[2].vector = graph.vectorLeavingNodeForNextNode(node, WFOutlineB);
    vectors[3].vector = graph.vectorLeavingNodeForPreviousNode(node, WFOutlineB);
    return WFAngularEnclosureAtVertex(graph.node(node).location, graph.path(WFOutlineA), graph.path(WFOutlineB),
                                      vectors);
}

// Picks a node where a contour of the union can start and names the outline to arrive on; -1 means
// none is left. Nodes that give no start are marked visited, so later calls skip them. The picked
// one is left unmarked, or the walk would end there at once.
int WFBezierCombinatorics::unionPointFinder(WFBezierNodeGraph& graph, WFOutline& currentOutline)
{
    for (int i = 0; i < graph.nodeCount(); ++i) {
        WFBezierOperatingPoint& node = graph.node(i);
        if (node.has(WFFlagVisited) || node.has(WFFlagRedundant))
            continue;
        if (!node.isIntersection()) {
            currentOutline = node.isOn(WFOutlineA) ? WFOutlineA : WFOutlineB;
            // This vertex lies on a vertex of the other outline, where an inside test settles
            // nothing; the angle covered round it does.
            if (node.has(WFFlagTouchingVertex)) {
                if (WFCoincidentNodeAngularCoverage(graph, i).orAngle < kFullTurn)
                    return i;
            } else if (!WFContainsNode(graph, WFOtherOutline(currentOutline), i)) {
                return i;
            }
            node.set(WFFlagVisited);
            continue;
        }
        if (node.has(WFFlagParallelIntersection)) {
            // Less than a full turn means the border passes through here. The outline stays as the
            // caller had it, because the walk asks its own rule which way to go.
            if (WFParallelIntersectEncloseureForNode(graph, i).orAngle < kFullTurn)
                return i;
            node.set(WFFlagVisited);
            continue;
        }
        const int nextA = graph.nextNonRedundantNode(i, WFOutlineA);
        const int nextB = graph.nextNonRedundantNode(i, WFOutlineB);
        // The outline named is the one the walk arrives on: it changes over at this node.
        if (nextA >= 0 && !graph.node(nextA).isIntersection() && !WFContainsNode(graph, WFOutlineB, nextA)) {
            currentOutline = WFOutlineB;
            return i;
        }
        if (nextB >= 0 && !graph.node(nextB).isIntersection() && !WFContainsNode(graph, WFOutlineA, nextB)) {
            currentOutline = WFOutlineA;
            return i;
        }
        // Both outlines lead straight to the same parallel node, leaving no vertex between to
        // test, so this one is taken as a start.
        if (nextA >= 0 && nextA == nextB && graph.node(nextA).has(WFFlagParallelIntersection)) {
            currentOutline = node.has(WFFlagVertexOfA) ? WFOutlineA : WFOutlineB;
            return i;
        }
        // Between two neighbouring intersections there is no vertex to test, yet A's curve may
        // bulge out of B; the middle of the stretch decides.
        if (node.kind[WFOutlineA] == kCurve && nextA >= 0 && graph.node(nextA).isIntersection()
            && graph.node(nextA).kind[WFOutlineA] == kCurve
            && !graph.containsPoint(WFOutlineB, graph.midPointBetweenNodes(i, nextA, WFOutlineA))) {
            currentOutline = WFOutlineB;
            return i;
        }
        if (node.kind[WFOutlineB] == kCurve && nextB >= 0 && graph.node(nextB).isIntersection()
            && graph.node(nextB).kind[WFOutlineB] == kCurve
            && !graph.containsPoint(WFOutlineA, graph.midPointBetweenNodes(i, nextB, WFOutlineB))) {
            currentOutline = WFOutlineA;
            return i;
        }
        // No stretch leaving this crossing was found to lie outside the other outline, so no
        // contour starts here.
        node.set(WFFlagVisited);
    }
    return -1;
}

// Rules out the ways on from a parallel node that lead into the other outline. Both answers should
// come in true, as the walk sends them; one that is false stays false.
void WFBezierCombinatorics::unionParallelIntersectRule(WFBezierNodeGraph& graph, int node, bool& continueOnA,
                                                      bool& continueOnB)
{
    const int next[2] = {graph.nextNonRedundantNode(node, WFOutlineA), graph.nextNonRedundantNode(node, WFOutlineB)};
    // Both ways reach the same node next, so neither is ruled out and the walk keeps its outline.
    if (next[0] >= 0 && next[0] == next[1])
        return;
    bool* answers[2] = {&continueOnA, &continueOnB};
    for (WFOutline o : {WFOutlineA, WFOutlineB}) {
        const WFOutline other = WFOtherOutline(o);
        bool& answer = *answers[o];
        const int m = next[o];
        if (!answer || m < 0)
            continue;
        const WFBezierOperatingPoint& ahead = graph.node(m);
        if (ahead.isIntersection()) {
            // A parallel node covered all round lies inside the union, which rules this way out
            // without testing the middle.
            if (ahead.has(WFFlagParallelIntersection))
                answer = WFParallelIntersectEncloseureForNode(graph, m).orAngle < kFullTurn;
            if (answer)
                answer = !graph.containsPoint(other, graph.midPointBetweenNodes(node, m, o));
        } else if (ahead.has(WFFlagTouchingVertex)) {
            answer = !graph.containsPoint(other, graph.midPointBetweenNodes(node, m, o));
        } else {
            answer = !WFContainsNode(graph, other, m);
        }
    }
    // With both ways open, a curve wins over a line: if A goes on as a curve and B as a line, a
    // walk on B changes to A. Two of a kind leave the walk where it is.
    if (continueOnA && continueOnB && next[0] >= 0 && next[1] >= 0) {
        const bool curveA = graph.node(next[0]).kind[WFOutlineA] == kCurve;
        const bool curveB = graph.node(next[1]).kind[WFOutlineB] == kCurve;
        if (curveA && !curveB)
            continueOnB = false;
        else if (!curveA && curveB)
            continueOnA = false;
    }
}
