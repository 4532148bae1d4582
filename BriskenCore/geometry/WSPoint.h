#pragma once

#include "BriskenCoding.h"

class BriskenKeyedUnarchiver;

#include <QPointF>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// Where a point P lies relative to the directed segment from S to E. The numbers are stored
// and compared by callers, so they must not change.
enum WSPointClassification : int {
    WSPointClassificationLeft = 0,    // off the line, d.x * p.y - p.x * d.y > 0
    WSPointClassificationRight = 1,   // off the line, other side
    WSPointClassificationBeyond = 2,  // on the line, past E
    WSPointClassificationBehind = 3,  // on the line, before S
    WSPointClassificationBetween = 4, // on the line, from S up to E
    WSPointClassificationAtStart = 5, // coincides with S
    WSPointClassificationAtEnd = 6,   // coincides with E
};

// A point of the plan in the caller's coordinates. Scan points, path corners, triangle
// vertices and planned access-point positions are all WSPoints (or WSPointWithValue).
class WSPoint : public BriskenCoding {
public:
    WSPoint();
    WSPoint(double x, double y);
    explicit WSPoint(const QPointF& point);
    ~WSPoint() override = default;

    static std::shared_ptr<WSPoint> pointWithXY(double x, double y);
    static std::shared_ptr<WSPoint> pointWithPoint(const QPointF& point);

    QPointF point() const { return point_; }
    void setPoint(const QPointF& point) { point_ = point; }
    double x() const { return point_.x(); }
    void setX(double x) { point_.setX(x); }
    double y() const { return point_.y(); }
    void setY(double y) { point_.setY(y); }

    // Euclidean distance; a missing point counts as the origin.
    double distanceToPoint(const WSPoint* other) const;
    double distanceToPoint(const WSPoint& other) const { return distanceToPoint(&other); }

    // 0 when the two are within 1e-7 per coordinate; +1 when the receiver is the smaller point
    // (smaller y first, then smaller x), -1 otherwise. An ascending sort with this result thus
    // orders by decreasing y, then decreasing x.
    int compare(const WSPoint& other) const;

    // Same place within 1e-7 per coordinate; a carried value plays no part.
    bool isEqual(const WSPoint* other) const;
    bool isEqual(const WSPoint& other) const { return isEqual(&other); }

    WSPointClassification classifyWithStartEnd(const WSPoint& start, const WSPoint& end) const;

    // A new point of the receiver's own class with the same coordinates.
    virtual std::shared_ptr<WSPoint> copy() const;

    virtual QString description() const;

    // Keyed archives hold the position under "point".
    QString archiveClassName() const override;
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static std::shared_ptr<WSPoint> initWithCoder(BriskenKeyedUnarchiver& coder);

protected:
    QPointF point_;
};

using WSPointPtr = std::shared_ptr<WSPoint>;

// Plain plane geometry on points and circles. Nothing here keeps state.

// The result of a.compare(b).
int compare(const WSPoint& a, const WSPoint& b);

// A missing point counts as the origin.
double distanceBetwenPoints(std::optional<QPointF> a, std::optional<QPointF> b);

// Direction angle from `from` to `to`, radians, atan2 convention.
double incline(const QPointF& from, const QPointF& to);

WSPointClassification classifyPointToPoints(QPointF p, QPointF start, QPointF end);
WSPointClassification classifyPointToPointsWithEpsilon(QPointF p, QPointF start, QPointF end, double epsilon);

// Crossing of the unbounded lines through a1-a2 and b1-b2; none when (nearly) parallel.
std::optional<QPointF> linesCross(const QPointF& a1, const QPointF& a2, const QPointF& b1, const QPointF& b2);

// With `lines` false only a crossing strictly inside both segments counts: touching at an end
// point does not.
std::optional<QPointF> linesCrossNotSegments(const QPointF& a1, const QPointF& a2, const QPointF& b1,
                                             const QPointF& b2, bool lines);

// Both crossings of the line through p1 and p2 with the circle; a tangent counts as missing.
std::optional<std::array<QPointF, 2>> lineArkIntersect2(const QPointF& p1, const QPointF& p2,
                                                         const QPointF& centre, double radius);

// The crossing nearer to p1 (on a near tie, the one nearer to p2).
std::optional<QPointF> lineArkIntersect(const QPointF& p1, const QPointF& p2, const QPointF& centre,
                                        double radius);

// The crossing of two circles nearer to `reference` (the origin when missing).
std::optional<QPointF> arkArkIntersect(const QPointF& centre1, const QPointF& centre2,
                                       std::optional<QPointF> reference, double radius1, double radius2);
