#include "TestSupport.h"

#include "controls/ORBriskenVisualizationSettingsView.h"
#include "heatmapviews/BriskenHeatmapDataScale.h"
#include "heatmapviews/BriskenHeatmapDataScaleControlView.h"
#include "heatmapviews/BriskenHeatmapSettingsHandlers.h"
#include "heatmap/ORAdvancedExportTroubleSettings.h"
#include "heatmapviews/BriskenPrefsHeatmapRows.h"
#include "platform/BriskenDefaults.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "workspace/BriskenWorkspaceHeatmapSettings.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QToolButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The Map View page and the heat-map slot as the Preferences window hands them over.
struct HandedOverPreferences {
    // Owns the controls below: each is created as a child of this window, so Qt deletes them with
    // it, and the pointers in the pane must not be used after that.
    QWidget window;
    BriskenSurveyWorkspaceHost::MapViewPane pane;
    QWidget* heatmapSlot = nullptr;

    // Builds bare controls without texts, ranges or entries. What the tests later read from them,
    // such as the "Simple" entry or a slider value of 3, has to come from the workspace's
    // preferences setup.
    HandedOverPreferences()
    {
        auto* column = new QVBoxLayout(&window);
        pane.sliderPrefsNumOfMeasurements = new QSlider(Qt::Horizontal, &window);
        pane.labelPrefsNumOfMesurements = new QLabel(&window);
        pane.popupButtonPrefsSamplePointsIndicator = new QComboBox(&window);
        pane.labelPrefsSamplePoinysIndicator = new QLabel(&window);
        pane.popupButtonPrefsSurveyApMarkersSize = new QComboBox(&window);
        pane.labelPrefsSurveyApMarkerSize = new QLabel(&window);
        pane.checkBoxPrefsSound = new QCheckBox(&window);
        pane.checkBoxPrefsSurveyUnderlyingMap = new QCheckBox(&window);
        pane.checkBoxPrefsSurveyShowPath = new QCheckBox(&window);
        pane.checkBoxPrefsSurveyGreyUnmeasured = new QCheckBox(&window);
        pane.checkBoxPrefsSurveyShowDataBetweenSamples = new QCheckBox(&window);
        pane.checkBoxPrefsSurveyShowApTitles = new QCheckBox(&window);
        pane.checkBoxPrefsSurveyMultyFloorApPlacement = new QCheckBox(&window);
        pane.checkBoxPrefsDisplayAPName = new QCheckBox(&window);
        // Only the controls go into the layout, which gives them separate places in the window so
        // that a click by coordinates hits the intended one. The labels are just children of the
        // window.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 pane.sliderPrefsNumOfMeasurements, pane.popupButtonPrefsSamplePointsIndicator,
                 pane.popupButtonPrefsSurveyApMarkersSize, pane.checkBoxPrefsSound, pane.checkBoxPrefsSurveyUnderlyingMap,
                 pane.checkBoxPrefsSurveyShowPath, pane.checkBoxPrefsSurveyGreyUnmeasured,
                 pane.checkBoxPrefsSurveyShowDataBetweenSamples, pane.checkBoxPrefsSurveyShowApTitles,
                 pane.checkBoxPrefsSurveyMultyFloorApPlacement, pane.checkBoxPrefsDisplayAPName})
            column->addWidget(w);
        heatmapSlot = new QWidget(&window);
        // The slot arrives with an empty layout of its own. The tests find the rows placed under
        // it with findChild, so they do not depend on their position.
        new QVBoxLayout(heatmapSlot);
        column->addWidget(heatmapSlot);
    }
};

// Default keys wiped around each test. A test that changes another map-view setting needs its key
// here, or the value stays behind for the next test's first-run checks.
const char* const kMapViewKeys[] = {"scanSamplesCount", "playSoundOnScan", "samplePointsType", "apMarkersSize",
                                    "isDrawBgMap", "isDrawPath", "grayUnmeasuredArea", "showDataBetweenPoints",
                                    "showAPsTitles", "showAPName", "multiFlorAPPlacement", "hideAreasBelowMinimum"};

