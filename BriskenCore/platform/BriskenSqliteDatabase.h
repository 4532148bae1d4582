#pragma once

#include <QString>

struct sqlite3;

// One connection to an SQLite database file. Closed by the destructor on every way out, so a
// failing step cannot leak it. Values never enter the text of a statement: statements are made
// with BriskenSqliteStatement and bound parameters.
class BriskenSqliteDatabase {
public:
    BriskenSqliteDatabase() = default;
    ~BriskenSqliteDatabase();
    BriskenSqliteDatabase(const BriskenSqliteDatabase&) = delete;
    BriskenSqliteDatabase& operator=(const BriskenSqliteDatabase&) = delete;

    // Opens an existing database for reading and writing; with `create` a missing file is created.
    bool open(const QString& path, bool create = false);
    // Opens read-only (the file is never changed, not even its journal).
    bool openReadOnly(const QString& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Runs fixed statement text without parameters (schema, transactions). False with
    // errorMessage() set when it fails.
    bool exec(const char* sql);
    bool beginTransaction() { return exec("BEGIN TRANSACTION"); }
    bool commit() { return exec("COMMIT"); }
    void rollback();

    qint64 lastInsertRowId() const;
    // The database's message of the last failure (of this connection or of opening it).
    QString errorMessage() const;
    void setErrorMessage(const QString& message) { m_error = message; }

    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    QString m_error;
};
