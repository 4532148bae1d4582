#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// A sheet over a window while work the user waits for runs elsewhere: a title, a line of
// description, a bar that moves without a known end, and a Cancel button that is hidden unless
// the work can stop. Cancel ends the sheet with 0; the owner ends it with 1 or 0 when the work
// reports.
class ORProgressSheet : public QDialog {
    Q_OBJECT
public:
    explicit ORProgressSheet(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setDescription(const QString& description);
    void setCancelVisible(bool visible);
    // Shows the sheet modal to its window without waiting.
    void begin();

    QLabel* labelTitle() const { return title_; }
    QLabel* labelDescription() const { return description_; }
    QProgressBar* progress() const { return progress_; }
    QPushButton* buttonCancel() const { return cancel_; }

protected:
    // Escape cancels only when the user could press Cancel.
    void reject() override;

private:
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
