/*
 * Does the geometry for zone outlines: it moves one float outline inside another, compares and
 * trims lists of raster cells, and exports them as floats. ClampEscapePolygonToFill drives the
 * first task, passing points to ClampPointToPolygonInterior, which tries a shift at a corner or
 * from an edge and falls back on a bisection toward the mean of the corners. A shifted point is
 * accepted only after IsStrictlyInside confirms it. Tolerances in these tests are squared
 * distances, while insets are plain distances. Nothing is remembered between calls, and cell lists
 * hold pointers they do not own.
 */
#include "PolygonUtils.h"

#include <algorithm>
#include <cmath>
#include <new>

using MathUtils::Vec2;

namespace MathUtils {

void Normalize2D(double& x, double& y)
{
    const double len = std::sqrt(x * x + y * y);
    // A vector of almost no length is left as it is, because dividing by its length would blow up.
    if (len > 1e-12) {
        x /= len;
        y /= len;
    }
}

double DistancePointToSegmentSq(Vec2 p, Vec2 a, Vec2 b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = 0.0;
    // t is the foot of the perpendicular as a fraction of the segment, held to its ends. For p
    // (5,3) and the segment (0,0) to (4,0), t = 20/16 is cut to 1 and the result is 1 + 9 = 10. A
    // segment without length keeps t = 0 and is measured from a.
    if (len2 >= 1e-12) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    const double fx = a.x + t * dx - p.x, fy = a.y + t * dy - p.y;
    return fx * fx + fy * fy;
}

bool RaySegmentIntersect(Vec2 origin, Vec2 direction, Vec2 a, Vec2 b, double& t, double& s)
{
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double cross = direction.x * ey - direction.y * ex;
    // A cross product near zero means the ray and the segment are parallel; they count as not
    // meeting, and the divisions below stay defined.
    if (std::fabs(cross) < 1e-12) return false;
    const double wx = a.x - origin.x, wy = a.y - origin.y;
    const double tt = (wx * ey - wy * ex) / cross;
    const double ss = (wx * direction.y - wy * direction.x) / cross;
    // A hit at the origin itself is refused by the lower limit on t. The upper limit ties the
    // reach to the length of direction, so a unit vector finds crossings up to one unit away. t
    // and s are written only on success.
    if (tt < 1e-9 || tt > 1.000000001 || ss < -1e-9 || ss > 1.000000001) return false;
    t = tt;
    s = ss;
    return true;
}

Vec2 EdgeInwardNormal(Vec2 a, Vec2 b, bool counterClockwise)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The inside lies to the left of a counter-clockwise edge: from (0,0) to (1,0) the normal is
    // (0,1).
    Vec2 n = counterClockwise ? Vec2{-dy, dx} : Vec2{dy, -dx};
    Normalize2D(n.x, n.y);
    return n;
}

} // namespace MathUtils

namespace {

size_t pointCount(const FloatPolygon& p) { return p.size() / 2; }
Vec2 vertex(const FloatPolygon& p, size_t i) { return Vec2{p[2 * i], p[2 * i + 1]}; }

double squaredDistance(Vec2 a, Vec2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

bool counterClockwise(const FloatPolygon& p)
{
    // The sum is twice the signed area, positive for counter-clockwise order with y pointing up;
    // the unit square gives 2. A polygon without area reports false.
    const size_t n = pointCount(p);
    double area = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = vertex(p, i), b = vertex(p, (i + 1) % n);
        area += a.x * b.y - a.y * b.x;
    }
    return area > 0.0;
}

// This is the mean of the corners, not the centre of the area, so closely spaced corners pull it
// toward them. An empty polygon gives (0,0).
Vec2 centroid(const FloatPolygon& p)
{
    const size_t n = pointCount(p);
    Vec2 c;
    for (size_t i = 0; i < n; ++i) {
        c.x += p[2 * i];
        c.y += p[2 * i + 1];
    }
    if (n > 0) {
        c.x /= double(n);
        c.y /= double(n);
    }
    return c;
}

} // namespace

