/*
 * Swaps the visible child view, either at once or by a sideways push that moves the old and new
 * views together. setView() ends a running push through finishAnimation(), which the animation's
 * own end calls too, so both ways leave the old view hidden and the current one filling the
 * container.
 */
#include "BriskenSlideView.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

BriskenSlideView::BriskenSlideView(QWidget* parent)
    : QWidget(parent)
{
}

bool BriskenSlideView::isAnimating() const
{
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

void BriskenSlideView::finishAnimation()
{
    if (animation_) {
        animation_->stop();
        // Deleted later because this may run inside the group's own finished signal.
        animation_->deleteLater();
        animation_ = nullptr;
    }
    if (leaving_ && leaving_ != current_)
        leaving_->hide();
    leaving_ = nullptr;
    if (current_)
        current_->setGeometry(rect());
}

void BriskenSlideView::setView(QWidget* view, bool fromRight, int durationMs)
{
    if (view == current_)
        return;
    finishAnimation();
    QWidget* old = current_;
    if (!view) {
        if (old)
            old->hide();
        current_ = nullptr;
        return;
    }
    if (view->parentWidget() != this)
        view->setParent(this);
    current_ = view;
    const QRect bounds = rect();
    // With no old view, no duration or a hidden container there is nothing to animate.
    if (!old || durationMs <= 0 || !isVisible()) {
        if (old)
            old->hide();
        view->setGeometry(bounds);
        view->show();
        view->raise();
        return;
    }
    const int w = bounds.width();
    const int sign = fromRight ? 1 : -1;
    // At a width of 800, a push from the right moves the new view from x = 800 to 0 and the old
    // one from 0 to -800.
    view->setGeometry(bounds.translated(sign * w, 0));
    view->show();
    view->raise();
    leaving_ = old;
    auto* group = new QParallelAnimationGroup(this);
    auto* in = new QPropertyAnimation(view, "pos", group);
    in->setDuration(durationMs);
    in->setStartValue(QPoint(sign * w, 0));
    in->setEndValue(QPoint(0, 0));
    auto* out = new QPropertyAnimation(old, "pos", group);
    out->setDuration(durationMs);
    out->setStartValue(QPoint(0, 0));
    out->setEndValue(QPoint(-sign * w, 0));
    group->addAnimation(in);
    group->addAnimation(out);
    animation_ = group;
    connect(group, &QAbstractAnimation::finished, this, [this] { finishAnimation(); });
    group->start();
}

void BriskenSlideView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A running push is left alone; finishAnimation() fits the view to the new size.
    if (!isAnimating() && current_)
        current_->setGeometry(rect());
}
