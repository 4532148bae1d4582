#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The window a first launch must pass: it links the licence agreement and the privacy policy and
// is accepted with Start (result 1); closing it declines (result 0).
class ORWelcomeWindow : public QDialog {
    Q_OBJECT
public:
    explicit ORWelcomeWindow(QWidget* parent = nullptr);
    static ORWelcomeWindow* welcomeWindow();

    // The agreement sentence with its two links, as rich text safe to show.
    static QString eulaHtml();
    static QString licenseAgreementUrl();
    static QString privacyPolicyUrl();

    QLabel* labelTitle = nullptr;
    QLabel* labelSubTitle = nullptr;
    QLabel* labelEULA = nullptr;
    QPushButton* buttonStart = nullptr;

    void onButtonStart();
};
