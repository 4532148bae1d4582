/*
 * Clicks the palette chooser's tiles and checks that the selected type, the signal and the ring on
 * the tiles stay in step, then samples the small legend pictures. The chooser is exposed before
 * the clicks, and the signal spy starts after the initial state is checked, so it counts only what
 * happens later.
 */
#include "heatmapviews/ORPreviewPaletteColorSelectionView.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts over all tiles, so a ring left behind on the old tile shows as 2.
int ringedTiles(const ORPreviewPaletteColorSelectionView& chooser)
{
    int count = 0;
    for (const auto* item : chooser.paletteItemViews())
        count += item->isSelected() ? 1 : 0;
    return count;
}

TEST(PreviewPaletteChooser, ClicksSelectTellAndKeepOneRing)
{
    ORPreviewPaletteColorSelectionView chooser;
    chooser.resize(220, ORPreviewPaletteColorSelectionView::preferredHeight());
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    EXPECT_EQ(chooser.selectedPaletteType(), 1u);
    EXPECT_EQ(ringedTiles(chooser), 1);
    QSignalSpy told(&chooser, &ORPreviewPaletteColorSelectionView::didSelectPaletteType);

    // Tile 2 is clicked twice: choosing the tile already selected is told again, so the count runs
    // 1, 2, 3.
    const struct {
        int tile;
        quint64 expected;
    } clicks[] = {{2, 2}, {2, 2}, {0, 0}};
    int expectedCount = 0;
    for (const auto& click : clicks) {
        QTest::mouseClick(chooser.paletteItemViews()[click.tile], Qt::LeftButton);
        ++expectedCount;
        ASSERT_EQ(told.count(), expectedCount);
        EXPECT_EQ(told.last().at(0).toULongLong(), click.expected);
        EXPECT_EQ(chooser.selectedPaletteType(), click.expected);
        EXPECT_EQ(ringedTiles(chooser), 1);
        EXPECT_TRUE(chooser.paletteItemViews()[click.tile]->isSelected());
    }

    // 5 matches none of the three tiles and must leave the type at 0; the count check below also
    // proves that this call told nothing.
    chooser.setSelectedPaletteType(5);
    EXPECT_EQ(chooser.selectedPaletteType(), 0u);
    chooser.paletteItemViews()[1]->setEnabled(false);
    QTest::mouseClick(chooser.paletteItemViews()[1], Qt::LeftButton);
    EXPECT_EQ(told.count(), expectedCount);

    // Three 52-point tiles in the 168-point row leave 6 points between neighbours.
    const auto& tiles = chooser.paletteItemViews();
    // 168 − 3 × 52 = 12, shared by two gaps.
    EXPECT_EQ(tiles[1]->x() - (tiles[0]->x() + 52), 6);
    EXPECT_EQ(tiles[2]->x() - (tiles[1]->x() + 52), 6);
}

TEST(PreviewPaletteChooser, MiniatureBarsRiseAndMarkTheHighlightedLevel)
{
    const QImage plain = BriskenPreviewPaletteLegendImageRenderer::legendImageWithSize(QSize(38, 22), -1, 1);
    ASSERT_EQ(plain.size(), QSize(38, 22));
    // The first bar is a quarter high, the last one full height.
    EXPECT_EQ(qAlpha(plain.pixel(3, 3)), 0);
    // A quarter of 22 is 5.5, so row 3 from the top lies above the first bar but inside the last.
    EXPECT_GT(qAlpha(plain.pixel(34, 3)), 0);
    const QImage marked = BriskenPreviewPaletteLegendImageRenderer::legendImageWithSize(QSize(38, 22), 4, 1);
    EXPECT_NE(marked, plain);
    EXPECT_TRUE(BriskenPreviewPaletteLegendImageRenderer::legendImageWithSize(QSize(0, 22), -1, 1).isNull());
}

} // namespace
