// The reader of planning databases, schema version 6 and every older column set.
#include "BriskenPredictiveProjectData.h"

#include "BriskenLocalization.h"
#include "BriskenMapImageValidation.h"
#include "BriskenNames.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenProjectDatabaseRows.h"
#include "BriskenSqliteDatabase.h"
#include "BriskenSqliteStatement.h"
#include "BriskenStorageSupport.h"
#include "BriskenWiFi.h"
#include "WSNetwork.h"
#include "WSPath.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QUuid>

#include <cmath>
#include <cstdio>
#include <map>

namespace {

using Support = BriskenStorageSupport;
// Prefix of the log lines below. Those from readZoneWalls carry it too when infoForProjectAtPath
// is the caller.
const char* const kCaller = "BriskenPredictiveProjectData::loadProjectFromPath";

// Material whose absorption and reflection stand in when a Zones row lacks either value for its
// slab.
constexpr quint64 kDefaultSlabMaterialId = 12;
constexpr double kPowerOfOlderRows = -96.0;
// Subtracted for each router column set but the newest. Set 1 with a stored 20 gives 15; sets 2 to
// 4 have no stored power and give -96 - 5 = -101.
constexpr double kOlderRowsBackoff = 5.0;

// Database integers are signed and the model's ids are not. A plain cast would turn -1 into
// 18446744073709551615; this gives 0.
quint64 nonNegative(qint64 value)
{
    return value < 0 ? 0 : quint64(value);
}

// The stored channel-width text as a width in MHz; 20 for any other text.
quint64 channelWidthFromText(const QString& text)
{
    // Static, so the table is built on the first call and then reused for each router row.
    static const QHash<QString, quint64> widths = {
        {QStringLiteral("MHZ_20"), 20},   {QStringLiteral("MHZ_40"), 40},  {QStringLiteral("MHZ_80"), 80},
        {QStringLiteral("MHZ_160"), 160}, {QStringLiteral("MHZ_320"), 320}, {QStringLiteral("MHZ_80_PLUS"), 80},
    };
    return widths.value(text, 20);
}

// One row of Routers, read with the column set `set` (0 newest ... 4 oldest).
BriskenRouterPtr routerFromRow(const BriskenSqliteStatement& row, int set, const QHash<qint64, ORAntennaModelPtr>& antennas)
{
    // Column numbers are the same in all sets, because an older set is a shorter piece of the same
    // list. Columns 0 to 10 exist everywhere; anything above needs a test of the set first.
    auto router = BriskenRouter::create();
    router->setDbId(nonNegative(row.columnInt64(0)));
    router->setModelId(nonNegative(row.columnInt64(1)));
    if (!row.isNull(2))
        router->setName(row.columnText(2));
    if (!row.isNull(3))
        router->setRouterDescription(row.columnText(3));
    // Sets 0 to 2 reach as far as SecurityMode, column 14. A BSSID that can't be normalized is
    // stored as an empty text instead of being kept raw.
    if (set <= 2) {
        if (!row.isNull(13))
            router->setSsid(row.columnText(13));
        if (!row.isNull(12))
            router->setBssid(WSNetwork::normalizedBSSIDFromBSSID(row.columnText(12)).value_or(QString()));
        // The separator is the pair of brackets between two entries, so a text such as A][B gives
        // the two entries A and B.
        if (!row.isNull(14))
            router->setSecurityModes(securityModesFromStrings(row.columnText(14).split(QStringLiteral("]["))));
    }
    router->setChannel(nonNegative(row.columnInt64(4)));
    if (!row.isNull(5))
        router->setPHYModesFromString(row.columnText(5));
    router->setPosition(QPointF(row.columnDouble(6), row.columnDouble(7)));
    router->setChecked(row.columnInt64(8) != 0);
    router->setDirectionType(nonNegative(row.columnInt64(9)));
    router->setDirectionAngle(row.columnDouble(10));
    // The oldest set has no WiFiBand, so the band follows from the channel: 6 gives band 0 and 36
    // gives band 1. The 2.4 GHz band ends at channel 14, hence the limit of 15. The channel must
    // already be set at this point.
    if (set <= 3)
        router->setBand(nonNegative(row.columnInt64(11)));
    else
        router->setBand(router->channel() >= 15 ? 1 : 0);
    // Width, like power and centre, is stored from set 1 upwards; older rows count as 20 MHz wide.
    router->setChannelWidth(set <= 1 ? channelWidthFromText(row.columnText(16)) : 20);
    const qint64 center = set <= 1 ? row.columnInt64(17) : 0;
    // A missing, zero or negative centre falls back to the router's own channel, so this too has
    // to follow setChannel.
    router->setChannelCenter(center > 0 ? quint64(center) : router->channel());
    double power = set <= 1 ? row.columnDouble(15) : kPowerOfOlderRows;
    if (set != 0)
        power -= kOlderRowsBackoff;
    router->setPower(power);
    // Height and tilt exist in the newest set alone; other rows get a height of 1.0 and a level
    // antenna.
    router->setHeight(set == 0 ? row.columnDouble(18) : 1.0);
    router->setVerticalAngle(set == 0 ? row.columnDouble(19) : 0.0);
    ORAntennaModelPtr antenna;
    // The stored id is a row id of the Antennas table, looked up in the map the loader built. A
    // row that was skipped there gives null here.
    if (set == 0 && !row.isNull(20))
        antenna = antennas.value(row.columnInt64(20));
    // Makes sure a router never leaves without an antenna. The direction type set above picks
    // between the directional and the omnidirectional default.
    if (!antenna)
        antenna = router->directionType() != 0 ? ORAntennaModel::defaultDirectionalAntenna()
                                               : ORAntennaModel::defaultOmnidirectionalAntenna();
    router->setAntenna(antenna);
    return router;
}

} // namespace

