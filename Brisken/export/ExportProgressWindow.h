#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a full report: the whole report and the map under way, with the step's text.
// Cancel rejects the dialog; its owner cancels the export on that.
class ExportProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ExportProgressWindow(QWidget* parent = nullptr);

    // Both bars at 0 and no text, as every report starts.
    void reset();
    // Percentages as the report builder gives them; a negative or not-a-number value makes the
    // bar indeterminate.
    void setProgress(double total, double step, const QString& description);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Grows the window when the step's text wraps onto more lines than it has room for (a
    // window's minimum size does not follow a wrapped label's height); it never shrinks while
    // shown, so the bars do not jump from map to map.
    void fitText();

public:

    QLabel* labelTitle;
    QProgressBar* progressTotal;
    QProgressBar* progressStep;
    QLabel* labelProgressDecription;
    QPushButton* buttonCancel;
};
