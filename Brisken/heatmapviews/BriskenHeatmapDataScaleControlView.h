#pragma once

#include <QWidget>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

// The data-scale choice of one heat-map kind: a pop-up with Default, Smart and Custom, an "Apply to
// all visualizations" button and, while Smart is chosen, two texts about what Smart means. It
// stores nothing and knows no kind: the host gives it a selection and hears the user's choices.
class BriskenHeatmapDataScaleControlView : public QWidget {
    Q_OBJECT
public:
    enum LayoutStyle { Stacked = 0, Row = 1 };

    explicit BriskenHeatmapDataScaleControlView(LayoutStyle style = Stacked, QWidget* parent = nullptr);

    LayoutStyle layoutStyle() const { return style_; }
    int selectedScale() const { return selectedScale_; }
    // Shows the selection; tells nobody.
    void setSelectedScale(int selection);
    bool actualScaleOptionEnabled() const { return actualScaleOptionEnabled_; }
    // Offers or hides Smart; hiding it while chosen shows Default, again without telling anybody.
    void setActualScaleOptionEnabled(bool enabled);

    QComboBox* scalePopUpButton() const { return popup_; }
    QPushButton* applyToAllButton() const { return applyToAll_; }
    QLabel* actualScaleDescriptionLabel() const { return description_; }
    QLabel* actualScaleWarningLabel() const { return warning_; }

Q_SIGNALS:
    // The user chose an item (again, too): 0 Default, 1 Smart, 2 Custom.
    void scaleSelected(int selection);
    void applyToAllClicked();

private:
    void updateActualScaleTextVisibility();

    LayoutStyle style_;
    int selectedScale_ = 2;
    bool actualScaleOptionEnabled_ = true;
    QLabel* title_;
    QComboBox* popup_;
    QPushButton* applyToAll_;
    QLabel* description_;
    QLabel* warning_;
};
