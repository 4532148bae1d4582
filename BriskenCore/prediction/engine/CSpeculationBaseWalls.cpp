// Burning storeys' walls and slabs' polygons into floor rasters.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "CSpeculationBase.h"
#include "EngineConversions.h"

namespace {

// Indices are 64-bit so that a coordinate far off the plan still gives a representable index,
// which can then be tested against the raster.
struct Cell {
    int64_t col;
    int64_t row;
};

// Divides by the cell size and cuts off the fraction: with a step of 0.5, x = 1.74 gives 3.48 and
// so column 3. Results are never negative, so a point left of the plan or above it lands in the
// first column or row, while one beyond the opposite side keeps its large index.
Cell cellOf(float x, float y, float step)
{
    auto one = [step](float v) -> int64_t {
        const float q = v / step;
        // The negated comparison also catches NaN, which `q <= 0.0f` would let through to the
        // cast.
        if (!(q > 0.0f)) return 0;
        // Casting a float outside the int64_t range is undefined, so huge quotients and infinity
        // end here.
        if (q >= 9.0e18f) return INT64_MAX;
        return static_cast<int64_t>(std::trunc(q));
    };
    return Cell{one(x), one(y)};
}

int64_t signOf(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

} // namespace

// The index is read after the append, so it is the new storey's position in floors, and InitFloor
// receives the same number as the caller. The height is handed on in hundredths of a metre.
int32_t CSpeculationBase::AddFlr(float heightMetres)
{
    floors.emplace_back(field.cols, field.rows, step);
    const int32_t index = static_cast<int32_t>(floors.size() - 1);
    floors.back().InitFloor(clampedFloor<int32_t>(heightMetres * 100.0f), index);
    return index;
}

// Draws one wall, straight or curved, as a series of straight links through AddWallLineWide. A
// curve is first turned into a circle by ArcCircle and then followed in steps of one cell along x.
// All links share the value and the resist class worked out from the start width.
void CSpeculationBase::AddWallV(CFloor& floor, float x1, float y1, float x2, float y2, float startWidth,
                                float endWidth, float curveAngle, float absorption, float reflection)
{
    if (floor.hasCells()) {
        const TSquare& last = floor.squares[floor.count - 1];
        // cx and cy are in hundredths of the unit used by the wall's coordinates, hence the
        // division. Both ends are moved into this range before the arc is computed, so the circle
        // passes through the moved ends.
        const float maxX = float(last.cx()) / 100.0f;
        const float maxY = float(last.cy()) / 100.0f;
        // std::clamp hands NaN back unchanged, so NaN needs its own case.
        auto clampTo = [](float v, float hi) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, hi); };
        x1 = clampTo(x1, maxX);
        x2 = clampTo(x2, maxX);
        y1 = clampTo(y1, maxY);
        y2 = clampTo(y2, maxY);
    }
    // A wall thinner than one cell counts as one cell thick: absorption 2, width 0.1 and step 0.5
    // give 1, not 0.2.
    const float value = absorption * std::max(startWidth, step);
    const int32_t resistClass = floor.wallIdByResist(value);
    if (curveAngle == 0.0f) {
        AddWallLineWide(floor, x1, y1, x2, y2, startWidth, endWidth, absorption, reflection, resistClass);
        return;
    }

    float cx, cy, radius;
    ArcCircle(x1, y1, x2, y2, curveAngle, cx, cy, radius);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius)) {
        // Both ends in one point: there is no arc to follow.
        AddWallLineWide(floor, x1, y1, x2, y2, startWidth, endWidth, absorption, reflection, resistClass);
        return;
    }
    const float s = curveAngle > 0.0f ? 1.0f : -1.0f;
    // m and l are the chord taken in the direction of a positive angle. A negative angle is
    // handled as the same kind of arc run from the second end to the first, which puts the centre
    // on the other side.
    const float m = s * (x2 - x1);
    const float l = s * (y2 - y1);
    auto link = [&](float ax, float ay, float bx, float by) {
        if (!running.load(std::memory_order_relaxed)) return;
        AddWallLineWide(floor, ax, ay, bx, by, startWidth, endWidth, absorption, reflection, resistClass);
    };
    // With w = 1 this gives the half of the circle with y below cy in value, with w = -1 the other
    // half. A vertex may lie slightly outside the circle, and the max then yields cy instead of
    // the root of a negative number.
    auto circleY = [&](float x, float w) {
        const float dx = x - cx;
        return cy - w * std::sqrt(std::max(0.0f, radius * radius - dx * dx));
    };
    // Vertex counts follow the span in cells; a span wider than the plan cannot hold more links.
    auto vertexCount = [&](float span) -> int64_t {
        const float q = std::fabs(span) / step;
        const float cap = float(std::max(fieldCols, fieldRows)) + 2.0f;
        return std::isfinite(q) ? static_cast<int64_t>(std::trunc(std::min(q, cap))) : 0;
    };

    struct Point {
        float x, y;
    };
    // Links from the start through `count` vertices one step apart in x on the side `w` of the
    // circle; returns the last vertex.
    auto chain = [&](Point start, int64_t count, float w) {
        Point last = start;
        for (int64_t k = 1; k <= count; ++k) {
            // Each x is computed from the start, not from the previous vertex, so rounding does
            // not pile up. Steps only go towards larger x, so callers must pass the leftmost point
            // of the piece as the start.
            const float vx = start.x + float(k) * step;
            float vy = circleY(vx, w);
            if (std::isnan(vy)) vy = cy;
            link(last.x, last.y, vx, vy);
            last = Point{vx, vy};
        }
        return last;
    };

    // Strict comparisons send an end lying exactly level with the centre to the two-chain case
    // below.
    const bool bothAbove = y1 < cy && y2 < cy;
    const bool bothBelow = y1 > cy && y2 > cy;
    if (bothAbove || bothBelow) {
        // The arc is a function of x: one chain from the end further left.
        const bool firstIsA = x1 < x2;
        const Point a = firstIsA ? Point{x1, y1} : Point{x2, y2};
        const Point b = firstIsA ? Point{x2, y2} : Point{x1, y1};
        const int64_t n = vertexCount(x2 - x1);
        // The chain has one vertex more than the whole steps in the span. With a span of 1.15 and
        // a step of 0.5, n is 2 and the vertices lie 0.5, 1.0 and 1.5 from the left end; the link
        // after it then leads back to the true end at 1.15.
        const Point last = chain(a, n + 1, m < 0.0f ? -1.0f : 1.0f);
        if (n > 0 && a.x != b.x) link(last.x, last.y, b.x, b.y);
        return;
    }

    // The arc passes the circle's leftmost or rightmost point T: two chains meeting there.
    const Point p = curveAngle > 0.0f ? Point{x1, y1} : Point{x2, y2};
    // p and q are the ends in positive-angle order, matching m and l above.
    const Point q = curveAngle > 0.0f ? Point{x2, y2} : Point{x1, y1};
    const float w = l < 0.0f ? -1.0f : 1.0f;
    // From an end with y greater than cy, the arc in this order runs through the leftmost point,
    // otherwise through the rightmost.
    const bool leftTurn = p.y > cy;
    const Point t{leftTurn ? cx - radius : cx + radius, cy};
    const int64_t j1 = vertexCount(t.x - p.x);
    const int64_t j2 = vertexCount(t.x - q.x) + 1;

    // Chains run towards larger x, so with T on the left both start at T and head for the ends,
    // and with T on the right they start at the ends and head for T. The closing link goes to
    // whichever point the chain was aimed at.
    const Point first = chain(leftTurn ? t : p, j1 + 1, w);
    if (j1 > 0 && t.x != p.x) {
        const Point to = leftTurn ? p : t;
        link(first.x, first.y, to.x, to.y);
    }
    const Point second = chain(leftTurn ? t : q, j2, -w);
    if (j2 > 1 && t.x != q.x) {
        const Point to = leftTurn ? q : t;
        link(second.x, second.y, to.x, to.y);
    }
    // With w = 1 both chains end near T, each at its own last vertex; this link joins them there.
    if (w > 0.0f && j2 > 0) link(second.x, second.y, first.x, first.y);
}

