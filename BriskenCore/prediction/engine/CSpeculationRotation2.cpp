/*
 * Turns predicted losses into zone outlines around the source. SetNewLevel splits the loss range
 * into zones; Calculation then resets rayRuns and lets the base class set up the walk, which comes
 * back to CalculationSector here to record, per ray and zone, the cells where the ray enters and
 * leaves. Runs that nearly touch are merged, and BuildPoligons joins the runs of neighbouring rays
 * into polygons, which are completed at the area's corners, smoothed and kept for GetZonePolygon.
 * Levels must be set before Calculation, because runs and polygons are both indexed by zone.
 */
#include "CSpeculationRotation2.h"

#include <algorithm>
#include <atomic>
#include <cmath>

CSpeculationRotation2::CSpeculationRotation2(float width, float height, float cellSize)
    : CSpeculationRotation(width, height, cellSize)
{
    rayStep = 1.0;
    // Five levels make the zones (0, 50], (50, 60], (60, 70], (70, 80] and (80, 90].
    const float defaults[] = {50.0f, 60.0f, 70.0f, 80.0f, 90.0f};
    SetNewLevel(defaults, 5);
}

CSpeculationRotation2::~CSpeculationRotation2() = default;

int32_t CSpeculationRotation2::SetZones(const float* levels, int32_t count)
{
    SetNewLevel(levels, count);
    return 1;
}

void CSpeculationRotation2::SetNewLevel(const float* levels, int32_t count)
{
    // Without levels there are no zones, so the runs and outlines indexed by zone go as well. New
    // levels replace only the intervals, and the outlines match them after the next Calculation.
    if (!levels || count <= 0) {
        zoneIntervals.clear();
        rayRuns.clear();
        zonePolygons.clear();
        return;
    }
    std::vector<float> sorted(levels, levels + count);
    // Ascending order lets each level serve as the next zone's lower bound and makes back() the
    // outermost limit. A level given twice yields an empty zone such as (60, 60], which matches no
    // loss but still takes up an index.
    std::sort(sorted.begin(), sorted.end());
    zoneIntervals.clear();
    float low = 0.0f;
    for (float level : sorted) {
        zoneIntervals.push_back(Interval{low, level});
        low = level;
    }
}

// A loss on a boundary belongs to the inner zone: with levels 50, 60 and 70, a loss of 60 gives 1
// and 60.1 gives 2. Everything up to the first level, negative values included, is zone 0; a loss
// above the last level, or NaN, gives -1.
int32_t CSpeculationRotation2::getIntervalIndex(float v) const
{
    if (zoneIntervals.empty() || v > zoneIntervals.back().high) return -1;
    if (v <= zoneIntervals.front().high) return 0;
    for (size_t k = 1; k < zoneIntervals.size(); ++k)
        if (zoneIntervals[k].low < v && v <= zoneIntervals[k].high) return int32_t(k);
    return -1;
}

// Drops the levels too, so zones must be set again before Calculation can produce outlines.
void CSpeculationRotation2::Clear()
{
    zoneIntervals.clear();
    rayRuns.clear();
    zonePolygons.clear();
    CSpeculationRotation::Clear();
}

int32_t CSpeculationRotation2::Calculation(CFloor& target, CFloor& source, float x, float y, float z,
                                           float calcHeight, float frequencyMHz, float distanceFactorDb)
{
    // One worker gets the whole range of rays, which is the condition for the merging at the end
    // of CalculationSector.
    countOfThread = 1;
    zonePolygons.clear();
    // CalculationSector indexes rayRuns by ray and zone without growing it, so it must have its
    // full size before the walk. If the base class returns early, the lists stay empty and
    // BuildPoligons yields zones without outlines.
    rayRuns.assign(size_t(rayCount), std::vector<CellPolygon>(zoneIntervals.size()));
    CSpeculationRotation::Calculation(target, source, x, y, z, calcHeight, frequencyMHz, distanceFactorDb);
    BuildPoligons();
    return 0;
}

