#include "controls/ORRangeSlider.h"

#include <gtest/gtest.h>

namespace {

struct CountingDelegate : ORRangeSliderDelegate {
    int told = 0;
    void valueChangedOnRangeSlider(ORRangeSlider*) override { ++told; }
};

void expectWindow(const ORRangeSlider& s, double left, double right)
{
    EXPECT_DOUBLE_EQ(s.leftValue(), left);
    EXPECT_DOUBLE_EQ(s.rightValue(), right);
}

}

TEST(RangeSlider, SetterTable)
{
    ORRangeSlider s;
    expectWindow(s, 45, 55);
    s.setLeftValue(95);
    expectWindow(s, 90, 100);
    s.setRightValue(3);
    expectWindow(s, 0, 10);
    s.setLeftValue(-20);
    expectWindow(s, 0, 10);
    s.setLeftValue(45);
    s.setValueRange(4);
    expectWindow(s, 48, 52);
    s.setValueRange(200);
    expectWindow(s, 0, 100);
    EXPECT_DOUBLE_EQ(s.valueRange(), 100);
}

TEST(RangeSlider, IntegerModeRoundsTheEndsHalfAwayFromZero)
{
    ORRangeSlider s;
    s.setUseOnlyIntegervalues(true);
    s.setLeftValue(45.5);
    expectWindow(s, 46, 56);
    s.setMinValue(-10);
    s.setLeftValue(-0.5);
    EXPECT_DOUBLE_EQ(s.leftValue(), -1);
}

TEST(RangeSlider, KnobGeometry)
{
    // Track 1..199 x 4..16 (198 x 12) for 200 x 20 bounds.
    const QRectF wide = ORRangeSlider::knobRect(QRectF(0, 0, 200, 20), 0, 100, 45, 55, 10);
    EXPECT_DOUBLE_EQ(wide.x(), 1 + 45 * 198 / 100.0);
    EXPECT_DOUBLE_EQ(wide.width(), 19.8);
    EXPECT_DOUBLE_EQ(wide.height(), 12);
    // A window narrower than the track is high is square about its midpoint.
    const QRectF narrow = ORRangeSlider::knobRect(QRectF(0, 0, 200, 20), 0, 100, 49, 51, 2);
    EXPECT_DOUBLE_EQ(narrow.width(), 12);
    EXPECT_DOUBLE_EQ(narrow.x(), 1 + 50 * (198 - 12) / 100.0);
}

TEST(RangeSlider, ClicksAndDrags)
{
    ORRangeSlider s;
    s.resize(200, 20);
    CountingDelegate delegate;
    s.setDelegate(&delegate);

    s.pressAt(QPointF(160, 10), false); // 80 % of the width
    expectWindow(s, 75, 85);
    EXPECT_EQ(delegate.told, 1);
    s.release();

    ORRangeSlider fresh;
    fresh.resize(200, 20);
    fresh.setDelegate(&delegate);
    fresh.pressAt(QPointF(160, 10), true); // with the step key: one step toward the click
    expectWindow(fresh, 46, 56);
    fresh.release();

    // A press on the knob says nothing; a drag past the end stops at max - width.
    delegate.told = 0;
    const QPointF onKnob = fresh.knobRect().center();
    fresh.pressAt(onKnob, false);
    EXPECT_EQ(delegate.told, 0);
    fresh.dragTo(onKnob + QPointF(1000, 0));
    expectWindow(fresh, 90, 100);
    EXPECT_EQ(delegate.told, 1);
    fresh.dragTo(onKnob + QPointF(1200, 0)); // no change: nothing said
    EXPECT_EQ(delegate.told, 1);
    // Coming back moves the window only once the pointer passes where it stopped.
    fresh.dragTo(onKnob + QPointF(1000, 0));
    expectWindow(fresh, 90, 100);
    fresh.release();
    EXPECT_FALSE(fresh.isTracking());
}
