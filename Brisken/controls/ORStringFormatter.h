#pragma once

#include <QString>
#include <QTextCharFormat>
#include <QVariant>

#include <memory>
#include <optional>

class QLineEdit;

// One edit of a text field as the edit check sees it: the text the edit would produce with its
// selection, and the text before the edit with the range the edit replaced. The check may rewrite
// `proposed` and the proposed selection.
struct ORPartialEdit {
    QString proposed;
    qsizetype proposedLocation = 0;
    qsizetype proposedLength = 0;
    QString original;
    qsizetype originalLocation = 0;
    qsizetype originalLength = 0;
};

// A formatter whose edit check runs on every edit the user makes in a text field. A check that
// answers false with a rewritten text makes the field show that text and selection; an answer
// true leaves the edit as the user made it.
class ORTextFormatter {
public:
    virtual ~ORTextFormatter() = default;

    // A string shows unchanged; any other value as its text form.
    virtual QString stringForObjectValue(const QVariant& value) const;
    virtual bool isPartialStringValid(ORPartialEdit& edit) const = 0;

    // Runs the edit check of `formatter` on every edit the user makes in `field` (Qt's
    // textEdited): the replaced range is found by comparing the texts before and after the edit.
    // Programmatic setText() is not checked, as in the platform's formatters. The binding lives
    // as long as the field.
    static void attach(const std::shared_ptr<const ORTextFormatter>& formatter, QLineEdit* field);

    // The edit the user made when `before` became `after` with the caret at `caret`: the range of
    // `before` that was replaced, found as the longest common head (not beyond the caret) and
    // tail of the two texts.
    static ORPartialEdit editFromTexts(const QString& before, const QString& after, qsizetype caret);
};

// The general text formatter: a length limit (255 by default; lengths in UTF-16 units) and a set
// of characters that typed or pasted text loses.
class ORStringFormatter : public ORTextFormatter {
public:
    ORStringFormatter();

    qsizetype lengthLimit() const { return lengthLimit_; }
    void setLengthLimit(qsizetype limit) { lengthLimit_ = limit; }
    const QString& illegalCharecters() const { return illegalCharecters_; }
    void setIllegalCharecters(const QString& characters) { illegalCharecters_ = characters; }
    const std::optional<QTextCharFormat>& textAttributes() const { return textAttributes_; }
    void setTextAttributes(const std::optional<QTextCharFormat>& attributes) { textAttributes_ = attributes; }

    // The format the display text takes: the formatter's own attributes when set, else `defaults`.
    QTextCharFormat attributesForDisplay(const QTextCharFormat& defaults) const;

    // Only the inserted text is examined: its illegal characters go and it is cut so that the
    // result keeps to the limit; characters already in the field are left alone. False when
    // anything was dropped; the rewritten text and caret are then in `edit`.
    bool isPartialStringValid(ORPartialEdit& edit) const override;

    // The rules applied to a whole text (the scrollable text field): illegal characters removed,
    // then cut at the limit; a limit of 0 means no limit here.
    QString applyToWholeText(const QString& text) const;

private:
    qsizetype lengthLimit_ = 255;
    QString illegalCharecters_;
    std::optional<QTextCharFormat> textAttributes_;
};

// The formatter of every name the user types: at most 32 units and none of / \ ? * | " < > :
// carriage return and line feed.
class ORNameFormatter : public ORStringFormatter {
public:
    ORNameFormatter();
    static const QString& nameIllegalCharacters();
};

