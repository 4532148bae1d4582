/*
 * Drives the data scale control through its popup and its button, and checks the signals it sends,
 * the labels it shows and what is stored. In the first test the signals are only counted. The
 * second connects them to the functions that store a choice and tell a subscriber, so it covers
 * the whole path from a click to the notification. Both run on a fixture that clears the stored
 * settings.
 */
#include "heatmapviews/BriskenHeatmapDataScale.h"
#include "heatmapviews/BriskenHeatmapDataScaleControlView.h"
#include "platform/BriskenDefaults.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "PopupTestSupport.h"

#include <gtest/gtest.h>

namespace {

using popup_test::chooseInPopup;

// Clears before each test as well as after it. A leftover selection of 1 for kind 0 would make the
// first choice in the second test no change, and the subscriber would hear nothing.
struct DataScaleControlTest : ::testing::Test {
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        BriskenDefaults::standard().remove(QStringLiteral("BriskenHeatmapDataScaleSelections"));
        BriskenDefaults::standard().remove(QStringLiteral("BriskenHeatmapCustomDataScaleValues"));
    }
};

// Records what the workspace would hear, with the stored selection at the moment it hears it.
struct RecordingSubscriber : BriskenHeatmapDataScaleSelectionSubscriber {
    struct Call {
        quint64 kind;
        int selection;
        int storedThen;
    };
    std::vector<Call> calls;
    void heatmapDataScaleSelectionDidChangeForVisualizationType(quint64 kind, int selection) override
    {
        // The store is read inside the callback because a read after the call could not tell
        // whether storing came before telling.
        calls.push_back({kind, selection, BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(kind)});
    }
};


TEST_F(DataScaleControlTest, ChoosingSmartShowsItsTextsAndTellsTheHost)
{
    BriskenHeatmapDataScaleControlView control(BriskenHeatmapDataScaleControlView::Stacked);
    control.resize(320, 200);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    EXPECT_EQ(control.selectedScale(), 2);
    EXPECT_FALSE(control.actualScaleDescriptionLabel()->isVisible());
    QSignalSpy chosen(&control, &BriskenHeatmapDataScaleControlView::scaleSelected);

    chooseInPopup(control.scalePopUpButton(), 1);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(control.actualScaleDescriptionLabel()->isVisible());
    EXPECT_TRUE(control.actualScaleWarningLabel()->isVisible());
    // Taken while both labels show, to compare with the height once they are hidden.
    const int smartHeight = control.sizeHint().height();

    // The same item again is told again.
    chooseInPopup(control.scalePopUpButton(), 1);
    // The control reports each choosing, not each change; repeats are filtered later, in
    // BriskenStoreDataScaleChoice.
    EXPECT_EQ(chosen.count(), 2);

    chooseInPopup(control.scalePopUpButton(), 0);
    EXPECT_FALSE(control.actualScaleWarningLabel()->isVisible());
    EXPECT_LT(control.sizeHint().height(), smartHeight);

    // The host's own changes are silent.
    control.setSelectedScale(1);
    // Scale 1 is selected at this moment, so disabling it must move the selection to 0 and hide
    // its row.
    control.setActualScaleOptionEnabled(false);
    EXPECT_EQ(control.selectedScale(), 0);
    // The three are the popup choices 1, 1 and 0; neither setter adds one.
    EXPECT_EQ(chosen.count(), 3);
    EXPECT_TRUE(qobject_cast<QListView*>(control.scalePopUpButton()->view())->isRowHidden(1));
}

TEST_F(DataScaleControlTest, ApplyToAllStoresBeforeTellingOncePerChangedKind)
{
    BriskenHeatmapDataScaleControlView control(BriskenHeatmapDataScaleControlView::Row);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    RecordingSubscriber subscriber;
    const quint64 kind = 0;
    QObject::connect(&control, &BriskenHeatmapDataScaleControlView::scaleSelected, &control,
                     [&](int selection) { BriskenStoreDataScaleChoice(selection, kind, &subscriber); });
    QObject::connect(&control, &BriskenHeatmapDataScaleControlView::applyToAllClicked, &control,
                     [&] { BriskenApplyDataScaleChoiceToAll(control.selectedScale(), kind, &subscriber); });

    chooseInPopup(control.scalePopUpButton(), 1);
    ASSERT_EQ(subscriber.calls.size(), 1u);
    EXPECT_EQ(subscriber.calls[0].storedThen, 1);
    // Chosen again: nothing stored, nobody told.
    chooseInPopup(control.scalePopUpButton(), 1);
    EXPECT_EQ(subscriber.calls.size(), 1u);

    QTest::mouseClick(control.applyToAllButton(), Qt::LeftButton);
    std::vector<quint64> told;
    // Starts at 1 because entry 0 came from the popup choice, before the button was clicked.
    for (std::size_t i = 1; i < subscriber.calls.size(); ++i) {
        told.push_back(subscriber.calls[i].kind);
        EXPECT_EQ(subscriber.calls[i].storedThen, 1) << subscriber.calls[i].kind;
    }
    // Kind 0 is absent because it already holds 1. Comparing whole vectors also fails on a
    // repeated kind or a different order.
    EXPECT_EQ(told, (std::vector<quint64>{1, 2, 3, 5, 8, 9, 10, 11, 12, 13, 14, 15}));
}

} // namespace