// Finds the circle through both ends whose arc spans curveAngle degrees. With k the cotangent of
// the half angle, the centre lies k * n / 2 from the middle of the chord of length n, at right
// angles to it. Ends (0, 0) and (2, 0) with 60 degrees give k = 1.732, radius 2 and centre (1,
// 1.732). Coinciding ends make n zero and the centre NaN, which AddWallV checks for.
void CSpeculationBase::ArcCircle(float x1, float y1, float x2, float y2, float curveAngle, float& cx, float& cy,
                                 float& radius)
{
    float half = curveAngle / 2.0f;
    // A half angle of exactly 45 degrees makes the tangent below exactly 1; it is nudged off it.
    if (std::fabs(half) == 45.0f) half = half > 0.0f ? 45.05f : -45.05f;
    const double theta = std::fabs(double(half)) * std::numbers::pi / 180.0;
    const double rest = std::numbers::pi / 2.0 - theta;
    // Angles from about 179.9 degrees upwards all use this fixed small tangent, so the arc stays
    // just short of a half circle and the centre keeps a definite side of the chord.
    const float k = static_cast<float>(rest < 0.001 ? std::tan(0.0010000030186514408) : std::tan(rest));
    const float s = curveAngle > 0.0f ? 1.0f : -1.0f;
    const float m = s * (x2 - x1);
    const float l = s * (y2 - y1);
    const float n = std::sqrt(m * m + l * l);
    radius = std::sqrt((n / 2.0f) * (n / 2.0f) + (k * n / 2.0f) * (k * n / 2.0f));
    const float sd = std::sqrt(radius * radius - n * n / 4.0f);
    cx = (x1 + x2) / 2.0f + sd * (-l) / n;
    cy = (y1 + y2) / 2.0f + sd * m / n;
}

