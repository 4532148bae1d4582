/*
 * Predicts loss by walking rays from the source cell and computing cells of the target floor along
 * them. Calculation stores the settings, finds the source cell, shares the rays among
 * countOfThread workers and waits for them. Each worker runs CalculationSector, which is virtual,
 * so a derived class can replace the walk and keep this set-up. The walk takes its direction from
 * rayDirection and its limits from walkBox, and hands the chosen cells to TraceMultiFloor. Ray
 * count and sampling distance must be set before Calculation to affect it.
 */
#include "CSpeculationRotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "CalculationSupport.h"

CSpeculationRotation::CSpeculationRotation(float width, float height, float cellSize) : CSpeculationBase(cellSize)
{
    InitField(width, height);
}

CSpeculationRotation::~CSpeculationRotation() = default;

bool CSpeculationRotation::SetRayCount(int64_t count)
{
    if (count < 4 || count > 360) return false;
    rayCount = count;
    return true;
}

void CSpeculationRotation::OptimazeMap(float, float distance, const float*, int32_t) { rayStep = distance; }

CSpeculationRotation::WalkBox CSpeculationRotation::walkBox(const TSquare& a) const
{
    // The box always takes in the source cell itself, also for a source left of or above the area,
    // so that its rays can cross the gap to the area.
    return WalkBox{std::min<int64_t>(area.x, a.col), std::max<int64_t>(int64_t(area.x) + area.width, a.col + 1),
                   std::min<int64_t>(area.y, a.row), std::max<int64_t>(int64_t(area.y) + area.height, a.row + 1)};
}

// Dividing by the larger component makes each move enter the next column or row, so none is
// skipped on that axis. Ray 2 of 32 points at 22.5 degrees and gives about (1, 0.41).
void CSpeculationRotation::rayDirection(int64_t ray, double& dx, double& dy) const
{
    const double angle = double(ray) * 2.0 * std::numbers::pi / double(rayCount);
    const double c = std::cos(angle), s = std::sin(angle);
    const double m = std::max(std::fabs(c), std::fabs(s));
    dx = c / m;
    dy = s / m;
}

int32_t CSpeculationRotation::Calculation(CFloor& target, CFloor& source, float x, float y, float z,
                                          float calcHeight, float frequencyMHz, float distanceFactorDb)
{
    StartCalculationSettings(*this, z, calcHeight, frequencyMHz, distanceFactorDb);
    rayCounter.store(0, std::memory_order_relaxed);
    if (heightOfCalc > target.floorHeight || sourceHeight > source.floorHeight) {
        SendNotification(0, 0);
        return 0;
    }

    const CellPos a = CalcSquareF(x, y);
    trace.Init(source.index, target.index, heightOfCalc, sourceHeight);
    if (a.col >= field.cols || a.row >= field.rows) return 0;
    TSquare* sourceCell = field.at(a.col, a.row);
    if (!sourceCell) return 0;
    sourceCell->loss = 1.0f;

    const int64_t n = countOfThread;
    if (n <= 0) return 0;
    const int64_t share = rayCount / n;
    RunWorkers("CSpeculationRotation::Calculation", n, [&](int64_t i) {
        // The last worker takes the remainder: 32 rays on 5 workers give a share of 6, and the
        // last one walks rays 24 to 31.
        const int32_t first = int32_t(i * share);
        const int32_t end = int32_t(i == n - 1 ? rayCount : (i + 1) * share);
        CalculationSector(target, source, *sourceCell, first, end, rayCounter);
    });
    return 0;
}

void CSpeculationRotation::CalculationSector(CFloor& target, CFloor& source, TSquare& a, int32_t first, int32_t end,
                                             std::atomic<int32_t>& counter)
{
    const WalkBox box = walkBox(a);
    for (int64_t ray = first; ray < end; ++ray) {
        double dx = 0.0, dy = 0.0;
        rayDirection(ray, dx, dy);
        const double length = std::sqrt(dx * dx + dy * dy);
        // Turns the sampling distance into whole moves, since a diagonal move is longer than a
        // straight one. With rayStep 1 and step 0.25 a straight ray gets 4.5, so stride 4, and a
        // diagonal one 3.3, so stride 3.
        const double q = rayStep / length / double(step) + 0.5;
        const int64_t stride = q >= 2.0 && q < 1e9 ? static_cast<int64_t>(std::trunc(q)) : 1;
        double px = double(a.col), py = double(a.row);
        TSquare* previous = nullptr;
        bool previousComputed = false;
        for (int64_t index = -1;; ++index, px += dx, py += dy) {
            const int64_t c = static_cast<int64_t>(std::trunc(px + 0.5));
            const int64_t r = static_cast<int64_t>(std::trunc(py + 0.5));
            TSquare* cell = target.at(c, r);
            if (!cell || !box.contains(c, r)) break;
            const bool wall = cell->resist[0] != 0.0f;
            const bool previousWall = previous && previous->resist[0] != 0.0f;
            bool compute = index % stride == 0 || (!wall && previousWall);
            // Loss jumps at walls, so the last free cell before a wall is computed even when the
            // stride passed over it, unless that was done already.
            if (wall && previous && !previousWall && !previousComputed)
                TraceMultiFloor(target, source, a, *previous);
            if (compute) TraceMultiFloor(target, source, a, *cell);
            previous = cell;
            previousComputed = compute;
        }
        const int32_t done = counter.fetch_add(1, std::memory_order_relaxed) + 1;
        SendNotification(int32_t(rayCount), done);
    }
}
