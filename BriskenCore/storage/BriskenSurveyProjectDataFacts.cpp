// Facts of survey project files for the project list, the migration of older files, and the
// edits of names and descriptions made on the file without opening the project.
#include "BriskenSurveyProjectData.h"

#include "BriskenMapImageValidation.h"
#include "BriskenProjectDatabaseRows.h"
#include "BriskenProjectFileLock.h"
#include "BriskenSqliteDatabase.h"
#include "BriskenSqliteStatement.h"
#include "BriskenStorageSupport.h"
#include "BriskenSurveySnapshotInfo.h"
#include "BriskenSurveyZoneInfo.h"
#include "BriskenZipArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTimeZone>
#include <cstdio>
#include <mutex>

namespace {

using Support = BriskenStorageSupport;

// Error code that executeSQLCommandsForProjectOnPath sets when a statement is refused. runEditSets
// goes on to the next set of statements on this code alone, so another kind of failure must not be
// reported with it.
constexpr qint64 kEditErrorCode = -55;

// The mutex is a function-local static, so it is built at the first call, thread-safely, and does
// not depend on the order in which static objects of other sources are set up. It guards the
// string in bundlePathSlot.
std::mutex& bundlePathMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to the shared string itself, so a caller must hold bundlePathMutex for as
// long as it reads or writes through it.
QString& bundlePathSlot()
{
    static QString path;
    return path;
}

// Binds the values by position: the first list entry goes to the first "?" of the SQL. The list
// must therefore follow the order of the question marks in the text, not the order of the table's
// columns.
void bindParameters(BriskenSqliteStatement& statement, const QVariantList& parameters)
{
    for (int i = 0; i < parameters.size(); ++i) {
        const QVariant& value = parameters.at(i);
        // The stored type of the variant picks the SQLite type, so a number kept as a string is
        // bound as text. Bool travels as 0 or 1.
        switch (value.typeId()) {
        case QMetaType::QString:
            statement.bindText(i + 1, value.toString());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            statement.bindDouble(i + 1, value.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            statement.bindInt64(i + 1, value.toLongLong());
            break;
        // An invalid variant and types not named above, such as QDateTime, end up as NULL without
        // an error. Dates must be turned into text first, as the edit methods do with dateText.
        default:
            statement.bindNull(i + 1);
            break;
        }
    }
}

} // namespace

// The current time as the database keeps it: whole seconds in UTC, so the date handed back to
// the caller is exactly the one stored.
QDateTime BriskenSurveyProjectData::storedNow()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The fraction is dropped, not rounded up: 12:30:45.900 becomes 12:30:45.
    return QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), Qt::UTC);
}

// Runs one statement; logs and describes a failure the way every in-place change does.
bool BriskenSurveyProjectData::runSQLCommand(BriskenSqliteDatabase& db, const SQLCommand& command, QString* message)
{
    BriskenSqliteStatement statement(db, command.sql);
    // Preparing fails when the SQL names a missing table or column, which is how older files show
    // themselves. Both this and a failed execution fall through to the same error report below.
    if (statement.isValid()) {
        bindParameters(statement, command.parameters);
        if (statement.execute())
            return true;
    }
    // The message is read from the connection at once, before another call on it can replace the
    // text.
    const QString error = db.errorMessage();
    std::fprintf(stderr, "Failed to execute \"%s\":\n%s\n", qPrintable(command.sql), qPrintable(error));
    if (message)
        *message = error;
    return false;
}

// Tries each set of statements until one runs through; the error is that of the last attempt.
bool BriskenSurveyProjectData::runEditSets(const QString& path, const QList<QList<SQLCommand>>& sets, BriskenError* error,
                                           QDateTime* modifiedDate, const QDateTime& now)
{
    // The date is handed out before the first attempt, so the return value, not this date, tells
    // whether the file was changed.
    if (modifiedDate)
        *modifiedDate = now;
    // The sets are ordered from the newest table layout to the oldest. Each attempt unpacks the
    // file afresh, so statements that ran before a refusal in one set leave no trace in the next.
    // A snapshot rename in a file without Snapshots.TimeModified is refused in the first set and
    // then runs in the second.
    for (const auto& set : sets) {
        BriskenError attempt;
        if (BriskenSurveyProjectData::executeSQLCommandsForProjectOnPath(set, path, &attempt))
            return true;
        if (!attempt.isNull() && error)
            *error = attempt;
        // Only a refused statement is worth a second form; a missing or unreadable file is not.
        if (attempt.code != kEditErrorCode)
            return false;
    }
    return false;
}

