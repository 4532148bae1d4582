/*
 * Draws walls into off-screen images and checks the resulting pixels and outlines. Two tests share
 * one plan that holds the different junctions, openings and a rack; the other two put a single
 * wall into a zone of their own. Plan coordinates are metres and the drawing scale is 100, so one
 * metre covers 100 pixels, which is how the pixel positions in the checks are derived.
 */
#include "WallTestSupport.h"

#include "BriskenMapImage.h"
#include "BriskenSurveyZone.h"
#include "BriskenWallJoint.h"

#include <QImage>
#include <QPainter>

#include <cmath>

using namespace wall_test;

namespace {

// A plan with every kind of junction: an L at (0, 0), a T at (2, 0), a cross of a thin and a
// thick wall at (2, 3), an arc wall meeting straight walls at (4, 0) and (4, 3), a door and a
// window in a row at (0, 4) to (2, 4), and a free-standing rack.
struct Plan {
    BriskenSurveyZonePtr zone;
    // Points where at least two walls meet. Free ends such as (1, 3) and those of the rack are
    // left out, since there is nothing to join.
    QList<BriskenWallPointPtr> joints;
    BriskenWallPtr door, window, rack, arc;
};

Plan makePlan()
{
    Plan plan;
    plan.zone = BriskenSurveyZone::create();
    auto p = [](double x, double y) { return point(x, y); };
    // Walls that meet are given the same point object, not just equal coordinates, and the
    // junction test later reads the joined flag from these objects.
    auto o = p(0, 0), t = p(2, 0), c = p(2, 3), a0 = p(4, 0), a1 = p(4, 3), d0 = p(0, 4), d1 = p(1, 4), w1 = p(2, 4);
    auto add = [&](const BriskenWallPointPtr& s, const BriskenWallPointPtr& e, double width, quint64 type = 1,
                   double curve = 0) {
        auto wall = makeWall(s, e, width, type, curve);
        plan.zone->addWall(wall);
        return wall;
    };
    add(o, t, 0.2);
    add(t, a0, 0.2);
    add(o, d0, 0.2);
    add(t, c, 0.2);
    add(p(1, 3), c, 0.2);
    add(c, a1, 0.3);
    add(c, w1, 0.2);
    // The chord is 3 m long, so a curve of 60 degrees gives a radius of 1.5 / sin(30) = 3 m.
    plan.arc = add(a0, a1, 0.2, BriskenWall::TypeWall, 60);
    plan.door = add(d0, d1, 0.2, BriskenWall::TypeDoor);
    plan.window = add(d1, w1, 0.2, BriskenWall::TypeWindow);
    plan.rack = add(p(5, 5), p(6, 5), 0.6, BriskenWall::TypeRack);
    plan.joints = {o, t, c, a0, a1, d0, d1, w1};
    return plan;
}

// Whether p lies well inside the band the wall covers on its own (its simple shape).
bool insideBand(const BriskenWallPtr& wall, const QPointF& p, double margin)
{
    const QPointF s = wall->start()->location();
    const QPointF e = wall->end()->location();
    // Taking the margin off half the width leaves out samples right at the edge, where rounding
    // could decide either way.
    const double h = wall->startWidth() / 2 - margin;
    if (!wall->bent()) {
        const QPointF d = e - s;
        // Position of p's foot along the centre line, 0 at the start and 1 at the end. For a wall
        // from (0, 0) to (2, 0) and p = (1, 0.05), t is 0.5 and the distance 0.05. Walls passed
        // here must have some length, or this divides by zero.
        const double t = QPointF::dotProduct(p - s, d) / QPointF::dotProduct(d, d);
        if (t < 0 || t > 1)
            return false;
        const QPointF foot = s + t * d;
        return std::hypot(p.x() - foot.x(), p.y() - foot.y()) < h;
    }
    const QPointF centre = wall->bendCenter();
    const double r = std::hypot(p.x() - centre.x(), p.y() - centre.y());
    if (std::fabs(r - wall->radius()) >= h)
        return false;
    // Undecided, the answer for a range of half a turn, counts as not inside. The plan's 60 degree
    // arc stays clear of that case.
    return BriskenWallJoint::directionInRange(incline(centre, p), incline(centre, s), incline(centre, e))
        == BriskenWallJoint::RangeTest::Inside;
}

TEST(WallDrawing, JunctionsHaveNoHolesNearTheirPoints)
{
    Plan plan = makePlan();
    QImage image(800, 700, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        plan.zone->drawWallsWithScale(painter, 100);
    }
    // Nothing below looks at the image: the checks use the joints and contours as they stand after
    // a drawing.
    const auto walls = *plan.zone->walls();
    std::vector<QPainterPath> contours;
    for (const auto& wall : walls)
        contours.push_back(wall->contourShape());

    for (const auto& joint : plan.joints) {
        ASSERT_TRUE(joint->joined()) << joint->location().x() << "," << joint->location().y();
        const QPointF j = joint->location();
        int checked = 0;
        // Steps of 5 mm inside a circle of 5 cm give roughly 300 samples per joint.
        for (double dx = -0.05; dx <= 0.05; dx += 0.005) {
            for (double dy = -0.05; dy <= 0.05; dy += 0.005) {
                if (std::hypot(dx, dy) > 0.05)
                    continue;
                const QPointF sample = j + QPointF(dx, dy);
                const bool covered = std::any_of(walls.begin(), walls.end(),
                                                 [&](const BriskenWallPtr& w) { return insideBand(w, sample, 0.002); });
                // A spot that no wall covers by itself may stay empty, such as the open side of an
                // L. Only a gap within some wall's own band is a hole.
                if (!covered)
                    continue;
                ++checked;
                // One contour is enough. The winding rule keeps an outline that overlaps itself
                // from reading as empty there.
                const bool filled = std::any_of(contours.begin(), contours.end(), [&](const QPainterPath& c) {
                    return BriskenBezierPath::containsPoint(c, sample, Qt::WindingFill);
                });
                EXPECT_TRUE(filled) << "hole at (" << sample.x() << ", " << sample.y() << ") near (" << j.x() << ", "
                                    << j.y() << ")";
            }
        }
        // Guards against passing with few or no samples tested.
        EXPECT_GT(checked, 100) << "the junction at (" << j.x() << ", " << j.y() << ") was sampled";
    }
}

int alphaAt(const QImage& image, double x, double y)
{
    return image.pixelColor(int(std::floor(x)), int(std::floor(y))).alpha();
}

TEST(WallDrawing, PixelsOfWallsOpeningsAndRacks)
{
    Plan plan = makePlan();
    QImage image(800, 700, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The enclosing block destroys the painter, which finishes the drawing before pixels are
        // read.
        QPainter painter(&image);
        // Walls along x = 0 and y = 0 reach 10 pixels past the origin, so the shift keeps them
        // whole. px repeats this mapping: 1 m is at pixel 150.
        painter.translate(50, 50);
        plan.zone->drawWallsWithScale(painter, 100, false, 3.0);
    }
    const auto px = [](double metres) { return 50 + metres * 100; };

    // Inside a plain wall: the translucent fill of its colour.
    const QColor wallFill = image.pixelColor(int(px(1)), int(px(0)));
    // 0.3 * 255 is about 77. The colour is checked with some slack because premultiplied storage
    // rounds it at low alpha.
    EXPECT_NEAR(wallFill.alpha(), 77, 4);
    EXPECT_NEAR(wallFill.red(), 0x5C, 6);
    // Away from every wall: nothing.
    EXPECT_EQ(alphaAt(image, px(1), px(1.5)), 0);
    // A door is not filled; its outline is opaque.
    EXPECT_LT(alphaAt(image, px(0.5), px(4) + 6), 20);
    // The door is 0.2 m wide about y = 4, so 4.1 is its edge, while the check before, 6 pixels off
    // the centre line, lies inside it.
    EXPECT_GT(alphaAt(image, px(0.5), px(4.1)), 200);
    // The rack: hatch lines inside it, none spilling outside it.
    int hatch = 0;
    // Stays 0.1 m away from both ends so that the end outlines are not counted as hatching.
    for (int x = int(px(5.1)); x < int(px(5.9)); ++x)
        hatch += alphaAt(image, x, px(5)) > 200 ? 1 : 0;
    EXPECT_GT(hatch, 5);
    // The rack is 0.6 m wide and ends at y = 5.3, so this row runs 10 pixels beyond its edge.
    for (int x = int(px(5)); x < int(px(6)); ++x)
        EXPECT_EQ(alphaAt(image, x, px(5.4)), 0) << x;

    // Drawing again is the same picture: joints and paths are not recomputed differently.
    QImage again(image.size(), image.format());
    // A new QImage has undefined pixels, so without this fill the comparison would be meaningless.
    again.fill(Qt::transparent);
    {
        QPainter painter(&again);
        painter.translate(50, 50);
        plan.zone->drawWallsWithScale(painter, 100, false, 3.0);
    }
    EXPECT_EQ(again, image);
}

TEST(WallDrawing, FlippedDrawingPutsDataOriginAtTheBottom)
{
    auto zone = BriskenSurveyZone::create();
    QImage map(1000, 1000, QImage::Format_ARGB32);
    map.fill(Qt::white);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
    zone->setScale(1); // one pixel per centimetre: 10 m high
    // The flip measures from this height: the wall at y = 0.5 m lands on row 1000 - 50 = 950, and
    // row 50 is where it would be unflipped. Column 200 is x = 2 m, the middle of the wall.
    ASSERT_NEAR(zone->size().height(), 10, 1e-9);
    zone->addWall(makeWall(point(1, 0.5), point(3, 0.5), 0.2));

    QImage image(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        zone->drawWallsWithScale(painter, 100, true);
    }
    EXPECT_GT(alphaAt(image, 200, 950), 50);
    EXPECT_EQ(alphaAt(image, 200, 50), 0);
}

TEST(WallDrawing, FillOpacityIsFixedAndOutlinesKeepTheirColour)
{
    auto zone = BriskenSurveyZone::create();
    auto wall = makeWall(point(1, 1), point(4, 1), 0.6);
    // Qt reads the first pair as alpha, 0x40 = 64. Multiplying that by 0.3 would give about 19
    // instead of 77. The outline keeps alpha 64, and over the fill that makes about 122, so the
    // end must look denser than the middle.
    wall->setColor(QStringLiteral("#40FF0000"));
    zone->addWall(wall);
    QImage image(500, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        zone->drawWallsWithScale(painter, 100, false, 4.0);
    }
    // x = 2.5 m on the centre line, well away from the outline.
    const QColor fill = image.pixelColor(250, 100);
    EXPECT_NEAR(fill.alpha(), 77, 4) << "a translucent colour is filled at 0.3, not at 0.3 of its own alpha";
    EXPECT_NEAR(fill.red(), 255, 6);
    // The free end's outline, drawn over the fill in the colour itself.
    EXPECT_GT(image.pixelColor(100, 100).alpha(), fill.alpha());
}

} // namespace