// Covers a wall with width by joining every sample point across one end to every sample point
// across the other: 3 and 2 samples make 6 lines. The lines overlap in many cells, which is
// harmless because FinishWall keeps the larger value and does not add.
void CSpeculationBase::AddWallLineWide(CFloor& floor, float x1, float y1, float x2, float y2, float startWidth,
                                       float endWidth, float absorption, float reflection, int32_t resistClass)
{
    int32_t wallId = -1;
    const Cell e1 = cellOf(x1, y1, step);
    const Cell e2 = cellOf(x2, y2, step);
    const TSquare* s1 = floor.at(e1.col, e1.row);
    const TSquare* s2 = floor.at(e2.col, e2.row);
    if (s1 && s2) {
        // One record along the axis serves all the lines. If an end is off the raster, wallId
        // stays -1 and AddWallLine makes a record for each line it draws.
        floor.walls.push_back(TVector{s1->cx(), s1->cy(), s2->cx(), s2->cy()});
        wallId = static_cast<int32_t>(floor.walls.size() - 1);
    }
    // Sample counts across each end; a wall wider than the plan gains nothing from more lines.
    const float cap = float(std::max(std::max(fieldCols, fieldRows), 1));
    auto samples = [&](float width) {
        float q = std::max(width / step, 1.0f);
        // NaN and infinity fall back to one line, since neither can be cast to an integer.
        if (!std::isfinite(q)) q = 1.0f;
        // Rounds to the nearest count: width 0.8 with step 0.3 gives 2.67 and so 3 samples.
        return static_cast<int32_t>(std::floor(std::min(q, cap) + 0.5f));
    };
    const int32_t na = samples(startWidth);
    const int32_t nb = samples(endWidth);
    const std::vector<float> a = CalcPoint(x1, y1, x2, y2, na);
    const std::vector<float> b = CalcPoint(x2, y2, x1, y1, nb);
    const float value = absorption * std::max(startWidth, step);
    for (size_t i = 0; i + 1 < a.size(); i += 2) {
        for (size_t j = 0; j + 1 < b.size(); j += 2) {
            if (!running.load(std::memory_order_relaxed)) return;
            AddWallLine(floor, a[i], a[i + 1], b[j], b[j + 1], value, reflection, resistClass, wallId,
                        Marking::Wall);
        }
    }
}