// Draws the map at its own size, not reduced, into a bitmap. A missing image, an empty size or a
// failed allocation gives a null QImage, which callers must expect.
QImage BriskenSurveyProjectData::mapThumbnail(const std::shared_ptr<BriskenMapImage>& image)
{
    if (!image)
        return QImage();
    // toSize rounds to the nearest whole pixel: 640.4 by 480.6 becomes 640 by 481, while a width
    // of 0.4 becomes 0 and is turned away by the next check.
    const QSize size = image->size().toSize();
    if (size.width() < 1 || size.height() < 1)
        return QImage();
    QImage bitmap(size, QImage::Format_ARGB32_Premultiplied);
    // QImage reports a size it cannot allocate by being null, and a painter cannot work on such an
    // image.
    if (bitmap.isNull())
        return QImage();
    // A new QImage holds uninitialised pixels, and transparent parts of the map would let them
    // show through. White also gives such maps a paper background.
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    image->drawInRect(painter, QRectF(0, 0, size.width(), size.height()));
    // The painter must let go of the bitmap before it is returned.
    painter.end();
    return bitmap;
}

// Overrides the computed samples folder for the whole process. Setting an empty path brings the
// computed folder back, since applicationBundlePath takes an empty slot as not set.
void BriskenSurveyProjectData::setApplicationBundlePath(const QString& path)
{
    std::lock_guard<std::mutex> guard(bundlePathMutex());
    bundlePathSlot() = path;
}

QString BriskenSurveyProjectData::applicationBundlePath()
{
    {
        // The string is copied into the return value while the lock is still held. The block ends
        // the lock before the folder is computed, which needs no shared state.
        std::lock_guard<std::mutex> guard(bundlePathMutex());
        if (!bundlePathSlot().isEmpty())
            return bundlePathSlot();
    }
    // The installed samples sit beside the program's other shared files, not beside the program:
    // a user's project kept next to the executable is an ordinary project.
    if (!QCoreApplication::instance())
        return QString();
    return samplesFolderForProgramFolder(QCoreApplication::applicationDirPath());
}

// For "/opt/brisken/bin" the result is "/opt/brisken/share/Brisken/Samples". cleanPath removes the
// ".." by working on the text alone, so the folder need not exist.
QString BriskenSurveyProjectData::samplesFolderForProgramFolder(const QString& programFolder)
{
    // bin/ and share/ are siblings under an install prefix, and so are the program's folder and
    // share/ in a build folder, which the build fills alike.
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/Brisken/Samples"));
}

// Without an application object and without a path set beforehand, the samples folder is empty and
// no project counts as a sample.
bool BriskenSurveyProjectData::isSampleProjectPath(const QString& path)
{
    return isPathInsideFolder(path, applicationBundlePath());
}

// Gives two spellings of one file the same text, so that paths can be compared as strings. For an
// existing file symbolic links are resolved; otherwise the path is made absolute and cleaned of
// "." and "..", with links left as they are.
QString BriskenSurveyProjectData::realPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    // canonicalFilePath returns an empty string for a path that does not exist, which is what
    // sends the next line to its fallback.
    const QString canonical = info.exists() ? info.canonicalFilePath() : QString();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Compares resolved paths, so a link inside the folder that points elsewhere counts as outside.
// Neither path has to exist. The comparison respects upper and lower case.
bool BriskenSurveyProjectData::isPathInsideFolder(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString file = realPath(path);
    QString base = realPath(folder);
    // The closing slash keeps "/a/Samples2/x" from passing as a member of "/a/Samples". The root
    // folder "/" already ends with one and must not get a second.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // The folder is not inside itself. "/a/Samples" fails the prefix test against "/a/Samples/",
    // and the length test covers the root, where file and base are both "/".
    return file.startsWith(base) && file.size() > base.size();
}

