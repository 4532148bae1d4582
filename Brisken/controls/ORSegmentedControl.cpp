/*
 * Builds a row of checkable buttons whose ids in an exclusive button group are their segment
 * indexes, counted from 0. The selection lives only in that group, which also finds the button for
 * an index. Setting a label, tool tip or image for an index without a button does nothing, and
 * reading one gives an empty string.
 */
#include "ORSegmentedControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

ORSegmentedControl::ORSegmentedControl(int segmentCount, QWidget* parent)
    : QWidget(parent)
    , group_(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    group_->setExclusive(true);
    for (int i = 0; i < segmentCount; ++i) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setMinimumWidth(72);
        group_->addButton(button, i);
        layout->addWidget(button);
    }
    // idClicked comes from clicks, not from setChecked, which keeps setSelectedSegment silent.
    // Clicking the segment already selected sends the signal again.
    connect(group_, &QButtonGroup::idClicked, this, &ORSegmentedControl::selectionChanged);
}

int ORSegmentedControl::segmentCount() const
{
    return int(group_->buttons().size());
}

int ORSegmentedControl::selectedSegment() const
{
    return group_->checkedId();
}

void ORSegmentedControl::setSelectedSegment(int segment)
{
    // An index without a button, such as -1, falls through and clears the selection.
    if (QAbstractButton* button = group_->button(segment)) {
        button->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = group_->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // that one step.
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}

QToolButton* ORSegmentedControl::segmentButton(int segment) const
{
    // The cast passes null through, so callers need only one test for an unknown index.
    return qobject_cast<QToolButton*>(group_->button(segment));
}

void ORSegmentedControl::setLabel(int segment, const QString& label)
{
    if (QToolButton* button = segmentButton(segment))
        button->setText(label);
}

QString ORSegmentedControl::label(int segment) const
{
    QToolButton* button = segmentButton(segment);
    return button ? button->text() : QString();
}

void ORSegmentedControl::setToolTip(int segment, const QString& toolTip)
{
    if (QToolButton* button = segmentButton(segment))
        button->setToolTip(toolTip);
}

QString ORSegmentedControl::toolTip(int segment) const
{
    QToolButton* button = segmentButton(segment);
    return button ? button->toolTip() : QString();
}

void ORSegmentedControl::setImage(int segment, const QIcon& icon)
{
    if (QToolButton* button = segmentButton(segment))
        button->setIcon(icon);
}
