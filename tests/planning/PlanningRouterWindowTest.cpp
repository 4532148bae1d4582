/*
 * Drives the access point sheet, ORPlanningRouterWindow, with simulated mouse and keyboard input,
 * then reads back its widgets, its editor's state and its dialog result. Opened without source
 * routers, the sheet begins with picking a model, and the next button leads on to the settings in
 * pane 1; opened with source routers, it begins in pane 1. What is entered there ends up in the
 * radios held by the window's editor, and the next button then closes the sheet as accepted. Steps
 * within a test build on one another: selection, keyboard focus and pointer position carry over
 * from one to the next.
 */
#include "PlanningEditorTestSupport.h"

#include "BriskenDefaults.h"
#include "BriskenSurveyZone.h"
#include "TestSupport.h"
#include "controls/ORSegmentedControl.h"
#include "planning/ORAntennaSettingsBox.h"
#include "planning/ORPlanningRouterWindow.h"
#include "controls/ORSidebarWidgets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace planning_editor_test;

namespace {

// The application version is global to the process, so it is saved before and put back after each
// test; otherwise the value set here would leak into tests that run later in the same process.
struct EditorWindow : ::testing::Test {
    void SetUp() override
    {
        savedVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral(BRISKEN_VERSION));
    }
    void TearDown() override { QCoreApplication::setApplicationVersion(savedVersion); }

    // Opens a sheet ready for input. The editor gets its catalogue, source routers, position and
    // zone before refreshData(), so the widgets are filled from complete data, and show() comes
    // last because the tests rely on focus and visibility. The zone height of 2.5 is the level
    // that typed heights are compared with. An empty source means adding an access point, a filled
    // one means editing it.
    std::unique_ptr<ORPlanningRouterWindow> open(const QList<BriskenRouterPtr>& source = {})
    {
        const QString presets = QDir(brisken_test::makeTempFolder("window")).filePath("RouterModelPresets.json");
        auto window = std::make_unique<ORPlanningRouterWindow>(nullptr, presets);
        window->editor().routerModels = catalogue();
        window->editor().sourceRouters = source;
        window->editor().routerPosition = QPointF(5, 6);
        auto zone = BriskenSurveyZone::create();
        zone->setHeight(2.5);
        window->editor().zone = zone;
        window->refreshData();
        window->show();
        return window;
    }

