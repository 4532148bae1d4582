#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "CDirectChart.h"
#include "CFloor.h"
#include "CTraceFloor.h"
#include "ISpeculation.h"
#include "TSquare.h"

// Progress callback: (total, done, data); the engine passes no data.
using SpeculationProgressFunc = void (*)(int32_t total, int32_t done, float* data);

// Investigation area in cells.
struct TInvestigateArea {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The engine context: floors, antenna chart, loss-model settings, the ray tracer and the
// calculation driver shared by every engine kind.
class CSpeculationBase : public ISpeculation {
public:
    // The tracing hook a ray calls for every cell it reaches:
    // (context, floor, ray origin x, y in cm, cell, extra distance cm, wall loss, reflection loss,
    //  pattern attenuation, reflection level).
    using TraceHook = void (*)(CSpeculationBase*, CFloor&, int64_t, int64_t, TSquare&, int64_t, float, float,
                               float, int32_t);

    ~CSpeculationBase() override;
    CSpeculationBase(const CSpeculationBase&) = delete;
    CSpeculationBase& operator=(const CSpeculationBase&) = delete;

    // Virtual operations, in the order every engine kind keeps.
    virtual int32_t Calculation(CFloor& target, CFloor& source, float x, float y, float z, float calcHeight,
                                float frequencyMHz, float distanceFactorDb);
    virtual void SetHeightOfCalc(float heightMetres);
    virtual int32_t AddFlr(float heightMetres);
    virtual void AddWallV(CFloor& floor, float x1, float y1, float x2, float y2, float startWidth, float endWidth,
                          float curveAngle, float absorption, float reflection);
    virtual void AddWallPolygonV(CFloor& floor, const float* points, int32_t count, float absorption,
                                 float reflection);
    virtual CFloor& GetField();
    virtual void Clear();
    virtual void GetWallResist(CFloor& floor, int64_t cellNumber, float& r0, float& r3, float& r1, float& r2);
    virtual void print() {}
    virtual void SetLevelReflect(int32_t level);
    virtual void SetProgressFunc(SpeculationProgressFunc func, int32_t rate);
    virtual void OptimazeMap(float value, float optimisationStep, const float* points, int32_t count);
    virtual void StartAnalyzeUnion(CFloor&, int32_t, int32_t, CFloor&, int32_t, float) {}
    virtual void AnalyzeWallsUnion(CFloor&, int32_t, int32_t, CFloor&) {}
    virtual void SetDirectChart(bool horizontal, float angleDegrees, const float* values, int32_t count);
    virtual void SetDefaltChart(float azimuthDegrees, float tiltDegrees, float scale);
    virtual void SetLf(int32_t model);
    virtual void Set_WallOptimaze(bool on);
    virtual bool GetWallOptimaze();
    virtual void Set_PointOptimaze(int32_t count, int32_t gap);
    virtual int32_t GetPointOptimazeCount();
    virtual int32_t GetPointOptimazeGap();
    virtual void DisableWallsUnion(CFloor& f, int32_t col, int32_t row, CFloor& f2);
    virtual void Cancel();
    virtual bool SetInvestigateAreaV(float x1, float y1, float x2, float y2);
    virtual void SetCountOfThread(int32_t count);
    virtual void SetPower(float db);
    virtual void SetMaxGood(float db);
    virtual float GetMaxGood();
    virtual int32_t SetZones(const float* levels, int32_t count);
    virtual float* GetZone(float level, int32_t* count);
    virtual float* GetZonePolygon(float level, bool escape, int32_t index, int32_t* count);
    virtual bool SetRayCount(int64_t count);
    virtual void TraceCalc(CFloor& floor, int64_t x, int64_t y, TSquare& cell, int64_t extra, float wallLoss,
                           float reflectionLoss, float pattern, int32_t level) = 0;
    virtual void TraceCalcMulti(CFloor& floor, int64_t x, int64_t y, TSquare& cell, int64_t extra, float wallLoss,
                                float reflectionLoss, float pattern, int32_t level) = 0;
    virtual void TraceSaveResist(CFloor& floor, int64_t x, int64_t y, TSquare& cell, int64_t extra, float wallLoss,
                                 float reflectionLoss, float pattern, int32_t level);
    virtual void EdgeProcessing(CFloor& f, CFloor& f2, int32_t k) = 0;
    virtual void ManualOptimaze(CFloor& f, CFloor& f2, float x, float y, int32_t rings) = 0;
    virtual void CalculationOneFloorSector(CFloor& target, CFloor& source, TSquare& sourceCell, int32_t first,
                                           int32_t end, std::atomic<int32_t>& counter);
    virtual void CalculationSector(CFloor& target, CFloor& source, TSquare& sourceCell, int32_t first, int32_t end,
                                   std::atomic<int32_t>& counter);

