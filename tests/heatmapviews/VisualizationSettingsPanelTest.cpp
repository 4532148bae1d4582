/*
 * Types, slides and picks in the heat-map settings rows and checks what reaches the stored
 * settings, the twin rows of the Panel and Preferences views, and the workspace. The rows come
 * from BriskenHeatmapSettingsHandlers; tests put them into a host widget, a panel or a pane, and
 * HandlerCalls records what the hooks are asked to do. Settings saved outside the handlers show up
 * only after reload, and in the rows only after refreshKindRows. The fixture clears the keys
 * around its tests because everything is written to the standard defaults.
 */
#include "PopupTestSupport.h"
#include "TestSupport.h"

#include "controls/ORBriskenVisualizationSettingsView.h"
#include "heatmapviews/BriskenHeatmapDataScale.h"
#include "heatmapviews/BriskenHeatmapDataScaleControlView.h"
#include "heatmapviews/BriskenHeatmapSettingsHandlers.h"
#include "heatmapviews/BriskenPrefsHeatmapRows.h"
#include "heatmapviews/BriskenVisualizationSettingsPanel.h"
#include "platform/BriskenDefaults.h"
#include "heatmap/ORAdvancedExportTroubleSettings.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using popup_test::chooseInPopup;
using View = BriskenHeatmapSettingsHandlers::View;

// Every key these tests may write: the records' own keys and the data-scale store.
void clearHeatmapSettingsKeys()
{
    ORAdvancedExportVisualizationSettings visualization;
    // Running up to the count takes in a field added to the enum later. Keys that are not among
    // these fields have to be named in the list further down.
    for (int f = 0; f < ORAdvancedExportVisualizationSettings::DoubleFieldCount; ++f)
        BriskenDefaults::standard().remove(ORAdvancedExportVisualizationSettings::keyForField(ORAdvancedExportVisualizationSettings::DoubleField(f)));
    for (int f = 0; f < ORAdvancedExportTroubleSettings::FieldCount; ++f)
        BriskenDefaults::standard().remove(ORAdvancedExportTroubleSettings::keyForField(ORAdvancedExportTroubleSettings::Field(f)));
    for (const char* key : {"BriskenHeatmapDataScaleSelections", "BriskenHeatmapCustomDataScaleValues", "legendGradientType",
                            "heatmapDetailsLevel", "hideAreasBelowMinimum"})
        BriskenDefaults::standard().remove(QString::fromLatin1(key));
}

struct SettingsPanelTest : ::testing::Test {
    void SetUp() override { clearHeatmapSettingsKeys(); }
    void TearDown() override { clearHeatmapSettingsKeys(); }
};

// Keeps the calls in order, so a test can check how often it was told as well as what was said
// last.
struct PanelTold : BriskenHeatmapDataScaleSelectionSubscriber {
    std::vector<std::pair<quint64, int>> calls;
    void heatmapDataScaleSelectionDidChangeForVisualizationType(quint64 kind, int selection) override
    {
        calls.emplace_back(kind, selection);
    }
};

// What the handlers asked of the workspace.
struct HandlerCalls {
    int rebuilds = 0;
    int legends = 0;
    int buildingResets = 0;
    std::vector<quint64> custom;
    std::vector<double> apMarkers;
    bool planningOnScreen = false;

    // The lambdas hold this, so the object must stay in place and outlive the handlers; the tests
    // declare it before them.
    BriskenHeatmapSettingsHandlers::Hooks hooks()
    {
        BriskenHeatmapSettingsHandlers::Hooks h;
        // Besides recording the kind, this hook does the real work: it loads the stored settings
        // afresh and marks the kind Custom in the store, which tests read back.
        h.makeDataScaleCustom = [this](quint64 kind) {
            custom.push_back(kind);
            BriskenStoredHeatmapSettings stored;
            BriskenHeatmapDataScaleController(stored.visualization, stored.trouble).saveManualDataScaleChangeAsCustomForVisualizationType(kind);
        };
        h.updateLegendImage = [this] { ++legends; };
        h.rebuildVisualization = [this] { ++rebuilds; };
        h.updateAPMarkers = [this](double v) { apMarkers.push_back(v); };
        h.resetBuildingCalculations = [this] { ++buildingResets; };
        // Read at the moment of the call, so a test can switch planning on after the handlers are
        // built.
        h.isPlanningHeatmapOnScreen = [this] { return planningOnScreen; };
        return h;
    }
};

