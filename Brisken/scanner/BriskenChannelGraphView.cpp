/*
 * Draws the channel graph in chart coordinates, where y grows upwards from the widget's bottom,
 * and turns clicks into network picks. The setters store the state; painting filters the networks
 * by selection, band and drawable value, strokes an outline for those left, and keeps the outlines
 * in pathDict_. A click reads those stored outlines back, so hit testing works on the shapes from
 * earlier painting. The pick goes to the handler and is not stored here: the highlight moves when
 * the owner hands it back through setActiveNetworkBSSID.
 */
#include "BriskenChannelGraphView.h"

#include "BriskenChannelGraphGeometry.h"
#include "BriskenGraphPainting.h"
#include "BriskenLocalization.h"
#include "BriskenNetworkStatistic.h"
#include "WSNetwork.h"

#include <QMouseEvent>
#include <QPainter>

namespace channelGeo = BriskenChannelGraphGeometry;

BriskenChannelGraphView::BriskenChannelGraphView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("discoverChannelGraphView"));
    setMinimumSize(300, 200);
}

void BriskenChannelGraphView::setType(int type) { type_ = type; update(); }
void BriskenChannelGraphView::setNetworksArray(QList<BriskenScannerModel::StatisticPtr> n) { networks_ = std::move(n); update(); }
void BriskenChannelGraphView::setSelectedNetworksBSSIDs(QStringList b) { selected_ = std::move(b); update(); }
void BriskenChannelGraphView::setActiveNetworkBSSID(const QString& b) { active_ = b; update(); }
// Requests no repaint, so the new colours show at the next one.
void BriskenChannelGraphView::setColorsDict(QHash<QString, QColor> c) { colours_ = std::move(c); }
void BriskenChannelGraphView::setShowAvgValuesForInactive(bool s) { showAverage_ = s; update(); }

