#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// The About window: the program's version, a copyright line, and the program's own licence and
// acknowledgements as they are bundled with it (no web page is needed or opened). Escape hides
// it; only one is open at a time.
class ORBriskenAboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit ORBriskenAboutWindow(QWidget* parent = nullptr);
    static ORBriskenAboutWindow* aboutWindow();

    // "Version 4.2 (1234)" from the short version's first two numbers and the build version.
    static QString versionText(const QString& shortVersion, const QString& buildVersion);
    // The acknowledgements sentence as rich text, without links.
    static QString thirdPartyHtml();
    // The bundled licence, then the bundled acknowledgements.
    static QString bundledNotices();

    QLabel* labelVersion = nullptr;
    QLabel* labelCopyright = nullptr;
    QLabel* labelThirdParty = nullptr;
    QPlainTextEdit* textNotices = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