// Types a whole number into a row's field and confirms it, as a user does.
void typeIntoRow(ORBriskenPreferencesVisualizationSettingsView* row, qint64 value)
{
    // Callers put the row into a host and call show() on it first.
    QLineEdit* field = row->textFieldValue;
    field->setFocus();
    // The old number is selected so that the typed one replaces it instead of being added to it;
    // Return then confirms the value.
    field->selectAll();
    QTest::keyClicks(field, QString::number(value));
    QTest::keyClick(field, Qt::Key_Return);
}

// Reads the key directly, past the settings classes, so a test sees the number in its stored unit
// and not in row units.
double storedDouble(const char* key)
{
    return BriskenDefaults::standard().value(QString::fromLatin1(key)).toDouble();
}

// Every pair kind, typed into its lower row and then its upper row, from either view: the stored
// value carries the kind's factor, the partner rows of both views keep one unit away, the kind
// turns Custom and one rebuild follows each change.
TEST_F(SettingsPanelTest, EveryPairHandlerStoresWithItsFactorAndBoundsThePartnerRowsOfBothViews)
{
    HandlerCalls calls;
    BriskenHeatmapSettingsHandlers handlers(calls.hooks());
    QWidget host;
    host.resize(600, 200);
    for (View view : {View::Panel, View::Preferences}) {
        for (quint64 kind = 0; kind <= 22; ++kind) {
            // The spec says how many rows a kind has; the loop passes over kinds without a pair.
            const auto spec = BriskenHeatmapKindSettingsSpecFor(kind);
            if (spec.rowCount != 2)
                continue;
            // The pass before left values, bounds and a Custom choice behind. The store is cleared
            // first, then the handlers reload, and only then do both views take their rows from
            // the reloaded settings; in another order the rows would show old values.
            clearHeatmapSettingsKeys();
            handlers.reload();
            handlers.refreshKindRows(View::Panel, kind);
            handlers.refreshKindRows(View::Preferences, kind);
            const auto rows = handlers.kindRows(view, kind);
            ASSERT_EQ(rows.size(), 2);
            // Values inside the range and apart, in row units: the lower one first.
            const auto& rowSpec = BriskenHeatmapSettingsRowSpecs()[size_t(spec.firstRow)];
            // A quarter and three quarters of the range, in whole numbers: 0 to 100 would give 25
            // and 75. The gap leaves room for the bounds one unit inside it.
            const qint64 low = rowSpec.minimum + (rowSpec.maximum - rowSpec.minimum) / 4;
            const qint64 high = rowSpec.minimum + (rowSpec.maximum - rowSpec.minimum) * 3 / 4;
            // In a reversed pair the first row holds the upper value, so the two numbers change
            // places.
            const qint64 firstValue = spec.firstIsLower ? low : high;
            const qint64 secondValue = spec.firstIsLower ? high : low;
            const int rebuildsBefore = calls.rebuilds;
            // The whole range first, so what is typed is taken as typed.
            for (auto* row : rows) {
                row->setMinValue(rowSpec.minimum);
                row->setMaxValue(rowSpec.maximum);
            }
            for (int i : {0, 1}) {
                auto* row = rows[i];
                row->setParent(&host);
                row->show();
                typeIntoRow(row, i == 0 ? firstValue : secondValue);
                // A widget deletes its children, and host goes before the handlers do. The row is
                // taken out again so that the handlers do not lose it.
                row->setParent(nullptr);
            }
            EXPECT_EQ(calls.rebuilds, rebuildsBefore + 2) << kind;
            // Reloading makes the checks below read what was stored, not what the handlers still
            // had in memory.
            handlers.reload();
            const auto& v = handlers.visualizationSettings();
            const auto& t = handlers.troubleSettings();
            // The field number means something different in each of the two settings classes, so
            // spec.trouble decides which enum it is cast to.
            auto stored = [&](int field) {
                return spec.trouble ? t.value(ORAdvancedExportTroubleSettings::Field(field))
                                    : v.value(ORAdvancedExportVisualizationSettings::DoubleField(field));
            };
            // The stored value is the typed one times the factor; a download speed typed as 50,
            // for example, is stored as 5e7.
            EXPECT_DOUBLE_EQ(stored(spec.firstField), double(firstValue) * spec.factor) << kind;
            EXPECT_DOUBLE_EQ(stored(spec.secondField), double(secondValue) * spec.factor) << kind;
            // The partner rows of both views: one row unit away from the value just stored.
            for (View other : {View::Panel, View::Preferences}) {
                const auto partnerRows = handlers.kindRows(other, kind);
                // With 25 and 75 stored, the upper row starts at 26 and the lower row ends at 74,
                // so the pair can never meet or cross. In a reversed pair the roles are swapped.
                if (spec.firstIsLower) {
                    EXPECT_EQ(partnerRows[1]->minValue(), firstValue + 1) << kind;
                    EXPECT_EQ(partnerRows[0]->maxValue(), secondValue - 1) << kind;
                } else {
                    EXPECT_EQ(partnerRows[1]->maxValue(), firstValue - 1) << kind;
                    EXPECT_EQ(partnerRows[0]->minValue(), secondValue + 1) << kind;
                }
            }
            EXPECT_EQ(BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(kind), HeatmapDataScaleSelectionCustom)
                << kind;
        }
    }
}

