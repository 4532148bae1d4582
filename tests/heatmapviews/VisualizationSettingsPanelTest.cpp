#include "PopupTestSupport.h"

#include "heatmapviews/BriskenHeatmapDataScale.h"
#include "heatmapviews/BriskenHeatmapDataScaleControlView.h"
#include "heatmapviews/BriskenVisualizationSettingsPanel.h"
#include "platform/BriskenDefaults.h"
#include "report/ORAdvancedExportTroubleSettings.h"
#include "report/ORAdvancedExportVisualizationSettings.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using popup_test::chooseInPopup;

const char* const kKeys[] = {"BriskenHeatmapDataScaleSelections", "BriskenHeatmapCustomDataScaleValues",
                             "minSignalValue", "maxSignalValue", "minDownloadSpeed", "maxDownloadSpeed",
                             "minIperfUDPJitter", "maxIperfUDPJitter", "noiseGood", "noiseCritical"};

struct SettingsPanelTest : ::testing::Test {
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        for (const char* key : kKeys)
            BriskenDefaults::standard().remove(QString::fromLatin1(key));
    }
};

struct PanelTold : BriskenHeatmapDataScaleSelectionSubscriber {
    std::vector<std::pair<quint64, int>> calls;
    void heatmapDataScaleSelectionDidChangeForVisualizationType(quint64 kind, int selection) override
    {
        calls.emplace_back(kind, selection);
    }
};

// Types a whole number into a row and confirms it, as a user does.
void typeInto(QSpinBox* row, int value)
{
    row->setFocus();
    row->selectAll();
    QTest::keyClicks(row, QString::number(value));
    QTest::keyClick(row, Qt::Key_Return);
}

TEST_F(SettingsPanelTest, RowsStoreTheirValueInTheStoredUnitAndMakeTheKindCustom)
{
    const struct {
        quint64 kind;
        bool second;
        int typed;
        const char* key;
        double stored;
    } table[] = {
        {0, false, -80, "minSignalValue", -80},
        {8, false, 50, "minDownloadSpeed", 5e7},
        {15, true, 45, "maxIperfUDPJitter", 0.045},
    };
    for (const auto& row : table) {
        BriskenVisualizationSettingsPanel panel;
        PanelTold told;
        panel.setDataScaleSelectionSubscriber(&told);
        panel.setVisualizationType(row.kind);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        int rebuilds = 0;
        panel.rangeChangedByHand = [&](quint64 kind) {
            EXPECT_EQ(kind, row.kind);
            ++rebuilds;
        };
        typeInto(row.second ? panel.secondRow() : panel.firstRow(), row.typed);
        EXPECT_GE(rebuilds, 1) << row.kind;
        EXPECT_DOUBLE_EQ(BriskenDefaults::standard().value(QString::fromLatin1(row.key)).toDouble(), row.stored) << row.kind;
        EXPECT_EQ(BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(row.kind),
                  HeatmapDataScaleSelectionCustom);
    }
}

TEST_F(SettingsPanelTest, PartnerRowsStayOneApartAlsoForTheReversedNoisePair)
{
    BriskenVisualizationSettingsPanel panel;
    panel.setVisualizationType(18);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    typeInto(panel.secondRow(), -60);
    EXPECT_EQ(panel.firstRow()->maximum(), -61);
    ORAdvancedExportTroubleSettings trouble;
    trouble.resetSettings();
    trouble.applySettings();
    EXPECT_EQ(trouble.noiseCritical(), -60);

    panel.setVisualizationType(0);
    typeInto(panel.firstRow(), -75);
    EXPECT_EQ(panel.secondRow()->minimum(), -74);
}

TEST_F(SettingsPanelTest, SmartHidesTheRowsAndIsNotOfferedWhereItHasNoMeaning)
{
    BriskenVisualizationSettingsPanel panel;
    PanelTold told;
    panel.setDataScaleSelectionSubscriber(&told);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_TRUE(panel.firstRow()->isVisible());
    chooseInPopup(panel.dataScaleControl()->scalePopUpButton(), 1);
    EXPECT_FALSE(panel.firstRow()->isVisible());
    EXPECT_TRUE(panel.hideAreasBelowMinimumCheckbox()->isVisible());
    ASSERT_EQ(told.calls.size(), 1u);

    // A Smart stored for the coverage kind reads as Default and is told once.
    BriskenDefaults::standard().setValue(QStringLiteral("BriskenHeatmapDataScaleSelections"),
                                         QVariantMap{{QStringLiteral("4"), 1}});
    panel.setVisualizationType(4);
    EXPECT_EQ(panel.dataScaleControl()->selectedScale(), HeatmapDataScaleSelectionDefault);
    EXPECT_FALSE(panel.dataScaleControl()->actualScaleOptionEnabled());
    ASSERT_EQ(told.calls.size(), 2u);
    EXPECT_EQ(told.calls[1], std::make_pair(quint64(4), 0));
    panel.setVisualizationType(4);
    EXPECT_EQ(told.calls.size(), 2u);
}

TEST(SettingsPanelRows, EveryKindHasRowsWithinItsBounds)
{
    for (quint64 kind = 0; kind <= 22; ++kind) {
        const auto d = BriskenDataScaleRowsForVisualizationType(kind);
        EXPECT_EQ(d.rows, (kind == 4 || kind == 6 || kind == 7) ? 1 : 2) << kind;
        EXPECT_LT(d.lower, d.upper) << kind;
        EXPECT_FALSE(d.unit.isEmpty()) << kind;
    }
    EXPECT_EQ(BriskenDataScaleRowsForVisualizationType(23).rows, 0);
    EXPECT_EQ(BriskenDataScaleRowsForVisualizationType(15).factor, 1000);
    EXPECT_EQ(BriskenDataScaleRowsForVisualizationType(21).factor, 1e-6);
}

} // namespace