namespace PolygonMath {

int FindPolygonVertexIndex(Vec2 p, const FloatPolygon& polygon, double tolerance)
{
    // The first corner in order that is close enough wins, even if a later one is nearer.
    for (size_t i = 0; i < pointCount(polygon); ++i)
        if (squaredDistance(p, vertex(polygon, i)) <= tolerance) return int(i);
    return -1;
}

bool IsStrictlyInside(Vec2 p, const FloatPolygon& polygon, double tolerance)
{
    const size_t n = pointCount(polygon);
    if (n < 3) return false;
    bool inside = false;
    for (size_t j = 0; j < n; ++j) {
        const Vec2 cur = vertex(polygon, j);
        const Vec2 prev = vertex(polygon, (j + n - 1) % n);
        // An edge counts when exactly one end lies above p. This counts a corner shared by two
        // edges consistently and skips horizontal edges, which would have no single crossing. Each
        // crossing to the right of p flips the answer.
        if ((cur.y > p.y) != (prev.y > p.y)) {
            const double x = (p.y - cur.y) * (prev.x - cur.x) / (prev.y - cur.y + 1e-30) + cur.x;
            if (p.x < x) inside = !inside;
        }
    }
    if (!inside) return false;
    // Points in a band along the boundary are refused too: a tolerance of 0.25 excludes everything
    // within 0.5 of an edge.
    for (size_t j = 0; j < n; ++j)
        if (MathUtils::DistancePointToSegmentSq(p, vertex(polygon, j), vertex(polygon, (j + 1) % n)) <= tolerance)
            return false;
    return true;
}

bool ClampAtPolygonCorner(int v, const FloatPolygon& polygon, Vec2 c, double inset, bool ccw, Vec2& out)
{
    const int n = int(pointCount(polygon));
    if (v < 0 || v >= n) return false;
    const Vec2 pv = vertex(polygon, size_t(v));
    const Vec2 prev = vertex(polygon, size_t((v + n - 1) % n));
    const Vec2 next = vertex(polygon, size_t((v + 1) % n));
    const Vec2 n1 = MathUtils::EdgeInwardNormal(prev, pv, ccw);
    const Vec2 n2 = MathUtils::EdgeInwardNormal(pv, next, ccw);
    // The sum of the two inward unit normals points along the bisector of the corner. The inset is
    // measured along it, so at a right angle an inset of 1.5 ends about 1.06 from each edge.
    double bx = n1.x + n2.x, by = n1.y + n2.y;
    // The normals cancel where the outline folds back on itself; the direction to c stands in for
    // the bisector.
    if (std::fabs(bx) < 1e-12 && std::fabs(by) < 1e-12) {
        bx = c.x - pv.x;
        by = c.y - pv.y;
    }
    MathUtils::Normalize2D(bx, by);
    out = Vec2{pv.x + inset * bx, pv.y + inset * by};
    return true;
}

// Searches the line from c (0) to p (1) for the farthest point that still passes. Each accepted
// probe moves lo outward and each refused one pulls hi in; 24 halvings leave about 6e-8 of the
// distance. out is written only by an accepted probe, so the caller must preset it.
void BinarySearchInside(Vec2 p, Vec2 c, const FloatPolygon& polygon, double tolerance, Vec2& out)
{
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 24; ++i) {
        const double mid = 0.5 * (lo + hi);
        const Vec2 q{c.x + mid * (p.x - c.x), c.y + mid * (p.y - c.y)};
        if (IsStrictlyInside(q, polygon, tolerance)) {
            lo = mid;
            out = q;
        } else {
            hi = mid;
        }
    }
}

