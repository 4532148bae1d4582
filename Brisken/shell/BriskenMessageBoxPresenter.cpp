/*
 * Shows an alert request as a modal message box and returns the index of the button the user
 * pressed, or -1 when no box could be shown or no button matches. The public call settles which
 * thread the box runs on; the private one builds and runs it, then turns the pressed button back
 * into an index.
 */
#include "BriskenMessageBoxPresenter.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <cstdio>
#include <vector>

int BriskenMessageBoxPresenter::runModal(const BriskenAlertRequest& request)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app)) {
        std::fprintf(stderr, "BriskenMessageBoxPresenter::runModal no application to show: %s\n",
                     qUtf8Printable(request.messageText));
        return -1;
    }
    if (QThread::currentThread() == app->thread())
        return runOnThisThread(request);
    // Stays -1 if the queued call cannot be made. Capturing request by reference works because
    // this thread waits until the lambda has returned.
    int answer = -1;
    QMetaObject::invokeMethod(app, [&request] { return runOnThisThread(request); }, Qt::BlockingQueuedConnection,
                              &answer);
    return answer;
}

int BriskenMessageBoxPresenter::runOnThisThread(const BriskenAlertRequest& request)
{
    QMessageBox box;
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setText(request.messageText);
    // Comes before the loop below, because the box makes the label for this text only when it is
    // given.
    box.setInformativeText(request.informativeText);
    // Alert texts carry names the user typed or a file brought (custom models, access points):
    // they are shown as written, never read as markup.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    switch (request.style) {
    case BriskenAlertStyle::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case BriskenAlertStyle::Informational:
        box.setIcon(QMessageBox::Information);
        break;
    case BriskenAlertStyle::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }

    const QStringList titles = request.buttons.isEmpty() ? QStringList{QObject::tr("OK")} : request.buttons;
    std::vector<QPushButton*> buttons;
    for (qsizetype i = 0; i < titles.size(); ++i)
        buttons.push_back(box.addButton(titles[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    // An index outside the list falls back: with two buttons, defaultButton 5 gives the first and
    // escapeButton -1 the last.
    const auto pick = [&buttons](int index, QPushButton* otherwise) {
        return index >= 0 && size_t(index) < buttons.size() ? buttons[size_t(index)] : otherwise;
    };
    box.setDefaultButton(pick(request.defaultButton, buttons.front()));
    box.setEscapeButton(pick(request.escapeButton, buttons.back()));

    box.exec();
    // The index follows request.buttons, not the order on screen, which varies with platform and
    // role.
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            return int(i);
    }
    return -1;
}
