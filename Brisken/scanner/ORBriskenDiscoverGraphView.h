#pragma once

#include "BriskenScannerModel.h"
#include "BriskenSignalGraphGeometry.h"
#include "controls/ORRangeSlider.h"

#include <QColor>
#include <QHash>
#include <QWidget>

// What the signal graph tells its owner (the scanner view). Every method is optional.
class BriskenDiscoverGraphViewDelegate {
public:
    virtual ~BriskenDiscoverGraphViewDelegate() = default;
    // A click picked the line just above the pointer; an empty BSSID when none lies there.
    virtual void selectionChangedToBSSID(const QString& bssid) { (void)bssid; }
    // The time scale changed (0 5 min, 1 30 min, 2 60 min).
    virtual void graphScaleChanged(int scale) { (void)scale; }
    // Autoscroll was turned on or off (a pan turns it off).
    virtual void autoscrollChanged(bool on) { (void)on; }
};

// Signal and noise of the checked networks over the last 5, 30 or 60 minutes of the history:
// a solid signal line and a dashed noise line each, the highlighted network's band filled. A
// range slider under the chart, its knob the shown window over the whole history, browses back
// in time (drag the knob, click to centre it, Alt-click to step by a grid step); dragging and
// the wheel pan; a click picks the line just above the pointer.
class ORBriskenDiscoverGraphView : public QWidget, public ORRangeSliderDelegate {
public:
    explicit ORBriskenDiscoverGraphView(BriskenScannerModel& model, QWidget* parent = nullptr);

    void setSelectedNetworkBSSIDs(QStringList bssids);
    void setActiveNetworkBSSID(const QString& bssid);
    void setColorsDict(QHash<QString, QColor> colours);
    void setTimeScale(int scale);
    int timeScale() const { return timeScale_; }
    void setIsAutoscroll(bool on);
    bool isAutoscroll() const { return autoscroll_; }
    // The history changed: the shown interval follows it.
    void historyChanged();
    void setDelegate(BriskenDiscoverGraphViewDelegate* delegate) { delegate_ = delegate; }
    BriskenDiscoverGraphViewDelegate* delegate() const { return delegate_; }

    double minTime() const { return interval_.minTime; }
    double maxTime() const { return interval_.maxTime; }
    bool isSliderHidden() const;
    ORRangeSlider* timeRangeSlider() const { return slider_; }
    void valueChangedOnRangeSlider(ORRangeSlider* slider) override;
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
    ORRangeSlider* slider_ = nullptr;
    BriskenSignalGraphGeometry::Lines lines_;
    std::optional<QPointF> pressed_;
    bool dragged_ = false;
    BriskenDiscoverGraphViewDelegate* delegate_ = nullptr;
};
