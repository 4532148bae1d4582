#include "BriskenSnapshotPaths.h"

#include <cmath>

bool BriskenSnapshotPaths::pathAcceptsPoint(const BriskenScanPath& path, const WSPoint& point)
{
    for (const auto& existing : path) {
        if (!existing)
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
