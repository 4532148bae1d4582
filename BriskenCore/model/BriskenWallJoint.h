#pragma once

#include "BriskenWall.h"

#include <QList>
#include <QPointF>
#include <optional>

// Where walls share a point, moves their corners so the sides meet (mitre, bevel at sharp outer
// angles, or the thinner wall butting against the end face of the thicker one) and gives them
// add points so every outline passes through the shared point and the junction has no gap.
class BriskenWallJoint {
public:
    // Once per point until a wall ending there recomputes its shape; `walls` are exactly the
    // walls whose start or end is `point` (by identity).
    static void joinWallsAtPoint(const QList<BriskenWallPtr>& walls, const BriskenWallPointPtr& point);

    enum class RangeTest { Inside, Outside, Undecided };
    // Whether direction `x` lies in the range between directions `a` and `b` (radians). Half
    // turns are ambiguous and answer Undecided; a range over a half turn wraps through zero.
    static RangeTest directionInRange(double x, double a, double b);

    // Brings an angle into [-pi, pi].
    static double normalizedAngle(double angle);

    // One wall seen from the joint point (defined with the joint computation).
    struct End;
};