// Unpacks the container into a temporary folder, runs the commands on its database.db3 and packs
// the folder over the file again. The error is filled for a failed unpacking, a refused statement
// or a failed packing; a missing file, a missing temporary folder or a database that does not open
// gives just false.
bool BriskenSurveyProjectData::executeSQLCommandsForProjectOnPath(const QList<SQLCommand>& commands, const QString& path,
                                                                  BriskenError* error)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // The lock object lives until the method returns, so it spans reading, changing and replacing.
    // With a shorter span, a save made between unpacking and packing would be overwritten with
    // older content.
    BriskenProjectFileLock lock(path);
    const QString folder = uniqueTempProjectPath();
    if (folder.isEmpty())
        return false;
    BriskenError unzipError;
    if (!BriskenZipArchive::unzipToFolder(path, folder, &unzipError)) {
        if (error)
            *error = unzipError;
        Support::removeFolder(folder, "BriskenSurveyProjectData::executeSQLCommandsForProjectOnPath");
        return false;
    }
    bool ok = true;
    {
        // The inner block ends the life of the connection before the folder is packed or removed,
        // so the database file is no longer in use by then.
        BriskenSqliteDatabase db;
        if (!db.open(QDir(folder).filePath(QStringLiteral("database.db3")))) {
            Support::removeFolder(folder, "BriskenSurveyProjectData::executeSQLCommandsForProjectOnPath");
            return false;
        }
        // There is no transaction here. When the second of three commands is refused, the change
        // of the first stays in the unpacked copy, which is then thrown away, and the project file
        // keeps its old content.
        for (const SQLCommand& command : commands) {
            QString message;
            if (!runSQLCommand(db, command, &message)) {
                BriskenError::set(error, kBriskenErrorDomain, kEditErrorCode, message);
                ok = false;
                break;
            }
        }
    }
    if (ok) {
        // The unpacked copy was changed; the file is replaced only by a complete new container.
        BriskenError zipError;
        ok = BriskenZipArchive::zipFolder(folder, path, &zipError);
        if (!ok && error)
            *error = zipError;
    }
    // Reached after success and after a refused statement or failed packing alike; the early
    // returns above remove the folder themselves.
    Support::removeFolder(folder, "BriskenSurveyProjectData::executeSQLCommandsForProjectOnPath");
    return ok;
}

// Table and column become part of the SQL text, because a "?" can stand for a value but not for a
// name. They must come from literals in the code, as in the two callers below; text from the user
// goes through the bound values.
bool BriskenSurveyProjectData::changeProjectTextOnPath(const QString& path, const char* table, const char* column,
                                                       const QString& text, BriskenError* error, QDateTime* modifiedDate)
{
    const QDateTime now = storedNow();
    // There is no WHERE, so the statement changes each row of the table. For SurveyData and Name
    // it reads "UPDATE SurveyData SET Name = ?, TimeModified = ?".
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = ?, TimeModified = ?").arg(QLatin1String(table), QLatin1String(column));
    // One set with one statement: SurveyData edits have no second form, so a refusal here is
    // final.
    return runEditSets(path, { { { sql, { Support::cleanedText(text), Support::dateText(now) } } } }, error, modifiedDate, now);
}

bool BriskenSurveyProjectData::renameProjectOnPath(const QString& path, const QString& name, BriskenError* error,
                                                   QDateTime* modifiedDate)
{
    return changeProjectTextOnPath(path, "SurveyData", "Name", name, error, modifiedDate);
}

bool BriskenSurveyProjectData::changeDescriptionOfProjectOnPath(const QString& path, const QString& description,
                                                                BriskenError* error, QDateTime* modifiedDate)
{
    return changeProjectTextOnPath(path, "SurveyData", "Description", description, error, modifiedDate);
}

