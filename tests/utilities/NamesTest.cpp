/*
 * Checks how free names are found for items, copies, walls and surveys, and the alert that offers
 * a suggested name. Names are measured in UTF-16 units, with 32 as the usual limit: a name that is
 * too long is cut, marked with an ellipsis and then numbered, and the number is kept whole. Small
 * helpers build names with a surrogate pair at a chosen place and look for halves left behind by a
 * cut. The expected texts spell out the arithmetic of each cut.
 */
#include "BriskenAlert.h"
#include "BriskenNames.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

namespace {

// One UTF-16 unit, so it takes exactly one place of the length limit.
const QString kEllipsis = QStringLiteral("\u2026");

QString repeated(const QString& unit, int count)
{
    return unit.repeated(count);
}

// A name of `length` units whose unit at `index` starts a surrogate pair (U+1F4F6), the rest ASCII.
QString withPairAt(qsizetype length, qsizetype index)
{
    // The pair fills index and index + 1, so index may be at most length - 2.
    QString text(length, QLatin1Char('a'));
    text[index] = QChar(0xD83D);
    text[index + 1] = QChar(0xDCF6);
    return text;
}

// Looks for either half without its partner. A high surrogate needs a low one right after it and a
// low one needs a high one right before it, so a half at the start or end of the text counts as
// broken too.
bool hasBrokenSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && (i + 1 >= text.size() || !text[i + 1].isLowSurrogate()))
            return true;
        if (text[i].isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate()))
            return true;
    }
    return false;
}

} // namespace

TEST(UniqueName, NumbersAfterTheHighestTakenVariantWithTheCaseRule)
{
    const QStringList levels = {QStringLiteral("Level"), QStringLiteral("level (2)")};
    // The third argument ignores case and the fourth puts the number in parentheses. Ignoring
    // case, "level (2)" takes number 2, so the next is 3.
    EXPECT_EQ(uniqueNameForNameWithNamesArray(QStringLiteral("Level"), levels, true, true), QStringLiteral("Level (3)"));
    // With case respected, "level (2)" is a different name and number 2 is free.
    EXPECT_EQ(uniqueNameForNameWithNamesArray(QStringLiteral("Level"), levels, false, true), QStringLiteral("Level (2)"));
    // The bare name is free because "Level" differs in case. A taken numbered form, here "level
    // (2)", does not make the bare name count as taken.
    EXPECT_EQ(uniqueNameForNameWithNamesArray(QStringLiteral("level"), levels, false, true), QStringLiteral("level"));
    EXPECT_EQ(uniqueNameForNameWithNamesArray(QStringLiteral("Custom model"),
                                              {QStringLiteral("custom model"), QStringLiteral("Custom model 2")}, true,
                                              false),
              QStringLiteral("Custom model 3"));
    EXPECT_EQ(uniqueNameForNameWithNamesArray(QStringLiteral("Group"), {}, false, false), QStringLiteral("Group"));
}

TEST(UniqueName, KeepsWithin32UnitsAndShowsTheNumberInFull)
{
    // Cut to 31 units plus the ellipsis, which makes 32.
    const QString long40 = repeated(QStringLiteral("b"), 40);
    // A free name that is too long is still cut.
    EXPECT_EQ(uniqueNameForNameWithNamesArray(long40, {}, true, true), repeated(QStringLiteral("b"), 31) + kEllipsis);

    // A taken 32-unit name: 27 units, trimmed, the ellipsis, a space and "(2)".
    const QString name32 = QStringLiteral("Ground floor east wing abc defgh");
    // The arithmetic below holds only for a name of exactly 32 units, so the literal is checked
    // first.
    ASSERT_EQ(name32.size(), 32);
    const QString result = uniqueNameForNameWithNamesArray(name32, {name32}, true, true);
    // " (2)" takes 4 units and the ellipsis 1, which leaves 27. The first 27 units end in a space,
    // which is trimmed, so the result has 26 + 1 + 4 = 31 units.
    EXPECT_EQ(result, QStringLiteral("Ground floor east wing abc\u2026 (2)"));
    EXPECT_LE(result.size(), 32);

    // The cut of a long name already holds an ellipsis; it is not doubled when numbering.
    const QString cut = repeated(QStringLiteral("c"), 31) + kEllipsis;
    // The 40 units are first cut to the taken name. Numbering then keeps 27 letters and adds one
    // ellipsis and " (2)", which makes 32.
    EXPECT_EQ(uniqueNameForNameWithNamesArray(repeated(QStringLiteral("c"), 40), {cut}, true, true),
              repeated(QStringLiteral("c"), 27) + kEllipsis + QStringLiteral(" (2)"));
}