TEST_F(SettingsPanelTest, UnitsAndTheReversedNoisePairAsTheUserTypesThem)
{
    HandlerCalls calls;
    BriskenHeatmapSettingsHandlers handlers(calls.hooks());
    QWidget host;
    // Types a value into the row with the given name, wherever it belongs, and takes the row out
    // of the host again for the next use.
    auto type = [&](const char* property, qint64 value) {
        auto* row = handlers.rowNamed(QString::fromLatin1(property));
        EXPECT_NE(row, nullptr) << property;
        row->setParent(&host);
        row->show();
        // Wide enough for all values typed in this test, −77 to 50, so that no bound set by a
        // partner row cuts one short.
        row->setMinValue(-96);
        row->setMaxValue(10000);
        typeIntoRow(row, value);
        row->setParent(nullptr);
    };
    handlers.refreshKindRows(View::Panel, 8);
    type("viewSettingsMaxDownloadSpeed", 50);
    // The row counts in millions, so 50 is stored as 5e7. The minimum may then go up to 49, in the
    // view that was typed into and in the other one.
    EXPECT_DOUBLE_EQ(storedDouble("maxDownloadSpeed"), 5e7);
    EXPECT_EQ(handlers.rowNamed(QStringLiteral("viewSettingsMinDownloadSpeed"))->maxValue(), 49);
    EXPECT_EQ(handlers.rowNamed(QStringLiteral("settingsMinDownloadSpeed"))->maxValue(), 49);
    // The Preferences twin of the row the panel changed shows the new value.
    EXPECT_EQ(handlers.rowNamed(QStringLiteral("settingsMaxDownloadSpeed"))->value(), 50);

    handlers.refreshKindRows(View::Preferences, 15);
    type("settingsMaxIperfUDPJitter", 50);
    type("settingsMinIperfUDPJitter", 30);
    // Typed in thousandths of a second and stored in seconds.
    EXPECT_DOUBLE_EQ(storedDouble("minIperfUDPJitter"), 0.03);
    // Stored 0.03 s reads back as 30 ms, not 29.
    handlers.refreshKindRows(View::Panel, 15);
    EXPECT_EQ(handlers.rowNamed(QStringLiteral("viewSettingsMinIperfUDPJitter"))->value(), 30);

    handlers.refreshKindRows(View::Panel, 18);
    type("viewSettingsTroubleNoiseCritical", -60);
    // Here the critical value is the upper one, as less noise is better. The partner is therefore
    // bounded from above: −60 lets the good value go up to −61.
    EXPECT_EQ(handlers.rowNamed(QStringLiteral("viewSettingsTroubleNoiseGood"))->maxValue(), -61);
    EXPECT_EQ(handlers.rowNamed(QStringLiteral("settingsTroubleNoiseGood"))->maxValue(), -61);

    handlers.refreshKindRows(View::Panel, 1);
    type("viewSettingsMinSNRValue", 40);
    // The usual direction: a minimum of 40 makes 41 the lowest maximum in both views.
    EXPECT_EQ(handlers.rowNamed(QStringLiteral("viewSettingsMaxSNRValue"))->minValue(), 41);
    EXPECT_EQ(handlers.rowNamed(QStringLiteral("settingsMaxSNRValue"))->minValue(), 41);
    EXPECT_EQ(handlers.rowNamed(QStringLiteral("settingsMinSNRValue"))->value(), 40);

    // A coverage threshold: no partner, the twin follows, the kind turns Custom.
    type("viewSettingsRssiForFreqCoverage", -77);
    EXPECT_DOUBLE_EQ(storedDouble("rssiForFreqCoverage"), -77);
    EXPECT_EQ(handlers.rowNamed(QStringLiteral("settingsRssiForFreqCoverage"))->value(), -77);
    // The coverage row typed into above belongs to kind 6.
    EXPECT_EQ(BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(6), HeatmapDataScaleSelectionCustom);
}