namespace {
// Edits of one snapshot column (Name or Description): first with the modification times of the
// snapshot and its zone, then, for older files without those columns, without them.
QList<QList<BriskenSurveyProjectData::SQLCommand>> snapshotEditSets(const char* column, const QString& zoneName,
                                                                    const QString& snapshotName, const QString& value,
                                                                    const QString& date)
{
    // The same snapshot name may occur in several zones, so the zone is part of the condition. It
    // is found by name through the subquery, as the caller knows no row ids.
    const QString condition = QStringLiteral(" WHERE Name = ? AND ZoneId IN (SELECT _id FROM Zones WHERE Name = ?)");
    const QString col = QString::fromLatin1(column);
    // The values follow the question marks: new value, date, then the two names of the condition.
    // In a rename, SET takes the new name while WHERE still compares the old one. The second set
    // also leaves out the Zones statement, whose date column may be missing too; the date of the
    // project is written in both.
    return {
        {
            { QStringLiteral("UPDATE Snapshots SET %1 = ?, TimeModified = ?").arg(col) + condition,
              { value, date, snapshotName, zoneName } },
            { QStringLiteral("UPDATE Zones SET TimeModified = ? WHERE Name = ?"), { date, zoneName } },
            { QStringLiteral("UPDATE SurveyData SET TimeModified = ?"), { date } },
        },
        {
            { QStringLiteral("UPDATE Snapshots SET %1 = ?").arg(col) + condition, { value, snapshotName, zoneName } },
            { QStringLiteral("UPDATE SurveyData SET TimeModified = ?"), { date } },
        },
    };
}

// Works like snapshotEditSets, with the zone's own date dropped in the second set. In a rename
// zoneName is the old name, and the new one is passed as value.
QList<QList<BriskenSurveyProjectData::SQLCommand>> zoneEditSets(const char* column, const QString& zoneName,
                                                                const QString& value, const QString& date)
{
    const QString col = QString::fromLatin1(column);
    return {
        {
            { QStringLiteral("UPDATE Zones SET %1 = ?, TimeModified = ? WHERE Name = ?").arg(col), { value, date, zoneName } },
            { QStringLiteral("UPDATE SurveyData SET TimeModified = ?"), { date } },
        },
        {
            { QStringLiteral("UPDATE Zones SET %1 = ? WHERE Name = ?").arg(col), { value, zoneName } },
            { QStringLiteral("UPDATE SurveyData SET TimeModified = ?"), { date } },
        },
    };
}
} // namespace

bool BriskenSurveyProjectData::renameSnapshotInProjectOnPath(const QString& path, const QString& zoneName,
                                                             const QString& fromName, const QString& toName,
                                                             BriskenError* error, QDateTime* modifiedDate)
{
    // The clock is read once, for both the text written to the file and the date returned. Two
    // readings could fall on different seconds.
    const QDateTime now = storedNow();
    // The new name is cleaned, but the zone name and the old name are passed as they are, since
    // they must match the stored text exactly.
    return runEditSets(path, snapshotEditSets("Name", zoneName, fromName, Support::cleanedText(toName), Support::dateText(now)),
                       error, modifiedDate, now);
}

bool BriskenSurveyProjectData::cahngeSnapshotDescriptionInProjectOnPath(const QString& path, const QString& zoneName,
                                                                        const QString& snapshotName,
                                                                        const QString& description, BriskenError* error,
                                                                        QDateTime* modifiedDate)
{
    const QDateTime now = storedNow();
    return runEditSets(path,
                       snapshotEditSets("Description", zoneName, snapshotName, Support::cleanedText(description),
                                        Support::dateText(now)),
                       error, modifiedDate, now);
}

bool BriskenSurveyProjectData::renameZoneInProjectOnPath(const QString& path, const QString& fromName,
                                                         const QString& toName, BriskenError* error,
                                                         QDateTime* modifiedDate)
{
    const QDateTime now = storedNow();
    // Snapshots refer to their zone by ZoneId, not by name, so a zone can be renamed without
    // touching them.
    return runEditSets(path, zoneEditSets("Name", fromName, Support::cleanedText(toName), Support::dateText(now)), error,
                       modifiedDate, now);
}

bool BriskenSurveyProjectData::changeZoneDescriptionInProjectOnPath(const QString& path, const QString& zoneName,
                                                                    const QString& description, BriskenError* error,
                                                                    QDateTime* modifiedDate)
{
    const QDateTime now = storedNow();
    return runEditSets(path, zoneEditSets("Description", zoneName, Support::cleanedText(description), Support::dateText(now)),
                       error, modifiedDate, now);
}

bool BriskenSurveyProjectData::renameBuildingInProjectOnPath(const QString&, const QString&, const QString&, BriskenError*,
                                                             QDateTime*)
{
    return false;
}

