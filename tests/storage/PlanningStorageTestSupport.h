#pragma once
// Planning projects and older planning databases built in code for the storage tests.

#include "../model/PlanningTestSupport.h"
#include "StorageTestSupport.h"

#include "BriskenPredictiveDatabaseSchema.h"
#include "BriskenSurveyBuilding.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace planningstorage {

using namespace storagetest;

// A folder as a planning container unpacks: database.db3 made from `statements`, a 50 x 40 map
// Maps/Plan.png and both catalogues in Parameters (unless `catalogues` is false).
inline bool writePlanningFolder(const QString& folder, const std::vector<const char*>& statements, bool catalogues = true)
{
    if (!QDir().mkpath(folder + "/Maps") || !QDir().mkpath(folder + "/Parameters"))
        return false;
    QImage plan(50, 40, QImage::Format_RGB32);
    plan.fill(Qt::white);
    if (!plan.save(folder + "/Maps/Plan.png"))
        return false;
    if (catalogues
        && (!writeAll(folder + "/Parameters/WallMaterials.json", planning_test::wallCatalogueJson())
            || !writeAll(folder + "/Parameters/RouterModels.json", planning_test::routerCatalogueJson())))
        return false;
    BriskenSqliteDatabase db;
    if (!db.open(folder + "/database.db3", true))
        return false;
    for (const char* sql : statements) {
        if (!db.exec(sql)) {
            std::fprintf(stderr, "fixture statement failed: %s\n%s\n", sql, qPrintable(db.errorMessage()));
            return false;
        }
    }
    return true;
}

// The container of such a folder at `path`.
inline bool writePlanningContainer(const QString& path, const std::vector<const char*>& statements)
{
    const QString folder = path + "-src";
    if (!writePlanningFolder(folder, statements))
        return false;
    BriskenError error;
    const bool ok = BriskenZipArchive::zipFolder(folder, path, &error);
    QDir(folder).removeRecursively();
    return ok;
}

// The tables every older planning database shares, in their current form.
inline std::vector<const char*> sharedPlanningTables()
{
    return {
        BriskenSurveyDatabaseSchema::kMaps,
        BriskenSurveyDatabaseSchema::kGroups,
        BriskenSurveyDatabaseSchema::kGroupsItems,
        BriskenSurveyDatabaseSchema::kPathPoints,
        "INSERT INTO Maps (OriginalName, PngName) VALUES ('Plan.png', 'Plan.png')",
    };
}

inline std::vector<const char*> operator+(std::vector<const char*> a, const std::vector<const char*>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A level of `building` named `name`, with a 64 x 48 map at 25 pixels per centimetre.
inline BriskenSurveyZonePtr addLevel(const BriskenSurveyBuildingPtr& building, const QString& name)
{
    auto level = zone(name);
    building->addZone(level);
    return level;
}

inline BriskenWallPtr wallBetween(const BriskenWallPointPtr& start, const BriskenWallPointPtr& end, qint64 material = 0)
{
    auto wall = BriskenWall::create();
    wall->setStart(start);
    wall->setEnd(end);
    wall->setType(BriskenWall::TypeWall);
    wall->setStartWidth(0.2);
    wall->setEndWidth(0.2);
    wall->setMaterial(material);
    wall->setAbsorption(1.5);
    wall->setReflection(0.25);
    return wall;
}

}
