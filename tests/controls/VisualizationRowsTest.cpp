/*
 * Tests the rows that tie a slider, a stepper and a text field to one value, and the legend row
 * with its three radio buttons. The main question is when a row calls its action: values set from
 * code stay silent, while typing, dragging and stepping report. The preferences row and the side
 * panel row differ on entries that leave the value unchanged, so a shared helper sets both up
 * alike.
 */
#include "controls/ORBriskenVisualizationSettingsView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

namespace {

template <typename Row>
void setUpSignalRow(Row& row, int& reports)
{
    // The slider gets its range first, because a QSlider clamps what it is given. The action is in
    // place before setValue(), so a report from that call would be counted.
    row.sliderValue->setRange(-96, -10);
    row.setMinValue(-96);
    row.setMaxValue(-10);
    row.setAction([&reports](auto*) { ++reports; });
    row.setUnitString(QStringLiteral("dBm"));
    row.setValue(-60);
}

}

TEST(VisualizationRows, ClampTable)
{
    using Row = ORBriskenPreferencesVisualizationSettingsView;
    EXPECT_EQ(Row::clamped(-120, -96, -10), -96);
    EXPECT_EQ(Row::clamped(0, -96, -10), -10);
    EXPECT_EQ(Row::clamped(-50, -96, -10), -50);
    // With crossed limits 5 is first raised to 10 and then lowered to 0, so the maximum has the
    // last word.
    EXPECT_EQ(Row::clamped(5, 10, 0), 0); // the minimum is tested first
    EXPECT_EQ(Row::valueText(-96, QStringLiteral("dBm")), QStringLiteral("-96dBm"));
    EXPECT_EQ(Row::valueText(7, std::nullopt), QStringLiteral("7"));
}

TEST(VisualizationRows, APreferencesRowClampsTypingAndAlwaysReports)
{
    ORBriskenPreferencesVisualizationSettingsView row;
    int reports = 0;
    setUpSignalRow(row, reports);
    EXPECT_EQ(reports, 0); // setValue never reports
    EXPECT_EQ(row.textFieldValue->text(), QStringLiteral("-60dBm"));
    EXPECT_EQ(row.labelMinValue->text(), QStringLiteral("-96"));
    row.textFieldValue->setText(QStringLiteral("-120"));
    // setText() does not end an edit as a user would, so the handler is called by hand.
    row.onTextFieldValueChanged();
    EXPECT_EQ(row.value(), -96);
    EXPECT_EQ(row.textFieldValue->text(), QStringLiteral("-96dBm"));
    EXPECT_EQ(reports, 1);
    row.onTextFieldValueChanged(); // the same again still reports here
    EXPECT_EQ(reports, 2);
}

TEST(VisualizationRows, ASidePanelRowReportsOnlyChangedEntries)
{
    ORBriskenVisualizationSettingsView row;
    int reports = 0;
    setUpSignalRow(row, reports);
    // The unit is ignored when the text is read, so this entry equals the current -60.
    row.textFieldValue->setText(QStringLiteral("-60dBm"));
    row.onTextFieldValueChanged();
    EXPECT_EQ(reports, 0);
    row.setValue(-10);
    row.textFieldValue->setText(QStringLiteral("5"));
    row.onTextFieldValueChanged(); // beyond a maximum that is already shown
    EXPECT_EQ(reports, 0);
    row.textFieldValue->setText(QStringLiteral("-70"));
    row.onTextFieldValueChanged();
    EXPECT_EQ(reports, 1);
    row.setMinLabelString(QStringLiteral("precise"));
    row.setValue(-70);
    // A custom label replaces the number and has to survive the refresh that setValue() makes.
    EXPECT_EQ(row.labelMinValue->text(), QStringLiteral("precise"));
}

TEST(VisualizationRows, ASliderDragReportsOnceOnRelease)
{
    ORBriskenPreferencesVisualizationSettingsView row;
    int reports = 0;
    setUpSignalRow(row, reports);
    // Marks the slider as held, as during a drag. Until it is let go the text and the stepper
    // follow each move, but the action waits.
    row.sliderValue->setSliderDown(true);
    row.sliderValue->setValue(-50);
    row.sliderValue->setValue(-40);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(row.textFieldValue->text(), QStringLiteral("-40dBm"));
    EXPECT_EQ(row.stepperValue->value(), -40);
    row.sliderValue->setSliderDown(false); // releases the slider
    EXPECT_EQ(reports, 1);
    // A step has no drag to wait for: -40 becomes -39 and is reported at once.
    row.stepperValue->stepUp();
    EXPECT_EQ(row.value(), -39);
    EXPECT_EQ(reports, 2);
}

TEST(VisualizationRows, LegendRows)
{
    ORBriskenPrefsVisualizationLegendTypeSettingsView row;
    int reports = 0;
    row.setAction([&reports](auto*) { ++reports; });
    row.setSelectedItem(1);
    EXPECT_TRUE(row.radioButton2->isChecked());
    // Items count from 0, so 1 is the second button. An index without a button leaves all three
    // unchecked.
    row.setSelectedItem(5);
    EXPECT_FALSE(row.radioButton1->isChecked() || row.radioButton2->isChecked() || row.radioButton3->isChecked());
    EXPECT_EQ(reports, 0);
    row.radioButton3->click();
    EXPECT_EQ(row.selectedItem(), 2);
    EXPECT_EQ(reports, 1);
    // A call without a sender matches none of the buttons, so the selection becomes -1.
    row.onCheckBoxLegendType(nullptr);
    EXPECT_EQ(row.selectedItem(), -1);
}
