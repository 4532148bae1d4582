/*
 * Owns one SQLite connection and the text of its last failure. Both ways of opening close the
 * previous connection first, and a failed open or exec leaves its message in m_error. A later
 * success does not clear that text, so it is meaningful only right after a failure.
 */
#include "BriskenSqliteDatabase.h"
#include "BriskenPlatformText.h"

#include <QFile>

#include <sqlite3.h>

BriskenSqliteDatabase::~BriskenSqliteDatabase()
{
    close();
}

bool BriskenSqliteDatabase::open(const QString& path, bool create)
{
    close();
    // NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not use it at
    // the same time.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; its message must be copied
        // before close() drops it.
        m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        close();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    return true;
}

bool BriskenSqliteDatabase::openReadOnly(const QString& path)
{
    close();
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        close();
        return false;
    }
    return true;
}

void BriskenSqliteDatabase::close()
{
    if (m_db) {
        // close_v2 defers the close until forgotten statements are finalized instead of failing.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool BriskenSqliteDatabase::exec(const char* sql)
{
    if (!m_db) {
        m_error = platformText("DATABASE_NOT_OPEN_ERROR", "The database is not open.");
        return false;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        m_error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_free(message);
        return false;
    }
    return true;
}

void BriskenSqliteDatabase::rollback()
{
    // Autocommit is off only inside a transaction, so nothing runs when SQLite has already rolled
    // back by itself. The saved message keeps the first cause readable if ROLLBACK fails too.
    if (m_db && !sqlite3_get_autocommit(m_db)) {
        const QString kept = m_error;
        exec("ROLLBACK");
        m_error = kept;
    }
}

qint64 BriskenSqliteDatabase::lastInsertRowId() const
{
    return m_db ? qint64(sqlite3_last_insert_rowid(m_db)) : 0;
}

QString BriskenSqliteDatabase::errorMessage() const
{
    return m_error;
}
