/*
 * Keeps a coloured view at the back of whatever window this zero-sized widget sits in.
 * placeInWindow() runs at construction and again on each parent change or show, and an event
 * filter on the window passes on its resizes.
 */
#include "ORPopoverBackgroundView.h"

#include "ORBackgroundView.h"

#include <QEvent>

ORPopoverBackgroundView::ORPopoverBackgroundView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ORPopoverBackgroundView"));
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    placeInWindow();
}

ORPopoverBackgroundView::~ORPopoverBackgroundView()
{
    if (frame_)
        frame_->removeEventFilter(this);
    // The background is a child of the window, not of this view, so it must be deleted here; if
    // the window went first, the QPointer is already null.
    delete background_.data();
}

void ORPopoverBackgroundView::setBackgroundColor(const QColor& color)
{
    color_ = color;
    if (background_)
        background_->setBackgroundColor(color);
}

bool ORPopoverBackgroundView::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        placeInWindow();
    return QWidget::event(event);
}

void ORPopoverBackgroundView::placeInWindow()
{
    QWidget* frame = parentWidget() ? window() : nullptr;
    // Same window and the background still alive: nothing to do. A background deleted from
    // elsewhere is built anew.
    if (frame == frame_ && background_)
        return;
    if (frame_)
        frame_->removeEventFilter(this);
    delete background_.data();
    frame_ = frame;
    if (!frame)
        return;
    background_ = new ORBackgroundView(frame);
    background_->setObjectName(QStringLiteral("popoverBackground"));
    background_->setAttribute(Qt::WA_TransparentForMouseEvents);
    background_->setBackgroundColor(color_);
    background_->setGeometry(frame->rect());
    // Behind every other view of the popover.
    background_->lower();
    background_->show();
    frame->installEventFilter(this);
}

bool ORPopoverBackgroundView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == frame_ && background_ && event->type() == QEvent::Resize)
        background_->setGeometry(frame_->rect());
    return QWidget::eventFilter(watched, event);
}