    // Clicks through the viewport because visualItemRect() gives viewport coordinates; sent to the
    // table itself, the click would be off by the headers. The cell must hold an item, since its
    // rectangle is looked up through that item.
    static void clickRow(QTableWidget* table, int row, int column = 0)
    {
        const QRect cell = table->visualItemRect(table->item(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Replaces the text by key events, so the field reacts as it does to a user, with a text
    // change per key. An empty text leaves the field cleared, as Backspace has already removed the
    // selection. Neither Return nor Tab is sent: the field keeps the focus and the entry is not
    // yet finished when this returns.
    static void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    QString savedVersion;
};

} // namespace

TEST_F(EditorWindow, AddingAnAccessPointFromTheCatalogue)
{
    auto window = open();
    QTest::mouseClick(window->listButton(), Qt::LeftButton);
    ASSERT_EQ(window->panes()->currentIndex(), 0);
    ASSERT_EQ(window->vendorTable()->rowCount(), 2);
    clickRow(window->vendorTable(), 0); // Acme
    ASSERT_EQ(window->modelTable()->rowCount(), 3);
    clickRow(window->modelTable(), 0); // Dual
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);

    ASSERT_EQ(window->panes()->currentIndex(), 1);
    EXPECT_EQ(window->nextButton()->text(), QStringLiteral("Add AP on map"));
    EXPECT_TRUE(window->nextButton()->isEnabled());
    EXPECT_EQ(window->radioTable()->rowCount(), 2);
    EXPECT_FALSE(window->sidePopup()->isEnabled()) << "20 MHz has no side";

    type(window->nameField(), QStringLiteral("Lobby"));
    // The height is still being edited when the next button is clicked, so confirming has to take
    // in the pending text. 2.4 lies below the zone height of 2.5.
    type(window->heightField(), QStringLiteral("2.4"));
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // The access point is a group of radios, one router object for each row of the radio table,
    // and the name, height and position entered once must reach both.
    const auto routers = window->editor().routers();
    ASSERT_EQ(routers.size(), 2);
    for (const auto& radio : routers) {
        EXPECT_EQ(radio->name(), QStringLiteral("Lobby"));
        EXPECT_DOUBLE_EQ(radio->height(), 2.4);
        EXPECT_EQ(radio->position(), QPointF(5, 6));
    }
    // Confirming also records the chosen model: the first model row, Dual, has id 2 in the
    // catalogue.
    EXPECT_EQ(window->editor().recentModels(), QList<quint64> {2});
}

TEST_F(EditorWindow, EditingEnablesApplyOnlyWhileASettingDiffers)
{
    auto model = catalogue()->modelForId(2);
    // Both radios get the same name and height, so the sheet starts from one consistent access
    // point and has no difference to apply.
    QList<BriskenRouterPtr> source {model->defaultRouterForBand(0), model->defaultRouterForBand(1)};
    for (const auto& radio : source) {
        radio->setName(QStringLiteral("Hall"));
        radio->setHeight(2);
    }
    auto window = open(source);
    ASSERT_EQ(window->panes()->currentIndex(), 1);
    EXPECT_EQ(window->nextButton()->text(), QStringLiteral("Apply changes"));
    EXPECT_FALSE(window->nextButton()->isEnabled());

    // The 2.4 GHz radio to 40 MHz: the side follows the channel.
    clickRow(window->radioTable(), 0);
    // One key press moves the popup one entry, from 20 to 40 MHz. Channel numbers in this band are
    // 5 MHz apart, so a 40 MHz block centred on channel 3 consists of 20 MHz halves centred on
    // channels 1 and 5, which is why a side now has a meaning.
    window->widthPopup()->setFocus();
    QTest::keyClick(window->widthPopup(), Qt::Key_Down);
    EXPECT_EQ(window->editor().currentEditedRadio()->channelWidth(), 40u);
    EXPECT_EQ(window->editor().currentEditedRadio()->channelCenter(), 3u);
    EXPECT_TRUE(window->sidePopup()->isEnabled());
    EXPECT_EQ(window->sidePopup()->currentText(), QStringLiteral("Lower"));
    EXPECT_TRUE(window->nextButton()->isEnabled());
    // Going back to the old width must disable the button again. It therefore has to reflect a
    // comparison with the original settings; a flag that is merely set on the first edit would
    // fail here.
    QTest::keyClick(window->widthPopup(), Qt::Key_Up);
    EXPECT_FALSE(window->nextButton()->isEnabled());

    // A height above the level warns while typing; the advice waits for the pointer, so that it
    // never covers what is being typed.
    QTest::mouseMove(window->nameField());
    // 2.502 is just 0.002 above the zone height of 2.5, so a comparison rounded to two decimals
    // would miss it.
    type(window->heightField(), QStringLiteral("2.502"));
    EXPECT_FALSE(window->heightWarning()->isHidden());
    // The popover may not exist until it is first needed, so a null pointer counts as closed here
    // and in the waits below.
    EXPECT_TRUE(!window->heightHintPopover() || !window->heightHintPopover()->isVisible());
    // Resting on the icon or the field opens the whole advice, the typing left in the field;
    // moving away closes it.
    for (QWidget* anchor : {static_cast<QWidget*>(window->heightWarning()), static_cast<QWidget*>(window->heightField())}) {
        QTest::mouseMove(anchor);
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return window->heightHintPopover() && window->heightHintPopover()->isVisible(); }));
        EXPECT_TRUE(window->heightHintPopover()->preservesFocus());
        EXPECT_EQ(window->heightHintPopover()->attrString(), window->editor().heightHintForText(QStringLiteral("2.502")));
        QTest::mouseMove(window->nameField());
        EXPECT_TRUE(brisken_test::turnEventsUntil([&] { return !window->heightHintPopover() || !window->heightHintPopover()->isVisible(); }));
    }
    // Typing under the pointer keeps the open advice in step, and a height within the level closes it.
    QTest::mouseMove(window->heightField());
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return window->heightHintPopover() && window->heightHintPopover()->isVisible(); }));
    // The text changes key by key, passing through empty, "2" and "2." before it reaches "2.6".
    // The advice must match the final text, not an earlier state or the 2.502 typed before.
    type(window->heightField(), QStringLiteral("2.6"));
    ASSERT_TRUE(window->heightHintPopover());
    EXPECT_EQ(window->heightHintPopover()->attrString(), window->editor().heightHintForText(QStringLiteral("2.6")));
    // The limit itself is allowed: 2.5 equals the zone height and must clear both the warning and
    // the advice.
    type(window->heightField(), QStringLiteral("2.5"));
    EXPECT_TRUE(window->heightWarning()->isHidden());
    EXPECT_TRUE(!window->heightHintPopover() || !window->heightHintPopover()->isVisible());

    QTest::mouseClick(window->closeButton(), Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Rejected);
    // The sheet was given these same shared pointers, so an edit made directly on them would show
    // up here even though the sheet was rejected.
    EXPECT_DOUBLE_EQ(source[0]->height(), 2.0);
}

