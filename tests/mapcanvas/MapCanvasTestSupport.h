#pragma once

#include "../model/WallTestSupport.h"
#include "TestSupport.h"

#include "mapcanvas/BriskenWallEditor.h"
#include "model/BriskenSurveyZone.h"
#include "platform/BriskenDefaults.h"
#include "platform/BriskenMapImage.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace mapcanvas_test {

using wall_test::makeWall;
using wall_test::point;

// Settings in a folder of their own, so stored per-type defaults of one test do not reach the next.
inline void freshSettings()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, brisken_test::makeTempFolder(QStringLiteral("config")));
    BriskenDefaults::standard().reload();
}

// A zone of widthM x heightM metres at 100 map pixels per metre (scale 1), with the walls given.
inline std::shared_ptr<BriskenSurveyZone> makeZone(double widthM = 10, double heightM = 8,
                                                   const QList<BriskenWallPtr>& walls = {})
{
    auto zone = BriskenSurveyZone::create();
    zone->setScale(1.0);
    zone->setMapImage(BriskenMapImage::createImageWithPixelDimensions(QSizeF(widthM * 100, heightM * 100)));
    zone->setWalls(QList<BriskenWallPtr>());
    for (const auto& wall : walls)
        zone->addWall(wall);
    return zone;
}

// An editor on the zone whose viewport shows the whole map at `zoom` (view = data x 100 x zoom when
// the zoomed map is larger than the viewport).
inline void bindEditor(BriskenWallEditor& editor, const std::shared_ptr<BriskenSurveyZone>& zone, double zoom = 1.0)
{
    editor.setActiveZone(zone);
    const QSizeF image = zone->mapImage()->size();
    editor.geometry.imageSize = image;
    editor.geometry.viewportSize = image;
    editor.geometry.zoomScale = zoom;
    editor.resetWallShapes();
}

inline QPointF viewOf(const BriskenWallEditor& editor, const QPointF& data)
{
    return editor.geometry.viewPointFromDataPoint(data);
}

// The invariants every edit keeps: no wall under 0.045 m, no wall from a point to itself, no two
// walls on one pair of points, and every wall's points among the zone's points.
inline ::testing::AssertionResult wallGraphIsClean(const BriskenSurveyZone& zone)
{
    const auto walls = zone.walls().value_or(QList<BriskenWallPtr>());
    const auto points = zone.allWallPoints();
    std::set<std::pair<const void*, const void*>> pairs;
    for (const auto& wall : walls) {
        const QPointF a = wall->start()->location(), b = wall->end()->location();
        const double length = std::hypot(a.x() - b.x(), a.y() - b.y());
        if (length < 0.045)
            return ::testing::AssertionFailure() << wall->name().toStdString() << " is " << length << " m long";
        if (wall->start() == wall->end())
            return ::testing::AssertionFailure() << wall->name().toStdString() << " starts where it ends";
        const void* p1 = wall->start().get();
        const void* p2 = wall->end().get();
        if (!pairs.insert(std::minmax(p1, p2)).second)
            return ::testing::AssertionFailure() << "two walls on the points of " << wall->name().toStdString();
        if (!points.contains(wall->start()) || !points.contains(wall->end()))
            return ::testing::AssertionFailure() << wall->name().toStdString() << " has a point the zone does not list";
    }
    return ::testing::AssertionSuccess();
}

inline QByteArray archived(const BriskenSurveyZone& zone)
{
    return BriskenWall::pasteboardDataForWalls(zone.walls().value_or(QList<BriskenWallPtr>()));
}

} // namespace mapcanvas_test
