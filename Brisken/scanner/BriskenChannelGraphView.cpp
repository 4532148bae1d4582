#include "BriskenChannelGraphView.h"

#include "BriskenChannelGraphGeometry.h"
#include "BriskenGraphPainting.h"
#include "BriskenLocalization.h"
#include "BriskenNetworkStatistic.h"
#include "WSNetwork.h"

#include <QMouseEvent>
#include <QPainter>

namespace geo = BriskenChannelGraphGeometry;

BriskenChannelGraphView::BriskenChannelGraphView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("discoverChannelGraphView"));
    setMinimumSize(300, 200);
}

void BriskenChannelGraphView::setType(int type) { type_ = type; update(); }
void BriskenChannelGraphView::setNetworksArray(QList<BriskenScannerModel::StatisticPtr> n) { networks_ = std::move(n); update(); }
void BriskenChannelGraphView::setSelectedNetworksBSSIDs(QStringList b) { selected_ = std::move(b); update(); }
void BriskenChannelGraphView::setActiveNetworkBSSID(const QString& b) { active_ = b; update(); }
void BriskenChannelGraphView::setColorsDict(QHash<QString, QColor> c) { colours_ = std::move(c); }
void BriskenChannelGraphView::setShowAvgValuesForInactive(bool s) { showAverage_ = s; update(); }

void BriskenChannelGraphView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF g = geo::graphRect(size());
    if (g.width() <= 0 || g.height() <= 0)
        return;
    const geo::Axis axis = geo::axisForType(type_);
    const QColor grid = palette().color(QPalette::Mid);
    const QColor ink = palette().color(QPalette::PlaceholderText);
    QFont small = font();
    small.setPointSize(9);
    p.setFont(small);
    const QFontMetricsF fm(small);

    // Grid and value labels.
    BriskenGraphPainting::drawValueGrid(p, g, [this](const QPointF& c) { return toWidget(c); }, grid, ink, fm);
    // Channel numbers below, frequencies above on two alternating rows.
    QRectF lastRow[2];
    int row = 0;
    for (const auto& [channel, x] : geo::labelledChannels(axis, g)) {
        p.setPen(ink);
        const QString number = QString::number(channel);
        const QPointF bottom = toWidget({x, g.y() - 5});
        p.drawText(QRectF(x - 20, bottom.y() + 2, 40, fm.height()), Qt::AlignHCenter | Qt::AlignTop, number);
        const QString mhz = QString::number(qint64(axis.frequency(channel)));
        const double w = fm.horizontalAdvance(mhz);
        const double rowY = g.top() + g.height() + 10 + row * (fm.height() + 2);
        QRectF label(x - w / 2, rowY, std::ceil(w), fm.height());
        double lineEnd = g.y() + g.height();
        if (!label.intersects(lastRow[row])) {
            const QPointF at = toWidget({label.x(), rowY + fm.height()});
            p.drawText(QRectF(at.x(), at.y(), label.width(), fm.height()), Qt::AlignHCenter, mhz);
            lastRow[row] = label.translated(4, 0);
            lineEnd = rowY - 2;
            row = 1 - row;
        }
        p.setPen(QPen(grid, 1));
        p.drawLine(toWidget({x, g.y() - 5}), toWidget({x, lineEnd}));
    }

    // The shapes, clipped to the plot.
    p.save();
    p.setClipRect(QRectF(toWidget(g.topLeft() + QPointF(0, g.height())), g.size()));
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
        const std::optional<double> v = geo::drawnValue(double(n->rssi()), double(n->avgRSSI()), showAverage_);
        if (!v)
            continue;
        QPainterPath outline;
        if (const auto second = n->secondSegmentCentreChannel()) {
            // 80+80 MHz: two separate 80 MHz blocks, not one 160 MHz block around the first.
            outline = geo::networkOutline(axis, g, n->centerChannelFrequency(), 80, *v);
            outline.addPath(geo::networkOutline(
                axis, g, frequencyForChannelAndBand(qint64(*second), n->wifiBand()), 80, *v));
        } else {
            outline = geo::networkOutline(axis, g, n->centerChannelFrequency(), int(n->frequencyWidth()), *v);
        }
        const QColor colour = colours_.value(n->bssid(), QColor(120, 120, 120));
        const bool inactive = geo::isInactive(double(n->rssi()));
        if (n->bssid() == active_) {
            p.fillPath(outline, BriskenGraphPainting::fadingGradient(colour, geo::yForValue(g, *v), g.y(), 0.25, 0));
            activePath = outline;
            activeColour = colour;
            activeInactive = inactive;
            activeLabel = channelStringsForNetworkStat(*n);
            const QRectF box = outline.boundingRect();
            activeLabelPoint = QPointF(box.center().x(), geo::yForValue(g, *v));
        }
        QColor stroke = colour;
        stroke.setAlphaF(0.7);
        QPen pen(stroke, 2);
        if (inactive)
            pen.setDashPattern({5.0 / 2, 5.0 / 2});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
        pathDict_.insert(n->bssid(), outline);
    }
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
    const geo::Axis axis = geo::axisForType(type_);
    QList<QPair<QString, QPainterPath>> outlines;
    for (const auto& n : networks_) {
        if (!selected_.contains(n->bssid()))
            continue;
        if ((axis.band == 0 && n->channel() > 14) || (axis.band == 1 && n->channel() < 15))
            continue;
        if (!geo::drawnValue(double(n->rssi()), double(n->avgRSSI()), showAverage_))
            continue;
        outlines << qMakePair(n->bssid(), pathDict_.value(n->bssid()));
    }
    const QString picked = geo::pick(outlines, toChart(widgetPoint), active_);
    if (onSelection_)
        onSelection_(picked);
    update();
}

void BriskenChannelGraphView::mousePressEvent(QMouseEvent* event)
{
    clickAt(event->position());
}
