#pragma once

#include "BriskenScannerModel.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>

// The signal-over-time graph's rules, without any widget. Times are Unix seconds; chart
// coordinates grow upwards from the bottom of the view.
namespace BriskenSignalGraphGeometry {

// Time scale 0, 1, 2: grid step and number of steps (5, 30 and 60 minutes).
struct TimeScale {
    double gridStep = 60;
    int gridLines = 5;
    double window() const { return gridStep * gridLines; }
};
TimeScale timeScale(int scale);

// The slider and the shown interval for a history from `oldest` to `newest`.
struct Interval {
    double minTime = 0;
    double maxTime = 0;
    double sliderMinimum = 0;
    double sliderMaximum = 0;
    double sliderLeft = 0;
    bool sliderHidden = true;
};
// With autoscroll the newest window; otherwise the window at the slider's left value (L, R),
// kept inside the history.
Interval shownInterval(double oldest, double newest, double window, bool autoscroll, double sliderLeft, double sliderRight);

// The signal and noise lines of the selected networks over the shown interval, in a plot
// rectangle: points newest first; a network absent from a scan, or a marker, drops to the
// bottom edge.
struct Lines {
    QHash<QString, QList<QPointF>> signal;
    QHash<QString, QList<QPointF>> noise;
};
Lines buildLines(const QStringList& historyDatesArray, const BriskenDiscoverHistoryDict& historyDict,
                 const QStringList& selected, const QRectF& g, double minTime, double maxTime);

// How far a line (points newest first) lies above a point at its x; the largest double when the
// line has no point there (right of its newest point, or left of its oldest).
double distanceFromPoints(const QList<QPointF>& points, const QPointF& p);
// The network whose line lies nearest above the point; empty for none.
QString pickLine(const QHash<QString, QList<QPointF>>& lines, const QStringList& order, const QPointF& p);

// A drag counts only once the pointer moved more than 1 point on either axis since the last
// counted position.
bool movedEnoughToDrag(const QPointF& from, const QPointF& to);

}
