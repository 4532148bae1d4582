/*
 * Builds a planning project in memory and takes one picture of the workspace while a level is
 * being aligned. A helper paints each level's floor plan into a bitmap and wraps it in a zone with
 * a snapshot and one access point; the callback puts three such zones into a building. The project
 * is complete before the workspace receives it, and the workspace has it before the alignment
 * starts. The alignment is cancelled once the picture is taken.
 */
#include "workspace/BriskenLevelAlignmentMode.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"
#include "workspace/BriskenProjectSidebar.h"

#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "platform/BriskenMapImage.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "BriskenScreenshotRegistry.h"

#include <QCoreApplication>
#include <QPainter>

namespace {

// A floor plan drawn the way a scanned plan looks: an outline, rooms along a corridor and doors,
// at 20 pixels a metre. `rooms` sets how the rooms are divided, so each level differs.
std::shared_ptr<BriskenSurveyZone> alignShotLevel(const QString& name, QSize pixels, int rooms)
{
    QImage map(pixels, QImage::Format_ARGB32_Premultiplied);
    map.fill(QColor(252, 252, 248));
    {
        // The block ends the painter before the bitmap is handed to the zone's map image below.
        QPainter painter(&map);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF outline(20, 20, pixels.width() - 40, pixels.height() - 40);
        painter.setPen(QPen(QColor(40, 40, 40), 8));
        painter.drawRect(outline);
        // For the 900 x 600 level the outline runs from 20 to 580 vertically, so the corridor lies
        // between 272 and 332.
        const double corridorTop = outline.top() + outline.height() * 0.45;
        const double corridorBottom = corridorTop + 60;
        painter.setPen(QPen(QColor(40, 40, 40), 5));
        painter.drawLine(QPointF(outline.left(), corridorTop), QPointF(outline.right(), corridorTop));
        painter.drawLine(QPointF(outline.left(), corridorBottom), QPointF(outline.right(), corridorBottom));
        const double width = outline.width() / rooms;
        // Starts at 1 because the outline already closes the first room. With five rooms on the
        // 900-pixel plan a room is 172 wide and the first upper divider stands at 192; the lower
        // one is shifted by 0.3 of a room to about 244, so the two sides of the corridor don't
        // mirror each other.
        for (int i = 1; i < rooms; ++i) {
            const double x = outline.left() + i * width;
            painter.drawLine(QPointF(x, outline.top()), QPointF(x, corridorTop));
            painter.drawLine(QPointF(x + width * 0.3, corridorBottom), QPointF(x + width * 0.3, outline.bottom()));
        }
        // Door openings onto the corridor.
        painter.setPen(QPen(map.pixelColor(0, 0), 7));
        // The openings are painted over the corridor lines, so they have to come after them. The
        // pen takes its colour from the corner pixel, which lies outside the outline and still has
        // the background colour, and at 7 pixels it covers the 5-pixel wall completely.
        for (int i = 0; i < rooms; ++i) {
            const double x = outline.left() + i * width + width * 0.5;
            painter.drawLine(QPointF(x - 16, corridorTop), QPointF(x + 16, corridorTop));
            painter.drawLine(QPointF(x + 4, corridorBottom), QPointF(x + 36, corridorBottom));
        }
        painter.setPen(QColor(90, 90, 90));
        QFont font = painter.font();
        // A size in pixels keeps the name equally large on the bitmap whatever the screen's
        // resolution.
        font.setPixelSize(22);
        painter.setFont(font);
        painter.drawText(outline.adjusted(12, 0, 0, -12), Qt::AlignLeft | Qt::AlignBottom, name);
    }
    auto zone = BriskenSurveyZone::create();
    zone->setName(name);
    zone->setScale(0.2);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
    auto snapshot = BriskenPredictiveSnapshot::create();
    snapshot->setName(QStringLiteral("Plan"));
    auto router = BriskenRouter::create();
    router->setName(QStringLiteral("AP-1"));
    snapshot->addRouter(router);
    zone->addSnapshot(snapshot);
    return zone;
}

}

// The first floor of a three-level planning building moved over the ground floor, part of the
// way to where it belongs.
void registerLevelAlignmentScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("workspace-level-alignment"), [](BriskenScreenshotContext& context) {
        auto project = BriskenPredictiveProjectData::create();
        auto building = BriskenSurveyBuilding::create();
        building->setName(QStringLiteral("Main office"));
        building->setParentProject(project);
        // Keeps the building that the new project already holds and puts the office after it. The
        // call to first() needs that building to be there, as it must not be used on an empty
        // list.
        project->setBuildings({ project->buildings().first(), building });
        const auto ground = alignShotLevel(QStringLiteral("Ground floor"), QSize(900, 600), 5);
        const auto first = alignShotLevel(QStringLiteral("First floor"), QSize(760, 600), 4);
        const auto second = alignShotLevel(QStringLiteral("Second floor"), QSize(760, 520), 3);
        for (const auto& level : { ground, first, second })
            building->addZone(level);
        // The active level is the same one that is aligned below.
        project->setActiveZone(first);

        BriskenSurveyMainVisualizationView workspace;
        workspace.resize(1280, 800);
        workspace.initSurveyView({});
        workspace.show();
        workspace.setProjectData(project);
        if (auto* sidebars = workspace.sidebarController())
            sidebars->sidebar()->projectSidebar()->expandBuilding(building);
        context.settle(200);
        // The alignment is started first, because the next two calls work on its view. Zooming
        // comes after the point is set, so that the level is framed where it has been moved to.
        workspace.levelAlignment().alignLevel(first);
        workspace.levelAlignment().view()->setAlignPoint(QPointF(4.5, 2.0));
        workspace.levelAlignment().view()->zoomShowAll();
        context.settle(300);
        // The sidebar's replaced row widgets go when the event loop next turns; the picture is
        // taken from inside it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        context.settle(100);
        context.grab(&workspace, QStringLiteral("workspace-level-alignment"));
        // Leaves the mode without accepting the half-done move, while the workspace and the
        // project still exist.
        workspace.levelAlignment().cancel();
    });
}