TEST_F(EditorWindow, TheSliderSetsThePowerWhenReleased)
{
    auto window = open();
    clickRow(window->modelTable(), 0);
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    const auto radio = window->editor().currentEditedRadio();
    ASSERT_TRUE(radio);
    const double before = radio->power();

    QSlider* slider = window->powerSlider();
    // QSlider does not expose its own style option publicly, so one is filled in by hand to ask
    // the style where the handle is. The press has to land on the handle: on the groove it would
    // not start a drag.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, handle.center());
    QTest::mouseMove(slider, QPoint(slider->width() - 2, handle.center().y()));
    EXPECT_GT(window->powerField()->value(), before) << "the field follows the drag";
    EXPECT_DOUBLE_EQ(radio->power(), before) << "the radio waits for the release";
    // Released at the point of the last move, so the value does not change again and the radio
    // must take exactly what the field showed during the drag.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() - 2, handle.center().y()));
    EXPECT_DOUBLE_EQ(radio->power(), window->powerField()->value());
}

TEST_F(EditorWindow, ASearchWithoutMatchesExplainsAndDisablesNext)
{
    auto window = open();
    QTest::mouseClick(window->listButton(), Qt::LeftButton);
    // No support address is built in: without one the label offers no link.
    BriskenDefaults::standard().remove(QStringLiteral("PlanningSupportLink"));
    type(window->searchField(), QStringLiteral("no such router"));
    EXPECT_FALSE(window->notFoundLabel()->isHidden());
    EXPECT_TRUE(window->notFoundLabel()->text().contains(QStringLiteral("no such router")));
    EXPECT_FALSE(window->notFoundLabel()->text().contains(QStringLiteral("<a ")));
    EXPECT_FALSE(window->notFoundLabel()->text().contains(QStringLiteral("contact our support team")));
    EXPECT_FALSE(window->nextButton()->isEnabled());
    // The address is set between two searches in the same window, so the label has to read it when
    // it builds its message, not once when the window is created.
    BriskenDefaults::standard().setValue(QStringLiteral("PlanningSupportLink"), QStringLiteral("https://support.example.org/models"));
    type(window->searchField(), QStringLiteral("no such router!"));
    EXPECT_TRUE(window->notFoundLabel()->text().contains(QStringLiteral("<a href=\"https://support.example.org/models\">contact our support team</a>")));
    // These defaults are shared beyond this window, so the key is taken out again. The checks
    // above are EXPECTs, which do not leave the test, so this line is reached even if one of them
    // fails.
    BriskenDefaults::standard().remove(QStringLiteral("PlanningSupportLink"));
    // Clearing the search must bring back a usable selection, vendor row 0, because the next
    // button depends on it.
    type(window->searchField(), QString());
    EXPECT_TRUE(window->nextButton()->isEnabled());
    EXPECT_EQ(window->vendorTable()->currentRow(), 0);
}

TEST_F(EditorWindow, SavingACustomModelListsItUnderCustom)
{
    ScriptedAlerts alerts;
    auto window = open();
    // Stands in for the name prompt and accepts the proposed name, which is why the saved row is
    // expected to read "Custom model".
    window->editor().askName = [](const QString& proposed) -> std::optional<QString> { return proposed; };
    clickRow(window->modelTable(), 0);
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    QTest::mouseClick(window->saveAsCustomButton(), Qt::LeftButton);
    QTest::mouseClick(window->closeButton(), Qt::LeftButton);

    auto again = open();
    QTest::mouseClick(again->customButton(), Qt::LeftButton);
    ASSERT_EQ(again->presetTable()->rowCount(), 1) << "a new editor has its own store file";
    again.reset();
    // The closed window object is still alive and is shown again with its own store. It lists two
    // presets, one more than the fresh editor, and the saved one is in row 1.
    window->show();
    QTest::mouseClick(window->customButton(), Qt::LeftButton);
    ASSERT_EQ(window->presetTable()->rowCount(), 2);
    EXPECT_EQ(window->presetTable()->item(1, 0)->text(), QStringLiteral("Custom model"));
    EXPECT_TRUE(alerts->shownAlerts().empty());
}

