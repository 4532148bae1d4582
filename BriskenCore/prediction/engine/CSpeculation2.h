#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "CSpeculation.h"

// The grid variant of the engine: one direct trace from the source to every cell of a grid laid
// over the area, then extra traces where a grid is most likely wrong (either side of walls, where
// wall edges cross, at wall ends, and in a star around manual refinement points).
class CSpeculation2 : public CSpeculation {
public:
    CSpeculation2(float width, float height, float cellSize);
    ~CSpeculation2() override;

    int32_t Calculation(CFloor& target, CFloor& source, float x, float y, float z, float calcHeight,
                        float frequencyMHz, float distanceFactorDb) override;
    void AddWallV(CFloor& floor, float x1, float y1, float x2, float y2, float startWidth, float endWidth,
                  float curveAngle, float absorption, float reflection) override;
    void Clear() override;
    // Takes the refinement points and sets the grid stride from the gap (metres).
    void OptimazeMap(float value, float gap, const float* points, int32_t count) override;
    // One worker's share of the grid: grid columns first to last, both included.
    void CalculationSector(CFloor& target, CFloor& source, TSquare& sourceCell, int32_t firstColumn,
                           int32_t lastColumn, std::atomic<int32_t>& counter) override;
    using CSpeculation::ManualOptimaze;
    virtual void ManualOptimaze(CFloor& target, CFloor& source, float x, float y, const TSquare& sourceCell,
                                int32_t rings);

    void addWallPoints(CFloor& floor, float x1, float y1, float x2, float y2);
    void CheckWallAndSetPoint(CFloor& target, CFloor& source, const TSquare& sourceCell, TSquare* before,
                              TSquare* wall, TSquare* after);
    void setCrossWalls(CFloor& target, CFloor& source, const TSquare& sourceCell);
    void CheckWallAndSetPoint(CFloor& target, CFloor& source, const TSquare& sourceCell, int64_t col, int64_t row);
    bool WallNeedTrace(CFloor& floor, const TSquare& cell);

    std::vector<float> manualPoints;
    int32_t gridStride = 1;
    std::map<int32_t, std::vector<int64_t>> wallSegments;

private:
    // Traces a cell with no wall in it; on the source's own floor only while it is not yet computed.
    void traceOpen(CFloor& target, CFloor& source, const TSquare& sourceCell, TSquare& cell);
    void notify(int32_t total);

    std::atomic<int32_t> counter_{0};
};
