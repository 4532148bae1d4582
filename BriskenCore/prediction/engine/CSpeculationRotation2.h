#pragma once
#include <cstdint>
#include <vector>

#include "CSpeculationRotation.h"
#include "PolygonUtils.h"

// A half-open loss interval (low, high] in dB.
struct Interval {
    float low = 0.0f;
    float high = 0.0f;
};

// One zone's outlines: where the zone ends (fill) and where it is first left on rays that enter
// it again further out (escape).
struct Poligons {
    std::vector<FloatPolygon> fill;
    std::vector<FloatPolygon> escape;
};

// The radiant-zone context: walks rays from the source, records per ray the stretches that fall in
// each loss zone, and turns them into smoothed outlines in metres. Always one worker.
class CSpeculationRotation2 : public CSpeculationRotation {
public:
    CSpeculationRotation2(float width, float height, float cellSize);
    ~CSpeculationRotation2() override;

    int32_t Calculation(CFloor& target, CFloor& source, float x, float y, float z, float calcHeight,
                        float frequencyMHz, float distanceFactorDb) override;
    void Clear() override;
    int32_t SetZones(const float* levels, int32_t count) override;
    float* GetZone(float level, int32_t* count) override;
    float* GetZonePolygon(float level, bool escape, int32_t index, int32_t* count) override;
    void CalculationSector(CFloor& target, CFloor& source, TSquare& sourceCell, int32_t first, int32_t end,
                           std::atomic<int32_t>& counter) override;

    void SetNewLevel(const float* levels, int32_t count);
    int32_t getIntervalIndex(float loss) const;
    void optimizeRaySegmentsByGapSinglePass();
    void BuildPoligons();
    bool buildPolygonsFromWork(std::vector<CellPolygon>& work, int64_t rays, std::vector<CellPolygon>& out,
                               bool takeFirst, const std::vector<CellPolygon>* inner);
    FloatPolygon PreparePolygonForExport(const CellPolygon& polygon);
    void fillCorners(CFloor& field, CellPolygon& polygon) const;
    FloatPolygon chaikinSmoothing(const FloatPolygon& points, int iterations) const;
    void optimizeRayInclusionsSinglePass();
    CellPolygon smoothPoints(const CellPolygon& polygon, int window);

    std::vector<Interval> zoneIntervals;
    // rayRuns[ray][zone]: cells in pairs (entry, exit).
    std::vector<std::vector<CellPolygon>> rayRuns;
    std::vector<Poligons> zonePolygons;

private:
    bool onAreaBorder(int64_t col, int64_t row) const;
};
