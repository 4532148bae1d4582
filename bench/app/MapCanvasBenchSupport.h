#pragma once

// Plans and a shown canvas shared by the map-canvas benchmarks.

#include "mapcanvas/ORBriskenZoneView.h"
#include "model/BriskenSurveyZone.h"
#include "platform/BriskenMapImage.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace map_canvas_bench {

constexpr double kRoom = 3.0;

// A grid of rooms with about `walls` walls, every 20th a door or a rack, on a map of
// `pixelsPerMetre` that leaves a room's margin around the grid.
inline std::shared_ptr<BriskenSurveyZone> roomsZone(int walls, double pixelsPerMetre)
{
    // A grid of n x n rooms has 2n(n + 1) walls.
    const int n = std::max(2, int(std::round((-2 + std::sqrt(4.0 + 8.0 * walls)) / 4)));
    auto zone = BriskenSurveyZone::create();
    zone->setScale(pixelsPerMetre / 100.0);
    const double side = (n + 2) * kRoom;
    QImage map(int(side * pixelsPerMetre), int(side * pixelsPerMetre), QImage::Format_ARGB32_Premultiplied);
    map.fill(Qt::white);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
    std::vector<std::vector<BriskenWallPointPtr>> points(size_t(n + 1));
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c <= n; ++c)
            points[size_t(r)].push_back(BriskenWallPoint::pointWithLocation(QPointF((c + 1) * kRoom, (r + 1) * kRoom)));
    BriskenSurveyZone::WallList list;
    auto add = [&](const BriskenWallPointPtr& s, const BriskenWallPointPtr& e) {
        auto wall = BriskenWall::create();
        wall->setStart(s);
        wall->setEnd(e);
        const qsizetype i = list.size();
        const quint64 type = i % 40 == 7 ? BriskenWall::TypeDoor : i % 40 == 27 ? BriskenWall::TypeRack : BriskenWall::TypeWall;
        const double width = type == BriskenWall::TypeDoor ? 0.05 : type == BriskenWall::TypeRack ? 0.5 : 0.2;
        wall->setStartWidth(width);
        wall->setEndWidth(width);
        wall->setType(type);
        wall->setColor(QStringLiteral("#FF5C5C5C"));
        wall->setName(QStringLiteral("Wall %1").arg(i + 1));
        list.append(wall);
    };
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c < n; ++c)
            add(points[size_t(r)][size_t(c)], points[size_t(r)][size_t(c + 1)]);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c <= n; ++c)
            add(points[size_t(r)][size_t(c)], points[size_t(r + 1)][size_t(c)]);
    zone->setWalls(list);
    return zone;
}

// A shown 1920 x 1080 canvas on a plan, zoomed so that a room is about 60 view points wide, and
// the picture every step is painted into.
template <typename View = ORBriskenZoneView>
struct CanvasOf {
    explicit CanvasOf(int walls)
        : zone(roomsZone(walls, 20))
        , picture(1920, 1080, QImage::Format_ARGB32_Premultiplied)
    {
        view.resize(1920, 1080);
        view.show();
        view.setActiveZone(zone);
        view.zoomToAbsoluteScale(1.0);
        view.scrollPointToCentre(view.viewPointFromPlanPoint(QPointF(view.mapImage()->size().width() / 2,
                                                                      view.mapImage()->size().height() / 2)));
        view.editor().setWallInstrument(BriskenWallEditor::InstrumentSelect);
        paint();
    }
    void paint()
    {
        QPainter painter(&picture);
        view.render(&painter);
    }
    // A wall near the middle of the visible area.
    BriskenWallPtr middleWall() const
    {
        const auto all = *zone->walls();
        return all[all.size() / 2 + 3];
    }
    std::shared_ptr<BriskenSurveyZone> zone;
    View view;
    QImage picture;
};
using Canvas = CanvasOf<>;

} // namespace map_canvas_bench
