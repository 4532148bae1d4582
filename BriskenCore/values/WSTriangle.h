#pragma once

#include "WSMathProtocol.h"
#include "WSPoint.h"

#include <memory>
#include <optional>
#include <vector>

class WSPointWithValue;
class WSTriangle;

using WSTrianglePtr = std::shared_ptr<WSTriangle>;
using WSTriangleArray = std::vector<WSTrianglePtr>;

// Three valued points with linear interpolation between their values. Triangles made by the
// triangulation run clockwise when y grows upwards; containsPoint relies on that order.
// Vertices are shared with the triangulation's point list, so a value set on a point later is
// seen by every triangle that has it.
//
// The long-running class operations poll the calling thread's interruption flag
// (QThread::requestInterruption) before each triangle and give up with no result.
class WSTriangle {
public:
    WSTriangle(WSPointPtr vertex1, WSPointPtr vertex2, WSPointPtr vertex3);
    static WSTrianglePtr triangleWithVertexes(WSPointPtr vertex1, WSPointPtr vertex2, WSPointPtr vertex3);

    const WSPointPtr& vertex1() const { return vertex1_; }
    const WSPointPtr& vertex2() const { return vertex2_; }
    const WSPointPtr& vertex3() const { return vertex3_; }
    // The vertices as valued points, nullptr for a plain point.
    std::shared_ptr<WSPointWithValue> valuedVertex1() const;
    std::shared_ptr<WSPointWithValue> valuedVertex2() const;
    std::shared_ptr<WSPointWithValue> valuedVertex3() const;

    QString description() const;
    // The closed triangle (interior, edges, corners) for clockwise vertices; nothing for
    // counter-clockwise ones.
    bool containsPoint(const WSPoint& point) const;
    bool allVertexHasValues() const;
    bool hasVertex(const WSPoint& point) const;
    bool hasCommonVertexesWithTriangle(const WSTriangle& other) const;
    // Shares an edge (at least two vertices) with the other triangle.
    bool isNeighbor(const WSTriangle& other) const;
    double distanceFromCenterToPoint(const WSPoint& point) const;

    // The interpolated value at the point, clamped to the vertex values; nullptr outside the
    // triangle.
    WSMathValue valueInPoint(const WSPoint& point) const { return valueInPointInside(point, true); }
    // With inside false, points outside are extrapolated (then clamped).
    WSMathValue valueInPointInside(const WSPoint& point, bool inside) const;

    // ---- class operations
    static WSMathValue valueInPointBetweenPoints(const WSPoint& p, const std::shared_ptr<WSPointWithValue>& a,
                                                 const std::shared_ptr<WSPointWithValue>& b);
    static WSMathValue valueInPointBeyondPoints(const WSPoint& p, const std::shared_ptr<WSPointWithValue>& a,
                                                const std::shared_ptr<WSPointWithValue>& b);
    static WSMathValue valueInPointBehindPoints(const WSPoint& p, const std::shared_ptr<WSPointWithValue>& a,
                                                const std::shared_ptr<WSPointWithValue>& b);
    // Triangles in list order that have the point as a vertex; empty when none.
    static WSTriangleArray trianglesWithVertex(const WSPoint& point, const WSTriangleArray& triangles);
    static WSTriangleArray neighborTrianglesForTriangleArray(const WSTriangleArray& around,
                                                             const WSTriangleArray& triangles,
                                                             bool useOneCommonVertexNeighbor);
    // Inverse-distance average of the values extrapolated to the point from the triangles near
    // it that touch none of `notUsePoints`. With setValue the point's vertex takes the result.
    static WSMathValue valueForPoint(const WSPoint& point, const WSTriangleArray& triangles,
                                     const std::vector<WSPointPtr>& notUsePoints, bool setValue);
    // The vertex at the point of the last triangle that has one there: the vertex valueForPoint
    // gives its result with setValue. nullptr when no triangle has the point as a vertex.
    static WSPointPtr vertexAtPoint(const WSPoint& point, const WSTriangleArray& triangles);
    // Inverse-distance average of the values of the (at most three) valued points nearest to
    // the point; the value of a point at the same place wins outright. For a frame corner whose
    // path has no triangle of measured points alone (fewer than three points, or all on one
    // line). nullptr when no point has a value.
    static WSMathValue valueFromNearestPoints(const WSPoint& point, const std::vector<WSPointPtr>& measured);
    // The null marker when some nearby triangle can give the point a value, else nullptr.
    static WSMathValue dummyValueForPoint(const WSPoint& point, const WSTriangleArray& triangles,
                                          const std::vector<WSPointPtr>& notUsePoints, bool setValue);

    // A present value that stands for "a value can be computed here"; it takes part in no
    // arithmetic.
    static WSMathValue nullMarker();
    static bool isNullMarker(const WSMathValue& value);

private:
    WSPointPtr vertex1_;
    WSPointPtr vertex2_;
    WSPointPtr vertex3_;
};

// The value limited to the range of the three vertex values: numbers here, records and scan
// results field by field through their kind (valueByClampingToValues); any other mix of kinds is
// returned unchanged.
WSMathValue WSTriangleValueByClampingToVertexValues(const WSMathValue& value, const WSPointPtr& vertex1,
                                                    const WSPointPtr& vertex2, const WSPointPtr& vertex3);
// An absent bound counts as the fallback.
std::optional<double> WSTriangleNumberByClampingToValues(std::optional<double> number, std::optional<double> bound1,
                                                         std::optional<double> bound2, std::optional<double> bound3,
                                                         double fallback);
void WSTriangleAddUniquePoint(std::vector<WSPointPtr>& points, const WSPointPtr& point);
bool WSTriangleVertexesContainPointFromArray(const WSPointPtr& vertex1, const WSPointPtr& vertex2,
                                             const WSPointPtr& vertex3, const std::vector<WSPointPtr>& points);
