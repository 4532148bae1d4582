/*
 * Registers six pictures of the map canvas: two with the zone view, on its own and with its wall
 * editor, and four with the map view, for calibration, the point preview and drawing. The
 * callbacks share the order of their steps: size and show the view, give it a zone, set the zoom
 * or the mode where one is needed, work the tools of that mode, let the view settle and grab it.
 * Most of the zones come from a helper that paints a floor plan in proportion to the requested map
 * size, so one drawing serves maps from 420 x 280 to 2000 x 900.
 */
#include "mapcanvas/ORBriskenMapView.h"
#include "mapcanvas/ORBriskenZoneView.h"

#include "model/BriskenSurveyZone.h"
#include "model/BriskenWall.h"
#include "platform/BriskenMapImage.h"
#include "BriskenScreenshotRegistry.h"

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
    // Every position is a fraction of the size. On the 1200 x 800 map the outline runs from 60 to
    // 1140 across and from 56 to 744 down.
    const double w = size.width(), h = size.height();
    painter.setPen(QPen(QColor(150, 150, 150), 3));
    painter.drawRect(QRectF(w * 0.05, h * 0.07, w * 0.9, h * 0.86));
    painter.setPen(QPen(QColor(170, 170, 170), 2));
    painter.drawLine(QPointF(w * 0.05, h * 0.5), QPointF(w * 0.95, h * 0.5));
    // These dividers stop at the middle line, so they split the upper half into four rooms; the
    // single line after the loop splits the lower half in two.
    for (double x : {0.3, 0.55, 0.75})
        painter.drawLine(QPointF(w * x, h * 0.07), QPointF(w * x, h * 0.5));
    painter.drawLine(QPointF(w * 0.45, h * 0.5), QPointF(w * 0.45, h * 0.93));
    painter.setPen(QColor(140, 140, 140));
    QFont font = painter.font();
    // The cast cuts off the fraction: a height of 800 gives 28 and a height of 280 gives 9. Below
    // a height of 29 it would give 0, which is not a valid pixel size for a font.
    font.setPixelSize(int(h * 0.035));
    painter.setFont(font);
    painter.drawText(QPointF(w * 0.1, h * 0.3), QStringLiteral("Office"));
    painter.drawText(QPointF(w * 0.6, h * 0.3), QStringLiteral("Store"));
    painter.drawText(QPointF(w * 0.6, h * 0.75), QStringLiteral("Hall"));
    return image;
}

// Makes a zone with the painted plan as its map and an empty wall list, so the grey lines are just
// pixels and the walls are those a caller adds. At this scale 100 map pixels match one metre of
// wall coordinates: the outline's left edge at 60 pixels is the 0.6 used by the editor picture.
std::shared_ptr<BriskenSurveyZone> pictureZone(QSize mapPixels)
{
    auto zone = BriskenSurveyZone::create();
    zone->setScale(1.0);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(floorPlanPicture(mapPixels)));
    zone->setWalls(QList<BriskenWallPtr>());
    return zone;
}

