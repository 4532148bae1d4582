#pragma once

#include <QDialog>

class QLabel;

// The About window: the program's version, a copyright line and the acknowledgements with their
// links. Escape hides it; only one is open at a time.
class ORBriskenAboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit ORBriskenAboutWindow(QWidget* parent = nullptr);
    static ORBriskenAboutWindow* aboutWindow();

    // "Version 4.2 (1234)" from the short version's first two numbers and the build version.
    static QString versionText(const QString& shortVersion, const QString& buildVersion);
    // The acknowledgements as rich text, its web address and e-mail address linked.
    static QString thirdPartyHtml();

    QLabel* labelVersion = nullptr;
    QLabel* labelCopyright = nullptr;
    QLabel* labelThirdParty = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