    // Static forwarders: a trace keeps calling the hook it started with.
    static void stTraceCalc(CSpeculationBase* self, CFloor& floor, int64_t x, int64_t y, TSquare& cell,
                            int64_t extra, float w, float f, float g, int32_t level);
    static void stTraceCalcMulti(CSpeculationBase* self, CFloor& floor, int64_t x, int64_t y, TSquare& cell,
                                 int64_t extra, float w, float f, float g, int32_t level);
    static void stTraceSaveResist(CSpeculationBase* self, CFloor& floor, int64_t x, int64_t y, TSquare& cell,
                                  int64_t extra, float w, float f, float g, int32_t level);

    // Geometry.
    struct CellPos {
        int64_t col = 0;
        int64_t row = 0;
    };
    CellPos CalcSquareF(float x, float y) const;
    CellPos CalcSquareL(int64_t x, int64_t y) const;
    static int64_t CalcLength(const TSquare& a, const TSquare& b);
    static bool CrossLine(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                          double* outX = nullptr, double* outY = nullptr);
    TSquare* GetPointCross(CFloor& floor, const TSquare& a, const TSquare& b, bool flagX, bool flagY,
                           float fraction) const;
    float ClacMult(int64_t dx, int64_t dy, int64_t dz) const;
    static void CalcReflact(int64_t nx, int64_t ny, int64_t dx, int64_t dy, int64_t& outX, int64_t& outY);
    static float AngleToRadian2(float degrees);
    static bool CheckWallClose(CFloor& floor, const TSquare& cell);
    static void DebugOutputString(const char*, ...) {}

    // Wall loss in dB of the summed wall value, by the current model.
    float WallLoss(float w) const;
    // Cone half-width in cells for the current cell size.
    int32_t ConeWidth() const;

    // Tracing. Origins and ends are in cm.
    bool TraceLine(TraceHook hook, CFloor& floor, int64_t x0, int64_t y0, int64_t x1, int64_t y1, float wallLoss,
                   float reflectionLoss, int64_t extra, int32_t level, float pattern);
    bool TraceCone(TraceHook hook, CFloor& floor, int64_t x0, int64_t y0, int64_t x1, int64_t y1, float wallLoss,
                   float reflectionLoss, int64_t extra, int32_t level, float pattern);
    // Mirrors the ray (x0, y0) -> (x1, y1) in the wall of wallCell; extra is the way the incident
    // ray had come before its origin, in cm.
    void Reflect(TraceHook hook, CFloor& floor, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                 const TSquare& previous, const TSquare& wallCell, int64_t extra, int32_t level, float wallLoss,
                 float reflectionLoss, float pattern);
    void TraceMultiFloor(CFloor& target, CFloor& source, const TSquare& sourceCell, const TSquare& cell);

    // Calculation support.
    int32_t PerimeterTotal() const;
    // Where the perimeter is cut into that many fans of about equal cost for the cross-floor
    // scan from the source cell: fans + 1 positions from 0 to the total.
    std::vector<int32_t> FanBounds(const TSquare& sourceCell, int32_t fans) const;
    CellPos PerimeterCell(int32_t position) const;
    void SendNotification(int32_t total, int32_t done);
    CFloor* GetInvestigateFloor();
    CFloor* floorAt(int64_t i);
    size_t floorCount() const { return floors.size(); }
    int32_t progressCount() const { return progress.done.load(std::memory_order_relaxed); }