TEST_F(SettingsPanelTest, DetailLevelAndAccessPointThresholdAskOnlyWhatTheyChange)
{
    HandlerCalls calls;
    BriskenHeatmapSettingsHandlers handlers(calls.hooks());
    QWidget host;
    auto* detail = handlers.detailLevelRow(View::Panel);
    detail->setParent(&host);
    detail->show();
    // The slider stops only at the four levels.
    EXPECT_EQ(detail->sliderValue->minimum(), 1);
    EXPECT_EQ(detail->sliderValue->maximum(), 4);
    // With only four levels the slider is enough, and the text field is hidden.
    EXPECT_TRUE(detail->textFieldValue->isHidden());

    detail->sliderValue->setValue(3); // the user moves it
    EXPECT_EQ(calls.buildingResets, 1);
    EXPECT_EQ(calls.rebuilds, 0); // no planning heat map on screen
    // The level is shared by both views, so the Preferences row follows the Panel's slider.
    EXPECT_EQ(handlers.detailLevelRow(View::Preferences)->value(), 3);
    EXPECT_EQ(BriskenDefaults::standard().integerForKey(QStringLiteral("heatmapDetailsLevel"), 0), 3);
    // The same level again resets nothing.
    handlers.valueRowChanged(detail);
    EXPECT_EQ(calls.buildingResets, 1);
    // With a planning heat map on screen, a new level must redraw it as well as reset the
    // buildings.
    calls.planningOnScreen = true;
    detail->sliderValue->setValue(1);
    EXPECT_EQ(calls.buildingResets, 2);
    EXPECT_EQ(calls.rebuilds, 1);

    auto* ap = handlers.apDetectionRow(View::Preferences);
    ap->setParent(&host);
    ap->show();
    // Typed in Preferences this time, so the twin to follow is the one in the Panel.
    typeIntoRow(ap, -70);
    EXPECT_EQ(calls.apMarkers, std::vector<double>{-70});
    EXPECT_EQ(handlers.apDetectionRow(View::Panel)->value(), -70);
    EXPECT_EQ(calls.rebuilds, 1); // markers move; the heat map stays
    // Neither the detail level nor the access-point threshold is part of a kind's data scale, so
    // no kind turns Custom.
    EXPECT_TRUE(calls.custom.empty());
    // Back out of the host, which would otherwise delete the rows at the end of the test.
    detail->setParent(nullptr);
    ap->setParent(nullptr);
}

