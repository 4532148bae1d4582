#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// What the scanner shows in place of the table while nothing is listed: why (no networks, a
// scan failure, no location access), with its image, and after a failure a "Try again" button;
// without location access the button opens the system's location settings instead.
class BriskenDiscoverEmptyPage : public QWidget {
    Q_OBJECT
public:
    struct State {
        QString title;
        QString description;
        QString image;  // a scanner image's name
        bool tryAgain = false;
        bool openLocationSettings = false;
    };
    static State noNetworksState();
    // A scan failure; the text may be empty.
    static State errorState(const QString& text);
    static State locationState();

    explicit BriskenDiscoverEmptyPage(QWidget* parent);

    void showState(const State& state);
    // "<title>\n<description>", and the image's name.
    QString text() const;
    QString imageName() const { return imageName_; }
    QPushButton* button() const { return button_; }

signals:
    void tryAgainClicked();

private:
    QLabel* image_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    QPushButton* button_ = nullptr;
    QString imageName_;
    bool opensLocationSettings_ = false;
};
