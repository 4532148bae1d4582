// The header pop-up and its sheet, driven by clicks: the radio buttons store the choice and mark
// the project changed, "Enable for Selected" without SSIDs opens the sheet, Cancel keeps the old
// choice, and Confirm (enabled once a row is ticked) stores the ticks without marking a change.
#include "WorkspaceTestSupport.h"

#include "workspace/BriskenActiveScanPopup.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using Choice = BriskenActiveScanSetup::Choice;

namespace {

struct PopupFixture : ::testing::Test {
    QWidget window;
    BriskenSurveyZoneSnapshotPtr snapshot = BriskenSurveyZoneSnapshot::create();
    int changes = 0;
    BriskenActiveScanPopup* popup = nullptr;

    void SetUp() override
    {
        BriskenActiveScanPopup::Hooks hooks;
        hooks.snapshot = [this] { return snapshot; };
        hooks.markChanged = [this] { changes++; };
        hooks.remembered = [] { return QStringList{"Office", "Home"}; };
        popup = new BriskenActiveScanPopup(std::move(hooks), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(popup);
        layout->addStretch();
        window.resize(500, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Opens the panel with a click on the pop-up and clicks the radio button; the panel closes.
    void press(Choice choice)
    {
        ASSERT_FALSE(popup->isPanelVisible());
        QTest::mouseClick(popup, Qt::LeftButton);
        ASSERT_TRUE(popup->isPanelVisible());
        // On the round indicator: a radio button takes clicks on its indicator and label only.
        QRadioButton* radio = popup->radioButton(choice);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
        EXPECT_FALSE(popup->isPanelVisible());
    }
};

TEST_F(PopupFixture, RadioButtonsAndTheSheetSetTheChoice)
{
    EXPECT_EQ(popup->text(), "Active scanning: Disable");
    EXPECT_TRUE(popup->radioButton(Choice::Disable)->isChecked());
    EXPECT_FALSE(popup->configureButton()->isEnabled());

    press(Choice::EnableConnected);
    EXPECT_TRUE(snapshot->isActiveScanOnlyConnected());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(popup->text(), "Active scanning: Enable for Connected");

    // No SSIDs yet: the sheet opens; Cancel leaves everything as it was.
    press(Choice::EnableSelected);
    ASSERT_TRUE(popup->sheet());
    EXPECT_EQ(changes, 1);
    ORActiveScanSetupWindow* sheet = popup->sheet();
    EXPECT_EQ(sheet->tableView()->count(), 2);
    EXPECT_FALSE(sheet->buttonSelect()->isEnabled());
    QTest::mouseClick(sheet->buttonCancel(), Qt::LeftButton);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !popup->sheet(); }));
    EXPECT_TRUE(snapshot->isActiveScanOnlyConnected());
    EXPECT_EQ(popup->text(), "Active scanning: Enable for Connected");
    EXPECT_TRUE(popup->radioButton(Choice::EnableConnected)->isChecked());

    // Again, ticking every row: Confirm stores them and leaves the change mark to the next edit.
    press(Choice::EnableSelected);
    ASSERT_TRUE(popup->sheet());
    sheet = popup->sheet();
    QTest::mouseClick(sheet->checkBoxSelectAll(), Qt::LeftButton);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return sheet->buttonSelect()->isEnabled(); }));
    EXPECT_EQ(sheet->labelSelectedNetworks()->text(), "2 networks selected");
    QTest::mouseClick(sheet->buttonSelect(), Qt::LeftButton);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !popup->sheet(); }));
    EXPECT_FALSE(snapshot->isActiveScanOnlyConnected());
    EXPECT_EQ(snapshot->activeScanningNetworksSSIDs(), (QStringList{"Home", "Office"}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(popup->text(), "Active scanning: Enable for 2 networks");
    EXPECT_TRUE(popup->configureButton()->isEnabled());

    // Back and forth keeps the list; Disable forgets it.
    press(Choice::EnableConnected);
    press(Choice::EnableSelected);
    EXPECT_FALSE(popup->sheet());
    EXPECT_EQ(snapshot->activeScanningNetworksSSIDs(), (QStringList{"Home", "Office"}));
    press(Choice::Disable);
    EXPECT_EQ(snapshot->activeScanningNetworksSSIDs(), std::nullopt);
    EXPECT_EQ(changes, 4);
}

TEST_F(PopupFixture, TheSheetListsFormerChoicesAndTicksRowByRow)
{
    snapshot->setActiveScanningNetworksSSIDs(QStringList{"Gone"});
    popup->updateActiveScanSettings();
    press(Choice::EnableSelected);
    ASSERT_FALSE(popup->sheet());
    QTest::mouseClick(popup, Qt::LeftButton);
    ASSERT_TRUE(popup->isPanelVisible());
    QTest::mouseClick(popup->configureButton(), Qt::LeftButton);
    ASSERT_TRUE(popup->sheet());
    ORActiveScanSetupWindow* sheet = popup->sheet();
    QStringList rows;
    for (int i = 0; i < sheet->tableView()->count(); ++i)
        rows << sheet->tableView()->item(i)->text();
    EXPECT_EQ(rows, (QStringList{"Gone", "Home", "Office"}));
    EXPECT_EQ(sheet->labelSelectedNetworks()->text(), "1 networks selected");

    // Untick the former choice, tick "Office" with a click on its box.
    sheet->tableView()->item(0)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !sheet->buttonSelect()->isEnabled(); }));
    QListWidgetItem* office = sheet->tableView()->item(2);
    const QRect rect = sheet->tableView()->visualItemRect(office);
    QTest::mouseClick(sheet->tableView()->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 10, rect.center().y()));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return sheet->buttonSelect()->isEnabled(); }));
    QTest::mouseClick(sheet->buttonSelect(), Qt::LeftButton);
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !popup->sheet(); }));
    EXPECT_EQ(snapshot->activeScanningNetworksSSIDs(), (QStringList{"Office"}));
}

} // namespace
