// Map optimisation of the engine context: a computed raster is thinned into cells that keep their
// own value, block cells carrying the average of their block, and hidden cells.
//
// Marks on the work raster F2: -1 settled (block building skips it), 1 taken into the block being
// built. On the computed raster F: a negative loss is a hidden cell, 0 a dropped one.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>
#include <cstdio>

#include "CSpeculation.h"

namespace {

constexpr float kSettled = -1.0f;
constexpr float kTaken = 1.0f;

// Exact comparison works because the mark is assigned from the same constant. A missing work cell
// counts as not settled, so callers still need their own null check.
bool settled(const TSquare* work) { return work && work->loss == kSettled; }

void settle(CFloor& f2, int64_t col, int64_t row)
{
    if (TSquare* w = f2.at(col, row)) w->loss = kSettled;
}

} // namespace

// Runs the stages in a fixed order: chosen points, area borders, blocks, then cells near walls.
// Each stage skips what earlier ones settled, so the order decides which rule a cell falls under.
// Nothing happens unless the optimisation step is larger than the raster step.
void CSpeculation::OptimazeMap(float value, float optimisationStep, const float* points, int32_t count)
{
    if (!(step < optimisationStep)) return;
    CFloor* f = GetInvestigateFloor();
    if (!f || !f->hasCells()) return;
    const double ratio = std::trunc(double(optimisationStep) / double(step));
    // k is the block side in cells: steps of 1.6 and 0.5 give 3. The limit keeps the cast within
    // int32_t.
    const int32_t k = ratio > 1e6 ? 1000000 : static_cast<int32_t>(ratio);
    std::unique_ptr<CFloor> f2 = f->Clone();
    if (!f2 || !f2->hasCells()) return;

    if (points)
        for (int32_t i = 0; i + 1 < count; i += 2) ManualOptimaze(*f, *f2, points[i], points[i + 1], pointOptimazeCount);
    EdgeProcessing(*f, *f2, k);
    auto run = [&] { return running.load(std::memory_order_relaxed); };
    for (int64_t r = area.y; r < int64_t(area.y) + area.height && run(); ++r)
        for (int64_t c = area.x; c < int64_t(area.x) + area.width && run(); ++c)
            if (!settled(f2->at(c, r))) StartAnalyzeUnion(*f, int32_t(c), int32_t(r), *f2, k, value);
    if (wallOptimaze) {
        for (int64_t r = area.y; r < int64_t(area.y) + area.height && run(); ++r)
            for (int64_t c = area.x; c < int64_t(area.x) + area.width && run(); ++c)
                if (!settled(f2->at(c, r))) AnalyzeWallsUnion(*f, int32_t(c), int32_t(r), *f2);
    }
}

// Keeps the cell at the point and rings of cells around it, and hides what lies between. Radii
// start at 1 and grow by the gap, so a gap of 3 gives 1, 4, 7. Working outwards matters: inner
// rings are already settled when an outer ring fills its columns, so they survive.
void CSpeculation::ManualOptimaze(CFloor& f, CFloor& f2, float x, float y, int32_t rings)
{
    const CellPos p = CalcSquareF(x, y);
    if (p.col < area.x || p.col >= int64_t(area.x) + area.width || p.row < area.y ||
        p.row >= int64_t(area.y) + area.height || !f2.at(p.col, p.row))
        return;
    settle(f2, p.col, p.row);
    auto ringCell = [&](int64_t c, int64_t r) {
        if (!f2.at(c, r)) return;
        settle(f2, c, r);
        // Everything between the ring and the point's row is represented by the ring.
        FillGaps(f, f2, c, r, c + 1, p.row, true);
    };
    // A gap below 1 would stop the radius from growing.
    const int64_t gap = std::max<int64_t>(1, pointOptimazeGap);
    int64_t n = 1;
    for (int32_t ring = 0; ring < rings && n < (int64_t(1) << 20); ++ring, n += gap) {
        int64_t previous = n;
        for (int64_t j = 0; j <= n; ++j) {
            const int64_t m = static_cast<int64_t>(std::trunc(std::sqrt(double(n + j) * double(n - j)) + 0.5));
            // Covers the vertical jump from the previous column, so the ring has no holes. For n =
            // 3 the heights are 3, 3, 2, 0, and the last column marks offsets 0 to 2.
            for (int64_t off = m; off <= previous; ++off) {
                for (const int64_t sc : {int64_t(1), int64_t(-1)}) {
                    if (j == 0 && sc < 0) continue;
                    ringCell(p.col + sc * j, p.row + off);
                    ringCell(p.col + sc * j, p.row - off);
                }
            }
            previous = m;
        }
    }
}