// Walks every cell of each ray and writes a cell into a zone's list whenever the ray changes zone.
// At most one zone is open at a time: its list has an odd length, the others an even one. The exit
// cell of a run is the first cell beyond the zone, and the same cell is the entry of the zone that
// follows.
void CSpeculationRotation2::CalculationSector(CFloor& target, CFloor& source, TSquare& a, int32_t first,
                                              int32_t end, std::atomic<int32_t>& counter)
{
    const int32_t n = int32_t(zoneIntervals.size());
    if (n == 0) return;
    const WalkBox box = walkBox(a);
    const float lastLevel = zoneIntervals.back().high;
    for (int64_t ray = first; ray < end && size_t(ray) < rayRuns.size(); ++ray) {
        std::vector<CellPolygon>& runs = rayRuns[size_t(ray)];
        double dx = 0.0, dy = 0.0;
        rayDirection(ray, dx, dy);
        double px = double(a.col), py = double(a.row);
        // w is the zone the ray is in and j the one the current cell puts it in; -1 stands for
        // outside all zones.
        int32_t w = -1, j = -1;
        float d = 0.0f;
        TSquare* last = nullptr;
        // d grows by one step per move, not by the true length, so a diagonal ray with d at 20 is
        // about 28 m from the source.
        for (;; px += dx, py += dy, d += step) {
            const int64_t c = static_cast<int64_t>(std::trunc(px + 0.5));
            const int64_t r = static_cast<int64_t>(std::trunc(py + 0.5));
            TSquare* cell = target.at(c, r);
            if (!cell || !box.contains(c, r)) break;
            // Rays share cells near the source, so the value an earlier ray left here is reset
            // before the trace.
            std::atomic_ref<float>(cell->traceResist).store(0.0f, std::memory_order_relaxed);
            TraceMultiFloor(target, source, a, *cell);
            const float loss = std::atomic_ref<float>(cell->loss).load(std::memory_order_relaxed);
            // Past 20 m a ray stops once it has left every zone.
            if (d > 20.0f && loss >= lastLevel) break;
            const int32_t k = getIntervalIndex(loss);
            // The source cell opens the first run itself, as there is no earlier zone to change
            // from.
            if (d == 0.0f && k >= 0 && k < n) {
                runs[size_t(k)].push_back(cell);
                w = k;
            }
            // A ray that leaves all zones from an inner one is first put in the outermost zone, so
            // that the zones between get their crossing recorded. With five zones, going from zone
            // 1 to a loss of 95 gives j = 4; if the next cell is outside too, j becomes -1 and
            // zone 4 is closed.
            j = k != -1 ? k : (w != -1 && w != n - 1 ? n - 1 : -1);
            if (j != w) {
                if (w == -1) {
                    runs[size_t(j)].push_back(cell);
                } else if (j == -1) {
                    runs[size_t(w)].push_back(cell);
                } else {
                    // The zone left gets its exit and the zone entered its entry. Zones jumped
                    // over get the cell twice, a run of no length, which keeps their lists paired:
                    // from zone 1 to 4, zones 2 and 3 each receive two copies. The min and max
                    // make this work inwards as well as outwards.
                    for (int32_t zi = std::min(w, j); zi <= std::max(w, j); ++zi) {
                        runs[size_t(zi)].push_back(cell);
                        if (zi != w && zi != j) runs[size_t(zi)].push_back(cell);
                    }
                }
                w = j;
            }
            last = cell;
        }
        // Every zone from the last one entered outwards reaches the end of the ray.
        if (j != -1 && last) {
            for (int32_t m = j; m < n; ++m) {
                runs[size_t(m)].push_back(last);
                // Zone j is open, so one push closes it. The zones further out are closed already
                // and need a second push to stay paired, which gives them a run of no length at
                // the ray's end.
                if (runs[size_t(m)].size() % 2 == 1) runs[size_t(m)].push_back(last);
            }
        }
        const int32_t done = counter.fetch_add(1, std::memory_order_relaxed) + 1;
        SendNotification(int32_t(rayCount), done);
    }
    // Merging goes over all of rayRuns, so it runs only when this call has walked every ray.
    if (first == 0 && end >= rayCount) optimizeRaySegmentsByGapSinglePass();
}

namespace {

int64_t squaredCellDistance(const TSquare* a, const TSquare* b)
{
    const int64_t dc = int64_t(a->col) - b->col, dr = int64_t(a->row) - b->row;
    return dc * dc + dr * dr;
}

// The cells of a list that form whole runs.
size_t evenPart(const CellPolygon& list) { return list.size() & ~size_t(1); }

} // namespace

