/*
 * Tests the colour legends of the heatmap kinds, from plain calculations up to finished images.
 * The first tests check numbers: the class a value falls into, the marker's place on the bar, and
 * each kind's shape, unit and factor. The image tests then compare pixels between two drawings or
 * by rough hue, so they do not depend on exact colours. Pixel positions follow from the 230 by 22
 * image size and the bar and cell layout.
 */
#include "heatmapviews/BriskenHeatmapLegend.h"
#include "heatmap/ORAdvancedExportTroubleSettings.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(HeatmapLegend, TroubleshootingClassesFollowEachKindsComparisons)
{
    // Classes are 0 for critical, 1 for between, 2 for good and -1 for none, which a NaN value or
    // a kind without classes gives. Whether a limit itself counts differs by kind: with 10 and 25,
    // a value of 25 is good for kind 16 but still between for kind 19. Kind 18 runs the other way,
    // low being good: -80 is critical, -90 between and -95 good.
    const struct {
        quint64 kind;
        double critical, good, value;
        int expected;
    } table[] = {
        {18, -80, -90, -85, 1}, {18, -80, -90, -80, 0}, {18, -80, -90, -95, 2}, {18, -80, -90, -90, 1},
        {19, 10, 25, 25, 1},    {19, 10, 25, 26, 2},    {19, 10, 25, 9, 0},
        {16, 10, 25, 25, 2},    {16, 10, 25, 24.9, 1},  {16, 10, 25, 10, 1},   {16, 10, 25, 9.9, 0},
        {17, -70, -40, -70, 1}, {21, 5e6, 2e7, 0, 0},   {22, 5e6, 2e7, 2e7, 2},
        {16, 10, 25, NAN, -1},  {15, 10, 25, 12, -1},
        // Thresholds in the wrong order: the first matching comparison wins.
        {16, 25, 10, 20, 0},
    };
    // The function takes the value before the two thresholds, while the table lists it last. In
    // the swapped row, 20 is below the critical 25 and also above the good 10; critical is tested
    // first, so the class is 0.
    for (const auto& row : table)
        EXPECT_EQ(BriskenTroubleshootingClass(row.kind, row.value, row.critical, row.good), row.expected)
            << row.kind << " " << row.value;
}

TEST(HeatmapLegend, MissingTroubleshootingValuesCountAsWeakestOrNoSpeed)
{
    ORAdvancedExportTroubleSettings trouble;
    trouble.resetSettings();
    // Thresholds are a million times larger than the Mbps value passed in: 10.0 becomes 1e7, which
    // just reaches the good limit. A missing speed counts as zero and so is critical.
    trouble.setDownSpeedCritical(1e6);
    trouble.setDownSpeedGood(1e7);
    trouble.setRssiCritical(-70);
    trouble.setRssiGood(-40);
    EXPECT_EQ(BriskenTroubleshootingClassForValue(21, std::nullopt, trouble), 0);
    // Speeds under the pointer are in Mbps.
    EXPECT_EQ(BriskenTroubleshootingClassForValue(21, 10.0, trouble), 2);
    EXPECT_EQ(BriskenTroubleshootingClassForValue(17, std::nullopt, trouble), 0);
    EXPECT_EQ(BriskenTroubleshootingClassForValue(17, -50.0, trouble), 1);
}

