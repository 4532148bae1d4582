/*
 * Moves project rows between SQLite tables and the in-memory objects. The writer is used in the
 * order begin(), inserts, commit(), all in one transaction; an insert hands back the new row's id,
 * which the rows below it store: map to zone, zone to snapshot, snapshot to group, group to
 * member. The reader's steps keep no state and work on the database or statements handed to them.
 * The unpacked project extracts an archive into a temporary folder, opens the database inside it
 * for queries, and can pack the folder back over the file.
 */
#include "BriskenProjectDatabaseRows.h"

#include "BriskenMapImage.h"
#include "BriskenMapImageValidation.h"
#include "BriskenProjectFileLock.h"
#include "BriskenSqliteDatabase.h"
#include "BriskenSqliteStatement.h"
#include "BriskenStorageSupport.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyProjectInfo.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenZipArchive.h"
#include "WSPath.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

// Prepared once per write and reused for row after row. The constructor prepares against the
// database, so it can only run once the file is open. The zone insert is not among them because
// its column list differs by kind; the caller passes that statement to insertZone().
struct BriskenProjectRowWriter::Statements {
    explicit Statements(BriskenSqliteDatabase& db)
        : map(db, "INSERT INTO Maps (OriginalName, PngName) VALUES (?, ?)")
        , snapshot(db, "INSERT INTO Snapshots (ZoneId, Name, Description, Merged, TimeCreated, TimeModified, SnapshotGuid) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)")
        , group(db, "INSERT INTO Groups (GroupName, SnapId) VALUES (?, ?)")
        , groupItem(db, "INSERT INTO GroupsItems (BSSID, GroupId) VALUES (?, ?)")
    {
    }
    BriskenSqliteStatement map;
    BriskenSqliteStatement snapshot;
    BriskenSqliteStatement group;
    BriskenSqliteStatement groupItem;
};

// Does no database work yet. The database and the document are held by reference and the caller's
// name by bare pointer, so all three must outlive the writer.
BriskenProjectRowWriter::BriskenProjectRowWriter(BriskenSqliteDatabase& db, BriskenSurveyProjectData& document,
                                                 const char* caller)
    : m_db(db)
    , m_document(document)
    , m_caller(caller)
{
}

// Defined here because Statements is incomplete in the header, and the unique_ptr needs the full
// type to delete it.
BriskenProjectRowWriter::~BriskenProjectRowWriter() = default;

// Must succeed before any insert: on failure m_statements stays null, and the insert methods
// dereference it.
bool BriskenProjectRowWriter::begin(const QString& dbPath)
{
    if (!m_db.open(dbPath, false) || !m_db.beginTransaction()) {
        m_document.setLastErrStr(m_db.errorMessage());
        return false;
    }
    // A statement that cannot be prepared, for example because its table is absent, does not fail
    // here. It shows at the isValid() check of the first insert that uses it, which then goes
    // through fail().
    m_statements = std::make_unique<Statements>(m_db);
    return true;
}

bool BriskenProjectRowWriter::fail(const char* table)
{
    // Copied before the rollback, which runs another command on the database and could replace the
    // message.
    const QString message = m_db.errorMessage();
    std::fprintf(stderr, "%s: Failed to insert table %s:\n%s\n", m_caller, table, qPrintable(message));
    m_document.setLastErrStr(message);
    m_db.rollback();
    return false;
}

bool BriskenProjectRowWriter::rollBack()
{
    m_db.rollback();
    return false;
}

// After a successful commit the statements are gone and the file is closed, so further inserts
// need a new begin().
bool BriskenProjectRowWriter::commit(qint64 version)
{
    // The statements hold the database open; they go before it closes.
    m_statements.reset();
    if (!m_db.commit()) {
        m_document.setLastErrStr(m_db.errorMessage());
        m_db.rollback();
        return false;
    }
    m_db.close();
    // Set only once the commit has succeeded, so a failed save leaves the document's version as it
    // was.
    m_document.setProjectVersion(quint64(version));
    return true;
}