void BriskenChannelGraphView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF g = channelGeo::graphRect(size());
    // With no room for a plot, the labels and outlines of the last painting are kept.
    if (g.width() <= 0 || g.height() <= 0)
        return;
    const channelGeo::Axis axis = channelGeo::axisForType(type_);
    const BriskenGraphPainting::Style style = BriskenGraphPainting::styleOf(*this);
    const QColor& grid = style.grid;
    const QColor& ink = style.ink;
    const QFontMetricsF fm = BriskenGraphPainting::begin(p, style);

    // Grid and value labels.
    BriskenGraphPainting::drawValueGrid(p, g, [this](const QPointF& c) { return toWidget(c); }, grid, ink, fm);
    // Channel numbers below, frequencies above on two alternating rows; a label that would run
    // into its neighbour is left out.
    channelLabels_ = channelGeo::channelLabels(axis, g, [&fm](const QString& text) { return QSizeF(fm.horizontalAdvance(text), fm.height()); });
    for (const channelGeo::ChannelLabel& label : channelLabels_) {
        // Set on each pass, because the tick line at the end of the pass leaves the grid pen
        // behind.
        p.setPen(ink);
        if (label.number) {
            // In y-up coordinates topLeft is the lower edge, so the height is added before
            // converting. In a widget 200 high, a label at y 10 with height 12 gives 200 - 22 =
            // 178 as its top on screen.
            const QPointF at = toWidget(label.number->topLeft() + QPointF(0, label.number->height()));
            p.drawText(QRectF(at, label.number->size()), Qt::AlignHCenter | Qt::AlignTop, QString::number(label.channel));
        }
        if (label.frequency) {
            const QPointF at = toWidget(label.frequency->topLeft() + QPointF(0, label.frequency->height()));
            p.drawText(QRectF(at, label.frequency->size()), Qt::AlignHCenter, QString::number(qint64(axis.frequency(label.channel))));
        }
        p.setPen(QPen(grid, 1));
        p.drawLine(toWidget({label.x, g.y() - 5}), toWidget({label.x, label.lineTop}));
    }

    // The shapes, clipped to the plot.
    p.save();
    // Set before the flip below, so this rectangle is in widget coordinates.
    p.setClipRect(QRectF(toWidget(g.topLeft() + QPointF(0, g.height())), g.size()));
    // Together with the scale this maps y to height() - y, the same as toWidget, so outlines can
    // be drawn unconverted.
    p.translate(0, height());
    p.scale(1, -1);
    QPainterPath activePath;
    QColor activeColour;
    bool activeInactive = false;
    QString activeLabel;
    QPointF activeLabelPoint;
    for (const auto& n : networks_) {
        if (!selected_.contains(n->bssid()) || int(n->wifiBand()) != axis.band)
            continue;
        // Without a value there is nothing to draw; clickAt repeats this test so that such a
        // network cannot be picked.
        const std::optional<double> v = channelGeo::drawnValue(double(n->rssi()), double(n->avgRSSI()), showAverage_);
        if (!v)
            continue;
        QPainterPath outline;
        if (const auto second = n->secondSegmentCentreChannel()) {
            // 80+80 MHz: two separate 80 MHz blocks, not one 160 MHz block around the first.
            outline = channelGeo::networkOutline(axis, g, n->centerChannelFrequency(), 80, *v);
            // The second segment is given as a channel number, while the outline needs a
            // frequency. Both blocks share one path, so they are stroked, filled and picked as one
            // network.
            outline.addPath(channelGeo::networkOutline(
                axis, g, frequencyForChannelAndBand(qint64(*second), n->wifiBand()), 80, *v));
        } else {
            outline = channelGeo::networkOutline(axis, g, n->centerChannelFrequency(), int(n->frequencyWidth()), *v);
        }
        const QColor colour = colours_.value(n->bssid(), QColor(120, 120, 120));
        const bool inactive = channelGeo::isInactive(double(n->rssi()));
        if (n->bssid() == active_) {
            p.fillPath(outline, BriskenGraphPainting::fadingGradient(colour, channelGeo::yForValue(g, *v), g.y(), 0.25, 0));
            activePath = outline;
            activeColour = colour;
            activeInactive = inactive;
            activeLabel = channelStringsForNetworkStat(*n);
            // For two blocks the box spans both, which centres the label between them.
            const QRectF box = outline.boundingRect();
            activeLabelPoint = QPointF(box.center().x(), channelGeo::yForValue(g, *v));
        }
        QColor stroke = colour;
        stroke.setAlphaF(0.7);
        QPen pen(stroke, 2);
        // Dash lengths count in pen widths: 2.5 at width 2 makes dashes and gaps of 5 pixels.
        if (inactive)
            pen.setDashPattern({5.0 / 2, 5.0 / 2});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
        pathDict_.insert(n->bssid(), outline);
    }
    // Stroked again after the loop, at the colour's own opacity, so that later networks do not
    // cover the active outline.
    if (!activePath.isEmpty()) {
        QPen pen(activeColour, 2);
        if (activeInactive)
            pen.setDashPattern({5.0 / 2, 5.0 / 2});
        p.setPen(pen);
        p.drawPath(activePath);
    }
    p.restore();
    if (!activePath.isEmpty()) {
        // The label bubble, in widget coordinates (text is never drawn mirrored).
        const double w = fm.horizontalAdvance(activeLabel);
        // Four units up in the chart is four pixels higher on screen. With height 200 and a value
        // at y 100, the text ends at 96; a 14 pixel font starts it at 82, and the bubble covers 80
        // to 98.
        const QPointF at = toWidget(activeLabelPoint + QPointF(0, 4));
        const QRectF text(at.x() - w / 2, at.y() - fm.height(), w, fm.height());
        const QRectF bubble = text.adjusted(-6, -2, 6, 2);
        p.setPen(QPen(QColor(0, 0, 0, 26), 1));
        p.setBrush(activeColour);
        p.drawRoundedRect(bubble, 2, 2);
        p.setPen(Qt::white);
        p.drawText(text, Qt::AlignCenter, activeLabel);
    }
}

void BriskenChannelGraphView::clickAt(const QPointF& widgetPoint)
{
    const channelGeo::Axis axis = channelGeo::axisForType(type_);
    QList<QPair<QString, QPainterPath>> outlines;
    for (const auto& n : networks_) {
        if (!selected_.contains(n->bssid()))
            continue;
        // Band 0 takes channels up to 14 and band 1 those from 15, so channel 36 is skipped on
        // band 0.
        if ((axis.band == 0 && n->channel() > 14) || (axis.band == 1 && n->channel() < 15))
            continue;
        if (!channelGeo::drawnValue(double(n->rssi()), double(n->avgRSSI()), showAverage_))
            continue;
        // A network not painted yet yields an empty path here.
        outlines << qMakePair(n->bssid(), pathDict_.value(n->bssid()));
    }
    // The outlines are y-up, so the point is converted before the test.
    const QString picked = channelGeo::pick(outlines, toChart(widgetPoint), active_);
    if (onSelection_)
        onSelection_(picked);
    update();
}

void BriskenChannelGraphView::mousePressEvent(QMouseEvent* event)
{
    clickAt(event->position());
}
