#pragma once

#include <QList>
#include <QPainterPath>
#include <QPair>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

// The geometry of the channel graph, without any widget. Coordinates are the chart's own: y
// grows upwards from the bottom of the view (the widget turns them into its y-down pixels in
// one place).
namespace BriskenChannelGraphGeometry {

// The frequency axis of a band (0 2.4 GHz, 1 5 GHz, 2 6 GHz; anything else as 0).
struct Axis {
    int band = 0;
    QList<int> channels;
    double start = 0;  // MHz at the left edge
    double end = 0;    // MHz at the right edge
    double frequency(int channel) const;
};
Axis axisForType(int type);

constexpr double kMinValue = -100;
constexpr double kMaxValue = 0;

// The plot rectangle inside a view of the given size: 20 left, 82 right, 43 below, 40 above.
QRectF graphRect(const QSizeF& view);
double xForFrequency(const Axis& axis, const QRectF& g, double mhz);
double yForValue(const QRectF& g, double dBm);

// The channels that get a label and a grid line: each at least 16 points right of the last one
// drawn; with their x.
QList<QPair<int, double>> labelledChannels(const Axis& axis, const QRectF& g);

// The labels of the channel axis: each labelled channel's number under the plot, drawn unless it
// would touch the last number drawn (a gap of kLabelGap points at least), and its frequency above
// the plot on one of two rows, alternating, left out when it would come within 4 points of the
// last one on its row. Rectangles in chart coordinates; textSize measures a label.
constexpr double kLabelGap = 3;
struct ChannelLabel {
    int channel = 0;
    double x = 0;
    std::optional<QRectF> number;
    std::optional<QRectF> frequency;
    double lineTop = 0;  // where the channel's grid line ends above the plot
};
QList<ChannelLabel> channelLabels(const Axis& axis, const QRectF& g, const std::function<QSizeF(const QString&)>& textSize);

// A network's outline: base as wide as its channel, flat top at its signal, rounded shoulders.
QPainterPath networkOutline(const Axis& axis, const QRectF& g, double centerFrequency, int widthMHz, double signal);

// Whether a network is drawn (heard in the latest scan, or inactives shown), and at which value.
std::optional<double> drawnValue(double rssi, double avgRSSI, bool showAverageForInactive);
bool isInactive(double rssi);

// The network a click picks among the drawn outlines (in list order): with the highlighted one
// among the hits, the hit after it (cycling); otherwise the hit whose outline is nearest to the
// point; empty for none.
QString pick(const QList<QPair<QString, QPainterPath>>& outlines, const QPointF& point, const QString& active);

}