// Joins consecutive runs of one ray and zone when the next entry lies close to the last exit, so
// [A, B, B, C] becomes [A, C]. Fewer than four cells cannot hold two runs.
void CSpeculationRotation2::optimizeRaySegmentsByGapSinglePass()
{
    // The limit is compared with a squared distance in cells. At step 0.25 it is 0.8, so only runs
    // meeting in the same cell merge; at step 0.1 it is 2, so directly adjacent cells merge too,
    // but diagonal ones do not.
    const float t = 0.2f / step;
    for (std::vector<CellPolygon>& ray : rayRuns) {
        for (CellPolygon& list : ray) {
            if (list.size() < 4) continue;
            const size_t even = evenPart(list);
            CellPolygon out;
            TSquare* entry = list[0];
            TSquare* exit = list[1];
            for (size_t r = 2; r < even; r += 2) {
                if (exit && list[r] && float(squaredCellDistance(exit, list[r])) < t) {
                    exit = list[r + 1];
                } else {
                    out.push_back(entry);
                    out.push_back(exit);
                    entry = list[r];
                    exit = list[r + 1];
                }
            }
            out.push_back(entry);
            out.push_back(exit);
            if (list.size() % 2 == 1) out.push_back(list.back());
            list.swap(out);
        }
    }
}

// Builds fill outlines for each zone, and escape outlines only for zones other than the outermost
// whose fill closes all the way round the source.
void CSpeculationRotation2::BuildPoligons()
{
    zonePolygons.clear();
    const size_t n = zoneIntervals.size();
    const size_t rays = rayRuns.size();
    if (n == 0 || rays == 0) return;
    zonePolygons.resize(n);
    // Runs are regrouped by zone and copied, because buildPolygonsFromWork consumes its input
    // while the trimming below still needs rayRuns intact.
    std::vector<std::vector<CellPolygon>> work(n, std::vector<CellPolygon>(rays));
    for (size_t k = 0; k < n; ++k)
        for (size_t i = 0; i < rays; ++i)
            if (k < rayRuns[i].size()) work[k][i] = rayRuns[i][k];

    // Goes from the outermost zone inwards, so that work[k - 1], used to close the flanks of zone
    // k, has not been consumed yet.
    for (size_t k = n; k-- > 0;) {
        std::vector<CellPolygon> found;
        const bool closed = buildPolygonsFromWork(work[k], int64_t(rays), found, false, k > 0 ? &work[k - 1] : nullptr);
        Poligons& zone = zonePolygons[k];
        zone.fill.clear();
        for (const CellPolygon& cells : found) {
            FloatPolygon p = PreparePolygonForExport(cells);
            if (!p.empty()) zone.fill.push_back(std::move(p));
        }
        if (k + 1 < n && !zone.fill.empty() && closed) {
            PolygonUtils::TrimSegmentsBeyondOuterBoundary(work[k], rayRuns, int(k));
            std::vector<CellPolygon> escapes;
            // The fill pass took the last run of each ray, so this one works on the runs that
            // remain after trimming and takes the first of each.
            buildPolygonsFromWork(work[k], int64_t(rays), escapes, true, nullptr);
            zone.escape.clear();
            for (const CellPolygon& cells : escapes) {
                FloatPolygon p = PreparePolygonForExport(cells);
                if (p.empty()) continue;
                PolygonMath::ClampEscapePolygonToFill(p, zone.fill.front(), step);
                zone.escape.push_back(std::move(p));
            }
        }
    }
}