    // Walls.
    void AddWallLineWide(CFloor& floor, float x1, float y1, float x2, float y2, float startWidth, float endWidth,
                         float absorption, float reflection, int32_t resistClass);
    std::vector<float> CalcPoint(float px, float py, float qx, float qy, int32_t n) const;
    enum class Marking { Wall, Polygon };
    void AddWallLine(CFloor& floor, float ax, float ay, float bx, float by, float value, float reflection,
                     int32_t resistClass, int32_t wallId, Marking marking);
    void TraceWall(CFloor& floor, int64_t a, int64_t b, int64_t c, int64_t e, float value, float reflection,
                   int32_t resistClass, int32_t wallId, Marking marking);
    static void FinishWall(TSquare& cell, float value, float reflection, int32_t resistClass, int32_t wallId);
    static bool CheckFill(CFloor& floor, int64_t colMin, int64_t rowMin, int64_t colMax, int64_t rowMax,
                          int64_t col, int64_t row);
    // Centre and radius (metres) of the arc through the two ends that a curved wall follows.
    static void ArcCircle(float x1, float y1, float x2, float y2, float curveAngle, float& cx, float& cy,
                          float& radius);

    // Below this many cells in all floors a context clears them on one thread.
    static constexpr int64_t kCellsPerClearWorker = int64_t(1) << 18;
    // Fans of the cross-floor scan per worker thread. Fans are cut to equal estimated cost, which
    // misses by a tenth or so; with a few each, a worker whose fans came out dear, or that the
    // system held back, leaves the last ones to the others. The cells two fans share are worked out
    // twice, which costs less than can be measured at this count.
    static constexpr int32_t kFansPerWorker = 4;

    // Fields.
    bool wallOptimaze = true;
    int32_t pointOptimazeCount = 4;
    int32_t pointOptimazeGap = 3;
    int32_t lf = 0;
    int32_t levelReflect = 0;
    int32_t fieldCols = 0;
    int32_t fieldRows = 0;
    float step = 0.0f;
    int64_t stepCm = 0;
    std::deque<CFloor> floors;
    CFloor field;
    float frequency = 2400.0f;
    float distanceFactor = 20.0f;
    float frequencyLoss = 0.0f;
    int64_t heightOfCalc = 0;
    int64_t sourceHeight = 0;
    SpeculationProgressFunc progressFunc = nullptr;
    int32_t progressStep = 0;
    CDirectChart chart;
    CTraceFloor trace;
    std::atomic<bool> running{true};
    TInvestigateArea area;
    int32_t countOfThread = 1;
    // The workers the caller last asked for, which a kind of context may trace with fewer of.
    int32_t threadsAsked = 1;
    float power = 0.0f;
    float maxGood = 2000000.0f;

protected:
    explicit CSpeculationBase(float cellSize);
    // Called once the vertical path is known and before the workers start tracing from sourceCell.
    virtual void BeforeTracing(CFloor& /*target*/, const TSquare& /*sourceCell*/) {}
    // Lays out the field over a plan of width x height metres. False when the grid is refused.
    bool InitField(float width, float height);
    // Stores the smaller of the cell's loss and v, as the loss formula's store rule allows.
    void StoreLoss(TSquare& cell, float v, int32_t level) const;

private:
    // What the ray of one segment of a cross-floor path does besides calling its hook.
    struct Segment {
        // The cell the segment ends in, and the wall sum on reaching it (left as it was when the
        // ray does not get there).
        const TSquare* end = nullptr;
        float endWalls = 0.0f;
        // The starting cell's wall is already in the sum.
        bool startCounted = false;
        // The ray stops where a cell it passes already holds a loss above the ceiling.
        bool ceilingFromCells = true;
        // Cells passed that lie exactly on the line from the origin's cell to the end's get the
        // sum as their traceResist: the ray to such a cell steps through the very same cells up to
        // it, so the sum is the one that cell's own ray would give.
        bool keepOnTheLine = false;
    };
    bool traceRay(TraceHook hook, CFloor& floor, int64_t x0, int64_t y0, int64_t x1, int64_t y1, float wallLoss,
                  float reflectionLoss, int64_t extra, int32_t level, float pattern, int32_t coneWidth,
                  Segment* segment);
    void markCell(TSquare& cell, float value, float reflection, int32_t resistClass, int32_t wallId,
                  Marking marking, bool first, TSquare* previous);

    // Every worker counts its perimeter positions here while all of them read the settings beside
    // it at every step of every ray; on a cache line of its own, a count does not take those
    // settings away from the other cores.
    struct alignas(64) Progress {
        std::atomic<int32_t> done{0};
    };
    Progress progress;
    // While set, rays store what they carry but start no reflections (the first of the two passes
    // over one storey). Set and cleared only while no worker runs.
    bool directRaysOnly = false;
};
