/*
 * Pins down the arithmetic of a two-pane split view and of overlay scrollers. Most checks call
 * static functions with plain numbers and need no window; one test then resizes a real splitter to
 * see that the widget follows the same rule.
 */
#include "controls/ORSplitViewDelegate.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace S = ORSplitViewDelegate;

TEST(SplitView, ResizeRuleTable)
{
    struct Case {
        int width, left, expectLeft, expectRight;
    };
    const Case cases[] = {
        {1400, 300, 300, 1099}, // the right pane takes the change
        {1100, 300, 300, 799},
        {1000, 300, 214, 785},  // the right pane at its minimum: the left gives way
        {700, 300, 0, 785},     // narrower than the right minimum: the left pane goes to nothing
    };
    for (const Case& c : cases) {
        // The divider takes 1, so the panes share the width less one. At 1000 a left pane of 300
        // would leave 699 for the right one, under its 785, so the left shrinks to 1000 - 1 - 785
        // = 214.
        const auto [l, r] = S::resizedWidths(c.width, 1, c.left);
        EXPECT_EQ(l, c.expectLeft) << c.width;
        EXPECT_EQ(r, c.expectRight) << c.width;
    }
}

TEST(SplitView, DividerLimits)
{
    EXPECT_EQ(S::constrainMinCoordinate(10, 0), 250);
    EXPECT_EQ(S::constrainMinCoordinate(10, 1), 10);
    // The limit comes from the right pane's minimum: 1200 - 785 = 415.
    EXPECT_EQ(S::constrainMaxCoordinate(900, 0, 1200), 415);
    EXPECT_EQ(S::constrainSplitPosition(120, 0), 250);
    EXPECT_EQ(S::constrainSplitPosition(320, 0), 320);
    EXPECT_EQ(S::constrainSplitPosition(120, 1), 120);
}

TEST(SplitView, TheWidgetKeepsTheLeftPaneWhileThereIsRoom)
{
    ORCustomDrawnSplitView split;
    split.addWidget(new QLabel(QStringLiteral("left")));
    split.addWidget(new QLabel(QStringLiteral("right")));
    split.resize(1400, 300);
    split.show();
    split.setSizes({300, 1099});
    // The right pane still has 1200 - 1 - 300 = 899, above its minimum, so the left one keeps its
    // width.
    split.resize(1200, 300);
    EXPECT_EQ(split.sizes().value(0), 300);
}

TEST(OverlayScroll, ScrollersHideWhenTheContentFits)
{
    const auto fits = OROverlayScrollView::hiddenScrollers(QSizeF(400, 300), QSizeF(400, 300), 0, 0);
    EXPECT_TRUE(fits.horizontal);
    EXPECT_TRUE(fits.vertical);
    const auto wider = OROverlayScrollView::hiddenScrollers(QSizeF(401, 300), QSizeF(400, 300), 0, 0);
    EXPECT_FALSE(wider.horizontal);
    // The 20 taken at the side counts too: 380 + 20 just fits into 400.
    const auto ruler = OROverlayScrollView::hiddenScrollers(QSizeF(380, 300), QSizeF(400, 300), 20, 0);
    EXPECT_TRUE(ruler.horizontal);
    EXPECT_DOUBLE_EQ(OROverlayScroller::knobAlpha(false, false), 0.25);
    EXPECT_DOUBLE_EQ(OROverlayScroller::knobAlpha(false, true), 0.5);
}
