/*
 * Turns widget sizes, angles and attenuation values into the coordinates an antenna diagram is
 * drawn with. roundedRange fixes the dB of rim and centre, radiusOfValue scales a value into that
 * range, and patternCurve joins one such point per value into a closed path. The functions keep no
 * state, so a caller must pass the same size, range and radius throughout for its parts to line
 * up.
 */
#include "ORAntennaDiagramGeometry.h"

#include "BezierPathQuartzUtilities.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {
constexpr double kPi = std::numbers::pi;
}

double ORAntennaDiagramGeometry::wrappedAngle(double x, double minAngle, double maxAngle)
{
    if (!std::isfinite(x))
        return minAngle;
    x = std::fmod(x, 2 * kPi);
    // fmod keeps the sign and leaves x within one turn either way, so a single correction is
    // enough to reach -pi..pi.
    if (x > kPi)
        x -= 2 * kPi;
    else if (x < -kPi)
        x += 2 * kPi;
    // Limits this close mean free rotation, answered in 0..2 pi: -pi/2 becomes 3 pi/2.
    if (std::fabs(maxAngle - minAngle) < 0.01) {
        if (x < 0)
            x += 2 * kPi;
        if (x >= 2 * kPi)
            x -= 2 * kPi;
        return x;
    }
    if (x < minAngle || x > maxAngle) {
        double dmax = x - maxAngle;
        double dmin = x - minAngle;
        if (dmax < -kPi)
            dmax += 2 * kPi;
        if (dmin < -kPi)
            dmin += 2 * kPi;
        x = std::fabs(dmin) > std::fabs(dmax) ? maxAngle : minAngle;
    }
    return x;
}

ORAntennaDiagramGeometry::Range ORAntennaDiagramGeometry::roundedRange(double minDbValue, double maxDbValue,
                                                                       double gridStep)
{
    const double step = gridStep > 0 ? gridStep : 10.0;
    Range range;
    range.maxDb = std::ceil(std::fabs(maxDbValue) / step) * step * (maxDbValue < 0 ? -1 : 1);
    double d = std::ceil(std::fabs(minDbValue) / step) * step;
    if (minDbValue < 0 || maxDbValue < 0)
        d = -d;
    // For -20 with step 10, d is -20 and the result -30; for -25, d is already -30 and stays.
    range.minDb = std::fabs(d - minDbValue) < 1 ? d - 10 : d;
    return range;
}

QPointF ORAntennaDiagramGeometry::centre(QSizeF size)
{
    return {(size.width() - kLegendWidth) / 2, size.height() / 2};
}

double ORAntennaDiagramGeometry::radius(QSizeF size)
{
    return std::max(0.0, (std::min(size.width() - kLegendWidth, size.height()) - kRadiusInset) / 2);
}

double ORAntennaDiagramGeometry::angleOfPoint(QSizeF size, QPointF point)
{
    const QPointF c = centre(size);
    // The swapped arguments put 0 at the top and pi/2 to the right of the centre.
    return std::atan2(point.x() - c.x(), point.y() - c.y());
}

double ORAntennaDiagramGeometry::radiusOfValue(double value, const Range& range, double radius)
{
    const double span = range.maxDb - range.minDb;
    if (span <= 0)
        return 0;
    const double k = radius / span;
    // With a range of 10 to -30 and a radius of 80, k is 2: value 0 lands at 60, 20 at 20, and 30
    // or more at the centre.
    return std::min(radius, std::max(0.0, (-value - range.minDb) * k));
}

QPainterPath ORAntennaDiagramGeometry::patternCurve(const QList<double>& values, const Range& range, double radius,
                                                    double startAngle)
{
    const qsizetype n = values.size();
    if (n < 2)
        return {};
    std::vector<QPointF> points;
    points.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const double theta = double(i) * 2 * kPi / double(n) + startAngle;
        const double r = radiusOfValue(values[i], range, radius);
        points.emplace_back(r * std::sin(theta), r * std::cos(theta));
    }
    return BezierPathQuartzUtilities::interpolateCGPointsWithHermiteClosed(points, true).value_or(QPainterPath());
}

void ORAntennaDiagramGeometry::rangeForAntenna(double minHorizontal, double maxHorizontal, double minVertical,
                                               double maxVertical, double& minDbValue, double& maxDbValue)
{
    // Attenuation changes sign, so the smallest value sets the maximum: minima of -12 and 0 give
    // 12, maxima of 35 and 28 give -35.
    maxDbValue = std::max(10.0, -std::min(minVertical, minHorizontal));
    minDbValue = std::min(-20.0, -std::max(maxHorizontal, maxVertical));
}
