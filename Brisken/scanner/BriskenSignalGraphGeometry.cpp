/*
 * Works out what a signal-over-time graph shows and which line a pointer hits, keeping no state
 * between calls. The time scale gives the window length, shownInterval places that window over the
 * history, and buildLines turns the scans inside it into a signal and a noise polyline per
 * selected network. distanceFromPoints and pickLine then read such polylines and rely on x falling
 * along each list.
 */
#include "BriskenSignalGraphGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace BriskenSignalGraphGeometry {

TimeScale timeScale(int scale)
{
    switch (scale) {
    case 1: return {300, 6};
    case 2: return {600, 6};
    default: return {60, 5};
    }
}

Interval shownInterval(double oldest, double newest, double window, bool autoscroll, double L, double R)
{
    Interval out;
    const double span = newest - oldest;
    out.sliderHidden = window > span;
    out.sliderMaximum = newest;
    double left = 0;
    double right = 0;
    if (autoscroll) {
        left = newest - window;
        right = newest;
        out.sliderMinimum = oldest;
    } else if (window > span) {
        // The range starts before the oldest scan here, so that the left edge set below still lies
        // within it.
        out.sliderMinimum = newest - window;
        left = newest - window;
        right = newest;
    } else {
        left = std::max(oldest, L);
        // A left value before the history restarts the window at its oldest scan: with oldest
        // 1000, L 900 and a window of 300, the interval is 1000 to 1300, cut at newest.
        right = L < oldest ? oldest + window : R;
        right = std::min(right, newest);
        out.sliderMinimum = oldest;
    }
    out.sliderLeft = left;
    out.minTime = left;
    out.maxTime = right;
    return out;
}

Lines buildLines(const QStringList& dates, const BriskenDiscoverHistoryDict& dict, const QStringList& selected,
                 const QRectF& g, double minTime, double maxTime)
{
    Lines lines;
    if (dates.isEmpty() || maxTime <= minTime)
        return lines;
    const double sx = g.width() / (maxTime - minTime);
    const double sy = g.height() / 100.0;
    // The first key not newer than the right edge, found by bisection (keys run newest first).
    const auto begin = std::lower_bound(dates.begin(), dates.end(), maxTime,
                                        [](const QString& key, double t) { return key.toDouble() > t; });
    qsizetype index = begin - dates.begin();
    if (index > 0)
        --index;  // one scan beyond the right edge, the clip cuts it
    // Appends one scan going leftwards, adding a corner at the bottom edge wherever presence
    // changes, so that a gap gets vertical sides instead of a slanted line.
    auto extend = [&](QList<QPointF>& line, double x, double y, bool present) {
        const double bottom = g.y();
        if (present) {
            if (!line.isEmpty() && line.last().y() - bottom < 1)
                line << QPointF(x, bottom);
            line << QPointF(x, y);
        } else {
            if (!line.isEmpty() && line.last().y() - bottom > 1)
                line << QPointF(line.last().x(), bottom);
            line << QPointF(x, bottom);
        }
    };
    for (qsizetype i = index; i < dates.size(); ++i) {
        const double t = dates[i].toDouble();
        if (i + 1 < dates.size() && dates[i + 1].toDouble() > maxTime)
            continue;
        const BriskenDiscoverHistoryValue value = dict.value(dates[i]);
        const double x = (t - minTime) * sx + g.x();
        for (const QString& bssid : selected) {
            const BriskenDiscoverRecord* r = value.recordForBSSID(bssid);
            if (r) {
                const double rx = std::round(x);
                // -100 lies on the bottom edge and 0 on the top: in a plot 200 high, an rssi of
                // -60 is drawn 80 above the bottom.
                extend(lines.signal[bssid], rx, std::round((r->rssi + 100.0) * sy + g.y()), true);
                extend(lines.noise[bssid], rx, std::round((r->noise + 100.0) * sy + g.y()), true);
            } else {
                extend(lines.signal[bssid], x, g.y(), false);
                extend(lines.noise[bssid], x, g.y(), false);
            }
        }
        // Stops only after adding one scan older than the left edge, so the line runs on to that
        // edge.
        if (t < minTime)
            break;
    }
    return lines;
}

double distanceFromPoints(const QList<QPointF>& points, const QPointF& p)
{
    const double none = std::numeric_limits<double>::max();
    qsizetype i = 0;
    while (i < points.size() && points[i].x() > p.x())
        ++i;
    if (i == points.size())
        return none;
    if (std::fabs(points[i].x() - p.x()) <= 1) {
        // Two points at nearly the same x form a vertical side, so its upper end counts.
        double top = points[i].y();
        if (i + 1 < points.size() && std::fabs(points[i + 1].x() - points[i].x()) <= 1)
            top = std::max(top, points[i + 1].y());
        return top - p.y();
    }
    if (i == 0)
        return none;
    const QPointF& a = points[i - 1];
    const QPointF& b = points[i];
    // Interpolates between the neighbours: a (20, 40), b (10, 20) and x 15 give a height of 30.
    const double height = b.y() + (a.y() - b.y()) * (p.x() - b.x()) / (a.x() - b.x());
    return height - p.y();
}

QString pickLine(const QHash<QString, QList<QPointF>>& lines, const QStringList& order, const QPointF& p)
{
    QString best;
    double bestDistance = std::numeric_limits<double>::max();
    for (const QString& bssid : order) {
        const double d = distanceFromPoints(lines.value(bssid), p);
        // Lines below the point give a negative distance and are passed over; on a tie the earlier
        // in order wins.
        if (d >= 0 && d < bestDistance) {
            bestDistance = d;
            best = bssid;
        }
    }
    return best;
}

bool movedEnoughToDrag(const QPointF& from, const QPointF& to)
{
    return std::fabs(to.x() - from.x()) > 1 || std::fabs(to.y() - from.y()) > 1;
}

}
