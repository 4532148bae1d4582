/*
 * Rows that edit one integer, and rows that pick one of three legend types. In a value row value_
 * is the single source: a control writes it, refreshControls clamps it and copies it to every
 * control, and notifyValue calls the action. While that copying goes on, refreshing_ keeps the
 * slider and stepper signals from being taken for user input. The setters for bounds, unit and end
 * words do not refresh, so they belong before setValue or setSliderRange. The side-panel classes
 * reuse the base rows, overriding the label and reporting hooks or rearranging the widgets.
 */
#include "ORBriskenVisualizationSettingsView.h"

#include "controls/BriskenPrefsPaneLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

namespace {
// Shared by the value rows and the legend row, so titles placed beside their controls wrap at the
// same width.
constexpr double kTitleColumnWidth = 248;
}

ORBriskenPreferencesVisualizationSettingsView::ORBriskenPreferencesVisualizationSettingsView(QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 4, 0, 4);
    labelTitle = new QLabel(this);
    labelTitle->setTextFormat(Qt::PlainText);
    BriskenPrefsPaneLayout::configureTitleLabel(labelTitle, kTitleColumnWidth);
    sliderValue = new QSlider(Qt::Horizontal, this);
    textFieldValue = new QLineEdit(this);
    textFieldValue->setMaximumWidth(80);
    stepperValue = new QSpinBox(this);
    stepperValue->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // This leaves room for little more than the arrows; the number is read in the text field.
    stepperValue->setMaximumWidth(22);
    stepperValue->setRange(int(minValue_), int(maxValue_));
    labelMinValue = new QLabel(this);
    labelMaxValue = new QLabel(this);
    QFont small = labelMinValue->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    labelMinValue->setFont(small);
    labelMaxValue->setFont(small);
    // Both end labels sit on the line under the slider, however tall the row is.
    labelMinValue->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labelMaxValue->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Needs all six widgets to exist. The text field and end labels stay empty until the first
    // refresh, which the constructor does not make.
    arrangeControls();

    // During a drag the slider is down, so the other controls follow without a report; a change by
    // keyboard or wheel reports at once. The end of a drag is reported by sliderReleased below.
    connect(sliderValue, &QSlider::valueChanged, this, [this] {
        if (!refreshing_)
            onSliderValueChanged(!sliderValue->isSliderDown());
    });
    connect(sliderValue, &QSlider::sliderReleased, this, [this] { onSliderValueChanged(true); });
    // No refreshing_ test is needed here, because setText does not emit editingFinished.
    connect(textFieldValue, &QLineEdit::editingFinished, this, &ORBriskenPreferencesVisualizationSettingsView::onTextFieldValueChanged);
    connect(stepperValue, &QSpinBox::valueChanged, this, [this] {
        if (!refreshing_)
            onStepper();
    });
}

void ORBriskenPreferencesVisualizationSettingsView::setTitleAbove(bool above)
{
    if (above == titleAbove_)
        return;
    titleAbove_ = above;
    arrangeControls();
}

void ORBriskenPreferencesVisualizationSettingsView::arrangeControls()
{
    auto* grid = static_cast<QGridLayout*>(layout());
    for (QWidget* w : {static_cast<QWidget*>(labelTitle), static_cast<QWidget*>(sliderValue), static_cast<QWidget*>(textFieldValue),
                       static_cast<QWidget*>(stepperValue), static_cast<QWidget*>(labelMinValue), static_cast<QWidget*>(labelMaxValue)})
        grid->removeWidget(w);
    // The two arrangements stretch different cells: columns 1 and 2 with row 2 when the title is
    // beside, columns 0 and 1 with row 3 when it is above. Old stretches would otherwise survive a
    // switch.
    for (int column = 0; column < 5; ++column)
        grid->setColumnStretch(column, 0);
    for (int row = 0; row < 4; ++row)
        grid->setRowStretch(row, 0);
    // Title above: one line each for the title, the controls and the end labels. Title beside:
    // the title spans the controls' two lines in its own column.
    const int top = titleAbove_ ? 1 : 0;
    const int left = titleAbove_ ? 0 : 1;
    if (titleAbove_) {
        // Only the width cap is lifted; the two-line height cap set by configureTitleLabel stays.
        labelTitle->setMaximumWidth(QWIDGETSIZE_MAX);
        grid->addWidget(labelTitle, 0, 0, 1, 4);
    } else {
        BriskenPrefsPaneLayout::configureTitleLabel(labelTitle, kTitleColumnWidth);
        grid->addWidget(labelTitle, 0, 0, 2, 1, Qt::AlignTop);
    }
    // The slider spans two equally stretched columns, and each end label takes one of them, which
    // puts the labels under the slider's two ends.
    grid->addWidget(sliderValue, top, left, 1, 2);
    grid->addWidget(textFieldValue, top, left + 2);
    grid->addWidget(stepperValue, top, left + 3);
    grid->addWidget(labelMinValue, top + 1, left);
    grid->addWidget(labelMaxValue, top + 1, left + 1);
    grid->setColumnStretch(left, 1);
    grid->setColumnStretch(left + 1, 1);
    // Height beyond what the controls need stays below them.
    grid->setRowStretch(top + 2, 1);
}

