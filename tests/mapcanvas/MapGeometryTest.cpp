/*
 * Checks the arithmetic that links map pixels, called plan points, to view points under zoom,
 * centring and scrolling. Each geometry is a plain value made of image size, viewport size and
 * zoom, so a test can copy one, change its zoom and compare the two. The rest covers the zoom
 * limits, the wheel factor and the spacing of ruler labels.
 */
#include "mapcanvas/BriskenMapGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
BriskenMapGeometry mapIn(QSizeF image, QSizeF viewport, double zoom = 1.0)
{
    BriskenMapGeometry g;
    g.imageSize = image;
    g.viewportSize = viewport;
    g.zoomScale = zoom;
    return g;
}
}

TEST(MapGeometry, ZoomInStopsAtTen)
{
    EXPECT_DOUBLE_EQ(mapIn({1000, 800}, {500, 400}).clampedZoomScale(50), 10.0);
    EXPECT_DOUBLE_EQ(mapIn({1000, 800}, {500, 400}).clampedZoomScale(3), 3.0);
}

TEST(MapGeometry, ZoomOutStopsWhereTheMapFillsHalfTheViewportAlongItsLongerShare)
{
    struct Row {
        QSizeF image;
        // The lower limit is half the smaller of the two viewport to image ratios: min(1000 /
        // 2000, 1000 / 500) / 2 = 0.25. For the 100 x 100 map it is 5, so even a zoom of 1 would
        // be raised.
        double expected;
    } rows[] = {
        {{2000, 500}, 0.25},  // wide: half the width
        {{500, 2000}, 0.25},  // tall: half the height
        {{100, 100}, 5.0},    // small: raised to half the viewport
    };
    for (const auto& row : rows) {
        const auto g = mapIn(row.image, {1000, 1000});
        EXPECT_DOUBLE_EQ(g.clampedZoomScale(0.001), row.expected) << row.image.width() << "x" << row.image.height();
        // Not a fixed scale: a larger request passes untouched.
        EXPECT_DOUBLE_EQ(g.clampedZoomScale(row.expected * 1.5), std::min(10.0, row.expected * 1.5));
    }
}

TEST(MapGeometry, WheelDeltasZoomWithinTwoThirdsAndOneAndAHalf)
{
    struct Row {
        // The factor is 1 + delta, held between 2/3 and 1.5: 0.2 gives 1.2, while 5 would give 6
        // and is cut to 1.5.
        double delta, factor;
    } rows[] = {{-5, 2.0 / 3.0}, {0, 1.0}, {5, 1.5}, {0.2, 1.2}, {-0.2, 0.8}};
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(BriskenMapGeometry::wheelZoomFactor(row.delta), row.factor) << row.delta;
}

TEST(MapGeometry, SmartMagnifyShowsAllNearOneAndReturnsToOneOtherwise)
{
    // Map and viewport are equal in all three cases, so only the distance of the zoom from 1
    // decides, in both directions.
    EXPECT_TRUE(mapIn({100, 100}, {100, 100}, 1.05).smartMagnifyShowsAll());
    EXPECT_FALSE(mapIn({100, 100}, {100, 100}, 1.2).smartMagnifyShowsAll());
    EXPECT_FALSE(mapIn({100, 100}, {100, 100}, 0.8).smartMagnifyShowsAll());
}

TEST(MapGeometry, ASmallMapIsCentredAndItsTopLeftIsPlanZero)
{
    const auto g = mapIn({200, 100}, {1000, 800});
    // The free space is split evenly: (1000 - 200) / 2 = 400 and (800 - 100) / 2 = 350. The
    // document still fills the viewport, so its size is not that of the map.
    EXPECT_EQ(g.mapRect(), QRectF(400, 350, 200, 100));
    EXPECT_EQ(g.planPointFromViewPoint({400, 350}), QPointF(0, 0));
    EXPECT_EQ(g.documentSize(), QSizeF(1000, 800));
}

