/*
 * Turns channels, frequencies and signal values into positions, labels and outlines of the channel
 * graph, and finds the network under a click. An Axis and the plot rectangle come first; the other
 * drawing functions map through them with the same linear scales. Since y grows upwards, g.y() is
 * the lower edge of the plot and g.y() plus the height the upper one, whatever QRectF calls them.
 * Nothing is kept between calls.
 */
#include "BriskenChannelGraphGeometry.h"

#include "BezierPathQuartzUtilities.h"
#include "BriskenWiFi.h"
#include "WSNetwork.h"

#include <cmath>
#include <limits>

namespace BriskenChannelGraphGeometry {

double Axis::frequency(int channel) const
{
    // The band is needed because channel numbers repeat: channel 1 exists at 2.4 GHz and at 6 GHz.
    return frequencyForChannelAndBand(channel, quint64(band));
}

// The margins leave room for outlines at the outermost channels; a first channel at 2412 MHz
// starts the axis at 2392. The band must have at least one channel, as the first and last are read
// unchecked.
Axis axisForType(int type)
{
    Axis axis;
    axis.band = type >= 0 && type <= 2 ? type : 0;
    axis.channels = channelsForBand(axis.band);
    static const double startOffset[] = {-20, -100, -180};
    static const double endMargin[] = {20, 70, 125};
    axis.start = axis.frequency(axis.channels.constFirst()) + startOffset[axis.band];
    axis.end = axis.frequency(axis.channels.constLast()) + endMargin[axis.band];
    return axis;
}

QRectF graphRect(const QSizeF& view)
{
    return QRectF(20, 43, view.width() - 102, view.height() - 83);
}

double xForFrequency(const Axis& axis, const QRectF& g, double mhz)
{
    // Not clamped to the plot. With an axis from 2392 to 2492 and a plot at x 20, 1000 wide, 2412
    // MHz lands at 20 * 10 + 20 = 220.
    return (mhz - axis.start) * (g.width() / (axis.end - axis.start)) + g.x();
}

double yForValue(const QRectF& g, double dBm)
{
    // The weakest value sits on the lower edge: in a plot at y 43, 500 high, -60 dBm gives 40 * 5
    // + 43 = 243.
    return (dBm - kMinValue) * (g.height() / (kMaxValue - kMinValue)) + g.y();
}

QList<QPair<int, double>> labelledChannels(const Axis& axis, const QRectF& g)
{
    QList<QPair<int, double>> out;
    double lastX = 0;
    for (const int c : axis.channels) {
        const double x = xForFrequency(axis, g, axis.frequency(c));
        // Measured from the last channel kept, not the one before: of x 30, 40 and 50, the 40 is
        // dropped and the 50 stays.
        if (x - lastX < 16)
            continue;
        out << qMakePair(c, x);
        lastX = x;
    }
    return out;
}

QList<ChannelLabel> channelLabels(const Axis& axis, const QRectF& g, const std::function<QSizeF(const QString&)>& textSize)
{
    QList<ChannelLabel> out;
    std::optional<QRectF> lastNumber;
    std::optional<QRectF> lastOnRow[2];
    int row = 0;
    for (const auto& [channel, x] : labelledChannels(axis, g)) {
        ChannelLabel label;
        label.channel = channel;
        label.x = x;
        const QSizeF numberSize = textSize(QString::number(channel));
        const QRectF number(x - numberSize.width() / 2, g.y() - 5 - numberSize.height() - 2, std::ceil(numberSize.width()),
                            numberSize.height());
        // Only the new number is widened, so a gap of exactly kLabelGap still passes.
        if (!lastNumber || !number.adjusted(-kLabelGap, 0, kLabelGap, 0).intersects(*lastNumber)) {
            label.number = number;
            lastNumber = number;
        }
        const QSizeF mhzSize = textSize(QString::number(qint64(axis.frequency(channel))));
        const double rowY = g.top() + g.height() + 10 + row * (mhzSize.height() + 2);
        const QRectF frequency(x - mhzSize.width() / 2, rowY, std::ceil(mhzSize.width()), mhzSize.height());
        label.lineTop = g.y() + g.height();
        if (!lastOnRow[row] || !frequency.intersects(*lastOnRow[row])) {
            label.frequency = frequency;
            // Stored 4 points further right, which enforces the gap to the next label; this relies
            // on channels running left to right.
            lastOnRow[row] = frequency.translated(4, 0);
            label.lineTop = rowY - 2;
            // The row changes only when a label was placed. A skipped one leaves the row as it is,
            // and its grid line ends at the plot's upper edge.
            row = 1 - row;
        }
        out << label;
    }
    return out;
}

bool isInactive(double rssi)
{
    // True below -95: -95 itself still counts as heard, -96 does not.
    return rssi + 96 < 1;
}

std::optional<double> drawnValue(double rssi, double avgRSSI, bool showAverage)
{
    if (!isInactive(rssi))
        return rssi;
    if (!showAverage)
        return std::nullopt;
    return avgRSSI;
}

QPainterPath networkOutline(const Axis& axis, const QRectF& g, double centerFrequency, int widthMHz, double v)
{
    const double sx = g.width() / (axis.end - axis.start);
    const double sy = g.height() / (kMaxValue - kMinValue);
    const double c = std::floor(centerFrequency);
    const int half = widthMHz / 2;
    const double leftF = c - half + 4;
    const double rightF = c + half - 4;
    // The slope of the sides in MHz, from 0 at -100 dBm to 4 at -10 and above. For 20 MHz the top
    // corners lie 6 MHz from the centre; at -55 dBm t is 2, so the foot is 8 MHz out, and at -10
    // the full 10.
    const double t = (std::min(v, -10.0) - kMinValue) / (-10.0 - kMinValue) * 4.0;
    const double xL = xForFrequency(axis, g, leftF);
    const double xR = xForFrequency(axis, g, rightF);
    const double yTop = yForValue(g, v);
    const double XL = std::floor(xL);
    const double XR = std::floor(xR);
    const double YT = std::floor(yTop);
    const double k = (axis.band == 0 ? 2.0 : 8.0) * sx;
    const double d = 0.4 * sx;
    const double yS = YT - 4 * sy;

    QPainterPath path;
    // min() here and max() at the other end keep the foot from moving inside the side when the
    // slope is tiny or negative.
    path.moveTo(std::min(XL - d, std::floor(xForFrequency(axis, g, leftF - t))), g.y());
    path.lineTo(XL - d, yS);
    // Both control points lie on the corner, which pulls the curve tightly into it.
    path.cubicTo(QPointF(XL, YT), QPointF(XL, YT), QPointF(XL + k, YT));
    path.lineTo(XR - k, YT);
    path.cubicTo(QPointF(XR, YT), QPointF(XR, YT), QPointF(XR + d, yS));
    path.lineTo(std::max(XR + d, std::floor(xForFrequency(axis, g, rightF + t))), g.y());
    return path;
}

QString pick(const QList<QPair<QString, QPainterPath>>& outlines, const QPointF& point, const QString& active)
{
    QStringList hits;
    QString best;
    double bestDistance = std::numeric_limits<double>::max();
    for (const auto& [bssid, outline] : outlines) {
        if (outline.isEmpty()
            || !BezierPathQuartzUtilities::pathContainsPointForModeForLineWidth(outline, point, BriskenPathDrawingModeFill, 1))
            continue;
        hits << bssid;
        // The outline is open: its base is no part of the distance.
        const double distance = BezierPathQuartzUtilities::distanceToPoint(outline, point);
        // Strictly less, so of two equally near outlines the earlier in the list wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = bssid;
        }
    }
    if (!active.isEmpty()) {
        const qsizetype at = hits.indexOf(active);
        // With hits A, B, C and C active, (2 + 1) % 3 gives A again; a lone active hit picks
        // itself. An active network not under the point falls through to the nearest.
        if (at >= 0)
            return hits[(at + 1) % hits.size()];
    }
    return best;
}

}