// Keeps every k-th cell along the area's four borders and its corners, then hides the rest of a
// band k / 3 cells wide. The kept cells must be settled first, or FillGaps would hide them as
// well. With k below 3 the band is empty.
void CSpeculation::EdgeProcessing(CFloor& f, CFloor& f2, int32_t k)
{
    if (k <= 0) return;
    const int64_t x = area.x, y = area.y, w = area.width, h = area.height;
    for (int64_t i = 0; i < w / k; ++i) {
        settle(f2, x + i * k, y);
        settle(f2, x + i * k, y + h - 1);
    }
    settle(f2, x + w - 1, y);
    settle(f2, x + w - 1, y + h - 1);
    for (int64_t i = 0; i < h / k; ++i) {
        settle(f2, x, y + i * k);
        settle(f2, x + w - 1, y + i * k);
    }
    settle(f2, x, y + h - 1);
    settle(f2, x + w - 1, y + h - 1);
    const int64_t k3 = k / 3;
    FillGaps(f, f2, x, y, x + k3, y + h, false);
    FillGaps(f, f2, x + w - k3, y, x + w, y + h, false);
    FillGaps(f, f2, x, y, x + w, y + k3, false);
    FillGaps(f, f2, x, y + h - k3, x + w, y + h, false);
}

// Hides the unsettled cells from (a, b) up to but not including column c and row e, in either
// direction. Settling each cell as it is hidden matters, because a second change of sign would
// make it visible again. Cells close to a wall are left for later stages.
void CSpeculation::FillGaps(CFloor& f, CFloor& f2, int64_t a, int64_t b, int64_t c, int64_t e, bool stopAtWalls)
{
    const int64_t dc = c >= a ? 1 : -1;
    const int64_t dr = e >= b ? 1 : -1;
    for (int64_t col = a; col != c && running.load(std::memory_order_relaxed); col += dc) {
        for (int64_t row = b; row != e && running.load(std::memory_order_relaxed); row += dr) {
            TSquare* work = f2.at(col, row);
            TSquare* cell = f.at(col, row);
            if (!work || !cell || settled(work)) continue;
            if (!CheckWallClose(f, *cell)) {
                work->loss = kSettled;
                cell->loss = -cell->loss;
            } else if (stopAtWalls) {
                // Ends only this column; the next one starts again from row b.
                break;
            }
        }
    }
}

