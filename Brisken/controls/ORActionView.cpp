/*
 * Draws a clickable card and runs its action on release. The mouse, enter and leave handlers only
 * keep the hover and press flags and ask for a repaint; paintEvent then derives the colours from
 * flags, state and palette through lookFor, which is static and depends on its arguments alone.
 */
#include "ORActionView.h"

#include "ORBackgroundView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// The default colours are taken from the palette once, here; currentLook reads the text and window
// colours again at each paint.
ORActionView::ORActionView(QWidget* parent)
    : QWidget(parent)
    , colors_(defaultColors(palette().color(QPalette::WindowText)))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

ORActionView::Colors ORActionView::defaultColors(const QColor& textColor)
{
    auto withAlpha = [&textColor](double alpha) {
        QColor c = textColor;
        c.setAlphaF(float(alpha));
        return c;
    };
    return Colors{withAlpha(0.24), withAlpha(0.76), withAlpha(0.36), textColor, std::nullopt};
}

void ORActionView::setColors(const Colors& colors)
{
    colors_ = colors;
    update();
}

void ORActionView::setState(int state)
{
    state_ = state;
    update();
}

ORActionViewLook ORActionView::lookFor(const Colors& colors, int state, bool hovered, bool pressed,
                                       const QColor& textColor, const QColor& windowColor)
{
    ORActionViewLook look;
    look.fill = state == 1 ? colors.selection : colors.background;
    look.border = state == 1 ? colors.selectionBorder : colors.border;
    // Press is tested before hover because a card under the pointer is usually both. Neither
    // touches the border, so a selected card keeps its selection border.
    if (pressed) {
        look.fill = colors.highlight ? *colors.highlight : ORBackgroundView::blend(colors.selection, 0.05, textColor);
    } else if (hovered) {
        // The selection colour made opaque as it looks over the window: a translucent text
        // colour raised to full opacity would hide the card's own text.
        QColor opaque = colors.selection;
        opaque.setAlphaF(1.0f);
        // With black text the default selection is black at alpha 0.36; over a white window each
        // channel becomes 1 × 0.64 + 0 × 0.36 = 0.64, a solid grey.
        look.fill = ORBackgroundView::blend(windowColor, colors.selection.alphaF(), opaque);
        look.fill.setAlphaF(1.0f);
    }
    return look;
}

ORActionViewLook ORActionView::currentLook() const
{
    return lookFor(colors_, state_, hovered_, pressed_, palette().color(QPalette::WindowText), palette().color(QPalette::Window));
}

void ORActionView::paintEvent(QPaintEvent*)
{
    const ORActionViewLook look = currentLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel insets let the one-pixel pen cover whole pixels. In a 60-pixel-high widget
    // the card runs from 1.5 to 56.5, and the shadow, moved down by 1.5, ends at 58, still inside.
    const QRectF card = QRectF(rect()).adjusted(2.5, 1.5, -2.5, -3.5);
    // A soft shadow below the card.
    QPainterPath shadow;
    shadow.addRoundedRect(card.translated(0, 1.5), 12, 12);
    painter.fillPath(shadow, QColor(0, 0, 0, 28));
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    // The window colour goes under the fill because the fill may be translucent and would let the
    // shadow show through.
    painter.fillPath(path, palette().color(QPalette::Window));
    painter.fillPath(path, look.fill);
    QPen pen(look.border);
    pen.setWidthF(1.0);
    painter.setPen(pen);
    painter.drawPath(path);
}

void ORActionView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    pressed_ = true;
    update();
}

void ORActionView::mouseMoveEvent(QMouseEvent* event)
{
    // Qt keeps sending moves to the pressed widget after the pointer leaves it, so dragging out
    // drops the pressed look and dragging back restores it.
    if (event->buttons() & Qt::LeftButton) {
        pressed_ = rect().contains(event->position().toPoint());
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void ORActionView::mouseReleaseEvent(QMouseEvent* event)
{
    // The flag is cleared before the action runs, so the action finds the card no longer pressed.
    pressed_ = false;
    update();
    QWidget::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()) && action_)
        action_(this);
}

void ORActionView::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void ORActionView::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}
