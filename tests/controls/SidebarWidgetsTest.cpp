/*
 * Drives the sidebar's buttons, cells and popovers with simulated mouse input and reads their
 * state back through accessors. The tests with clicks share one pattern: press, look at the
 * highlight, release inside or outside, then count the actions. The others cover the bracket and
 * connector geometry, the reset of a reused cell, the hint's closing timer and a popover fill that
 * must follow its owner from one popover to another. Sizes are set before anything is measured,
 * since the expected coordinates derive from them.
 */
#include "controls/ORBackgroundView.h"
#include "controls/ORPopoverBackgroundView.h"
#include "controls/ORSidebarWidgets.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// The card is 160 by 56, so (80, 28) is its centre and x = 400 lies well outside. A release out
// there must drop the highlight without running the block, which leaves the count at 1.
TEST(SidebarWidgets, CardRunsItsTapOnlyOnAReleaseInside)
{
    ORAddZoneCardButton card(QPixmap(), QStringLiteral("Add zone"), QString());
    card.resize(160, 56);
    card.show();
    int taps = 0;
    card.setOnTapBlock([&taps] { ++taps; });
    // Without an image the title leads the content and the sides keep 16 points.
    EXPECT_FALSE(card.imageView()->isVisibleTo(&card));
    EXPECT_FALSE(card.subtitleLabel()->isVisibleTo(&card));
    EXPECT_EQ(card.layout()->contentsMargins().left(), 16);

    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(80, 28));
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(card.isHighlighted());

    QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(80, 28));
    EXPECT_TRUE(card.isHighlighted());
    QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(400, 28));
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(card.isHighlighted());

    QPixmap icon(40, 40);
    icon.fill(Qt::blue);
    ORAddZoneCardButton withImage(icon, QStringLiteral("Add building"), QStringLiteral("multi-floor"));
    // This card is never shown, so isVisible() would be false for its children whatever their
    // state. isVisibleTo() asks whether the label would appear together with its card.
    EXPECT_TRUE(withImage.subtitleLabel()->isVisibleTo(&withImage));
    // The 40 by 40 picture is scaled down to 20 by 20, and with an image the left margin is 12
    // instead of 16.
    EXPECT_EQ(withImage.imageView()->pixmap().size(), QSize(20, 20));
    EXPECT_EQ(withImage.layout()->contentsMargins().left(), 12);
}

TEST(SidebarWidgets, AddLevelButtonStates)
{
    ORAddLevelSidebarCellView cell;
    cell.resize(220, 52);
    cell.show();
    ORAddLevelSidebarButton* button = cell.button();
    EXPECT_EQ(button->objectName(), QStringLiteral("AddLevelSidebarButton"));
    EXPECT_EQ(button->height(), 32);
    // QRect::right() is left + width - 1, so a gap of 24 on the right of a 220 wide cell puts the
    // last column at 195.
    EXPECT_EQ(button->geometry().right(), 220 - 24 - 1);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    using Alpha = std::pair<double, double>;
    // The pair holds the fill's alpha first and the border's second. Both rise while the button is
    // pressed and fall below the idle values when it is disabled.
    EXPECT_EQ(button->fillAndBorderAlpha(), Alpha(0.12, 0.35));
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(button->fillAndBorderAlpha(), Alpha(0.22, 0.55));
    // The button still gets this release, as it took the press, but a point outside its rectangle
    // does not count as a click.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(clicks.count(), 1);

    button->setEnabled(false);
    EXPECT_EQ(button->fillAndBorderAlpha(), Alpha(0.06, 0.18));
    // Qt gives a disabled widget no mouse input, so neither the highlight nor the click count may
    // move.
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_FALSE(button->isHighlighted());
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(clicks.count(), 1);
}

// For a row of 200 by 52 the line starts at (8.5, 0.5) and ends at (191.5, 0.5), which gives a
// width of 183. Both ends lie at the top, and the bounds reach down to 51.5. The half points put a
// one-point line on whole pixels.
TEST(SidebarWidgets, AddLevelRowIsABracketOpenAtTheTop)
{
    const QPainterPath path = ORAddLevelSidebarRowView::bracketPath(QRectF(0, 0, 200, 52));
    EXPECT_EQ(path.elementAt(0).x, 8.5);
    EXPECT_EQ(path.elementAt(0).y, 0.5);
    const auto last = path.elementAt(path.elementCount() - 1);
    EXPECT_EQ(last.x, 191.5);
    EXPECT_EQ(last.y, 0.5);
    EXPECT_EQ(path.boundingRect(), QRectF(8.5, 0.5, 183, 51));
}

