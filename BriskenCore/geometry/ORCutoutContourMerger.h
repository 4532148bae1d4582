#pragma once

#include "WFBezierCombinatorics.h"

#include <QPainterPath>

#include <optional>
#include <vector>

// Merges a level's floor cut-outs into their outer contours, for the border drawn round them
// and the hatched background of heat maps.
class ORCutoutContourMerger {
public:
    // Sum of (b.x - a.x)(a.y + b.y)/2 over the flattened outline, every subpath closed, is
    // positive: clockwise in a y-up frame. Zero counts as not clockwise.
    static bool isClockwiseBezierPath(const QPainterPath& path);

    // Unites the outlines in order into one non-zero path; an outline the union cannot take
    // (for instance one with the even-odd fill rule, which a default QPainterPath has) is
    // appended as further subpaths instead, so the filled area is always that of all cut-outs.
    // Outlines with fewer than 2 elements or empty bounds are skipped; none when none is left.
    static std::optional<QPainterPath> mergedOuterContoursForBezierPaths(const std::vector<QPainterPath>& paths,
                                                                         WFUnionStatistics* statistics = nullptr);
};
