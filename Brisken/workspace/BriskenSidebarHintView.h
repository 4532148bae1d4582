#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QToolButton;

// A short card at the top of a sidebar side that says what the side holds (zones, networks) in
// the words of the project's kind. Its close button hides it; the zone menu's Show/Hide Hint item
// brings it back or hides it. Whether the user hid it is kept in the settings under its own key,
// so a closed card stays closed in the next project and after a restart.
class BriskenSidebarHintView : public QFrame {
    Q_OBJECT
public:
    BriskenSidebarHintView(const QString& objectName, const QString& settingsKey, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& description);
    QString title() const;
    QString description() const;

    // Hidden by the user (close button or menu), as opposed to hidden with its side.
    bool isClosedByUser() const { return closed_; }
    void setClosedByUser(bool closed);

    QToolButton* closeButton() const { return close_; }

signals:
    void closedChanged(bool closed);

private:
    QString settingsKey_;
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    QToolButton* close_ = nullptr;
    bool closed_ = false;
};