TEST(HeatmapLegend, MarkerAndLabelColourPositions)
{
    // The result is one pixel left of the marker's middle. For -60 in -90 to -30 the share is
    // 30/60, giving 19 + 96 - 1 = 114. Values beyond the range stop at the bar's ends, 210 and 18.
    const double barX = 19, barWidth = 192;
    EXPECT_DOUBLE_EQ(*BriskenLegendMarkerX(-90, -30, -60, barX, barWidth), barX + barWidth / 2 - 1);
    EXPECT_DOUBLE_EQ(*BriskenLegendMarkerX(-90, -30, -10, barX, barWidth), barX + barWidth - 1);
    EXPECT_DOUBLE_EQ(*BriskenLegendMarkerX(-90, -30, -120, barX, barWidth), barX - 1);
    // A range that is empty, reversed or infinite has no usable width to divide by, so there is no
    // marker.
    EXPECT_FALSE(BriskenLegendMarkerX(-50, -50, -50, barX, barWidth));
    EXPECT_FALSE(BriskenLegendMarkerX(-30, -90, -60, barX, barWidth));
    EXPECT_FALSE(BriskenLegendMarkerX(-90, INFINITY, -60, barX, barWidth));

    // -45 lies 45/60 = 0.75 of the way up; a reversed bar takes 1 - 0.75. A range without width
    // gives 1.0 instead of dividing by zero.
    EXPECT_DOUBLE_EQ(BriskenLegendColourLocation(-90, -30, -45, false), 0.75);
    EXPECT_DOUBLE_EQ(BriskenLegendColourLocation(-90, -30, -45, true), 0.25);
    EXPECT_DOUBLE_EQ(BriskenLegendColourLocation(-90, -90, -45, false), 1.0);
}

TEST(HeatmapLegend, KindsUnitsFactorsAndCells)
{
    // The factor turns a stored value into the unit shown. Kind 8 needs 1e-6 to reach Mbps while
    // kind 10 is in Mbps already, and kind 15 goes from seconds to milliseconds.
    const struct {
        quint64 kind;
        BriskenLegendKind::Shape shape;
        const char* unit;
        double factor;
        bool reversed;
    } table[] = {
        {0, BriskenLegendKind::ColourBar, "dBm", 1, false},    {2, BriskenLegendKind::ColourBar, "dB", 1, false},
        {4, BriskenLegendKind::APCount, "", 1, false},         {5, BriskenLegendKind::ColourBar, "dBm", 1, true},
        {6, BriskenLegendKind::Bands, "", 1, false},           {7, BriskenLegendKind::PHYModes, "", 1, false},
        {8, BriskenLegendKind::ColourBar, "Mbps", 1e-6, false}, {10, BriskenLegendKind::ColourBar, "Mbps", 1, false},
        {15, BriskenLegendKind::ColourBar, "ms", 1000, true},  {16, BriskenLegendKind::Troubleshooting, "", 1, false},
        {23, BriskenLegendKind::None, "", 1, false},
    };
    for (const auto& row : table) {
        const BriskenLegendKind legend = BriskenLegendKindForVisualizationType(row.kind);
        EXPECT_EQ(legend.shape, row.shape) << row.kind;
        EXPECT_EQ(legend.unit, QString::fromLatin1(row.unit)) << row.kind;
        EXPECT_EQ(legend.factor, row.factor) << row.kind;
        EXPECT_EQ(legend.reversed, row.reversed) << row.kind;
    }
    // The text function expects a value already in the shown unit: 1.254 becomes 1.25 ms, not 1254
    // ms.
    EXPECT_EQ(BriskenLegendValueText(15, 1.254), QStringLiteral("1.25 ms"));
    EXPECT_EQ(BriskenLegendValueText(0, -60.5), QStringLiteral("-61 dBm"));
    // There are six cells, 0 to 5, and the last one takes larger counts too. A count of -1 means
    // no cell.
    EXPECT_EQ(BriskenAPCountCell(9), 5);
    EXPECT_EQ(BriskenAPCountCell(0), 0);
    EXPECT_EQ(BriskenAPCountCell(-1), -1);
}

// The hue of a pixel, to tell the ends of the bar apart without fixing exact colours.
bool isRedder(QRgb pixel) { return qRed(pixel) > qBlue(pixel) + 40; }
bool isBluer(QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 40; }