TEST_F(SettingsPanelTest, ResetOfTheNoiseTroubleshootingKindRestoresItsPairAndOnlyTheCommonSettingsItShows)
{
    HandlerCalls calls;
    BriskenHeatmapSettingsHandlers handlers(calls.hooks());
    ORAdvancedExportTroubleSettings trouble;
    trouble.resetSettings();
    // All values saved here differ from the defaults, so a value that returns to its default below
    // shows that the reset reached it.
    trouble.setNoiseCritical(-40);
    trouble.setNoiseGood(-70);
    trouble.saveSettings();
    ORAdvancedExportVisualizationSettings visualization;
    visualization.resetSettings();
    visualization.applySettings();
    // Two common settings are changed, of which the kind being reset shows only one; the other is
    // there to prove that it is left alone.
    visualization.setLegendGradientType(2);
    visualization.setMinRSSIShowAP(-80);
    visualization.saveSettings();

    BriskenHeatmapDataScaleSettingsStore::setSelection(HeatmapDataScaleSelectionCustom, 18);
    // The second argument is false for a survey and true for planning; it decides which common
    // settings the kind shows and so which are reset.
    handlers.resetHeatmapSettingsForVisualizationType(18, false);
    EXPECT_EQ(BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(18), HeatmapDataScaleSelectionDefault);
    handlers.reload();
    EXPECT_EQ(handlers.troubleSettings().noiseCritical(), -50);
    EXPECT_EQ(handlers.troubleSettings().noiseGood(), -90);
    // Kind 18 on a survey shows the access-point threshold, not the legend scheme.
    EXPECT_EQ(handlers.visualizationSettings().minRSSIShowAP(), -50);
    EXPECT_EQ(handlers.visualizationSettings().legendGradientType(), 2u);
    // One rebuild for the whole reset, although it changes the pair, the threshold and the
    // data-scale choice.
    EXPECT_EQ(calls.rebuilds, 1);
}

TEST(SettingsPanelCoordinator, CommonSettingsPerKindAndProjectAndTheirDefaults)
{
    using C = BriskenHeatmapSettingsPanelCoordinator;
    // The results are sums of flags: 1 for the legend scheme, 2 for the detail level, 4 for the
    // access-point threshold. Kind 0 on a survey shows scheme and threshold, 4 + 1 = 5; in
    // planning the detail level takes the threshold's place, so kind 2 gives 2 + 1 = 3.
    EXPECT_EQ(C::visibleCommonSettingsForVisualizationType(0, false), 5u);
    EXPECT_EQ(C::visibleCommonSettingsForVisualizationType(6, false), 4u);
    EXPECT_EQ(C::visibleCommonSettingsForVisualizationType(2, true), 3u);
    EXPECT_EQ(C::visibleCommonSettingsForVisualizationType(4, true), 2u);
    EXPECT_EQ(C::visibleCommonSettingsForVisualizationType(21, true), 0u);
    ORAdvancedExportVisualizationSettings settings;
    settings.resetSettings();
    // Half a unit off the default of −50. With no flags set nothing is compared, so the settings
    // still count as default; with the threshold's flag the difference must be seen.
    settings.setMinRSSIShowAP(-50.5);
    EXPECT_TRUE(C::isDefaultCommonSettings(settings, 0));
    EXPECT_FALSE(C::isDefaultCommonSettings(settings, BriskenHeatmapCommonSettingAPDetection));
    // NaN makes comparisons such as "differs by more than" false, so a check written that way
    // would take it for the default.
    settings.setMinRSSIShowAP(std::nan(""));
    EXPECT_FALSE(C::isDefaultCommonSettings(settings, BriskenHeatmapCommonSettingAPDetection));
    settings.setLegendGradientType(1);
    // Only the flagged setting is reset; the legend scheme keeps its 1.
    C::resetCommonSettings(settings, BriskenHeatmapCommonSettingAPDetection);
    EXPECT_EQ(settings.minRSSIShowAP(), -50);
    EXPECT_EQ(settings.legendGradientType(), 1u);
}