TEST(UniqueName, CutsNeverSplitASurrogatePair)
{
    // Pairs placed exactly across each cut position the rules use.
    struct Case {
        QString name;
        QStringList taken;
        bool parentheses;
    };
    // Each pair starts on the last unit that a plain cut would keep. For the cut at 31 it fills
    // units 30 and 31, so a plain cut would leave a lone high half. Without parentheses the number
    // " 2" takes only 2 units, which moves the cut from 27 to 29.
    const Case cases[] = {
        {withPairAt(40, 30), {}, true},                  // step-one cut at 31
        {withPairAt(32, 26), {withPairAt(32, 26)}, true}, // numbered cut at 27
        {withPairAt(32, 28), {withPairAt(32, 28)}, false},// numbered cut at 29
    };
    for (const Case& c : cases) {
        const QString result = uniqueNameForNameWithNamesArray(c.name, c.taken, true, c.parentheses);
        EXPECT_FALSE(hasBrokenSurrogate(result)) << qPrintable(result);
        EXPECT_LE(result.size(), 32);
        // The ellipsis proves that the name really was cut; an uncut name would pass the other two
        // checks for the wrong reason.
        EXPECT_TRUE(result.contains(kEllipsis));
    }
    // The pair fills units 4 and 5. Asking for 5 units would split it, so only 4 come back; asking
    // for 6 keeps it whole.
    EXPECT_EQ(leftWithoutSplittingSurrogates(withPairAt(10, 4), 5), QString(4, QLatin1Char('a')));
    EXPECT_EQ(leftWithoutSplittingSurrogates(withPairAt(10, 4), 6).size(), 6);
}

TEST(UniqueName, StartAndLimitChoices)
{
    const QStringList taken = {QStringLiteral("Patch antenna")};
    // The last two arguments are the first number to try and the length limit. A start of -1
    // forbids numbering, so a taken name yields null.
    EXPECT_TRUE(uniqueNameForNameWithNamesArrayStartWithMaxLen(QStringLiteral("Patch antenna"), taken, true, true, -1, 32)
                    .isNull());
    EXPECT_EQ(uniqueNameForNameWithNamesArrayStartWithMaxLen(QStringLiteral("Patch antenna"), taken, true, false, 1, 0),
              QStringLiteral("Patch antenna 1"));
    const QString long50 = repeated(QStringLiteral("d"), 50);
    // A limit of 0 means no limit: all 50 units stay.
    EXPECT_EQ(uniqueNameForNameWithNamesArrayStartWithMaxLen(long50, {}, true, true, 2, 0), long50);
    // A limit that leaves no room for the number gives no name instead of looping for ever.
    EXPECT_TRUE(uniqueNameForNameWithNamesArrayStartWithMaxLen(QStringLiteral("abc"), {QStringLiteral("abc")}, true, true,
                                                               2, 3)
                    .isNull());
}

TEST(DuplicateName, AddsTheCopySuffixThenNumbersIt)
{
    // A free name is returned without the suffix.
    EXPECT_EQ(duplicateNameForNameWithUsedNames(QStringLiteral("Office"), {}), QStringLiteral("Office"));
    EXPECT_EQ(duplicateNameForNameWithUsedNames(QStringLiteral("Office"), {QStringLiteral("office")}),
              QStringLiteral("Office (copy)"));
    // Both the name and its copy are taken when case is ignored, so the number goes after the
    // suffix.
    EXPECT_EQ(duplicateNameForNameWithUsedNames(QStringLiteral("Office"),
                                                {QStringLiteral("Office"), QStringLiteral("OFFICE (COPY)")}),
              QStringLiteral("Office (copy) (2)"));
    // With false as the last argument case matters, and "office" does not take "Office". In the
    // next check "office (copy)" leaves "Office (copy)" free for the same reason.
    EXPECT_EQ(duplicateNameForNameWithUsedNamesIgnoreCase(QStringLiteral("Office"), {QStringLiteral("office")}, false),
              QStringLiteral("Office"));
    EXPECT_EQ(duplicateNameForNameWithUsedNamesIgnoreCase(
                  QStringLiteral("Office"), {QStringLiteral("Office"), QStringLiteral("office (copy)")}, false),
              QStringLiteral("Office (copy)"));

    // Long names give way to the suffix: 32 units in all, the suffix whole.
    const QString long30 = repeated(QStringLiteral("e"), 30);
    const QString first = duplicateNameForNameWithUsedNames(long30, {long30});
    // 24 letters, the ellipsis and the 7 units of " (copy)" make 32.
    EXPECT_EQ(first, repeated(QStringLiteral("e"), 24) + kEllipsis + QStringLiteral(" (copy)"));
    const QString second = duplicateNameForNameWithUsedNames(long30, {long30, first});
    // The 4 units of " (2)" come out of the name and not the suffix: 20 + 1 + 7 + 4 = 32.
    EXPECT_EQ(second, repeated(QStringLiteral("e"), 20) + kEllipsis + QStringLiteral(" (copy) (2)"));
    EXPECT_EQ(second.size(), 32);

    // The pair fills units 23 and 24, across the cut at 24 used for the copy suffix.
    const QString paired = withPairAt(30, 23);
    EXPECT_FALSE(hasBrokenSurrogate(duplicateNameForNameWithUsedNames(paired, {paired})));
}

