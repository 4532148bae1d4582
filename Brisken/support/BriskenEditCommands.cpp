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
    for (QWidget* w = focus; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (auto* target = dynamic_cast<BriskenEditTarget*>(w))
            return target;
    }
    return nullptr;
}

bool clipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// A line edit: what its own context menu would offer.
bool lineEditCan(const QLineEdit* edit, BriskenEditCommand command)
{
    const bool writable = !edit->isReadOnly();
    const bool selected = edit->hasSelectedText();
    const bool shown = edit->echoMode() == QLineEdit::Normal;
    switch (command) {
    case BriskenEditCommand::Undo: return writable && edit->isUndoAvailable();
    case BriskenEditCommand::Redo: return writable && edit->isRedoAvailable();
    case BriskenEditCommand::Cut: return writable && selected && shown;
    case BriskenEditCommand::Copy: return selected && shown;
    case BriskenEditCommand::Paste: return writable && clipboardHasText();
    case BriskenEditCommand::Delete: return writable && selected;
    case BriskenEditCommand::SelectAll: return !edit->text().isEmpty();
    }
    return false;
}

void lineEditDo(QLineEdit* edit, BriskenEditCommand command)
{
    switch (command) {
    case BriskenEditCommand::Undo: edit->undo(); break;
    case BriskenEditCommand::Redo: edit->redo(); break;
    case BriskenEditCommand::Cut: edit->cut(); break;
    case BriskenEditCommand::Copy: edit->copy(); break;
    case BriskenEditCommand::Paste: edit->paste(); break;
    case BriskenEditCommand::Delete: edit->del(); break;
    case BriskenEditCommand::SelectAll: edit->selectAll(); break;
    }
}

template <typename Editor>
bool textEditCan(const Editor* edit, BriskenEditCommand command)
{
    const bool writable = !edit->isReadOnly();
    const bool selected = edit->textCursor().hasSelection();
    switch (command) {
    case BriskenEditCommand::Undo: return writable && edit->document()->isUndoAvailable();
    case BriskenEditCommand::Redo: return writable && edit->document()->isRedoAvailable();
    case BriskenEditCommand::Cut: return writable && selected;
    case BriskenEditCommand::Copy: return selected;
    case BriskenEditCommand::Paste: return writable && edit->canPaste();
    case BriskenEditCommand::Delete: return writable && selected;
    case BriskenEditCommand::SelectAll: return !edit->document()->isEmpty();
    }
    return false;
}

template <typename Editor>
void textEditDo(Editor* edit, BriskenEditCommand command)
{
    switch (command) {
    case BriskenEditCommand::Undo: edit->undo(); break;
    case BriskenEditCommand::Redo: edit->redo(); break;
    case BriskenEditCommand::Cut: edit->cut(); break;
    case BriskenEditCommand::Copy: edit->copy(); break;
    case BriskenEditCommand::Paste: edit->paste(); break;
    case BriskenEditCommand::Delete: edit->textCursor().removeSelectedText(); break;
    case BriskenEditCommand::SelectAll: edit->selectAll(); break;
    }
}

bool itemViewCanSelectAll(const QAbstractItemView* view)
{
    const auto mode = view->selectionMode();
    return view->model() && view->model()->rowCount(view->rootIndex()) > 0
           && (mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::MultiSelection);
}

// The matching standard widget's own behaviour, else `onTarget` for the nearest edit target.
template <typename Result, typename OnTarget, typename OnLine, typename OnText, typename OnPlain, typename OnItems>
Result dispatch(QWidget* focus, Result none, OnTarget onTarget, OnLine onLine, OnText onText, OnPlain onPlain,
                OnItems onItems)
{
    // A text field keeps its own text commands, also inside a view that takes commands of its
    // own (an editor open in a table cell).
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus)) {
        if (auto* edit = spin->findChild<QLineEdit*>())
            return onLine(edit);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(focus))
        return onLine(edit);
    if (auto* edit = qobject_cast<QTextEdit*>(focus))
        return onText(edit);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(focus))
        return onPlain(edit);
    if (BriskenEditTarget* target = targetFor(focus))
        return onTarget(target);
    if (auto* view = qobject_cast<QAbstractItemView*>(focus))
        return onItems(view);
    return none;
}
}

bool BriskenEditCommands::canPerform(QWidget* focus, BriskenEditCommand command)
{
    return dispatch(
        focus, false, [command](BriskenEditTarget* t) { return t->canPerformEditCommand(command); },
        [command](QLineEdit* e) { return lineEditCan(e, command); },
        [command](QTextEdit* e) { return textEditCan(e, command); },
        [command](QPlainTextEdit* e) { return textEditCan(e, command); },
        [command](QAbstractItemView* v) { return command == BriskenEditCommand::SelectAll && itemViewCanSelectAll(v); });
}

bool BriskenEditCommands::perform(QWidget* focus, BriskenEditCommand command)
{
    if (!canPerform(focus, command))
        return false;
    return dispatch(
        focus, false,
        [command](BriskenEditTarget* t) {
            t->performEditCommand(command);
            return true;
        },
        [command](QLineEdit* e) {
            lineEditDo(e, command);
            return true;
        },
        [command](QTextEdit* e) {
            textEditDo(e, command);
            return true;
        },
        [command](QPlainTextEdit* e) {
            textEditDo(e, command);
            return true;
        },
        [](QAbstractItemView* v) {
            v->selectAll();
            return true;
        });
}
