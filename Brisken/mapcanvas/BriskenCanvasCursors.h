#pragma once

#include <QCursor>
#include <QImage>

// The map canvas's own pointer images: resize arrows, open, closed and pointing hands, and a
// crosshair with a small sign of what a click places (a ruler, a wall, a rectangle of walls, a
// window, a door, a rack) or of a calibration handle. Drawn once, at twice the resolution of a
// 32 x 32 cursor, in black with a white rim so they show on any map.
class BriskenCanvasCursors {
public:
    enum Kind {
        Arrow, // the system's own pointer
        ResizeNorthWestSouthEast,
        ResizeNorthEastSouthWest,
        ResizeEastWest,
        ResizeNorthSouth,
        OpenHand,
        ClosedHand,
        PointingHand,
        Ruler,
        Wall,
        WallRectangle,
        Window,
        Door,
        Rack,
        Handle,
    };
    static constexpr int kindCount = Handle + 1;

    static QCursor cursor(Kind kind);
    // The image of a kind (none for Arrow) and where its hot spot lies in it (logical points).
    static QImage image(Kind kind);
    static QPoint hotSpot(Kind kind);
};
