#include "ORArrowsButtonsView.h"

#include <QHBoxLayout>
#include <QSpinBox>

ORArrowsButtonsView::ORArrowsButtonsView(QWidget* parent)
    : QWidget(parent)
    , stepper_(new QSpinBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    stepper_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    layout->addWidget(stepper_);
}