TEST_F(EditorWindow, AddingAndDeletingRadiosTurnsTheModelCustom)
{
    // One answer is scripted for the one question expected. The count of shown alerts is still 1
    // at the end, which proves that the two deletions asked nothing.
    ScriptedAlerts alerts({0}); // "Continue"
    auto window = open();
    clickRow(window->modelTable(), 0); // Dual
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    ASSERT_EQ(window->radioTable()->rowCount(), 2);
    EXPECT_TRUE(window->editor().needShowHintAddBand);

    QMenu* bands = window->addBandButton()->menu();
    ASSERT_TRUE(bands);
    bands->actions().at(1)->trigger(); // " Band 5 GHz"
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts()[0].messageText, QStringLiteral("Change model to \"Custom\"?"));
    ASSERT_EQ(window->radioTable()->rowCount(), 3);
    EXPECT_EQ(window->radioTable()->currentRow(), 2) << "the new radio is selected";
    EXPECT_EQ(window->ssidField()->text(), QStringLiteral("Custom, 5 GHz"));
    EXPECT_FALSE(window->editor().needShowHintAddBand) << "the hint shows once";
    // The hint opens on the add button it explains.
    auto* addBandHint = window->addBandButton()->findChild<ORHintPopoverController*>();
    ASSERT_TRUE(addBandHint);
    EXPECT_TRUE(addBandHint->isVisible());
    EXPECT_EQ(addBandHint->attrString(),
              QStringLiteral("You have added an additional band for a custom router. Attention: a band is not an SSID"));
    EXPECT_EQ(addBandHint->hideAfter(), 7.0);
    EXPECT_TRUE(addBandHint->hideTimer().isActive());
    addBandHint->close();

    // Deleting from a custom access point asks nothing more.
    clickRow(window->radioTable(), 0);
    QTest::mouseClick(window->deleteBandButton(), Qt::LeftButton);
    EXPECT_EQ(window->radioTable()->rowCount(), 2);
    // A row is selected anew before the second deletion, so the result does not depend on which
    // row the first one left current. The count goes from 3 to 2 to 1, where deleting ends.
    clickRow(window->radioTable(), 0);
    QTest::mouseClick(window->deleteBandButton(), Qt::LeftButton);
    EXPECT_EQ(window->radioTable()->rowCount(), 1);
    EXPECT_FALSE(window->deleteBandButton()->isEnabled()) << "one radio stays";
    EXPECT_EQ(alerts->shownAlerts().size(), 1u);
}

TEST_F(EditorWindow, ThePinColumnPutsAModelAndItsVendorFirst)
{
    auto window = open();
    QTest::mouseClick(window->listButton(), Qt::LeftButton);
    clickRow(window->vendorTable(), 1); // Zeta
    ASSERT_EQ(window->modelTable()->item(1, 0)->text(), QStringLiteral("Beta"));
    // Column 2 holds the pin. Pinning Beta moves it from row 1 to row 0 and lifts its vendor Zeta
    // above Acme, while the model table goes on showing Zeta's models. The second click therefore
    // aims at row 0, and unpinning puts Acme first again.
    clickRow(window->modelTable(), 1, 2);
    EXPECT_EQ(window->vendorTable()->item(0, 0)->text(), QStringLiteral("Zeta"));
    EXPECT_EQ(window->modelTable()->item(0, 0)->text(), QStringLiteral("Beta"));
    EXPECT_EQ(window->modelTable()->item(0, 2)->toolTip(), QStringLiteral("Unpin"));
    clickRow(window->modelTable(), 0, 2);
    EXPECT_EQ(window->vendorTable()->item(0, 0)->text(), QStringLiteral("Acme"));
}

TEST_F(EditorWindow, ReturnInTheNameFieldAppliesTheNameAndKeepsTheSheetOpen)
{
    auto window = open();
    clickRow(window->modelTable(), 0);
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    type(window->nameField(), QStringLiteral("Hall"));
    // QLineEdit passes Return on to its parent after handling it, and a QDialog would then press
    // its default button. The sheet must stop that. Visibility is checked as well because a result
    // of 0 is also the value of QDialog::Rejected.
    QTest::keyClick(window->nameField(), Qt::Key_Return);
    EXPECT_FALSE(window->nameField()->hasFocus());
    EXPECT_EQ(window->editor().routerName(), QStringLiteral("Hall"));
    EXPECT_TRUE(window->isVisible()) << "Return applies the field, it does not confirm the sheet";
    EXPECT_EQ(window->result(), 0);

    // Heights have an upper limit of 1000: 1500 is replaced by that limit, and the field shows it
    // in the editor's own text format.
    type(window->heightField(), QStringLiteral("1500"));
    QTest::keyClick(window->heightField(), Qt::Key_Return);
    EXPECT_EQ(window->heightField()->text(), window->editor().heightText(1000));
    EXPECT_TRUE(window->isVisible());
}