// The maximum is applied last, so it wins if the bounds cross: 5 with minimum 10 and maximum 3
// becomes 10, then 3.
qint64 ORBriskenPreferencesVisualizationSettingsView::clamped(qint64 value, qint64 min, qint64 max)
{
    if (value < min)
        value = min;
    if (value > max)
        value = max;
    return value;
}

QString ORBriskenPreferencesVisualizationSettingsView::valueText(qint64 value, const std::optional<QString>& unit)
{
    return unit ? QString::number(value) + *unit : QString::number(value);
}

// The end labels follow the slider's range, which can differ from minValue_ and maxValue_.
QString ORBriskenPreferencesVisualizationSettingsView::minLabelText() const
{
    return QString::number(sliderValue->minimum());
}

QString ORBriskenPreferencesVisualizationSettingsView::maxLabelText() const
{
    return QString::number(sliderValue->maximum());
}

// The value is clamped at once, so the bounds must be set first: with the default 0 to 100, -96 is
// stored as 0, and lowering the minimum later does not bring it back.
void ORBriskenPreferencesVisualizationSettingsView::setValue(qint64 value)
{
    value_ = value;
    refreshControls();
}

void ORBriskenPreferencesVisualizationSettingsView::setSliderRange(qint64 min, qint64 max)
{
    // A new range can move the slider's own value and emit valueChanged; without the flag that
    // would overwrite value_.
    refreshing_ = true;
    sliderValue->setRange(int(min), int(max));
    refreshing_ = false;
    refreshControls();
}

void ORBriskenPreferencesVisualizationSettingsView::refreshControls()
{
    refreshing_ = true;
    value_ = clamped(value_, minValue_, maxValue_);
    textFieldValue->setText(valueText(value_, unitString_));
    // The range goes in before the value further down, because a spin box forces values into its
    // current range.
    stepperValue->setRange(int(minValue_), int(maxValue_));
    sliderValue->setValue(int(value_));
    labelMinValue->setText(minLabelText());
    labelMaxValue->setText(maxLabelText());
    stepperValue->setValue(int(value_));
    refreshing_ = false;
}

void ORBriskenPreferencesVisualizationSettingsView::notifyValue()
{
    if (action_)
        action_(this);
}

// A slider may run past the bounds: with a maximum of 100, dragging to 120 stores 120, and the
// refresh pulls value and slider back to 100. A release reports even if the value is unchanged.
void ORBriskenPreferencesVisualizationSettingsView::onSliderValueChanged(bool interactionEnded)
{
    value_ = sliderValue->value();
    refreshControls();
    if (interactionEnded)
        notifyValue();
}

void ORBriskenPreferencesVisualizationSettingsView::onTextFieldValueChanged()
{
    const qint64 before = value_;
    // The integer at the start of the text; a trailing unit is ignored.
    const QString text = textFieldValue->text().trimmed();
    // An optional sign and the digits after it are taken: "-96dBm" stops at index 4 and gives -96.
    // Text with no leading number, or one too large for 64 bits, converts to 0, which the refresh
    // then clamps.
    qsizetype end = 0;
    if (end < text.size() && (text[end] == QLatin1Char('-') || text[end] == QLatin1Char('+')))
        ++end;
    while (end < text.size() && text[end].isDigit())
        ++end;
    value_ = text.left(end).toLongLong();
    refreshControls();
    // The comparison follows the clamping, so typing 150 when the value already stands at a
    // maximum of 100 counts as unchanged.
    if (reportsUnchangedEntry() || value_ != before)
        notifyValue();
}

