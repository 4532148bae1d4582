/*
 * Implements a slider whose knob covers a range of fixed length between two limits. The value
 * setters clamp and round both ends together, and knobRect() turns them into the rectangle used
 * for painting and for hit tests. Mouse events go through pressAt(), dragTo() and release(); the
 * delegate hears of changes from the first two, not from the setters.
 */
#include "ORRangeSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

ORRangeSlider::ORRangeSlider(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setMinimumHeight(16);
}

double ORRangeSlider::rounded(double v) const
{
    return useOnlyIntegerValues_ ? std::round(v) : v; // std::round takes halves away from zero
}

// Keeps the length and slides the range back inside the limits. With 0 to 100 and a range of 20,
// setting 90 gives 80 to 100, and -5 gives 0 to 20. setRightValue() mirrors this.
void ORRangeSlider::setLeftValue(double v)
{
    double left = std::max(minValue_, v);
    double right = std::min(maxValue_, left + valueRange_);
    if (left + valueRange_ > maxValue_)
        left = maxValue_ - valueRange_;
    leftValue_ = rounded(left);
    rightValue_ = rounded(right);
    update();
}

void ORRangeSlider::setRightValue(double v)
{
    double right = std::min(maxValue_, v);
    const double left = std::max(minValue_, right - valueRange_);
    if (right - valueRange_ < minValue_)
        right = minValue_ + valueRange_;
    leftValue_ = rounded(left);
    rightValue_ = rounded(right);
    update();
}

// Grows or shrinks around the centre, then slides inside the limits: 40 to 60 with a new range of
// 40 becomes 30 to 70, but 80 to 100 becomes 60 to 100.
void ORRangeSlider::setValueRange(double r)
{
    r = std::min(r, maxValue_ - minValue_);
    const double centre = (leftValue_ + rightValue_) / 2.0;
    double right = std::min(maxValue_, centre + r / 2.0);
    const double left = std::max(minValue_, right - r);
    if (right - r < minValue_)
        right = minValue_ + r;
    leftValue_ = rounded(left);
    rightValue_ = rounded(right);
    valueRange_ = r;
    update();
}

QRectF ORRangeSlider::knobRect(const QRectF& bounds, double min, double max, double left, double right, double width)
{
    const QRectF track = bounds.adjusted(1, 4, -1, -4);
    const double span = max - min;
    if (span <= 0)
        return QRectF(track.x(), track.y(), track.width(), track.height());
    double x = track.x() + (left - min) * track.width() / span;
    double w = width * track.width() / span;
    // A short range still gets a knob as wide as it is high. Its position is scaled to the
    // remaining track, so it cannot stick out: on a track from 1 to 101 and 8 high, an empty range
    // at the maximum gives x = 1 + 92 = 93 and ends at 101.
    if (w < track.height()) {
        w = track.height();
        x = track.x() + ((left + right) / 2.0 - min) * (track.width() - track.height()) / span;
    }
    return QRectF(x, track.y(), w, track.height());
}

QRectF ORRangeSlider::knobRect() const
{
    return knobRect(QRectF(rect()), minValue_, maxValue_, leftValue_, rightValue_, valueRange_);
}

void ORRangeSlider::tellDelegate()
{
    if (delegate_)
        delegate_->valueChangedOnRangeSlider(this);
}

void ORRangeSlider::pressAt(const QPointF& point, bool alt)
{
    if (knobRect().contains(point)) {
        knobTracking_ = true;
        lastMousePoint_ = point;
        update();
        return;
    }
    const double w = width() > 0 ? width() : 1;
    // Centres the range on the click: at x = 100 of 200, with 0 to 100 and a range of 20, the left
    // value becomes 40. With Alt it moves one increment towards the click instead.
    double v = minValue_ + (maxValue_ - minValue_) * point.x() / w - valueRange_ / 2.0;
    if (alt) {
        if (v > leftValue_)
            v = leftValue_ + altIncrementValue_;
        if (leftValue_ > v)
            v = leftValue_ - altIncrementValue_;
    }
    setLeftValue(v);
    knobTracking_ = true;
    lastMousePoint_ = point;
    tellDelegate();
    update();
}

void ORRangeSlider::dragTo(const QPointF& point)
{
    if (!knobTracking_)
        return;
    const double span = maxValue_ - minValue_;
    const double w = width() > 0 ? width() : 1;
    const double dx = point.x() - lastMousePoint_.x();
    const double oldLeft = leftValue_;
    setLeftValue(oldLeft + span * dx / w);
    const double d = leftValue_ - oldLeft;
    // Moves the anchor only by what the value really took, so movement lost to rounding adds up.
    // With whole values, a span of 100 and a width of 400, one pixel takes 10 to 10.25, rounded
    // back to 10; the second reaches 10.5, gives 11, and the anchor moves 4 pixels.
    if (span > 0)
        lastMousePoint_.setX(lastMousePoint_.x() + w * d / span);
    lastMousePoint_.setY(point.y());
    update();
    if (d != 0)
        tellDelegate();
}

void ORRangeSlider::release()
{
    knobTracking_ = false;
    update();
}

void ORRangeSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor track = backgroundColor_.isValid() ? backgroundColor_ : palette().color(QPalette::Mid);
    QPainterPath trackPath;
    // Must use the same insets as knobRect(), or the knob would leave its track.
    trackPath.addRoundedRect(QRectF(rect()).adjusted(1, 4, -1, -4), 3, 3);
    painter.fillPath(trackPath, track);
    painter.strokePath(trackPath, QPen(track));
    QColor knob = knobColor_.isValid() ? knobColor_ : palette().color(QPalette::Highlight);
    knob.setAlphaF(knobTracking_ || hovered_ ? 1.0f : 0.7f);
    QPainterPath knobPath;
    knobPath.addRoundedRect(knobRect(), 3, 3);
    painter.fillPath(knobPath, knob);
    painter.strokePath(knobPath, QPen(knob));
}

void ORRangeSlider::mousePressEvent(QMouseEvent* event)
{
    pressAt(event->position(), event->modifiers() & Qt::AltModifier);
    event->accept();
}

void ORRangeSlider::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking also delivers moves with no button held; dragTo() ignores them unless a press
    // came first.
    dragTo(event->position());
}

void ORRangeSlider::mouseReleaseEvent(QMouseEvent* event)
{
    release();
    event->accept();
}

void ORRangeSlider::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void ORRangeSlider::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}
