/*
 * Checks the row backgrounds of the tables, by probing painted pixels and by asking the row views
 * for their shapes and rectangles. draw() answers whether it painted anything, so that a false
 * leaves the row to its inherited background.
 */
#include "controls/ORTableRowView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

TEST(RowViews, GroupColourAndBorders)
{
    ORTableRowView row;
    QImage image(100, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    EXPECT_FALSE(row.draw(painter, QRectF(0, 0, 100, 20))); // nothing set: the inherited background
    row.groupColor = QColor(Qt::yellow);
    row.borderColor = QColor(Qt::blue);
    EXPECT_TRUE(row.draw(painter, QRectF(0, 0, 100, 19)));
    painter.end();
    EXPECT_EQ(QColor(image.pixel(50, 10)), QColor(Qt::yellow));
    EXPECT_EQ(QColor(image.pixel(50, 0)), QColor(Qt::blue));
}

TEST(RowViews, LevelBackgroundRoundsOnlyTheLevelEnds)
{
    const QRectF row(0, 0, 300, 30);
    ORBuildingGroupFrameRowView level;
    level.isLevel = true;
    level.isFirstRowInLevel = true;
    const QPainterPath first = level.levelBackground(row);
    EXPECT_EQ(first.boundingRect(), QRectF(8, 0, 260, 30));
    // The probes sit half a pixel inside the corner, where rounding cuts the shape away but a
    // square corner still covers the point.
    EXPECT_FALSE(first.contains(QPointF(8.5, 0.5)));   // a rounded top-left corner
    EXPECT_TRUE(first.contains(QPointF(8.5, 29.5)));   // a square bottom-left corner
    level.isFirstRowInLevel = false;
    level.isLastRowInLevel = true;
    const QPainterPath last = level.levelBackground(row);
    EXPECT_TRUE(last.contains(QPointF(8.5, 0.5)));
    EXPECT_FALSE(last.contains(QPointF(8.5, 29.5)));

    ORBuildingGroupFrameRowView outside;
    EXPECT_TRUE(outside.levelBackground(row).isEmpty());
    EXPECT_EQ(outside.frameBounds(row), row); // without buildings nothing is moved in
    outside.isBuilding = true;
    EXPECT_EQ(outside.frameBounds(row), QRectF(8, 0, 284, 30));
    // The selection lies 8 further in than the level's background on both sides: 8 to 268 becomes
    // 16 to 260.
    EXPECT_EQ(level.selectionRect(row), QRectF(16, 0, 244, 30));
}