bool BriskenSurveyProjectData::changeBuildingDescriptionInProjectOnPath(const QString&, const QString&, const QString&,
                                                                        BriskenError*, QDateTime*)
{
    return false;
}

bool BriskenSurveyProjectData::changeZoneHeightInProjectOnPath(const QString&, const QString&, double, BriskenError*,
                                                               QDateTime*)
{
    return false;
}

bool BriskenSurveyProjectData::changeZoneOverlapInProjectOnPath(const QString&, const QString&, double, BriskenError*,
                                                                QDateTime*)
{
    return false;
}

// Collects the facts in steps: project row, zones with their maps, then the snapshots of each zone
// with figures computed from their scan points. A table or map that cannot be read gives up the
// whole project with a null result. A failed migration does not, because the queries for the older
// layout supply the facts.
BriskenSurveyProjectInfoPtr BriskenSurveyProjectData::infoForProjectAtPath(const QString& path)
{
    static const char* const kCaller = "BriskenSurveyProjectData::infoForProjectAtPath";
    // A migration rewrites the file: no save or edit of the same file may run meanwhile.
    BriskenUnpackedProject unpacked(kCaller);
    if (!unpacked.open(path))
        return nullptr;
    const bool mayMigrate = unpacked.mayMigrate();
    // A reference to the database held by unpacked; the statements below work on that one
    // connection, including those of the migration.
    BriskenSqliteDatabase& db = unpacked.database();

    auto info = BriskenSurveyProjectInfo::create();
    info->setProjectFilePath(path);
    // Filled by readProjectRow and used to select the zones of this project.
    qint64 projectId = 0;
    if (!unpacked.readProjectRow("SurveyData", *info, &projectId))
        return nullptr;

    // Older files get the date columns the facts need. The file is rewritten, and marked as the
    // current version, only when every statement of the migration succeeded.
    bool migrationAttempted = false;
    // One failure is enough to keep the file as it was, even if later statements succeed.
    bool migrationFailed = false;
    // When migrating is not allowed, nothing is attempted and reading goes on with the older
    // queries. After a failure the remaining statements still run, but just on the unpacked copy.
    auto migrate = [&](const QList<SQLCommand>& commands) {
        if (!mayMigrate)
            return;
        migrationAttempted = true;
        for (const SQLCommand& command : commands) {
            if (!runSQLCommand(db, command, nullptr))
                migrationFailed = true;
        }
    };

    // Both zone queries list the same seven columns first, so ZoneRow::read serves either. The
    // dates follow at indexes 7 and 8; a new column must not be put before them.
    static const char* const kZonesWithDates = "SELECT _id, SurveyId, Name, Description, MapId, Scale, ScanDiameterCm, "
                                               "TimeCreated, TimeModified FROM Zones WHERE SurveyId = ?";
    static const char* const kZonesWithoutDates =
        "SELECT _id, SurveyId, Name, Description, MapId, Scale, ScanDiameterCm FROM Zones WHERE SurveyId = ?";
    auto zones = std::make_unique<BriskenSqliteStatement>(db, kZonesWithDates);
    bool zoneDates = true;
    if (!zones->isValid()) {
        migrate({ { QStringLiteral("ALTER TABLE Zones ADD COLUMN TimeCreated DATETIME"), {} },
                  { QStringLiteral("ALTER TABLE Zones ADD COLUMN TimeModified DATETIME"), {} } });
        // The older query is used even after a successful migration: the columns just added hold
        // NULL, so there are no dates to read from them yet.
        zones = std::make_unique<BriskenSqliteStatement>(db, kZonesWithoutDates);
        zoneDates = false;
        if (!zones->isValid())
            return unpacked.unreadable("Zones");
    }
    zones->bindInt64(1, projectId);

    // The migration of the Snapshots table must not run while the zones query is still reading,
    // so the rows are collected first.
    struct ZoneRow : BriskenUnpackedProject::ZoneRow {
        QDateTime created;
        QDateTime modified;
        bool hasDates;
    };
    std::vector<ZoneRow> rows;
    while (zones->step() == BriskenSqliteStatement::StepResult::Row) {
        rows.push_back({ BriskenUnpackedProject::ZoneRow::read(*zones), zoneDates ? Support::dateFromText(zones->columnText(7)) : QDateTime(),
                         zoneDates ? Support::dateFromText(zones->columnText(8)) : QDateTime(), zoneDates });
    }
    zones.reset();

    BriskenSurveyProjectInfo::ZoneInfoList zoneInfos;
    for (const ZoneRow& row : rows) {
        auto zoneInfo = BriskenSurveyZoneInfo::create();
        if (!row.name.isNull())
            zoneInfo->setName(row.name);
        if (!row.description.isNull())
            zoneInfo->setZoneDescription(row.description);
        // A date that is absent or cannot be read is not set here. The zone may still get one
        // below from its snapshots and their points.
        if (row.created.isValid())
            zoneInfo->setTimeCreated(row.created);
        if (row.modified.isValid())
            zoneInfo->setTimeModified(row.modified);
        double scale = row.scale;

        {
            std::shared_ptr<BriskenMapImage> image;
            // Stays 1.0, and so leaves the scale alone, unless readMap changes it. A stored scale
            // of 0.05 with a factor of 2 gives 0.1.
            double factor = 1.0;
            if (!unpacked.readMap(row.mapId, false, &image, &factor))
                return nullptr;
            scale *= factor;
            // readMap can succeed without an image; the zone then simply has no thumbnail.
            if (image)
                zoneInfo->setMapImage(mapThumbnail(image));
        }
        zoneInfo->setScale(scale);

        static const char* const kSnapshotsWithDates =
            "SELECT _id, Name, Description, Merged, TimeCreated, TimeModified FROM Snapshots WHERE ZoneId = ?";
        static const char* const kSnapshotsWithTime = "SELECT _id, Name, Description, Merged, Time FROM Snapshots WHERE ZoneId = ?";
        // Prepared anew for each zone. Once the first zone has triggered the migration, the query
        // with dates works for the next ones, and TimeCreated holds the copy of Time, so both ways
        // give the same creation date.
        auto snapshots = std::make_unique<BriskenSqliteStatement>(db, kSnapshotsWithDates);
        bool snapshotDates = true;
        if (!snapshots->isValid()) {
            // The creation time of older snapshots lives in Time; it is carried into the new
            // column so that readers preferring TimeCreated find the same date.
            migrate({ { QStringLiteral("ALTER TABLE Snapshots ADD COLUMN TimeCreated DATETIME"), {} },
                      { QStringLiteral("ALTER TABLE Snapshots ADD COLUMN TimeModified DATETIME"), {} },
                      { QStringLiteral("UPDATE Snapshots SET TimeCreated = Time"), {} } });
            snapshots = std::make_unique<BriskenSqliteStatement>(db, kSnapshotsWithTime);
            snapshotDates = false;
            if (!snapshots->isValid())
                return unpacked.unreadable("Snapshots");
        }
        snapshots->bindInt64(1, row.id);
        BriskenSurveyZoneInfo::SnapshotInfoList snapshotInfos;
        while (snapshots->step() == BriskenSqliteStatement::StepResult::Row) {
            auto snapshotInfo = BriskenSurveySnapshotInfo::create();
            const qint64 snapId = snapshots->columnInt64(0);
            // Index 4 is TimeCreated in one query and Time in the other, so this line serves both.
            // Index 5 exists in the query with dates alone and must be read under snapshotDates.
            const QDateTime created = Support::dateFromText(snapshots->columnText(4));
            if (snapshotDates) {
                const QDateTime modified = Support::dateFromText(snapshots->columnText(5));
                if (modified.isValid())
                    snapshotInfo->setTimeModified(modified);
            }
            if (!snapshots->isNull(1))
                snapshotInfo->setName(snapshots->columnText(1));
            if (!snapshots->isNull(2))
                snapshotInfo->setSnapshotDescription(snapshots->columnText(2));
            snapshotInfo->setTimeCreated(created);
            // The zone's creation date moves back to the earliest date found: its own, those of
            // its snapshots and, further down, those of their first points.
            if (created.isValid() && (!zoneInfo->timeCreated().isValid() || created < zoneInfo->timeCreated()))
                zoneInfo->setTimeCreated(created);

            // Runs a query that yields one value for the current snapshot and stores it in
            // whichever target is not null. MAX and MIN return a row holding NULL when no point
            // matches, so a snapshot without points is not a failure; it leaves the text without a
            // date.
            auto aggregate = [&](const char* sql, QString* text, qint64* number) {
                BriskenSqliteStatement query(db, sql);
                if (!query.isValid()) {
                    std::fprintf(stderr, "%s: Error prepare %s %s\n", kCaller, sql, qPrintable(db.errorMessage()));
                    return false;
                }
                query.bindInt64(1, snapId);
                if (query.step() != BriskenSqliteStatement::StepResult::Row)
                    return false;
                if (text)
                    *text = query.columnText(0);
                if (number)
                    *number = query.columnInt64(0);
                return true;
            };
            QString latestText;
            QString earliestText;
            qint64 count = 0;
            // MAX and MIN compare the stored text, so they find the last and first scan as long as
            // the order of the text is the order of time. Empty times are left out because ""
            // would sort before each date and become the minimum.
            if (!aggregate("SELECT MAX(Time) FROM ScanPoints WHERE SnapId = ? AND Time IS NOT NULL AND Time <> ''", &latestText, nullptr)
                || !aggregate("SELECT MIN(Time) FROM ScanPoints WHERE SnapId = ? AND Time IS NOT NULL AND Time <> ''", &earliestText, nullptr)
                || !aggregate("SELECT COUNT(*) FROM ScanPoints WHERE SnapId = ?", nullptr, &count))
                return nullptr;
            QDateTime latest = Support::dateFromText(latestText);
            // Without a dated point the snapshot starts and finishes at its creation date, which
            // may itself be invalid.
            if (!latest.isValid())
                latest = created;
            snapshotInfo->setFinishDate(latest);
            if (latest.isValid()) {
                // Modification dates move forward only. With a last point at 11:30, a zone
                // modified at 10:00 gets 11:30, while a snapshot modified at 12:00 keeps its date.
                if (!zoneInfo->timeModified().isValid() || latest > zoneInfo->timeModified())
                    zoneInfo->setTimeModified(latest);
                if (!snapshotInfo->timeModified().isValid() || latest > snapshotInfo->timeModified())
                    snapshotInfo->setTimeModified(latest);
            }
            QDateTime earliest = Support::dateFromText(earliestText);
            if (!earliest.isValid())
                earliest = created;
            snapshotInfo->setStartDate(earliest);
            if (earliest.isValid()) {
                // Creation dates move back only: a snapshot created at 09:10 whose first point
                // dates from 09:00 is given 09:00, and so is a zone with a later date or none.
                if (!zoneInfo->timeCreated().isValid() || earliest < zoneInfo->timeCreated())
                    zoneInfo->setTimeCreated(earliest);
                if (!snapshotInfo->timeCreated().isValid() || earliest < snapshotInfo->timeCreated())
                    snapshotInfo->setTimeCreated(earliest);
            }
            // The lower bound keeps a negative number from turning into a huge one in the unsigned
            // type.
            snapshotInfo->setSamplingPointsCount(quint64(std::max<qint64>(count, 0)));
            // Takes at least three points: a count of 2 gives false, 3 gives true.
            snapshotInfo->setCanCalculate(count > 2);
            snapshotInfo->setIsMerged(snapshots->columnInt64(3) != 0);
            snapshotInfos.append(snapshotInfo);
        }
        if (!snapshotInfos.isEmpty())
            zoneInfo->setSnapshotsInfo(snapshotInfos);
        zoneInfos.append(zoneInfo);
    }
    if (!zoneInfos.isEmpty())
        info->setZonesInfo(zoneInfos);

    // Reached after all zones were read, so the statements of both tables have had their say. An
    // early return above skips it, and the file then stays unchanged.
    if (migrationAttempted && !migrationFailed) {
        // The version goes in last and into the same unpacked copy, so the new number and the new
        // columns reach the file together. The facts are returned whether or not this step works.
        if (runSQLCommand(db, { QStringLiteral("UPDATE SurveyData SET Version = ?"), { qint64(6) } }, nullptr)) {
            unpacked.writeBack();
        }
    }
    db.close();
    return info;
}
