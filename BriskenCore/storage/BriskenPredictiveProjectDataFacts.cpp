// Facts of planning project files for the project list, the migration of older files, and the
// edits made on a closed file without opening the project.
#include "BriskenPredictiveProjectData.h"

#include "BriskenLocalization.h"
#include "BriskenMapImageValidation.h"
#include "BriskenProjectDatabaseRows.h"
#include "BriskenPredictiveDatabaseSchema.h"
#include "BriskenProjectFileLock.h"
#include "BriskenSqliteDatabase.h"
#include "BriskenSqliteStatement.h"
#include "BriskenStorageSupport.h"
#include "BriskenSurveySnapshotInfo.h"
#include "BriskenSurveyZoneInfo.h"
#include "BriskenZipArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <cstdio>

namespace {

using Support = BriskenStorageSupport;
using SQLCommand = BriskenSurveyProjectData::SQLCommand;
// Prefix of the log lines written here, so a failure can be traced to the reading of project
// facts.
const char* const kFacts = "BriskenPredictiveProjectData::infoForProjectAtPath";


// Shared tail of a building UPDATE. A zone outside any building has a NULL BuildingId, which IN
// never matches, so such a zone and an unknown zone name both leave the Buildings table unchanged.
const QString kZoneBuildingCondition = QStringLiteral(" WHERE _id IN (SELECT BuildingId FROM Zones WHERE Name = ?)");

// Has no WHERE clause: each row of PredictiveData gets the stamp, so the caller needs no project
// id.
SQLCommand projectTouched(const QString& date)
{
    return {QStringLiteral("UPDATE PredictiveData SET TimeModified = ?"), {date}};
}

// The building that holds the zone of that name.
SQLCommand buildingTouched(const QString& date, const QString& zoneName)
{
    return {QStringLiteral("UPDATE Buildings SET TimeModified = ?") + kZoneBuildingCondition, {date, zoneName}};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Facts

BriskenSurveyProjectInfoPtr BriskenPredictiveProjectData::infoForProjectAtPath(const QString& path)
{
    // A migration rewrites the file: no save or edit of the same file may run meanwhile.
    BriskenUnpackedProject unpacked(kFacts);
    // Nothing below works without the unpacked container; a file that can't be opened yields a
    // null result instead of an empty info object.
    if (!unpacked.open(path))
        return nullptr;
    // Permission to alter the file, taken once. Without it the same reading goes on, but the older
    // SELECT forms have to serve as they are.
    const bool mayMigrate = unpacked.mayMigrate();
    BriskenSqliteDatabase& db = unpacked.database();

    const auto materials = ORWallMaterials::initWithContestOfFile(
        QDir(QDir(unpacked.folder()).filePath(kParametersFolderName)).filePath(ORWallMaterials::kFileName));

    auto info = BriskenSurveyProjectInfo::create();
    info->setProjectFilePath(path);
    info->setIsPredictive(true);
    info->setProjectType(1);
    qint64 projectId = 0;
    // Fills the info object and projectId together. The id then selects the Buildings and Zones
    // rows, so this has to come before both queries.
    if (!unpacked.readProjectRow("PredictiveData", *info, &projectId))
        return nullptr;

    // Steps that bring an older file up to the current columns. A step that fails is logged and
    // reading goes on with the older statement forms.
    bool migrated = false;
    // Sets migrated before running the commands, and one failing command does not stop the next.
    // If a Zones table already has Height but lacks BuildingId, adding Height fails as a duplicate
    // column while BuildingId and the others are still added.
    const auto migrate = [&](const QList<SQLCommand>& commands) {
        if (!mayMigrate)
            return;
        migrated = true;
        for (const SQLCommand& command : commands)
            runSQLCommand(db, command, nullptr);
    };

    // Buildings.
    QList<BriskenSurveyBuildingInfoPtr> buildingInfos;
    {
        // The enclosing block ends this statement before the Zones step below may alter the
        // schema.
        BriskenSqliteStatement rows(db, "SELECT _id, PredictiveId, Name, Description, TimeCreated, TimeModified FROM "
                                        "Buildings WHERE PredictiveId = ?");
        if (rows.isValid()) {
            rows.bindInt64(1, projectId);
            while (rows.step() == BriskenSqliteStatement::StepResult::Row) {
                auto building = BriskenSurveyBuildingInfo::create();
                // Clamped before the unsigned cast: a stored -1 becomes 0 rather than a huge id.
                building->setDbId(quint64(std::max<qint64>(rows.columnInt64(0), 0)));
                building->setIsPredictive(true);
                // NULL columns are skipped, here and below, so the info object keeps its own
                // initial value for that field.
                if (!rows.isNull(2))
                    building->setName(rows.columnText(2));
                if (!rows.isNull(3))
                    building->setBuildingDescription(rows.columnText(3));
                if (!rows.isNull(4))
                    building->setTimeCreated(Support::dateFromText(rows.columnText(4)));
                if (!rows.isNull(5))
                    building->setTimeModified(Support::dateFromText(rows.columnText(5)));
                buildingInfos.append(building);
            }
        } else {
            // A database without a usable Buildings table is not refused. The list stays empty,
            // and the filing step at the end of the zone loop then puts each zone among the free
            // zones.
            std::fprintf(stderr, "%s: Error prepare select from Buildings %s\n", kFacts, qPrintable(db.errorMessage()));
            if (mayMigrate) {
                migrated = true;
                if (!db.exec(BriskenPredictiveDatabaseSchema::kBuildings))
                    std::fprintf(stderr, "Failed to create table Buildings:\n%s\n", qPrintable(db.errorMessage()));
            }
        }
    }

    // Zones: newest form, else (after the additions) the form with the alignment, else the oldest.
    static const char* const kZonesNewest =
        "SELECT _id, PredictiveId, Name, Description, MapId, Scale, BuildingId, Height, OverlapName, OverlapThickness, "
        "OverlapAbsorption, OverlapReflection, TimeCreated, TimeModified FROM Zones WHERE PredictiveId = ?";
    // Agrees with the newest form on columns 0 to 11 and differs at 12 and 13, which hold offsets
    // here and times there. That is why the row loop reads the dates for set 0 alone.
    static const char* const kZonesAligned =
        "SELECT _id, PredictiveId, Name, Description, MapId, Scale, BuildingId, Height, OverlapName, OverlapThickness, "
        "OverlapAbsorption, OverlapReflection, AlignOffsetX, AlignOffsetY FROM Zones WHERE PredictiveId = ?";
    static const char* const kZonesOldest =
        "SELECT _id, PredictiveId, Name, Description, MapId, Scale FROM Zones WHERE PredictiveId = ?";
    auto zones = std::make_unique<BriskenSqliteStatement>(db, kZonesNewest);
    // This first attempt only tells whether the table has the newest columns; the statement is
    // prepared anew after the additions.
    if (!zones->isValid()) {
        QList<SQLCommand> additions;
        // One ALTER per column, because SQLite adds a single column per statement. It also lets
        // the columns that are lacking go in when others are already there.
        for (const char* column : {"BuildingId integer", "Height real", "OverlapName text", "OverlapThickness real",
                                   "OverlapAbsorption real", "OverlapReflection real", "AlignOffsetX real",
                                   "AlignOffsetY real", "TimeCreated datetime", "TimeModified datetime"})
            additions.append({QStringLiteral("ALTER TABLE Zones ADD COLUMN ") + QLatin1String(column), {}});
        migrate(additions);
    }
    // Ends as the index of the accepted form: 0 newest, 1 with alignment, 2 oldest. The row loop
    // uses it to decide which column numbers exist.
    int zoneSet = -1;
    // Tries the newest form again first. After a successful migration that one is accepted; if
    // altering was not allowed or failed, the loop falls through to what the table really has.
    for (const char* sql : {kZonesNewest, kZonesAligned, kZonesOldest}) {
        zones = std::make_unique<BriskenSqliteStatement>(db, sql);
        ++zoneSet;
        if (zones->isValid())
            break;
    }
    // Even the oldest column list was rejected, so there is nothing to read zones from and the
    // whole project is reported as unreadable.
    if (!zones->isValid())
        return unpacked.unreadable("Zones");
    zones->bindInt64(1, projectId);

    // Rows are collected first: the migration of the Snapshots table must not run while the
    // zones query is still reading.
    struct ZoneRow : BriskenUnpackedProject::ZoneRow {
        // Empty for a NULL BuildingId and for the oldest form, which has no such column. Either
        // way the zone ends up free.
        std::optional<qint64> buildingId;
        double height;
        QString slabName;
        // Keeps a NULL name apart from a stored empty text: the first takes the localized default,
        // the second stays empty.
        bool slabNameNull;
        double slabThickness;
        double slabAbsorption;
        double slabReflection;
        QDateTime created;
        QDateTime modified;
    };
    std::vector<ZoneRow> rows;
    while (zones->step() == BriskenSqliteStatement::StepResult::Row) {
        // The braces zero the numbers. A row of the oldest form therefore carries height 0 and
        // thickness 0, which are replaced by the defaults further down.
        ZoneRow row {};
        // Fills just the base part, from the leading columns that the three forms have in common.
        static_cast<BriskenUnpackedProject::ZoneRow&>(row) = BriskenUnpackedProject::ZoneRow::read(*zones);
        // The zeroed value would be false and would pass an empty name off as stored. For the
        // oldest form this true is what brings in the default name.
        row.slabNameNull = true;
        if (zoneSet <= 1) {
            if (!zones->isNull(6))
                row.buildingId = zones->columnInt64(6);
            row.height = zones->columnDouble(7);
            row.slabNameNull = zones->isNull(8);
            row.slabName = zones->columnText(8);
            row.slabThickness = zones->columnDouble(9);
            row.slabAbsorption = zones->columnDouble(10);
            row.slabReflection = zones->columnDouble(11);
        }
        if (zoneSet == 0) {
            row.created = Support::dateFromText(zones->columnText(12));
            row.modified = Support::dateFromText(zones->columnText(13));
        }
        rows.push_back(std::move(row));
    }
    // Ends the query before the next loop, where the first zone may trigger the ALTER of
    // Snapshots.
    zones.reset();

    // Zones are sorted into two places: levels by building id, and the free rest. Both are handed
    // over after the loop, once each list is complete.
    BriskenSurveyProjectInfo::ZoneInfoList freeZoneInfos;
    QHash<quint64, BriskenSurveyBuildingInfo::ZoneInfoList> levelInfos;
    for (const ZoneRow& row : rows) {
        // A working zone: map, scale and walls, for the thumbnail.
        auto zone = BriskenSurveyZone::create();
        zone->setName(row.name);
        zone->setDescription(row.description);
        double scale = row.scale;
        {
            std::shared_ptr<BriskenMapImage> image;
            double factor = 1.0;
            // A failed read gives up on the whole project, while a successful one that returns no
            // image is accepted and leaves the zone without a map.
            if (!unpacked.readMap(row.mapId, true, &image, &factor))
                return nullptr;
            // Keeps the scale in step with the image that readMap hands back. With a stored scale
            // of 40 and a factor of 0.5, the zone gets 20.
            scale *= factor;
            if (image)
                zone->setMapImage(image);
        }
        zone->setScale(scale);
        QString wallsMessage;
        // Shares the wall reader with the full load but is stricter: a wall whose point is missing
        // ends the reading at once, where loadProjectFromPath goes on and returns false at the
        // end.
        const WallsRead walls = readZoneWalls(db, row.id, zone, &wallsMessage);
        if (walls != WallsRead::Read) {
            std::fprintf(stderr, "%s: Error prepare select from Walls %s\n", kFacts, qPrintable(wallsMessage));
            return nullptr;
        }

        auto zoneInfo = BriskenSurveyZoneInfo::create();
        zoneInfo->setIsPredictive(true);
        if (!row.name.isNull())
            zoneInfo->setName(row.name);
        if (!row.description.isNull())
            zoneInfo->setZoneDescription(row.description);
        // The slab has no table of its own. Its values are columns of the Zones row, so it takes
        // the zone's id.
        auto slab = BriskenFloorOverlap::create();
        slab->setDbId(quint64(std::max<qint64>(row.id, 0)));
        slab->setAbsorbtion(row.slabAbsorption);
        slab->setReflection(row.slabReflection);
        // Zero counts as not stored, for the thickness here and the height below, and is replaced
        // by the default. A real zero can't be told apart from a missing value.
        slab->setThickness(row.slabThickness == 0 ? Support::kDefaultSlabThickness : row.slabThickness);
        slab->setName(row.slabNameNull ? localizedString(QStringLiteral("OverlapDefaultName"), QStringLiteral("Overlap"))
                                       : row.slabName.left(Support::kMaxSlabNameLength));
        zoneInfo->setFloor(slab);
        zoneInfo->setHeight(row.height == 0 ? Support::kDefaultLevelHeight : row.height);
        zoneInfo->setScale(zone->scale());
        // Invalid dates are left unset on purpose: the snapshot loop below tests for that and
        // fills them from the snapshots.
        if (row.created.isValid())
            zoneInfo->setTimeCreated(row.created);
        if (row.modified.isValid())
            zoneInfo->setTimeModified(row.modified);

        // Thumbnail: the map on white, the walls drawn over it.
        QImage thumbnail = mapThumbnail(zone->mapImage());
        // A zone without a map has a null thumbnail, which a QPainter can't paint on; the null
        // image is then passed on as it is.
        if (!thumbnail.isNull()) {
            QPainter painter(&thumbnail);
            painter.setRenderHint(QPainter::Antialiasing);
            zone->drawWallsWithScale(painter, zone->mapToPixel().pixelsPerMetre());
        }
        zoneInfo->setMapImage(thumbnail);

        // Snapshots.
        static const char* const kSnapshotsCreated =
            "SELECT _id, Name, Description, TimeCreated, TimeModified FROM Snapshots WHERE ZoneId = ?";
        // Holds the time at the same position, column 3, as the form with TimeCreated, so a single
        // reading loop serves both.
        static const char* const kSnapshotsTime = "SELECT _id, Name, Description, Time, TimeModified FROM Snapshots WHERE ZoneId = ?";
        auto snapshots = std::make_unique<BriskenSqliteStatement>(db, kSnapshotsCreated);
        // Checked per zone, but the rename takes effect on the whole table: once it has succeeded
        // for the first zone, later zones find the new column straight away. A project without
        // zones never gets here and keeps its Time column.
        if (!snapshots->isValid()) {
            migrate({{QStringLiteral("ALTER TABLE Snapshots RENAME COLUMN Time TO TimeCreated"), {}}});
            snapshots = std::make_unique<BriskenSqliteStatement>(db, kSnapshotsCreated);
            // Reached when the rename was not allowed or failed; the file is then read through its
            // old column name.
            if (!snapshots->isValid())
                snapshots = std::make_unique<BriskenSqliteStatement>(db, kSnapshotsTime);
            if (!snapshots->isValid())
                return unpacked.unreadable("Snapshots");
        }
        snapshots->bindInt64(1, row.id);
        BriskenSurveyZoneInfo::SnapshotInfoList snapshotInfos;
        // Counts different names, not rows: aliases AP1, AP1, AP2 and NULL give 2, since
        // COUNT(DISTINCT) merges equal values and ignores NULL.
        static const char* const kAccessPoints = "SELECT COUNT(DISTINCT Alias) FROM Routers WHERE SnapId = ?";
        while (snapshots->step() == BriskenSqliteStatement::StepResult::Row) {
            auto snapshotInfo = BriskenSurveySnapshotInfo::create();
            snapshotInfo->setIsPredictive(true);
            if (!snapshots->isNull(1))
                snapshotInfo->setName(snapshots->columnText(1));
            if (!snapshots->isNull(2))
                snapshotInfo->setSnapshotDescription(snapshots->columnText(2));
            QDateTime created = Support::dateFromText(snapshots->columnText(3));
            // Fallback chain for dates: an unreadable creation time becomes the current time, and
            // an unreadable change time becomes the creation time. Both are valid before the
            // comparisons below.
            if (!created.isValid())
                created = QDateTime::currentDateTimeUtc();
            QDateTime modified = Support::dateFromText(snapshots->columnText(4));
            if (!modified.isValid())
                modified = created;
            snapshotInfo->setTimeCreated(created);
            snapshotInfo->setTimeModified(modified);
            BriskenSqliteStatement count(db, kAccessPoints);
            if (!count.isValid()) {
                std::fprintf(stderr, "%s: Error prepare %s %s\n", kFacts, kAccessPoints, qPrintable(db.errorMessage()));
                return nullptr;
            }
            count.bindInt64(1, snapshots->columnInt64(0));
            const qint64 accessPoints = count.step() == BriskenSqliteStatement::StepResult::Row ? count.columnInt64(0) : 0;
            // For a planning project this count carries the number of access points, and a
            // snapshot with none is marked as not calculable.
            snapshotInfo->setSamplingPointsCount(quint64(std::max<qint64>(accessPoints, 0)));
            snapshotInfo->setCanCalculate(accessPoints != 0);
            // Widens the zone's time span over its snapshots. A zone stamped 10 May with a
            // snapshot changed on 12 May becomes 12 May; the creation time moves the other way, to
            // the earliest snapshot.
            if (!zoneInfo->timeModified().isValid() || zoneInfo->timeModified() < modified)
                zoneInfo->setTimeModified(modified);
            if (!zoneInfo->timeCreated().isValid() || zoneInfo->timeCreated() > created)
                zoneInfo->setTimeCreated(created);
            snapshotInfos.append(snapshotInfo);
        }
        if (!snapshotInfos.isEmpty())
            zoneInfo->setSnapshotsInfo(snapshotInfos);

        // A level of a named building, else a free zone.
        bool filed = false;
        if (row.buildingId) {
            for (const auto& building : buildingInfos) {
                // The id has to match and the building has to have a name. A zone of an unnamed
                // building, or one whose building row is gone, is listed as free instead of being
                // lost.
                if (qint64(building->dbId()) == *row.buildingId && !building->name().isEmpty()) {
                    levelInfos[building->dbId()].append(zoneInfo);
                    filed = true;
                    break;
                }
            }
        }
        if (!filed)
            freeZoneInfos.append(zoneInfo);
    }
    // A building without levels stays in the list; it merely gets no zone list.
    for (const auto& building : buildingInfos) {
        if (levelInfos.contains(building->dbId()))
            building->setZonesInfo(levelInfos.value(building->dbId()));
    }
    info->setZonesInfo(freeZoneInfos);
    info->setBuildingsInfo(buildingInfos);

    // Runs after all rows have been read. The earlier null returns skip writeBack, so a project
    // that turns out to be unreadable is not packed back with half a migration.
    if (migrated) {
        runSQLCommand(db, {QStringLiteral("UPDATE PredictiveData SET Version = ?"), {qint64(BriskenPredictiveDatabaseSchema::kVersion)}},
                      nullptr);
        unpacked.writeBack();
    }
    db.close();
    info->setWallMaterials(materials);
    return info;
}

// ---------------------------------------------------------------------------------------------
// In-place edits: one time for every stamp, handed back whether or not the edit succeeds.

bool BriskenPredictiveProjectData::renameProjectOnPath(const QString& path, const QString& name, BriskenError* error,
                                                       QDateTime* modifiedDate)
{
    // Name and description edits of the project differ just in the column passed to the shared
    // helper.
    return changeProjectTextOnPath(path, "PredictiveData", "Name", name, error, modifiedDate);
}

bool BriskenPredictiveProjectData::changeDescriptionOfProjectOnPath(const QString& path, const QString& description,
                                                                    BriskenError* error, QDateTime* modifiedDate)
{
    return changeProjectTextOnPath(path, "PredictiveData", "Description", description, error, modifiedDate);
}

bool BriskenPredictiveProjectData::renameZoneInProjectOnPath(const QString& path, const QString& fromName,
                                                             const QString& toName, BriskenError* error,
                                                             QDateTime* modifiedDate)
{
    const QDateTime now = storedNow();
    const QString date = Support::dateText(now);
    // Kept in a variable because it is used twice: the text written to the row must be the same
    // text the building lookup searches for.
    const QString newName = Support::cleanedText(toName);
    // The building lookup takes the new name, since the UPDATE listed before it has already
    // renamed the zone. With the old name it would find no zone and leave the building unstamped.
    return runEditSets(path,
                   {{{QStringLiteral("UPDATE Zones SET Name = ?, TimeModified = ? WHERE Name = ?"), {newName, date, fromName}},
                     projectTouched(date), buildingTouched(date, newName)}},
                   error, modifiedDate, now);
}

bool BriskenPredictiveProjectData::renameSnapshotInProjectOnPath(const QString& path, const QString& zoneName,
                                                                 const QString& fromName, const QString& toName,
                                                                 BriskenError* error, QDateTime* modifiedDate)
{
    const QDateTime now = storedNow();
    const QString date = Support::dateText(now);
    // The subquery limits the change to snapshots of the named zone, as snapshots in other zones
    // may bear the same name. If two zones share the name, snapshots in both are changed.
    return runEditSets(path,
                   {{{QStringLiteral("UPDATE Snapshots SET Name = ?, TimeModified = ? WHERE Name = ? AND ZoneId IN "
                                     "(SELECT _id FROM Zones WHERE Name = ?)"),
                      {Support::cleanedText(toName), date, fromName, zoneName}},
                     {QStringLiteral("UPDATE Zones SET TimeModified = ? WHERE Name = ?"), {date, zoneName}},
                     projectTouched(date), buildingTouched(date, zoneName)}},
                   error, modifiedDate, now);
}

bool BriskenPredictiveProjectData::cahngeSnapshotDescriptionInProjectOnPath(const QString& path, const QString& zoneName,
                                                                            const QString& snapshotName,
                                                                            const QString& description,
                                                                            BriskenError* error, QDateTime* modifiedDate)
{
    const QDateTime now = storedNow();
    const QString date = Support::dateText(now);
    // Built once because both sets start with the same UPDATE; the second set adds the stamp on
    // the building.
    const SQLCommand snapshot {QStringLiteral("UPDATE Snapshots SET Description = ?, TimeModified = ? WHERE Name = ? AND "
                                              "ZoneId IN (SELECT _id FROM Zones WHERE Name = ?)"),
                               {Support::cleanedText(description), date, snapshotName, zoneName}};
    return runEditSets(path, {{snapshot, projectTouched(date)}, {snapshot, projectTouched(date), buildingTouched(date, zoneName)}},
                   error, modifiedDate, now);
}

bool BriskenPredictiveProjectData::changeZoneDescriptionInProjectOnPath(const QString& path, const QString& zoneName,
                                                                        const QString& description, BriskenError* error,
                                                                        QDateTime* modifiedDate)
{
    const QDateTime now = storedNow();
    const QString date = Support::dateText(now);
    // The zone keeps its name here, so the building lookup can use the name as given.
    return runEditSets(path,
                   {{{QStringLiteral("UPDATE Zones SET Description = ?, TimeModified = ? WHERE Name = ?"),
                      {Support::cleanedText(description), date, zoneName}},
                     projectTouched(date), buildingTouched(date, zoneName)}},
                   error, modifiedDate, now);
}

bool BriskenPredictiveProjectData::renameBuildingInProjectOnPath(const QString& path, const QString& fromName,
                                                                 const QString& toName, BriskenError* error,
                                                                 QDateTime* modifiedDate)
{
    const QDateTime now = storedNow();
    const QString date = Support::dateText(now);
    // The row stamps itself in the same UPDATE, so no separate building stamp is listed. Buildings
    // are found by name: two with the same name are both renamed.
    return runEditSets(path,
                   {{{QStringLiteral("UPDATE Buildings SET Name = ?, TimeModified = ? WHERE Name = ?"),
                      {Support::cleanedText(toName), date, fromName}},
                     projectTouched(date)}},
                   error, modifiedDate, now);
}

bool BriskenPredictiveProjectData::changeBuildingDescriptionInProjectOnPath(const QString& path, const QString& buildingName,
                                                                            const QString& description, BriskenError* error,
                                                                            QDateTime* modifiedDate)
{
    const QDateTime now = storedNow();
    const QString date = Support::dateText(now);
    return runEditSets(path,
                   {{{QStringLiteral("UPDATE Buildings SET Description = ?, TimeModified = ? WHERE Name = ?"),
                      {Support::cleanedText(description), date, buildingName}},
                     projectTouched(date)}},
                   error, modifiedDate, now);
}

// The value is stored as given, but both readers take a stored 0 as not set and show the default
// level height.
bool BriskenPredictiveProjectData::changeZoneHeightInProjectOnPath(const QString& path, const QString& zoneName, double value,
                                                                   BriskenError* error, QDateTime* modifiedDate)
{
    const QDateTime now = storedNow();
    const QString date = Support::dateText(now);
    return runEditSets(path,
                   {{{QStringLiteral("UPDATE Zones SET Height = ? WHERE Name = ?"), {value, zoneName}}, projectTouched(date),
                     buildingTouched(date, zoneName)}},
                   error, modifiedDate, now);
}

bool BriskenPredictiveProjectData::changeZoneOverlapInProjectOnPath(const QString& path, const QString& zoneName,
                                                                    const BriskenFloorOverlapPtr& slab, BriskenError* error,
                                                                    QDateTime* modifiedDate)
{
    const QDateTime now = storedNow();
    // Set before the null check, because that check returns without reaching runEditSets, and the
    // caller still expects a time.
    if (modifiedDate)
        *modifiedDate = now;
    // Refused before any statement is built, so the project file stays untouched.
    if (!slab) {
        BriskenError::set(error, kBriskenErrorDomain, -55, localized("PROJECT_NO_SLAB_ERROR_TEMPLATE", "No floor slab was given for the zone \"%1\".").arg(zoneName));
        return false;
    }
    const QString date = Support::dateText(now);
    // The slab is spread over columns of the Zones row, so one UPDATE replaces it whole. A
    // thickness of 0 is read back as the default thickness.
    return runEditSets(path,
                   {{{QStringLiteral("UPDATE Zones SET OverlapName = ?, OverlapThickness = ?, OverlapAbsorption = ?, "
                                     "OverlapReflection = ?, TimeModified = ? WHERE Name = ?"),
                      {Support::cleanedText(slab->name()), slab->thickness(), slab->absorbtion(), slab->reflection(), date,
                       zoneName}},
                     projectTouched(date), buildingTouched(date, zoneName)}},
                   error, modifiedDate, now);
}