// Gives each test a fresh Preferences window joined to a workspace. Setup must finish before a
// test reads a control, since the controls start out empty.
class WorkspaceHeatmapSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        brisken_test::testHome();
        // The keys go before the workspace is set up, so that it finds no stored value and the
        // controls show the first-run values.
        for (const char* key : kMapViewKeys)
            BriskenDefaults::standard().remove(QString::fromLatin1(key));
        workspace = BriskenSurveyMainVisualizationView::surveyMainVisualizationView();
        // The handover carries pointers only; the widgets stay owned by the fixture's window. It
        // has to be complete before initSurveyView, and initPreferences comes after that.
        BriskenSurveyWorkspaceHost::Handover handover;
        handover.windowPreferences = &prefs.window;
        handover.mapViewPane = prefs.pane;
        handover.heatmapRowsSlot = prefs.heatmapSlot;
        workspace->initSurveyView(handover);
        workspace->initPreferences(nullptr);
        prefs.window.show();
        // Clicks are sent to positions inside the widgets, so the window has to be on screen and
        // laid out first. An assertion here stops the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&prefs.window, brisken_test::eventCeilingMs()));
    }
    // Removes the same keys again, so that the switches clicked here do not leak into tests of
    // other fixtures that share the defaults.
    void TearDown() override
    {
        for (const char* key : kMapViewKeys)
            BriskenDefaults::standard().remove(QString::fromLatin1(key));
    }

    // Declared before the workspace, so it is destroyed after it: the fixture lets go of its
    // workspace pointer while the controls handed over still exist.
    HandedOverPreferences prefs;
    std::shared_ptr<BriskenSurveyMainVisualizationView> workspace;
};

