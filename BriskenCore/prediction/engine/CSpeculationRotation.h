#pragma once
#include <atomic>
#include <cstdint>

#include "CSpeculationBase.h"

// The radial context: cells are computed along rays fanning out from the source, optionally only
// every few cells along each ray, always through the cross-floor path and without reflections.
class CSpeculationRotation : public CSpeculationBase {
public:
    CSpeculationRotation(float width, float height, float cellSize);
    ~CSpeculationRotation() override;

    bool ready() const { return field.hasCells(); }

    int32_t Calculation(CFloor& target, CFloor& source, float x, float y, float z, float calcHeight,
                        float frequencyMHz, float distanceFactorDb) override;
    void CalculationSector(CFloor& target, CFloor& source, TSquare& sourceCell, int32_t first, int32_t end,
                           std::atomic<int32_t>& counter) override;
    // Sets the sampling distance along a ray (metres) and nothing else.
    void OptimazeMap(float value, float distance, const float* points, int32_t count) override;
    bool SetRayCount(int64_t count) override;

    void TraceCalc(CFloor&, int64_t, int64_t, TSquare&, int64_t, float, float, float, int32_t) override {}
    void TraceCalcMulti(CFloor&, int64_t, int64_t, TSquare&, int64_t, float, float, float, int32_t) override {}
    void EdgeProcessing(CFloor&, CFloor&, int32_t) override {}
    void ManualOptimaze(CFloor&, CFloor&, float, float, int32_t) override {}
    void StartAnalyzeUnion(CFloor&, int32_t, int32_t, CFloor&, int32_t, float) override {}
    void AnalyzeWallsUnion(CFloor&, int32_t, int32_t, CFloor&) override {}

    // Cells a ray may visit: the area, widened so that it always holds the source cell.
    struct WalkBox {
        int64_t colLo, colHi, rowLo, rowHi; // lo inclusive, hi exclusive
        bool contains(int64_t c, int64_t r) const { return c >= colLo && c < colHi && r >= rowLo && r < rowHi; }
    };
    WalkBox walkBox(const TSquare& sourceCell) const;
    // Unit-dominant direction of ray a: the larger component is exactly +-1.
    void rayDirection(int64_t ray, double& dx, double& dy) const;

    double rayStep = 0.0;
    int64_t rayCount = 32;

protected:
    std::atomic<int32_t> rayCounter{0};
};
