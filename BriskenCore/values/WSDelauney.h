#pragma once

#include "WSPoint.h"
#include "WSTriangle.h"

#include <mutex>
#include <optional>
#include <vector>

// The Delaunay triangulation of a list of points, computed lazily and shared by every reader
// until the points change. Triangles reference the very point objects of the list (values set
// on them later show through) and run clockwise when y grows upwards.
//
// Coordinates are rounded to 1/100 of the data unit before triangulating, so points closer than
// that fall together and one of them stands for all.
class WSDelauney {
public:
    WSDelauney() = default;
    WSDelauney(const WSDelauney&) = delete;
    WSDelauney& operator=(const WSDelauney&) = delete;

    void setPointsFromArray(const std::vector<WSPointPtr>& points);
    // Appends the points the list does not hold yet (as objects); drops the triangles either way.
    void addPointsFromAray(const std::vector<WSPointPtr>& points);
    void triangulate();
    // The triangles, triangulating first when needed. Empty for fewer than three points or
    // points on one line.
    WSTriangleArray triangleArray();
    std::optional<std::vector<WSPointPtr>> pointsArray() const;

    // The triangulator: `count` points as x, y pairs of single-precision coordinates, scaled by
    // `multiplier` and rounded to whole numbers, triangulated, and answered as three point
    // indices per triangle. With `clockwise` each triangle runs clockwise (y up).
    static std::vector<int> triangulatePoints(const std::vector<float>& coordinates, int multiplier, int count,
                                              int dimensions, bool clockwise);

private:
    void triangulateLocked();

    mutable std::mutex mutex_;
    std::optional<std::vector<WSPointPtr>> points_;
    std::optional<WSTriangleArray> triangles_;
};
