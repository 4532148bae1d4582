/*
 * Checks the formatters that guard text fields while the user types and that turn values into
 * display text. An edit is described by the text before, the replaced range, the proposed text and
 * the caret; the check either accepts it or rewrites the proposal and caret in place and answers
 * false. The tests build such edits by hand, derive them from the texts before and after, or let a
 * real QLineEdit produce them. The number formatter instead takes the whole text, and beeps when
 * it refuses.
 */
#include "controls/ORStringFormatter.h"
#include "controls/WSOnlineNumberFormatter.h"

#include <gtest/gtest.h>

#include <limits>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Runs the edit check for "the field held `before` with [selStart, selStart + selLength) selected,
// and the user inserted `typed`".
ORPartialEdit typeInto(const QString& before, qsizetype selStart, qsizetype selLength, const QString& typed)
{
    ORPartialEdit edit;
    edit.original = before;
    edit.originalLocation = selStart;
    edit.originalLength = selLength;
    // replace() changes the string it is called on, hence the copy. For "Floor" with "a/b" typed
    // at 5 the proposal is "Floora/b" and the caret lands at 5 + 3 = 8.
    edit.proposed = QString(before).replace(selStart, selLength, typed);
    edit.proposedLocation = selStart + typed.size();
    return edit;
}

}

TEST(NameFormatter, EditCheckTable)
{
    const ORNameFormatter formatter;
    const QString thirtyTwo(32, QLatin1Char('x'));
    // An answer of true means the edit stands as typed; false means the formatter changed it, and
    // after and caret say what it must have become.
    struct Case {
        const char* what;
        QString before;
        qsizetype selStart, selLength;
        QString typed;
        bool answer;
        QString after;
        qsizetype caret;
    };
    // The limit of 32 counts the text after the replacement: a full field with 5 characters
    // selected and one typed has 32 - 5 + 1 = 28, which fits. In a full field without a selection
    // the typed character is dropped, not the end of the old text.
    const Case cases[] = {
        {"a colon at the end", QStringLiteral("abc"), 3, 0, QStringLiteral(":"), false, QStringLiteral("abc"), 3},
        {"a paste with a slash", QStringLiteral("Floor"), 5, 0, QStringLiteral("a/b"), false, QStringLiteral("Floorab"), 7},
        {"a 40-character paste", QString(), 0, 0, QString(40, QLatin1Char('q')), false, QString(32, QLatin1Char('q')), 32},
        {"a full field", thirtyTwo, 32, 0, QStringLiteral("y"), false, thirtyTwo, 32},
        {"replacing a selection of 5", thirtyTwo, 10, 5, QStringLiteral("y"), true,
         thirtyTwo.left(10) + QStringLiteral("y") + thirtyTwo.mid(15), 11},
        {"two pasted lines join", QString(), 0, 0, QStringLiteral("one\ntwo"), false, QStringLiteral("onetwo"), 6},
        {"plain typing", QStringLiteral("ab"), 1, 0, QStringLiteral("x"), true, QStringLiteral("axb"), 2},
        {"a slash typed in the middle", QStringLiteral("ab"), 1, 0, QStringLiteral("/"), false, QStringLiteral("ab"), 1},
    };
    for (const Case& c : cases) {
        // A fresh edit for each case, and not const, because the check may rewrite it.
        ORPartialEdit edit = typeInto(c.before, c.selStart, c.selLength, c.typed);
        EXPECT_EQ(formatter.isPartialStringValid(edit), c.answer) << c.what;
        if (!c.answer) {
            EXPECT_EQ(edit.proposed, c.after) << c.what;
            EXPECT_EQ(edit.proposedLocation, c.caret) << c.what;
        } else {
            EXPECT_EQ(edit.proposed, c.after) << c.what;
        }
    }
}

TEST(NameFormatter, DeletingFromAFullFieldStillWorks)
{
    const ORNameFormatter formatter;
    const QString full(32, QLatin1Char('x'));
    // The shortened text still has 31 characters and the caret at its end; a full field must never
    // block its own shortening.
    ORPartialEdit edit = ORTextFormatter::editFromTexts(full, full.left(31), 31);
    EXPECT_TRUE(formatter.isPartialStringValid(edit));
    EXPECT_EQ(edit.proposed, full.left(31));
}

TEST(NameFormatter, AnOverlongTextAlreadyInTheFieldIsLeftAlone)
{
    ORStringFormatter formatter;
    formatter.setLengthLimit(4);
    // Removes the "e" under a limit of 4, which leaves 5 characters, still one too many.
    ORPartialEdit edit = ORTextFormatter::editFromTexts(QStringLiteral("abcdef"), QStringLiteral("abcdf"), 4);
    formatter.isPartialStringValid(edit);
    // A deletion inserts nothing: the text stays as the user left it, over the limit or not.
    EXPECT_EQ(edit.proposed, QStringLiteral("abcdf"));
    EXPECT_EQ(edit.proposedLocation, 4);
}

TEST(NameFormatter, EditsFoundFromTheTextsBeforeAndAfter)
{
    const ORPartialEdit paste = ORTextFormatter::editFromTexts(QStringLiteral("Floor"), QStringLiteral("Floora/b"), 8);
    // The shared head "Floor" puts the change at 5, and nothing of the old text was replaced.
    EXPECT_EQ(paste.originalLocation, 5);
    EXPECT_EQ(paste.originalLength, 0);
    const ORPartialEdit replace = ORTextFormatter::editFromTexts(QStringLiteral("hello world"), QStringLiteral("hello X"), 7);
    // The head "hello " is 6 long and no tail is shared, so all 5 letters of "world" count as
    // replaced.
    EXPECT_EQ(replace.originalLocation, 6);
    EXPECT_EQ(replace.originalLength, 5);
    // Typing a letter equal to its neighbour: the head never passes the caret.
    const ORPartialEdit repeat = ORTextFormatter::editFromTexts(QStringLiteral("aa"), QStringLiteral("aaa"), 1);
    // By comparison alone the shared head would be 2 long; the caret at 1 holds it to 1, and the
    // other "a" counts as the unchanged tail, so nothing is replaced.
    EXPECT_EQ(repeat.originalLocation, 1);
    EXPECT_EQ(repeat.originalLength, 0);
}

