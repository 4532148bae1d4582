#pragma once

#include "BriskenSnapshotUndo.h"

#include <QPointF>

// Rules for the points of one scan path.
//
// How near a new point may come to a measured one is one rule with two faces, both built on the
// spacing of BriskenNumeric: the path stores no point closer than the spacing (give or take its
// slack), and a click on the plan within the click radius or the spacing of a measured point is
// on that point, so it measures nothing. The click's reach is the wider of the two, so a place a
// click may measure is one the path will take unless a point landed there meanwhile.
class BriskenSnapshotPaths {
public:
    // False when the path holds a point equal to `point` or closer than the spacing allows.
    static bool pathAcceptsPoint(const BriskenScanPath& path, const WSPoint& point);

    // Whether a click at a map-image point (pixels = metres × scale × 100) is on a point of the
    // path: within kPointClickRadius pixels or kPointSpacing metres of it.
    static bool isTooCloseToExistingPoint(const BriskenScanPath& path, const QPointF& mapPoint, double scale);
    // The same reach for a distance already measured in map-image pixels, with the pixel radius
    // given (hit tests of a zoomed canvas widen it); `pixelsPerMetre` is the zone's scale × 100.
    static bool isWithinClickReach(double distancePixels, double pixelsPerMetre, double radiusPixels);

    static size_t pointsCount(const BriskenScanPaths& paths);
};
