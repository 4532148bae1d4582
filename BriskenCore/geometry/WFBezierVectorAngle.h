#pragma once

#include <QPointF>

// One direction at a vertex for the angular sweep, with which interior starts or ends there.
struct WFBezierVectorAngle {
    QPointF vector;
    double angle = 0;
    bool aInteriorStarts = false;
    bool aInteriorEnds = false;
    bool bInteriorStarts = false;
    bool bInteriorEnds = false;
};

// The four angle sums of a sweep: covered by exactly one outline, by both, by either, and by A
// alone.
struct WFAngularEnclosure {
    double xorAngle = 0;
    double andAngle = 0;
    double orAngle = 0;
    double aOnlyAngle = 0;
};
