#pragma once

#include "BriskenChannelGraphGeometry.h"
#include "BriskenScannerModel.h"

#include <QColor>
#include <QHash>
#include <QPainterPath>
#include <QWidget>

#include <functional>

// The channel graph: the checked networks of one band drawn on its frequency axis, each as a
// shape as wide as its channel and as high as its signal; the highlighted one filled and
// labelled. A click picks the network under the pointer, repeated clicks cycle through
// overlapping ones.
class BriskenChannelGraphView : public QWidget {
public:
    explicit BriskenChannelGraphView(QWidget* parent = nullptr);

    void setType(int type);
    int type() const { return type_; }
    void setNetworksArray(QList<BriskenScannerModel::StatisticPtr> networks);
    void setSelectedNetworksBSSIDs(QStringList bssids);
    void setActiveNetworkBSSID(const QString& bssid);
    const QString& activeNetworkBSSID() const { return active_; }
    void setColorsDict(QHash<QString, QColor> colours);
    void setShowAvgValuesForInactive(bool show);
    bool showAvgValuesForInactive() const { return showAverage_; }
    // Told the picked BSSID (empty for none) after every click.
    void setSelectionChangedHandler(std::function<void(const QString&)> handler) { onSelection_ = std::move(handler); }

    // The outlines as last drawn, in chart coordinates (y up), by BSSID.
    const QHash<QString, QPainterPath>& pathDict() const { return pathDict_; }
    // The channel axis's labels as last drawn.
    const QList<BriskenChannelGraphGeometry::ChannelLabel>& channelLabels() const { return channelLabels_; }
    // A click at a point in widget coordinates, as the mouse would make it.
    void clickAt(const QPointF& widgetPoint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The chart is y-up from the bottom of the widget; this is the one conversion.
    QPointF toWidget(const QPointF& chart) const { return QPointF(chart.x(), height() - chart.y()); }
    QPointF toChart(const QPointF& widget) const { return QPointF(widget.x(), height() - widget.y()); }

    int type_ = 0;
    QList<BriskenScannerModel::StatisticPtr> networks_;
    QStringList selected_;
    QString active_;
    QHash<QString, QColor> colours_;
    bool showAverage_ = true;
    QHash<QString, QPainterPath> pathDict_;
    QList<BriskenChannelGraphGeometry::ChannelLabel> channelLabels_;
    std::function<void(const QString&)> onSelection_;
};
