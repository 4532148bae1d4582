#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The preview of one measurement point's size in the middle of the visible area: a disc of the
// chosen diameter, the surroundings dimmed except a round window three diameters wide, and a grid
// of the neighbouring cells inside the window. All sizes are view points.
struct BriskenPointPreview {
    static constexpr double dotDiameter = 16.0;

    double disc = 0;    // the disc's diameter
    double window = 0;  // the undimmed window's diameter
    double cell = 0;    // grid spacing: the side of the square inscribed in the disc (in feet, / 3.28)
    QPointF centre;
    QRectF area;

    // `diameterMetres` at `pixelsPerMeter` plan units per metre and `zoom` view points per unit.
    static BriskenPointPreview make(const QRectF& area, double diameterMetres, double pixelsPerMeter, double zoom, bool metric);
    QPainterPath dotPath() const;
    QPainterPath discPath() const;
    // The area with the window cut out (even-odd).
    QPainterPath darkPath() const;
    QPainterPath gridPath() const;
    static QColor discColor(bool activeScan);
    void paint(QPainter& painter, bool activeScan) const;
};