// Returns n points as a flat list of x, y pairs, set out across the end p at right angles to the
// line from p to q. An odd count puts p itself first; the others lie in pairs on both sides, at
// half a step, one and a half steps and so on. For n = 4 and step 0.5 the offsets are 0.25 and
// 0.75 to each side.
std::vector<float> CSpeculationBase::CalcPoint(float px, float py, float qx, float qy, int32_t n) const
{
    std::vector<float> out;
    if (n < 1) return out;
    out.reserve(size_t(n) * 2);
    if (n == 1) return {px, py};
    // A wall of zero length has no direction, and the division by len below would give NaN.
    if (px == qx && py == qy) {
        for (int32_t i = 0; i < n; ++i) {
            out.push_back(px);
            out.push_back(py);
        }
        return out;
    }
    const float len = std::sqrt((px - qx) * (px - qx) + (py - qy) * (py - qy));
    const float ux = (py - qy) / len;
    const float uy = (qx - px) / len;
    int32_t rest = n;
    if (rest % 2 == 1) {
        out.push_back(px);
        out.push_back(py);
        --rest;
    }
    for (int32_t i = 0; i < rest / 2; ++i) {
        const float d = (float(i) + 0.5f) * step;
        out.push_back(px + d * ux);
        out.push_back(py + d * uy);
    }
    for (int32_t i = 0; i < rest / 2; ++i) {
        const float d = (float(i) + 0.5f) * step;
        out.push_back(px - d * ux);
        out.push_back(py - d * uy);
    }
    return out;
}

void CSpeculationBase::AddWallLine(CFloor& floor, float ax, float ay, float bx, float by, float value,
                                   float reflection, int32_t resistClass, int32_t wallId, Marking marking)
{
    const Cell a = cellOf(ax, ay, step);
    const Cell b = cellOf(bx, by, step);
    const TSquare* ca = floor.at(a.col, a.row);
    const TSquare* cb = floor.at(b.col, b.row);
    // A line with an end off the raster is dropped whole, not cut at the border.
    if (!ca || !cb) return;
    if (wallId < 0) {
        floor.walls.push_back(TVector{ca->cx(), ca->cy(), cb->cx(), cb->cy()});
        wallId = static_cast<int32_t>(floor.walls.size() - 1);
    }
    // Without a resist class the wall's own id stands in for it, so the cell does not look unowned
    // to FinishWall.
    TraceWall(floor, a.col, a.row, b.col, b.row, value, reflection, resistClass < 0 ? wallId : resistClass, wallId,
              marking);
}

// The strongest wall wins a cell: over a cell holding 3, a wall of 5 takes it, and a later one of
// 4 changes nothing. On equal values the earlier owner stays, unless the cell has no resist class
// yet.
void CSpeculationBase::FinishWall(TSquare& cell, float value, float reflection, int32_t resistClass, int32_t wallId)
{
    if (value > cell.resist[0]) {
        cell.resistId = resistClass;
        cell.wallId = wallId;
        for (float& r : cell.resist) r = value;
        cell.reflect = reflection;
    } else if (value == cell.resist[0] && cell.resistId < 0) {
        cell.resistId = resistClass;
        cell.wallId = wallId;
    }
}

