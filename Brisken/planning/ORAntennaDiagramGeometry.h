#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

// The maths of the antenna pattern diagram, apart from any widget. Angles are radians, 0 points
// up and they grow clockwise; points are in diagram coordinates with the origin at the lower left
// and y upwards. The widget flips once when it paints.
class ORAntennaDiagramGeometry {
public:
    // Width reserved at the right for the dB labels, and the margin around the circle.
    static constexpr double kLegendWidth = 23.0;
    static constexpr double kRadiusInset = 4.0;
    static constexpr double kMarkerGrabDistance = 8.0;

    // The marker angle after wrapping, or after limiting to minAngle..maxAngle when those differ
    // by 0.01 or more (an out-of-range angle goes to the nearer end around the circle).
    static double wrappedAngle(double angle, double minAngle, double maxAngle);

    // The dB of the outer ring and of the centre for a range, rounded outwards to grid steps; a
    // minimum on or near a grid line gets 10 dB of room below it. A step of 0 or less counts as 10.
    struct Range {
        double maxDb = 10;
        double minDb = -30;
    };
    static Range roundedRange(double minDbValue, double maxDbValue, double gridStep);

    static QPointF centre(QSizeF size);
    static double radius(QSizeF size);
    // The angle of a point (diagram coordinates) seen from the centre.
    static double angleOfPoint(QSizeF size, QPointF point);
    // Distance from the centre of a pattern value (attenuation in dB; the diagram draws -value).
    static double radiusOfValue(double value, const Range& range, double radius);

    // The pattern's closed curve about the origin for a marker angle of 0: rotate by the marker
    // angle and move to the centre to draw it. Empty for fewer than two values.
    static QPainterPath patternCurve(const QList<double>& values, const Range& range, double radius,
                                     double startAngle);
    // The dB range that shows a whole antenna: outer ring at least 10, centre at most -20.
    static void rangeForAntenna(double minHorizontal, double maxHorizontal, double minVertical, double maxVertical,
                                double& minDbValue, double& maxDbValue);
};
