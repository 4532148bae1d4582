/*
 * A label that works as a button: accepting the left press makes Qt send the matching release here
 * too, and that release runs the action if the pointer is still inside.
 */
#include "ORActionImageView.h"

#include <QMouseEvent>

ORActionImageView::ORActionImageView(QWidget* parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ORActionImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QLabel::mousePressEvent(event);
}

void ORActionImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (rect().contains(event->position().toPoint()) && action_)
        action_(this);
}
