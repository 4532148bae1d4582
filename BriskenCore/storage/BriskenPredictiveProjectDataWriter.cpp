// The planning database: schema creation and the writer of a whole planning project.
#include "BriskenPredictiveProjectData.h"

#include "BriskenLocalization.h"
#include "BriskenPredictiveDatabaseSchema.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenProjectDatabaseRows.h"
#include "BriskenSqliteDatabase.h"
#include "BriskenSqliteStatement.h"
#include "BriskenStorageSupport.h"
#include "BriskenWiFi.h"
#include "WSPath.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>

#include <cmath>
#include <cstdio>

namespace {

using Support = BriskenStorageSupport;
// Names the saving method in one place; it goes to the row writer and also prefixes the message
// printed to stderr when an antenna is refused.
const char* const kWriter = "BriskenPredictiveProjectData::saveProjectDataToDatabaseAtPath";

// An absent diagram counts as finite, and so does an empty one, because all_of over no elements is
// true. Only a value that is present and infinite or NaN gives false, so an antenna without a
// diagram can still be stored.
bool allFinite(const std::optional<ORAntennaModel::Values>& values)
{
    if (!values)
        return true;
    return std::all_of(values->cbegin(), values->cend(), [](double value) { return std::isfinite(value); });
}

// The JSON text of an antenna's data dictionary; none when a value has no JSON form (JSON has no
// infinities or NaN, and writing them as null would change the pattern).
std::optional<QByteArray> antennaJson(const ORAntennaModel& antenna)
{
    // All three checks run before the dictionary is built. A NaN gain alone, or one infinite value
    // in either diagram, is enough to return nothing.
    if (!std::isfinite(antenna.gain()) || !allFinite(antenna.horizontalDiagramValues())
        || !allFinite(antenna.verticalDiagramValues()))
        return std::nullopt;
    return QJsonDocument(antenna.dataDictionary()).toJson(QJsonDocument::Compact);
}

// The flag decides between a number and NULL, not the id: with present false the id is ignored,
// and with present true an id of 0 is stored as 0.
void bindOptionalId(BriskenSqliteStatement& statement, int index, qint64 id, bool present)
{
    if (present)
        statement.bindInt64(index, id);
    else
        statement.bindNull(index);
}

} // namespace

// Hands the planning schema's statement list, as pointer and length, to the shared
// createDatabaseAtPath, so a change to the planning tables belongs in the schema and not here.
bool BriskenPredictiveProjectData::createDBAtPath(const QString& dbPath)
{
    return createDatabaseAtPath(dbPath, BriskenPredictiveDatabaseSchema::kPredictiveStatements.data(),
                                BriskenPredictiveDatabaseSchema::kPredictiveStatements.size(),
                                "BriskenPredictiveProjectData::createDBAtPath");
}