// Extracts outlines from one zone's runs and removes the runs it uses. If every ray has a run, one
// ring is made and the search ends. Otherwise the longest stretch of occupied rays becomes a
// closed patch, and the search repeats until no two neighbouring rays are left; each round empties
// at least two rays, so it ends. Returns false once a patch has been made.
bool CSpeculationRotation2::buildPolygonsFromWork(std::vector<CellPolygon>& work, int64_t rays,
                                                  std::vector<CellPolygon>& out, bool takeFirst,
                                                  const std::vector<CellPolygon>* inner)
{
    bool result = true;
    const int64_t R = std::min<int64_t>(rays, int64_t(work.size()));
    if (R <= 0) return result;
    auto occupied = [&](int64_t i) { return work[size_t(i)].size() >= 2; };
    for (;;) {
        int64_t count = 0;
        for (int64_t i = 0; i < R; ++i) count += occupied(i) ? 1 : 0;
        if (count == 0) return result;
        const bool all = count == R;
        int64_t start = 0, length = R;
        if (!all) {
            // The longest stretch of neighbouring occupied rays, wrapping around.
            length = 0;
            int64_t run = 0;
            // Two rounds let a stretch run across ray 0. With 8 rays and 6, 7, 0 and 1 occupied,
            // the run reaches 4 at p = 9, so start is 9 - 4 + 1 = 6.
            for (int64_t p = 0; p < 2 * R; ++p) {
                if (occupied(p % R)) {
                    run = std::min(run + 1, R);
                    if (run > length) {
                        length = run;
                        start = (p - run + 1) % R;
                    }
                } else {
                    run = 0;
                }
            }
            // A lone ray has no neighbour to span a surface with, so its runs stay in work.
            if (length <= 1) return result;
        }
        CellPolygon entries, exits;
        for (int64_t s = 0; s < length; ++s) {
            CellPolygon& list = work[size_t((start + s) % R)];
            const size_t even = evenPart(list);
            TSquare* entry;
            TSquare* exit;
            if (all && takeFirst) {
                entry = list[0];
                exit = list[1];
                list.erase(list.begin(), list.begin() + 2);
            } else if (all) {
                // The last run's exit is the outermost point of the zone on this ray, which is
                // what a fill ring follows.
                entry = list[even - 2];
                exit = list[even - 1];
                list.erase(list.begin() + std::ptrdiff_t(even - 2), list.begin() + std::ptrdiff_t(even));
            } else {
                // A patch spans from the first entry to the last exit, bridging gaps between the
                // runs of a ray.
                entry = list[0];
                exit = list[even - 1];
                list.clear();
            }
            entries.push_back(entry);
            exits.push_back(exit);
        }
        CellPolygon polygon;
        if (all) {
            // A full ring surrounds the source, so the exits alone outline it and the entries are
            // not used.
            polygon = exits;
        } else {
            // The rays just outside the stretch, where the next inner zone supplies extra corner
            // points. With 8 rays, start 6 and length 4, these are rays 5 and 2.
            const int64_t before = (start + R - 1) % R;
            const int64_t after = (start + length) % R;
            auto innerFirst = [&](int64_t ray) -> TSquare* {
                if (!inner || size_t(ray) >= inner->size()) return nullptr;
                const CellPolygon& l = (*inner)[size_t(ray)];
                return l.size() >= 2 ? l.front() : nullptr;
            };
            auto innerLast = [&](int64_t ray) -> TSquare* {
                if (!inner || size_t(ray) >= inner->size()) return nullptr;
                const CellPolygon& l = (*inner)[size_t(ray)];
                return l.size() >= 2 ? l[evenPart(l) - 1] : nullptr;
            };
            auto add = [&](TSquare* c) {
                if (c) polygon.push_back(c);
            };
            // The order forms a loop: along the entries in ray order, across at the far flank,
            // back along the exits in reverse. Any other order would make the outline cross
            // itself.
            add(innerFirst(before));
            polygon.insert(polygon.end(), entries.begin(), entries.end());
            add(innerFirst(after));
            add(innerLast(after));
            polygon.insert(polygon.end(), exits.rbegin(), exits.rend());
            add(innerLast(before));
        }
        if (polygon.size() >= 2) {
            out.push_back(std::move(polygon));
            if (!all) result = false;
        }
        if (all) return result;
    }
}

bool CSpeculationRotation2::onAreaBorder(int64_t col, int64_t row) const
{
    return col == area.x || col == int64_t(area.x) + area.width - 1 || row == area.y ||
           row == int64_t(area.y) + area.height - 1;
}

// Corners are added while the points are still cells, since finding them needs column and row;
// smoothing then works on the exported coordinates.
FloatPolygon CSpeculationRotation2::PreparePolygonForExport(const CellPolygon& polygon)
{
    if (polygon.empty()) return {};
    CellPolygon cells = polygon;
    fillCorners(GetField(), cells);
    return chaikinSmoothing(PolygonUtils::ExportPolygonAsFloatArr(cells), 3);
}