// Adds the walls of one zone to it and serves both the loader and infoForProjectAtPath. The
// message is written just for results other than Read. After MissingPoint the walls read before
// the bad one remain on the zone, so the caller has to decide whether the zone still counts.
BriskenPredictiveProjectData::WallsRead BriskenPredictiveProjectData::readZoneWalls(BriskenSqliteDatabase& db, qint64 zoneId,
                                                                                 const BriskenSurveyZonePtr& zone,
                                                                                 QString* message)
{
    // Whether this statement can be prepared decides the layout: with a WallsPoints table, walls
    // refer to shared points; without it, each wall row carries its own coordinates and joints.
    BriskenSqliteStatement pointsQuery(db, "SELECT _id, X, Y FROM WallsPoints WHERE ZoneId = ?");
    if (pointsQuery.isValid()) {
        // One object per point row. If wall A ends at point 7 and wall B starts at 7, both hold
        // the same object, and that is what joins them at the corner.
        QHash<qint64, BriskenWallPointPtr> points;
        pointsQuery.bindInt64(1, zoneId);
        while (pointsQuery.step() == BriskenSqliteStatement::StepResult::Row) {
            auto point = BriskenWallPoint::pointWithLocation(QPointF(pointsQuery.columnDouble(1), pointsQuery.columnDouble(2)));
            point->setDbId(nonNegative(pointsQuery.columnInt64(0)));
            points.insert(pointsQuery.columnInt64(0), point);
        }
        std::unique_ptr<BriskenSqliteStatement> walls;
        // Set 0 has absorption, reflection and colour; set 1 lacks them, and the reads below then
        // use 0 and leave the colour unset.
        const int wallSet = Support::prepareFirstAccepted(
            db,
            {"SELECT _id, Name, Description, Material, Type, OpenDirection, StartPointId, EndPointId, StartWidth, "
             "EndWidth, CurveAngle, Absorption, Reflection, Color FROM Walls WHERE ZoneId = ?",
             "SELECT _id, Name, Description, Material, Type, OpenDirection, StartPointId, EndPointId, StartWidth, "
             "EndWidth, CurveAngle FROM Walls WHERE ZoneId = ?"},
            walls);
        if (wallSet < 0) {
            *message = db.errorMessage();
            return WallsRead::PrepareFailed;
        }
        walls->bindInt64(1, zoneId);
        while (walls->step() == BriskenSqliteStatement::StepResult::Row) {
            const auto start = points.value(walls->columnInt64(6));
            const auto end = points.value(walls->columnInt64(7));
            // A wall needs both ends. The first one that refers to an unknown point stops the
            // reading of this zone's walls, and the message names the start if both are missing.
            if (!start || !end) {
                *message = !start ? localized("PROJECT_WALL_NO_START_ERROR", "Error load wall, no start point")
                                  : localized("PROJECT_WALL_NO_END_ERROR", "Error load wall, no end point");
                return WallsRead::MissingPoint;
            }
            auto wall = BriskenWall::create();
            wall->setDbId(walls->columnInt64(0));
            if (!walls->isNull(1))
                wall->setName(walls->columnText(1));
            if (!walls->isNull(2))
                wall->setWallDescription(walls->columnText(2));
            wall->setMaterial(walls->columnInt64(3));
            wall->setType(nonNegative(walls->columnInt64(4)));
            wall->setOpenDirection(nonNegative(walls->columnInt64(5)));
            wall->setStart(start);
            wall->setEnd(end);
            wall->setStartWidth(walls->columnDouble(8));
            wall->setEndWidth(walls->columnDouble(9));
            wall->setCurveAngle(walls->columnDouble(10));
            wall->setAbsorption(wallSet == 0 ? walls->columnDouble(11) : 0.0);
            wall->setReflection(wallSet == 0 ? walls->columnDouble(12) : 0.0);
            if (wallSet == 0 && !walls->isNull(13))
                wall->setColor(walls->columnText(13));
            zone->addWall(wall);
        }
    } else {
        std::fprintf(stderr, "%s: Error prepare select from WallsPoints %s\n", kCaller, qPrintable(pointsQuery.errorMessage()));
        // Older layout: coordinates sit in columns 6 to 9, and columns 13 to 16 say which end of
        // which other wall each end is joined to.
        BriskenSqliteStatement walls(db, "SELECT _id, Name, Description, Material, Type, OpenDirection, StartX, StartY, "
                                         "EndX, EndY, StartWidth, EndWidth, CurveAngle, StartJointType, StartJointId, "
                                         "EndJointType, EndJointId FROM Walls WHERE ZoneId = ?");
        if (!walls.isValid()) {
            *message = walls.errorMessage();
            return WallsRead::PrepareFailed;
        }
        walls.bindInt64(1, zoneId);
        // Ordered by id, so walls are added to the zone in ascending row id, whatever order the
        // joints mentioned them in.
        std::map<qint64, BriskenWallPtr> byId;
        // Creates the wall on first mention, which may be a joint in an earlier row. When the
        // wall's own row comes later, it completes the same object instead of making a second one.
        const auto wallWithId = [&byId](qint64 id) {
            auto& wall = byId[id];
            if (!wall) {
                wall = BriskenWall::create();
                wall->setDbId(id);
            }
            return wall;
        };
        while (walls.step() == BriskenSqliteStatement::StepResult::Row) {
            auto wall = wallWithId(walls.columnInt64(0));
            if (!walls.isNull(1))
                wall->setName(walls.columnText(1));
            if (!walls.isNull(2))
                wall->setWallDescription(walls.columnText(2));
            const auto newStart = BriskenWallPoint::pointWithLocation(QPointF(walls.columnDouble(6), walls.columnDouble(7)));
            const auto newEnd = BriskenWallPoint::pointWithLocation(QPointF(walls.columnDouble(8), walls.columnDouble(9)));
            wall->setMaterial(walls.columnInt64(3));
            wall->setType(nonNegative(walls.columnInt64(4)));
            wall->setOpenDirection(nonNegative(walls.columnInt64(5)));
            // An end that an earlier joint has already filled is kept. Replacing it with this
            // row's own point would part the two walls again.
            if (!wall->start())
                wall->setStart(newStart);
            if (!wall->end())
                wall->setEnd(newEnd);
            wall->setStartWidth(walls.columnDouble(10));
            wall->setEndWidth(walls.columnDouble(11));
            wall->setCurveAngle(walls.columnDouble(12));
            // A joint hands this row's new point to the joined wall's start (1) or end (2).
            const auto join = [&](qint64 type, qint64 otherId, const BriskenWallPointPtr& point) {
                if (type <= 0)
                    return;
                auto other = wallWithId(otherId);
                if (type == 1 && !other->start())
                    other->setStart(point);
                else if (type == 2 && !other->end())
                    other->setEnd(point);
            };
            // If wall 1 ends on the start of wall 2, then 2 receives wall 1's new end point here.
            // When row 2 is read, it finds its start taken and keeps it, so the walls share one
            // point whichever row comes first.
            join(walls.columnInt64(13), walls.columnInt64(14), newStart);
            join(walls.columnInt64(15), walls.columnInt64(16), newEnd);
        }
        // Walls go to the zone only after the last row, because until then a later joint or row
        // can still fill in a missing end.
        for (const auto& [id, wall] : byId) {
            // A joint naming a row that does not exist leaves a wall with at most one end:
            // it was never a wall of the plan.
            if (!wall->start() || !wall->end()) {
                std::fprintf(stderr, "%s: dropped the joint wall %lld, which no row describes\n", kCaller,
                             static_cast<long long>(id));
                continue;
            }
            zone->addWall(wall);
        }
        zone->removeDuplicateWalls();
    }
    return WallsRead::Read;
}