// Writes `mapId` only on success; on failure the transaction is already rolled back and the caller
// should just stop.
bool BriskenProjectRowWriter::insertMap(const QString& originalName, const QString& pngName, qint64* mapId)
{
    BriskenSqliteStatement& insert = m_statements->map;
    // The statement still carries the previous row's run, so it is reset before the new values are
    // bound.
    insert.reset();
    insert.bindText(1, BriskenStorageSupport::cleanedText(originalName));
    insert.bindText(2, BriskenStorageSupport::cleanedText(pngName));
    if (!insert.isValid() || !insert.execute())
        return fail("Maps");
    *mapId = m_db.lastInsertRowId();
    return true;
}

// Unlike the other inserts, this one does not reset the statement. The row is executed here, so
// the caller has to make the statement ready and bind parameters 10 and up before calling; values
// bound afterwards would miss this row.
bool BriskenProjectRowWriter::insertZone(BriskenSqliteStatement& insert, const BriskenSurveyZone& zone, qint64 mapId,
                                         qint64 projectId, qint64* zoneId)
{
    insert.bindText(1, BriskenStorageSupport::cleanedText(zone.name()));
    insert.bindInt64(2, mapId);
    insert.bindDouble(3, zone.scale());
    insert.bindText(4, BriskenStorageSupport::cleanedText(zone.description()));
    insert.bindInt64(5, projectId);
    insert.bindText(6, BriskenStorageSupport::cleanedText(zone.zoneGuid()));
    insert.bindText(7, BriskenStorageSupport::cleanedText(zone.mapGuid()));
    insert.bindText(8, BriskenStorageSupport::dateText(zone.timeCreated()));
    insert.bindText(9, BriskenStorageSupport::dateText(zone.timeModified()));
    if (!insert.isValid() || !insert.execute())
        return fail("Zones");
    *zoneId = m_db.lastInsertRowId();
    return true;
}

// Dates go through dateText(), so an invalid one is stored as empty text. TimeCreated is filled
// from the snapshot's date().
bool BriskenProjectRowWriter::insertSnapshot(const BriskenSurveyZoneSnapshot& snapshot, qint64 zoneId, qint64* snapId)
{
    BriskenSqliteStatement& insert = m_statements->snapshot;
    insert.reset();
    insert.bindInt64(1, zoneId);
    insert.bindText(2, BriskenStorageSupport::cleanedText(snapshot.name()));
    insert.bindText(3, BriskenStorageSupport::cleanedText(snapshot.description()));
    insert.bindInt64(4, snapshot.isMerged() ? 1 : 0);
    insert.bindText(5, BriskenStorageSupport::dateText(snapshot.date()));
    insert.bindText(6, BriskenStorageSupport::dateText(snapshot.timeModified()));
    insert.bindText(7, BriskenStorageSupport::cleanedText(snapshot.snapshotGuid()));
    if (!insert.isValid() || !insert.execute())
        return fail("Snapshots");
    *snapId = m_db.lastInsertRowId();
    return true;
}

// A snapshot without a dictionary has nothing to store and counts as success. A group with no
// members still gets its Groups row, so it comes back as an empty group on reading.
bool BriskenProjectRowWriter::insertGroups(const BriskenSurveyZoneSnapshot& snapshot, qint64 snapId)
{
    const auto groups = snapshot.customGroupsDictionary();
    if (!groups)
        return true;
    BriskenSqliteStatement& insertGroup = m_statements->group;
    BriskenSqliteStatement& insertItem = m_statements->groupItem;
    for (auto it = groups->cbegin(); it != groups->cend(); ++it) {
        insertGroup.reset();
        insertGroup.bindText(1, BriskenStorageSupport::cleanedText(it.key()));
        insertGroup.bindInt64(2, snapId);
        if (!insertGroup.isValid() || !insertGroup.execute())
            return fail("Groups");
        // Read before the members go in, because every member insert moves the last row id on. A
        // group of three BSSIDs gives one Groups row and three GroupsItems rows, all three
        // carrying this id.
        const qint64 groupId = m_db.lastInsertRowId();
        for (const QString& bssid : it.value()) {
            insertItem.reset();
            insertItem.bindText(1, BriskenStorageSupport::cleanedText(bssid));
            insertItem.bindInt64(2, groupId);
            if (!insertItem.isValid() || !insertItem.execute())
                return fail("GroupsItems");
        }
    }
    return true;
}