// Puts the area's corner between two consecutive cells that lie on adjoining borders, as the
// straight edge between them would cut it off. In an area starting at (0, 0), the cells (3, 0) and
// (0, 4) get (0, 0) between them. The last cell is also checked against the first.
void CSpeculationRotation2::fillCorners(CFloor& fieldFloor, CellPolygon& polygon) const
{
    if (polygon.size() < 2) return;
    enum : unsigned { Top = 1, Bottom = 2, Left = 4, Right = 8 };
    const int64_t x0 = area.x, y0 = area.y, x1 = int64_t(area.x) + area.width - 1,
                  y1 = int64_t(area.y) + area.height - 1;
    auto borders = [&](const TSquare* c) {
        unsigned s = 0;
        if (c->row == y0) s |= Top;
        if (c->row == y1) s |= Bottom;
        if (c->col == x0) s |= Left;
        if (c->col == x1) s |= Right;
        return s;
    };
    CellPolygon out;
    out.reserve(polygon.size() + 4);
    for (size_t i = 0; i < polygon.size(); ++i) {
        TSquare* c = polygon[i];
        TSquare* d = polygon[(i + 1) % polygon.size()];
        out.push_back(c);
        if (!c || !d) continue;
        const unsigned bc = borders(c), bd = borders(d);
        // An edge along a single border, or with an end inside the area, passes no corner.
        if (bc == 0 || bd == 0 || bc == bd) continue;
        TSquare* corner = nullptr;
        if (((bc & Top) && (bd & Left)) || ((bc & Left) && (bd & Top)))
            corner = fieldFloor.at(x0, y0);
        else if (((bc & Top) && (bd & Right)) || ((bc & Right) && (bd & Top)))
            corner = fieldFloor.at(x1, y0);
        else if (((bc & Bottom) && (bd & Left)) || ((bc & Left) && (bd & Bottom)))
            corner = fieldFloor.at(x0, y1);
        else if (((bc & Bottom) && (bd & Right)) || ((bc & Right) && (bd & Bottom)))
            corner = fieldFloor.at(x1, y1);
        if (corner) out.push_back(corner);
    }
    polygon.swap(out);
}

// Cuts corners by replacing each edge with its points at one and three quarters: (0, 0) to (4, 0)
// becomes (1, 0) and (3, 0). Each pass at least doubles the number of points, and fewer than three
// are returned unchanged.
FloatPolygon CSpeculationRotation2::chaikinSmoothing(const FloatPolygon& points, int iterations) const
{
    if (points.size() / 2 < 3) return points;
    auto onBorder = [&](float x, float y) {
        const CellPos c = CalcSquareF(x, y);
        return onAreaBorder(c.col, c.row);
    };
    FloatPolygon current = points;
    for (int it = 0; it < iterations; ++it) {
        const size_t n = current.size() / 2;
        FloatPolygon next;
        next.reserve(current.size() * 3);
        for (size_t i = 0; i < n; ++i) {
            const float px = current[2 * i], py = current[2 * i + 1];
            const float qx = current[2 * ((i + 1) % n)], qy = current[2 * ((i + 1) % n) + 1];
            // Keeping the start of edges that touch the border stops the outline from shrinking
            // away from it. The edge's other end, if on the border, is kept as the start of the
            // next edge.
            if (onBorder(px, py) || onBorder(qx, qy)) {
                next.push_back(px);
                next.push_back(py);
            }
            next.push_back(0.75f * px + 0.25f * qx);
            next.push_back(0.75f * py + 0.25f * qy);
            next.push_back(0.25f * px + 0.75f * qx);
            next.push_back(0.25f * py + 0.75f * qy);
        }
        if (next.size() / 2 < 3) return current;
        current.swap(next);
    }
    return current;
}

