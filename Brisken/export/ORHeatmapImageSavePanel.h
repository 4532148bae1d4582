#pragma once

#include <QFileDialog>

class QCheckBox;

// The save panel of the current heat map: a PNG file name, and below it whether the legend is
// drawn onto the image (on unless the user takes it off).
class ORHeatmapImageSavePanel : public QFileDialog {
    Q_OBJECT
public:
    ORHeatmapImageSavePanel(QWidget* parent, const QString& proposedName);

    // Ready for another export: `proposedName` in the name field and the legend box ticked; the
    // folder stays the one chosen last.
    void propose(const QString& proposedName);

    QCheckBox* checkBoxIncludeLegend() const { return includeLegend_; }
    bool includeLegend() const;
    // The file chosen or typed, with ".png" added when the name has no extension; empty when none.
    QString chosenPath() const;

private:
    QCheckBox* includeLegend_ = nullptr;
};
