/*
 * Checks conversions between values and text, for database and display dates, durations, numbers,
 * colours and versions, and also a check mark image and a reversible byte scrambler. Many of the
 * tests are tables of inputs and expected results run through one call. Some results depend on
 * process-wide state: the time zone variable, the default locale, the application version and the
 * settings. Tests that change such state restore it or leave a fixed value behind, partly through
 * the two scope classes below, so that later tests do not inherit it.
 */
#include "BriskenDefaults.h"
#include "BriskenFormatting.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QRandomGenerator>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {

// Runs a test body under another local time zone and puts the old one back.
class LocalTimeZone {
public:
    explicit LocalTimeZone(const char* zone)
    {
        // The pointer from getenv() may go stale once setenv() runs, so the text is copied into
        // old_ first.
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        if (hadOld_)
            old_ = old;
        // This changes the environment of the whole process, so no other thread may be reading it
        // while the object is set up or destroyed.
        setenv("TZ", zone, 1);
        // The C library keeps its own idea of the zone, so each change of the variable is followed
        // by tzset(), here and in the destructor.
        tzset();
    }
    ~LocalTimeZone()
    {
        if (hadOld_)
            setenv("TZ", old_.constData(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // An unset variable and an empty one mean different things, so whether it existed is kept
    // apart from its text.
    bool hadOld_ = false;
    QByteArray old_;
};

// Sets the default locale for the length of a scope. The destructor sets US English and not the
// locale found on entry, so a scope nested in another would end the outer setting as well.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

} // namespace

TEST(DatabaseDates, SameTextAndInstantWhateverTheLocalZoneAndLocale)
{
    const QDateTime instant(QDate(2024, 1, 5), QTime(14, 3, 9), QTimeZone::utc());
    // 02:30 on the last Sunday of March does not exist in Berlin: reading the text as local time
    // would move it by an hour.
    const QDateTime inGap(QDate(2024, 3, 31), QTime(2, 30, 0), QTimeZone::utc());
    // One zone east of UTC, one west of it, and one whose offset includes 45 minutes, so that a
    // shift by whole or partial hours would show.
    for (const char* zone : {"Europe/Berlin", "America/New_York", "Pacific/Chatham"}) {
        SCOPED_TRACE(zone);
        LocalTimeZone tz(zone);
        LocaleScope locale(QLocale(QLocale::Arabic, QLocale::Egypt)); // non-ASCII digits
        // Handed over in local time on purpose: the text has to come out in UTC, 14:03:09 in each
        // zone.
        EXPECT_EQ(stringFromDate(instant.toLocalTime()), QStringLiteral("2024-01-05 14:03:09"));
        // QDateTime compares instants, so this checks the moment and not the form in which it is
        // held.
        EXPECT_EQ(dateFromString(QStringLiteral("2024-01-05 14:03:09")), instant);
        EXPECT_EQ(dateFromString(QStringLiteral("2024-03-31 02:30:00")), inGap);
        EXPECT_EQ(stringFromDate(dateFromString(QStringLiteral("2024-03-31 02:30:00"))),
                  QStringLiteral("2024-03-31 02:30:00"));
    }
}

TEST(DatabaseDates, AbsentOrMalformedGiveNone)
{
    EXPECT_TRUE(stringFromDate(QDateTime()).isNull());
    // The pattern is strict: date and time both present, one space between them, nothing after
    // them, a four-digit year, a day that exists and an hour up to 23.
    for (const char* text : {"", "2024-01-05", "2024-01-05T14:03:09", "2024-01-05 14:03:09 ", "2024-02-30 10:00:00",
                             "2024-01-05 24:00:00", "24-01-05 14:03:09", "yesterday"}) {
        EXPECT_FALSE(dateFromString(QString::fromLatin1(text)).isValid()) << text;
    }
    EXPECT_FALSE(dateFromString(QString()).isValid());
}

TEST(DatabaseTexts, ControlCharactersGoExceptLineBreaks)
{
    // The tab goes, the line break stays, and the single quote is doubled as an SQL text literal
    // needs it.
    EXPECT_EQ(prepareDbSting(QStringLiteral("a\tb\nit's")), QStringLiteral("ab\nit''s"));
    EXPECT_EQ(prepareDbSting(QString()), QStringLiteral(""));
    // QString's == treats null and empty as equal, so only this line proves that null input gives
    // a text that is not null.
    EXPECT_FALSE(prepareDbSting(QString()).isNull());
    // NUL, escape, a zero-width space (format character) go; CR, LF and an emoji's surrogates stay.
    const QString raw = QStringLiteral("x\r\ny") + QChar(0) + QStringLiteral("\x1b\u200Bz \U0001F4F6");
    EXPECT_EQ(removeControlCharacters(raw), QStringLiteral("x\r\nyz \U0001F4F6"));
    // Quotes are left alone here; doubling them belongs to prepareDbSting().
    EXPECT_EQ(removeControlCharacters(QStringLiteral("O'Brien")), QStringLiteral("O'Brien"));
}

TEST(DisplayDates, TimeAgoShowsTheLargestWholeUnit)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime now = QDateTime::currentDateTime();
    struct Case {
        QDateTime date;
        const char* expected;
    };
    // Units are rounded down: 20 days are 2 weeks, 400 days are 1 year. Three hours ago stays
    // "today" even if midnight lies in between, and so do a future and an invalid date. The extra
    // days in the month and year rows put those dates clearly past the boundary.
    const Case cases[] = {
        {now.addSecs(-3 * 3600), "today"},
        {now.addSecs(3600), "today"},
        {QDateTime(), "today"},
        {now.addDays(-2), "2 days ago"},
        {now.addDays(-9), "1 week ago"},
        {now.addDays(-20), "2 weeks ago"},
        {now.addMonths(-3).addDays(-1), "3 months ago"},
        {now.addDays(-400), "1 year ago"},
        {now.addYears(-5).addDays(-3), "5 years ago"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeAgoStringFromDate(c.date), QString::fromLatin1(c.expected)) << qPrintable(c.date.toString());
}

TEST(DisplayDates, StringForDateLeavesTheYearOutOnlyInTheCurrentYear)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(stringForDate(QDateTime()), QStringLiteral(""));
    const QDateTime old(QDate(2019, 7, 4), QTime(15, 20));
    const QString oldText = stringForDate(old);
    // Only pieces are compared, because the marks between date and time come from locale data that
    // can change with the Qt release.
    EXPECT_TRUE(oldText.contains(QStringLiteral("Jul 4, 2019"))) << qPrintable(oldText);
    EXPECT_TRUE(oldText.contains(QStringLiteral("3:20"))) << qPrintable(oldText);
    // Built from the running year, since a fixed one would fall into the other form after New
    // Year.
    const QDateTime recent(QDate(QDate::currentDate().year(), 1, 2), QTime(9, 5));
    const QString recentText = stringForDate(recent);
    EXPECT_TRUE(recentText.contains(QStringLiteral("Jan 2"))) << qPrintable(recentText);
    // The form for the current year shows the hour with a leading zero, unlike the 3:20 expected
    // above.
    EXPECT_TRUE(recentText.contains(QStringLiteral("09:05"))) << qPrintable(recentText);
    EXPECT_FALSE(recentText.contains(QString::number(QDate::currentDate().year()))) << qPrintable(recentText);
}

TEST(DisplayDates, CurrentYearFormLeavesNoneOfTheYearsWordsBehind)
{
    // Many locales write words or marks around the year ("2024年", "2024 г.", "de 2024"); they go
    // with it, while the day's own marks stay.
    struct Case {
        const char* locale;
        const char* expected;
    };
    // Portuguese shows the distinction: the "de" between day and month stays, the one before the
    // year goes. In Russian the dot after the month stays while the year's own abbreviation is
    // dropped.
    const Case cases[] = {
        {"en_US", "Mar 7 09:05"},
        {"ja_JP", "3\u67087\u65e5 09:05"},
        {"ko_KR", "3\uc6d4 7\uc77c 09:05"},
        {"ru_RU", "7 \u043c\u0430\u0440. 09:05"},
        {"pt_BR", "7 de mar. 09:05"},
        {"hu_HU", "m\u00e1rc. 7. 09:05"},
        {"lv_LV", "7. marts 09:05"},
        {"de_DE", "7. M\u00e4rz 09:05"},
    };
    const QDateTime date(QDate(QDate::currentDate().year(), 3, 7), QTime(9, 5));
    for (const Case& c : cases) {
        LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(stringForDate(date), QString::fromUtf8(c.expected)) << c.locale;
    }
}

TEST(Durations, ShortIntervalTexts)
{
    struct Case {
        double seconds;
        const char* expected; // nullptr: none
    };
    // Seconds are rounded first and units that are zero are left out: 59.6 becomes 60 and so "1m",
    // 0.5 becomes "1s", and 0.4 becomes 0 and gives no text. 90061 seconds are 86400 + 3600 + 60 +
    // 1, one of each unit.
    const Case cases[] = {
        {86400 + 3600 + 60 + 1, "1d 1h 1m 1s"},
        {3600, "1h"},
        {0.4, nullptr},
        {0.5, "1s"},
        {59.6, "1m"},
        {2 * 86400 + 5, "2d 5s"},
        {-30, nullptr}, // a negative interval is no time at all, not a huge unsigned one
        {std::nan(""), nullptr},
    };
    for (const Case& c : cases) {
        const QString text = timeStringFromTimeInterval(c.seconds);
        if (c.expected)
            EXPECT_EQ(text, QString::fromLatin1(c.expected)) << c.seconds;
        else
            EXPECT_TRUE(text.isNull()) << c.seconds;
    }
}

TEST(Durations, WholeMinutesBetweenDates)
{
    const QDateTime start(QDate(2024, 5, 1), QTime(8, 0), QTimeZone::utc());
    struct Case {
        qint64 seconds;
        const char* expected;
    };
    // Seconds round to the nearest minute, so 29 gives 0 and 30 gives 1, and an end before the
    // start counts as 0. Smaller units stay once a larger one is shown: 1500 minutes are 1440 +
    // 60, hence "1 d 1 h 0 min".
    const Case cases[] = {
        {-600, "0 min"},       {29, "0 min"},          {30, "1 min"},
        {125 * 60, "2 h 5 min"}, {1500 * 60, "1 d 1 h 0 min"}, {(2 * 1440 + 61) * 60, "2 d 1 h 1 min"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(durationStringFromDateToDate(start, start.addSecs(c.seconds)), QString::fromLatin1(c.expected))
            << c.seconds;
}

TEST(Numbers, StringForDoubleUsesTheLocalesSeparator)
{
    struct Case {
        double value;
        const char* english;
        const char* german;
    };
    // At most two decimals, without trailing zeros or grouping marks. 2.999 rounds to "3", and
    // -0.004 becomes "0" without a minus sign. 20.0 makes sure that dropping zeros stops at the
    // decimal point.
    const Case cases[] = {
        {3.004, "3", "3"},     {2.5, "2.5", "2,5"},       {2.25, "2.25", "2,25"}, {2.999, "3", "3"},
        {-0.004, "0", "0"},    {-3.5, "-3.5", "-3,5"},    {1.96, "1.96", "1,96"}, {20.0, "20", "20"},
        {1234.5, "1234.5", "1234,5"},
    };
    for (const Case& c : cases) {
        {
            // The inner blocks end one locale before the next begins.
            LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
            EXPECT_EQ(stringForDouble(c.value), QString::fromLatin1(c.english)) << c.value;
        }
        {
            LocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
            EXPECT_EQ(stringForDouble(c.value), QString::fromLatin1(c.german)) << c.value;
        }
    }
}

TEST(Numbers, MaterialValuesAreKeptInRange)
{
    // Reflection is rounded to three decimals, 0.12345 to 0.123 and 0.1235 to 0.124, and held
    // between 0 and 1.
    EXPECT_DOUBLE_EQ(validatedReflection(0.12345), 0.123);
    EXPECT_DOUBLE_EQ(validatedReflection(0.1235), 0.124);
    EXPECT_DOUBLE_EQ(validatedReflection(1.7), 1.0);
    EXPECT_DOUBLE_EQ(validatedReflection(-0.2), 0.0);
    // Absorption is held between 0 and 15; 7.25 lies inside and passes unchanged.
    EXPECT_DOUBLE_EQ(validatedAbsorbtion(-2), 0.0);
    EXPECT_DOUBLE_EQ(validatedAbsorbtion(20), 15.0);
    EXPECT_DOUBLE_EQ(validatedAbsorbtion(7.25), 7.25);
}

TEST(Colors, HashAlphaRedGreenBlue)
{
    // Alpha comes first, so 80 is the opacity (128 of 255) and FF is red.
    const QColor red = NSColorFromString(QStringLiteral("#80FF0000"));
    EXPECT_EQ(red.alpha(), 128);
    EXPECT_EQ(red.red(), 255);
    EXPECT_EQ(red.green(), 0);
    EXPECT_EQ(red.blue(), 0);
    EXPECT_EQ(red.spec(), QColor::Rgb);

    const QColor grey = QColor::fromRgb(0x5C, 0x5C, 0x5C, 0xFF);
    // Six digits lack the alpha group, so this is not read as red but gives the same grey as a
    // null text.
    EXPECT_EQ(NSColorFromString(QStringLiteral("#FF0000")), grey);
    EXPECT_EQ(NSColorFromString(QString()), grey);
    EXPECT_EQ(colorFromString(QString()), grey);
    // The first character is not looked at; a group that is not hexadecimal reads as 0.
    EXPECT_EQ(NSColorFromString(QStringLiteral("x1020zz40")), QColor::fromRgb(0x20, 0, 0x40, 0x10));
    EXPECT_EQ(colorFromString(QStringLiteral("#FF102030")), QColor::fromRgb(0x10, 0x20, 0x30));
}

TEST(Colors, CacheAnswersTheSameFromManyThreads)
{
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 6; ++t) {
        // The counter is shared by reference and outlives the threads, which are joined below; t
        // is copied because the loop changes it.
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < 300; ++i) {
                // 7 and 256 have no common factor, so 300 steps take each thread through all 256
                // greys and then repeat 44 of them. The threads thus ask for the same texts, both
                // new and already seen.
                const int v = (i * 7 + t) % 256;
                // One arg() call fills all three places: v = 7 gives "#FF070707".
                const QString text = QStringLiteral("#FF%1%1%1").arg(v, 2, 16, QLatin1Char('0'));
                if (colorFromString(text) != QColor::fromRgb(v, v, v))
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(Versions, SplitStoresOnlyThePartsFound)
{
    // 99 marks a variable that was not written, as patch shows after the two-part "3.7".
    qint64 major = 99, minor = 99, patch = 99;
    splitVersionFromString(QStringLiteral("3.7"), &major, &minor, &patch);
    EXPECT_EQ(major, 3);
    EXPECT_EQ(minor, 7);
    EXPECT_EQ(patch, 99);
    // A null pointer skips its part, so minor still holds 7 from the call before. The fourth part
    // is ignored.
    splitVersionFromString(QStringLiteral("10.2.3.4"), &major, nullptr, &patch);
    EXPECT_EQ(major, 10);
    EXPECT_EQ(minor, 7);
    EXPECT_EQ(patch, 3);
    // A part that is present but has no leading number is stored as 0, unlike a missing one, which
    // leaves the variable alone; "5b" gives 5.
    splitVersionFromString(QStringLiteral("2.x.5b"), &major, &minor, &patch);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(patch, 5);
}

TEST(Versions, RequiredVersionComparesMajorMinorPatchInOrder)
{
    // The application version is global to the process, so it is kept here and put back at the
    // end.
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.5.1"));
    struct Case {
        const char* required;
        bool met;
    };
    // Parts compare as numbers, and the first difference decides: 2.10.0 is newer than 2.5.1 since
    // 10 > 5, while 1.9.9 is met because of its major number alone. Missing parts never raise the
    // requirement in "2.5" or the empty text.
    const Case cases[] = {
        {"2.5.1", true}, {"2.5.0", true},  {"2.4.9", true}, {"1.9.9", true},  {"2.5", true},   {"", true},
        {"2.5.2", false}, {"2.6.0", false}, {"3.0.0", false}, {"2.10.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isRequiredVersion(QString::fromLatin1(c.required)), c.met) << c.required;
    QCoreApplication::setApplicationVersion(saved);
}

TEST(CheckboxImage, IsAStrokedMarkOnATransparentSquare)
{
    const QImage image = checkboxImage();
    // Fatal, because the pixel reads below need coordinates inside the image.
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(15, 15)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 15)), 0);
    // The corner of the mark, (7, 4) measured upwards, is at row 12 from the top.
    const QColor mark = QColor::fromRgba(image.pixel(7, 12));
    EXPECT_EQ(mark.alpha(), 255);
    EXPECT_EQ(mark.rgb(), QGuiApplication::palette().color(QPalette::Highlight).rgb());
    // Row 3 mirrors row 12, as 15 - 12 = 3, so a mark drawn upside down would fail here.
    EXPECT_EQ(qAlpha(image.pixel(7, 3)), 0);
}

TEST(CatalogueScrambler, TopBitsSteerTheWalk)
{
    struct Case {
        QByteArray in;
        QByteArray out;
    };
    // With the key 0x5B, 0x41 turns into 0x1A, the exclusive or of the two, while 0x80 and 0x90
    // come through unchanged in these rows. Empty input gives empty output.
    const Case cases[] = {
        {QByteArray("\x41\x80\x41\x41", 4), QByteArray("\x1a\x80\x1a\x1a", 4)},
        {QByteArray("\x80\xff", 2), QByteArray("\x80\xa4", 2)},
        {QByteArray("\x41\x90", 2), QByteArray("\x1a\x90", 2)},
        {QByteArray(), QByteArray()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encryptData(c.in, 0x5B), c.out) << c.in.toHex().constData();
}

TEST(CatalogueScrambler, SecondPassRestoresAnyData)
{
    // A fixed seed gives the same data on each run, so a failure can be repeated.
    QRandomGenerator random(20240105);
    for (int round = 0; round < 50; ++round) {
        // Leaving the bytes uninitialized is fine because the loop below fills each one. The
        // length runs from 1 to 399, since the upper bound is excluded.
        QByteArray data(int(random.bounded(1, 400)), Qt::Uninitialized);
        for (char& byte : data)
            byte = char(random.bounded(256));
        // Keys run from 0 to 127, so the top bit of a key is never set.
        const quint8 key = quint8(random.bounded(128));
        const QByteArray scrambled = encryptData(data, key);
        EXPECT_EQ(scrambled.size(), data.size());
        // The same call with the same key both scrambles and restores; there is no separate
        // inverse.
        EXPECT_EQ(encryptData(scrambled, key), data) << "key " << int(key);
    }
    const QByteArray json("{\"JsonVersion\": 7, \"Vendors\": [\"\xc3\xa9t\xc3\xa9\"]}");
    const QByteArray scrambled = encryptData(json, catalogueScramblerKey());
    // Without this check a function that returned its input unchanged would pass the round trip.
    EXPECT_NE(scrambled, json);
    EXPECT_EQ(encryptData(scrambled, catalogueScramblerKey()), json);
}

TEST(CatalogueScrambler, KeyComesFromTheSettingsWithTheShippedDefault)
{
    BriskenDefaults& defaults = BriskenDefaults::standard();
    // Settings outlast a test, so a key stored earlier has to go before the default can show.
    defaults.remove(kCatalogueScramblerKeyDefaultsKey);
    EXPECT_EQ(catalogueScramblerKey(), kDefaultCatalogueScramblerKey);
    defaults.setValue(kCatalogueScramblerKeyDefaultsKey, 0x21);
    EXPECT_EQ(catalogueScramblerKey(), 0x21);
    // One value above 127, one below 0 and one that is no number; each falls back to the default
    // and leaves a message.
    for (const QVariant& bad : {QVariant(200), QVariant(-1), QVariant(QStringLiteral("abc"))}) {
        defaults.setValue(kCatalogueScramblerKeyDefaultsKey, bad);
        // Created before the call and anew in each round, so that the text checked belongs to this
        // value alone.
        StderrCapture capture;
        EXPECT_EQ(catalogueScramblerKey(), kDefaultCatalogueScramblerKey);
        EXPECT_TRUE(capture.text().startsWith(QStringLiteral("catalogueScramblerKey")));
    }
    // Leaves no key behind that would change the result of scrambling elsewhere in the same run.
    defaults.remove(kCatalogueScramblerKeyDefaultsKey);
}
