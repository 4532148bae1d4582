/*
 * Joins a plain text editor and a placeholder label laid over it into one field with a single
 * string value. Typed edits arrive through the editor's textChanged signal, pass through the
 * attached formatter and are then announced. Text set by code takes the same formatter but is not
 * announced, because a flag mutes the signal handler while the field itself replaces the text. An
 * event filter on the editor turns focus changes into begin and end notices. Editable, selectable
 * and enabled are separate flags, combined in one method that sets the editor's behaviour and
 * colours.
 */
#include "ORScrollableTextField.h"

#include "ORStringFormatter.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

ORScrollableTextField::ORScrollableTextField(QWidget* parent)
    : QWidget(parent)
    , textView_(new QPlainTextEdit(this))
    , placeholderLabel_(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(textView_);
    textView_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    textView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    textView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView_->setTabChangesFocus(true);
    textView_->document()->setDocumentMargin(3);
    textView_->installEventFilter(this);
    textView_->viewport()->installEventFilter(this);

    placeholderLabel_->setTextFormat(Qt::PlainText);
    // A click on the placeholder has to reach the editor beneath it, so that it places the cursor
    // there.
    placeholderLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette labelPalette = placeholderLabel_->palette();
    labelPalette.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
    placeholderLabel_->setPalette(labelPalette);
    // The label is not in the layout but overlaps the editor, so it must lie above it to be seen.
    placeholderLabel_->raise();
    textColor_ = palette().color(QPalette::Text);

    connect(textView_, &QPlainTextEdit::textChanged, this, &ORScrollableTextField::onTextChanged);
    setFocusProxy(textView_);
    updatePlaceholderVisibility();
}

ORScrollableTextField::~ORScrollableTextField()
{
    // The editor is a child widget and outlives this destructor body, so its events and signals
    // are cut off before the members they use are gone.
    textView_->removeEventFilter(this);
    textView_->viewport()->removeEventFilter(this);
    disconnect(textView_, nullptr, this, nullptr);
}

QString ORScrollableTextField::stringValue() const
{
    return textView_->toPlainText();
}

void ORScrollableTextField::setStringValue(const QString& text)
{
    // Replacing the text would reset the cursor and clear the undo history, so an unchanged text
    // is left alone.
    if (text == stringValue()) {
        updatePlaceholderVisibility();
        return;
    }
    updatingTextView_ = true;
    textView_->setPlainText(text);
    updatingTextView_ = false;
    applyFormatter(false);
    updatePlaceholderVisibility();
}

void ORScrollableTextField::setPlaceholderString(const QString& placeholder)
{
    placeholder_ = placeholder;
    placeholderLabel_->setText(placeholder);
    updatePlaceholderGeometry();
    updatePlaceholderVisibility();
}

void ORScrollableTextField::setFormatter(std::shared_ptr<const ORTextFormatter> formatter)
{
    // Only stored: text already in the field is formatted at its next change or when editing ends.
    formatter_ = std::move(formatter);
}

void ORScrollableTextField::setTextFont(const QFont& font)
{
    setFont(font);
    textView_->setFont(font);
    placeholderLabel_->setFont(font);
    updatePlaceholderGeometry();
}

void ORScrollableTextField::setTextColor(const QColor& color)
{
    textColor_ = color;
    updateEditability();
}

void ORScrollableTextField::setEditable(bool editable)
{
    editable_ = editable;
    updateEditability();
}

void ORScrollableTextField::setSelectable(bool selectable)
{
    selectable_ = selectable;
    updateEditability();
}

void ORScrollableTextField::setFieldEnabled(bool enabled)
{
    enabled_ = enabled;
    updateEditability();
}