// The rows a kind's panel shows, grouped into cards.
TEST_F(SettingsPanelTest, ThePanelGroupsTheKindsRowsOnCards)
{
    HandlerCalls calls;
    BriskenHeatmapSettingsHandlers handlers(calls.hooks());
    BriskenVisualizationSettingsPanel panel;
    PanelTold told;
    panel.setDataScaleSelectionSubscriber(&told);
    panel.resize(350, 700);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    // The kind is set before its views, and the cards are fetched afterwards, since they are built
    // for the views just handed over.
    auto show = [&](quint64 kind, bool planning) {
        panel.setVisualizationType(kind);
        panel.setSettingsViews(handlers.visualizeSettingsViews(kind, planning));
        return panel.cards();
    };
    // Survey signal, Default: legend scheme; AP detection; control, two rows and the hide box.
    auto cards = show(0, false);
    ASSERT_EQ(cards.size(), 3);
    // value(0) gives null for an empty card, so a missing row fails the check instead of reading
    // past the end of the list.
    EXPECT_TRUE(qobject_cast<ORBriskenPrefsVisualizationLegendTypeSettingsView*>(cards[0]->contentViews().value(0)));
    EXPECT_EQ(cards[1]->contentViews().value(0), handlers.apDetectionRow(View::Panel));
    ASSERT_EQ(cards[2]->contentViews().size(), 4);
    EXPECT_EQ(cards[2]->contentViews()[0], panel.dataScaleControl());
    EXPECT_EQ(cards[2]->contentViews()[3]->findChild<QCheckBox*>(), panel.hideAreasBelowMinimumCheckbox());

    // Smart: the value card holds only the control and the hide box.
    chooseInPopup(panel.dataScaleControl()->scalePopUpButton(), 1);
    ASSERT_EQ(told.calls.size(), 1u);
    // Choosing Smart only tells the subscriber. The list of views comes from the handlers, so it
    // is asked for again, and this time it leaves out the two value rows.
    panel.setSettingsViews(handlers.visualizeSettingsViews(0, false));
    cards = panel.cards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[2]->contentViews().size(), 2);

    // Planning: the detail level instead of AP detection; kind 1 has no common card.
    cards = show(0, true);
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[1]->contentViews().value(0), handlers.detailLevelRow(View::Panel));
    EXPECT_EQ(show(1, true).size(), 2);

    // Coverage kind with a stored Smart: Default, told once; no legend, Smart not offered.
    BriskenHeatmapDataScaleSettingsStore::setSelection(HeatmapDataScaleSelectionSmart, 4);
    const size_t before = told.calls.size();
    cards = show(4, false);
    EXPECT_EQ(told.calls.size(), before + 1);
    EXPECT_EQ(told.calls.back(), std::make_pair(quint64(4), 0));
    EXPECT_FALSE(panel.dataScaleControl()->actualScaleOptionEnabled());
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[1]->contentViews().size(), 2); // the control and the threshold, no hide box
    show(4, false);
    // By now the choice is Default, so showing the kind a second time has nothing to correct and
    // tells nothing.
    EXPECT_EQ(told.calls.size(), before + 1);
}

