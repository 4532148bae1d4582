#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The feedback form (and the crash report of the previous run): the user's message above the
// report that would go with it (allowed preferences and the logs). The user copies the report or
// saves it to a file; the program sends nothing itself.
class ORFeedbackWindow : public QDialog {
    Q_OBJECT
public:
    explicit ORFeedbackWindow(bool crash, QWidget* parent = nullptr);

    QString reportText() const;
    QPlainTextEdit* messageField() const { return message_; }
    QPlainTextEdit* reportField() const { return report_; }
    // Writes the report to `path` (atomically); false with a message box when it cannot.
    bool saveReportTo(const QString& path);

private:
    void refresh();

    bool crash_;
    QPlainTextEdit* message_;
    QPlainTextEdit* report_;
};