float* CSpeculationRotation2::GetZonePolygon(float level, bool escape, int32_t index, int32_t* count)
{
    // Set first, so that each null return below reports zero points.
    if (count) *count = 0;
    // The level picks the zone it falls in, so a zone's own upper level selects that zone, and
    // with the default levels 55 and 60 both select the second.
    const int32_t zone = getIntervalIndex(level);
    if (zone < 0 || index < 0 || size_t(zone) >= zonePolygons.size()) return nullptr;
    const std::vector<FloatPolygon>& list = escape ? zonePolygons[size_t(zone)].escape : zonePolygons[size_t(zone)].fill;
    if (size_t(index) >= list.size()) return nullptr;
    return PolygonUtils::ExportAsFloat(list[size_t(index)], count);
}

float* CSpeculationRotation2::GetZone(float level, int32_t* count) { return GetZonePolygon(level, false, 0, count); }

// Thins out rays that have more runs in a zone than both neighbours, keeping as many as the larger
// neighbour has and dropping the shortest. With 3 runs between neighbours of 1 and 2, one run
// goes.
void CSpeculationRotation2::optimizeRayInclusionsSinglePass()
{
    const size_t rays = rayRuns.size();
    if (rays == 0) return;
    for (size_t b = 0; b < zoneIntervals.size(); ++b) {
        std::vector<size_t> counts(rays, 0);
        for (size_t r = 0; r < rays; ++r)
            if (b < rayRuns[r].size()) counts[r] = rayRuns[r][b].size() / 2;
        for (size_t r = 0; r < rays; ++r) {
            if (b >= rayRuns[r].size()) continue;
            const size_t g = counts[r];
            const size_t h = std::max(counts[(r + rays - 1) % rays], counts[(r + 1) % rays]);
            if (g <= h) continue;
            CellPolygon& list = rayRuns[r][b];
            struct PairCandidate {
                size_t index;
                int64_t length;
            };
            std::vector<PairCandidate> candidates;
            for (size_t i = 0; i < g; ++i) {
                const TSquare* s = list[2 * i];
                const TSquare* e = list[2 * i + 1];
                candidates.push_back({i, s && e ? squaredCellDistance(s, e) : 0});
            }
            // Stable, so of equally short runs the one nearer the start of the list is dropped
            // first.
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const PairCandidate& x, const PairCandidate& y) { return x.length < y.length; });
            std::vector<char> drop(g, 0);
            for (size_t i = 0; i < g - h; ++i) drop[candidates[i].index] = 1;
            CellPolygon kept;
            for (size_t i = 0; i < g; ++i)
                if (!drop[i]) {
                    kept.push_back(list[2 * i]);
                    kept.push_back(list[2 * i + 1]);
                }
            if (list.size() % 2 == 1) kept.push_back(list.back());
            list.swap(kept);
            // The next ray is compared with the reduced count, so the result depends on the order
            // of the rays.
            counts[r] = h;
        }
    }
}

// Moves each cell to the mean position of its neighbours in the outline. Means are read from the
// input and written to a copy, so cells already moved do not affect later ones.
CellPolygon CSpeculationRotation2::smoothPoints(const CellPolygon& polygon, int window)
{
    if (polygon.size() <= 2 || !field.hasCells()) return polygon;
    const int64_t n = int64_t(polygon.size());
    // Windows of 4 and 5 both reach two cells to each side.
    const int64_t half = int64_t(window / 2);
    auto border = [&](const TSquare* c) { return c && onAreaBorder(c->col, c->row); };
    CellPolygon out = polygon;
    for (int64_t i = 0; i < n; ++i) {
        const TSquare* c = polygon[size_t(i)];
        // Stretches along the border stay in place; a lone border cell may move.
        if (border(c) && (border(polygon[size_t((i + n - 1) % n)]) || border(polygon[size_t((i + 1) % n)])))
            continue;
        double sc = 0.0, sr = 0.0;
        int64_t used = 0;
        for (int64_t k = -half; k <= half; ++k) {
            // The remainder of a negative index is negative, hence the added n: with 10 cells, -2
            // becomes 8.
            const TSquare* q = polygon[size_t(((i + k) % n + n) % n)];
            if (!q || border(q)) continue;
            sc += q->col;
            sr += q->row;
            ++used;
        }
        if (used == 0) continue;
        if (TSquare* m = field.at(int64_t(std::floor(sc / double(used) + 0.5)), int64_t(std::floor(sr / double(used) + 0.5))))
            out[size_t(i)] = m;
    }
    return out;
}
