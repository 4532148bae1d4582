/*
 * Checks a multi-line text field from both sides: through its own setters and through the text
 * view inside it. Edits made with the view's cursor stand in for typing, so the field has to
 * notice them itself to run its formatter, send its change signal and update the placeholder. Each
 * test builds its own field, so no state passes between them.
 */
#include "controls/ORScrollableTextField.h"
#include "controls/ORStringFormatter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

TEST(ScrollableTextField, TheFormatterAppliesToTheWholeTextKeepingTheCaret)
{
    ORScrollableTextField field;
    field.setFormatter(std::make_shared<ORNameFormatter>());
    QTextCursor cursor = field.textView()->textCursor();
    // textCursor() returns a copy, but inserting through it still edits the shared document. Of
    // the 40 characters 32 are kept, and the view's own caret must land at 32, not back at the
    // start.
    cursor.insertText(QString(40, QLatin1Char('a')));
    EXPECT_EQ(field.stringValue(), QString(32, QLatin1Char('a')));
    EXPECT_EQ(field.textView()->textCursor().position(), 32);
    field.textView()->textCursor().insertText(QStringLiteral(":"));
    EXPECT_EQ(field.stringValue(), QString(32, QLatin1Char('a')));
}

TEST(ScrollableTextField, SettingTheSameTextAgainChangesNothing)
{
    ORScrollableTextField field;
    int changes = 0;
    QObject::connect(&field, &ORScrollableTextField::controlTextDidChange, [&changes] { ++changes; });
    field.setStringValue(QStringLiteral("hello"));
    field.setStringValue(QStringLiteral("hello"));
    // Setting text from code sends no signal, not even for the first "hello"; the insertion below
    // does.
    EXPECT_EQ(changes, 0);
    field.textView()->textCursor().insertText(QStringLiteral("!"));
    EXPECT_EQ(changes, 1);
}

TEST(ScrollableTextField, ThePlaceholderShowsOnlyOverAnEmptyText)
{
    ORScrollableTextField field;
    field.resize(200, 60);
    field.setPlaceholderString(QStringLiteral("Description"));
    EXPECT_TRUE(field.isPlaceholderVisible());
    field.textView()->textCursor().insertText(QStringLiteral("x"));
    EXPECT_FALSE(field.isPlaceholderVisible());
    // Clearing goes straight to the inner view, past the field's setters.
    field.textView()->clear();
    EXPECT_TRUE(field.isPlaceholderVisible());
    field.setPlaceholderString(QString());
    EXPECT_FALSE(field.isPlaceholderVisible());
}

TEST(ScrollableTextField, DisabledAndReadOnlyStates)
{
    ORScrollableTextField field;
    field.setStringValue(QStringLiteral("text"));
    field.setFieldEnabled(false);
    EXPECT_TRUE(field.textView()->isReadOnly());
    EXPECT_EQ(field.textView()->palette().color(QPalette::Text), field.palette().color(QPalette::Disabled, QPalette::Text));
    // The colour is set while the field is disabled and has to be remembered until it is enabled
    // again.
    field.setTextColor(QColor(Qt::darkBlue));
    field.setFieldEnabled(true);
    EXPECT_FALSE(field.textView()->isReadOnly());
    EXPECT_EQ(field.textView()->palette().color(QPalette::Text), QColor(Qt::darkBlue));
    // Read-only but selectable: the text can be selected, not changed.
    field.setEditable(false);
    EXPECT_TRUE(field.textView()->isReadOnly());
    EXPECT_TRUE(field.textView()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_FALSE(field.textView()->textInteractionFlags() & Qt::TextEditable);
}

TEST(ScrollableTextField, ANumberLikeFormatterIsNotApplied)
{
    // A formatter that is not a plain text one: it changes what is typed.
    struct Upper : ORTextFormatter {
        bool isPartialStringValid(ORPartialEdit& edit) const override
        {
            edit.proposed = edit.proposed.toUpper();
            return false;
        }
    };
    ORScrollableTextField field;
    field.setFormatter(std::make_shared<Upper>());
    // If the field used this formatter, the text would come back as "ABC".
    field.setStringValue(QStringLiteral("abc"));
    EXPECT_EQ(field.stringValue(), QStringLiteral("abc"));
}
