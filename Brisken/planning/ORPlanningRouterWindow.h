#pragma once

#include "ORPlanningRouterEditorModel.h"

#include <QDialog>
#include <QPointer>

class ORAntennaListPane;
class ORAntennaSettingsBox;
class ORSegmentedControl;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class ORHintPopoverController;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTableWidget;
class QToolButton;

// The access-point editor sheet: pane 0 picks a catalogue model or a custom model, pane 1 edits
// the radios, name and height, pane 2 picks an antenna. Everything it decides is the editor
// model's; the window shows the model and hands it the user's input. It ends with Accepted (1)
// when the access point is added or changed, Rejected (0) on Close.
class ORPlanningRouterWindow : public QDialog {
    Q_OBJECT
public:
    explicit ORPlanningRouterWindow(QWidget* parent = nullptr, const QString& presetsPath = QString());

    ORPlanningRouterEditorModel& editor() { return editor_; }
    // After the inputs of editor() are set: builds the lists and opens the right pane.
    void refreshData();

    // ---- controls, for whoever drives the window as a user does
    QTableWidget* vendorTable() const { return vendorTable_; }
    QTableWidget* modelTable() const { return modelTable_; }
    QTableWidget* presetTable() const { return presetTable_; }
    QTableWidget* radioTable() const { return radioTable_; }
    QLineEdit* searchField() const { return search_; }
    QRadioButton* listButton() const { return radioReal_; }
    QRadioButton* customButton() const { return radioCustom_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* saveAsCustomButton() const { return saveAsCustom_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* ssidField() const { return ssid_; }
    QLineEdit* heightField() const { return height_; }
    QLabel* heightWarning() const { return heightWarning_; }
    QLabel* heightHint() const { return heightHint_; }
    QComboBox* channelPopup() const { return channel_; }
    QComboBox* widthPopup() const { return width_; }
    QComboBox* sidePopup() const { return side_; }
    QComboBox* securityPopup() const { return security_; }
    QToolButton* modePopup() const { return mode_; }
    QDoubleSpinBox* powerField() const { return power_; }
    QSlider* powerSlider() const { return powerSlider_; }
    QToolButton* addBandButton() const { return addBand_; }
    // The height's hint (none while closed).
    ORHintPopoverController* heightHintPopover() const;
    QToolButton* deleteBandButton() const { return deleteBand_; }
    QLabel* notFoundLabel() const { return notFound_; }
    QStackedWidget* panes() const { return panes_; }
    ORAntennaSettingsBox* antennaBox() const { return antennaBox_; }
    // "Access point" / "Antenna": which of the two boxes beside the radio list shows.
    ORSegmentedControl* routerAntennaSwitch() const { return routerAntennaSwitch_; }
    QWidget* routerSettingsBox() const { return routerBox_; }
    ORAntennaListPane* antennaPane() const { return antennaPane_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildModelsPane();
    QWidget* buildSettingsPane();
    QWidget* buildAntennaPane();
    void setWindowMode(int mode);
    void setWindowModelsType(int type);
    void reloadVendors();
    void reloadModels();
    void reloadPresets();
    void reloadRadios();
    void updateRouterSettings();
    void updateData();
    void updateChannelControls(const ORPlanningChannelChoice& choice);
    void updateApplyButton();
    void updateHeightWarning();
    void showHeightHintFor(QWidget* anchor);
    void closeHeightHint();
    void onNext();
    void onClose();
    void onSaveAsCustom();
    void onSortChosen(QAction* action);
    void showModelMenu(int row, const QPoint& global);
    void showPresetMenu(int row, const QPoint& global);
    void addOnMapAndFinish();
    void applyChannelFromControls();
    std::optional<QString> askCustomModelName(const QString& proposed);

    ORPlanningRouterEditorModel editor_;
    bool loading_ = false;
    // A field took the Return key that the window is about to see.
    bool fieldTookReturn_ = false;

    QStackedWidget* panes_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* saveAsCustom_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* export_ = nullptr;

    QRadioButton* radioReal_ = nullptr;
    QRadioButton* radioCustom_ = nullptr;
    QLineEdit* search_ = nullptr;
    QToolButton* sort_ = nullptr;
    QMenu* sortMenu_ = nullptr;
    QStackedWidget* lists_ = nullptr;
    QTableWidget* vendorTable_ = nullptr;
    QTableWidget* modelTable_ = nullptr;
    QTableWidget* presetTable_ = nullptr;
    QLabel* notFound_ = nullptr;
    QLabel* notFoundPresets_ = nullptr;

    QLabel* modelName_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* heightLabel_ = nullptr;
    QLineEdit* height_ = nullptr;
    QLabel* heightWarning_ = nullptr;
    QLabel* heightHint_ = nullptr;
    QPointer<ORHintPopoverController> heightPopover_;
    // The icon or the field the open height hint belongs to.
    QPointer<QWidget> heightPopoverAnchor_;
    QPointer<ORHintPopoverController> addBandHint_;
    QTableWidget* radioTable_ = nullptr;
    QToolButton* addBand_ = nullptr;
    QToolButton* deleteBand_ = nullptr;
    QLineEdit* ssid_ = nullptr;
    QToolButton* mode_ = nullptr;
    QMenu* modeMenu_ = nullptr;
    QComboBox* security_ = nullptr;
    QComboBox* channel_ = nullptr;
    QComboBox* width_ = nullptr;
    QLabel* sideLabel_ = nullptr;
    QComboBox* side_ = nullptr;
    QDoubleSpinBox* power_ = nullptr;
    QSlider* powerSlider_ = nullptr;
    QLabel* powerWithAntenna_ = nullptr;
    QLabel* antennaName_ = nullptr;
    ORAntennaSettingsBox* antennaBox_ = nullptr;
    ORSegmentedControl* routerAntennaSwitch_ = nullptr;
    QStackedWidget* routerOrAntenna_ = nullptr;
    QWidget* routerBox_ = nullptr;
    ORAntennaListPane* antennaPane_ = nullptr;
};
