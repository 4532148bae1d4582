/*
 * Checks that an alert request becomes a matching message box and that the button pressed comes
 * back as its index. runModal() returns once the box is answered, so answerNextBox() has to be
 * called before it: its timer fires inside the box's own event loop, notes what is shown and then
 * answers. The last test sends its request from a worker thread while the main thread turns
 * events.
 */
#include "shell/BriskenMessageBoxPresenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Waits, with the main run loop turning, for the modal message box, then lets `act` answer it.
// Records the thread the box lives on and its texts.
struct BoxSeen {
    QThread* thread = nullptr;
    QString text;
    QString informative;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Stays empty when the box has no default button.
    QString defaultButton;
};

// The record is held by reference and has to outlive the answer, while the action is copied into
// the timer's handler. The timer looks for a modal box every 5 ms until one is there.
void answerNextBox(BoxSeen& seen, std::function<void(QMessageBox*)> act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &seen, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the box is answered, so events turned meanwhile cannot answer it twice.
        // The timer is deleted later because its own signal is being handled here.
        poll->stop();
        poll->deleteLater();
        seen.thread = box->thread();
        seen.text = box->text();
        seen.informative = box->informativeText();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        if (box->defaultButton())
            seen.defaultButton = box->defaultButton()->text();
        // Comes last: the action may close the box, so everything wanted from it has been read by
        // now.
        act(box);
    });
    poll->start(5);
}

// Finds the button by its visible text and returns right after the click, so the box is not
// touched once it has been answered. An unknown title is recorded as a test failure.
void pressButton(QMessageBox* box, const QString& title)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == title) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << qPrintable(title);
}

void pressEscape(QMessageBox* box)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
}

// The order of the titles fixes the expected answers: 0 opens the settings, 1 explains, 2 cancels.
BriskenAlertRequest threeButtons()
{
    BriskenAlertRequest request;
    request.messageText = QStringLiteral("Location Services disabled");
    request.informativeText = QStringLiteral("Please enable them.");
    request.buttons = {QStringLiteral("Open System Settings"), QStringLiteral("Learn how\u2026"), QStringLiteral("Cancel")};
    return request;
}

} // namespace

TEST(MessageBoxPresenter, AnswersWithTheIndexOfThePressedButton)
{
    BriskenMessageBoxPresenter presenter;
    struct Case {
        const char* press; // nullptr: Escape
        int expected;
    };
    // Escape is expected to give 2, the same answer as pressing Cancel.
    const Case cases[] = {{"Open System Settings", 0}, {"Learn how\u2026", 1}, {"Cancel", 2}, {nullptr, 2}};
    for (const Case& c : cases) {
        BoxSeen seen;
        answerNextBox(seen, [&c](QMessageBox* box) {
            if (c.press)
                pressButton(box, QString::fromUtf8(c.press));
            else
                pressEscape(box);
        });
        EXPECT_EQ(presenter.runModal(threeButtons()), c.expected) << (c.press ? c.press : "Escape");
        EXPECT_EQ(seen.text, QStringLiteral("Location Services disabled"));
        EXPECT_EQ(seen.informative, QStringLiteral("Please enable them."));
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        EXPECT_EQ(seen.defaultButton, QStringLiteral("Open System Settings"));
        EXPECT_EQ(seen.buttons.size(), 3);
    }
}

TEST(MessageBoxPresenter, ASingleOkWhenNoButtonsAreGiven)
{
    BriskenMessageBoxPresenter presenter;
    BriskenAlertRequest request;
    request.messageText = QStringLiteral("This name is already taken. Please choose a different one.");
    request.style = BriskenAlertStyle::Critical;
    BoxSeen seen;
    answerNextBox(seen, pressEscape);
    // With an empty button list the box still gets one button, and Escape answers with that
    // button's index, 0.
    EXPECT_EQ(presenter.runModal(request), 0);
    EXPECT_EQ(seen.buttons.size(), 1);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
}

TEST(MessageBoxPresenter, RequestsFromOtherThreadsAreShownOnTheMainThread)
{
    auto presenter = std::make_shared<BriskenMessageBoxPresenter>();
    BriskenAlertPresenter::setShared(presenter);
    BoxSeen seen;
    answerNextBox(seen, [](QMessageBox* box) { pressButton(box, QStringLiteral("Learn how\u2026")); });

    // No button index can be -100, so an answer that was not delivered cannot pass for a real one.
    std::atomic<int> answer{-100};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = runBriskenAlert(threeButtons());
        // Set after the answer is stored, so the main loop ends only when there is an answer to
        // read.
        done = true;
    });
    // The box lives on this thread, so events have to be turned while the worker waits for its
    // answer. Joining the worker first would leave both threads waiting for each other.
    while (!done.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    BriskenAlertPresenter::setShared(nullptr);

    EXPECT_EQ(answer.load(), 1);
    EXPECT_EQ(seen.thread, QCoreApplication::instance()->thread());
}
