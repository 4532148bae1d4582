/*
 * Forwards each virtual operation to the engine's global function of the same name, with arguments
 * and results unchanged. The class adds no checks, locking or ownership, so the caller keeps track
 * of contexts, buffers and the order of calls. standard() supplies the shared instance that the
 * prediction bridge uses when it is given no other engine.
 */
#include "ORPredictionEngine.h"

#include "EngineInterface.h"

std::shared_ptr<ORPredictionEngine> ORPredictionEngine::standard()
{
    // A static local is constructed once, on the first call, even if several threads arrive
    // together. Callers share this one object.
    static const auto engine = std::make_shared<ORPredictionEngine>();
    return engine;
}

// The leading :: is essential in these forwarders. Without it the name would resolve to the member
// function, which would then call itself without end.
void* ORPredictionEngine::CreateMap(float w, float h, float c) { return ::CreateMap(w, h, c); }
void* ORPredictionEngine::CreateMapRadiantZone(float w, float h, float c) { return ::CreateMapRadiantZone(w, h, c); }
void ORPredictionEngine::FreeContext(void* context) { ::FreeContext(context); }
void ORPredictionEngine::FreeMap(void* context, float* map) { ::FreeMap(context, map); }
void ORPredictionEngine::ClearMap(void* context) { ::ClearMap(context); }
intptr_t ORPredictionEngine::AddFloor(void* context, float height) { return ::AddFloor(context, height); }

void ORPredictionEngine::AddWall(void* context, intptr_t floor, float x1, float y1, float x2, float y2,
                                 float startWidth, float endWidth, float curveAngle, float absorption,
                                 float reflection)
{
    ::AddWall(context, floor, x1, y1, x2, y2, startWidth, endWidth, curveAngle, absorption, reflection);
}

void ORPredictionEngine::AddWallPolygon(void* context, intptr_t floor, const float* points, int count,
                                        float absorption, float reflection)
{
    ::AddWallPolygon(context, floor, points, count, absorption, reflection);
}

void ORPredictionEngine::SetReflactoinLevel(void* context, int level) { ::SetReflactoinLevel(context, level); }
void ORPredictionEngine::SetLfFunc(void* context, int model) { ::SetLfFunc(context, model); }
void ORPredictionEngine::SetInvestigateThreads(void* context, int threads) { ::SetInvestigateThreads(context, threads); }

void ORPredictionEngine::SetDirectionalChart(void* context, bool horizontal, int angle, const float* values, int count)
{
    ::SetDirectionalChart(context, horizontal, angle, values, count);
}

void ORPredictionEngine::SetDefaultChart(void* context, int azimuth, int tilt, float scale)
{
    ::SetDefaultChart(context, azimuth, tilt, scale);
}

bool ORPredictionEngine::SetInvestigateArea(void* context, float x1, float y1, float x2, float y2)
{
    // The engine's answer is passed on as it is; a caller that needs to know about a refusal must
    // test it.
    return ::SetInvestigateArea(context, x1, y1, x2, y2);
}

void ORPredictionEngine::SetMaxLevelOfSignal(void* context, float level) { ::SetMaxLevelOfSignal(context, level); }
bool ORPredictionEngine::SetRadiantResolution(void* context, int rays) { return ::SetRadiantResolution(context, rays); }

int ORPredictionEngine::SetRadiantZones(void* context, const float* levels, int count)
{
    return ::SetRadiantZones(context, levels, count);
}

void ORPredictionEngine::StartInvestigate(void* context, intptr_t target, intptr_t source, float x, float y, float z,
                                          float calcHeight, float frequency, float distanceFactor)
{
    ::StartInvestigate(context, target, source, x, y, z, calcHeight, frequency, distanceFactor);
}

void ORPredictionEngine::CancelInvestigate(void* context) { ::CancelInvestigate(context); }

float* ORPredictionEngine::GetMapArea(void* context, float x1, float y1, float x2, float y2, int* width, int* height)
{
    // The returned buffer belongs to the engine. The caller copies what it needs and hands the
    // pointer back through FreeMap() with the same context.
    return ::GetMapArea(context, x1, y1, x2, y2, width, height);
}

float* ORPredictionEngine::GetRadiantZonePolygon(void* context, float level, bool escape, int index, int* count)
{
    // Outlines are fetched one at a time by index; a null result tells the bridge that there are
    // no more.
    return ::GetRadiantZonePolygon(context, level, escape, index, count);
}

bool ORPredictionEngine::ParseAntenn(const char* text, const char* extension, char* buffer, int* length)
{
    // Nothing is allocated here: the caller owns the buffer and learns the size it needs from a
    // first call without one.
    return ::ParseAntenn(text, extension, buffer, length);
}