void clickBox(QCheckBox* box)
{
    // Aims near the left edge, where the box is drawn. The layout may stretch the widget far
    // beyond its text, and a click in its middle could then miss the part that reacts.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// First checks the untouched page, then clicks switches and looks for each change in two places:
// the live object and the defaults.
TEST_F(WorkspaceHeatmapSettings, TheMapViewPageShowsTheFirstRunValuesAndItsSwitchesReachTheCanvas)
{
    const auto& pane = prefs.pane;
    EXPECT_EQ(pane.sliderPrefsNumOfMeasurements->value(), 3);
    EXPECT_TRUE(pane.checkBoxPrefsSound->isChecked());
    EXPECT_EQ(pane.popupButtonPrefsSamplePointsIndicator->currentText(), QStringLiteral("Simple"));
    EXPECT_EQ(pane.popupButtonPrefsSurveyApMarkersSize->currentText(), QStringLiteral("Large"));
    for (QCheckBox* on : {pane.checkBoxPrefsSurveyUnderlyingMap, pane.checkBoxPrefsSurveyShowPath,
                          pane.checkBoxPrefsSurveyGreyUnmeasured, pane.checkBoxPrefsSurveyShowDataBetweenSamples,
                          pane.checkBoxPrefsSurveyShowApTitles, pane.checkBoxPrefsDisplayAPName})
        EXPECT_TRUE(on->isChecked()) << on->text().toStdString();
    EXPECT_FALSE(pane.checkBoxPrefsSurveyMultyFloorApPlacement->isChecked());
    EXPECT_EQ(pane.checkBoxPrefsSurveyShowDataBetweenSamples->text(), QStringLiteral("Fill gaps between data points"));
    auto* heatmapPane = prefs.heatmapSlot->findChild<BriskenPrefsHeatmapRows*>();
    ASSERT_NE(heatmapPane, nullptr);
    EXPECT_FALSE(heatmapPane->hideAreasBelowMinimumCheckbox()->isChecked());

    auto* canvas = workspace->visualizationView;
    clickBox(pane.checkBoxPrefsSurveyShowPath);
    EXPECT_FALSE(canvas->isShowPath());
    // The fallback is true, the opposite of what is expected, so a key that was never written
    // fails the check as well. The sound switch below is checked in the same way.
    EXPECT_FALSE(BriskenDefaults::standard().boolForKey(QStringLiteral("isDrawPath"), true));
    clickBox(pane.checkBoxPrefsSurveyMultyFloorApPlacement);
    EXPECT_TRUE(canvas->isMultifloorAPPlacement());
    clickBox(pane.checkBoxPrefsSound);
    EXPECT_FALSE(workspace->document().playSoundOnScan());
    EXPECT_FALSE(BriskenDefaults::standard().boolForKey(QStringLiteral("playSoundOnScan"), true));

    // "None" in the data-points indicator.
    QComboBox* indicator = pane.popupButtonPrefsSamplePointsIndicator;
    // The list needs to be open before the click, because the row's rectangle is taken from the
    // visible view.
    indicator->showPopup();
    QAbstractItemView* list = indicator->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
    // Row and stored value differ: "None" is the third row, index 2, but the marker type it sets
    // is 0.
    EXPECT_EQ(canvas->scanMarkerType(), 0u);
    // With a fallback of 1, a missing key cannot pass for the expected 0.
    EXPECT_EQ(BriskenDefaults::standard().integerForKey(QStringLiteral("samplePointsType"), 1), 0);

    // The heat-map page's switch is stored; with no heat map on screen nothing is built.
    clickBox(heatmapPane->hideAreasBelowMinimumCheckbox());
    ORAdvancedExportVisualizationSettings stored;
    // The record is reset first, so the true read afterwards has to come from what applySettings
    // loads, not from a value left in the object.
    stored.resetSettings();
    stored.applySettings();
    EXPECT_TRUE(stored.hideAreasBelowMinimum());
    EXPECT_FALSE(workspace->heatmapSettings().shouldRebuildForHideAreasBelowMinimumChange());
}

// Stores values away from the defaults, then undoes them in steps from narrow to wide, checking
// after each step what changed and what had to stay.
TEST_F(WorkspaceHeatmapSettings, ResetsReachTheStoredRecordsAndThePreferencesRows)
{
    // Away from every default: the signal pair, the noise troubleshooting pair and the commons.
    {
        BriskenStoredHeatmapSettings changed;
        changed.visualization.setValue(ORAdvancedExportVisualizationSettings::MinSignalValue, -80);
        changed.visualization.setMinRSSIShowAP(-70);
        changed.visualization.setHeatmapDetailsLevel(3);
        ORAdvancedExportTroubleSettings::Field critical, good;
        // Looks up which two fields belong to kind 18 and returns them through the pointers.
        // Changing one of the pair is enough to make the kind count as not default.
        ASSERT_TRUE(ORAdvancedExportTroubleSettings::fieldsForVisualizationType(18, &critical, &good));
        changed.trouble.setValue(critical, -40);
        // The two records are saved separately; leaving one out would lose its changes when this
        // object goes out of scope.
        changed.visualization.saveSettings();
        changed.trouble.saveSettings();
    }
    BriskenWorkspaceHeatmapSettings& settings = workspace->heatmapSettings();
    // The visible settings depend on the kind on screen, so the mask expected below holds only for
    // kind 0.
    ASSERT_EQ(workspace->document().visualizeType(), 0);
    // A survey's signal kind shows the legend scheme and the access-point threshold, not the
    // planning detail level.
    EXPECT_EQ(settings.visibleHeatmapCommonSettings(), quint64(BriskenHeatmapCommonSettingLegendType | BriskenHeatmapCommonSettingAPDetection));
    EXPECT_FALSE(settings.isDefaultCommonHeatmapSettings());
    EXPECT_FALSE(settings.isDefaultHeatmapSettingsForVisualizationType(0));
    EXPECT_FALSE(settings.isDefaultHeatmapSettingsForVisualizationType(18));

    // The third scheme, chosen in the Preferences pane.
    auto* legendRow = prefs.heatmapSlot->findChild<ORBriskenPrefsVisualizationLegendTypeSettingsView*>(QStringLiteral("settingsLegendType"));
    ASSERT_NE(legendRow, nullptr);
    QTest::mouseClick(legendRow->radioButton3, Qt::LeftButton, {}, QPoint(8, legendRow->radioButton3->height() / 2));
    EXPECT_EQ(legendRow->selectedItem(), 2);
    // A new temporary reads the store again, which shows that the click was saved and not just
    // displayed. The selected index is zero-based: the third button gives 2.
    EXPECT_EQ(BriskenStoredHeatmapSettings().visualization.legendGradientType(), 2u);

    // Resets only what the current kind shows: the threshold goes from -70 to -50 and the legend
    // from 2 to 0, while the detail level stays at 3.
    settings.resetVisibleCommonHeatmapSettingsToDefault();
    {
        const BriskenStoredHeatmapSettings stored;
        EXPECT_EQ(stored.visualization.minRSSIShowAP(), -50.0);
        EXPECT_EQ(stored.visualization.legendGradientType(), 0u);
        EXPECT_EQ(stored.visualization.heatmapDetailsLevel(), 3u); // not shown for this kind: kept
    }
    // True although the detail level is still 3 in the store: the check, like the reset before it,
    // leaves out settings not shown for this kind.
    EXPECT_TRUE(settings.isDefaultCommonHeatmapSettings());
    EXPECT_EQ(legendRow->selectedItem(), 0);
    // The wider reset includes the hidden setting too, taking the detail level from 3 to 1.
    settings.resetCommonHeatmapSettingsToDefault();
    EXPECT_EQ(BriskenStoredHeatmapSettings().visualization.heatmapDetailsLevel(), 1u);

    // A kind's reset touches its own record only.
    settings.resetHeatmapSettingsToDefaultForVisualizationType(18);
    EXPECT_TRUE(settings.isDefaultHeatmapSettingsForVisualizationType(18));
    EXPECT_FALSE(settings.isDefaultHeatmapSettingsForVisualizationType(0));
    // Kind 0 still has its -80 at this point; the form without a kind argument clears it.
    settings.resetHeatmapSettingsToDefault();
    EXPECT_TRUE(settings.isDefaultHeatmapSettingsForVisualizationType(0));
}

// Flattens both lists to "tag:title" strings, so one comparison covers tags, titles and order
// together.
TEST_F(WorkspaceHeatmapSettings, BothVisualizationListsHaveTheSameDisabledSectionHeaders)
{
    auto* heatmapPane = prefs.heatmapSlot->findChild<BriskenPrefsHeatmapRows*>();
    ASSERT_NE(heatmapPane, nullptr);
    QComboBox* kinds = heatmapPane->visualizationTypePopup();
    QMenu* header = workspace->popupHeaderVisualizations->menu();
    ASSERT_NE(header, nullptr);
    QStringList headerList, prefsList;
    for (QAction* item : header->actions()) {
        // A negative tag marks a section header, which must not be selectable; a tag of zero or
        // more is a kind.
        const bool isHeader = item->data().toInt() < 0;
        EXPECT_EQ(item->isEnabled(), !isHeader) << item->text().toStdString();
        headerList << QStringLiteral("%1:%2").arg(item->data().toInt()).arg(item->text());
    }
    // The combo box has no call to ask whether an entry is enabled, so the state is read from the
    // items of its standard model.
    auto* model = qobject_cast<QStandardItemModel*>(kinds->model());
    ASSERT_NE(model, nullptr);
    for (int row = 0; row < kinds->count(); ++row) {
        const qint64 tag = kinds->itemData(row).toLongLong();
        EXPECT_EQ(model->item(row)->isEnabled(), tag >= 0) << kinds->itemText(row).toStdString();
        prefsList << QStringLiteral("%1:%2").arg(tag).arg(kinds->itemText(row));
    }
    EXPECT_EQ(headerList, prefsList);
    // Each header above a kind shifts its row by one: kind 8 is at row 10 after two headers, kind
    // 16 at row 19 after three.
    ASSERT_EQ(headerList.size(), 26);
    EXPECT_EQ(headerList[0], QStringLiteral("-1:Passive scanning"));
    EXPECT_EQ(headerList[9], QStringLiteral("-1:Active scanning"));
    EXPECT_TRUE(headerList[10].startsWith(QStringLiteral("8:")));
    EXPECT_EQ(headerList[18], QStringLiteral("-1:Troubleshooting"));
    EXPECT_TRUE(headerList[19].startsWith(QStringLiteral("16:")));
    // Both select the kind on screen.
    EXPECT_EQ(heatmapPane->visualizationType(), qint64(workspace->document().visualizeType()));
}

} // namespace
