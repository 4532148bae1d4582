#include "BriskenProjectSidebar.h"
#include "BriskenSurveyMainVisualizationView.h"
#include "BriskenWorkspaceSidebar.h"
#include "BriskenWorkspaceSidebarController.h"
#include "BriskenZoneMenus.h"

#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "support/BriskenScreenshotRegistry.h"

#include <QMenu>
#include <QPainter>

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

}

// The context menu of a level in the project outline, beside the outline it belongs to.
void registerZoneMenuScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("workspace-zone-menu"), [](BriskenScreenshotContext& context) {
        auto project = BriskenPredictiveProjectData::create();
        project->addZone(zoneMenuShotZone(QStringLiteral("Parking")));
        auto building = BriskenSurveyBuilding::create();
        building->setName(QStringLiteral("Main office"));
        building->setParentProject(project);
        project->setBuildings({ project->buildings().first(), building });
        for (const char* name : { "Ground floor", "First floor", "Second floor" })
            building->addZone(zoneMenuShotZone(QString::fromLatin1(name)));
        BriskenSurveyMainVisualizationView workspace;
        workspace.resize(1000, 640);
        workspace.initSurveyView({});
        workspace.show();
        workspace.setProjectData(project);
        workspace.selectZoneWithName(QStringLiteral("First floor"));
        auto* controller = BriskenWorkspaceSidebarController::of(workspace);
        BriskenProjectSidebar* outline = controller->sidebar()->projectSidebar();
        // Aligning is answered, so its items show as they do in the program.
        controller->zoneMenus()->alignLevels = [](const BriskenSurveyZonePtr&, const BriskenSurveyZonePtr&) {};
        controller->zoneMenus()->setZonesHintHidden = [](bool) {};
        context.settle(200);
        const QModelIndex row = outline->model().indexForZoneName(QStringLiteral("First floor"));
        const QPoint at = outline->outline()->viewport()->mapTo(&workspace, outline->outline()->visualRect(row).center());
        QMenu* menu = controller->zoneMenus()->menuForZone(project->zoneWithName(QStringLiteral("First floor")), true);
        menu->popup(workspace.mapToGlobal(at));
        context.settle(200);
        QImage picture = workspace.grab().toImage();
        {
            QPainter painter(&picture);
            const QPixmap shown = menu->grab();
            painter.drawPixmap(at, shown);
        }
        menu->close();
        context.save(picture, QStringLiteral("workspace-zone-menu"));
        context.settle(50);
    });
}