TEST(SidebarWidgets, ReusedAlignCellNeitherBlinksNorHighlights)
{
    ORCellViewAlignZonesButton cell;
    cell.resize(200, 10);
    cell.show();
    // Both states are switched on first, so that the checks after prepareForReuse() show a real
    // reset and not just the initial values.
    cell.setActiveAlignment(true);
    cell.blinkNotAlignedIcon();
    EXPECT_TRUE(cell.isBlinking());
    // The connector stops 3 points short of the cell and reaches 50 points into its neighbours.
    const QRectF bounds = cell.connectorPath().boundingRect();
    EXPECT_EQ(bounds.top(), -50);
    // With a height of 10 the path runs from -50 to 60.
    EXPECT_EQ(bounds.bottom(), cell.height() + 50);
    EXPECT_EQ(bounds.width(), 14);
    cell.prepareForReuse();
    EXPECT_FALSE(cell.isBlinking());
    EXPECT_FALSE(cell.activeAlignment());
}

TEST(SidebarWidgets, HintClosesByItsTimerOrEarlier)
{
    QWidget anchor;
    anchor.resize(100, 30);
    anchor.show();
    ORHintPopoverController hint;
    hint.setAttrString(QStringLiteral("Drag to place the band"));
    hint.setMaxWidth(150);
    hint.setHideAfter(7);
    // Showing the hint is what starts the timer; the seconds given above become 7000 milliseconds.
    hint.showRelativeTo(&anchor);
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.labelHintText()->width(), 150);
    ASSERT_TRUE(hint.hideTimer().isActive());
    EXPECT_EQ(hint.hideTimer().interval(), 7000);
    // The test stands in for the seven seconds: the timer's action closes the hint.
    hint.hideTimerFired();
    EXPECT_FALSE(hint.isVisible());
    EXPECT_FALSE(hint.hideTimer().isActive());

    // The same hint can be shown again after it closed, and the timer starts afresh. Closing by
    // hand must stop it, or it would fire on a hint that is already gone.
    hint.showRelativeTo(&anchor);
    ASSERT_TRUE(hint.hideTimer().isActive());
    hint.close();
    EXPECT_FALSE(hint.hideTimer().isActive());

    // Without a hide delay no timer runs, and the hint stays until it is closed.
    ORHintPopoverController plain;
    plain.showRelativeTo(&anchor);
    EXPECT_FALSE(plain.hideTimer().isActive());
    plain.close();
}

// Placed in a popover, the background view puts its colour behind everything the popover
// shows, over the whole popover, also after the popover grows; moved to another, it follows
// when that one shows.
TEST(SidebarWidgets, PopoverBackgroundFillsThePopoverFromBehind)
{
    QFrame popover(nullptr, Qt::Popup);
    auto* text = new QLabel(QStringLiteral("A hint"), &popover);
    // The background view sits inside the label, yet the fill it makes has to be a direct child of
    // the popover to cover the whole of it.
    auto* background = new ORPopoverBackgroundView(text);
    background->setBackgroundColor(QColor(0x20, 0x60, 0xA0));
    popover.resize(200, 80);
    popover.show();
    // The fill is found in the popover as anything shown there is.
    const auto fills = popover.findChildren<ORBackgroundView*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(fills.size(), 1);
    ORBackgroundView* fill = fills.first();
    EXPECT_EQ(fill->geometry(), popover.rect());
    EXPECT_EQ(fill->backgroundColor(), QColor(0x20, 0x60, 0xA0));
    // Lowest in the stack: every other view of the popover draws over it.
    QWidget* lowest = nullptr;
    // Qt keeps sibling widgets in stacking order with the lowest first, so the first widget among
    // the children is the one at the back.
    for (QObject* child : popover.children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !lowest)
            lowest = widget;
    EXPECT_EQ(lowest, fill);
    popover.resize(320, 140);
    EXPECT_EQ(fill->geometry(), popover.rect());

    QFrame other(nullptr, Qt::Popup);
    other.resize(90, 40);
    text->setParent(&other);
    // setParent() hides a widget, so the label has to be shown again to appear with its new
    // popover.
    text->show();
    other.show();
    const auto moved = other.findChildren<ORBackgroundView*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.first()->geometry(), other.rect());
    EXPECT_EQ(moved.first()->backgroundColor(), QColor(0x20, 0x60, 0xA0));
    // This search goes through all depths, so a fill left behind anywhere in the old popover would
    // be found.
    EXPECT_EQ(popover.findChildren<ORBackgroundView*>().size(), 0);
}
