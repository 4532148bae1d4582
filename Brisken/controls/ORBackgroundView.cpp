/*
 * Paints a rounded fill and border, and can act as a button. With acceptMouse off, mouse events
 * are ignored and so travel on to the parent; with it on, the action runs on press or on release,
 * as actionOnClick chooses. The highlight flag links the two halves: the mouse handlers change it
 * and effectiveFillColor turns it into a tinted fill. Hover, visibility and focus changes are
 * passed to the delegate, if there is one.
 */
#include "ORBackgroundView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ORBackgroundView::ORBackgroundView(QWidget* parent)
    : QWidget(parent)
{
    // With tracking on, moves arrive without a button held, and mouseMoveEvent accepts them or
    // hands them to the parent.
    setMouseTracking(true);
}

ORBackgroundView::~ORBackgroundView()
{
    backgroundColor_.reset();
    // The delegate is not owned: it is only forgotten here, so it must outlive its use by the view
    // or be unset first.
    hoverDelegate_ = nullptr;
    borderColor_.reset();
}

void ORBackgroundView::setBackgroundColor(const std::optional<QColor>& color)
{
    backgroundColor_ = color;
    update();
}

void ORBackgroundView::setBorderColor(const std::optional<QColor>& color)
{
    borderColor_ = color;
    update();
}

void ORBackgroundView::setRoundRadius(double radius)
{
    roundRadius_ = radius;
    update();
}

void ORBackgroundView::setBorderWidth(double width)
{
    borderWidth_ = width;
    update();
}

void ORBackgroundView::setFlipped(bool flipped)
{
    flipped_ = flipped;
    update();
}

// Fraction 0 gives `color` and 1 gives `other`; alpha is mixed too. White at alpha 0.24 moved 5 %
// towards opaque black gets channels of 0.95 and alpha 0.24 × 0.95 + 0.05 = 0.278.
QColor ORBackgroundView::blend(const QColor& color, double fraction, const QColor& other)
{
    const QColor a = color.toRgb();
    const QColor b = other.toRgb();
    auto mix = [fraction](double x, double y) { return x * (1.0 - fraction) + y * fraction; };
    return QColor::fromRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())),
                            float(mix(a.blueF(), b.blueF())), float(mix(a.alphaF(), b.alphaF())));
}

std::optional<QColor> ORBackgroundView::effectiveFillColor() const
{
    if (!backgroundColor_)
        return std::nullopt;
    if (highlighted_)
        return blend(*backgroundColor_, 0.05, palette().color(QPalette::WindowText));
    return backgroundColor_;
}

// A pen is centred on its path, so a stroke along the bounds themselves would lose its outer half.
// Bounds of 100 by 40 with a width of 2 give a rectangle at (1, 1) of 98 by 38.
QRectF ORBackgroundView::borderRect(const QRectF& bounds, double borderWidth)
{
    return QRectF(bounds.x() + borderWidth / 2.0, bounds.y() + borderWidth / 2.0, bounds.width() - borderWidth,
                  bounds.height() - borderWidth);
}

void ORBackgroundView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (const auto fill = effectiveFillColor()) {
        if (!flipped_) {
            QPainterPath path;
            path.addRoundedRect(bounds, roundRadius_, roundRadius_);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.fillPath(path, *fill);
        }
    } else {
        QWidget::paintEvent(event);
    }
    if (borderColor_) {
        QPen pen(*borderColor_);
        pen.setWidthF(borderWidth_);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(borderRect(bounds, borderWidth_), roundRadius_, roundRadius_);
    }
}

void ORBackgroundView::mousePressEvent(QMouseEvent* event)
{
    if (!acceptMouse_) {
        event->ignore();
        return;
    }
    event->accept();
    // Only the act-on-press mode highlights. update() merely schedules the repaint, so the tint
    // appears once control returns to the event loop.
    if (action_ && !actionOnClick_) {
        highlighted_ = true;
        update();
        action_(this);
    }
}

void ORBackgroundView::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the acceptMouse test, so switching the mouse off between press and release
    // cannot leave the view highlighted.
    highlighted_ = false;
    update();
    if (!acceptMouse_) {
        event->ignore();
        return;
    }
    event->accept();
    // The release comes to the pressed view wherever the pointer is, hence the test that it is
    // still inside.
    if (action_ && actionOnClick_ && rect().contains(event->position().toPoint()))
        action_(this);
}

void ORBackgroundView::mouseMoveEvent(QMouseEvent* event)
{
    if (acceptMouse_)
        event->accept();
    else
        event->ignore();
}

void ORBackgroundView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (hoverDelegate_)
        hoverDelegate_->hoverViewMouseEntered(this);
}

void ORBackgroundView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (hoverDelegate_)
        hoverDelegate_->hoverViewmouseExited(this);
}

void ORBackgroundView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (hoverDelegate_)
        hoverDelegate_->viewDidHide(this);
}

void ORBackgroundView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (hoverDelegate_)
        hoverDelegate_->viewDidUnhide(this);
}

void ORBackgroundView::focusOutEvent(QFocusEvent* event)
{
    // Here the delegate is told before QWidget handles the event, the reverse of the hover and
    // visibility handlers.
    if (hoverDelegate_)
        hoverDelegate_->resignFirstResponder(this);
    QWidget::focusOutEvent(event);
}
