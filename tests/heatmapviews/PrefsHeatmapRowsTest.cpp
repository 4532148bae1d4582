/*
 * Drives the heat-map preference rows through their popups and checkbox, then compares the places
 * that must agree: the widget, the stored defaults and a recording subscriber or callback. Choices
 * are written to the standard defaults, so the fixture removes the keys before and after each test
 * to keep one test's choices out of the next. Both tests wait until the widget is exposed before
 * sending it input.
 */
#include "heatmapviews/BriskenHeatmapDataScale.h"
#include "heatmapviews/BriskenHeatmapDataScaleControlView.h"
#include "heatmapviews/BriskenPrefsHeatmapRows.h"
#include "platform/BriskenDefaults.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QTest>

#include "PopupTestSupport.h"

#include <gtest/gtest.h>

namespace {

using popup_test::chooseInPopup;

struct PrefsHeatmapRowsTest : ::testing::Test {
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        for (const char* key : {"BriskenHeatmapDataScaleSelections", "BriskenHeatmapCustomDataScaleValues",
                                "hideAreasBelowMinimum"})
            BriskenDefaults::standard().remove(QString::fromLatin1(key));
    }
};

struct Told : BriskenHeatmapDataScaleSelectionSubscriber {
    std::vector<std::pair<quint64, int>> calls;
    void heatmapDataScaleSelectionDidChangeForVisualizationType(quint64 kind, int selection) override
    {
        calls.emplace_back(kind, selection);
    }
};


TEST_F(PrefsHeatmapRowsTest, TheKindPopupShowsEachKindsStoredChoiceAndChoicesAreStoredThenTold)
{
    // Stored before the rows exist, so the 2 the table expects for kind 16 can only come from the
    // store; the other kinds have nothing stored and show 0.
    BriskenHeatmapDataScaleSettingsStore::setSelection(HeatmapDataScaleSelectionCustom, 16);
    BriskenPrefsHeatmapRows rows;
    Told told;
    rows.setDataScaleSelectionSubscriber(&told);
    rows.resize(560, 200);
    rows.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rows));

    const struct {
        int kind;
        int shown;
        bool smartOffered;
    } table[] = {{0, 0, true}, {4, 0, false}, {16, 2, false}, {15, 0, true}};
    for (const auto& row : table) {
        chooseInPopup(rows.visualizationTypePopup(), rows.visualizationTypePopup()->findData(QVariant::fromValue(qint64(row.kind))));
        EXPECT_EQ(rows.visualizationType(), qint64(row.kind));
        EXPECT_EQ(rows.dataScaleControl()->selectedScale(), row.shown) << row.kind;
        EXPECT_EQ(rows.dataScaleControl()->actualScaleOptionEnabled(), row.smartOffered) << row.kind;
    }
    // Four kind changes have run by now; showing a stored choice must not be told as a new one.
    EXPECT_TRUE(told.calls.empty());

    // The loop ended on kind 15, so entry 1 must be told and stored for 15.
    chooseInPopup(rows.dataScaleControl()->scalePopUpButton(), 1);
    ASSERT_EQ(told.calls.size(), 1u);
    EXPECT_EQ(told.calls[0], std::make_pair(quint64(15), 1));
    EXPECT_EQ(BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(15), 1);
}

TEST_F(PrefsHeatmapRowsTest, HideAreasBelowMinimumIsSavedAndReported)
{
    BriskenPrefsHeatmapRows rows;
    rows.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rows));
    std::vector<bool> reported;
    rows.hideAreasChanged = [&](bool hide) { reported.push_back(hide); };
    // On the box itself: the widget is wider than its box and text.
    QCheckBox* box = rows.hideAreasBelowMinimumCheckbox();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    ASSERT_EQ(reported, std::vector<bool>{true});
    ORAdvancedExportVisualizationSettings stored;
    // Defaults first, then applySettings lays the stored values over them, so the check reads what
    // the click saved.
    stored.resetSettings();
    stored.applySettings();
    EXPECT_TRUE(stored.hideAreasBelowMinimum());
}

} // namespace
