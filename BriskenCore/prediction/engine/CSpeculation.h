#pragma once
#include <limits>
#include <vector>

#include "CSpeculationBase.h"

// The engine context the system uses: the base tracer with the loss formula filled in.
class CSpeculation : public CSpeculationBase {
public:
    // A plan of width x height metres at the given cell size. Check ready() afterwards: a grid
    // that cannot be laid out leaves the context without a field.
    CSpeculation(float width, float height, float cellSize);
    ~CSpeculation() override;

    bool ready() const { return field.hasCells(); }

    int32_t Calculation(CFloor& target, CFloor& source, float x, float y, float z, float calcHeight,
                        float frequencyMHz, float distanceFactorDb) override;
    void AddWallPolygonV(CFloor& floor, const float* points, int32_t count, float absorption,
                         float reflection) override;
    void TraceCalc(CFloor& floor, int64_t x, int64_t y, TSquare& cell, int64_t extra, float wallLoss,
                   float reflectionLoss, float pattern, int32_t level) override;
    void TraceCalcMulti(CFloor& floor, int64_t x, int64_t y, TSquare& cell, int64_t extra, float wallLoss,
                        float reflectionLoss, float pattern, int32_t level) override;
    void EdgeProcessing(CFloor& f, CFloor& f2, int32_t k) override;
    void ManualOptimaze(CFloor& f, CFloor& f2, float x, float y, int32_t rings) override;

    // Map optimisation: thins the computed raster into kept cells, block representatives and
    // hidden cells (negative losses).
    void OptimazeMap(float value, float optimisationStep, const float* points, int32_t count) override;
    void StartAnalyzeUnion(CFloor& f, int32_t col, int32_t row, CFloor& f2, int32_t k, float value) override;
    void AnalyzeWallsUnion(CFloor& f, int32_t col, int32_t row, CFloor& f2) override;
    void FillGaps(CFloor& f, CFloor& f2, int64_t colFrom, int64_t rowFrom, int64_t colTo, int64_t rowTo,
                  bool stopAtWalls);
    bool CalcCenterOfMass(CFloor& f, const std::vector<CellPos>& cells, int64_t& col, int64_t& row,
                          float& ratio) const;

    // The path loss in dB to a cell at horizontal offset (dx, dy) and vertical offset h, in cm,
    // with extra distance e and wall sum w; the formula every hook of this context uses.
    float PathLoss(double dx, double dy, double h, int64_t extra, float wallLoss) const;
    // The two halves of it: the distance the logarithm is taken of, and the loss given that
    // logarithm.
    static double PathDistance(double dx, double dy, double h, int64_t extra);
    float PathLossWith(float wallLoss, double log10Distance) const;

protected:
    void BeforeTracing(CFloor& target, const TSquare& sourceCell) override;

private:
    // The logarithm of the distance from the source to each cell of the target floor, as the
    // direct rays of one calculation need it: every ray through a cell near the source asks for
    // the same value again. Not-a-number where not yet worked out. Valid for rays from
    // (memoX, memoY) with no extra distance at height memoH; any other ray works it out itself.
    std::vector<double> directLog10;
    int64_t memoX = std::numeric_limits<int64_t>::min();
    int64_t memoY = std::numeric_limits<int64_t>::min();
    int64_t memoH = std::numeric_limits<int64_t>::min();
    double* directLog10For(int64_t x, int64_t y, int64_t h, int64_t extra, const TSquare& cell);

    // Stores combine(path loss) in the cell as StoreLoss allows, skipping the logarithm where a
    // bound shows the cell keeps what it holds.
    template <class Combine>
    void StoreTracedLoss(CFloor& floor, int64_t x, int64_t y, TSquare& cell, int64_t extra, float wallLoss,
                         int32_t level, Combine combine);
};
