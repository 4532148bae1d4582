#pragma once

#include <QFileDialog>

// The folder of a full report: a folder that exists (empty, or holding an earlier report) is
// chosen by selecting it and pressing the button, a new one by typing its name. A plain save
// panel would open an existing folder instead of choosing it.
class ORReportFolderPanel : public QFileDialog {
    Q_OBJECT
public:
    ORReportFolderPanel(QWidget* parent, const QString& title, const QString& proposedName);

    // The folder chosen, as an absolute path; empty until the panel is accepted.
    QString chosenFolder() const { return chosen_; }

    void accept() override;

private:
    QString chosen_;
};
