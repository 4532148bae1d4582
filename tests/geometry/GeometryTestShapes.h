#pragma once

#include "BriskenBezierPath.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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
//
// The property tests rasterise thousands of pairs; under AddressSanitizer a fresh half-megabyte
// bitmap each time costs more in page faults than the drawing, so two bitmaps are drawn on in
// turn. An image a caller still holds is left alone: the painter then draws on a copy.
inline QImage rasterise(const std::vector<QPainterPath>& paths, const QRect& area, int scale = 3)
{
    thread_local QImage bitmaps[2];
    thread_local int turn = 0;
    QImage& image = bitmaps[turn];
    turn = 1 - turn;
    if (image.size() != area.size() * scale)
        image = QImage(area.size() * scale, QImage::Format_Grayscale8);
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

// The lowest bit of each byte of `w` that is not zero.
inline std::uint64_t nonZeroBytes(std::uint64_t w)
{
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    return ((((w & low7) + low7) | w) & ~low7) >> 7;
}

// The number of bytes that are 1 in a word whose bytes are 0 or 1.
inline long countBytes(std::uint64_t ones)
{
    return long((ones * 0x0101010101010101ULL) >> 56);
}

// Pixels set in one image and not the other, and pixels set in the second. The property tests
// compare millions of pixels in a build without optimisation, so eight are taken at a time.
inline std::pair<long, long> pixelDifference(const QImage& a, const QImage& b)
{
    long differ = 0, set = 0;
    const int width = a.width();
    for (int y = 0; y < a.height(); ++y) {
        const uchar* ra = a.constScanLine(y);
        const uchar* rb = b.constScanLine(y);
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            std::uint64_t wa, wb;
            std::memcpy(&wa, ra + x, 8);
            std::memcpy(&wb, rb + x, 8);
            const std::uint64_t na = nonZeroBytes(wa), nb = nonZeroBytes(wb);
            differ += countBytes(na ^ nb);
            set += countBytes(nb);
        }
        for (; x < width; ++x) {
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
