/*
 * Checks text look-up in string tables, the application's data paths, the kernel version text and
 * a rectangle-fitting helper. The look-up tests share a fixture that writes small JSON tables to a
 * temporary folder, points the library at it and sets Qt's default locale, which decides the table
 * read first. Both settings outlive a single test, so the fixture puts them back afterwards. Log
 * output is checked by holding standard error in a capture object around the call.
 */
#include "BriskenBinaryPlist.h"
#include "BriskenLocalization.h"
#include "StderrCapture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/utsname.h>

namespace {

// Truncating lets a second useTables call in one test replace the first tables. The file closes
// when the helper returns, so the bytes are on disk before the folder is handed to the library.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Tables of our own in a fresh folder, with the current language switched to German.
class LocalizedStringTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = brisken_test::makeTempFolder(QStringLiteral("strings"));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        // The folder and the default locale belong to the process, not to the fixture object, so
        // later tests would inherit them if they stayed set.
        setStringTablesFolder(QString());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Null bytes mean that no file is written for that language, while "{}" writes a readable
    // table without keys. The folder is set last, when the files exist; a second call passes the
    // same path and still expects the new contents to be used.
    void useTables(const QByteArray& german, const QByteArray& english)
    {
        if (!german.isNull())
            writeFile(folder_ + QStringLiteral("/de.json"), german);
        if (!english.isNull())
            writeFile(folder_ + QStringLiteral("/en.json"), english);
        setStringTablesFolder(folder_);
    }
    QString folder_;
};

// An empty German text counts as no translation and passes the look-up on to English. A text equal
// to its own key is treated the same way, as SELF_NAMED shows.
const QByteArray kGerman = R"({
    "IN_BOTH": "Meter",
    "ONLY_ENGLISH": "",
    "EMPTY_IN_BOTH": "",
    "SELF_NAMED": "SELF_NAMED",
    "EMPTY_HERE_SELF_THERE": ""
})";
// NOT_GERMAN is the one key without a German entry, so it tests a missing key as opposed to an
// empty text.
const QByteArray kEnglish = R"({
    "IN_BOTH": "Meters",
    "ONLY_ENGLISH": "Feet",
    "EMPTY_IN_BOTH": "",
    "NOT_GERMAN": "Inches",
    "SELF_NAMED": "SELF_NAMED",
    "EMPTY_HERE_SELF_THERE": "EMPTY_HERE_SELF_THERE"
})";

} // namespace