TEST(WallName, ANameContinuedAfterASpaceCountsAsTaken)
{
    struct Case {
        const char* name;
        QStringList walls;
        const char* expected;
    };
    // "Wallpaper" has no space after "Wall", so it does not take the name. "Wall 2 a" takes both
    // "Wall" and "Wall 2", since each is followed by a space there, which leaves "Wall 3". The
    // third case shows that case is ignored.
    const Case cases[] = {
        {"Wall", {QStringLiteral("Wallpaper")}, "Wall"},
        {"Wall", {QStringLiteral("Wall 2 a")}, "Wall 3"},
        {"Wall", {QStringLiteral("wall"), QStringLiteral("WALL 2")}, "Wall 3"},
        {"Door", {QStringLiteral("Wall")}, "Door"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uniqueWallNameForNameWithNamesArray(QString::fromUtf8(c.name), c.walls), QString::fromUtf8(c.expected));

    const QString long32 = repeated(QStringLiteral("w"), 32);
    const QString numbered = uniqueWallNameForNameWithNamesArray(long32, {long32});
    // Wall numbers have no parentheses, so " 2" needs 2 units: 29 + 1 + 2 = 32.
    EXPECT_EQ(numbered, repeated(QStringLiteral("w"), 29) + kEllipsis + QStringLiteral(" 2"));
}

TEST(SurveyName, NumberAndUSDateWithUnsafeCharactersReplaced)
{
    // A German default locale would show up in the month name or the order of the date if the
    // function followed it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDateTime date(QDate(2024, 1, 5), QTime(12, 0));
    EXPECT_EQ(nameForSurveyWithNumberAndDate(3, date), QStringLiteral("#3 Jan 5, 2024"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // Without a date the current one is used, so only the fixed parts, the number and the year,
    // are compared.
    const QString now = nameForSurveyWithNumberAndDate(12);
    EXPECT_TRUE(now.startsWith(QStringLiteral("#12 "))) << qPrintable(now);
    EXPECT_TRUE(now.endsWith(QString::number(QDate::currentDate().year()))) << qPrintable(now);
    // These include path separators, wildcards and line breaks, which would cause trouble in a
    // file name.
    for (QChar c : QStringLiteral("/\\?*|\"<>:\r\n"))
        EXPECT_FALSE(now.contains(c));
}

TEST(NameIsTakenAlert, AcceptsTheSuggestionOnlyWithTheFirstButton)
{
    // Only index 0, the first button, accepts the suggestion; 1 and -1 both have to give false.
    // The fourth call has no suggestion to accept and gives false as well.
    auto presenter = std::make_shared<BriskenScriptedAlertPresenter>(std::vector<int>{0, 1, -1});
    BriskenAlertPresenter::setShared(presenter);
    EXPECT_TRUE(showNameIsTakenAlertChangeWithName(QStringLiteral("Level (2)")));
    EXPECT_FALSE(showNameIsTakenAlertChangeWithName(QStringLiteral("Level (2)")));
    EXPECT_FALSE(showNameIsTakenAlertChangeWithName(QStringLiteral("Level (2)")));
    EXPECT_FALSE(showNameIsTakenAlertChangeWithName(QString()));
    BriskenAlertPresenter::setShared(nullptr);

    const auto shown = presenter->shownAlerts();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].messageText,
              QStringLiteral("This name is already taken. Would you like to use \"Level (2)\" instead?"));
    EXPECT_EQ(shown[0].buttons, (QStringList{QStringLiteral("Use suggested"), QStringLiteral("No, thanks")}));
    EXPECT_EQ(shown[0].style, BriskenAlertStyle::Warning);
    // Without a suggestion only the plain alert is shown.
    EXPECT_EQ(shown[3].messageText, QStringLiteral("This name is already taken. Please choose a different one."));
    EXPECT_TRUE(shown[3].buttons.isEmpty());
}
