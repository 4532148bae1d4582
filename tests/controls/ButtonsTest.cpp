#include "controls/ORButton.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

TEST(Button, PaddingWidensTheNaturalSize)
{
    ORButton plain(QStringLiteral("Start"));
    ORButton padded(QStringLiteral("Start"));
    padded.setHorizontalPadding(20);
    EXPECT_EQ(padded.sizeHint().width(), plain.sizeHint().width() + 20);
    padded.setRightPadding(6);
    padded.setLeftPadding(4);
    // The side paddings rule now.
    EXPECT_EQ(padded.sizeHint().width(), plain.sizeHint().width() + 10);
    const int changes = padded.paddingChanges();
    padded.setLeftPadding(4);
    EXPECT_EQ(padded.paddingChanges(), changes);
    padded.setTopPadding(-3);
    EXPECT_EQ(padded.contentPadding().top, 0);
    ORTextToolbarButton toolbar(QStringLiteral("Export"));
    EXPECT_EQ(toolbar.horizontalPadding(), 8);
}

TEST(FlatButton, StateColours)
{
    ORFlatButton button;
    EXPECT_EQ(button.roundRadius, 6);
    button.backgroundColor = Qt::gray;
    button.pressedBackgroundColor = Qt::blue;
    EXPECT_EQ(button.fillFor(true, false), QColor(Qt::gray)); // highlights by nothing: keeps its colour
    button.highlightBackgroundColor = Qt::red;
    EXPECT_EQ(button.fillFor(true, true), QColor(Qt::red));
    EXPECT_EQ(button.fillFor(false, true), QColor(Qt::blue));
}

TEST(LevelIndicator, SegmentsTable)
{
    ORLevelIndicator level;
    EXPECT_EQ(ORLevelIndicator::segmentCount(44), 15);
    EXPECT_EQ(ORLevelIndicator::segmentCount(1), 0);
    EXPECT_EQ(level.litSegments(50, 44), 8); // 50 / 6.67 = 7.5, rounded up
    EXPECT_EQ(level.litSegments(0, 44), 0);
    EXPECT_GE(level.litSegments(150, 44), 15);
    level.warningValue = 80;
    level.criticalValue = 40;
    EXPECT_EQ(level.levelColor(150), level.criticalFillColor);
    EXPECT_EQ(level.levelColor(60), level.warningFillColor);
    EXPECT_EQ(level.levelColor(20), level.fillColor);

    QImage image(44, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    level.draw(painter, QRectF(0, 0, 44, 20), 50);
    painter.end();
    EXPECT_GT(qAlpha(image.pixel(1, 10)), 200);  // a lit segment
    EXPECT_EQ(qAlpha(image.pixel(2, 10)), 0);    // the gap between segments
}
