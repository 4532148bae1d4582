/*
 * Stores values through prepared statements in a database file of its own for each test and reads
 * them back. Tables are made with exec; inserts then bind their parameters, counted from 1, and
 * execute, while selects read columns, counted from 0, one row per step until Done. An insert used
 * again is reset before its new values are bound.
 */
#include "BriskenSqliteDatabase.h"
#include "BriskenSqliteStatement.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// Pasted into the SQL, the hostile text would end its literal and drop T. Bound, it must come back
// character for character, and the select that follows also shows that T still exists.
TEST(SqliteStatement, BoundValuesNeverBecomeStatementText)
{
    QTemporaryDir dir;
    BriskenSqliteDatabase db;
    ASSERT_TRUE(db.open(dir.filePath("t.db3"), true));
    ASSERT_TRUE(db.exec("CREATE TABLE T (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, a text, b real, c blob)"));

    BriskenSqliteStatement insert(db, "INSERT INTO T (a, b, c) VALUES (?, ?, ?)");
    ASSERT_TRUE(insert.isValid());
    const QString hostile = QStringLiteral("x'); DROP TABLE T; --");
    insert.bindText(1, hostile);
    insert.bindOptionalDouble(2, std::nullopt);
    // The length is given because the bytes start with a zero: measured as a C string, the literal
    // would be empty.
    insert.bindBlob(3, QByteArray("\0\1\2", 3));
    ASSERT_TRUE(insert.execute());
    EXPECT_EQ(db.lastInsertRowId(), 1);
    // SQLite takes new bindings only once a stepped statement has been reset.
    insert.reset();
    insert.bindText(1, QString());
    insert.bindDouble(2, 2.5);
    insert.bindBlob(3, QByteArray());
    ASSERT_TRUE(insert.execute());

    BriskenSqliteStatement select(db, "SELECT a, b, c FROM T ORDER BY _id");
    ASSERT_EQ(select.step(), BriskenSqliteStatement::StepResult::Row);
    EXPECT_EQ(select.columnText(0), hostile);
    EXPECT_TRUE(select.isNull(1));
    EXPECT_EQ(select.columnOptionalNumber(1), std::nullopt);
    EXPECT_EQ(select.columnBlob(2), QByteArray("\0\1\2", 3));
    ASSERT_EQ(select.step(), BriskenSqliteStatement::StepResult::Row);
    // An empty text is stored as an empty text, not as NULL; a null blob is NULL.
    EXPECT_FALSE(select.isNull(0));
    // Qt finds a null and an empty QString equal, so this comparison could not tell NULL from an
    // empty text; the isNull check before it does.
    EXPECT_EQ(select.columnText(0), QString(""));
    EXPECT_EQ(select.columnOptionalNumber(1), 2.5);
    EXPECT_EQ(select.columnBlob(2), std::nullopt);
    EXPECT_EQ(select.step(), BriskenSqliteStatement::StepResult::Done);
}

TEST(SqliteStatement, NumbersStoredAsTextAreReadWhenTheyAreNumbers)
{
    QTemporaryDir dir;
    BriskenSqliteDatabase db;
    ASSERT_TRUE(db.open(dir.filePath("t.db3"), true));
    // A column without a declared type converts nothing on storing: '12.5' stays text and 7 an
    // integer, so turning text into a number happens on reading.
    ASSERT_TRUE(db.exec("CREATE TABLE T (v)"));
    // The quoted 'NULL' is a text of four letters, not a missing value; like the empty text it
    // must read as no number.
    ASSERT_TRUE(db.exec("INSERT INTO T VALUES ('NULL'), ('12.5'), (7), ('')"));
    BriskenSqliteStatement select(db, "SELECT v FROM T ORDER BY rowid");
    const std::optional<double> expected[] = { std::nullopt, 12.5, 7.0, std::nullopt };
    for (const auto& value : expected) {
        ASSERT_EQ(select.step(), BriskenSqliteStatement::StepResult::Row);
        EXPECT_EQ(select.columnOptionalNumber(0), value);
    }
}

