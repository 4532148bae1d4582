/*
 * Holds a list of shared points and turns it into Delaunay triangles through the reentrant Qhull
 * library. Changing the list discards the cached triangles, and the next read or an explicit
 * request rebuilds them. The instance mutex guards list and cache; the process-wide lock is taken
 * after it, and that order must stay the same to avoid deadlock. The numeric part works on plain
 * coordinates and indices, which are mapped back to the point objects at the end.
 */
#include "WSDelauney.h"

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_set>
#include <utility>

namespace {

// Every triangulation in the process runs under this lock: callers on several threads
// (edits, heat-map builds, background work) rely on one triangulation at a time.
std::mutex& triangulationSync()
{
    static std::mutex triangulationSync_;
    return triangulationSync_;
}

// Twice the signed area with the y-up clockwise convention: positive for clockwise triangles.
double clockwiseArea(double x0, double y0, double x1, double y1, double x2, double y2)
{
    // For (0,0), (0,1), (1,0) the terms are 0, 1 and 0, so the result is 1: clockwise, with area
    // one half. Swapping two corners gives -1.
    return (x1 - x0) * (y1 + y0) + (x2 - x1) * (y2 + y1) + (x0 - x2) * (y0 + y2);
}

}  // namespace

void WSDelauney::setPointsFromArray(const std::vector<WSPointPtr>& points)
{
    std::lock_guard lock(mutex_);
    points_ = points;
    // An unset optional means not computed yet; an engaged but empty one means computed without
    // any triangle.
    triangles_.reset();
}

void WSDelauney::addPointsFromAray(const std::vector<WSPointPtr>& points)
{
    std::lock_guard lock(mutex_);
    if (!points_)
        points_.emplace();
    // Identity is the object's address, so two distinct points with equal coordinates are both
    // appended, while an object repeated within `points` is added once.
    std::unordered_set<const WSPoint*> held;
    for (const auto& point : *points_)
        held.insert(point.get());
    for (const auto& point : points) {
        if (held.insert(point.get()).second)
            points_->push_back(point);
    }
    triangles_.reset();
}

// Recomputes even when triangles are cached, unlike `triangleArray`.
void WSDelauney::triangulate()
{
    std::lock_guard lock(mutex_);
    triangulateLocked();
}

WSTriangleArray WSDelauney::triangleArray()
{
    std::lock_guard lock(mutex_);
    if (!triangles_)
        triangulateLocked();
    return *triangles_;
}

// Gives nullopt until a list has been set or added; an empty list that was set is returned as an
// empty vector.
std::optional<std::vector<WSPointPtr>> WSDelauney::pointsArray() const
{
    std::lock_guard lock(mutex_);
    return points_;
}

// The caller must hold `mutex_`, which is not recursive. The cache is engaged before the early
// return because `triangleArray` dereferences it unconditionally.
void WSDelauney::triangulateLocked()
{
    std::lock_guard global(triangulationSync());
    if (!triangles_)
        triangles_.emplace();
    if (!points_ || points_->size() < 3)
        return;
    triangles_->clear();
    const auto& points = *points_;
    std::vector<float> coordinates;
    coordinates.reserve(points.size() * 2);
    for (const auto& point : points) {
        // A null entry still fills two slots, so index i of the result keeps meaning entry i of
        // the list.
        coordinates.push_back(point ? float(point->x()) : 0.0f);
        coordinates.push_back(point ? float(point->y()) : 0.0f);
    }
    const std::vector<int> indices = triangulatePoints(coordinates, 100, int(points.size()), 2, true);
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        triangles_->push_back(
            WSTriangle::triangleWithVertexes(points[indices[i]], points[indices[i + 1]], points[indices[i + 2]]));
}