void ORScrollableTextField::updateEditability()
{
    // A disabled field that is editable cannot be changed, but its text can still be selected and
    // copied. Interaction is off altogether only when the field cannot be edited and both
    // selectable_ and editable_ are false.
    const bool canEdit = editable_ && enabled_;
    textView_->setReadOnly(!canEdit);
    Qt::TextInteractionFlags flags = Qt::NoTextInteraction;
    if (canEdit)
        flags = Qt::TextEditorInteraction;
    else if (selectable_ || editable_)
        flags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    // Must follow setReadOnly, which chooses interaction flags of its own.
    textView_->setTextInteractionFlags(flags);
    QPalette p = textView_->palette();
    p.setColor(QPalette::Text, enabled_ ? textColor_ : palette().color(QPalette::Disabled, QPalette::Text));
    textView_->setPalette(p);
    QPalette lp = placeholderLabel_->palette();
    lp.setColor(QPalette::WindowText, enabled_ ? palette().color(QPalette::PlaceholderText)
                                               : palette().color(QPalette::Disabled, QPalette::Text));
    placeholderLabel_->setPalette(lp);
}

bool ORScrollableTextField::isPlaceholderVisible() const
{
    // Asks for the label's own hidden flag, so the answer also holds while the whole field is not
    // on screen.
    return !placeholderLabel_->isHidden();
}

void ORScrollableTextField::updatePlaceholderVisibility()
{
    placeholderLabel_->setHidden(placeholder_.isEmpty() || !stringValue().isEmpty());
}

void ORScrollableTextField::updatePlaceholderGeometry()
{
    const QFontMetrics metrics(placeholderLabel_->font());
    // With an ascent of 10 and a descent of 3 the height is 17, also the minimum; 15 and 4 give
    // 23.
    const int h = std::max(metrics.ascent() + metrics.descent() + 4, 17);
    const int scroller = textView_->verticalScrollBar()->isVisible() ? textView_->verticalScrollBar()->width() : 0;
    // A field 200 wide with a visible scroll bar of 14 leaves 200 - 32 - 14 = 154; the lower limit
    // of 0 covers very narrow fields.
    placeholderLabel_->setGeometry(6, 4, std::max(width() - 32 - scroller, 0), h);
}

void ORScrollableTextField::applyFormatter(bool keepSelection)
{
    // The cast gives null both for no formatter and for one of another kind, so one test covers
    // both.
    const auto* formatter = dynamic_cast<const ORStringFormatter*>(formatter_.get());
    if (!formatter)
        return;
    const QString text = stringValue();
    const QString formatted = formatter->applyToWholeText(text);
    if (formatted == text)
        return;
    // The selection has to be read before setPlainText, which moves the cursor to the start.
    QTextCursor cursor = textView_->textCursor();
    const qsizetype location = std::min(cursor.selectionStart(), cursor.selectionEnd());
    const qsizetype length = std::abs(cursor.selectionEnd() - cursor.selectionStart());
    updatingTextView_ = true;
    textView_->setPlainText(formatted);
    updatingTextView_ = false;
    if (keepSelection) {
        // Start and length are cut to the new text. A selection of 4 characters from 8, in a text
        // that shrank to 10, becomes 2 characters from 8. Positions are plain indexes and do not
        // shift with characters the formatter adds or removes before them.
        const qsizetype newLocation = std::min(location, formatted.size());
        const qsizetype newLength = std::min(length, formatted.size() - newLocation);
        QTextCursor restored(textView_->document());
        restored.setPosition(int(newLocation));
        restored.setPosition(int(newLocation + newLength), QTextCursor::KeepAnchor);
        textView_->setTextCursor(restored);
    }
}

void ORScrollableTextField::onTextChanged()
{
    // Without this test, the formatter's own replacement would come back here and send a second
    // notice.
    if (updatingTextView_)
        return;
    // Formatting comes before the signal, so listeners read the formatted text.
    applyFormatter(true);
    updatePlaceholderVisibility();
    emit controlTextDidChange(this);
}

bool ORScrollableTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == textView_) {
        // The editing_ flag pairs the notices: a second FocusIn without a FocusOut between sends
        // nothing.
        if (event->type() == QEvent::FocusIn && !editing_) {
            editing_ = true;
            updatePlaceholderVisibility();
            emit controlTextDidBeginEditing(this);
        } else if (event->type() == QEvent::FocusOut && editing_) {
            editing_ = false;
            applyFormatter(true);
            updatePlaceholderVisibility();
            emit controlTextDidEndEditing(this);
        }
    }
    // The event is only observed, not consumed, so the editor still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

void ORScrollableTextField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updatePlaceholderGeometry();
}