TEST(NameFormatter, ALineEditDrivenByKeystrokesDropsIllegalCharacters)
{
    QLineEdit field;
    ORTextFormatter::attach(std::make_shared<ORNameFormatter>(), &field);
    for (const QString& key : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(":"), QStringLiteral("c")}) {
        // The key code is 0 because the line edit inserts the event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(&field, &press);
    }
    EXPECT_EQ(field.text(), QStringLiteral("abc"));
    EXPECT_EQ(field.cursorPosition(), 3);
    field.setText(QString(32, QLatin1Char('z')));
    QKeyEvent more(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("q"));
    QApplication::sendEvent(&field, &more);
    EXPECT_EQ(field.text(), QString(32, QLatin1Char('z')));
}

TEST(StringFormatter, WholeTextRulesAndDisplay)
{
    ORStringFormatter formatter;
    EXPECT_EQ(formatter.lengthLimit(), 255);
    formatter.setIllegalCharecters(QStringLiteral("/"));
    formatter.setLengthLimit(3);
    // Illegal characters go before the length is cut: "a/bcd" becomes "abcd", then "abc". Cutting
    // first would leave "a/b" and end as "ab".
    EXPECT_EQ(formatter.applyToWholeText(QStringLiteral("a/bcd")), QStringLiteral("abc"));
    // A limit of 0 means no limit, not an empty text.
    formatter.setLengthLimit(0);
    EXPECT_EQ(formatter.applyToWholeText(QStringLiteral("a/bcd")), QStringLiteral("abcd"));
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(formatter.stringForObjectValue(12), QStringLiteral("12"));
}

TEST(NumberFormatter, DisplayTable)
{
    WSOnlineNumberFormatter formatter;
    // A fixed separator keeps the expected texts independent of the machine's locale.
    formatter.setDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(formatter.stringForObjectValue(3), std::optional<QString>(QStringLiteral("3")));
    EXPECT_EQ(formatter.stringForObjectValue(2.5), std::optional<QString>(QStringLiteral("2,5")));
    EXPECT_EQ(formatter.stringForObjectValue(2.25), std::optional<QString>(QStringLiteral("2,25")));
    // 1.005 has no exact binary form and lies slightly below, so two decimals give "1,00"; the
    // expected text comes from the same kind of rounding.
    EXPECT_EQ(formatter.stringForObjectValue(1.005), std::optional<QString>(QString::asprintf("%.2f", 1.005).replace('.', ',')));
    EXPECT_EQ(formatter.stringForObjectValue(QStringLiteral("3")), std::nullopt);

    // Values past any integer type, and values without digits, from a damaged file.
    const struct {
        // The signed 64-bit maximum is about 9.22e18, so 9.3e18 and 1e19 would not survive a
        // conversion to such an integer. Values without digits have no text at all, and negative
        // zero loses its sign.
        double value;
        std::optional<QString> text;
    } edges[] = {
        { 1e19, QStringLiteral("10000000000000000000") },
        { -1e19, QStringLiteral("-10000000000000000000") },
        { 9.3e18, QStringLiteral("9300000000000000000") },
        { -0.0, QStringLiteral("0") },
        { std::numeric_limits<double>::infinity(), std::nullopt },
        { -std::numeric_limits<double>::infinity(), std::nullopt },
        { std::numeric_limits<double>::quiet_NaN(), std::nullopt },
    };
    for (const auto& e : edges)
        EXPECT_EQ(formatter.stringForObjectValue(e.value), e.text) << e.value;
    EXPECT_EQ(formatter.stringForObjectValue(1e300)->size(), 301) << "every digit of a huge whole number";
}

TEST(NumberFormatter, KeystrokeTable)
{
    int beeps = 0;
    // The hook is static and so shared by every formatter. It refers to the local counter, so it
    // has to be taken out again before this test returns.
    WSOnlineNumberFormatter::setBeepForTesting([&beeps] { ++beeps; });
    WSOnlineNumberFormatter open;
    open.setDecimalSeparator(QLatin1Char('.'));
    // Copied after the separator was set, so both use the point and differ only in the minimum.
    WSOnlineNumberFormatter positive = open;
    positive.setMinimum(0.0);
    struct Case {
        const WSOnlineNumberFormatter* formatter;
        const char* text;
        bool valid;
    };
    // The check runs on unfinished input: an empty text must pass, or the field could not be
    // cleared. A minus counts only in front, and only where the minimum allows negative numbers.
    const Case cases[] = {
        {&positive, "-1", false}, {&open, "-1.5", true}, {&open, "1-", false}, {&open, "1.2.3", false},
        {&open, "", true},        {&open, "12a", false}, {&positive, "0.25", true},
    };
    for (const Case& c : cases) {
        const int before = beeps;
        EXPECT_EQ(c.formatter->isPartialStringValid(QString::fromLatin1(c.text)), c.valid) << c.text;
        EXPECT_EQ(beeps - before, c.valid ? 0 : 1) << c.text;
    }
    WSOnlineNumberFormatter::setBeepForTesting(nullptr);
}
