#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <cstddef>
#include <optional>

class BriskenMapImage;
class BriskenProjectFileLock;
class BriskenSqliteDatabase;
class BriskenSurveyProjectInfo;
class BriskenSurveyZone;
class BriskenSqliteStatement;
class BriskenSurveyProjectData;
class BriskenSurveyZoneSnapshot;
class WSPath;

// The rows survey and planning databases store alike, written and read by one piece of code so
// that the two kinds of file cannot drift apart. What only one kind stores stays with its own
// reader and writer.

// One write of a whole project database: a single transaction in which every failure logs under
// the caller's name, leaves the database's message with the document and rolls everything back.
class BriskenProjectRowWriter {
public:
    BriskenProjectRowWriter(BriskenSqliteDatabase& db, BriskenSurveyProjectData& document, const char* caller);
    ~BriskenProjectRowWriter();
    BriskenProjectRowWriter(const BriskenProjectRowWriter&) = delete;
    BriskenProjectRowWriter& operator=(const BriskenProjectRowWriter&) = delete;

    // Opens the file and starts the transaction; false with the database's message kept.
    bool begin(const QString& dbPath);
    // Logs the failed insert into `table`, keeps the message and rolls back; always false.
    bool fail(const char* table);
    // Rolls back after a step that has left its own message; always false.
    bool rollBack();
    // Ends the transaction and closes the file; the document then holds `version`.
    bool commit(qint64 version);

    // Each of these inserts its rows; false after fail() on the table that refused one.
    bool insertMap(const QString& originalName, const QString& pngName, qint64* mapId);
    // The zone row through `insert`, whose first columns are (Name, MapId, Scale, Description,
    // <project id>, ZoneGuid, MapGuid, TimeCreated, TimeModified); the kind's own columns follow
    // and are bound by the caller.
    bool insertZone(BriskenSqliteStatement& insert, const BriskenSurveyZone& zone, qint64 mapId, qint64 projectId,
                    qint64* zoneId);
    static constexpr int kZoneColumnsBound = 9;
    bool insertSnapshot(const BriskenSurveyZoneSnapshot& snapshot, qint64 zoneId, qint64* snapId);
    // The custom groups and their members.
    bool insertGroups(const BriskenSurveyZoneSnapshot& snapshot, qint64 snapId);

    BriskenSqliteDatabase& database() { return m_db; }

private:
    struct Statements;
    BriskenSqliteDatabase& m_db;
    BriskenSurveyProjectData& m_document;
    const char* m_caller;
    std::unique_ptr<Statements> m_statements;
};

// Steps of the two readers that read the same tables the same way.
class BriskenProjectRowReader {
public:
    // The project row of `table` into the document: version, texts, dates and the guid where the
    // file has one. The modification date (the creation date when absent) is given back so that
    // the load can restore it after reading the rest. Failed: the table could not be read (logged,
    // message kept), the load was cancelled, or the version is newer than this program reads
    // (message kept). Missing: the table has no row; the caller says what that means.
    enum class ProjectRow { Read, Failed, Missing };
    static ProjectRow readProjectRow(BriskenSqliteDatabase& db, const char* table, const std::function<bool()>& canceled,
                                     const char* caller, BriskenSurveyProjectData& document, qint64* projectId,
                                     QDateTime* modified);
    // Whether the user has cancelled the load; a cancelled load leaves no message behind.
    static bool stopIfCanceled(BriskenSurveyProjectData& document);
    // The zone's crop paths from `query` ("SELECT _id, x, y, PathNum FROM PathPoints WHERE ZoneId = ?"),
    // ordered by their numbers with empty ones dropped; none when the statement could not be prepared.
    static std::optional<QList<std::shared_ptr<WSPath>>> readCropPaths(BriskenSqliteStatement& query, qint64 zoneId,
                                                                        const char* caller);
    // Reads the snapshot's custom groups (Groups with GroupsItems). A statement that could not be
    // prepared is logged and leaves the groups out; false only when `canceled` stopped the read.
    static bool readGroups(BriskenSqliteStatement& groups, BriskenSqliteStatement& items, qint64 snapId,
                           const std::function<bool()>& canceled, const char* caller, BriskenSurveyProjectData& document,
                           BriskenSurveyZoneSnapshot& snapshot);
};

// A project file unpacked into a work folder for its facts, with its database open; the folder
// goes when this does. A file the facts may bring up to date (any but the program's own samples)
// is locked against saves and edits for as long, and its database opened for writing.
class BriskenUnpackedProject {
public:
    explicit BriskenUnpackedProject(const char* caller);
    ~BriskenUnpackedProject();
    BriskenUnpackedProject(const BriskenUnpackedProject&) = delete;
    BriskenUnpackedProject& operator=(const BriskenUnpackedProject&) = delete;

    // False (logged) when the file is missing, cannot be unpacked or holds no database.
    bool open(const QString& path);
    bool mayMigrate() const { return m_mayMigrate; }
    QString folder() const { return m_folder; }
    QString mapsFolder() const;
    BriskenSqliteDatabase& database() { return *m_db; }
    // Name, description and dates of the project row of `table` into `info`; false (logged) when
    // the table cannot be read or holds no row.
    bool readProjectRow(const char* table, BriskenSurveyProjectInfo& info, qint64* projectId);
    // The columns every Zones query of the facts starts with: _id, the project's id, Name,
    // Description, MapId, Scale.
    struct ZoneRow {
        qint64 id;
        QString name;
        QString description;
        qint64 mapId;
        double scale;
        static ZoneRow read(BriskenSqliteStatement& zones);
    };
    // The map the Maps row `mapId` names, made valid for display, and the factor its scale takes
    // from that: the original file when it loads, else the bitmap; a PDF original only when
    // `pdfOriginal` (else its bitmap serves). No image and a factor of 1 when neither loads. False
    // when there is no such row (logged when the table cannot be read).
    bool readMap(qint64 mapId, bool pdfOriginal, std::shared_ptr<BriskenMapImage>* image, double* factor);
    // Logs that `table` could not be read, with the database's message; the facts then have none.
    std::nullptr_t unreadable(const char* table);
    // Closes the database and packs the folder back into the file it came from.
    void writeBack();

private:
    const char* m_caller;
    QString m_path;
    QString m_folder;
    bool m_mayMigrate = false;
    std::unique_ptr<BriskenProjectFileLock> m_lock;
    std::unique_ptr<BriskenSqliteDatabase> m_db;
};