Vec2 ClampPointToPolygonInterior(Vec2 p, const FloatPolygon& polygon, double tolIn, double inset, double tolVertex)
{
    const size_t n = pointCount(polygon);
    if (n < 3 || IsStrictlyInside(p, polygon, tolIn)) return p;
    const Vec2 c = centroid(polygon);
    const bool ccw = counterClockwise(polygon);
    // The shifted corner is tested again, since in a narrow part of the polygon the inset can
    // carry it across the opposite side.
    auto corner = [&](int v, Vec2& out) {
        return ClampAtPolygonCorner(v, polygon, c, inset, ccw, out) && IsStrictlyInside(out, polygon, tolIn);
    };
    Vec2 candidate;
    const int near = FindPolygonVertexIndex(p, polygon, tolVertex);
    // On a corner there is no single edge to move away from, so only the corner shift is tried
    // before the bisection.
    if (near >= 0) {
        if (corner(near, candidate)) return candidate;
    } else {
        double dx = c.x - p.x, dy = c.y - p.y;
        MathUtils::Normalize2D(dx, dy);
        // 2.0 is above the largest t RaySegmentIntersect accepts, so the first hit always replaces
        // it; after that the nearest crossing is kept.
        double bestT = 2.0, bestS = 0.0;
        int hitEdge = -1;
        for (size_t i = 0; i < n; ++i) {
            double t = 0.0, s = 0.0;
            if (MathUtils::RaySegmentIntersect(p, Vec2{dx, dy}, vertex(polygon, i), vertex(polygon, (i + 1) % n), t,
                                               s) &&
                t < bestT) {
                bestT = t;
                bestS = s;
                hitEdge = int(i);
            }
        }
        bool onEdge = true;
        int hitVertex = -1;
        if (hitEdge >= 0) {
            // A crossing at either end of the edge is really at a corner, where the normal of one
            // edge would ignore its neighbour.
            if (bestS <= 1e-6) {
                hitVertex = hitEdge;
                onEdge = false;
            } else if (bestS >= 0.999999) {
                hitVertex = int((size_t(hitEdge) + 1) % n);
                onEdge = false;
            }
        } else {
            // The ray met no edge, so the edge closest to p is used instead.
            double best = 1e30;
            for (size_t i = 0; i < n; ++i) {
                const double d = MathUtils::DistancePointToSegmentSq(p, vertex(polygon, i), vertex(polygon, (i + 1) % n));
                if (d < best) {
                    best = d;
                    hitEdge = int(i);
                }
            }
        }
        if (hitVertex >= 0) {
            if (corner(hitVertex, candidate)) return candidate;
        } else if (onEdge && hitEdge >= 0) {
            const int gi = hitEdge, ii = int((size_t(hitEdge) + 1) % n);
            const Vec2 g = vertex(polygon, size_t(gi)), e = vertex(polygon, size_t(ii));
            // Near an end of the edge the corner shift goes first; if it is refused, the shift
            // from the edge below still gets its turn.
            if (squaredDistance(p, g) <= tolIn && corner(gi, candidate)) return candidate;
            if (squaredDistance(p, e) <= tolIn && corner(ii, candidate)) return candidate;
            const double ex = e.x - g.x, ey = e.y - g.y;
            const double len2 = ex * ex + ey * ey;
            // p is projected onto the edge and then pushed inward. For the counter-clockwise edge
            // (0,0) to (10,0), p (4,-1) and inset 1.5, q is 0.4 and the candidate is (4,1.5).
            const double q = len2 <= 1e-12 ? 0.0 : std::clamp(((p.x - g.x) * ex + (p.y - g.y) * ey) / len2, 0.0, 1.0);
            const Vec2 nrm = MathUtils::EdgeInwardNormal(g, e, ccw);
            candidate = Vec2{g.x + q * ex + inset * nrm.x, g.y + q * ey + inset * nrm.y};
            if (IsStrictlyInside(candidate, polygon, tolIn)) return candidate;
        }
    }
    // Preset to p, so the point comes back unmoved when the bisection accepts no probe.
    Vec2 out = p;
    BinarySearchInside(p, c, polygon, tolIn, out);
    return out;
}

void ClampEscapePolygonToFill(FloatPolygon& escape, const FloatPolygon& fill, float cellSize)
{
    // Writing the test as a negation also turns away a cell size that is not a number.
    if (escape.empty() || !(cellSize > 0.0f) || pointCount(fill) < 3) return;
    const double cell = double(cellSize);
    // The inset is three times the distance behind tol, so a point pushed straight off an edge
    // clears the refused band. For cells of 0.5 the inset is 0.75 and tol is 0.0625, a distance of
    // 0.25.
    const double inset = 1.5 * cell;
    const double tol = (0.5 * cell) * (0.5 * cell);
    auto clampAt = [&](size_t i) {
        const Vec2 moved = ClampPointToPolygonInterior(vertex(escape, i), fill, tol, inset, tol);
        escape[2 * i] = float(moved.x);
        escape[2 * i + 1] = float(moved.y);
    };
    const size_t n = pointCount(escape);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = vertex(escape, i);
        if (FindPolygonVertexIndex(p, fill, tol) < 0 && IsStrictlyInside(p, fill, tol)) continue;
        clampAt(i);
    }
    if (n < 2) return;
    // Runs after the vertex pass so that the midpoints come from points already moved. The last
    // edge wraps back to vertex 0.
    for (size_t k = 1; k <= n; ++k) {
        const size_t a = k - 1, b = k % n;
        const Vec2 pa = vertex(escape, a), pb = vertex(escape, b);
        const Vec2 mid{0.5 * (pa.x + pb.x), 0.5 * (pa.y + pb.y)};
        if (IsStrictlyInside(mid, fill, tol)) continue;
        clampAt(a);
        clampAt(b);
    }
}

} // namespace PolygonMath

