#include "BezierPathQuartzUtilities.h"
#include "scanner/BriskenChannelGraphGeometry.h"

#include <gtest/gtest.h>

namespace geo = BriskenChannelGraphGeometry;

namespace {

TEST(ChannelGraphTest, TheThreeBandAxes)
{
    struct Case {
        int type;
        double start, end;
        int channels;
    };
    for (const Case& c : {Case{0, 2392, 2504, 14}, Case{1, 5080, 5955, 28}, Case{2, 5775, 7240, 59}, Case{7, 2392, 2504, 14}}) {
        const geo::Axis axis = geo::axisForType(c.type);
        EXPECT_EQ(axis.start, c.start) << c.type;
        EXPECT_EQ(axis.end, c.end) << c.type;
        EXPECT_EQ(axis.channels.size(), c.channels) << c.type;
    }
    // Channel 1 lies 20 MHz from the left edge; channels closer than 16 points lose their label.
    const geo::Axis axis = geo::axisForType(0);
    const QRectF g = geo::graphRect(QSizeF(1122, 383));  // 1000 x 300 points of plot
    EXPECT_EQ(g, QRectF(20, 43, 1020, 300));
    EXPECT_DOUBLE_EQ(geo::xForFrequency(axis, g, 2412), 20 + 20 * 1020.0 / 112);
    EXPECT_EQ(geo::labelledChannels(axis, g).size(), 14);  // 5 MHz = 45 points apart
    const auto narrow = geo::labelledChannels(axis, geo::graphRect(QSizeF(102 + 300, 383)));  // 13.4 points per channel
    ASSERT_FALSE(narrow.isEmpty());
    for (qsizetype i = 1; i < narrow.size(); ++i)
        EXPECT_GE(narrow[i].second - narrow[i - 1].second, 16);
    EXPECT_LT(narrow.size(), 14);
}

TEST(ChannelGraphTest, ATwentyMegahertzShape)
{
    // 1 point per MHz and per dB makes the expected points readable.
    const geo::Axis axis = geo::axisForType(0);
    const QRectF g(0, 0, axis.end - axis.start, 100);
    const double c = 2437;  // channel 6
    const QPainterPath shape = geo::networkOutline(axis, g, c, 20, -5);
    ASSERT_EQ(shape.elementCount(), 1 + 1 + 3 + 1 + 3 + 1);
    auto x = [&](double mhz) { return mhz - axis.start; };
    // Base from c - 10 to c + 10 (full width from -10 dBm up), shoulders at c -/+ 6.4, 4 dB
    // below the top, flat top from c - 4 to c + 4 (floored to whole points).
    EXPECT_DOUBLE_EQ(shape.elementAt(0).x, std::floor(x(c - 10)));
    EXPECT_DOUBLE_EQ(shape.elementAt(0).y, 0);
    EXPECT_DOUBLE_EQ(shape.elementAt(1).x, std::floor(x(c - 6)) - 0.4);
    EXPECT_DOUBLE_EQ(shape.elementAt(1).y, std::floor(95.0) - 4);
    EXPECT_DOUBLE_EQ(shape.elementAt(4).x, std::floor(x(c - 6)) + 2);  // corner ends 2 MHz in
    EXPECT_DOUBLE_EQ(shape.elementAt(4).y, 95);
    EXPECT_DOUBLE_EQ(shape.elementAt(5).x, std::floor(x(c + 6)) - 2);
    EXPECT_DOUBLE_EQ(shape.elementAt(9).x, std::floor(x(c + 10)));
    // At the bottom of the value axis the sides stand upright.
    const QPainterPath low = geo::networkOutline(axis, g, c, 20, -100);
    EXPECT_DOUBLE_EQ(low.elementAt(0).x, low.elementAt(1).x);

    // Inactive networks: drawn only with averages shown, then at the average.
    EXPECT_FALSE(geo::drawnValue(-96, -70, false));
    EXPECT_EQ(geo::drawnValue(-96, -70, true), -70);
    EXPECT_EQ(geo::drawnValue(-95, -70, false), -95);
}

TEST(ChannelGraphTest, OverlappingClicksCycle)
{
    const geo::Axis axis = geo::axisForType(1);
    const QRectF g(0, 0, axis.end - axis.start, 100);
    // Two 80 MHz networks on the same channel at -40 and -60 dBm, one 20 MHz network elsewhere.
    const QList<QPair<QString, QPainterPath>> outlines = {
        {"A", geo::networkOutline(axis, g, 5210, 80, -40)},
        {"B", geo::networkOutline(axis, g, 5210, 80, -60)},
        {"C", geo::networkOutline(axis, g, 5745, 20, -50)},
    };
    // Just above B's top: inside both, nearer to B's outline.
    const QPointF p(5210 - axis.start, 38);
    EXPECT_EQ(geo::pick(outlines, p, QString()), QStringLiteral("B"));
    EXPECT_EQ(geo::pick(outlines, p, QStringLiteral("B")), QStringLiteral("A"));
    EXPECT_EQ(geo::pick(outlines, p, QStringLiteral("A")), QStringLiteral("B"));
    // Above everything, or outside the shapes: nothing.
    EXPECT_EQ(geo::pick(outlines, QPointF(5210 - axis.start, 80), QStringLiteral("A")), QString());
    EXPECT_EQ(geo::pick(outlines, QPointF(5500 - axis.start, 10), QString()), QString());
}

}
