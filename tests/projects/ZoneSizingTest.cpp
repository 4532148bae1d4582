/*
 * Pins down the arithmetic behind the size of a zone and its map: canvas pixels, starting scale,
 * limits for images, sides and height, data points, and size classes for counting. These checks
 * pass plain numbers to BriskenZoneSizing and compare results, largely through tables whose rows
 * sit on or beside a limit. The recalibration test differs in that it changes wall objects in
 * place, with one point shared by two walls.
 */
#include "ProjectsTestSupport.h"

#include "BriskenWall.h"
#include "BriskenWallPoint.h"
#include "projects/BriskenZoneSizing.h"

#include <cmath>

namespace S = BriskenZoneSizing;

// The scale is held at 100 pixels per metre for small areas and falls for large ones. 50 by 40 m
// at 77.46 gives 3873 by 3098, or 11,998,554 pixels, while 10 by 10 m stays at 100.
TEST(ZoneSizingTest, BlankCanvasKeepsWithinThePixelBudget)
{
    struct Case {
        double w, h;
        QSize pixels;
        double ppm;
    };
    const Case cases[] = {
        {50, 40, QSize(3873, 3098), 77.46},
        {10, 10, QSize(1000, 1000), 100.0},
        {2000, 3, QSize(89443, 134), 44.72},
    };
    for (const Case& c : cases) {
        const auto canvas = S::blankCanvas(c.w, c.h);
        ASSERT_TRUE(canvas) << c.w << "x" << c.h;
        EXPECT_EQ(canvas->pixels, c.pixels) << c.w << "x" << c.h;
        // The expected scales are written with two decimals, hence the tolerance.
        EXPECT_NEAR(canvas->pixelsPerMeter, c.ppm, 0.01) << c.w << "x" << c.h;
        EXPECT_LE(double(canvas->pixels.width()) * canvas->pixels.height(), kBriskenMapPixelBudget);
    }
    // A side of zero or less gives no canvas at all.
    EXPECT_FALSE(S::blankCanvas(0, 10));
    EXPECT_FALSE(S::blankCanvas(10, -1));
}

// The shorter side may be either one. 2000 / 3 is over the cap and becomes 100, 240 / 3 gives 80,
// and 256 / 3 stays a fraction.
TEST(ZoneSizingTest, MapFileStartsAtAThirdOfItsShorterSideAtMostOneHundred)
{
    EXPECT_DOUBLE_EQ(S::startingPixelsPerMeter(QSizeF(3000, 2000)), 100.0);
    EXPECT_DOUBLE_EQ(S::startingPixelsPerMeter(QSizeF(600, 240)), 80.0);
    EXPECT_DOUBLE_EQ(S::startingPixelsPerMeter(QSizeF(256, 900)), 256.0 / 3.0);
}