namespace PolygonUtils {

bool HasPoint(const CellPolygon& polygon) { return !polygon.empty(); }

bool PopLastPoint(CellPolygon& polygon, TSquare*& out)
{
    if (polygon.empty()) return false;
    out = polygon.back();
    polygon.pop_back();
    return true;
}

bool ArePolygonsSimilar50Percent(const CellPolygon& a, const CellPolygon& b)
{
    if (a.empty() || b.empty()) return false;
    // Each entry of b can be matched once, so repeated cells are not counted twice: A,A against
    // A,B gives one match. Cells are compared by address.
    std::vector<char> matched(b.size(), 0);
    size_t matches = 0;
    for (TSquare* cell : a) {
        for (size_t j = 0; j < b.size(); ++j) {
            if (!matched[j] && b[j] == cell) {
                matched[j] = 1;
                ++matches;
                break;
            }
        }
    }
    // The share is taken of the shorter list: with 4 and 10 cells, 2 matches are enough.
    return 2 * matches >= std::min(a.size(), b.size());
}

int RemoveEscapeDuplicatesByFillIndex(const std::vector<CellPolygon>& fills, std::vector<CellPolygon>& escapes)
{
    int removed = 0;
    for (size_t i = 0; i < fills.size(); ++i) {
        // Erasing moves the next escape into position i, so the loop tests that position again
        // before going on to the next fill.
        while (i < escapes.size() && ArePolygonsSimilar50Percent(escapes[i], fills[i])) {
            escapes.erase(escapes.begin() + std::ptrdiff_t(i));
            ++removed;
        }
    }
    return removed;
}

FloatPolygon ExportPolygonAsFloatArr(const CellPolygon& polygon)
{
    FloatPolygon out;
    out.reserve(polygon.size() * 2);
    for (const TSquare* cell : polygon) {
        // Cell centres are divided by 100 to give metres, so 250 becomes 2.5. A null entry becomes
        // (0,0), which keeps the number of points equal to the number of cells.
        out.push_back(cell ? float(cell->cx()) / 100.0f : 0.0f);
        out.push_back(cell ? float(cell->cy()) / 100.0f : 0.0f);
    }
    return out;
}

float* ExportAsFloat(const FloatPolygon& polygon, int32_t* pointCount)
{
    if (pointCount) *pointCount = 0;
    if (polygon.empty()) return nullptr;
    float* out = new (std::nothrow) float[polygon.size()];
    if (!out) return nullptr;
    std::copy(polygon.begin(), polygon.end(), out);
    // Two floats make a point, so an array of 8 floats reports 4.
    if (pointCount) *pointCount = int32_t(polygon.size() / 2);
    return out;
}

void TrimSegmentsBeyondOuterBoundary(std::vector<CellPolygon>& work, const std::vector<std::vector<CellPolygon>>& rays,
                                     int zone)
{
    if (zone < 0 || work.empty() || rays.empty() || size_t(zone) >= rays.front().size()) return;
    const size_t n = std::min(work.size(), rays.size());
    for (size_t i = 0; i < n; ++i) {
        CellPolygon& list = work[i];
        if (list.empty() || size_t(zone) >= rays[i].size()) continue;
        const CellPolygon& full = rays[i][size_t(zone)];
        // Cells are read in pairs, and an odd last entry is left out: with 5 entries the last
        // whole pair is at 2 and 3. That pair sets the outer limit for this ray.
        const size_t even = full.size() & ~size_t(1);
        if (even < 2) continue;
        const TSquare* s = full[even - 2];
        const TSquare* e = full[even - 1];
        if (!s || !e || s == e) continue;
        const int64_t dc = int64_t(e->col) - s->col, dr = int64_t(e->row) - s->row;
        // The limit is checked along the axis on which the last pair advances most. From column 2,
        // row 5 to column 9, row 6 that is the column, with dir 1 and limit 9: a cell in column 9
        // stays and one in column 10 is beyond.
        const bool byColumn = std::llabs(dc) >= std::llabs(dr) || dr == 0;
        const int64_t dir = byColumn ? (dc > 0 ? 1 : (dc < 0 ? -1 : 0)) : (dr > 0 ? 1 : -1);
        const int64_t limit = byColumn ? e->col : e->row;
        auto beyond = [&](const TSquare* c) {
            if (!c) return false;
            const int64_t v = byColumn ? c->col : c->row;
            return dir > 0 ? v > limit : (dir < 0 ? v < limit : false);
        };
        CellPolygon kept;
        const size_t listEven = list.size() & ~size_t(1);
        // A pair is kept or dropped as a whole; dropping a single end would shift the pairing of
        // all later entries.
        for (size_t k = 0; k < listEven; k += 2)
            if (!beyond(list[k]) && !beyond(list[k + 1])) {
                kept.push_back(list[k]);
                kept.push_back(list[k + 1]);
            }
        // An unpaired last entry is judged on its own and stays last.
        if (list.size() % 2 == 1 && !beyond(list.back())) kept.push_back(list.back());
        list.swap(kept);
    }
}

} // namespace PolygonUtils