// Groups are optional to a load: when they cannot be read the result is still true and the load
// goes on, with the message left in the document.
bool BriskenProjectRowReader::readGroups(BriskenSqliteStatement& groups, BriskenSqliteStatement& items, qint64 snapId,
                                         const std::function<bool()>& canceled, const char* caller,
                                         BriskenSurveyProjectData& document, BriskenSurveyZoneSnapshot& snapshot)
{
    if (!groups.isValid()) {
        std::fprintf(stderr, "%s: Error prepare select from Groups %s\n", caller, qPrintable(groups.errorMessage()));
        document.setLastErrStr(groups.errorMessage());
        return true;
    }
    BriskenSurveyZoneSnapshot::GroupsDictionary found;
    // Handed to readSnapshotGroups(), which calls it for each group row it meets while the items
    // statement is unusable, so the same message can be logged several times.
    const auto itemsFailed = [&](const QString& message) {
        std::fprintf(stderr, "%s: Error prepare select from GroupsItems %s\n", caller, qPrintable(message));
        document.setLastErrStr(message);
    };
    // On cancelling, the groups gathered so far are dropped with `found` and the snapshot is left
    // untouched.
    if (!BriskenStorageSupport::readSnapshotGroups(groups, items, snapId, canceled, itemsFailed, &found))
        return false;
    if (!found.isEmpty())
        snapshot.setCustomGroupsDictionary(found);
    return true;
}

// The message is cleared only when the load is cancelled; otherwise an error noted by an earlier
// step stays in place.
bool BriskenProjectRowReader::stopIfCanceled(BriskenSurveyProjectData& document)
{
    if (!document.isCanceled())
        return false;
    document.setLastErrStr(QString());
    return true;
}

// An empty optional means the query could not be prepared; an empty list means it ran but gave no
// usable path. Callers should keep the two apart.
std::optional<QList<std::shared_ptr<WSPath>>> BriskenProjectRowReader::readCropPaths(BriskenSqliteStatement& query,
                                                                                      qint64 zoneId, const char* caller)
{
    if (!query.isValid())
        return std::nullopt;
    // A real file numbers its paths densely: a row whose number lies past what the zone's rows
    // could fill is damage, and would only come back as a junk path that the next save writes again.
    std::vector<BriskenStorageSupport::NumberedPoint> rows;
    query.reset();
    query.bindInt64(1, zoneId);
    // Columns follow the query's order _id, x, y, PathNum, so the path number is column 3. Points
    // join their path in the order the query returns them, so that order shapes the outline.
    while (query.step() == BriskenSqliteStatement::StepResult::Row)
        rows.push_back({ query.columnInt64(3), query.columnDouble(1), query.columnDouble(2) });
    return BriskenStorageSupport::closedPathsFromNumberedPoints(rows, caller);
}

