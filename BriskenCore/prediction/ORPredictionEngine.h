/*
 * Declares the seam between the prediction bridge and the procedural engine, so that another
 * implementation can replace the engine by overriding its operations. A context handle from one of
 * the two create calls is passed to the later calls and ends with FreeContext(). The bridge adds
 * floors and walls first, then sets charts and limits, starts a run, reads its results and clears
 * the map before the next access point.
 */
#pragma once

#include <cstdint>
#include <memory>

// The engine calls the prediction bridge makes, one virtual operation per procedural call of
// the engine. The standard instance forwards to the engine; tests put a recorder in between.
class ORPredictionEngine {
public:
    // Lets an override be destroyed correctly through a pointer to this base class.
    virtual ~ORPredictionEngine() = default;

    // The instance that reaches the engine itself.
    static std::shared_ptr<ORPredictionEngine> standard();

    virtual void* CreateMap(float width, float height, float cellSize);
    virtual void* CreateMapRadiantZone(float width, float height, float cellSize);
    virtual void FreeContext(void* context);
    // Takes back the buffers from both GetMapArea() and GetRadiantZonePolygon().
    virtual void FreeMap(void* context, float* map);
    virtual void ClearMap(void* context);
    virtual intptr_t AddFloor(void* context, float height);
    virtual void AddWall(void* context, intptr_t floor, float x1, float y1, float x2, float y2, float startWidth,
                         float endWidth, float curveAngle, float absorption, float reflection);
    // count is the number of floats, not of points: a rectangle is passed as 8.
    virtual void AddWallPolygon(void* context, intptr_t floor, const float* points, int count, float absorption,
                                float reflection);
    virtual void SetReflactoinLevel(void* context, int level);
    virtual void SetLfFunc(void* context, int model);
    virtual void SetInvestigateThreads(void* context, int threads);
    virtual void SetDirectionalChart(void* context, bool horizontal, int angle, const float* values, int count);
    virtual void SetDefaultChart(void* context, int azimuth, int tilt, float scale);
    virtual bool SetInvestigateArea(void* context, float x1, float y1, float x2, float y2);
    virtual void SetMaxLevelOfSignal(void* context, float level);
    virtual bool SetRadiantResolution(void* context, int rays);
    virtual int SetRadiantZones(void* context, const float* levels, int count);
    virtual void StartInvestigate(void* context, intptr_t targetFloor, intptr_t sourceFloor, float x, float y,
                                  float z, float calcHeight, float frequency, float distanceFactor);
    virtual void CancelInvestigate(void* context);
    virtual float* GetMapArea(void* context, float x1, float y1, float x2, float y2, int* width, int* height);
    // Here count is in points, so the buffer holds twice as many floats, x before y.
    virtual float* GetRadiantZonePolygon(void* context, float level, bool escape, int index, int* count);
    // With a null buffer it reports the needed length, terminating zero included.
    virtual bool ParseAntenn(const char* text, const char* extension, char* buffer, int* length);
};

using ORPredictionEnginePtr = std::shared_ptr<ORPredictionEngine>;
