#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QWidget>

class ORRangeSlider;

// Told when the user (never code) moves the window of a range slider.
class ORRangeSliderDelegate {
public:
    virtual ~ORRangeSliderDelegate() = default;
    virtual void valueChangedOnRangeSlider(ORRangeSlider* slider) = 0;
};

// A horizontal slider whose knob is a window of fixed width over a value scale (the time range
// under the scanner's signal graph): drag the window, click beside it to centre it there, or
// Alt-click to step it. The setters keep the window inside the scale.
class ORRangeSlider : public QWidget {
    Q_OBJECT
public:
    explicit ORRangeSlider(QWidget* parent = nullptr);

    double minValue() const { return minValue_; }
    void setMinValue(double v) { minValue_ = v; }
    double maxValue() const { return maxValue_; }
    void setMaxValue(double v) { maxValue_ = v; }
    double leftValue() const { return leftValue_; }
    void setLeftValue(double v);
    double rightValue() const { return rightValue_; }
    void setRightValue(double v);
    double valueRange() const { return valueRange_; }
    void setValueRange(double r);
    double altIncrementvalue() const { return altIncrementValue_; }
    void setAltIncrementvalue(double step) { altIncrementValue_ = step; }
    bool useOnlyIntegervalues() const { return useOnlyIntegerValues_; }
    void setUseOnlyIntegervalues(bool on) { useOnlyIntegerValues_ = on; }
    ORRangeSliderDelegate* delegate() const { return delegate_; }
    void setDelegate(ORRangeSliderDelegate* delegate) { delegate_ = delegate; }
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& c) { backgroundColor_ = c; }
    QColor knobColor() const { return knobColor_; }
    void setKnobColor(const QColor& c) { knobColor_ = c; }
    bool isTracking() const { return knobTracking_; }

    // The knob over a track that is `bounds` inset by 1 horizontally and 4 vertically; a window
    // narrower than the track is high is drawn square about its midpoint.
    static QRectF knobRect(const QRectF& bounds, double min, double max, double left, double right, double width);
    QRectF knobRect() const;

    // The mouse, in the slider's coordinates (`alt`: the step modifier).
    void pressAt(const QPointF& point, bool alt);
    void dragTo(const QPointF& point);
    void release();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double rounded(double v) const;
    void tellDelegate();

    double minValue_ = 0;
    double maxValue_ = 100;
    double leftValue_ = 45;
    double rightValue_ = 55;
    double valueRange_ = 10;
    bool knobTracking_ = false;
    QPointF lastMousePoint_;
    double altIncrementValue_ = 1;
    ORRangeSliderDelegate* delegate_ = nullptr;
    bool useOnlyIntegerValues_ = false;
    QColor backgroundColor_;
    QColor knobColor_;
    bool hovered_ = false;
};