// Writes parents before children, because each child row stores an id that SQLite hands out only
// when the parent is inserted: project, antennas and buildings first, then per zone its cut-outs,
// crop path, wall points, walls, snapshots and routers. The new ids are put into the live model
// objects with setDbId along the way, and later steps read them back from there, so moving a block
// ahead of the one it depends on would store ids from before this save.
bool BriskenPredictiveProjectData::saveProjectDataToDatabaseAtPath(const QString& dbPath, const QString& mapsPath)
{
    // Declared ahead of the row writer and every statement, so it is destroyed after them; they
    // all work on this connection.
    BriskenSqliteDatabase db;
    // Every failure ends the write: nothing of the transaction stays.
    BriskenProjectRowWriter rows(db, *this, kWriter);
    if (!rows.begin(dbPath))
        return false;
    // Shared exit for a failed insert: it names the table to the row writer and passes its result
    // on as the return value.
    const auto failTable = [&](const char* table) { return rows.fail(table); };

    // Project row.
    qint64 projectId = 0;
    // Fills projectId, which the building rows and writeZone need to tie their rows to this
    // project.
    if (!insertProjectDataRow(db, "PredictiveData", BriskenPredictiveDatabaseSchema::kVersion, &projectId))
        return failTable("PredictiveData");

    // Antennas of the registry. An antenna that cannot be stored would come back as another
    // antenna (or none) on every radio using it, so it fails the save instead of being skipped.
    QSet<const ORAntennaModel*> storedAntennas;
    {
        // The inner block limits the statement's lifetime to this loop; the ids it produced live
        // on in the antenna objects and in storedAntennas.
        BriskenSqliteStatement insert(db, "INSERT INTO Antennas (Name, Vendor, AntennaData) VALUES (?, ?, ?)");
        for (const auto& antenna : projectAntennas()->allModels()) {
            // Converted before anything is bound, so an antenna without a JSON form never reaches
            // the table.
            const auto json = antennaJson(*antenna);
            if (!json) {
                // Clears the id, so the refused antenna does not keep one that points to a row.
                antenna->setDbId(0);
                const QString message = localized("ANTENNA_NOT_SAVED_NOT_NUMBER_ERROR_TEMPLATE",
                                                  "The antenna \"%1\" cannot be saved: its pattern or gain holds a "
                                                  "value that is not a number.").arg(antenna->uiName());
                std::fprintf(stderr, "%s: %s\n", kWriter, qPrintable(message));
                setLastErrStr(message);
                // This path builds its own message and does not go through rows.fail, so it has to
                // roll back itself.
                db.rollback();
                return false;
            }
            insert.reset();
            insert.bindText(1, Support::cleanedText(antenna->name()));
            insert.bindText(2, Support::cleanedText(antenna->vendor()));
            // Stored as Base64 text of the compact JSON, for example "{}" becomes "e30=". Base64
            // is plain ASCII, so fromLatin1 loses nothing.
            insert.bindText(3, QString::fromLatin1(json->toBase64()));
            if (!insert.isValid() || !insert.execute())
                return failTable("Antennas");
            // Read straight after the insert: SQLite keeps one last row id per connection, and the
            // next insert would replace it.
            antenna->setDbId(db.lastInsertRowId());
            // Keyed by object address, so the router step recognises this very antenna object and
            // not one that merely looks the same.
            storedAntennas.insert(antenna.get());
        }
    }

    // Buildings; the first one holds the free zones and has no row.
    {
        BriskenSqliteStatement insert(db, "INSERT INTO Buildings (PredictiveId, Name, Description, TimeCreated, TimeModified) "
                                          "VALUES (?, ?, ?, ?, ?)");
        const BuildingList list = buildings();
        // Starts at 1 to pass over the free zones; a list of none or one building writes no rows.
        for (qsizetype i = 1; i < list.size(); ++i) {
            const auto& building = list.at(i);
            insert.reset();
            insert.bindInt64(1, projectId);
            insert.bindText(2, Support::cleanedText(building->name()));
            insert.bindText(3, Support::cleanedText(building->buildingDescription()));
            insert.bindText(4, Support::dateText(building->timeCreated()));
            insert.bindText(5, Support::dateText(building->timeModified()));
            if (!insert.isValid() || !insert.execute())
                return failTable("Buildings");
            // The zone loop reads this id for BuildingId, so buildings have to be written before
            // zones.
            building->setDbId(quint64(db.lastInsertRowId()));
        }
    }

    // These five statements are prepared once and reused for every zone; each use has to reset
    // before binding, as SQLite refuses new values on a statement that has been stepped and not
    // reset.
    BriskenSqliteStatement insertZone(db, "INSERT INTO Zones (Name, MapId, Scale, Description, PredictiveId, ZoneGuid, MapGuid, "
                                          "TimeCreated, TimeModified, BuildingId, Height, OverlapName, OverlapThickness, "
                                          "OverlapAbsorption, OverlapReflection, AlignOffsetX, AlignOffsetY) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    BriskenSqliteStatement insertCutout(db, "INSERT INTO CutoutsPoints (X, Y, ZoneId, CutoutNum) VALUES (?, ?, ?, ?)");
    BriskenSqliteStatement insertWallPoint(db, "INSERT INTO WallsPoints (ZoneId, X, Y) VALUES (?, ?, ?)");
    BriskenSqliteStatement insertWall(db, "INSERT INTO Walls (ZoneId, Name, Description, Material, Type, OpenDirection, "
                                          "StartPointId, EndPointId, StartWidth, EndWidth, CurveAngle, Absorption, "
                                          "Reflection, Color) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    BriskenSqliteStatement insertRouter(db, "INSERT INTO Routers (SnapId, Model, Alias, Description, Channel, Mode, x, y, "
                                            "IsChecked, DirectionType, DirectionAngle, WiFiBand, BSSID, SSID, SecurityMode, "
                                            "TransmitPower, ChannelWidth, ChannelCenter, Height, VerticalAngle, AntennaId) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

    const ORWallMaterialsPtr materials = wallMaterials();
    const ORAntennaModelPtr directional = ORAntennaModel::defaultDirectionalAntenna();
    // Compared by pointer in the zone loop to recognise zones outside any real building.
    const BriskenSurveyBuildingPtr freeZones = buildings().isEmpty() ? nullptr : buildings().first();

    for (const auto& zone : allZones()) {
        if (!zone)
            continue;
        const auto building = zone->parentBuilding();
        const auto slab = zone->floor();
        const bool aligned = zone->isAligned();
        const QPointF offset = zone->alignPoint();
        insertZone.reset();
        // writeZone fills the leading columns and this loop the last eight. BuildingId is the
        // tenth of the 17 placeholders, so kZoneColumnsBound has to be 9; adding or moving a zone
        // column means changing the SQL, the constant and these offsets together.
        constexpr int first = BriskenProjectRowWriter::kZoneColumnsBound + 1;
        // A zone with no building, or in the free-zones building, gets NULL, since that building
        // has no row to refer to.
        bindOptionalId(insertZone, first, qint64(building ? building->dbId() : 0), building && building != freeZones);
        insertZone.bindDouble(first + 1, zone->height());
        insertZone.bindText(first + 2, Support::cleanedText(slab ? slab->name() : QString()));
        insertZone.bindDouble(first + 3, slab ? slab->thickness() : 0.0);
        insertZone.bindDouble(first + 4, slab ? slab->absorbtion() : 0.0);
        insertZone.bindDouble(first + 5, slab ? slab->reflection() : 0.0);
        // NULL marks a zone that is not aligned, which keeps it distinct from one aligned at
        // offset 0, 0.
        insertZone.bindOptionalDouble(first + 6, aligned ? std::optional<double>(offset.x()) : std::nullopt);
        insertZone.bindOptionalDouble(first + 7, aligned ? std::optional<double>(offset.y()) : std::nullopt);
        qint64 zoneId = 0;
        // Completes the binding of insertZone, runs it and returns the new row's id in zoneId,
        // which the cut-outs, walls and snapshots below all refer to.
        if (!writeZone(rows, insertZone, zone, mapsPath, projectId, &zoneId))
            return false;
        zone->setDbId(quint64(zoneId));

        // Cut-outs of the slab, numbered from 0; an empty cut-out gets no number.
        if (const auto cutouts = slab ? slab->cutouts() : std::nullopt) {
            qint64 number = 0;
            for (const auto& cutout : *cutouts) {
                if (!cutout || cutout->pointsCount() == 0)
                    continue;
                // One row per corner. The table has no column for the position within the outline,
                // so the corners' order is carried only by the order of insertion.
                for (const auto& point : *cutout->points()) {
                    insertCutout.reset();
                    insertCutout.bindDouble(1, point->x());
                    insertCutout.bindDouble(2, point->y());
                    insertCutout.bindInt64(3, zoneId);
                    insertCutout.bindInt64(4, number);
                    if (!insertCutout.isValid() || !insertCutout.execute())
                        return failTable("CutoutsPoints");
                }
                // Reached only for cut-outs with points, so the numbers have no gaps: a triangle,
                // an empty cut-out and a square give 0 for the triangle and 1 for the square.
                ++number;
            }
        }

        if (!saveCropPathForZone(zone, zoneId, db, nullptr))
            return rows.rollBack();

        // Walls with their shared end points: a point two walls share is one row.
        const auto walls = zone->walls().value_or(BriskenSurveyZone::WallList());
        // Zero means "not written yet" in the next loop, so ids from an earlier save have to go
        // first. This needs its own pass: clearing inside the writing loop would wipe the id of a
        // point that a previous wall had just stored, and the point would be written twice.
        for (const auto& wall : walls) {
            for (const auto& point : {wall->start(), wall->end()}) {
                if (point)
                    point->setDbId(0);
            }
        }
        for (const auto& wall : walls) {
            for (const auto& point : {wall->start(), wall->end()}) {
                // Sharing goes by object, not by coordinates. Walls A-B and B-C write three
                // points: the second wall finds B with an id and adds only C. Two separate point
                // objects at the same place still give two rows.
                if (!point || point->dbId() != 0)
                    continue;
                insertWallPoint.reset();
                insertWallPoint.bindInt64(1, zoneId);
                insertWallPoint.bindDouble(2, point->location().x());
                insertWallPoint.bindDouble(3, point->location().y());
                if (!insertWallPoint.isValid() || !insertWallPoint.execute())
                    return failTable("WallsPoints");
                point->setDbId(quint64(db.lastInsertRowId()));
            }
            double absorption = wall->absorption();
            double reflection = wall->reflection();
            // A wall with a known material is stored with the material's current figures, not its
            // own. Its own values stay when the material id is 0 or less, when there is no
            // material list, or when the id is not found in it.
            if (wall->material() > 0 && materials) {
                if (const auto material = materials->materialForId(quint64(wall->material()))) {
                    absorption = material->absorption();
                    reflection = material->reflection();
                }
            }
            insertWall.reset();
            insertWall.bindInt64(1, zoneId);
            insertWall.bindText(2, Support::cleanedText(wall->name()));
            insertWall.bindText(3, Support::cleanedText(wall->wallDescription()));
            insertWall.bindInt64(4, wall->material());
            insertWall.bindInt64(5, qint64(wall->type()));
            insertWall.bindInt64(6, qint64(wall->openDirection()));
            // Both points were given ids just above, so this has to follow the point loop; a
            // missing end is stored as 0.
            insertWall.bindInt64(7, wall->start() ? qint64(wall->start()->dbId()) : 0);
            insertWall.bindInt64(8, wall->end() ? qint64(wall->end()->dbId()) : 0);
            insertWall.bindDouble(9, wall->startWidth());
            insertWall.bindDouble(10, wall->endWidth());
            insertWall.bindDouble(11, wall->curveAngle());
            insertWall.bindDouble(12, absorption);
            insertWall.bindDouble(13, reflection);
            insertWall.bindText(14, Support::cleanedText(wall->color()));
            if (!insertWall.isValid() || !insertWall.execute())
                return failTable("Walls");
            wall->setDbId(db.lastInsertRowId());
        }

        // Each snapshot gets its row and groups, while routers follow only for planning snapshots;
        // the cast yields null for other kinds and they are passed over.
        for (const auto& snapshot : zone->snapshots()) {
            qint64 snapId = 0;
            if (!rows.insertSnapshot(*snapshot, zoneId, &snapId) || !rows.insertGroups(*snapshot, snapId))
                return false;

            const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot);
            if (!planning)
                continue;
            for (const auto& router : planning->routers()) {
                const ORAntennaModelPtr antenna = router->antenna();
                // A router whose antenna equals the default directional one is stored by
                // DirectionType 1 alone, with AntennaId left NULL below, even if that antenna also
                // has a row.
                const bool isDirectional = antenna && antenna->isEqual(directional);
                const QPointF position = router->position();
                insertRouter.reset();
                insertRouter.bindInt64(1, snapId);
                insertRouter.bindInt64(2, qint64(router->modelId()));
                insertRouter.bindText(3, Support::cleanedText(router->name()));
                insertRouter.bindText(4, Support::cleanedText(router->routerDescription()));
                insertRouter.bindInt64(5, qint64(router->channel()));
                // An absent list of modes is written the same way as an empty one; the security
                // modes below are treated alike.
                insertRouter.bindText(6, stringForPHYModes(router->phyModes().value_or(QList<qint64>())));
                insertRouter.bindDouble(7, position.x());
                insertRouter.bindDouble(8, position.y());
                insertRouter.bindInt64(9, router->checked() ? 1 : 0);
                insertRouter.bindInt64(10, isDirectional ? 1 : 0);
                insertRouter.bindDouble(11, router->directionAngle());
                insertRouter.bindInt64(12, qint64(router->band()));
                insertRouter.bindText(13, Support::cleanedText(router->bssid()));
                insertRouter.bindText(14, Support::cleanedText(router->ssid()));
                insertRouter.bindText(15, Support::cleanedText(
                                              dbSecurityStringFromSecurityModes(router->securityModes().value_or(QList<qint64>()))));
                insertRouter.bindDouble(16, router->power());
                insertRouter.bindText(17, Support::channelWidthText(router->channelWidth()));
                insertRouter.bindInt64(18, qint64(router->channelCenter()));
                insertRouter.bindDouble(19, router->height());
                insertRouter.bindDouble(20, router->verticalAngle());
                // Only a row written by this save may be named; any other antenna has none.
                const qint64 antennaId = antenna && storedAntennas.contains(antenna.get()) ? antenna->dbId() : 0;
                // Three outcomes: NULL for no antenna or the default directional one, the row id
                // for an antenna stored above, and 0 for another antenna that is not in the
                // registry.
                bindOptionalId(insertRouter, 21, antennaId, antenna && !isDirectional);
                if (!insertRouter.isValid() || !insertRouter.execute())
                    return failTable("Routers");
                router->setDbId(quint64(db.lastInsertRowId()));
            }
        }
    }

    // Reached only when every row went in; until this call succeeds the whole save is still one
    // open transaction. The version is the same constant that was given to the project row.
    return rows.commit(BriskenPredictiveDatabaseSchema::kVersion);
}