TEST(SqliteStatement, FailuresCarryTheDatabaseMessage)
{
    QTemporaryDir dir;
    BriskenSqliteDatabase db;
    ASSERT_TRUE(db.open(dir.filePath("t.db3"), true));
    BriskenSqliteStatement bad(db, "SELECT someColumn FROM Missing");
    EXPECT_FALSE(bad.isValid());
    EXPECT_TRUE(bad.errorMessage().contains("no such")) << bad.errorMessage().toStdString();
    // SQLite keeps only the latest error of a connection, so the two messages are compared before
    // anything else runs on db.
    EXPECT_EQ(db.errorMessage(), bad.errorMessage());
    EXPECT_EQ(bad.step(), BriskenSqliteStatement::StepResult::Error);

    ASSERT_TRUE(db.exec("CREATE TABLE U (a text NOT NULL)"));
    BriskenSqliteStatement insert(db, "INSERT INTO U (a) VALUES (?)");
    // Binding NULL is allowed; the constraint is checked when the row is inserted, so the failure
    // belongs to execute.
    insert.bindNull(1);
    EXPECT_FALSE(insert.execute());
    EXPECT_TRUE(insert.errorMessage().contains("NOT NULL"));

    BriskenSqliteDatabase missing;
    // SQLite can create a database file but not the folders above it.
    EXPECT_FALSE(missing.open(dir.filePath("no/such/folder/x.db3"), true));
    EXPECT_FALSE(missing.errorMessage().isEmpty());
}

TEST(SqliteStatement, RollbackDropsTheRowsOfTheTransaction)
{
    QTemporaryDir dir;
    BriskenSqliteDatabase db;
    ASSERT_TRUE(db.open(dir.filePath("t.db3"), true));
    ASSERT_TRUE(db.exec("CREATE TABLE T (a)"));
    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(db.exec("INSERT INTO T VALUES (1)"));
    // The table was made before the transaction began, so it outlives the rollback and can still
    // be counted.
    db.rollback();
    BriskenSqliteStatement count(db, "SELECT COUNT(*) FROM T");
    ASSERT_EQ(count.step(), BriskenSqliteStatement::StepResult::Row);
    EXPECT_EQ(count.columnInt64(0), 0);
}

TEST(SqliteStatement, BoundTextsOutliveTheirCallersUntilTheStep)
{
    // bindText keeps its own UTF-8 until the parameter is bound again, and bindUtf8 reads the
    // caller's bytes in place: each row must hold exactly the text bound last for it.
    QTemporaryDir dir;
    BriskenSqliteDatabase db;
    ASSERT_TRUE(db.open(dir.filePath("t.db3"), true));
    ASSERT_TRUE(db.exec("CREATE TABLE T (_id integer PRIMARY KEY AUTOINCREMENT NOT NULL, a text, b text, c blob)"));
    BriskenSqliteStatement insert(db, "INSERT INTO T (a, b, c) VALUES (?, ?, ?)");
    ASSERT_TRUE(insert.isValid());
    // The rows below hold views into these bytes, so the array has to live until the last insert
    // has run.
    const QByteArray cached = QStringLiteral("Caf\u00e9 \u00fcber").toUtf8();
    struct Row {
        QString a;
        QByteArrayView b;
        QByteArray c;
    };
    // The second row has a null text and a null view, both to be stored as empty texts. The third
    // takes only 4 bytes of the longer cached text, so the length of the view must be kept, as no
    // terminator follows there.
    const Row rows[] = {
        { QStringLiteral("first \u00e9t\u00e9"), QByteArrayView(cached), QByteArray("\x01\x02", 2) },
        { QString(), QByteArrayView(), QByteArray("") },
        { QStringLiteral("x").repeated(5000), QByteArrayView(cached).first(4), QByteArray(3000, 'z') },
    };
    for (const Row& row : rows) {
        insert.reset();
        // A first binding that is replaced before the step must leave no trace.
        insert.bindText(1, QStringLiteral("replaced"));
        insert.bindText(1, QString(row.a)); // a temporary: the statement must hold its bytes
        insert.bindUtf8(2, row.b);
        insert.bindBlob(3, QByteArray(row.c)); // likewise
        ASSERT_TRUE(insert.execute());
    }
    BriskenSqliteStatement select(db, "SELECT a, b, c FROM T ORDER BY _id");
    for (const Row& row : rows) {
        ASSERT_EQ(select.step(), BriskenSqliteStatement::StepResult::Row);
        EXPECT_FALSE(select.isNull(0));
        EXPECT_FALSE(select.isNull(1));
        EXPECT_EQ(select.columnText(0), row.a.isNull() ? QString("") : row.a);
        // Compared as bytes, because the third row's view ends inside a letter: C, a and f take
        // three bytes and the fourth is the first half of the é.
        EXPECT_EQ(QByteArray(select.columnUtf8(1).data(), qsizetype(select.columnUtf8(1).size())), row.b.toByteArray());
        // The second row's blob is empty but not null, so it must come back as an empty value; a
        // null QByteArray, as in the first test, reads as std::nullopt.
        EXPECT_EQ(select.columnBlob(2), row.c);
    }
    EXPECT_EQ(select.step(), BriskenSqliteStatement::StepResult::Done);
}
