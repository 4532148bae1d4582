#pragma once

#include "WFGeometry.h"

#include <QPointF>

#include <cstdint>

// The two outlines of a union: A is the receiver, B the argument. Node fields that exist once per
// outline are arrays indexed by this.
enum WFOutline : int {
    WFOutlineA = 0,
    WFOutlineB = 1,
};

inline WFOutline WFOtherOutline(WFOutline outline)
{
    return outline == WFOutlineA ? WFOutlineB : WFOutlineA;
}

// Flag bits of a node. Per-outline pairs sit side by side so that `flag << outline` picks B's.
enum WFBezierOperatingPointFlag : uint16_t {
    WFFlagOnA = 1u << 0,
    WFFlagOnB = 1u << 1,
    WFFlagHasPreviousOnA = 1u << 2,
    WFFlagHasPreviousOnB = 1u << 3,
    WFFlagHasNextOnA = 1u << 4,
    WFFlagHasNextOnB = 1u << 5,
    WFFlagVertexOfA = 1u << 6,
    WFFlagVertexOfB = 1u << 7,
    WFFlagParallelIntersection = 1u << 10,
    WFFlagToBeDropped = 1u << 11,
    WFFlagTouchingVertex = 1u << 12,
    WFFlagRedundant = 1u << 13,
    WFFlagVisited = 1u << 14,
};

// One node of the union graph: a vertex of either outline or an intersection of the two.
struct WFBezierOperatingPoint {
    QPointF location;
    // The element of each outline the node belongs to: start, control 1, control 2, end. A
    // straight element (line-to, close-path, move-to) stores start, end, end, end.
    WFCubicCurve segment[2];
    // Position along each outline: a vertex has its element index, an intersection
    // (index - 1) + local parameter, a node not on the outline -1.
    double parameter[2] = {-1, -1};
    // Element kind on each outline (BriskenBezierPathElementKind), -1 when not on it.
    int kind[2] = {-1, -1};
    int next[2] = {-1, -1};
    int previous[2] = {-1, -1};
    int position[2] = {-1, -1};
    uint16_t flags = 0;

    bool has(uint16_t flag) const { return (flags & flag) != 0; }
    void set(uint16_t flag, bool on = true) { flags = on ? uint16_t(flags | flag) : uint16_t(flags & ~flag); }

    static uint16_t onFlag(WFOutline o) { return uint16_t(WFFlagOnA << o); }
    static uint16_t hasPreviousFlag(WFOutline o) { return uint16_t(WFFlagHasPreviousOnA << o); }
    static uint16_t hasNextFlag(WFOutline o) { return uint16_t(WFFlagHasNextOnA << o); }
    static uint16_t vertexFlag(WFOutline o) { return uint16_t(WFFlagVertexOfA << o); }

    bool isOn(WFOutline o) const { return has(onFlag(o)); }
    bool isIntersection() const { return has(WFFlagOnA) && has(WFFlagOnB); }
    // A vertex of this outline that lies on no other: its own vertex.
    bool isOwnVertexOf(WFOutline o) const { return isOn(o) && !isOn(WFOtherOutline(o)); }
};
