/*
 * Checks the conversions between metres, map pixels and view points. A converter starts from a
 * scale in pixels per centimetre, or from pixels per metre, and gains a view through withView or
 * withZoom. Results are compared with worked values and by round trips, with a tolerance where
 * rounding enters. The rest pins the fallbacks: an unusable scale turns pixels into zero metres,
 * and a missing view sends points to the origin, with isValid and hasView telling the two states.
 */
#include "BriskenMapToPixel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(MapToPixel, ScaleIsPixelsPerCentimetre)
{
    // Evaluated at compile time, so these factories and getters have to stay constexpr or the test
    // no longer builds.
    static_assert(BriskenMapToPixel::fromScale(2.0).pixelsPerMetre() == 200.0);
    static_assert(BriskenMapToPixel::fromPixelsPerMetre(37.5).scale() == 0.375);
    static_assert(!BriskenMapToPixel().isValid());
    // Half a pixel per centimetre is 50 per metre, so 10 m become 500 pixels.
    EXPECT_EQ(BriskenMapToPixel::fromScale(0.5).metresToPixels(QPointF(10, 6)), QPointF(500, 300));
    EXPECT_EQ(BriskenMapToPixel::fromScale(0.5).pixelsToMetres(QSizeF(500, 300)), QSizeF(10, 6));
    EXPECT_EQ(BriskenMapToPixel::fromScale(1).scaledBy(0.25).pixelsPerMetre(), 25.0);
}

TEST(MapToPixel, MetresRoundTripThroughPixels)
{
    struct Case {
        double scale;
        QPointF metres;
    } cases[] = {
        {1.0, {0, 0}},
        {0.5, {10, 6}},
        {0.03, {50, 25}},
        {2.37, {-3.25, 1e-6}},
        {1e-4, {12345.678, 0.001}},
        {250.0, {0.1, 0.2}},
    };
    for (const Case& c : cases) {
        const auto toPixel = BriskenMapToPixel::fromScale(c.scale);
        ASSERT_TRUE(toPixel.isValid()) << c.scale;
        const QPointF pixels = toPixel.metresToPixels(c.metres);
        // The same arithmetic as metres x (scale x 100), so drawings stay where they were.
        EXPECT_EQ(pixels.x(), c.metres.x() * (c.scale * 100.0)) << c.scale;
        const QPointF back = toPixel.pixelsToMetres(pixels);
        // The tolerance is relative above 1 m and absolute below it: about 1.2e-5 for 12345.678,
        // but 1e-9 for 0.1.
        EXPECT_NEAR(back.x(), c.metres.x(), 1e-9 * std::max(1.0, std::abs(c.metres.x()))) << c.scale;
        EXPECT_NEAR(back.y(), c.metres.y(), 1e-9 * std::max(1.0, std::abs(c.metres.y()))) << c.scale;
        EXPECT_NEAR(toPixel.pixelsToMetres(toPixel.metresToPixels(c.metres.x())), c.metres.x(),
                    1e-9 * std::max(1.0, std::abs(c.metres.x())));
    }
}

TEST(MapToPixel, AnUnusableScaleNeverDivides)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN fails every ordered comparison, so a plain test for scale <= 0 would let it through.
    for (const double scale : {0.0, -0.5, nan, inf, -inf, 1e307 /* x100 overflows */}) {
        const auto toPixel = BriskenMapToPixel::fromScale(scale);
        EXPECT_FALSE(toPixel.isValid()) << scale;
        EXPECT_EQ(toPixel.pixelsToMetres(500.0), 0.0) << scale;
        EXPECT_EQ(toPixel.pixelsToMetres(QPointF(500, 300)), QPointF(0, 0)) << scale;
        EXPECT_EQ(toPixel.pixelsToMetres(QSizeF(500, 300)), QSizeF(0, 0)) << scale;
    }
    // Tiny but positive still divides; the quotient may overflow and the caller decides.
    EXPECT_TRUE(BriskenMapToPixel::fromScale(1e-320).isValid());
    // 1e-320 x 100 is still above zero, but 500 divided by it is about 5e320, beyond the range of
    // a double.
    EXPECT_TRUE(std::isinf(BriskenMapToPixel::fromScale(1e-320).pixelsToMetres(500.0)));
}

TEST(MapToPixel, ViewPointsRoundTripThroughTheMap)
{
    struct Case {
        QRectF mapInView;
        QSizeF mapPixels;
        QPointF pixels;
    } cases[] = {
        {{400, 350, 200, 100}, {2000, 1000}, {0, 0}},
        {{400, 350, 200, 100}, {2000, 1000}, {2000, 1000}},
        {{-30.5, 12.25, 3000, 1500}, {1000, 500}, {333.3, 17}},
        {{0, 0, 77, 1000}, {640, 480}, {-10, 600}}, // axes stretched differently; outside the map
    };
    for (const Case& c : cases) {
        const auto toPixel = BriskenMapToPixel::fromScale(1).withView(c.mapInView, c.mapPixels);
        ASSERT_TRUE(toPixel.hasView());
        const QPointF back = toPixel.viewToMap(toPixel.mapToView(c.pixels));
        EXPECT_NEAR(back.x(), c.pixels.x(), 1e-9);
        EXPECT_NEAR(back.y(), c.pixels.y(), 1e-9);
        // A rectangle's size must be scaled without the view's offset, which applies to its
        // position alone.
        const QRectF rect(c.pixels, QSizeF(40, 25));
        const QRectF rectBack = toPixel.viewToMap(toPixel.mapToView(rect));
        EXPECT_NEAR(rectBack.width(), rect.width(), 1e-9);
        EXPECT_NEAR(rectBack.height(), rect.height(), 1e-9);
    }
    // 2000 pixels across 200 view units is 0.1 per pixel, so the far corner lands at 400 + 200 and
    // 350 + 100.
    const auto corner = BriskenMapToPixel::fromScale(1).withView({400, 350, 200, 100}, {2000, 1000});
    EXPECT_EQ(corner.mapToView(QPointF(0, 0)), QPointF(400, 350));
    EXPECT_EQ(corner.mapToView(QPointF(2000, 1000)), QPointF(600, 450));
}

TEST(MapToPixel, ZoomAndOriginPlaceMetresInTheView)
{
    // 50 pixels per metre at zoom 2 make 100 view units per metre: 1 x 100 + 10 = 110 and 3 x 100
    // + 20 = 320.
    const auto toPixel = BriskenMapToPixel::fromScale(0.5).withZoom(2.0, QPointF(10, 20));
    EXPECT_EQ(toPixel.metresToView(QPointF(1, 3)), QPointF(110, 320));
    EXPECT_EQ(toPixel.viewToMetres(QPointF(110, 320)), QPointF(1, 3));
}

TEST(MapToPixel, WithoutAViewEveryViewPointIsTheOrigin)
{
    // Three ways to lack a view: none was set, the zoom is zero, or the map has no width to divide
    // by.
    for (const auto& toPixel : {BriskenMapToPixel::fromScale(1), BriskenMapToPixel::fromScale(1).withZoom(0),
                                BriskenMapToPixel::fromScale(1).withView({0, 0, 100, 100}, QSizeF(0, 50))}) {
        EXPECT_FALSE(toPixel.hasView());
        EXPECT_EQ(toPixel.mapToView(QPointF(5, 5)), QPointF());
        EXPECT_EQ(toPixel.viewToMap(QPointF(5, 5)), QPointF());
        EXPECT_EQ(toPixel.mapToView(QRectF(1, 1, 2, 2)), QRectF());
    }
}

} // namespace
