/*
 * Checks how the button and level controls work out their sizes and colours, and what they really
 * paint. Sizes, fills and segment counts are asked straight from the controls. Painting goes into
 * images cleared to transparent first, since a new QImage holds whatever its memory held, so an
 * alpha of 0 at a probed pixel proves that nothing was drawn there. Each test builds its own
 * controls and shows none of them.
 */
#include "controls/ORButton.h"
#include "controls/WSBackGroundButton.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

TEST(Button, PaddingWidensTheNaturalSize)
{
    ORButton plain(QStringLiteral("Start"));
    ORButton padded(QStringLiteral("Start"));
    padded.setHorizontalPadding(20);
    EXPECT_EQ(padded.sizeHint().width(), plain.sizeHint().width() + 20);
    // The side paddings replace the horizontal one instead of adding to it: 4 + 6 gives 10 extra,
    // not 30.
    padded.setRightPadding(6);
    padded.setLeftPadding(4);
    // The side paddings rule now.
    EXPECT_EQ(padded.sizeHint().width(), plain.sizeHint().width() + 10);
    // Setting a padding to the value it already has must not count as a change.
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
    // With both flags on, the highlight colour wins over the pressed one; the pressed blue shows
    // once the first flag is off.
    EXPECT_EQ(button.fillFor(true, true), QColor(Qt::red));
    EXPECT_EQ(button.fillFor(false, true), QColor(Qt::blue));
}

TEST(LevelIndicator, SegmentsTable)
{
    ORLevelIndicatorCell level;
    EXPECT_EQ(ORLevelIndicatorCell::segmentCount(44), 15);
    EXPECT_EQ(ORLevelIndicatorCell::segmentCount(1), 0);
    EXPECT_EQ(level.litSegments(50, 44), 8); // 50 / 6.67 = 7.5, rounded up
    EXPECT_EQ(level.litSegments(0, 44), 0);
    EXPECT_GE(level.litSegments(150, 44), 15);
    // The thresholds stand in reverse order here, and the colours still rise with the level: 150
    // passes both and is critical, 60 passes only the 40 and gets the warning colour, 20 passes
    // neither.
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

// Caps at their own proportions, the middle stretched between them, the pressed set while on;
// without a middle image nothing is drawn, whatever the caps, and the button falls back to its
// plain look.
TEST(BackGroundButton, ThreePartImagesAndThePlainFallback)
{
    const QColor fill(200, 40, 40);
    const QColor pressed(40, 40, 200);
    const WSBackGroundButton::Images pill = WSBackGroundButton::pillImages(fill, pressed, 20);
    const struct {
        bool on;
        QColor expected;
    } cases[] = {{false, fill}, {true, pressed}};
    for (const auto& c : cases) {
        QImage canvas(80, 20, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        EXPECT_TRUE(WSBackGroundButton::drawBackground(painter, QRectF(0, 0, 80, 20), pill, c.on));
        painter.end();
        EXPECT_EQ(canvas.pixelColor(40, 10), c.expected) << "the stretched middle";
        EXPECT_EQ(canvas.pixelColor(10, 10), c.expected) << "inside the left cap";
        EXPECT_EQ(canvas.pixelColor(0, 0).alpha(), 0) << "the cap's rounded corner";
        EXPECT_EQ(canvas.pixelColor(79, 19).alpha(), 0) << "the right cap's rounded corner";
    }

    WSBackGroundButton::Images capsOnly = pill;
    capsOnly.middle = QImage();
    QImage canvas(80, 20, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    EXPECT_FALSE(WSBackGroundButton::drawBackground(painter, QRectF(0, 0, 80, 20), capsOnly, false));
    painter.end();
    EXPECT_EQ(canvas.pixelColor(10, 10).alpha(), 0);

    // The caps are set before the first grab and only the middle image is added before the second,
    // so the middle alone switches the look. grab() paints the widget into a pixmap without a
    // window on screen.
    WSBackGroundButton button;
    button.setText(QStringLiteral("Open"));
    button.setLeftBackgroundImage(pill.left);
    button.setRightBackgroundImage(pill.right);
    button.resize(80, 24);
    const QImage plain = button.grab().toImage();
    EXPECT_NE(plain.pixelColor(40, 12), fill) << "no middle image: the plain button, not the caps' colour";
    button.setBackgroundImage(pill.middle);
    EXPECT_EQ(button.grab().toImage().pixelColor(6, 12), fill);
}
