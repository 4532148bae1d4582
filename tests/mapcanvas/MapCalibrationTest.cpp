/*
 * Checks how two placed points turn a typed length or area into a scale in pixels per metre, how
 * the points can be dragged, and how the point preview is sized. A calibration gets its map size
 * first, then its points by placing them, and only then a typed value or a drag. Counts and
 * measurements come back through callbacks, which a test hooks up before the step whose reports it
 * wants. No test sets a starting scale; the expected values rest on 100 pixels per metre.
 */
#include "mapcanvas/BriskenMapCalibration.h"
#include "mapcanvas/BriskenPointPreview.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The map size goes in before the points because placePoint refuses a point off the map. EXPECT is
// used since a failing ASSERT returns without a value, which a function returning a calibration
// cannot do.
BriskenMapCalibration lineOn(QSizeF image, QPointF a, QPointF b)
{
    BriskenMapCalibration calibration;
    calibration.imageSize = image;
    EXPECT_TRUE(calibration.placePoint(a));
    EXPECT_TRUE(calibration.placePoint(b));
    return calibration;
}

} // namespace

TEST(MapCalibration, TypedLengthsSetTheScaleWithinTheLimits)
{
    struct Row {
        QSizeF image;
        double typed;
        double scale;
        bool taken;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The line spans 100 pixels, so 1 m gives 100 / 1 = 100. On the 50000 wide map 6 m gives
    // 16.67, which the limit raises to 50000 / 2000 = 25. A false result can thus still change the
    // scale; for zero, negative and non-finite input it stays at 100.
    const std::vector<Row> rows {
        {{1000, 800}, 1, 100, true},
        {{1000, 800}, 0.001, 800.0 / 3, false},  // 10000, then the 3 m rule
        {{50000, 30000}, 3000 * 100.0 / 50000, 25, false}, // 3000 m wide: set to 2000 m
        {{1000, 800}, 0, 100, false},
        {{1000, 800}, -1, 100, false},
        {{1000, 800}, nan, 100, false},
        {{1000, 800}, std::numeric_limits<double>::infinity(), 100, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        auto calibration = lineOn(row.image, {100, 100}, {200, 100});
        // No length is negative, so -1 left in place means the callback did not run. Hooking it up
        // after lineOn keeps out reports from placing the points.
        double reported = -1;
        calibration.measurementChanged = [&](double v) { reported = v; };
        EXPECT_EQ(calibration.setNewBaseLineLength(row.typed), row.taken);
        EXPECT_NEAR(calibration.pixelsPerMeter, row.scale, 1e-9);
        if (std::isfinite(row.typed) && row.typed > 0) {
            EXPECT_GE(reported, 0) << "the value the limits imply is reported";
        }
    }
}

TEST(MapCalibration, OnAVeryLongMapTheLargestSideRuleWins)
{
    // 700000 x 1000: the 3 m rule asks 333.3, the 2000 m rule then 350.
    auto calibration = lineOn({700000, 1000}, {0, 500}, {100, 500});
    // Typing 1 m gives 100 pixels per metre, a map 7000 m long. At 350 it is 2000 m long, while
    // the short side covers 1000 / 350 = 2.86 m, less than the other rule wants.
    EXPECT_FALSE(calibration.setNewBaseLineLength(1));
    EXPECT_NEAR(calibration.pixelsPerMeter, 350, 1e-9);
}

TEST(MapCalibration, FeetAreConvertedBack)
{
    auto calibration = lineOn({1000, 800}, {100, 100}, {200, 100});
    calibration.metric = false;
    // 3.2808399 ft is 1 m, so the 100 pixel line must again give 100 pixels per metre.
    EXPECT_TRUE(calibration.setNewBaseLineLength(3.2808399));
    EXPECT_NEAR(calibration.pixelsPerMeter, 100, 1e-6);
    EXPECT_EQ(calibration.labelText(QLocale::c()), QStringLiteral("3.29ft"));
}

TEST(MapCalibration, ClicksCloserThanTenUnitsPlaceOnePoint)
{
    BriskenMapCalibration calibration;
    calibration.imageSize = {1000, 800};
    QList<qsizetype> counts;
    calibration.pointsCountChanged = [&](qsizetype n) { counts.append(n); };
    EXPECT_TRUE(calibration.placePoint({100, 100}));
    // Five units from the first point is too close: the click is refused and the count is not
    // reported a second time.
    EXPECT_FALSE(calibration.placePoint({105, 100}));
    EXPECT_EQ(counts, QList<qsizetype> {1});
    EXPECT_FALSE(calibration.placePoint({-1, 100})) << "off the map";
}

TEST(MapCalibration, TheLabelRoundsUpWithTheLocalesDecimalSign)
{
    // 1234.1 pixels are 12.341 m. Rounding to the nearest would give 12.34, so this length tells
    // rounding up apart from it.
    auto calibration = lineOn({2000, 800}, {0, 100}, {1234.1, 100});
    EXPECT_EQ(calibration.labelText(QLocale::c()), QStringLiteral("12.35m"));
    EXPECT_EQ(calibration.labelText(QLocale(QLocale::German)), QStringLiteral("12,35m"));
}

TEST(MapCalibration, ARectangleOfTwoClicksReportsTwoPointsAndItsArea)
{
    BriskenMapCalibration calibration;
    calibration.imageSize = {1000, 800};
    calibration.setType(BriskenMapCalibration::Rectangle);
    QList<qsizetype> counts;
    double area = -1;
    calibration.pointsCountChanged = [&](qsizetype n) { counts.append(n); };
    calibration.measurementChanged = [&](double v) { area = v; };
    calibration.placePoint({100, 100});
    calibration.placePoint({300, 400});
    // The clicks are counted, not the four corners made from them. The extra parentheses keep the
    // comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(counts, (QList<qsizetype> {1, 2}));
    EXPECT_EQ(calibration.rectPoints().size(), 4);
    EXPECT_NEAR(area, 6, 1e-9);
    // For a rectangle the typed value is an area: 200 x 300 = 60000 square pixels over 24 square
    // metres is 2500, and its root is 50.
    EXPECT_TRUE(calibration.setNewBaseLineLength(24));
    EXPECT_NEAR(calibration.pixelsPerMeter, 50, 1e-9);
}

TEST(MapCalibration, AnEdgeDraggedAcrossTheOppositeOneKeepsTenUnits)
{
    BriskenMapCalibration calibration;
    calibration.imageSize = {1000, 800};
    calibration.setType(BriskenMapCalibration::Rectangle);
    calibration.placePoint({100, 100});
    calibration.placePoint({300, 400});
    ASSERT_TRUE(calibration.pressAt({300, 250}, {300, 250}));
    calibration.dragTo({150, 250});
    // The pointer is 5 units past the fixed edge at 100. The dragged edge goes on to 90 to keep
    // the ten units, and so becomes the left side of the box.
    calibration.dragTo({95, 250});
    const QRectF box = calibration.rectBox();
    EXPECT_DOUBLE_EQ(box.left(), 90);
    EXPECT_DOUBLE_EQ(box.right(), 100);
    calibration.release();
    // Moving the whole rectangle by its inside stops at the border.
    calibration.setDefaultPoints();
    ASSERT_TRUE(calibration.pressAt({500, 400}, {500, 400}));
    // A 700 wide box within the 1000 wide map has its left side at 300 or less, so a move of 500
    // to the left would leave the map. The box stops at 0 and keeps its width instead of being
    // squeezed.
    calibration.dragTo({0, 400});
    EXPECT_DOUBLE_EQ(calibration.rectBox().left(), 0);
    EXPECT_DOUBLE_EQ(calibration.rectBox().width(), 700);
}

TEST(MapCalibration, ALinePointDraggedNearTheOtherKeepsItsSideVertically)
{
    auto calibration = lineOn({1000, 800}, {500, 500}, {500, 200});
    ASSERT_TRUE(calibration.pressAt({500, 200}, {500, 200}));
    // Straight above the fixed point, 3 units away: 10 units up, not flipped below.
    calibration.dragTo({500, 497});
    EXPECT_NEAR(calibration.linePoints()[1].x(), 500, 1e-9);
    EXPECT_NEAR(calibration.linePoints()[1].y(), 490, 1e-9);
    // Same drag, no new press: the pointer is now 3 units below the fixed point, so the side
    // follows the pointer and the point lands 10 units below.
    calibration.dragTo({500, 503});
    EXPECT_NEAR(calibration.linePoints()[1].y(), 510, 1e-9);
}

TEST(PointPreview, SizesFollowTheDiameterScaleAndZoom)
{
    const QRectF area(0, 0, 1200, 1000);
    // 3 m x 100 pixels x zoom 1 gives the 300 disc. The window is three discs wide, and the cell
    // is 300 / sqrt(2), the side of a square inscribed in the disc.
    auto preview = BriskenPointPreview::make(area, 3, 100, 1, true);
    EXPECT_DOUBLE_EQ(preview.disc, 300);
    EXPECT_DOUBLE_EQ(preview.window, 900);
    EXPECT_NEAR(preview.cell, 212.13, 0.005);
    EXPECT_DOUBLE_EQ(preview.discPath().boundingRect().width(), 300);
    EXPECT_DOUBLE_EQ(preview.dotPath().boundingRect().width(), 16);
    EXPECT_EQ(preview.darkPath().fillRule(), Qt::OddEvenFill);
    // With odd-even filling, an inner outline cuts a hole in the dark area, so the centre stays
    // clear while the corner is covered.
    EXPECT_FALSE(preview.darkPath().contains(area.center()));
    EXPECT_TRUE(preview.darkPath().contains(QPointF(5, 5)));
    preview = BriskenPointPreview::make(area, 3, 100, 1.5, true);
    EXPECT_DOUBLE_EQ(preview.disc, 450);
    // The disc grows with the zoom from 300 to 450, but the dot keeps its 16 units.
    EXPECT_DOUBLE_EQ(preview.dotPath().boundingRect().width(), 16);
    EXPECT_NE(BriskenPointPreview::discColor(true), BriskenPointPreview::discColor(false));
}

TEST(MapCalibration, HitZonesAreHandlesEdgesAndTheInside)
{
    BriskenMapCalibration calibration;
    calibration.imageSize = {1000, 800};
    calibration.setType(BriskenMapCalibration::Rectangle);
    calibration.placePoint({100, 100});
    calibration.placePoint({300, 400});
    struct Row {
        QPointF at;
        BriskenMapCalibration::HitKind kind;
        qsizetype points;
    };
    // The box runs from (100, 100) to (300, 400), and the near misses are at most 4 units off. The
    // last number is how many corners a drag there would move: one for a corner, two for an edge,
    // four for the inside.
    const std::vector<Row> rows {{{103, 98}, BriskenMapCalibration::HitCorner, 1},
                                 {{104, 250}, BriskenMapCalibration::HitVerticalEdge, 2},
                                 {{200, 396}, BriskenMapCalibration::HitHorizontalEdge, 2},
                                 {{200, 250}, BriskenMapCalibration::HitInside, 4},
                                 {{600, 250}, BriskenMapCalibration::HitNone, 0}};
    for (const auto& row : rows) {
        // Left without a value on purpose of the check below: handlesAt has to write the kind on a
        // miss too, or the HitNone row would compare garbage.
        BriskenMapCalibration::HitKind kind;
        EXPECT_EQ(calibration.handlesAt(row.at, &kind).size(), row.points);
        EXPECT_EQ(kind, row.kind);
    }
}
