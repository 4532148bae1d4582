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

    QLabel* labelTitle;
    QProgressBar* progressTotal;
    QProgressBar* progressStep;
    QLabel* labelProgressDecription;
    QPushButton* buttonCancel;
};
