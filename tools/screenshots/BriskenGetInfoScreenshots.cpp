/*
 * Produces the pictures of the project Get Info window from projects written on the spot. Each
 * registered scene saves a survey or planning project to a new path, reads its info back from that
 * path, and passes it to grabInfo with a function that picks the object to show. The window
 * therefore displays what was saved and loaded, not the objects built in memory. Both kinds of
 * project draw their maps with the same simple plan.
 */
#include "projects/BriskenGetInfoWindow.h"
#include "BriskenMapImage.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "projects/ORListedProjectGetInfo.h"
#include "ORRouterModels.h"
#include "ORWallMaterials.h"
#include "BriskenScreenshotRegistry.h"

#include <QPainter>

namespace {

// Draws an outline 30 pixels inside the image, a line across its middle, and rooms - 1 partitions
// in the upper half. Each partition stops 30 pixels short of the middle line, which leaves a gap.
// One room gives no partitions.
QImage plan(QSize size, int rooms)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xFB, 0xFB, 0xF8));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0x35, 0x35, 0x35), 6));
    const QRect outline = image.rect().adjusted(30, 30, -30, -30);
    painter.drawRect(outline);
    painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 3));
    for (int i = 1; i < rooms; ++i) {
        // Multiplying before dividing keeps the integer positions even: with 1200 pixels and 3
        // rooms the outline starts at 30 and is 1140 wide, so the partitions stand at 410 and 790.
        const int x = outline.left() + outline.width() * i / rooms;
        painter.drawLine(x, outline.top(), x, outline.center().y() - 30);
    }
    painter.drawLine(outline.left(), outline.center().y(), outline.right(), outline.center().y());
    return image;
}

BriskenSurveyZonePtr mapped(const QString& name, int rooms)
{
    auto zone = BriskenSurveyZone::create();
    zone->setName(name);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(plan(QSize(1200, 700), rooms)));
    // At 0.25 map pixels per centimetre, the 1200 x 700 plan stands for 48 m x 28 m.
    zone->setScale(0.25);
    return zone;
}

// Returns the path of the saved project, or an empty string if no path was found or saving failed.
QString writeSurvey()
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("Harbour offices"));
    project->setProjectDescription(QStringLiteral("Coverage check before the move"));
    // Counted back from now, so the creation date in the picture changes with the day of the run.
    project->setTimeCreated(QDateTime::currentDateTimeUtc().addDays(-12));
    int rooms = 2;
    for (const char* name : {"Reception", "Open office", "Meeting rooms"}) {
        // The count rises after each use, so the three zones get 2, 3 and 4 rooms and their maps
        // differ.
        auto zone = mapped(QString::fromLatin1(name), rooms++);
        project->addZone(zone);
        auto walk = BriskenSurveyZoneSnapshot::create();
        walk->setName(QStringLiteral("Morning walk"));
        zone->addSnapshot(walk);
    }
    const QString path = BriskenSurveyProjectData::uniqueProjectPath();
    return !path.isEmpty() && project->saveProjectToPath(path) ? path : QString();
}

QString writePlanning()
{
    auto project = BriskenPredictiveProjectData::create();
    project->setProjectName(QStringLiteral("Campus library"));
    project->setWallMaterials(ORWallMaterials::initWithContestOfFile(ORWallMaterials::kResourcePath));
    project->setRouterModels(ORRouterModels::initWithContestOfFile(ORRouterModels::kResourcePath));
    auto building = BriskenSurveyBuilding::create();
    building->setName(QStringLiteral("Library"));
    building->setParentProject(project);
    // The list is changed in a local copy, so the building joins the project only once the list is
    // set back.
    auto buildings = project->buildings();
    buildings.append(building);
    project->setBuildings(buildings);
    int rooms = 3;
    for (const char* name : {"Ground floor", "Reading room"}) {
        auto level = mapped(QString::fromLatin1(name), rooms++);
        level->setHeight(3.2);
        // Each level gets a slab of its own, so changing one would not alter the other.
        auto slab = BriskenFloorOverlap::create();
        slab->setThickness(0.25);
        slab->setAbsorbtion(10.6);
        slab->setReflection(0.39);
        level->setFloor(slab);
        auto planSnapshot = BriskenPredictiveSnapshot::create();
        planSnapshot->setName(QStringLiteral("Plan A"));
        level->addSnapshot(planSnapshot);
        building->addZone(level);
    }
    // The courtyard belongs to the project itself and not to the building, so the project holds
    // both kinds of zone.
    auto yard = mapped(QStringLiteral("Courtyard"), 1);
    project->addZone(yard);
    const QString path = BriskenPredictiveProjectData::uniqueProjectPath();
    return !path.isEmpty() && project->saveProjectToPath(path) ? path : QString();
}

// Shows the window for one selected object and saves its picture under the given name. If info is
// null it returns without a picture, and selection is not called, so the selection functions may
// use info unchecked.
void grabInfo(BriskenScreenshotContext& context, const BriskenSurveyProjectInfoPtr& info, const QString& name,
              const std::function<BriskenGetInfoObject(const BriskenSurveyProjectInfoPtr&)>& selection)
{
    if (!info)
        return;
    // Declared before the window so that it is destroyed after it; the window is given its
    // address.
    ORListedProjectGetInfo delegate(nullptr, {});
    BriskenGetInfoWindowController window(info, selection(info), true, true);
    window.setDelegate(&delegate);
    window.showWindow();
    context.settle(200);
    context.grab(&window, name);
    window.hide();
}

} // namespace

void registerGetInfoScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("projects-get-info-survey"), [](BriskenScreenshotContext& context) {
        const QString path = writeSurvey();
        grabInfo(context, BriskenSurveyProjectData::infoForProjectAtPath(path), QStringLiteral("projects-get-info-survey"),
                 [](const auto&) { return BriskenGetInfoObject {}; });
        // Index 1 is the second zone written, Open office, and its snapshot is the morning walk.
        // The info is loaded afresh for each picture.
        grabInfo(context, BriskenSurveyProjectData::infoForProjectAtPath(path), QStringLiteral("projects-get-info-snapshot"),
                 [](const auto& info) { return BriskenGetInfoObject(info->zonesInfo()->at(1)->snapshotsInfo()->front()); });
    });
    registry.add(QStringLiteral("projects-get-info-planning"), [](BriskenScreenshotContext& context) {
        const QString path = writePlanning();
        // Picks the second level of the first building, Reading room. It relies on writePlanning
        // having added two levels.
        auto level = [](const BriskenSurveyProjectInfoPtr& info) { return info->buildingsInfo()->front()->zonesInfo()->at(1); };
        grabInfo(context, BriskenPredictiveProjectData::infoForProjectAtPath(path), QStringLiteral("projects-get-info-planning"),
                 [&](const auto& info) { return BriskenGetInfoObject(level(info)); });
        grabInfo(context, BriskenPredictiveProjectData::infoForProjectAtPath(path), QStringLiteral("projects-get-info-building"),
                 [](const auto& info) { return BriskenGetInfoObject(info->buildingsInfo()->front()); });
        // The slab exists because writePlanning sets a floor on each level.
        grabInfo(context, BriskenPredictiveProjectData::infoForProjectAtPath(path), QStringLiteral("projects-get-info-slab"),
                 [&](const auto& info) { return BriskenGetInfoObject(level(info)->floor()); });
    });
}
