#include "CSpeculation.h"

#include <algorithm>
#include <cmath>

CSpeculation::CSpeculation(float width, float height, float cellSize) : CSpeculationBase(cellSize)
{
    InitField(width, height);
}

CSpeculation::~CSpeculation() = default;

int32_t CSpeculation::Calculation(CFloor& target, CFloor& source, float x, float y, float z, float calcHeight,
                                  float frequencyMHz, float distanceFactorDb)
{
    running.store(true, std::memory_order_relaxed);
    return CSpeculationBase::Calculation(target, source, x, y, z, calcHeight, frequencyMHz, distanceFactorDb);
}

void CSpeculation::AddWallPolygonV(CFloor& floor, const float* points, int32_t count, float absorption,
                                   float reflection)
{
    CSpeculationBase::AddWallPolygonV(floor, points, count, absorption, reflection);
}

float CSpeculation::PathLoss(double dx, double dy, double h, int64_t extra, float wallLoss) const
{
    const double d = std::max(1.0, std::sqrt(dx * dx + dy * dy + h * h));
    return static_cast<float>(double(WallLoss(wallLoss)) +
                              double(distanceFactor) * std::log10((d + double(extra)) / 100.0) +
                              double(frequencyLoss));
}

void CSpeculation::TraceCalc(CFloor& floor, int64_t x, int64_t y, TSquare& cell, int64_t extra, float wallLoss,
                             float reflectionLoss, float pattern, int32_t level)
{
    const SInfoFloor* info = trace.GetInfoByFloor(floor.index);
    const float l = info ? PathLoss(double(x - cell.cx), double(y - cell.cy), double(info->height), extra, wallLoss)
                         : 0.0f;
    const float v = pattern + ((reflectionLoss + l) - power);
    StoreLoss(cell, v, level);
}

void CSpeculation::TraceCalcMulti(CFloor& floor, int64_t x, int64_t y, TSquare& cell, int64_t extra,
                                  float wallLoss, float reflectionLoss, float pattern, int32_t level)
{
    const SInfoFloor* info = trace.GetInfoByFloor(floor.index);
    const float l = info ? PathLoss(double(x - cell.cx), double(y - cell.cy), double(info->height), extra, wallLoss)
                         : 0.0f;
    float v;
    if (level == levelReflect)
        v = (reflectionLoss + l) + (ClacMult(cell.cx - x, cell.cy - y, trace.distance) - power);
    else
        v = (reflectionLoss + l) + pattern;
    StoreLoss(cell, v, level);
}