// `table` is pasted into the SQL because a table name cannot be a bound parameter; pass only names
// fixed in the code, never text from a file or a user.
BriskenProjectRowReader::ProjectRow BriskenProjectRowReader::readProjectRow(BriskenSqliteDatabase& db, const char* table,
                                                                            const std::function<bool()>& canceled,
                                                                            const char* caller, BriskenSurveyProjectData& document,
                                                                            qint64* projectId, QDateTime* modified)
{
    static const char* const kColumns = "SELECT _id, Name, Description, Version, Author, TimeCreated, TimeModified";
    const QByteArray withGuid = QByteArray(kColumns) + ", ProjectGuid FROM " + table;
    const QByteArray withoutGuid = QByteArray(kColumns) + " FROM " + table;
    std::unique_ptr<BriskenSqliteStatement> statement;
    // `set` is 0 when the table has a ProjectGuid column, 1 when only the shorter query is
    // accepted and negative when neither is. The candidates are bare pointers into the two byte
    // arrays, so both must live through this call.
    const int set = BriskenStorageSupport::prepareFirstAccepted(db, { withGuid.constData(), withoutGuid.constData() }, statement);
    if (set < 0) {
        std::fprintf(stderr, "%s: Error prepare select from %s %s\n", caller, table, qPrintable(db.errorMessage()));
        document.setLastErrStr(db.errorMessage());
        return ProjectRow::Failed;
    }
    if (canceled())
        return ProjectRow::Failed;
    BriskenSqliteStatement& project = *statement;
    if (project.step() != BriskenSqliteStatement::StepResult::Row)
        return ProjectRow::Missing;
    *projectId = project.columnInt64(0);
    const qint64 version = project.columnInt64(3);
    // A negative version is held as 0, so -3 does not wrap round to a huge unsigned number. The
    // document gets the version before the check below and keeps it even when the file is refused.
    document.setProjectVersion(quint64(std::max<qint64>(version, 0)));
    if (version > qint64(BriskenSurveyProjectData::kSupportedVersion)) {
        document.setLastErrStr(QStringLiteral("Unsupported project version"));
        return ProjectRow::Failed;
    }
    document.setProjectName(project.isNull(1) ? QStringLiteral("") : project.columnText(1));
    document.setProjectDescription(project.isNull(2) ? QStringLiteral("") : project.columnText(2));
    // Column 7 exists only in the first query. An empty guid leaves the one the document already
    // has.
    if (set == 0 && !project.columnText(7).isEmpty())
        document.setProjectGuid(project.columnText(7));
    // An unreadable creation date becomes the current UTC time, and an unreadable modification
    // date becomes the creation date. With both blank, the two end up equal.
    QDateTime created = BriskenStorageSupport::dateFromText(project.columnText(5));
    if (!created.isValid())
        created = QDateTime::currentDateTimeUtc();
    *modified = BriskenStorageSupport::dateFromText(project.columnText(6));
    if (!modified->isValid())
        *modified = created;
    document.setTimeCreated(created);
    document.setTimeModified(*modified);
    return ProjectRow::Read;
}

BriskenUnpackedProject::BriskenUnpackedProject(const char* caller)
    : m_caller(caller)
    , m_db(std::make_unique<BriskenSqliteDatabase>())
{
}

// m_lock is a member, so it is released after this body has run. The folder is also removed when
// open() failed halfway.
BriskenUnpackedProject::~BriskenUnpackedProject()
{
    // The database closes before its folder goes; the lock is let go last.
    m_db.reset();
    if (!m_folder.isEmpty())
        BriskenStorageSupport::removeFolder(m_folder, m_caller);
}

// Call it once per object: a second call for the same file would wait for the lock this object
// already holds. The same goes for a thread that holds a BriskenProjectFileLock on that path.
bool BriskenUnpackedProject::open(const QString& path)
{
    // The program's own sample projects are read as they are and never rewritten.
    m_mayMigrate = !BriskenSurveyProjectData::isSampleProjectPath(path);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    m_path = path;
    // Taken before unpacking and held until destruction, so no other holder of the lock can change
    // the file between this read and writeBack(). It waits while another thread has it.
    if (m_mayMigrate)
        m_lock = std::make_unique<BriskenProjectFileLock>(path);
    // Stored before unpacking starts, so the destructor also clears a partly unpacked folder.
    m_folder = BriskenSurveyProjectData::uniqueTempProjectPath();
    if (m_folder.isEmpty())
        return false;
    BriskenError unzipError;
    if (!BriskenZipArchive::unzipToFolder(path, m_folder, &unzipError)) {
        std::fprintf(stderr, "%s: %s\n", m_caller, qPrintable(unzipError.message));
        return false;
    }
    const QString dbPath = QDir(m_folder).filePath(QStringLiteral("database.db3"));
    // The file check comes first, so a missing database is reported as an error and never passed
    // to an open call.
    if (!QFileInfo(dbPath).isFile() || !(m_mayMigrate ? m_db->open(dbPath) : m_db->openReadOnly(dbPath))) {
        std::fprintf(stderr, "%s: Error open database at path: %s\n", m_caller, qPrintable(dbPath));
        return false;
    }
    return true;
}

