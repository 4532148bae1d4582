#ifndef BRISKEN_ENGINE_INTERFACE_H
#define BRISKEN_ENGINE_INTERFACE_H
/* The only door into the propagation engine: plain functions over an opaque context.
 * Positions and sizes are metres, heights metres, angles degrees, frequencies MHz, losses dB.
 * Every function does nothing on a null context and then returns 0, false, null or -1.
 * Only CancelInvestigate may be called from another thread while StartInvestigate runs. */
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*EngineProgressFunc)(int total, int done, float* data);

/* Contexts. A grid that cannot be laid out (non-positive cell, too many cells) gives null. */
void* CreateMap(float width, float height, float cellSize);
void* CreateMapFast(float width, float height, float cellSize);
void* CreateMapRadiant(float width, float height, float cellSize);
void* CreateMapRadiantZone(float width, float height, float cellSize);
void FreeContext(void* context);
/* Releases an array handed out by this interface; null is ignored. */
void FreeMap(void* context, float* map);
void ClearMap(void* context);

/* The building: floors from the bottom, each returning its handle (-1 without context). */
intptr_t AddFloor(void* context, float height);
void AddWall(void* context, intptr_t floor, float x1, float y1, float x2, float y2, float startWidth,
             float endWidth, float curveAngle, float absorption, float reflection);
void AddWallPolygon(void* context, intptr_t floor, const float* points, int count, float absorption,
                    float reflection);

/* Settings. */
void SetReflactoinLevel(void* context, int level);
void SetLfFunc(void* context, int model);
void SetInvestigateThreads(void* context, int threads);
void SetNotification(void* context, EngineProgressFunc func, int rate);
void SetDirectionalChart(void* context, bool horizontal, int angle, const float* values, int count);
void SetDefaultChart(void* context, int azimuth, int tilt, float scale);
bool SetInvestigateArea(void* context, float x1, float y1, float x2, float y2);
void SetPowerAp(void* context, float power);
void SetMaxLevelOfSignal(void* context, float level);
void SetWallOptimaze(void* context, bool on);
void SetPointOptimaze(void* context, int count, int gap);
bool SetRadiantResolution(void* context, int rays);
int SetRadiantZones(void* context, const float* levels, int count);

/* Calculating and reading. Arrays returned are the caller's, to be released with FreeMap. */
void StartInvestigate(void* context, intptr_t targetFloor, intptr_t sourceFloor, float x, float y, float z,
                      float calcHeight, float frequency, float distanceFactor);
void CancelInvestigate(void* context);
float* GetMap(void* context, int* columns, int* rows);
float* GetMapArea(void* context, float x1, float y1, float x2, float y2, int* width, int* height);
void GetWall(void* context, intptr_t floor, int cellNumber, float* r0, float* r3, float* r1, float* r2);
void GetWallArea(void* context, float x, float y, int columnOffset, int rowOffset, float* value);
void OptimazeMapPredict(void* context, float optimisationStep, const float* points, int count);
float* GetRadiantZone(void* context, float level, int* count);
float* GetRadiantZonePolygon(void* context, float level, bool escape, int index, int* count);

/* Antenna pattern files: converts text (zero-terminated) of a file with that extension (".ant",
 * ".prn", ".msi", ".adf", ".ana", ".json") into the antenna JSON. *length holds the buffer's
 * capacity on entry and the size needed (with the terminating zero) on return, 0 on failure; the
 * text is copied only when it fits. With a capacity of 0 the buffer may be null. */
bool ParseAntenn(const char* text, const char* extension, char* buffer, int* length);

#ifdef __cplusplus
}
#endif

#endif
