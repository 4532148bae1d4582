/*
 * Linear scans over a path's points that keep no state between calls: storing a point is tested in
 * metres, a click in map-image pixels.
 */
#include "BriskenSnapshotPaths.h"

#include "BriskenMapToPixel.h"
#include "BriskenNumericPolicy.h"

#include <cmath>

bool BriskenSnapshotPaths::pathAcceptsPoint(const BriskenScanPath& path, const WSPoint& point)
{
    constexpr double spacing = BriskenNumeric::kPointSpacing;
    for (const auto& existing : path) {
        if (!existing)
            continue;
        // A point a spacing or more away along either axis is neither equal nor too close; most
        // points of a long path are, so they cost no distance.
        if (std::fabs(existing->x() - point.x()) >= spacing || std::fabs(existing->y() - point.y()) >= spacing)
            continue;
        if (existing->isEqual(point))
            return false;
        const double distance = existing->distanceToPoint(point);
        // A distance short of the spacing by no more than the slack still passes: if the spacing
        // were 1 and the slack 0.01, 0.995 would be accepted and 0.98 refused.
        if (distance < spacing && std::fabs(distance - spacing) > BriskenNumeric::kPointSpacingSlack)
            return false;
    }
    return true;
}

bool BriskenSnapshotPaths::isWithinClickReach(double distancePixels, double pixelsPerMetre, double radiusPixels)
{
    // Without a positive scale the metre test is skipped, avoiding a division by zero, and the
    // pixel radius alone decides. At 50 pixels per metre, 100 pixels are compared as 2 metres.
    return (pixelsPerMetre > 0 && distancePixels / pixelsPerMetre <= BriskenNumeric::kPointSpacing)
        || distancePixels <= radiusPixels;
}

bool BriskenSnapshotPaths::isTooCloseToExistingPoint(const BriskenScanPath& path, const QPointF& mapPoint, double scale)
{
    const auto toPixel = BriskenMapToPixel::fromScale(scale);
    const double pixelsPerMetre = toPixel.pixelsPerMetre();
    for (const auto& existing : path) {
        if (!existing)
            continue;
        const QPointF onMap = toPixel.metresToPixels(existing->point());
        if (isWithinClickReach(distanceBetwenPoints(mapPoint, onMap), pixelsPerMetre, BriskenNumeric::kPointClickRadius))
            return true;
    }
    return false;
}

size_t BriskenSnapshotPaths::pointsCount(const BriskenScanPaths& paths)
{
    size_t count = 0;
    // Null entries are counted too, although the checks above skip them.
    for (const auto& path : paths)
        count += path.size();
    return count;
}
