#pragma once

#include "BriskenWall.h"

#include <QPainterPath>
#include <optional>

// Turns a wall's corners, add points and type into its drawing paths: the filled contour, the
// centre line, the stroke (open into the junction at joined ends of plain walls) and the
// decoration (door and window lines, the door swing, rack hatching).
class BriskenWallOutline {
public:
    // Sets the wall's four cached paths; computes the simple shape first when it is stale.
    static void calculateContour(BriskenWall& wall);
    // Rack hatching 15 view points apart at `scale` view points per metre, phased so the lines
    // stay put on screen as the rack is lengthened symmetrically; none for other walls.
    static std::optional<QPainterPath> rackHatchWithScale(const BriskenWall& wall, double scale);
};