// A short window: the cards keep their rows' heights and scroll; each value row fits the panel's
// width and writes both slider ends on the one line under the slider.
TEST_F(SettingsPanelTest, AShortPanelScrollsAndEachRowKeepsItsEndLabelsOnOneLine)
{
    HandlerCalls calls;
    BriskenHeatmapSettingsHandlers handlers(calls.hooks());
    BriskenVisualizationSettingsPanel panel;
    panel.resize(350, 260);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    for (const quint64 kind : {quint64(0), quint64(16)}) {
        SCOPED_TRACE(kind);
        panel.setVisualizationType(kind);
        panel.setSettingsViews(handlers.visualizeSettingsViews(kind, false));
        // Layout happens while events are handled, so geometry is read only once the scroll bar
        // has a range.
        brisken_test::turnEventsUntil([&] { return panel.scrollArea()->verticalScrollBar()->maximum() > 0; });
        EXPECT_GT(panel.scrollArea()->verticalScrollBar()->maximum(), 0);
        // The width inside the scroll area, without the room its vertical scroll bar may take; the
        // cards have to fit into this.
        const int width = panel.scrollArea()->viewport()->width();
        int rows = 0;
        for (auto* card : panel.cards()) {
            EXPECT_LE(card->geometry().right(), width);
            for (QWidget* view : card->contentViews()) {
                // Rows must not be squeezed below the height they need to fit a short window;
                // scrolling makes up the difference.
                EXPECT_GE(view->height(), view->minimumSizeHint().height()) << view->objectName().toStdString();
                auto* row = qobject_cast<ORBriskenPreferencesVisualizationSettingsView*>(view);
                // Cards also hold the data-scale control and the hide box, which have no slider or
                // end labels.
                if (!row)
                    continue;
                ++rows;
                const QRect slider = row->sliderValue->geometry();
                const QRect low = row->labelMinValue->geometry();
                const QRect high = row->labelMaxValue->geometry();
                // Equal tops put both labels on one line; the next checks keep that line below the
                // slider, inside the row and free of overlap.
                EXPECT_EQ(low.top(), high.top()) << row->objectName().toStdString();
                EXPECT_GE(low.top(), slider.bottom());
                EXPECT_LE(high.right(), row->width());
                EXPECT_LT(low.right(), high.left());
            }
        }
        // Without this a panel that showed no value rows would pass the checks in the loop
        // untested.
        EXPECT_GE(rows, 2);
    }
}

TEST_F(SettingsPanelTest, RowBoundsFollowTheStoredPairs)
{
    // All pairs are saved before the handlers are built, so the handlers start with them and need
    // no reload for the table.
    ORAdvancedExportTroubleSettings trouble;
    trouble.resetSettings();
    trouble.applySettings();
    trouble.setSnrCritical(10);
    trouble.setSnrGood(25);
    trouble.setNoiseCritical(-70);
    trouble.setNoiseGood(-85);
    trouble.saveSettings();
    ORAdvancedExportVisualizationSettings v;
    v.resetSettings();
    v.applySettings();
    // Not a whole number of row units: 1.5 million shows as 1, so the partner's minimum is 2.
    v.setMinDownloadSpeed(1.5e6);
    v.setMaxDownloadSpeed(5.4e7);
    v.setMinIperfUDPJitter(0.005);
    v.setMaxIperfUDPJitter(0.05);
    v.setMaxSignalValue(-5);
    v.saveSettings();
    HandlerCalls calls;
    BriskenHeatmapSettingsHandlers handlers(calls.hooks());
    // A bound is the partner's value moved one unit. Kind 16 stores 10 and 25, so the first row
    // ends at 24 and the second starts at 11. Kind 18 is reversed: −70 and −85 give the first row
    // a minimum of −84 and the second a maximum of −71. The outer bounds are the rows' own.
    const struct {
        quint64 kind;
        View view;
        qint64 firstMin, firstMax, firstValue, secondMin, secondMax, secondValue;
    } table[] = {
        {16, View::Panel, 0, 24, 10, 11, 86, 25},
        {18, View::Panel, -84, -10, -70, -96, -71, -85},
        {8, View::Panel, 0, 53, 1, 2, 10000, 54},
        {15, View::Preferences, 0, 49, 5, 6, 100, 50},
    };
    for (const auto& row : table) {
        handlers.refreshKindRows(row.view, row.kind);
        const auto rows = handlers.kindRows(row.view, row.kind);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0]->minValue(), row.firstMin) << row.kind;
        EXPECT_EQ(rows[0]->maxValue(), row.firstMax) << row.kind;
        EXPECT_EQ(rows[0]->value(), row.firstValue) << row.kind;
        EXPECT_EQ(rows[1]->minValue(), row.secondMin) << row.kind;
        EXPECT_EQ(rows[1]->maxValue(), row.secondMax) << row.kind;
        EXPECT_EQ(rows[1]->value(), row.secondValue) << row.kind;
    }
    // The signal sliders reach a stored maximum above −10, and stop at −10 below it.
    handlers.refreshKindRows(View::Panel, 0);
    // The slider's end is the larger of −10 and the stored maximum: −5 gives −5 here, and −20
    // gives −10 below.
    EXPECT_EQ(handlers.kindRows(View::Panel, 0)[0]->sliderValue->maximum(), -5);
    v.setMaxSignalValue(-20);
    v.saveSettings();
    // The handlers still hold the −5 from before; without the reload the refresh would show it
    // again.
    handlers.reload();
    handlers.refreshKindRows(View::Panel, 0);
    EXPECT_EQ(handlers.kindRows(View::Panel, 0)[1]->sliderValue->maximum(), -10);
}

