#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

class BriskenSqliteDatabase;
struct sqlite3_stmt;

// A prepared statement with bound parameters (1-based, as SQLite counts them) and typed column
// reads (0-based). Finalized by the destructor. A statement that could not be prepared reports
// isValid() false and the database's message through errorMessage() (also left on the database).
class BriskenSqliteStatement {
public:
    enum class StepResult { Row, Done, Error };

    BriskenSqliteStatement(BriskenSqliteDatabase& db, const char* sql);
    BriskenSqliteStatement(BriskenSqliteDatabase& db, const QString& sql);
    ~BriskenSqliteStatement();
    BriskenSqliteStatement(const BriskenSqliteStatement&) = delete;
    BriskenSqliteStatement& operator=(const BriskenSqliteStatement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    QString errorMessage() const;

    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    // Empty texts bind as empty texts, not as NULL; use bindNull for NULL. The UTF-8 bytes are
    // made once and held by the statement until the parameter is bound again, so the database
    // reads them in place instead of copying them.
    void bindText(int index, const QString& text);
    // Binds UTF-8 bytes without any copy: the caller keeps them alive and unchanged until the
    // statement has been stepped (a cache of texts that repeat from row to row, for instance).
    // A null view binds an empty text, like bindText.
    void bindUtf8(int index, QByteArrayView utf8);
    void bindOptionalDouble(int index, const std::optional<double>& value);
    // The database copies the bytes when they are bound; a null array binds NULL.
    void bindBlob(int index, const QByteArray& data);

    StepResult step();
    // Runs a statement that gives no rows; false (message in errorMessage()) when it fails.
    bool execute();
    // Ready to run again with new parameters (bindings are cleared).
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    // Null QString for a NULL column; texts are read as UTF-8.
    QString columnText(int column) const;
    // The column's UTF-8 bytes as the database holds them, valid until the next step or reset;
    // empty for NULL (ask isNull to tell the two apart).
    std::string_view columnUtf8(int column) const;
    // None for a NULL column.
    std::optional<QByteArray> columnBlob(int column) const;
    // None for a NULL column or one holding a text that is not a number (older files wrote
    // the text "NULL" for values that were not measured).
    std::optional<double> columnOptionalNumber(int column) const;

private:
    void prepare(const QByteArray& sql);
    // The slot that holds the bytes bound at `index` until it is bound again.
    QByteArray& heldBytes(int index);

    BriskenSqliteDatabase& m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_error;
    // Bytes bound with SQLITE_STATIC: they must outlive every step that reads them.
    std::vector<QByteArray> m_held;
};
