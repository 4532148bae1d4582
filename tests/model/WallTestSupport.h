/*
 * Helpers for the wall tests: short ways to make points and walls, to read a painter path as a
 * list of points, and to compare points within a tolerance. A typical test builds walls with point
 * and makeWall and hands the elementPoints of a path to pointsNear, whose failure text prints both
 * lists.
 */
#pragma once

#include "BriskenBezierPath.h"
#include "BriskenWall.h"

#include <QPainterPath>
#include <QPointF>
#include <gtest/gtest.h>

#include <vector>

namespace wall_test {

inline BriskenWallPointPtr point(double x, double y)
{
    return BriskenWallPoint::pointWithLocation(QPointF(x, y));
}

// The points are used as given, so passing one point object to two calls links the walls there.
// The wall is neither calculated nor joined yet.
inline BriskenWallPtr makeWall(const BriskenWallPointPtr& start, const BriskenWallPointPtr& end, double width,
                               quint64 type = BriskenWall::TypeWall, double curveAngle = 0)
{
    auto wall = BriskenWall::create();
    wall->setStart(start);
    wall->setEnd(end);
    wall->setStartWidth(width);
    wall->setEndWidth(width);
    wall->setType(type);
    wall->setCurveAngle(curveAngle);
    return wall;
}

// The end points of a path's elements in order (curves by their end point).
inline std::vector<QPointF> elementPoints(const QPainterPath& path)
{
    std::vector<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto element = path.elementAt(i);
        if (element.isCurveTo()) {
            // QPainterPath stores a cubic curve as three elements, two control points and then the
            // end point, so two are skipped to reach the end.
            i += 2;
            points.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
        } else {
            points.emplace_back(element.x, element.y);
        }
    }
    return points;
}

inline ::testing::AssertionResult pointsNear(const std::vector<QPointF>& actual, const std::vector<QPointF>& expected,
                                            double tolerance = 1e-4)
{
    auto describe = [](const std::vector<QPointF>& points) {
        std::string text;
        for (const auto& p : points)
            text += "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ") ";
        return text;
    };
    // Lists of different length fail before an index is used, and a NaN coordinate fails because
    // its comparison is false.
    bool same = actual.size() == expected.size();
    for (size_t i = 0; same && i < actual.size(); ++i)
        same = std::abs(actual[i].x() - expected[i].x()) < tolerance
            && std::abs(actual[i].y() - expected[i].y()) < tolerance;
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe(actual) << "\nexpected " << describe(expected);
}

inline ::testing::AssertionResult near(const QPointF& actual, const QPointF& expected, double tolerance = 1e-4)
{
    return pointsNear({actual}, {expected}, tolerance);
}

} // namespace wall_test
