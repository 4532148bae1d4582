// The level column as the network table draws it: a row of small segments, as many lit as the
// signal-to-noise ratio earns out of 86 dB, in red up to 20 dB, orange up to 40 and green above.
#include "TableTestWindow.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace scanner_test;

namespace {

class LevelCellTest : public ScannerTableTest {};

} // namespace

TEST_F(LevelCellTest, SegmentsAreLitByTheSignalToNoiseRatioInItsColour)
{
    // Over the noise of -92 dBm: ratios of 52, 32 and 12 dB.
    TableTestWindow w(threeHeardNetworks());
    w.scanOnce();
    const QColor red(255, 89, 81), orange(253, 138, 55), green(23, 181, 95);
    const struct {
        const char* bssid;
        QColor lit;
    } cases[] = {{"AA:00:00:00:00:01", green}, {"AA:00:00:00:00:02", orange}, {"AA:00:00:00:00:03", red}};
    int previousLit = std::numeric_limits<int>::max();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bssid);
        const int row = w.rowOf(QString::fromLatin1(c.bssid));
        ASSERT_GE(row, 0);
        const QRect cell = w.cell(row, "LEVEL");
        ASSERT_TRUE(w.table()->viewport()->rect().contains(cell)) << "the level column is on screen";
        const QImage picture = w.table()->viewport()->grab(cell).toImage();
        // Along the bar's middle line: columns in the level's colour, none in the other two.
        int lit = 0, wrong = 0;
        const int middle = picture.height() / 2;
        for (int x = 0; x < picture.width(); ++x) {
            const QColor shown = picture.pixelColor(x, middle);
            if (shown == c.lit)
                ++lit;
            else if (shown == red || shown == orange || shown == green)
                ++wrong;
        }
        EXPECT_GT(lit, 0);
        EXPECT_EQ(wrong, 0);
        EXPECT_LT(lit, previousLit) << "a weaker ratio lights fewer segments";
        previousLit = lit;
    }
}
