#pragma once

class QWidget;

// The Edit menu's commands. The menu belongs to the main window, but what it acts on is the view
// with the keyboard focus: the menu asks that view whether it can act and hands the command over.
enum class BriskenEditCommand { Undo, Redo, Cut, Copy, Paste, Delete, SelectAll };

// A view that takes Edit-menu commands. The focused widget or its nearest ancestor that
// implements it answers; a view that cannot act on a command says so and the item is disabled.
class BriskenEditTarget {
public:
    virtual ~BriskenEditTarget() = default;
    virtual bool canPerformEditCommand(BriskenEditCommand command) const = 0;
    virtual void performEditCommand(BriskenEditCommand command) = 0;
};

namespace BriskenEditCommands {
// Whether `command` can act on `focus`: a focused text field, text editor or spin box does what it
// does with those keys itself; otherwise the nearest edit target decides, else an item view can
// select all; anything else cannot.
bool canPerform(QWidget* focus, BriskenEditCommand command);
// Performs `command` on `focus` as canPerform describes; false when nothing could act.
bool perform(QWidget* focus, BriskenEditCommand command);
}