// Gathers up to k rows of up to k cells from (c0, r0) downwards and lets one cell stand for them.
// A row blocked on the right by a settled cell or a wall makes up its number to the left of c0:
// with k = 4 and a block at c0 + 2, it takes c0, c0 + 1, c0 - 1 and c0 - 2. A row that yields
// nothing ends the block.
void CSpeculation::StartAnalyzeUnion(CFloor& f, int32_t c0, int32_t r0, CFloor& f2, int32_t k, float)
{
    const TSquare* start = f.at(c0, r0);
    if (!start) return;
    if (wallOptimaze && CheckWallClose(f, *start)) return;
    const int64_t lastCol = int64_t(f.cols) - 1, lastRow = int64_t(f.rows) - 1;
    auto corner = [&](int64_t c, int64_t r) { return (c == 0 || c == lastCol) && (r == 0 || r == lastRow); };
    auto meets = [&](TSquare& cell, TSquare& work) { return settled(&work) || (wallOptimaze && CheckWallClose(f, cell)); };

    float average = 0.0f;
    std::vector<CellPos> taken;
    auto take = [&](TSquare& cell, TSquare& work, int64_t c, int64_t r) {
        if (average == 0.0f) average = cell.loss;
        // A running average that favours later cells: losses 60, 70, 80 give 60, 65, 72.5. Zero
        // means that no value has been taken yet.
        average = (average + cell.loss) * 0.5f;
        work.loss = kTaken;
        taken.push_back(CellPos{c, r});
    };
    for (int64_t r = r0; r < int64_t(r0) + k && running.load(std::memory_order_relaxed); ++r) {
        const size_t before = taken.size();
        int32_t visited = 0;
        bool leftward = false;
        for (int64_t c = c0; visited < k; ++c) {
            TSquare* cell = f.at(c, r);
            TSquare* work = f2.at(c, r);
            if (!cell || !work) break;
            if (meets(*cell, *work)) {
                leftward = true;
                break;
            }
            // Corners of the raster use up a place in the row but are never taken, so they are
            // neither hidden nor dropped here.
            if (!corner(c, r)) take(*cell, *work, c, r);
            ++visited;
        }
        if (leftward) {
            for (int64_t c = int64_t(c0) - 1; visited < k; --c) {
                TSquare* cell = f.at(c, r);
                TSquare* work = f2.at(c, r);
                if (!cell || !work || meets(*cell, *work)) break;
                if (!corner(c, r)) take(*cell, *work, c, r);
                ++visited;
            }
        }
        if (taken.size() == before) break;
    }

    if (taken.size() >= 4) {
        const SInfoFloor* info = trace.GetInfoByFloor(f.index);
        for (const CellPos& p : taken) {
            TSquare* cell = f.at(p.col, p.row);
            // These replacements come after the average is complete and do not change it.
            if (cell && cell->loss == 1.0f) {
                const double h = info ? double(info->height) : 0.0;
                cell->loss = info ? static_cast<float>(double(distanceFactor) * std::log10(std::max(1.0, h) / 100.0) +
                                                       double(frequencyLoss))
                                  : 0.0f;
            }
        }
        int64_t cc = 0, cr = 0;
        float ratio = 0.0f;
        const bool found = CalcCenterOfMass(f, taken, cc, cr, ratio);
        for (const CellPos& p : taken) {
            settle(f2, p.col, p.row);
            if (TSquare* cell = f.at(p.col, p.row)) cell->loss = -cell->loss;
        }
        TSquare* centre = found ? f.at(cc, cr) : nullptr;
        // Only a cell hidden just now or earlier can be the representative. The centre of an
        // uneven block may fall on a cell outside it, and writing the average there would
        // overwrite a visible value.
        if (centre && centre->loss < 0.0f)
            centre->loss = average;
        else
            std::fprintf(stderr, "CSpeculation::StartAnalyzeUnion: a block at (%d, %d) has no representative\n", c0, r0);
    } else {
        // Fewer than four cells make no block. They are dropped but not settled, so later steps
        // can still reach them.
        for (const CellPos& p : taken)
            if (TSquare* cell = f.at(p.col, p.row)) cell->loss = 0.0f;
    }
}

// Averages the cell positions and converts the result back to a cell; the division by 100 turns cx
// and cy into the unit CalcSquareF takes. With no cell found it returns false and leaves the
// outputs untouched, which also avoids dividing by zero for an empty list.
bool CSpeculation::CalcCenterOfMass(CFloor& f, const std::vector<CellPos>& cells, int64_t& col, int64_t& row,
                                    float& ratio) const
{
    double sx = 0.0, sy = 0.0;
    size_t found = 0;
    for (const CellPos& p : cells) {
        if (const TSquare* cell = f.at(p.col, p.row)) {
            sx += double(cell->cx());
            sy += double(cell->cy());
            ++found;
        }
    }
    if (found == 0) return false;
    ratio = float(found) / float(cells.size());
    const CellPos c = CalcSquareF(float(sx / double(found) / 100.0), float(sy / double(found) / 100.0));
    col = c.col;
    row = c.row;
    return true;
}

// Handles cells the block stage left unsettled: one that carries a wall is hidden, and one close
// to a wall hides its free neighbours. Those are settled at once, so the scan in OptimazeMap does
// not visit them as centres.
void CSpeculation::AnalyzeWallsUnion(CFloor& f, int32_t c, int32_t r, CFloor& f2)
{
    TSquare* cell = f.at(c, r);
    TSquare* work = f2.at(c, r);
    if (!cell || !work || settled(work)) return;
    if (cell->resist[0] != 0.0f) cell->loss = -cell->loss;
    if (!CheckWallClose(f, *cell)) return;
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            if (dr == 0 && dc == 0) continue;
            TSquare* n = f.at(int64_t(c) + dc, int64_t(r) + dr);
            TSquare* nw = f2.at(int64_t(c) + dc, int64_t(r) + dr);
            // Requiring a positive loss skips hidden cells, which a change of sign would bring
            // back, and dropped ones.
            if (!n || !nw || n->resist[0] != 0.0f || !(n->loss > 0.0f) || settled(nw)) continue;
            n->loss = -n->loss;
            nw->loss = kSettled;
        }
    }
}
