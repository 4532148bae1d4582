/*
 * Builds two sample scenes of the map canvas and grabs each as a picture under a fixed name.
 * pictureZone makes a zone without walls over a floor plan drawn by floorPlanPicture; the first
 * scene shows just this, while the second adds walls made by wallBetween and then sets up the
 * editor. Each scene has its own registered function, which creates its zone and view anew, so the
 * two share no state.
 */
#include "ORBriskenZoneView.h"

#include "model/BriskenSurveyZone.h"
#include "model/BriskenWall.h"
#include "platform/BriskenMapImage.h"
#include "support/BriskenScreenshotRegistry.h"

#include <QPainter>

namespace {
// A plain floor plan drawn in code: outer walls, rooms and a corridor in thin grey lines, as a
// scanned plan looks under the walls drawn on it.
QImage floorPlanPicture(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Positions are fractions of the picture's size, so the plan keeps its layout at any size; the
    // pen widths do not scale with it.
    const double w = size.width(), h = size.height();
    painter.setPen(QPen(QColor(150, 150, 150), 3));
    painter.drawRect(QRectF(w * 0.05, h * 0.07, w * 0.9, h * 0.86));
    painter.setPen(QPen(QColor(170, 170, 170), 2));
    painter.drawLine(QPointF(w * 0.05, h * 0.5), QPointF(w * 0.95, h * 0.5));
    for (double x : {0.3, 0.55, 0.75})
        painter.drawLine(QPointF(w * x, h * 0.07), QPointF(w * x, h * 0.5));
    painter.drawLine(QPointF(w * 0.45, h * 0.5), QPointF(w * 0.45, h * 0.93));
    painter.setPen(QColor(140, 140, 140));
    QFont font = painter.font();
    font.setPixelSize(int(h * 0.035));
    painter.setFont(font);
    painter.drawText(QPointF(w * 0.1, h * 0.3), QStringLiteral("Office"));
    painter.drawText(QPointF(w * 0.6, h * 0.3), QStringLiteral("Store"));
    painter.drawText(QPointF(w * 0.6, h * 0.75), QStringLiteral("Hall"));
    return image;
}

std::shared_ptr<BriskenSurveyZone> pictureZone(QSize mapPixels)
{
    auto zone = BriskenSurveyZone::create();
    zone->setScale(1.0);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(floorPlanPicture(mapPixels)));
    zone->setWalls(QList<BriskenWallPtr>());
    return zone;
}

// Walls that meet are given the same point object, not two points with equal coordinates. One
// width serves both ends.
BriskenWallPtr wallBetween(const BriskenWallPointPtr& a, const BriskenWallPointPtr& b, double width, quint64 type)
{
    auto wall = BriskenWall::create();
    wall->setStart(a);
    wall->setEnd(b);
    wall->setStartWidth(width);
    wall->setEndWidth(width);
    wall->setType(type);
    return wall;
}
} // namespace

// The canvas on its own (a small map centred, the rulers reading 0 at its top-left corner) and
// the wall editor with each kind of wall, a selected wall with its handles and size, and a group
// frame.
void registerMapCanvasScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("mapcanvas-canvas"), [](BriskenScreenshotContext& context) {
        ORBriskenZoneView view;
        view.resize(900, 640);
        view.show();
        view.setRulerUnits(true);
        view.setActiveZone(pictureZone(QSize(420, 280)));
        view.zoomToAbsoluteScale(0.1);
        context.settle(200);
        context.grab(&view, QStringLiteral("mapcanvas-canvas"));
    });
    registry.add(QStringLiteral("mapcanvas-editor"), [](BriskenScreenshotContext& context) {
        auto zone = pictureZone(QSize(1200, 800));
        auto p = [](double x, double y) { return BriskenWallPoint::pointWithLocation(QPointF(x, y)); };
        // These are the corners of the picture's outer rectangle, in hundreds of pixels: 0.05 x
        // 1200 = 60 gives 0.6, and 0.93 x 800 = 744 gives 7.44. If the picture's fractions or size
        // change, these numbers must follow, or the walls leave its lines.
        auto c1 = p(0.6, 0.56), c2 = p(11.4, 0.56), c3 = p(11.4, 7.44), c4 = p(0.6, 7.44);
        zone->addWall(wallBetween(c1, c2, 0.3, BriskenWall::TypeWall));
        zone->addWall(wallBetween(c2, c3, 0.3, BriskenWall::TypeWall));
        zone->addWall(wallBetween(c3, c4, 0.3, BriskenWall::TypeWall));
        zone->addWall(wallBetween(c4, c1, 0.3, BriskenWall::TypeWall));
        auto m1 = p(3.6, 0.56), m2 = p(3.6, 4.0);
        auto partition = wallBetween(m1, m2, 0.2, BriskenWall::TypeWall);
        zone->addWall(partition);
        // The corridor line is cut into pieces that share end points: from 0.6 to 3.6, to 5.85, to
        // 6.4, the door to 7.3, and on to 11.4. The partition ends at m2 as well, so three walls
        // meet there.
        auto corridorStart = p(0.6, 4.0), corridorEnd = p(11.4, 4.0);
        auto split = p(5.85, 4.0);
        auto selected = wallBetween(m2, split, 0.3, BriskenWall::TypeWall); // 2.25 m x 0.3 m
        zone->addWall(wallBetween(corridorStart, m2, 0.3, BriskenWall::TypeWall));
        zone->addWall(selected);
        auto doorStart = p(6.4, 4.0), doorEnd = p(7.3, 4.0);
        zone->addWall(wallBetween(split, doorStart, 0.3, BriskenWall::TypeWall));
        auto door = wallBetween(doorStart, doorEnd, 0.05, BriskenWall::TypeDoor);
        zone->addWall(door);
        zone->addWall(wallBetween(doorEnd, corridorEnd, 0.3, BriskenWall::TypeWall));
        // Unlike the door, the window has points of its own and lies on the uncut top wall, at the
        // same y of 0.56.
        auto window = wallBetween(p(8.0, 0.56), p(10.0, 0.56), 0.05, BriskenWall::TypeWindow);
        zone->addWall(window);
        auto rack = wallBetween(p(7.5, 5.6), p(10.5, 5.6), 0.8, BriskenWall::TypeRack);
        zone->addWall(rack);
        auto bent = wallBetween(p(1.5, 5.5), p(3.5, 5.5), 0.2, BriskenWall::TypeWall);
        bent->setCurveAngle(60);
        zone->addWall(bent);

        ORBriskenZoneView view;
        view.resize(1000, 720);
        view.show();
        view.setRulerUnits(true);
        view.setActiveZone(zone);
        // The view already has the zone with its walls when the editor is set up. The selection
        // and the framed walls are set before resetWallShapes, and settling comes before the grab;
        // keep this order.
        view.editor().setWallInstrument(1);
        view.editor().setCurrentEditedWall(selected);
        view.editor().framedWalls = {partition, door};
        view.editor().resetWallShapes();
        context.settle(200);
        context.grab(&view, QStringLiteral("mapcanvas-editor"));
    });
}
