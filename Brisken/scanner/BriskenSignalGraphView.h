#pragma once

#include "BriskenScannerModel.h"
#include "BriskenSignalGraphGeometry.h"

#include <QColor>
#include <QHash>
#include <QWidget>

#include <functional>

class QSlider;

// Signal and noise of the checked networks over the last 5, 30 or 60 minutes of the history:
// a solid signal line and a dashed noise line each, the highlighted network's band filled. A
// slider under the chart browses back in time; dragging and the wheel pan; a click picks the
// line just above the pointer.
class BriskenSignalGraphView : public QWidget {
public:
    explicit BriskenSignalGraphView(BriskenScannerModel& model, QWidget* parent = nullptr);

    void setSelectedNetworkBSSIDs(QStringList bssids);
    void setActiveNetworkBSSID(const QString& bssid);
    void setColorsDict(QHash<QString, QColor> colours);
    void setTimeScale(int scale);
    int timeScale() const { return timeScale_; }
    void setIsAutoscroll(bool on);
    bool isAutoscroll() const { return autoscroll_; }
    // The history changed: the shown interval follows it.
    void historyChanged();
    void setSelectionChangedHandler(std::function<void(const QString&)> handler) { onSelection_ = std::move(handler); }

    double minTime() const { return interval_.minTime; }
    double maxTime() const { return interval_.maxTime; }
    bool isSliderHidden() const;
    // The gesture of a press, moves and a release, in widget coordinates.
    void pressAt(const QPointF& at);
    void dragTo(const QPointF& at);
    void releaseAt(const QPointF& at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void updateShownInterval();
    void panBySeconds(double seconds);
    QRectF plotRect() const;
    // The chart is y-up from the bottom of the widget; this is the one conversion.
    QPointF toWidget(const QPointF& chart) const { return QPointF(chart.x(), height() - chart.y()); }
    QPointF toChart(const QPointF& widget) const { return QPointF(widget.x(), height() - widget.y()); }

    BriskenScannerModel& model_;
    QStringList selected_;
    QString active_;
    QHash<QString, QColor> colours_;
    int timeScale_ = 0;
    bool autoscroll_ = true;
    BriskenSignalGraphGeometry::Interval interval_;
    double sliderRight_ = 0;
    QSlider* slider_ = nullptr;
    bool settingSlider_ = false;
    BriskenSignalGraphGeometry::Lines lines_;
    std::optional<QPointF> pressed_;
    bool dragged_ = false;
    std::function<void(const QString&)> onSelection_;
};