TEST(MapGeometry, TransformsRoundTripCentredAndZoomed)
{
    // The rows cover a centred map, one zoomed to 5000 x 3750 and so larger than its viewport, and
    // one shrunk to 236.8 x 177.6. An offset applied in one direction only would show up in the
    // centred ones.
    const BriskenMapGeometry rows[] = {mapIn({200, 100}, {1000, 800}), mapIn({2000, 1500}, {800, 600}, 2.5),
                                       mapIn({640, 480}, {800, 600}, 0.37)};
    for (const auto& g : rows) {
        for (const QPointF plan : {QPointF(0, 0), QPointF(17.5, 33.25), QPointF(g.imageSize.width(), g.imageSize.height())}) {
            const QPointF back = g.planPointFromViewPoint(g.viewPointFromPlanPoint(plan));
            EXPECT_NEAR(back.x(), plan.x(), 1e-9);
            EXPECT_NEAR(back.y(), plan.y(), 1e-9);
        }
        const QRectF plan(10, 20, 30, 40);
        const QRectF back = g.planRectFromViewRect(g.viewRectFromPlanRect(plan));
        EXPECT_NEAR(back.x(), plan.x(), 1e-9);
        EXPECT_NEAR(back.width(), plan.width(), 1e-9);
        EXPECT_NEAR(back.height(), plan.height(), 1e-9);
    }
    // A default QSizeF is -1 x -1, not a usable map. Both directions then answer with a default
    // point or rectangle.
    EXPECT_EQ(mapIn({}, {100, 100}).planPointFromViewPoint({5, 5}), QPointF());
    EXPECT_EQ(mapIn({}, {100, 100}).viewRectFromPlanRect({1, 1, 2, 2}), QRectF());
}

TEST(MapGeometry, ZoomKeepsThePlanPointUnderThePointerOrElseTheCentre)
{
    const auto before = mapIn({2000, 1500}, {800, 600}, 1.0);
    const QPointF scrollBefore(300, 200);
    const QPointF pointer(120, 450);
    // View points count from the document's corner, so the scroll offset is added to the pointer:
    // (300, 200) + (120, 450) = (420, 650).
    const QPointF planUnder = before.planPointFromViewPoint(scrollBefore + pointer);
    auto after = before;
    after.zoomScale = 1.5;
    // At 1.5 that plan point lies at (630, 975), so the scroll must become (510, 525) to leave it
    // under the pointer.
    const QPointF scroll = after.scrollAfterZoom(before, scrollBefore, pointer);
    const QPointF planAfter = after.planPointFromViewPoint(scroll + pointer);
    EXPECT_NEAR(planAfter.x(), planUnder.x(), 1e-9);
    EXPECT_NEAR(planAfter.y(), planUnder.y(), 1e-9);

    // By keyboard (no pointer) the centre of the visible area stays.
    const QPointF centre(400, 300);
    const QPointF planCentre = before.planPointFromViewPoint(scrollBefore + centre);
    // Here the centre at (700, 500) moves to (1050, 750), which takes a scroll of (650, 450).
    const QPointF keyScroll = after.scrollAfterZoom(before, scrollBefore, std::nullopt);
    const QPointF planCentreAfter = after.planPointFromViewPoint(keyScroll + centre);
    EXPECT_NEAR(planCentreAfter.x(), planCentre.x(), 1e-9);
    EXPECT_NEAR(planCentreAfter.y(), planCentre.y(), 1e-9);
}

TEST(MapGeometry, FeetRulersDivideThePointsPerUnit)
{
    auto g = mapIn({1000, 800}, {800, 600}, 2.0);
    g.pixelsPerMeter = 50;
    // 50 pixels per metre at zoom 2 are 100 points per metre. A foot is shorter, so it gets about
    // 30.48.
    EXPECT_DOUBLE_EQ(g.rulerPointsPerUnit(true), 100.0);
    EXPECT_DOUBLE_EQ(g.rulerPointsPerUnit(false), 100.0 / 3.2808399);
}

TEST(MapGeometry, RulerLabelStepsFollowTheStepCycles)
{
    struct Row {
        // Labels need room, here 60 points. At 40 points per unit a step of 1 gives only 40, so 2
        // is taken with 80. At 300 a step of 0.2 would give exactly 60, and 0.5 is expected.
        double pointsPerUnit, step;
    } rows[] = {{100, 1}, {40, 2}, {10, 10}, {2, 50}, {1000, 0.1}, {300, 0.5}, {3000, 0.05}, {20, 5}};
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(BriskenMapGeometry::rulerLabelStep(row.pointsPerUnit, 60), row.step) << row.pointsPerUnit;
}