// Fills this object from an unpacked project folder. Catalogues and antennas come before the zones
// because slabs and routers look things up in them, and buildings come before the zones that are
// placed in them. On false the object may already be partly filled.
bool BriskenPredictiveProjectData::loadProjectFromPath(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;

    // ---- catalogues of the container; a catalogue the container lacks stays as it is
    const QString parameters = QDir(folder).filePath(kParametersFolderName);
    if (auto materials = ORWallMaterials::initWithContestOfFile(QDir(parameters).filePath(ORWallMaterials::kFileName)))
        setWallMaterials(materials);
    if (auto models = ORRouterModels::initWithContestOfFile(QDir(parameters).filePath(ORRouterModels::kFileName)))
        setRouterModels(models);

    const QString dbPath = QDir(folder).filePath(QStringLiteral("database.db3"));
    const QString mapsFolder = QDir(folder).filePath(QStringLiteral("Maps"));
    BriskenSqliteDatabase db;
    // Opened read-only, so older tables are not altered here. Each query instead offers several
    // column lists and remembers which one was accepted.
    if (!QFileInfo(dbPath).isFile() || !db.openReadOnly(dbPath))
        return false;
    // Handed to the row readers as well, so a cancel is noticed at the project row and again with
    // the groups of each snapshot.
    const auto canceled = [this] { return BriskenProjectRowReader::stopIfCanceled(*this); };
    // Always returns false, so a caller can log, keep the error text and leave the load in one
    // return statement.
    const auto prepareFailed = [this](const char* table, const QString& message) {
        std::fprintf(stderr, "%s: Error prepare select from %s %s\n", kCaller, table, qPrintable(message));
        setLastErrStr(message);
        return false;
    };

    // ---- project row
    qint64 projectId = 0;
    QDateTime projectModified;
    // Also yields the project id, which the Buildings and Zones queries need, and the stored
    // change time, which is put back at the very end.
    if (BriskenProjectRowReader::readProjectRow(db, "PredictiveData", canceled, kCaller, *this, &projectId, &projectModified)
        != BriskenProjectRowReader::ProjectRow::Read)
        return false;
    if (canceled())
        return false;

    // Turns false when a wall has a missing point. Loading still runs to the end, and the final
    // return reports the failure.
    bool ok = true;

    // ---- antennas
    QHash<qint64, ORAntennaModelPtr> antennaRows;
    {
        BriskenSqliteStatement antennas(db, "SELECT _id, Name, Vendor, AntennaData FROM Antennas");
        // Antennas are optional: without the table the loop does not run, and the routers take a
        // default antenna.
        while (antennas.isValid() && antennas.step() == BriskenSqliteStatement::StepResult::Row) {
            if (antennas.isNull(3))
                continue;
            // Strict decoding: one invalid character discards the row instead of yielding
            // shortened data. A skipped row costs a router its own antenna but does not fail the
            // load.
            const auto decoded = QByteArray::fromBase64Encoding(antennas.columnText(3).toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                continue;
            QJsonParseError parseError;
            const QJsonDocument json = QJsonDocument::fromJson(*decoded, &parseError);
            if (parseError.error != QJsonParseError::NoError) {
                std::fprintf(stderr, "%s: %s\n", kCaller, qPrintable(parseError.errorString()));
                continue;
            }
            const auto model = ORAntennaModel::antennaModelWithDataDictionary(json.object());
            if (!model || !json.isObject())
                continue;
            const auto filed = projectAntennas()->addModel(model);
            if (!filed)
                std::fprintf(stderr, "%s: Antenna not added\n", kCaller);
            // Keyed by row id, because routers refer to that id. The object returned by the
            // catalogue is preferred; if adding failed, the decoded model still serves the routers
            // of this project.
            antennaRows.insert(antennas.columnInt64(0), filed ? filed : model);
        }
    }

    // ---- buildings: the free zones first, then one per row
    auto freeZones = BriskenSurveyBuilding::create();
    // weak_from_this gives a usable link only while a shared_ptr owns this project, so the load
    // has to be called on such an object.
    freeZones->setParentProject(weak_from_this());
    // The free zones hold index 0. The building search in the zone loop starts at 1 and depends on
    // this order.
    BuildingList buildingList {freeZones};
    {
        BriskenSqliteStatement rows(db, "SELECT _id, PredictiveId, Name, Description, TimeCreated, TimeModified FROM "
                                        "Buildings WHERE PredictiveId = ?");
        if (!rows.isValid()) {
            // A database without buildings is read on; its zones then go to the free zones.
            std::fprintf(stderr, "%s: Error prepare select from Buildings %s\n", kCaller, qPrintable(db.errorMessage()));
        } else {
            rows.bindInt64(1, projectId);
            while (rows.step() == BriskenSqliteStatement::StepResult::Row) {
                auto building = BriskenSurveyBuilding::create();
                building->setDbId(nonNegative(rows.columnInt64(0)));
                building->setParentProject(weak_from_this());
                if (!rows.isNull(2))
                    building->setName(rows.columnText(2));
                if (!rows.isNull(3))
                    building->setBuildingDescription(rows.columnText(3));
                if (!rows.isNull(4))
                    building->setTimeCreated(Support::dateFromText(rows.columnText(4)));
                if (!rows.isNull(5))
                    building->setTimeModified(Support::dateFromText(rows.columnText(5)));
                buildingList.append(building);
            }
        }
    }
    // The list holds shared pointers, so zones added to the buildings below also show up in the
    // project.
    setBuildings(buildingList);

    // ---- zones
    std::unique_ptr<BriskenSqliteStatement> zones;
    // The index tells which columns exist: up to 1 the building, slab and alignment columns, up to
    // 2 the two guids, and at 0 alone the stored times. The forms share their leading columns, so
    // a column number means the same in each form that has it.
    const int zoneSet = Support::prepareFirstAccepted(
        db,
        {"SELECT _id, PredictiveId, Name, Description, MapId, Scale, ZoneGuid, MapGuid, BuildingId, Height, OverlapName, "
         "OverlapThickness, OverlapAbsorption, OverlapReflection, AlignOffsetX, AlignOffsetY, TimeCreated, TimeModified "
         "FROM Zones WHERE PredictiveId = ?",
         "SELECT _id, PredictiveId, Name, Description, MapId, Scale, ZoneGuid, MapGuid, BuildingId, Height, OverlapName, "
         "OverlapThickness, OverlapAbsorption, OverlapReflection, AlignOffsetX, AlignOffsetY FROM Zones WHERE PredictiveId = ?",
         "SELECT _id, PredictiveId, Name, Description, MapId, Scale, ZoneGuid, MapGuid FROM Zones WHERE PredictiveId = ?",
         "SELECT _id, PredictiveId, Name, Description, MapId, Scale FROM Zones WHERE PredictiveId = ?"},
        zones);
    if (zoneSet < 0)
        return prepareFailed("Zones", db.errorMessage());
    zones->bindInt64(1, projectId);

    // These five are prepared once and then rebound per zone, snapshot or group. Their validity is
    // tested at use, so a missing table matters only where it is needed.
    BriskenSqliteStatement mapQuery(db, "SELECT OriginalName, PngName FROM Maps WHERE _id = ?");
    BriskenSqliteStatement cutoutQuery(db, "SELECT _id, X, Y, CutoutNum FROM CutoutsPoints WHERE ZoneId = ?");
    BriskenSqliteStatement cropQuery(db, "SELECT _id, x, y, PathNum FROM PathPoints WHERE ZoneId = ?");
    BriskenSqliteStatement groupsQuery(db, "SELECT _id, GroupName FROM Groups WHERE SnapId = ?");
    BriskenSqliteStatement groupItemsQuery(db, "SELECT BSSID FROM GroupsItems WHERE GroupId = ?");
    std::unique_ptr<BriskenSqliteStatement> snapshotsQuery;
    int snapshotSet = Support::kNotPrepared;
    std::unique_ptr<BriskenSqliteStatement> routersQuery;
    // Means not tried yet, as opposed to the negative result of a failed attempt. Routers is first
    // queried when a snapshot exists, so a project without snapshots does not need the table.
    int routerSet = -2;

    while (zones->step() == BriskenSqliteStatement::StepResult::Row) {
        const qint64 zoneId = zones->columnInt64(0);
        auto zone = BriskenSurveyZone::create();
        zone->setDbId(nonNegative(zoneId));
        if (!zones->isNull(2))
            zone->setName(zones->columnText(2));
        if (!zones->isNull(3))
            zone->setDescription(zones->columnText(3));
        // A scale that is not a positive number would break every distance of the zone.
        const double scale = zones->columnDouble(5);
        if (!BriskenSurveyZone::isValidScale(scale)) {
            setLastErrStr(Support::unsupportedProjectFileText() + QStringLiteral("\n(scale = %1)").arg(scale));
            return false;
        }
        zone->setScale(scale);
        // Sets 0 to 2 contain the guid columns; the oldest form ends at Scale.
        if (zoneSet <= 2) {
            if (!zones->isNull(6))
                zone->setZoneGuid(zones->columnText(6));
            if (!zones->isNull(7))
                zone->setMapGuid(zones->columnText(7));
        }
        // A map without an identifier gets a fresh one. It exists in memory only, so the project
        // is marked for saving; otherwise the next load would make up another.
        if (zone->mapGuid().isEmpty()) {
            zone->setMapGuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
            setNeedResave(true);
        }

        // Start value for zones without a building, with an id that no row has, or from a table
        // form that lacks the column.
        BriskenSurveyBuildingPtr building = freeZones;
        bool aligned = false;
        QDateTime buildingModified;
        if (zoneSet <= 1) {
            if (!zones->isNull(8)) {
                const qint64 buildingId = zones->columnInt64(8);
                // Skips index 0, the free zones. Their entry has no row in the table, so it must
                // not be found by id.
                for (qsizetype i = 1; i < buildingList.size(); ++i) {
                    if (buildingId > 0 && buildingList.at(i)->dbId() == quint64(buildingId))
                        building = buildingList.at(i);
                }
            }
            auto slab = BriskenFloorOverlap::create();
            slab->setDbId(nonNegative(zoneId));
            const double thickness = zones->columnDouble(11);
            slab->setThickness(thickness == 0 ? Support::kDefaultSlabThickness : thickness);
            // Absorption and reflection go together: if one is NULL, both come from the fallback
            // material, so stored and catalogue values are not mixed. Without a catalogue or that
            // material, both are 0.
            if (zones->isNull(12) || zones->isNull(13)) {
                const auto materials = wallMaterials();
                const auto material = materials ? materials->materialForId(kDefaultSlabMaterialId) : nullptr;
                slab->setAbsorbtion(material ? material->absorption() : 0.0);
                slab->setReflection(material ? material->reflection() : 0.0);
            } else {
                slab->setAbsorbtion(zones->columnDouble(12));
                slab->setReflection(zones->columnDouble(13));
            }
            // Cut to the limit first and trimmed afterwards, so blanks exposed at the cut go too.
            // A name of blanks alone ends up empty and takes the default.
            const QString slabName = zones->columnText(10).left(Support::kMaxSlabNameLength).trimmed();
            slab->setName(slabName.isEmpty() ? localizedString(QStringLiteral("OverlapDefaultName"), QStringLiteral("Overlap"))
                                             : slabName);
            // Cutouts are optional. Without the table, or if no path results from the points, the
            // slab keeps the cutouts it was created with.
            if (cutoutQuery.isValid()) {
                std::vector<Support::NumberedPoint> points;
                // SQLite refuses new bindings on a statement that has been stepped and not reset,
                // so the reset has to come before the bind for each zone. The other reused queries
                // follow the same order.
                cutoutQuery.reset();
                cutoutQuery.bindInt64(1, zoneId);
                while (cutoutQuery.step() == BriskenSqliteStatement::StepResult::Row)
                    points.push_back({cutoutQuery.columnInt64(3), cutoutQuery.columnDouble(1), cutoutQuery.columnDouble(2)});
                const auto cutouts = Support::closedPathsFromNumberedPoints(points, kCaller);
                if (!cutouts.isEmpty())
                    slab->setCutouts(cutouts);
            }
            zone->setFloor(slab);
            const double height = zones->columnDouble(9);
            zone->setHeight(height == 0 ? Support::kDefaultLevelHeight : height);
            // Aligned means that both offsets are stored. A NULL reads as 0, so the point alone
            // couldn't tell an unaligned zone from one aligned at the origin.
            aligned = !zones->isNull(14) && !zones->isNull(15);
            zone->setIsAligned(aligned);
            zone->setAlignPoint(QPointF(zones->columnDouble(14), zones->columnDouble(15)));
            // Saved before the zone is added and filled, and written back at the end of the loop,
            // so that loading does not count as a change of the building.
            buildingModified = building->timeModified();
        }
        QString createdText;
        QString modifiedText;
        if (zoneSet == 0) {
            createdText = zones->columnText(16);
            modifiedText = zones->columnText(17);
        }

        // Map.
        if (!mapQuery.isValid())
            return prepareFailed("Maps", mapQuery.errorMessage());
        // The validity test sits inside the zone loop, so a missing Maps table fails the load only
        // if there is a zone that needs a map.
        mapQuery.reset();
        mapQuery.bindInt64(1, zones->columnInt64(4));
        if (mapQuery.step() != BriskenSqliteStatement::StepResult::Row) {
            setLastErrStr(localized("PROJECT_ZONE_NO_MAP_ERROR_TEMPLATE", "No zone map image for zone %1").arg(zone->name()));
            return false;
        }
        // The names come from the file: only a bare name inside Maps is ever opened.
        std::shared_ptr<BriskenMapImage> image = Support::imageFromMapFile(Support::mapFilePath(mapsFolder, mapQuery.columnText(0)));
        // The original image is preferred; the PNG copy is tried when the original can't be read.
        if (!image)
            image = Support::imageFromMapFile(Support::mapFilePath(mapsFolder, mapQuery.columnText(1)));
        double factor = 1.0;
        image = image ? validMapImageFromImage(image, &factor, 1.1) : nullptr;
        // Covers both a map that can't be read and one that the image check turns down. A zone
        // without a map ends the load here, unlike in infoForProjectAtPath, which accepts it.
        if (!image) {
            setLastErrStr(localized("PROJECT_ZONE_NO_MAP_ERROR_TEMPLATE", "No zone map image for zone %1").arg(zone->name()));
            return false;
        }
        // Replaces the scale set above, now that the factor belonging to the final image is known:
        // a scale of 40 with a factor of 0.5 gives 20.
        zone->setScale(scale * factor);
        zone->setMapImage(image);

        building->addZone(zone);
        // Set a second time after addZone, so the stored flag holds whatever joining the building
        // did to it.
        if (zoneSet <= 1)
            zone->setIsAligned(aligned);

        // Crop paths.
        if (const auto paths = BriskenProjectRowReader::readCropPaths(cropQuery, zoneId, kCaller)) {
            // More than one path is logged but not refused; the zone receives them all.
            if (paths->size() >= 2)
                std::fprintf(stderr, "%s: More thean one crop path\n", kCaller);
            zone->setCropPaths(*paths);
        }

        // Walls.
        QString wallsMessage;
        switch (readZoneWalls(db, zoneId, zone, &wallsMessage)) {
        case WallsRead::Read:
            break;
        case WallsRead::PrepareFailed:
            return prepareFailed("Walls", wallsMessage);
        // The remaining zones are still read, but the load will return false. The error text is
        // kept for the caller.
        case WallsRead::MissingPoint:
            setLastErrStr(wallsMessage);
            ok = false;
            break;
        }

        // Snapshots.
        const std::vector<const char*> snapshotColumnSets = {
            "SELECT _id, Name, Description, TimeCreated, TimeModified, SnapshotGuid FROM Snapshots WHERE ZoneId = ?",
            "SELECT _id, Name, Description, Time, TimeModified FROM Snapshots WHERE ZoneId = ?",
            "SELECT _id, Name, Description, TimeCreated, TimeModified FROM Snapshots WHERE ZoneId = ?"};
        // The third form suits files in which infoForProjectAtPath renamed Time to TimeCreated:
        // that step adds no SnapshotGuid, so the first form still fails on them. The accepted form
        // is kept for later zones.
        if (Support::prepareOnFirstUse(db, snapshotColumnSets, snapshotsQuery, snapshotSet) < 0)
            return prepareFailed("Snapshots", db.errorMessage());
        snapshotsQuery->reset();
        snapshotsQuery->bindInt64(1, zoneId);
        while (snapshotsQuery->step() == BriskenSqliteStatement::StepResult::Row) {
            const qint64 snapId = snapshotsQuery->columnInt64(0);
            auto snapshot = BriskenPredictiveSnapshot::create();
            if (!snapshotsQuery->isNull(1))
                snapshot->setName(snapshotsQuery->columnText(1));
            if (!snapshotsQuery->isNull(2))
                snapshot->setDescription(snapshotsQuery->columnText(2));
            QDateTime date = Support::dateFromText(snapshotsQuery->columnText(3));
            if (!date.isValid())
                date = QDateTime::currentDateTimeUtc();
            snapshot->setDate(date);
            if (snapshotSet == 0 && !snapshotsQuery->isNull(5))
                snapshot->setSnapshotGuid(snapshotsQuery->columnText(5));
            QDateTime modified = Support::dateFromText(snapshotsQuery->columnText(4));
            if (!modified.isValid())
                modified = date;
            snapshot->setTimeModified(modified);
            zone->addSnapshot(snapshot);

            // Groups belong to the snapshot just added. A false result, which a cancel can cause,
            // leaves the load at once.
            if (!BriskenProjectRowReader::readGroups(groupsQuery, groupItemsQuery, snapId, canceled, kCaller, *this, *snapshot))
                return false;

            // Planned access points.
            if (routerSet == -2) {
                static const char* const kColumns =
                    "_id, Model, Alias, Description, Channel, Mode, x, y, IsChecked, DirectionType, DirectionAngle, "
                    "WiFiBand, BSSID, SSID, SecurityMode, TransmitPower, ChannelWidth, ChannelCenter, Height, "
                    "VerticalAngle, AntennaId";
                // Each older set ends earlier in the same column list.
                static const char* const kLastColumns[] = {"AntennaId", "ChannelCenter", "SecurityMode", "WiFiBand",
                                                           "DirectionAngle"};
                // Owns the texts that candidates points into, so it has to live until the
                // statements have been prepared.
                std::vector<QByteArray> statements;
                for (const char* last : kLastColumns) {
                    const QByteArray columns(kColumns);
                    // Cuts just behind the last column name. For DirectionAngle the list ends at
                    // column 10 and gives set 4; for AntennaId it keeps all 21 columns and gives
                    // set 0. Adding a column means appending it to the list and putting its name
                    // first here, which shifts the set numbers used in routerFromRow.
                    const qsizetype cut = columns.indexOf(last) + qsizetype(qstrlen(last));
                    statements.push_back("SELECT " + columns.left(cut) + " FROM Routers WHERE SnapId = ?");
                }
                std::vector<const char*> candidates;
                for (const QByteArray& statement : statements)
                    candidates.push_back(statement.constData());
                routerSet = Support::prepareFirstAccepted(db, candidates, routersQuery);
            }
            if (routerSet < 0)
                return prepareFailed("Routers", db.errorMessage());
            routersQuery->reset();
            routersQuery->bindInt64(1, snapId);
            while (routersQuery->step() == BriskenSqliteStatement::StepResult::Row)
                snapshot->addRouter(routerFromRow(*routersQuery, routerSet, antennaRows));

            // Skipped once a wall could not be read: the plan is incomplete then, and the load is
            // going to return false anyway.
            if (ok)
                validatePredictiveRoutersInSnapshot(snapshot);
            // Repeated after the routers have been added and checked, so the time from the file
            // stands whatever those calls did to it.
            snapshot->setTimeModified(modified);
        }

        // A loaded zone has at least one snapshot. The one made up here is named after the zone's
        // date and comes before the time fallbacks below, which ask the zone for its dates.
        if (zone->snapshots().isEmpty()) {
            auto snapshot = BriskenPredictiveSnapshot::create();
            snapshot->setName(nameForSurveyWithNumberAndDate(1, zone->date()));
            zone->addSnapshot(snapshot);
        }

        const QDateTime zoneCreated = Support::dateFromText(createdText);
        // Zones without a readable stored time, which includes those of the older column sets,
        // take their times from the zone itself, after its snapshots are in place.
        zone->setTimeCreated(zoneCreated.isValid() ? zoneCreated : zone->date());
        const QDateTime zoneModified = Support::dateFromText(modifiedText);
        zone->setTimeModified(zoneModified.isValid() ? zoneModified : zone->finishDate());
        // Puts back the time saved before the zone was added. Older column sets saved none, so
        // they must not run this line with an invalid date.
        if (zoneSet <= 1)
            building->setTimeModified(buildingModified);
    }

    // Comes last, so the project shows the change time from its file and not one caused by the
    // filling above.
    setTimeModified(projectModified);
    return ok;
}