TEST(ZoneSizingTest, ImageSidesAndAspectShareOneLimit)
{
    struct Case {
        QSizeF sides;
        bool refused;
    };
    // A side must be at least 256, and 255.9 is not rounded up to it. The ratio of the sides must
    // stay below 183: 256 * 183 is 46848, which is refused, while 46847 passes.
    const Case cases[] = {
        {{255, 4000}, true},  {{256, 256}, false},   {{255, 1000}, true},    {{256, 50000}, true},
        {{256, 46848}, true}, {{256, 46847}, false}, {{4000, 255.9}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bool(S::refusalForImageSides(c.sides)), c.refused) << c.sides.width() << "x" << c.sides.height();
    // The alert names the very limit the check applies.
    EXPECT_TRUE(S::aspectRefusal().text.contains(QStringLiteral("183")));
    // Reaching the limit exactly is already a refusal.
    EXPECT_TRUE(S::refusalForAspect(S::kMaxAspectRatio * 3, 3));
    EXPECT_FALSE(S::refusalForAspect(S::kMaxAspectRatio * 3 - 0.01, 3));
}

// A side of 0 is replaced by a default and still counts as acceptable. Any other side outside 3 to
// 2000 m is moved to the nearer limit, and one such side makes the whole check unacceptable.
TEST(ZoneSizingTest, SidesAreCorrectedIntoRangeAndShownInTheirUnit)
{
    struct Case {
        double width, length;
        bool metric;
        QString widthText, lengthText;
        bool acceptable;
    };
    // In feet the limits are rounded inwards, so the text shown is itself within range: 3 m is
    // 9.8425 ft and becomes 9.85, while 2000 m is 6561.6798 ft and becomes 6561.67.
    const Case cases[] = {
        {0, 0, true, "16", "10", true},
        {0, 0, false, "52.5", "32.81", true},
        {2, 10, true, "3", "10", false},
        {3, 2500, true, "3", "2000", false},
        {9.85, 10000, false, "9.85", "6561.67", false},
        {1, 32.81, false, "9.85", "32.81", false},
        {2.5e6, 16, true, "2000", "16", false},
    };
    for (const Case& c : cases) {
        const S::SideCheck check = S::checkSides(c.width, c.length, c.metric);
        EXPECT_EQ(check.widthText, c.widthText) << c.width;
        EXPECT_EQ(check.lengthText, c.lengthText) << c.length;
        EXPECT_EQ(check.acceptable, c.acceptable) << c.width << " " << c.length;
    }
}

TEST(ZoneSizingTest, HeightIsHeldWithinOneToAThousandMetres)
{
    struct Case {
        double value;
        bool metric;
        bool acceptable;
        double corrected;
    };
    // Slightly low values pass unchanged. 3.28 ft is a little under 1 m, yet it is what the field
    // shows for 1 m, so refusing it would reject the program's own text. 0.98 m is too far off and
    // becomes 1.
    const Case cases[] = {
        {3.28, false, true, 3.28}, {1, false, false, 3.2808399}, {0.995, true, true, 0.995},
        {0.98, true, false, 1},    {1001, true, false, 1000},    {2.5, true, true, 2.5},
    };
    for (const Case& c : cases) {
        const S::HeightCheck check = S::checkHeight(c.value, c.metric);
        EXPECT_EQ(check.acceptable, c.acceptable) << c.value;
        EXPECT_NEAR(check.correctedValue, c.corrected, 1e-9) << c.value;
    }
    EXPECT_EQ(S::fieldText(3.2808399), QStringLiteral("3.28"));
}

// Columns and rows are each rounded up and then multiplied. 20 by 10 m in cells of 5 m needs 4 * 2
// = 8, one more centimetre of width makes it 5 * 2 = 10, and a cell larger than the map still
// counts as 1.
TEST(ZoneSizingTest, DataPointsCoverTheMapInWholeCells)
{
    EXPECT_EQ(S::dataPointCount(QSizeF(20, 10), 5), 8);
    EXPECT_EQ(S::dataPointCount(QSizeF(20.01, 10), 5), 10);
    EXPECT_EQ(S::dataPointCount(QSizeF(2, 2), 60), 1);
    EXPECT_EQ(S::coverageText(QSizeF(20, 10), 5, true), QStringLiteral("5x5m 8 data points to best cover"));
    // Only the cell size is converted for display, 5 m being about 16.4 ft; the count stays 8.
    EXPECT_EQ(S::coverageText(QSizeF(20, 10), 5, false), QStringLiteral("16x16ft 8 data points to best cover"));
    const double diameters[] = {3, 5, 12, 15, 30, 60};
    // The array is indexed up to kPointPositions, so it needs an entry for each position.
    for (int position = 0; position < S::kPointPositions; ++position)
        EXPECT_DOUBLE_EQ(S::pointDiameterForPosition(position), diameters[position]);
}

TEST(ZoneSizingTest, RecalibrationKeepsWallsOnTheirPixelsAndTapers)
{
    auto zone = BriskenSurveyZone::create();
    zone->setScale(1.0); // 100 px per metre
    auto shared = BriskenWallPoint::pointWithLocation(QPointF(4, 2));
    auto a = BriskenWall::create();
    a->setStart(BriskenWallPoint::pointWithLocation(QPointF(1, 1)));
    a->setEnd(shared);
    a->setStartWidth(0.2);
    a->setEndWidth(0.4);
    auto b = BriskenWall::create();
    b->setStart(shared);
    b->setEnd(BriskenWallPoint::pointWithLocation(QPointF(4, 6)));
    b->setStartWidth(0.015);
    b->setEndWidth(0.015);
    zone->setWalls(BriskenSurveyZone::WallList {a, b});

    const double oldPpm = 100, newPpm = 200;
    // Worked out before the rescale, because that changes the point's location in place.
    const QPointF sharedPixels = shared->location() * oldPpm;
    // Scales are in hundreds of pixels per metre, hence the division. Doubling the pixels per
    // metre halves the lengths in metres, so the factor is old over new.
    const double f = S::recalibrationFactor(oldPpm / 100, newPpm / 100);
    EXPECT_DOUBLE_EQ(f, 0.5);
    S::rescaleWalls(*zone, f);

    // The point both walls share moved once, so it stays on its map pixel.
    EXPECT_EQ(shared->location() * newPpm, sharedPixels);
    // (1, 1) becomes (0.5, 0.5), and at 200 pixels per metre that is still pixel (100, 100).
    EXPECT_EQ(a->start()->location() * newPpm, QPointF(100, 100));
    EXPECT_DOUBLE_EQ(a->startWidth(), 0.1);
    EXPECT_DOUBLE_EQ(a->endWidth(), 0.2);
    // Half of 0.015 would be 0.0075, but widths are not allowed below 0.01.
    EXPECT_DOUBLE_EQ(b->startWidth(), 0.01);
    EXPECT_DOUBLE_EQ(b->endWidth(), 0.01);
    // With no former scale there is nothing to convert from, so the factor leaves walls as they
    // are.
    EXPECT_DOUBLE_EQ(S::recalibrationFactor(0, 2), 1.0);
}

// Each lower bound belongs to its own class, so 300 falls in 300_1000 and 299 in the class below.
// 999.4 rounds to 999 and stays under the next bound.
TEST(ZoneSizingTest, FinishedZonesAreCountedBySizeClass)
{
    struct Case {
        double area;
        const char* survey;
        const char* planning;
    };
    // The area is rounded first: 99.5 m² is counted as 100.
    const Case cases[] = {
        {0, "survey_100m2_less", "planning_100m2_less"},
        {99.4, "survey_100m2_less", "planning_100m2_less"},
        {99.5, "survey_100_300m2", "planning_100_300m2"},
        {299, "survey_100_300m2", "planning_100_300m2"},
        {300, "survey_300_1000m2", "planning_300_1000m2"},
        {999.4, "survey_300_1000m2", "planning_300_1000m2"},
        {1000, "survey_1000_3000m2", "planning_1000_3000m2"},
        {2999, "survey_1000_3000m2", "planning_1000_3000m2"},
        {3000, "survey_more3000m2", "planning_more3000m2"},
        {4e6, "survey_more3000m2", "planning_more3000m2"},
    };
    for (const Case& c : cases) {
        // The flag picks only the prefix, survey or planning; the bounds are the same for both.
        EXPECT_EQ(BriskenZoneSizing::mapSizeClass(c.area, false), QLatin1String(c.survey)) << c.area;
        EXPECT_EQ(BriskenZoneSizing::mapSizeClass(c.area, true), QLatin1String(c.planning)) << c.area;
    }
}
