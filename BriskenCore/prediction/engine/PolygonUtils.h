#pragma once
// Plain helpers for the radiant-zone outlines: vector primitives, moving escape outlines inside
// their fill outline, and small operations on cell polygons and float polygons.
#include <cstdint>
#include <vector>

#include "TSquare.h"

// A polygon of raster cells, in order; cells belong to their floor.
using CellPolygon = std::vector<TSquare*>;
// A polygon in metres, x and y alternating, closed implicitly.
using FloatPolygon = std::vector<float>;

namespace MathUtils {

struct Vec2 {
    double x = 0.0;
    double y = 0.0;
};

void Normalize2D(double& x, double& y);
double DistancePointToSegmentSq(Vec2 p, Vec2 a, Vec2 b);
// Where origin + t * direction meets a + s * (b - a), t and s both within [0, 1] (with a small slack).
bool RaySegmentIntersect(Vec2 origin, Vec2 direction, Vec2 a, Vec2 b, double& t, double& s);
Vec2 EdgeInwardNormal(Vec2 a, Vec2 b, bool counterClockwise);

} // namespace MathUtils

namespace PolygonMath {

// Moves the points of an escape outline, and then its edges, strictly inside the fill outline.
void ClampEscapePolygonToFill(FloatPolygon& escape, const FloatPolygon& fill, float cellSize);

// Exposed for the tests; nothing else calls these.
int FindPolygonVertexIndex(MathUtils::Vec2 p, const FloatPolygon& polygon, double tolerance);
bool IsStrictlyInside(MathUtils::Vec2 p, const FloatPolygon& polygon, double tolerance);
MathUtils::Vec2 ClampPointToPolygonInterior(MathUtils::Vec2 p, const FloatPolygon& polygon, double tolInside,
                                            double inset, double tolVertex);
bool ClampAtPolygonCorner(int vertex, const FloatPolygon& polygon, MathUtils::Vec2 centroid, double inset,
                          bool counterClockwise, MathUtils::Vec2& out);
void BinarySearchInside(MathUtils::Vec2 p, MathUtils::Vec2 centroid, const FloatPolygon& polygon, double tolerance,
                        MathUtils::Vec2& out);

} // namespace PolygonMath

namespace PolygonUtils {

bool HasPoint(const CellPolygon& polygon);
bool PopLastPoint(CellPolygon& polygon, TSquare*& out);
bool ArePolygonsSimilar50Percent(const CellPolygon& a, const CellPolygon& b);
int RemoveEscapeDuplicatesByFillIndex(const std::vector<CellPolygon>& fills, std::vector<CellPolygon>& escapes);
FloatPolygon ExportPolygonAsFloatArr(const CellPolygon& polygon);
// A new[] array of the floats for a caller that releases it with delete[]; null when empty.
float* ExportAsFloat(const FloatPolygon& polygon, int32_t* pointCount);
// work: one zone's list per ray; rays: every ray's lists per zone.
void TrimSegmentsBeyondOuterBoundary(std::vector<CellPolygon>& work,
                                     const std::vector<std::vector<CellPolygon>>& rays, int zone);

} // namespace PolygonUtils
