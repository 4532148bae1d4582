#include "BriskenProjectSidebar.h"
#include "BriskenSurveyMainVisualizationView.h"
#include "BriskenWorkspaceSidebar.h"
#include "BriskenWorkspaceSidebarController.h"
#include "BriskenZoneInfoPanel.h"
#include "BriskenZoneMenus.h"

#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "support/BriskenScreenshotRegistry.h"

#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {

BriskenSurveyZonePtr zoneMenuShotZone(const QString& name)
{
    auto zone = BriskenSurveyZone::create();
    zone->setName(name);
    auto plan = BriskenPredictiveSnapshot::create();
    plan->setName(QStringLiteral("Plan"));
    zone->addSnapshot(plan);
    return zone;
}

// The planning project of the menu pictures: the free zone "Parking" and the building "Main
// office" of three levels, "First floor" shown.
struct ZoneMenuShotWorkspace {
    std::shared_ptr<BriskenPredictiveProjectData> project = BriskenPredictiveProjectData::create();
    BriskenSurveyMainVisualizationView workspace;
    BriskenWorkspaceSidebarController* controller = nullptr;

    explicit ZoneMenuShotWorkspace(BriskenScreenshotContext& context)
    {
        project->addZone(zoneMenuShotZone(QStringLiteral("Parking")));
        auto building = BriskenSurveyBuilding::create();
        building->setName(QStringLiteral("Main office"));
        building->setParentProject(project);
        project->setBuildings({ project->buildings().first(), building });
        for (const char* name : { "Ground floor", "First floor", "Second floor" })
            building->addZone(zoneMenuShotZone(QString::fromLatin1(name)));
        workspace.resize(1000, 640);
        workspace.initSurveyView({});
        workspace.show();
        workspace.setProjectData(project);
        workspace.selectZoneWithName(QStringLiteral("First floor"));
        controller = BriskenWorkspaceSidebarController::of(workspace);
        // Aligning is answered, so its items show as they do in the program.
        controller->zoneMenus()->alignLevels = [](const BriskenSurveyZonePtr&, const BriskenSurveyZonePtr&) {};
        controller->zoneMenus()->setZonesHintHidden = [](bool) {};
        context.settle(200);
    }
    BriskenSurveyZonePtr shown() const { return project->zoneWithName(QStringLiteral("First floor")); }

    // The workspace with `menu` open at `at` (workspace coordinates).
    void save(BriskenScreenshotContext& context, QMenu* menu, QPoint at, const QString& name)
    {
        // Inside the picture, as the screen's edge keeps a menu inside the screen.
        at.setY(std::max(0, std::min(at.y(), workspace.height() - menu->sizeHint().height())));
        menu->popup(workspace.mapToGlobal(at));
        context.settle(200);
        QImage picture = workspace.grab().toImage();
        {
            QPainter painter(&picture);
            painter.drawPixmap(at, menu->grab());
        }
        menu->close();
        context.save(picture, name);
        context.settle(50);
    }
};

}

// The menus of a level: in the project outline, under the zone panel's menu button and on a zone
// of the header's pop-up.
void registerZoneMenuScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("workspace-zone-menu"), [](BriskenScreenshotContext& context) {
        ZoneMenuShotWorkspace shot(context);
        BriskenProjectSidebar* outline = shot.controller->sidebar()->projectSidebar();
        const QModelIndex row = outline->model().indexForZoneName(QStringLiteral("First floor"));
        const QPoint at = outline->outline()->viewport()->mapTo(&shot.workspace, outline->outline()->visualRect(row).center());
        shot.save(context, shot.controller->zoneMenus()->menuForZone(shot.shown(), true), at, QStringLiteral("workspace-zone-menu"));
    });
    registry.add(QStringLiteral("workspace-zone-panel-menu"), [](BriskenScreenshotContext& context) {
        ZoneMenuShotWorkspace shot(context);
        QToolButton* button = shot.controller->sidebar()->zoneInfoPanel()->buttonZoneInfoMenu;
        const QPoint at = button->mapTo(&shot.workspace, QPoint(0, button->height()));
        shot.save(context, shot.controller->zoneMenus()->menuForZone(shot.shown(), false), at, QStringLiteral("workspace-zone-panel-menu"));
    });
    registry.add(QStringLiteral("workspace-zone-popup-menu"), [](BriskenScreenshotContext& context) {
        ZoneMenuShotWorkspace shot(context);
        QToolButton* header = shot.workspace.popupHeaderZoneNames;
        const QPoint at = header->mapTo(&shot.workspace, QPoint(0, header->height()));
        shot.save(context, shot.controller->zoneMenus()->menuForZoneItem(shot.shown()), at, QStringLiteral("workspace-zone-popup-menu"));
    });
}