// Uses no instance state and takes no lock itself. Returned indices refer to the input order, not
// to the reduced grid.
std::vector<int> WSDelauney::triangulatePoints(const std::vector<float>& coordinates, int multiplier, int count,
                                               int dimensions, bool clockwise)
{
    if (dimensions != 2 || count < 3 || coordinates.size() < size_t(count) * 2)
        return {};

    // Round onto the grid and fold points that land on one grid position into the first of them.
    std::vector<coordT> grid;
    std::vector<int> original;  // grid point -> input index
    std::map<std::pair<double, double>, int> seen;
    for (int i = 0; i < count; ++i) {
        const float sx = coordinates[2 * i] * float(multiplier);
        const float sy = coordinates[2 * i + 1] * float(multiplier);
        // Rounds halves upwards: 2.5 becomes 3 and -2.5 becomes -2. With a multiplier of 100,
        // 1.001 and 1.004 both land on 100.
        const double gx = std::floor(double(sx) + 0.5);
        const double gy = std::floor(double(sy) + 0.5);
        // A NaN would break the ordering that the map below depends on, so such points are left
        // out.
        if (!std::isfinite(gx) || !std::isfinite(gy))
            continue;
        if (!seen.emplace(std::make_pair(gx, gy), int(original.size())).second)
            continue;
        grid.push_back(gx);
        grid.push_back(gy);
        original.push_back(i);
    }
    const int unique = int(original.size());
    if (unique < 3)
        return {};

    std::vector<int> result;
    // Takes grid indices. Orientation comes from the unrounded coordinates, since rounding can
    // flip a thin triangle; the grid area decides only when the unrounded area is zero. Swapping
    // the last two corners reverses the direction.
    const auto appendTriangle = [&](int a, int b, int c) {
        const int ia = original[a], ib = original[b], ic = original[c];
        // Degenerate on the grid: no triangle.
        const double gridArea = clockwiseArea(grid[2 * a], grid[2 * a + 1], grid[2 * b], grid[2 * b + 1],
                                              grid[2 * c], grid[2 * c + 1]);
        if (gridArea == 0.0)
            return;
        const double area = clockwiseArea(coordinates[2 * ia], coordinates[2 * ia + 1], coordinates[2 * ib],
                                          coordinates[2 * ib + 1], coordinates[2 * ic], coordinates[2 * ic + 1]);
        const bool isClockwise = area != 0.0 ? area > 0.0 : gridArea > 0.0;
        if (isClockwise == clockwise)
            result.insert(result.end(), {ia, ib, ic});
        else
            result.insert(result.end(), {ia, ic, ib});
    };

    // Points that all lie on one line have no triangle; Qhull would refuse them anyway.
    bool collinear = true;
    for (int i = 2; i < unique && collinear; ++i) {
        // Folding made points 0 and 1 distinct, so they define a line to test the others against.
        // Grid values are whole numbers, which makes the comparison with exact zero meaningful.
        const double cross = (grid[2] - grid[0]) * (grid[2 * i + 1] - grid[1]) -
                             (grid[3] - grid[1]) * (grid[2 * i] - grid[0]);
        collinear = cross == 0.0;
    }
    if (collinear)
        return {};
    if (unique == 3) {
        appendTriangle(0, 1, 2);
        return result;
    }

    FILE* errors = std::fopen("/dev/null", "w");
    qhT context;
    qhT* qh = &context;
    // Checks that the linked library matches these headers. The context on the stack is
    // uninitialised, so `qh_zero` must run before `qh_new_qhull`.
    QHULL_LIB_CHECK
    qh_zero(qh, errors);
    // Qt splits facets with more than three corners, so the four corners of a square give two
    // triangles. Qz adds a point "at infinity" beyond the input.
    char command[] = "qhull d Qt Qbb Qc Qz Q12";
    // False leaves ownership of the coordinates with `grid`, which must outlive the Qhull calls.
    const int status = qh_new_qhull(qh, 2, unique, grid.data(), False, command, nullptr, errors);
    if (status == 0) {
        facetT* facet;
        vertexT* vertex;
        vertexT** vertexp;
        // Upper Delaunay facets do not belong to the triangulation. The range check on ids also
        // rejects the point added by Qz, which has no entry in `original`.
        FORALLfacets {
            if (facet->upperdelaunay)
                continue;
            int corner[3];
            int found = 0;
            FOREACHvertex_(facet->vertices) {
                // Counting continues past three without storing, so a larger facet is rejected
                // rather than truncated.
                if (found < 3)
                    corner[found] = qh_pointid(qh, vertex->point);
                ++found;
            }
            if (found != 3)
                continue;
            bool valid = true;
            for (const int id : corner)
                valid = valid && id >= 0 && id < unique;
            if (valid)
                appendTriangle(corner[0], corner[1], corner[2]);
        }
    } else {
        std::fprintf(stderr, "WSDelauney triangulatePoints: qhull failed with status %d on %d points\n", status,
                     unique);
    }
    // Runs after a failure too. Long memory is freed before the short blocks, and the stream is
    // closed last because Qhull holds it until then.
    qh_freeqhull(qh, !qh_ALL);
    int currentLong = 0;
    int totalLong = 0;
    qh_memfreeshort(qh, &currentLong, &totalLong);
    if (errors)
        std::fclose(errors);
    return result;
}