// Joins two points with a wall of the same width at both ends. Callers pass the same point object
// to two walls where these meet, so a joint is expressed by the shared point and not just by equal
// coordinates.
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
        // The corners lie on the painted outline of the 1200 x 800 plan: 0.05 and 0.95 of the
        // width are 0.6 and 11.4, and 0.07 and 0.93 of the height are 0.56 and 7.44. A different
        // map size needs different numbers here.
        auto c1 = p(0.6, 0.56), c2 = p(11.4, 0.56), c3 = p(11.4, 7.44), c4 = p(0.6, 7.44);
        zone->addWall(wallBetween(c1, c2, 0.3, BriskenWall::TypeWall));
        zone->addWall(wallBetween(c2, c3, 0.3, BriskenWall::TypeWall));
        zone->addWall(wallBetween(c3, c4, 0.3, BriskenWall::TypeWall));
        zone->addWall(wallBetween(c4, c1, 0.3, BriskenWall::TypeWall));
        // The partition follows the first painted divider, 0.3 of 12 m. Its lower end is also
        // where the first stretch of the corridor wall ends and the selected wall begins.
        auto m1 = p(3.6, 0.56), m2 = p(3.6, 4.0);
        auto partition = wallBetween(m1, m2, 0.2, BriskenWall::TypeWall);
        zone->addWall(partition);
        // The corridor wall is a chain of pieces at 4.0, with joints at 3.6, 5.85, 6.4 and 7.3, so
        // that one piece can be selected and the door can fill the gap of 0.9 m between two
        // others.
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
        // Unlike the door, the window has end points of its own and lies on top of the upper outer
        // wall, which runs through unbroken.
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
        view.editor().setWallInstrument(1);
        view.editor().setCurrentEditedWall(selected);
        // The list is assigned directly to the member, so the shapes are reset afterwards, when
        // both the selected wall and the framed ones are known.
        view.editor().framedWalls = {partition, door};
        view.editor().resetWallShapes();
        context.settle(200);
        context.grab(&view, QStringLiteral("mapcanvas-editor"));
    });

    // The set-up canvas: the dashed calibration line with its length, the calibration rectangle
    // with its grid and area, the measurement-point preview, and a plan drawn on a blank map.
    registry.add(QStringLiteral("mapcanvas-calibration-line"), [](BriskenScreenshotContext& context) {
        ORBriskenMapView view;
        view.resize(1000, 560);
        view.show();
        view.setRulerUnits(true);
        view.setActiveZone(pictureZone(QSize(2000, 900)));
        view.zoomToAbsoluteScale(0.45);
        view.setViewMode(ORBriskenMapView::ModeCalibration);
        // The two points lie 1234.1 pixels apart at half the map's height, on the painted corridor
        // line. The mode is switched on first, as the points belong to the calibration.
        view.calibration().placePoint(QPointF(300, 450));
        view.calibration().placePoint(QPointF(1534.1, 450));
        context.settle(200);
        context.grab(&view, QStringLiteral("mapcanvas-calibration-line"));
    });
    registry.add(QStringLiteral("mapcanvas-calibration-rectangle"), [](BriskenScreenshotContext& context) {
        ORBriskenMapView view;
        view.resize(1000, 640);
        view.show();
        view.setRulerUnits(true);
        view.setActiveZone(pictureZone(QSize(1600, 1000)));
        view.zoomToAbsoluteScale(0.55);
        view.setViewMode(ORBriskenMapView::ModeCalibration);
        // The type is chosen before any point is placed, so that the two points stand for opposite
        // corners, here 900 x 580 pixels apart, and not for the ends of a line.
        view.setCalibrationType(BriskenMapCalibration::Rectangle);
        view.calibration().placePoint(QPointF(250, 180));
        view.calibration().placePoint(QPointF(1150, 760));
        context.settle(200);
        context.grab(&view, QStringLiteral("mapcanvas-calibration-rectangle"));
    });
    registry.add(QStringLiteral("mapcanvas-point-preview"), [](BriskenScreenshotContext& context) {
        ORBriskenMapView view;
        view.resize(1000, 640);
        view.show();
        view.setRulerUnits(true);
        view.setActiveZone(pictureZone(QSize(1600, 1000)));
        view.zoomToAbsoluteScale(0.6);
        view.setViewMode(ORBriskenMapView::ModePointPreview);
        // No point is placed on the map; the mode and this diameter are all the preview is given.
        view.setScanPointDiameter(3.0);
        context.settle(200);
        context.grab(&view, QStringLiteral("mapcanvas-point-preview"));
    });
    registry.add(QStringLiteral("mapcanvas-drawn-plan"), [](BriskenScreenshotContext& context) {
        // Made by hand instead of with the helper, because the map has to be blank: everything
        // seen on it comes from the drawn elements below.
        auto zone = BriskenSurveyZone::create();
        zone->setScale(1.0);
        zone->setMapImage(BriskenMapImage::createImageWithPixelDimensions(QSizeF(1200, 800)));
        ORBriskenMapView view;
        view.resize(1000, 700);
        view.show();
        view.setRulerUnits(true);
        view.setActiveZone(zone);
        view.zoomToAbsoluteScale(0.75);
        view.setViewMode(ORBriskenMapView::ModeDraw);
        auto& drawing = view.drawing();
        // Sets no shape, so it relies on a new element being a line between its base point and its
        // second point.
        auto line = [&](QPointF a, QPointF b, int type) {
            BriskenDrawElement element;
            element.basePoint = a;
            element.secondPoint = b;
            element.lineType = type;
            drawing.addElement(element);
        };
        // A rectangle is given by its top-left corner and its size, and leaves the second point
        // unset.
        auto rect = [&](QRectF r, int type) {
            BriskenDrawElement element;
            element.shape = BriskenDrawElement::Rectangle;
            element.basePoint = r.topLeft();
            element.size = r.size();
            element.lineType = type;
            drawing.addElement(element);
        };
        // The outer rectangle ends at 1140 and 740, and the lines below use the same coordinates,
        // so they meet it and each other without gaps.
        rect(QRectF(60, 60, 1080, 680), 2);
        line({60, 400}, {1140, 400}, 1);
        line({420, 60}, {420, 400}, 1);
        line({780, 60}, {780, 400}, 1);
        line({600, 400}, {600, 740}, 1);
        rect(QRectF(820, 470, 260, 200), 3);
        // Lies on the corridor line at 400 between the dividers at 420 and 600, and is added after
        // that line.
        line({470, 400}, {560, 400}, 0);
        // Each base point falls inside the room it names: Meeting at 530 stands between the
        // dividers at 420 and 780, and Store at 840, 560 inside the small rectangle that starts at
        // 820, 470.
        for (const auto& [at, text] : {std::pair {QPointF(150, 200), QStringLiteral("Office")},
                                       std::pair {QPointF(530, 200), QStringLiteral("Meeting")},
                                       std::pair {QPointF(250, 560), QStringLiteral("Hall")},
                                       std::pair {QPointF(840, 560), QStringLiteral("Store")}}) {
            BriskenDrawElement element;
            element.shape = BriskenDrawElement::Text;
            element.basePoint = at;
            element.text = text;
            element.width = 36;
            drawing.addElement(element);
        }
        context.settle(200);
        context.grab(&view, QStringLiteral("mapcanvas-drawn-plan"));
    });
}
