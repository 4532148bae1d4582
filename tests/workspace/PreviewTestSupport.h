#pragma once
// Planning plans built in code for the live preview's tests and benchmark: a free zone or a
// stacked building of office levels with walls, and planned radios on them.

#include "../prediction/bridge/BridgeTestSupport.h"
#include "workspace/BriskenLivePreview.h"

#include <QPolygonF>

#include <vector>

namespace previewtest {

// A level of width x height metres with an outer wall and `rooms` partitions across it.
inline BriskenSurveyZonePtr officeLevel(const QString& name, double width, double height, int partitions)
{
    auto zone = bridgetest::makeZone(name, width, height);
    BriskenSurveyZone::WallList walls;
    walls.append(bridgetest::makeWall({0.5, 0.5}, {width - 0.5, 0.5}, 0.3, 8.0, 0.2));
    walls.append(bridgetest::makeWall({width - 0.5, 0.5}, {width - 0.5, height - 0.5}, 0.3, 8.0, 0.2));
    walls.append(bridgetest::makeWall({width - 0.5, height - 0.5}, {0.5, height - 0.5}, 0.3, 8.0, 0.2));
    walls.append(bridgetest::makeWall({0.5, height - 0.5}, {0.5, 0.5}, 0.3, 8.0, 0.2));
    // Short partitions in rows, each with a gap, so that no room is closed off.
    const int perRow = std::max(1, int(width / 2.0) - 1);
    for (int i = 0; i < partitions; ++i) {
        const int row = i / perRow, column = i % perRow;
        const double x = 1.0 + column * 2.0;
        const double y = 2.0 + std::fmod(row * 1.7, height - 4.0);
        walls.append(bridgetest::makeWall({x, y}, {x + 1.4, y}, 0.12, 3.0, 0.3));
    }
    zone->setWalls(walls);
    return zone;
}

// `levels` aligned office levels stacked in one building, each with a planning snapshot holding
// `radiosPerLevel` radios spread along the long side.
struct Building {
    Building(int levels, int radiosPerLevel, int wallsPerLevel, double width = 30.0, double height = 20.0)
        : Building(std::vector<int>(size_t(levels), radiosPerLevel), wallsPerLevel, width, height)
    {
    }
    // Radio counts level by level.
    Building(const std::vector<int>& radiosOnLevels, int wallsPerLevel, double width = 30.0, double height = 20.0)
    {
        building = BriskenSurveyBuilding::create();
        for (int l = 0; l < int(radiosOnLevels.size()); ++l) {
            const int radiosPerLevel = radiosOnLevels[size_t(l)];
            auto zone = officeLevel(QStringLiteral("Level %1").arg(l + 1), width, height, std::max(0, wallsPerLevel - 4));
            building->addZone(zone);
            zone->setIsAligned(true);
            if (l > 0) {
                zone->floor()->setThickness(0.25);
                zone->floor()->setAbsorbtion(12.0);
            }
            QList<BriskenRouterPtr> radios;
            for (int r = 0; r < radiosPerLevel; ++r) {
                const double x = width * (r + 0.5) / radiosPerLevel;
                auto radio = bridgetest::makeRouter({x, height / 2.0 + (l % 2 ? 2.0 : -2.0)}, 0.0);
                radio->setName(QStringLiteral("AP %1-%2").arg(l + 1).arg(r + 1));
                radio->setNeedRebuildData(true);
                radios.append(radio);
            }
            zones.push_back(zone);
            plans.push_back(bridgetest::planOn(zone, radios));
        }
    }
    BriskenSurveyBuildingPtr building;
    std::vector<BriskenSurveyZonePtr> zones;
    std::vector<std::shared_ptr<BriskenPredictiveSnapshot>> plans;
};

// A free zone (no building) with one planning snapshot of the given radios.
struct FreeZone {
    explicit FreeZone(const QList<QPointF>& positions, double width = 30.0, double height = 20.0)
    {
        zone = officeLevel(QStringLiteral("Office"), width, height, 6);
        QList<BriskenRouterPtr> radios;
        for (const QPointF& p : positions) {
            // At 0 dBm the -55 dBm outline stays within a few metres of the radio.
            auto radio = bridgetest::makeRouter(p, 0.0);
            radio->setName(QStringLiteral("AP %1").arg(radios.size() + 1));
            radio->setNeedRebuildData(true);
            radios.append(radio);
        }
        plan = bridgetest::planOn(zone, radios);
    }
    BriskenSurveyZonePtr zone;
    std::shared_ptr<BriskenPredictiveSnapshot> plan;
};

// A drag step of a marker as the canvas makes it: the radio moves and its outlines go stale.
inline void moveRadio(const BriskenRouterPtr& radio, QPointF position)
{
    radio->setPosition(position);
    radio->setNeedRebuildData(true);
}

// Whether any outline of the signal level `level` (an index of the preview's levels) encloses
// the point, in metres of the zone.
inline bool outlineEncloses(const BriskenRouterPtr& radio, size_t level, QPointF point)
{
    const auto outlines = radio->isolines();
    if (!outlines || level >= outlines->size())
        return false;
    for (const auto& path : (*outlines)[level]) {
        if (!path || !path->points())
            continue;
        QPolygonF polygon;
        for (const auto& p : *path->points())
            polygon << QPointF(p->x(), p->y());
        if (polygon.containsPoint(point, Qt::OddEvenFill))
            return true;
    }
    return false;
}

// The workspace in editing mode on a plan of a planning project, the preview switched on.
inline BriskenLivePreview::State editingState(const std::shared_ptr<BriskenPredictiveSnapshot>& plan,
                                              const ORWallMaterialsPtr& materials, const ORRouterModelsPtr& models)
{
    BriskenLivePreview::State state;
    state.canvasMode = BriskenCanvasMode::Editing;
    state.showPreviewHeatmap = true;
    state.snapshot = plan;
    state.isPlanningProject = true;
    state.wallMaterials = materials;
    state.routerModels = models;
    return state;
}

}
