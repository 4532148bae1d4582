/*
 * Wraps one prepared SQLite statement through its life: prepare in the constructor, bind, step,
 * read columns, reset for the next round, finalize in the destructor. When preparing fails m_stmt
 * stays null; binds then do nothing, steps answer Error and reads give null or zero. Failures of
 * preparing and stepping are copied to the database object as well, so that object must outlive
 * the last step. Texts and blobs are bound by address, with the bytes kept in m_held.
 */
#include "BriskenSqliteStatement.h"

#include "BriskenPlatformText.h"
#include "BriskenSqliteDatabase.h"

#include <sqlite3.h>

#include <algorithm>

BriskenSqliteStatement::BriskenSqliteStatement(BriskenSqliteDatabase& db, const char* sql)
    : m_db(db)
{
    prepare(QByteArray(sql));
}

BriskenSqliteStatement::BriskenSqliteStatement(BriskenSqliteDatabase& db, const QString& sql)
    : m_db(db)
{
    prepare(sql.toUtf8());
}

void BriskenSqliteStatement::prepare(const QByteArray& sql)
{
    if (!m_db.handle()) {
        m_error = platformText("DATABASE_NOT_OPEN_ERROR", "The database is not open.");
        m_db.setErrorMessage(m_error);
        return;
    }
    // Only the first statement in the text is compiled; the null last argument means whatever
    // follows it is ignored.
    if (sqlite3_prepare_v2(m_db.handle(), sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db.handle()));
        m_db.setErrorMessage(m_error);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

BriskenSqliteStatement::~BriskenSqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

QString BriskenSqliteStatement::errorMessage() const
{
    return m_error;
}

void BriskenSqliteStatement::bindNull(int index)
{
    if (m_stmt)
        sqlite3_bind_null(m_stmt, index);
}

void BriskenSqliteStatement::bindInt64(int index, qint64 value)
{
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, sqlite3_int64(value));
}

void BriskenSqliteStatement::bindDouble(int index, double value)
{
    if (m_stmt)
        sqlite3_bind_double(m_stmt, index, value);
}

QByteArray& BriskenSqliteStatement::heldBytes(int index)
{
    // With three parameters this makes slots 0 to 2; binding index 3 then grows the vector to
    // four, slot 0 staying unused. Growing moves the QByteArray objects but not their bytes, so
    // addresses SQLite already holds stay good.
    if (m_held.empty())
        m_held.resize(size_t(std::max(sqlite3_bind_parameter_count(m_stmt), 1)));
    if (size_t(index) >= m_held.size())
        m_held.resize(size_t(index) + 1);
    return m_held[size_t(index)];
}

void BriskenSqliteStatement::bindText(int index, const QString& text)
{
    if (!m_stmt || index < 1)
        return;
    QByteArray& held = heldBytes(index);
    held = text.toUtf8();
    // The held array lives in the statement until this parameter is bound again, which SQLite
    // never does behind our back: no second copy is needed.
    sqlite3_bind_text(m_stmt, index, held.isNull() ? "" : held.constData(), int(held.size()), SQLITE_STATIC);
}

void BriskenSqliteStatement::bindUtf8(int index, QByteArrayView utf8)
{
    if (!m_stmt)
        return;
    // SQLite takes a null address as NULL, so a null view is bound as the literal "" to stay an
    // empty text.
    sqlite3_bind_text(m_stmt, index, utf8.isNull() ? "" : utf8.data(), int(utf8.size()), SQLITE_STATIC);
}

void BriskenSqliteStatement::bindOptionalDouble(int index, const std::optional<double>& value)
{
    if (value)
        bindDouble(index, *value);
    else
        bindNull(index);
}

void BriskenSqliteStatement::bindBlob(int index, const QByteArray& data)
{
    if (!m_stmt)
        return;
    // Null and empty differ here: a null array binds NULL, while an empty one that is not null
    // binds a blob of length zero.
    if (data.isNull()) {
        sqlite3_bind_null(m_stmt, index);
        return;
    }
    if (index < 1)
        return;
    // Holding a shallow copy keeps the bytes alive through the step without copying them.
    QByteArray& held = heldBytes(index);
    held = data;
    sqlite3_bind_blob(m_stmt, index, held.constData(), int(held.size()), SQLITE_STATIC);
}

BriskenSqliteStatement::StepResult BriskenSqliteStatement::step()
{
    if (!m_stmt)
        return StepResult::Error;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return StepResult::Row;
    if (rc == SQLITE_DONE)
        return StepResult::Done;
    m_error = QString::fromUtf8(sqlite3_errmsg(m_db.handle()));
    m_db.setErrorMessage(m_error);
    return StepResult::Error;
}

bool BriskenSqliteStatement::execute()
{
    // Rows are stepped over and dropped, so the statement runs to its end even if it yields some.
    StepResult result = step();
    while (result == StepResult::Row)
        result = step();
    return result == StepResult::Done;
}

void BriskenSqliteStatement::reset()
{
    if (m_stmt) {
        // SQLite refuses new bindings on a statement that has been stepped until it is reset.
        // Clearing then makes a parameter that is not bound again NULL instead of keeping the
        // previous row's value.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

int BriskenSqliteStatement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

bool BriskenSqliteStatement::isNull(int column) const
{
    // Also true without a statement, so the text and blob readers need just this one check before
    // touching m_stmt.
    return !m_stmt || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 BriskenSqliteStatement::columnInt64(int column) const
{
    return m_stmt ? qint64(sqlite3_column_int64(m_stmt, column)) : 0;
}

double BriskenSqliteStatement::columnDouble(int column) const
{
    return m_stmt ? sqlite3_column_double(m_stmt, column) : 0.0;
}

QString BriskenSqliteStatement::columnText(int column) const
{
    if (isNull(column))
        return QString();
    // The text is asked for before its size: SQLite may convert the value to UTF-8 here, and the
    // byte count must be that of the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    if (!text)
        return QString();
    QString result = QString::fromUtf8(text, size);
    // Keeps an empty text apart from NULL, which gives a null QString.
    if (result.isNull())
        result = QStringLiteral("");
    return result;
}

std::string_view BriskenSqliteStatement::columnUtf8(int column) const
{
    if (isNull(column))
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return text ? std::string_view(text, size_t(size)) : std::string_view();
}

std::optional<QByteArray> BriskenSqliteStatement::columnBlob(int column) const
{
    if (isNull(column))
        return std::nullopt;
    const void* data = sqlite3_column_blob(m_stmt, column);
    const int size = sqlite3_column_bytes(m_stmt, column);
    // SQLite gives a null address for a blob of length zero; the "" array keeps it distinct from
    // the nullopt of a NULL column.
    return data ? QByteArray(static_cast<const char*>(data), size) : QByteArray("");
}

std::optional<double> BriskenSqliteStatement::columnOptionalNumber(int column) const
{
    if (!m_stmt)
        return std::nullopt;
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    default: {
        bool ok = false;
        const double value = columnText(column).trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return value;
    }
    }
}
