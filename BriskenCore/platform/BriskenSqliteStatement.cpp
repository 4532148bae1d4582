#include "BriskenSqliteStatement.h"

#include "BriskenSqliteDatabase.h"

#include <sqlite3.h>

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
        m_error = QStringLiteral("The database is not open.");
        m_db.setErrorMessage(m_error);
        return;
    }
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

void BriskenSqliteStatement::bindText(int index, const QString& text)
{
    if (!m_stmt)
        return;
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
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
    if (data.isNull())
        sqlite3_bind_null(m_stmt, index);
    else
        sqlite3_bind_blob(m_stmt, index, data.constData(), int(data.size()), SQLITE_TRANSIENT);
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
    StepResult result = step();
    while (result == StepResult::Row)
        result = step();
    return result == StepResult::Done;
}

void BriskenSqliteStatement::reset()
{
    if (m_stmt) {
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
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    if (!text)
        return QString();
    QString result = QString::fromUtf8(text, size);
    if (result.isNull())
        result = QStringLiteral("");
    return result;
}

std::optional<QByteArray> BriskenSqliteStatement::columnBlob(int column) const
{
    if (isNull(column))
        return std::nullopt;
    const void* data = sqlite3_column_blob(m_stmt, column);
    const int size = sqlite3_column_bytes(m_stmt, column);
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