TEST(HeatmapLegend, ColourBarIsMirroredForKindsWhereLowIsGood)
{
    ORAdvancedExportVisualizationSettings visualization;
    visualization.resetSettings();
    ORAdvancedExportTroubleSettings trouble;
    trouble.resetSettings();
    // The bar runs from x 19 to 210, so columns 25 and 205 lie six and five pixels inside its
    // ends; row 11 is half the height.
    const QSize size(230, 22);
    const QImage signal = BriskenLegendImageForVisualizationType(0, visualization, trouble, size, std::nullopt, false);
    const QImage noise = BriskenLegendImageForVisualizationType(5, visualization, trouble, size, std::nullopt, false);
    ASSERT_EQ(signal.size(), size);
    // The low end of the scheme on the left, the high end on the right; noise runs the other way.
    EXPECT_TRUE(isBluer(signal.pixel(25, 11)));
    EXPECT_TRUE(isRedder(signal.pixel(205, 11)));
    EXPECT_TRUE(isRedder(noise.pixel(25, 11)));
    EXPECT_TRUE(isBluer(noise.pixel(205, 11)));
    EXPECT_TRUE(BriskenLegendImageForVisualizationType(23, visualization, trouble, size, std::nullopt, false).isNull());
}

TEST(HeatmapLegend, MarkerIsDrawnOnlyForAValidRange)
{
    const QSize size(230, 22);
    const QImage plain = BriskenColourBarLegendImage(0, size, -90, -30, std::nullopt, "dBm", false, Qt::white, false);
    const QImage marked = BriskenColourBarLegendImage(0, size, -90, -30, -60.0, "dBm", false, Qt::white, false);
    // The value equals both ends of an empty range, so it must draw exactly what the same call
    // without a value draws.
    const QImage empty = BriskenColourBarLegendImage(0, size, -50, -50, -50.0, "dBm", false, Qt::white, false);
    // Bar x 19 and width 192: the marker's middle column is at 19 + 96.
    const int x = 19 + 96;
    EXPECT_GT(qGray(marked.pixel(x, 11)), qGray(plain.pixel(x, 11)));
    // Twenty pixels away the bar is untouched, so the marker is drawn over it without shifting or
    // recolouring the rest.
    EXPECT_EQ(marked.pixel(x - 20, 11), plain.pixel(x - 20, 11));
    const QImage emptyPlain = BriskenColourBarLegendImage(0, size, -50, -50, std::nullopt, "dBm", false, Qt::white, false);
    EXPECT_EQ(empty, emptyPlain);
}

TEST(HeatmapLegend, CellLegendsRingTheHighlightedCell)
{
    const QSize size(230, 22);
    const QImage none = BriskenAPCountLegendImage(size, -1);
    const QImage nine = BriskenAPCountLegendImage(size, 9);
    // Two margins of 2 and five gaps of 6 make 34, so a cell is 196 / 6 = 32 wide after integer
    // division. The last cell then starts at 2 + 5 * 38 = 192, and its ring shows at 191.
    const int cw = (230 - 34) / 6;
    const int lastX = 2 + 5 * (cw + 6);
    // The ring sits just outside the cell's edge.
    EXPECT_NE(nine.pixel(lastX - 1, 11), none.pixel(lastX - 1, 11));
    EXPECT_EQ(nine.pixel(1, 11), none.pixel(1, 11));
    // The first cell starts at x 2, so column 1 shows its ring for class 0 and plain background
    // for class 2. Column 8 lies inside that cell.
    const QImage good = BriskenTroubleshootingLegendImage(size, 2);
    const QImage critical = BriskenTroubleshootingLegendImage(size, 0);
    EXPECT_NE(good.pixel(1, 11), critical.pixel(1, 11));
    EXPECT_TRUE(isRedder(critical.pixel(8, 11)));
}

} // namespace

TEST(HeatmapLegend, PreviewLevelsNameTheirSignalRanges)
{
    const struct {
        int level;
        const char* text;
    } table[] = {
        {0, "Weak less than -89 dBm"},
        {1, "Poor from -89 dBm to -78 dBm"},
        {2, "Avarage from -78 dBm to -67 dBm"},
        {3, "Good from -67 dBm to -55 dBm"},
        {4, "Strong more than -55 dBm"},
        {-1, ""},
        {5, ""},
    };
    // Neighbouring levels share their limit, such as -89 for levels 0 and 1. A level outside 0 to
    // 4 gives an empty text.
    for (const auto& row : table)
        EXPECT_EQ(BriskenPreviewLevelDescription(row.level), QString::fromUtf8(row.text)) << row.level;
}
