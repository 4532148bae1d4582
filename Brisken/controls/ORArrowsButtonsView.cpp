#include "ORArrowsButtonsView.h"

#include <QHBoxLayout>
#include <QSpinBox>

ORArrowsButtonsView::ORArrowsButtonsView(QWidget* parent)
    : QWidget(parent)
    , row_(new QHBoxLayout(this))
    , stepper_(new QSpinBox(this))
{
    row_->setContentsMargins(0, 0, 0, 0);
    row_->addStretch(1);
    stepper_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    row_->addWidget(stepper_);
}

void ORArrowsButtonsView::setLeadingView(QWidget* view)
{
    // The first item is the leading slot: the stretch of an empty cell, or the view put there.
    if (QLayoutItem* leading = row_->takeAt(0)) {
        if (QWidget* old = leading->widget())
            old->deleteLater();
        delete leading;
    }
    if (view) {
        view->setParent(this);
        row_->insertWidget(0, view, 1);
    } else {
        row_->insertStretch(0, 1);
    }
}
