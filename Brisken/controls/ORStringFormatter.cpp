/*
 * Checks what the user types into a line edit and puts a corrected text back when needed. A
 * binding object, owned by the field, remembers the text before each edit; on textEdited it works
 * out the replaced range, passes it to the formatter and, if the formatter rewrote the text, sets
 * the new text and caret. The string formatter drops listed characters and cuts to a length, and
 * the name formatter only presets those two rules.
 */
#include "ORStringFormatter.h"

#include <QLineEdit>
#include <QPointer>

#include <algorithm>

QString ORTextFormatter::stringForObjectValue(const QVariant& value) const
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (!value.isValid())
        return QString();
    return value.toString();
}

ORPartialEdit ORTextFormatter::editFromTexts(const QString& before, const QString& after, qsizetype caret)
{
    caret = std::clamp<qsizetype>(caret, 0, after.size());
    qsizetype head = 0;
    const qsizetype headLimit = std::min(before.size(), caret);
    while (head < headLimit && before[head] == after[head])
        ++head;
    // The tail stays behind the caret and never reuses characters counted in the head. From "abcd"
    // to "abXd" with the caret at 3, head is 2 and tail 1, so the replaced range is one character
    // at 2.
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - caret && tail < after.size() - head
           && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    ORPartialEdit edit;
    edit.proposed = after;
    edit.proposedLocation = caret;
    edit.proposedLength = 0;
    edit.original = before;
    edit.originalLocation = head;
    edit.originalLength = before.size() - head - tail;
    return edit;
}

namespace {

// Keeps the text before each user edit so that the edit can be described to the formatter.
class ORFormatterBinding : public QObject {
public:
    // The field is the parent and deletes the binding; the shared pointer keeps the formatter
    // alive until then.
    ORFormatterBinding(std::shared_ptr<const ORTextFormatter> formatter, QLineEdit* field)
        : QObject(field)
        , formatter_(std::move(formatter))
        , field_(field)
        , current_(field->text())
    {
        // Qt may announce the change before or after the edit itself, so both the text before
        // the last change and the current one are kept.
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
            previous_ = current_;
            current_ = text;
        });
        connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { onEdited(text); });
    }

private:
    void onEdited(const QString& text)
    {
        if (editing_)
            return;
        // If `current_` already equals the new text, textChanged came first and the old text has
        // moved to `previous_`.
        const QString before = current_ == text ? previous_ : current_;
        ORPartialEdit edit = ORTextFormatter::editFromTexts(before, text, field_->cursorPosition());
        const bool accepted = formatter_->isPartialStringValid(edit);
        // A refusal that leaves the text as typed needs no write, which would only move the caret.
        if (!accepted && edit.proposed != text) {
            editing_ = true;
            // setText() emits textChanged, so `current_` follows the correction. It also moves the
            // caret to the end, hence the caret or selection is set afterwards.
            field_->setText(edit.proposed);
            if (edit.proposedLength > 0)
                field_->setSelection(int(edit.proposedLocation), int(edit.proposedLength));
            else
                field_->setCursorPosition(int(edit.proposedLocation));
            editing_ = false;
        }
    }

    std::shared_ptr<const ORTextFormatter> formatter_;
    QPointer<QLineEdit> field_;
    QString previous_;
    QString current_;
    bool editing_ = false;
};

}

void ORTextFormatter::attach(const std::shared_ptr<const ORTextFormatter>& formatter, QLineEdit* field)
{
    if (!formatter || !field)
        return;
    new ORFormatterBinding(formatter, field);
}

ORStringFormatter::ORStringFormatter() = default;

QTextCharFormat ORStringFormatter::attributesForDisplay(const QTextCharFormat& defaults) const
{
    return textAttributes_ ? *textAttributes_ : defaults;
}

bool ORStringFormatter::isPartialStringValid(ORPartialEdit& edit) const
{
    const QString& P = edit.proposed;
    const QString& O = edit.original;
    const qsizetype a = std::clamp<qsizetype>(edit.originalLocation, 0, O.size());
    const qsizetype n = std::clamp<qsizetype>(edit.originalLength, 0, O.size() - a);
    const qsizetype kept = O.size() - n;
    // The inserted text is the `k` units that end at the caret. Replacing "c" in "abcd" by "X/Y"
    // gives "abX/Yd", caret 5: `kept` is 3, `k` is 3 and `start` 2. With "/" illegal and a limit
    // of 4, "X/Y" becomes "XY", then "X", and the result is "abXd" with the caret at 3.
    const qsizetype k = P.size() > kept ? P.size() - kept : 0;
    const qsizetype end = std::clamp<qsizetype>(edit.proposedLocation, 0, P.size());
    const qsizetype start = std::max<qsizetype>(end - k, 0);
    QString inserted = P.mid(start, std::min(k, P.size() - start));

    bool answer = true;
    qsizetype caret = std::max<qsizetype>(edit.proposedLocation, 0);
    if (!illegalCharecters_.isEmpty() && !inserted.isEmpty()) {
        // Inside this block the name hides the outer count `kept`, which the length check below
        // uses.
        QString kept;
        kept.reserve(inserted.size());
        for (QChar c : inserted) {
            if (!illegalCharecters_.contains(c))
                kept.append(c);
        }
        const qsizetype removed = inserted.size() - kept.size();
        if (removed > 0) {
            answer = false;
            caret = std::max<qsizetype>(caret - removed, 0);
            inserted = kept;
        }
    }
    // Text already over the limit gets no room for more but can still be shortened: deleting one
    // of 40 units under a limit of 32 cuts nothing, and the rebuilt text equals the typed one.
    if (inserted.size() + kept > lengthLimit_) {
        const qsizetype room = std::max<qsizetype>(lengthLimit_ - kept, 0);
        const qsizetype cut = inserted.size() - room;
        inserted.truncate(room);
        caret = std::max<qsizetype>(caret - cut, 0);
        answer = false;
    }
    if (answer)
        return true;

    // Rebuilding from the original leaves everything outside the replaced range as it was.
    QString result = O;
    result.replace(a, n, inserted);
    edit.proposed = result;
    edit.proposedLocation = std::min(caret, result.size());
    edit.proposedLength = std::min(std::max<qsizetype>(edit.proposedLength, 0), result.size() - edit.proposedLocation);
    return false;
}

QString ORStringFormatter::applyToWholeText(const QString& text) const
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!illegalCharecters_.contains(c))
            result.append(c);
    }
    // Cutting comes after the removal, so dropped characters use up no length: "a/b" with "/"
    // illegal and a limit of 2 gives "ab".
    if (lengthLimit_ != 0 && result.size() > lengthLimit_)
        result.truncate(lengthLimit_);
    return result;
}

const QString& ORNameFormatter::nameIllegalCharacters()
{
    static const QString characters = QStringLiteral("/\\?*|\"<>:\r\n");
    return characters;
}

ORNameFormatter::ORNameFormatter()
{
    setLengthLimit(32);
    setIllegalCharecters(nameIllegalCharacters());
}

