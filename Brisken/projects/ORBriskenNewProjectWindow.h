#pragma once

#include "BriskenNewZoneWizard.h"

#include <QDialog>

#include <functional>

class ORAreaMapTypeButton;
class ORScrollableTextField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One step for a whole new project: its name and description and the first zone's map, a file
// or a blank canvas of a given size. The wizard reads the choices once it ends with 1.
class ORBriskenNewProjectWindow : public QDialog {
    Q_OBJECT
public:
    enum Tile { FileTile = 0, DrawTile = 1 };
    using NameValidator = std::function<QString(const QString&)>;

    explicit ORBriskenNewProjectWindow(NameValidator validator = {}, QWidget* parent = nullptr);

    // Picks a map file; empty when the user cancels. A file dialog unless replaced (tests).
    std::function<QString()> chooseFile;

    int selectedTile() const;
    void selectTile(int tile);
    bool isMetrics() const { return isMetrics_; }
    QString mapFilePath() const { return mapFilePath_; }
    QString unitTitle() const;
    double mapWidth() const;
    double mapHeight() const;

    // The first zone as the wizard takes it (named after the project).
    BriskenNewZoneRequest zoneRequest() const;

    // "Open Existing Project…": shown once a handler is given; the sheet ends with 0 first, then
    // the handler runs (an import).
    void setOpenExistingHandler(std::function<void()> handler);

    bool validateMapSize();
    void setDefaultMapSize();
    void onButtonSelect();

    QLineEdit* textFieldProjectName() const { return name_; }
    ORScrollableTextField* textFieldProjectDescription() const { return description_; }
    ORAreaMapTypeButton* tile(int index) const { return index == DrawTile ? drawTile_ : fileTile_; }
    QLineEdit* textFieldWidth() const { return width_; }
    QLineEdit* textFieldHeight() const { return height_; }
    QComboBox* popupUnit() const { return unit_; }
    QPushButton* buttonSelect() const { return select_; }
    QPushButton* buttonCancel() const { return cancel_; }
    QPushButton* buttonOpenExisting() const { return openExisting_; }

private:
    NameValidator validator_;
    bool isMetrics_ = true;
    QString mapFilePath_;
    QLineEdit* name_ = nullptr;
    ORScrollableTextField* description_ = nullptr;
    ORAreaMapTypeButton* fileTile_ = nullptr;
    ORAreaMapTypeButton* drawTile_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QComboBox* unit_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* openExisting_ = nullptr;
    std::function<void()> openExistingHandler_;
};