TEST_F(SettingsPanelTest, ThePreferencesPaneSwapsTheKindsRowsAndHidesThemForSmart)
{
    HandlerCalls calls;
    BriskenHeatmapSettingsHandlers handlers(calls.hooks());
    BriskenPrefsHeatmapRows pane;
    PanelTold told;
    pane.setDataScaleSelectionSubscriber(&told);
    pane.placeCommonRows(handlers.apDetectionRow(View::Preferences), handlers.detailLevelRow(View::Preferences),
                         handlers.legendRow(View::Preferences));
    // The pane does not know the handlers. When a kind is chosen this callback refreshes its rows
    // and hands them over; value(1) is null for a kind with a single row, which leaves the second
    // slot empty.
    pane.visualizationTypeChosen = [&](qint64 kind) {
        handlers.refreshKindRows(View::Preferences, quint64(kind));
        const auto rows = handlers.kindRows(View::Preferences, quint64(kind));
        pane.placeValueRows(rows.value(0), rows.value(1));
    };
    pane.resize(620, 600);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    // Looks the kind up by its item data, so the test does not depend on the order of the entries
    // or on the headers between them.
    auto choose = [&](int kind) {
        chooseInPopup(pane.visualizationTypePopup(), pane.visualizationTypePopup()->findData(QVariant::fromValue(qint64(kind))));
    };
    // A kind with one threshold comes first, so the next choice has to fill the empty slot as well
    // as replace the row in the other.
    choose(6);
    EXPECT_EQ(pane.minValueSlot()->row(), handlers.rowNamed(QStringLiteral("settingsRssiForFreqCoverage")));
    EXPECT_EQ(pane.maxValueSlot()->row(), nullptr);
    EXPECT_FALSE(pane.dataScaleControl()->actualScaleOptionEnabled());
    choose(0);
    EXPECT_EQ(pane.minValueSlot()->row(), handlers.rowNamed(QStringLiteral("settingsMinSignalValue")));
    EXPECT_EQ(pane.maxValueSlot()->row(), handlers.rowNamed(QStringLiteral("settingsMaxSignalValue")));
    // The rows of the kind chosen before are out of the column, kept for later.
    EXPECT_EQ(handlers.rowNamed(QStringLiteral("settingsRssiForFreqCoverage"))->parentWidget(), nullptr);
    chooseInPopup(pane.dataScaleControl()->scalePopUpButton(), 1);
    // Only the slots are hidden; the kind stays chosen.
    EXPECT_TRUE(pane.minValueSlot()->isHidden());
    EXPECT_TRUE(pane.maxValueSlot()->isHidden());
    // Exactly one call: the two kind changes before it told the subscriber nothing.
    ASSERT_EQ(told.calls.size(), 1u);
    EXPECT_EQ(told.calls[0], std::make_pair(quint64(0), 1));
    // Headers cannot be chosen.
    EXPECT_EQ(pane.visualizationTypePopup()->itemData(0).toLongLong(), -1);
}

} // namespace
