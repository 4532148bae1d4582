#pragma once

#include "BriskenBezierPath.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <gtest/gtest.h>

#include <vector>

// Outline builders and a rasteriser shared by the outline tests.
namespace geometry_test {

inline QPainterPath polygon(const std::vector<QPointF>& points, bool close = true)
{
    QPainterPath path = BriskenBezierPath::bezierPath();
    path.moveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    if (close)
        path.closeSubpath();
    return path;
}

// Corners in the order (x, y), (x, y + h), (x + w, y + h), (x + w, y): a positive edge sum, the
// orientation the merger keeps.
inline QPainterPath rectangle(double x, double y, double w, double h)
{
    return polygon({{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}});
}

// Four cubic quarter arcs, running the same way round as rectangle().
inline QPainterPath circle(const QPointF& centre, double radius)
{
    QPainterPath path = BriskenBezierPath::bezierPath();
    BriskenBezierPath::appendArc(path, centre, radius, 0, 360, true);
    path.closeSubpath();
    return path;
}

// Non-zero fill of the paths on a bitmap of the given rectangle, `scale` pixels per unit. A
// finer grid keeps the painter's own flattening of curves (which differs between a whole curve
// and its split pieces) from flipping a noticeable share of edge pixels.
inline QImage rasterise(const std::vector<QPainterPath>& paths, const QRect& area, int scale = 3)
{
    QImage image(area.size() * scale, QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(scale, scale);
    painter.translate(-area.topLeft());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (QPainterPath path : paths) {
        path.setFillRule(Qt::WindingFill);
        painter.drawPath(path);
    }
    return image;
}

// Pixels set in one image and not the other, and pixels set in the second.
inline std::pair<long, long> pixelDifference(const QImage& a, const QImage& b)
{
    long differ = 0, set = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* ra = a.constScanLine(y);
        const uchar* rb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            differ += (ra[x] != 0) != (rb[x] != 0);
            set += rb[x] != 0;
        }
    }
    return {differ, set};
}

inline void expectNear(const QPointF& actual, const QPointF& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << "x of " << actual.x() << "," << actual.y();
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << "y of " << actual.x() << "," << actual.y();
}

} // namespace geometry_test