// Polygon marks add up in the cells. On three empty cells a trace with -1 leaves resist[0],
// resist[1] as -1, -1 on the first, 0, -2 on the middle one and 0, -1 on the last. CheckFill and
// the filling pass look for the negative resist[1] that this leaves on a contour of two or more
// cells.
void CSpeculationBase::markCell(TSquare& cell, float value, float reflection, int32_t resistClass, int32_t wallId,
                                Marking marking, bool first, TSquare* previous)
{
    if (marking == Marking::Wall) {
        FinishWall(cell, value, reflection, resistClass, wallId);
        return;
    }
    if (value > cell.resist[0] || (value == cell.resist[0] && cell.resistId < 0)) {
        cell.resistId = resistClass;
        cell.wallId = wallId;
    }
    // An earlier wall's positive value is cleared first; otherwise adding -1 to it could leave a
    // number that does not read as a mark.
    if (cell.resist[0] > 0.0f)
        for (float& r : cell.resist) r = 0.0f;
    cell.reflect = reflection;
    if (first || !previous) {
        cell.resist[0] += value;
    } else {
        cell.resist[1] += value;
        previous->resist[1] += value;
    }
}

// Walks from cell (a, b) to (c, e) with an integer error term, so that consecutive cells share a
// side. From (0, 0) to (2, 1) it marks (0, 0), (0, 1), (1, 1) and (2, 1). Leaving the raster ends
// the walk, and cells marked so far keep their marks.
void CSpeculationBase::TraceWall(CFloor& floor, int64_t a, int64_t b, int64_t c, int64_t e, float value,
                                 float reflection, int32_t resistClass, int32_t wallId, Marking marking)
{
    if (marking == Marking::Wall && !running.load(std::memory_order_relaxed)) return;
    const int64_t dx = std::llabs(c - a);
    const int64_t dy = std::llabs(e - b);
    const int64_t sx = signOf(c - a);
    const int64_t sy = signOf(e - b);
    int64_t err = dx - dy;
    int64_t x = a, y = b;
    TSquare* previous = nullptr;
    // Each pass moves at least one cell in x or y, so dx + dy moves are enough; the limit also
    // guarantees an end.
    for (int64_t moves = 0; moves <= dx + dy; ++moves) {
        if (marking == Marking::Polygon && !running.load(std::memory_order_relaxed)) return;
        TSquare* cell = floor.at(x, y);
        if (!cell) return;
        markCell(*cell, value, reflection, resistClass, wallId, marking, previous == nullptr, previous);
        previous = cell;
        if (x == c && y == e) return;
        if (2 * err < -dy) {
            y += sy;
            err += dx;
        } else if (dx == 0 || dy == 0 || 2 * err > dx) {
            x += sx;
            err -= dy;
        } else {
            // Diagonal: pass through the cell below as well, so no ray slips between two wall cells.
            if (TSquare* extra = floor.at(x, y + sy)) {
                markCell(*extra, value, reflection, resistClass, wallId, marking, false, previous);
                previous = extra;
            }
            // The extra cell was already the end, and a further diagonal step would overshoot it.
            if (x == c && y + sy == e) return;
            x += sx;
            y += sy;
            err += dx - dy;
        }
    }
}

// Tells whether an unmarked cell lies inside the contour by looking for a mark above, below and to
// the right. The left needs no look, because the scan in AddWallPolygonV asks only just after a
// marked cell. Cells on the border of the box are never inside.
bool CSpeculationBase::CheckFill(CFloor& floor, int64_t colMin, int64_t rowMin, int64_t colMax, int64_t rowMax,
                                 int64_t col, int64_t row)
{
    if (col <= colMin || col >= colMax || row <= rowMin || row >= rowMax) return false;
    auto marked = [&](int64_t c, int64_t r) {
        const TSquare* s = floor.at(c, r);
        return s && (s->resist[1] < 0.0f || s->resist[2] < 0.0f);
    };
    bool above = false, below = false, right = false;
    for (int64_t r = rowMin; r < row && !above; ++r) above = marked(col, r);
    if (!above) return false;
    for (int64_t r = row + 1; r <= rowMax && !below; ++r) below = marked(col, r);
    if (!below) return false;
    for (int64_t c = col + 1; c <= colMax && !right; ++c) right = marked(c, row);
    return right;
}

