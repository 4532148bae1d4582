#include "ScannerTestSupport.h"
#include "scanner/BriskenScannerModel.h"
#include "scanner/BriskenSignalGraphGeometry.h"
#include "scanner/ORBriskenDiscoverGraphView.h"

#include "controls/ORRangeSlider.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace scanner_test;
namespace signal_geo = BriskenSignalGraphGeometry;

namespace {

TEST(SignalGraphTest, SliderShownOrHiddenByHistoryLength)
{
    const double newest = 1'765'000'000;
    const double window = signal_geo::timeScale(1).window();
    EXPECT_EQ(window, 1800);
    // 40 minutes of history: the newest 30 minutes, the slider visible.
    const signal_geo::Interval forty = signal_geo::shownInterval(newest - 2400, newest, window, true, 0, 0);
    EXPECT_FALSE(forty.sliderHidden);
    EXPECT_EQ(forty.minTime, newest - 1800);
    EXPECT_EQ(forty.maxTime, newest);
    EXPECT_EQ(forty.sliderMinimum, newest - 2400);
    // 20 minutes: hidden.
    EXPECT_TRUE(signal_geo::shownInterval(newest - 1200, newest, window, true, 0, 0).sliderHidden);
    // Browsing back: the slider's window, kept inside the history.
    const signal_geo::Interval back = signal_geo::shownInterval(newest - 2400, newest, window, false, newest - 2000, newest - 200);
    EXPECT_EQ(back.minTime, newest - 2000);
    EXPECT_EQ(back.maxTime, newest - 200);
    const signal_geo::Interval clamped = signal_geo::shownInterval(newest - 2400, newest, window, false, newest - 3000, newest - 1200);
    EXPECT_EQ(clamped.minTime, newest - 2400);
    EXPECT_EQ(clamped.maxTime, newest - 600);
}

TEST(SignalGraphTest, ClickDistance)
{
    const double none = std::numeric_limits<double>::max();
    // Newest first: a rise at x 80 (from the bottom edge), a slope from 60 to 20.
    const QList<QPointF> line = {{100, 50}, {80, 60}, {80, 0}, {60, 40}, {20, 20}};
    EXPECT_EQ(signal_geo::distanceFromPoints(line, {110, 10}), none);  // right of the newest point
    EXPECT_EQ(signal_geo::distanceFromPoints(line, {10, 10}), none);   // left of the oldest
    EXPECT_DOUBLE_EQ(signal_geo::distanceFromPoints(line, {100.5, 45}), 5);
    EXPECT_DOUBLE_EQ(signal_geo::distanceFromPoints(line, {80, 10}), 50);  // a vertical step counts its top
    EXPECT_DOUBLE_EQ(signal_geo::distanceFromPoints(line, {40, 10}), 20);  // interpolated: 30 at x 40
    EXPECT_DOUBLE_EQ(signal_geo::distanceFromPoints(line, {90, 50}), 5);   // between 100 (50) and 80 (60)
    EXPECT_LT(signal_geo::distanceFromPoints(line, {40, 35}), 0);          // above the line
    // At x 40, A runs at 30 and B at 35: the nearest line above the pointer wins.
    QHash<QString, QList<QPointF>> lines{{"A", line}, {"B", {{100, 35}, {20, 35}}}};
    EXPECT_EQ(signal_geo::pickLine(lines, {"A", "B"}, {40, 25}), QStringLiteral("A"));
    EXPECT_EQ(signal_geo::pickLine(lines, {"A", "B"}, {40, 32}), QStringLiteral("B"));
    EXPECT_EQ(signal_geo::pickLine(lines, {"A", "B"}, {40, 90}), QString());
}

TEST(SignalGraphTest, LinesDropAtGapsAndMarkers)
{
    double t = 1'765'000'000;
    BriskenScannerModel model;
    model.setClock([&t] { return t; });
    const QString a = QStringLiteral("AA:BB:CC:00:00:01");
    model.setScanResult(QList<WSScanEntry>{entry(a, "A", -40)});
    t += 10;
    model.setScanResult(QList<WSScanEntry>{});
    t += 10;
    model.setScanResult(QList<WSScanEntry>{entry(a, "A", -60)});
    const QRectF g(0, 0, 100, 100);  // 1 point per dB, 5 points per second over 20 s
    const signal_geo::Lines lines = signal_geo::buildLines(model.historyDatesArray(), model.historyDict(), {a}, g, t - 20, t);
    const QList<QPointF> expected = {{100, 40}, {100, 0}, {50, 0}, {0, 0}, {0, 60}};
    EXPECT_EQ(lines.signal.value(a), expected);
}

TEST(SignalGraphTest, ATinyDragStillSelects)
{
    resetScannerDefaults();
    double t = 1'765'000'000;
    BriskenScannerModel model;
    model.setClock([&t] { return t; });
    const QString a = QStringLiteral("AA:BB:CC:00:00:01");
    for (int i = 0; i < 40; ++i) {
        model.setScanResult(QList<WSScanEntry>{entry(a, "A", -40)});
        t += 10;
    }
    ORBriskenDiscoverGraphView view(model);
    view.resize(502, 383);  // plot 400 x 300
    view.setSelectedNetworkBSSIDs({a});
    view.historyChanged();
    struct Picks : BriskenDiscoverGraphViewDelegate {
        QString picked = QStringLiteral("none yet");
        void selectionChangedToBSSID(const QString& b) override { picked = b; }
    } delegate;
    QString& picked = delegate.picked;
    view.setDelegate(&delegate);
    view.grab();  // draws, building the lines
    // -40 dBm sits 180 points above the plot's bottom (y 43 from the widget's bottom).
    const QPointF below(300, 383 - (43 + 150));
    view.pressAt(below);
    view.dragTo(below + QPointF(0.5, 0));
    view.dragTo(below + QPointF(1.0, 0));
    view.releaseAt(below + QPointF(1.0, 0));
    EXPECT_EQ(picked, a);
    EXPECT_FALSE(view.isAutoscroll());  // it panned all the same
    // A real drag does not select.
    picked = QStringLiteral("none yet");
    view.pressAt(below);
    view.dragTo(below + QPointF(5, 0));
    view.releaseAt(below + QPointF(5, 0));
    EXPECT_EQ(picked, QStringLiteral("none yet"));
    // A click above every line reports none.
    view.pressAt(QPointF(300, 60));
    view.releaseAt(QPointF(300, 60));
    EXPECT_EQ(picked, QString());
}

TEST(SignalGraphTest, TheTimeRangeSliderBrowsesTheHistory)
{
    resetScannerDefaults();
    double t = 1'765'000'000;
    const double oldest = t;
    BriskenScannerModel model;
    model.setClock([&t] { return t; });
    const QString a = QStringLiteral("AA:BB:CC:00:00:01");
    // 40 minutes of history under the 5-minute window.
    for (int i = 0; i <= 240; ++i) {
        model.setScanResult(QList<WSScanEntry>{entry(a, "A", -40)});
        if (i < 240)
            t += 10;
    }
    const double newest = t;
    ORBriskenDiscoverGraphView view(model);
    view.resize(502, 383);  // the slider 400 points wide: 6 s a point
    view.setSelectedNetworkBSSIDs({a});
    view.historyChanged();
    view.show();
    auto* slider = view.findChild<ORRangeSlider*>(QStringLiteral("timeRangeSlider"));
    ASSERT_NE(slider, nullptr);
    ASSERT_FALSE(slider->isHidden());
    ASSERT_EQ(slider->width(), 400);
    // Autoscroll: the knob, 300 s wide, sits at the newest end.
    EXPECT_DOUBLE_EQ(slider->valueRange(), 300);
    EXPECT_DOUBLE_EQ(slider->rightValue(), newest);
    EXPECT_TRUE(view.isAutoscroll());

    const int y = slider->height() / 2;
    struct Step {
        const char* what;
        std::function<void()> act;
        double expectedMinTime;
    };
    const Step steps[] = {
        // A click on the track centres the window there: x 100 is 600 s in.
        {"click", [&] { QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(100, y)); }, oldest + 600 - 150},
        // Alt-click beside the knob steps one grid step (60 s) towards the click.
        {"alt-click right", [&] { QTest::mouseClick(slider, Qt::LeftButton, Qt::AltModifier, QPoint(300, y)); }, oldest + 510},
        {"alt-click left", [&] { QTest::mouseClick(slider, Qt::LeftButton, Qt::AltModifier, QPoint(10, y)); }, oldest + 450},
        // Dragging the knob by 20 points moves the window 120 s.
        {"drag",
         [&] {
             const QPoint knob = slider->knobRect().center().toPoint();
             QTest::mousePress(slider, Qt::LeftButton, {}, knob);
             QTest::mouseMove(slider, knob + QPoint(20, 0));
             QTest::mouseRelease(slider, Qt::LeftButton, {}, knob + QPoint(20, 0));
         },
         oldest + 570},
        // Dragged past the end the knob stops there, and going back a little does not move it
        // off the end until the pointer is back over where it was held.
        {"drag past the end",
         [&] {
             const QPoint knob = slider->knobRect().center().toPoint();
             QTest::mousePress(slider, Qt::LeftButton, {}, knob);
             QTest::mouseMove(slider, QPoint(900, y));
             QTest::mouseMove(slider, QPoint(860, y));
             QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(860, y));
         },
         newest - 300},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_DOUBLE_EQ(view.minTime(), step.expectedMinTime) << step.what;
        EXPECT_DOUBLE_EQ(view.maxTime(), step.expectedMinTime + 300) << step.what;
        EXPECT_FALSE(view.isAutoscroll()) << step.what;
    }
}

}
