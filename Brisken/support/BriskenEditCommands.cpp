/*
 * Decides whether an edit command can act on the focused widget, and carries it out. Both entry
 * points sort the focus the same way: text editor, then edit target, then item view. For text, a
 * snapshot of the editor's state is checked against the command; perform repeats that whole check
 * before it touches anything.
 */
#include "BriskenEditCommands.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
BriskenEditTarget* targetFor(QWidget* focus)
{
    // The walk stops after the first window, so a dialog never passes a command on to the window
    // behind it.
    for (QWidget* w = focus; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        // BriskenEditTarget is not a QObject, so qobject_cast cannot find it; dynamic_cast crosses
        // from the widget to the interface.
        if (auto* target = dynamic_cast<BriskenEditTarget*>(w))
            return target;
    }
    return nullptr;
}

// What a text editor could do now, as its own context menu would offer it.
struct TextState {
    bool writable = false;
    bool selected = false;
    bool copyable = false;  // a selection that may leave the field (not a password)
    bool undo = false;
    bool redo = false;
    bool paste = false;
    bool hasText = false;
};

// Commands that change the text need a writable editor. Copy and SelectAll do not, so both still
// work in a read-only one.
bool allowed(const TextState& s, BriskenEditCommand command)
{
    switch (command) {
    case BriskenEditCommand::Undo: return s.writable && s.undo;
    case BriskenEditCommand::Redo: return s.writable && s.redo;
    case BriskenEditCommand::Cut: return s.writable && s.copyable;
    case BriskenEditCommand::Copy: return s.copyable;
    case BriskenEditCommand::Paste: return s.writable && s.paste;
    case BriskenEditCommand::Delete: return s.writable && s.selected;
    case BriskenEditCommand::SelectAll: return s.hasText;
    }
    return false;
}

TextState stateOf(const QLineEdit* edit)
{
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    TextState s;
    s.writable = !edit->isReadOnly();
    s.selected = edit->hasSelectedText();
    // In a password field with a selection this is false while selected stays true: Cut and Copy
    // are off, but Delete still works.
    s.copyable = s.selected && edit->echoMode() == QLineEdit::Normal;
    s.undo = edit->isUndoAvailable();
    s.redo = edit->isRedoAvailable();
    s.paste = clipboard && clipboard->hasText();
    s.hasText = !edit->text().isEmpty();
    return s;
}

// QTextEdit and QPlainTextEdit share no base class with these calls, hence a template. Neither has
// an echo mode, so any selection may be copied.
template <typename Editor>
TextState stateOfDocument(const Editor* edit)
{
    TextState s;
    s.writable = !edit->isReadOnly();
    s.selected = s.copyable = edit->textCursor().hasSelection();
    s.undo = edit->document()->isUndoAvailable();
    s.redo = edit->document()->isRedoAvailable();
    s.paste = edit->canPaste();
    s.hasText = !edit->document()->isEmpty();
    return s;
}

// The commands every Qt text editor has under the same names; only deleting the selection differs.
template <typename Editor, typename DeleteSelection>
void apply(Editor* edit, BriskenEditCommand command, DeleteSelection deleteSelection)
{
    switch (command) {
    case BriskenEditCommand::Undo: edit->undo(); break;
    case BriskenEditCommand::Redo: edit->redo(); break;
    case BriskenEditCommand::Cut: edit->cut(); break;
    case BriskenEditCommand::Copy: edit->copy(); break;
    case BriskenEditCommand::Paste: edit->paste(); break;
    case BriskenEditCommand::Delete: deleteSelection(edit); break;
    case BriskenEditCommand::SelectAll: edit->selectAll(); break;
    }
}

// The text editor that has the focus (a spin box's through its field), if any.
struct FocusedText {
    QLineEdit* line = nullptr;
    QTextEdit* rich = nullptr;
    QPlainTextEdit* plain = nullptr;
};

FocusedText focusedText(QWidget* focus)
{
    FocusedText text;
    // A spin box holds the focus on behalf of its inner line edit, so the field has to be looked
    // up among its children.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus))
        text.line = spin->findChild<QLineEdit*>();
    else
        text.line = qobject_cast<QLineEdit*>(focus);
    // A failed cast, or a null focus, leaves the pointer null, so at most one of the three is set.
    text.rich = qobject_cast<QTextEdit*>(focus);
    text.plain = qobject_cast<QPlainTextEdit*>(focus);
    return text;
}

bool itemViewCanSelectAll(const QAbstractItemView* view)
{
    const auto mode = view->selectionMode();
    // Only rows directly under the view's root count. Single and contiguous selection modes are
    // refused along with an empty or missing model.
    return view->model() && view->model()->rowCount(view->rootIndex()) > 0
           && (mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::MultiSelection);
}
}

// A text field keeps its own text commands, also inside a view that takes commands of its own
// (an editor open in a table cell); then the nearest edit target; then an item view's selection.
bool BriskenEditCommands::canPerform(QWidget* focus, BriskenEditCommand command)
{
    const FocusedText text = focusedText(focus);
    if (text.line)
        return allowed(stateOf(text.line), command);
    if (text.rich)
        return allowed(stateOfDocument(text.rich), command);
    if (text.plain)
        return allowed(stateOfDocument(text.plain), command);
    // Once a target is found its answer is final: a refusal does not fall through to the item view
    // below.
    if (BriskenEditTarget* target = targetFor(focus))
        return target->canPerformEditCommand(command);
    if (auto* view = qobject_cast<QAbstractItemView*>(focus))
        return command == BriskenEditCommand::SelectAll && itemViewCanSelectAll(view);
    return false;
}

bool BriskenEditCommands::perform(QWidget* focus, BriskenEditCommand command)
{
    // Asking again here covers a menu state that has gone stale, and the branches below rely on
    // it: del() without a selection would remove the next character, and the item view branch
    // selects all without looking at the command.
    if (!canPerform(focus, command))
        return false;
    // textCursor() returns a copy, but removing through it edits the shared document, so it need
    // not be set back.
    const auto removeSelection = [](auto* edit) { edit->textCursor().removeSelectedText(); };
    const FocusedText text = focusedText(focus);
    if (text.line)
        apply(text.line, command, [](QLineEdit* edit) { edit->del(); });
    else if (text.rich)
        apply(text.rich, command, removeSelection);
    else if (text.plain)
        apply(text.plain, command, removeSelection);
    else if (BriskenEditTarget* target = targetFor(focus))
        target->performEditCommand(command);
    else if (auto* view = qobject_cast<QAbstractItemView*>(focus))
        view->selectAll();
    return true;
}