TEST_F(LocalizedStringTables, FallsBackFromCurrentLanguageToEnglishToDefaultAndLogsOnlyEmptyTexts)
{
    useTables(kGerman, kEnglish);
    struct Case {
        const char* key;
        const char* expected;
        const char* logLine; // nullptr: nothing may be logged
    };
    // An empty text is logged only if the look-up ends at the default: ONLY_ENGLISH is empty in
    // German but finds "Feet" and stays silent. EMPTY_HERE_SELF_THERE is empty in German and names
    // itself in English, so it ends at the default and is logged. MISSING_EVERYWHERE and
    // SELF_NAMED also end at the default, but no table holds an empty text for them, so they log
    // nothing.
    const Case cases[] = {
        {"IN_BOTH", "Meter", nullptr},
        {"NOT_GERMAN", "Inches", nullptr},
        {"ONLY_ENGLISH", "Feet", nullptr},
        {"MISSING_EVERYWHERE", "fallback", nullptr},
        {"SELF_NAMED", "fallback", nullptr},
        {"EMPTY_IN_BOTH", "fallback", "LocalizedString empty from EMPTY_IN_BOTH\n"},
        {"EMPTY_HERE_SELF_THERE", "fallback", "LocalizedString empty from EMPTY_HERE_SELF_THERE\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new capture for each case keeps one case's log lines out of the next comparison.
        StderrCapture capture;
        EXPECT_EQ(localizedString(QString::fromLatin1(c.key), QStringLiteral("fallback")), QString::fromUtf8(c.expected));
        // Reading the text also puts standard error back. A null QString equals an empty one in
        // Qt, so QString() here means that nothing was logged.
        EXPECT_EQ(capture.text(), c.logLine ? QString::fromLatin1(c.logLine) : QString());
    }
}

TEST_F(LocalizedStringTables, RegionalNameFallsBackToItsLanguage)
{
    useTables(kGerman, kEnglish);
    // The folder holds de.json but no table for Austrian German, so "Meter" can only come from the
    // plain language table.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    EXPECT_EQ(localizedString(QStringLiteral("IN_BOTH"), QStringLiteral("x")), QStringLiteral("Meter"));
    // A language with no table reads English, as the development language.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(localizedString(QStringLiteral("IN_BOTH"), QStringLiteral("x")), QStringLiteral("Meters"));
}

TEST_F(LocalizedStringTables, NoReadableTableLogsNilAndReturnsTheDefaultUnchanged)
{
    // A broken English table and no German one: the look-up has nothing to ask.
    useTables(QByteArray(), QByteArray("{ not json"));
    StderrCapture capture;
    EXPECT_EQ(localizedString(QStringLiteral("METERS_UNIT_NAME"), QStringLiteral("Meters")), QStringLiteral("Meters"));
    // The default is handed back as it came: a null default stays null, which a comparison with an
    // empty string would not show.
    EXPECT_TRUE(localizedString(QStringLiteral("METERS_UNIT_NAME"), QString()).isNull());
    const QString log = capture.text();
    // Only this line is required; the look-up may log others, for instance about the broken table.
    EXPECT_TRUE(log.contains(QStringLiteral("LocalizedString nil from METERS_UNIT_NAME\n"))) << qPrintable(log);
}

// The platform folder cannot reach the tables itself; its messages still follow the language.
TEST_F(LocalizedStringTables, PlatformErrorTextsComeFromTheTablesOnceTheLibraryIsLoaded)
{
    useTables(R"({"PLIST_NOT_BINARY_ERROR": "Das ist keine binäre Eigenschaftsliste."})", R"({})");
    BriskenBinaryPlist plist;
    EXPECT_EQ(plist.open(QByteArrayLiteral("not a property list")), QStringLiteral("Das ist keine binäre Eigenschaftsliste."));

    // With the key in neither table, the same call returns the English default text. Reusing the
    // plist object also shows that the message is looked up at each failure and not kept from the
    // first one.
    useTables(R"({})", R"({})");
    EXPECT_EQ(plist.open(QByteArrayLiteral("not a property list")), QStringLiteral("The data is not a binary property list."));
}

// This test runs without the fixture, so no table folder is set here and it has to restore the
// locale itself. The default "x" differs from both expected texts, so a key that is not found
// cannot pass unnoticed.
TEST(LocalizedString, CompiledInTablesFollowTheCurrentLanguage)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(localizedString(QStringLiteral("Reporter_Button_Cancel"), QStringLiteral("x")), QStringLiteral("Cancel"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(localizedString(QStringLiteral("Reporter_Button_Cancel"), QStringLiteral("x")), QStringLiteral("Abbrechen"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(ApplicationPaths, LieUnderTheUsersDataAndDocumentsFolders)
{
    // The expected paths are built from XDG_DATA_HOME, so the test run has to set it; unset, data
    // would be empty and the first comparison would expect "/Brisken".
    const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    EXPECT_EQ(appSupportPath(), data + QStringLiteral("/Brisken"));
    EXPECT_EQ(logFilePath(), data + QStringLiteral("/Brisken/Brisken.log"));
    EXPECT_EQ(projectsBackupPath(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Brisken Backups"));
    EXPECT_TRUE(projectsBackupPath().startsWith(brisken_test::testHome()));
    // Asking creates nothing.
    EXPECT_FALSE(QDir(projectsBackupPath()).exists());
}

TEST(OsVersionString, NamesTheRunningKernelsFirstThreeNumbers)
{
    const QString text = osVersionString();
    // The end anchor demands exactly three numbers, so a release such as "6.8.0-45-generic" has to
    // be shortened to "Linux 6.8.0".
    const auto match = QRegularExpression(QStringLiteral("^Linux (\\d+)\\.(\\d+)\\.(\\d+)$")).match(text);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(text);
    struct utsname info;
    ASSERT_EQ(uname(&info), 0);
    // Only the first two numbers are compared with uname, here "6.8"; the third is checked for its
    // form alone.
    EXPECT_TRUE(QString::fromLatin1(info.release).startsWith(match.captured(1) + QLatin1Char('.') + match.captured(2)))
        << info.release;
}

TEST(FitRectInRect, ScalesToTouchTheBoundsAndCentres)
{
    struct Case {
        QRectF rect;
        QRectF bounds;
        QRectF expected;
    };
    // The scale is the smaller of the two side ratios. For 200 x 100 in 100 x 100 that is min(0.5,
    // 1) = 0.5, giving 100 x 50; the spare height of 50 is split evenly, so y = 20 + 25 = 45. The
    // second case enlarges by min(2, 4) = 2, so small rectangles grow to the bounds too.
    const Case cases[] = {
        {QRectF(0, 0, 200, 100), QRectF(10, 20, 100, 100), QRectF(10, 45, 100, 50)},
        {QRectF(0, 0, 50, 50), QRectF(0, 0, 100, 200), QRectF(0, 50, 100, 100)},
        // the old origin plays no part
        {QRectF(-300, 900, 10, 30), QRectF(0, 0, 60, 60), QRectF(20, 0, 20, 60)},
        // a rectangle with no area collapses to the centre instead of spreading NaN
        {QRectF(5, 5, 0, 40), QRectF(0, 0, 100, 100), QRectF(50, 50, 0, 0)},
    };
    for (const Case& c : cases) {
        // The function changes its first argument in place, so it works on a copy and the const
        // case stays intact.
        QRectF rect = c.rect;
        fitRectInRect(rect, c.bounds);
        EXPECT_DOUBLE_EQ(rect.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(rect.y(), c.expected.y());
        EXPECT_DOUBLE_EQ(rect.width(), c.expected.width());
        EXPECT_DOUBLE_EQ(rect.height(), c.expected.height());
    }
}