QString BriskenUnpackedProject::mapsFolder() const
{
    return QDir(m_folder).filePath(QStringLiteral("Maps"));
}

bool BriskenUnpackedProject::readProjectRow(const char* table, BriskenSurveyProjectInfo& info, qint64* projectId)
{
    BriskenSqliteStatement project(
        *m_db, QStringLiteral("SELECT _id, Name, Description, Version, Author, TimeCreated, TimeModified FROM %1")
                   .arg(QLatin1String(table)));
    if (!project.isValid()) {
        std::fprintf(stderr, "%s: Error prepare select from %s %s\n", m_caller, table, qPrintable(m_db->errorMessage()));
        return false;
    }
    if (project.step() != BriskenSqliteStatement::StepResult::Row)
        return false;
    *projectId = project.columnInt64(0);
    info.setProjectName(project.isNull(1) ? QStringLiteral("") : project.columnText(1));
    info.setProjectDescription(project.isNull(2) ? QStringLiteral("") : project.columnText(2));
    QDateTime created = BriskenStorageSupport::dateFromText(project.columnText(5));
    if (!created.isValid())
        created = QDateTime::currentDateTimeUtc();
    const QDateTime modified = BriskenStorageSupport::dateFromText(project.columnText(6));
    info.setProjectDate(created);
    info.setProjectModifiedDate(modified.isValid() ? modified : created);
    return true;
}

// The statement must be standing on a row. Column 1, the project's id, is skipped, which is why
// the numbers jump from 0 to 2; a query with another column order would fill the wrong fields.
BriskenUnpackedProject::ZoneRow BriskenUnpackedProject::ZoneRow::read(BriskenSqliteStatement& zones)
{
    return { zones.columnInt64(0), zones.columnText(2), zones.columnText(3), zones.columnInt64(4), zones.columnDouble(5) };
}

// When it returns false, `image` and `factor` are untouched. True only means the row exists, so
// the image may still be null.
bool BriskenUnpackedProject::readMap(qint64 mapId, bool pdfOriginal, std::shared_ptr<BriskenMapImage>* image, double* factor)
{
    BriskenSqliteStatement map(*m_db, "SELECT OriginalName, PngName FROM Maps WHERE _id = ?");
    if (!map.isValid()) {
        unreadable("Maps");
        return false;
    }
    map.bindInt64(1, mapId);
    if (map.step() != BriskenSqliteStatement::StepResult::Row)
        return false;
    // mapFilePath() gives an empty path for a name that is not a plain file name, and both
    // branches turn that into no image.
    const auto load = [&](const QString& fileName) -> std::shared_ptr<BriskenMapImage> {
        const QString path = BriskenStorageSupport::mapFilePath(mapsFolder(), fileName);
        if (pdfOriginal)
            return BriskenStorageSupport::imageFromMapFile(path);
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return nullptr;
        auto bitmap = BriskenMapImage::imageWithContentsOfFile(path);
        return bitmap && bitmap->isValid() ? bitmap : nullptr;
    };
    // Column 0 is the original and column 1 the bitmap, tried only when the original does not
    // load.
    auto found = load(map.columnText(0));
    if (!found)
        found = load(map.columnText(1));
    *factor = 1.0;
    *image = found ? validMapImageFromImage(found, factor, 1.1) : nullptr;
    return true;
}

// Returns a null pointer so that a function returning a pointer can log and give up in one return
// statement.
std::nullptr_t BriskenUnpackedProject::unreadable(const char* table)
{
    std::fprintf(stderr, "%s: Error prepare select from %s %s\n", m_caller, table, qPrintable(m_db->errorMessage()));
    return nullptr;
}

void BriskenUnpackedProject::writeBack()
{
    // Closed before packing so that the archive is made from a finished database file. Statements
    // on it should be gone by then, and queries are over afterwards. A packing failure is only
    // logged, so callers cannot tell it from success.
    m_db->close();
    BriskenError zipError;
    if (!BriskenZipArchive::zipFolder(m_folder, m_path, &zipError))
        std::fprintf(stderr, "%s: %s\n", m_caller, qPrintable(zipError.message));
}
