#pragma once

#include "BriskenSnapshotUndo.h"

// Rules for the points of one scan path.
class BriskenSnapshotPaths {
public:
    // Two scan points of one path are at least this far apart (metres), give or take
    // kMinimumSpacingTolerance, so that a double click never measures the same place twice.
    static constexpr double kMinimumSpacing = 0.01;
    static constexpr double kMinimumSpacingTolerance = 0.0001;

    // False when the path holds a point equal to `point` or closer than the spacing allows.
    static bool pathAcceptsPoint(const BriskenScanPath& path, const WSPoint& point);

    static size_t pointsCount(const BriskenScanPaths& paths);
};
