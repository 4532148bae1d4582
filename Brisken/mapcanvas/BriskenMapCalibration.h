#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QLocale;

// Setting a map's scale from a line of known length or a rectangle of known area, without a
// widget. Points are plan points (map-image units); the scale is plan units per metre.
class BriskenMapCalibration {
public:
    enum Type { Line = 0, Rectangle = 1 };
    static constexpr double handleSize = 10.0;      // view points
    static constexpr double minPointDistance = 10.0; // plan units
    static constexpr double maxScale = 10000.0;
    static constexpr double minScale = 0.01;
    static constexpr double minMapSideMetres = 3.0;
    static constexpr double maxMapSideMetres = 2020.0;
    static constexpr double oversizeMapSideMetres = 2000.0;

    QSizeF imageSize;
    double pixelsPerMeter = 100.0;
    bool metric = true;
    // Told the number of placed points and the measurement (length or area in the ruler's unit,
    // 0 when there is nothing to measure).
    std::function<void(qsizetype)> pointsCountChanged;
    std::function<void(double)> measurementChanged;

    Type type() const { return type_; }
    void setType(Type type);
    const QList<QPointF>& linePoints() const { return linePoints_; }
    const QList<QPointF>& rectPoints() const { return rectPoints_; }
    qsizetype pointsCount() const { return type_ == Line ? linePoints_.size() : rectPoints_.size(); }
    // A line across the middle and a rectangle inset by 15 % of the map.
    void setDefaultPoints();
    void reset();

    // A click at a plan point: places the next point. False when refused (off the map, too close
    // to the first point, or all points placed).
    bool placePoint(const QPointF& plan);

    // --- dragging; `view` converts a plan point into view points for the handle tests
    std::function<QPointF(const QPointF&)> viewFromPlan = [](const QPointF& p) { return p; };
    // What lies under a view point: a point's handle, an edge of the rectangle (within 5 view
    // points) or its inside; the points a press there would drag.
    enum HitKind { HitNone, HitCorner, HitVerticalEdge, HitHorizontalEdge, HitInside };
    QList<qsizetype> handlesAt(const QPointF& viewPoint, HitKind* kind = nullptr) const;
    // Arms a drag at a view point; false when nothing there can be dragged.
    bool pressAt(const QPointF& viewPoint, const QPointF& planPoint);
    // One drag step to a plan point (the caller limits it to the map).
    void dragTo(const QPointF& plan);
    void release();
    bool isDragging() const { return !dragged_.isEmpty(); }
    // The pointer's last plan point: the free end while only one point is placed.
    QPointF pointer;

    // The measurement in the ruler's unit: the length, or the area in its square; none when
    // nothing is measured.
    std::optional<double> measurement() const;
    // The label: rounded up to two decimals, unit without a space, the locale's decimal sign.
    QString labelText(const QLocale& locale) const;
    void reportMeasurement() const;

    // Sets the scale from a typed length (line) or area (rectangle) in the ruler's unit. Answers
    // true when the value was taken as typed; false when it was refused (not a positive finite
    // number: nothing changes) or the scale had to be limited (stored limited).
    bool setNewBaseLineLength(double value);

    // The rectangle's box in plan units (with one corner, from it to the pointer).
    QRectF rectBox() const;

private:
    void rebuildRect(double minX, double minY, double maxX, double maxY);
    Type type_ = Line;
    QList<QPointF> linePoints_;
    QList<QPointF> rectPoints_;
    // Indexes of the dragged points in the current type's list.
    QList<qsizetype> dragged_;
};