// A height typed and left with Tab counts as Return does: the confirm button sees the change and
// a later change elsewhere (another radio, the antenna) keeps it.
TEST_F(EditorWindow, AHeightLeftWithTabIsTakenAsReturnTakesIt)
{
    auto model = catalogue()->modelForId(2);
    QList<BriskenRouterPtr> source {model->defaultRouterForBand(0), model->defaultRouterForBand(1)};
    for (const auto& radio : source)
        radio->setHeight(2);
    auto window = open(source);
    // Keyboard focus can move between widgets only in an active window, so the Tab check below
    // depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_EQ(window->panes()->currentIndex(), 1);
    ASSERT_FALSE(window->nextButton()->isEnabled());

    type(window->heightField(), QStringLiteral("2.3"));
    QTest::keyClick(window->heightField(), Qt::Key_Tab);
    EXPECT_FALSE(window->heightField()->hasFocus());
    EXPECT_TRUE(window->nextButton()->isEnabled()) << "Apply changes sees the typed height";
    for (const auto& radio : window->editor().routers())
        EXPECT_DOUBLE_EQ(radio->height(), 2.3);

    // Selecting the other radio and switching the antenna setting there and back may refill the
    // fields from the editor. Had Tab not stored 2.3, the old height of 2 could return here.
    clickRow(window->radioTable(), 1);
    EXPECT_DOUBLE_EQ(QLocale().toDouble(window->heightField()->text()), 2.3);
    QTest::mouseClick(window->routerAntennaSwitch()->segmentButton(1), Qt::LeftButton);
    QTest::mouseClick(window->routerAntennaSwitch()->segmentButton(0), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(QLocale().toDouble(window->heightField()->text()), 2.3);

    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(window->editor().routers().first()->height(), 2.3);
    EXPECT_DOUBLE_EQ(source.first()->height(), 2.0) << "the edited access point changes only through the workspace";
}

// The sheet says what it does: adding a new access point, or changing one on the map.
TEST_F(EditorWindow, TheTitleSaysWhetherAnAccessPointIsAddedOrChanged)
{
    EXPECT_EQ(open()->windowTitle(), QStringLiteral("Add Access Point"));
    auto model = catalogue()->modelForId(2);
    EXPECT_EQ(open({model->defaultRouterForBand(0)})->windowTitle(), QStringLiteral("Change Settings"));
}

TEST_F(EditorWindow, AHeightOutOfRangeIsCorrectedWithAReasonAndTheNextConfirmAddsIt)
{
    auto window = open();
    clickRow(window->modelTable(), 0);
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    // The lower limit is 0. The first click turns -2 into 0, explains it in the hint and leaves
    // the sheet open; the second finds a valid height and accepts it.
    type(window->heightField(), QStringLiteral("-2"));
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    EXPECT_TRUE(window->isVisible()) << "the corrected height is shown before it is used";
    EXPECT_EQ(window->heightField()->text(), window->editor().heightText(0));
    ASSERT_TRUE(window->heightHint()->isVisible());
    EXPECT_TRUE(window->heightHint()->text().contains(window->editor().heightText(0)));
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(window->editor().routers().first()->height(), 0);
}

TEST_F(EditorWindow, ReturnInTheAntennaAnglesOrPowerOnlyLeavesTheField)
{
    auto window = open();
    clickRow(window->modelTable(), 0);
    QTest::mouseClick(window->nextButton(), Qt::LeftButton);
    // The angle fields are shown once the second segment is chosen, and a hidden field could not
    // take the focus.
    QTest::mouseClick(window->routerAntennaSwitch()->segmentButton(1), Qt::LeftButton);
    ORAntennaSettingsBox* antenna = window->antennaBox();
    ASSERT_TRUE(antenna->horizontalField()->isVisible());
    for (QSpinBox* field : {antenna->horizontalField(), antenna->verticalField()}) {
        field->setFocus();
        // Without the selection, the typed digits would be inserted into the present value instead
        // of replacing it.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("30"));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(field->value(), 30);
        EXPECT_FALSE(field->hasFocus());
        EXPECT_TRUE(window->isVisible()) << "Return in an angle does not confirm the sheet";
        EXPECT_EQ(window->result(), 0);
    }
}
