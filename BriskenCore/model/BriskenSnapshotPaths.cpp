#include "BriskenSnapshotPaths.h"

#include <cmath>

bool BriskenSnapshotPaths::pathAcceptsPoint(const BriskenScanPath& path, const WSPoint& point)
{
    for (const auto& existing : path) {
        if (!existing)
            continue;
        // A point a spacing or more away along either axis is neither equal nor too close; most
        // points of a long path are, so they cost no distance.
        if (std::fabs(existing->x() - point.x()) >= kMinimumSpacing ||
            std::fabs(existing->y() - point.y()) >= kMinimumSpacing)
            continue;
        if (existing->isEqual(point))
            return false;
        const double distance = existing->distanceToPoint(point);
        if (distance < kMinimumSpacing && std::fabs(distance - kMinimumSpacing) > kMinimumSpacingTolerance)
            return false;
    }
    return true;
}

size_t BriskenSnapshotPaths::pointsCount(const BriskenScanPaths& paths)
{
    size_t count = 0;
    for (const auto& path : paths)
        count += path.size();
    return count;
}
