#pragma once

#include <QAbstractButton>
#include <QDialog>

#include <functional>

class ORButton;
class ORScrollableTextField;
class QComboBox;
class QLabel;
class QLineEdit;

// One map-source tile of the zone sheet: a rounded card with a picture, outlined in the accent
// colour while chosen. A double click reports itself so the sheet can go on at once.
class ORAreaMapTypeButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Picture { BlankCanvas, PlanningCanvas, LoadFromFile };
    explicit ORAreaMapTypeButton(QWidget* parent = nullptr);
    void setPicture(Picture picture);
    Picture picture() const { return picture_; }
    QSize sizeHint() const override { return QSize(105, 60); }

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Picture picture_ = BlankCanvas;
};

// The zone sheet: name, description, where the map comes from (a blank canvas or an image or
// PDF file), the canvas size and, in planning projects, the level height. It only collects and
// checks values; for a file map it lets the user pick the file and vets it. The new-zone flow
// reads the values once it ends accepted.
class ORBriskenAreaCreationWindow : public QDialog {
    Q_OBJECT
public:
    enum MapType { MapFromFile = 0, MapBlankCanvas = 1 };
    // Answers the name to use for a typed one (unique among the zones; the default for empty).
    using NameValidator = std::function<QString(const QString&)>;

    // The name check of the sheets: the typed name trimmed; when the validator answers another
    // name, an empty field takes it at once and a typed one only if the user accepts it, and the
    // field keeps the focus. True when the trimmed name stands (it is then written back).
    static bool acceptTypedName(QLineEdit* field, const NameValidator& validator);

    static ORBriskenAreaCreationWindow* areaCreationSheetWindow(const QString& defaultName, bool isMetrics,
                                                                bool isPredictive, NameValidator validator,
                                                                QWidget* parent = nullptr);

    // Picks a map file; empty when the user cancels. A file dialog unless replaced (tests).
    std::function<QString()> chooseFile;

    bool isMetrics() const { return isMetrics_; }
    bool isPredictive() const { return isPredictive_; }

    // ---- what the caller reads after the sheet was accepted
    int selectedMapType() const;
    QString areaName() const;
    // Null when the description is empty.
    QString areaDescription() const;
    QString selectedUnitTitle() const;
    double areaWidth() const;
    double areaLength() const;
    double areaHeight() const;
    QString mapFilePath() const { return mapFilePath_; }

    void selectMapType(int type);
    bool validateMapSize();
    bool validateHeight();
    // The file, vetted: empty when cancelled or refused (with its alert).
    QString requestMapFilePath();

    // The controls, for the flow's tests.
    QLineEdit* textFieldName() const { return name_; }
    ORScrollableTextField* textFieldDescription() const { return description_; }
    ORAreaMapTypeButton* buttonBlankCanvas() const { return blankTile_; }
    ORAreaMapTypeButton* buttonLoadFromFile() const { return fileTile_; }
    QLabel* labelBlankCanvas() const { return blankCaption_; }
    QLineEdit* textFieldWidth() const { return width_; }
    QLineEdit* textFieldLength() const { return length_; }
    QLineEdit* textFieldHeight() const { return height_; }
    QLabel* heightLabel() const { return heightLabel_; }
    QComboBox* popupUnit() const { return unit_; }
    ORButton* buttonCreate() const { return create_; }
    ORButton* buttonCancel() const { return cancel_; }

    void onButtonCreate();
    void onButtonCancel();

private:
    ORBriskenAreaCreationWindow(bool isMetrics, bool isPredictive, NameValidator validator, QWidget* parent);
    void build();
    void updateTexts();
    void setDefaultMapSize();
    bool unitIsFeet() const;
    static double fieldValue(const QLineEdit* field);
    void onMapTypeButton(ORAreaMapTypeButton* tile);

    bool isMetrics_ = true;
    bool isPredictive_ = false;
    NameValidator validator_;
    // The file chosen with the load-from-file tile (or at Create), named under the tile.
    void setChosenMapFile(const QString& path);
    QString mapFilePath_;
    QLabel* titleLabel_ = nullptr;
    QLineEdit* name_ = nullptr;
    ORScrollableTextField* description_ = nullptr;
    ORAreaMapTypeButton* blankTile_ = nullptr;
    ORAreaMapTypeButton* fileTile_ = nullptr;
    QLabel* blankCaption_ = nullptr;
    QLabel* fileCaption_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* length_ = nullptr;
    QLineEdit* height_ = nullptr;
    QLabel* heightLabel_ = nullptr;
    QWidget* heightColumn_ = nullptr;
    QComboBox* unit_ = nullptr;
    ORButton* create_ = nullptr;
    ORButton* cancel_ = nullptr;
};
