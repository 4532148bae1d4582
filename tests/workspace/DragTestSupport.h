#pragma once

#include "support/BriskenLocalDrag.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace drag_test {

// Plays the window system's part in the program's drags while it lives. The offscreen window
// system ends every drag at once, unseen; this one runs the drag in its own event loop as a real
// one does: the mouse moves that the test sends carry it across the windows under the pointer
// (enter and a first move into a window, moves within it, leave out of it) and the button's
// release drops it there, when the last move was accepted, or cancels it.
class WindowSystemDrag : public QObject {
public:
    WindowSystemDrag()
        : previous_(BriskenLocalDrag::setRunner(
              [this](QDrag& drag, Qt::DropActions supported, Qt::DropAction) { return run(drag, supported); }))
    {
    }
    ~WindowSystemDrag() override { BriskenLocalDrag::setRunner(std::move(previous_)); }

    // How many drags ran, and the action the last one ended with.
    int drags() const { return drags_; }
    Qt::DropAction lastResult() const { return result_; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!drag_ || (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease))
            return false;
        // The window system holds the pointer while it drags: the program sees no mouse moves,
        // and the release only once the drag is over.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        if (event->type() == QEvent::MouseMove) {
            moveTo(global, mouse->buttons(), mouse->modifiers());
        } else {
            release(global, mouse->buttons(), mouse->modifiers());
            QCoreApplication::postEvent(receiver, mouse->clone());
        }
        return true;
    }

private:
    Qt::DropAction run(QDrag& drag, Qt::DropActions supported)
    {
        ++drags_;
        drag_ = &drag;
        supported_ = supported;
        accepted_ = Qt::IgnoreAction;
        result_ = Qt::IgnoreAction;
        window_ = nullptr;
        QEventLoop loop;
        loop_ = &loop;
        qApp->installEventFilter(this);
        loop.exec();
        qApp->removeEventFilter(this);
        loop_ = nullptr;
        // As after a real drag, the drag object goes once its loop is over.
        drag.deleteLater();
        return result_;
    }

    void moveTo(const QPoint& global, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        QWindow* under = QGuiApplication::topLevelAt(global);
        if (under != window_) {
            leave();
            window_ = under;
            if (!window_)
                return;
            QDragEnterEvent enter(window_->mapFromGlobal(global), supported_, drag_->mimeData(), buttons, modifiers);
            QCoreApplication::sendEvent(window_, &enter);
        }
        QDragMoveEvent move(window_->mapFromGlobal(global), supported_, drag_->mimeData(), buttons, modifiers);
        QCoreApplication::sendEvent(window_, &move);
        accepted_ = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }

    void release(const QPoint& global, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        if (window_ && accepted_ != Qt::IgnoreAction) {
            QDropEvent drop(window_->mapFromGlobal(global), supported_, drag_->mimeData(), buttons, modifiers);
            QCoreApplication::sendEvent(window_, &drop);
            result_ = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
            window_ = nullptr;
        } else {
            leave();
        }
        drag_ = nullptr;
        loop_->quit();
    }

    void leave()
    {
        if (window_) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(window_, &leave);
        }
        window_ = nullptr;
        accepted_ = Qt::IgnoreAction;
    }

    BriskenLocalDrag::Runner previous_;
    QDrag* drag_ = nullptr;
    QEventLoop* loop_ = nullptr;
    Qt::DropActions supported_;
    Qt::DropAction accepted_ = Qt::IgnoreAction;
    Qt::DropAction result_ = Qt::IgnoreAction;
    QPointer<QWindow> window_;
    int drags_ = 0;
};

}
