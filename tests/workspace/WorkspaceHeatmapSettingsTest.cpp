#include "TestSupport.h"

#include "heatmapviews/BriskenHeatmapDataScaleControlView.h"
#include "heatmapviews/BriskenPrefsHeatmapRows.h"
#include "platform/BriskenDefaults.h"
#include "report/ORAdvancedExportVisualizationSettings.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "workspace/BriskenWorkspaceHeatmapSettings.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The Map View page and the heat-map slot as the Preferences window hands them over.
struct HandedOverPreferences {
    QWidget window;
    BriskenSurveyWorkspaceHost::MapViewPane pane;
    QWidget* heatmapSlot = nullptr;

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
        for (QWidget* w : std::initializer_list<QWidget*>{
                 pane.sliderPrefsNumOfMeasurements, pane.popupButtonPrefsSamplePointsIndicator,
                 pane.popupButtonPrefsSurveyApMarkersSize, pane.checkBoxPrefsSound, pane.checkBoxPrefsSurveyUnderlyingMap,
                 pane.checkBoxPrefsSurveyShowPath, pane.checkBoxPrefsSurveyGreyUnmeasured,
                 pane.checkBoxPrefsSurveyShowDataBetweenSamples, pane.checkBoxPrefsSurveyShowApTitles,
                 pane.checkBoxPrefsSurveyMultyFloorApPlacement, pane.checkBoxPrefsDisplayAPName})
            column->addWidget(w);
        heatmapSlot = new QWidget(&window);
        new QVBoxLayout(heatmapSlot);
        column->addWidget(heatmapSlot);
    }
};

const char* const kMapViewKeys[] = {"scanSamplesCount", "playSoundOnScan", "samplePointsType", "apMarkersSize",
                                    "isDrawBgMap", "isDrawPath", "grayUnmeasuredArea", "showDataBetweenPoints",
                                    "showAPsTitles", "showAPName", "multiFlorAPPlacement", "hideAreasBelowMinimum"};

class WorkspaceHeatmapSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        brisken_test::testHome();
        for (const char* key : kMapViewKeys)
            BriskenDefaults::standard().remove(QString::fromLatin1(key));
        workspace = BriskenSurveyMainVisualizationView::surveyMainVisualizationView();
        BriskenSurveyWorkspaceHost::Handover handover;
        handover.windowPreferences = &prefs.window;
        handover.mapViewPane = prefs.pane;
        handover.heatmapRowsSlot = prefs.heatmapSlot;
        workspace->initSurveyView(handover);
        workspace->initPreferences(nullptr);
        prefs.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&prefs.window, brisken_test::eventCeilingMs()));
    }
    void TearDown() override
    {
        for (const char* key : kMapViewKeys)
            BriskenDefaults::standard().remove(QString::fromLatin1(key));
    }

    HandedOverPreferences prefs;
    std::shared_ptr<BriskenSurveyMainVisualizationView> workspace;
};

void clickBox(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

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
    EXPECT_FALSE(BriskenDefaults::standard().boolForKey(QStringLiteral("isDrawPath"), true));
    clickBox(pane.checkBoxPrefsSurveyMultyFloorApPlacement);
    EXPECT_TRUE(canvas->isMultifloorAPPlacement());
    clickBox(pane.checkBoxPrefsSound);
    EXPECT_FALSE(workspace->playSoundOnScan());
    EXPECT_FALSE(BriskenDefaults::standard().boolForKey(QStringLiteral("playSoundOnScan"), true));

    // "None" in the data-points indicator.
    QComboBox* indicator = pane.popupButtonPrefsSamplePointsIndicator;
    indicator->showPopup();
    QAbstractItemView* list = indicator->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
    EXPECT_EQ(canvas->scanMarkerType(), 0u);
    EXPECT_EQ(BriskenDefaults::standard().integerForKey(QStringLiteral("samplePointsType"), 1), 0);

    // The heat-map page's switch is stored; with no heat map on screen nothing is built.
    clickBox(heatmapPane->hideAreasBelowMinimumCheckbox());
    ORAdvancedExportVisualizationSettings stored;
    stored.resetSettings();
    stored.applySettings();
    EXPECT_TRUE(stored.hideAreasBelowMinimum());
    EXPECT_FALSE(workspace->heatmapSettings().shouldRebuildForHideAreasBelowMinimumChange());
}

} // namespace
