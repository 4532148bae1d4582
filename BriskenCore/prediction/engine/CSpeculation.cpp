/*
 * Turns each ray that reaches a cell into a loss from distance, walls, frequency, antenna pattern
 * and power. BeforeTracing prepares a table of logarithms for one source cell and height.
 * TraceCalc and TraceCalcMulti then pass their own final sum to StoreTracedLoss, which tries the
 * table, then a cheap lower bound, and takes a real logarithm last. Workers share the table and
 * the cells, so both are accessed atomically.
 */
#include "CSpeculation.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Log10Bound.h"

CSpeculation::CSpeculation(float width, float height, float cellSize) : CSpeculationBase(cellSize)
{
    InitField(width, height);
}

CSpeculation::~CSpeculation() = default;

int32_t CSpeculation::Calculation(CFloor& target, CFloor& source, float x, float y, float z, float calcHeight,
                                  float frequencyMHz, float distanceFactorDb)
{
    // Raised before the base runs, so that a stop requested during an earlier calculation does not
    // carry over into this one.
    running.store(true, std::memory_order_relaxed);
    return CSpeculationBase::Calculation(target, source, x, y, z, calcHeight, frequencyMHz, distanceFactorDb);
}

void CSpeculation::AddWallPolygonV(CFloor& floor, const float* points, int32_t count, float absorption,
                                   float reflection)
{
    CSpeculationBase::AddWallPolygonV(floor, points, count, absorption, reflection);
}

double CSpeculation::PathDistance(double dx, double dy, double h, int64_t extra)
{
    // The straight distance is held to at least 1 cm, so a cell at the source gives log10(0.01) =
    // -2 and not minus infinity. Offsets of 300 and 400 cm at height 0 give 500 cm, returned as 5
    // metres.
    const double d = std::max(1.0, std::sqrt(dx * dx + dy * dy + h * h));
    return (d + double(extra)) / 100.0;
}

// Sums in double and narrows once at the end. Remembered and fresh logarithms both come through
// here, so they give the same float.
float CSpeculation::PathLossWith(float wallLoss, double log10Distance) const
{
    return static_cast<float>(double(WallLoss(wallLoss)) + double(distanceFactor) * log10Distance +
                              double(frequencyLoss));
}

float CSpeculation::PathLoss(double dx, double dy, double h, int64_t extra, float wallLoss) const
{
    return PathLossWith(wallLoss, std::log10(PathDistance(dx, dy, h, extra)));
}

void CSpeculation::BeforeTracing(CFloor& target, const TSquare& sourceCell)
{
    const SInfoFloor* info = trace.GetInfoByFloor(target.index);
    const int64_t h = info ? info->height : std::numeric_limits<int64_t>::min();
    const size_t cells = size_t(std::max<int64_t>(0, field.count));
    // The table depends on geometry alone, so a run with another frequency or distance factor can
    // reuse it.
    if (sourceCell.cx() == memoX && sourceCell.cy() == memoY && h == memoH && directLog10.size() == cells) return;
    // May move the storage that directLog10For hands out pointers into, so it must not run while
    // rays are being traced.
    directLog10.assign(cells, std::numeric_limits<double>::quiet_NaN());
    memoX = sourceCell.cx();
    memoY = sourceCell.cy();
    memoH = h;
}

double* CSpeculation::directLog10For(int64_t x, int64_t y, int64_t h, int64_t extra, const TSquare& cell)
{
    if (extra != 0 || x != memoX || y != memoY || h != memoH) return nullptr;
    // The index is row times columns plus column: row 2, column 5 in a field 100 wide is entry
    // 205. A cell outside the field gets no entry, and its ray works out its own logarithm.
    if (cell.col < 0 || cell.row < 0 || cell.col >= field.cols || cell.row >= field.rows) return nullptr;
    const size_t i = size_t(cell.row) * size_t(field.cols) + size_t(cell.col);
    return i < directLog10.size() ? &directLog10[i] : nullptr;
}

template <class Combine>
void CSpeculation::StoreTracedLoss(CFloor& floor, int64_t x, int64_t y, TSquare& cell, int64_t extra,
                                   float wallLoss, int32_t level, Combine combine)
{
    // Reflected energy only ever reaches open cells.
    if (level != levelReflect && cell.resist[0] != 0.0f) return;
    const SInfoFloor* info = trace.GetInfoByFloor(floor.index);
    // Without floor data there is no height to measure with, so the path loss counts as 0 and just
    // the caller's other terms are stored.
    if (!info) {
        StoreLoss(cell, combine(0.0f), level);
        return;
    }
    // Workers may work out the same entry at once; they store the same value.
    double* memo = directLog10For(x, y, info->height, extra, cell);
    if (memo) {
        const double known = std::atomic_ref<double>(*memo).load(std::memory_order_relaxed);
        if (!std::isnan(known)) {
            StoreLoss(cell, combine(PathLossWith(wallLoss, known)), level);
            return;
        }
    }
    const double distance = PathDistance(double(x - cell.cx()), double(y - cell.cy()), double(info->height), extra);
    // Every step from the logarithm to the stored value only ever grows with it (a distance factor
    // that is not negative, then additions), so a loss worked out from a lower bound of the
    // logarithm is a lower bound of the true one. A cell already holding no more than that keeps
    // what it holds either way.
    const float held = std::atomic_ref<float>(cell.loss).load(std::memory_order_relaxed);
    // A held loss of 0 means the cell has no value yet, so it must not be skipped. The shortcut
    // also needs combine to grow with its argument, as the additions passed in below do.
    if (held != 0.0f && distanceFactor >= 0.0f && held <= combine(PathLossWith(wallLoss, Log10Bound::below(distance))))
        return;
    const double log10Distance = std::log10(distance);
    if (memo) std::atomic_ref<double>(*memo).store(log10Distance, std::memory_order_relaxed);
    StoreLoss(cell, combine(PathLossWith(wallLoss, log10Distance)), level);
}

void CSpeculation::TraceCalc(CFloor& floor, int64_t x, int64_t y, TSquare& cell, int64_t extra, float wallLoss,
                             float reflectionLoss, float pattern, int32_t level)
{
    // The grouping fixes the order of the float additions; changing it can alter the last digits
    // of stored losses.
    StoreTracedLoss(floor, x, y, cell, extra, wallLoss, level,
                    [&](float l) { return pattern + ((reflectionLoss + l) - power); });
}

void CSpeculation::TraceCalcMulti(CFloor& floor, int64_t x, int64_t y, TSquare& cell, int64_t extra,
                                  float wallLoss, float reflectionLoss, float pattern, int32_t level)
{
    if (level == levelReflect) {
        // Reflected rays take their antenna term from ClacMult for this direction and ignore the
        // pattern argument. It does not depend on the path loss, so it is worked out once, outside
        // the lambda that may run twice.
        const float tail = ClacMult(cell.cx() - x, cell.cy() - y, trace.distance) - power;
        StoreTracedLoss(floor, x, y, cell, extra, wallLoss, level,
                        [&](float l) { return (reflectionLoss + l) + tail; });
    } else {
        // Power is not subtracted on this branch; pattern is added just as the caller passed it.
        StoreTracedLoss(floor, x, y, cell, extra, wallLoss, level,
                        [&](float l) { return (reflectionLoss + l) + pattern; });
    }
}