// Fills a polygon in three passes: the edges are traced with negative marks, the rows are filled
// between them, and the marks are then replaced by the real value. `count` is the number of
// floats, two per point; an odd last one is ignored.
void CSpeculationBase::AddWallPolygonV(CFloor& floor, const float* points, int32_t count, float absorption,
                                       float reflection)
{
    if (!points || count < 4 || !floor.hasCells()) return;
    const int32_t n = count / 2;
    // The whole storey height counts as thickness: height 300 and absorption 2 give 6.
    const float value = absorption * float(floor.floorHeight) / 100.0f;
    const int32_t resistClass = floor.wallIdByResist(value);

    std::vector<Cell> cells;
    cells.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) cells.push_back(cellOf(points[2 * i], points[2 * i + 1], step));

    int32_t wallId = -1;
    const TSquare* s0 = floor.at(cells[0].col, cells[0].row);
    const TSquare* s1 = floor.at(cells[1].col, cells[1].row);
    if (s0 && s1) {
        // One record, taken from the first edge, stands for the whole polygon.
        floor.walls.push_back(TVector{s0->cx(), s0->cy(), s1->cx(), s1->cy()});
        wallId = static_cast<int32_t>(floor.walls.size() - 1);
    }

    int64_t colMin = cells[0].col, colMax = cells[0].col, rowMin = cells[0].row, rowMax = cells[0].row;
    for (const Cell& c : cells) {
        colMin = std::min(colMin, c.col);
        colMax = std::max(colMax, c.col);
        rowMin = std::min(rowMin, c.row);
        rowMax = std::max(rowMax, c.row);
    }
    // Only the part of the box on the raster can hold marks.
    colMax = std::min<int64_t>(colMax, floor.cols - 1);
    rowMax = std::min<int64_t>(rowMax, floor.rows - 1);

    auto edge = [&](int32_t from, int32_t to) {
        int32_t a = from, b = to;
        // Edges are always traced from the smaller column, because the extra cells on diagonals
        // depend on direction. An edge so marks the same cells whichever way the points run round.
        if (cells[size_t(b)].col < cells[size_t(a)].col) std::swap(a, b);
        AddWallLine(floor, points[2 * a], points[2 * a + 1], points[2 * b], points[2 * b + 1], -1.0f, reflection,
                    resistClass, wallId, Marking::Polygon);
    };
    for (int32_t i = 1; i < n; ++i) {
        edge(i - 1, i);
        if (!running.load(std::memory_order_relaxed)) return;
    }
    edge(n - 1, 0);
    if (!running.load(std::memory_order_relaxed)) return;

    for (int64_t r = rowMin; r <= rowMax; ++r) {
        // The answer of CheckFill holds until the next marked cell, so it is asked once per gap.
        // With marks in columns 2 and 6, it runs for column 3, and 4 and 5 follow its result.
        enum { Undecided, Inside, Outside } state = Undecided;
        for (int64_t c = colMin; c <= colMax; ++c) {
            TSquare* cell = floor.at(c, r);
            if (!cell) continue;
            if (cell->resist[1] < 0.0f || cell->resist[2] < 0.0f) {
                for (float& v : cell->resist) v = -1.0f;
                state = Undecided;
            } else if (state == Undecided) {
                if (CheckFill(floor, colMin, rowMin, colMax, rowMax, c, r)) {
                    for (float& v : cell->resist) v = -1.0f;
                    state = Inside;
                } else {
                    state = Outside;
                }
            } else if (state == Inside) {
                for (float& v : cell->resist) v = -1.0f;
            }
        }
    }

    for (int64_t r = rowMin; r <= rowMax; ++r) {
        for (int64_t c = colMin; c <= colMax; ++c) {
            TSquare* cell = floor.at(c, r);
            if (!cell) continue;
            // resist[0] is tested too, since a polygon lying within a single cell marks only that
            // one. Unlike FinishWall, this overwrites whatever wall value the cell had, even a
            // larger one.
            if (cell->resist[0] < 0.0f || cell->resist[1] < 0.0f || cell->resist[2] < 0.0f) {
                for (float& v : cell->resist) v = value;
                cell->reflect = reflection;
                if (resistClass >= 0) cell->resistId = resistClass;
                if (wallId >= 0) cell->wallId = wallId;
            }
        }
    }
}
