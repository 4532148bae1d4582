#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// The sheet that asks which kind of export to make: one tile per kind (the full report, a quick
// report of the map on screen, the heat map as an image, the raw data as CSV). Next or a double
// click on a tile accepts it.
class ORExportSheetWindow : public QDialog {
    Q_OBJECT
public:
    // Project type 0 survey (four tiles), 1 planning (no CSV tile).
    explicit ORExportSheetWindow(int projectType, QWidget* parent = nullptr);

    int projectType() const { return type_; }
    // The chosen tile, the index of its kind; -1 when none is.
    int selectedKind() const;
    void selectKind(int kind);

    QListWidget* collectionViewTypeChoose;
    QCheckBox* checkBoxExportOnlySurveyed;
    QCheckBox* checkBoxOpenReport;
    QPushButton* buttonSelect;
    QPushButton* buttonCancel;
    QLabel* labelTitle;
    QLabel* labelDescription;

private:
    int type_;
};
