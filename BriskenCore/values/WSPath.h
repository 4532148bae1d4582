#pragma once

#include "BriskenCoding.h"
#include "WSPoint.h"
#include "WSVector.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

class BriskenKeyedUnarchiver;
class WSPath;

using WSPathPtr = std::shared_ptr<WSPath>;

// Converts between a plan's data coordinates (metres) and view coordinates (map-image pixels).
// Zones and snapshots implement it with a uniform scale about the origin; paths rely on that.
class WSDataToViewTransformDelegate {
public:
    virtual ~WSDataToViewTransformDelegate() = default;
    virtual WSPointPtr dataPointFromViewPoint(const QPointF& viewPoint) const = 0;
    virtual QPointF viewPointFromDataPoint(const WSPoint& dataPoint) const = 0;
    virtual double viewLenFromDataLen(double dataLength) const = 0;
    virtual double dataLenFromViewLen(double viewLength) const = 0;
};

// An open polyline or, when closed, a polygon of plan points in data coordinates. The points
// are shared with whoever supplied them. The delegate is not owned: the zone or snapshot that
// sets it outlives its paths.
//
// Bezier paths answered here use the non-zero winding rule, so outlines and the holes that run
// the other way round fill as intended.
class WSPath : public BriskenCoding {
public:
    WSPath() = default;
    explicit WSPath(const std::vector<WSPointPtr>& points);
    static WSPathPtr pathWithPoints(const std::vector<WSPointPtr>& points);
    static WSPathPtr initWithCoder(BriskenKeyedUnarchiver& coder);

    const std::optional<std::vector<WSPointPtr>>& points() const { return points_; }
    int pointsCount() const { return points_ ? int(points_->size()) : 0; }
    WSPointPtr pointAtIndex(int index) const;
    WSPointPtr startPoint() const;
    WSPointPtr endPoint() const;
    void addPoint(const WSPointPtr& point);
    // Inserts before the point at the index; an index at or past the end is ignored.
    void insertPoint(const WSPointPtr& point, int index);
    // Removes every occurrence of that very object.
    void removePoint(const WSPoint* point);
    void addPath(const WSPath* path);
    void closePath() { closed_ = true; }
    bool isClosed() const { return closed_; }
    void reverse();

    // Positive for paths that run clockwise when y grows upwards; the closing edge always counts.
    double signedArea() const;
    bool isClockwise() const { return signedArea() > 0; }
    QRectF boundingRect() const;

    WSDataToViewTransformDelegate* delegate() const { return delegate_; }
    void setDelegate(WSDataToViewTransformDelegate* delegate) { delegate_ = delegate; }
    QPointF pointFromDataPoint(const WSPoint& point) const;
    // In view coordinates; nullopt for an empty path.
    std::optional<QPainterPath> bezierPath() const;
    // One of the path's own points, or a hit on the drawn path (fill and a 1-unit stroke).
    bool containsPoint(const WSPoint& point) const;
    // The part of that test past the filled path: whether q lies on the stroke of width 1 along
    // the `count` points (the last joined to the first when `closed`), a lone point covering the
    // disc of radius one half. Outlines kept as plain point arrays ask the same.
    static bool strokeHoldsPoint(const QPointF* points, size_t count, bool closed, const QPointF& q);
    bool containsPath(const WSPath& path) const;
    double minDistanceToPathBorderFromPoint(const WSPoint& point) const;

    // Copies the point objects (valued points share their value); same flag and delegate.
    WSPathPtr copy() const;
    bool isEqual(const WSPath& other) const;
    QString description() const;

    QString archiveClassName() const override { return QStringLiteral("WSPath"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;

    // ---- isoline assembly (data coordinates)

    // Chains directed segments into paths by matching ends; the higher values stay on the left.
    // Segments with a missing or non-finite end are skipped. Empty for no segments.
    static std::vector<WSPathPtr> pathsArrayFromVectorsArray(const std::vector<WSVectorPtr>& vectors);
    // The next point along the border of `bounds` from this path's end point: the first
    // candidate met on the current side, or the corner ending that side. nullptr when the end
    // point lies on no side.
    WSPointPtr nearestPointFromPoints(const std::vector<WSPointPtr>& candidates, const QRectF& bounds,
                                      bool isClockwise) const;
    // The corners that close an open path along the border. nullopt for a closed or too short
    // path, and for a walk that does not come back to the start within one turn round the
    // border (a start off every side).
    std::optional<std::vector<WSPointPtr>> pointsToClosePathWithBounds(const QRectF& bounds, bool isClockwise) const;
    QPainterPath bezierPathCloseWithBounds(const QRectF& bounds, bool isClockwise) const;
    static QPainterPath borderPathWithBounds(const QRectF& bounds, bool isClockwise, const WSPath* dataTransformPath);
    // Every outline as one Bezier path; nullopt for no paths.
    static std::optional<QPainterPath> bezierPathFromPaths(const std::vector<WSPathPtr>& paths, const QRectF& bounds,
                                                           bool isClockwise);

private:
    std::optional<std::vector<WSPointPtr>> points_;
    bool closed_ = false;
    WSDataToViewTransformDelegate* delegate_ = nullptr;
};

// The side of `bounds` a point lies on: 0 left (x), 1 top (y + height), 2 right, 3 bottom (y);
// -1 for none or no point.
int borderSideOfPointWithRect(const WSPoint* point, const QRectF& bounds);

// The isoline levels from `low` up to `top` in steps of (maxValue - minValue) / numSteps. A
// step that is not positive and finite gives the low level alone, and the list never holds
// more than numSteps + 1 levels, so a bad scale cannot make the level loop run away.
std::vector<double> isolineLevelsFromLowToTop(double low, double top, double minValue, double maxValue,
                                              unsigned numSteps);