void ORBriskenPreferencesVisualizationSettingsView::onStepper()
{
    value_ = stepperValue->value();
    refreshControls();
    notifyValue();
}

void ORBriskenPreferencesVisualizationSettingsView::mousePressEvent(QMouseEvent* event)
{
    // A press the child controls leave unhandled takes the focus from the text field, which ends
    // the edit and commits what was typed.
    if (textFieldValue->hasFocus())
        textFieldValue->clearFocus();
    QWidget::mousePressEvent(event);
}

ORBriskenVisualizationSettingsView::ORBriskenVisualizationSettingsView(QWidget* parent)
    : ORBriskenPreferencesVisualizationSettingsView(parent)
{
    setMinimumHeight(80);
}

// Reached through the base class's refreshControls, so a new word shows at the next refresh;
// without one the slider's number is used.
QString ORBriskenVisualizationSettingsView::minLabelText() const
{
    return minLabelString_ ? *minLabelString_ : ORBriskenPreferencesVisualizationSettingsView::minLabelText();
}

QString ORBriskenVisualizationSettingsView::maxLabelText() const
{
    return maxLabelString_ ? *maxLabelString_ : ORBriskenPreferencesVisualizationSettingsView::maxLabelText();
}

ORBriskenPrefsVisualizationLegendTypeSettingsView::ORBriskenPrefsVisualizationLegendTypeSettingsView(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    labelTitle = new QLabel(this);
    labelTitle->setTextFormat(Qt::PlainText);
    BriskenPrefsPaneLayout::configureTitleLabel(labelTitle, kTitleColumnWidth);
    row->addWidget(labelTitle);
    radioButton1 = new QRadioButton(this);
    radioButton2 = new QRadioButton(this);
    radioButton3 = new QRadioButton(this);
    for (QRadioButton* b : {radioButton1, radioButton2, radioButton3}) {
        // Qt's own exclusivity would refuse to uncheck the last checked button, and item -1 needs
        // all three off. Instead setSelectedItem keeps one checked, and checks it again when a
        // click on the selected button has just turned it off.
        b->setAutoExclusive(false);
        row->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this, b] { onCheckBoxLegendType(b); });
    }
    row->addStretch(1);
}

ORBriskenVisualizationLegendTypeSettingsView::ORBriskenVisualizationLegendTypeSettingsView(QWidget* parent)
    : ORBriskenPrefsVisualizationLegendTypeSettingsView(parent)
{
    // The cast relies on the base constructor having installed a box layout. That layout is
    // emptied and turned vertical rather than replaced, as a widget holds only one.
    auto* box = static_cast<QBoxLayout*>(layout());
    // The widgets stay; only their places in the line are taken back.
    while (QLayoutItem* item = box->takeAt(0))
        delete item;
    box->setDirection(QBoxLayout::TopToBottom);
    box->setSpacing(6);
    labelTitle->setMaximumWidth(QWIDGETSIZE_MAX);
    box->addWidget(labelTitle);
    auto* schemes = new QHBoxLayout;
    schemes->setContentsMargins(0, 0, 0, 0);
    schemes->setSpacing(6);
    for (QRadioButton* b : {radioButton1, radioButton2, radioButton3})
        schemes->addWidget(b);
    schemes->addStretch(1);
    box->addLayout(schemes);
}

// An item outside 0 to 2 unchecks all three but is stored as given. Nothing is reported, and
// setChecked does not emit clicked, so there is no loop back into onCheckBoxLegendType.
void ORBriskenPrefsVisualizationLegendTypeSettingsView::setSelectedItem(qint64 item)
{
    selectedItem_ = item;
    radioButton1->setChecked(item == 0);
    radioButton2->setChecked(item == 1);
    radioButton3->setChecked(item == 2);
}

void ORBriskenPrefsVisualizationLegendTypeSettingsView::onCheckBoxLegendType(QRadioButton* sender)
{
    qint64 item = -1;
    if (sender == radioButton1)
        item = 0;
    else if (sender == radioButton2)
        item = 1;
    else if (sender == radioButton3)
        item = 2;
    // The selection is stored before the action runs, so the action can read it from selectedItem;
    // a click on the button already selected reports as well.
    setSelectedItem(item);
    if (action_)
        action_(this);
}
